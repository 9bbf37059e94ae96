// The wall-block and opening-hole volumes: sizes, containment, shadows against a slab ray test, the
// run's mask with holes, and the faults mended (pair limit, warped blocks, degenerate solids).
#include "EngineAreaSupport.h"
#include "PartitionSupport.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/VolTrou.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A wall along x: length l, thickness t, height h.
struct Wall {
  double l = 1000, t = 20, h = 300;
  void Corners(XPoint3* bottom, XPoint3* top) const
  {
    XPoint3 const b[4] = {{0, 0, 0}, {l, 0, 0}, {l, t, 0}, {0, t, 0}};
    for (int i = 0; i < 4; ++i) {
      bottom[i] = b[i];
      top[i] = XPoint3(b[i].x, b[i].y, h);
    }
  }
};

// An opening through the whole thickness, front at y = 0.
void Pairs(Wall const& w, double x0, double x1, double z0, double z1, BipO* pairs)
{
  pairs[0].Init(XPoint3(x0, 0, z0), XPoint3(x0, w.t, z0));
  pairs[1].Init(XPoint3(x1, 0, z0), XPoint3(x1, w.t, z0));
  pairs[2].Init(XPoint3(x1, 0, z1), XPoint3(x1, w.t, z1));
  pairs[3].Init(XPoint3(x0, 0, z1), XPoint3(x0, w.t, z1));
}

// Whether the segment from p to the eye (or along the direction) meets the open box (slab test).
bool HitsBox(XPoint3 const& p, PVec3 const& eye, XPoint3 const& lo, XPoint3 const& hi, double holeX0 = 1, double holeX1 = 0,
             double holeZ0 = 0, double holeZ1 = 0)
{
  XVecteur3 d = eye.IsPoint() ? eye.GetPoint() - p : eye.GetVecteur();
  double const reach = eye.IsPoint() ? 1.0 : 1e9;
  double t0 = 0, t1 = reach;
  double const o[3] = {p.x, p.y, p.z}, v[3] = {d.x, d.y, d.z}, a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(v[k]) < 1e-15) {
      if (o[k] <= a[k] || o[k] >= b[k])
        return false;
      continue;
    }
    double s0 = (a[k] - o[k]) / v[k], s1 = (b[k] - o[k]) / v[k];
    if (s0 > s1)
      std::swap(s0, s1);
    t0 = std::max(t0, s0);
    t1 = std::min(t1, s1);
  }
  if (t0 >= t1)
    return false;
  // Through the hole when the whole stretch in the slab stays in it.
  if (holeX0 < holeX1) {
    bool through = true;
    for (int i = 0; i <= 20 && through; ++i) {
      double const s = t0 + (t1 - t0) * i / 20;
      double const x = p.x + d.x * s, z = p.z + d.z * s;
      through = x > holeX0 && x < holeX1 && z > holeZ0 && z < holeZ1;
    }
    if (through)
      return false;
  }
  return true;
}

class VolBlocTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    InitPersTolerances();
    gBilanPers.RAZGenerale();
  }
  // A volume placed in an area with room for `holes` holes.
  VolBloc* Place(std::uint32_t holes)
  {
    VolBloc* v = area.Place<VolBloc>();
    v->SetTaille(VolBloc::kTaille + holes * VolTrou::kTaille);
    return v;
  }
  EngineArea area{1 << 14};
  EngineArea lists{1 << 18};
};

}  // namespace

TEST_F(VolBlocTest, SizesAreThoseOfTheRecordsAndNeverWrap)
{
  EXPECT_EQ(VolBloc::EvalueTaille(), 512u);
  EXPECT_EQ(VolTrou::EvalueTaille(), 248u);
  EXPECT_EQ(VolTrou::EvalueTaille(4), 248u);
  EXPECT_EQ(VolTrou::EvalueTaille(6), 248u + 2 * 56u);
  EXPECT_EQ(VolTrou::EvalueTaille(std::int64_t{1} << 40), 0xFFFFFFFFu);
  EXPECT_EQ(VolTrou::EvalueTaille(-3), 248u);
  Wall w;
  XPoint3 b[4], t[4];
  w.Corners(b, t);
  VolBloc* v = Place(2);
  v->Init(b, t);
  EXPECT_EQ(v->GetTaille(), 512u);
  EXPECT_EQ(v->GetTailleMasque(), 712u);
  XPlan tests[6];
  v->FaceTestTableaux(tests);
  BipO pairs[4];
  Pairs(w, 100, 200, 90, 230, pairs);
  v->Ajoute(tests, pairs, 4);
  Pairs(w, 500, 620, 0, 210, pairs);
  v->Ajoute(tests, pairs, 4);
  EXPECT_EQ(v->GetNb(), 2);
  EXPECT_EQ(v->GetTaille(), 512u + 2 * 248u);
  EXPECT_EQ(v->GetTailleMasque(), 712u + 2 * 960u);
  // No room for a third hole: anomaly 382, the volume unchanged.
  v->Ajoute(tests, pairs, 4);
  EXPECT_EQ(v->GetNb(), 2);
  EXPECT_EQ(NbAnomalies(382, "VolBloc"), 1);
  EXPECT_TRUE(area.GuardsIntact());
}

TEST_F(VolBlocTest, AHoleOfMoreThanFourPairsIsRefusedWithAnAnomaly)
{
  BipO pairs[6];
  for (int i = 0; i < 6; ++i)
    pairs[i].Init(XPoint3(i, 0, i * i), XPoint3(i, 20, i * i));
  VolTrou hole;
  hole.Init(pairs, 6);
  EXPECT_EQ(hole.GetNb(), 0);
  EXPECT_TRUE(hole.EstVide());
  EXPECT_EQ(NbAnomalies(435, "VolTrou"), 1);
  hole.Init(pairs, 4);
  EXPECT_EQ(hole.GetNb(), 4);
}

TEST_F(VolBlocTest, ContainmentFollowsTheFacesAndTheHoles)
{
  Wall w;
  XPoint3 b[4], t[4];
  w.Corners(b, t);
  VolBloc* v = Place(1);
  v->Init(b, t);
  EXPECT_EQ(v->IsIn(XPoint3(500, 10, 150)), kCA);
  EXPECT_EQ(v->IsIn(XPoint3(500, 0, 150)), kPA);
  EXPECT_EQ(v->IsIn(XPoint3(500, -5, 150)), kVI);
  EXPECT_EQ(v->IsInStone(XPoint3(500, 10, 150)), kCA);
  EXPECT_EQ(NbAnomalies(418, "VolBloc"), 1);
  XPlan tests[6];
  v->FaceTestTableaux(tests);
  BipO pairs[4];
  Pairs(w, 100, 200, 90, 230, pairs);
  v->Ajoute(tests, pairs, 4);
  EXPECT_EQ(v->IsInStone(XPoint3(150, 10, 150)), kVI);
  EXPECT_EQ(v->IsInStone(XPoint3(300, 10, 150)), kCA);
  EXPECT_EQ(NbAnomalies(420, "VolBloc"), 1);
  VolTrou const* hole = v->GetFirstTrou();
  ASSERT_NE(hole, nullptr);
  // The tube has no ends.
  EXPECT_EQ(hole->IsIn(XPoint3(150, -500, 150)), kCA);
  EXPECT_EQ(hole->IsIn(XPoint3(250, 10, 150)), kVI);
  // Sides 0 to 3 are jambs; an opening as wide as the wall has none left on its ends.
  EXPECT_FALSE(hole->EstVideConst());
  VolTrou wide;
  Pairs(w, 0, w.l, 0, w.h, pairs);
  wide.Init(pairs, 4);
  wide.SetTableaux(tests);
  EXPECT_TRUE(wide.EstVideConst());
}

TEST_F(VolBlocTest, DegenerateSolidsBuildNothingAndSayWhy)
{
  Wall w;
  XPoint3 b[4], t[4];
  w.Corners(b, t);
  b[1] = b[0];
  VolBloc* v = Place(1);
  v->Init(b, t);
  EXPECT_TRUE(v->EstVide());
  EqListe* list = lists.Place<EqListe>();
  list->Init(1 << 16, kCA);
  list->AjouteFixe(kPA);
  PVec3 eye;
  eye.Init(XPoint3(500, -800, 150));
  v->CalculEqV(*list, eye);
  v->CalculAutoCache(*list);
  EXPECT_EQ(list->GetNb(), 1);
  EXPECT_EQ(NbAnomalies(388, "VolBloc"), 1);
  EXPECT_EQ(NbAnomalies(561, "VolBloc"), 1);
  XPlan tests[6];
  v->FaceTestTableaux(tests);
  BipO pairs[4];
  Pairs(w, 100, 200, 90, 230, pairs);
  v->Ajoute(tests, pairs, 4);
  EXPECT_EQ(v->GetNb(), 0);
  EXPECT_EQ(NbAnomalies(381, "VolBloc"), 1);
  PrmPers prm;
  prm.SetObs(eye);
  prm.SetMasque(list);
  v->CalculMasque(prm);
  EXPECT_EQ(NbAnomalies(402, "VolBloc"), 1);
  EXPECT_EQ(NbAnomalies(398, "VolBloc"), 1);
}

// The shadow of a box, warped or not, against a slab ray test from random eyes and points.
TEST_F(VolBlocTest, TheShadowFromAnEyeOrADirectionMatchesARayTest)
{
  std::mt19937 random(7);
  auto U = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  XPoint3 const lo(0, 0, 0), hi(400, 100, 300);
  XPoint3 const b[4] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}};
  XPoint3 const t[4] = {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  VolBloc* v = Place(0);
  v->Init(b, t);
  long wrong = 0, checked = 0;
  for (int round = 0; round < 40; ++round) {
    PVec3 eye;
    XVecteur3 d(U(-1, 1), U(-1, 1), U(-1, 1));
    d.Normer(U(900, 2000));
    if (round % 2)
      eye.Init(XPoint3(200 + d.x, 50 + d.y, 150 + d.z));
    else
      eye.Init(d);
    EqListe* list = lists.Place<EqListe>();
    list->Init(1 << 16, kCA);
    list->AjouteFixe(kPA);
    v->CalculEqV(*list, eye);
    for (int k = 0; k < 200; ++k) {
      XPoint3 const p(U(-600, 1000), U(-600, 700), U(-600, 900));
      if (v->IsIn(p) != kVI)
        continue;
      std::int32_t const got = list->ExactVoirP(p);
      if (got == kPA)
        continue;
      // Points near the silhouette are left to the tolerance.
      bool const hit = HitsBox(p, eye, lo, hi);
      bool const hitInner = HitsBox(p, eye, XPoint3(2, 2, 2), XPoint3(398, 98, 298));
      bool const hitOuter = HitsBox(p, eye, XPoint3(-2, -2, -2), XPoint3(402, 102, 302));
      if (hitInner != hitOuter)
        continue;
      ++checked;
      if ((got == kCA) != hit) {
        ++wrong;
        ADD_FAILURE() << "round " << round << " point " << p.x << ", " << p.y << ", " << p.z;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(checked, 3000);
}

// The run's mask of a wall with a window hides what lies behind the masonry and not what is seen
// through the window.
TEST_F(VolBlocTest, TheRunMaskReopensTheWallThroughItsWindow)
{
  Wall w;
  XPoint3 b[4], t[4];
  w.Corners(b, t);
  VolBloc* v = Place(1);
  v->Init(b, t);
  XPlan tests[6];
  v->FaceTestTableaux(tests);
  BipO pairs[4];
  double const x0 = 300, x1 = 500, z0 = 90, z1 = 230;
  Pairs(w, x0, x1, z0, z1, pairs);
  v->Ajoute(tests, pairs, 4);
  std::mt19937 random(3);
  auto U = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  long wrong = 0, checked = 0;
  for (int round = 0; round < 30; ++round) {
    PVec3 eye;
    eye.Init(XPoint3(U(-200, 1200), U(-2000, -400), U(-200, 600)));
    EqListe* list = lists.Place<EqListe>();
    list->Init(1 << 16, kCA);
    list->AjouteFixe(kPA);
    PrmPers prm;
    prm.SetObs(eye);
    prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
    prm.SetMasque(list);
    v->CalculMasque(prm);
    ASSERT_GT(list->GetNb(), 1);
    for (int k = 0; k < 300; ++k) {
      XPoint3 const p(U(-500, 1500), U(40, 1500), U(-300, 600));
      std::int32_t const got = list->ExactVoirP(p);
      if (got == kPA)
        continue;
      bool const hit = HitsBox(p, eye, XPoint3(0, 0, 0), XPoint3(w.l, w.t, w.h), x0, x1, z0, z1);
      bool const inner = HitsBox(p, eye, XPoint3(2, 0.5, 2), XPoint3(w.l - 2, w.t - 0.5, w.h - 2), x0 - 2, x1 + 2, z0 - 2, z1 + 2);
      bool const outer = HitsBox(p, eye, XPoint3(-2, -0.5, -2), XPoint3(w.l + 2, w.t + 0.5, w.h + 2), x0 + 2, x1 - 2, z0 + 2, z1 - 2);
      if (inner != outer)
        continue;
      ++checked;
      if ((got == kCA) != hit) {
        ++wrong;
        ADD_FAILURE() << "round " << round << " eye " << eye.GetPoint().x << ", " << eye.GetPoint().y << ", " << eye.GetPoint().z << " point " << p.x << ", " << p.y << ", " << p.z << (hit ? " hidden" : " seen");
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(checked, 3000);
}

// A warped block whose bottom and top are both seen: the silhouette of the bottom edges keeps the
// masonry on the side of the two top corners beyond it, and no plane array overflows.
TEST_F(VolBlocTest, AWarpedBlockGivesASoundPyramid)
{
  XPoint3 const b[4] = {{0, 0, 0}, {400, 0, 40}, {400, 100, -30}, {0, 100, 20}};
  XPoint3 const t[4] = {{0, 0, 300}, {400, 0, 260}, {400, 100, 330}, {0, 100, 280}};
  VolBloc* v = Place(0);
  v->Init(b, t);
  EXPECT_FALSE(v->EstVide());
  PVec3 eye;
  eye.Init(XPoint3(200, 50, 5000));
  PrmPers prm;
  prm.SetObs(eye);
  XPlan planes[VolBloc::kMaxPlans];
  std::int32_t const n = v->MasqueBlocSeul(prm, planes);
  ASSERT_GT(n, 0);
  ASSERT_LE(n, VolBloc::kMaxPlans);
  // The pyramid holds the solid's inner points behind every plane.
  XPoint3 const inside(200, 50, 150);
  for (std::int32_t i = 0; i < n; ++i)
    EXPECT_NE(planes[i].Voir(inside), kVI) << i;
}

// The face planes of the last corners asked are kept for the next solid with the same corners: two
// walls asked in turn, one moved and one rebuilt in place, must each get their own planes every time.
TEST_F(VolBlocTest, FacePlanesFollowTheCornersOfEachSolidAskedInTurn)
{
  Wall small;
  Wall large{1000000, 20000, 300000};
  XPoint3 b[2][4], t[2][4];
  small.Corners(b[0], t[0]);
  large.Corners(b[1], t[1]);
  VolBloc* v[2] = {Place(0), Place(0)};
  v[0]->Init(b[0], t[0]);
  v[1]->Init(b[1], t[1]);
  auto expected = [&](int i, int k) {
    XPlan plane;
    XPoint3 opposite;
    v[i]->GetFace(plane, k, opposite);
    return plane;
  };
  for (int round = 0; round < 3; ++round) {
    for (int i : {0, 1, 1, 0}) {
      XPlan faces[VolBloc::kNbFaces];
      v[i]->CalculFaceS(faces);
      for (int k = 0; k < VolBloc::kNbFaces; ++k) {
        XPlan const want = expected(i, k);
        EXPECT_EQ(faces[k].GetOrigine().x, want.GetOrigine().x) << "solid " << i << " face " << k;
        EXPECT_EQ(faces[k].GetNormal().x, want.GetNormal().x) << "solid " << i << " face " << k;
        EXPECT_EQ(faces[k].GetNormal().y, want.GetNormal().y) << "solid " << i << " face " << k;
        EXPECT_EQ(faces[k].GetNormal().z, want.GetNormal().z) << "solid " << i << " face " << k;
        EXPECT_EQ(faces[k].Distance(XPoint3(7, 11, 13)), want.Distance(XPoint3(7, 11, 13)));
      }
    }
    // The small wall raised by a metre: same object, new corners.
    for (int c = 0; c < 4; ++c)
      t[0][c].z += 100000;
    v[0]->Init(b[0], t[0]);
  }
}
