// Matrices against independent long double products and closed formulas: composition, rotation
// about any axis, mirrors, application to real and integer points, and the 3×3 inverse.
#include "foundation/TMatrice4.h"

#include "foundation/LPlan.h"
#include "foundation/TAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Wide = long double;

// Long double counterpart of TMatrice4, indexed row then column, so expected values are computed
// without calling the matrix code under test.
struct WideMatrix {
  Wide m[4][4];
};

WideMatrix Widen(TMatrice4 const& a)
{
  WideMatrix w{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      w.m[r][c] = a.m[r][c];
  return w;
}

WideMatrix Product(WideMatrix const& a, WideMatrix const& b)
{
  // The empty braces set all sixteen sums to zero; the loop below only adds to them.
  WideMatrix p{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k)
        p.m[r][c] += a.m[r][k] * b.m[k][c];
  return p;
}

// The tolerance is absolute, and the expected entry is narrowed to double only at the comparison.
// A failure names the entry by row and column, so "entry 21" is row 2, column 1.
void ExpectMatrix(TMatrice4 const& a, WideMatrix const& expected, double tol)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(a.m[r][c], static_cast<double>(expected.m[r][c]), tol) << "entry " << r << c;
}

TMatrice4 FromRows(double const (&rows)[4][4])
{
  TMatrice4 a;
  a.InitMatrice4(rows);
  return a;
}

// The tolerance is absolute too, so callers with large coordinates or a known approximation pass a
// wider one than the default.
void ExpectPoint(XPoint3 const& p, Wide x, Wide y, Wide z, double tol = 1e-9)
{
  EXPECT_NEAR(p.x, static_cast<double>(x), tol);
  EXPECT_NEAR(p.y, static_cast<double>(y), tol);
  EXPECT_NEAR(p.z, static_cast<double>(z), tol);
}

// Transforme writes over the points it is given. Taking p by value keeps the caller's probe intact
// for computing the expected result.
XPoint3 Transformed(TMatrice4 const& a, XPoint3 p)
{
  a.Transforme(&p, 1);
  return p;
}

// The rotation of p by angle about the axis through o along a (right-hand rule), by Rodrigues'
// formula in long double.
void RotateWide(XPoint3 const& p, XPoint3 const& o, XVecteur3 const& a, double angle, Wide out[3])
{
  // The axis may have any length except zero, because the next line divides by it.
  Wide const len = std::sqrt(Wide(a.x) * a.x + Wide(a.y) * a.y + Wide(a.z) * a.z);
  Wide const k[3] = {a.x / len, a.y / len, a.z / len};
  // The coordinates are widened before the subtraction, so the offset from o is not first rounded
  // to double.
  Wide const v[3] = {Wide(p.x) - o.x, Wide(p.y) - o.y, Wide(p.z) - o.z};
  Wide const c = std::cos(Wide(angle));
  Wide const s = std::sin(Wide(angle));
  Wide const dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
  Wide const cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
  Wide const origin[3] = {o.x, o.y, o.z};
  // With p = (2, 0, 0), o = (1, 0, 0) and a quarter turn about z, v is (1, 0, 0), cross is (0, 1,
  // 0) and dot is 0. The result is o + cross = (1, 1, 0).
  for (int i = 0; i < 3; ++i)
    out[i] = origin[i] + v[i] * c + cross[i] * s + k[i] * dot * (1 - c);
}

TAngle Radians(double a)
{
  TAngle t;
  t.SetAngleRadian(a);
  return t;
}

// Both matrices are affine: the last row is 0, 0, 0, 1 and the translation sits in the last
// column. They do not commute, so a product taken in the wrong order shows.
double const kGeneral[4][4] = {{2, -1, 0.5, 10}, {0.25, 3, -2, -7}, {1, 1, 1, 4}, {0, 0, 0, 1}};
double const kOther[4][4] = {{0, 1, 0, -3}, {-1, 0, 0, 2}, {0, 0, 5, 0.125}, {0, 0, 0, 1}};
// Not affine: composition must still use all sixteen entries.
double const kFull[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};

}  // namespace

TEST(TMatrice4Compose, ProdMatIsTheRightProduct)
{
  // Each pointer addresses the first row of one of the constant arrays above, which is the form
  // InitMatrice4 accepts.
  struct Case {
    const char* name;
    double const (*a)[4];
    double const (*b)[4];
  };
  Case const cases[] = {
      {"affine by affine", kGeneral, kOther},
      {"reversed order", kOther, kGeneral},
      {"full matrices", kFull, kGeneral},
      {"by a full matrix", kOther, kFull},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    TMatrice4 a;
    a.InitMatrice4(c.a);
    TMatrice4 b;
    b.InitMatrice4(c.b);
    // The expected product has to be taken before ProdMat, which replaces a with a·b.
    WideMatrix const expected = Product(Widen(a), Widen(b));
    a.ProdMat(&b);
    ExpectMatrix(a, expected, 1e-12);
  }

  // Here the argument is the receiver itself, so ProdMat must not read entries it has already
  // overwritten. Entry (0, 0) of the square is 1·1 + 2·5 + 3·9 + 4·13 = 90.
  TMatrice4 square = FromRows(kFull);
  WideMatrix const expected = Product(Widen(square), Widen(square));
  square.ProdMat(&square);
  ExpectMatrix(square, expected, 1e-12);
}

TEST(TMatrice4Compose, ComposersActBeforeTheMatrixTheyJoin)
{
  // The scale is added second but acts first: x goes 1 → 2 → 12. The opposite order would give (1
  // + 10)·2 = 22.
  TMatrice4 a;
  a.InitTranslate(10, 0, 0);
  a.SetHomothetie(2, 2, 2);
  ExpectPoint(Transformed(a, XPoint3(1, 0, 0)), 12, 0, 0);

  // The translation acts first, giving (2, 3, 4), and the scale then gives (4, 9, 16). Scaling
  // first would give (3, 7, 13).
  TMatrice4 b;
  b.InitScale(2, 3, 4);
  b.SetTranslate(1, 1, 1);
  ExpectPoint(Transformed(b, XPoint3(1, 2, 3)), 4, 9, 16);

  // The same rule for a whole matrix: SetTranslate equals multiplying on the right by the matrix
  // InitTranslate builds. The mirror below is checked the same way.
  TMatrice4 general = FromRows(kGeneral);
  WideMatrix const before = Widen(general);
  general.SetTranslate(-3, 5, 0.5);
  TMatrice4 shift;
  shift.InitTranslate(-3, 5, 0.5);
  ExpectMatrix(general, Product(before, Widen(shift)), 1e-12);

  XPoint3 const o(1, 2, 3);
  XVecteur3 const n(0, 0, 1);
  TMatrice4 mirrorAfter = FromRows(kOther);
  mirrorAfter.SetSymetriePlan(&o, &n);
  TMatrice4 mirror;
  mirror.InitSymetriePlan(&o, &n);
  ExpectMatrix(mirrorAfter, Product(Widen(FromRows(kOther)), Widen(mirror)), 1e-12);
}

TEST(TMatrice4Apply, TransformeUsesTheFirstThreeRows)
{
  TMatrice4 const a = FromRows(kFull);
  XPoint3 pts[] = {{1, 2, 3}, {-4.5, 0.25, 1e6}, {0, 0, 0}};
  // Transforme works in place, so the inputs are copied for the expected values.
  XPoint3 const before[] = {pts[0], pts[1], pts[2]};
  a.Transforme(pts, 3);
  for (int i = 0; i < 3; ++i) {
    Wide const x = before[i].x, y = before[i].y, z = before[i].z;
    // The fourth row is not used: no division by x·13 + y·14 + z·15 + 16.
    ExpectPoint(pts[i], x + 2 * y + 3 * z + 4, 5 * x + 6 * y + 7 * z + 8, 9 * x + 10 * y + 11 * z + 12, 1e-6);
  }

  // The three vectors become columns and o the translation, so (1, 2, 3) maps to u + 2v + 3w + o =
  // (98, 201, 306). The length 2 of w is kept: the frame is not normalised.
  TMatrice4 frame;
  XVecteur3 const u(0, 1, 0), v(-1, 0, 0), w(0, 0, 2);
  XPoint3 const o(100, 200, 300);
  frame.InitMatrice4(&u, &v, &w, &o);
  ExpectPoint(Transformed(frame, XPoint3(1, 2, 3)), 100 - 2, 200 + 1, 300 + 6);
  EXPECT_EQ(frame.m[3][0], 0.0);
  EXPECT_EQ(frame.m[3][3], 1.0);
}

TEST(TMatrice4Apply, IntegerPointsAreTruncatedAndSaturated)
{
  // Conversion drops the fraction towards zero. Rounding down would turn −2.9 into −3 and −0.1
  // into −1, and rounding to nearest would turn 2.9 into 3.
  TMatrice4 a;
  a.InitTranslate(0.9, -0.9, 0.5);
  Point3 pts[] = {{2, -2, 0}, {-1, 1, -1}};
  a.Transforme(pts, 2);
  EXPECT_EQ(pts[0], Point3(2, -2, 0));   // 2.9, −2.9, 0.5
  EXPECT_EQ(pts[1], Point3(0, 0, 0));    // −0.1, 0.1, −0.5

  // The products are 3e12, −3e12 and NaN, none of which fits an int32. They are expected to become
  // the upper limit, the lower limit and, for NaN, the lower limit as well.
  TMatrice4 huge;
  huge.InitScale(1e12, -1e12, std::numeric_limits<double>::quiet_NaN());
  Point3 big(3, 3, 3);
  huge.Transforme(&big, 1);
  EXPECT_EQ(big, Point3(INT32_MAX, INT32_MIN, INT32_MIN));
}

TEST(TMatrice4Rotation, SetRotMatchesRodrigues)
{
  struct Case {
    XPoint3 o;
    XVecteur3 axis;
    double angle;
  };
  // The axes cover x in both directions, y, z, oblique directions and one almost along x. Most are
  // not unit vectors and several do not pass through the origin, so normalising and the shift to o
  // both matter.
  Case const cases[] = {
      {{1, 0, 0}, {0, 0, 1}, kPi / 2},      {{0, 0, 0}, {5, 0, 0}, kPi / 2},
      {{0, 0, 0}, {-3, 0, 0}, 1.0},         {{0, 0, 0}, {0, 2, 0}, kPi / 2},
      {{10, -20, 5}, {1, 2, 3}, 0.7},       {{-7, 3, 100}, {-4, 0.5, -2}, 4.0},
      {{0, 0, 0}, {1, 1e-7, 0}, 2.5},       {{2, 2, 2}, {0, -1, 1}, kPi},
  };
  XPoint3 const probes[] = {{2, 0, 0}, {0, 1, 0}, {-3, 4, 12}, {1000, -2000, 500}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis.x << ", " << c.axis.y << ", " << c.axis.z);
    TMatrice4 rot;
    ASSERT_EQ(rot.SetRot(c.o, c.axis, Radians(c.angle)), 0);
    for (XPoint3 const& p : probes) {
      Wide expected[3];
      // The angle is read back from a TAngle, so whatever storing it does to the value affects the
      // expected and the actual rotation alike.
      RotateWide(p, c.o, c.axis, Radians(c.angle).GetAngleRadian(), expected);
      // An axis within 1e-5 of x is taken as x itself.
      double const tol = c.axis.y == 1e-7 ? 1e-3 : 1e-9;
      // Replacing the axis (1, 1e-7, 0) by x tilts it by 1e-7 radian. The farthest probe is about
      // 2291 from the origin, so it moves by at most about 2 · 1e-7 · 2291 ≈ 4.6e-4, inside the
      // 1e-3 allowed.
      ExpectPoint(Transformed(rot, p), expected[0], expected[1], expected[2], tol);
    }
    EXPECT_EQ(rot.m[3][0], 0.0);
    EXPECT_EQ(rot.m[3][3], 1.0);
  }

  // These results are written out by hand and so do not depend on RotateWide. Using quarter twice
  // also shows that SetRot replaces the matrix instead of composing with it.
  TMatrice4 quarter;
  quarter.SetRot(XPoint3(1, 0, 0), XVecteur3(0, 0, 1), Radians(kPi / 2));
  ExpectPoint(Transformed(quarter, XPoint3(2, 0, 0)), 1, 1, 0);
  quarter.SetRot(XPoint3(0, 0, 0), XVecteur3(5, 0, 0), Radians(kPi / 2));
  ExpectPoint(Transformed(quarter, XPoint3(0, 1, 0)), 0, 0, 1);

  // The cosine of the double nearest π/2 is about 6e-17, not zero, hence a tiny tolerance instead
  // of exact equality.
  TMatrice4 rotZ;
  TAngle const right = Radians(kPi / 2);
  rotZ.InitRotZ(&right);
  ExpectPoint(Transformed(rotZ, XPoint3(1, 0, 0)), 0, 1, 0, 1e-15);
}

TEST(TMatrice4Rotation, DegenerateAxisGivesTheIdentity)
{
  // The axis lengths are 1e-6, 0 and about 7.1e-6. The matrix starts as kGeneral, so the identity
  // found afterwards must have been written by the failing SetRot and is not a leftover.
  for (XVecteur3 const& axis : {XVecteur3(0, 0, 0.000001), XVecteur3(0, 0, 0), XVecteur3(5e-6, 5e-6, 0)}) {
    TMatrice4 rot = FromRows(kGeneral);
    EXPECT_EQ(rot.SetRot(XPoint3(3, 4, 5), axis, Radians(1.0)), -1);
    EXPECT_TRUE(rot.IsIdentite());
  }
}

TEST(TMatrice4Mirror, InitSymetriePlanReflectsAcrossThePlane)
{
  struct Case {
    XPoint3 o;
    XVecteur3 n;
  };
  // The first two cases describe the same plane with normals of different length and opposite
  // direction, so both must give the same reflection.
  Case const cases[] = {
      {{0, 0, 10}, {0, 0, 1}}, {{0, 0, 10}, {0, 0, -4}}, {{5, 0, 0}, {2, 0, 0}},
      {{1, 2, 3}, {1, 1, 1}},  {{-50, 7, 0}, {0.3, -4, 2}}, {{0, 0, 0}, {0, 1, 0}},
  };
  XPoint3 const probes[] = {{3, 4, 15}, {0, 0, 0}, {-7, 2.5, 1000}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "normal " << c.n.x << ", " << c.n.y << ", " << c.n.z);
    TMatrice4 mirror;
    mirror.InitSymetriePlan(&c.o, &c.n);
    Wide const len = std::sqrt(Wide(c.n.x) * c.n.x + Wide(c.n.y) * c.n.y + Wide(c.n.z) * c.n.z);
    Wide const k[3] = {c.n.x / len, c.n.y / len, c.n.z / len};
    for (XPoint3 const& p : probes) {
      // s is the signed distance from the plane along the unit normal, and removing it twice lands
      // on the far side. For z = 15 and the plane z = 10, s is 5 and the result 5. With the normal
      // (0, 0, −4), s and k both change sign, which leaves the product unchanged.
      Wide const s = (Wide(p.x) - c.o.x) * k[0] + (Wide(p.y) - c.o.y) * k[1] + (Wide(p.z) - c.o.z) * k[2];
      ExpectPoint(Transformed(mirror, p), p.x - 2 * s * k[0], p.y - 2 * s * k[1], p.z - 2 * s * k[2]);
    }
  }
  XPoint3 const o(0, 0, 10);
  XVecteur3 const up(0, 0, 1);
  TMatrice4 mirror;
  mirror.InitSymetriePlan(&o, &up);
  ExpectPoint(Transformed(mirror, XPoint3(3, 4, 15)), 3, 4, 5);

  // No normal: the frame falls back to the horizontal one, so the mirror is across z = o.z.
  XVecteur3 const none(0, 0, 0);
  // Across z = 3, the height 10 becomes 2·3 − 10 = −4, while x and y stay.
  XPoint3 const centre(1, 2, 3);
  mirror.InitSymetriePlan(&centre, &none);
  ExpectPoint(Transformed(mirror, XPoint3(7, -8, 10)), 7, -8, -4);
}

TEST(TMatrice4Identity, IsIdentiteComparesEveryBit)
{
  TMatrice4 a = FromRows(kGeneral);
  a.Identite();
  EXPECT_TRUE(a.IsIdentite());
  // Composing with a zero translation must leave each entry bit for bit the same, without
  // introducing a negative zero.
  a.SetTranslate(0, 0, 0);
  EXPECT_TRUE(a.IsIdentite());
  EXPECT_TRUE(TMatrice4().IsIdentite());
  // −0.0 compares equal to 0.0 as a number, so only a comparison of bits can reject it.
  a.m[2][1] = -0.0;
  EXPECT_FALSE(a.IsIdentite());
  a.Identite();
  // Doubles just above 1 are about 2.2e-16 apart, so adding 3e-16 reaches the next one. Adding
  // 1e-16 would round back to exactly 1.0 and test nothing.
  a.m[3][3] = 1.0 + 1e-16 * 3;
  EXPECT_FALSE(a.IsIdentite());

  Transformation const t;
  EXPECT_TRUE(t.matrice.IsIdentite());
  EXPECT_TRUE(t.matrice2.IsIdentite());
  EXPECT_EQ(t.reels[0], 0.0);
  EXPECT_EQ(t.reels[1], 0.0);
  for (int16_t v : t.entiers)
    EXPECT_EQ(v, 0);
}

TEST(TMatrice3Inverse, InverseTimesMatrixIsTheIdentity)
{
  struct Case {
    XVecteur3 a, b, c;
  };
  // All three are invertible. The second has determinant −24 + 40 − 15 = 1, so its inverse has
  // integer entries.
  Case const cases[] = {
      {{2, 0, 0}, {0, 4, 0}, {0, 0, 0.5}},
      {{1, 2, 3}, {0, 1, 4}, {5, 6, 0}},
      {{0.3, -7, 2}, {11, 0.01, -4}, {-2, 5, 9}},
  };
  for (Case const& c : cases) {
    TMatrice3 const m(&c.a, &c.b, &c.c);
    TMatrice3 inv;
    // Inverse returns true when the matrix is singular, so false means that inv was filled.
    ASSERT_FALSE(m.Inverse(&inv));
    for (int r = 0; r < 3; ++r) {
      for (int col = 0; col < 3; ++col) {
        Wide sum = 0;
        for (int k = 0; k < 3; ++k) {
          // A row is a vector with named components, so the column number has to be mapped to x, y
          // or z.
          double const mk = k == 0 ? m.rows[r].x : k == 1 ? m.rows[r].y : m.rows[r].z;
          double const ik = col == 0 ? inv.rows[k].x : col == 1 ? inv.rows[k].y : inv.rows[k].z;
          sum += Wide(mk) * ik;
        }
        EXPECT_NEAR(static_cast<double>(sum), r == col ? 1.0 : 0.0, 1e-12) << r << col;
      }
    }
  }
  TMatrice3 const diagonal(&cases[0].a, &cases[0].b, &cases[0].c);
  TMatrice3 inv;
  diagonal.Inverse(&inv);
  // The diagonal holds powers of two, whose reciprocals are exact in binary, so exact equality can
  // be required.
  EXPECT_EQ(inv.rows[0], XVecteur3(0.5, 0, 0));
  EXPECT_EQ(inv.rows[1], XVecteur3(0, 0.25, 0));
  EXPECT_EQ(inv.rows[2], XVecteur3(0, 0, 2));
}

TEST(TMatrice3Inverse, SingularMatrixLeavesTheOutputAlone)
{
  // b is twice a, so the determinant is exactly zero with no rounding involved.
  XVecteur3 const a(1, 2, 3), b(2, 4, 6), c(0, 0, 1);
  TMatrice3 const singular(&a, &b, &c);
  // The output starts with a recognisable value in each row, so even a partial write before the
  // singular case is detected would show.
  XVecteur3 const marker(9, 9, 9);
  TMatrice3 out(&marker, &marker, &marker);
  EXPECT_TRUE(singular.Inverse(&out));
  for (XVecteur3 const& row : out.rows)
    EXPECT_EQ(row, marker);
  TMatrice3 const identity;
  EXPECT_EQ(identity.rows[1], XVecteur3(0, 1, 0));
}
