// Input from Qt: modifier mapping, special keys, routing between the target chain and text fields, the
// key map polled by long loops, the wheel, the synthetic mouse-moved event and the button after a modal window.
#include "FrameworkFixture.h"

#include "platform/framework/EditText.h"
#include "platform/framework/Input.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtWindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace kuvtest {
namespace {

using namespace platform;

// The last two rows combine modifiers and expect the matching bits joined with OR. A mapping that
// compared the whole Qt value with one modifier at a time would pass the single rows and fail
// these.
TEST(QtKeys, Modifiers_CtrlIsCommandAltIsOptionMetaIsControl)
{
  struct Case {
    Qt::KeyboardModifiers qt;
    std::uint16_t expected;
  };
  for (const Case& c : {Case{Qt::NoModifier, 0}, Case{Qt::ControlModifier, kCommandKey}, Case{Qt::AltModifier, kOptionKey},
                        Case{Qt::MetaModifier, kControlKey}, Case{Qt::ShiftModifier, kShiftKey},
                        Case{Qt::ControlModifier | Qt::ShiftModifier, kCommandKey | kShiftKey},
                        Case{Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, kCommandKey | kOptionKey | kControlKey}})
    EXPECT_EQ(qt::ModifiersFromQt(c.qt), c.expected) << c.qt.toInt();
}

TEST(QtKeys, SpecialKeys_BecomeTheirCharactersAndCommandCombinationsTheUnshiftedLetter)
{
  // The rows use aggregate initialization, so the order of these fields must match them.
  // `expected` is the text the handler receives and `code` the key it is identified by; the two
  // differ for Shift+H, which gives "H" but 'h'.
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::u16string expected;
    KeyCode code;
  };
  // Qt supplies no text for the arrows and Delete, so their characters have to come from the key
  // number. Return and the keypad's Enter both arrive with "\r" and can be told apart by the key
  // alone: Enter must become \x03. With Ctrl held Qt's text is a control character, \x1a for Z,
  // and the letter "z" must replace it, in lower case even with Shift.
  for (const Case& c : {Case{Qt::Key_Left, Qt::NoModifier, {}, u"\x1C", kLeftArrowChar},
                        Case{Qt::Key_Right, Qt::AltModifier, {}, u"\x1D", kRightArrowChar},
                        Case{Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, {}, u"\x1E", kUpArrowChar},
                        Case{Qt::Key_Down, Qt::NoModifier, {}, u"\x1F", kDownArrowChar},
                        Case{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), u"\x1B", kEscapeChar},
                        Case{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), u"\r", kReturnChar},
                        Case{Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), u"\x03", kEnterChar},
                        Case{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), u"\b", kBackspaceChar},
                        Case{Qt::Key_Delete, Qt::NoModifier, {}, u"\x7F", kDeleteChar},
                        Case{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"), u"z", u'z'},
                        Case{Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("\x04"), u"d", u'd'},
                        Case{Qt::Key_H, Qt::ShiftModifier, QStringLiteral("H"), u"H", u'h'},
                        Case{Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"), u"*", u'*'}}) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    TKeyEvent k = qt::KeyEventFromQt(event);
    EXPECT_EQ(k.text, c.expected) << c.key;
    EXPECT_EQ(k.key, c.code) << c.key;
    // Compares with the mapping tested above instead of repeating its table, so a wrong mapping
    // fails there and not here.
    EXPECT_EQ(k.modifiers, qt::ModifiersFromQt(c.modifiers));
  }
}

// A view that keeps the keys it is sent as the target.
class KeyedView : public TView {
public:
  // Records the converted text and does not call the inherited handler, so a key that reaches this
  // view is not handled any further by it.
  void DoKeyEvent(TKeyEvent& event) override { keys.push_back(event.text); }
  std::vector<std::u16string> keys;
};

class KeyRoutingTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    // The window text names KeyedView as a string, so the class has to be registered before the
    // window is built from that text.
    RegisterClass<KeyedView>("KeyedView");
    window = TViewServer::NewWindowFromText(R"(TWindow size=120,200
{
  KeyedView id='VKUV' size=60,200
  TEditText id='name' loc=70,10 size=22,120 maxlen=5
}
)",
                                            nullptr);
    // A fatal failure in SetUp keeps GoogleTest from running the test body, which is why the tests
    // use `window` without checking it again.
    ASSERT_NE(window, nullptr);
    window->Open();
  }

  // Sends a key press and release to a widget as Qt would deliver them.
  static void Type(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // sendEvent handles the event before it returns and does not take ownership, so events on the
    // stack are right here. The tests that use postEvent must allocate theirs, because the queue
    // deletes them later.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
  }

  // Returns the Qt widget inside the 'name' field, which is not the widget of the field itself.
  // The result of FindSubView is dereferenced unchecked, so the window must contain 'name'.
  QWidget* Editor() { return qt::WidgetOf(*window->FindSubView('name'))->GetNativeEditor(); }

  TWindow* window = nullptr;
};

TEST_F(KeyRoutingTest, KeysForATextField_ReachItsEditorWithinTheMaximumLength)
{
  auto* field = dynamic_cast<TEditText*>(window->FindSubView('name'));
  ASSERT_TRUE(field->BecomeTarget());
  // Six characters go to a field with maxlen=5. The character code is passed as the key number,
  // which is no Qt letter key for lower case, so the insertion rests on the text of the event.
  for (QChar c : QStringLiteral("Walls!"))
    Type(Editor(), c.unicode(), QString(c));
  EXPECT_EQ(field->GetText(), u"Walls") << "the sixth character is refused by the maximum length";
  // Backspace removes the "s" and gives "Wall". Had the refused "!" been kept somewhere, the first
  // Backspace would have removed that instead.
  Type(Editor(), Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(field->GetText(), u"Wall");
}

// A field that counts the keys it is sent as the target.
class CountingKeysField : public TEditText {
public:
  void DoKeyEvent(TKeyEvent& event) override
  {
    // Counts on entry and then passes the key on, so the field still edits as usual and a key
    // dispatched twice is counted twice.
    ++keys;
    TEditText::DoKeyEvent(event);
  }
  int keys = 0;
};

TEST_F(FrameworkTest, KeyTheEditorLeaves_IsDispatchedOnlyOnce)
{
  RegisterClass<CountingKeysField>("CountingKeysField");
  TWindow* window = TViewServer::NewWindowFromText("TWindow size=60,200\n{\n  CountingKeysField id='name' loc=10,10 size=22,120\n}\n", nullptr);
  window->Open();
  auto* field = dynamic_cast<CountingKeysField*>(window->FindSubView('name'));
  // The mask holds one bit per control character, at the position given by its code. Return is
  // added so that the field lets it through to the editor, which is the case this test is about.
  field->SetControlKeyMask(field->GetControlKeyMask() | (1u << kReturnChar));
  ASSERT_TRUE(field->BecomeTarget());
  QWidget* editor = qt::WidgetOf(*field)->GetNativeEditor();
  // Activation takes effect through the event loop, so events are processed before the focus is
  // checked. Without real focus the path under test is not the one taken, hence the skip.
  editor->window()->activateWindow();
  QApplication::processEvents();
  if (QApplication::focusWidget() != editor)
    GTEST_SKIP() << "this platform plugin does not activate windows";

  // The single-line editor has no use for Return, and Qt offers an ignored key to the parent
  // widgets next. If one of those started a new dispatch, the field would count 3 for these two
  // keys; the "a" is the ordinary key for comparison.
  for (auto [key, text] : {std::pair{Qt::Key_Return, QStringLiteral("\r")}, std::pair{Qt::Key_A, QStringLiteral("a")}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
  }
  EXPECT_EQ(field->keys, 2) << "a key the editor does not take must not come back through the chain";
  EXPECT_EQ(field->GetText(), u"a");
}

TEST_F(KeyRoutingTest, ControlCharactersOutsideTheMask_AreRefusedByTheField)
{
  auto* field = dynamic_cast<TEditText*>(window->FindSubView('name'));
  // With no bit set, Backspace is refused while "a", which is no control character, still goes in.
  // If Backspace got through, the text would end up empty instead of "a".
  field->SetControlKeyMask(0);
  ASSERT_TRUE(field->BecomeTarget());
  Type(Editor(), Qt::Key_A, QStringLiteral("a"));
  Type(Editor(), Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(field->GetText(), u"a");
}

TEST_F(KeyRoutingTest, KeysForAView_GoThroughTheTargetChainNotToTheEditor)
{
  auto* view = dynamic_cast<KeyedView*>(window->FindSubView('VKUV'));
  ASSERT_TRUE(view->BecomeTarget());
  // The key is sent to the text field's editor although the view is the target: the target decides
  // who gets a key, not the Qt widget it arrives at. The next key goes through the view's own
  // widget, and both must be recorded in order.
  Type(Editor(), Qt::Key_Left, {});
  Type(qt::WidgetOf(*view), Qt::Key_G, QStringLiteral("g"));
  EXPECT_EQ(view->keys, (std::vector<std::u16string>{u"\x1C", u"g"}));
  EXPECT_TRUE(dynamic_cast<TEditText*>(window->FindSubView('name'))->GetText().empty());
}

TEST_F(KeyRoutingTest, PollingTheKeyMap_TakesPendingKeysWithoutDispatchingThem)
{
  auto* view = dynamic_cast<KeyedView*>(window->FindSubView('VKUV'));
  ASSERT_TRUE(view->BecomeTarget());
  QWidget* widget = qt::WidgetOf(*view);
  // Posted, not sent, so that both presses are still waiting in Qt's queue when PollKeyMap runs.
  // The queue owns the events.
  QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")));
  QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));

  PollKeyMap();

  // TakeKeyPressed consumes the remembered press, while IsKeyDown asks for the present state of
  // the key and leaves it unchanged.
  EXPECT_TRUE(TakeKeyPressed(kEscapeChar));
  EXPECT_TRUE(IsKeyDown(kLeftArrowChar));
  EXPECT_TRUE(view->keys.empty()) << "a long loop looks at the keys; nobody else gets them";
  // This release is sent directly, without a poll, and must still clear the key: the map follows
  // ordinary delivery as well as polling.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  EXPECT_FALSE(IsKeyDown(kLeftArrowChar));
}

// The window system repeats a held key's press: a repeat is a hold, not a fresh press.
TEST_F(KeyRoutingTest, ARepeatedPress_KeepsTheKeyHeldButIsNoNewPress)
{
  auto* view = dynamic_cast<KeyedView*>(window->FindSubView('VKUV'));
  ASSERT_TRUE(view->BecomeTarget());
  QWidget* widget = qt::WidgetOf(*view);
  // `repeat` sets Qt's auto-repeat flag, the one thing that tells a held key's events from those
  // of a new press.
  auto post = [&](QEvent::Type type, bool repeat) {
    QApplication::postEvent(widget, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), repeat));
  };
  post(QEvent::KeyPress, false);
  PollKeyMap();
  ASSERT_TRUE(TakeKeyPressed(kEscapeChar));
  // No release has arrived yet, so the key is physically held. Spending the hold makes IsKeyDown
  // answer false all the same until the key is pressed anew.
  SpendKeyHold(kEscapeChar);
  EXPECT_FALSE(IsKeyDown(kEscapeChar)) << "a spent hold";

  // A repeat may come as a release and a press, both flagged. The flagged release must be ignored
  // too: if it ended the hold, the press after it would look like a fresh one.
  post(QEvent::KeyRelease, true);
  post(QEvent::KeyPress, true);
  PollKeyMap();
  EXPECT_FALSE(TakeKeyPressed(kEscapeChar));
  EXPECT_FALSE(IsKeyDown(kEscapeChar)) << "the repeat does not renew the spent hold";

  // The same pair without the flag is a real release and press, so the spent state ends and both
  // queries answer true again.
  post(QEvent::KeyRelease, false);
  post(QEvent::KeyPress, false);
  PollKeyMap();
  EXPECT_TRUE(TakeKeyPressed(kEscapeChar));
  EXPECT_TRUE(IsKeyDown(kEscapeChar)) << "pressed again";
  post(QEvent::KeyRelease, false);
  PollKeyMap();
  EXPECT_FALSE(IsKeyDown(kEscapeChar));
}

TEST_F(KeyRoutingTest, KeysTypedDuringALongLoop_ReachTheViewAfterItInOrderWithoutTheEscape)
{
  auto* view = dynamic_cast<KeyedView*>(window->FindSubView('VKUV'));
  ASSERT_TRUE(view->BecomeTarget());
  QWidget* widget = qt::WidgetOf(*view);
  auto press = [&](Qt::Key key, const QString& text) {
    QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  };
  // The keys are spread over two polls, so the order checked below must hold across polls and not
  // just within one.
  press(Qt::Key_G, QStringLiteral("g"));
  PollKeyMap();
  press(Qt::Key_Escape, QStringLiteral("\x1b"));
  press(Qt::Key_Left, {});
  PollKeyMap();
  ASSERT_TRUE(view->keys.empty());
  EXPECT_TRUE(TakeKeyPressed(kEscapeChar)) << "the loop still sees the Escape that stops it";

  // Hands the kept keys back once the loop is over. The event loop runs before the check so that
  // keys passed on through the queue are counted too.
  DeliverPolledKeys();
  QCoreApplication::processEvents();
  // "g" from the first poll comes before the arrow from the second, and the Escape between them is
  // missing.
  EXPECT_EQ(view->keys, (std::vector<std::u16string>{u"g", u"\x1C"}));
  EXPECT_FALSE(IsKeyDown(kLeftArrowChar));
  DeliverPolledKeys();
  QCoreApplication::processEvents();
  EXPECT_EQ(view->keys.size(), 2u) << "each key is delivered once";
}

// A window that counts the requests to close it instead of closing.
class ClosingWindow : public TWindow {
public:
  using TWindow::SetFloating;
  // Does not call the inherited handler, so the window stays open and a second request would show
  // in the count. The test has to close the window itself.
  void GoAwayByUser() override { ++closeRequests; }
  int closeRequests = 0;
};

TEST_F(FrameworkTest, WindowAskedToCloseDuringALongLoop_HearsItAfterTheLoopAndADocumentWindowStopsIt)
{
  // A close handled inside the loop's poll would open the save question there, where every click
  // and key of it is taken into the key map: the question could never be answered.
  RegisterClass<ClosingWindow>("ClosingWindow");
  for (bool floating : {false, true}) {
    SCOPED_TRACE(floating);
    auto* window = dynamic_cast<ClosingWindow*>(TViewServer::NewWindowFromText("ClosingWindow size=80,120\n", nullptr));
    ASSERT_NE(window, nullptr);
    window->SetFloating(floating);
    window->Open();
    QWidget* frame = qt::WidgetOf(*window)->window();
    // Discards a stop request left over from earlier, so that the one checked below can come only
    // from the close event.
    TakeStopRequest();

    QApplication::postEvent(frame, new QCloseEvent);
    PollKeyMap();
    EXPECT_EQ(window->closeRequests, 0) << "nothing closes inside the loop";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(TakeStopRequest(), !floating) << "closing a document window stops the loop as Escape does";

    // The first delivery raises the count to 1; the second, below, finds nothing left to deliver.
    DeliverPolledKeys();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->closeRequests, 1) << "the request reaches the window once the loop is over";
    DeliverPolledKeys();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->closeRequests, 1) << "and only once";
    window->Close();
  }
}

// A window that keeps the pointer events addressed to it.
class PointerWindow : public TWindow {
public:
  bool HandleMouseEvent(TMouseEvent& event) override
  {
    // Stores a copy before the inherited handler runs, so the record shows the event as it
    // arrived.
    events.push_back(event);
    return TWindow::HandleMouseEvent(event);
  }
  std::vector<TMouseEvent> events;
};

TEST_F(FrameworkTest, WheelAndSyntheticMove_ReachTheWindowsPointerHandler)
{
  RegisterClass<PointerWindow>("PointerWindow");
  auto* window = dynamic_cast<PointerWindow*>(
      TViewServer::NewWindowFromText("PointerWindow loc=100,100 size=100,100\n{\n  TView id='VKUV' size=100,100\n}\n", nullptr));
  ASSERT_NE(window, nullptr);
  window->Open();
  QWidget* widget = qt::WidgetOf(*window->FindSubView('VKUV'));
  // Qt counts 120 per wheel step, so 360 is three steps forward and must still give 1, while -120
  // gives -1. Both are sent to the inner view and must reach the window's handler.
  for (int delta : {360, -120}) {
    QWheelEvent wheel(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
  }
  input::SetMouseLocation({150, 160});
  window->SendMouseMovedEvent();

  // Two wheel events and one move. This has to be fatal, because the lines below index into the
  // vector.
  ASSERT_EQ(window->events.size(), 3u);
  EXPECT_EQ(window->events[0].kind, MouseEventKind::Wheel);
  EXPECT_EQ(window->events[0].wheelDelta, 1) << "only the sign of the wheel counts";
  EXPECT_EQ(window->events[0].modifiers, kCommandKey);
  EXPECT_EQ(window->events[1].wheelDelta, -1);
  EXPECT_EQ(window->events[2].kind, MouseEventKind::Moved);
  EXPECT_EQ(window->events[2].where, (VPoint{150, 160}));
}

TEST_F(FrameworkTest, ModalWindowThatTookTheRelease_LeavesTheButtonUp)
{
  // A press in a view opened the window; its release went to the window, never to the view.
  TWindow* window = TViewServer::NewWindowFromText("TWindow id='MODL' size=60,60\n", nullptr);
  ASSERT_NE(window, nullptr);
  window->Open();
  input::SetMouseButton(true);
  // Queued before RunModal, which does not return until the window is dismissed; the callback then
  // runs inside the modal loop.
  WindowSystem::Get()->RunSoon([window] { window->Dismiss('ok  '); });
  qt::QtModalRunner().RunModal(*window);
  // The test never reports a release, so the button can be up only because running the window
  // modally left it so.
  EXPECT_FALSE(StillDown()) << "a tracking begun by the press would take the next click as its release";
  window->Close();
}

TEST_F(KeyRoutingTest, KeyMap_RemembersAQuickPressUntilItIsTaken)
{
  // Press and release are both over before the map is asked. The key is no longer down, yet the
  // press is remembered until the first TakeKeyPressed, and the second finds nothing.
  Type(qt::WidgetOf(*window->FindSubView('VKUV')), Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(IsKeyDown(kEscapeChar));
  EXPECT_TRUE(TakeKeyPressed(kEscapeChar));
  EXPECT_FALSE(TakeKeyPressed(kEscapeChar));
}

}  // namespace
}  // namespace kuvtest
