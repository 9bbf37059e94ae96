// Lines of model space: the infinite line, and the bounded line that also serves as ray and segment.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class XPlan;

// A reference point P0 and a direction d; the point of parameter t is P0 + t·d. Built from a point
// and a direction or from two points, d has length 1000; a zero direction means no line.
class XDroiteInfinie {
public:
  XDroiteInfinie() = default;

  void Init();
  void Init(XDroiteInfinie const& o);
  void Init(XPoint3 const& p, XVecteur3 const& v);
  void Init(XPoint3 const& a, XPoint3 const& b);
  // The line where two planes meet; parallel planes, or an empty one, give the zero line.
  void Init(XPlan const& p1, XPlan const& p2);

  XPoint3 GetPoint() const { return point_; }
  XVecteur3 GetDir() const { return dir_; }
  XPoint3 GetPoint(double t) const { return point_ + dir_ * t; }
  // The point at signed distance s from P0.
  XPoint3 GetPointPosition(double s) const;
  // The parameter of a point of the line.
  double GetCoef(XPoint3 const& q) const;
  // The signed distance of a point of the line from P0.
  double GetPosition(XPoint3 const& q) const;
  // The projection of q on the line; P0 for a line with a zero direction.
  XPoint3 PlusProche(XPoint3 const& q) const;
  double Distance(XPoint3 const& q) const;

  bool EstParallele(XPlan const& p) const;
  // The parameter where the line crosses the plane; false only when exactly parallel.
  bool Intersecte(XPlan const& p, double& t) const;
  bool Intersection(XPlan const& p, XPoint3& out) const;

protected:
  XPoint3 point_;
  XVecteur3 dir_;
};

// An infinite line, a ray or a segment: bounds on the parameter, each side removable. Built by
// InitFini or InitFiniInfini from a to b, d = b − a and t runs from 0 at a to 1 at b.
class XDroite : public XDroiteInfinie {
public:
  XDroite() = default;

  // Every form leaves both sides unbounded, except the copy.
  void Init();
  void Init(XDroite const& o) { *this = o; }
  void Init(XPoint3 const& p, XVecteur3 const& v);
  void Init(XPoint3 const& a, XPoint3 const& b);
  void Init(XPlan const& p1, XPlan const& p2);
  void SetInfini();
  // The segment from a to b.
  void InitFini(XPoint3 const& a, XPoint3 const& b);
  // The ray from a through b.
  void InitFiniInfini(XPoint3 const& a, XPoint3 const& b);

  bool EstVide() const;
  using XDroiteInfinie::EstParallele;
  bool EstParallele(XDroite const& o) const;
  // The crossing with the plane, refused within 1e-6 radian of parallel; true when t lies within
  // the bounds (t is written whenever the line is not nearly parallel).
  bool Intersecte(XPlan const& p, double& t) const;
  bool Intersection(XPlan const& p, XPoint3& out) const;
  // The parameter on this line of its point nearest to o; only this line's bounds are tested.
  bool Intersecte(XDroite const& o, double& t) const;
  bool Intersection(XDroite const& o, XPoint3& out) const;
  // Exactly on the line, within the bounds.
  bool Contient(XPoint3 const& q) const;

  XPoint3 GetExtremG() const;
  XPoint3 GetExtremD() const;
  XPoint3 GetCentre() const;
  XPoint3 PlusProche(XPoint3 const& q) const;
  double Distance(XPoint3 const& q) const;
  // The point of the line nearest to the plane: where it crosses, else the nearer end.
  XPoint3 PlusProche(XPlan const& p) const;
  // Keeps the part of the line in front of the plane.
  void Raccourci(XPlan const& p);

private:
  bool WithinBounds(double t) const;

  double upper_ = 0.0;
  double lower_ = 0.0;
  uint8_t upperUnbounded_ = 1;
  uint8_t lowerUnbounded_ = 1;
};
