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

}  // namespace
