// The wall block's explosion into visible segments and faces, its filters, and its crossings with lines.
#include "elements/building/PersBlocExplosion.h"

#include "database/RoomDetector.h"
#include "drawing/ProcAction.h"
#include "elements/building/Bloc.h"
#include "elements/building/MultiFace.h"
#include "elements/building/Ouv.h"
#include "elements/building/PersBlocTravail.h"
#include "foundation/BilanPers.h"
#include "foundation/XDroite.h"
#include "elements/building/WallConversion.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersSeg.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/VolFac.h"
#include "hiddenline/core/XDroiteEnvelope.h"

#include <algorithm>

using namespace wallwork;

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PrsBloc", "Bloc (2)");
}

// The two element faces that meet at edge e: bottom edges, verticals, top edges.
void FacesDeArete(std::int32_t e, std::uint32_t* two)
{
  // The remainder gives the lateral face beside the edge. Bottom edge 2 joins faces 4 and 2,
  // vertical 4 joins faces 3 and 0, vertical 6 joins faces 1 and 2, and top edge 9 joins faces 5
  // and 1.
  std::uint32_t const i = static_cast<std::uint32_t>(e % 4);
  if (e < 4) {
    two[0] = 4;
    two[1] = i;
  } else if (e < 8) {
    two[0] = (i + 3) % 4;
    two[1] = i;
  } else {
    two[0] = 5;
    two[1] = i;
  }
}

XVecteur3 Unitaire(XVecteur3 v)
{
  // A null vector has no direction to scale, so it comes back unchanged and callers may get a zero
  // vector instead of a unit one.
  if (!v.EstVide())
    v.Normer(1.0);
  return v;
}

// A work list of the block's size whose members answer view and carry a first fixed '__PA'.
class ListeBloc {
public:
  ListeBloc(Bloc const& b, std::int32_t view) : fListe(BudgetMasque(b.GetNbOuverture()))
  {
    if (!fListe.Get())
      return;
    // The work list starts out with the view kCA, so the requested view has to be set before the
    // first fixed member goes in. When the area could not be placed, Get() returns null and each
    // caller tests for it.
    fListe.Get()->Init(view);
    fListe.Get()->AjouteFixe(kPA);
  }
  EqListe* Get() const { return fListe.Get(); }

private:
  ListeTravail fListe;
};

// Sends the visible pieces of a classified segment.
void Morceaux(PersSeg const& s, ProcAction& pa)
{
  for (std::int32_t i = 0; i < s.GetNbSousElement(); ++i)
    pa.ActionSeg(s.GetDebutSousElement(i), s.GetFinSousElement(i));
}

// Clips one face by the outer mask, then sends its normal before its pieces, so that the receiver
// knows the orientation first. A face with nothing left visible sends nothing, not even the
// normal. The outline is filtered by the separate edge mask and is left out in mode 2, as the
// block's own edges are in DoSegFac34.
void EnvoieFace(PersFac& fac, XVecteur3 const& normal, EqListe& outer, EqListe& edges, ProcAction& pa)
{
  fac.PartVisible(outer);
  if (fac.EstVide())
    return;
  pa.ActionNormal(normal);
  fac.BalayageSousFac(pa);
  if (pa.GetMode() != 2)
    fac.BalayageContour(pa, edges);
}

}  // namespace

void Bloc::DecomposeAretes(EqListe& outer, ProcAction& pa) const
{
  Attribut const attribute = GetAttributPers();
  for (std::int16_t e = 0; e < 12; ++e) {
    // Bits 0 to 11 of the visibility mask stand for the twelve edges, in the numbering that
    // FacesDeArete and Arete share.
    if (!VisibiliteIs(1u << e))
      continue;
    std::uint32_t two[2];
    FacesDeArete(e, two);
    // An edge gets the bisector of its two faces' normals. Each one is made unit length first so
    // that both weigh the same: (1,0,0) and (0,1,0) give about (0.71, 0.71, 0).
    pa.ActionNormal(Unitaire(Unitaire(GetNormal(two[0])) + Unitaire(GetNormal(two[1]))));
    XPoint3 p;
    XPoint3 q;
    Arete(*this, e, p, q);
    DecomposeArete(p, q, attribute, outer, pa);
  }
}

void Bloc::DecomposeArete(XPoint3 const& p, XPoint3 const& q, Attribut const& attribute, EqListe& outer,
                          ProcAction& pa) const
{
  PersSeg segment;
  segment.Init(p, q, attribute);
  segment.PartVisible(outer);
  if (!segment.EstVide())
    Morceaux(segment, pa);
}

void Bloc::DecomposeFaces(EqListe& outer, EqListe& edges, ProcAction& pa) const
{
  Attribut attribute = GetAttributPers();
  PourChaqueFaceNue(*this, [&](std::int32_t, std::int16_t face, PFace4 const& outline) {
    // One attribute object serves all the faces, so its sub-identifier must be set again for each.
    // It takes the element face number, not the index k: the bottom has index 0 but number 4.
    attribute.SetSousId(face);
    XVecteur3 const normal = Unitaire(GetNormal(static_cast<std::uint32_t>(face)));
    if (outline.EstCoplanaire()) {
      PersFac fac;
      fac.Init(outline, attribute);
      EnvoieFace(fac, normal, outer, edges, pa);
      return;
    }
    // A warped outline cannot go out as one plane face. It is reported, then sent as the corner
    // triples 0-1-2, 1-2-3, 2-3-0 and 3-0-1, which are both ways of splitting the quadrilateral.
    // All four triangles keep the normal of the whole face.
    Anomaly(1030, 800);
    for (std::int32_t j = 0; j < 4; ++j) {
      XPoint3 const p[3] = {outline.GetPoint(j), outline.GetPoint((j + 1) % 4), outline.GetPoint((j + 2) % 4)};
      PersFac fac;
      fac.Init3(p);
      fac.SetAttribut(attribute);
      EnvoieFace(fac, normal, outer, edges, pa);
    }
  });
}

namespace {

// The block's solid without its openings; null with the anomaly when it is degenerate.
class SolideSansOuv {
public:
  SolideSansOuv(Bloc const& b, std::int32_t anomaly, std::int32_t line)
  {
    fVolume.InitSansOuv(b);
    fOk = !fVolume.EstVideConst();
    if (!fOk)
      Anomaly(anomaly, line);
  }
  bool Ok() const { return fOk; }
  VolBloc const& Get() const { return fVolume; }

private:
  VolBloc fVolume;
  bool fOk = false;
};

// A nested list of the given view with a first fixed '__PA', filled from the block's solid without
// its openings and closed into the list; the anomalies name a degenerate solid and a full list.
template <class Fill>
void Imbrique(Bloc const& b, EqListe& list, std::int32_t view, std::int32_t empty, std::int32_t noRoom,
              std::int32_t line, Fill&& fill)
{
  // The solid is checked before the nested list is opened, so a degenerate block leaves the
  // caller's list as it was. The nested list joins the outer one only through AjouteLeSuivant,
  // which must come after the filling.
  SolideSansOuv const solid(b, empty, line);
  if (!solid.Ok())
    return;
  EqListe* nested = list.GetSGroupe(view, kPA);
  if (!nested) {
    Anomaly(noRoom, line + 5);
    return;
  }
  fill(solid.Get(), *nested);
  list.AjouteLeSuivant();
}

// Where a classified segment from a to b enters and leaves the masonry, filtered by the solid's
// own faces, as distances from a.
std::int32_t Positions(Bloc const& b, PersSeg& segment, double* t, std::int32_t max)
{
  if (segment.EstVide() || max <= 0)
    return 0;
  // The filter needs room for the bare block only, hence zero holes. If it cannot be placed, the
  // test below lets every end through unfiltered.
  ListeTravail filter(BudgetMasque(0));
  VolBloc solid;
  b.CreeVol(solid);
  if (filter.Get()) {
    filter.Get()->AjouteFixe(kPA);
    solid.CalculEqCFiltre(*filter.Get());
  }
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < segment.GetNbSousElement() && n < max; ++i) {
    XPoint3 const ends[2] = {segment.GetDebutSousElement(i), segment.GetFinSousElement(i)};
    for (XPoint3 const& p : ends) {
      if (n >= max)
        break;
      // Ends that the filter answers with kCA are dropped one by one, so the distances written
      // need not come in enter and leave pairs. The count is also cut at max, which may fall
      // between the two ends of a piece.
      if (!filter.Get() || filter.Get()->ExactVoirP(p) != kCA)
        t[n++] = segment.GetPosSousElement(p);
    }
  }
  return n;
}

// The segment from a to b classified against the block with the holes of its displayable openings.
template <class Occluders>
void Classe(Bloc const& b, PersSeg& segment, Occluders&& occluders)
{
  std::uint32_t const holes = b.GetNbOuverture();
  ListeTravail list(BudgetMasque(holes));
  VolumeTravail volume(holes);
  if (!list.Get() || !volume.Get())
    return;
  list.Get()->AjouteFixe(kPA);
  // The volume must hold the block and its openings before the callback draws occluders from it.
  // The callback is the only difference between the InterBip variants: it chooses CalculEqC or
  // CalculEqCS.
  b.CreeVolOuv(*volume.Get());
  occluders(*volume.Get(), *list.Get());
  segment.PartVisible(*list.Get());
}

}  // namespace

// ---- occluder sets ----

void Bloc::CreeMasqueArete(EqListe& list) const
{
  SolideSansOuv const solid(*this, 634, 100);
  if (solid.Ok())
    solid.Get().CalculCacheAretes(list);
}

void Bloc::CreeMasqueFace(EqListe& list) const
{
  SolideSansOuv const solid(*this, 635, 110);
  if (solid.Ok())
    solid.Get().CalculCacheFaces(list);
}

void Bloc::CreeMasqueExt(EqListe& list) const
{
  Imbrique(*this, list, kCA, 636, 637, 120, [this](VolBloc const& solid, EqListe& nested) {
    solid.CalculCacheExt(nested);
    // The solid's six planes go through MakeCachCentre before any opening uses them. Each hole is
    // then built against these planes and adds its own occluders to the same nested list as the
    // solid.
    XPlan planes[6];
    solid.CalculFaceS(planes);
    solid.MakeCachCentre(planes);
    for (Ouv* o = GetFirstOuverture(); o; o = GetNextOuverture(o)) {
      VolTrou hole;
      o->CreeVol(planes, hole);
      hole.CalculCacheExt(nested);
    }
  });
}

void Bloc::CreeMasqueInt(EqListe& list) const
{
  // The openings play no part here, so FiltrerRoomDetector clips a face as if the wall were
  // unpierced.
  Imbrique(*this, list, kVI, 0, 637, 130,
           [](VolBloc const& solid, EqListe& nested) { solid.CalculAutoCache(nested); });
}

void Bloc::CalculFiltre(EqListe& list, std::int16_t face) const
{
  Imbrique(*this, list, kVI, 214, 215, 140, [this, face](VolBloc const& solid, EqListe& nested) {
    // The face number reaches only the solid's part of the filter; every opening in the chain then
    // adds its hole, whatever its display state.
    solid.CalculEqT(nested, face);
    for (Ouv* o = GetFirstOuverture(); o; o = GetNextOuverture(o)) {
      VolTrou hole;
      o->CreeVol(hole);
      hole.GetEqTrou(nested);
    }
  });
}

void Bloc::FiltrerRoomDetector(PersSur& face) const
{
  ListeBloc inner(*this, kVI);
  if (!inner.Get())
    return;
  CreeMasqueInt(*inner.Get());
  face.PartVisible(*inner.Get());
}

// ---- explosion ----

std::int32_t Bloc::DoSegFac34(ProcAction& pa) const
{
  ListeBloc edges(*this, kVI);
  ListeBloc faces(*this, kVI);
  ListeBloc outer(*this, kVI);
  if (!edges.Get() || !faces.Get() || !outer.Get())
    return 0;
  // The three masks have separate uses: the edge mask filters face outlines, the face mask goes to
  // the openings, and the outer mask clips everything the block and its openings send. All must be
  // filled before the first Decompose call.
  CreeMasqueArete(*edges.Get());
  CreeMasqueFace(*faces.Get());
  CreeMasqueExt(*outer.Get());
  if (pa.GetMode() != 2)
    DecomposeAretes(*outer.Get(), pa);
  // A transparent block loses only its own faces; its edges, openings and meshes are still sent.
  if (!IsTransparent())
    DecomposeFaces(*outer.Get(), *edges.Get(), pa);
  // The children in chain order: each opening's reveals, each face mesh's facets.
  XPlan tests[6];
  {
    VolBloc plain;
    CreeVol(plain);
    plain.FaceTestTableaux(tests);
  }
  std::int32_t answer = 0;
  // The step count ends the walk even if the chain of children loops back on itself.
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && steps > 0; c = GetNextEnfant(c), --steps) {
    if (c->GetType() == elemtype::kOuv) {
      static_cast<Ouv const*>(c)->Decompose(*outer.Get(), *faces.Get(), tests, pa);
    } else if (c->GetType() == elemtype::kMultiFace) {
      // Only meshes set the answer, and a later non-zero result replaces an earlier one. With
      // results 2, 0 and 3 the method returns 3; with no mesh it returns 0.
      if (std::int32_t const mesh = static_cast<MultiFace const*>(c)->DoSegFac34(pa); mesh != 0)
        answer = mesh;
    }
  }
  return answer;
}

std::int32_t Bloc::DoGreenSegFac34(ProcAction& pa, XPlan const& plane) const
{
  PersFace face;
  if (!GrandeFaceCoupe(face, plane))
    return 0;
  ListeBloc outer(*this, kVI);
  if (!outer.Get())
    return 0;
  CreeMasqueExt(*outer.Get());
  face.PartVisible(*outer.Get());
  face.Balayage(pa);
  // The result is 0 whether or not pieces were sent, so it cannot tell a caller that the plane met
  // the block.
  return 0;
}

// ---- crossings with lines ----

std::int32_t Bloc::InterBip(XPoint3& a, XPoint3& b, double* t, std::int32_t max)
{
  PersSeg segment;
  segment.Init(a, b);
  Classe(*this, segment, [](VolBloc const& v, EqListe& l) { v.CalculEqC(l); });
  return Positions(*this, segment, t, max);
}

std::int32_t Bloc::InterBipSO(XPoint3& a, XPoint3& b, double* t, std::int32_t max)
{
  PersSeg segment;
  segment.Init(a, b);
  Classe(*this, segment, [](VolBloc const& v, EqListe& l) { v.CalculEqCS(l); });
  return Positions(*this, segment, t, max);
}

std::int32_t Bloc::InterBip2(XDroite& line, double* t, std::int32_t max)
{
  PersSeg segment;
  segment.Init(line.GetExtremD(), line.GetExtremG());
  Classe(*this, segment, [](VolBloc const& v, EqListe& l) { v.CalculEqC(l); });
  if (segment.EstVide())
    return 0;
  // Only whole pieces are written, two positions each. With max 5 and three pieces, m is 2 and
  // four values are returned; a negative max counts as zero. Unlike InterBip, no end is filtered
  // out afterwards.
  std::int32_t const m = std::min(segment.GetNbSousElement(), std::max(max, 0) / 2);
  for (std::int32_t i = 0; i < m; ++i) {
    t[2 * i] = line.GetPosition(segment.GetDebutSousElement(i));
    t[2 * i + 1] = line.GetPosition(segment.GetFinSousElement(i));
  }
  return 2 * m;
}

std::int32_t Bloc::InterBip3(XDroiteInfinie const& line, double t1, double t2, double* t, std::int32_t max)
{
  XPoint3 p = line.GetPointPosition(t1);
  XPoint3 q = line.GetPointPosition(t2);
  std::int32_t const k = InterBip(p, q, t, max);
  XVecteur3 const d = Unitaire(q - p);
  // InterBip measures from p, while callers expect positions on the line, so each distance is
  // turned back into a point and measured again. Where positions are lengths, t1 = 10 and a
  // distance of 3 give 13 if t2 is larger.
  for (std::int32_t i = 0; i < k; ++i)
    t[i] = line.GetPosition(p + d * t[i]);
  return k;
}

std::int32_t Bloc::InterDroite(XPoint3& a, XPoint3& b, double* t, std::int32_t max)
{
  XDroiteInfinie line;
  line.Init(a, b);
  XPoint3 const b0 = GetPtBas(0);
  Envelope const box = GetVolume();
  double const r = line.Distance(b0);
  // The box diagonal bounds the distance from corner b0 to any point of the block. A line farther
  // from b0 than that cannot meet it. Otherwise the search runs r + d either side of the nearest
  // point: r = 3 and d = 5 search 8 each way, though crossings lie within 5.
  double const d = (box.GetMax() - box.GetMin()).Norme();
  if (r > d)
    return 0;
  double const s = line.GetPosition(line.PlusProche(b0));
  return InterBip3(line, s - (r + d), s + (r + d), t, max);
}

bool Bloc::EstTropLoin(XDroiteInfinie const& line) const
{
  return Distance(line, GetVolume()) != 0;
}

std::int32_t Bloc::InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, std::int32_t max, PrmCoupe& coupe)
{
  XDroiteInfinie line;
  line.Init(a, b);
  if (EstTropLoin(line))
    return 0;
  // The faces' crossings that the section shows bound the stretch of the line searched.
  bool any = false;
  // These two bounds mean nothing until any is true; the first accepted crossing sets both.
  double smallest = 0;
  double largest = 0;
  alignas(PersElem::kAlignement) std::byte zone[512] = {};
  for (std::int16_t k = 0; k < 6; ++k) {
    XPoint3 outline[4];
    GetContourFace(k, outline);
    XPlan const support(outline[0], outline[1], outline[2]);
    XPoint3 p;
    // A face is skipped when it has no plane, when the line gives no intersection with it, or when
    // the section answers kCA for the point.
    if (support.EstVide() || !line.Intersection(support, p) || coupe.IsAffichable(p) == kCA)
      continue;
    VolFac4 face;
    face.Init(outline);
    if (face.EstVide())
      continue;
    Faclip* clip = PersElem::Placer<Faclip>(zone, zone + sizeof zone);
    if (clip == nullptr)
      continue;
    clip->SetTaille(sizeof zone / 2);
    face.CalculEqC(*clip);
    // The answer is copied out first because the clip is destroyed on the next line. It was placed
    // in the shared zone, so its destructor must be called by hand before the next face reuses
    // those bytes.
    bool const inside = clip->VoirP(p) != kCA;
    clip->~Faclip();
    if (!inside)
      continue;
    double const s = line.GetPosition(p);
    // Faces come in index order, not along the line, so both bounds are updated each time:
    // crossings at 4, 9 and 6 leave 4 and 9.
    smallest = any ? std::min(smallest, s) : s;
    largest = any ? std::max(largest, s) : s;
    any = true;
  }
  return any ? InterBip3(line, smallest, largest, t, max) : 0;
}

// ---- registration ----

namespace {

// The engine's side of a wall block for the layers below it.
class WallEngine final : public WallConversion, public RoomDetectorWalls {
public:
  std::int32_t DoSegFac34(Bloc const& block, ProcAction& pa) override { return block.DoSegFac34(pa); }
  std::int32_t DoGreenSegFac34(Bloc const& block, ProcDessin& pd, XPlan const& plane) override
  {
    return block.DoGreenSegFac34(pd, plane);
  }
  bool IsGoodForRoomDetector(ElemBase const& wall) override
  {
    // The type test must come first, since the cast to Bloc is unchecked. Elements of another type
    // answer false here, and FiltrerRoomDetector leaves their face untouched.
    return wall.GetType() == elemtype::kBloc && static_cast<Bloc const&>(wall).IsGoodForRoomDetector();
  }
  void FiltrerRoomDetector(ElemBase const& wall, PersFace& face) override
  {
    if (wall.GetType() == elemtype::kBloc)
      static_cast<Bloc const&>(wall).FiltrerRoomDetector(face);
  }
};

}  // namespace

void RegisterWallEngine()
{
  // Both registrations receive the address of this object, so it has to outlive the call. Being
  // static, it is built once and later calls hand over the same address.
  static WallEngine engine;
  WallConversionRegistration::Set(&engine);
  RoomDetectorWallsRegistration::Set(&engine);
  RegisterMultiFaceFiltres();
}
