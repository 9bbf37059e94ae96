// The opening-hole volume: its pairs, jamb planes, prism, outline pyramids and its part of the wall's occluders.
#include "hiddenline/core/VolTrou.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/XPlanObserver.h"

#include <algorithm>

namespace {

// Stores a hole as up to four point pairs running through a wall and turns them into plane lists
// that hide what lies in the hole or reopen the wall there. Init loads the pairs, then SetTableaux
// marks which sides are jambs, and the jamb queries and the reveal occluders depend on those
// marks. Side planes are turned by the pairs that do not belong to the side. Occluders combines
// the outline planes through the observer with the prism, in nested groups. Refused pair counts
// and groups that cannot be had are reported to gBilanPers by code.
void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PVolOuv", "VolTrou");
}

// A hole of more pairs than the builders' arrays hold.
constexpr std::int32_t kTropDePaires = 435;

}  // namespace

// Walks the edges and stops at two crossings. A corner on the plane is taken as it stands, and an
// edge is cut only when its ends lie strictly on opposite sides, so a crossing at a corner is not
// counted again by the edges that meet there. For a square whose corners lie on sides +, +, -, -,
// the edge from corner 1 to 2 and the edge from 3 to 0 give the two ends.
std::int32_t CordePlan(XPoint3 const* poly, std::int32_t n, XPlan const& plane, XPoint3* pq)
{
  std::int32_t found = 0;
  for (std::int32_t i = 0; i < n && found < 2; ++i) {
    XPoint3 const& a = poly[i];
    XPoint3 const& b = poly[(i + 1) % n];
    std::int16_t const sa = plane.Sens(a);
    std::int16_t const sb = plane.Sens(b);
    if (sa == 0) {
      if (found == 0 || !(pq[0] == a))
        pq[found++] = a;
      continue;
    }
    if (sb != 0 && sa != sb)
      pq[found++] = plane.IntersectionI(a, b);
  }
  // Touching at a single corner leaves no chord and answers 0, even though pq[0] has been written
  // by then.
  return found == 2 && !(pq[0] == pq[1]) ? 2 : 0;
}

bool PlanContour(XPlan& out, XPoint3 const* pq, PVec3 const& observer, XVecteur3 const& faceNormal,
                 XVecteur3 const& direction, std::int32_t code)
{
  Init(out, pq[0], pq[1], observer);
  if (out.EstVide())
    return false;
  // The helper plane contains the chord and the face normal, so its own normal lies in the face,
  // across the chord. Once it agrees with direction, that normal decides which way out is turned.
  XPlan across;
  across.Init(pq[0], pq[1], faceNormal);
  across.MakeVisi(direction);
  out.Orienter(across.GetNormal(), code);
  // The move comes after the turn, because the turn settles which side of the plane counts as its
  // front.
  out.AjusterVI(pq[0]);
  out.AjusterVI(pq[1]);
  return true;
}

VolTrou::VolTrou()
{
  SetTailles(kTaille, Octets<VolTrou>());
}

// A refused count or a null array leaves fNb at 0, which the builders treat as an empty hole. The
// size is recomputed on both paths.
void VolTrou::Init(BipO const* pairs, std::int32_t n)
{
  fNb = 0;
  if (n < 0 || n > kMaxPaires || !pairs) {
    Anomaly(kTropDePaires, 60);
    CalculTaille();
    return;
  }
  fNb = n;
  for (std::int32_t i = 0; i < n; ++i)
    fPaires[i].Init(pairs[i]);
  CalculTaille();
}

void VolTrou::Init(std::int32_t side, BipO const* pairs, std::int32_t n)
{
  Init(pairs, n);
  // After a refusal fNb is 0, so this test also rejects whatever side was asked for.
  if (side >= 0 && side < fNb)
    fPaires[side].UnSet();
}

// Indices wrap: side 3 of four runs from pair 3 back to pair 0. The modulo needs at least one
// pair, so a caller must rule out the empty hole first.
void VolTrou::GetContourTrou(XPoint3* quad, std::int32_t i) const
{
  BipO const& a = fPaires[i % fNb];
  BipO const& b = fPaires[(i + 1) % fNb];
  quad[0] = a.GetDeb();
  quad[1] = b.GetDeb();
  quad[2] = b.GetFin();
  quad[3] = a.GetFin();
}

XPlan VolTrou::PlanCote(std::int32_t i) const
{
  XPlan plane;
  ::Init(plane, fPaires[i % fNb], fPaires[(i + 1) % fNb]);
  return plane;
}

void VolTrou::SetTableaux(XPlan const* planes)
{
  for (std::int32_t i = 0; i < fNb; ++i) {
    // A side not in use also loses its jamb mark, so a mark copied in with the pair or left by an
    // earlier call does not survive.
    if (!fPaires[i].EstUtile()) {
      fPaires[i].UnSetTableau();
      continue;
    }
    XPoint3 quad[4];
    GetContourTrou(quad, i);
    fPaires[i].SetTableau(static_cast<std::uint8_t>(VolBloc::IsTableau(planes, quad)));
  }
}

void VolTrou::SetTableaux(XPlan const* planes, PrmCoupe const& coupe)
{
  SetTableaux(planes);
  for (std::int32_t i = 0; i < fNb; ++i) {
    XPoint3 quad[4];
    GetContourTrou(quad, i);
    // This pass only clears marks, so it has to follow the plain version that sets them. A jamb is
    // dropped when the section answers kVI for its quad.
    if (fPaires[i].EstTableau() && coupe.IsOpaque(quad, 4) == kVI)
      fPaires[i].UnSetTableau();
  }
}

std::int32_t VolTrou::GetTableaux(XPlan* out, std::int32_t code) const
{
  if (fNb < 3)
    return 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < fNb; ++i) {
    if (!fPaires[i].EstTableau())
      continue;
    BipO const& a = fPaires[i];
    BipO const& b = fPaires[(i + 1) % fNb];
    XPoint3 const quad[4] = {a.GetDeb(), a.GetFin(), b.GetFin(), b.GetDeb()};
    // Pair i + 2 lies off the side and so fixes which way the plane faces: with four pairs, side 3
    // runs from pair 3 to pair 0 and is turned by pair 1. An empty plane does not move count, so
    // the next side overwrites its slot.
    out[count].Init(quad, fPaires[(i + 2) % fNb].GetDeb(), code);
    if (!out[count].EstVide())
      ++count;
  }
  return count;
}

std::int32_t VolTrou::GetTableaux(XPlan* out, VolBloc const&) const
{
  if (fNb < 3)
    return 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < std::min(fNb, kMaxPaires); ++i) {
    // Here a side must be in use as well as a jamb, while the version that takes a code looks at
    // the jamb mark alone.
    if (!fPaires[i].EstUtile() || !fPaires[i].EstTableau())
      continue;
    BipO const& a = fPaires[i];
    BipO const& b = fPaires[(i + 1) % fNb];
    XPoint3 const quad[4] = {a.GetDeb(), a.GetFin(), b.GetFin(), b.GetDeb()};
    out[count].Init(quad, fPaires[(i + 2) % fNb].GetDeb(), kCA);
    if (!out[count].EstVide())
      ++count;
  }
  return count;
}

std::int32_t VolTrou::IsIn(XPoint3 const& p) const
{
  XPlan planes[kMaxPaires];
  // With kCA the interior lies behind each jamb plane, so a single plane that has the point in
  // front settles that it is outside. Without a jamb plane there is no tube, and the answer is
  // kVI.
  std::int32_t const n = GetTableaux(planes, kCA);
  if (n == 0)
    return kVI;
  bool on = false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t const s = planes[i].Voir(p);
    if (s == kVI)
      return kVI;
    on = on || s == kPA;
  }
  return on ? kPA : kCA;
}

std::int32_t VolTrou::Voir(XPlan const& plane)
{
  XPoint3 points[2 * kMaxPaires];
  std::int32_t const n = std::min(fNb, kMaxPaires);
  for (std::int32_t i = 0; i < n; ++i) {
    points[2 * i] = fPaires[i].GetDeb();
    points[2 * i + 1] = fPaires[i].GetFin();
  }
  return VoirPoints(plane, 2 * n, points);
}

bool VolTrou::EstVideConst() const
{
  if (fNb < 3)
    return true;
  return std::none_of(fPaires, fPaires + fNb, [](BipO const& b) { return b.EstUtile() && b.EstTableau(); });
}

// Init refuses more than four pairs, so EvalueTaille answers its base of 248 here; the growth per
// pair starts only above four.
void VolTrou::CalculTaille()
{
  SetTailles(EvalueTaille(fNb), Octets<VolTrou>());
}

Envelope VolTrou::GetVolume()
{
  Envelope e;
  e.InitVide();
  for (std::int32_t i = 0; i < fNb; ++i) {
    e.Ajoute(fPaires[i].GetDeb());
    e.Ajoute(fPaires[i].GetFin());
  }
  return e;
}

std::int32_t VolTrou::GetEqTrouBase2(XPlan* out, std::int32_t code) const
{
  if (fNb < 3)
    return 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < fNb; ++i) {
    if (!fPaires[i].EstUtile())
      continue;
    XPlan plane = PlanCote(i);
    // The pairs off the side turn the plane: for side 1 of four, k = 2 and 3 pick pairs 3 and 0.
    // The shift to the side's own corners must follow, since a later turn would exchange front and
    // back.
    for (std::int32_t k = 2; k < fNb; ++k)
      Orienter(plane, fPaires[(i + k) % fNb], code);
    AjusterVI(plane, fPaires[i]);
    AjusterVI(plane, fPaires[(i + 1) % fNb]);
    if (!plane.EstVide())
      out[count++] = plane;
  }
  return count;
}

// Side planes come first and the two end planes last, an order CalculEqT relies on. The output
// needs room for fNb + 2 planes. With three or more pairs the end planes are added even when no
// side is in use.
std::int32_t VolTrou::GetEqTrouBase(XPlan* out, std::int32_t code) const
{
  std::int32_t count = GetEqTrouBase2(out, code);
  if (fNb < 3)
    return count;
  XPlan start(fPaires[0].GetDeb(), fPaires[1].GetDeb(), fPaires[2].GetDeb());
  XPlan end(fPaires[0].GetFin(), fPaires[1].GetFin(), fPaires[2].GetFin());
  for (std::int32_t j = 0; j < fNb; ++j) {
    // Each end plane is turned by the opposite ends of the pairs, so with kVI both face into the
    // prism and with kCA both face out of it.
    start.Orienter(fPaires[j].GetFin(), code);
    end.Orienter(fPaires[j].GetDeb(), code);
  }
  for (std::int32_t j = 0; j < fNb; ++j) {
    start.AjusterVI(fPaires[j].GetDeb());
    end.AjusterVI(fPaires[j].GetFin());
  }
  out[count++] = start;
  out[count++] = end;
  return count;
}

namespace {

template <class Shift>
void Decale(XPlan* planes, std::int32_t n, Shift shift)
{
  for (std::int32_t i = 0; i < n; ++i)
    shift(planes[i]);
}

}  // namespace

void VolTrou::GetEqTrou(EqListe& list) const
{
  XPlan planes[kMaxPaires + 2];
  std::int32_t const n = GetEqTrouBase(planes, kVI);
  if (n > 0)
    list.AjouteClip(n, planes);
}

void VolTrou::GetEqTrouLarge(EqListe& list) const
{
  XPlan planes[kMaxPaires + 2];
  std::int32_t const n = GetEqTrouBase(planes, kVI);
  Decale(planes, n, [](XPlan& p) { p.EcarterM(); });
  if (n > 0)
    list.AjouteClip(n, planes);
}

void VolTrou::GetEqTrou2(EqListe& list) const
{
  XPlan planes[kMaxPaires];
  std::int32_t const n = GetEqTrouBase2(planes, kVI);
  if (n > 0)
    list.AjouteClip(n, planes);
}

void VolTrou::GetAntiEqTrou(EqListe& list) const
{
  XPlan planes[kMaxPaires + 2];
  std::int32_t const n = GetEqTrouBase(planes, kCA);
  if (n > 0)
    list.AjouteFac(n, planes);
}

void VolTrou::CalculEqT(EqListe& list) const
{
  XPlan planes[kMaxPaires + 2];
  std::int32_t const n = GetEqTrouBase(planes, kCA);
  // Six planes mean four sides plus the two ends, so indices 4 and 5 are then the start and end
  // planes. With one side not in use there are five planes, index 4 is the end plane, and nothing
  // is moved.
  if (n == 6) {
    planes[4].EcarterP();
    planes[5].EcarterP();
  }
  if (n > 0)
    list.AjouteFac(n, planes);
}

void VolTrou::GetAntiEqTrouLarge(EqListe& list) const
{
  XPlan planes[kMaxPaires + 2];
  std::int32_t const n = GetEqTrouBase(planes, kCA);
  Decale(planes, n, [](XPlan& p) { p.EcarterM(); });
  if (n > 0)
    list.AjouteFac(n, planes);
}

void VolTrou::GetAntiEqTrouEtroite(EqListe& list) const
{
  XPlan planes[kMaxPaires + 2];
  std::int32_t const n = GetEqTrouBase(planes, kCA);
  Decale(planes, n, [](XPlan& p) { p.EcarterP(); });
  if (n > 0)
    list.AjouteFac(n, planes);
}

void VolTrou::CalculEqCS(EqListe& list) const
{
  if (fNb < 3)
    return;
  XPlan planes[kMaxPaires];
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < fNb; ++i) {
    if (!fPaires[i].EstTableau())
      continue;
    XPlan plane = PlanCote(i);
    // The inside of the tube goes behind each plane, as it does in CalculCacheExt, but the corners
    // are then fitted with AjusterCA instead of AjusterVI and no margin is added.
    for (std::int32_t k = 2; k < fNb; ++k)
      MakeCach(plane, fPaires[(i + k) % fNb]);
    AjusterCA(plane, fPaires[i]);
    AjusterCA(plane, fPaires[(i + 1) % fNb]);
    if (!plane.EstVide())
      planes[count++] = plane;
  }
  if (count > 0)
    list.AjouteFac(count, planes);
}

void VolTrou::CalculCacheExt(EqListe& list) const
{
  if (fNb < 3)
    return;
  XPlan planes[kMaxPaires];
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < fNb; ++i) {
    if (!fPaires[i].EstUtile() || !fPaires[i].EstTableau())
      continue;
    XPlan plane = PlanCote(i);
    for (std::int32_t k = 2; k < fNb; ++k)
      Orienter(plane, fPaires[(i + k) % fNb], kCA);
    AjusterVI(plane, fPaires[i]);
    AjusterVI(plane, fPaires[(i + 1) % fNb]);
    plane.EcarterM();
    if (!plane.EstVide())
      planes[count++] = plane;
  }
  if (count > 0)
    list.AjouteFac(count, planes);
}

// Fills one entry for each side, unused sides included, so that GetPlanEqContour can index the
// result by side number.
void VolTrou::GetDirTrou(XVecteur3* out) const
{
  for (std::int32_t i = 0; i < fNb; ++i) {
    XPlan plane = PlanCote(i);
    for (std::int32_t k = 2; k < fNb; ++k)
      MakeVisi(plane, fPaires[(i + k) % fNb]);
    out[i] = plane.GetNormal();
  }
}

std::int32_t VolTrou::GetPlanEqContour(XPlan const& facePlane, XPlan* out, std::int32_t code, PVec3 const& observer) const
{
  if (fNb < 3)
    return 0;
  XVecteur3 directions[kMaxPaires];
  GetDirTrou(directions);
  XVecteur3 const normal = facePlane.GetNormal();
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < fNb; ++i) {
    if (!fPaires[i].EstUtile())
      continue;
    XPoint3 quad[4];
    GetContourTrou(quad, i);
    XPoint3 pq[2];
    // A side that does not cross the face plane has no outline there, and an observer in line with
    // the chord spans no plane with it. Either way the side is left out, so the count can be lower
    // than the number of sides in use.
    if (CordePlan(quad, 4, facePlane, pq) != 2)
      continue;
    XPlan p;
    if (!PlanContour(p, pq, observer, normal, directions[i], code))
      continue;
    out[count++] = p;
  }
  return count;
}

void VolTrou::GetEqContour(XPlan const& facePlane, EqListe& list, PVec3 const& observer) const
{
  XPlan planes[kMaxPaires];
  std::int32_t const n = GetPlanEqContour(facePlane, planes, kVI, observer);
  if (n > 0)
    list.AjouteClip(n, planes);
}

void VolTrou::GetEqContourLarge(XPlan const& facePlane, EqListe& list, PVec3 const& observer) const
{
  XPlan planes[kMaxPaires];
  std::int32_t const n = GetPlanEqContour(facePlane, planes, kVI, observer);
  Decale(planes, n, [](XPlan& p) { p.EcarterM(); });
  if (n > 0)
    list.AjouteClip(n, planes);
}

void VolTrou::GetAntiEqContour(XPlan const& facePlane, EqListe& list, PVec3 const& observer) const
{
  XPlan planes[kMaxPaires];
  std::int32_t const n = GetPlanEqContour(facePlane, planes, kCA, observer);
  if (n > 0)
    list.AjouteFac(n, planes);
}

void VolTrou::GetAntiEqContourLarge(XPlan const& facePlane, EqListe& list, PVec3 const& observer) const
{
  XPlan planes[kMaxPaires];
  std::int32_t const n = GetPlanEqContour(facePlane, planes, kCA, observer);
  Decale(planes, n, [](XPlan& p) { p.EcarterM(); });
  if (n > 0)
    list.AjouteFac(n, planes);
}

// Opens S1 in list, then S2 and S3 inside S1 with the complementary view. S2 takes the outlines on
// faces that answer s2Code to the observer; S3 takes those that answer s3Code, plus the prism. The
// callers pass only kVI and kCA, so a face answering kPA goes to neither. S2 is filled before s1
// advances, and list advances last, once S3 is complete.
template <class Contour, class Prism>
void VolTrou::Occluders(EqListe& list, PVec3 const& observer, XPlan const* faces, std::int32_t s1View,
                        std::int32_t s2Code, std::int32_t s3Code, bool dropWhenNoEntry, std::int32_t const* anomalies,
                        Contour&& contour, Prism&& prism) const
{
  EqListe* s1 = list.GetSGroupe(s1View, kPA);
  if (!s1) {
    Anomaly(anomalies[0], 400);
    return;
  }
  std::int32_t const inner = EqListe::Complement(s1View);
  EqListe* s2 = s1->GetSGroupe(inner, kPA);
  if (!s2) {
    Anomaly(anomalies[1], 405);
    return;
  }
  for (std::int32_t k = 0; k < VolBloc::kNbFaces; ++k)
    if (::Voir(faces[k], observer) == s2Code)
      contour(faces[k], *s2);
  // With no outline on the entry side, the hole is given up before s1 or list has advanced. The
  // anti versions pass false and go on to S3 even when S2 is empty.
  if (dropWhenNoEntry && s2->EstVide())
    return;
  s1->AjouteLeSuivant();
  EqListe* s3 = s1->GetSGroupe(inner, kPA);
  if (!s3) {
    // A code of 0 keeps this failure quiet, which is what CalculEq asks for with its third entry.
    if (anomalies[2] != 0)
      Anomaly(anomalies[2], 410);
    return;
  }
  for (std::int32_t k = 0; k < VolBloc::kNbFaces; ++k)
    if (::Voir(faces[k], observer) == s3Code)
      contour(faces[k], *s3);
  prism(*s3);
  s1->AjouteLeSuivant();
  list.AjouteLeSuivant();
}

void VolTrou::CalculEq(EqListe& list, PVec3 const& observer, VolBloc const& volume) const
{
  XPlan faces[VolBloc::kNbFaces];
  volume.CalculAntiFace(faces);
  std::int32_t const codes[3] = {421, 422, 0};
  Occluders(list, observer, faces, kCA, kCA, kVI, true, codes,
            [&](XPlan const& f, EqListe& l) { GetEqContour(f, l, observer); }, [&](EqListe& l) { GetEqTrou(l); });
}

void VolTrou::CalculEqLarge(EqListe& list, PVec3 const& observer, VolBloc const& volume) const
{
  XPlan faces[VolBloc::kNbFaces];
  volume.CalculAntiFace(faces);
  std::int32_t const codes[3] = {423, 424, 425};
  Occluders(list, observer, faces, kCA, kCA, kVI, true, codes,
            [&](XPlan const& f, EqListe& l) { GetEqContourLarge(f, l, observer); },
            [&](EqListe& l) { GetEqTrouLarge(l); });
}

// Mirrors CalculEq: it takes the block's faces instead of its anti-faces, exchanges kVI and kCA in
// all three views, and uses the builders that add their planes with AjouteFac.
void VolTrou::CalculAntiEqu(EqListe& list, PVec3 const& observer, VolBloc const& volume) const
{
  XPlan faces[VolBloc::kNbFaces];
  volume.CalculFace(faces);
  std::int32_t const codes[3] = {429, 430, 431};
  Occluders(list, observer, faces, kVI, kVI, kCA, false, codes,
            [&](XPlan const& f, EqListe& l) { GetAntiEqContour(f, l, observer); },
            [&](EqListe& l) { GetAntiEqTrou(l); });
}

void VolTrou::CalculAntiEqLarge(EqListe& list, PVec3 const& observer, VolBloc const& volume) const
{
  // A null observer gives no direction to span outline planes with, so S1 receives a single group
  // holding just the prism.
  if (observer.IsNul()) {
    EqListe* s1 = list.GetSGroupe(kVI, kPA);
    if (!s1) {
      Anomaly(432, 500);
      return;
    }
    EqListe* s2 = s1->GetSGroupe(kCA, kPA);
    if (!s2) {
      Anomaly(433, 505);
      return;
    }
    GetAntiEqTrouLarge(*s2);
    s1->AjouteLeSuivant();
    list.AjouteLeSuivant();
    return;
  }
  XPlan faces[VolBloc::kNbFaces];
  volume.CalculFace(faces);
  std::int32_t const codes[3] = {432, 433, 434};
  Occluders(list, observer, faces, kVI, kVI, kCA, false, codes,
            [&](XPlan const& f, EqListe& l) { GetAntiEqContourLarge(f, l, observer); },
            [&](EqListe& l) { GetAntiEqTrouLarge(l); });
}

void VolTrou::CalculMasqueInOuv(PrmPers& prm, EqListe& list, XPoint3 const& eye) const
{
  XPlan kept;
  // While m stays 0 the clipping loop does not run, so the empty kept plane is not read and the
  // reveals are used whole.
  std::int32_t m = 0;
  if (prm.IsCacheCoupe()) {
    prm.GetCoupe().GetPlanPrincipal(kept);
    m = 1;
  }
  RevealsInOuv(list, eye, &kept, m);
}

void VolTrou::CalculMasqueInOuv(PrmPers& prm, std::int32_t domaine, EqListe& list, XPoint3 const& eye) const
{
  XPlan bounds[2];
  std::int32_t m = 0;
  PrmCoupe const& coupe = prm.GetCoupe();
  if (coupe.IsUtileInterPlan(domaine))
    m = coupe.GetPlanOpaque(bounds, domaine);
  // The domain lies behind its bounding planes: turned, their fronts keep it.
  for (std::int32_t k = 0; k < m; ++k)
    bounds[k].Inverser();
  RevealsInOuv(list, eye, bounds, m);
}

void VolTrou::RevealsInOuv(EqListe& list, XPoint3 const& eye, XPlan const* kept, std::int32_t m) const
{
  for (std::int32_t i = 0; i < std::min(fNb, kMaxPaires); ++i) {
    if (!fPaires[i].EstTableau())
      continue;
    XPoint3 poly[XPlan::kCacherMaxPoints];
    GetContourTrou(poly, i);
    std::int32_t n = 4;
    // Clipping can remove corners or add them. Fewer than three means nothing of this reveal is
    // left, and the loop stops before clipping it again.
    for (std::int32_t k = 0; k < m && n >= 3; ++k)
      n = kept[k].Cacher(poly, n, XPlan::kCacherMaxPoints);
    if (n < 3)
      continue;
    // Leaves room for one plane per corner plus the reveal's own plane: an unclipped reveal has 4
    // corners and gives at most 5 planes.
    XPlan planes[XPlan::kCacherMaxPoints + 1];
    std::int32_t count = 0;
    for (std::int32_t j = 0; j < n; ++j) {
      XPlan edge(poly[j], poly[(j + 1) % n], eye);
      // An eye in line with the edge spans no plane with it, so that edge adds nothing.
      if (edge.EstVide())
        continue;
      // The corner after the edge stands for the polygon's interior, so putting it behind makes
      // the edge plane hide that side. This relies on the polygon being convex.
      edge.MakeCach(poly[(j + 2) % n]);
      edge.AjusterVI(poly[j]);
      edge.AjusterVI(poly[(j + 1) % n]);
      edge.EcarterM();
      planes[count++] = edge;
    }
    XPlan own;
    // The reveal's own plane closes the pyramid of edge planes, so that the space between the eye
    // and the reveal stays out of the occluder.
    own.InitVI(poly, n, eye);
    own.EcarterM();
    planes[count++] = own;
    list.AjouteFac(count, planes);
  }
}
