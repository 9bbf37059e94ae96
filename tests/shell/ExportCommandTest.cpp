// File > Export...: the format dialog, the save dialog of the chosen format, the written file, and a
// failed export that keeps the previous file.
#include "ShellFixture.h"

#include "platform/framework/FileDialogs.h"
#include "shell/ExportCommand.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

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
    platform::SetFileDialogs(nullptr);
    ShellFixture::TearDown();
  }
  // Chooses format item `item` of the export dialog (or cancels it) and the file name.
  void Export(TKuvDoc* doc, std::int16_t item, const fs::path& file, bool confirm = true)
  {
    auto& script = runner.ExpectDialog().Choose('frmt', item);
    script.Press(confirm ? 'okok' : 'cncl');
    if (confirm)
      dialogs.AnswerPutFile(file);
    ASSERT_TRUE(doc->DoMenuCommand(kExportCommand));
    EXPECT_EQ(runner.CountPendingScripts(), 0u);
    EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
  }
  static std::string Read(const fs::path& p)
  {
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
  std::ofstream(target, std::ios::binary) << "previous";
  // Without a view image on this headless stand the JPEG export fails.
  Export(doc, 3, target);
  EXPECT_EQ(Read(target), "previous");
  ASSERT_EQ(runner.GetAlertsShown().size(), 1u);
  EXPECT_NE(runner.GetAlertsShown()[0].find("could not be exported"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
  EXPECT_EQ(gOutputFormat, 1);
}

}  // namespace
