// Controls: buttons, check boxes, radio buttons, static texts, pictures, disclosure triangles, sliders
// and small icons. Each reports its hit to its owner through DoEvent with its event number.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/framework/View.h"

#include <optional>
#include <string>

namespace platform {

enum class TrackPhase;

// A view the user works with the pointer: a title, a value between limits, a hilite state, and an event
// number that a completed click reports (DoEvent) to the control and from there up the chain.
class TControl : public TView {
public:
  TControl();
  TControl(VPoint location, VPoint size);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;

  const std::string& GetTitle() const { return fTitle; }
  virtual void SetTitle(const std::string& title, bool redraw);

  std::int32_t GetValue() const { return fValue; }
  std::int32_t GetMinimum() const { return fMinimum; }
  std::int32_t GetMaximum() const { return fMaximum; }
  // Sets the value, kept between the limits.
  virtual void SetValue(std::int32_t value, bool redraw);
  virtual void SetValues(std::int32_t value, std::int32_t minimum, std::int32_t maximum, bool redraw);

  bool IsHilited() const { return fHilite; }
  virtual void SetHilite(bool state, bool redraw);

  std::int32_t GetEventNumber() const { return fEventNumber; }
  void SetEventNumber(std::int32_t number) { fEventNumber = number; }
  // A dialog's dismissing control ends the modal run when hit.
  bool IsDismisser() const { return fDismisser; }
  void SetDismisser(bool state) { fDismisser = state; }

  // The platform's standard look of the control.
  void Draw(Port& port, const VRect& area) override;
  // A press runs a control tracker: hilited while the pointer is inside, a hit on a release inside.
  void DoMouseCommand(VPoint where, TMouseEvent& event) override;
  // Each step of the control's tracking (points in the control's coordinates).
  virtual void TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove);
  // What a completed click does: reports the event number to the control itself (DoEvent).
  void SimulateHit();

  void ReadFields(const ViewDescription& description) override;
  void DoPostCreate(TDocument* document) override;

protected:
  TControl(const TControl& other) = default;

private:
  std::string fTitle;
  std::int32_t fValue = 0;
  std::int32_t fMinimum = 0;
  std::int32_t fMaximum = 1;
  bool fHilite = false;
  std::int32_t fEventNumber = mButtonHit;
  bool fDismisser = false;
};

class TButton : public TControl {
public:
  TButton();
  TButton(VPoint location, VPoint size, const std::string& title);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;

protected:
  TButton(const TButton& other) = default;
};

// A check box: its hit (event 4) turns it over.
class TCheckBox : public TControl {
public:
  TCheckBox();
  TCheckBox(VPoint location, VPoint size, const std::string& title);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  bool IsOn() const { return GetValue() != 0; }
  void SetState(bool on, bool redraw) { SetValue(on ? 1 : 0, redraw); }
  void DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event) override;

protected:
  TCheckBox(const TCheckBox& other) = default;
};

// A radio button: its hit (event 12) turns it on and the other buttons of its group off. A group is the
// radio buttons of one superview with the same group number.
class TRadio : public TControl {
public:
  TRadio();
  TRadio(VPoint location, VPoint size, const std::string& title);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  bool IsOn() const { return GetValue() != 0; }
  void SetState(bool on, bool redraw);
  std::int32_t GetGroup() const { return fGroup; }
  void SetGroup(std::int32_t group) { fGroup = group; }
  void DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event) override;
  void ReadFields(const ViewDescription& description) override;

protected:
  TRadio(const TRadio& other) = default;

private:
  std::int32_t fGroup = 0;
};

enum class Justification { Left, Center, Right };

// A text the user does not edit, with an optional background colour.
class TStaticText : public TControl {
public:
  TStaticText();
  TStaticText(VPoint location, VPoint size, const std::string& text);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  const std::string& GetText() const { return fText; }
  virtual void SetText(const std::string& text, bool redraw);
  const std::optional<RGBColor>& GetBackground() const { return fBackground; }
  void SetBackground(const std::optional<RGBColor>& colour, bool redraw);
  Justification GetJustification() const { return fJustification; }
  void SetJustification(Justification j) { fJustification = j; }
  void DoMouseCommand(VPoint where, TMouseEvent& event) override;
  void ReadFields(const ViewDescription& description) override;

protected:
  TStaticText(const TStaticText& other) = default;

private:
  std::string fText;
  std::optional<RGBColor> fBackground;
  Justification fJustification = Justification::Left;
};

// A picture resource ('PICT' number) shown in a control.
class TPicture : public TControl {
public:
  TPicture();
  TPicture(VPoint location, VPoint size, std::int16_t pictureID);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  std::int16_t GetPictureRsrcID() const { return fPictureID; }
  virtual void SetPictureRsrcID(std::int16_t id, bool redraw);
  void ReadFields(const ViewDescription& description) override;

protected:
  TPicture(const TPicture& other) = default;

private:
  std::int16_t fPictureID = -1;
};

// A disclosure triangle: its hit (event 20) opens or closes it.
class TDisclosureTriangle : public TControl {
public:
  TDisclosureTriangle();
  TDisclosureTriangle(VPoint location, VPoint size, bool disclosed);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  bool IsDisclosed() const { return GetValue() != 0; }
  void SetDisclosed(bool state, bool redraw) { SetValue(state ? 1 : 0, redraw); }
  void DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event) override;

protected:
  TDisclosureTriangle(const TDisclosureTriangle& other) = default;
};

// A slider: the value follows the pointer along the control; each change reports event 14.
class TSlider : public TControl {
public:
  TSlider();
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  void TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove) override;
  // The value at a point of the control.
  std::int32_t ValueAt(VPoint where) const;

protected:
  TSlider(const TSlider& other) = default;
};

// Up and down arrows: a click on the upper half adds one to the value, on the lower half takes one
// away (within the limits), then reports event 16.
class TUpDownControl : public TControl {
public:
  TUpDownControl();
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  void DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event) override;
  void DoMouseCommand(VPoint where, TMouseEvent& event) override;

protected:
  TUpDownControl(const TUpDownControl& other) = default;

private:
  std::int32_t fStep = 0;
};

// A small icon ('ICN#'-like number) whose click reports its event number.
class TSmallIcon : public TControl {
public:
  TSmallIcon();
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  std::int16_t GetSmallIcon() const { return fIcon; }
  virtual void SetSmallIcon(std::int16_t id, bool redraw);
  void ReadFields(const ViewDescription& description) override;

protected:
  TSmallIcon(const TSmallIcon& other) = default;

private:
  std::int16_t fIcon = 0;
};

// A frame around a field: a sunken bevel, drawn as a focus border while a view inside it is the target.
class TBeveledTargetBorderView : public TView {
public:
  TBeveledTargetBorderView();
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  void Draw(Port& port, const VRect& area) override;
  // True while the target is this view or one of its subviews.
  bool HoldsTarget() const;

protected:
  TBeveledTargetBorderView(const TBeveledTargetBorderView& other) = default;
};

}  // namespace platform
