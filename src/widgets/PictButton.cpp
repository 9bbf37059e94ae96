// Picture buttons: alternate pictures, drawing, binding, clicks; the small icons and their tracker.
#include "widgets/PictButton.h"

#include "foundation/Messages.h"
#include "platform/framework/Document.h"
#include "platform/framework/Input.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/graphics/Port.h"
#include "platform/system/Registration.h"
#include "widgets/BoundValue.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButtonTracker.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetHost.h"

#include <array>
#include <utility>

using namespace platform;

namespace {

// Normal picture → the picture (and command) shown while Option is held.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 56> kAlternates{{
    {1100, 1120},   {1122, 1102},   {1119, 1118},   {1107, 1106},   {27002, 32191}, {27003, 32192}, {32016, 32019},
    {32010, 32011}, {32012, 32017}, {32239, 32251}, {32223, 32238}, {1012, 1004},   {27011, 27014}, {1300, 1303},
    {1312, 1313},   {1308, 1311},   {1202, 1203},   {1205, 1206},   {1213, 1214},   {1210, 1215},   {32221, 32240},
    {32222, 32241}, {32199, 32189}, {27000, 27012}, {27013, 32217}, {1497, 1498},   {31029, 31037}, {31036, 31038},
    {1509, 1510},   {1603, 1601},   {1604, 1602},   {1600, 1605},   {1613, 1614},   {1615, 1616},   {1701, 1709},
    {3000, 3010},   {3001, 3011},   {3002, 3012},   {3003, 3013},   {3004, 3014},   {23009, 332},   {23000, 23001},
    {23002, 23003}, {11000, 11021}, {11010, 11022}, {11001, 11007}, {11012, 11008}, {11005, 11019}, {11017, 11020},
    {1002, 1018},   {31054, 31055}, {1904, 1907},   {1905, 1909},   {32334, 32332}, {32335, 32333}, {2107, 2108},
}};

// Bevel colours: light grey (57000 of 65535 a channel) and dark grey (30000).
constexpr PackedColor kBevelLight = 0xDEDEDE;
constexpr PackedColor kBevelDark = 0x757575;

constexpr IdentifierType kInvertPressedFlag = 'ispb';
// Consulted in DoubleClick for window 1015 alone; windows 1001 and 1017 open the tool's palette
// whatever it says.
constexpr IdentifierType kDoubleClickPaletteFlag = 'dbcp';
constexpr Signature kDocumentWindow = 'bwin';

WidgetHost* Host()
{
  return Registration<WidgetHost>::Get();
}

// Reads as false when no host is registered, so flagged behaviour stays off until the shell
// supplies one.
bool HostFlag(IdentifierType checkBox)
{
  WidgetHost* host = Host();
  return host != nullptr && host->GetApplicationFlag(checkBox);
}

void PostToDocument(TDocument* doc, CommandNumber command)
{
  if (WidgetHost* host = Host())
    host->PostMenuCommand(doc, command);
}

// The command that follows a double-click on a button of the document window; 0 for none.
CommandNumber DocumentWindowFollowUp(CommandNumber picture)
{
  switch (picture) {
    case 31025:
    case 31026:
      return 32102;
    case 31027:
      return 32101;
    case 31039:
      return 31040;
    default:
      return 0;
  }
}

// A double-click: the document window's buttons send a command and its follow-up; a tool
// palette's button opens its tool's palette; any other palette collapses or expands.
void DoubleClick(TPictButton& button)
{
  TWindow* window = button.GetWindow();
  if (window == nullptr)
    return;
  TDocument* doc = button.GetDocument();
  if (window->GetStandardSignature() == kDocumentWindow) {
    CommandNumber picture = button.GetPictureRsrcID();
    // A picture without a follow-up sends nothing at all, not even its own command. With one, the
    // button's command goes first: picture 31025 posts 31025, then 32102.
    if (CommandNumber followUp = DocumentWindowFollowUp(picture)) {
      PostToDocument(doc, picture);
      PostToDocument(doc, followUp);
    }
    return;
  }
  IdentifierType id = window->GetIdentifier();
  // Preference windows ignore the double-click, because the last branch below would otherwise
  // collapse or expand them.
  if (IsPreferenceWindow(id))
    return;
  bool toolPalette = id == 1001 || id == 1017 || (id == 1015 && HostFlag(kDoubleClickPaletteFlag));
  if (toolPalette) {
    // The palette number is a signed 16-bit field, so it passes through uint16_t to widen without
    // sign extension: -1 becomes 65535, not 4294967295. No location is given, which makes the
    // command look for a free place if it has to create the palette.
    button.PostCommand(new TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, doc,
                                           static_cast<std::uint16_t>(button.GetPaletteNumber()),
                                           TCmdOpenPalette::kExpand));
  } else {
    WidgetHost* host = Host();
    // The location only matters if the command finds no palette with this identifier and must
    // create one; an existing palette is swapped where it stands.
    VPoint location = host != nullptr && doc != nullptr ? host->GetLastPaletteLocation(doc) : VPoint{};
    button.PostCommand(new TCmdOpenPalette(TCmdOpenPalette::kSwapPalette, doc, id, location, TCmdOpenPalette::kSwap));
  }
}

PortRect ToPortRect(const VRect& r)
{
  return {double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

}  // namespace

// The lookup goes one way: 1100 gives 1120, but 1120 gives itself. Getting the same number back
// means that there is no alternate, which is what SetUpPict tests for.
std::int32_t AlternatePicture(std::int32_t picture)
{
  for (const auto& [normal, alternate] : kAlternates)
    if (normal == picture)
      return alternate;
  return picture;
}

std::int32_t SmallIconCommand(std::int16_t icon)
{
  static constexpr std::array<std::int32_t, 10> kCommands{32213, 32212, 32214, 32211, 32216,
                                                          32215, 32233, 32232, 32234, 32231};
  // Icons 2000 to 2009 index the table, so 2000 gives 32213 and its Control variant 2006 gives
  // 32233. Outside that range the icon number is itself the command.
  if (icon >= 2000 && icon <= 2009)
    return kCommands[static_cast<std::size_t>(icon - 2000)];
  return icon;
}

TPictButton::TPictButton()
{
  SetHelpID(GetPictureRsrcID());
}

TPictButton::TPictButton(VPoint location, VPoint size, std::int16_t picture)
    : TPicture(location, size, picture), fNormal(picture), fAlternate(picture)
{
  SetHelpID(picture);
}

// The copy takes the picture shown at the moment as both normal and alternate, so it does not
// react to Option until DoPostCreate or SetPictures gives it a pair. A source showing its
// alternate 1120 yields a copy whose normal picture is 1120.
TPictButton::TPictButton(const TPictButton& other)
    : TPicture(other),
      fPaletteNumber(other.fPaletteNumber),
      fNormal(other.GetPictureRsrcID()),
      fAlternate(other.GetPictureRsrcID())
{
  SetHilite(false, false);
}

std::unique_ptr<TView> TPictButton::Clone() const
{
  return std::unique_ptr<TView>(new TPictButton(*this));
}

Signature TPictButton::GetStandardSignature() const
{
  return 'pctb';
}

void TPictButton::ReadFields(const ViewDescription& description)
{
  TPicture::ReadFields(description);
  // Only the low 16 bits of the reference hold the palette number: 0x000103E9 gives 1001. Values
  // from 0x8000 up turn negative here and are widened back in DoubleClick.
  fPaletteNumber = static_cast<std::int16_t>(GetReference() & 0xFFFF);
  SetHelpID(GetPictureRsrcID());
}

void TPictButton::DoPostCreate(TDocument* document)
{
  TPicture::DoPostCreate(document);
  // The pair is derived from the picture the view has by now, so a picture number read from the
  // description must be in place before this runs.
  fNormal = GetPictureRsrcID();
  fAlternate = AlternatePicture(fNormal);
}

// A non-null callback changes how clicks work: DoMouseCommand then calls it directly and skips
// both the tracker and the double-click handling.
void TPictButton::Init(std::int16_t kind, PictAction callback)
{
  fKind = kind;
  fAction = callback;
}

// Records the pair without changing what is shown; the caller also has to set the picture. If the
// picture shown is neither of the two, SetUpPict leaves the button alone.
void TPictButton::SetPictures(std::int32_t normal, std::int32_t alternate)
{
  fNormal = normal;
  fAlternate = alternate;
}

std::uint8_t TPictButton::SetUpPict(std::uint8_t optionDown)
{
  if (fNormal == fAlternate)
    return 0;
  std::int32_t current = GetPictureRsrcID();
  std::int32_t wanted = optionDown != 0 ? fAlternate : fNormal;
  std::int32_t other = optionDown != 0 ? fNormal : fAlternate;
  // Switches only when the opposite picture of the pair is showing. With 1100 and 1120, Option
  // down turns 1100 into 1120 and returns 1; a second call finds 1120 already there and returns 0.
  // A picture from outside the pair is kept.
  if (current != other)
    return 0;
  SetPictureRsrcID(static_cast<std::int16_t>(wanted), true);
  return 1;
}

void TPictButton::SetEnfonce(bool pressed)
{
  fPressed = pressed;
  SetHilite(pressed, true);
  Invalidate();
}

// Keeps the help number in step with the picture on each change, including Option switches. The
// normal and alternate numbers are not touched.
void TPictButton::SetPictureRsrcID(std::int16_t id, bool redraw)
{
  TPicture::SetPictureRsrcID(id, redraw);
  SetHelpID(id);
}

std::string TPictButton::GetHelpText() const
{
  WidgetHost* host = Host();
  return host != nullptr ? host->GetToolPrompt(GetPictureRsrcID()) : std::string("?");
}

void TPictButton::InvertWhenAsked(Port& port) const
{
  if (!HostFlag(kInvertPressedFlag))
    return;
  // The saved port state confines the Xor mode to this fill; otherwise the bevel that Draw adds
  // afterwards would be drawn with it too.
  port.Save();
  port.SetWriteMode(WriteMode::Xor);
  port.FillRect(ToPortRect(GetExtent()));
  port.Restore();
}

// The order matters: picture, inversions, then the bevel, so that the bevel keeps its true
// colours. On a framed, pressed button a flash inverts a second time, which cancels the first and
// shows the plain picture for a moment. A frameless button gets a bevel only while flashed.
void TPictButton::Draw(Port& port, const VRect& area)
{
  TPicture::Draw(port, area);
  if (fKind == kFramed && fPressed)
    InvertWhenAsked(port);
  if (fFlashed)
    InvertWhenAsked(port);
  if (fKind == kFramed || fFlashed)
    DrawBord(port, IsHilited());
}

// This is a toggle, so calls must come in pairs to leave the button as it was. Update draws at
// once, which makes the flash visible before the callback starts.
void TPictButton::Hilite()
{
  fFlashed = !fFlashed;
  Invalidate();
  Update();
}

void TPictButton::DrawBord(Port& port, bool pressed) const
{
  DrawBevel(port, GetExtent(), pressed ? kBevelDark : kBevelLight, pressed ? kBevelLight : kBevelDark);
}

void TPictButton::DrawNow()
{
  Invalidate();
  Update();
}

void TPictButton::DoMouseCommand(VPoint where, TMouseEvent& event)
{
  if (fAction != nullptr) {
    Focus();
    Hilite();
    fAction(this);
    // The callback may free the button, for instance by closing its window, so nothing of it may
    // be touched before this check. The focus is set again because the callback may have moved it.
    if (IsAlive(this)) {
      Focus();
      Hilite();
    }
    return;
  }
  TDocument* doc = GetDocument();
  // Must precede the double-click test, since DoubleClick reads this location back. The point lies
  // one button height below the window's bottom and 1 from its left: a window 100 high with a
  // button 20 high gives v = 120, h = 1, then converted to global coordinates.
  if (TWindow* window = GetWindow(); window != nullptr && doc != nullptr)
    if (WidgetHost* host = Host())
      host->SetLastPaletteLocation(doc, window->LocalToGlobal(VPoint{window->GetSize().v + GetSize().v, 1}));
  // Only a count of exactly 2 is a double-click; a third quick click goes to the tracker like a
  // single one.
  if (event.clickCount == 2) {
    DoubleClick(*this);
    return;
  }
  PostCommand(new TPictButtonTracker(this, where));
}

std::unique_ptr<TView> TPictButtonState::Clone() const
{
  return std::unique_ptr<TView>(new TPictButtonState(*this));
}

Signature TPictButtonState::GetStandardSignature() const
{
  return 'ptbs';
}

TPictRadio::TPictRadio()
{
  // The qualified name is needed because TPictRadio's own Init, with other parameters, hides the
  // inherited one.
  TPictButton::Init(kFrameless, nullptr);
}

std::unique_ptr<TView> TPictRadio::Clone() const
{
  return std::unique_ptr<TView>(new TPictRadio(*this));
}

Signature TPictRadio::GetStandardSignature() const
{
  return 'ptbr';
}

void TPictRadio::DoEvent(std::int32_t, TEventHandler*, void*) {}

void TPictRadio::DoPostCreate(TDocument* document)
{
  // Goes straight to TPicture, bypassing TPictButton's step, so a radio button gets no Option
  // picture from the table.
  TPicture::DoPostCreate(document);
}

void TPictRadio::DoMouseCommand(VPoint, TMouseEvent&)
{
  // The choice is stored before the callback runs, so the callback already sees the new value.
  // Both happen on the press, without tracking, and either may be null.
  if (fValue != nullptr)
    *fValue = fOwnValue;
  if (fRadioAction != nullptr)
    fRadioAction(this);
}

// The button keeps the pointer without owning it, so the variable must outlive the button or be
// replaced by another Init. Buttons given the same variable and different own values form one
// group.
void TPictRadio::Init(std::int32_t* value, std::int32_t itsValue, PictAction callback)
{
  fValue = value;
  fOwnValue = itsValue;
  fRadioAction = callback;
}

std::unique_ptr<TView> TPictMulti::Clone() const
{
  return std::unique_ptr<TView>(new TPictMulti(*this));
}

TPictDiamond::TPictDiamond()
{
  Init(kFrameless, nullptr);
}

std::unique_ptr<TView> TPictDiamond::Clone() const
{
  return std::unique_ptr<TView>(new TPictDiamond(*this));
}

void TPictDiamond::TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove)
{
  TPictMulti::TrackMouse(phase, anchor, previous, next, mouseDidMove);
  std::int32_t normal = 0;
  if (phase == TrackPhase::Begin) {
    // Offsets from the centre choose one of four triangles cut by the diagonals: 3001 top, 3002
    // right, 3003 bottom, 3004 left. In a 40 by 40 button, a press at v = 20, h = 35 gives dy = 0,
    // dx = 15, hence 3002. A press exactly on a diagonal or the centre changes nothing.
    std::int32_t dy = next.v - GetSize().v / 2;
    std::int32_t dx = next.h - GetSize().h / 2;
    if (dx > -dy && dx > dy)
      normal = 3002;
    else if (dx < dy && dy < -dx)
      normal = 3004;
    else if (dy > -dx && dy > dx)
      normal = 3003;
    else if (dy < dx && dx < -dy)
      normal = 3001;
    else
      return;
  } else if (phase == TrackPhase::End) {
    normal = 3000;
  } else {
    return;
  }
  // The alternates lie 10 above, as in the table (3002 and 3012). Storing the pair along with the
  // picture lets SetUpPict still switch it if Option changes during the press.
  SetPictures(normal, normal + 10);
  SetPictureRsrcID(static_cast<std::int16_t>(IsKuvOptionKeyDown() ? normal + 10 : normal), false);
  DrawNow();
}

TPictArrow::TPictArrow()
{
  Init(kFrameless, nullptr);
}

std::unique_ptr<TView> TPictArrow::Clone() const
{
  return std::unique_ptr<TView>(new TPictArrow(*this));
}

void TPictArrow::TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove)
{
  TPictMulti::TrackMouse(phase, anchor, previous, next, mouseDidMove);
  std::int32_t picture = 0;
  // The middle line belongs to the upper half: with a height of 30, v = 15 gives 3022 and v = 16
  // gives 3021. Later moves do not change the picture until the release restores 3020.
  if (phase == TrackPhase::Begin)
    picture = next.v - GetSize().v / 2 <= 0 ? 3022 : 3021;
  else if (phase == TrackPhase::End)
    picture = 3020;
  else
    return;
  SetPictures(picture, picture);
  SetPictureRsrcID(static_cast<std::int16_t>(picture), false);
  DrawNow();
}

BSmallIcon::BSmallIcon() = default;

std::unique_ptr<TView> BSmallIcon::Clone() const
{
  return std::unique_ptr<TView>(new BSmallIcon(*this));
}

Signature BSmallIcon::GetStandardSignature() const
{
  return 'pctb';
}

void BSmallIcon::ReadFields(const ViewDescription& description)
{
  TSmallIcon::ReadFields(description);
  // Setting the icon to itself looks redundant, but it goes through the override below, which
  // derives the command and help numbers from the icon just read.
  SetSmallIcon(GetSmallIcon(), false);
}

void BSmallIcon::DoMouseCommand(VPoint where, TMouseEvent&)
{
  PostCommand(new TSIconTracker(this, where));
}

void BSmallIcon::SetSmallIcon(std::int16_t id, bool redraw)
{
  TSmallIcon::SetSmallIcon(id, redraw);
  std::int32_t command = SmallIconCommand(id);
  SetEventNumber(command);
  SetHelpID(command);
}

// Control moves icons 2000 to 2003 up by 6 and its release moves them back, so 2001 becomes 2007
// and returns. Icons 2004 and 2005 have no variant. The result is 1 only when the icon changed.
std::uint8_t BSmallIcon::SetUpIcon(std::uint8_t controlDown)
{
  std::int16_t icon = GetSmallIcon();
  if (controlDown != 0 && icon >= 2000 && icon <= 2003) {
    SetSmallIcon(static_cast<std::int16_t>(icon + 6), true);
    return 1;
  }
  if (controlDown == 0 && icon >= 2006 && icon <= 2009) {
    SetSmallIcon(static_cast<std::int16_t>(icon - 6), true);
    return 1;
  }
  return 0;
}

TSIconTracker::TSIconTracker(BSmallIcon* icon, VPoint anchor) : TControlTracker(icon, anchor), fIcon(icon) {}

void TSIconTracker::SendCommand()
{
  if (!TEventHandler::IsAlive(fIcon))
    return;
  std::int32_t command = fIcon->GetEventNumber();
  TWindow* window = fIcon->GetWindow();
  TDocument* doc = window != nullptr ? window->GetDocument() : nullptr;
  if (command == 0 || doc == nullptr)
    return;
  // Set before the command runs, and only once there is a command and a document to receive it;
  // HandleTrackEnd uses it to avoid sending again on release.
  fSent = true;
  doc->DoMenuCommand(command);
}

void TSIconTracker::HandleTrackContinue()
{
  // Each tracking step with the button still down sends the command again, so holding the icon
  // repeats it.
  if (StillDown())
    SendCommand();
  TControlTracker::HandleTrackContinue();
}

// A click released before any tracking step still sends the icon's command once.
void TSIconTracker::HandleTrackEnd()
{
  TControlTracker::HandleTrackEnd();
  // The icon is checked again because a command may have freed it. A release outside the icon
  // sends nothing.
  if (!fSent && TEventHandler::IsAlive(fIcon) && fIcon->GetExtent().Contains(GetNext()))
    SendCommand();
}

// Returns 0 when the button was bound and 1 when nothing was changed: no view, no such subview, or
// one of another type.
int IPictButton(TView* view, IdentifierType id, std::int16_t mode, PictAction action)
{
  TView* found = view != nullptr ? view->FindSubView(id) : nullptr;
  if (found == nullptr || found->GetStandardSignature() != 'pctb')
    return 1;
  // A small icon answers 'pctb' too but has no kind or callback to bind.
  auto* button = dynamic_cast<TPictButton*>(found);
  if (button == nullptr)
    return 1;
  button->Init(mode, action);
  return 0;
}

int IPictRadio(TView* view, IdentifierType id, std::int32_t* choice, std::int32_t ownValue, PictAction action)
{
  TView* found = view != nullptr ? view->FindSubView(id) : nullptr;
  // The signature must be exactly 'ptbr', so an ordinary picture button with that identifier is
  // refused with 1 and its state left alone.
  if (found == nullptr || found->GetStandardSignature() != 'ptbr')
    return 1;
  auto* radio = dynamic_cast<TPictRadio*>(found);
  if (radio == nullptr)
    return 1;
  radio->Init(choice, ownValue, action);
  return 0;
}

void InitUPictButton()
{
  RegisterClass<TPictButton>("TPictButton");
  RegisterSignature("TPictButton", 'pctb');
  RegisterClass<TPictButtonState>("TPictButtonState");
  RegisterSignature("TPictButtonState", 'ptbs');
  RegisterClass<TPictDiamond>("TPictDiamond");
  RegisterSignature("TPictDiamond", 'pctd');
  RegisterClass<TPictArrow>("TPictArrow");
  RegisterSignature("TPictArrow", 'pcta');
  RegisterClass<TPictRadio>("TPictRadio");
  RegisterSignature("TPictRadio", 'ptbr');
}

void InitUIconKuV()
{
  // Registered by class name only: the signature 'pctb' that it answers is already registered for
  // TPictButton.
  RegisterClass<BSmallIcon>("BSmallIcon");
}
