// Bound check boxes, radio buttons and the push button with an action.
#pragma once

#include "platform/framework/Controls.h"
#include "widgets/BoundValue.h"

// A check box bound to a byte flag: on when the flag is not 0; it writes 1 or 0.
class BCheckBox : public platform::TCheckBox {
public:
  BCheckBox() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void Init(std::uint8_t* flag, BAction action);
  void RestoreValue();
  int StoreValue();
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  BCheckBox(const BCheckBox& other) = default;

private:
  std::uint8_t* fFlag = nullptr;
  BAction fAction = nullptr;
};

// A check box bound to one bit of a 16-bit (width 2) or 32-bit (width 4) word; other widths are inert.
class BCheckBoxField : public platform::TCheckBox {
public:
  BCheckBoxField() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void Init(void* word, std::int16_t bit, std::int16_t width, BAction action);
  void RestoreValue();
  int StoreValue();
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  BCheckBoxField(const BCheckBoxField& other) = default;

private:
  void* fWord = nullptr;
  std::int16_t fWidth = 0;
  std::int16_t fBit = 0;
  BAction fAction = nullptr;
};

// A radio button standing for one value of a long choice.
class BRadio : public platform::TRadio {
public:
  BRadio() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void Init(std::int32_t* choice, std::int32_t ownValue, BAction action);
  void RestoreValue();
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  BRadio(const BRadio& other) = default;

private:
  std::int32_t* fChoice = nullptr;
  std::int32_t fOwnValue = 0;
  BAction fAction = nullptr;
};

// A radio button for the clip type of the document's drawing; its identifier says which:
// 'clpn' none (0), 'clpc' cut by the working plane (2), 'clps' plane section (3).
class BRadio1 : public platform::TRadio {
public:
  BRadio1() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void RestoreValue();
  int StoreValue();
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;
  // Shows the drawing's clip type each time it is drawn.
  void Draw(platform::Port& port, const platform::VRect& area) override;

protected:
  BRadio1(const BRadio1& other) = default;
};

// A push button that calls its action on every event it receives.
class BButton : public platform::TButton {
public:
  BButton() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void Init(BAction action);
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  BButton(const BButton& other) = default;

private:
  BAction fAction = nullptr;
};

int IBCheckBox(platform::TView* view, platform::IdentifierType id, std::uint8_t* flag, BAction action);
int IBCheckBoxField(platform::TView* view, platform::IdentifierType id, void* word, std::int16_t bit, std::int16_t width,
                    BAction action);
int IBRadio(platform::TView* view, platform::IdentifierType id, std::int32_t* choice, std::int32_t ownValue,
            BAction action);
int IButton(platform::TView* view, platform::IdentifierType id, BAction action);
