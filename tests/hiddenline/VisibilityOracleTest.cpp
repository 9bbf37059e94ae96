// The engine's visible parts of generated scenes against a brute-force ray cast, in perspective and
// parallel views.
#include "VisibilityOracle.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Each face is walked as a closed loop: the modulo joins the last corner to the first, so in a
// four-corner face edge 3 runs from corner 3 to corner 0. PartVisible must come before
// SampleSegment, which compares its result with the ray cast.
void Check(oracle::Scene const& scene, PVec3 const& eye, EqListe& list, oracle::Tally& tally)
{
  EngineArea area(1 << 16);
  for (oracle::Polygon const& f : scene.faces) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      SCOPED_TRACE(i);
      auto* s = area.Place<PersSeg>();
      s->SetTaille(1 << 16);
      Attribut a;
      a.Init();
      s->Init(f[i], f[(i + 1) % f.size()], a);
      list.PartVisible(*s);
      oracle::SampleSegment(scene, eye, *s, tally, [](std::int32_t, long double) { return false; });
    }
  }
}

}  // namespace

// Even rounds use perspective and odd ones parallel views, 30 of each. One tally spans all rounds,
// so the limits apply to totals. With no samples the share is NaN and the test fails.
TEST(VisibilityOracle, GeneratedScenesAgreeWithTheRayCast)
{
  // This buffer must outlive every round, since CoupSeg is given its address.
  std::vector<char> overflow(1 << 20);
  CoupSeg::InitSurplu(overflow.data(), overflow.size());
  gBilanPers.RAZGenerale();
  oracle::Tally tally;
  oracle::Generator gen(21);
  for (int round = 0; round < 60; ++round) {
    bool const perspective = round % 2 == 0;
    oracle::Scene const scene = gen.Make();
    PVec3 const eye = gen.Observer(perspective);
    oracle::Occluders occluders(scene, eye);
    SCOPED_TRACE(round);
    Check(scene, eye, *occluders.list, tally);
    EXPECT_TRUE(occluders.area.GuardsIntact());
  }
  // Detach the buffer before the vector frees it on return.
  CoupSeg::InitSurplu(nullptr, 0);
  double const share = double(tally.skipped) / double(tally.sampled);
  std::printf("visibility oracle: %ld samples, %ld skipped (%.2f %%), %ld hidden, %ld wrong\n", tally.sampled,
              tally.skipped, 100 * share, tally.hidden, tally.wrong);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_LT(share, 0.05);
  EXPECT_GT(tally.hidden, tally.sampled / 5) << "the scenes must hide a fair part of their edges";
}
