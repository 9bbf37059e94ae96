// Where the keyboard goes: back to the document window once a menu of its menu bar is closed with
// Escape or a control of a palette is clicked, and into a dialog's field with the field's text selected when the dialog opens on it or Tab
// enters it, so that typing replaces the suggested value.
#include "FrameworkFixture.h"

#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/qt/QtPeers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>

namespace kuvtest {
namespace {

using namespace platform;

// Sends a key press and release to a widget as Qt would deliver them.
void Type(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  // The widget has handled the event when sendEvent returns, so callers can check the result at
  // once without running the event loop.
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// A view that keeps the keys it is sent as the target.
class KeyedView : public TView {
public:
  // Appends without calling the inherited handler. The tests compare the whole vector, so a key
  // delivered twice fails as surely as a lost one.
  void DoKeyEvent(TKeyEvent& event) override { keys.push_back(event.text); }
  std::vector<std::u16string> keys;
};

class MenuEscapeTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    RegisterClass<KeyedView>("KeyedView");
    // GetMenuBar returns state that outlives a single test, so it is emptied here before the menu
    // is built and again in TearDown.
    GetMenuBar().Clear();
    GetMenuBar().AddMenu(2, "Edit");
    // The item carries the same z with the command key that the Ctrl+Z rows type, so those rows
    // run with a matching menu shortcut present.
    GetMenuBar().InsertItem(2, 0, {"Undo", 1101, u'z', kCommandKey});
  }

  void TearDown() override
  {
    GetMenuBar().Clear();
    FrameworkTest::TearDown();
  }
};

TEST_F(MenuEscapeTest, MenuClosedWithEscape_LeavesTheKeysToTheDocumentWindow)
{
  struct Case {
    const char* what;
    // Chooses the moment of typing: after the event loop has moved the focus back to the content,
    // or while the menu bar still has it.
    bool loopRunsFirst;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::u16string expected;
  };
  for (const Case& c : {Case{"Ctrl+Z once the event loop ran", true, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"), u"z"},
                        Case{"Ctrl+Z typed at once", false, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"), u"z"},
                        Case{"a one-key command typed at once", false, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"), u"g"},
                        Case{"Delete once the event loop ran", true, Qt::Key_Delete, Qt::NoModifier, {}, u"\x7F"}}) {
    SCOPED_TRACE(c.what);
    auto* view = dynamic_cast<KeyedView*>(OpenViewWindow("KeyedView", 200, 150, false));
    ASSERT_NE(view, nullptr);
    QWidget* content = qt::WidgetOf(*view);
    QWidget* frame = content->window();
    frame->activateWindow();
    QApplication::processEvents();
    // The framework's target and Qt's focus are separate. This sets the first, and the check below
    // makes sure that the second agrees before the menu takes it away.
    ASSERT_TRUE(view->BecomeTarget());
    if (QApplication::focusWidget() != content)
      GTEST_SKIP() << "this platform plugin does not activate windows";
    auto* bar = frame->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());

    // Opens the first menu through the bar itself, so that the bar is the widget which takes the
    // keyboard when the menu closes.
    bar->setActiveAction(bar->actions().front());
    QApplication::processEvents();
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "the Edit menu opens";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(menu, &escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "Escape closes the menu";
    // After Escape closes the popup, some styles leave the menu bar focused for walking with the
    // arrow keys. That state is the one tested, so other styles are skipped.
    if (QApplication::focusWidget() != bar)
      GTEST_SKIP() << "this style does not walk the menu bar with the keyboard";
    if (c.loopRunsFirst) {
      QApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), content) << "the keyboard is back in the window's content";
    }

    // In the rows typed at once the focused widget is still the menu bar, so the key is sent there
    // and must be passed on to the view. In the other rows it is already the content.
    Type(QApplication::focusWidget(), c.key, c.text, c.modifiers);
    EXPECT_EQ(view->keys, std::vector<std::u16string>{c.expected}) << "the key reaches the window's target once";
    // For the keys typed at once this shows that handling the key also moved the focus, since the
    // event loop has not run in between.
    EXPECT_EQ(QApplication::focusWidget(), content);
    // Each row opens its own window, so it is closed here before the next row looks for the active
    // window and its menu bar.
    view->GetWindow()->GetDocument()->Close(false);
  }
}

// Positions and sizes give the vertical value first: both buttons stand at 80 down, one at 20 and
// one at 140 across. The order of the fields matters, as the dialog opens on 'xxxx' and Tab leads
// to 'yyyy', and the tests depend on the exact texts.
constexpr const char* kDialog = R"(TWindow id='DIAL' size=120,250 title="Point" default='okok' cancel='cncl' flags=modal
{
  TEditText id='xxxx' loc=12,40 size=22,110 text="705,0"
  TEditText id='yyyy' loc=38,40 size=22,110 text="12,5"
  TButton id='cncl' loc=80,20 size=24,80 title="Cancel" flags=dismiss
  TButton id='okok' loc=80,140 size=24,80 title="OK" flags=dismiss
}
)";

QLineEdit* EditorOf(TWindow& window, IdentifierType id)
{
  // The id must exist in the window, since the result of FindSubView is dereferenced. The cast
  // gives null if the native editor is not a QLineEdit.
  return dynamic_cast<QLineEdit*>(qt::WidgetOf(*window.FindSubView(id))->GetNativeEditor());
}

TEST_F(FrameworkTest, FieldEnteredFromTheKeyboard_HasItsTextSelectedSoTypingReplacesIt)
{
  TWindow* dialog = TViewServer::NewWindowFromText(kDialog, nullptr);
  ASSERT_NE(dialog, nullptr) << TViewServer::GetLastErrorLine();
  auto field = [&](IdentifierType id) { return dynamic_cast<TEditText*>(dialog->FindSubView(id)); };
  // The script is set up before PoseModally, because that call returns only after the dialog is
  // dismissed. The checks in Inspect run while the dialog is up, and the press of 'okok' then ends
  // it.
  runner.ExpectDialog()
      .Inspect([&](TWindow& window) {
        QLineEdit* x = EditorOf(window, 'xxxx');
        EXPECT_EQ(TEventHandler::GetTarget(), window.FindSubView('xxxx')) << "the dialog opens on its first field";
        EXPECT_EQ(x->selectedText(), QStringLiteral("705,0")) << "the first field's whole text is selected";
        // The first character must replace all of "705,0" and the others follow it. Without the
        // selection the old text would still be part of the result.
        for (QChar c : QStringLiteral("300"))
          Type(x, c.unicode(), QString(c));
        EXPECT_EQ(field('xxxx')->GetText(), u"300") << "typing replaced the suggested value";

        Type(x, Qt::Key_Tab, QStringLiteral("\t"));
        QLineEdit* y = EditorOf(window, 'yyyy');
        EXPECT_EQ(TEventHandler::GetTarget(), window.FindSubView('yyyy'));
        EXPECT_EQ(y->selectedText(), QStringLiteral("12,5")) << "Tab selects the whole text of the field it enters";
        Type(y, Qt::Key_4, QStringLiteral("4"));
        EXPECT_EQ(field('yyyy')->GetText(), u"4");

        // Going back selects the field's present text, "300", and not the value the dialog opened
        // with.
        Type(y, Qt::Key_Tab, QStringLiteral("\t"), Qt::ShiftModifier);
        EXPECT_EQ(x->selectedText(), QStringLiteral("300")) << "Shift+Tab back selects what was typed";
      })
      .Press('okok');
  // PoseModally returns the id of the button that dismissed the dialog. The window still exists
  // afterwards, so its fields can be read until Close.
  EXPECT_EQ(dialog->PoseModally(), 'okok');
  EXPECT_EQ(field('xxxx')->GetText(), u"300");
  EXPECT_EQ(field('yyyy')->GetText(), u"4");
  dialog->Close();
}

TEST_F(FrameworkTest, ClickInAField_PlacesTheCaretWhereClickedAndSelectsNothing)
{
  TWindow* dialog = TViewServer::NewWindowFromText(kDialog, nullptr);
  ASSERT_NE(dialog, nullptr) << TViewServer::GetLastErrorLine();
  runner.ExpectDialog()
      .Inspect([&](TWindow& window) {
        QLineEdit* y = EditorOf(window, 'yyyy');
        // The window is activated and events are processed first, because setFocus in an inactive
        // window does not give the field real keyboard focus. The ASSERT that follows leaves just
        // this lambda, not the test.
        y->window()->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(y->isActiveWindow()) << "a click gives the focus only in the active window";
        // As the toolkit gives a click's focus before the press reaches the field.
        y->setFocus(Qt::MouseFocusReason);
        // Two pixels from the left edge, ahead of the first character, and halfway down, so the
        // caret must land at position 0.
        const QPoint start(2, y->height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
          QMouseEvent click(type, QPointF(start), QPointF(y->mapToGlobal(start)), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(y, &click);
        }
        EXPECT_EQ(TEventHandler::GetTarget(), window.FindSubView('yyyy')) << "the click made the field the target";
        EXPECT_FALSE(y->hasSelectedText()) << "a click selects nothing";
        EXPECT_EQ(y->cursorPosition(), 0) << "the caret stands where the click was, before the text";
        // Typed at position 0 of "12,5" this gives "112,5". If the click had selected the text, as
        // entering with Tab does, the result would be "1".
        Type(y, Qt::Key_1, QStringLiteral("1"));
        EXPECT_EQ(dynamic_cast<TEditText*>(window.FindSubView('yyyy'))->GetText(), u"112,5");
      })
      .Press('cncl');
  EXPECT_EQ(dialog->PoseModally(), 'cncl');
  dialog->Close();
}

TEST_F(FrameworkTest, TypingOverASelection_LeavesTheFieldNoSelectionToShowAgain)
{
  // A field that kept the selection typing replaced would show it again on its next change, and the
  // next key would replace what was typed.
  TWindow* dialog = TViewServer::NewWindowFromText(kDialog, nullptr);
  ASSERT_NE(dialog, nullptr) << TViewServer::GetLastErrorLine();
  runner.ExpectDialog()
      .Inspect([&](TWindow& window) {
        auto* x = dynamic_cast<TEditText*>(window.FindSubView('xxxx'));
        QLineEdit* editor = EditorOf(window, 'xxxx');
        // "705,0" has five characters, so the framework's own selection covers the whole text at
        // the start. The test compares this stored selection, not the one in the Qt editor.
        ASSERT_EQ(x->GetSelectionEnd() - x->GetSelectionStart(), 5);
        for (QChar c : QStringLiteral("30"))
          Type(editor, c.unicode(), QString(c));
        // After "3" and "0" the stored selection must be an empty one behind the typed text, at 2.
        EXPECT_EQ(x->GetSelectionStart(), 2);
        EXPECT_EQ(x->GetSelectionEnd(), 2);
        // Sets the same text again to make the field bring its editor up to date. A stale
        // selection of 0 to 5 would select "30" here, and the next key would leave "0" instead of
        // "300".
        x->SetText(x->GetText(), false);
        Type(editor, Qt::Key_0, QStringLiteral("0"));
        EXPECT_EQ(x->GetText(), u"300");
      })
      .Press('cncl');
  dialog->PoseModally();
  dialog->Close();
}

// A view that takes a zoom command while it has the keyboard, as the drawing does.
class ZoomingView : public KeyedView {
public:
  static constexpr CommandNumber kZoomIn = 2001;
  // The command is enabled just while the menus are set up with this view in the target chain, so
  // its state tells the test who has the keyboard.
  void DoSetupMenus() override
  {
    KeyedView::DoSetupMenus();
    Enable(kZoomIn, true);
  }
};

// The field holds "10", which the tests below build on. The radio button and the box are given no
// value, so a click that works turns them to 1.
constexpr const char* kPalette = R"(TFloatWindow id=1001 loc=40,400 size=120,200 title="OpenGL display"
{
  TEditText id='posx' loc=10,10 size=22,80 text="10"
  TRadio id='segm' loc=50,10 size=18,100 title="Lines"
  TCheckBox id='face' loc=80,10 size=18,120 title="Draw faces"
}
)";

// Presses and lets go of the left button at a point of a widget, as the toolkit delivers a click.
void Click(QWidget* widget, QPoint at)
{
  // Press and release differ in the buttons reported as held: Qt leaves the released button out of
  // that set, so the release carries none.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &click);
  }
}

TEST_F(FrameworkTest, ControlOfAPaletteClicked_GivesTheKeysAndMenusBackToTheDocumentWindow)
{
  RegisterClass<ZoomingView>("ZoomingView");
  struct Case {
    const char* what;
    IdentifierType control;
    // Chooses how the palette's field became the target: by a click and a typed key, or by the
    // window system's activation of the palette.
    bool fieldTypedIn;
  };
  for (const Case& c : {Case{"a radio button after the window system focused the palette's field", 'segm', false},
                        Case{"a box after the window system focused the palette's field", 'face', false},
                        Case{"a box after typing in the palette's field", 'face', true}}) {
    SCOPED_TRACE(c.what);
    auto* view = dynamic_cast<ZoomingView*>(OpenViewWindow("ZoomingView", 200, 150, false));
    ASSERT_NE(view, nullptr);
    // Makes the drawing the target before the palette opens, so there is a definite view for the
    // keyboard to return to.
    ASSERT_TRUE(view->BecomeTarget());
    TWindow* palette = TViewServer::NewWindowFromText(kPalette, view->GetWindow()->GetDocument());
    ASSERT_NE(palette, nullptr) << TViewServer::GetLastErrorLine();
    palette->Open();
    auto* field = dynamic_cast<TEditText*>(palette->FindSubView('posx'));
    QLineEdit* editor = EditorOf(*palette, 'posx');
    if (c.fieldTypedIn) {
      Click(editor, QPoint(2, editor->height() / 2));
      Type(editor, Qt::Key_5, QStringLiteral("5"));
    } else {
      // As the window system activates a palette clicked: the toolkit focuses its first field.
      QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
      // A focus event with the activation reason does not move the target by itself, so the field
      // is made the target explicitly afterwards.
      QApplication::sendEvent(editor, &focus);
      field->BecomeTarget();
    }
    // Without this the final check would prove nothing, as the drawing might have kept the
    // keyboard all along.
    ASSERT_EQ(TEventHandler::GetTarget(), field);

    auto* control = dynamic_cast<TControl*>(palette->FindSubView(c.control));
    ASSERT_NE(control, nullptr);
    QWidget* widget = qt::WidgetOf(*control);
    Click(widget, QPoint(widget->width() / 2, widget->height() / 2));
    // Carries out what the click posted before the control and the target are looked at.
    application->ProcessPostedCommands();
    EXPECT_EQ(control->GetValue(), 1) << "the click acted on the control";
    EXPECT_EQ(TEventHandler::GetTarget(), view) << "the drawing has the keyboard again";
    // The menus are set up anew, so that the command's state reflects the target after the click
    // and not an earlier one.
    application->SetupTheMenus();
    EXPECT_TRUE(IsCommandEnabled(ZoomingView::kZoomIn)) << "the drawing's commands are enabled";

    // Handing the keyboard back must not shut the field out: a direct click still makes it the
    // target.
    Click(editor, QPoint(2, editor->height() / 2));
    EXPECT_EQ(TEventHandler::GetTarget(), field) << "a click in the field takes the keyboard";
    palette->Close();
    view->GetWindow()->GetDocument()->Close(false);
    // Runs what closing the windows may have posted, so that nothing is left over for the next
    // row.
    application->ProcessPostedCommands();
  }
}

// A document window whose view keeps the keys it is sent, and a palette above it.
class PaletteOverViewTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    RegisterClass<KeyedView>("KeyedView");
    view = dynamic_cast<KeyedView*>(OpenViewWindow("KeyedView", 200, 150, false));
    ASSERT_NE(view, nullptr);
    // The palette is created for the same document as the view's window. The tests close the
    // palette first and the document after it.
    palette = TViewServer::NewWindowFromText(kPalette, view->GetWindow()->GetDocument());
    ASSERT_NE(palette, nullptr) << TViewServer::GetLastErrorLine();
    palette->Open();
  }

  KeyedView* view = nullptr;
  TWindow* palette = nullptr;
};

TEST_F(PaletteOverViewTest, FieldFocusedByThePalettesActivation_LeavesTheKeysWithTheDocumentWindow)
{
  ASSERT_TRUE(view->BecomeTarget());
  // The reason is what counts: this focus comes from the window's activation and not from a click
  // or Tab, so it must not take the target from the view.
  QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(EditorOf(*palette, 'posx'), &focus);
  EXPECT_EQ(TEventHandler::GetTarget(), view);

  // The person comes back to the document window (its title bar) while the palette's field has the keys.
  ASSERT_TRUE(palette->FindSubView('posx')->BecomeTarget());
  // Here the field really is the target, unlike in the first half, and activating the document
  // window has to take the keyboard from it.
  view->GetWindow()->TakeActivation();
  EXPECT_EQ(TEventHandler::GetTarget(), view) << "the document window takes the keyboard back";
  palette->Close();
  view->GetWindow()->GetDocument()->Close(false);
}

TEST_F(PaletteOverViewTest, KeyReachingTheFieldThatShowsTheCursor_EditsThatField)
{
  // Whatever moved the keyboard away behind the field's back, the keys the person types into the
  // field the cursor shows in go into it, never to the drawing.
  auto* field = dynamic_cast<TEditText*>(palette->FindSubView('posx'));
  QLineEdit* editor = EditorOf(*palette, 'posx');
  editor->window()->activateWindow();
  QApplication::processEvents();
  editor->setFocus(Qt::MouseFocusReason);
  if (QApplication::focusWidget() != editor)
    GTEST_SKIP() << "this platform plugin does not activate windows";
  // The target moves, the toolkit's focus stays.
  ASSERT_TRUE(view->TEventHandler::BecomeTarget());
  // Puts the caret behind "10", so that the two keys give "105l". The qualified call above
  // bypasses any override in the view, which is how the target moves while Qt's focus stays in the
  // field.
  editor->setCursorPosition(2);
  // The first key has to bring the target back to the field, and the second shows that it stays
  // there. The letter matters because a drawing may take single letters as commands.
  for (auto [key, text] : {std::pair{Qt::Key_5, QStringLiteral("5")}, std::pair{Qt::Key_L, QStringLiteral("l")}})
    Type(editor, key, text);
  EXPECT_EQ(TEventHandler::GetTarget(), field) << "the field took the keyboard";
  EXPECT_EQ(field->GetText(), u"105l");
  EXPECT_TRUE(view->keys.empty()) << "no key went to the drawing";
  palette->Close();
  view->GetWindow()->GetDocument()->Close(false);
}

TEST_F(PaletteOverViewTest, KeyboardGivenToTheDrawingFromAPalettesField_TakesTheCursorOutOfTheField)
{
  // As Return in a tool palette's field does: the drawing takes the keyboard while the palette stays
  // in front. The field shows no cursor or focus frame then, and the keys go where they are seen to.
  QLineEdit* editor = EditorOf(*palette, 'posx');
  editor->window()->activateWindow();
  QApplication::processEvents();
  // The click makes the field the framework's target, and setFocus then makes sure of Qt's focus;
  // the test needs both to begin in the field.
  Click(editor, QPoint(2, editor->height() / 2));
  editor->setFocus(Qt::MouseFocusReason);
  if (QApplication::focusWidget() != editor)
    GTEST_SKIP() << "this platform plugin does not activate windows";
  ASSERT_EQ(TEventHandler::GetTarget(), palette->FindSubView('posx'));

  // An ordinary call this time, not the qualified one of the test before, so the view's full
  // handling runs and Qt's focus has to leave the field along with the target.
  ASSERT_TRUE(view->BecomeTarget());
  EXPECT_FALSE(editor->hasFocus()) << "the field no longer shows the cursor";
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  // Sent to whichever widget now has Qt's focus, as a real key would be. That the field still
  // reads "10" shows that it was not the receiver.
  Type(focus, Qt::Key_L, QStringLiteral("l"));
  EXPECT_EQ(view->keys, std::vector<std::u16string>{u"l"}) << "the key went to the drawing";
  EXPECT_EQ(dynamic_cast<TEditText*>(palette->FindSubView('posx'))->GetText(), u"10");
  palette->Close();
  view->GetWindow()->GetDocument()->Close(false);
}

}  // namespace
}  // namespace kuvtest
