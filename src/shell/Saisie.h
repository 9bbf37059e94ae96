// Pointer input: the angle constraint of a pointed direction, and the typed-coordinate editor a
// press with Control held opens.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>

class PlanProj;
class TKuvDoc;

// The step of the angle constraint: 15 degrees.
inline constexpr double kPasContrainte = 0.2617993877991494;

// The point q constrained to a direction from L that is the grid angle g plus a multiple of 15
// degrees (halfway cases to the even multiple), measured in the plane's frame and kept at the
// pointer's distance along the ray; L's position on the plane when q lies there.
XPoint3 ContrainteAngle(const XPoint3& L, const XPoint3& q, const PlanProj& plane, double g);

// Edits a pressed point in typed coordinates (the click dialog). A later layer registers it; without
// it a press with Control held is an ordinary press.
class ClickPointEditor {
public:
  virtual ~ClickPointEditor() = default;
  // Edits point (in and out) relative to reference; answers the command that closed the editor,
  // 'ignr' to drop the press.
  virtual std::uint32_t EditClickPt(TKuvDoc& doc, XPoint3& point, const XPoint3& reference) = 0;
};
using ClickPointEditorRegistration = platform::Registration<ClickPointEditor>;
