// Grids over the plan boxes and bounding spheres of a database's elements, for the searches run on
// every pointer move.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>
#include <vector>

class BaseDD;

// Buckets element identifiers by the grid cells their boxes (or the boxes of their bounding
// spheres) cover in x and y, and lists the walls and the openings. It answers which elements may
// lie near a point or a line of sight; the searches then test those exactly as a full scan would,
// in identifier order, so both give the same answers. It is rebuilt whenever the database's
// modification count, record count or data size moved since it was built.
class SpatialIndex {
public:
  enum Forme { kBoites, kSpheres };

  // Rebuilds the grids when base changed since they were built (leaves base's records locked).
  void MiseAJour(BaseDD& base);
  // Identifiers, in increasing order, of the elements whose box may hold a point within tol of p
  // on each axis, and of every element without a usable box. False, with out untouched, when the
  // question covers so many cells that a full scan is as quick.
  bool Candidats(XPoint3 const& p, double tol, std::vector<std::uint32_t>& out) const;
  // The same for the elements whose box widened by marge (kBoites), or whose bounding sphere
  // (kSpheres), may meet the infinite line through a along dir.
  bool CandidatsDroite(Forme forme, XPoint3 const& a, XVecteur3 const& dir, double marge,
                       std::vector<std::uint32_t>& out) const;
  // Wall blocks and openings, in increasing identifier order.
  std::vector<std::uint32_t> const& GetMurs() const { return fMurs; }
  std::vector<std::uint32_t> const& GetOuvertures() const { return fOuvertures; }

  struct Boite {
    std::uint32_t id;
    double x0, y0, z0, x1, y1, z1;
  };

private:
  // One grid: identifiers by cell, and those every question reads.
  class Grille {
  public:
    // boites in increasing ID order; partout the IDs without a usable box.
    void Construire(std::vector<Boite> boites, std::vector<std::uint32_t> partout);
    bool Candidats(double x0, double y0, double x1, double y1, std::vector<std::uint32_t>& out) const;
    double GetZMin() const { return fZMin; }
    double GetZMax() const { return fZMax; }

  private:
    std::int64_t CelluleX(double x) const;
    std::int64_t CelluleY(double y) const;

    double fMinX = 0.0;
    double fMinY = 0.0;
    double fCelluleX = 1.0;
    double fCelluleY = 1.0;
    std::int64_t fNbX = 1;
    std::int64_t fNbY = 1;
    double fZMin = 0.0;
    double fZMax = -1.0;
    // Cell c holds fIds[fDebut[c]] to fIds[fDebut[c + 1] - 1], in increasing order.
    std::vector<std::uint32_t> fDebut;
    std::vector<std::uint32_t> fIds;
    // Elements without a finite box, or whose box covers too many cells: always candidates.
    std::vector<std::uint32_t> fPartout;
  };

  void Construire(BaseDD& base);

  std::int32_t fModifiedCount = -1;
  std::uint32_t fNbElem = 0;
  std::uint32_t fTailleData = 0;
  bool fConstruit = false;
  Grille fBoites;
  Grille fSpheres;
  std::vector<std::uint32_t> fMurs;
  std::vector<std::uint32_t> fOuvertures;
};
