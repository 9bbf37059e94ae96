// The edit-all dialog: the first selected element's attributes, the change boxes and where the
// change applies, then the ticked changes applied to the whole selection.
#include "ui/palettes/PalCallbacks.h"
#include "ui/dialogs/DialEditAll.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/EditAllDialog.h"
#include "database/ElemBase.h"
#include "database/ElemD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "elements/EditAllP.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialCallbacksStyles.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/TKuVDrawingFlagList.h"

namespace {

// Edits one set of attributes and applies the chosen ones to the whole selection. DialEditAll
// finds the first selected element, copies its attributes into an EditAllP, binds that object to
// the controls and, once confirmed, lets Appliquer change the database. While the dialog runs,
// gEditAllValues points at the same object so that ActionCheck, which receives just a control, can
// reach the "apply to" flags. RegisterEditAllDialog publishes the dialog through an interface
// object.
constexpr std::int16_t kEditAllView = 1040;

// The values of the dialog that is open, for the callbacks of its "apply to" boxes.
EditAllP* gEditAllValues = nullptr;

// Walks identifiers from 1 to the count inclusive and skips those with no element. It does not
// unlock the database, so the caller must do so after its last use of the result.
ElemBase* FirstSelected(BaseDD& base)
{
  const std::uint32_t count = base.GetNbElem();
  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = base.GetElem(id);
    if (e != nullptr && e->Is(elemflag::kPickableSelected))
      return e;
  }
  return nullptr;
}

// The element's memberships, held by drawing identifier, as rows of the sorted drawing list.
DFlag MembershipByRow(ElemBase& e, DListe* drawings)
{
  DFlag rows;
  // Clears row 1 explicitly, so it is not left set when there is no drawing list or the element is
  // not in that drawing.
  rows.SetOFF(1);
  if (drawings == nullptr)
    return rows;
  // Row and identifier differ because the list is sorted: if drawing 7 stands third, an element
  // that belongs to it gets row 3 switched on.
  const std::uint32_t count = drawings->GetNbElemTrier();
  for (std::uint32_t row = 1; row <= count; ++row)
    if (e.GetDrawingFlagPtr()->IsOn(drawings->GetIDRef(row)))
      rows.SetON(row);
  return rows;
}

void TakeFirstSelected(EditAllP& p, ElemBase& e, BaseDD& base, PreferenceDoc* prefs)
{
  // Its own colour: the one shown while it is selected is the selection's.
  p.fColour.Set(e.GetCouleur(1));
  p.fLayer.Set(e.GetCalque());
  p.fReference.Set(e.GetReference());
  p.fDrawings = MembershipByRow(e, base.GetDrawingListe());
  // The text and dimension styles come from the document's preferences and not from the element.
  // Where those are absent, the field keeps the value EditAllP was built with.
  if (prefs != nullptr && prefs->fTexteParam != nullptr)
    p.fTextStyle.Set(static_cast<std::uint32_t>(prefs->fTexteParam->fStyle));
  if (prefs != nullptr && prefs->fCotaParam != nullptr)
    p.fDimensionStyle.Set(static_cast<std::uint32_t>(prefs->fCotaParam->fStyle));
  p.fHatchStyle.Set(e.GetBrosse());
  p.fTexture.Set(static_cast<std::int16_t>(e.GetTexture()));
  p.fThickness.Set(static_cast<std::int16_t>(e.GetEpaisseur()));
  p.fTransparent = e.Is(kFlagBlocTransparent) ? 1 : 0;
}

// Binds the change boxes beside the values they govern. The controls keep pointers into p, so it
// must outlive the run of the frame.
void Bind(platform::TWindow* w, EditAllP& p, BaseDD& base)
{
  IBCheckBox(w, 'bcou', &p.fChangeColour, nullptr);
  IColor(w, 'coul', &p.fColour, ActionAutoCheck, nullptr);
  IBCheckBox(w, 'bcal', &p.fChangeLayer, nullptr);
  IPopMenu(w, 'lmnu', &p.fLayer, base.GetListeCalque(), 0, kNoFirtsItem, ActionAutoCheck, nullptr);
  IBCheckBox(w, 'bref', &p.fChangeReference, nullptr);
  IEdit(w, 'refe', &p.fReference, ActionAutoCheck);
  // The drawings have no change box of their own; the list is bound to a second set,
  // fDrawingsUnchanged, next to the memberships.
  IDrawingFlagList2(w, 'DRAF', &p.fDrawings, &p.fDrawingsUnchanged, base.GetDrawingListe(), nullptr);
  IBCheckBox(w, 'btxt', &p.fChangeTextStyle, nullptr);
  IPopMenu(w, 'tsty', &p.fTextStyle, base.GetListeStyleTxt(), 1, gNewAsFirtsItem, ActionAutoCheck, nullptr);
  IBCheckBox(w, 'bcot', &p.fChangeDimensionStyle, nullptr);
  IPopMenu(w, 'csty', &p.fDimensionStyle, base.GetListeStyleCot(), 1, gNewAsFirtsItem, ActionAutoCheck, nullptr);
  IBCheckBox(w, 'bbrs', &p.fChangeHatchStyle, nullptr);
  IPopMenu(w, 'hsty', &p.fHatchStyle, base.GetListeHachure(), 1, gNewAsFirtsItem, ActionAutoCheck, nullptr);
  IBCheckBox(w, 'btxr', &p.fChangeTexture, nullptr);
  ISelTx(w, 'txtr', &p.fTexture, ActionAutoCheck, nullptr);
  IBCheckBox(w, 'bepa', &p.fChangeThickness, nullptr);
  ISelEp(w, 'epai', &p.fThickness, ActionAutoCheck, nullptr);
  IBCheckBox(w, 'hist', &p.fDropHistory, nullptr);
  // These three boxes decide where the change applies, and they share ActionCheck so that the
  // drawing list is reset whenever one is clicked.
  IBCheckBox(w, 'celm', &p.fApplyToElements, ActionCheck);
  IBCheckBox(w, 'couv', &p.fApplyToOpenings, ActionCheck);
  IBCheckBox(w, 'chui', &p.fApplyToFrames, ActionCheck);
  IBCheckBox(w, 'btra', &p.fChangeTransparent, nullptr);
  IBCheckBox(w, 'tran', &p.fTransparent, ActionAutoCheck);
}

// Lets code that knows just the EditAllDialog interface open this dialog.
class EditAllDialogUi final : public EditAllDialog {
public:
  std::int16_t EditAll(TKuvDoc* doc, BaseDD& base) override { return DialEditAll(doc, base); }
};

}  // namespace

void ActionCheck(void* control)
{
  platform::TWindow* w = static_cast<platform::TView*>(control)->GetWindow();
  platform::TView* view = w != nullptr ? w->FindSubView('DRAF') : nullptr;
  // The signature confirms the class of the view before the cast below, and a null gEditAllValues
  // means that no dialog is open.
  if (view == nullptr || view->GetStandardSignature() != 'drf2' || gEditAllValues == nullptr)
    return;
  // Hands over the addresses of the three flags, so the list works with the values the boxes edit.
  static_cast<TKuVDrawingFlagList2*>(view)->ResetDrawing(
      &gEditAllValues->fApplyToElements, &gEditAllValues->fApplyToOpenings, &gEditAllValues->fApplyToFrames);
  view->Invalidate();
}

std::int16_t DialEditAll(TKuvDoc* doc, BaseDD& base)
{
  ElemBase* first = FirstSelected(base);
  // Nothing selected: the database is still unlocked before leaving, as on the normal path.
  if (first == nullptr) {
    base.Unlock();
    return 0;
  }
  // The element is read completely before Unlock and not touched afterwards; from here on the
  // dialog works on the copied values.
  EditAllP values;
  TakeFirstSelected(values, *first, base, doc != nullptr ? doc->GetPreferences() : nullptr);
  base.Unlock();
  DialogFrame frame(kEditAllView, doc, gBaseDDEditLocation);
  // Set before binding, so that a callback finds the values, and cleared as soon as the run ends,
  // because the object is local and would otherwise leave a dangling pointer.
  gEditAllValues = &values;
  Bind(frame.GetWindow(), values, base);
  frame.Run();
  gEditAllValues = nullptr;
  if (!frame.Confirmed())
    return 0;
  values.Appliquer(base);
  return 1;
}

void RegisterEditAllDialog()
{
  // Static because the registration keeps the address after this function returns.
  static EditAllDialogUi dialog;
  EditAllDialogRegistration::Set(&dialog);
}
