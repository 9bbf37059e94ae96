// Frames of three axes, planes carrying a 2-D frame (working and projection planes), and the
// section helpers that cut, flatten or bound a face in its plane.
#pragma once

#include "foundation/XPlan.h"
#include "foundation/XPoint.h"

#include <cstdint>

class PlanProj;

// Three axes kept with the lengths they had when the frame was set; nothing normalises them or
// makes them orthogonal, so Extrait undoes Converti only for a frame of perpendicular unit axes.
class Triedre {
public:
  Triedre() { Init(); }

  // The axes (0, 1, 0), (0, 0, 1), (1, 0, 0).
  void Init();
  // First axis U, second (1, 0, 0) or, when U.x is 0, U's orthogonal; third their cross product.
  void Init(XVecteur3 const& U);
  void Init(XVecteur3 const& U, XVecteur3 const& V) { Init(U, V, U ^ V); }
  void Init(XVecteur3 const& U, XVecteur3 const& V, XVecteur3 const& W);

  // The components along the unit directions of the axes.
  XVecteur3 Converti(XVecteur3 const& w) const;
  XPoint3 Converti(XPoint3 const& p) const;
  // c.x·A1 + c.y·A2 + c.z·A3, with the axes as stored.
  XVecteur3 Extrait(XVecteur3 const& c) const;
  XPoint3 Extrait(XPoint3 const& p) const;

private:
  friend class PlanProj;

  XVecteur3 axes_[3];
  double lengths_[3] = {0.0, 0.0, 0.0};
};

// A plane with a 2-D frame: origin, normal Z, horizontal X = (0, 0, 1) × Z (or ±(1, 0, 0) for a
// vertical or zero normal, minus for one pointing down) and Y = Z × X. Plane coordinates are
// distances along X and Y, whatever the lengths of the stored vectors.
class PlanProj {
public:
  PlanProj() { Init(); }

  // The plane z = 0 through the model origin.
  void Init();
  void Init(XPoint3 const& origin, XVecteur3 const& N);
  void Init(XPoint3 const& origin, XVecteur3 const& u, XVecteur3 const& v) { Init(origin, u ^ v); }
  void Init(XPoint3 const& P, XPoint3 const& Q, XPoint3 const& R) { Init(P, Q - P, R - P); }
  // The plane's origin and its stored normal (length 1000).
  void Init(XPlan const& pl) { Init(pl.GetOrigine(), pl.GetNormal()); }
  void Init(PlanProj const& other);

  // The orthogonal projection of P onto the plane, in the plane's coordinates.
  XPoint2 Converti(XPoint3 const& P) const;
  XPoint3 Converti(double x, double y) const;
  XPoint3 Converti(XPoint2 const& p) const { return Converti(p.x, p.y); }
  // Where the line from P along V, or from P through Q, meets the plane.
  XPoint3 Projette(XPoint3 const& P, XVecteur3 const& V) const { return plan_.Intersection(P, V); }
  XPoint3 Projette(XPoint3 const& P, XPoint3 const& Q) const { return plan_.Intersection(P, Q); }
  // 1000 times the component along the unit normal, and 1000 times the signed distance.
  double Distance(XVecteur3 const& V) const { return plan_ * V; }
  double Distance(XPoint3 const& P) const { return plan_ * P; }

  bool EstOrtho(PlanProj const& other) const;
  bool EstParallele(PlanProj const& other) const;
  bool Contient(XPoint3 const& P) const;
  // Exactly the same geometric plane, facing either way; the frames may differ.
  bool IsEgal(PlanProj const& other) const;
  bool EstVide() const { return plan_.EstVide(); }

  XVecteur3 GetNormal() const { return frame_.axes_[0]; }
  XVecteur3 GetZ() const { return frame_.axes_[0]; }
  XVecteur3 GetX() const { return frame_.axes_[1]; }
  XVecteur3 GetY() const { return frame_.axes_[2]; }
  XPoint3 GetOrigine() const { return origin_; }
  void GetPlan(XPlan& pl) const { pl.Init(plan_); }

private:
  // A zero length would make the plane coordinates divide by zero.
  void ReplaceZeroLengths();

  XPlan plan_;
  XPoint3 origin_;
  Triedre frame_;
};

// The two points out[0], out[1] where the closed triangle or quadrilateral pts[0..n−1] meets the
// plane; answers 1, or 0 when it does not, when every corner lies on the plane, or when n is not
// between 1 and 4.
int32_t GetBipointContour(XPlan const& pl, XPoint3* out, XPoint3 const* pts, int32_t n);
// Answers 1 when the points lie (nearly) on one line, with out[0], out[1] its two extreme points.
int32_t GetFaceAplatie(XPoint3* out, XPoint3 const* pts, int32_t n);
