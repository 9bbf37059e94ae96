// Selection, visibility, layers and named drawings over a whole database.
#include "database/Selection.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/DessinServices.h"
#include "database/DocumentServices.h"
#include "database/ElemBase.h"
#include "database/ElemD.h"
#include "database/Historique.h"
#include "database/PntC.h"

namespace {

// An element's mark while a selection is extended.
constexpr std::uint32_t kMarque = 0x400000;
// The drawing flags a drawing number can name.
constexpr std::uint32_t kMaxDrawings = 128;

// The drawing of a document as the selection redraws it: erase then draw a family without
// OpenGL, draw only with it; nothing without a document or a drawing.
class Redessin {
public:
  // Each link is looked up only if the one before it exists, so a missing document, document
  // service or drawing leaves fServices null, and every later drawing step tests that pointer
  // alone.
  Redessin(TKuvDoc* doc, BaseDD* base, bool bracket) : fBase(base), fBracket(bracket)
  {
    DocumentServices* docs = doc ? GetDocumentServices() : nullptr;
    fDessin = docs ? docs->GetDessin(doc) : nullptr;
    fServices = fDessin ? DessinRegistration::Get() : nullptr;
    if (fServices && fBracket)
      fServices->BeginDrawing(fDessin, 0);
  }
  ~Redessin()
  {
    if (fServices && fBracket)
      fServices->EndDrawing(fDessin, fBase);
  }
  // A copy would call EndDrawing a second time for the one BeginDrawing.
  Redessin(const Redessin&) = delete;
  Redessin& operator=(const Redessin&) = delete;

  // Erases e as it is drawn now, lets change set its flags, then draws it anew: what a selected
  // element draws beyond its lines (a block's bounding box in plan) goes with the erase only while
  // the element is still drawn as selected.
  template <class F>
  void Famille(ElemBase* e, F&& change)
  {
    if (fServices && !fServices->UseOpenGL(fDessin))
      e->EffaceFamille(fDessin);
    // Runs whether or not anything can be drawn, so the flags change even when the caller passes
    // no document.
    change();
    if (fServices)
      e->TraceFamille(fDessin);
  }
  // Erases a family that is about to disappear (nothing with OpenGL).
  void Efface(ElemBase* e)
  {
    if (fServices && !fServices->UseOpenGL(fDessin))
      e->EffaceFamille(fDessin);
  }

private:
  BaseDD* fBase;
  TDessin* fDessin = nullptr;
  DessinServices* fServices = nullptr;
  // Whether this object opened a drawing bracket and so must close it; when false, BeginDrawing
  // and EndDrawing are both skipped.
  bool fBracket;
};

// Unlocks the database on leaving unless it was locked on entry.
class Relache {
public:
  // The lock state is sampled here, so the guard has to be built before the code that reads
  // elements. With always true, Unlock runs on leaving even if the list was locked on entry.
  explicit Relache(Liste& list, bool always = false) : fList(list), fUnlock(always || !list.IsLocked()) {}
  ~Relache()
  {
    if (fUnlock)
      fList.Unlock();
  }
  Relache(const Relache&) = delete;
  Relache& operator=(const Relache&) = delete;

private:
  Liste& fList;
  bool fUnlock;
};

// Calls f on every element of base, in identifier order.
template <class F>
void ChaqueElement(BaseDD& base, F&& f)
{
  // Identifiers start at 1 and an identifier without an element is skipped. The count is read
  // again at every step, so f may change it.
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (ElemBase* e = base.GetElem(id))
      f(e);
}

// Calls f with the first and second element identifiers of every constrained point of e's history.
template <class F>
void ChaquePntC(ElemBase* e, F&& f)
{
  Historique* h = nullptr;
  // Without a history, or when it cannot be read, f is not called at all; h is used only after a 0
  // answer.
  if (!e->HasHistorique() || e->GetHistorique(&h) != 0)
    return;
  for (std::uint32_t i = 1; i <= h->GetNbPntC(); ++i) {
    PntC point;
    // A point that cannot be read is passed over and the walk goes on with the next one.
    if (h->GetPntC(&point, i) == 0)
      f(point.GetId1(), point.GetId2());
  }
}

// The sum of what measure answers for every selected element.
std::uint32_t SommeSelection(BaseDD& base, std::uint32_t (ElemBase::*measure)() const)
{
  Relache relache(base);
  std::uint32_t n = 0;
  ChaqueElement(base, [&](ElemBase* e) {
    // Selected elements are summed independently: what two of them both include in their measure
    // counts twice.
    if (e->Is(elemflag::kPickableSelected))
      n += (e->*measure)();
  });
  return n;
}

}  // namespace

// Selection

void BaseDD::SelectAll(TKuvDoc* doc)
{
  Relache relache(*this);
  // Declared after the lock guard and so destroyed before it: the drawing bracket closes while the
  // database has not yet been released.
  Redessin dessin(doc, this, true);
  ChaqueElement(*this, [&](ElemBase* e) {
    if (!e->Is(elemflag::kPickable))
      return;
    dessin.Famille(e, [e] { e->FlagON(elemflag::kListStale | elemflag::kSelected); });
  });
}

void BaseDD::DeselectAll(TKuvDoc* doc, std::uint8_t bracket)
{
  Relache relache(*this);
  Redessin dessin(doc, this, bracket != 0);
  ChaqueElement(*this, [&](ElemBase* e) {
    if (!e->Is(elemflag::kPickableSelected))
      return;
    // The flag is cleared between the erase and the new drawing, so the erase still sees the
    // element as selected.
    dessin.Famille(e, [e] {
      e->FlagOFF(elemflag::kSelected);
      e->FlagON(elemflag::kListStale);
    });
  });
}

// Last step shared by the three selection extensions. Marked elements that also pass mask join the
// existing selection, which is otherwise kept. It takes no lock guard of its own: the callers'
// guards cover it.
void BaseDD::SelectionnerMarques(TKuvDoc* doc, std::uint32_t mask)
{
  Redessin dessin(doc, this, true);
  ChaqueElement(*this, [&](ElemBase* e) {
    if (e->Is(kMarque | mask))
      dessin.Famille(e, [e] { e->FlagON(elemflag::kListStale | elemflag::kSelected); });
    // Outside the test on purpose: marked elements that mask rejects must lose their mark too, or
    // it would outlive this call.
    e->FlagOFF(kMarque);
  });
}

void BaseDD::SelectConjoint(TKuvDoc* doc)
{
  Relache relache(*this);
  // Marks are cleared first so that one left by earlier work cannot select an unrelated element.
  ChaqueElement(*this, [](ElemBase* e) { e->FlagOFF(kMarque); });
  ChaqueElement(*this, [&](ElemBase* e) {
    if (!e->Is(elemflag::kDisplayable | elemflag::kSelected))
      return;
    const std::uint32_t id = e->GetID();
    for (ElemBase* child = e->GetFirstEnfant(); child; child = e->GetNextEnfant(child)) {
      // The other parent is whichever of the two is not this element. For element 5 and a child of
      // father 5 and mother 9, 9 is marked; with mother 0 there is no other parent and nothing is
      // marked.
      const std::uint32_t other = child->GetIDPere() == id ? child->GetIDMere()
                                  : child->GetIDMere() == id ? child->GetIDPere()
                                                             : 0;
      if (ElemBase* o = other ? GetElem(other) : nullptr)
        o->FlagON(kMarque);
    }
  });
  // Selecting waits until the scan is over; done inside it, newly selected elements would pass the
  // test above and spread the selection further along the chain.
  SelectionnerMarques(doc, 0);
}

void BaseDD::SelectAntecedant(TKuvDoc* doc)
{
  Relache relache(*this);
  ChaqueElement(*this, [](ElemBase* e) { e->FlagOFF(kMarque); });
  ChaqueElement(*this, [&](ElemBase* e) {
    if (!e->Is(elemflag::kHistory | elemflag::kDisplayable | elemflag::kSelected))
      return;
    ChaquePntC(e, [&](std::uint32_t id1, std::uint32_t id2) {
      // Either identifier may be 0, meaning no element. Marking the same element again through
      // another point changes nothing.
      for (std::uint32_t id : {id1, id2})
        if (ElemBase* used = id ? GetElem(id) : nullptr)
          used->FlagON(kMarque);
    });
  });
  // The elements used are marked without a test on their flags; the layer and kind conditions are
  // applied here instead.
  SelectionnerMarques(doc, elemflag::kLayerUnlocked | elemflag::kOrdinary);
}

void BaseDD::SelectDependant(TKuvDoc* doc)
{
  Relache relache(*this);
  ChaqueElement(*this, [](ElemBase* e) { e->FlagOFF(kMarque); });
  const std::uint32_t dependant =
      elemflag::kLayerUnlocked | elemflag::kHistory | elemflag::kDisplayable | elemflag::kOrdinary;
  for (std::uint32_t i = 1; i <= GetNbElem(); ++i) {
    ElemBase* e = GetElem(i);
    if (!e || !e->Is(elemflag::kDisplayable | elemflag::kSelected))
      continue;
    // Only identifiers above i are searched: with 10 elements and i = 3, histories 4 to 10 are
    // read. This counts on a history naming earlier elements, and the cost grows with the
    // selection times the database size.
    for (std::uint32_t j = i + 1; j <= GetNbElem(); ++j) {
      ElemBase* later = GetElem(j);
      if (!later || !later->Is(dependant))
        continue;
      ChaquePntC(later, [&](std::uint32_t id1, std::uint32_t id2) {
        // Only direct dependants are marked. What depends on them in turn needs another call,
        // since they are not selected until the scan ends.
        if (id1 == i || id2 == i)
          later->FlagON(kMarque);
      });
    }
  }
  SelectionnerMarques(doc, 0);
}

std::uint32_t BaseDD::GetNbSelection(std::uint32_t from)
{
  Relache relache(*this);
  std::uint32_t n = 0;
  // A start of 0 is raised to 1, the first identifier. With 2, 5 and 9 selected, starting from 4
  // gives 2; a start past the last element gives 0.
  for (std::uint32_t id = from > 0 ? from : 1; id <= GetNbElem(); ++id)
    if (ElemBase* e = GetElem(id); e && e->Is(elemflag::kPickableSelected))
      ++n;
  return n;
}

std::uint32_t BaseDD::GetNbSelectionFamille()
{
  return SommeSelection(*this, &ElemBase::GetNbElemFamille);
}

std::uint32_t BaseDD::GetTailleSelection()
{
  return SommeSelection(*this, &ElemBase::GetTailleFamille);
}

// Visibility

void BaseDD::Cacher()
{
  Relache relache(*this, true);
  ChaqueElement(*this, [](ElemBase* e) {
    // Only the visibility flag is cleared: the element stays flagged as selected, and nothing is
    // redrawn here.
    if (e->Is(elemflag::kPickableSelected))
      e->FlagOFF(elemflag::kNotHidden);
  });
}

void BaseDD::AnnulerCacher()
{
  Relache relache(*this, true);
  ChaqueElement(*this, [](ElemBase* e) { e->FlagON(elemflag::kNotHidden); });
}

void BaseDD::InverserCacher()
{
  Relache relache(*this, true);
  ChaqueElement(*this, [](ElemBase* e) {
    // Only elements with neither father nor mother are handled; one with a single parent already
    // counts as a child and is left alone.
    if (e->GetIDPere() == 0 && e->GetIDMere() == 0)
      e->FlagONOFF(elemflag::kNotHidden);
  });
}

void BaseDD::Isoler()
{
  Relache relache(*this, true);
  ChaqueElement(*this, [](ElemBase* e) {
    // This only ever hides: a selected element that was already hidden stays so.
    if (e->GetIDPere() == 0 && e->GetIDMere() == 0 && e->Is(elemflag::kDisplayable) && !e->Is(elemflag::kSelected))
      e->FlagOFF(elemflag::kNotHidden);
  });
}

void BaseDD::CacherParCalque()
{
  Relache relache(*this, true);
  ChaqueElement(*this, [](ElemBase* e) { e->UpdateCalque(); });
}

// Layers and drawings

std::uint32_t BaseDD::Selection2Calque(TKuvDoc* doc, std::uint16_t layer, std::uint8_t family)
{
  Relache relache(*this);
  LCalque* layers = GetListeCalque();
  std::int16_t state = 0;
  if (layers) {
    // The lock state is read before the list is accessed, and the layer's state is copied out so
    // that entry is not needed once the list is unlocked.
    const bool wasLocked = layers->IsLocked();
    if (auto* entry = static_cast<ECalque*>(layers->GetElement(layer)))
      state = entry->GetState();
    if (!wasLocked)
      layers->Unlock();
  }
  std::uint32_t moved = 0;
  Redessin dessin(doc, this, true);
  ChaqueElement(*this, [&](ElemBase* e) {
    if (!e->Is(elemflag::kPickableSelected))
      return;
    ++moved;
    // The erase comes before the layer change, while the element still counts as visible. It is
    // needed only when a shown element goes to a hidden layer.
    if (e->Is(elemflag::kLayerVisible) && state == ECalque::kHidden)
      dessin.Efface(e);
    // The count returned covers the selected elements alone, not the relatives that a family move
    // takes along.
    if (family)
      e->SetCalqueFamille(layer);
    else
      e->SetCalque(layer);
  });
  return moved;
}

void BaseDD::MAJListeCalque()
{
  LCalque* layers = GetListeCalque();
  if (!layers)
    return;
  Relache relache(*this);
  Relache relacheCalques(*layers);
  // Totals restart from 0, otherwise each call would add to the last one. Two elements of sizes 40
  // and 60 on a layer then give 100; an element whose layer has no entry counts nowhere.
  for (std::uint32_t n = 1; n <= layers->GetNbElem(); ++n)
    if (auto* entry = static_cast<ECalque*>(layers->GetElement(n)))
      entry->SetTailleTotale(0);
  ChaqueElement(*this, [&](ElemBase* e) {
    if (auto* entry = static_cast<ECalque*>(layers->GetElement(e->GetCalque())))
      entry->SetTailleTotale(entry->GetTailleTotale() + e->GetTaille());
  });
}

void BaseDD::MAJListeElemD()
{
  DListe* drawings = GetDrawingListe();
  if (!drawings)
    return;
  Relache relache(*this);
  Relache relacheDessins(*drawings);
  const std::uint32_t nb = drawings->GetNbElem();
  for (std::uint32_t n = 1; n <= nb; ++n)
    if (auto* drawing = static_cast<ElemD*>(drawings->GetElement(n)))
      drawing->fTailleTotale = 0;
  ChaqueElement(*this, [&](ElemBase* e) {
    const DFlag flags = e->GetDrawingFlag();
    // An element counts in full for each drawing it belongs to: size 50 in drawings 1 and 3 adds
    // 50 to both, so the totals may add up to more than the database. Drawings past kMaxDrawings
    // keep 0.
    for (std::uint32_t n = 1; n <= nb && n <= kMaxDrawings; ++n)
      if (flags.IsOn(n))
        if (auto* drawing = static_cast<ElemD*>(drawings->GetElement(n)))
          drawing->fTailleTotale += e->GetTaille();
  });
}

void BaseDD::ShowOnlyDrawingAndLayer(std::int32_t drawing, std::int16_t preset)
{
  Relache relache(*this, true);
  LReglageCalque* presets = GetReglageCalque();
  LCalque* layers = GetListeCalque();
  EReglageCalque* reglage = nullptr;
  // A preset of 0 or less, or one without an entry, leaves reglage null, which means that every
  // layer is shown.
  if (presets && preset > 0)
    reglage = static_cast<EReglageCalque*>(presets->GetElement(std::uint32_t(preset)));
  if (layers) {
    const bool wasLocked = layers->IsLocked();
    if (reglage) {
      reglage->GetState(layers);
    } else {
      for (std::uint32_t n = 1; n <= layers->GetNbElem(); ++n)
        if (auto* entry = static_cast<ECalque*>(layers->GetElement(n)))
          entry->SetState(ECalque::kShown);
    }
    if (!wasLocked)
      layers->Unlock();
  }
  ChaqueElement(*this, [&](ElemBase* e) {
    e->FlagON(elemflag::kDisplayableInClip);
    // Flags are cleared first and set again below only where earned. The selection is dropped as
    // well, and a drawing number of 0 or less leaves every element outside the drawing.
    e->FlagOFF(elemflag::kInDrawing | elemflag::kLayerVisible | elemflag::kSelected);
    if (drawing > 0 && e->GetDrawingFlag().IsOn(std::uint32_t(drawing)))
      e->FlagON(elemflag::kInDrawing);
    bool visible = reglage == nullptr;
    if (reglage)
      if (const std::int16_t* state = reglage->GetCalquePos(e->GetCalque())) {
        // The not-listed bit is masked out before comparing, so it has no effect on visibility. A
        // layer the preset does not know keeps visible false.
        const std::int16_t s = std::int16_t(*state & ~ECalque::kNotListedBit);
        visible = s == ECalque::kShown || s == ECalque::kLocked;
      }
    if (visible)
      e->FlagON(elemflag::kLayerVisible);
    if (e->GetType() == elemtype::kPntB)
      e->FlagOFF(elemflag::kShownByType);
  });
  // Released only after the loop, which reads reglage, an entry of this list, for each element.
  if (presets)
    presets->Unlock();
}

// List visitors

void ActionSetDFlag(ElemListe* record, void* data)
{
  auto* e = static_cast<ElemBase*>(record);
  if (e->Is(elemflag::kSelected))
    e->SetDrawingFlags(*static_cast<DFlag*>(data));
}

void ActionSetCalque(ElemListe* record, void* data)
{
  auto* e = static_cast<ElemBase*>(record);
  // The number is narrowed to 16 bits, so it must not exceed 65535: 65537 would become layer 1.
  if (e->Is(elemflag::kSelected))
    e->SetCalque(std::uint16_t(*static_cast<std::uint32_t*>(data)));
}

void ActionCompterDrawing(ElemListe* record, void* data)
{
  auto* counts = static_cast<std::uint32_t*>(data);
  const DFlag flags = static_cast<ElemBase*>(record)->GetDrawingFlag();
  // Counts are added to what the array holds, so the caller zeroes it before the traversal; entry
  // 0 is never touched.
  for (std::uint32_t n = 1; n <= kMaxDrawings; ++n)
    if (flags.IsOn(n))
      ++counts[n];
}

void ShowAllDrawing(ElemListe* record, void*)
{
  static_cast<ElemBase*>(record)->FlagON(elemflag::kInDrawing);
}

void ShowOnlyDrawing(ElemListe* record, void* data)
{
  auto* e = static_cast<ElemBase*>(record);
  const std::uint32_t n = *static_cast<std::uint32_t*>(data);
  // Sets or clears the flag according to membership, so an earlier drawing's choice needs no
  // reset.
  e->SetFlag(elemflag::kInDrawing, e->GetDrawingFlag().IsOn(n));
}

void ActionSetClip(ElemListe* record, void*)
{
  static_cast<ElemBase*>(record)->FlagON(elemflag::kInClip);
}

void ActionResetBase(ElemListe* record, void* data)
{
  // The pointer comes back from void*, so the caller must pass a BaseDD* itself, not a pointer to
  // one of its base classes.
  static_cast<ElemBase*>(record)->SetBase(static_cast<BaseDD*>(data));
}

void ActionModified(Liste* list, void* data)
{
  if (list)
    list->Modified(*static_cast<std::uint8_t*>(data));
}

void ActionIsModified(Liste* list, void* data)
{
  // Only ever writes 1, so one modified list is enough whatever the visiting order; the caller
  // must start the byte at 0.
  if (list && list->IsModified())
    *static_cast<std::uint8_t*>(data) = 1;
}

// A drawing is unused when no element of the database, through its top-most father, belongs to it.
std::int16_t ElemD::IsNotUsed(void* database)
{
  auto* base = static_cast<BaseDD*>(database);
  if (!base)
    return 1;
  Relache relache(*base);
  const std::uint32_t n = GetID();
  // The first member found settles the answer, and the guard still unlocks on that early return.
  for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
    if (ElemBase* e = base->GetElem(id); e && e->GetDrawingFlag().IsOn(n))
      return 0;
  return 1;
}
