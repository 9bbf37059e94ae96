// The element kinds' own edits, registered for tests and benchmarks that replay junctions and
// modification records on real wall blocks.
#pragma once

#include "ElementServicesStand.h"

namespace blocstand {

using BuildingEditsForward = ElementServicesStand;

}  // namespace blocstand
