// Lists of named records with a sort index that leaves the records' identifiers untouched.
#pragma once

#include "foundation/Liste.h"

#include <cstdint>
#include <functional>

// List of named records shown sorted by name or by use count. The sort works on an index of IDs,
// so the records keep their identifiers; compaction only cuts deleted records at the end.
//
// Order codes: 0 ID order (displayable records only), 1 and 4 ascending, 2 and 5 descending,
// 3 rebuild with the current code. Codes 1 and 2 sort by name, 4 and 5 by the text a record
// class gives for them (the use count for SElemListe).
class ListeTrier : public Liste {
public:
  ListeTrier() = default;
  ~ListeTrier() override;

  // Cuts deleted records at the end of the list only, so stored IDs stay valid; 0.
  std::uint32_t Compacter() override;
  void Trier(std::int16_t order) override;
  // The record at sorted position, locked as by GetElement; builds the index when there is none.
  ElemListe* GetElementTrier(std::uint32_t position) override;
  std::int16_t GetOrdre() override { return fOrdre; }
  // The sort index and order go with the records.
  void ExchangeRecords(Liste& other) override;

  // The ID at sorted position, or position itself when there is no index or it lies outside.
  std::uint32_t GetIDRef(std::uint32_t position);

  // The first deleted record's ID, which a new record reuses, or 0. Leaves the list's locks as it
  // found them when it was unlocked.
  std::uint32_t FirstDeleted();

  // Adds record through its naming dialog. The record is first named by general message
  // nameMessage formatted with the ID it would take (the first deleted slot's, else the next);
  // confirm shows the dialog. A confirmed record whose name the list does not hold yet fills the
  // first deleted slot through refill, or else is appended; a name the list holds is refused with
  // question 222. The record's ID, 0 when the dialog was cancelled, the name refused or room short.
  std::uint32_t AddNamed(ElemListe& record, std::int16_t nameMessage, const std::function<bool(ElemListe&)>& confirm,
                         void (*refill)(ElemListe& slot, const ElemListe& record));

private:
  bool BuildIndex();
  void SortIndex();
  void DropIndex();

  Table* fIndex = nullptr;
  std::int16_t fOrdre = 0;
};
