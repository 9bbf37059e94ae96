// Reshaping wall blocks: thickness, moving and leaning faces, turning faces, moving edges; each either
// leaves a coherent block or changes nothing.
#include "BlocStand.h"

#include "database/Action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

using namespace blocstand;

namespace {

// The worked box is 100 thick in x, 200 long in y and 300 high. Face 0 is the side at x = 0 and
// face 2 the one at x = 100.
const XPoint3 kA(0, 0, 0), kB(100, 200, 300);

// The worked box with corner c moved to p (several corners at once through the list).
std::vector<XPoint3> BoxWith(std::vector<std::pair<int, XPoint3>> changes)
{
  // Indexes must be 0 to 7, in storage order; if one is given twice, the later point stays.
  std::vector<XPoint3> c = BoxCorners(kA, kB);
  for (auto& [i, p] : changes)
    c[i] = p;
  return c;
}

struct Case {
  const char* name;
  std::function<std::int16_t(Bloc&)> op;
  std::int16_t answer;
  std::vector<XPoint3> corners;
};

}  // namespace

TEST(BlocReshapeTest, WorkedCasesOnTheBox)
{
  const double pi = std::numbers::pi;
  // The angle is measured from the horizontal, so pi / 2 is upright. At 1.5 the top edge of face 0
  // moves in by 300 / tan(1.5), about 21.3, while its bottom edge stays.
  const double lean = 300 * std::cos(1.5) / std::sin(1.5);
  // The rows capture these two by reference and share them, so they must outlive the loop below.
  XPoint3 p(-5, 50, 0), corner(-10, -10, 0);
  // ForceLargeur refuses with 1, the other operations with -1. Elargir uses the point when the
  // distance is 0 (face 0 goes to x = -5) and the distance otherwise; with its last argument at 1
  // the opposite face follows, giving -20 to 80 at unchanged thickness. Dep4Faces drops the 30
  // across the thickness and keeps 500 and 10. Leaning to pi / 3 would move the top by 173, past
  // the far side at 100. RotFace toward a point moves the bottom edge of face 0 and holds its top.
  // Edges are numbered 0 to 11.
  const Case cases[] = {
      {"width 40 from face 0", [](Bloc& b) { return b.ForceLargeur(40, 0); }, 0,
       BoxWith({{2, {40, 200, 0}}, {3, {40, 0, 0}}, {6, {40, 200, 300}}, {7, {40, 0, 300}}})},
      {"width below 1", [](Bloc& b) { return b.ForceLargeur(0.5, 0); }, 1, BoxCorners(kA, kB)},
      {"width not a number", [](Bloc& b) { return b.ForceLargeur(std::nan(""), 0); }, 1, BoxCorners(kA, kB)},
      {"symmetric width 40", [](Bloc& b) { return b.ForceLargeurSym(40, 0); }, 0,
       BoxCorners({30, 0, 0}, {70, 200, 300})},
      {"face 0 out by 20", [&](Bloc& b) { return b.Elargir(&p, 20, 0, 0); }, 0, BoxCorners({-20, 0, 0}, kB)},
      {"face 0 through a point", [&](Bloc& b) { return b.Elargir(&p, 0, 0, 0); }, 0, BoxCorners({-5, 0, 0}, kB)},
      {"both faces by 20", [&](Bloc& b) { return b.Elargir(&p, 20, 0, 1); }, 0,
       BoxCorners({-20, 0, 0}, {80, 200, 300})},
      {"slide", [](Bloc& b) {
         XPoint3 a(0, 0, 0), e(30, 500, 10);
         return b.Dep4Faces(&a, &e);
       },
       0, BoxCorners({0, 500, 10}, {100, 700, 310})},
      {"slide back by its own length", [](Bloc& b) {
         XPoint3 a(0, 0, 0), e(0, -200, 0);
         return b.Dep4Faces(&a, &e);
       },
       0, BoxCorners({0, -200, 0}, {100, 0, 300})},
      {"upright face", [pi](Bloc& b) {
         double angle = pi / 2;
         return b.ForceFaceAng(&angle, 0, 0, 0);
       },
       0, BoxCorners(kA, kB)},
      {"battered face", [](Bloc& b) {
         double angle = 1.5;
         return b.ForceFaceAng(&angle, 0, 0, 0);
       },
       0, BoxWith({{4, {lean, 0, 300}}, {5, {lean, 200, 300}}})},
      {"lean past the far side", [pi](Bloc& b) {
         double angle = pi / 3;
         return b.ForceFaceAng(&angle, 0, 0, 0);
       },
       -1, BoxCorners(kA, kB)},
      {"lean about a vertical edge", [pi](Bloc& b) {
         double angle = pi / 3;
         return b.ForceFaceAng(&angle, 4, 0, 0);
       },
       -1, BoxCorners(kA, kB)},
      {"turn by nothing", [](Bloc& b) {
         double angle = 0;
         return b.RotFace(&angle, 0, 0);
       },
       0, BoxCorners(kA, kB)},
      {"turn a quarter", [pi](Bloc& b) {
         double angle = pi / 2;
         return b.RotFace(&angle, 0, 0);
       },
       -1, BoxCorners(kA, kB)},
      {"turn a face the edge is not on", [](Bloc& b) {
         double angle = 0.1;
         return b.RotFace(&angle, 0, 1);
       },
       -1, BoxCorners(kA, kB)},
      {"turn toward a point", [](Bloc& b) {
         XPoint3 q(-30, 100, 0);
         return b.RotFace(&q, 0, 0);
       },
       0, BoxWith({{0, {-30, 0, 0}}, {1, {-30, 200, 0}}})},
      {"move a corner", [&](Bloc& b) { return b.ChangeCoin(&corner, 4); }, 0,
       BoxWith({{0, {-10, -10, 0}}, {4, {-10, -10, 300}}})},
      {"move a corner beyond the far side", [](Bloc& b) {
         XPoint3 q(150, 250, 0);
         return b.ChangeCoin(&q, 4);
       },
       -1, BoxCorners(kA, kB)},
      {"edge number beyond the solid", [](Bloc& b) {
         XPoint3 q(1, 1, 0);
         return b.ChangeCoin(&q, 12);
       },
       -1, BoxCorners(kA, kB)},
  };
  for (const Case& k : cases) {
    Stand s;
    // Each row starts from a fresh box, so the expected corners do not depend on the rows before.
    Bloc b(kA, kB);
    EXPECT_EQ(k.op(b), k.answer) << k.name;
    EXPECT_TRUE(SameCorners(b, k.corners, 1e-6)) << k.name;
  }
}

TEST(BlocReshapeTest, ChangesThatFailAtTheirSecondStepChangeNothing)
{
  Stand s;
  // In plan, a trapezoid whose ends meet 11.1 beyond face 0: face 0 cannot go out by 20, face 2 can.
  const std::vector<XPoint3> trapezoid = {{0, 90, 0},    {0, 110, 0},    {100, 200, 0},   {100, 0, 0},
                                          {0, 90, 300},  {0, 110, 300},  {100, 200, 300}, {100, 0, 300}};
  // In section, sides that meet 500 above the bottom: the top cannot go 300 up.
  const std::vector<XPoint3> gable = {{0, 0, 0},     {0, 200, 0},     {100, 200, 0},  {100, 0, 0},
                                      {40, 0, 300},  {40, 200, 300},  {60, 200, 300}, {60, 0, 300}};
  struct TwoStep {
    const char* name;
    const std::vector<XPoint3>* solid;
    std::function<std::int16_t(Bloc&)> op;
    std::int16_t answer;
  };
  // A width of 160 asks 30 more on each side, which takes face 0 to x = -30, beyond the point
  // where the ends meet. The slide would carry the top from 300 to 600, but sides that close in by
  // 40 each per 300 of height use up the 100 of the base at 375.
  const TwoStep cases[] = {
      {"both faces out, the second refused", &trapezoid, [](Bloc& b) {
         XPoint3 p(0, 0, 0);
         return b.Elargir(&p, 20, 0, 1);
       },
       -1},
      {"symmetric width, one face refused", &trapezoid, [](Bloc& b) { return b.ForceLargeurSym(160, 0); }, 1},
      {"slide along and up past the ridge", &gable, [](Bloc& b) {
         XPoint3 a(0, 0, 0), e(0, 50, 300);
         return b.Dep4Faces(&a, &e);
       },
       -1},
  };
  for (const TwoStep& k : cases) {
    Bloc b;
    b.SetPtBasHaut(&(*k.solid)[0], &(*k.solid)[4]);
    // The starting solid has to be valid, or a refusal could come from its shape and not from the
    // operation.
    ASSERT_TRUE(b.IsCoherent()) << k.name;
    EXPECT_EQ(k.op(b), k.answer) << k.name;
    // The tolerance is 0: after a refusal the corners must be exactly the old ones, so a first
    // step undone by reverse arithmetic with rounding would fail.
    EXPECT_TRUE(SameCorners(b, *k.solid, 0)) << k.name;
  }
}

// Six times the signed volume of the stored solid, from its tetrahedra about its centre.
double Handedness(const std::vector<XPoint3>& c)
{
  XPoint3 m(0, 0, 0);
  for (const XPoint3& p : c)
    m = XPoint3(m.x + p.x / 8, m.y + p.y / 8, m.z + p.z / 8);
  // The triple product gives six times the signed volume of one tetrahedron, with its apex at the
  // centre.
  auto tetra = [&m](const XPoint3& a, const XPoint3& b, const XPoint3& d) {
    const XVecteur3 u = a - m, v = b - m, w = d - m;
    return u * (v ^ w);
  };
  // The six faces are wound the same way round, so their tetrahedra add up instead of cancelling.
  // The sign itself depends on the corner order, which is why callers compare it with the sign
  // before the operation. It flips when a face passes the opposite one, even though the faces may
  // still be flat.
  const int faces[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  double v = 0;
  for (const auto& f : faces)
    v += tetra(c[f[0]], c[f[1]], c[f[2]]) + tetra(c[f[0]], c[f[2]], c[f[3]]);
  return v;
}

TEST(BlocReshapeTest, ReshapingThatWouldTurnTheBlockInsideOutIsRefusedAndChangesNothing)
{
  // A wall 20 cm thick (x), 5 m long (y), 2.5 m high; face 0 is its side at x = 0, face 2 the other
  // side, face 1 its end at y = 5 m, face 3 its start, 5 its top.
  const XPoint3 a(0, 0, 0), b(20000, 500000, 250000);
  struct Reversal {
    const char* name;
    std::function<std::int16_t(Bloc&)> op;
    std::int16_t answer;
    std::vector<XPoint3> corners;
  };
  // The distance of 0 makes Elargir take the face through the point. The returned operation copies
  // the values, because it runs after this call has ended, and builds its own point to pass by
  // address.
  auto through = [](double x, double y, double z, std::int16_t f) {
    return [=](Bloc& blk) {
      XPoint3 p(x, y, z);
      return blk.Elargir(&p, 0, f, 0);
    };
  };
  // Positive distances move a face outward, negative ones into the wall.
  auto by = [](double d, std::int16_t f) {
    return [=](Bloc& blk) {
      XPoint3 p(0, 0, 0);
      return blk.Elargir(&p, d, f, 0);
    };
  };
  // Reaching the opposite face exactly is refused as well as passing it, since zero thickness
  // leaves no volume. The last two rows move faces inward by half and must succeed, so refusing
  // every inward move would not pass.
  const Reversal cases[] = {
      {"side dragged past the other side", through(30000, 1000, 0, 0), -1, BoxCorners(a, b)},
      {"side dragged exactly onto the other side", through(20000, 1000, 0, 0), -1, BoxCorners(a, b)},
      {"side pushed in by more than the thickness", by(-30000, 0), -1, BoxCorners(a, b)},
      {"other side pushed in by exactly the thickness", by(-20000, 2), -1, BoxCorners(a, b)},
      {"end dragged past the start", through(0, -100000, 0, 1), -1, BoxCorners(a, b)},
      {"top dragged below the bottom", through(0, 0, -50000, 5), -1, BoxCorners(a, b)},
      {"other side dragged past the first", through(-10000, 1000, 0, 2), -1, BoxCorners(a, b)},
      {"side pushed in by half the thickness", by(-10000, 0), 0, BoxCorners({10000, 0, 0}, b)},
      {"end dragged back to the middle", through(0, 250000, 0, 1), 0, BoxCorners(a, {20000, 250000, 250000})},
  };
  for (const Reversal& k : cases) {
    Stand s;
    Bloc blk(a, b);
    const double sign = Handedness(Corners(blk));
    EXPECT_EQ(k.op(blk), k.answer) << k.name;
    EXPECT_TRUE(SameCorners(blk, k.corners, 1e-6)) << k.name;
    // A product above 0 means the same sign before and after; it also rules out a flattened block,
    // whose volume is 0.
    EXPECT_GT(Handedness(Corners(blk)) * sign, 0) << k.name;
  }
}

TEST(BlocReshapeTest, RandomReshapingLeavesACoherentBlockOrTheSameOne)
{
  Stand s;
  // The fixed seed repeats the same sequence in a given build, so the trial number in a message
  // leads back to its case.
  std::mt19937 rng(103);
  std::uniform_real_distribution<double> u(-1, 1);
  std::uniform_int_distribution<int> face(0, 5), edge(0, 11), op(0, 7);
  int changed = 0;
  for (int trial = 0; trial < 600; ++trial) {
    // Sizes run from 50 to 150, 100 to 300 and 200 to 400, so the box is not degenerate at the
    // start and a failure comes from the operation.
    Bloc b(kA, XPoint3(100 + 50 * u(rng), 200 + 100 * u(rng), 300 + 100 * u(rng)));
    const std::vector<XPoint3> before = Corners(b);
    XPoint3 p(150 * u(rng), 300 * u(rng), 400 * u(rng)), q(150 * u(rng), 300 * u(rng), 400 * u(rng));
    // Slightly more than pi either way, so that upright, flat and reversed faces are tried.
    double angle = 3.2 * u(rng);
    // These stay within the 6 faces and 12 edges, so refusals here come from the geometry; numbers
    // out of range have their own cases.
    const auto f = std::int16_t(face(rng)), e = std::int16_t(edge(rng));
    std::int16_t answer = 0;
    switch (op(rng)) {
    // Widths run from 0 to 400, which includes values below the smallest accepted width of 1.
    case 0: answer = b.ForceLargeur(200 * (u(rng) + 1), f); break;
    case 1: answer = b.ForceLargeurSym(200 * (u(rng) + 1), f); break;
    case 2: answer = b.Elargir(&p, 150 * u(rng), f, std::uint8_t(trial & 1)); break;
    case 3: answer = b.Dep4Faces(&p, &q); break;
    case 4: answer = b.ForceFaceAng(&angle, e, f, std::uint8_t(trial & 1)); break;
    case 5: answer = b.RotFace(&angle, e, f); break;
    case 6: answer = b.RotFace(&p, e, f); break;
    default: answer = b.ChangeCoin(&p, e); break;
    }
    // Any other answer is a refusal, whether 1 or -1, and must leave the corners exactly as they
    // were.
    if (answer == 0) {
      EXPECT_TRUE(b.IsCoherent()) << "trial " << trial;
      EXPECT_GT(Handedness(Corners(b)) * Handedness(before), 0) << "trial " << trial << " turned inside out";
      ++changed;
    } else {
      EXPECT_TRUE(SameCorners(b, before, 0)) << "trial " << trial;
    }
  }
  // Operations that refused everything would satisfy the loop, so a minimum of real changes is
  // required.
  EXPECT_GT(changed, 100);
}

TEST(BlocReshapeTest, ModificationRecordsReshapeTheirWallAgainAtEveryReplay)
{
  Stand s;
  BuildingEditsForward edits;
  struct Case {
    const char* name;
    std::uint32_t fonction;
    XPoint3 point;
    std::vector<double> params;
    std::int16_t answer;
    std::vector<XPoint3> corners;
  };
  // The parameters hold the face or edge number first, then the width where one is needed. A
  // refusal comes back through the record with the code of the operation itself: 1 for the width,
  // -1 for the corner.
  const Case cases[] = {
      {"width", Action::kForceWidth, {}, {0, 40}, 0, BoxCorners(kA, {40, 200, 300})},
      {"face through a point", Action::kMoveFace, {-5, 50, 0}, {0}, 0, BoxCorners({-5, 0, 0}, kB)},
      {"corner", Action::kMoveCorner, {-10, -10, 0}, {4}, 0, BoxWith({{0, {-10, -10, 0}}, {4, {-10, -10, 300}}})},
      {"face number beyond the solid", Action::kForceWidth, {}, {9, 40}, 1, BoxCorners(kA, kB)},
      {"edge number beyond the solid", Action::kMoveCorner, {-10, -10, 0}, {40}, -1, BoxCorners(kA, kB)},
  };
  for (const Case& k : cases) {
    // A new wall for each record, since a successful replay changes the wall itself.
    const std::uint32_t wall = s.AddBox(kA, kB);
    const std::uint32_t record = elemtest::Add<Action>(
        s.t.base,
        [&](Action& a) {
          // The record is tied to the wall by its id before the history is filled; replaying the
          // record is what reshapes that wall.
          a.IAction(&s.t.base, nullptr, wall, 0);
          FillHistory(a, k.fonction, {HistoPoint::Pt(k.point)}, k.params);
        },
        HistoryRoom(1, k.params.size()));
    EXPECT_EQ(s.Replay(record), k.answer) << k.name;
    EXPECT_TRUE(SameCorners(*s.B(wall), k.corners, 1e-6)) << k.name;
  }
}
