// The selection and transformation palettes opened from a document: their titles, each control on
// its settings field, and selection by criteria applied from the criteria palette's buttons.
#include "database/BaseDD.h"
#include "database/ElemD.h"
#include "database/ElemParams.h"
#include "database/ElementDoubles.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "elements/ContourStand.h"
#include "foundation/Messages.h"
#include "ui/palettes/PaletteTable.h"
#include "PalCallbacksFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace paltest;

// The tests open palettes through the fixture, work their controls and read the result in one of
// two places: the document's preference structures, or the selected flag of the elements in its
// base. CriteriaTest builds on this with elements of chosen type, flags and brush, so that one
// press of a button of palette 1065 shows which of them match. Within a criteria test the steps
// depend on each other: the settings and selection left by one press are the starting point of the
// next. The table test is apart from all this, as it only looks rows up and opens no document.
class PalSelTest : public PaletteTest {};

TEST_F(PalSelTest, EachPaletteOpensWithItsTitleAndItsControlsEditTheirSettings)
{
  // References, not copies: the field addresses taken below must be those inside the document's
  // own preferences, where the palette's controls read and write.
  SelectParam& s = *Prefs().fSelectParam;
  DepParam& d = *Prefs().fDepParam;
  RotParam& r = *Prefs().fRotParam;
  ElargirBlocParam& e = *Prefs().fElargirBlocParam;
  // Each entry is a palette identifier, its title's message number and its controls. A palette may
  // serve several structures: 1026 takes its repeat count and scales from SelectParam but its
  // three moves from DepParam.
  CheckPalettes({
      {1010, 357,
       {Edit('slsh', &s.fLassoTop), Edit('slsb', &s.fLassoBottom), Edit('snpp', &s.fSnapDistance),
        Check('mvwp', &s.fMvwp), Edit('pang', &s.fPang)}},
      {1026, 358,
       {Edit('rept', &s.fRepeat), Edit('homx', &s.fScaleX), Edit('homy', &s.fScaleY), Edit('homz', &s.fScaleZ),
        Edit('depx', &d.fMoveX), Edit('depy', &d.fMoveY), Edit('depz', &d.fMoveZ), Edit('rang', &s.fRang)}},
      {1025, 371, {Edit('angl', &r.fAngle), Edit('pbas', &r.fLowLevel), Edit('phau', &r.fHighLevel), Edit('nomb', &r.fCount)}},
      {1018, 366, {Edit('elar', &e.fWidening), Edit('eang', &e.fAngle)}},
      {1065, 376,
       {Check('bcwp', &s.fByPlane), Check('bcou', &s.fByColour), Picker('coul', 'bcol', &s.fColour, true, 1, 200),
        Check('bcal', &s.fByLayer), Popup('lmnu', &s.fLayer), Check('bref', &s.fByReference),
        Edit('refe', &s.fReference), Present('DRAF', 'drf3'), Check('btxt', &s.fByTextStyle),
        Popup('tsty', &s.fTextStyle), Check('bcot', &s.fByDimensionStyle), Popup('csty', &s.fDimensionStyle),
        Check('bbrs', &s.fByHatch), Popup('hsty', &s.fHatchStyle), Check('btxr', &s.fByLineType),
        Picker('txtr', 'btex', &s.fLineType), Check('bepa', &s.fByThickness), Picker('epai', 'bepa', &s.fThickness),
        Present('adds', 'bbut'), Present('subs', 'bbut'), Present('only', 'bbut')}},
  });
}

TEST(PalSelTable, TheAccessorySelectionAndViewRowsHoldTheirBuilders)
{
  using Builder = void (PalKuV::*)();
  // These are the identifiers that PaletteTableTest.cpp lists with std::nullopt, leaving their
  // builders unchecked there. A palette given std::nullopt in that list needs its builder named
  // here.
  const std::pair<std::int16_t, Builder> rows[] = {
      {1010, &PalKuV::InitPalSel},   {1015, &PalKuV::InitPalGreen}, {1018, &PalKuV::InitPalDeformerBloc},
      {1019, &PalKuV::InitPalProj},  {1021, &PalKuV::InitPalAcc},   {1022, &PalKuV::InitPalHui},
      {1025, &PalKuV::InitPalRot},   {1026, &PalKuV::InitPalSel2},  {1039, &PalKuV::InitPalAcc2D},
      {1065, &PalKuV::InitPalSelCrit}, {1068, &PalKuV::InitPalOpenGL},
  };
  for (const auto& [id, builder] : rows) {
    const PaletteRow* row = FindPaletteRow(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_TRUE(row->builder == builder) << id;
  }
}

TEST_F(PalSelTest, ChangingACriterionValueTicksItsBox)
{
  SelectParam& s = *Prefs().fSelectParam;
  PalKuV* palette = Open(1065);
  ASSERT_NE(palette, nullptr);
  // Cleared first, so the 1 read afterwards can only come from choosing the item.
  s.fByTextStyle = 0;
  auto* styles = dynamic_cast<BPopMenu*>(palette->FindSubView('tsty'));
  ASSERT_NE(styles, nullptr);
  styles->ChooseItem(2);
  EXPECT_EQ(s.fByTextStyle, 1);
  // The box is read as well as the setting, since the field could change while the control still
  // showed the old state.
  EXPECT_EQ(dynamic_cast<platform::TControl*>(palette->FindSubView('btxt'))->GetValue(), 1);
}

// An element of any type code with a brush, whose selection the criteria change.
class Typed : public Element3D {
public:
  // Both sizes count the whole derived object, so type and brush are included and not just the
  // Element3D part.
  Typed() { taille = tailleMax = sizeof(Typed); }
  std::uint32_t GetType() const override { return type; }
  void SetBrosse(std::uint32_t v) override { brush = v; }
  std::uint32_t GetBrosse() const override { return brush; }
  std::uint32_t type = 0x7101;
  std::uint32_t brush = 0;
};

class CriteriaTest : public PalSelTest {
protected:
  std::uint32_t Add(std::uint32_t type, bool selected, std::uint32_t flags = 0, std::uint32_t brush = 0)
  {
    return elemtest::Add<Typed>(*doc->GetBase(), [&](Typed& e) {
      e.type = type;
      e.brush = brush;
      // The selected flag is set after the other flags, so the selected argument decides even if
      // flags held that bit.
      e.FlagON(flags);
      e.SetFlag(elemflag::kSelected, selected);
    });
  }

  bool Selected(std::uint32_t id)
  {
    ElemBase* e = doc->GetBase()->GetElem(id);
    doc->GetBase()->Unlock();
    return e->Is(elemflag::kSelected);
  }

  void Press(platform::IdentifierType button)
  {
    // The palette is asked for again at each press, so a test can change settings between two
    // presses. A failed ASSERT leaves only this helper, and the calling test goes on.
    PalKuV* palette = Open(1065);
    ASSERT_NE(palette, nullptr);
    auto* control = dynamic_cast<platform::TControl*>(palette->FindSubView(button));
    ASSERT_NE(control, nullptr);
    control->SimulateHit();
  }
};

TEST_F(CriteriaTest, OnlyKeepsTheMatchesAndSubtractRemovesThemFromTheSelection)
{
  SelectParam& s = *Prefs().fSelectParam;
  const std::uint32_t hatched = Add(elemtype::kContour, false, 0x40000000, 5);
  const std::uint32_t unhatched = Add(elemtype::kContourPiece, false, 0, 9);
  const std::uint32_t otherHatch = Add(elemtype::kContour, true, 0x40000000, 6);
  const std::uint32_t segment = Add(elemtype::kSegment3, true);
  s.fByHatch = 1;
  // With style 5 wanted, brush 5 matches and brush 6 does not. The contour piece has brush 9 but
  // lacks flag 0x40000000, so its brush is not held against it.
  s.fHatchStyle.Set(5);

  // The selection starts as otherHatch and segment and must end as hatched and unhatched, so this
  // one press has to select and deselect.
  Press('only');
  EXPECT_TRUE(Selected(hatched));
  EXPECT_TRUE(Selected(unhatched)) << "an outline without the hatch flag keeps matching";
  EXPECT_FALSE(Selected(otherHatch));
  EXPECT_FALSE(Selected(segment)) << "not an outline";

  Press('subs');
  EXPECT_FALSE(Selected(hatched));
  EXPECT_FALSE(Selected(unhatched));
  EXPECT_FALSE(Selected(otherHatch)) << "subtract never selects";

  // Subtract left nothing selected, so the four elements found selected below were all selected by
  // this press.
  s.fByHatch = 0;
  Press('adds');
  for (std::uint32_t id : {hatched, unhatched, otherHatch, segment})
    EXPECT_TRUE(Selected(id)) << "no criterion: every selectable element";
}

TEST_F(CriteriaTest, ADrawingBeyondTheDocumentsDrawingsIsNeverCompared)
{
  DListe* drawings = doc->GetBase()->GetDrawingListe();
  // The loop tops the list up to two drawings; the ASSERT in its body also ends the test if adding
  // fails, where the loop would otherwise never finish.
  while (drawings->GetNbElem() < 2)
    ASSERT_EQ(drawings->AddDListe("D", nullptr), 0);
  ASSERT_EQ(drawings->GetNbElem(), 2u);
  SelectParam& s = *Prefs().fSelectParam;
  const std::uint32_t inOne = Add(0x7101, false);
  doc->GetBase()->GetElem(inOne)->GetDrawingFlagPtr()->SetON(1);
  doc->GetBase()->Unlock();
  // Drawing 3 is asked for while the element is in drawing 1. Were 3 compared, the element would
  // not match and would stay unselected.
  s.fAllDrawings.SetOFF(3);
  s.fDrawings.SetON(3);
  Press('adds');
  EXPECT_TRUE(Selected(inOne)) << "drawing 3 of 2 is not compared";

  // Number 2 is within the count, so this time the comparison takes place. The element enters this
  // step selected, which makes its deselection visible.
  s.fAllDrawings.SetOFF(2);
  s.fDrawings.SetON(2);
  Press('only');
  EXPECT_FALSE(Selected(inOne)) << "drawing 2 is compared and the element is not in it";
}

}  // namespace
