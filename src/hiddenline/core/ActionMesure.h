// Visitors that sum the lengths and areas an engine surface emits.
#pragma once

#include "foundation/PointSet.h"
#include "foundation/XPoint.h"
#include "hiddenline/core/PFace4.h"

#include <cstdint>

// A length L and a surface S summed by its subclasses.
class ActionMesure {
public:
  void Init()
  {
    fL = 0.0;
    fS = 0.0;
  }
  double GetMesureL() const { return fL; }
  double GetMesureS() const { return fS; }

protected:
  double fL = 0.0;
  double fS = 0.0;
};

// Sums the areas of the faces it receives.
class ActionAire : public ActionMesure {
public:
  std::int32_t ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
  {
    PFace4 f;
    f.Init(a, b, c, d);
    fS += f.GetAire();
    return 0;
  }
};

// Sums the lengths of the segments it receives.
class ActionPerimetre : public ActionMesure {
public:
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b)
  {
    fL += Distance(a, b);
    return 0;
  }
};
