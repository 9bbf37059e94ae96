// How the outline, room, arc, segment and point elements reach their property dialogs.
#include "database/PropertyDialogs.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/Segment3.h"

// Each method passes its element to RunPropertyDialog with the dialog number for its kind and
// returns the answer unchanged, so these overrides differ in that number alone and hold no state
// of their own.
std::int16_t Contour::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1043, doc, *this);
}

std::int16_t ContourPiece::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1070, doc, *this);
}

std::int16_t Cercle::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1032, doc, *this);
}

std::int16_t Segment3::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1031, doc, *this);
}

std::int16_t PntB::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1051, doc, *this);
}
