// The element database: construction and sub-lists, adding elements, state, box, units and transform.
#include "database/BaseDD.h"

#include "database/BddListe.h"

#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/DessinServices.h"
#include "database/KuvDocFile.h"
#include "database/ElemBase.h"
#include "database/ElemD.h"
#include "database/EnvironnementTrv.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/StyleListes.h"
#include "database/ViewParams.h"
#include "foundation/ELBDD.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "foundation/TMemo.h"
#include "foundation/Unite.h"
#include "platform/system/Folders.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <atomic>
#include <new>
#include <typeinfo>
#include <utility>

// Builds a database with its sub-lists and units, hands out room for new element records, and
// keeps the modification state, bounding box and transform. An element is made in two steps:
// GetNouveau returns locked room at the end of the record block, then AjouterElement turns what
// was built there into a numbered, stamped element. Unlock ends the validity of the addresses
// handed out, so methods that walk the elements release the lock only if they found the list
// unlocked. The work buffers and the clipboard database are shared by the whole program, from
// AtLaunch to AtExit.
BaseDD* gPressePapier = nullptr;
bool BaseDD::gMoveOnReserve = false;

TMemo* BaseDD::gBuffer0ZoneCalcul = nullptr;
TMemo* BaseDD::gBuffer1ZoneCalcul = nullptr;
TMemo* BaseDD::gBuffer2ZoneCalcul = nullptr;
TMemo* BaseDD::gBuffer3ZoneCalcul = nullptr;
void* BaseDD::gBuffer0Ptr = nullptr;
void* BaseDD::gBuffer1Ptr = nullptr;
void* BaseDD::gBuffer2Ptr = nullptr;
void* BaseDD::gBuffer3Ptr = nullptr;

namespace {

constexpr std::uint32_t kFirstBlock = 1000;
constexpr std::uint32_t kSubListBlock = 10;
constexpr std::int16_t kDefaultLayerMessage1 = 401;
constexpr std::int16_t kDefaultLayerMessage2 = 402;

// Each sub-list slot: the tag of its chunk in the document file and the type of its list.
struct SlotTags {
  std::uint32_t chunk;
  std::uint32_t type;
};
// Indexed by SousListe, so the rows must stay in the order of that enum. Lookups go by the chunk
// tag: 'ENV1' finds slot 0, while its list type 'ENVI' finds nothing.
constexpr SlotTags kSlots[BaseDD::kNbSousListes] = {
    {'ENV1', 'ENVI'}, {'CUT2', 'COUP'}, {'ACC1', 'ACC3'}, {'HUI1', 'HUI3'}, {'AC21', 'ACC2'}, {'CAL1', 'CALQ'},
    {'SCO1', 'COTA'}, {'STX1', 'TEXT'}, {'RCAL', 'RCAL'}, {'DLS5', 'DRAW'}, {'HAC1', 'HACH'},
};

int SlotOfChunk(std::uint32_t tag)
{
  for (int i = 0; i < BaseDD::kNbSousListes; ++i)
    if (kSlots[i].chunk == tag)
      return i;
  return -1;
}

// A new sub-list of type L started for the database; null when it cannot be had.
template <class L>
L* MakeList(BaseDD::SousListe slot, BaseDD* owner, std::int16_t& err)
{
  L* list = new (std::nothrow) L;
  // A list whose start fails is still returned; its code is merged into err, so failures of
  // earlier lists are not lost.
  if (list)
    err |= list->IListe(kSlots[slot].type, owner, kSubListBlock);
  return list;
}

// Holds references, so copying a WorkBuffer in a loop still writes to the static pointers of
// BaseDD.
struct WorkBuffer {
  TMemo*& memo;
  void*& address;
  std::uint32_t size;
};

std::array<WorkBuffer, 4> WorkBuffers()
{
  return {{{BaseDD::gBuffer0ZoneCalcul, BaseDD::gBuffer0Ptr, BaseDD::gBuffer0Size},
           {BaseDD::gBuffer1ZoneCalcul, BaseDD::gBuffer1Ptr, BaseDD::gBuffer1Size},
           {BaseDD::gBuffer2ZoneCalcul, BaseDD::gBuffer2Ptr, BaseDD::gBuffer2Size},
           {BaseDD::gBuffer3ZoneCalcul, BaseDD::gBuffer3Ptr, BaseDD::gBuffer3Size}}};
}

}  // namespace

// Construction and lifetime

BaseDD::BaseDD()
{
  static std::atomic<std::uint64_t> serials{0};
  // The increment comes before the value is taken, so the first database gets 1 and 0 is never a
  // real serial.
  fSerial = ++serials;
  I_BaseDD();
}

BaseDD::~BaseDD()
{
  // Comes before Vider so that the poisoned bytes are released while the record block still
  // exists.
  Unlock();
  Vider();
  DeleteDisplayLists();
  for (Liste*& snapshot : fUndo) {
    delete snapshot;
    snapshot = nullptr;
  }
  delete fEcarte;
  fEcarte = nullptr;
  for (Liste*& list : fSousListes) {
    delete list;
    list = nullptr;
  }
  delete fUnite;
  delete fUnite2;
  delete fUnite3;
}

void BaseDD::I_BaseDD()
{
  fNOFonc = 1;
  fLastUndoFonc = 1;
  fBoxMin.Init();
  fBoxMax.Init();
  // IBaseDD starts the modification count at 0, so -1 cannot match it and the first
  // GetEncombrement computes the box.
  fBoxCount = -1;
  fUndoLevels = 0;
  fRedoCount = 0;
  fUndoEnabled = 0;
  fUndoHold = 0;
  fUniteIndex = gPref ? std::uint32_t(gPref->fUnite) : 0;
  fUseMatrice = 0;
  fMatrice.Identite();
  fTranslation = XVecteur3(0, 0, 0);
  fImposeCouleur = 0;
  fCouleurImposee = ColorFromClut(0);
  fPaletteDessins.SetON(DFlag::kAllFlags);
  fDisplayListCount = -1;
  fDisplayListStale = 1;
  fModelDisplayList = 0;
  fGridDisplayList = 0;
  fGridListStale = 1;
  fReticuleDisplayList = 0;
  fBoxDisplayList = 0;
}

std::int16_t BaseDD::IBaseDD(void* owner, std::uint8_t undo, std::uint8_t full)
{
  std::int16_t err = IListe(kType, owner, kFirstBlock);
  fUndoEnabled = undo;
  fNOFonc = 1;
  fLastUndoFonc = 1;
  fModified = 0;
  fModifiedCount = 0;
  fUndoLevels = 0;
  fRedoCount = 0;
  if (undo)
    for (Liste*& slot : fUndo) {
      slot = new (std::nothrow) Liste;
      if (slot)
        err |= slot->IListe(kUndoType, nullptr, kSubListBlock);
    }
  MakeDefaultLists(full, err);
  // Must come last: filling the default lists is not an edit, and this also clears the modified
  // state of every sub-list.
  Modified(0);
  return err;
}

void BaseDD::MakeDefaultLists(std::uint8_t full, std::int16_t& err)
{
  if (full) {
    fSousListes[kBibliotheque3D] = MakeList<BddListe>(kBibliotheque3D, this, err);
    fSousListes[kBibliothequeHuisseries] = MakeList<BddListe>(kBibliothequeHuisseries, this, err);
    fSousListes[kBibliotheque2D] = MakeList<BddListe>(kBibliotheque2D, this, err);
    fUseMatrice = 0;
    fMatrice.Identite();
    fSousListes[kDessins] = MakeList<DListe>(kDessins, this, err);
    if (auto* sections = MakeList<CoupeListe>(kCoupes, this, err)) {
      fSousListes[kCoupes] = sections;
      CoupeParam standard;
      sections->AddCoupeListe("Standard", &standard);
      sections->Unlock();
    }
    fSousListes[kReglagesCalque] = MakeList<LReglageCalque>(kReglagesCalque, this, err);
  }
  MakeUnits(err);
  // Without a registered factory the three style slots stay null, so their users must expect that.
  if (StyleListFactory* styles = StyleListRegistration::Get()) {
    fSousListes[kStylesTexte] = styles->NewListeStyleTxt(this, err);
    fSousListes[kStylesCotation] = styles->NewListeStyleCot(this, err);
    fSousListes[kStylesHachure] = styles->NewListeStyleHachure(this, err);
  }
  fSousListes[kEnvironnements] = MakeList<EnvListe>(kEnvironnements, this, err);
  if (auto* layers = MakeList<LCalque>(kCalques, this, err)) {
    fSousListes[kCalques] = layers;
    layers->AddECalque(GetKuvMessage(kDefaultLayerMessage1));
    layers->AddECalque(GetKuvMessage(kDefaultLayerMessage2));
    layers->Unlock();
  }
}

void BaseDD::MakeUnits(std::int16_t& err)
{
  // An error collected from the lists made before leaves all three units null, which is why
  // SetUniteLongeur tests fUnite.
  if (err != 0)
    return;
  fUnite = new Unite(1);
  fUnite2 = new Unite(2);
  fUnite3 = new Unite(3);
  if (!fUnite || !fUnite2 || !fUnite3) {
    err = 1;
    return;
  }
  // 0 stands for the current index, taken from the preferences in I_BaseDD. Asking for that index
  // by its number would return at once and leave fUnite unloaded.
  SetUniteLongeur(0);
  if (ELBDD::SetUnit(fUnite) != 0)
    err = 1;
}

void BaseDD::DeleteDisplayLists()
{
  DisplayListServices* lists = DisplayListRegistration::Get();
  // Names are zeroed even when no display list service is registered, so a second call has nothing
  // left to release.
  for (std::uint32_t* name : {&fModelDisplayList, &fGridDisplayList, &fReticuleDisplayList, &fBoxDisplayList}) {
    if (lists && *name != 0)
      lists->DeleteList(*name);
    *name = 0;
  }
}

void BaseDD::ExchangeContents(BaseDD& read)
{
  // Both are unlocked before the swap because each one's poisoned range describes its own block,
  // which is about to change hands.
  Unlock();
  read.Unlock();
  SwapRecords(read);
  // Sub-lists keep their addresses (palettes hold them): their records change hands.
  for (int i = 0; i < kNbSousListes; ++i) {
    Liste*& mine = fSousListes[i];
    Liste*& theirs = read.fSousListes[i];
    // Records can only change hands between lists of the same class. Otherwise, or when one side
    // has no list, the pointers themselves are swapped and that slot's address does change.
    if (mine && theirs && typeid(*mine) == typeid(*theirs)) {
      mine->Unlock();
      theirs->Unlock();
      mine->ExchangeRecords(*theirs);
    } else {
      std::swap(mine, theirs);
    }
  }
  std::swap(fUniteIndex, read.fUniteIndex);
  std::swap(fUnite, read.fUnite);
  std::swap(fUnite2, read.fUnite2);
  std::swap(fUnite3, read.fUnite3);
  std::swap(fAnnex, read.fAnnex);
  std::swap(fImposeCouleur, read.fImposeCouleur);
  std::swap(fCouleurImposee, read.fCouleurImposee);
  std::swap(fUseMatrice, read.fUseMatrice);
  std::swap(fMatrice, read.fMatrice);
  std::swap(fTranslation, read.fTranslation);
  std::swap(fPaletteDessins, read.fPaletteDessins);
  // The operation numbers travel with the records, whose birth stamps were taken from them.
  std::swap(fNOFonc, read.fNOFonc);
  std::swap(fLastUndoFonc, read.fLastUndoFonc);
  std::swap(fUnreadRecords, read.fUnreadRecords);
  std::swap(fKeptChunks, read.fKeptChunks);
  // Swapped records and lists still name their former database, so owners are set again on both
  // sides before anything uses them.
  for (BaseDD* base : {this, &read}) {
    for (Liste* list : base->fSousListes)
      if (list)
        list->SetProprietaire(base);
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      if (ElemBase* e = base->GetElem(id))
        e->SetBase(base);
    base->Unlock();
    // Element addresses taken before now point into the other database's records.
    ++base->fGeneration;
    // The undo steps describe the other contents, and so does a snapshot that could be given back.
    base->fUndoLevels = 0;
    base->fRedoCount = 0;
    base->fAbandonPossible = false;
    base->fBoxCount = -1;
    base->fDisplayListStale = 1;
    base->fGridListStale = 1;
    // Both indexes were built from the former records; they are dropped here and made anew when
    // needed.
    base->fIndex.reset();
    base->fFamilles.reset();
    base->Modified(1);
  }
}

std::int16_t BaseDD::AtLaunch()
{
  std::int16_t err = OpenBuffer();
  gPressePapier = new (std::nothrow) BaseDD;
  // The clipboard keeps no undo but gets the full set of lists.
  const std::int16_t made = gPressePapier ? gPressePapier->IBaseDD(nullptr, 0, 1) : std::int16_t(1);
  // A launch that fails this early leaves a description of the machine behind for whoever looks
  // into it.
  if (made != 0)
    gFileEntete.WriteTexte(platform::DataFolder());
  return std::int16_t(err | made);
}

std::int16_t BaseDD::AtExit()
{
  CloseBuffer();
  delete gPressePapier;
  gPressePapier = nullptr;
  return 0;
}

std::int16_t BaseDD::OpenBuffer()
{
  for (WorkBuffer buffer : WorkBuffers()) {
    // A buffer that already exists is kept, so a second call does not leak or move it.
    if (buffer.memo)
      continue;
    buffer.memo = new TMemo;
    if (!buffer.memo)
      continue;
    void* address = nullptr;
    // The lock is held until CloseBuffer, which keeps the published address fixed. If Init or Lock
    // fails the address stays null, while the function still returns 0.
    if (buffer.memo->Init(buffer.size) == 0 && buffer.memo->Lock(&address) == 0)
      buffer.address = address;
  }
  return 0;
}

std::int16_t BaseDD::CloseBuffer()
{
  for (WorkBuffer buffer : WorkBuffers()) {
    if (buffer.memo) {
      buffer.memo->UnlockAll();
      delete buffer.memo;
    }
    buffer.memo = nullptr;
    buffer.address = nullptr;
  }
  return 0;
}

// Elements

ElemBase* BaseDD::GetElem(std::uint32_t id)
{
  return static_cast<ElemBase*>(GetElement(id));
}

void* BaseDD::GetNouveau(std::uint32_t size)
{
  LiftPoison();
  if (gMoveOnReserve && !IsLocked() && fRecords != nullptr) {
    // A reallocation under the address sanitizer always takes a new block and frees the old one.
    std::uint32_t have = 0;
    if (fRecords->GetSize(&have) == 0)
      fRecords->Reserve(have + 8);
  }
  // The list alone grows the block by a fixed slack, so that a model made one element at a time
  // would move its whole block again every few elements; grown by half at least, the moves (and
  // what starts over when the block moves) stay few however large the model. A locked list keeps
  // its block: the addresses handed out must stay valid. Short of memory for that much, the list
  // still tries its own smaller growth.
  if (!IsLocked())
    ReserveRecordRoom(size);
  void* room = Liste::GetNouveau(size);
  if (room == nullptr)
    return nullptr;
  // The room lies right after the fDataSize bytes in use, so stepping back by that much gives the
  // start of the block.
  const void* block = static_cast<const unsigned char*>(room) - fDataSize;
  if (block != fBlockAddress) {
    // The first block ever seen is not a move, as no address into an earlier one can exist.
    if (fBlockAddress != nullptr)
      ++fGeneration;
    fBlockAddress = block;
  }
  // Needs fBlockAddress to be up to date, since the poisoned range is measured from it.
  PoisonFrom(fDataSize + Footprint(size));
  return room;
}

void BaseDD::Unlock()
{
  LiftPoison();
  Liste::Unlock();
}

void BaseDD::PoisonFrom(std::uint32_t offset)
{
  std::uint32_t have = 0;
  if (fRecords == nullptr || fRecords->GetSize(&have) != 0 || offset >= have)
    return;
  ASAN_POISON_MEMORY_REGION(static_cast<const unsigned char*>(fBlockAddress) + offset, have - offset);
  fPoisonedFrom = offset;
  fPoisonedTo = have;
}

void BaseDD::LiftPoison()
{
  // fPoisonedTo doubles as the marker: PoisonFrom never stores 0 there, because it requires offset
  // to be below the block's size.
  if (fPoisonedTo == 0)
    return;
  // A block that moved since was freed whole; its bytes are no longer ours to unpoison.
  void* block = nullptr;
  if (fRecords != nullptr && fRecords->Lock(&block) == 0) {
    // The lock was taken only to learn the block's present address, so it is given back at once.
    fRecords->Unlock();
    if (block == fBlockAddress)
      ASAN_UNPOISON_MEMORY_REGION(static_cast<const unsigned char*>(fBlockAddress) + fPoisonedFrom,
                                  fPoisonedTo - fPoisonedFrom);
  }
  fPoisonedFrom = 0;
  fPoisonedTo = 0;
}

std::int16_t BaseDD::AjouterElement(ElemBase* e, std::uint8_t undo, std::uint8_t hold)
{
  if (!e)
    return -1;
  LiftPoison();
  // A database that keeps no undo has no snapshot to take, which is not a failure.
  std::int16_t snapshot = 0;
  // The snapshot must precede AjouterNouveau, so that it holds the records without the new
  // element.
  if (undo == 1) {
    if (fUndoEnabled)
      snapshot = ReserveData();
    // Set after ReserveData, which does nothing while undo is held: setting it earlier would
    // suppress this element's own snapshot.
    fUndoHold = hold;
  }
  std::uint32_t id = AjouterNouveau();
  if (id == 0)
    return -1;
  // The element is read again through its ID, and only this address is used from here on.
  e = GetElem(id);
  e->SetTailleMax(e->GetTaille());
  fDisplayListStale = 1;
  if (undo == 1) {
    // With fNOFonc at 5, an element added with undo is stamped 5 and the number becomes 6.
    // Elements then added without undo are stamped 6 - 1 = 5, so they belong to the same
    // operation.
    e->SetNaissance(fNOFonc);
    fLastUndoFonc = fNOFonc;
    ++fNOFonc;
  } else {
    e->SetNaissance(fNOFonc - 1);
  }
  Historique* h = nullptr;
  if (e->GetHistorique(&h) == 0) {
    for (std::uint32_t i = 1; i <= h->GetNbPntC(); ++i) {
      PntC point;
      h->GetPntC(&point, i);
      // Each reference counts: a point whose two IDs are equal raises that element's use count by
      // two. IDs that name no element are passed over.
      for (std::uint32_t used : {point.GetId1(), point.GetId2()})
        if (ElemBase* other = GetElem(used))
          other->IncNbUtilisation();
    }
  }
  return snapshot;
}

std::uint32_t BaseDD::GetTaille()
{
  // Unlock releases every lock, so unlocking a list the caller had locked would invalidate the
  // caller's element addresses.
  bool wasLocked = IsLocked();
  std::uint32_t total = 0;
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id)
    if (ElemBase* e = GetElem(id))
      total += e->GetTailleFamille();
  if (!wasLocked)
    Unlock();
  return total;
}

// Sub-lists

Liste* BaseDD::GetSousListe(std::uint32_t tag) const
{
  int slot = SlotOfChunk(tag);
  return slot < 0 ? nullptr : fSousListes[slot];
}

void BaseDD::SetSousListe(std::uint32_t tag, Liste* list)
{
  int slot = SlotOfChunk(tag);
  // Giving back the list already in place must do nothing, since the deletion below would free it.
  // An unknown tag also changes nothing, and the list then stays the caller's.
  if (slot < 0 || fSousListes[slot] == list)
    return;
  delete fSousListes[slot];
  fSousListes[slot] = list;
}

EnvListe* BaseDD::GetListeEnvTrv() const
{
  // The cast is unchecked, here and in the four getters below. SetSousListe accepts any Liste, so
  // whoever fills a slot must supply the class its getter expects.
  return static_cast<EnvListe*>(fSousListes[kEnvironnements]);
}

CoupeListe* BaseDD::GetCoupeListe() const
{
  return static_cast<CoupeListe*>(fSousListes[kCoupes]);
}

DListe* BaseDD::GetDrawingListe() const
{
  return static_cast<DListe*>(fSousListes[kDessins]);
}

LCalque* BaseDD::GetListeCalque() const
{
  return static_cast<LCalque*>(fSousListes[kCalques]);
}

LReglageCalque* BaseDD::GetReglageCalque() const
{
  return static_cast<LReglageCalque*>(fSousListes[kReglagesCalque]);
}

std::int16_t BaseDD::SetCoupeListe(CoupeListe* list)
{
  if (!list)
    return 0;
  if (CoupeListe* own = GetCoupeListe()) {
    // Copying into the existing list keeps its address valid for its holders. Either way the
    // database takes over the argument; here it is gone on return, so the caller must not use it
    // again.
    list->LClone(own);
    delete list;
  } else {
    fSousListes[kCoupes] = list;
  }
  return 1;
}

void BaseDD::DoToAllListe(void (*f)(Liste*, void*), void* data)
{
  for (Liste* list : fSousListes)
    f(list, data);
}

// State

void BaseDD::Modified(std::uint8_t on)
{
  fModified = on;
  // Advances even when the flag is cleared, which makes the next GetEncombrement compute the box
  // again.
  ++fModifiedCount;
  if (on == 0)
    for (Liste* list : fSousListes)
      if (list)
        list->Modified(0);
}

std::uint8_t BaseDD::IsModified()
{
  if (fModified)
    return fModified;
  for (Liste* list : fSousListes)
    if (list && list->IsModified())
      fModified = 1;
  return fModified;
}

std::int16_t BaseDD::CalculEncombrement(std::uint8_t force)
{
  bool wasLocked = IsLocked();
  bool any = false;
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemBase* e = GetElem(id);
    if (!e)
      continue;
    // Attached meshes do not contribute to the total, yet force still marks their own boxes stale.
    const bool boxed = e->Is(elemflag::kDisplayable) && !e->Is(elemflag::kAttachedMesh);
    if (force && (boxed || e->Is(elemflag::kAttachedMesh)))
      e->FlagON(elemflag::kBoxStale);
    XPoint3 lo, hi;
    if (!boxed || e->GetEncombrement(&lo, &hi) == 0)
      continue;
    // The first box replaces the stored one and later ones widen it: x ranges 0 to 5 and 3 to 9
    // give 0 to 9. Starting from the stored box instead would never let it shrink.
    fBoxMin = any ? MinLasso(fBoxMin, lo) : lo;
    fBoxMax = any ? MaxLasso(fBoxMax, hi) : hi;
    any = true;
  }
  if (!wasLocked)
    Unlock();
  return any ? 1 : 0;
}

std::int16_t BaseDD::GetEncombrement(XPoint3* min, XPoint3* max)
{
  // The count at the last computation serves as the validity mark; CalculEncombrement called
  // directly does not update it.
  if (fBoxCount != fModifiedCount) {
    CalculEncombrement(0);
    fBoxCount = fModifiedCount;
  }
  *min = fBoxMin;
  *max = fBoxMax;
  return 1;
}

// Units

void BaseDD::SetUniteLongeur(std::uint32_t n)
{
  // Naming the current index is a no-op; 0 reloads it, unless the index itself is 0.
  if (!gPref || !gPref->fUnites || n == fUniteIndex)
    return;
  UniteListe* units = gPref->fUnites;
  bool wasLocked = units->IsLocked();
  auto* entry = static_cast<ElemUnite*>(units->GetElement(n != 0 ? n : fUniteIndex));
  if (entry) {
    if (n != 0)
      fUniteIndex = n;
    // The choice is also written to the application's preferences, from which databases made later
    // take their starting index.
    gPref->fUnite = EULong(fUniteIndex);
    if (fUnite)
      fUnite->IUnite(entry->GetUnitePtr());
    // Without a unit of its own, the database makes the list's entry itself the display unit.
    ELBDD::SetUnit(fUnite ? fUnite : entry->GetUnitePtr());
  }
  if (!wasLocked)
    units->Unlock();
}

// Transform

std::int16_t BaseDD::SetMatrice(const TMatrice4* m, const XVecteur3* v)
{
  fMatrice.InitMatrice4(m);
  // A null vector keeps the former translation. The vector is only stored for GetMatrice;
  // TransformePt and the methods built on the matrix use fMatrice alone.
  if (v)
    fTranslation = *v;
  return 0;
}

std::int16_t BaseDD::GetMatrice(TMatrice4* m, XVecteur3* v) const
{
  m->InitMatrice4(&fMatrice);
  if (v)
    *v = fTranslation;
  return 0;
}

void BaseDD::TransformePt(XPoint3* p) const
{
  if (fUseMatrice)
    fMatrice.Transforme(p, 1);
}

void BaseDD::TransformeVec(XVecteur3* v) const
{
  if (!fUseMatrice)
    return;
  // Both ends are transformed and subtracted, so any translation cancels. With a matrix that
  // doubles and moves x by 10, (3, 0, 0) gives ends at 10 and 16, hence 6.
  XPoint3 ends[2] = {XPoint3(0, 0, 0), XPoint3(v->x, v->y, v->z)};
  fMatrice.Transforme(ends, 2);
  *v = ends[1] - ends[0];
}

void BaseDD::TransformeLongueur(double* length) const
{
  if (!fUseMatrice)
    return;
  // A length is a vector along x: translations do not lengthen it.
  XVecteur3 v(*length, 0, 0);
  // Norme drops the sign, so it is put back afterwards: under a doubling, -3 becomes -6. With
  // unequal scales, the result is the one that holds along x.
  TransformeVec(&v);
  *length = *length > 0 ? v.Norme() : -v.Norme();
}
