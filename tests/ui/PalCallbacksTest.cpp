// The shared palette callbacks on a document of the program: style uses that refuse deletion (texts,
// dimensions and dimension styles for text styles; outlines, rooms and cut planes for hatch styles),
// the Option+Shift delete of a style pop-up, the layer pop-up's settings dialog, the criteria boxes
// ticked by their value controls.
#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/ElementDoubles.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "elements/ContourStand.h"
#include "elements/drafting/Cotation.h"
#include "elements/drafting/SCotListe.h"
#include "elements/drafting/STxtListe.h"
#include "elements/drafting/Texte.h"
#include "foundation/Messages.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Input.h"
#include "ui/palettes/PalCallbacks.h"
#include "widgets/BCheckBox.h"
#include "widgets/BPopMenu.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using contourtest::Points;

// Four corners 1000 apart, with the first one not repeated at the end. The rooms and outlines of
// the hatch cases are built from it.
const Points kSquare{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};

class PalCallbacksTest : public kuvtest::UiTest {
protected:
  BaseDD& Base() { return *doc->GetBase(); }

  // A style pop-up of the document over list, bound to field, as the palettes bind it.
  std::unique_ptr<BPopMenu> StylePopup(Liste* list, EValue* field, void (*action)(void*))
  {
    // The field and the list go in as raw pointers, so both must outlive the returned pop-up. The
    // tests declare their EULong before the pop-up for that reason.
    auto popup = std::make_unique<BPopMenu>();
    popup->SetDocument(doc);
    popup->InitBPopMenu(field, list, 1, gNewAsFirtsItem, action, nullptr);
    return popup;
  }

  // The item of the pop-up that stands for record id.
  static std::int16_t ItemOf(const BPopMenu& popup, std::uint32_t id)
  {
    // Items count from 1, which leaves 0 free to mean that no item stands for the record. The
    // delete test relies on that 0 to show that a style has left the menu.
    for (std::int16_t item = 1; item <= popup.CountItems(); ++item)
      if (popup.GetRecordOfItem(item) == id)
        return item;
    return 0;
  }

  // The text of the question the scripted user answers with answer.
  void ExpectQuestion(std::string* text, platform::IdentifierType answer)
  {
    // This only queues the answer, so call it before the action that opens the dialog. The text is
    // written through the pointer while the dialog runs. The string must therefore still exist
    // then, and it keeps its old content if the window has no static text 'stat'.
    runner.ExpectDialog()
        .Inspect([text](platform::TWindow& window) {
          if (auto* stat = dynamic_cast<platform::TStaticText*>(window.FindSubView('stat')))
            *text = stat->GetText();
        })
        .Press(answer);
  }

  void OptionShiftChoose(BPopMenu& popup, std::int16_t item, void (*action)(void*))
  {
    // The modifiers are global input state, so they are set before the choice is stored and
    // cleared after the action. Left set, they would turn a later plain choice into another delete
    // request.
    platform::input::SetModifiers(platform::kOptionKey | platform::kShiftKey);
    // The record is stored in the bound field first and the action is then called by hand, so the
    // action finds the style to delete already chosen.
    popup.SetCurrentItem(item, false);
    popup.StoreValue();
    action(&popup);
    platform::input::SetModifiers(0);
  }
};

std::string Message(std::int16_t n)
{
  return GetKuvMessage(n);
}

TEST_F(PalCallbacksTest, StyleUsesCountEveryKindThatNamesTheStyle)
{
  BaseDD& base = Base();
  auto* dimensionStyles = static_cast<SCotListe*>(base.GetListeStyleCot());
  auto* textStyles = static_cast<STxtListe*>(base.GetListeStyleTxt());
  ASSERT_NE(dimensionStyles, nullptr);
  ASSERT_NE(textStyles, nullptr);
  // Records are numbered from 1, so the number of elements is also the identifier of the last
  // record. The assertion below makes sure the counts start from 0.
  const std::uint32_t freeText = textStyles->GetNbElem();
  ASSERT_EQ(CountTextStyleUses(base, freeText), 0u) << "the last default text style starts unused";
  const std::uint32_t hatch = base.GetListeHachure()->GetNbElem();
  ASSERT_EQ(CountHatchStyleUses(base, doc->GetPreferences(), hatch), 0u);

  // Each use must add exactly one reference to the style, and count reads the matching total
  // before and after it.
  struct Case {
    const char* what;
    std::function<void()> use;
    std::function<std::uint32_t()> count;
  };
  // The cases share one document and their uses pile up: the text style goes from 0 to 1 to 2, the
  // hatch style from 0 to 1, 2 and 3. The lambdas capture locals by reference, so they must run
  // inside this test.
  const Case cases[] = {
      {"a dimension style naming the text style, no element",
       [&] { dimensionStyles->AddStyleCotation(0, "Only", freeText, 1, 1, 100.0, 0); },
       [&] { return CountTextStyleUses(base, freeText); }},
      {"a text of the style",
       [&] { elemtest::Add<Texte>(base, [&](Texte& t) { t.SetStyleIndex(freeText); }); },
       [&] { return CountTextStyleUses(base, freeText); }},
      {"a room (0x1000010B) hatched with the style",
       [&] { contourtest::Ajouter<ContourPiece>(base, {kSquare}, 0, [&](ContourPiece& c) { c.SetBrosse(hatch); }); },
       [&] { return CountHatchStyleUses(base, doc->GetPreferences(), hatch); }},
      {"an outline (0x2000000B) hatched with the style",
       [&] { contourtest::Ajouter<Contour>(base, {kSquare}, 0, [&](Contour& c) { c.SetBrosse(hatch); }); },
       [&] { return CountHatchStyleUses(base, doc->GetPreferences(), hatch); }},
      {"a named section whose first cut plane hatches with the style",
       [&] {
         // The plane count is set to 1 so that plane 0 is part of the section, and its hatch is
         // switched on as well as chosen.
         CoupeParam settings;
         settings.fPlaneCount.Set(1);
         settings.fPlans[0].fHatchOn = 1;
         settings.fPlans[0].fHatch.Set(hatch);
         // A failed assertion here leaves only the lambda, not the test. The count comparison
         // after it would then fail too.
         ASSERT_EQ(base.GetCoupeListe()->AddCoupeListe("Cut", &settings), 0);
       },
       [&] { return CountHatchStyleUses(base, doc->GetPreferences(), hatch); }},
  };
  // The count is taken anew before each use, because earlier cases have already raised it.
  // Comparing with a fixed 1 would fail from the second text style case on.
  for (const Case& c : cases) {
    const std::uint32_t before = c.count();
    c.use();
    EXPECT_EQ(c.count(), before + 1) << c.what;
  }
}

TEST_F(PalCallbacksTest, DeletingAStyleInUseIsRefusedWithItsMessage)
{
  BaseDD& base = Base();
  auto* textStyles = base.GetListeStyleTxt();
  const std::uint32_t text = textStyles->GetNbElem();
  // The new dimension style is the single user of the text style: no text is added, so a refusal
  // can only come from this reference.
  static_cast<SCotListe*>(base.GetListeStyleCot())->AddStyleCotation(0, "Only", text, 1, 1, 100.0, 0);
  const std::uint32_t hatch = base.GetListeHachure()->GetNbElem();
  contourtest::Ajouter<ContourPiece>(base, {kSquare}, 0, [&](ContourPiece& c) { c.SetBrosse(hatch); });

  // The same steps run for two kinds of list. The action is both given to the pop-up and called
  // directly by OptionShiftChoose.
  struct Case {
    const char* what;
    Liste* list;
    std::uint32_t style;
    void (*action)(void*);
  };
  const Case cases[] = {
      {"text style used only by a dimension style", textStyles, text, ActionAddStyleTexte},
      {"hatch style used only by a room", base.GetListeHachure(), hatch, ActionAddHachure},
  };
  for (const Case& c : cases) {
    EULong field;
    field.Set(c.style);
    auto popup = StylePopup(c.list, &field, c.action);
    // Declared inside the loop so that each case starts with an empty text and cannot pass on the
    // message of the case before.
    std::string shown;
    ExpectQuestion(&shown, 'okok');
    OptionShiftChoose(*popup, ItemOf(*popup, c.style), c.action);
    // A style in use gets message 234, while an unused one gets the question 233 checked in the
    // next test. The number tells the two paths apart.
    EXPECT_EQ(shown, Message(234)) << c.what;
    // GetElement is paired with Unlock on the same list, and the record is last used before that
    // call.
    ElemListe* record = c.list->GetElement(c.style);
    EXPECT_FALSE(record->EstEffacable()) << c.what;
    c.list->Unlock();
    // A refused delete must also leave the setting on the style, although the user pressed OK in
    // the dialog.
    EXPECT_EQ(static_cast<std::uint32_t>(field), c.style) << c.what;
  }
  EXPECT_TRUE(runner.GetProblems().empty());
}

TEST_F(PalCallbacksTest, DeletingAnUnusedStyleAsksThenNamesTheFirstStyleLeft)
{
  Liste* dimensionStyles = Base().GetListeStyleCot();
  const std::uint32_t last = dimensionStyles->GetNbElem();
  // The style must have no uses, otherwise the action would refuse with message 234 and never
  // reach the question tested here.
  ASSERT_EQ(CountDimensionStyleUses(Base(), last), 0u);
  EULong field;
  field.Set(last);
  auto popup = StylePopup(dimensionStyles, &field, ActionAddStyleCotation);

  std::string asked;
  // The cancelled round comes first because it must change nothing, so the same pop-up and style
  // can serve again for the accepted round.
  ExpectQuestion(&asked, 'cncl');
  OptionShiftChoose(*popup, ItemOf(*popup, last), ActionAddStyleCotation);
  EXPECT_EQ(asked, Message(233));
  EXPECT_FALSE(dimensionStyles->GetElement(last)->EstEffacable()) << "cancelled";
  dimensionStyles->Unlock();

  ExpectQuestion(&asked, 'okok');
  OptionShiftChoose(*popup, ItemOf(*popup, last), ActionAddStyleCotation);
  // The record can still be fetched after the delete: deletion shows as a mark on it, and its
  // number stays valid in the list.
  EXPECT_TRUE(dimensionStyles->GetElement(last)->EstEffacable());
  dimensionStyles->Unlock();
  EXPECT_NE(static_cast<std::uint32_t>(field), last);
  // The styles begin at item 3 of this menu. The field must have moved there, since the record it
  // named is now marked as deleted.
  EXPECT_EQ(static_cast<std::uint32_t>(field), popup->GetRecordOfItem(3)) << "the first style in sorted order";
  EXPECT_EQ(ItemOf(*popup, last), 0) << "the deleted style left the menu";
  EXPECT_TRUE(runner.GetProblems().empty());
}

TEST_F(PalCallbacksTest, ChoosingAStyleWithoutOptionOnlyStoresIt)
{
  Liste* textStyles = Base().GetListeStyleTxt();
  EULong field;
  field.Set(1);
  auto popup = StylePopup(textStyles, &field, ActionAddStyleTexte);
  // The item is looked up by record, because the place of record 2 in the sorted menu need not be
  // 2.
  const std::int16_t item = ItemOf(*popup, 2);
  popup->SetCurrentItem(item, false);
  popup->StoreValue();
  ActionAddStyleTexte(popup.get());
  EXPECT_EQ(static_cast<std::uint32_t>(field), 2u);
  // The action is the one that asks before deleting, so a count of 0 shows that without the
  // modifiers it opens no dialog at all.
  EXPECT_EQ(runner.CountDialogsRun(), 0u);
}

TEST_F(PalCallbacksTest, AFirstItemThatOpensADialogOrAddsNothingKeepsTheRecordChosenBefore)
{
  BaseDD& base = Base();
  ElemParam& record = *doc->GetPreferences()->fSegParam;
  // The test puts layer 2 in the setting, so the document needs at least two layers for the pop-up
  // to have an item for it.
  ASSERT_GE(base.GetListeCalque()->GetNbElem(), 2u);
  record.fLayer.Set(2);
  EULong hatch;
  hatch.Set(2);
  struct Case {
    const char* what;
    std::unique_ptr<BPopMenu> popup;
    std::function<std::uint32_t()> value;
  };
  Case cases[] = {
      {"layer pop-up, settings dialog", StylePopup(base.GetListeCalque(), &record.fLayer, ActionEditDestination),
       [&] { return std::uint32_t(record.fLayer); }},
      {"hatch pop-up, add cancelled", StylePopup(base.GetListeHachure(), &hatch, ActionAddHachure),
       [&] { return std::uint32_t(hatch); }},
  };
  // The layer pop-up is set up a second time, now with "Settings" as its first item and the
  // settings record as the action's data, which the parameter type takes as a char pointer.
  cases[0].popup->InitBPopMenu(&record.fLayer, base.GetListeCalque(), 0, "Settings", ActionEditDestination,
                               reinterpret_cast<char*>(&record));
  for (Case& c : cases) {
    // The menu is first brought to record 2, then item 1 is chosen, which stands for a command and
    // not a record. Both the field and the item shown must come back to 2, or the pop-up would
    // display something other than what is stored.
    c.popup->CheckSelectItem();
    c.popup->ChooseItem(1);
    EXPECT_EQ(c.value(), 2u) << c.what;
    EXPECT_EQ(c.popup->GetRecordOfItem(c.popup->GetCurrentItem()), 2u) << c.what;
  }
}

TEST_F(PalCallbacksTest, ValueControlsTickTheirCriterionBox)
{
  SelectParam& criteria = *doc->GetPreferences()->fSelectParam;
  // The control that holds a value, the check box beside it, and the byte that the box is bound
  // to.
  struct Case {
    platform::IdentifierType value;
    platform::IdentifierType box;
    std::uint8_t* flag;
  };
  const Case cases[] = {
      {'coul', 'bcou', &criteria.fByColour},   {'lmnu', 'bcal', &criteria.fByLayer},
      {'refe', 'bref', &criteria.fByReference}, {'tsty', 'btxt', &criteria.fByTextStyle},
      {'csty', 'bcot', &criteria.fByDimensionStyle}, {'hsty', 'bbrs', &criteria.fByHatch},
      {'txtr', 'btxr', &criteria.fByLineType}, {'epai', 'bepa', &criteria.fByThickness},
  };
  // A bare window is enough: the value controls are plain views with nothing but an identifier, so
  // the action has to find the box from that identifier and the window around it.
  platform::TWindow window;
  // The eight pairs are in the window before the first action runs, so each call has to pick its
  // own box among the others.
  for (const Case& c : cases) {
    auto box = std::make_unique<BCheckBox>();
    box->SetIdentifier(c.box);
    box->Init(c.flag, nullptr);
    window.AddSubView(std::move(box));
    auto value = std::make_unique<platform::TView>();
    value->SetIdentifier(c.value);
    window.AddSubView(std::move(value));
  }
  for (const Case& c : cases) {
    *c.flag = 0;
    ActionAutoCheck(window.FindSubView(c.value));
    // The identifier holds four characters, the first in the highest byte, so shifting by 24, 16,
    // 8 and 0 spells 'bcou' as "bcou" in a failure.
    EXPECT_EQ(*c.flag, 1) << std::string{char(c.box >> 24), char(c.box >> 16), char(c.box >> 8), char(c.box)};
  }
}

}  // namespace
