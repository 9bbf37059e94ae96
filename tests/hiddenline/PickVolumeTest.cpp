// Pick volumes through the engine's mask: in-sight answers against brute-force sampling of the
// volume's shape, nearest points, depths, the modes that answer alike everywhere, and degenerate
// sights.
#include "PartitionSupport.h"
#include "PickVolumeOracle.h"

#include "foundation/AnomalyReportReader.h"
#include "foundation/BilanPers.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EngineServices.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/Viseur.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

// Ready takes it as its default, and Near scales its scatter by it, so a change here moves both
// the volumes and the random points asked about them.
constexpr double kT = 2.0;  // the tolerance of every sight below

// A sight to build, with what it is expected to hold.
struct Sight {
  // Two of these fields steer the random points: Near draws along the stretch from obs to target.
  // Sights that need no observer leave obs at the origin, and for the two constant modes both ends
  // are the origin, so the points simply scatter around it.
  char const* name;
  // Build calls it between Init and CalculMasque, so it has only to choose the mode and its
  // geometry.
  std::function<void(Viseur&)> set;
  std::int32_t mode;
  XPoint3 obs;
  XPoint3 target;
};

// The random cases must have shown the volume both ways (save the modes that answer alike).
void ExpectBothAnswersSeen(Sight const& s, OracleTally const& tally, int out, int in)
{
  // An always sight can never tally an out, so that count is asked for only in the other modes;
  // likewise for never and in. The bounds are strict, and cases the oracle was unsure of count on
  // neither side, so they measure comparisons really made.
  if (s.mode != Viseur::kToujours) {
    EXPECT_GT(tally.out, out);
  }
  if (s.mode != Viseur::kJamais) {
    EXPECT_GT(tally.in, in);
  }
}

class PickVolume : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Tests that expect an empty report, or exactly one entry, need it cleared of what earlier
    // tests left.
    gBilanPers.RAZGenerale();
    savedEpsilon_ = PVX::epsilon;
    // AToleranceThatIsNotPositiveTakesThePointTolerance relies on this value: its points at 0.2
    // and 0.3 lie on either side of 0.25.
    PVX::InitEpsilon(0.25);
    // Read before RegisterEngineServices, so that TearDown puts back the builder that stood before
    // the test, even when the test itself has set it to null.
    previous_ = platform::Registration<ViseurMaskBuilder>::Get();
    RegisterEngineServices();
  }
  void TearDown() override
  {
    platform::Registration<ViseurMaskBuilder>::Set(previous_);
    PVX::epsilon = savedEpsilon_;
  }

  static Viseur Build(Sight const& s)
  {
    // The order matters: Init first, then the mode and geometry, then the mask computed from them.
    // A sight whose CalculMasque has not run is not ready and answers its questions by default.
    Viseur v;
    v.Init();
    s.set(v);
    v.CalculMasque();
    return v;
  }

  // The six modes with a volume, around the target (3, −4, 5), along a slanted direction.
  static std::vector<Sight> Sights()
  {
    // The direction is (40, −30, −20), about 53.9 long and parallel to no axis, so a mix-up of
    // coordinates in the volume's planes would show against the oracle.
    XPoint3 const T(3.0, -4.0, 5.0);
    XPoint3 const O(-37.0, 26.0, 25.0);
    // The order follows the mode numbers 1 to 7, because
    // EveryModeGetsItsListWithTheConstantMemberFirst picks sights[mode − 1]. The lambdas copy O
    // and T, which are gone by the time Build calls them.
    return {
        {"infinite", [=](Viseur& v) { v.SetAxoInfinie(O, T, kT); }, Viseur::kAxoInfinie, O, T},
        {"half-infinite", [=](Viseur& v) { v.SetAxoDemiInfinie(O, T, kT); }, Viseur::kAxoDemiInfinie, O, T},
        {"finite", [=](Viseur& v) { v.SetAxoFinie(O, T, kT); }, Viseur::kAxoFinie, O, T},
        {"conical", [=](Viseur& v) { v.SetConique(O, T, kT); }, Viseur::kConique, O, T},
        {"point", [=](Viseur& v) { v.SetPonctuel(T, kT); }, Viseur::kPonctuel, XPoint3(), T},
        {"always", [](Viseur& v) { v.SetToujours(); }, Viseur::kToujours, XPoint3(), XPoint3()},
        {"never", [](Viseur& v) { v.SetJamais(); }, Viseur::kJamais, XPoint3(), XPoint3()},
    };
  }

  // The seed is fixed and the framework makes a new fixture for each test, so a test draws the
  // same sequence whether it runs alone or after others.
  std::mt19937 random_{21};
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  // Points around the observer–target stretch, most of them near the sight.
  XPoint3 Near(Sight const& s)
  {
    // Going 0.3 of the length past both ends puts points behind the observer and beyond the
    // target, where the half-infinite, finite and conical volumes stop or widen. Half the draws
    // scatter within ±6 on each axis, to land in or close to a volume of half-side 2; the others
    // within ±40, to land clearly outside.
    XVecteur3 const D = s.target - s.obs;
    double const along = Uniform(-0.3, 1.3);
    double const spread = Uniform(0.0, 1.0) < 0.5 ? 3.0 * kT : 20.0 * kT;
    return s.obs + D * along + XVecteur3(Uniform(-spread, spread), Uniform(-spread, spread), Uniform(-spread, spread));
  }

private:
  ViseurMaskBuilder* previous_ = nullptr;
  double savedEpsilon_ = 0.0;
};

}  // namespace

TEST_F(PickVolume, EveryModeGetsItsListWithTheConstantMemberFirst)
{
  // The plane counts follow the shapes: four sides for the infinite prism, a fifth at the
  // observer, a sixth at the target, six for the cube. The cone needs only its four sides, since
  // they meet at the eye and no point behind it is on the inner side of them all.
  struct Row {
    std::int32_t mode;
    std::int32_t planes;  // 0: a second constant member
    std::int32_t constant;
  };
  Row const rows[] = {{1, 4, 0}, {2, 5, 0}, {3, 6, 0}, {4, 4, 0}, {5, 6, 0}, {6, 0, kCA}, {7, 0, kVI}};
  std::vector<Sight> const sights = Sights();
  for (Row const& row : rows) {
    Sight const& s = sights[row.mode - 1];
    SCOPED_TRACE(s.name);
    Viseur const v = Build(s);
    // An ASSERT leaves the whole test, not just this row, which keeps the pointer uses below from
    // running on a null list or a failed cast.
    ASSERT_TRUE(v.IsReady());
    EqListe const* list = v.GetMasque();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetVue(), kCA);
    EXPECT_EQ(list->GetNb(), 2);
    EXPECT_EQ(list->GetTailleMax(), 1056u);
    auto const* global = dynamic_cast<EqFixe const*>(list->GetGlobal());
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetCode(), kPA);
    if (row.planes > 0) {
      // The casts check the member's kind as well as its presence: a Faclip where there are
      // planes, a second constant where the mode answers alike everywhere.
      auto const* member = dynamic_cast<Faclip const*>(list->GetFirst());
      ASSERT_NE(member, nullptr);
      EXPECT_EQ(member->GetNb(), row.planes);
      EXPECT_EQ(member->GetInterieur(), kCA);
    } else {
      auto const* member = dynamic_cast<EqFixe const*>(list->GetFirst());
      ASSERT_NE(member, nullptr);
      EXPECT_EQ(member->GetCode(), row.constant);
    }
  }
  // Nothing clears the report inside the loop, so this covers the building of all seven sights.
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

TEST_F(PickVolume, PointsAndSegmentsAreInSightAsTheVolumeShapeSays)
{
  for (Sight const& s : Sights()) {
    SCOPED_TRACE(s.name);
    Viseur const v = Build(s);
    OracleTally tally;
    for (int i = 0; i < 3000; ++i) {
      XPoint3 const p = Near(s);
      tally.Check(Classify(v, p), v.IsInSight(p));
    }
    // Two points from Near are at most about 225 apart, so 4000 steps leave less than 0.06 between
    // samples. That is well under the oracle's outer margin of 0.2·t = 0.4, so a segment cannot
    // slip through the volume between two samples that are both surely out.
    for (int i = 0; i < 400; ++i) {
      XPoint3 const a = Near(s);
      XPoint3 const b = Near(s);
      tally.Check(ClassifyAll(v, SampleSegment(a, b)), v.IsInSight(a, b));
    }
    ExpectBothAnswersSeen(s, tally, 100, 20);
  }
}

TEST_F(PickVolume, ASegmentPassingBesideAnEdgeIsNotInSight)
{
  // Plan sight down the z axis at the origin: the square prism |x|, |y| ≤ 2. Each end of the
  // segment lies in front of a different side plane and behind the others, yet it passes 35 away.
  Viseur v;
  v.Init();
  v.SetAxoInfinie(XPoint3(0, 0, 100), XPoint3(0, 0, 0), kT);
  v.CalculMasque();
  // The end (50, 0) is outside x ≤ 2 only and (0, 50) outside y ≤ 2 only, so no single plane
  // rejects both. The answer must come from clipping the segment against the planes together; its
  // midpoint (25, 25) is about 35.4 from the axis.
  EXPECT_FALSE(v.IsInSight(XPoint3(50, 0, 0), XPoint3(0, 50, 0)));
  // The counterpart: both ends are outside, but the midpoint (1.5, 1.5) is inside the prism.
  EXPECT_TRUE(v.IsInSight(XPoint3(3, 0, 0), XPoint3(0, 3, 0)));
  // The same two traces, raised into upright rectangles from z = −1 to z = 1, put the
  // quadrilateral question to the same trial.
  XPoint3 const beside[4] = {{50, 0, -1}, {50, 0, 1}, {0, 50, 1}, {0, 50, -1}};
  EXPECT_FALSE(v.IsInSight(beside));
  XPoint3 const across[4] = {{3, 0, -1}, {3, 0, 1}, {0, 3, 1}, {0, 3, -1}};
  EXPECT_TRUE(v.IsInSight(across));
  Envelope box;
  box.InitMinMax(XPoint3(10, 10, -1), XPoint3(40, 40, 1));
  EXPECT_FALSE(v.IsInSight(box));
}

TEST_F(PickVolume, QuadrilateralsAndBoxesAreInSightAsTheirSamplesSay)
{
  for (Sight const& s : Sights()) {
    SCOPED_TRACE(s.name);
    Viseur const v = Build(s);
    OracleTally tally;
    // An edge is at most 8·√3, about 13.9 long, so SampleQuad's 80 steps are at most 0.18 apart,
    // again below the oracle's margin of 0.4.
    for (int i = 0; i < 60; ++i) {
      XPoint3 const c0 = Near(s);
      XVecteur3 const u(Uniform(-8, 8), Uniform(-8, 8), Uniform(-8, 8));
      XVecteur3 const w(Uniform(-8, 8), Uniform(-8, 8), Uniform(-8, 8));
      XPoint3 const quad[4] = {c0, c0 + u, c0 + u + w, c0 + w};
      tally.Check(ClassifyAll(v, SampleQuad(c0, u, w)), v.IsInSight(quad));
    }
    for (int i = 0; i < 40; ++i) {
      XPoint3 const a = Near(s);
      // Adding positive amounts only keeps a as the minimum corner and b as the maximum, as
      // InitMinMax takes them, and gives the box some thickness on each axis. With sides up to 6,
      // SampleBox's 30 steps are at most 0.2.
      XPoint3 const b = a + XVecteur3(Uniform(0.5, 6), Uniform(0.5, 6), Uniform(0.5, 6));
      Envelope box;
      box.InitMinMax(a, b);
      tally.Check(ClassifyAll(v, SampleBox(a, b)), v.IsInSight(box));
    }
    ExpectBothAnswersSeen(s, tally, 10, 5);
  }
}

TEST_F(PickVolume, ArcsAreInSightOnlyWhereTheirOwnIntervalMeetsTheVolume)
{
  for (Sight const& s : Sights()) {
    SCOPED_TRACE(s.name);
    Viseur const v = Build(s);
    OracleTally tally;
    for (int i = 0; i < 150; ++i) {
      XPoint3 const a = Near(s);
      XPoint3 const b = Near(s);
      XPoint3 const m = Near(s);
      PCercle arc;
      arc.InitArc(a, b, m);
      // Three random points may give no arc or a huge one. At radius 200 a full circle is about
      // 1257 long, so 4000 steps are about 0.31 apart, still under the margin of 0.4; a larger
      // radius would let the sampling step over the volume.
      if (!arc.EstVide() && arc.GetRayon() <= 200.0)
        tally.Check(ClassifyAll(v, SampleArc(arc)), v.IsInSight(arc));
    }
    ExpectBothAnswersSeen(s, tally, 10, 5);
  }
}

namespace {

// A sight of the given mode whose mask the engine has built.
Viseur Ready(std::int32_t mode, XPoint3 const& obs, XPoint3 const& target, double t = kT)
{
  // Same order of calls as Build, for tests that give the geometry directly. The point mode
  // ignores obs, the constant modes ignore the geometry and t, and a mode not listed becomes a
  // never sight.
  Viseur v;
  v.Init();
  switch (mode) {
  case Viseur::kAxoInfinie: v.SetAxoInfinie(obs, target, t); break;
  case Viseur::kAxoDemiInfinie: v.SetAxoDemiInfinie(obs, target, t); break;
  case Viseur::kAxoFinie: v.SetAxoFinie(obs, target, t); break;
  case Viseur::kConique: v.SetConique(obs, target, t); break;
  case Viseur::kPonctuel: v.SetPonctuel(target, t); break;
  case Viseur::kToujours: v.SetToujours(); break;
  default: v.SetJamais(); break;
  }
  v.CalculMasque();
  return v;
}

void ExpectNear(XPoint3 const& got, XPoint3 const& want, double tolerance = 1e-9)
{
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// A plan sight straight down onto (x, y).
Viseur Plan(double x, double y)
{
  // The sight is infinite, so the height of what is asked about does not matter: nearness is
  // measured in x and y from (x, y).
  return Ready(Viseur::kAxoInfinie, XPoint3(x, y, 100), XPoint3(x, y, 0));
}

}  // namespace

// CalculMasque is deliberately not called here, which is what leaves the sight not ready.
TEST_F(PickVolume, QuestionsBeforeTheMaskIsReadyAreReportedAndAnswerInSight)
{
  Viseur v;
  v.Init();
  v.SetAxoInfinie(XPoint3(0, 0, 10), XPoint3(0, 0, 0), kT);
  // Far outside the prism of half-side 2 around the z axis, so an answer of in sight can only be
  // the default and not a computed one.
  XPoint3 const far(500, 500, 500);
  XPoint3 const quad[4] = {far, far, far, far};
  Envelope box;
  box.InitMinMax(far, far + XVecteur3(1, 1, 1));
  PCercle circle;
  circle.Init(far, XVecteur3(0, 0, 1), 1.0);
  XPlan const plane(XPoint3(7, 8, 9), XVecteur3(0, 0, 1));
  struct Row {
    char const* name;
    std::int32_t code;
    std::function<bool()> ask;
  };
  // Nearest-point questions have defaults too: the plane gives back the point it was built from
  // and the segment its first end, while the mask is null.
  Row const rows[] = {
      {"point", 455, [&] { return v.IsInSight(far); }},
      {"segment", 456, [&] { return v.IsInSight(far, far + XVecteur3(1, 0, 0)); }},
      {"arc", 457, [&] { return v.IsInSight(circle); }},
      {"envelope", 458, [&] { return v.IsInSight(box); }},
      {"quadrilateral", 459, [&] { return v.IsInSight(quad); }},
      {"plane's nearest point", 451, [&] { return v.GetPointProche(plane) == XPoint3(7, 8, 9); }},
      {"segment's nearest point", 452, [&] { return v.GetPointProche(far, XPoint3()) == far; }},
      {"mask", 529, [&] { return v.GetMasque() == nullptr; }},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row, so that the single entry expected below belongs to this question
    // alone.
    gBilanPers.RAZGenerale();
    EXPECT_TRUE(row.ask());
    auto const report = ReadAnomalyReport();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].reference, row.code);
    EXPECT_EQ(report[0].className, "Viseur");
  }
}

TEST_F(PickVolume, ASegmentsNearestPointIsItsClosestApproachToTheSight)
{
  // One mode measures nearness to a line, the other to a point; lateral follows the same split,
  // and leaves the line unused for the point sight.
  for (std::int32_t mode : {Viseur::kAxoInfinie, Viseur::kPonctuel}) {
    Viseur const v = Ready(mode, XPoint3(-37, 26, 25), XPoint3(3, -4, 5));
    XDroite line;
    v.GetDroite(line);
    auto lateral = [&](XPoint3 const& p) {
      return mode == Viseur::kPonctuel ? (p - v.GetCible()).Norme() : line.Distance(p);
    };
    for (int i = 0; i < 200; ++i) {
      XPoint3 const a(Uniform(-50, 50), Uniform(-50, 50), Uniform(-50, 50));
      XPoint3 const b(Uniform(-50, 50), Uniform(-50, 50), Uniform(-50, 50));
      // The segment is at most 100·√3, about 173 long, so samples are at most 0.044 apart and the
      // best one lies within 0.022 of the true nearest point. Its distance can be off by no more
      // than that, hence the tolerance of 0.03 below.
      double best = std::numeric_limits<double>::infinity();
      for (XPoint3 const& p : SampleSegment(a, b))
        best = std::min(best, lateral(p));
      XPoint3 const near = v.GetPointProche(a, b);
      EXPECT_NEAR(lateral(near), best, 0.03) << mode << " " << i;
      // The distances to both ends add up to the length only if the point lies on the segment;
      // without this, a point nearer the sight but off the segment could pass.
      EXPECT_NEAR((near - a).Norme() + (b - near).Norme(), (b - a).Norme(), 1e-6);
    }
  }
}

// The segments run parallel to the sight, so their points are all equally near it sideways and
// depth must settle the tie. From the eye at y = −100, the ends y = 5 and y = 8 have depths 105
// and 108, and 5 wins in whichever order they are given.
TEST_F(PickVolume, ASegmentAlongTheSightAnswersTheEndNearerTheEye)
{
  XPoint3 const eye(0, -100, 0);
  XPoint3 const target(0, 0, 0);
  struct Row {
    std::int32_t mode;
    XPoint3 a, b, want;
  };
  Row const rows[] = {
      {Viseur::kConique, {1, 5, 0}, {1, 8, 0}, {1, 5, 0}},
      {Viseur::kConique, {1, 8, 0}, {1, 5, 0}, {1, 5, 0}},
      // Positions on the line on both sides of the observer, at the same depth: the first end.
      {Viseur::kAxoInfinie, {1, -103, 0}, {1, -97, 0}, {1, -103, 0}},
      {Viseur::kAxoInfinie, {1, -97, 0}, {1, -103, 0}, {1, -97, 0}},
      {Viseur::kConique, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}},
  };
  for (Row const& row : rows) {
    Viseur const v = Ready(row.mode, eye, target);
    // Compared exactly, with no tolerance: the answer must be the end itself. The last row also
    // asks about a segment of no length.
    EXPECT_EQ(v.GetPointProche(row.a, row.b), row.want);
  }
}

TEST_F(PickVolume, AQuadrilateralsNearestPointIsInsideOnAnEdgeOrAtACorner)
{
  XPoint3 const square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  // Its corners all lie on the x axis, so no plane can be had from them and the answer must come
  // from the edges: (7, 5) falls on the stretch from x = 4 to x = 10.
  XPoint3 const line[4] = {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}, {6, 0, 0}};
  struct Row {
    char const* name;
    XPoint3 const* quad;
    double x, y;
    XPoint3 want;
  };
  Row const rows[] = {
      {"inside", square, 3, 7, {3, 7, 0}},
      {"beyond an edge", square, 15, 4, {10, 4, 0}},
      {"beyond the first edge", square, 6, -2, {6, 0, 0}},
      {"beyond a corner", square, 15, 15, {10, 10, 0}},
      {"beyond the first corner", square, -3, -1, {0, 0, 0}},
      {"beyond another corner", square, -3, 12, {0, 10, 0}},
      {"without area", line, 7, 5, {7, 0, 0}},
  };
  // The sight crosses the square's plane z = 0 at (x, y). Inside, that crossing is the answer;
  // outside, it is brought back to the nearest edge or corner, as (15, 4) to (10, 4).
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectNear(Plan(row.x, row.y).GetPointProche(row.quad), row.want);
  }
}

TEST_F(PickVolume, BoxesAndArcsAnswerTheirPointNearestTheSight)
{
  Envelope box;
  // The box answers through the sphere around it, of radius √(9 + 16 + 144) = 13. The sight at x =
  // 5 passes through the sphere, so the answer is its point nearest the centre, although that is
  // outside the box; the one at x = 26 misses it and gets the sphere's border, x = 13.
  box.InitMinMax(XPoint3(-3, -4, -12), XPoint3(3, 4, 12));  // radius 13
  ExpectNear(Plan(5, 0).GetPointProche(box), {5, 0, 0});
  ExpectNear(Plan(26, 0).GetPointProche(box), {13, 0, 0});
  // A point sight's position of a point is the point itself: the box answers its centre.
  ExpectNear(Ready(Viseur::kPonctuel, {}, {0, 0, 39}).GetPointProche(box), {0, 0, 0});

  PCercle circle;
  circle.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 10.0);
  ExpectNear(Plan(20, 0).GetPointProche(circle), {10, 0, 0});
  // The target drops onto the circle's plane as (3, 4), 5 from the centre, and is stretched to the
  // radius 10: (6, 8).
  ExpectNear(Ready(Viseur::kPonctuel, {}, {3, 4, 7}).GetPointProche(circle), {6, 8, 0});
  PCercle arc;
  arc.InitArc(XPoint3(10, 0, 0), XPoint3(-10, 0, 0), XPoint3(0, 10, 0));  // the upper half
  // The crossing (12, 16) is 20 from the centre and is halved to (6, 8), which lies on the upper
  // half and so belongs to the arc.
  ExpectNear(Plan(12, 16).GetPointProche(arc), {6, 8, 0}, 1e-6);
  ExpectNear(Plan(1, 20).GetPointProche(arc), arc.GetProche({1, 20, 0}));
}

TEST_F(PickVolume, PositionsDepthsAndLateralDistancesAlongEachSight)
{
  XPoint3 const eye(0, -100, 0);
  XPoint3 const target(0, 0, 0);
  struct Row {
    char const* name;
    std::int32_t mode;
    XPoint3 p;
    XPoint3 position;
    double depth, lateral;
  };
  // Depth runs from the observer to the position on the sight, and the lateral distance from that
  // position to the point. Where the sight stops, the position is held at its end: behind the eye
  // the depth is 0 and the lateral distance is the whole way to the eye, √(100² + 5²). The
  // infinite line does not stop, so its depth there is 100, without a sign.
  Row const rows[] = {
      {"cone", Viseur::kConique, {3, 50, 0}, {0, 50, 0}, 150, 3},
      {"cone, behind the eye", Viseur::kConique, {0, -200, 5}, eye, 0, std::sqrt(100.0 * 100 + 25)},
      {"line, behind the observer", Viseur::kAxoInfinie, {0, -200, 5}, {0, -200, 0}, 100, 5},
      {"ray, behind the observer", Viseur::kAxoDemiInfinie, {0, -200, 5}, eye, 0, std::sqrt(100.0 * 100 + 25)},
      {"segment, beyond the target", Viseur::kAxoFinie, {4, 30, 0}, target, 100, 30 * std::sqrt(1 + 16.0 / 900)},
      {"point", Viseur::kPonctuel, {3, 4, 12}, {3, 4, 12}, 13, 0},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    Viseur const v = Ready(row.mode, eye, target);
    ExpectNear(v.GetPosViseur(row.p), row.position);
    EXPECT_NEAR(v.DistanceOeil(row.p), row.depth, 1e-9);
    EXPECT_NEAR(v.DistanceLat(row.p), row.lateral, 1e-9);
  }
  EXPECT_TRUE(ReadAnomalyReport().empty());

  // These modes have no line to measure along: both distances are 0, and asking the two questions
  // leaves just one entry in the report.
  for (std::int32_t mode : {Viseur::kToujours, Viseur::kJamais}) {
    gBilanPers.RAZGenerale();
    Viseur const v = Ready(mode, eye, target);
    EXPECT_EQ(v.DistanceOeil(XPoint3(3, 4, 5)), 0.0);
    EXPECT_EQ(v.DistanceLat(XPoint3(3, 4, 5)), 0.0);
    auto const report = ReadAnomalyReport();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].reference, 447);
  }
}

TEST_F(PickVolume, AFarObserverKeepsNearestPointsExactNearTheTarget)
{
  // The parallel sight of a projection puts its observer 5e19 away.
  Viseur const v = Ready(Viseur::kAxoInfinie, XPoint3(10, 20, 5e19), XPoint3(10, 20, 0));
  // Doubles near 5e19 are 8192 apart, so a position reckoned from the observer would lose the 7
  // altogether; it comes out exact only when measured from the target.
  ExpectNear(v.CalculPosViseur({13, 24, 7}), {10, 20, 7});
  EXPECT_NEAR(v.DistanceLat(XPoint3(13, 24, 7)), 5.0, 1e-9);
  ExpectNear(v.GetPointProche(XPoint3(0, 0, 0), XPoint3(20, 0, 0)), {10, 0, 0});
  // Offset by (1, 1), within the half-side 2, and beyond the target, where the infinite prism
  // still runs. The next point is offset by 3 and falls outside.
  EXPECT_TRUE(v.IsInSight(XPoint3(11, 21, -300)));
  EXPECT_FALSE(v.IsInSight(XPoint3(13, 20, -300)));
}

TEST_F(PickVolume, DegenerateSightsGiveWellFormedAnswers)
{
  // A point sight at the origin stands on its fixed axis: its cube still stands around the origin.
  Viseur const point = Ready(Viseur::kPonctuel, {}, {0, 0, 0});
  ASSERT_TRUE(point.IsReady());
  // This point is about 2.6 from the target, so a sphere of radius 2 would leave it out; the cube
  // along the axes holds it.
  EXPECT_TRUE(point.IsInSight(XPoint3(1.5, -1.5, 1.5)));
  EXPECT_FALSE(point.IsInSight(XPoint3(9, 0, 0)));

  // A line of sight without a direction or a finite point bounds no volume: the sight is not
  // ready, reports it, and its questions still answer finite points.
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    char const* name;
    std::int32_t mode;
    XPoint3 obs, target;
  };
  Row const rows[] = {
      {"cone whose eye is the target", Viseur::kConique, {4, 4, 4}, {4, 4, 4}},
      {"line without direction", Viseur::kAxoInfinie, {4, 4, 4}, {4, 4, 4}},
      {"target not a number", Viseur::kConique, {0, 0, 0}, {nan, 1, 1}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    gBilanPers.RAZGenerale();
    Viseur const v = Ready(row.mode, row.obs, row.target);
    EXPECT_FALSE(v.IsReady());
    // Counted by reference, so the separate anomaly of a question asked while not ready does not
    // enter into it.
    EXPECT_EQ(NbAnomalies(446, "Viseur"), 1);
    XPoint3 const near = v.GetPointProche(XPoint3(9, 0, 0), XPoint3(9, 9, 0));
    // The target that is not a number must not spread into the answer, nor must a division by the
    // zero length of a missing direction.
    EXPECT_TRUE(std::isfinite(near.x) && std::isfinite(near.y) && std::isfinite(near.z));
  }
}

TEST_F(PickVolume, AMaskAskedAgainWithoutTheEngineLeavesTheVolumeNotReady)
{
  Viseur v = Ready(Viseur::kConique, XPoint3(0, -100, 0), XPoint3());
  ASSERT_TRUE(v.IsReady());
  // Set only after a first successful build, so the test shows that a failed rebuild withdraws the
  // ready state instead of keeping the old mask. TearDown puts the builder back.
  platform::Registration<ViseurMaskBuilder>::Set(nullptr);
  v.CalculMasque();
  EXPECT_FALSE(v.IsReady());
  EXPECT_TRUE(v.IsInSight(XPoint3(500, 0, 0)));  // with anomaly 455, not through a missing mask
}

TEST_F(PickVolume, AToleranceThatIsNotPositiveTakesThePointTolerance)
{
  for (double t : {0.0, -1.0}) {
    Viseur const v = Ready(Viseur::kAxoInfinie, XPoint3(0, 0, 10), XPoint3(0, 0, 0), t);
    // At (0.2, 0.2) the point is about 0.28 from the axis, beyond a circle of radius 0.25 but
    // within the square of that half-side. It also depends on the square being aligned with x and
    // y for a sight straight down.
    EXPECT_TRUE(v.IsInSight(XPoint3(0.2, 0.2, 50)));
    EXPECT_FALSE(v.IsInSight(XPoint3(0.3, 0, 50)));
  }
}

TEST_F(PickVolume, TheTargetSquareIsTurnedFromTheSightsDirection)
{
  struct Row {
    char const* name;
    XPoint3 obs;
    XPoint3 target;
    XPoint3 corners[4];
  };
  // The corners go round as A + B, A − B, −A − B, −A + B from the target, with A and B scaled to
  // the tolerance. In the first row A + B is (2, 2), which gives (7, 7).
  Row const rows[] = {
      // D = (0, 0, −1): A = (0, 1, 0), B = D × A = (1, 0, 0).
      {"down", {5, 5, 10}, {5, 5, 0}, {{7, 7, 0}, {3, 7, 0}, {3, 3, 0}, {7, 3, 0}}},
      // D = (2, 0, 0): A = (0, −2, 0) scaled to 2, B = D × A along −z.
      {"along x", {-2, 0, 0}, {0, 0, 0}, {{0, -2, -2}, {0, -2, 2}, {0, 2, 2}, {0, 2, -2}}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    Viseur const v = Ready(Viseur::kAxoInfinie, row.obs, row.target);
    XPoint3 c[4];
    v.GetContourCible(c);
    // Compared index by index, so the starting corner and the way round are fixed too, not just
    // the set of corners.
    for (int i = 0; i < 4; ++i)
      ExpectNear(c[i], row.corners[i]);
  }
}

TEST_F(PickVolume, EachModeHasItsOwnLineOfSight)
{
  XPoint3 const obs(0, -10, 0);
  XPoint3 const target(0, 0, 0);
  XPoint3 const behind(1, -30, 0);
  XPoint3 const beyond(1, 30, 0);
  struct Row {
    std::int32_t mode;
    XPoint3 behind, beyond;  // the line's points nearest to those two
  };
  // Both asked points are 1 off the axis, at y = −30 and y = 30. An expected point that keeps its
  // y shows the line running on that way; one held at obs or target shows that the line ends
  // there.
  Row const rows[] = {
      {Viseur::kAxoInfinie, {0, -30, 0}, {0, 30, 0}},
      {Viseur::kAxoDemiInfinie, obs, {0, 30, 0}},
      {Viseur::kAxoFinie, obs, target},
      {Viseur::kConique, obs, {0, 30, 0}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.mode);
    Viseur const v = Ready(row.mode, obs, target);
    XDroite line;
    v.GetDroiteVisee(line);
    ExpectNear(line.PlusProche(behind), row.behind);
    ExpectNear(line.PlusProche(beyond), row.beyond);
  }
  // A point sight has a target but no direction, so like the constant modes it gives an empty
  // line, even though obs and target are passed here.
  for (std::int32_t mode : {Viseur::kPonctuel, Viseur::kToujours, Viseur::kJamais}) {
    XDroite line;
    Ready(mode, obs, target).GetDroiteVisee(line);
    EXPECT_TRUE(line.EstVide()) << mode;
  }
}
