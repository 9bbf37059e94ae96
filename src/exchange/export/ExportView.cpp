// What a view shows, sent to the vector exports.
#include "exchange/export/ExportView.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "conversion/PersTrace.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PrmPers.h"

#include <array>
#include <span>

namespace {

// Drawn first on screen, under everything else.
bool IsUnderlay(ElemBase const& e)
{
  const std::uint32_t type = e.GetType();
  return type == elemtype::kContour || type == elemtype::kContourPiece || type == elemtype::kMultiFace;
}

}  // namespace

PersGroupe* ShownResult(TDessin* drawing)
{
  if (drawing == nullptr || drawing->IsPers() == 0 || drawing->GetClipVue() == nullptr)
    return nullptr;
  PrmPers* prm = drawing->GetClipVue()->GetPrmPers();
  return prm != nullptr ? prm->GetObjet() : nullptr;
}

bool IsExportedElement(ElemBase* e)
{
  return e->GetIDPere() == 0 && e->GetIDMere() == 0 && !e->Is(elemflag::kAttachedMesh) &&
         e->Is(elemflag::kDisplayable);
}

void ForEachExportedElement(BaseDD& base, const std::function<void(ElemBase&)>& f)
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
      for (ElemListe* record : std::span(batch).first(n))
        if (auto* e = static_cast<ElemBase*>(record); IsUnderlay(*e) == underlays && IsExportedElement(e))
          f(*e);
    }
  if (!wasLocked)
    base.Unlock();
}

void DrawAsShown(BaseDD& base, TDessin* drawing, ProcDessin& visitor)
{
  if (PersGroupe* result = ShownResult(drawing)) {
    ExploseResultat(*result, visitor);
    return;
  }
  ForEachExportedElement(base, [&visitor](ElemBase& e) { e.DoTraceFamille(visitor); });
}
