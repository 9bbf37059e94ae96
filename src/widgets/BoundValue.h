// What every bound control shares: the action callback, typed reads and writes of bound fields, the
// binding rule, and what the controls need of the document above them.
#pragma once

#include "platform/framework/EventHandler.h"

#include <cstdint>

class EValue;
class TKuvDoc;

namespace platform {
class TDocument;
class TView;
}  // namespace platform

// What a bound control calls after it acts; it receives the control itself.
using BAction = void (*)(void*);

// The binding rule: the view with that identifier inside view, when it answers the signature; else null.
platform::TView* FindBoundControl(platform::TView* view, platform::IdentifierType id, platform::Signature signature);

// The field's integer (16- or 32-bit class codes) as its own type says, widened; 0 for other classes.
std::int64_t ReadFieldInteger(EValue* value);
// The field's integer read unsigned at its width: 16 bits for class code 3, 32 bits for code 2;
// 0 for other classes or no field.
std::uint32_t ReadFieldUnsigned(EValue* value);
// The field's real (reals, angles in radians, lengths); 0 for other classes.
double ReadFieldReal(EValue* value);
// Sets an integer field through its own setter, which clamps into its limits; other classes unchanged.
void SetFieldInteger(EValue* value, std::int64_t x);
// Sets a real, angle or length field through its own setter; other classes unchanged.
void SetFieldReal(EValue* value, double x);
// Writes v into a 16-bit (class 3) or 32-bit (class 2) field as a fresh field of its own type
// holding v with the type's full limits; other classes unchanged. False when nothing was written.
bool StoreFreshUnsigned(EValue* value, std::uint32_t v);

// What the bound controls need of the document and the application; the shell registers it through
// platform::Registration<BoundControlServices>. Until then no document has a drawing, and the current
// click is never a double click.
class BoundControlServices {
public:
  virtual ~BoundControlServices() = default;
  // The clip type of the document's drawing (0 none, 2 working plane, 3 section); false without one.
  virtual bool GetClipType(platform::TDocument* doc, std::int16_t& type) = 0;
  // Sets the drawing's clip type, rebuilds its clip volume and redraws the active view.
  virtual void SetClipType(platform::TDocument* doc, std::int16_t type) = 0;
  // Rebuilds the clip volume of the document's drawing and redraws the active view.
  virtual void RefreshClip(platform::TDocument* doc) = 0;
  // The document as the model's operations take it; null for a document of another kind.
  virtual TKuvDoc* GetKuvDoc(platform::TDocument* doc) = 0;
  // Redraws the document's views at a redraw level.
  virtual void Tracer(platform::TDocument* doc, std::int16_t level) = 0;
  // Shows the document's picture buttons of that identifier pressed or not.
  virtual void UpdatePictButtonState(platform::TDocument* doc, platform::IdentifierType button, bool pressed) = 0;
};

// True when the current click is a double click.
bool IsDoubleClick();
// True while the window holding view is posed as a modal dialog.
bool InModalDialog(const platform::TView* view);
// The settings windows (document settings, document lists, application preferences), which are
// palettes of no tool.
bool IsPreferenceWindow(platform::IdentifierType id);
// The document's drawing view, null when it has none.
platform::TView* DrawingViewOf(platform::TDocument* doc);
// Posts command to the document as its menu item would.
void PostDocumentCommand(platform::TDocument* doc, platform::CommandNumber command);
