// Work areas of a wall block's engine operations: mask lists and volumes sized from the wall they serve.
#pragma once

#include "elements/building/Bloc.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersElem.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/VolTrou.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace wallwork {

// Budget of the mask list of a block of n holes seen from anywhere, with room to spare.
inline std::uint32_t BudgetMasque(std::uint32_t holes)
{
  return EqListe::EvalueTaille() + EqFixe::kTaille + VolBloc::kMasqueBloc + VolBloc::kMasqueTrou * holes + 1024;
}

// A work area left uncleared: placing an engine object clears what the object takes, and a wall's
// conversion makes a dozen of these areas, several kilobytes each, for every wall of a run.
class ZoneTravail {
public:
  explicit ZoneTravail(std::size_t size) : fOctets(new std::byte[size]), fTaille(size) {}
  std::byte* Debut() const { return fOctets.get(); }
  std::byte* Fin() const { return fOctets.get() + fTaille; }

private:
  std::unique_ptr<std::byte[]> fOctets;
  std::size_t fTaille;
};

// A mask list in a work area of its own, sized from the wall it serves: the fixed scratch buffers
// of old dropped the hole occluders of walls with many openings.
class ListeTravail {
public:
  explicit ListeTravail(std::uint32_t budget)
      : fZone(static_cast<std::size_t>(budget) * PrmPers::kOctetsParTaille + 4 * PersElem::kAlignement)
  {
    fListe = PersElem::Placer<EqListe>(fZone.Debut(), fZone.Fin());
    if (fListe)
      fListe->Init(budget, kCA);
  }
  EqListe* Get() const { return fListe; }

private:
  ZoneTravail fZone;
  EqListe* fListe = nullptr;
};

// A wall-block volume in a work area that holds it and `holes` holes.
class VolumeTravail {
public:
  explicit VolumeTravail(std::uint32_t holes)
      : fZone(PersElem::Octets<VolBloc>() + holes * PersElem::Octets<VolTrou>() + 2 * PersElem::kAlignement)
  {
    fVolume = PersElem::Placer<VolBloc>(fZone.Debut(), fZone.Fin());
    if (fVolume)
      fVolume->SetTaille(VolBloc::kTaille + holes * VolTrou::kTaille);
  }
  VolBloc* Get() const { return fVolume; }

private:
  ZoneTravail fZone;
  VolBloc* fVolume = nullptr;
};

// The element face of face index k: 0 the bottom (4), 1 to 4 the lateral faces 0 to 3, 5 the top.
inline constexpr std::int16_t kFaceDeIndex[6] = {4, 0, 1, 2, 3, 5};

// Calls f(k, face, outline) for each face index k in order whose face no mesh dresses, with its
// element face number and its outline.
template <class F>
void PourChaqueFaceNue(Bloc const& b, F&& f)
{
  for (std::int32_t k = 0; k < 6; ++k) {
    std::int16_t const face = kFaceDeIndex[k];
    if (b.GetEnfantMultiFace(face))
      continue;
    PFace4 outline;
    b.Contour1Face(outline, k);
    f(k, face, outline);
  }
}

// The two corners of edge e of the block.
inline void Arete(Bloc const& b, std::int16_t e, XPoint3& p, XPoint3& q)
{
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  BlocGeo::GetSegCoins(e, &from, &to);
  b.GetPt8(&p, from);
  b.GetPt8(&q, to);
}

// Whether a run takes every element (1) or only the selection (0).
inline std::uint8_t Tous(PrmPers const& prm) { return prm.IsOnlySelect() ? 0 : 1; }

}  // namespace wallwork
