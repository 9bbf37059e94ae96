// A real wall block above the working plane in a plan view: its own colour with the family, the selection colour when
// selected, nothing when not displayable.
#include "ElementTraceDoubles.h"
#include "drawing/DessinServicesTDessin.h"
#include "elements/BlocStand.h"

namespace {

class BlocDrawTest : public VueTest {
protected:
  std::uint32_t AddWall()
  {
    const std::uint32_t id = stand_.AddBox(XPoint3(-20, -10, 1), XPoint3(20, 10, 30));
    stand_.B(id)->FlagON(elemflag::kDisplayableInClip);
    stand_.t.base.Unlock();
    return id;
  }
  blocstand::Stand stand_;
  PreferencesCouleurs prefs_;
};

TEST_F(BlocDrawTest, WallDrawsItsOutlineInItsColourOrTheSelectionColourAndNothingWhenHidden)
{
  Make(false);
  const std::uint32_t id = AddWall();
  Bloc* wall = stand_.B(id);
  wall->TraceFamille(d_.get());
  std::vector<Trait> traits = Traits();
  ASSERT_EQ(traits.size(), 4u);
  for (const Trait& t : traits)
    EXPECT_EQ(t.couleur, wall->GetCouleur(0));

  port_.Clear();
  wall->FlagON(elemflag::kSelected);
  wall->Trace(d_.get());
  traits = Traits();
  ASSERT_EQ(traits.size(), 4u);
  for (const Trait& t : traits)
    EXPECT_EQ(t.couleur, PreferencesCouleurs::kSelection);

  port_.Clear();
  wall->FlagOFF(elemflag::kNotHidden);
  wall->TraceFamille(d_.get());
  EXPECT_TRUE(Traits().empty());
  stand_.t.base.Unlock();
}

TEST_F(BlocDrawTest, ASelectedWallInPlanAlsoDrawsItsBoundingBoxInTheSelectionColour)
{
  DessinServices* previous = RegisterDessinServices();
  Make(false);
  const std::uint32_t id = AddWall();
  Bloc* wall = stand_.B(id);
  wall->CalculEncombrement();
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    port_.Clear();
    if (selected)
      wall->FlagON(elemflag::kSelected);
    wall->Trace(d_.get());
    const std::vector<Trait> traits = Traits();
    // The outline's four strokes, after the box's four when selected.
    EXPECT_EQ(traits.size(), selected ? 8u : 4u);
    for (const Trait& t : traits)
      EXPECT_EQ(t.couleur, selected ? PreferencesCouleurs::kSelection : wall->GetCouleur(0));
  }
  stand_.t.base.Unlock();
  DessinRegistration::Set(previous);
}

// A wall of a selected group is not itself selected: it still draws every stroke, its cut by the
// working plane included, in the selection colour, or the selected group would not show in plan.
TEST_F(BlocDrawTest, WallsOfASelectedGroupDrawInTheSelectionColourCutIncluded)
{
  Make(false);
  const std::uint32_t first = stand_.AddBox(XPoint3(-20, -10, -5), XPoint3(20, 10, 30));
  const std::uint32_t second = stand_.AddBox(XPoint3(-20, 20, -5), XPoint3(20, 40, 30));
  for (std::uint32_t id : {first, second})
    stand_.B(id)->FlagON(elemflag::kSelected | elemflag::kDisplayableInClip);
  stand_.t.base.Unlock();
  stand_.t.base.Grouper(nullptr, 1, 1, 0, 0);
  stand_.t.base.Unlock();
  ElemBase* group = stand_.t.base.GetElem(stand_.t.base.GetNbElem());
  ASSERT_EQ(group->GetType(), elemtype::kGroupe);
  group->FlagON(elemflag::kDisplayableInClip);
  for (bool selected : {true, false}) {
    SCOPED_TRACE(selected ? "group selected" : "group not selected");
    if (selected)
      group->FlagON(elemflag::kSelected);
    else
      group->FlagOFF(elemflag::kSelected);
    Bloc* wall = stand_.B(first);
    ASSERT_FALSE(wall->Is(elemflag::kSelected));
    port_.Clear();
    wall->TraceFamille(d_.get());
    const std::vector<Trait> traits = Traits();
    ASSERT_FALSE(traits.empty());
    std::size_t inSelection = 0;
    for (const Trait& t : traits)
      inSelection += t.couleur == PreferencesCouleurs::kSelection ? 1 : 0;
    EXPECT_EQ(inSelection, selected ? traits.size() : 0u);
  }
  stand_.t.base.Unlock();
}

}  // namespace
