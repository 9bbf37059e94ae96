// The eight-corner solid: numbering, measures, outward planes, coherence, face fitting, nearest
// edge and face, the working-plane cut and the point test.
#include "BlocStand.h"

#include "drawing/TDessin.h"
#include "foundation/BilanPers.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PersCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace blocstand;

namespace {

// The three sides differ (100, 200, 300), so a mix-up of axes shows up in the measures.
const XPoint3 kA(0, 0, 0), kB(100, 200, 300);

// The worked box: B0 (0,0,0), B1 (0,200,0), B2 (100,200,0), B3 (100,0,0), tops at z = 300.
Bloc Box()
{
  return Bloc(kA, kB);
}

}  // namespace

TEST(BlocGeoTest, WorkedBoxMeasuresNormalsAndPoints)
{
  Stand s;
  Bloc box = Box();
  // Length is measured from corner 0 to corner 1, which runs along y in this box; the width is
  // along x.
  EXPECT_EQ(box.GetLongeur(), 200);
  EXPECT_EQ(box.GetLargeur(), 100);
  EXPECT_EQ(box.GetHauteur(), 300);
  struct NormalCase {
    std::uint32_t face;
    XPoint3 normal;
  };
  // Side face f stands on the bottom edge from corner f to the next one, with face 3 closing the
  // loop back to corner 0. Face 4 is the bottom and face 5 the top.
  for (const NormalCase& k : {NormalCase{0, {-1, 0, 0}}, NormalCase{1, {0, 1, 0}}, NormalCase{2, {1, 0, 0}},
                              NormalCase{3, {0, -1, 0}}, NormalCase{4, {0, 0, -1}}, NormalCase{5, {0, 0, 1}}}) {
    XVecteur3 n = box.GetNormal(k.face);
    EXPECT_TRUE(Near(XPoint3(n.x, n.y, n.z), k.normal, 1e-9)) << "face " << k.face;
  }
  struct PointCase {
    std::uint32_t n;
    XPoint3 p;
  };
  // The cases sample each family of points: 6 is a corner, 8 the middle of a bottom edge, 12 of an
  // upright, 19 of a top edge, 20 the bottom centre, 21 a side face centre, 25 the top centre and
  // 26 the centre of the solid.
  for (const PointCase& k : {PointCase{26, {50, 100, 150}}, PointCase{12, {0, 0, 150}}, PointCase{21, {0, 100, 150}},
                             PointCase{8, {0, 100, 0}}, PointCase{19, {50, 0, 300}}, PointCase{20, {50, 100, 0}},
                             PointCase{25, {50, 100, 300}}, PointCase{6, {100, 200, 300}}}) {
    XPoint3 p;
    EXPECT_EQ(box.GetPt(&p, k.n), 0);
    EXPECT_TRUE(Near(p, k.p)) << "point " << k.n;
  }
  XPoint3 p(7, 7, 7);
  // The two getters treat a bad number differently: GetPt answers -1 and zeroes the point, while
  // GetPt8 answers -1 and leaves it as it was.
  EXPECT_EQ(box.GetPt(&p, 27), -1);
  EXPECT_EQ(p, XPoint3(0, 0, 0));
  XPoint3 q(7, 7, 7);
  EXPECT_EQ(box.GetPt8(&q, 8), -1);
  EXPECT_EQ(q, XPoint3(7, 7, 7));
  EXPECT_EQ(BlocGeo::GetFaceOppose(2), 0);
  // A number out of range also gives 0, which is a valid face too, so the answer cannot serve as
  // an error mark.
  EXPECT_EQ(BlocGeo::GetFaceOppose(7), 0);
  EXPECT_EQ(BlocGeo::GetFaceOppose(-1), 0);
}

TEST(BlocGeoTest, PlanesFaceOutwardWhateverTheCornerOrder)
{
  Stand s;
  Bloc clockwise = Box();
  Bloc counter = Box();
  XPoint3 bas[4], haut[4];
  clockwise.GetPtBasHaut(bas, haut);
  // Exchanging corners 1 and 3 at both levels keeps the same solid but reverses the direction in
  // which its corners run.
  std::swap(bas[1], bas[3]);
  std::swap(haut[1], haut[3]);
  counter.SetPtBasHaut(bas, haut);
  for (const Bloc* b : {&clockwise, &counter}) {
    XPoint3 centre;
    b->GetPt(&centre, 26);
    for (std::uint32_t f = 0; f < 6; ++f) {
      XPlan plane;
      b->GetPlan(plane, f);
      // A negative signed distance puts the centre behind the plane, which is what an outward
      // normal means, in both corner orders.
      EXPECT_LT(plane.DistanceAlgebrique(centre), 0.0) << "face " << f;
      XPoint3 origin;
      XVecteur3 raw;
      b->GetPlanCN(std::int16_t(f), &origin, &raw);
      const double along = raw * plane.GetNormal();
      // GetPlanCN gives the normal as the corner order produces it: outward for the first box and
      // inward for the reversed one. A caller that needs the outside must use GetPlan.
      EXPECT_EQ(along > 0.0, b == &clockwise) << "face " << f;
    }
  }
}

TEST(BlocGeoTest, WidthIsRoundedToTheNearestUnit)
{
  Stand s;
  for (auto [width, expected] : {std::pair{100.4, 100.0}, std::pair{100.6, 101.0}}) {
    Bloc b(XPoint3(0, 0, 0), XPoint3(width, 200, 300));
    EXPECT_EQ(b.GetLargeur(), expected) << width;
  }
}

TEST(BlocGeoTest, TopologyTablesAgreeWithTheCorners)
{
  // Every relation of the edge table read back against the face contours.
  auto faceHas = [](std::int16_t f, std::uint32_t corner) {
    std::uint32_t four[4];
    BlocGeo::GetContourFaceIndices(f, four);
    return std::find(four, four + 4, corner) != four + 4;
  };
  for (std::int16_t e = 0; e < 12; ++e) {
    std::uint32_t a = 0, b = 0;
    // The order of a and b matters: the end faces checked below are given as the one at a first,
    // then the one at b.
    ASSERT_TRUE(BlocGeo::GetSegCoins(e, &a, &b));
    std::int16_t lateral[2], ends[2], parallel[2];
    BlocGeo::GetFaceLateralSeg(e, lateral);
    BlocGeo::GetFaceExtremiteSeg(e, ends);
    BlocGeo::GetSegLateral(e, parallel);
    for (int k = 0; k < 2; ++k) {
      EXPECT_TRUE(faceHas(lateral[k], a) && faceHas(lateral[k], b)) << "edge " << e;
      std::uint32_t pa = 0, pb = 0;
      BlocGeo::GetSegCoins(parallel[k], &pa, &pb);
      EXPECT_TRUE(faceHas(lateral[k], pa) && faceHas(lateral[k], pb)) << "edge " << e;
      // The parallel edge lies on the same face but shares no corner with this one, and asking for
      // the opposite edge twice must lead back to the start.
      EXPECT_TRUE(pa != a && pa != b && pb != a && pb != b) << "edge " << e;
      EXPECT_EQ(BlocGeo::GetSegOpposeFace(e, lateral[k]), parallel[k]) << "edge " << e;
      EXPECT_EQ(BlocGeo::GetSegOpposeFace(parallel[k], lateral[k]), e) << "edge " << e;
    }
    EXPECT_TRUE(faceHas(ends[0], a) && !faceHas(ends[0], b)) << "edge " << e;
    EXPECT_TRUE(faceHas(ends[1], b) && !faceHas(ends[1], a)) << "edge " << e;
  }
  for (std::int16_t f = 0; f < 6; ++f) {
    std::int16_t edges[4], lateral[4];
    BlocGeo::GetSegLateralFace(f, edges);
    BlocGeo::GetFaceLateral(f, lateral);
    for (std::int16_t e : edges) {
      std::uint32_t a = 0, b = 0;
      BlocGeo::GetSegCoins(e, &a, &b);
      EXPECT_TRUE(faceHas(f, a) && faceHas(f, b)) << "face " << f;
    }
    std::set<std::int16_t> others(lateral, lateral + 4);
    EXPECT_EQ(others.count(f) + others.count(BlocGeo::GetFaceOppose(f)), 0u);
    // Four distinct faces, with neither the face itself nor its opposite among them, can only be
    // the four neighbours.
    EXPECT_EQ(others.size(), 4u);
  }
  // Edge 1 does not border face 0, and -3 is no edge; both get 0, which is also a real edge
  // number.
  EXPECT_EQ(BlocGeo::GetSegOpposeFace(1, 0), 0);
  EXPECT_EQ(BlocGeo::GetSegOpposeFace(-3, 0), 0);
}

TEST(BlocGeoTest, FittingAFaceSlidesItsCornersOrRefuses)
{
  Stand s;
  const std::vector<XPoint3> box = BoxCorners(kA, kB);
  {
    Bloc b = Box();
    XPlan y250(XPoint3(0, 250, 0), XVecteur3(0, 1, 0));
    // Face 1 moves from y = 200 to y = 250, taking corners 1 and 2 and their top counterparts 5
    // and 6 with it, while the other four stay.
    EXPECT_EQ(b.AjusteSurPlan(&y250, 1, 1), 1);
    std::vector<XPoint3> want = box;
    for (int i : {1, 2, 5, 6})
      want[i].y = 250;
    EXPECT_TRUE(SameCorners(b, want));
  }
  {
    Bloc b = Box();
    XPlan x50(XPoint3(50, 0, 0), XVecteur3(1, 0, 0));
    // Face 1 slides along y, parallel to the plane x = 50, and so can never reach it. The fit is
    // refused and the corners are unchanged.
    EXPECT_EQ(b.AjusteSurPlan(&x50, 1, 1), 0);
    EXPECT_TRUE(SameCorners(b, box));
  }
  {
    Bloc b = Box();
    XPlan y0(XPoint3(0, 0, 0), XVecteur3(0, 1, 0));
    // The report is cleared first so that the state read afterwards comes from this refusal.
    gBilanPers.RAZGenerale();
    EXPECT_EQ(b.AjusteSurPlan(&y0, 1, 1), 0);
    EXPECT_EQ(gBilanPers.GetEtat(), 1);
    EXPECT_TRUE(SameCorners(b, box));
    // The last argument decides whether coherence is required. With 0 the face is laid on y = 0,
    // right against face 3, and the flattened solid is kept.
    EXPECT_EQ(b.AjusteSurPlan(&y0, 1, 0), 1);
    EXPECT_EQ(b.StoredBas(1).y, 0.0);
    EXPECT_FALSE(b.IsCoherent());
  }
  {
    Bloc b = Box();
    XPlan z10(XPoint3(0, 0, 10), XVecteur3(0, 0, 1));
    EXPECT_EQ(b.AjusteSurPlan(&z10, 4, 1), 1);
    EXPECT_EQ(b.StoredBas(2).z, 10.0);
    EXPECT_EQ(b.AjusteSurPlan(&z10, -1, 0), 0);
  }
}

TEST(BlocGeoTest, CoherenceFindsTheFirstFaultInOrder)
{
  Stand s;
  using Corners8 = std::vector<XPoint3>;
  struct Case {
    const char* name;
    // Entries 0 to 3 are the bottom corners and 4 to 7 the tops above them. In the concave case
    // corner 2 moves to (10, 20), inside the triangle of corners 0, 1 and 3, since 10/100 + 20/200
    // = 0.2 is below 1.
    void (*change)(Corners8&);
    bool coherent;
  };
  // Changes of the worked box; the near-corner tolerance is 2 units, the flatness one 0.1.
  const Case cases[] = {
      {"the box", [](Corners8&) {}, true},
      {"bottom corners 1.5 apart", [](Corners8& c) { c[1].y = c[5].y = 1.5; }, false},
      {"bottom corners 2.5 apart", [](Corners8& c) { c[1].y = c[5].y = 2.5; }, true},
      {"a top corner on the one below", [](Corners8& c) { c[4].z = 1; }, false},
      {"bottom twisted by 5", [](Corners8& c) { c[2].z = 5; }, false},
      {"bottom twisted by 0.05", [](Corners8& c) { c[2].z = 0.05; c[6].z = 300.05; }, true},
      {"concave bottom", [](Corners8& c) { c[2].x = c[6].x = 10; c[2].y = c[6].y = 20; }, false},
      {"a corner far out", [](Corners8& c) { c[6].x = 1e21; }, false},
      {"a corner not a number", [](Corners8& c) { c[3].x = std::nan(""); }, false},
  };
  for (const Case& k : cases) {
    Corners8 c = BoxCorners(kA, kB);
    k.change(c);
    Bloc b;
    // The eight corners lie in one contiguous vector, so the two addresses give the four bottoms
    // and the four tops.
    b.SetPtBasHaut(&c[0], &c[4]);
    gBilanPers.RAZGenerale();
    EXPECT_EQ(b.IsCoherent(), k.coherent) << k.name;
    // The report is checked just for ordinary coordinates; the cases with 1e21 and with a value
    // that is not a number need only be found incoherent.
    if (!k.coherent && std::isfinite(c[3].x) && c[6].x < 1e20) {
      EXPECT_EQ(gBilanPers.GetEtat(), 1) << k.name;
    }
  }
}

TEST(BlocGeoTest, VoirTellsInsideOnAndOutside)
{
  Stand s;
  Bloc b = Box();
  EXPECT_EQ(b.Voir(XPoint3(50, 100, 150), 1.0), kCA);
  // The point lies 2 units outside face 0, beyond the tolerance of 1; the next one lies on the
  // face itself.
  EXPECT_EQ(b.Voir(XPoint3(-2, 100, 150), 1.0), kVI);
  EXPECT_EQ(b.Voir(XPoint3(0, 100, 150), 1.0), kPA);
}

TEST(BlocGeoTest, NearestEdgeAndFaceWithoutADrawing)
{
  Stand s;
  std::uint32_t id = s.AddBox(kA, kB);
  Bloc* b = s.B(id);
  struct Case {
    XPoint3 p;
    std::int16_t edge;
    std::int32_t face;
    // A bit mask: bit f leaves face f out of the search.
    std::uint32_t excluded;
  };
  const Case cases[] = {
      {{-5, 100, -5}, 0, 0, 0},     {{50, 203, -10}, 1, 1, 0},   {{-4, -4, 150}, 4, 0, 0},
      {{50, 100, 310}, 8, 5, 0},    {{50, 100, 310}, 8, 0, 1u << 5}, {{-1, 100, 150}, 0, 4, 0x3F & ~(1u << 4)},
  };
  for (const Case& k : cases) {
    XPoint3 p = k.p;
    // SegProche takes no mask, so its result is compared just in the cases without excluded faces.
    if (k.excluded == 0) {
      EXPECT_EQ(b->SegProche(&p, nullptr), k.edge) << p.x << " " << p.y << " " << p.z;
    }
    // Ties go to the lower number: (-5, 100, -5) is 5 away from faces 0 and 4 and gives 0. Above
    // the top with face 5 excluded, faces 0 and 2 tie at 50 and give 0 again.
    EXPECT_EQ(b->FaceProche(&p, nullptr, k.excluded), k.face) << p.x << " " << p.y << " " << p.z;
  }
  XPoint3 p(50, 100, 150);
  // The mask 0x3F excludes the six faces, leaving nothing to choose, hence -1.
  EXPECT_EQ(b->FaceProche(&p, nullptr, 0x3F), -1);
}

TEST(BlocGeoTest, WorkingPlaneCutGivesTheSectionAndTheNearestFace)
{
  Stand s;
  std::uint32_t id = s.AddBox(kA, kB);
  Bloc* b = s.B(id);
  TDessin d;
  XPoint3 origin(0, 0, 100);
  XVecteur3 up(0, 0, 1);
  d.SetPlanTravail(origin, up);
  // Six places are enough: a plane crosses each of the six faces of a convex solid in at most one
  // segment.
  XPoint3 a[6], e[6];
  // A horizontal plane at z = 100 crosses the four side faces and misses bottom and top, so the
  // section has four segments.
  ASSERT_EQ(b->GetSegGreen(&d, a, e), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(a[i].z, 100, 1e-9);
    EXPECT_NEAR(e[i].z, 100, 1e-9);
  }
  EXPECT_EQ(b->CoupeGreen(&d), 1);
  XPoint3 p(50, 190, 100);
  EXPECT_EQ(b->FaceProche(&p, &d, 0), 1);
  // Without face 1, faces 0 and 2 tie at 50 and the lower number wins.
  EXPECT_EQ(b->FaceProche(&p, &d, 1u << 1), 0);
  XPoint3 high(0, 0, 400);
  d.SetPlanTravail(high, up);
  // At z = 400 the plane passes above the top at 300, so there is neither a section nor a cut.
  EXPECT_EQ(b->GetSegGreen(&d, a, e), 0);
  EXPECT_EQ(b->CoupeGreen(&d), 0);
}

TEST(BlocGeoTest, ExplosionSendsTheTwelveEdgesInOrder)
{
  Stand s;
  Bloc b = Box();
  elemtest::RecordingProc pa;
  // The qualified call reaches the solid's own walk instead of the wall block's explosion.
  EXPECT_EQ(b.BlocGeo::DoExplosion(pa), 0);
  ASSERT_EQ(pa.segs.size(), 12u);
  const std::vector<XPoint3> c = BoxCorners(kA, kB);
  // Bottom edges come first, then the top ones, then the uprights. This is not the edge numbering
  // of SegProche, where number 4 is an upright and 8 a top edge.
  const int order[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int k = 0; k < 12; ++k) {
    EXPECT_TRUE(Near(pa.segs[k][0], c[order[k][0]])) << k;
    EXPECT_TRUE(Near(pa.segs[k][1], c[order[k][1]])) << k;
  }
  EXPECT_TRUE(pa.log.empty());
}

TEST(BlocGeoTest, RandomCoherentSolidsKeepTheirCentreBehindEveryFace)
{
  Stand s;
  // The fixed seed repeats the same raw sequence on each run, so a failing trial number can be
  // found again.
  std::mt19937 rng(18);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int coherent = 0;
  for (int trial = 0; trial < 400; ++trial) {
    // A convex quadrilateral from four angles about a centre, swept along a leaning direction and
    // scaled: prisms and tapered solids of every orientation.
    double angles[4];
    // Each angle stays between 0.1 and 0.9 of its own quarter turn. The angles therefore increase,
    // and four points on one circle make a convex outline.
    for (int i = 0; i < 4; ++i)
      angles[i] = (i + 0.5 + 0.4 * unit(rng)) * 1.5707963;
    // About half of the trials run the other way round, so both corner orders are covered.
    if (unit(rng) > 0)
      std::reverse(angles, angles + 4);
    const XPoint3 c(1000 * unit(rng), 1000 * unit(rng), 1000 * unit(rng));
    const XVecteur3 rise(200 * unit(rng), 200 * unit(rng), 300 + 200 * unit(rng));
    const double radius = 100 + 90 * unit(rng), taper = 0.6 + 0.3 * unit(rng);
    XPoint3 bas[4], haut[4];
    for (int i = 0; i < 4; ++i) {
      const XVecteur3 r(radius * std::cos(angles[i]), radius * std::sin(angles[i]), 0);
      bas[i] = c + r;
      // The top is the bottom outline shrunk and shifted, so its edges stay parallel to the bottom
      // ones and the side faces are flat.
      haut[i] = c + rise + r * taper;
    }
    Bloc b;
    b.SetPtBasHaut(bas, haut);
    // Some solids are too small to be accepted. With radius 10 and corners 18 degrees apart the
    // bottom edge is about 3.1 long, and a taper of 0.3 leaves about 0.9 at the top, within the
    // 2-unit corner tolerance.
    if (!b.IsCoherent())
      continue;
    ++coherent;
    XPoint3 centre;
    b.GetPt(&centre, 26);
    for (std::uint32_t f = 0; f < 6; ++f) {
      XPlan plane;
      b.GetPlan(plane, f);
      EXPECT_LT(plane.DistanceAlgebrique(centre), 0.0) << "trial " << trial << " face " << f;
      for (std::uint32_t k = 0; k < 8; ++k) {
        XPoint3 corner;
        b.GetPt8(&corner, k);
        // No corner may stand out in front of a face by more than half a unit, which together with
        // the centre test fixes the direction of the plane.
        EXPECT_LE(plane.DistanceAlgebrique(corner), 0.5) << "trial " << trial << " face " << f;
      }
    }
  }
  // Rejected solids are skipped silently, so a minimum number of accepted ones keeps the loop from
  // passing without having tested much.
  EXPECT_GT(coherent, 300);
}

namespace {

// A drawing procedure on a drawing that records the pen and the segments it gets.
class ProcSurDessin : public ProcDessin {
public:
  explicit ProcSurDessin(TDessin* d) : ProcDessin(d, 3) {}
  // The type and width of each pen are kept; the last two arguments are dropped because the counts
  // below do not need them.
  void ActionPlume(std::uint32_t type, std::uint32_t width, std::uint32_t, std::uint32_t) override
  {
    pens.push_back({type, width});
  }
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    segs.push_back({a, b});
    return 0;
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pens;
  std::vector<std::pair<XPoint3, XPoint3>> segs;
};

}  // namespace

TEST(BlocGeoTest, TraceDrawsTheCutAroundThePenAndTheEdges)
{
  Stand s;
  std::uint32_t id = s.AddBox(kA, kB);
  TDessin d;
  XPoint3 origin(0, 0, 100);
  XVecteur3 up(0, 0, 1);
  d.SetPlanTravail(origin, up);
  ProcSurDessin pd(&d);
  EXPECT_EQ(s.B(id)->BlocGeo::DoExplosionGreen(pd), 0);
  ASSERT_EQ(pd.segs.size(), 4u);
  pd.segs.clear();
  pd.pens.clear();
  // Assigning to a plain BlocGeo copies just the solid part. Its virtual calls then reach
  // BlocGeo's own drawing and not the wall block's.
  BlocGeo solid;
  solid = *s.B(id);
  solid.DoTrace(pd);
  // The pen, the twelve edges, then the cut's pen and its four segments.
  ASSERT_EQ(pd.pens.size(), 2u);
  EXPECT_EQ(pd.segs.size(), 16u);
  // The last segment lies in the working plane, which shows that the cut is drawn after the edges.
  EXPECT_NEAR(pd.segs.back().first.z, 100, 1e-9);
  // A selected wall block draws through its own explosion, which sends its own pen; its edges, faces
  // and cut come from the engine's conversion, not registered here.
  pd.segs.clear();
  pd.pens.clear();
  s.B(id)->FlagON(elemflag::kSelected);
  s.B(id)->DoTrace(pd);
  // The third pen is the one sent by the block's own explosion, on top of the two that the plain
  // solid used.
  EXPECT_EQ(pd.pens.size(), 3u);
  EXPECT_EQ(pd.segs.size(), 0u);
}

TEST(BlocGeoTest, LocalVerticalAndTransformWithoutHistory)
{
  Stand s;
  Bloc b = Box();
  XVecteur3 v = b.GetVerticaleLocale();
  // The value matches the sum of the four uprights plus one unit along z: 4 x 300 + 1 = 1201. With
  // the tops shifted by 30 the same sum gives 4 x 30 = 120 along x.
  EXPECT_EQ(v, XVecteur3(0, 0, 1201));
  std::vector<XPoint3> c = BoxCorners(kA, kB);
  c[4].x = c[5].x = c[6].x = c[7].x = 0;
  c[6].x = c[7].x = 100;
  for (int i = 4; i < 8; ++i)
    c[i].x += 30;
  b.SetPtBasHaut(&c[0], &c[4]);
  EXPECT_EQ(b.GetVerticaleLocale(), XVecteur3(120, 0, 1201));
  TMatrice4 m;
  m.InitTranslate(1, 2, 3);
  EXPECT_EQ(b.ModifierElem(&m, 0), 1);
  // Top corner 2 was at (130, 200, 300) after the lean, and the move by (1, 2, 3) brings it to
  // (131, 202, 303).
  EXPECT_EQ(b.StoredHaut(2), XPoint3(131, 202, 303));
  EXPECT_TRUE(b.Is(elemflag::kModified));
}

TEST(BlocGeoTest, NeighbourFaceInPlanLeavesOutBottomAndTop)
{
  Stand s;
  Bloc* b = s.B(s.AddBox(kA, kB));
  TDessin plan;
  ASSERT_TRUE(plan.IsProjVerticale());
  XPoint3 p(50, 195, 150);
  // The first argument is the face whose neighbours are searched. Face 0 has neighbours 1, 3, 4
  // and 5, and in plan 1 and 3 remain. Face 1 is 5 away; with it excluded the answer is 3,
  // although face 2 is nearer, because face 2 is opposite and no neighbour.
  EXPECT_EQ(b->Face2LatProche(0, &p, &plan, 0), 1);
  EXPECT_EQ(b->Face2LatProche(0, &p, &plan, 1u << 1), 3);
  EXPECT_EQ(b->Face2LatProche(1, &p, &plan, 0), 0);
  XPoint3 low(50, 100, 2);
  // Without a drawing the bottom qualifies too.
  EXPECT_EQ(b->Face2LatProche(0, &low, nullptr, 0), 4);
  // In plan the bottom drops out although it is just 2 away; faces 1 and 3 then tie at 100 and the
  // lower number wins.
  EXPECT_EQ(b->Face2LatProche(0, &low, &plan, 0), 1);
  // There is no face 7, so there are no neighbours to search and the answer is -1.
  EXPECT_EQ(b->Face2LatProche(7, &low, nullptr, 0), -1);
}
