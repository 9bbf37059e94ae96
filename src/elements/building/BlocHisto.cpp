// The wall block's construction-history replays: axis walls, outline walls and the rotated copy.
#include "elements/building/Bloc.h"

#include "database/BaseDD.h"
#include "database/Historique.h"
#include "elements/building/HistoReads.h"
#include "foundation/TAngle.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"

#include <cmath>
#include <numbers>

namespace {

// Rebuilds a wall block's eight corners from a recorded command. ExecuteHisto picks a builder by
// function number, and the builder reads its points, vectors and parameters through HistoReads and
// refuses with -1 what it cannot use. Axis walls derive an axis, a rising direction and two side
// offsets, then hand them to PoseAxe, which checks and stores. Outline walls turn three or four
// clicks into a quadrilateral and store it through PoseContour. The rotated copy takes its corners
// from another block instead. Except for that copy, a successful replay answers with the reader's
// own code.
enum Commande : std::uint32_t {
  kBloc = 1000,
  kBlocBis = 1001,
  kBloc4Pt = 1003,
  kBloc2PtCentre = 1004,
  kBlocCentre = 1005,
  kBloc2Pt = 1012,
  kBloc3Pt = 1020,
  kBloc3PtBF = 1021,
  kBloc3PtBis = 1022,
  kBloc3PtBFBis = 1023,
  kBloc4PtBF = 1024,
  kBlocRotVal = 11014,
};

// Shortest axis PoseAxe accepts, in model units: exactly 4.0 passes and 3.99 is refused.
constexpr double kAxeMinimal = 4.0;

XVecteur3 Unit(XVecteur3 v)
{
  v.Normer(1.0);
  return v;
}

// The vector is taken by value, so the caller's keeps its length. Decalages passes negative
// lengths to reach the other side of the axis.
XVecteur3 Scaled(XVecteur3 v, double length)
{
  v.Normer(length);
  return v;
}

// The rising direction: the model vertical when the switch is on, else the working plane's normal.
XVecteur3 Montee(std::int32_t vertical, XVecteur3 const& n)
{
  // The normal comes back with whatever length it was read with, so callers scale it before using
  // it as an offset.
  return vertical != 0 ? XVecteur3(0.0, 0.0, 1.0) : n;
}

// The side direction of an axis from a to e, turned toward u by the tilt (radians) when there is one.
XVecteur3 Cote(XVecteur3& u, XPoint3 const& a, XPoint3 const& e, double tilt)
{
  // With u = (0,0,1) and an axis along +x the product is +y, the left side seen from a toward e.
  XVecteur3 s = Unit(u ^ (e - a));
  if (tilt != 0.0) {
    // The mix below needs two perpendicular unit vectors to give a unit result: a tilt of 30°
    // yields 0.866 s + 0.5 u. The caller's u is normalised but not turned, so only the thickness
    // direction leans.
    u = Unit(u);
    s = Unit(s * std::cos(tilt) + u * std::sin(tilt));
  }
  return s;
}

// Side offsets of a wall of width w on side direction s: 1 on the left, 2 centred, 3 on the right.
void Decalages(std::int32_t side, XVecteur3 const& s, double w, XVecteur3& s1, XVecteur3& s2)
{
  // The offsets place the two long faces relative to the axis. For w = 20, side 1 gives +20 and 0,
  // side 2 gives +10 and -10, and side 3 gives 0 and -20.
  switch (side) {
  case 1:
    s1 = Scaled(s, w);
    s2.Init();
    break;
  case 2:
    s1 = Scaled(s, w / 2.0);
    s2 = Scaled(s, -w / 2.0);
    break;
  case 3:
    s1.Init();
    s2 = Scaled(s, -w);
    break;
  default:
    s1 = s;
    s2 = s;
    break;
  }
}

// A tilt stored in hundredths of a degree, in radians within [0, 2π).
double Inclinaison(double hundredths)
{
  // A stored 4500 is 45°, so about 0.785 comes back.
  TAngle angle;
  angle.SetAngleDegres(hundredths / 100.0);
  return angle.GetAngleRadian();
}

// The points of the triangle's corner quadrilateral: p1, the middle of p1p2, the centroid, the middle of p1p3.
void QuadrilatereTriangle(XPoint3 p1, XPoint3 p2, XPoint3 p3, XPoint3* q)
{
  // For (0,0), (6,0), (0,6) this gives (0,0), (3,0), (2,2), (0,3). The inputs are copies because
  // callers pass elements of the very array being written.
  q[0] = p1;
  q[1] = p1 + (p2 - p1) / 2.0;
  q[2] = p1 + ((p2 - p1) + (p3 - p1)) / 3.0;
  q[3] = p1 + (p3 - p1) / 2.0;
}

// The clicks of an outline wall, three for a triangle, four otherwise; how many.
std::uint32_t LitClics(HistoReads& r, bool triangle, XPoint3* q)
{
  // Record points count from 1. The count returned tells the caller where the next entry lies, and
  // for a triangle q[3] stays unset until QuadrilatereTriangle fills it.
  const std::uint32_t clicks = triangle ? 3 : 4;
  for (std::uint32_t i = 0; i < clicks; ++i)
    q[i] = r.Pt(i + 1);
  return clicks;
}

}  // namespace

std::int16_t Bloc::ExecuteHisto(Historique* h)
{
  // A function number without a case keeps this refusal.
  std::int32_t answer = -1;
  switch (h->GetNumFonction()) {
  case kBloc:
  case kBlocBis: answer = FCreaBloc(h); break;
  case kBloc4Pt: answer = FCreaBloc4Pt(h); break;
  // Both numbers share one builder, which reads the number again to decide whether the wall is
  // centred between the points.
  case kBloc2PtCentre:
  case kBloc2Pt: answer = FCreaBloc2Pt(h); break;
  case kBlocCentre: answer = FCreaBlocCentre(h); break;
  case kBloc3Pt:
  case kBloc3PtBis: answer = FCreaBloc3Pt(h); break;
  case kBloc3PtBF:
  case kBloc3PtBFBis: answer = FCreaBloc3PtBF(h); break;
  case kBloc4PtBF: answer = FCreaBloc4PtBF(h); break;
  case kBlocRotVal: answer = FCreaBlocRotVal(h); break;
  default: break;
  }
  return std::int16_t(answer);
}

// Gives the last step of the three axis builders. The planes come both or not at all, since top is
// dereferenced whenever bottom is set. Without planes the corners stay as computed and only need
// to be coherent; with them, faces 4 (bottom) and 5 (top) are fitted to the planes.
std::int32_t Bloc::PoseAxe(XPoint3 const& a, XPoint3 const& e, XVecteur3 const& s1, XVecteur3 const& s2,
                           XVecteur3 const& ub, XVecteur3 const& ut, XPlan const* bottom, XPlan const* top)
{
  // Written so that an axis read as not-a-number is refused too.
  if (!((e - a).Norme() >= kAxeMinimal))
    return -1;
  // The corners go round the outline, out along s1 and back along s2, and haut[i] stands over
  // bas[i]. Changing one order without the other would twist the solid.
  const XPoint3 bas[4] = {a + s1 + ub, e + s1 + ub, e + s2 + ub, a + s2 + ub};
  const XPoint3 haut[4] = {a + s1 + ut, e + s1 + ut, e + s2 + ut, a + s2 + ut};
  // Corners that are not numbers are never stored: the block keeps the ones it has.
  for (int i = 0; i < 4; ++i)
    for (XPoint3 const* p : {&bas[i], &haut[i]})
      if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z))
        return -1;
  Modified();
  VisibiliteON(kVisibiliteInitiale);
  SetPtBasHaut(bas, haut);
  if (!bottom)
    return IsCoherent() ? 0 : -1;
  // Working copies, because the planes arrive const and AjusteSurPlan takes a modifiable pointer.
  // The top is fitted even when the bottom fit fails.
  XPlan planBas = *bottom, planHaut = *top;
  const bool fitted = AjusteSurPlan(&planBas, 4, 1) != 0;
  const bool fittedTop = AjusteSurPlan(&planHaut, 5, 1) != 0;
  return fitted && fittedTop ? 0 : -1;
}

std::int32_t Bloc::FCreaBloc(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 a = r.Pt(1), e = r.Pt(2);
  const XVecteur3 n = r.Vec(3);
  const double w = r.Param(1), b = r.Param(2), height = r.Param(3), j = r.Param(4);
  r.Param(5);
  const double vertical = r.Param(6), tiltStored = r.Param(7);
  std::int32_t side = 0, v = 0, t = 0;
  // Side, switch and tilt are stored as doubles but used as integers, so each must convert within
  // the 32-bit range before any geometry is computed.
  if (!EntierBorne(j, INT32_MIN, INT32_MAX, &side) || !EntierBorne(vertical, INT32_MIN, INT32_MAX, &v) ||
      !EntierBorne(tiltStored, INT32_MIN, INT32_MAX, &t))
    return -1;
  XVecteur3 u = Montee(v, n);
  const XVecteur3 s = Cote(u, a, e, t != 0 ? Inclinaison(double(t)) : 0.0);
  XVecteur3 s1, s2;
  Decalages(side, s, w, s1, s2);
  // Both offsets start from the axis: b = 10 and height = 250 put the bottom at 10 and the top at
  // 260 along u.
  const XVecteur3 ub = Scaled(u, b), ut = Scaled(u, b + height);
  XPlan bottom, top;
  bottom.Init(a + ub, e + ub, (e - a) ^ u);
  top.Init(a + ut, e + ut, (e - a) ^ u);
  // A leaning wall passes no planes, so its corners are not refitted after the tilt has moved
  // them.
  const std::int32_t placed = PoseAxe(a, e, s1, s2, ub, ut, t == 0 ? &bottom : nullptr, t == 0 ? &top : nullptr);
  return placed != 0 ? placed : r.Code();
}

std::int32_t Bloc::FCreaBloc2Pt(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 p1 = r.Pt(1), p2 = r.Pt(2);
  const XVecteur3 n = r.Vec(3);
  const double w = r.Param(1), b = r.Param(2), height = r.Param(3), j = r.Param(4), length = r.Param(5);
  const double vertical = r.Param(6), tilt = r.Param(7);
  std::int32_t side = 0, v = 0;
  // The negated comparison also refuses a length that is not a number. The tilt stays a double
  // here, so it needs its own finite test.
  if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(tilt) ||
      !EntierBorne(j, INT32_MIN, INT32_MAX, &side) || !EntierBorne(vertical, INT32_MIN, INT32_MAX, &v))
    return -1;
  XPoint3 a, e;
  // The points give only direction and position; the length comes from the record. With points at
  // x = 0 and x = 100 and length 60, the centred command runs from 20 to 80, the other from 0 to
  // 60.
  if (h->GetNumFonction() == kBloc2PtCentre) {
    const XPoint3 m = p1 + (p2 - p1) / 2.0;
    const XVecteur3 d = Scaled(p2 - p1, length / 2.0);
    a = m - d;
    e = m + d;
  } else {
    a = p1;
    e = a + Scaled(p2 - p1, length);
  }
  XVecteur3 u = Montee(v, n);
  const XVecteur3 s = Cote(u, a, e, tilt != 0.0 ? Inclinaison(tilt) : 0.0);
  XVecteur3 s1, s2;
  Decalages(side, s, w, s1, s2);
  const XVecteur3 ub = Scaled(u, b), ut = Scaled(u, b + height);
  XPlan bottom, top;
  bottom.Init(a + ub, e + ub, (e - a) ^ u);
  top.Init(a + ut, e + ut, (e - a) ^ u);
  const bool fit = tilt == 0.0;
  const std::int32_t placed = PoseAxe(a, e, s1, s2, ub, ut, fit ? &bottom : nullptr, fit ? &top : nullptr);
  return placed != 0 ? placed : r.Code();
}

// Places a wall from one point, an axis angle and a length. The code read from the record says
// both where the point sits on the axis and on which side the thickness goes.
std::int32_t Bloc::FCreaBlocCentre(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 g = r.Pt(1);
  const XVecteur3 n = r.Vec(2);
  const double w = r.Param(1), b = r.Param(2), height = r.Param(3), code = r.Param(4), length = r.Param(5);
  const double axis = r.Param(6), vertical = r.Param(7), tiltStored = r.Param(8);
  std::int32_t k = 0, v = 0, t = 0;
  if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(axis) ||
      !EntierBorne(code, INT32_MIN, INT32_MAX, &k) || !EntierBorne(vertical, INT32_MIN, INT32_MAX, &v) ||
      !EntierBorne(tiltStored, INT32_MIN, INT32_MAX, &t))
    return -1;
  XVecteur3 u = Montee(v, n);
  XVecteur3 x, y;
  XPlan(g, u).GetVecDir(x, y);
  // Half lengths, so that d below reaches from the middle of the axis to one end.
  x.Normer(length / 2.0);
  y.Normer(length / 2.0);
  // The angle is in hundredths of a degree, so 18000 is π. A stored 9000 makes d lie along y.
  const double alpha = axis * std::numbers::pi / 18000.0;
  const XVecteur3 d = x * std::cos(alpha) + y * std::sin(alpha);
  XPoint3 a, e;
  std::int32_t side = 0;
  // The first three codes put g in the middle, the next three at the start and the last three at
  // the end. With length 300, code 11 runs from g to 300 along d, thickness centred.
  switch (k) {
  case 8: a = g - d; e = g + d; side = 1; break;
  case 10: a = g - d; e = g + d; side = 3; break;
  case 20: a = g - d; e = g + d; side = 2; break;
  case 0: a = g; e = g + d * 2.0; side = 1; break;
  case 3: a = g; e = g + d * 2.0; side = 3; break;
  case 11: a = g; e = g + d * 2.0; side = 2; break;
  case 1: a = g - d * 2.0; e = g; side = 1; break;
  case 2: a = g - d * 2.0; e = g; side = 3; break;
  case 9: a = g - d * 2.0; e = g; side = 2; break;
  default:
    Modified();
    return -1;
  }
  const XVecteur3 s = Cote(u, a, e, t != 0 ? Inclinaison(double(t)) : 0.0);
  XVecteur3 s1, s2;
  Decalages(side, s, w, s1, s2);
  const XVecteur3 ub = Scaled(u, b), ut = Scaled(u, b + height);
  // The axis lies in the plane normal to u, so a point and that normal are enough to define bottom
  // and top.
  const XPlan bottom(g + ub, u), top(g + ut, u);
  const std::int32_t placed = PoseAxe(a, e, s1, s2, ub, ut, t == 0 ? &bottom : nullptr, t == 0 ? &top : nullptr);
  return placed != 0 ? placed : r.Code();
}

std::int32_t Bloc::FCreaBloc4Pt(Historique* h)
{
  return MurContour(h, false);
}

std::int32_t Bloc::FCreaBloc3Pt(Historique* h)
{
  return MurContour(h, true);
}

std::int32_t Bloc::FCreaBloc4PtBF(Historique* h)
{
  return MurEntrePlans(h, false);
}

std::int32_t Bloc::FCreaBloc3PtBF(Historique* h)
{
  return MurEntrePlans(h, true);
}

// Stores without checking anything, so callers must finish their geometric refusals first.
void Bloc::PoseContour(XPoint3 const* bas, XPoint3 const* haut)
{
  SetPtBasHaut(bas, haut);
  VisibiliteON(kVisibiliteInitiale);
  Modified();
}

// Raises one outline twice along u, so bottom and top have the same shape.
std::int32_t Bloc::MurContour(Historique* h, bool triangle)
{
  HistoReads r(h, fBase);
  XPoint3 q[4];
  const std::uint32_t clicks = LitClics(r, triangle, q);
  const XVecteur3 n = r.Vec(clicks + 1);
  const double b = r.Param(1), height = r.Param(2), vertical = r.Param(3);
  std::int32_t v = 0;
  if (!EntierBorne(vertical, INT32_MIN, INT32_MAX, &v))
    return -1;
  const XPlan plane(q[0], q[1], q[2]);
  // Three clicks in a line define no plane, and so no wall face.
  if (plane.EstVide())
    return -1;
  // The triangle's fourth corner is computed in the plane. A fourth click may lie off it and is
  // projected so that the outline is flat.
  if (triangle)
    QuadrilatereTriangle(XPoint3(q[0]), XPoint3(q[1]), XPoint3(q[2]), q);
  else
    q[3] = plane.Projette(q[3]);
  const XVecteur3 u = Montee(v, n);
  const XVecteur3 ub = Scaled(u, b), ut = Scaled(u, b + height);
  XPoint3 bas[4], haut[4];
  for (int i = 0; i < 4; ++i) {
    bas[i] = q[i] + ub;
    haut[i] = q[i] + ut;
  }
  PoseContour(bas, haut);
  if (triangle)
    return r.Code();
  return IsCoherent() ? r.Code() : -1;
}

// The clicks define the top plane, and the bottom lies on a separate base plane. Each outline
// point slides along the rising direction onto both, so wall height may vary from corner to
// corner.
std::int32_t Bloc::MurEntrePlans(Historique* h, bool triangle)
{
  HistoReads r(h, fBase);
  XPoint3 q[4];
  const std::uint32_t clicks = LitClics(r, triangle, q);
  const XPoint3 origin = r.Pt(clicks + 1);
  const XVecteur3 n = r.Vec(clicks + 2);
  std::int32_t v = 0;
  if (!EntierBorne(r.Param(1), INT32_MIN, INT32_MAX, &v))
    return -1;
  const XPlan base(origin, n), top(q[0], q[1], q[2]);
  if (base.EstVide() || top.EstVide())
    return -1;
  if (triangle)
    QuadrilatereTriangle(XPoint3(q[0]), XPoint3(q[1]), XPoint3(q[2]), q);
  const XVecteur3 d = Montee(v, n);
  XPoint3 bas[4], haut[4];
  // A point that cannot reach either plane refuses the wall before anything is stored. With a base
  // at z = 0 and clicks at z = 250, a vertical rise gives corners at 0 and 250.
  for (int i = 0; i < 4; ++i)
    if (!BlocGeo::Croise(q[i], d, base, bas[i]) || !BlocGeo::Croise(q[i], d, top, haut[i]))
      return -1;
  PoseContour(bas, haut);
  if (triangle)
    return r.Code();
  return IsCoherent() ? r.Code() : -1;
}

std::int32_t Bloc::FCreaBlocRotVal(Historique* h)
{
  HistoReads r(h, fBase);
  PntC axis;
  h->GetPntC(&axis, 1);
  const XVecteur3 dir = r.Vec(1);
  const XPoint3 centre = r.Pt(2);
  const double angle = r.Param(1), raise = r.Param(2), extra = r.Param(3);
  // A zero id means no element. The kind test after it is what makes the cast to Bloc valid.
  ElemBase* found = axis.GetId1() ? Element(axis.GetId1()) : nullptr;
  if (!found || found->GetType() != elemtype::kBloc)
    return -1;
  const Bloc& source = *static_cast<Bloc*>(found);
  XPoint3 bas[4], haut[4];
  for (std::uint32_t i = 0; i < 4; ++i) {
    const XPoint3 pb = source.GetPtBas(i), pt = source.GetPtHaut(i);
    // Each vertical edge is lengthened along its own direction, so leaning edges keep their lean.
    // With raise 10 and extra 50, an edge from 0 to 250 becomes 10 to 310.
    const XVecteur3 up = Unit(pt - pb);
    bas[i] = pb + up * raise;
    haut[i] = pt + up * (raise + extra);
  }
  SetPtBasHaut(bas, haut);
  SetCouleur(source.GetCouleur(0));
  fGenre = source.fGenre;
  TAngle turn;
  turn.SetAngleDegres(angle / 100.0);
  TMatrice4 m;
  // The copied corners must already be stored, because ModifierElem turns this block in place and
  // the source stays put. If the rotation cannot be set, its code is returned and no turn is
  // applied.
  const std::int32_t rotated = m.SetRot(centre, dir, turn);
  if (rotated == 0)
    ModifierElem(&m, 1);
  VisibiliteON(kVisibiliteInitiale);
  Modified();
  return IsCoherent() ? rotated : -1;
}
