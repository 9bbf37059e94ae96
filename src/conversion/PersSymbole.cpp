// The run that fills a 2-D symbol with the visible result of a computed drawing of its library.
#include "conversion/PersSymbole.h"

#include "database/BaseDD.h"
#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/EnvironnementTrv.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "foundation/BilanPers.h"
#include "foundation/TMemo.h"
#include "foundation/XPlan.h"
#include "conversion/PersLumiere.h"
#include "elements/building/SymboleServices.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PrmPers.h"

#include <cstddef>
#include <memory>

namespace {

// The drawing's view kinds and hidden-line modes that decide the run.
constexpr std::uint32_t kVuePerspective = 2;
constexpr std::uint32_t kCalculCoupe = 2;
// Run results of BaseDD::CalculPers.
constexpr std::int16_t kFini = 0;
constexpr std::int16_t kArrete = 1;

// The section settings of definition n of the library (0 names the first); false without one.
bool Coupe(BaseDD& library, std::uint16_t n, CoupeParam& out)
{
  CoupeListe* sections = library.GetCoupeListe();
  if (sections == nullptr)
    return false;
  std::uint32_t const count = sections->GetNbElem();
  std::uint32_t const id = n == 0 ? 1 : n;
  bool found = false;
  if (id <= count)
    if (auto* entry = static_cast<ElemCoupe*>(sections->GetElement(id))) {
      out = entry->GetCoupeParam();
      found = true;
    }
  sections->Unlock();
  return found;
}

// The working plane of environment n of the library, when it has that environment.
bool PlanEnvironnement(BaseDD& library, std::uint16_t n, XPlan& out)
{
  EnvListe* environments = n != 0 ? library.GetListeEnvTrv() : nullptr;
  if (environments == nullptr || n > environments->GetNbElem())
    return false;
  bool found = false;
  if (auto* e = static_cast<EnvironnementTrv*>(environments->GetElement(n)); e != nullptr && !e->EstEffacable()) {
    out.Init(e->fPlanOrigine, e->fPlanNormale);
    found = !e->fPlanNormale.EstVide();
  }
  environments->Unlock();
  return found;
}

class SymboleEngine final : public SymbolePers {
public:
  std::int16_t Calculer(Demande const& demande) override
  {
    if (demande.bibliotheque == nullptr || demande.dessin == nullptr || demande.destination == nullptr)
      return kArrete;
    BaseDD& library = *demande.bibliotheque;
    ElemD const& drawing = *demande.dessin;
    // A camera looking nowhere projects nothing: the symbol keeps what it shows.
    if ((drawing.fPhoto.fEye - drawing.fPhoto.fTarget).EstVide())
      return SymbolePers::kArrete;

    PersParam settings;
    drawing.GetPersParam(settings);
    if (demande.monochrome) {
      settings.fSegments = 1;
      settings.fOneColour = 1;
      settings.fColour.Set(0);
      settings.fFaces = 0;
      settings.fShadowMode = 0;
    }
    bool const section = drawing.fCalcul == kCalculCoupe;
    settings.fSectionOn = section ? 1 : 0;
    CoupeParam cut;
    bool const haveCut = section && Coupe(library, drawing.fCoupe, cut);
    if (section && !haveCut)
      settings.fSectionOn = 0;

    XPlan plane(drawing.fPlanOrigine, drawing.fPlanNormale);
    if (section)
      PlanEnvironnement(library, drawing.fEnvironnement, plane);
    std::unique_ptr<Projection> projection = drawing.fPhoto.InitProjection(drawing.fIndexPhoto, plane);
    if (projection == nullptr)
      return kArrete;

    // A perspective keeps only what lies on the observer's side of a plane one unit in front of the
    // target, so that nothing behind the eye is projected.
    alignas(PersElem::kAlignement) std::byte zone[512] = {};
    Faclip* clip = nullptr;
    if (drawing.fIndexPhoto == kVuePerspective) {
      XVecteur3 unit = drawing.fPhoto.fEye - drawing.fPhoto.fTarget;
      unit.Normer(1);
      XPlan front(drawing.fPhoto.fTarget + unit, unit);
      front.MakeVisi(drawing.fPhoto.fEye);
      clip = PersElem::Placer<Faclip>(zone, zone + sizeof zone);
      if (clip != nullptr) {
        clip->SetTaille(sizeof zone / 2);
        clip->InitClip(1, &front);
      }
    }

    gBilanPers.RAZGenerale();
    RAZBufPers();
    auto prm = std::make_unique<PrmPers>();
    prm->Init(&library, projection.get(), clip, &settings, haveCut ? &cut : nullptr);
    TMemo result;
    std::int32_t count = 0;
    std::uint8_t const hidden = drawing.fCalcul != 0 ? 1 : 0;
    std::int16_t const run = library.CalculPers(prm.get(), &result, &count, nullptr, hidden);
    std::int16_t answer = run == kFini ? kFait : run == kArrete ? SymbolePers::kArrete : kMemoire;
    if (run == kFini) {
      if (settings.fFaces != 0 && settings.fShadowMode != 0)
        OmbrerSelonReglages(*prm, settings, *projection);
      demande.destination->Vider();
      if (library.PersToBaseDD(demande.destination, prm.get(), &settings, projection.get()) != 0)
        answer = kMemoire;
    }
    prm->LibereTableFac();
    result.UnlockAll();
    return answer;
  }
};

}  // namespace

void RegisterSymboleEngine()
{
  static SymboleEngine engine;
  SymbolePersRegistration::Set(&engine);
}
