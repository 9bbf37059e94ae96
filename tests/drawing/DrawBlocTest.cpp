// Wall-block drawing: the block's edges and cut deduplicated on the device, the quick box, and the
// boxes clipped by the screen volume only.
#include "ElementTraceDoubles.h"

#include <algorithm>

namespace {

using Values = std::vector<double>;
constexpr std::uint32_t kPlume = 0x123456;

class DrawBlocTest : public VueTest {
protected:
  // Draws the block with the caller's pen of line type 3, width 2 and colour kPlume.
  std::vector<Trait> Dessiner(BlocDouble const& b)
  {
    d_->SelectPen(3, 2, kPlume);
    port_.Clear();
    d_->DrawBloc(b);
    return Traits();
  }
  // The device segment of model points a and b, as a stroke records it.
  std::vector<double> Ligne(XPoint3 const& a, XPoint3 const& b)
  {
    Values l = Device(a);
    const Values e = Device(b);
    l.insert(l.end(), e.begin(), e.end());
    return l;
  }
};

// The outline of the block of the plan tests: x in [-20, 20], y in [-10, 10], 30 high.
BlocDouble Mur()
{
  return BlocDouble::Droit(-20, -10, 20, 10, 0, 30);
}

TEST_F(DrawBlocTest, UprightBlockInPlanDrawsEachSideOnceInTheCallersColourWithAThinSolidPen)
{
  Make();
  const BlocDouble b = Mur();
  const std::vector<Trait> traits = Dessiner(b);
  ASSERT_EQ(traits.size(), 4u) << "top edges coincide with the bottom ones, verticals are points";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(traits[std::size_t(i)].couleur, kPlume);
    EXPECT_TRUE(traits[std::size_t(i)].dash.empty()) << "line type 0 whatever the caller's pen";
    ASSERT_EQ(traits[std::size_t(i)].lignes.size(), 1u);
    EXPECT_EQ(traits[std::size_t(i)].lignes[0], Ligne(b.coins[std::size_t(i)], b.coins[std::size_t((i + 1) % 4)]));
  }
  EXPECT_EQ(d_->GetLineType(), 3u);
  EXPECT_EQ(d_->GetWidth(), 2);
  EXPECT_EQ(d_->GetColor(), kPlume);
}

TEST_F(DrawBlocTest, CutSegmentsComeFirstInThePlaneOrSelectionColourAndHideTheEdgesUnderThem)
{
  struct Case {
    std::uint32_t flag;
    std::size_t cuts;
    std::uint32_t cutColour;
  };
  const Case cases[] = {{0, 4, PreferencesCouleurs::kPlan},
                        {elemflag::kSelected, 4, PreferencesCouleurs::kSelection},
                        {0, 0, 0}};
  Make();
  for (const Case& c : cases) {
    BlocDouble b = Mur();
    b.flag = c.flag;
    for (std::size_t i = 0; i < c.cuts; ++i) {
      XPoint3 p = b.coins[i];
      XPoint3 q = b.coins[(i + 1) % 4];
      p.z = q.z = 15;
      b.coupe.push_back({p, q});
    }
    const std::vector<Trait> traits = Dessiner(b);
    ASSERT_EQ(traits.size(), 4u);
    for (const Trait& t : traits)
      EXPECT_EQ(t.couleur, c.cuts ? c.cutColour : kPlume) << "flag " << c.flag << " cuts " << c.cuts;
  }
}

TEST_F(DrawBlocTest, VisibilityMaskAndSimplifiedDisplayChooseTheEdges)
{
  struct Case {
    std::uint32_t masque;
    std::uint32_t flag;
    std::size_t traits;
  };
  // In plan the bottom edge 1-2 and the top edge 5-6 draw the same line.
  const Case cases[] = {{0xFFF, 0, 4},
                        {0xFFF & ~0x2u, 0, 4},
                        {0xFFF & ~0x202u, 0, 3},
                        {0, 0, 0},
                        {0, elemflag::kSimplified, 4},
                        {0x3FFFF, 0, 4}};
  Make();
  for (const Case& c : cases) {
    BlocDouble b = Mur();
    b.masque = c.masque;
    b.flag = c.flag;
    EXPECT_EQ(Dessiner(b).size(), c.traits) << std::hex << c.masque << " " << c.flag;
  }
}

TEST_F(DrawBlocTest, SectionViewDrawsOnlyTheCut)
{
  Make();
  d_->SetTypeClip(TDessin::kClipSection);
  d_->MiseAJourClipVol();
  // The bottom edges lie in the section's slab, yet only the cut is drawn.
  BlocDouble b = Mur();
  EXPECT_TRUE(Dessiner(b).empty());
  b.coupe.push_back({XPoint3(-20, -10, 0.5), XPoint3(20, -10, 0.5)});
  const std::vector<Trait> traits = Dessiner(b);
  ASSERT_EQ(traits.size(), 1u);
  EXPECT_EQ(traits[0].couleur, PreferencesCouleurs::kPlan);
}

TEST_F(DrawBlocTest, ClipVolumeDropsOrShortensEdges)
{
  Make();
  EXPECT_TRUE(Dessiner(BlocDouble::Droit(200, 200, 300, 300, 0, 30)).empty());
  // Straddling the window's right border at x = 100: the long sides stop there.
  const std::vector<Trait> traits = Dessiner(BlocDouble::Droit(50, -10, 150, 10, 0, 30));
  ASSERT_EQ(traits.size(), 3u);
  EXPECT_EQ(traits[0].lignes[0], Ligne(XPoint3(50, -10, 0), XPoint3(100, -10, 0)));
  EXPECT_EQ(traits[1].lignes[0], Ligne(XPoint3(100, 10, 0), XPoint3(50, 10, 0)));
}

TEST_F(DrawBlocTest, AnEndOffTheDeviceRangeIsBroughtBackToIt)
{
  // Without a 3-D clip nothing cuts the edges before the device.
  Make(false);
  BlocDouble b = BlocDouble::Droit(0, 0, 100000, 0, 0, 0);
  b.masque = 0x1;
  const std::vector<Trait> traits = Dessiner(b);
  ASSERT_EQ(traits.size(), 1u);
  EXPECT_EQ(traits[0].lignes[0], (Values{100, 50, kLimiteDevice, 50}));
  b = BlocDouble::Droit(50000, 0, 100000, 0, 0, 0);
  b.masque = 0x1;
  EXPECT_TRUE(Dessiner(b).empty()) << "both ends off the range";
}

TEST_F(DrawBlocTest, FastBlocDrawsFourEdgesInAVerticalViewAndTwelveOtherwise)
{
  for (std::uint32_t vue : {0u, 1u}) {
    Make(false, vue);
    const BlocDouble b = BlocDouble::Droit(-10, -10, 10, 10, 99990, 100010);
    d_->StartPath();
    d_->DrawFastBloc(b);
    d_->EndPath();
    EXPECT_EQ(Nombre("MoveTo"), vue == 0 ? 4 : 12) << "view " << vue;
  }
}

TEST_F(DrawBlocTest, OptBlocTravBuffersEdgesThatDifferInProjection)
{
  Make();
  struct Case {
    const char* name;
    BlocDouble b;
    int edges;
  };
  BlocDouble aplati = Mur();
  // Top corner 4 brought down onto corner 0: the vertical 0-4 has equal ends.
  aplati.coins[4] = aplati.coins[0];
  const Case cases[] = {{"upright box", Mur(), 8},
                        {"two equal corners", aplati, 7},
                        {"flat box", BlocDouble::Droit(-20, -10, 20, 10, 0, 0), 4}};
  for (const Case& c : cases) {
    port_.Clear();
    d_->DrawOptBlocTrav(c.b.coins.data());
    EXPECT_EQ(Nombre("MoveTo"), c.edges) << c.name;
    EXPECT_EQ(Nombre("StrokePath"), 1) << c.name;
  }
}

TEST_F(DrawBlocTest, AddBufRefusesEqualEndsAndEdgesAlreadyThereEitherWay)
{
  Make();
  XPoint2 debuts[12], fins[12];
  XPoint3 debuts3[12], fins3[12];
  std::int32_t n = 0;
  const XPoint3 a(0, 0, 0), b(10, 0, 0), bHaut(10, 0, 5);
  d_->AddBufDrawOptBlocTrav(debuts, fins, debuts3, fins3, n, a, a);
  EXPECT_EQ(n, 0);
  d_->AddBufDrawOptBlocTrav(debuts, fins, debuts3, fins3, n, a, b);
  d_->AddBufDrawOptBlocTrav(debuts, fins, debuts3, fins3, n, bHaut, a);
  EXPECT_EQ(n, 1) << "the same projected points swapped";
  d_->AddBufDrawOptBlocTrav(debuts, fins, debuts3, fins3, n, b, bHaut);
  EXPECT_EQ(n, 2) << "a vertical edge projects to one point and is still kept";
  EXPECT_EQ(debuts3[1], b);
  EXPECT_EQ(fins3[1], bHaut);
}

TEST_F(DrawBlocTest, SegTravIgnoresTheCutOfTheWorkingPlane)
{
  Make();
  d_->SetTypeClip(TDessin::kClipCoupe);
  d_->MiseAJourClipVol();
  const XPoint3 a(-50, 0, 0), b(50, 0, 30);
  d_->StartPath();
  d_->DrawSeg(a, b, 1);
  d_->EndPath();
  d_->StartPath();
  d_->DrawSegTrav(a, b);
  d_->EndPath();
  const std::vector<Trait> traits = Traits();
  ASSERT_EQ(traits.size(), 2u);
  // The cut hides what lies more than 1 unit above the plane z = 0.
  EXPECT_NEAR(traits[0].lignes[0][2], Device(XPoint3(-50 + 100.0 / 30, 0, 1))[0], 1e-9);
  EXPECT_NEAR(traits[1].lignes[0][2], Device(b)[0], 1e-9);
}

}  // namespace
