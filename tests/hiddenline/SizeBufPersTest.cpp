// An element's run-buffer estimate, kind by kind.
#include "hiddenline/core/SizeBufPers.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SizeBufPers, CountsKindByKind)
{
  SizeBufPers s;
  EXPECT_EQ(s.GetSize(), 0u);
  s.SetTailleVol(100);
  s.SetTailleMasque(200);
  s.SetTailleCoupe(300);
  s.SetTailleSeg(1);
  s.SetTailleFac(2);
  s.SetTailleCer(3);
  s.SetTaillePnt(4);
  s.IncTailleGroupe();
  s.IncTailleGroupe();
  EXPECT_EQ(s.GetTailleGroupe(), 368u);
  EXPECT_EQ(s.GetSize(), 100u + 200 + 300 + 1 + 2 + 3 + 4 + 368);

  SizeBufPers child;
  child.SetTailleSeg(10);
  child.IncTailleGroupe();
  s.Inc(child);
  EXPECT_EQ(s.GetTailleSeg(), 11u);
  EXPECT_EQ(s.GetTailleGroupe(), 552u);

  // Objects reset, volume, mask and section kept.
  s.RAZTailleObj();
  EXPECT_EQ(s.GetSize(), 600u);
  s.Multiplie(3);
  EXPECT_EQ(s.GetSize(), 1800u);
  s.Multiplie(0);
  EXPECT_EQ(s.GetSize(), 0u);
}

// An estimate too large for 32 bits stays large: it saturates and sums in 64 bits, never wraps.
TEST(SizeBufPers, HugeEstimatesNeverWrap)
{
  std::uint32_t const big = std::numeric_limits<std::uint32_t>::max() - 10;
  SizeBufPers s;
  s.SetTailleFac(big);
  s.SetTailleSeg(big);
  EXPECT_EQ(s.GetSize(), 2 * std::uint64_t{big});
  s.Inc(s);
  EXPECT_EQ(s.GetTailleFac(), std::numeric_limits<std::uint32_t>::max());
  s.Multiplie(1000);
  EXPECT_EQ(s.GetTailleSeg(), std::numeric_limits<std::uint32_t>::max());
  EXPECT_GT(s.GetSize(), std::uint64_t{std::numeric_limits<std::uint32_t>::max()});
}
