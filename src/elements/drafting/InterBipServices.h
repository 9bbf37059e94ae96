// Where a fence line meets an element and its family, as the automatic dimensions ask the engine.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>

class ElemBase;

// The engine's fence intersections of a whole family. The engine registers it; without it a fence
// meets nothing.
class InterBipServices {
public:
  virtual ~InterBipServices() = default;
  // Writes into out the distances from a along ab at which the segment ab meets e (its kind's
  // InterBip) and then its children, at most max values; answers their number.
  virtual std::int32_t FInterBip(ElemBase* e, XPoint3& a, XPoint3& b, double* out, std::int32_t max) = 0;
  // The same with each kind's InterBipSO.
  virtual std::int32_t FInterBipSO(ElemBase* e, XPoint3& a, XPoint3& b, double* out, std::int32_t max) = 0;
};

using InterBipRegistration = platform::Registration<InterBipServices>;
