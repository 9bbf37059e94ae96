// Segments added straight to a document's database, and their references read back: what the
// edit-all and attribute dialog tests select and edit.
#pragma once

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Param.h"
#include "hiddenline/core/Attribut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kuvtest {

// A plain segment from a to b with that reference; its id (0 when it could not be added).
inline std::uint32_t AddSegment(BaseDD& base, XPoint3 a, XPoint3 b, std::int32_t reference = 0)
{
  Attribut plain;
  plain.Init();
  ElemParam param;
  param.fReference.Set(reference);
  const bool added = base.AjouteSeg(&a, &b, plain, &param) == 1;
  base.Unlock();
  EXPECT_TRUE(added);
  return added ? base.GetNbElem() : 0;
}

inline std::vector<std::int32_t> ReferencesOf(BaseDD& base, const std::vector<std::uint32_t>& ids)
{
  std::vector<std::int32_t> refs;
  for (std::uint32_t id : ids)
    refs.push_back(base.GetElem(id)->GetReference());
  base.Unlock();
  return refs;
}

}  // namespace kuvtest
