// The wall block in a section run: its cut face on each plane, that face's outline, and its objects per domain.
#include "database/PersProc.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/building/PersBlocTravail.h"
#include "foundation/BilanPers.h"
#include "foundation/PlanProj.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/FaceEnglobante.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmCoupe.h"

using namespace wallwork;

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PrsBloc", "Bloc (2)");
}

constexpr std::uint32_t kAffichable = 0x7E0;

// Where the plane crosses the block's twelve edges.
std::int32_t Croisements(Bloc const& b, XPlan const& plane, XPoint3* out)
{
  XPoint3 bottom[4];
  XPoint3 top[4];
  b.GetPtBasHaut(bottom, top);
  return CroisementsAretes(plane, bottom, top, out);
}

// The overrides of cut plane i, with the run's fixed segment colour put in as fixed colour.
ModifAttribut OverridesSeg(PrmPers const& prm, std::int32_t i)
{
  ModifAttribut m;
  prm.GetCoupe().GetAttributPlan(m, i);
  if (prm.IsCouleurSegFixe())
    m.SetCouleurFixe(prm.GetCouleurSegFixe());
  return m;
}

// Room of a list of outline filters for a block of n openings.
std::uint32_t BudgetFiltre(std::uint32_t holes) { return BudgetMasque(holes) + EqListe::EvalueTaille() + EqFixe::kTaille; }

// A fresh outline filter list of the block, when it holds any occluder.
class FiltreContour {
public:
  explicit FiltreContour(Bloc const& b) : fListe(BudgetFiltre(b.GetNbOuverture()))
  {
    if (!fListe.Get())
      return;
    fListe.Get()->AjouteFixe(kPA);
    b.CalculFiltreContour(*fListe.Get());
  }
  EqListe* Get() const { return fListe.Get() && !fListe.Get()->EstVide() ? fListe.Get() : nullptr; }

private:
  ListeTravail fListe;
};

}  // namespace

// ---- geometry of the cut ----

std::int32_t Bloc::GrandeFaceCoupe(PersSur& face, XPlan const& plane) const
{
  if (GetVolume().VisibleGlobal(plane) != kPA)
    return 0;
  XPoint3 bottom[4];
  XPoint3 top[4];
  GetPtBasHaut(bottom, top);
  return GrandeFaceCoupeSolide(face, plane, bottom, top);
}

std::int32_t Bloc::FacePose(PersFace& face, XPlan const& plane) const
{
  for (std::int32_t k = 0; k < 6; ++k) {
    PFace4 outline;
    Contour1Face(outline, k);
    XPoint3 const corners[4] = {outline.GetPoint(0), outline.GetPoint(1), outline.GetPoint(2), outline.GetPoint(3)};
    if (plane.ContientPresque(4, corners)) {
      face.Init(outline);
      return 1;
    }
  }
  return 0;
}

std::int32_t Bloc::AretePose(PersSeg& segment, XPlan const& plane) const
{
  // Verticals first, then the bottom and the top edges.
  static constexpr std::int16_t kOrdre[12] = {4, 5, 6, 7, 0, 1, 2, 3, 8, 9, 10, 11};
  for (std::int16_t e : kOrdre) {
    XPoint3 p;
    XPoint3 q;
    Arete(*this, e, p, q);
    if (plane.ContientPresque(p) && plane.ContientPresque(q)) {
      segment.Init(p, q);
      return 1;
    }
  }
  return 0;
}

std::int32_t Bloc::AreteCoupe(PersSeg& segment, XPlan const& plane) const
{
  XPoint3 points[12];
  std::int32_t const n = Croisements(*this, plane, points);
  XPoint3 pair[2];
  if (n < 2 || !GetFaceAplatie(pair, points, n))
    return 0;
  segment.Init(pair[0], pair[1]);
  return 1;
}

void Bloc::CoupeFaceBis(PersSur& face, EqPers* clip, std::uint8_t all) const
{
  std::uint32_t const holes = GetNbOuverture();
  ListeTravail list(BudgetMasque(holes));
  VolumeTravail volume(holes);
  if (!list.Get() || !volume.Get())
    return;
  list.Get()->AjouteFixe(kPA);
  CreeVolOuvBis(*volume.Get(), clip, all);
  // The observer-free occluders hide what lies in the masonry and outside the holes: the cut is
  // what they hide of the face. A block face lying in the plane keeps its own outline, which for a
  // mitred end is narrower than the corners' parallelogram.
  volume.Get()->CalculAutoCache(*list.Get());
  face.PartCachee(*list.Get());
}

void Bloc::CoupeFace(PersFac& face) const
{
  VolBloc solid;
  CreeVol(solid);
  solid.CoupeFace(face);
  face.Inverser();
}

void Bloc::CalculFiltreContour(EqListe& list) const
{
  EqListe* nested = list.GetSGroupe(kCA, kPA);
  if (!nested) {
    Anomaly(878, 600);
    return;
  }
  VolBloc solid;
  CreeVol(solid);
  solid.MasqueFiltreRaccord(nested);
  for (Ouv* o = GetFirstOuverture(); o; o = GetNextOuverture(o)) {
    if (!o->Is(Ouv::kSansTablette))
      continue;
    VolTrou hole;
    o->CreeVol(hole);
    hole.GetAntiEqTrouEtroite(*nested);
  }
  list.AjouteLeSuivant();
}

void Bloc::CreeVolOuvCoupe(VolBloc& volume, PrmCoupe const& coupe) const
{
  CreeVol(volume);
  XPlan planes[6];
  volume.FaceTestTableaux(planes);
  for (Ouv* o = GetFirstOuverture(); o; o = GetNextOuverture(o))
    if (o->Is(kAffichable))
      o->CreeVol(planes, volume, coupe);
}

void Bloc::CreeVolOuvCoupeBis(VolBloc& volume, PrmCoupe const& coupe, EqPers* clip, std::uint8_t all) const
{
  CreeVol(volume);
  XPlan planes[6];
  volume.FaceTestTableaux(planes);
  for (Ouv* o = GetFirstOuverture(); o; o = GetNextOuverture(o))
    if (o->IsChildForPers(clip, all))
      o->CreeVol(planes, volume, coupe);
}

// ---- section objects ----

std::uint64_t Bloc::GetTailleObjCoupe(PrmPers& prm)
{
  // Each cut plane adds a face in pieces between the holes and the outline of every piece.
  std::uint64_t const pieces = std::uint64_t{GetNbOuverture()} + 1;
  std::uint64_t const perPlane =
      PersGroupe::EvalueTaille() + pieces * (PersFace::EvalueTaille() + 8 * PersSeg::EvalueTaille());
  std::int32_t const planes = prm.IsCacheSansCoupe() ? 0 : prm.GetCoupe().GetNbPlan();
  return ElemBase::GetTailleObjCoupe(prm) + static_cast<std::uint64_t>(planes) * perPlane;
}

void Bloc::CreeFaceCoupeSeuleBis(PrmPers& prm, std::int32_t i, EqPers* clip, std::uint8_t all) const
{
  XPlan plane;
  prm.GetCoupe().GetPlan(plane, i);
  ModifAttribut overrides;
  prm.GetCoupe().GetAttributPlan(overrides, i);
  ModifAttribut const overridesSeg = OverridesSeg(prm, i);
  PersFace face;
  if (FacePose(face, plane) || GrandeFaceCoupe(face, plane)) {
    CoupeFaceBis(face, clip, all);
    if (face.EstVide())
      return;
    PHachure hatch;
    hatch.Init(overrides.GetHachure(), overrides.GetBaseHachure());
    bool const hatched = overrides.GetHachure() != 0;
    if (prm.IsFac() || (prm.IsSeg() && hatched)) {
      face.SetTypeFace(hatched ? kFaceHachuree : kFacePlaine);
      if (hatched)
        face.SetHachure(hatch);
      face.SetAttribut(GetAttributPers());
      if (prm.IsFac()) {
        face.Modifier(overrides);
      } else {
        ModifAttribut fixed;
        fixed.Init(overrides);
        if (prm.IsCouleurSegFixe())
          fixed.SetCouleurSegFixe(prm.GetCouleurSegFixe());
        face.Modifier(fixed);
      }
      prm.GetObjet()->Ajoute(face);
    }
    if (prm.IsSeg()) {
      face.SetAttribut(GetAttributPers());
      face.Modifier(overridesSeg);
      FiltreContour const filter(*this);
      face.GetSegContour(*prm.GetObjet(), filter.Get());
    }
    return;
  }
  if (!prm.IsSeg())
    return;
  Attribut attribute = GetAttributPers();
  overridesSeg.Modifier(attribute);
  PersSeg segment;
  if (AretePose(segment, plane)) {
    segment.SetAttribut(attribute);
    FiltreContour const filter(*this);
    if (filter.Get())
      segment.PartVisible(*filter.Get());
    if (!segment.EstVide())
      prm.GetObjet()->AjouteSeg(segment);
  }
  if (AreteCoupe(segment, plane)) {
    segment.SetAttribut(attribute);
    prm.GetObjet()->AjouteSeg(segment);
  }
}

void Bloc::CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const
{
  PersFac face;
  ModifAttribut overrides;
  const GrandeFace envelope = [](const ElemBase& e, PersFac& f, XPlan const& plane) {
    return static_cast<const Bloc&>(e).GrandeFaceCoupe(f, plane) != 0;
  };
  if (!FaceDuPlanCoupe(prm, i, envelope, face, overrides))
    return;
  if (prm.IsFac()) {
    face.SetAttribut(GetAttributPers());
    face.Modifier(overrides);
    prm.GetObjet()->Ajoute(face);
  }
  if (!prm.IsSeg())
    return;
  face.SetAttribut(GetAttributPers());
  face.Modifier(OverridesSeg(prm, i));
  ListeTravail list(BudgetFiltre(0));
  if (!list.Get()) {
    face.GetSegContour(*prm.GetObjet());
    return;
  }
  list.Get()->AjouteFixe(kPA);
  VolBloc solid;
  CreeVol(solid);
  solid.MasqueFiltreRaccord(list.Get());
  face.GetSegContour(*prm.GetObjet(), list.Get()->EstVide() ? nullptr : list.Get());
}

void Bloc::CreeObjCoupeBis(PrmPers& prm, EqPers* clip, std::uint8_t all) const
{
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomaly(574, 700);
    return;
  }
  PrmCoupe const& coupe = prm.GetCoupe();
  for (std::int32_t i = 0; i < coupe.GetNbPlan(); ++i)
    if (coupe.IsUtilePlan(i))
      CreeFaceCoupeSeuleBis(s, i, clip, all);
  for (std::int32_t j = 0; j < coupe.GetNbInterPlan(); ++j)
    if (coupe.IsUtileInterPlan(j))
      CreeObjInterCoupe(s, j);
  prm.AjouteSousObjet();
}

void Bloc::CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const
{
  PrmPers s;
  ModifAttribut overrides;
  if (!ObjetsDuDomaine(*this, prm, j, s, overrides, {576, 710, 577, 715}, Anomaly))
    return;
  // The domain's overrides leave the segments' colour alone in a run of one segment colour; that
  // colour is then forced on them with the rest of the overrides.
  if (prm.IsCouleurSegFixe()) {
    overrides.SetCouleurFixe(prm.GetCouleurSegFixe());
    s.ModifierSeg(overrides);
  }
  prm.AjouteSousObjet();
}

void Bloc::CreeObjCoupe(PrmPers& prm) const { CreeObjCoupeBis(prm, prm.GetClip(), Tous(prm)); }
