// Geometric constructions and distances: angles between three points, circle centres, distances
// to lines and planes, line and circle crossings, and the plane and space boxes.
#pragma once

#include "foundation/TAngle.h"
#include "foundation/XPoint.h"

#include <cstdint>

// An axis-aligned rectangle of the plane.
struct Rect2 {
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;

  void IRect2(XPoint2 const* a, XPoint2 const* b);
  // Shrinks by dx and dy on each side (widens when negative); never past the centre line.
  void InsetRect2(double dx, double dy);
  void AddPnt2(XPoint2 const* p);
};

// An axis-aligned box of model space.
struct Parallelepipede {
  XPoint3 min;
  XPoint3 max;

  void Init(XPoint3 const* a, XPoint3 const* b);
  void AddPnt3(XPoint3 const* p);
};

// a − b·q, q being a / b truncated toward zero (saturated to the 32-bit range): the sign of a.
double modulo(double a, double b);
double hypothenuse(double a, double b);

// The signed angle at B from BA to BE, in (−π, π], counter-clockwise positive; answers 0, or −1
// with out untouched when a side has no length.
int32_t Angle(XPoint2 const* A, XPoint2 const* B, XPoint2 const* E, double* out);
// The direction angle of BE less that of BA, in [−π, π).
TAngle Angle3Pt(XPoint2 const* P1, XPoint2 const* P2, XPoint2 const* P3);
// The unsigned angle at B between BA and BE; 0 or 180 degrees for collinear points.
TAngle Angle3Pt(XPoint3 const* A, XPoint3 const* B, XPoint3 const* E);
// The same angle, turned into its opposite when the turn from BA to BE runs clockwise seen from N.
TAngle Angle3Pt(XPoint3 const* A, XPoint3 const* B, XPoint3 const* E, XVecteur3 const* N);

// The centre of the circle through three points; answers 1, or 0 for aligned points.
int32_t CentreCercle3Pt(XPoint3 const* A, XPoint3 const* B, XPoint3 const* E, XPoint3* centre);
// The same centre for three points at one height, found in their horizontal plane: what a plan
// draws for nearly every arc, without the planes and the line the general construction builds.
// Answers 1, or 0 with centre untouched for aligned points and points at different heights.
int32_t CentreCercle3PtHorizontal(XPoint3 const& A, XPoint3 const& B, XPoint3 const& E, XPoint3& centre);
// The distance from P to the plane through A, B and E; to the line they span when aligned.
double DisPtPlan(XPoint3 const* A, XPoint3 const* B, XPoint3 const* E, XPoint3 const* P);
// The distance from P to the line through A and B; to A when B is A.
double DisPtDroite(XPoint3 const* A, XPoint3 const* B, XPoint3 const* P);
// An orthonormal frame with Z along W and X horizontal; the world frame when W is vertical.
void GetRepere(XVecteur3 const& W, XVecteur3& X, XVecteur3& Y, XVecteur3& Z);

// The plane a·x + b·y + c·z = d through three points, (a, b, c) their unnormalised normal.
void EquationPlan(XPoint3 const* P1, XPoint3 const* P2, XPoint3 const* P3, double* a, double* b, double* c,
                  double* d);
// Where the line P1P2 meets the plane through A, B and E: 0 parallel; 1 at P1 or beyond it away
// from P2, 2 strictly between P1 and P2, 3 at P2 or beyond.
int32_t IntersectionDroitePlan(XPoint3 const* P1, XPoint3 const* P2, XPoint3 const* A, XPoint3 const* B,
                               XPoint3 const* E, XPoint3* out);
// Where two circles of a plane of normal N meet: 0, 1 (tangent, out[0]) or 2 points.
int32_t IntersectionCercleCercle(XPoint3 const& C1, double r1, XVecteur3 const& N, XPoint3 const& C2, double r2,
                                 XPoint3* out);
// The distance from P to the line AB, truncated toward zero to a whole number.
double DisPtDroite(XPoint2 const* A, XPoint2 const* B, XPoint2 const* P);
// Where the line AB meets the circle of centre E and radius r, in whole numbers: 0, 1 or 2 points.
int32_t IntersectionCercleDroite(XPoint2 const* A, XPoint2 const* B, XPoint2 const* E, double r, XPoint2* out);
// The meeting point of the line AB with the line a·x + b·y = c: 99 when parallel or out of range,
// else 1 when it lies on the segment AB within 0.1, 0 otherwise.
int32_t IntDroit(XPoint2 const* A, XPoint2 const* B, double a, double b, double c, XPoint2* out);
// The same with the line EF, plus 10 when the point also lies on the segment EF within 0.1.
int32_t IntDroit(XPoint2 const* A, XPoint2 const* B, XPoint2 const* E, XPoint2 const* F, XPoint2* out);
