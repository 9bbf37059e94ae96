// The value edit field, the slider, the cycling label and the up/down arrows.
#include "widgets/BEditVal.h"

#include "foundation/EValue.h"
#include "foundation/Messages.h"
#include "platform/framework/Command.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "platform/system/Utf.h"
#include "platform/system/Events.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

constexpr IdentifierType kTextField = 'text';
// "A text is not a number" and "a number outside the field's limits", with the typed text and the
// limits as the user can read them: both, a minimum to pass or reach alone (no maximum worth naming),
// a strict minimum with a maximum, a maximum alone, or neither (the number is too large).
constexpr std::int16_t kMsgPasUnNombre = 480;
constexpr std::int16_t kMsgHorsLimites = 481;
constexpr std::int16_t kMsgPlusGrandQue = 485;
constexpr std::int16_t kMsgAuMoins = 486;
constexpr std::int16_t kMsgPlusGrandQueEtAuPlus = 487;
constexpr std::int16_t kMsgAuPlus = 488;
constexpr std::int16_t kMsgTropGrand = 489;

struct RefusalText {
  std::int16_t message;
  std::string first;
  std::string second;
};

// The message naming the limits a typed number missed. When the number passed a limit not worth
// naming, the message says it is too large rather than name the other limit it did meet.
RefusalText OutOfLimitsText(EValue& value, const std::string& typed)
{
  const EValue::LimitesNommees named = value.NommeLimites();
  double number = 0;
  const bool read = value.LitNombre(typed.c_str(), &number);
  const bool pastUnnamed = read && ((named.max.empty() && !(number <= value.Max())) ||
                                    (named.min.empty() && !(number >= value.Min())));
  if (pastUnnamed || (named.min.empty() && named.max.empty()))
    return {kMsgTropGrand, {}, {}};
  if (named.max.empty())
    return {named.minStrict ? kMsgPlusGrandQue : kMsgAuMoins, named.min, {}};
  if (named.min.empty())
    return {kMsgAuPlus, named.max, {}};
  return {named.minStrict ? kMsgPlusGrandQueEtAuPlus : kMsgHorsLimites, named.min, named.max};
}

// Refusals whose alert the user has not seen yet.
int gRefusalsUntold = 0;

// Tells the user which typed text a field refused and why.
class RefusalAlert : public TCommand {
public:
  RefusalAlert(std::int16_t message, std::string typed, std::string low, std::string high)
      : TCommand(cNoCommand, nullptr, false, false, nullptr),
        fMessage(message),
        fTyped(std::move(typed)),
        fLow(std::move(low)),
        fHigh(std::move(high))
  {
    ++gRefusalsUntold;
  }
  ~RefusalAlert() override { Told(); }
  void DoIt() override
  {
    Alerte(fMessage, fTyped.c_str(), fLow.c_str(), fHigh.c_str());
    Told();
  }

private:
  void Told()
  {
    if (!fTold)
      --gRefusalsUntold;
    fTold = true;
  }

  bool fTold = false;
  std::int16_t fMessage;
  std::string fTyped;
  std::string fLow;
  std::string fHigh;
};

}  // namespace

BEditVal::BEditVal() = default;

bool BEditVal::RefusalUntold()
{
  return gRefusalsUntold > 0;
}

std::unique_ptr<TView> BEditVal::Clone() const
{
  return std::unique_ptr<TView>(new BEditVal(*this));
}

Signature BEditVal::GetStandardSignature() const
{
  return 'bevl';
}

void BEditVal::SetEValue(EValue* value, bool)
{
  fValue = value;
  if (fValue != nullptr)
    SetText(fValue->GetUniString(), true);
}

void BEditVal::Init(EValue* value, BAction action)
{
  fAction = action;
  SetEValue(value, true);
  std::uint32_t mask = GetControlKeyMask() | (1u << kEnterChar);
  if (GetIdentifier() == kTextField)
    mask &= ~(1u << kReturnChar);
  else
    mask |= 1u << kReturnChar;
  SetControlKeyMask(mask);
  TakeBinding();
}

void BEditVal::TakeBinding()
{
  fLastStored = GetText();
  fBoundText = GetText();
  fBoundInteger = 0;
  fBoundReal = 0.0;
  if (fValue == nullptr)
    return;
  switch (fValue->GetKind()) {
    case EValue::kTypeReel:
    case EValue::kTypeAngle:
    case EValue::kTypeLBDD:
      fBoundReal = ReadFieldReal(fValue);
      break;
    case EValue::kTypeLong:
    case EValue::kTypeShort:
      fBoundInteger = static_cast<std::int32_t>(ReadFieldInteger(fValue));
      break;
    default:
      break;
  }
}

void BEditVal::RestoreValue()
{
  if (fValue != nullptr)
    SetEValue(fValue, true);
}

int BEditVal::StoreValue()
{
  std::u16string text = GetText();
  if (text.empty()) {
    if (fValue == nullptr)
      return 0;
    fBoundText.clear();
  }
  if (fValue == nullptr)
    return 0;
  if (text != fBoundText) {
    if (EValue::Refus refus = fValue->VerifieUniStr(text); refus != EValue::Refus::Aucun) {
      Refuse(text, refus);
      return 0;
    }
    const int changed = fValue->SetUniStr(&text);
    // The field then shows what it took, in the value's own form (the unit's decimals, the angle
    // brought within a turn), and keeps that exact value while the shown text stays untouched.
    SetEValue(fValue, true);
    TakeBinding();
    return changed;
  }
  // An untouched text keeps the exact value of the binding, not the value read back from its text.
  switch (fValue->GetKind()) {
    case EValue::kTypeReel:
    case EValue::kTypeAngle:
    case EValue::kTypeLBDD:
      SetFieldReal(fValue, fBoundReal);
      break;
    case EValue::kTypeLong:
    case EValue::kTypeShort:
      SetFieldInteger(fValue, fBoundInteger);
      break;
    case EValue::kTypeStr:
      fValue->SetUniStr(&text);
      break;
    default:
      break;
  }
  if (text == fLastStored)
    return 0;
  fLastStored = text;
  return 1;
}

void BEditVal::Refuse(const std::u16string& text, EValue::Refus refus)
{
  // The field shows the value it keeps at once; the message naming what was wrong comes once the
  // event that moved the keyboard away is over, so it never interrupts a click or a dialog's close.
  RestoreValue();
  Beep();
  const std::string typed = Utf16ToMacRoman(text);
  if (refus == EValue::Refus::PasUnNombre) {
    PostCommand(new RefusalAlert(kMsgPasUnNombre, typed, {}, {}));
    return;
  }
  RefusalText why = OutOfLimitsText(*fValue, typed);
  PostCommand(new RefusalAlert(why.message, typed, std::move(why.first), std::move(why.second)));
}

void BEditVal::StartEdit(bool)
{
  BecomeTarget();
}

void BEditVal::StopEdit()
{
  if (fValue != nullptr)
    SetEValue(fValue, true);
  if (TWindow* window = GetWindow(); window != nullptr && IsTarget())
    window->BecomeTarget();
}

void BEditVal::ViewEnable(bool state, bool redraw)
{
  TEditText::ViewEnable(state && fEnablePermission == 1, redraw);
}

void BEditVal::ResignedTarget()
{
  if (TWindow* window = GetWindow(); window != nullptr && window->GetWindowTarget() == this)
    window->SetWindowTarget(window);
  Commit();
  TEditText::ResignedTarget();
}

void BEditVal::Commit()
{
  StoreValue();
  if (fAction != nullptr)
    fAction(this);
}

void BEditVal::DoKeyEvent(TKeyEvent& event)
{
  if (HandleTextInputEvent(event))
    return;
  // Return goes to the window (its default button), never into the one-line text.
  if (event.GetCharacter() == kReturnChar && event.text.size() == 1) {
    TControl::DoKeyEvent(event);
    return;
  }
  TEditText::DoKeyEvent(event);
}

bool BEditVal::HandleTextInputEvent(TKeyEvent& event)
{
  if (event.text.empty())
    return false;
  char16_t c = event.GetCharacter();
  bool textField = GetIdentifier() == kTextField;
  if (!InModalDialog(this)) {
    if (c == kReturnChar && textField)
      return false;
    if (c == kReturnChar || c == kEnterChar) {
      // A settings window's field commits and keeps the keyboard: the person still sees the text
      // cursor in it, so the keys that follow (Ctrl+A, BackSpace, a letter) must still edit it.
      if (TWindow* window = GetWindow(); window != nullptr && IsPreferenceWindow(window->GetIdentifier())) {
        Commit();
        return true;
      }
      // In a tool palette the key gives the keyboard back to the drawing, which commits the field.
      if (TView* drawing = DrawingViewOf(GetDocument())) {
        Invalidate();
        drawing->BecomeTarget();
      }
      return true;
    }
  }
  if (c == kEnterChar || c == kTabChar)
    return false;
  if (c == kReturnChar)
    return textField;
  if (c >= 32)
    return false;
  return (GetControlKeyMask() & (1u << c)) == 0;
}

bool BEditVal::DoControlKeyFilter(TKeyEvent& event)
{
  if (event.GetCharacter() == kEnterChar)
    return true;
  return TEditText::DoControlKeyFilter(event);
}

BSlider::BSlider() = default;

std::unique_ptr<TView> BSlider::Clone() const
{
  return std::unique_ptr<TView>(new BSlider(*this));
}

Signature BSlider::GetStandardSignature() const
{
  return 'bsli';
}

namespace {

std::int32_t ToSliderRange(double x)
{
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(std::clamp(x, lo, hi)));
}

// The lowest value the logarithmic scale shows: the field's minimum when positive, else e^-5.
double LogFloor(EValue* value)
{
  double minimum = value->Min();
  return minimum > 0.0 ? minimum : std::exp(-static_cast<double>(BSlider::kLogRange) / 10.0);
}

}  // namespace

void BSlider::Init(EValue* value, BAction action)
{
  fValue = value;
  fAction = action;
  if (value == nullptr)
    return;
  if (value->GetKind() == EValue::kTypeLong) {
    std::int32_t minimum = ToSliderRange(value->Min());
    std::int32_t maximum = std::max(minimum, ToSliderRange(value->Max()));
    SetValues(static_cast<std::int32_t>(std::clamp<std::int64_t>(ReadFieldInteger(value), minimum, maximum)), minimum,
              maximum, true);
    return;
  }
  // The logarithm of zero or a negative value has no position: take the scale's floor.
  double v = std::max(ReadFieldReal(value), LogFloor(value));
  std::int32_t position = static_cast<std::int32_t>(std::clamp(std::trunc(10.0 * std::log(v)), double(-kLogRange),
                                                               double(kLogRange)));
  SetValues(position, -kLogRange, kLogRange, true);
}

int BSlider::StoreValue()
{
  if (fValue == nullptr)
    return 1;
  std::int32_t p = GetValue();
  if (fValue->GetKind() == EValue::kTypeLong) {
    SetFieldInteger(fValue, p);
    return 1;
  }
  double x = std::clamp(std::exp(p / 10.0), fValue->Min(), fValue->Max());
  SetFieldReal(fValue, x);
  return 1;
}

void BSlider::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TSlider::DoEvent(eventNumber, source, event);
  StoreValue();
  if (fAction != nullptr)
    fAction(this);
}

namespace {

std::uint32_t gLastLabelChange = 0;

}  // namespace

BChangeStaticText::BChangeStaticText()
{
  SetIdleFreq(30);
}

std::unique_ptr<TView> BChangeStaticText::Clone() const
{
  return std::unique_ptr<TView>(new BChangeStaticText(*this));
}

Signature BChangeStaticText::GetStandardSignature() const
{
  return 'bcst';
}

void BChangeStaticText::ResetSharedChangeTime()
{
  gLastLabelChange = 0;
}

bool BChangeStaticText::DoIdle(IdlePhase)
{
  std::uint32_t now = TickCount();
  if (now - gLastLabelChange < static_cast<std::uint32_t>(fPeriod) * 60u)
    return true;
  gLastLabelChange = now;
  ResSTR list(fList);
  if (fNext >= 1 && fNext <= list.GetNbMax()) {
    char line[kMessageLineSize];
    list.Line(static_cast<std::uint16_t>(fNext), line);
    if (line[0] != 0) {
      ++fNext;
      SetText(line, true);
      return true;
    }
  }
  fNext = 1;
  return true;
}

std::unique_ptr<TView> BUpDownControl::Clone() const
{
  return std::unique_ptr<TView>(new BUpDownControl(*this));
}

Signature BUpDownControl::GetStandardSignature() const
{
  return 'budc';
}

int IEdit(TView* view, IdentifierType id, EValue* value, BAction action)
{
  auto* field = dynamic_cast<BEditVal*>(FindBoundControl(view, id, 'bevl'));
  if (field == nullptr)
    return 1;
  field->Init(value, action);
  return 0;
}

int ISlider(TView* view, IdentifierType id, EValue* value, BAction action)
{
  auto* slider = dynamic_cast<BSlider*>(FindBoundControl(view, id, 'bsli'));
  if (slider == nullptr)
    return 1;
  slider->Init(value, action);
  return 0;
}
