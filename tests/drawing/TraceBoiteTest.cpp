// Box display: the user-defined box, the database's bounding box and an element's box drawn as a
// block through the drawing services the element base uses.
#include "ElementTraceDoubles.h"

#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "drawing/DessinServicesTDessin.h"

namespace {

class TraceBoiteTest : public VueTest {
protected:
  // Every stroke in the box colour, the first one holding the edges that differ in projection.
  void ExpectRectangle(int edges)
  {
    const std::vector<Trait> traits = Traits();
    ASSERT_EQ(traits.size(), 2u) << "the edges, then the markers";
    EXPECT_EQ(int(traits[0].lignes.size()), edges);
    for (const Trait& t : traits) {
      EXPECT_EQ(t.couleur, PreferencesCouleurs::kBoite);
      EXPECT_TRUE(t.dash.empty());
    }
  }
};

TEST_F(TraceBoiteTest, UserBoxIsDrawnOnlyWhenShown)
{
  Make();
  elemtest::TestBase t;
  AnnexParam& annexe = t.base.GetAnnexParam();
  annexe.fBoite1 = XPoint3(-20, -10, 0);
  annexe.fBoite2 = XPoint3(20, 10, 30);
  annexe.fBoiteVisible = 0;
  t.base.TraceBoite(d_.get());
  EXPECT_TRUE(port_.calls.empty());
  annexe.fBoiteVisible = 1;
  d_->SelectPen(5, 3, 0x777777);
  t.base.TraceBoite(d_.get());
  // Seen from above: four sides and the four edges along the view, which project to points.
  ExpectRectangle(8);
  EXPECT_EQ(d_->GetColor(), PreferencesCouleurs::kBoite) << "the box's pen stays in force";
}

TEST_F(TraceBoiteTest, BoundingBoxOfTheDatabaseHasNoVisibilitySwitch)
{
  Make();
  elemtest::TestBase t;
  elemtest::Add<elemtest::BoxElem>(t.base, [](elemtest::BoxElem& e) {
    e.hasBox = true;
    e.lo = XPoint3(-20, -10, 0);
    e.hi = XPoint3(20, 10, 30);
  });
  t.base.TraceEncombrement(d_.get());
  ExpectRectangle(8);
}

TEST_F(TraceBoiteTest, ElementBoxIsDrawnAsABlockWithItsWorkingPlaneCutInThePensColour)
{
  // A box is drawn around an element, not a solid of the model: where the working plane z = 0 cuts
  // its lateral faces (the first box), the cut lies on the box's outline in plan and takes the
  // caller's pen too, so that a selection box shows in the selection colour.
  DessinServices* previous = RegisterDessinServices();
  Make();
  struct Case {
    double z0, z1;
    std::uint32_t pen;
  };
  // Each case takes another pen: the port only hears of a pen that changed.
  const Case cases[] = {{-5, 5, PreferencesCouleurs::kSelection}, {-5, 5, 0x777777}, {1, 5, 0x336699}};
  for (const Case& c : cases) {
    elemtest::TestBase t;
    const std::uint32_t id = elemtest::Add<elemtest::BoxElem>(t.base, [&c](elemtest::BoxElem& e) {
      e.hasBox = true;
      e.lo = XPoint3(-20, -10, c.z0);
      e.hi = XPoint3(20, 10, c.z1);
    });
    d_->SelectPen(0, 0, c.pen);
    port_.Clear();
    elemtest::Get<elemtest::BoxElem>(t.base, id)->TraceEncombrement(d_.get());
    t.base.Unlock();
    const std::vector<Trait> traits = Traits();
    ASSERT_EQ(traits.size(), 4u);
    for (const Trait& tr : traits)
      EXPECT_EQ(tr.couleur, c.pen) << c.z0;
  }
  DessinRegistration::Set(previous);
}

// A drawing that takes the OpenGL path; the lines themselves are read back under Xvfb.
class DessinGL : public TDessin {
public:
  std::uint8_t UseOpenGL() override { return 1; }
};

TEST(TraceBoiteGLTest, UserBoxIsCompiledIntoOneListReusedAfterwards)
{
  elemtest::ListsDouble listes;
  elemtest::TestBase t;
  DessinGL d;
  AnnexParam& annexe = t.base.GetAnnexParam();
  annexe.fBoite1 = XPoint3(0, 0, 0);
  annexe.fBoite2 = XPoint3(1, 2, 3);
  t.base.TraceBoite(&d);
  EXPECT_TRUE(listes.recorded.empty()) << "a hidden box compiles nothing";
  annexe.fBoiteVisible = 1;
  t.base.TraceBoite(&d);
  t.base.TraceBoite(&d);
  EXPECT_EQ(listes.recorded, (std::vector<std::uint32_t>{101, 101}));
  EXPECT_EQ(t.base.GetBoxDisplayList(), 101u);
}

TEST(BoiteBlocTest, CutByAPlaneGivesOneSegmentPerFaceCrossed)
{
  TDessin d;
  const BoiteBloc boite(XPoint3(0, 0, 0), XPoint3(10, 20, 30));
  struct Case {
    XPoint3 origine;
    XVecteur3 normale;
    std::uint32_t segments;
  };
  const Case cases[] = {{{0, 0, 15}, {0, 0, 1}, 4},
                        {{5, 0, 0}, {1, 0, 0}, 4},
                        {{0, 0, 40}, {0, 0, 1}, 0},
                        {{5, 10, 15}, {6, 3, 2}, 6}};
  for (const Case& c : cases) {
    XPoint3 o = c.origine;
    XVecteur3 n = c.normale;
    d.SetPlanTravail(o, n);
    XPoint3 from[6], to[6];
    const std::int32_t nb = boite.GetSegGreen(&d, from, to);
    EXPECT_EQ(nb, std::int32_t(c.segments));
    for (std::int32_t i = 0; i < nb; ++i) {
      EXPECT_NEAR((from[i] - o) * n, 0, 1e-9);
      EXPECT_NEAR((to[i] - o) * n, 0, 1e-9);
    }
  }
}

}  // namespace
