// The mesh tool's history: the gable prism rebuilt from its two picks and its length, the histories
// that make none, and the prism kept through a file.
#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "database/Historique.h"
#include "database/KuvDocFile.h"
#include "elements/ElementKinds.h"
#include "elements/building/MultiFace.h"
#include "foundation/PointSet.h"
#include "foundation/StreamBytes.h"
#include "hiddenline/core/InitPers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The record a mesh of the prism's counts and its history take apart from the object.
std::uint32_t Room()
{
  return std::uint32_t(MultiFace::EvalueTaille(6, 9, 2, 3) - Historique::kHeaderSize - sizeof(MultiFace) +
                       Historique::Taille(2, 1));
}

// A mesh of the given counts with a 1800 history from a to b of the given length; its ID.
std::uint32_t Prisme(BaseDD& base, XPoint3 a, XPoint3 b, double length, std::uint32_t points = 6)
{
  return elemtest::Add<MultiFace>(
      base,
      [&](MultiFace& m) {
        m.IMultiFace(&base, nullptr, points, 9, 2, 3);
        Historique* h = nullptr;
        ASSERT_EQ(m.GetNewHistorique(&h, MultiFace::kPrisme, 2, 1), 0);
        PntC first, second;
        first.Init(&a);
        second.Init(&b);
        h->SetPntC(first, 1);
        h->SetPntC(second, 2);
        h->SetParam(length, 1);
      },
      Room());
}

std::vector<XPoint3> Points(MultiFace const& m)
{
  std::vector<XPoint3> out;
  for (std::uint32_t i = 0; i < m.GetNbPoint(); ++i)
    out.push_back(m.GetPoint(i));
  return out;
}

void ExpectPoints(std::vector<XPoint3> const& got, std::vector<XPoint3> const& want, const char* what)
{
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_LE(Distance(got[i], want[i]), 1e-6) << what << " point " << i;
}

struct MultiFacePrisme : ::testing::Test {
  void SetUp() override
  {
    RegisterElementKinds();
    InitPersTolerances();
  }
  elemtest::TestBase t;
};

}  // namespace

TEST_F(MultiFacePrisme, TheGableStandsOnThePicksAndRunsTheLengthDeep)
{
  struct Case {
    const char* name;
    XPoint3 a, b;
    double length;
    std::vector<XPoint3> points;
  } const cases[] = {
      // A 4 m segment along x: apex 3 m above its middle, carried 3 m towards +y.
      {"level picks",
       {0, 0, 0},
       {400000, 0, 0},
       300000,
       {{0, 0, 0}, {400000, 0, 0}, {200000, 0, 300000}, {0, 300000, 0}, {400000, 300000, 0},
        {200000, 300000, 300000}}},
      // Sloping picks: the apex rises square to the slope, in the vertical plane through it.
      {"sloping picks",
       {0, 0, 0},
       {300000, 0, 400000},
       100000,
       {{0, 0, 0}, {300000, 0, 400000}, {70000, 0, 260000}, {0, 100000, 0}, {300000, 100000, 400000},
        {70000, 100000, 260000}}},
      // One pick above the other: the apex leans towards +x and the depth runs along -y.
      {"picks one above the other",
       {0, 0, 0},
       {0, 0, 300000},
       100000,
       {{0, 0, 0}, {0, 0, 300000}, {100000, 0, 150000}, {0, -100000, 0}, {0, -100000, 300000},
        {100000, -100000, 150000}}},
  };
  for (Case const& c : cases) {
    const std::uint32_t id = Prisme(t.base, c.a, c.b, c.length);
    ASSERT_NE(id, 0u) << c.name;
    auto* m = elemtest::Get<MultiFace>(t.base, id);
    EXPECT_EQ(m->ExecuteHistos(), 0) << c.name;
    ExpectPoints(Points(*m), c.points, c.name);
    EXPECT_EQ(m->GetNbSegment(), 9u);
    EXPECT_EQ(m->GetNbFacette3(), 2u);
    EXPECT_EQ(m->GetNbFacette4(), 3u);
    // Every edge of the prism once, and closed faces: each segment joins two distinct points.
    for (std::uint32_t i = 0; i < m->GetNbSegment(); ++i) {
      XPoint3 p, q;
      m->GetSegment(i, p, q);
      EXPECT_GT(Distance(p, q), 1.0) << c.name << " segment " << i;
    }
    // The two gable ends and three sides cover the prism: twice the triangle plus the sides.
    double area = 0;
    for (std::uint32_t i = 0; i < 2; ++i) {
      XPoint3 p, q, r;
      m->GetFacette3(i, p, q, r);
      area += 0.5 * ((q - p) ^ (r - p)).Norme();
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
      XPoint3 p, q, r, s;
      m->GetFacette4(i, p, q, r, s);
      area += 0.5 * (((r - p) ^ (s - q)).Norme());
    }
    const double base = Distance(c.a, c.b);
    const double side = std::hypot(base / 2, c.length);
    EXPECT_NEAR(area, base * c.length + c.length * (base + 2 * side), 1.0) << c.name;
    // A replay right after changes nothing.
    const std::vector<XPoint3> before = Points(*m);
    EXPECT_EQ(m->ExecuteHistos(), 0);
    ExpectPoints(Points(*m), before, c.name);
    t.base.Unlock();
  }
}

TEST_F(MultiFacePrisme, HistoriesThatMakeNoPrismAnswerMinusOneAndLeaveThePoints)
{
  const double nan = std::nan("");
  struct Case {
    const char* name;
    XPoint3 a, b;
    double length;
    std::uint32_t points;
  } const cases[] = {
      {"the same pick twice", {100000, 0, 0}, {100000, 0, 0}, 300000, 6},
      {"no length", {0, 0, 0}, {400000, 0, 0}, 0, 6},
      {"a negative length", {0, 0, 0}, {400000, 0, 0}, -300000, 6},
      {"a length that is not a number", {0, 0, 0}, {400000, 0, 0}, nan, 6},
      {"a pick that is not a number", {nan, 0, 0}, {400000, 0, 0}, 300000, 6},
      {"a record made for another mesh", {0, 0, 0}, {400000, 0, 0}, 300000, 5},
  };
  for (Case const& c : cases) {
    const std::uint32_t id = Prisme(t.base, c.a, c.b, c.length, c.points);
    ASSERT_NE(id, 0u) << c.name;
    auto* m = elemtest::Get<MultiFace>(t.base, id);
    const std::vector<XPoint3> before = Points(*m);
    EXPECT_EQ(m->ExecuteHistos(), -1) << c.name;
    ExpectPoints(Points(*m), before, c.name);
    t.base.Unlock();
  }
}

TEST_F(MultiFacePrisme, APrismIsSavedReadAndReplayedToTheSamePoints)
{
  const std::uint32_t id = Prisme(t.base, {0, 0, 0}, {400000, 0, 0}, 300000);
  ASSERT_EQ(elemtest::Get<MultiFace>(t.base, id)->ExecuteHistos(), 0);
  const std::vector<XPoint3> built = Points(*elemtest::Get<MultiFace>(t.base, id));
  t.base.Unlock();
  const streambytes::Bytes saved =
      streambytes::Written([&](TKuvFile* file) { return WriteKuVDocument(&t.base, file, false); });
  BaseDD second;
  ASSERT_EQ(second.IBaseDD(nullptr, 0, 1), 0);
  ASSERT_EQ(streambytes::ReadFrom(saved, [&](TKuvFile* file) { return ReadKuVDocument(&second, file, nullptr); }), 0);
  auto* m = dynamic_cast<MultiFace*>(second.GetElem(id));
  ASSERT_NE(m, nullptr);
  ExpectPoints(Points(*m), built, "read back");
  EXPECT_EQ(m->ExecuteHistos(), 0);
  ExpectPoints(Points(*m), built, "replayed after reading");
  second.Unlock();
}
