// A view's clip lists as the engine builds them, each answer checked against the drawing tests'
// exact half-space clipper built from the same window and working plane.
#include "VolumeSupport.h"
#include "drawing/HalfSpaceClip.h"

#include "hiddenline/core/ClipVueEngine.h"
#include "hiddenline/core/InitPers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Builds the engine's clip lists and an independent half-space clipper from the same input, then
// puts the same questions to both: points, segments, arcs and filled faces. Vue holds the pair,
// and its margin test drops points too near a boundary for the two to be expected to agree. The
// fixture sets the tolerances before each test body and draws repeatable random points. Further
// tests use fixed values for boxes, an added occluder, rebuilding, run parameters and
// registration. Tests that replace a global registration put the previous one back at their end.
ListeClip const kListes[3] = {ListeClip::Ecran, ListeClip::Coupe, ListeClip::Section};

// A window of 400 × 400 standing at y = 0, seen from an eye or along a direction, with a working
// plane through (0, 0, 100); the section slab is 2 units thick, so its tests lie near it.
struct Vue {
  explicit Vue(PVec3 const& observer, XVecteur3 const& normal = XVecteur3(0, 0.3, 1))
  {
    XPoint3 const coins[4] = {{-200, 0, -100}, {200, 0, -100}, {200, 0, 300}, {-200, 0, 300}};
    // Both clippers must get identical corners, observer, plane point and normal, or their answers
    // would differ for reasons that have nothing to do with the engine.
    engine.Construire(coins, observer, XPoint3(0, 0, 100), normal);
    exact.Construire(coins, observer, XPoint3(0, 0, 100), normal);
  }
  ClipVueEngine engine;
  HalfSpaceClip exact;

  // The enumerator's integer value is the index into the exact lists, so the enumeration and that
  // array must keep the same order.
  std::vector<std::vector<HalfSpace>> const& Exacte(ListeClip l) const { return exact.lists[int(l)]; }
  // Clearly inside (true) or clearly outside (false) the list's region; unsure within the slack.
  bool Net(ListeClip l, XPoint3 const& p, double slack) const
  {
    // A negative slack tightens the region and a positive one widens it; equal answers mean that
    // the point is not within the slack of deciding the matter. With 0.5, a point 0.2 inside a
    // boundary is visible in the widened region only, so it is unsure.
    return HalfSpaceClip::Visible(Exacte(l), p, -slack) == HalfSpaceClip::Visible(Exacte(l), p, slack);
  }
};

class ClipVueEngineTest : public ::testing::Test {
protected:
  void SetUp() override { InitPersTolerances(); }

  // The seed is fixed and GoogleTest builds a new fixture for each test, so a test draws the same
  // points whether it runs alone or after others. Adding a draw shifts every later point in that
  // test.
  std::mt19937 random_{5};
  double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  XPoint3 Point(ListeClip l)
  {
    // The working plane is tilted: at y = 100 it stands at z = 70, since 0.3 × 100 + (70 - 100) =
    // 0. Even in this narrow range, then, many section points fall outside the slab, which gives
    // both answers a chance.
    double const z = l == ListeClip::Section ? U(95, 105) : U(-400, 400);
    return XPoint3(U(-500, 500), U(-600, 600), z);
  }
};

double Distance(XPoint3 const& a, XPoint3 const& b)
{
  return (a - b).Norme();
}

}  // namespace

TEST_F(ClipVueEngineTest, PointAnswersMatchTheHalfSpaces)
{
  for (PVec3 const& observer : {Oeil(30, -1500, 150), Direction(0.1, -1, 0.3)}) {
    Vue vue(observer);
    for (ListeClip l : kListes) {
      int checked = 0;
      for (int k = 0; k < 3000; ++k) {
        XPoint3 const p = Point(l);
        if (!vue.Net(l, p, 0.5))
          continue;
        std::int32_t const expected = vue.exact.ExactVoirP(l, p);
        EXPECT_EQ(vue.engine.ExactVoirP(l, p), expected) << int(l) << " " << k;
        ++checked;
      }
      // Keeps the margin test from quietly emptying the comparison: over two thirds of the 3000
      // points must really have been compared.
      EXPECT_GT(checked, 2000);
    }
    // The first occluder after the global entry: the window for the screen list, the plane
    // beyond the working plane for the two others.
    for (int k = 0; k < 1000; ++k) {
      XPoint3 const p = Point(ListeClip::Ecran);
      for (ListeClip l : kListes) {
        // The margin is measured against this one occluder. Net would also drop points near the
        // boundaries of later occluders, which have no say in this answer.
        std::vector<std::vector<HalfSpace>> first{vue.Exacte(l)[0]};
        if (HalfSpaceClip::Visible(first, p, -0.5) != HalfSpaceClip::Visible(first, p, 0.5))
          continue;
        EXPECT_EQ(vue.engine.VoirPremier(l, p), vue.exact.VoirPremier(l, p));
      }
    }
  }
}

TEST_F(ClipVueEngineTest, SegmentPiecesMatchTheHalfSpaces)
{
  for (PVec3 const& observer : {Oeil(30, -1500, 150), Direction(0.1, -1, 0.3)}) {
    Vue vue(observer);
    for (ListeClip l : kListes) {
      int seen = 0;
      for (int k = 0; k < 2000; ++k) {
        XPoint3 const A = Point(l);
        XPoint3 const B = Point(l);
        XPoint3 exact[2];
        std::int32_t const n = vue.exact.CouperSeg(l, A, B, exact, 1);
        // Room for one piece, stored as its two ends, to match the limit of 1 passed to both
        // clippers.
        XPoint3 got[2];
        std::int32_t const m = vue.engine.CouperSeg(l, A, B, got, 1);
        // A piece of almost no length, or ends on a boundary, is decided by the plane tolerance.
        if (n == 1 && Distance(exact[0], exact[1]) < 0.5)
          continue;
        if (!vue.Net(l, A, 0.5) || !vue.Net(l, B, 0.5))
          continue;
        // A wrong count ends the test here, because the ends compared next mean something only if
        // the engine also found a piece.
        ASSERT_EQ(m, n) << int(l) << " " << k;
        if (n == 1) {
          ++seen;
          EXPECT_LT(Distance(got[0], exact[0]), 0.05) << int(l) << " " << k;
          EXPECT_LT(Distance(got[1], exact[1]), 0.05) << int(l) << " " << k;
        }
      }
      EXPECT_GT(seen, 100) << int(l);
    }
  }
}

TEST_F(ClipVueEngineTest, ArcPiecesMatchTheHalfSpaces)
{
  Vue vue(Oeil(30, -1500, 150));
  int compared = 0;
  for (int k = 0; k < 300; ++k) {
    // Takes the first two entries of kListes, the screen and the cut, so reordering that table
    // would change which lists the arcs are tried on.
    ListeClip const l = kListes[k % 2];
    XPoint3 const centre(U(-250, 250), U(-300, 300), U(-150, 350));
    XVecteur3 normal(U(-1, 1), U(-1, 1), U(-1, 1));
    normal.Normer(1);
    double const rayon = U(20, 200);
    XVecteur3 u = normal.GetOrtho();
    u.Normer(rayon);
    XVecteur3 const v = normal ^ (u / rayon);
    double const a0 = U(0, 6.28);
    double const a1 = a0 + U(0.5, 5.5);
    XPoint3 const debut = centre + u * std::cos(a0) + v * std::sin(a0);
    XPoint3 const fin = centre + u * std::cos(a1) + v * std::sin(a1);
    // Every third arc is asked as a whole circle. Since the list alternates by twos, both lists
    // get whole and partial arcs: k = 0 is whole on the screen list and k = 3 on the cut.
    bool const plein = k % 3 == 0;
    MorceauArc exact[8];
    bool exactEntier = false;
    std::int32_t n = vue.exact.CouperArc(l, centre, normal, rayon, debut, fin, plein, exact, 8, &exactEntier);
    // Round a whole circle, the oracle's last piece running into its first through the start is one.
    if (plein && n >= 2 && n <= 8 && Distance(exact[0].debut, exact[n - 1].fin) < 1) {
      // With three pieces, piece 0 takes over the start of piece 2 and the count drops to two, so
      // the absorbed piece is no longer looked at. The limit of 8 in the condition keeps n - 1
      // within the array.
      exact[0].debut = exact[n - 1].debut;
      --n;
    }
    MorceauArc got[8];
    bool entier = false;
    std::int32_t const m = vue.engine.CouperArc(l, centre, normal, rayon, debut, fin, plein, got, 8, &entier);
    // Compared before any arc is skipped, so the two must agree on this flag even where the pieces
    // are too fine to compare.
    EXPECT_EQ(entier, exactEntier) << k;
    // Pieces or gaps shorter than the oracle's sampling step are not compared.
    bool fine = true;
    // The straight distance between a piece's ends is measured, not its length along the arc. This
    // drops short pieces and also nearly closed ones, whose ends lie within 3 of each other across
    // a small gap.
    for (int i = 0; i < std::min(n, 8); ++i)
      fine = fine && Distance(exact[i].debut, exact[i].fin) > 3;
    if (!fine || entier)
      continue;
    ASSERT_EQ(m, n) << k;
    for (int i = 0; i < std::min(m, 8); ++i) {
      // Each piece matches one of the oracle's, whichever way round, and its middle is visible.
      bool found = false;
      for (int j = 0; j < std::min(n, 8); ++j) {
        // The larger distance counts, so both ends must fit under the same pairing. Ends 0.4 and
        // 0.2 away one way round and 90 away the other give min(0.4, 90), which is under 1 and a
        // match.
        double const same = std::max(Distance(got[i].debut, exact[j].debut), Distance(got[i].fin, exact[j].fin));
        double const swapped =
            std::max(Distance(got[i].debut, exact[j].fin), Distance(got[i].fin, exact[j].debut));
        found = found || std::min(same, swapped) < 1.0;
      }
      EXPECT_TRUE(found) << k << " " << i;
      EXPECT_TRUE(HalfSpaceClip::Visible(vue.Exacte(l), got[i].milieu, 0.5)) << k << " " << i;
      // The middle is held to the circle far more tightly than the ends are to the oracle: for a
      // radius of 200 it may be off by 0.0002.
      EXPECT_NEAR(Distance(got[i].milieu, centre), rayon, 1e-6 * rayon);
    }
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

TEST_F(ClipVueEngineTest, BoxesInsideOutsideAndAcross)
{
  Vue vue(Oeil(30, -1500, 150));
  // Inside the window and below the cut.
  EXPECT_EQ(vue.engine.ExactVoir(ListeClip::Ecran, XPoint3(-10, 0, 0), XPoint3(10, 10, 20)), kVI);
  EXPECT_EQ(vue.engine.ExactVoir(ListeClip::Coupe, XPoint3(-10, 0, 0), XPoint3(10, 10, 20)), kVI);
  // Wholly beside the window.
  EXPECT_EQ(vue.engine.ExactVoir(ListeClip::Ecran, XPoint3(600, 0, 0), XPoint3(700, 10, 20)), kCA);
  // Across the window's border, across the cut.
  EXPECT_EQ(vue.engine.ExactVoir(ListeClip::Ecran, XPoint3(150, 0, 0), XPoint3(250, 10, 20)), kPA);
  // The box straddles the tilted plane: 0.3y + (z - 100) is -50 at its corner (10, 0, 50) and 103
  // at (10, 10, 200).
  EXPECT_EQ(vue.engine.ExactVoir(ListeClip::Coupe, XPoint3(-10, 0, 50), XPoint3(10, 10, 200)), kPA);
  // The nearest this box comes to the working plane is at y = 10, z = 20, where 0.3y + (z - 100)
  // is still -77, far from a slab 2 units thick.
  EXPECT_EQ(vue.engine.ExactVoir(ListeClip::Section, XPoint3(-10, 0, 0), XPoint3(10, 10, 20)), kCA);
}

TEST_F(ClipVueEngineTest, ExtraOccluderComesAndGoes)
{
  Vue vue(Oeil(30, -1500, 150));
  ListeTest extra;
  // The normal points towards negative x, so the product is -50 at x = 100, which becomes hidden,
  // and +50 at x = 0, which stays visible.
  XPlan const plane(XPoint3(50, 0, 0), XVecteur3(-1, 0, 0));
  extra.list->AjouteFac(1, &plane);
  XPoint3 const p(100, 0, 0);
  EXPECT_EQ(vue.engine.ExactVoirP(ListeClip::Ecran, p), kVI);
  ASSERT_TRUE(vue.engine.AjouteAlias(ListeClip::Ecran, extra.list->GetFirst()));
  EXPECT_EQ(vue.engine.ExactVoirP(ListeClip::Ecran, p), kCA);
  EXPECT_EQ(vue.engine.ExactVoirP(ListeClip::Ecran, XPoint3(0, 0, 0)), kVI);
  vue.engine.EnleveLeDernier(ListeClip::Ecran);
  EXPECT_EQ(vue.engine.ExactVoirP(ListeClip::Ecran, p), kVI);

  // A full list takes no alias.
  while (vue.engine.AjouteAlias(ListeClip::Section, extra.list->GetFirst())) {
  }
  EXPECT_EQ(vue.engine.GetListe(ListeClip::Section).GetTailleMax(), ClipVueEngine::kTailleListe);
  EXPECT_LE(vue.engine.GetListe(ListeClip::Section).GetTaille(), ClipVueEngine::kTailleListe);
}

TEST_F(ClipVueEngineTest, RebuildingKeepsTheListsInPlace)
{
  ClipVueEngine engine;
  XPoint3 const coins[4] = {{-200, 0, -100}, {200, 0, -100}, {200, 0, 300}, {-200, 0, 300}};
  for (int i = 0; i < 50; ++i)
    engine.Construire(coins, Oeil(0, -1000 - i, 0), XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  // The screen list holds its global entry and the window; the two others hold one entry more.
  // Entries left behind by the fifty rebuilds would show up as larger counts.
  EXPECT_EQ(engine.GetListe(ListeClip::Ecran).GetNb(), 2);
  EXPECT_EQ(engine.GetListe(ListeClip::Coupe).GetNb(), 3);
  EXPECT_EQ(engine.GetListe(ListeClip::Section).GetNb(), 3);
  // A window without area hides everything.
  XPoint3 const flat[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  engine.Construire(flat, Oeil(0, -1000, 0), XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  EXPECT_EQ(engine.ExactVoirP(ListeClip::Ecran, XPoint3(0, 0, 0)), kCA);
}

namespace {

// Stands in for the drawing side and copies the points of each face it receives, so that they can
// be measured after TraceFace has returned.
struct Rempli : FaceFiller {
  std::vector<std::vector<XPoint3>> faces;
  void Fill(TDessin*, XPoint3 const* points, std::int32_t n, std::uint32_t) override
  {
    faces.emplace_back(points, points + n);
  }
};

// Half the length of the summed cross products of successive corners, which works for a flat
// polygon in any plane and either winding. For (0,0,0), (4,0,0), (0,3,0) the sum is (0,0,12) and
// the area 6. An empty polygon gives 0.
double Aire(std::vector<XPoint3> const& p)
{
  XVecteur3 s(0, 0, 0);
  for (std::size_t i = 0; i < p.size(); ++i)
    s = s + (XVecteur3(p[i].x, p[i].y, p[i].z) ^ XVecteur3(p[(i + 1) % p.size()].x, p[(i + 1) % p.size()].y,
                                                               p[(i + 1) % p.size()].z));
  return s.Norme() / 2;
}

// The polygon clipped to every half-space of the list.
std::vector<XPoint3> Decoupe(std::vector<std::vector<HalfSpace>> const& list, std::vector<XPoint3> poly)
{
  // Each half-space cuts what the previous one left, so the result lies within all of them. Once
  // nothing is left, the remaining passes do nothing.
  for (auto const& occluder : list) {
    for (HalfSpace const& h : occluder) {
      std::vector<XPoint3> out;
      for (std::size_t i = 0; i < poly.size(); ++i) {
        XPoint3 const& a = poly[i];
        XPoint3 const& b = poly[(i + 1) % poly.size()];
        double const ea = h.Excess(a);
        double const eb = h.Excess(b);
        if (ea <= 0)
          out.push_back(a);
        // The signs must be strictly opposite: a corner on the plane has already been kept above
        // and would otherwise be added twice. With excesses -1 and 3 the crossing lies at -1 / (-1
        // - 3) = 0.25 of the way from a to b.
        if ((ea < 0 && eb > 0) || (ea > 0 && eb < 0))
          out.push_back(a + (b - a) * (ea / (ea - eb)));
      }
      poly = out;
    }
  }
  return poly;
}

}  // namespace

TEST_F(ClipVueEngineTest, FaceIsFilledWhereTheListKeepsIt)
{
  Rempli rempli;
  // The filler is registered globally, so the previous one is kept and put back at the end;
  // otherwise later drawing would reach a local object that is gone.
  FaceFiller* previous = FaceFillerRegistration::Set(&rempli);
  Vue vue(Oeil(30, -1500, 150));
  // Both lists have something to cut. From the eye at (30, -1500), the window's side at x = 200
  // falls at about x = 205.7 on this face at y = 50, and the working plane crosses it at z = 85.
  XPoint3 const across[4] = {{100, 50, 0}, {400, 50, 0}, {400, 50, 250}, {100, 50, 250}};
  XPoint3 const outside[4] = {{900, 50, 0}, {1000, 50, 0}, {1000, 50, 50}, {900, 50, 50}};
  for (ListeClip l : {ListeClip::Ecran, ListeClip::Coupe}) {
    rempli.faces.clear();
    vue.engine.TraceFace(l, across, 0xFF0000, nullptr);
    // This face lies wholly beside the window and must not reach the filler, hence the single face
    // expected below.
    vue.engine.TraceFace(l, outside, 0xFF0000, nullptr);
    ASSERT_EQ(rempli.faces.size(), 1u);
    std::vector<XPoint3> const expected = Decoupe(vue.Exacte(l), {across, across + 4});
    // Areas are compared rather than corners, because the two clippers may start at different
    // corners or go round the other way.
    EXPECT_NEAR(Aire(rempli.faces[0]), Aire(expected), 0.01 * Aire(expected));
    for (XPoint3 const& p : rempli.faces[0])
      EXPECT_TRUE(HalfSpaceClip::Visible(vue.Exacte(l), p, 0.5));
  }
  FaceFillerRegistration::Set(previous);
}

TEST_F(ClipVueEngineTest, RunParametersTakeTheClipTypesSection)
{
  ClipVueEngine engine;
  EXPECT_EQ(engine.GetPrmPers(), nullptr);
  XPlan const plane(XPoint3(0, 0, 100), XVecteur3(0, 0, -1));
  engine.InitPrmPers(2, plane);
  ASSERT_NE(engine.GetPrmPers(), nullptr);
  PrmCoupe const& coupe = engine.GetPrmPers()->GetCoupe();
  EXPECT_EQ(coupe.GetMode(), PrmCoupe::kDomaines);
  EXPECT_EQ(coupe.GetNbPlan(), 1);
  // A cut draws what lies in front of the turned-round plane, below z = 100.
  EXPECT_TRUE(coupe.IsOpaque(1));
  // With the normal along -z, the product at z = 50 is -(50 - 100) = 50, the positive side, which
  // is displayed.
  EXPECT_EQ(coupe.IsAffichable(XPoint3(0, 0, 50)), kVI);
  engine.InitPrmPers(3, plane);
  EXPECT_FALSE(engine.GetPrmPers()->GetCoupe().IsOpaque(1));
  // A plane is still passed, but type 0 must leave none in place, even after the earlier calls on
  // this same engine set one.
  engine.InitPrmPers(0, plane);
  EXPECT_FALSE(engine.GetPrmPers()->ExistePlanCoupe());
}

TEST_F(ClipVueEngineTest, RegisteredAsTheMakerOfViewClips)
{
  ClipVueServices* previous = ClipVueRegistration::Get();
  RegisterClipVueEngine();
  ASSERT_NE(ClipVueRegistration::Get(), nullptr);
  std::unique_ptr<ClipVue> clip = ClipVueRegistration::Get()->NewClipVue();
  // The registry hands out the base type, so the cast is what shows that the registered maker
  // builds this engine.
  EXPECT_NE(dynamic_cast<ClipVueEngine*>(clip.get()), nullptr);
  ClipVueRegistration::Set(previous);
}
