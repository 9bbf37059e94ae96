// The click-sequence tool bases and the commit sequence of creation tools.
#include "tools/FonctionT.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemBase.h"
#include "database/Historique.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "shell/TKuvDoc.h"

#include <new>

FonctionT::FonctionT(std::uint32_t command) : Fonction(command)
{
  fFiltre = Visible;
}

std::int16_t FonctionT::Do0()
{
  // The base step runs first and its result is not passed on; the answer comes from the step
  // chosen by the click count. A count outside 1 to 5 does nothing and gives 0.
  Fonction::Do0();
  switch (fNbClics) {
  case 1: return Do1();
  case 2: return Do2();
  case 3: return Do3();
  case 4: return Do4();
  case 5: return Do5();
  default: return 0;
  }
}

std::int16_t FonctionT::DoN(std::int16_t n)
{
  SetPntC(fPntS.pntC, n);
  fLastClickPntC = GetPntC(n);
  return 0;
}

// The stored coordinates are the starting value and the answer when there is no database;
// otherwise the constrained point is evaluated again, so it can follow changes made since the
// click.
XPoint3 FonctionT::LastPt() const
{
  XPoint3 p = fPntS.point;
  if (fBase != nullptr)
    fPntS.pntC.GetPt(&p, fBase);
  return p;
}

XPoint3 FonctionT::LastClickPt() const
{
  XPoint3 p = fLastClick;
  if (fBase != nullptr)
    fLastClickPntC.GetPt(&p, fBase);
  return p;
}

PntC FonctionT::GetPntC(std::int16_t n) const
{
  return n >= 2 && n <= 5 ? fSlots[n - 1] : fSlots[0];
}

void FonctionT::SetPntC(const PntC& c, std::int16_t n)
{
  if (n >= 1 && n <= 5)
    fSlots[n - 1] = c;
}

void FonctionT::DecalePntC()
{
  // Ascending order matters, as each slot must be read before it is overwritten: A B C D E becomes
  // B C D E E.
  for (int i = 0; i < 4; ++i)
    fSlots[i] = fSlots[i + 1];
}

// Needs from <= to, since only the first click of the loop issues the MoveTo that starts the path.
// From 2 to 3 draws click 2, click 3, then p.
void FonctionT::TraceClics(std::int32_t from, std::int32_t to, XPoint3& p) const
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  drawing->StartPath();
  for (std::int32_t i = from; i <= to; ++i) {
    XPoint3 q;
    GetPnt3(&q, static_cast<std::uint32_t>(i));
    if (i == from)
      drawing->MoveTo(&q);
    else
      drawing->LineTo(&q);
  }
  drawing->LineTo(&p);
  drawing->EndPath();
}

void FonctionT::SupprimeClic(std::uint32_t n)
{
  // Clicks are numbered from 1; 0 or a number past the table is ignored.
  if (n >= 1 && n <= fClics.size())
    fClics.erase(fClics.begin() + static_cast<std::ptrdiff_t>(n - 1));
}

double FonctionT::RayonCalage() const
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  TDessin* drawing = GetDessin();
  if (prefs == nullptr || prefs->fSelectParam == nullptr || drawing == nullptr)
    return 0.0;
  return prefs->fSelectParam->GetRayonCalage(drawing);
}

std::uint32_t FonctionT::ChercheElement(XPoint3 p, std::uint32_t mask, std::uint8_t (*filter)(ElemBase*)) const
{
  if (fBase == nullptr)
    return 0;
  ElemBase* e = fBase->ChercherUn(&p, RayonCalage(), mask, filter);
  // The id is read before Unlock because records may move once the database is unlocked; callers
  // keep the id, not the pointer.
  const std::uint32_t id = e != nullptr ? e->GetID() : 0;
  fBase->Unlock();
  return id;
}

// Drops one record and shifts the slots by one, so it suits a tool that has just taken two clicks:
// after A and B, B is click 1 in slot 1, and the next click is number 2 again.
void FonctionT::GardeDernierClic()
{
  fNbClics = 1;
  SupprimeClic(1);
  DecalePntC();
}

FoncDeformer::FoncDeformer(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
  fAcceptRepeat = 1;
  fMouseUpIsClick = 0;
  fHistoPoints = 1;
  fHistoParams = 1;
}

void FoncDeformer::DoBeforeDelete(std::int16_t)
{
  TDessin* drawing = GetDessin();
  // Id 0 means that no element was picked, so there is nothing to redraw.
  if (drawing == nullptr || fElemId == 0 || fBase == nullptr)
    return;
  if (ElemBase* e = fBase->GetElem(fElemId)) {
    e->TraceUneFamille(drawing);
    fBase->Unlock();
  }
}

std::uint32_t TailleAvecHistorique(std::uint32_t ownSize, std::uint32_t points, std::uint32_t params)
{
  // The sum is made in 64 bits so that an overflow shows: 0xFFFFFFF0 plus a history of 0x20
  // exceeds the limit and gives 0, where 32 bits would wrap to 0x10.
  const std::uint64_t size = std::uint64_t(ownSize) + Historique::Taille(points, params);
  return size > 0xFFFFFFFFull ? 0 : static_cast<std::uint32_t>(size);
}

ElemBase* ConstruitAvecHistorique(BaseDD& base, const Construction& what,
                                  const std::function<ElemBase*(void* place)>& construct,
                                  const std::function<void(ElemBase&)>& init,
                                  const std::function<void(Historique&)>& fill)
{
  const std::uint32_t size = TailleAvecHistorique(what.ownSize, what.points, what.params);
  // A size of 0 reserves nothing and takes the same failure path as a refused reservation.
  void* place = size != 0 ? base.GetNouveau(size) : nullptr;
  if (place == nullptr) {
    base.Unlock();
    return nullptr;
  }
  ElemBase* e = construct(place);
  // The record's size must already include the history's space when GetNewHistorique opens it
  // below. The counts passed there are the ones this size was computed from.
  e->SetTailleMax(size);
  e->SetTaille(size);
  init(*e);
  Historique* history = nullptr;
  if (e->GetNewHistorique(&history, what.command, what.points, what.params) != 0 || history == nullptr) {
    base.Unlock();
    return nullptr;
  }
  fill(*history);
  // The history runs on an element that init has set up and with its points and parameters stored.
  // A nonzero result abandons the element, which has not been added yet.
  if (e->ExecuteHistos() != 0) {
    base.Unlock();
    return nullptr;
  }
  if (!what.keepHistory)
    e->EffaceHistorique(what.ownSize);
  // The database is still locked here; AjouteEtTrace or TraceBrouillon ends the sequence and
  // unlocks it.
  return e;
}

bool AjouteEtTrace(BaseDD& base, ElemBase* e, TDessin* drawing, std::uint8_t undo)
{
  // AjouterElement answers -1 on failure. After a success the new element is the last one, so the
  // element count serves as its id; e itself must no longer be used.
  const bool added = base.AjouterElement(e, undo, 0) != -1;
  if (added && drawing != nullptr)
    if (ElemBase* fetched = base.GetElem(base.GetNbElem()))
      fetched->TraceUneFamille(drawing);
  base.Unlock();
  return added;
}

void TraceBrouillon(BaseDD& base, ElemBase* e, TDessin* drawing)
{
  constexpr std::uint32_t kFlagFeedback = 0x2000;
  // The flag is set before Trace so that the element is drawn as feedback. It is not added to the
  // database, and e must not be used after the unlock.
  e->FlagON(kFlagFeedback);
  if (drawing != nullptr)
    e->Trace(drawing);
  base.Unlock();
}

void RemplitHistorique(Historique& history, const std::vector<PntC>& points, const std::vector<double>& params)
{
  // History entries count from 1 while the vectors count from 0. The vectors should match the
  // counts given in Construction, which sized the record.
  for (std::size_t i = 0; i < points.size(); ++i)
    history.SetPntC(points[i], static_cast<std::uint32_t>(i + 1));
  for (std::size_t j = 0; j < params.size(); ++j)
    history.SetParam(params[j], static_cast<std::uint32_t>(j + 1));
}

PntC PointSurElement(XPoint3 p, std::uint32_t id)
{
  PntC c;
  c.Init(eElement, &p, id, 0, 0, 0, nullptr, 0, 0);
  return c;
}

ElemBase* ElementVivant(BaseDD& base, std::uint32_t id, std::uint32_t type)
{
  // Read before GetElem, which may take the lock. On failure, a lock the caller already held
  // stays; on success, the database stays locked and the caller must unlock it.
  const bool wasLocked = base.IsLocked();
  ElemBase* e = id != 0 ? base.GetElem(id) : nullptr;
  if (e != nullptr && (type == 0 || e->GetType() == type) && e->GetDeces() == 0 && !e->Is(elemflag::kKilled))
    return e;
  if (!wasLocked)
    base.Unlock();
  return nullptr;
}

bool GardeHistorique(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  // Missing settings count as no, so the history is then dropped after it has run.
  return prefs != nullptr && prefs->fPrefSnap != nullptr && prefs->fPrefSnap->fHist != 0;
}
