// Display states of element kinds in a database: full, simplified or hidden.
#include "database/BaseDD.h"
#include "database/ElemBase.h"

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
