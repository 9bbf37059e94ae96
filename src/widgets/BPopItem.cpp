// The pop-up item pickers: geometry, opening beside the control, tracking with the hover frame,
// writing, closing, and the six kinds of item.
#include "widgets/BPopItem.h"

#include "drawing/ColorMaps.h"
#include "drawing/LineTypes.h"
#include "elements/building/BlocGeo.h"
#include "foundation/EValue.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "platform/framework/Application.h"
#include "platform/framework/Input.h"
#include "platform/framework/Modal.h"
#include "platform/framework/Tracker.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "platform/graphics/Image.h"
#include "platform/system/Registration.h"
#include "platform/system/Resources.h"
#include "widgets/BListElemListe.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

using namespace platform;

namespace {

// Runs controls that open a window of choices beside themselves, write the choice under the
// pointer into a bound field while the mouse moves, and call an action on release. The base class
// holds the shared state: the marked item, the item at press, the pop-up and the hover frame.
// TrackBegin opens the pop-up, each TrackContinue asks Select for the item and stores it, and
// TrackEnd closes the pop-up before the action runs. The pop-up's view draws by calling back its
// owner, so derived pickers change the look by their own drawing and, for colours and insertion
// points, their own tracking or geometry. The binding functions at the end find a control by
// identifier and signature and give it its field and grid; they come before any tracking.
constexpr IdentifierType kPopupId = 'cpal';
constexpr IdentifierType kInvertFlag = 'ispb';

// VRect lists top, left, bottom, right, while PortRect takes left, top, right, bottom; the order
// changes here.
PortRect ToPortRect(const VRect& r)
{
  return {double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

// Nearest whole pixel, halves away from zero.
std::int32_t Nearest(double x)
{
  return static_cast<std::int32_t>(std::lround(x));
}

// Without a registered host the answer is false, so marked items are then framed but not inverted.
bool InvertPreference()
{
  WidgetHost* host = Registration<WidgetHost>::Get();
  return host != nullptr && host->GetApplicationFlag(kInvertFlag);
}

void Line(Port& port, double x0, double y0, double x1, double y1)
{
  port.BeginPath();
  port.MoveTo(x0, y0);
  port.LineTo(x1, y1);
  port.StrokePath();
}

// A pen of line type, width and the colour of colour number 0, as the items are drawn.
void ItemPen(Port& port, std::uint32_t lineType, double width)
{
  port.SetStrokeColor(ColorFromClut(0));
  // A width of 0 still gives a one-pixel line, so callers pass 0 for the thinnest pen.
  port.SetLineWidth(std::max(1.0, width));
  port.SetLineDash(0.0, LineTypeDashes(lineType));
}

// Widens each byte by repeating it, so 0xEF becomes 0xEFEF and 0xFF becomes 0xFFFF. Pack keeps the
// high byte, so a colour that goes through both comes back unchanged.
RGBColor16 Unpack(std::uint32_t colour)
{
  auto channel = [](std::uint32_t byte) { return static_cast<std::uint16_t>(byte * 0x101u); };
  return {channel((colour >> 16) & 0xFF), channel((colour >> 8) & 0xFF), channel(colour & 0xFF)};
}

std::uint32_t Pack(const RGBColor& c)
{
  return (std::uint32_t(c.red >> 8) << 16) | (std::uint32_t(c.green >> 8) << 8) | std::uint32_t(c.blue >> 8);
}

// The grid position of the table colour nearest to a packed colour.
std::int16_t GridOf(std::uint32_t colour)
{
  RGBColor16 c = Unpack(colour);
  // HVColor2Index answers with an index into the colour table; gFromClut turns that index into a
  // position in the grid. gToClut is used for the opposite direction when the grid is drawn.
  return gFromClut[HVColor2Index(&c, 8)];
}

// The colour under a screen point in one of the program's own windows, read from the backing image
// of the view there; nothing elsewhere.
bool ColourUnder(VPoint global, std::uint32_t& colour)
{
  if (gApplication == nullptr)
    return false;
  // The first shown window whose frame holds the point decides the answer: if no view there has a
  // backing image, the search stops with false and does not go on to other windows.
  for (TWindow* window : gApplication->GetWindowList()) {
    if (window == nullptr || !window->IsShown() || !window->GetFrame().Contains(global))
      continue;
    TView* view = window->FindViewAt(window->GlobalToLocal(global));
    // The view found may draw into the image of a view above it, so the search climbs until an
    // image is found.
    for (; view != nullptr; view = view->GetSuperView())
      if (view->HasBackingImage())
        break;
    if (view == nullptr)
      return false;
    OffscreenImage* image = view->GetBackingImage();
    if (image == nullptr)
      return false;
    VPoint local = view->GlobalToLocal(global);
    // View coordinates are scaled to image pixels: with a ratio of 2, local point (10, 20) reads
    // pixel (20, 40).
    double ratio = image->PixelRatio();
    colour = image->PixelAt(static_cast<int>(local.h * ratio), static_cast<int>(local.v * ratio));
    return true;
  }
  return false;
}

}  // namespace

BPopupView::BPopupView(VPoint location, VPoint size, BPopItem* owner) : TView(location, size), fOwner(owner)
{
  SetIdentifier(kPopupId);
}

std::unique_ptr<TView> BPopupView::Clone() const
{
  return std::unique_ptr<TView>(new BPopupView(*this));
}

void BPopupView::Draw(Port& port, const VRect&)
{
  if (fOwner != nullptr)
    fOwner->DrawPopupView(port);
}

// The pop-up window, its view and the hover frame are not copied, since they belong to one
// tracking of the original. The copy does share the bound field and the Auto flag, as both are
// held by pointer.
BPopItem::BPopItem(const BPopItem& other) : TControl(other)
{
  fAction = other.fAction;
  fValue = other.fValue;
  fAuto = other.fAuto;
  fItemAtPress = other.fItemAtPress;
  fColumns = other.fColumns;
  fRows = other.fRows;
  fCellHeight = other.fCellHeight;
  fCellWidth = other.fCellWidth;
  fMarked = other.fMarked;
  fReleased = other.fReleased;
}

std::unique_ptr<TView> BPopItem::Clone() const
{
  return std::unique_ptr<TView>(new BPopItem(*this));
}

// Sets the whole state of the picker and closes a pop-up still open from before, so it can be
// called again on the same control.
void BPopItem::InitBPopItem(std::int16_t item, std::int16_t columns, std::int16_t rows, std::int16_t cellHeight,
                            std::int16_t cellWidth, BAction action, EValue* value, std::uint8_t* autoFlag)
{
  fItemAtPress = item;
  fMarked = item;
  // At least 1 for all four: GetItem divides by the cell size and GetItemRect by the rows and
  // columns, so a zero would divide by zero.
  fColumns = std::max<std::int16_t>(columns, 1);
  fRows = std::max<std::int16_t>(rows, 1);
  fCellHeight = std::max<std::int16_t>(cellHeight, 1);
  fCellWidth = std::max<std::int16_t>(cellWidth, 1);
  fAction = action;
  fValue = value;
  fAuto = autoFlag;
  fReleased = 0;
  fFrameShown = false;
  ClosePopup();
}

std::uint32_t BPopItem::ReadValue() const
{
  return ReadFieldUnsigned(fValue);
}

void BPopItem::RestoreValue()
{
  if (fValue != nullptr)
    fItemAtPress = static_cast<std::int16_t>(ReadValue());
  // Comes after the field is read, so that Auto wins over whatever number the field still holds.
  if (AutoChosen())
    fItemAtPress = GetAutoItem();
  Invalidate();
}

// Answers 1 when a field is bound and 0 when none is; in the latter case the Auto flag is left
// alone too. The flag reads 0 for Auto and 1 for an item chosen by hand.
int BPopItem::StoreValue(std::uint32_t item)
{
  if (fValue == nullptr)
    return 0;
  if (fAuto != nullptr) {
    // Choosing Auto clears the flag and leaves the field untouched, so the last number chosen by
    // hand stays there.
    if (item >= static_cast<std::uint32_t>(GetAutoItem())) {
      *fAuto = 0;
      return 1;
    }
    *fAuto = 1;
  }
  StoreFreshUnsigned(fValue, item);
  return 1;
}

// The size of the grid alone, height first; TrackBegin and GetItemRect add the Auto strip
// themselves.
VPoint BPopItem::GetPopViewSize() const
{
  return {fRows * fCellHeight, fColumns * fCellWidth};
}

// Counts items along the rows. With 16 columns of 10 by 10 cells, the point 37 down and 52 across
// is row 3, column 5, item 3 * 16 + 5 = 53.
std::int16_t BPopItem::GetItem(VPoint p) const
{
  std::int32_t row = p.v / fCellHeight;
  std::int32_t column = p.h / fCellWidth;
  std::int32_t item = row * fColumns + column;
  // Points below the grid give numbers past the last cell and are cut down to the Auto item;
  // negative results become item 0.
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(item, 0, GetAutoItem()));
}

// The inverse of GetItem, worked out from the size of the open pop-up when there is one. In a 160
// by 160 grid of 16 by 16 cells, item 53 gives top 30, left 50, bottom 40, right 60. Items from
// the Auto item on get the full-width strip at the bottom.
VRect BPopItem::GetItemRect(std::int32_t item) const
{
  VPoint size = fPopup != nullptr ? fPopup->GetSize() : GetPopViewSize() + VPoint{HasAuto() ? kAutoStrip : 0, 0};
  std::int32_t gridHeight = HasAuto() ? size.v - kAutoStrip : size.v;
  if (HasAuto() && item >= GetAutoItem())
    return {size.v - kAutoStrip, 0, size.v, size.h};
  std::int32_t cellHeight = gridHeight / fRows;
  std::int32_t cellWidth = size.h / fColumns;
  std::int32_t row = item / fColumns;
  std::int32_t column = item - row * fColumns;
  return {row * cellHeight, column * cellWidth, (row + 1) * cellHeight, (column + 1) * cellWidth};
}

// The plain look is a cross through the cell; the derived pickers draw their own kind of item
// instead.
void BPopItem::DrawItem(Port& port, double cx, double cy, std::int32_t, double width, double height)
{
  ItemPen(port, 0, 0);
  Line(port, cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2);
  Line(port, cx - width / 2, cy + height / 2, cx + width / 2, cy - height / 2);
}

void BPopItem::DrawItemAuto(Port& port, double cx, double cy, double width, double height)
{
  VRect cell{Nearest(cy - height / 2 + 1), Nearest(cx - width / 2 + 1), Nearest(cy + height / 2 - 1),
             Nearest(cx + width / 2 - 1)};
  // A fixed width stands for the four letters, 6 pixels each, and centres the left-aligned text.
  std::int32_t textWidth = 24;
  VRect centred{cell.top, (cell.left + cell.right - textWidth) / 2, cell.bottom, (cell.left + cell.right + textWidth) / 2};
  DrawRowText(port, "Auto", centred, false);
}

// The dark frame lies one pixel outside the item's rectangle, so redrawing a marked item must
// cover a rectangle one pixel larger on each side, as Select does.
void BPopItem::DrawItemBord(Port& port, std::int32_t item, bool invert)
{
  VRect r = GetItemRect(item);
  port.Save();
  FrameRect(port, r, kLightGrey);
  FrameRect(port, r.Inset(-1, -1), kDarkGrey);
  if (invert) {
    // Xor with white turns each colour into its complement, which keeps the item's drawing
    // readable under the mark.
    port.SetWriteMode(WriteMode::Xor);
    port.SetFillColor(0xFFFFFF);
    port.FillRect(ToPortRect(r));
  }
  port.Restore();
}

// Swapping the two bevel colours makes the face look pushed in while the control is tracked.
void BPopItem::DrawBord(Port& port, bool pressed) const
{
  DrawBevel(port, GetExtent(), pressed ? kDarkGrey : kLightGrey, pressed ? kLightGrey : kDarkGrey);
}

void BPopItem::Draw(Port& port, const VRect&)
{
  port.Save();
  port.SetFillColor(0xFFFFFF);
  port.FillRect(ToPortRect(GetExtent()));
  double cx = GetSize().h / 2.0;
  double cy = GetSize().v / 2.0;
  if (AutoChosen())
    DrawItemAuto(port, cx, cy, GetSize().h, GetSize().v);
  else
    DrawItem(port, cx, cy, static_cast<std::int32_t>(ReadValue()), GetSize().h, GetSize().v);
  port.Restore();
  DrawBord(port, IsHilited());
}

void BPopItem::DrawPopupView(Port& port)
{
  port.Save();
  bool invert = InvertPreference();
  for (std::int32_t r = 0; r < fRows; ++r)
    for (std::int32_t c = 0; c < fColumns; ++c) {
      std::int32_t item = r * fColumns + c;
      double cx = c * fCellWidth + fCellWidth / 2.0;
      double cy = r * fCellHeight + fCellHeight / 2.0;
      DrawItem(port, cx, cy, item, fCellWidth, fCellHeight);
      // The mark sits on a cell or on the Auto strip, not on both: AutoChosen decides which of the
      // two is drawn.
      if (!AutoChosen() && item == fMarked)
        DrawItemBord(port, fMarked, invert);
    }
  if (HasAuto()) {
    VPoint size = fPopup != nullptr ? fPopup->GetSize() : GetPopViewSize();
    DrawItemAuto(port, size.h / 2.0, size.v - kAutoStrip / 2.0, size.h, kAutoStrip);
    if (AutoChosen())
      DrawItemBord(port, GetAutoItem(), invert);
  }
  // Drawn last and in Xor mode, so the hover frame stays visible over any item and over the mark.
  if (fFrameShown) {
    port.SetWriteMode(WriteMode::Xor);
    port.SetLineDash(0.0, {});
    port.SetLineWidth(1.0);
    FrameRect(port, GetItemRect(GetItem(fFramePoint)), 0xFFFFFF);
  }
  port.Restore();
}

// Moves the hover frame and returns the item, or -1 when there is no pop-up or the pointer is
// outside it with no frame showing. One call does one half of a move: if the frame is shown at
// another point, it is only removed and the old item returned; the next call shows it at the new
// point or answers -1.
std::int16_t BPopItem::Select(VPoint p)
{
  if (fPopup == nullptr)
    return -1;
  bool inside = fPopup->GetExtent().Contains(p);
  if (!fFrameShown && !inside)
    return -1;
  // An unmoved pointer leaves the frame alone; without this test the frame would go on and off at
  // each call.
  if (fFrameShown && p == fFramePoint)
    return GetItem(p);
  // The old point is used so that the area redrawn is the one where the frame now stands.
  if (fFrameShown)
    p = fFramePoint;
  std::int16_t item = GetItem(p);
  // The frame is not drawn here: the area is marked for redrawing, and DrawPopupView adds the
  // frame or leaves it out according to fFrameShown.
  fPopup->InvalidateRect(GetItemRect(item).Inset(-1, -1));
  fFrameShown = !fFrameShown;
  if (fFrameShown)
    fFramePoint = p;
  return item;
}

// Tracking points arrive in the control's coordinates and go through global ones to the pop-up's.
// With no pop-up the result is as if it began at the control's right edge.
VPoint BPopItem::ToPopup(VPoint p) const
{
  if (fPopup != nullptr)
    return fPopup->GlobalToLocal(LocalToGlobal(p));
  return {p.v, p.h - GetSize().h};
}

void BPopItem::TrackMouse(TrackPhase phase, VPoint&, VPoint&, VPoint& next, bool)
{
  switch (phase) {
    case TrackPhase::Begin:
      TrackBegin(next);
      break;
    case TrackPhase::Continue:
      TrackContinue(next);
      break;
    case TrackPhase::End:
      TrackEnd(next);
      break;
  }
}

// Opens the pop-up and notes the item to go back to. If no window can be made, tracking still
// runs: Select then answers -1 and the item at press stays.
void BPopItem::TrackBegin(VPoint)
{
  VPoint size = GetPopViewSize();
  if (HasAuto())
    size.v += kAutoStrip;
  // A pop-up left from an earlier tracking must go first, since the pointer to it is overwritten
  // next.
  ClosePopup();
  fPopupWindow = TViewServer::NewTemplateWindow(kPopupView, nullptr);
  if (fPopupWindow != nullptr) {
    auto view = std::make_unique<BPopupView>(VPoint{}, size, this);
    // The window takes ownership of the view; fPopup only refers to it and is valid until
    // ClosePopup.
    fPopup = static_cast<BPopupView*>(fPopupWindow->AddSubView(std::move(view)));
    // Beside the control's right edge, or left of it when the screen ends there; never below it.
    VRect control = LocalToGlobal(GetExtent());
    VRect screen = GetMainScreenBounds();
    VRect frame = VRect::FromLocationSize({control.top, control.right}, size);
    // The corrections run in this order because each works on the last result. With a control from
    // 960 to 1000, a pop-up 160 wide and a screen ending at 1100, the right edge would be 1160, so
    // the pop-up moves to 800 to 960. The left edge is checked last, as this move may pass it.
    if (!screen.IsEmpty()) {
      if (frame.right > screen.right)
        frame = VRect::FromLocationSize({frame.top, control.left - size.h}, size);
      // Taking the larger of the two keeps the top of a pop-up taller than the screen in view.
      if (frame.bottom > screen.bottom)
        frame = VRect::FromLocationSize({std::max(screen.top, screen.bottom - size.v), frame.left}, size);
      if (frame.left < screen.left)
        frame = VRect::FromLocationSize({frame.top, screen.left}, size);
    }
    fPopupWindow->SetFrame(frame, false);
    fPopupWindow->Open();
    fPopupWindow->Update();
  }
  SetHilite(true, true);
  // Reads the item at press from the field before any TrackContinue overwrites the field.
  RestoreValue();
}

// Stores the item under the pointer at once, so the field changes during the drag. Outside the
// pop-up the item at press is stored again, which undoes the choice.
void BPopItem::TrackContinue(VPoint p)
{
  std::int16_t item = Select(ToPopup(p));
  // Set before the early return below, because leaving and re-entering can change whether the
  // release counts even when the marked item stays the same.
  fReleased = 1;
  if (item == -1) {
    item = fItemAtPress;
    fReleased = 0;
  }
  if (item == fMarked)
    return;
  fMarked = item;
  SetHilite(true, false);
  StoreValue(static_cast<std::uint32_t>(item));
  RedrawFace();
}

// Can be called at any time, with or without a pop-up. The window may already be gone, so it is
// closed only while still alive; both pointers are cleared in either case.
void BPopItem::ClosePopup()
{
  if (fPopupWindow != nullptr && TEventHandler::IsAlive(fPopupWindow))
    fPopupWindow->Close();
  fPopupWindow = nullptr;
  fPopup = nullptr;
  fFrameShown = false;
}

void BPopItem::TrackEnd(VPoint)
{
  ClosePopup();
  StoreValue(static_cast<std::uint32_t>(fMarked));
  SetHilite(false, false);
  RedrawFace();
  // The action runs after the pop-up is closed and the value stored, and only for a release over
  // an item. A release outside leaves the restored value and calls nothing.
  if (fAction != nullptr && fReleased == 1)
    fAction(this);
}

void BPopItem::RedrawFace()
{
  Invalidate();
  Update();
}

std::unique_ptr<TView> BColor::Clone() const
{
  return std::unique_ptr<TView>(new BColor(*this));
}

Signature BColor::GetStandardSignature() const
{
  return 'bcol';
}

// Keeps the full colour beside the grid item, because a colour may lie outside the table and have
// no exact cell.
void BColor::InitBColor(std::int16_t item, std::int16_t columns, std::int16_t rows, std::int16_t cellHeight,
                        std::int16_t cellWidth, BAction action, EValue* value, std::uint8_t* autoFlag)
{
  InitBPopItem(item, columns, rows, cellHeight, cellWidth, action, value, autoFlag);
  fColour = ReadValue();
  fColourAtPress = fColour;
}

// The field holds a colour, not an item number, so the item at press is the position of the
// nearest table colour.
void BColor::RestoreValue()
{
  if (GetValue() != nullptr)
    SetItemAtPress(GridOf(ReadValue()));
  if (AutoChosen())
    SetItemAtPress(GetAutoItem());
  Invalidate();
}

// Looks up the nearest table entry and accepts it only if its colour is equal in all 24 bits;
// otherwise the answer is -1. The number is a grid position, not a table index.
std::int32_t BColor::ExactGridNumber(std::uint32_t colour)
{
  RGBColor16 c = Unpack(colour);
  std::uint8_t entry = HVColor2Index(&c, 8);
  if (Index2BColor(entry) != (colour & 0xFFFFFF))
    return -1;
  return gFromClut[entry];
}

void BColor::DrawItemColor(Port& port, double cx, double cy, std::uint32_t colour, double width, double height)
{
  VRect r{Nearest(cy - height / 2 + 1), Nearest(cx - width / 2 + 1), Nearest(cy + height / 2 - 1),
          Nearest(cx + width / 2 - 1)};
  port.Save();
  port.SetFillColor(colour & 0xFFFFFF);
  port.FillRect(ToPortRect(r));
  // Only wide fields show a number. A 10-pixel cell leaves a rectangle 8 wide after the margins,
  // so it gets none.
  std::int32_t number = r.Width() > 12 ? ExactGridNumber(colour) : -1;
  if (number >= 0) {
    if (r.Height() > 16)
      r = {(r.top + r.bottom) / 2 - 8, r.left, (r.top + r.bottom) / 2 + 8, r.right};
    RGBColor16 c = Unpack(colour);
    // White text is used only when all three channels are in the lower half; pure blue, 0x0000FF,
    // has one full channel and so gets black text.
    bool dark = c.red < 0x7FFF && c.green < 0x7FFF && c.blue < 0x7FFF;
    std::string text = std::to_string(number);
    std::int32_t w = 6 * static_cast<std::int32_t>(text.size());
    VRect centred{r.top, (r.left + r.right - w) / 2, r.bottom, (r.left + r.right + w) / 2 + 1};
    port.SetFillColor(dark ? 0xFFFFFF : 0x000000);
    DrawRowText(port, text, centred, false);
  }
  port.Restore();
}

// The item here is an index into the colour table, unlike the grid positions used elsewhere in the
// class; DrawPopupView converts before calling.
void BColor::DrawItem(Port& port, double cx, double cy, std::int32_t item, double width, double height)
{
  DrawItemColor(port, cx, cy, Index2BColor(static_cast<std::uint32_t>(item) & 0xFF), width, height);
}

void BColor::DrawPopupView(Port& port)
{
  port.Save();
  for (std::int32_t r = 0; r < GetRows(); ++r)
    for (std::int32_t c = 0; c < GetColumns(); ++c) {
      std::int32_t position = r * GetColumns() + c;
      VRect cell = GetItemRect(position);
      DrawItem(port, (cell.left + cell.right) / 2.0, (cell.top + cell.bottom) / 2.0, gToClut[position & 0xFF],
               cell.Width(), cell.Height());
      // The mark is drawn without inversion, which would show the complement of the marked colour.
      if (!AutoChosen() && position == GetMarkedItem())
        DrawItemBord(port, position, false);
    }
  if (HasAuto()) {
    VRect strip = GetItemRect(GetAutoItem());
    DrawItemAuto(port, (strip.left + strip.right) / 2.0, (strip.top + strip.bottom) / 2.0, strip.Width(),
                 strip.Height());
    if (AutoChosen())
      DrawItemBord(port, GetAutoItem(), false);
  }
  if (IsFrameShown()) {
    port.SetWriteMode(WriteMode::Xor);
    port.SetLineDash(0.0, {});
    port.SetLineWidth(1.0);
    FrameRect(port, GetItemRect(GetItem(GetFramePoint())), 0xFFFFFF);
  }
  port.Restore();
}

void BColor::Draw(Port& port, const VRect&)
{
  port.Save();
  port.SetFillColor(0xFFFFFF);
  port.FillRect(ToPortRect(GetExtent()));
  double cx = GetSize().h / 2.0;
  double cy = GetSize().v / 2.0;
  if (AutoChosen())
    DrawItemAuto(port, cx, cy, GetSize().h, GetSize().v);
  else
    DrawItemColor(port, cx, cy, ReadValue(), GetSize().h, GetSize().v);
  port.Restore();
  DrawBord(port, IsHilited());
}

// The Option key at press picks one of two modes for the whole tracking: without it the grid
// opens, with it nothing opens until release, when the colour dialog is shown.
void BColor::TrackMouse(TrackPhase phase, VPoint&, VPoint&, VPoint& next, bool)
{
  switch (phase) {
    case TrackPhase::Begin:
      RestoreValue();
      fColour = ReadValue();
      fColourAtPress = fColour;
      // The marked position is set anew from the field, which may have changed since the last
      // tracking.
      SetMarked(GridOf(fColour));
      fGridMode = IsKuvOptionKeyDown() ? 0 : 1;
      if (fGridMode != 0)
        TrackBegin(next);
      break;
    case TrackPhase::Continue:
      if (fGridMode != 0)
        TrackContinue(next);
      break;
    case TrackPhase::End:
      if (fGridMode != 0) {
        TrackEnd(next);
        break;
      }
      {
        RGBColor chosen{Unpack(fColour).red, Unpack(fColour).green, Unpack(fColour).blue};
        // A cancelled dialog leaves the field, the face and the action untouched.
        if (!GetModalRunner().ChooseColor("", chosen))
          break;
        fColour = Pack(chosen);
        WriteColour();
        RedrawFace();
        if (GetAction() != nullptr)
          GetAction()(this);
      }
      break;
  }
}

// Outside the pop-up the result depends on the Option key: without it the colour at press comes
// back, with it the colour is picked from the window under the pointer. The key is read at each
// call, so it may go down or up during the drag.
void BColor::TrackContinue(VPoint p)
{
  std::int16_t answer = Select(ToPopup(p));
  std::int16_t item = answer;
  SetReleased(true);
  if (answer == -1 && !IsKuvOptionKeyDown()) {
    item = GetItemAtPress();
    SetReleased(false);
    // Positions from 256 on lie outside the colour table; for them the tracked colour is left as
    // it is.
    if (item < 256)
      fColour = fColourAtPress;
  } else if (answer == -1) {
    std::uint32_t under = 0;
    if (ColourUnder(GetMouseLocation(), under)) {
      fColour = under & 0xFFFFFF;
      // The field gets the exact colour seen; only the mark goes to the nearest cell.
      item = GridOf(fColour);
    } else {
      // Where no colour can be read, the last one found and its mark are kept.
      item = GetMarkedItem();
    }
  } else if (answer < GetAutoItem()) {
    fColour = ColorFromClut(answer);
  }
  SetMarked(item);
  SetHilite(true, false);
  WriteColour();
  RedrawFace();
}

void BColor::TrackEnd(VPoint)
{
  ClosePopup();
  WriteColour();
  SetHilite(false, false);
  RedrawFace();
  if (GetAction() != nullptr && ReleasedOverItem())
    GetAction()(this);
}

// Writes only to a field of the long kind, and writes the colour even when Auto is marked; the
// flag then tells which counts: 1 for a colour, 0 for Auto.
void BColor::WriteColour()
{
  if (GetValue() != nullptr && GetValue()->GetKind() == EValue::kTypeLong)
    StoreFreshUnsigned(GetValue(), fColour);
  if (std::uint8_t* flag = GetAutoFlag())
    *flag = GetMarkedItem() < GetAutoItem() ? 1 : 0;
}

std::unique_ptr<TView> BSelBr::Clone() const
{
  return std::unique_ptr<TView>(new BSelBr(*this));
}

Signature BSelBr::GetStandardSignature() const
{
  return 'bbro';
}

void BSelBr::DrawItem(Port& port, double cx, double cy, std::int32_t item, double width, double height)
{
  std::vector<std::array<std::uint8_t, 8>> patterns = GetPatternList(1000);
  port.Save();
  port.SetFillColor(ColorFromClut(0));
  // A number beyond the pattern list sets no pattern, which keeps the access within bounds.
  if (item >= 0 && static_cast<std::size_t>(item) < patterns.size())
    port.SetFillPattern(patterns[static_cast<std::size_t>(item)]);
  port.BeginPath();
  // The margins are 1 pixel at the top left and 3 at the bottom right: a 16-pixel cell is filled
  // from 1 to 13, so neighbouring patterns stay apart.
  port.MoveTo(cx - width / 2 + 1, cy - height / 2 + 1);
  port.LineTo(cx + width / 2 - 3, cy - height / 2 + 1);
  port.LineTo(cx + width / 2 - 3, cy + height / 2 - 3);
  port.LineTo(cx - width / 2 + 1, cy + height / 2 - 3);
  port.ClosePath();
  port.FillPath();
  port.Restore();
}

std::unique_ptr<TView> BSelTx::Clone() const
{
  return std::unique_ptr<TView>(new BSelTx(*this));
}

Signature BSelTx::GetStandardSignature() const
{
  return 'btex';
}

void BSelTx::DrawItem(Port& port, double cx, double cy, std::int32_t item, double width, double height)
{
  // In a cell 128 by 16 this is (128 - 8) / 2 = 60, a line of 120 pixels with 4 free at each end.
  double half = (width - height / 2) / 2;
  port.Save();
  ItemPen(port, static_cast<std::uint32_t>(item), 0);
  Line(port, cx - half, cy, cx + half, cy);
  port.Restore();
}

std::unique_ptr<TView> BSelEp::Clone() const
{
  return std::unique_ptr<TView>(new BSelEp(*this));
}

Signature BSelEp::GetStandardSignature() const
{
  return 'bepa';
}

void BSelEp::DrawItem(Port& port, double cx, double cy, std::int32_t item, double width, double height)
{
  double half = (width - height) / 2;
  port.Save();
  // The item number is itself the line width. Items 0 and 1 look the same, as ItemPen draws
  // nothing thinner than 1.
  ItemPen(port, 0, item);
  Line(port, cx - half, cy, cx + half, cy);
  port.Restore();
}

std::unique_ptr<TView> BExtCot::Clone() const
{
  return std::unique_ptr<TView>(new BExtCot(*this));
}

Signature BExtCot::GetStandardSignature() const
{
  return 'bect';
}

// The side, -1 or 1, tells which end of the line the picker shows; with any other value DrawItem
// draws nothing.
void BExtCot::InitBExtCot(std::int16_t item, std::int16_t side, std::int16_t columns, std::int16_t rows,
                          std::int16_t cellHeight, std::int16_t cellWidth, BAction action, EValue* value,
                          std::uint8_t* autoFlag)
{
  InitBPopItem(item, columns, rows, cellHeight, cellWidth, action, value, autoFlag);
  fSide = side;
}

// Half a dimension line ending at the centre in end symbol n: none, ticks, dots, arrows, circles.
void BExtCot::DrawItem(Port& port, double cx, double cy, std::int32_t item, double width, double height)
{
  if (fSide != -1 && fSide != 1)
    return;
  double length = (width - height) / 2;
  // Side -1 runs the line to the right of the symbol, side 1 to the left; the arrow strokes follow
  // the same direction.
  double d = fSide == -1 ? 1.0 : -1.0;
  port.Save();
  ItemPen(port, 0, 0);
  Line(port, cx, cy, cx + d * length, cy);
  // The item combines two choices: the remainder by 5 picks the symbol, and 5 or more adds an
  // upright bar. Item 7 is thus a dot with a bar, and item 5 the bar alone.
  switch (item % 5) {
    case 1:
      Line(port, cx - 4, cy + 4, cx + 4, cy - 4);
      break;
    case 2:
      port.BeginPath();
      port.AddArc(cx, cy, 2.5, 0, 2 * std::numbers::pi, true);
      port.SetFillColor(ColorFromClut(0));
      port.FillPath();
      break;
    case 3:
      Line(port, cx, cy, cx + d * 6, cy - 3);
      Line(port, cx, cy, cx + d * 6, cy + 3);
      break;
    case 4:
      port.BeginPath();
      port.AddArc(cx, cy, 3, 0, 2 * std::numbers::pi, true);
      port.StrokePath();
      break;
    default:
      break;
  }
  if (item >= 5)
    Line(port, cx, cy - 5, cx, cy + 5);
  port.Restore();
}

namespace {

// The reference block: 100 × 25 × 50 centred on the origin.
void GetBlocRef(BlocGeo& block)
{
  // Both faces list their corners in the same order, so each top corner stands above the bottom
  // corner of the same index.
  const XPoint3 bottom[4] = {{-50, 12.5, -25}, {50, 12.5, -25}, {50, -12.5, -25}, {-50, -12.5, -25}};
  const XPoint3 top[4] = {{-50, 12.5, 25}, {50, 12.5, 25}, {50, -12.5, 25}, {-50, -12.5, 25}};
  block.SetPtBasHaut(bottom, top);
}

// A parallel view from (400, −400, 300) towards the origin, fitted into a pop-up of 120 × 100.
struct ReferenceView {
  double rx = 0, ry = 0, rz = 0;
  double ux = 0, uy = 0, uz = 0;
  double scale = 0.55;
  std::array<double, 2> Project(const XPoint3& p) const
  {
    // The origin lands on (60, 50), the middle of the pop-up; the vertical part is subtracted
    // because v grows downwards. Corner (50, 12.5, 25) comes to about (84.3, 44.7).
    return {60.0 + scale * (p.x * rx + p.y * ry + p.z * rz), 50.0 - scale * (p.x * ux + p.y * uy + p.z * uz)};
  }
};

// Builds the right vector as horizontal and square to the view direction, then the up vector as
// the cross product of right and direction. Both have length 1, so the scale is the same along
// both.
ReferenceView MakeReferenceView()
{
  double dx = -400, dy = 400, dz = -300;
  double n = std::sqrt(dx * dx + dy * dy + dz * dz);
  dx /= n, dy /= n, dz /= n;
  ReferenceView v;
  double rn = std::hypot(dy, dx);
  v.rx = dy / rn, v.ry = -dx / rn, v.rz = 0;
  v.ux = v.ry * dz - v.rz * dy, v.uy = v.rz * dx - v.rx * dz, v.uz = v.rx * dy - v.ry * dx;
  return v;
}

const XPoint3 kAxesOrigin{-10, -60, -20};

}  // namespace

// Block and view are constant, so the 27 block points are projected once. Entry 27 is the origin
// of the axes, which lies outside the block.
BInsertPt::BInsertPt()
{
  BlocGeo block;
  GetBlocRef(block);
  ReferenceView view = MakeReferenceView();
  for (int n = 0; n < 27; ++n) {
    XPoint3 p;
    block.GetPt(&p, static_cast<std::uint32_t>(n));
    fPositions[static_cast<std::size_t>(n)] = view.Project(p);
  }
  fPositions[27] = view.Project(kAxesOrigin);
}

std::unique_ptr<TView> BInsertPt::Clone() const
{
  return std::unique_ptr<TView>(new BInsertPt(*this));
}

Signature BInsertPt::GetStandardSignature() const
{
  return 'bipt';
}

void BInsertPt::InitInsertPt(std::int16_t item, BAction action, EValue* value)
{
  // No Auto flag is passed, so StoreValue writes each point as a plain number, 27 included. The
  // one-column grid does not place the points: size, rectangles and hit test are replaced below.
  InitBPopItem(item, 1, 27, 3, 3, action, value, nullptr);
}

VPoint BInsertPt::GetPopViewSize() const
{
  // Height 100 and width 120, matching the centre that Project uses; the two must change together.
  return {100, 120};
}

// A square of 3 pixels around the projected point. The axes origin, near (32.8, 68.8), gives 32 to
// 35 across and 68 to 71 down. Numbers outside the points give an empty rectangle.
VRect BInsertPt::GetItemRect(std::int32_t item) const
{
  if (item < 0 || item >= kPoints)
    return {};
  auto [x, y] = fPositions[static_cast<std::size_t>(item)];
  return {Nearest(y) - 1, Nearest(x) - 1, Nearest(y - 1) + 3, Nearest(x - 1) + 3};
}

// Edges count on both sides, and where squares overlap the lowest number wins. Between the points
// the marked item is returned, so crossing empty space changes nothing, and a release there still
// counts as over an item.
std::int16_t BInsertPt::GetItem(VPoint p) const
{
  for (int n = 0; n < kPoints; ++n) {
    VRect r = GetItemRect(n);
    if (p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right)
      return static_cast<std::int16_t>(n);
  }
  return GetMarkedItem();
}

// The position comes from the item alone; the centre and size passed in are ignored.
void BInsertPt::DrawItem(Port& port, double, double, std::int32_t item, double, double)
{
  port.Save();
  port.SetFillColor(kMarkColour);
  port.FillRect(ToPortRect(GetItemRect(item)));
  port.Restore();
}

void BInsertPt::DrawPopupView(Port& port)
{
  BlocGeo block;
  GetBlocRef(block);
  ReferenceView view = MakeReferenceView();
  port.Save();
  port.SetFillColor(0xFFFFFF);
  port.FillRect({0, 0, 120, 100});
  port.SetStrokeColor(ColorFromClut(5));
  port.SetLineWidth(1.0);
  port.SetLineDash(0.0, {});
  std::uint32_t from[BlocGeo::kNbSegments];
  std::uint32_t to[BlocGeo::kNbSegments];
  // Fills both index arrays and returns how many edges are valid; the indices refer to the eight
  // corners read by GetPt8.
  std::uint32_t edges = block.GetSegIndice(from, to);
  for (std::uint32_t e = 0; e < edges; ++e) {
    XPoint3 a;
    XPoint3 b;
    block.GetPt8(&a, from[e]);
    block.GetPt8(&b, to[e]);
    auto pa = view.Project(a);
    auto pb = view.Project(b);
    Line(port, pa[0], pa[1], pb[0], pb[1]);
  }
  auto o = view.Project(kAxesOrigin);
  // Each axis is 20 units long from the common origin, in the order x, y, z; z has its own colour.
  const XPoint3 ends[3] = {{10, -60, -20}, {-10, -40, -20}, {-10, -60, 0}};
  for (int axis = 0; axis < 3; ++axis) {
    auto e = view.Project(ends[axis]);
    port.SetStrokeColor(ColorFromClut(axis == 2 ? 0 : 2));
    Line(port, o[0], o[1], e[0], e[1]);
  }
  bool invert = InvertPreference();
  for (int n = 0; n < kPoints; ++n) {
    DrawItem(port, 0, 0, n, 3, 3);
    if (n == GetMarkedItem())
      DrawItemBord(port, n, invert);
  }
  port.Restore();
}

// Points of the block show their number, anything above 26 a plus sign, as for the axes origin.
std::string BInsertPt::FaceText(std::uint32_t point)
{
  return point <= 26 ? std::to_string(point) : std::string("+");
}

void BInsertPt::Draw(Port& port, const VRect&)
{
  port.Save();
  port.SetFillColor(kMarkColour);
  port.FillRect(ToPortRect(GetExtent()));
  std::string text = FaceText(ReadValue());
  std::int32_t w = 6 * static_cast<std::int32_t>(text.size());
  VRect r = GetExtent();
  DrawRowText(port, text, {r.top, (r.left + r.right - w) / 2, r.bottom, (r.left + r.right + w) / 2 + 1}, false);
  port.Restore();
  DrawBord(port, IsHilited());
}

namespace {

template <class T>
T* FindPicker(TView* view, IdentifierType id, Signature signature)
{
  // Null when the control found is of another class, so the callers need only one test.
  return dynamic_cast<T*>(FindBoundControl(view, id, signature));
}

}  // namespace

// Answers 1 when the picker is not found and 0 once it is bound, as the other binding functions
// do. The grid of 16 by 16 cells holds the 256 positions of the colour table.
int IColor(TView* view, IdentifierType id, EValue* value, BAction action, std::uint8_t* autoFlag)
{
  auto* picker = FindPicker<BColor>(view, id, 'bcol');
  if (picker == nullptr)
    return 1;
  picker->InitBColor(static_cast<std::int16_t>(ReadFieldUnsigned(value)), 16, 16, 10, 10, action, value, autoFlag);
  return 0;
}

namespace {

// Binds a grid picker of one signature to a 16- or 32-bit field with the grid of its kind.
template <class T>
int BindGrid(TView* view, IdentifierType id, Signature signature, EValue* value, std::int16_t columns,
             std::int16_t rows, std::int16_t cellHeight, std::int16_t cellWidth, BAction action, std::uint8_t* autoFlag)
{
  auto* picker = FindPicker<T>(view, id, signature);
  if (picker == nullptr)
    return 1;
  picker->InitBPopItem(static_cast<std::int16_t>(ReadFieldUnsigned(value)), columns, rows, cellHeight, cellWidth,
                       action, value, autoFlag);
  return 0;
}

}  // namespace

int ISelBr(TView* view, IdentifierType id, EValue* value, BAction action, std::uint8_t* autoFlag)
{
  return BindGrid<BSelBr>(view, id, 'bbro', value, 16, 16, 16, 16, action, autoFlag);
}

int ISelTx(TView* view, IdentifierType id, EValue* value, BAction action, std::uint8_t* autoFlag)
{
  return BindGrid<BSelTx>(view, id, 'btex', value, 1, 16, 16, 128, action, autoFlag);
}

int ISelEp(TView* view, IdentifierType id, EValue* value, BAction action, std::uint8_t* autoFlag)
{
  // Five rows give the widths 0 to 4.
  return BindGrid<BSelEp>(view, id, 'bepa', value, 1, 5, 16, 128, action, autoFlag);
}

int IBExtCot(TView* view, IdentifierType id, EValue* value, std::int16_t side, BAction action, std::uint8_t* autoFlag)
{
  auto* picker = FindPicker<BExtCot>(view, id, 'bect');
  if (picker == nullptr)
    return 1;
  // Nine rows: the five plain symbols, then the first four again with the bar.
  picker->InitBExtCot(static_cast<std::int16_t>(ReadFieldUnsigned(value)), side, 1, 9, 17, 64, action, value,
                      autoFlag);
  return 0;
}

// The Auto flag is accepted but not used, as this picker has no Auto item.
int IInsertPt(TView* view, IdentifierType id, EValue* value, BAction action, std::uint8_t*)
{
  auto* picker = FindPicker<BInsertPt>(view, id, 'bipt');
  if (picker == nullptr)
    return 1;
  picker->InitInsertPt(static_cast<std::int16_t>(ReadFieldUnsigned(value)), action, value);
  return 0;
}
