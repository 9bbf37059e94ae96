// Points and vectors of model space and of the plane, the value types of all the geometry.
#pragma once

#include <cmath>
#include <cstdint>

struct XPoint2;
struct XPoint3;

// Process-wide coordinate tolerance of the near-point tests; the engine's start-up sets it.
class PVX {
public:
  static double epsilon;
  static void InitEpsilon(double e);
  static double GetEpsilon() { return epsilon; }
};

// Integer counterpart of PVX, kept for the engine's start-up; nothing reads it yet.
class PVL {
public:
  static int32_t epsilon;
  static void InitEpsilon(int32_t e);
};

// A displacement of model space; compound assignments answer a copy of the new value.
struct XVecteur3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr XVecteur3() = default;
  constexpr XVecteur3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  void Init() { x = y = z = 0.0; }
  void Init(double d) { x = y = z = d; }
  void Init(double ax, double ay, double az) { x = ax; y = ay; z = az; }
  void Init(XPoint3 const& p);
  void Init(XVecteur3 const& v) { *this = v; }

  XVecteur3 operator+(XVecteur3 const& b) const { return {x + b.x, y + b.y, z + b.z}; }
  XVecteur3 operator-(XVecteur3 const& b) const { return {x - b.x, y - b.y, z - b.z}; }
  XVecteur3 operator-() const { return {-x, -y, -z}; }
  XVecteur3 operator+=(XVecteur3 const& b) { x += b.x; y += b.y; z += b.z; return *this; }

  double operator*(XVecteur3 const& b) const { return x * b.x + y * b.y + z * b.z; }
  XVecteur3 operator^(XVecteur3 const& b) const
  {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
  }
  XVecteur3 operator*(double k) const { return {x * k, y * k, z * k}; }
  XVecteur3 operator/(double k) const { return {x / k, y / k, z / k}; }
  XVecteur3 operator*=(double k) { x *= k; y *= k; z *= k; return *this; }
  XVecteur3 operator/=(double k) { x /= k; y /= k; z /= k; return *this; }

  bool operator==(XVecteur3 const& b) const { return x == b.x && y == b.y && z == b.z; }
  // True when the length is exactly d.
  bool operator==(double d) const;

  // Inline: the hidden-line engine measures boxes and cuts by the million.
  double Norme() const { return std::sqrt(x * x + y * y + z * z); }
  // Inline: the hidden-line engine asks it of a plane for every coarse test.
  double SomXYZPlus() const { return std::fabs(x) + std::fabs(y) + std::fabs(z); }
  bool EstVide() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  bool EstPresqueVide() const;

  void Normer(double L);
  void Diminuer() { Normer(1000.0); }
  void Normer0(double L);
  void Clean0();
  void Limiter(double L);
  void PrdReduit(int32_t f);

  XVecteur3 GetOrtho() const;
  bool EstOrtho(XVecteur3 const& b) const { return *this * b == 0.0; }
  bool EstParallele(XVecteur3 const& b) const;
  bool EstPresqueOrtho(XVecteur3 const& b) const;
  double Angle(XVecteur3 const& b) const;
  bool EstPetitAngle(XVecteur3 const& b, double tol) const;
  bool EstPresqueParallele(XVecteur3 const& b) const { return EstPetitAngle(b, 1e-6); }
  bool EstDeMemeSens(XVecteur3 const& b) const;

  double GetComposantLineaire(XVecteur3 const& b) const;
  void GetComposant(XVecteur3 const& a, XVecteur3& out) const;
  double GetComposant(XVecteur3 const& a) const;
  void GetComposant(XVecteur3 const& u, XVecteur3 const& v, XVecteur3& pu, XVecteur3& pv) const;
};

// A position of model space (1/100 mm, z vertical).
struct XPoint3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr XPoint3() = default;
  constexpr XPoint3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  void Init() { x = y = z = 0.0; }
  void Init(double d) { x = y = z = d; }
  void Init(double ax, double ay, double az) { x = ax; y = ay; z = az; }
  void Init(XPoint2 const& p);
  void Init(XPoint3 const& p) { *this = p; }
  void Init(XVecteur3 const& v) { x = v.x; y = v.y; z = v.z; }

  XVecteur3 operator-(XPoint3 const& b) const { return {x - b.x, y - b.y, z - b.z}; }
  XPoint3 operator+(XVecteur3 const& v) const { return {x + v.x, y + v.y, z + v.z}; }
  XPoint3 operator-(XVecteur3 const& v) const { return {x - v.x, y - v.y, z - v.z}; }
  XPoint3 operator+(double d) const { return {x + d, y + d, z + d}; }
  XPoint3 operator-(double d) const { return {x - d, y - d, z - d}; }
  XPoint3 operator+=(XVecteur3 const& v) { x += v.x; y += v.y; z += v.z; return *this; }
  XPoint3 operator-=(XVecteur3 const& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }

  bool operator==(XPoint3 const& b) const { return x == b.x && y == b.y && z == b.z; }
  bool operator!=(XPoint3 const& b) const { return !(*this == b); }

  bool EstVide() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  // False for a coordinate beyond ±1e20: an unset or overflowed point.
  bool IsCoherent() const;
  bool EstProcheDe(XPoint3 const& q) const;
  bool EstLoinDe(XPoint3 const& q) const { return !EstProcheDe(q); }

  // Orthogonal projection of this point on the line through p along v.
  XPoint3 PlusProcheD(XPoint3 const& p, XVecteur3 const& v) const;
  XPoint3 PlusProcheD(XPoint3 const& a, XPoint3 const& b) const { return PlusProcheD(a, b - a); }
};

inline void XVecteur3::Init(XPoint3 const& p)
{
  x = p.x;
  y = p.y;
  z = p.z;
}

inline XVecteur3 operator*(double k, XVecteur3 const& v)
{
  return {k * v.x, k * v.y, k * v.z};
}

// A displacement of the plane (working plane, projection or screen coordinates).
struct XVecteur2 {
  double x = 0.0;
  double y = 0.0;

  constexpr XVecteur2() = default;
  constexpr XVecteur2(double ax, double ay) : x(ax), y(ay) {}

  void Init(double ax, double ay) { x = ax; y = ay; }

  double Norme() const;
  void Clean0();
  void Normer(double L);
  void Normer0(double L);
};

// A position of the plane.
struct XPoint2 {
  double x = 0.0;
  double y = 0.0;

  constexpr XPoint2() = default;
  constexpr XPoint2(double ax, double ay) : x(ax), y(ay) {}

  void Init() { x = y = 0.0; }
  void Init(double ax, double ay) { x = ax; y = ay; }
  void Init(XPoint2 const& p) { *this = p; }

  XVecteur2 operator-(XPoint2 const& b) const { return {x - b.x, y - b.y}; }
  XPoint2 operator+(XVecteur2 const& v) const { return {x + v.x, y + v.y}; }
  XPoint2 operator-(XVecteur2 const& v) const { return {x - v.x, y - v.y}; }
  XPoint2 operator+(double d) const { return {x + d, y + d}; }
  XPoint2 operator-(double d) const { return {x - d, y - d}; }
  XPoint2 operator+=(double d) { x += d; y += d; return *this; }

  bool operator==(XPoint2 const& b) const { return x == b.x && y == b.y; }
  bool operator!=(XPoint2 const& b) const { return !(*this == b); }

  // Widens the box (mini, maxi) so that it holds this point.
  void MAJLasso(XPoint2& mini, XPoint2& maxi) const;
};

inline void XPoint3::Init(XPoint2 const& p)
{
  x = p.x;
  y = p.y;
  z = 0.0;
}

inline XVecteur2 operator*(double k, XVecteur2 const& v)
{
  return {k * v.x, k * v.y};
}

XPoint2 MaxLasso(XPoint2 const& a, XPoint2 const& b);
XPoint2 Max(XPoint2 const& a, XPoint2 const& b);
XPoint2 MinLasso(XPoint2 const& a, XPoint2 const& b);
XPoint2 Min(XPoint2 const& a, XPoint2 const& b);
XPoint2 Milieu(XPoint2 const& a, XPoint2 const& b);
