// Wall-junction geometry: walls stopped against another wall and mitred corners, directly and through
// the T and L junction replays, which hide the joined faces and leave both walls whole on failure.
#include "BlocStand.h"

#include "elements/building/IntersectionBloc.h"
#include "elements/building/Raccord.h"

#include <gtest/gtest.h>

using namespace blocstand;

namespace {

// An axis wall from a to e along x or y, 20000 wide, centred, 250000 high, in the history layout:
// face 0 on the left of the axis, face 2 on the right, face 3 at a, face 1 at e.
std::vector<XPoint3> AxisWall(XPoint3 a, XPoint3 e)
{
  // Normer(1.0) brings the axis to unit length, so the 10000 below is a true half width. The
  // points a and e must differ, or there is no direction to scale.
  XVecteur3 d = e - a;
  d.Normer(1.0);
  // The axis turned a quarter turn to the left: a wall along +x gets s = (0, 10000, 0), and one
  // along -y gets s = (10000, 0, 0).
  const XVecteur3 s(-d.y * 10000, d.x * 10000, 0);
  const XVecteur3 up(0, 0, 250000);
  // Four bottom corners, then the four above them in the same order. From (0, 0, 0) to (400000, 0,
  // 0) the bottom runs (0, 10000), (400000, 10000), (400000, -10000), (0, -10000), so corners 0
  // and 3 are at a, and 1 and 2 at e.
  return {a + s, e + s, e - s, a - s, a + s + up, e + s + up, e - s + up, a - s + up};
}

std::uint32_t AddWall(Stand& s, const std::vector<XPoint3>& c)
{
  return s.AddBloc({c[0], c[1], c[2], c[3]}, {c[4], c[5], c[6], c[7]});
}

std::int16_t Code(std::int16_t side, std::int16_t end)
{
  // The side face goes in the high byte and the end face in the low one: Code(2, 3) is 515. A
  // negative side gives a negative code, as Code(-1, 1) = -255.
  return std::int16_t(side * 256 + end);
}

}  // namespace

TEST(JunctionTest, TeeStopsOrLengthensTheFirstWall)
{
  struct Case {
    const char* name;
    double otherX;
    std::int16_t fa, fb;
    std::int16_t answer;
    double endX;
  };
  // Here 1 means the wall was reshaped and 0 that it was refused, unlike the element crossings,
  // where 0 is success. A refused wall keeps its end at 400000.
  const Case cases[] = {
      {"shortened to the other wall", 300000, 1, 0, 1, 300000},
      {"lengthened to the other wall", 500000, 1, 0, 1, 500000},
      {"a face parallel to the edges", 300000, 1, 1, 0, 400000},
      {"a face number beyond the solid", 300000, 1, 6, 0, 400000},
      {"a negative face number", 300000, -1, 0, 0, 400000},
  };
  for (const Case& k : cases) {
    // A fresh stand for each case, since a successful call moves the first wall's corners.
    Stand s;
    const std::uint32_t a = AddWall(s, AxisWall({0, 0, 0}, {400000, 0, 0}));
    const std::uint32_t b = s.AddBox({k.otherX, -100000, 0}, {k.otherX + 20000, 100000, 250000});
    const std::vector<XPoint3> before = Corners(*s.B(b));
    EXPECT_EQ(IntersectionBlocT(s.B(a), s.B(b), k.fa, k.fb), k.answer) << k.name;
    // Corners 0 and 3 are the end away from the junction. They are compared exactly, because they
    // must not be recomputed even with a tiny rounding.
    for (std::uint32_t i : {0u, 3u})
      EXPECT_TRUE(s.B(a)->StoredBas(i).x == 0.0 && s.B(a)->StoredHaut(i).x == 0.0) << k.name;
    EXPECT_NEAR(s.B(a)->StoredBas(1).x, k.endX, 1e-6) << k.name;
    EXPECT_NEAR(s.B(a)->StoredHaut(2).x, k.endX, 1e-6) << k.name;
    EXPECT_TRUE(SameCorners(*s.B(b), before, 0)) << k.name;
  }
}

TEST(JunctionTest, MitreCutsBothEndsOnTheDiagonal)
{
  // Wall a along +x and wall b along -y, both running 50000 past the corner at the origin.
  struct Case {
    const char* name;
    std::int16_t ca, cb;
    std::int16_t answer;
    // In these cases a's side number ends up equal to b's, while its end number stays 3.
    std::int16_t caAfter;
  };
  const Case cases[] = {
      {"outer sides named", Code(2, 3), Code(2, 1), 1, Code(2, 3)},
      {"outer and inner sides named", Code(2, 3), Code(0, 1), 1, Code(0, 3)},
      {"inner and outer sides named", Code(0, 3), Code(2, 1), 1, Code(2, 3)},
  };
  for (const Case& k : cases) {
    Stand s;
    Bloc a, b;
    // The walls meet at a's start (face 3) and b's end (face 1). Face 2 is the outer side of both,
    // at y = -10000 and x = -10000, and face 0 the inner side, so the outer sides meet at (-10000,
    // -10000) and the inner ones at (10000, 10000).
    const std::vector<XPoint3> ca = AxisWall({-50000, 0, 0}, {300000, 0, 0});
    const std::vector<XPoint3> cb = AxisWall({0, 300000, 0}, {0, -50000, 0});
    a.SetPtBasHaut(&ca[0], &ca[4]);
    b.SetPtBasHaut(&cb[0], &cb[4]);
    // The codes are passed by pointer and a's may be rewritten, so the call works on copies.
    std::int16_t codeA = k.ca, codeB = k.cb;
    ASSERT_EQ(IntersectionBlocL(&a, &b, &codeA, &codeB), k.answer) << k.name;
    EXPECT_EQ(codeA, k.caAfter) << k.name;
    EXPECT_EQ(codeB, k.cb) << k.name;
    // a's end (face 3: B3, B0) and b's end (face 1: B1, B2) both on the line x = y.
    EXPECT_TRUE(Near(a.StoredBas(0), {10000, 10000, 0}, 1e-6)) << k.name;
    // Corner 3 of a moves from x = -50000 to -10000 and corner 0 to +10000, so the outer side
    // stays 20000 longer than the inner one.
    EXPECT_TRUE(Near(a.StoredBas(3), {-10000, -10000, 0}, 1e-6)) << k.name;
    EXPECT_TRUE(Near(b.StoredBas(1), {10000, 10000, 0}, 1e-6)) << k.name;
    EXPECT_TRUE(Near(b.StoredBas(2), {-10000, -10000, 0}, 1e-6)) << k.name;
    EXPECT_TRUE(Near(a.StoredHaut(0), {10000, 10000, 250000}, 1e-6)) << k.name;
    // The far end of the wall must stay where it was.
    EXPECT_TRUE(Near(a.StoredBas(1), ca[1])) << k.name;
  }
}

TEST(JunctionTest, MitreOfWallsInLineOrWithBadCodesChangesNothing)
{
  Stand s;
  const std::vector<XPoint3> ca = AxisWall({0, 0, 0}, {300000, 0, 0});
  const std::vector<XPoint3> cb = AxisWall({300000, 0, 0}, {600000, 0, 0});
  // The first pair names real faces, but the walls lie in one line and their sides are parallel,
  // so no corner exists. The others carry side 7, side -1 and end 9, which no face of the solid
  // has.
  for (auto [first, second] : {std::pair{Code(2, 1), Code(2, 3)}, std::pair{Code(7, 1), Code(2, 3)},
                               std::pair{Code(-1, 1), Code(2, 3)}, std::pair{Code(2, 9), Code(2, 3)}}) {
    Bloc a, b;
    a.SetPtBasHaut(&ca[0], &ca[4]);
    b.SetPtBasHaut(&cb[0], &cb[4]);
    std::int16_t codeA = first, codeB = second;
    EXPECT_EQ(IntersectionBlocL(&a, &b, &codeA, &codeB), 0);
    EXPECT_EQ(codeA, first);
    // A tolerance of 0: a refusal must come before any corner is written, not be undone afterwards
    // by calculation.
    EXPECT_TRUE(SameCorners(a, ca, 0));
    EXPECT_TRUE(SameCorners(b, cb, 0));
  }
}

TEST(JunctionTest, JunctionReplaysReshapeTheRealWallsAndHideTheirFaces)
{
  Stand s;
  BuildingEditsForward edits;
  const std::uint32_t a = AddWall(s, AxisWall({-50000, 0, 0}, {300000, 0, 0}));
  const std::uint32_t b = AddWall(s, AxisWall({0, 300000, 0}, {0, -50000, 0}));
  // The same walls and codes as the mitre case with outer and inner sides named, so the replay
  // must reach the same corners and the same rewritten code.
  const std::uint32_t ell = elemtest::Add<RaccordL>(s.t.base, [&](RaccordL& j) {
    j.IRaccordL(&s.t.base, nullptr, a, b, Code(2, 3), Code(0, 1));
  });
  s.B(a)->MiseAJourFamille(1);
  ASSERT_EQ(s.t.base.GetElem(ell)->ExecuteHistos(), 0);
  auto* junction = static_cast<RaccordL*>(s.t.base.GetElem(ell));
  // The code rewritten by the mitre is kept in the junction itself, not just in a local copy.
  EXPECT_EQ(junction->GetFace1(), Code(0, 3));
  EXPECT_TRUE(Near(s.B(a)->StoredBas(0), {10000, 10000, 0}, 1e-6));
  EXPECT_TRUE(Near(s.B(b)->StoredBas(2), {-10000, -10000, 0}, 1e-6));
  EXPECT_EQ(s.B(a)->GetVisibilite() & ElemRelation::FaceBits(3), 0u);
  EXPECT_EQ(s.B(b)->GetVisibilite() & ElemRelation::FaceBits(1), 0u);
  // Face 1 of a is its far end, outside the junction, and must not be hidden along with face 3.
  EXPECT_NE(s.B(a)->GetVisibilite() & ElemRelation::FaceBits(1), 0u);
  // Killing the junction shows the ends again.
  junction->Tuer(1);
  // Comparing with the whole mask demands that each bit of the face is back; a test for nonzero
  // would accept part of it.
  EXPECT_EQ(s.B(a)->GetVisibilite() & ElemRelation::FaceBits(3), ElemRelation::FaceBits(3));
  EXPECT_EQ(s.B(b)->GetVisibilite() & ElemRelation::FaceBits(1), ElemRelation::FaceBits(1));
}

TEST(JunctionTest, FailedJunctionReplaysLeaveBothWallsWhole)
{
  Stand s;
  BuildingEditsForward edits;
  const std::vector<XPoint3> ca = AxisWall({0, 0, 0}, {300000, 0, 0});
  const std::vector<XPoint3> cb = AxisWall({300000, 0, 0}, {600000, 0, 0});
  const std::uint32_t a = AddWall(s, ca);
  const std::uint32_t b = AddWall(s, cb);
  const std::uint32_t ell = elemtest::Add<RaccordL>(s.t.base, [&](RaccordL& j) {
    j.IRaccordL(&s.t.base, nullptr, a, b, Code(2, 1), Code(2, 3));
  });
  // Face 1 is a's end, but face 0 of b is a side running along x like a's own edges, so
  // lengthening a can never reach it.
  const std::uint32_t tee = elemtest::Add<RaccordT>(s.t.base, [&](RaccordT& j) {
    j.IRaccordT(&s.t.base, nullptr, a, b, 1, 0);
  });
  s.B(a)->MiseAJourFamille(1);
  // The geometry's refusal of 0 comes out of the replay as -1.
  EXPECT_EQ(s.t.base.GetElem(ell)->ExecuteHistos(), -1);
  EXPECT_EQ(s.t.base.GetElem(tee)->ExecuteHistos(), -1);
  EXPECT_TRUE(SameCorners(*s.B(a), ca, 0));
  EXPECT_TRUE(SameCorners(*s.B(b), cb, 0));
  // No face may stay hidden after a failure, or the walls would show a hole where no joint was
  // made.
  EXPECT_EQ(s.B(a)->GetVisibilite(), Bloc::kVisibiliteInitiale);
}
