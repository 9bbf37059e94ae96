// The point tools: one point at a click or along two clicks, and series of points dividing a
// stretch or a segment or arc into equal parts. Every point keeps a history that places it.
#pragma once

#include "tools/FonctionT.h"

#include <functional>

class PntB;

// The most points one series may place; a longer series is refused whole.
inline constexpr std::uint32_t kMaxPointsSerie = 10000;

// The number of equal parts shorter than step that a stretch of the given length divides into;
// 0 when the count would pass kMaxPointsSerie or is not a number. A step of 0 gives 2 parts.
std::uint32_t PartsPlusCourtes(double length, double step);

// One point: at the click (1900), at the distance setting from click 1 towards click 2 (1901), at
// the percentage setting of the way (1902), or at 1/N of the way (1903).
class FoncCrPntB : public FonctionT {
public:
  explicit FoncCrPntB(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // Builds the point with p standing for the last click: the database locked and the point
  // answered, or null with the database unlocked. The point is reserved, not added.
  PntB* CalculNewPntB(const PntC& p);
};

// The points of a series between two clicks: the base of 1904 and 1905.
class FoncSeriePntB : public FonctionT {
public:
  explicit FoncSeriePntB(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

protected:
  // The number of equal parts of a stretch of that length; 0 when refused.
  virtual std::uint32_t Parts(double length) const = 0;
};

// N − 1 points dividing the stretch between two clicks into N equal parts (1904).
class FoncCrNPntB : public FoncSeriePntB {
public:
  using FoncSeriePntB::FoncSeriePntB;

protected:
  std::uint32_t Parts(double length) const override;
};

// The points dividing the stretch between two clicks into equal parts shorter than the step (1905).
class FoncCrDPntB : public FoncSeriePntB {
public:
  using FoncSeriePntB::FoncSeriePntB;

protected:
  std::uint32_t Parts(double length) const override;
};

// Points along a clicked segment or arc, both ends included: N equal parts (1907) or parts shorter
// than the step (1909).
class FoncCrNCerPntB : public FonctionT {
public:
  explicit FoncCrNCerPntB(std::uint32_t command);
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  std::int16_t Do() override;
};

// Adds count points, the history of point k (from first to last) filled by fill with the command
// stored; the first point added takes the undo snapshot. A point whose history cannot run is left
// out; a record that cannot be reserved stops the series. Answers 0 when the last point was built,
// 1 when it was not, -1 when the series stopped.
std::int16_t AjouteSeriePntB(FonctionT& tool, std::uint32_t command, std::uint32_t points, std::uint32_t first,
                             std::uint32_t last, const std::function<void(Historique&, std::uint32_t k)>& fill);
