// The grids over element boxes and spheres that narrow the searches to the elements near the
// pointer or its line of sight.
#include "database/SpatialIndex.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ParcoursRecords.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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

SpatialIndex::Lu SpatialIndex::Lire(ElemBase* e)
{
  Lu lu;
  if (!e)
    return lu;
  lu.type = e->GetType();
  // An element that refuses a box with none pending refuses it until its record changes (the kinds
  // without a box answer so always); a box still stale after the element was asked for it may be
  // worked out at a later reading, so such an element stays among those every question reads.
  XPoint3 lo, hi;
  const bool aBoite = e->GetEncombrement(&lo, &hi) != 0;
  const bool stale = e->Is(elemflag::kBoxStale);
  if (aBoite) {
    const Boite b{lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    if (Fini(b)) {
      lu.boite = b;
      lu.aBoite = true;
      // Filed under the box of what its distance measures to as well, an element is found by the
      // searches that weigh that distance wherever the full scan would find it.
      XPoint3 dlo, dhi;
      if (e->GetEncombrementDistance(&dlo, &dhi) != 0) {
        const Boite d{std::min(b.x0, dlo.x), std::min(b.y0, dlo.y), std::min(b.z0, dlo.z),
                      std::max(b.x1, dhi.x), std::max(b.y1, dhi.y), std::max(b.z1, dhi.z)};
        if (Fini(d)) {
          lu.boite = d;
          lu.procheDansBoite = true;
        }
      }
    }
  } else if (!stale) {
    lu.sansBoite = true;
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
  const std::uint32_t n = base.GetNbElem();
  if (fConstruit && fNotes.empty() && !fToutRelire && fModifiedCount == base.ModifiedCount() && fNbElem == n &&
      fTailleData == base.GetTailleData() && fRenumerotations == base.GetRenumerotations())
    return;
  if (!fConstruit || n > std::max<std::uint32_t>(fNbDispose, 64) * kCroissance)
    Construire(base);
  else if (fToutRelire || fRenumerotations != base.GetRenumerotations())
    ToutRelire(base);
  else
    RelireNotes(base);
  fNotes.clear();
  fToutRelire = false;
  fModifiedCount = base.ModifiedCount();
  fNbElem = n;
  fTailleData = base.GetTailleData();
  fRenumerotations = base.GetRenumerotations();
  fConstruit = true;
}

void SpatialIndex::Noter(std::uint32_t id, std::uint32_t n)
{
  if (!fConstruit || fToutRelire || id == 0)
    return;
  if (fNotes.size() > n / kPartChangee + 16) {
    // Reading every element costs no more than reading so many one by one.
    fToutRelire = true;
    fNotes.clear();
    return;
  }
  fNotes.push_back(id);
}

void SpatialIndex::Deplacer(std::uint32_t id, Lu const& lu)
{
  Retirer(id, fLu[id - 1]);
  Placer(id, lu);
  fLu[id - 1] = lu;
}

void SpatialIndex::ToutRelire(BaseDD& base)
{
  // Every box is read again, but only the elements whose reading changed move in the grids.
  const std::uint32_t n = base.GetNbElem();
  std::vector<std::pair<std::uint32_t, Lu>> changes;
  const std::uint32_t communs = std::min<std::uint32_t>(n, std::uint32_t(fLu.size()));
  const std::uint32_t seuil = n / kPartChangee + 16;
  ParcourirRecords(base, 1, communs, [&](std::uint32_t id, ElemBase* e) {
    Lu lu = Lire(e);
    if (!(lu == fLu[id - 1]))
      changes.emplace_back(id, lu);
    return changes.size() <= seuil;
  });
  if (changes.size() > seuil) {
    Construire(base);
    return;
  }
  for (auto const& [id, lu] : changes)
    Deplacer(id, lu);
  for (std::uint32_t id = std::uint32_t(fLu.size()); id > n; --id)
    Retirer(id, fLu[id - 1]);
  fLu.resize(n);
  ParcourirRecords(base, communs + 1, n, [&](std::uint32_t id, ElemBase* e) {
    fLu[id - 1] = Lire(e);
    Placer(id, fLu[id - 1]);
    return true;
  });
}

void SpatialIndex::RelireNotes(BaseDD& base)
{
  const std::uint32_t n = base.GetNbElem();
  const std::uint32_t communs = std::min<std::uint32_t>(n, std::uint32_t(fLu.size()));
  // A box may follow others' (a group's follows its members'): the elements above a noted or new
  // one in its family are read again with it, level by level. A level holds no element read on
  // one before, so a link loop from a damaged file ends.
  std::vector<std::uint32_t> lus, niveau(fNotes);
  for (std::uint32_t id = communs + 1; id <= n; ++id)
    niveau.push_back(id);
  while (!niveau.empty()) {
    std::sort(niveau.begin(), niveau.end());
    niveau.erase(std::unique(niveau.begin(), niveau.end()), niveau.end());
    std::vector<std::uint32_t> suivant, tous;
    std::set_difference(niveau.begin(), niveau.end(), lus.begin(), lus.end(), std::back_inserter(suivant));
    if (suivant.empty())
      break;
    std::set_union(lus.begin(), lus.end(), suivant.begin(), suivant.end(), std::back_inserter(tous));
    lus.swap(tous);
    niveau.clear();
    for (std::uint32_t id : suivant)
      if (ElemBase* e = id <= n ? base.GetElem(id) : nullptr)
        for (std::uint32_t parent : {e->GetIDPere(), e->GetIDMere()})
          if (parent != 0 && parent <= n)
            niveau.push_back(parent);
  }
  for (std::uint32_t id = std::uint32_t(fLu.size()); id > n; --id)
    Retirer(id, fLu[id - 1]);
  fLu.resize(n);
  for (std::uint32_t id : lus) {
    if (id > n)
      continue;
    const Lu lu = Lire(base.GetElem(id));
    if (id > communs) {
      fLu[id - 1] = lu;
      Placer(id, lu);
    } else if (!(lu == fLu[id - 1])) {
      Deplacer(id, lu);
    }
  }
}

namespace {

// Takes the positions of the identifiers of retires (in increasing order) out of v, which holds
// what belongs to identifier id at id - 1.
template <class T>
void Retrancher(std::vector<T>& v, std::vector<std::uint32_t> const& retires)
{
  std::size_t ecrit = retires.front() - 1, r = 0;
  for (std::size_t i = ecrit; i < v.size(); ++i) {
    if (r < retires.size() && retires[r] == i + 1) {
      ++r;
      continue;
    }
    v[ecrit++] = std::move(v[i]);
  }
  v.resize(std::min(v.size(), ecrit));
}

// Gives the identifiers of sorted v from premier on their new values (kept in order, as nouveau
// keeps the order of the identifiers it is given).
template <class Nouveau>
void RenumeroterTrie(std::vector<std::uint32_t>& v, std::uint32_t premier, Nouveau&& nouveau)
{
  for (auto it = std::lower_bound(v.begin(), v.end(), premier); it != v.end(); ++it)
    *it = nouveau(*it);
}

}  // namespace

void SpatialIndex::Compacter(std::vector<std::uint32_t> const& retires, std::uint32_t avant, std::uint32_t apres)
{
  // Grids that had not followed every renumbering already read every element at their next update.
  if (!fConstruit || fRenumerotations != avant)
    return;
  fRenumerotations = apres;
  if (retires.empty())
    return;
  for (std::uint32_t id : retires)
    if (id <= fLu.size())
      Retirer(id, fLu[id - 1]);
  auto nouveau = [&](std::uint32_t id) {
    return id - std::uint32_t(std::upper_bound(retires.begin(), retires.end(), id) - retires.begin());
  };
  const std::uint32_t premier = retires.front();
  for (Grille* g : {&fBoites, &fSpheres})
    g->Renumeroter(retires, nouveau);
  for (std::vector<std::uint32_t>* v : {&fMurs, &fOuvertures, &fSansBoite})
    RenumeroterTrie(*v, premier, nouveau);
  if (premier <= fLu.size())
    Retrancher(fLu, retires);
  fNbElem = std::uint32_t(fLu.size());
  // Notes of dropped records go with them; the others follow their records.
  std::vector<std::uint32_t> notes;
  for (std::uint32_t id : fNotes)
    if (!std::binary_search(retires.begin(), retires.end(), id))
      notes.push_back(nouveau(id));
  fNotes.swap(notes);
}

void SpatialIndex::Construire(BaseDD& base)
{
  const std::uint32_t n = base.GetNbElem();
  // Room for the elements to come, so that the first ones added after a build move nothing.
  const std::size_t place = std::size_t(n) + n / 2 + 64;
  fLu.reserve(place);
  fLu.resize(n);
  std::vector<Boite> boites, spheres;
  ParcourirRecords(base, 1, n, [&](std::uint32_t id, ElemBase* e) {
    fLu[id - 1] = Lire(e);
    if (fLu[id - 1].aBoite)
      boites.push_back(fLu[id - 1].boite);
    if (fLu[id - 1].aSphere)
      spheres.push_back(fLu[id - 1].sphere);
    return true;
  });
  fBoites.Disposer(boites, place);
  fSpheres.Disposer(spheres, place);
  fMurs.clear();
  fOuvertures.clear();
  fSansBoite.clear();
  for (std::uint32_t id = 1; id <= n; ++id)
    Placer(id, fLu[id - 1]);
  fNbDispose = n;
  ++fNbConstructions;
}

void SpatialIndex::Placer(std::uint32_t id, Lu const& lu)
{
  if (lu.sansBoite)
    InsererTrie(fSansBoite, id);
  else
    fBoites.Placer(id, lu.aBoite ? &lu.boite : nullptr, lu.procheDansBoite);
  fSpheres.Placer(id, lu.aSphere ? &lu.sphere : nullptr);
  if (lu.type == elemtype::kBloc)
    InsererTrie(fMurs, id);
  else if (lu.type == elemtype::kOuv)
    InsererTrie(fOuvertures, id);
}

void SpatialIndex::Retirer(std::uint32_t id, Lu const& lu)
{
  if (lu.sansBoite)
    RetirerTrie(fSansBoite, id);
  else
    fBoites.Retirer(id, lu.aBoite ? &lu.boite : nullptr);
  fSpheres.Retirer(id, lu.aSphere ? &lu.sphere : nullptr);
  if (lu.type == elemtype::kBloc)
    RetirerTrie(fMurs, id);
  else if (lu.type == elemtype::kOuv)
    RetirerTrie(fOuvertures, id);
}

double SpatialIndex::Minorant(std::uint32_t id, XPoint3 const& p) const
{
  return fBoites.Minorant(id, p);
}

double SpatialIndex::Grille::Minorant(std::uint32_t id, XPoint3 const& p) const
{
  if (id == 0 || id > fProche.size() || !fProche[id - 1])
    return 0.0;
  Boite const& b = fBoite[id - 1];
  const double dx = std::max({b.x0 - p.x, 0.0, p.x - b.x1});
  const double dy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
  return std::sqrt(dx * dx + dy * dy);
}

void SpatialIndex::AjouterSansBoite(std::vector<std::uint32_t>& out) const
{
  const auto milieu = out.insert(out.end(), fSansBoite.begin(), fSansBoite.end());
  std::inplace_merge(out.begin(), milieu, out.end());
}

bool SpatialIndex::Candidats(XPoint3 const& p, double tol, bool sansBoite, std::vector<std::uint32_t>& out) const
{
  if (!fConstruit || !std::isfinite(tol))
    return false;
  const double r = std::fabs(tol);
  const double x0 = p.x - r, y0 = p.y - r, x1 = p.x + r, y1 = p.y + r;
  auto touche = [&](std::uint32_t, Boite const* b) {
    return !b || (b->x0 <= x1 && x0 <= b->x1 && b->y0 <= y1 && y0 <= b->y1);
  };
  if (!fBoites.Candidats(x0, y0, x1, y1, touche, out))
    return false;
  if (sansBoite)
    AjouterSansBoite(out);
  return true;
}

bool SpatialIndex::CandidatsDroite(Forme forme, XPoint3 const& a, XVecteur3 const& dir, double marge,
                                   std::vector<std::uint32_t>& out) const
{
  Grille const& g = forme == kBoites ? fBoites : fSpheres;
  if (!fConstruit || !std::isfinite(marge))
    return false;
  const double m = std::fabs(marge);
  // Whether the line meets box b widened by the margin (b comes widened by a cell already, which
  // covers the rounding of this test against the exact one).
  auto traverse = [&](std::uint32_t id, Boite const* b) {
    if (!b || (forme == kBoites && fLu[id - 1].type == elemtype::kTexte))
      return true;
    const double lo[3] = {b->x0 - m, b->y0 - m, b->z0 - m}, hi[3] = {b->x1 + m, b->y1 + m, b->z1 + m};
    const double o[3] = {a.x, a.y, a.z}, d[3] = {dir.x, dir.y, dir.z};
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
      if (d[k] == 0.0) {
        if (o[k] < lo[k] || o[k] > hi[k])
          return false;
        continue;
      }
      const double u = (lo[k] - o[k]) / d[k], v = (hi[k] - o[k]) / d[k];
      t0 = std::max(t0, std::min(u, v));
      t1 = std::min(t1, std::max(u, v));
    }
    // A line or box beyond what a double measures is kept: the exact test decides.
    return !(t0 > t1);
  };
  bool answered = false;
  if (g.GetZMin() > g.GetZMax()) {
    answered = g.Candidats(0.0, 0.0, 0.0, 0.0, traverse, out);
  } else {
    // A point of the line near a box lies between the lowest and highest box, widened by the
    // margin; the line's plan image between those heights bounds where such boxes can be.
    if (dir.z == 0.0)
      return false;
    const double t0 = (g.GetZMin() - m - a.z) / dir.z;
    const double t1 = (g.GetZMax() + m - a.z) / dir.z;
    const XPoint3 p0 = a + dir * t0, p1 = a + dir * t1;
    answered = g.Candidats(std::min(p0.x, p1.x) - m, std::min(p0.y, p1.y) - m, std::max(p0.x, p1.x) + m,
                           std::max(p0.y, p1.y) + m, traverse, out);
  }
  if (answered && forme == kBoites)
    AjouterSansBoite(out);
  return answered;
}

std::int64_t SpatialIndex::Grille::CelluleX(double x) const
{
  return Cellule(x, fMinX, fCelluleX, fNbX);
}

std::int64_t SpatialIndex::Grille::CelluleY(double y) const
{
  return Cellule(y, fMinY, fCelluleY, fNbY);
}

void SpatialIndex::Grille::Disposer(std::vector<Boite> const& boites, std::size_t place)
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
  fBoite.reserve(place);
  fProche.clear();
  fProche.reserve(place);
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

void SpatialIndex::Grille::Placer(std::uint32_t id, Boite const* b, bool proche)
{
  if (fBoite.size() < id) {
    fBoite.resize(id, kSansBoite);
    fProche.resize(id, 0);
  }
  fBoite[id - 1] = b ? *b : kSansBoite;
  fProche[id - 1] = b && proche ? 1 : 0;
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

template <class Nouveau>
void SpatialIndex::Grille::Renumeroter(std::vector<std::uint32_t> const& retires, Nouveau&& nouveau)
{
  const std::uint32_t premier = retires.front();
  for (std::vector<std::uint32_t>& cell : fCellules)
    RenumeroterTrie(cell, premier, nouveau);
  RenumeroterTrie(fPartout, premier, nouveau);
  if (premier <= fBoite.size()) {
    Retrancher(fBoite, retires);
    Retrancher(fProche, retires);
  }
  // What a question stamped stays below every later question's number, whichever element it now
  // stands for.
  fVu.resize(fBoite.size());
}

template <class Garder>
bool SpatialIndex::Grille::Candidats(double x0, double y0, double x1, double y1, Garder&& garder,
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
  // Only the boxes the question keeps, widened by a cell for the same rounding, are answered: a
  // cell or the list read by every question holds many that lie beyond the pick radius.
  // An element met in several cells is weighed once: its identifier is stamped with this question.
  if (++fQuestion == 0) {
    fVu.assign(fVu.size(), 0);
    fQuestion = 1;
  }
  fVu.resize(fBoite.size(), 0);
  auto prendre = [&](std::uint32_t id) {
    Boite const& b = fBoite[id - 1];
    if (b.x0 == kSansBoite.x0)
      return garder(id, static_cast<Boite const*>(nullptr));
    const Boite large{b.x0 - fCelluleX, b.y0 - fCelluleY, b.z0 - fCelluleX - fCelluleY,
                      b.x1 + fCelluleX, b.y1 + fCelluleY, b.z1 + fCelluleX + fCelluleY};
    return garder(id, &large);
  };
  out.clear();
  for (std::int64_t cy = cy0; cy <= cy1; ++cy)
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      for (std::uint32_t id : fCellules[std::size_t(cy * fNbX + cx)]) {
        if (fVu[id - 1] == fQuestion)
          continue;
        fVu[id - 1] = fQuestion;
        if (prendre(id))
          out.push_back(id);
      }
  // The cells' few elements are sorted; the list every question reads, in increasing order already
  // and holding no element of a cell, is merged with them.
  std::sort(out.begin(), out.end());
  const std::size_t tries = out.size();
  for (std::uint32_t id : fPartout)
    if (prendre(id))
      out.push_back(id);
  std::inplace_merge(out.begin(), out.begin() + std::ptrdiff_t(tries), out.end());
  return true;
}
