// The application: documents by kind, the open and folder dialogs, window order and activation, idle
// time, click counting and dialog placement.
#include "FrameworkFixture.h"

#include "platform/framework/Failure.h"
#include "platform/system/File.h"
#include "platform/framework/FrameworkText.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/WindowSystem.h"
#include "platform/system/Events.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <fstream>

namespace kuvtest {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// A document that counts its idle calls and remembers the file it was read from.
class PlainDocument : public TFileBasedDocument {
public:
  // The command that asked for the document is kept as its kind, so that tests can tell which one
  // reached DoMakeDocument.
  PlainDocument(std::unique_ptr<TFile> file, CommandNumber kind) : TFileBasedDocument(std::move(file), 'KUV1'), kind(kind) {}
  // The contents are not read, so the test files may hold anything. A document that was never read
  // has an empty path, which is how tests recognise a new one.
  void DoRead(TFile& file, bool) override { readFrom = file.GetPath(); }
  // Gives every document one window with the same identifier, owned by the document passed as
  // this.
  void DoMakeViews(bool) override { TViewServer::NewWindowFromText("TWindow id='WIND' size=100,100\n", this); }
  // The answer tells the application whether work was done, and the idle timer's next wait depends
  // on it. Tests steer it through busy.
  bool DoIdle(IdlePhase) override
  {
    ++idles;
    return busy;
  }
  CommandNumber kind;
  fs::path readFrom;
  int idles = 0;
  // Whether its idle work does something each time, as a label that cycles does.
  bool busy = false;
};

// An application whose documents are plain documents; command 11 asks for another kind.
class PlainApplication : public TestApplication {
public:
  std::unique_ptr<TDocument> DoMakeDocument(CommandNumber command, std::unique_ptr<TFile> file) override
  {
    return std::make_unique<PlainDocument>(std::move(file), command);
  }
  void GetNavSvcsFileParameters(CommandNumber command, FileDialogParams& params) override
  {
    // Carries the command number in the prompt, so a test can see from the dialog's request which
    // command opened it.
    params.prompt = "prompt of " + std::to_string(command);
  }
};

class ApplicationTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    // The fixture's application is destroyed before the new one is made. Assigning alone would
    // construct the second while the first was still alive, and then run the first one's
    // destructor after it.
    application.reset();
    application = std::make_unique<PlainApplication>();
    // The folder is shared by the tests and not emptied between runs. Names that stand for missing
    // files must therefore never be created by any test here.
    folder = fs::path(KUV_TEST_OUTPUT_DIR) / "application";
    fs::create_directories(folder);
  }

  // The index is the place in the application's list, which shifts when an earlier document
  // closes. It must be in range; the cast holds because PlainApplication makes no other kind of
  // document.
  PlainDocument* Document(std::size_t i) { return dynamic_cast<PlainDocument*>(application->GetDocuments()[i].get()); }

  fs::path folder;
};

// A command that runs a piece of test code from the event loop.
class RunCommand : public TCommand {
public:
  // Work passed in may capture a test's local variables by reference, as long as it runs before
  // the test returns; the tests here do that by posting it before Run.
  explicit RunCommand(std::function<void()> work) : TCommand(1, nullptr, false, false, nullptr), fWork(std::move(work)) {}
  void DoIt() override { fWork(); }

private:
  std::function<void()> fWork;
};

TEST_F(ApplicationTest, Run_OpensANewDocumentThenRunsPostedCommandsAndIdleTimeUntilQuit)
{
  std::vector<int> order;
  PlainDocument* document = nullptr;
  // This command posts another while it runs. That one goes to the end of the queue, behind the
  // command posted below before the loop began, hence the order 1, 2, 3.
  application->PostCommand(new RunCommand([&] {
    order.push_back(1);
    document = Document(0);
    document->SetIdleFreq(0);
    // With frequency 0 and work reported each time, the document is called again at every chance,
    // so the count grows while the loop has nothing else to do.
    document->busy = true;
    application->PostCommand(new RunCommand([&] { order.push_back(3); }));
  }));
  application->PostCommand(new RunCommand([&] { order.push_back(2); }));
  int idles = 0;
  application->PostCommand(new RunCommand([&] {
    QTimer::singleShot(200, [&] {
      // Copied before Quit, because quitting closes the document and the pointer must not be
      // followed after that. Once Run has returned it is only compared with null.
      idles = document->idles;
      application->Quit();
    });
  }));
  // Ends the loop after five seconds if Quit does not, so a failure shows as a failed test and not
  // as a hang.
  QTimer::singleShot(5000, [] { QApplication::exit(1); });

  application->Run();

  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  ASSERT_NE(document, nullptr) << "with no file to open, the program starts with a new document";
  // The 200 ms would fit about 12 calls at 60 a second; 3 leaves room for a slow machine.
  EXPECT_GE(idles, 3) << "the idle timer ran while the loop waited";
  EXPECT_TRUE(application->GetDocuments().empty()) << "quitting closed the document";
}

TEST_F(ApplicationTest, IdleTimer_SleepsWithNothingToDo_WakesForInputAndWhileIdleWorkGoesOn)
{
  // The counts are taken over 300 ms: at 60 a second that would be some 18 calls.
  PlainDocument* document = nullptr;
  int settled = 0;
  int afterWait = 0;
  int afterInput = 0;
  int whileBusy = 0;
  // A bare object with no window behind it: the events sent to it do nothing themselves, so only
  // their passing through the application can bring idle work.
  QObject target;
  // The steps are nested, each timer started by the one before, so the four counts are taken in
  // order and 300 ms apart.
  auto after = [](int ms, std::function<void()> then) { QTimer::singleShot(ms, std::move(then)); };
  application->PostCommand(new RunCommand([&] {
    document = Document(0);
    // A handler is not idled by default; frequency 0 makes it due at every chance.
    document->SetIdleFreq(0);
    after(300, [&] {
      settled = document->idles;
      after(300, [&] {
        afterWait = document->idles;
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&target, &enter);
        after(300, [&] {
          afterInput = document->idles;
          // Set before the event is sent: the event wakes the timer once, and from then on the
          // document's own answer must keep it running.
          document->busy = true;
          QEvent leave(QEvent::Leave);
          QCoreApplication::sendEvent(&target, &leave);
          after(300, [&] {
            whileBusy = document->idles;
            application->Quit();
          });
        });
      });
    });
  }));
  QTimer::singleShot(5000, [] { QApplication::exit(1); });

  application->Run();

  ASSERT_NE(document, nullptr);
  EXPECT_GE(settled, 1) << "the commands that opened the document were followed by idle work";
  EXPECT_EQ(afterWait, settled) << "nothing to do and no input: no idle call";
  EXPECT_GE(afterInput, afterWait + 1) << "an input event brings idle work";
  // One input may bring one or two calls, but not the 18 or so of a timer that kept running.
  EXPECT_LE(afterInput, afterWait + 2) << "and the program sleeps again after it";
  // A third of the expected calls is enough to tell a running timer from the one or two calls of a
  // single wake.
  EXPECT_GE(whileBusy, afterInput + 6) << "idle work that did something is called again at its frequency";
}

TEST_F(ApplicationTest, NextIdleTicks_TheSoonestAnyHandlerWaitsFor)
{
  // One handler's state and the range its next wait must fall in, in ticks of a sixtieth of a
  // second. kMaxIdleTime as the answer means that nothing is waiting for a turn.
  struct Case {
    const char* name;
    std::uint32_t frequency;
    bool busy;
    // A second Idle right after the first: the handler's turn has not come again.
    bool again;
    std::uint32_t least;
    std::uint32_t most;
  };
  // Work done at frequency 0 gives a wait of 1 tick, not 0. The last case is a range because ticks
  // may pass between the two calls: the second Idle finds the handler not due and answers what is
  // left of its 600.
  const Case cases[] = {
      {"never idled", kMaxIdleTime, true, false, kMaxIdleTime, kMaxIdleTime},
      {"nothing done", 0, false, false, kMaxIdleTime, kMaxIdleTime},
      {"nothing done, slow", 30, false, false, kMaxIdleTime, kMaxIdleTime},
      {"work done, every chance", 0, true, false, 1, 1},
      {"work done, half a second", 30, true, false, 30, 30},
      {"turn not come yet", 600, false, true, 1, 600},
  };
  application->OpenNew(cNew);
  PlainDocument* document = Document(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document->SetIdleFreq(c.frequency);
    document->busy = c.busy;
    // Moves the last turn back by exactly the frequency, so the handler is due now whatever the
    // case before left behind.
    document->SetLastIdle(TickCount() - c.frequency);
    // Idle works out the wait that GetNextIdleTicks then answers, so it must run first.
    application->Idle();
    if (c.again)
      application->Idle();
    EXPECT_GE(application->GetNextIdleTicks(), c.least);
    EXPECT_LE(application->GetNextIdleTicks(), c.most);
  }
}

TEST_F(ApplicationTest, OpenCommand_OpensEachChosenFileAsADocumentWithItsWindows)
{
  for (const char* name : {"a.kf01", "b.kf01"})
    std::ofstream(folder / name) << "x";
  files.AnswerChooseFiles({folder / "a.kf01", folder / "b.kf01"});

  application->DispatchCommand(cOpen);

  ASSERT_EQ(application->GetDocuments().size(), 2u);
  EXPECT_EQ(Document(0)->readFrom, folder / "a.kf01");
  EXPECT_EQ(Document(1)->GetTitle(), "b.kf01");
  EXPECT_EQ(Document(1)->CountDocumentWindows(), 1);
  // 20 is the number of cOpen, put into the prompt by GetNavSvcsFileParameters.
  EXPECT_EQ(files.GetAsked().front().prompt, "prompt of 20");
  EXPECT_EQ(files.GetAsked().front().fileTypes, (std::vector<std::uint32_t>{'KF01'}));
}

TEST_F(ApplicationTest, OpeningAFileAlreadyOpen_BringsItsWindowForwardInsteadOfASecondCopy)
{
  for (const char* name : {"a.kf01", "b.kf01"})
    std::ofstream(folder / name) << "x";
  // A link left by an earlier run would make create_symlink throw.
  fs::remove(folder / "link.kf01");
  fs::create_symlink(folder / "a.kf01", folder / "link.kf01");
  // Both ways of opening must behave alike, so each is wrapped in a function taking one path and
  // run against each spelling below, six rounds in all.
  struct Case {
    const char* how;
    std::function<void(const fs::path&)> open;
  };
  const Case ways[] = {
      {"the open dialog", [&](const fs::path& p) {
         files.AnswerChooseFiles({p});
         application->DispatchCommand(cOpen);
       }},
      {"the command line", [&](const fs::path& p) {
         application->SetLaunchFiles({p});
         application->OpenInitialDocuments();
       }},
  };
  // Three paths to one file: the plain one, one with a "." part that joining does not remove, and
  // a symbolic link. Comparing the paths as text would take them for three files.
  const fs::path spellings[] = {folder / "a.kf01", folder / "." / "a.kf01", folder / "link.kf01"};
  for (const Case& way : ways)
    for (const fs::path& spelling : spellings) {
      SCOPED_TRACE(std::string(way.how) + " " + spelling.string());
      way.open(folder / "a.kf01");
      // Opened second, so b is in front. Otherwise a would already be there and the last step
      // would prove nothing.
      way.open(folder / "b.kf01");
      ASSERT_EQ(application->GetDocuments().size(), 2u);
      PlainDocument* a = Document(0);
      ASSERT_EQ(application->GetFrontWindow(), Document(1)->GetWindows().front().get());

      way.open(spelling);

      EXPECT_EQ(application->GetDocuments().size(), 2u) << "no second copy of the file";
      EXPECT_EQ(application->GetFrontWindow(), a->GetWindows().front().get()) << "its window comes forward";
      EXPECT_TRUE(a->GetWindows().front()->IsActive());
      EXPECT_TRUE(runner.GetErrorsShown().empty());
      // Each round must start with no documents. Closing takes the first out of the list until it
      // is empty, and the posted commands then finish what closing left to be done.
      while (!application->GetDocuments().empty())
        application->GetDocuments().front()->Close(false);
      application->ProcessPostedCommands();
    }
  // Here neither copy is open beforehand: the second must find the document made a moment earlier
  // by the same command.
  files.AnswerChooseFiles({folder / "a.kf01", folder / "a.kf01"});
  application->DispatchCommand(cOpen);
  EXPECT_EQ(application->GetDocuments().size(), 1u) << "a file chosen twice at once opens once";
}

TEST_F(ApplicationTest, OpeningAMissingFile_ShowsTheErrorAndMakesNoDocument)
{
  files.AnswerChooseFiles({folder / "missing.kf01"});
  application->DispatchCommand(cOpen);
  EXPECT_TRUE(application->GetDocuments().empty());
  // The alert holds the file's name without its folder, and the error number in brackets.
  EXPECT_EQ(runner.GetErrorsShown(), (std::vector<std::string>{"missing.kf01 (" + std::to_string(kFileNotFound) + ")"}))
      << "the alert names the file";
}

TEST_F(ApplicationTest, LaunchFilesThatCannotBeOpened_AreReportedOnceEachAndTheProgramStartsWithANewDocument)
{
  std::ofstream(folder / "good.kf01") << "x";
  struct Case {
    std::vector<std::string> files;
    std::size_t alerts;
    bool newDocument;
  };
  // With no file opened the program falls back to a new document, after one alert for each missing
  // file. One good file among them is enough to prevent that, though the missing one is still
  // reported.
  const Case cases[] = {{{"gone1.kf01"}, 1, true}, {{"gone1.kf01", "gone2.kf01"}, 2, true}, {{"gone1.kf01", "good.kf01"}, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.size());
    std::vector<fs::path> paths;
    for (const std::string& name : c.files)
      paths.push_back(folder / name);
    // The list of alerts keeps growing over the cases, so only the difference belongs to this one.
    const std::size_t before = runner.GetErrorsShown().size();
    application->SetLaunchFiles(paths);
    application->OpenInitialDocuments();
    EXPECT_EQ(runner.GetErrorsShown().size() - before, c.alerts);
    EXPECT_NE(runner.GetErrorsShown().back().find("gone"), std::string::npos);
    ASSERT_EQ(application->GetDocuments().size(), 1u);
    // A new document was never read and has an empty path; the one from good.kf01 has its path.
    EXPECT_EQ(Document(0)->readFrom.empty(), c.newDocument);
    EXPECT_EQ(Document(0)->CountDocumentWindows(), 1);
    // Closed here so that the next case finds no document open and its count of one holds.
    Document(0)->Close(false);
    application->ProcessPostedCommands();
  }
}

TEST_F(ApplicationTest, ClosingTheLastDocumentWindow_EndsTheEventLoop)
{
  bool timedOut = false;
  std::size_t documentsAfterFirstClose = 0;
  bool runningAfterFirstClose = false;
  // Run has already made its first new document when this command executes, so OpenNew adds the
  // second.
  application->PostCommand(new RunCommand([&] {
    application->OpenNew(cNew);
    ASSERT_EQ(application->GetDocuments().size(), 2u);
    Document(0)->GetWindows().front()->GoAwayByUser();
    // Posted, not called directly, so the counts are taken in a later turn of the loop, after the
    // first window's closing has been carried out.
    application->PostCommand(new RunCommand([&] {
      documentsAfterFirstClose = application->GetDocuments().size();
      runningAfterFirstClose = application->IsEventLoopRunning();
      // The remaining document has moved to index 0. Nothing calls Quit after this: the loop has
      // to end by itself.
      Document(0)->GetWindows().front()->GoAwayByUser();
    }));
  }));
  // A local timer, not a single shot, so that it stops when the test returns, and it records that
  // it fired: otherwise a loop ended by the guard would look like one ended by the last window.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timedOut = true;
    QApplication::exit(1);
  });
  guard.start(5000);

  application->Run();

  EXPECT_EQ(documentsAfterFirstClose, 1u);
  EXPECT_TRUE(runningAfterFirstClose) << "another document is still open";
  EXPECT_FALSE(timedOut) << "the last window closed ended the loop";
  EXPECT_FALSE(application->IsEventLoopRunning());
  EXPECT_TRUE(application->GetDocuments().empty());
}

TEST_F(ApplicationTest, NewDocuments_AreMadeByKindAndNumberedTitles)
{
  // Answers only the text for untitled documents and nothing for the others, so the titles do not
  // depend on the supplier installed before.
  struct Titles : FrameworkTextSupplier {
    std::string GetText(FrameworkText kind, std::int32_t number, std::int32_t) override
    {
      return kind == FrameworkText::Untitled ? "Untitled " + std::to_string(number) : std::string();
    }
  } titles;
  FrameworkTextSupplier* previous = SetFrameworkTextSupplier(&titles);
  application->OpenNew(cNew);
  application->OpenNew(11);
  // The old supplier must go back before the test ends, because titles is a local object and the
  // framework holds its address. The call answers the supplier it replaces, which is checked on
  // the way.
  EXPECT_EQ(SetFrameworkTextSupplier(previous), &titles);
  ASSERT_EQ(application->GetDocuments().size(), 2u);
  EXPECT_EQ(Document(0)->kind, cNew);
  EXPECT_EQ(Document(1)->kind, 11);
  // The number counts new documents across kinds: this is the first of kind 11 but the second one
  // made.
  EXPECT_EQ(Document(1)->GetTitle(), "Untitled 2");
  EXPECT_EQ(application->GetActiveWindow(), Document(1)->GetWindows().front().get());
}

TEST_F(ApplicationTest, ChooseFolder_AnswersTheFolderOrNothingWhenCancelled)
{
  files.AnswerChooseFolder(folder);
  // Answers are used in the order they were given, so the second request is the cancelled one, and
  // an empty value stands for cancelling.
  files.AnswerChooseFolder(std::nullopt);
  EXPECT_EQ(application->ChooseFolderWithNavSvcs(1001), folder);
  EXPECT_EQ(application->ChooseFolderWithNavSvcs(1001), std::nullopt);
  EXPECT_EQ(files.GetAsked().front().prompt, "prompt of 1001");
}

TEST_F(ApplicationTest, FloatingPalettes_StayInFrontWithoutTakingTheDocumentWindowsPlace)
{
  application->OpenNew(cNew);
  application->OpenNew(cNew);
  TWindow* first = Document(0)->GetWindows().front().get();
  TWindow* second = Document(1)->GetWindows().front().get();
  TWindow* palette = TViewServer::NewWindowFromText("TFloatWindow id=1001 size=50,50\n", Document(0));
  palette->Open();
  // The second document's window was opened later and is in front until this call, which must move
  // the first above it but not above the palette.
  first->Select();

  // The list runs from front to back. The palette heads it, yet GetFrontWindow passes over it and
  // answers the document window.
  EXPECT_EQ(application->GetWindowList(), (std::vector<TWindow*>{palette, first, second}));
  EXPECT_EQ(application->GetFrontWindow(), first);
  EXPECT_TRUE(first->IsActive());
  EXPECT_FALSE(second->IsActive());
  palette->Select();
  EXPECT_EQ(application->GetActiveWindow(), first) << "selecting a palette leaves the document window active";
  EXPECT_EQ(application->GetWindowByIdentifier(1001), palette);
  // Both document windows have the identifier 'WIND'; the answer is the one in front.
  EXPECT_EQ(application->GetWindowByIdentifier('WIND'), first);
}

// A palette that hides itself when the program loses control, as the program's palettes do.
class SelfHidingPalette : public TFloatWindow {
public:
  void AboutToLoseControl() override { Show(false, false); }
};

TEST_F(ApplicationTest, PalettesHiddenOnLosingControl_ComeBackWhenControlIsRegained)
{
  // The name must be registered before the descriptions below use it.
  RegisterClass<SelfHidingPalette>("SelfHidingPalette");
  TWindow* shown = TViewServer::NewWindowFromText("SelfHidingPalette size=40,40\n", nullptr);
  TWindow* hidden = TViewServer::NewWindowFromText("SelfHidingPalette size=40,40 flags=hidden\n", nullptr);
  shown->Open();
  hidden->Open();

  // Both palettes are hidden after this call, one by its own override and one from the start. The
  // application has to remember which were shown, or regaining control would bring back both.
  application->AboutToLoseControl(true);
  EXPECT_FALSE(shown->IsShown());
  application->RegainControl(true);
  EXPECT_TRUE(shown->IsShown());
  EXPECT_FALSE(hidden->IsShown()) << "a palette hidden before stays hidden";
}

TEST_F(ApplicationTest, Idle_CallsOnlyTheHandlersWhoseTimeHasCome)
{
  application->OpenNew(cNew);
  PlainDocument* document = Document(0);
  application->Idle();
  // Stays 0 although Idle ran: until a frequency is set, the handler's turn does not come.
  EXPECT_EQ(document->idles, 0) << "a handler is never idled by default";
  document->SetIdleFreq(0);
  application->Idle();
  application->Idle();
  // At frequency 0 even two calls in the same tick both reach the handler.
  EXPECT_EQ(document->idles, 2);
}

TEST_F(ApplicationTest, ClickCount_GrowsWithinTheDoubleClickTimeAndDistance)
{
  TMouseEvent click;
  click.where = {100, 100};
  std::uint32_t doubleClick = application->GetDoubleClickTime();
  struct Case {
    std::uint32_t after;
    VPoint where;
    std::int16_t count;
  };
  std::uint32_t now = 1000;
  // Each case follows on the one before, its time counted from the previous click. A click exactly
  // at the limit and a few pixels off still counts as the second. One tick past the limit starts
  // again at 1, and so does a click one tick later but 19 pixels away.
  for (const Case& c : {Case{0, {100, 100}, 1}, Case{doubleClick, {102, 103}, 2}, Case{1, {101, 100}, 3},
                        Case{doubleClick + 1, {101, 100}, 1}, Case{1, {120, 100}, 1}}) {
    now += c.after;
    click.when = now;
    click.where = c.where;
    EXPECT_EQ(application->CountClicks(click), c.count) << now;
  }
}

TEST_F(ApplicationTest, DialogCentring_PutsTheDialogOverTheFrontWindowAThirdOfTheWayDown)
{
  TWindow* front = TViewServer::NewWindowFromText("TWindow loc=100,200 size=400,600\n", nullptr);
  front->Open();
  TWindow* dialog = TViewServer::NewWindowFromText("TWindow size=100,200\n", nullptr);
  // The dialog is placed before it is opened; its position is worked out against the window in
  // front.
  dialog->Center(true, true, true);
  VRect area = front->GetStructureFrame();
  VRect structure = dialog->GetStructureFrame();
  // Both frames include the borders, and the offsets are taken from the front window's corner, not
  // the desktop's. Half of the spare width goes to the left, and a third of the spare height goes
  // above.
  EXPECT_EQ(structure.left - area.left, (area.Width() - structure.Width()) / 2);
  EXPECT_EQ(structure.top - area.top, (area.Height() - structure.Height()) / 3);
}

TEST_F(ApplicationTest, ForceOnScreen_BringsAWindowBackOntoTheDesktop)
{
  // At 100 by 200 the window ends at -400 down and -700 across, so it lies wholly at negative
  // coordinates.
  TWindow* window = TViewServer::NewWindowFromText("TWindow loc=-500,-900 size=100,200\n", nullptr);
  window->ForceOnScreen();
  VRect desk = GetDesktopBounds();
  VRect structure = window->GetStructureFrame();
  EXPECT_GE(structure.top, desk.top);
  EXPECT_GE(structure.left, desk.left);
}

}  // namespace
}  // namespace kuvtest
