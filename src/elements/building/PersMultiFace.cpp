// Meshes in hidden-line runs: estimates, segments and facets, volumes, occluders, line crossings, explosion.
#include "database/BaseDD.h"
#include "drawing/ProcAction.h"
#include "elements/building/BlocGeo.h"
#include "elements/building/MultiFace.h"
#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "foundation/PlanProj.h"
#include "foundation/PointSet.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolFac.h"
#include "hiddenline/core/VolPers.h"

#include <vector>

namespace {

// Stamps the same source and class names on each report, so the code and the line are what tell
// two places apart. The line is a number fixed by the caller, such as 120 for code 171, not the
// real position in the source; keep each pair distinct.
void Anomalie(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PrsMltFc", "MultiFace");
}

// A mesh made of segments alone answers false here, and so gives no volume, no mask and no
// crossing.
bool AvecFacettes(MultiFace const& m) { return !m.EstVide() && m.GetNbFacette3() + m.GetNbFacette4() > 0; }

// Walks the segments with distinct ends, then the triangles, then the quadrilaterals; a visitor
// answering false stops the walk.
template <class Seg, class Tri, class Quad>
void Parcours(MultiFace const& m, Seg seg, Tri tri, Quad quad)
{
  // Each return leaves the whole walk, not just the current loop, so stopping on a triangle also
  // skips the quadrilaterals. CreeSeg relies on this to end after the segments.
  for (std::uint32_t i = 0; i < m.GetNbSegment(); ++i) {
    XPoint3 pq[2];
    m.GetSegment(i, pq[0], pq[1]);
    // A zero-length segment never reaches the visitor, so it neither stops the walk nor weighs on
    // a merged answer.
    if (!(pq[0] == pq[1]) && !seg(pq))
      return;
  }
  for (std::uint32_t i = 0; i < m.GetNbFacette3(); ++i) {
    XPoint3 p[3];
    m.GetFacette3(i, p[0], p[1], p[2]);
    if (!tri(p))
      return;
  }
  for (std::uint32_t i = 0; i < m.GetNbFacette4(); ++i) {
    XPoint3 p[4];
    m.GetFacette4(i, p[0], p[1], p[2], p[3]);
    if (!quad(p))
      return;
  }
}

// The crossings of a line with the facets: each facet's plane is crossed within the line's bounds,
// and the crossing counts when the facet's prism does not hide it. Room for the prism of one facet.
class CroisementsFacettes {
public:
  CroisementsFacettes()
  {
    // The prism is placed in this object's own buffer, so fPrisme stays meaningful only while the
    // object stays where it was built. A null result makes Chercher find nothing.
    fPrisme = PersElem::Placer<Faclip>(fZone, fZone + sizeof fZone);
    if (fPrisme)
      fPrisme->SetTaille(sizeof fZone / 2);
  }
  // Calls found(X) for each crossing X of the line with a facet, in facet order, while it answers
  // true; keep decides whether a crossing point counts.
  template <class Keep, class Found>
  void Chercher(MultiFace const& m, XDroite const& line, Keep keep, Found found)
  {
    if (!fPrisme)
      return;
    // Serves both volume types through its generic parameter. True means "go on to the next
    // facet", whether the plane was missed, the volume was empty or the point was refused; only
    // found can end the walk. The one prism is recomputed for each facet, so keep must use it at
    // once and not hold on to it.
    auto facet = [&](auto& volume, XPlan const& plane) {
      XPoint3 X;
      if (!line.Intersection(plane, X))
        return true;
      if (volume.EstVide())
        return true;
      volume.CalculEqC(*fPrisme);
      if (!keep(*fPrisme, X))
        return true;
      return found(X);
    };
    Parcours(
        m, [](XPoint3 const*) { return true; },
        [&](XPoint3 const* p) {
          VolFac3 v;
          v.Init(p[0], p[1], p[2]);
          XPlan plane;
          plane.Init(p[0], p[1], p[2]);
          return facet(v, plane);
        },
        [&](XPoint3 const* p) {
          VolFac4 v;
          v.Init(p);
          XPlan plane;
          plane.Init4(p);
          return facet(v, plane);
        });
  }

private:
  alignas(PersElem::kAlignement) std::byte fZone[512] = {};
  Faclip* fPrisme = nullptr;
};

}  // namespace

// Merges the answers of the segments and facets into one. The first answer is kept while the
// others agree; a kPA, or two different answers, gives kPA and ends the walk. For example kVI
// followed by kCA gives kPA, whatever the remaining facets would have said.
std::int32_t MultiFace::ExactVisibleGlobal(EqListe& masks)
{
  if (EstVide()) {
    Anomalie(171, 120);
    return kVI;
  }
  std::int32_t answer = kND;
  bool done = false;
  auto merge = [&](std::int32_t a) {
    if (a == kPA || (answer != kND && a != answer)) {
      answer = kPA;
      done = true;
      return false;
    }
    answer = a;
    return true;
  };
  Parcours(
      *this, [&](XPoint3 const* pq) { return merge(masks.ExactVoirB(pq)); },
      [&](XPoint3 const* p) { return merge(masks.ExactVoirNP(3, p)); },
      [&](XPoint3 const* p) { return merge(masks.ExactVoirNP(4, p)); });
  // Reached when nothing gave an answer, for instance when the mesh holds only zero-length
  // segments. It then answers kVI, as for an empty mesh.
  if (!done && answer == kND) {
    Anomalie(172, 140);
    return kVI;
  }
  return answer;
}

// The count is widened to 64 bits before the product, so a large mesh does not overflow.
// Zero-length segments are counted too although CreeSeg skips them, which makes this an upper
// estimate.
std::uint64_t MultiFace::GetTailleSeg() const { return std::uint64_t{GetNbSegment()} * PersSeg::EvalueTaille(); }

std::uint64_t MultiFace::GetTailleFac() const
{
  return (std::uint64_t{GetNbFacette3()} + GetNbFacette4()) * PersFac::EvalueTaille();
}

// Mirrors what CreeVolume builds: one sub-list, plus one volume for each triangle and
// quadrilateral. A change to one must be carried to the other.
std::uint64_t MultiFace::GetTailleVolume() const
{
  if (!AvecFacettes(*this))
    return 0;
  return VolGroupe::EvalueTaille() + std::uint64_t{GetNbFacette3()} * VolFac3::EvalueTaille() +
         std::uint64_t{GetNbFacette4()} * VolFac4::EvalueTaille();
}

std::uint64_t MultiFace::GetTailleMasque() const
{
  if (!AvecFacettes(*this))
    return 0;
  // A quadrilateral counts for two four-plane-sized entries and a triangle for one: 2 triangles
  // and 3 quadrilaterals give 2 + 2 * 3 = 8 of them, on top of the list and the single larger
  // entry.
  return EqListe::EvalueTaille() + Faclip::EvalueTaille(11) +
         (std::uint64_t{GetNbFacette3()} + 2 * std::uint64_t{GetNbFacette4()}) * Faclip::EvalueTaille(4);
}

std::uint64_t MultiFace::GetTailleMasqueCoupe(PrmPers& prm) const
{
  if (!AvecFacettes(*this))
    return 0;
  if (prm.IsCacheSansCoupe())
    return GetTailleMasque();
  std::int32_t const n = prm.GetCoupe().GetNbDomaine3D(GetVolume());
  // The whole mask is repeated for each domain the cut makes of the mesh's volume, so 3 domains
  // need three times the size. The sign is tested before the cast, because a negative count would
  // become a huge unsigned one.
  return n > 0 ? static_cast<std::uint64_t>(n) * GetTailleMasque() : 0;
}

// Adds the segments to the run's current group. The attribute comes from the run's parameters,
// unlike the one CreeFac gives the facets. The facet visitors answer false, so the walk ends at
// the first facet.
void MultiFace::CreeSeg(PrmPers& prm) const
{
  PersGroupe* group = prm.GetObjet();
  if (!group)
    return;
  Attribut const a = GetAttributPers(prm);
  Parcours(
      *this,
      [&](XPoint3 const* pq) {
        group->AjouteSeg(pq[0], pq[1], a);
        return true;
      },
      [](XPoint3 const*) { return false; }, [](XPoint3 const*) { return false; });
}

void MultiFace::CreeFac(PrmPers& prm) const
{
  PersGroupe* group = prm.GetObjet();
  if (!group)
    return;
  Attribut const a = GetAttributPers();
  // The segment visitor must answer true: false would end the walk before it reached a facet.
  Parcours(
      *this, [](XPoint3 const*) { return true; },
      [&](XPoint3 const* p) {
        group->AjouteFac3(p, a);
        return true;
      },
      [&](XPoint3 const* p) {
        group->AjouteFac(p, a);
        return true;
      });
}

// Fills a sub-list of the run's volume list and has the parent advance past it only at the end. It
// does nothing when there is no facet, no volume list, or too little room for one more list.
void MultiFace::CreeVolume(PrmPers& prm) const
{
  VolGroupe* volumes = prm.GetVolume();
  if (!AvecFacettes(*this) || !volumes || volumes->GetTailleDispo() < VolGroupe::EvalueTaille())
    return;
  VolGroupe* sub = volumes->GetSGroupe();
  if (!sub)
    return;
  Parcours(
      *this, [](XPoint3 const*) { return true; },
      [&](XPoint3 const* p) {
        sub->AjouteFac3(p);
        return true;
      },
      [&](XPoint3 const* p) {
        sub->AjouteFac4(p);
        return true;
      });
  volumes->AjouteLeSuivant();
}

namespace {

// The occluders of the facets in one sub-list of the run's mask list headed by the mesh's box test:
// add(volume, sub-list parameters) for each triangle, then each quadrilateral. Each anomaly code is
// reported at a place of its own, so that the report tells the callers apart.
template <class Add>
void MasqueFacettes(MultiFace const& m, PrmPers& prm, std::int32_t sansObs, std::int32_t sansListe, Add&& add)
{
  if (!AvecFacettes(m))
    return;
  if (prm.GetObs().IsNul()) {
    Anomalie(sansObs, 3000 + sansObs);
    return;
  }
  PrmPers sub;
  if (sub.InitSousMasque(prm, prm.GetCacheInt()) != 1) {
    Anomalie(sansListe, 3000 + sansListe);
    return;
  }
  // Has to come before the walk, since the box test must stand ahead of the facets' entries in the
  // sub-list.
  m.CreeMasqueGlobal(sub);
  Parcours(
      m, [](XPoint3 const*) { return true; },
      [&](XPoint3 const* p) {
        VolFac3 v;
        v.Init(p[0], p[1], p[2]);
        add(v, sub);
        return true;
      },
      [&](XPoint3 const* p) {
        VolFac4 v;
        v.Init(p);
        add(v, sub);
        return true;
      });
  // The sub-list joins the run's list only once it is filled; both failures above return before
  // this point.
  prm.AjouteSousMasque();
  prm.SetObsInStone(sub);
}

}  // namespace

// The observer and the inside flag are read once from the run and apply to each facet. The flag
// chooses between the two kinds of equations, and the results go into the sub-list's current mask,
// not the run's.
void MultiFace::CreeMasque(PrmPers& prm) const
{
  PVec3 const observer = prm.GetObs();
  bool const inside = prm.IsCacheInt();
  MasqueFacettes(*this, prm, 174, 175, [&](auto& v, PrmPers& sub) {
    if (inside)
      v.CalculEqV(*sub.GetMasque(), observer);
    else
      v.CalculAntiEq(*sub.GetMasque(), observer);
  });
}

void MultiFace::CreeMasqueSansCoupe(PrmPers& prm) const
{
  MasqueFacettes(*this, prm, 176, 177, [](auto& v, PrmPers& sub) { v.CalculMasque(sub); });
}

void MultiFace::CreeMasqueInterCoupe(PrmPers& prm, std::int32_t j) const
{
  MasqueFacettes(*this, prm, 178, 179, [j](auto& v, PrmPers& sub) { v.CalculMasqueInterCoupe(sub, j); });
}

void MultiFace::CreeMasqueCoupe(PrmPers& prm) const
{
  // The test keeps the base class from building cut masks for a mesh that has no facet;
  // IsMasqueCoupe applies the same condition.
  if (AvecFacettes(*this))
    ElemBase::CreeMasqueCoupe(prm);
}

bool MultiFace::IsMasqueCoupe(PrmPers& prm) { return AvecFacettes(*this) && ElemBase::IsMasqueCoupe(prm); }

namespace {

// Whether the run wants anything a mesh gives, and the mesh has anything.
bool ObjetsVoulus(MultiFace const& m, PrmPers const& prm) { return !m.EstVide() && (prm.IsSeg() || prm.IsFac()); }

}  // namespace

// Collects segments and facets in one sub-object, which joins the run's object only after both
// passes. The two tests are independent, so a run may ask for either or both.
void MultiFace::CreeObjSansCoupe(PrmPers& prm) const
{
  if (!ObjetsVoulus(*this, prm))
    return;
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomalie(181, 320);
    return;
  }
  if (s.IsSeg())
    CreeSeg(s);
  if (s.IsFac())
    CreeFac(s);
  prm.AjouteSousObjet();
}

void MultiFace::CreeObjCoupe(PrmPers& prm) const
{
  if (!ObjetsVoulus(*this, prm))
    return;
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomalie(180, 330);
    return;
  }
  PrmCoupe const& coupe = prm.GetCoupe();
  for (std::int32_t i = 0; i < coupe.GetNbPlan(); ++i)
    if (coupe.IsUtilePlan(i))
      CreeFaceCoupe(s, i);
  // The qualified call goes straight to the base class, so no override of CreeObjInterCoupe is
  // used here.
  for (std::int32_t j = 0; j < coupe.GetNbInterPlan(); ++j)
    if (coupe.IsUtileInterPlan(j))
      ElemBase::CreeObjInterCoupe(s, j);
  prm.AjouteSousObjet();
}

// Gathers what the mesh leaves in cut plane i: segments lying in the plane, facets lying in it,
// and the segment where a facet crosses it. An index outside 0 to GetNbPlan() - 1 gives nothing.
void MultiFace::CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const
{
  if (!ObjetsVoulus(*this, prm) || !prm.GetObjet() || i < 0 || i >= prm.GetCoupe().GetNbPlan())
    return;
  PersGroupe* current = prm.GetObjet();
  PersGroupe* sub = current->GetSGroupe();
  if (!sub) {
    Anomalie(182, 340);
    return;
  }
  XPlan cut;
  prm.GetCoupe().GetPlan(cut, i);
  bool const segments = prm.IsSeg();
  bool const faces = prm.IsFac();
  Attribut const a = GetAttributPers(prm);
  Attribut const f = GetAttributPers();
  // The facet's own, when it lies in the plane, and where it crosses the plane.
  auto facette = [&](XPoint3 const* p, std::int32_t n) {
    if (faces && cut.ContientPresque(n, p)) {
      if (n == 3)
        sub->AjouteFac3(p, f);
      else
        sub->AjouteFac(p, f);
    }
    XPoint3 pq[2];
    // The crossing segment comes from a facet, so it takes the facets' attribute f and not the
    // segments' a.
    if (segments && GetBipointContour(cut, pq, p, n) == 1)
      sub->AjouteSeg(pq[0], pq[1], f);
    return true;
  };
  Parcours(
      *this,
      [&](XPoint3 const* pq) {
        if (segments && cut.ContientPresque(2, pq))
          sub->AjouteSeg(pq[0], pq[1], a);
        return true;
      },
      [&](XPoint3 const* p) { return facette(p, 3); }, [&](XPoint3 const* p) { return facette(p, 4); });
  // An empty sub-group is left without advancing the parent, so a plane that misses the mesh adds
  // no group.
  if (sub->EstVide())
    return;
  ModifAttribut m;
  prm.GetCoupe().GetAttributPlan(m, i);
  // Applied once everything is collected, so the plane's attribute change covers all the pieces of
  // the sub-group.
  sub->Modifier(m);
  current->AjouteLeSuivant();
}

// Gives the positions, along the segment from a to b, of its crossings with the facets. The test
// is the tolerant VoirPresque, where CroisementsStricts uses VoirP. The array t must have room for
// n values; the walk stops as soon as the n-th is written.
std::int32_t MultiFace::InterBip(XPoint3& a, XPoint3& b, double* t, std::int32_t n)
{
  if (!AvecFacettes(*this) || n < 1 || !t)
    return 0;
  XDroite line;
  line.InitFini(a, b);
  std::int32_t count = 0;
  bool full = false;
  CroisementsFacettes search;
  search.Chercher(
      *this, line,
      [](Faclip const& prism, XPoint3 const& X) { return prism.VoirPresque(X) != kCA; },
      [&](XPoint3 const& X) {
        t[count++] = line.GetPosition(X);
        full = count >= n;
        return !full;
      });
  return full ? TriSansDouble(count, t) : count;
}

std::int32_t MultiFace::InterBipSO(XPoint3& a, XPoint3& b, double* t, std::int32_t n) { return InterBip(a, b, t, n); }

namespace {

// The crossings of a line with the mesh's facets, strictly inside or on their borders, within the
// line's bounds; sorted and without duplicates.
std::int32_t CroisementsStricts(MultiFace const& m, XDroite const& line, double* t, std::int32_t n)
{
  // The first n crossings in facet order are kept, not the n nearest along the line: with n = 1, a
  // line through two facets gives the one stored first. Duplicates go afterwards, so two facets
  // crossed on a shared edge can fill n = 2 and still answer 1.
  if (!AvecFacettes(m) || n < 1 || !t)
    return 0;
  std::int32_t count = 0;
  CroisementsFacettes search;
  search.Chercher(
      m, line,
      [](Faclip const& prism, XPoint3 const& X) { return prism.VoirP(X) != kCA; },
      [&](XPoint3 const& X) {
        t[count++] = line.GetPosition(X);
        return count < n;
      });
  return TriSansDouble(count, t);
}

}  // namespace

std::int32_t MultiFace::InterDroite2(XDroite& d, double* t, std::int32_t n)
{
  XDroite line;
  // Only a point and the direction are taken from d, so bounds that d may carry are not passed on;
  // InterBip2 rebuilds its line from both extremes instead.
  line.Init(d.GetPoint(), d.GetPoint() + d.GetDir());
  return CroisementsStricts(*this, line, t, n);
}

std::int32_t MultiFace::InterBip2(XDroite& d, double* t, std::int32_t n)
{
  XDroite line;
  line.InitFini(d.GetExtremG(), d.GetExtremD());
  return CroisementsStricts(*this, line, t, n);
}

std::int32_t MultiFace::InterDroite(XPoint3& a, XPoint3& b, double* t, std::int32_t n)
{
  XDroite line;
  line.Init(a, b);
  return InterDroite2(line, t, n);
}

std::int32_t MultiFace::InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, std::int32_t n, PrmCoupe& c)
{
  XDroite line;
  line.Init(a, b);
  std::int32_t const found = InterDroite2(line, t, n);
  std::int32_t kept = 0;
  // Filters in place: kept never exceeds i, so no unread value is overwritten, and the order is
  // preserved. If the second of {1, 4, 7} is cut away, t starts with {1, 7} and the answer is 2.
  for (std::int32_t i = 0; i < found; ++i)
    if (c.IsAffichable(line.GetPointPosition(t[i])) != kCA)
      t[kept++] = t[i];
  return kept;
}

// Plays the mesh to the action and answers its last non-zero result. Such a result does not stop
// the walk: answers 0, 3, 0, 5, 0 give 5.
std::int32_t MultiFace::DoSegFac34(ProcAction& p) const
{
  std::int32_t last = 0;
  auto keep = [&last](std::int32_t answer) {
    if (answer != 0)
      last = answer;
  };
  ElemBase* father = GetIDPere() != 0 && fBase ? fBase->GetElem(GetIDPere()) : nullptr;
  bool const faceMesh = father && father->GetType() == elemtype::kBloc;
  if (faceMesh) {
    // The mesh of a wall face takes its normal from the block, sent once before all the geometry;
    // GetTypeMF() is the face number. The cast relies on the type test just above.
    XVecteur3 n = static_cast<BlocGeo*>(father)->GetNormal(static_cast<std::uint32_t>(GetTypeMF()));
    n.Normer(1.0);
    keep(p.ActionNormal(n));
  }
  // Mode 2 drops the segments only for a wall face's mesh; other meshes send them in each mode.
  bool const segments = !(faceMesh && p.GetMode() == 2);
  // For a mesh that is not a wall face, each facet's own unit normal is sent just before the
  // facet.
  auto normal = [&](XVecteur3 n) {
    if (faceMesh)
      return;
    n.Normer(1.0);
    keep(p.ActionNormal(n));
  };
  Parcours(
      *this,
      [&](XPoint3 const* pq) {
        if (segments)
          keep(p.ActionSeg(pq[0], pq[1]));
        return true;
      },
      [&](XPoint3 const* q) {
        normal(::GetNormal3(q));
        keep(p.ActionFac3(q[0], q[1], q[2]));
        return true;
      },
      [&](XPoint3 const* q) {
        normal(::GetNormal(q));
        keep(p.ActionFac4(q[0], q[1], q[2], q[3]));
        return true;
      });
  return last;
}
