// The drawing's side of what the element base asks of a drawing, and the box as a wall block.
#pragma once

#include "database/DessinServices.h"
#include "drawing/BlocTrace.h"

#include <array>

// The axis-aligned box between two opposite points as a block with every edge shown: bottom
// corners (a.x, a.y), (a.x, b.y), (b.x, b.y), (b.x, a.y) at a.z, the top ones at b.z.
class BoiteBloc : public BlocTrace {
public:
  BoiteBloc(XPoint3 const& a, XPoint3 const& b);

  std::uint32_t GetFlagElem() const override { return 0; }
  bool IsBoite() const override { return true; }
  std::int16_t GetPt8(XPoint3* p, std::uint32_t n) const override;
  std::uint32_t GetSegIndice(std::uint32_t* from, std::uint32_t* to) const override;
  // Where the working plane crosses the box's faces, one segment per face crossed.
  std::int32_t GetSegGreen(TDessin* d, XPoint3* from, XPoint3* to) const override;

private:
  std::array<XPoint3, 8> fCoins;
};

// Makes the drawing (TDessin) the one the element base draws with; answers the one it replaces.
DessinServices* RegisterDessinServices();
