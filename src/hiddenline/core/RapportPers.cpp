// The time report of a hidden-line run and its status-line messages.
#include "hiddenline/core/RapportPers.h"

#include "foundation/Messages.h"
#include "platform/system/Registration.h"
#include "platform/system/Events.h"

namespace {

// Status-line messages of the stages 1 to 5.
constexpr std::int16_t kMessageEtape[RapportPers::kNbTemps] = {145, 146, 147, 297, 174};
// Progress of the feeding and of the classification.
constexpr std::int16_t kMessageAlimentation = 470;
constexpr std::int16_t kMessageClassement = 471;

}  // namespace

void RapportPers::Init()
{
  // Every slot gets a time at once, so a stage the run never stamps again holds a start time, not
  // zero.
  for (std::int32_t i = 0; i < kNbTemps; ++i)
    Stamp(i);
}

void RapportPers::Stamp(std::int32_t i)
{
  if (i >= 0 && i < kNbTemps)
    GetPrecTime(&fTemps[i]);
}

void RapportPers::Affiche(std::int32_t stage)
{
  if (stage < 1 || stage > kNbTemps)
    return;
  PrintMessage("%s", GetKuvMessage(kMessageEtape[stage - 1]));
}

void PersAvance(PhasePers phase, std::uint32_t fait, std::uint32_t total)
{
  if (PersProgression* p = platform::Registration<PersProgression>::Get())
    p->Avance(phase, fait, total);
}

void ProgressionStatut::Avance(PhasePers phase, std::uint32_t fait, std::uint32_t total)
{
  std::uint64_t const now = platform::Microseconds();
  // A step short of the total is dropped when it comes under 250000 microseconds after the last
  // one shown: 100000 after it, step 40 of 100 is dropped but step 100 passes. Both phases share
  // fDernier, so the first step of one may be held back by the last of the other.
  if (fait < total && now - fDernier < kIntervalle)
    return;
  fDernier = now;
  std::int16_t const n = phase == PhasePers::kAlimentation ? kMessageAlimentation : kMessageClassement;
  // The message itself is the format string, so its text must take two 32-bit integers, done first
  // and total second.
  PrintMessage(GetKuvMessage(n), static_cast<std::int32_t>(fait), static_cast<std::int32_t>(total));
}
