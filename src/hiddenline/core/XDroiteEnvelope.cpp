// The line operation that takes the engine's envelope.
#include "hiddenline/core/XDroiteEnvelope.h"

#include "foundation/XDroite.h"
#include "hiddenline/core/Envelope.h"

double Distance(XDroiteInfinie const& line, Envelope const& e)
{
  double const d = line.Distance(e.GetCentre()) - e.GetRayon();
  return d <= 0.0 ? 0.0 : d;
}
