// The database feed of a hidden-line run and the creation visitors over element families.
#include "database/PersProc.h"

#include "database/ElemBase.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/MasqueGlobal.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PrmPers.h"

#include <algorithm>
#include <limits>

namespace {

// Feeds a hidden-line run with the objects, volumes and occluders of database elements. The
// persbloc functions open a sub-block on a parent's parameters and later add it to that parent,
// while the small visitors forward an element to the creation method that matches their kind.
// ActionBDD does this for a run after Init has given it the parameters and SetPers or SetCoupe has
// chosen what to create; it also groups occluders into packets and estimates buffer sizes. A block
// that cannot be opened is reported through this function, and its content is left out.
void Anomaly(std::int32_t code, std::int32_t line, const char* label)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersProc", label);
}

std::uint32_t Clamp32(std::uint64_t n)
{
  // Without the limit, a size of 4294967301 would wrap to 5 and the estimate would be far too
  // small.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

namespace persbloc {

bool SousObjet(PrmPers& s, PrmPers& prm, std::int32_t anomaly, const char* label)
{
  // Only an answer of exactly 1 counts as opened; anything else is reported under the caller's
  // code and label.
  if (s.InitSousObjet(prm) == 1)
    return true;
  Anomaly(anomaly, 100, label);
  return false;
}

bool SousVolume(PrmPers& s, PrmPers& prm, std::int32_t anomaly, const char* label)
{
  if (s.InitSousVolume(prm) == 1)
    return true;
  Anomaly(anomaly, 110, label);
  return false;
}

bool SousMasque(PrmPers& s, PrmPers& prm, ElemBase const* head, std::int32_t anomaly, const char* label)
{
  if (s.InitSousMasque(prm, prm.GetCacheInt()) != 1) {
    Anomaly(anomaly, 120, label);
    return false;
  }
  // The head adds its global occluder as soon as the sub-block is open, so it comes before
  // whatever the caller adds to the group.
  head->FCreeMasqueGlobal(s);
  return true;
}

bool SousObjMasque(PrmPers& s, PrmPers& prm, ElemBase const* head, std::int32_t anomaly, const char* label)
{
  if (s.InitSousObjMasque(prm, prm.GetCacheInt()) != 1) {
    Anomaly(anomaly, 130, label);
    return false;
  }
  // A family whose objects are also occluders opens its group with a fixed answer, not with the
  // occluder of the family's box that a group of occluders alone opens with.
  head->CreeMasqueGlobalSimple(s);
  return true;
}

// Objects and volumes need only the parent to close, so the sub-block is left unnamed.
void FermeObjet(PrmPers&, PrmPers& prm) { prm.AjouteSousObjet(); }
void FermeVolume(PrmPers&, PrmPers& prm) { prm.AjouteSousVolume(); }

void FermeMasque(PrmPers& s, PrmPers& prm)
{
  prm.AjouteSousMasque();
  // Occluder blocks have this further step after the commit: the parent is also given the
  // sub-block itself, which must therefore still exist.
  prm.SetObsInStone(s);
}

void FermeObjMasque(PrmPers& s, PrmPers& prm)
{
  prm.AjouteSousObjMasque();
  prm.SetObsInStone(s);
}

}  // namespace persbloc

void CreePersObj::ActionObj(PrmPers& prm, ElemBase const* e) { e->CreeObj(prm); }
void CreePersObj::ActionEnf(PrmPers& prm, ElemBase const* e) { e->FCreeObj(prm, fAll); }
void CreePersObjOrient::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjOrient(prm); }
void CreePersObjOrient::ActionEnf(PrmPers& prm, ElemBase* e) { e->FCreeObjOrient(prm); }
void CreePersObjCoupe::ActionObj(PrmPers& prm, ElemBase const* e) { e->CreeObjCoupe(prm); }
void CreePersObjCoupe::ActionEnf(PrmPers& prm, ElemBase const* e) { e->FCreeObjCoupe(prm); }
void CreePersObjSansCoupe::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjSansCoupe(prm); }
void CreePersObjSansCoupe::ActionEnf(PrmPers& prm, ElemBase* e) { e->FCreeObjSansCoupe(prm); }
void CreePersObjInterCoupe::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjInterCoupe(prm, fDomaine); }
void CreePersObjInterCoupe::ActionEnf(PrmPers& prm, ElemBase* e) { e->FCreeObjInterCoupe(prm, fDomaine); }
void CreePersFaceCoupe::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeFaceCoupe(prm, fPlan); }
void CreePersFaceCoupe::ActionEnf(PrmPers& prm, ElemBase* e) { e->FCreeFaceCoupe(prm, fPlan); }

void CreePersVolume::ActionObj(PrmPers& prm, ElemBase const* e)
{
  // A transparent element hides nothing behind it, so it supplies no volume, and the visitors for
  // occluders alone skip it in the same way. The object visitors have no such test, so it is still
  // drawn.
  if (!e->IsTransparent())
    e->CreeVolume(prm);
}

void CreePersVolume::ActionEnf(PrmPers& prm, ElemBase const* e)
{
  if (!e->IsTransparent())
    e->FCreeVolume(prm);
}

void CreePersMasque::ActionObj(PrmPers& prm, ElemBase const* e)
{
  if (!e->IsTransparent())
    e->CreeMasque(prm);
}

void CreePersMasque::ActionEnf(PrmPers& prm, ElemBase const* e)
{
  if (!e->IsTransparent())
    e->FCreeMasque(prm);
}

void CreePersMasqueCoupe::ActionObj(PrmPers& prm, ElemBase const* e)
{
  if (!e->IsTransparent())
    e->CreeMasqueCoupe(prm);
}

void CreePersMasqueCoupe::ActionEnf(PrmPers& prm, ElemBase const* e)
{
  if (!e->IsTransparent())
    e->FCreeMasqueCoupe(prm);
}

void CreePersMasqueSansCoupe::ActionObj(PrmPers& prm, ElemBase* e)
{
  if (!e->IsTransparent())
    e->CreeMasqueSansCoupe(prm);
}

void CreePersMasqueSansCoupe::ActionEnf(PrmPers& prm, ElemBase* e)
{
  if (!e->IsTransparent())
    e->FCreeMasqueSansCoupe(prm);
}

void CreePersMasqueInterCoupe::ActionObj(PrmPers& prm, ElemBase* e)
{
  if (!e->IsTransparent())
    e->CreeMasqueInterCoupe(prm, fDomaine);
}

void CreePersMasqueInterCoupe::ActionEnf(PrmPers& prm, ElemBase* e)
{
  if (!e->IsTransparent())
    e->FCreeMasqueInterCoupe(prm, fDomaine);
}

// There is no transparency test here: one call covers both objects and occluders, so skipping a
// transparent element would also lose its objects.
void CreePersObjMasque::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjMasque(prm); }

void CreePersObjMasque::ActionEnf(PrmPers& prm, ElemBase* e)
{
  // The element decides from the clip and fAll whether it takes part; one that declines creates
  // nothing. ActionObj makes no such check.
  if (e->IsChildForPers(fClip, fAll))
    e->FCreeObjMasque(prm, fClip, fAll);
}

void CreePersObjMasqueCoupe::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjMasqueCoupe(prm); }

void CreePersObjMasqueCoupe::ActionEnf(PrmPers& prm, ElemBase* e)
{
  if (e->IsChildForPers(fClip, fAll))
    e->FCreeObjMasqueCoupe(prm, fClip, fAll);
}

void ActionBDD::Init(PrmPers* prm)
{
  fPrm = prm;
  // The size estimates use this copy of the filter, so a filter changed in prm afterwards counts
  // only after another Init.
  fFiltre = prm->GetFiltreBDD();
}

void ActionBDD::SetPers()
{
  // A perspective run takes full occluders and a section run takes section occluders instead;
  // these two setters never turn both on.
  fVolumes = true;
  fMasques = true;
  fCoupe = false;
}

void ActionBDD::SetCoupe()
{
  fVolumes = true;
  fMasques = false;
  fCoupe = true;
}

void ActionBDD::ActionObj(ElemBase const* e) const
{
  PrmPers& prm = *fPrm;
  if (!e->IsTransparent()) {
    // Volumes and occluders go straight into the run's parameters, whereas the objects below get a
    // sub-block of their own.
    if (fVolumes)
      e->FCreeVolume(prm);
    if (fMasques)
      e->FCreeMasque(prm);
    else if (fCoupe)
      e->FCreeMasqueCoupe(prm);
  }
  PrmPers s;
  // If the sub-block cannot be opened, the volumes and occluders added above stay in the run and
  // only the objects are missing.
  if (s.InitSousObjet(prm) != 1) {
    Anomaly(791, 300, "ActionBDD");
    return;
  }
  if (fCoupe)
    e->FCreeObjCoupe(s);
  else
    e->FCreeObj(s, s.IsOnlySelect() ? 0 : 1);
  prm.AjouteSousObjet();
}

EqListe* ActionBDD::OuvrePaquet(Envelope const& box) const
{
  // The current occluder list is returned so that FermePaquet can put it back. Null means that no
  // packet was opened, and FermePaquet then does nothing.
  EqListe* parent = fPrm->GetMasque();
  if (!fMasques || !parent)
    return nullptr;
  EqListe* run = parent->GetSGroupe(parent->GetVue());
  if (!run) {
    Anomaly(791, 310, "ActionBDD");
    return nullptr;
  }
  Envelope large;
  large.InitVide();
  // A box that is not real leaves the envelope empty. A real one grows on every side: with a
  // margin of 2, an extent of 0 to 10 becomes -2 to 12.
  if (box.EstReelle()) {
    double const marge = MargeDesPaquets();
    XVecteur3 const widen(marge, marge, marge);
    large.InitMinMax(box.GetMin() - widen, box.GetMax() + widen);
  }
  run->SetParEnfant(false);
  AjouteGlobal(*run, large, fPrm->GetObs(), run->GetVue());
  // From here on, occluders created through fPrm go into the packet; the global one had to be
  // added first to stand at its head.
  fPrm->SetMasque(run);
  return parent;
}

void ActionBDD::FermePaquet(EqListe* parent) const
{
  if (!parent)
    return;
  // Without this, later occluders would still go into the packet just closed.
  fPrm->SetMasque(parent);
  // The list commits nothing empty.
  parent->AjouteLeSuivant();
}

double ActionBDD::Profondeur(Envelope const& box) const
{
  PVec3 const observer = fPrm->GetObs();
  XPoint3 const c = box.GetCentre();
  // An observer at a point gives a true distance. One given as a direction yields a signed value
  // that serves only to compare boxes, and one that is neither puts all boxes at depth 0.
  if (observer.IsPoint())
    return observer.Distance(c);
  if (!observer.IsVecteur())
    return 0;
  // The direction points towards the observer: the farther, the less along it.
  XVecteur3 const towards = observer.GetVecteur();
  // With towards at (0, 0, 1), a centre at z = 2 gives -2 and one at z = 10 gives -10, so the
  // farther box has the greater depth.
  return -(c.x * towards.x + c.y * towards.y + c.z * towards.z);
}

SizeBufPers ActionBDD::FGetTailleObjet(ElemBase const* e) const
{
  SizeBufPers size;
  // A kind of primitive that the filter leaves out is counted as 0.
  size.SetTailleSeg(fFiltre.IsSeg() ? Clamp32(e->GetTailleSeg()) : 0);
  size.SetTailleFac(fFiltre.IsFac() ? Clamp32(e->GetTailleFac()) : 0);
  size.SetTailleCer(fFiltre.IsCer() ? Clamp32(e->GetTailleCer()) : 0);
  size.SetTaillePnt(fFiltre.IsPnt() ? Clamp32(e->GetTaillePnt()) : 0);
  size.IncTailleGroupe();
  size.IncTailleGroupe();
  size.SetTailleVol(fVolumes ? Clamp32(e->GetTailleVolume()) : 0);
  // Occluders are counted by the same choice as in ActionObj: full ones when fMasques is set,
  // otherwise section ones when fCoupe is set.
  if (fMasques)
    size.SetTailleMasque(Clamp32(e->GetTailleMasque()));
  else if (fCoupe)
    size.SetTailleCoupe(Clamp32(e->GetTailleMasqueCoupe(*fPrm)));
  // A section puts each shown domain's objects in two sub-groups of their own (the domain's and the
  // element's), inside the section's sub-group.
  if (fCoupe) {
    size.IncTailleGroupe();
    size.IncTailleGroupe();
  }
  if (e->IsChefDeFamille())
    size.IncTailleGroupe();
  std::uint32_t budget = 0;
  for (ElemBase* child = e->GetFirstEnfant(); child; child = e->GetNextEnfant(child)) {
    // The limit ends the walk even if the chain of children loops; it applies to the children of
    // each element separately.
    if (++budget > 1000000)
      break;
    // The child's size already includes its own descendants.
    size.Inc(FGetTailleObjet(child));
  }
  return size;
}

SizeBufPers ActionBDD::CalculeTailleObjet(ElemBase const* e) const
{
  SizeBufPers size = FGetTailleObjet(e);
  // When a section applies, the size of one copy is multiplied by the number of pieces.
  if (!fPrm->IsCacheSansCoupe()) {
    PrmCoupe const& coupe = fPrm->GetCoupe();
    std::int32_t pieces = coupe.GetNbDomaine(e->GetVolume());
    // The objects are made again for every shown domain, whether the box meets it or not.
    if (pieces > 0) {
      // An element lying in 2 domains while 5 are shown is counted 5 times. When GetNbDomaine
      // answers 0 this step is skipped and the factor stays 0.
      std::int32_t shown = 0;
      for (std::int32_t j = 0; j < coupe.GetNbInterPlan(); ++j)
        shown += coupe.IsUtileInterPlan(j) ? 1 : 0;
      pieces = std::max(pieces, shown);
    }
    size.Multiplie(pieces);
  }
  return size;
}

std::uint64_t ActionBDD::GetTailleObjet(ElemBase const* e) const { return CalculeTailleObjet(e).GetSize(); }
// Unlike the overload above, this estimates nothing: it answers the current size kept by the run's
// parameters.
std::uint64_t ActionBDD::GetTailleObjet() const { return fPrm->GetTailleActuelle(); }
bool ActionBDD::GetOnlySelection() const { return fPrm->IsOnlySelect(); }
EqPers* ActionBDD::GetClip() const { return fPrm->GetClip(); }
void ActionBDD::InitGrisaille() { fPrm->UnSetObsInStone(); }
void ActionBDD::Cliper() { fPrm->AppliqueClipping(); }

void ActionBDD::TermineGrisaille()
{
  // The shading pass runs only if the state cleared by InitGrisaille has been set again since.
  if (fPrm->IsObsInStone())
    fPrm->AppliqueGrisaille();
}
