// The key-interruptible section: which keys stop it, how nested sections share a stop, and how
// often the keyboard is read.
#include "drawing/KbArret.h"

#include "database/Preference.h"
#include "hiddenline/core/PersArret.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/Input.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using platform::KeyCode;

constexpr KeyCode kLeft = platform::kLeftArrowChar;
constexpr KeyCode kRight = platform::kRightArrowChar;
constexpr KeyCode kUp = platform::kUpArrowChar;
constexpr KeyCode kDown = platform::kDownArrowChar;
constexpr KeyCode kEscape = platform::kEscapeChar;

// Application preferences whose poll interval the test sets; every section is closed afterwards.
class KeySection : public ::testing::Test {
protected:
  void SetUp() override
  {
    platform::input::Reset();
    saved_ = gPref;
    gPref = &prefs_;
    SetInterval(0.0);
  }
  void TearDown() override
  {
    while (gKbArretStartCount > 0)
      KbArretEnd();
    gPref = saved_;
    platform::input::Reset();
  }

  void SetInterval(double seconds) { prefs_.fKbArret.Set(seconds); }
  static void Hold(std::vector<KeyCode> const& keys)
  {
    for (KeyCode key : keys)
      platform::input::KeyPressed(key);
  }

private:
  PreferenceApp prefs_;
  PreferenceApp* saved_ = nullptr;
};

}  // namespace

TEST_F(KeySection, WhichKeysStopASection)
{
  struct Row {
    char const* name;
    std::vector<KeyCode> held;
    std::uint8_t arrowsAllowed;
    std::uint8_t stops;
    std::uint8_t byArrow;
  };
  Row const rows[] = {
      {"nothing", {}, 1, 0, 0},
      {"Escape", {kEscape}, 1, 1, 0},
      {"Escape with an arrow", {kEscape, kLeft}, 1, 1, 0},
      {"Escape, arrows not allowed", {kEscape}, 0, 1, 0},
      {"one arrow", {kLeft}, 1, 1, 1},
      {"up alone", {kUp}, 1, 1, 1},
      {"one arrow, not allowed", {kRight}, 0, 0, 0},
      {"two arrows", {kLeft, kDown}, 1, 0, 0},
      {"a letter", {'a'}, 1, 0, 0},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    platform::input::Reset();
    gKbDown = 1;
    KbArretStart(row.arrowsAllowed);
    Hold(row.held);
    EXPECT_EQ(KbArret(), row.stops);
    EXPECT_EQ(gKbDown, row.byArrow);
    KbArretEnd();
    // The caller still reads why the section stopped after closing it.
    EXPECT_EQ(gKbArretStop, row.stops);
    EXPECT_EQ(gKbArretFlecheStop, 0u);
  }
}

TEST_F(KeySection, AStopIsStickyAndOnlyTheOutermostSectionClearsIt)
{
  KbArretStart(1);
  KbArretStart(0);  // a nested drawing: keeps the outer section's arrow permission
  EXPECT_EQ(gKbArretFlecheStop, 1u);
  Hold({kEscape});
  EXPECT_NE(KbArret(), 0);
  platform::input::KeyReleased(kEscape);
  EXPECT_NE(KbArret(), 0);  // answered without reading the keys again
  KbArretEnd();
  EXPECT_NE(KbArret(), 0);  // the enclosing pass stops too
  KbArretStart(1);
  EXPECT_NE(KbArret(), 0);  // a nested start does not clear it
  KbArretEnd();
  KbArretEnd();
  EXPECT_EQ(gKbArretStartCount, 0);
  KbArretStart(1);
  EXPECT_EQ(KbArret(), 0);
}

TEST_F(KeySection, KeyboardIsReadAtMostOncePerPollInterval)
{
  SetInterval(0.5);  // 30 ticks
  KbArretStart(1);
  Hold({kEscape});
  // Far fewer than 30 ticks have passed since the section opened.
  EXPECT_EQ(KbArret(), 0);
  KbArretEnd();

  SetInterval(0.0);
  KbArretStart(1);
  EXPECT_NE(KbArret(), 0);
}

TEST_F(KeySection, OnTheSystemClockTheKeyboardIsReadOnceTheIntervalHasPassed)
{
  // The section's clock is a word kept up to date beside the loop, not the clock read at each
  // poll: a section that lasts past its interval must still come to read the keys.
  SetInterval(0.05);  // 3 ticks
  KbArretStart(1);
  Hold({kEscape});
  EXPECT_EQ(KbArret(), 0) << "the interval has not passed yet";
  auto const start = std::chrono::steady_clock::now();
  while (KbArret() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_NE(KbArret(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  KbArretEnd();

  // The next section starts its interval afresh.
  platform::input::Reset();
  KbArretStart(1);
  Hold({kEscape});
  EXPECT_EQ(KbArret(), 0);
}

// A long walk polls without pause, most polls within the tick of the last one, which answer from
// the section's word alone: the walk must still hear Escape once the interval has passed, through
// the engine's poll as through the section's own, and a new section must not keep the last one's
// answer.
TEST_F(KeySection, ATightLoopOfPollsHearsEscapeOnceTheIntervalHasPassed)
{
  PersArret* const saved = RegisterKbArretForEngine();
  struct Row {
    char const* name;
    bool (*poll)();
  };
  Row const rows[] = {
      {"the section's poll", [] { return KbArret() != 0; }},
      {"the engine's poll", [] { return PersKbArret(); }},
  };
  SetInterval(0.05);  // 3 ticks
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    for (int section = 0; section < 2; ++section) {
      platform::input::Reset();
      KbArretStart(0);
      Hold({kEscape});
      EXPECT_FALSE(row.poll()) << "the interval has not passed yet";
      auto const start = std::chrono::steady_clock::now();
      std::int64_t polls = 0;
      bool heard = false;
      while (!heard && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        heard = row.poll();
        ++polls;
      }
      EXPECT_TRUE(heard) << "after " << polls << " polls";
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
      KbArretEnd();
      EXPECT_FALSE(PersKbArret()) << "outside any section the engine never stops";
    }
  }
  platform::Registration<PersArret>::Set(saved);
}

TEST_F(KeySection, AQuickPressBetweenPollsStillStopsButOneFromBeforeTheSectionDoesNot)
{
  Hold({kEscape});
  platform::input::KeyReleased(kEscape);
  KbArretStart(1);
  EXPECT_EQ(KbArret(), 0);
  Hold({kEscape});
  platform::input::KeyReleased(kEscape);
  EXPECT_NE(KbArret(), 0);
}

// A zoom typed during a hidden-line run is carried out when Escape has stopped the run, often
// while the hand still holds Escape: its redraw must not stop on that same Escape.
TEST_F(KeySection, TheEscapeThatStoppedASectionStopsTheNextOnlyWhenPressedAgain)
{
  struct Row {
    char const* name;
    void (*between)();  // what the keyboard does after the first section stopped
    bool secondStops;
  };
  Row const rows[] = {
      {"still held", [] {}, false},
      {"held, repeating", [] { platform::input::KeyPressed(kEscape, true); }, false},
      {"released", [] { platform::input::KeyReleased(kEscape); }, false},
      {"released and pressed again", [] {
         platform::input::KeyReleased(kEscape);
         platform::input::KeyPressed(kEscape);
       }, true},
      {"pressed again without a release seen", [] { platform::input::KeyPressed(kEscape); }, true},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    platform::input::Reset();
    KbArretStart(1);
    Hold({kEscape});
    ASSERT_NE(KbArret(), 0);
    KbArretEnd();
    row.between();
    KbArretStart(1);
    EXPECT_EQ(KbArret() != 0, row.secondStops);
    // A press during the second section stops it in every case.
    Hold({kEscape});
    EXPECT_NE(KbArret(), 0);
    KbArretEnd();
  }

  // An arrow held on keeps stopping the redraws of a view moved by it.
  platform::input::Reset();
  Hold({kLeft});
  for (int i = 0; i < 2; ++i) {
    KbArretStart(1);
    EXPECT_NE(KbArret(), 0) << "redraw " << i;
    KbArretEnd();
  }
}

// A hidden-line run gives way to whatever the person asks next (a zoom key, an arrow that scrolls,
// Ctrl+W, the wheel); a redraw does not, and neither does a key from before the run or a held
// key's repeats. Giving way ends with the outermost section.
TEST_F(KeySection, ASectionThatGivesWayStopsOnAnyNewKeyOrWheelTurn)
{
  struct Row {
    char const* name;
    bool givesWay;
    void (*during)();
    bool stops;
  };
  Row const rows[] = {
      {"nothing typed", true, [] {}, false},
      {"a zoom key", true, [] { platform::input::KeyPressed('>'); }, true},
      {"an arrow, arrows not allowed", true, [] { platform::input::KeyPressed(kLeft); }, true},
      {"Ctrl+W", true, [] {
         platform::input::SetModifiers(platform::kCommandKey);
         platform::input::KeyPressed('w');
       }, true},
      {"a wheel turn", true, [] { platform::input::WheelTurned(); }, true},
      {"a held key repeating", true, [] { platform::input::KeyPressed('>', true); }, false},
      {"a release", true, [] { platform::input::KeyReleased('a'); }, false},
      {"a zoom key, not giving way", false, [] { platform::input::KeyPressed('>'); }, false},
      {"a wheel turn, not giving way", false, [] { platform::input::WheelTurned(); }, false},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    platform::input::Reset();
    platform::input::KeyPressed('a');  // typed before the run: never its stop
    KbArretStart(0);
    if (row.givesWay)
      KbArretGiveWayToInput();
    KbArretStart(0);  // the run's own section, nested
    EXPECT_EQ(KbArret(), 0);
    row.during();
    EXPECT_EQ(KbArret() != 0, row.stops);
    EXPECT_EQ(gKbDown, 0);
    KbArretEnd();
    KbArretEnd();
    // The next section, a redraw, does not give way unless asked.
    platform::input::Reset();
    KbArretStart(1);
    platform::input::KeyPressed('z');
    EXPECT_EQ(KbArret(), 0);
    KbArretEnd();
  }
}
