// The saved camera: its stored form and its OpenGL matrices, checked against a camera model
// written here from the usual look-at, frustum and orthographic definitions.
#include "database/Photo.h"
#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using streambytes::Bytes;
using streambytes::Hex;

namespace {

using M = Photo::GLMatrix;

// The array starts at zero, and steps of five walk the diagonal of a 4 x 4 matrix.
M Identity()
{
  M m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

// Column-major product a * b.
M Mul(const M& a, const M& b)
{
  // Row r of column c is at c * 4 + r. The product starts at zero because the loops add into it.
  // Applied to a point, it performs b first and then a.
  M p{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k)
        p[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
  return p;
}

struct V {
  double x, y, z;
};
V Sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not have zero length, since the division would then give no usable direction.
V Normalised(V a)
{
  double n = std::sqrt(Dot(a, a));
  return {a.x / n, a.y / n, a.z / n};
}

// A right-handed camera looking from eye at centre: its axes are the rows, and the eye goes to
// the origin.
M LookAt(V eye, V centre, V up)
{
  // This points from the centre back to the eye, because an OpenGL camera looks along its own
  // negative z axis.
  V back = Normalised(Sub(eye, centre));
  // The up vector must not be parallel to the sight, or the cross product is zero and cannot be
  // normalised. The top axis needs no normalising, being the product of two perpendicular unit
  // vectors.
  V right = Normalised(Cross(up, back));
  V top = Cross(back, right);
  M m = Identity();
  const V axes[3] = {right, top, back};
  for (int r = 0; r < 3; ++r) {
    m[0 * 4 + r] = axes[r].x;
    m[1 * 4 + r] = axes[r].y;
    m[2 * 4 + r] = axes[r].z;
    // The last column moves the eye to the origin once the axes have turned.
    m[3 * 4 + r] = -Dot(axes[r], eye);
  }
  return m;
}

M UniformScale(double s)
{
  M m = Identity();
  // Element 15 stays 1, so the scale acts on x, y and z and is not divided away.
  m[0] = m[5] = m[10] = s;
  return m;
}

M Frustum(double l, double r, double b, double t, double n, double f)
{
  M m{};
  m[0] = 2 * n / (r - l);
  m[5] = 2 * n / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  // This copies -z into w, so the later division by w shrinks distant points. Element 15 stays 0
  // for the same reason. A depth of n in front of the eye ends at -1 and a depth of f at +1.
  m[11] = -1;
  m[14] = -2 * f * n / (f - n);
  return m;
}

M Ortho(double l, double r, double b, double t, double n, double f)
{
  // Starting from the identity keeps w at 1, so size does not change with depth.
  M m = Identity();
  m[0] = 2 / (r - l);
  m[5] = 2 / (t - b);
  m[10] = -2 / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  return m;
}

// Near and far depths of a box seen from eye towards target, as the view fits them: twice the scaled
// distances along the sight, widened by one on each side; the near depth goes no farther than the
// target.
void DepthRange(V eye, V target, V lo, V hi, double scale, double& n, double& f)
{
  V sight = Normalised(Sub(target, eye));
  // Starting from the eye-to-target distance is what keeps the near depth from passing the target.
  double nearest = std::sqrt(Dot(Sub(target, eye), Sub(target, eye)));
  double farthest = -1e300;
  for (double x : {lo.x, hi.x})
    for (double y : {lo.y, hi.y})
      for (double z : {lo.z, hi.z}) {
        // The distance is signed: a corner behind the eye gives a negative value.
        double d = Dot(Sub({x, y, z}, eye), sight);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
      }
  // With scale 0.02, a target at 1000 and a box from 3000 to 5000, nearest stays 1000. So n = 2 *
  // 0.02 * 1000 - 1 = 39 and f = 2 * 0.02 * 5000 + 1 = 201.
  n = 2 * scale * nearest - 1;
  f = 2 * scale * farthest + 1;
}

void ExpectMatrixNear(const M& got, const M& want)
{
  // The tolerance is 1e-9 for elements up to 1 in size and grows in proportion for larger ones.
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << "element " << i;
}

XPoint3 P(V v)
{
  return XPoint3(v.x, v.y, v.z);
}

}  // namespace

TEST(PhotoStorage, ReadsHandMadeBytesAndWritesThemBack)
{
  // Eight reals and two 32-bit integers, 72 bytes with no limits stored. The scale's 88 13 00 00
  // is 0x1388, which is 5000.
  Bytes stored = Hex(
      "00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 40  00 00 00 00 00 00 F0 BF "  // target (1, 2, -1)
      "00 00 00 00 00 40 8F 40  00 00 00 00 00 00 E0 3F  00 00 00 00 00 6A F8 40 "  // eye (1000, 0.5, 100000)
      "01 00 00 00  88 13 00 00 "                                                    // 1 : 5000
      "00 00 00 00 00 00 29 40  00 00 00 00 00 00 0C C0");                           // offset (12.5, -3.5)
  Photo photo;
  ASSERT_EQ(streambytes::ReadFrom(stored, [&](TKuvFile* f) { return photo.Read(f); }), 0);
  EXPECT_EQ(photo.fTarget, XPoint3(1, 2, -1));
  EXPECT_EQ(photo.fEye, XPoint3(1000, 0.5, 100000));
  EXPECT_EQ(photo.fNumerator, 1);
  EXPECT_EQ(photo.fDenominator, 5000);
  EXPECT_EQ(photo.fOffset, XPoint2(12.5, -3.5));
  EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return photo.Write(f); }), stored);
}

TEST(PhotoStorage, CutBytesLeaveTheCameraUnchanged)
{
  Photo photo(XPoint3(1, 2, 3), XPoint3(4, 5, 6), 1, 100, XPoint2(7, 8));
  Photo before = photo;
  // These 16 bytes hold two of the target's three reals, so the read runs out inside the first
  // point.
  Bytes cut = Hex("00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 40");
  EXPECT_EQ(streambytes::ReadFrom(cut, [&](TKuvFile* f) { return photo.Read(f); }), platform::kFileEndOfFile);
  EXPECT_EQ(photo, before);
}

TEST(PhotoView, ModelViewMatrixIsTheScaledLookAtOfTheView)
{
  struct Case {
    const char* what;
    std::uint32_t index;
    V eye, target;
    V lookFrom, lookAt, up;  // the look-at the view must make
  };
  // When the eye is straight above or below the target, the z axis lies along the sight and cannot
  // serve as up. The expected camera then takes the y axis, with its sign depending on the side,
  // and negates every coordinate of eye and target.
  const Case cases[] = {
      {"plan view ignores the camera", 0, {5, 5, 5}, {1, 2, 3}, {0, 0, 100000}, {0, 0, 0}, {0, 1, 0}},
      {"oblique parallel view", 1, {3000, -4000, 2500}, {100, 200, 0}, {3000, -4000, 2500}, {100, 200, 0}, {0, 0, 1}},
      {"perspective", 2, {-500, 800, 160}, {0, 0, 160}, {-500, 800, 160}, {0, 0, 160}, {0, 0, 1}},
      {"eye straight above: mirrored points", 1, {0, 0, 1000}, {0, 0, 0}, {0, 0, -1000}, {0, 0, 0}, {0, -1, 0}},
      {"eye straight below: mirrored points", 5, {10, 20, -300}, {10, 20, 50}, {-10, -20, 300}, {-10, -20, -50},
       {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Photo photo(P(c.target), P(c.eye), 1, 250, XPoint2(0, 0));
    // The scale 1 : 250 is doubled to 0.008 and multiplied from the left, so it applies after the
    // camera has placed the points.
    M want = Mul(UniformScale(2.0 / 250.0), LookAt(c.lookFrom, c.lookAt, c.up));
    ExpectMatrixNear(photo.GL_MatrixView(c.index), want);
  }
}

TEST(PhotoView, ProjectionMatrixFitsTheBoxDepth)
{
  struct Case {
    const char* what;
    std::uint32_t index;
    V eye, target;
    int width, height;
    V lo, hi;
  };
  // Index 2 is the perspective view and index 0 the plan view; the other indices used here are
  // parallel views.
  const Case cases[] = {
      {"perspective", 2, {1000, -2000, 500}, {0, 0, 0}, 800, 600, {-500, -500, 0}, {500, 500, 300}},
      {"perspective with the eye inside the box", 2, {0, 0, 100}, {0, 1000, 100}, 640, 480, {-50, -50, 0},
       {50, 2000, 200}},
      {"parallel view", 1, {0, -5000, 5000}, {0, 0, 0}, 400, 300, {-1000, -1000, 0}, {1000, 1000, 800}},
      {"parallel view of odd width", 4, {0, -5000, 5000}, {0, 0, 0}, 101, 75, {-1000, -1000, 0}, {1000, 1000, 800}},
      {"plan view ignores the camera", 0, {9, 9, 9}, {1, 1, 1}, 400, 300, {-1000, -1000, 0}, {1000, 1000, 800}},
      {"perspective of a box beyond the target", 2, {0, 0, 0}, {0, 1000, 0}, 400, 300, {-100, 30000, -100},
       {100, 50000, 100}},
      {"parallel view of a box beyond the target", 3, {0, 0, 0}, {0, 1000, 0}, 400, 300, {-100, 3000, -100},
       {100, 5000, 100}},
  };
  const double scale = 1.0 / 50.0;
  const XPoint2 offset(10, -5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Photo photo(P(c.target), P(c.eye), 1, 50, offset);
    // The plan view has a camera of its own, 100000 above the origin and looking down at it,
    // whatever the photo holds.
    V eye = c.index == 0 ? V{0, 0, 100000} : c.eye;
    V target = c.index == 0 ? V{0, 0, 0} : c.target;
    double n = 0;
    double f = 0;
    DepthRange(eye, target, c.lo, c.hi, scale, n, f);
    M want;
    if (c.index == 2) {
      // With the eye inside the box the fitted depth is 2 * 0.02 * -50 - 1 = -3, which a frustum
      // cannot use, so 10 takes its place.
      n = std::max(n, 10.0);
      double d = std::sqrt(Dot(Sub(eye, target), Sub(eye, target)));
      // Half the window is turned into model units at the target's distance: 800 pixels give 400 /
      // 0.02 = 20000. Multiplying by n / d then carries the window edges from the target to the
      // near plane.
      double hw = c.width / 2.0 / scale;
      double hh = c.height / 2.0 / scale;
      want = Frustum(n * (offset.x - hw) / d, n * (offset.x + hw) / d, n * (offset.y - hh) / d,
                     n * (offset.y + hh) / d, n, f);
    } else {
      // The parallel view halves the size in whole numbers, so a width of 101 gives 50, while the
      // perspective above keeps 50.5.
      int hw = c.width / 2;
      int hh = c.height / 2;
      // For width 101 and offset 10 the sides are 2 * (0.2 - 50) = -99.6 and 2 * (0.2 + 50) =
      // 100.4.
      want = Ortho(2 * (scale * offset.x - hw), 2 * (scale * offset.x + hw), 2 * (scale * offset.y - hh),
                   2 * (scale * offset.y + hh), n, f);
    }
    ExpectMatrixNear(photo.GL_MatrixProjection(c.index, c.width, c.height, P(c.lo), P(c.hi)), want);
  }
}

TEST(PhotoView, NearPlaneStaysTenInFrontOfTheEye)
{
  // The box starts behind the eye: the fitted near depth is negative, the frustum's stays 10.
  Photo photo(XPoint3(0, 1000, 0), XPoint3(0, 0, 0), 1, 1, XPoint2(0, 0));
  // At scale 1 the box reaches from 500 behind the eye to 500 in front, so the fitted near depth
  // would be -1001 and the far depth is 1001.
  M m = photo.GL_MatrixProjection(2, 100, 100, XPoint3(-10, -500, -10), XPoint3(10, 500, 10));
  double n = 10.0;
  double f = 2 * 500.0 + 1;
  EXPECT_NEAR(m[10], -(f + n) / (f - n), 1e-12);
  EXPECT_NEAR(m[14], -2 * f * n / (f - n), 1e-9);
}

TEST(PhotoView, CamerasOpenGLWouldRefuseLeaveTheIdentity)
{
  struct Case {
    const char* what;
    Photo photo;
    std::uint32_t index;
    int width;
  };
  const XPoint2 origin(0, 0);
  // The box lies at y from -600 to -500. Looking along +y, the first case gets a far depth of 2 *
  // -500 + 1 = -999, short of the near plane at 10. Zero width leaves no distance between left and
  // right, and an eye on the target leaves no sight direction.
  const Case cases[] = {
      {"box wholly behind the eye", Photo(XPoint3(0, 1000, 0), XPoint3(0, 0, 0), 1, 1, origin), 2, 100},
      {"no width", Photo(XPoint3(0, 1000, 0), XPoint3(0, 0, 0), 1, 1, origin), 1, 0},
      {"eye on the target", Photo(XPoint3(5, 5, 5), XPoint3(5, 5, 5), 1, 1, origin), 1, 100},
      {"no scale", Photo(XPoint3(0, 1000, 0), XPoint3(0, 0, 0), 0, 1, origin), 1, 100},
      {"negative scale", Photo(XPoint3(0, 1000, 0), XPoint3(0, 0, 0), 1, -5, origin), 2, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.photo.GL_MatrixProjection(c.index, c.width, 100, XPoint3(-10, -600, -10), XPoint3(10, -500, 10)),
              Identity());
  }
  // The view matrix also falls back to the identity for a zero scale, instead of collapsing every
  // point into one.
  EXPECT_EQ(Photo(XPoint3(0, 1000, 0), XPoint3(0, 0, 0), 0, 1, origin).GL_MatrixView(1), Identity());
}
