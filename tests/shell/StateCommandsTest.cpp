// The state commands above 30999: the handlers they are offered to first, the switches, the pages
// and the last page of each kind, the drawing filter, the palettes shown and hidden, the user box,
// tools started from them and the database dump.
#include "ShellFixture.h"

#include "database/BaseDD.h"
#include "database/PrefRecords.h"
#include "database/ViewParams.h"
#include "platform/framework/Window.h"
#include "platform/system/Folders.h"
#include "shell/EtatServices.h"
#include "widgets/PalKuV.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kuvtest {
namespace {

// Records the pages asked for; the list pages open a window 'PRF2'.
class FakePages : public PreferencePages {
public:
  // Each request is recorded before the window is looked at, so a page asked for while 'PRF2' is
  // already open still shows up in the list.
  void SelectPage(TKuvDoc& doc, PreferencePage page) override
  {
    asked.push_back(page);
    bool open = false;
    for (const auto& w : doc.GetWindows())
      open = open || (w->GetIdentifier() == 'PRF2' && w->IsOpen());
    // Only these two pages open the window, and only when none is open, so at most one open 'PRF2'
    // is added here. Special, StyleCot and Affichage leave the windows as they are.
    if (!open && (page == PreferencePage::Layer || page == PreferencePage::Drawing)) {
      auto window = std::make_unique<platform::TWindow>();
      window->SetIdentifier('PRF2');
      doc.AddWindow(std::move(window))->Open();
    }
  }
  std::vector<PreferencePage> asked;
};

class StateCommandsTest : public ShellFixture {
protected:
  // The pages object is a local of the test body and is already destroyed when this runs. The
  // registration must be cleared before the base teardown, which could otherwise reach a dangling
  // pointer.
  void TearDown() override
  {
    PreferencePagesRegistration::Set(nullptr);
    ShellFixture::TearDown();
  }

  // A window that is closed but still listed in the document counts as not open.
  static bool IsOpen(TKuvDoc* doc, platform::IdentifierType id)
  {
    for (const auto& w : doc->GetWindows())
      if (w->GetIdentifier() == id && w->IsOpen())
        return true;
    return false;
  }
};

TEST_F(StateCommandsTest, Pages_RecordTheLastOfEachKindAndTheListPagesCloseWhenAskedTwice)
{
  FakePages pages;
  PreferencePagesRegistration::Set(&pages);
  TKuvDoc* doc = NewDocument();
  using P = PreferencePage;
  struct Step {
    std::int16_t command;
    P page;
    bool opens;  // false: the page window closes instead
  };
  // Before any page was opened 32189 is the display page and 32199 the layers page.
  const Step steps[] = {{32189, P::Affichage, true}, {32199, P::Layer, true},   {32110, P::Special, true},
                        {32190, P::Special, true},   {32189, P::Special, true}, {31028, P::Layer, true},
                        {31028, P::Layer, false},    {32199, P::Layer, true},   {32104, P::StyleCot, true},
                        {32199, P::StyleCot, true},  {32108, P::Drawing, true}, {32108, P::Drawing, false}};
  for (const Step& s : steps) {
    pages.asked.clear();
    EXPECT_EQ(doc->DoMenuChoice(s.command), kCmdDone) << s.command;
    if (s.opens) {
      // Comparing with a one-element list also catches a page that is asked for twice in one step.
      EXPECT_EQ(pages.asked, std::vector<P>{s.page}) << s.command;
    } else {
      // Closing must happen without a call to SelectPage.
      EXPECT_TRUE(pages.asked.empty()) << s.command;
      EXPECT_FALSE(IsOpen(doc, 'PRF2')) << s.command << " twice closes the list page";
    }
  }
}

TEST_F(StateCommandsTest, CommandsAreOfferedToTheStagesInOrder_WorkingPlaneNotInALayout)
{
  std::vector<std::string> order;
  struct Stage : FakeHandler {
    Stage(std::vector<std::string>& log, std::string name, std::vector<std::int16_t> mine)
        : FakeHandler(std::move(mine)), fLog(log), fName(std::move(name))
    {
    }
    std::int16_t DoCommand(TKuvDoc& doc, std::int16_t command) override
    {
      // Logged before delegating, so a stage that declines the command is seen too.
      fLog.push_back(fName);
      return FakeHandler::DoCommand(doc, command);
    }
    std::vector<std::string>& fLog;
    std::string fName;
  };
  // Print and zoom both accept 32305. Zoom missing from the log therefore proves that the search
  // stopped at print, not that zoom had no use for the command.
  Stage green(order, "green", {}), plan(order, "plan", {}), print(order, "print", {32305}),
      zoom(order, "zoom", {32305});
  RegisterCommandHandler(HandlerSlot::Green, &green);
  RegisterCommandHandler(HandlerSlot::Plan, &plan);
  RegisterCommandHandler(HandlerSlot::Print, &print);
  RegisterCommandHandler(HandlerSlot::Zoom, &zoom);
  TKuvDoc* doc = NewDocument();
  TKuvDoc* layout = NewDocument(11);
  // Drops anything logged while the two documents were being created.
  order.clear();
  EXPECT_EQ(doc->DoMenuChoice(32305), kCmdDone);
  EXPECT_EQ(order, (std::vector<std::string>{"green", "plan", "print"})) << "the first taker ends it";
  order.clear();
  // No stage accepts 31999, so it runs through the whole chain and shows its full order. For the
  // layout, green is absent from it.
  EXPECT_EQ(layout->DoMenuChoice(31999), kCmdNotMine);
  EXPECT_EQ(order, (std::vector<std::string>{"plan", "print", "zoom"}));
  EXPECT_EQ(StatusLine(layout).find("31999"), std::string::npos) << "no bare number: " << StatusLine(layout);
  EXPECT_TRUE(StatusLine(layout).ends_with("is not available here.")) << StatusLine(layout);
}

TEST_F(StateCommandsTest, Switches_FlipTheirFlagAndTheHistorySwitchAnswers3)
{
  TKuvDoc* doc = NewDocument();
  PrefSnap& snap = *doc->GetPreferences()->fPrefSnap;
  struct Case {
    std::int16_t command;
    // A pointer to member lets one loop read a different flag of the same PrefSnap for each
    // command.
    std::uint8_t PrefSnap::*flag;
  };
  for (const Case& c : {Case{31026, &PrefSnap::fSnap}, Case{31043, &PrefSnap::fAutoHist}, Case{31045, &PrefSnap::fZSnap},
                        Case{31046, &PrefSnap::fXSnap}, Case{31047, &PrefSnap::fPSnap}, Case{31048, &PrefSnap::fOSnap},
                        Case{31049, &PrefSnap::fLSnap}, Case{31050, &PrefSnap::fSnapExtremite},
                        Case{31051, &PrefSnap::fSnapGreen1}, Case{31052, &PrefSnap::fSnapGreen2},
                        Case{31056, &PrefSnap::fVSnap}}) {
    // The starting value is read, not assumed, so the test holds for either default: 0 goes to 1
    // and back to 0, or 1 to 0 and back to 1.
    const std::uint8_t before = snap.*c.flag;
    EXPECT_EQ(doc->DoMenuChoice(c.command), kCmdDone);
    EXPECT_EQ(snap.*c.flag, before ? 0 : 1) << c.command;
    doc->DoMenuChoice(c.command);
    EXPECT_EQ(snap.*c.flag, before) << c.command;
  }
  const std::uint8_t history = snap.fHist;
  // Kept out of the table because its answer differs: kCmdLibraryMissing comes back although the
  // flag has flipped.
  EXPECT_EQ(doc->DoMenuChoice(31025), kCmdLibraryMissing);
  EXPECT_NE(snap.fHist, history);
  EXPECT_EQ(StatusLine(doc), GetKuvMessage(snap.fHist ? 184 : 185)) << "no confirmation 160 follows";
}

TEST_F(StateCommandsTest, DrawingFilter_SwapsBetweenOneDrawingAndAll)
{
  TKuvDoc* doc = NewDocument();
  doc->SetCurrentDrawing(3);
  EXPECT_EQ(doc->InitFonctionEtat(31039), kCmdDone);
  // The sign carries the state and the number survives under it: 3 becomes -3, and the second call
  // can return to 3.
  EXPECT_EQ(doc->GetCurrentDrawing(), -3);
  EXPECT_EQ(StatusLine(doc), GetKuvMessage(225));
  EXPECT_EQ(doc->InitFonctionEtat(31039), kCmdDone);
  EXPECT_EQ(doc->GetCurrentDrawing(), 3);
  EXPECT_EQ(StatusLine(doc), GetKuvMessage(226));
}

TEST_F(StateCommandsTest, ShowHidePalettes_HidesThenShowsAllButTheToolCoordinateAndViewPalettes)
{
  TKuvDoc* doc = NewDocument();
  PalKuV* tools = doc->GetPal(1001);
  PalKuV* other = CreatePal(PalKuV::kPaletteTemplate, 1001, doc, {200, 200});
  ASSERT_NE(other, nullptr);
  // With its own identifier the palette no longer counts as 1001, which the command leaves shown.
  other->SetIdentifier(1050);
  other->Open();
  other->Show(true, true);
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(other, nullptr);
  // Without this starting state, the check after the first 31004 could pass with nothing having
  // been hidden.
  ASSERT_TRUE(other->IsShown());
  doc->DoMenuChoice(31004);
  EXPECT_FALSE(other->IsShown());
  EXPECT_TRUE(tools->IsShown());
  doc->DoMenuChoice(31004);
  EXPECT_TRUE(other->IsShown());
}

TEST_F(StateCommandsTest, UserBox_TakesTheModelsBoxAndIsReset)
{
  TKuvDoc* doc = NewDocument();
  AnnexParam& annex = doc->GetBase()->GetAnnexParam();
  // A non-zero box makes the reset visible: {5, 5, 5} must become {0, 0, 0} for this new document.
  annex.fBoite2 = {5, 5, 5};
  // Sets the modified state to 0 first, so that IsChanged at the end reflects the command and not
  // the setup.
  doc->DocumentModified(0);
  EXPECT_EQ(doc->DoMenuChoice(32209), kCmdDone);
  EXPECT_EQ(annex.fBoite2, (XPoint3{0, 0, 0}));
  EXPECT_EQ(doc->GetPreferences()->fBaseParam->fXMax.Get(), 0.0);
  EXPECT_TRUE(doc->IsChanged());
}

TEST_F(StateCommandsTest, ToolCommands_StartTheirToolOrAreUnknownWithoutOne)
{
  struct Told : FakeTool {
    Told(std::uint32_t c, std::vector<std::uint32_t>& options) : FakeTool(c, false, nullptr), fOptions(options) {}
    // The option goes into a list owned by the test, so it can be checked without access to the
    // tool itself.
    std::int16_t IFonction(TKuvDoc*, std::uint32_t option) override
    {
      fOptions.push_back(option);
      return 0;
    }
    std::vector<std::uint32_t>& fOptions;
  };
  std::vector<std::uint32_t> options;
  TKuvDoc* doc = NewDocument();
  // Must come before the makers are registered: the same 31029 is refused here and accepted below.
  EXPECT_EQ(doc->DoMenuChoice(31029), kCmdNotMine);
  EXPECT_EQ(StatusLine(doc).find("31029"), std::string::npos) << "no bare number: " << StatusLine(doc);
  EXPECT_TRUE(StatusLine(doc).ends_with("is not available here.")) << StatusLine(doc);
  for (std::uint32_t c : {31029u, 31054u, 32208u})
    RegisterToolMaker(c, [&options](std::uint32_t command) { return std::make_unique<Told>(command, options); });
  for (std::int16_t c : {31029, 31054, 32208}) {
    EXPECT_EQ(doc->DoMenuChoice(c), kCmdDone);
    EXPECT_EQ(doc->FonctionActive()->GetCommand(), std::uint32_t(c));
  }
  // One entry per command, in the order started, so this also shows that each tool was called
  // exactly once.
  EXPECT_EQ(options, (std::vector<std::uint32_t>{31029, 0, 0})) << "the grid tool gets its command";
  // Told never touches this flag, so it is set on the command's side, not by the tool.
  EXPECT_EQ(doc->GetBase()->GetAnnexParam().fBoiteVisible, 1) << "the box tool shows the box";
}

TEST_F(StateCommandsTest, DatabaseDump_WritesInfoBDDInUtf8InTheDataFolder)
{
  TKuvDoc* doc = NewDocument();
  // A dump left by an earlier run could otherwise satisfy the checks. Removing a file that does
  // not exist is not an error.
  std::filesystem::remove(platform::DataFolder() / "InfoBDD.txt");
  EXPECT_EQ(doc->InitFonctionEtat(32227), kCmdDone);
  // Binary mode keeps line ends and UTF-8 bytes exactly as written.
  std::ifstream in(platform::DataFolder() / "InfoBDD.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string dump = text.str();
  // rfind with position 0 can match only at the start, so this is a prefix test. The bytes C3 AA
  // are the UTF-8 form of ê.
  EXPECT_EQ(dump.rfind("tp=type, id=identifier, pr=pere, fp=frere (m\xC3\xAAme pere), mr=mere, fm frere (m\xC3\xAAme mere)\n", 0), 0u);
  EXPECT_NE(dump.find("type objet\t        id\t  pere\t    fp\t  mere\t    fm\t  fils\tflag----\t"
                      "flag++++PERSuuuuaTpmhpfahqebcetc\ttai\ttam\ttah\n"),
            std::string::npos);
  const std::string end = "tp\tid\tpr\tfp\tmr\tfm\tf\tflag----\tflag++++PERSuuuuu----vvvvvv-----\ttai\ttam\ttah\n\nFIN\n";
  // Stops the test here if the dump is too short, because the unsigned subtraction below would
  // wrap and substr would throw.
  ASSERT_GE(dump.size(), end.size());
  EXPECT_EQ(dump.substr(dump.size() - end.size()), end);
  EXPECT_EQ(StatusLine(doc).rfind("0 elements", 0), 0u) << StatusLine(doc);
}

}  // namespace
}  // namespace kuvtest
