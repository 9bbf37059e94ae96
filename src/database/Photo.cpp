// The saved camera of a view: its stored form and its OpenGL matrices.
#include "database/Photo.h"

#include "foundation/TKuvFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Height of the plan view's eye above the origin.
constexpr double kPlanEyeHeight = 100000.0;
// The nearest a perspective's near plane comes to the eye.
constexpr double kMinNear = 10.0;

// Row-major while it is built; handed to OpenGL column-major.
struct Mat4 {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  Mat4 operator*(const Mat4& b) const
  {
    Mat4 p;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
          sum += m[r][k] * b.m[k][c];
        p.m[r][c] = sum;
      }
    return p;
  }

  Photo::GLMatrix ColumnMajor() const
  {
    Photo::GLMatrix out{};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        out[std::size_t(c * 4 + r)] = m[r][c];
    return out;
  }
};

Mat4 Scale(double s)
{
  Mat4 a;
  a.m[0][0] = a.m[1][1] = a.m[2][2] = s;
  return a;
}

Mat4 Translate(const XVecteur3& v)
{
  Mat4 a;
  a.m[0][3] = v.x;
  a.m[1][3] = v.y;
  a.m[2][3] = v.z;
  return a;
}

// A unit vector, or the zero vector left as it is (as OpenGL's utility library does).
XVecteur3 Unit(XVecteur3 v)
{
  double n = v.Norme();
  return n == 0.0 ? v : v / n;
}

// The look-at of OpenGL's utility library: rotation to the eye's frame, then the eye to the origin.
Mat4 LookAt(const XPoint3& eye, const XPoint3& centre, const XVecteur3& up)
{
  XVecteur3 f = Unit(centre - eye);
  XVecteur3 s = Unit(f ^ Unit(up));
  XVecteur3 u = s ^ f;
  Mat4 a;
  const XVecteur3 rows[3] = {s, u, -f};
  for (int r = 0; r < 3; ++r) {
    a.m[r][0] = rows[r].x;
    a.m[r][1] = rows[r].y;
    a.m[r][2] = rows[r].z;
  }
  XVecteur3 back;
  back.Init(eye);
  return a * Translate(-back);
}

// The box OpenGL's frustum loads; false where OpenGL refuses it and keeps the current matrix.
bool Frustum(double l, double r, double b, double t, double n, double f, Mat4& out)
{
  if (n <= 0.0 || f <= 0.0 || l == r || b == t || n == f)
    return false;
  out = Mat4{};
  out.m[0][0] = 2.0 * n / (r - l);
  out.m[0][2] = (r + l) / (r - l);
  out.m[1][1] = 2.0 * n / (t - b);
  out.m[1][2] = (t + b) / (t - b);
  out.m[2][2] = -(f + n) / (f - n);
  out.m[2][3] = -2.0 * f * n / (f - n);
  out.m[3][2] = -1.0;
  out.m[3][3] = 0.0;
  return true;
}

// The box OpenGL's orthographic projection loads; false where OpenGL refuses it.
bool Ortho(double l, double r, double b, double t, double n, double f, Mat4& out)
{
  if (l == r || b == t || n == f)
    return false;
  out = Mat4{};
  out.m[0][0] = 2.0 / (r - l);
  out.m[0][3] = -(r + l) / (r - l);
  out.m[1][1] = 2.0 / (t - b);
  out.m[1][3] = -(t + b) / (t - b);
  out.m[2][2] = -2.0 / (f - n);
  out.m[2][3] = -(f + n) / (f - n);
  return true;
}

}  // namespace

Photo::Photo() : fTarget(), fEye(), fNumerator(1), fDenominator(5000), fOffset() {}

Photo::Photo(const XPoint3& target, const XPoint3& eye, std::int32_t numerator, std::int32_t denominator,
             const XPoint2& offset)
    : fTarget(target), fEye(eye), fNumerator(numerator), fDenominator(denominator), fOffset(offset)
{
}

bool Photo::operator==(const Photo& other) const
{
  return fTarget == other.fTarget && fEye == other.fEye && fNumerator == other.fNumerator &&
         fDenominator == other.fDenominator && fOffset == other.fOffset;
}

std::int16_t Photo::Read(TKuvFile* file)
{
  Photo read;
  std::int16_t err = file->Read(&read.fTarget, 1);
  err |= file->Read(&read.fEye, 1);
  err |= file->Read(&read.fNumerator);
  err |= file->Read(&read.fDenominator);
  err |= file->Read(&read.fOffset);
  if (err == 0)
    *this = read;
  return err;
}

std::int16_t Photo::Write(TKuvFile* file) const
{
  std::int16_t err = file->Write(&fTarget, 1);
  err |= file->Write(&fEye, 1);
  err |= file->Write(&fNumerator);
  err |= file->Write(&fDenominator);
  err |= file->Write(&fOffset);
  return err;
}

void Photo::DoNeedDiskSpace(std::int32_t& total) const
{
  total += kDiskSize;
}

Photo::GLMatrix Photo::GL_MatrixView(std::uint32_t index) const
{
  if (fNumerator <= 0 || fDenominator <= 0)
    return Mat4{}.ColumnMajor();
  Mat4 view = Scale(2.0 * double(fNumerator) / double(fDenominator));
  if (index == kPlanView)
    return (view * LookAt(XPoint3(0.0, 0.0, kPlanEyeHeight), XPoint3(), XVecteur3(0.0, 1.0, 0.0))).ColumnMajor();

  XVecteur3 sight = fTarget - fEye;
  if (sight.x == 0.0 && sight.y == 0.0) {
    // Looking straight up or down: the up vector can no longer be the vertical.
    XVecteur3 up(0.0, sight.z >= 0.0 ? 1.0 : -1.0, 0.0);
    XPoint3 eye(-fEye.x, -fEye.y, -fEye.z);
    XPoint3 target(-fTarget.x, -fTarget.y, -fTarget.z);
    return (view * LookAt(eye, target, up)).ColumnMajor();
  }
  return (view * LookAt(fEye, fTarget, XVecteur3(0.0, 0.0, 1.0))).ColumnMajor();
}

Photo::GLMatrix Photo::GL_MatrixProjection(std::uint32_t index, int width, int height, XPoint3 corner1,
                                           XPoint3 corner2) const
{
  const Mat4 identity;
  XPoint3 eye = index == kPlanView ? XPoint3(0.0, 0.0, kPlanEyeHeight) : fEye;
  XPoint3 target = index == kPlanView ? XPoint3() : fTarget;
  XVecteur3 back = Unit(eye - target);
  if (fNumerator <= 0 || fDenominator <= 0 || back.EstVide())
    return identity.ColumnMajor();

  // Depths of the box corners along the sight, measured from the eye. The nearest starts at the
  // target's depth, so a box wholly beyond the target still gets its near plane at the target.
  double nearest = (eye - target).Norme();
  double farthest = 0.0;
  for (int i = 0; i < 8; ++i) {
    XPoint3 corner((i & 1) ? corner2.x : corner1.x, (i & 2) ? corner2.y : corner1.y,
                   (i & 4) ? corner2.z : corner1.z);
    double depth = (eye - corner) * back;
    nearest = std::min(nearest, depth);
    farthest = i == 0 ? depth : std::max(farthest, depth);
  }
  double r = double(fNumerator) / double(fDenominator);
  double nearPlane = 2.0 * r * nearest - 1.0;
  double farPlane = 2.0 * r * farthest + 1.0;

  Mat4 projection;
  bool made = false;
  if (index == kPerspectiveView) {
    double n = std::max(kMinNear, nearPlane);
    double d = (eye - target).Norme();
    double halfWidth = width / (2.0 * r);
    double halfHeight = height / (2.0 * r);
    made = Frustum(n * (fOffset.x - halfWidth) / d, n * (fOffset.x + halfWidth) / d,
                   n * (fOffset.y - halfHeight) / d, n * (fOffset.y + halfHeight) / d, n, farPlane, projection);
  } else {
    int halfWidth = width / 2;
    int halfHeight = height / 2;
    made = Ortho(2.0 * (r * fOffset.x - halfWidth), 2.0 * (r * fOffset.x + halfWidth),
                 2.0 * (r * fOffset.y - halfHeight), 2.0 * (r * fOffset.y + halfHeight), nearPlane, farPlane,
                 projection);
  }
  return (made ? projection : identity).ColumnMajor();
}
