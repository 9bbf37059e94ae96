// Element searches of the database: nearest element, segments and child in model space, element
// and opening points on screen, and points picked along the line of sight.
#include "database/BaseDD.h"

#include "database/ChercherServices.h"
#include "database/ElemBase.h"
#include "database/ElementEdits.h"
#include "database/ParcoursRecords.h"
#include "database/SpatialIndex.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Intersections of the line of sight read per element at most.
constexpr std::uint32_t kMaxIntersections = 32;
// The depth no hit reaches.
constexpr double kProfondeurMax = 2e20;
// The most points an element is asked for: the index of a point is a 16-bit number.
constexpr std::uint32_t kMaxPoints = 32768;
// How many candidates ahead of the one weighed are fetched from memory.
constexpr std::size_t kAvance = 16;
// Flag of an opening that its layer leaves selectable.
constexpr std::uint32_t kSelectable = elemflag::kLayerUnlocked;

bool DansBoite(XPoint3 const& p, XPoint3 const& lo, XPoint3 const& hi, double tol)
{
  return lo.x - tol <= p.x && p.x <= hi.x + tol && lo.y - tol <= p.y && p.y <= hi.y + tol && lo.z - tol <= p.z &&
         p.z <= hi.z + tol;
}

double Manhattan(XPoint2 const& a, XPoint2 const& b)
{
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

// The line of sight of a pick along which intersection parameters are measured.
struct Visee {
  XPoint3 debut;
  XVecteur3 dir;  // unit length
  bool conique = false;
  bool valide = false;

  void Init(XPoint3 const& a, XPoint3 const& b, bool cone)
  {
    debut = a;
    dir = b - a;
    const double n = dir.Norme();
    valide = n > 0.0 && std::isfinite(n);
    if (valide)
      dir /= n;
    conique = cone;
  }
  // Behind the eye of a perspective nothing counts.
  bool Compte(double t) const { return !conique || t >= 0.0; }
  XPoint3 Point(double t) const { return debut + dir * t; }
};

// The line of sight of GetPtOnOuv through the cursor point p: from the eye of a perspective, or
// along the observer's direction of a parallel view. A parallel sight has no eye, so depths along
// it are measured from the cursor's own point: they keep the order they would have from an
// observer far beyond the model, and a point of a model's size keeps its units, which a start some
// 5e19 units away would round off (the sight's second point then fell on its first).
Visee ViseeCurseur(ChercherVueServices& vue, TDessin* d, XPoint3 const& p)
{
  Visee v;
  const XPoint3 c = vue.Trav3ToProj3(d, p);
  if (vue.EstDeTypeConique(d))
    v.Init(vue.GetObsPoint(d), c, true);
  else
    v.Init(c, c - vue.GetObsVecteur(d), false);
  return v;
}

// Where the line of sight crosses the faces of a wall, cut by the sections when cut is set.
std::uint32_t InterDroiteMur(ElemBase* wall, TDessin* d, Visee const& visee, bool cut, double* t)
{
  XPoint3 a = visee.debut, b = visee.Point(1.0);
  if (cut) {
    ChercherElemServices* kinds = ChercherElemRegistration::Get();
    return kinds ? std::min(kinds->FInterDroiteCoupe(wall, d, a, b, t, kMaxIntersections), kMaxIntersections) : 0;
  }
  ElementEdits* edits = ElementEditsRegistration::Get();
  if (!edits)
    return 0;
  const std::int32_t n = edits->FInterDroite(wall, a, b, t, std::int32_t(kMaxIntersections));
  return std::uint32_t(std::clamp<std::int32_t>(n, 0, std::int32_t(kMaxIntersections)));
}

// Scans the points of e against the screen position q, each seen through image: a point strictly
// nearer than *bound becomes the answer and the new bound. True when it lowered the bound.
template <class Image>
bool PlusProchePoint(ElemBase* e, XPoint2 const& q, Image&& image, double* bound, XPoint3* out, std::uint32_t* id,
                     std::int16_t* index)
{
  bool lowered = false;
  XPoint3 pt;
  for (std::uint32_t i = 0; i < kMaxPoints && e->GetPt(&pt, i) == 0; ++i) {
    const double dist = Manhattan(image(pt), q);
    if (dist < *bound) {
      *bound = dist;
      *out = pt;
      *id = e->GetID();
      *index = std::int16_t(i);
      lowered = true;
    }
  }
  return lowered;
}

// Calls f(id, element) on the identifiers of ids for which garder(id) holds, in their order. The
// candidates lie scattered over the records: each is fetched from memory a few turns before it is
// weighed, so that a dense pick waits for memory once rather than once per element. The address
// looked up for the fetch is the one weighed, kept in a ring of the candidates ahead; garder is asked
// again when the turn comes, as what f kept since may have ruled the candidate out.
template <class Garder, class F>
void ParcourirSi(BaseDD& base, std::vector<std::uint32_t> const& ids, Garder&& garder, F&& f)
{
  const std::size_t n = ids.size();
  ElemBase* ahead[kAvance] = {};
  auto chercher = [&](std::size_t k) {
    ElemBase* e = garder(ids[k]) ? base.GetElem(ids[k]) : nullptr;
    if (auto const* bytes = reinterpret_cast<char const*>(e)) {
      __builtin_prefetch(bytes);
      __builtin_prefetch(bytes + 64);
    }
    ahead[k % kAvance] = e;
  };
  for (std::size_t k = 0; k < std::min(n, kAvance); ++k)
    chercher(k);
  for (std::size_t k = 0; k < n; ++k) {
    ElemBase* e = ahead[k % kAvance];
    if (k + kAvance < n)
      chercher(k + kAvance);
    if (e && garder(ids[k]))
      f(ids[k], e);
  }
}

// Calls f(id, element) on every identifier of ids when the grid answered (found), else on every
// element.
template <class F>
void Parcourir(BaseDD& base, bool found, std::vector<std::uint32_t> const& ids, F&& f)
{
  if (found) {
    ParcourirSi(base, ids, [](std::uint32_t) { return true; }, f);
  } else {
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
      f(id, base.GetElem(id));
  }
}

// Calls f(id, element) on the candidates ids in identifier order (every element when the grid did
// not answer: found false), but for those whose box lies beyond borne() of p, which cannot come
// nearer than what f kept. In a dense view thousands of elements lie within the pick radius; once a
// near one is kept (borne() fell below tol, where it starts), most of the others are passed over
// without reading their records.
template <class Borne, class F>
void ParcourirDuPlusProche(BaseDD& base, SpatialIndex const* index, bool found, std::vector<std::uint32_t> const& ids,
                           XPoint3 const& p, double tol, Borne&& borne, F&& f)
{
  if (!found) {
    Parcourir(base, false, ids, f);
    return;
  }
  // A distance worked out to the element and one to its box may round apart.
  const double marge = 1e-9 * (1.0 + std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z));
  ParcourirSi(
      base, ids,
      [&](std::uint32_t id) { return !(borne() < tol && index->Minorant(id, p) > borne() + marge); }, f);
}

}  // namespace

SpatialIndex* BaseDD::GetIndexRecherche()
{
  if (!fRechercheIndexee)
    return nullptr;
  if (!fIndex) {
    fIndex = std::shared_ptr<SpatialIndex>(new (std::nothrow) SpatialIndex);
    if (!fIndex)
      return nullptr;
  }
  fIndex->MiseAJour(*this);
  return fIndex.get();
}

void BaseDD::NoterBoite(std::uint32_t id)
{
  ++fBoxEdits;
  if (fIndex)
    fIndex->Noter(id, GetNbElem());
}

std::uint32_t BaseDD::Compacter()
{
  const std::uint32_t avant = GetRenumerotations();
  // The records compaction drops, which the grids take out and renumber around.
  std::vector<std::uint32_t> retires;
  if (fIndex) {
    ParcourirRecords(*this, 1, GetNbElem(), [&](std::uint32_t id, ElemBase* e) {
      if (e && e->EstEffacable())
        retires.push_back(id);
      return true;
    });
    Unlock();
  }
  const std::uint32_t removed = Liste::Compacter();
  if (fIndex)
    fIndex->Compacter(retires, avant, GetRenumerotations());
  return removed;
}

void BaseDD::SupprimeLastElement(std::uint32_t id)
{
  Liste::SupprimeLastElement(id);
  NoterBoite(id);
}

ElemBase* BaseDD::ChercherUn(XPoint3* p, double tol, std::uint32_t mask, Filtre filter)
{
  if (filter == nullptr)
    return ChercherUnParmi(p, tol, mask, std::function<bool(ElemBase*)>(), false);
  return ChercherUnParmi(p, tol, mask, std::function<bool(ElemBase*)>([filter](ElemBase* e) { return filter(e) != 0; }),
                         false);
}

ElemBase* BaseDD::ChercherUn(XPoint3* p, double tol, std::uint32_t mask, const std::function<bool(ElemBase*)>& filter)
{
  return ChercherUnParmi(p, tol, mask, filter, true);
}

ElemBase* BaseDD::ChercherUnParmi(XPoint3* p, double tol, std::uint32_t mask,
                                  const std::function<bool(ElemBase*)>& filter, bool partout)
{
  const bool wasLocked = IsLocked();
  double best = tol;
  std::uint32_t found = 0;
  auto examiner = [&](std::uint32_t id, ElemBase* e) {
    if (!e || (filter && filter(e)) || !e->Is(mask))
      return;
    XPoint3 lo, hi;
    if (e->GetEncombrement(&lo, &hi) == 0 || !DansBoite(*p, lo, hi, tol))
      return;
    // The later element wins a tie, whatever the order they are weighed in.
    const double d = e->DistPtElem(p);
    if (d < best || (d == best && id > found)) {
      best = d;
      found = id;
    }
  };
  // An element that gives no box is never answered here.
  std::vector<std::uint32_t> ids;
  SpatialIndex* index = GetIndexRecherche();
  const bool grid = index && index->Candidats(*p, tol, false, ids);
  if (partout)
    Parcourir(*this, grid, ids, examiner);
  else
    ParcourirDuPlusProche(*this, index, grid, ids, *p, tol, [&] { return best; }, examiner);
  if (found)
    return GetElem(found);
  if (!wasLocked)
    Unlock();
  return nullptr;
}

void BaseDD::ChercherDeuxSegCer(XPoint3* p, ElemBase** first, ElemBase** second, double tol, std::uint32_t mask)
{
  double best1 = tol, best2 = tol;
  std::uint32_t id1 = 0, id2 = 0;
  auto examiner = [&](std::uint32_t id, ElemBase* e) {
    if (!e || (e->GetType() != elemtype::kSegment3 && e->GetType() != elemtype::kCercle) || !e->Is(mask))
      return;
    // The earlier element wins a tie, whatever the order they are weighed in.
    const double d = e->DistPtElem(p);
    auto avant = [&](double bd, std::uint32_t bid) { return d < bd || (d == bd && bid != 0 && id < bid); };
    if (avant(best1, id1)) {
      id2 = id1;
      best2 = best1;
      id1 = id;
      best1 = d;
    } else if (avant(best2, id2)) {
      id2 = id;
      best2 = d;
    }
  };
  // An element within tol of p has p within its box widened by tol, so the grid's candidates hold
  // every element this search can keep.
  std::vector<std::uint32_t> ids;
  SpatialIndex* index = GetIndexRecherche();
  const bool grid = index && index->Candidats(*p, tol, true, ids);
  ParcourirDuPlusProche(*this, index, grid, ids, *p, tol, [&] { return best2; }, examiner);
  *first = id1 ? GetElem(id1) : nullptr;
  *second = id2 ? GetElem(id2) : nullptr;
}

ElemBase* BaseDD::ChercherEnfant(ElemBase* e, XPoint3* p, std::uint32_t type, double tol)
{
  const bool wasLocked = IsLocked();
  ElemBase* found = nullptr;
  double best = tol;
  if (e)
    for (ElemBase* child = e->GetFirstEnfant(type); child; child = e->GetNextEnfant(child, type)) {
      const double d = child->DistPtElem(p);
      if (d < best) {
        best = d;
        found = child;
      }
    }
  if (!found && !wasLocked)
    Unlock();
  return found;
}

std::int16_t BaseDD::TrouvePt(ElemBase* e, XPoint2* q, TDessin* d, double* bound, XPoint3* out, std::uint32_t* id,
                              std::int16_t* index)
{
  ChercherVueServices* vue = ChercherVueRegistration::Get();
  if (!vue || !e)
    return 0;
  return PlusProchePoint(e, *q, [&](XPoint3 const& pt) { return vue->ProjetteDessin(d, pt); }, bound, out, id, index)
             ? 1
             : 0;
}

std::int16_t BaseDD::ChercherPt(XPoint3* p, TDessin* d, XPoint3* out, std::uint32_t* id, std::int16_t* index,
                                double tol)
{
  ChercherVueServices* vue = ChercherVueRegistration::Get();
  *out = *p;
  if (!vue)
    return 0;
  const bool wasLocked = IsLocked();
  XDroiteInfinie visee;
  XPoint3 depart = *p;
  XVecteur3 direction = vue->GetObsVecteur(d);
  if (!vue->EstDeTypeAxo(d)) {
    depart = vue->GetObsPoint(d);
    direction = *p - depart;
  }
  visee.Init(depart, direction);
  XPoint2 q = vue->ProjetteDessin(d, *p);
  double best = tol;
  std::int16_t found = 0;
  auto examiner = [&](std::uint32_t, ElemBase* e) {
    if (!e || !e->Is(elemflag::kDisplayableInClip) || e->GetIDPere() != 0 || e->GetIDMere() != 0)
      return;
    XPoint3 centre;
    double rayon = 0.0;
    e->GetCentreRayonEncombrement(&centre, &rayon);
    if (!(visee.Distance(centre) < rayon))
      return;
    found |= TrouvePt(e, &q, d, &best, out, id, index);
    for (ElemBase* child = e->GetFirstEnfant(); child; child = e->GetNextEnfant(child))
      if (!child->Is(elemflag::kAttachedMesh))
        found |= TrouvePt(child, &q, d, &best, out, id, index);
  };
  std::vector<std::uint32_t> ids;
  SpatialIndex* grid = GetIndexRecherche();
  Parcourir(*this, grid && grid->CandidatsDroite(SpatialIndex::kSpheres, depart, direction, 0.0, ids), ids, examiner);
  if (!wasLocked)
    Unlock();
  return found;
}

std::int16_t BaseDD::GetPtOuv(XPoint3* p, TDessin* d, XPoint3* out, std::uint32_t* id, std::int16_t* index,
                              double tol)
{
  ChercherVueServices* vue = ChercherVueRegistration::Get();
  if (!vue)
    return 0;
  const bool wasLocked = IsLocked();
  const XPoint2 q = vue->ProjetteProjection(d, *p);
  double best = tol;
  std::int16_t found = 0;
  auto image = [&](XPoint3 const& pt) { return vue->ProjetteProjection(d, pt); };
  auto examiner = [&](std::uint32_t, ElemBase* wall) {
    if (!wall || wall->GetType() != elemtype::kBloc || !wall->Is(elemflag::kInClip))
      return;
    for (ElemBase* o = wall->GetFirstEnfant(elemtype::kOuv); o; o = wall->GetNextEnfant(o, elemtype::kOuv)) {
      if (o->Is(kSelectable) && PlusProchePoint(o, q, image, &best, out, id, index))
        found = 1;
    }
  };
  SpatialIndex* grid = GetIndexRecherche();
  Parcourir(*this, grid != nullptr, grid ? grid->GetMurs() : std::vector<std::uint32_t>(), examiner);
  if (!wasLocked)
    Unlock();
  return found;
}

std::int16_t BaseDD::GetPtOnOuv(XPoint3* p, TDessin* d, XPoint3* out, std::uint32_t* id, std::int16_t* face,
                                std::int16_t* segment, double, std::uint8_t stop)
{
  ChercherVueServices* vue = ChercherVueRegistration::Get();
  ChercherElemServices* kinds = ChercherElemRegistration::Get();
  if (!vue || !kinds)
    return 0;
  const Visee visee = ViseeCurseur(*vue, d, *p);
  if (!visee.valide)
    return 0;
  const bool wasLocked = IsLocked();
  const bool coupe = vue->IsCacheCoupe(d);
  const XPoint3 curseurTravail = vue->DeplaceTravail(d, *p);
  double best = kProfondeurMax;
  std::int16_t found = 0;
  bool arret = false;
  auto examiner = [&](std::uint32_t, ElemBase* o) {
    if (arret || !o || o->GetType() != elemtype::kOuv || !o->Is(elemflag::kDisplayableInClip) || !o->Is(kSelectable))
      return;
    ElemBase* wall = GetElem(o->GetIDPere());
    if (!wall || !wall->Is(elemflag::kDisplayableInClip))
      return;
    double t[kMaxIntersections];
    const std::uint32_t n = std::min(
        kinds->InterDroiteOuverture(o, d, visee.debut, visee.Point(1.0), coupe, t, kMaxIntersections), kMaxIntersections);
    for (std::uint32_t k = 0; k < n; ++k) {
      if (!visee.Compte(t[k]))
        continue;
      arret = stop && !kinds->IsInStoneVisible(o, curseurTravail);
      if (!arret && !(t[k] < best))
        continue;
      best = t[k];
      XPoint3 hit = visee.Point(t[k]);
      *id = o->GetID();
      *out = hit;
      *face = std::int16_t(o->FaceProche(&hit, nullptr, 0));
      *segment = o->SegProche(&hit, nullptr);
      found = 1;
      if (arret)
        break;
    }
  };
  SpatialIndex* grid = GetIndexRecherche();
  Parcourir(*this, grid != nullptr, grid ? grid->GetOuvertures() : std::vector<std::uint32_t>(), examiner);
  if (found)
    *out = visee.Point(best);
  if (!wasLocked)
    Unlock();
  return found;
}

std::int16_t BaseDD::GetPtOnObj(XPoint3* p, TDessin* d, XPoint3* out, std::uint32_t* id, std::int16_t* face,
                                std::int16_t* segment, double tol, Filtre filter)
{
  ChercherVueServices* vue = ChercherVueRegistration::Get();
  ChercherElemServices* kinds = ChercherElemRegistration::Get();
  if (!vue || !kinds)
    return 0;
  const bool wasLocked = IsLocked();
  XPoint3 lo, hi;
  GetEncombrement(&lo, &hi);
  std::unique_ptr<ChercherViseur> sight = vue->GetViseur(d, *p, tol, lo, hi);
  if (!sight)
    return 0;
  Visee visee;
  visee.Init(sight->GetObs(), sight->GetCible(), vue->EstDeTypeConique(d));
  if (!visee.valide)
    return 0;
  const bool coupe = vue->IsCacheCoupe(d);
  double bestDepth = kProfondeurMax;
  double bestRatio = 1.0;
  std::int16_t found = 0;
  auto prendre = [&](ElemBase* e, XPoint3 const& pt, std::int16_t f, std::int16_t s) {
    *out = pt;
    *id = e->GetID();
    *face = f;
    *segment = s;
    found = 1;
  };
  auto examiner = [&](std::uint32_t, ElemBase* e) {
    if (!e || (filter && filter(e)) || !e->Is(elemflag::kDisplayableInClip))
      return;
    const std::uint32_t type = e->GetType();
    if (type == elemtype::kBloc) {
      double t[kMaxIntersections];
      const std::uint32_t n = InterDroiteMur(e, d, visee, coupe, t);
      for (std::uint32_t k = 0; k < n; ++k) {
        if (!visee.Compte(t[k]) || !(t[k] < bestDepth))
          continue;
        XPoint3 hit = visee.Point(t[k]);
        prendre(e, hit, std::int16_t(e->FaceProche(&hit, nullptr, 0)), e->SegProche(&hit, nullptr));
        bestDepth = t[k];
      }
    } else if (type == elemtype::kTexte) {
      XPlan plan;
      e->GetPlan(plan, 0);
      XPoint3 hit;
      if (!plan.Intersec(visee.debut, visee.Point(1.0), hit) || !kinds->TexteContient(e, hit))
        return;
      const double eye = sight->DistanceOeil(hit);
      if (visee.Compte(eye) && eye < bestDepth) {
        prendre(e, hit, 0, 0);
        bestDepth = eye;
      }
    } else if (type == elemtype::kContour || type == elemtype::kCotationL || type == elemtype::kCotationA ||
               type == elemtype::kSegment3 || type == elemtype::kCercle) {
      XPoint3 pt;
      if (!sight->IsInSight(e) || !kinds->GetPointProche(e, *sight, &pt))
        return;
      const double eye = sight->DistanceOeil(pt);
      const double lat = sight->DistanceLat(pt);
      if (!visee.Compte(eye))
        return;
      const double ratio = eye == 0.0 ? 1.0 : lat / eye;
      if (ratio < bestRatio && lat < tol) {
        prendre(e, pt, 0, 0);
        bestDepth = eye;
        if (type != elemtype::kContour)
          bestRatio = ratio;
      }
    }
  };
  // Whatever is taken lies on the element and within tol of the line of sight, so its box widened
  // by tol meets that line.
  std::vector<std::uint32_t> ids;
  SpatialIndex* grid = GetIndexRecherche();
  Parcourir(*this, grid && grid->CandidatsDroite(SpatialIndex::kBoites, visee.debut, visee.dir, tol, ids), ids,
            examiner);
  if (!wasLocked)
    Unlock();
  return found;
}
