// Oriented planes of model space and their side tests against points, vectors and polygons.
#pragma once

#include "foundation/XPoint.h"

#include <cmath>
#include <cstdint>

// An origin and a normal whose side is the front. Planes built from points or vectors carry a
// normal of length 1000, so the plane product (p - origin) . normal is 1000 times the signed
// distance; side tests apply the dead band of Signe (±0.001) to that product and answer
// '__VI' (front), '__CA' (behind) or '__PA' (on the plane, or on both sides).
class XPlan {
public:
  // Containment tolerance of ContientPresque and shift of EcarterP/EcarterM (model units).
  static double fEcart;
  static void InitEcart(double e);

  XPlan() = default;
  XPlan(XPoint3 const& o, XVecteur3 const& n) { Init(o, n); }
  XPlan(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) { Init(a, b, c); }

  void Init(XPoint3 const& o, XVecteur3 const& n);
  void Init(XPoint3 const& o, XVecteur3 const& u, XVecteur3 const& v);
  void Init(XPoint3 const& a, XPoint3 const& b, XVecteur3 const& v) { Init(a, v, b - a); }
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) { Init(a, b - a, c - a); }
  void Init(XPoint3 const* p) { Init(p[0], p[1], p[2]); }
  // The plane of the first three corners that are not aligned, trying three rotations.
  void Init4(XPoint3 const* p) { Init4(p[0], p[1], p[2], p[3]); }
  void Init4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  // Obsolete form: d is ignored, and every call is recorded as an anomaly.
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  // Through the centroid with the polygon's normal, both taken as they are.
  void Init(XPoint3 const* p, int32_t n);
  // The plane of p[0..2], turned so that r is on side, then moved so that no corner p[0..3] is behind.
  void Init(XPoint3 const* p, XPoint3 const& r, int32_t side);
  void InitVI(XPoint3 const* p, int32_t n, XPoint3 const& r);
  void Init(XPlan const& q) { *this = q; }
  // Clears the normal; the origin stays.
  void Init() { normal_.Init(); }

  void SetOrigine(XPoint3 const& o) { origin_ = o; }
  XPoint3 GetOrigine() const { return origin_; }
  XVecteur3 GetNormal() const { return normal_; }
  void Normer() { normal_.Normer(1.0); }
  void Inverser() { normal_ = -normal_; }

  double operator*(XPoint3 const& p) const { return (p - origin_) * normal_; }
  double operator*(XVecteur3 const& v) const { return v * normal_; }
  // The largest change of the plane product for a move of at most d along each axis.
  double operator*(double d) const { return d * normal_.SomXYZPlus(); }
  // The largest change of the plane product for a move of at most v along each axis.
  double GetPosDelta(XVecteur3 const& v) const
  {
    return std::fabs(normal_.x * v.x) + std::fabs(normal_.y * v.y) + std::fabs(normal_.z * v.z);
  }
  double DistanceAlgebrique(XPoint3 const& p) const;
  double Distance(XPoint3 const& p) const;
  bool ContientPresque(XPoint3 const& p) const { return Distance(p) <= fEcart; }
  bool ContientPresqueC(XPoint3 const& p) const { return Distance(p) <= 2.0 * fEcart; }
  bool ContientPresque(int32_t n, XPoint3 const* p) const;
  bool EstVide() const { return normal_.EstVide(); }
  bool EstParallele(XPlan const& q) const { return normal_.EstParallele(q.normal_); }
  // The plane is perpendicular to v (its normal exactly parallel to v).
  bool EstOrtho(XVecteur3 const& v) const { return normal_.EstParallele(v); }

  int16_t Sens(XPoint3 const& p) const;
  int16_t Sens(XVecteur3 const& v) const;
  bool Contient(XPoint3 const& p) const { return Sens(p) == 0; }
  int32_t Voir(XPoint3 const& p) const { return SideCode(Sens(p)); }
  int32_t Voir(XVecteur3 const& v) const { return SideCode(Sens(v)); }
  int32_t Voir(int32_t n, XPoint3 const* p) const;
  int32_t Voir(XPoint3 const* p) const;
  // The segment crosses the plane outside the dead band.
  bool IntersecteS(XPoint3 const& a, XPoint3 const& b) const;

  void Orienter(int16_t s, int32_t side);
  void Orienter(XVecteur3 const& v, int32_t side) { Orienter(Sens(v), side); }
  void Orienter(XPoint3 const& p, int32_t side) { Orienter(Sens(p), side); }
  void MakeVisi(XPoint3 const& p);
  void MakeVisi(XVecteur3 const& v);
  void MakeCach(XPoint3 const& p);
  int16_t AjusterVI(XPoint3 const& p);
  int16_t AjusterCA(XPoint3 const& p);
  void Ecarter(double d);
  void EcarterP() { Ecarter(fEcart); }
  void EcarterM() { Ecarter(-fEcart); }

  XPoint3 IntersectionC(XPoint3 const& p, XVecteur3 const& v) const;
  XPoint3 Intersection(XPoint3 const& p, XVecteur3 const& v) const;
  XPoint3 Intersection(XPoint3 const& a, XPoint3 const& b) const { return Intersection(a, b - a); }
  XPoint3 IntersectionI(XPoint3 const& a, XPoint3 const& b) const { return IntersectionC(a, b - a); }
  bool IntersecS(XPoint3 const& a, XPoint3 const& b, XPoint3& out) const;
  bool Intersec(XPoint3 const& a, XPoint3 const& b, XPoint3& out) const;
  XPoint3 Projette(XPoint3 const& p) const;
  // Clips the polygon p[0..n-1] to the front half-space in place and answers the new count: each
  // kept corner and each crossing edge gives one point. A polygon of more than kCacherMaxPoints
  // corners, or one whose clipped form needs more than capacity points, is refused: the answer is
  // kCacherRefused and p is left as it was.
  int32_t Cacher(XPoint3* p, int32_t n, int32_t capacity) const;
  static constexpr int32_t kCacherMaxPoints = 10;
  static constexpr int32_t kCacherRefused = -1;

  void GetVecDir(XVecteur3& u, XVecteur3& v) const;
  void GetVecDir(XVecteur3& u, XVecteur3& v, XVecteur3& w) const;
  void GetVecDirH(XVecteur3& u, XVecteur3& v, XVecteur3& w) const;

private:
  static int32_t SideCode(int16_t sens);

  XPoint3 origin_;
  XVecteur3 normal_;
};
