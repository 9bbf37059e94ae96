// What the drawing reads of a straight segment, and how an explosion makes one.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

class BaseDD;
class ElemBase;
class ElemParam;

// A straight segment element as the drawing sees it; the segment element implements it.
class Segment3Trace {
public:
  virtual ~Segment3Trace() = default;
  // The two ends through the database's placement.
  virtual XPoint3 GetPt1() const = 0;
  virtual XPoint3 GetPt2() const = 0;
};

// Makes new segments in a database for the explosions. The segment kind registers it; without it
// an explosion makes no segment.
class Segment3Fabrique {
public:
  virtual ~Segment3Fabrique() = default;
  // Reserves a record of the segment's size in base (BaseDD::GetNouveau), builds the segment there
  // with its record size and capacity, initialises it as a 3-D element of base with param and sets
  // its ends. The segment is not added to base and its record stays locked; null when base has no
  // room.
  virtual ElemBase* Nouveau(BaseDD* base, ElemParam* param, XPoint3 const& A, XPoint3 const& B) = 0;
};

using Segment3FabriqueRegistration = platform::Registration<Segment3Fabrique>;
