// Crossings of segments and arcs, and the arcs tangent to two of them.
#include "elements/drafting/Intersection.h"

#include "drawing/Projection.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"
#include "foundation/Constructions.h"
#include "foundation/Numeric.h"
#include "foundation/PointSet.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <cmath>

namespace {

// A direction brought down so that its largest component is about 1000, keeping its sense.
XVecteur3 Amorti(XVecteur3 v)
{
  // Callers multiply these directions in cross products, whose length grows with both operands, so
  // they are brought down first.
  v.Limiter(1000.0);
  return v;
}

XVecteur3 Norme(XVecteur3 v, double length)
{
  v.Normer(length);
  return v;
}

// Where the line through p along d meets the plane through o of normal n; false when parallel.
bool Rencontre(XPoint3 const& p, XVecteur3 const& d, XPoint3 const& o, XVecteur3 const& n, XPoint3& out)
{
  XDroite line;
  line.Init(p, d);
  return line.Intersection(XPlan(o, n), out);
}

// Of two candidates, the one nearer to the hint; the second on a tie.
XPoint3 PlusProcheDe(XPoint3 const& hint, XPoint3 const& first, XPoint3 const& second)
{
  return Distance(second, hint) <= Distance(first, hint) ? second : first;
}

XPoint3 Pied(Segment3& s, XPoint3 q)
{
  s.PointProche(&q);
  return q;
}

XPoint3 PiedCercle(Cercle& c, XPoint3 q)
{
  c.PointProche(&q);
  return q;
}

}  // namespace

// An arc and a segment are swapped so that the segment comes first; kinds other than these two
// give -1. When an arc is involved p is read as well as written: its value on entry chooses
// between two crossings.
std::int16_t IntersectionElement(ElemBase* e1, ElemBase* e2, XPoint3* p)
{
  const std::uint32_t t1 = e1->GetType(), t2 = e2->GetType();
  using elemtype::kCercle;
  using elemtype::kSegment3;
  if (t1 == kSegment3 && t2 == kSegment3)
    return IntersectionSegSeg(static_cast<Segment3*>(e1), static_cast<Segment3*>(e2), p);
  if (t1 == kSegment3 && t2 == kCercle)
    return IntersectionSegCer(static_cast<Segment3*>(e1), static_cast<Cercle*>(e2), p);
  if (t1 == kCercle && t2 == kSegment3)
    return IntersectionSegCer(static_cast<Segment3*>(e2), static_cast<Cercle*>(e1), p);
  if (t1 == kCercle && t2 == kCercle)
    return IntersectionCerCer(static_cast<Cercle*>(e1), static_cast<Cercle*>(e2), p);
  return -1;
}

std::int16_t IntersectionSegSeg(Segment3* s1, Segment3* s2, XPoint3* p)
{
  const XPoint3 A1 = s1->GetPt1(), B1 = s1->GetPt2(), A2 = s2->GetPt1(), B2 = s2->GetPt2();
  const XVecteur3 u = B2 - A2, v = B1 - A1;
  XVecteur3 n = u ^ v;
  n.Diminuer();
  // Parallel or zero-length segments give a zero cross product and leave p as it was.
  if (std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z) == 0.0)
    return -1;
  XPlan plane;
  // The plane holds the second line and the common perpendicular n, so skew lines still give a
  // point, on the first one. Segments (0, 0, 0)-(10, 0, 0) and (4, -5, 3)-(4, 5, 3) give the plane
  // x = 4 and the point (4, 0, 0).
  plane.Init(A2, u, n);
  *p = plane.Intersection(A1, B1);
  return 0;
}

std::int16_t IntersectionSegCer(Segment3* s, Cercle* c, XPoint3* p)
{
  const XPoint3 O = c->GetCentre();
  XVecteur3 N = c->GetNormal(0);
  const double R = c->GetRayon();
  ProjectionAxo projection;
  projection.Init(N, O);
  projection.InitTravail(O, N);
  const XPoint2 o = projection.Projette(O), a = projection.Projette(s->GetPt1()), b = projection.Projette(s->GetPt2());
  XPoint2 crossings[2];
  const std::int32_t n = IntersectionCercleDroite(&a, &b, &o, R, crossings);
  if (n == 1) {
    *p = projection.Saisie(crossings[0]);
    return 0;
  }
  if (n == 2) {
    *p = PlusProcheDe(*p, projection.Saisie(crossings[0]), projection.Saisie(crossings[1]));
    return 0;
  }
  return -1;
}

std::int16_t IntersectionCerCer(Cercle* c1, Cercle* c2, XPoint3* p)
{
  const XPoint3 O1 = c1->GetCentre(), O2 = c2->GetCentre();
  // Unit normals give the tolerances a meaning: the first bounds the sine of the angle between the
  // planes, the second the distance of O2 from the first circle's plane.
  const XVecteur3 N1 = Norme(c1->GetNormal(0), 1.0), N2 = Norme(c2->GetNormal(0), 1.0);
  // Written so that a not-a-number centre, normal or radius fails every test.
  if (!((N1 ^ N2).Norme() < 1e-5) || !(std::fabs(N1 * (O2 - O1)) < 1e-5) || !std::isfinite(c1->GetRayon()) ||
      !std::isfinite(c2->GetRayon()))
    return -1;
  XPoint3 crossings[2];
  const std::int32_t n = IntersectionCercleCercle(O1, c1->GetRayon(), N1, O2, c2->GetRayon(), crossings);
  for (std::int32_t i = 0; i < n && i < 2; ++i)
    if (!std::isfinite(crossings[i].x) || !std::isfinite(crossings[i].y) || !std::isfinite(crossings[i].z))
      return -1;
  if (n == 2) {
    *p = PlusProcheDe(*p, crossings[0], crossings[1]);
    return 0;
  }
  if (n == 1)
    *p = crossings[0];
  return -1;
}

std::int16_t Cercle::TangSegSeg(XPoint3 Q, Segment3& s1, Segment3& s2)
{
  const XPoint3 T1 = Pied(s1, Q);
  XPoint3 T2 = Pied(s2, Q);
  const XVecteur3 d1 = Amorti(s1.GetPt2() - s1.GetPt1());
  XVecteur3 d2 = Amorti(s2.GetPt2() - s2.GetPt1());
  const XVecteur3 n = Amorti(d1 ^ d2);
  XPoint3 X, O;
  XVecteur3 m;
  if (!Rencontre(T1, d1, T2, Amorti(n ^ d2), X)) {
    XDroite line2;
    line2.Init(s2.GetPt1(), s2.GetPt2());
    // Parallel lines have no corner, so T2 is moved straight across from T1, which makes T1-T2 a
    // diameter.
    line2.Intersection(XPlan(Q, d1), T2);
    O = Milieu(T1, T2);
    m = d1 + d2;
    // Lines running opposite ways have no common direction: the half circle turns at the end of
    // the first segment nearer the pick.
    if (m.Norme() <= 1e-9 * d1.Norme()) {
      const double along = d1 * (Q - Milieu(s1.GetPt1(), s1.GetPt2()));
      m = along < 0 ? -d1 : d1;
    }
  } else {
    // Both tangent points lie at distance r from the corner X, and the centre is where the
    // perpendiculars at them meet. With the lines on the x and y axes and Q = (30, 20, 0), T1 =
    // (30, 0, 0), r = 30, T2 = (0, 30, 0) and O = (30, 30, 0).
    const double r = (T1 - X).Norme();
    d2 = d2 * double(Signe(d2 * (Q - T1)));
    d2.Normer(r);
    T2 = X + d2;
    O = X;
    Rencontre(Q, Amorti(n ^ d1), T2, d2, O);
    m = (T1 - O) + (T2 - O);
  }
  const double R = (T1 - O).Norme();
  fDep = T1;
  fFin = T2;
  fInter = O + Norme(m, R);
  return 0;
}

std::int16_t Cercle::TangCerSeg(XPoint3 Q, Cercle& c, Segment3& s)
{
  const XPoint3 T = PiedCercle(c, Q);
  const XPoint3 O1 = c.GetCentre();
  const XPoint3 A = s.GetPt1(), B = s.GetPt2();
  XVecteur3 d = Amorti(B - A);
  const XVecteur3 r = Amorti(Q - O1);
  XPoint3 X;
  XDroite line;
  line.Init(A, B);
  XPoint3 O, E = T;
  // The plane touches the circle at T; when the segment runs parallel to it, the arc is a half
  // circle from T to the point straight across on the line.
  if (!line.Intersection(XPlan(T, r), X)) {
    line.Intersection(XPlan(T, d), E);
    O = Milieu(T, E);
    fDep = T;
    fFin = E;
    fInter = O + Norme(d, (T - O).Norme());
    return 0;
  }
  // Equal lengths make a + d bisect the angle at X, and turning a round picks the other bisector.
  // A centre on it is equally far from both tangents.
  XVecteur3 a = Norme(T - X, 10000.0);
  d.Normer(10000.0);
  a = a * double(Signe((Q - T) * d));
  O = X;
  Rencontre(X, a + d, T, a, O);
  line.Intersection(XPlan(O, d), E);
  fDep = T;
  fFin = E;
  fInter = O + Norme((T - O) + (E - O), (T - O).Norme());
  return 0;
}

std::int16_t Cercle::TangSegCer(XPoint3 Q, Segment3& s, Cercle& c)
{
  const XPoint3 T = Pied(s, Q);
  const XPoint3 O2 = c.GetCentre();
  const double R2 = c.GetRayon();
  const XVecteur3 d = Amorti(s.GetPt2() - s.GetPt1());
  const XVecteur3 N2 = Amorti(c.GetNormal(0));
  XVecteur3 p = N2 ^ d;
  const bool outside = R2 <= (T - O2).Norme();
  const XVecteur3 w = outside ? T - Q : Q - T;
  p = p * double(Signe(p * w));
  p.Normer(R2);
  // With T outside the circle, P lies R2 beyond T, so a centre equally far from P and O2 is R + R2
  // from O2. For a segment on the x axis, O2 = (0, 50, 0), R2 = 10 and Q = (0, 20, 0), P = (0,
  // -10, 0), O = (0, 20, 0) and R = 20.
  const XPoint3 P = T + p;
  XPoint3 O;
  if (!Rencontre(T, p, Milieu(P, O2), O2 - P, O))
    return -1;
  const XVecteur3 u = T - O;
  const double R = u.Norme();
  const XVecteur3 e = Norme(outside ? O2 - O : O - O2, R);
  XVecteur3 m = e + u;
  // The two radii cancel when the tangent points face each other across O, as in that example, so
  // the segment's direction places the middle point.
  if (m.Norme() < 100.0)
    m = s.GetPt2() - s.GetPt1();
  fDep = O + e;
  fFin = T;
  fInter = O + Norme(m, R);
  return 0;
}

std::int16_t Cercle::TangCerCer(XPoint3 Q, Cercle& c1, Cercle& c2)
{
  const XPoint3 T1 = PiedCercle(c1, Q);
  const XPoint3 O1 = c1.GetCentre(), O2 = c2.GetCentre();
  const double R1 = c1.GetRayon(), R2 = c2.GetRayon();
  const XVecteur3 w = Norme(-(T1 - O1), R2);
  const XPoint3 P = R1 <= (Q - O1).Norme() ? T1 - w : T1 + w;
  XDroite radius;
  radius.Init(T1, O1);
  XPoint3 O;
  if (!radius.Intersection(XPlan(Milieu(P, O2), O2 - P), O))
    return 0;
  const double R = (T1 - O).Norme();
  const XVecteur3 v = Norme(O2 - O, R);
  XPoint3 plus = O + v, minus = O - v;
  fDep = T1;
  // O is as far from O2 as from P, which puts one end of this diameter on c2; the distances tell
  // which.
  fFin = c2.DistPtElem(&plus) < c2.DistPtElem(&minus) ? plus : minus;
  fInter = O + Norme((fDep - O) + (fFin - O), R);
  return 0;
}
