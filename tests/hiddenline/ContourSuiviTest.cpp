// The contour follower: collecting, chaining, merging collinear pieces and reading back one outline.
#include "PartitionSupport.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "hiddenline/core/ContourSuivi.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

// Feeds segments to the contour follower, has it sort them into a chain and merge collinear
// neighbours, and reads the outline back as points. Suivi allocates the two arrays that the
// follower is given to work in, which fixes how many segments it can take. Outline trims its
// result to the number of points the follower reports.
struct Suivi {
  explicit Suivi(std::int32_t capacity = 64) : debuts(capacity), fins(capacity)
  {
    suivi.Init(debuts.data(), fins.data(), capacity);
  }
  std::vector<XPoint3> debuts, fins;
  ContourSuivi suivi;
};

using Seg = std::pair<XPoint3, XPoint3>;

std::vector<XPoint3> Outline(ContourSuivi const& s, std::int32_t max = 32)
{
  std::vector<XPoint3> out(static_cast<std::size_t>(max));
  out.resize(static_cast<std::size_t>(s.ExtraitContourSimple(out.data(), max)));
  return out;
}

XPoint3 const A(0, 0, 0), B(100, 0, 0), C(100, 100, 0), D(0, 100, 0);

}  // namespace

TEST(ContourSuivi, ASquareInAnyOrderAndOrientationComesOutChained)
{
  // The first order is already chained, the second is shuffled, and the last two also contain
  // reversed segments.
  std::vector<std::vector<Seg>> const orders = {
      {{A, B}, {B, C}, {C, D}, {D, A}},
      {{A, B}, {C, D}, {B, C}, {D, A}},
      {{A, B}, {D, C}, {A, D}, {C, B}},
      {{C, D}, {A, B}, {A, D}, {B, C}},
  };
  for (std::size_t k = 0; k < orders.size(); ++k) {
    Suivi s;
    for (auto const& [p, q] : orders[k])
      s.suivi.ActionSeg(p, q);
    s.suivi.Trier();
    s.suivi.EnleveAligne();
    std::vector<XPoint3> const out = Outline(s.suivi);
    ASSERT_EQ(out.size(), 5u) << k;
    EXPECT_EQ(out.front(), out.back()) << k;
    // Every step must be a side of length 100; a chain that jumped across the square would show a
    // diagonal of about 141.4.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
      EXPECT_NEAR(Distance(out[i], out[i + 1]), 100, 1e-9) << k;
  }
}

TEST(ContourSuivi, CollinearPiecesAndTheSeamAreMerged)
{
  Suivi s;
  XPoint3 const half(50, 0, 0);
  // The bottom edge in two pieces, and the seam in the middle of it.
  for (Seg const& g : {Seg{half, B}, Seg{B, C}, Seg{C, D}, Seg{D, A}, Seg{A, half}})
    s.suivi.ActionSeg(g.first, g.second);
  s.suivi.Trier();
  s.suivi.EnleveAligne();
  // Five segments become four because the last, A to half, joins the first, half to B, across the
  // seam.
  EXPECT_EQ(s.suivi.GetNb(), 4);
  EXPECT_EQ(s.suivi.GetDebut(0), A) << "the first segment starts where the last one started";
  std::vector<XPoint3> const out = Outline(s.suivi);
  EXPECT_EQ(out.size(), 5u);
}

TEST(ContourSuivi, DegenerateAndExcessSegmentsAndBrokenChains)
{
  // The anomaly tally is global, so it is cleared for the count of 1 below to come from this test
  // alone.
  gBilanPers.RAZGenerale();
  Suivi s(3);
  s.suivi.ActionSeg(A, A);
  EXPECT_EQ(s.suivi.GetNb(), 0) << "a segment of no length is ignored";
  s.suivi.ActionSeg(A, B);
  s.suivi.ActionSeg(B, C);
  // Touches neither neighbour and takes the third and last slot. The following C to D is therefore
  // refused with one anomaly, and the outline ends after A, B, C.
  s.suivi.ActionSeg(XPoint3(500, 500, 0), XPoint3(600, 500, 0));
  s.suivi.ActionSeg(C, D);
  EXPECT_EQ(s.suivi.GetNb(), 3);
  EXPECT_EQ(NbAnomalies(0, "ContourSuivi"), 1);
  s.suivi.Trier();
  std::vector<XPoint3> const out = Outline(s.suivi);
  ASSERT_EQ(out.size(), 3u) << "stops at the segment that does not follow on";
  EXPECT_EQ(out[2], C);
  std::array<XPoint3, 2> two;
  EXPECT_EQ(s.suivi.ExtraitContourSimple(two.data(), 2), 2);
  // The limit counts points, not segments, so an outline may be cut off after its first point.
  EXPECT_EQ(s.suivi.ExtraitContourSimple(two.data(), 1), 1);
  Suivi none;
  EXPECT_EQ(none.suivi.ExtraitContourSimple(two.data(), 2), 0);
}
