// Pointer input: the angle constraint of a pointed direction, and the typed-coordinate editor a
// press with Control held opens.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>

class PlanProj;
class TDessin;
class TKuvDoc;
class Trame;

// The step of the angle constraint: 15 degrees.
inline constexpr double kPasContrainte = 0.2617993877991494;

// The point q constrained to a direction from L that is the grid angle g plus a multiple of 15
// degrees (halfway cases to the even multiple), measured in the plane's frame and kept at the
// pointer's distance along the ray; L's position on the plane when q lies there.
XPoint3 ContrainteAngle(const XPoint3& L, const XPoint3& q, const PlanProj& plane, double g);

// A tool's own plane put in the place of the drawing's working plane, the grid's origins at 0 (and
// its angle too when unturnGrid), for the time of one snap or one coordinate display; the
// destructor puts everything back.
class PlanOutil {
public:
  PlanOutil(TDessin& drawing, Trame* grid, XPoint3 origin, XVecteur3 normal, bool unturnGrid = false);
  ~PlanOutil();
  PlanOutil(const PlanOutil&) = delete;
  PlanOutil& operator=(const PlanOutil&) = delete;

private:
  TDessin& fDrawing;
  Trame* fGrid;
  XPoint3 fOrigin;
  XVecteur3 fNormal;
  std::uint8_t fChanged = 0;
  double fOriX = 0;
  double fOriY = 0;
  double fAngle = 0;
};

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
