// What the shadow pass of a light asks of the engine: colouring an object group by a luminance law.
#pragma once

#include "platform/system/Registration.h"

class ColorLight;
class PersGroupe;

// The engine's colouring of its output objects. The engine implements it and registers it at
// start-up; until then a light gives every result simple lighting.
class OmbrageServices {
public:
  virtual ~OmbrageServices() = default;
  // Gives every primitive of the group the law's colour (ColorLight::GetCouleur with the
  // primitive's point, its current colour and the colour of its source element).
  virtual void Colorer(PersGroupe& g, ColorLight const& law) = 0;
};

using OmbrageServicesRegistration = platform::Registration<OmbrageServices>;

// Registers the engine's colouring; calling it again changes nothing.
void RegisterOmbrageServices();
