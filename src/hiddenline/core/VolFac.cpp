// Face volumes of triangles and quadrilaterals.
#include "hiddenline/core/VolFac.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/XPlanObserver.h"

#include <algorithm>

namespace {

// The anomalies of a face of n corners, each under its class's label.
struct Codes {
  // Stays a literal pointer because Anomaly hands it on to SetBug with the code.
  char const* label;
  std::int32_t planDegenere;  // occluder planes with a degenerate face plane; 0: not reported
  std::int32_t antiDegenere;
  std::int32_t masqueVide;
  std::int32_t coupeVide;
};

// CodesDe picks this set for N == 3, so a triangle that VolFac4 reduces to reports under the
// triangle's label and codes.
constexpr Codes kCodes3{"VolFac3", 338, 339, 342, 343};
constexpr Codes kCodes4{"VolFac4", 0, 347, 348, 349};

template <int N>
constexpr Codes const& CodesDe()
{
  return N == 3 ? kCodes3 : kCodes4;
}

void Anomaly(char const* label, std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersVol", label);
}

}  // namespace

// ---- shared by triangles and quadrilaterals ----

template <int N>
void VolFace<N>::SetPoints(XPoint3 const* points)
{
  // Clearing the flags with the corners means the planes of Plans come down to the face plane
  // alone until SetBords has run for an observer.
  std::copy(points, points + N, fPoints);
  std::fill(fBords, fBords + N, 0);
}

template <int N>
void VolFace<N>::SetBords(PVec3 const& observer)
{
  // Without an observer there is no eye to draw edge planes through, so each flag is cleared and
  // only the face plane is left.
  std::fill(fBords, fBords + N, observer.IsNul() ? 0 : 1);
}

template <int N>
Envelope VolFace<N>::GetVolume()
{
  Envelope e;
  e.Init(N, fPoints);
  return e;
}

template <int N>
std::uint32_t VolFace<N>::GetTailleMasque()
{
  // N edge planes and the face plane, the most GetPlanMasque can write: 4 for a triangle, 5 for a
  // quadrilateral.
  return Faclip::EvalueTaille(N + 1);
}

template <int N>
std::int32_t VolFace<N>::Plans(XPlan* planes, PVec3 const& observer, bool complement) const
{
  XPlan face(fPoints[0], fPoints[1], fPoints[2]);
  // Tested before anything is written, so on -1 the caller's array is untouched.
  if (face.EstVide())
    return -1;
  if (complement)
    MakeCach(face, observer);
  else
    MakeVisi(face, observer);
  // Slot 0 is kept for the face plane, which is stored last because the loop still adjusts it.
  // With N = 4 and four usable edges the count ends at 5, exactly kPlansEq.
  std::int32_t count = 1;
  for (std::int32_t i = 0; i < N; ++i) {
    // Done before the flag test, so each corner adjusts the face plane even when its edge gives no
    // plane.
    face.AjusterVI(fPoints[i]);
    if (!fBords[i])
      continue;
    // An occluder has the face's other corners behind each edge plane; the complement has them in
    // front. An edge that gives no plane is dropped, leaving fewer planes rather than a bad one.
    XPlan const edge = PlanBord(fPoints, N, i, observer, complement);
    if (!edge.EstVide())
      planes[count++] = edge;
  }
  if (!complement)
    face.EcarterM();
  planes[0] = face;
  return count;
}

template <int N>
std::int32_t VolFace<N>::CalculVEq(XPlan* planes, PVec3 const& observer)
{
  std::int32_t const n = Plans(planes, observer, false);
  if (n >= 0)
    return n;
  // The -1 becomes 0 either way, so callers simply append nothing; for a quadrilateral the code is
  // 0 and the case passes silently.
  if (CodesDe<N>().planDegenere != 0)
    Anomaly(CodesDe<N>().label, CodesDe<N>().planDegenere, 100);
  return 0;
}

template <int N>
std::int32_t VolFace<N>::CalculAntiEqS(XPlan* planes, PVec3 const& observer)
{
  std::int32_t const n = Plans(planes, observer, true);
  if (n >= 0)
    return n;
  Anomaly(CodesDe<N>().label, CodesDe<N>().antiDegenere, 110);
  return 0;
}

template <int N>
std::int32_t VolFace<N>::GetPlanMasque(XPlan* planes, PrmPers& prm, PVec3 const& observer) const
{
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    // The border flags are not consulted here: a mask takes each edge that yields a plane,
    // whatever SetBords left.
    XPlan edge = PlanBord(fPoints, N, i, observer, true);
    if (edge.EstVide())
      continue;
    // The shift comes before the flip below, so it is chosen against one orientation, the face in
    // front, whichever side the run hides.
    if (prm.IsSBordInt())
      edge.EcarterM();
    else if (prm.IsSBordExt())
      edge.EcarterP();
    if (prm.IsCacheInt())
      edge.Inverser();
    planes[count++] = edge;
  }
  XPlan face;
  if (N == 3)
    face.Init(fPoints[0], fPoints[1], fPoints[2]);
  else
    face.Init4(fPoints);
  // A degenerate face still returns its edge planes.
  if (face.EstVide())
    return count;
  // Turned towards the observer first so that the shift is relative to the eye; the final side is
  // set again afterwards from the run's mode.
  MakeVisi(face, observer);
  if (prm.IsSFaceInt())
    face.EcarterM();
  else if (prm.IsSFaceExt())
    face.EcarterP();
  if (prm.IsCacheInt())
    MakeVisi(face, observer);
  else
    MakeCach(face, observer);
  planes[count++] = face;
  return count;
}

template <int N>
std::int32_t VolFace<N>::GetBip(XPoint3* points, XPlan const& plane) const
{
  std::int32_t found = 0;
  // Starting from the last corner lets the first pass test the closing edge.
  std::int16_t before = plane.Sens(fPoints[N - 1]);
  for (std::int32_t i = 0; i < N && found < 2; ++i) {
    std::int16_t const here = plane.Sens(fPoints[i]);
    // A corner on the plane is taken as it stands, and a crossing needs strictly opposite signs,
    // so no corner is found twice. Signs 0, +, 0, - give corners 0 and 2; signs +, +, -, - give
    // the crossings of edges 3-0 and 1-2.
    if (here == 0)
      points[found++] = fPoints[i];
    else if ((before > 0 && here < 0) || (before < 0 && here > 0))
      points[found++] = plane.IntersectionI(fPoints[(i + N - 1) % N], fPoints[i]);
    before = here;
  }
  return found;
}

template <int N>
std::int32_t VolFace<N>::PlansInterCoupe(XPlan* planes, std::int32_t count, PrmPers& prm, PVec3 const& observer,
                                         std::int32_t domaine) const
{
  PrmCoupe const& coupe = prm.GetCoupe();
  if (!coupe.IsOpaque(domaine))
    return count;
  std::int32_t const where = coupe.IsInInterPlan(N, fPoints, domaine);
  // Returning 0 discards the planes already computed, so the caller adds no mask; any answer other
  // than '__PA' below keeps the full mask.
  if (where == kVI)
    return 0;
  if (where != kPA)
    return count;
  // Two limits at most fit: kPlansMasque is N + 3, for N edges, the face and two cuts.
  XPlan limits[2];
  std::int32_t const nb = coupe.GetPlanOpaque(limits, domaine);
  for (std::int32_t j = 0; j < nb; ++j) {
    XPoint3 bip[2];
    // Fewer than two meeting points give no line through which to lay a cut with the eye.
    if (GetBip(bip, limits[j]) != 2)
      continue;
    XPlan cut;
    Init(cut, bip[0], bip[1], observer);
    if (cut.EstVide())
      continue;
    // Only the part of the face inside the domain, behind the limit, hides.
    auto const corner = std::find_if(fPoints, fPoints + N, [&](XPoint3 const& p) { return limits[j].Sens(p) != 0; });
    // The first corner off the limit tells which side of the cut matches the front of the limit,
    // leaving the hiding part behind the cut.
    if (corner != fPoints + N) {
      if (limits[j].Sens(*corner) > 0)
        cut.MakeVisi(*corner);
      else
        cut.MakeCach(*corner);
    }
    // GetPlanMasque leaves the face in front of its edge planes unless IsCacheInt flips them, so
    // the cut, built with the hiding part behind, has to be turned to agree with them.
    if (prm.IsCacheExt())
      cut.Inverser();
    planes[count++] = cut;
  }
  return count;
}

template <int N>
void VolFace<N>::Prisme(Faclip& prism, XVecteur3 const& normal) const
{
  XPlan planes[N];
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    XPlan side;
    // The side plane holds both the edge and the normal; the other corners then turn it so that
    // the inside of the prism is in front, as '__VI' expects. For a quadrilateral the last corner
    // decides.
    side.Init(fPoints[i], fPoints[(i + 1) % N] - fPoints[i], normal);
    for (std::int32_t k = 2; k < N; ++k)
      side.MakeVisi(fPoints[(i + k) % N]);
    if (!side.EstVide())
      planes[count++] = side;
  }
  prism.InitFaclip(count, planes, kVI);
}

template <int N>
void VolFace<N>::CalculEqV(EqListe& list, PVec3 const& observer)
{
  if (EstVide())
    return;
  // Must precede the plane computation, which reads the flags. They are rewritten on each call, so
  // nothing carries over from an earlier observer.
  SetBords(observer);
  XPlan planes[kPlansEq];
  std::int32_t const n = CalculVEq(planes, observer);
  if (n > 0)
    list.AjouteFac(n, planes);
}

template <int N>
void VolFace<N>::CalculAntiEq(EqListe& list, PVec3 const& observer)
{
  if (EstVide())
    return;
  SetBords(observer);
  XPlan planes[kPlansEq];
  std::int32_t const n = CalculAntiEqS(planes, observer);
  // The reversed planes go in as a clip, where CalculEqV adds a face.
  if (n > 0)
    list.AjouteClip(n, planes);
}

template <int N>
void VolFace<N>::CalculMasque(PrmPers& prm)
{
  if (EstVide()) {
    // EstVide has already recorded its own anomaly; this second one tells that a mask was being
    // built.
    Anomaly(CodesDe<N>().label, CodesDe<N>().masqueVide, 120);
    return;
  }
  PVec3 const observer = prm.GetObs();
  if (observer.IsNul() || !prm.GetMasque())
    return;
  XPlan planes[kPlansMasque];
  std::int32_t const n = GetPlanMasque(planes, prm, observer);
  if (n > 0)
    prm.GetMasque()->AjouteFaclip(planes, n, prm.GetCacheInt());
}

template <int N>
void VolFace<N>::CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine)
{
  if (EstVide()) {
    Anomaly(CodesDe<N>().label, CodesDe<N>().coupeVide, 130);
    return;
  }
  PVec3 const observer = prm.GetObs();
  if (observer.IsNul() || !prm.GetMasque())
    return;
  XPlan planes[kPlansMasque];
  std::int32_t n = GetPlanMasque(planes, prm, observer);
  // Leaving here keeps section cuts from forming an occluder by themselves when the face gave no
  // plane.
  if (n == 0)
    return;
  n = PlansInterCoupe(planes, n, prm, observer, domaine);
  if (n > 0)
    prm.GetMasque()->AjouteFaclip(planes, n, prm.GetCacheInt());
}

// The template bodies exist only in this source file and the header declares these instances
// extern, so another N would need its own line here and there.
template class VolFace<3>;
template class VolFace<4>;

// ---- VolFac3 ----

VolFac3::VolFac3()
{
  SetTailles(kTaille, Octets<VolFac3>());
  SetTaille(kTaille);
}

void VolFac3::Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  XPoint3 const points[3] = {a, b, c};
  SetPoints(points);
}

void VolFac3::CalculTaille()
{
  SetTailles(kTaille, Octets<VolFac3>());
}

bool VolFac3::EstVide()
{
  for (std::int32_t i = 0; i < 3; ++i) {
    // The comparison is exact and includes the closing edge 2-0. Distinct corners on one line
    // pass, which is why Plans tests the face plane as well.
    if (fPoints[i] == fPoints[(i + 1) % 3]) {
      Anomaly("VolFac3", 337, 200);
      return true;
    }
  }
  return false;
}

void VolFac3::CalculEqC(Faclip& prism)
{
  // Initialised before the test, so an empty triangle still hands back a reset prism.
  prism.Init();
  if (EstVide()) {
    Anomaly("VolFac3", 341, 210);
    return;
  }
  Prisme(prism, GetNormal3(fPoints));
}

// ---- VolFac4 ----

VolFac4::VolFac4()
{
  SetTailles(kTaille, Octets<VolFac4>());
  SetTaille(kTaille);
}

void VolFac4::Init(PFace4 const& face)
{
  XPoint3 const points[4] = {face.GetPoint(0), face.GetPoint(1), face.GetPoint(2), face.GetPoint(3)};
  SetPoints(points);
}

void VolFac4::CalculTaille()
{
  SetTailles(kTaille, Octets<VolFac4>());
}

bool VolFac4::EstVide()
{
  PFace4 face;
  face.Init(fPoints);
  if (face.IsCoherent())
    return false;
  Anomaly("VolFac4", 344, 300);
  return true;
}

bool VolFac4::IsFac3(VolFac3& triangle) const
{
  for (std::int32_t i = 0; i < 4; ++i) {
    if (fPoints[i].EstProcheDe(fPoints[(i + 1) % 4])) {
      // Corner i + 1 is the one dropped: with corners 1 and 2 near, the triangle is 1, 3, 0. Only
      // the first near pair counts, so a second one is left for the triangle's own tests.
      triangle.Init(fPoints[i], fPoints[(i + 2) % 4], fPoints[(i + 3) % 4]);
      return true;
    }
  }
  return false;
}

bool VolFac4::IsGauche(VolFac3& first, VolFac3& second) const
{
  PFace4 face;
  face.Init(fPoints);
  if (face.EstCoplanaire())
    return false;
  // Both triangles share the diagonal 0-2 and keep the outline's turning order. When the corners
  // are coplanar neither argument is written.
  first.Init(fPoints[0], fPoints[1], fPoints[2]);
  second.Init(fPoints[2], fPoints[3], fPoints[0]);
  return true;
}

template <class Op>
bool VolFac4::Reduit(std::int32_t anomaly, Op&& op)
{
  VolFac3 first;
  VolFac3 second;
  // Near corners are looked for first, so such a face yields one triangle instead of being split
  // in two. The coherence test comes last and therefore sees only planar quadrilaterals with four
  // separate corners.
  if (IsFac3(first)) {
    op(first);
    return true;
  }
  if (IsGauche(first, second)) {
    op(first);
    op(second);
    return true;
  }
  if (EstVide()) {
    Anomaly("VolFac4", anomaly, 310);
    return true;
  }
  return false;
}

void VolFac4::CalculEqC(Faclip& prism)
{
  prism.Init();
  VolFac3 triangle;
  if (IsFac3(triangle)) {
    triangle.CalculEqC(prism);
    return;
  }
  PFace4 face;
  face.Init(fPoints);
  // Coherence is required only of a planar face; one that is not planar goes on to the prism over
  // its four corners.
  if (face.EstCoplanaire() && EstVide()) {
    Anomaly("VolFac4", 847, 320);
    return;
  }
  Prisme(prism, GetNormal(fPoints));
}

void VolFac4::CalculEqV(EqListe& list, PVec3 const& observer)
{
  // The qualified call runs the shared version directly; an unqualified one would come back to
  // this override without end.
  if (!Reduit(835, [&](VolFac3& t) { t.CalculEqV(list, observer); }))
    VolFace<4>::CalculEqV(list, observer);
}

void VolFac4::CalculAntiEq(EqListe& list, PVec3 const& observer)
{
  if (!Reduit(841, [&](VolFac3& t) { t.CalculAntiEq(list, observer); }))
    VolFace<4>::CalculAntiEq(list, observer);
}

void VolFac4::CalculMasque(PrmPers& prm)
{
  // The same code as masqueVide in kCodes4. Reduit meets an incoherent face first, so it is
  // reported from there.
  if (!Reduit(348, [&](VolFac3& t) { t.CalculMasque(prm); }))
    VolFace<4>::CalculMasque(prm);
}

void VolFac4::CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine)
{
  // For a face that is not planar, each triangle is placed against the section domain separately,
  // so one may be left out while the other still hides.
  if (!Reduit(349, [&](VolFac3& t) { t.CalculMasqueInterCoupe(prm, domaine); }))
    VolFace<4>::CalculMasqueInterCoupe(prm, domaine);
}
