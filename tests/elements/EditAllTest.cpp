// The edit-all dialog's changes applied to the selection, and selection by criteria.
#include "database/ElemD.h"
#include "database/ViewParams.h"
#include "elements/EditAllP.h"
#include "elements/SelectionCriteres.h"

#include "BlocStand.h"
#include "TexteDoubles.h"

#include <gtest/gtest.h>

namespace {

using namespace elemtest;

// An element of any type code with a colour, a hatch, a texture and a thickness.
class Typed : public Element3D {
public:
  // The recorded size has to cover the whole derived class, including the type, brush and texture
  // members added below.
  Typed() { taille = tailleMax = sizeof(Typed); }
  std::uint32_t GetType() const override { return type; }
  void SetBrosse(std::uint32_t v) override { brush = v; }
  std::uint32_t GetBrosse() const override { return brush; }
  void SetTexture(std::uint32_t v) override { texture = v; }
  std::uint32_t GetTexture() const override { return texture; }
  // The type code is plain data, so one class can pass for a segment, an outline or a block
  // without building the real element.
  std::uint32_t type = 0x7101;
  std::uint32_t brush = 0;
  std::uint32_t texture = 0;
};

// The given flags go on first and the selected flag is set last, so the selected argument decides
// even if flags already holds that bit. Returns the new element's ID.
std::uint32_t AddTyped(BaseDD& base, std::uint32_t type, bool selected, std::uint32_t flags = 0)
{
  return Add<Typed>(base, [&](Typed& e) {
    e.type = type;
    e.FlagON(flags);
    e.SetFlag(elemflag::kSelected, selected);
  });
}

// Tests keep IDs and look the element up at each use, and the lock is released before the pointer
// is returned.
ElemBase* E(BaseDD& base, std::uint32_t id)
{
  ElemBase* e = base.GetElem(id);
  base.Unlock();
  return e;
}

// Makes child a child of father, at the front of its chain.
void Adopt(BaseDD& base, std::uint32_t father, std::uint32_t child)
{
  E(base, child)->SetIDPere(father);
  // The child must take over the father's current first child before the father is pointed at the
  // child. In the other order the child would be linked to itself and the rest of the chain lost.
  // Adopting part and then plainChild gives top, plainChild, part.
  E(base, child)->SetIDFrereP(E(base, father)->GetIDFils());
  E(base, father)->SetIDFils(child);
}

// Only top is selected. The colour must pass to part and, through it, to deep, both flagged as
// attached mesh. The plain child sits ahead of part in the chain, so the walk has to step over it
// without colouring it or stopping there.
TEST(EditAll, ColourReachesGeneratedPartsAtAnyDepthAndNothingElse)
{
  TestBase t;
  const std::uint32_t top = AddTyped(t.base, 0x7101, true);
  const std::uint32_t part = AddTyped(t.base, 0x7101, false, elemflag::kAttachedMesh);
  const std::uint32_t deep = AddTyped(t.base, 0x7101, false, elemflag::kAttachedMesh);
  const std::uint32_t plainChild = AddTyped(t.base, 0x7101, false);
  const std::uint32_t other = AddTyped(t.base, 0x7101, false);
  Adopt(t.base, top, part);
  Adopt(t.base, top, plainChild);
  Adopt(t.base, part, deep);
  EditAllP p;
  p.fChangeColour = 1;
  p.fColour.Set(7);
  p.Appliquer(t.base);
  for (std::uint32_t id : {top, part, deep})
    EXPECT_EQ(E(t.base, id)->GetCouleur(1), 7u) << id;
  for (std::uint32_t id : {plainChild, other})
    EXPECT_NE(E(t.base, id)->GetCouleur(1), 7u) << id;
}

TEST(EditAll, OpeningsAloneChangeWhenOnlyTheyAreTicked)
{
  using blocstand::HistoPoint;
  blocstand::Stand s;
  const std::uint32_t wall = s.AddBox({0, 0, 0}, {400000, 20000, 300000});
  // The opening itself is never selected by the test. It is reached through its selected wall,
  // while the wall and the selected segment must keep their references because elements are
  // unticked.
  const std::uint32_t opening = s.AddOuvHisto(wall, 1100, {HistoPoint::Pt({100000, 10000, 50000})}, {140000, 120000, 80000, 0, 2});
  const std::uint32_t segment = AddTyped(s.t.base, elemtype::kSegment3, true);
  E(s.t.base, wall)->FlagON(elemflag::kSelected);
  EditAllP p;
  p.fApplyToElements = 0;
  p.fApplyToOpenings = 1;
  p.fChangeReference = 1;
  p.fReference.Set(-42);
  p.Appliquer(s.t.base);
  EXPECT_EQ(E(s.t.base, opening)->GetReference(), -42);
  EXPECT_NE(E(s.t.base, wall)->GetReference(), -42);
  EXPECT_NE(E(s.t.base, segment)->GetReference(), -42);
}

TEST(EditAll, TextStyleChangesTextsOnly)
{
  texttest::BaseAvecStyles b;
  BaseDD& base = b.t.base;
  // Both texts start in style 1, so the selection alone explains why one ends in style 2 and the
  // other doesn't.
  const std::uint32_t text = texttest::AjouterTexte(base, u"A", {0, 0, 0}, {0, 1000, 0}, {1000, 0, 0}, 1);
  const std::uint32_t other = texttest::AjouterTexte(base, u"B", {0, 0, 0}, {0, 1000, 0}, {1000, 0, 0}, 1);
  E(base, text)->FlagON(elemflag::kSelected);
  EditAllP p;
  p.fChangeTextStyle = 1;
  p.fTextStyle.Set(2);
  p.Appliquer(base);
  EXPECT_EQ(texttest::Le(base, text)->GetStyleIndex(), 2u);
  EXPECT_EQ(texttest::Le(base, other)->GetStyleIndex(), 1u) << "not selected";
}

TEST(EditAll, TheWallOptionChangesOnlyWhenTickedAndOnlyOnWallBlocks)
{
  blocstand::Stand s;
  const std::uint32_t wall = s.AddBox({0, 0, 0}, {400000, 20000, 300000});
  const std::uint32_t segment = AddTyped(s.t.base, elemtype::kSegment3, true);
  E(s.t.base, wall)->FlagON(elemflag::kSelected);
  EditAllP p;
  // The wanted value and the tick that applies it are separate fields. The first pass sets only
  // the value and must change nothing; the second adds the tick and reaches the wall but not the
  // selected segment.
  p.fTransparent = 1;
  p.Appliquer(s.t.base);
  EXPECT_FALSE(E(s.t.base, wall)->Is(kFlagBlocTransparent)) << "'btra' not ticked";
  p.fChangeTransparent = 1;
  p.Appliquer(s.t.base);
  EXPECT_TRUE(E(s.t.base, wall)->Is(kFlagBlocTransparent));
  EXPECT_FALSE(E(s.t.base, segment)->Is(kFlagBlocTransparent)) << "other kinds never get the option";
}

TEST(EditAll, DrawingRowsLeftUnchangedKeepTheMembershipAndRowsGoBySortedOrder)
{
  TestBase t;
  DListe* drawings = t.base.GetDrawingListe();
  ASSERT_EQ(drawings->AddDListe("Zeta", nullptr), 0);
  ASSERT_EQ(drawings->AddDListe("Alpha", nullptr), 0);
  // IDs follow the order of addition, so the last one belongs to Alpha and the one before it to
  // Zeta. Both are taken before sorting.
  const std::uint32_t alphaId = drawings->GetNbElem();
  const std::uint32_t zetaId = alphaId - 1;
  drawings->Trier(1);
  std::uint32_t alphaRow = 0;
  // Rows count from 1, which leaves 0 free to mean that Alpha was not found.
  for (std::uint32_t row = 1; row <= drawings->GetNbElemTrier(); ++row)
    if (drawings->GetElementTrier(row)->GetID() == alphaId)
      alphaRow = row;
  drawings->Unlock();
  ASSERT_NE(alphaRow, 0u);
  // If row and ID were equal, code that mixed up the two would still pass.
  ASSERT_NE(alphaRow, alphaId) << "the fixture needs rows that differ from identifiers";
  const std::uint32_t e = AddTyped(t.base, 0x7101, true);
  E(t.base, e)->GetDrawingFlagPtr()->SetON(zetaId);
  EditAllP p;
  p.Appliquer(t.base);
  EXPECT_TRUE(E(t.base, e)->GetDrawingFlagPtr()->IsOn(zetaId)) << "nothing ticked, nothing changed";
  // The dialog's flags are indexed by sorted row, the element's own by drawing ID. Releasing
  // Alpha's row and switching it on must therefore set alphaId, while Zeta's row, still marked
  // unchanged, keeps its membership.
  p.fDrawingsUnchanged.SetOFF(alphaRow);
  p.fDrawings.SetON(alphaRow);
  p.Appliquer(t.base);
  EXPECT_TRUE(E(t.base, e)->GetDrawingFlagPtr()->IsOn(alphaId));
  EXPECT_TRUE(E(t.base, e)->GetDrawingFlagPtr()->IsOn(zetaId));
}

TEST(SelectionByCriteria, OnlyLeavesTheSelectableTextsOfTheStyle)
{
  texttest::BaseAvecStyles b;
  BaseDD& base = b.t.base;
  const std::uint32_t styled = texttest::AjouterTexte(base, u"A", {0, 0, 0}, {0, 1000, 0}, {1000, 0, 0}, 3);
  const std::uint32_t otherStyle = texttest::AjouterTexte(base, u"B", {0, 0, 0}, {0, 1000, 0}, {1000, 0, 0}, 1);
  // The segment starts out selected, so this mode has to clear what fails the criteria as well as
  // select what meets them.
  const std::uint32_t segment = AddTyped(base, elemtype::kSegment3, true);
  SelectParam c;
  c.fByTextStyle = 1;
  c.fTextStyle.Set(3);
  SelectionnerParCriteres(base, c, CritereMode::kSeulement, nullptr);
  EXPECT_TRUE(E(base, styled)->Is(elemflag::kSelected));
  EXPECT_FALSE(E(base, otherStyle)->Is(elemflag::kSelected));
  EXPECT_FALSE(E(base, segment)->Is(elemflag::kSelected));
}

TEST(SelectionByCriteria, CasesOfTheCriteria)
{
  struct Case {
    const char* what;
    std::uint32_t type;
    std::uint32_t flags;
    std::function<void(SelectParam&)> tick;
    bool matches;
  };
  // The element's brush and texture stay 0 throughout. A segment therefore fails against texture
  // 4, yet the block fails even against texture 0, which shows that its kind excludes it before
  // values are compared. The drawing 3 case matches although the element isn't on that drawing,
  // because the document has only one.
  const Case cases[] = {
      {"no criterion: every selectable element", 0x7101, 0, [](SelectParam&) {}, true},
      {"hatch ticked, outline without a hatch", elemtype::kContour, 0,
       [](SelectParam& c) { c.fByHatch = 1; c.fHatchStyle.Set(9); }, true},
      {"hatch ticked, outline with another hatch", elemtype::kContour, 0x40000000,
       [](SelectParam& c) { c.fByHatch = 1; c.fHatchStyle.Set(9); }, false},
      {"hatch ticked, not an outline", elemtype::kSegment3, 0,
       [](SelectParam& c) { c.fByHatch = 1; }, false},
      {"texture ticked, room without a pen", elemtype::kContourPiece, 0,
       [](SelectParam& c) { c.fByLineType = 1; c.fLineType.Set(4); }, true},
      {"texture ticked, segment of another texture", elemtype::kSegment3, 0,
       [](SelectParam& c) { c.fByLineType = 1; c.fLineType.Set(4); }, false},
      {"texture ticked, neither segment, arc nor outline", elemtype::kBloc, 0,
       [](SelectParam& c) { c.fByLineType = 1; c.fLineType.Set(0); }, false},
      {"drawing 3 of a document with one drawing is never compared", 0x7101, 0,
       [](SelectParam& c) { c.fAllDrawings.SetOFF(3); c.fDrawings.SetON(3); }, true},
      {"drawing 1 wanted off", 0x7101, 0,
       [](SelectParam& c) { c.fAllDrawings.SetOFF(1); c.fDrawings.SetOFF(1); }, false},
  };
  for (const Case& k : cases) {
    TestBase t;
    DListe* drawings = t.base.GetDrawingListe();
    // A drawing is added only if the new database has none. Exactly one must exist, since the
    // drawing 3 case relies on that number lying past the end of the list.
    while (drawings->GetNbElem() < 1)
      ASSERT_EQ(drawings->AddDListe("One", nullptr), 0);
    ASSERT_EQ(drawings->GetNbElem(), 1u);
    const std::uint32_t id = AddTyped(t.base, k.type, false, k.flags);
    E(t.base, id)->GetDrawingFlagPtr()->SetON(1);
    SelectParam c;
    k.tick(c);
    // The element starts unselected and this mode only adds, so its selected flag afterwards is
    // the outcome of the criteria.
    SelectionnerParCriteres(t.base, c, CritereMode::kAjouter, nullptr);
    EXPECT_EQ(E(t.base, id)->Is(elemflag::kSelected), k.matches) << k.what;
  }
}

TEST(SelectionByCriteria, SubtractNeverTouchesUnselectedOrUnpickableElements)
{
  TestBase t;
  const std::uint32_t selected = AddTyped(t.base, 0x7101, true);
  const std::uint32_t unselected = AddTyped(t.base, 0x7101, false);
  const std::uint32_t locked = AddTyped(t.base, 0x7101, true);
  E(t.base, locked)->FlagOFF(elemflag::kLayerUnlocked);
  SelectParam c;
  // With no criterion ticked, only an element's state can hold it back. Of the three, one is
  // already unselected and one has lost its layer flag, so the count is 1: elements actually
  // deselected, not elements examined.
  EXPECT_EQ(SelectionnerParCriteres(t.base, c, CritereMode::kRetirer, nullptr), 1u);
  EXPECT_FALSE(E(t.base, selected)->Is(elemflag::kSelected));
  EXPECT_FALSE(E(t.base, unselected)->Is(elemflag::kSelected));
  EXPECT_TRUE(E(t.base, locked)->Is(elemflag::kSelected)) << "not all of 0x83E3";
}

}  // namespace
