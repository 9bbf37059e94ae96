// How an explosion makes an arc or a circle (what the drawing reads of one is ArcTrace).
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

class BaseDD;
class ElemBase;
class ElemParam;

// Makes new arcs and circles in a database for the explosions. The arc kind registers it; without
// it an explosion makes no arc.
class CercleFabrique {
public:
  virtual ~CercleFabrique() = default;
  // As Segment3Fabrique::Nouveau, for the arc from start through the intermediate point to end,
  // with the full-circle flag 0x80000000 set when plein.
  virtual ElemBase* Nouveau(BaseDD* base, ElemParam* param, XPoint3 const& debut, XPoint3 const& fin,
                            XPoint3 const& intermediaire, bool plein) = 0;
};

using CercleFabriqueRegistration = platform::Registration<CercleFabrique>;
