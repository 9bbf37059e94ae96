// What the element searches read of a drawing: its projection, observer, section setting and pick
// volume.
#include "drawing/ChercherVueDessin.h"

#include "database/ChercherServices.h"
#include "database/ViseurRecherche.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PrmPers.h"

namespace {

// Every answer goes through the drawing's current projection; a drawing without one answers as
// an empty plan (images at the origin, no pick volume), so a search finds nothing on it.
class VueDessin final : public ChercherVueServices {
public:
  XPoint2 ProjetteDessin(TDessin* d, XPoint3 const& p) override { return d ? d->Projette(p) : XPoint2(); }
  XPoint2 ProjetteProjection(TDessin* d, XPoint3 const& p) override
  {
    Projection* proj = Proj(d);
    return proj ? proj->Projette(p) : XPoint2();
  }
  bool EstDeTypeAxo(TDessin* d) override
  {
    Projection* proj = Proj(d);
    return proj && proj->EstDeTypeAxo();
  }
  bool EstDeTypeConique(TDessin* d) override
  {
    Projection* proj = Proj(d);
    return proj && proj->EstDeTypeConique();
  }
  XPoint3 GetObsPoint(TDessin* d) override
  {
    Projection* proj = Proj(d);
    return proj ? proj->GetObs().GetPoint() : XPoint3();
  }
  XVecteur3 GetObsVecteur(TDessin* d) override
  {
    Projection* proj = Proj(d);
    return proj ? proj->GetObs().GetVecteur() : XVecteur3();
  }
  XPoint3 Trav3ToProj3(TDessin* d, XPoint3 const& p) override
  {
    Projection* proj = Proj(d);
    return proj ? proj->Trav3ToProj3(p) : p;
  }
  XPoint3 DeplaceTravail(TDessin* d, XPoint3 const& p) override
  {
    Projection* proj = Proj(d);
    return proj ? proj->DeplaceTravail(p) : p;
  }
  bool IsCacheCoupe(TDessin* d) override
  {
    ClipVue* clip = d ? d->GetClipVue() : nullptr;
    PrmPers* prm = clip ? clip->GetPrmPers() : nullptr;
    return prm && prm->IsCacheCoupe();
  }
  std::unique_ptr<ChercherViseur> GetViseur(TDessin* d, XPoint3 const& p, double tol, XPoint3 const& min,
                                            XPoint3 const& max) override
  {
    Projection* proj = Proj(d);
    if (!proj)
      return nullptr;
    Viseur sight = proj->GetViseurProj(p, tol, min, max);
    if (!sight.IsReady())
      return nullptr;
    return std::make_unique<ViseurRecherche>(std::move(sight));
  }

private:
  static Projection* Proj(TDessin* d) { return d ? d->GetProj() : nullptr; }
};

}  // namespace

void RegisterChercherVueServices()
{
  static VueDessin vue;
  ChercherVueRegistration::Set(&vue);
}
