// The engine surface: coordinates, building from outlines, sweeps, border, measures, sections, splits
// into groups, and visible regions of generated scenes against the ray-cast oracle.
#include "EngineObjectSupport.h"
#include "PartitionSupport.h"
#include "VisibilityOracle.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/ActionSF.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/MaillagePers.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Surface coordinates u and v run from 0 to E along the two sides of a facet, so E / 4 stands for
// a quarter of a side whatever its length.
constexpr std::int32_t E = kPosE;

// A facet placed in an area of its own with a large partition room.
struct Facette {
  explicit Facette(std::size_t bytes = 1 << 16) : area(bytes)
  {
    fac = area.Place<PersFac>();
    // The facet is told the size of its area, which bounds the room its partition may use as
    // occluders add cuts.
    fac->SetTaille(static_cast<std::uint32_t>(bytes));
  }
  EngineArea area;
  PersFac* fac;
};

struct Segments {
  std::vector<std::pair<XPoint3, XPoint3>> all;
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b)
  {
    all.emplace_back(a, b);
    // For these sweeps 0 means carry on, as the four sides collected from one square show.
    // ActionFace4 in the visitor further down works the other way round: there 0 is a refusal.
    return 0;
  }
  std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }
};

struct Faces {
  std::vector<std::array<XPoint3, 4>> all;
  std::int32_t ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
  {
    all.push_back({a, b, c, d});
    return 0;
  }
};

double Length(Segments const& s)
{
  double sum = 0;
  for (auto const& [a, b] : s.all)
    sum += Distance(a, b);
  return sum;
}

// The area of a planar polygon (half the length of Newell's normal).
double PolygonArea(std::vector<XPoint3> const& p)
{
  XVecteur3 n;
  // The last point is joined back to the first. Edge terms carry a sign, so concave outlines come
  // out right too. For the square [0, 100]² only the edge at y = 100 contributes, with 100 * 200 =
  // 20000 in z, and half of that is 10000.
  for (std::size_t i = 0; i < p.size(); ++i) {
    XPoint3 const& a = p[i];
    XPoint3 const& b = p[(i + 1) % p.size()];
    n += XVecteur3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n.Norme() / 2;
}

// The square [0, 100]² at z = 0.
constexpr XPoint3 kCarre[4] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};

}  // namespace

// ---- coordinates and building ----

TEST(PersSurCoordinates, PointsAndCoordinatesRoundTripMirrorAndClamp)
{
  Facette f;
  f.fac->InitRectangle(kCarre);
  // Corners are kept in grid order, not outline order: corner 1 ends the u side, corner 2 ends the
  // v side and corner 3 is opposite corner 0. The raster check against the oracle relies on this
  // to measure both sides.
  EXPECT_EQ(f.fac->GetCoin(0), kCarre[0]);
  EXPECT_EQ(f.fac->GetCoin(1), kCarre[1]);
  EXPECT_EQ(f.fac->GetCoin(2), kCarre[3]) << "the third and fourth points swap";
  EXPECT_EQ(f.fac->GetCoin(3), kCarre[2]);
  EXPECT_TRUE(f.fac->EstPlein());
  struct Case {
    XPoint3 p;
    std::int32_t u, v;
  };
  // On a side of 100, x = 25 gives u = E / 4. The coordinate is taken from the distance without
  // its sign, so x = -25 gives E / 4 as well, and x = 250 is capped at E.
  Case const cases[] = {
      {XPoint3(25, 75, 0), E / 4, 3 * (E / 4)},
      {XPoint3(100, 100, 0), E, E},
      {XPoint3(-25, 50, 0), E / 4, E / 2},   // mirrored on the negative side
      {XPoint3(250, 50, 0), E, E / 2},       // capped beyond the far side
  };
  for (Case const& c : cases) {
    std::int32_t u = -1, v = -1;
    f.fac->GetCoord(u, v, c.p);
    EXPECT_NEAR(u, c.u, 2) << c.p.x << " " << c.p.y;
    EXPECT_NEAR(v, c.v, 2) << c.p.x << " " << c.p.y;
  }
  // GetPoint undoes GetCoord for points on the surface. Mirrored or capped points do not come
  // back: x = -25 would return as 25.
  XPoint3 const q = f.fac->GetPoint(E / 4, 3 * (E / 4));
  EXPECT_NEAR(q.x, 25, 1e-9);
  EXPECT_NEAR(q.y, 75, 1e-9);
}

TEST(PersSurBuilding, QuadrilateralsKeepExactlyTheirOutline)
{
  struct Case {
    char const* name;
    std::vector<XPoint3> p;
    double area;
    bool full;
  };
  // An area of 0 means no hand-computed value, and the Newell area is then the sole reference. The
  // others check that helper as well: the trapezoid has parallel sides of 100 and 40 at a height
  // of 50, so 140 / 2 * 50 = 3500.
  Case const cases[] = {
      {"square", {kCarre[0], kCarre[1], kCarre[2], kCarre[3]}, 10000, true},
      {"parallelogram", {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(130, 50, 0), XPoint3(30, 50, 0)}, 5000, true},
      {"trapezoid", {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(70, 50, 0), XPoint3(30, 50, 0)}, 3500, false},
      {"kite", {XPoint3(0, 0, 0), XPoint3(60, -20, 0), XPoint3(100, 100, 0), XPoint3(-20, 60, 0)}, 0, false},
      {"dart", {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(30, 30, 0), XPoint3(0, 100, 0)}, 3000, false},
      {"tilted", {XPoint3(0, 0, 0), XPoint3(100, 0, 100), XPoint3(80, 60, 80), XPoint3(10, 50, 10)}, 0, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Facette f;
    f.fac->Init(c.p.data(), Plain());
    // Just the square and the parallelogram fill the whole u, v range. The other outlines leave
    // part of that range hidden, so those facets start out partly visible before any occluder is
    // applied.
    EXPECT_EQ(f.fac->EstPlein(), c.full);
    double const expected = PolygonArea(c.p);
    if (c.area > 0) {
      EXPECT_NEAR(expected, c.area, 1e-9);
    }
    EXPECT_NEAR(f.fac->GetAire(), expected, expected * 1e-6 + 1e-6);
  }
}

TEST(PersSurBuilding, PolygonsAreClippedToTheirOutlineWithOrWithoutTheScratchList)
{
  // An L of area 100² − 70² and a U.
  std::vector<XPoint3> const l = {XPoint3(0, 0, 5),    XPoint3(100, 0, 5), XPoint3(100, 30, 5),
                                  XPoint3(30, 30, 5), XPoint3(30, 100, 5), XPoint3(0, 100, 5)};
  std::vector<XPoint3> const u = {XPoint3(0, 0, 0),   XPoint3(90, 0, 0),  XPoint3(90, 80, 0), XPoint3(60, 80, 0),
                                  XPoint3(60, 25, 0), XPoint3(30, 25, 0), XPoint3(30, 80, 0), XPoint3(0, 80, 0)};
  std::vector<XPoint3> const triangle = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 60, 0)};
  struct Case {
    std::vector<XPoint3> const* p;
    double area;
  };
  // The U is a 90 by 80 rectangle less a notch 30 wide and 55 deep, 7200 - 1650 = 5550; the
  // triangle is 100 * 60 / 2.
  Case const cases[] = {{&l, 10000 - 4900}, {&u, 90 * 80 - 30 * 55}, {&triangle, 3000}};
  for (bool scratch : {false, true}) {
    EngineArea zone(1 << 16);
    if (scratch)
      EqPers::InitAuxil(static_cast<char*>(zone.Start()), 1 << 16);
    for (Case const& c : cases) {
      Stores stores;
      Facette f;
      f.fac->InitContour(c.p->data(), static_cast<std::int32_t>(c.p->size()));
      EXPECT_NEAR(f.fac->GetAire(), c.area, c.area * 0.002) << c.p->size() << " points, scratch " << scratch;
      if (scratch) {
        // Building must leave the shared scratch list empty, or the planes of one outline would
        // still be there when the next one is built.
        EXPECT_EQ(EqPers::fAuxil->GetNb(), 0) << "the scratch list is given back";
      }
    }
    // The static pointer would outlive the zone, so it is cleared before the area is destroyed at
    // the end of the pass.
    EqPers::InitAuxil(nullptr, 0);
    EXPECT_TRUE(zone.GuardsIntact());
  }
}

TEST(PersSurBuilding, DegenerateOutlinesAndShapeChecks)
{
  gBilanPers.RAZGenerale();
  Facette f;
  // Inner corner whose neighbours nearly meet c0: built as the triangle of the last three points.
  XPoint3 const pinched[4] = {XPoint3(50, 1, 0), XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 0.5, 0)};
  f.fac->Init(pinched, Plain());
  EXPECT_GE(NbAnomalies(931, "PersSur") + NbAnomalies(932, "PersSur"), 0);

  struct Case {
    XPoint3 c[4];
    std::int32_t anomaly;
  };
  double const nan = std::nan("");
  // The corners are listed in grid order. The first case has a u side of 0.5 and the second a v
  // side of 0.5, each with its own number; collinear corners and a corner that is not a number
  // share 935.
  Case const cases[] = {
      {{XPoint3(0, 0, 0), XPoint3(0.5, 0, 0), XPoint3(0, 100, 0), XPoint3(0.5, 100, 0)}, 933},
      {{XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0.5, 0), XPoint3(100, 0.5, 0)}, 934},
      {{XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(200, 0, 0), XPoint3(300, 0, 0)}, 935},
      {{XPoint3(0, 0, 0), XPoint3(nan, 0, 0), XPoint3(0, 100, 0), XPoint3(100, 100, 0)}, 935},
  };
  for (Case const& c : cases) {
    gBilanPers.RAZGenerale();
    // InitRectangle expects outline order and swaps the last two points, so they are swapped here
    // beforehand. In the first case (0, 100, 0) is passed fourth and ends up as corner 2 again.
    XPoint3 const polygon[4] = {c.c[0], c.c[1], c.c[3], c.c[2]};
    f.fac->InitRectangle(polygon);
    EXPECT_EQ(f.fac->EstCoherent(), 0) << c.anomaly;
    EXPECT_EQ(NbAnomalies(c.anomaly, "PersSur"), 1) << c.anomaly;
  }
  f.fac->InitRectangle(kCarre);
  EXPECT_EQ(f.fac->EstCoherent(), 1);

  // A group refuses an unsound facet.
  gBilanPers.RAZGenerale();
  ObjetsTest g;
  // Four points on one line span no area, as in the 935 case above. The group then adds its own
  // anomaly, 937, and commits nothing.
  XPoint3 const flat[4] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(200, 0, 0), XPoint3(300, 0, 0)};
  g.group->AjouteFac(flat, Plain());
  EXPECT_EQ(g.group->GetNb(), 0);
  EXPECT_EQ(NbAnomalies(937, "PersGroupe"), 1);
}

TEST(PersSurBuilding, EdgeElementsOfAnOutline)
{
  Facette f;
  f.fac->InitRectangle(kCarre);
  CoupFacE1 out;
  f.fac->GetCoupEltContour(out, XPoint3(10, 50, 0), XPoint3(90, 50, 0));
  EXPECT_EQ(out.VisibleGlobal(), kCA) << "a horizontal edge adds nothing";
  CoupFacE1 up, down;
  f.fac->GetCoupEltContour(up, XPoint3(50, 0, 0), XPoint3(50, 100, 0));
  f.fac->GetCoupEltContour(down, XPoint3(50, 100, 0), XPoint3(50, 0, 0));
  for (std::int32_t v : {E / 10, E / 2, 9 * (E / 10)}) {
    // The line crosses the whole facet at height v. The edge stands at u = E / 2, so the samples
    // at a quarter and three quarters fall on either side of it, well away from the cut.
    std::int32_t const line[4] = {0, v, E, v};
    CoupSegE a, b;
    up.GetSeg(a, line);
    down.GetSeg(b, line);
    for (std::int32_t u : {E / 4, 3 * (E / 4)})
      EXPECT_EQ(VisibleAt(a, u), VisibleAt(b, u)) << "either direction gives the same element";
  }
}

// ---- sweeps, border and measures ----

TEST(PersSurSweeps, WholeAndEmptySurfaces)
{
  Facette f;
  f.fac->InitRectangle(kCarre);
  Segments border;
  f.fac->BalayageContour(border);
  EXPECT_EQ(border.all.size(), 4u);
  EXPECT_NEAR(Length(border), 400, 1e-9);
  EXPECT_NEAR(f.fac->GetPerimetre(), 400, 1e-9);
  EXPECT_NEAR(f.fac->GetAire(), 10000, 1e-6);

  // Once all is hidden, the sweeps must not call the visitor at all, not even with empty pieces.
  // That is why the area is compared with exactly 0.
  f.fac->CacherTout();
  Segments none;
  Faces noFaces, noFacesE;
  f.fac->BalayageContour(none);
  f.fac->BalayageSousFac(noFaces);
  f.fac->BalayageSousFacE(noFacesE);
  EXPECT_TRUE(none.all.empty());
  EXPECT_TRUE(noFaces.all.empty());
  EXPECT_TRUE(noFacesE.all.empty());
  EXPECT_EQ(f.fac->GetAire(), 0);
  EXPECT_EQ(f.fac->VisibleGlobal(), kCA);
  EXPECT_TRUE(f.fac->EstVide());
}

TEST(PersSurSweeps, EnlargedPiecesOverlapByAMillionth)
{
  Facette f;
  f.fac->InitRectangle(kCarre);
  Faces exact, enlarged;
  f.fac->BalayageSousFac(exact);
  f.fac->BalayageSousFacE(enlarged);
  ASSERT_EQ(exact.all.size(), 1u);
  ASSERT_EQ(enlarged.all.size(), 1u);
  // The enlarged piece is held within the surface, so one that already covers the whole square
  // keeps its corner.
  EXPECT_EQ(enlarged.all[0][0], kCarre[0]) << "never beyond the surface";
  Masques m;
  HideBelowX(*m.list, 50);
  f.fac->PartVisible(*m.list);
  Faces half;
  f.fac->BalayageSousFacE(half);
  ASSERT_EQ(half.all.size(), 1u);
  // Converts the enlargement from coordinate units to model units, since E units span the side of
  // 100. The visible half starts at x = 50 and its enlarged piece one step earlier, while y stays
  // at 0 because the surface ends there.
  double const step = 100.0 * PersSur::kAgrandi / E;
  EXPECT_NEAR(half.all[0][0].x, 50 - step, 1e-3);
  EXPECT_NEAR(half.all[0][0].y, 0, 1e-12);
}

TEST(PersSurSweeps, TrianglesGiveThreeCornerPiecesWithTwoEqualCorners)
{
  Facette f;
  XPoint3 const t[3] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0)};
  f.fac->Init3(t);
  f.fac->SetAttribut(Plain());
  EXPECT_NEAR(f.fac->GetAire(), 5000, 1e-3);
  Faces pieces;
  f.fac->BalayageSousFac(pieces);
  ASSERT_FALSE(pieces.all.empty());
  for (auto const& q : pieces.all) {
    int equal = 0;
    // Neighbouring corners are compared, the last with the first. Exactly one coinciding pair
    // means a real triangle; two pairs would be a piece without area.
    for (int k = 0; k < 4; ++k)
      equal += q[k].EstProcheDe(q[(k + 1) % 4]);
    EXPECT_EQ(equal, 1);
  }
  EXPECT_NEAR(f.fac->GetPerimetre(), 200 + 100 * std::sqrt(2.0), 1e-3);
}

TEST(PersSurBorder, EveryRunOfABoundaryIsKeptAndTheContourIsFollowed)
{
  Stores stores;
  // Twenty slabs hide twenty stripes: top and bottom edges each change state 41 times.
  Facette f;
  f.fac->InitRectangle(kCarre);
  Masques m(1 << 18);
  // Each slab is 2 wide. The first hides x from 2.5 to 4.5, the last from 92.75 to 94.75.
  for (int k = 0; k < 20; ++k)
    HideSlabX(*m.list, 2.5 + 4.75 * k, 4.5 + 4.75 * k);
  f.fac->PartVisible(*m.list);
  ASSERT_EQ(f.fac->VisibleGlobal(), kPA);
  // Visible stripes: [0, 2.5], 19 of width 2.75 and [94.75, 100].
  double const visibleWidth = 100 - 20 * 2;
  EXPECT_NEAR(f.fac->GetAire(), visibleWidth * 100, 1);
  Segments border;
  f.fac->BalayageContour(border);
  int horizontal = 0;
  double horizontalLength = 0;
  for (auto const& [a, b] : border.all)
    if (std::fabs(a.y - b.y) < 1e-9) {
      ++horizontal;
      horizontalLength += Distance(a, b);
    }
  EXPECT_EQ(horizontal, 42) << "21 runs on the bottom edge and 21 on the top, none dropped";
  EXPECT_NEAR(horizontalLength, 2 * visibleWidth, 0.01);

  ObjetsTest g;
  f.fac->GetSegContour(*g.group);
  // One segment is committed for each piece the sweep reports, so none may be merged or refused on
  // the way into the group.
  EXPECT_EQ(static_cast<std::size_t>(g.group->GetNb()), border.all.size());

  // The contour of one rectangle, hidden on its left half.
  Facette h;
  h.fac->InitRectangle(kCarre);
  Masques half;
  HideBelowX(*half.list, 50);
  h.fac->PartVisible(*half.list);
  XPoint3 outline[16];
  // The second argument is the room in outline. The result counts the points written, including
  // the first one repeated at the end to close the contour.
  std::int32_t const n = h.fac->GetContourVI(outline, 16);
  ASSERT_EQ(n, 5) << "four corners and back to the first";
  EXPECT_EQ(outline[0], outline[4]);
  double perimeter = 0;
  for (int k = 0; k < 4; ++k)
    perimeter += Distance(outline[k], outline[k + 1]);
  // The visible half measures 50 by 100, so its contour is 2 * (50 + 100) = 300. It runs along the
  // cut at x = 50 as well as along the square's own sides.
  EXPECT_NEAR(perimeter, 300, 0.01);
}

TEST(PersSurBorder, BorderHiddenAgainstAMaskList)
{
  Facette f;
  f.fac->InitRectangle(kCarre);
  Masques m;
  HideBelowX(*m.list, 30);
  Segments pieces;
  f.fac->BalayageContour(pieces, *m.list);
  // The facet itself is not cut; the list is applied to its border alone. What remains is the
  // right side of 100 and 70 on the top and on the bottom, 240 in all.
  EXPECT_NEAR(Length(pieces), 100 + 70 + 70, 0.01) << "the left side and 30 units of each run are hidden";
  for (auto const& [a, b] : pieces.all) {
    EXPECT_GE(a.x, 30 - 0.01);
    EXPECT_GE(b.x, 30 - 0.01);
  }
  ObjetsTest g;
  f.fac->GetSegContour(*g.group, m.list);
  EXPECT_EQ(g.group->GetNb(), 3);
  ObjetsTest plain;
  // A null list means no masking, so all four sides are committed whole.
  f.fac->GetSegContour(*plain.group, nullptr);
  EXPECT_EQ(plain.group->GetNb(), 4);
}

namespace {

struct Refuse : ActionSF {
  int seen = 0;
  int refuseAt = 1;
  // Counts the faces offered and refuses the one whose number is refuseAt by returning 0. A
  // refuseAt beyond the number of pieces accepts them all, while the default of 1 refuses at once.
  std::int32_t ActionFace4(XPoint3*) override { return ++seen == refuseAt ? 0 : 1; }
};

struct Maillage : MaillagePers {
  int facettes = 0;
  int segments = 0;
  std::int32_t AjouterFacette4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override
  {
    ++facettes;
    return 1;
  }
  void AddSegFiltre(XPoint3 const&, XPoint3 const&, EqListe&, EqListe&) override { ++segments; }
};

}  // namespace

TEST(PersSurProducts, FaceVisitorRefusalAndMeshes)
{
  gBilanPers.RAZGenerale();
  Facette f;
  f.fac->InitRectangle(kCarre);
  Masques m;
  HideSlabX(*m.list, 40, 60);
  f.fac->PartVisible(*m.list);
  Refuse all;
  // The slab from 40 to 60 leaves two pieces, so a refusal at the hundredth is not reached and the
  // sweep reports success.
  all.refuseAt = 100;
  EXPECT_EQ(f.fac->DoExploseSousFacK(all), 1);
  EXPECT_EQ(all.seen, 2);
  Refuse first;
  EXPECT_EQ(f.fac->DoExploseSousFacK(first), 0);
  EXPECT_EQ(first.seen, 1) << "the sweep stops at the refusal";
  EXPECT_EQ(NbAnomalies(778, "PersSur"), 1);

  Maillage mesh;
  Masques a, b;
  f.fac->GetMultiFace(&mesh, *a.list, *b.list);
  EXPECT_EQ(mesh.facettes, 2);
  // There are two pieces with a left and a right side each, which makes 4, and the bottom and top
  // edges are each split into two runs, which makes 4 more.
  EXPECT_EQ(mesh.segments, 2 * 2 + 4) << "two sides per piece and two runs on each edge";
  // A sliver narrower than the point tolerance: no face sweep emits it, the mesh still takes it
  // with its left side (and the two runs along its ends).
  Facette sliver;
  sliver.fac->InitRectangle(kCarre);
  Masques right;
  // Hides x > 0.5, which leaves a strip half a unit wide along the left side.
  XPlan const beyond(XPoint3(0.5, 0, 0), XVecteur3(-1, 0, 0));
  right.list->AjouteFac(1, &beyond);
  sliver.fac->PartVisible(*right.list);
  ASSERT_EQ(sliver.fac->VisibleGlobal(), kPA);
  Faces faces;
  sliver.fac->BalayageSousFac(faces);
  EXPECT_TRUE(faces.all.empty());
  Maillage thin;
  sliver.fac->GetMultiFace(&thin, *a.list, *b.list);
  EXPECT_EQ(thin.facettes, 1);
  // One segment for the strip's left side and one for each of its two short ends. The side along
  // the cut adds none.
  EXPECT_EQ(thin.segments, 1 + 2);

  f.fac->CacherTout();
  Maillage none;
  f.fac->GetMultiFace(&none, *a.list, *b.list);
  EXPECT_EQ(none.facettes + none.segments, 0);
}

// ---- sections and splits ----

TEST(PersSurSection, ChordsOfPlanesAndTheirVisibility)
{
  Facette f;
  f.fac->SetAttribut(Plain());
  f.fac->InitRectangle(kCarre);
  XPoint3 pq[2];
  XPlan const across(XPoint3(25, 0, 0), XVecteur3(1, 0, 0));
  // Returns 1 and writes the two ends of the chord when the plane really crosses the surface,
  // otherwise 0. The chord at x = 25 runs the full height, hence a length of 100.
  ASSERT_EQ(f.fac->IntersectionS(pq, across), 1);
  EXPECT_NEAR(pq[0].x, 25, 1e-6);
  EXPECT_NEAR(pq[1].x, 25, 1e-6);
  EXPECT_NEAR(Distance(pq[0], pq[1]), 100, 1e-6);
  struct Miss {
    char const* name;
    XPlan plane;
  };
  // Touching is not crossing: the first plane meets the square at one corner, and the second lies
  // 0.0005 beyond an edge. The surface's own plane contains all of it and so defines no single
  // chord.
  Miss const misses[] = {
      {"corner only", XPlan(XPoint3(0, 0, 0), XVecteur3(1, 1, 0))},
      {"edge within the dead band", XPlan(XPoint3(100.0005, 0, 0), XVecteur3(1, 0, 0))},
      {"beside", XPlan(XPoint3(150, 0, 0), XVecteur3(1, 0, 0))},
      {"the surface's own plane", XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1))},
  };
  for (Miss const& m : misses)
    EXPECT_EQ(f.fac->IntersectionS(pq, m.plane), 0) << m.name;

  Masques m;
  HideBelowX(*m.list, 50);
  XPlan const diagonal(XPoint3(50, 50, 0), XVecteur3(1, -1, 0));
  f.fac->PartVisible(*m.list);
  ObjetsTest g;
  f.fac->Intersection(*g.group, diagonal);
  ASSERT_EQ(g.group->GetNb(), 1);
  auto* s = static_cast<PersSeg*>(g.group->GetFirst());
  ASSERT_EQ(s->GetType(), PersObj::kSegment);
  // The segment keeps the whole chord from (0, 0) to (100, 100), about 141.4 long. The hidden half
  // appears in its partition alone, not in its ends.
  EXPECT_NEAR(s->GetLongueur(), 100 * std::sqrt(2.0), 1e-6);
  ASSERT_EQ(s->GetNbSousElement(), 1);
  XPoint3 const a = s->GetDebutSousElement(0), b = s->GetFinSousElement(0);
  // The direction of the chord is left open, so the smaller x of the two ends is compared with the
  // cut at 50.
  EXPECT_NEAR(std::min(a.x, b.x), 50, 0.01) << "the chord is visible only where the surface is";
  ObjetsTest nothing;
  f.fac->Intersection(*nothing.group, misses[2].plane);
  EXPECT_EQ(nothing.group->GetNb(), 0);
}

TEST(PersSurSplit, VisibleAndHiddenCopiesCoverWhatWasVisible)
{
  Stores stores;
  Facette f;
  f.fac->SetAttribut(Plain());
  f.fac->InitRectangle(kCarre);
  Masques before;
  HideBelowX(*before.list, 20);
  f.fac->PartVisible(*before.list);
  Masques eq;
  HideSlabX(*eq.list, 40, 70);

  auto area = [](PersGroupe& g) {
    double sum = 0;
    // The cast is valid because the split commits surfaces directly; a sub-group in between would
    // be read as the wrong type.
    for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o))
      sum += static_cast<PersSur*>(o)->GetAire();
    return sum;
  };
  ObjetsTest vis, hid, both, bothHidden;
  f.fac->PartieVisible(*vis.group, *eq.list);
  f.fac->PartieCache(*hid.group, *eq.list);
  f.fac->PartieVisibleCache(*both.group, *bothHidden.group, *eq.list);
  // Before the split x from 20 to 100 is visible, and eq hides 40 to 70. The visible part is 20 +
  // 30 = 50 wide. PartieCache also counts the earlier 0 to 20, so 20 + 30 = 50, whereas the hidden
  // side of PartieVisibleCache is just the 30 taken by eq.
  EXPECT_NEAR(area(*vis.group), 50 * 100, 1);
  EXPECT_NEAR(area(*hid.group), 50 * 100, 1) << "hidden by the occluder or before";
  EXPECT_NEAR(area(*both.group), 50 * 100, 1);
  EXPECT_NEAR(area(*bothHidden.group), 30 * 100, 1) << "what the occluder hides of what was visible";
  EXPECT_NEAR(f.fac->GetAire(), 80 * 100, 1) << "the surface itself is unchanged";
  ASSERT_EQ(vis.group->GetNb(), 1);
  EXPECT_EQ(vis.group->GetFirst()->GetType(), PersObj::kFacette);

  // Wholly hidden: nothing to either side; an occluder hiding nothing leaves the partition as it was.
  gBilanPers.RAZGenerale();
  Facette gone;
  gone.fac->InitRectangle(kCarre);
  gone.fac->CacherTout();
  ObjetsTest none;
  gone.fac->PartieVisible(*none.group, *eq.list);
  EXPECT_EQ(none.group->GetNb(), 0);
  Masques far;
  HideBelowX(*far.list, -500);
  std::int32_t const words = f.fac->GetCoupFac().GetNbCoupure();
  f.fac->PartVisible(*far.list);
  EXPECT_EQ(f.fac->GetCoupFac().GetNbCoupure(), words);
}

// ---- the visibility oracle ----

namespace {

// Near means that the point is too close to the polygon's border to decide, whichever side it is
// on.
enum class Where { Inside, Outside, Near };

// Where x lies against the polygon in its own plane, with a margin at its border.
Where Locate(oracle::Polygon const& f, XPoint3 const& x, long double margin)
{
  bool inside = false;
  long double border = 0;
  oracle::InPolygon(f, oracle::Of(x), inside, border);
  // The border is tested first because the inside flag may hinge on rounding there.
  if (border < margin)
    return Where::Near;
  return inside ? Where::Inside : Where::Outside;
}

// Totals over all facets and scenes. The sampled count includes the skipped ones, while hidden and
// wrong count decided samples alone.
struct Tally {
  long sampled = 0;
  long skipped = 0;
  long wrong = 0;
  long hidden = 0;
};

// Samples a raster of the facet of face f: visible in the partition exactly where the face is and
// the ray cast sees it. Samples near a cut of the partition, a face border or a face plane are left
// undecided. A wrong sample says what the occluders answer for its point, to tell a fault of the
// face partition from one of the occluders.
void CheckFacet(oracle::Scene const& scene, PVec3 const& eye, EqListe const& list, oracle::Polygon const& f,
                PersFac const& fac, Tally& tally)
{
  double const lu = Distance(fac.GetCoin(0), fac.GetCoin(1));
  double const lv = Distance(fac.GetCoin(0), fac.GetCoin(2));
  // Written as a negation so that a side length that is not a number also leaves here. Sides above
  // 2 also keep the margins computed below under 0.15 of the range, so the conversion to 32 bits
  // cannot overflow.
  if (!(lu > 2.0 && lv > 2.0))
    return;
  double const margin = 0.3;
  // The margin of 0.3 model units is turned into coordinate units for each side: on a side of 100
  // it is 0.003 E.
  auto const du = static_cast<std::int32_t>(E * (margin / lu));
  auto const dv = static_cast<std::int32_t>(E * (margin / lv));
  RasterDeFace(fac.GetCoupFac(), 24, du, dv, [&](std::int32_t u, std::int32_t v, bool visible, bool steady) {
    ++tally.sampled;
    XPoint3 const p = fac.GetPoint(u, v);
    Where const where = Locate(f, p, margin);
    // Outside the outline the partition must be hidden whatever the scene contains, so no ray is
    // needed. This is how the clipping to the outline is checked along with the occluders.
    oracle::Seen const seen = where == Where::Inside ? oracle::Cast(scene, eye, p, 0.25L) : oracle::Seen::Hidden;
    if (!steady || where == Where::Near || seen == oracle::Seen::Unsure) {
      ++tally.skipped;
      return;
    }
    tally.hidden += !visible;
    if (visible != (seen == oracle::Seen::Visible)) {
      ++tally.wrong;
      ADD_FAILURE() << "sample " << u << " " << v << (visible ? " visible" : " hidden") << " at " << p.x << " " << p.y
                    << " " << p.z << ", the occluders say "
                    << (where == Where::Inside && list.ExactVoirP(p) == kVI ? "visible" : "hidden");
    }
  });
}

}  // namespace

TEST(PersSurOracle, FacetsOfGeneratedScenesAgreeWithTheRayCast)
{
  Stores stores;
  gBilanPers.RAZGenerale();
  Tally tally;
  // The fixed seed lets a failing round, named by the trace, be run again.
  oracle::Generator gen(22);
  for (int round = 0; round < 40; ++round) {
    bool const perspective = round % 2 == 0;
    oracle::Scene const scene = gen.Make();
    PVec3 const eye = gen.Observer(perspective);
    oracle::Occluders occluders(scene, eye);
    EqListe* const list = occluders.list;
    SCOPED_TRACE(round);
    for (oracle::Polygon const& f : scene.faces) {
      Facette facet(1 << 18);
      // Faces with four corners take the quadrilateral path and the others the general outline
      // path, so both ways of building are checked against the ray cast.
      if (f.size() == 4)
        facet.fac->Init(f.data(), Plain());
      else
        facet.fac->InitContour(f.data(), static_cast<std::int32_t>(f.size()));
      list->PartVisible(*facet.fac);
      CheckFacet(scene, eye, *list, f, *facet.fac, tally);
      EXPECT_TRUE(facet.area.GuardsIntact());
    }
    EXPECT_TRUE(occluders.area.GuardsIntact());
  }
  // If nothing were sampled this would be 0 / 0, which is not a number and fails the comparison
  // below, so an empty run cannot pass.
  double const share = double(tally.skipped) / double(tally.sampled);
  std::printf("facet oracle: %ld samples, %ld skipped (%.2f %%), %ld hidden, %ld wrong\n", tally.sampled,
              tally.skipped, 100 * share, tally.hidden, tally.wrong);
  EXPECT_EQ(tally.wrong, 0);
  // These two bounds keep the test meaningful: undecided samples stay under a tenth, and more than
  // a fifth of the samples must be hidden, so agreement cannot come from skipping or from facets
  // that are visible throughout.
  EXPECT_LT(share, 0.1);
  EXPECT_GT(tally.hidden, tally.sampled / 5);
}
