// Bound controls: the binding rule for every kind, the edit field's commits and keys, the slider's
// scales, check boxes, radios, buttons, and the refresh walk.
#include "KitDoubles.h"

#include "foundation/ELBDD.h"
#include "foundation/EValue.h"
#include "foundation/Unite.h"
#include "platform/ScriptedDialogServer.h"
#include "platform/framework/Application.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BListElemListe.h"
#include "widgets/BPopMenu.h"

#include <cmath>

namespace kuvtest {
namespace {

using namespace platform;

// Builds a small window from this text, with controls of the kit and one plain framework check
// box, binds local variables to the controls, acts on them as a user would and checks the variable
// and what the control shows. Each test gets a fresh window; it binds first, because the controls
// write through the pointers given at binding. Leaving an edit field for the drawing view commits
// the field, while buttons, boxes and sliders commit on a simulated hit. ActionLog counts the
// callbacks, and the counts expected here take it to start each test at 0. The identifier 'valu'
// is there twice on purpose, at the top and inside 'inne', for the refresh test.
constexpr const char* kKit = R"(TWindow id='kitw' loc=40,40 size=300,400
{
  TView id='VKUV' loc=0,300 size=100,100
  BEditVal id='valu' loc=4,4 size=20,80
  BEditVal id='text' loc=4,90 size=20,80
  BSlider id='slid' loc=30,4 size=20,120
  BCheckBox id='chek' loc=60,4 size=16,80 title="Check"
  BCheckBoxField id='bitf' loc=80,4 size=16,80 title="Bit"
  BRadio id='rad0' loc=100,4 size=16,60 group=1
  BRadio id='rad1' loc=100,70 size=16,60 group=1
  BRadio id='rad2' loc=100,140 size=16,60 group=1
  'bra1' id='clpn' loc=120,4 size=16,60 group=2
  'bra1' id='clps' loc=120,70 size=16,60 group=2
  BButton id='butn' loc=140,4 size=20,80 title="Go"
  BPopMenu id='popm' loc=170,4 size=20,120
  BPopMenuAttach id='atta' loc=170,130 size=20,120 item="a" item="b" item="c"
  BListElemListe id='LIST' loc=200,4 size=80,200
  TCheckBox id='plai' loc=60,200 size=16,80 title="Plain"
  TView id='deep'
  {
    TView id='inne'
    {
      BEditVal id='nest' loc=0,0 size=20,80
      BCheckBox id='valu' loc=30,0 size=16,80
    }
  }
}
)";

class BoundControlsTest : public KitTest {
protected:
  // The base set-up runs before the window is made. When an assertion fails here, gtest skips the
  // test body, so the tests use the window without checking it again.
  void SetUp() override
  {
    KitTest::SetUp();
    window = Make(kKit);
    ASSERT_NE(window, nullptr);
    window->Open();
    // Making this view the keyboard target is how the tests take the keyboard away from an edit
    // field, which commits it; it is also where Return in a palette must send the keyboard.
    host.drawingView = window->FindSubView('VKUV');
  }

  // Gives null when the identifier is missing or belongs to a control of another class. For 'valu'
  // the search yields the edit field at the top, not the check box of the same name deeper down.
  template <class T>
  T* Get(IdentifierType id)
  {
    return dynamic_cast<T*>(window->FindSubView(id));
  }

  TWindow* window = nullptr;
};

// The binding functions answer 0 when bound and 1 when refused. The table runs the same four
// questions through each of them, so a new binding function needs a line here with an identifier
// of its own kind.
TEST_F(BoundControlsTest, BindingFunctions_AnswerOneForMissingWrongAndUnnamedControls)
{
  EReel real(1.0);
  std::uint8_t flag = 0;
  std::uint16_t word = 0;
  std::int32_t choice = 0;
  KitList list;
  struct Case {
    const char* what;
    // Takes the identifier as its one argument, so that the same call can be tried on wrong
    // controls and then on the right one.
    std::function<int(IdentifierType)> bind;
    IdentifierType right;
  };
  const Case cases[] = {
      {"IEdit", [&](IdentifierType id) { return IEdit(window, id, &real, nullptr); }, 'valu'},
      {"ISlider", [&](IdentifierType id) { return ISlider(window, id, &real, nullptr); }, 'slid'},
      {"IBCheckBox", [&](IdentifierType id) { return IBCheckBox(window, id, &flag, nullptr); }, 'chek'},
      {"IBCheckBoxField", [&](IdentifierType id) { return IBCheckBoxField(window, id, &word, 1, 2, nullptr); }, 'bitf'},
      {"IBRadio", [&](IdentifierType id) { return IBRadio(window, id, &choice, 1, nullptr); }, 'rad1'},
      {"IButton", [&](IdentifierType id) { return IButton(window, id, nullptr); }, 'butn'},
      {"IPopMenu", [&](IdentifierType id) { return IPopMenu(window, id, nullptr, &list, 0, nullptr, nullptr, nullptr); },
       'popm'},
      {"IPopMenuAttach",
       [&](IdentifierType id) { return IPopMenuAttach(window, id, nullptr, nullptr, 0, nullptr, nullptr, nullptr); },
       'atta'},
      {"AddItemPopMenu", [&](IdentifierType id) { return AddItemPopMenu(window, id, 2, "x"); }, 'popm'},
      {"IListElemListe", [&](IdentifierType id) { return IListElemListe(window, id, nullptr, &list, nullptr); },
       'LIST'},
  };
  // The refusals come before the good identifier, so that a refusal cannot be the effect of a
  // control that is bound already.
  for (const Case& c : cases) {
    EXPECT_EQ(c.bind('none'), 1) << c.what << " on a missing identifier";
    EXPECT_EQ(c.bind('plai'), 1) << c.what << " on a framework check box";
    EXPECT_EQ(c.bind(0), 1) << c.what << " on identifier 0, which every unnamed view carries";
    EXPECT_EQ(c.bind(c.right), 0) << c.what;
  }
  // A control of the kit is refused too when it is of another kind: being in the kit is not
  // enough, the class has to match the function.
  EXPECT_EQ(IEdit(window, 'chek', &real, nullptr), 1);
  EXPECT_EQ(Get<BCheckBox>('chek')->GetTitle(), "Check") << "the refused binding left the check box alone";
}

TEST_F(BoundControlsTest, EditField_UntouchedTextKeepsTheExactBindingValue)
{
  // A third has no finite decimal form, so whatever text the field shows is shortened. With six
  // decimals, 0.333333 read back would be off by about 3e-7, which the exact comparison below
  // catches.
  EReel third(1.0 / 3.0);
  ASSERT_EQ(IEdit(window, 'valu', &third, ActionLog::Record), 0);
  auto* field = Get<BEditVal>('valu');
  EXPECT_EQ(field->GetText(), third.GetUniString());
  // Takes the keyboard and gives it up without typing: a commit with nothing changed.
  field->BecomeTarget();
  host.drawingView->BecomeTarget();
  EXPECT_EQ(third.Get(), 1.0 / 3.0) << "not the value read back from the shortened text";
  EXPECT_EQ(field->StoreValue(), 0);
  // The focus change and the direct StoreValue together run the action once.
  EXPECT_EQ(ActionLog::calls, 1) << "the action runs at each commit, changed or not";
  EXPECT_EQ(ActionLog::control, field);
}

// StoreValue answers 1 when the text differs from the one last taken, and 0 when it does not. The
// steps build on each other, so their order matters.
TEST_F(BoundControlsTest, EditField_TypedChangesAndReturnsToTheBoundText)
{
  ELong n(2);
  ASSERT_EQ(IEdit(window, 'valu', &n, nullptr), 0);
  auto* field = Get<BEditVal>('valu');
  struct Step {
    const char16_t* typed;
    int answer;
    std::int32_t value;
  };
  // The third step is the telling one: 2 is the text first bound, yet the value is 3 by then. A
  // field that compared with its first text would answer 0 and leave 3 in place.
  const Step steps[] = {
      {u"3", 1, 3},   // a new number, which then stands for the field's text
      {u"3", 0, 3},   // untouched since: exactly that value, nothing new stored
      {u"2", 1, 2},   // back to the first number: a change again
      {u"", 1, 2},    // emptied: the last value taken; the empty text is new
      {u"", 0, 2},    // still empty
  };
  for (const Step& s : steps) {
    field->SetText(s.typed, false);
    // The text is narrowed one character at a time for the message, which works because the typed
    // texts are plain ASCII.
    EXPECT_EQ(field->StoreValue(), s.answer) << "typed '" << std::string(s.typed, s.typed + std::char_traits<char16_t>::length(s.typed)) << "'";
    EXPECT_EQ(static_cast<std::int32_t>(n), s.value);
  }
}

// A typed value, once taken, is shown in the field's own form (the unit's decimals, the shared
// decimal separator, an angle within a turn), and leaving the field again keeps the exact value.
TEST_F(BoundControlsTest, EditField_LeftFieldShowsTheTakenValueInItsForm)
{
  // With centimetres a length holds 1000 units for each one typed and shows one decimal: 25
  // becomes 25000 and is shown as 25,0.
  Unite centimetres;
  centimetres.Initcm();
  ASSERT_EQ(ELBDD::SetUnit(&centimetres), 0);
  ELBDD length(1000.0);
  EReel scale(1.0);
  EAngle angle(0.0);
  ELong count(1);
  struct Case {
    const char* what;
    EValue* value;
    const char16_t* typed;
    const char16_t* shown;
    double kept;
    std::function<double()> read;
  };
  // The form can change the value as well as the text. 12,34 cm would be 12340 units, but 12300 is
  // kept, as shown; 390 degrees loses a turn and is kept as 30 degrees in radians; 7,9 loses its
  // fraction in an integer.
  const Case cases[] = {
      {"length with more decimals than the unit", &length, u"12,34", u"12,3", 12300, [&] { return length.Get(); }},
      {"length typed as a whole number", &length, u"25", u"25,0", 25000, [&] { return length.Get(); }},
      {"length typed with a point", &length, u"7.5", u"7,5", 7500, [&] { return length.Get(); }},
      {"real typed with a point", &scale, u"2.5", u"2,500000", 2.5, [&] { return scale.Get(); }},
      {"real typed whole", &scale, u"2", u"2,000000", 2, [&] { return scale.Get(); }},
      {"angle past a turn", &angle, u"390", u"30,000000", 30 * 3.14159265358979323846 / 180,
       [&] { return angle.Get(); }},
      {"integer with a fraction", &count, u"7,9", u"7", 7, [&] { return double(static_cast<std::int32_t>(count)); }},
  };
  auto* field = Get<BEditVal>('valu');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same field is bound again for each case, so the new binding must replace the value, text
    // and form of the one before.
    ASSERT_EQ(IEdit(window, 'valu', c.value, nullptr), 0);
    field->BecomeTarget();
    field->SetText(c.typed, false);
    host.drawingView->BecomeTarget();
    EXPECT_EQ(field->GetText(), c.shown);
    EXPECT_NEAR(c.read(), c.kept, 1e-9);
    // A second visit without typing: the field must not parse its own formatted text and store
    // that.
    field->BecomeTarget();
    host.drawingView->BecomeTarget();
    EXPECT_NEAR(c.read(), c.kept, 1e-9) << "not the value read back from the shown text";
    EXPECT_EQ(field->GetText(), c.shown);
  }
}

// What a typed text does to the bound value when the field loses the keyboard: taken, refused (the
// value stays, the field shows it again and the user is told), or the empty text that puts the
// binding's value back.
TEST_F(BoundControlsTest, EditField_RefusesTextsThatGiveNoFiniteNumberWithinTheFieldsLimits)
{
  // Stands in for the user for the whole loop and records each alert, so that the test can count
  // them.
  ScriptedDialogServer dialogs;
  // Taken and Kept are checked alike, by the value and by the absence of an alert; Kept marks the
  // empty text, which leaves the value as it was without a complaint.
  enum class Outcome { Taken, Refused, Kept };
  EReel real;
  EAngle angle;
  EULBDD width;
  ELong count;
  struct Field {
    const char* name;
    EValue* value;
    std::function<void()> reset;
    std::function<double()> read;
  };
  // The cases refer to these by position, from 0 for the real to 3 for the integer, so the order
  // must stay. Each reset sets the limits after assigning the value, so they hold whatever the
  // assignment carries over.
  const Field fields[] = {
      {"real 0..1000", &real, [&] { real = EReel(500.0); real.SetLimits(0, 1000); }, [&] { return real.Get(); }},
      {"angle", &angle, [&] { angle = EAngle(0.5); }, [&] { return angle.Get(); }},
      {"length 1..1e9", &width, [&] { width = EULBDD(20000.0); width.SetLimits(1, 1e9); }, [&] { return width.Get(); }},
      {"integer 1..100", &count, [&] { count = ELong(50); count.SetLimits(1, 100); },
       [&] { return static_cast<double>(static_cast<std::int32_t>(count)); }},
  };
  struct Case {
    int field;
    const char16_t* typed;
    Outcome outcome;
    double value;  // what the field holds afterwards
  };
  // Angles are typed and shown in degrees but held in radians.
  constexpr double kDeg = 3.14159265358979323846 / 180;
  // The limits themselves are allowed. 1000000 cm is exactly 1e9 units and is taken, while 1000001
  // cm is 1000 units over and is refused. The integer 100.9 is cut to 100 before it is compared,
  // so it passes, but the real 1000.5 does not. 540 degrees comes out as -180, not 180. 1e400 is
  // beyond a double and counts as not finite.
  const Case cases[] = {
      // A real between 0 and 1000.
      {0, u"abc", Outcome::Refused, 500}, {0, u"", Outcome::Kept, 500}, {0, u"inf", Outcome::Refused, 500},
      {0, u"-inf", Outcome::Refused, 500}, {0, u"nan", Outcome::Refused, 500}, {0, u"1e400", Outcome::Refused, 500},
      {0, u"-20", Outcome::Refused, 500}, {0, u"0", Outcome::Taken, 0}, {0, u"1000", Outcome::Taken, 1000},
      {0, u"1000.5", Outcome::Refused, 500}, {0, u"-0.5", Outcome::Refused, 500}, {0, u"1e20", Outcome::Refused, 500},
      // An angle, typed in degrees and kept within a turn.
      {1, u"abc", Outcome::Refused, 0.5}, {1, u"", Outcome::Kept, 0.5}, {1, u"inf", Outcome::Refused, 0.5},
      {1, u"-inf", Outcome::Refused, 0.5}, {1, u"nan", Outcome::Refused, 0.5}, {1, u"1e400", Outcome::Refused, 0.5},
      {1, u"-1e400", Outcome::Refused, 0.5}, {1, u"-20", Outcome::Taken, -20 * kDeg}, {1, u"0", Outcome::Taken, 0},
      {1, u"540", Outcome::Taken, -180 * kDeg},
      // A wall width: 1 unit to 1e9 units (10 km), typed in centimetres.
      {2, u"abc", Outcome::Refused, 20000}, {2, u"", Outcome::Kept, 20000}, {2, u"inf", Outcome::Refused, 20000},
      {2, u"-inf", Outcome::Refused, 20000}, {2, u"nan", Outcome::Refused, 20000},
      {2, u"1e400", Outcome::Refused, 20000}, {2, u"-20", Outcome::Refused, 20000},
      {2, u"0", Outcome::Refused, 20000}, {2, u"1e9", Outcome::Refused, 20000}, {2, u"30", Outcome::Taken, 30000},
      {2, u"1000000", Outcome::Taken, 1e9}, {2, u"1000001", Outcome::Refused, 20000},
      // Integers refuse what they would otherwise clamp into their limits, and a text with no number.
      {3, u"abc", Outcome::Refused, 50}, {3, u"", Outcome::Kept, 50}, {3, u"nan", Outcome::Refused, 50},
      {3, u"inf", Outcome::Refused, 50}, {3, u"-inf", Outcome::Refused, 50}, {3, u"-20", Outcome::Refused, 50},
      {3, u"0", Outcome::Refused, 50}, {3, u"101", Outcome::Refused, 50}, {3, u"100", Outcome::Taken, 100},
      {3, u"1", Outcome::Taken, 1}, {3, u"100.9", Outcome::Taken, 100},
  };
  auto* field = Get<BEditVal>('valu');
  for (const Case& c : cases) {
    const Field& f = fields[c.field];
    const std::string typed(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
    SCOPED_TRACE(std::string(f.name) + " typed '" + typed + "'");
    // Earlier cases may have left a taken value, so the value is put back before binding; the
    // field then starts by showing the value a refusal must return to.
    f.reset();
    ASSERT_EQ(IEdit(window, 'valu', f.value, nullptr), 0);
    const std::u16string shownBefore = field->GetText();
    // Cleared after the binding, so that what is counted comes from the commit alone.
    dialogs.asked.clear();
    field->BecomeTarget();
    field->SetText(c.typed, false);
    host.drawingView->BecomeTarget();
    // Lets posted work finish before the checks, so that an alert raised from there is counted
    // too.
    application->ProcessPostedCommands();
    EXPECT_NEAR(f.read(), c.value, 1e-9);
    if (c.outcome == Outcome::Refused) {
      EXPECT_EQ(field->GetText(), shownBefore) << "the field shows the value it kept";
      // Stops the test when the count is wrong, because the next line reads the first entry.
      ASSERT_EQ(dialogs.asked.size(), 1u) << "the user is told, once";
      EXPECT_EQ(dialogs.asked[0].kind, ScriptedDialogServer::Asked::Kind::Alert);
    } else {
      // The message is evaluated only when the check fails, which is when there is an entry to
      // read.
      EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked[0].text;
    }
  }
}

// The field classes themselves never take a number that is not finite from a text, whoever sets it.
TEST_F(BoundControlsTest, FieldClasses_NeverTakeANonFiniteNumberFromAText)
{
  // These calls go straight to SetStr, with no field in between. It answers 0 for a refused text
  // and leaves the value alone: with limits of 0 to 10, inf must leave 5 and not be clamped to 10.
  EReel real(5.0);
  real.SetLimits(0, 10);
  ELBDD length(100.0);
  EAngle angle(1.0);
  for (const char* text : {"inf", "-inf", "nan", "1e400", "-1e400", "abc"}) {
    EXPECT_EQ(real.SetStr(text), 0) << text;
    EXPECT_EQ(real.Get(), 5.0) << text;
  }
  for (const char* text : {"inf", "-inf", "nan", "1e400", "abc"}) {
    EXPECT_EQ(length.SetStr(text), 0) << text;
    EXPECT_EQ(length.Get(), 100.0) << text;
  }
  for (const char* text : {"inf", "-inf", "nan", "1e400", "abc"}) {
    EXPECT_EQ(angle.SetStr(text), 0) << text;
    EXPECT_EQ(angle.Get(), 1.0) << text;
  }
}

// HandleTextInputEvent answers true when the field has dealt with the key and false when the key
// is to travel on. The same window plays a palette first and, once made modal, a dialog.
TEST_F(BoundControlsTest, EditField_ReturnAndEnterCommitInPalettesAndGoToTheDefaultButtonInDialogs)
{
  ELong n(5);
  IEdit(window, 'valu', &n, ActionLog::Record);
  IEdit(window, 'text', &n, nullptr);
  auto* field = Get<BEditVal>('valu');
  auto* textField = Get<BEditVal>('text');
  // Fills in both the text and the key code, as the character is carried in both.
  auto key = [](char16_t c) {
    TKeyEvent e;
    e.text = std::u16string(1, c);
    e.key = c;
    return e;
  };
  for (char16_t c : {kReturnChar, kEnterChar}) {
    field->BecomeTarget();
    field->TextEditedByUser(u"7");
    TKeyEvent e = key(c);
    EXPECT_TRUE(field->HandleTextInputEvent(e)) << int(c);
    EXPECT_TRUE(host.drawingView->IsTarget()) << "the drawing takes the keyboard back";
    EXPECT_EQ(static_cast<std::int32_t>(n), 7);
    // Put back to 5 so that the check after Enter cannot pass on the 7 that Return left.
    n.Set(5);
  }
  // One call for each key: handing the keyboard to the drawing afterwards does not commit a second
  // time.
  EXPECT_EQ(ActionLog::calls, 2);
  TKeyEvent ret = key(kReturnChar);
  EXPECT_FALSE(textField->HandleTextInputEvent(ret)) << "Return in the field 'text' of a palette is passed on";

  // From here on the window counts as a dialog, and the same keys get other answers from the same
  // fields.
  window->SetModal(true);
  TKeyEvent enter = key(kEnterChar);
  EXPECT_FALSE(field->HandleTextInputEvent(enter)) << "Enter goes on to the dialog's default button";
  EXPECT_FALSE(field->HandleTextInputEvent(ret)) << "Return too, in a field other than 'text'";
  EXPECT_TRUE(textField->HandleTextInputEvent(ret)) << "Return is swallowed in the field 'text'";
  TKeyEvent tab = key(kTabChar);
  EXPECT_FALSE(field->HandleTextInputEvent(tab));
  TKeyEvent escape = key(kEscapeChar);
  EXPECT_TRUE(field->HandleTextInputEvent(escape)) << "a control character outside the mask is refused";
}

// What changes the behaviour is the identifier of the window: under 'kitw' the same keys hand the
// keyboard to the drawing, under these three the field keeps it.
TEST_F(BoundControlsTest, EditField_ReturnInASettingsWindowCommitsAndKeepsTheKeyboard)
{
  // The person still sees the cursor in the field: what is typed after Return edits it, never the
  // drawing (Ctrl+A and BackSpace there would delete the model).
  for (IdentifierType settings : {IdentifierType('PRF1'), IdentifierType('PRF2'), IdentifierType('PRFA')}) {
    SCOPED_TRACE(settings);
    window->SetIdentifier(settings);
    // This variable lives for one pass of the loop, so the field is bound again in each pass, and
    // the call count starts over with it.
    ELong n(5);
    ActionLog::calls = 0;
    IEdit(window, 'valu', &n, ActionLog::Record);
    auto* field = Get<BEditVal>('valu');
    for (char16_t c : {kReturnChar, kEnterChar}) {
      ASSERT_TRUE(field->BecomeTarget());
      field->TextEditedByUser(u"7");
      TKeyEvent e;
      e.text = std::u16string(1, c);
      e.key = c;
      EXPECT_TRUE(field->HandleTextInputEvent(e)) << "the key is taken: " << int(c);
      EXPECT_TRUE(field->IsTarget()) << "the field keeps the keyboard";
      EXPECT_EQ(static_cast<std::int32_t>(n), 7) << "the typed value is committed";
      n.Set(5);
    }
    EXPECT_EQ(ActionLog::calls, 2) << "the field's action heard of each commit";
  }
}

// The permission stands above ViewEnable: while it is withheld, a request to enable has no effect.
// The request is made again once the permission is back.
TEST_F(BoundControlsTest, EditField_StaysDisabledWithoutPermission)
{
  auto* field = Get<BEditVal>('valu');
  field->SetEnablePermission(false);
  field->ViewEnable(true, false);
  EXPECT_FALSE(field->IsViewEnabled());
  field->SetEnablePermission(true);
  field->ViewEnable(true, false);
  EXPECT_TRUE(field->IsViewEnabled());
}

// A real is shown on a logarithmic scale from -50 to 50, an integer on a plain scale between its
// own limits. In both cases a hit writes a value held within the limits of the field, and the
// limits stay as they were.
TEST_F(BoundControlsTest, Slider_LogarithmicScaleClampsAndKeepsTheFieldsLimitsAndClass)
{
  auto* slider = Get<BSlider>('slid');
  // The position is ten times the natural logarithm, cut toward zero: 0.5 gives -6.93 and so -6.
  // 1e9 would give 207 and stops at 50.
  struct Case {
    double value;
    double min;
    double max;
    std::int32_t position;
  };
  const Case cases[] = {
      {10.0, 0.1, 100.0, 23},   // trunc(10 ln 10)
      {1.0, 0.1, 100.0, 0},
      {0.0, 0.0, 100.0, -50},   // no logarithm of 0: the floor of the scale
      {0.0, 0.5, 100.0, -6},    // ... or the field's own positive minimum, trunc(10 ln 0.5)
      {1e9, 0.1, 1e10, 50},     // beyond the scale
  };
  for (const Case& c : cases) {
    EReel field(c.value);
    field.SetLimits(c.min, c.max);
    slider->Init(&field, nullptr);
    EXPECT_EQ(slider->GetValue(), c.position) << c.value;
  }
  EReel field(1.0);
  field.SetLimits(0.1, 100.0);
  slider->Init(&field, ActionLog::Record);
  // Placing the slider stands for the drag, and the hit then stores it. Position 50 means
  // e^(50/10), about 148.4, which is above the limit of 100.
  slider->SetValue(50, false);
  slider->SimulateHit();
  EXPECT_DOUBLE_EQ(field.Get(), 100.0) << "e^5 clamped to the field's maximum";
  EXPECT_EQ(field.Min(), 0.1);
  EXPECT_EQ(ActionLog::calls, 1);

  ELong zoom(10);
  zoom.SetLimits(5, 20);
  slider->Init(&zoom, nullptr);
  EXPECT_EQ(slider->GetMinimum(), 5);
  EXPECT_EQ(slider->GetMaximum(), 20);
  // Widens the scale of the slider to 0..100 behind the back of the binding. The 0 it now points
  // at must still be stored as 5, so the clamp has to use the limits of the field and not those of
  // the slider.
  slider->SetValues(0, 0, 100, false);
  slider->SimulateHit();
  EXPECT_EQ(static_cast<std::int32_t>(zoom), 5) << "the zoom never reaches 0";
  EXPECT_EQ(zoom.Min(), 5);
  EXPECT_EQ(zoom.Max(), 20);
  slider->Init(&zoom, nullptr);
  EXPECT_EQ(slider->GetMinimum(), 5) << "a later binding still sees the field's limits";

  // The slider works in signed 32-bit numbers, so an upper limit above 2147483647 has to stop
  // there and not wrap to a negative one.
  EULong wide(7);
  slider->Init(&wide, nullptr);
  EXPECT_EQ(slider->GetMaximum(), 2147483647) << "limits beyond the slider's range are clamped";
}

TEST_F(BoundControlsTest, CheckBoxes_WriteOneOrZeroAndCallTheActionOncePerClick)
{
  // Any value but 0 shows as on; 7 tells a box that writes 1 from one that restores what it found.
  std::uint8_t flag = 7;
  IBCheckBox(window, 'chek', &flag, ActionLog::Record);
  auto* box = Get<BCheckBox>('chek');
  EXPECT_TRUE(box->IsOn());
  box->SimulateHit();
  EXPECT_EQ(flag, 0);
  box->SimulateHit();
  EXPECT_EQ(flag, 1) << "1, not the 7 it held";
  box->DoEvent(mButtonHit, box, nullptr);
  EXPECT_EQ(ActionLog::calls, 2) << "only the check-box hit calls the action";

  // The width is the size of the bound word in bytes, and 2 and 4 are the sizes that work. The
  // word is declared with 32 bits for all cases, so those of width 2 use its first two bytes, the
  // low half on a little-endian machine.
  struct Case {
    std::uint32_t word;
    std::int16_t bit;
    std::int16_t width;
    bool shownOn;
    std::uint32_t afterClick;
  };
  // A click flips the one bit and leaves its neighbours: bit 3 is worth 8, so 0x0009 becomes
  // 0x0001 and 0x0001 becomes 0x0009.
  const Case cases[] = {
      {0x0009, 3, 2, true, 0x0001},
      {0x0001, 3, 2, false, 0x0009},
      {0x80000000u, 31, 4, true, 0},
      {0xFFFF, 20, 2, false, 0xFFFF},   // a bit beyond a 16-bit word: always off, word unchanged
      {0x0009, 3, 3, false, 0x0009},    // width 3 is inert
  };
  auto* field = Get<BCheckBoxField>('bitf');
  for (const Case& c : cases) {
    // A copy, because the click writes into the word.
    std::uint32_t word = c.word;
    IBCheckBoxField(window, 'bitf', &word, c.bit, c.width, nullptr);
    EXPECT_EQ(field->IsOn(), c.shownOn) << std::hex << c.word << " bit " << c.bit;
    field->SimulateHit();
    EXPECT_EQ(word, c.afterClick) << std::hex << c.word << " bit " << c.bit << " width " << c.width;
  }
}

TEST_F(BoundControlsTest, Radios_WriteTheirValueAndFollowTheChoice)
{
  std::int32_t choice = 0;
  // The last character of the identifier is its lowest byte, so adding 1 or 2 to 'rad0' gives
  // 'rad1' and 'rad2'. Each radio is bound to the same variable with its own number.
  for (std::int32_t i = 0; i < 3; ++i)
    IBRadio(window, 'rad0' + static_cast<IdentifierType>(i), &choice, i, ActionLog::Record);
  Get<BRadio>('rad2')->SimulateHit();
  EXPECT_EQ(choice, 2);
  // The radios that go off because of the choice do not call the action.
  EXPECT_EQ(ActionLog::calls, 1);
  EXPECT_FALSE(Get<BRadio>('rad0')->IsOn());
  // A value that belongs to none of the radios must leave them all off after a refresh, not the
  // last choice lit.
  choice = 5;
  UpdateValue(window, 0);
  for (IdentifierType id : {'rad0', 'rad1', 'rad2'})
    EXPECT_FALSE(Get<BRadio>(id)->IsOn());
}

// These radios are hit without being bound first: they work on the clip type of the drawing, where
// 'clps' stands for 3, and not on a variable of the caller.
TEST_F(BoundControlsTest, ClipRadios_SetTheDrawingsClipTypeAndShowIt)
{
  // Starts from another type, so that the 3 read below can only come from the hit.
  clip.clipType = 0;
  Get<BRadio1>('clps')->SimulateHit();
  EXPECT_EQ(clip.clipType, 3);
  EXPECT_EQ(clip.refreshes, 1);
  UpdateValue(window, 0);
  EXPECT_FALSE(Get<BRadio1>('clpn')->IsOn());
  EXPECT_TRUE(Get<BRadio1>('clps')->IsOn());
  clip.hasDrawing = false;
  EXPECT_EQ(Get<BRadio1>('clps')->StoreValue(), 0) << "no drawing: nothing to set";
}

TEST_F(BoundControlsTest, Button_CallsItsActionAndNothingWithoutOne)
{
  auto* button = Get<BButton>('butn');
  // Before IButton the button has no action, and a hit must pass quietly.
  button->SimulateHit();
  EXPECT_EQ(ActionLog::calls, 0);
  IButton(window, 'butn', ActionLog::Record);
  button->SimulateHit();
  EXPECT_EQ(ActionLog::calls, 1);
}

// The controls do not watch their variables: a value changed by code shows only after UpdateValue.
// An identifier refreshes the controls that carry it at any depth, and 0 refreshes the whole tree,
// unlike in the binding functions, where 0 is refused.
TEST_F(BoundControlsTest, UpdateValue_RefreshesByIdentifierDeepInTheTreeAndSkipsUnlistedKinds)
{
  ELong top(1);
  ELong nested(2);
  std::uint8_t flag = 0;
  std::uint16_t word = 1;
  EReel sliderValue(1.0);
  sliderValue.SetLimits(0.1, 100.0);
  IEdit(window, 'valu', &top, nullptr);
  IEdit(window, 'nest', &nested, nullptr);
  // The search starts at 'inne' to reach the nested check box; from the window, 'valu' would lead
  // to the edit field and the binding would be refused.
  IBCheckBox(window->FindSubView('inne'), 'valu', &flag, nullptr);
  IBCheckBoxField(window, 'bitf', &word, 0, 2, nullptr);
  ISlider(window, 'slid', &sliderValue, nullptr);
  // Changed after the binding, so each control now shows an old value and a refresh can be told
  // from none.
  top.Set(10);
  nested.Set(20);
  flag = 1;
  word = 0;
  sliderValue.Set(10.0);

  UpdateValue(window, 'valu');
  EXPECT_EQ(Get<BEditVal>('valu')->GetText(), u"10");
  EXPECT_TRUE(dynamic_cast<BCheckBox*>(window->FindSubView('inne')->FindSubView('valu'))->IsOn())
      << "the deep control with the identifier";
  EXPECT_EQ(Get<BEditVal>('nest')->GetText(), u"2") << "another identifier is left";

  UpdateValue(window, 0);
  EXPECT_EQ(Get<BEditVal>('nest')->GetText(), u"20") << "two containers deep";
  // The word is 0 by now, so a refresh would have turned this box off; in the same way the slider
  // would have moved from 0 to 23 for the value 10.
  EXPECT_TRUE(Get<BCheckBoxField>('bitf')->IsOn()) << "bit fields are not refreshed";
  EXPECT_EQ(Get<BSlider>('slid')->GetValue(), 0) << "sliders are not refreshed";
}

// A window description may give a class by its name or by its signature, as 'bra1' does in the kit
// above, so both ways must lead to the same class. The table is written by hand: a new control
// needs its own line to be checked.
TEST_F(BoundControlsTest, Registration_MakesEveryKitClassByNameAndSignature)
{
  struct Case {
    const char* name;
    Signature signature;
  };
  const Case cases[] = {
      {"TBeveledTargetBorderView", 'btbv'}, {"BEditVal", 'bevl'},  {"BUpDownControl", 'budc'},
      {"BChangeStaticText", 'bcst'},        {"BButton", 'bbut'},   {"BRadio", 'brad'},
      {"BRadio1", 'bra1'},                  {"BSlider", 'bsli'},   {"BCheckBox", 'bchk'},
      {"BCheckBoxField", 'bckf'},           {"BPopMenu", 'bpop'},  {"BPopMenuAttach", 'bpoa'},
      {"BCmdPopMenu", 'bcpo'},              {"BListElemListe", 'blel'}, {"TKuVListPrefView", 'lprf'},
  };
  InitUBItem();
  for (const Case& c : cases) {
    auto byName = MakeViewOfClass(c.name);
    auto bySignature = MakeViewOfSignature(c.signature);
    ASSERT_NE(byName, nullptr) << c.name;
    ASSERT_NE(bySignature, nullptr) << c.name;
    // Comparing the signature of the made view shows that the right class was made, where a check
    // for null would accept any view.
    EXPECT_EQ(byName->GetStandardSignature(), c.signature) << c.name;
    EXPECT_EQ(bySignature->GetStandardSignature(), c.signature) << c.name;
  }
}

}  // namespace
}  // namespace kuvtest
