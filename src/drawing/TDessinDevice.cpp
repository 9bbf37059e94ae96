// The drawing device: construction, pen, brush, colours and write modes, the primitives on the port,
// and the polygon-fill buffers of the drawing system.
#include "drawing/TDessinDevice.h"

#include "database/OutputParams.h"
#include "database/Preference.h"
#include "drawing/ColorMaps.h"
#include "drawing/DrawingHost.h"
#include "drawing/LineTypes.h"
#include "foundation/Fontes.h"
#include "foundation/Table.h"
#include "platform/graphics/Port.h"
#include "platform/system/Resources.h"

#include <algorithm>
#include <cstring>

// Keeps the pen, brush and write mode asked for beside the values last handed to the port, and
// draws through that port. The selecting calls only record values and raise fPenChosen; the
// stroking and filling calls pass through ResetPen, which lets ApplyPen send the differences.
// Changing the port forgets the applied values, so the next ResetPen sends them all again. The
// three global buffers serve polygon fills and are made and released together, sized from a number
// of points.
TMemo* gBuffer0ForArea = nullptr;
TMemo* gBuffer1ForArea = nullptr;
TMemo* gBuffer2ForArea = nullptr;

namespace {

constexpr int kPatternList = 1000;
constexpr std::uint32_t kPointBytes = 16;

// The pattern list never changes while the program runs, so it is read once.
const std::vector<std::array<std::uint8_t, 8>>& PatternList()
{
  static const std::vector<std::array<std::uint8_t, 8>> list = platform::GetPatternList(kPatternList);
  return list;
}

// A pattern the list does not hold (or a missing list) fills solid rather than not at all.
platform::FillPattern PatternOf(std::uint32_t number)
{
  const auto& list = PatternList();
  return number < list.size() ? list[number] : platform::kSolidPattern;
}

// Mode 3 has no named constant but is handed as Xor, like kModeXor; every other value, kModeErase
// included, becomes Copy.
platform::WriteMode PortWriteMode(std::int16_t mode)
{
  // Erasing paints in the background colour, which ResetPen has already chosen.
  return mode == TDessinDevice::kModeXor || mode == 3 ? platform::WriteMode::Xor : platform::WriteMode::Copy;
}

// Exact comparison: two points that differ only by rounding count as different.
bool SamePoint(const DevPointReel& a, const DevPointReel& b)
{
  return a.x == b.x && a.y == b.y;
}

}  // namespace

TDessinDevice::TDessinDevice() : fColor(ColorFromClut(0)) {}

TDessinDevice::~TDessinDevice()
{
  delete fLineTypes;
}

// May be called again, since the previous table is deleted first. On failure the factors and pen
// options keep the values they had.
std::int16_t TDessinDevice::ITDessinDevice(platform::TView* owner, std::uint8_t displayOptions, std::uint8_t)
{
  fProprietaire = owner;
  fDisplayOptions = displayOptions != 0;
  delete fLineTypes;
  fLineTypes = new Table;
  if (fLineTypes == nullptr || fLineTypes->ITable(sizeof(std::uint32_t)) != 0 ||
      fLineTypes->AjouterPossible(kNbLineTypes) != 0)
    return 1;
  fLineTypes->SetNbElem(kNbLineTypes);
  // Table cells are numbered from 1 and gSysLineType from 0, so line type 0 sits in cell 1;
  // GetPatternLine adds the same 1.
  for (std::uint32_t i = 1; i <= kNbLineTypes; ++i)
    fLineTypes->SetElement(i, &gSysLineType[i - 1]);
  fFactorX = 1.0;
  fFactorY = 1.0;
  fMappingChanged = true;
  fPenOptions = 16;
  return 0;
}

std::uint8_t TDessinDevice::UseOpenGL()
{
  return 0;
}

std::int16_t TDessinDevice::InitDessinSystem()
{
  InitColorMaps();
  AllouerBuffersFillArea(2000);
  return 0;
}

void TDessinDevice::ReleaseDessinSystem()
{
  LibererBuffersFillArea();
}

// Only a non-null answer is kept: while the host or the owner is missing, the next call asks
// again.
PreferenceDoc* TDessinDevice::GetPreference()
{
  if (fPreference != nullptr)
    return fPreference;
  DrawingHost* host = DrawingHostRegistration::Get();
  if (host != nullptr && fProprietaire != nullptr)
    fPreference = host->GetPreferences(fProprietaire);
  return fPreference;
}

void TDessinDevice::SetCurrentCGContext(platform::Port* port)
{
  fContext = port;
  fMappingChanged = true;
  ForgetAppliedPen();
}

// fPenChosen must be raised along with the reset values, or ResetPen would see nothing to do and
// leave the new port without the pen.
void TDessinDevice::ForgetAppliedPen()
{
  fAppliedPattern = kNoPattern;
  fAppliedWidth = kNoWidth;
  fAppliedColor = kNoColor;
  fAppliedLineType = kNoLineType;
  fAppliedWrMode = -1;
  fPenChosen = true;
}

// The colour is read through the pointer at each call, so a change made by its owner counts at
// once; the pointed value must outlive its use here.
std::uint32_t TDessinDevice::GetBackgroundColor() const
{
  return fCouleurFond != nullptr ? *fCouleurFond : ColorFromClut(15);
}

void TDessinDevice::SelectPen(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour)
{
  fPenChosen = true;
  fLineType = lineType;
  fWidth = static_cast<std::int32_t>(width);
  fColor = fWrMode == kModeErase ? GetBackgroundColor() : colour;
  // Choosing a pen drops any brush pattern, so a brush has to be selected after the pen, as
  // TDessinPrinter::BeginPage does.
  fPattern = 0;
  if (!fDisplayOptions)
    return;
  PreferenceDoc* prefs = GetPreference();
  if (prefs == nullptr || prefs->fPrintingParam == nullptr)
    return;
  // Without application preferences no colour is exempt from the printing pens.
  std::uint32_t workingPlane = kNoColor;
  std::uint32_t selection = kNoColor;
  if (gPref != nullptr) {
    workingPlane = gPref->fCouleurPlanTravail;
    selection = gPref->fCouleurSelection;
  }
  // The pen colour is looked up by the low 16 bits of the width, as a signed number.
  std::int32_t penWidth = static_cast<std::int16_t>(fWidth & 0xFFFF);
  // ApplyToPen gets a copy of the width but the colour itself, so it can change fColor and never
  // fWidth. A width of 0x10002 is looked up as 2, and 65535 as −1.
  prefs->fPrintingParam->ApplyToPen(&penWidth, &fColor, workingPlane, selection);
  if (!prefs->fPrintingParam->fWidthsKept)
    fWidth = 0;
}

// Pen and brush share fColor: whichever is selected last sets the colour of both strokes and
// fills.
void TDessinDevice::SelectBrush(std::uint32_t pattern, std::uint32_t colour)
{
  fPenChosen = true;
  fPattern = pattern;
  fColor = colour;
}

// Writes the values as they stand, without the printing settings, because a saved pen has already
// been through SelectPen. The pattern is left alone.
void TDessinDevice::RestorePen(std::uint32_t lineType, std::int32_t width, std::uint32_t colour)
{
  fPenChosen = true;
  fLineType = lineType;
  fWidth = width;
  fColor = colour;
}

std::uint32_t TDessinDevice::GetPatternLine(std::uint32_t lineType)
{
  if (fLineTypes == nullptr)
    return 0;
  auto* cell = static_cast<const std::uint32_t*>(fLineTypes->GetElement(lineType + 1));
  std::uint32_t pattern = cell != nullptr ? *cell : 0;
  fLineTypes->Unlock();
  return pattern;
}

std::int16_t TDessinDevice::SetWrMode(std::int16_t mode)
{
  std::int16_t previous = fWrMode;
  fPenChosen = true;
  fWrMode = mode;
  return previous;
}

void TDessinDevice::SetBColor(std::uint32_t colour)
{
  if (fContext != nullptr)
    fContext->SetBackgroundColor(colour);
}

void TDessinDevice::ApplyBackGroundColor()
{
  SetBColor(GetBackgroundColor());
}

// Multiplying by 257 spreads 8 bits over the full 16: 0xFF becomes 65535 and 0x80 becomes 0x8080.
// Red is taken from bits 16 to 23, blue from the lowest byte.
RGBColor* TDessinDevice::AdaptRgb(std::uint32_t colour, RGBColor* out, std::uint8_t)
{
  out->red = static_cast<std::uint16_t>(((colour >> 16) & 0xFF) * 257);
  out->green = static_cast<std::uint16_t>(((colour >> 8) & 0xFF) * 257);
  out->blue = static_cast<std::uint16_t>((colour & 0xFF) * 257);
  return out;
}

// On screen pen 0 is 1 wide and pen 2 is 3 wide. A printer without settings takes a quarter of
// that, 0.75 for pen 2; with settings, a width of 0.5 mm becomes about 1.42 points.
double TDessinDevice::PortLineWidth(std::int32_t width)
{
  const auto w = static_cast<std::int16_t>(width + 1);
  if (!fPrinter)
    return w;
  PreferenceDoc* prefs = GetPreference();
  if (prefs == nullptr || prefs->fPrintingParam == nullptr)
    return w * 0.25;
  // The printing settings hold five widths: a larger pen number takes the fifth.
  return prefs->fPrintingParam->fPenWidths[PrintingParam::PenOf(width)].Get() * kPointsParMillimetre;
}

// Needs a port: ResetPen tests fContext before calling, and nothing here tests it again.
void TDessinDevice::ApplyPen()
{
  if (fLineType != fAppliedLineType) {
    fAppliedLineType = fLineType;
    fContext->SetLineDash(0.0, LineTypeDashes(fLineType));
  }
  if (fWidth != fAppliedWidth) {
    fAppliedWidth = fWidth;
    fContext->SetLineWidth(PortLineWidth(fWidth));
  }
  // Done before the colour is compared, so a background changed since the last stroke is noticed.
  // It overwrites fColor, so after erasing the drawing colour has to be selected again.
  if (fWrMode == kModeErase)
    fColor = GetBackgroundColor();
  if (fColor != fAppliedColor) {
    fAppliedColor = fColor;
    fContext->SetStrokeColor(fColor, 1.0);
    fContext->SetFillColor(fColor, 1.0);
  }
  if (fPattern != fAppliedPattern) {
    fAppliedPattern = fPattern;
    fContext->SetFillPattern(PatternOf(fPattern));
  }
  if (fWrMode != fAppliedWrMode) {
    fAppliedWrMode = fWrMode;
    fContext->SetWriteMode(PortWriteMode(fWrMode));
  }
  fPenChosen = false;
}

void TDessinDevice::StartPath()
{
  if (fContext != nullptr)
    fContext->BeginPath();
}

void TDessinDevice::EndPath()
{
  if (fContext != nullptr)
    fContext->StrokePath();
}

// Only records the position; the port learns it when LineToRc draws.
void TDessinDevice::MoveToRc(double x, double y)
{
  fPenPosition = {x, y};
}

void TDessinDevice::LineToRc(double x, double y)
{
  DevPointReel from = fPenPosition;
  DevPointReel to{x, y};
  DrawStyledLine(&from, &to);
  fPenPosition = to;
}

void TDessinDevice::DrawStyledLine(DevPointReel* from, DevPointReel* to)
{
  ResetPen();
  if (fContext == nullptr)
    return;
  fContext->MoveTo(from->x, from->y);
  fContext->LineTo(to->x, to->y);
}

// With skipRepeated, segments of no length are dropped, as are those equal to an earlier one in
// either direction: after (0,0)-(5,0), the segment (5,0)-(0,0) is left out. In Xor mode a second
// stroke would undo the first. Each segment is compared with those before it, so the cost grows
// with the square of n.
void TDessinDevice::DrawSegRc(DevPointReel* starts, DevPointReel* ends, std::int32_t n, std::uint8_t skipRepeated)
{
  for (std::int32_t i = 0; i < n; ++i) {
    if (skipRepeated != 0) {
      bool repeated = SamePoint(starts[i], ends[i]);
      for (std::int32_t j = 0; j < i && !repeated; ++j)
        repeated = (SamePoint(starts[j], starts[i]) && SamePoint(ends[j], ends[i])) ||
                   (SamePoint(starts[j], ends[i]) && SamePoint(ends[j], starts[i]));
      if (repeated)
        continue;
    }
    MoveToRc(starts[i].x, starts[i].y);
    LineToRc(ends[i].x, ends[i].y);
  }
}

void TDessinDevice::DrawPLineRc(DevPointReel* points, std::uint16_t n)
{
  ResetPen();
  StartPath();
  // i + 1 is computed as an int, so n of 0 or 1 draws no segment and 4 points give 3.
  for (std::uint16_t i = 0; i + 1 < n; ++i)
    DrawStyledLine(&points[i], &points[i + 1]);
  EndPath();
}

void TDessinDevice::DrawPoint(double x, double y)
{
  // The bounds are strict: a point on the edge is not drawn, and a device rectangle left at its
  // zero default lets no point through.
  if (fDevRect.x0 < x && x < fDevRect.x1 && fDevRect.y0 < y && y < fDevRect.y1) {
    MoveToRc(x, y);
    LineToRc(x, y);
  }
}

std::int16_t TDessinDevice::DrawArcRc(DevRectReel*, DevPointReel*, DevPointReel*, double*)
{
  ResetPen();
  return -1;
}

// A quarter arc from 0 to π/2 is handed as 0 to −π/2.
void TDessinDevice::DrawArcRc(DevPointReel centre, double radius, double start, double end)
{
  if (fContext == nullptr)
    return;
  ResetPen();
  // The port's angles grow clockwise on the screen, the arc's counter-clockwise.
  fContext->AddArc(centre.x, centre.y, radius, -start, -end, false);
}

void TDessinDevice::StrokeArcRc(DevPointReel centre, double radius, double start, double end)
{
  if (fContext == nullptr)
    return;
  ResetPen();
  // Turned as DrawArcRc turns it.
  fContext->StrokeArc(centre.x, centre.y, radius, -start, -end, false);
}

void TDessinDevice::FillRectRc(DevRectReel* rect)
{
  ResetPen();
  if (fContext != nullptr)
    fContext->FillRect(platform::PortRect{rect->x0, rect->y0, rect->x1, rect->y1});
}

void TDessinDevice::EraseRectRc(DevRectReel* rect)
{
  if (fContext == nullptr)
    return;
  // Through the port's background colour, so the fill colour handed for the pen stays in force.
  fContext->SetBackgroundColor(GetBackgroundColor());
  fContext->EraseRect(platform::PortRect{rect->x0, rect->y0, rect->x1, rect->y1});
}

// xy holds n pairs, x then y. ClosePath joins the last point to the first, so the outline need not
// repeat its start.
void TDessinDevice::FillAreaRc(std::uint16_t n, double* xy)
{
  ResetPen();
  if (fContext == nullptr || n == 0)
    return;
  fContext->BeginPath();
  fContext->MoveTo(xy[0], xy[1]);
  for (std::uint16_t i = 1; i < n; ++i)
    fContext->LineTo(xy[2 * i], xy[2 * i + 1]);
  fContext->ClosePath();
  fContext->FillPath();
}

std::int16_t AllouerBuffersFillArea(std::int32_t n)
{
  std::uint32_t size = 0;
  // The first buffer answers for all three, as they are allocated together. It must be strictly
  // larger than the request: 32000 bytes serve 1999 points, but 2000 points allocate again.
  if (gBuffer0ForArea != nullptr && gBuffer0ForArea->GetSize(&size) == 0 &&
      size > static_cast<std::uint32_t>(n) * kPointBytes)
    return 0;
  // From here the old buffers and their contents are gone, so no pointer to them may be kept
  // across a call.
  LibererBuffersFillArea();
  // For 2000 points this gives 32000, 32000 and 64000 bytes.
  const std::uint32_t bytes[3] = {static_cast<std::uint32_t>(n) * kPointBytes,
                                  static_cast<std::uint32_t>(n) * kPointBytes,
                                  static_cast<std::uint32_t>(n) * 2 * kPointBytes};
  TMemo** buffers[3] = {&gBuffer0ForArea, &gBuffer1ForArea, &gBuffer2ForArea};
  for (int i = 0; i < 3; ++i) {
    *buffers[i] = new TMemo;
    // One failure releases all three, so the buffers are never left partly made.
    if (*buffers[i] == nullptr || (*buffers[i])->Init(bytes[i]) != 0) {
      LibererBuffersFillArea();
      return kMemoFull;
    }
  }
  return 0;
}

void LibererBuffersFillArea()
{
  // Nulling each pointer makes a second release harmless and lets the other functions see that the
  // buffers are missing.
  for (TMemo** buffer : {&gBuffer0ForArea, &gBuffer1ForArea, &gBuffer2ForArea}) {
    delete *buffer;
    *buffer = nullptr;
  }
}

std::int32_t GetNBPointsMaxContour()
{
  std::uint32_t size = 0;
  if (gBuffer2ForArea == nullptr || gBuffer2ForArea->GetSize(&size) != 0)
    return 0;
  // A third buffer of 64000 bytes answers 4000 points, twice the number asked of
  // AllouerBuffersFillArea.
  return static_cast<std::int32_t>(size / kPointBytes);
}
