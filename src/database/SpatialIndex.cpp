// The grid over element boxes that narrows the searches to the elements near the pointer.
#include "database/SpatialIndex.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells per axis at most, and elements per cell aimed at.
constexpr std::int64_t kMaxCellules = 1024;
constexpr double kElemsParCellule = 2.0;
// A box that covers more cells than this goes to the list every question reads.
constexpr std::int64_t kMaxCellulesParElem = 64;
// A question that covers more cells than this is answered by a full scan.
constexpr std::int64_t kMaxCellulesParQuestion = 256;

struct Boite {
  std::uint32_t id;
  double x0, y0, x1, y1;
};

bool Fini(XPoint3 const& lo, XPoint3 const& hi)
{
  return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y) && lo.x <= hi.x &&
         lo.y <= hi.y;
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

std::int64_t SpatialIndex::CelluleX(double x) const
{
  return Cellule(x, fMinX, fCelluleX, fNbX);
}

std::int64_t SpatialIndex::CelluleY(double y) const
{
  return Cellule(y, fMinY, fCelluleY, fNbY);
}

// The span of the middle 98 % of the values: a few far or huge boxes do not stretch the grid.
// Boxes beyond it fall in the border cells, which the clamped cell arithmetic keeps correct.
std::pair<double, double> SpatialIndex::Etendue(std::vector<double>& v)
{
  if (v.empty())
    return {0.0, 0.0};
  const std::size_t lo = v.size() / 100, hi = v.size() - 1 - v.size() / 100;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(lo), v.end());
  const double a = v[lo];
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(hi), v.end());
  return {a, v[hi]};
}

void SpatialIndex::Construire(BaseDD& base)
{
  std::vector<Boite> boites;
  std::vector<double> xs, ys;
  fPartout.clear();
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    XPoint3 lo, hi;
    if (!e || e->GetEncombrement(&lo, &hi) == 0 || !Fini(lo, hi)) {
      fPartout.push_back(id);
      continue;
    }
    boites.push_back({id, lo.x, lo.y, hi.x, hi.y});
    xs.push_back(lo.x / 2 + hi.x / 2);
    ys.push_back(lo.y / 2 + hi.y / 2);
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
    std::sort(fPartout.begin(), fPartout.end());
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
  std::vector<std::uint32_t> larges;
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
      larges.push_back(id);
    else
      fIds[remplis[std::size_t(c)]++] = id;
  });
  fPartout.insert(fPartout.end(), larges.begin(), larges.end());
  std::sort(fPartout.begin(), fPartout.end());
}

bool SpatialIndex::Candidats(XPoint3 const& p, double tol, std::vector<std::uint32_t>& out) const
{
  if (!fConstruit || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(tol))
    return false;
  // One cell more on each side than the question covers, so that rounding in the cell arithmetic
  // never drops a box that the exact test would keep.
  const double r = std::fabs(tol);
  const std::int64_t cx0 = CelluleX(p.x - r) - 1, cx1 = CelluleX(p.x + r) + 1;
  const std::int64_t cy0 = CelluleY(p.y - r) - 1, cy1 = CelluleY(p.y + r) + 1;
  const std::int64_t ax0 = std::max<std::int64_t>(cx0, 0), ax1 = std::min(cx1, fNbX - 1);
  const std::int64_t ay0 = std::max<std::int64_t>(cy0, 0), ay1 = std::min(cy1, fNbY - 1);
  if ((ax1 - ax0 + 1) * (ay1 - ay0 + 1) > kMaxCellulesParQuestion)
    return false;
  out.assign(fPartout.begin(), fPartout.end());
  for (std::int64_t cy = ay0; cy <= ay1; ++cy)
    for (std::int64_t cx = ax0; cx <= ax1; ++cx) {
      const std::size_t c = std::size_t(cy * fNbX + cx);
      out.insert(out.end(), fIds.begin() + fDebut[c], fIds.begin() + fDebut[c + 1]);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}
