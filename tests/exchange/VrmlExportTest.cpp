// The VRML 2.0 writer: its text to the character, typed from the format's lines.
#include "ExportSupport.h"

#include "elements/drafting/Cercle.h"
#include "elements/drafting/STxtListe.h"
#include "drawing/StyleTexte.h"
#include "exchange/export/ExportText.h"
#include "exchange/export/ExportWriters.h"
#include "drawing/ShadedColour.h"
#include "exchange/export/ProcExport.h"
#include "foundation/Fontes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using exporttest::AddScripted;
using exporttest::ExportBase;
using exporttest::ScriptedElem;
using exporttest::WriteToText;

// The rotation of -1.57 about x, a quarter turn, brings the model's upward z onto y, which is up
// in VRML. The Transform and its children list are left open here, and the "]}" at the end of the
// file closes them.
const std::string kHeader =
    "#VRML V2.0 utf8\n"
    "Background{\n"
    "skyAngle[1.0 , 1.5707]skyColor[0.0000 0.0000 0.2000,0.0625 0.0625 1.0000,0.2812 0.2812 0.7500]\n"
    "groundAngle[1.0 , 1.5707]groundColor[0.2500 0.2500 0.0000,0.0625 0.5000 0.0625,0.0312 0.2500 0.0312]\n"
    "}\n"
    "Transform { rotation 1 0 0 -1.57 children [\n";
// A line gives off its whole colour (a viewer does not light lines); a face a quarter of it, so that
// the viewer's light shades it by how it turns.
const std::string kLine = "Shape { appearance Appearance { material Material { diffuseColor 0.2000 0.4000 0.6000 "
                          "emissiveColor 0.2000 0.4000 0.6000}} geometry ";
// A quarter of 0.2, 0.4 and 0.6 gives the 0.05, 0.10 and 0.15 of the emissive colour.
const std::string kFace = "Shape { appearance Appearance { material Material { diffuseColor 0.2000 0.4000 0.6000 "
                          "emissiveColor 0.0500 0.1000 0.1500}} geometry ";
// The components 0x33, 0x66 and 0x99 are 51, 102 and 153 of 255, exactly 0.2, 0.4 and 0.6, so
// rounding to four decimals plays no part in the expected text.
constexpr std::uint32_t kColour = 0x336699;

class VrmlExport : public ExportBase {
protected:
  // Exports the fixture's database as it stands at the time of the call, so a test adds its
  // elements first. The writer's return code is handed back only if a place for it is given.
  std::string Write(std::int16_t* answer = nullptr)
  {
    return WriteToText("vrml.wrl", [&](TKuvFile* file) { return WriteVRMLFile(base, file, nullptr); }, answer);
  }
  // The shape lines written between the header and the end.
  std::string Body()
  {
    // The header and the closing brackets are checked on the way and then cut off. What remains is
    // one line per shape, and an empty string means that no shape was written.
    const std::string text = Write();
    EXPECT_EQ(text.substr(0, kHeader.size()), kHeader);
    EXPECT_EQ(text.substr(text.size() - 2), "]}");
    return text.substr(kHeader.size(), text.size() - kHeader.size() - 2);
  }
};

TEST_F(VrmlExport, EmptyDatabaseGivesTheHeaderTransformAndClosingBracketsOnly)
{
  // Starting from -1 makes sure that the 0 checked below comes from the writer.
  std::int16_t answer = -1;
  EXPECT_EQ(Write(&answer), kHeader + "]}");
  EXPECT_EQ(answer, 0);
}

TEST_F(VrmlExport, SegmentsAndFacesAreWrittenInMetresInThePenColour)
{
  AddScripted(base, elemtype::kSegment3, [](ProcAction& p) {
    p.ActionPlume(0, 0, kColour, 0);
    p.ActionSeg({0, 0, 0}, {100000, 0, 0});
    p.ActionFac3({0, 0, 0}, {100000, 0, 0}, {0, 250000, -50});
    p.ActionFac4({1, 2, 3}, {100000, 0, 0}, {100000, 100000, 0}, {0, 100000, 0});
  });
  // One metre is 100000 units, so 250000 gives 2.5, -50 gives -0.0005 and 1 gives 0.00001, still
  // visible with six decimals. In coordIndex, -1 ends a line or a face. The indices are given
  // forwards and then backwards, so a face is listed from both sides.
  EXPECT_EQ(Body(), kLine +
                        "IndexedLineSet {coord Coordinate { point [0.000000 0.000000 0.000000,1.000000 0.000000 "
                        "0.000000]} coordIndex[0,1,-1,1,0,-1]}}\n" +
                        kFace +
                        "IndexedFaceSet {coord Coordinate { point [0.000000 0.000000 0.000000,1.000000 0.000000 "
                        "0.000000,0.000000 2.500000 -0.000500]} solid FALSE coordIndex[0,1,2,-1,2,1,0,-1]}}\n" +
                        kFace +
                        "IndexedFaceSet {coord Coordinate { point [0.000010 0.000020 0.000030,1.000000 0.000000 "
                        "0.000000,1.000000 1.000000 0.000000,0.000000 1.000000 0.000000]} solid FALSE "
                        "coordIndex[0,1,2,3,-1,3,2,1,0,-1]}}\n");
}

// Each shape carries its element's colour as the shaded views show it: a wall in black, the
// default, is light grey as in those views, so that a viewer shows its faces and its openings; every
// other colour is the pen's. Lines give it off whole, faces a quarter of it.
TEST_F(VrmlExport, ShapesCarryTheirElementsColourAsTheShadedViewShowsIt)
{
  struct Case {
    const char* what;
    std::uint32_t pen;
    const char* written;
    const char* glow;  // what a face gives off
  };
  // Only exact black is replaced by light grey: 0x010000 keeps its 1/255 = 0.0039. The glow is a
  // quarter of the component before rounding: 0xBB is 187/255 = 0.7333 and gives 0.1833, while
  // 0.9375 gives 0.2344.
  const Case cases[] = {
      {"a wall in black", 0x000000, "0.9375 0.9375 0.9375", "0.2344 0.2344 0.2344"},
      {"a frame in green", 0x00BB00, "0.0000 0.7333 0.0000", "0.0000 0.1833 0.0000"},
      {"an element in white", 0xFFFFFF, "1.0000 1.0000 1.0000", "0.2500 0.2500 0.2500"},
      {"a nearly black element", 0x010000, "0.0039 0.0000 0.0000", "0.0010 0.0000 0.0000"},
  };
  for (const Case& c : cases)
    AddScripted(base, elemtype::kBloc, [&](ProcAction& p) {
      // The lambda runs later, during the export. Its reference to c stays valid because c refers
      // to an element of the cases array, which lives until the test ends.
      p.ActionPlume(0, 0, c.pen, 0);
      p.ActionFac4({0, 0, 0}, {100000, 0, 0}, {100000, 0, 250000}, {0, 0, 250000});
      p.ActionSeg({0, 0, 0}, {100000, 0, 0});
    });
  const std::string body = Body();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counts the occurrences of a text in the body, so that a shape written twice fails as well as
    // a missing one.
    const auto count = [&](const std::string& shape) {
      std::size_t shapes = 0;
      for (std::size_t at = body.find(shape); at != std::string::npos; at = body.find(shape, at + 1))
        ++shapes;
      return shapes;
    };
    const std::string material = std::string("diffuseColor ") + c.written + " emissiveColor ";
    // The words that follow the material tell the two shapes of an element apart: the face must
    // carry the quarter glow and the segment the whole colour.
    EXPECT_EQ(count(material + c.glow + "}} geometry IndexedFaceSet"), 1u) << body;
    EXPECT_EQ(count(material + c.written + "}} geometry IndexedLineSet"), 1u) << body;
  }
}

TEST_F(VrmlExport, PenStartsAsTheFirstTableColour)
{
  AddScripted(base, elemtype::kSegment3, [](ProcAction& p) { p.ActionSeg({0, 0, 0}, {1, 0, 0}); });
  // As the shaded views show that colour: black, the first colour number's, as light grey.
  RGBColor c;
  AdaptRgbShaded(ColorFromClut(0), &c);
  // Turns a 16-bit component, 0 to 65535, into the four-decimal text of the file, so the expected
  // colour follows the colour table and is not typed in.
  const auto component = [](std::uint16_t v) {
    std::string s;
    AppendFixed(s, v / 65535.0, 4);
    return s;
  };
  const std::string colour = component(c.red) + " " + component(c.green) + " " + component(c.blue);
  // The primitive is a segment, so the same colour is expected as diffuse and as emissive.
  EXPECT_NE(Body().find("diffuseColor " + colour + " emissiveColor " + colour + "}}"), std::string::npos);
}

TEST_F(VrmlExport, QuarterArcHasTenPointsAndFullCircleThirtySevenClosingOnZero)
{
  // The point (m, m) lies on the circle at 45 degrees, halfway along the quarter. The arc calls
  // take the start, the end and then a point between them.
  const double r = 100000.0, m = r * std::sqrt(0.5);
  AddScripted(base, elemtype::kCercle, [=](ProcAction& p) {
    p.ActionPlume(0, 0, kColour, 0);
    p.ActionArc({r, 0, 0}, {0, r, 0}, {m, m, 0});
    p.ActionCer({r, 0, 0}, {0, r, 0}, {-r, 0, 0});
    // Two degrees of sweep still give one chord.
    p.ActionArc({r, 0, 0}, {r * std::cos(0.0349), r * std::sin(0.0349), 0},
                {r * std::cos(0.017), r * std::sin(0.017), 0});
  });
  const std::string body = Body();
  std::vector<std::string> lines;
  // Splits the body at its line ends. With one shape to a line, the three primitives must give
  // three lines.
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t end = body.find('\n', at);
    lines.push_back(body.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 3u);
  // Counts the commas between "point [", which is seven characters long, and the closing "]}". An
  // arc's points are each followed by a comma, the last one too, so the commas equal the points.
  const auto points = [](const std::string& line) {
    const std::size_t from = line.find("point [") + 7, to = line.find("]}", from);
    const std::string list = line.substr(from, to - from);
    return std::count(list.begin(), list.end(), ',');
  };
  // Ninety degrees in steps of ten make nine chords and so ten points.
  EXPECT_EQ(points(lines[0]), 10);
  EXPECT_NE(lines[0].find("]} coordIndex[0,1,2,3,4,5,6,7,8,9,-1]}}"), std::string::npos);
  EXPECT_NE(lines[0].find("1.000000 0.000000 0.000000,"), std::string::npos);
  EXPECT_NE(lines[0].find("0.000000 1.000000 0.000000,"), std::string::npos);
  // A full turn makes 36 chords and 37 points, numbered 0 to 36. The index list then goes back to
  // 0, which closes the circle whatever rounding does to the last point.
  EXPECT_EQ(points(lines[1]), 37);
  std::string indices = "coordIndex[";
  for (int k = 0; k <= 36; ++k)
    indices += std::to_string(k) + ",";
  EXPECT_NE(lines[1].find(indices + "0,-1]}}"), std::string::npos);
  // A sweep of 0.0349 radians is far less than one ten-degree step. Rounded down to no chord at
  // all, it could lead to a division by zero, hence the search for nan below.
  EXPECT_EQ(points(lines[2]), 2);
  EXPECT_EQ(lines[2].find("nan"), std::string::npos);
}

TEST_F(VrmlExport, PrimitivesWithAPointThatIsNotANumberAreLeftOut)
{
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  // Not-a-number and both infinities are tried, each in a different coordinate, so a check of x
  // alone would not pass.
  const XPoint3 bad[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}};
  for (const XPoint3& p : bad) {
    // The bad point is captured by value. The calls below put it in the first, second or last
    // place of a primitive, so that the test of a single corner is not enough.
    AddScripted(base, elemtype::kSegment3, [=](ProcAction& a) {
      a.ActionPlume(0, 0, kColour, 0);
      a.ActionSeg({0, 0, 0}, p);
      a.ActionSeg(p, {1, 0, 0});
      a.ActionFac3({0, 0, 0}, {1, 0, 0}, p);
      a.ActionFac4(p, {0, 0, 0}, {1, 0, 0}, {1, 1, 0});
      a.ActionArc({100000, 0, 0}, p, {70710, 70710, 0});
      a.ActionArc({100000, 0, 0}, {0, 100000, 0}, p);
      a.ActionCer(p, {0, 100000, 0}, {-100000, 0, 0});
    });
  }
  // One sound segment among them is still written, and only it.
  AddScripted(base, elemtype::kSegment3, [](ProcAction& a) { a.ActionSeg({0, 0, 0}, {100000, 0, 0}); });
  const std::string body = Body();
  // One line end means one shape, so a broken primitive that got through would show in the count
  // even if its text held no odd number.
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 1) << body;
  EXPECT_NE(body.find("point [0.000000 0.000000 0.000000,1.000000 0.000000 0.000000]"), std::string::npos) << body;
}

TEST_F(VrmlExport, TextsPointsAndElementsInsideOthersGiveNothing)
{
  // A segment that would give a line if its element were visited. The four elements that use it
  // differ only in what should keep them out.
  const auto seg = [](ProcAction& p) { p.ActionSeg({0, 0, 0}, {1, 0, 0}); };
  AddScripted(base, elemtype::kTexte, [](ProcAction& p) {
    p.ActionPnt({1, 1, 1});
    p.ActionTxt({0, 0, 0}, {0, 100, 0}, {100, 0, 0}, 1, 0, "text");
  });
  // The father draws nothing itself, so a shape in the body could not come from it.
  const std::uint32_t father = AddScripted(base, elemtype::kBloc, {});
  // The four reasons for being left out, one to an element: a father, a mother, the attached-mesh
  // flag, and the not-erased flag switched off.
  AddScripted(base, elemtype::kOuv, seg, [&](ScriptedElem& e) { e.SetIDPere(father); });
  AddScripted(base, elemtype::kOuv, seg, [&](ScriptedElem& e) { e.SetIDMere(father); });
  AddScripted(base, elemtype::kMultiFace, seg, [](ScriptedElem& e) { e.FlagON(elemflag::kAttachedMesh); });
  AddScripted(base, elemtype::kSegment3, seg, [](ScriptedElem& e) { e.FlagOFF(elemflag::kNotErased); });
  EXPECT_EQ(Body(), "");
}

TEST_F(VrmlExport, TextStylesAreLookedUpWithoutChangingTheDocument)
{
  // The style lists are registered before the database is set up, and the cast below requires the
  // database's list to be an STxtListe.
  RegisterStyleLists();
  BaseDD own;
  own.IBaseDD(nullptr, 1, 1);
  auto* styles = dynamic_cast<STxtListe*>(own.GetListeStyleTxt());
  ASSERT_NE(styles, nullptr);
  // The count and the modified mark are taken before the visitor exists, so a change made by its
  // constructor would be noticed too.
  const std::uint32_t before = styles->GetNbElem();
  const std::uint8_t modified = own.IsModified();
  StyleTexte style;
  // The style is copied before the list is unlocked, and the copy is used from there on.
  style.IStyleTexte(*styles->GetStyle(1));
  styles->Unlock();
  StyleTexte unknown;
  // The second style differs from the first in name alone, so a lookup that ignored the name would
  // wrongly find it.
  unknown.IStyleTexte(style);
  unknown.SetName("Not in the document");
  ProcExport visitor(&own, nullptr);
  visitor.ActionStyleTxt(style);
  EXPECT_EQ(visitor.GetStyleIndex(), 1u);
  visitor.ActionStyleTxt(unknown);
  // An unknown style sets the index back to 0; the 1 from the style before must not remain. Nor is
  // the style added to the list, as the count below shows.
  EXPECT_EQ(visitor.GetStyleIndex(), 0u);
  EXPECT_EQ(styles->GetNbElem(), before);
  EXPECT_EQ(own.IsModified(), modified);
}

}  // namespace

namespace {

TEST_F(VrmlExport, TextIsTheSameUnderACommaLocale)
{
  AddScripted(base, elemtype::kSegment3, [](ProcAction& p) {
    p.ActionPlume(0, 0, kColour, 0);
    p.ActionSeg({1234.5, -6, 7}, {100000, 0.25, 0});
    p.ActionArc({0, 0, 0}, {2000, 0, 0}, {1000, 1000, 0});
  });
  // The reference text is written before the comma locale is switched on; the second export, under
  // that locale, must equal it.
  const std::string point = Write();
  exporttest::CommaNumbers comma;
  // Without such a locale on the machine the comparison would prove nothing, so the test is
  // skipped and not counted as passed.
  if (!exporttest::CommaNumbers::Active())
    GTEST_SKIP() << "no comma locale could be had";
  EXPECT_EQ(Write(), point);
  // Literal numbers show that the text has decimal points, since two equal texts could both be
  // wrong. 1234.5 units are 0.012345 m, and 0.25 units are 0.0000025 m, written as 0.000003.
  EXPECT_NE(point.find("0.012345 -0.000060 0.000070,1.000000 0.000003 0.000000"), std::string::npos);
}

}  // namespace

namespace {

// The points every ten degrees of the arc as the arc element gives its frame, each sine and cosine
// computed afresh.
std::vector<XPoint3> FreshArcPoints(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle)
{
  Cercle arc;
  arc.SetPDep(&start);
  arc.SetPFin(&end);
  arc.SetPInter(&middle);
  double a1 = 0, a2 = 0, step = 0;
  std::uint32_t n = 0;
  XPoint3 O;
  XVecteur3 U, V;
  // GetParam fills in the start angle, the step, the number of chords n, the centre and the two
  // axes of the arc's frame.
  arc.GetParam(a1, a2, step, n, O, U, V);
  std::vector<XPoint3> points;
  // Both ends belong to the arc, so n chords give n + 1 points.
  for (std::uint32_t k = 0; k <= n; ++k) {
    // The angle is computed as a1 + k * step and not by adding the step repeatedly. The comparison
    // is bit for bit, and a running sum would round differently.
    const double c = std::cos(a1 + k * step), s = std::sin(a1 + k * step);
    points.push_back({O.x + c * U.x + s * V.x, O.y + c * U.y + s * V.y, O.z + c * U.z + s * V.z});
  }
  return points;
}

// Arcs met one after the other share their angles or part of them: the same quarter moved, its
// start kept with another end, its end kept with another start, a half turn, an arc the other way
// round, and the first again. Each must give the points of its own angles, bit for bit.
TEST(ArcPoints, ArcsSharingAnglesGiveTheirOwnPoints)
{
  const double r = 100000;  // one metre
  // A triple is start, end and a point between them, and 70710.7 is the coordinate of that point
  // at 45 degrees on the one-metre circle. The fourth arc passes through (-r, 0) and so runs three
  // quarters of a turn.
  const std::vector<std::array<XPoint3, 3>> arcs = {
      {XPoint3{r, 0, 0}, XPoint3{0, r, 0}, XPoint3{70710.7, 70710.7, 0}},
      {XPoint3{600000 + r, 400000, 0}, XPoint3{600000, 400000 + r, 0}, XPoint3{670710.7, 470710.7, 0}},
      {XPoint3{r, 0, 0}, XPoint3{-r, 0, 0}, XPoint3{0, r, 0}},
      {XPoint3{r, 0, 0}, XPoint3{0, -r, 0}, XPoint3{-r, 0, 0}},
      {XPoint3{0, r, 0}, XPoint3{r, 0, 0}, XPoint3{70710.7, 70710.7, 0}},
      {XPoint3{250000, 0, 120000}, XPoint3{0, 250000, 120000}, XPoint3{176776.7, 176776.7, 120000}},
      {XPoint3{r, 0, 0}, XPoint3{0, r, 0}, XPoint3{70710.7, 70710.7, 0}},
  };
  // One vector serves for all arcs, so points left from a longer arc would show in the size: the
  // three-quarter arc has 28 points and the quarter after it 10.
  std::vector<XPoint3> points;
  // In the second round the arcs meet whatever was kept from the first. It also puts the last arc
  // directly before the first, which is the same arc.
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      ArcPoints(arcs[i][0], arcs[i][1], arcs[i][2], points);
      const std::vector<XPoint3> fresh = FreshArcPoints(arcs[i][0], arcs[i][1], arcs[i][2]);
      ASSERT_EQ(points.size(), fresh.size()) << "arc " << i;
      // The bytes are compared because == would accept 0.0 for -0.0.
      for (std::size_t k = 0; k < fresh.size(); ++k)
        EXPECT_TRUE(std::memcmp(&points[k], &fresh[k], sizeof(XPoint3)) == 0) << "arc " << i << " point " << k;
    }
}

}  // namespace
