// The display page: its row counts, the row buttons and the all-kinds buttons switching the
// elements' display states, the 2-D symbol row of drawing documents, and the forced colour.
#include "PageHarness.h"

#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "ui/pages/Pages.h"
#include "widgets/BCheckBox.h"
#include "widgets/PictButton.h"

#include <new>
#include <string>
#include <vector>

namespace kuvtest {
namespace {

// An element of any type code, nothing else.
class TypedElem : public Element3D {
public:
  // Both sizes must match the sizeof passed to GetNouveau in Add, because the element is built
  // inside exactly that many bytes.
  TypedElem() { taille = tailleMax = sizeof(TypedElem); }
  std::uint32_t GetType() const override { return type; }
  // Stays 0 until Add sets it, which happens before the element is handed to the base.
  std::uint32_t type = 0;
};

class PageAffichageTest : public PageTest {
protected:
  // Elements are numbered from 1 in the order they are added, so the nth call to Add is entry n -
  // 1 of States().
  void Add(std::uint32_t type, std::uint32_t flags)
  {
    BaseDD* base = doc->GetBase();
    // Built in place in storage that belongs to the base, so nothing here deletes it.
    auto* e = new (base->GetNouveau(sizeof(TypedElem))) TypedElem;
    e->type = type;
    e->IElemBase(base, nullptr);
    // Both state bits are cleared before the wanted ones go on. The state is then exactly flags,
    // whatever IElemBase left, and passing 0 gives a hidden element.
    e->SetFlag(elemflag::kShownByType | elemflag::kSimplified, false);
    e->FlagON(flags);
    base->AjouterElement(e, 0, 0);
    base->Unlock();
  }
  // The count text of a row has the identifier 10 * row + 3, so row 7 is view 73 and row 12 is
  // view 123. A missing control gives "(none)", which keeps it apart from a text that is there but
  // empty.
  std::string RowText(int row)
  {
    auto* text = Control<platform::TStaticText>(kPrefWindow1, static_cast<platform::IdentifierType>(10 * row + 3));
    return text != nullptr ? text->GetText() : "(none)";
  }
  void Press(platform::IdentifierType id) { PressOn(kPrefWindow1, id); }
  // One entry per element in id order, masked to the two display bits so that other flags cannot
  // upset a comparison. An entry of 0 means hidden.
  std::vector<std::uint32_t> States()
  {
    std::vector<std::uint32_t> states;
    BaseDD* base = doc->GetBase();
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      states.push_back(base->GetElem(id)->GetFlag() & (elemflag::kShownByType | elemflag::kSimplified));
    base->Unlock();
    return states;
  }
  static constexpr std::uint32_t kFull = elemflag::kShownByType;
  // A simplified element carries both bits, since it is still shown.
  static constexpr std::uint32_t kSimple = elemflag::kShownByType | elemflag::kSimplified;
};

// A count text reads full + simplified + hidden = total. The three elements of type 1, one in each
// state, therefore give "1 + 1 + 1 = 3".
TEST_F(PageAffichageTest, EveryShownRowCountsItsKindsByState)
{
  Add(1, kFull);
  Add(1, kSimple);
  Add(1, 0);
  // One row can count several type codes: this full element and the hidden one after it both land
  // in row 7, giving "1 + 0 + 1 = 2".
  Add(0x2000000B, kFull);
  Add(0x1000010B, 0);
  Add(0x10C, kSimple);
  Add(0x1000020C, kSimple);
  Add(0x99, kFull);  // a kind no row counts
  Command(32100);
  const std::pair<int, std::string> rows[] = {{1, "1 + 1 + 1 = 3"},  {2, "0 + 0 + 0 = 0"}, {7, "1 + 0 + 1 = 2"},
                                              {8, "0 + 2 + 0 = 2"}, {11, "0 + 0 + 0 = 0"}};
  for (const auto& [row, text] : rows)
    EXPECT_EQ(RowText(row), text) << "row " << row;
  EXPECT_FALSE(Page(kPrefWindow1)->FindSubView(123)->IsShown()) << "2-D symbols belong to layout sheets";
  EXPECT_FALSE(Page(kPrefWindow1)->FindSubView(120)->IsShown());
  EXPECT_FALSE(Page(kPrefWindow1)->FindSubView('drat')->IsShown());
  // Row 12's text is view 123, found hidden above.
  EXPECT_EQ(RowText(12), "") << "a hidden count text is not written";
  SavePage(kPrefWindow1, 32100);
}

TEST_F(PageAffichageTest, RowButtonsSwitchTheirKindsOnlyAndRecount)
{
  Add(0x2000000B, kFull);
  Add(0x1000010B, kFull);
  Add(0x10C, kFull);
  Add(0x1000020C, kFull);
  Add(3, kFull);
  Command(32100);
  // Kept for the last check: row buttons change elements, and only the all-kinds buttons are
  // expected to change fModes.
  const std::int32_t modesBefore = doc->GetPreferences()->fPrefAff->fModes[0];
  Press(72);  // outlines and rooms hidden
  Press(81);  // both dimension kinds simplified
  // The fifth element, of type 3, belongs to row 4 and so keeps its full state through both
  // presses.
  EXPECT_EQ(States(), (std::vector<std::uint32_t>{0, 0, kSimple, kSimple, kFull}));
  EXPECT_EQ(RowText(7), "0 + 0 + 2 = 2");
  EXPECT_EQ(RowText(8), "0 + 2 + 0 = 2");
  EXPECT_EQ(RowText(4), "1 + 0 + 0 = 1");
  EXPECT_EQ(doc->GetPreferences()->fPrefAff->fModes[0], modesBefore) << "a row button leaves the page's states";
}

TEST_F(PageAffichageTest, AllKindsButtonsSwitchEveryKindAndRecordTheState)
{
  Add(1, kFull);
  Add(0x1000010B, kFull);
  Add(0x20000011, kFull);
  // No row counts this kind, so it stays full through the three buttons below.
  Add(0x99, kFull);
  Command(32100);
  Press('simp');
  EXPECT_EQ(States(), (std::vector<std::uint32_t>{kSimple, kSimple, kSimple, kFull}));
  // In fModes, 1 stands for simplified and 0 for full, as the check after 'full' shows.
  for (std::int32_t mode : doc->GetPreferences()->fPrefAff->fModes)
    EXPECT_EQ(mode, 1);
  Press('hide');
  EXPECT_EQ(States(), (std::vector<std::uint32_t>{0, 0, 0, kFull}));
  EXPECT_EQ(RowText(1), "0 + 0 + 1 = 1");
  Press('full');
  EXPECT_EQ(States(), (std::vector<std::uint32_t>{kFull, kFull, kFull, kFull}));
  for (std::int32_t mode : doc->GetPreferences()->fPrefAff->fModes)
    EXPECT_EQ(mode, 0);
}

TEST_F(PageAffichageTest, ButtonsOutsideTheRowsDoNothing)
{
  Add(1, kFull);
  Command(32100);
  // With identifiers read as 10 * row + digit, 9 falls in row 0 and 130 in row 13, while 13 and
  // 123 are count texts and not buttons.
  for (platform::IdentifierType id : {9u, 13u, 123u, 130u, platform::IdentifierType('redr')}) {
    // The 'calc' view is borrowed to carry each identifier into the action. Its own must be put
    // back every time, or the next round would no longer find it.
    auto* view = Page(kPrefWindow1)->FindSubView('calc');
    const platform::IdentifierType kept = view->GetIdentifier();
    view->SetIdentifier(id);
    ActionButtonAffichage(view);
    view->SetIdentifier(kept);
  }
  EXPECT_EQ(States(), (std::vector<std::uint32_t>{kFull}));
}

TEST_F(PageAffichageTest, ForcedColourReachesTheDatabase)
{
  Command(32100);
  PrefAff* settings = doc->GetPreferences()->fPrefAff;
  auto* box = Control<BCheckBox>(kPrefWindow1, 'fcol');
  ASSERT_NE(box, nullptr);
  // The colour goes into the settings before the hit, because the hit is what carries it to the
  // database.
  settings->fCouleur = EULong(0xFF0000);
  box->SimulateHit();
  // Compared with the setting and not with a fixed value, so the check holds whichever way the box
  // started; the second hit covers the other direction.
  EXPECT_EQ(doc->GetBase()->GetImposeCouleur(), settings->fForceCouleur);
  EXPECT_EQ(doc->GetBase()->GetCouleurImposee(), 0xFF0000u);
  box->SimulateHit();
  EXPECT_EQ(doc->GetBase()->GetImposeCouleur(), settings->fForceCouleur);
}

}  // namespace
}  // namespace kuvtest
