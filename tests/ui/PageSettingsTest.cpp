// Each page's controls write into the record they are bound to: a table per page (identifier, kind
// of control, what is done to it, the field it must reach).
#include "PageHarness.h"

#include "database/AnnexParam.h"
#include "database/BaseDD.h"
#include "database/OutputParams.h"
#include "database/Param.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "shell/TKuVPrint.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopMenu.h"
#include "widgets/BoundValue.h"
#include "ui/pages/Pages.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

extern EShort gScalePrintIndex;
// A global of the program and not a field of a preference record; the 'exvr' row reads it to see
// what its menu wrote.
extern EShort gOdExportVersion;

namespace kuvtest {
namespace {

// The kind decides both how the control is driven and how the result is judged: a check box must
// flip, while the other kinds must reach the expected value of their row.
enum class Kind { Edit, Check, Radio, Menu };

// One control and the field behind it. The field is a function and not an address because the
// fields have different types and some must be converted, such as angles to degrees, before they
// can be compared as a double.
struct Case {
  platform::CommandNumber page;
  platform::IdentifierType id;
  Kind kind;
  const char16_t* typed;  // Edit: the text typed; Menu: unused
  int item;               // Menu: the item chosen
  // The bound field as a number, read from the document (null for the application's pages).
  std::function<double(TKuvDoc*)> field;
  double expected;  // for a check box: ignored, the field must flip between 0 and 1
};

PreferenceDoc& P(TKuvDoc* doc)
{
  return *doc->GetPreferences();
}

double Degrees(double r)
{
  return r * 180.0 / std::numbers::pi;
}

// Rows run in order on one document, and each finds what the earlier ones left. Radio buttons that
// share a field are therefore paired so that the second must change it: 'gri3' gives 3, then
// 'gri2' gives 2; 'segm' gives 1, then 'nogl' gives 0. A menu's expected value need not be its
// item number: item 3 of 'ombr' stores 2, while item 3 of 'mnuM' stores 3. The unit and precision
// rows of 32113 reach gPref although that page opens in a document window.
const Case kCases[] = {
    // Display page.
    {32100, 'auto', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fPrefAff->fAuto); }, 0},
    {32100, 'fcol', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(d->GetBase()->GetImposeCouleur()); }, 0},
    // Grid page.
    {32101, 'agrd', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fTrame->fAffiche); }, 0},
    {32101, 'rayo', Kind::Edit, u"25", 0, [](TKuvDoc* d) { return double(ReadFieldInteger(&P(d).fTrame->fEtendue)); }, 25},
    {32101, 'angl', Kind::Edit, u"30", 0, [](TKuvDoc* d) { return Degrees(P(d).fTrame->fAngle.Get()); }, 30},
    {32101, 'grda', Kind::Edit, u"15", 0, [](TKuvDoc* d) { return Degrees(P(d).fTrame->fPasAngle.Get()); }, 15},
    {32101, 'gri3', Kind::Radio, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fTrame->fType); }, 3},
    {32101, 'gri2', Kind::Radio, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fTrame->fType); }, 2},
    // Snap page.
    {32102, 'flye', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fPrefSnap->fFly); }, 0},
    // Element parameters: references are signed.
    {32103, 'refe', Kind::Edit, u"-7", 0, [](TKuvDoc* d) { return double(ReadFieldInteger(&P(d).fElemParam->fReference)); }, -7},
    // Model box.
    {32110, 'bvis', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(d->GetBase()->GetAnnexParam().fBoiteVisible); }, 0},
    // Print page.
    {32111, 'nbph', Kind::Edit, u"3", 0, [](TKuvDoc* d) { return double(ReadFieldInteger(&P(d).fPrintingParam->fPagesAcross)); }, 3},
    {32111, 'nbpv', Kind::Edit, u"2", 0, [](TKuvDoc* d) { return double(ReadFieldInteger(&P(d).fPrintingParam->fPagesDown)); }, 2},
    {32111, 'sepa', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fPrintingParam->fWidthsKept); }, 0},
    {32111, 'epa2', Kind::Edit, u"0.3", 0, [](TKuvDoc* d) { return P(d).fPrintingParam->fPenWidths[1].Get(); }, 0.3},
    {32111, 'echl', Kind::Edit, u"75", 0, [](TKuvDoc* d) { return GetPrintScale(*d); }, 75},
    {32111, 'scal', Kind::Menu, nullptr, 5, [](TKuvDoc* d) { return GetPrintScale(*d); }, 100},
    // Perspective page.
    {32121, 'mono', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fPersParam->fOneColour); }, 0},
    {32121, 'mnuM', Kind::Menu, nullptr, 3, [](TKuvDoc* d) { return double(ReadFieldInteger(&P(d).fPersParam->fSunMonth)); }, 3},
    {32121, 'mnuJ', Kind::Menu, nullptr, 28, [](TKuvDoc* d) { return double(ReadFieldInteger(&P(d).fPersParam->fSunDay)); }, 28},
    {32121, 'ombr', Kind::Menu, nullptr, 3, [](TKuvDoc* d) { return double(P(d).fPersParam->fShadowMode); }, 2},
    {32121, 'lati', Kind::Edit, u"50", 0, [](TKuvDoc* d) { return Degrees(P(d).fPersParam->fLatitude.Get()); }, 50},
    {32121, 'onbr', Kind::Edit, u"60", 0, [](TKuvDoc* d) { return double(ReadFieldInteger(&P(d).fPersParam->fAttenuatedLight)); }, 60},
    {32121, 'acen', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fPersParam->fAutoCentre); }, 0},
    // OpenGL page.
    {32123, 'segm', Kind::Radio, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fGreenParam->fOpenGLMode); }, 1},
    {32123, 'infi', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fOpenGLParam->fAtInfinity); }, 0},
    {32123, 'nogl', Kind::Radio, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fGreenParam->fOpenGLMode); }, 0},
    // List pages.
    {32114, 'auto', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fRedessinCalque); }, 0},
    {32108, 'auto', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fRecalculDessin); }, 0},
    {32120, 'sens', Kind::Check, nullptr, 0, [](TKuvDoc* d) { return double(P(d).fPersParam->fSectionDirection); }, 0},
    {32113, 'yar2', Kind::Radio, nullptr, 0, [](TKuvDoc*) { return double(gPref->fSystemeUnites); }, 2},
    {32113, 'pre4', Kind::Radio, nullptr, 0, [](TKuvDoc*) { return double(gPref->fPrecision); }, 4},
    {32113, 'met2', Kind::Radio, nullptr, 0, [](TKuvDoc*) { return double(gPref->fSystemeUnites); }, 0},
    // Application pages.
    {32119, 'iopt', Kind::Check, nullptr, 0, [](TKuvDoc*) { return double(gPref->fInverseOption); }, 0},
    {32119, 'palo', Kind::Check, nullptr, 0, [](TKuvDoc*) { return double(gPref->fRouvrirPalettes); }, 0},
    {32119, 'flus', Kind::Edit, u"2.5", 0, [](TKuvDoc*) { return gPref->fFlush.Get(); }, 2.5},
    {32116, 'file', Kind::Radio, nullptr, 0, [](TKuvDoc*) { return double(gPref->fChemins1); }, 1},
    {32116, 'abs2', Kind::Radio, nullptr, 0, [](TKuvDoc*) { return double(gPref->fChemins2); }, 2},
    {32116, 'asav', Kind::Check, nullptr, 0, [](TKuvDoc*) { return double(gPref->fAutoSave); }, 0},
    {32122, 'engl', Kind::Radio, nullptr, 0, [](TKuvDoc*) { return double(gPref->fDWGDXF->fUnits); }, 2},
    {32122, 'iprm', Kind::Edit, u"2", 0, [](TKuvDoc*) { return gPref->fDWGDXF->fIprm.Get(); }, 2},
    {32122, 'exvr', Kind::Menu, nullptr, 3, [](TKuvDoc*) { return double(ReadFieldInteger(&gOdExportVersion)); }, 3},
    {32115, 'circ', Kind::Check, nullptr, 0, [](TKuvDoc*) { return double(gPref->fImport->fCircles); }, 0},
    {32115, 'open', Kind::Check, nullptr, 0, [](TKuvDoc*) { return double(gPref->fImport->fOpenings); }, 0},
    {32115, 'rapp', Kind::Edit, u"0.5", 0, [](TKuvDoc*) { return gPref->fImport->fRatio.Get(); }, 0.5},
    {32115, 'pol2', Kind::Menu, nullptr, 2, [](TKuvDoc*) { return double(ReadFieldInteger(&gPref->fImport->fDimensionFont)); }, 2},
};

// Gives the window in which a page's controls are looked up. A number without a case falls to
// window 1, so a row for a page of another window needs its case here, or its control will not be
// found.
platform::IdentifierType WindowOf(platform::CommandNumber page)
{
  switch (page) {
    case 32115:
    case 32116:
    case 32119:
    case 32122:
      return kPrefWindowApp;
    case 32104: case 32105: case 32106: case 32107: case 32108: case 32112: case 32113: case 32114: case 32117:
    case 32120:
      return kPrefWindow2;
    default:
      return kPrefWindow1;
  }
}

TEST_F(PageTest, EachControlWritesTheFieldItIsBoundTo)
{
  for (const Case& c : kCases) {
    // The identifier holds four characters, the first in the highest byte, so shifting by 24, 16,
    // 8 and 0 spells it in reading order. The trace needs the page as well, since 'auto' occurs on
    // 32100, 32114 and 32108.
    const std::string id{char(c.id >> 24), char(c.id >> 16), char(c.id >> 8), char(c.id)};
    SCOPED_TRACE(testing::Message() << c.page << " '" << id << "'");
    // The page is asked for again on each row, even when it already shows. 32108 is the exception
    // to watch: a second request closes window 2, so two rows in succession for that page would
    // leave the second without its control.
    Command(c.page);
    const platform::IdentifierType window = WindowOf(c.page);
    // Read after the page has opened and before the control is driven, so that a flip is measured
    // against the value the control started from.
    const double before = c.field(doc);
    switch (c.kind) {
      case Kind::Edit: {
        auto* field = Control<BEditVal>(window, c.id);
        ASSERT_NE(field, nullptr);
        field->SetText(c.typed, false);
        // Setting the text is not enough: the value reaches the record when the field gives up the
        // keyboard, which this call stands for.
        field->ResignedTarget();
        break;
      }
      case Kind::Check:
      case Kind::Radio: {
        // Check boxes and radio buttons are both driven through their common base class, so one
        // branch serves the two kinds.
        auto* control = Control<platform::TControl>(window, c.id);
        ASSERT_NE(control, nullptr);
        control->SimulateHit();
        break;
      }
      case Kind::Menu: {
        auto* menu = Control<BPopMenu>(window, c.id);
        ASSERT_NE(menu, nullptr);
        // The item is made current first, because the hit event that follows carries no item
        // number of its own.
        menu->SetCurrentItem(static_cast<std::int16_t>(c.item), false);
        menu->DoEvent(platform::mPopupHit, menu, nullptr);
        break;
      }
    }
    // A check box that started at 1 must end at 0, and one that started at 0 must end at 1,
    // whatever its row says. This keeps the test independent of the default settings.
    const double expected = c.kind == Kind::Check ? (before != 0 ? 0.0 : 1.0) : c.expected;
    // The tolerance absorbs the rounding of angles that go from degrees to radians and back.
    EXPECT_NEAR(c.field(doc), expected, 1e-6);
  }
}

// The scale menu and the scale field are two controls over one value, so a choice in the menu has
// to change both the stored scale and the text of the field. The second step goes from 100 to 50,
// which a field left with its old text would fail.
TEST_F(PageTest, ChoosingAPrintScaleShowsItInTheScaleField)
{
  Command(32111);
  auto* menu = Control<BPopMenu>(kPrefWindow1, 'scal');
  ASSERT_NE(menu, nullptr);
  struct Step {
    int item;
    double scale;
  };
  // Item 5 is 1/100, item 4 is 1/50.
  for (const Step& s : {Step{5, 100}, Step{4, 50}}) {
    menu->SetCurrentItem(static_cast<std::int16_t>(s.item), false);
    menu->DoEvent(platform::mPopupHit, menu, nullptr);
    EXPECT_DOUBLE_EQ(GetPrintScale(*doc), s.scale);
    auto* field = Control<BEditVal>(kPrefWindow1, 'echl');
    ASSERT_NE(field, nullptr);
    // The text is narrowed character by character, which holds for the plain digits of a number,
    // and is compared as a number so that its formatting does not matter.
    EXPECT_EQ(std::stod(std::string(field->GetText().begin(), field->GetText().end())), s.scale);
  }
}

TEST(PrintScaleTest, AnItemGivesItsScaleOnlyWithTwoNonZeroParts)
{
  struct Case {
    const char* text;
    double scale;
  };
  // The scale is the second part divided by the first: "1/50" gives 50 and "2/1" gives 1 / 2 =
  // 0.5. Zero is the answer for an item that is no scale, whether a part is zero, a part is
  // missing or there is no slash.
  const Case cases[] = {{"1/100", 100}, {"1/50", 50}, {"2/1", 0.5}, {"1/0", 0}, {"0/20", 0}, {"100", 0}, {"/50", 0}, {"", 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(PrintScaleOfItem(c.text), c.scale) << c.text;
}

TEST_F(PageTest, ModelBoxPageShowsAndWritesTheDatabaseBox)
{
  AnnexParam& annex = doc->GetBase()->GetAnnexParam();
  // The box is set in the database before the page opens, because the page takes its starting
  // values from there at that moment.
  annex.fBoite1 = {-100.0, -200.0, 0.0};
  annex.fBoite2 = {100.0, 200.0, 300000.0};
  Command(32110);
  BaseParam* box = doc->GetPreferences()->fBaseParam;
  EXPECT_DOUBLE_EQ(box->fZMax.Get(), 300000.0) << "the page starts from the database's box";
  auto* field = Control<BEditVal>(kPrefWindow1, 'zMax');
  ASSERT_NE(field, nullptr);
  // The new height is put in the record behind the field, RestoreValue loads it into the field,
  // and leaving the field must carry it on to the database.
  box->fZMax = ELBDD(450000.0);
  field->RestoreValue();
  field->ResignedTarget();
  EXPECT_DOUBLE_EQ(annex.fBoite2.z, 450000.0);
  // A corner value that was not edited must survive when the box is written back.
  EXPECT_DOUBLE_EQ(annex.fBoite1.y, -200.0);
}

}  // namespace
}  // namespace kuvtest
