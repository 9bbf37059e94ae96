// Bound check boxes, radio buttons and the push button: framework handling, write-back, then action.
#include "widgets/BCheckBox.h"

#include "platform/system/Registration.h"

#include <cstring>

using namespace platform;

namespace {

// The clip type a clip radio stands for; -1 for another identifier.
std::int16_t ClipTypeOf(IdentifierType id)
{
  // The values are those exchanged with the drawing, not positions: 1 has no radio. Callers test
  // for a negative result before using it as a type.
  switch (id) {
    case 'clpn':
      return 0;
    case 'clpc':
      return 2;
    case 'clps':
      return 3;
    default:
      return -1;
  }
}

BoundControlServices* Services()
{
  // Null until an implementation has been registered; both users test for it and then leave the
  // radio as it is.
  return Registration<BoundControlServices>::Get();
}

}  // namespace

std::unique_ptr<TView> BCheckBox::Clone() const
{
  // The copy constructor is protected, so std::make_unique could not call it. The copy keeps the
  // same flag address and action, so both boxes edit the same byte until one is bound again.
  return std::unique_ptr<TView>(new BCheckBox(*this));
}

Signature BCheckBox::GetStandardSignature() const
{
  // Must match the signature IBCheckBox passes to FindBoundControl; the other classes here are
  // paired with their binding functions in the same way.
  return 'bchk';
}

// The flag is not owned and must outlive the binding. Its value is shown at once, without calling
// the action.
void BCheckBox::Init(std::uint8_t* flag, BAction action)
{
  fFlag = flag;
  fAction = action;
  RestoreValue();
}

void BCheckBox::RestoreValue()
{
  if (fFlag != nullptr)
    SetState(*fFlag != 0, true);
}

// Returns 1 when the state was written and 0 when no flag is bound.
int BCheckBox::StoreValue()
{
  if (fFlag == nullptr)
    return 0;
  *fFlag = IsOn() ? 1 : 0;
  return 1;
}

void BCheckBox::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TCheckBox::DoEvent(eventNumber, source, event);
  // The base class goes first so that the new state is known, then the flag is written, and the
  // action comes last so that it reads the new value. Storing happens on every event, the action
  // only on a hit.
  StoreValue();
  if (fAction != nullptr && eventNumber == mCheckBoxHit)
    fAction(this);
}

std::unique_ptr<TView> BCheckBoxField::Clone() const
{
  return std::unique_ptr<TView>(new BCheckBoxField(*this));
}

Signature BCheckBoxField::GetStandardSignature() const
{
  return 'bckf';
}

void BCheckBoxField::Init(void* word, std::int16_t bit, std::int16_t width, BAction action)
{
  fWord = word;
  fBit = bit;
  fWidth = width;
  fAction = action;
  RestoreValue();
}

void BCheckBoxField::RestoreValue()
{
  if (fWord == nullptr)
    return;
  bool on = false;
  // A width other than 2 or 4, or a bit outside the word, matches neither branch, and the box
  // shows off. With width 2, bit 3 and a word of 5 the mask is 8, so the box is off; with 13 it is
  // on.
  if (fWidth == 2 && fBit >= 0 && fBit < 16) {
    std::uint16_t w;
    // Copying the bytes avoids any demand on the alignment or declared type of the bound word.
    std::memcpy(&w, fWord, sizeof w);
    on = (w & static_cast<std::uint16_t>(1u << fBit)) != 0;
  } else if (fWidth == 4 && fBit >= 0 && fBit < 32) {
    std::uint32_t w;
    std::memcpy(&w, fWord, sizeof w);
    on = (w & (1u << fBit)) != 0;
  }
  SetState(on, true);
}

int BCheckBoxField::StoreValue()
{
  if (fWord == nullptr)
    return 0;
  if (fWidth == 2 && fBit >= 0 && fBit < 16) {
    std::uint16_t w;
    std::memcpy(&w, fWord, sizeof w);
    auto mask = static_cast<std::uint16_t>(1u << fBit);
    // Only the bound bit changes: with bit 3, a word of 5 becomes 13 when on, and 13 goes back to
    // 5 when off. Boxes sharing a word therefore keep each other's bits.
    w = static_cast<std::uint16_t>(IsOn() ? (w | mask) : (w & ~mask));
    std::memcpy(fWord, &w, sizeof w);
  } else if (fWidth == 4 && fBit >= 0 && fBit < 32) {
    std::uint32_t w;
    std::memcpy(&w, fWord, sizeof w);
    w = IsOn() ? (w | (1u << fBit)) : (w & ~(1u << fBit));
    std::memcpy(fWord, &w, sizeof w);
  }
  // Says only that a word is bound: 1 is returned even when the width or bit is out of range and
  // nothing was written.
  return 1;
}

void BCheckBoxField::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TCheckBox::DoEvent(eventNumber, source, event);
  StoreValue();
  if (fAction != nullptr && eventNumber == mCheckBoxHit)
    fAction(this);
}

std::unique_ptr<TView> BRadio::Clone() const
{
  return std::unique_ptr<TView>(new BRadio(*this));
}

Signature BRadio::GetStandardSignature() const
{
  return 'brad';
}

void BRadio::Init(std::int32_t* choice, std::int32_t ownValue, BAction action)
{
  fChoice = choice;
  fOwnValue = ownValue;
  fAction = action;
  RestoreValue();
}

void BRadio::RestoreValue()
{
  // Each radio of a group compares the shared choice with its own value, so with distinct values
  // at most one shows as on.
  if (fChoice != nullptr)
    SetState(*fChoice == fOwnValue, true);
}

void BRadio::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TRadio::DoEvent(eventNumber, source, event);
  // Only a radio that is on writes. One that is off must leave the choice alone, or it would
  // overwrite the value of the radio just chosen.
  if (fChoice != nullptr && IsOn())
    *fChoice = fOwnValue;
  if (fAction != nullptr && eventNumber == mRadioHit)
    fAction(this);
}

std::unique_ptr<TView> BRadio1::Clone() const
{
  return std::unique_ptr<TView>(new BRadio1(*this));
}

Signature BRadio1::GetStandardSignature() const
{
  return 'bra1';
}

void BRadio1::RestoreValue()
{
  BoundControlServices* services = Services();
  std::int16_t type = 0;
  if (services == nullptr || !services->GetClipType(GetDocument(), type))
    return;
  std::int16_t mine = ClipTypeOf(GetIdentifier());
  // Draw comes through here each time, so SetState is called only on a real difference. With clip
  // type 2, 'clpc' goes on and the other two go off.
  if (mine >= 0 && IsOn() != (type == mine))
    SetState(type == mine, true);
}

int BRadio1::StoreValue()
{
  BoundControlServices* services = Services();
  std::int16_t type = 0;
  if (services == nullptr || !services->GetClipType(GetDocument(), type))
    return 0;
  // A radio that is off has nothing to store but still counts as handled; 0 is kept for a clip
  // type that cannot be read.
  if (!IsOn())
    return 1;
  std::int16_t mine = ClipTypeOf(GetIdentifier());
  // A radio with one of the three known identifiers sets its type; one with another identifier
  // only asks for the clip to be refreshed.
  if (mine >= 0)
    services->SetClipType(GetDocument(), mine);
  else
    services->RefreshClip(GetDocument());
  Focus();
  return 1;
}

void BRadio1::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TRadio::DoEvent(eventNumber, source, event);
  StoreValue();
}

void BRadio1::Draw(Port& port, const VRect& area)
{
  // The state is brought up to date before painting, so a clip type changed elsewhere shows
  // correctly at the next draw.
  RestoreValue();
  TRadio::Draw(port, area);
}

std::unique_ptr<TView> BButton::Clone() const
{
  return std::unique_ptr<TView>(new BButton(*this));
}

Signature BButton::GetStandardSignature() const
{
  return 'bbut';
}

void BButton::Init(BAction action)
{
  fAction = action;
}

void BButton::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TButton::DoEvent(eventNumber, source, event);
  if (fAction != nullptr)
    fAction(this);
}

// Returns 0 once bound and 1 when the control is missing or of another class. The palette builders
// ignore the result, so a control absent from a view is simply passed over. The other binding
// functions below follow the same convention.
int IBCheckBox(TView* view, IdentifierType id, std::uint8_t* flag, BAction action)
{
  auto* box = dynamic_cast<BCheckBox*>(FindBoundControl(view, id, 'bchk'));
  if (box == nullptr)
    return 1;
  box->Init(flag, action);
  return 0;
}

int IBCheckBoxField(TView* view, IdentifierType id, void* word, std::int16_t bit, std::int16_t width, BAction action)
{
  auto* box = dynamic_cast<BCheckBoxField*>(FindBoundControl(view, id, 'bckf'));
  if (box == nullptr)
    return 1;
  box->Init(word, bit, width, action);
  return 0;
}

int IBRadio(TView* view, IdentifierType id, std::int32_t* choice, std::int32_t ownValue, BAction action)
{
  auto* radio = dynamic_cast<BRadio*>(FindBoundControl(view, id, 'brad'));
  if (radio == nullptr)
    return 1;
  radio->Init(choice, ownValue, action);
  return 0;
}

int IButton(TView* view, IdentifierType id, BAction action)
{
  auto* button = dynamic_cast<BButton*>(FindBoundControl(view, id, 'bbut'));
  if (button == nullptr)
    return 1;
  button->Init(action);
  return 0;
}
