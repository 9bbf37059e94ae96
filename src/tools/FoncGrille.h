// The tools that act on the view rather than the model: the grid by two clicks, cut and section
// views, the walk of the camera, and the print frame.
#pragma once

#include "tools/FoncGreen.h"

#include <cstdint>

// The grid's origin and angle from two clicks (31029, 31036).
class FoncDefineGrid : public FonctionEtat {
public:
  explicit FoncDefineGrid(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};

// A cut view (32207, saved view 3) or a section view (32204, saved view 4) looking at the plane
// drawn perpendicular to the working plane; it stays active, each further click re-orienting it.
class FoncCoup : public FoncChoixGreenPer {
public:
  explicit FoncCoup(std::uint32_t command);
  std::int16_t Do() override;
};

// The walk: each press moves the camera one step towards the pressed direction (32219).
class FoncChoixProj : public FonctionEtat {
public:
  explicit FoncChoixProj(std::uint32_t command);
  bool EstRepetitive() const override { return true; }
  void Reticule(XPoint3& p) override;
  void DoMouseDown() override;
  std::int16_t Do() override;

private:
  XPoint2 fPressPoint;
};

// Places the print frame's origin by a click (32305).
class FoncCadrerPrint : public FonctionEtat {
public:
  explicit FoncCadrerPrint(std::uint32_t command = 32305);
  std::int16_t IFonction(TKuvDoc* doc, std::uint32_t cmd) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};
