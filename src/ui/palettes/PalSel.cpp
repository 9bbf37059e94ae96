// The selection and transformation palettes: selection (1010), transformations (1026), rotation
// (1025), wall widening (1018) and selection by criteria (1065).
#include "ui/palettes/PalSel.h"

#include "database/BaseDD.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "elements/SelectionCriteres.h"
#include "platform/framework/View.h"
#include "shell/TKuvDoc.h"
#include "ui/palettes/PalCallbacks.h"

using namespace platform;

namespace {

constexpr std::int16_t kRedrawActive = 3;

}  // namespace

void ActionSelectCriteria(void* control)
{
  auto* button = static_cast<TView*>(control);
  TKuvDoc* doc = ControlDocument(button);
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  if (base == nullptr || prefs == nullptr || prefs->fSelectParam == nullptr)
    return;
  const IdentifierType id = button->GetIdentifier();
  if (id != IdentifierType(CritereMode::kAjouter) && id != IdentifierType(CritereMode::kRetirer)
      && id != IdentifierType(CritereMode::kSeulement))
    return;
  SelectionnerParCriteres(*base, *prefs->fSelectParam, static_cast<CritereMode>(id), doc->GetDessin());
  RedrawDocument(doc, kRedrawActive);
}
