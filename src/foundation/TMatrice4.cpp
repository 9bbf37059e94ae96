// Matrices: builders, composition, rotation about any axis, mirror, application to points, 3×3 inverse.
#include "foundation/TMatrice4.h"

#include "foundation/LPlan.h"
#include "foundation/TAngle.h"
#include "foundation/XPlan.h"

#include <cmath>
#include <cstring>

namespace {

// IsIdentite compares raw bytes with this table, so its zeros must stay positive zeros.
constexpr double kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// The fourth row is ignored and nothing is divided by a fourth coordinate, so the result is right
// for affine matrices alone.
XPoint3 Apply(double const (*m)[4], XPoint3 const& p)
{
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// The rotation of the axis about x that brings it into the xz-plane (c = â.z/d, s = â.y/d).
TMatrice4 RotationX(double c, double s)
{
  TMatrice4 r;
  r.m[1][1] = c;
  r.m[2][2] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  return r;
}

// The rotation about y that brings an axis of the xz-plane onto +z (c = d, s = â.x).
TMatrice4 RotationY(double c, double s)
{
  TMatrice4 r;
  r.m[0][0] = c;
  r.m[2][2] = c;
  r.m[0][2] = s;
  r.m[2][0] = -s;
  return r;
}

TMatrice4 Translation(double tx, double ty, double tz)
{
  TMatrice4 r;
  r.InitTranslate(tx, ty, tz);
  return r;
}

}  // namespace

void TMatrice4::Identite()
{
  InitMatrice4(kIdentity);
}

void TMatrice4::InitMatrice4(double const (*a)[4])
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      m[r][c] = a[r][c];
}

void TMatrice4::InitTranslate(double tx, double ty, double tz)
{
  Identite();
  m[0][3] = tx;
  m[1][3] = ty;
  m[2][3] = tz;
}

void TMatrice4::InitScale(double sx, double sy, double sz)
{
  Identite();
  m[0][0] = sx;
  m[1][1] = sy;
  m[2][2] = sz;
}

void TMatrice4::InitRotZ(TAngle const* a)
{
  double const c = std::cos(a->GetAngleRadian());
  double const s = std::sin(a->GetAngleRadian());
  Identite();
  m[0][0] = c;
  m[0][1] = -s;
  m[1][0] = s;
  m[1][1] = c;
}

void TMatrice4::InitMatrice4(XVecteur3 const* u, XVecteur3 const* v, XVecteur3 const* w, XPoint3 const* o)
{
  double const frame[4][4] = {{u->x, v->x, w->x, o->x},
                              {u->y, v->y, w->y, o->y},
                              {u->z, v->z, w->z, o->z},
                              {0, 0, 0, 1}};
  InitMatrice4(frame);
}

// Mirrors by entering the plane's frame, negating w and coming back. With o = (0, 0, 5) and w =
// (0, 0, 1), a point at z = 7 has w-coordinate 2, which becomes −2 and returns as z = 3.
void TMatrice4::InitSymetriePlan(XPoint3 const* o, XVecteur3 const* n)
{
  XVecteur3 u;
  XVecteur3 v;
  XVecteur3 w;
  XPlan(*o, *n).GetVecDirH(u, v, w);
  TMatrice4 toModel;
  toModel.InitMatrice4(&u, &v, &w, o);
  TMatrice4 mirror;
  mirror.InitScale(1, 1, -1);
  XVecteur3 const origin(o->x, o->y, o->z);
  // The inverse is written directly as the transposed axes with the origin projected on them,
  // which holds only while u, v and w are unit vectors at right angles.
  double const toFrame[4][4] = {{u.x, u.y, u.z, -(origin * u)},
                                {v.x, v.y, v.z, -(origin * v)},
                                {w.x, w.y, w.z, -(origin * w)},
                                {0, 0, 0, 1}};
  TMatrice4 inverse;
  inverse.InitMatrice4(toFrame);
  Identite();
  ProdMat(&toModel);
  ProdMat(&mirror);
  ProdMat(&inverse);
}

// The rightmost factor acts first, so the calls below run in the reverse of the order a point
// meets them: o goes to the origin, the axis onto +z, the turn is made about z, and the first
// three factors undo the move.
int32_t TMatrice4::SetRot(XPoint3 const* o, XVecteur3 const* a, TAngle const* t)
{
  Identite();
  double const length = a->Norme();
  if (length < gToleranceMath || length == 0.0)
    return -1;
  XVecteur3 axis = *a;
  axis.Normer(1.0);
  // d is the length of the unit axis's projection on the yz-plane. At 0 the axis runs along x,
  // already in the xz-plane, so both turns about x are skipped along with their division by d.
  double d = std::sqrt(axis.y * axis.y + axis.z * axis.z);
  if (std::fabs(d) < gToleranceMath)
    d = 0.0;

  InitTranslate(o->x, o->y, o->z);
  TMatrice4 step;
  if (d != 0.0) {
    step = RotationX(axis.z / d, axis.y / d);
    ProdMat(&step);
  }
  step = RotationY(d, axis.x);
  ProdMat(&step);
  step.InitRotZ(t);
  ProdMat(&step);
  // The negated sines carry the axis onto +z: for the axis (1, 0, 0), d is 0 and this step takes
  // it to (0, 0, 1).
  step = RotationY(d, -axis.x);
  ProdMat(&step);
  if (d != 0.0) {
    step = RotationX(axis.z / d, -axis.y / d);
    ProdMat(&step);
  }
  step = Translation(-o->x, -o->y, -o->z);
  ProdMat(&step);
  return 0;
}

void TMatrice4::ProdMat(TMatrice4 const* b)
{
  // Sums go to a separate array because the entries of m are still being read, through b as well
  // when b is this matrix.
  double product[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k)
        sum += m[r][k] * b->m[k][c];
      product[r][c] = sum;
    }
  }
  InitMatrice4(product);
}

// The translation acts before the matrix: after a scale by 2, SetTranslate(1, 0, 0) sends the
// origin to x = 2.
void TMatrice4::SetTranslate(double tx, double ty, double tz)
{
  TMatrice4 const b = Translation(tx, ty, tz);
  ProdMat(&b);
}

void TMatrice4::SetHomothetie(double sx, double sy, double sz)
{
  TMatrice4 b;
  b.InitScale(sx, sy, sz);
  ProdMat(&b);
}

void TMatrice4::SetSymetriePlan(XPoint3 const* o, XVecteur3 const* n)
{
  TMatrice4 b;
  b.InitSymetriePlan(o, n);
  ProdMat(&b);
}

bool TMatrice4::IsIdentite() const
{
  return std::memcmp(m, kIdentity, sizeof m) == 0;
}

void TMatrice4::Transforme(XPoint3* p, uint32_t n) const
{
  for (uint32_t i = 0; i < n; ++i)
    p[i] = Apply(m, p[i]);
}

void TMatrice4::Transforme(Point3* p, uint32_t n) const
{
  for (uint32_t i = 0; i < n; ++i)
    p[i].Init(Apply(m, XPoint3(p[i].x, p[i].y, p[i].z)));
}

TMatrice3::TMatrice3() : rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}

TMatrice3::TMatrice3(XVecteur3 const* a, XVecteur3 const* b, XVecteur3 const* c) : rows{*a, *b, *c} {}

// The products are complete before out is written, so out may be this matrix. For the diagonal 2,
// 4, 5, b ^ c is (20, 0, 0) and the determinant 40, giving 0.5 as the first entry.
bool TMatrice3::Inverse(TMatrice3* out) const
{
  XVecteur3 const& a = rows[0];
  XVecteur3 const& b = rows[1];
  XVecteur3 const& c = rows[2];
  // The columns of the inverse are the cross products of pairs of rows, over the determinant.
  XVecteur3 const bc = b ^ c;
  XVecteur3 const ca = c ^ a;
  XVecteur3 const ab = a ^ b;
  double const det = a * bc;
  if (det == 0.0)
    return true;
  out->rows[0] = XVecteur3(bc.x, ca.x, ab.x) / det;
  out->rows[1] = XVecteur3(bc.y, ca.y, ab.y) / det;
  out->rows[2] = XVecteur3(bc.z, ca.z, ab.z) / det;
  return false;
}
