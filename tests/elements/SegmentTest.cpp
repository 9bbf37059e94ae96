// Segments: the replays of the segment commands, tangent points, nearest points, the working-plane
// test, the explosion, the transform and the projected copy.
#include "SegmentArcPointHistory.h"

#include "foundation/TMatrice4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drafttest;

namespace {

struct SegmentElement : ::testing::Test {
  elemtest::TestBase t;
  // Inside these tests this member hides drafttest::Seg, which builds a free-standing segment from
  // two points; here Seg takes an ID and looks the element up in the base.
  Segment3* Seg(std::uint32_t id) { return elemtest::Get<Segment3>(t.base, id); }
};

}  // namespace

TEST_F(SegmentElement, TwoPointCommandsAndLengthsRebuildTheEnds)
{
  struct Case {
    std::uint32_t fonction;
    std::vector<double> params;
    XPoint3 p1, p2;
  };
  const XPoint3 o(0, 0, 0), x(1000, 0, 0);
  // The first three commands take both points as they are. 1205 measures 400 from the first point
  // towards the second. 1206 centres the length on the middle: 500 - 200 = 300 and 500 + 200 =
  // 700.
  const Case cases[] = {{1200, {}, o, x},
                        {1201, {}, o, x},
                        {1207, {}, o, x},
                        {1205, {400}, o, {400, 0, 0}},
                        {1206, {400}, {300, 0, 0}, {700, 0, 0}}};
  for (Case const& k : cases) {
    std::uint32_t id = AjouterAvecHistoire<Segment3>(t.base, {k.fonction, {Libre(o), Libre(x)}, k.params});
    EXPECT_EQ(Rejouer(t.base, id), 0) << k.fonction;
    ExpectPoint(Seg(id)->GetPt1(), k.p1, "first end");
    ExpectPoint(Seg(id)->GetPt2(), k.p2, "second end");
    // No fill function is passed and nothing else touches the element, so the flag has to come
    // from adding or replaying it.
    EXPECT_TRUE(Seg(id)->Is(elemflag::kModified));
    t.base.Unlock();
  }
}

TEST_F(SegmentElement, FailedTwoPointReplaysAnswerNonZero)
{
  const XPoint3 a(5, 5, 5), b(10, 0, 0);
  // Equal points leave the ends as they were.
  std::uint32_t same = AjouterAvecHistoire<Segment3>(t.base, {1200, {Libre(b), Libre(b)}, {}}, [&](Segment3& s) {
    s.SetPt1(&a);
  });
  // Both points are at b, while the end was preset to a, so any write to the first end would show
  // in the next check.
  EXPECT_EQ(Rejouer(t.base, same), -1);
  ExpectPoint(Seg(same)->GetPt1(), a, "untouched end");
  // A length command without its length reports the missing parameter.
  std::uint32_t shortHistory = AjouterAvecHistoire<Segment3>(t.base, {1205, {Libre({}), Libre(b)}, {}});
  // Any non-zero answer will do, since the error comes from reading the parameter and is not the
  // plain -1 of the other two cases.
  EXPECT_NE(Rejouer(t.base, shortHistory), 0);
  // A command that is not the segment's own changes nothing.
  std::uint32_t other = AjouterAvecHistoire<Segment3>(t.base, {1300, {Libre({}), Libre(b)}, {}}, [&](Segment3& s) {
    s.SetPt1(&a);
  });
  EXPECT_EQ(Rejouer(t.base, other), -1);
  ExpectPoint(Seg(other)->GetPt1(), a, "untouched end");
  t.base.Unlock();
}

TEST_F(SegmentElement, PerpendicularAndParallelToAReferenceSegment)
{
  const std::uint32_t ref = AjouterSegment(t.base, {0, 0, 0}, {1000, 0, 0});
  struct Case {
    std::uint32_t fonction;
    XPoint3 second;
  };
  // The line starts at the second point, and the third, (500, 300), only sets how far it goes.
  // Against a reference along x, the perpendicular keeps its y and ends at (0, 300), and the
  // parallel keeps its x and ends at (500, 0).
  for (Case const& k : {Case{1202, {0, 300, 0}}, Case{1203, {500, 0, 0}}}) {
    std::uint32_t id = AjouterAvecHistoire<Segment3>(
        t.base, {k.fonction, {Sur(ref, {200, 0, 0}), Libre({0, 0, 0}), Libre({500, 300, 0})}, {}});
    EXPECT_EQ(Rejouer(t.base, id), 0) << k.fonction;
    ExpectPoint(Seg(id)->GetPt1(), {0, 0, 0}, "first click");
    ExpectPoint(Seg(id)->GetPt2(), k.second, "second end");
    t.base.Unlock();
  }
}

TEST_F(SegmentElement, ReferencesThatAreMissingOrOfTheWrongKindAreRefused)
{
  const std::uint32_t arc = AjouterArc(t.base, {1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0});
  const std::uint32_t seg = AjouterSegment(t.base, {0, 0, 0}, {1000, 0, 0});
  const std::uint32_t flat = AjouterSegment(t.base, {7, 7, 7}, {7, 7, 7});
  struct Case {
    std::uint32_t fonction;
    std::uint32_t ref;
  };
  // 1202 and 1203 want a segment and 1204 wants an arc, so each is tried with the other kind. The
  // flat segment is of the right kind but has no direction to follow. 99 stands for an ID that is
  // not in use, as the test adds only ten elements, and 0 for no element.
  const Case cases[] = {{1202, arc}, {1203, arc}, {1202, 99}, {1202, flat}, {1204, seg}, {1204, 99}, {1204, 0}};
  for (Case const& k : cases) {
    std::uint32_t id = AjouterAvecHistoire<Segment3>(
        t.base, {k.fonction, {Sur(k.ref, {3000, 0, 0}), Libre({0, 0, 0}), Libre({500, 300, 0})}, {}});
    EXPECT_EQ(Rejouer(t.base, id), -1) << k.fonction << " on " << k.ref;
  }
}

TEST_F(SegmentElement, TangentFromAPointTakesTheContactNearerTheClickOnTheArc)
{
  // The full flag makes this the whole circle, so the contact below the x axis lies on it as well
  // as the one above.
  const std::uint32_t arc = AjouterArc(t.base, {1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0}, true);
  // Seen from (2000, 0), a contact lies at x = 1000 x 1000 / 2000 = 500 and y = +/- sqrt(1000^2 -
  // 500^2), about 866. The clicks at y = 900 and y = -900 each pick the contact on their own side.
  const double h = 1000 * std::sqrt(3.0) / 2;
  struct Case {
    XPoint3 click, from;
    std::int16_t answer;
    XPoint3 first;
  };
  const Case cases[] = {
      {{400, 900, 0}, {2000, 0, 0}, 0, {500, h, 0}},
      {{400, -900, 0}, {2000, 0, 0}, 0, {500, -h, 0}},
      // On the circle: its own tangent point, so both ends meet.
      {{0, 0, 0}, {0, 1000, 0}, -1, {0, 1000, 0}},
      // Inside: no tangent at all.
      {{0, 0, 0}, {100, 100, 0}, -1, {0, 0, 0}},
  };
  for (Case const& k : cases) {
    std::uint32_t id = AjouterAvecHistoire<Segment3>(t.base, {1204, {Sur(arc, k.click), Libre(k.from)}, {}});
    EXPECT_EQ(Rejouer(t.base, id), k.answer) << k.from.x << " " << k.from.y;
    // The ends are checked only after a successful replay; the expected point in the refused rows
    // is not read.
    if (k.answer == 0) {
      ExpectPoint(Seg(id)->GetPt1(), k.first, "tangent point");
      ExpectPoint(Seg(id)->GetPt2(), k.from, "second end");
    }
    t.base.Unlock();
  }
}

TEST(PointTangentCercle, CountsForEveryPlaceOfThePoint)
{
  XPoint3 out[2];
  const XVecteur3 n(0, 0, 1);
  // The answer is the number of contacts, or -1 for a point inside. A zero radius is its own case:
  // no contact when the point is the centre itself, otherwise one, at the centre. A point on the
  // circle is its own single contact.
  EXPECT_EQ(PointTangentCercle({0, 0, 0}, 1000, n, {500, 0, 0}, out), -1);
  EXPECT_EQ(PointTangentCercle({0, 0, 0}, 0, n, {0, 0, 0}, out), 0);
  ASSERT_EQ(PointTangentCercle({0, 0, 0}, 1000, n, {0, 1000, 0}, out), 1);
  EXPECT_EQ(out[0], XPoint3(0, 1000, 0));
  ASSERT_EQ(PointTangentCercle({5, 5, 0}, 0, n, {100, 5, 0}, out), 1);
  EXPECT_EQ(out[0], XPoint3(5, 5, 0));
  // Stops the test unless both entries were filled, because the loop reads both. For the contact
  // (500, 866) the product is 500 x (500 - 2000) + 866^2, which is 0.
  ASSERT_EQ(PointTangentCercle({0, 0, 0}, 1000, n, {2000, 0, 0}, out), 2);
  // Each contact sees the centre and the point at a right angle.
  for (XPoint3 const& p : out)
    EXPECT_NEAR((p - XPoint3(0, 0, 0)) * (p - XPoint3(2000, 0, 0)), 0.0, 1e-6);
}

TEST_F(SegmentElement, NearestPointsCornersAndDistances)
{
  Segment3 s;
  XPoint3 a(0, 0, 0), b(1000, 0, 0);
  s.SetPt1(&a);
  s.SetPt2(&b);
  XPoint3 p(1500, 300, 0);
  EXPECT_EQ(*s.PointProche(&p), XPoint3(1500, 0, 0));  // the foot is not clamped to the ends
  // A fresh point, as p was handed to PointProche by address.
  XPoint3 q(1500, 300, 0);
  EXPECT_NEAR(s.DistPtElem(&q), std::hypot(500.0, 300.0), 1e-9);  // the distance is
  struct Corner {
    XPoint3 p;
    std::int32_t index;
  };
  // Answers 0 and 1 are the ends and 2 is the middle. The click at 250 is equally far from the
  // first end and the middle, and the tie goes to the end. The click at (500, 900) shows that
  // distance from the line does not stop an answer.
  for (Corner const& c : {Corner{{-10, 0, 0}, 0}, Corner{{990, 5, 0}, 1}, Corner{{480, 0, 0}, 2}, Corner{{500, 900, 0}, 2},
                          Corner{{250, 0, 0}, 0}}) {
    XPoint3 click = c.p;
    EXPECT_EQ(s.CoinProche(&click), c.index) << c.p.x;
  }
  XPoint3 m;
  EXPECT_EQ(s.GetPt(&m, 2), 0);
  EXPECT_EQ(m, XPoint3(500, 0, 0));
  XPoint3 untouched(1, 2, 3);
  // Index 2 is the last valid one; beyond it the caller's point must stay as it was.
  EXPECT_EQ(s.GetPt(&untouched, 3), -1);
  EXPECT_EQ(untouched, XPoint3(1, 2, 3));
  // This is the segment's direction crossed with the given axis, (1000, 0, 0) x (0, 0, 1) = (0,
  // -1000, 0), and it keeps the segment's length instead of being scaled to 1.
  EXPECT_EQ(s.VecteurNormal({0, 0, 1}, nullptr), XVecteur3(0, -1000, 0));
  // A segment whose ends meet is not coherent and answers its first end for every point.
  Segment3 flat;
  flat.SetPt1(&a);
  flat.SetPt2(&a);
  EXPECT_FALSE(flat.IsCoherent());
  EXPECT_EQ(flat.CoinProche(&p), 0);
  EXPECT_TRUE(s.IsCoherent());
}

TEST_F(SegmentElement, AllongerMovesOneEndToTheLevelOfThePoint)
{
  Segment3 s;
  XPoint3 a(0, 0, 0), b(1000, 0, 0);
  s.SetPt1(&a);
  s.SetPt2(&b);
  // The point is dropped squarely onto the segment's line, so its y of 200 is lost and only 1500
  // along the line counts. The last argument picks the end to move: 1 for the second, 0 for the
  // first.
  EXPECT_EQ(s.Allonger({1500, 200, 0}, 1), 0);
  EXPECT_EQ(s.GetPt2(), XPoint3(1500, 0, 0));
  EXPECT_EQ(s.Allonger({-300, 0, 9}, 0), 0);
  EXPECT_EQ(s.GetPt1(), XPoint3(-300, 0, 0));
  Segment3 flat;
  flat.SetPt1(&a);
  flat.SetPt2(&a);
  // Ends that meet give no line to extend along, so the call is refused and the end stays.
  EXPECT_EQ(flat.Allonger({5, 0, 0}, 1), -1);
  EXPECT_EQ(flat.GetPt2(), a);
}

TEST_F(SegmentElement, WorkingPlaneCutAndBox)
{
  elemtest::DessinDouble drawing;
  struct Case {
    XPoint3 a, b;
    std::int32_t cut;
  };
  // The plane here is z = 0. An end lying exactly on it counts as a cut, as the first row shows;
  // otherwise the ends must be on opposite sides.
  const Case cases[] = {{{0, 0, 0}, {100, 0, 50}, 1}, {{0, 0, 10}, {100, 0, 50}, 0}, {{0, 0, -10}, {100, 0, 50}, 1},
                        {{0, 0, -10}, {100, 0, -50}, 0}};
  for (Case const& k : cases) {
    Segment3 s;
    s.SetPt1(&k.a);
    s.SetPt2(&k.b);
    EXPECT_EQ(s.CoupeGreen(nullptr), k.cut) << k.a.z << " " << k.b.z;
  }
  Segment3 s;
  XPoint3 a(5, -1, 7), b(-3, 4, 2);
  s.SetPt1(&a);
  s.SetPt2(&b);
  EXPECT_EQ(s.CalculEncombrement(), 1);
  XPoint3 min, max;
  s.GetEncombrement(&min, &max);
  // Each coordinate is taken on its own, so a corner of the box can mix both ends: here x and z
  // come from b and y from a.
  EXPECT_EQ(min, XPoint3(-3, -1, 2));
  EXPECT_EQ(max, XPoint3(5, 4, 7));
}

TEST_F(SegmentElement, ExplosionSendsThePenThenTheSegment)
{
  std::uint32_t id = AjouterSegment(t.base, {1, 2, 3}, {4, 5, 6});
  Seg(id)->SetTexture(3);
  Seg(id)->SetEpaisseur(2);
  Seg(id)->SetCouleur(0xABCDEF);
  Enregistreur proc;
  proc.SetOwnColours(true);
  EXPECT_EQ(Seg(id)->DoExplosion(proc), 0);
  ASSERT_EQ(proc.plumes.size(), 1u);
  // The order is that of ActionPlume's arguments as Enregistreur stores them: line type, width,
  // colour.
  EXPECT_EQ(proc.plumes[0], (std::vector<std::uint32_t>{3, 2, 0xABCDEF}));
  ASSERT_EQ(proc.segs.size(), 1u);
  EXPECT_EQ(proc.segs[0][0], XPoint3(1, 2, 3));
  EXPECT_EQ(proc.segs[0][1], XPoint3(4, 5, 6));
  t.base.Unlock();
}

TEST_F(SegmentElement, TransformMovesTheEndsOrOnlyTheHistory)
{
  TMatrice4 shift;
  shift.Identite();
  shift.SetTranslate(0, 0, 100);
  // No history: the ends move at once.
  std::uint32_t plain = AjouterSegment(t.base, {0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(Seg(plain)->ModifierElem(&shift, 0), 1);
  EXPECT_EQ(Seg(plain)->GetPt1().z, 100.0);
  // With a history and mode 0: the ends wait for the replay, which then follows the moved points.
  std::uint32_t kept = AjouterAvecHistoire<Segment3>(t.base, {1200, {Libre({0, 0, 0}), Libre({10, 0, 0})}, {}},
                                                     [](Segment3& s) {
                                                       XPoint3 b(10, 0, 0);
                                                       s.SetPt2(&b);
                                                     });
  EXPECT_EQ(Seg(kept)->ModifierElem(&shift, 0), 1);
  // Only the points in the history have moved so far; the stored end still has its old height
  // until the replay.
  EXPECT_EQ(Seg(kept)->GetPt1().z, 0.0);
  EXPECT_EQ(Rejouer(t.base, kept), 0);
  EXPECT_EQ(Seg(kept)->GetPt2(), XPoint3(10, 0, 100));
  // Mode 1 moves the ends even with a history.
  EXPECT_EQ(Seg(kept)->ModifierElem(&shift, 1), 1);
  // The replay had brought the end to 100, and mode 1 adds another 100 directly.
  EXPECT_EQ(Seg(kept)->GetPt2().z, 200.0);
  t.base.Unlock();
}

TEST_F(SegmentElement, ProjectedCopyReportsMappedEndsButStoresThemAsPlaced)
{
  std::uint32_t id = AjouterSegment(t.base, {0, 0, 50}, {100, 0, 50});
  TMatrice4 flatten;
  // A z scale of 0 flattens what is reported: the ends at z = 50 read as z = 0 while the matrix is
  // in use.
  flatten.InitScale(1, 1, 0);
  t.base.SetMatrice(&flatten, nullptr);
  t.base.SetUseMatrice(1);
  Segment3* s = Seg(id);
  EXPECT_EQ(s->GetPt1(), XPoint3(0, 0, 0));
  XPoint3 p;
  s->GetPt(&p, 1);
  EXPECT_EQ(p, XPoint3(100, 0, 0));
  // Allonger works on the stored ends.
  EXPECT_EQ(s->Allonger({200, 0, 0}, 1), 0);
  t.base.SetUseMatrice(0);
  // With the matrix off the stored end shows: x was moved to 200 by Allonger, and z is still 50.
  // Had the mapped ends been stored, the height would have been lost.
  EXPECT_EQ(s->GetPt2(), XPoint3(200, 0, 50));
  t.base.Unlock();
}
