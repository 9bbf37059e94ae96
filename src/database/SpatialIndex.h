// Grids over the plan boxes and bounding spheres of a database's elements, for the searches run on
// every pointer move.
#pragma once

#include "foundation/XPoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BaseDD;
class ElemBase;

// Buckets element identifiers by the grid cells their boxes (or the boxes of their bounding
// spheres) cover in x and y, and lists the walls and the openings. It answers which elements may
// lie near a point or a line of sight; the searches then test those exactly as a full scan would,
// in identifier order, so both give the same answers. The database notes the elements an edit
// touched; whenever its modification count, record count or data size moved, or notes wait, the
// index reads those elements again (and the ones whose box may follow them, up their families)
// and moves only those whose box, sphere or kind changed. A compaction renumbers the identifiers
// kept. It reads every element's box again when the records were replaced or renumbered in a way
// it was not told of, or when the notes outgrew what reading them all costs; it builds its grids
// anew only when most elements changed or the model outgrew the grids' layout.
class SpatialIndex {
public:
  enum Forme { kBoites, kSpheres };

  // Brings the grids up to date with base (leaves base's records locked).
  void MiseAJour(BaseDD& base);
  // Element id of a database of n records may have changed its box, sphere or kind, or was
  // dropped: the next update reads it again.
  void Noter(std::uint32_t id, std::uint32_t n);
  // The database of renumbering count avant was compacted, which made it apres: retires holds, in
  // increasing order, the identifiers of the records dropped; every other record's identifier went
  // down by the number of those below it.
  void Compacter(std::vector<std::uint32_t> const& retires, std::uint32_t avant, std::uint32_t apres);
  // Identifiers, in increasing order, of the elements whose box may hold a point within tol of p
  // on each axis, and of every element without a usable box (of those that give no box at all only
  // with sansBoite: a search that answers only elements with a box leaves them out); those whose
  // box lies beyond tol of p are left out before any exact test. False, with out untouched, when
  // the question covers so many cells that a full scan is as quick.
  bool Candidats(XPoint3 const& p, double tol, bool sansBoite, std::vector<std::uint32_t>& out) const;
  // The same for the elements whose box widened by marge (kBoites), or whose bounding sphere
  // (kSpheres), may meet the infinite line through a along dir; those whose box (or the sphere's)
  // the line misses are left out, but for texts, whose pick along the line may lie beyond their box.
  bool CandidatsDroite(Forme forme, XPoint3 const& a, XVecteur3 const& dir, double marge,
                       std::vector<std::uint32_t>& out) const;
  // A distance from p that element id's DistPtElem cannot be below: the plan distance from p to its
  // box for the kinds that measure to a point of their box, 0 for the others.
  double Minorant(std::uint32_t id, XPoint3 const& p) const;
  // Wall blocks and openings, in increasing identifier order.
  std::vector<std::uint32_t> const& GetMurs() const { return fMurs; }
  std::vector<std::uint32_t> const& GetOuvertures() const { return fOuvertures; }
  // How many times the grids were built whole, for the tests that check edits move only what they
  // touched.
  std::uint32_t GetNbConstructions() const { return fNbConstructions; }

  struct Boite {
    double x0, y0, z0, x1, y1, z1;
    bool operator==(Boite const&) const = default;
  };

private:
  // What the index last read of one element.
  struct Lu {
    Boite boite{};
    Boite sphere{};
    std::uint32_t type = 0;
    bool aBoite = false;
    // The element gives no box at all (rather than one of no use to the grid).
    bool sansBoite = false;
    bool aSphere = false;
    // Its distance is measured to a point of its box (which then holds the box of those points).
    bool procheDansBoite = false;
    bool operator==(Lu const&) const = default;
  };

  // One grid: identifiers by cell, and those every question reads.
  class Grille {
  public:
    // Lays the cells out over the given boxes (which it does not place) and empties the grid,
    // keeping room for place elements.
    void Disposer(std::vector<Boite> const& boites, std::size_t place);
    // Places element id under its box, or among those every question reads when it has none;
    // proche when its distance is measured to a point of that box.
    void Placer(std::uint32_t id, Boite const* boite, bool proche = false);
    // Takes element id out of where Placer put it under that box.
    void Retirer(std::uint32_t id, Boite const* boite);
    // Drops the elements of retires (in increasing order, each already taken out) and gives every
    // other identifier nouveau(id).
    template <class Nouveau>
    void Renumeroter(std::vector<std::uint32_t> const& retires, Nouveau&& nouveau);
    // The elements of the cells the rectangle from (x0, y0) to (x1, y1) covers, and those every
    // question reads, for which garder(id, box widened by a cell, or null for an element without
    // one) holds: a question cuts there the boxes that nothing beyond them answers. False when the
    // rectangle covers too many cells.
    template <class Garder>
    bool Candidats(double x0, double y0, double x1, double y1, Garder&& garder, std::vector<std::uint32_t>& out) const;
    // The plan distance from p to the box of element id placed proche, else 0.
    double Minorant(std::uint32_t id, XPoint3 const& p) const;
    double GetZMin() const { return fZMin; }
    double GetZMax() const { return fZMax; }

  private:
    std::int64_t CelluleX(double x) const;
    std::int64_t CelluleY(double y) const;
    // The cells of box b, false when it goes to the list every question reads.
    bool Cellules(Boite const* b, std::int64_t& cx0, std::int64_t& cy0, std::int64_t& cx1, std::int64_t& cy1) const;

    double fMinX = 0.0;
    double fMinY = 0.0;
    double fCelluleX = 1.0;
    double fCelluleY = 1.0;
    std::int64_t fNbX = 1;
    std::int64_t fNbY = 1;
    bool fTousPartout = false;
    // Bounds of every box placed since the layout; they only widen, so a question made from them
    // still covers every box.
    double fZMin = 0.0;
    double fZMax = -1.0;
    // The identifiers of each cell, in increasing order.
    std::vector<std::vector<std::uint32_t>> fCellules;
    // Elements without a finite box, or whose box covers too many cells: read by every question.
    std::vector<std::uint32_t> fPartout;
    // The box of element id at id - 1, which a question tests before it answers the element; a
    // box from x0 = +infinity for an element without one, which every question answers.
    std::vector<Boite> fBoite;
    // Whether element id, at id - 1, was placed proche: read with its box, which a question has
    // just read, rather than with what the index read of the element.
    std::vector<std::uint8_t> fProche;
    // The question that last weighed element id, at id - 1, and the number of the current one.
    mutable std::vector<std::uint32_t> fVu;
    mutable std::uint32_t fQuestion = 0;
  };

  // Reads element e (null for a missing record).
  static Lu Lire(ElemBase* e);
  void Construire(BaseDD& base);
  // Reads every element again, moving the ones whose reading changed (or building anew when most
  // did).
  void ToutRelire(BaseDD& base);
  // Reads again the noted elements that the grids hold, and the elements above them in their
  // families.
  void RelireNotes(BaseDD& base);
  // Moves element id to what lu reads.
  void Deplacer(std::uint32_t id, Lu const& lu);
  void Placer(std::uint32_t id, Lu const& lu);
  void Retirer(std::uint32_t id, Lu const& lu);

  std::int32_t fModifiedCount = -1;
  std::uint32_t fNbElem = 0;
  std::uint32_t fTailleData = 0;
  std::uint32_t fRenumerotations = 0;
  // The elements noted since the last update, and whether they became too many to read one by one.
  std::vector<std::uint32_t> fNotes;
  bool fToutRelire = false;
  bool fConstruit = false;
  // Elements the grids' layout was made for; far more than that and it is made again.
  std::uint32_t fNbDispose = 0;
  std::uint32_t fNbConstructions = 0;
  // What was read of element id, at id - 1.
  std::vector<Lu> fLu;
  Grille fBoites;
  Grille fSpheres;
  std::vector<std::uint32_t> fMurs;
  std::vector<std::uint32_t> fOuvertures;
  // Elements that give no box, kept out of the grid of boxes (junctions, relations), in increasing
  // identifier order.
  std::vector<std::uint32_t> fSansBoite;
  // Adds the elements that give no box to out, in increasing order with the rest.
  void AjouterSansBoite(std::vector<std::uint32_t>& out) const;
};
