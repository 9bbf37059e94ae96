// The time report of a hidden-line run, its stage messages and the progress it shows while it works.
#pragma once

#include "foundation/BDate.h"

#include <cstdint>

// Five time stamps of one run, in order: start, objects fed, visibility done, shading done, result
// drawn; and the status-line message of each stage.
class RapportPers {
public:
  static constexpr std::int32_t kNbTemps = 5;

  // Every stamp takes the present time.
  void Init();
  // Stamp i (0 to 4) takes the present time.
  void Stamp(std::int32_t i);
  UnsignedWide* GetTemps() { return fTemps; }
  UnsignedWide const& GetTemps(std::int32_t i) const { return fTemps[i]; }
  // Writes the status-line message of a stage (1 to 5); any other stage writes nothing.
  static void Affiche(std::int32_t stage);

private:
  UnsignedWide fTemps[kNbTemps] = {};
};

// The long phases of a run whose progress the user sees.
enum class PhasePers : std::uint8_t { kAlimentation, kClassement };

// Where a run reports how far a long phase has gone: the elements fed, the groups classified, out
// of their total. The engine calls it for every step; the receiver decides how often to show it.
class PersProgression {
public:
  virtual ~PersProgression() = default;
  virtual void Avance(PhasePers phase, std::uint32_t fait, std::uint32_t total) = 0;
};

// Reports to the registered receiver, if any.
void PersAvance(PhasePers phase, std::uint32_t fait, std::uint32_t total);

// Shows progress on the status line at most once per interval (a few times a second), and always
// the last step of a phase.
class ProgressionStatut : public PersProgression {
public:
  static constexpr std::uint64_t kIntervalle = 250000;

  void Avance(PhasePers phase, std::uint32_t fait, std::uint32_t total) override;

private:
  std::uint64_t fDernier = 0;
};
