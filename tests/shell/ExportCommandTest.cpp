// File > Export...: the format dialog, the save dialog of the chosen format, the written file, and a
// failed export that keeps the previous file.
#include "ShellFixture.h"

#include "platform/framework/FileDialogs.h"
#include "platform/framework/Controls.h"
#include "shell/ExportCommand.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Drives the export command with scripted answers in place of a user, then checks what was asked,
// what landed on disk and which messages were shown. Answers are queued before the command runs,
// since the dialogs open inside DoMenuCommand. Most tests go through Export, which also checks
// that no script is left over and no problem was recorded; the replace test queues its own scripts
// because it needs a second dialog. The tests share one output path, which SetUp empties so that
// checks on the folder's contents see only the current test's files.
class ExportCommandTest : public kuvtest::ShellFixture {
protected:
  void SetUp() override
  {
    ShellFixture::SetUp();
    platform::SetFileDialogs(&dialogs);
    folder = fs::path(KUV_TEST_OUTPUT_DIR) / "shell-export";
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override
  {
    // The registered pointer refers to a member of this fixture, so it is cleared before the
    // fixture object goes away.
    platform::SetFileDialogs(nullptr);
    ShellFixture::TearDown();
  }
  // Chooses format item `item` of the export dialog (or cancels it) and the file name.
  void Export(TKuvDoc* doc, std::int16_t item, const fs::path& file, bool confirm = true)
  {
    auto& script = runner.ExpectDialog().Choose('frmt', item);
    script.Press(confirm ? 'okok' : 'cncl');
    // A cancelled format dialog must not lead to a save dialog, so no answer is queued for one and
    // `file` goes unused.
    if (confirm)
      dialogs.AnswerPutFile(file);
    // A failed ASSERT here returns from this helper only; the calling test carries on with its own
    // checks.
    ASSERT_TRUE(doc->DoMenuCommand(kExportCommand));
    EXPECT_EQ(runner.CountPendingScripts(), 0u);
    // The streamed front() is evaluated only when the check fails, that is when the list has an
    // entry.
    EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
  }
  static std::string Read(const fs::path& p)
  {
    // Binary mode keeps line ends as written, so the comparisons are byte for byte. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  platform::ScriptedFileDialogs dialogs;
  fs::path folder;
};

TEST_F(ExportCommandTest, ChosenFormatGivesItsPromptSuffixAndFile)
{
  TKuvDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  Export(doc, 5, folder / "world");
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(dialogs.GetAsked()[0].prompt, "Save as a VRML 2.0 world:");
  EXPECT_EQ(fs::path(dialogs.GetAsked()[0].defaultName).extension(), ".WRL");
  // The answer was "world", so finding the text here shows that the export added the suffix
  // itself.
  const std::string text = Read(folder / "world.WRL");
  EXPECT_EQ(text.substr(0, 16), "#VRML V2.0 utf8\n");
  EXPECT_EQ(text.substr(text.size() - 2), "]}");
  EXPECT_EQ(gOutputFormat, 1);
  EXPECT_TRUE(runner.GetAlertsShown().empty());
}

TEST_F(ExportCommandTest, CancelledFormatDialogWritesNothing)
{
  TKuvDoc* doc = NewDocument();
  Export(doc, 4, folder / "plot", false);
  EXPECT_TRUE(dialogs.GetAsked().empty());
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ExportCommandTest, FailedExportKeepsThePreviousFileAndTellsTheUser)
{
  TKuvDoc* doc = NewDocument();
  const fs::path target = folder / "view.jpg";
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the export starts.
  std::ofstream(target, std::ios::binary) << "previous";
  // Without a view image on this headless stand the JPEG export fails.
  Export(doc, 3, target);
  EXPECT_EQ(Read(target), "previous");
  ASSERT_EQ(runner.GetErrorsShown().size(), 1u);
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with this text; the reason after it is left open.
  EXPECT_EQ(runner.GetErrorsShown()[0].rfind("\"view.jpg\" could not be exported.", 0), 0u) << runner.GetErrorsShown()[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
  EXPECT_EQ(gOutputFormat, 1);
}

TEST_F(ExportCommandTest, TheSaveDialogKnowsTheSuffixItsNameWillTake)
{
  TKuvDoc* doc = NewDocument();
  Export(doc, 4, folder / "plot.HPGL2");
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(dialogs.GetAsked()[0].defaultSuffix, ".HPGL2");
}

TEST_F(ExportCommandTest, ANameTypedWithoutItsSuffixAsksBeforeReplacingTheFileItNames)
{
  // A save dialog that asked about "world" only, not about the file "world.WRL" the export writes.
  struct Case {
    const char* name;
    platform::CommandNumber answer;
    bool replaced;
  } const cases[] = {{"cancelled", 'cncl', false}, {"confirmed", 'okok', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKuvDoc* doc = NewDocument();
    const fs::path target = folder / "world.WRL";
    std::ofstream(target, std::ios::binary) << "previous";
    std::string asked;
    runner.ExpectDialog().Choose('frmt', 5).Press('okok');
    dialogs.AnswerPutFile(folder / "world");
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) {
          if (auto* text = dynamic_cast<platform::TStaticText*>(w.FindSubView('stat')))
            asked = text->GetText();
        })
        .Press(c.answer);
    ASSERT_TRUE(doc->DoMenuCommand(kExportCommand));
    EXPECT_EQ(runner.CountPendingScripts(), 0u);
    EXPECT_TRUE(runner.GetProblems().empty());
    EXPECT_NE(asked.find("\"world.WRL\" already exists."), std::string::npos) << asked;
    // "previous" gives npos, so the comparison is false as the cancelled case expects; a new VRML
    // file gives 0, hence true.
    EXPECT_EQ(Read(target).rfind("#VRML V2.0 utf8\n", 0) == 0, c.replaced) << Read(target);
    // Both cases write the same name, so one entry is right on the second pass too.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
    EXPECT_TRUE(runner.GetErrorsShown().empty());
  }
}

TEST_F(ExportCommandTest, OnlyAFileTheDialogWasNotAskedAboutIsAsked)
{
  std::ofstream(folder / "plot.HPGL2") << "previous";
  fs::create_directories(folder / "drawer.HPGL2");
  struct Case {
    const char* chosen;
    const char* target;
    bool ask;
  } const cases[] = {
      {"plot", "plot.HPGL2", true},           // typed without its suffix: the dialog saw "plot"
      {"plot.HPGL2", "plot.HPGL2", false},    // typed in full: the dialog asked already
      {"new", "new.HPGL2", false},            // nothing there to replace
      {"drawer", "drawer.HPGL2", false},      // a folder is not replaced: the export fails and says so
      {"plot.hp", "plot.hp", false},          // a suffix of the user's own is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const fs::path target = platform::WithDefaultSuffix(folder / c.chosen, ".HPGL2");
    EXPECT_EQ(target, folder / c.target);
    // The question needs a target that differs from the chosen path and is an existing file:
    // "plot" becomes "plot.HPGL2", which exists, while "new" becomes "new.HPGL2", which does not.
    EXPECT_EQ(MustAskToReplace(folder / c.chosen, target), c.ask);
  }
}

TEST_F(ExportCommandTest, AFailedExportNamesTheFileAndTheReason)
{
  fs::create_directories(folder / "drawer.WRL");
  struct Case {
    fs::path chosen;
    const char* text;
  } const cases[] = {
      {folder / "missing" / "dir" / "world",
       "\"world.WRL\" could not be exported. Any file of that name was left as it was. The folder it was to be "
       "saved in does not exist."},
      {folder / "drawer",
       "\"drawer.WRL\" could not be exported. Any file of that name was left as it was. There is a folder of that "
       "name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.string());
    TKuvDoc* doc = NewDocument();
    // The runner keeps its errors from one case to the next, so each case is measured against the
    // count before it: 0 to 1, then 1 to 2.
    const std::size_t before = runner.GetErrorsShown().size();
    Export(doc, 5, c.chosen);
    ASSERT_EQ(runner.GetErrorsShown().size(), before + 1);
    EXPECT_EQ(runner.GetErrorsShown().back(), c.text);
    EXPECT_TRUE(runner.GetAlertsShown().empty());
  }
  // The failed exports must neither create the missing folders nor put anything inside the folder
  // that holds the target's name.
  EXPECT_FALSE(fs::exists(folder / "missing"));
  EXPECT_TRUE(fs::is_empty(folder / "drawer.WRL"));
}

}  // namespace
