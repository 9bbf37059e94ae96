// The outline editing tools: adding, moving and deleting a vertex, cutting an outline in two, and
// placing the label of an existing room.
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>
#include <functional>

class Contour;

// Base of the vertex tools: the outline picked, its side or vertex, and the pick itself.
class FoncContourSommet : public FonctionT {
public:
  using FonctionT::FonctionT;
  std::uint32_t GetContour() const { return fContour; }
  std::uint32_t GetPoint() const { return fPoint; }

protected:
  // The outline (or room) nearest to p: its id, 0 for none. With a construction history the
  // outline is refused with question 157 (the clicks start again) and -1 answered.
  std::int64_t Choisit(const XPoint3& p);
  // Stage 1 of the two-click tools: the outline at click 1 and the number point gives for click
  // 1 on it (a side or a vertex; refused below 0) are kept, and click 2 is awaited.
  std::int16_t ChoisitPoint(const std::function<std::int64_t(Contour&, XPoint3)>& point);
  // The number of points of the outline's first run of points; 0 when its data starts otherwise.
  static std::uint32_t PremierePasse(const Contour& c);
  // The rubber band from vertex `from` through p to vertex `to`, each wrapped round the outline.
  void TraceSommets(std::int64_t from, XPoint3& p, std::int64_t to);
  void Recommence();

  std::uint32_t fContour = 0;
  std::uint32_t fPoint = 0;
};

// Adds a vertex on the side nearest to click 1, at click 2 (1611).
class FoncContourAddPt : public FoncContourSommet {
public:
  explicit FoncContourAddPt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  std::int16_t Ajoute();
};

// Moves the vertex nearest to click 1 to click 2 (1610).
class FoncContourMovePt : public FoncContourSommet {
public:
  explicit FoncContourMovePt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  std::int16_t Deplace();
};

// Deletes the vertex nearest to the click (1612).
class FoncContourDelPt : public FoncContourSommet {
public:
  explicit FoncContourDelPt(std::uint32_t command);
  std::int16_t Do() override;

private:
  std::int16_t Supprime(const XPoint3& p);
};

// Cuts an outline in two at the vertex nearest to the click (1620).
class FoncCoupeContour1 : public FonctionT {
public:
  explicit FoncCoupeContour1(std::uint32_t command);
  std::int16_t Do() override;
  // Adds the piece of outline id from vertex first to last (through the end and vertex 0 when last
  // is not above first), with an undo snapshot when snapshot is 1: its id, 0 when its history
  // fails, -1 when the store refuses its record.
  std::int64_t ExtraireContour(std::uint32_t id, std::uint32_t first, std::uint32_t last, std::uint8_t snapshot);

protected:
  // The vertices a piece runs from and to.
  struct Morceau {
    std::uint32_t first, last;
  };
  // Makes the two pieces, kills the source and draws the pieces: 0, or -1 with nothing changed
  // when a piece cannot be made.
  std::int16_t Coupe(std::uint32_t id, const Morceau& one, const Morceau& other);
};

// Cuts an outline in two between the vertices nearest to two clicks (1621).
class FoncCoupeContour2 : public FoncCoupeContour1 {
public:
  explicit FoncCoupeContour2(std::uint32_t command);
  std::int16_t Do() override;
};

// Places a new label of the room picked by click 1 at click 2 (1606).
class FoncContourSurface : public FonctionT {
public:
  explicit FoncContourSurface(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  std::uint32_t GetPiece() const { return fContour; }

private:
  std::int16_t PoseEtiquette();

  std::uint32_t fContour = 0;
};
