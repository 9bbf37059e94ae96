// Whole-database edits: delete, duplicate, transform, the clipboard, groups, junction and history
// removal, and re-centring.
#include "database/BaseDD.h"

#include "database/Calque.h"
#include "database/ElemD.h"
#include "database/DocumentServices.h"
#include "database/ElemBase.h"
#include "database/Element3D.h"
#include "database/Groupe.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "foundation/Fontes.h"
#include "foundation/FormatText.h"
#include "foundation/Messages.h"
#include "foundation/TMatrice4.h"

#include <cstring>

#include <new>

namespace {

// Junction records: L and T junctions and the butt junction's own record.
constexpr std::uint32_t kRaccord0 = 18;
// A group's flags when it is made, selected or not.
constexpr std::uint32_t kGroupeSelectionne = 0x87E3;
constexpr std::uint32_t kGroupe = 0x87E2;
// What a member loses: selected, ordinary, selectable.
constexpr std::uint32_t kMembre = elemflag::kSelected | elemflag::kOrdinary | elemflag::kLayerUnlocked;
// General message naming a document's first drawing ("Drawing %d").
constexpr std::int16_t kPremierDessin = 13;
// Set together on an original that Dupliquer deselects, since its look changes in both display
// lists.
constexpr std::uint32_t kListesPerimees = elemflag::kListStale | elemflag::kGreenListStale;

// Calls f on the elements in identifier order, starting at 1. The bound is read again at each
// step, so elements that f appends are visited too, and identifiers for which GetElem answers null
// are passed over.
template <class F>
void ChaqueElement(BaseDD& base, F&& f)
{
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (ElemBase* e = base.GetElem(id))
      f(e);
}

}  // namespace

// Each lookup needs the one before it: without an owner, registered services, a preference record
// or its fPrefSnap part, the answer falls through to 1. The cast relies on the owner of a database
// being a TKuvDoc.
std::uint8_t BaseDD::AutoHistorique()
{
  auto* doc = static_cast<TKuvDoc*>(GetProprietaire());
  DocumentServices* docs = doc ? GetDocumentServices() : nullptr;
  PreferenceDoc* prefs = docs ? docs->GetPreferences(doc) : nullptr;
  // The switch is on by default.
  return prefs && prefs->fPrefSnap ? prefs->fPrefSnap->fAutoHist : 1;
}

// Kills the families of the selected elements under the current operation stamp, then compacts the
// base and replays the histories that remain.
void BaseDD::Effacer(std::uint8_t advance)
{
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemBase* e = GetElem(id);
    if (!e || !e->Is(elemflag::kPickableSelected))
      continue;
    e->TuerFamille(fNOFonc);
    for (ElemBase* child = e->GetFirstEnfant(); child; child = e->GetNextEnfant(child)) {
      // A child can hang from two parents, and the one that is not id is wanted here. For id 5 and
      // a child with father 5 and mother 9, other is 9; 0 means that there is no second parent.
      const std::uint32_t other = child->GetIDPere() == id ? child->GetIDMere() : child->GetIDPere();
      if (ElemBase* parent = other ? GetElem(other) : nullptr)
        parent->MiseAJourFamille(0);
    }
  }
  // With fNOFonc at 7, the kills above carry stamp 7, fLastUndoFonc becomes 7 and the next
  // operation works under 8. Couper passes 0, which leaves both numbers alone.
  if (advance == 1) {
    fLastUndoFonc = fNOFonc;
    ++fNOFonc;
  }
  Unlock();
  Compacter();
  ExecuteAllHistorique(AutoHistorique());
}

// Copies the selected families into target, which may be this same base. The clone table drives it
// in passes: one cell per element, marks, a check of the marks, the copies, then the links.
// Answers 0, or -1 for a null target, missing room or a failed table.
std::int16_t BaseDD::Dupliquer(BaseDD* target)
{
  if (!target)
    return -1;
  // Everything is reserved first, so that a failure leaves both databases as they were: a record
  // slot and, with its padding to 8 bytes, the bytes of every element of the selected families.
  const std::uint32_t count = GetNbSelectionFamille();
  // Three elements totalling 100 bytes ask for 124. The sum is made in 64 bits so that it can be
  // compared with the 32-bit limit before it is narrowed for GetNouveau.
  const std::uint64_t bytes = std::uint64_t(GetTailleSelection()) + 8ull * count;
  // GetNouveau serves here as a test of room: the address is dropped, and Cln asks for its own
  // place for each copy.
  const bool room = bytes <= 0xFFFFFFFFull && target->AjouterPossible(count) == 0 &&
                    (bytes == 0 || target->GetNouveau(std::uint32_t(bytes)) != nullptr);
  target->Unlock();
  Unlock();
  if (!room)
    return -1;
  // Cells are found by element identifier, so cell n must belong to element n. An identifier
  // without an element stops the work, because skipping it would shift the cells that follow.
  ElemBase::EmptyCloneTable();
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id)
    if (ElemBase* e = GetElem(id); !e || e->ClnAjouter() != 0) {
      Unlock();
      ElemBase::UnlockCloneTable();
      return -1;
    }
  ChaqueElement(*this, [](ElemBase* e) {
    if (e->Is(elemflag::kPickableSelected) && !e->Is(elemflag::kKilled))
      e->ClnMarquerFamille();
  });
  // Runs once the marks are complete, because an element's right to be copied depends on the marks
  // of its parents.
  ChaqueElement(*this, [&](ElemBase* e) { e->ClnVerifier(target == this ? 1 : 0); });
  // Taken before the first copy is added. When target is this base the copies land after before,
  // and the loops over the originals must not reach them, as they have no cell of their own.
  const std::uint32_t before = GetNbElem();
  const std::uint32_t firstNew = target->GetNbElem() + 1;
  for (std::uint32_t id = 1; id <= before; ++id)
    if (ElemBase* e = GetElem(id); e && e->IsClnMarquer())
      e->Cln(target, 0);
  // Parent links are translated after the copying loop, since a cell holds the number of a copy
  // only once that copy has been made.
  for (std::uint32_t id = firstNew; id <= target->GetNbElem(); ++id)
    if (ElemBase* copy = target->GetElem(id)) {
      copy->ClnMajParent();
      copy->ClnMajFrere();
    }
  // The originals leave the selection, so that Transformer, which then acts on what is selected,
  // does not move them.
  if (target == this) {
    for (std::uint32_t id = 1; id <= before; ++id)
      if (ElemBase* e = GetElem(id); e && e->Is(elemflag::kPickableSelected)) {
        e->FlagOFF(elemflag::kSelected);
        e->FlagON(kListesPerimees);
      }
  } else {
    // A layer number has a meaning only within its own base, so copies in another base have theirs
    // translated through the two layer lists.
    for (std::uint32_t id = firstNew; id <= target->GetNbElem(); ++id)
      if (ElemBase* copy = target->GetElem(id))
        copy->MajListeAnnexe(this);
    target->Unlock();
  }
  Unlock();
  ElemBase::UnlockCloneTable();
  return 0;
}

// A count of 0 or 1 moves the selection itself once. A count of 4 makes 3 passes, each duplicating
// the selection before transforming what is selected. When a later duplication fails, the passes
// already done stay and the answer is -1.
std::int16_t BaseDD::Transformer(TMatrice4& m, std::uint32_t count)
{
  const std::uint32_t passes = count > 1 ? count - 1 : 1;
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    if (count > 1 && Dupliquer(this) != 0)
      return -1;
    ChaqueElement(*this, [&](ElemBase* e) {
      if (e->Is(elemflag::kPickableSelected))
        e->ModifierFamille(&m, 0);
    });
    Unlock();
  }
  if (GetProprietaire())
    ExecuteAllHistorique(AutoHistorique());
  return 0;
}

// Replaces the clipboard's contents, layers included, with the selection. The clipboard is emptied
// before room is tested, so a refusal leaves it empty. Copying the clipboard onto itself is turned
// away, as emptying it would destroy the source.
void BaseDD::Copier()
{
  BaseDD* clipboard = gPressePapier;
  if (!clipboard || clipboard == this)
    return;
  if (LCalque* layers = clipboard->GetListeCalque())
    layers->Vider();
  clipboard->Unlock();
  clipboard->Vider();
  const std::uint32_t size = GetTailleSelection();
  const bool room = size == 0 || clipboard->GetNouveau(size) != nullptr;
  clipboard->Unlock();
  if (!room)
    return;
  Dupliquer(clipboard);
  clipboard->ExecuteAllHistorique(1);
}

void BaseDD::Couper()
{
  Copier();
  Effacer(0);
}

void BaseDD::Coller(TKuvDoc* doc)
{
  BaseDD* clipboard = gPressePapier;
  if (!clipboard || clipboard == this || clipboard->GetTailleData() == 0)
    return;
  // Room is tested before the deselection, so a refused paste leaves the current selection as it
  // was.
  const bool room = GetNouveau(clipboard->GetTailleData()) != nullptr;
  Unlock();
  if (!room)
    return;
  DeselectAll(doc, 1);
  clipboard->Dupliquer(this);
  ExecuteAllHistorique(1);
}

// Makes a group at the end of the base and chains its members under it. With all at 0 it takes the
// pickable selected elements from identifier from on and needs at least two; otherwise it takes
// ordinary or selected ones.
void BaseDD::Grouper(ElemParam* p, std::uint8_t select, std::uint32_t from, std::uint8_t undo, std::uint8_t all)
{
  if (!all && GetNbSelection(from) < 2)
    return;
  Unlock();
  void* place = GetNouveau(sizeof(Groupe));
  if (!place) {
    Unlock();
    return;
  }
  auto* group = new (place) Groupe;
  group->IElement3D(this, p);
  const std::uint32_t before = GetNbElem();
  AjouterElement(group, undo, 0);
  // An unchanged count shows that the group was not added; without this test the last existing
  // element would be taken for it below.
  if (GetNbElem() == before) {
    Unlock();
    return;
  }
  const std::uint32_t groupId = GetNbElem();
  std::uint32_t previous = 0;
  // The group has the highest identifier, so the search stops just before it. Members 3, 5 and 8
  // under group 9 give group 9 the first child 3, then the links 3 to 5 and 5 to 8.
  for (std::uint32_t id = from > 0 ? from : 1; id < groupId; ++id) {
    ElemBase* e = GetElem(id);
    const bool member = e && (all ? (e->Is(elemflag::kOrdinary) || e->Is(elemflag::kSelected))
                                  : e->Is(elemflag::kPickableSelected));
    if (!member)
      continue;
    e->FlagOFF(kMembre);
    e->SetIDPere(groupId);
    if (previous == 0)
      GetElem(groupId)->SetIDFils(id);
    else
      GetElem(previous)->SetIDFrereP(id);
    previous = id;
  }
  GetElem(groupId)->FlagON(select ? kGroupeSelectionne : kGroupe);
  Unlock();
}

void BaseDD::Degrouper()
{
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemBase* g = GetElem(id);
    if (!g || g->GetType() != elemtype::kGroupe || !g->Is(elemflag::kPickableSelected))
      continue;
    g->FlagOFF(kGroupe);
    std::uint32_t next = g->GetIDFils();
    // The next link is read before the child's links are cleared. The step count ends the walk on
    // a circular chain, and a child that names another father ends it as well.
    for (std::uint32_t steps = GetNbElem(); next != 0 && steps > 0; --steps) {
      ElemBase* child = GetElem(next);
      if (!child || child->GetIDPere() != id)
        break;
      next = child->GetIDFrereP();
      child->FlagON(kGroupeSelectionne);
      child->SetIDPere(0);
      child->SetIDFrereP(0);
    }
    // The members are already detached, and Tuer does not go down to children, so the group dies
    // alone.
    g->SetIDFils(0);
    g->Tuer(fNOFonc);
  }
  Unlock();
  Compacter();
}

// Kills the junctions among the children of the selected elements. The operation number moves on
// even when no junction was found.
void BaseDD::EffaceLiaison()
{
  ChaqueElement(*this, [&](ElemBase* e) {
    if (!e->Is(elemflag::kPickableSelected))
      return;
    for (ElemBase* child = e->GetFirstEnfant(); child; child = e->GetNextEnfant(child)) {
      const std::uint32_t type = child->GetType();
      if (type == elemtype::kRaccordL || type == elemtype::kRaccordT || type == kRaccord0)
        child->TuerFamille(fNOFonc);
    }
  });
  fLastUndoFonc = fNOFonc;
  ++fNOFonc;
  Unlock();
  Compacter();
}

void BaseDD::EffaceHist()
{
  ChaqueElement(*this, [&](ElemBase* e) {
    if (e->Is(elemflag::kPickableSelected))
      e->EffaceHist(fNOFonc);
  });
  Unlock();
  Compacter();
}

// Does for the whole base what EffaceHist does for the selection. Compaction follows because
// dropping histories kills the action elements it meets.
void BaseDD::EffaceAllHist()
{
  ChaqueElement(*this, [&](ElemBase* e) { e->EffaceHist(fNOFonc); });
  Unlock();
  Compacter();
}

void BaseDD::Recentre()
{
  XPoint3 lo, hi;
  GetEncombrement(&lo, &hi);
  TMatrice4 m;
  // A box running from 10 to 30 in x gives a shift of -20, which puts its middle at 0.
  m.InitTranslate(-(lo.x + hi.x) / 2, -(lo.y + hi.y) / 2, -(lo.z + hi.z) / 2);
  // Mode 1 keeps each call to its own element. Since the loop visits children too, mode 0 would
  // move a child again through its parents.
  ChaqueElement(*this, [&](ElemBase* e) { e->ModifierFamille(&m, 1); });
  Unlock();
}

// Gives a byte image of the record in newly reserved room, still carrying the source's identifier
// and links. It is not added to the base here; on failure copy is null.
std::int16_t BaseDD::CreerDupliquer(std::uint32_t id, ElemBase** copy)
{
  *copy = nullptr;
  ElemBase* e = GetElem(id);
  if (!e)
    return -1;
  const std::uint32_t size = e->GetTaille();
  void* place = GetNouveau(size);
  if (!place)
    return -1;
  // Reserving may have moved the records: the source is fetched again.
  std::memcpy(place, static_cast<const void*>(GetElem(id)), size);
  *copy = static_cast<ElemBase*>(place);
  return 0;
}

void BaseDD::CompacteListe()
{
  DListe* drawings = GetDrawingListe();
  if (!drawings)
    return;
  for (std::uint32_t n = 1; n <= drawings->GetNbElem(); ++n)
    if (ElemListe* drawing = drawings->GetElement(n); drawing && drawing->IsNotUsed(this))
      drawing->Effacer();
  drawings->Unlock();
  drawings->Trier(0);
  drawings->Unlock();
}

void BaseDD::DoPostCreate()
{
  if (DListe* drawings = GetDrawingListe(); drawings && drawings->GetNbElem() == 0) {
    // One byte more than kNameSize leaves room for the closing zero when the name fills its whole
    // width.
    char name[ElemD::kNameSize + 1] = {};
    FormatText(name, sizeof name, GetKuvMessage(kPremierDessin), 1);
    CompleterChaine(name, std::int32_t(ElemD::kNameSize), 0);
    drawings->AddDListe(name, static_cast<TKuvDoc*>(GetProprietaire()));
    drawings->Unlock();
  }
  Modified(0);
}

// The answer is that of the element list. The sub-lists are copied only when copy is another
// database, and only for slots that both sides have.
std::int16_t BaseDD::LClone(Liste* copy)
{
  const std::int16_t answer = Liste::LClone(copy);
  auto* target = dynamic_cast<BaseDD*>(copy);
  if (!target || target == this)
    return answer;
  for (int slot = 0; slot < kNbSousListes; ++slot)
    if (fSousListes[slot] && target->fSousListes[slot]) {
      fSousListes[slot]->Unlock();
      fSousListes[slot]->LClone(target->fSousListes[slot]);
    }
  return answer;
}
