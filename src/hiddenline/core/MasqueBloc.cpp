// The wall-block masks of a run: the block's pyramid from the observer, reopened through its openings.
#include "foundation/BilanPers.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/MasqueGlobal.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/XPlanObserver.h"
#include "hiddenline/core/VolTrou.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PVolBloc", "VolBloc");
}

// The most planes of the pyramid through a hole's outline on one face: four jamb planes, four edges.
constexpr std::int32_t kPlansBord = 10;

void DecaleBord(PrmPers const& prm, XPlan& plane)
{
  if (prm.IsSBordInt())
    plane.EcarterM();
  else if (prm.IsSBordExt())
    plane.EcarterP();
}

// The holes' occluders in the list that reopens the block's shadow. A hole reopens it only within the
// shadow of the hole's box, so the holes go in lists of the same view whose coarse member is the
// shadow of the box of their pairs: a piece outside it asks none of their occluders. The box's
// shadow is tighter than a pyramid around the box, so no more pieces ask the holes: the drawing is
// the same and a wall of hundreds of openings is no slower. A wall of few openings gives each hole a
// list of its own, so that a piece not seen through a hole skips that hole's occluders whole (most
// pieces behind a wall lie beside its openings); a wall of many goes by runs of neighbours along the
// wall, so that a piece costs the runs it lies in rather than every hole. Outside its shadow a list answers its complement, which
// adds nothing to the reopening list, exactly as the holes' own occluders would have answered.
void MasquesDesTrous(VolBloc const& bloc, PrmPers& reopen, std::int32_t view)
{
  std::vector<std::pair<double, VolTrou const*>> holes;
  for (VolTrou const* h = bloc.GetFirstTrou(); h; h = bloc.GetNextTrou(h))
    holes.emplace_back(0.0, h);
  if (reopen.GetObs().IsNul()) {
    for (auto const& [at, h] : holes)
      bloc.CalculMasqueB(reopen, *h);
    return;
  }
  std::size_t paquet = 1;
  if (holes.size() > kTrousParPaquet) {
    paquet = kTrousParPaquet;
    XPoint3 const origin = holes.front().second->GetPaire(0).GetDeb();
    XVecteur3 along;
    for (auto const& [at, h] : holes)
      if (XVecteur3 const d = h->GetPaire(0).GetDeb() - origin; along.EstVide() && !d.EstVide())
        along = d;
    for (auto& [at, h] : holes)
      at = (h->GetPaire(0).GetDeb() - origin) * along;
    std::stable_sort(holes.begin(), holes.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
  }
  double const marge = MargeDesPaquets();
  XVecteur3 const widen(marge, marge, marge);
  for (std::size_t first = 0; first < holes.size(); first += paquet) {
    std::size_t const last = std::min(holes.size(), first + paquet);
    Envelope box;
    box.InitVide();
    for (std::size_t i = first; i < last; ++i)
      for (std::int32_t k = 0; k < holes[i].second->GetNb(); ++k) {
        box.Ajoute(holes[i].second->GetPaire(k).GetDeb());
        box.Ajoute(holes[i].second->GetPaire(k).GetFin());
      }
    box.InitMinMax(box.GetMin() - widen, box.GetMax() + widen);
    PrmPers run;
    if (run.InitSousMasque(reopen, view) != 1) {
      // A hole's own list is only a shortcut: without room for it, the hole goes in unbounded.
      if (paquet == 1) {
        bloc.CalculMasqueB(reopen, *holes[first].second);
        continue;
      }
      Anomaly(401, 1220);
      return;
    }
    AjouteOmbre(*run.GetMasque(), box, run.GetObs(), view);
    for (std::size_t i = first; i < last; ++i)
      bloc.CalculMasqueB(run, *holes[i].second);
    reopen.AjouteSousMasque();
  }
}

}  // namespace

std::int32_t VolBloc::MasqueBlocSeul(PrmPers& prm, XPlan* out) const { return Pyramide(prm, out, false); }
std::int32_t VolBloc::MasqueBlocSeulEnv(PrmPers& prm, XPlan* out) const { return Pyramide(prm, out, true); }

std::int32_t VolBloc::Pyramide(PrmPers& prm, XPlan* out, bool envelope) const
{
  if (EstVideConst()) {
    Anomaly(402, 1100);
    return 0;
  }
  PVec3 const observer = prm.GetObs();
  XPlan planes[kNbFaces];
  CalculFaceS(planes);
  MakeCachCentre(planes);
  std::int32_t s[kNbFaces];
  for (std::int32_t k = 0; k < kNbFaces; ++k) {
    s[k] = ::Voir(planes[k], observer);
    if (prm.IsFaceInt()) {
      planes[k].AjusterVI(fInt[k]);
      planes[k].EcarterM();
    } else if (prm.IsFaceExt()) {
      planes[k].AjusterVI(fExt[k]);
      planes[k].EcarterP();
    }
  }
  if (prm.IsCacheExt())
    MakeVisiCentre(planes);
  std::int32_t count = 0;
  for (std::int32_t k = 0; k < kNbFaces; ++k)
    if (s[k] == kVI)
      out[count++] = planes[k];
  if (count == 0) {
    if (observer.IsPoint()) {
      std::int32_t const stone = IsInStone(observer.GetPoint());
      if (envelope) {
        if (stone == kVI)
          Anomaly(403, 1110);
        return 0;
      }
      if (stone == kVI)
        return -1;
      prm.SetObsInStone();
      return 0;
    }
    if (observer.IsNul()) {
      for (std::int32_t k = 0; k < kNbFaces; ++k)
        out[k] = planes[k];
      return kNbFaces;
    }
    Anomaly(403, 1115);
    return 0;
  }
  // Silhouette edges. The masonry of the bottom edge lies towards the top corners t(k+1) and t(k+2):
  // a single corner would let a warped block turn the plane the wrong way.
  for (std::int32_t k = 1; k <= 4; ++k) {
    for (std::int32_t j = 0; j < 3 && count < kMaxPlans; ++j) {
      if ((s[k] == kVI) == (s[Voisine(k, j)] == kVI))
        continue;
      XPoint3 e[4];
      Arete(k, j, e);
      BorLat(out[count++], prm, e[0], e[1], e[2], e[3]);
    }
  }
  return count;
}

void VolBloc::BorLat(XPlan& out, PrmPers& prm, XPoint3 const& a, XPoint3 const& b, XPoint3 const& c,
                     XPoint3 const& d) const
{
  ::Init(out, a, b, prm.GetObs());
  out.Orienter(c, kCA);
  out.Orienter(d, kCA);
  if (prm.IsBordInt())
    out.EcarterM();
  else if (prm.IsBordExt())
    out.EcarterP();
  if (prm.IsCacheExt())
    out.Inverser();
}

void VolBloc::CalculMasque(PrmPers& prm)
{
  XPlan planes[kMaxPlans];
  std::int32_t const n = MasqueBlocSeul(prm, planes);
  if (n == 0) {
    Anomaly(398, 1200);
    return;
  }
  if (n < 0) {
    if (prm.IsCacheCoupe()) {
      XPlan principal;
      prm.GetCoupe().GetPlanPrincipal(principal);
      principal.Inverser();
      MasqueBlocPlan(prm, principal);
    }
    CalculMasqueInOuv(prm);
    return;
  }
  EqListe* masks = prm.GetMasque();
  if (!masks) {
    Anomaly(399, 1205);
    return;
  }
  if (prm.IsCacheSansCoupe() && fNb <= 0) {
    masks->AjouteFaclip(planes, n, prm.GetCacheInt());
    return;
  }
  PrmPers s1;
  if (s1.InitSousMasque(prm, prm.GetCacheInt(), fMarque) != 1) {
    Anomaly(400, 1210);
    return;
  }
  s1.GetMasque()->AjouteFaclip(planes, n, prm.GetCacheInt());
  PrmPers s2;
  if (s2.InitSousMasque(s1, prm.GetCacheExt(), fMarque) != 1) {
    Anomaly(401, 1215);
    return;
  }
  // The pyramid as S2's global member would answer for S2 inside the shadow before any hole is
  // asked, so the point questions would never see through an opening: S2's global answers '__PA'.
  s2.GetMasque()->AjouteFixe(kPA);
  s2.GetMasque()->AjouteFaclip(planes, n, prm.GetCacheInt());
  MasquesDesTrous(*this, s2, prm.GetCacheExt());
  s1.AjouteSousMasque();
  prm.AjouteSousMasque();
  prm.SetObsInStone(s2);
}

void VolBloc::CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine)
{
  XPlan planes[kMaxPlans];
  std::int32_t const n = MasqueBlocSeul(prm, planes);
  if (n == 0) {
    Anomaly(414, 1220);
    return;
  }
  if (n < 0) {
    // A domain's mask is bounded by the domain's planes whatever the hide mode of these parameters:
    // the copies made for sub-groups never keep it.
    XPlan bounds[2];
    std::int32_t const m = prm.GetCoupe().GetInterPlan(bounds, domaine);
    for (std::int32_t k = 0; k < m; ++k)
      MasqueBlocPlan(prm, bounds[k]);
    CalculMasqueInOuv(prm, domaine);
    return;
  }
  if (!prm.GetMasque()) {
    Anomaly(415, 1225);
    return;
  }
  PrmPers s1;
  if (s1.InitSousMasque(prm, prm.GetCacheInt(), fMarque) != 1) {
    Anomaly(416, 1230);
    return;
  }
  s1.GetMasque()->AjouteFaclip(planes, n, prm.GetCacheInt());
  PrmPers s2;
  if (s2.InitSousMasque(s1, prm.GetCacheExt(), fMarque) != 1) {
    Anomaly(417, 1235);
    return;
  }
  s2.GetMasque()->AjouteFixe(kPA);
  s2.GetMasque()->AjouteFaclip(planes, n, prm.GetCacheInt());
  CalculMasqueIPC(s2, domaine);
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h))
    CalculMasqueB(s2, *h);
  s1.AjouteSousMasque();
  prm.AjouteSousMasque();
  prm.SetObsInStone(s2);
}

void VolBloc::CalculMasqueIPC(PrmPers& prm, std::int32_t domaine) const
{
  PrmCoupe const& coupe = prm.GetCoupe();
  if (coupe.IsInInterPlan(const_cast<VolBloc*>(this)->GetVolume(), domaine) != kPA || !coupe.IsOpaque(domaine))
    return;
  XPlan cuts[2];
  std::int32_t const m = coupe.GetPlanOpaque(cuts, domaine);
  for (std::int32_t k = 0; k < m; ++k) {
    XPlan plane = cuts[k];
    plane.Inverser();
    CalculMasqueT(prm, 1, &plane);
  }
}

void VolBloc::CalculMasqueB(PrmPers& prm, VolTrou const& hole) const
{
  if (EstVideConst()) {
    Anomaly(408, 1300);
    return;
  }
  if (hole.EstVideConst())
    return;
  XPlan planes[VolTrou::kMaxPaires];
  std::int32_t const n = hole.GetTableaux(planes, *this);
  if (n == 0) {
    Anomaly(409, 1305);
    return;
  }
  CalculMasqueT(prm, n, planes);
}

void VolBloc::CalculMasqueT(PrmPers& prm, std::int32_t n, XPlan* planes) const
{
  EqListe* masks = prm.GetMasque();
  if (!masks) {
    Anomaly(410, 1400);
    return;
  }
  EqListe* h1 = masks->GetSGroupe(prm.GetCacheInt(), kPA);
  if (!h1) {
    Anomaly(411, 1405);
    return;
  }
  PVec3 const observer = prm.GetObs();
  XPlan faces[kNbFaces];
  CalculFaceS(faces);
  MakeCachCentre(faces);
  std::int32_t s[kNbFaces];
  for (std::int32_t k = 0; k < kNbFaces; ++k)
    s[k] = ::Voir(faces[k], observer);
  if (!observer.IsNul()) {
    EqListe* h2 = h1->GetSGroupe(prm.GetCacheExt(), kPA);
    if (!h2) {
      Anomaly(412, 1410);
      return;
    }
    for (std::int32_t k = 0; k < kNbFaces; ++k)
      if (s[k] == kVI)
        BorOuv(prm, *h2, k, faces[k], n, planes);
    // No seen face shows the hole's outline: the hole reopens nothing.
    if (h2->EstVide())
      return;
    h1->AjouteLeSuivant();
  }
  EqListe* h3 = h1->GetSGroupe(prm.GetCacheExt(), kPA);
  if (!h3) {
    Anomaly(413, 1415);
    return;
  }
  if (!observer.IsNul())
    for (std::int32_t k = 0; k < kNbFaces; ++k)
      if (s[k] == kCA)
        BorOuv(prm, *h3, k, faces[k], n, planes);
  for (std::int32_t i = 0; i < n; ++i) {
    DecaleBord(prm, planes[i]);
    if (prm.IsCacheInt())
      planes[i].Inverser();
  }
  h3->AjouteFaclip(planes, n, prm.GetCacheExt());
  h1->AjouteLeSuivant();
  masks->AjouteLeSuivant();
}

void VolBloc::BorOuv(PrmPers& prm, EqListe& list, std::int32_t face, XPlan const& facePlane, std::int32_t n,
                     XPlan const* planes) const
{
  PVec3 const observer = prm.GetObs();
  XPoint3 corners[4];
  GetFace(corners, face);
  XVecteur3 const normal = facePlane.GetNormal();
  XPlan out[kPlansBord];
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < n && count < VolTrou::kMaxPaires; ++i) {
    XPoint3 pq[2];
    if (CordePlan(corners, 4, planes[i], pq) != 2)
      continue;
    bool outside = false;
    for (std::int32_t j = 0; j < n && !outside; ++j)
      outside = j != i && planes[j].Voir(pq[0]) == kVI && planes[j].Voir(pq[1]) == kVI;
    if (outside)
      continue;
    XPlan p;
    if (!PlanContour(p, pq, observer, normal, planes[i].GetNormal(), kVI))
      continue;
    out[count++] = p;
  }
  if (count == 0)
    for (XPoint3 const& c : corners)
      for (std::int32_t i = 0; i < n; ++i)
        if (planes[i].Voir(c) == kVI)
          return;
  for (std::int32_t u = 0; u < 4; ++u) {
    XPlan edge;
    ::Init(edge, corners[u], corners[(u + 1) % 4], observer);
    if (edge.EstVide())
      continue;
    edge.MakeCach(corners[(u + 2) % 4]);
    edge.MakeCach(corners[(u + 3) % 4]);
    edge.EcarterP();
    out[count++] = edge;
  }
  for (std::int32_t i = 0; i < count; ++i)
    DecaleBord(prm, out[i]);
  if (prm.IsCacheInt()) {
    for (std::int32_t i = 0; i < count; ++i)
      out[i].Inverser();
    list.AjouteClip(count, out);
  } else {
    list.AjouteFac(count, out);
  }
}

void VolBloc::CalculMasqueInOuv(PrmPers& prm) const
{
  DansOuverture(prm, 565, 566, [&](VolTrou const& h, EqListe& list, XPoint3 const& eye) {
    h.CalculMasqueInOuv(prm, list, eye);
  });
}

void VolBloc::CalculMasqueInOuv(PrmPers& prm, std::int32_t domaine) const
{
  DansOuverture(prm, 567, 568, [&](VolTrou const& h, EqListe& list, XPoint3 const& eye) {
    h.CalculMasqueInOuv(prm, domaine, list, eye);
  });
}

void VolBloc::DansOuverture(PrmPers& prm, std::int32_t noList, std::int32_t noNested,
                            std::function<void(VolTrou const&, EqListe&, XPoint3 const&)> const& reveals) const
{
  if (fNb <= 0)
    return;
  EqListe* masks = prm.GetMasque();
  if (!masks) {
    Anomaly(noList, 1500);
    return;
  }
  EqListe* nested = masks->GetSGroupe(prm.GetCacheInt(), kPA);
  if (!nested) {
    Anomaly(noNested, 1505);
    return;
  }
  XPoint3 const eye = prm.GetObs().GetPoint();
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h)) {
    if (h->IsIn(eye) != kCA)
      continue;
    reveals(*h, *nested, eye);
    masks->AjouteLeSuivant();
    return;
  }
}

void VolBloc::MasqueBlocPlan(PrmPers& prm, XPlan const& plane) const
{
  if (EstVideConst() || ::Voir(plane, prm.GetObs()) != kVI)
    return;
  EqListe* masks = prm.GetMasque();
  if (!masks) {
    Anomaly(563, 1600);
    return;
  }
  PersFac face;
  if (!const_cast<VolBloc*>(this)->GetVolume().GrandeFaceCoupe(face, plane))
    return;
  // What the masonry hides of the face, holes reopened, is exactly the cut of the masonry.
  CoupeFace(face);
  face.Inverser();
  face.CreeMasque(*masks, prm.GetObs());
}
