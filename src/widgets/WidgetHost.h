// What the picture buttons and the palettes need of the document and the application above them.
#pragma once

#include "platform/framework/EventHandler.h"

#include <cstdint>
#include <string>

namespace platform {
class TDocument;
class TView;
}  // namespace platform

class PalKuV;

// The document's side of the picture buttons and palettes. The shell implements it and registers it
// through platform::Registration<WidgetHost> at start-up; until then a click posts nothing, no
// document has a drawing view or a last palette location, and every application preference is off.
class WidgetHost {
public:
  virtual ~WidgetHost() = default;

  // Posts command to the document as its menu item would (to the application when doc is null);
  // it runs once the current event is over.
  virtual void PostMenuCommand(platform::TDocument* doc, platform::CommandNumber command) = 0;
  // Where palettes opened from a button click appear: a screen point, vertical first.
  virtual void SetLastPaletteLocation(platform::TDocument* doc, platform::VPoint where) = 0;
  virtual platform::VPoint GetLastPaletteLocation(platform::TDocument* doc) = 0;
  // Moves a palette just opened, with no place of its own, to a free place on the screen.
  virtual void PlaceNewPalette(platform::TWindow& palette) = 0;
  // The document's drawing view; null when it has none.
  virtual platform::TView* GetDrawingView(platform::TDocument* doc) = 0;
  // The document's drawing view sends itself a mouse-moved event, so cursor and cross-hair follow.
  virtual void SendMouseMovedEvent(platform::TDocument* doc) = 0;
  // The document's picture buttons follow the Option and Control keys.
  virtual void DoSetupPictButton(platform::TDocument* doc) = 0;
  // The document's picture buttons show its active tool.
  virtual void MAJPictButton(platform::TDocument* doc) = 0;
  // The application preference bound to the check box of that identifier ('ispb', 'pafo', 'dbcp').
  virtual bool GetApplicationFlag(platform::IdentifierType checkBox) = 0;
  // The prompt of the tool of that command at its first step; "?" when it has none.
  virtual std::string GetToolPrompt(platform::CommandNumber command) = 0;
};

// Binds the controls of a palette and gives it its title. The palettes layer registers it through
// platform::Registration<PaletteBuilder>; until then a palette keeps its controls unbound.
class PaletteBuilder {
public:
  virtual ~PaletteBuilder() = default;
  virtual void InitPalKuV(PalKuV& palette, std::int16_t number) = 0;
};
