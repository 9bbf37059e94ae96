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

constexpr char const* kSource = "Source/S2/Pers/S/PersVol";

void Anomaly3(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, kSource, "VolFac3");
}

void Anomaly4(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, kSource, "VolFac4");
}

// The shared geometry of a face of n corners (3 or 4) with its edge flags.
struct Face {
  XPoint3 const* c;
  std::uint8_t const* bords;
  std::int32_t n;

  XPoint3 const& At(std::int32_t i) const { return c[i % n]; }

  XPlan Bord(std::int32_t i, PVec3 const& observer, bool visible) const
  {
    return VolPers::PlanBord(c, n, i, observer, visible);
  }

  // Occluder planes (moved back, observer visible) or complementary planes (observer hidden, not
  // moved): the face plane first, then the flagged edge planes. -1 for a degenerate face plane.
  std::int32_t Plans(XPlan* planes, PVec3 const& observer, bool complement) const
  {
    XPlan face(c[0], c[1], c[2]);
    if (face.EstVide())
      return -1;
    if (complement)
      MakeCach(face, observer);
    else
      MakeVisi(face, observer);
    std::int32_t count = 1;
    for (std::int32_t i = 0; i < n; ++i) {
      face.AjusterVI(c[i]);
      if (!bords[i])
        continue;
      XPlan const edge = Bord(i, observer, complement);
      if (!edge.EstVide())
        planes[count++] = edge;
    }
    if (!complement)
      face.EcarterM();
    planes[0] = face;
    return count;
  }

  // The edge planes, then the face plane, by the run's border and face modes.
  std::int32_t PlansMasque(XPlan* planes, PrmPers& prm, PVec3 const& observer) const
  {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      XPlan edge = Bord(i, observer, true);
      if (edge.EstVide())
        continue;
      if (prm.IsSBordInt())
        edge.EcarterM();
      else if (prm.IsSBordExt())
        edge.EcarterP();
      if (prm.IsCacheInt())
        edge.Inverser();
      planes[count++] = edge;
    }
    XPlan face;
    if (n == 3)
      face.Init(c[0], c[1], c[2]);
    else
      face.Init4(c);
    if (face.EstVide())
      return count;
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

  std::int32_t Bip(XPoint3* points, XPlan const& plane) const
  {
    std::int32_t found = 0;
    std::int16_t before = plane.Sens(c[n - 1]);
    for (std::int32_t i = 0; i < n && found < 2; ++i) {
      std::int16_t const here = plane.Sens(c[i]);
      if (here == 0)
        points[found++] = c[i];
      else if ((before > 0 && here < 0) || (before < 0 && here > 0))
        points[found++] = plane.IntersectionI(At(i + n - 1), c[i]);
      before = here;
    }
    return found;
  }

  // The section mask: the run's planes, restricted to the part of the face inside the domain.
  std::int32_t PlansInterCoupe(XPlan* planes, std::int32_t count, PrmPers& prm, PVec3 const& observer,
                               std::int32_t domaine) const
  {
    PrmCoupe const& coupe = prm.GetCoupe();
    if (!coupe.IsOpaque(domaine))
      return count;
    std::int32_t const where = coupe.IsInInterPlan(n, c, domaine);
    if (where == kVI)
      return 0;
    if (where != kPA)
      return count;
    XPlan limits[2];
    std::int32_t const nb = coupe.GetPlanOpaque(limits, domaine);
    for (std::int32_t j = 0; j < nb; ++j) {
      XPoint3 bip[2];
      if (Bip(bip, limits[j]) != 2)
        continue;
      XPlan cut;
      Init(cut, bip[0], bip[1], observer);
      if (cut.EstVide())
        continue;
      for (std::int32_t k = 0; k < n; ++k) {
        std::int16_t const side = limits[j].Sens(c[k]);
        if (side == 0)
          continue;
        if (side > 0)
          cut.MakeVisi(c[k]);
        else
          cut.MakeCach(c[k]);
        break;
      }
      if (prm.IsCacheExt())
        cut.Inverser();
      planes[count++] = cut;
    }
    return count;
  }

  // The prism over the outline along the normal, inside '__VI'.
  void Prisme(Faclip& prism, XVecteur3 const& normal) const
  {
    XPlan planes[4];
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      XPlan side;
      side.Init(At(i), At(i + 1) - At(i), normal);
      for (std::int32_t k = 2; k < n; ++k)
        side.MakeVisi(At(i + k));
      if (!side.EstVide())
        planes[count++] = side;
    }
    prism.InitFaclip(count, planes, kVI);
  }

  std::int32_t Voir(XPlan const& plane) const { return VolPers::VoirPoints(plane, n, c); }
};

void AppendMasque(PrmPers& prm, XPlan const* planes, std::int32_t n)
{
  if (n > 0 && prm.GetMasque())
    prm.GetMasque()->AjouteFaclip(planes, n, prm.GetCacheInt());
}

}  // namespace

// ---- VolFac3 ----

VolFac3::VolFac3()
{
  SetTailles(kTaille, Octets<VolFac3>());
  SetTaille(kTaille);
}

void VolFac3::Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  fPoints[0] = a;
  fPoints[1] = b;
  fPoints[2] = c;
  std::fill(fBords, fBords + 3, 0);
}

void VolFac3::CalculTaille()
{
  SetTailles(kTaille, Octets<VolFac3>());
}

Envelope VolFac3::GetVolume()
{
  Envelope e;
  e.Init(3, fPoints);
  return e;
}

bool VolFac3::EstVide()
{
  for (std::int32_t i = 0; i < 3; ++i) {
    if (fPoints[i] == fPoints[(i + 1) % 3]) {
      Anomaly3(337, 200);
      return true;
    }
  }
  return false;
}

std::uint32_t VolFac3::GetTailleMasque()
{
  return Faclip::EvalueTaille(4);
}

void VolFac3::SetBords(PVec3 const& observer)
{
  std::fill(fBords, fBords + 3, observer.IsNul() ? 0 : 1);
}

std::int32_t VolFac3::CalculVEq(XPlan* planes, PVec3 const& observer)
{
  std::int32_t const n = Face{fPoints, fBords, 3}.Plans(planes, observer, false);
  if (n < 0) {
    Anomaly3(338, 210);
    return 0;
  }
  return n;
}

std::int32_t VolFac3::CalculAntiEqS(XPlan* planes, PVec3 const& observer)
{
  std::int32_t const n = Face{fPoints, fBords, 3}.Plans(planes, observer, true);
  if (n < 0) {
    Anomaly3(339, 220);
    return 0;
  }
  return n;
}

std::int32_t VolFac3::GetPlanMasque(XPlan* planes, PrmPers& prm, PVec3 const& observer)
{
  return Face{fPoints, fBords, 3}.PlansMasque(planes, prm, observer);
}

std::int32_t VolFac3::GetBip(XPoint3* points, XPlan const& plane) const
{
  return Face{fPoints, fBords, 3}.Bip(points, plane);
}

void VolFac3::CalculEqC(Faclip& prism)
{
  prism.Init();
  if (EstVide()) {
    Anomaly3(341, 230);
    return;
  }
  Face{fPoints, fBords, 3}.Prisme(prism, GetNormal3(fPoints));
}

void VolFac3::CalculEqV(EqListe& list, PVec3 const& observer)
{
  if (EstVide())
    return;
  SetBords(observer);
  XPlan planes[kPlansEq];
  std::int32_t const n = CalculVEq(planes, observer);
  if (n > 0)
    list.AjouteFac(n, planes);
}

void VolFac3::CalculAntiEq(EqListe& list, PVec3 const& observer)
{
  if (EstVide())
    return;
  SetBords(observer);
  XPlan planes[kPlansEq];
  std::int32_t const n = CalculAntiEqS(planes, observer);
  if (n > 0)
    list.AjouteClip(n, planes);
}

void VolFac3::CalculMasque(PrmPers& prm)
{
  if (EstVide()) {
    Anomaly3(342, 240);
    return;
  }
  PVec3 const observer = prm.GetObs();
  if (observer.IsNul())
    return;
  XPlan planes[kPlansMasque];
  AppendMasque(prm, planes, GetPlanMasque(planes, prm, observer));
}

void VolFac3::CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine)
{
  if (EstVide()) {
    Anomaly3(343, 250);
    return;
  }
  PVec3 const observer = prm.GetObs();
  if (observer.IsNul())
    return;
  XPlan planes[kPlansMasque];
  std::int32_t const n = GetPlanMasque(planes, prm, observer);
  if (n == 0)
    return;
  AppendMasque(prm, planes, Face{fPoints, fBords, 3}.PlansInterCoupe(planes, n, prm, observer, domaine));
}

std::int32_t VolFac3::Voir(XPlan const& plane)
{
  return Face{fPoints, fBords, 3}.Voir(plane);
}

// ---- VolFac4 ----

VolFac4::VolFac4()
{
  SetTailles(kTaille, Octets<VolFac4>());
  SetTaille(kTaille);
}

void VolFac4::Init(XPoint3 const* points)
{
  std::copy(points, points + 4, fPoints);
  std::fill(fBords, fBords + 4, 0);
}

void VolFac4::Init(PFace4 const& face)
{
  XPoint3 const points[4] = {face.GetPoint(0), face.GetPoint(1), face.GetPoint(2), face.GetPoint(3)};
  Init(points);
}

void VolFac4::CalculTaille()
{
  SetTailles(kTaille, Octets<VolFac4>());
}

Envelope VolFac4::GetVolume()
{
  Envelope e;
  e.Init(4, fPoints);
  return e;
}

bool VolFac4::EstVide()
{
  PFace4 face;
  face.Init(fPoints);
  if (face.IsCoherent())
    return false;
  Anomaly4(344, 300);
  return true;
}

std::uint32_t VolFac4::GetTailleMasque()
{
  return Faclip::EvalueTaille(5);
}

void VolFac4::SetBords(PVec3 const& observer)
{
  std::fill(fBords, fBords + 4, observer.IsNul() ? 0 : 1);
}

bool VolFac4::IsFac3(VolFac3& triangle) const
{
  for (std::int32_t i = 0; i < 4; ++i) {
    if (fPoints[i].EstProcheDe(fPoints[(i + 1) % 4])) {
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
  first.Init(fPoints[0], fPoints[1], fPoints[2]);
  second.Init(fPoints[2], fPoints[3], fPoints[0]);
  return true;
}

template <class Op>
bool VolFac4::Reduit(std::int32_t anomaly, Op&& op)
{
  VolFac3 first;
  VolFac3 second;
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
    Anomaly4(anomaly, 310);
    return true;
  }
  return false;
}

std::int32_t VolFac4::CalculVEq(XPlan* planes, PVec3 const& observer)
{
  return std::max(0, Face{fPoints, fBords, 4}.Plans(planes, observer, false));
}

std::int32_t VolFac4::CalculAntiEqS(XPlan* planes, PVec3 const& observer)
{
  std::int32_t const n = Face{fPoints, fBords, 4}.Plans(planes, observer, true);
  if (n < 0) {
    Anomaly4(347, 320);
    return 0;
  }
  return n;
}

std::int32_t VolFac4::GetPlanMasque(XPlan* planes, PrmPers& prm, PVec3 const& observer)
{
  return Face{fPoints, fBords, 4}.PlansMasque(planes, prm, observer);
}

std::int32_t VolFac4::GetBip(XPoint3* points, XPlan const& plane) const
{
  return Face{fPoints, fBords, 4}.Bip(points, plane);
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
  // A quadrilateral that is not planar is covered whole, so that no half of it is lost.
  if (!face.EstCoplanaire()) {
    Face{fPoints, fBords, 4}.Prisme(prism, GetNormal(fPoints));
    return;
  }
  if (EstVide()) {
    Anomaly4(847, 330);
    return;
  }
  Face{fPoints, fBords, 4}.Prisme(prism, GetNormal(fPoints));
}

void VolFac4::CalculEqV(EqListe& list, PVec3 const& observer)
{
  if (Reduit(835, [&](VolFac3& t) { t.CalculEqV(list, observer); }))
    return;
  SetBords(observer);
  XPlan planes[kPlansEq];
  std::int32_t const n = CalculVEq(planes, observer);
  if (n > 0)
    list.AjouteFac(n, planes);
}

void VolFac4::CalculAntiEq(EqListe& list, PVec3 const& observer)
{
  if (Reduit(841, [&](VolFac3& t) { t.CalculAntiEq(list, observer); }))
    return;
  SetBords(observer);
  XPlan planes[kPlansEq];
  std::int32_t const n = CalculAntiEqS(planes, observer);
  if (n > 0)
    list.AjouteClip(n, planes);
}

void VolFac4::CalculMasque(PrmPers& prm)
{
  if (Reduit(348, [&](VolFac3& t) { t.CalculMasque(prm); }))
    return;
  PVec3 const observer = prm.GetObs();
  if (observer.IsNul())
    return;
  XPlan planes[kPlansMasque];
  AppendMasque(prm, planes, GetPlanMasque(planes, prm, observer));
}

void VolFac4::CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine)
{
  if (Reduit(349, [&](VolFac3& t) { t.CalculMasqueInterCoupe(prm, domaine); }))
    return;
  PVec3 const observer = prm.GetObs();
  if (observer.IsNul())
    return;
  XPlan planes[kPlansMasque];
  std::int32_t const n = GetPlanMasque(planes, prm, observer);
  if (n == 0)
    return;
  AppendMasque(prm, planes, Face{fPoints, fBords, 4}.PlansInterCoupe(planes, n, prm, observer, domaine));
}

std::int32_t VolFac4::Voir(XPlan const& plane)
{
  return Face{fPoints, fBords, 4}.Voir(plane);
}
