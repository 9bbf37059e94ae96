// Typed coordinates: the conversions between the forms of a typed point, and the click-edit dialog
// a Control-press opens.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "foundation/Unite.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Input.h"
#include "platform/framework/Window.h"
#include "tools/KbdPnt3.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace kuvtest {
namespace {

constexpr double kDeg = 0.017453292519943295;

PlanProj Horizontal()
{
  PlanProj plane;
  plane.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  return plane;
}

TEST(KbdPnt3, PartExamples_RelativePointInThePlanFrame)
{
  struct Case {
    double grid;
    double x2;
    double y2;
    double polar;
  };
  const Case cases[] = {{0, 0, 100, 90 * kDeg}, {90 * kDeg, 100, 0, 0}};
  for (const Case& c : cases) {
    KbdPnt3 k;
    k.Init(XPoint3(10, 120, 0), XPoint3(10, 20, 0), 0, Horizontal(), c.grid);
    EXPECT_NEAR(k.fX, 0, 1e-9);
    EXPECT_NEAR(k.fY, 100, 1e-9);
    EXPECT_NEAR(k.fX2, c.x2, 1e-9) << c.grid;
    EXPECT_NEAR(k.fY2, c.y2, 1e-9) << c.grid;
    EXPECT_NEAR(k.fRayon, 100, 1e-9);
    EXPECT_NEAR(k.fAnglePolaire, c.polar, 1e-9) << c.grid;
    EXPECT_NEAR(k.fLongueurH, 100, 1e-9);
    EXPECT_NEAR(k.fAzimut, 90 * kDeg, 1e-9);
    EXPECT_NEAR(k.fZenith, 90 * kDeg, 1e-9);
  }
}

TEST(KbdPnt3, EdgeCases)
{
  KbdPnt3 k;
  k.fAzimut = 0.5;
  k.fZenith = 0.25;
  k.Init(XPoint3(5, 5, 5), XPoint3(5, 5, 5), 0, Horizontal(), 0);
  EXPECT_EQ(k.fLongueur, 0);
  EXPECT_EQ(k.RectToOther(), -1) << "the point on the reference has no direction";
  EXPECT_EQ(k.fAzimut, 0.5) << "the angles keep their values";
  EXPECT_EQ(k.fZenith, 0.25);

  k.Init(XPoint3(100.0004, 0, 0), XPoint3(100, 0, 0), 0, Horizontal(), 0);
  EXPECT_EQ(k.fX, 0) << "a difference of 0.0004 shows as 0";

  k.fZ2 = 7;
  k.fRayon = 0;
  k.fAnglePolaire = 1;
  k.TrvPolToOther();
  EXPECT_EQ(k.fX2, 0);
  EXPECT_EQ(k.fY2, 0);
  EXPECT_EQ(k.fZ2, 7) << "the working-plane z stays";

  XPoint3 p(1.5, -2.25, 3);
  Tourne(p, 0);
  EXPECT_EQ(p, XPoint3(1.5, -2.25, 3));

  k.fX = 1e-300;
  k.fY = 0;
  k.fZ = 1;
  k.fMode = 1;
  k.fLongueur = 0;
  k.RectToOther();
  EXPECT_TRUE(std::isfinite(k.fZenith)) << "a cosine rounded past 1 is clamped";
}

TEST(KbdPnt3, Property_ModesAndFramesGiveThePointBack)
{
  std::mt19937 random(24);
  std::uniform_real_distribution<double> coord(-1e5, 1e5);
  std::uniform_real_distribution<double> angle(-3.14, 3.14);
  for (int i = 0; i < 200; ++i) {
    PlanProj plane;
    plane.Init(XPoint3(coord(random), coord(random), coord(random)),
               XVecteur3(coord(random), coord(random), coord(random)));
    const XPoint3 p(coord(random), coord(random), coord(random));
    const XPoint3 ref(coord(random), coord(random), coord(random));
    KbdPnt3 k;
    k.Init(p, ref, 0, plane, angle(random));
    k.SetMode(1);
    EXPECT_NEAR(k.fX, p.x, 1e-3);
    EXPECT_NEAR(k.fY, p.y, 1e-3);
    EXPECT_NEAR(k.fZ, p.z, 1e-3);
    for (std::uint8_t mode : {0, 1}) {
      k.fMode = mode;
      XPoint3 q = p;
      k.BDD2TRV(q);
      k.TRV2BDD(q);
      EXPECT_NEAR(q.x, p.x, 1e-6) << int(mode);
      EXPECT_NEAR(q.y, p.y, 1e-6) << int(mode);
      EXPECT_NEAR(q.z, p.z, 1e-6) << int(mode);
    }
  }
}

class ClickEditTest : public ToolHarness {
protected:
  std::u16string Texte(double value)
  {
    char text[Unite::kTailleTexte];
    Base().GetUniteLongeur()->NumToPouce(value, text, sizeof text);
    return std::u16string(text, text + std::strlen(text));
  }
  // The wall tool with its first corner at the origin.
  void FirstCorner()
  {
    ASSERT_EQ(Cmd(1003), kCmdDone);
    Click(0, 0);
  }
  // A press with Control held, which opens the click-edit dialog.
  void ControlPress(double x, double y)
  {
    platform::input::SetModifiers(platform::kControlKey);
    Move(x, y);
    Press(x, y);
    platform::input::SetModifiers(0);
  }
};

std::u16string Shown(platform::TWindow& window, std::uint32_t id)
{
  auto* field = dynamic_cast<platform::TEditText*>(window.FindSubView(id));
  return field != nullptr ? field->GetText() : u"(none)";
}

std::u16string Degrees(double degrees)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", degrees);
  return std::u16string(text, text + std::strlen(text));
}

constexpr std::uint32_t kFields[] = {'xxxx', 'yyyy', 'zzzz', 'rrrr', 'xxx2', 'yyy2', 'rayo', 'angl'};

// Leaving a field (the keyboard going to another one or elsewhere in the dialog) shows it in its
// unit and brings every other form in step with it while the dialog is open; OK then takes that
// point. Each case types one form, in the plan's frame (grid angle 0, frame axes along x and y).
TEST_F(ClickEditTest, LeavingAFieldBringsTheOtherFormsInStep)
{
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint32_t, double>> typed;  // lengths, or degrees for 'angl'
    // x, y, z, length, plan x, plan y, radius; then the angle in degrees.
    double expected[7];
    double angle;
  };
  const Case cases[] = {
      {"model x and y", {{'xxxx', 30000}, {'yyyy', 40000}}, {30000, 40000, 0, 50000, 30000, 40000, 50000}, 53.1301},
      {"model z", {{'xxxx', 40000}, {'yyyy', 0}, {'zzzz', 30000}}, {40000, 0, 30000, 50000, 40000, 0, 40000}, 0},
      {"length", {{'xxxx', 30000}, {'yyyy', 40000}, {'rrrr', 10000}}, {6000, 8000, 0, 10000, 6000, 8000, 10000}, 53.1301},
      {"plan x and y", {{'xxx2', -30000}, {'yyy2', 40000}}, {-30000, 40000, 0, 50000, -30000, 40000, 50000}, 126.8699},
      {"radius and angle", {{'rayo', 20000}, {'angl', 90}}, {0, 20000, 0, 20000, 0, 20000, 20000}, 90},
      {"angle alone", {{'xxxx', 40000}, {'yyyy', 0}, {'angl', 180}}, {-40000, 0, 0, 40000, -40000, 0, 40000}, 180},
  };
  FirstCorner();
  const XPoint3 first = At(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& script = runner.ExpectDialog();
    for (const auto& [id, value] : c.typed)
      script.Type(id, id == 'angl' ? Degrees(value) : Texte(value));
    std::map<std::uint32_t, std::u16string> shown;
    script.Inspect([&](platform::TWindow& w) {
      // A click elsewhere in the dialog: the last field typed is left too.
      w.BecomeTarget();
      for (std::uint32_t id : kFields)
        shown[id] = Shown(w, id);
    });
    script.Press('ignr');
    ControlPress(50, 0);
    ASSERT_TRUE(runner.GetProblems().empty()) << runner.GetProblems()[0];
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(shown[kFields[i]], Texte(c.expected[i] + 0.0)) << "field " << i;
    EXPECT_EQ(shown['angl'], Degrees(c.angle));
  }

  // OK takes the point the fields show, reached from the last form typed.
  runner.ExpectDialog().Type('rayo', Texte(20000)).Type('angl', u"90").Type('zzzz', Texte(1000)).Press('okok');
  ControlPress(50, 0);
  ASSERT_EQ(Tool()->GetNbClics(), 2);
  XPoint3 second;
  Tool()->GetPnt3(&second, 2);
  EXPECT_NEAR(second.x, first.x, 1e-6);
  EXPECT_NEAR(second.y, first.y + 20000, 1e-6);
  EXPECT_NEAR(second.z, first.z + 1000, 1e-6);
}

// A text left as the user typed it ("5") is shown back in the unit's format, and the forms that
// follow it show the same length.
TEST_F(ClickEditTest, ALeftFieldIsShownInItsUnit)
{
  FirstCorner();
  double five = 0;
  ASSERT_EQ(Base().GetUniteLongeur()->PouceToNum("5", &five), 0);
  std::map<std::uint32_t, std::u16string> shown;
  runner.ExpectDialog()
      .Type('yyyy', u"0")
      .Type('xxxx', u"5")
      .Inspect([&](platform::TWindow& w) {
        w.FindSubView('angl')->BecomeTarget();
        for (std::uint32_t id : kFields)
          shown[id] = Shown(w, id);
      })
      .Press('ignr');
  ControlPress(50, 0);
  EXPECT_NE(shown['xxxx'], u"5");
  for (std::uint32_t id : {'xxxx', 'rrrr', 'xxx2', 'rayo'})
    EXPECT_EQ(shown[id], Texte(five)) << id;
}

// The Absolute box shows the same point in the other mode; typed absolute coordinates are the point
// OK gives.
TEST_F(ClickEditTest, TheAbsoluteBoxShowsTheSamePointInTheOtherMode)
{
  FirstCorner();
  const XPoint3 first = At(0, 0);
  std::u16string absoluteX;
  std::u16string relativeX;
  runner.ExpectDialog()
      .Type('xxxx', Texte(1000))
      .Type('yyyy', Texte(0))
      .Check('abso', true)
      .Inspect([&](platform::TWindow& w) { absoluteX = Shown(w, 'xxxx'); })
      .Check('abso', false)
      .Inspect([&](platform::TWindow& w) { relativeX = Shown(w, 'xxxx'); })
      .Check('abso', true)
      .Type('yyyy', Texte(7000))
      .Press('okok');
  ControlPress(50, 0);
  ASSERT_TRUE(runner.GetProblems().empty()) << runner.GetProblems()[0];
  EXPECT_EQ(absoluteX, Texte(first.x + 1000)) << "the x typed before the box is kept";
  EXPECT_EQ(relativeX, Texte(1000));
  ASSERT_EQ(Tool()->GetNbClics(), 2);
  XPoint3 second;
  Tool()->GetPnt3(&second, 2);
  EXPECT_NEAR(second.x, first.x + 1000, 1e-6);
  EXPECT_NEAR(second.y, 7000, 1e-6) << "an absolute y is taken as it is typed";
}

TEST_F(ClickEditTest, AControlPressTakesTheTypedPointOrIsDropped)
{
  ASSERT_EQ(Cmd(1003), kCmdDone);
  Click(0, 0);
  const XPoint3 first = At(0, 0);
  runner.ExpectDialog().Type('xxxx', Texte(30000)).Type('yyyy', Texte(-5000)).Press('okok');
  platform::input::SetModifiers(platform::kControlKey);
  Move(50, 50);
  Press(50, 50);
  platform::input::SetModifiers(0);
  EXPECT_EQ(runner.CountDialogsRun(), 1u);
  EXPECT_TRUE(runner.GetProblems().empty());
  ASSERT_EQ(Tool()->GetNbClics(), 2);
  XPoint3 second;
  Tool()->GetPnt3(&second, 2);
  EXPECT_NEAR(second.x, first.x + 30000, 1e-6);
  EXPECT_NEAR(second.y, first.y - 5000, 1e-6);

  runner.ExpectDialog().Press('ignr');
  platform::input::SetModifiers(platform::kControlKey);
  Move(-50, 50);
  Press(-50, 50);
  platform::input::SetModifiers(0);
  EXPECT_EQ(Tool()->GetNbClics(), 2) << "an ignored press is dropped";
}

// A typed text that gives no length within reach is named to the user. Left for another field, it
// gives way at once to the value the field kept. Still in its field when OK closes the dialog, it
// drops the press: the tool keeps the click it has and nothing is made, where a cancelled form would
// have put the click on the pressed point and an unread number would have put it at 0.
TEST_F(ClickEditTest, ATypedTextThatIsNoReachableLengthIsNamedAndThePressDropped)
{
  struct Case {
    std::uint32_t field;
    const char16_t* typed;
    const char* named;
    // A field the keyboard goes to next, typed with a good length; 0 when OK closes with the text.
    std::uint32_t other;
  };
  const Case cases[] = {
      {'xxxx', u"abc", "\"abc\"", 'yyyy'},     {'xxxx', u"", "\"\"", 0},
      {'xxxx', u"nan", "\"nan\"", 'yyyy'},     {'xxxx', u"inf", "\"inf\"", 0},
      {'yyyy', u"-inf", "\"-inf\"", 'xxxx'},   {'xxxx', u"1e300", "\"1e300\"", 0},
      {'xxxx', u"-1e30", "\"-1e30\"", 'yyyy'}, {'rrrr', u"1e400", "\"1e400\"", 0},
      {'xxx2', u"abc", "\"abc\"", 0},          {'angl', u"inf", "\"inf\"", 'rayo'},
      {'angl', u"abc", "\"abc\"", 0},
  };
  ASSERT_EQ(Cmd(1003), kCmdDone);
  Click(0, 0);
  const EtatBase before = Etat();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.named));
    dialogs->asked.clear();
    auto& script = runner.ExpectDialog().Type(c.field, c.typed);
    std::u16string kept;
    if (c.other != 0)
      script.Type(c.other, u"5").Inspect([&](platform::TWindow& w) { kept = Shown(w, c.field); }).Press('ignr');
    else
      script.Press('okok');
    platform::input::SetModifiers(platform::kControlKey);
    Move(50, 50);
    Press(50, 50);
    Release(50, 50);
    platform::input::SetModifiers(0);
    PumpPosted();
    EXPECT_TRUE(runner.GetProblems().empty());
    EXPECT_EQ(Tool()->GetNbClics(), 1) << "the tool keeps its one click";
    EXPECT_EQ(Etat(), before) << "nothing is made";
    ASSERT_EQ(dialogs->asked.size(), 1u) << "the user is told";
    EXPECT_NE(dialogs->asked[0].text.find(c.named), std::string::npos) << dialogs->asked[0].text;
    if (c.other != 0) {
      EXPECT_NE(kept, c.typed) << "the field shows the value it kept";
      EXPECT_FALSE(kept.empty());
    }
  }
}

TEST_F(ClickEditTest, ThePolarFormIsTakenWhenOnlyItChanged)
{
  ASSERT_EQ(Cmd(1003), kCmdDone);
  Click(0, 0);
  const XPoint3 first = At(0, 0);
  runner.ExpectDialog().Type('rayo', Texte(10000)).Type('angl', u"90").Press('okok');
  platform::input::SetModifiers(platform::kControlKey);
  Move(40, 0);
  Press(40, 0);
  platform::input::SetModifiers(0);
  XPoint3 second;
  Tool()->GetPnt3(&second, 2);
  EXPECT_NEAR(second.x, first.x, 1e-6);
  EXPECT_NEAR(second.y, first.y + 10000, 1e-6);
}

}  // namespace
}  // namespace kuvtest
