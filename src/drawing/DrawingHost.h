// What the drawing devices ask of the application shell, which registers its answer at start-up.
#pragma once

#include "platform/system/Registration.h"

class PreferenceDoc;

namespace platform {
class TView;
}

// The shell's side of a drawing: the document behind the view a device draws for. Until the shell
// registers one (and in headless tests that register nothing) a device has no document settings.
class DrawingHost {
public:
  virtual ~DrawingHost() = default;

  // The preferences of the document the view shows; null when the view has no document.
  virtual PreferenceDoc* GetPreferences(platform::TView* view) = 0;
  // Refreshes the working-plane palette of the view after its drawing changed the working plane.
  virtual void ResetPalGreen(platform::TView*) {}
};

using DrawingHostRegistration = platform::Registration<DrawingHost>;
