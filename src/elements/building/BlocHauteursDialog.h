// The block heights dialog (view 1072), supplied by the widget kit.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class TKuvDoc;

// Shows the heights of a block's top at three of its vertical edges ('zzz1', 'zzz2', 'zzz3') and
// lets the user edit them. Answers non-zero when the user confirmed, the edited heights then in
// heights. Until the widget kit registers it, no dialog opens and nothing is confirmed.
class BlocHauteursDialog {
public:
  virtual ~BlocHauteursDialog() = default;
  virtual std::int16_t EditHauteurs(TKuvDoc* doc, double heights[3]) = 0;
};

using BlocHauteursDialogRegistration = platform::Registration<BlocHauteursDialog>;
