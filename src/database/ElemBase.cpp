// The element base: record, flags, family links and walks, killing, renumbering, histories, copies.
#include "database/ElemBase.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/FamilleIndex.h"
#include "database/DessinServices.h"
#include "database/Historique.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "foundation/Fontes.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMemo.h"
#include "foundation/Table.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "platform/system/File.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// One table serves the whole program, so one duplication must be finished before another starts.
// Its cells are indexed by the identifiers of the source elements.
Table* ElemBase::gCloneTable = nullptr;

namespace {

// The fixed work area of history replay; larger histories go to a heap block.
constexpr std::size_t kHistoWorkSize = 6876;
// Aligned to 8 bytes because the copied bytes are used in place as a Historique.
alignas(8) unsigned char gHistoWork[kHistoWorkSize];
// Set while a replay holds the fixed area, so that a replay started inside another one takes a
// heap block and leaves the outer recipe intact.
bool gHistoWorkBusy = false;

// The state of one source element during a duplication: mark is 1 when it is to be copied, and
// copyId is the identifier of its copy, 0 until Cln has made it.
struct CloneCellData {
  std::uint32_t mark;
  std::uint32_t copyId;
  std::uint32_t reserved;
};
static_assert(sizeof(CloneCellData) == 12);

// An identifier outside the table, or a missing table, is ignored.
void SetCloneCell(std::uint32_t id, CloneCellData const& cell)
{
  if (Table* t = ElemBase::GetCloneTable(); t && id >= 1 && id <= t->GetNbElem())
    t->SetElement(id, &cell);
}

}  // namespace

// Construction and copies

ElemBase::ElemBase()
{
  // taille counts the bytes in use and tailleMax the bytes the record may grow to. A history can
  // be added only within tailleMax.
  taille = sizeof(ElemBase);
  tailleMax = sizeof(ElemBase);
}

ElemBase::ElemBase(const ElemBase& other) : ElemListe(other)
{
  *this = other;
}

ElemBase& ElemBase::operator=(const ElemBase& other)
{
  if (this == &other)
    return *this;
  // A record copied over may stand somewhere else, or for another element, from now on.
  if (fBase)
    fBase->NoterBoite(GetID());
  ElemListe::operator=(other);
  fIDPere = other.fIDPere;
  fIDFrereP = other.fIDFrereP;
  fIDMere = other.fIDMere;
  fIDFrereM = other.fIDFrereM;
  fIDFils = other.fIDFils;
  fNbUtilisation = other.fNbUtilisation;
  fReserve = other.fReserve;
  fCalque = other.fCalque;
  fNumPlan = other.fNumPlan;
  fFlag = other.fFlag;
  fNaissance = other.fNaissance;
  fDeces = other.fDeces;
  fOption1 = other.fOption1;
  fOption2 = other.fOption2;
  fReference = other.fReference;
  fBase = other.fBase;
  fDrawingFlag = other.fDrawingFlag;
  // Display lists belong to one element only.
  fIndexGL = 0;
  // Both numbers are dropped because the destructor deletes the lists it names: two records
  // sharing a number would delete the same list twice.
  fIndexGreenGL = 0;
  // Noted a second time because fBase and the identifier may have come from other.
  if (fBase)
    fBase->NoterBoite(GetID());
  return *this;
}

ElemBase::~ElemBase()
{
  DisplayListServices* lists = DisplayListRegistration::Get();
  if (!lists)
    return;
  if (fIndexGL != 0)
    lists->DeleteList(fIndexGL);
  if (fIndexGreenGL != 0)
    lists->DeleteList(fIndexGreenGL);
}

// Binds a new record to its base and answers its birth stamp, which is 0 without a base. The flags
// are assigned rather than added, so nothing set earlier survives.
std::uint32_t ElemBase::IElemBase(BaseDD* base, ElemParam* param)
{
  fBase = base;
  if (param)
    SetElemParam(param);
  fFlag = elemflag::kNew;
  fNaissance = base ? base->GetNOFonc() : 0;
  fDeces = 0;
  // The kinds set their parent links right after, on a record that may already be in the base.
  if (base)
    base->NoterFamille(GetID());
  return fNaissance;
}

// Writes the layer number without refreshing the visibility and selection flags that depend on it;
// SetCalque does both.
void ElemBase::SetElemParam(ElemParam* param)
{
  fCalque = std::uint16_t(param->fLayer);
  fReference = std::int32_t(param->fReference);
  fDrawingFlag = param->fDrawings;
  fNumPlan = std::uint32_t(param->fPlane);
  fOption1 = param->fOption1;
  fOption2 = param->fOption2;
}

void ElemBase::GetElemParam(ElemParam* param) const
{
  param->fLayer = EUShort(fCalque);
  param->fReference = ELong(fReference);
  param->fDrawings = fDrawingFlag;
  param->fPlane = EULong(fNumPlan);
  param->fOption1 = fOption1;
  param->fOption2 = fOption2;
}

void ElemBase::Modified()
{
  FlagON(elemflag::kModified);
  if (fBase)
    fBase->NoterBoite(GetID());
}

// Renumbering

std::uint32_t ElemBase::RenumberedLink(Table* renumbering, std::uint32_t old)
{
  // With a table of 10 entries, link 12 stays 12 and link 0 stays 0, so an absent parent never
  // turns into an element.
  if (old == 0 || !renumbering || old > renumbering->GetNbElem())
    return old;
  return ElemListe::RenumberedID(renumbering, old);
}

// Must reach each place where the record keeps an identifier: its own, the five family links and
// the two references in each point of its history. One left out would name a different element
// after renumbering.
void ElemBase::CorrigeID(Table* renumbering)
{
  ElemListe::CorrigeID(renumbering);
  for (std::uint32_t* link : {&fIDPere, &fIDFrereP, &fIDMere, &fIDFrereM, &fIDFils})
    *link = RenumberedLink(renumbering, *link);
  if (fBase)
    fBase->NoterFamille(GetID());
  Historique* h = nullptr;
  if (GetHistorique(&h) != 0)
    return;
  // GetPntC fills a local point, so the changed references take effect only through SetPntC.
  for (std::uint32_t i = 1; i <= h->GetNbPntC(); ++i) {
    PntC point;
    h->GetPntC(&point, i);
    point.SetId1(RenumberedLink(renumbering, point.GetId1()));
    point.SetId2(RenumberedLink(renumbering, point.GetId2()));
    h->SetPntC(point, i);
  }
}

// Adjusts the record with this identifier in a copied list. Its display list numbers go to 0 so
// that the copy and the original do not both own the same lists.
std::int16_t ElemBase::EClone(Liste* copy)
{
  if (!copy)
    return 0;
  if (auto* mine = static_cast<ElemBase*>(copy->GetElementFast(GetID()))) {
    mine->fIndexGL = 0;
    mine->fIndexGreenGL = 0;
    // A copied list that is not a database (an undo snapshot) gets its base back when it is swapped
    // in. Lists of the database's type are databases; the test is cheap, as copies are made often.
    mine->fBase = copy->GetType() == BaseDD::kType ? static_cast<BaseDD*>(copy) : nullptr;
  }
  copy->Unlock();
  return 0;
}

// File record

std::int16_t ElemBase::Read(TKuvFile* file)
{
  // The order of the reads must mirror Write from the layer on; the type and the two size words
  // that Write puts first are not read here. Errors are gathered in err and the fields are filled
  // regardless, so the answer must be checked before the record is used.
  std::int16_t layer = 0;
  std::int32_t words[9] = {};
  std::int16_t reserve = 0;
  char options[2] = {};
  std::int16_t err = file->Read(&layer);
  err |= file->Read(&words[0]);  // plane number
  for (int i = 1; i <= 6; ++i)  // father, its chain, mother, its chain, first child, use count
    err |= file->Read(&words[i]);
  err |= file->Read(&reserve);
  std::int32_t flag = 0, birth = 0, death = 0, reference = 0;
  err |= file->Read(&flag);
  err |= file->Read(&birth);
  err |= file->Read(&death);
  err |= file->Read(&options[0]);
  err |= file->Read(&options[1]);
  err |= file->Read(&reference);
  err |= fDrawingFlag.Read(file);
  fCalque = std::uint16_t(layer);
  fNumPlan = std::uint32_t(words[0]);
  fIDPere = std::uint32_t(words[1]);
  fIDFrereP = std::uint32_t(words[2]);
  fIDMere = std::uint32_t(words[3]);
  fIDFrereM = std::uint32_t(words[4]);
  fIDFils = std::uint32_t(words[5]);
  fNbUtilisation = std::uint32_t(words[6]);
  fReserve = reserve;
  fFlag = std::uint32_t(flag);
  fNaissance = std::uint32_t(birth);
  fDeces = std::uint32_t(death);
  fOption1 = std::uint8_t(options[0]);
  fOption2 = std::uint8_t(options[1]);
  fReference = reference;
  return err;
}

std::int16_t ElemBase::Write(TKuvFile* file)
{
  std::int32_t disk = 0;
  DoNeedDiskSpace(disk);
  // The size word also covers the history, although WriteHistoriques writes it after this record.
  DoNeedDiskSpaceHistoriques(disk);
  std::int32_t type = std::int32_t(GetType());
  // The type word and this size word, 4 bytes each, are not counted: a total of 120 bytes is
  // stored as 112.
  std::int32_t sizeWord = disk - 8;
  std::int32_t size = std::int32_t(taille);
  std::int16_t err = file->Write(&type);
  err |= file->Write(&sizeWord);
  err |= file->Write(&size);
  std::int16_t layer = std::int16_t(fCalque);
  err |= file->Write(&layer);
  for (std::uint32_t v : {fNumPlan, fIDPere, fIDFrereP, fIDMere, fIDFrereM, fIDFils, fNbUtilisation}) {
    std::int32_t w = std::int32_t(v);
    err |= file->Write(&w);
  }
  err |= file->Write(&fReserve);
  for (std::uint32_t v : {fFlag, fNaissance, fDeces}) {
    std::int32_t w = std::int32_t(v);
    err |= file->Write(&w);
  }
  err |= file->Write(char(fOption1));
  err |= file->Write(char(fOption2));
  err |= file->Write(&fReference);
  err |= fDrawingFlag.Write(file);
  return err;
}

// Inherited attributes

ElemBase* ElemBase::Element(std::uint32_t id) const
{
  return fBase ? fBase->GetElem(id) : nullptr;
}

// Without a loop, a chain or climb cannot pass through more elements than the base holds. Walks
// count down from this number so that damaged, circular links still end. Without a base it is 0
// and the walks do not start.
std::uint32_t ElemBase::WalkBound() const
{
  return fBase ? fBase->GetNbElem() : 0;
}

std::uint16_t ElemBase::GetCalque() const
{
  // Most elements have no father: they answer without the climb's set-up.
  if (fIDPere == 0)
    return fCalque;
  // Junctions keep their own layer, so a climb that reaches one stops there. Only the kinds of the
  // fathers met are asked: the element's own never stops the climb.
  const ElemBase* head = this;
  // For element 8 under junction 5 under element 2, the climb stops at 5 and answers the layer of
  // 5, not that of 2.
  for (std::uint32_t steps = WalkBound(); steps > 0; --steps) {
    ElemBase* father = head->fIDPere ? Element(head->fIDPere) : nullptr;
    if (!father)
      break;
    head = father;
    const std::uint32_t type = head->GetType();
    if (type == elemtype::kRaccordL || type == elemtype::kRaccordT)
      break;
  }
  return head->fCalque;
}

// Climbs to the topmost father, passing through junctions where GetCalque would stop.
DFlag ElemBase::GetDrawingFlag() const
{
  const ElemBase* head = this;
  for (std::uint32_t steps = WalkBound(); steps > 0; --steps) {
    ElemBase* father = head->fIDPere ? Element(head->fIDPere) : nullptr;
    if (!father)
      break;
    head = father;
  }
  return head->fDrawingFlag;
}

void ElemBase::SetCalque(std::uint16_t layer)
{
  fCalque = layer;
  UpdateCalque();
}

void ElemBase::SetCalqueFamille(std::uint16_t layer)
{
  // The budget is the number of elements the whole recursion may visit. The extra 1 lets the
  // element itself be treated even when it has no base.
  std::uint32_t budget = WalkBound() + 1;
  SetLayerFamily(layer, budget);
}

void ElemBase::SetLayerFamily(std::uint16_t layer, std::uint32_t& budget)
{
  if (budget == 0)
    return;
  // The budget is shared by reference through the recursion, whereas steps limits one chain of
  // children. Together they end the walk whether the links loop downwards or sideways.
  --budget;
  SetCalque(layer);
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && budget > 0 && steps > 0; c = GetNextEnfant(c), --steps)
    c->SetLayerFamily(layer, budget);
}

// Brings the flags in line with the state of the layer the element inherits, so a child follows
// its father's layer. A layer that cannot be found counts as shown.
void ElemBase::UpdateCalque()
{
  LCalque* layers = fBase ? fBase->GetListeCalque() : nullptr;
  if (!layers)
    return;
  // The layer list is unlocked at the end only if it was unlocked on entry, because a caller may
  // still be using a pointer into it.
  bool wasLocked = layers->IsLocked();
  auto* layer = static_cast<ECalque*>(layers->GetElement(GetCalque()));
  std::int16_t state = layer ? layer->GetState() : std::int16_t(ECalque::kShown);
  if (!wasLocked)
    layers->Unlock();
  // A hidden or locked layer also takes the element out of the selection; going back to a shown
  // layer does not put it back.
  if (state == ECalque::kHidden) {
    FlagOFF(elemflag::kSelected | elemflag::kLayerVisible | elemflag::kLayerUnlocked);
  } else if (state == ECalque::kLocked) {
    FlagON(elemflag::kLayerVisible);
    FlagOFF(elemflag::kSelected | elemflag::kLayerUnlocked);
  } else {
    FlagON(elemflag::kLayerVisible | elemflag::kLayerUnlocked);
  }
}

// Changes the element's own flag. GetDrawingFlag answers from the topmost father, so a change on a
// child alone does not show there.
void ElemBase::SetDrawingFlag(std::uint16_t n, std::uint8_t on)
{
  on ? fDrawingFlag.SetON(n) : fDrawingFlag.SetOFF(n);
}

void ElemBase::SetDrawingFlagFamille(std::uint16_t n, std::uint8_t on)
{
  std::uint32_t budget = WalkBound() + 1;
  SetDrawingFamily(n, on, budget);
}

void ElemBase::SetDrawingFamily(std::uint16_t n, std::uint8_t on, std::uint32_t& budget)
{
  if (budget == 0)
    return;
  --budget;
  SetDrawingFlag(n, on);
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && budget > 0 && steps > 0; c = GetNextEnfant(c), --steps)
    c->SetDrawingFamily(n, on, budget);
}

// Family walking

ElemBase* ElemBase::GetFirstEnfant() const
{
  return fIDFils ? Element(fIDFils) : nullptr;
}

ElemBase* ElemBase::GetNextEnfant(const ElemBase* child) const
{
  if (!child)
    return nullptr;
  // A child may stand in two chains, one for each parent. For child 7 with father 3 and mother 4,
  // element 3 continues through fIDFrereP and element 4 through fIDFrereM. A child of neither ends
  // the walk.
  std::uint32_t next = 0;
  if (child->fIDPere == GetID())
    next = child->fIDFrereP;
  else if (child->fIDMere == GetID())
    next = child->fIDFrereM;
  return next ? Element(next) : nullptr;
}

ElemBase* ElemBase::GetFirstEnfant(std::uint32_t type) const
{
  ElemBase* c = GetFirstEnfant();
  for (std::uint32_t steps = WalkBound(); c && steps > 0 && c->GetType() != type; --steps)
    c = GetNextEnfant(c);
  // The type is tested again because the loop can also end by running out of steps on a child of
  // another type.
  return c && c->GetType() == type ? c : nullptr;
}

ElemBase* ElemBase::GetNextEnfant(const ElemBase* child, std::uint32_t type) const
{
  ElemBase* c = GetNextEnfant(child);
  for (std::uint32_t steps = WalkBound(); c && steps > 0 && c->GetType() != type; --steps)
    c = GetNextEnfant(c);
  return c && c->GetType() == type ? c : nullptr;
}

// Answers 0 when there are no children, which ClnMajGrandFrere takes as the sign to start a chain.
std::uint32_t ElemBase::GetLastEnfantID() const
{
  std::uint32_t last = 0;
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && steps > 0; c = GetNextEnfant(c), --steps)
    last = c->GetID();
  return last;
}

std::uint32_t ElemBase::GetNbElemFamille() const
{
  std::uint32_t budget = WalkBound() + 1;
  return CountFamily(budget);
}

std::uint32_t ElemBase::CountFamily(std::uint32_t& budget) const
{
  if (budget == 0)
    return 0;
  --budget;
  // The element counts itself, so one without children answers 1.
  std::uint32_t n = 1;
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && budget > 0 && steps > 0; c = GetNextEnfant(c), --steps)
    n += c->CountFamily(budget);
  return n;
}

std::uint32_t ElemBase::GetTailleFamille() const
{
  std::uint32_t budget = WalkBound() + 1;
  return SizeFamily(budget);
}

std::uint32_t ElemBase::SizeFamily(std::uint32_t& budget) const
{
  if (budget == 0)
    return 0;
  --budget;
  // Adds the bytes in use, without the padding that records may need between them.
  std::uint32_t n = taille;
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && budget > 0 && steps > 0; c = GetNextEnfant(c), --steps)
    n += c->SizeFamily(budget);
  return n;
}

// Notes the new link for the family index but does not touch the chains of the old or the new
// parent. The caller relinks them, or calls MiseAJourFamille on the parent.
void ElemBase::SetIDPere(std::uint32_t v)
{
  fIDPere = v;
  if (fBase)
    fBase->NoterFamille(GetID());
}

void ElemBase::SetIDMere(std::uint32_t v)
{
  fIDMere = v;
  if (fBase)
    fBase->NoterFamille(GetID());
}

// Rebuilds this element's chain of children from the parent links the children hold. Children 6, 9
// and 11 give fIDFils 6, then 6 to 9 and 9 to 11, with 11 left at 0. With both at 1, the chain of
// each child's other parent is rebuilt too.
void ElemBase::MiseAJourFamille(std::uint8_t both)
{
  if (!fBase)
    return;
  const std::uint32_t x = GetID();
  fIDFils = 0;
  std::uint32_t previous = 0;
  // The database's children of x, in identifier order, are the elements that can be in the chain.
  std::vector<std::uint32_t> enfants;
  fBase->GetIndexFamilles().Enfants(*fBase, x, enfants);
  for (std::uint32_t id : enfants) {
    ElemBase* e = fBase->GetElem(id);
    // Elements that carry a death stamp stay out of the chain.
    if (!e || e->fDeces != 0)
      continue;
    bool mine = false;
    // The child's onward link is cleared first, so the last one ends the chain; the next child
    // found fills it in.
    if (e->fIDPere == x) {
      e->fIDFrereP = 0;
      mine = true;
    }
    if (e->fIDMere == x) {
      e->fIDFrereM = 0;
      mine = true;
    }
    if (!mine)
      continue;
    // The link to write depends on whether x is the father or the mother of the previous child,
    // not of the current one: neighbours in a chain may belong to x in different ways.
    ElemBase* prev = previous ? fBase->GetElem(previous) : nullptr;
    if (fIDFils == 0)
      fIDFils = id;
    else if (prev && prev->fIDPere == x)
      prev->fIDFrereP = id;
    else if (prev && prev->fIDMere == x)
      prev->fIDFrereM = id;
    // The other parent is rebuilt with 0, which keeps the work from spreading to further parents.
    if (both == 1) {
      if (e->fIDPere != x)
        if (ElemBase* f = fBase->GetElem(e->fIDPere))
          f->MiseAJourFamille(0);
      if (e->fIDMere != x)
        if (ElemBase* m = fBase->GetElem(e->fIDMere))
          m->MiseAJourFamille(0);
    }
    previous = id;
  }
}

std::int16_t ElemBase::ModifierFamille(TMatrice4* m, std::uint8_t mode)
{
  std::uint32_t budget = WalkBound() + 1;
  ModifyFamily(m, mode, budget);
  return 1;
}

void ElemBase::ModifyFamily(TMatrice4* m, std::uint8_t mode, std::uint32_t& budget)
{
  if (budget == 0)
    return;
  --budget;
  ModifierElem(m, mode);
  // Mode 1 stops at this element, for callers such as Recentre that visit the children themselves.
  if (mode == 1)
    return;
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && budget > 0 && steps > 0; c = GetNextEnfant(c), --steps)
    c->ModifyFamily(m, mode, budget);
}

void ElemBase::TuerFamille(std::uint32_t stamp)
{
  std::uint32_t budget = WalkBound() + 1;
  KillFamily(stamp, budget);
}

void ElemBase::KillFamily(std::uint32_t stamp, std::uint32_t& budget)
{
  // An element that is already dead keeps its first death stamp, and its children are not visited
  // through it.
  if (budget == 0 || Is(elemflag::kKilled))
    return;
  --budget;
  Tuer(stamp);
  std::uint32_t steps = WalkBound();
  // The child is dead by the time its successor is asked for. This works because Tuer closes the
  // gap in the parent's chain but leaves the child's own links alone.
  for (ElemBase* c = GetFirstEnfant(); c && budget > 0 && steps > 0; c = GetNextEnfant(c), --steps)
    c->KillFamily(stamp, budget);
}

// Killing and reviving

void ElemBase::Tuer(std::uint32_t stamp)
{
  // A stamp of 0 leaves the existing fDeces as it is.
  if (stamp != 0)
    fDeces = stamp;
  FlagOFF(elemflag::kNotErased);
  FlagON(elemflag::kKilled);
  Modified();
  // The elements that this history refers to are no longer used by it, so their use counts go
  // down.
  DecNbUtilisationPntC();
  UnlinkFrom(fIDPere, true);
  // When both parents are the same element there is a single chain, followed through fIDFrereP,
  // and the call above has already left it.
  if (fIDMere != fIDPere)
    UnlinkFrom(fIDMere, false);
}

// Takes this element out of one parent's chain. In the chain 3, 6, 8, removing 6 makes 3 point to
// 8; removing 3 makes the parent's fIDFils 6.
void ElemBase::UnlinkFrom(std::uint32_t parentID, bool asFather)
{
  ElemBase* parent = parentID ? Element(parentID) : nullptr;
  if (!parent)
    return;
  const std::uint32_t me = GetID();
  const std::uint32_t myNext = asFather ? fIDFrereP : fIDFrereM;
  if (parent->fIDFils == me) {
    parent->fIDFils = myNext;
    return;
  }
  ElemBase* member = parent->GetFirstEnfant();
  for (std::uint32_t steps = WalkBound(); member && steps > 0; --steps) {
    // The link through which the member continues this parent's chain.
    std::uint32_t* link = member->fIDPere == parentID   ? &member->fIDFrereP
                          : member->fIDMere == parentID ? &member->fIDFrereM
                                                        : nullptr;
    // A member that names this parent neither as father nor as mother does not continue its chain,
    // so the search ends.
    if (!link)
      return;
    if (*link == me) {
      *link = myNext;
      return;
    }
    member = *link ? Element(*link) : nullptr;
  }
}

// Reverses the two flags that Tuer changes, and nothing else: the death stamp, the parents' chains
// and the use counts stay as they are.
void ElemBase::Ressuciter()
{
  FlagOFF(elemflag::kKilled);
  FlagON(elemflag::kNotErased);
}

// Bounding box and nearest segment

std::int16_t ElemBase::GetCentreRayonEncombrement(XPoint3* centre, double* radius)
{
  XPoint3 min, max;
  std::int16_t answer = GetEncombrement(&min, &max);
  // The radius is the sum of the three half sides, which is never less than the half diagonal. A
  // box of 4 by 6 by 2 gives 2 + 3 + 1 = 6, where the half diagonal is about 3.74.
  centre->Init((min.x + max.x) / 2.0, (min.y + max.y) / 2.0, (min.z + max.z) / 2.0);
  *radius = std::fabs(max.x - centre->x) + std::fabs(max.y - centre->y) + std::fabs(max.z - centre->z);
  return answer;
}

void ElemBase::GetSeg(XDroite& line, std::uint32_t n) const
{
  XPoint3 a, b;
  GetSegment(n, a, b);
  line.Init(a, b);
}

// Answers the number of the segment nearest to p, or -1 when none qualifies. With a drawing,
// nearness is measured in its working plane, at the point where the segment's line crosses it;
// otherwise it is the distance from p to the line.
std::int16_t ElemBase::SegProche(XPoint3* p, TDessin* d)
{
  double best = 2e20;
  std::int16_t index = -1;
  DessinServices* drawing = d ? DessinRegistration::Get() : nullptr;
  XPlan plane;
  if (drawing) {
    XPoint3 origin;
    XVecteur3 normal;
    drawing->GetPlanTravail(d, origin, normal);
    plane.Init(origin, normal);
  }
  const std::uint32_t n = GetNbSegment();
  for (std::uint32_t i = 0; i < n; ++i) {
    XDroite line;
    GetSeg(line, i);
    double distance;
    if (drawing) {
      XPoint3 meet;
      // A line that does not meet the working plane has no point to measure from and is passed
      // over.
      if (!line.Intersection(plane, meet))
        continue;
      distance = (*p - meet).Norme();
    } else {
      distance = line.Distance(*p);
    }
    // The strict comparison keeps the first of two segments at equal distance.
    if (distance < best) {
      best = distance;
      index = std::int16_t(i);
    }
  }
  return index;
}

void ElemBase::GetPlan(XPlan& plane, std::uint32_t) const
{
  plane.Init();
}

// Histories

std::int16_t ElemBase::GetHistorique(Historique** out)
{
  // out receives the position even when the answer is 1, so callers must test the answer before
  // they use the pointer.
  Historique* h = GetHistoriquePos();
  *out = h;
  if (!h || !HasHistorique())
    return 1;
  const auto* at = reinterpret_cast<const unsigned char*>(h);
  if (at < RecordStart())
    return 1;
  const std::uint64_t offset = std::uint64_t(at - RecordStart());
  // The header must lie inside the record before GetTaille may read the counts in it, hence the
  // order of the two tests. The 64-bit sums cannot wrap on damaged counts.
  if (offset + Historique::kHeaderSize > taille || offset + h->GetTaille() > taille)
    return 1;
  return 0;
}

std::int16_t ElemBase::GetNewHistorique(Historique** out, std::uint32_t fonction, std::uint32_t nbPntC,
                                        std::uint32_t nbParam)
{
  Historique* h = GetHistoriquePos();
  if (!h)
    return -1;
  const auto* at = reinterpret_cast<const unsigned char*>(h);
  if (at < RecordStart())
    return -1;
  // The room is judged against tailleMax. A history that starts at offset 200 and takes 60 bytes
  // ends at 260: it is refused when tailleMax is 256, and then the flag and out are left
  // untouched.
  const std::uint64_t end = std::uint64_t(at - RecordStart()) + Historique::Taille(nbPntC, nbParam);
  if (end > tailleMax)
    return -1;
  FlagON(elemflag::kHistory);
  *out = h;
  h->Init(fonction, nbPntC, nbParam);
  // The used size only grows here; a shorter history leaves it as it was.
  if (end > taille)
    taille = std::uint32_t(end);
  return 0;
}

std::uint32_t ElemBase::GetTailleHistorique()
{
  Historique* h = nullptr;
  return GetHistorique(&h) == 0 ? std::uint32_t(h->GetTaille()) : 0;
}

// Rebuilds the element from its recipe. The history is copied out first because rebuilding may
// write over the place where it stands, and it is put back afterwards. Without a valid history
// there is nothing to do and the answer is 0.
std::int16_t ElemBase::ExecuteHistos()
{
  Historique* h = nullptr;
  if (GetHistorique(&h) != 0)
    return 0;
  const std::uint32_t size = std::uint32_t(h->GetTaille());
  unsigned char* work = nullptr;
  TMemo* block = nullptr;
  // The fixed area is taken when the recipe fits and no outer replay holds it; otherwise a heap
  // block of the exact size is used.
  const bool useFixed = size <= kHistoWorkSize && !gHistoWorkBusy;
  if (useFixed) {
    work = gHistoWork;
    gHistoWorkBusy = true;
  } else {
    block = new TMemo;
    void* address = nullptr;
    if (!block || block->Init(size) != 0 || block->Lock(&address) != 0) {
      delete block;
      return -1;
    }
    work = static_cast<unsigned char*>(address);
  }
  std::memcpy(work, static_cast<const void*>(h), size);
  // While ExecuteHisto runs, the record claims no history. The flag comes back only once the
  // recipe has been stored again, so it stays off after a failure.
  FlagOFF(elemflag::kHistory);
  std::int16_t answer = ExecuteHisto(reinterpret_cast<Historique*>(work));
  if (answer == 0) {
    // The position is asked for again because the rebuilt element may have another size, and with
    // it another place for its history.
    Historique* place = GetHistoriquePos();
    const auto* at = reinterpret_cast<const unsigned char*>(place);
    if (place && at >= RecordStart() && std::uint64_t(at - RecordStart()) + size <= tailleMax) {
      std::memcpy(static_cast<void*>(place), work, size);
      FlagON(elemflag::kHistory);
      if (std::uint64_t(at - RecordStart()) + size > taille)
        taille = std::uint32_t(at - RecordStart()) + size;
    } else {
      // The rebuilt element has no room left for its recipe.
      answer = -1;
    }
  }
  // Reached after success and failure alike, so the fixed area or the heap block is given back
  // either way.
  if (useFixed) {
    gHistoWorkBusy = false;
  } else {
    block->Unlock();
    delete block;
  }
  return answer;
}

// True from the first byte of the fixed area up to, but not including, its end; a recipe in a heap
// block answers false.
bool ElemBase::IsHistoWorkArea(const void* p)
{
  const auto* at = static_cast<const unsigned char*>(p);
  return at >= gHistoWork && at < gHistoWork + kHistoWorkSize;
}

// A size of 0 keeps the record's extent. Any other size becomes both the used and the maximum
// size, which gives up the room for a later history unless the record is enlarged.
void ElemBase::EffaceHistorique(std::uint32_t size)
{
  FlagOFF(elemflag::kHistory);
  if (size != 0) {
    taille = size;
    tailleMax = size;
  }
}

void ElemBase::EffaceHist(std::uint32_t stamp)
{
  std::uint32_t budget = WalkBound() + 1;
  DropFamilyHistories(stamp, budget);
}

void ElemBase::DropFamilyHistories(std::uint32_t stamp, std::uint32_t& budget)
{
  // An attached mesh ends the descent: it keeps its own history and its children are not visited.
  if (budget == 0 || Is(elemflag::kAttachedMesh))
    return;
  --budget;
  // A frame sitting in an opening keeps its history, so that it follows the opening.
  if (GetType() == elemtype::kAccessoire3D)
    if (ElemBase* father = Element(fIDPere); father && father->GetType() == elemtype::kOuv)
      return;
  // An action is killed with its family instead of losing its history, which is why the callers in
  // the database compact afterwards.
  if (GetType() == elemtype::kAction) {
    TuerFamille(stamp);
    return;
  }
  // Must come before the flag is cleared: GetHistorique refuses a record without the flag, and the
  // use counts would then stay too high.
  DecNbUtilisationPntC();
  FlagOFF(elemflag::kHistory);
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && budget > 0 && steps > 0; c = GetNextEnfant(c), --steps)
    c->DropFamilyHistories(stamp, budget);
}

std::int16_t ElemBase::DecNbUtilisationPntC()
{
  Historique* h = nullptr;
  if (GetHistorique(&h) != 0)
    return 1;
  for (std::uint32_t i = 1; i <= h->GetNbPntC(); ++i) {
    PntC point;
    h->GetPntC(&point, i);
    // A point names up to two elements, and 0 means none. A count already at 0 is left there, as
    // it is unsigned and would wrap.
    for (std::uint32_t used : {point.GetId1(), point.GetId2()})
      if (ElemBase* e = used ? Element(used) : nullptr; e && e->fNbUtilisation > 0)
        --e->fNbUtilisation;
  }
  return 0;
}

// Frees later histories from their references to this element. The search starts at the next
// identifier, so histories of elements with lower numbers are not looked at.
void ElemBase::EffaceUtilisation()
{
  if (!fBase)
    return;
  const std::uint32_t me = GetID();
  for (std::uint32_t id = me + 1; id <= fBase->GetNbElem(); ++id) {
    ElemBase* e = fBase->GetElem(id);
    Historique* h = nullptr;
    if (!e || e->GetHistorique(&h) != 0)
      continue;
    for (std::uint32_t i = 1; i <= h->GetNbPntC(); ++i) {
      PntC point;
      h->GetPntC(&point, i);
      if (point.GetId1() == me || point.GetId2() == me) {
        point.ForceALaVole();
        h->SetPntC(point, i);
      }
    }
  }
}

// Makes a copied history refer to the copies instead of the originals. The answer combines the
// codes of the position lookups, and Cln drops the history when it is not 0.
std::int16_t ElemBase::CleanUpHistorique(Historique* h, BaseDD* source)
{
  std::int16_t code = 0;
  for (std::uint32_t i = 1; i <= h->GetNbPntC(); ++i) {
    PntC point;
    h->GetPntC(&point, i);
    if (point.IsVecteur())
      continue;
    XPoint3 where;
    // The position is worked out in the source base while the point still holds the source's
    // identifiers; once they are replaced they would name other elements there.
    code |= point.GetPt(&where, source);
    std::uint32_t mark = 0, copyId = 0;
    // If 4 was copied as 21 and 6 is not marked, a point on 4 and 6 becomes 21 and 0. A marked
    // element whose copy is not made yet also gives 0.
    point.SetId1(CloneCell(point.GetId1(), &mark, &copyId) && mark == 1 ? copyId : 0);
    point.SetId2(CloneCell(point.GetId2(), &mark, &copyId) && mark == 1 ? copyId : 0);
    // A point that loses its definition with its references is fixed at the position found above.
    if (!point.IsDefined())
      point.Init(&where);
    h->SetPntC(point, i);
  }
  return code;
}

std::int16_t ElemBase::WriteHistoriques(TKuvFile* file)
{
  if (!HasHistorique())
    return 0;
  Historique* h = nullptr;
  // An element flagged as having a history must write one, because ReadHistoriques expects it on
  // the strength of that flag. A history that is out of bounds is therefore an error, not an empty
  // write.
  if (GetHistorique(&h) != 0)
    return platform::kFileBadParameter;
  return h->Write(file);
}

std::int16_t ElemBase::ReadHistoriques(TKuvFile* file)
{
  if (!HasHistorique())
    return 0;
  Historique* h = GetHistoriquePos();
  const auto* at = reinterpret_cast<const unsigned char*>(h);
  // The history may fill what remains after its offset. With a limit of 300 and an offset of 180,
  // Read is allowed 120 bytes.
  const std::uint64_t limit = std::min(taille, tailleMax);
  if (!h || at < RecordStart() || std::uint64_t(at - RecordStart()) > limit)
    return platform::kFileBadParameter;
  return h->Read(file, limit - std::uint64_t(at - RecordStart()));
}

void ElemBase::DoNeedDiskSpaceHistoriques(std::int32_t& total)
{
  Historique* h = nullptr;
  if (GetHistorique(&h) == 0)
    h->DoNeedDiskSpace(total);
}

std::int16_t ElemBase::WriteElemBase(TKuvFile* file)
{
  std::int16_t err = Write(file);
  return std::int16_t(err | WriteHistoriques(file));
}

// Copies

std::int16_t ElemBase::InitCloneTable()
{
  // A table that already exists is kept, so repeated calls do no harm.
  if (gCloneTable)
    return 0;
  gCloneTable = new Table;
  if (!gCloneTable)
    return kMemoFull;
  return gCloneTable->ITable(sizeof(CloneCellData));
}

void ElemBase::EmptyCloneTable()
{
  if (gCloneTable)
    gCloneTable->SetNbElem(0);
}

void ElemBase::UnlockCloneTable()
{
  if (gCloneTable)
    gCloneTable->UnlockAll();
}

void ElemBase::DeleteCloneTable()
{
  delete gCloneTable;
  gCloneTable = nullptr;
}

std::int16_t ElemBase::AtExit()
{
  EmptyCloneTable();
  DeleteCloneTable();
  return 0;
}

// Reads one cell, with both results set to 0 whenever the answer is false. Callers may therefore
// use copyId without a separate test.
bool ElemBase::CloneCell(std::uint32_t id, std::uint32_t* mark, std::uint32_t* copyId)
{
  *mark = 0;
  *copyId = 0;
  if (!gCloneTable || id == 0 || id > gCloneTable->GetNbElem())
    return false;
  void* cell = gCloneTable->GetElement(id);
  if (!cell)
    return false;
  CloneCellData data;
  // The cell is copied out before the unlock, since its address is to be relied on only while the
  // table is locked.
  std::memcpy(&data, cell, sizeof data);
  gCloneTable->Unlock();
  *mark = data.mark;
  *copyId = data.copyId;
  return true;
}

// Appends an empty cell without looking at the element's own identifier, so the caller must go
// through the elements in order from 1. Answers -1 without a table or when the cell cannot be
// added.
std::int16_t ElemBase::ClnAjouter()
{
  CloneCellData empty{0, 0, 0};
  return gCloneTable && gCloneTable->Ajouter(&empty) != 0 ? 0 : -1;
}

void ElemBase::ClnMarquerFamille()
{
  std::uint32_t budget = WalkBound() + 1;
  MarkFamily(budget);
}

// Marks the descendants whether or not they are selected themselves, so a selected parent brings
// its whole family along.
void ElemBase::MarkFamily(std::uint32_t& budget)
{
  if (budget == 0)
    return;
  --budget;
  std::uint32_t mark = 0, copyId = 0;
  if (CloneCell(GetID(), &mark, &copyId))
    SetCloneCell(GetID(), {1, copyId, 0});
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && budget > 0 && steps > 0; c = GetNextEnfant(c), --steps)
    c->MarkFamily(budget);
}

bool ElemBase::IsClnMarquer() const
{
  std::uint32_t mark = 0, copyId = 0;
  return CloneCell(GetID(), &mark, &copyId) && mark == 1;
}

// Withdraws the mark of an element whose parents do not allow the copy. In the same base the two
// authorisation methods decide; in another base each parent must be marked, since an uncopied
// parent would not exist there.
void ElemBase::ClnVerifier(std::uint8_t sameBase)
{
  std::uint32_t mark = 0, copyId = 0;
  if (!CloneCell(GetID(), &mark, &copyId))
    return;
  bool keep = true;
  std::uint32_t parentMark = 0, parentCopy = 0;
  if (sameBase) {
    if (fIDPere && !ClnAutorisationPere())
      keep = false;
    if (fIDMere && !ClnAutorisationMere())
      keep = false;
  } else {
    if (fIDPere && !(CloneCell(fIDPere, &parentMark, &parentCopy) && parentMark == 1))
      keep = false;
    if (fIDMere && !(CloneCell(fIDMere, &parentMark, &parentCopy) && parentMark == 1))
      keep = false;
  }
  if (!keep)
    SetCloneCell(GetID(), {0, copyId, 0});
}

std::int16_t ElemBase::ClnAutorisationPere()
{
  std::uint32_t mark = 0, copyId = 0;
  return CloneCell(fIDPere, &mark, &copyId) && mark == 1 ? 1 : 0;
}

std::int16_t ElemBase::ClnAutorisationMere()
{
  std::uint32_t mark = 0, copyId = 0;
  return CloneCell(fIDMere, &mark, &copyId) && mark == 1 ? 1 : 0;
}

// Copies the bytes in use, so dest needs room for taille bytes. It still carries the source's base
// and identifier afterwards; Cln replaces the base.
void ElemBase::MakeCln(ElemBase* dest)
{
  std::memcpy(static_cast<void*>(dest), static_cast<const void*>(this), taille);
  dest->fIndexGL = 0;
  dest->fIndexGreenGL = 0;
  dest->Modified();
}

std::int16_t ElemBase::Cln(BaseDD* dest, std::uint8_t undo)
{
  if (!dest)
    return -1;
  BaseDD* source = fBase;
  // Kept in locals, like the base and the size, because this may no longer point to the record
  // once GetNouveau has run.
  const std::uint32_t sourceId = GetID();
  const std::uint32_t size = taille;
  // The copy is made aside first: reserving room in the same database may move this record.
  std::vector<std::uint64_t> aside((size + 7) / 8);
  // The work area is made of 8-byte words to give the record its alignment: 100 bytes take 13
  // words.
  auto* staged = reinterpret_cast<ElemBase*>(aside.data());
  MakeCln(staged);
  void* place = dest->GetNouveau(size);
  if (!place)
    return -1;
  std::memcpy(place, aside.data(), size);
  auto* copy = static_cast<ElemBase*>(place);
  copy->fBase = dest;
  // No history refers to the new copy yet, whatever the count of its source.
  copy->fNbUtilisation = 0;
  Historique* h = nullptr;
  if (copy->GetHistorique(&h) == 0 && copy->CleanUpHistorique(h, source) != 0) {
    // A history that cannot be carried over is cut off. If it starts at byte 240, both sizes
    // become 240 and the part of the record before it stays whole.
    const auto cut = std::uint32_t(reinterpret_cast<unsigned char*>(h) - reinterpret_cast<unsigned char*>(copy));
    copy->FlagOFF(elemflag::kHistory);
    copy->taille = cut;
    copy->tailleMax = cut;
  }
  if (std::int16_t err = dest->AjouterElement(copy, undo, 0); err != 0)
    return err;
  // AjouterElement puts the copy last, so the element count is its identifier. The mark is written
  // back unchanged, because CleanUpHistorique still tests it for elements copied later.
  std::uint32_t mark = 0, copyId = 0;
  CloneCell(sourceId, &mark, &copyId);
  SetCloneCell(sourceId, {mark, dest->GetNbElem(), 0});
  return 0;
}

// Translates the parents of a copy. If parent 3 was copied as 12, it becomes 12; a parent in the
// table without a copy keeps its number, which attaches the copy to the original parent; a parent
// outside the table becomes 0.
void ElemBase::ClnMajParent()
{
  for (std::uint32_t* parent : {&fIDPere, &fIDMere}) {
    if (*parent == 0)
      continue;
    std::uint32_t mark = 0, copyId = 0;
    if (!CloneCell(*parent, &mark, &copyId))
      *parent = 0;
    else if (copyId != 0)
      *parent = copyId;
  }
  if (fBase)
    fBase->NoterFamille(GetID());
  // These links still name the source's relatives; ClnMajFrere builds the chains anew.
  fIDFrereP = 0;
  fIDFrereM = 0;
  fIDFils = 0;
}

void ElemBase::ClnMajFrere()
{
  if (fIDPere)
    ClnMajGrandFrere(fIDPere);
  if (fIDMere)
    ClnMajGrandFrere(fIDMere);
}

// Appends this copy to the end of the parent's chain, or makes it the first child when the chain
// is empty. A copy that is already last is left alone, since linking it again would make it its
// own successor.
void ElemBase::ClnMajGrandFrere(std::uint32_t parentID)
{
  ElemBase* parent = Element(parentID);
  if (!parent)
    return;
  const std::uint32_t last = parent->GetLastEnfantID();
  if (last == GetID())
    return;
  if (last == 0) {
    parent->fIDFils = GetID();
    return;
  }
  ElemBase* lastChild = Element(last);
  if (!lastChild)
    return;
  // The last child continues the chain through the link that matches its own tie to this parent,
  // which may differ from that of the new copy.
  if (lastChild->fIDPere == parentID)
    lastChild->fIDFrereP = GetID();
  else
    lastChild->fIDFrereM = GetID();
}

void ElemBase::MajListeAnnexe(BaseDD* source)
{
  LCalque* from = source ? source->GetListeCalque() : nullptr;
  LCalque* to = fBase ? fBase->GetListeCalque() : nullptr;
  if (!from || !to)
    return;
  bool fromLocked = from->IsLocked();
  std::uint32_t index = 0;
  if (auto* layer = static_cast<ECalque*>(from->GetElement(GetCalque())))
    index = to->AddElem(*layer);
  if (!fromLocked)
    from->Unlock();
  // When the source layer is not found or could not be added, the element goes to layer 1.
  fCalque = std::uint16_t(index != 0 ? index : 1);
}

// Diagnostics

void ElemBase::PrintElem(std::FILE* f)
{
  char name[256] = {};
  GetName(name);
  std::fprintf(f, "%14s\t%6ld\t", name, long(GetID()));
  for (std::uint32_t link : {fIDPere, fIDFrereP, fIDMere, fIDFrereM, fIDFils})
    std::fprintf(f, "%6ld\t", long(link));
  std::fprintf(f, "%08X\t", unsigned(fFlag));
  // The flags are printed a second time in binary, highest bit first, so that single flags can be
  // read off.
  for (int bit = 31; bit >= 0; --bit)
    std::fprintf(f, "%ld", long((fFlag >> bit) & 1u));
  std::fprintf(f, "\t");
  std::fprintf(f, "%ld\t%ld\t%ld\t%ld\t", long(taille), long(tailleMax), long(GetTailleHistorique()), long(fCalque));
  Historique* h = nullptr;
  if (GetHistorique(&h) == 0)
    std::fprintf(f, "%ld\t", long(h->GetNumFonction()));
  std::fprintf(f, "\n");
}

std::uint32_t ElemBase::SelectionColour()
{
  // Without loaded preferences, the first entry of the colour table is used.
  return gPref ? std::uint32_t(gPref->fCouleurSelection) : ColorFromClut(0);
}

// The default family drawing and explosion speak to the drawing's visitors and display lists: the
// drawing layer answers them.

void ElemBase::TraceFamille(TDessin* d)
{
  if (ElemDessinServices* drawing = ElemDessinRegistration::Get())
    drawing->TraceFamille(*this, d);
}

void ElemBase::EffaceFamille(TDessin* d)
{
  if (ElemDessinServices* drawing = ElemDessinRegistration::Get())
    drawing->EffaceFamille(*this, d);
}

void ElemBase::TraceGL(ProcDessin* p)
{
  if (ElemDessinServices* drawing = ElemDessinRegistration::Get())
    drawing->TraceGL(*this, p);
}

// Answers 0 while no drawing layer is registered, as do the four methods that follow.
std::int32_t ElemBase::DoExplosionFamille(ProcAction& p) const
{
  ElemDessinServices* drawing = ElemDessinRegistration::Get();
  return drawing ? drawing->DoExplosionFamille(*this, p) : 0;
}

std::int32_t ElemBase::DoTrace(ProcDessin& p) const
{
  ElemDessinServices* drawing = ElemDessinRegistration::Get();
  return drawing ? drawing->DoTrace(*this, p) : 0;
}

std::int32_t ElemBase::DoTraceFamille(ProcDessin& p) const
{
  ElemDessinServices* drawing = ElemDessinRegistration::Get();
  return drawing ? drawing->DoTraceFamille(*this, p) : 0;
}

std::int32_t ElemBase::DoExplosionGreenFamille(ProcDessin& p) const
{
  ElemDessinServices* drawing = ElemDessinRegistration::Get();
  return drawing ? drawing->DoExplosionGreenFamille(*this, p) : 0;
}

std::int32_t ElemBase::DoTraceGreenFamille(ProcDessin& p) const
{
  ElemDessinServices* drawing = ElemDessinRegistration::Get();
  return drawing ? drawing->DoTraceGreenFamille(*this, p) : 0;
}

// Keeps the used bytes of a record outside the base, in 8-byte words rounded up. The word count is
// computed from fSize, so fSize must be declared before fWords.
ElemRecordCopy::ElemRecordCopy(const ElemBase* e) : fSize(e->GetTaille()), fWords((fSize + 7) / 8)
{
  std::memcpy(fWords.data(), static_cast<const void*>(e), fSize);
}

// Overwrites the whole used part of the record, identifier, links and history included, so e must
// have room for fSize bytes. The base is read after the copy and is therefore the one that was
// saved.
void ElemRecordCopy::CopyBackTo(ElemBase* e) const
{
  std::memcpy(static_cast<void*>(e), fWords.data(), fSize);
  if (BaseDD* base = e->GetBase())
    base->NoterBoite(e->GetID());
}
