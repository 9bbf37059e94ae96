// The transforms the selection and manipulation tools apply to the selection: built from the
// gesture's points by command number, refused when the gesture gives no sound transform.
#pragma once

#include "foundation/TMatrice4.h"
#include "foundation/XPoint.h"

#include <cstdint>

class PlanProj;

// What a transform reads besides the gesture's points.
struct TransformContext {
  // The working plane of the tool's drawing: its normal is the axis of turns, its 2-D frame
  // measures their angles.
  const PlanProj* plane = nullptr;
  // The middle of the selection box (the centre of the selection tool's turn).
  XPoint3 boxCentre;
  // The 3-D point of the gesture's first click (where the selection tool's turn starts).
  XPoint3 firstClick;
  // The selection settings: the turn step in radians, the scale factors, the copy count.
  double rotationStep = 0.0;
  double scale[3] = {2.0, 2.0, 2.0};
  std::uint32_t copyCount = 2;
  // The grid's snap switch: when it is on the selection tool's turn is not stepped.
  bool gridSnap = false;
};

// How a transform was built.
enum class TransformResult : std::int8_t {
  Built = 0,
  // The command builds no transform here: the matrix stays as it was.
  NotMine = 1,
  // The points (or settings) give no sound transform: the matrix stays as it was.
  Degenerate = -1,
};

// Sets m to the transform of command from the points a (start), b (end) and c (third point, null
// when the gesture has none). Moves, turns, half-turns, mirrors and scalings as the selection and
// manipulation commands define them.
TransformResult TransformationParCommande(TMatrice4& m, std::uint32_t command, const XPoint3* a, const XPoint3* b,
                                          const XPoint3* c, const TransformContext& context);

// m := the turn by angle (radians) about the axis through c along the working-plane normal.
TransformResult TransformationRotation(TMatrice4& m, const XPoint3& c, double angle, const TransformContext& context);

// The number of instances the database makes for command (1 moves the selection); copy is set
// when the user asked for copies.
std::uint32_t NombreInstances(std::uint32_t command, bool copy, std::uint32_t copyCount);

// The circle of the turn along an arc by translations (commands 11004 and 11013): centre c,
// radius |a − c|, u from c to a and w perpendicular to u in the plane of a, c and b on b's side,
// both of that radius, and the angle at c from a to b. False when a lies on c or the three points
// are aligned (no plane, no side).
struct ArcDeTranslation {
  XPoint3 centre;
  XVecteur3 u;
  XVecteur3 w;
  double theta = 0.0;
  // The point of the circle at k times the angle from a.
  XPoint3 Point(double k) const;
};
bool InitArcDeTranslation(ArcDeTranslation& arc, const XPoint3& a, const XPoint3& b, const XPoint3& c);

// Commands 11004 and 11013: the selection follows an arc by translations.
bool EstCommandeArc(std::uint32_t command);
