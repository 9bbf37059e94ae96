// Arcs and dimensions in hidden-line runs: engine arcs, dimension faces, supporting arcs, arc partitions.
#include "database/BaseDD.h"
#include "drawing/ProcActionPers.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Cotation.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "foundation/BilanPers.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/FaceEnglobante.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/Viseur.h"

#include <cmath>

namespace {

// Presents arcs and dimensions to the hidden-line engine. An arc becomes its supporting circle
// plus a cut or partition that keeps its own part, and a dimension becomes one flat quadrilateral
// around its box. The size answers and the creation calls test the same PrmPers flags, and
// creation adds to the group that PrmPers holds. Problems are reported to gBilanPers through
// Anomalie, and no error code goes back to the caller.
void Anomalie(std::int32_t code, std::int32_t line, char const* label)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersBDDC", label);
}

// A whole turn in fixed-point positions.
constexpr std::int32_t kTour = 1048576000;

}  // namespace

// ---- arc ----

void Cercle::GetSupport(PCercle& c) const { c.Init(GetCentre(), GetNormal(0), GetRayon()); }

void Cercle::GetCoup(PCercle& c) const
{
  if (Is(kCerclePlein)) {
    c.SetEntier();
    return;
  }
  XPoint3 start;
  XPoint3 middle;
  XPoint3 end;
  GetPDep(&start);
  GetPInter(&middle);
  GetPFin(&end);
  c.SetCoupe(start, middle, end);
}

void Cercle::GetSupportArc(PCercle& c) const
{
  GetSupport(c);
  GetCoup(c);
}

void Cercle::GetCoup(PersCer const& arc, CoupSeg& partition) const
{
  if (Is(kCerclePlein)) {
    partition.Init(kVI);
    return;
  }
  XPoint3 p;
  // p is reused for the three points, so each position is taken before the next call overwrites
  // it.
  std::int32_t a = arc.GetPos(*GetPDep(&p));
  std::int32_t b = arc.GetPos(*GetPFin(&p));
  std::int32_t const m = arc.GetPos(*GetPInter(&p));
  // Full circles have already returned, so equal positions mean the two ends fell on one step,
  // which leaves no range to tell from its complement.
  if (a == b) {
    partition.Init(kCA);
    Anomalie(200, 70, "Cercle");
    return;
  }
  if (a > b)
    std::swap(a, b);
  // Init needs its bounds in rising order, hence the swap. Ends at 800 and 200 give the range 200
  // to 800; an intermediate point at 900 lies outside it, so the partition is inverted.
  partition.Init(a, b, kTour);
  // The visible part is the one that holds the intermediate point, wrapping through 0 if need be.
  if (m < a || m > b)
    partition.Inverser();
}

std::int32_t Cercle::ExactVisibleGlobal(EqListe& masks)
{
  // The question is put for the whole circle, without the arc's cut.
  PCercle whole;
  GetSupport(whole);
  return masks.ExactVoirC(whole);
}

bool Cercle::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Cercle::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Cercle::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Cercle::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

std::uint64_t Cercle::GetTailleCer() const
{
  // A dry run of the explosion that CreeCer performs, counting instead of storing. After a failure
  // the count reached so far is still returned.
  ProcActionNbCerPers count;
  count.RAZ();
  if (DoExplosion(count) != 0)
    Anomalie(744, 100, "Cercle");
  return count.GetTailleNecessaire();
}

std::uint64_t Cercle::GetTailleObj(PrmPers& prm) { return prm.IsCer() ? GetTailleCer() : 0; }

void Cercle::CreeCer(PrmPers& prm) const
{
  PersGroupe* group = prm.GetObjet();
  if (!group) {
    Anomalie(745, 110, "Cercle");
    return;
  }
  ProcActionCerPers arcs;
  arcs.SetBuffer(group);
  arcs.SetAttribut(GetAttributPers(prm));
  if (DoExplosion(arcs) != 0)
    Anomalie(746, 115, "Cercle");
}

void Cercle::CreeObj(PrmPers& prm) const
{
  if (prm.IsCer())
    CreeCer(prm);
}

// ---- dimension ----

void Cotation::GetContour(XPoint3* quad) const
{
  XPlan plane;
  GetPlan(plane, 0);
  XPoint3 lo;
  XPoint3 hi;
  // When no box is answered, all eight corners coincide at the stored origin.
  if (GetEncombrement(&lo, &hi) == 0)
    lo = hi = GetOrigineStockee();
  XPoint3 corners[8];
  for (int k = 0; k < 8; ++k) {
    // The bits of k choose the corner: k = 5 takes hi.x, lo.y and hi.z. All eight are mapped one
    // by one, because a rotated box can't be rebuilt from two mapped corners.
    corners[k] = XPoint3((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    if (fBase)
      fBase->TransformePt(&corners[k]);
  }
  GetFaceEnglobante(plane, quad, corners, 8);
}

std::int32_t Cotation::ExactVisibleGlobal(EqListe& masks)
{
  XPoint3 quad[4];
  GetContour(quad);
  return masks.ExactVoir4P(quad);
}

std::uint64_t Cotation::GetTailleSeg() const { return PersFace::EvalueTaille(); }
// Must accept the same flags as CreeObj, which adds the face for either of them.
std::uint64_t Cotation::GetTailleObj(PrmPers& prm) { return prm.IsSeg() || prm.IsCer() ? GetTailleSeg() : 0; }

void Cotation::CreeSeg(PrmPers& prm) const
{
  PersGroupe* group = prm.GetObjet();
  if (!group) {
    Anomalie(579, 200, "Cotation");
    return;
  }
  PVec3 observer = prm.GetObs();
  if (VueDeProfil(observer))
    return;
  XPoint3 quad[4];
  GetContour(quad);
  TMatrice4 m;
  if (fBase) {
    XVecteur3 shift;
    fBase->GetMatrice(&m, &shift);
  }
  group->AjouteFaceC(quad, GetAttributPers(prm), m);
}

void Cotation::CreeObj(PrmPers& prm) const
{
  if (prm.IsSeg() || prm.IsCer())
    CreeSeg(prm);
}

// ---- angular and linear dimensions ----

void CotationA::GetSupportArc(PCercle& c) const
{
  XPoint3 O;
  XPoint3 E;
  XPoint3 Q;
  GetOrigine(&O);
  GetExtremite(&E);
  GetCentre(&Q);
  XVecteur3 n = GetNormal(0);
  // The unit length matters below: n ^ r then has the length of r, which keeps M on the circle.
  n.Normer(1.0);
  double const theta = GetAngle().GetAngleRadian();
  XVecteur3 const r = O - Q;
  c.Init(Q, n, r.Norme());
  // Turns the origin by half the angle about n to get a point inside the arc. With Q at zero, r =
  // (2, 0, 0), n = (0, 0, 1) and a right angle, M is about (1.414, 1.414, 0).
  XPoint3 const M = Q + r * std::cos(theta / 2.0) + (n ^ r) * std::sin(theta / 2.0);
  c.SetCoupe(O, M, E);
}

bool CotationA::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 CotationA::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double CotationA::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double CotationA::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

bool CotationL::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 CotationL::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double CotationL::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double CotationL::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }
