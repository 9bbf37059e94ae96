// Outline fills: hatch lines and pattern pieces against the independent answers of oracle_hachure.py
// (tests/elements/oracle_hachure.txt, which a ctest keeps in step with the script), continuity across
// neighbouring outlines, the fill branch of the exploration, the caps and the brush face.
#include "ContourStand.h"
#include "OracleTable.h"
#include "elements/drafting/ContourEngine.h"
#include "foundation/PointSet.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/KbArretStand.h"
#include "drawing/KbArret.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>

using namespace contourtest;

namespace {

// Rows of numbers grouped under a name. Looking up an absent name in the map gives an empty list,
// which is why the callers check the number of rows before looping: an empty table would pass
// without testing anything.
std::map<std::string, std::vector<std::vector<double>>> Oracle()
{
  return oracletable::Lire("oracle_hachure.txt");
}

using Segment = std::vector<XPoint3>;

// Segments in a stable order, for comparing two sets.
std::vector<Segment> Trie(std::vector<Segment> segs)
{
  // Pieces shorter than 1e-6 are dropped first, since one clipper may send a touching point that
  // another leaves out.
  std::erase_if(segs, [](Segment const& s) { return Distance(s[0], s[1]) < 1e-6; });
  // Pieces compare whichever way they run.
  for (Segment& s : segs)
    if (std::make_pair(s[1].x, s[1].y) < std::make_pair(s[0].x, s[0].y))
      std::swap(s[0], s[1]);
  // Sorting on rounded coordinates keeps tiny differences between two clippers from changing the
  // order, which would pair unrelated pieces in the comparison.
  std::sort(segs.begin(), segs.end(), [](Segment const& a, Segment const& b) {
    const double ka[] = {std::round(a[0].x), std::round(a[0].y), std::round(a[1].x), std::round(a[1].y)};
    const double kb[] = {std::round(b[0].x), std::round(b[0].y), std::round(b[1].x), std::round(b[1].y)};
    return std::lexicographical_compare(std::begin(ka), std::end(ka), std::begin(kb), std::end(kb));
  });
  return segs;
}

// Both lists are taken by value because they are filtered, turned and sorted before the
// comparison.
void ExpectSameSegments(std::vector<Segment> got, std::vector<Segment> want, std::string const& what,
                        double tolerance = 1e-4)
{
  got = Trie(got);
  want = Trie(want);
  // Must stop here on unequal counts, as the loop indexes both lists together. The assertion
  // leaves this helper alone; the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int e = 0; e < 2; ++e)
      EXPECT_LE(Distance(got[i][e], want[i][e]), tolerance) << what << " piece " << i;
}

// Reads a polygon (count, then x y pairs) at v[at]; at moves past it.
Points Polygone(std::vector<double> const& v, std::size_t& at)
{
  // The count is consumed before the coordinates, so at ends on the first value after the polygon,
  // where the caller finds the expected pieces.
  Points p(std::size_t(v[at++]));
  for (XPoint3& q : p) {
    q = XPoint3(v[at], v[at + 1], 0);
    at += 2;
  }
  return p;
}

// Reads a count, then four numbers for each piece. Here at is a copy, so the caller's position
// does not move.
std::vector<Segment> Pieces(std::vector<double> const& v, std::size_t at)
{
  std::vector<Segment> out(std::size_t(v[at++]));
  for (Segment& s : out) {
    s = {XPoint3(v[at], v[at + 1], 0), XPoint3(v[at + 2], v[at + 3], 0)};
    at += 4;
  }
  return out;
}

constexpr std::uint32_t kRempliFerme = Contour::kFerme | ContourTrace::kRempli;

// A style of kind 1 (or the kind given) added to the base's list; its identifier.
std::uint32_t Style(Base& b, std::uint8_t kind, double angle, double step, double offset)
{
  // Texture, thickness, colour and brush are fixed and differ from each other, so the exploration
  // test can recognise them in the pen it receives as 2, 3, 0x00ABCDEF, 5.
  ValeursHachure v;
  v.kind = kind;
  v.angle = angle;
  v.step = step;
  v.offset = offset;
  v.texture = 2;
  v.thickness = 3;
  v.colour = 0x00ABCDEF;
  v.brush = 5;
  return b.Styles()->AddStyleHachure(0, "Test", v);
}

// The clip region of the engine the program registers, in place of the stand-in for its lifetime.
class MoteurDuProgramme {
public:
  MoteurDuProgramme()
  {
    // The hidden-line buffers are set up before the engine is registered. A constructor cannot use
    // the fatal assertion, which returns from the function, so a failure is reported and the run
    // continues.
    EXPECT_EQ(InitPers(), 0);
    previous_ = ContourEngineRegistration::Get();
    RegisterContourEngine();
  }
  ~MoteurDuProgramme()
  {
    // The earlier engine goes back first, so the registered one is out of reach before its buffers
    // are deleted.
    ContourEngineRegistration::Set(previous_);
    DeleteBufPers();
  }
  MoteurDuProgramme(const MoteurDuProgramme&) = delete;
  MoteurDuProgramme& operator=(const MoteurDuProgramme&) = delete;

private:
  ContourEngine* previous_ = nullptr;
};

// Runs body(name) with the exact stand-in and then with the engine the program registers: both must
// give the oracle's pieces.
template <class Body>
void AvecChaqueMoteur(Body&& body)
{
  {
    MoteurContour stand;
    body("stand-in");
  }
  {
    MoteurDuProgramme registered;
    body("registered engine");
  }
}

// The style of a vector pattern of square cells of the given side, with the given dashes.
std::uint32_t Motif(Base& b, double side, std::vector<XPoint2> const& ends)
{
  // Two ends make one dash, so the list needs an even length. The style is given a bare pointer
  // into ends, which callers may fill from a temporary list that is gone after the call.
  ValeursHachure values;
  values.kind = StyleHachure::kMotifVecteur;
  values.values[0] = values.values[1] = side;
  values.nbSegments = std::uint32_t(ends.size() / 2);
  values.points = ends.data();
  return b.Styles()->AddStyleHachure(0, "Pattern", values);
}

}  // namespace

TEST(ContourHachure, HatchLinesMatchTheBruteForceClipper)
{
  const auto rows = Oracle()["hatch"];
  ASSERT_GE(rows.size(), 10u);
  AvecChaqueMoteur([&](std::string const& engine) {
    Base b;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      auto const& v = rows[r];
      // A row holds angle, step and offset, then the polygon, then the expected pieces. Polygone
      // must run before Pieces, because it moves at from the polygon to the pieces.
      std::size_t at = 3;
      const Points poly = Polygone(v, at);
      const std::uint32_t style = Style(b, 1, v[0], v[1], v[2]);
      const std::uint32_t id =
          Ajouter<Contour>(b.t.base, {poly}, kRempliFerme, [&](Contour& c) { c.SetBrosse(style); });
      Trace t;
      elemtest::Get<Contour>(b.t.base, id)->DoExplosionHachure(t);
      b.t.base.Unlock();
      ExpectSameSegments(t.segs, Pieces(v, at), engine + ", hatch case " + std::to_string(r));
    }
  });
}

TEST(ContourHachure, PatternPiecesMatchTheBruteForceClipper)
{
  const auto rows = Oracle()["pattern"];
  ASSERT_GE(rows.size(), 5u);
  AvecChaqueMoteur([&](std::string const& engine) {
    Base b;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      auto const& v = rows[r];
      // A row starts with angle, offset, the two cell sides and the number of dashes n, followed
      // by 4n coordinates. With n = 2 the ends fill v[5] to v[12] and the polygon's count is
      // v[13], which is 5 + 4 × 2.
      const auto n = std::uint32_t(v[4]);
      std::vector<XPoint2> ends;
      for (std::uint32_t k = 0; k < 2 * n; ++k)
        ends.emplace_back(v[5 + 2 * k], v[6 + 2 * k]);
      ValeursHachure values;
      values.kind = StyleHachure::kMotifVecteur;
      values.angle = v[0];
      values.offset = v[1];
      values.values[0] = v[2];
      values.values[1] = v[3];
      values.nbSegments = n;
      values.points = ends.data();
      const std::uint32_t style = b.Styles()->AddStyleHachure(0, "Pattern", values);
      std::size_t at = 5 + 4 * n;
      const Points poly = Polygone(v, at);
      const std::uint32_t id =
          Ajouter<Contour>(b.t.base, {poly}, kRempliFerme, [&](Contour& c) { c.SetBrosse(style); });
      Trace t;
      EXPECT_EQ(elemtest::Get<Contour>(b.t.base, id)->DoExplosionPatVec(t), 0);
      b.t.base.Unlock();
      ExpectSameSegments(t.segs, Pieces(v, at), engine + ", pattern case " + std::to_string(r));
    }
  });
}

TEST(ContourHachure, FillsOfTheRegisteredEngineStayInsideRectanglesLsAndNotches)
{
  // Hatch lines every 25 cm and a pattern of 50 cm cells crossed by a diagonal and a dash: the
  // registered engine cuts them where the exact clipper does, to a hundredth of a model unit. The
  // outlines' sides lie on the pattern's cell lines, and the notch cuts into two cells.
  const Points rectangle{{0, 0, 0}, {300000, 0, 0}, {300000, 200000, 0}, {0, 200000, 0}};
  const Points l{{0, 0, 0},           {300000, 0, 0},      {300000, 100000, 0},
                 {100000, 100000, 0}, {100000, 300000, 0}, {0, 300000, 0}};
  const Points notched{{0, 0, 0},           {200000, 0, 0},      {200000, 200000, 0}, {150000, 200000, 0},
                       {150000, 130000, 0}, {120000, 130000, 0}, {120000, 200000, 0}, {0, 200000, 0}};
  struct Case {
    const char* name;
    Points const* outline;
  } const cases[] = {{"grid-aligned rectangle", &rectangle}, {"L outline", &l}, {"notched outline", &notched}};
  std::map<std::string, std::vector<Segment>> exact;
  AvecChaqueMoteur([&](std::string const& engine) {
    Base b;
    const std::uint32_t hatch = Style(b, 1, 0.0, 25000, 0);
    const std::uint32_t pattern = Motif(b, 50000, {{0, 0}, {50000, 50000}, {10000, 25000}, {40000, 25000}});
    for (Case const& c : cases)
      for (bool cells : {false, true}) {
        const std::string name = std::string(c.name) + (cells ? ", pattern" : ", hatch");
        const std::uint32_t id = Ajouter<Contour>(b.t.base, {*c.outline}, kRempliFerme,
                                                  [&](Contour& k) { k.SetBrosse(cells ? pattern : hatch); });
        Trace t;
        Contour* k = elemtest::Get<Contour>(b.t.base, id);
        if (cells)
          k->DoExplosionPatVec(t);
        else
          k->DoExplosionHachure(t);
        b.t.base.Unlock();
        if (engine == "stand-in") {
          // Without this, two empty fills would agree and the comparison of the second run would
          // prove nothing.
          EXPECT_FALSE(t.segs.empty()) << name;
          exact[name] = t.segs;
        } else {
          ExpectSameSegments(t.segs, exact[name], engine + ", " + name, 0.01);
        }
      }
  });
}

TEST(ContourHachure, AnEscapeOutsideALongWalkLeavesTheHatchInsideItsOutline)
{
  // Escape leaves a tool, or stopped a redraw that has ended; the selection then redraws an
  // outline outside any key-interruptible section. Its hatch is still cut to the outline, not sent
  // across the whole box.
  KbArretStand keys;
  // The key interruption is made known to the engine; otherwise pressing Escape could not reach
  // the clipping this test is about.
  RegisterKbArretForEngine();
  MoteurDuProgramme registered;
  const Points room{{0, 0, 0}, {400000, 0, 0}, {400000, 300000, 0}, {0, 300000, 0}};
  struct Case {
    const char* what;
    bool redrawStopped;
  } const cases[] = {{"Escape just pressed", false}, {"a redraw stopped by Escape, then closed", true}};
  Base b;
  const std::uint32_t hatch = Style(b, 1, std::numbers::pi / 4, 25000, 0);
  const std::uint32_t id = Ajouter<Contour>(b.t.base, {room}, kRempliFerme, [&](Contour& c) { c.SetBrosse(hatch); });
  // A reference taken before any key is pressed, on the same outline and engine, against which the
  // later runs are compared piece by piece.
  Trace calm;
  elemtest::Get<Contour>(b.t.base, id)->DoExplosionHachure(calm);
  b.t.base.Unlock();
  ASSERT_FALSE(calm.segs.empty());
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the input left by the previous case, so the Escape of the first cannot influence the
    // second.
    platform::input::Reset();
    if (c.redrawStopped) {
      // The key arrives inside an open section and must be seen as a stop there. Closing the
      // section ends its effect: the fill that follows runs outside it, like the other case, where
      // no section is opened.
      KbArretStart(1);
      platform::input::KeyPressed(platform::kEscapeChar);
      ASSERT_NE(KbArret(), 0);
      KbArretEnd();
    } else {
      platform::input::KeyPressed(platform::kEscapeChar);
    }
    Trace t;
    elemtest::Get<Contour>(b.t.base, id)->DoExplosionHachure(t);
    b.t.base.Unlock();
    std::size_t outside = 0;
    // Each end beyond the 400000 by 300000 room by more than one unit adds 1 to the count, the
    // margin absorbing rounding. The comparison after it also catches lines that are missing or
    // cut too short.
    for (Segment const& s : t.segs)
      for (XPoint3 const& q : s)
        outside += q.x < -1 || q.x > 400001 || q.y < -1 || q.y > 300001;
    EXPECT_EQ(outside, 0u) << "hatch line ends outside the room";
    ExpectSameSegments(t.segs, calm.segs, c.what, 0.01);
  }
}

TEST(ContourHachure, HugeOrNotANumberOutlinesSendNoFillAndEnd)
{
  const double nan = std::nan("");
  // A side of 5e19 divided by a step of 1.5 gives over 3e19 lines, more than a 64-bit integer can
  // hold, so the number must be judged before it is converted.
  const Points huge{{0, 0, 0}, {5e19, 0, 0}, {5e19, 5e19, 0}, {0, 5e19, 0}};
  // Comparisons with a value that is not a number are false, so a plain "too many lines" check
  // would let this outline through.
  const Points unread{{0, 0, 0}, {nan, 0, 0}, {10000, 10000, 0}, {0, 10000, 0}};
  struct Case {
    const char* name;
    Points const* outline;
    bool pattern;
  } const cases[] = {
      {"side 5e19, hatch every 1.5", &huge, false},
      {"side 5e19, pattern of 1.5 cells", &huge, true},
      {"corner not a number, hatch", &unread, false},
      {"corner not a number, pattern", &unread, true},
  };
  Base b;
  MoteurContour engine;
  const std::uint32_t hatch = Style(b, 1, 0.3, 1.5, 0);
  const std::uint32_t pattern = Motif(b, 1.5, {{0, 0}, {1, 1}});
  // Reaching the end of the loop is part of the result: a fill that tried to run through such
  // extents would not finish in useful time.
  for (Case const& c : cases) {
    const std::uint32_t id = Ajouter<Contour>(b.t.base, {*c.outline}, kRempliFerme,
                                              [&](Contour& k) { k.SetBrosse(c.pattern ? pattern : hatch); });
    Trace t;
    Contour* k = elemtest::Get<Contour>(b.t.base, id);
    if (c.pattern)
      k->DoExplosionPatVec(t);
    else
      k->DoExplosionHachure(t);
    b.t.base.Unlock();
    EXPECT_TRUE(t.segs.empty()) << c.name;
  }
}

TEST(ContourHachure, NeighbouringRectanglesHatchInLine)
{
  Base b;
  MoteurContour engine;
  // An angle of 30 degrees and an offset of 300 keep the lines from meeting the common side in a
  // way that would line up by chance. They continue across it when they are placed from a shared
  // origin, not from each outline's own corner.
  const std::uint32_t style = Style(b, 1, std::numbers::pi / 6, 1500, 300);
  const Points left{{0, 0, 0}, {10000, 0, 0}, {10000, 5000, 0}, {0, 5000, 0}};
  const Points right{{10000, 0, 0}, {20000, 0, 0}, {20000, 5000, 0}, {10000, 5000, 0}};
  Trace tl, tr;
  for (auto [poly, trace] : {std::pair{&left, &tl}, std::pair{&right, &tr}}) {
    const std::uint32_t id = Ajouter<Contour>(b.t.base, {*poly}, kRempliFerme, [&](Contour& c) { c.SetBrosse(style); });
    elemtest::Get<Contour>(b.t.base, id)->DoExplosionHachure(*trace);
    b.t.base.Unlock();
  }
  // Every line that leaves the left rectangle through the common side goes on in the right one.
  int continued = 0;
  // Looks at both ends of each left-hand line and keeps those on x = 10000, leaving out the side's
  // two corners, where the neighbour may have no piece to continue.
  for (Segment const& s : tl.segs)
    for (XPoint3 const& end : s)
      if (std::fabs(end.x - 10000) < 1e-6 && end.y > 1e-6 && end.y < 5000 - 1e-6) {
        const bool found = std::any_of(tr.segs.begin(), tr.segs.end(), [&](Segment const& o) {
          return Distance(o[0], end) < 1e-6 || Distance(o[1], end) < 1e-6;
        });
        EXPECT_TRUE(found) << end.y;
        ++continued;
      }
  // Along the common side the lines are 1500 / cos 30° apart, about 1732, so three of them meet
  // its 5000 units. The count guards against a pass in which no line reached the side.
  EXPECT_GE(continued, 3);
}

TEST(ContourHachure, ExplorationSendsTheFillOfTheStyleKindAndThenTheLine)
{
  Base b;
  MoteurContour engine;
  const Points square{{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}, {0, 10000, 0}};
  const std::uint32_t lines = Style(b, 1, 0.3, 2000, 0);
  const std::uint32_t brush = Style(b, 2, 0.3, 2000, 0);
  // A step of 0.5 is under the smallest one that is hatched, so the pen is still sent but no lines
  // follow.
  const std::uint32_t tiny = Style(b, 1, 0.3, 0.5, 0);
  struct Case {
    std::uint32_t style;
    std::uint32_t flags;
    std::int32_t mode;
    const char* what;
    bool lines, face;
    std::string prefix;
  };
  // The prefix is what the log must begin with: P for a pen, N for the normal, 4 for a
  // four-cornered face. An empty prefix means that nothing of the fill is expected, not even its
  // pen; style 99 is not in the list.
  const Case cases[] = {
      {lines, kRempliFerme, 1, "line hatching", true, false, "PNP"},
      {brush, kRempliFerme, 1, "brush fill outside mode 2 hatches", true, false, "PNP"},
      {brush, kRempliFerme, 2, "brush fill in mode 2 is a face", false, true, "PN4"},
      {tiny, kRempliFerme, 1, "step below 1: the pen only", false, false, "PNP"},
      {lines, kRempliFerme | ContourTrace::kCouleurInterieure, 1, "plain fill: pen and normal only", false, false,
       "PN"},
      {99, kRempliFerme, 1, "no style: no fill", false, false, ""},
      {lines, kRempliFerme | elemflag::kSimplified, 1, "simplified: no fill", false, false, ""},
      {lines, Contour::kFerme, 1, "not filled", false, false, ""},
  };
  for (Case const& k : cases) {
    const std::uint32_t id =
        Ajouter<Contour>(b.t.base, {square}, k.flags | ContourTrace::kContourVisible, [&](Contour& c) {
          c.SetBrosse(k.style);
        });
    Trace t;
    t.SetMode(k.mode);
    elemtest::Get<Contour>(b.t.base, id)->DoExplosion(t);
    b.t.base.Unlock();
    EXPECT_EQ(t.log.substr(0, k.prefix.size()), k.prefix) << k.what;
    // The outline's own line is logged last, as PMSSSS for four sides, so the last M marks its
    // beginning and the character before it is its pen.
    const std::size_t line = t.log.rfind('M');
    ASSERT_NE(line, std::string::npos) << k.what;
    EXPECT_EQ(t.log.substr(line - 1), "PMSSSS") << k.what << ": the line last";
    // Anything between the prefix and the outline's pen must be hatch lines. For the step of 0.5
    // the log is PNPPMSSSS: the last M is at 4, and 3 is not greater than the prefix length 3, so
    // no lines were sent.
    EXPECT_EQ(line - 1 > k.prefix.size(), k.lines) << k.what;
    EXPECT_EQ(!t.faces.empty(), k.face) << k.what;
    if (!k.prefix.empty() && k.style == lines) {
      // The first pen must carry the style's values in the order texture, thickness, colour,
      // brush. This includes the plain fill, which uses the same style.
      EXPECT_EQ(t.plumes[0], (std::vector<std::uint32_t>{2, 3, 0x00ABCDEF, 5})) << k.what;
    }
  }
}

TEST(ContourHachure, WithoutAStyleTheScreenHatchingRunsAt45DegreesEvery20000)
{
  Base b;
  MoteurContour engine;
  const Points square{{0, 0, 0}, {100000, 0, 0}, {100000, 100000, 0}, {0, 100000, 0}};
  const std::uint32_t id = Ajouter<Contour>(b.t.base, {square}, kRempliFerme, [](Contour& c) { c.SetBrosse(77); });
  Trace t;
  elemtest::Get<Contour>(b.t.base, id)->DoExplosionHachure(t);
  b.t.base.Unlock();
  // With no style there are no pen values to send, yet the lines still come.
  EXPECT_TRUE(t.plumes.empty());
  ASSERT_FALSE(t.segs.empty());
  for (Segment const& s : t.segs) {
    const XVecteur3 d = s[1] - s[0];
    EXPECT_NEAR(d.x, d.y, 1e-6);
    // Each line lies a whole number of steps from the parallel through the model origin.
    const double across = (s[0].y - s[0].x) / std::sqrt(2.0);
    // The remainder is the signed distance to the nearest multiple of 20000, so an error just
    // below a multiple also shows as a small number and not as nearly 20000.
    EXPECT_NEAR(std::remainder(across, 20000.0), 0.0, 1e-6);
  }
  // Across the lines the square reaches 100000 / √2, about 70711, on either side of its diagonal.
  // The multiples from -60000 to 60000 fit in that range, which makes seven.
  EXPECT_EQ(t.segs.size(), 7u);
}

TEST(ContourHachure, WithoutTheEngineAndBeyondTheCapsNoFillIsSent)
{
  Base b;
  const Points square{{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}, {0, 10000, 0}};
  const std::uint32_t lines = Style(b, 1, 0.3, 2000, 0);
  const std::uint32_t id = Ajouter<Contour>(b.t.base, {square}, kRempliFerme, [&](Contour& c) { c.SetBrosse(lines); });
  Trace unregistered;
  elemtest::Get<Contour>(b.t.base, id)->DoExplosionHachure(unregistered);
  b.t.base.Unlock();
  EXPECT_EQ(unregistered.log, "P");

  MoteurContour engine;
  // A step of 1 across a billion units would be a billion lines; the fill is skipped whole.
  const Points huge{{0, 0, 0}, {1e9, 0, 0}, {1e9, 1e9, 0}, {0, 1e9, 0}};
  const std::uint32_t fine = Style(b, 1, 0.3, 1.0, 0);
  const std::uint32_t big = Ajouter<Contour>(b.t.base, {huge}, kRempliFerme, [&](Contour& c) { c.SetBrosse(fine); });
  ValeursHachure cells;
  cells.kind = StyleHachure::kMotifVecteur;
  // Cells of side 1 over the same outline would number 1e9 × 1e9, so the pattern has to be capped
  // on the product of both directions.
  cells.values[0] = cells.values[1] = 1.0;
  const XPoint2 seg[2] = {{0, 0}, {1, 1}};
  cells.nbSegments = 1;
  cells.points = seg;
  const std::uint32_t tinyCells = b.Styles()->AddStyleHachure(0, "Tiny cells", cells);
  Trace capped;
  Contour* c = elemtest::Get<Contour>(b.t.base, big);
  c->DoExplosionHachure(capped);
  // The same element and trace serve both fills; changing the style in between switches from lines
  // to cells, and the single check on segs covers the two.
  c->SetBrosse(tinyCells);
  c->DoExplosionPatVec(capped);
  b.t.base.Unlock();
  EXPECT_TRUE(capped.segs.empty());
  // No clip region was requested, so the caps act before the engine is asked for anything.
  EXPECT_EQ(engine.clips, 0);
}

TEST(ContourHachure, PatternCellsInsideAreSentWholeAndNoStyleAnswersOne)
{
  Base b;
  MoteurContour engine;
  ValeursHachure cells;
  cells.kind = StyleHachure::kMotifVecteur;
  cells.values[0] = cells.values[1] = 1000.0;
  // The dash runs from 100 to 900 within its cell of 1000, so a whole one measures 800. Nine cells
  // with one dash each give nine segments, and a dash that was cut or sent twice would break the
  // length or the count.
  const XPoint2 seg[2] = {{100, 500}, {900, 500}};
  cells.nbSegments = 1;
  cells.points = seg;
  const std::uint32_t style = b.Styles()->AddStyleHachure(0, "Dashes", cells);
  // A square of 3 x 3 cells exactly: every cell lies inside and every dash is sent whole.
  const Points square{{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}};
  const std::uint32_t id = Ajouter<Contour>(b.t.base, {square}, kRempliFerme, [&](Contour& c) { c.SetBrosse(style); });
  Trace t;
  Contour* c = elemtest::Get<Contour>(b.t.base, id);
  EXPECT_EQ(c->DoExplosionPatVec(t), 0);
  EXPECT_EQ(t.segs.size(), 9u);
  for (Segment const& s : t.segs)
    EXPECT_NEAR(Distance(s[0], s[1]), 800.0, 1e-9);
  c->SetBrosse(55);
  // Style 55 is not in the list, and the answer is 1 instead of the 0 of a completed fill. The
  // trace is reused here because its contents were already checked.
  EXPECT_EQ(c->DoExplosionPatVec(t), 1);
  b.t.base.Unlock();
}

TEST(ContourHachure, BrushFaceIsATriangleAFaceOrAFanNeverOriginCorners)
{
  Base b;
  struct Case {
    std::size_t n;
    std::string log;
  };
  // Two corners give no face, three and four give a single one, and beyond that a fan of n - 2
  // triangles: six corners become four.
  for (Case const& k : {Case{2, ""}, Case{3, "3"}, Case{4, "4"}, Case{6, "3333"}}) {
    Points poly;
    for (std::size_t i = 0; i < k.n; ++i)
      poly.push_back(XPoint3(1000 + 100 * std::cos(i), 1000 + 100 * std::sin(i), 5));
    const std::uint32_t id = Ajouter<Contour>(b.t.base, {poly}, kRempliFerme);
    Trace t;
    elemtest::Get<Contour>(b.t.base, id)->DoExplosionFace(t);
    b.t.base.Unlock();
    EXPECT_EQ(t.log, k.log) << k.n;
    for (Segment const& f : t.faces)
      for (XPoint3 const& p : f)
        EXPECT_EQ(p.z, 5.0) << k.n;
  }
}
