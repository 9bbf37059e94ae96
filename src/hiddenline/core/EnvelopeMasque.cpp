// The occluders of an envelope, made through the block volume of its eight corners.
#include "hiddenline/core/Envelope.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersElem.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"

#include <cstddef>

namespace {

// Turns a box into occluder equations, a set of planes or a mask by building a block volume from
// its eight corners. Empty, new and full boxes are answered first with a fixed code. The other
// cases go through AvecBloc, which builds the volume on the stack, lends it to a callable and
// destroys it, so the callable must not keep a reference to it.
void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/Envelope", "Envelope");
}

// Hands `use` the block volume whose corners are those of the real box.
template <class Use>
void AvecBloc(Envelope const& box, Use&& use)
{
  // One alignment unit beyond the object's size leaves room to align its start within the zone.
  alignas(PersElem::kAlignement) std::byte zone[PersElem::Octets<VolBloc>() + PersElem::kAlignement];
  VolBloc* volume = PersElem::Placer<VolBloc>(zone, zone + sizeof zone);
  if (volume == nullptr)
    return;
  volume->SetTaille(VolBloc::kTaille);
  XPoint3 bottom[4];
  XPoint3 top[4];
  box.GetBasHaut(bottom, top);
  volume->Init(bottom, top);
  use(*volume);
  // The volume was placed in raw bytes, so its destructor has to be called by hand.
  volume->~VolBloc();
}

}  // namespace

void Envelope::CreeEquation(EqListe& list, PVec3 const& observer) const
{
  if (EstVide() || EstNouvelle())
    list.AjouteFixe(kVI);
  else if (EstPleine())
    list.AjouteFixe(kCA);
  else
    AvecBloc(*this, [&](VolBloc& volume) { volume.CalculEqV(list, observer); });
}

void Envelope::CreeAntiEquation(EqListe& list, PVec3 const& observer) const
{
  if (EstVide() || EstNouvelle())
    list.AjouteFixe(kCA);
  else if (EstPleine())
    list.AjouteFixe(kVI);
  else
    AvecBloc(*this, [&](VolBloc& volume) { volume.CalculAntiEqS(list, observer); });
}

std::int32_t Envelope::CreeAntiEq(XPlan* planes) const
{
  if (EstVide() || EstNouvelle())
    return kCA;
  if (EstPleine())
    return kVI;
  AvecBloc(*this, [&](VolBloc& volume) { volume.CalculAntiFace(planes); });
  return kPA;
}

void Envelope::CalculMasque(PrmPers& prm) const
{
  EqListe* list = prm.GetMasque();
  if (list == nullptr) {
    Anomaly(248, __LINE__);
    return;
  }
  if (EstVide() || EstNouvelle() || (EstReelle() && Rayon() == 0.0)) {
    Anomaly(EstVide() ? 249 : EstNouvelle() ? 534 : 250, __LINE__);
    list->AjouteFixe(prm.GetCacheExt());
    return;
  }
  if (EstPleine()) {
    Anomaly(251, __LINE__);
    list->AjouteFixe(prm.GetCacheInt());
    return;
  }
  Envelope large(*this);
  large.Gonfle();
  XPlan planes[VolBloc::kMaxPlans];
  // Stays 0 when AvecBloc cannot place the volume and so skips the callable; the n <= 0 branch
  // then masks with the fixed inner code.
  std::int32_t n = 0;
  AvecBloc(large, [&](VolBloc& volume) { n = volume.MasqueBlocSeulEnv(prm, planes); });
  if (n <= 0) {
    Anomaly(252, __LINE__);
    list->AjouteFixe(prm.GetCacheInt());
    return;
  }
  list->AjouteFaclip(planes, n, prm.GetCacheInt());
}
