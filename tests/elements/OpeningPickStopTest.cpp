// The opening pick's masonry stop on real elements: a point inside the masonry of an opening's wall
// stops the search, a point in one of its holes or outside the wall does not.
#include "BlocStand.h"
#include "ElementServicesStand.h"

#include "database/ChercherServices.h"
#include "foundation/BilanPers.h"

#include <gtest/gtest.h>

namespace {

using blocstand::Stand;

std::uint32_t AddOuv(Stand& s, std::uint32_t wall, XPoint3 a, XPoint3 b)
{
  std::vector<XPoint3> c = blocstand::BoxCorners(a, b);
  const XPoint3 bas[4] = {c[0], c[1], c[2], c[3]};
  const XPoint3 haut[4] = {c[4], c[5], c[6], c[7]};
  const std::uint32_t id = elemtest::Add<Ouv>(s.t.base, [&](Ouv& o) {
    o.IOuv(&s.t.base, nullptr, 0, wall);
    o.SetPtBasHaut(bas, haut);
  });
  if (wall != 0)
    s.t.base.GetElem(wall)->MiseAJourFamille(1);
  s.t.base.Unlock();
  return id;
}

TEST(OpeningPickStop, OnlyAPointInTheMasonryOfTheOpeningsWallStopsThePick)
{
  ElementServicesStand kinds;
  Stand s;
  ChercherElemServices* services = ChercherElemRegistration::Get();
  ASSERT_NE(services, nullptr);
  // A wall 5 m long, 20 cm thick and 2.5 m high, with a door 90 cm wide and a window beside it.
  const std::uint32_t wall = s.AddBox({0, 0, 0}, {500000, 20000, 250000});
  const std::uint32_t door = AddOuv(s, wall, {100000, -100, 0}, {190000, 20100, 210000});
  AddOuv(s, wall, {300000, -100, 90000}, {420000, 20100, 210000});
  const std::uint32_t loose = AddOuv(s, 0, {100000, -100, 0}, {190000, 20100, 210000});

  struct Case {
    const char* where;
    XPoint3 cursor;
    bool visible;
  };
  const Case cases[] = {
      {"in the masonry between the openings", {250000, 10000, 100000}, false},
      {"in the masonry past the window", {460000, 10000, 100000}, false},
      {"in the masonry below the window", {360000, 10000, 50000}, false},
      {"in the masonry above the door", {145000, 10000, 230000}, false},
      {"in the door's hole", {145000, 10000, 100000}, true},
      {"in the window's hole", {360000, 10000, 150000}, true},
      {"in front of the wall", {250000, -50000, 100000}, true},
      {"above the wall", {250000, 10000, 300000}, true},
      {"beyond the wall's end", {600000, 10000, 100000}, true},
  };
  const std::int32_t anomalies = gBilanPers.GetEtat();
  for (const Case& c : cases) {
    EXPECT_EQ(services->IsInStoneVisible(s.t.base.GetElem(door), c.cursor), c.visible) << c.where;
    s.t.base.Unlock();
    // An opening without a wall has no masonry to stop in.
    EXPECT_TRUE(services->IsInStoneVisible(s.t.base.GetElem(loose), c.cursor)) << c.where;
    s.t.base.Unlock();
  }
  EXPECT_EQ(gBilanPers.GetEtat(), anomalies) << "a pick leaves the hidden-line report alone";
}

}  // namespace
