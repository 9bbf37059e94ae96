// The application's own preference pages and the shortcut sheet, which the dialog layer opens.
#pragma once

#include "platform/system/Registration.h"

// Opens the application preference pages (import, libraries, colours, DWG/DXF) and the keyboard
// shortcut sheet. The dialog layer registers it at start-up; until then those commands are
// unknown numbers and their menu items stay disabled.
class ApplicationPages {
public:
  virtual ~ApplicationPages() = default;
  virtual void SelectPalPrefImport() = 0;
  virtual void SelectPalPrefLib() = 0;
  virtual void SelectPalPrefCoul() = 0;
  virtual void SelectPalPrefDWGDXF() = 0;
  virtual void DialShortCut() = 0;
};

using ApplicationPagesRegistration = platform::Registration<ApplicationPages>;
