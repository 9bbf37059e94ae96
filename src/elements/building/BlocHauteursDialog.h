// The block heights dialog (view 1072), supplied by the widget kit.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class TKuvDoc;

// Shows the lengths of three of a block's vertical edges ('zzz1', 'zzz2', 'zzz3') and lets the user
// edit them. Answers non-zero when the user confirmed, the edited lengths then in lengths. Until the
// widget kit registers it, no dialog opens and nothing is confirmed.
class BlocHauteursDialog {
public:
  virtual ~BlocHauteursDialog() = default;
  virtual std::int16_t EditHauteurs(TKuvDoc* doc, double lengths[3]) = 0;
};

using BlocHauteursDialogRegistration = platform::Registration<BlocHauteursDialog>;
