// Reshaping of wall blocks and openings: thickness, moving and leaning faces, turning faces, moving edges.
#include "elements/building/Bloc.h"

#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <cmath>

namespace {

// Six times the signed volume of the solid, its faces wound one way round: its sign is the solid's
// handedness. A face pushed through its opposite turns the solid inside out and flips the sign, though
// every face stays flat and convex.
double VolumeSigne(BlocGeo const& solid)
{
  XPoint3 b[4];
  XPoint3 h[4];
  for (std::uint32_t i = 0; i < 4; ++i) {
    b[i] = solid.StoredBas(i);
    h[i] = solid.StoredHaut(i);
  }
  // Cuts the face into triangles pqr and prs. Each determinant is six times the signed volume of
  // the tetrahedron the triangle makes with the origin.
  auto quad = [](XPoint3 const& p, XPoint3 const& q, XPoint3 const& r, XPoint3 const& s) {
    auto det = [](XPoint3 const& u, XPoint3 const& v, XPoint3 const& w) {
      return u.x * (v.y * w.z - v.z * w.y) - u.y * (v.x * w.z - v.z * w.x) + u.z * (v.x * w.y - v.y * w.x);
    };
    return det(p, q, r) + det(p, r, s);
  };
  // Relative to the first corner, so that far-off walls keep their digits.
  XPoint3 const o = b[0];
  for (std::uint32_t i = 0; i < 4; ++i) {
    b[i] = XPoint3(b[i].x - o.x, b[i].y - o.y, b[i].z - o.z);
    h[i] = XPoint3(h[i].x - o.x, h[i].y - o.y, h[i].z - o.z);
  }
  // The bottom is walked backwards and the top forwards so that both wind the same way seen from
  // outside. A unit cube whose corners run counter-clockwise from above totals +6, its mirror
  // image -6.
  double v = quad(b[3], b[2], b[1], b[0]) + quad(h[0], h[1], h[2], h[3]);
  for (std::uint32_t k = 0; k < 4; ++k) {
    std::uint32_t const n = (k + 1) % 4;
    v += quad(b[k], b[n], h[n], h[k]);
  }
  return v;
}

// The stored corners of a solid, kept aside so that an operation that fails leaves it as it was.
class CoinsSauves {
public:
  // Must be built before the first change: it records both the corners and the handedness that
  // Retourne compares with later.
  explicit CoinsSauves(BlocGeo const& solid) : fSens(VolumeSigne(solid))
  {
    for (std::uint32_t i = 0; i < 4; ++i) {
      fBas[i] = solid.StoredBas(i);
      fHaut[i] = solid.StoredHaut(i);
    }
  }
  void Remettre(BlocGeo& solid) const { solid.SetPtBasHaut(fBas, fHaut); }
  // Whether the solid now faces the other way round, or has no volume left, when it had one.
  bool Retourne(BlocGeo const& solid) const
  {
    double const now = VolumeSigne(solid);
    // From 6 to 3 the product is positive and the solid stands; from 6 to -2, to 0 or to
    // not-a-number counts as turned. A solid that began without volume is never reported.
    return fSens != 0.0 && !(now * fSens > 0.0);
  }

private:
  XPoint3 fBas[4];
  XPoint3 fHaut[4];
  double fSens;
};

// Callers test this before casting to unsigned, where -1 would become a huge index.
bool FaceValide(std::int16_t f)
{
  return f >= 0 && f < BlocGeo::kNbFaces;
}

bool AreteValide(std::int16_t e)
{
  return e >= 0 && e < 12;
}

XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b)
{
  return a + (b - a) / 2.0;
}

}  // namespace

// Solid

std::int16_t BlocGeo::ForceLargeur(double w, std::int16_t f)
{
  // The comparison is written so that a width that is not a number is refused as well.
  if (!(w >= 1.0) || !std::isfinite(w) || !FaceValide(f))
    return 1;
  XPlan plane;
  GetPlan(plane, std::uint32_t(f));
  // Face f stays put, and the opposite face is laid at distance w behind it along f's normal. With
  // f at x = 100 facing +x and w = 30, the other face goes to x = 70.
  XVecteur3 n = plane.GetNormal();
  n.Normer(w);
  XPlan inside(plane.GetOrigine() - n, n);
  const CoinsSauves before(*this);
  if (!AjusteSurPlan(&inside, GetFaceOppose(f), 1) || before.Retourne(*this)) {
    before.Remettre(*this);
    return 1;
  }
  Modified();
  return 0;
}

std::int16_t BlocGeo::ForceLargeurSym(double w, std::int16_t f)
{
  if (!(w >= 1.0) || !std::isfinite(w) || !FaceValide(f))
    return 1;
  const std::int16_t g = GetFaceOppose(f);
  XPlan pf, pg;
  GetPlan(pf, std::uint32_t(f));
  GetPlan(pg, std::uint32_t(g));
  // The difference of the two face normals gives one shared direction even when the faces are not
  // quite parallel. Both new planes use it, so the faces end up parallel, each w / 2 from m: 15
  // and 15 for a width of 30.
  XVecteur3 d = pf.GetNormal() - pg.GetNormal();
  d.Normer(w / 2.0);
  XPoint3 m;
  GetPt(&m, 26);
  const CoinsSauves before(*this);
  XPlan nouveauF(m + d, d), nouveauG(m - d, d);
  // The second fit is skipped if the first fails. If only the second fails, the first face has
  // already moved, which is why the corners are put back below.
  const bool placed = AjusteSurPlan(&nouveauF, f, 1) && AjusteSurPlan(&nouveauG, g, 1);
  if (!placed || before.Retourne(*this)) {
    before.Remettre(*this);
    return 1;
  }
  Modified();
  return 0;
}

// Moves face f by d, or through *p when d is zero; p is read only in that second case. With both
// set, the opposite face takes the same distance with its sign reversed.
std::int16_t BlocGeo::Elargir(XPoint3* p, double d, std::int16_t f, std::uint8_t both)
{
  if (!FaceValide(f) || !std::isfinite(d))
    return -1;
  XPlan plane;
  GetPlan(plane, std::uint32_t(f));
  if (d == 0.0) {
    // The distance must be measured before the origin moves, or it would be zero. It replaces d
    // because the opposite face needs it too.
    d = plane.DistanceAlgebrique(*p);
    plane.SetOrigine(*p);
  } else {
    plane.Ecarter(d);
  }
  const CoinsSauves before(*this);
  if (both) {
    XPlan opposite;
    GetPlanOppose(opposite, std::uint32_t(f));
    opposite.Ecarter(-d);
    if (!AjusteSurPlan(&opposite, GetFaceOppose(f), 1))
      return -1;
  }
  if (!AjusteSurPlan(&plane, f, 1)) {
    plane.Ecarter(-100.0);
    if (!AjusteSurPlan(&plane, f, 1)) {
      before.Remettre(*this);
      return -1;
    }
  }
  if (before.Retourne(*this)) {
    before.Remettre(*this);
    return -1;
  }
  Modified();
  return 0;
}

// Shifts faces 1, 3, 4 and 5 by the move from a to b, leaving the planes of faces 0 and 2
// unchanged. It succeeds as a whole or restores every corner.
std::int16_t BlocGeo::Dep4Faces(XPoint3* a, XPoint3* b)
{
  auto move = [this, a, b](std::int16_t k) {
    XPlan plane;
    GetPlan(plane, std::uint32_t(k));
    // Only the part of the move along the face's normal counts: for a face facing +x, going from x
    // = 10 to x = 35 shifts it by 25, and a move along the face shifts it by 0.
    plane.Ecarter(plane.DistanceAlgebrique(*b) - plane.DistanceAlgebrique(*a));
    return AjusteSurPlan(&plane, k, 1) != 0;
  };
  // The leading face may land on the trailing one when the move is longer than the solid: then the
  // trailing face goes first.
  auto pair = [&move](std::int16_t first, std::int16_t second) {
    if (move(first))
      return move(second);
    return move(second) && move(first);
  };
  const CoinsSauves before(*this);
  if (!pair(1, 3) || !pair(4, 5) || !IsCoherent() || before.Retourne(*this)) {
    before.Remettre(*this);
    return -1;
  }
  Modified();
  return 0;
}

// Wall block

std::int16_t Bloc::ForceFaceAng(double* angle, std::int16_t e, std::int16_t f, std::uint8_t both)
{
  // Edges 4 to 7 are refused: the angle is measured about an edge taken as horizontal.
  const bool horizontal = (e >= 0 && e < 4) || (e >= 8 && e < 12);
  std::int16_t lateral[2] = {-1, -1};
  GetFaceLateralSeg(e, lateral);
  if (!horizontal || !std::isfinite(*angle) || (f != lateral[0] && f != lateral[1]))
    return -1;
  const std::int16_t g = f == lateral[0] ? lateral[1] : lateral[0];
  XPoint3 a, b, oa, ob, ga, gb;
  GetSegment(std::uint32_t(e), a, b);
  GetSegment(std::uint32_t(GetSegOpposeFace(e, f)), oa, ob);
  GetSegment(std::uint32_t(GetSegOpposeFace(e, g)), ga, gb);
  // The leaned plane pivots about m on the edge itself. The point mo lies across face f and
  // settles the sense of the lean, and m2 lies across the other face and carries the parallel
  // plane.
  const XPoint3 m = Milieu(a, b), mo = Milieu(oa, ob), m2 = Milieu(ga, gb);
  XVecteur3 u = XVecteur3(0.0, 0.0, 1.0) ^ (b - a);
  u.Normer(1.0);
  // Turns u away from the rest of face f, so that the same angle leans either lateral face in a
  // consistent sense.
  if (XPlan(m, u).Sens(mo) > 0)
    u = -u;
  // The angle is the face's slope from the horizontal: 0 gives a vertical normal and a level face,
  // π/2 gives normal u and an upright face.
  const XVecteur3 n = XVecteur3(0.0, 0.0, 1.0) * std::cos(*angle) + u * std::sin(*angle);
  const CoinsSauves before(*this);
  XPlan leaned(m, n), parallel(m2, n);
  bool placed = AjusteSurPlan(&leaned, f, 0) != 0;
  if (placed && both)
    placed = AjusteSurPlan(&parallel, GetFaceOppose(f), 0) != 0;
  if (!placed || !IsCoherent() || before.Retourne(*this)) {
    before.Remettre(*this);
    return -1;
  }
  Modified();
  return 0;
}

// Moves edge e to the line where planA and planB meet, cut off by the two faces at its ends. Only
// the edge's two corners change. Parallel planes, or a line missing an end face, refuse before
// anything is stored.
std::int16_t Bloc::PoseArete(XPlan const& planA, XPlan const& planB, std::int16_t e, bool markWhenStored)
{
  XDroite line;
  line.Init(planA, planB);
  if (line.EstVide())
    return -1;
  std::int16_t ends[2];
  GetFaceExtremiteSeg(e, ends);
  XPlan end0, end1;
  GetPlan(end0, std::uint32_t(ends[0]));
  GetPlan(end1, std::uint32_t(ends[1]));
  XPoint3 first, second;
  if (!line.Intersection(end0, first) || !line.Intersection(end1, second))
    return -1;
  // The first end face must go with corner i and the second with corner j, or the edge would be
  // stored reversed.
  std::uint32_t i = 0, j = 0;
  GetSegCoins(e, &i, &j);
  const CoinsSauves before(*this);
  // Corners 0 to 3 are the bottom and 4 to 7 the top, so corner 6 is top corner 2.
  auto store = [this](std::uint32_t k, XPoint3 const& p) { k < 4 ? SetPtBas(p, k) : SetPtHaut(p, k - 4); };
  store(i, first);
  store(j, second);
  // With this set, the block is marked modified even if the test below restores its corners.
  if (markWhenStored)
    Modified();
  if (!IsCoherent() || before.Retourne(*this)) {
    before.Remettre(*this);
    return -1;
  }
  Modified();
  return 0;
}

std::int16_t Bloc::RotFace(double* angle, std::int16_t e, std::int16_t f)
{
  std::int16_t lateral[2] = {-1, -1}, far[2] = {-1, -1};
  GetFaceLateralSeg(e, lateral);
  GetSegLateral(e, far);
  if (!AreteValide(e) || !std::isfinite(*angle) || (f != lateral[0] && f != lateral[1]))
    return -1;
  // Edge l, across face f from e, is the hinge. Face g keeps its plane, so the turned edge slides
  // within it.
  const std::int16_t l = f == lateral[0] ? far[0] : far[1];
  const std::int16_t g = f == lateral[0] ? lateral[1] : lateral[0];
  XPoint3 a, b, la, lb;
  GetSegment(std::uint32_t(e), a, b);
  GetSegment(std::uint32_t(l), la, lb);
  const XPoint3 m = Milieu(a, b);
  XDroite farLine;
  farLine.Init(la, lb);
  const XPoint3 h = farLine.PlusProche(m);
  const XVecteur3 v = m - h;
  XVecteur3 n = GetNormal(std::uint32_t(f));
  // Given the length of v, the normal spans a circle about the hinge. With a radius of 100 and an
  // angle of 30°, p lies 86.6 along v and 50 along n; a zero angle gives back m.
  n.Normer(v.Norme());
  const XPoint3 p = h + v * std::cos(*angle) + n * std::sin(*angle);
  XPlan turned(p, la, lb), other;
  GetPlan(other, std::uint32_t(g));
  return PoseArete(turned, other, e, false);
}

std::int16_t Bloc::RotFace(XPoint3* p, std::int16_t e, std::int16_t f)
{
  std::int16_t lateral[2] = {-1, -1}, far[2] = {-1, -1};
  GetFaceLateralSeg(e, lateral);
  GetSegLateral(e, far);
  if (!AreteValide(e) || (f != lateral[0] && f != lateral[1]))
    return -1;
  const std::int16_t l = f == lateral[0] ? far[0] : far[1];
  const std::int16_t g = f == lateral[0] ? lateral[1] : lateral[0];
  XPoint3 la, lb;
  GetSegment(std::uint32_t(l), la, lb);
  // Here the plane is fixed by the hinge and the given point rather than by an angle.
  XPlan turned(*p, la, lb), other;
  GetPlan(other, std::uint32_t(g));
  return PoseArete(turned, other, e, true);
}

// Swings both faces beside edge e about their far edges until they pass through p. Their new
// common line, and so the edge, then passes through p too.
std::int16_t Bloc::ChangeCoin(XPoint3* p, std::int16_t e)
{
  if (!AreteValide(e))
    return -1;
  std::int16_t far[2];
  GetSegLateral(e, far);
  XPoint3 a0, b0, a1, b1;
  GetSegment(std::uint32_t(far[0]), a0, b0);
  GetSegment(std::uint32_t(far[1]), a1, b1);
  return PoseArete(XPlan(*p, a0, b0), XPlan(*p, a1, b1), e, true);
}
