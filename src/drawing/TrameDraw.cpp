// How the drawing grid draws itself and sends itself to a drawing procedure.
#include "database/Trame.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "foundation/PlanProj.h"

namespace {

// Turns what the grid sends into a procedure's primitives.
class NoeudsVersProcedure : public TrameNodeSink {
public:
  NoeudsVersProcedure(ProcDessin& p, TDessin& d) : fProc(p), fDessin(d) {}
  void Plume(std::uint32_t colour) override { fProc.ActionPlume(0, 0, colour, 0); }
  void Fleche(const XPoint3& O, const XVecteur3& V) override
  {
    XPoint3 origine = O;
    XVecteur3 direction = V;
    fDessin.DoExplosionVecteur(fProc, origine, direction);
  }
  void Noeud(const XPoint3& P) override { fProc.ActionPnt(P); }

private:
  ProcDessin& fProc;
  TDessin& fDessin;
};

}  // namespace

void Trame::Trace(TDessin* d)
{
  if (d == nullptr || fAffiche == 0)
    return;
  if (ProcDessin* p = d->GetProcDessin())
    DoExplosion(*p);
}

void Trame::DoExplosion(ProcDessin& p)
{
  TDessin* d = p.GetDessin();
  if (d == nullptr || d->GetProj() == nullptr)
    return;
  PlanProj plan;
  d->GetPlanTravail(plan);
  NoeudsVersProcedure sink(p, *d);
  EnvoyerNoeuds(plan, sink);
}
