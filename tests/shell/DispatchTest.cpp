// The document's dispatch: cancelling, unknown numbers, the tool table, layout documents, the low 16
// bits, auto-save timing and the tool slots.
#include "ShellFixture.h"

#include "database/ViewParams.h"
#include "platform/system/File.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVView.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace kuvtest {
namespace {

// Sends commands to a document directly, by menu number or through the application's queue, and
// checks the answer code, the status line and the tools left in place. The tests share the
// fixture's records: made lists the commands whose fake tools were created, log the calls around a
// tool's deletion, and ticks is a clock set by hand. Fakes are registered before the document is
// created, because creating it already makes an idle tool and issues commands. Posted commands
// have no effect until ProcessPostedCommands runs.
class DispatchTest : public ShellFixture {};

// 32767 is the cancel command. Creating the document makes one 9998 tool. Cancelling a one-shot
// 1610 uncovers that same tool, so the count stays 1; cancelling with nothing but the idle tool
// makes another, so it becomes 2.
TEST_F(DispatchTest, Cancel_ReturnsToTheRepetitiveToolOrMakesAFreshIdleTool)
{
  struct Case {
    const char* name;
    bool startOneShot;
    std::uint32_t activeAfter;
    std::size_t idleToolsMade;
  };
  const Case cases[] = {
      {"one-shot active", true, 9998, 1},
      {"only the idle tool", false, 9998, 2},
  };
  for (const Case& c : cases) {
    // The counts are per document, so the previous row's tools must not be included.
    made.clear();
    RegisterFake(9998, true);
    RegisterFake(1610, false);
    TKuvDoc* doc = NewDocument();
    Fonction* idle = doc->FonctionActive();
    ASSERT_NE(idle, nullptr) << c.name;
    if (c.startOneShot) {
      ASSERT_EQ(doc->DoMenuChoice(1610), kCmdDone);
      ASSERT_EQ(doc->FonctionActive()->GetCommand(), 1610u);
    }
    EXPECT_EQ(doc->DoMenuChoice(32767), kCmdDone) << c.name;
    EXPECT_EQ(doc->FonctionActive()->GetCommand(), c.activeAfter) << c.name;
    EXPECT_EQ(doc->GetOneShot(), nullptr) << c.name;
    EXPECT_EQ(std::count(made.begin(), made.end(), 9998u), static_cast<long>(c.idleToolsMade)) << c.name;
    EXPECT_EQ(StatusLine(doc), GetKuvMessage(175)) << c.name;
    // The pointer is compared in this row alone; in the other one a fresh tool has taken over, and
    // the old address says nothing.
    if (c.startOneShot) {
      EXPECT_EQ(doc->FonctionActive(), idle) << "the repetitive tool stayed in place";
    }
    doc->Close(false);
    application->ProcessPostedCommands();
  }
}

TEST_F(DispatchTest, NumbersTheToolTableDoesNotList_ShowMessage161AndAnswer2)
{
  // Makers exist for 1609, 1906 and 1908 as well, so their refusal must come from the table and
  // not from a missing maker. 4321 has none, and 1608 is the counterexample that gets through.
  for (std::uint32_t c : {1609u, 1906u, 1908u, 1608u})
    RegisterFake(c, false);
  TKuvDoc* doc = NewDocument();
  for (std::int16_t command : {1609, 1906, 1908, 4321}) {
    EXPECT_EQ(doc->DoMenuChoice(command), kCmdNotMine) << command;
    EXPECT_EQ(StatusLine(doc).find(std::to_string(command)), std::string::npos) << "no bare number: " << StatusLine(doc);
    EXPECT_TRUE(StatusLine(doc).ends_with("is not available here.")) << StatusLine(doc);
  }
  EXPECT_TRUE(made.empty()) << "no maker is asked for a number the table leaves out";
  EXPECT_EQ(doc->DoMenuChoice(1608), kCmdDone);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0], 1608u) << "the room tool is made with its command";
  EXPECT_EQ(doc->FonctionActive()->GetCommand(), 1608u);
}

// The perspective fake accepts 27001 and the other fake accepts nothing. A layout must therefore
// pass the command by the first and end with a refusal from the second, while an ordinary document
// given the same number reaches the first and succeeds.
TEST_F(DispatchTest, LayoutDocument_PerspectiveCommandSkipsThePerspectiveHandler)
{
  FakeHandler pers({27001});
  FakeHandler acc2d;
  RegisterCommandHandler(HandlerSlot::Pers, &pers);
  RegisterCommandHandler(HandlerSlot::Acc2D, &acc2d);
  TKuvDoc* layout = NewDocument(11);
  ASSERT_TRUE(layout->IsLayout());
  EXPECT_TRUE(pers.asked.empty()) << "not even for the idle tool the constructor makes";
  // Creating the layout may already have put commands to this handler; only the one sent next
  // should be counted.
  acc2d.asked.clear();
  EXPECT_EQ(layout->DoMenuChoice(27001), kCmdNotMine);
  EXPECT_TRUE(pers.asked.empty());
  EXPECT_EQ(acc2d.asked, std::vector<std::int16_t>{27001});
  EXPECT_EQ(StatusLine(layout), "\"Compute Perspective\" is not available here.");

  TKuvDoc* plain = NewDocument();
  pers.asked.clear();
  EXPECT_EQ(plain->DoMenuChoice(27001), kCmdDone);
  EXPECT_EQ(pers.asked, std::vector<std::int16_t>{27001});
}

TEST_F(DispatchTest, ThirtyTwoBitCommand_ReachesTheDispatcherByItsLow16Bits)
{
  FakeHandler etat;
  RegisterCommandHandler(HandlerSlot::Etat, &etat);
  TKuvDoc* doc = NewDocument();
  etat.asked.clear();
  // 65536 is 0x10000, whose low 16 bits are 0, so no handler is asked. 65536 + 31050 keeps 31050
  // in its low bits, and that is the number the handler sees.
  EXPECT_TRUE(doc->DoMenuCommand(65536)) << "low bits 0: handled without effect";
  EXPECT_TRUE(etat.asked.empty());
  EXPECT_FALSE(doc->DoMenuCommand(65536 + 31050)) << "an unknown state command goes on to the framework";
  EXPECT_EQ(etat.asked, std::vector<std::int16_t>{31050});
}

TEST_F(DispatchTest, AutoSave_PostsASaveOnlyAfterMoreThan600Ticks)
{
  gPref->fAutoSave = 1;
  TKuvDoc* doc = NewDocument();
  doc->DocumentModified(1);
  ResetAutoSaveClock();
  ticks = 601;
  doc->AutoSave();
  EXPECT_EQ(application->CountPostedCommands(), 0u) << "a document never saved would ask where, so it is left";
  std::unique_ptr<platform::TFile> file = static_cast<platform::TDocument*>(doc)->DoMakeFile(platform::cSaveAs);
  ASSERT_NE(file, nullptr);
  file->Specify(std::filesystem::temp_directory_path() / "kuv-autosave.kf01");
  doc->SetFile(std::move(file));
  // Starts the interval again from zero, so that the first step's 601 is not measured from the
  // check made above.
  ResetAutoSaveClock();
  struct Step {
    std::uint32_t tick;
    // A running total, since the queue is not emptied between steps. The check at 1201 comes 600
    // ticks after the save at 601 and adds nothing; 1202 is 601 after it and adds the second. Had
    // 1201 restarted the clock, 1202 would have added none.
    std::size_t posted;
  };
  // 601 ticks after the last check saves; 600 do not (and do not restart the clock).
  const Step steps[] = {{601, 1}, {1201, 1}, {1202, 2}, {1803, 3}, {2403, 3}};
  for (const Step& s : steps) {
    ticks = s.tick;
    doc->AutoSave();
    EXPECT_EQ(application->CountPostedCommands(), s.posted) << "at tick " << s.tick;
  }
  // Running a command may post another, hence the loop. It must finish before the file is removed,
  // or a waiting save could write it again.
  while (application->CountPostedCommands() > 0)
    application->ProcessPostedCommands();
  std::filesystem::remove(std::filesystem::temp_directory_path() / "kuv-autosave.kf01");
}

// The automatic save never asks: a file another program changed, or one whose folder became
// read-only, waits for a Save the person asks for, which asks or says why.
TEST_F(DispatchTest, AutoSave_LeavesAFileChangedOutsideOrNotWritableToTheNextSaveAsked)
{
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    // Runs after the document's own save and before the automatic one, so it is the sole
    // difference between the rows. The row that does nothing shows that a save would otherwise be
    // posted.
    std::function<void(const fs::path&)> meanwhile;
    std::size_t posted;
  };
  const Case cases[] = {
      {"unchanged", [](const fs::path&) {}, 1},
      {"changed by another program",
       [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << "outside"; }, 0},
      {"folder made read-only",
       [](const fs::path& file) { fs::permissions(file.parent_path(), fs::perms::owner_write, fs::perm_options::remove); },
       0},
  };
  gPref->fAutoSave = 1;
  for (const Case& c : cases) {
    // A folder of its own, because one row takes away write permission and the shared temporary
    // folder must keep it.
    const fs::path folder = fs::temp_directory_path() / "kuv-autosave-quiet";
    fs::create_directories(folder);
    const fs::path path = folder / "room.kf01";
    TKuvDoc* doc = NewDocument();
    std::unique_ptr<platform::TFile> file = static_cast<platform::TDocument*>(doc)->DoMakeFile(platform::cSaveAs);
    ASSERT_NE(file, nullptr);
    file->Specify(path);
    doc->SetFile(std::move(file));
    // Puts a real file on disk first, which the later outside change can then differ from.
    doc->DoSave(platform::cSave);
    ASSERT_TRUE(fs::exists(path)) << c.name;
    doc->DocumentModified(1);
    c.meanwhile(path);
    ResetAutoSaveClock();
    ticks = 601;
    doc->AutoSave();
    EXPECT_EQ(application->CountPostedCommands(), c.posted) << c.name;
    while (application->CountPostedCommands() > 0)
      application->ProcessPostedCommands();
    // Write permission has to come back before remove_all, which cannot delete entries from a
    // folder it may not write to.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    doc->Close(false);
    application->ProcessPostedCommands();
    fs::remove_all(folder);
  }
}

// A repetitive tool and a one-shot tool have separate slots, and a new tool replaces only the one
// of its own kind: 1611 pushes out 1610, and 1600 pushes out 9998. The notice naming the successor
// must precede the deletion, while the old tool still exists.
TEST_F(DispatchTest, ToolSlots_OneOfEachKindAndTheReplacedToolIsToldFirst)
{
  RegisterFake(9998, true);
  RegisterFake(1600, true);
  RegisterFake(1610, false);
  RegisterFake(1611, false);
  TKuvDoc* doc = NewDocument();
  log.clear();
  ASSERT_EQ(doc->DoMenuChoice(1610), kCmdDone);
  EXPECT_EQ(doc->GetRepetitive()->GetCommand(), 9998u) << "a one-shot tool leaves the repetitive tool in place";
  ASSERT_EQ(doc->DoMenuChoice(1611), kCmdDone);
  EXPECT_EQ(log, (std::vector<std::string>{"before delete 1610 for 1611", "delete 1610"}));
  log.clear();
  ASSERT_EQ(doc->DoMenuChoice(1600), kCmdDone);
  EXPECT_EQ(log, (std::vector<std::string>{"before delete 9998 for 1600", "delete 9998"}));
  // The active tool is the one chosen last, even though the one-shot slot is still occupied by
  // 1611.
  EXPECT_EQ(doc->FonctionActive()->GetCommand(), 1600u);
  EXPECT_EQ(doc->GetOneShot()->GetCommand(), 1611u) << "the other slot keeps its tool";
}

// A tool can fail at two stages with different answers. If it is made but IFonction returns an
// error, that code comes back unchanged from DoMenuChoice; if the maker returns null, the command
// counts as done. Either way the idle tool must be the same object as before.
TEST_F(DispatchTest, ToolWhoseInitialiserFails_LeavesTheToolsAsTheyWere)
{
  class Refusing : public Fonction {
  public:
    Refusing() : Fonction(1612) {}
    bool EstRepetitive() const override { return false; }
    std::int16_t IFonction(TKuvDoc*, std::uint32_t) override { return -108; }
  };
  RegisterFake(9998, true);
  RegisterToolMaker(1612, [](std::uint32_t) { return std::make_unique<Refusing>(); });
  RegisterToolMaker(1613, [](std::uint32_t) { return std::unique_ptr<Fonction>(); });
  TKuvDoc* doc = NewDocument();
  Fonction* idle = doc->FonctionActive();
  EXPECT_EQ(doc->DoMenuChoice(1612), -108);
  EXPECT_EQ(doc->DoMenuChoice(1613), kCmdDone) << "a tool that cannot be allocated is skipped";
  EXPECT_EQ(doc->FonctionActive(), idle);
}

TEST_F(DispatchTest, PostedCommands_RunInTheOrderPosted)
{
  FakeHandler etat;
  RegisterCommandHandler(HandlerSlot::Etat, &etat);
  // Opened through the application so that the commands posted on opening are still waiting when
  // 31050 joins them, which is why it is expected last.
  application->OpenNew(platform::cNew);
  auto* doc = dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  doc->PostCommand(new TCommandKuV(31050, doc));
  application->ProcessPostedCommands();
  // 31057 (hidden lines off) runs at once while the views are made; the rest in the order posted.
  EXPECT_EQ(etat.asked, (std::vector<std::int16_t>{31057, 31000, 32235, 32230, 32302, 31050}));
  EXPECT_TRUE(doc->GetDrawingView()->IsTarget()) << "32302 makes the drawing view the target";
}

TEST_F(DispatchTest, HiddenLineDisplay_IsReestablishedWhenTheViewsAreMade)
{
  FakeHandler etat;
  RegisterCommandHandler(HandlerSlot::Etat, &etat);
  TKuvDoc* doc = NewDocument();
  PersParam& pers = *doc->GetPreferences()->fPersParam;
  struct Case {
    std::uint8_t display, section;
    std::int16_t issued;
  };
  // The section flag matters only while hidden-line display is on: it turns 31042 into 31041. With
  // display off the answer is 31057 even though the section flag is set.
  for (const Case& c : {Case{1, 0, 31042}, Case{1, 1, 31041}, Case{0, 1, 31057}}) {
    pers.fHiddenLineDisplay = c.display;
    pers.fSectionOn = c.section;
    etat.asked.clear();
    doc->DoPostMakeViews(false);
    ASSERT_FALSE(etat.asked.empty());
    // Checking the first entry is enough, as this command is issued at once and the others wait in
    // the queue.
    EXPECT_EQ(etat.asked.front(), c.issued) << int(c.display) << int(c.section);
    application->ProcessPostedCommands();
  }
}

// With a null document, command 11 goes to the application, which opens a layout. The existing
// document must neither receive it nor change kind.
TEST_F(DispatchTest, CommandWithoutDocument_GoesToTheApplication)
{
  TKuvDoc* doc = NewDocument();
  std::size_t before = application->GetDocuments().size();
  application->PostCommand(new TCommandKuV(11, nullptr));
  application->ProcessPostedCommands();
  ASSERT_EQ(application->GetDocuments().size(), before + 1);
  EXPECT_TRUE(dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get())->IsLayout());
  EXPECT_FALSE(doc->IsLayout());
}

// With 510 letters and a two-byte character the text has 512 bytes; cutting at 511 would split
// that character, so 510 remain. With 509 letters, the character and a z, the cut at 511 falls
// just after the character and drops only the z.
TEST_F(DispatchTest, DeferredAlertText_KeepsAtMost511BytesCutOnACharacterBoundary)
{
  const std::string e = "\xC3\xA9";  // two bytes
  struct Case {
    std::string text;
    std::size_t kept;
  };
  const Case cases[] = {
      {std::string(511, 'a'), 511},
      {std::string(600, 'a'), 511},
      {std::string(510, 'a') + e, 510},
      {std::string(509, 'a') + e + "z", 511},
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TCommandAlerteStrKuV(31800, c.text).GetText().size(), c.kept) << c.text.size();
}

TEST_F(DispatchTest, MessageCommand_ShowsTheMessageInTheStatusLine)
{
  TKuvDoc* doc = NewDocument();
  doc->PostCommand(new TCommandMessageKuV(doc, 408));
  // Posting merely queues the message, so the status line is read after the queue has run.
  application->ProcessPostedCommands();
  EXPECT_EQ(StatusLine(doc), "Ready.");
}

// The automatic room's second click bounds the search for the walls; only the third places the
// label. Each step's prompt asks for what that click does.
TEST_F(DispatchTest, RoomFoundAutomatically_AsksForTheSearchClickAndTheLabelClickByWhatTheyDo)
{
  NewDocument();
  for (std::uint32_t command : {1608u, 1618u}) {
    SCOPED_TRACE(command);
    // Steps count from 0, so 0, 1 and 2 are the prompts for the first, second and third click.
    const std::string inside = PromptOf(command, 0);
    const std::string bound = PromptOf(command, 1);
    const std::string label = PromptOf(command, 2);
    EXPECT_NE(inside.find("inside the room"), std::string::npos) << inside;
    EXPECT_EQ(bound.find("label"), std::string::npos) << bound;
    EXPECT_NE(bound.find("outside the room"), std::string::npos) << bound;
    EXPECT_NE(label.find("label"), std::string::npos) << label;
  }
}

// A command's confirmation on the status line is its words alone, never its number.
TEST_F(DispatchTest, StatusLineAfterACommand_ShowsItsWordsWithoutItsNumber)
{
  TKuvDoc* doc = NewDocument();
  EXPECT_EQ(doc->DoMenuChoice(31057), kCmdDone);
  // Comparing the whole line, and not a part of it, is what rules out a number before or after the
  // words.
  EXPECT_EQ(StatusLine(doc), "All lines are shown.");
}

}  // namespace
}  // namespace kuvtest
