// The searches' view of a drawing: its projections, its line of sight and a pick volume around it.
#include "drawing/ChercherVueTDessin.h"

#include "database/ChercherServices.h"
#include "database/ElemBase.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "hiddenline/core/Viseur.h"

namespace {

// The line of sight from an observer through a target, widened by a tolerance; an element is in
// sight when the sphere around its box comes within the tolerance of the line.
class ViseurDessin final : public ChercherViseur {
public:
  ViseurDessin(XPoint3 obs, XPoint3 cible, double tol) : fObs(obs), fCible(cible), fTol(tol)
  {
    fDir = cible - obs;
    double n = fDir.Norme();
    if (n > 0)
      fDir = fDir * (1.0 / n);
  }
  XPoint3 GetObs() const override { return fObs; }
  XPoint3 GetCible() const override { return fCible; }
  bool IsInSight(ElemBase* e) override
  {
    XPoint3 centre;
    double rayon = 0;
    e->GetCentreRayonEncombrement(&centre, &rayon);
    return DistanceLat(centre) <= rayon + fTol;
  }
  double DistanceOeil(XPoint3 const& p) const override { return (p - fObs) * fDir; }
  double DistanceLat(XPoint3 const& p) const override
  {
    XVecteur3 v = p - fObs;
    return (v - fDir * (v * fDir)).Norme();
  }

private:
  XPoint3 fObs;
  XPoint3 fCible;
  XVecteur3 fDir;
  double fTol;
};

class ChercherVueTDessin final : public ChercherVueServices {
public:
  XPoint2 ProjetteDessin(TDessin* d, XPoint3 const& p) override { return d->Projette(p); }
  XPoint2 ProjetteProjection(TDessin* d, XPoint3 const& p) override { return d->GetProj()->Projette(p); }
  bool EstDeTypeAxo(TDessin* d) override { return d->GetProj()->EstDeTypeAxo(); }
  bool EstDeTypeConique(TDessin* d) override { return d->GetProj()->EstDeTypeConique(); }
  XPoint3 GetObsPoint(TDessin* d) override { return d->GetObsClic(); }
  XVecteur3 GetObsVecteur(TDessin* d) override
  {
    Projection* p = d->GetProj();
    if (auto* axo = dynamic_cast<ProjAxo*>(p))
      return axo->GetVecteur();
    return p->GetObsClic() - p->GetCible();
  }
  XPoint3 Trav3ToProj3(TDessin* d, XPoint3 const& p) override { return d->GetProj()->Trav3ToProj3(p); }
  XPoint3 DeplaceTravail(TDessin* d, XPoint3 const& p) override { return d->GetProj()->DeplaceTravail(p); }
  bool IsCacheCoupe(TDessin* d) override { return d->GetTypeClip() != TDessin::kClipAucun; }
  std::unique_ptr<ChercherViseur> GetViseur(TDessin* d, XPoint3 const& p, double tol, XPoint3 const& min,
                                            XPoint3 const& max) override
  {
    Viseur v = d->GetProj()->GetViseurProj(p, tol, min, max);
    if (v.GetObs() == v.GetCible())
      return nullptr;
    return std::make_unique<ViseurDessin>(v.GetObs(), v.GetCible(), tol);
  }
};

}  // namespace

void RegisterChercherVueTDessin()
{
  static ChercherVueTDessin vue;
  ChercherVueRegistration::Set(&vue);
}
