// What a view shows, sent to the vector exports.
#include "exchange/export/ExportView.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "conversion/PersTrace.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PrmPers.h"

// Picks one source for the visitor: ShownResult finds the hidden-line result or null, and
// DrawAsShown explodes that result or else walks the elements.
PersGroupe* ShownResult(TDessin* drawing)
{
  // A clip view counts only while IsPers is not 0.
  if (drawing == nullptr || drawing->IsPers() == 0 || drawing->GetClipVue() == nullptr)
    return nullptr;
  PrmPers* prm = drawing->GetClipVue()->GetPrmPers();
  return prm != nullptr ? prm->GetObjet() : nullptr;
}

void DrawAsShown(BaseDD& base, TDessin* drawing, ProcDessin& visitor)
{
  if (PersGroupe* result = ShownResult(drawing)) {
    ExploseResultat(*result, visitor);
    return;
  }
  // Reached only when the result is null, so the elements never double its lines.
  ForEachExportedElement(base, [&visitor](ElemBase& e, std::uint32_t) { e.DoTraceFamille(visitor); });
}
