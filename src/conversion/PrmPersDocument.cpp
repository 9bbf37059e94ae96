// Run parameters made from a document's perspective and section settings and a view's projection.
#include "database/BaseDD.h"
#include "database/EnvironnementTrv.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "hiddenline/core/PrmPers.h"

#include <algorithm>

namespace {

// Where the standard section through the working plane lies: far enough beyond any model that it
// cuts nothing unless a section is asked for.
constexpr double kEcartStandardA = 18000.0;
constexpr double kEcartStandardB = 50000.0;

// The plane the section settings are offset from: the working environment of the settings when the
// database has it (reversed on request), else the projection's working plane.
XPlan PlanDeBase(BaseDD* base, Projection const& projection, PersParam& settings)
{
  XPlan plane;
  projection.GetPlanTravail(plane);
  std::uint16_t const id = settings.fEnvironment;
  EnvListe* environments = base != nullptr && id != 0 ? base->GetListeEnvTrv() : nullptr;
  if (environments != nullptr && id <= environments->GetNbElem()) {
    if (auto* environment = static_cast<EnvironnementTrv*>(environments->GetElement(id))) {
      plane = XPlan(environment->fPlanOrigine, environment->fPlanNormale);
      if (settings.fSectionDirection != 0)
        plane.Inverser();
    }
    environments->Unlock();
  }
  return plane;
}

// The override of a plane or a domain: each value fixed when its switch is set, else the element's own.
template <class Reglage>
void Surcharge(ModifAttribut& m, Reglage& r)
{
  if (r.fColourOn != 0)
    m.SetCouleurFixe(r.fColour);
  else
    m.CouleurVariable();
  if (r.fLineTypeOn != 0)
    m.SetTextureFixe(static_cast<std::int16_t>(r.fLineType));
  else
    m.TextureVariable();
  if (r.fThicknessOn != 0)
    m.SetEpaisFixe(static_cast<std::int16_t>(r.fThickness));
  else
    m.EpaisVariable();
}

// The section part of the settings: up to four planes offset from the base plane, their overrides
// and the overrides and opacity of the domains between them.
PrmCoupe CoupeDesReglages(BaseDD* base, Projection const& projection, PersParam& settings, CoupeParam& section)
{
  XPlan const plan = PlanDeBase(base, projection, settings);
  std::int32_t const nb = std::clamp<std::int32_t>(static_cast<std::int16_t>(section.fPlaneCount), 0,
                                                   CoupeParam::kPlanes);
  XPlan plans[CoupeParam::kPlanes];
  for (std::int32_t i = 0; i < CoupeParam::kPlanes; ++i) {
    plans[i] = plan;
    plans[i].Ecarter(section.fPlans[i].fOffset.Get());
  }
  PrmCoupe coupe;
  coupe.SetPlan(plans, nb, 1);
  coupe.SetAttributPlan();
  coupe.SetAttributInter();
  coupe.SetMode(PrmCoupe::kDomaines);
  for (std::int32_t i = 0; i < nb; ++i) {
    CoupeParam::PlanCoupe& p = section.fPlans[i];
    ModifAttribut& m = coupe.AttributPlan(i);
    Surcharge(m, p);
    m.SetHachureFixe(p.fHatchOn != 0 ? static_cast<std::uint32_t>(p.fHatch) : 0, base);
    if (p.fCutLines == 0)
      m.SetTextureFixe(-1);
  }
  for (std::int32_t k = 0; k <= nb; ++k) {
    CoupeParam::Domaine& d = section.fDomaines[k];
    ModifAttribut& m = coupe.AttributInter(k);
    m.LayerVariable();
    if (d.fMode == CoupeParam::kModeNone) {
      m.SetEpaisFixe(-1);
      coupe.SetOpaque(k, false);
      continue;
    }
    Surcharge(m, d);
    if (d.fMode == CoupeParam::kModeOverride)
      coupe.SetOpaque(k, false);
    else if (d.fMode == CoupeParam::kModeOpaque)
      coupe.SetOpaque(k, true);
  }
  return coupe;
}

}  // namespace

void PrmPers::Init(PersParam& settings)
{
  Init();
  fFiltre.fSeg = settings.fSegments;
  fFiltre.fCer = settings.fNewDrawingSwitch1;
  fFiltre.fPnt = settings.fNewDrawingSwitch2;
  fFiltre.fFac = settings.fFaces;
  SetCouleurSegFixe(settings.fOneColour == 1, settings.fColour);
  SetGrisaille(settings.fGreyColour);
  fFiltre.fSelection = settings.fSelc;
}

void PrmPers::InitStandard(Projection& projection, PersParam& settings)
{
  Init(settings);
  fObs = projection.GetObs();
  if (fObs.IsPoint())
    InitClipConique(fObs.GetPoint(), projection.GetCible(), settings.fViewAngle.Get());
  else
    InitClipConique();
  SetCacheInt(true);
  SetModes(kInterieur, kExterieur, kInterieur, kExterieur);
  fModeCache = 0;
  XPlan plan;
  projection.GetPlanTravail(plan);
  fCoupe.Init(plan, kEcartStandardA, kEcartStandardB);
  fAccumuleVolume = 0;
}

void PrmPers::InitStandardCoupe(Projection& projection, PersParam& settings)
{
  InitStandard(projection, settings);
  fModeCache = 1;
}

void PrmPers::Init(BaseDD* base, Projection* projection, EqPers* clip, PersParam* settings, CoupeParam* section)
{
  if (projection == nullptr || settings == nullptr)
    return;
  if (settings->fSectionOn == 0 || section == nullptr) {
    InitStandard(*projection, *settings);
  } else {
    InitStandardCoupe(*projection, *settings);
    fCoupe.Init(CoupeDesReglages(base, *projection, *settings, *section));
  }
  fClip = clip;
  fAccumuleVolume = 1;
  fFiltre.fSelection = settings->fSelc;
  SetGrisaille(settings->fGreyColour);
}
