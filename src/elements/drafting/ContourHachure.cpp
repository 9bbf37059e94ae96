// The outline's fill explorations: hatch lines, the vector pattern and the brush face, each clipped
// to the outline through the engine's clip region.
#include "elements/drafting/Contour.h"

#include "database/BaseDD.h"
#include "drawing/ProcAction.h"
#include "elements/drafting/StyleHachure.h"
#include "foundation/PointSet.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "elements/drafting/ContourEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The in-plane axes of a fill: X and Y of the plane through m with normal n, turned by angle.
struct Repere {
  XVecteur3 x, y, z;
};

Repere RepereRemplissage(XPoint3 const& m, XVecteur3 const& n, double angle)
{
  Repere r;
  XPlan(m, n).GetVecDirH(r.x, r.y, r.z);
  for (XVecteur3* v : {&r.x, &r.y})
    if (!v->EstVide())
      v->Normer(1.0);
  r.z = n;
  if (angle != 0.0) {
    const double c = std::cos(angle), s = std::sin(angle);
    const XVecteur3 x = r.x * c + r.y * s;
    const XVecteur3 y = r.x * -s + r.y * c;
    r.x = x;
    r.y = y;
  }
  return r;
}

// Sends the pieces of [a, b] inside the region as segments.
void EnvoyerCoupe(ContourClip const& clip, XPoint3 const& a, XPoint3 const& b, std::vector<XPoint3>& pieces,
                  ProcAction& v)
{
  clip.Couper(a, b, pieces);
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
    v.ActionSeg(pieces[i], pieces[i + 1]);
}

// The whole numbers first to last as 64-bit indices, when there are at most `cap` of them. Counted in
// floating point first: an outline of a huge size or a box read as not-a-number gives no fill at all,
// rather than an index range that overflows or never ends.
bool Indices(double first, double last, double cap, std::int64_t& from, std::int64_t& to)
{
  constexpr double kBorne = 9.0e18;
  if (!(std::fabs(first) <= kBorne && std::fabs(last) <= kBorne && last - first + 1.0 <= cap))
    return false;
  from = std::int64_t(first);
  to = std::int64_t(last);
  return true;
}

}  // namespace

std::int32_t Contour::DoExplosionHachure(ProcAction& v) const
{
  StyleHachure style;
  double angle = std::numbers::pi / 4, step = 20000.0, offset = 0.0;
  if (StyleDeBrosse(style)) {
    v.ActionPlume(std::uint32_t(std::int32_t(style.GetTexture())), std::uint32_t(std::int32_t(style.GetEpaisseur())),
                  style.GetCouleur(fBase, 0), style.GetBrosse());
    angle = style.GetAngle();
    step = style.GetEspacement();
    offset = style.GetDecalage();
  }
  step = MappedLength(step);
  offset = MappedLength(offset);
  XVecteur3 n = MappedVec(GetNormal(0));
  if (!(step >= 1.0) || n.EstVide())
    return 0;
  n.Normer(1.0);

  XPoint3 min, max;
  GetEncombrement(&min, &max);
  const XPoint3 m = Milieu(min, max);
  const double diag = Distance(min, max);
  const Repere r = RepereRemplissage(m, n, angle);
  const XVecteur3 half = r.x * (diag / 2.0);

  // Every line lies a whole number of steps (plus the offset) from the line through the model
  // origin's trace on the outline's plane, so that neighbouring outlines hatch in line.
  XPoint3 p0;
  GetPt(&p0, 0);
  const XPoint3 origineProjetee = XPoint3() + n * ((p0 - XPoint3()) * n);
  const XPoint3 h = origineProjetee + r.x * ((m - origineProjetee) * r.x);
  // Signed distance of the box centre from that line, across the lines: the first and the last
  // index are rounded outwards so that the lines cover the whole box.
  const double s = (m - h) * r.y;
  std::int64_t kmin = 0, kmax = 0;
  if (!Indices(std::floor((s - diag / 2.0 - offset) / step), std::ceil((s + diag / 2.0 - offset) / step),
               double(kMaxLignesHachure), kmin, kmax))
    return 0;

  ContourEngine* engine = ContourEngineRegistration::Get();
  std::unique_ptr<ContourClip> clip = engine ? engine->GetClip(PolygonePremier(), r.z, r.y) : nullptr;
  if (!clip || clip->EstVide())
    return 0;
  std::vector<XPoint3> pieces;
  for (std::int64_t k = kmin; k <= kmax; ++k) {
    const XPoint3 centre = h + r.y * (double(k) * step + offset);
    EnvoyerCoupe(*clip, centre - half, centre + half, pieces, v);
  }
  return 0;
}

std::int32_t Contour::DoExplosionPatVec(ProcAction& v) const
{
  StyleHachure style;
  if (!StyleDeBrosse(style))
    return 1;
  const double offset = MappedLength(style.GetDecalage());
  const double w = MappedLength(style.GetValeur(0));
  const double hauteur = MappedLength(style.GetValeur(1));
  XVecteur3 n = MappedVec(GetNormal(0));
  if (!(w >= 1.0) || !(hauteur >= 1.0) || n.EstVide())
    return 0;
  n.Normer(1.0);

  XPoint3 min, max;
  GetEncombrement(&min, &max);
  const double marge = std::max(w, hauteur);
  min = min - marge;
  max = max + marge;
  const XPoint3 m = Milieu(min, max);
  const Repere r = RepereRemplissage(m, n, style.GetAngle());
  // The grid is anchored on the model origin's projection on the plane, shifted once by the offset
  // along both axes.
  const XPoint3 o = XPlan(m, n).Projette(XPoint3()) + r.x * offset + r.y * offset;

  double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  double hi[2] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  for (int c = 0; c < 8; ++c) {
    const XPoint3 corner((c & 1) ? max.x : min.x, (c & 2) ? max.y : min.y, (c & 4) ? max.z : min.z);
    const double px = (corner - o) * r.x, py = (corner - o) * r.y;
    lo[0] = std::min(lo[0], px);
    hi[0] = std::max(hi[0], px);
    lo[1] = std::min(lo[1], py);
    hi[1] = std::max(hi[1], py);
  }
  const double i0 = std::trunc(lo[0] / w), i1 = std::trunc(hi[0] / w);
  const double j0 = std::trunc(lo[1] / hauteur), j1 = std::trunc(hi[1] / hauteur);
  if (!(i1 > i0 && j1 > j0 && (i1 - i0) * (j1 - j0) <= double(kMaxCellulesMotif)))
    return 0;
  std::int64_t imin = 0, imax = 0, jmin = 0, jmax = 0;
  if (!Indices(i0, i1, double(kMaxCellulesMotif) + 1, imin, imax) ||
      !Indices(j0, j1, double(kMaxCellulesMotif) + 1, jmin, jmax))
    return 0;

  ContourEngine* engine = ContourEngineRegistration::Get();
  std::unique_ptr<ContourClip> clip = engine ? engine->GetClip(PolygonePremier(), r.z, r.y) : nullptr;
  if (!clip || clip->EstVide())
    return 0;
  const XVecteur3 cw = r.x * w, ch = r.y * hauteur;
  const std::uint32_t nbSegments = style.GetNbSegments();
  std::vector<XPoint3> pieces;
  // Every piece is cut, none sent whole on the engine's word about its cell: that answer goes by
  // the cell's first corner and errs for cells whose corners lie on the outline, as they do when
  // the outline follows the grid, and for cells that a concave boundary crosses.
  for (std::int64_t i = imin; i < imax; ++i)
    for (std::int64_t j = jmin; j < jmax; ++j) {
      const XPoint3 q = o + cw * double(i) + ch * double(j);
      for (std::uint32_t k = 0; k < nbSegments; ++k) {
        XPoint2 s, e;
        style.GetSegment(k, s, e);
        EnvoyerCoupe(*clip, q + r.x * s.x + r.y * s.y, q + r.x * e.x + r.y * e.y, pieces, v);
      }
    }
  return 0;
}

std::int32_t Contour::DoExplosionFace(ProcAction& v) const
{
  std::vector<XPoint3> p;
  for (std::uint32_t i = 0, n = GetNbPt(); i < n; ++i) {
    XPoint3 q;
    GetPt(&q, i);
    p.push_back(q);
  }
  // Three points make a triangle, four one face; more make a fan from point 0.
  if (p.size() == 3)
    v.ActionFac3(p[0], p[1], p[2]);
  else if (p.size() == 4)
    v.ActionFac4(p[0], p[1], p[2], p[3]);
  else
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
      v.ActionFac3(p[0], p[i], p[i + 1]);
  return 0;
}
