// Outlines: path exploration, point numbering, normals, the side visitors (inside, planar, nearest
// side, perimeter), the engine's four-point outline, and the record in its three layouts.
#include "ContourStand.h"
#include "RecordReading.h"
#include "database/HexFixture.h"
#include "database/KuvDocFile.h"
#include "elements/drafting/ContourVisiteurs.h"
#include "foundation/PointSet.h"
#include "foundation/TMatrice4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace contourtest;
using drafttest::ExpectPoint;

namespace {

// Checks outlines from their point runs up to whole documents. The tests on this fixture store
// runs of points in a database, then query the mapped outline directly or send its path to a
// visitor such as Trace, which logs the calls it receives. The tests after them work without the
// fixture: on the four-point outline held outside a database, on records read from bytes and
// written back, and on styles carried between databases. In the fixture's tests a pointer from Get
// is used until the database is unlocked.
struct ContourElement : ::testing::Test {
  Base b;
  Contour* Get(std::uint32_t id) { return elemtest::Get<Contour>(b.t.base, id); }
  // Gives the path as letters: M for a move, S for a side, A for an arc. The log belongs to the
  // visitor, so the record can be unlocked before it is returned.
  std::string Chemin(std::uint32_t id)
  {
    Trace t;
    Get(id)->DoExplosionContourBase(t);
    b.t.base.Unlock();
    return t.log;
  }
};

// Counterclockwise seen from +z, with sides of 1000: the expected normal (0, 0, 1), perimeter 4000
// and area 1e6 all follow from this.
const Points kCarre{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};

}  // namespace

TEST_F(ContourElement, PathExplorationFollowsRunsAndTheClosingSide)
{
  struct Case {
    std::vector<Points> runs;
    std::uint32_t flags;
    const char* log;
  };
  const Points two{{0, 0, 0}, {10, 0, 0}};
  const Points one{{5, 5, 0}};
  // A run of n points gives one move and n - 1 sides, so kCarre gives MSSS. Closing adds one side
  // for the whole outline, not one for each run, and a single closed point still gets a side of no
  // length. Without runs nothing is sent, even when closed.
  const Case cases[] = {
      {{two}, 0, "MS"},
      {{two}, Contour::kFerme, "MSS"},
      {{one}, 0, "M"},
      {{one}, Contour::kFerme, "MS"},
      {{kCarre, two}, 0, "MSSSMS"},
      {{kCarre, two}, Contour::kFerme, "MSSSMSS"},
      {{}, Contour::kFerme, ""},
  };
  for (Case const& k : cases) {
    const std::uint32_t id = Ajouter<Contour>(b.t.base, k.runs, k.flags);
    EXPECT_EQ(Chemin(id), k.log);
  }
  // The closing side of two runs goes from the end of the last to the start of the first.
  const std::uint32_t id = Ajouter<Contour>(b.t.base, {kCarre, two}, Contour::kFerme);
  Trace t;
  Get(id)->DoExplosionContourBase(t);
  b.t.base.Unlock();
  ExpectPoint(t.segs.back()[0], {10, 0, 0}, "closing side start");
  ExpectPoint(t.segs.back()[1], {0, 0, 0}, "closing side end");
}

TEST_F(ContourElement, ArcRunsStayWithinTheirPointsAndABadCountEndsTheWalk)
{
  // Two arcs: four points; the first arc runs 0 → 2 through 1, the last point is joined by a line.
  const std::uint32_t id = elemtest::Add<Contour>(
      b.t.base,
      [](Contour& c) {
        c.AddNewType(SousElContour::kPoints, 5);
        for (int i = 0; i < 5; ++i) {
          const XPoint3 p(i * 100, 0, 0);
          c.AddPt(&p);
        }
        // The count of an arc run is in arcs, at two points each, so 2 announces the four points
        // added below.
        c.AddNewType(SousElContour::kArcs, 2);
        for (int i = 0; i < 4; ++i) {
          const XPoint3 p(i * 10, 500 + i, 0);
          c.AddPt(&p);
        }
      },
      2 * 4 + 9 * 24);
  EXPECT_EQ(Get(id)->GetNbPt(), 9u);
  Trace t;
  Get(id)->DoExplosionContourBase(t);
  b.t.base.Unlock();
  // The five points give MSSSS. The arc run then gives a move, the arc, and another move before
  // the line to its last point.
  EXPECT_EQ(t.log, "MSSSSMAMS");
  // The run announces two arcs but sends one: the second would need points beyond the run's four.
  // Points are stored as start, middle, end, while the visitor receives start, end, middle.
  ASSERT_EQ(t.arcs.size(), 1u);
  ExpectPoint(t.arcs[0][1], {20, 502, 0}, "arc end, point 2 of the run");
  ExpectPoint(t.arcs[0][2], {10, 501, 0}, "arc middle, point 1 of the run");
  ExpectPoint(t.segs.back()[1], {30, 503, 0}, "last point of the run");

  // A run announcing more points than the data holds is not walked, nor anything after it.
  const std::uint32_t bad = elemtest::Add<Contour>(
      b.t.base,
      [](Contour& c) {
        c.AddNewType(SousElContour::kPoints, 2);
        const XPoint3 p;
        c.AddPt(&p);
        c.AddPt(&p);
        // Five arcs announce ten points, yet one follows. The negative count after it is never
        // reached by the walk.
        c.AddNewType(SousElContour::kArcs, 5);
        c.AddPt(&p);
        c.AddNewType(SousElContour::kPoints, -3);
      },
      3 * 4 + 3 * 24);
  EXPECT_EQ(Get(bad)->GetNbPt(), 2u);
  EXPECT_EQ(Chemin(bad), "MS");
  XPoint3 out;
  // A third point is physically present in the data, but it belongs to the rejected run and so has
  // no number.
  EXPECT_EQ(Get(bad)->GetPt(&out, 2), -1);
  b.t.base.Unlock();
}

TEST_F(ContourElement, PointsAreNumberedAcrossRunsAndSetWithoutMapping)
{
  const std::uint32_t id = Ajouter<Contour>(b.t.base, {kCarre, {{7, 8, 9}}}, 0);
  Contour* c = Get(id);
  XPoint3 p;
  // The first run takes numbers 0 to 3, so numbering goes on at 4 in the second run and ends
  // there.
  ASSERT_EQ(c->GetPt(&p, 4), 0);
  ExpectPoint(p, {7, 8, 9}, "point 4 is the second run's");
  EXPECT_EQ(c->GetPt(&p, 5), -1);
  const XPoint3 moved(1, 2, 3);
  EXPECT_EQ(c->SetPt(&moved, 1), 0);
  c->GetPt(&p, 1);
  ExpectPoint(p, moved, "set point");
  EXPECT_EQ(c->SetPt(&moved, 5), -1);
  // The nearest point: the lower number on a tie, 0 without points.
  XPoint3 between(500, -10, 0);
  const std::uint32_t square = Ajouter<Contour>(b.t.base, {kCarre}, 0);
  // Corners 0 and 1 are equally far from (500, -10), and the lower number wins.
  EXPECT_EQ(Get(square)->CoinProche(&between), 0);
  XPoint3 near(990, 1010, 0);
  EXPECT_EQ(Get(square)->CoinProche(&near), 2);
  const std::uint32_t empty = Ajouter<Contour>(b.t.base, {}, 0);
  // The answer 0 is also that of corner 0, so a caller has to check the point count to tell the
  // two apart.
  EXPECT_EQ(Get(empty)->CoinProche(&near), 0);
  b.t.base.Unlock();
}

TEST_F(ContourElement, NormalOfASquareAndOfAlignedPoints)
{
  struct Case {
    Points pts;
    XVecteur3 normal;
  };
  // The second case repeats its first point, which must be passed over to find a direction; the
  // rest turns clockwise, hence -1. Aligned points and a single point give the zero vector, so the
  // result is not of unit length for every outline.
  const Case cases[] = {
      {kCarre, {0, 0, 1}},
      {{{0, 0, 0}, {0, 0, 0}, {0, 1000, 0}, {1000, 0, 0}}, {0, 0, -1}},
      {{{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, {0, 0, 0}},
      {{{5, 5, 5}}, {0, 0, 0}},
  };
  for (Case const& k : cases) {
    const std::uint32_t id = Ajouter<Contour>(b.t.base, {k.pts}, 0);
    const XVecteur3 n = Get(id)->GetNormal(0);
    EXPECT_NEAR(n.x, k.normal.x, 1e-12);
    EXPECT_NEAR(n.y, k.normal.y, 1e-12);
    EXPECT_NEAR(n.z, k.normal.z, 1e-12);
    b.t.base.Unlock();
  }
}

namespace {

// Even-odd ray casting in the plane z = 0.
bool RayCasting(Points const& poly, double x, double y)
{
  bool in = false;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    XPoint3 const& a = poly[i];
    // The modulo joins the last vertex to the first, closing the polygon.
    XPoint3 const& c = poly[(i + 1) % n];
    // A side counts when exactly one of its ends is above y, so a vertex shared by two sides is
    // not counted twice on a plain crossing. The same test rules out horizontal sides, which keeps
    // the division from having a zero divisor. In kCarre, (500, 500) has one crossing to its
    // right, at x = 1000, and is inside.
    if ((a.y > y) != (c.y > y) && x < a.x + (y - a.y) * (c.x - a.x) / (c.y - a.y))
      in = !in;
  }
  return in;
}

}  // namespace

TEST_F(ContourElement, ContientAgreesWithRayCastingOnRandomPolygons)
{
  // The fixed seed gives the same generator sequence on every run, so a failing polygon can be
  // found again from the printed number.
  std::mt19937 rng(20);
  std::uniform_real_distribution<double> coord(-10000, 10000);
  int inside = 0, total = 0;
  for (int poly = 0; poly < 30; ++poly) {
    // Star-shaped, in either direction of travel.
    std::uniform_real_distribution<double> angle(0, 2 * M_PI), radius(1000, 8000);
    // Between 5 and 13 vertices, depending on the polygon's number.
    std::vector<double> angles(5 + poly % 9);
    for (double& a : angles)
      a = angle(rng);
    // Sorting puts the vertices in order round the origin. Left unsorted, the sides could cross
    // freely, and counting turns and counting crossings may disagree on such polygons.
    std::sort(angles.begin(), angles.end());
    if (poly % 2)
      std::reverse(angles.begin(), angles.end());
    Points pts;
    for (double a : angles) {
      const double r = radius(rng);
      pts.push_back(XPoint3(r * std::cos(a), r * std::sin(a), 0));
    }
    const std::uint32_t id = Ajouter<Contour>(b.t.base, {pts}, Contour::kFerme);
    for (int k = 0; k < 40; ++k) {
      XPoint3 p(coord(rng), coord(rng), 0);
      const bool want = RayCasting(pts, p.x, p.y);
      EXPECT_EQ(Get(id)->Contient(&p), want) << poly << " " << p.x << " " << p.y;
      inside += want;
      ++total;
    }
    b.t.base.Unlock();
  }
  // Guards the comparison itself: of the 1200 points more than 120 must be inside, or agreement
  // would mostly mean answering false.
  EXPECT_GT(inside, total / 10);
}

TEST_F(ContourElement, ContientAtTheCentreOnASideAndForAnOpenOutline)
{
  XPoint3 centre(500, 500, 0), outside(1500, 500, 0), onSide(500, 0, 0);
  const std::uint32_t ccw = Ajouter<Contour>(b.t.base, {kCarre}, Contour::kFerme);
  const Points cw(kCarre.rbegin(), kCarre.rend());
  const std::uint32_t clockwise = Ajouter<Contour>(b.t.base, {cw}, Contour::kFerme);
  const std::uint32_t open = Ajouter<Contour>(b.t.base, {kCarre}, 0);
  const std::uint32_t side = Ajouter<Contour>(b.t.base, {{kCarre[0], kCarre[1]}}, 0);
  // Away from the sides the direction of travel must not change the answer, although the sum of
  // the angles changes sign.
  for (std::uint32_t id : {ccw, clockwise}) {
    EXPECT_TRUE(Get(id)->Contient(&centre));
    EXPECT_FALSE(Get(id)->Contient(&outside));
  }
  // On a side the side adds half a turn: inside when the outline turns positively about its normal.
  EXPECT_TRUE(Get(ccw)->Contient(&onSide));
  // Open outlines count their explored sides only: three quarter turns round to one, one quarter to none.
  EXPECT_TRUE(Get(open)->Contient(&centre));
  // Seen from the centre the lone side spans 90 degrees, a quarter of a turn, which rounds to 0;
  // the open square's three sides make 0.75, which rounds to 1.
  EXPECT_FALSE(Get(side)->Contient(&centre));
  b.t.base.Unlock();
}

TEST_F(ContourElement, PlanarityNearestSideAndPerimeter)
{
  Points bent = kCarre;
  // One corner lifted by 1e-5 on a square of 1000 is already enough to lose planarity.
  bent[3].z = 1e-5;
  const std::uint32_t flat = Ajouter<Contour>(b.t.base, {kCarre}, Contour::kFerme);
  const std::uint32_t warped = Ajouter<Contour>(b.t.base, {bent}, Contour::kFerme);
  EXPECT_TRUE(Get(flat)->IsPlan());
  EXPECT_FALSE(Get(warped)->IsPlan());

  XPoint3 corner(1100, -100, 0), nearTop(500, 990, 0);
  // Sides are numbered from 1. The nearest point is the corner (1000, 0), shared by sides 1 and 2,
  // and the lower number is returned.
  EXPECT_EQ(Get(flat)->CoteProche(&corner), 1) << "equally near sides 1 and 2";
  EXPECT_EQ(Get(flat)->CoteProche(&nearTop), 3);
  const std::uint32_t single = Ajouter<Contour>(b.t.base, {{{1, 1, 1}}}, 0);
  // 0 means that there is no side, which is why numbering starts at 1.
  EXPECT_EQ(Get(single)->CoteProche(&corner), 0);

  EXPECT_DOUBLE_EQ(Get(flat)->GetPerimetrePiece(), 4000.0);
  const std::uint32_t open = Ajouter<Contour>(b.t.base, {kCarre}, 0);
  EXPECT_DOUBLE_EQ(Get(open)->GetPerimetrePiece(), 3000.0);

  double area = 0;
  ProcCalculeSurface surface(&area, nullptr);
  Get(flat)->DoExplosionContourBase(surface);
  // The visitor writes through the pointer it was given, and the total is already there after the
  // walk, while the visitor still exists.
  EXPECT_DOUBLE_EQ(area, 1e6);
  b.t.base.Unlock();
}

TEST_F(ContourElement, NearestPointAndDistanceOfFilledAndOpenOutlines)
{
  const std::uint32_t filled = Ajouter<Contour>(b.t.base, {kCarre}, Contour::kFerme | ContourTrace::kRempli);
  const std::uint32_t line = Ajouter<Contour>(b.t.base, {kCarre}, Contour::kFerme);
  XPoint3 above(300, 400, 5000);
  // A filled outline is measured as a surface: above its interior the distance is the height
  // alone, and inside it in the plane it is 0.
  EXPECT_DOUBLE_EQ(Get(filled)->DistPtElem(&above), 5000.0);
  XPoint3 inPlane(300, 400, 0);
  EXPECT_EQ(Get(filled)->DistPtElem(&inPlane), 0.0);
  // Without the fill only the sides count: the left one is 300 away and the bottom one 400.
  EXPECT_DOUBLE_EQ(Get(line)->DistPtElem(&inPlane), 300.0);
  XPoint3 p(300, 400, 0);
  // The argument is both the question and the answer, so p is a copy that may be overwritten.
  Get(line)->PointProche(&p);
  ExpectPoint(p, {0, 400, 0}, "nearest side point");
  b.t.base.Unlock();
}

TEST_F(ContourElement, TransformMovesPointsAndNormalOrOnlyTheHistory)
{
  const std::uint32_t id = Ajouter<Contour>(b.t.base, {kCarre}, 0);
  TMatrice4 m;
  m.InitTranslate(10, 20, 30);
  Contour* c = Get(id);
  // Asks for the normal before the move, so that the check below also covers an outline whose
  // normal was already worked out.
  c->GetNormal(0);
  c->ModifierElem(&m, 1);
  XPoint3 p;
  c->GetPt(&p, 2);
  ExpectPoint(p, {1010, 1020, 30}, "moved point");
  // A translation applies to points but not to directions: adding the 30 to the normal would spoil
  // its z of 1.
  const XVecteur3 n = c->GetNormal(0);
  EXPECT_NEAR(n.z, 1.0, 1e-12);
  b.t.base.Unlock();
}

TEST(Contour4, SetFourPointsDropsNearPointsAndRepeatsTheThird)
{
  // The point tolerance the program runs with.
  const double tolerance = PVX::GetEpsilon();
  // The tolerance is shared by the whole program. At 2.0, points closer than that are treated as
  // one by Set4Pt.
  PVX::InitEpsilon(2.0);
  Contour4 c;
  EXPECT_EQ(c.GetType(), elemtype::kContour);
  EXPECT_EQ(c.GetNbPt(), 4u);
  struct Case {
    Points given;
    Points want;
  };
  const XPoint3 a(0, 0, 0), bb(1000, 0, 0), cc(1000, 1000, 0), d(0, 1000, 0);
  // In the second case (1, 1) is about 1.41 from a and is dropped; the three points left are moved
  // up and the last is repeated as the fourth. In the third case only a and (2, 2), 2.83 away, are
  // distinct, which is too few, so the points of the case before stay in place.
  const Case cases[] = {
      {{a, bb, cc, d}, {a, bb, cc, d}},
      {{a, XPoint3(1, 1, 0), cc, d}, {a, cc, d, d}},
      {{a, XPoint3(1, 0, 0), XPoint3(0, 1.5, 0), XPoint3(2, 2, 0)}, {a, cc, d, d}},
  };
  // The same c serves all the cases, and the last one expects what the second left behind, so
  // their order matters.
  for (Case const& k : cases) {
    c.Set4Pt(k.given.data());
    for (std::uint32_t i = 0; i < 4; ++i) {
      XPoint3 p;
      c.GetPt(&p, i);
      ExpectPoint(p, k.want[i], "point " + std::to_string(i));
    }
  }
  // The normal comes from the triangle a, cc, d, in spite of the repeated fourth point.
  EXPECT_NEAR(c.GetNormal(0).z, 1.0, 1e-12);
  // Path of the inline run, closed.
  c.FlagON(Contour::kFerme);
  Trace t;
  c.DoExplosionContourBase(t);
  // The points are a, cc, d, d, so the third side has no length and is still sent; the fourth is
  // the closing side.
  EXPECT_EQ(t.log, "MSSSS");
  // Tests run later in the same process would otherwise keep the tolerance of 2.0.
  PVX::InitEpsilon(tolerance);
}

TEST(ContourRecord, CurrentLayoutFixtureReadsFieldByFieldAndWritesBackIdentical)
{
  const recordreading::Bytes bytes = HexFixture("elements/contour_record.hex");
  recordreading::ReadRecord r(bytes);
  // Stops here on a failed read, before the element is used.
  ASSERT_EQ(r.code, 0);
  auto* c = static_cast<Contour*>(r.Element());
  EXPECT_EQ(c->GetType(), elemtype::kContour);
  EXPECT_EQ(c->GetCouleurInt(), 0x00C0FFEEu);
  EXPECT_EQ(c->GetExt0Type(), 4);
  EXPECT_EQ(c->GetExt1Type(), 5);
  EXPECT_EQ(c->GetExt2Type(), 6);
  EXPECT_EQ(c->GetExtVal(), 750.0);
  EXPECT_EQ(c->GetBrosse(), 3u);
  EXPECT_TRUE(c->Is(Contour::kFerme | ContourTrace::kRempli | ContourTrace::kContourVisible));
  EXPECT_EQ(c->GetNbPt(), 6u);
  XPoint3 p;
  c->GetPt(&p, 5);
  ExpectPoint(p, {2500, 500, 0}, "second point of the arc run");
  // Comparing all the bytes also covers fields that have no check of their own above.
  EXPECT_EQ(recordreading::Written(c), bytes);
  std::int32_t disk = 0;
  c->DoNeedDiskSpace(disk);
  // The size announced for the record has to match what writing it really produces.
  EXPECT_EQ(std::size_t(disk), bytes.size());
}

TEST(ContourRecord, OlderLayoutsComeBackInTheCurrentOne)
{
  const recordreading::Bytes current = HexFixture("elements/contour_record.hex");
  struct Case {
    const char* file;
    bool extremities;
  };
  // The flag says whether the layout carries the extremities. Where it does not, the types stay at
  // 0 and the value at 100.
  for (Case const& k : {Case{"elements/contour_190606.hex", true}, Case{"elements/contour_170200.hex", false}}) {
    recordreading::ReadRecord r(HexFixture(k.file));
    ASSERT_EQ(r.code, 0) << k.file;
    auto* c = static_cast<Contour*>(r.Element());
    EXPECT_EQ(c->GetCouleurInt(), Contour().GetCouleurInt()) << "the constructor's inner colour";
    EXPECT_EQ(c->GetExt0Type(), k.extremities ? 4 : 0) << k.file;
    EXPECT_EQ(c->GetExtVal(), k.extremities ? 750.0 : 100.0) << k.file;
    EXPECT_NEAR(c->GetNormal(0).z, 1.0, 1e-12);
    EXPECT_EQ(c->GetNbPt(), 6u);
    const recordreading::Bytes written = recordreading::Written(c);
    // Writing uses the current layout whichever one was read, so the sizes match. The size is
    // settled first because the last check compares the final 4 + 6 * 24 + 8 = 156 bytes of both.
    ASSERT_EQ(written.size(), current.size()) << k.file;
    recordreading::ReadRecord back(written);
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(back.Element()->GetType(), elemtype::kContour);
    EXPECT_EQ(static_cast<Contour*>(back.Element())->GetNbPt(), 6u);
    // From the sub-elements on, the bytes are those of the current layout.
    EXPECT_TRUE(std::equal(written.end() - 4 - 6 * 24 - 8, written.end(), current.end() - 4 - 6 * 24 - 8)) << k.file;
  }
}

TEST(ContourRecord, DataThatRunsPastItsLengthIsRefused)
{
  recordreading::ReadRecord r(HexFixture("elements/contour_overlong.hex"));
  EXPECT_NE(r.code, 0);
}

TEST(ContourDocument, StylesOutlinesAndRoomsComeBackFromADocument)
{
  RegisterElementKinds();
  Base b;
  StyleHachure mine;
  mine.IHachure("Mine", 0.25, 3000, 10, 1, 2, 0x00123456);
  // The number is asserted because the outline below names its brush as a plain 4.
  ASSERT_EQ(b.Styles()->AddElem(&mine), 4u);
  const std::uint32_t outline =
      Ajouter<Contour>(b.t.base, {kCarre}, Contour::kFerme | ContourTrace::kRempli, [](Contour& c) { c.SetBrosse(4); });
  // The room is stored with its recipe and has no points until the replay below.
  const std::uint32_t room = AjouterRecette<ContourPiece>(
      b.t.base, {1607, {drafttest::Libre(kCarre[0]), drafttest::Libre(kCarre[1]), drafttest::Libre(kCarre[2])}, {}}, 3,
      [](ContourPiece& p) { p.SetTexteBase("Room ^S"); });
  ASSERT_EQ(drafttest::Rejouer(b.t.base, room), 0);

  const recordreading::Bytes document =
      streambytes::Written([&](TKuvFile* file) { return WriteKuVDocument(&b.t.base, file, false); });
  // The hatch styles follow the named drawings.
  auto find = [&](const char* tag) {
    // The tag is packed with its first letter in the high byte, then laid out low byte first, so
    // HAC1 is searched for as the bytes 1CAH.
    const std::uint32_t word = std::uint32_t(tag[0]) << 24 | std::uint32_t(tag[1]) << 16 | std::uint32_t(tag[2]) << 8 |
                               std::uint32_t(tag[3]);
    const std::uint8_t bytes[4] = {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
                                   std::uint8_t(word >> 24)};
    // A tag that is not found gives the document's size as its position.
    return std::search(document.begin(), document.end(), bytes, bytes + 4) - document.begin();
  };
  EXPECT_LT(find("DLS5"), find("HAC1"));
  // Needed beside the previous check, which would also pass if HAC1 were absent; together they
  // show that both tags are present.
  EXPECT_LT(find("HAC1"), std::ptrdiff_t(document.size()));

  // A second database with its own style lists receives the document; the elements are then found
  // under the numbers they had in the first.
  Base read;
  ASSERT_EQ(streambytes::ReadFrom(document, [&](TKuvFile* file) { return ReadKuVDocument(&read.t.base, file, nullptr); }),
            0);
  char name[StyleHachure::kTailleNom] = {};
  read.Style(4).GetName(name);
  EXPECT_STREQ(name, "Mine");
  EXPECT_EQ(read.Style(4).GetEspacement(), 3000.0);
  auto* c = elemtest::Get<Contour>(read.t.base, outline);
  ASSERT_EQ(c->GetType(), elemtype::kContour);
  EXPECT_EQ(c->GetBrosse(), 4u);
  EXPECT_EQ(c->GetNbPt(), 4u);
  auto* p = elemtest::Get<ContourPiece>(read.t.base, room);
  ASSERT_EQ(p->GetType(), elemtype::kContourPiece);
  EXPECT_STREQ(p->GetTexteBase(), "Room ^S");
  EXPECT_TRUE(p->HasHistorique());
  read.t.base.Unlock();
  // Replaying in the new database shows that the recipe's operands came back usable, not merely
  // that a history is marked as present.
  EXPECT_EQ(drafttest::Rejouer(read.t.base, room), 0);
  EXPECT_EQ(elemtest::Get<ContourPiece>(read.t.base, room)->GetNbPt(), 3u);
  read.t.base.Unlock();
}

TEST(ContourDocument, CopyIntoAnotherDatabaseBringsItsHatchStyle)
{
  Base source, target;
  StyleHachure mine;
  mine.IHachure("Mine", 0.25, 3000, 10, 1, 2, 0x00123456);
  ASSERT_EQ(source.Styles()->AddElem(&mine), 4u);
  // Style 4 now has a different name in each database, so keeping the brush number unchanged would
  // silently pick the wrong hatch.
  mine.SetName("Other");
  ASSERT_EQ(target.Styles()->AddElem(&mine), 4u);
  struct Case {
    std::uint32_t brush, want;
  };
  // A new style is added; an existing name is reused; a brush naming no style falls back to 1.
  for (Case const& k : {Case{4, 5}, Case{3, 3}, Case{40, 1}}) {
    // The outline already sits in the target, but its brush number still refers to the source's
    // list until MajListeAnnexe translates it by name.
    const std::uint32_t id = Ajouter<Contour>(target.t.base, {kCarre}, 0, [&](Contour& c) { c.SetBrosse(k.brush); });
    auto* c = elemtest::Get<Contour>(target.t.base, id);
    c->MajListeAnnexe(&source.t.base);
    EXPECT_EQ(c->GetBrosse(), k.want) << k.brush;
    target.t.base.Unlock();
  }
  char name[StyleHachure::kTailleNom] = {};
  // Number 5 was created by the first case. Its name shows that renaming mine after adding it did
  // not alter the source's style.
  target.Style(5).GetName(name);
  EXPECT_STREQ(name, "Mine");
}
