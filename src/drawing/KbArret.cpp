// The key-interruptible section, polling the platform's key map.
#include "drawing/KbArret.h"

#include "database/Preference.h"
#include "hiddenline/core/PersArret.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/Input.h"
#include "platform/system/Events.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

std::int32_t gKbArretStartCount = 0;
std::uint8_t gKbArretStop = 0;
std::uint32_t gKbArretFlecheStop = 0;
std::uint32_t gTickStartRel = 0;
std::uint8_t gKbDown = 0;

namespace {

// The poll interval when no application preferences are loaded, in seconds.
constexpr double kDefaultPollInterval = 0.1;
constexpr double kTicksPerSecond = 60.0;

std::function<std::uint32_t()> gClock;

// The tick at which the window system was last asked for input, and whether the next poll asks it
// whatever the tick (the first poll of a section does).
std::uint32_t gTickSysteme = 0;
bool gSystemeADemander = true;

// Set while the outermost section gives way to input: the input count when it began to.
std::optional<std::uint32_t> gInputAtGiveWay;

// The system's tick count as a word a poll reads for next to nothing. The engine asks for a stop
// tens of millions of times in a large run, for each object against each occluder; reading the
// system's clock each time cost the run more than its own work. While a section is open a helper
// thread keeps the word up to date, within its wake-up's delay of the clock.
std::atomic<std::uint32_t> gTicksDeSection{0};

// The helper thread that keeps the section's word, running only while a section is open.
class HorlogeDeSection {
public:
  static HorlogeDeSection& Get()
  {
    // Never destroyed: the thread may still be waiting when the program exits.
    static auto* clock = new HorlogeDeSection;
    return *clock;
  }

  // The outermost section opens or closes; the word is exact when a section opens.
  void Active(bool on)
  {
    std::lock_guard<std::mutex> const lock(fMutex);
    fActive = on;
    if (on)
      gTicksDeSection.store(platform::TickCount(), std::memory_order_relaxed);
    fChange.notify_one();
  }

private:
  HorlogeDeSection() { std::thread([this] { Tourne(); }).detach(); }

  // The word changes once a tick: the thread sleeps until the next tick begins rather than waking
  // every few milliseconds to find it unchanged.
  void Tourne()
  {
    std::unique_lock<std::mutex> lock(fMutex);
    for (;;) {
      fChange.wait(lock, [this] { return fActive; });
      std::uint64_t const tick = platform::TickOfMicroseconds(platform::Microseconds());
      gTicksDeSection.store(static_cast<std::uint32_t>(tick), std::memory_order_relaxed);
      std::chrono::steady_clock::time_point const next{std::chrono::microseconds(platform::StartOfTick(tick + 1))};
      fChange.wait_until(lock, next, [this] { return !fActive; });
    }
  }

  std::mutex fMutex;
  std::condition_variable fChange;
  bool fActive = false;
};

// The section tick at which a poll last answered that its interval had not yet passed; never a tick
// while no such answer holds. Until the section's word moves on, every poll gives that same answer,
// and it gives it from these two words alone: the engine polls tens of millions of times a run, and
// the full poll's clock and interval reads were a tenth of a large run's time.
constexpr std::uint64_t kAucunRefus = ~std::uint64_t{0};
std::uint64_t gTickDuRefus = kAucunRefus;

bool MemeTickQueLeRefus()
{
  return gTicksDeSection.load(std::memory_order_relaxed) == gTickDuRefus;
}

std::uint32_t Now()
{
  return gClock ? gClock() : SectionTickCount();
}

double PollIntervalTicks()
{
  double const seconds = gPref ? gPref->fKbArret.Get() : kDefaultPollInterval;
  return seconds * kTicksPerSecond;
}

constexpr platform::KeyCode kStopKeys[] = {platform::kEscapeChar, platform::kLeftArrowChar, platform::kRightArrowChar,
                                            platform::kDownArrowChar, platform::kUpArrowChar};

// A key counts when it is held now or was pressed since the last poll, so a quick press between
// two polls is not lost.
bool KeyHit(platform::KeyCode key)
{
  bool const pressed = platform::TakeKeyPressed(key);
  return platform::IsKeyDown(key) || pressed;
}

// Presses from before the section (an Escape that closed a dialog) must not stop it.
void ForgetEarlierPresses()
{
  for (platform::KeyCode key : kStopKeys)
    platform::TakeKeyPressed(key);
  platform::TakeStopRequest();
}

// The engine's stop interface answered by this section. The engine also cuts outside any section
// (an outline's fill clipped to its outline while a selection is redrawn): there is no long walk to
// stop then, and a stop read there would leave the cut undone, drawing the fill across the whole
// box, and would keep the Escape that had just left a tool as the stop of the next walks.
class KbArretPers : public PersArret {
public:
  bool KbArret() override { return gKbArretStartCount > 0 && ::KbArret() != 0; }
};

}  // namespace

std::uint32_t SectionTickCount()
{
  return gKbArretStartCount > 0 ? gTicksDeSection.load(std::memory_order_relaxed) : platform::TickCount();
}

void KbArretStart(std::uint8_t arrowsAllowed)
{
  if (gKbArretStartCount == 0) {
    HorlogeDeSection::Get().Active(true);
    gTickDuRefus = kAucunRefus;
    gKbArretStop = 0;
    gKbArretFlecheStop = arrowsAllowed;
    gTickStartRel = Now();
    gSystemeADemander = true;
    ForgetEarlierPresses();
  }
  ++gKbArretStartCount;
}

void KbArretGiveWayToInput()
{
  if (gKbArretStartCount > 0 && !gInputAtGiveWay)
    gInputAtGiveWay = platform::InputCount();
}

namespace {

// The poll whose answer the section's word does not already give.
[[gnu::noinline]] std::uint8_t Sonder()
{
  if (gKbArretStop)
    return gKbArretStop;
  std::uint32_t const now = Now();
  double const interval = PollIntervalTicks();
  if (double(now - gTickStartRel) < interval) {
    // The same tick gives the same answer, on the section's word only: a replaced clock is read at
    // every poll, and a zero interval reads the keys at every poll.
    if (gKbArretStartCount > 0 && !gClock && interval > 0)
      gTickDuRefus = now;
    return 0;
  }
  gTickStartRel = now;
  // The window system is asked for new input once a tick at most: with a poll interval of 0 a large
  // run polls tens of millions of times, and handling the window's events at each one made the run
  // last minutes. The keys it already delivered are read at every poll.
  if (gSystemeADemander || now != gTickSysteme) {
    gSystemeADemander = false;
    gTickSysteme = now;
    platform::PollKeyMap();
  }
  // A document window asked to close during the section stops it as Escape does, and so does any
  // input in a section that gives way to it.
  bool const input = gInputAtGiveWay.has_value() && platform::InputCount() != *gInputAtGiveWay;
  bool const escape = platform::TakeStopRequest() || KeyHit(kStopKeys[0]) || input;
  int arrows = 0;
  for (std::size_t i = 1; i < std::size(kStopKeys); ++i)
    arrows += KeyHit(kStopKeys[i]) ? 1 : 0;
  if (escape) {
    // The redraw that follows a stopped run (a zoom typed during it) must not stop on the same
    // Escape the hand still holds.
    platform::SpendKeyHold(kStopKeys[0]);
    gKbArretStop = 1;
    gKbDown = 0;
  } else if (arrows == 1 && gKbArretFlecheStop) {
    gKbArretStop = 1;
    gKbDown = 1;
  } else {
    gKbArretStop = 0;
    gKbDown = 0;
  }
  return gKbArretStop;
}

}  // namespace

std::uint8_t KbArret()
{
  return MemeTickQueLeRefus() ? 0 : Sonder();
}

void KbArretEnd()
{
  if (gKbArretStartCount > 0)
    --gKbArretStartCount;
  if (gKbArretStartCount == 0) {
    HorlogeDeSection::Get().Active(false);
    gTickDuRefus = kAucunRefus;
    gKbArretFlecheStop = 0;
    gInputAtGiveWay.reset();
    platform::DeliverPolledKeys();
  }
}

void SetKbArretClock(std::function<std::uint32_t()> clock)
{
  gClock = std::move(clock);
  gTickDuRefus = kAucunRefus;
}

PersArret* RegisterKbArretForEngine()
{
  static KbArretPers poll;
  return platform::Registration<PersArret>::Set(&poll);
}
