// The value edit field and the numeric controls: slider, cycling label and up/down arrows.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "foundation/EValue.h"
#include "widgets/BoundValue.h"

#include <string>


// The text field that edits a typed field: shows the field's text, writes the typed text back when
// it loses the keyboard focus, and keeps the exact value it was bound with when the text is unchanged.
class BEditVal : public platform::TEditText {
public:
  BEditVal();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;

  void Init(EValue* value, BAction action);
  // Binds value and shows its text, without a new snapshot.
  void SetEValue(EValue* value, bool redraw);
  void RestoreValue();
  // 1 when the bound value changed (or an unchanged text differs from the last one stored).
  int StoreValue();
  // Writes the typed text to the bound value and tells the field's action, as losing the keyboard does.
  void Commit();
  void StartEdit(bool);
  void StopEdit();
  EValue* GetValue() const { return fValue; }
  // Whether a field refused a typed text and the user has not yet been told why: a dialog being
  // confirmed at that moment stays open, so that the user reads the reason and types again.
  static bool RefusalUntold();

  // Enabled only when asked and permitted.
  void ViewEnable(bool state, bool redraw) override;
  void SetEnablePermission(bool permitted) { fEnablePermission = permitted ? 1 : 0; }
  void ResignedTarget() override;
  void DoKeyEvent(platform::TKeyEvent& event) override;
  bool HandleTextInputEvent(platform::TKeyEvent& event) override;
  bool DoControlKeyFilter(platform::TKeyEvent& event) override;

protected:
  BEditVal(const BEditVal& other) = default;

private:
  // The shown text and the value it stands for become the binding an untouched text keeps.
  void TakeBinding();
  // A text the bound value cannot take: the field shows the value it keeps and the user is told why.
  void Refuse(const std::u16string& text, EValue::Refus refus);

  EValue* fValue = nullptr;
  BAction fAction = nullptr;
  std::u16string fLastStored;
  std::u16string fBoundText;
  std::int32_t fBoundInteger = 0;
  double fBoundReal = 0.0;
  std::uint8_t fEnablePermission = 1;
};

// A slider over a positive real field on a logarithmic scale (position 10 ln v, from -50 to 50), or
// over a 32-bit integer field between its limits.
class BSlider : public platform::TSlider {
public:
  static constexpr std::int32_t kLogRange = 50;

  BSlider();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void Init(EValue* value, BAction action);
  // Writes the position into the field, within the field's own limits; always 1.
  int StoreValue();
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  BSlider(const BSlider& other) = default;

private:
  EValue* fValue = nullptr;
  BAction fAction = nullptr;
};

// A label that shows the strings of a string list in turn, one every period, at idle time.
class BChangeStaticText : public platform::TStaticText {
public:
  BChangeStaticText();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  bool DoIdle(platform::IdlePhase phase) override;
  std::int16_t GetNextString() const { return fNext; }
  // The change time all such labels share, in ticks; tests set it back.
  static void ResetSharedChangeTime();

protected:
  BChangeStaticText(const BChangeStaticText& other) = default;

private:
  std::int16_t fList = 0;
  std::int16_t fNext = 1;
  std::int32_t fPeriod = 1;
};

// The framework's up/down arrows under the kit's signature.
class BUpDownControl : public platform::TUpDownControl {
public:
  BUpDownControl() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;

protected:
  BUpDownControl(const BUpDownControl& other) = default;
};

int IEdit(platform::TView* view, platform::IdentifierType id, EValue* value, BAction action);
int ISlider(platform::TView* view, platform::IdentifierType id, EValue* value, BAction action);
