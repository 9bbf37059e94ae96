// The pick volume: its modes, its planes, and the in-sight, nearest-point and depth questions.
#include "hiddenline/core/Viseur.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PCercle.h"
#include "platform/system/Registration.h"

#include <cmath>

namespace {

// The line passed is a fixed number chosen by the caller, not the real source line. Recording does
// not interrupt anything: each caller goes on to its own fallback answer.
void Anomalie(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PViseur", "Viseur");
}

// One infinite or NaN coordinate is enough to refuse the point. It guards the sight's two ends
// before planes are built, and a computed crossing in ProcheSegment.
bool Fini(XPoint3 const& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// ---- modes ----

void Viseur::Init()
{
  // Observer, target and tolerance keep their values; mode 0 alone stops them from being used as a
  // line, since EstLineaire is then false.
  fEtat = kNonInitialise;
  fMode = 0;
  fMasque.reset();
}

void Viseur::SetPonctuel(XPoint3 const& P, double t)
{
  SetMode(kPonctuel, XPoint3(), P, t);
}

void Viseur::SetAxoInfinie(XPoint3 const& A, XPoint3 const& B, double t)
{
  SetMode(kAxoInfinie, A, B, t);
}

void Viseur::SetAxoDemiInfinie(XPoint3 const& A, XPoint3 const& B, double t)
{
  SetMode(kAxoDemiInfinie, A, B, t);
}

void Viseur::SetAxoFinie(XPoint3 const& A, XPoint3 const& B, double t)
{
  SetMode(kAxoFinie, A, B, t);
}

void Viseur::SetConique(XPoint3 const& eye, XPoint3 const& P, double t)
{
  SetMode(kConique, eye, P, t);
}

void Viseur::SetToujours()
{
  SetMode(kToujours, XPoint3(), XPoint3(), 0.0);
}

void Viseur::SetJamais()
{
  SetMode(kJamais, XPoint3(), XPoint3(), 0.0);
}

// Leaves the state and the mask alone, so CalculMasque must follow before any question is asked;
// until then an earlier mask goes on answering for the earlier sight.
void Viseur::SetMode(std::int32_t mode, XPoint3 const& observer, XPoint3 const& target, double t)
{
  fMode = mode;
  fObs = observer;
  fCible = target;
  // Written so that NaN, too, falls back to the point tolerance.
  fTolerance = t > 0.0 ? t : PVX::GetEpsilon();
}

void Viseur::CalculMasque()
{
  // Cleared before any test, so that each early return below leaves no mask of a previous sight
  // behind.
  fMasque.reset();
  fEtat = kNonInitialise;
  if (fMode < 1 || fMode > kDernierMode) {
    fEtat = kModeInconnu;
    return;
  }
  // A line of sight without a direction or a finite point bounds no volume: no mask is made
  // rather than planes of no meaning.
  if (EstLineaire() && (GetDir().EstVide() || !Fini(fObs) || !Fini(fCible))) {
    // Only modes 1 to 4 are stopped here. A point sight with a target that is not finite goes on
    // to the builder, where GetPlansMasque answers 0.
    Anomalie(446, 88);
    return;
  }
  ViseurMaskBuilder* builder = platform::Registration<ViseurMaskBuilder>::Get();
  if (!builder)
    return;
  // The builder reads mode, points and tolerance back from this object while the state is still 0,
  // so what it calls, such as GetPlansMasque, must not require IsReady.
  fMasque = builder->CalculMasque(*this);
  if (fMasque)
    fEtat = kMasquePret;
}

// Null has two meanings: not ready, which is recorded, or ready with a mask that holds no list,
// which is not.
EqListe const* Viseur::GetMasque() const
{
  if (!IsReady()) {
    Anomalie(529, 90);
    return nullptr;
  }
  return Liste();
}

EqListe const* Viseur::Liste() const
{
  // The state alone is not enough: a defaulted move copies fEtat but empties the pointer, so a
  // moved-from volume still says it is ready.
  return IsReady() && fMasque ? fMasque->GetListe() : nullptr;
}

EqListe const* Viseur::ListePour(std::int32_t anomaly) const
{
  EqListe const* list = Liste();
  if (!list)
    Anomalie(anomaly, 120);
  return list;
}

// ---- lines and planes ----

void Viseur::GetDroite(XDroite& line) const
{
  // Anchored at the target: a parallel sight's observer may lie 5e19 away, and nearest points
  // measured from there would lose every digit that matters near the target.
  line.Init(fCible, GetDir());
}

void Viseur::GetDroiteVisee(XDroite& line) const
{
  // The ray and the segment start at the observer because it bounds them: a point behind the eye
  // of a conical sight comes back to the eye itself. Only the unbounded line may be anchored at
  // the target.
  switch (fMode) {
  case kAxoInfinie:
    GetDroite(line);
    return;
  case kAxoDemiInfinie:
  case kConique:
    line.InitFiniInfini(fObs, fCible);
    return;
  case kAxoFinie:
    line.InitFini(fObs, fCible);
    return;
  default:
    line.Init();
  }
}

XVecteur3 Viseur::GetAxe() const
{
  // A point sight's observer is the origin, so the target minus it would turn the cube with the
  // target's place (and leave none at the origin): its cube stands on a fixed axis instead.
  if (fMode == kPonctuel)
    return XVecteur3(0.0, 0.0, 1.0);
  return GetDir();
}

void Viseur::GetContourCible(XPoint3* c) const
{
  // A is perpendicular to the axis and B to both, each brought to the tolerance's length. With A =
  // (t,0) and B = (0,t) the corners run (t,t), (t,-t), (-t,-t), (-t,t): neighbours in the array
  // share a side, which GetPlansMasque relies on.
  XVecteur3 const D = GetAxe();
  XVecteur3 A = D.GetOrtho();
  XVecteur3 B = D ^ A;
  A.Normer(fTolerance);
  B.Normer(fTolerance);
  XPoint3 const& T = fCible;
  c[0] = T + A + B;
  c[1] = T + A - B;
  c[2] = T - A - B;
  c[3] = T - A + B;
}

// Four sides come first, then the ends: 4 planes for the infinite and conical sights, 5 for the
// half-infinite one, 6 for the finite one and the point's cube. The caller's array must hold
// kMaxPlans.
std::int32_t Viseur::GetPlansMasque(XPlan* planes) const
{
  XVecteur3 const D = GetAxe();
  if (fMode < kAxoInfinie || fMode > kPonctuel || D.EstVide() || !Fini(fObs) || !Fini(fCible))
    return 0;
  XPoint3 c[4];
  GetContourCible(c);
  std::int32_t n = 0;
  for (int i = 0; i < 4; ++i) {
    XPlan& side = planes[n++];
    if (fMode == kConique)
      side.Init(c[i], c[(i + 1) % 4], fObs);
    else
      side.Init(c[i], c[(i + 1) % 4], D);
    // The two corners that are not on this side lie within the volume, so they settle which way
    // the plane faces.
    side.MakeCach(c[(i + 2) % 4]);
    side.MakeCach(c[(i + 3) % 4]);
  }
  if (fMode == kAxoDemiInfinie || fMode == kAxoFinie) {
    planes[n].Init(fObs, D);
    planes[n++].MakeCach(fCible);
  }
  if (fMode == kAxoFinie) {
    planes[n].Init(fCible, D);
    planes[n++].MakeCach(fObs);
  }
  if (fMode == kPonctuel) {
    XVecteur3 half = D;
    // The sides already stand one tolerance away from the target; the front and back planes at the
    // same distance close the cube.
    half.Normer(fTolerance);
    XPoint3 const front = fCible + half;
    XPoint3 const back = fCible - half;
    planes[n].Init(front, D);
    planes[n++].MakeCach(back);
    planes[n].Init(back, D);
    planes[n++].MakeCach(front);
  }
  return n;
}

// ---- in sight ----

bool Viseur::IsInSight(XPoint3 const& p) const
{
  EqListe const* list = ListePour(455);
  if (!list)
    return true;
  // A point on the boundary, which answers '__PA', counts as in sight.
  return list->ExactVoirP(p) != kVI;
}

bool Viseur::IsInSight(XPoint3 const& a, XPoint3 const& b) const
{
  EqListe const* list = ListePour(456);
  if (!list)
    return true;
  XPoint3 const pq[2] = {a, b};
  std::int32_t const answer = list->ExactVoirB(pq);
  if (answer != kPA)
    return answer != kVI;
  // The plane-by-plane answer also says '__PA' for a segment passing outside near an edge of the
  // volume; the cut decides.
  CoupSegE cut;
  list->Couper(pq, cut);
  return cut.VisibleGlobal() != kVI;
}

bool Viseur::IsInSight(XPoint3 const* quad) const
{
  EqListe const* list = ListePour(459);
  if (!list)
    return true;
  std::int32_t const answer = list->ExactVoir4P(quad);
  if (answer != kPA)
    return answer != kVI;
  return PolygoneDansVolume(4, quad);
}

bool Viseur::IsInSight(Envelope const& e) const
{
  EqListe const* list = ListePour(458);
  if (!list)
    return true;
  std::int32_t const answer = list->ExactVoir(e);
  // An empty box has no faces to clip, so the list's answer stands, '__PA' counting as in sight.
  if (answer != kPA || !e.EstReelle())
    return answer != kVI;
  // A box meets the convex volume when the volume's target lies in it or one of its faces meets it.
  XPoint3 const lo = e.GetMin();
  XPoint3 const hi = e.GetMax();
  // Needed when the box swallows the volume: a cube of half-side 1 inside a box of half-side 10
  // touches none of its faces, yet is met.
  if (lo.x <= fCible.x && fCible.x <= hi.x && lo.y <= fCible.y && fCible.y <= hi.y && lo.z <= fCible.z &&
      fCible.z <= hi.z)
    return true;
  XPoint3 bottom[4];
  XPoint3 top[4];
  e.GetBasHaut(bottom, top);
  if (PolygoneDansVolume(4, bottom) || PolygoneDansVolume(4, top))
    return true;
  for (int i = 0; i < 4; ++i) {
    int const j = (i + 1) % 4;
    XPoint3 const side[4] = {bottom[i], bottom[j], top[j], top[i]};
    if (PolygoneDansVolume(4, side))
      return true;
  }
  return false;
}

bool Viseur::IsInSight(PCercle const& c) const
{
  EqListe const* list = ListePour(457);
  if (!list)
    return true;
  // The whole circle is cut first and the arc's own cut laid on it afterwards. Once inverted, the
  // parts outside the volume count as '__CA', so '__CA' all along means that no drawn part lies
  // inside.
  PCercle whole;
  whole.Init(c);
  whole.SetEntier();
  CoupSegE cut;
  list->Couper(whole, cut);
  cut.Inverser();
  CoupSegE arc;
  c.GetCoupInterne(arc);
  cut.AjouterPA(arc, kCA);
  return cut.VisibleGlobal() != kCA;
}

// Clips the polygon by one plane after another and stops once nothing is left. The planes face
// out, hence the inversion before each clip. With no planes at all, only the mode that sees
// nothing answers false.
bool Viseur::PolygoneDansVolume(std::int32_t n, XPoint3 const* polygon) const
{
  XPlan planes[kMaxPlans];
  std::int32_t const count = GetPlansMasque(planes);
  if (count == 0)
    return fMode != kJamais;
  XPoint3 kept[XPlan::kCacherMaxPoints];
  for (std::int32_t i = 0; i < n; ++i)
    kept[i] = polygon[i];
  for (std::int32_t i = 0; i < count && n > 0; ++i) {
    XPlan inside = planes[i];
    inside.Inverser();
    n = inside.Cacher(kept, n, XPlan::kCacherMaxPoints);
    // A clip that needs more corners than the buffer holds cannot say no.
    if (n == XPlan::kCacherRefused)
      return true;
  }
  return n > 0;
}

// ---- nearest points ----

XPoint3 Viseur::ProchePlan(XPlan const& plane) const
{
  if (fMode == kPonctuel)
    return plane.Projette(fCible);
  // Without a line to follow, the plane's origin is given, as it is at least a point of the plane.
  if (!EstLineaire() || GetDir().EstVide())
    return plane.GetOrigine();
  XDroite sight;
  GetDroiteVisee(sight);
  return sight.PlusProche(plane);
}

XPoint3 Viseur::GetPointProche(XPlan const& plane) const
{
  if (!IsReady()) {
    Anomalie(451, 400);
    return plane.GetOrigine();
  }
  return ProchePlan(plane);
}

XPoint3 Viseur::ProcheSegment(XPoint3 const& a, XPoint3 const& b) const
{
  // Equal ends would give a segment without direction.
  if (a == b)
    return a;
  XDroite segment;
  segment.InitFini(a, b);
  if (fMode == kPonctuel)
    return segment.PlusProche(fCible);
  if (!EstLineaire())
    return a;
  XDroite sight;
  GetDroiteVisee(sight);
  if (!sight.EstVide() && !sight.EstParallele(segment)) {
    XVecteur3 const u = b - a;
    XPlan plane;
    // This plane holds the segment and the common perpendicular of the two lines, so the sight
    // crosses it where it passes closest. For a sight along z through the origin and a segment
    // from (-1,1,0) to (1,1,0), the plane is z = 0, the crossing (0,0,0) and the answer (0,1,0).
    plane.Init(a, u, GetDir() ^ u);
    XPoint3 const closest = sight.PlusProche(plane);
    if (Fini(closest))
      return segment.PlusProche(closest);
  }
  // Reached when the sight is empty, parallel to the segment, or gives no finite crossing: the end
  // nearer to the observer wins, and a tie keeps a.
  return Profondeur(CalculPosViseur(b)) < Profondeur(CalculPosViseur(a)) ? b : a;
}

XPoint3 Viseur::GetPointProche(XPoint3 const& a, XPoint3 const& b) const
{
  if (!IsReady()) {
    Anomalie(452, 440);
    return a;
  }
  return ProcheSegment(a, b);
}

XPoint3 Viseur::GetPointProche(XPoint3 const* q) const
{
  XPoint3 const S = CalculPosViseur(Milieu(q, 4));
  XPlan plane;
  plane.Init4(q);
  XVecteur3 const N = GetNormal(q, 4);
  if (plane.EstVide() || N.EstVide()) {
    // A quadrilateral without area: the nearest of its edges.
    XPoint3 best = ProcheSegment(q[0], q[1]);
    double bestLat = (CalculPosViseur(best) - best).Norme();
    for (int i = 1; i < 4; ++i) {
      XPoint3 const p = ProcheSegment(q[i], q[(i + 1) % 4]);
      double const lat = (CalculPosViseur(p) - p).Norme();
      if (lat < bestLat) {
        best = p;
        bestLat = lat;
      }
    }
    return best;
  }
  XPoint3 const P = plane.Projette(S);
  XPlan edges[4];
  for (int i = 0; i < 4; ++i) {
    // Each edge plane stands upright on the quadrilateral and faces inwards, so a negative side
    // means beyond that edge.
    edges[i].Init(q[i], q[(i + 1) % 4], N);
    edges[i].MakeVisi(q[(i + 2) % 4]);
    edges[i].MakeVisi(q[(i + 3) % 4]);
  }
  for (int i = 0; i < 4; ++i) {
    if (edges[i].Sens(P) >= 0)
      continue;
    // The foot on the edge may overshoot an end, and the corner there is then the answer. On the
    // unit square from (0,0), P = (2,-1) is beyond edge 0, its foot (2,0) is beyond edge 1, and
    // q[1] = (1,0) is returned.
    XPoint3 const Q = edges[i].Projette(P);
    if (edges[(i + 1) % 4].Sens(Q) < 0)
      return q[(i + 1) % 4];
    if (edges[(i + 3) % 4].Sens(Q) < 0)
      return q[i];
    return Q;
  }
  return P;
}

// Works on the sphere around the box, not on the box itself. With radius 2 and the sight 5 away
// from the centre, the point lies 2/5 of the way towards the sight.
XPoint3 Viseur::GetPointProche(Envelope const& e) const
{
  XPoint3 const C = e.GetCentre();
  double const r = e.GetRayon() > 0.0 ? e.GetRayon() : 0.0;
  XPoint3 const S = CalculPosViseur(C);
  XVecteur3 const towards = S - C;
  double const d = towards.Norme();
  // Inside the sphere the position on the sight is itself the answer, and the division below never
  // meets a zero distance.
  if (d <= r)
    return S;
  return C + towards * (r / d);
}

XPoint3 Viseur::GetPointProche(PCercle const& c) const
{
  XPlan plane;
  c.GetPlan(plane);
  return c.GetProche(ProchePlan(plane));
}

// ---- positions, depths, lateral distances ----

XPoint3 Viseur::CalculPosViseur(XPoint3 const& p) const
{
  if (!EstLineaire())
    return p;
  if (GetDir().EstVide())
    return fObs;
  XDroite sight;
  GetDroiteVisee(sight);
  return sight.PlusProche(p);
}

XPoint3 Viseur::GetPosViseur(XPoint3 const& a, XPoint3 const& b) const
{
  return CalculPosViseur(GetPointProche(a, b));
}

XPoint3 Viseur::GetPosViseur(Envelope const& e) const
{
  return CalculPosViseur(GetPointProche(e));
}

XPoint3 Viseur::GetPosViseur(PCercle const& c) const
{
  return CalculPosViseur(GetPointProche(c));
}

double Viseur::Profondeur(XPoint3 const& position) const
{
  if (fMode == kToujours || fMode == kJamais) {
    Anomalie(447, 600);
    return 0.0;
  }
  // The distance has no sign: on an infinite sight, a point behind the observer gets a positive
  // depth too.
  return (position - fObs).Norme();
}

double Viseur::Lateral(XPoint3 const& nearest) const
{
  if (!EstLineaire())
    return 0.0;
  return (CalculPosViseur(nearest) - nearest).Norme();
}

double Viseur::DistanceOeil(XPoint3 const& p) const { return Profondeur(GetPosViseur(p)); }
// Three steps: the thing's nearest point, its position on the sight, then the distance of that
// position from the observer. The lateral distances below stop at the gap between the first two.
double Viseur::DistanceOeil(XPoint3 const& a, XPoint3 const& b) const { return Profondeur(GetPosViseur(a, b)); }
double Viseur::DistanceOeil(Envelope const& e) const { return Profondeur(GetPosViseur(e)); }
double Viseur::DistanceOeil(PCercle const& c) const { return Profondeur(GetPosViseur(c)); }

double Viseur::DistanceLat(XPoint3 const& p) const { return Lateral(p); }
double Viseur::DistanceLat(XPoint3 const& a, XPoint3 const& b) const { return Lateral(GetPointProche(a, b)); }
double Viseur::DistanceLat(Envelope const& e) const { return Lateral(GetPointProche(e)); }
double Viseur::DistanceLat(PCercle const& c) const { return Lateral(GetPointProche(c)); }
