// Openings: initialisation and flags, transform, picking, and every opening history replayed against
// the faces of its wall, also after the wall moves, with the histories that must be refused.
#include "BlocStand.h"

#include "elements/building/FrameLibrary.h"
#include "foundation/TMatrice4.h"
#include "hiddenline/EngineObjectSupport.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace blocstand;

namespace {

using P = HistoPoint;

// The opening of the worked example: 140000 wide, sill 80000, 120000 high, x from 30000 to 170000.
std::vector<XPoint3> Opening(double x0 = 30000, double x1 = 170000, double dy = 0)
{
  // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner i + 4
  // stands above corner i. Corners 0, 1, 4 and 5 lie on the side y = 10000 + dy, the others 20000
  // across from it. SameCorners compares against this order, so reordering the list breaks the
  // expectations built on it.
  return {{x1, 10000 + dy, 80000},  {x0, 10000 + dy, 80000},  {x0, -10000 + dy, 80000},  {x1, -10000 + dy, 80000},
          {x1, 10000 + dy, 200000}, {x0, 10000 + dy, 200000}, {x0, -10000 + dy, 200000}, {x1, -10000 + dy, 200000}};
}

// The wall from (0, 0, 0) to (500000, 0, 0), 20000 wide centred on its axis, 250000 high.
struct WallStand : Stand {
  WallStand()
  {
    wall = AddBlocHisto(1000, {P::Pt({0, 0, 0}), P::Pt({500000, 0, 0}), P::Vec({0, 0, 1000})},
                        {20000, 0, 250000, 2, 100000, 0, 0});
    // A constructor cannot use the fatal ASSERT macros, which return from the function they stand
    // in. A wall that fails to replay is therefore recorded as a failure here while the test body
    // still runs.
    EXPECT_EQ(Replay(wall), 0);
  }
  std::uint32_t wall = 0;
};

// A frame library of one entry whose sub-database holds a box.
class FramesDouble final : public FrameLibrary {
public:
  // Registering the double hands back the library that was in place, which is kept so that the
  // destructor can restore it. The registration is global, so the double has to outlive the
  // replays that look up a frame.
  FramesDouble() : fPrevious(FrameLibraryRegistration::Set(this))
  {
    // The box sets the expected size of the opening in the "sized by a frame" case: x from -70000
    // to 70000 gives the width 140000, and z from 0 to 120000 the height. Its depth of 5000 plays
    // no part in the expected corners, which still cross the full 20000 of the wall.
    elemtest::Add<elemtest::BoxElem>(frame.base, [](elemtest::BoxElem& e) {
      e.hasBox = true;
      e.lo = XPoint3(-70000, 0, 0);
      e.hi = XPoint3(70000, 5000, 120000);
    });
  }
  ~FramesDouble() override
  {
    // The previous library goes back first, so that the global registration no longer points at
    // this object while it is being torn down.
    FrameLibraryRegistration::Set(fPrevious);
    frame.base.Unlock();
  }
  // Entry 1 is the sole one held. Command 1121 names it as its second parameter, and the refusal
  // cases ask for entry 2 to meet the null answer.
  BaseDD* GetHuiBase(BaseDD*, std::uint32_t n) override { return n == 1 ? &frame.base : nullptr; }
  elemtest::TestBase frame;

private:
  FrameLibrary* fPrevious;
};

}  // namespace

TEST(OuvTest, NewOpeningIsEmptyAndItsNoSillFlagToggles)
{
  Stand s;
  Ouv o;
  o.IOuv(&s.t.base, nullptr, 77, 5);
  EXPECT_EQ(o.GetReserve1(), 0u);
  EXPECT_EQ(o.GetReserve2(), 0u);
  EXPECT_EQ(o.GetIDPere(), 5u);
  EXPECT_FALSE(o.Is(elemflag::kOrdinary));
  EXPECT_FALSE(o.Is(Ouv::kSansTablette));
  EXPECT_TRUE(SameCorners(o, std::vector<XPoint3>(8)));
  // The whole flag word is kept, not just the sill bit, so the comparison after the second call
  // also shows that setting and clearing the flag leaves the other bits as they were.
  const std::uint32_t flags = o.GetFlag();
  o.SetOuvSansTab(1);
  EXPECT_TRUE(o.Is(Ouv::kSansTablette));
  o.SetOuvSansTab(0);
  EXPECT_EQ(o.GetFlag(), flags);
  char name[32] = {};
  o.GetName(name);
  EXPECT_STREQ(name, "Ouverture");
  EXPECT_EQ(o.GetType(), 6u);
}

TEST(OuvTest, HalfWidthVectorsFollowJustificationAndFace)
{
  const XVecteur3 a(0, 1, 0), b(0, 0, 1);  // a x b = (1, 0, 0)
  struct Case {
    std::int32_t j;
    std::int16_t f;
    double vm, vp;  // x components
  };
  // With a width of 100, justification 2 splits it 50 and 50 whatever the face. Justifications 1
  // and 3 put all of it on one side, and faces 2 and 3 swap that side compared with faces 0 and 4.
  // An unknown face with a one-sided justification, or an unknown justification, gives vectors of
  // length 1 on both sides instead of a share of the width.
  const Case cases[] = {{2, 0, 50, 50}, {2, 5, 50, 50}, {1, 0, 100, 0}, {3, 4, 0, 100}, {1, 2, 0, 100},
                        {3, 3, 100, 0}, {1, 7, 1, 1},   {4, 0, 1, 1}};
  for (const Case& k : cases) {
    XVecteur3 vm, vp;
    Ouv::GetPlan2Vec(100, k.j, k.f, a, b, vm, vp);
    EXPECT_EQ(vm.x, k.vm) << k.j << " " << k.f;
    EXPECT_EQ(vp.x, k.vp) << k.j << " " << k.f;
  }
}

TEST(OuvTest, EveryCommandLaysTheSameOpeningAcrossTheWall)
{
  FramesDouble frames;
  struct Case {
    const char* name;
    std::uint32_t fonction;
    std::vector<HistoPoint> points;
    std::vector<double> params;
    std::vector<XPoint3> corners;
  };
  // The click lies at z 50000, below the expected sill of 80000: the height of the opening comes
  // from the parameters and only its place along the wall from the click.
  const P click = P::Pt({100000, 10000, 50000});
  // A centred click at x 100000 with width 140000 spans 100000 - 70000 = 30000 to 170000.
  // Justification 1 puts the whole width on one side, from -40000 to 100000, which runs past the
  // wall's start at x = 0 and is still accepted. A missing justification counts as centred, and a
  // face above 3 gives the same opening as face 0.
  const Case cases[] = {
      {"click, centred", 1100, {click}, {140000, 120000, 80000, 0, 2}, Opening()},
      {"click, justification missing", 1100, {click}, {140000, 120000, 80000, 0}, Opening()},
      {"click, face above 3", 1100, {click}, {140000, 120000, 80000, 5, 2}, Opening()},
      {"click at one end", 1100, {click}, {140000, 120000, 80000, 0, 1}, Opening(-40000, 100000)},
      {"click on the other side", 1100, {P::Pt({100000, -10000, 50000})}, {140000, 120000, 80000, 2, 1},
       Opening(-40000, 100000)},
      {"four corners", 1118,
       {P::Pt({30000, 10000, 80000}), P::Pt({30000, 10000, 200000}), P::Pt({170000, 10000, 200000}),
        P::Pt({170000, 10000, 80000})},
       {0, 0}, Opening()},
      {"two corners and an edge", 1119, {P::Pt({30000, 10000, 80000}), P::Pt({170000, 10000, 200000})}, {0, 0, 0},
       Opening()},
      {"along the face from the bottom", 1120, {click}, {140000, 120000, 80000, 0, 4, 2}, Opening()},
      {"sized by a frame", 1121, {click}, {80000, 1, 0, 2}, Opening()},
  };
  for (const Case& k : cases) {
    // The wall is moved further down, so a new stand is built for each case; otherwise the next
    // one would start from a displaced wall.
    WallStand s;
    const std::uint32_t id = s.AddOuvHisto(s.wall, k.fonction, k.points, k.params);
    EXPECT_EQ(s.Replay(id), 0) << k.name;
    EXPECT_TRUE(SameCorners(*s.O(id), k.corners, 1e-6)) << k.name;
    // The wall moves 1000 along y and only the wall: the opening's replay reads the new faces.
    TMatrice4 m;
    m.InitTranslate(0, 1000, 0);
    // The second argument 0 moves the wall's history and not its corners, so the wall must be
    // replayed before the opening. Replaying the opening first would read the old faces.
    s.B(s.wall)->ModifierElem(&m, 0);
    ASSERT_EQ(s.Replay(s.wall), 0);
    EXPECT_EQ(s.Replay(id), 0) << k.name;
    // The stored click stays at y 10000 while the wall's face is now at y 11000. The corners are
    // still expected at 11000 and -9000, so the opening has to follow the face and not the
    // recorded point.
    std::vector<XPoint3> moved = k.corners;
    for (XPoint3& p : moved)
      p.y += 1000;
    EXPECT_TRUE(SameCorners(*s.O(id), moved, 1e-6)) << k.name << " after the move";
  }
}

TEST(OuvTest, OlderClickHistoryNamesItsWallAndFaceInThePoint)
{
  WallStand s;
  HistoPoint click = P::Pt({100000, 10000, 50000});
  click.id = s.wall;
  click.mod = 2;
  // The father is 0 and the parameters stop after width, height and sill, so the wall can come
  // only from the point's id and the face only from its mod.
  const std::uint32_t id = s.AddOuvHisto(0, 1100, {click}, {140000, 120000, 80000});
  EXPECT_EQ(s.Replay(id), 0);
  // Face 2 with the default centred justification: the same opening.
  EXPECT_TRUE(SameCorners(*s.O(id), Opening(), 1e-6));
}

TEST(OuvTest, HistoriesThatCannotBeLaidAreRefusedUnchanged)
{
  FramesDouble frames;
  struct Case {
    const char* name;
    std::uint32_t fonction;
    std::vector<HistoPoint> points;
    std::vector<double> params;
    bool fatherIsWall;
  };
  const P click = P::Pt({100000, 10000, 50000});
  const P c1 = P::Pt({30000, 10000, 80000}), c2 = P::Pt({170000, 10000, 200000});
  const double nan = std::nan("");
  // Apart from the wrong command number and the wrong father, a case spoils one thing in a history
  // that is otherwise close to a valid one: a NaN or out-of-range face, edge or frame number, or
  // points that give no usable rectangle. The rectangle across the wall has both points at x
  // 30000, so its plane cuts the wall instead of lying on a side.
  const Case cases[] = {
      {"not an opening command", 1105, {click}, {1, 1, 1, 0}, true},
      {"father is not a wall", 1100, {click}, {140000, 120000, 80000, 0, 2}, false},
      {"negative face", 1100, {click}, {140000, 120000, 80000, -1, 2}, true},
      {"face not a number", 1100, {click}, {140000, 120000, 80000, nan, 2}, true},
      {"justification not a number", 1100, {click}, {140000, 120000, 80000, 0, nan}, true},
      {"reference face opposite", 1120, {click}, {140000, 120000, 80000, 4, 5, 2}, true},
      {"reference face is the face", 1120, {click}, {140000, 120000, 80000, 0, 0, 2}, true},
      {"reference face beyond the solid", 1120, {click}, {140000, 120000, 80000, 0, 9, 2}, true},
      {"no frame entry", 1121, {click}, {80000, 0, 0, 2}, true},
      {"frame entry not a number", 1121, {click}, {80000, nan, 0, 2}, true},
      {"frame entry negative", 1121, {click}, {80000, -1, 0, 2}, true},
      {"frame entry missing from the library", 1121, {click}, {80000, 2, 0, 2}, true},
      {"no face picked", 1118, {c1, c1, c2, c2}, {-1, 0}, true},
      {"no edge picked", 1119, {c1, c2}, {0, -1, 0}, true},
      {"edge beyond the solid", 1119, {c1, c2}, {0, 12, 0}, true},
      {"a rectangle across the wall", 1119, {P::Pt({30000, 0, 80000}), P::Pt({30000, 9000, 200000})}, {0, 1, 0},
       true},
      {"too few points", 1118, {c1, c2}, {0, 0}, true},
  };
  for (const Case& k : cases) {
    WallStand s;
    // This second opening serves as the father in the case where the father must not be a wall. It
    // exists in the other cases too, but there the wall is the father.
    const std::uint32_t other = s.AddOuvHisto(s.wall, 1100, {click}, {1000, 1000, 1000, 0, 2});
    const std::uint32_t id = s.AddOuvHisto(k.fatherIsWall ? s.wall : other, k.fonction, k.points, k.params);
    EXPECT_NE(s.Replay(id), 0) << k.name;
    // The corner check covers the commands that work from a click. For 1118 and 1119 only the
    // non-zero answer is required.
    if (k.fonction != 1118 && k.fonction != 1119) {
      EXPECT_TRUE(SameCorners(*s.O(id), std::vector<XPoint3>(8))) << k.name;
    }
  }
}

TEST(OuvTest, TransformMovesTheHistoryOrTheCorners)
{
  WallStand s;
  const std::uint32_t id =
      s.AddOuvHisto(s.wall, 1100, {P::Pt({100000, 10000, 50000})}, {140000, 120000, 80000, 0, 2});
  ASSERT_EQ(s.Replay(id), 0);
  TMatrice4 m;
  m.InitTranslate(5, 0, 0);
  // With 1 as second argument the corners move at once, from 30000 to 30005 and from 170000 to
  // 170005, while the click in the history stays where it was. With 0, below, it is the other way
  // round: the click moves to 100005 and the corners wait for a replay.
  EXPECT_EQ(s.O(id)->ModifierElem(&m, 1), 1);
  EXPECT_TRUE(SameCorners(*s.O(id), Opening(30005, 170005)));
  Historique* h = nullptr;
  ASSERT_EQ(s.O(id)->GetHistorique(&h), 0);
  XPoint3 click;
  h->GetPt(&click, 1, &s.t.base);
  EXPECT_EQ(click, XPoint3(100000, 10000, 50000));
  EXPECT_EQ(s.O(id)->ModifierElem(&m, 0), 1);
  EXPECT_TRUE(SameCorners(*s.O(id), Opening(30005, 170005)));
  h->GetPt(&click, 1, &s.t.base);
  EXPECT_EQ(click, XPoint3(100005, 10000, 50000));
}

TEST(OuvTest, PickingAnswersTheBottomCornersAndTheInside)
{
  WallStand s;
  const std::uint32_t id =
      s.AddOuvHisto(s.wall, 1100, {P::Pt({100000, 10000, 50000})}, {140000, 120000, 80000, 0, 2});
  ASSERT_EQ(s.Replay(id), 0);
  Ouv* o = s.O(id);
  // The first point is 70000 from both front bottom corners, and the tie goes to the lower index,
  // 0. The second is exactly top corner 6, yet the answer is 2, the bottom corner under it,
  // because picking names bottom corners.
  XPoint3 between(100000, 10000, 80000), nearTop(30000, -10000, 200000), centre(100000, 0, 140000),
      outside(100000, 20000, 140000);
  EXPECT_EQ(o->CoinProche(&between), 0);
  EXPECT_EQ(o->CoinProche(&nearTop), 2);
  EXPECT_EQ(o->DistPtElem(&centre), 0.0);
  // This point is only 10000 in front of the face, but the answer is a huge constant and not a
  // distance: an opening is picked from the inside or not at all.
  EXPECT_EQ(o->DistPtElem(&outside), 2e20);
}

TEST(OuvTest, ThePlacementFrameIsTheTwelveEdgesOfTheOpeningsSolid)
{
  WallStand s;
  const std::uint32_t id = s.AddOuvHisto(s.wall, 1100, {P::Pt({100000, 10000, 50000})}, {140000, 120000, 80000, 0, 2});
  ASSERT_EQ(s.Replay(id), 0);
  s.O(id)->SetCouleur(0x00336699);
  // The expected colour is read back from the opening's own attribute, so the test does not depend
  // on how SetCouleur's value is stored in it.
  const std::uint32_t own = s.O(id)->GetAttributPers().GetCouleurSeg();
  struct Case {
    const char* name;
    bool groupHasObjects;
  };
  const Case cases[] = {{"empty group", false}, {"group holding a segment", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stores stores;
    ObjetsTest objets;
    Attribut before = Couleur(0x00AA0000);
    objets.group->SetAttribut(before);
    if (c.groupHasObjects)
      objets.group->AjouteSeg(XPoint3(0, 0, 0), XPoint3(1, 0, 0), before);
    s.O(id)->CreeSegReticule(*objets.group);
    std::vector<PersSeg*> segments = FeuillesDe<PersSeg>(objets.group);
    // The leaves come in the order they were added, so the segment placed beforehand is the first
    // and is dropped before counting.
    if (c.groupHasObjects)
      segments.erase(segments.begin());
    ASSERT_EQ(segments.size(), 12u);
    // An empty group takes over the opening's colour, while a group that already holds objects
    // keeps its own attribute. The new segments carry the opening's colour in both cases.
    EXPECT_EQ(objets.group->GetAttribut().GetCouleurSeg(), c.groupHasObjects ? 0x00AA0000u : own);
    // Four edges along each axis, as long as the opening is wide, deep and high, all on its corners.
    std::map<long, int> lengths;
    for (PersSeg* e : segments) {
      EXPECT_EQ(e->GetAttribut().GetCouleurSeg(), own);
      // Rounding makes the length usable as an exact map key, since the computed norm may be off
      // by a tiny fraction. Comparing the whole map later rejects any other length as well as a
      // wrong count.
      ++lengths[std::lround((e->GetFin() - e->GetDebut()).Norme())];
      const auto either = [](double v, double a, double b) { return std::fabs(v - a) < 1e-6 || std::fabs(v - b) < 1e-6; };
      for (XPoint3 p : {e->GetDebut(), e->GetFin()}) {
        EXPECT_TRUE(either(p.x, 30000, 170000)) << p.x;
        EXPECT_TRUE(either(p.y, 10000, -10000)) << p.y;
        EXPECT_TRUE(either(p.z, 80000, 200000)) << p.z;
      }
    }
    EXPECT_EQ(lengths, (std::map<long, int>{{20000, 4}, {120000, 4}, {140000, 4}}));
  }
}

// The front outline runs B0 B1 H1 H0 and the back one B3 B2 H2 H3: front point i and back point i
// end one front-to-back edge, and both outlines together are the reveals' outlines.
TEST(OuvTest, FrontAndBackOutlinesPairTheirPointsAcrossTheWall)
{
  WallStand s;
  const std::uint32_t id = s.AddOuvHisto(s.wall, 1100, {P::Pt({100000, 10000, 50000})}, {140000, 120000, 80000, 0, 2});
  ASSERT_EQ(s.Replay(id), 0);
  Ouv const& o = *s.O(id);
  XPoint3 front[4], back[4], bothFront[4], bothBack[4], reveals[4], revealsBack[4];
  o.PointsAv(front);
  o.PointsAr(back);
  EXPECT_EQ(o.PointsAvAr(bothFront, bothBack), 4);
  EXPECT_EQ(o.GetTableau(reveals, revealsBack), 4);
  // In the example the front loop runs (170000, 80000), (30000, 80000), (30000, 200000), (170000,
  // 200000) in x and z. The back one starts at corner 3 instead of 2 so that it visits the same x
  // and z in step; starting at 2 would join the points diagonally.
  EXPECT_EQ(front[0], o.GetPtBas(0));
  EXPECT_EQ(front[1], o.GetPtBas(1));
  EXPECT_EQ(front[2], o.GetPtHaut(1));
  EXPECT_EQ(front[3], o.GetPtHaut(0));
  EXPECT_EQ(back[0], o.GetPtBas(3));
  EXPECT_EQ(back[1], o.GetPtBas(2));
  EXPECT_EQ(back[2], o.GetPtHaut(2));
  EXPECT_EQ(back[3], o.GetPtHaut(3));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bothFront[i], front[i]);
    EXPECT_EQ(bothBack[i], back[i]);
    EXPECT_EQ(reveals[i], front[i]);
    EXPECT_EQ(revealsBack[i], back[i]);
    // Across the wall only: the same x and z, the other face's y.
    EXPECT_NEAR(front[i].x, back[i].x, 1e-6);
    EXPECT_NEAR(front[i].z, back[i].z, 1e-6);
    EXPECT_NEAR(std::fabs(front[i].y - back[i].y), 20000, 1e-6);
  }
}
