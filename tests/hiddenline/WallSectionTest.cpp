// Wall blocks in section runs through the driver: the cut face of the masonry against the exact cut
// polygon minus the openings, its hatch, and the objects kept only in the domains that are drawn.
#include "KbArretStand.h"
#include "PartitionSupport.h"
#include "RunSupport.h"
#include "WallStand.h"

#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PrmCoupe.h"
#include "foundation/XDroite.h"

#include <gtest/gtest.h>

using namespace wallstand;

namespace {

void Faces(PersGroupe& g, std::vector<PersFace*>& out)
{
  for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o)) {
    if (o->GetType() == PersObj::kGroupe)
      Faces(static_cast<PersGroupe&>(*o), out);
    else if (o->GetType() == PersObj::kFace)
      out.push_back(static_cast<PersFace*>(o));
  }
}

PVec3 Eye(double x, double y, double z)
{
  PVec3 w;
  w.Init(XPoint3(x, y, z));
  return w;
}

Wall Straight(std::vector<Opening> openings)
{
  return Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 1000, 20, 300, std::move(openings)};
}

// A run that cuts by one plane and keeps what lies in front of it, with segments and faces.
struct SectionRun : UnCalcul {
  SectionRun(PVec3 const& eye, XPlan const& plane, bool faces = true) : UnCalcul(eye)
  {
    prm.GetFiltre().fFac = faces ? 1 : 0;
    prm.GetCoupe().InitCoupe(plane);
    prm.SetModeCache(1);
  }
  std::vector<PersFace*> Faces()
  {
    std::vector<PersFace*> out;
    if (prm.GetObjet())
      ::Faces(*prm.GetObjet(), out);
    return out;
  }
};

using WallSectionTest = WallFixture;

struct CutCase {
  char const* name;
  std::vector<Opening> openings;
  XPlan plane;
  PVec3 eye;
  double area;
};

}  // namespace

TEST_F(WallSectionTest, SectionFaceIsTheExactCutOfTheMasonryMinusTheOpenings)
{
  // A 10 m wall, 0.2 m thick, 3 m high; a window from 300 to 500, 90 to 230 high; a door from
  // 600 to 690, 210 high.
  std::vector<Opening> const window = {{300, 500, 90, 230}};
  std::vector<Opening> const both = {{300, 500, 90, 230}, {600, 690, 0, 210}};
  CutCase const cases[] = {
      {"level through the window", window, XPlan(XPoint3(0, 0, 150), XVecteur3(0, 0, -1)), Eye(500, -800, 900),
       (1000.0 - 200) * 20},
      {"level through window and door", both, XPlan(XPoint3(0, 0, 100), XVecteur3(0, 0, -1)),
       Eye(500, -800, 900), (1000.0 - 200 - 90) * 20},
      {"level above the openings", both, XPlan(XPoint3(0, 0, 260), XVecteur3(0, 0, -1)), Eye(500, -800, 900),
       1000.0 * 20},
      {"across through the window", window, XPlan(XPoint3(400, 0, 0), XVecteur3(-1, 0, 0)), Eye(1500, -300, 150),
       20.0 * 300 - 20 * 140},
      {"along the wall's middle", both, XPlan(XPoint3(0, 10, 0), XVecteur3(0, 1, 0)), Eye(500, -1500, 150),
       1000.0 * 300 - 200 * 140 - 90 * 210},
  };
  for (CutCase const& c : cases) {
    SCOPED_TRACE(c.name);
    TestBase fresh;
    AddWall(fresh.base, Straight(c.openings));
    SectionRun run(c.eye, c.plane);
    ASSERT_EQ(run.Go(fresh.base), 0);
    double area = 0;
    for (PersFace* f : run.Faces()) {
      EXPECT_EQ(f->GetTypeFace(), kFacePlaine);
      area += f->GetAire();
    }
    EXPECT_NEAR(area, c.area, c.area * 1e-3);
    EXPECT_EQ(NbAnomalies(691, "BaseDD"), 0);
  }
}

TEST_F(WallSectionTest, FortyOpeningsAreAllCutOutOfTheSectionFace)
{
  // Fixed scratch lists once dropped the holes of walls with more than a few openings.
  Wall w = Straight({});
  w.l = 4100;
  for (int i = 0; i < 40; ++i)
    w.openings.push_back({20.0 + 100 * i, 80.0 + 100 * i, 90, 230});
  TestBase fresh;
  AddWall(fresh.base, w);
  SectionRun run(Eye(2000, -1500, 2500), XPlan(XPoint3(0, 0, 150), XVecteur3(0, 0, -1)));
  ASSERT_EQ(run.Go(fresh.base), 0);
  double area = 0;
  for (PersFace* f : run.Faces())
    area += f->GetAire();
  double const expected = (4100.0 - 40 * 60) * 20;
  EXPECT_NEAR(area, expected, expected * 1e-3);
}

TEST_F(WallSectionTest, APlaneThatNamesAHatchMakesHatchedSectionFacesEvenWithSegmentsOnly)
{
  XPlan const level(XPoint3(0, 0, 150), XVecteur3(0, 0, -1));
  for (bool faces : {true, false}) {
    SCOPED_TRACE(faces ? "faces" : "segments only");
    TestBase fresh;
    AddWall(fresh.base, Straight({{300, 500, 90, 230}}));
    SectionRun hatched(Eye(500, -800, 900), level, faces);
    hatched.prm.GetCoupe().AttributPlan(0).SetHachureFixe(7, &fresh.base);
    ASSERT_EQ(hatched.Go(fresh.base), 0);
    std::vector<PersFace*> const cut = hatched.Faces();
    ASSERT_FALSE(cut.empty());
    double area = 0;
    for (PersFace* f : cut) {
      EXPECT_EQ(f->GetTypeFace(), kFaceHachuree);
      EXPECT_EQ(f->GetHachure().GetHachure(), 7u);
      area += f->GetAire();
    }
    EXPECT_NEAR(area, 16000.0, 16.0);

    SectionRun plain(Eye(500, -800, 900), level, faces);
    ASSERT_EQ(plain.Go(fresh.base), 0);
    EXPECT_EQ(plain.Faces().empty(), !faces);
  }
}

TEST_F(WallSectionTest, ObjectsAreKeptOnlyInTheDrawnDomainAndTheCutIsOutlined)
{
  TestBase fresh;
  AddWall(fresh.base, Straight({{300, 500, 90, 230}}));
  SectionRun run(Eye(500, -800, 900), XPlan(XPoint3(0, 0, 150), XVecteur3(0, 0, -1)));
  ASSERT_EQ(run.Go(fresh.base), 0);
  std::vector<PersSeg*> const segments = run.Segments();
  ASSERT_FALSE(segments.empty());
  long visible = 0;
  long onCut = 0;
  for (PersSeg* s : segments) {
    ASSERT_TRUE(WellFormed(s->GetCoupSeg()));
    for (std::int32_t k = 1; k < 64; ++k) {
      std::int32_t const pos = static_cast<std::int32_t>(std::int64_t{kPosE} * k / 64);
      if (!VisibleAt(s->GetCoupSeg(), pos))
        continue;
      XPoint3 const p = s->GetPoint(pos);
      ++visible;
      EXPECT_LE(p.z, 150.5) << p.x << " " << p.y;
      if (std::fabs(p.z - 150) < 0.5)
        ++onCut;
    }
  }
  EXPECT_GT(visible, 0);
  // The outline of the cut: both long sides and the window's two jambs, seen from above.
  EXPECT_GT(onCut, 0);
}

// A wall the cut crosses hides with the part the section keeps, and the part it removes is seen
// through: low strips behind it, seen from above the cut, are hidden below the cut's height and
// visible above it.
TEST_F(WallSectionTest, AWallTheCutCrossesHidesWithItsKeptPartOnly)
{
  TestBase fresh;
  AddWall(fresh.base, Straight({}));
  // Seen from (500, -800, 900), the sight line to a point 10 up at y = 110 crosses the wall's plane
  // at about z = 118 (kept: below the cut at 150); to y = 250, at about z = 222 (removed).
  AddWall(fresh.base, Wall{XPoint3(300, 100, 0), XVecteur3(1, 0, 0), 400, 20, 10, {}});
  AddWall(fresh.base, Wall{XPoint3(300, 240, 0), XVecteur3(1, 0, 0), 400, 20, 10, {}});
  SectionRun run(Eye(500, -800, 900), XPlan(XPoint3(0, 0, 150), XVecteur3(0, 0, -1)), false);
  ASSERT_EQ(run.Go(fresh.base), 0);
  long nearVisible = 0, nearTotal = 0, farVisible = 0, farTotal = 0;
  for (PersSeg* s : run.Segments()) {
    for (std::int32_t k = 1; k < 32; ++k) {
      std::int32_t const pos = static_cast<std::int32_t>(std::int64_t{kPosE} * k / 32);
      XPoint3 const p = s->GetPoint(pos);
      if (std::fabs(p.z - 10) > 0.5 || p.x < 350 || p.x > 650)
        continue;
      bool const seen = VisibleAt(s->GetCoupSeg(), pos);
      if (p.y > 90 && p.y < 130) {
        ++nearTotal;
        nearVisible += seen;
      } else if (p.y > 230 && p.y < 270) {
        ++farTotal;
        farVisible += seen;
      }
    }
  }
  ASSERT_GT(nearTotal, 0);
  ASSERT_GT(farTotal, 0);
  EXPECT_EQ(nearVisible, 0) << "behind the part of the wall below the cut";
  EXPECT_EQ(farVisible, farTotal) << "behind the part of the wall above the cut, which the section removes";
}

// A line through the wall counts its crossings with the masonry only where the section shows it.
TEST_F(WallSectionTest, LineCrossingsInASectionCountOnlyTheMasonryTheSectionKeeps)
{
  TestBase fresh;
  std::uint32_t const id = AddWall(fresh.base, Straight({}));
  auto* wall = static_cast<Bloc*>(fresh.base.GetElem(id));
  PrmCoupe coupe;
  coupe.InitCoupe(XPlan(XPoint3(0, 0, 150), XVecteur3(0, 0, -1)));
  struct Case {
    double z;
    std::int32_t crossings;
  };
  for (Case const c : {Case{100, 2}, Case{200, 0}}) {
    XPoint3 a(500, -100, c.z);
    XPoint3 b(500, 100, c.z);
    double t[8] = {};
    EXPECT_EQ(wall->InterDroite(a, b, t, 8), 2) << c.z;
    std::int32_t const n = wall->InterDroiteCoupe(a, b, t, 8, coupe);
    ASSERT_EQ(n, c.crossings) << c.z;
    if (n == 2) {
      XDroiteInfinie line;
      line.Init(a, b);
      EXPECT_NEAR(line.GetPointPosition(std::min(t[0], t[1])).y, 0, 1e-6);
      EXPECT_NEAR(line.GetPointPosition(std::max(t[0], t[1])).y, 20, 1e-6);
    }
  }
  // A line that misses the wall's box crosses nothing.
  XPoint3 a(2000, -100, 100);
  XPoint3 b(2000, 100, 100);
  double t[8] = {};
  EXPECT_EQ(wall->InterDroiteCoupe(a, b, t, 8, coupe), 0);
  fresh.base.Unlock();
}

namespace {

// A wall block whose footprint is any convex quadrilateral, counter-clockwise seen from above: the
// mitred ends of walls that meet at a corner.
struct Footprint {
  XPoint3 c[4];
  double Area() const
  {
    double a = 0;
    for (int i = 0; i < 4; ++i)
      a += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
    return a / 2;
  }
  // Whether p lies within `slack` of the inside of every side.
  bool Holds(XPoint3 const& p, double slack) const
  {
    for (int i = 0; i < 4; ++i) {
      XPoint3 const& a = c[i];
      XPoint3 const& b = c[(i + 1) % 4];
      double const cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
      if (cross < -slack * std::hypot(b.x - a.x, b.y - a.y))
        return false;
    }
    return true;
  }
};

void AddFootprint(BaseDD& base, Footprint const& f, int firstCorner, bool clockwise, double height)
{
  XPoint3 bottom[4];
  XPoint3 top[4];
  for (int i = 0; i < 4; ++i) {
    XPoint3 const& p = f.c[(clockwise ? 4 + firstCorner - i : i + firstCorner) % 4];
    bottom[i] = XPoint3(p.x, p.y, 0);
    top[i] = XPoint3(p.x, p.y, height);
  }
  Add<Bloc>(base, [&](Bloc& b) {
    b.SetPtBasHaut(bottom, top);
    b.CalculEncombrement();
  });
  base.Unlock();
}

// The corners of every visible piece of a face, as the hatching fills them.
struct Pieces {
  std::vector<XPoint3> corners;
  void ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
  {
    corners.insert(corners.end(), {a, b, c, d});
  }
};

}  // namespace

// Walls that meet at mitred corners are cut along their own footprints: the hatched cut of a corner
// ends at the walls' outer faces, and the cuts together cover the footprints once.
TEST_F(WallSectionTest, TheCutOfMitredAndButtedCornersIsExactlyTheWallsFootprints)
{
  // 5 m walls, 20 cm thick, 2.5 m high, cut at 1 m.
  double const l = 500000;
  double const t = 20000;
  double const h = 250000;
  auto p = [](double x, double y) { return XPoint3(x, y, 0); };
  struct JunctionCase {
    char const* name;
    std::vector<Footprint> walls;
  };
  JunctionCase const cases[] = {
      {"L corner, mitred",
       {{{p(0, 0), p(l, 0), p(l - t, t), p(0, t)}}, {{p(l, 0), p(l, l), p(l - t, l), p(l - t, t)}}}},
      {"T junction",
       {{{p(0, 0), p(l, 0), p(l, t), p(0, t)}},
        {{p(l / 2 - t / 2, t), p(l / 2 + t / 2, t), p(l / 2 + t / 2, l), p(l / 2 - t / 2, l)}}}},
      {"closed room of four walls, mitred",
       {{{p(0, 0), p(l, 0), p(l - t, t), p(t, t)}},
        {{p(l, 0), p(l, l), p(l - t, l - t), p(l - t, t)}},
        {{p(l, l), p(0, l), p(t, l - t), p(l - t, l - t)}},
        {{p(0, l), p(0, 0), p(t, t), p(t, l - t)}}}},
  };
  // A cut at 1 m crosses the walls; one at their foot lies on their bottom faces, which keep their
  // own outline: a mitred end's is narrower than the parallelogram of its corners.
  for (double z : {100000.0, 0.0}) {
    XPlan const level(XPoint3(0, 0, z), XVecteur3(0, 0, -1));
    for (JunctionCase const& c : cases) {
      double footprints = 0;
      for (Footprint const& f : c.walls)
        footprints += f.Area();
      // Every corner may come first in a block's outline, which may turn either way.
      for (int first = 0; first < 8; ++first) {
        SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(z) + ", outline from corner " +
                     std::to_string(first % 4) + (first < 4 ? " anticlockwise" : " clockwise"));
        TestBase fresh;
        for (Footprint const& f : c.walls)
          AddFootprint(fresh.base, f, first % 4, first >= 4, h);
        SectionRun run(Eye(l / 2, -l, 3 * l), level);
        run.prm.GetCoupe().AttributPlan(0).SetHachureFixe(7, &fresh.base);
        ASSERT_EQ(run.Go(fresh.base), 0);
        double area = 0;
        Pieces pieces;
        for (PersFace* f : run.Faces()) {
          EXPECT_EQ(f->GetTypeFace(), kFaceHachuree);
          area += f->GetAire();
          f->BalayageSousFac(pieces);
        }
        EXPECT_NEAR(area, footprints, footprints * 1e-3);
        ASSERT_FALSE(pieces.corners.empty());
        for (XPoint3 const& q : pieces.corners) {
          bool const inside =
              std::any_of(c.walls.begin(), c.walls.end(), [&](Footprint const& f) { return f.Holds(q, 50); });
          EXPECT_TRUE(inside) << "a hatched point beyond the walls' faces at " << q.x << ", " << q.y;
          EXPECT_NEAR(q.z, z, 1);
        }
      }
    }
  }
}

// A section repeats a wall's masks and objects by where the wall lies: once without a hiding
// section, none for a wall the section removes, once for a wall it keeps whole, and once per domain
// and more for a wall it crosses; the size counters grow by those repeats and the lists that hold them.
TEST_F(WallSectionTest, ASectionRepeatsAWallsMasksAndObjectsByWhereTheWallLies)
{
  TestBase fresh;
  std::uint32_t const id = AddWall(fresh.base, Straight({Opening{200, 400, 50, 200}}));
  auto* wall = static_cast<Bloc*>(fresh.base.GetElem(id));
  struct Case {
    char const* name;
    double cut;  // the height of the plane that keeps what lies below it; 0: no section
    std::int32_t masks, objects;
  };
  Case const cases[] = {
      {"no section", 0, 1, 1},
      {"above the wall", 500, 1, 1},
      {"across the wall", 150, 3, 1},
      {"below the wall", -100, 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    SectionRun run(Eye(500, -800, 900), XPlan(XPoint3(0, 0, c.cut), XVecteur3(0, 0, -1)));
    if (c.cut == 0)
      run.prm.SetModeCache(0);
    EXPECT_EQ(wall->GetMultiCoupeMasque(run.prm), c.masks);
    std::int32_t const objects = wall->GetMultiCoupeObj(run.prm);
    if (c.cut == 150)
      EXPECT_EQ(objects, run.prm.GetCoupe().GetNbDomaine(wall->GetVolume()));
    else
      EXPECT_EQ(objects, c.objects);
    std::uint64_t const lists =
        c.masks > 1 ? std::uint64_t(c.masks) * 3 * (EqListe::EvalueTaille() + EqFixe::kTaille + Faclip::EvalueTaille(2))
                    : 0;
    std::uint64_t const masksBefore = run.prm.GetTailleMasque();
    std::uint64_t const objectsBefore = run.prm.GetTailleObjet();
    wall->MAJTailles(run.prm);
    EXPECT_EQ(run.prm.GetTailleMasque() - masksBefore, wall->GetTailleMasque() + lists);
    EXPECT_EQ(run.prm.GetTailleObjet() - objectsBefore,
              std::uint64_t(objects) * wall->GetTailleObj(run.prm) + PersGroupe::EvalueTaille());
  }
  fresh.base.Unlock();
}
