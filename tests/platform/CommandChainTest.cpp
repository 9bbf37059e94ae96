// Commands travel view, window, document, application; posted commands run in order; menus are enabled
// by the target chain before they show; command keys find their menu items.
#include "FrameworkFixture.h"

#include "platform/framework/Command.h"
#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Input.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ViewServer.h"

namespace kuvtest {
namespace {

using namespace platform;

// A document that takes the commands between 1000 and 1999 and enables a few of them.
class ChainDocument : public TDocument {
public:
  // Returning true ends the command's travel here. 1000 and 1999 are taken; 2000 or 41 goes to the
  // base class, through which 41 reaches the application in a test below.
  bool DoMenuCommand(CommandNumber command) override
  {
    if (command >= 1000 && command < 2000) {
      received.push_back(command);
      return true;
    }
    return TDocument::DoMenuCommand(command);
  }
  void DoSetupMenus() override
  {
    // The base call comes first, so what is enabled after it stands over whatever the base call
    // set.
    TDocument::DoSetupMenus();
    for (CommandNumber n : {1024, 1025, 1101, 1102})
      Enable(n, true);
  }
  // The numbers taken, in order of arrival; tests that loop over cases clear it between them.
  std::vector<CommandNumber> received;
};

// A view that refuses Quit while it is the target, whatever the handlers farther down the chain say.
class QuitBlockingView : public TView {
public:
  void DoSetupMenus() override
  {
    TView::DoSetupMenus();
    Enable(cQuit, false);
    // ChainDocument enables 1025 and this view takes it back, so with the view as target 1025 is
    // off while 1024 stays on. Placed before the base call, both lines could be overruled by it.
    Enable(1025, false);
  }
};

// A posted command that later sends its number into the chain at its context.
class SendCommand : public TCommand {
public:
  // The flags are the reverse of those in CountingCommand below: this command is expected to mark
  // its document as changed, that one to be kept for undo.
  SendCommand(CommandNumber number, TEventHandler* context, std::vector<CommandNumber>* log)
      : TCommand(number, context, false, true, nullptr), fLog(log)
  {
  }
  void DoIt() override
  {
    // Logged before it is sent, so the log shows that the command ran even if no handler takes the
    // number. The context is used unchecked and must not be null.
    fLog->push_back(GetCommandNumber());
    GetContext()->DoMenuCommand(GetCommandNumber());
  }

private:
  // Not owned. The vector has to outlive the posted command, which writes to it when the loop runs
  // it, not when it is posted.
  std::vector<CommandNumber>* fLog;
};

// A button that posts its reference value as a command for its window when it is hit.
class CommandButton : public TButton {
public:
  void DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event) override
  {
    // The source is checked as well, so that a hit passed on from another view posts nothing. The
    // event goes on to TButton in either case.
    if (eventNumber == mButtonHit && source == this)
      PostCommand(new SendCommand(GetReference(), GetWindow(), &posted));
    TButton::DoEvent(eventNumber, source, event);
  }
  // Static because the buttons are made from window text by class name, and because the list must
  // still be there when the posted command runs.
  static inline std::vector<CommandNumber> posted;
};

// Both windows belong to the one document, so a command from the palette's buttons and one from
// the main window's view meet in the same ChainDocument.
class CommandChainTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    // The window texts below name these classes, so they must be registered before the texts are
    // read.
    RegisterClass<CommandButton>("CommandButton");
    RegisterClass<QuitBlockingView>("QuitBlockingView");
    // The static list would otherwise carry entries over from an earlier test.
    CommandButton::posted.clear();
    document = static_cast<ChainDocument*>(application->AddDocument(std::make_unique<ChainDocument>()));
    // The ref of a button is the command it posts: 1024 lies in the document's range, 41 outside
    // it.
    palette = TViewServer::NewWindowFromText(R"(TFloatWindow id=1001 size=60,100
{
  TView id='base' size=60,100
  {
    CommandButton id='wall' loc=5,5 size=20,40 ref=1024
    CommandButton id='newd' loc=30,5 size=20,40 ref=41
  }
}
)",
                                             document);
    main = TViewServer::NewWindowFromText("TWindow id='WIND' size=200,300\n{\n  QuitBlockingView id='VKUV' size=200,300\n}\n",
                                          document);
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(main, nullptr);
    document->ShowWindows();
  }

  // Presses and releases 2,2 inside the view, in its own coordinates turned into global ones. The
  // press goes to the window, but the release goes through the application's mouse tracking. The
  // id must exist, since the view found is used unchecked.
  void Click(TWindow& window, IdentifierType id)
  {
    TView* view = window.FindSubView(id);
    TMouseEvent press;
    press.kind = MouseEventKind::Down;
    press.where = view->LocalToGlobal(VPoint{2, 2});
    TMouseEvent release = press;
    release.kind = MouseEventKind::Up;
    input::SetMouseButton(true);
    window.HandleMouseEvent(press);
    application->TrackMouseEvent(release);
  }

  ChainDocument* document = nullptr;
  TWindow* palette = nullptr;
  TWindow* main = nullptr;
};

// The click leaves one command waiting. Processing it calls SendCommand::DoIt, which hands 1024 to
// the palette window, and from there it travels to the document.
TEST_F(CommandChainTest, CommandPostedFromAPaletteButton_ReachesTheDocumentOnceTheLoopRunsIt)
{
  Click(*palette, 'wall');
  EXPECT_TRUE(document->received.empty()) << "a posted command waits for the loop";
  EXPECT_EQ(application->CountPostedCommands(), 1u);

  application->ProcessPostedCommands();
  EXPECT_EQ(document->received, (std::vector<CommandNumber>{1024}));
  EXPECT_EQ(document->GetChangeCount(), 1) << "a command that causes a change marks its document";
}

TEST_F(CommandChainTest, CommandTheDocumentDoesNotTake_GoesOnToTheApplication)
{
  Click(*palette, 'newd');
  application->ProcessPostedCommands();
  EXPECT_TRUE(document->received.empty());
  EXPECT_EQ(application->received, (std::vector<CommandNumber>{41}));
}

TEST_F(CommandChainTest, PostedCommands_RunInTheOrderPosted)
{
  std::vector<CommandNumber> log;
  // All three numbers lie in the document's range, so the order is seen twice: in the log when a
  // command runs and in the document when it arrives.
  for (CommandNumber n : {1100, 1200, 1300})
    application->PostCommand(new SendCommand(n, document, &log));
  application->ProcessPostedCommands();
  EXPECT_EQ(log, (std::vector<CommandNumber>{1100, 1200, 1300}));
  EXPECT_EQ(document->received, log);
  EXPECT_EQ(application->CountPostedCommands(), 0u);
}

TEST_F(CommandChainTest, MenuCommandFromTheTargetView_ReachesTheDocumentThroughItsWindow)
{
  main->FindSubView('VKUV')->BecomeTarget();
  // 1500 is enabled by no handler shown and no menu setup has run: DispatchCommand sends a number
  // down the chain regardless, unlike MenuEvent further down.
  EXPECT_TRUE(application->DispatchCommand(1500));
  EXPECT_EQ(document->received, (std::vector<CommandNumber>{1500}));
  EXPECT_FALSE(application->DispatchCommand(5000)) << "nobody takes 5000";
}

TEST_F(CommandChainTest, MenuSetup_EachHandlerOfTheChainEnablesItsCommandsAndTheNearestHasTheLastWord)
{
  struct Case {
    const char* target;
    bool quit, save, wall, drawing;
  };
  // From the view, Quit and 1025 are off because the view has the last word. From the document
  // that view is out of the chain, so both are on. From the application the document is out too,
  // and 1024 goes off.
  for (const Case& c : {Case{"view", false, false, true, false}, Case{"document", true, false, true, true},
                        Case{"application", true, false, false, false}}) {
    SCOPED_TRACE(c.target);
    if (std::string(c.target) == "view")
      main->FindSubView('VKUV')->BecomeTarget();
    else if (std::string(c.target) == "document")
      document->BecomeTarget();
    else
      application->BecomeTarget();
    // Setup must start afresh: 1024 is on in the first two cases and has to be off in the third.
    application->SetupTheMenus();
    EXPECT_EQ(IsCommandEnabled(cQuit), c.quit);
    EXPECT_EQ(IsCommandEnabled(cSave), c.save);
    EXPECT_EQ(IsCommandEnabled(1024), c.wall);
    EXPECT_EQ(IsCommandEnabled(1025), c.drawing);
    EXPECT_TRUE(IsCommandEnabled(cNew));
    EXPECT_FALSE(IsCommandEnabled(7777));
  }
}

TEST_F(CommandChainTest, MenuChoice_DispatchesOnlyEnabledCommands)
{
  // The menu bar is shared by the whole process, so it is emptied before the test and again after
  // it.
  GetMenuBar().Clear();
  GetMenuBar().AddMenu(3, "Tools");
  GetMenuBar().InsertItem(3, 0, {"Wall", 1024, u'w', kCommandKey});
  // Inserting at 0 adds at the end: Wall is chosen as item 1 below and Room as item 2. The
  // document would take 1607 if it came, so only its not being enabled keeps it away.
  GetMenuBar().InsertItem(3, 0, {"Room", 1607, 0, kCommandKey});
  main->FindSubView('VKUV')->BecomeTarget();
  application->SetupTheMenus();

  EXPECT_TRUE(application->MenuEvent(3, 1));
  EXPECT_FALSE(application->MenuEvent(3, 2)) << "1607 was not enabled by anyone";
  EXPECT_EQ(document->received, (std::vector<CommandNumber>{1024}));
  GetMenuBar().Clear();
}

TEST_F(CommandChainTest, CommandKeys_FindTheirItemAndCtrlShiftZAlsoRedoes)
{
  GetMenuBar().Clear();
  GetMenuBar().AddMenu(2, "Edit");
  GetMenuBar().InsertItem(2, 0, {"Undo", 1101, u'z', kCommandKey});
  GetMenuBar().InsertItem(2, 0, {"Redo", 1102, u'y', kCommandKey});
  GetMenuBar().InsertItem(2, 0, {"Wall", 1024, u'w', kCommandKey | kOptionKey});
  // Gives Ctrl+Shift+Z a command, although the Redo item itself carries the key y.
  GetMenuBar().SetRedoCommand(1102);
  main->FindSubView('VKUV')->BecomeTarget();

  struct Case {
    char16_t key;
    std::uint16_t modifiers;
    CommandNumber expected;
  };
  // Modifiers have to match the item's exactly: the last case, w without the option key, finds
  // nothing although Wall has that letter.
  for (const Case& c : {Case{u'z', kCommandKey, 1101}, Case{u'y', kCommandKey, 1102}, Case{u'z', kCommandKey | kShiftKey, 1102},
                        Case{u'w', kCommandKey | kOptionKey, 1024}, Case{u'w', kCommandKey, 0}}) {
    document->received.clear();
    TKeyEvent key;
    key.text = std::u16string(1, c.key);
    key.key = c.key;
    key.modifiers = c.modifiers;
    application->DispatchKeyDown(key);
    EXPECT_EQ(document->received, c.expected != 0 ? std::vector<CommandNumber>{c.expected} : std::vector<CommandNumber>{})
        << "key " << static_cast<char>(c.key) << " modifiers " << c.modifiers;
  }
  // The redo command is part of the shared menu bar and would otherwise still be set for later
  // tests.
  GetMenuBar().SetRedoCommand(cNoCommand);
  GetMenuBar().Clear();
}

TEST_F(CommandChainTest, EditingKeysInAField_ActOnTheFieldAndOtherCommandKeysStillReachTheMenus)
{
  GetMenuBar().Clear();
  GetMenuBar().AddMenu(2, "Edit");
  // Every item is enabled: the editing keys are the field's even so.
  GetMenuBar().InsertItem(2, 0, {"Undo", 1024, u'z', kCommandKey});
  GetMenuBar().InsertItem(2, 0, {"Select All", 1025, u'a', kCommandKey});
  GetMenuBar().InsertItem(2, 0, {"Copy", 1024, u'c', kCommandKey});
  GetMenuBar().InsertItem(2, 0, {"Paste", 1025, u'v', kCommandKey});
  GetMenuBar().InsertItem(2, 0, {"Cut", 1024, u'x', kCommandKey});
  GetMenuBar().InsertItem(2, 0, {"Wall", 1101, u'w', kCommandKey});
  GetMenuBar().InsertItem(2, 0, {"Deselect All", 1102, u'a', kCommandKey | kOptionKey});
  // In the palette the chain to the document misses QuitBlockingView, so 1025 stays enabled too
  // and a key kept from the menus is kept by the field alone.
  auto* field = static_cast<TEditText*>(palette->AddSubView(std::make_unique<TEditText>()));
  ASSERT_TRUE(field->BecomeTarget());

  struct Case {
    char16_t key;
    std::uint16_t modifiers;
    CommandNumber menu;  // 0: the key is the field's
  };
  // Ctrl+A is the field's, but with the option key added it is Deselect All's. Ctrl+Shift+Z stays
  // with the field as well.
  for (const Case& c : {Case{u'a', kCommandKey, 0}, Case{u'c', kCommandKey, 0}, Case{u'v', kCommandKey, 0},
                        Case{u'x', kCommandKey, 0}, Case{u'z', kCommandKey, 0}, Case{u'z', kCommandKey | kShiftKey, 0},
                        Case{u'w', kCommandKey, 1101}, Case{u'a', kCommandKey | kOptionKey, 1102}}) {
    document->received.clear();
    TKeyEvent key;
    key.text = std::u16string(1, c.key);
    key.key = c.key;
    key.modifiers = c.modifiers;
    // True means that the target took the key; a key that ran a menu command gives false.
    const bool toField = application->DispatchKeyDown(key);
    EXPECT_EQ(document->received, c.menu != 0 ? std::vector<CommandNumber>{c.menu} : std::vector<CommandNumber>{})
        << "key " << static_cast<char>(c.key) << " modifiers " << c.modifiers;
    EXPECT_EQ(toField, c.menu == 0) << "key " << static_cast<char>(c.key) << " modifiers " << c.modifiers;
  }
  GetMenuBar().Clear();
}

TEST_F(CommandChainTest, ClosingTheDocumentWindow_ClosesTheDocumentAndItsPalettes)
{
  main->GoAwayByUser();
  // The palette is looked at before the posted commands run; after that the document has left the
  // application's list, and only the application is asked.
  EXPECT_FALSE(palette->IsOpen());
  application->ProcessPostedCommands();
  EXPECT_TRUE(application->GetDocuments().empty());
  EXPECT_EQ(application->GetFrontWindow(), nullptr);
}

// A command that can be taken back: it counts what was done.
class CountingCommand : public TCommand {
public:
  // The counter is held by reference while the application keeps the command for undo, so it must
  // live as long as the command can still be undone or redone.
  explicit CountingCommand(int& count) : TCommand(1200, nullptr, true, false, nullptr), fCount(count) {}
  void DoIt() override { ++fCount; }
  void UndoIt() override { --fCount; }

private:
  int& fCount;
};

// The count goes to 1, back to 0 on the first undo and to 1 on the first redo. A second undo that
// acted would give -1, a second redo 2.
TEST_F(CommandChainTest, UndoableCommand_IsKeptToBeUndoneAndRedoneOnce)
{
  int count = 0;
  application->PostCommand(new CountingCommand(count));
  application->ProcessPostedCommands();
  ASSERT_NE(application->GetLastCommand(), nullptr);
  application->UndoLastCommand();
  application->UndoLastCommand();
  EXPECT_EQ(count, 0);
  application->RedoLastCommand();
  application->RedoLastCommand();
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace kuvtest
