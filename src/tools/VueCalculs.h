// What the view tools compute from their clicks, apart from the document: cameras, zoom frames and
// scales, the grid from two points, a walk step, and working planes through points.
#pragma once

#include "foundation/Constructions.h"
#include "foundation/XPoint.h"

#include <cstdint>

// A camera: the point looked at and the eye.
struct CameraVue {
  XPoint3 target;
  XPoint3 eye;
  // Whether the camera looks somewhere: finite points that do not coincide.
  bool EstValide() const;
};

// The perspective camera of two clicks: target and eye above clicks 1 and 2 along the working-plane
// normal N, at the target and eye heights.
CameraVue CameraPersDeuxClics(const XPoint3& c1, const XPoint3& c2, XVecteur3 N, double targetHeight,
                              double eyeHeight);
// The perspective camera of three clicks: both raised along the oriented normal by |c3 − c2|.
CameraVue CameraPersTroisClics(const XPoint3& c1, const XPoint3& c2, const XPoint3& c3, XVecteur3 oriented);
// The axonometric camera: the target on click 1, the eye above click 2 by |c3 − c2| along the
// oriented normal.
CameraVue CameraAxo(const XPoint3& c1, const XPoint3& c2, const XPoint3& c3, XVecteur3 oriented);

// The zoom rectangle of two corners, widened to the proportions of a visible area of width W and
// height H so that it covers the dragged one; false, r untouched, when a = b.
bool RectangleZoom(Rect2* r, const XPoint2& a, const XPoint2& b, double W, double H);

// The scale num/den multiplied by k, dividing den when k divides it; false, nothing written, when
// the result does not fit the drawing's 32-bit terms (or k is 0).
bool EchelleMultipliee(std::int32_t num, std::int32_t den, std::uint32_t k, std::int32_t* outNum,
                       std::int32_t* outDen);

// The factor of the continuous zoom: 1 + 2 (q.y − c.y) s / h for a drag from c.y to q.y at scale s
// on a view h pixels high (1 when h is not positive).
double FacteurZoomContinu(double cy, double qy, double s, double h);

// The grid through two points of the working plane: origin a, angle at a from the plane's X
// direction to b in (−π, π]; false, nothing written, when a = b (no direction).
bool GrilleParDeuxPoints(const XPoint2& a, const XPoint2& b, XPoint2* origin, double* angle);

// The walk settings of the projection palette.
struct ReglagesMarche {
  double step = 50000.0;
  bool horizontal = true;
  bool forward = true;
  bool fixedTarget = false;
};
// One walk step towards Q (a point of the projection plane) from eye E towards target T: the eye
// moves by the step (unless option is held), the view turns towards Q at the old distance (unless
// the target is fixed). False, E and T untouched, when the result looks nowhere (a step that
// vanishes, the target landing on the eye).
bool PasDeMarche(XPoint3& E, XPoint3& T, const XPoint3& Q, const ReglagesMarche& settings, bool option);

// The plane through three points: origin Q3, normal (Q1 − Q3) × (Q2 − Q3); false, nothing written,
// when they are aligned.
bool PlanTroisPoints(const XPoint3& Q1, const XPoint3& Q2, const XPoint3& Q3, XPoint3* origin, XVecteur3* normal);
// The plane through the line c1 c2 of the working plane (normal N) perpendicular to it, its unit
// normal facing the viewer (projection-plane normal V); false, nothing written, when c1 = c2.
bool NormalePerpendiculaire(const XVecteur3& N, const XPoint3& c1, const XPoint3& c2, const XVecteur3& V,
                            XVecteur3* normal);
