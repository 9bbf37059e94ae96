// The accessory, frame and symbol palettes opened from a document: their titles and controls, the
// choice of a library entry with its preview, the removal of an entry from its pop-up, and the
// symbol palette's drawing and layer-preset pop-ups following the chosen symbol.
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/RecordDialogs.h"
#include "elements/AccessoireStand.h"
#include "foundation/Messages.h"
#include "platform/framework/Input.h"
#include "ui/palettes/PalAcc.h"
#include "PalCallbacksFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace paltest;

// The library-entry dialog answered as a user would.
class AnsweringEntryDialog : public RecordDialogs {
public:
  // Counts the question and returns the prepared answer at once, so no dialog waits for a user.
  // The count lets a test prove that a plain choice asks nothing.
  std::uint32_t QuestionBddListe(TKuvDoc*, ElemBddListe*) override
  {
    ++asked;
    return answer;
  }
  std::uint32_t answer = 0;
  int asked = 0;
};

class PalAccTest : public PaletteTest {
protected:
  // The double is registered after the base fixture is ready, and the dialogs it replaces are kept
  // so that TearDown can put them back.
  void SetUp() override
  {
    PaletteTest::SetUp();
    previous = RegisterRecordDialogs(&dialog);
  }
  void TearDown() override
  {
    // The program's dialogs return before the base fixture is taken down, so nothing that runs
    // during the teardown can reach this test's double.
    RegisterRecordDialogs(previous);
    PaletteTest::TearDown();
  }
  // A library document saved for this test and listed in the document's list; its entry.
  std::uint32_t AddLibrary(Liste* list)
  {
    // The file name is fixed, so a test that calls this several times writes the same file again
    // and gets a separate entry in each list.
    const std::filesystem::path path = accstand::TestFolder() / "library.kf01";
    accstand::SaveLibrary(path, accstand::kBoxLo, accstand::kBoxHi);
    return accstand::AddEntry(list, path);
  }

  static std::int16_t ItemOf(BPopMenu& popup, std::uint32_t id)
  {
    // The menu is restored first so that the search sees the entries as they stand now, after an
    // addition or a removal. Items count from 1, which leaves 0 free to mean that no item has this
    // record.
    popup.RestoreValue();
    for (std::int16_t item = 1; item <= popup.CountItems(); ++item)
      if (popup.GetRecordOfItem(item) == id)
        return item;
    return 0;
  }

  AnsweringEntryDialog dialog;
  RecordDialogs* previous = nullptr;
};

TEST_F(PalAccTest, EachPaletteOpensWithItsTitleAndItsControlsEditTheirSettings)
{
  // The table below keeps the addresses of fields in these records, so the records must stay in
  // place until the walk over the palettes is finished.
  Acc3Param& a = *Prefs().fAcc3Param;
  HuiParam& h = *Prefs().fHuiParam;
  Acc2Param& s = *Prefs().fAcc2Param;
  // The insertion-point picker is not among the controls the palette refresh reaches.
  CheckPalettes({
      {1021, 369,
       {Edit('dilx', &a.fScaleX), Edit('dily', &a.fScaleY), Edit('dilz', &a.fScaleZ), Edit('pasx', &a.fStepX),
        Edit('pasy', &a.fStepY), Edit('angl', &a.fAngle), Picker('inpt', 'bipt', &a.fInsertionPoint, false),
        Check('vert', &a.fVert), Present('popa', 'bpop'), Popup('lmnu', &a.fLayer)}},
      {1022, 370,
       {Edit('dila', &h.fScale), Edit('angl', &h.fAngle), Picker('inpt', 'bipt', &h.fInsertionPoint, false),
        Check('bcol', &h.fBcol), Present('poph', 'bpop'), Check('xaut', &h.fXaut), Check('yaut', &h.fYaut),
        Check('zaut', &h.fZaut)}},
      {1039, 372, {Edit('angl', &s.fAngle), Present('popd', 'bpop'), Present('popr', 'bpop'), Present('lset', 'bpop')}},
  });
}

TEST_F(PalAccTest, ChoosingAnEntryStoresItAndShowsThePreviewOrPictureZero)
{
  const std::uint32_t entry = AddLibrary(doc->GetBase()->GetAcc3Liste());
  PalKuV* palette = Open(1021);
  ASSERT_NE(palette, nullptr);
  auto* popup = dynamic_cast<BPopMenu*>(palette->FindSubView('popa'));
  auto* preview = dynamic_cast<platform::TPicture*>(palette->FindSubView('PICT'));
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(preview, nullptr);
  // Picture -1 is set beforehand so that the 0 expected later can only come from choosing the
  // entry.
  preview->SetPictureRsrcID(-1, false);
  popup->ChooseItem(ItemOf(*popup, entry));
  EXPECT_EQ(static_cast<std::uint32_t>(Prefs().fAcc3Param->fLibrary), entry);
  EXPECT_EQ(preview->GetPictureRsrcID(), 0) << "an entry without a preview shows picture 0";
  EXPECT_EQ(dialog.asked, 0);
}

TEST_F(PalAccTest, RemovingTheChosenEntryClearsTheSettingAndLeavesThePopupOnItsSeparator)
{
  // The three palettes differ in their pop-up, in the database list behind it and in the setting
  // that holds the choice. The list is named by a member function pointer, called on the
  // document's database inside the loop.
  struct Case {
    std::uint32_t palette;
    platform::IdentifierType popup;
    Liste* (BaseDD::*list)() const;
    EULong* setting;
  };
  const Case cases[] = {
      {1021, 'popa', &BaseDD::GetAcc3Liste, &Prefs().fAcc3Param->fLibrary},
      {1022, 'poph', &BaseDD::GetHuiListe, &Prefs().fHuiParam->fLibrary},
      {1039, 'popd', &BaseDD::GetAcc2Liste, &Prefs().fAcc2Param->fLibrary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palette);
    Liste* list = (doc->GetBase()->*c.list)();
    const std::uint32_t entry = AddLibrary(list);
    PalKuV* palette = Open(c.palette);
    ASSERT_NE(palette, nullptr);
    auto* popup = dynamic_cast<BPopMenu*>(palette->FindSubView(c.popup));
    ASSERT_NE(popup, nullptr);
    popup->ChooseItem(ItemOf(*popup, entry));
    // Without this check the test for 0 after the removal could pass on a setting that had never
    // been filled.
    ASSERT_EQ(static_cast<std::uint32_t>(*c.setting), entry);

    dialog.answer = 'remo';
    // With the Option key down, choosing the entry asks the dialog about it instead of merely
    // selecting it, and the answer 'remo' removes it. The key and the answer are both reset
    // afterwards, since the next palette begins with a plain choice.
    platform::input::SetModifiers(platform::kOptionKey);
    popup->ChooseItem(ItemOf(*popup, entry));
    platform::input::SetModifiers(0);
    dialog.answer = 0;
    EXPECT_EQ(static_cast<std::uint32_t>(*c.setting), 0u);
    // Removal leaves the entry in the list, marked as erasable, so it can still be fetched here
    // although the menu no longer offers it. The list is unlocked once the element has been read.
    EXPECT_TRUE(list->GetElement(entry)->EstEffacable());
    list->Unlock();
    EXPECT_EQ(ItemOf(*popup, entry), 0) << "the entry left the menu";
  }
  EXPECT_TRUE(runner.GetProblems().empty());
}

TEST_F(PalAccTest, ASymbolWithADatabaseMakesItsDrawingAndPresetPopupsActive)
{
  Acc2Param& s = *Prefs().fAcc2Param;
  const std::uint32_t entry = AddLibrary(doc->GetBase()->GetAcc2Liste());
  PalKuV* palette = Open(1039);
  ASSERT_NE(palette, nullptr);
  auto* symbol = dynamic_cast<BPopMenu*>(palette->FindSubView('popd'));
  auto* drawings = palette->FindSubView('popr');
  auto* presets = palette->FindSubView('lset');
  ASSERT_NE(symbol, nullptr);

  // The drawing number starts at 0, so the 1 expected below must have been written by the choice
  // of the symbol.
  s.fDrawing.Set(0);
  symbol->ChooseItem(ItemOf(*symbol, entry));
  EXPECT_EQ(static_cast<std::uint32_t>(s.fLibrary), entry);
  EXPECT_TRUE(drawings->IsViewEnabled());
  EXPECT_TRUE(presets->IsViewEnabled());
  EXPECT_EQ(static_cast<std::int16_t>(s.fDrawing), 1) << "a symbol without named drawings still names drawing 1";
  EXPECT_EQ(static_cast<std::uint32_t>(s.fLayerSet), 1u);
  // The picture is taken now, while both dependent pop-ups are active; the next choice disables
  // them again.
  Save(*palette, 1039);

  symbol->ChooseItem(1);
  EXPECT_EQ(static_cast<std::uint32_t>(s.fLibrary), 0u) << "the new-item with no library chosen";
  EXPECT_FALSE(drawings->IsViewEnabled());
  EXPECT_FALSE(presets->IsViewEnabled());
}

}  // namespace
