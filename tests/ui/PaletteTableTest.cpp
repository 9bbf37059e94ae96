// The palette table: every identifier with its title message and builder, what the builder does with
// numbers outside the table, and the pop-up kinds the palettes share.
#include "PaletteFixture.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "foundation/Messages.h"
#include "platform/framework/ViewServer.h"
#include "ui/palettes/PaletteTable.h"
#include "widgets/BPopMenu.h"
#include "widgets/PalKuV.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kuvtest {
namespace {

using Builder = void (PalKuV::*)();

// The expected rows are compared with the real table one by one, then the lookup and the builder
// are tried with numbers in and out of it. The other tests work on palettes made from short text
// descriptions, which hold just the views a test needs. One checks titles through InitPalKuV; the
// other binds the four shared pop-ups while recording functions stand in the global
// gSharedPaletteActions, then fires each pop-up to see which function it kept.
struct ExpectedRow {
  std::int16_t id;
  std::int16_t title;
  // The builder the row must hold; nothing for the palettes whose builders come with their own files.
  std::optional<Builder> builder;
};

// The third value has three meanings: a method is the builder required, Builder{} requires a null
// builder, and std::nullopt skips the comparison. Rows are compared by position, so a new palette
// must be inserted at its place in identifier order.
const std::vector<ExpectedRow> kExpected{
    {1001, 352, Builder{}},
    {1003, 355, &PalKuV::InitPalBloc},
    {1004, 356, &PalKuV::InitPalOuv},
    {1008, 362, &PalKuV::InitPalRaccord},
    {1010, 357, std::nullopt},
    {1012, 359, &PalKuV::InitPalSeg},
    {1013, 360, &PalKuV::InitPalCer},
    {1014, 361, &PalKuV::InitPalCot},
    {1015, 365, std::nullopt},
    {1017, 353, Builder{}},
    {1018, 366, std::nullopt},
    {1019, 367, std::nullopt},
    {1020, 368, Builder{}},
    {1021, 369, std::nullopt},
    {1022, 370, std::nullopt},
    {1023, 364, &PalKuV::InitPalTexte},
    {1025, 371, std::nullopt},
    {1026, 358, std::nullopt},
    {1039, 372, std::nullopt},
    {1047, 373, &PalKuV::InitPalPntB},
    {1048, 374, &PalKuV::InitPalContour},
    {1064, 363, &PalKuV::InitPalRaccordSeg},
    {1065, 376, std::nullopt},
    {1068, 375, std::nullopt},
    {1077, 377, Builder{}},
};

TEST(PaletteTable, HoldsEveryPaletteWithItsTitleAndBuilderInIdentifierOrder)
{
  auto table = PaletteTable();
  // Equal sizes are required before the loop, which uses the table's index to read kExpected.
  ASSERT_EQ(table.size(), kExpected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(kExpected[i].id);
    EXPECT_EQ(table[i].id, kExpected[i].id);
    EXPECT_EQ(table[i].titleMessage, kExpected[i].title);
    // This asks whether a builder is stated, not whether it is null: for 1001 the optional holds
    // Builder{}, so the row is compared with a null pointer.
    if (kExpected[i].builder) {
      EXPECT_TRUE(table[i].builder == *kExpected[i].builder);
    }
    // Addresses are compared, so the lookup must return the table's own row and not an equal copy.
    EXPECT_EQ(FindPaletteRow(kExpected[i].id), &table[i]);
  }
  // 1000 and 1078 lie just outside the range of identifiers; the others fall in gaps within it,
  // such as 1002 between 1001 and 1003.
  for (std::int16_t absent : {1000, 1002, 1005, 1024, 1076, 1078})
    EXPECT_EQ(FindPaletteRow(absent), nullptr) << absent;
}

// A palette of a new document made from a small description, so that the builder runs on any number.
class PaletteBuilderTest : public PaletteFixture {
protected:
  PalKuV* MakePalette(const char* text)
  {
    auto* palette = dynamic_cast<PalKuV*>(platform::TViewServer::NewWindowFromText(text, doc));
    // An ASSERT cannot be used in a function that returns a value, so a failure is noted with the
    // description's error line and null goes back to the caller, which must test it.
    EXPECT_NE(palette, nullptr) << platform::TViewServer::GetLastErrorLine();
    return palette;
  }
};

TEST_F(PaletteBuilderTest, RowsWithoutBuilderOnlyTakeTheirTitleAndOtherNumbersChangeNothing)
{
  PalKuV* palette = MakePalette("PalKuV size=40,40\n{\n  TView size=30,30\n}\n");
  ASSERT_NE(palette, nullptr);
  struct Case {
    std::int16_t number;
    std::optional<std::int16_t> title;
  };
  // The four numbers with a title are the rows whose builder is null, so this bare palette needs
  // no controls. 1001 must set message 352, while 1002 must leave the title alone.
  for (Case c : {Case{1001, 352}, Case{1017, 353}, Case{1020, 368}, Case{1077, 377}, Case{1002, std::nullopt},
                 Case{1078, std::nullopt}, Case{1000, std::nullopt}, Case{-1, std::nullopt}}) {
    SCOPED_TRACE(c.number);
    // Reset each time, or the title set by one case would still stand when a number that changes
    // nothing is tried.
    palette->SetTitle("as made");
    palette->InitPalKuV(c.number);
    EXPECT_EQ(palette->GetTitle(), c.title ? std::string(GetKuvMessage(*c.title)) : std::string("as made"));
  }
  DiscardPalette(palette);
}

TEST_F(PaletteBuilderTest, SharedPopupsBindTheirListFirstItemUserPointerAndCallback)
{
  PalKuV* palette = MakePalette(R"(PalKuV size=40,40
{
  TView size=100,200
  {
    BPopMenu id='lmnu' loc=4,4 size=20,150
    BPopMenu id='cots' loc=28,4 size=20,150
    BPopMenu id='txts' loc=52,4 size=20,150
    BPopMenu id='hach' loc=76,4 size=20,150
  }
}
)");
  ASSERT_NE(palette, nullptr);
  // Each callback notes which of the four it is and the control it received.
  static std::vector<std::pair<char, void*>> calls;
  // The list is static because lambdas that capture nothing, as plain function pointers require,
  // could not reach a local one. It therefore keeps its contents if the test is repeated in the
  // same run.
  calls.clear();
  SharedPaletteActions saved = gSharedPaletteActions;
  gSharedPaletteActions = {[](void* c) { calls.emplace_back('e', c); }, [](void* c) { calls.emplace_back('c', c); },
                           [](void* c) { calls.emplace_back('t', c); }, [](void* c) { calls.emplace_back('h', c); },
                           nullptr};
  PreferenceDoc& prefs = *doc->GetPreferences();
  // The layer pop-up is given the whole settings structure and must keep it as its user pointer;
  // the three style pop-ups are given just their field and must have a null one.
  BindLayerPopup(palette, *doc, *prefs.fSegParam);
  BindDimensionStylePopup(palette, 'cots', *doc, &prefs.fCotaParam->fStyle);
  BindTextStylePopup(palette, 'txts', *doc, &prefs.fTexteParam->fStyle);
  BindHatchStylePopup(palette, 'hach', *doc, &prefs.fContourParam->fHatchStyle);
  // The global is restored before any event is sent, so the checks below pass only if binding
  // stored the callbacks in the pop-ups.
  gSharedPaletteActions = saved;

  struct Case {
    platform::IdentifierType id;
    EValue* field;
    Liste* list;
    std::string firstItem;
    char* userRef;
    char callback;
  };
  BaseDD& base = *doc->GetBase();
  for (const Case& c : {Case{'lmnu', &prefs.fSegParam->fLayer, base.GetListeCalque(), GetKuvMessage(205),
                             reinterpret_cast<char*>(prefs.fSegParam), 'e'},
                        Case{'cots', &prefs.fCotaParam->fStyle, base.GetListeStyleCot(), gNewAsFirtsItem, nullptr, 'c'},
                        Case{'txts', &prefs.fTexteParam->fStyle, base.GetListeStyleTxt(), gNewAsFirtsItem, nullptr, 't'},
                        Case{'hach', &prefs.fContourParam->fHatchStyle, base.GetListeHachure(), gNewAsFirtsItem,
                             nullptr, 'h'}}) {
    auto* popup = dynamic_cast<BPopMenu*>(palette->FindSubView(c.id));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetValCur(), c.field);
    EXPECT_EQ(popup->GetListe(), c.list);
    EXPECT_EQ(popup->GetUserRef(), c.userRef);
    // Item 1 is the fixed entry, message 205 for layers and gNewAsFirtsItem for the styles, and
    // the separator follows it at position 2.
    EXPECT_EQ(popup->GetItemText(1), c.firstItem);
    EXPECT_EQ(popup->GetSeparatorPosition(), 2);
    calls.clear();
    // The event goes straight to the pop-up. Exactly one call must result, with the pop-up as its
    // argument, so a swapped or doubled callback fails.
    popup->DoEvent(11, popup, nullptr);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0], std::make_pair(c.callback, static_cast<void*>(popup)));
  }
  DiscardPalette(palette);
}

}  // namespace
}  // namespace kuvtest
