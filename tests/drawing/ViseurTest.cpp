// Pick volumes of the projection kinds: their mode, observer and target, the tolerance fallback,
// the mask asked of the engine's builder, and the counting and face-cut answers.
#include "drawing/Projection.h"

#include "foundation/PointChecks.h"
#include "foundation/AnomalyReportReader.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Records the volumes it is asked for and makes an empty mask, or none when told to fail.
class MaskBuilderDouble : public ViseurMaskBuilder {
public:
  // The request is recorded before the outcome is decided, so a request that fails still counts in
  // asked. Mode, observer, target and tolerance must already be settled in the sight when the
  // builder is called, or the record would show it half filled.
  std::unique_ptr<ViseurMasque> CalculMasque(Viseur const& sight) override
  {
    asked.push_back({sight.GetMode(), sight.GetObs(), sight.GetCible(), sight.GetTolerance()});
    return fail ? nullptr : std::make_unique<ViseurMasque>();
  }

  struct Asked {
    std::int32_t mode;
    XPoint3 observer;
    XPoint3 target;
    double tolerance;
  };
  std::vector<Asked> asked;
  bool fail = false;
};

class PickVolumes : public ::testing::Test {
protected:
  void SetUp() override
  {
    gBilanPers.RAZGenerale();
    savedEpsilon_ = PVX::epsilon;
    // The point tolerance is global, so the old value is saved first and put back in TearDown.
    // 0.25 has an exact binary form and differs from the positive tolerances the tests pass, so
    // the fallback can be recognised with EXPECT_EQ.
    PVX::InitEpsilon(0.25);
    previous_ = platform::Registration<ViseurMaskBuilder>::Set(&builder_);
    front_.Init(XPoint3(0.0, -1.0, 0.0), XPoint3(0.0, 0.0, 0.0));
    perspective_.Init(XPoint3(0.0, -1000.0, 0.0), XPoint3(0.0, 0.0, 0.0));
  }
  // The registration holds a pointer to a member of this fixture, so the former builder must be
  // put back before the fixture is destroyed.
  void TearDown() override
  {
    platform::Registration<ViseurMaskBuilder>::Set(previous_);
    PVX::epsilon = savedEpsilon_;
  }

  MaskBuilderDouble builder_;
  ProjectionAxo front_;  // looks along +y from y = −1
  ProjectionConique perspective_;

private:
  ViseurMaskBuilder* previous_ = nullptr;
  double savedEpsilon_ = 0.0;
};

}  // namespace

TEST_F(PickVolumes, EachKindAimsItsLineOfSightThroughThePoint)
{
  XPoint3 const P(10.0, 20.0, 30.0);
  ProjRien none;
  ProjZ plan;
  struct Row {
    char const* name;
    Viseur sight;
    std::int32_t mode;
    XPoint3 observer;
    XPoint3 target;
  };
  // A parallel sight stands one view vector before P: (10, 20, 30) less (0, 1, 0) gives (10, 19,
  // 30). The plane-point forms first bring the point onto the view's plane. In perspective, (20,
  // 1000, 40) seen from y = −1000 meets y = 0 halfway along the ray, hence (10, 0, 20).
  Row const rows[] = {
      {"parallel", front_.GetViseur(P, 5.0), Viseur::kAxoInfinie, {10.0, 19.0, 30.0}, P},
      {"parallel, plane point", front_.GetViseurProj({10.0, 500.0, 30.0}, 5.0), Viseur::kAxoInfinie,
       {10.0, -5e19, 30.0}, {10.0, 0.0, 30.0}},
      {"plan", plan.GetViseur(P, 5.0), Viseur::kAxoInfinie, {10.0, 20.0, 31.0}, P},
      {"plan, plane point", plan.GetViseurProj(P, 5.0), Viseur::kAxoInfinie, {10.0, 20.0, 5e19}, {10.0, 20.0, 0.0}},
      {"perspective", perspective_.GetViseur(P, 5.0), Viseur::kConique, {0.0, -1000.0, 0.0}, P},
      {"perspective, plane point", perspective_.GetViseurProj({20.0, 1000.0, 40.0}, 5.0), Viseur::kConique,
       {0.0, -1000.0, 0.0}, {10.0, 0.0, 20.0}},
      {"none", none.GetViseur(P, 5.0), Viseur::kPonctuel, {0.0, 0.0, 0.0}, P},
      {"none, plane point", none.GetViseurProj(P, 5.0), Viseur::kPonctuel, {0.0, 0.0, 0.0}, P},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.sight.GetMode(), row.mode);
    // The allowance grows with the coordinates. Neighbouring doubles near 5e19 are thousands of
    // units apart, so a fixed 1e-9 would demand exact equality there.
    ExpectPoint(row.sight.GetObs(), row.observer, 1e-9 * (1.0 + std::abs(row.observer.y) + std::abs(row.observer.z)));
    ExpectPoint(row.sight.GetCible(), row.target);
    EXPECT_EQ(row.sight.GetTolerance(), 5.0);
    EXPECT_TRUE(row.sight.IsReady());
  }
  // Every sight was built while the table was initialised, so equal sizes mean one mask request
  // for each sight.
  EXPECT_EQ(builder_.asked.size(), std::size(rows));
}

TEST_F(PickVolumes, BoxedParallelSightIsLongEnoughToCrossTheBox)
{
  XPoint3 const A(0.0, 0.0, 0.0);
  XPoint3 const B(30.0, 40.0, 0.0);  // length 50, midpoint (15, 20, 0)
  // The point's plane point Q = (15, 0, 0) lies 20 from the midpoint: half-length 70.
  Viseur const sight = front_.GetViseurProj({15.0, 300.0, 0.0}, 2.0, A, B);
  EXPECT_EQ(sight.GetMode(), Viseur::kAxoInfinie);
  // The 70 is the distance 20 from Q to the midpoint plus the whole length 50, laid off on both
  // sides of Q along the view direction: y runs from −70 to 70.
  ExpectPoint(sight.GetObs(), {15.0, -70.0, 0.0});
  ExpectPoint(sight.GetCible(), {15.0, 70.0, 0.0});
}

TEST_F(PickVolumes, KindsWithoutAParallelSightIgnoreTheBox)
{
  XPoint3 const P(20.0, 1000.0, 40.0);
  // A box of two million units a side would visibly move any sight that took it into account.
  XPoint3 const A(-1e6, -1e6, -1e6);
  XPoint3 const B(1e6, 1e6, 1e6);
  Viseur const boxed = perspective_.GetViseurProj(P, 3.0, A, B);
  Viseur const plain = perspective_.GetViseurProj(P, 3.0);
  EXPECT_EQ(boxed.GetMode(), plain.GetMode());
  EXPECT_EQ(boxed.GetObs(), plain.GetObs());
  EXPECT_EQ(boxed.GetCible(), plain.GetCible());
  ProjRien none;
  EXPECT_EQ(none.GetViseurProj(P, 3.0, A, B).GetCible(), P);
}

TEST_F(PickVolumes, ToleranceThatIsNotPositiveBecomesThePointTolerance)
{
  struct Row {
    double given;
    double kept;
  };
  // The fallback is no lower limit: 1e-9 is kept although it is far below 0.25. NaN must fall back
  // too, and it fails every ordered comparison, so a check for "zero or less" would let it
  // through.
  Row const rows[] = {
      {5.0, 5.0}, {1e-9, 1e-9}, {0.0, 0.25}, {-3.0, 0.25}, {std::numeric_limits<double>::quiet_NaN(), 0.25},
  };
  for (Row const& row : rows) {
    EXPECT_EQ(front_.GetViseur({1.0, 2.0, 3.0}, row.given).GetTolerance(), row.kept) << row.given;
    EXPECT_EQ(perspective_.GetViseur({1.0, 2.0, 3.0}, row.given).GetTolerance(), row.kept) << row.given;
  }
  // The builder sees the replaced tolerance, so the fallback has to happen before the mask is
  // requested.
  EXPECT_EQ(builder_.asked.back().tolerance, 0.25);
}

TEST_F(PickVolumes, WithoutTheEnginesBuilderAVolumeStaysNotReady)
{
  platform::Registration<ViseurMaskBuilder>::Set(nullptr);
  Viseur const sight = front_.GetViseur({1.0, 2.0, 3.0}, 1.0);
  EXPECT_EQ(sight.GetEtat(), Viseur::kNonInitialise);
  EXPECT_FALSE(sight.IsReady());
  // The line of sight is set even though no mask could be made; only the state tells that the
  // volume is unusable.
  EXPECT_EQ(sight.GetMode(), Viseur::kAxoInfinie);

  platform::Registration<ViseurMaskBuilder>::Set(&builder_);
  // A registered builder that returns no mask must leave the same state as having no builder at
  // all.
  builder_.fail = true;
  EXPECT_EQ(front_.GetViseur({1.0, 2.0, 3.0}, 1.0).GetEtat(), Viseur::kNonInitialise);
  builder_.fail = false;
  Viseur const ready = front_.GetViseur({1.0, 2.0, 3.0}, 1.0);
  EXPECT_EQ(ready.GetEtat(), Viseur::kMasquePret);
}

TEST_F(PickVolumes, NullViewVectorGivesNoLineOfSightRatherThanNaN)
{
  ProjectionAxo degenerate;
  degenerate.Init(XPoint3(5.0, 5.0, 5.0), XPoint3(5.0, 5.0, 5.0));
  // Observer and target coincide, so the view vector has zero length and normalising it would
  // divide by zero. All three ways of asking for a sight must catch this.
  Viseur const sights[] = {
      degenerate.GetViseur({1.0, 2.0, 3.0}, 1.0),
      degenerate.GetViseurProj({1.0, 2.0, 3.0}, 1.0),
      degenerate.GetViseurProj({1.0, 2.0, 3.0}, 1.0, XPoint3(), XPoint3(10.0, 10.0, 10.0)),
  };
  for (Viseur const& sight : sights) {
    EXPECT_EQ(sight.GetEtat(), Viseur::kModeInconnu);
    EXPECT_FALSE(sight.IsReady());
  }
  // The unknown mode stops the work before a mask is requested.
  EXPECT_TRUE(builder_.asked.empty());
}

TEST_F(PickVolumes, StraightLinesNeedTwoPointsWhateverTheCapacity)
{
  ProjRien none;
  ProjZ plan;
  Projection const* kinds[] = {&none, &plan, &front_, &perspective_};
  XPoint3 const polyline[3] = {{0.0, 0.0, 0.0}, {100.0, 50.0, 20.0}, {-30.0, 10.0, 5.0}};
  for (Projection const* p : kinds) {
    // The answer stays 2 for capacities 1 and 0: it is the number of points a straight line needs,
    // not the number that fits.
    for (std::int32_t capacity : {10, 2, 1, 0}) {
      EXPECT_EQ(p->GetNbPoint(polyline[0], polyline[1], capacity), 2) << p->GetType();
      EXPECT_EQ(p->GetNombrePoint(polyline, capacity), 2) << p->GetType();
    }
  }
}

TEST_F(PickVolumes, FacesAreNeverCutAndAskingAParallelViewIsAnAnomaly)
{
  XPoint3 const face[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  ProjRien none;
  EXPECT_EQ(none.EstACouper(face), 0);
  EXPECT_EQ(perspective_.EstACouper(face), 0);
  EXPECT_TRUE(ReadAnomalyReport().empty());
  ProjZ plan;
  // Both parallel kinds answer 0 like the others but also log an anomaly. The two calls fall into
  // a single row with two occurrences, under the class name ProjAxo even for the plan.
  EXPECT_EQ(front_.EstACouper(face), 0);
  EXPECT_EQ(plan.EstACouper(face), 0);
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 445);
  EXPECT_EQ(rows[0].occurrences, 2);
  EXPECT_EQ(rows[0].file, "Source/S2/Pers/S/Projec");
  EXPECT_EQ(rows[0].className, "ProjAxo");
}
