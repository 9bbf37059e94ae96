// What the accessory drawing needs of the database drawing pass.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
class EqPers;
class TDessin;

// The database drawing pass (BaseDD::Trace) as the accessory drawing runs it on a library
// database: clip is an extra occluder for the pass, flush the force of its final flush. The pass
// registers it; without it a library accessory draws nothing.
class PasseDessinBase {
public:
  virtual ~PasseDessinBase() = default;
  virtual void Trace(BaseDD& base, TDessin* d, EqPers* clip, std::uint8_t flush) = 0;
};

using PasseDessinBaseRegistration = platform::Registration<PasseDessinBase>;
