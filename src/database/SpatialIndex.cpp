// The grids over element boxes and spheres that narrow the searches to the elements near the
// pointer or its line of sight.
#include "database/SpatialIndex.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Cells per axis at most, and elements per cell aimed at.
constexpr std::int64_t kMaxCellules = 1024;
constexpr double kElemsParCellule = 2.0;
// A box that covers more cells than this goes to the list every question reads.
constexpr std::int64_t kMaxCellulesParElem = 64;
// A question that covers more than this share of the cells is answered by a full scan.
constexpr std::int64_t kPartQuestion = 4;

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

}  // namespace

void SpatialIndex::MiseAJour(BaseDD& base)
{
  if (fConstruit && fModifiedCount == base.ModifiedCount() && fNbElem == base.GetNbElem() &&
      fTailleData == base.GetTailleData())
    return;
  Construire(base);
  fModifiedCount = base.ModifiedCount();
  fNbElem = base.GetNbElem();
  fTailleData = base.GetTailleData();
  fConstruit = true;
}

void SpatialIndex::Construire(BaseDD& base)
{
  std::vector<Boite> boites, spheres;
  std::vector<std::uint32_t> sansBoite, sansSphere;
  fMurs.clear();
  fOuvertures.clear();
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    if (!e) {
      sansBoite.push_back(id);
      sansSphere.push_back(id);
      continue;
    }
    if (e->GetType() == elemtype::kBloc)
      fMurs.push_back(id);
    else if (e->GetType() == elemtype::kOuv)
      fOuvertures.push_back(id);
    XPoint3 lo, hi;
    const bool boite = e->GetEncombrement(&lo, &hi) != 0;
    const Boite b{id, lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    if (boite && Fini(b))
      boites.push_back(b);
    else
      sansBoite.push_back(id);
    XPoint3 c;
    double r = 0.0;
    const bool sphere = e->GetCentreRayonEncombrement(&c, &r) != 0;
    const Boite s{id, c.x - r, c.y - r, c.z - r, c.x + r, c.y + r, c.z + r};
    if (sphere && std::isfinite(r) && Fini(s))
      spheres.push_back(s);
    else
      sansSphere.push_back(id);
  }
  fBoites.Construire(std::move(boites), std::move(sansBoite));
  fSpheres.Construire(std::move(spheres), std::move(sansSphere));
}

bool SpatialIndex::Candidats(XPoint3 const& p, double tol, std::vector<std::uint32_t>& out) const
{
  if (!fConstruit || !std::isfinite(tol))
    return false;
  const double r = std::fabs(tol);
  return fBoites.Candidats(p.x - r, p.y - r, p.x + r, p.y + r, out);
}

bool SpatialIndex::CandidatsDroite(Forme forme, XPoint3 const& a, XVecteur3 const& dir, double marge,
                                   std::vector<std::uint32_t>& out) const
{
  Grille const& g = forme == kBoites ? fBoites : fSpheres;
  if (!fConstruit || !std::isfinite(marge))
    return false;
  const double m = std::fabs(marge);
  if (g.GetZMin() > g.GetZMax())
    return g.Candidats(0.0, 0.0, 0.0, 0.0, out);
  // A point of the line near a box lies between the lowest and highest box, widened by the margin;
  // the line's plan image between those heights bounds where such boxes can be.
  if (dir.z == 0.0)
    return false;
  const double t0 = (g.GetZMin() - m - a.z) / dir.z;
  const double t1 = (g.GetZMax() + m - a.z) / dir.z;
  const XPoint3 p0 = a + dir * t0, p1 = a + dir * t1;
  return g.Candidats(std::min(p0.x, p1.x) - m, std::min(p0.y, p1.y) - m, std::max(p0.x, p1.x) + m,
                     std::max(p0.y, p1.y) + m, out);
}

std::int64_t SpatialIndex::Grille::CelluleX(double x) const
{
  return Cellule(x, fMinX, fCelluleX, fNbX);
}

std::int64_t SpatialIndex::Grille::CelluleY(double y) const
{
  return Cellule(y, fMinY, fCelluleY, fNbY);
}

void SpatialIndex::Grille::Construire(std::vector<Boite> boites, std::vector<std::uint32_t> partout)
{
  fPartout = std::move(partout);
  std::vector<double> xs, ys;
  fZMin = 0.0;
  fZMax = -1.0;
  for (Boite const& b : boites) {
    xs.push_back(b.x0 / 2 + b.x1 / 2);
    ys.push_back(b.y0 / 2 + b.y1 / 2);
    fZMin = xs.size() == 1 ? b.z0 : std::min(fZMin, b.z0);
    fZMax = xs.size() == 1 ? b.z1 : std::max(fZMax, b.z1);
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
  if (!std::isfinite(fCelluleX) || !std::isfinite(fCelluleY) || fCelluleX <= 0 || fCelluleY <= 0) {
    // Extents beyond what a double measures: every element is read by every question.
    for (Boite const& b : boites)
      fPartout.push_back(b.id);
    boites.clear();
    fNbX = fNbY = 1;
    fCelluleX = fCelluleY = 1.0;
  }

  // Two passes over the boxes: count per cell, then fill, which keeps each cell in ID order.
  const std::size_t nbCellules = std::size_t(fNbX * fNbY);
  fDebut.assign(nbCellules + 1, 0);
  auto parcourir = [&](auto&& f) {
    for (Boite const& b : boites) {
      const std::int64_t cx0 = CelluleX(b.x0), cx1 = CelluleX(b.x1);
      const std::int64_t cy0 = CelluleY(b.y0), cy1 = CelluleY(b.y1);
      if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCellulesParElem) {
        f(b.id, -1);
        continue;
      }
      for (std::int64_t cy = cy0; cy <= cy1; ++cy)
        for (std::int64_t cx = cx0; cx <= cx1; ++cx)
          f(b.id, cy * fNbX + cx);
    }
  };
  parcourir([&](std::uint32_t, std::int64_t c) {
    if (c >= 0)
      ++fDebut[std::size_t(c) + 1];
  });
  for (std::size_t c = 0; c < nbCellules; ++c)
    fDebut[c + 1] += fDebut[c];
  fIds.assign(fDebut[nbCellules], 0);
  std::vector<std::uint32_t> remplis(fDebut.begin(), fDebut.end() - 1);
  parcourir([&](std::uint32_t id, std::int64_t c) {
    if (c < 0)
      fPartout.push_back(id);
    else
      fIds[remplis[std::size_t(c)]++] = id;
  });
  std::sort(fPartout.begin(), fPartout.end());
}

bool SpatialIndex::Grille::Candidats(double x0, double y0, double x1, double y1, std::vector<std::uint32_t>& out) const
{
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return false;
  // One cell more on each side than the question covers, so that rounding in the cell arithmetic
  // never drops a box that the exact test would keep.
  const std::int64_t cx0 = std::max<std::int64_t>(CelluleX(x0) - 1, 0), cx1 = std::min(CelluleX(x1) + 1, fNbX - 1);
  const std::int64_t cy0 = std::max<std::int64_t>(CelluleY(y0) - 1, 0), cy1 = std::min(CelluleY(y1) + 1, fNbY - 1);
  if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) * kPartQuestion > std::max<std::int64_t>(fNbX * fNbY, kPartQuestion))
    return false;
  out.assign(fPartout.begin(), fPartout.end());
  for (std::int64_t cy = cy0; cy <= cy1; ++cy)
    for (std::int64_t cx = cx0; cx <= cx1; ++cx) {
      const std::size_t c = std::size_t(cy * fNbX + cx);
      out.insert(out.end(), fIds.begin() + fDebut[c], fIds.begin() + fDebut[c + 1]);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}
