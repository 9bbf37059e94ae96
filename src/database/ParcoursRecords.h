// A walk over a database's records in identifier order that locks them once per batch.
#pragma once

#include "database/BaseDD.h"
#include "database/ElemBase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

// Calls f(id, element) for the records first to last in identifier order, walking them in batches
// under one lock each (GetElem locks the offset table and the records once per record), until f
// answers false. Leaves the records locked, as GetElem does.
template <class F>
void ParcourirRecords(BaseDD& base, std::uint32_t first, std::uint32_t last, F&& f)
{
  constexpr std::size_t kLot = 256;
  ElemListe* lot[kLot];
  for (std::uint32_t id = first; id <= last;) {
    const std::size_t got = base.GetRecords(id, std::span<ElemListe*>(lot, std::min<std::size_t>(kLot, last - id + 1)));
    if (got == 0) {
      // Records that cannot be locked in a batch are asked for one by one.
      for (; id <= last; ++id)
        if (!f(id, base.GetElem(id)))
          return;
      return;
    }
    for (std::size_t i = 0; i < got; ++i, ++id)
      if (!f(id, static_cast<ElemBase*>(lot[i])))
        return;
  }
}
