// Accessories in hidden-line runs: the walk over every copy of the library, the visitors that ask
// each library element into one block of the run, and the accessory's sizes and global visibility.
#include "elements/building/PersAcc.h"

#include "database/BaseDD.h"
#include "elements/building/Accessoire3D.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/VolPers.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

void Anomalie(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PrsAcc", "Accessoire3D");
}

// Libraries nest (an accessory of a library placing another library) no deeper than this: a library
// file that reaches itself, directly or through others, would otherwise load and walk for ever.
constexpr std::size_t kImbricationMax = 8;

// The libraries whose walk is in progress, outermost first.
std::vector<BaseDD const*>& EnCours()
{
  static std::vector<BaseDD const*> libraries;
  return libraries;
}

// Holds a library as being walked for as long as it lives. Refused for a missing library, one that
// is walked already (its walk would switch and unlock it under the outer walk) and one nested too deep.
class Imbrication {
public:
  explicit Imbrication(BaseDD const* library)
  {
    std::vector<BaseDD const*>& walks = EnCours();
    fOk = library && walks.size() < kImbricationMax && std::find(walks.begin(), walks.end(), library) == walks.end();
    if (fOk)
      walks.push_back(library);
  }
  ~Imbrication()
  {
    if (fOk)
      EnCours().pop_back();
  }
  Imbrication(Imbrication const&) = delete;
  Imbrication& operator=(Imbrication const&) = delete;
  bool Ok() const { return fOk; }

private:
  bool fOk = false;
};

std::uint64_t Produit(std::uint64_t a, std::uint64_t b)
{
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
    return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

std::uint64_t Somme(std::uint64_t a, std::uint64_t b)
{
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t Copies(Accessoire3D const& acc) { return Produit(acc.GetNbRepX(), acc.GetNbRepY()); }

// Calls copie(library) with the library placed for each copy in turn, until it answers false; the
// library's transform and locks are given back at the end. False when the library cannot be walked.
template <class Copie>
bool ParCopiePlacee(Accessoire3D const& acc, Copie&& copie)
{
  Imbrication hold(const_cast<Accessoire3D&>(acc).GetAccBase());
  if (!hold.Ok())
    return false;
  Accessoire3D::Boucle w;
  acc.BeforeLoop(w);
  if (!w.base)
    return false;
  bool go = true;
  for (std::uint32_t i = 0; i < acc.GetNbRepX() && go; ++i)
    for (std::uint32_t j = 0; j < acc.GetNbRepY() && go; ++j) {
      acc.InLoop(w, i, j);
      go = copie(*w.base);
    }
  acc.AfterLoop(w);
  return true;
}

// Calls visit on every element of the library that takes part in a run, until it answers false.
template <class Visit>
bool ChaqueSousObjet(BaseDD& library, Visit&& visit)
{
  for (std::uint32_t k = 1; k <= library.GetNbElem(); ++k) {
    ElemBase* e = library.GetElem(k);
    if (e && e->IsGoodForPers() && !visit(*e))
      return false;
  }
  return true;
}

// The sum of size over every element of the library, taking part or not, unplaced; 0 when the
// library cannot be reached.
template <class Size>
std::uint64_t SommeSousObjets(Accessoire3D const& acc, Size&& size)
{
  BaseDD* library = const_cast<Accessoire3D&>(acc).GetAccBase();
  Imbrication hold(library);
  if (!hold.Ok())
    return 0;
  std::uint64_t total = 0;
  for (std::uint32_t k = 1; k <= library->GetNbElem(); ++k)
    if (ElemBase* e = library->GetElem(k))
      total = Somme(total, size(*e));
  library->Unlock();
  return total;
}

template <class Size>
std::uint64_t TailleParCopie(Accessoire3D const& acc, std::uint64_t header, Size&& size)
{
  return Produit(Somme(header, SommeSousObjets(acc, size)), Copies(acc));
}

// The nested mask list and its global test.
constexpr std::uint64_t kTailleListeImbriquee = EqListe::EvalueTaille() + Faclip::EvalueTaille(11);

// Runs visitor v over the accessory's walk when its block opens, then closes the block.
void EnUnBloc(Accessoire3D const& acc, PersAccBloc& v)
{
  if (!v.Init())
    return;
  acc.DoLoopK(v);
  v.Termine();
}

void EnUnBloc(Accessoire3D& acc, PersAccBloc& v)
{
  if (!v.Init())
    return;
  acc.DoLoop(v);
  v.Termine();
}

}  // namespace

// ---- visitors ----

bool PersAccObjet::Init() { return persbloc::SousObjet(fS, *fPrm, fAnomalie, fLabel); }

void PersAccObjet::Termine()
{
  if (fAvecLayer) {
    ModifAttribut m;
    m.Init();
    m.SetFlagsVariable();
    m.SetLayerFixe(fLayer);
    if (PersGroupe* group = fS.GetObjet())
      group->Modifier(m);
  }
  persbloc::FermeObjet(fS, *fPrm);
}

bool PersAccMasqueBloc::Init() { return persbloc::SousMasque(fS, *fPrm, fAcc, fAnomalie, fLabel); }
void PersAccMasqueBloc::Termine() { persbloc::FermeMasque(fS, *fPrm); }

bool PersAccCreeVolume::Init() { return persbloc::SousVolume(fS, *fPrm, 801, "PersAccCreeVolume"); }
void PersAccCreeVolume::Termine() { persbloc::FermeVolume(fS, *fPrm); }

bool PersAccCreeObjMasque::Init() { return persbloc::SousObjMasque(fS, *fPrm, fAcc, 803, "PersAccCreeObjMasque"); }
void PersAccCreeObjMasque::Termine() { persbloc::FermeObjMasque(fS, *fPrm); }

void PersAccCreeSeg::ActionSousObjet(ElemBase& e) { e.CreeSeg(fS); }
void PersAccCreeFac::ActionSousObjet(ElemBase& e) { e.CreeFac(fS); }
void PersAccCreeCer::ActionSousObjet(ElemBase& e) { e.CreeCer(fS); }
void PersAccCreeObj::ActionSousObjet(ElemBase& e) { e.FCreeObj(fS, 1); }
void PersAccCreeObjOrient::ActionSousObjet(ElemBase& e) { e.FCreeObjOrient(fS); }
void PersAccCreeVolume::ActionSousObjet(ElemBase& e) { e.FCreeVolume(fS); }
void PersAccCreeMasque::ActionSousObjet(ElemBase& e) { e.FCreeMasque(fS); }
void PersAccCreeObjMasque::ActionSousObjet(ElemBase& e) { e.FCreeObjMasque(fS, nullptr, 1); }
void PersAccCreeMasqueCoupe::ActionSousObjet(ElemBase& e) { e.FCreeMasqueCoupe(fS); }
void PersAccCMasqueSansCoupe::ActionSousObjet(ElemBase& e) { e.FCreeMasqueSansCoupe(fS); }
void PersAccCMasqueInterCoupe::ActionSousObjet(ElemBase& e) { e.FCreeMasqueInterCoupe(fS, fDomaine); }
void PersAccCObjCoupe::ActionSousObjet(ElemBase& e) { e.FCreeObjCoupe(fS); }
void PersAccCObjSansCoupe::ActionSousObjet(ElemBase& e) { e.FCreeObjSansCoupe(fS); }
void PersAccCFaceCoupe::ActionSousObjet(ElemBase& e) { e.FCreeFaceCoupe(fS, fPlan); }
void PersAccCFaceCoupeSeule::ActionSousObjet(ElemBase& e) { e.CreeFaceCoupeSeule(fS, fPlan); }
void PersAccCObjInterCoupe::ActionSousObjet(ElemBase& e) { e.FCreeObjInterCoupe(fS, fDomaine); }

PersAccTMasqueCoupe::PersAccTMasqueCoupe(PrmPers& prm) : fPrm(&prm), fTotal(kTailleListeImbriquee) {}

void PersAccTMasqueCoupe::ActionSousObjet(ElemBase& e) { fTotal = Somme(fTotal, e.FGetTailleMasqueCoupe(*fPrm)); }

// ---- the walk ----

namespace {

void Marche(Accessoire3D const& acc, PersAcc& visitor, std::int32_t anomaly, std::int32_t line)
{
  const bool reached = ParCopiePlacee(acc, [&](BaseDD& library) {
    ChaqueSousObjet(library, [&](ElemBase& e) {
      visitor.ActionSousObjet(e);
      return true;
    });
    return true;
  });
  if (!reached)
    Anomalie(anomaly, line);
}

}  // namespace

void Accessoire3D::DoLoop(PersAcc& visitor) { Marche(*this, visitor, 873, 210); }
void Accessoire3D::DoLoopK(PersAcc& visitor) const { Marche(*this, visitor, 874, 220); }

// ---- the accessory's run operations ----

bool Accessoire3D::IsChefDeFamille() const
{
  if (!fBase)
    return false;
  const bool locked = fBase->IsLocked();
  const bool child = GetFirstEnfant() != nullptr;
  if (!locked)
    fBase->Unlock();
  return child;
}

std::int32_t Accessoire3D::ExactVisibleGlobal(EqListe& masks)
{
  if (EstVide()) {
    Anomalie(183, 300);
    return kVI;
  }
  // Every copy is asked where it stands: the library's elements alone, unplaced, say nothing of
  // where the accessory is.
  std::int32_t a = kND;
  bool any = false;
  bool partly = false;
  ParCopiePlacee(*this, [&](BaseDD& library) {
    ChaqueSousObjet(library, [&](ElemBase& e) {
      const std::int32_t b = e.ExactVisibleGlobal(masks);
      partly = b == kPA || (any && b != a);
      if (!any)
        a = b;
      any = true;
      return !partly;
    });
    return !partly;
  });
  if (partly)
    return kPA;
  if (!any)
    return kVI;
  if (a == kND) {
    Anomalie(184, 320);
    return kVI;
  }
  return a;
}

std::uint64_t Accessoire3D::GetTailleSeg() const
{
  return TailleParCopie(*this, PersGroupe::EvalueTaille(), [](ElemBase& e) { return e.GetTailleSeg(); });
}

std::uint64_t Accessoire3D::GetTailleFac() const
{
  return TailleParCopie(*this, PersGroupe::EvalueTaille(), [](ElemBase& e) { return e.GetTailleFac(); });
}

std::uint64_t Accessoire3D::GetTailleCer() const
{
  return TailleParCopie(*this, PersGroupe::EvalueTaille(), [](ElemBase& e) { return e.GetTailleCer(); });
}

std::uint64_t Accessoire3D::GetTailleObj(PrmPers& prm)
{
  return TailleParCopie(*this, PersGroupe::EvalueTaille(), [&prm](ElemBase& e) { return e.FGetTailleObj(prm); });
}

std::uint64_t Accessoire3D::GetTailleVolume() const
{
  return TailleParCopie(*this, VolGroupe::EvalueTaille(), [](ElemBase& e) { return e.FGetTailleVolume(); });
}

std::uint64_t Accessoire3D::GetTailleMasque() const
{
  return TailleParCopie(*this, kTailleListeImbriquee, [](ElemBase& e) { return e.FGetTailleMasque(); });
}

std::uint64_t Accessoire3D::GetTailleMasqueCoupe(PrmPers& prm) const
{
  PersAccTMasqueCoupe v(prm);
  DoLoopK(v);
  return v.GetTaille();
}

void Accessoire3D::CreeSeg(PrmPers& prm) const
{
  PersAccCreeSeg v(prm);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeFac(PrmPers& prm) const
{
  PersAccCreeFac v(prm);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeCer(PrmPers& prm) const
{
  PersAccCreeCer v(prm);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeObj(PrmPers& prm) const
{
  PersAccCreeObj v(prm);
  v.SetLayer(GetCalque());
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeObjOrient(PrmPers& prm)
{
  PersAccCreeObjOrient v(prm);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeVolume(PrmPers& prm) const
{
  PersAccCreeVolume v(prm);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeMasque(PrmPers& prm) const
{
  PersAccCreeMasque v(prm, *this);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeObjMasque(PrmPers& prm)
{
  PersAccCreeObjMasque v(prm, *this);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeMasqueCoupe(PrmPers& prm) const
{
  PersAccCreeMasqueCoupe v(prm, *this);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeMasqueSansCoupe(PrmPers& prm) const
{
  PersAccCMasqueSansCoupe v(prm, *this);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeMasqueInterCoupe(PrmPers& prm, std::int32_t j) const
{
  PersAccCMasqueInterCoupe v(prm, *this, j);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeObjCoupe(PrmPers& prm) const
{
  PersAccCObjCoupe v(prm);
  v.SetLayer(GetCalque());
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeObjSansCoupe(PrmPers& prm) const
{
  PersAccCObjSansCoupe v(prm);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeFaceCoupe(PrmPers& prm, std::int32_t i) const
{
  PersAccCFaceCoupe v(prm, i);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const
{
  PersAccCFaceCoupeSeule v(prm, i);
  EnUnBloc(*this, v);
}

void Accessoire3D::CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const
{
  PersAccCObjInterCoupe v(prm, j);
  EnUnBloc(*this, v);
}

// Unlike the other operations, one block per copy, and the objects keep their own layers.
void Accessoire3D::CreeObjMasqueCoupe(PrmPers& prm)
{
  ParCopiePlacee(*this, [&](BaseDD& library) {
    PrmPers s;
    if (s.InitSousObjMasque(prm, prm.GetCacheInt()) != 1) {
      Anomalie(875, 400);
      return false;
    }
    CreeMasqueGlobal(s);
    ChaqueSousObjet(library, [&](ElemBase& e) {
      e.FCreeObjMasqueCoupe(s, nullptr, 1);
      return true;
    });
    prm.AjouteSousObjMasque();
    prm.SetObsInStone(s);
    return true;
  });
}
