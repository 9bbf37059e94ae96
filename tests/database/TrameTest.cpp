// The drawing grid: defaults, nodes, snapping in a working plane, zero steps, bounds, the point file and
// the stored form.
#include "database/Trame.h"

#include "database/Preference.h"

#include "drawing/ColorMaps.h"
#include "foundation/Fontes.h"
#include "foundation/PlanProj.h"
#include "foundation/PointChecks.h"
#include "foundation/StreamBytes.h"
#include "foundation/TAngle.h"
#include "foundation/XPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using streambytes::Append;
using streambytes::Bytes;
using streambytes::ReadFrom;
using streambytes::Written;

namespace {

// One metre in model units, so expected positions below read as multiples of a metre.
constexpr double kMetre = 100000;
constexpr double kDegree = kPi / 180;
constexpr double kLength = 2e20;  // the limit of length fields

// Records what EnvoyerNoeuds sends: pen colours, origin arrows and node positions, each kept in
// its order of arrival. The tests read the three lists afterwards instead of drawing.
class Nodes final : public TrameNodeSink {
public:
  struct Arrow {
    XPoint3 O;
    XVecteur3 V;
    // Pens and arrows sit in separate lists, so their relative order would be lost. This count
    // keeps it: 1 means exactly one colour had been set when the arrow arrived.
    std::size_t pensBefore;
  };

  void Plume(std::uint32_t colour) override { pens.push_back(colour); }
  void Fleche(const XPoint3& O, const XVecteur3& V) override { arrows.push_back({O, V, pens.size()}); }
  void Noeud(const XPoint3& P) override { points.push_back(P); }

  std::vector<std::uint32_t> pens;
  std::vector<Arrow> arrows;
  std::vector<XPoint3> points;
};

// Application preferences in place for the time of a test, put back as they were afterwards.
class AppPreferences {
public:
  // The old pointer is saved before the body replaces gPref, so the destructor can put it back
  // even when it was null. A failed InitPreference is reported, but gPref is still switched and
  // the test goes on.
  AppPreferences() : previous_(gPref)
  {
    EXPECT_EQ(prefs_.InitPreference(), 0);
    gPref = &prefs_;
  }
  ~AppPreferences() { gPref = previous_; }

  PreferenceApp& operator*() { return prefs_; }
  PreferenceApp* operator->() { return &prefs_; }

private:
  PreferenceApp prefs_;
  PreferenceApp* previous_;
};

// Little-endian stored items, as the grid's table gives them.
Bytes Double(double v)
{
  // The bytes are copied in the order the host holds them, which is the stored order on a
  // little-endian machine.
  Bytes b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}

Bytes Long(std::int32_t v)
{
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

Bytes Short(std::int16_t v)
{
  Bytes b(2);
  std::memcpy(b.data(), &v, 2);
  return b;
}

// A bounded real takes 24 bytes: the value, then its lower and upper limits. The limits are part
// of the stored form, so a read can change them as well as the value.
Bytes Reals(double value, double min, double max)
{
  Bytes b = Double(value);
  Append(b, Double(min));
  Append(b, Double(max));
  return b;
}

// The same layout for a bounded 32-bit integer, 12 bytes in all. An unsigned upper limit above the
// signed range has to be passed as its bit pattern, for instance -1 for 4294967295.
Bytes Longs(std::int32_t value, std::int32_t min, std::int32_t max)
{
  Bytes b = Long(value);
  Append(b, Long(min));
  Append(b, Long(max));
  return b;
}

// Writes the text to a file named after the running test and returns its path. Different tests
// therefore keep separate files, while a second call within one test rewrites the same path.
std::filesystem::path PointFile(const std::string& text)
{
  std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "grid-points";
  std::filesystem::create_directories(folder);
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path path = folder / (std::string(info->name()) + ".txt");
  // The stream is a temporary, closed at the end of this statement, so the text is on file before
  // the path is returned. Binary mode keeps the line ends exactly as given.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

// Nodes in model units, which are hundredths of a millimetre.
constexpr double kModelTolerance = 1e-6;

class TrameTest : public testing::Test {
protected:
  // Runs before each test body, so the colour maps are set up before any lookup through
  // ColorFromClut or TestIndex2BColor.
  void SetUp() override { InitColorMaps(); }

  PlanProj plan_;  // the plane z = 0: plane coordinates are model x and y
};

TEST_F(TrameTest, DefaultGridDraws441NodesTenMetresEachSide)
{
  Trame grid;
  EXPECT_EQ(grid.fType, Trame::kRectangulaire);
  EXPECT_EQ(grid.fAffiche, 0);
  EXPECT_EQ(grid.fCalage, 0);
  EXPECT_EQ(std::uint32_t(grid.fEtendue), 10u);
  EXPECT_EQ(double(grid.fAngle), 0.0);
  EXPECT_EQ(double(grid.fOrigineX), 0.0);
  EXPECT_EQ(double(grid.fPasX), kMetre);
  EXPECT_EQ(double(grid.fPasY), kMetre);
  EXPECT_EQ(double(grid.fPasTriangle), kMetre);
  EXPECT_EQ(double(grid.fPasAnneau), kMetre);
  // The step is compared with a tolerance because turning degrees into radians may round in the
  // last digits.
  EXPECT_NEAR(double(grid.fPasAngle), 5 * kDegree, 1e-15);
  EXPECT_EQ(std::int16_t(grid.fReserve), 5);
  EXPECT_EQ(std::uint32_t(grid.fCouleur), ColorFromClut(5));

  Nodes nodes;
  // An extent of 10 gives i and j from -10 to 10, which is 21 values each and 21 * 21 = 441 nodes.
  EXPECT_EQ(grid.EnvoyerNoeuds(plan_, nodes), 441u);
  ASSERT_EQ(nodes.points.size(), 441u);
  EXPECT_EQ(nodes.points.front(), XPoint3(-10 * kMetre, -10 * kMetre, 0));
  EXPECT_EQ(nodes.points[1], XPoint3(-10 * kMetre, -9 * kMetre, 0));  // i outer, j inner
  // The middle of the list: i = 0 and j = 0 stand at 10 * 21 + 10 = 220, which is the grid's
  // origin.
  EXPECT_EQ(nodes.points[220], XPoint3(0, 0, 0));
  EXPECT_EQ(nodes.points.back(), XPoint3(10 * kMetre, 10 * kMetre, 0));
}

TEST_F(TrameTest, OriginMarkComesFirstInTheWorkingPlaneColourWhateverTheType)
{
  // A vertical plane facing -y: plane x runs along model x, plane y along model z.
  PlanProj wall;
  wall.Init(XPoint3(0, 5 * kMetre, 0), XVecteur3(0, -1, 0));
  AppPreferences prefs;
  // Differs from the grid colour set below, so the pen list shows which colour was used for the
  // mark and which for the nodes.
  prefs->fCouleurPlanTravail = EULong(0x00A0B0C0u);

  struct Case {
    const char* name;
    std::int32_t type;
    std::uint8_t mark;
    std::size_t nodes;
  };
  const Case cases[] = {
      {"rectangular grid", Trame::kRectangulaire, 1, 9},
      {"no grid: the mark alone", Trame::kAucune, 1, 0},
      {"mark turned off", Trame::kRectangulaire, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->fMarqueOrigine = c.mark;
    Trame grid;
    grid.fType = c.type;
    // Extent 1 keeps the grid at 3 * 3 = 9 nodes.
    grid.fEtendue = EULong(1);
    grid.fCouleur = EULong(0x00123456u);
    grid.fOrigineX = ELBDD(2 * kMetre);
    grid.fOrigineY = ELBDD(kMetre);
    grid.fPasX = EULBDD(kMetre);
    grid.fPasY = EULBDD(3 * kMetre);
    Nodes nodes;
    grid.EnvoyerNoeuds(wall, nodes);
    EXPECT_EQ(nodes.points.size(), c.nodes);
    // With the mark off, neither the arrow nor its colour is sent: the grid colour is then the
    // only pen.
    if (!c.mark) {
      EXPECT_TRUE(nodes.arrows.empty());
      EXPECT_EQ(nodes.pens, std::vector<std::uint32_t>{0x00123456u});
      continue;
    }
    // The grid colour follows the mark's colour even for the type without nodes, so a sink may
    // receive a pen and then no point.
    EXPECT_EQ(nodes.pens, (std::vector<std::uint32_t>{0x00A0B0C0u, 0x00123456u}));
    ASSERT_EQ(nodes.arrows.size(), 1u);
    EXPECT_EQ(nodes.arrows[0].pensBefore, 1u);
    // Plane coordinates (2 m, 1 m) become model x = 2 m and z = 1 m, while y stays at the wall's 5
    // m.
    ExpectPoint(nodes.arrows[0].O, XPoint3(2 * kMetre, 5 * kMetre, kMetre), kModelTolerance);
    // Along the plane's normal, half the sum of the two spacings long.
    ExpectPoint(XPoint3(nodes.arrows[0].V.x, nodes.arrows[0].V.y, nodes.arrows[0].V.z), XPoint3(0, -2 * kMetre, 0), kModelTolerance);
  }
}

TEST_F(TrameTest, WithoutApplicationPreferencesNoOriginMark)
{
  PreferenceApp* previous = gPref;
  // Restored by hand on the last line, so the checks in between are EXPECT and not ASSERT: an
  // ASSERT that fails leaves the function at once, and gPref would stay null for the tests that
  // follow.
  gPref = nullptr;
  Trame grid;
  Nodes nodes;
  EXPECT_EQ(grid.EnvoyerNoeuds(plan_, nodes), 441u);
  EXPECT_TRUE(nodes.arrows.empty());
  EXPECT_EQ(nodes.pens, std::vector<std::uint32_t>{ColorFromClut(5)});
  gPref = previous;
}

// Checks one chosen node per row together with the total count, which pins down both the lattice
// formula and the order in which nodes are sent.
TEST_F(TrameTest, NodesOfEachLatticeKind)
{
  struct Case {
    const char* name;
    std::int32_t type;
    double angleDegrees;
    std::uint32_t extent;
    std::uint32_t count;
    std::size_t index;
    XPoint3 node;
  };
  // Height of an equilateral triangle with a side of 1 m, the distance between rows of the
  // triangular grid. Each row is also shifted by half a side, so i = -1, j = -1 lies at x = -1 -
  // 0.5 = -1.5 m and y = -h.
  const double h = kMetre * std::sqrt(3.0) / 2;
  // With extent 1, a node stands at index (i + 1) * 3 + (j + 1), so i = 0, j = 1 is index 5. A
  // quarter turn takes (-1, -1) to (1, -1). In the polar grid 5 degrees make 72 rays and extent 2
  // means rings 0 and 1: index 71 is the last ray of ring 0, index 73 is ring 1, ray 1.
  const Case cases[] = {
      {"triangular i=-1 j=-1", Trame::kTriangulaire, 0, 1, 9, 0, {-1.5 * kMetre, -h, 0}},
      {"triangular i=0 j=1", Trame::kTriangulaire, 0, 1, 9, 5, {0.5 * kMetre, h, 0}},
      {"rectangular turned 90 degrees", Trame::kRectangulaire, 90, 1, 9, 0, {kMetre, -kMetre, 0}},
      {"polar ring 1 ray 1", Trame::kPolaire, 0, 2, 2 * 72, 73,
       {kMetre * std::cos(5 * kDegree), kMetre * std::sin(5 * kDegree), 0}},
      {"polar ring 0 on the origin", Trame::kPolaire, 0, 2, 2 * 72, 71, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trame grid;
    grid.fType = c.type;
    grid.fAngle.SetAngleDegres(c.angleDegrees);
    grid.fEtendue = EULong(c.extent);
    Nodes nodes;
    EXPECT_EQ(grid.EnvoyerNoeuds(plan_, nodes), c.count);
    // Must stop the test here when the list is too short, since the next line indexes into it.
    ASSERT_GT(nodes.points.size(), c.index);
    ExpectPoint(nodes.points[c.index], c.node, kModelTolerance);
  }
}

TEST_F(TrameTest, NodesLieInTheWorkingPlaneAroundTheOrigin)
{
  // A vertical plane facing -y: plane x runs along model x, plane y along model z.
  PlanProj wall;
  wall.Init(XPoint3(0, 5 * kMetre, 0), XVecteur3(0, -1, 0));
  Trame grid;
  grid.fEtendue = EULong(1);
  grid.fOrigineX = ELBDD(2 * kMetre);
  grid.fOrigineY = ELBDD(kMetre);
  Nodes nodes;
  grid.EnvoyerNoeuds(wall, nodes);
  ASSERT_EQ(nodes.points.size(), 9u);
  // Index 4 is the middle of the 3 * 3 nodes and so the grid's origin. Index 8 is i = 1, j = 1,
  // one default spacing of 1 m further along both plane axes.
  ExpectPoint(nodes.points[4], XPoint3(2 * kMetre, 5 * kMetre, kMetre), kModelTolerance);
  ExpectPoint(nodes.points[8], XPoint3(3 * kMetre, 5 * kMetre, 2 * kMetre), kModelTolerance);
}

// Positions are divided by the step, rounded to the nearest whole number with halves going to the
// even one, and multiplied back. The same rounding serves the turned, triangular and polar grids
// in their own coordinates.
TEST_F(TrameTest, SnappingRoundsHalvesToEven)
{
  struct Case {
    const char* name;
    std::int32_t type;
    double angleDegrees;
    double dx, dy;  // x and y spacing, or the triangle side, or the ring spacing and angle step
    XPoint2 from;  // metres
    XPoint2 to;
  };
  const double h = std::sqrt(3.0) / 2;
  // In the turned row, (1.2, 0.1) is (0.1, -1.2) in grid axes. The steps of 1 and 0.5 give 0 and
  // -2.4, rounded to -2, so the node is (0, -1), which turns back to (1, 0). In the last row the
  // radius is about 1.001, giving ring 1, and the angle about 2.86 degrees, which is 0.57 of a
  // step and gives ray 1.
  const Case cases[] = {
      {"-0.5 goes to 0", Trame::kRectangulaire, 0, kMetre, kMetre, {1.49, -0.5}, {1, 0}},
      {"2.5 goes to 2", Trame::kRectangulaire, 0, kMetre, kMetre, {2.5, 0}, {2, 0}},
      {"3.5 goes to 4", Trame::kRectangulaire, 0, kMetre, kMetre, {3.5, 0}, {4, 0}},
      {"turned grid: its y along the plane's x", Trame::kRectangulaire, 90, kMetre, kMetre / 2, {1.2, 0.1}, {1, 0}},
      {"triangular node stays", Trame::kTriangulaire, 0, kMetre, 0, {0.5, h}, {0.5, h}},
      {"triangular to the next node", Trame::kTriangulaire, 0, kMetre, 0, {0.6, 0}, {1, 0}},
      {"polar origin stays", Trame::kPolaire, 0, kMetre, 5, {0, 0}, {0, 0}},
      {"polar ring 1 at 5 degrees", Trame::kPolaire, 0, kMetre, 5, {1, 0.05},
       {std::cos(5 * kDegree), std::sin(5 * kDegree)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trame grid;
    grid.fType = c.type;
    grid.fCalage = 1;
    grid.fAngle.SetAngleDegres(c.angleDegrees);
    grid.fPasX = EULBDD(c.dx);
    grid.fPasY = EULBDD(c.dy);
    grid.fPasTriangle = EULBDD(c.dx);
    grid.fPasAnneau = EULBDD(c.dx);
    // Only polar rows hold an angle in dy. In the others it is a length or 0, so the default angle
    // step is left in place.
    if (c.type == Trame::kPolaire)
      grid.fPasAngle.SetAngleDegres(c.dy);
    XPoint3 P(c.from.x * kMetre, c.from.y * kMetre, 0);
    // The tolerance is 0 and the point still moves: on these lattices the nearest node is taken
    // however far away it is.
    grid.Caler(&P, plan_, 0);
    ExpectPoint(P, XPoint3(c.to.x * kMetre, c.to.y * kMetre, 0), 1e-4);
  }
}

TEST_F(TrameTest, SnappingWorksInTheWorkingPlaneAndGoesBeyondTheDrawnNodes)
{
  PlanProj wall;
  wall.Init(XPoint3(0, 0, 0), XVecteur3(0, -1, 0));
  Trame grid;
  grid.fCalage = 1;
  // Extent 1 draws nodes only from -1 to 1, yet the point below snaps to node 41. The extent
  // limits drawing, not snapping.
  grid.fEtendue = EULong(1);
  XPoint3 P(41.4 * kMetre, 3 * kMetre, 2.6 * kMetre);
  grid.Caler(&P, wall, 0);
  // Model x 41.4 rounds to 41 and model z 2.6, the plane's y, rounds to 3. Model y drops from 3 m
  // to 0 because the result lies in the plane.
  ExpectPoint(P, XPoint3(41 * kMetre, 0, 3 * kMetre), kModelTolerance);
}

TEST_F(TrameTest, WithoutSnappingThePointIsOnlyProjectedAndTypeZeroLeavesItAlone)
{
  struct Case {
    const char* name;
    std::int32_t type;
    std::uint8_t snapping;
    XPoint3 want;
  };
  // Lies 7 m above the plane, so a projected point (z = 0) can be told from one left alone (z = 7
  // m).
  const XPoint3 given(1.23 * kMetre, 4.56 * kMetre, 7 * kMetre);
  const Case cases[] = {
      {"rectangular, snapping off", Trame::kRectangulaire, 0, {1.23 * kMetre, 4.56 * kMetre, 0}},
      {"polar, snapping off", Trame::kPolaire, 0, {1.23 * kMetre, 4.56 * kMetre, 0}},
      {"point file, snapping off", Trame::kFichierPoints, 0, {1.23 * kMetre, 4.56 * kMetre, 0}},
      {"no grid, snapping on", Trame::kAucune, 1, given},
      {"no grid, snapping off", Trame::kAucune, 0, given},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trame grid;
    grid.fType = c.type;
    grid.fCalage = c.snapping;
    XPoint3 P = given;
    // The large tolerance shows that snapping is held back by the switch and not by distance.
    grid.Caler(&P, plan_, 1000);
    ExpectPoint(P, c.want, kModelTolerance);
  }
}

// A step that cannot be divided by disables the lattice for both snapping and drawing. The point
// is then handled as if snapping were off: projected into the plane, with x and y kept.
TEST_F(TrameTest, AZeroStepIsNeverSnappedToNorDrawn)
{
  struct Case {
    const char* name;
    std::int32_t type;
    void (*zero)(Trame&);
  };
  // One spoilt step per row is enough, even when the other step of the same grid is valid. The
  // last row needs its own handling because a NaN compares unequal to 0 and false in every
  // ordering test.
  const Case cases[] = {
      {"x spacing", Trame::kRectangulaire, [](Trame& g) { g.fPasX = EULBDD(0); }},
      {"y spacing", Trame::kRectangulaire, [](Trame& g) { g.fPasY = EULBDD(0); }},
      {"triangle side", Trame::kTriangulaire, [](Trame& g) { g.fPasTriangle = EULBDD(0); }},
      {"ring spacing", Trame::kPolaire, [](Trame& g) { g.fPasAnneau = EULBDD(0); }},
      {"angle step", Trame::kPolaire, [](Trame& g) { g.fPasAngle.SetAngleRadian(0); }},
      {"a spacing read as not a number", Trame::kRectangulaire, [](Trame& g) { g.fPasX = EULBDD(std::nan("")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trame grid;
    grid.fType = c.type;
    grid.fCalage = 1;
    c.zero(grid);
    XPoint3 P(1.3 * kMetre, 2.7 * kMetre, 5);
    grid.Caler(&P, plan_, 0);
    // Compared exactly: x and y must come back unchanged, and only z goes from 5 to 0.
    EXPECT_EQ(P, XPoint3(1.3 * kMetre, 2.7 * kMetre, 0));
    Nodes nodes;
    EXPECT_EQ(grid.EnvoyerNoeuds(plan_, nodes), 0u);
  }
}

// Extents and angle steps can ask for huge numbers of nodes, so the limits keep one drawing call
// finite. The returned count must match the nodes really sent.
TEST_F(TrameTest, DrawingIsBoundedWhateverTheExtentOrAngleStep)
{
  struct Case {
    const char* name;
    std::int32_t type;
    std::uint32_t extent;
    double stepDegrees;
    std::uint32_t count;
  };
  // A step of 0.1 degree would need 3600 rays and is held to 1000, so 10 rings give 10000 nodes.
  // The square lattices stop at i and j from -499 to 499, which is 999 values each. An extent of
  // 4000000000 also exceeds a signed 32-bit integer, so treating it as signed would turn it
  // negative.
  const Case cases[] = {
      {"polar with 0.1 degree draws 1000 rays, not 3600", Trame::kPolaire, 10, 0.1, 10 * 1000},
      {"huge rectangular extent", Trame::kRectangulaire, 4000000000u, 5, 999 * 999},
      {"huge triangular extent", Trame::kTriangulaire, 4000000000u, 5, 999 * 999},
      {"huge polar extent", Trame::kPolaire, 4000000000u, 0.1, Trame::kMaxNoeuds},
      {"polar step beyond a turn draws no ray", Trame::kPolaire, 10, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trame grid;
    grid.fType = c.type;
    grid.fEtendue = EULong(c.extent);
    grid.fPasAngle.SetAngleDegres(c.stepDegrees);
    Nodes nodes;
    EXPECT_EQ(grid.EnvoyerNoeuds(plan_, nodes), c.count);
    EXPECT_EQ(nodes.points.size(), c.count);
  }
}

TEST_F(TrameTest, SwapTrameTwiceRestoresSnapping)
{
  Trame grid;
  grid.SwapTrame();
  EXPECT_EQ(grid.fCalage, 1);
  grid.SwapTrame();
  EXPECT_EQ(grid.fCalage, 0);
}

TEST_F(TrameTest, PointFileGivesTenfoldPointsAndSnapsWithinTolerance)
{
  Trame grid;
  grid.fType = Trame::kFichierPoints;
  grid.fCalage = 1;
  // Covers the accepted forms: a comment line and a blank line are skipped, a third number is
  // optional, and a sign may be written out. Three points remain.
  grid.SetFichierPoints(PointFile("10 20 0\n// a comment line\n\n30 40 7\n-5 +6\n"));
  ASSERT_EQ(grid.LoadPointFile(), 0);
  ASSERT_EQ(grid.GetNbPoints(), 3u);
  XPoint3 P;
  // Point numbers start at 1. The file's 30 40 7 becomes (300, 400, 0): x and y are multiplied by
  // ten and the third number is not kept.
  ASSERT_TRUE(grid.GetPoint(2, P));
  EXPECT_EQ(P, XPoint3(300, 400, 0));
  ASSERT_TRUE(grid.GetPoint(3, P));
  EXPECT_EQ(P, XPoint3(-50, 60, 0));

  Nodes nodes;
  EXPECT_EQ(grid.EnvoyerNoeuds(plan_, nodes), 3u);
  EXPECT_EQ(nodes.points.front(), XPoint3(100, 200, 0));

  struct Case {
    double tol;
    XPoint3 want;
  };
  // The distance is the sum of the differences in x and y: 10 + 5 = 15, with z left out. It must
  // be strictly below the tolerance, so 50 snaps and 15 does not.
  const Case cases[] = {
      {50, {100, 200, 0}},
      {15, {110, 205, 50}},  // the differences add up to 15, not below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tol);
    XPoint3 Q(110, 205, 50);
    grid.Caler(&Q, plan_, c.tol);
    // Without a near enough point the whole position stays as it was, z = 50 included. It is not
    // even projected, unlike a point file grid with snapping off.
    EXPECT_EQ(Q, c.want);
  }
}

TEST_F(TrameTest, APointFileThatCannotBeReadKeepsThePreviousPoints)
{
  Trame grid;
  grid.SetFichierPoints(PointFile("10 20 0\n"));
  // A successful load comes first, so that there is a point for the failing loads to lose.
  ASSERT_EQ(grid.LoadPointFile(), 0);

  struct Case {
    const char* name;
    std::filesystem::path file;
    std::int16_t code;
  };
  const Case cases[] = {
      {"a word instead of a number", PointFile("30 40 7\n10 x 3\n"), kTrameLigneInvalide},
      {"one number only", PointFile("30 40 7\n10\n"), kTrameLigneInvalide},
      {"beyond 32 bits", PointFile("30 99999999999 7\n"), kTrameLigneInvalide},
      {"missing file", std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "no-such-grid.txt", platform::kFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetFichierPoints(c.file);
    EXPECT_EQ(grid.LoadPointFile(), c.code);
    // The list is the one from before the call: a failed load neither empties it nor adds to it.
    ASSERT_EQ(grid.GetNbPoints(), 1u);
    XPoint3 P;
    grid.GetPoint(1, P);
    EXPECT_EQ(P, XPoint3(100, 200, 0));
  }
}

TEST_F(TrameTest, AReadGridHasNoPointsUntilItsFileIsLoadedAgain)
{
  Trame grid;
  grid.fType = Trame::kFichierPoints;
  grid.fCalage = 1;
  grid.SetFichierPoints(PointFile("10 20 0\n"));
  ASSERT_EQ(grid.LoadPointFile(), 0);
  // The stored form carries the type but not the points, so the reopened grid knows it is a point
  // file grid while its list is empty.
  Bytes stored = Written([&](TKuvFile* f) { return grid.Write(f); });

  Trame reopened;
  ASSERT_EQ(ReadFrom(stored, [&](TKuvFile* f) { return reopened.Read(f); }), 0);
  EXPECT_EQ(reopened.fType, Trame::kFichierPoints);
  EXPECT_EQ(reopened.GetNbPoints(), 0u);
  Nodes nodes;
  EXPECT_EQ(reopened.EnvoyerNoeuds(plan_, nodes), 0u);
  XPoint3 P(110, 205, 50);
  reopened.Caler(&P, plan_, 1000);
  // An empty list offers nothing to snap to, so the point is untouched even with a tolerance of
  // 1000, and z keeps its 50.
  EXPECT_EQ(P, XPoint3(110, 205, 50));
}

TEST_F(TrameTest, CopiesCarryTheSettingsAndThePoints)
{
  Trame grid;
  grid.fPasX = EULBDD(2 * kMetre);
  grid.SetFichierPoints(PointFile("10 20 0\n30 40 0\n"));
  ASSERT_EQ(grid.LoadPointFile(), 0);
  Trame copy(grid);
  Trame assigned;
  assigned = grid;
  for (Trame* t : {&copy, &assigned}) {
    EXPECT_EQ(double(t->fPasX), 2 * kMetre);
    EXPECT_EQ(t->GetFichierPoints(), grid.GetFichierPoints());
    EXPECT_EQ(t->GetNbPoints(), 2u);
  }
  // Reloading the original with a single point must not reach the copy, which still has its own
  // two.
  grid.SetFichierPoints(PointFile("1 1 1\n"));
  ASSERT_EQ(grid.LoadPointFile(), 0);
  EXPECT_EQ(copy.GetNbPoints(), 2u);
}

// The stored form, item by item: origin x and y, colour, shown, extent, angle, snapping, type, the
// four spacings, the polar angle step, the ring spacing and the reserved count.
Bytes HandMadeGrid(std::int32_t colour)
{
  // Values and limits differ from field to field where possible, so that two items read in the
  // wrong order show up in the checks. The items add up to 252 bytes.
  Bytes b = Reals(150000, -kLength, kLength);
  Append(b, Reals(-250000, -1e6, 1e6));
  // The upper limit -1 is the bit pattern of the largest unsigned 32-bit value.
  Append(b, Longs(colour, 0, -1));
  b.push_back(1);
  Append(b, Longs(7, 1, 50));
  Append(b, Reals(0.5, -kPi, kPi));
  b.push_back(1);
  Append(b, Long(Trame::kPolaire));
  Append(b, Reals(20000, 0, kLength));
  Append(b, Reals(30000, 0, kLength));
  Append(b, Reals(40000, 0, kLength));
  Append(b, Reals(50000, 0, kLength));
  Append(b, Reals(0.25, -kPi, kPi));
  Append(b, Reals(60000, 10, 1e7));
  Append(b, Short(9));
  Append(b, Short(0));
  Append(b, Short(100));
  return b;
}

TEST_F(TrameTest, ReadsItsStoredFormItemByItem)
{
  Bytes stored = HandMadeGrid(0x00123456);
  ASSERT_EQ(stored.size(), std::size_t(Trame::kDiskSize));
  // A marker right behind the grid. It reads back correctly only if the grid took exactly its own
  // bytes, neither more nor fewer.
  Append(stored, Long('next'));
  Trame grid;
  std::int32_t next = 0;
  ASSERT_EQ(ReadFrom(stored,
                     [&](TKuvFile* f) {
                       std::int16_t err = grid.Read(f);
                       // Combining the codes with "or" gives 0 only when both reads succeeded.
                       return std::int16_t(err | f->Read(&next));
                     }),
            0);
  EXPECT_EQ(next, std::int32_t('next'));
  EXPECT_EQ(double(grid.fOrigineX), 150000);
  EXPECT_EQ(double(grid.fOrigineY), -250000);
  EXPECT_EQ(grid.fOrigineY.Min(), -1e6);
  EXPECT_EQ(std::uint32_t(grid.fCouleur), 0x00123456u);
  EXPECT_EQ(grid.fAffiche, 1);
  EXPECT_EQ(std::uint32_t(grid.fEtendue), 7u);
  EXPECT_EQ(grid.fEtendue.Max(), 50);
  EXPECT_EQ(double(grid.fAngle), 0.5);
  EXPECT_EQ(grid.fCalage, 1);
  EXPECT_EQ(grid.fType, Trame::kPolaire);
  EXPECT_EQ(double(grid.fPasX), 20000);
  EXPECT_EQ(double(grid.fPasY), 30000);
  EXPECT_EQ(double(grid.fPasZ), 40000);
  EXPECT_EQ(double(grid.fPasTriangle), 50000);
  EXPECT_EQ(double(grid.fPasAngle), 0.25);
  EXPECT_EQ(double(grid.fPasAnneau), 60000);
  EXPECT_EQ(grid.fPasAnneau.Min(), 10);
  EXPECT_EQ(std::int16_t(grid.fReserve), 9);
  EXPECT_EQ(grid.fReserve.Max(), 100);

  // Written back, the same bytes.
  Bytes rewritten = Written([&](TKuvFile* f) { return grid.Write(f); });
  // Comparing bytes also covers the limits that are not checked one by one above.
  EXPECT_EQ(rewritten, HandMadeGrid(0x00123456));
}

TEST_F(TrameTest, AnnouncedSizeIsTheBytesWritten)
{
  Trame grid;
  std::int32_t total = 0;
  grid.DoNeedDiskSpace(total);
  EXPECT_EQ(total, Trame::kDiskSize);
  EXPECT_EQ(Written([&](TKuvFile* f) { return grid.Write(f); }).size(), std::size_t(Trame::kDiskSize));
}

TEST_F(TrameTest, ColoursOfOldFilesArePaletteIndexes)
{
  struct Case {
    std::uint32_t version;
    std::uint32_t want;
  };
  // The same stored 15 is looked up as a palette index in format 2 and taken as the colour itself
  // in format 3.
  const Case cases[] = {{2, TestIndex2BColor(15, 2)}, {3, 15}};
  // If the lookup happened to give 15, both rows would expect the same value and the test could
  // not tell the two formats apart.
  ASSERT_NE(TestIndex2BColor(15, 2), 15u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Trame grid;
    ASSERT_EQ(ReadFrom(HandMadeGrid(15),
                       [&](TKuvFile* f) {
                         // The version has to be set before the read, since it decides how the
                         // colour is understood.
                         f->SetFormatVersion(c.version);
                         return grid.Read(f);
                       }),
              0);
    EXPECT_EQ(std::uint32_t(grid.fCouleur), c.want);
  }
}

TEST_F(TrameTest, AShortReadFailsAndChangesNothing)
{
  Bytes whole = HandMadeGrid(0x00123456);
  // Cutting 3 bytes ends the data inside the limits of the last item, so the read fails only after
  // nearly everything has been read. That is the hardest case for leaving the grid unchanged.
  Bytes stored(whole.begin(), whole.end() - 3);
  Trame grid;
  EXPECT_NE(ReadFrom(stored, [&](TKuvFile* f) { return grid.Read(f); }), 0);
  Trame fresh;
  // Comparing the written forms checks all stored settings and their limits at once against a
  // newly made grid.
  EXPECT_EQ(Written([&](TKuvFile* f) { return grid.Write(f); }), Written([&](TKuvFile* f) { return fresh.Write(f); }));
}

}  // namespace
