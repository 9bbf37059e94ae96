// What the database asks of the accessory kinds: the copies a 3-D accessory places, and the refill
// of a 2-D symbol's content.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class BaseDD;
class TMatrice4;

// A 3-D accessory as the database's explosion sees it; the 3-D accessory kind implements it.
class ElemAccessoire3D {
public:
  virtual ~ElemAccessoire3D() = default;
  // The library database the accessory places, null when there is none.
  virtual BaseDD* GetAccBase() = 0;
  // Repetition counts along the first and second steps.
  virtual std::uint32_t GetNbRepX() const = 0;
  virtual std::uint32_t GetNbRepY() const = 0;
  // Placement of copy (i, j) of the library, s being the scale vector of the holding database.
  virtual void GetMatriceTrans(TMatrice4* m, std::uint32_t i, std::uint32_t j, XVecteur3 s) const = 0;
};

// A 2-D symbol whose content can be recomputed from its library document; the 2-D symbol kind
// implements it.
class ElemSymbole2D {
public:
  virtual ~ElemSymbole2D() = default;
  virtual void RecalculPers() const = 0;
};
