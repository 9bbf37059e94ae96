// A stand for tests that press Escape during the engine's long walks.
#pragma once

#include "database/Preference.h"
#include "drawing/KbArret.h"
#include "hiddenline/core/PersArret.h"
#include "platform/framework/Input.h"
#include "platform/system/Registration.h"

// Reads the keys at every poll of the key-interruptible section while it lives, then closes any
// section left open and puts back the preferences, the engine's poll and the key state.
class KbArretStand {
public:
  KbArretStand()
  {
    platform::input::Reset();
    savedPref_ = gPref;
    gPref = &prefs_;
    prefs_.fKbArret.Set(0.0);
    savedPoll_ = platform::Registration<PersArret>::Get();
  }
  ~KbArretStand()
  {
    while (gKbArretStartCount > 0)
      KbArretEnd();
    platform::Registration<PersArret>::Set(savedPoll_);
    gPref = savedPref_;
    platform::input::Reset();
  }
  KbArretStand(KbArretStand const&) = delete;
  KbArretStand& operator=(KbArretStand const&) = delete;

private:
  PreferenceApp prefs_;
  PreferenceApp* savedPref_ = nullptr;
  PersArret* savedPoll_ = nullptr;
};
