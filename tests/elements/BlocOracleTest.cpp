// Tilted axis walls and mitred corners against the tables of the independent oracle (oracle_bloc.py,
// rerun and compared by its own ctest).
#include "BlocStand.h"

#include "elements/building/IntersectionBloc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace blocstand;

namespace {

// One line of the table: two words, then as many numbers as follow. What each number means depends
// on the kind, and the tests below fix that layout.
struct Row {
  std::string kind, name;
  std::vector<double> numbers;
};

std::vector<Row> ReadTable()
{
  // A file that cannot be opened gives no rows and no error here; the row counts at the end of
  // both tests catch it.
  std::ifstream in(std::string(KUV_FIXTURES_DIR) + "/../elements/oracle_bloc.txt");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Row r;
    words >> r.kind >> r.name;
    double v = 0;
    // Reading stops at the first word that is not a number, leaving a short row that the size
    // checks refuse.
    while (words >> v)
      r.numbers.push_back(v);
    rows.push_back(r);
  }
  return rows;
}

// Indexes are not checked, so callers must have tested the size of the row first.
XPoint3 At(const std::vector<double>& n, std::size_t i)
{
  return XPoint3(n[i], n[i + 1], n[i + 2]);
}

std::vector<XPoint3> Points(const std::vector<double>& n, std::size_t from, std::size_t count)
{
  std::vector<XPoint3> out;
  for (std::size_t k = 0; k < count; ++k)
    out.push_back(At(n, from + 3 * k));
  return out;
}

// A centred axis wall from p0 to p1 in plan, h high: face 0 on the left of the axis.
Bloc PlanWall(double x0, double y0, double x1, double y1, double w, double h)
{
  // The two ends must differ, since the length divides below. An axis from (0,0) to (10,0) with w
  // = 4 gives left = (0,2).
  const double length = std::hypot(x1 - x0, y1 - y0);
  const XVecteur3 left(-(y1 - y0) / length * w / 2, (x1 - x0) / length * w / 2, 0);
  const XPoint3 a(x0, y0, 0), e(x1, y1, 0);
  const XPoint3 bas[4] = {a + left, e + left, e - left, a - left};
  XPoint3 haut[4];
  for (int i = 0; i < 4; ++i)
    haut[i] = bas[i] + XVecteur3(0, 0, h);
  Bloc b;
  b.SetPtBasHaut(bas, haut);
  return b;
}

}  // namespace

TEST(BlocOracleTest, TiltedAxisWallsMatchTheOracle)
{
  int rows = 0;
  for (const Row& r : ReadTable()) {
    if (r.kind != "tilt")
      continue;
    ++rows;
    // Layout: two axis points at 0 and 3, rising direction at 6, then W, B, H, J, V and tilt from
    // 9 to 14, and eight corners from 15. L is not in the table.
    ASSERT_EQ(r.numbers.size(), 15u + 24u) << r.name;
    const std::vector<double>& n = r.numbers;
    Stand s;
    const XPoint3 normal = At(n, 6);
    const std::uint32_t id =
        s.AddBlocHisto(1000, {HistoPoint::Pt(At(n, 0)), HistoPoint::Pt(At(n, 3)),
                              HistoPoint::Vec({normal.x, normal.y, normal.z})},
                       {n[9], n[10], n[11], n[12], 100000, n[13], n[14]});
    EXPECT_EQ(s.Replay(id), 0) << r.name;
    EXPECT_TRUE(SameCorners(*s.B(id), Points(n, 15, 8), 1e-4)) << r.name;
  }
  EXPECT_GE(rows, 20);
}

TEST(BlocOracleTest, MitredCornersMatchTheOracle)
{
  int rows = 0;
  for (const Row& r : ReadTable()) {
    if (r.kind != "mitre")
      continue;
    ++rows;
    // Layout: ends and width of each wall (0 to 4, 5 to 9), common height at 10, codes before at
    // 11 and 12 and after at 13 and 14, then eight corners per wall from 15 and 39.
    ASSERT_EQ(r.numbers.size(), 15u + 48u) << r.name;
    const std::vector<double>& n = r.numbers;
    Stand s;
    Bloc a = PlanWall(n[0], n[1], n[2], n[3], n[4], n[10]);
    Bloc b = PlanWall(n[5], n[6], n[7], n[8], n[9], n[10]);
    // The codes are passed by address and rewritten by the call, so they need variables of their
    // own.
    std::int16_t ca = std::int16_t(n[11]), cb = std::int16_t(n[12]);
    ASSERT_EQ(IntersectionBlocL(&a, &b, &ca, &cb), 1) << r.name;
    EXPECT_EQ(ca, std::int16_t(n[13])) << r.name;
    EXPECT_EQ(cb, std::int16_t(n[14])) << r.name;
    EXPECT_TRUE(SameCorners(a, Points(n, 15, 8), 1e-4)) << r.name;
    EXPECT_TRUE(SameCorners(b, Points(n, 39, 8), 1e-4)) << r.name;
  }
  // Without this floor an empty or renamed table would pass with nothing compared.
  EXPECT_GE(rows, 20);
}
