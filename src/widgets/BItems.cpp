// Registration of the kit's classes and the refresh walk over bound controls.
#include "widgets/BItems.h"

#include "platform/framework/Controls.h"
#include "platform/framework/ViewServer.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BListElemListe.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/TKuVCalqueList.h"
#include "widgets/TKuVDrawingFlagList.h"
#include "widgets/TPdfView.h"

#include <string_view>

using namespace platform;

namespace {

// Files the kit's control classes with the framework and makes bound controls show their values
// again. InitUBItem stores each class under a name and a four-character signature. The refresh
// walk asks a view for its signature, casts the view to the matching class and calls its
// RestoreValue. A view whose signature Restore doesn't list is treated as a container, and the
// walk goes on into its subviews.
template <class T>
void Register(std::string_view name, Signature signature)
{
  RegisterClass<T>(name);
  RegisterSignature(name, signature);
}

// Shows the value of one control, chosen by its signature; false for a container.
bool Restore(TView& view)
{
  // The signature picks the class and the cast guards the call. A view with a listed signature but
  // another class is left alone, yet still counts as handled, so its subviews are not visited.
  switch (view.GetStandardSignature()) {
    case 'bevl':
      if (auto* c = dynamic_cast<BEditVal*>(&view))
        c->RestoreValue();
      return true;
    case 'brad':
      if (auto* c = dynamic_cast<BRadio*>(&view))
        c->RestoreValue();
      return true;
    case 'bra1':
      if (auto* c = dynamic_cast<BRadio1*>(&view))
        c->RestoreValue();
      return true;
    case 'bchk':
      if (auto* c = dynamic_cast<BCheckBox*>(&view))
        c->RestoreValue();
      return true;
    case 'bpop':
      if (auto* c = dynamic_cast<BPopMenu*>(&view))
        c->RestoreValue();
      return true;
    case 'blel':
    case 'drfl':
      if (auto* c = dynamic_cast<BListElemListe*>(&view))
        c->RestoreValue();
      return true;
    case 'bcol':
    case 'bepa':
    case 'btex':
      if (auto* c = dynamic_cast<BPopItem*>(&view))
        c->RestoreValue();
      return true;
    default:
      return false;
  }
}

}  // namespace

void InitUBItem()
{
  static bool done = false;
  // Later calls return here, so no class is registered twice.
  if (done)
    return;
  RegisterFrameworkClasses();
  Register<TBeveledTargetBorderView>("TBeveledTargetBorderView", 'btbv');
  Register<BEditVal>("BEditVal", 'bevl');
  Register<BUpDownControl>("BUpDownControl", 'budc');
  Register<BChangeStaticText>("BChangeStaticText", 'bcst');
  Register<BButton>("BButton", 'bbut');
  Register<BRadio>("BRadio", 'brad');
  Register<BRadio1>("BRadio1", 'bra1');
  Register<BSlider>("BSlider", 'bsli');
  Register<BCheckBox>("BCheckBox", 'bchk');
  Register<BCheckBoxField>("BCheckBoxField", 'bckf');
  Register<BColor>("BColor", 'bcol');
  Register<BSelBr>("BSelBr", 'bbro');
  Register<BSelEp>("BSelEp", 'bepa');
  Register<BSelTx>("BSelTx", 'btex');
  Register<BInsertPt>("BInsertPt", 'bipt');
  Register<BExtCot>("BExtCot", 'bect');
  Register<BPopMenu>("BPopMenu", 'bpop');
  Register<BPopMenuAttach>("BPopMenuAttach", 'bpoa');
  Register<BCmdPopMenu>("BCmdPopMenu", 'bcpo');
  Register<BListElemListe>("BListElemListe", 'blel');
  Register<TKuVListPrefView>("TKuVListPrefView", 'lprf');
  Register<TKuVCalqueList>("TKuVCalqueList", 'layl');
  Register<TKuVDrawingFlagList>("TKuVDrawingFlagList", 'drfl');
  Register<TKuVDrawingFlagList0>("TKuVDrawingFlagList0", 'drf0');
  Register<TKuVDrawingFlagList2>("TKuVDrawingFlagList2", 'drf2');
  Register<TKuVDrawingFlagList3>("TKuVDrawingFlagList3", 'drf3');
  Register<TKuVDisclosureTriangle>("TKuVDisclosureTriangle", 'bdit');
  Register<TPdfView>("TPdfView", 'vpdf');
  done = true;
}

// Refreshes the descendants of view, not view itself. A nonzero identifier is passed down
// unchanged, so a container that matches it does not refresh its children as a group: each child
// must carry the identifier too.
void UpdateValue(TView* view, IdentifierType identifier)
{
  if (view == nullptr)
    return;
  for (const auto& sub : view->GetSubViews()) {
    // A view with another identifier is skipped but still searched, since a matching control may
    // be nested inside it.
    if (identifier != 0 && identifier != sub->GetIdentifier()) {
      UpdateValue(sub.get(), identifier);
      continue;
    }
    if (!Restore(*sub))
      UpdateValue(sub.get(), identifier);
  }
}
