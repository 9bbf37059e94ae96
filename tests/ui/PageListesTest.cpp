// The list pages: the shared list buttons, the text-style page's hidden views, sections deleted
// with the current section kept right, sections imported from a damaged document, the environment
// pop-up and 'sens', and the drawings page's show-all button.
#include "PageHarness.h"

#include "database/BaseDD.h"
#include "database/Coupe.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "foundation/Messages.h"
#include "ui/pages/Pages.h"
#include "widgets/BListElemListe.h"
#include "widgets/BPopMenu.h"
#include "widgets/PictButton.h"

#include <fstream>
#include <string>

namespace kuvtest {
namespace {

class PageListesTest : public PageTest {
protected:
  void Press(platform::IdentifierType id) { PressOn(kPrefWindow2, id); }
  BListElemListe* List() { return Control<BListElemListe>(kPrefWindow2, 'LIST'); }
  CoupeListe& Sections() { return *doc->GetBase()->GetCoupeListe(); }
  PersParam& Pers() { return *doc->GetPreferences()->fPersParam; }
  // Gives an empty string when there is no such record, because the buffer starts cleared. The
  // name is copied out before the list is unlocked.
  std::string SectionName(std::uint32_t id)
  {
    char name[256] = {};
    if (ElemListe* record = Sections().GetElement(id))
      record->GetName(name);
    Sections().Unlock();
    return name;
  }
};

TEST_F(PageListesTest, SortButtonsSetTheListOrderAndOptionSortsBySize)
{
  Command(32104);
  // The list behind the page opened above; the buttons are expected to set the order on it and not
  // on the view alone.
  Liste* styles = doc->GetBase()->GetListeStyleCot();
  ASSERT_NE(List(), nullptr);
  struct Step {
    platform::IdentifierType button;
    bool option;
    std::int16_t order;
  };
  // The Option key turns order 1 into 4 and 2 into 5, and 'ntri' brings back 0, unsorted.
  for (const Step& s : {Step{'tric', false, 1}, Step{'trid', false, 2}, Step{'tric', true, 4}, Step{'trid', true, 5},
                        Step{'ntri', false, 0}}) {
    dialogs->optionKey = s.option;
    Press(s.button);
    EXPECT_EQ(styles->GetOrdre(), s.order);
  }
  dialogs->optionKey = false;
}

TEST_F(PageListesTest, TheTextStylePageHidesItsFileViews)
{
  Command(32106);
  for (platform::IdentifierType id : {'read', 'writ', 'text'}) {
    platform::TView* view = Page(kPrefWindow2)->FindSubView(id);
    // The views must exist and be hidden; a view missing from the page fails here and does not
    // pass as hidden.
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsShown());
  }
}

TEST_F(PageListesTest, DeletingSectionsKeepsTheCurrentSectionThroughTheRenumbering)
{
  ASSERT_EQ(Sections().AddCoupeListe("North", nullptr), 0);
  ASSERT_EQ(Sections().AddCoupeListe("South", nullptr), 0);
  ASSERT_EQ(Sections().AddCoupeListe("West", nullptr), 0);
  const std::uint32_t south = Sections().GetNamedElementIndex("South", 1);
  // The current section is stored as a number and not as a name, so it goes wrong when an earlier
  // section is deleted unless it is adjusted. If North were 1 and South 2, South would become 1
  // once North is gone.
  Pers().fSection = EUShort(static_cast<std::uint16_t>(south));
  Command(32120);
  ASSERT_NE(List(), nullptr);
  // The row is looked up from the record, since the order of rows need not follow the record
  // numbers.
  const std::int32_t northRow = List()->RowOfRecord(Sections().GetNamedElementIndex("North", 1));
  List()->SetSelectedRows({northRow}, northRow, true);
  Press('dele');
  // Looked up by name through the stored number, which shows that the number was moved along with
  // its section.
  EXPECT_EQ(SectionName(static_cast<std::uint16_t>(Pers().fSection)), "South")
      << "the current section is still South after the list was renumbered";

  // The number is read again because the deletion may have changed it.
  const std::int32_t southRow = List()->RowOfRecord(static_cast<std::uint16_t>(Pers().fSection));
  List()->SetSelectedRows({southRow}, southRow, true);
  Press('dele');
  EXPECT_EQ(SectionName(static_cast<std::uint16_t>(Pers().fSection)), "South") << "the section in use stays";

  // The selection is emptied so that the last press has nothing to act on.
  List()->SetSelectedRows({}, 0, true);
  const std::uint32_t count = Sections().GetNbElem();
  Press('dele');
  EXPECT_EQ(Sections().GetNbElem(), count) << "no row selected: nothing deleted";
}

TEST_F(PageListesTest, SectionsFromADamagedDocumentAreNotTaken)
{
  const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "broken.kf01";
  {
    std::ofstream out(file, std::ios::binary);
    // The beginning looks like a native document but the rest cannot be read, so the import fails
    // after the file is chosen and not while choosing.
    out << "10FK" << std::string(64, '\x01');
  }
  ASSERT_EQ(Sections().AddCoupeListe("Mine", nullptr), 0);
  const std::uint32_t count = Sections().GetNbElem();
  Command(32120);
  fileDialogs.AnswerChooseFiles({file});
  Press('impo');
  ASSERT_EQ(Sections().GetNbElem(), count);
  // The section added last has the highest number, so finding "Mine" at count shows the list was
  // neither replaced nor reordered.
  EXPECT_EQ(SectionName(count), "Mine");
  ASSERT_FALSE(dialogs->asked.empty());
  EXPECT_EQ(dialogs->asked.back().text, GetKuvMessage(kMsgOtherDocumentUnreadable));

  // An empty choice stands for a cancelled dialog. It must stay silent, unlike the unreadable file
  // above.
  fileDialogs.AnswerChooseFiles({});
  const std::size_t asked = dialogs->asked.size();
  Press('impo');
  EXPECT_EQ(dialogs->asked.size(), asked) << "a cancelled choice says nothing";
}

TEST_F(PageListesTest, ImportingSectionsReplacesTheListWithTheOtherDocuments)
{
  const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "other.kf01";
  // The other document is written and closed before the page reads it.
  ASSERT_TRUE(WriteOtherDocument(file, [](BaseDD& other) {
    other.GetCoupeListe()->AddCoupeListe("Their east", nullptr);
    other.GetCoupeListe()->AddCoupeListe("Their west", nullptr);
  }));
  ASSERT_EQ(Sections().AddCoupeListe("Mine", nullptr), 0);
  Command(32120);
  fileDialogs.AnswerChooseFiles({file});
  Press('impo');
  // GetNamedElementIndex gives 0 for a name it does not find, since records count from 1. A zero
  // for "Mine" therefore shows the old list was replaced and not added to.
  EXPECT_EQ(Sections().GetNamedElementIndex("Mine", 1), 0u);
  EXPECT_NE(Sections().GetNamedElementIndex("Their east", 1), 0u);
  EXPECT_NE(Sections().GetNamedElementIndex("Their west", 1), 0u);
  // The rows are compared with the number of listed sections, so the view must have followed the
  // new list.
  EXPECT_EQ(List()->GetNumberOfRows(), static_cast<std::int32_t>(Sections().GetNbElemTrier()));
}

TEST_F(PageListesTest, NoEnvironmentHidesTheSectionDirection)
{
  // Set before the page opens, because the page decides on opening whether 'sens' is shown. It has
  // to start visible for the later check to mean anything.
  Pers().fEnvironment = EUShort(1);
  Command(32120);
  platform::TView* sens = Page(kPrefWindow2)->FindSubView('sens');
  ASSERT_NE(sens, nullptr);
  EXPECT_TRUE(sens->IsShown());
  auto* plan = Control<BPopMenu>(kPrefWindow2, 'plan');
  ASSERT_NE(plan, nullptr);
  // Item 1 is the choice of no environment, stored as 0.
  plan->SetCurrentItem(1, false);
  // SetCurrentItem only moves the mark; this event runs the action that stores the value and hides
  // 'sens'.
  plan->DoEvent(platform::mPopupHit, plan, nullptr);
  EXPECT_EQ(static_cast<std::uint16_t>(Pers().fEnvironment), 0);
  EXPECT_FALSE(sens->IsShown());
}

TEST_F(PageListesTest, ShowAllDrawingsTwiceTurnsTheCurrentDrawingBack)
{
  Command(32108);
  // Showing all drawings is recorded in the sign: 3 becomes -3, which keeps the drawing's number,
  // and the second press turns it back to 3.
  doc->SetCurrentDrawing(3);
  Press('shal');
  EXPECT_EQ(doc->GetCurrentDrawing(), -3);
  Press('shal');
  EXPECT_EQ(doc->GetCurrentDrawing(), 3);
}

}  // namespace
}  // namespace kuvtest
