// The callbacks the style, unit and edit-all dialogs share, and the visitors their confirmation runs.
#include "ui/dialogs/DialCallbacksStyles.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "foundation/ELBDD.h"
#include "foundation/EValue.h"
#include "foundation/Liste.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"
#include "platform/framework/Window.h"
#include "shell/TKuvDoc.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BItems.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/TKuVDrawingFlagList.h"

#include <array>
#include <utility>

namespace {

platform::TView* ViewOf(void* control)
{
  return static_cast<platform::TView*>(control);
}

TKuvDoc* DocOf(platform::TView* view)
{
  return view != nullptr ? dynamic_cast<TKuvDoc*>(view->GetDocument()) : nullptr;
}

// The pop-up menu a callback received; null when the control is of another class.
BPopMenu* PopMenuOf(void* control)
{
  platform::TView* view = ViewOf(control);
  if (view == nullptr)
    return nullptr;
  const platform::Signature s = view->GetStandardSignature();
  return s == 'bpop' || s == 'bpoa' ? static_cast<BPopMenu*>(view) : nullptr;
}

// A record chosen with Option held opens its own dialog; the menu shows its value again.
void EditChosenRecord(BPopMenu& menu, std::int16_t item)
{
  Liste* list = menu.GetListe();
  if (list == nullptr)
    return;
  if (ElemListe* record = list->GetElementTrier(static_cast<std::uint32_t>(item - 2)))
    record->Edit();
  list->Unlock();
  menu.RestoreValue();
}

constexpr std::array<platform::IdentifierType, 6> kLineHatchControls = {'staa', 'angl', 'stap', 'pas_', 'stad', 'deca'};

}  // namespace

EVStr gSampleTexte;

void StoreBound(platform::TWindow& window, platform::IdentifierType id)
{
  platform::TView* view = window.FindSubView(id);
  if (view == nullptr)
    return;
  switch (view->GetStandardSignature()) {
    case 'bevl':
      static_cast<BEditVal*>(view)->StoreValue();
      break;
    case 'bchk':
      static_cast<BCheckBox*>(view)->StoreValue();
      break;
    case 'bckf':
      static_cast<BCheckBoxField*>(view)->StoreValue();
      break;
    default:
      break;
  }
}

void RestoreBound(platform::TWindow& window, platform::IdentifierType id)
{
  UpdateValue(&window, id);
}

void ShowInWindow(platform::TView* view, platform::IdentifierType id, bool shown)
{
  platform::TWindow* window = view != nullptr ? view->GetWindow() : nullptr;
  if (window == nullptr)
    return;
  if (platform::TView* target = window->FindSubView(id))
    target->Show(shown, true);
}

void ActionSelType(void* control)
{
  platform::TView* radio = ViewOf(control);
  bool lineHatch = false;
  bool brush = false;
  switch (radio->GetIdentifier()) {
    case 'hach':
      lineHatch = true;
      break;
    case 'ptrn':
      brush = true;
      break;
    case 'patv':
      break;
    default:
      return;
  }
  for (platform::IdentifierType id : kLineHatchControls)
    ShowInWindow(radio, id, lineHatch);
  ShowInWindow(radio, 'bros', brush);
}

void UpdateHacStyle(ElemBase* e, void* styleId)
{
  if (e->GetType() == elemtype::kContour && e->GetBrosse() == *static_cast<std::uint32_t*>(styleId))
    e->SetFlag(elemflag::kListStale | elemflag::kGreenListStale, true);
}

void ActionSurTexte(ElemBase* e)
{
  if (e->GetType() == elemtype::kTexte || (e->GetType() & 0xFF) == 12)
    e->Modified();
}

void DrawTextSample2(void* control)
{
  platform::TWindow* window = ViewOf(control)->GetWindow();
  platform::TView* sample = window != nullptr ? window->FindSubView('text') : nullptr;
  if (sample == nullptr)
    return;
  // The sample keeps what was typed into it before it is drawn again.
  if (sample->IsTarget())
    window->BecomeTarget();
  sample->Invalidate();
}

void ActionUniteStyle(void* control)
{
  BPopMenu* menu = PopMenuOf(control);
  if (menu == nullptr)
    return;
  const std::int16_t item = menu->GetCurrentItem();
  if (item == 1 || item == 2) {
    if (EValue* value = menu->GetValCur())
      SetFieldInteger(value, 0);
    menu->RestoreValue();
  } else if (IsKuvOptionKeyDown()) {
    EditChosenRecord(*menu, item);
  }
}

void ActionTextStyle(void* control)
{
  BPopMenu* menu = PopMenuOf(control);
  if (menu == nullptr)
    return;
  const std::int16_t item = menu->GetCurrentItem();
  if (item == 1 || item == 2) {
    Liste* list = menu->GetListe();
    const std::uint32_t added = list != nullptr ? list->DialAdd() : 0;
    TKuvDoc* doc = DocOf(menu);
    PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
    if (prefs != nullptr && prefs->fTexteParam != nullptr)
      prefs->fTexteParam->fStyle.Set(added != 0 ? added : 1);
    menu->RestoreValue();
  } else if (IsKuvOptionKeyDown()) {
    EditChosenRecord(*menu, item);
  }
}

void ActionFraction(void* control)
{
  ShowInWindow(ViewOf(control), 'azr0', static_cast<std::int32_t>(gTemp.fFraction) == 0);
}

void ActionUpdate(void* control)
{
  platform::TWindow* window = ViewOf(control)->GetWindow();
  if (window == nullptr)
    return;
  for (platform::IdentifierType id : {'name', 'fun0', 'fun1', 'fun2', 'fun3', 'rp21', 'rp32', 'rpcu', 'frac', 'czr0',
                                      'czr1', 'azr0', 'azr1', 'azr2', 'azr3'})
    StoreBound(*window, id);
  ELBDD::SetUnit(&gTemp);
  StoreBound(*window, 'valr');
  RestoreBound(*window, 'valr');
  if (platform::TView* sample = window->FindSubView('valr'))
    sample->Invalidate();
}

