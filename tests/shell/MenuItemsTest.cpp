// The menu bar as a person uses it: every item's label with the command it carries, each item chosen
// through the menus doing what its label says, the Command-key rows landing on items that show them,
// and the status line naming what ran.
#include "ShellFixture.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/ElementDoubles.h"
#include "database/Historique.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/Raccord.h"
#include "elements/drafting/Segment3.h"
#include "platform/framework/Menus.h"
#include "shell/ApplicationPages.h"
#include "shell/ElementCommands.h"
#include "shell/EtatServices.h"
#include "shell/Fonction.h"
#include "shell/TKuVView.h"
#include "platform/framework/FileDialogs.h"
#include "database/Photo.h"
#include "widgets/PalKuV.h"

#include <functional>
#include <map>
#include <set>

namespace kuvtest {
namespace {

using platform::CommandNumber;
using P = PreferencePage;

// Every item of the menu bar: its menu, its label and the command it must carry. The window list
// that follows the Window menu's last separator is built at run time and is not listed.
struct Entry {
  // Identifier of the menu, compared with Menu::id. It is not the menu's position in the bar,
  // which is why 66 can sit among small numbers.
  std::int16_t menu;
  // Must match the item's text character for character, trailing dots included: "Perspective" and
  // "Perspective..." are two different items.
  const char* label;
  // Number the item must carry. The same numbers reappear in the recording fakes and in the calls
  // to DoMenuChoice below, so a renumbered command has to be changed there too.
  CommandNumber command;
};

// Order is free, because the first test loads the table into a map keyed by menu and label. The
// status line test walks the same table, so a new menu item needs a row here and, unless that test
// skips its number, a status text as well.
constexpr Entry kItems[] = {
    {2, "New", 41},
    {2, "New Layout", 11},
    {2, "Open...", 20},
    {2, "Close", 31},
    {2, "Save", 30},
    {2, "Save As...", 32},
    {2, "Save a Copy...", 33},
    {2, "Revert", 34},
    {2, "Export...", 35},
    {2, "Page Setup...", 176},
    {2, "Print...", 177},
    {2, "Quit", 36},
    {3, "Undo", 10101},
    {3, "Redo", 10102},
    {3, "Cut", 103},
    {3, "Copy", 104},
    {3, "Paste", 105},
    {3, "Delete", 106},
    {3, "Select All", 110},
    {3, "Deselect All", 318},
    {3, "Selection Criteria...", 320},
    {3, "Group", 333},
    {3, "Ungroup", 334},
    {3, "Break Apart into Lines, Arcs and Texts", 9995},
    {3, "Break Apart Dimensions and Accessories", 9994},
    {3, "Hide Selection", 335},
    {3, "Show All", 336},
    {3, "Swap Hidden and Shown", 337},
    {3, "Isolate Selection", 338},
    {3, "Select Joined Elements", 9991},
    {3, "Edit All...", 319},
    {3, "Select Antecedents", 9992},
    {3, "Select Dependants", 9993},
    {3, "Move by the Vector", 11021},
    {3, "Move Back by the Vector", 11023},
    {3, "Copy along the Vector", 11022},
    {3, "Remove Junctions", 23011},
    {3, "Remove Histories of the Selection", 23005},
    {3, "Remove All Histories...", 23004},
    {3, "Replay All Histories", 32229},
    {3, "Centre the Model on the Origin", 23006},
    {3, "Check and Repair the Model", 23007},
    {5, "Tool Palette", 31000},
    {5, "OpenGL Palette", 32126},
    {5, "Layers", 31028},
    {5, "Coordinates", 32235},
    {5, "Working Plane Palette", 32230},
    {5, "Working Environments", 32107},
    {5, "Print Settings", 32111},
    {5, "Show or Hide Palettes", 31004},
    {5, "Close Palettes", 31005},
    {5, "Keyboard Shortcuts", 31053},
    {6, "Default Scale", 31011},
    {6, "Zoom In", 31009},
    {6, "Zoom Window", 31012},
    {6, "Redraw", 32228},
    {6, "Zoom Out", 31018},
    {6, "Fit All", 31022},
    {6, "Previous Zoom", 31007},
    {6, "Drag Zoom", 31044},
    {6, "Centre on the Pointer", 31008},
    {6, "Plan", 32200},
    {6, "Parallel View", 32201},
    {6, "Perspective", 32202},
    {6, "Perspective Camera", 27000},
    {6, "Parallel View Camera", 27013},
    {6, "Compute Perspective", 27001},
    {6, "Hidden Lines", 27002},
    {6, "Section", 27003},
    {6, "New Document from the Result", 27011},
    {6, "New Drawing from the Result", 27014},
    {6, "Show Hidden Lines Removed", 31042},
    {6, "Show Section", 31041},
    {6, "Show All Lines", 31057},
    {6, "Snap to Grid", 31027},
    {6, "Snap to Elements", 31026},
    {6, "Record History", 31025},
    {8, "Drawings...", 32108},
    {8, "Display...", 32100},
    {8, "Grid...", 32101},
    {8, "Snap...", 32102},
    {8, "Element Settings...", 32103},
    {8, "Units...", 32113},
    {8, "Dimension Styles...", 32104},
    {8, "Hatch Styles...", 32105},
    {8, "Text Styles...", 32106},
    {8, "Perspective...", 32121},
    {8, "Sections...", 32120},
    {8, "OpenGL...", 32123},
    {8, "Model Box...", 32110},
    {8, "3-D Accessory Libraries...", 32112},
    {8, "Door and Window Frame Libraries...", 32117},
    {8, "Recompute Drawing References", 31035},
    {8, "Import Preferences...", 32115},
    {8, "Library Preferences...", 32116},
    {8, "Colours and Interface...", 32119},
    {8, "DWG and DXF Preferences...", 32122},
    {8, "Save Settings", 31030},
    {8, "Restore Saved Settings...", 31031},
    {66, "Look at the Working Plane", 32013},
    {66, "New View Window", 32260},
    {66, "From the South", 32206},
    {66, "From the East", 32252},
    {66, "From the North", 32253},
    {66, "From the West", 32205},
    {66, "From the South-East", 32341},
    {66, "From the North-East", 32343},
    {66, "From the North-West", 32337},
    {66, "From the South-West", 32339},
    {66, "Section View", 32204},
    {66, "Cut View", 32207},
    {9, "About KuV...", 1},
};

// Compares the menus with kItems in both directions. The walk over the loaded bar catches items
// that are unknown, carry another command or share one; the final loop over kItems catches rows
// that no menu shows.
TEST(MenuBar, EveryItemCarriesTheCommandOfItsLabelAndNoCommandTwice)
{
  // This is a plain TEST with no fixture behind it, so it loads the menu bar itself. A result
  // other than 0 stops the test before the empty or partial bar can produce misleading failures.
  ASSERT_EQ(LoadMenuBar(), 0);
  std::map<std::pair<std::int16_t, std::string>, CommandNumber> expected;
  for (const Entry& e : kItems)
    expected[{e.menu, e.label}] = e.command;
  // The two sets answer different questions: seen holds command numbers, to notice a second item
  // with the same one, and found holds menu and label pairs, to notice a row that was never met.
  std::set<CommandNumber> seen;
  std::set<std::pair<std::int16_t, std::string>> found;
  for (const platform::Menu& menu : platform::GetMenuBar().GetMenus())
    for (const platform::MenuItem& item : menu.items) {
      if (item.separator)
        continue;
      auto it = expected.find({menu.id, item.text});
      // ASSERT rather than EXPECT, because the next lines dereference the iterator, and an item
      // missing from the table leaves it at end().
      ASSERT_NE(it, expected.end()) << "menu " << menu.id << " holds an item the table does not know: " << item.text;
      EXPECT_EQ(item.command, it->second) << item.text;
      // insert() reports false in second when the number is already in the set, so the failure is
      // attached to the later of two items that share a command.
      EXPECT_TRUE(seen.insert(item.command).second) << item.text << ": two items run command " << item.command;
      found.insert(it->first);
    }
  for (const Entry& e : kItems)
    EXPECT_TRUE(found.contains({e.menu, e.label})) << "missing from the menus: " << e.label;
}

// The Command-key rows reach items by position: each must land on the item that shows the
// combination, so what a person reads in the menu is what the key does.
TEST(MenuBar, CommandKeyRowsLandOnTheItemsThatShowThem)
{
  ASSERT_EQ(LoadMenuBar(), 0);
  using platform::kCommandKey;
  using platform::kControlKey;
  using platform::kOptionKey;
  using platform::kShiftKey;
  // These are the modifiers held in addition to Command. CommandKeyMenuItem takes them without the
  // Command bit, and the comparison further down adds it: kShiftKey here must match an item
  // showing kCommandKey | kShiftKey.
  const std::uint16_t rows[] = {kShiftKey, kOptionKey, kControlKey};
  // Counts the combinations that reached an item. Without the check on it after the loops, a
  // lookup that found nothing for any letter would pass, since letters with no place are skipped.
  int landed = 0;
  for (std::uint16_t modifiers : rows)
    for (char16_t key = u'a'; key <= u'z'; ++key) {
      auto place = CommandKeyMenuItem(key, modifiers);
      if (!place)
        continue;
      // A place is a menu identifier and a one-based item position. Position 1 is therefore
      // items[0], and a position equal to items.size() is still valid, hence ASSERT_LE here and
      // the subtraction of 1 when indexing.
      const platform::Menu* menu = platform::GetMenuBar().GetMenu(place->first);
      ASSERT_NE(menu, nullptr) << char(key) << " " << modifiers;
      ASSERT_LE(static_cast<std::size_t>(place->second), menu->items.size()) << char(key) << " " << modifiers;
      const platform::MenuItem& item = menu->items[static_cast<std::size_t>(place->second - 1)];
      EXPECT_FALSE(item.separator) << char(key) << " " << modifiers;
      // Counted before the exception for Redo below, so Command-Option-Z is included although its
      // displayed key is not compared.
      ++landed;
      // Command-Option-Z, the original Redo, stays a second way to Redo, which shows Command-Shift-Z.
      if (item.command == 10102 && key == u'z' && modifiers == kOptionKey)
        continue;
      // The loop probes lower-case letters while a menu may store its key as a capital, so the
      // item's key is folded before the comparison. The modifiers have to match exactly, with no
      // extra or absent bit.
      EXPECT_EQ(std::tolower(item.key), key) << item.text;
      EXPECT_EQ(item.keyModifiers, kCommandKey | modifiers) << item.text;
    }
  EXPECT_GT(landed, 0);
  // Control and Option together form a combination the loop above does not try, since it passes
  // one modifier at a time. The letter d is the probe, and its item must show all three modifiers.
  auto both = CommandKeyMenuItem(u'd', kControlKey | kOptionKey);
  ASSERT_TRUE(both.has_value());
  const platform::Menu* view = platform::GetMenuBar().GetMenu(both->first);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->items[static_cast<std::size_t>(both->second - 1)].keyModifiers, kCommandKey | kControlKey | kOptionKey);
  // Command-Shift-Z and Command-Y are Redo; the rows must not take them for another item.
  if (auto shiftZ = CommandKeyMenuItem(u'z', kShiftKey)) {
    // The lookup may give no place for Command-Shift-Z, and that is accepted. If it does give one,
    // the command found there has to be 10102, the number of Redo in kItems.
    EXPECT_EQ(platform::GetMenuBar().GetCommand(shiftZ->first, shiftZ->second), 10102);
  }
  // FindKey takes the complete set of modifiers, Command included, unlike CommandKeyMenuItem
  // above, which is given only the additional ones.
  auto redo = platform::GetMenuBar().FindKey(u'y', kCommandKey);
  ASSERT_TRUE(redo.has_value());
  EXPECT_EQ(platform::GetMenuBar().GetCommand(redo->first, redo->second), 10102);
}

// An application that notes the command of every menu item a key reaches instead of running it.
class MenuRecordingApplication : public TApplicationKuV {
public:
  // Does not call the inherited MenuEvent, so no command is carried out and typing a key such as
  // Quit's leaves the test running. Returning true reports the event as handled.
  bool MenuEvent(std::int16_t menu, std::int16_t item) override
  {
    reached.push_back(platform::GetMenuBar().GetCommand(menu, item));
    return true;
  }
  // Commands in the order they were reached. The test empties it before each key, so its length
  // tells how many items that one key triggered.
  std::vector<CommandNumber> reached;
};

class CommandKeysTest : public ShellFixture {};

// Every Command combination a menu shows, typed as the window system delivers it, reaches the
// item that shows it and no other.
TEST_F(CommandKeysTest, EveryCombinationAMenuShowsRunsThatItem)
{
  // The fixture's application is destroyed before the recording one is built, and the inner block
  // ends the recording one before an ordinary one is made again. Two application objects therefore
  // never exist side by side in this test.
  application.reset();
  {
    MenuRecordingApplication recording;
    int typed = 0;
    for (const platform::Menu& menu : platform::GetMenuBar().GetMenus())
      for (const platform::MenuItem& item : menu.items) {
        // Keeps items that show a key with Command. Items showing a key without Command are
        // checked by the single-key test that follows.
        if (item.separator || item.key == 0 || (item.keyModifiers & platform::kCommandKey) == 0)
          continue;
        platform::TKeyEvent event;
        // The key is sent in lower case even when Shift is held, with the text made from the same
        // character. An item showing Z with Command and Shift is typed as key z, text "z" and both
        // modifier bits.
        event.key = static_cast<platform::KeyCode>(std::tolower(item.key));
        event.text = std::u16string(1, static_cast<char16_t>(event.key));
        event.modifiers = item.keyModifiers;
        recording.reached.clear();
        recording.DispatchKeyDown(event);
        // Comparing with a one-element vector rejects three cases at once: no item reached, a
        // different item reached, and the right item reached together with another.
        EXPECT_EQ(recording.reached, std::vector<CommandNumber>{item.command}) << menu.title << " > " << item.text;
        ++typed;
      }
    // Guards against an empty loop: if the bar were not loaded or the items had lost their keys,
    // no comparison would run and the test would otherwise pass.
    EXPECT_GT(typed, 20);
  }
  // Puts an ordinary application back in the fixture's member, so that the fixture ends the test
  // owning one, as it did at the start.
  application = std::make_unique<TApplicationKuV>();
}

// The single keys the menus show are the document's own keys for the same command.
TEST(MenuBar, SingleKeysShownAreThoseOfTheKeyTable)
{
  ASSERT_EQ(LoadMenuBar(), 0);
  // Keyed by command and not by character, because 11021 and 11023 both show M. Only the character
  // is compared, without folding its case, so a capital in this table must be a capital in the
  // menu; the modifiers are not looked at.
  const std::map<CommandNumber, std::string> keys = {
      {32200, "1"}, {32201, "4"}, {32202, "7"}, {27000, "5"}, {27001, "6"}, {31009, ">"}, {31018, "<"},
      {31027, "G"}, {31026, "S"}, {31025, "D"}, {32013, "="}, {32204, "2"}, {32207, "3"}, {31008, " "},
      {32123, "0"}, {31030, "F"}, {11021, "M"}, {11023, "M"}};
  for (const platform::Menu& menu : platform::GetMenuBar().GetMenus())
    for (const platform::MenuItem& item : menu.items) {
      if (item.separator || item.key == 0 || (item.keyModifiers & platform::kCommandKey) != 0)
        continue;
      auto it = keys.find(item.command);
      // Stops at an unknown command because the next line reads it->second, which an end()
      // iterator does not have.
      ASSERT_NE(it, keys.end()) << item.text << " shows a single key the table above does not know";
      EXPECT_EQ(std::string(1, static_cast<char>(item.key)), it->second) << item.text;
    }
}

// Fakes for the pages and the element work the shell leaves to later layers.
class RecordingPages : public PreferencePages {
public:
  // Keeps the page and ignores the document. A row then compares the whole list, so a page asked
  // for twice fails just as a wrong page does.
  void SelectPage(TKuvDoc&, PreferencePage page) override { asked.push_back(page); }
  std::vector<PreferencePage> asked;
};

// Each method notes the number of the menu item expected to lead to it, so a row can be checked
// with the number from kItems: choosing "Colours and Interface..." must leave exactly 32119 in the
// list.
class RecordingApplicationPages : public ApplicationPages {
public:
  void SelectPalPrefImport() override { asked.push_back(32115); }
  void SelectPalPrefLib() override { asked.push_back(32116); }
  void SelectPalPrefCoul() override { asked.push_back(32119); }
  void SelectPalPrefDWGDXF() override { asked.push_back(32122); }
  void DialShortCut() override { asked.push_back(31053); }
  std::vector<CommandNumber> asked;
};

// Notes requests for element work by command number and changes no element, so rows that use it
// look at asked and not at the model. The dimension and accessory methods both note 9994, as one
// menu item covers both kinds.
class RecordingServices : public ElementCommandServices {
public:
  std::int16_t EditAll(TKuvDoc&) override
  {
    asked.push_back(319);
    return 0;
  }
  void ExploseCotationL(BaseDD&, std::uint32_t) override { asked.push_back(9994); }
  void ExploseAcc3D(BaseDD&, std::uint32_t) override { asked.push_back(9994); }
  void ExploseSelection(TKuvDoc&) override { asked.push_back(9995); }
  // This method and the next one leave nothing in asked, so a row could not tell from the list
  // that they had been called.
  void CrCourbeNiveau(TKuvDoc&) override {}
  void TextStylesImportExportText(TKuvDoc&, std::uint32_t) override {}
  std::vector<CommandNumber> asked;
};

// Gives each row a new document holding three parallel segments, with recording objects in place
// of the preference pages and element services. Rows address elements by id, 1 to 3 for the
// segments and 4 onwards for what a row adds, so adding an element in SetUp would shift the ids
// they rely on.
class MenuItemsTest : public ShellFixture {
protected:
  // Besides the call made by the test framework, the large test below calls TearDown and SetUp
  // itself for every row, so the pair has to work repeatedly on the same fixture object.
  void SetUp() override
  {
    ShellFixture::SetUp();
    ASSERT_EQ(ElemBase::AtLaunch(), 0);
    ASSERT_EQ(BaseDD::AtLaunch(), 0);
    FillShortcutKeys();
    // The registrations receive addresses of members of this fixture. TearDown has to set them
    // back to null, or they would still point at these objects after the fixture is gone.
    PreferencePagesRegistration::Set(&pages);
    ApplicationPagesRegistration::Set(&appPages);
    ElementCommandServicesRegistration::Set(&services);
    // Registers fakes for these command numbers, among them the six that the rows check with
    // tool(): 31012, 31044, 27000, 27013, 32204 and 32207. A new tool row needs a command that can
    // become the active function here.
    for (std::uint32_t c : {9998u, 105u, 110u, 31012u, 31044u, 27000u, 27013u, 32204u, 32207u})
      RegisterFake(c, true);
    doc = NewDocument();
    // These values fix the results of the vector rows. With the first x at 0 and a move of 1000,
    // moving gives 1000 and moving back gives -1000; with the count at 2, copying one segment
    // takes the model from three elements to four.
    doc->GetPreferences()->fDepParam->fMoveX.Set(1000);
    doc->GetPreferences()->fDepParam->fCount.Set(2);
    // The segments run from x = 0 to x = 100000 at three heights of y. Their middle is x = 50000,
    // so centring the model on the origin brings the first point's x from 0 to -50000, the value
    // its row expects.
    for (double y : {0.0, 100000.0, 200000.0})
      AddSegment(XPoint3(0, y, 0), XPoint3(100000, y, 0));
    doc->GetDrawingView()->BecomeTarget();
  }
  // Undoes SetUp in the opposite order: the registrations first, then the shell fixture, and last
  // BaseDD before ElemBase, which were launched the other way round.
  void TearDown() override
  {
    PreferencePagesRegistration::Set(nullptr);
    ApplicationPagesRegistration::Set(nullptr);
    ElementCommandServicesRegistration::Set(nullptr);
    ShellFixture::TearDown();
    BaseDD::AtExit();
    ElemBase::AtExit();
  }

  // The points are taken by value because ISegment3 is given their addresses. The segment is built
  // with placement new in storage obtained from the base, so nothing here deletes it, and Unlock
  // follows once the element is no longer touched.
  void AddSegment(XPoint3 a, XPoint3 b)
  {
    BaseDD* base = doc->GetBase();
    auto* s = new (base->GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, base, nullptr);
    base->AjouterElement(s, 0, 0);
    base->Unlock();
  }
  // A segment whose history holds one intersection of the elements id1 and id2, as a tool records it.
  std::uint32_t AddBuiltSegment(std::uint32_t id1, std::uint32_t id2)
  {
    BaseDD& base = *doc->GetBase();
    XPoint3 a(0, 300000, 0), b(100000, 300000, 0);
    // The last argument asks for additional bytes after the segment, sized by Historique::Taille
    // for the single point that GetNewHistorique is then asked to hold. Changing the number of
    // points means changing both calls.
    const std::uint32_t id = elemtest::Add<Segment3>(
        base,
        [&](Segment3& s) {
          s.ISegment3(&a, &b, &base, nullptr);
          Historique* h = nullptr;
          // On failure ASSERT leaves the lambda at once, so h is not used while it is still null.
          ASSERT_EQ(s.GetNewHistorique(&h, 1, 1, 0), 0);
          PntC point;
          // The intersection is recorded, not computed. The rows pass segments 1 and 2, which are
          // parallel and do not meet; what counts for selecting antecedents and dependants is that
          // the two ids are stored in the history.
          point.Init(eIntersection, &a, id1, 0, id2, 0, nullptr, 0, 0);
          h->SetPntC(point, 1);
        },
        std::uint32_t(Historique::Taille(1, 0)));
    base.Unlock();
    return id;
  }
  // Two walls of 20 cm meeting at a corner and joined there by an L junction; the first wall's id.
  std::uint32_t AddJoinedWalls()
  {
    BaseDD& base = *doc->GetBase();
    // Builds a box from two opposite corners of its footprint, 250000 high, and returns its id. At
    // 20000 units for the 20 cm thickness, that height is 2.5 m.
    auto wall = [&](double x0, double y0, double x1, double y1) {
      XPoint3 bottom[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
      XPoint3 top[4];
      for (int i = 0; i < 4; ++i)
        top[i] = bottom[i] + XVecteur3(0, 0, 250000);
      return elemtest::Add<Bloc>(base, [&](Bloc& w) {
        w.SetPtBasHaut(bottom, top);
        w.CalculEncombrement();
      });
    };
    // The first wall covers y 500000 to 520000 and the second x 380000 to 400000. They overlap in
    // the square where both ranges meet, which is the corner that the junction joins.
    const std::uint32_t first = wall(0, 500000, 400000, 520000);
    const std::uint32_t second = wall(380000, 100000, 400000, 520000);
    // The junction is created after both walls because it refers to them by id. In a document
    // holding just the three segments, the walls take ids 4 and 5, and the rows use those numbers
    // directly.
    elemtest::Add<RaccordL>(base, [&](RaccordL& j) { j.IRaccordL(&base, nullptr, first, second, 1, 0); });
    for (std::uint32_t id : {first, second})
      if (ElemBase* w = base.GetElem(id))
        w->MiseAJourFamille(1);
    base.Unlock();
    return first;
  }
  // An id that yields no element counts as not selected. The flag is read before Unlock, so the
  // element pointer is not used afterwards.
  bool Selected(std::uint32_t id)
  {
    ElemBase* e = doc->GetBase()->GetElem(id);
    const bool selected = e != nullptr && e->Is(elemflag::kSelected);
    doc->GetBase()->Unlock();
    return selected;
  }
  // Elements alive and of a kind, carrying all of flags (0: any).
  int Count(std::uint32_t flags = 0, std::uint32_t type = 0)
  {
    // Ids start at 1 and run up to GetNbElem() inclusive. An id may yield no element or one marked
    // killed, and both are left out: after deleting two of the three segments the result is 1.
    BaseDD* base = doc->GetBase();
    int n = 0;
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id) {
      ElemBase* e = base->GetElem(id);
      if (e == nullptr || e->Is(elemflag::kKilled) || (type != 0 && e->GetType() != type))
        continue;
      // An element has to carry all the bits asked for, not just one of them. With flags at 0 the
      // type alone decides, which is how the rows count groups, junctions and walls.
      if (flags == 0 || (e->GetFlag() & flags) == flags)
        ++n;
    }
    base->Unlock();
    return n;
  }
  // Needs its own loop because the flag has the opposite sense, kNotHidden: Count can look for
  // flags that are set, while a hidden element is one where this flag is absent.
  int Hidden()
  {
    BaseDD* base = doc->GetBase();
    int n = 0;
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      if (ElemBase* e = base->GetElem(id); e != nullptr && !e->Is(elemflag::kKilled) && !e->Is(elemflag::kNotHidden))
        ++n;
    base->Unlock();
    return n;
  }
  // Selects the first n elements alone.
  void SelectFirst(std::uint32_t n)
  {
    // Every element's flag is written, on for ids up to n and off for the rest, so an earlier
    // selection does not linger. With n = 0 the result is an empty selection, which SelectOnly
    // uses as its first step.
    BaseDD* base = doc->GetBase();
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      if (ElemBase* e = base->GetElem(id)) {
        if (id <= n)
          e->FlagON(elemflag::kSelected);
        else
          e->FlagOFF(elemflag::kSelected);
      }
    base->Unlock();
  }
  void SelectOnly(std::uint32_t id)
  {
    SelectFirst(0);
    SelectAlso(id);
  }
  // Leaves the other elements' flags as they are, so a row can build up a selection: SelectOnly(4)
  // followed by SelectAlso(5) selects both walls.
  void SelectAlso(std::uint32_t id)
  {
    if (ElemBase* e = doc->GetBase()->GetElem(id))
      e->FlagON(elemflag::kSelected);
    doc->GetBase()->Unlock();
  }
  double FirstX()
  {
    // The cast is unchecked and relies on id 1 being the first segment added by SetUp. The
    // coordinate is copied out before Unlock.
    auto* s = static_cast<Segment3*>(doc->GetBase()->GetElem(1));
    double x = s->GetPt1().x;
    doc->GetBase()->Unlock();
    return x;
  }
  // Both conditions are needed, since a window can still be in the document's list without being
  // open, and the Close Palettes row depends on that difference.
  bool IsOpen(platform::IdentifierType id)
  {
    for (const auto& w : doc->GetWindows())
      if (w->GetIdentifier() == id && w->IsOpen())
        return true;
    return false;
  }
  // Returned as numerator and denominator, so the rows can compare scales as exact integers, such
  // as {1, 25}, with no rounding involved.
  std::pair<std::int32_t, std::int32_t> Scale() const
  {
    return {doc->GetDessin()->GetNumerator(), doc->GetDessin()->GetDenominator()};
  }
  void SetScale(std::int32_t n, std::int32_t d)
  {
    XPoint2 centre(0, 0);
    doc->GetDessin()->SetScale(&centre, n, d, 1);
  }
  // Chooses the item of this label through the menus, as a click on it would.
  bool Choose(const std::string& label)
  {
    // Brings the menus up to date for the present selection and document before the enabled state
    // is read below; otherwise that state could date from before the row's preparation.
    application->SetupTheMenus();
    for (const platform::Menu& menu : platform::GetMenuBar().GetMenus())
      for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (!menu.items[i].separator && menu.items[i].text == label) {
          // A disabled item is reported but still chosen, so the row's own check also runs and
          // shows what the command did. The position passed on is one-based, hence i + 1. The
          // search ignores the menu, which works because no label in kItems appears in two menus.
          EXPECT_TRUE(platform::IsCommandEnabled(menu.items[i].command)) << label << " is disabled";
          return application->MenuEvent(menu.id, static_cast<std::int16_t>(i + 1));
        }
    ADD_FAILURE() << "no item " << label;
    return false;
  }

  // SetUp registers these three objects but does not empty them, so entries from one row would
  // still be there in the next if the loop did not clear the lists.
  RecordingPages pages;
  RecordingApplicationPages appPages;
  RecordingServices services;
  // Replaced by each SetUp. The rows' lambdas capture this and read doc when they run, so they see
  // the current row's document; a copy of the pointer taken while the table is built would refer
  // to the first one.
  TKuvDoc* doc = nullptr;
};

// One row: the label chosen, what is set up first, and what must have happened. No two rows expect
// the same outcome from the same start.
struct Row {
  const char* label;
  // Runs on the new document before the item is chosen. What it makes the fakes record is
  // discarded afterwards, so it may run commands of its own.
  std::function<void()> prepare;
  // Runs after the item and the commands it posted. An ASSERT inside it leaves just this function,
  // and the loop continues with the next row.
  std::function<void()> check;
};

TEST_F(MenuItemsTest, EachItemDoesWhatItsLabelSays)
{
  auto none = [] {};
  // Returns a check that demands exactly one request for the given page, so a request that never
  // came and a repeated one both fail.
  auto page = [this](P p) { return [this, p] { EXPECT_EQ(pages.asked, std::vector<P>{p}); }; };
  auto appPage = [this](CommandNumber c) { return [this, c] { EXPECT_EQ(appPages.asked, std::vector<CommandNumber>{c}); }; };
  // For items that start a tool, the evidence is the document's active function carrying the
  // item's command. The null test comes first because the next line calls through that pointer.
  auto tool = [this](std::uint32_t c) {
    return [this, c] {
      ASSERT_NE(doc->FonctionActive(), nullptr);
      EXPECT_EQ(doc->FonctionActive()->GetCommand(), c);
    };
  };
  auto select2 = [this] { SelectFirst(2); };
  auto view = [this](std::uint32_t n) { return [this, n] { EXPECT_EQ(doc->GetDessin()->GetIndexPhoto(), n); }; };
  // The index alone cannot tell these views apart: south and north share 6, east and west share 5,
  // and the four corners share 1. The vector from target to eye settles it: from the south it is
  // (0, -1000), so the eye lies at a lower y than the target.
  auto lookingFrom = [this](std::uint32_t n, double dx, double dy) {
    return [this, n, dx, dy] {
      EXPECT_EQ(doc->GetDessin()->GetIndexPhoto(), n);
      Photo p;
      doc->GetDessin()->GetCurrentPhoto(&p);
      XVecteur3 v = p.fEye - p.fTarget;
      EXPECT_NEAR(v.x, dx, 1e-6);
      EXPECT_NEAR(v.y, dy, 1e-6);
    };
  };
  // These three are functions and not stored pointers, because the preferences belong to a
  // document that is replaced for every row.
  auto snap = [this] { return doc->GetPreferences()->fPrefSnap; };
  auto pers = [this] { return doc->GetPreferences()->fPersParam; };
  auto grid = [this] { return doc->GetPreferences()->fTrame; };
  // Carries the palette's state from one row's preparation to its check. Both lambdas capture it
  // by reference, so it has to outlive the loop.
  bool shownBefore = false;
  // A palette that does not exist counts as not shown, so the toggle row can compare before and
  // after without caring which state it started in.
  auto paletteShown = [this] {
    PalKuV* palette = doc->GetPal(1065);
    return palette != nullptr && palette->IsShown();
  };

  // Expected numbers follow from three segments and the preparation. Pasting two copied segments
  // gives 3 + 2 = 5, with the two new ones selected; isolating one hides the other two; hiding one
  // and swapping leaves two hidden. From 1:50, zooming in halves the denominator to 25 and zooming
  // out doubles it to 100.
  const Row rows[] = {
      {"Undo", [this] { SelectFirst(3); doc->DoMenuChoice(106); }, [this] { EXPECT_EQ(Count(), 3); }},
      {"Redo", [this] { SelectFirst(3); doc->DoMenuChoice(106); doc->DoMenuChoice(10101); }, [this] { EXPECT_EQ(Count(), 0); }},
      {"Cut", select2, [this] { EXPECT_EQ(Count(), 1); EXPECT_GT(gPressePapier->GetTailleData(), 0u); }},
      {"Copy", select2, [this] { EXPECT_EQ(Count(), 3); EXPECT_GT(gPressePapier->GetTailleData(), 0u); }},
      {"Paste", [this] { SelectFirst(2); doc->DoMenuChoice(104); }, [this] { EXPECT_EQ(Count(), 5); EXPECT_EQ(Count(elemflag::kSelected), 2); }},
      {"Delete", select2, [this] { EXPECT_EQ(Count(), 1); EXPECT_EQ(gPressePapier->GetTailleData(), 0u); }},
      {"Select All", none, [this] { EXPECT_EQ(Count(elemflag::kSelected), 3); }},
      {"Deselect All", select2, [this] { EXPECT_EQ(Count(elemflag::kSelected), 0); EXPECT_EQ(Count(), 3); }},
      {"Selection Criteria...", none, [this] { EXPECT_TRUE(IsOpen(1065)); }},
      {"Group", select2, [this] { EXPECT_EQ(Count(0, elemtype::kGroupe), 1); }},
      {"Ungroup", [this] { SelectFirst(2); doc->DoMenuChoice(333); doc->GetBase()->SelectAll(doc); },
       [this] { EXPECT_EQ(Count(0, elemtype::kGroupe), 0); }},
      {"Break Apart into Lines, Arcs and Texts", select2, [this] { EXPECT_EQ(services.asked, std::vector<CommandNumber>{9995}); }},
      {"Hide Selection", select2, [this] { EXPECT_EQ(Hidden(), 2); }},
      {"Show All", [this] { SelectFirst(2); doc->DoMenuChoice(335); }, [this] { EXPECT_EQ(Hidden(), 0); }},
      {"Swap Hidden and Shown", [this] { SelectFirst(1); doc->DoMenuChoice(335); }, [this] { EXPECT_EQ(Hidden(), 2); }},
      {"Isolate Selection", [this] { SelectFirst(1); }, [this] { EXPECT_EQ(Hidden(), 2); EXPECT_EQ(Count(elemflag::kSelected), 1); }},
      // Segments 1 and 2 are used by the segment built on them (4); the walls (4, 5) share a junction.
      {"Select Joined Elements", [this] { AddJoinedWalls(); SelectOnly(4); },
       [this] { EXPECT_TRUE(Selected(5)); EXPECT_FALSE(Selected(1)); }},
      {"Select Antecedents", [this] { AddBuiltSegment(1, 2); SelectOnly(4); },
       [this] { EXPECT_TRUE(Selected(1)); EXPECT_TRUE(Selected(2)); EXPECT_FALSE(Selected(3)); }},
      {"Select Dependants", [this] { AddBuiltSegment(1, 2); SelectOnly(1); },
       [this] { EXPECT_TRUE(Selected(4)); EXPECT_FALSE(Selected(2)); EXPECT_FALSE(Selected(3)); }},
      {"Remove Junctions", [this] { AddJoinedWalls(); SelectOnly(4); SelectAlso(5); },
       [this] { EXPECT_EQ(Count(0, elemtype::kRaccordL), 0); EXPECT_EQ(Count(0, elemtype::kBloc), 2); }},
      {"Edit All...", select2, [this] { EXPECT_EQ(services.asked, std::vector<CommandNumber>{319}); }},
      {"Move by the Vector", [this] { SelectFirst(1); }, [this] { EXPECT_DOUBLE_EQ(FirstX(), 1000); }},
      {"Move Back by the Vector", [this] { SelectFirst(1); }, [this] { EXPECT_DOUBLE_EQ(FirstX(), -1000); }},
      {"Copy along the Vector", [this] { SelectFirst(1); }, [this] { EXPECT_EQ(Count(), 4); }},
      {"Centre the Model on the Origin", none, [this] { EXPECT_DOUBLE_EQ(FirstX(), -50000); }},
      {"Tool Palette", none, [this] { EXPECT_TRUE(IsOpen(1001)); }},
      {"Layers", none, page(P::Layer)},
      {"Coordinates", none, [this] { EXPECT_TRUE(IsOpen(1002)); }},
      {"Working Plane Palette", none, [this] { EXPECT_TRUE(IsOpen(1015)); }},
      {"Working Environments", none, page(P::WorkingEnvironments)},
      {"Print Settings", none, page(P::Print)},
      {"Show or Hide Palettes", [&, this] { doc->DoMenuChoice(320); shownBefore = paletteShown(); },
       [&] { EXPECT_NE(paletteShown(), shownBefore); }},
      {"Close Palettes", [this] { doc->DoMenuChoice(320); }, [this] { EXPECT_FALSE(IsOpen(1065)); }},
      {"Keyboard Shortcuts", none, appPage(31053)},
      {"Default Scale", [this] { SetScale(1, 50); }, [this] { EXPECT_EQ(Scale(), (std::pair<std::int32_t, std::int32_t>{1, 5000})); }},
      {"Zoom In", [this] { SetScale(1, 50); }, [this] { EXPECT_EQ(Scale(), (std::pair<std::int32_t, std::int32_t>{1, 25})); }},
      {"Zoom Out", [this] { SetScale(1, 50); }, [this] { EXPECT_EQ(Scale(), (std::pair<std::int32_t, std::int32_t>{1, 100})); }},
      {"Previous Zoom", [this] { SetScale(1, 50); SetScale(1, 7); },
       [this] { EXPECT_EQ(Scale(), (std::pair<std::int32_t, std::int32_t>{1, 50})); }},
      {"Fit All", [this] { SetScale(1, 7); }, [this] { EXPECT_NE(Scale(), (std::pair<std::int32_t, std::int32_t>{1, 7})); }},
      {"Zoom Window", none, tool(31012)},
      {"Drag Zoom", none, tool(31044)},
      {"Plan", [this] { doc->DoMenuChoice(32201); }, view(0)},
      {"Parallel View", none, view(1)},
      {"Perspective", none, view(2)},
      {"Perspective Camera", none, tool(27000)},
      {"Parallel View Camera", none, tool(27013)},
      {"Show Hidden Lines Removed", none, [pers] { EXPECT_EQ(pers()->fHiddenLineDisplay, 1); EXPECT_EQ(pers()->fSectionOn, 0); }},
      {"Show Section", none, [pers] { EXPECT_EQ(pers()->fHiddenLineDisplay, 1); EXPECT_EQ(pers()->fSectionOn, 1); }},
      {"Show All Lines", [this] { doc->DoMenuChoice(31042); }, [pers] { EXPECT_EQ(pers()->fHiddenLineDisplay, 0); }},
      {"Snap to Grid", [grid] { grid()->fCalage = 0; }, [grid] { EXPECT_EQ(grid()->fCalage, 1); }},
      {"Snap to Elements", [snap] { snap()->fSnap = 0; }, [snap] { EXPECT_EQ(snap()->fSnap, 1); }},
      {"Record History", [snap] { snap()->fHist = 0; }, [snap] { EXPECT_EQ(snap()->fHist, 1); }},
      {"Drawings...", none, page(P::Drawing)},
      {"Display...", none, page(P::Affichage)},
      {"Grid...", none, page(P::Grid)},
      {"Snap...", none, page(P::Snap)},
      {"Element Settings...", none, page(P::ElemParam)},
      {"Units...", none, page(P::Unit)},
      {"Dimension Styles...", none, page(P::StyleCot)},
      {"Hatch Styles...", none, page(P::StyleHac)},
      {"Text Styles...", none, page(P::StyleTxt)},
      {"Perspective...", none, page(P::Perspective)},
      {"Sections...", none, page(P::PersSection)},
      {"Model Box...", none, page(P::Special)},
      {"3-D Accessory Libraries...", none, page(P::AccLib)},
      {"Door and Window Frame Libraries...", none, page(P::HuiLib)},
      {"Import Preferences...", none, appPage(32115)},
      {"Library Preferences...", none, appPage(32116)},
      {"Colours and Interface...", none, appPage(32119)},
      {"DWG and DXF Preferences...", none, appPage(32122)},
      {"Look at the Working Plane", none, view(3)},
      {"New View Window", none, [this] { EXPECT_EQ(doc->GetNbKuVWin(), 2); }},
      {"From the South", none, lookingFrom(6, 0, -1000)},
      {"From the East", none, lookingFrom(5, 1000, 0)},
      {"From the North", none, lookingFrom(6, 0, 1000)},
      {"From the West", none, lookingFrom(5, -1000, 0)},
      {"From the South-East", none, lookingFrom(1, 1000, -1000)},
      {"From the North-East", none, lookingFrom(1, 1000, 1000)},
      {"From the North-West", none, lookingFrom(1, -1000, 1000)},
      {"From the South-West", none, lookingFrom(1, -1000, -1000)},
      {"Section View", none, tool(32204)},
      {"Cut View", none, tool(32207)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The test framework has already called SetUp once, so each row first closes the previous
    // state and then opens a new one. After the last row one SetUp remains open, which the
    // framework's own TearDown closes.
    TearDown();
    SetUp();
    row.prepare();
    // Cleared after prepare and before the item is chosen, so the lists hold what the chosen item
    // caused and nothing from the preparation or an earlier row.
    pages.asked.clear();
    appPages.asked.clear();
    services.asked.clear();
    EXPECT_TRUE(Choose(row.label));
    // Commands that were posted rather than run at once have to be carried out before the check,
    // or it would look at the document too early.
    application->ProcessPostedCommands();
    row.check();
  }
  // The last page of each kind is remembered for the whole run: leave them as a launch has them.
  doc->DoMenuChoice(32114);
  doc->DoMenuChoice(32100);
  // Sent to the application because 32119 belongs to its own pages, whereas the two numbers before
  // it go through the document.
  application->DoMenuCommand(32119);
}

// After an item the document ran, the status line says what it did, never a bare number; a command
// the framework carries out (Save As, Open) is never reported unavailable.
TEST_F(MenuItemsTest, StatusLineNamesWhatRanAndNeverCallsAFrameworkCommandUnavailable)
{
  for (const Entry& e : kItems) {
    // The framework's and the application's own commands (file, print, window list, shortcut sheet)
    // do not report to the document's status line.
    if (e.command < 100 || e.command == 176 || e.command == 177 || e.command == 31053)
      continue;
    // Asks for the text by command number without running the command, so this loop leaves the
    // document unchanged.
    const std::string prompt = PromptOf(static_cast<std::uint32_t>(e.command), 0);
    EXPECT_FALSE(prompt.empty()) << e.label << " (" << e.command << ") has no status text";
  }
  platform::ScriptedFileDialogs dialogs;
  platform::SetFileDialogs(&dialogs);
  // No file is given to Save As and an empty list to Open, as when a person cancels. The commands
  // are carried out as far as their dialogs, and nothing is saved or opened.
  dialogs.AnswerPutFile(std::nullopt);
  dialogs.AnswerChooseFiles({});
  for (CommandNumber c : {platform::cSaveAs, platform::cOpen}) {
    application->RunProtected([&] { doc->DoMenuCommand(c); });
    EXPECT_EQ(StatusLine(doc).find("not available"), std::string::npos) << c << ": " << StatusLine(doc);
  }
  // The scripted dialogs are a local object, so the registered pointer is cleared before the
  // function ends.
  platform::SetFileDialogs(nullptr);
  // 4321 is in no row of kItems. Expecting the exact sentence also backs the searches above: "not
  // available" is part of it, so they look for wording the status line does use.
  doc->DoMenuCommand(4321);
  EXPECT_EQ(StatusLine(doc), "This command is not available here.") << "a number nobody takes still says so";
}

}  // namespace
}  // namespace kuvtest
