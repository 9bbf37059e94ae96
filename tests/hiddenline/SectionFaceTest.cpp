// The generic section face: the box's cut by a plane brought down to what the element's volumes hold.
#include "ObjetsRunSupport.h"
#include "PartitionSupport.h"

#include "database/ElementDoubles.h"
#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/VolPers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace elemtest;

namespace {

struct Boite {
  XPoint3 lo;
  XPoint3 hi;
};

// An element made of up to four solid boxes, or of the six facets of each box; it keeps every
// other engine operation of the protocol's defaults, so its section face is the generic one.
class BoxesDouble : public Element3D {
public:
  BoxesDouble() { taille = tailleMax = sizeof(BoxesDouble); }
  std::uint32_t GetType() const override { return 0x7003; }
  std::int16_t CalculEncombrement() const override
  {
    if (n == 0)
      return 0;
    XPoint3 lo = boxes[0].lo;
    XPoint3 hi = boxes[0].hi;
    for (int i = 1; i < n; ++i) {
      lo.Init(std::min(lo.x, boxes[i].lo.x), std::min(lo.y, boxes[i].lo.y), std::min(lo.z, boxes[i].lo.z));
      hi.Init(std::max(hi.x, boxes[i].hi.x), std::max(hi.y, boxes[i].hi.y), std::max(hi.z, boxes[i].hi.z));
    }
    SetEncombrement(&lo, &hi);
    return 1;
  }
  void CreeVolume(PrmPers& prm) const override
  {
    if (!volumes)
      return;
    for (int i = 0; i < n; ++i) {
      Envelope e;
      e.InitMinMax(boxes[i].lo, boxes[i].hi);
      XPoint3 b[4];
      XPoint3 h[4];
      e.GetBasHaut(b, h);
      VolGroupe* group = prm.GetVolume();
      if (facets) {
        XPoint3 const faces[6][4] = {{b[0], b[3], b[2], b[1]}, {h[0], h[1], h[2], h[3]}, {b[0], b[1], h[1], h[0]},
                                     {b[1], b[2], h[2], h[1]}, {b[2], b[3], h[3], h[2]}, {b[3], b[0], h[0], h[3]}};
        for (auto const& f : faces)
          group->AjouteFac4(f);
        continue;
      }
      VolBloc* solid = group->PlaceSuivant<VolBloc>(VolBloc::EvalueTaille());
      ASSERT_NE(solid, nullptr);
      solid->Init(b, h);
      group->AjouteLeSuivant();
    }
  }

  std::array<Boite, 4> boxes{};
  int n = 0;
  bool facets = false;
  bool volumes = true;
};

class SectionFaceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }

  BoxesDouble* Boxes(std::vector<Boite> const& boxes, bool facets = false, bool volumes = true)
  {
    std::uint32_t const id = Add<BoxesDouble>(t.base, [&](BoxesDouble& e) {
      for (Boite const& b : boxes)
        e.boxes[e.n++] = b;
      e.facets = facets;
      e.volumes = volumes;
    });
    return static_cast<BoxesDouble*>(t.base.GetElem(id));
  }

  TestBase t;
};

// The faces a run's group holds, sub-groups walked, and the segments beside them.
void Objets(PersGroupe* g, std::vector<PersSur*>& faces, std::vector<PersSeg*>& segments)
{
  for (PersObj* o = g->GetFirst(); o; o = g->GetNext(o)) {
    if (o->GetType() == PersObj::kGroupe)
      Objets(static_cast<PersGroupe*>(o), faces, segments);
    else if (o->GetType() == PersObj::kSegment)
      segments.push_back(static_cast<PersSeg*>(o));
    else
      faces.push_back(static_cast<PersSur*>(o));
  }
}

// Every anomaly the report holds since the last clearing.
std::int32_t NbAnomaliesEnTout()
{
  std::int32_t n = 0;
  for (AnomalyRow const& row : ReadAnomalyReport())
    n += row.occurrences;
  return n;
}

double AireVisible(std::vector<PersSur*> const& faces)
{
  double area = 0;
  for (PersSur* f : faces)
    area += f->GetAire();
  return area;
}

XPlan Horizontal(double z) { return XPlan(XPoint3(0, 0, z), XVecteur3(0, 0, 1)); }

}  // namespace

TEST_F(SectionFaceTest, TheFaceIsTheExactCutOfTheSolidVolumes)
{
  // A slanted plane z = 1000 + x / 2 over the first box: its cut is the 1000 by 200 footprint
  // stretched by the slope's secant.
  XPlan const slanted(XPoint3(0, 0, 1000), XVecteur3(-0.5, 0, 1));
  struct Case {
    std::string name;
    std::vector<Boite> boxes;
    XPlan plane;
    double area;
  } const cases[] = {
      {"one box", {{{0, 0, 0}, {1000, 200, 3000}}}, Horizontal(1000), 1000.0 * 200.0},
      // Two boxes overlapping at the corner: the L, the overlap counted once, far less than the box.
      {"an L of two boxes",
       {{{0, 0, 0}, {1000, 200, 3000}}, {{0, 0, 0}, {200, 1000, 3000}}},
       Horizontal(1500),
       2 * 1000.0 * 200.0 - 200.0 * 200.0},
      {"two boxes apart", {{{0, 0, 0}, {500, 500, 3000}}, {{2000, 2000, 0}, {2300, 2100, 3000}}}, Horizontal(10),
       500.0 * 500.0 + 300.0 * 100.0},
      // A box the plane misses inside a box it cuts: only the cut one counts.
      {"one box of two cut", {{{0, 0, 0}, {400, 400, 3000}}, {{1000, 0, 0}, {1400, 400, 500}}}, Horizontal(2000),
       400.0 * 400.0},
      {"slanted plane", {{{0, 0, 0}, {1000, 200, 3000}}}, slanted, 1000.0 * 200.0 * std::sqrt(1.25)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    BoxesDouble* e = Boxes(c.boxes);
    ObjetsRun run;
    run.prm.GetFiltre().fFac = 1;
    run.prm.GetFiltre().fSeg = 0;
    run.prm.GetCoupe().InitCoupe(c.plane);
    run.prm.GetCoupe().SetAttributPlan();
    e->CreeFaceCoupeSeule(run.prm, 0);
    std::vector<PersSur*> faces;
    std::vector<PersSeg*> segments;
    Objets(run.group, faces, segments);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(segments.empty());
    // The solid's planes stand a hair outside its faces, so that the faces themselves count as inside.
    EXPECT_NEAR(AireVisible(faces), c.area, 1e-4 * c.area);
    EXPECT_EQ(NbAnomaliesEnTout(), 0);
  }
}

TEST_F(SectionFaceTest, OnlySolidsClaimTheirInsideSoFacetsAndNoVolumeGiveNoFace)
{
  struct Case {
    std::string name;
    bool facets;
    bool volumes;
  } const cases[] = {{"closed shell of facets", true, true}, {"no volume", false, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    BoxesDouble* e = Boxes({{{0, 0, 0}, {1000, 200, 3000}}}, c.facets, c.volumes);
    ObjetsRun run;
    run.prm.GetFiltre().fFac = 1;
    run.prm.GetFiltre().fSeg = 1;
    run.prm.GetCoupe().InitCoupe(Horizontal(1000));
    e->CreeFaceCoupeSeule(run.prm, 0);
    EXPECT_EQ(run.group->GetNb(), 0);
  }
}

TEST_F(SectionFaceTest, TheOutlineFollowsTheCutAndThePlaneOverridesTheAttribute)
{
  BoxesDouble* e = Boxes({{{0, 0, 0}, {1000, 200, 3000}}, {{0, 0, 0}, {200, 1000, 3000}}});
  ObjetsRun run;
  run.prm.GetFiltre().fFac = 1;
  run.prm.GetFiltre().fSeg = 1;
  run.prm.GetCoupe().InitCoupe(Horizontal(1000));
  run.prm.GetCoupe().SetAttributPlan();
  run.prm.GetCoupe().AttributPlan(0).SetCouleurFixe(0xff0000);
  e->CreeFaceCoupeSeule(run.prm, 0);
  std::vector<PersSur*> faces;
  std::vector<PersSeg*> segments;
  Objets(run.group, faces, segments);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0]->GetAttribut().GetCouleurSeg(), 0xff0000u);
  // The L's outline: six sides, 4000 long, in the plane; no stretch inside the L.
  double length = 0;
  for (PersSeg* s : segments) {
    EXPECT_NEAR(s->GetDebut().z, 1000.0, 1e-6);
    EXPECT_NEAR(s->GetFin().z, 1000.0, 1e-6);
    EXPECT_EQ(s->GetAttribut().GetCouleurSeg(), 0xff0000u);
    for (std::int32_t i = 0; i < s->GetNbSousElement(); ++i)
      length += (s->GetFinSousElement(i) - s->GetDebutSousElement(i)).Norme();
  }
  EXPECT_NEAR(length, 4000.0, 1e-3);
}

TEST_F(SectionFaceTest, APlaneMissingTheBoxOrARunWithoutCutGivesNothing)
{
  BoxesDouble* e = Boxes({{{0, 0, 0}, {1000, 200, 3000}}});
  ObjetsRun run;
  run.prm.GetFiltre().fFac = 1;
  run.prm.GetCoupe().InitCoupe(Horizontal(5000));
  e->CreeFaceCoupeSeule(run.prm, 0);
  EXPECT_EQ(run.group->GetNb(), 0);
  EXPECT_EQ(NbAnomaliesEnTout(), 0);

  ObjetsRun plain;
  plain.prm.GetFiltre().fFac = 1;
  e->CreeFaceCoupeSeule(plain.prm, 0);
  EXPECT_EQ(plain.group->GetNb(), 0);
  EXPECT_EQ(NbAnomalies(149, "ElemBase P"), 1);
}
