// The program's launch and quit with an application preference file that cannot be read: the person is
// told once, the defaults are in force, and the file is kept rather than written over.
#include "ShellFixture.h"

#include "database/PrefFiles.h"
#include "platform/framework/Controls.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

Bytes FileBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void PutBytes(const fs::path& path, const Bytes& bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test has a preferences folder of its own.
class PrefFileLaunchTest : public kuvtest::ShellFixture {
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fFolder = fs::path(KUV_TEST_OUTPUT_DIR) / "launch-prefs" / info->name();
    fs::remove_all(fFolder);
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    fPrevious = previous != nullptr ? previous : "";
    ::setenv("XDG_CONFIG_HOME", fFolder.c_str(), 1);
    ShellFixture::SetUp();
  }
  void TearDown() override
  {
    ShellFixture::TearDown();
    ::setenv("XDG_CONFIG_HOME", fPrevious.c_str(), 1);
  }

  fs::path AppFile() const { return fFolder / "KuV" / "KuVUserApp.prf"; }

  // The texts of the questions the launch posted, each answered with OK.
  std::vector<std::string> LaunchAndAnswer(std::size_t questions)
  {
    std::vector<std::string> shown(questions);
    for (std::string& text : shown)
      runner.ExpectDialog()
          .Inspect([&text](platform::TWindow& w) {
            if (auto* stat = dynamic_cast<platform::TStaticText*>(w.FindSubView('stat')))
              text = stat->GetText();
          })
          .Press('okok');
    EXPECT_EQ(TKuvDoc_AtLaunch(), 0);
    application->ProcessPostedCommands();
    return shown;
  }

  fs::path fFolder;
  std::string fPrevious;
};

TEST_F(PrefFileLaunchTest, CutFile_IsToldOnceKeptAsideAndNotWrittenOver)
{
  // A whole file written by the program with one setting changed, then cut by its last 4 bytes.
  gPref->fMuet = 1;
  PreferenceApp::ReleaseGlobalsPrefsKuv();
  const Bytes whole = FileBytes(AppFile());
  ASSERT_GT(whole.size(), 4u);
  const Bytes cut = whole.substr(0, whole.size() - 4);
  PutBytes(AppFile(), cut);

  const std::vector<std::string> told = LaunchAndAnswer(1);
  EXPECT_EQ(runner.CountDialogsRun(), 1u) << "told once";
  EXPECT_EQ(runner.CountPendingScripts(), 0u);
  EXPECT_EQ(told.front(), GetKuvMessage(540));
  ASSERT_NE(gPref, nullptr);
  EXPECT_EQ(gPref->fMuet, 0) << "the defaults are in force";
  EXPECT_TRUE(FileBytes(AppFile().string() + ".damaged") == cut) << "the cut file is kept under its kept name";

  // A document made now tells nothing more.
  TKuvDoc* doc = NewDocument();
  application->ProcessPostedCommands();
  EXPECT_EQ(runner.CountDialogsRun(), 1u);
  doc->Close(false);
  application->ProcessPostedCommands();

  gPref->fMuet = 1;
  EXPECT_EQ(TKuvDoc_AtExit(), 0);
  EXPECT_TRUE(FileBytes(AppFile().string() + ".damaged") == cut) << "quitting keeps the cut file";
  // and writes the settings in force in a new file.
  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
  EXPECT_EQ(GetPrefFileFound(PreferenceAppFile), PrefFileFound::Whole);
  EXPECT_EQ(gPref->fMuet, 1);
  EXPECT_TRUE(runner.GetProblems().empty());
}

TEST_F(PrefFileLaunchTest, NewerVersionsFile_IsToldOnceAndLeftAsItIs)
{
  PreferenceApp::ReleaseGlobalsPrefsKuv();
  Bytes newer = FileBytes(AppFile());
  ASSERT_GE(newer.size(), 32u);
  // Words lie little-endian: the year '2005' is stored "5002"; a later program writes '2009'.
  newer[16] = '9';
  PutBytes(AppFile(), newer);

  const std::vector<std::string> told = LaunchAndAnswer(1);
  EXPECT_EQ(told.front(), GetKuvMessage(541));
  EXPECT_EQ(gPref->fMuet, 0);
  EXPECT_FALSE(fs::exists(AppFile().string() + ".damaged"));
  gPref->fMuet = 1;
  EXPECT_EQ(TKuvDoc_AtExit(), 0);
  EXPECT_TRUE(FileBytes(AppFile()) == newer) << "quitting does not write over a newer version's file";
  for (const fs::directory_entry& entry : fs::directory_iterator(fFolder / "KuV"))
    EXPECT_EQ(entry.path().filename().string().find("KuVUserApp.prf."), std::string::npos)
        << "no copy beside it: " << entry.path();
}

}  // namespace
