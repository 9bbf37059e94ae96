// The grids over element boxes and spheres that narrow the searches to the elements near the
// pointer or its line of sight.
#include "database/SpatialIndex.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Cells per axis at most, and elements per cell aimed at.
constexpr std::int64_t kMaxCellules = 1024;
constexpr double kElemsParCellule = 2.0;
// A box that covers more cells than this goes to the list every question reads.
constexpr std::int64_t kMaxCellulesParElem = 64;
// A question that covers more than this share of the cells is answered by a full scan.
constexpr std::int64_t kPartQuestion = 4;
// When more than this share of the elements changed, building the grids anew is quicker than
// moving each one; and once the model has this many times the elements the layout was made for,
// the cells hold too many and the layout is made again.
constexpr std::uint32_t kPartChangee = 8;
constexpr std::uint32_t kCroissance = 2;

// The box kept for an element without one.
constexpr double kInfini = std::numeric_limits<double>::infinity();
constexpr SpatialIndex::Boite kSansBoite{kInfini, kInfini, kInfini, -kInfini, -kInfini, -kInfini};

bool Fini(SpatialIndex::Boite const& b)
{
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.z0) && std::isfinite(b.x1) &&
         std::isfinite(b.y1) && std::isfinite(b.z1) && b.x0 <= b.x1 && b.y0 <= b.y1 && b.z0 <= b.z1;
}

// The cell of coordinate v on an axis of n cells of size c from m; values beyond either end fall
// in the end cells (clamped as doubles: a far coordinate does not fit a 64-bit integer).
std::int64_t Cellule(double v, double m, double c, std::int64_t n)
{
  const double k = std::floor((v - m) / c);
  if (!(k > 0.0))
    return 0;
  return k >= double(n - 1) ? n - 1 : std::int64_t(k);
}

// The span of the middle 98 % of the values: a few far or huge boxes do not stretch the grid.
// Boxes beyond it fall in the border cells, which the clamped cell arithmetic keeps correct.
std::pair<double, double> Etendue(std::vector<double>& v)
{
  if (v.empty())
    return {0.0, 0.0};
  const std::size_t lo = v.size() / 100, hi = v.size() - 1 - v.size() / 100;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(lo), v.end());
  const double a = v[lo];
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(hi), v.end());
  return {a, v[hi]};
}

void InsererTrie(std::vector<std::uint32_t>& v, std::uint32_t id)
{
  const auto at = std::lower_bound(v.begin(), v.end(), id);
  if (at == v.end() || *at != id)
    v.insert(at, id);
}

void RetirerTrie(std::vector<std::uint32_t>& v, std::uint32_t id)
{
  const auto at = std::lower_bound(v.begin(), v.end(), id);
  if (at != v.end() && *at == id)
    v.erase(at);
}

}  // namespace

SpatialIndex::Lu SpatialIndex::Lire(BaseDD& base, std::uint32_t id)
{
  Lu lu;
  ElemBase* e = base.GetElem(id);
  if (!e)
    return lu;
  lu.type = e->GetType();
  XPoint3 lo, hi;
  if (e->GetEncombrement(&lo, &hi) != 0) {
    const Boite b{lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    if (Fini(b)) {
      lu.boite = b;
      lu.aBoite = true;
    }
  }
  XPoint3 c;
  double r = 0.0;
  if (e->GetCentreRayonEncombrement(&c, &r) != 0 && std::isfinite(r)) {
    const Boite s{c.x - r, c.y - r, c.z - r, c.x + r, c.y + r, c.z + r};
    if (Fini(s)) {
      lu.sphere = s;
      lu.aSphere = true;
    }
  }
  return lu;
}

void SpatialIndex::MiseAJour(BaseDD& base)
{
  if (fConstruit && fModifiedCount == base.ModifiedCount() && fNbElem == base.GetNbElem() &&
      fTailleData == base.GetTailleData())
    return;
  const std::uint32_t n = base.GetNbElem();
  if (!fConstruit || n > std::max<std::uint32_t>(fNbDispose, 64) * kCroissance) {
    Construire(base);
  } else {
    // Every box is read again (a box may follow other elements, as a group's follows its members),
    // but only the elements whose reading changed move in the grids.
    std::vector<std::pair<std::uint32_t, Lu>> changes;
    const std::uint32_t communs = std::min<std::uint32_t>(n, std::uint32_t(fLu.size()));
    const std::uint32_t seuil = n / kPartChangee + 16;
    for (std::uint32_t id = 1; id <= communs && changes.size() <= seuil; ++id) {
      Lu lu = Lire(base, id);
      if (!(lu == fLu[id - 1]))
        changes.emplace_back(id, lu);
    }
    if (changes.size() > seuil) {
      Construire(base);
    } else {
      for (auto const& [id, lu] : changes) {
        Retirer(id, fLu[id - 1]);
        Placer(id, lu);
        fLu[id - 1] = lu;
      }
      for (std::uint32_t id = std::uint32_t(fLu.size()); id > n; --id)
        Retirer(id, fLu[id - 1]);
      fLu.resize(n);
      for (std::uint32_t id = communs + 1; id <= n; ++id) {
        fLu[id - 1] = Lire(base, id);
        Placer(id, fLu[id - 1]);
      }
    }
  }
  fModifiedCount = base.ModifiedCount();
  fNbElem = n;
  fTailleData = base.GetTailleData();
  fConstruit = true;
}

void SpatialIndex::Construire(BaseDD& base)
{
  const std::uint32_t n = base.GetNbElem();
  fLu.resize(n);
  std::vector<Boite> boites, spheres;
  for (std::uint32_t id = 1; id <= n; ++id) {
    fLu[id - 1] = Lire(base, id);
    if (fLu[id - 1].aBoite)
      boites.push_back(fLu[id - 1].boite);
    if (fLu[id - 1].aSphere)
      spheres.push_back(fLu[id - 1].sphere);
  }
  fBoites.Disposer(boites);
  fSpheres.Disposer(spheres);
  fMurs.clear();
  fOuvertures.clear();
  for (std::uint32_t id = 1; id <= n; ++id)
    Placer(id, fLu[id - 1]);
  fNbDispose = n;
  ++fNbConstructions;
}

void SpatialIndex::Placer(std::uint32_t id, Lu const& lu)
{
  fBoites.Placer(id, lu.aBoite ? &lu.boite : nullptr);
  fSpheres.Placer(id, lu.aSphere ? &lu.sphere : nullptr);
  if (lu.type == elemtype::kBloc)
    InsererTrie(fMurs, id);
  else if (lu.type == elemtype::kOuv)
    InsererTrie(fOuvertures, id);
}

void SpatialIndex::Retirer(std::uint32_t id, Lu const& lu)
{
  fBoites.Retirer(id, lu.aBoite ? &lu.boite : nullptr);
  fSpheres.Retirer(id, lu.aSphere ? &lu.sphere : nullptr);
  if (lu.type == elemtype::kBloc)
    RetirerTrie(fMurs, id);
  else if (lu.type == elemtype::kOuv)
    RetirerTrie(fOuvertures, id);
}

bool SpatialIndex::Candidats(XPoint3 const& p, double tol, std::vector<std::uint32_t>& out) const
{
  if (!fConstruit || !std::isfinite(tol))
    return false;
  const double r = std::fabs(tol);
  return fBoites.Candidats(p.x - r, p.y - r, p.x + r, p.y + r, true, out);
}

bool SpatialIndex::CandidatsDroite(Forme forme, XPoint3 const& a, XVecteur3 const& dir, double marge,
                                   std::vector<std::uint32_t>& out) const
{
  Grille const& g = forme == kBoites ? fBoites : fSpheres;
  if (!fConstruit || !std::isfinite(marge))
    return false;
  const double m = std::fabs(marge);
  const bool couper = forme == kSpheres;
  if (g.GetZMin() > g.GetZMax())
    return g.Candidats(0.0, 0.0, 0.0, 0.0, false, out);
  // A point of the line near a box lies between the lowest and highest box, widened by the margin;
  // the line's plan image between those heights bounds where such boxes can be.
  if (dir.z == 0.0)
    return false;
  const double t0 = (g.GetZMin() - m - a.z) / dir.z;
  const double t1 = (g.GetZMax() + m - a.z) / dir.z;
  const XPoint3 p0 = a + dir * t0, p1 = a + dir * t1;
  return g.Candidats(std::min(p0.x, p1.x) - m, std::min(p0.y, p1.y) - m, std::max(p0.x, p1.x) + m,
                     std::max(p0.y, p1.y) + m, couper, out);
}

std::int64_t SpatialIndex::Grille::CelluleX(double x) const
{
  return Cellule(x, fMinX, fCelluleX, fNbX);
}

std::int64_t SpatialIndex::Grille::CelluleY(double y) const
{
  return Cellule(y, fMinY, fCelluleY, fNbY);
}

void SpatialIndex::Grille::Disposer(std::vector<Boite> const& boites)
{
  fPartout.clear();
  std::vector<double> xs, ys;
  xs.reserve(boites.size());
  ys.reserve(boites.size());
  for (Boite const& b : boites) {
    xs.push_back(b.x0 / 2 + b.x1 / 2);
    ys.push_back(b.y0 / 2 + b.y1 / 2);
  }
  const auto [x0, x1] = Etendue(xs);
  const auto [y0, y1] = Etendue(ys);
  const std::int64_t cote =
      std::clamp(std::int64_t(std::sqrt(double(boites.size()) / kElemsParCellule)), std::int64_t(1), kMaxCellules);
  fMinX = x0;
  fMinY = y0;
  fNbX = x1 > x0 ? cote : 1;
  fNbY = y1 > y0 ? cote : 1;
  fCelluleX = x1 > x0 ? (x1 - x0) / double(fNbX) : 1.0;
  fCelluleY = y1 > y0 ? (y1 - y0) / double(fNbY) : 1.0;
  // Extents beyond what a double measures: every element is read by every question.
  fTousPartout = !std::isfinite(fCelluleX) || !std::isfinite(fCelluleY) || fCelluleX <= 0 || fCelluleY <= 0;
  if (fTousPartout) {
    fNbX = fNbY = 1;
    fCelluleX = fCelluleY = 1.0;
  }
  fZMin = 0.0;
  fZMax = -1.0;
  fCellules.assign(std::size_t(fNbX * fNbY), {});
  fBoite.clear();
}

bool SpatialIndex::Grille::Cellules(Boite const* b, std::int64_t& cx0, std::int64_t& cy0, std::int64_t& cx1,
                                    std::int64_t& cy1) const
{
  if (!b || fTousPartout)
    return false;
  cx0 = CelluleX(b->x0);
  cx1 = CelluleX(b->x1);
  cy0 = CelluleY(b->y0);
  cy1 = CelluleY(b->y1);
  return (cx1 - cx0 + 1) * (cy1 - cy0 + 1) <= kMaxCellulesParElem;
}

void SpatialIndex::Grille::Placer(std::uint32_t id, Boite const* b)
{
  if (fBoite.size() < id)
    fBoite.resize(id, kSansBoite);
  fBoite[id - 1] = b ? *b : kSansBoite;
  if (b) {
    const bool premiere = fZMin > fZMax;
    fZMin = premiere ? b->z0 : std::min(fZMin, b->z0);
    fZMax = premiere ? b->z1 : std::max(fZMax, b->z1);
  }
  std::int64_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  if (!Cellules(b, cx0, cy0, cx1, cy1)) {
    InsererTrie(fPartout, id);
    return;
  }
  for (std::int64_t cy = cy0; cy <= cy1; ++cy)
    for (std::int64_t cx = cx0; cx <= cx1; ++cx) {
      std::vector<std::uint32_t>& cell = fCellules[std::size_t(cy * fNbX + cx)];
      // Elements are mostly placed in increasing order: the end is the usual place.
      if (cell.empty() || cell.back() < id)
        cell.push_back(id);
      else
        InsererTrie(cell, id);
    }
}

void SpatialIndex::Grille::Retirer(std::uint32_t id, Boite const* b)
{
  std::int64_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  if (!Cellules(b, cx0, cy0, cx1, cy1)) {
    RetirerTrie(fPartout, id);
    return;
  }
  for (std::int64_t cy = cy0; cy <= cy1; ++cy)
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      RetirerTrie(fCellules[std::size_t(cy * fNbX + cx)], id);
}

bool SpatialIndex::Grille::Candidats(double x0, double y0, double x1, double y1, bool couper,
                                     std::vector<std::uint32_t>& out) const
{
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return false;
  // One cell more on each side than the question covers, so that rounding in the cell arithmetic
  // never drops a box that the exact test would keep.
  const std::int64_t cx0 = std::max<std::int64_t>(CelluleX(x0) - 1, 0), cx1 = std::min(CelluleX(x1) + 1, fNbX - 1);
  const std::int64_t cy0 = std::max<std::int64_t>(CelluleY(y0) - 1, 0), cy1 = std::min(CelluleY(y1) + 1, fNbY - 1);
  if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) * kPartQuestion > std::max<std::int64_t>(fNbX * fNbY, kPartQuestion))
    return false;
  // Only the boxes that meet the question, widened by a cell for the same rounding, are answered:
  // a cell or the list read by every question holds many that lie beyond the pick radius.
  const double mx0 = x0 - fCelluleX, mx1 = x1 + fCelluleX, my0 = y0 - fCelluleY, my1 = y1 + fCelluleY;
  auto prendre = [&](std::uint32_t id) {
    Boite const& b = fBoite[id - 1];
    if (!couper || b.x0 == kSansBoite.x0 || (b.x0 <= mx1 && mx0 <= b.x1 && b.y0 <= my1 && my0 <= b.y1))
      out.push_back(id);
  };
  out.clear();
  for (std::uint32_t id : fPartout)
    prendre(id);
  for (std::int64_t cy = cy0; cy <= cy1; ++cy)
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      for (std::uint32_t id : fCellules[std::size_t(cy * fNbX + cx)])
        prendre(id);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}
