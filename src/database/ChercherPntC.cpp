// Snapping: the candidates the snap switches ask for, and the one nearest to the pointer.
#include "database/BaseDD.h"

#include "database/ChercherServices.h"
#include "database/DessinServices.h"
#include "database/ElemBase.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"
#include "foundation/PlanProj.h"
#include "foundation/XPlan.h"

#include <cmath>

namespace {

// Candidates that take part in the choice at most.
constexpr int kMaxCandidats = 8;

// The candidates of one snap, in the order they were found.
struct Candidats {
  PntC points[kMaxCandidats];
  int nb = 0;

  bool Plein() const { return nb >= kMaxCandidats; }
  void Ajouter(PntC const& c)
  {
    // Once the array is full a further candidate is dropped, so the kinds gathered first take
    // precedence.
    if (!Plein())
      points[nb++] = c;
  }
};

// The working plane of the drawing: origin and normal.
struct PlanTravail {
  XPoint3 origine;
  // Stays vertical when no drawing service is registered, since Lire then changes nothing.
  XVecteur3 normale{0.0, 0.0, 1.0};

  void Lire(TDessin* d)
  {
    if (DessinServices* drawing = DessinRegistration::Get())
      drawing->GetPlanTravail(d, origine, normale);
  }
};

}  // namespace

// Resolves the candidate to a point and compares it with p in the projection's 2-D image, adding
// the horizontal and vertical gaps: gaps of 3 and 4 make 7, which a tol of 5 refuses. The bound
// itself is accepted. dist is written even for a refused candidate, but not when no view service
// is registered.
bool BaseDD::PntCIsOK(PntC* c, double* dist, XPoint3* p, double tol, TDessin* d)
{
  XPoint3 pt;
  const std::int16_t answer = c->GetPt(&pt, this);
  ChercherVueServices* vue = ChercherVueRegistration::Get();
  if (!vue)
    return false;
  const XPoint2 a = vue->ProjetteProjection(d, pt);
  const XPoint2 b = vue->ProjetteProjection(d, *p);
  *dist = std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
  return answer == 0 && *dist <= tol;
}

std::int16_t BaseDD::ChercherPntC(TDessin* d, XPoint3* p, PntC* out, PrefSnap* snap, double tol, std::uint32_t mask,
                                  std::uint8_t stop, Filtre filter)
{
  // Comes before the early returns, so out is initialised from the pointer position even when the
  // answer is 0.
  out->Init(p);
  if (!snap || !snap->fSnap)
    return 0;
  const bool wasLocked = IsLocked();
  // Unlocks only if the base was unlocked on entry, so a lock held by the caller survives. It is
  // needed after the element searches because ChercherUnParmi keeps the base as it is when it
  // returns an element.
  auto relacher = [&] {
    if (!wasLocked)
      Unlock();
  };

  PlanTravail plan;
  XPlan orthogonal;
  PlanProj vertical;
  const XVecteur3 haut(0.0, 0.0, 1.0);
  if (snap->fZSnap) {
    plan.Lire(d);
    orthogonal.Init(plan.origine, plan.normale);
    vertical.Init(plan.origine, plan.normale);
  }
  // A point found on screen, carried onto the working plane when Z projection is on.
  auto surPlan = [&](XPoint3 pt) {
    if (snap->fZSnap)
      pt = snap->fVSnap ? vertical.Projette(pt, haut) : orthogonal.Projette(pt);
    return pt;
  };
  XVecteur3 vecteurZ = snap->fZSnap ? plan.normale : XVecteur3(0.0, 0.0, 0.0);

  Candidats candidats;
  double dist = 0.0;
  auto garderSiProche = [&](PntC& c) {
    if (PntCIsOK(&c, &dist, p, tol, d))
      candidats.Ajouter(c);
  };

  if (snap->fXSnap) {
    ElemBase* a = nullptr;
    ElemBase* b = nullptr;
    ChercherDeuxSegCer(p, &a, &b, tol, mask);
    // Two elements near the pointer may still cross far from it, so the intersection has to pass
    // garderSiProche as well.
    if (a && b) {
      PntC c;
      c.Init(eIntersection, p, a->GetID(), a->CoinProche(p), b->GetID(), b->CoinProche(p), nullptr, 0, 0);
      garderSiProche(c);
    }
    relacher();
  }
  // The identifier outlives the unlocking below; the plane snaps further down fetch the element
  // again from it.
  std::uint32_t eId = 0;
  // One search serves four switches. The two green ones use only the identifier it leaves in eId.
  if (snap->fOSnap || snap->fSnapExtremite || snap->fSnapGreen1 || snap->fSnapGreen2) {
    if (ElemBase* e = ChercherUn(p, tol, mask, filter)) {
      eId = e->GetID();
      const std::int32_t coin = e->CoinProche(p);
      if (snap->fOSnap) {
        PntC c;
        c.Init(ePointProche, p, eId, -2, 0, 0, nullptr, 0, 0);
        garderSiProche(c);
      }
      if (snap->fSnapExtremite) {
        PntC c;
        c.Init(ePointElement, p, eId, coin, 0, 0, nullptr, 0, 0);
        garderSiProche(c);
      }
    }
    relacher();
  }
  XPoint3 trouve;
  std::uint32_t id = 0;
  std::int16_t index = 0, face = 0, segment = 0;
  // Takes what the last search left in trouve and id, so it must run before the next search
  // overwrites them. There is no PntCIsOK test here: tol counts only as far as that search applied
  // it.
  auto ajouterEcran = [&](PntCType kind, std::int32_t mod) {
    XPoint3 pt = surPlan(trouve);
    PntC c;
    c.Init(kind, &pt, id, mod, 0, 0, &vecteurZ, snap->fZSnap, snap->fVSnap);
    candidats.Ajouter(c);
  };
  if (snap->fPSnap && ChercherPt(p, d, &trouve, &id, &index, tol))
    ajouterEcran(ePointElement, index);
  if (snap->fSnapOuverture && GetPtOuv(p, d, &trouve, &id, &index, tol))
    ajouterEcran(ePointElement, index);
  // Packs the face above the low 16 bits and adds the segment: face 2 with segment 3 gives 131075.
  if (snap->fSnapPointOuverture && GetPtOnOuv(p, d, &trouve, &id, &face, &segment, tol, stop))
    ajouterEcran(ePointProche, std::int32_t(face) * 65536 + segment);
  if (snap->fLSnap && GetPtOnObj(p, d, &trouve, &id, &face, &segment, tol, filter))
    ajouterEcran(ePointProche, std::int32_t(face) * 65536 + segment);
  if (eId != 0 && (snap->fSnapGreen1 || snap->fSnapGreen2)) {
    // Read here again because the plane was loaded above only under fZSnap, while these snaps need
    // its normal in either case.
    plan.Lire(d);
    XVecteur3 normale = plan.normale;
    if (ElemBase* e = GetElem(eId)) {
      if (snap->fSnapGreen1) {
        PntC c;
        c.Init(eSegmentPlan, p, eId, e->SegProche(p, d), 0, 0, &normale, 0, 0);
        candidats.Ajouter(c);
      }
      if (snap->fSnapGreen2) {
        PntC c;
        c.Init(ePlanPlan, p, eId, e->FaceProche(p, d, 0), 0, 0, &normale, 0, 0);
        candidats.Ajouter(c);
      }
    }
    relacher();
  }

  if (candidats.nb == 0)
    return 0;
  // The pointer is carried onto the working plane in the same way as the points found on screen,
  // so that under Z projection their distances are compared within that plane.
  const XPoint3 reference = surPlan(*p);
  double best = 0.0;
  int choisi = -1;
  for (int i = 0; i < candidats.nb; ++i) {
    XPoint3 pt;
    candidats.points[i].GetPt(&pt, this);
    const double dd = (pt - reference).Norme();
    // The first candidate is taken whatever its distance; after that only a strictly nearer one
    // replaces it, so the earlier wins a tie: distances 5, 3, 3 choose the second.
    if (choisi < 0 || dd < best) {
      best = dd;
      choisi = i;
    }
  }
  *out = candidats.points[choisi];
  return 1;
}
