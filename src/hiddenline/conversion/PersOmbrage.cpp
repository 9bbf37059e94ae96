// The lit colours of engine objects under a light's law, and the shadow pass's colouring of groups.
#include "elements/building/Light.h"
#include "elements/building/OmbrageServices.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PersSur.h"

namespace {

// Holds no state: it lets callers of the OmbrageServices interface reach the group's own
// colouring.
class Ombrage : public OmbrageServices {
public:
  void Colorer(PersGroupe& g, ColorLight const& law) override { g.Colorer(law); }
};

}  // namespace

void PersPnt::Colorer(ColorLight const& light)
{
  // The current colour goes in and is replaced, so a second light's call receives the first one's
  // result.
  fCouleur = light.GetCouleur(fPoint, fCouleur, fAttribut.GetCouleurSeg());
}

void PersSeg::Colorer(ColorLight const& light)
{
  std::uint32_t const couleur = fAttribut.GetCouleurSeg();
  // Each end is lit from its own position and keeps its own colour.
  fCouleurDebut = light.GetCouleur(GetDebut(), fCouleurDebut, couleur);
  fCouleurFin = light.GetCouleur(GetFin(), fCouleurFin, couleur);
}

void PersCer::Colorer(ColorLight const& light)
{
  // The centre alone is sampled, giving the circle a single colour.
  fCouleur = light.GetCouleur(fCercle.GetCentre(), fCouleur, fAttribut.GetCouleurSeg());
}

void PersSur::Colorer(ColorLight const& light)
{
  // Surfaces start from the face colour, not the segment colour used by the other kinds.
  std::uint32_t const couleur = fAttribut.GetCouleurFac();
  for (std::int32_t i = 0; i < 4; ++i)
    fCouleurs[i] = light.GetCouleur(fCoins[i], fCouleurs[i], couleur);
}

void PersGroupe::Colorer(ColorLight const& light)
{
  for (PersObj* o = GetFirst(); o; o = GetNext(o))
    o->Colorer(light);
}

void RegisterOmbrageServices()
{
  // Static because its address is handed to the registration and must outlive this call.
  static Ombrage ombrage;
  OmbrageServicesRegistration::Set(&ombrage);
}
