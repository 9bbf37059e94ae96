// The stand-in face of a section face: parallelogram of a triangle, quadrilateral without its inner
// corner, bounding rectangle of a polygon, and the refusals of degenerate faces.
#include "foundation/PlanProj.h"
#include "hiddenline/core/FaceEnglobante.h"

#include "foundation/AnomalyReportReader.h"
#include "foundation/PointChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void ExpectNoFace(XPoint3 const* out)
{
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(out[i], XPoint3(0, 0, 0)) << "corner " << i;
}

// The tolerances of a running engine and an empty anomaly report for each test.
class StandInFaces : public ::testing::Test {
protected:
  void SetUp() override
  {
    savedEcart_ = XPlan::fEcart;
    savedEpsilon_ = PVX::epsilon;
    XPlan::InitEcart(0.1);
    PVX::InitEpsilon(2.0);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override
  {
    XPlan::fEcart = savedEcart_;
    PVX::epsilon = savedEpsilon_;
  }

  XPlan const floor_{XPoint3(1, 1, 0), XVecteur3(0, 0, 1)};

private:
  double savedEcart_ = 0.0;
  double savedEpsilon_ = 0.0;
};

}  // namespace

TEST_F(StandInFaces, UsableFacesGiveFourCorners)
{
  struct Case {
    const char* name;
    std::vector<XPoint3> pts;
    XPoint3 corners[4];
  };
  Case const cases[] = {
      {"triangle completed to a parallelogram", {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}},
       {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}},
      {"parallelogram kept as it is", {{0, 0, 0}, {10, 0, 0}, {14, 8, 0}, {4, 8, 0}},
       {{0, 0, 0}, {10, 0, 0}, {14, 8, 0}, {4, 8, 0}}},
      // Corner 1 lies inside the parallelogram its neighbours span at (13, -1): the three others
      // make the stand-in, starting from the corner opposite it.
      {"other quadrilateral drops the corner inside its neighbours' parallelogram",
       {{0, 0, 0}, {10, 0, 0}, {12, 8, 0}, {-1, 9, 0}}, {{-1, 9, 0}, {0, 0, 0}, {13, -1, 0}, {12, 8, 0}}},
      {"six points give their bounding rectangle",
       {{0, 0, 0}, {8, 1, 0}, {3, -2, 0}, {5, 3, 0}, {2, 2, 0}, {7, -1, 0}},
       {{0, -2, 0}, {0, 3, 0}, {8, 3, 0}, {8, -2, 0}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    XPoint3 out[4];
    ASSERT_EQ(GetFaceEnglobante(floor_, out, c.pts.data(), static_cast<int32_t>(c.pts.size())), 1);
    for (int i = 0; i < 4; ++i)
      ExpectPoint(out[i], c.corners[i]);
  }

  // A crossed outline is uncrossed first: the corners then run round the square.
  XPoint3 const bowTie[4] = {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}};
  XPoint3 out[4];
  ASSERT_EQ(GetFaceEnglobante(floor_, out, bowTie, 4), 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_DOUBLE_EQ((out[(i + 1) % 4] - out[i]).Norme(), 10.0) << "side " << i;

  // In a vertical plane the rectangle is taken along its horizontal X and upright Y.
  XPlan const wall(XPoint3(0, 0, 0), XVecteur3(0, -1, 0));
  XPoint3 const onWall[5] = {{1, 0, 0}, {6, 0, 2}, {2, 0, 9}, {4, 0, 4}, {3, 0, 1}};
  ASSERT_EQ(GetFaceEnglobante(wall, out, onWall, 5), 1);
  XPoint3 const box[4] = {{1, 0, 0}, {1, 0, 9}, {6, 0, 9}, {6, 0, 0}};
  for (int i = 0; i < 4; ++i)
    ExpectPoint(out[i], box[i]);
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

TEST_F(StandInFaces, DegenerateFacesAreRefused)
{
  XPoint3 out[4];
  XPoint3 const aligned[3] = {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}};
  EXPECT_EQ(GetFaceEnglobante(floor_, out, aligned, 3), 0);
  ExpectNoFace(out);

  XPoint3 const two[2] = {{0, 0, 0}, {5, 5, 0}};
  out[0] = XPoint3(7, 7, 7);
  EXPECT_EQ(GetFaceEnglobante(floor_, out, two, 2), 0);
  ExpectNoFace(out);

  XPoint3 const line[5] = {{0, 3, 0}, {4, 3, 0}, {9, 3, 0}, {2, 3, 0}, {7, 3, 0}};
  EXPECT_EQ(GetFaceEnglobante(floor_, out, line, 5), 0);

  // Two corners within the near-point tolerance: refused, the corners as chosen kept.
  XPoint3 const thin[3] = {{0, 0, 0}, {1, 0, 0}, {0, 10, 0}};
  EXPECT_EQ(GetFaceEnglobante(floor_, out, thin, 3), 0);
  ExpectPoint(out[1], XPoint3(1, 0, 0));
  XPoint3 const narrow[4] = {{0, 0, 0}, {1, 0, 0}, {1, 10, 0}, {0, 10, 0}};
  EXPECT_EQ(GetFaceEnglobante(floor_, out, narrow, 4), 0);
  ExpectPoint(out[2], XPoint3(1, 10, 0));
  EXPECT_TRUE(ReadAnomalyReport().empty());

  EXPECT_EQ(GetFaceEnglobante(floor_, out, nullptr, 0), 0);
  ExpectNoFace(out);
  auto const rows = ReadAnomalyReport();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].reference, 442);
  EXPECT_EQ(rows[0].line, 46);
  EXPECT_EQ(rows[0].file, "Source/S2/Pers/S/Plan");
  EXPECT_EQ(rows[0].className, "Fonc. Plan");
}
