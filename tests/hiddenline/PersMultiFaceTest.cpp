// Meshes in hidden-line runs: estimates, objects, global visibility and line crossings against brute force.
#include "ObjetsRunSupport.h"
#include "PartitionSupport.h"
#include "VolumeSupport.h"

#include "database/ElementDoubles.h"
#include "elements/building/MultiFace.h"
#include "foundation/XDroite.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/VolFac.h"
#include "hiddenline/core/VolPers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

using namespace elemtest;

namespace {

using Tri = std::array<XPoint3, 3>;

// The engine buffers and the anomaly record are reset around each test, and t holds the records of
// the meshes. A pointer from Mesh points into that base, so it may go stale when another element
// is added; keep the id and look the mesh up again in that case.
class PersMultiFaceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }

  // A mesh of the given segments, triangles and quadrilaterals.
  MultiFace* Mesh(std::vector<std::array<XPoint3, 2>> const& segs, std::vector<Tri> const& tris,
                  std::vector<std::array<XPoint3, 4>> const& quads)
  {
    // The last argument is the room asked for the record, 65536, since the segments and facets are
    // added to the mesh inside the callback.
    std::uint32_t const id = Add<MultiFace>(
        t.base,
        [&](MultiFace& m) {
          m.IMultiFace(&t.base, nullptr, 0, 0, 0, 0);
          for (auto const& s : segs)
            m.AjouterSegment(s[0], s[1]);
          for (auto const& f : tris)
            m.AjouterFacette3(f[0], f[1], f[2]);
          for (auto const& q : quads)
            m.AjouterFacette4(q[0], q[1], q[2], q[3]);
        },
        1 << 16);
    return Get<MultiFace>(t.base, id);
  }

  TestBase t;
};

// Where the segment a-b crosses the triangle (Möller–Trumbore), as a distance from a.
bool CroiseTriangle(XPoint3 const& a, XPoint3 const& b, Tri const& f, double& d)
{
  XVecteur3 const dir = b - a;
  XVecteur3 const e1 = f[1] - f[0];
  XVecteur3 const e2 = f[2] - f[0];
  XVecteur3 const p = dir ^ e2;
  // The determinant is zero when the line runs parallel to the triangle's plane or the triangle
  // has no area. Both count as no crossing, which also keeps the divisions below from blowing up.
  double const det = e1 * p;
  if (std::fabs(det) < 1e-12)
    return false;
  XVecteur3 const s = a - f[0];
  double const u = (s * p) / det;
  XVecteur3 const q = s ^ e1;
  double const v = (dir * q) / det;
  double const w = (e2 * q) / det;
  // Here u and v are the weights along e1 and e2, and w is the fraction of the way from a to b.
  // The bounds are inclusive, so a hit exactly on an edge, a corner or an end of the segment
  // counts.
  if (u < 0 || v < 0 || u + v > 1 || w < 0 || w > 1)
    return false;
  // InterBip answers in distances from a, so the fraction is scaled by the length: halfway along a
  // segment 20 long gives 10.
  d = w * dir.Norme();
  return true;
}

}  // namespace

TEST_F(PersMultiFaceTest, EstimatesCountFacetsAndAMeshOfSegmentsOnlyHasNoVolumeOrOccluder)
{
  MultiFace* bare = Mesh({{XPoint3(0, 0, 0), XPoint3(10, 0, 0)}, {XPoint3(0, 0, 0), XPoint3(0, 10, 0)}}, {}, {});
  EXPECT_EQ(bare->GetTailleSeg(), 2 * PersSeg::EvalueTaille());
  EXPECT_EQ(bare->GetTailleVolume(), 0u);
  EXPECT_EQ(bare->GetTailleMasque(), 0u);
  MultiFace* m = Mesh({}, {{XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(0, 10, 0)}},
                      {{XPoint3(0, 0, 5), XPoint3(10, 0, 5), XPoint3(10, 10, 5), XPoint3(0, 10, 5)}});
  // A quadrilateral counts as one facet, not as two triangles: one triangle and one quadrilateral
  // make two.
  EXPECT_EQ(m->GetTailleFac(), 2 * PersFac::EvalueTaille());
  EXPECT_EQ(m->GetTailleVolume(), 128u + 100u + 124u);
  EXPECT_EQ(m->GetTailleMasque(), 32u + 648u + 3 * 256u);
}

TEST_F(PersMultiFaceTest, GlobalVisibilityMergesSegmentsAndFacets)
{
  // The mask hides what lies behind the plane y = 0 seen from -y: everything at y > 0.
  MasqueRun run(Oeil(0, -1000, 0));
  XPlan hide(XPoint3(0, 0, 0), XVecteur3(0, 1, 0));
  // The point at y = 10 lies on the side that is to be hidden, beyond the plane as seen from the
  // eye at y = -1000.
  hide.MakeCach(XPoint3(0, 10, 0));
  run.t.list->AjouteFac(1, &hide);
  Tri const front = {XPoint3(0, -5, 0), XPoint3(10, -5, 0), XPoint3(0, -5, 10)};
  Tri const back = {XPoint3(0, 5, 0), XPoint3(10, 5, 0), XPoint3(0, 5, 10)};
  struct Row {
    char const* name;
    std::vector<std::array<XPoint3, 2>> segs;
    std::vector<Tri> tris;
    std::int32_t want;
  };
  // The first row needs both kinds of content: its segment alone would be visible and its triangle
  // alone hidden, and only merging the two gives the partial answer.
  Row const rows[] = {
      {"segment in front, triangle behind", {{XPoint3(0, -5, 0), XPoint3(9, -5, 0)}}, {back}, kPA},
      {"all behind", {{XPoint3(0, 5, 0), XPoint3(9, 5, 0)}}, {back}, kCA},
      {"all in front", {}, {front}, kVI},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Mesh(r.segs, r.tris, {})->ExactVisibleGlobal(*run.t.list), r.want);
  }
  // Segments of no length are never tested: with nothing else the mesh answers visible and says so.
  MultiFace* degenerate = Mesh({{XPoint3(1, 1, 1), XPoint3(1, 1, 1)}}, {}, {});
  EXPECT_EQ(degenerate->ExactVisibleGlobal(*run.t.list), kVI);
}

TEST_F(PersMultiFaceTest, ASegmentCrossesTheFacetsWhereBruteForceSaysIt)
{
  // The fixed seed gives the same scenes on every run with a given standard library, so a failure
  // named by scene and line can be reproduced.
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> coord(-100, 100);
  auto point = [&] { return XPoint3(coord(rng), coord(rng), coord(rng)); };
  int compared = 0;
  for (int scene = 0; scene < 40; ++scene) {
    std::vector<Tri> tris;
    for (int i = 0; i < 6; ++i)
      tris.push_back({point(), point(), point()});
    MultiFace* m = Mesh({}, tris, {});
    for (int k = 0; k < 20; ++k) {
      XPoint3 a = point();
      XPoint3 b = point();
      std::vector<double> want;
      bool borderline = false;
      for (Tri const& f : tris) {
        double d = 0.0;
        if (CroiseTriangle(a, b, f, d))
          want.push_back(d);
        // Crossings within the border tolerance (0.2 units) of a triangle's edge may go either way.
        for (XVecteur3 shift : {XVecteur3(0.5, 0, 0), XVecteur3(-0.5, 0, 0), XVecteur3(0, 0.5, 0),
                                XVecteur3(0, -0.5, 0), XVecteur3(0, 0, 0.5), XVecteur3(0, 0, -0.5)}) {
          // Both ends move together, so the line keeps its direction and slides by half a unit,
          // more than the 0.2 tolerance. If that changes hit into miss or the reverse, the line
          // passes too near an edge, or one of its ends too near the triangle, for a strict
          // comparison.
          double e = 0.0;
          if (CroiseTriangle(a + shift, b + shift, f, e) != CroiseTriangle(a, b, f, d))
            borderline = true;
        }
      }
      if (borderline)
        continue;
      ++compared;
      std::sort(want.begin(), want.end());
      // A line crosses each of the six triangles at most once, so sixteen places are ample.
      double got[16] = {};
      std::int32_t const n = m->InterBip(a, b, got, 16);
      std::vector<double> have(got, got + n);
      // Both lists are sorted, so the test does not depend on the order in which the mesh reports
      // its crossings.
      std::sort(have.begin(), have.end());
      // This check has to be fatal, because the loop below indexes both lists by the size of one.
      ASSERT_EQ(have.size(), want.size()) << "scene " << scene << " line " << k;
      for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(have[i], want[i], 1e-6 * (b - a).Norme());
      // The infinite line meets at least what the segment meets.
      double all[16] = {};
      // The infinite line can also meet facets before a or beyond b, so its count may be larger
      // than n but not smaller.
      EXPECT_GE(m->InterDroite(a, b, all, 16), n);
    }
  }
  // Few lines pass near a border: the comparison is not left empty by the skipping.
  EXPECT_GT(compared, 600);
}

TEST_F(PersMultiFaceTest, AnEdgeSharedByTwoTrianglesIsCrossedTwiceBySegmentsAndOnceByLines)
{
  // The triangles share the diagonal from (0, 0, 0) to (100, 100, 0), and the line below goes
  // straight through its middle at (50, 50, 0).
  Tri const t1 = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0)};
  Tri const t2 = {XPoint3(0, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};
  MultiFace* m = Mesh({}, {t1, t2}, {});
  XPoint3 a(50, 50, -10);
  XPoint3 b(50, 50, 10);
  double t[4] = {};
  // Each triangle reports the shared edge for itself, so the same distance, 10 from z = -10 up to
  // z = 0, comes back twice. The infinite line through the same points gives that crossing once.
  ASSERT_EQ(m->InterBip(a, b, t, 4), 2);
  EXPECT_NEAR(t[0], 10, 1e-9);
  EXPECT_NEAR(t[1], 10, 1e-9);
  ASSERT_EQ(m->InterDroite(a, b, t, 4), 1);
  // With no room for values the count is 0, although the segment does cross the mesh.
  EXPECT_EQ(m->InterBip(a, b, t, 0), 0);
}

// ---- sections ----

namespace {

// The plane z = 0, keeping what lies above it.
XPlan Sol() { return XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)); }

// Every segment and the number of facets of a group and its sub-groups.
void Objets(PersGroupe* g, std::vector<PersSeg*>& segments, int& facets)
{
  for (PersObj* o = g->GetFirst(); o; o = g->GetNext(o)) {
    // Members of sub-groups go into the same list and tally as those of the outer group. The last
    // branch takes anything that is neither group nor segment for a facet.
    if (o->GetType() == PersObj::kGroupe)
      Objets(static_cast<PersGroupe*>(o), segments, facets);
    else if (o->GetType() == PersObj::kSegment)
      segments.push_back(static_cast<PersSeg*>(o));
    else
      ++facets;
  }
}

}  // namespace

TEST_F(PersMultiFaceTest, OnACutPlaneAMeshShowsWhatLiesInItAndWhereItsFacetsCrossIt)
{
  // Each element tries one position against z = 0: a segment in the plane, a segment 10 above it,
  // a triangle in the plane, and a quadrilateral upright across it from z = -50 to z = 50.
  MultiFace* m = Mesh({{XPoint3(0, 500, 0), XPoint3(100, 500, 0)}, {XPoint3(0, 600, 10), XPoint3(100, 600, 10)}},
                      {{XPoint3(0, 200, 0), XPoint3(100, 200, 0), XPoint3(0, 300, 0)}},
                      {{XPoint3(0, 0, -50), XPoint3(100, 0, -50), XPoint3(100, 0, 50), XPoint3(0, 0, 50)}});
  ObjetsRun run;
  PrmPers& prm = run.prm;
  PersGroupe* group = run.group;
  prm.GetFiltre().fSeg = 1;
  prm.GetFiltre().fFac = 1;
  prm.GetCoupe().InitCoupe(Sol());
  prm.GetCoupe().SetAttributPlan();
  m->CreeFaceCoupeSeule(prm, 0);

  std::vector<PersSeg*> segments;
  int facets = 0;
  Objets(group, segments, facets);
  // The triangle lying in the plane; the segment lying in it and the upright quadrilateral's cut.
  EXPECT_EQ(facets, 1);
  // The ends are compared both ways round, since the direction of a cut segment is not part of
  // what is tested.
  auto has = [&](XPoint3 a, XPoint3 b) {
    for (PersSeg* s : segments)
      if (((s->GetDebut() - a).Norme() < 1e-6 && (s->GetFin() - b).Norme() < 1e-6) ||
          ((s->GetDebut() - b).Norme() < 1e-6 && (s->GetFin() - a).Norme() < 1e-6))
        return true;
    return false;
  };
  EXPECT_TRUE(has(XPoint3(0, 500, 0), XPoint3(100, 500, 0)));
  EXPECT_TRUE(has(XPoint3(0, 0, 0), XPoint3(100, 0, 0)));
  // The segment at z = 10 must not appear, and a cut must lie in the plane itself, so no segment
  // may leave z = 0.
  for (PersSeg* s : segments) {
    EXPECT_NEAR(s->GetDebut().z, 0.0, 1e-6);
    EXPECT_NEAR(s->GetFin().z, 0.0, 1e-6);
  }

  // A plane number the section does not have, and a run that wants nothing, add nothing.
  PersObj* before = group->GetFirst();
  // The first member and the count are kept together: an object added at the end would leave the
  // first member unchanged but not the count.
  std::int32_t const count = group->GetNb();
  m->CreeFaceCoupeSeule(prm, 5);
  // Plane 5 was tried while both filters were still on. Plane 0, which gave objects above, is now
  // tried with both off, so each refusal has a single cause.
  prm.GetFiltre().fSeg = 0;
  prm.GetFiltre().fFac = 0;
  m->CreeFaceCoupeSeule(prm, 0);
  EXPECT_EQ(group->GetFirst(), before);
  EXPECT_EQ(group->GetNb(), count);
}

TEST_F(PersMultiFaceTest, SectionOccludersComeOnlyFromFacetsAndNeedAnObserver)
{
  std::array<XPoint3, 4> const above = {XPoint3(0, 0, 100), XPoint3(100, 0, 100), XPoint3(100, 100, 100), XPoint3(0, 100, 100)};
  // Adding the second mesh may move the record block: the first is looked up again by its id.
  std::uint32_t const bareId = Mesh({{XPoint3(0, 0, 100), XPoint3(10, 0, 100)}}, {}, {})->GetID();
  MultiFace* m = Mesh({}, {}, {above});
  MultiFace* bare = Get<MultiFace>(t.base, bareId);
  struct Cas {
    const char* what;
    void (*make)(MultiFace const&, PrmPers&);
  };
  Cas const cases[] = {
      {"uncut", [](MultiFace const& e, PrmPers& p) { e.CreeMasqueSansCoupe(p); }},
      {"domain 1", [](MultiFace const& e, PrmPers& p) { e.CreeMasqueInterCoupe(p, 1); }},
      {"section", [](MultiFace const& e, PrmPers& p) { e.CreeMasqueCoupe(p); }},
  };
  for (Cas const& k : cases) {
    // Seen from (50, 50, 5000), the sight line to (40, 50, 10) passes z = 100 at about x = 40.2,
    // well inside the facet's 0 to 100, so the whole tested segment lies behind it.
    MasqueRun with(Oeil(50, 50, 5000));
    with.prm.GetCoupe().InitCoupe(Sol());
    k.make(*bare, with.prm);
    EXPECT_EQ(with.t.Membres(), 0) << k.what << ": a mesh of segments hides nothing";
    k.make(*m, with.prm);
    EXPECT_EQ(with.t.Membres(), 1) << k.what;
    // The facet above the plane hides what lies below it.
    XPoint3 const pq[2] = {XPoint3(40, 50, 10), XPoint3(60, 50, 10)};
    EXPECT_EQ(with.t.list->ExactVoirB(pq), kCA) << k.what;
  }
  MasqueRun any(Oeil(0, 0, 1));
  EXPECT_FALSE(bare->IsMasqueCoupe(any.prm));

  // The record is emptied so that the counts of one below come only from the two calls made
  // without an observer.
  gBilanPers.RAZGenerale();
  // Braces are needed here, because parentheses around PVec3() would make this a function
  // declaration.
  MasqueRun blind{PVec3()};
  blind.prm.GetCoupe().InitCoupe(Sol());
  m->CreeMasqueSansCoupe(blind.prm);
  m->CreeMasqueInterCoupe(blind.prm, 1);
  EXPECT_EQ(blind.t.Membres(), 0);
  EXPECT_EQ(NbAnomalies(176, "MultiFace"), 1);
  EXPECT_EQ(NbAnomalies(178, "MultiFace"), 1);
  t.base.Unlock();
}
