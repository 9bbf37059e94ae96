// Projection kinds: the worked views, click capture on the working plane for every kind and target,
// the perspective's anomalies, and agreement with OpenGL's utility library for the same camera.
#include "drawing/Projection.h"

#include "database/Photo.h"
#include "foundation/PointChecks.h"
#include "foundation/AnomalyReportReader.h"
#include "foundation/XPlan.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Projection> MakePerspective(XPoint3 const& observer, XPoint3 const& target)
{
  auto p = std::make_unique<ProjectionConique>();
  p->Init(observer, target);
  return p;
}

std::unique_ptr<Projection> MakeParallel(XPoint3 const& observer, XPoint3 const& target)
{
  auto p = std::make_unique<ProjectionAxo>();
  p->Init(observer, target);
  return p;
}

std::unique_ptr<Projection> MakePlan(XPoint3 const& target)
{
  auto p = std::make_unique<ProjZ>();
  p->Init(target);
  return p;
}

class Projections : public ::testing::Test {
protected:
  void SetUp() override { gBilanPers.RAZGenerale(); }
};

}  // namespace

TEST_F(Projections, KindsStartWithTheirTypeCodeFlagsAndDefaultPlanes)
{
  struct Row {
    std::unique_ptr<Projection> projection;
    std::int32_t type;
    bool axo;
    bool conique;
    bool verticale;
  };
  Row rows[] = {
      {std::make_unique<ProjRien>(), 0, false, false, false},
      {std::make_unique<ProjectionConique>(), 3, false, true, false},
      {std::make_unique<ProjectionAxo>(), 6, true, false, true},
      {std::make_unique<ProjZ>(), 10, true, false, true},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(row.projection->GetType(), row.type);
    EXPECT_EQ(row.projection->EstDeTypeAxo(), row.axo);
    EXPECT_EQ(row.projection->EstDeTypeConique(), row.conique);
    EXPECT_EQ(row.projection->IsVerticale(), row.verticale);
    XPoint3 origin;
    XVecteur3 normal;
    row.projection->GetPlanTravail(origin, normal);
    ExpectPoint(origin, XPoint3());
    EXPECT_EQ(normal.x, 0.0);
    EXPECT_EQ(normal.y, 0.0);
    EXPECT_GT(normal.z, 0.0);
    ExpectPoint(row.projection->GetCible(), XPoint3());
  }
  ProjectionAxo axo;
  EXPECT_EQ(axo.GetVecteur(), XVecteur3(0.0, 0.0, -1.0));
  ProjZ plan;
  EXPECT_EQ(plan.GetVecteur(), XVecteur3(0.0, 0.0, 1.0));
}

TEST_F(Projections, PerspectiveWorkedExamples)
{
  auto p = MakePerspective({0.0, -1000.0, 0.0}, {0.0, 0.0, 0.0});
  // A point of the projection plane is its own image, x to the right and z upwards.
  ExpectPoint2(p->Projette({100.0, 0.0, 50.0}), {100.0, 50.0});
  // Behind the plane, twice as far from the eye: half the size.
  ExpectPoint2(p->Projette({100.0, 1000.0, 50.0}), {50.0, 25.0});
  // In front, half-way to the eye: twice the size.
  ExpectPoint2(p->Projette({100.0, -500.0, 50.0}), {200.0, 100.0});
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

TEST_F(Projections, PerspectivePointInTheEyesPlaneGivesTheTargetAndAnomaly443)
{
  auto p = MakePerspective({5.0, -1000.0, 7.0}, {5.0, 0.0, 7.0});
  ExpectPoint(p->DeplaceProj({0.0, -1000.0, 10.0}), {5.0, 0.0, 7.0});
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 443);
  EXPECT_EQ(rows[0].file, "Source/S2/Pers/S/Projec");
  EXPECT_EQ(rows[0].className, "ProjectionConique");
}

// At 1 m = 100 000 with the eye 10 m before the target: a point in front of the eye keeps its exact
// image however near the eye it lies (a bound on the factor moved the nearest pieces of a result);
// a point behind the eye has no true image and its factor is held to ±1000 with anomaly 930.
TEST_F(Projections, ConicalImageIsExactInFrontOfTheEyeAndBoundedBehindIt)
{
  double const m = 100000.0;
  XPoint3 const eye(0.0, -10 * m, 1.6 * m);
  ProjectionConique conique;
  conique.Init(eye, {0.0, 0.0, 1.6 * m});
  struct Row {
    double ahead;   // distance from the eye's plane towards the target, in units
    double factor;  // the expected factor k: the image is eye + k (P − eye)
    bool reported;
  };
  Row const rows[] = {
      {5 * m, 2.0, false},           // half-way to the target
      {1000.0, 1000.0, false},       // 1/1000 of the distance
      {500.0, 2000.0, false},        // 5 mm before the eye: nearer than 1/1000
      {1.0, 1e6, false},             // one unit before the eye
      {-0.5 * m, -20.0, false},      // behind the eye, within bounds
      {-500.0, -1000.0, true},       // just behind the eye: −2000 held to −1000
  };
  for (Row const& row : rows) {
    gBilanPers.RAZGenerale();
    XPoint3 const P(0.3 * m, eye.y + row.ahead, 1.2 * m);
    XPoint3 const image = conique.DeplaceProj(P);
    ExpectPoint(image, eye + (P - eye) * row.factor, 1e-9 * std::abs(row.factor) * m);
    if (row.factor > 0) {
      EXPECT_NEAR(image.y, 0.0, 1e-6) << row.ahead;  // on the projection plane through the target
    }
    auto const report = ReadAnomalyReport();
    ASSERT_EQ(report.size(), row.reported ? 1u : 0u) << row.ahead;
    if (row.reported) {
      EXPECT_EQ(report[0].reference, 930);
      EXPECT_EQ(report[0].className, "ProjectionConique");
    }
  }
}

TEST_F(Projections, ParallelWorkedExamples)
{
  // Looking along +y: x to the right, z upwards, depth ignored.
  auto front = MakeParallel({0.0, -1.0, 0.0}, {0.0, 0.0, 0.0});
  ExpectPoint2(front->Projette({100.0, 500.0, 50.0}), {100.0, 50.0});
  EXPECT_FALSE(front->IsVerticale());

  // Straight down: x and y along the model's.
  auto down = MakeParallel({3.0, 4.0, 900.0}, {3.0, 4.0, 0.0});
  EXPECT_TRUE(down->IsVerticale());
  ExpectPoint2(down->Projette({13.0, 24.0, -70.0}), {10.0, 20.0});

  // Straight up: x runs along −x.
  auto up = MakeParallel({0.0, 0.0, -900.0}, {0.0, 0.0, 0.0});
  EXPECT_TRUE(up->IsVerticale());
  EXPECT_NEAR(up->Projette({10.0, 0.0, 5.0}).x, -10.0, 1e-9);
}

TEST_F(Projections, PlanViewDrawsReadsAndCapturesInModelCoordinatesWhateverTheTarget)
{
  XPoint3 const targets[] = {{0.0, 0.0, 100000.0}, {500.0, -300.0, 100000.0}, {-7.0, 11.0, 0.0}};
  for (XPoint3 const& target : targets) {
    SCOPED_TRACE(target.x);
    auto plan = MakePlan(target);
    XPoint3 const P(120.0, -45.0, 800.0);
    ExpectPoint2(plan->Projette(P), {120.0, -45.0});
    ExpectPoint2(plan->BDDToProj2(P), {120.0, -45.0});
    XPoint3 const back = plan->DeProjette({120.0, -45.0});
    EXPECT_EQ(back.x, 120.0);
    EXPECT_EQ(back.y, -45.0);
    // A click at the pointer lands under the pointer, on the working plane z = 0.
    ExpectPoint(plan->Saisie(plan->Projette(P)), {120.0, -45.0, 0.0});
    ExpectPoint(plan->GetCible(), target);
  }
}

// Model points on the working plane, seen in the view and clicked there, come back as themselves.
// (No projection has no line of sight to carry a click onto the working plane.)
TEST_F(Projections, ClickOnTheViewPointOfAWorkingPlanePointGivesThatPointForEveryKindAndTarget)
{
  struct Plane {
    XPoint3 origin;
    XVecteur3 normal;
  };
  Plane const planes[] = {
      {{0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}},
      {{100.0, 200.0, 300.0}, {0.3, -0.2, 1.0}},
      {{-50.0, 20.0, 10.0}, {1.0, 2.0, 0.5}},
  };
  XPoint3 const targets[] = {{0.0, 0.0, 0.0}, {250.0, -400.0, 120.0}, {-3000.0, 1500.0, -80.0}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
  for (XPoint3 const& target : targets) {
    std::vector<std::unique_ptr<Projection>> kinds;
    kinds.push_back(MakePlan(target));
    kinds.push_back(MakeParallel(target + XVecteur3(400.0, -900.0, 700.0), target));
    kinds.push_back(MakeParallel(target + XVecteur3(0.0, 0.0, 500.0), target));
    kinds.push_back(MakePerspective(target + XVecteur3(-6000.0, -9000.0, 5000.0), target));
    for (auto& projection : kinds) {
      for (Plane const& plane : planes) {
        projection->InitTravail(plane.origin, plane.normal);
        for (int i = 0; i < 20; ++i) {
          XPoint3 const onPlane = projection->Trav2ToTrav3({coordinate(random), coordinate(random)});
          XPoint3 const clicked = projection->Saisie(projection->Projette(onPlane));
          SCOPED_TRACE(testing::Message() << "type " << projection->GetType() << " target " << target.x);
          ExpectPoint(clicked, onPlane, 1e-6);
        }
      }
    }
  }
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

TEST_F(Projections, MovingTheViewKeepsTheKindAndTheWorkingPlane)
{
  XPoint3 const observer(100.0, -2000.0, 500.0);
  XPoint3 const target(100.0, 0.0, 0.0);
  std::unique_ptr<Projection> kinds[] = {std::make_unique<ProjectionConique>(), std::make_unique<ProjectionAxo>(),
                                         std::make_unique<ProjZ>()};
  for (auto& projection : kinds) {
    std::int32_t const type = projection->GetType();
    projection->InitTravail(XPoint3(1.0, 2.0, 3.0), XVecteur3(0.0, 1.0, 0.0));
    projection->NProj(observer, target);
    EXPECT_EQ(projection->GetType(), type);
    ExpectPoint(projection->GetCible(), target);
    XPoint3 origin;
    XVecteur3 normal;
    projection->GetPlanTravail(origin, normal);
    ExpectPoint(origin, {1.0, 2.0, 3.0});
    EXPECT_EQ(normal.x, 0.0);
    EXPECT_GT(normal.y, 0.0);
  }
  // The plan view keeps looking down; the others look from the observer.
  XPoint3 origin;
  XVecteur3 normal;
  kinds[2]->GetPlanProj(origin, normal);
  EXPECT_TRUE(normal.EstParallele(XVecteur3(0.0, 0.0, 1.0)));
  kinds[1]->GetPlanProj(origin, normal);
  EXPECT_TRUE(normal.EstParallele(observer - target));
  ExpectPoint(kinds[0]->GetObsClic(), observer);
  ExpectPoint(kinds[1]->GetObsClic(), observer);
}

TEST_F(Projections, ObserverAndLineOfSightPerKind)
{
  auto perspective = MakePerspective({0.0, -1000.0, 0.0}, {0.0, 0.0, 0.0});
  PVec3 const eye = perspective->GetObs();
  EXPECT_TRUE(eye.IsPoint());
  ExpectPoint(eye.GetPoint(), {0.0, -1000.0, 0.0});
  XDroite const ray = perspective->GetAxeVisee({10.0, 0.0, 0.0});
  // Bounded at the eye, unbounded beyond the point.
  EXPECT_FALSE(ray.Contient(XPoint3(-10.0, -2000.0, 0.0)));
  EXPECT_TRUE(ray.Contient(XPoint3(20.0, 1000.0, 0.0)));

  auto parallel = MakeParallel({0.0, -5.0, 0.0}, {0.0, 0.0, 0.0});
  PVec3 const direction = parallel->GetObs();
  EXPECT_TRUE(direction.IsVecteur());
  EXPECT_EQ(direction.GetVecteur(), XVecteur3(0.0, -5.0, 0.0));
  XDroite const line = parallel->GetAxeVisee({10.0, 0.0, 0.0});
  EXPECT_TRUE(line.Contient(XPoint3(10.0, -1000.0, 0.0)));
  EXPECT_TRUE(line.Contient(XPoint3(10.0, 1000.0, 0.0)));

  ProjRien none;
  EXPECT_TRUE(none.GetObs().IsNul());
  ExpectPoint(none.GetObsClic(), XPoint3());
  EXPECT_TRUE(none.GetAxeVisee({1.0, 2.0, 3.0}).GetDir().EstVide());
}

TEST_F(Projections, NoProjectionLeavesPointsWhereTheyAre)
{
  ProjRien none;
  XPoint3 const P(12.0, -34.0, 56.0);
  ExpectPoint(none.DeplaceProj(P), P);
  ExpectPoint(none.DeplaceTravail(P), P);
  ExpectPoint(none.BDDToProj2Z0(P), P);
  ExpectPoint2(none.Projette(P), {12.0, -34.0});
  auto parallel = MakeParallel({0.0, -1.0, 0.0}, {0.0, 0.0, 0.0});
  ExpectPoint(parallel->BDDToProj2Z0(P), {12.0, 56.0, 0.0});
}

TEST_F(Projections, PlaneRelationsOfTheWorkingAndProjectionPlanes)
{
  auto p = MakeParallel({0.0, 0.0, 10.0}, {0.0, 0.0, 0.0});
  struct Row {
    XPoint3 origin;
    XVecteur3 normal;
    bool ortho, parallele, egal;
  };
  Row const rows[] = {
      {{5.0, 5.0, 0.0}, {0.0, 0.0, 1.0}, false, true, true},
      {{5.0, 5.0, 7.0}, {0.0, 0.0, -3.0}, false, true, false},
      {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, true, false, false},
      {{0.0, 0.0, 0.0}, {1.0, 0.0, 1.0}, false, false, false},
  };
  for (Row const& row : rows) {
    p->InitTravail(row.origin, row.normal);
    EXPECT_EQ(p->TravProjOrtho(), row.ortho);
    EXPECT_EQ(p->TravProjParallele(), row.parallele);
    EXPECT_EQ(p->TravProjEgal(), row.egal);
  }
}

TEST_F(Projections, TurnAndShiftApplyAfterTheProjectionUntilCleared)
{
  auto p = MakeParallel({0.0, -1.0, 0.0}, {0.0, 0.0, 0.0});
  ProjZ plan;
  Projection* kinds[] = {p.get(), &plan};
  for (Projection* projection : kinds) {
    XPoint2 const plain = projection->Projette({10.0, 20.0, 30.0});
    projection->SetDepRot(std::numbers::pi / 2.0, XVecteur2(100.0, 200.0));
    ExpectPoint2(projection->Projette({10.0, 20.0, 30.0}), {100.0 - plain.y, 200.0 + plain.x});
    projection->SetNoDepRot();
    ExpectPoint2(projection->Projette({10.0, 20.0, 30.0}), plain);
  }
}

TEST_F(Projections, SegmentsProjectToTwoPointsAndNeverPastTheArray)
{
  auto p = MakePerspective({0.0, -1000.0, 0.0}, {0.0, 0.0, 0.0});
  XPoint3 const A(100.0, 0.0, 50.0);
  XPoint3 const B(-100.0, 0.0, 20.0);
  XPoint2 out[10];
  EXPECT_EQ(p->Projetter(A, B, out, 10), 2);
  ExpectPoint2(out[0], {100.0, 50.0});
  ExpectPoint2(out[1], {-100.0, 20.0});
  XPoint2 small[2] = {{7.0, 7.0}, {7.0, 7.0}};
  EXPECT_EQ(p->Projetter(A, B, small, 1), 0);
  EXPECT_EQ(small[1], XPoint2(7.0, 7.0));
}

TEST_F(Projections, ParallelMatrixTakesModelPointsIntoTheProjectionPlanesFrame)
{
  XPoint3 const target(100.0, 200.0, 300.0);
  auto p = MakeParallel(target + XVecteur3(3.0, -4.0, 5.0), target);
  TMatrice4 const m = p->GetMatrice();
  XPoint3 points[2] = {target, {150.0, 180.0, 290.0}};
  m.Transforme(points, 2);
  ExpectPoint(points[0], XPoint3());
  XPoint2 const view = p->Projette({150.0, 180.0, 290.0});
  EXPECT_NEAR(points[1].x, view.x, 1e-9);
  EXPECT_NEAR(points[1].y, view.y, 1e-9);
  EXPECT_TRUE(ProjRien().GetMatrice().IsIdentite());
}

TEST_F(Projections, SavedCamerasMakeTheProjectionOfTheirViewIndex)
{
  Photo const camera({10.0, 20.0, 0.0}, {10.0, -980.0, 300.0}, 1, 100, {0.0, 0.0});
  XPlan const workingPlane(XPoint3(0.0, 0.0, 50.0), XVecteur3(0.0, 1.0, 1.0));
  std::int32_t const expectedType[] = {10, 6, 3, 6, 6, 6, 6};
  for (std::uint32_t index = 0; index < 7; ++index) {
    SCOPED_TRACE(index);
    std::unique_ptr<Projection> p = camera.InitProjection(index, workingPlane);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetType(), expectedType[index]);
    XPoint3 origin;
    XVecteur3 normal;
    p->GetPlanTravail(origin, normal);
    ExpectPoint(origin, {0.0, 0.0, 50.0});
    EXPECT_TRUE(normal.EstParallele(XVecteur3(0.0, 1.0, 1.0)));
    if (index != 0)
      ExpectPoint(p->GetCible(), camera.fTarget);
  }
  // Cut and section views are the parallel view.
  XPoint3 const P(40.0, 70.0, -20.0);
  for (std::uint32_t index : {3u, 4u, 5u, 6u})
    ExpectPoint2(camera.InitProjection(index, workingPlane)->Projette(P),
                 camera.InitProjection(1, workingPlane)->Projette(P));
  ExpectPoint(camera.InitProjection(2, workingPlane)->GetObsClic(), camera.fEye);
  EXPECT_EQ(camera.InitProjection(7, workingPlane), nullptr);
  EXPECT_EQ(camera.InitProjection(0xFFFFFFFFu, workingPlane), nullptr);
}

namespace {

// The view coordinates OpenGL's utility library gives for a camera looking from eye at target with
// z up, onto a viewport of 2 × kHalf pixels centred on
// the target, one pixel per model unit at the target's depth.
class GluCamera {
public:
  static constexpr double kHalf = 1000.0;

  GluCamera(XPoint3 const& eye, XPoint3 const& target, bool perspective)
  {
    Photo const camera(target, eye, 1, 2, {0.0, 0.0});
    modelView_ = camera.GL_MatrixView(1);
    double const depth = (target - eye).Norme();
    double const near = 1.0;
    projection_.fill(0.0);
    if (perspective) {
      // glFrustum(−a, a, −a, a, near, far) with a = near · kHalf / depth.
      double const a = near * kHalf / depth;
      double const far = 1e7;
      projection_[0] = near / a;
      projection_[5] = near / a;
      projection_[10] = -(far + near) / (far - near);
      projection_[11] = -1.0;
      projection_[14] = -2.0 * far * near / (far - near);
    } else {
      // glOrtho(−kHalf, kHalf, −kHalf, kHalf, −1e7, 1e7).
      projection_[0] = 1.0 / kHalf;
      projection_[5] = 1.0 / kHalf;
      projection_[10] = -1.0 / 1e7;
      projection_[15] = 1.0;
    }
  }

  XPoint2 Project(XPoint3 const& P) const
  {
    GLint const viewport[4] = {0, 0, GLint(2 * kHalf), GLint(2 * kHalf)};
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    EXPECT_EQ(gluProject(P.x, P.y, P.z, modelView_.data(), projection_.data(), viewport, &x, &y, &z), GL_TRUE);
    // The camera's matrix scales by twice its scale of 1/2; OpenGL's y runs up like the view's.
    return {x - kHalf, y - kHalf};
  }

private:
  Photo::GLMatrix modelView_{};
  Photo::GLMatrix projection_{};
};

}  // namespace

TEST_F(Projections, ViewCoordinatesAgreeWithOpenGLsProjectionOfTheSameCamera)
{
  struct Camera {
    XPoint3 eye;
    XPoint3 target;
  };
  Camera const cameras[] = {
      {{0.0, -1000.0, 0.0}, {0.0, 0.0, 0.0}},
      {{4000.0, -3000.0, 2500.0}, {200.0, 100.0, 50.0}},
      {{-800.0, 600.0, 1500.0}, {-100.0, 0.0, 300.0}},
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> offset(-400.0, 400.0);
  for (Camera const& camera : cameras) {
    for (bool perspective : {false, true}) {
      SCOPED_TRACE(testing::Message() << "eye x " << camera.eye.x << (perspective ? " perspective" : " parallel"));
      auto p = perspective ? MakePerspective(camera.eye, camera.target) : MakeParallel(camera.eye, camera.target);
      GluCamera const oracle(camera.eye, camera.target, perspective);
      for (int i = 0; i < 25; ++i) {
        XPoint3 const P = camera.target + XVecteur3(offset(random), offset(random), offset(random));
        XPoint2 const theirs = oracle.Project(P);
        ExpectPoint2(p->Projette(P), theirs, 1e-6 * (1.0 + std::abs(theirs.x) + std::abs(theirs.y)));
      }
    }
  }
  // The plan view is the look-at from high above the origin with y up.
  ProjZ plan;
  Photo const planCamera({0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 1, 2, {0.0, 0.0});
  Photo::GLMatrix const modelView = planCamera.GL_MatrixView(0);
  Photo::GLMatrix projection{};
  projection[0] = projection[5] = 1.0 / GluCamera::kHalf;
  projection[10] = -1e-7;
  projection[15] = 1.0;
  GLint const viewport[4] = {0, 0, 2000, 2000};
  for (XPoint3 const& P : {XPoint3(120.0, -45.0, 30.0), XPoint3(-700.0, 300.0, -5.0)}) {
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    ASSERT_EQ(gluProject(P.x, P.y, P.z, modelView.data(), projection.data(), viewport, &x, &y, &z), GL_TRUE);
    ExpectPoint2(plan.Projette(P), {x - GluCamera::kHalf, y - GluCamera::kHalf}, 1e-6);
  }
}
