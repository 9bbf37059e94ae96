// Modal dialogs posed from descriptions and answered by the scripted runner; controls report their
// event numbers to their owner.
#include "FrameworkFixture.h"

#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Input.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ListView.h"
#include "platform/framework/Popup.h"
#include "platform/framework/ViewServer.h"

namespace kuvtest {
namespace {

using namespace platform;

// A dialog window that records the control events reported to it, with their sources.
class RecordingWindow : public TWindow {
public:
  // The event is passed on to TWindow after it is recorded, so watching the dialog does not
  // replace its normal handling. Events whose source is not a view have no identifier and are left
  // out of the record.
  void DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event) override
  {
    if (auto* view = dynamic_cast<TView*>(source))
      events.push_back({eventNumber, view->GetIdentifier()});
    TWindow::DoEvent(eventNumber, source, event);
  }
  std::vector<std::pair<std::int32_t, IdentifierType>> events;
};

// A field that counts when it lost the keyboard (when its value is committed).
class CountingField : public TEditText {
public:
  // The count is added to the normal behaviour, which still runs through the base call.
  void ResignedTarget() override
  {
    ++resigned;
    TEditText::ResignedTarget();
  }
  int resigned = 0;
};

// A field that refuses, and so swallows, every control character outside its mask, as the program's
// bound number fields do with Escape.
class RefusingField : public TEditText {
public:
  bool HandleTextInputEvent(TKeyEvent& event) override
  {
    char16_t c = event.GetCharacter();
    // True means the key is used up. Escape is 27, so it is swallowed unless bit 27 of the mask is
    // set; a full stop (46) is let through. The test for c < 32 must come before the shift, since
    // shifting a 32-bit value by 32 or more is undefined.
    return c != 0 && c < 32 && (GetControlKeyMask() & (1u << c)) == 0;
  }
};

// The order of the fields matters to the tests: 'xxxx' takes the keyboard first and Tab goes on to
// 'yyyy'. 'rb3d' starts switched on so that pressing 'rb2d' has something to switch off, and
// default and cancel name the buttons that Return and Escape stand for.
constexpr const char* kDialog = R"(RecordingWindow id=1028 size=220,260 title="Point" default='okok' cancel='cncl' flags=noclose
{
  'stat' id='stat' loc=5,5 size=16,200 text="Coordinates"
  CountingField id='xxxx' loc=30,10 size=22,100 text="0"
  CountingField id='yyyy' loc=60,10 size=22,100 text="0"
  TCheckBox id='abso' loc=90,10 size=18,120 title="Absolute"
  TRadio id='rb3d' loc=110,10 size=18,60 value=1
  TRadio id='rb2d' loc=130,10 size=18,60
  TPopup id='kind' loc=150,10 size=22,120 item="Wall" item="Room" item="Point"
  TTextListView id='LIST' loc=150,140 size=48,70 item="a" item="b" item="c"
  TDisclosureTriangle id='more' loc=180,10 size=16,16
  TButton id='rvrt' loc=200,10 size=20,60 title="Revert"
  TButton id='cncl' loc=230,80 size=20,60 title="Cancel"
  TButton id='okok' loc=230,150 size=20,60 title="OK"
  RefusingField id='zzzz' loc=30,120 size=22,80 text="1"
}
)";

class ModalDialogTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    // The base set-up comes first, as it checks that no window system is present and prepares the
    // framework. The three classes must then be registered before the description that names them
    // is read.
    FrameworkTest::SetUp();
    RegisterClass<RecordingWindow>("RecordingWindow");
    RegisterClass<CountingField>("CountingField");
    RegisterClass<RefusingField>("RefusingField");
    dialog = dynamic_cast<RecordingWindow*>(TViewServer::NewWindowFromText(kDialog, nullptr));
    ASSERT_NE(dialog, nullptr);
  }

  // The identifier must name a subview of type T in the current dialog, because the result of the
  // cast is dereferenced at once.
  template <class T>
  T& Control(IdentifierType id)
  {
    return *dynamic_cast<T*>(dialog->FindSubView(id));
  }

  // Created by SetUp but not opened there; posing it is left to each test.
  RecordingWindow* dialog = nullptr;
};

TEST_F(ModalDialogTest, ScriptedRunner_FillsTheFieldsAndAnswersTheClosingButton)
{
  TEventHandler* focused = nullptr;
  // The script is written before the dialog is posed, and its steps run inside PoseModally.
  // Inspect stands first so that it sees which field has the keyboard before typing can move it.
  runner.ExpectDialog()
      .Inspect([&](TWindow&) { focused = TEventHandler::GetTarget(); })
      .Type('xxxx', u"12,5")
      .Type('yyyy', u"-3")
      .Check('abso', true)
      .Press('rb2d')
      .Choose('kind', 3)
      .SelectRow('LIST', 2)
      .Press('okok');

  EXPECT_EQ(dialog->PoseModally(), 'okok');
  EXPECT_EQ(focused, dialog->FindSubView('xxxx')) << "the first field takes the keyboard";
  EXPECT_EQ(Control<TEditText>('xxxx').GetText(), u"12,5");
  EXPECT_EQ(Control<TEditText>('yyyy').GetText(), u"-3");
  EXPECT_TRUE(Control<TCheckBox>('abso').IsOn());
  EXPECT_TRUE(Control<TRadio>('rb2d').IsOn());
  EXPECT_FALSE(Control<TRadio>('rb3d').IsOn()) << "the other button of the group goes off";
  // Items count from 1: the popup has three, and 3 is its last, "Point".
  EXPECT_EQ(Control<TPopup>('kind').GetCurrentItem(), 3);
  EXPECT_EQ(Control<TTextListView>('LIST').FirstSelectedCell().row, 2);
  // 'yyyy' was the last field typed into and nothing in the script takes the keyboard from it, so
  // its one loss must come from the dialog ending.
  EXPECT_EQ(Control<CountingField>('yyyy').resigned, 1) << "the last field commits when the dialog ends";
  EXPECT_FALSE(application->InModalState());
}

TEST_F(ModalDialogTest, EachControl_ReportsItsEventNumberToItsOwner)
{
  struct Case {
    IdentifierType id;
    std::int32_t event;
  };
  runner.ExpectDialog()
      .Press('rvrt')
      .Check('abso', true)
      .SelectRow('LIST', 1)
      .Choose('kind', 2)
      .Press('rb2d')
      .Press('more')
      .Press('cncl');
  EXPECT_EQ(dialog->PoseModally(), 'cncl');
  // One event per step, in script order. Both buttons report 3 and are told apart by their
  // identifiers, and 'rb3d' going off as 'rb2d' goes on reports nothing.
  std::vector<std::pair<std::int32_t, IdentifierType>> expected{{3, 'rvrt'}, {4, 'abso'}, {8, 'LIST'}, {11, 'kind'},
                                                                {12, 'rb2d'}, {20, 'more'}, {3, 'cncl'}};
  EXPECT_EQ(dialog->events, expected);
  EXPECT_TRUE(Control<TDisclosureTriangle>('more').IsDisclosed());
}

TEST_F(ModalDialogTest, CloseBox_AnswersAsTheCancelButtonAndLeavesTheDialogToItsCaller)
{
  // The script presses no button, so the answer 'cncl' can only come from GoAwayByUser.
  runner.ExpectDialog().Type('xxxx', u"7").Inspect([](TWindow& window) { window.GoAwayByUser(); });
  EXPECT_EQ(dialog->PoseModally(), 'cncl');
  EXPECT_TRUE(dialog->IsOpen()) << "the caller reads and closes it, as after Cancel";
  EXPECT_FALSE(application->InModalState());
  dialog->Close();
}

TEST_F(ModalDialogTest, ReturnAndEscape_PressTheDefaultAndCancelButtons)
{
  struct Case {
    char16_t key;
    std::uint16_t modifiers;
    IdentifierType field;
    CommandNumber answer;
  };
  // The cancel keys reach the dialog also from a field that swallows the control characters it may
  // not type.
  for (const Case& c : {Case{kReturnChar, 0, 'xxxx', 'okok'}, Case{kEnterChar, 0, 'xxxx', 'okok'},
                        Case{kEscapeChar, 0, 'xxxx', 'cncl'}, Case{kEscapeChar, 0, 'zzzz', 'cncl'},
                        Case{u'.', kCommandKey, 'zzzz', 'cncl'}}) {
    // Each case needs its own dialog, since the one before was answered and closed. The first pass
    // also replaces the dialog that SetUp made.
    dialog = dynamic_cast<RecordingWindow*>(TViewServer::NewWindowFromText(kDialog, nullptr));
    runner.ExpectDialog().Inspect([&](TWindow&) {
      // The lambda holds dialog and c by reference. It runs within PoseModally in the same pass of
      // the loop, while both still refer to this case.
      dialog->FindSubView(c.field)->BecomeTarget();
      TKeyEvent key;
      key.text = std::u16string(1, c.key);
      key.key = c.key;
      key.modifiers = c.modifiers;
      // The key goes through the application and not straight to the field, because the cancel
      // keys have to be recognised on that route even when the field in focus, 'zzzz', would
      // swallow Escape.
      application->DispatchKeyDown(key);
    });
    EXPECT_EQ(dialog->PoseModally(), c.answer) << static_cast<int>(c.key) << " in " << c.field;
    dialog->Close();
  }
}

TEST_F(ModalDialogTest, TabMovesTheKeyboardToTheNextField)
{
  TEventHandler* afterTab = nullptr;
  runner.ExpectDialog()
      .Inspect([&](TWindow&) {
        TKeyEvent tab;
        tab.text = u"\t";
        tab.key = kTabChar;
        application->DispatchKeyDown(tab);
        // Read inside the script, straight after the key, because the target may change again once
        // the dialog ends.
        afterTab = TEventHandler::GetTarget();
      })
      .Press('okok');
  dialog->PoseModally();
  EXPECT_EQ(afterTab, dialog->FindSubView('yyyy'));
  // Tab alone accounts for this count: when the dialog ends the keyboard is in 'yyyy', so 'xxxx'
  // is not committed a second time.
  EXPECT_EQ(Control<CountingField>('xxxx').resigned, 1);
}

TEST_F(ModalDialogTest, WhileADialogIsUp_QuitIsDisabledAndOtherWindowsRefuseClicks)
{
  TWindow* other = TViewServer::NewWindowFromText("TWindow size=100,100\n{\n  TCheckBox id='chek' size=20,80\n}\n", nullptr);
  other->Open();
  // Starts true so that the check fails if the script never runs.
  bool quitEnabled = true;
  runner.ExpectDialog()
      .Inspect([&](TWindow&) {
        // The menus are set up while the dialog is up, so that the state of Quit reflects the
        // modal state and not what held before.
        application->SetupTheMenus();
        quitEnabled = IsCommandEnabled(cQuit);
        TMouseEvent press;
        press.kind = MouseEventKind::Down;
        // The point (3, 3) lies inside the 20 by 80 check box and is converted because the event
        // carries global coordinates.
        press.where = other->FindSubView('chek')->LocalToGlobal(VPoint{3, 3});
        input::SetMouseButton(true);
        other->HandleMouseEvent(press);
        // The release comes at the same point as the press. Together they make a complete click,
        // which would switch the box on if the window accepted it.
        TMouseEvent release = press;
        release.kind = MouseEventKind::Up;
        application->TrackMouseEvent(release);
      })
      .Press('okok');
  dialog->PoseModally();
  EXPECT_FALSE(quitEnabled);
  EXPECT_FALSE(dynamic_cast<TCheckBox*>(other->FindSubView('chek'))->IsOn());
}

TEST_F(ModalDialogTest, ScriptThatNamesAMissingControl_IsReportedAndTheDialogEnds)
{
  runner.ExpectDialog().Press('nope');
  // 0 stands for a dialog that ended without an answer from any control.
  EXPECT_EQ(dialog->PoseModally(), 0);
  // The problems are copied out before the runner is replaced, since the new runner starts without
  // them.
  std::vector<std::string> problems = runner.GetProblems();
  runner = ScriptedModalRunner();
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.front().find("'nope'"), std::string::npos);
}

TEST_F(ModalDialogTest, DialogWithoutADismissingControl_FailsWithoutHanging)
{
  // The description names neither a default nor a cancel button, so pressing 'bton' dismisses
  // nothing and the script runs out with the dialog still up. That has to end in the answer 0 and
  // exactly one reported problem.
  TWindow* plain = TViewServer::NewWindowFromText("TWindow size=50,50\n{\n  TButton id='bton' size=20,40\n}\n", nullptr);
  runner.ExpectDialog().Press('bton');
  EXPECT_EQ(plain->PoseModally(), 0);
  std::size_t problems = runner.GetProblems().size();
  runner = ScriptedModalRunner();
  EXPECT_EQ(problems, 1u);
}

}  // namespace
}  // namespace kuvtest
