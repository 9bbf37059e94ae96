// The print log "KUV.OUT" and the text answers used when no window system is registered.
#include "foundation/Messages.h"
#include "platform/framework/Dialogs.h"
#include "platform/system/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::filesystem::path LogPath()
{
  return platform::PreferencesSubFolder() / "KUV.OUT";
}

std::string ReadLog()
{
  std::ifstream in(LogPath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test is a new run of the program.
class PrintLogTest : public testing::Test {
protected:
  void SetUp() override { ResetPrintLog(); }
  void TearDown() override
  {
    ResetPrintLog();
    std::error_code ec;
    std::filesystem::remove_all(LogPath(), ec);
  }
};

TEST_F(PrintLogTest, ARunStartsWithOneSessionLineAndEndsLinesWithCrLf)
{
  EXPECT_EQ(KuvPrintf("first %d", 1), 7);
  EXPECT_EQ(KuvPrintf("second %s", "line"), 11);
  std::string log = ReadLog();
  ASSERT_TRUE(log.starts_with("Session : ")) << log;
  std::size_t header = log.find("\r\n");
  ASSERT_NE(header, std::string::npos);
  EXPECT_EQ(log.substr(header + 2), "first 1\r\nsecond line\r\n");
  EXPECT_EQ(log.find('\n'), header + 1) << "no bare line feed in the session line";
}

TEST_F(PrintLogTest, ANewRunEmptiesTheLog)
{
  KuvPrintf("old run");
  ResetPrintLog();
  KuvPrintf("new run");
  std::string log = ReadLog();
  EXPECT_EQ(log.find("old run"), std::string::npos);
  EXPECT_TRUE(log.starts_with("Session : "));
  EXPECT_TRUE(log.ends_with("\r\nnew run\r\n"));
}

// When the first opening fails the print is lost; a later print appends without a session line.
TEST_F(PrintLogTest, AFailedFirstOpeningLeavesLaterPrintsToAppend)
{
  std::filesystem::create_directory(LogPath());
  EXPECT_EQ(KuvPrintf("lost"), 0);
  EXPECT_EQ(KuvPrintf("lost too"), 0);
  std::filesystem::remove(LogPath());
  {
    std::ofstream earlier(LogPath(), std::ios::binary);
    earlier << "earlier\r\n";
  }
  EXPECT_EQ(KuvPrintf("kept"), 4);
  EXPECT_EQ(ReadLog(), "earlier\r\nkept\r\n");
}

// With no dialog server registered, alerts and questions write their text to the log and answer
// their default; a posted alert is shown at once.
TEST_F(PrintLogTest, WithoutAWindowSystemDialogsAnswerTheirDefaultAndWriteTheLog)
{
  ASSERT_EQ(platform::RegisteredDialogServer(), nullptr);
  FreeMessageTables();
  gMess = new ResSTR(kGeneralMessages, "1\tCannot open %s.\n2\tPosted alert.\n");
  EXPECT_EQ(Alerte(1, "plan.kf01"), 1);
  EXPECT_EQ(Question2(1, "%d"), static_cast<std::uint32_t>('okok'));
  EXPECT_EQ(QuestionStr(1060, "raw %s text"), static_cast<std::uint32_t>('okok'));
  PostAlerte(2);
  EXPECT_EQ(PrintMessage("status"), 0);
  MessageSonore(0x40000);
  EXPECT_FALSE(IsKuvOptionKeyDown());
  FreeMessageTables();
  std::string log = ReadLog();
  std::size_t body = log.find("\r\n") + 2;
  EXPECT_EQ(log.substr(body),
            "Cannot open plan.kf01.\r\nCannot open %d.\r\nraw %s text\r\nPosted alert.\r\n");
}

}  // namespace
