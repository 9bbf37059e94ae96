// What a wall block asks of the engine's element conversion to explode itself into faces.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class Bloc;
class ProcAction;
class ProcDessin;
class XPlan;

// The decomposition of a wall block into segments and three- and four-point faces with its openings
// cut out and its face meshes exploded, and the same for its cut by a plane. The engine's element
// conversion implements it and registers it at start-up; until then a block sends no faces.
class WallConversion {
public:
  virtual ~WallConversion() = default;

  // Sends the block's edges and faces (none for a transparent block); answers the visitor's code.
  virtual std::int32_t DoSegFac34(Bloc const& block, ProcAction& pa) = 0;
  // Sends the block's cut by the plane as segments and faces; answers the visitor's code.
  virtual std::int32_t DoGreenSegFac34(Bloc const& block, ProcDessin& pd, XPlan const& plane) = 0;
};

using WallConversionRegistration = platform::Registration<WallConversion>;
