// Integer points, vectors and planes: conversions, products and side tests.
#include "foundation/LPlan.h"

#include "foundation/Numeric.h"
#include "foundation/XPoint.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

// Largest component a cross product keeps: just below 2^30, so sums of two stay in range.
constexpr double kCrossLimit = 1073741820.0;

// Sums and quotients of 32-bit coordinates, taken in 64 bits, stick to the 32-bit limits.
int32_t Saturate(int64_t v)
{
  if (v < kLowest)
    return kLowest;
  if (v > kHighest)
    return kHighest;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t LPlan::fEcart = 0;

void LPlan::InitEcart(int32_t e)
{
  fEcart = e < 0 ? 1 : e;
}

void Point3::Init(XPoint3 const& p)
{
  x = TruncatedToInt32(p.x);
  y = TruncatedToInt32(p.y);
  z = TruncatedToInt32(p.z);
}

Vecteur3 Point3::operator-(Point3 const& b) const
{
  // Taken in 64 bits: two far points of opposite signs would overflow 32 bits.
  return {Saturate(int64_t{x} - b.x), Saturate(int64_t{y} - b.y), Saturate(int64_t{z} - b.z)};
}

Vecteur3 Vecteur3::operator-() const
{
  return {Saturate(-int64_t{x}), Saturate(-int64_t{y}), Saturate(-int64_t{z})};
}

double Vecteur3::operator*(Vecteur3 const& b) const
{
  return static_cast<double>(x) * b.x + static_cast<double>(y) * b.y + static_cast<double>(z) * b.z;
}

Vecteur3 Vecteur3::operator/=(int32_t k)
{
  // No caller divides by zero (they divide by a gcd of at least 1); such a call changes nothing
  // rather than stopping the program.
  if (k == 0)
    return *this;
  x = Saturate(int64_t{x} / k);
  y = Saturate(int64_t{y} / k);
  z = Saturate(int64_t{z} / k);
  return *this;
}

Vecteur3 Vecteur3::operator^(Vecteur3 const& b) const
{
  double cx = ProduitEnCroix(y, b.z, z, b.y);
  double cy = ProduitEnCroix(z, b.x, x, b.z);
  double cz = ProduitEnCroix(x, b.y, y, b.x);
  double const m = std::fmax(std::fabs(cx), std::fmax(std::fabs(cy), std::fabs(cz)));
  if (m > kCrossLimit) {
    double const k = kCrossLimit / m;
    cx *= k;
    cy *= k;
    cz *= k;
  }
  return {static_cast<int32_t>(cx), static_cast<int32_t>(cy), static_cast<int32_t>(cz)};
}

void Vecteur3::Diminuer()
{
  int32_t const g = PGCD(x, y, z);
  if (g > 1)
    *this /= g;
}

void LPlan::Init(Point3 const& o, Vecteur3 const& u, Vecteur3 const& v)
{
  origin_ = o;
  normal_ = u ^ v;
  normal_.Diminuer();
}

double LPlan::operator*(Point3 const& p) const
{
  // The offset is taken in doubles, where the difference of two 32-bit values is exact.
  double const dx = static_cast<double>(p.x) - origin_.x;
  double const dy = static_cast<double>(p.y) - origin_.y;
  double const dz = static_cast<double>(p.z) - origin_.z;
  return dx * normal_.x + dy * normal_.y + dz * normal_.z;
}

int16_t LPlan::Sens(Point3 const& p) const
{
  return static_cast<int16_t>(Signe(*this * p));
}

int16_t LPlan::AjusterVI(Point3 const& p)
{
  int16_t const s = Sens(p);
  if (s < 0)
    origin_ = p;
  return s;
}

void LPlan::MakeVisi(Point3 const& p)
{
  if (Sens(p) < 0)
    Inverser();
}
