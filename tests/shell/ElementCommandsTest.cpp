// The element command handlers: tables over the registered tools, the library refusal, and the edit
// and transformation actions on the database.
#include "ShellFixture.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/ElemParams.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "exchange/export/StarterLibrary.h"
#include "platform/system/FileName.h"
#include "shell/ElementCommands.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

namespace kuvtest {
namespace {

// Element work that only counts what it is asked.
class CountingServices : public ElementCommandServices {
public:
  std::int16_t EditAll(TKuvDoc&) override { return 0; }
  // Both explode calls feed the one counter, so a count of zero shows that neither was made.
  void ExploseCotationL(BaseDD&, std::uint32_t) override { ++explosions; }
  void ExploseAcc3D(BaseDD&, std::uint32_t) override { ++explosions; }
  void ExploseSelection(TKuvDoc&) override {}
  void CrCourbeNiveau(TKuvDoc&) override {}
  void TextStylesImportExportText(TKuvDoc&, std::uint32_t) override {}
  int explosions = 0;
};

class ElementCommandsTest : public ShellFixture {
protected:
  void SetUp() override
  {
    ShellFixture::SetUp();
    // The tables test clears the tool makers before each case and then registers 9998 again, so
    // this maker is present whenever a command runs.
    RegisterFake(9998, true);
    doc = NewDocument();
  }
  void TearDown() override
  {
    // Tests register a services object that is local to their body and is already destroyed when
    // TearDown runs. The pointer is dropped first, so that nothing in the fixture's own teardown
    // can reach it.
    ElementCommandServicesRegistration::Set(nullptr);
    ShellFixture::TearDown();
  }
  // Adds a segment through the database, without a menu command, and returns its ID for later
  // lookup.
  std::uint32_t AddSegment(XPoint3 a, XPoint3 b)
  {
    BaseDD* base = doc->GetBase();
    // Placement new builds the segment in storage the database hands out, so there is no matching
    // delete here.
    auto* s = new (base->GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, base, nullptr);
    base->AjouterElement(s, 0, 0);
    // The ID is read before Unlock, because the pointer is not to be used once the database is
    // unlocked.
    std::uint32_t id = s->GetID();
    base->Unlock();
    return id;
  }
  // Returns the point by value: it is copied while the element is still held, and the lock is
  // released afterwards.
  XPoint3 FirstEnd(std::uint32_t id)
  {
    auto* s = static_cast<Segment3*>(doc->GetBase()->GetElem(id));
    XPoint3 p = s->GetPt1();
    doc->GetBase()->Unlock();
    return p;
  }

  TKuvDoc* doc = nullptr;
};

TEST_F(ElementCommandsTest, ToolCommands_StartOnlyRegisteredToolsOfTheirTables)
{
  struct Case {
    std::int16_t command;
    bool registered;
    std::int16_t answer;
  };
  // 1200 appears with and without a maker, to show that registration makes the difference. 1011,
  // 1513 and 11006 have a maker and must still be answered kCmdNotMine, so registration alone is
  // not enough.
  const Case cases[] = {
      {1200, false, kCmdNotMine}, {1200, true, kCmdDone},  {1311, true, kCmdDone},  {1514, true, kCmdDone},
      {1011, true, kCmdNotMine},  {1513, true, kCmdNotMine}, {11006, true, kCmdNotMine}, {1758, true, kCmdDone},
  };
  for (const Case& c : cases) {
    // Removes the maker left by the previous case; without this, the unregistered case would
    // depend on its place in the table.
    ClearToolMakers();
    RegisterFake(9998, true);
    if (c.registered)
      RegisterFake(static_cast<std::uint32_t>(c.command), true);
    EXPECT_EQ(doc->DoMenuChoice(c.command), c.answer) << c.command;
    // The menu item and the command must agree: an item is known exactly when choosing it answers
    // kCmdDone.
    EXPECT_EQ(IsCommandKnown(c.command, false), c.answer == kCmdDone) << c.command << ": its menu item";
    // A started tool must carry the command's number. A refused command must leave a status line
    // that ends in the fixed wording and does not contain the number.
    if (c.answer == kCmdDone)
      EXPECT_EQ(doc->FonctionActive()->GetCommand(), static_cast<std::uint32_t>(c.command));
    else
      EXPECT_TRUE(StatusLine(doc).ends_with("is not available here.") && StatusLine(doc).find(std::to_string(c.command)) == std::string::npos)
          << "no bare number: " << StatusLine(doc);
  }
}

TEST_F(ElementCommandsTest, PlacingWithoutItsLibrary_IsRefusedWith3AndOpensThePalette)
{
  // layout chooses the document the command is sent to: the fixture's own, or a new one made with
  // NewDocument(11).
  struct Case {
    std::int16_t command;
    bool layout;
    std::int16_t message;
  };
  for (const Case& c : {Case{1700, false, 170}, Case{1709, false, 170}, Case{1121, false, 171},
                        Case{1750, false, 171}, Case{2100, true, 172}}) {
    RegisterFake(static_cast<std::uint32_t>(c.command), true);
    TKuvDoc* d = c.layout ? NewDocument(11) : doc;
    Fonction* before = d->FonctionActive();
    // The count is compared as a difference, so commands already waiting in the queue do not
    // matter.
    std::size_t posted = application->CountPostedCommands();
    EXPECT_EQ(d->DoMenuChoice(c.command), kCmdLibraryMissing) << c.command;
    EXPECT_EQ(StatusLine(d), std::string(GetKuvMessage(c.message))) << c.command;
    EXPECT_EQ(application->CountPostedCommands(), posted + 1) << c.command << ": the library palette opens";
    EXPECT_EQ(d->FonctionActive(), before) << c.command << ": no tool is made";
    // Runs the posted command within the case that caused it, so it does not stay queued for the
    // next one.
    application->ProcessPostedCommands();
  }
}

// The program as installed: a starter library in the "Library" folder beside it.
class InstalledProgram {
public:
  // The global application name is copied in the initialiser list, before the body redirects it to
  // the stub program. The library is written last, into the folder beside that stub.
  explicit InstalledProgram(const std::filesystem::path& folder) : fSaved(platform::gTFN_Application)
  {
    // Empties the folder of an earlier run, so that the library found there can only be the one
    // written below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before its name is taken.
    std::ofstream(folder / "kuv") << "program";
    platform::gTFN_Application.IFileNameFromFile(folder / "kuv", false, 0);
    written = starterlibrary::WriteAll(folder / "Library");
  }
  ~InstalledProgram() { platform::gTFN_Application = fSaved; }
  // A copy would have its own destructor and would write the global name a second time, so copying
  // is ruled out.
  InstalledProgram(const InstalledProgram&) = delete;
  InstalledProgram& operator=(const InstalledProgram&) = delete;
  // Holds the answer of WriteAll, which a constructor cannot return. Tests assert that it is 0;
  // the starting value of -1 cannot pass for that.
  std::int16_t written = -1;

private:
  platform::TFileName fSaved;
};

TEST_F(ElementCommandsTest, PlacingWithNoLibraryChosen_UsesTheStarterLibraryInstalledWithTheProgram)
{
  // The test's own name goes into the folder path, so the tests that install a program do not
  // empty each other's folder.
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  InstalledProgram program(std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "installed" / info->name());
  ASSERT_EQ(program.written, 0);
  struct Case {
    std::int16_t command;
    // Points at the preference itself, because the command changes it and the new value is read
    // afterwards.
    EULong* chosen;
    Liste* list;
    const char* firstEntry;
  };
  PreferenceDoc& prefs = *doc->GetPreferences();
  // 1750 and 1121 share one preference and one list. When 1121 runs, 1750 has already made the
  // choice, so this case also checks that the entry is kept.
  const Case cases[] = {{1700, &prefs.fAcc3Param->fLibrary, doc->GetBase()->GetAcc3Liste(), " Bed.krcd"},
                        {1750, &prefs.fHuiParam->fLibrary, doc->GetBase()->GetHuiListe(), " Door frame.krcd"},
                        {1121, &prefs.fHuiParam->fLibrary, doc->GetBase()->GetHuiListe(), " Door frame.krcd"}};
  for (const Case& c : cases) {
    RegisterFake(static_cast<std::uint32_t>(c.command), true);
    EXPECT_EQ(doc->DoMenuChoice(c.command), kCmdDone) << c.command;
    EXPECT_EQ(doc->FonctionActive()->GetCommand(), static_cast<std::uint32_t>(c.command));
    const std::uint32_t chosen = static_cast<std::uint32_t>(*c.chosen);
    ASSERT_NE(chosen, 0u) << c.command << ": a starter entry becomes the current library";
    auto* entry = static_cast<ElemBddListe*>(c.list->GetElement(chosen));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ElemBddListe::GetShortName(entry->GetFullName()), c.firstEntry) << c.command;
    EXPECT_EQ(entry->GetPathKind(), ElemBddListe::kFromApplication) << "found again wherever the program is installed";
    // The entry is released before its library is fetched; the library is then held and unlocked
    // on its own.
    c.list->Unlock();
    BaseDD* library = static_cast<BddListe*>(c.list)->GetAccBase(chosen);
    ASSERT_NE(library, nullptr) << c.command;
    EXPECT_GT(library->GetNbElem(), 0u);
    library->Unlock();
  }
}

TEST_F(ElementCommandsTest, PlacingFromAChosenLibrary_LeavesTheStarterLibraryOut)
{
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  InstalledProgram program(std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "installed" / info->name());
  ASSERT_EQ(program.written, 0);
  // A chosen entry whose file is gone: the user's choice stands, and the message says so.
  doc->GetPreferences()->fAcc3Param->fLibrary.Set(1);
  RegisterFake(1700, true);
  EXPECT_EQ(doc->DoMenuChoice(1700), kCmdLibraryMissing);
  EXPECT_EQ(StatusLine(doc), std::string(GetKuvMessage(170)));
  // The list stays empty although a starter library is installed: a preference that is already
  // set, here to 1, keeps the starter entries from being added.
  EXPECT_EQ(doc->GetBase()->GetAcc3Liste()->GetNbElem(), 0u);
  application->ProcessPostedCommands();
}

TEST_F(ElementCommandsTest, SelectAll_StartsASelectionToolCarryingTheRepetitiveToolsNumber)
{
  RegisterFake(1000, true);
  RegisterFake(110, true);
  std::uint32_t id = AddSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  ASSERT_EQ(doc->DoMenuChoice(1000), kCmdDone);
  // Forgets the maker call of command 1000, so that the list below holds only what choosing 110
  // caused.
  made.clear();
  EXPECT_EQ(doc->DoMenuChoice(110), kCmdDone);
  EXPECT_EQ(made, std::vector<std::uint32_t>{1000}) << "the selection tool's maker gets the wall tool's number";
  EXPECT_TRUE(doc->GetBase()->GetElem(id)->Is(0x1)) << "everything selected";
  doc->GetBase()->Unlock();
}

// The segment starts at the origin, so its first end reads directly as the vector: 11021 takes (0,
// 0, 0) to (250, -40, 0), and 11023 subtracts the same vector to give (0, 0, 0) again.
TEST_F(ElementCommandsTest, MoveByTheVectorAndBack_ReturnsTheSelection)
{
  std::uint32_t id = AddSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  doc->GetBase()->SelectAll(doc);
  DepParam& dep = *doc->GetPreferences()->fDepParam;
  dep.fMoveX.Set(250.0);
  dep.fMoveY.Set(-40.0);
  dep.fMoveZ.Set(0.0);
  EXPECT_EQ(doc->DoMenuChoice(11021), kCmdDone);
  EXPECT_EQ(FirstEnd(id), XPoint3(250, -40, 0));
  EXPECT_TRUE(doc->GetBase()->IsUndoable()) << "an undo snapshot was taken";
  EXPECT_EQ(doc->DoMenuChoice(11023), kCmdDone);
  EXPECT_EQ(FirstEnd(id), XPoint3(0, 0, 0));
}

TEST_F(ElementCommandsTest, DatabaseCheck_RunsWithAnUndoSnapshot)
{
  AddSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  EXPECT_TRUE(IsCommandKnown(23007, false));
  // Adding the segment directly leaves nothing to undo, so the snapshot found after the command
  // must come from the command.
  EXPECT_FALSE(doc->GetBase()->IsUndoable());
  EXPECT_EQ(doc->DoMenuChoice(23007), kCmdDone);
  EXPECT_TRUE(doc->GetBase()->IsUndoable());
}

TEST_F(ElementCommandsTest, ExplodeDimensionsAndAccessories_NeedsTheElementLayer)
{
  EXPECT_FALSE(IsCommandKnown(9994, false));
  EXPECT_EQ(doc->DoMenuChoice(9994), kCmdNotMine) << "not carried out without the element layer";
  CountingServices services;
  ElementCommandServicesRegistration::Set(&services);
  // A plain segment is neither a dimension nor an accessory, so the command runs to its end
  // without calling the services.
  AddSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  doc->GetBase()->SelectAll(doc);
  EXPECT_EQ(doc->DoMenuChoice(9994), kCmdDone);
  EXPECT_EQ(services.explosions, 0) << "a selection without dimensions or accessories changes nothing";
}

TEST_F(ElementCommandsTest, EmptyTextToPlace_ShowsMessage163AndKeepsTheTool)
{
  CountingServices services;
  ElementCommandServicesRegistration::Set(&services);
  RegisterFake(1400, true);
  gInputTexte.SetStr("");
  Fonction* before = doc->FonctionActive();
  EXPECT_EQ(doc->DoMenuChoice(1400), kCmdRefusedAndTold) << "no prompt of a tool that was not made";
  EXPECT_EQ(doc->FonctionActive(), before);
  EXPECT_EQ(StatusLine(doc), std::string(GetKuvMessage(163)));
  gInputTexte.SetStr("Hall");
  EXPECT_EQ(doc->DoMenuChoice(1400), kCmdDone);
  EXPECT_EQ(doc->FonctionActive()->GetCommand(), 1400u);
  // gInputTexte is a global that outlives the fixture, so the text set above would otherwise carry
  // over into later tests.
  gInputTexte.SetStr("");
}

// The shift takes the extent's centre to the area's centre, here (500, 250). The extent across an
// edge has its centre at (1000, 50), which gives (-500, 200). The one wider than the area is
// already centred and gives a shift of (0, 0), which is distinct from no shift.
TEST(PasteIntoView, AnExtentTheAreaShowsStaysAndAnyOtherIsCentredOnIt)
{
  const Rect2 visible{0, 0, 1000, 500};
  struct Case {
    const char* name;
    Rect2 extent;
    std::optional<XPoint2> shift;
  } const cases[] = {
      {"inside", {100, 100, 200, 200}, std::nullopt},
      {"on the edges", {0, 0, 1000, 500}, std::nullopt},
      {"far off", {1e7, 2e7, 1e7 + 100, 2e7 + 50}, XPoint2(450 - 1e7, 225 - 2e7)},
      {"across an edge", {900, 0, 1100, 100}, XPoint2(-500, 200)},
      {"wider than the area", {-1000, 200, 2000, 300}, XPoint2(0, 0)},
  };
  for (const Case& c : cases) {
    const std::optional<XPoint2> shift = ShiftIntoView(c.extent, visible);
    // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
    // below.
    ASSERT_EQ(shift.has_value(), c.shift.has_value()) << c.name;
    if (shift) {
      EXPECT_EQ(*shift, *c.shift) << c.name;
    }
  }
}

// The clipboard and the element copies the paste needs, as the program's launch makes them.
class PasteTest : public ElementCommandsTest {
protected:
  void SetUp() override
  {
    ElementCommandsTest::SetUp();
    ASSERT_EQ(ElemBase::AtLaunch(), 0);
    ASSERT_EQ(BaseDD::AtLaunch(), 0);
  }
  void TearDown() override
  {
    // The fixture is torn down first, while the launch state still exists; the two AtExit calls
    // then run in the reverse order of the AtLaunch calls.
    ElementCommandsTest::TearDown();
    BaseDD::AtExit();
    ElemBase::AtExit();
  }
};

TEST_F(PasteTest, IntoALayout_LandsInTheVisibleAreaKeepingItsShape)
{
  RegisterFake(105, true);
  // A model's segment far from the origin, as a plan's walls lie, copied.
  AddSegment(XPoint3(5000000, 3000000, 0), XPoint3(5100000, 3040000, 0));
  doc->GetBase()->SelectAll(doc);
  ASSERT_EQ(doc->DoMenuChoice(104), kCmdDone);

  TKuvDoc* layout = NewDocument(11);
  ASSERT_TRUE(layout->IsLayout());
  ASSERT_NE(layout->GetDessin(), nullptr);
  // Taken before the paste, so that the expected centre is the one of the area as it was when the
  // command was given.
  const Rect2 visible = layout->GetDessin()->GetUserRect();
  ASSERT_LT(visible.xmin, visible.xmax);
  ASSERT_LT(visible.ymin, visible.ymax);
  auto pasted = [layout] {
    BaseDD* base = layout->GetBase();
    // The element with the highest number is the last one added, so the same lambda reads the
    // first paste and later the second.
    auto* s = static_cast<Segment3*>(base->GetElem(base->GetNbElem()));
    std::pair<XPoint3, XPoint3> ends{s->GetPt1(), s->GetPt2()};
    base->Unlock();
    return ends;
  };
  ASSERT_EQ(layout->DoMenuChoice(105), kCmdDone);
  ASSERT_EQ(layout->GetBase()->GetNbElem(), 1u) << "the segment pasted";
  auto [a, b] = pasted();
  EXPECT_NEAR(b.x - a.x, 100000, 1e-6) << "the pasted elements keep their shape";
  EXPECT_NEAR(b.y - a.y, 40000, 1e-6);
  EXPECT_NEAR((a.x + b.x) / 2, (visible.xmin + visible.xmax) / 2, 1e-6) << "centred on the visible area";
  EXPECT_NEAR((a.y + b.y) / 2, (visible.ymin + visible.ymax) / 2, 1e-6);

  // What the sheet shows already, copied and pasted on the sheet, lands on its original.
  layout->GetBase()->DeselectAll(layout, 1);
  layout->GetBase()->SelectAll(layout);
  ASSERT_EQ(layout->DoMenuChoice(104), kCmdDone);
  ASSERT_EQ(layout->DoMenuChoice(105), kCmdDone);
  EXPECT_EQ(layout->GetBase()->GetNbElem(), 2u);
  // Compared exactly, not with a tolerance: a paste that needs no shift must leave the coordinates
  // untouched.
  EXPECT_EQ(pasted(), std::make_pair(a, b));

  // Undo takes the paste away whole.
  ASSERT_EQ(layout->DoMenuChoice(10101), kCmdDone);
  EXPECT_EQ(layout->GetBase()->GetNbElem(), 1u);
}

}  // namespace
}  // namespace kuvtest
