// What the picture exports ask of the user interface: the JPEG options.
#pragma once

#include "platform/system/Registration.h"

// The options dialog of the JPEG export. The shell registers it; without it the default quality
// is used and nothing is asked.
class ExportDialogs {
public:
  virtual ~ExportDialogs() = default;
  // Shows the JPEG options with quality (0 to 100) as the proposed value; false when the user
  // cancels, true with the chosen quality otherwise.
  virtual bool AskJpegQuality(int& quality) = 0;
};

using ExportDialogsRegistration = platform::Registration<ExportDialogs>;

// The quality proposed the first time, and used when no dialog is registered.
inline constexpr int kDefaultJpegQuality = 85;
