// Wall-block measures for the quantity take-off.
#include "elements/building/Bloc.h"
#include "hiddenline/core/PFace4.h"

// With apex B0, the pyramids over the three faces that do not hold it fill the block.
double Bloc::GetMesureVolume() const
{
  XPoint3 c[8];
  for (std::uint32_t i = 0; i < 8; ++i)
    GetPt(&c[i], i);
  XPoint3 const& apex = c[0];
  // Lateral face 2 (B2 B3 H3 H2), lateral face 1 (B1 B2 H2 H1) and the top (H0 H1 H2 H3).
  int const corners[3][4] = {{2, 3, 7, 6}, {1, 2, 6, 5}, {4, 5, 6, 7}};
  PFace4 faces[3];
  for (int f = 0; f < 3; ++f)
    faces[f].Init(c[corners[f][0]], c[corners[f][1]], c[corners[f][2]], c[corners[f][3]]);
  double volume = 0.0;
  for (PFace4 const& f : faces)
    volume += f.GetMesureVolumePyramide(apex);
  return volume;
}
