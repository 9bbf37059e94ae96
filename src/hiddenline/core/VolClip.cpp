// The clip volume of a view's window.
#include "hiddenline/core/VolClip.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/XPlanObserver.h"

#include <algorithm>

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersVol", "VolClip");
}

}  // namespace

void VolClip::Init(XPoint3 const* points, std::int32_t n)
{
  // A count outside the range is clamped, not refused: a negative n keeps no points, so EstVide
  // later answers true, and points past kMaxPoints are dropped.
  fNb = std::clamp(n, 0, kMaxPoints);
  std::copy(points, points + fNb, fPoints);
  fClip = 1;
  // Every slot is cleared before SetBord(-1) marks the first fNb, so reusing a four-point volume
  // for a triangle leaves no mark on slot 3.
  ClearBords();
  SetBord(-1);
  SetTailles(kTaille, Octets<VolClip>());
  SetTaille(kTaille);
}

void VolClip::SetBord(std::int32_t i)
{
  // The bound is the array's capacity, not fNb; a mark set at or beyond fNb has no effect, since
  // PlansBord stops at fNb.
  if (i > kMaxPoints - 1) {
    Anomaly(361, 100);
    return;
  }
  if (i >= 0) {
    fBords[i] = 1;
    return;
  }
  // Any negative index marks all the edges in use.
  std::fill(fBords, fBords + fNb, 1);
}

void VolClip::ClearBords()
{
  std::fill(fBords, fBords + kMaxPoints, 0);
}

void VolClip::CalculTaille()
{
  SetTailles(kTaille, Octets<VolClip>());
}

Envelope VolClip::GetVolume()
{
  Envelope e;
  e.InitPleine();
  return e;
}

bool VolClip::EstVide()
{
  if (fClip == 0 || fNb < 3) {
    Anomaly(359, 110);
    return true;
  }
  // Counts the edges whose ends differ, the closing edge from the last point to the first
  // included; fewer than three enclose no area.
  std::int32_t longues = 0;
  for (std::int32_t i = 0; i < fNb; ++i)
    if (!fPoints[i].EstProcheDe(fPoints[(i + 1) % fNb]))
      ++longues;
  if (longues < 3)
    return true;
  if (fNb == 3)
    return false;
  // Four edges can all have length and the outline still fold onto itself: A, B, A, D passes the
  // count above but is caught here.
  if (fPoints[0].EstProcheDe(fPoints[2])) {
    Anomaly(535, 120);
    return true;
  }
  if (fPoints[1].EstProcheDe(fPoints[3])) {
    Anomaly(536, 125);
    return true;
  }
  // Beyond a triangle, three remaining edges mean points were merged: A, A, B, C counts 3 of 4 and
  // is treated as empty.
  if (longues == 3) {
    Anomaly(537, 130);
    return true;
  }
  return false;
}

std::uint32_t VolClip::GetTailleMasque()
{
  return Faclip::EvalueTaille(5);
}

// The planes are packed without gaps, so planes[k] need not belong to edge k. The caller provides
// room for fNb planes; a null observer gives none.
std::int32_t VolClip::PlansBord(XPlan* planes, PVec3 const& observer, bool visible) const
{
  std::int32_t count = 0;
  if (observer.IsNul())
    return 0;
  for (std::int32_t i = 0; i < fNb; ++i) {
    if (!fBords[i])
      continue;
    XPlan const edge = PlanBord(fPoints, fNb, i, observer, visible);
    // An edge lying along the line of sight bounds nothing.
    if (!edge.EstVide())
      planes[count++] = edge;
  }
  return count;
}

void VolClip::CalculEq(EqListe& list, PVec3 const& observer, bool visible, std::int32_t anomalyEmpty,
                       std::int32_t anomalyRoom)
{
  // Emptiness is tested first and decides which anomaly is reported; the list's room is checked
  // only for a usable polygon.
  bool const empty = EstVide();
  if (empty || list.IsNotTailleDispo(kPlaceEq)) {
    Anomaly(empty ? anomalyEmpty : anomalyRoom, 140);
    list.AjouteFixe(kCA);
    return;
  }
  XPlan planes[kMaxPoints];
  std::int32_t const n = PlansBord(planes, observer, visible);
  if (n > 0)
    list.AjouteFaclip(planes, n, visible ? kVI : kCA);
}

void VolClip::CalculEqV(EqListe& list, PVec3 const& observer)
{
  CalculEq(list, observer, true, 363, 364);
}

void VolClip::CalculAntiEq(EqListe& list, PVec3 const& observer)
{
  CalculEq(list, observer, false, 365, 366);
}

void VolClip::CalculMasque(PrmPers& prm)
{
  EqListe* masque = prm.GetMasque();
  if (!masque)
    return;
  if (EstVide()) {
    Anomaly(368, 150);
    masque->AjouteFixe(kCA);
    return;
  }
  // The polygon's own points, not the unused slots, centre its plane.
  XPlan plane;
  plane.Init(fPoints, fNb);
  if (plane.EstVide()) {
    Anomaly(369, 155);
    masque->AjouteFixe(kCA);
    return;
  }
  PVec3 const observer = prm.GetObs();
  // A null observer skips this test, but PlansBord then gives no plane and the mask ends with
  // anomaly 370, nothing appended.
  if (!observer.IsNul() && Sens(plane, observer) == 0) {
    masque->AjouteFixe(kCA);
    return;
  }
  XPlan planes[kMaxPoints];
  std::int32_t const n = PlansBord(planes, observer, true);
  // The shift precedes the inversion, so it is applied in the orientation PlanBord gave.
  for (std::int32_t i = 0; i < n; ++i) {
    if (prm.IsBordInt())
      planes[i].EcarterM();
    else if (prm.IsBordExt())
      planes[i].EcarterP();
    if (prm.IsCacheExt())
      planes[i].Inverser();
  }
  if (n == 0) {
    Anomaly(370, 160);
    return;
  }
  masque->AjouteFaclip(planes, n, prm.GetCacheExt());
}

void VolClip::CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine)
{
  PrmCoupe const& coupe = prm.GetCoupe();
  if (!coupe.IsOpaque(domaine))
    return;
  // The polygon's entry goes in first; the domain's limits follow as a separate entry.
  CalculMasque(prm);
  XPlan limits[2];
  std::int32_t const n = coupe.GetPlanOpaque(limits, domaine);
  if (prm.IsCacheExt())
    for (std::int32_t i = 0; i < n; ++i)
      limits[i].Inverser();
  if (n > 0 && prm.GetMasque())
    prm.GetMasque()->AjouteFaclip(limits, n, prm.GetCacheInt());
}

std::int32_t VolClip::Voir(XPlan const& plane)
{
  return VoirPoints(plane, fNb, fPoints);
}
