// What the searches along a line of sight ask of wall blocks, openings and texts.
#include "elements/ChercherElemKinds.h"

#include "database/BaseDD.h"
#include "database/ChercherServices.h"
#include "database/ElemBase.h"
#include "database/ViseurRecherche.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Texte.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/VolBloc.h"
#include "foundation/BilanPers.h"

#include <algorithm>
#include <climits>

namespace {

// The drawing's section, when its hidden-line settings cut the model; null otherwise.
PrmCoupe* CoupeDuDessin(TDessin* d)
{
  ClipVue* clip = d ? d->GetClipVue() : nullptr;
  PrmPers* prm = clip ? clip->GetPrmPers() : nullptr;
  return prm && prm->IsCacheCoupe() ? &prm->GetCoupe() : nullptr;
}

std::int32_t Place(std::uint32_t capacity) { return std::int32_t(std::min<std::uint32_t>(capacity, INT32_MAX)); }

// Answers of the kinds through their own line-of-sight operations.
class RechercheDesElements final : public ChercherElemServices {
public:
  std::uint32_t FInterDroiteCoupe(ElemBase* wall, TDessin* d, XPoint3 const& a, XPoint3 const& b, double* t,
                                  std::uint32_t capacity) override
  {
    if (!wall || capacity == 0)
      return 0;
    XPoint3 from = a, to = b;
    PrmCoupe* coupe = CoupeDuDessin(d);
    const std::int32_t n = coupe ? wall->InterDroiteCoupe(from, to, t, Place(capacity), *coupe)
                                 : wall->InterDroite(from, to, t, Place(capacity));
    return Compte(n, capacity);
  }

  // The opening's geometry copied into a scratch wall block, which answers for its faces.
  std::uint32_t InterDroiteOuverture(ElemBase* opening, TDessin* d, XPoint3 const& a, XPoint3 const& b, bool cut,
                                     double* t, std::uint32_t capacity) override
  {
    auto* ouv = dynamic_cast<Ouv*>(opening);
    if (!ouv || capacity == 0)
      return 0;
    Bloc geometry;
    static_cast<BlocGeo&>(geometry) = static_cast<BlocGeo const&>(*ouv);
    XPoint3 from = a, to = b;
    PrmCoupe* coupe = cut ? CoupeDuDessin(d) : nullptr;
    const std::int32_t n = coupe ? geometry.InterDroiteCoupe(from, to, t, Place(capacity), *coupe)
                                 : geometry.InterDroite(from, to, t, Place(capacity));
    return Compte(n, capacity);
  }

  // The opening's wall as a solid less the solids of all its openings: a point is visible when it
  // lies outside the masonry or inside an opening. The test leaves the engine's anomaly report as
  // it was: a pick is no hidden-line run.
  bool IsInStoneVisible(ElemBase* opening, XPoint3 const& p) override
  {
    auto* ouv = dynamic_cast<Ouv*>(opening);
    BaseDD* base = ouv ? ouv->GetBase() : nullptr;
    auto* wall = base && ouv->GetIDPere() != 0 ? dynamic_cast<Bloc*>(base->GetElem(ouv->GetIDPere())) : nullptr;
    if (!wall)
      return true;
    const BilanPers report = gBilanPers;
    bool visible = true;
    VolBloc solid;
    solid.InitSansOuv(*wall);
    if (!solid.EstVideConst() && solid.IsIn(p) != kVI) {
      visible = false;
      for (Ouv* o = wall->GetFirstOuverture(); o && !visible; o = wall->GetNextOuverture(o)) {
        Bloc geometry;
        static_cast<BlocGeo&>(geometry) = static_cast<BlocGeo const&>(*o);
        VolBloc hole;
        hole.InitSansOuv(geometry);
        visible = !hole.EstVideConst() && hole.IsIn(p) == kCA;
      }
    }
    gBilanPers = report;
    return visible;
  }

  bool TexteContient(ElemBase* text, XPoint3 const& p) override
  {
    auto* texte = dynamic_cast<Texte*>(text);
    return texte && texte->Contient(&p);
  }

  bool GetPointProche(ElemBase* e, ChercherViseur& sight, XPoint3* out) override
  {
    auto* viseur = dynamic_cast<ViseurRecherche*>(&sight);
    if (!e || !viseur)
      return false;
    *out = e->GetPointProche(viseur->Get());
    return true;
  }

private:
  static std::uint32_t Compte(std::int32_t n, std::uint32_t capacity)
  {
    return n <= 0 ? 0 : std::min(std::uint32_t(n), capacity);
  }
};

}  // namespace

void RegisterChercherElemServices()
{
  static RechercheDesElements kinds;
  ChercherElemRegistration::Set(&kinds);
}
