// Picture buttons (plain, state, radio, diamond and arrow) and the small icons of the status line.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/Tracker.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Port;
}

// What a bound button or radio calls on a click; it receives the control itself.
using PictAction = void (*)(void*);

// A button showing the picture whose number is also the command it sends; with Option held it may
// show and send an alternate command. A click calls its callback, or posts its command to the
// document; a button with a palette number offers a pop-up copy of that palette.
class TPictButton : public platform::TPicture {
public:
  static constexpr std::int16_t kFramed = 1;
  static constexpr std::int16_t kFrameless = 2;

  TPictButton();
  TPictButton(platform::VPoint location, platform::VPoint size, std::int16_t picture);
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void ReadFields(const platform::ViewDescription& description) override;
  // Takes the alternate picture from the table of alternates and sets the control reference.
  void DoPostCreate(platform::TDocument* document) override;
  void Draw(platform::Port& port, const platform::VRect& area) override;
  void DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event) override;
  // The picture change; help identifier and control reference follow the new picture.
  void SetPictureRsrcID(std::int16_t id, bool redraw) override;
  // The prompt of the command's tool.
  std::string GetHelpText() const override;

  // Binds a kind (1 framed, 2 frameless) and a callback (null: the button sends its command).
  void Init(std::int16_t kind, PictAction callback);
  // Shows the alternate picture while Option is held, the normal one otherwise; 1 when it changed.
  std::uint8_t SetUpPict(std::uint8_t optionDown);
  void SetEnfonce(bool pressed);
  bool IsEnfonce() const { return fPressed; }
  // The highlight step: flashes the button (inverted when the application preference asks for it,
  // bevel frame drawn pressed) or takes the flash away again.
  virtual void Hilite();
  bool IsFlashed() const { return fFlashed; }
  // The bevel frame around the button, raised or pressed.
  void DrawBord(platform::Port& port, bool pressed) const;

  std::int16_t GetPaletteNumber() const { return fPaletteNumber; }
  std::int32_t GetNormalPicture() const { return fNormal; }
  std::int32_t GetAlternatePicture() const { return fAlternate; }
  PictAction GetAction() const { return fAction; }
  std::int16_t GetKind() const { return fKind; }

protected:
  TPictButton(const TPictButton& other);
  // Inverts the button's area when the application preference 'ispb' is on.
  void InvertWhenAsked(platform::Port& port) const;
  // The picture drawn at once, outside an update (diamonds and arrows while tracked).
  void DrawNow();
  void SetPictures(std::int32_t normal, std::int32_t alternate);

private:
  std::int16_t fPaletteNumber = 0;
  bool fPressed = false;
  bool fFlashed = false;
  std::int32_t fNormal = -1;
  std::int32_t fAlternate = -1;
  PictAction fAction = nullptr;
  std::int16_t fKind = kFramed;
};

// A picture button that shows a state (pressed while the state is on).
class TPictButtonState : public TPictButton {
public:
  TPictButtonState() = default;
  using TPictButton::TPictButton;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;

protected:
  TPictButtonState(const TPictButtonState& other) = default;
};

// A picture button standing for one value of a choice: a click writes its value and calls back.
class TPictRadio : public TPictButton {
public:
  TPictRadio();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  // Radios report nothing up the chain.
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;
  // None of the button's post-create steps.
  void DoPostCreate(platform::TDocument* document) override;
  void Hilite() override {}
  void DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event) override;

  void Init(std::int32_t* value, std::int32_t itsValue, PictAction callback);
  std::int32_t* GetBoundValue() const { return fValue; }
  std::int32_t GetOwnValue() const { return fOwnValue; }
  PictAction GetRadioAction() const { return fRadioAction; }

protected:
  TPictRadio(const TPictRadio& other) = default;

private:
  std::int32_t* fValue = nullptr;
  PictAction fRadioAction = nullptr;
  std::int32_t fOwnValue = 0;
};

// The base of the buttons whose picture follows where they are pressed.
class TPictMulti : public TPictButton {
public:
  TPictMulti() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  void Hilite() override {}

protected:
  TPictMulti(const TPictMulti& other) = default;
};

// Four arrows round a centre: the picture (and command) is the arrow under the press.
class TPictDiamond : public TPictMulti {
public:
  TPictDiamond();
  std::unique_ptr<platform::TView> Clone() const override;
  void TrackMouse(platform::TrackPhase phase, platform::VPoint& anchor, platform::VPoint& previous,
                  platform::VPoint& next, bool mouseDidMove) override;

protected:
  TPictDiamond(const TPictDiamond& other) = default;
};

// An up and a down arrow: the picture (and command) is the half under the press.
class TPictArrow : public TPictMulti {
public:
  TPictArrow();
  std::unique_ptr<platform::TView> Clone() const override;
  void TrackMouse(platform::TrackPhase phase, platform::VPoint& anchor, platform::VPoint& previous,
                  platform::VPoint& next, bool mouseDidMove) override;

protected:
  TPictArrow(const TPictArrow& other) = default;
};

// A toggle of the document window's status line: its icon's command goes to the document while
// it is held; with Control held the icons 2000 to 2003 show their second set.
class BSmallIcon : public platform::TSmallIcon {
public:
  BSmallIcon();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  // The icon of the description, with its command.
  void ReadFields(const platform::ViewDescription& description) override;
  void DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event) override;
  // The icon change; event number (the command) and help identifier follow the icon.
  void SetSmallIcon(std::int16_t id, bool redraw) override;
  // 1 when the icon changed.
  std::uint8_t SetUpIcon(std::uint8_t controlDown);

protected:
  BSmallIcon(const BSmallIcon& other) = default;
};

// Tracks a press on a small icon, sending its command to the document at each step.
class TSIconTracker : public platform::TControlTracker {
public:
  TSIconTracker(BSmallIcon* icon, platform::VPoint anchor);
  void HandleTrackContinue() override;
  void HandleTrackEnd() override;

private:
  void SendCommand();

  BSmallIcon* fIcon;
  bool fSent = false;
};

// The alternate picture of a picture with Option held; the picture itself when it has none.
std::int32_t AlternatePicture(std::int32_t picture);
// The command of a small icon.
std::int32_t SmallIconCommand(std::int16_t icon);

// Binds the picture button (any view answering 'pctb') with that identifier inside view: 0 when
// bound, 1 when there is no such view or it is not a picture button.
int IPictButton(platform::TView* view, platform::IdentifierType id, std::int16_t mode, PictAction action);
// Binds the picture radio ('ptbr') with that identifier inside view: 0 when bound, else 1.
int IPictRadio(platform::TView* view, platform::IdentifierType id, std::int32_t* choice, std::int32_t ownValue,
               PictAction action);

// Makes the picture buttons creatable from view descriptions.
void InitUPictButton();
// Makes the small icons creatable from view descriptions.
void InitUIconKuV();
