// Sorted lists of named records: the sort index and the end-only compaction.
#include "foundation/ListeTrier.h"

#include "foundation/FormatText.h"
#include "foundation/Messages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps a separate table of record IDs in display order, so sorting never moves a record or
// changes its ID. Trier fills that table with the displayable records, then orders it by
// upper-cased sort text; GetElementTrier goes through it from a position to a record. Deleted
// records inside the list stay as slots that AddNamed refills. Record addresses last only until
// Unlock, so texts are copied out before it is called.
constexpr std::size_t kTextBuffer = 256;
constexpr std::uint32_t kIdCell = sizeof(std::uint32_t);
constexpr std::int16_t kRebuild = 3;
constexpr std::int16_t kMsgNameExists = 222;

bool IsAscending(std::int16_t order)
{
  return order == 1 || order == 4;
}

bool IsDescending(std::int16_t order)
{
  return order == 2 || order == 5;
}

// The record's sort text for an order code, upper-cased (ASCII letters), in a buffer of 256 bytes.
void SortTextOf(ElemListe* record, std::int16_t order, char* text)
{
  // Clearing first makes a null record sort as empty text.
  std::memset(text, 0, kTextBuffer);
  if (record)
    record->GetNameForTri(text, order);
  text[kTextBuffer - 1] = 0;
  for (char* c = text; *c; ++c)
    if (*c >= 'a' && *c <= 'z')
      *c = char(*c - 'a' + 'A');
}

}  // namespace

ListeTrier::~ListeTrier()
{
  DropIndex();
}

void ListeTrier::DropIndex()
{
  if (fIndex) {
    fIndex->UnlockAll();
    delete fIndex;
    fIndex = nullptr;
  }
}

// Stops at the first live record from the end: with 5 records of which 2, 4 and 5 are deleted, 5
// and 4 are cut, the count becomes 3, and record 2 stays as a reusable slot.
std::uint32_t ListeTrier::Compacter()
{
  std::uint32_t count = GetNbElem();
  while (count > 0) {
    ElemListe* last = GetElement(count);
    if (!last || !last->EstEffacable())
      break;
    // The cut record leaves the list for good: what it owns goes with it.
    last->~ElemListe();
    --count;
  }
  fOffsets.SetNbElem(count);
  Unlock();
  return 0;
}

void ListeTrier::Trier(std::int16_t order)
{
  // A rebuild keeps the stored order; order 0 skips the sort and leaves the index in ID order.
  if (order != kRebuild)
    fOrdre = order;
  if (!BuildIndex())
    return;
  if (IsAscending(fOrdre) || IsDescending(fOrdre))
    SortIndex();
  fIndex->UnlockAll();
  Unlock();
}

bool ListeTrier::BuildIndex()
{
  if (!fIndex) {
    fIndex = new Table;
    if (!fIndex)
      return false;
    fIndex->fCellSize = kIdCell;
  }
  fIndex->UnlockAll();
  fIndex->Vider();
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemListe* record = GetElement(id);
    if (record->EstAffichable() && fIndex->Ajouter(&id) == 0) {
      Unlock();
      // A partial index would hide records, so it is dropped and GetIDRef then answers the
      // position itself.
      DropIndex();
      return false;
    }
  }
  Unlock();
  return true;
}

void ListeTrier::SortIndex()
{
  // Each record's text is made once; records of equal texts keep the index's order, which is the
  // order of their identifiers.
  struct Key {
    std::string text;
    std::uint32_t id;
  };
  char text[kTextBuffer];
  std::uint32_t k = fIndex->GetNbElem();
  std::vector<Key> keys;
  keys.reserve(k);
  for (std::uint32_t i = 1; i <= k; ++i) {
    std::uint32_t id = GetIDRef(i);
    SortTextOf(GetElement(id), fOrdre, text);
    Unlock();
    keys.push_back({text, id});
  }
  bool ascending = IsAscending(fOrdre);
  // Descending swaps the operands instead of negating the result, which keeps the comparison
  // strict and ties in ID order. For names b, A, B with IDs 1, 2, 3, ascending gives 2, 1, 3 and
  // descending 1, 3, 2.
  std::stable_sort(keys.begin(), keys.end(), [ascending](const Key& a, const Key& b) {
    return ascending ? a.text < b.text : b.text < a.text;
  });
  for (std::uint32_t i = 1; i <= k; ++i)
    fIndex->SetElement(i, &keys[i - 1].id);
}

ElemListe* ListeTrier::GetElementTrier(std::uint32_t position)
{
  if (!fIndex)
    Trier(kRebuild);
  return GetElement(GetIDRef(position));
}

std::uint32_t ListeTrier::GetIDRef(std::uint32_t position)
{
  if (!fIndex)
    return position;
  void* cell = fIndex->GetElement(position);
  if (!cell)
    return position;
  std::uint32_t id;
  std::memcpy(&id, cell, kIdCell);
  fIndex->Unlock();
  return id;
}

std::uint32_t ListeTrier::FirstDeleted()
{
  // Unlock releases every lock, including those a caller took earlier, so it is called only if the
  // list came in unlocked.
  bool wasLocked = IsLocked();
  std::uint32_t found = 0;
  for (std::uint32_t id = 1; id <= GetNbElem() && found == 0; ++id)
    if (GetElement(id)->EstEffacable())
      found = id;
  if (!wasLocked)
    Unlock();
  return found;
}

std::uint32_t ListeTrier::AddNamed(ElemListe& record, std::int16_t nameMessage,
                                   const std::function<bool(ElemListe&)>& confirm,
                                   void (*refill)(ElemListe& slot, const ElemListe& record))
{
  std::uint32_t reused = FirstDeleted();
  char name[kTextBuffer];
  FormatText(name, sizeof(name), GetKuvMessage(nameMessage), reused ? reused : GetNbElem() + 1);
  record.SetName(name);
  if (!confirm(record))
    return 0;

  // Checked after the dialog, since the user may have changed the proposed name; ExisteElem leaves
  // the list locked, hence the Unlock.
  std::uint32_t existing = ExisteElem(&record);
  Unlock();
  if (existing != 0) {
    Question1(kMsgNameExists);
    return 0;
  }

  std::uint32_t id = reused;
  if (reused == 0) {
    id = Ajouter(&record);
  } else {
    // Refilling slot 2 of 5 returns ID 2 and leaves the count at 5.
    refill(*GetElement(reused), record);
    Unlock();
  }
  if (id != 0)
    Modified(1);
  return id;
}

// The index holds IDs of the records being exchanged, so it must travel with them; if the other
// list has no index to give, this one is dropped and GetElementTrier rebuilds it on demand with
// the order kept.
void ListeTrier::ExchangeRecords(Liste& other)
{
  Liste::ExchangeRecords(other);
  if (auto* sorted = dynamic_cast<ListeTrier*>(&other)) {
    std::swap(fIndex, sorted->fIndex);
    std::swap(fOrdre, sorted->fOrdre);
  } else {
    DropIndex();
  }
}
