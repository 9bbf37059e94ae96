// Meshes in section runs: what a mesh shows on a cut plane, and its occluders as if uncut or per domain.
#include "PartitionSupport.h"
#include "VolumeSupport.h"

#include "database/ElementDoubles.h"
#include "elements/building/MultiFace.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace elemtest;

namespace {

using Seg = std::array<XPoint3, 2>;
using Tri = std::array<XPoint3, 3>;
using Quad = std::array<XPoint3, 4>;

// The plane z = 0, keeping what lies above it.
XPlan Sol() { return XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)); }

// Each test gets freshly initialised engine buffers and a cleared anomaly record, so the counts
// checked through NbAnomalies hold only what that test caused. The meshes live in the base t, and
// the tests reach them through pointers looked up there.
class PersMultiFaceCoupeTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // A fatal failure here makes gtest skip the test body, so no mesh is built on buffers that
    // failed to initialise.
    ASSERT_EQ(InitPers(), 0);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }

  MultiFace* Mesh(std::vector<Seg> const& segs, std::vector<Tri> const& tris, std::vector<Quad> const& quads)
  {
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

// Every segment and the number of facets of a group and its sub-groups.
void Objets(PersGroupe* g, std::vector<PersSeg*>& segments, int& facets)
{
  for (PersObj* o = g->GetFirst(); o; o = g->GetNext(o)) {
    // Whatever is neither a group nor a segment is counted as a facet, so the tally holds only
    // while groups contain just those three kinds.
    if (o->GetType() == PersObj::kGroupe)
      Objets(static_cast<PersGroupe*>(o), segments, facets);
    else if (o->GetType() == PersObj::kSegment)
      segments.push_back(static_cast<PersSeg*>(o));
    else
      ++facets;
  }
}

}  // namespace

TEST_F(PersMultiFaceCoupeTest, OnACutPlaneAMeshShowsWhatLiesInItAndWhereItsFacetsCrossIt)
{
  // Of the two segments, the one at y = 500 lies in z = 0 and the one at y = 600 floats at z = 10.
  // The quadrilateral stands upright at y = 0 from z = -50 to z = 50, so the plane cuts it along
  // (0, 0, 0) to (100, 0, 0).
  MultiFace* m = Mesh({{XPoint3(0, 500, 0), XPoint3(100, 500, 0)}, {XPoint3(0, 600, 10), XPoint3(100, 600, 10)}},
                      {{XPoint3(0, 200, 0), XPoint3(100, 200, 0), XPoint3(0, 300, 0)}},
                      {{XPoint3(0, 0, -50), XPoint3(100, 0, -50), XPoint3(100, 0, 50), XPoint3(0, 0, 50)}});
  EngineArea area(std::size_t{1} << 20);
  PersGroupe* group = area.Place<PersGroupe>();
  // Init takes its size in units of kOctetsParTaille bytes, hence the division of the area's byte
  // count.
  group->Init(static_cast<std::uint32_t>((std::size_t{1} << 20) / PrmPers::kOctetsParTaille));
  PrmPers prm;
  prm.SetObjet(group);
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
  // Either direction is accepted, because the test does not fix which end of a cut comes first.
  auto has = [&](XPoint3 a, XPoint3 b) {
    for (PersSeg* s : segments)
      if (((s->GetDebut() - a).Norme() < 1e-6 && (s->GetFin() - b).Norme() < 1e-6) ||
          ((s->GetDebut() - b).Norme() < 1e-6 && (s->GetFin() - a).Norme() < 1e-6))
        return true;
    return false;
  };
  EXPECT_TRUE(has(XPoint3(0, 500, 0), XPoint3(100, 500, 0)));
  EXPECT_TRUE(has(XPoint3(0, 0, 0), XPoint3(100, 0, 0)));
  // This also catches the segment at z = 10: had it been added, its ends would miss 0 by 10.
  for (PersSeg* s : segments) {
    EXPECT_NEAR(s->GetDebut().z, 0.0, 1e-6);
    EXPECT_NEAR(s->GetFin().z, 0.0, 1e-6);
  }

  // A plane number the section does not have, and a run that wants nothing, add nothing.
  PersObj* before = group->GetFirst();
  std::int32_t const count = group->GetNb();
  m->CreeFaceCoupeSeule(prm, 5);
  // The filters are cleared only now, so the call with plane 5 was refused for its number alone.
  prm.GetFiltre().fSeg = 0;
  prm.GetFiltre().fFac = 0;
  m->CreeFaceCoupeSeule(prm, 0);
  EXPECT_EQ(group->GetFirst(), before);
  EXPECT_EQ(group->GetNb(), count);
}

TEST_F(PersMultiFaceCoupeTest, SectionOccludersComeOnlyFromFacetsAndNeedAnObserver)
{
  Quad const above = {XPoint3(0, 0, 100), XPoint3(100, 0, 100), XPoint3(100, 100, 100), XPoint3(0, 100, 100)};
  MultiFace* bare = Mesh({{XPoint3(0, 0, 100), XPoint3(10, 0, 100)}}, {}, {});
  MultiFace* m = Mesh({}, {}, {above});
  struct Cas {
    const char* what;
    // The lambdas below capture nothing and so convert to plain function pointers, which lets one
    // loop check three ways of making occluders.
    void (*make)(MultiFace const&, PrmPers&);
  };
  Cas const cases[] = {
      {"uncut", [](MultiFace const& e, PrmPers& p) { e.CreeMasqueSansCoupe(p); }},
      {"domain 1", [](MultiFace const& e, PrmPers& p) { e.CreeMasqueInterCoupe(p, 1); }},
      {"section", [](MultiFace const& e, PrmPers& p) { e.CreeMasqueCoupe(p); }},
  };
  for (Cas const& k : cases) {
    // A new run for each case starts with no members. The bare mesh goes first, so the single
    // member counted later can only come from the facet.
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

  gBilanPers.RAZGenerale();
  // The braces matter: with parentheses around PVec3() this line would declare a function instead
  // of a run.
  MasqueRun blind{PVec3()};
  blind.prm.GetCoupe().InitCoupe(Sol());
  m->CreeMasqueSansCoupe(blind.prm);
  m->CreeMasqueInterCoupe(blind.prm, 1);
  EXPECT_EQ(blind.t.Membres(), 0);
  EXPECT_EQ(NbAnomalies(176, "MultiFace"), 1);
  EXPECT_EQ(NbAnomalies(178, "MultiFace"), 1);
  t.base.Unlock();
}
