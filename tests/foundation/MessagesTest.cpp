// Alerts, question dialogs, posted alerts, status messages, sounds and the Option key.
#include "foundation/Messages.h"
#include "platform/ScriptedDialogServer.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Kind = ScriptedDialogServer::Asked::Kind;

// The general messages these tests show, in place of the shipped table.
const char kTestMessages[] =
    "1\tPlain message.\n"
    "2\tFile %s not found.\n"
    "3\t%d of %d done\n"
    "4\tValue %d\n";

// gMess is a global, so each test swaps in its own four-line table and clears it afterwards. The
// server is a member, so each test gets a new one with nothing recorded yet.
class MessagesTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Frees a table an earlier test may have loaded, before the pointer is overwritten.
    FreeMessageTables();
    gMess = new ResSTR(kGeneralMessages, kTestMessages);
  }
  void TearDown() override
  {
    FreeMessageTables();
  }

  ScriptedDialogServer server;
};

TEST_F(MessagesTest, AlerteFormatsTheMessageIntoAlert1000AndAnswersItsItem)
{
  server.answers = {2};
  EXPECT_EQ(Alerte(3, 4, 7), 2);
  ASSERT_EQ(server.asked.size(), 1u);
  EXPECT_EQ(server.asked[0].kind, Kind::Alert);
  EXPECT_EQ(server.asked[0].resource, kAlertResource);
  EXPECT_EQ(server.asked[0].text, "4 of 7 done");
}

TEST_F(MessagesTest, AlerteKeepsTheFirst255Characters)
{
  // "File " takes 5 characters, so 250 of the 300 n's remain and the end of the message is lost.
  std::string name(300, 'n');
  Alerte(2, name.c_str());
  ASSERT_EQ(server.asked.size(), 1u);
  EXPECT_EQ(server.asked[0].text.size(), 255u);
  EXPECT_EQ(server.asked[0].text, ("File " + name).substr(0, 255));
}

TEST_F(MessagesTest, QuestionsUseTheirViewsAndKeep511Characters)
{
  std::string name(600, 'q');
  std::string full = ("File " + name + " not found.").substr(0, 511);
  struct Case {
    std::uint32_t answer;
    std::uint32_t expectedAnswer;
    std::int16_t view;
    std::string text;
  };
  // The answers must be set before the table below, whose entries make the calls. Braced
  // initializers run from left to right, so the first call takes 'okok' and also becomes asked[0].
  server.answers = {'okok', 'cncl', 'remo', 'stop'};
  const Case cases[] = {
      {Question1(2, name.c_str()), 'okok', kQuestionView, full},
      {Question2(3, 1, 2), 'cncl', kTwoButtonQuestionView, "1 of 2 done"},
      {Question(1060, 2, "lib"), 'remo', 1060, "File lib not found."},
      {Question1("Literal %d", 5), 'stop', kQuestionView, "Literal 5"},
  };
  ASSERT_EQ(server.asked.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cases[i].answer, cases[i].expectedAnswer);
    EXPECT_EQ(server.asked[i].kind, Kind::Question);
    EXPECT_EQ(server.asked[i].resource, cases[i].view);
    EXPECT_EQ(server.asked[i].text, cases[i].text);
  }
  EXPECT_EQ(server.asked[0].text.size(), 511u);
}

// Outside text is shown, never used as a format.
TEST_F(MessagesTest, OutsideTextReachesTheDialogUnchanged)
{
  QuestionStr(kQuestionView, "100% sure: %s%n %d");
  // The argument is put in once and not scanned again, so its own %s%n stays visible in the
  // result.
  Question1(2, "%s%n");
  QuestionStr(kQuestionView, nullptr);
  ASSERT_EQ(server.asked.size(), 3u);
  EXPECT_EQ(server.asked[0].text, "100% sure: %s%n %d");
  EXPECT_EQ(server.asked[1].text, "File %s%n not found.");
  EXPECT_EQ(server.asked[2].text, "");
}

TEST_F(MessagesTest, AMissingMessageShowsTheUndefinedText)
{
  Question1(77);
  Alerte(0);
  ASSERT_EQ(server.asked.size(), 2u);
  EXPECT_EQ(server.asked[0].text, "Undefined Message");
  EXPECT_EQ(server.asked[1].text, "");
}

TEST_F(MessagesTest, TheQuestionDialogReopensWhereTheUserLeftIt)
{
  // Two moves serve four dialogs: the first is left at 120, 80, where the second opens and is
  // moved to 300, 200. The last two open there, since Question1, Question2 and Question share one
  // position.
  server.moves = {{120, 80}, {300, 200}};
  Question1(1);
  Question2(1);
  Question(1057, 1);
  Question1(1);
  ASSERT_EQ(server.asked.size(), 4u);
  EXPECT_EQ(server.asked[1].positionIn.h, 120);
  EXPECT_EQ(server.asked[1].positionIn.v, 80);
  EXPECT_EQ(server.asked[2].positionIn.h, 300);
  EXPECT_EQ(server.asked[2].positionIn.v, 200);
  EXPECT_EQ(server.asked[3].positionIn.h, 300);
  EXPECT_EQ(server.asked[3].positionIn.v, 200);
}

TEST_F(MessagesTest, APostedAlertShowsItsMessageWhenTheCommandRuns)
{
  // Posting only queues the command with the message number; nothing is shown until RunPosted. No
  // arguments travel with it, so the %d of message 4 appears as written.
  PostAlerte(4);
  EXPECT_TRUE(server.asked.empty());
  ASSERT_EQ(server.posted.size(), 1u);
  EXPECT_EQ(server.posted[0].command, kPostedAlertCommand);
  EXPECT_EQ(server.posted[0].message, 4);
  server.RunPosted();
  ASSERT_EQ(server.asked.size(), 1u);
  EXPECT_EQ(server.asked[0].resource, kQuestionView);
  EXPECT_EQ(server.asked[0].text, "Value %d");
}

TEST_F(MessagesTest, PrintMessageWritesTheStatusLineCutTo255)
{
  std::string name(400, 's');
  EXPECT_EQ(PrintMessage(GetKuvMessage(3), 1, 3), 0);
  EXPECT_EQ(PrintMessage("%s", name.c_str()), 0);
  ASSERT_EQ(server.statusTexts.size(), 2u);
  EXPECT_EQ(server.statusTexts[0], "1 of 3 done");
  EXPECT_EQ(server.statusTexts[1], name.substr(0, 255));
}

TEST_F(MessagesTest, MessageSonorePlaysTheSoundOfEachEventCode)
{
  // Every sound the cases name is made available, 0 included, so a beep here comes from the code
  // and not from a missing sound.
  server.sounds = {0, 128, 130, 131, 132, 133, 134};
  struct Case {
    std::uint32_t code;
    std::int16_t sound;  // -1: the system beep
  };
  // The last three codes all fall to sound 132. 0x40001 shows that the whole code is compared,
  // since 0x40000 gives 131.
  const Case cases[] = {
      {0x10000, -1}, {0x20000, 0},   {0x30000, 133}, {0x40000, 131}, {0x50000, 130},
      {0x60000, 134}, {0x90000, 128}, {0x70000, 132}, {0, 132},      {0x40001, 132},
  };
  for (const Case& c : cases) {
    server.played.clear();
    server.beeps = 0;
    MessageSonore(c.code);
    if (c.sound < 0) {
      EXPECT_TRUE(server.played.empty()) << std::hex << c.code;
      EXPECT_EQ(server.beeps, 1) << std::hex << c.code;
    } else {
      EXPECT_EQ(server.played, std::vector<std::int16_t>{c.sound}) << std::hex << c.code;
      EXPECT_EQ(server.beeps, 0) << std::hex << c.code;
    }
  }
}

TEST_F(MessagesTest, AMissingSoundGivesTheBeep)
{
  // 0x30000 asks for sound 133, and only 131 is there.
  server.sounds = {131};
  MessageSonore(0x30000);
  EXPECT_TRUE(server.played.empty());
  EXPECT_EQ(server.beeps, 1);
}

// The preference as a higher layer would answer it.
class FixedOptionKeyPreference final : public OptionKeyPreference {
public:
  explicit FixedOptionKeyPreference(bool invert) : invert_(invert) {}
  bool InvertsOptionKey() override { return invert_; }

private:
  bool invert_;
};

TEST_F(MessagesTest, TheOptionKeyIsInvertedByTheRegisteredPreference)
{
  struct Case {
    bool held;
    bool invert;
    bool expected;
  };
  // The answer is true when exactly one of held and invert is true.
  const Case cases[] = {
      {false, false, false}, {true, false, true}, {false, true, true}, {true, true, false}};
  for (const Case& c : cases) {
    server.optionKey = c.held;
    FixedOptionKeyPreference preference(c.invert);
    // The preference is local to the loop body, so the former registration, which Set returns,
    // must be put back before the body ends; otherwise a dangling pointer would stay registered.
    OptionKeyPreference* previous = platform::Registration<OptionKeyPreference>::Set(&preference);
    EXPECT_EQ(IsKuvOptionKeyDown(), c.expected) << c.held << c.invert;
    platform::Registration<OptionKeyPreference>::Set(previous);
  }
}

TEST_F(MessagesTest, WithoutARegisteredPreferenceTheOptionKeyIsAsHeld)
{
  // This holds only if earlier tests put back what they registered.
  ASSERT_EQ(platform::Registration<OptionKeyPreference>::Get(), nullptr);
  for (bool held : {false, true}) {
    server.optionKey = held;
    EXPECT_EQ(IsKuvOptionKeyDown(), held);
  }
}

}  // namespace
