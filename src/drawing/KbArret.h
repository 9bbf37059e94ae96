// The key-interruptible section of long loops: Escape stops, and a single arrow key where allowed.
#pragma once

#include <cstdint>
#include <functional>

class PersArret;

// Nesting depth of the open sections.
extern std::int32_t gKbArretStartCount;
// Sticky stop request of the outermost open section.
extern std::uint8_t gKbArretStop;
// 1 when an arrow key may stop the current section.
extern std::uint32_t gKbArretFlecheStop;
// Tick count of the last keyboard poll.
extern std::uint32_t gTickStartRel;
// 1 when the last stop came from an arrow key.
extern std::uint8_t gKbDown;

// Opens a section; only the outermost one clears the stop request, records whether arrow keys may
// stop it and restarts the poll clock.
void KbArretStart(std::uint8_t arrowsAllowed);
// Makes the outermost open section stop, as Escape does, on any key pressed or wheel turned from now
// on: a long computation whose picture the person's next command would throw away (a zoom, a
// scroll, a close typed during a hidden-line run) gives way to that command at once. The keys stay
// queued and are done when the section ends. Lasts until the outermost section closes.
void KbArretGiveWayToInput();
// Non-zero when the user asked to stop. The keyboard is read at most once per poll interval of the
// application preferences; in between, only the tick count is compared.
std::uint8_t KbArret();
// Closes a section. The stop request and gKbDown stay readable after the outermost one closes.
void KbArretEnd();
// The clock of the poll interval, in ticks of 1/60 s (the system's tick count unless replaced); an
// empty function puts the system's clock back.
void SetKbArretClock(std::function<std::uint32_t()> clock);
// The system's tick count, read for next to nothing while a section is open (a word kept within a
// few milliseconds of the clock): a loop that asks the time for each element it draws pays no
// system call for it.
std::uint32_t SectionTickCount();
// Lets the engine's long walks poll this section; answers the poll it replaces, so that a caller
// can put it back.
PersArret* RegisterKbArretForEngine();
