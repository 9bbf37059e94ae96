// What the working environments and the selection settings read from a drawing.
#include "database/EnvironnementTrv.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"

namespace {

// The name of an environment saved without one.
constexpr std::int16_t kMsgNewEnvironmentName = 404;

}  // namespace

void EnvironnementTrv::IEnvironnementTrv(TDessin* drawing, const char* name)
{
  SetTaille(sizeof(EnvironnementTrv));
  SetTailleMax(sizeof(EnvironnementTrv));
  fEfface = 0;
  if (drawing) {
    fOrigine = drawing->GetOrigin();
    fNumerateur = drawing->GetNumerator();
    fDenominateur = drawing->GetDenominator();
    drawing->GetPlanTravail(fPlanOrigine, fPlanNormale);
    fOeil = drawing->GetObsClic();
    XVecteur3 projectionNormal;
    drawing->GetPlanProj(fCible, projectionNormal);
    fTypeProj = drawing->GetTypeProj();
    fTypeClip = drawing->GetTypeClip();
  }
  SetName(name ? name : GetKuvMessage(kMsgNewEnvironmentName));
}

double SelectParam::GetRayonCalage(TDessin* drawing)
{
  // Without a drawing the radius is taken at full size.
  return drawing ? GetRayonCalage(drawing->GetNumerator(), drawing->GetDenominator()) : GetRayonCalage(1, 1);
}
