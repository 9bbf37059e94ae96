// What every element gives a hidden-line run by default: taking part, family walk, estimates, occluders, objects.
#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "database/PersProc.h"
#include "foundation/BilanPers.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersObj.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/Viseur.h"
#include "hiddenline/core/VolPers.h"
#include "hiddenline/core/XPlanObserver.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>

namespace {

// Gives elements their default part in a hidden-line run: who takes part, how much room is
// estimated, and how volumes, occluders, drawn objects and sections are made. Family entry points
// choose a visitor and pass it to one shared walk, which handles the element first and then its
// accepted children. Builders write into the groups carried by the PrmPers they receive, often by
// way of a sub-object or a borrowed auxiliary group. The recursions share one depth counter, and
// many failed steps are reported to gBilanPers while the run goes on.
constexpr std::uint32_t kSelection = 0x8003;
// Sub-mask list header and its global box test.
constexpr std::uint64_t kTailleSousMasque = 32 + 648;
// A family deeper than this comes from damaged links; the walk stops there.
constexpr int kProfondeurMax = 64;
// One counter serves the sums, the walks and IsParent, so a recursion started inside another adds
// to its depth instead of starting again at zero.
int gProfondeur = 0;

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PrsElem", "ElemBase P");
}

bool Fini(XPoint3 const& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Holds one level of family recursion for as long as it lives.
class Profondeur {
public:
  Profondeur() { ++gProfondeur; }
  ~Profondeur() { --gProfondeur; }
  Profondeur(Profondeur const&) = delete;
  Profondeur& operator=(Profondeur const&) = delete;
  // The constructor has already counted the current level, so 64 nested guards pass and the 65th
  // is refused.
  bool Trop() const { return gProfondeur > kProfondeurMax; }
};

// Sums f over the children of e, one level of the family deeper.
template <class F>
std::uint64_t SommeEnfants(ElemBase const* e, F f)
{
  Profondeur level;
  // A branch that is too deep counts as 0; the guard's destructor still gives the level back on
  // this early return.
  if (level.Trop())
    return 0;
  std::uint64_t total = 0;
  for (ElemBase* c = e->GetFirstEnfant(); c; c = e->GetNextEnfant(c))
    total += f(c);
  return total;
}

// The family walk shared by the const and non-const visitors.
template <class Elem, class Visitor>
void Famille(Elem* e, PrmPers& prm, Visitor& v)
{
  Profondeur level;
  if (level.Trop())
    return;
  EqPers* clip = prm.GetClip();
  // With 0, IsChildForPers also demands the selection flags, so a run limited to the selection
  // leaves out unselected children.
  std::uint8_t all = prm.IsOnlySelect() ? 0 : 1;
  if (e->IsChefDeFamille()) {
    PrmPers s;
    // A head of family works in its own record s. When s cannot be prepared the whole family is
    // left out, and IncPrm is not called.
    if (!v.NewPrm(s, prm, e)) {
      gBilanPers.SetBug(0, 60, "Source/S2/Pers/S/PrsElem", "ElemBase Famille");
      return;
    }
    v.ActionObj(s, e);
    for (ElemBase* c = e->GetFirstEnfant(); c; c = e->GetNextEnfant(c))
      if (c->IsChildForPers(clip, all))
        v.ActionEnf(s, c);
    // Comes after the last child, when s has received everything the family makes.
    v.IncPrm(s, prm);
    return;
  }
  // An element that heads no family opens no record of its own: it and its children work directly
  // in the caller's prm.
  v.ActionObj(prm, e);
  for (ElemBase* c = e->GetFirstEnfant(); c; c = e->GetNextEnfant(c))
    if (c->IsChildForPers(clip, all))
      v.ActionEnf(prm, c);
}

}  // namespace

// Taking part

bool ElemBase::IsGoodForPers() const
{
  // Only elements without father or mother qualify; descendants enter through their parent's walk,
  // and taking them here too would process them twice.
  return !EstVide() && !Is(elemflag::kKilled) && Is(elemflag::kDisplayableInClip) && fIDPere == 0 && fIDMere == 0;
}

bool ElemBase::IsGoodForPers(EqPers* clip, std::uint8_t all) const
{
  if (fIDPere != 0 || fIDMere != 0)
    return false;
  return IsChildForPers(clip, all);
}

bool ElemBase::IsChildForPers(EqPers* clip, std::uint8_t all) const
{
  if (EstVide() || Is(elemflag::kKilled) || !Is(elemflag::kDisplayableInClip))
    return false;
  if (all == 0 && !Is(kSelection))
    return false;
  XPoint3 min;
  XPoint3 max;
  if (GetEncombrement(&min, &max) == 0)
    return false;
  // A NaN or infinite corner would spoil the box comparisons that follow, so the element is
  // reported and left out.
  if (!Fini(min) || !Fini(max)) {
    Anomaly(693, 100);
    return false;
  }
  if (!clip)
    return true;
  // Only kCA rejects the element; a box partly inside the clip answers kPA and stays in.
  return clip->ExactVoir(GetVolume()) != kCA;
}

// A child of type kOuv counts only if it is itself a parent, while a child of another type counts
// at once. An element whose single child is a childless kOuv is therefore not a parent, and so not
// a head of family.
bool ElemBase::IsParent() const
{
  Profondeur level;
  if (level.Trop())
    return false;
  for (ElemBase* c = GetFirstEnfant(); c; c = GetNextEnfant(c))
    if (c->GetType() != elemtype::kOuv || c->IsParent())
      return true;
  return false;
}

bool ElemBase::IsChefDeFamille() const { return fIDPere == 0 && fIDMere == 0 && IsParent(); }

// An element without extent gives an empty box, not an undefined one, so callers can test
// EstReelle or EstVide on the result.
Envelope ElemBase::GetVolume() const
{
  XPoint3 min;
  XPoint3 max;
  Envelope box;
  if (GetEncombrement(&min, &max) == 0)
    box.InitVide();
  else
    box.InitMinMax(min, max);
  return box;
}

// Only enlarges box and never resets it, so the caller must initialise it first. The children are
// added without the IsChildForPers filter.
void ElemBase::FGetEncombrement(Envelope& box) const
{
  Envelope own = GetVolume();
  if (own.EstReelle())
    box.Ajoute(own);
  SommeEnfants(this, [&box](ElemBase* c) {
    c->FGetEncombrement(box);
    // SommeEnfants needs a number to add; the real result is gathered in box.
    return std::uint64_t{0};
  });
}

// Visibility, intersections and sight

std::int32_t ElemBase::VisibleGlobal(EqListe& masks)
{
  std::int32_t a = masks.ExactVoir(GetVolume());
  // The box test settles the clear cases; only a kPA answer is passed to the exact test, which an
  // element class can refine.
  return a == kPA ? ExactVisibleGlobal(masks) : a;
}

// The defaults claim nothing: visibility stays undecided at kPA, and the intersection methods find
// 0 points.
std::int32_t ElemBase::ExactVisibleGlobal(EqListe&) { return kPA; }
std::int32_t ElemBase::InterBip(XPoint3&, XPoint3&, double*, std::int32_t) { return 0; }
std::int32_t ElemBase::InterBipSO(XPoint3&, XPoint3&, double*, std::int32_t) { return 0; }
std::int32_t ElemBase::InterDroite(XPoint3&, XPoint3&, double*, std::int32_t) { return 0; }
std::int32_t ElemBase::InterDroiteCoupe(XPoint3&, XPoint3&, double*, std::int32_t, PrmCoupe&) { return 0; }
std::int32_t ElemBase::InterBip2(XDroite&, double*, std::int32_t) { return 0; }

// Shortens the line to the element's thickened box before looking for intersections, so a line
// that misses the box answers 0 without calling InterBip2.
std::int32_t ElemBase::InterDroite2(XDroite& d, double* t, std::int32_t n)
{
  Envelope box = GetVolume();
  if (!box.EstReelle())
    return 0;
  // A flat box's sides would be planes through a line; thickened, every side is a plane and the
  // line keeps what lies inside all six.
  box.Gonfle();
  XPlan faces[6];
  if (box.CreeAntiEq(faces) != kPA)
    return 0;
  // The shortening is done on a copy; the caller's line keeps its full extent.
  XDroite copy = d;
  for (XPlan const& face : faces) {
    copy.Raccourci(face);
    if (copy.EstVide())
      return 0;
  }
  return InterBip2(copy, t, n);
}

bool ElemBase::IsInSight(Viseur& sight)
{
  if (!sight.IsReady()) {
    Anomaly(144, 200);
    return false;
  }
  EqListe const* masks = sight.GetMasque();
  if (!masks) {
    Anomaly(526, 205);
    return false;
  }
  return VisibleGlobal(const_cast<EqListe&>(*masks)) != kVI;
}

// The nearest point and both distances are taken on the element's box, not on its exact shape.
XPoint3 ElemBase::GetPointProche(Viseur& sight) { return sight.GetPointProche(GetVolume()); }
double ElemBase::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(GetVolume()); }
double ElemBase::DistanceLat(Viseur& sight) { return sight.DistanceLat(GetVolume()); }

// Estimates

void ElemBase::MAJTailles(PrmPers& prm) { prm.MAJTailles(GetTailleVolume(), GetTailleMasque(), GetTailleObj(prm)); }
// Only the occluder estimate follows the cut here; the object estimate is the uncut one.
// FMAJTaillesC weighs both object estimates.
void ElemBase::MAJTaillesC(PrmPers& prm) { prm.MAJTailles(GetTailleVolume(), GetTailleMasqueCoupe(prm), GetTailleObj(prm)); }

// Counts one group plus the kinds of piece prm asks for. The four tests match those of CreeObj,
// and the two must change together or the estimate no longer fits what is made.
std::uint64_t ElemBase::GetTailleObj(PrmPers& prm)
{
  std::uint64_t n = PersGroupe::EvalueTaille();
  if (prm.IsSeg())
    n += GetTailleSeg();
  if (prm.IsFac())
    n += GetTailleFac();
  if (prm.IsCer())
    n += GetTailleCer();
  if (prm.IsPnt())
    n += GetTaillePnt();
  return n;
}

std::uint64_t ElemBase::GetTailleObjCoupe(PrmPers& prm)
{
  // Without cutting, the element is made once, inside one enclosing group.
  if (prm.IsCacheSansCoupe())
    return GetTailleObj(prm) + PersGroupe::EvalueTaille();
  std::int32_t n = prm.GetCoupe().GetNbDomaine(GetVolume());
  if (n <= 0)
    return 0;
  // Each domain the box meets may hold a full copy of the element, and one group encloses them
  // all: 3 domains and an object estimate of 200 give 600 plus one group.
  return static_cast<std::uint64_t>(n) * GetTailleObj(prm) + PersGroupe::EvalueTaille();
}

std::uint64_t ElemBase::FGetTailleVolume() const
{
  // A head of family adds one volume group around the volumes of its members.
  std::uint64_t n = GetTailleVolume() + (IsChefDeFamille() ? VolGroupe::EvalueTaille() : 0);
  return n + SommeEnfants(this, [](ElemBase* c) { return c->FGetTailleVolume(); });
}

std::uint64_t ElemBase::FGetTailleMasque() const
{
  // The sub-mask list of a family costs 32 + 648 = 680 on top of its members' occluders.
  std::uint64_t n = GetTailleMasque() + (IsChefDeFamille() ? kTailleSousMasque : 0);
  return n + SommeEnfants(this, [](ElemBase* c) { return c->FGetTailleMasque(); });
}

std::uint64_t ElemBase::FGetTailleMasqueCoupe(PrmPers& prm) const
{
  std::uint64_t n = GetTailleMasqueCoupe(prm) + (IsChefDeFamille() ? kTailleSousMasque : 0);
  return n + SommeEnfants(this, [&prm](ElemBase* c) { return c->FGetTailleMasqueCoupe(prm); });
}

std::uint64_t ElemBase::FGetTailleObj(PrmPers& prm) const
{
  // The cast is needed because the per-element estimate is a non-const method while this family
  // sum is const.
  std::uint64_t n = const_cast<ElemBase*>(this)->GetTailleObj(prm) + (IsChefDeFamille() ? PersGroupe::EvalueTaille() : 0);
  return n + SommeEnfants(this, [&prm](ElemBase* c) { return c->FGetTailleObj(prm); });
}

std::uint64_t ElemBase::FGetTailleObjCoupe(PrmPers& prm) const
{
  std::uint64_t n = const_cast<ElemBase*>(this)->GetTailleObjCoupe(prm) + (IsChefDeFamille() ? PersGroupe::EvalueTaille() : 0);
  return n + SommeEnfants(this, [&prm](ElemBase* c) { return c->FGetTailleObjCoupe(prm); });
}

void ElemBase::FMAJTaillesC(PrmPers& prm) const
{
  std::uint64_t v = FGetTailleVolume();
  std::uint64_t m = FGetTailleMasqueCoupe(prm);
  // The cut estimate is 0 when the box meets no domain, so the larger of the cut and uncut figures
  // is kept.
  std::uint64_t o = std::max(FGetTailleObjCoupe(prm), FGetTailleObj(prm));
  // Adds a tenth as margin, in integer division: 1005 becomes 1105, and a value below 10 gets no
  // margin.
  prm.MAJTailles(v + v / 10, m + m / 10, o + o / 10);
}

// Family walk

void ElemBase::DoFamillePK(PrmPers& prm, CreePersK& visitor) const { Famille(this, prm, visitor); }
void ElemBase::DoFamilleP(PrmPers& prm, CreePersM& visitor) { Famille(this, prm, visitor); }

void ElemBase::FCreeObj(PrmPers& prm, std::uint8_t all) const
{
  CreePersObj v;
  v.Init(all);
  DoFamillePK(prm, v);
}

// clip and all go to the visitor only; the walk itself filters the children by the clip and
// selection setting held in prm.
void ElemBase::FCreeObjMasque(PrmPers& prm, EqPers* clip, std::uint8_t all)
{
  CreePersObjMasque v;
  v.Init(clip, all);
  DoFamilleP(prm, v);
}

void ElemBase::FCreeObjMasqueCoupe(PrmPers& prm, EqPers* clip, std::uint8_t all)
{
  CreePersObjMasqueCoupe v;
  v.Init(clip, all);
  DoFamilleP(prm, v);
}

void ElemBase::FCreeObjCoupe(PrmPers& prm) const
{
  CreePersObjCoupe v;
  DoFamillePK(prm, v);
}

void ElemBase::FCreeVolume(PrmPers& prm) const
{
  CreePersVolume v;
  DoFamillePK(prm, v);
}

void ElemBase::FCreeMasque(PrmPers& prm) const
{
  CreePersMasque v;
  DoFamillePK(prm, v);
}

void ElemBase::FCreeMasqueCoupe(PrmPers& prm) const
{
  CreePersMasqueCoupe v;
  DoFamillePK(prm, v);
}

void ElemBase::FCreeObjOrient(PrmPers& prm)
{
  CreePersObjOrient v;
  DoFamilleP(prm, v);
}

void ElemBase::FCreeObjSansCoupe(PrmPers& prm)
{
  CreePersObjSansCoupe v;
  DoFamilleP(prm, v);
}

void ElemBase::FCreeMasqueSansCoupe(PrmPers& prm)
{
  CreePersMasqueSansCoupe v;
  DoFamilleP(prm, v);
}

// The same domain number j serves the whole family; it is set in the visitor before the walk
// starts.
void ElemBase::FCreeObjInterCoupe(PrmPers& prm, std::int32_t j)
{
  CreePersObjInterCoupe v;
  v.Init(j);
  DoFamilleP(prm, v);
}

void ElemBase::FCreeFaceCoupe(PrmPers& prm, std::int32_t i)
{
  CreePersFaceCoupe v;
  v.Init(i);
  DoFamilleP(prm, v);
}

void ElemBase::FCreeMasqueInterCoupe(PrmPers& prm, std::int32_t j)
{
  CreePersMasqueInterCoupe v;
  v.Init(j);
  DoFamilleP(prm, v);
}

// Occluders

void ElemBase::FCreeMasqueGlobal(PrmPers& prm) const
{
  Envelope box;
  // FGetEncombrement only enlarges the box, so it must start empty for the occluder to enclose
  // just this family.
  box.InitVide();
  FGetEncombrement(box);
  box.CalculMasque(prm);
}

void ElemBase::CreeMasqueGlobalSimple(PrmPers& prm) const
{
  if (!prm.GetMasque()) {
    Anomaly(882, 300);
    return;
  }
  // Adds the undecided answer alone, with no box test in front of it.
  prm.GetMasque()->AjouteFixe(kPA);
}

void ElemBase::CreeMasqueGlobal(PrmPers& prm) const
{
  if (!prm.GetMasque()) {
    Anomaly(146, 310);
    return;
  }
  Envelope const box = GetVolume();
  if (box.EstVide())
    prm.GetMasque()->AjouteFixe(kPA);
  else
    box.CalculMasque(prm);
}

namespace {

// The occluders of an element's volumes, built through the auxiliary volume group; step chooses the
// mask computation and may drop the cut first.
template <class Step>
void MasqueDesVolumes(ElemBase const* e, PrmPers& prm, Step step)
{
  // The auxiliary volume group has one user at a time. When it is already taken, no occluder is
  // added and prm is left as it was.
  EmpruntAuxil volumes(EmpruntAuxil::kVolume);
  if (!volumes.Ok())
    return;
  PrmPers k;
  k.Init(prm);
  // k is a copy of prm with only the volume group redirected, so the volumes are temporary while
  // the occluders still go to prm's mask list.
  k.SetVolume(VolPers::fAuxil);
  e->CreeVolume(k);
  step(k);
  // k disappears on return, so its observer finding has to be handed to prm here.
  prm.SetObsInStone(k);
}

}  // namespace

void ElemBase::CreeMasque(PrmPers& prm) const
{
  MasqueDesVolumes(this, prm, [](PrmPers& k) { k.CalculMasque(); });
}

void ElemBase::CreeMasqueSansCoupe(PrmPers& prm) const
{
  MasqueDesVolumes(this, prm, [](PrmPers& k) {
    // The cut must go before the computation for the volumes to hide as whole solids; it is
    // dropped on the working copy, so prm keeps it.
    k.UnSetCoupe();
    k.CalculMasque();
  });
}

void ElemBase::CreeMasqueInterCoupe(PrmPers& prm, std::int32_t j) const
{
  MasqueDesVolumes(this, prm, [j](PrmPers& k) { k.CalculMasqueInterCoupe(j); });
}

void ElemBase::CreeMasqueCoupe(PrmPers& prm) const
{
  PrmCoupe const& coupe = prm.GetCoupe();
  std::int32_t a = coupe.IsOpaque(GetVolume());
  // A box wholly in opaque matter (kCA) needs a single uncut occluder. A mixed box (kPA) gets one
  // occluder per opaque domain, and any other answer gets none.
  if (a == kCA) {
    CreeMasqueSansCoupe(prm);
    return;
  }
  if (a != kPA)
    return;
  for (std::int32_t j = 0; j < coupe.GetNbInterPlan(); ++j)
    if (coupe.IsOpaque(j))
      CreeMasqueInterCoupe(prm, j);
}

// Both tests judge by the box, and kVI means that the cut leaves nothing of the element to hide
// with or to show.
bool ElemBase::IsMasqueCoupe(PrmPers& prm) { return prm.GetCoupe().IsOpaque(GetVolume()) != kVI; }
bool ElemBase::IsObjCoupe(PrmPers& prm) const { return prm.GetCoupe().IsAffichable(GetVolume()) != kVI; }

// Objects

void ElemBase::CreeObj(PrmPers& prm) const
{
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomaly(145, 400);
    return;
  }
  if (s.IsSeg())
    CreeSeg(s);
  if (s.IsFac())
    CreeFac(s);
  if (s.IsCer())
    CreeCer(s);
  if (s.IsPnt())
    CreePnt(s);
  prm.AjouteSousObjet();
}

// Draws the element classified against its own occluders, which are built in the auxiliary list
// and not in prm's. When an auxiliary group is taken, the element is drawn unclassified.
void ElemBase::CreeObjOrient(PrmPers& prm)
{
  EmpruntAuxil masques(EmpruntAuxil::kMasque);
  if (!masques.Ok()) {
    CreeObj(prm);
    return;
  }
  EqListe* aux = EqPers::fAuxil;
  PrmPers k;
  k.Init(prm);
  k.SetMasque(aux);
  aux->AjouteFixe(kPA);
  CreeMasque(k);
  // The list already holds the fixed kPA entry, so a count of 1 means that the element produced no
  // occluder and there is nothing to classify against.
  if (aux->GetNb() < 2) {
    CreeObj(prm);
    return;
  }
  EmpruntAuxil objets(EmpruntAuxil::kObjet);
  if (!objets.Ok()) {
    CreeObj(prm);
    return;
  }
  k.SetObjet(PersObj::fAuxil);
  CreeObj(k);
  // Reads the temporary objects held by k and puts the classified pieces into prm's own group.
  k.CalculVisibleOnce(prm.GetObjet());
}

namespace {

// Objects made by make into the auxiliary group, classified against the occluders from e0 on and
// appended to prm's group; made straight into prm's group when the auxiliary group is taken.
template <class Make>
void ObjetsContre(PrmPers& prm, std::byte* e0, bool killDouble, Make make)
{
  EmpruntAuxil objets(EmpruntAuxil::kObjet);
  if (!objets.Ok()) {
    make(prm);
    return;
  }
  PrmPers k;
  k.Init(prm);
  k.SetObjet(PersObj::fAuxil);
  make(k);
  // Duplicates go before the classification, while the auxiliary group holds only this element's
  // segments.
  if (killDouble)
    PersObj::fAuxil->KillDoubleSeg();
  // Starting at e0 limits the test to the occluders this element has just added; those of earlier
  // elements are not applied here.
  k.CalculVisibleOnce(reinterpret_cast<EqPers*>(e0), prm.GetObjet());
}

}  // namespace

void ElemBase::CreeObjMasque(PrmPers& prm)
{
  EqListe* masks = prm.GetMasque();
  // Remembers the end of the list, which serves both to detect new occluders and to mark where
  // they start. It must be read before CreeMasque appends.
  std::byte* e0 = masks ? masks->GetSuivant() : nullptr;
  CreeMasque(prm);
  if (masks && masks->GetSuivant() != e0) {
    ObjetsContre(prm, e0, true, [this](PrmPers& k) { CreeObj(k); });
    return;
  }
  CreeObj(prm);
  if (prm.GetObjet())
    prm.GetObjet()->KillDoubleSeg();
}

// The cut counterpart of CreeObjMasque: cut occluders and cut objects, with duplicate segments
// left in place.
void ElemBase::CreeObjMasqueCoupe(PrmPers& prm)
{
  EqListe* masks = prm.GetMasque();
  std::byte* e0 = masks ? masks->GetSuivant() : nullptr;
  CreeMasqueCoupe(prm);
  if (masks && masks->GetSuivant() != e0) {
    ObjetsContre(prm, e0, false, [this](PrmPers& k) { CreeObjCoupe(k); });
    return;
  }
  CreeObjCoupe(prm);
}

// Sections

void ElemBase::CreeObjCoupe(PrmPers& prm) const
{
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    Anomaly(147, 500);
    return;
  }
  PrmCoupe const& coupe = prm.GetCoupe();
  for (std::int32_t i = 0; i < coupe.GetNbPlan(); ++i)
    if (coupe.IsUtilePlan(i))
      CreeFaceCoupe(s, i);
  for (std::int32_t j = 0; j < coupe.GetNbInterPlan(); ++j)
    if (coupe.IsUtileInterPlan(j))
      CreeObjInterCoupe(s, j);
  prm.AjouteSousObjet();
}

void ElemBase::CreeFaceCoupe(PrmPers& prm, std::int32_t i) const
{
  // Callers must have checked that plane i is useful; a call for another plane is reported and
  // draws nothing.
  if (!prm.GetCoupe().IsUtilePlan(i)) {
    Anomaly(148, 510);
    return;
  }
  CreeFaceCoupeSeule(prm, i);
}

void ElemBase::CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const
{
  if (!prm.ExistePlanCoupe()) {
    Anomaly(149, 520);
    return;
  }
  PersFac face;
  ModifAttribut overrides;
  // The starting face is the section of the element's box, which is at least as large as the real
  // section; CoupeFace then trims it.
  const GrandeFace volume = [](const ElemBase& e, PersFac& f, XPlan const& plane) {
    return e.GetVolume().GrandeFaceCoupe(f, plane) != 0;
  };
  if (!FaceDuPlanCoupe(prm, i, volume, face, overrides))
    return;
  face.SetAttribut(GetAttributPers());
  // The plane's overrides go on after the element's attributes; in the other order SetAttribut
  // would replace them.
  face.Modifier(overrides);
  if (prm.IsFac())
    prm.GetObjet()->Ajoute(face);
  // The outline is asked for separately from the face, so a run with segments only still shows the
  // edge of the section.
  if (prm.IsSeg())
    face.GetSegContour(*prm.GetObjet());
}

// Makes a large face on plane i, trims it to the element's matter and fetches the plane's
// attribute overrides. On false, overrides has not been filled and face must not be used.
bool ElemBase::FaceDuPlanCoupe(PrmPers& prm, std::int32_t i, GrandeFace grande, PersFac& face,
                               ModifAttribut& overrides) const
{
  if (i < 0 || i >= prm.GetCoupe().GetNbPlan())
    return false;
  XPlan plane;
  prm.GetCoupe().GetPlan(plane, i);
  if (!grande(*this, face, plane))
    return false;
  CoupeFace(face);
  if (face.EstVide())
    return false;
  prm.GetCoupe().GetAttributPlan(overrides, i);
  return true;
}

void ElemBase::CoupeFace(PersFac& face) const
{
  // The element's volumes, seen from no observer, hide what lies inside them; the face keeps
  // exactly that part.
  constexpr std::uint32_t kTailleListe = 8192;
  // The list lives in this stack buffer, so it ends with the call and needs no auxiliary mask
  // list.
  alignas(PersElem::kAlignement) std::array<std::byte, kTailleListe * PrmPers::kOctetsParTaille> zone;
  EqListe* list = PersElem::Placer<EqListe>(zone.data(), zone.data() + zone.size());
  EmpruntAuxil volumes(EmpruntAuxil::kVolume);
  if (!volumes.Ok() || !list) {
    // An emptied face makes FaceDuPlanCoupe answer false, so an untrimmed box section is not drawn
    // as matter.
    face.Init();
    return;
  }
  list->Init(kTailleListe, kCA);
  list->AjouteFixe(kPA);
  PrmPers k;
  k.InitSp6(VolPers::fAuxil, list);
  CreeVolume(k);
  k.CalculMasque();
  face.PartVisible(*list);
  // PartVisible works out what lies outside the volumes; the inversion turns that into the part
  // inside them.
  face.Inverser();
}

// Drops the cut on a copy, so the caller's prm still has it for the next plane or domain.
void ElemBase::CreeObjSansCoupe(PrmPers& prm) const
{
  PrmPers k;
  k.Init(prm);
  k.UnSetCoupe();
  CreeObj(k);
}

// Makes the whole uncut element in s, then hides what lies outside domain j. On true, s is filled
// but not yet appended: the caller must close it with AjouteSousObjet. The codes let each caller
// report under its own numbers.
bool ObjetsDuDomaine(ElemBase const& e, PrmPers& prm, std::int32_t j, PrmPers& s, ModifAttribut& overrides,
                     AnomaliesDomaine const& codes, void (*anomaly)(std::int32_t code, std::int32_t line))
{
  PrmCoupe const& coupe = prm.GetCoupe();
  if (!coupe.IsUtileInterPlan(j)) {
    anomaly(codes.inutile, codes.ligneInutile);
    return false;
  }
  if (s.InitSousObjet(prm) != 1) {
    anomaly(codes.sousGroupe, codes.ligneSousGroupe);
    return false;
  }
  // A domain that is not opaque shows no faces; the other kinds of piece asked for remain.
  if (!coupe.IsOpaque(j))
    s.UnSetFac();
  e.CreeObjSansCoupe(s);
  {
    EmpruntAuxil masques(EmpruntAuxil::kMasque);
    if (masques.Ok()) {
      EqListe* aux = EqPers::fAuxil;
      s.SetMasque(aux);
      aux->Init(kCA);
      aux->AjouteFixe(kPA);
      // The domain's limits become occluders, so the objects must already be in s when
      // CalculVisible runs.
      coupe.CreeMasqueInterPlan(s, j);
      s.CalculVisible();
    }
  }
  coupe.GetAttributInter(overrides, j);
  // Applied after the trimming, so that the overrides reach the pieces it leaves.
  s.ModifierObjet(overrides);
  return true;
}

void ElemBase::CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const
{
  PrmPers s;
  ModifAttribut overrides;
  if (ObjetsDuDomaine(*this, prm, j, s, overrides, {150, 530, 151, 535}, Anomaly))
    prm.AjouteSousObjet();
}

// Attributes

Attribut ElemBase::GetAttributPers() const
{
  Attribut a;
  // Gives a defined value to the fields not set below, such as the face texture and thickness.
  a.Init();
  a.SetCouleur(GetCouleur(0));
  a.SetTextureSeg(static_cast<std::int32_t>(GetTexture()));
  a.SetEpaisSeg(static_cast<std::int32_t>(GetEpaisseur()));
  a.SetBrosseSeg(GetBrosse());
  a.SetLayer(GetCalque());
  a.SetId(GetID());
  a.SetBase(fBase);
  return a;
}

Attribut ElemBase::GetAttributPers(PrmPers const& prm) const
{
  Attribut a = GetAttributPers();
  // A colour fixed for the run takes precedence over the element's own.
  if (prm.IsCouleurSegFixe())
    a.SetCouleur(prm.GetCouleurSegFixe());
  return a;
}

// Takes the segment side of the attributes. The id and base are not copied, so the element keeps
// its own identity.
void ElemBase::SetAttribut(Attribut const& a)
{
  SetCalque(static_cast<std::uint16_t>(a.GetLayer()));
  SetCouleur(a.GetCouleurSeg());
  SetTexture(static_cast<std::uint32_t>(a.GetTextureSeg()));
  SetEpaisseur(static_cast<std::uint32_t>(a.GetEpaisSeg()));
  SetBrosse(a.GetBrosseSeg());
  SetDrawingFlags(DFlag());
}

// Same transfer as SetAttribut, but from the face side, for an element made out of a face.
void ElemBase::SetAttributFac(Attribut const& a)
{
  SetCalque(static_cast<std::uint16_t>(a.GetLayer()));
  SetCouleur(a.GetCouleurFac());
  SetTexture(static_cast<std::uint32_t>(a.GetTextureFac()));
  SetEpaisseur(static_cast<std::uint32_t>(a.GetEpaisFac()));
  SetBrosse(a.GetBrosseFac());
  SetDrawingFlags(DFlag());
}

// Flat elements

namespace {

void AnomalyPlat(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PrsElem", "ElementPlat");
}

}  // namespace

bool ElementPlat::VueDeProfil(PVec3& observer) const
{
  if (observer.IsNul())
    return false;
  XPlan own;
  GetPlan(own, 0);
  // kPA means that the observer is on neither side of the plane, so the element is seen edge-on.
  return Voir(own, observer) == kPA;
}

bool ElementPlat::IsOnPlan(XPlan const& plane) const
{
  XPlan own;
  GetPlan(own, 0);
  XPoint3 corners[8];
  GetVolume().GetBasHaut(corners, corners + 4);
  for (XPoint3 const& c : corners)
    if (!plane.ContientPresque(own.Projette(c)))
      return false;
  return true;
}

void ElementPlat::CreeObjCoupe(PrmPers& prm) const
{
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    AnomalyPlat(685, 600);
    return;
  }
  PrmCoupe const& coupe = prm.GetCoupe();
  bool held = false;
  // An element lying in a useful cutting plane is drawn whole, and held stops the loop so that a
  // second coincident plane does not draw it again.
  for (std::int32_t i = 0; i < coupe.GetNbPlan() && !held; ++i) {
    if (!coupe.IsUtilePlan(i))
      continue;
    XPlan cut;
    coupe.GetPlan(cut, i);
    if (IsOnPlan(cut)) {
      CreeObj(s);
      held = true;
    }
  }
  // Domains are visited only when no plane holds the element; otherwise it would be drawn twice.
  if (!held)
    for (std::int32_t j = 0; j < coupe.GetNbInterPlan(); ++j)
      if (coupe.IsUtileInterPlan(j))
        CreeObjInterCoupe(s, j);
  prm.AjouteSousObjet();
}

void ElementPlat::CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const
{
  if (i < 0 || i >= prm.GetCoupe().GetNbPlan())
    return;
  XPlan cut;
  prm.GetCoupe().GetPlan(cut, i);
  // A flat element has a section face only in a plane that contains it, and that face is the
  // element itself; for any other plane nothing is added.
  if (!IsOnPlan(cut))
    return;
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    AnomalyPlat(205, 610);
    return;
  }
  CreeObj(s);
  prm.AjouteSousObjet();
}
