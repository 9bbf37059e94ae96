// What the drawing reads of an outline or a room and of its hatch style.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>
#include <vector>

class ProcAction;

// The fields of a hatch style that the outline fill reads.
struct StyleHachureTrace {
  // Hatch style kinds.
  static constexpr std::uint8_t kHachure = 1;
  static constexpr std::uint8_t kMotifBrosse = 2;
  static constexpr std::uint8_t kMotifVecteur = 3;

  std::uint8_t type = kHachure;
  std::int16_t texture = 0;
  std::int16_t epaisseur = 0;
  std::uint32_t couleur = 0;
  std::uint32_t brosse = 0;
  double espacement = 0.0;
  // The cell of a vector pattern.
  double largeurMotif = 0.0;
  double hauteurMotif = 0.0;
};

// An outline (or a room) as the drawing sees it; the outline elements implement it.
class ContourTrace {
public:
  // Outline flags.
  static constexpr std::uint32_t kRempli = 0x40000000;
  static constexpr std::uint32_t kContourVisible = 0x10000000;
  static constexpr std::uint32_t kCouleurInterieure = 0x4000000;

  virtual ~ContourTrace() = default;
  // The element's flag word (0x1 selected, 0x2000 simplified display, and the outline flags).
  virtual std::uint32_t GetFlagElem() const = 0;
  // The element's colour (Element3D::GetCouleur(0)) and its inner colour.
  virtual std::uint32_t GetCouleurTrace() const = 0;
  virtual std::uint32_t GetCouleurInt() const = 0;
  // Whether the outline lies in a database.
  virtual bool HasBase() const = 0;
  // The hatch style its brush number names in its database's list; false when there is none.
  virtual bool GetStyleHachure(StyleHachureTrace& style) const = 0;
  // Whether its first sub-element is a run of points, and how many points that run holds.
  virtual bool PremierSousElemPoints(std::uint32_t& nbPoints) const = 0;
  // The outline as a polygon through the database's placement (the engine face it converts to);
  // false when it cannot be converted.
  virtual bool Converti(std::vector<XPoint3>& polygone) const = 0;
  // Its lines, its hatching and its vector pattern (clipped to it), emitted into a visitor.
  virtual std::int32_t DoExplosionContour(ProcAction& p) const = 0;
  virtual std::int32_t DoExplosionHachure(ProcAction& p) const = 0;
  virtual std::int32_t DoExplosionPatVec(ProcAction& p) const = 0;
};
