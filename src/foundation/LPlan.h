// Integer points, vectors and planes of the hidden-line engine.
#pragma once

#include <cstdint>

struct XPoint3;

// A vector of 32-bit integers; products are taken in doubles, so they never overflow.
struct Vecteur3 {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  constexpr Vecteur3() = default;
  constexpr Vecteur3(int32_t ax, int32_t ay, int32_t az) : x(ax), y(ay), z(az) {}

  bool operator==(Vecteur3 const&) const = default;

  Vecteur3 operator-() const;
  double operator*(Vecteur3 const& b) const;
  // Division truncating toward zero; answers a copy of the new value.
  Vecteur3 operator/=(int32_t k);
  // Cross product, scaled down when a component would pass 1 073 741 820.
  Vecteur3 operator^(Vecteur3 const& b) const;
  // Divides by the greatest common divisor of the components.
  void Diminuer();
};

// A point of 32-bit integers.
struct Point3 {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  constexpr Point3() = default;
  constexpr Point3(int32_t ax, int32_t ay, int32_t az) : x(ax), y(ay), z(az) {}

  bool operator==(Point3 const&) const = default;

  void Init() { x = y = z = 0; }
  void InitCoef(int32_t a, int32_t b) { x = a; y = b; z = 0; }
  // Each coordinate truncated toward zero, saturated to the 32-bit range; not a number gives
  // the lowest value.
  void Init(XPoint3 const& p);
  Vecteur3 operator-(Point3 const& b) const;
};

// The engine's integer plane: an origin and a normal reduced by the gcd of its components.
class LPlan {
public:
  static int32_t fEcart;
  static void InitEcart(int32_t e);

  LPlan() = default;

  void Init(Point3 const& o, Vecteur3 const& u, Vecteur3 const& v);
  void Init(Point3 const& a, Point3 const& b, Vecteur3 const& v) { Init(a, v, b - a); }

  Point3 GetOrigine() const { return origin_; }
  Vecteur3 GetNormal() const { return normal_; }

  double operator*(Point3 const& p) const;
  int16_t Sens(Point3 const& p) const;
  int16_t AjusterVI(Point3 const& p);
  void Inverser() { normal_ = -normal_; }
  void MakeVisi(Point3 const& p);

private:
  Point3 origin_;
  Vecteur3 normal_;
};
