// The coarse member that opens a mask list: what the list's members hide or show lies inside it.
#pragma once

#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"

#include <cstdint>

class Envelope;
class EqListe;
class PVec3;

// Appends to `list` the pyramid from the eye (or the prism along the viewing direction) around the box
// widened by a margin, closed on the eye's side by the plane of the box's nearest corner, with code
// `interieur`: what lies outside it takes the list's complement without asking the members. A fixed
// '__PA' for a box that is not real, for no observer and for an eye at the box. Looser than the box's
// shadow but of five planes only: the runs of neighbouring elements keep it, where the shadow gave the
// same drawing and was no faster (the run bench's checksums and times).
void AjouteGlobal(EqListe& list, Envelope const& box, PVec3 const& observer, std::int32_t interieur);

// Appends to `list` the coarse member of a list of view `view` around the box: the box's own shadow
// from the observer for a '__CA' list, its reverse for a '__VI' one, so that what lies outside the
// shadow takes the list's complement without asking the members; a fixed '__PA' when the box gives
// no occluder (an eye inside it sees none of its faces).
void AjouteOmbre(EqListe& list, Envelope const& box, PVec3 const& observer, std::int32_t view);

// The widening of a run's box before its pyramid is made: the members' planes are moved off their
// faces by the tolerance, so the pyramid keeps a margin past them.
inline double MargeDesPaquets() { return 100.0 + 4.0 * XPlan::fEcart; }

// A wall's holes reopen its shadow each in a list of its own or, beyond this many, by runs of this
// many neighbours, each run in a list of its own. A hole's own list and its coarse pyramid take room
// the wall's estimate already counts for each of its holes' occluders; runs take more.
inline constexpr std::uint32_t kTrousParPaquet = 16;

// The elements of a run put their occluders into the mask list by runs of this many neighbours in
// feeding order, those runs by runs of as many, and so on, each run a list of its own.
inline constexpr std::uint32_t kElementsParPaquet = 16;

// The room the nested runs of `elements` elements take beyond their occluders: a list and its coarse
// pyramid for each run, when there is more than one run. Runs of runs add a fifteenth of the
// elements at most, and a run for each of the few levels.
inline constexpr std::uint64_t TailleMasquesDesElements(std::uint64_t elements)
{
  if (elements <= kElementsParPaquet)
    return 0;
  std::uint64_t const runs = elements / (kElementsParPaquet - 1) + 2 * 8;
  return runs * (std::uint64_t{EqListe::EvalueTaille()} + Faclip::EvalueTaille(5));
}

// The room the runs' lists of `holes` holes take beyond the holes' own occluders: a list and its
// coarse pyramid for each run, when there is more than one run.
inline constexpr std::uint64_t TailleMasquesDesTrous(std::uint64_t holes)
{
  if (holes <= kTrousParPaquet)
    return 0;
  std::uint64_t const runs = (holes + kTrousParPaquet - 1) / kTrousParPaquet;
  return runs * (std::uint64_t{EqListe::EvalueTaille()} + Faclip::EvalueTaille(5));
}
