// What the state commands above 30999 reach in other layers: the document preference pages.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class TKuvDoc;

// The document preference pages, opened (or brought forward) by the state commands.
enum class PreferencePage : std::uint8_t {
  Affichage,
  Grid,
  Snap,
  ElemParam,
  Special,
  Print,
  Perspective,
  OpenGL,
  StyleCot,
  StyleHac,
  StyleTxt,
  WorkingEnvironments,
  Drawing,
  Pref2,
  AccLib,
  Unit,
  Layer,
  HuiLib,
  PersSection,
};

// The dialogs layer builds the pages and registers them; until then every page command is an
// unknown number.
class PreferencePages {
public:
  virtual ~PreferencePages() = default;
  virtual void SelectPage(TKuvDoc& doc, PreferencePage page) = 0;
};
using PreferencePagesRegistration = platform::Registration<PreferencePages>;

// Installs the document's state commands in the dispatch chain (the state slot).
void RegisterEtatHandler();
