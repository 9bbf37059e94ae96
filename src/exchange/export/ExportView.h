// What a view shows, for the vector exports: the visible result of the hidden-line run when the view
// shows one, otherwise the elements as the view draws them (a wall with its working-plane cut and
// its openings, each opening with its own outline).
#pragma once

#include "database/BaseDD.h"
#include "database/ElemBase.h"

#include <array>
#include <cstdint>
#include <span>

class PersGroupe;
class ProcDessin;
class TDessin;

// The run's result that the drawing shows in place of the elements; null when it shows the elements.
PersGroupe* ShownResult(TDessin* drawing);
// Whether the vector exports draw the element themselves: top-level, displayable, not an attached
// mesh (killed elements and parts of others are drawn through their owner, or not at all).
inline bool IsExportedElement(ElemBase* e)
{
  return e->GetIDPere() == 0 && e->GetIDMere() == 0 && !e->Is(elemflag::kAttachedMesh) &&
         e->Is(elemflag::kDisplayable);
}
// Whether the element is drawn first on screen, under everything else: outlines, rooms and meshes.
inline bool IsUnderlay(std::uint32_t type)
{
  return type == elemtype::kContour || type == elemtype::kContourPiece || type == elemtype::kMultiFace;
}
// Calls f(element, its type) with each exported element in the order the view draws them: outlines,
// rooms and meshes under the rest, each group in identifier order. A template: the walk costs as
// much per element as the little most callers do with it, and a call through a type-erased function
// would add its own call, and the element's type asked again.
template <typename F>
void ForEachExportedElement(BaseDD& base, F&& f)
{
  // The underlays are drawn first, then the others, each walk taking the records in batches: a list
  // of every record's address would be a large block made and freed at each export. The base stays
  // locked until the end, so the records stay where the walk found them.
  const bool wasLocked = base.IsLocked();
  std::array<ElemListe*, 256> batch;
  for (const bool underlays : {true, false})
    for (std::uint32_t id = 1;;) {
      const std::size_t n = base.GetRecords(id, batch);
      if (n == 0)
        break;
      id += static_cast<std::uint32_t>(n);
      for (ElemListe* record : std::span(batch).first(n)) {
        auto* e = static_cast<ElemBase*>(record);
        if (const std::uint32_t type = e->GetType(); IsUnderlay(type) == underlays && IsExportedElement(e))
          f(*e, type);
      }
    }
  if (!wasLocked)
    base.Unlock();
}
// Sends what the drawing shows to the visitor: the lines of the run's visible result, or each
// exported element's drawing operation with its family.
void DrawAsShown(BaseDD& base, TDessin* drawing, ProcDessin& visitor);
