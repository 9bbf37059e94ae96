// The selection transforms by command: moves, turns, half-turns, mirrors, scalings and arcs.
#include "tools/Transformation.h"

#include "foundation/Constructions.h"
#include "foundation/PlanProj.h"
#include "foundation/TAngle.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kDegre = kPi / 180.0;

bool Fini(const XPoint3& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The direction of P seen from Q in the working plane's 2-D frame, in radians; 0 when they
// coincide there.
double AngleDansPlan(const PlanProj& plane, const XPoint3& P, const XPoint3& Q)
{
  XVecteur2 v = plane.Converti(P) - plane.Converti(Q);
  TAngle angle;
  angle.SetAnglePente(v.y, v.x, nullptr);
  return angle.GetAngleRadian();
}

// The turn by angle about the axis through centre along the plane's normal, into m only when the
// axis is sound.
TransformResult Rotation(TMatrice4& m, const XPoint3& centre, double angle, const PlanProj& plane)
{
  if (!Fini(centre) || !std::isfinite(angle))
    return TransformResult::Degenerate;
  TMatrice4 turn;
  XVecteur3 axis = plane.GetNormal();
  if (turn.SetRot(centre, axis, TAngle(angle, 0.0)) != 0)
    return TransformResult::Degenerate;
  m = turn;
  return TransformResult::Built;
}

// The stepped angle of the selection tool's turn, in degrees in [0, 360).
double AngleTourne(const TransformContext& context, const XPoint3& b)
{
  const PlanProj& plane = *context.plane;
  double turn = AngleDansPlan(plane, b, context.boxCentre) - AngleDansPlan(plane, context.firstClick, context.boxCentre);
  double degrees = std::fmod(turn / kDegre, 360.0);
  if (degrees < 0)
    degrees += 360.0;
  double step = context.rotationStep / kDegre;
  if (!context.gridSnap && step > 0 && std::isfinite(step))
    degrees = std::nearbyint(degrees / step) * step;
  return degrees;
}

// The mirror in the plane through a that holds the line ab and the plane's normal.
TransformResult Miroir(TMatrice4& m, const XPoint3& a, const XPoint3& b, const PlanProj& plane)
{
  XVecteur3 n = plane.GetNormal();
  XVecteur3 d = b - a;
  n.Normer(1.0);
  d.Normer(1.0);
  XVecteur3 normal = n ^ d;
  // a = b, or b − a along the normal: no line, so no mirror plane.
  if (!(normal.Norme() > 1e-9))
    return TransformResult::Degenerate;
  TMatrice4 mirror;
  mirror.SetSymetriePlan(&a, &normal);
  m = mirror;
  return TransformResult::Built;
}

// x′ = b + S (x − a): the scaling about a by the factors, a landing on b.
TransformResult Homothetie(TMatrice4& m, const XPoint3& a, const XPoint3& b, const double (&factors)[3])
{
  for (double f : factors)
    if (!std::isfinite(f) || f == 0.0)
      return TransformResult::Degenerate;
  TMatrice4 scaling;
  scaling.SetTranslate(b.x, b.y, b.z);
  scaling.SetHomothetie(factors[0], factors[1], factors[2]);
  scaling.SetTranslate(-a.x, -a.y, -a.z);
  m = scaling;
  return TransformResult::Built;
}

}  // namespace

TransformResult TransformationParCommande(TMatrice4& m, std::uint32_t command, const XPoint3* a, const XPoint3* b,
                                          const XPoint3* c, const TransformContext& context)
{
  auto needs = [&](std::initializer_list<const XPoint3*> points) {
    for (const XPoint3* p : points)
      if (p == nullptr || !Fini(*p))
        return false;
    return context.plane != nullptr;
  };
  switch (command) {
    case 316:
    case 9997:
    case 11000:
    case 11006:
    case 11010: {
      if (!needs({a, b}))
        return TransformResult::Degenerate;
      m.Identite();
      m.SetTranslate(b->x - a->x, b->y - a->y, b->z - a->z);
      return TransformResult::Built;
    }
    case 9996:
      if (!needs({b}) || !Fini(context.boxCentre) || !Fini(context.firstClick))
        return TransformResult::Degenerate;
      return Rotation(m, context.boxCentre, AngleTourne(context, *b) * kDegre, *context.plane);
    case 11001:
    case 11012:
      if (!needs({a, b, c}))
        return TransformResult::Degenerate;
      return Rotation(m, *c, AngleDansPlan(*context.plane, *b, *c) - AngleDansPlan(*context.plane, *a, *c),
                      *context.plane);
    case 11002:
    case 11015:
      if (!needs({a}))
        return TransformResult::Degenerate;
      return Rotation(m, *a, kPi, *context.plane);
    case 11003:
    case 11016:
      if (!needs({a, b}))
        return TransformResult::Degenerate;
      return Miroir(m, *a, *b, *context.plane);
    case 11005:
    case 11017:
      if (!needs({a, b}))
        return TransformResult::Degenerate;
      return Homothetie(m, *a, *b, context.scale);
    case 11019:
    case 11020: {
      if (!needs({a, b}))
        return TransformResult::Degenerate;
      for (double f : context.scale)
        if (!std::isfinite(f) || f == 0.0)
          return TransformResult::Degenerate;
      const double inverse[3] = {1.0 / context.scale[0], 1.0 / context.scale[1], 1.0 / context.scale[2]};
      return Homothetie(m, *a, *b, inverse);
    }
    default:
      return TransformResult::NotMine;
  }
}

TransformResult TransformationRotation(TMatrice4& m, const XPoint3& c, double angle, const TransformContext& context)
{
  if (context.plane == nullptr)
    return TransformResult::Degenerate;
  return Rotation(m, c, angle, *context.plane);
}

std::uint32_t NombreInstances(std::uint32_t command, bool copy, std::uint32_t copyCount)
{
  if (!copy)
    return 1;
  switch (command) {
    case 316:
    case 9996:
    case 9997:
    case 11015:
    case 11016:
      return 2;
    case 11000:
    case 11001:
    case 11002:
    case 11003:
    case 11005:
    case 11007:
    case 11019:
      return 1;
    default:
      return copyCount;
  }
}

XPoint3 ArcDeTranslation::Point(double k) const
{
  return centre + u * std::cos(k * theta) + w * std::sin(k * theta);
}

bool InitArcDeTranslation(ArcDeTranslation& arc, const XPoint3& a, const XPoint3& b, const XPoint3& c)
{
  if (!Fini(a) || !Fini(b) || !Fini(c))
    return false;
  XVecteur3 u = a - c;
  XVecteur3 w = b - c;
  double r = u.Norme();
  if (!(r > 0.0) || w.EstVide())
    return false;
  u.Normer(1000.0);
  w.Normer(1000.0);
  w = (u ^ w) ^ u;
  // Aligned points: the cross product vanishes (up to rounding against vectors of length 1000).
  if (!(w.Norme() > 1e-3))
    return false;
  u.Normer(r);
  w.Normer(r);
  arc.centre = c;
  arc.u = u;
  arc.w = w;
  arc.theta = Angle3Pt(&a, &c, &b).GetAngleRadian();
  return true;
}

bool EstCommandeArc(std::uint32_t command)
{
  return command == 11004 || command == 11013;
}
