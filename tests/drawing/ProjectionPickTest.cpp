// Pick volumes built by the projections with the engine registered: they become ready and answer
// whether points, segments, quadrilaterals, boxes and arcs are in sight as brute force says.
#include "drawing/Projection.h"

#include "hiddenline/PickVolumeOracle.h"

#include "hiddenline/core/EngineServices.h"
#include "hiddenline/core/Envelope.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class ProjectionPick : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Saved before the engine registers its own builder, so TearDown can put it back and later
    // tests find the registration unchanged. Registration must also come before the first
    // GetViseur, as the volumes need it to become ready.
    previous_ = platform::Registration<ViseurMaskBuilder>::Get();
    RegisterEngineServices();
    front_.Init(XPoint3(0.0, -1.0, 0.0), XPoint3(0.0, 0.0, 0.0));
    perspective_.Init(XPoint3(0.0, -1000.0, 0.0), XPoint3(0.0, 0.0, 0.0));
  }
  void TearDown() override { platform::Registration<ViseurMaskBuilder>::Set(previous_); }

  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  // Draws from a cube of half-side spread, not a ball, so a point can lie up to about 1.73 times
  // spread from c.
  XPoint3 Around(XPoint3 const& c, double spread)
  {
    return c + XVecteur3(Uniform(-spread, spread), Uniform(-spread, spread), Uniform(-spread, spread));
  }

  ProjectionAxo front_;  // looks along +y from y = −1
  ProjectionConique perspective_;
  ProjRien none_;
  ProjZ plan_;

private:
  ViseurMaskBuilder* previous_ = nullptr;
  // A fixed seed, so a failure can be repeated with the same build.
  std::mt19937 random_{7};
};

}  // namespace

TEST_F(ProjectionPick, VolumesOfEveryKindAnswerAsTheirShapeSays)
{
  XPoint3 const P(10.0, 20.0, 30.0);
  struct Row {
    char const* name;
    Viseur sight;
  };
  Row const rows[] = {
      {"parallel", front_.GetViseur(P, 2.0)},
      {"parallel, plane point", front_.GetViseurProj(P, 2.0)},
      {"parallel, across a box", front_.GetViseurProj(P, 2.0, XPoint3(-50, -50, -50), XPoint3(50, 50, 50))},
      {"plan, plane point", plan_.GetViseurProj(P, 2.0)},
      {"perspective", perspective_.GetViseur(P, 2.0)},
      {"perspective, plane point", perspective_.GetViseurProj(P, 2.0)},
      {"none", none_.GetViseur(P, 2.0)},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    Viseur const& v = row.sight;
    ASSERT_TRUE(v.IsReady());
    // The samples are spread around the volume's own target, which must itself be in sight.
    XPoint3 const T = v.GetCible();
    EXPECT_TRUE(v.IsInSight(T));
    OracleTally tally;
    for (int i = 0; i < 400; ++i) {
      XPoint3 const p = Around(T, 10.0);
      tally.Check(Classify(v, p), v.IsInSight(p));
    }
    // A wider spread than for the points gives long segments, which can cross the volume with both
    // ends outside it.
    for (int i = 0; i < 100; ++i) {
      XPoint3 const a = Around(T, 30.0);
      XPoint3 const b = Around(T, 30.0);
      tally.Check(ClassifyAll(v, SampleSegment(a, b)), v.IsInSight(a, b));
    }
    for (int i = 0; i < 15; ++i) {
      XPoint3 const c0 = Around(T, 10.0);
      XVecteur3 const u(Uniform(-8, 8), Uniform(-8, 8), Uniform(-8, 8));
      XVecteur3 const w(Uniform(-8, 8), Uniform(-8, 8), Uniform(-8, 8));
      // The corners go round the outline. Swapping the last two would give a crossed shape, no
      // longer the parallelogram that SampleQuad covers.
      XPoint3 const quad[4] = {c0, c0 + u, c0 + u + w, c0 + w};
      tally.Check(ClassifyAll(v, SampleQuad(c0, u, w)), v.IsInSight(quad));
      XPoint3 const lo = Around(T, 8.0);
      // Sides of at least 0.5 keep hi above lo on each axis, as InitMinMax is given them as
      // minimum and maximum.
      XPoint3 const hi = lo + XVecteur3(Uniform(0.5, 6), Uniform(0.5, 6), Uniform(0.5, 6));
      Envelope box;
      box.InitMinMax(lo, hi);
      tally.Check(ClassifyAll(v, SampleBox(lo, hi)), v.IsInSight(box));
    }
    for (int i = 0; i < 40; ++i) {
      PCercle arc;
      arc.InitArc(Around(T, 12.0), Around(T, 12.0), Around(T, 12.0));
      // Three random points may not define an arc; an empty one is left out.
      if (!arc.EstVide())
        tally.Check(ClassifyAll(v, SampleArc(arc)), v.IsInSight(arc));
    }
    // Each row makes at most 570 comparisons: 400 points, 100 segments, 15 quadrilaterals, 15
    // boxes and 40 arcs. These minimums stop a row from passing when nearly all its samples fall
    // on the same side.
    EXPECT_GT(tally.out, 100);
    EXPECT_GT(tally.in, 5);
  }
}
