// The shadow pass's colouring of groups, the engine's primitives answering the light's law.
#include "elements/building/OmbrageServices.h"
#include "hiddenline/core/PersGroupe.h"

namespace {

class Ombrage : public OmbrageServices {
public:
  void Colorer(PersGroupe& g, ColorLight const& law) override { g.Colorer(law); }
};

}  // namespace

void RegisterOmbrageServices()
{
  static Ombrage ombrage;
  OmbrageServicesRegistration::Set(&ombrage);
}
