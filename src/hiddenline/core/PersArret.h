// The user's request to stop a long engine walk, as the engine polls it.
#pragma once

#include "platform/system/Registration.h"

// Answers whether the user asked to stop the computation in progress. The drawing layer implements
// it over the keyboard-interruptible section and registers it; until then nothing ever stops.
class PersArret {
public:
  virtual ~PersArret() = default;
  virtual bool KbArret() = 0;
};

// True when a registered poll reports a stop.
inline bool PersKbArret()
{
  PersArret* poll = platform::Registration<PersArret>::Get();
  return poll && poll->KbArret();
}
