// Display states of element kinds in a database: full, simplified or hidden.
#include "database/AffichageBDD.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"

// Switches elements between full, simplified and hidden display through two flag bits, and tallies
// them per display row and state by reading the same bits back. Setting matches on the low byte of
// the type code, while counting needs the exact code, so an element can be switched without being
// counted in a row. Both walks unlock the database when they end, so element addresses taken
// earlier are stale afterwards.
std::int16_t UpdateFlagAffichageBDD(BaseDD* base, std::uint32_t type, std::int32_t state)
{
  if (!base || state < 1 || state > 3)
    return 1;
  bool matched = false;
  for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    ElemBase* e = base->GetElem(id);
    if ((e->GetType() & 0xFF) != (type & 0xFF))
      continue;
    e->SetFlag(elemflag::kSimplified, state == 2);
    e->SetFlag(elemflag::kShownByType, state != 3);
    e->FlagON(elemflag::kListStale);
    matched = true;
  }
  base->Unlock();
  base->Modified(1);
  return matched ? 0 : 1;
}

int DisplayRowOf(std::uint32_t type)
{
  switch (type) {
    case 1: return 0;
    case 6: return 1;
    case 2: return 2;
    case 3: return 3;
    case 10: return 4;
    case 0x1000000D: return 5;
    case 0x2000000B:
    case 0x1000010B: return 6;
    case 0x10C:
    case 0x1000020C: return 7;
    case 5: return 8;
    case 7: return 9;
    case 0x10000004: return 10;
    case 0x20000011: return 11;
    default: return -1;
  }
}

void ActionCountElem(ElemBase* element, DisplayCounts& counts)
{
  const int row = DisplayRowOf(element->GetType());
  if (row < 0)
    return;
  const std::uint32_t flags = element->GetFlag();
  // Hidden is tested first, so it wins whatever kSimplified holds. Columns run one below the state
  // numbers: state 3 lands in column 2.
  const int state = (flags & elemflag::kShownByType) == 0 ? 2 : (flags & elemflag::kSimplified) != 0 ? 1 : 0;
  ++counts[static_cast<std::size_t>(row)][static_cast<std::size_t>(state)];
}

DisplayCounts CompterAffichageBDD(BaseDD* base)
{
  DisplayCounts counts{};
  if (base == nullptr)
    return counts;
  for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
    ActionCountElem(base->GetElem(id), counts);
  base->Unlock();
  return counts;
}
