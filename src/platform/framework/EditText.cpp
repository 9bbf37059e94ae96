// Editable text fields.
#include "platform/framework/EditText.h"

#include "platform/framework/Application.h"
#include "platform/framework/Failure.h"
#include "platform/system/Utf.h"
#include "platform/framework/ViewDescription.h"

#include <algorithm>

namespace platform {

// Holds the text, selection and key rules of a field whose actual editing happens in the
// platform's text control. Changes made by the program go through the setters, which call
// StateChanged; edits by the user come back through TextEditedByUser and SelectionChangedByUser.
// Keys are filtered first and then either marked for the platform control or passed on to
// TControl.
TEditText::TEditText()
{
  SetEventNumber(mEditTextHit);
}

TEditText::TEditText(VPoint location, VPoint size, std::int32_t maxLength) : TControl(location, size), fMaxLength(maxLength)
{
  SetEventNumber(mEditTextHit);
}

std::unique_ptr<TView> TEditText::Clone() const
{
  return std::unique_ptr<TView>(new TEditText(*this));
}

Signature TEditText::GetStandardSignature() const
{
  return 'edit';
}

void TEditText::SetText(const std::u16string& text, bool redraw)
{
  // A maximum of 0 or less means no limit. With a maximum of 5, "abcdefg" becomes "abcde" and a
  // selection end of 7 moves back to 5.
  fText = fMaxLength > 0 && text.size() > static_cast<std::size_t>(fMaxLength) ? text.substr(0, static_cast<std::size_t>(fMaxLength)) : text;
  auto length = static_cast<std::int32_t>(fText.size());
  fSelectionStart = std::min(fSelectionStart, length);
  fSelectionEnd = std::min(fSelectionEnd, length);
  StateChanged();
  if (redraw)
    Invalidate();
}

void TEditText::SelectAll()
{
  SetSelection(0, static_cast<std::int32_t>(fText.size()));
}

void TEditText::SetSelection(std::int32_t start, std::int32_t end)
{
  auto length = static_cast<std::int32_t>(fText.size());
  fSelectionStart = std::clamp(start, 0, length);
  // The end is held at or after the start: in a text of 10, asking for 6 to 2 gives an empty
  // selection at 6.
  fSelectionEnd = std::clamp(end, fSelectionStart, length);
  StateChanged();
}

void TEditText::SetTextStyle(const TextStyle& style, bool redraw)
{
  fTextStyle = style;
  StateChanged();
  if (redraw)
    Invalidate();
}

void TEditText::DoMouseCommand(VPoint, TMouseEvent&)
{
  BecomeTarget();
}

void TEditText::DoKeyEvent(TKeyEvent& event)
{
  if (HandleTextInputEvent(event))
    return;
  if (DoControlKeyFilter(event)) {
    event.passToNative = true;
    return;
  }
  // A refused control character may still mean something to the window (Return, Escape, Tab).
  TControl::DoKeyEvent(event);
}

// Shift is not tested, so holding it does not by itself refuse a key.
bool TEditText::TakesCommandKey(const TKeyEvent& event) const
{
  if (event.Has(kOptionKey) || event.Has(kControlKey))
    return false;
  switch (event.key) {
    case u'a':
    case u'c':
    case u'v':
    case u'x':
    case u'z':
      return true;
    default:
      return false;
  }
}

bool TEditText::HandleTextInputEvent(TKeyEvent&)
{
  return false;
}

bool TEditText::DoControlKeyFilter(TKeyEvent& event)
{
  // Command combinations pass whatever the mask says.
  if (event.Has(kCommandKey))
    return true;
  if (event.text.empty())
    return false;
  char16_t c = event.GetCharacter();
  // The comparison with 32 comes first, so the shift count stays within the mask's 32 bits. Return
  // (13) is not in the default mask and is refused, while backspace (8) passes.
  return c >= 32 || (fControlKeyMask & (1u << c)) != 0;
}

// Both ways of setting the text cut it to the limit, so a longer text can remain when the limit is
// lowered afterwards.
std::int16_t TEditText::GetValidationError() const
{
  if (fMaxLength > 0 && fText.size() > static_cast<std::size_t>(fMaxLength))
    return kParamError;
  return kNoError;
}

// Returning false makes BecomeTarget fail for the handler that wanted the keys, so the field stays
// the target.
bool TEditText::WillingToResignTarget()
{
  std::int16_t error = GetValidationError();
  if (error == kNoError)
    return true;
  if (gApplication != nullptr)
    gApplication->HandleFailure(Failure(error));
  return false;
}

void TEditText::TextEditedByUser(const std::u16string& text)
{
  // The user sees at once what will be stored: a character the stored text cannot hold shows as '?'.
  std::u16string storable = MacRomanToUtf16(Utf16ToMacRoman(text));
  fText = fMaxLength > 0 && storable.size() > static_cast<std::size_t>(fMaxLength) ? storable.substr(0, static_cast<std::size_t>(fMaxLength)) : storable;
  // The platform control already shows what was typed; it needs an update only when replacement or
  // cutting made the stored text differ.
  if (fText != text)
    StateChanged();
}

void TEditText::SelectionChangedByUser(std::int32_t start, std::int32_t end)
{
  auto length = static_cast<std::int32_t>(fText.size());
  fSelectionStart = std::clamp(start, 0, length);
  fSelectionEnd = std::clamp(end, fSelectionStart, length);
}

void TEditText::ReadFields(const ViewDescription& d)
{
  TControl::ReadFields(d);
  // The limit is read before the text, so that SetText cuts to the new one. An absent entry keeps
  // the current value.
  if (auto length = d.GetNumber("maxlen"))
    fMaxLength = static_cast<std::int32_t>(*length);
  if (auto mask = d.GetNumber("keymask"))
    fControlKeyMask = static_cast<std::uint32_t>(*mask);
  if (auto text = d.GetText("text"))
    SetText(MacRomanToUtf16(*text), false);
}

TMLTEView::TMLTEView()
{
  SetMaxLength(0);
  // Return and Tab are added to the mask, so they reach the text instead of being refused and
  // passed on.
  SetControlKeyMask(kDefaultControlKeyMask | (1u << kReturnChar) | (1u << kTabChar));
}

std::unique_ptr<TView> TMLTEView::Clone() const
{
  return std::unique_ptr<TView>(new TMLTEView(*this));
}

Signature TMLTEView::GetStandardSignature() const
{
  return 'mlte';
}

}  // namespace platform
