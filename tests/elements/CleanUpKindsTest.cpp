// The element kinds' answers to the database check and the contour-line mesh maker, on real
// elements: openings inside and outside their wall, degenerate segments removed by the check, and a
// bare segment mesh made in a database.
#include "BlocStand.h"
#include "ElementServicesStand.h"
#include "SegmentArcPointHistory.h"

#include "database/CleanUpServices.h"
#include "elements/building/MaillageFabrique.h"
#include "elements/building/MultiFace.h"

#include <gtest/gtest.h>

namespace {

using blocstand::Stand;

// Builds an opening from two opposite corners of a box: the first four of the eight corners go in
// as one face, the last four as the other. The wall's element number is handed to IOuv, so the
// wall must have been added first. The result is the new opening's number, which the caller uses
// with GetElem.
std::uint32_t AddOuv(Stand& s, std::uint32_t wall, XPoint3 a, XPoint3 b)
{
  std::vector<XPoint3> c = blocstand::BoxCorners(a, b);
  const XPoint3 bas[4] = {c[0], c[1], c[2], c[3]};
  const XPoint3 haut[4] = {c[4], c[5], c[6], c[7]};
  return elemtest::Add<Ouv>(s.t.base, [&](Ouv& o) {
    o.IOuv(&s.t.base, nullptr, 0, wall);
    o.SetPtBasHaut(bas, haut);
  });
}

TEST(CleanUpKinds, OpeningsOutsideTheirWallAreFoundAndDegenerateSegmentsRemoved)
{
  ElementServicesStand kinds;
  Stand s;
  // The services are read from a registration, not built here; the assertion below ends the test
  // before a missing registration could be dereferenced.
  CleanUpServices* services = CleanUpRegistration::Get();
  ASSERT_NE(services, nullptr);
  const std::uint32_t wall = s.AddBox({0, 0, 0}, {1000, 200, 300});
  // The opening sticks out of the 200-deep wall by one unit on both sides, from y = -1 to 201, and
  // still has to count as inside it.
  const std::uint32_t inside = AddOuv(s, wall, {100, -1, 50}, {300, 201, 250});
  // This box shares just the plane x = 0 with the wall, which makes it the limit case between
  // inside and outside.
  const std::uint32_t touching = AddOuv(s, wall, {-100, 0, 0}, {0, 200, 300});
  const std::uint32_t outside = AddOuv(s, wall, {5000, 0, 0}, {5200, 200, 300});
  s.t.base.Unlock();
  EXPECT_TRUE(services->OuvDansBloc(s.t.base.GetElem(inside), s.B(wall)));
  EXPECT_TRUE(services->OuvDansBloc(s.t.base.GetElem(touching), s.B(wall))) << "within the tolerance";
  EXPECT_FALSE(services->OuvDansBloc(s.t.base.GetElem(outside), s.B(wall)));
  s.t.base.Unlock();

  Stand d;
  drafttest::AjouterSegment(d.t.base, {0, 0, 0}, {10, 0, 0});
  drafttest::AjouterSegment(d.t.base, {5, 5, 5}, {5, 5, 5});
  d.t.base.Unlock();
  ASSERT_EQ(d.t.base.GetNbElem(), 2u);
  // The check flags the degenerate segment as killed and leaves it in its place: the count is
  // still 2 afterwards, so element numbers stay valid.
  d.t.base.CleanUp();
  ASSERT_EQ(d.t.base.GetNbElem(), 2u);
  EXPECT_FALSE(d.t.base.GetElem(1)->Is(elemflag::kKilled));
  EXPECT_TRUE(d.t.base.GetElem(2)->Is(elemflag::kKilled)) << "the segment with two equal points goes";
  d.t.base.Unlock();
}

TEST(CleanUpKinds, ContourLineMeshHoldsItsPointsAndSegments)
{
  ElementServicesStand kinds;
  Stand s;
  MaillageFabrique* fabrique = MaillageFabriqueRegistration::Get();
  ASSERT_NE(fabrique, nullptr);
  const std::uint32_t size = fabrique->TailleSegments(3, 2);
  // A null place is refused first; the same call with real room follows further down.
  EXPECT_EQ(fabrique->NouveauSegments(nullptr, size, &s.t.base, nullptr, 0, 3, 2), nullptr);
  void* place = s.t.base.GetNouveau(size);
  ASSERT_NE(place, nullptr);
  // One byte short of the announced size must be refused. The same place is then used again with
  // the full size, so the refusal must not spoil it.
  EXPECT_EQ(fabrique->NouveauSegments(place, size - 1, &s.t.base, nullptr, 0, 3, 2), nullptr) << "too small";
  ElemBase* mesh = fabrique->NouveauSegments(place, size, &s.t.base, nullptr, 0, 3, 2);
  ASSERT_NE(mesh, nullptr);
  fabrique->SetPoint(mesh, 0, {0, 0, 0});
  fabrique->SetPoint(mesh, 1, {100, 0, 0});
  fabrique->SetPoint(mesh, 2, {100, 50, 0});
  fabrique->SetSegment(mesh, 0, 0, 1);
  fabrique->SetSegment(mesh, 1, 1, 2);
  // Points and segments are filled in before the mesh is handed to the base, and -1 is the failure
  // answer. The mesh is then read back as element 1 of the base.
  ASSERT_NE(s.t.base.AjouterElement(mesh, 1, 0), -1);
  auto* made = dynamic_cast<MultiFace*>(s.t.base.GetElem(1));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetNbPoint(), 3u);
  EXPECT_EQ(made->GetNbSegment(), 2u);
  XPoint3 a, b;
  // Segment 1 was set as points 1 to 2, so its ends must come back as (100, 0, 0) and (100, 50,
  // 0), in that order.
  made->GetSegment(1, a, b);
  EXPECT_EQ(a, (XPoint3{100, 0, 0}));
  EXPECT_EQ(b, (XPoint3{100, 50, 0}));
}

}  // namespace
