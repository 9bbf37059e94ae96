// What a view shows, for the vector exports: the visible result of the hidden-line run when the view
// shows one, otherwise the elements as the view draws them (a wall with its working-plane cut and
// its openings, each opening with its own outline).
#pragma once

#include <functional>

class BaseDD;
class ElemBase;
class PersGroupe;
class ProcDessin;
class TDessin;

// The run's result that the drawing shows in place of the elements; null when it shows the elements.
PersGroupe* ShownResult(TDessin* drawing);
// Whether the vector exports draw the element themselves: top-level, displayable, not an attached
// mesh (killed elements and parts of others are drawn through their owner, or not at all).
bool IsExportedElement(ElemBase* e);
// Calls f with each exported element in the order the view draws them: outlines, rooms and meshes
// under the rest, each group in identifier order.
void ForEachExportedElement(BaseDD& base, const std::function<void(ElemBase&)>& f);
// Sends what the drawing shows to the visitor: the lines of the run's visible result, or each
// exported element's drawing operation with its family.
void DrawAsShown(BaseDD& base, TDessin* drawing, ProcDessin& visitor);
