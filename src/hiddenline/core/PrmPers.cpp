// Run parameters of a hidden-line computation.
#include "hiddenline/core/PrmPers.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/RapportPers.h"
#include "hiddenline/core/TabFacM.h"
#include "hiddenline/core/VolClip.h"
#include "hiddenline/core/VolPers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Holds the state of one hidden-line run and drives its passes over an object, a mask list and a
// volume group. Sizes are added up first, then SetPlace lays the three containers out in one block
// supplied by the caller. A nested set copies its parent, borrows a sub-container from it, and is
// committed by the matching AjouteSous call on the parent. The passes clip, classify and recolour
// the object, and the InitSp forms prepare variants that work on a given mask list.
void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersPrm", "PrmPers");
}

// Rounds down to a multiple of 8, so the areas cut from a block cannot outgrow it, and caps at the
// largest such 32-bit value: 1003 becomes 1000.
std::uint32_t Capacite(std::uint64_t size)
{
  std::uint64_t const rounded = size & ~std::uint64_t{7};
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(rounded, std::numeric_limits<std::uint32_t>::max() & ~7u));
}

std::byte* Fin(void* place, std::uint32_t size)
{
  return static_cast<std::byte*>(place) + std::uint64_t{size} * PrmPers::kOctetsParTaille;
}

}  // namespace

// A fresh section is already the empty one: a run builds thousands of parameter sets.
PrmPers::PrmPers()
{
  InitSaufCoupe();
}

void PrmPers::Init()
{
  InitSaufCoupe();
  fCoupe.Init();
}

void PrmPers::InitSaufCoupe()
{
  RAZTailles();
  fObs.Init();
  fObjet = nullptr;
  fVolume = nullptr;
  fMasque = nullptr;
  fClip = nullptr;
  fFiltre = PrmFiltre{};
  fFiltre.fSeg = fFiltre.fCer = fFiltre.fPnt = 1;
  fCouleurSegFixe = 0;
  fCacheInt = 1;
  fModeFace = 0;
  fModeBord = 0;
  fModeCache = 0;
  fObsInStone = 0;
  fGrisaille.Init();
  fGrisaille.SetFlagsVariable();
  fGrisaille.InitGrisaille();
}

// Copies the container pointers, not their contents, so both sets then work on the same object,
// volume and mask. Callers that need their own container replace the pointer afterwards.
void PrmPers::Init(PrmPers const& p)
{
  fTailleObjet = p.fTailleObjet;
  fTailleVolume = p.fTailleVolume;
  fTailleMasque = p.fTailleMasque;
  fObs = p.fObs;
  fObsInStone = p.fObsInStone;
  fGrisaille.Init(p.fGrisaille);
  fClip = p.fClip;
  fObjet = p.fObjet;
  fFiltre = p.fFiltre;
  fCouleurSegFixe = p.fCouleurSegFixe;
  fCouleurSeg = p.fCouleurSeg;
  fVolume = p.fVolume;
  fAccumuleVolume = p.fAccumuleVolume;
  fMasque = p.fMasque;
  fCacheInt = p.fCacheInt;
  fModeFace = p.fModeFace;
  fModeBord = p.fModeBord;
  fModeSFace = p.fModeSFace;
  fModeSBord = p.fModeSBord;
  fCoupe.Init(p.fCoupe);
}

void PrmPers::SetGrisaille(std::uint32_t couleur)
{
  fGrisaille.Init();
  fGrisaille.SetFlagsVariable();
  fGrisaille.SetCouleurFixe(couleur);
}

void PrmPers::SetCouleurSegFixe(bool on, std::uint32_t couleur)
{
  fCouleurSegFixe = on ? 1 : 0;
  fCouleurSeg = couleur;
}

void PrmPers::SetModes(std::int32_t face, std::int32_t bord, std::int32_t sFace, std::int32_t sBord)
{
  fModeFace = face;
  fModeBord = bord;
  fModeSFace = sFace;
  fModeSBord = sBord;
}

std::int32_t PrmPers::GetCacheInt() const
{
  return fCacheInt ? kCA : kVI;
}

std::int32_t PrmPers::GetCacheExt() const
{
  return fCacheInt ? kVI : kCA;
}

// ---- sizes ----

void PrmPers::RAZTailles()
{
  // These are the bases that later additions build on; the mask counts one fixed member because
  // SetMasque puts one in every list it places.
  fTailleObjet = 2 * std::uint64_t{PersGroupe::EvalueTaille()};
  fTailleVolume = VolGroupe::EvalueTaille();
  fTailleMasque = EqListe::EvalueTaille() + EqFixe::kTaille;
}

void PrmPers::MAJTaiObj(std::uint64_t n)
{
  fTailleObjet += n;
}

void PrmPers::MAJTailles(std::uint64_t volume, std::uint64_t masque, std::uint64_t objet)
{
  fTailleMasque += masque;
  fTailleObjet += objet;
  // Volumes either add up or share the room of the largest: with 400 stored, a request of 300
  // gives 700 when accumulating and leaves 400 otherwise.
  fTailleVolume = fAccumuleVolume ? fTailleVolume + volume : std::max(fTailleVolume, volume);
}

// Adds a fifth as headroom, with kMinObjet as the floor. Each call enlarges the stored size again,
// 1000 to 1200 to 1440 when above the floor, and GetTaillePlace reads the result.
std::uint64_t PrmPers::AjusteTailles()
{
  fTailleObjet = std::max(fTailleObjet + fTailleObjet / 5, kMinObjet);
  return fTailleObjet;
}

std::uint64_t PrmPers::GetTaillePlace() const
{
  return fTailleObjet + fTailleVolume + fTailleMasque + kMarge;
}

std::uint64_t PrmPers::GetTailleActuelle() const
{
  std::uint64_t size = 0;
  if (fObjet)
    size += fObjet->GetTaille();
  if (fVolume)
    size += fVolume->GetTaille();
  if (fMasque)
    size += fMasque->GetTaille();
  return size;
}

// ---- placement ----

void PrmPers::SetPlace(void* place, std::uint64_t total)
{
  std::uint64_t const needed = GetTaillePlace();
  if (needed > 0 && needed <= total) {
    SetPlace(place, fTailleObjet, fTailleVolume, fTailleMasque);
    return;
  }
  // A block that is too small is reported but still used, a third for each container: a total of
  // 900 gives 300 each, which Capacite rounds down to 296.
  Anomaly(needed == 0 ? 99 : 100, 100);
  SetPlace(place, total / 3, total / 3, total / 3);
}

// The block holds object, mask, then volume, which is not the order of the parameters. Each area
// starts where the rounded one before it ends, at a multiple of 8 bytes from place.
void PrmPers::SetPlace(void* place, std::uint64_t objet, std::uint64_t volume, std::uint64_t masque)
{
  std::uint32_t const o = Capacite(objet);
  std::uint32_t const m = Capacite(masque);
  std::uint32_t const v = Capacite(volume);
  std::byte* at = static_cast<std::byte*>(place);
  SetObjet(at, o);
  at = Fin(at, o);
  SetMasqueCA(at, m);
  at = Fin(at, m);
  SetVolume(at, v);
}

void PrmPers::SetObjet(void* place, std::uint32_t size)
{
  fObjet = PersElem::Placer<PersGroupe>(place, Fin(place, size));
  if (fObjet)
    fObjet->Init(size);
}

void PrmPers::SetMasque(void* place, std::uint32_t size)
{
  fMasque = PersElem::Placer<EqListe>(place, Fin(place, size));
  if (!fMasque)
    return;
  // The list has to be initialised before it can take the fixed member, for which RAZTailles has
  // counted the room.
  fMasque->Init(size, kCA);
  fMasque->AjouteFixe(kPA);
}

void PrmPers::SetMasqueCA(void* place, std::uint32_t size)
{
  SetMasque(place, size);
  if (fMasque)
    fMasque->SetVue(kCA);
}

void PrmPers::SetVolume(void* place, std::uint32_t size)
{
  fVolume = PersElem::Placer<VolGroupe>(place, Fin(place, size));
  if (fVolume)
    fVolume->Init(size);
}

// ---- sub-containers ----

std::int32_t PrmPers::InitSousObjet(PrmPers& p)
{
  if (!p.fObjet) {
    Anomaly(114, 200);
    return 0;
  }
  // The sub-group is obtained before anything is copied, so a failure returns 0 and leaves this
  // set unchanged. Init brings in the parent's pointer, hence the replacement after it.
  PersGroupe* sub = p.fObjet->GetSGroupe();
  if (!sub) {
    Anomaly(115, 205);
    return 0;
  }
  Init(p);
  fObjet = sub;
  return 1;
}

// Serves both InitSousMasque forms; the last two arguments are the anomaly codes for a missing
// list and for a refused sub-list.
std::int32_t PrmPers::SousMasque(PrmPers& p, std::int32_t vue, std::int32_t sansListe, std::int32_t sansPlace)
{
  if (!p.fMasque) {
    Anomaly(sansListe, 210);
    return 0;
  }
  EqListe* sub = p.fMasque->GetSGroupe(vue);
  if (!sub) {
    Anomaly(sansPlace, 215);
    return 0;
  }
  Init(p);
  fMasque = sub;
  return 1;
}

std::int32_t PrmPers::InitSousMasque(PrmPers& p, std::int32_t vue)
{
  return SousMasque(p, vue, 101, 102);
}

std::int32_t PrmPers::InitSousMasque(PrmPers& p, std::int32_t vue, std::uint32_t)
{
  // No occluder reads a volume's mark, so the nested list does not keep it.
  return SousMasque(p, vue, 103, 104);
}

std::int32_t PrmPers::InitSousObjMasque(PrmPers& p, std::int32_t vue)
{
  // Both sub-containers are obtained before Init, so this set changes only when the pair is
  // complete.
  if (!p.fObjet) {
    Anomaly(106, 230);
    return 0;
  }
  PersGroupe* objet = p.fObjet->GetSGroupe();
  if (!objet) {
    Anomaly(107, 232);
    return 0;
  }
  if (!p.fMasque) {
    Anomaly(108, 234);
    return 0;
  }
  EqListe* masque = p.fMasque->GetSGroupe(vue);
  if (!masque) {
    Anomaly(109, 236);
    return 0;
  }
  Init(p);
  fObjet = objet;
  fMasque = masque;
  return 1;
}

std::int32_t PrmPers::InitSousVolume(PrmPers& p)
{
  if (!p.fVolume) {
    Anomaly(110, 240);
    return 0;
  }
  VolGroupe* sub = p.fVolume->GetSGroupe();
  if (!sub) {
    Anomaly(111, 245);
    return 0;
  }
  Init(p);
  fVolume = sub;
  return 1;
}

void PrmPers::AjouteSousObjet()
{
  if (!fObjet) {
    Anomaly(116, 250);
    return;
  }
  // The nested group sits at the next position of the object, not yet counted in it. TestVide runs
  // before EstVide is read, and an empty group is left uncommitted.
  auto* next = reinterpret_cast<PersObj*>(fObjet->GetSuivant());
  next->TestVide();
  if (!next->EstVide())
    fObjet->AjouteLeSuivant();
}

void PrmPers::AjouteSousMasque()
{
  if (!fMasque) {
    Anomaly(105, 255);
    return;
  }
  // The list commits nothing empty.
  fMasque->AjouteLeSuivant();
}

void PrmPers::AjouteSousVolume()
{
  if (!fVolume) {
    Anomaly(112, 260);
    return;
  }
  VolPers* next = fVolume->GetPendant();
  if (next && !next->EstVide())
    fVolume->AjouteLeSuivant();
}

void PrmPers::AjouteSousObjMasque()
{
  // The two commits are independent: a missing object is reported and the mask is still committed.
  AjouteSousObjet();
  AjouteSousMasque();
}

// ---- passes ----

void PrmPers::CalculMasque()
{
  if (!fVolume)
    return;
  // Seen from no observer nothing casts a shadow: each volume hides its own inside, which is what
  // restricts a face to an element's solid.
  if (fObs.IsNul()) {
    if (fMasque)
      fVolume->CalculInterieur(*fMasque);
    return;
  }
  fVolume->CalculMasque(*this);
}

void PrmPers::CalculMasqueInterCoupe(std::int32_t domaine)
{
  if (fVolume)
    fVolume->CalculMasqueInterCoupe(*this, domaine);
}

void PrmPers::AppliqueClipping()
{
  if (!fClip)
    return;
  if (!fObjet) {
    Anomaly(0, 300);
    return;
  }
  fObjet->PartVisible(*fClip);
}

void PrmPers::AppliqueClippingConique()
{
  // A parallel or plan view has no pyramid: its list holds only the fixed member, and applying it
  // would only report an empty clip.
  if (fClipConique && fObjet && fClipConique->GetNb() > 1)
    fObjet->PartVisible(*fClipConique);
}

void PrmPers::AppliqueGrisaille()
{
  if (!fObsInStone)
    return;
  if (!fObjet) {
    Anomaly(113, 310);
    return;
  }
  fObjet->Modifier(fGrisaille);
}

void PrmPers::CalculVisible()
{
  if (!fObjet) {
    Anomaly(122, 320);
    return;
  }
  // Without a mask, with an empty one, or when the object is already kCA, classification is
  // skipped; small segments are still removed below.
  if (fMasque && !fMasque->EstVide() && fObjet->GetEtat() != kCA) {
    // Group by group, so that the user sees how far the classification has gone.
    std::uint32_t const total = static_cast<std::uint32_t>(fObjet->GetNb());
    std::uint32_t fait = 0;
    for (PersObj* child = fObjet->GetFirst(); child; child = fObjet->GetNext(child)) {
      if (PersKbArret())
        break;
      fMasque->PartVisible(*child);
      PersAvance(PhasePers::kClassement, ++fait, total);
    }
  }
  fObjet->KillPetitSeg();
}

void PrmPers::CalculVisibleOnce(EqPers* eq, PersGroupe* dest)
{
  // Classifies the object in one call, with no progress report or stop test. Small segments are
  // removed before the object is added to dest; a null dest leaves the result in fObjet.
  if (!fObjet) {
    Anomaly(119, 330);
    return;
  }
  if (eq && !eq->EstVide())
    fObjet->PartVisible(*eq);
  fObjet->KillPetitSeg();
  if (dest)
    dest->Ajoute(*fObjet);
}

void PrmPers::CalculVisibleOnce(PersGroupe* dest)
{
  if (!fObjet) {
    Anomaly(118, 335);
    return;
  }
  CalculVisibleOnce(fMasque, dest);
}

void PrmPers::ModifierSeg(ModifAttribut const& m)
{
  if (!fObjet) {
    Anomaly(790, 340);
    return;
  }
  fObjet->ModifierSeg(m);
}

void PrmPers::ModifierObjet(ModifAttribut const& m)
{
  if (!fObjet) {
    Anomaly(117, 345);
    return;
  }
  if (fCouleurSegFixe)
    fObjet->ModifierSegFixe(m);
  else
    fObjet->Modifier(m);
}

void PrmPers::LibereTableFac()
{
  if (!fObjet) {
    Anomaly(0, 350);
    return;
  }
  if (TabFacM* table = CoupFac::GetSurplu())
    table->SuprimeChainageSuivant(fObjet->GetSuivant());
}

// ---- conical clip ----

void PrmPers::InitClipConique()
{
  // The list is built in storage inside this set and lasts no longer than it does. Its fixed
  // member brings the count to 1, which is why AppliqueClippingConique asks for more than 1.
  fClipConique = PersElem::Placer<EqListe>(fZoneConique, fZoneConique + sizeof fZoneConique);
  if (!fClipConique)
    return;
  fClipConique->Init(kTailleConique, kCA);
  fClipConique->AjouteFixe(kPA);
}

void PrmPers::InitClipConique(XPoint3 const& eye, XPoint3 const& target, double angle)
{
  InitClipConique();
  if (!fClipConique)
    return;
  XVecteur3 const d = target - eye;
  XVecteur3 u(0, 1, 0);
  XVecteur3 r(1, 0, 0);
  // A view straight up or down has no horizontal part to turn the pyramid by.
  XVecteur3 horizontal(d.x, d.y, 0);
  // The threshold is relative to the viewing distance, so the scale of the model does not matter.
  // Then u is horizontal and across the view, and r is perpendicular to both; otherwise the fixed
  // axes above serve.
  if (horizontal.Norme() > 1e-9 * d.Norme()) {
    u = XVecteur3(0, 0, 1) ^ d;
    r = u ^ d;
  }
  // Half the side of the square seen at the target, with the angle in radians from side to side: a
  // distance of 10 and an angle of pi/2 give 10, a square of side 20.
  double const h = d.Norme() * std::tan(angle / 2);
  u.Normer(h);
  r.Normer(h);
  // Neighbouring corners differ by one sign, so the outline goes round the square; swapping two of
  // them would make it cross itself.
  XPoint3 const corners[4] = {target + u + r, target + u - r, target - u - r, target - u + r};
  VolClip clip;
  clip.Init(corners, 4);
  clip.SetClip();
  PVec3 observer;
  observer.Init(eye);
  clip.CalculEqV(*fClipConique, observer);
}

// ---- special forms ----

void PrmPers::InitSp(PrmPers& p, EqListe* list, bool cacheInt, std::int32_t sFace)
{
  // The copy comes first, since it would overwrite the settings below. The list may be null;
  // otherwise its view is changed in place.
  Init(p);
  fMasque = list;
  fObs.Init();
  fCacheInt = cacheInt ? 1 : 0;
  fModeFace = kExterieur;
  fModeSFace = sFace;
  if (fMasque)
    fMasque->SetVue(kCA);
}

// Differs from InitSp2 only in the fixed kPA member added to the list.
void PrmPers::InitSp1(PrmPers& p, EqListe* list)
{
  InitSp(p, list, false, kInterieur);
  if (fMasque)
    fMasque->AjouteFixe(kPA);
}

void PrmPers::InitSp2(PrmPers& p, EqListe* list)
{
  InitSp(p, list, false, kInterieur);
}

void PrmPers::InitSp3(PrmPers& p, EqListe* list)
{
  InitSp(p, list, false, kExterieur);
}

void PrmPers::InitSp4(PrmPers& p, EqListe* list)
{
  InitSp(p, list, true, kExterieur);
}

void PrmPers::InitSp5(PrmPers& p, EqListe* list)
{
  InitSp2(p, list);
}

void PrmPers::InitSp6(VolGroupe* volume, EqListe* list)
{
  // The full reset comes first, so InitSp copies default values from this same set, and the volume
  // is assigned last because the reset clears it.
  Init();
  InitSp(*this, list, false, kInterieur);
  fVolume = volume;
  fModeCache = 0;
  fClip = nullptr;
}

void PrmPers::InitSp7(VolGroupe* volume, EqListe* list, PVec3 const& obs)
{
  Init();
  InitSp(*this, list, true, kInterieur);
  // InitSp has just reset the observer and set the face mode to kExterieur, so both are assigned
  // after it.
  fModeFace = kInterieur;
  fObs = obs;
  fVolume = volume;
  fModeBord = kExterieur;
  fModeSBord = kExterieur;
  fModeCache = 0;
  fClip = nullptr;
}
