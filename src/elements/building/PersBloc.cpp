// The wall block in a hidden-line run: estimates, edges, face tiles, reveals and its occluding volume.
#include "elements/building/Bloc.h"
#include "elements/building/MultiFace.h"
#include "elements/building/Ouv.h"
#include "elements/building/PersBlocTravail.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/MasqueGlobal.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/VolTrou.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace wallwork;

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PrsBloc", "Bloc (2)");
}

// Faces are tiled at 5 m.
constexpr double kTuile = 500000.0;
// Edges in the order they are emitted: bottom, top, verticals.
constexpr std::int16_t kOrdreAretes[12] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7};

// The occluders of a work volume seen by sub-parameters built on `list` by `sp`, the list cleared
// first and the volume filled afresh by `fill`: both may be scratch areas used again and again.
template <class Fill>
void Masque(EqListe* list, PrmPers& prm, void (PrmPers::*sp)(PrmPers&, EqListe*), bool addFixed, VolBloc* volume,
            Fill&& fill)
{
  if (!list)
    return;
  list->Init(kCA);
  PrmPers k;
  (k.*sp)(prm, list);
  if (addFixed)
    list->AjouteFixe(kPA);
  if (!volume)
    return;
  fill(*volume);
  volume->CalculMasque(k);
}

}  // namespace

// ---- geometry ----

void Bloc::Contour1Face(PFace4& face, std::int32_t k) const
{
  if (k <= 0) {
    face.Init(GetPtBas(0), GetPtBas(1), GetPtBas(2), GetPtBas(3));
  } else if (k >= 5) {
    face.Init(GetPtHaut(3), GetPtHaut(2), GetPtHaut(1), GetPtHaut(0));
  } else {
    std::uint32_t const f = static_cast<std::uint32_t>(k - 1);
    face.Init(GetPtBas(f), GetPtHaut(f), GetPtHaut((f + 1) % 4), GetPtBas((f + 1) % 4));
  }
}

std::uint32_t Bloc::GetNbFacPers() const
{
  std::uint32_t n = 4 * GetNbOuverture();
  PourChaqueFaceNue(*this, [&](std::int32_t, std::int16_t, PFace4 const& face) {
    n += static_cast<std::uint32_t>(face.GetNbSousFaceH(kTuile)) * static_cast<std::uint32_t>(face.GetNbSousFaceV(kTuile));
  });
  return n;
}

std::uint32_t Bloc::GetTailleVolBloc() const { return VolBloc::kTaille + VolTrou::kTaille * GetNbOuverture(); }

void Bloc::CreeVol(VolBloc& volume) const
{
  XPoint3 bottom[4];
  XPoint3 top[4];
  GetPtBasHaut(bottom, top);
  volume.Init(bottom, top);
  for (std::int32_t side = 0; side < 6; ++side) {
    auto const* mesh = static_cast<MultiFace const*>(GetEnfantMultiFace(kFaceDeIndex[side]));
    if (!mesh)
      continue;
    for (std::uint32_t i = 0; i < mesh->GetNbPoint(); ++i) {
      XPoint3 const p = mesh->GetPoint(i);
      volume.Epaissir(side, &p, 1);
    }
    volume.UnSetFace(side);
  }
  volume.SetMarque(GetID());
}

void Bloc::CreeVolOuvBis(VolBloc& volume, EqPers* clip, std::uint8_t all) const
{
  CreeVol(volume);
  XPlan planes[6];
  volume.FaceTestTableaux(planes);
  for (Ouv* o = GetFirstOuverture(); o; o = GetNextOuverture(o))
    if (o->IsChildForPers(clip, all))
      o->CreeVol(planes, volume);
}

void Bloc::CreeVolOuv(VolBloc& volume) const
{
  CreeVolOuvBis(volume, nullptr, 1);
}

// ---- estimates ----

std::uint64_t Bloc::GetTailleSeg() const
{
  std::uint64_t const n = GetNbOuverture();
  return 12 * (n + 1) * PersSeg::EvalueTaille() + PersGroupe::EvalueTaille();
}

std::uint64_t Bloc::GetTailleFac() const
{
  return std::uint64_t{GetNbFacPers()} * PersFac::EvalueTaille() + PersGroupe::EvalueTaille();
}

std::uint64_t Bloc::GetTailleObj(PrmPers& prm)
{
  std::uint64_t const n = GetNbOuverture();
  std::uint64_t size = (n + 1) * PersGroupe::EvalueTaille();
  if (prm.IsSeg())
    size += (16 * n + 12) * PersSeg::EvalueTaille();
  if (prm.IsFac())
    size += std::uint64_t{GetNbFacPers()} * PersFac::EvalueTaille();
  return size;
}

std::uint64_t Bloc::GetTailleVolume() const
{
  return VolBloc::EvalueTaille() + std::uint64_t{GetNbOuverture()} * VolTrou::EvalueTaille();
}

std::uint64_t Bloc::GetTailleMasque() const
{
  std::uint64_t const n = GetNbOuverture();
  if (n == 0)
    return Faclip::EvalueTaille(11);
  std::uint64_t const perHole =
      6 * Faclip::EvalueTaille(8) + Faclip::EvalueTaille(6) + 3 * (EqFixe::kTaille + EqListe::EvalueTaille());
  return 2 * EqListe::EvalueTaille() + 3 * Faclip::EvalueTaille(11) + n * perHole + TailleMasquesDesTrous(n);
}

std::uint64_t Bloc::GetTailleMasqueCoupe(PrmPers& prm) const
{
  std::uint64_t m = 1;
  if (!prm.IsCacheSansCoupe()) {
    std::int32_t const domains = prm.GetCoupe().GetNbDomaine3D(GetVolume());
    m = domains > 0 ? static_cast<std::uint64_t>(domains) : 0;
  }
  if (m == 0)
    return 0;
  std::uint64_t const base = GetTailleMasque() + 3 * (EqListe::EvalueTaille() + EqFixe::kTaille) +
                             6 * Faclip::EvalueTaille(8) + Faclip::EvalueTaille(6);
  if (m == 1)
    return base;
  return m * base +
         2 * m * (EqListe::EvalueTaille() + EqFixe::kTaille + Faclip::EvalueTaille(2) + 2 * Faclip::EvalueTaille(9));
}

std::int32_t Bloc::GetMultiCoupeMasque(PrmPers& prm) const
{
  if (!prm.IsCacheCoupe())
    return 1;
  PrmCoupe const& coupe = prm.GetCoupe();
  switch (coupe.IsOpaque(GetVolume())) {
    case kVI:
      return 0;
    case kCA:
      return 1;
    default:
      return coupe.GetNbInterPlan() + 1;
  }
}

std::int32_t Bloc::GetMultiCoupeObj(PrmPers& prm) const
{
  if (!prm.IsCacheCoupe())
    return 1;
  PrmCoupe const& coupe = prm.GetCoupe();
  Envelope const box = GetVolume();
  switch (coupe.IsAffichable(box)) {
    case kCA:
      return 0;
    case kVI:
      return 1;
    default:
      return coupe.GetNbDomaine(box);
  }
}

void Bloc::MAJTailles(PrmPers& prm)
{
  std::uint64_t mask = GetTailleMasque();
  if (std::int32_t const m = GetMultiCoupeMasque(prm); m > 1)
    mask += std::uint64_t(m) * 3 * (EqListe::EvalueTaille() + EqFixe::kTaille + Faclip::EvalueTaille(2));
  std::uint64_t const objects =
      std::uint64_t(GetMultiCoupeObj(prm)) * GetTailleObj(prm) + PersGroupe::EvalueTaille();
  prm.MAJTailles(GetTailleVolume(), mask, objects);
}

void Bloc::MAJTaillesC(PrmPers& prm)
{
  std::uint64_t objects = GetTailleObj(prm);
  if (std::int32_t const m = GetMultiCoupeObj(prm); m > 1)
    objects = PersGroupe::EvalueTaille() + std::uint64_t(m) * GetTailleObj(prm);
  prm.MAJTailles(GetTailleVolume(), GetTailleMasqueCoupe(prm), objects);
}

// ---- objects ----

namespace {

// The wall's plain solid and its jamb-test planes, built once for all the work volumes of one
// conversion: each of them starts from this solid, and a wall with two openings builds a dozen.
// It also keeps the observer-free masks of the solid with some of its holes, each built once: the
// edges and the faces take the same one, and openings far apart take the same masonry (the plain
// solid) for their reveals. A mask is only read by what it classifies. Masks unused for a whole
// opening are let go, so a wall of hundreds of openings keeps only its neighbours' few.
class Solide {
public:
  explicit Solide(Bloc const& b, PrmPers& prm)
      : fBloc(b), fPrm(prm), fTravail(b.GetNbOuverture()), fCote(BudgetMasque(1))
  {
    b.CreeVol(fVolume);
    fVolume.FaceTestTableaux(fTests);
    for (std::int32_t k = 0; k < VolBloc::kNbFaces; ++k) {
      PFace4 outline;
      b.Contour1Face(outline, k);
      for (std::int32_t i = 0; i < 4; ++i)
        fCoins[k][i] = outline.GetPoint(i);
    }
  }
  Solide(Solide const&) = delete;
  Solide& operator=(Solide const&) = delete;

  Bloc const& GetBloc() const { return fBloc; }
  PrmPers& GetPrm() const { return fPrm; }
  XPlan const* GetTests() const { return fTests; }
  // The four corners of face k's outline (Bloc::Contour1Face).
  XPoint3 const* GetCoins(std::int32_t k) const { return fCoins[k]; }

  // The occluders of the solid with the hole of o, its side `side` left out, seen by the outside
  // mode's sub-parameters that hide the inside (InitSp4) with the fixed member: what hides the
  // crossing lines of that side. They are valid until the next side's are asked for: every side of
  // every opening builds its own, in one work area.
  EqListe* Cote(Ouv const& o, std::int32_t side) const
  {
    ::Masque(fCote.Get(), fPrm, &PrmPers::InitSp4, true, fTravail.Get(),
             [&](VolBloc& v) { CreeVolumeOuvS(v, o, side); });
    return fCote.Get();
  }

  // The solid with side `side` only of o's hole.
  void CreeVolumeOuvS(VolBloc& v, Ouv const& o, std::int32_t side) const
  {
    v.InitForme(fVolume);
    o.CreeVol(fTests, v, side);
  }

  // The solid with the holes of `holes`: the masonry around an opening when they are its neighbours.
  void CreeVolumeS(VolBloc& v, std::vector<Ouv const*> const& holes) const
  {
    v.InitForme(fVolume);
    for (Ouv const* o : holes)
      o->CreeVol(fTests, v);
  }

  // The mask of the solid with the holes of `holes`, seen by the sub-parameters of the run's inside
  // mode (InitSp2) or outside mode (InitSp3) with the fixed member added, in a list of `budget`.
  EqListe* Masque(bool outside, std::uint32_t budget, std::vector<Ouv const*> const& holes) const
  {
    for (auto& m : fMasques)
      if (m.outside == outside && m.budget == budget && m.holes == holes) {
        m.tour = fTour;
        return m.list->Get();
      }
    auto list = std::make_unique<ListeTravail>(budget);
    ::Masque(list->Get(), fPrm, outside ? &PrmPers::InitSp3 : &PrmPers::InitSp2, true, fTravail.Get(),
             [&](VolBloc& v) { CreeVolumeS(v, holes); });
    fMasques.push_back({outside, budget, holes, std::move(list), fTour});
    return fMasques.back().list->Get();
  }

  // Before the next opening's reveals: the masks the last opening did not use are let go (none that
  // the next one is handed can be among them).
  void OuvertureSuivante() const
  {
    std::erase_if(fMasques, [&](MasqueFait const& m) { return m.tour != fTour; });
    ++fTour;
  }

private:
  struct MasqueFait {
    bool outside;
    std::uint32_t budget;
    std::vector<Ouv const*> holes;
    std::unique_ptr<ListeTravail> list;
    std::uint32_t tour;
  };

  Bloc const& fBloc;
  PrmPers& fPrm;
  // The volumes the masks are worked out in, and the list of the sides' occluders: each is built
  // afresh in the same areas, which a wall of two openings otherwise allocated a dozen times.
  VolumeTravail fTravail;
  ListeTravail fCote;
  VolBloc fVolume;
  XPlan fTests[VolBloc::kNbFaces];
  XPoint3 fCoins[VolBloc::kNbFaces][4];
  mutable std::vector<MasqueFait> fMasques;
  mutable std::uint32_t fTour = 0;
};

// The block's own observer-free occluders: the solid with the holes of the openings taking part.
// The edges' sub-parameters (InitSp1) and the faces' (InitSp5 and the fixed member) are the inside
// mode's with the fixed member.
EqListe* OwnOccluders(Solide const& solid)
{
  Bloc const& b = solid.GetBloc();
  PrmPers& prm = solid.GetPrm();
  EqPers* clip = prm.GetClip();
  std::uint8_t const all = Tous(prm);
  std::vector<Ouv const*> holes;
  for (Ouv* o = b.GetFirstOuverture(); o; o = b.GetNextOuverture(o))
    if (o->IsChildForPers(clip, all))
      holes.push_back(o);
  return solid.Masque(false, BudgetMasque(b.GetNbOuverture()), holes);
}

// One edge from p to q, less what the block's own occluders hide.
void Cree1Seg(PrmPers& prm, XPoint3 const& p, XPoint3 const& q, Attribut const& attribute, EqListe* own)
{
  PersSeg segment;
  segment.Init(p, q, attribute);
  if (own)
    segment.PartVisible(*own);
  if (!segment.EstVide())
    prm.GetObjet()->Ajoute(segment);
}

// The edges whose visibility bits are set.
void CreeSegSeul(Solide const& solid, PrmPers& prm, Attribut const& attribute)
{
  Bloc const& b = solid.GetBloc();
  EqListe* own = OwnOccluders(solid);
  for (std::int16_t e : kOrdreAretes) {
    if (!b.VisibiliteIs(1u << e))
      continue;
    XPoint3 p;
    XPoint3 q;
    Arete(b, e, p, q);
    Cree1Seg(prm, p, q, attribute, own);
  }
}

// Where the point leaves the plane towards the observer, or straight onto it.
XPoint3 SurPlan(XPlan const& plane, XPoint3 const& p, PVec3 const& observer)
{
  XVecteur3 direction;
  if (observer.IsPoint())
    direction = observer.GetPoint() - p;
  else if (observer.IsVecteur())
    direction = observer.GetVecteur();
  if (!direction.EstVide() && !plane.EstOrtho(direction) && std::abs(direction * plane.GetNormal()) > 1e-12)
    return plane.Intersection(p, direction);
  return plane.Projette(p);
}

// The faces no mesh dresses, in tiles.
void CreeFacSeul(Solide const& solid, PrmPers& prm, Attribut& attribute)
{
  Bloc const& b = solid.GetBloc();
  EqListe* own = OwnOccluders(solid);
  PourChaqueFaceNue(b, [&](std::int32_t, std::int16_t face, PFace4 const& outline) {
    attribute.SetSousId(face);
    if (outline.EstCoplanaire()) {
      std::int32_t const h = outline.GetNbSousFaceH(kTuile);
      std::int32_t const v = outline.GetNbSousFaceV(kTuile);
      for (std::int32_t i = 0; i < h; ++i) {
        PFace4 strip;
        outline.GetSousFaceH(strip, i, h);
        for (std::int32_t j = 0; j < v && !PersKbArret(); ++j) {
          PFace4 tile;
          strip.GetSousFaceV(tile, j, v);
          PersFac fac;
          fac.Init(tile, attribute);
          if (own)
            fac.PartVisible(*own);
          prm.GetObjet()->Ajoute(fac);
        }
      }
      return;
    }
    Anomaly(1031, 300);
    for (std::int32_t j = 0; j < 4; ++j) {
      XPoint3 p[4] = {outline.GetPoint(j), outline.GetPoint((j + 1) % 4), outline.GetPoint((j + 2) % 4),
                      outline.GetPoint((j + 3) % 4)};
      XPlan plane(p[0], p[1], p[2]);
      if (plane.EstVide())
        continue;
      p[3] = SurPlan(plane, p[3], prm.GetObs());
      PersFac fac;
      fac.Init(p, attribute);
      if (own)
        fac.PartVisible(*own);
      prm.GetObjet()->Ajoute(fac);
    }
  });
}

// An axis-aligned box of model space.
struct Boite {
  XPoint3 lo{1e300, 1e300, 1e300};
  XPoint3 hi{-1e300, -1e300, -1e300};

  void Ajoute(XPoint3 const& p)
  {
    lo = XPoint3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = XPoint3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  bool Touche(Boite const& b) const
  {
    return lo.x <= b.hi.x && b.lo.x <= hi.x && lo.y <= b.hi.y && b.lo.y <= hi.y && lo.z <= b.hi.z && b.lo.z <= hi.z;
  }
};

// How far past an opening's hole another hole still counts as its neighbour: 1 cm at the program's
// unit. Taking a hole too many only costs time, never changes a result.
constexpr double kMargeVoisin = 1000.0;

// The box of an opening's hole, front and back outlines, widened by the neighbour margin.
Boite BoiteTrou(Ouv const& o)
{
  XPoint3 front[4];
  XPoint3 back[4];
  o.GetTableau(front, back);
  Boite b;
  for (std::int32_t i = 0; i < 4; ++i) {
    b.Ajoute(front[i]);
    b.Ajoute(back[i]);
  }
  b.lo = XPoint3(b.lo.x - kMargeVoisin, b.lo.y - kMargeVoisin, b.lo.z - kMargeVoisin);
  b.hi = XPoint3(b.hi.x + kMargeVoisin, b.hi.y + kMargeVoisin, b.hi.z + kMargeVoisin);
  return b;
}

// What the reveals of one opening add: its reveal quadrilaterals (front and back outlines, sill,
// jambs and head) cut to the masonry, as faces and outlines, and the lines where the reveals cross
// the wall's faces.
//
// The masonry and crossing masks are observer-free: they hide what lies inside the wall's solid
// less the holes of the other openings, so a hole changes what they say only about points inside
// it. Each mask therefore takes only the holes whose box meets what it classifies; taking every
// hole of the wall made one wall cost the square of its openings.
struct Reveals {
  Solide const& solid;
  Bloc const& b;
  PrmPers& prm;
  Attribut const& face;
  Attribut const& seg;
  bool segments;
  bool faces;
  bool crossings;
  EqListe* filter;
  // The openings whose holes the wall's masonry masks take, with their widened boxes.
  std::vector<std::pair<Ouv const*, Boite>> holes;
  // The holes of the last masonry mask asked for.
  mutable std::vector<Ouv const*> voisins;

  Reveals(Solide const& sol, PrmPers& p, Attribut const& f, Attribut const& s, bool seg_, bool fac_, bool cross,
          EqListe* filt)
      : solid(sol), b(sol.GetBloc()), prm(p), face(f), seg(s), segments(seg_), faces(fac_), crossings(cross), filter(filt)
  {
    for (Ouv* o = b.GetFirstOuverture(); o; o = b.GetNextOuverture(o))
      if (o->IsChildForPers(nullptr, 1))
        holes.emplace_back(o, BoiteTrou(*o));
  }

  // The occluders of the wall's solid with the hole of every opening whose box meets `zone` but
  // `sauf`, seen by the sub-parameters of the inside or the outside mode, in a list sized for all
  // the holes met. The openings are gathered in a list kept for the conversion: a wall asks for two
  // masks per opening, and most of them are found among the masks already made.
  EqListe* MasqueMaconnerie(bool outside, Ouv const& sauf, Boite const& zone) const
  {
    voisins.clear();
    std::uint32_t met = 0;
    for (auto const& [o, box] : holes) {
      if (!box.Touche(zone))
        continue;
      ++met;
      if (o != &sauf)
        voisins.push_back(o);
    }
    return solid.Masque(outside, BudgetMasque(met), voisins);
  }

  void CreeObjPourUneOuv(Ouv const& o) const
  {
    solid.OuvertureSuivante();
    Boite const zone = BoiteTrou(o);
    EqListe* const masonry = MasqueMaconnerie(false, o, zone);
    XPlan const* tests = solid.GetTests();
    XPoint3 front[4];
    XPoint3 back[4];
    o.GetTableau(front, back);
    TableauObj(tests, front, masonry);
    TableauObj(tests, back, masonry);
    EqListe* const crossing = crossings ? MasqueMaconnerie(true, o, zone) : nullptr;
    for (std::int32_t i = 0; i < 4; ++i) {
      XPoint3 const quad[4] = {front[i], front[(i + 1) % 4], back[(i + 1) % 4], back[i]};
      if (!TableauObj(tests, quad, masonry) || !crossings)
        continue;
      EqListe* const side = solid.Cote(o, i);
      XPlan const reveal(quad[0], quad[1], quad[2]);
      if (reveal.EstVide())
        continue;
      for (std::int32_t k = 0; k < VolBloc::kNbFaces; ++k) {
        XPoint3 pq[2];
        if (CordePlan(solid.GetCoins(k), 4, reveal, pq) != 2)
          continue;
        PersSeg line;
        line.Init(pq[0], pq[1], seg);
        Croisement(line, side, crossing, zone, o);
        if (!line.EstVide())
          prm.GetObjet()->Ajoute(line);
      }
    }
  }

  // A reveal plane's crossing with a wall face keeps what neither this side of the hole nor the
  // masonry hides. The side comes first: what it leaves lies within the hole's box as a rule, where
  // the opening's own crossing mask answers; a piece beyond it is classified against the holes it
  // meets.
  void Croisement(PersSeg& line, EqListe* side, EqListe* crossing, Boite const& zone, Ouv const& o) const
  {
    if (side)
      line.PartVisible(*side);
    if (line.EstVide())
      return;
    Boite reste;
    for (std::int32_t j = 0; j < line.GetNbSousElement(); ++j) {
      reste.Ajoute(line.GetDebutSousElement(j));
      reste.Ajoute(line.GetFinSousElement(j));
    }
    bool const inside = zone.lo.x <= reste.lo.x && zone.lo.y <= reste.lo.y && zone.lo.z <= reste.lo.z &&
                        reste.hi.x <= zone.hi.x && reste.hi.y <= zone.hi.y && reste.hi.z <= zone.hi.z;
    if (inside) {
      if (crossing)
        line.PartVisible(*crossing);
      return;
    }
    if (EqListe* const wide = MasqueMaconnerie(true, o, reste))
      line.PartVisible(*wide);
  }

  // One reveal quadrilateral, when it is a real jamb face; true when it was.
  bool TableauObj(XPlan const* tests, XPoint3 const* quad, EqListe* masonry) const
  {
    if (!VolBloc::IsTableau(tests, quad))
      return false;
    PersFac fac;
    fac.Init(quad, seg);
    Trouer(fac, masonry);
    if (fac.EstVide())
      return true;
    if (segments)
      fac.GetSegContour(*prm.GetObjet(), filter);
    if (faces) {
      fac.SetAttribut(face);
      prm.GetObjet()->Ajoute(fac);
    }
    return true;
  }

  // A reveal face less the masonry around its opening.
  static void Trouer(PersFac& fac, EqListe* masonry)
  {
    if (masonry)
      fac.PartVisible(*masonry);
  }
};

}  // namespace

void Bloc::CreeSeg(PrmPers& prm) const
{
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomaly(218, 400);
    return;
  }
  Attribut const attribute = GetAttributPers(prm);
  Solide const solid(*this, s);
  CreeSegSeul(solid, s, attribute);
  Reveals const reveals{solid, s, attribute, attribute, true, false, false, nullptr};
  for (Ouv* o = GetFirstOuverture(); o && !PersKbArret(); o = GetNextOuverture(o))
    reveals.CreeObjPourUneOuv(*o);
  prm.AjouteSousObjet();
}

void Bloc::CreeFac(PrmPers& prm) const
{
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomaly(219, 410);
    return;
  }
  Attribut attribute = GetAttributPers();
  Solide const solid(*this, s);
  CreeFacSeul(solid, s, attribute);
  Reveals const reveals{solid, s, attribute, attribute, false, true, false, nullptr};
  for (Ouv* o = GetFirstOuverture(); o && !PersKbArret(); o = GetNextOuverture(o))
    reveals.CreeObjPourUneOuv(*o);
  prm.AjouteSousObjet();
}

void Bloc::CreeObj(PrmPers& prm) const
{
  if (!prm.IsSeg() && !prm.IsFac())
    return;
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomaly(221, 420);
    return;
  }
  Attribut face = GetAttributPers();
  Attribut const seg = GetAttributPers(prm);
  Solide const solid(*this, s);
  if (s.IsSeg())
    CreeSegSeul(solid, s, seg);
  if (s.IsFac())
    CreeFacSeul(solid, s, face);
  if (GetFirstOuverture()) {
    ListeTravail filter(1024);
    if (filter.Get()) {
      filter.Get()->AjouteFixe(kPA);
      VolBloc plain;
      plain.InitSansOuv(*this);
      plain.CalculMasqueFiltre(filter.Get());
    }
    Reveals const reveals{solid, s, face, seg, s.IsSeg(), s.IsFac(), true, filter.Get()};
    // A wall may hold hundreds of openings: the user's stop is heard between two of them.
    for (Ouv* o = GetFirstOuverture(); o && !PersKbArret(); o = GetNextOuverture(o))
      if (!o->Is(Ouv::kSansTablette) && o->IsChildForPers(prm.GetClip(), Tous(prm)))
        reveals.CreeObjPourUneOuv(*o);
  }
  prm.AjouteSousObjet();
}

void Bloc::CreeVolume(PrmPers& prm) const
{
  if (!prm.IsVolume())
    return;
  VolGroupe* group = prm.GetVolume();
  VolBloc* volume = group->IsNotTailleDispo(VolBloc::EvalueTaille()) ? nullptr : group->PlaceSuivant<VolBloc>(VolBloc::EvalueTaille());
  if (!volume) {
    Anomaly(222, 500);
    return;
  }
  if (prm.IsCacheCoupe())
    CreeVolOuvCoupe(*volume, prm.GetCoupe());
  else
    CreeVolOuvBis(*volume, prm.GetClip(), Tous(prm));
  group->AjouteLeSuivant();
}

// ---- the volume without openings ----

void VolBloc::InitSansOuv(Bloc const& bloc)
{
  XPoint3 bottom[4];
  XPoint3 top[4];
  bloc.GetPtBasHaut(bottom, top);
  SetTailleMini();
  Init(bottom, top);
}
