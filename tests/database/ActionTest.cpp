// Modification records: the edits each command number replays, bad parameters, and the segment join
// geometry against closed-form answers.
#include "database/Action.h"
#include "database/ElementDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace elemtest;

namespace {

// Replays modification records with ExecuteHistos and checks the answer, 0 for done and -1 for
// refused, along with the state of the edited elements. A typical case makes a TestBase, adds the
// elements to edit, then adds a record that names them by id as father and mother and holds a
// function number, points and parameters. The EditsDouble made before the replay collects the
// block edits as text and supplies the crossings of a line with a block. Segment results are
// compared with points worked out apart from the code under test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A modification record of function f on father (and mother) with free points and parameters.
std::uint32_t AddAction(BaseDD& base, std::uint32_t f, std::uint32_t father, std::uint32_t mother,
                        std::vector<XPoint3> points, std::vector<double> params)
{
  // The room for the history is reserved when the record is added, from the same point and
  // parameter counts that GetNewHistorique receives below; the two must change together.
  const auto history = std::uint32_t(Historique::Taille(points.size(), params.size()));
  return Add<Action>(
      base,
      [&](Action& a) {
        a.IAction(&base, nullptr, father, mother);
        Historique* h = nullptr;
        // A failed ASSERT leaves this lambda but not the calling test; it keeps the loops below
        // from using a null history.
        ASSERT_EQ(a.GetNewHistorique(&h, f, std::uint32_t(points.size()), std::uint32_t(params.size())), 0);
        for (std::uint32_t i = 0; i < points.size(); ++i) {
          PntC p;
          p.Init(&points[i]);
          // Points and parameters are numbered from 1 in the history, hence i + 1.
          h->SetPntC(p, i + 1);
        }
        for (std::uint32_t i = 0; i < params.size(); ++i)
          h->SetParam(params[i], i + 1);
      },
      history);
}

std::uint32_t AddSegment(BaseDD& base, XPoint3 a, XPoint3 b)
{
  return Add<TestSegment>(base, [&](TestSegment& s) {
    s.p1 = a;
    s.p2 = b;
  });
}

// Feet of the common perpendicular of p + t u and q + s v, in closed form.
void Feet(XPoint3 p, XVecteur3 u, XPoint3 q, XVecteur3 v, XPoint3* onFirst, XPoint3* onSecond)
{
  // The parameters t and s make the joining vector perpendicular to both lines. For p = (0,0,0), u
  // = (10,0,0), q = (15,-5,0), v = (0,-15,0): a = 100, b = 0, c = 225, d = -150, e = -75 and den =
  // 22500, so t = 1.5, s = -1/3 and both feet are (15,0,0). Parallel lines make den 0, so callers
  // must not pass them.
  const XVecteur3 w0 = p - q;
  const double a = u * u, b = u * v, c = v * v, d = u * w0, e = v * w0;
  const double den = a * c - b * b;
  *onFirst = p + u * ((b * e - c * d) / den);
  *onSecond = q + v * ((a * e - b * d) / den);
}

void ExpectNear(XPoint3 a, XPoint3 b, const std::string& what)
{
  EXPECT_NEAR(a.x, b.x, 1e-7) << what;
  EXPECT_NEAR(a.y, b.y, 1e-7) << what;
  EXPECT_NEAR(a.z, b.z, 1e-7) << what;
}

}  // namespace

TEST(ActionTest, RecordIsNeitherSelectableNorDisplayable)
{
  TestBase t;
  // The record has no father, mother, points or parameters, and it is not replayed: its type and
  // flags are looked at just as adding left them.
  std::uint32_t id = AddAction(t.base, 1006, 0, 0, {}, {});
  ElemBase* a = t.base.GetElem(id);
  EXPECT_EQ(a->GetType(), 0x1000u);
  EXPECT_FALSE(a->Is(elemflag::kOrdinary));
  EXPECT_EQ(a->GetFlag() & elemflag::kDisplayable, 0u);
  t.base.Unlock();
}

TEST(ActionTest, BlockAndOpeningEditsReachTheKindWithTheirParameters)
{
  struct Case {
    std::uint32_t f;
    std::vector<double> params;
    std::int16_t answer;
    std::string call;
  };
  // Whole-number parameters lose their fraction toward zero: 3.9 reaches the call as 3 and -1.7 as
  // -1. A second parameter left out of 1006 arrives as 0, where 1007 passes its 25. The 5 and 8
  // that end some calls match the x of the two points given to the records. NaN, infinity, 40000,
  // a missing first parameter and a second parameter of 300 must be refused before a call is made.
  const Case cases[] = {
      {1006, {2}, 0, "Elargir 2 0 0.000000 5.000000"},
      {1007, {3, 25}, 0, "Elargir 3 0 25.000000 5.000000"},
      {1013, {3.9, 25}, 0, "Elargir 3 0 25.000000 5.000000"},
      {1008, {-1.7, 40}, 0, "ForceLargeur -1 40.000000"},
      {1009, {1, 40}, 0, "ForceLargeurSym 1 40.000000"},
      {1010, {6}, 0, "ChangeCoin 6"},
      {1015, {1, 2, 0.5}, 0, "RotFace 0.500000 1 2"},
      {1016, {1, 2, 0.5}, 0, "ForceFaceAng 0.500000 1 2 1"},
      {1017, {1, 2, 0.5}, 0, "ForceFaceAng 0.500000 1 2 0"},
      {1019, {1, 2}, 0, "RotFaceToward 1 2"},
      {1101, {4, 2}, 0, "Elargir 4 2 0.000000 5.000000"},
      {1102, {4}, 0, "Elargir 4 1 0.000000 5.000000"},
      {1122, {}, 0, "Dep4Faces 5.000000 8.000000"},
      {1014, {1}, -1, ""},
      {1018, {1}, -1, ""},
      {1103, {1}, -1, ""},
      {1006, {kNaN}, -1, ""},
      {1006, {40000}, -1, ""},
      {1006, {std::numeric_limits<double>::infinity()}, -1, ""},
      {1006, {}, -1, ""},
      {1101, {4, 300}, -1, ""},
      {1008, {1, kNaN}, -1, ""},
  };
  for (const Case& k : cases) {
    TestBase t;
    EditsDouble edits;
    std::uint32_t block = Add<TestBlock>(t.base);
    std::uint32_t id = AddAction(t.base, k.f, block, 0, {{5, 0, 0}, {8, 0, 0}}, k.params);
    // The flag is cleared after the block and the record are added, so that finding it set below
    // shows the replay's own effect.
    t.base.GetElem(block)->FlagOFF(elemflag::kModified);
    const std::string name = std::to_string(k.f) + " " + k.call;
    EXPECT_EQ(t.base.GetElem(id)->ExecuteHistos(), k.answer) << name;
    // An empty call text stands for no call at all, not for one call with an empty text.
    EXPECT_EQ(edits.calls, k.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.call}) << name;
    EXPECT_EQ(t.base.GetElem(block)->Is(elemflag::kModified), k.answer == 0) << name;
    // Replayed on the record itself, a failure leaves it without its history.
    EXPECT_EQ(t.base.GetElem(id)->HasHistorique(), k.answer == 0) << name;
    t.base.Unlock();
  }
}

TEST(ActionTest, MissingFatherAnswersMinusOne)
{
  TestBase t;
  EditsDouble edits;
  // The base never holds more than the seven records added by this loop, so ids 40 and 41 name no
  // element.
  for (std::uint32_t f : {1006u, 1122u, 1210u, 1211u, 1212u, 1213u, 1214u}) {
    std::uint32_t id = AddAction(t.base, f, 40, 41, {{0, 0, 0}}, {0, 1});
    EXPECT_EQ(t.base.GetElem(id)->ExecuteHistos(), -1) << f;
  }
  EXPECT_TRUE(edits.calls.empty());
  t.base.Unlock();
}

TEST(ActionTest, SegmentEndEditsMoveTheChosenEndUnlessTheResultIsDegenerate)
{
  struct Case {
    const char* name;
    std::uint32_t f;
    double k1;
    XPoint3 p1;
    std::int16_t answer;
    XPoint3 first, second;
  };
  // All rows start from the segment (0,0,0) to (10,0,0), and k1 picks the end to move: 0 the
  // first, 1 the second. Moving the first end to (10,0,0) would leave a segment of no length, so
  // that row expects -1 and both ends as they were; so does the row whose k1 is NaN.
  const Case cases[] = {
      {"1213 first end", 1213, 0.0, {-5, 0, 0}, 0, {-5, 0, 0}, {10, 0, 0}},
      {"1213 second end", 1213, 1.0, {20, 0, 0}, 0, {0, 0, 0}, {20, 0, 0}},
      {"1213 onto the other end", 1213, 0.0, {10, 0, 0}, -1, {0, 0, 0}, {10, 0, 0}},
      {"1212 extends the second end", 1212, 1.0, {30, 0, 0}, 0, {0, 0, 0}, {30, 0, 0}},
      {"1212 with a NaN end", 1212, kNaN, {30, 0, 0}, -1, {0, 0, 0}, {10, 0, 0}},
  };
  for (const Case& k : cases) {
    TestBase t;
    EditsDouble edits;
    std::uint32_t seg = AddSegment(t.base, {0, 0, 0}, {10, 0, 0});
    std::uint32_t id = AddAction(t.base, k.f, seg, 0, {k.p1}, {k.k1});
    EXPECT_EQ(t.base.GetElem(id)->ExecuteHistos(), k.answer) << k.name;
    EXPECT_EQ(Get<TestSegment>(t.base, seg)->p1, k.first) << k.name;
    EXPECT_EQ(Get<TestSegment>(t.base, seg)->p2, k.second) << k.name;
    t.base.Unlock();
  }
}

TEST(ActionTest, MovingASharedEndMovesEverySegmentThatMetIt)
{
  TestBase t;
  EditsDouble edits;
  // These three segments meet at (10,0,0), which is the second end of a, the first of b and the
  // second of c, so the match must not depend on which end touches; far has no end there.
  std::uint32_t a = AddSegment(t.base, {0, 0, 0}, {10, 0, 0});
  std::uint32_t b = AddSegment(t.base, {10, 0, 0}, {10, 10, 0});
  std::uint32_t c = AddSegment(t.base, {20, 20, 0}, {10, 0, 0});
  std::uint32_t far = AddSegment(t.base, {50, 50, 0}, {60, 60, 0});
  // Parameter 1.0 picks the second end of a as the shared point, and the record's point (12,3,0)
  // is where it goes.
  std::uint32_t id = AddAction(t.base, 1214, a, 0, {{12, 3, 0}}, {1.0});
  EXPECT_EQ(t.base.GetElem(id)->ExecuteHistos(), 0);
  EXPECT_EQ(Get<TestSegment>(t.base, a)->p2, XPoint3(12, 3, 0));
  EXPECT_EQ(Get<TestSegment>(t.base, b)->p1, XPoint3(12, 3, 0));
  EXPECT_EQ(Get<TestSegment>(t.base, c)->p2, XPoint3(12, 3, 0));
  EXPECT_EQ(Get<TestSegment>(t.base, far)->p1, XPoint3(50, 50, 0));
  EXPECT_TRUE(t.base.GetElem(far)->Is(elemflag::kModified));
  t.base.Unlock();
}

TEST(ActionTest, LJoinMovesTheChosenEndsToTheFeetOfTheCommonPerpendicular)
{
  struct Case {
    const char* name;
    XPoint3 a1, a2, b1, b2;
    double endA, endB;
  };
  // In the first row both feet are (15,0,0), so the two chosen ends meet. In the second the feet
  // are (4,0,0) and (4,0,7): the segments are skew, and the joined ends stay 7 apart along z.
  const Case cases[] = {
      {"crossing in one plane", {0, 0, 0}, {10, 0, 0}, {15, -5, 0}, {15, -20, 0}, 1, 0},
      {"skew", {0, 0, 0}, {10, 0, 0}, {4, 3, 7}, {4, 9, 7}, 0, 1},
      {"skew at an angle", {1, 2, 3}, {7, -1, 4}, {-2, 5, -6}, {3, 8, 1}, 1, 1},
  };
  for (const Case& k : cases) {
    TestBase t;
    EditsDouble edits;
    std::uint32_t a = AddSegment(t.base, k.a1, k.a2);
    std::uint32_t b = AddSegment(t.base, k.b1, k.b2);
    std::uint32_t id = AddAction(t.base, 1211, a, b, {}, {k.endA, k.endB});
    XPoint3 footA, footB;
    // The expected feet come from the coordinates of the case, not from the stored segments, which
    // the replay changes.
    Feet(k.a1, k.a2 - k.a1, k.b1, k.b2 - k.b1, &footA, &footB);
    ASSERT_EQ(t.base.GetElem(id)->ExecuteHistos(), 0) << k.name;
    TestSegment* sa = Get<TestSegment>(t.base, a);
    TestSegment* sb = Get<TestSegment>(t.base, b);
    ExpectNear(k.endA == 0 ? sa->p1 : sa->p2, footA, k.name);
    // The end of a that was not chosen must stay where the case put it.
    ExpectNear(k.endA == 0 ? sa->p2 : sa->p1, k.endA == 0 ? k.a2 : k.a1, k.name);
    ExpectNear(k.endB == 0 ? sb->p1 : sb->p2, footB, k.name);
    t.base.Unlock();
  }
  // Parallel segments have no crossing: nothing changes.
  TestBase t;
  EditsDouble edits;
  std::uint32_t a = AddSegment(t.base, {0, 0, 0}, {10, 0, 0});
  std::uint32_t b = AddSegment(t.base, {0, 5, 0}, {10, 5, 0});
  std::uint32_t id = AddAction(t.base, 1211, a, b, {}, {0, 0});
  // Both directions are (10,0,0), so the divisor in Feet would be 100 * 100 - 100 * 100 = 0; that
  // is why no feet are worked out here.
  EXPECT_EQ(t.base.GetElem(id)->ExecuteHistos(), -1);
  EXPECT_EQ(Get<TestSegment>(t.base, a)->p1, XPoint3(0, 0, 0));
  t.base.Unlock();
}

TEST(ActionTest, TJoinOntoAnArcTakesTheCircleCrossingTheRulesChoose)
{
  // The arc lies on the circle of centre (100, 0, 0) and radius 30 in the plane z = 0.
  struct Case {
    const char* name;
    XPoint3 q, e;
    std::int16_t answer;
    XPoint3 expected;
  };
  // Half the chord that the line y = 10 cuts from the circle: the square root of 30² - 10² = 800,
  // about 28.28, so the crossings lie at x of about 71.72 and 128.28.
  const double off = std::sqrt(900.0 - 100.0);
  // Here q is the fixed end and e the end that moves. Along y = 0 the crossings are 70 and 130,
  // and 70 is nearer q. In the second row q is outside and e inside, so the line from q first
  // meets 71.72; in the third both are inside, and 128.28 lies ahead. Refused rows expect e
  // unchanged.
  const Case cases[] = {
      {"end outside: the crossing nearer the fixed end", {0, 0, 0}, {50, 0, 0}, 0, {70, 0, 0}},
      {"end inside: the first crossing ahead", {0, 10, 0}, {110, 10, 0}, 0, {100 - off, 10, 0}},
      {"both inside: the crossing ahead", {100, 10, 0}, {120, 10, 0}, 0, {100 + off, 10, 0}},
      {"the line misses the circle", {0, 50, 0}, {10, 50, 0}, -1, {10, 50, 0}},
      {"the segment leaves the arc's plane", {0, 0, 5}, {50, 0, 0}, -1, {50, 0, 0}},
  };
  for (const Case& k : cases) {
    TestBase t;
    EditsDouble edits;
    // The three points give the half circle above y = 0, from (130,0,0) over (100,30,0) to
    // (70,0,0).
    std::uint32_t arc = Add<TestArc>(t.base, [](TestArc& c) {
      c.start.Init(130, 0, 0);
      c.middle.Init(100, 30, 0);
      c.end.Init(70, 0, 0);
    });
    std::uint32_t seg = AddSegment(t.base, k.q, k.e);
    std::uint32_t id = AddAction(t.base, 1210, seg, arc, {}, {1});
    EXPECT_EQ(t.base.GetElem(id)->ExecuteHistos(), k.answer) << k.name;
    ExpectNear(Get<TestSegment>(t.base, seg)->p2, k.expected, k.name);
    ExpectNear(Get<TestSegment>(t.base, seg)->p1, k.q, k.name);
    t.base.Unlock();
  }
}

TEST(ActionTest, TJoinOntoASegmentOrABlock)
{
  TestBase t;
  EditsDouble edits;
  // The target runs along y at x = 20 and z = 3, so the moving end stops at (20,0,0), 3 below it,
  // and does not leave its own line.
  std::uint32_t target = AddSegment(t.base, {20, -5, 3}, {20, 5, 3});
  std::uint32_t seg = AddSegment(t.base, {0, 0, 0}, {10, 0, 0});
  std::uint32_t id = AddAction(t.base, 1210, seg, target, {}, {1});
  ASSERT_EQ(t.base.GetElem(id)->ExecuteHistos(), 0);
  ExpectNear(Get<TestSegment>(t.base, seg)->p2, {20, 0, 0}, "onto a skew segment: the foot on the moving one");

  std::uint32_t block = Add<TestBlock>(t.base);
  std::uint32_t moved = AddSegment(t.base, {0, 0, 0}, {0, 10, 0});
  // The crossings are out of order, so taking the first would give 30. With the fixed end at the
  // origin and the line along y, the smallest, 12, becomes (0,12,0).
  edits.lineHits = {30, 12, 40};
  std::uint32_t ontoBlock = AddAction(t.base, 1210, moved, block, {}, {1});
  ASSERT_EQ(t.base.GetElem(ontoBlock)->ExecuteHistos(), 0);
  ExpectNear(Get<TestSegment>(t.base, moved)->p2, {0, 12, 0}, "onto a block: the nearest crossing");
  // With no crossing left the join must be refused, and the segment keeps the end that the join
  // before gave it.
  edits.lineHits.clear();
  std::uint32_t missed = AddAction(t.base, 1210, moved, block, {}, {1});
  EXPECT_EQ(t.base.GetElem(missed)->ExecuteHistos(), -1);
  ExpectNear(Get<TestSegment>(t.base, moved)->p2, {0, 12, 0}, "missed block leaves the segment");

  // A T join may be copied without its target; other records follow the base rule.
  EXPECT_EQ(t.base.GetElem(id)->ClnAutorisationMere(), 1);
  EXPECT_EQ(t.base.GetElem(AddAction(t.base, 1211, seg, target, {}, {0, 0}))->ClnAutorisationMere(), 0);
  t.base.Unlock();
}
