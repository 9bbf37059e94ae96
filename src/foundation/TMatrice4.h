// Affine transforms of model space (4×4 and 3×3 matrices) and the transform state of an import.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class TAngle;
struct Point3;

// Axes shorter than this give no rotation.
inline constexpr double gToleranceMath = 1e-5;

// A 4×4 matrix m[row][column] acting on points as columns (x, y, z, 1), so the translation is the
// fourth column. Builders replace the whole matrix; composers set M to M × B, so B acts first.
class TMatrice4 {
public:
  TMatrice4() { Identite(); }

  void Identite();
  void InitMatrice4(double const (*m)[4]);
  void InitMatrice4(TMatrice4 const* o) { *this = *o; }
  void InitTranslate(double tx, double ty, double tz);
  void InitScale(double sx, double sy, double sz);
  // Counter-clockwise seen from +z.
  void InitRotZ(TAngle const* a);
  // Columns u, v, w and o: from coordinates in the frame (o; u, v, w) to model coordinates.
  void InitMatrice4(XVecteur3 const* u, XVecteur3 const* v, XVecteur3 const* w, XPoint3 const* o);
  // The mirror through the plane of origin o and normal n.
  void InitSymetriePlan(XPoint3 const* o, XVecteur3 const* n);
  // The rotation by t about the axis through o along a, right-hand rule; answers 0, or −1 with
  // the identity when a is shorter than gToleranceMath.
  int32_t SetRot(XPoint3 const* o, XVecteur3 const* a, TAngle const* t);
  int32_t SetRot(XPoint3 const& o, XVecteur3 const& a, TAngle const& t) { return SetRot(&o, &a, &t); }

  // b may be this matrix itself.
  void ProdMat(TMatrice4 const* b);
  void SetTranslate(double tx, double ty, double tz);
  void SetHomothetie(double sx, double sy, double sz);
  void SetSymetriePlan(XPoint3 const* o, XVecteur3 const* n);

  // Bit for bit the identity: an entry stored as −0.0 makes it false.
  bool IsIdentite() const;
  // In place, with the first three rows.
  void Transforme(XPoint3* p, uint32_t n) const;
  // In place; each result truncated toward zero and saturated to the 32-bit range, NaN giving
  // the lowest value.
  void Transforme(Point3* p, uint32_t n) const;

  double m[4][4];
};

// A 3×3 matrix given by its rows.
class TMatrice3 {
public:
  TMatrice3();
  TMatrice3(XVecteur3 const* a, XVecteur3 const* b, XVecteur3 const* c);

  // True, and out untouched, when the determinant is exactly 0; otherwise out is the inverse.
  bool Inverse(TMatrice3* out) const;

  XVecteur3 rows[3];
};

// The transform state of an import; only the first matrix is known to be used (reset to the
// identity before each import).
struct Transformation {
  TMatrice4 matrice;
  TMatrice4 matrice2;
  double reels[2] = {0.0, 0.0};
  int16_t entiers[4] = {0, 0, 0, 0};
};
