// The engine's launch and quit steps: anomaly report, geometric tolerances and the work zone.
#pragma once

#include <cstdint>

class TMemo;

// Clears the anomaly report and sets the tolerances the geometry uses once the engine runs:
// planes 0.1 (integer planes 30), near points 2.0 (integer points 50).
void InitPersTolerances();

// The work zone, reserved at launch and kept locked until quit; null outside that span.
extern TMemo* gZoneBufPers;
// A fifth of the free memory is gigabytes on today's machines: the zone is capped (a preference).
inline constexpr std::uint64_t kPlafondZonePersDefaut = 64ull << 20;
inline constexpr std::uint64_t kMinZonePers = 100000;
void SetPlafondZonePers(std::uint64_t bytes);
std::uint64_t GetPlafondZonePers();
// The zone's budget for that much free memory: a fifth of it, at least 100 000 bytes, and no more
// than the real bytes of the cap hold.
std::uint64_t TailleZonePers(std::uint64_t freeMemory, std::uint64_t cap);
// The real bytes a zone of that budget takes: the overflow stores take their shares as they are,
// the three scratch objects twice theirs, since engine objects take more memory than they budget.
std::uint64_t OctetsZonePers(std::uint64_t budget);

// Makes the auxiliary mask list and volume group hold at least these budgets (the largest
// element's needs, asked before each feed), moving them into a block of their own when their
// shares of the zone are too small; 0, or a memory code with the auxiliaries left as they were.
std::int16_t DimensionneAuxil(std::uint32_t masque, std::uint32_t volume);

// Lends one of the zone's scratch objects for the guard's lifetime and empties it again at the
// end. A second borrower while it is lent gets nothing and an anomaly: both would write over
// each other's work.
class EmpruntAuxil {
public:
  enum Quoi : std::uint8_t { kMasque, kObjet, kVolume };

  explicit EmpruntAuxil(Quoi quoi);
  ~EmpruntAuxil();
  EmpruntAuxil(EmpruntAuxil const&) = delete;
  EmpruntAuxil& operator=(EmpruntAuxil const&) = delete;

  // False when the object was already lent, or there is none.
  bool Ok() const { return fOk; }

private:
  Quoi fQuoi;
  bool fOk = false;
};

// Launch step: report, zone, tolerances and grey-rendering defaults; 0, or the zone's memory code.
std::int16_t InitPers();
// Reserves and cuts the work zone; 0 or a memory code.
std::int16_t InitBufferPers();
// Before a run: starts the engine again when it has no work zone (its launch step found too little
// memory, or it was stopped); 0 when it is ready, else the memory code, and the run must not start.
std::int16_t PreparerPers();
// What a run answers when PreparerPers could not make the engine ready.
inline constexpr std::int16_t kPersNonPret = 4;
// Empties both overflow stores, at the start of every run.
void RAZBufPers();
// Quit step: releases the zone, then writes the anomaly report.
void DeleteBufPers();
