// The family walks of the line intersections: head first, then the descendants, in one bounded array.
#include "database/ElementDoubles.h"
#include "foundation/BilanPers.h"
#include "elements/drafting/InterBipServices.h"
#include "conversion/PersInterFamille.h"
#include "hiddenline/core/PrmCoupe.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace elemtest;

namespace {

// An element whose every intersection query answers `count` parameters, each its identifier plus a
// tenth of its rank, whatever room it is given: the walk alone must keep to the array.
class CrossingDouble : public Element3D {
public:
  CrossingDouble() { taille = tailleMax = sizeof(CrossingDouble); }
  std::uint32_t GetType() const override { return 0x7002; }
  // The four queries add 0, 100, 200 and 300 to their answers, so a walk that put the wrong query
  // to a member would return values from another range.
  std::int32_t InterBip(XPoint3&, XPoint3&, double* t, std::int32_t n) override { return Answer(t, n, 0); }
  std::int32_t InterBipSO(XPoint3&, XPoint3&, double* t, std::int32_t n) override { return Answer(t, n, 100); }
  std::int32_t InterDroite(XPoint3&, XPoint3&, double* t, std::int32_t n) override { return Answer(t, n, 200); }
  std::int32_t InterDroiteCoupe(XPoint3&, XPoint3&, double* t, std::int32_t n, PrmCoupe&) override
  {
    return Answer(t, n, 300);
  }

  std::int32_t count = 2;

private:
  // Writes at most n values but returns the full count. With n = 1 it stores one value and still
  // answers 2, so a caller that adds up the returns must clamp its total to its own array.
  std::int32_t Answer(double* t, std::int32_t n, double offset) const
  {
    for (std::int32_t i = 0; i < std::min(count, n); ++i)
      t[i] = offset + GetID() + i / 10.0;
    return count;
  }
};

class InterFamilleTest : public ::testing::Test {
protected:
  // A head with two children, the first of which has a child of its own.
  void SetUp() override
  {
    head = Member(0);
    first = Member(head);
    grandChild = Member(first);
    second = Member(head);
  }
  // A father of 0 makes a head. Otherwise the father must already be in the base, because it is
  // fetched and updated here once the child has been added.
  std::uint32_t Member(std::uint32_t father)
  {
    std::uint32_t id = Add<CrossingDouble>(t.base, [&](CrossingDouble& e) { e.SetIDPere(father); });
    if (father) {
      t.base.GetElem(father)->MiseAJourFamille(1);
      t.base.Unlock();
    }
    return id;
  }
  // Leaves the base locked after GetElem, which is why each test calls Unlock once it is done with
  // the elements.
  ElemBase& E(std::uint32_t id) { return *t.base.GetElem(id); }

  TestBase t;
  std::uint32_t head = 0, first = 0, grandChild = 0, second = 0;
};

}  // namespace

TEST_F(InterFamilleTest, EachWalkGathersTheHeadThenItsDescendantsDepthFirst)
{
  XPoint3 a(0, 0, 0), b(10, 0, 0);
  PrmCoupe coupe;
  using Walk = std::function<std::int32_t(double*, std::int32_t)>;
  struct Case {
    const char* what;
    Walk walk;
    double offset;
  };
  std::vector<Case> const cases = {
      {"InterBip", [&](double* out, std::int32_t max) { return FInterBip(E(head), a, b, out, max); }, 0},
      {"InterBipSO", [&](double* out, std::int32_t max) { return FInterBipSO(E(head), a, b, out, max); }, 100},
      {"InterDroite", [&](double* out, std::int32_t max) { return FInterDroite(E(head), a, b, out, max); }, 200},
      {"InterDroiteCoupe",
       [&](double* out, std::int32_t max) { return FInterDroiteCoupe(E(head), a, b, out, max, coupe); }, 300},
  };
  for (Case const& c : cases) {
    double out[16] = {};
    // Cleared for each walk, so the state read below comes from this walk alone: -1 when nothing
    // was recorded, 1 after an anomaly.
    gBilanPers.RAZGenerale();
    ASSERT_EQ(c.walk(out, 16), 8) << c.what;
    std::vector<double> expected;
    // The grandchild comes before the second child, which a breadth-first walk would reverse. The
    // sum is built in the same order as in Answer, so the doubles can be compared exactly.
    for (std::uint32_t id : {head, first, grandChild, second})
      for (int i = 0; i < 2; ++i)
        expected.push_back(c.offset + id + i / 10.0);
    EXPECT_EQ(std::vector<double>(out, out + 8), expected) << c.what;
    EXPECT_EQ(gBilanPers.GetEtat(), -1) << c.what << ": room enough is no anomaly";
  }
  t.base.Unlock();
}

TEST_F(InterFamilleTest, AFullArrayStopsTheWalkAtTheNextMemberWithAnAnomaly)
{
  XPoint3 a(0, 0, 0), b(10, 0, 0);
  struct Case {
    std::int32_t max;
    std::int32_t expected;
    bool anomaly;
  };
  // Members answer 2 each: head, first, grand-child, second.
  Case const cases[] = {{8, 8, false}, {6, 6, true}, {5, 5, true}, {1, 1, true}, {0, 0, false}};
  // At 8 the last member just fits and nothing is left to visit, so no anomaly is due. At 6 the
  // second child is still waiting, and at 5 the grandchild's second value is cut off as well. An
  // array of 0 returns 0 without an anomaly.
  for (Case const& c : cases) {
    // Four spare slots hold -1.0, a value no member can answer, so a write past max shows up.
    std::vector<double> out(static_cast<std::size_t>(c.max) + 4, -1.0);
    gBilanPers.RAZGenerale();
    EXPECT_EQ(FInterBip(E(head), a, b, out.data(), c.max), c.expected) << c.max;
    for (std::size_t i = static_cast<std::size_t>(c.max); i < out.size(); ++i)
      EXPECT_EQ(out[i], -1.0) << "written past the array of " << c.max;
    EXPECT_EQ(gBilanPers.GetEtat() == 1, c.anomaly) << c.max;
  }
  t.base.Unlock();
}

TEST_F(InterFamilleTest, TheRegisteredServiceIsTheFamilyWalk)
{
  RegisterInterBipServices();
  InterBipServices* services = InterBipRegistration::Get();
  ASSERT_NE(services, nullptr);
  XPoint3 a(0, 0, 0), b(10, 0, 0);
  double direct[16] = {}, through[16] = {};
  const std::int32_t n = FInterBip(E(head), a, b, direct, 16);
  EXPECT_EQ(services->FInterBip(&E(head), a, b, through, 16), n);
  EXPECT_EQ(std::vector<double>(through, through + n), std::vector<double>(direct, direct + n));
  // A null head is answered with 0 parameters.
  EXPECT_EQ(services->FInterBipSO(nullptr, a, b, through, 16), 0);
  // The registration is global, so it is emptied before other tests run.
  InterBipRegistration::Set(nullptr);
  t.base.Unlock();
}
