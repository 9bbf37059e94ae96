// The engine's mask of a pick volume.
#include "hiddenline/core/ViseurMasque.h"

#include "foundation/XPlan.h"
#include "hiddenline/core/Viseur.h"

MasqueViseur::MasqueViseur()
{
  InitMasque();
}

void MasqueViseur::InitMasque()
{
  fListe = PersElem::Placer<EqListe>(fZone, fZone + kOctets);
  fListe->Init(kTaille, kCA);
  fListe->AjouteFixe(kPA);
}

std::unique_ptr<ViseurMasque> ConstructeurMasqueViseur::CalculMasque(Viseur const& sight)
{
  auto mask = std::make_unique<MasqueViseur>();
  switch (sight.GetMode()) {
  case Viseur::kToujours:
    mask->MasqueToujours();
    break;
  case Viseur::kJamais:
    mask->MasqueJamais();
    break;
  default: {
    XPlan planes[Viseur::kMaxPlans];
    std::int32_t const n = sight.GetPlansMasque(planes);
    // A sight without a direction or a finite point has no volume: nothing is in it.
    if (n == 0)
      mask->MasqueJamais();
    else
      mask->MasquePlan(planes, n);
  }
  }
  return mask;
}
