// Outlines in hidden-line runs: border and hatch segments, the solid fill's facet, and the occluder of
// a solid outline, which follows the whole border like the facet.
#include "ObjetsRunSupport.h"
#include "VolumeSupport.h"
#include "elements/ContourStand.h"

#include "elements/drafting/ContourEngine.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

#include <vector>

using namespace contourtest;

namespace {

constexpr std::uint32_t kPlein = Contour::kFerme | ContourTrace::kRempli | ContourTrace::kContourVisible;

std::uint32_t Style(Base& b, std::uint8_t kind)
{
  ValeursHachure v;
  v.kind = kind;
  v.angle = 0.3;
  v.step = 100;
  v.colour = 0x00ABCDEF;
  return b.Styles()->AddStyleHachure(0, "Test", v);
}

// Run parameters writing segments and faces into one fresh object group, seen from above.
struct Objets : ObjetsRun {
  Objets() : ObjetsRun(Oeil(500, 500, 8000), std::size_t{1} << 22)
  {
    prm.GetFiltre().fSeg = 1;
    prm.GetFiltre().fFac = 1;
    prm.GetFiltre().fCer = 0;
  }
  // Segments and other objects.
  std::pair<int, int> Compte() const
  {
    int segments = 0, faces = 0;
    for (auto const& [kind, colour] : ObjetsRun::Objets())
      (kind == PersObj::kSegment ? segments : faces) += 1;
    return {segments, faces};
  }
};

// The L: a 1000 square with its top-right 600 square taken out.
const Points kL = {XPoint3(0, 0, 0),     XPoint3(1000, 0, 0),   XPoint3(1000, 400, 0),
                   XPoint3(400, 400, 0), XPoint3(400, 1000, 0), XPoint3(0, 1000, 0)};

bool DansL(double x, double y) { return x > 0 && y > 0 && x < 1000 && y < 1000 && (x < 400 || y < 400); }

class PersContourTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    RegisterContourEngine();
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }

  Contour* C(std::uint32_t id)
  {
    Contour* c = static_cast<Contour*>(b.t.base.GetElem(id));
    b.t.base.Unlock();
    return c;
  }
  // A wall-like solid square of side 1000 standing in the plane y = 0, filled by a bitmap pattern.
  Contour* CarreDebout()
  {
    std::uint32_t const style = Style(b, StyleHachure::kBrosse);
    Points const square = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 0, 1000), XPoint3(0, 0, 1000)};
    return C(Ajouter<Contour>(b.t.base, {square}, kPlein, [&](Contour& k) { k.SetBrosse(style); }));
  }
  // The area of the outline's facet.
  double Aire(Contour const& c)
  {
    EngineArea zone(std::size_t{1} << 20);
    PersFac* f = zone.Place<PersFac>();
    f->SetTaille(static_cast<std::uint32_t>((std::size_t{1} << 20) / PrmPers::kOctetsParTaille) - 64);
    return c.Converti(*f) ? f->GetAire() : -1.0;
  }

  Base b;
};

}  // namespace

TEST_F(PersContourTest, ALineHatchGivesBorderAndHatchSegmentsAndNeitherFacetNorOccluder)
{
  std::uint32_t const style = Style(b, StyleHachure::kHachure);
  Points const square = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 1000, 0), XPoint3(0, 1000, 0)};
  Contour* c = C(Ajouter<Contour>(b.t.base, {square}, kPlein, [&](Contour& k) { k.SetBrosse(style); }));
  EXPECT_FALSE(c->IsOpaque());

  Objets run;
  c->CreeObj(run.prm);
  auto const [segments, faces] = run.Compte();
  // Four border sides and the hatch lines at 100 across a 1000 square.
  EXPECT_GT(segments, 4 + 8);
  EXPECT_EQ(faces, 0);
  EXPECT_GE(c->GetTailleSeg(), std::uint64_t(segments) * PersSeg::EvalueTaille());

  MasqueRun masks(Oeil(500, 500, 8000));
  c->CreeMasque(masks.prm);
  EXPECT_EQ(masks.t.Membres(), 0);
  EXPECT_EQ(gBilanPers.GetEtat(), -1);
}

TEST_F(PersContourTest, ASolidOutlineGivesItsInsideAsOneFacetAndHidesWhatLiesBehindItsInsideOnly)
{
  std::uint32_t const style = Style(b, StyleHachure::kBrosse);
  Points const square = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 1000, 0), XPoint3(0, 1000, 0)};
  Contour* c = C(Ajouter<Contour>(b.t.base, {square}, kPlein, [&](Contour& k) { k.SetBrosse(style); }));
  EXPECT_TRUE(c->IsOpaque());
  EXPECT_NEAR(Aire(*c), 1e6, 1.0);

  Objets run;
  c->CreeObj(run.prm);
  auto const [segments, faces] = run.Compte();
  EXPECT_EQ(segments, 4);
  EXPECT_EQ(faces, 1);

  struct Cas {
    PVec3 eye;
    const char* what;
  };
  for (Cas const& k : {Cas{Oeil(500, 500, 8000), "eye above"}, Cas{Direction(0.1, 0.2, 1), "parallel view"}}) {
    MasqueRun masks(k.eye);
    c->CreeMasque(masks.prm);
    ASSERT_EQ(masks.t.Membres(), 1) << k.what;
    // Short segments 100 below the plane, under the inside, under the outside, across the border.
    auto voir = [&](XPoint3 p, XPoint3 q) {
      XPoint3 const pq[2] = {p, q};
      return masks.t.list->ExactVoirB(pq);
    };
    EXPECT_EQ(voir(XPoint3(450, 500, -100), XPoint3(550, 500, -100)), kCA) << k.what;
    EXPECT_EQ(voir(XPoint3(1450, 500, -100), XPoint3(1550, 500, -100)), kVI) << k.what;
    EXPECT_EQ(voir(XPoint3(500, 500, 100), XPoint3(550, 500, 100)), kVI) << k.what << ": in front";
    EXPECT_EQ(voir(XPoint3(800, 500, -100), XPoint3(1300, 500, -100)), kPA) << k.what;
  }

  // Seen exactly edge-on, it hides nothing.
  MasqueRun edgeOn(Oeil(-5000, 500, 0));
  c->CreeMasque(edgeOn.prm);
  EXPECT_EQ(edgeOn.t.Membres(), 0);
}

TEST_F(PersContourTest, AnLShapedOutlineOfTwoRunsHidesAlongItsWholeBorderLikeItsFacet)
{
  // The L in two runs: the first three points alone would make a triangle of the lower arm.
  std::uint32_t const style = Style(b, StyleHachure::kBrosse);
  Points const first(kL.begin(), kL.begin() + 3);
  Points const rest(kL.begin() + 3, kL.end());
  Contour* c = C(Ajouter<Contour>(b.t.base, {first, rest}, kPlein, [&](Contour& k) { k.SetBrosse(style); }));
  ASSERT_TRUE(c->IsOpaque());
  EXPECT_NEAR(Aire(*c), 1e6 - 600.0 * 600.0, 1.0);

  for (PVec3 const& eye : {Oeil(500, 500, 8000), Direction(0.2, -0.1, 1), Oeil(-300, 1500, 3000)}) {
    MasqueRun masks(eye);
    c->CreeMasque(masks.prm);
    ASSERT_EQ(masks.t.Membres(), 1);
    // A grid of points on a plane below, each seen through the outline's plane where its sight
    // line crosses it: hidden exactly when that crossing lies inside the L.
    int wrong = 0, hidden = 0;
    for (double x = -150; x <= 1150; x += 50)
      for (double y = -150; y <= 1150; y += 50) {
        XPoint3 const p(x, y, -200);
        XVecteur3 const to = eye.IsPoint() ? XVecteur3(eye.GetPoint() - p) : eye.GetVecteur();
        double const t = 200.0 / to.z;
        double const cx = p.x + to.x * t, cy = p.y + to.y * t;
        auto near = [](double v) { return std::fabs(v) < 2 || std::fabs(v - 400) < 2 || std::fabs(v - 1000) < 2; };
        if (near(cx) || near(cy))
          continue;
        std::int32_t const seen = masks.t.list->ExactVoirP(p);
        bool const inside = DansL(cx, cy);
        hidden += seen == kCA;
        wrong += (seen == kCA) != inside;
      }
    EXPECT_EQ(wrong, 0) << (eye.IsPoint() ? "eye " : "direction ") << eye.GetPoint().x;
    EXPECT_GT(hidden, 100);
  }
}

TEST_F(PersContourTest, InASectionASolidOutlineHidesOnlyBehindThePartTheSectionKeeps)
{
  // The cut x = 500 keeps what lies at x > 500.
  Contour* c = CarreDebout();
  ASSERT_TRUE(c->IsOpaque());
  MasqueRun masks(Oeil(500, -8000, 500));
  masks.prm.GetCoupe().InitCoupe(XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0)));
  c->CreeMasqueCoupe(masks.prm);
  ASSERT_EQ(masks.t.Membres(), 1);
  auto voir = [&](XPoint3 p, XPoint3 q) {
    XPoint3 const pq[2] = {p, q};
    return masks.t.list->ExactVoirB(pq);
  };
  EXPECT_EQ(voir(XPoint3(700, 100, 500), XPoint3(800, 100, 500)), kCA) << "behind the kept half";
  EXPECT_EQ(voir(XPoint3(200, 100, 500), XPoint3(300, 100, 500)), kVI) << "behind the cut-away half";
  EXPECT_EQ(voir(XPoint3(700, -100, 500), XPoint3(800, -100, 500)), kVI) << "in front";

  // An outline wholly in the part the section removes hides nothing.
  MasqueRun removed(Oeil(500, -8000, 500));
  removed.prm.GetCoupe().InitCoupe(XPlan(XPoint3(2000, 0, 0), XVecteur3(1, 0, 0)));
  c->CreeMasqueCoupe(removed.prm);
  EXPECT_EQ(removed.t.Membres(), 0);
}

// A run with a section reserves its mask list from the elements' estimates before any occluder is
// made: a solid outline's estimate covers the section occluders it then adds, one share for each
// domain of the section its box meets.
TEST_F(PersContourTest, InASectionASolidOutlineReservesRoomForTheOccludersItAdds)
{
  Contour* c = CarreDebout();
  ASSERT_TRUE(c->IsOpaque());
  MasqueRun masks(Oeil(500, -8000, 500));
  masks.prm.GetCoupe().InitCoupe(XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0)));
  std::uint64_t const estimate = c->GetTailleMasqueCoupe(masks.prm);
  std::uint32_t const before = masks.t.list->GetTaille();
  c->CreeMasqueCoupe(masks.prm);
  ASSERT_EQ(masks.t.Membres(), 1);
  EXPECT_GE(estimate, std::uint64_t{masks.t.list->GetTaille() - before});
  EXPECT_EQ(estimate, 2 * c->GetTailleMasque()) << "the box meets the domains on both sides of the cut";

  // A cut wholly to one side of the outline: its box meets one domain.
  MasqueRun away(Oeil(500, -8000, 500));
  away.prm.GetCoupe().InitCoupe(XPlan(XPoint3(5000, 0, 0), XVecteur3(1, 0, 0)));
  EXPECT_EQ(c->GetTailleMasqueCoupe(away.prm), c->GetTailleMasque()) << "one domain, the one the cut removes";
}

// The outline's sub-elements one after the other, the first when none is given, none past the last;
// and the concave occluder of its inside alone, from an eye or along a direction, which hides a
// point below exactly when its sight line crosses the outline's plane inside the L.
TEST_F(PersContourTest, SubElementsInTurnAndTheConcaveOccluderOfTheInside)
{
  std::uint32_t const style = Style(b, StyleHachure::kBrosse);
  Points const first(kL.begin(), kL.begin() + 2);
  Points const rest(kL.begin() + 2, kL.end());
  Contour* c = C(Ajouter<Contour>(b.t.base, {first, rest}, kPlein, [&](Contour& k) { k.SetBrosse(style); }));
  Contour::SousElPlace a{}, next{};
  ASSERT_TRUE(c->GetSousElem(nullptr, a));
  EXPECT_EQ(a.entete.count, 2);
  ASSERT_TRUE(c->GetSousElem(&a, next));
  EXPECT_EQ(next.entete.count, 4);
  EXPECT_EQ(c->GetPnt(next, 0), kL[2]);
  EXPECT_FALSE(c->GetSousElem(&next, a));
  EXPECT_EQ(c->GetSousElems().size(), 2u);

  XVecteur3 const d = kL[0] - kL[1];
  for (PVec3 const& eye : {Oeil(500, 500, 8000), Direction(0.2, -0.1, 1)}) {
    ListeTest t;
    if (eye.IsPoint())
      c->GetFac(*t.list, eye.GetPoint(), d);
    else
      c->GetFac(*t.list, eye.GetVecteur(), d);
    ASSERT_EQ(t.Membres(), 1);
    int wrong = 0;
    for (double x = -125; x <= 1125; x += 50)
      for (double y = -125; y <= 1125; y += 50) {
        XPoint3 const p(x, y, -200);
        XVecteur3 const to = eye.IsPoint() ? XVecteur3(eye.GetPoint() - p) : eye.GetVecteur();
        double const s = 200.0 / to.z;
        wrong += (t.list->ExactVoirP(p) == kCA) != DansL(p.x + to.x * s, p.y + to.y * s);
      }
    EXPECT_EQ(wrong, 0);
  }
}
