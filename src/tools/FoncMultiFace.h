// The mesh tool: two picks, each on a wall block's face or at a free point, make a prism-shaped mesh
// whose history rebuilds it from them.
#pragma once

#include "tools/FonctionT.h"

class Bloc;

// Command 1800. The picks become the history's two points (a reference to the nearest face of the
// wall block under the click, else a free point) and the length its parameter.
class FoncCrMultiFace : public FonctionT {
public:
  // The prism's length: 3 m.
  static constexpr double kLongueur = 300000.0;

  explicit FoncCrMultiFace(std::uint32_t command);
  std::int16_t Do() override;

private:
  // The history point of click n: the face of a wall block under it, else the free click.
  PntC PointDuClic(std::uint32_t n) const;
};
