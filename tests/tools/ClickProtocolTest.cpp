// The click protocol of the tool bases: counting, repeated points, drags, failing final steps,
// old cells of the click table, the constrained-point slots and the prompt lookup.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "foundation/Messages.h"
#include "tools/FonctionT.h"

#include <memory>

namespace kuvtest {
namespace {

// A click-sequence tool that records its steps and answers its final step as told.
class ProbeT : public FonctionT {
public:
  // The limits are set in the body because they are members of the base class, whose constructor
  // has already given them its own defaults, such as two clicks.
  ProbeT(std::int32_t needed, std::uint8_t acceptRepeat, std::uint8_t mouseUp) : FonctionT(1401)
  {
    fNbClicsMax = needed;
    fAcceptRepeat = acceptRepeat;
    fMouseUpIsClick = mouseUp;
  }
  // The count goes back to zero only on success. After a failure it is left as it stands, so the
  // tests see what the base class itself does with the last click.
  std::int16_t Do() override
  {
    ++dos;
    if (answer == 0)
      fNbClics = 0;
    return answer;
  }
  std::int16_t answer = 0;
  int dos = 0;
};

class ClickProtocolTest : public ToolHarness {
protected:
  // The document takes ownership of the tool, so the raw pointer is good only while that tool
  // stays active. IFonction is checked with EXPECT because an ASSERT cannot be used in a function
  // that returns a value.
  ProbeT* Start(std::int32_t needed, std::uint8_t acceptRepeat = 0, std::uint8_t mouseUp = 0)
  {
    auto tool = std::make_unique<ProbeT>(needed, acceptRepeat, mouseUp);
    ProbeT* raw = tool.get();
    EXPECT_EQ(tool->IFonction(doc, 0), 0);
    doc->SetNewActiveFonction(std::move(tool));
    return raw;
  }
};

TEST_F(ClickProtocolTest, ClicksCountUntilTheFinalStep)
{
  struct Case {
    const char* name;
    std::uint8_t acceptRepeat;
    double secondX;
    int dos;
  };
  // In the middle case both clicks are at x = 100: the second is not counted and Do is not
  // reached. With repeats accepted, the same pair counts as two clicks and runs Do once.
  const Case cases[] = {
      {"two points run Do at the second", 0, 150, 1},
      {"the same view point again is ignored", 0, 100, 0},
      {"unless repeated points are accepted", 1, 100, 1},
  };
  for (const Case& c : cases) {
    ProbeT* tool = Start(2, c.acceptRepeat);
    Click(100, 100);
    EXPECT_EQ(tool->GetNbClics(), 1) << c.name;
    Click(c.secondX, 100);
    EXPECT_EQ(tool->dos, c.dos) << c.name;
    EXPECT_FALSE(Base().IsLocked()) << c.name;
  }
}

TEST_F(ClickProtocolTest, ADragCountsTheReleaseAsAClickUnlessAtThePressPosition)
{
  ProbeT* tool = Start(2, 0, 1);
  Move(100, 100);
  // The press is click 1. Releasing at the same place adds nothing, while the release at x = 150
  // completes the two clicks without a second press.
  Press(100, 100);
  EXPECT_TRUE(tool->UseMouseUp());
  Release(100, 100);
  EXPECT_EQ(tool->GetNbClics(), 1) << "a release where the press was is the same view point";
  EXPECT_EQ(tool->dos, 0);
  Move(150, 100);
  Release(150, 100);
  EXPECT_EQ(tool->dos, 1) << "the release elsewhere is click 2";
}

TEST_F(ClickProtocolTest, AFailingDoShowsMessage5AndKeepsItsLastClickOpen)
{
  dialogs->sounds = {131};
  ProbeT* tool = Start(2);
  tool->answer = -1;
  Click(100, 100);
  Click(200, 100);
  EXPECT_EQ(tool->dos, 1);
  EXPECT_TRUE(ShowsMessage(5));
  ASSERT_FALSE(dialogs->played.empty());
  EXPECT_EQ(dialogs->played.back(), 131) << "the failure sound";
  tool->answer = 0;
  Click(150, 100);
  EXPECT_EQ(tool->dos, 2) << "the next click replaces the last one and Do runs again";
  // Still two cells after three clicks: the click that followed the failure overwrote cell 2
  // instead of being added as a third.
  EXPECT_EQ(tool->GetNbCells(), 2u);
  XPoint2 second;
  tool->GetPntP(&second, 2);
  EXPECT_EQ(second, tool->GetLastPntP());
}

TEST_F(ClickProtocolTest, OldCellsOfTheClickTableStayUntilOverwritten)
{
  ProbeT* tool = Start(3);
  Click(-100, 0);
  Click(0, 0);
  Click(100, 0);
  // The preset value shows whether GetPnt3 wrote anything: asking for cell 4 of a three-cell table
  // must leave it as it is.
  XPoint3 out(-1, -1, -1);
  tool->GetPnt3(&out, 4);
  EXPECT_EQ(out, XPoint3(-1, -1, -1)) << "a cell the table never had leaves out alone";
  // The third click ran Do, which reset the count, so this click starts a new sequence and goes
  // into cell 1. Cell 3 still holds x = 100 from the sequence before.
  Click(150, 0);
  tool->GetPnt3(&out, 3);
  EXPECT_NEAR(out.x, 100, 1) << "cell 3 of the last sequence";
  tool->GetPnt3(&out, 1);
  EXPECT_NEAR(out.x, 150, 1);
}

TEST(FonctionTSlots, OutOfRangeSlotsGiveOrChangeNothing)
{
  FonctionT tool;
  XPoint3 p1(1, 0, 0);
  XPoint3 p5(5, 0, 0);
  XPoint3 p6(6, 0, 0);
  PntC c1, c5, c6;
  c1.Init(&p1);
  c5.Init(&p5);
  c6.Init(&p6);
  // The slots run from 1 to 5. Writing slot 6 is ignored, and reading at 0 or 7 falls back to slot
  // 1. DecalePntC moves each slot's content down by one, so slot 4 receives p5 while slot 5 keeps
  // its own copy.
  tool.SetPntC(c1, 1);
  tool.SetPntC(c5, 5);
  tool.SetPntC(c6, 6);
  EXPECT_EQ(tool.GetPntC(0).GetStoredPt(), p1);
  EXPECT_EQ(tool.GetPntC(7).GetStoredPt(), p1);
  EXPECT_EQ(tool.GetPntC(5).GetStoredPt(), p5) << "slot 6 does not exist";
  tool.DecalePntC();
  EXPECT_EQ(tool.GetPntC(4).GetStoredPt(), p5);
  EXPECT_EQ(tool.GetPntC(5).GetStoredPt(), p5) << "slot 5 stays";
}

TEST(FonctionTBases, InitialValues)
{
  FonctionT idle;
  EXPECT_EQ(idle.GetCommand(), 9998u);
  EXPECT_EQ(idle.GetNbClicsMax(), 2);
  EXPECT_TRUE(idle.EstRepetitive());
  // The base Do reports failure, so a tool that does not override it can never complete its final
  // step.
  EXPECT_EQ(idle.Do(), -1);
  FonctionEtat etat(32001);
  EXPECT_FALSE(etat.EstRepetitive());
  FoncDeformer deform;
  EXPECT_EQ(deform.GetNbClicsMax(), 1);
  EXPECT_EQ(deform.GetHistoPoints(), 1u);
  EXPECT_EQ(deform.GetHistoParams(), 1u);
}

// A prompt table in place of the program's for the time of a test.
class PromptTable {
public:
  // Swaps the global prompt table for one built from the test's text. The destructor deletes it
  // and restores the saved pointer, also when an assertion ends the test early. The text is kept
  // as a member so that it lives as long as the table.
  explicit PromptTable(const std::string& text) : fText(text)
  {
    fSaved = gFoncMess;
    gFoncMess = new ResSTR(kToolMessages, fText);
  }
  ~PromptTable()
  {
    delete gFoncMess;
    gFoncMess = fSaved;
  }

private:
  std::string fText;
  ResSTR* fSaved;
};

TEST(GetTexte, FindsTheLineOfACommandAndStep)
{
  const std::string longText(300, 'w');
  PromptTable table("1\t1024 : 10 : step ten\n"
                    "2\t10240 : 1 : other command\n"
                    "3\t1024:1: tight\n"
                    "4\t1024 : 1 : later line\n"
                    "5\t77 : 0 :   \n"
                    "6\t88 : 0 : " + longText + "\n"
                    "7\t1005 : 0 : the last line\n");
  struct Case {
    std::uint32_t command;
    std::int32_t step;
    std::string expected;
  };
  const Case cases[] = {
      {1024, 1, " tight"},
      {1024, 10, " step ten"},
      {10240, 1, " other command"},
      {1024, 2, "?"},
      {0, 0, "?"},
      {77, 0, "?"},
      {1005, 0, " the last line"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Fonction::GetTexte(c.command, c.step), c.expected) << c.command << ":" << c.step;
  const std::string longPrompt = Fonction::GetTexte(88, 0);
  EXPECT_GT(longPrompt.size(), 200u) << "a long line comes back whole as far as the table keeps it";
  // The search starts at index 1 because the prompt keeps the space that follows the colon.
  EXPECT_EQ(longPrompt.find_first_not_of('w', 1), std::string::npos);
}

TEST_F(ToolHarness, EveryToolCommandHasAPromptPerStep)
{
  struct Case {
    std::uint32_t command;
    std::int32_t steps;
  };
  const Case cases[] = {{1003, 4}, {1024, 4}, {1004, 2}, {1012, 2}, {1005, 1},
                        {1020, 3}, {1021, 3}, {1022, 3}, {1023, 3}, {1002, 1}};
  for (const Case& c : cases)
    for (std::int32_t s = 0; s < c.steps; ++s)
      EXPECT_NE(Fonction::GetTexte(c.command, s), "?") << c.command << " step " << s;
}

}  // namespace
}  // namespace kuvtest
