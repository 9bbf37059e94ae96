// Registration of the hidden-line engine's services.
#include "hiddenline/core/EngineServices.h"

#include "hiddenline/core/RapportPers.h"
#include "hiddenline/core/ViseurMasque.h"
#include "platform/system/Registration.h"

// Hands the platform registry two function-local statics, so both outlive the call and a repeated
// call registers the same two objects again.
void RegisterEngineServices()
{
  static ConstructeurMasqueViseur maskBuilder;
  platform::Registration<ViseurMaskBuilder>::Set(&maskBuilder);
  static ProgressionStatut progression;
  platform::Registration<PersProgression>::Set(&progression);
}
