// The walk the large-database benchmarks take over every element before timing.
#pragma once

#include "database/BaseDD.h"
#include "database/ElemBase.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace benchwalk {

// Reads each element's flag word once: the timed work then finds a database already in memory, where
// a fresh block's first walk is spent in page faults.
inline void Warm(BaseDD& base)
{
  std::uint64_t sum = 0;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    sum += base.GetElem(id)->GetFlag();
  base.Unlock();
  benchmark::DoNotOptimize(sum);
}

}  // namespace benchwalk
