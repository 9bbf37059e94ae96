// What the working environments and the selection settings read from a drawing.
#include "database/EnvironnementTrv.h"
#include "database/ViewParams.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/TDessin.h"

void ElemDessinTDessin::ReadDessin(EnvironnementTrv& env, TDessin* drawing)
{
  env.fOrigine = drawing->GetOrigin();
  env.fNumerateur = drawing->GetNumerator();
  env.fDenominateur = drawing->GetDenominator();
  drawing->GetPlanTravail(env.fPlanOrigine, env.fPlanNormale);
  env.fOeil = drawing->GetObsClic();
  XVecteur3 projectionNormal;
  drawing->GetPlanProj(env.fCible, projectionNormal);
  env.fTypeProj = drawing->GetTypeProj();
  env.fTypeClip = drawing->GetTypeClip();
}

double SelectParam::GetRayonCalage(TDessin* drawing)
{
  // Without a drawing the radius is taken at full size.
  return drawing ? GetRayonCalage(drawing->GetNumerator(), drawing->GetDenominator()) : GetRayonCalage(1, 1);
}
