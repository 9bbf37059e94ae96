// Outlines and rooms in hidden-line runs and pick volumes, and the engine's side of outlines: the
// clip region of a fill and the area of the face an outline converts to.
#include "database/BaseDD.h"
#include "database/RoomDetector.h"
#include "drawing/ProcActionPers.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/StyleHachure.h"
#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "foundation/TAngle.h"
#include "foundation/XPlan.h"
#include "elements/drafting/ContourEngine.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/EqConcave.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/FaceEnglobante.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/Viseur.h"
#include "hiddenline/core/XPlanObserver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

bool Contour::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Contour::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Contour::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Contour::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

namespace {

void Anomalie(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersBDDC", "Contour");
}

// Bytes an engine object gets for its partition: plenty for the cuts of one outline.
constexpr std::size_t kOctetsPartition = 1 << 16;

// An aligned byte area owned by the object that builds engine objects in it.
class Zone {
public:
  explicit Zone(std::size_t bytes) : fOctets(bytes + PersElem::kAlignement), fData(new std::byte[fOctets]()) {}
  std::byte* Debut() const { return fData.get(); }
  std::byte* Fin() const { return fData.get() + fOctets; }
  // The logical budget of an object placed at the start of the area.
  std::uint32_t Capacite() const { return static_cast<std::uint32_t>(fOctets / PrmPers::kOctetsParTaille) - 64; }

private:
  std::size_t fOctets;
  std::unique_ptr<std::byte[]> fData;
};

// The region inside a closed polygon: one concave member answering '__VI' inside and '__CA' outside
// behind a constant '__PA' member, so that every question reaches it.
class ClipPolygone final : public ContourClip {
public:
  ClipPolygone(std::vector<XPoint3> const& polygon, XVecteur3 const& normal, XVecteur3 const& axis)
    : fZone(PersElem::Octets<EqListe>() + PersElem::Octets<EqFixe>() + PersElem::Octets<EqConcave>() +
            (polygon.size() + 1) * (PersElem::Octets<EqFaceC>() + Faclip::OctetsPlans(3)) + 4096)
  {
    fListe = PersElem::Placer<EqListe>(fZone.Debut(), fZone.Fin());
    if (!fListe)
      return;
    fListe->Init(fZone.Capacite(), kCA);
    fListe->AjouteFixe(kPA);
    EqConcave* region = fListe->GetSEqConcave();
    if (!region) {
      Anomalie(940, 90);
      return;
    }
    region->SetVue(kVI, kCA);
    std::size_t const n = polygon.size();
    std::int32_t pieces = 0;
    for (std::size_t k = 0; k < n; ++k) {
      XPoint3 const& p = polygon[k];
      XPoint3 const& q = polygon[(k + 1) % n];
      if (p == q) {
        Anomalie(941, 100);
        continue;
      }
      region->AjouteFaceContour(p, q, normal, axis);
      ++pieces;
    }
    fListe->AjouteLeSuivant();
    fVide = pieces == 0;
  }

  bool EstVide() const override { return fVide || !fListe; }

  std::int32_t ExactVoir(XPoint3 const (&quad)[4]) const override
  {
    if (EstVide())
      return kCA;
    return fListe->ExactVoir4P(quad);
  }

  void Couper(XPoint3 const& a, XPoint3 const& b, std::vector<XPoint3>& pieces) const override
  {
    pieces.clear();
    if (EstVide() || a == b)
      return;
    Zone work(kOctetsPartition);
    PersSeg* s = PersElem::Placer<PersSeg>(work.Debut(), work.Fin());
    if (!s)
      return;
    s->SetTaille(work.Capacite());
    s->Init(a, b);
    fListe->PartVisible(*s);
    // Where a line crosses the extension of an edge, outside the polygon, the region may answer a
    // piece one step of the partition long: it has no ink on screen, but a picture or a plot draws
    // it as a dot, and a hatch would leave a dotted line along that extension.
    CoupSeg const& cut = s->GetCoupSeg();
    for (std::int32_t i = 0; i < s->GetNbSousElement(); ++i) {
      if (cut.GetFinSousSegment(i) - cut.GetDebutSousSegment(i) <= 1)
        continue;
      pieces.push_back(s->GetDebutSousElement(i));
      pieces.push_back(s->GetFinSousElement(i));
    }
  }

private:
  Zone fZone;
  EqListe* fListe = nullptr;
  bool fVide = true;
};

using Bord = std::array<XPoint3, 2>;

// Sends the arc from start through middle to end as chords to seg; a straight line when the three
// points are aligned. Stops at the first non-zero answer of seg and gives it.
template <class Seg>
std::int32_t EnCordes(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle, Seg&& seg)
{
  XVecteur3 const a = start - middle;
  XVecteur3 const b = end - middle;
  XVecteur3 const axb = a ^ b;
  double const d = axb * axb;
  if (!(d > 1e-18 * (a * a) * (b * b)))
    return seg(start, end);
  XPoint3 const centre = middle + (((b * (a * a)) - (a * (b * b))) ^ axb) * (1.0 / (2.0 * d));
  XVecteur3 u = start - centre;
  double const r = u.Norme();
  if (!(r > 0.0))
    return seg(start, end);
  u.Normer(1.0);
  // The sense that runs from start through middle to end.
  XVecteur3 n = (middle - start) ^ (end - middle);
  n.Normer(1.0);
  XVecteur3 const v = n ^ u;
  auto angle = [&](XPoint3 const& p) {
    double t = std::atan2((p - centre) * v, (p - centre) * u);
    return t < 0.0 ? t + 2.0 * kPi : t;
  };
  double const sweep = angle(end);
  std::int32_t const steps = std::clamp(static_cast<std::int32_t>(std::ceil(sweep / (kPi / 16.0))), 2, 64);
  XPoint3 previous = start;
  for (std::int32_t k = 1; k <= steps; ++k) {
    double const t = sweep * k / steps;
    XPoint3 const p = k == steps ? end : centre + u * (r * std::cos(t)) + v * (r * std::sin(t));
    if (std::int32_t const answer = seg(previous, p); answer != 0)
      return answer;
    previous = p;
  }
  return 0;
}

// A visitor that receives the arcs of an outline's border as chords.
template <class Base>
class AvecCordes : public Base {
public:
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override
  {
    return EnCordes(start, end, middle, [this](XPoint3 const& a, XPoint3 const& b) { return this->ActionSeg(a, b); });
  }
};

// Collects the edges of a border explosion in order, as one chain: a run that starts away from
// where the last one ended is joined to it, so that the runs of an outline bound one region.
class Bords final : public ProcAction {
public:
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    if (a == b)
      return 0;
    if (!fBords.empty() && !(fBords.back()[1] == a))
      fBords.push_back({fBords.back()[1], a});
    fBords.push_back({a, b});
    return 0;
  }
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override
  {
    return EnCordes(start, end, middle, [this](XPoint3 const& a, XPoint3 const& b) { return ActionSeg(a, b); });
  }
  std::vector<Bord> fBords;
};

// The edges of a closed polygon.
std::vector<Bord> BordsDuPolygone(std::vector<XPoint3> const& polygon)
{
  std::vector<Bord> edges;
  for (std::size_t k = 0; k < polygon.size(); ++k)
    if (!(polygon[k] == polygon[(k + 1) % polygon.size()]))
      edges.push_back({polygon[k], polygon[(k + 1) % polygon.size()]});
  return edges;
}

// A facet: the bounding face in the plane of the edges, every edge toggling its partition so that
// what lies inside the border is left visible.
bool FaceDesBords(XPlan const& plane, std::vector<Bord> const& edges, Attribut const& a, PersFac& facet)
{
  if (edges.size() < 2)
    return false;
  std::vector<XPoint3> points;
  for (Bord const& e : edges) {
    points.push_back(e[0]);
    points.push_back(e[1]);
  }
  XPoint3 quad[4];
  if (GetFaceEnglobante(plane, quad, points.data(), static_cast<std::int32_t>(points.size())) == 0)
    return false;
  facet.Init(quad, a);
  ProcActionConcave concave;
  concave.Init(&facet);
  for (Bord const& e : edges)
    concave.ActionSeg(e[0], e[1]);
  concave.Termine();
  return true;
}

bool FaceDuPolygone(std::vector<XPoint3> const& polygon, PersFac& facet)
{
  std::int32_t const n = static_cast<std::int32_t>(polygon.size());
  if (n < 3)
    return false;
  XVecteur3 const normal = GetNormal(polygon.data(), n);
  if (normal.EstVide()) {
    Anomalie(201, 150);
    return false;
  }
  Attribut a;
  a.Init();
  return FaceDesBords(XPlan(polygon[0], normal), BordsDuPolygone(polygon), a, facet);
}

class ContourEngineKinds final : public ContourEngine {
public:
  std::unique_ptr<ContourClip> GetClip(std::vector<XPoint3> const& polygon, XVecteur3 const& normal,
                                       XVecteur3 const& axis) override
  {
    if (polygon.size() < 3 || normal.EstVide())
      return nullptr;
    auto clip = std::make_unique<ClipPolygone>(polygon, normal, axis);
    if (clip->EstVide())
      return nullptr;
    return clip;
  }

  bool GetAire(std::vector<XPoint3> const& polygon, double& area) override
  {
    Zone work(kOctetsPartition);
    PersFac* facet = PersElem::Placer<PersFac>(work.Debut(), work.Fin());
    if (!facet)
      return false;
    facet->SetTaille(work.Capacite());
    if (!FaceDuPolygone(polygon, *facet))
      return false;
    area = facet->GetAire();
    return true;
  }

  // The run's room detector, into a buffer of the caller's size.
  std::int16_t GenererSurface(BaseDD& base, XPoint3 const& seed, XVecteur3 const& normal, XVecteur3 const& size,
                              std::uint32_t max, std::vector<XPoint3>& points, double& area) override
  {
    points.assign(max, XPoint3());
    std::int32_t count = 0;
    area = 0.0;
    const std::int16_t err = ::GenererSurface(base, seed, normal, size, static_cast<std::int32_t>(max), points.data(),
                                              count, area);
    points.resize(err == 0 ? static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(max))) : 0);
    return err;
  }
};

}  // namespace

void RegisterContourEngine()
{
  static ContourEngineKinds engine;
  ContourEngineRegistration::Set(&engine);
}

// ---- the outline in a run ----

namespace {

// Seen edge-on by the observer: the normal nearly orthogonal to the view direction, or to the line
// from the eye to the outline's first point.
bool VuDeProfil(XVecteur3 const& normal, XPoint3 const& p0, PVec3 const& observer)
{
  if (observer.IsVecteur())
    return EstPresqueOrtho(normal, observer.GetVecteur());
  if (observer.IsPoint())
    return EstPresqueOrtho(normal, p0 - observer.GetPoint());
  return false;
}

// The border's edges, its arcs as chords, closed back to its start: the same whole border for the
// facet and the occluders.
std::vector<Bord> BordsFermes(Contour const& c)
{
  Bords v;
  c.DoExplosionContourBase(v);
  std::vector<Bord>& edges = v.fBords;
  if (!edges.empty() && !(edges.back()[1] == edges.front()[0]))
    edges.push_back({edges.back()[1], edges.front()[0]});
  return std::move(edges);
}

// An outline's facet in an area of its own.
class FacetteContour {
public:
  FacetteContour() : fZone(kOctetsPartition)
  {
    fFacette = PersElem::Placer<PersFac>(fZone.Debut(), fZone.Fin());
    if (fFacette)
      fFacette->SetTaille(fZone.Capacite());
  }
  PersFac* Get() const { return fFacette; }

private:
  Zone fZone;
  PersFac* fFacette = nullptr;
};

}  // namespace

std::int32_t Contour::DoExplosionRemplissage(ProcAction& v) const
{
  StyleHachure style;
  if (Is(kCouleurInterieure) || !StyleDeBrosse(style))
    return 0;
  if (style.GetKind() == StyleHachure::kHachure)
    return DoExplosionHachure(v);
  if (style.GetKind() == StyleHachure::kMotifVecteur)
    return DoExplosionPatVec(v);
  return 0;
}

bool Contour::IsOpaque() const
{
  StyleHachure style;
  return Is(kRempli) && StyleDeBrosse(style) && style.GetKind() == StyleHachure::kBrosse;
}

void Contour::SetAttributHachure(Attribut& a) const
{
  if (Is(kCouleurInterieure)) {
    a.SetTextureSeg(0);
    a.SetEpaisSeg(0);
    a.SetBrosseSeg(0);
    a.SetLayer(GetCalque());
    a.SetCouleurSeg(GetCouleur(0));
    a.SetCouleurFac(GetCouleurInt());
    return;
  }
  StyleHachure style;
  if (!StyleDeBrosse(style)) {
    Anomalie(747, 400);
    a = GetAttributPers();
    return;
  }
  a.SetTextureSeg(style.GetTexture());
  a.SetEpaisSeg(style.GetEpaisseur());
  a.SetBrosseSeg(style.GetBrosse());
  a.SetLayer(GetCalque());
  a.SetCouleur(style.GetCouleur(nullptr, 1));
}

bool Contour::GetPlanSupport(XPlan& plane) const
{
  if (!IsPlan())
    return false;
  GetPlan(plane, 0);
  return !plane.EstVide();
}

bool Contour::GetFaceEnglobante(XPoint3* quad) const
{
  XPlan plane;
  if (!GetPlanSupport(plane)) {
    Anomalie(201, 420);
    return false;
  }
  std::vector<XPoint3> points;
  for (Bord const& e : BordsFermes(*this)) {
    points.push_back(e[0]);
    points.push_back(e[1]);
  }
  return !points.empty() && ::GetFaceEnglobante(plane, quad, points.data(), static_cast<std::int32_t>(points.size())) != 0;
}

bool Contour::Converti(PersFac& facet) const
{
  XPlan plane;
  if (!GetPlanSupport(plane)) {
    Anomalie(201, 440);
    return false;
  }
  Attribut a;
  a.Init();
  SetAttributHachure(a);
  return FaceDesBords(plane, BordsFermes(*this), a, facet);
}

std::uint64_t Contour::GetTailleSeg() const
{
  AvecCordes<ProcActionNbSegPers> count;
  count.RAZ();
  if (DoExplosionContour(count) != 0)
    Anomalie(750, 460);
  if (Is(kRempli) && !IsOpaque() && DoExplosionRemplissage(count) != 0)
    Anomalie(751, 462);
  return count.GetTailleNecessaire();
}

std::uint64_t Contour::GetTailleFac() const { return std::uint64_t(GetNbPt()) * PersFac::EvalueTaille(); }

std::uint64_t Contour::GetTailleCer() const
{
  std::uint64_t total = 0;
  for (SousElPlace const& se : GetSousElems())
    if (se.entete.kind == SousElContour::kArcs && se.entete.count > 0)
      total += 2u * std::uint64_t(se.entete.count) * PersSeg::EvalueTaille();
  return total;
}

std::uint64_t Contour::GetTailleObj(PrmPers& prm)
{
  std::uint64_t n = 0;
  if (prm.IsSeg() || prm.IsCer())
    n += GetTailleSeg();
  if (prm.IsFac())
    n += GetTailleFac();
  return n;
}

std::uint64_t Contour::GetTailleMasque() const
{
  // One piece per border edge: the whole border, arcs as chords.
  std::uint64_t const edges = BordsFermes(*this).size();
  return EqListe::EvalueTaille() + Faclip::EvalueTaille(1) + EqConcave::EvalueTaille() +
         edges * EqFaceC::EvalueTaille(3);
}

std::uint64_t Contour::GetTailleMasqueCoupe(PrmPers& prm) const
{
  std::int32_t const domains = prm.GetCoupe().GetNbDomaine3D(GetVolume());
  return domains > 0 ? static_cast<std::uint64_t>(domains) * GetTailleMasque() : 0;
}

void Contour::CreeObj(PrmPers& prm) const
{
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomalie(145, 500);
    return;
  }
  if (s.IsSeg() || s.IsCer())
    CreeSeg(s);
  if (s.IsFac() && IsOpaque())
    CreeFac(s);
  prm.AjouteSousObjet();
}

void Contour::CreeSeg(PrmPers& prm) const
{
  PersGroupe* group = prm.GetObjet();
  if (!group) {
    Anomalie(681, 520);
    return;
  }
  AvecCordes<ProcActionSegPers> v;
  v.SetBuffer(group);
  if (Is(kContourVisible)) {
    v.SetAttribut(GetAttributPers(prm));
    if (DoExplosionContour(v) != 0) {
      Anomalie(752, 530);
      return;
    }
  }
  if (Is(kRempli) && !IsOpaque()) {
    Attribut a;
    a.Init();
    SetAttributHachure(a);
    v.SetAttribut(a);
    if (DoExplosionRemplissage(v) != 0)
      Anomalie(682, 540);
  }
}

void Contour::CreeFac(PrmPers& prm) const
{
  PersGroupe* group = prm.GetObjet();
  FacetteContour facet;
  if (group && facet.Get() && Converti(*facet.Get()))
    group->Ajoute(*facet.Get());
}

void Contour::CreeObjOrient(PrmPers& prm)
{
  if (IsOpaque())
    CreeObj(prm);
}

void Contour::CreeObjMasque(PrmPers& prm)
{
  CreeObj(prm);
  CreeMasque(prm);
}

void Contour::CreeMasque(PrmPers& prm) const
{
  PVec3 const observer = prm.GetObs();
  if (!IsOpaque() || observer.IsNul() || !prm.GetMasque())
    return;
  XPoint3 p0;
  if (GetPt(&p0, 0) != 0 || VuDeProfil(GetNormal(0), p0, observer))
    return;
  EqListe* sub = prm.GetMasque()->GetSGroupe(kVI, kPA);
  if (!sub) {
    Anomalie(0, 560);
    return;
  }
  CreeMasque(*sub, observer);
  prm.GetMasque()->AjouteLeSuivant();
}

void Contour::CreeObjMasqueCoupe(PrmPers& prm)
{
  CreeObjCoupe(prm);
  CreeMasqueCoupe(prm);
}

void Contour::CreeMasqueCoupe(PrmPers& prm) const
{
  PVec3 const observer = prm.GetObs();
  EqListe* masks = prm.GetMasque();
  if (!IsOpaque() || observer.IsNul() || !masks)
    return;
  XPoint3 p0;
  if (GetPt(&p0, 0) != 0 || VuDeProfil(GetNormal(0), p0, observer))
    return;
  XPoint3 quad[4];
  FacetteContour face;
  if (!face.Get() || !GetFaceEnglobante(quad))
    return;
  Attribut hatch;
  SetAttributHachure(hatch);
  face.Get()->Init(quad, hatch);
  {
    // What of the bounding face the section keeps, found against a list that is given up after.
    PrmPers scratch;
    if (scratch.InitSousMasque(prm, kVI) != 1) {
      Anomalie(0, 620);
      return;
    }
    scratch.GetMasque()->AjouteFixe(kPA);
    prm.GetCoupe().CreeMasqueGlobal(scratch);
    face.Get()->PartVisible(*scratch.GetMasque());
  }
  if (face.Get()->EstVide())
    return;
  EqListe* group = masks->GetSGroupe(kVI, kPA);
  if (!group) {
    Anomalie(0, 630);
    return;
  }
  EqListe* kept = group->GetSGroupe(kCA, kPA);
  if (!kept) {
    Anomalie(0, 631);
    return;
  }
  face.Get()->CreeMasque(*kept, observer);
  group->AjouteLeSuivant();
  EqListe* own = group->GetSGroupe(kVI, kPA);
  if (!own) {
    Anomalie(0, 632);
    return;
  }
  CreeMasque(*own, observer);
  group->AjouteLeSuivant();
  masks->AjouteLeSuivant();
}

void Contour::CreeMasque(EqListe& list, PVec3 const& observer) const
{
  std::vector<Bord> const edges = BordsFermes(*this);
  XVecteur3 const normal = GetNormal(0);
  if (edges.size() < 2 || normal.EstVide())
    return;
  XPoint3 const p0 = edges.front()[0];
  if ((observer.IsVecteur() && EstOrtho(normal, observer.GetVecteur())) ||
      (observer.IsPoint() && EstOrtho(normal, p0 - observer.GetPoint())))
    return;
  // The in-plane direction the concave occluder counts its crossings along.
  XVecteur3 const d = edges.front()[0] - edges.front()[1];
  XPlan plane(p0, normal);
  if (!observer.IsNul())
    MakeVisi(plane, observer);
  plane.EcarterM();
  list.AjouteFaclip(&plane, 1, kCA);
  if (observer.IsPoint())
    GetFac(list, observer.GetPoint(), d);
  else
    GetFac(list, observer.IsVecteur() ? observer.GetVecteur() : normal, d);
}

namespace {

// The concave occluder of the outline's inside, one piece per edge of its whole border from the
// apex or along the direction `from`.
template <class From>
void RegionConcave(Contour const& c, EqListe& list, From const& from, XVecteur3 const& d)
{
  EqConcave* region = list.GetSEqConcave();
  if (!region) {
    Anomalie(0, 600);
    return;
  }
  region->SetVue(kCA, kVI);
  for (Bord const& e : BordsFermes(c))
    region->AjouteFaceContour(e[0], e[1], from, d);
  list.AjouteLeSuivant();
}

}  // namespace

void Contour::GetFac(EqListe& list, XPoint3 const& eye, XVecteur3 const& d) const { RegionConcave(*this, list, eye, d); }

void Contour::GetFac(EqListe& list, XVecteur3 const& direction, XVecteur3 const& d) const
{
  RegionConcave(*this, list, direction, d);
}

std::int32_t Contour::ExactVisibleGlobal(EqListe& masks)
{
  for (SousElPlace const& se : GetSousElems()) {
    std::uint32_t const n = se.entete.NbPoints();
    if (n == 0)
      continue;
    XPoint3 previous = GetPnt(se, 0);
    for (std::uint32_t k = 0; k < n; ++k) {
      XPoint3 const pq[2] = {previous, GetPnt(se, k)};
      if (masks.ExactVoirB(pq) != kND)
        return kPA;
      previous = pq[1];
    }
  }
  Anomalie(527, 640);
  return kVI;
}
