// The run driver of a hidden-line computation: sizing, buffer layout, feeding, clipping and visibility.
#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/PersProc.h"
#include "drawing/KbArret.h"
#include "foundation/BilanPers.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/MasqueGlobal.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/RapportPers.h"
#include "hiddenline/core/VolPers.h"
#include "platform/system/LargeBlock.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersBDDD", "BaseDD");
}

// The largest family's occluders are worked out in the auxiliaries, which must hold it whole: they
// grow to its needs once the run is known to fit in memory.
void DimensionneAuxilPour(BaseDD& base, PrmPers const& prm)
{
  std::uint8_t const all = prm.IsOnlySelect() ? 0 : 1;
  std::uint64_t masque = 0;
  std::uint64_t volume = 0;
  std::uint32_t const nb = base.GetNbElem();
  for (std::uint32_t id = 1; id <= nb; ++id) {
    ElemBase const* e = base.GetElem(id);
    if (!e || !e->IsGoodForPers(prm.GetClip(), all))
      continue;
    masque = std::max(masque, e->FGetTailleMasque());
    volume = std::max(volume, e->FGetTailleVolume());
  }
  base.Unlock();
  // Each scratch object holds its own header besides the family's needs.
  masque = std::min(masque + EqListe::EvalueTaille(), prm.GetTailleMasque());
  volume = std::min(volume + VolGroupe::EvalueTaille(), prm.GetTailleVolume());
  if (DimensionneAuxil(static_cast<std::uint32_t>(masque), static_cast<std::uint32_t>(volume)) != 0)
    Anomaly(695, 100);
}

// The run's block: the result's own when it already holds one that nothing reads any more (an
// earlier run's, unlocked), grown when too small and never shrunk, else a new one. Reusing the
// memory spares the system's clearing of tens of megabytes of fresh pages at every run; each
// engine object clears what it takes as it is placed, so no byte of the earlier run is read.
bool BlocDuRun(TMemo& result, std::uint32_t octets)
{
  if (!result.HasBlock())
    return result.Init(octets) == 0;
  std::uint32_t size = 0;
  if (result.GetLockCount() != 0 || result.GetSize(&size) != 0)
    return false;
  return size >= octets || result.Reserve(octets) == 0;
}

// Closes the interruptible section and rewrites the anomaly report on every answer of a run.
class FinDeRun {
public:
  FinDeRun() { KbArretStart(0); }
  ~FinDeRun()
  {
    KbArretEnd();
    gBilanPers.WriteFile();
  }
  FinDeRun(FinDeRun const&) = delete;
  FinDeRun& operator=(FinDeRun const&) = delete;
};

void Etape(RapportPers* report, std::int32_t stamp, std::int32_t stage)
{
  if (!report)
    return;
  report->Stamp(stamp);
  RapportPers::Affiche(stage);
}

}  // namespace

std::int16_t BaseDD::CalculPers(PrmPers* prm, TMemo* result, std::int32_t* count, RapportPers* report,
                                std::uint8_t visible)
{
  // Without its work zone the engine would place its objects nowhere and draw a wrong picture.
  if (PreparerPers() != 0)
    return kPersNonPret;
  FinDeRun fin;
  Etape(report, 0, 1);
  ExecuteAllHistorique(1);
  std::int32_t const n = GetTaillePers(*prm);
  if (count)
    *count = n;
  if (KbArret())
    return 1;
  std::uint64_t const octets = prm->GetOctetsPlace();
  if (octets > std::numeric_limits<std::uint32_t>::max() || !BlocDuRun(*result, static_cast<std::uint32_t>(octets)))
    return 2;
  void* place = nullptr;
  if (result->Lock(&place) != 0 || !place)
    return 2;
  // The run fills its objects and masks into this block: large pages spare a fault per 4 KB.
  platform::AdviseLargePages(place, octets);
  prm->SetPlace(place, prm->GetTaillePlace());
  if (!prm->IsRien())
    DimensionneAuxilPour(*this, *prm);
  if (KbArret())
    return 1;
  GetEltPers(prm);
  prm->AppliqueClippingConique();
  if (KbArret())
    return 1;
  Etape(report, 1, 2);
  if (visible)
    prm->CalculVisible();
  if (report) {
    report->Stamp(2);
    report->Stamp(3);
    RapportPers::Affiche(3);
  }
  return KbArret() ? 1 : 0;
}

std::int32_t BaseDD::GetTaillePers(PrmPers& prm)
{
  std::uint8_t const all = prm.IsOnlySelect() ? 0 : 1;
  EqPers* const clip = prm.GetClip();
  prm.RAZTailles();
  std::int32_t n = 0;
  if (!prm.IsRien()) {
    std::uint32_t const nb = GetNbElem();
    for (std::uint32_t id = 1; id <= nb; ++id) {
      ElemBase const* e = GetElem(id);
      if (!e || !e->IsGoodForPers(clip, all))
        continue;
      ++n;
      e->FMAJTaillesC(prm);
    }
    // The lists that gather the elements' occluders by runs of neighbours.
    prm.MAJTailles(0, TailleMasquesDesElements(static_cast<std::uint64_t>(n)), 0);
  }
  prm.AjusteTailles();
  Unlock();
  return n;
}

void BaseDD::GetEltPers(PrmPers* prm)
{
  if (prm->IsRien())
    return;
  if (!prm->IsObjet()) {
    Anomaly(692, 200);
    return;
  }
  ActionBDD action;
  action.Init(prm);
  if (prm->IsCacheSansCoupe())
    action.SetPers();
  else
    action.SetCoupe();
  DoPers(action);
}

namespace {

// Feeds the elements of a run. Their occluders go into the mask list by runs of neighbours in the
// feeding order, each run a list whose coarse member is the pyramid around the run's box, and runs
// by runs of runs: an object then asks the runs it may lie behind rather than every element of the
// scene, so what each element costs the classification grows with its neighbourhood, not with the
// scene. An element's occluders lie within the pyramid around its family's box, as the clip already
// takes for granted; a run holding an element without a real box bounds nothing.
//
// The runs of runs are fed from the farthest from the observer to the nearest, so that an object
// meets first the occluders just in front of it, which hide the most of it; those nearer the eye are
// then asked by the box of what is left visible, which they mostly miss.
class Alimentation {
public:
  Alimentation(BaseDD& base, ActionBDD& action) : fBase(base), fAction(action) {}

  // Answers a stop's code, 0 when every element was fed.
  std::uint8_t Nourrir(EqPers* clip, std::uint8_t all)
  {
    std::uint32_t const nb = fBase.GetNbElem();
    fNb = nb;
    std::uint32_t skipped = 0;
    for (std::uint32_t id = 1; id <= nb; ++id) {
      ElemBase const* e = fBase.GetElem(id);
      if (!e || !e->IsGoodForPers(clip, all)) {
        ++skipped;
        continue;
      }
      Envelope box;
      box.InitVide();
      e->FGetEncombrement(box);
      fElements.push_back({id, box});
    }
    fBase.Unlock();
    // The elements that feed nothing are gone through first, as the fed ones: a stop is heard
    // before each and each is reported.
    for (std::uint32_t i = 0; i < skipped && !fArret; ++i)
      if ((fArret = KbArret()) == 0)
        PersAvance(PhasePers::kAlimentation, ++fFait, fNb);
    std::size_t paquet = 1;
    while (paquet * kElementsParPaquet < fElements.size())
      paquet *= kElementsParPaquet;
    Paquets(0, fElements.size(), paquet);
    return fArret;
  }

private:
  struct Element {
    std::uint32_t id;
    Envelope box;
  };

  struct Run {
    std::size_t first;
    std::size_t last;
    Envelope box;
    double depth;
  };

  // Feeds elements [first, last) by runs of `paquet`, runs of runs farthest first, each run of more
  // than one in a list of its own.
  void Paquets(std::size_t first, std::size_t last, std::size_t paquet)
  {
    std::vector<Run> runs;
    bool bounded = true;
    for (std::size_t a = first; a < last; a += paquet) {
      std::size_t const b = std::min(last, a + paquet);
      Envelope box;
      box.InitVide();
      bool borne = true;
      for (std::size_t i = a; i < b && borne; ++i) {
        borne = fElements[i].box.EstReelle();
        if (borne)
          box.Ajoute(fElements[i].box);
      }
      if (!borne)
        box.InitVide();
      bounded = bounded && borne;
      runs.push_back({a, b, box, borne ? fAction.Profondeur(box) : 0.0});
    }
    // A run without a real box has no depth: the level keeps the feeding order, as do the elements
    // of a run of neighbours, fed in the base's order.
    if (bounded && paquet > 1)
      std::stable_sort(runs.begin(), runs.end(), [](Run const& x, Run const& y) { return x.depth > y.depth; });
    for (Run const& run : runs) {
      if (fArret)
        return;
      if (run.last - run.first == 1) {
        Un(fElements[run.first].id);
        continue;
      }
      EqListe* parent = fAction.OuvrePaquet(run.box);
      Paquets(run.first, run.last, paquet / kElementsParPaquet);
      fAction.FermePaquet(parent);
    }
  }

  void Un(std::uint32_t id)
  {
    if (fArret || (fArret = KbArret()) != 0)
      return;
    if (ElemBase const* e = fBase.GetElem(id)) {
      std::uint64_t const avant = fAction.GetTailleObjet();
      std::uint64_t const estimation = fAction.GetTailleObjet(e);
      fAction.ActionObj(e);
      if (fAction.GetTailleObjet() > avant + estimation)
        Anomaly(691, 300);
    }
    PersAvance(PhasePers::kAlimentation, ++fFait, fNb);
  }

  BaseDD& fBase;
  ActionBDD& fAction;
  std::vector<Element> fElements;
  std::uint32_t fNb = 0;
  std::uint32_t fFait = 0;
  std::uint8_t fArret = 0;
};

}  // namespace

std::int16_t BaseDD::DoPers(ActionBDD& action)
{
  action.InitGrisaille();
  EqPers* const clip = action.GetClip();
  std::uint8_t const all = action.GetOnlySelection() ? 0 : 1;
  std::uint8_t const arret = Alimentation(*this, action).Nourrir(clip, all);
  action.Cliper();
  Unlock();
  if (arret)
    return arret;
  action.TermineGrisaille();
  return 0;
}
