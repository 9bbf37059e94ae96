// The two-dimensional layer: mapping, scale changes, clipping and drawing in user coordinates.
#include "drawing/TDessin2D.h"

#include "drawing/DrawGL.h"
#include "foundation/Fontes.h"
#include "foundation/Numeric.h"
#include "foundation/TAngle.h"
#include "platform/graphics/Port.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Maps a user plane whose y grows upwards onto the device and draws lines, fills and markers given
// in user coordinates. The SetScale overloads end in the numerator/denominator one, which tests a
// scale before it changes any state, then resets the clip rectangle and flags the mapping as
// changed. Drawing calls compare their geometry with that rectangle, convert it, and drop or cut
// what the device range cannot take. LineTo2 starts from the pen the last call left, and
// fPathAtPen tells whether the port's path stands there too. The device rectangle must have a size
// before a scale can be stored.
constexpr double kUnDegre = 0.017453292;
constexpr std::int16_t kMaxArcSteps = 36;
constexpr int kZoomRects = 17;
constexpr int kZoomTrail = 6;

// NaN is outside every range.
bool InUserRange(double v)
{
  return v >= -kLimiteUser && v <= kLimiteUser;
}

double ClampUser(double v)
{
  return std::clamp(v, -kLimiteUser, kLimiteUser);
}

// Bits 1 and 2 mean left and right, 4 and 8 below and above, so a point left of and above the
// rectangle gets 9. A point exactly on an edge counts as inside, which is why a point just moved
// onto an edge loses that edge's bit.
std::int16_t Outcode(const XPoint2& p, const Rect2& r)
{
  std::int16_t code = 0;
  if (p.x < r.xmin)
    code |= 1;
  else if (p.x > r.xmax)
    code |= 2;
  if (p.y < r.ymin)
    code |= 4;
  else if (p.y > r.ymax)
    code |= 8;
  return code;
}

// Moves p onto the first edge its outcode names, along the line towards other.
void MoveOntoEdge(XPoint2& p, const XPoint2& other, std::int16_t code, const Rect2& r)
{
  // ClipSegment calls this only when the two outcodes share no bit, so other is not beyond the
  // same edge and the divisor is not zero.
  if (code & 3) {
    const double edge = (code & 1) ? r.xmin : r.xmax;
    // The other coordinate is computed first because it needs the old p.x. With p (-2, 0), other
    // (2, 4) and an edge at 0, p becomes (0, 2).
    p.y += (edge - p.x) * (other.y - p.y) / (other.x - p.x);
    p.x = edge;
  } else {
    const double edge = (code & 4) ? r.ymin : r.ymax;
    p.x += (edge - p.y) * (other.x - p.x) / (other.y - p.y);
    p.y = edge;
  }
}

}  // namespace

TDessin2D::TDessin2D() = default;

TDessin2D::~TDessin2D() = default;

std::int16_t TDessin2D::UserToDeviceCoord(XPoint2* user, DevPointReel* device, std::int32_t n)
{
  for (std::int32_t i = 0; i < n; ++i) {
    const XPoint2 p = user[i];
    if (UserToDeviceCoord(p.x, p.y, &device[i].x, &device[i].y) != 0)
      return 1;
  }
  return 0;
}

// Inverse of DeviceX and DeviceY, with the result held within the user limits. At 2 pixels per
// unit, origin (0, 0), factors of 1 and a drawing area 100 wide, device x 70 gives (70 - 50) / 2 =
// 10.
void TDessin2D::DeviceToUserCoord(double dx, double dy, double* x, double* y)
{
  const double r = static_cast<double>(fN) / fD;
  const double w = fDevRect.x1 - fDevRect.x0;
  const double h = fDevRect.y1 - fDevRect.y0;
  *x = ClampUser(fOrigin.x + (dx - w / 2) / r / fFactorX);
  *y = ClampUser(fOrigin.y - (dy - h / 2) / r / fFactorY);
}

void TDessin2D::DeviceToUserCoord(DevPointReel* device, XPoint2* user, std::int32_t n)
{
  for (std::int32_t i = 0; i < n; ++i) {
    const DevPointReel p = device[i];
    DeviceToUserCoord(p.x, p.y, &user[i].x, &user[i].y);
  }
}

double TDessin2D::GetPixelTaille() const
{
  // User units per pixel before fFactorX and fFactorY are applied: a scale of 2/1 gives 0.5.
  return static_cast<double>(fD) / fN;
}

Rect2 TDessin2D::ShownRect(const XPoint2& origin, double pixelSize) const
{
  const double w = fDevRect.x1 - fDevRect.x0;
  const double h = fDevRect.y1 - fDevRect.y0;
  Rect2 shown;
  // For a device rectangle from (0, 0) to (200, 100), origin (10, 20), pixel size 0.5 and factors
  // of 1, x runs from -40 to 60 and y from -5 to 45. The device's y0 yields ymax because the two y
  // axes run in opposite directions.
  shown.xmin = origin.x + (fDevRect.x0 - w / 2) * pixelSize / fFactorX;
  shown.xmax = origin.x + (fDevRect.x1 - w / 2) * pixelSize / fFactorX;
  shown.ymax = origin.y - (fDevRect.y0 - h / 2) * pixelSize / fFactorY;
  shown.ymin = origin.y - (fDevRect.y1 - h / 2) * pixelSize / fFactorY;
  return shown;
}

std::int16_t TDessin2D::SetScale(XPoint2* origin, std::int32_t n, std::int32_t d, std::uint8_t keepPrevious)
{
  if (origin == nullptr || !InUserRange(origin->x) || !InUserRange(origin->y) || n <= 0 || d <= 0)
    return 1;
  const Rect2 shown = ShownRect(*origin, static_cast<double>(d) / n);
  const bool wideOverflow = shown.xmin < -kLimiteUser || shown.xmax > kLimiteUser;
  const bool highOverflow = shown.ymin < -kLimiteUser || shown.ymax > kLimiteUser;
  // Overflow in a single direction is accepted; the scale is refused only when both width and
  // height pass the user limits.
  if (wideOverflow && highOverflow)
    return 1;
  const double w = fDevRect.x1 - fDevRect.x0;
  const double h = fDevRect.y1 - fDevRect.y0;
  // With an empty drawing area the call answers 0 but stores nothing, so the former scale stays in
  // force.
  if (w == 0 || h == 0)
    return 0;
  // A pixel must be larger than a thousandth of a user unit.
  if (1000 * std::fabs(shown.xmax - shown.xmin) <= std::fabs(w) ||
      1000 * std::fabs(shown.ymax - shown.ymin) <= std::fabs(h))
    return 1;
  // Nothing can fail from here on, so a refused scale leaves the mapping, the clip rectangle and
  // the saved scale untouched.
  fUserRect = shown;
  if (keepPrevious != 0) {
    fPrevOrigin = fOrigin;
    fPrevN = fN;
    fPrevD = fD;
  }
  fOrigin = *origin;
  fN = n;
  fD = d;
  // DeviceX and DeviceY read only fRatio, so it must change together with fN and fD.
  fRatio = static_cast<double>(n) / d;
  // A narrower rectangle given through SetClipRect is lost at each scale change and has to be set
  // again.
  fClipRect = fUserRect;
  fMappingChanged = true;
  return 0;
}

std::int16_t TDessin2D::SetScale(XPoint2* origin, std::uint8_t keepPrevious)
{
  return SetScale(origin, fN, fD, keepPrevious);
}

std::int16_t TDessin2D::SetScale(XPoint2* origin, double scale, std::uint8_t keepPrevious)
{
  std::int32_t n = 0;
  std::int32_t d = 0;
  if (convertirReelQuotientLong(scale, &n, &d) != 0)
    return 1;
  return SetScale(origin, n, d, keepPrevious);
}

std::int16_t TDessin2D::SetScale(XPoint2* a, XPoint2* b, std::uint8_t keepPrevious)
{
  // Extents without sign, so that corners given in either order frame the same rectangle.
  const double dx = std::fabs(b->x - a->x);
  const double dy = std::fabs(b->y - a->y);
  if (dx == 0 && dy == 0)
    return 1;
  XPoint2 centre((a->x + b->x) / 2, (a->y + b->y) / 2);
  double scale = 0.0;
  // The direction that takes the larger share of the rectangle now shown decides the scale, so
  // that the other fits as well. With 100 by 50 units shown, a frame of 20 by 5 compares 0.1 with
  // 0.2 and the width governs.
  if (dy / (fUserRect.ymax - fUserRect.ymin) <= dx / (fUserRect.xmax - fUserRect.xmin)) {
    if (dx == 0)
      return 1;
    scale = fDevRect.x1 / (dx * fFactorX);
  } else {
    if (dy == 0)
      return 1;
    scale = fDevRect.y1 / (dy * fFactorY);
  }
  return SetScale(&centre, scale, keepPrevious);
}

std::int16_t TDessin2D::SetOldScale()
{
  // The current scale is copied before SetScale overwrites it, then becomes the previous one;
  // passing 0 keeps SetScale from touching the saved values. Two successful calls in a row
  // therefore return to the starting scale.
  const XPoint2 origin = fOrigin;
  const std::int32_t n = fN;
  const std::int32_t d = fD;
  XPoint2 previous = fPrevOrigin;
  const std::int16_t answer = SetScale(&previous, fPrevN, fPrevD, 0);
  fPrevOrigin = origin;
  fPrevN = n;
  fPrevD = d;
  return answer;
}

std::int16_t TDessin2D::ClipSegment(XPoint2* in, XPoint2* out)
{
  out[0] = in[0];
  out[1] = in[1];
  std::int16_t code0 = Outcode(out[0], fClipRect);
  std::int16_t code1 = Outcode(out[1], fClipRect);
  if (code0 == 0 && code1 == 0)
    return 0;
  for (;;) {
    // A shared bit puts both ends beyond the same edge. This can appear only after a cut: in a
    // clip rectangle from 0 to 10, (-2, 9) to (3, 14) starts with codes 1 and 8, its first end
    // moves to (0, 11) with code 8, and the segment is rejected.
    if (code0 & code1)
      return 1;
    if (code0 == 0 && code1 == 0)
      return -1;
    if (code0 != 0) {
      MoveOntoEdge(out[0], out[1], code0, fClipRect);
      code0 = Outcode(out[0], fClipRect);
    } else {
      MoveOntoEdge(out[1], out[0], code1, fClipRect);
      code1 = Outcode(out[1], fClipRect);
    }
  }
}

void TDessin2D::MoveTo2(double x, double y, std::uint8_t force)
{
  if (force == 0 && x == fPen.x && y == fPen.y)
    return;
  // The pen is recorded even without a port, since LineTo2 takes its start from it.
  fPen = XPoint2(x, y);
  if (fContext == nullptr)
    return;
  ResetPen();
  MovePathToPen();
}

void TDessin2D::StrokeLine2(double x0, double y0, double x1, double y1)
{
  // Every way through ends with the pen at the line's end (the path below moves it to the start
  // before it draws). It is stored while the end is still in registers: stored later, the end is
  // kept on the stack across the calls below and read back as one pair from two single stores,
  // which stalls the processor on every line.
  fPen.x = x1;
  fPen.y = y1;
  // A port may report another range from one line to the next: the range is asked every time.
  const double limit = GetDeviceLimit();
  if (fMappingChanged || limit != fClipCheckedLimit)
    CheckClipWithinDevice(limit);
  if (fContext != nullptr && InClipRect(x0, y0) && InClipRect(x1, y1)) {
    DevPointReel from;
    DevPointReel to;
    bool mapped = true;
    if (fClipWithinDevice) {
      from = {DeviceX(x0), DeviceY(y0)};
      to = {DeviceX(x1), DeviceY(y1)};
    } else {
      mapped = MapSegment(x0, y0, x1, y1, from, to, limit);
    }
    if (mapped) {
      ResetPen();
      // The next LineTo2 will continue from this line's end without a MoveTo.
      fPathAtPen = true;
      fContext->StrokeLine(from.x, from.y, to.x, to.y);
      return;
    }
  }
  StartPath();
  // The move is forced because fPen already holds the line's end: for a line of zero length an
  // unforced move would return at once and leave the new path without a start.
  MoveTo2(x0, y0, 1);
  LineTo2(x1, y1);
  EndPath();
}

void TDessin2D::CheckClipWithinDevice(double limit)
{
  fMappingChanged = false;
  fClipCheckedLimit = limit;
  // The x of a point maps apart from its y: two opposite corners bound every corner's mapping.
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  // A false result costs only speed, as StrokeLine2 then tests each end against the range through
  // MapSegment.
  fClipWithinDevice = fContext != nullptr &&
                      UserToDeviceCoord(fClipRect.xmin, fClipRect.ymin, &x0, &y0, limit) == 0 &&
                      UserToDeviceCoord(fClipRect.xmax, fClipRect.ymax, &x1, &y1, limit) == 0;
}

void TDessin2D::MovePathToPen()
{
  double dx = 0.0;
  double dy = 0.0;
  // When the pen is out of range the flag goes false, and the next LineTo2 issues its own MoveTo.
  // Callers check fContext beforehand.
  fPathAtPen = UserToDeviceCoord(fPen.x, fPen.y, &dx, &dy) == 0;
  if (fPathAtPen)
    fContext->MoveTo(dx, dy);
}

void TDessin2D::LineTo2(double x, double y)
{
  XPoint2 segment[2] = {fPen, XPoint2(x, y)};
  XPoint2 clipped[2];
  const std::int16_t clip = ClipSegment(segment, clipped);
  // The pen takes the requested end, not the clipped one, so the next segment starts from the true
  // geometry.
  fPen = segment[1];
  if (clip == 1) {
    if (fContext != nullptr)
      MovePathToPen();
    return;
  }
  // A segment whose ends the device can take is drawn whole, so that a dash pattern keeps its
  // phase, and the port cuts what lies outside the drawing area. An end beyond the device's range
  // would lose the whole segment: it is then cut to the drawing area first.
  DevPointReel from;
  DevPointReel to;
  const bool whole = MapSegment(segment, from, to);
  if (!whole && !MapSegment(clipped, from, to)) {
    fPathAtPen = false;
    return;
  }
  if (fContext == nullptr) {
    DrawStyledLine(&from, &to);
    return;
  }
  // The path can simply be continued only if it stands at the pen and the segment's start was not
  // cut.
  if (!fPathAtPen || !(whole || clipped[0] == segment[0]))
    fContext->MoveTo(from.x, from.y);
  fContext->LineTo(to.x, to.y);
  // If the end was cut, the path stops at the clip edge while the pen lies beyond it, so the next
  // line must move first.
  fPathAtPen = whole || clipped[1] == segment[1];
}

void TDessin2D::DrawRect(Rect2* r)
{
  MoveTo2(r->xmin, r->ymin, 1);
  LineTo2(r->xmax, r->ymin);
  LineTo2(r->xmax, r->ymax);
  LineTo2(r->xmin, r->ymax);
  LineTo2(r->xmin, r->ymin);
}

void TDessin2D::FillArea(XPoint2* points, std::int32_t n)
{
  // The device fill takes at most 65535 points.
  if (n <= 0 || n > 0xFFFF)
    return;
  Rect2 box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (std::int32_t i = 1; i < n; ++i)
    box.AddPnt2(&points[i]);
  if (box.xmax < fClipRect.xmin || box.ymax < fClipRect.ymin || box.xmin > fClipRect.xmax ||
      box.ymin > fClipRect.ymax)
    return;
  // A polygon larger than the buffer grows it (the two-dimensional buffer holds twice the count).
  if (n > GetNBPointsMaxContour() && AllouerBuffersFillArea((n + 1) / 2) != 0) {
    // Halving rounds up so that an odd count fits: 5001 points ask for 2501, which holds 5002.
    // When that request fails, the buffers are requested again at 2000 and the polygon is not
    // drawn.
    AllouerBuffersFillArea(2000);
    return;
  }
  void* buffer = nullptr;
  if (gBuffer2ForArea == nullptr || gBuffer2ForArea->Lock(&buffer) != 0)
    return;
  auto* copy = static_cast<XPoint2*>(buffer);
  // DrawFillArea converts its points in place, so it works on a copy and the caller's polygon
  // stays in user coordinates.
  std::copy(points, points + n, copy);
  DrawFillArea(copy, n);
  gBuffer2ForArea->Unlock();
}

// Overwrites points with device coordinates. One point out of range drops the whole polygon, with
// the earlier points already converted. The count must lie between 1 and 65535, as FillArea
// ensures, because it is narrowed to 16 bits.
void TDessin2D::DrawFillArea(XPoint2* points, std::int32_t n)
{
  for (std::int32_t i = 0; i < n; ++i) {
    double dx = 0.0;
    double dy = 0.0;
    if (UserToDeviceCoord(points[i].x, points[i].y, &dx, &dy) != 0)
      return;
    points[i] = XPoint2(dx, dy);
  }
  FillAreaRc(static_cast<std::uint16_t>(n), &points[0].x);
}

void TDessin2D::DefArc(XPoint2* centre, XPoint2* start, XPoint2* end, XPoint2* outStart, XPoint2* outEnd,
                       double* startAngle, double* endAngle, double* radius)
{
  if (DefArcAngles(*centre, *start, *end, *outStart, *startAngle, *endAngle, *radius))
    *outEnd = PointArc(*centre, *radius, *endAngle);
}

bool TDessin2D::DefArcAngles(XPoint2 const& centre, XPoint2 const& start, XPoint2 const& end, XPoint2& outStart,
                             double& startAngle, double& endAngle, double& radius)
{
  // The radius comes from start alone; end contributes only its angle, so DefArc's end point may
  // differ from the end it was given.
  radius = hypothenuse(start.x - centre.x, start.y - centre.y);
  // Coinciding ends mean a full circle, whose start is moved to angle 0.
  if (start.x == end.x && start.y == end.y) {
    startAngle = 0.0;
    endAngle = 2 * std::numbers::pi;
    outStart = XPoint2(centre.x + radius, centre.y);
  } else {
    TAngle angle;
    if (angle.SetAnglePente(start.y - centre.y, start.x - centre.x, &startAngle) == 0 ||
        angle.SetAnglePente(end.y - centre.y, end.x - centre.x, &endAngle) == 0)
      return false;
    outStart = start;
  }
  // Keeps the sweep from being negative: a start of 3π/2 and an end of π/2 become -π/2 and π/2, a
  // sweep of π.
  if (endAngle < startAngle)
    startAngle -= 2 * std::numbers::pi;
  return true;
}

double TDessin2D::ArcInc(double sweep, double radius)
{
  // The divisor is the arc's length in pixels over 5, plus 1, which gives about one step per five
  // pixels. Radius 10 at one pixel per unit with a sweep of π is 31.4 pixels, hence 7.28, rounded
  // to 7 steps.
  double step = sweep / (radius * fFactorX * fN / fD * sweep / 5.0 + 1.0);
  step = std::max(step, kUnDegre);
  // Saturated rather than wrapped, so that a huge sweep still takes the largest count.
  const std::int32_t rounded = std::clamp(arrondit(sweep / step), -32768, 32767);
  std::int16_t count = static_cast<std::int16_t>(rounded);
  // An arc too short to divide yields 0.0, so a caller must test the result before dividing by it.
  if (count < 2)
    return 0.0;
  count = std::min(count, kMaxArcSteps);
  // Dividing the sweep again by the whole count makes the steps equal and lets the last one land
  // on the arc's end.
  return sweep / count;
}

void TDessin2D::DrawMarker(XPoint2 const* p, std::int32_t kind, std::uint32_t colour)
{
  if (p->x < fClipRect.xmin || p->x > fClipRect.xmax || p->y < fClipRect.ymin || p->y > fClipRect.ymax)
    return;
  double x = 0.0;
  double y = 0.0;
  if (UserToDeviceCoord(p->x, p->y, &x, &y) != 0)
    return;
  // The pen is saved only after the early returns, so every way past this point reaches
  // RestorePen, unknown kinds included. Marker offsets are in device units, so the size does not
  // follow the scale.
  const std::uint32_t lineType = fLineType;
  const std::int32_t width = fWidth;
  const std::uint32_t penColour = fColor;
  SelectPen(0, 0, colour);
  auto polyline = [this](std::initializer_list<DevPointReel> points) {
    auto it = points.begin();
    MoveToRc(it->x, it->y);
    for (++it; it != points.end(); ++it)
      LineToRc(it->x, it->y);
  };
  switch (kind) {
    case 1:
    case 3:
      polyline({{x - 2, y}, {x + 2, y}});
      polyline({{x, y - 2}, {x, y + 2}});
      // Kind 1 stops at the upright cross; kind 3 goes on to add the diagonal cross of kind 2.
      if (kind == 1)
        break;
      [[fallthrough]];
    case 2:
      polyline({{x - 2, y - 2}, {x + 2, y + 2}});
      polyline({{x - 2, y + 2}, {x + 2, y - 2}});
      break;
    case 4:
      DrawPoint(x, y);
      break;
    case 5:
      polyline({{x - 2, y}, {x, y + 2}, {x + 2, y}, {x, y - 2}, {x - 2, y}});
      break;
    case 6:
      polyline({{x - 2, y + 2}, {x + 2, y + 2}, {x + 2, y - 2}, {x - 2, y - 2}, {x - 2, y + 2}});
      break;
    case 7: {
      double square[8] = {x - 1, y + 1, x + 1, y + 1, x + 1, y - 1, x - 1, y - 1};
      FillAreaRc(4, square);
      break;
    }
    default:
      break;
  }
  RestorePen(lineType, width, penColour);
}

void TDessin2D::ZoomRect(Rect2* from, Rect2* to, std::uint8_t zoomIn)
{
  SetWrMode(kModeXor);
  SelectPen(0, 0, ColorFromClut(0));
  Rect2 frames[kZoomRects];
  for (int i = 0; i < kZoomRects; ++i) {
    const int k = zoomIn != 0 ? i + 1 : 33 - i;
    // The product is always even, so halving is exact, and t runs from 0 to 1 either way. Zooming
    // in, it goes 0, 1, 3, 6 up to 136, with widening gaps; otherwise 0, 16, 31, 45 up to 136,
    // with narrowing ones.
    const double t = (k * i / 2) / 136.0;
    frames[i].xmin = from->xmin + (to->xmin - from->xmin) * t;
    frames[i].ymin = from->ymin + (to->ymin - from->ymin) * t;
    frames[i].xmax = from->xmax + (to->xmax - from->xmax) * t;
    frames[i].ymax = from->ymax + (to->ymax - from->ymax) * t;
  }
  auto frame = [this](Rect2& r) {
    StartPath();
    DrawRect(&r);
    EndPath();
  };
  // In exclusive-or mode a second drawing erases the first. Each frame is drawn at pass i and
  // again six passes later, so at most six remain visible between passes, and the last six passes
  // only erase.
  for (int i = 0; i < kZoomRects + kZoomTrail; ++i) {
    if (i < kZoomRects)
      frame(frames[i]);
    if (i >= kZoomTrail)
      frame(frames[i - kZoomTrail]);
  }
}

void TDessin2D::SetStyleTexte(StyleTexte const& style)
{
  fStyleTexte = style;
  // Drops the cached system style, so that SystemTextStyle rebuilds it from the new one.
  fStyleSysteme.reset();
}

void TDessin2D::GetStyleTexte(StyleTexte& style) const
{
  style = fStyleTexte;
}

std::uint8_t TDessin2D::UseOpenGL()
{
  // The leading :: is needed because the plain name would find this member, which takes no
  // argument.
  return ::UseOpenGL(*this);
}
