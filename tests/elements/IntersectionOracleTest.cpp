// Tangent points, crossings, fillets and arc boxes against the independent answers of oracle_draft.py
// (tests/elements/oracle_draft.txt, which a ctest keeps in step with the script).
#include "OracleTable.h"
#include "SegmentArcPointHistory.h"

#include "elements/drafting/Cercle.h"
#include "elements/drafting/Intersection.h"
#include "elements/drafting/Segment3.h"
#include "foundation/PointSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The oracle's rows by kind, each a list of numbers.
std::map<std::string, std::vector<std::vector<double>>> Oracle()
{
  return oracletable::Lire("oracle_draft.txt");
}

// The rows of one kind.
std::vector<std::vector<double>> Rows(const char* kind)
{
  // A kind with no rows comes back as an empty list, because operator[] adds it. A loop over such
  // a list would pass without checking anything, which is why TableIsThere demands rows first.
  return Oracle()[kind];
}

// Takes the three consecutive numbers from index i as x, y and z. There is no bounds check, so a
// row must hold at least i + 3 numbers: At(v, 25) needs 28.
XPoint3 At(std::vector<double> const& v, std::size_t i)
{
  return {v[i], v[i + 1], v[i + 2]};
}

// The tolerance bounds the straight distance between the points, not each coordinate on its own. A
// coordinate that is not a number fails too, since its distance compares false.
void ExpectNear(XPoint3 const& got, XPoint3 const& want, double tolerance, std::string const& what)
{
  EXPECT_LE(Distance(got, want), tolerance) << what << ": got " << got.x << " " << got.y << " " << got.z << ", want "
                                            << want.x << " " << want.y << " " << want.z;
}

}  // namespace

using namespace drafttest;

TEST(IntersectionOracle, TableIsThere)
{
  // One copy of the table serves the six lookups, where Rows would ask for the table again at each
  // call.
  auto rows = Oracle();
  for (const char* kind : {"tangent", "segseg", "segcer", "cercer", "fillet", "box"})
    EXPECT_GE(rows[kind].size(), 10u) << kind;
}

TEST(IntersectionOracle, TangentPointsTouchTheCircleAsTheOracleSays)
{
  // In a row, numbers 0 to 9 are the inputs, 10 is the expected answer and 11 to 16 hold the two
  // expected points.
  for (auto const& v : Rows("tangent")) {
    XPoint3 out[2];
    XVecteur3 n(v[4], v[5], v[6]);
    ASSERT_EQ(PointTangentCercle(At(v, 0), v[3], n, At(v, 7), out), std::int16_t(v[10]));
    // The two points in either order.
    const XPoint3 t1 = At(v, 11), t2 = At(v, 14);
    // The pairing follows whichever expected point out[0] is nearer to. Each output is then held
    // against a different expected point, so giving the same point twice fails when the expected
    // two differ.
    const bool swapped = Distance(out[0], t1) > Distance(out[0], t2);
    ExpectNear(out[swapped ? 1 : 0], t1, 1e-6, "first tangent point");
    ExpectNear(out[swapped ? 0 : 1], t2, 1e-6, "second tangent point");
  }
}

TEST(IntersectionOracle, SegmentCrossingsAreThePointOfTheFirstLineNearestTheSecond)
{
  for (auto const& v : Rows("segseg")) {
    Segment3 s1 = Seg(At(v, 0), At(v, 3)), s2 = Seg(At(v, 6), At(v, 9));
    // A marker value: when the segments do not cross, the point handed in must come back exactly
    // as it was.
    XPoint3 p(-1, -1, -1);
    const std::int16_t found = IntersectionElement(&s1, &s2, &p);
    // A wrong answer ends the test here, so the rows after it are not checked. Comparing points
    // would mean little once the answers disagree.
    ASSERT_EQ(found, std::int16_t(v[12]));
    if (found == 0)
      ExpectNear(p, At(v, 13), 1e-6, "segment crossing");
    else
      EXPECT_EQ(p, XPoint3(-1, -1, -1));
  }
}

TEST(IntersectionOracle, SegmentArcCrossingNearestTheHintWithinTheWholeUnitsOfThePlane)
{
  // Numbers 0 to 5 are the segment's ends, 6 to 14 the arc's three points, 15 to 17 the hint, 18
  // the answer and 19 to 21 the crossing.
  for (auto const& v : Rows("segcer")) {
    Segment3 s = Seg(At(v, 0), At(v, 3));
    Cercle c = Fait(At(v, 6), At(v, 9), At(v, 12));
    XPoint3 p = At(v, 15);
    // Either order of the two elements.
    for (bool arcFirst : {false, true}) {
      // The call reads the hint from q and writes the crossing over it. A fresh copy lets the
      // second order start from the same hint, not from the first order's result.
      XPoint3 q = p;
      const std::int16_t found = arcFirst ? IntersectionElement(&c, &s, &q) : IntersectionElement(&s, &c, &q);
      ASSERT_EQ(found, std::int16_t(v[18]));
      // The tolerance is 1.5 here, against 1e-6 for two segments, to leave room for the whole
      // units of the arc's plane.
      if (found == 0)
        ExpectNear(q, At(v, 19), 1.5, "segment-arc crossing");
      else
        EXPECT_EQ(q, p);
    }
  }
}

TEST(IntersectionOracle, ArcArcCrossingNearestTheHint)
{
  for (auto const& v : Rows("cercer")) {
    Cercle c1 = Fait(At(v, 0), At(v, 3), At(v, 6)), c2 = Fait(At(v, 9), At(v, 12), At(v, 15));
    // p goes in as the hint and comes out as the crossing, so the failure branch reads the hint
    // from the row again.
    XPoint3 p = At(v, 18);
    const std::int16_t found = IntersectionElement(&c1, &c2, &p);
    ASSERT_EQ(found, std::int16_t(v[21]));
    if (found == 0)
      ExpectNear(p, At(v, 22), 1e-4, "arc-arc crossing");
    else
      EXPECT_EQ(p, At(v, 18));
  }
}

TEST(IntersectionOracle, ArcsThatAreNotNumbersHaveNoCrossingAndLeaveTheHint)
{
  // With ordinary numbers in place of nan, the three cases describe the same two arcs: radius
  // 100000 about x = 0 and x = 50000. They would cross at x = 25000, y = about 96825, so a refusal
  // here comes from the bad coordinate alone.
  const double nan = std::nan("");
  struct Case {
    const char* name;
    XPoint3 first[3], second[3];
  } const cases[] = {
      {"first arc through a point that is not a number",
       {{100000, 0, 0}, {0, nan, 0}, {-100000, 0, 0}},
       {{150000, 0, 0}, {50000, 100000, 0}, {-50000, 0, 0}}},
      {"second arc through a point that is not a number",
       {{100000, 0, 0}, {0, 100000, 0}, {-100000, 0, 0}},
       {{nan, 0, 0}, {50000, 100000, 0}, {-50000, 0, 0}}},
      {"both arcs lifted out of their plane by not-a-number",
       {{100000, 0, nan}, {0, 100000, 0}, {-100000, 0, 0}},
       {{150000, 0, 0}, {50000, 100000, nan}, {-50000, 0, 0}}},
  };
  for (Case const& k : cases) {
    Cercle c1 = Fait(k.first[0], k.first[1], k.first[2]), c2 = Fait(k.second[0], k.second[1], k.second[2]);
    // The hint lies close to where the sound arcs would cross and is finite, so a not-a-number
    // written into p shows up in the comparison.
    const XPoint3 hint(25000, 90000, 0);
    XPoint3 p = hint;
    EXPECT_EQ(IntersectionElement(&c1, &c2, &p), -1) << k.name;
    EXPECT_EQ(p, hint) << k.name;
  }
}

TEST(IntersectionOracle, FilletOfTwoSegmentsAsTheOracleBuildsIt)
{
  for (auto const& v : Rows("fillet")) {
    Segment3 s1 = Seg(At(v, 0), At(v, 3)), s2 = Seg(At(v, 6), At(v, 9));
    Cercle arc;
    // TangSegSeg answers 0 on success. The row's point at 12 to 14 goes in with the two segments,
    // and the numbers from 15 on describe the arc expected back.
    ASSERT_EQ(arc.TangSegSeg(At(v, 12), s1, s2), 0);
    XPoint3 p;
    // The start of the arc belongs to s1 and its end to s2, so swapping the segments would swap
    // these two points. p is scratch space, compared before the next getter reuses it.
    ExpectNear(*arc.GetPDep(&p), At(v, 15), 1e-6, "tangency on the first segment");
    ExpectNear(*arc.GetPFin(&p), At(v, 18), 1e-6, "tangency on the second segment");
    ExpectNear(arc.GetCentre(), At(v, 21), 1e-6, "centre");
    EXPECT_NEAR(arc.GetRayon(), v[24], 1e-6);
    ExpectNear(*arc.GetPInter(&p), At(v, 25), 1e-6, "intermediate point");
  }
}

TEST(IntersectionOracle, ArcBoxesAreExactAndHoldEverySampledPoint)
{
  for (auto const& v : Rows("box")) {
    // A nonzero number 9 asks for the full circle through the three points instead of the arc
    // between them.
    Cercle c = Fait(At(v, 0), At(v, 3), At(v, 6), v[9] != 0.0);
    ASSERT_EQ(c.CalculEncombrement(), 1);
    XPoint3 min, max;
    c.GetEncombrement(&min, &max);
    ExpectNear(min, At(v, 10), 1e-6, "box minimum");
    ExpectNear(max, At(v, 13), 1e-6, "box maximum");
    // Points sampled along the arc (or circle) all lie in the box.
    double a1 = 0, a2 = 0, step = 0;
    std::uint32_t n = 0;
    // O, U and V describe the curve as O + U cos t + V sin t, so U and V carry the radius in their
    // length. The step and count from GetParam are not used below.
    XPoint3 O;
    XVecteur3 U, V;
    c.GetParam(a1, a2, step, n, O, U, V);
    // A full circle is sampled over a whole turn from a1, whatever end angle GetParam gave.
    if (v[9] != 0.0) {
      a2 = a1 + 2 * 3.141592653589793;
    }
    // 201 samples take in both ends: k = 0 gives a1 and k = 200 gives a2. The formula also holds
    // when a2 is less than a1.
    for (int k = 0; k <= 200; ++k) {
      const double t = a1 + (a2 - a1) * k / 200.0;
      const XPoint3 q = O + U * std::cos(t) + V * std::sin(t);
      EXPECT_GE(q.x, min.x - 1e-6);
      EXPECT_GE(q.y, min.y - 1e-6);
      EXPECT_GE(q.z, min.z - 1e-6);
      EXPECT_LE(q.x, max.x + 1e-6);
      EXPECT_LE(q.y, max.y + 1e-6);
      EXPECT_LE(q.z, max.z + 1e-6);
    }
  }
}
