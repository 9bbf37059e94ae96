// The standard controls: tracking, hits and their state changes.
#include "platform/framework/Controls.h"

#include "platform/framework/Application.h"
#include "platform/framework/Tracker.h"
#include "platform/framework/ViewDescription.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "platform/graphics/Port.h"

#include <algorithm>

namespace platform {

// Carries a press on a control through to a state change and an event. DoMouseCommand posts a
// tracker; SimulateHit then sends the control's event number to its own DoEvent, where check
// boxes, radios, triangles and up-down arrows change their value before the base class gets the
// event. The slider also changes and reports from TrackMouse, while the pointer moves. Setters
// store the new state, call StateChanged and only then invalidate, whereas ReadFields writes the
// fields directly and does neither.
TControl::TControl() = default;

TControl::TControl(VPoint location, VPoint size) : TView(location, size) {}

std::unique_ptr<TView> TControl::Clone() const
{
  // The copy constructor is protected, so std::make_unique could not reach it, but a member can. A
  // subclass needs its own override, or its clone would be cut down to the base class.
  return std::unique_ptr<TView>(new TControl(*this));
}

Signature TControl::GetStandardSignature() const
{
  return 'ctl ';
}

void TControl::SetTitle(const std::string& title, bool redraw)
{
  fTitle = title;
  StateChanged();
  if (redraw)
    Invalidate();
}

void TControl::SetValue(std::int32_t value, bool redraw)
{
  // std::clamp is undefined when its limits are crossed. A description with only a minimum of 5
  // leaves the maximum at 1, so the upper limit is raised to 5 for this call.
  value = std::clamp(value, fMinimum, std::max(fMinimum, fMaximum));
  if (value == fValue)
    return;
  fValue = value;
  StateChanged();
  if (redraw)
    Invalidate();
}

void TControl::SetValues(std::int32_t value, std::int32_t minimum, std::int32_t maximum, bool redraw)
{
  // The limits go in before the value, which is clamped to them: value 7 with limits 10 and 3
  // gives 10 for all three. Unlike SetValue, this calls StateChanged even when nothing differs.
  fMinimum = minimum;
  fMaximum = std::max(minimum, maximum);
  fValue = std::clamp(value, fMinimum, fMaximum);
  StateChanged();
  if (redraw)
    Invalidate();
}

void TControl::SetHilite(bool state, bool redraw)
{
  if (state == fHilite)
    return;
  fHilite = state;
  StateChanged();
  if (redraw)
    Invalidate();
}

void TControl::Draw(Port& port, const VRect& area)
{
  if (ViewPeer* peer = GetPeer())
    peer->DrawNative(port, area);
}

void TControl::DoMouseCommand(VPoint where, TMouseEvent&)
{
  // The framework frees the command after it has run, so the control keeps no pointer to it.
  PostCommand(new TControlTracker(this, where));
}

void TControl::TrackMouse(TrackPhase, VPoint&, VPoint&, VPoint&, bool) {}

void TControl::SimulateHit()
{
  // Zero means the control reports nothing. Passing itself as the source lets the DoEvent
  // overrides tell their own hit from one sent by another control.
  if (fEventNumber != 0)
    DoEvent(fEventNumber, this, nullptr);
}

void TControl::ReadFields(const ViewDescription& d)
{
  TView::ReadFields(d);
  if (auto title = d.GetText("title"))
    fTitle = *title;
  // The limits are read before the value: min 10, max 20 and value 35 give 20, while the default
  // limits of 0 and 1 would have cut it to 1. A missing entry keeps the current number.
  if (auto v = d.GetNumber("min"))
    fMinimum = static_cast<std::int32_t>(*v);
  if (auto v = d.GetNumber("max"))
    fMaximum = std::max(fMinimum, static_cast<std::int32_t>(*v));
  if (auto v = d.GetNumber("value"))
    fValue = std::clamp(static_cast<std::int32_t>(*v), fMinimum, fMaximum);
  fHilite = d.HasFlag("hilite");
  fDismisser = d.HasFlag("dismiss");
}

void TControl::DoPostCreate(TDocument* document)
{
  TView::DoPostCreate(document);
  // Registration waits until the control can find its window. SetDismisser only sets the flag, so
  // calling it after this point registers nothing.
  if (fDismisser)
    if (TWindow* window = GetWindow())
      window->AddDismisser(GetIdentifier());
}

TButton::TButton()
{
  SetEventNumber(mButtonHit);
}

TButton::TButton(VPoint location, VPoint size, const std::string& title) : TControl(location, size)
{
  SetEventNumber(mButtonHit);
  // A virtual call in a constructor runs this class's version, not an override in a class derived
  // from it.
  SetTitle(title, false);
}

std::unique_ptr<TView> TButton::Clone() const
{
  return std::unique_ptr<TView>(new TButton(*this));
}

Signature TButton::GetStandardSignature() const
{
  return 'butn';
}

TCheckBox::TCheckBox()
{
  SetEventNumber(mCheckBoxHit);
}

TCheckBox::TCheckBox(VPoint location, VPoint size, const std::string& title) : TControl(location, size)
{
  SetEventNumber(mCheckBoxHit);
  SetTitle(title, false);
}

std::unique_ptr<TView> TCheckBox::Clone() const
{
  return std::unique_ptr<TView>(new TCheckBox(*this));
}

Signature TCheckBox::GetStandardSignature() const
{
  return 'chkb';
}

void TCheckBox::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  // The box turns over before the event goes on, so handlers that get it afterwards read the new
  // state.
  if (eventNumber == mCheckBoxHit && source == this)
    SetState(!IsOn(), true);
  TControl::DoEvent(eventNumber, source, event);
}

TRadio::TRadio()
{
  SetEventNumber(mRadioHit);
}

TRadio::TRadio(VPoint location, VPoint size, const std::string& title) : TControl(location, size)
{
  SetEventNumber(mRadioHit);
  SetTitle(title, false);
}

std::unique_ptr<TView> TRadio::Clone() const
{
  return std::unique_ptr<TView>(new TRadio(*this));
}

Signature TRadio::GetStandardSignature() const
{
  return 'radb';
}

void TRadio::SetState(bool on, bool redraw)
{
  SetValue(on ? 1 : 0, redraw);
  // Turning a radio off leaves its siblings alone, so a group can have no button on.
  if (!on || GetSuperView() == nullptr)
    return;
  // Just the direct subviews of the same superview are searched. With groups 1, 1 and 2, turning
  // on the first clears the second and leaves the third. The cleared buttons send no event.
  for (auto& sibling : GetSuperView()->GetSubViews())
    if (auto* radio = dynamic_cast<TRadio*>(sibling.get()); radio != nullptr && radio != this && radio->fGroup == fGroup)
      radio->SetValue(0, redraw);
}

void TRadio::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  // A hit on a radio that is already on leaves it on, and the event is still passed along.
  if (eventNumber == mRadioHit && source == this)
    SetState(true, true);
  TControl::DoEvent(eventNumber, source, event);
}

void TRadio::ReadFields(const ViewDescription& d)
{
  // A value read here goes straight into the field without SetState, so it does not turn the
  // siblings off.
  TControl::ReadFields(d);
  if (auto g = d.GetNumber("group"))
    fGroup = static_cast<std::int32_t>(*g);
}

TStaticText::TStaticText()
{
  // Replaces the default button event number, so SimulateHit stays silent.
  SetEventNumber(0);
}

TStaticText::TStaticText(VPoint location, VPoint size, const std::string& text) : TControl(location, size), fText(text)
{
  SetEventNumber(0);
}

std::unique_ptr<TView> TStaticText::Clone() const
{
  return std::unique_ptr<TView>(new TStaticText(*this));
}

Signature TStaticText::GetStandardSignature() const
{
  return 'stat';
}

void TStaticText::SetText(const std::string& text, bool redraw)
{
  fText = text;
  StateChanged();
  if (redraw)
    Invalidate();
}

void TStaticText::SetBackground(const std::optional<RGBColor>& colour, bool redraw)
{
  fBackground = colour;
  StateChanged();
  if (redraw)
    Invalidate();
}

// Posts no tracker, so a press on the text starts no tracking.
void TStaticText::DoMouseCommand(VPoint, TMouseEvent&) {}

void TStaticText::ReadFields(const ViewDescription& d)
{
  TControl::ReadFields(d);
  if (auto text = d.GetText("text"))
    fText = *text;
  if (auto c = d.GetNumber("color")) {
    auto packed = static_cast<std::uint32_t>(*c);
    // Multiplying by 0x101 repeats the byte to fill 16 bits, so 0xFF becomes 0xFFFF rather than
    // 0xFF00. A colour of 0xFF8000 gives 0xFFFF, 0x8080 and 0.
    auto channel = [packed](int shift) { return static_cast<std::uint16_t>(((packed >> shift) & 0xFF) * 0x101); };
    fBackground = RGBColor{channel(16), channel(8), channel(0)};
  }
  // An unknown word means left; a missing entry keeps the current setting.
  if (auto j = d.GetText("justify"))
    fJustification = *j == "center" ? Justification::Center : *j == "right" ? Justification::Right : Justification::Left;
}

TPicture::TPicture()
{
  // Silences the hit, but a picture keeps the press handling of TControl and so still starts a
  // tracker.
  SetEventNumber(0);
}

TPicture::TPicture(VPoint location, VPoint size, std::int16_t pictureID) : TControl(location, size), fPictureID(pictureID)
{
  SetEventNumber(0);
}

std::unique_ptr<TView> TPicture::Clone() const
{
  return std::unique_ptr<TView>(new TPicture(*this));
}

Signature TPicture::GetStandardSignature() const
{
  return 'pict';
}

void TPicture::SetPictureRsrcID(std::int16_t id, bool redraw)
{
  fPictureID = id;
  StateChanged();
  if (redraw)
    Invalidate();
}

void TPicture::ReadFields(const ViewDescription& d)
{
  TControl::ReadFields(d);
  if (auto id = d.GetNumber("pict"))
    fPictureID = static_cast<std::int16_t>(*id);
}

TDisclosureTriangle::TDisclosureTriangle()
{
  SetEventNumber(mDisclosureHit);
}

TDisclosureTriangle::TDisclosureTriangle(VPoint location, VPoint size, bool disclosed) : TControl(location, size)
{
  SetEventNumber(mDisclosureHit);
  SetDisclosed(disclosed, false);
}

std::unique_ptr<TView> TDisclosureTriangle::Clone() const
{
  return std::unique_ptr<TView>(new TDisclosureTriangle(*this));
}

Signature TDisclosureTriangle::GetStandardSignature() const
{
  return 'dscl';
}

void TDisclosureTriangle::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  // An event from another source passes through without turning the triangle.
  if (eventNumber == mDisclosureHit && source == this)
    SetDisclosed(!IsDisclosed(), true);
  TControl::DoEvent(eventNumber, source, event);
}

TSlider::TSlider()
{
  SetEventNumber(mSliderHit);
}

std::unique_ptr<TView> TSlider::Clone() const
{
  return std::unique_ptr<TView>(new TSlider(*this));
}

Signature TSlider::GetStandardSignature() const
{
  return 'sldr';
}

// Maps a point to a value along the longer side; a square slider counts as horizontal. A vertical
// one is measured from the bottom, so its top gives the maximum. Points outside the control are
// held to its ends.
std::int32_t TSlider::ValueAt(VPoint where) const
{
  VPoint size = GetSize();
  bool vertical = size.v > size.h;
  // At least 1, because the length is a divisor below.
  std::int64_t length = std::max(1, vertical ? size.v : size.h);
  std::int64_t position = std::clamp<std::int64_t>(vertical ? size.v - where.v : where.h, 0, length);
  // Computed in 64 bits, since limits far apart would overflow a 32-bit difference.
  std::int64_t span = static_cast<std::int64_t>(GetMaximum()) - GetMinimum();
  // Adding half the length rounds to the nearest value: limits 0 to 100 on a width of 200 with the
  // pointer at 51 give (5100 + 100) / 200 = 26.
  return static_cast<std::int32_t>(GetMinimum() + (span * position + length / 2) / length);
}

void TSlider::TrackMouse(TrackPhase, VPoint&, VPoint&, VPoint& next, bool)
{
  std::int32_t value = ValueAt(next);
  // Comparing values, not points, keeps moves within one step from reporting again. The value is
  // set before DoEvent so that handlers read the new one.
  if (value != GetValue()) {
    SetValue(value, true);
    DoEvent(GetEventNumber(), this, nullptr);
  }
}

TUpDownControl::TUpDownControl()
{
  SetEventNumber(mUpDownHit);
  // Widens the default limits of 0 and 1; a description can still replace them.
  SetValues(0, 0, 100, false);
}

std::unique_ptr<TView> TUpDownControl::Clone() const
{
  return std::unique_ptr<TView>(new TUpDownControl(*this));
}

Signature TUpDownControl::GetStandardSignature() const
{
  return 'updn';
}

void TUpDownControl::DoMouseCommand(VPoint where, TMouseEvent& event)
{
  // Set before the tracker is posted, because DoEvent uses it when the hit arrives. With a height
  // of 21 the halves meet at 10: v = 9 steps up, v = 10 steps down.
  fStep = where.v < GetSize().v / 2 ? 1 : -1;
  TControl::DoMouseCommand(where, event);
}

void TUpDownControl::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  // At a limit SetValue clamps the step away, yet the event is still reported. Before the first
  // press the step is 0, so a simulated hit reports without changing the value.
  if (eventNumber == mUpDownHit && source == this)
    SetValue(GetValue() + fStep, true);
  TControl::DoEvent(eventNumber, source, event);
}

TSmallIcon::TSmallIcon()
{
  SetEventNumber(mSmallIconHit);
}

std::unique_ptr<TView> TSmallIcon::Clone() const
{
  return std::unique_ptr<TView>(new TSmallIcon(*this));
}

Signature TSmallIcon::GetStandardSignature() const
{
  return 'sicn';
}

void TSmallIcon::SetSmallIcon(std::int16_t id, bool redraw)
{
  fIcon = id;
  StateChanged();
  if (redraw)
    Invalidate();
}

void TSmallIcon::ReadFields(const ViewDescription& d)
{
  TControl::ReadFields(d);
  if (auto id = d.GetNumber("icon"))
    fIcon = static_cast<std::int16_t>(*id);
}

TBeveledTargetBorderView::TBeveledTargetBorderView() = default;

std::unique_ptr<TView> TBeveledTargetBorderView::Clone() const
{
  return std::unique_ptr<TView>(new TBeveledTargetBorderView(*this));
}

Signature TBeveledTargetBorderView::GetStandardSignature() const
{
  return 'btbv';
}

bool TBeveledTargetBorderView::HoldsTarget() const
{
  // Climbs from the target through its superviews. A null target, or one that is not a view, skips
  // the loop and gives false.
  for (const TView* view = dynamic_cast<const TView*>(TEventHandler::GetTarget()); view != nullptr;
       view = view->GetSuperView())
    if (view == this)
      return true;
  return false;
}

// Draws the whole frame whatever area is asked for. The target is looked up at drawing time, so a
// change of target shows at the next redraw.
void TBeveledTargetBorderView::Draw(Port& port, const VRect&)
{
  constexpr PackedColor kShadow = 0x808080;
  constexpr PackedColor kLight = 0xFFFFFF;
  constexpr PackedColor kFocus = 0x3875D7;
  VRect r = GetExtent();
  // A line one unit wide is centred on its path, so the half-unit inset keeps it inside the
  // extent: edges 0 and 100 are stroked at 0.5 and 99.5.
  double left = r.left + 0.5;
  double top = r.top + 0.5;
  double right = r.right - 0.5;
  double bottom = r.bottom - 0.5;
  // Paired with Restore at the end, so the pen settings made here do not carry over into later
  // drawing.
  port.Save();
  port.SetWriteMode(WriteMode::Copy);
  port.SetLineDash(0.0, {});
  port.SetLineWidth(1.0);
  port.SetStrokeColor(HoldsTarget() ? kFocus : kShadow);
  port.BeginPath();
  port.MoveTo(left, bottom);
  port.LineTo(left, top);
  port.LineTo(right, top);
  port.StrokePath();
  // With the target inside, both strokes use the focus colour and form an even frame; otherwise
  // dark top and left edges against light right and bottom ones look sunken.
  port.SetStrokeColor(HoldsTarget() ? kFocus : kLight);
  port.BeginPath();
  port.MoveTo(right, top);
  port.LineTo(right, bottom);
  port.LineTo(left, bottom);
  port.StrokePath();
  port.Restore();
}

}  // namespace platform

