// A grid over the plan boxes of a database's elements, for the searches run on every pointer move.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>
#include <utility>
#include <vector>

class BaseDD;

// Buckets element identifiers by the grid cells their boxes cover in x and y. It answers which
// elements may lie within a tolerance of a point; the searches then test those exactly as a full
// scan would, in identifier order, so both give the same answers. It is rebuilt whenever the
// database's modification count, record count or data size moved since it was built.
class SpatialIndex {
public:
  // Rebuilds the grid when base changed since it was built (leaves base's records locked).
  void MiseAJour(BaseDD& base);
  // Identifiers, in increasing order, of the elements whose box may hold a point within tol of p
  // on each axis, and of every element without a usable box. False, with out untouched, when the
  // question covers so many cells that a full scan is as quick.
  bool Candidats(XPoint3 const& p, double tol, std::vector<std::uint32_t>& out) const;

private:
  void Construire(BaseDD& base);
  static std::pair<double, double> Etendue(std::vector<double>& v);
  std::int64_t CelluleX(double x) const;
  std::int64_t CelluleY(double y) const;

  std::int32_t fModifiedCount = -1;
  std::uint32_t fNbElem = 0;
  std::uint32_t fTailleData = 0;
  bool fConstruit = false;

  double fMinX = 0.0;
  double fMinY = 0.0;
  double fCelluleX = 1.0;
  double fCelluleY = 1.0;
  std::int64_t fNbX = 0;
  std::int64_t fNbY = 0;
  // Cell c holds fIds[fDebut[c]] to fIds[fDebut[c + 1] - 1], in increasing order.
  std::vector<std::uint32_t> fDebut;
  std::vector<std::uint32_t> fIds;
  // Elements without a finite box, or whose box covers too many cells: always candidates.
  std::vector<std::uint32_t> fPartout;
};
