// A cut wall seen from an eye standing in one of its openings, and a wall's objects in one section
// domain: what the kept masonry hides, and the domain's overrides with the run's segment colour.
#include "EngineAreaSupport.h"
#include "ObjetsRunSupport.h"
#include "PartitionSupport.h"
#include "RunSupport.h"
#include "WallStand.h"

#include "elements/drafting/Segment3.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/VolBloc.h"

#include <gtest/gtest.h>

using namespace wallstand;

namespace {

PVec3 Eye(double x, double y, double z)
{
  PVec3 w;
  w.Init(XPoint3(x, y, z));
  return w;
}

// The cut at 150: the section keeps what lies below.
XPlan Cut() { return XPlan(XPoint3(0, 0, 150), XVecteur3(0, 0, -1)); }

// A 10 m wall, 0.2 m thick, 3 m high, with a door from 300 to 500 and 230 high that the cut crosses.
Wall Doored() { return Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 1000, 20, 300, {{300, 500, 0, 230}}}; }

// The six faces of an axis-aligned box.
void Box(oracle::Scene& scene, XPoint3 const& lo, XPoint3 const& hi)
{
  auto at = [&](int i, int j, int k) { return XPoint3(i ? hi.x : lo.x, j ? hi.y : lo.y, k ? hi.z : lo.z); };
  scene.faces.push_back({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)});
  scene.faces.push_back({at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)});
  scene.faces.push_back({at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)});
  scene.faces.push_back({at(0, 1, 0), at(1, 1, 0), at(1, 1, 1), at(0, 1, 1)});
  scene.faces.push_back({at(0, 0, 0), at(0, 1, 0), at(0, 1, 1), at(0, 0, 1)});
  scene.faces.push_back({at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)});
}

// What the section keeps of the doored wall: the masonry between the two heights on either side of
// the door.
oracle::Scene KeptMasonry(double below, double above)
{
  oracle::Scene scene;
  Box(scene, XPoint3(0, 0, below), XPoint3(300, 20, above));
  Box(scene, XPoint3(500, 0, below), XPoint3(1000, 20, above));
  return scene;
}

// A section that keeps only the slab between two heights: planes facing up, the drawn and opaque
// domain between them.
void Slab(PrmCoupe& coupe, double below, double above)
{
  XPlan const planes[2] = {XPlan(XPoint3(0, 0, below), XVecteur3(0, 0, 1)),
                           XPlan(XPoint3(0, 0, above), XVecteur3(0, 0, 1))};
  coupe.SetPlan(planes, 2, 1);
  coupe.SetAttributPlan();
  coupe.SetAttributInter();
  coupe.AttributInter(0).SetTextureFixe(-1);
  coupe.AttributInter(2).SetTextureFixe(-1);
  for (std::int32_t k = 0; k < 3; ++k)
    coupe.SetOpaque(k, k == 1);
  coupe.SetMode(PrmCoupe::kDomaines);
}

using WallOpeningSectionTest = WallFixture;

}  // namespace

TEST_F(WallOpeningSectionTest, TheEnvelopesCutFaceEnclosesTheBoxsSection)
{
  Envelope box;
  box.InitMinMax(XPoint3(0, 0, 0), XPoint3(1000, 20, 300));
  PersFac face;
  ASSERT_EQ(box.GrandeFaceCoupe(face, Cut()), 1);
  EXPECT_NEAR(face.GetAire(), 1000.0 * 20, 1e-6);
  for (std::int32_t i = 0; i < 4; ++i)
    EXPECT_NEAR(face.GetCoin(i).z, 150, 1e-9);
  // A plane that misses the box, and a box never computed, give no face.
  EXPECT_EQ(box.GrandeFaceCoupe(face, XPlan(XPoint3(0, 0, 400), XVecteur3(0, 0, 1))), 0);
  Envelope fresh;
  EXPECT_EQ(fresh.GrandeFaceCoupe(face, Cut()), 0);
  EXPECT_TRUE(face.EstVide());
}

// Lines on both sides of a cut wall, seen from an eye standing in its door, against the ray cast
// through the masonry the section keeps. Where the line of sight enters the kept masonry through a cut
// face, the cut face hides; where it enters through a jamb, the part of the jamb the section keeps.
TEST_F(WallOpeningSectionTest, AnEyeInTheDoorOfACutWallIsHiddenFromByTheKeptMasonryOnly)
{
  struct Case {
    char const* name;
    bool slab;
    double level;
    std::vector<PVec3> eyes;
  };
  // The slab keeps 50 to 150, one plane keeps what lies below 150; the lines lie in what is kept.
  Case const cases[] = {
      {"kept below the cut", false, 10, {Eye(400, 10, 200), Eye(400, 10, 100)}},
      {"kept between two cuts", true, 60, {Eye(400, 10, 200), Eye(400, 10, 100), Eye(400, 10, 30)}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    oracle::Scene const scene = KeptMasonry(c.slab ? 50 : 0, 150);
    oracle::Tally tally;
    for (PVec3 const& eye : c.eyes) {
      SCOPED_TRACE(eye.GetPoint().z);
      TestBase fresh;
      AddWall(fresh.base, Doored());
      auto line = [&](XPoint3 a, XPoint3 b) {
        Add<Segment3>(fresh.base, [&](Segment3& s) {
          s.SetPt1(&a);
          s.SetPt2(&b);
        });
      };
      double const z = c.level;
      for (double y : {-60.0, -25.0, -10.0, -4.0, 24.0, 30.0, 45.0, 80.0})
        line(XPoint3(-300, y, z), XPoint3(1300, y, z));
      for (double x : {50.0, 150.0, 250.0, 350.0, 650.0, 800.0}) {
        line(XPoint3(x, -300, z), XPoint3(x, -2, z));
        line(XPoint3(x, 22, z), XPoint3(x, 300, z));
      }
      fresh.base.Unlock();
      UnCalcul run(eye);
      if (c.slab)
        Slab(run.prm.GetCoupe(), 50, 150);
      else
        run.prm.GetCoupe().InitCoupe(Cut());
      run.prm.SetModeCache(1);
      ASSERT_EQ(run.Go(fresh.base), 0);
      std::vector<PersSeg*> lines;
      for (PersSeg* s : run.Segments())
        if (std::fabs(s->GetDebut().z - z) < 1e-6 && std::fabs(s->GetFin().z - z) < 1e-6)
          lines.push_back(s);
      ASSERT_EQ(lines.size(), 20u);
      Check(scene, eye, lines, tally);
    }
    std::printf("%s: %ld samples, %ld skipped, %ld hidden, %ld wrong\n", c.name, tally.sampled, tally.skipped,
                tally.hidden, tally.wrong);
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_GT(tally.hidden, 100);
    EXPECT_LT(double(tally.skipped) / double(tally.sampled), 0.1);
  }
}

// The wall's section volume with its holes, and an empty mask list, for an eye at eye in a hiding
// section run cut by Cut().
struct MasqueDuMur {
  MasqueDuMur(Bloc const& wall, PVec3 const& eye)
  {
    volume->SetTaille(wall.GetTailleVolBloc());
    list->Init(1 << 15, kCA);
    list->AjouteFixe(kPA);
    prm.SetObs(eye);
    prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
    prm.GetCoupe().InitCoupe(Cut());
    prm.SetModeCache(1);
    prm.SetMasque(list);
    wall.CreeVolOuvCoupe(*volume, prm.GetCoupe());
  }

  // The holes follow the volume in its area.
  EngineArea area{1 << 14};
  EngineArea lists{1 << 18};
  VolBloc* volume = area.Place<VolBloc>();
  EqListe* list = lists.Place<EqListe>();
  PrmPers prm;
};

// The block's mask for an eye standing in its door above the cut, in both forms: the whole section
// and the domain below the cut. The masonry above the cut is gone, so a line of sight through the
// jamb up there sees; through the jamb below the cut, or through the cut face in the masonry, it does
// not.
TEST_F(WallOpeningSectionTest, AnEyeInTheDoorAboveTheCutSeesThroughTheRemovedMasonryOnly)
{
  struct Target {
    char const* name;
    XPoint3 p;
    std::int32_t answer;
  };
  Target const targets[] = {
      {"through the removed jamb", XPoint3(0, 30, 120), kVI},
      {"through the kept jamb", XPoint3(100, 22, 0), kCA},
      {"through the cut face", XPoint3(900, -10, 10), kCA},
      {"down the door", XPoint3(400, -100, 10), kVI},
      {"beside the wall", XPoint3(1400, -100, 10), kVI},
      {"beyond the wall's end", XPoint3(1204, -60, 10), kVI},
  };
  TestBase fresh;
  std::uint32_t const id = AddWall(fresh.base, Doored());
  auto const* wall = static_cast<Bloc const*>(fresh.base.GetElem(id));
  ASSERT_NE(wall, nullptr);
  for (bool domain : {false, true}) {
    SCOPED_TRACE(domain ? "domain below the cut" : "whole section");
    MasqueDuMur m(*wall, Eye(400, 10, 200));
    VolBloc* volume = m.volume;
    EqListe* list = m.list;
    PrmPers& prm = m.prm;
    ASSERT_EQ(volume->GetNb(), 1);
    if (domain)
      volume->CalculMasqueInterCoupe(prm, 1);
    else
      volume->CalculMasque(prm);
    for (Target const& t : targets)
      EXPECT_EQ(list->ExactVoirP(t.p), t.answer) << t.name;
    EXPECT_TRUE(m.area.GuardsIntact());
  }
  fresh.base.Unlock();
  EXPECT_EQ(NbAnomalies(398, "VolBloc"), 0);
  EXPECT_EQ(NbAnomalies(563, "VolBloc"), 0);
}

// Standing below the cut, the eye is behind the plane: the cut face adds nothing and the reveals
// alone, as far as the section keeps them, hide.
TEST_F(WallOpeningSectionTest, AnEyeInTheDoorBelowTheCutIsHiddenFromByTheKeptReveals)
{
  TestBase fresh;
  std::uint32_t const id = AddWall(fresh.base, Doored());
  auto const* wall = static_cast<Bloc const*>(fresh.base.GetElem(id));
  ASSERT_NE(wall, nullptr);
  MasqueDuMur m(*wall, Eye(400, 10, 100));
  VolBloc* volume = m.volume;
  EqListe* list = m.list;
  PrmPers& prm = m.prm;
  std::int32_t const before = list->GetNb();
  volume->MasqueBlocPlan(prm, [] {
    XPlan up = Cut();
    up.Inverser();
    return up;
  }());
  EXPECT_EQ(list->GetNb(), before);
  volume->CalculMasqueInterCoupe(prm, 1);
  // The jamb at 300 below the cut hides a floor point whose line of sight crosses it; the same line
  // of sight lifted above the cut passes through removed masonry.
  EXPECT_EQ(list->ExactVoirP(XPoint3(0, 24, 20)), kCA);
  EXPECT_EQ(list->ExactVoirP(XPoint3(0, 24, 360)), kVI);
  fresh.base.Unlock();
}

namespace {

constexpr std::uint32_t kOwn = 0x102030;
constexpr std::uint32_t kFixed = 0xAA0000;
constexpr std::uint32_t kDomain = 0x00BB00;

struct Made {
  std::int32_t segments = 0;
  std::int32_t faces = 0;
};

// Counts the objects of a group and checks their look against the expected segment and face looks.
void Walk(PersGroupe* g, Made& made, std::uint32_t segColour, std::uint32_t facColour, std::int32_t thickness)
{
  for (PersObj* o = g->GetFirst(); o; o = g->GetNext(o)) {
    if (o->GetType() == PersObj::kGroupe) {
      Walk(static_cast<PersGroupe*>(o), made, segColour, facColour, thickness);
      continue;
    }
    Attribut const& a = o->GetAttribut();
    EXPECT_EQ(a.GetEpaisSeg(), thickness);
    if (o->GetType() == PersObj::kSegment) {
      ++made.segments;
      EXPECT_EQ(a.GetCouleurSeg(), segColour);
    } else {
      ++made.faces;
      EXPECT_EQ(a.GetCouleurFac(), facColour);
    }
  }
}

}  // namespace

// A wall's objects in the domain below the cut take the domain's overrides; in a run of one segment
// colour its segments keep that colour while its faces take the domain's. A domain that is not opaque
// gets no faces.
TEST_F(WallOpeningSectionTest, ADomainsObjectsTakeItsOverridesAndTheFixedSegmentColourHolds)
{
  struct Case {
    char const* name;
    bool fixed;
    bool opaque;
    std::uint32_t segColour;
    bool faces;
  };
  Case const cases[] = {
      {"fixed segment colour", true, true, kFixed, true},
      {"own colours", false, true, kDomain, true},
      {"domain not opaque", true, false, kFixed, false},
  };
  TestBase fresh;
  std::uint32_t const id = AddWall(fresh.base, Doored());
  auto* wall = static_cast<Bloc*>(fresh.base.GetElem(id));
  ASSERT_NE(wall, nullptr);
  wall->SetCouleur(kOwn);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ObjetsRun run(Eye(500, -800, 60));
    run.prm.GetFiltre().fSeg = 1;
    run.prm.GetFiltre().fFac = 1;
    run.prm.SetCouleurSegFixe(c.fixed, kFixed);
    PrmCoupe& coupe = run.prm.GetCoupe();
    coupe.InitCoupe(Cut());
    coupe.SetOpaque(1, c.opaque);
    coupe.AttributInter(1).SetCouleurFixe(kDomain);
    coupe.AttributInter(1).SetEpaisFixe(3);
    wall->CreeObjInterCoupe(run.prm, 1);
    Made made;
    Walk(run.group, made, c.segColour, kDomain, 3);
    EXPECT_GT(made.segments, 0);
    EXPECT_EQ(made.faces > 0, c.faces);
  }
  // The domain above the cut is not drawn.
  ObjetsRun hidden;
  hidden.prm.GetFiltre().fSeg = 1;
  hidden.prm.GetCoupe().InitCoupe(Cut());
  wall->CreeObjInterCoupe(hidden.prm, 0);
  EXPECT_TRUE(hidden.Objets().empty());
  EXPECT_EQ(NbAnomalies(576, "Bloc (2)"), 1);
  fresh.base.Unlock();
}
