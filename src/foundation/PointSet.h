// Functions of points and point sets: distances, normals, centroids, boxes and quadrilateral tests.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class XPlan;

double Distance(XPoint2 const& a, XPoint2 const& b);
double Distance(XPoint3 const& a, XPoint3 const& b);

void Swap(XVecteur3& a, XVecteur3& b);
void Swap(XPoint3& a, XPoint3& b);

inline bool EstOrtho(XVecteur3 const& u, XVecteur3 const& v) { return u.EstOrtho(v); }
inline bool EstParallele(XVecteur3 const& u, XVecteur3 const& v) { return u.EstParallele(v); }
inline bool EstPresqueOrtho(XVecteur3 const& u, XVecteur3 const& v) { return u.EstPresqueOrtho(v); }
inline bool EstDeMemeSens(XVecteur3 const& u, XVecteur3 const& v) { return u.EstDeMemeSens(v); }

// Normals, not normalised: of a triangle, of a quadrilateral (cross product of its diagonals),
// and of a polygon (its first non-degenerate triangle of consecutive corners).
XVecteur3 GetNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XVecteur3 GetNormal3(XPoint3 const* p);
XVecteur3 GetNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XVecteur3 GetNormal(XPoint3 const* p);
XVecteur3 GetNormal(XPoint3 const* p, int32_t n);

XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b);
XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XPoint3 Milieu(XPoint3 const* p);
XPoint3 Milieu(XPoint3 const* p, int32_t n);

// Component-wise minima and maxima; a point set's box is (MinLasso(p, n), MaxLasso(p, n)).
XPoint3 MinLasso(XPoint3 const& a, XPoint3 const& b);
XPoint3 MaxLasso(XPoint3 const& a, XPoint3 const& b);
XPoint3 MinLasso(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 MaxLasso(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 Min(XPoint3 const& a, XPoint3 const& b);
XPoint3 Max(XPoint3 const& a, XPoint3 const& b);
XPoint3 Min(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 Max(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
XPoint3 Min(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XPoint3 Max(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
XPoint3 Min(XPoint3 const* p, int32_t n);
XPoint3 Max(XPoint3 const* p, int32_t n);
XPoint3 MinLasso(XPoint3 const* p, int32_t n);
XPoint3 MaxLasso(XPoint3 const* p, int32_t n);

// The plane through the centroid of p[0..n-1] with the polygon's normal.
void GetPlan(XPlan& pl, XPoint3 const* p, int32_t n);
// The point at the fixed-point fraction k (1 048 576 000 for b) of the segment from a to b.
XPoint3 Coupe(XPoint3 const& a, XPoint3 const& b, int32_t k);
bool IsAligne(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);
bool IsPresqueAligne(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c);

// Tests on a four-corner face, corners in order.
int32_t GetNombreProche(XPoint3 const* p);
bool EstPapillon(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
// -1 for a bow tie, 1 when the inner corner is b or d, 2 when it is a or c, 0 when convex.
int16_t LigneConcave(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
bool EstPresqueCoplanaire(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
bool IsPresqueCoplanaire(XPoint3 const* p);
// A face the clipping outlines accept: no two sides collapsed, neither bow tie nor concave, flat.
bool IsCoherent(XPoint3 const* p);
