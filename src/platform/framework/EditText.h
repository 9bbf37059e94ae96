// Editable text: the one-line Unicode field with its key filter and maximum length, and the
// multi-line text view.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/graphics/Text.h"

#include <optional>
#include <string>

namespace platform {

// Control characters a field lets through when its description gives no mask: the caret and deletion
// keys (home 1, end 4, backspace 8, page up 11, page down 12, the four arrows 28 to 31).
inline constexpr std::uint32_t kDefaultControlKeyMask =
    (1u << 1) | (1u << 4) | (1u << 8) | (1u << 11) | (1u << 12) | (1u << 28) | (1u << 29) | (1u << 30) | (1u << 31);

// A one-line field of Unicode text. Keys reach it as the target; those its filter accepts go on to the
// platform's own text control, which edits the text.
class TEditText : public TControl {
public:
  TEditText();
  TEditText(VPoint location, VPoint size, std::int32_t maxLength);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;

  const std::u16string& GetText() const { return fText; }
  // Sets the text (cut to the maximum length) without telling anyone but the peer.
  virtual void SetText(const std::u16string& text, bool redraw);
  std::int32_t GetMaxLength() const { return fMaxLength; }
  void SetMaxLength(std::int32_t length) { fMaxLength = length; }
  // Bit n set: control character n may be typed.
  std::uint32_t GetControlKeyMask() const { return fControlKeyMask; }
  void SetControlKeyMask(std::uint32_t mask) { fControlKeyMask = mask; }
  void SelectAll();
  std::int32_t GetSelectionStart() const { return fSelectionStart; }
  std::int32_t GetSelectionEnd() const { return fSelectionEnd; }
  void SetSelection(std::int32_t start, std::int32_t end);
  // The style the text is shown in (a sample of a text style); without one, the platform's field
  // font. A size of 0 keeps the platform's size.
  void SetTextStyle(const TextStyle& style, bool redraw);
  const std::optional<TextStyle>& GetTextStyle() const { return fTextStyle; }

  bool IsKeyboardTarget() const override { return true; }
  void DoMouseCommand(VPoint where, TMouseEvent& event) override;
  // A key for the field: HandleTextInputEvent first, then the control-key filter; an accepted key goes
  // to the platform's text control.
  void DoKeyEvent(TKeyEvent& event) override;
  // Select all, cut, copy, paste, undo and redo act on the field's text, not on the document.
  bool TakesCommandKey(const TKeyEvent& event) const override;
  // True when the field consumed the key itself.
  virtual bool HandleTextInputEvent(TKeyEvent& event);
  // True when the key may reach the text control: control characters by the mask, every other key.
  virtual bool DoControlKeyFilter(TKeyEvent& event);
  // 0 when the text is acceptable; else the error that keeps the field the target.
  virtual std::int16_t GetValidationError() const;
  bool WillingToResignTarget() override;

  // The user typed: the text control's new text, each character outside the stored Mac Roman set
  // made '?', cut to the maximum length.
  void TextEditedByUser(const std::u16string& text);
  void SelectionChangedByUser(std::int32_t start, std::int32_t end);

  void ReadFields(const ViewDescription& description) override;

protected:
  TEditText(const TEditText& other) = default;

private:
  std::u16string fText;
  std::int32_t fMaxLength = 255;
  std::uint32_t fControlKeyMask = kDefaultControlKeyMask;
  std::int32_t fSelectionStart = 0;
  std::int32_t fSelectionEnd = 0;
  std::optional<TextStyle> fTextStyle;
};

// A multi-line text view (Return starts a new line).
class TMLTEView : public TEditText {
public:
  TMLTEView();
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;

protected:
  TMLTEView(const TMLTEView& other) = default;
};

}  // namespace platform
