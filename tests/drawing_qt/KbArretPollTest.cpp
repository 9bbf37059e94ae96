// How often a key-interruptible section asks the Qt window system for input.
#include "drawing/KbArret.h"

#include "database/Preference.h"
#include "platform/framework/Input.h"
#include "platform/qt/QtBackend.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(KbArretPoll, AZeroIntervalAsksTheWindowSystemOnceATickNotAtEveryPoll)
{
  platform::qt::InstallBackend();
  PreferenceApp prefs;
  prefs.fKbArret.Set(0.0);
  PreferenceApp* const saved = gPref;
  gPref = &prefs;
  std::uint32_t now = 1000;
  SetKbArretClock([&now] { return now; });
  // A zero-time timer fires once each time the window system's events are handled.
  int handled = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&handled] { ++handled; });
  timer.start();

  KbArretStart(0);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(KbArret(), 0);
  EXPECT_LE(handled, 2) << "200 polls within one tick";
  int const withinATick = handled;
  for (int i = 0; i < 20; ++i) {
    ++now;
    KbArret();
  }
  EXPECT_GE(handled - withinATick, 10) << "each new tick asks again";

  // A key the window system delivered is still read at every poll.
  platform::input::KeyPressed(platform::kEscapeChar);
  EXPECT_NE(KbArret(), 0);
  KbArretEnd();

  timer.stop();
  platform::input::Reset();
  SetKbArretClock({});
  gPref = saved;
  platform::qt::UninstallBackend();
}

}  // namespace
