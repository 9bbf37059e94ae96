// The outline's construction history replay: polyline, rectangles, polygon, ellipse, the outline from
// two segments and the part of another outline.
#include "elements/drafting/Contour.h"

#include "database/BaseDD.h"
#include "database/Historique.h"
#include "elements/drafting/Segment3.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PFace4.h"

#include <cmath>
#include <numbers>

namespace {

// The most points one run can count.
constexpr double kMaxPoints = 32767.0;
// Points of each rounded corner, from 0 to 90 degrees in steps of 15.
constexpr int kPointsCoin = 7;

// A count parameter truncated toward zero; 0 when it is not a usable count.
std::uint32_t Compte(double value)
{
  // Written as a negated comparison so that a NaN, which fails every ordered test, also gives 0.
  // 0.9 and 40000 give 0, and 5.7 gives 5.
  if (!(value >= 1.0) || value > kMaxPoints)
    return 0;
  return std::uint32_t(std::trunc(value));
}

bool Fini(XVecteur3 const& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The zero vector comes back unchanged because it has no direction to normalise, so a caller can
// receive a zero axis.
XVecteur3 Unitaire(XVecteur3 v)
{
  if (!v.EstVide())
    v.Normer(1.0);
  return v;
}

}  // namespace

std::int16_t Contour::ExecuteHisto(Historique* h)
{
  // The two codes of a pair share one builder, which is not told which of them was asked for. An
  // unknown function number returns -1 with the outline untouched.
  switch (h->GetNumFonction()) {
  case kPolyligne:
  case kPolyligneVide:
    return FCrCont(h);
  case kRectangle:
  case kRectangleVide:
    return FCrContR(h);
  case kRectangleArrondi:
  case kRectangleArrondiVide:
    return FCrContR2(h);
  case kPolygone:
  case kPolygoneVide:
    return FCrContPoly(h);
  case kEllipse:
  case kEllipseVide:
    return FCrContEllipse(h);
  case kDeuxSegments:
    return FCrCont2Seg(h);
  case kPartieContour:
    return FCoupeContour2(h);
  default:
    return -1;
  }
}

// Makes all its checks before the first change, so on -1 the old points are still in place. The
// builders rely on this: they set normal and flags only after it returns 0.
std::int16_t Contour::EcrirePoints(std::vector<XPoint3> const& points, std::uint64_t historySize)
{
  // Computed in 64 bits and compared with the room left beside a history of historySize bytes. The
  // point limit also guarantees that the count fits the 16-bit argument of AddNewType.
  const std::uint64_t need = SousElContour::kTailleEntete + SousElContour::kTaillePoint * std::uint64_t(points.size());
  if (points.size() > std::uint64_t(kMaxPoints) || need > PlaceData(historySize))
    return -1;
  // A point read as not-a-number or an overflow makes no outline: the old one stays.
  for (XPoint3 const& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return -1;
  // Zeroing the length discards the old data. The count announced for the new run must equal the
  // number of AddPt calls that follow.
  fLongueurData = 0;
  AddNewType(SousElContour::kPoints, std::int16_t(points.size()));
  for (XPoint3 const& p : points)
    AddPt(&p);
  // The record size is the bytes ahead of the first sub-element plus the data length, so it is
  // computed once the run is complete.
  taille = std::uint32_t(GetFirstSousElem() - RecordStart()) + std::uint32_t(fLongueurData);
  return 0;
}

void Contour::RecalculNormalGarde()
{
  // CalculNormal overwrites fNormal, so the previous value is kept aside and put back when the
  // points give only a zero vector, as points on one line do.
  const XVecteur3 old = fNormal;
  CalculNormal();
  if (fNormal.EstVide())
    fNormal = old;
}

void Contour::Reconstruit()
{
  Modified();
  CalculEncombrement();
}

std::int16_t Contour::FCrCont(Historique* h)
{
  const std::uint32_t n = h->GetNbPntC();
  if (n < 2)
    return -1;
  std::vector<XPoint3> points(n);
  std::int16_t last = 0;
  // History points are numbered from 1, the vector from 0.
  for (std::uint32_t i = 0; i < n; ++i)
    last = h->GetPt(&points[i], i + 1, fBase);
  if (EcrirePoints(points, h->GetTaille()) != 0)
    return -1;
  // Two points enclose no surface, so the closed and filled flags are cleared. This comes after
  // the write so that a refused replay leaves the flags alone.
  if (n == 2) {
    FlagOFF(kFerme | kRempli | kMarqueMoteur);
    FlagON(kContourVisible);
  }
  RecalculNormalGarde();
  Reconstruit();
  return last;
}

namespace {

// The frame of a rectangle: its normal, its corners A and B, and the two in-plane unit axes.
struct CadreRectangle {
  XVecteur3 normal;
  XPoint3 a, b;
  XVecteur3 u, v;
};

// The axes come from vector 4 when the history has one: u along it, v as normal × u. Otherwise the
// plane through A supplies them. A missing vector 4 is a choice, not an error, so it is left out
// of the returned code.
std::int16_t LireCadre(Historique* h, BaseDD* base, CadreRectangle& c)
{
  std::int16_t code = h->GetVec(&c.normal, 1, base);
  code |= h->GetPt(&c.a, 2, base);
  code |= h->GetPt(&c.b, 3, base);
  XVecteur3 orientation;
  if (h->GetVec(&orientation, 4, base) == 0) {
    c.u = Unitaire(orientation);
    c.v = Unitaire(c.normal) ^ c.u;
  } else {
    XVecteur3 w;
    XPlan(c.a, c.normal).GetVecDirH(c.u, c.v, w);
    c.u = Unitaire(c.u);
    c.v = Unitaire(c.v);
  }
  return code;
}

}  // namespace

// A and B are opposite corners. Half the diagonal is projected on each axis, and the four sign
// combinations give the corners, starting at A. With A (4,2), B (0,0) and axes along x and y, m is
// (2,1), u is (2,0) and v is (0,1), giving (4,2), (0,2), (0,0), (4,0).
std::int16_t Contour::FCrContR(Historique* h)
{
  CadreRectangle c;
  LireCadre(h, fBase, c);
  const XPoint3 m = Milieu(c.a, c.b);
  const XVecteur3 d = (c.a - c.b) / 2.0;
  const XVecteur3 u = c.u * (c.u * d);
  const XVecteur3 v = c.v * (c.v * d);
  // The normal is tested here because EcrirePoints sees only the points, and it is tested first so
  // that a bad one stops the replay before anything is written.
  if (!Fini(c.normal) || EcrirePoints({m + u + v, m - u + v, m - u - v, m + u - v}, h->GetTaille()) != 0)
    return -1;
  fNormal = c.normal;
  Reconstruit();
  return 0;
}

std::int16_t Contour::FCrContR2(Historique* h)
{
  CadreRectangle c;
  LireCadre(h, fBase, c);
  double r = 0.0;
  h->GetParam(&r, 1);
  const XPoint3 m = Milieu(c.a, c.b);
  const XVecteur3 d = (c.a - c.b) / 2.0;
  // u and v lead from the middle to the centre of a corner arc. A half side of 5 with radius 2
  // puts the centre at 3, and the arc reaches 5 again. The floor of 0 keeps a centre from crossing
  // the middle when r exceeds the half side.
  const XVecteur3 u = c.u * std::max(0.0, std::fabs(c.u * d) - r);
  const XVecteur3 v = c.v * std::max(0.0, std::fabs(c.v * d) - r);
  const XVecteur3 ru = c.u * r, rv = c.v * r;
  std::vector<XPoint3> points;
  // The corners follow one another around the rectangle, 4 × 7 = 28 points. Each arc ends where a
  // straight side begins, so the sides need no points of their own: corner 0 ends on +rv, and
  // corner 1 starts there.
  for (int coin = 0; coin < 4; ++coin)
    for (int k = 0; k < kPointsCoin; ++k) {
      const double t = k * std::numbers::pi / 12.0;
      const double co = std::cos(t), si = std::sin(t);
      switch (coin) {
      case 0: points.push_back(m + u + v + ru * co + rv * si); break;
      case 1: points.push_back(m - u + v + rv * co - ru * si); break;
      case 2: points.push_back(m - u - v - ru * co - rv * si); break;
      default: points.push_back(m + u - v - rv * co + ru * si); break;
      }
    }
  if (!Fini(c.normal) || EcrirePoints(points, h->GetTaille()) != 0)
    return -1;
  fNormal = c.normal;
  Reconstruit();
  return 0;
}

namespace {

// N points O + cos(2πk/N) U + sin(2πk/N) V.
std::vector<XPoint3> PointsEllipse(XPoint3 const& o, XVecteur3 const& u, XVecteur3 const& v, std::uint32_t n)
{
  std::vector<XPoint3> points;
  points.reserve(n);
  // Stops one step short of the full turn, so the first point is not repeated. With n = 4 the
  // points are O+U, O+V, O−U and O−V.
  for (std::uint32_t k = 0; k < n; ++k) {
    const double t = 2.0 * std::numbers::pi * k / n;
    points.push_back(o + u * std::cos(t) + v * std::sin(t));
  }
  return points;
}

}  // namespace

// A regular polygon is a circle sampled at n points: O is the centre, P the first vertex and their
// distance the radius. P on O gives no direction and is refused.
std::int16_t Contour::FCrContPoly(Historique* h)
{
  XVecteur3 normal;
  XPoint3 o, p;
  double count = 0.0;
  h->GetVec(&normal, 1, fBase);
  h->GetPt(&o, 2, fBase);
  h->GetPt(&p, 3, fBase);
  h->GetParam(&count, 1);
  const std::uint32_t n = Compte(count);
  XVecteur3 u = p - o;
  const double r = u.Norme();
  if (r == 0.0 || n == 0)
    return -1;
  u = Unitaire(u);
  // normal × u makes the vertices turn counterclockwise about the normal. Scaling by r gives both
  // axes the same length.
  const XVecteur3 v = (Unitaire(normal) ^ u) * r;
  if (EcrirePoints(PointsEllipse(o, u * r, v, n), h->GetTaille()) != 0)
    return -1;
  fNormal = normal;
  Reconstruit();
  return 0;
}

std::int16_t Contour::FCrContEllipse(Historique* h)
{
  XVecteur3 normal;
  XPoint3 o, p, q;
  double count = 0.0;
  h->GetVec(&normal, 1, fBase);
  h->GetPt(&o, 2, fBase);
  h->GetPt(&p, 3, fBase);
  h->GetPt(&q, 4, fBase);
  h->GetParam(&count, 1);
  const std::uint32_t n = Compte(count);
  XVecteur3 u = p - o;
  const double a = u.Norme();
  if (a == 0.0 || n == 0)
    return -1;
  u = Unitaire(u);
  const XVecteur3 v = Unitaire(normal) ^ u;
  // Q sets only the second half axis, through its offset measured along v. With O (0,0), P (3,0),
  // Q (1,2) and the normal along z, a is 3 and b is 2. A Q on the other side makes b negative,
  // which reverses the direction of travel but not the shape.
  const double b = v * (q - o);
  if (b == 0.0)
    return -1;
  if (EcrirePoints(PointsEllipse(o, u * a, v * b, n), h->GetTaille()) != 0)
    return -1;
  fNormal = normal;
  Reconstruit();
  return 0;
}

std::int16_t Contour::FCrCont2Seg(Historique* h)
{
  XPoint3 ends[4];
  for (std::uint32_t i = 0; i < 2; ++i) {
    PntC point;
    if (h->GetPntC(&point, i + 1) != 0 || point.GetId1() == 0)
      return -1;
    ElemBase* e = Element(point.GetId1());
    auto* segment = e && e->GetType() == elemtype::kSegment3 ? dynamic_cast<Segment3*>(e) : nullptr;
    if (!segment)
      return -1;
    // The first segment fills entries 0 and 1, the second entries 2 and 3.
    ends[2 * i] = segment->GetPt1();
    ends[2 * i + 1] = segment->GetPt2();
  }
  const XPoint3 a1 = ends[0], a2 = ends[1], b1 = ends[2], b2 = ends[3];
  PFace4 quad;
  // The segments may run in opposite directions, and the quad would then cross itself. For
  // (0,0)-(4,0) and (0,2)-(4,2) the order a1, a2, b2, b1 is simple. With the second drawn from
  // (4,2) to (0,2) it crosses, so b1 and b2 change places.
  quad.Init(a1, a2, b2, b1);
  const bool croise = quad.EstPapillon();
  if (EcrirePoints({a1, a2, croise ? b1 : b2, croise ? b2 : b1}, h->GetTaille()) != 0)
    return -1;
  FlagON(kFerme | kRempli | kMarqueMoteur);
  FlagOFF(kContourVisible);
  RecalculNormalGarde();
  Reconstruit();
  return 0;
}

std::int16_t Contour::FCoupeContour2(Historique* h)
{
  PntC point;
  if (h->GetPntC(&point, 1) != 0 || point.GetId1() == 0)
    return -1;
  ElemBase* e = Element(point.GetId1());
  auto* source = e && (e->GetType() == elemtype::kContour || e->GetType() == elemtype::kContourPiece)
                     ? dynamic_cast<Contour*>(e)
                     : nullptr;
  double pa = 0.0, pb = 0.0;
  if (!source || h->GetParam(&pa, 1) != 0 || h->GetParam(&pb, 2) != 0)
    return -1;
  const std::int64_t total = source->GetNbPt();
  // Both ends must be points of the source.
  if (!(pa >= 0.0 && pb >= 0.0 && pa < double(total) && pb < double(total)))
    return -1;
  const auto a = std::int64_t(std::trunc(pa)), b = std::int64_t(std::trunc(pb));
  std::vector<std::int64_t> numbers;
  // Both ends are included, and the walk wraps past the last point. On 5 points, 1 to 3 gives 1,
  // 2, 3, and 3 to 1 gives 3, 4, 0, 1. Equal ends take the second branch and make a full lap: 2 to
  // 2 gives 2, 3, 4, 0, 1, 2.
  if (b > a) {
    for (std::int64_t i = a; i <= b; ++i)
      numbers.push_back(i);
  } else {
    for (std::int64_t i = a; i < total; ++i)
      numbers.push_back(i);
    for (std::int64_t i = 0; i <= b; ++i)
      numbers.push_back(i);
  }
  // The points are copied out before EcrirePoints rewrites this outline's own data.
  std::vector<XPoint3> points(numbers.size());
  std::int16_t last = 0;
  for (std::size_t k = 0; k < numbers.size(); ++k)
    last = source->GetPt(&points[k], std::uint32_t(numbers[k]));
  if (EcrirePoints(points, h->GetTaille()) != 0)
    return -1;
  RecalculNormalGarde();
  Reconstruit();
  return last;
}
