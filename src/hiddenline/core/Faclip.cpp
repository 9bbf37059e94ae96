// Convex occluders and the convex pieces of concave occluders.
#include "hiddenline/core/Faclip.h"

#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersObj.h"
#include "hiddenline/core/ProduitsPlan.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

// The area between a fixed part's end and the area's end holds n planes.
bool RoomForPlanes(std::byte const* start, std::byte const* end, std::int32_t n)
{
  // The order test comes before the cast: a negative distance turned unsigned would pass for a
  // huge area.
  return end && end >= start && static_cast<std::size_t>(end - start) >= Faclip::OctetsPlans(n);
}

// Cuts the piece by one plane and answers its global answer, as the cut gives it when it does.
template <class PlaneCut, class Part>
std::int32_t CutByPlane(PlaneCut& cut, XPlan const& plane, Part& part)
{
  // Segment and arc cuts return nothing, so the piece is asked for its global answer; face cuts
  // return theirs and spare that question.
  if constexpr (std::is_void_v<decltype(cut(plane, part))>) {
    cut(plane, part);
    return part.VisibleGlobal();
  } else {
    return cut(plane, part);
  }
}

// Starts from `inside`; each plane's cut, '__VI' in front, is merged with `outside` dominating unless
// it is wholly `inside`, until the result is wholly `outside`.
template <class Temp, class Part, class PlaneCut>
void CutPlaneByPlane(Part& out, XPlan const* planes, std::int32_t n, std::int32_t inside, std::int32_t outside,
                     PlaneCut&& cut)
{
  // Without planes the result stays wholly `inside`. The running state is handed to each merge and
  // taken back from it, so it must always describe `out` as it stands.
  out.Init(inside);
  std::int32_t state = out.VisibleGlobal();
  Temp part;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t const cutState = CutByPlane(cut, planes[i], part);
    if (cutState == inside)
      continue;
    state = out.AjouterPA(part, outside, state, cutState);
    if (state == outside)
      return;
  }
}

// The side of one point, its plane product given: XPlan's answer for the point.
std::int32_t CotePoint(double d)
{
  std::int16_t const s = Signe(d);
  // A product of exactly zero is neither side: the point is on the plane and answers '__PA'.
  return s < 0 ? kCA : s > 0 ? kVI : kPA;
}

// The plane side of a few points as XPlan's side test of them answers it: on the plane, or on
// both sides, is across.
template <int N>
std::int32_t CoteDesPoints(PointsParPaires<N> const& points, XPlan const& plane)
{
  double d[2 * N];
  for (int k = 0; k < N; ++k) {
    PaireReels const pair = points.Produits(k, plane);
    d[2 * k] = pair[0];
    d[2 * k + 1] = pair[1];
  }
  CotesBande<2 * N> const sides(d);
  // Equal flags mean that both sides were met, or neither because the points lie on the plane;
  // both cases answer '__PA'.
  if (sides.devant != sides.derriere)
    return sides.devant ? kVI : kCA;
  return kPA;
}

}  // namespace

// ---- Faclip ----

bool Faclip::PlansTiennent(std::int32_t n) const
{
  return RoomForPlanes(reinterpret_cast<std::byte const*>(this) + Octets<Faclip>(), GetFinZone(), n);
}

void Faclip::SetPlan(std::int32_t n, XPlan const* planes)
{
  // The count is cleared before appending, so planes that do not fit leave the region with none
  // rather than with the old ones.
  fNb = 0;
  SetTailles(0, 0);
  AjouteEq(n, planes);
}

void Faclip::SetPlan(XPlan const& a, XPlan const& b, XPlan const& c, XPlan const& d)
{
  XPlan const planes[] = {a, b, c, d};
  SetPlan(4, planes);
}

void Faclip::AjouteEq(std::int32_t n, XPlan const* planes)
{
  // All or nothing: when the n planes do not fit behind those already held, none is added and the
  // count stays.
  if (n <= 0 || !PlansTiennent(fNb + n))
    return;
  // The planes live in raw storage right behind the fixed part, hence construction in place; the
  // count rises only once they exist.
  XPlan* into = Plans() + fNb;
  for (std::int32_t i = 0; i < n; ++i)
    std::construct_at(into + i, planes[i]);
  fNb += n;
  SetTailles(0, 0);
}

void Faclip::InitFaclip(std::int32_t n, XPlan const* planes, std::int32_t code)
{
  fInterieur = code;
  // '__VI' inside gives '__CA' outside; every other inside code, '__PA' included, gives '__VI'
  // outside.
  fExterieur = code == kVI ? kCA : kVI;
  SetPlan(n, planes);
}

// Swaps the meaning of the region without touching its planes: what they enclose becomes visible
// and the rest hidden.
void Faclip::SetClip()
{
  fInterieur = kVI;
  fExterieur = kCA;
}

void Faclip::CalculTaille()
{
  SetTailles(EvalueTaille(fNb), Octets<Faclip>() + OctetsPlans(fNb));
}

EqPers* Faclip::Copie(void* place, std::uint32_t room, void const* end) const
{
  Faclip* copy = PlaceCopie<Faclip>(place, room, end);
  // InitFaclip carries the inside code along, so the copy of a clip region is again a clip region.
  if (copy)
    copy->InitFaclip(fNb, Plans(), fInterieur);
  return copy;
}

template <class Side>
std::int32_t Faclip::Walk(Side&& side) const
{
  // One plane with the thing wholly outside settles the answer. A straddled plane only lowers it
  // to '__PA' and the walk goes on, since a later plane may still exclude the thing: for a face
  // occluder, sides '__CA', '__PA', '__VI' answer '__VI'. A thing beyond a corner that straddles
  // its planes stays '__PA', so that answer means undecided, not proven partial.
  std::int32_t answer = fInterieur;
  XPlan const* planes = Plans();
  for (std::int32_t i = 0; i < fNb; ++i) {
    std::int32_t const s = side(planes[i]);
    if (s == fExterieur)
      return fExterieur;
    if (s == kPA)
      answer = kPA;
  }
  return answer;
}

std::int32_t Faclip::Voir(Envelope const& e) const
{
  if (e.EstReelle())
    return Walk([&](XPlan const& q) { return e.VisibleGlobalReelle(q); });
  return Walk([&](XPlan const& q) { return e.VisibleGlobal(q); });
}

std::int32_t Faclip::VoirP(XPoint3 const& p) const
{
  return Walk([&](XPlan const& q) { return q.Voir(p); });
}

std::int32_t Faclip::VoirPresque(XPoint3 const& p) const
{
  // A point almost on a plane counts as on it, yet another plane that puts it outside still wins
  // in Walk.
  return Walk([&](XPlan const& q) { return q.ContientPresqueC(p) ? kPA : q.Voir(p); });
}

std::int32_t Faclip::Voir4P(XPoint3 const* p) const
{
  // The corners are arranged once, before the walk, and reused for each plane's products.
  PointsParPaires<2> const corners(p);
  return Walk([&](XPlan const& q) { return CoteDesPoints(corners, q); });
}

std::int32_t Faclip::VoirNP(std::int32_t n, XPoint3 const* p) const
{
  return Walk([&](XPlan const& q) { return q.Voir(n, p); });
}

std::int32_t Faclip::VoirC(PCercle const& c) const
{
  return Walk([&](XPlan const& q) { return c.Voir(q); });
}

// Stricter than Walk about touching: a segment with no end strictly inside some plane is outside.
// For a face occluder, products 0 and 3 answer '__VI', where a plain side test would give '__PA'.
// Products 0 and -2 leave the answer at '__CA', because touching from within does not count as
// crossing.
std::int32_t Faclip::VoirB(XPoint3 const* pq) const
{
  std::int32_t answer = fInterieur;
  XPlan const* planes = Plans();
  PointsParPaires<1> const ends(pq);
  for (std::int32_t i = 0; i < fNb; ++i) {
    PaireReels const d = ends.Produits(0, planes[i]);
    std::int32_t const a = CotePoint(d[0]);
    std::int32_t const b = CotePoint(d[1]);
    if (a != fInterieur && b != fInterieur)
      return fExterieur;
    if (a == fExterieur || b == fExterieur)
      answer = kPA;
  }
  return answer;
}

void Faclip::PartVisible(PersObj& object)
{
  object.PartVisible(*this);
}

bool Faclip::PartVisibleVu(PersObj& object, Envelope const& vu)
{
  return object.PartVisibleVu(*this, vu);
}

bool Faclip::PartVisibleTracked(PersObj& object, Envelope& visible)
{
  // What lies outside `visible` is hidden already; a face occluder that hides nothing inside it
  // changes nothing of the object.
  if (fInterieur != kCA || !visible.EstReelle())
    return EqPers::PartVisibleTracked(object, visible);
  // True here means that the object may still show something, not that it was changed. `visible`
  // is not narrowed in this method, so it stays a valid, if looser, bound for the occluders asked
  // next.
  if (Voir(visible) == kVI)
    return true;
  // The group's box holds `visible`: asking it again could only answer that something is hidden.
  if (object.GetType() == PersObj::kGroupe)
    static_cast<PersGroupe&>(object).PartVisibleEnfants(*this);
  else
    object.PartVisible(*this);
  return !object.WhollyHidden();
}

// ---- EqFaceC ----

void EqFaceC::Init(XPoint3 const& centre, std::int32_t n, XPlan const* planes)
{
  // Order matters in `planes`: the first is the face itself, the others bound the zone where its
  // side counts. When they do not fit, the count stays 0 and the questions answer '__ND'.
  fCentre = centre;
  fNb = 0;
  SetTailles(0, 0);
  if (n <= 0 || !RoomForPlanes(reinterpret_cast<std::byte const*>(this) + Octets<EqFaceC>(), GetFinZone(), n))
    return;
  for (std::int32_t i = 0; i < n; ++i)
    std::construct_at(Plans() + i, planes[i]);
  fNb = n;
}

void EqFaceC::CalculTaille()
{
  SetTailles(EvalueTaille(fNb), Octets<EqFaceC>() + Faclip::OctetsPlans(fNb));
}

EqPers* EqFaceC::Copie(void* place, std::uint32_t room, void const* end) const
{
  EqFaceC* copy = PlaceCopie<EqFaceC>(place, room, end);
  if (copy)
    copy->Init(fCentre, fNb, Plans());
  return copy;
}

// Being behind one of the bounding planes puts the thing out of the face's reach, '__ND';
// otherwise the side of plane 0 is the answer. Straddling a bounding plane does not exclude: sides
// '__CA', '__PA', '__VI' answer '__CA'. A negative `anomaly` keeps the empty case silent.
template <class Side>
std::int32_t EqFaceC::Decide(std::int32_t anomaly, Side&& side) const
{
  if (fNb == 0) {
    if (anomaly >= 0)
      gBilanPers.SetBug(anomaly, 700 + anomaly, "Source/S2/Pers/S/PMasque", "EqFaceC");
    return kND;
  }
  XPlan const* planes = Plans();
  for (std::int32_t i = 1; i < fNb; ++i)
    if (side(planes[i]) == kCA)
      return kND;
  return side(planes[0]);
}

std::int32_t EqFaceC::VoirP(XPoint3 const& p) const
{
  return Decide(86, [&](XPlan const& q) { return q.Voir(p); });
}

std::int32_t EqFaceC::Voir4P(XPoint3 const* p) const
{
  return Decide(87, [&](XPlan const& q) { return q.Voir(p); });
}

std::int32_t EqFaceC::VoirNP(std::int32_t n, XPoint3 const* p) const
{
  return Decide(525, [&](XPlan const& q) { return q.Voir(n, p); });
}

std::int32_t EqFaceC::VoirC(PCercle const& c) const
{
  return Decide(88, [&](XPlan const& q) { return c.Voir(q); });
}

std::int32_t EqFaceC::Voir(Envelope const& e) const
{
  if (fNb == 0)
    return kND;
  XPlan const* planes = Plans();
  for (std::int32_t i = 1; i < fNb; ++i) {
    // The first bounding plane whose central test answers '__PA' or '__CA' settles the question. A
    // centre behind it gives '__ND' when the whole box is behind too, or when the box lies wholly
    // in front of the face; otherwise the box is undecided.
    std::int32_t const centre = e.VisibleCentral(planes[i]);
    if (centre == kPA)
      return kPA;
    if (centre != kCA)
      continue;
    if (e.VisibleGlobal(planes[i]) == kCA)
      return kND;
    return e.VisibleGlobal(planes[0]) == kVI ? kND : kPA;
  }
  return e.VisibleGlobal(planes[0]);
}

std::int32_t EqFaceC::VoirB(XPoint3 const* pq) const
{
  if (fNb == 0)
    return kND;
  XPlan const* planes = Plans();
  XPlan const& face = planes[0];
  XVecteur3 const dir = pq[1] - pq[0];
  // Zero when the segment runs parallel to the face; this must be ruled out before the division
  // below.
  double const along = face * dir;
  if (along == 0.0)
    return kND;
  // Position on the segment's line where it meets the face: products 3 at the start and -1 at the
  // end give 3/4. Outside 0 to 1 the meeting point lies beyond the ends, but it must still pass
  // the bounding planes.
  double const s = -(face * pq[0]) / along;
  XPoint3 const meet = pq[0] + dir * s;
  for (std::int32_t i = 1; i < fNb; ++i)
    if (planes[i].Voir(meet) == kCA)
      return kND;
  if (s > 0.0 && s < 1.0)
    return kPA;
  // The segment does not cross the face between its ends, so one end gives its side; a start lying
  // on the face has no side and the other end is asked.
  return face * pq[0] == 0.0 ? face.Voir(pq[1]) : face.Voir(pq[0]);
}

// ---- cuts ----

// A convex region meets a segment in one stretch, so the plane-by-plane merge reduces to the
// latest entering and the earliest leaving crossing, each the position a single plane's cut gives.
void Faclip::Couper(XPoint3 const* pq, CoupSeg& out) const
{
  // The single-stretch shortcut writes visible and hidden stretches directly, so it serves only
  // the codes '__VI' and '__CA'.
  if (fInterieur != kVI && fInterieur != kCA) {
    CutPlaneByPlane<CoupSegE>(out, Plans(), fNb, fInterieur, fExterieur,
                              [&](XPlan const& q, CoupSeg& part) { part.InitCoup(pq, q); });
    return;
  }
  // A plane's front is '__VI': it keeps the face occluder's outside and the clip region's inside.
  bool const frontIsInside = fInterieur == kVI;
  std::int32_t enter = 0;
  std::int32_t leave = kPosE;
  XPlan const* planes = Plans();
  for (std::int32_t i = 0; i < fNb; ++i) {
    double const d1 = planes[i] * pq[0];
    double const d2 = planes[i] * pq[1];
    // A plane or a segment that is not finite decides nothing: the region does not act on it.
    if (!std::isfinite(d1) || !std::isfinite(d2)) {
      out.Init(fExterieur);
      return;
    }
    // An end on the plane fits either side. A segment lying in the plane counts as front, hence
    // visible for both kinds: outside a face occluder, inside a clip region.
    bool const front = d1 >= 0 && d2 >= 0;
    bool const behind = d1 <= 0 && d2 <= 0;
    if (front || behind) {
      if (front != frontIsInside) {
        out.Init(fExterieur);
        return;
      }
      continue;
    }
    // The ends are now strictly on opposite sides, so the divisor is not zero. Products 3 and -1
    // cross at 3/4 of kPosE; for a face occluder the start is outside, so this is an entry, and
    // that plane alone leaves the first 3/4 visible.
    std::int32_t const t = Coeff(d1, d1 - d2);
    if ((d1 > 0) == frontIsInside)
      leave = std::min(leave, t);
    else
      enter = std::max(enter, t);
  }
  // Entering after leaving means that the segment passes the region by: entry at 3/4 through one
  // plane and exit at 1/4 through another share no stretch.
  if (enter >= leave)
    out.Init(fExterieur);
  else if (enter == 0 && leave == kPosE)
    out.Init(fInterieur);
  else if (fInterieur == kVI)
    out.Init(enter, leave, kPosE);
  else if (enter == 0)
    out.Init(leave, leave, leave, kPosE);
  else if (leave == kPosE)
    out.Init(0, enter, kPosE);
  else
    out.Init(0, enter, leave, kPosE);
}

void Faclip::Couper(PCercle const& c, CoupSeg& out) const
{
  // An arc can meet a convex region in more than one stretch, so the segment's entry and exit
  // shortcut does not hold and the planes are merged one by one.
  CutPlaneByPlane<CoupSegE>(out, Plans(), fNb, fInterieur, fExterieur,
                            [&](XPlan const& q, CoupSeg& part) { c.Coupe(q, part); });
}

void Faclip::Couper(XPoint3 const* corners, CoupFac& out) const
{
  CouperGlobal(corners, out);
}

std::int32_t Faclip::CouperGlobal(XPoint3 const* corners, CoupFac& out) const
{
  // The direct convex cut is limited to kMaxCordes planes and the two plain codes; the rest goes
  // through the general merge, whose answer must be asked of the partition afterwards.
  if (fNb <= DecoupFac::kMaxCordes && (fInterieur == kVI || fInterieur == kCA))
    return out.InitCoupConvexe(corners, Plans(), fNb, fInterieur, fExterieur);
  CutPlaneByPlane<CoupFacE1>(out, Plans(), fNb, fInterieur, fExterieur,
                             [&](XPlan const& q, CoupFac& part) { return part.InitCoup(corners, q); });
  return out.VisibleGlobal();
}

void EqFaceC::Couper(XPoint3 const* pq, CoupSeg& out) const
{
  // The cuts treat plane 0 like the others: visible in front of all of them, hidden elsewhere.
  // They have no counterpart to the '__ND' that the questions give behind a bounding plane.
  CutPlaneByPlane<CoupSegE>(out, Plans(), fNb, kVI, kCA,
                            [&](XPlan const& q, CoupSeg& part) { part.InitCoup(pq, q); });
}

void EqFaceC::Couper(PCercle const& c, CoupSeg& out) const
{
  CutPlaneByPlane<CoupSegE>(out, Plans(), fNb, kVI, kCA,
                            [&](XPlan const& q, CoupSeg& part) { c.Coupe(q, part); });
}

void EqFaceC::Couper(XPoint3 const* corners, CoupFac& out) const
{
  if (fNb <= DecoupFac::kMaxCordes) {
    out.InitCoupConvexe(corners, Plans(), fNb, kVI, kCA);
    return;
  }
  CutPlaneByPlane<CoupFacE1>(out, Plans(), fNb, kVI, kCA,
                             [&](XPlan const& q, CoupFac& part) { return part.InitCoup(corners, q); });
}
