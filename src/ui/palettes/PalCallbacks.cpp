// The shared palette callbacks: layer and style pop-ups, style-use counters, the text sample.
#include "ui/palettes/PalCallbacks.h"

#include "database/BaseDD.h"
#include "database/Coupe.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/PropertyDialogs.h"
#include "database/ViewParams.h"
#include "elements/drafting/Cotation.h"
#include "elements/drafting/SHachureListe.h"
#include "elements/drafting/STxtListe.h"
#include "elements/drafting/StyleCotation.h"
#include "elements/drafting/StyleHachure.h"
#include "drawing/StyleTexte.h"
#include "elements/drafting/Texte.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "platform/framework/Input.h"
#include "platform/framework/Window.h"
#include "platform/system/Registration.h"
#include "shell/TKuvDoc.h"
#include "ui/frame/DialogFrame.h"
#include "ui/palettes/PaletteTable.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BItems.h"
#include "widgets/BPopMenu.h"
#include "widgets/PalKuV.h"

#include <array>
#include <utility>

using namespace platform;

namespace {

// Acts on the item chosen in a style or layer pop-up, counts the uses of a style before it may be
// deleted, and refreshes the text palette's sample. The three style callbacks check their control
// and meet in StylePopupAction, which adds, edits or deletes according to the item and the
// modifier keys. The counters pass a StyleUse through DoToAll, so totals gather in a local
// variable of the counting function. RegisterPaletteCallbacks puts the shared callbacks into
// gSharedPaletteActions, from which the palettes read them.
constexpr std::int16_t kTextStyleView = 1045;
constexpr std::int16_t kDimensionStyleView = 1044;
constexpr std::int16_t kMsgDeleteStyle = 233;
constexpr std::int16_t kMsgStyleInUse = 234;
// Sorted by name, with the deleted records left out of the index.
constexpr std::int16_t kSortAfterDelete = 3;

constexpr std::uint32_t kLowByte = 0xFF;
constexpr std::uint32_t kDimensionKind = 12;
constexpr std::uint32_t kOutlineKind = 11;

// Selects the branch in StyleUses, AddStyle and EditStyle. A new value needs its own case in
// StyleUses above all: without one the count falls through to 0, which DeleteStyleWhenUnused takes
// as unused.
enum class StyleKind { kCotation, kTexte, kHachure };

BPopMenu* AsPopup(void* control)
{
  auto* view = static_cast<TView*>(control);
  if (view == nullptr || view->GetStandardSignature() != 'bpop')
    return nullptr;
  return dynamic_cast<BPopMenu*>(view);
}

void Count(void* use, bool matches)
{
  // The cast from void* is unchecked, so use must point to a StyleUse. Counting through its
  // pointer lets several walks add to one total.
  if (matches)
    ++*static_cast<StyleUse*>(use)->count;
}

std::uint32_t Sought(void* use)
{
  return static_cast<StyleUse*>(use)->id;
}

// The cut planes of section settings that hatch with the style.
std::uint32_t HatchedPlanes(CoupeParam& settings, std::uint32_t id)
{
  std::uint32_t count = 0;
  // The count is read as a signed 16-bit number and capped at kPlanes before it bounds the index
  // into fPlans. A count of -1 stays -1 and the loop does not run.
  const int planes = std::min<int>(static_cast<std::int16_t>(settings.fPlaneCount), CoupeParam::kPlanes);
  for (int i = 0; i < planes; ++i) {
    CoupeParam::PlanCoupe& plane = settings.fPlans[i];
    if (plane.fHatchOn != 0 && static_cast<std::uint32_t>(plane.fHatch) == id)
      ++count;
  }
  return count;
}

std::uint32_t StyleUses(StyleKind kind, TKuvDoc& doc, std::uint32_t id)
{
  BaseDD* base = doc.GetBase();
  if (base == nullptr)
    return 0;
  switch (kind) {
    case StyleKind::kCotation:
      return CountDimensionStyleUses(*base, id);
    case StyleKind::kTexte:
      return CountTextStyleUses(*base, id);
    case StyleKind::kHachure:
      return CountHatchStyleUses(*base, doc.GetPreferences(), id);
  }
  return 0;
}

// The list's add dialog; the new style's identifier, 0 when cancelled.
std::uint32_t AddStyle(StyleKind kind, TKuvDoc& doc, Liste& list)
{
  if (kind == StyleKind::kHachure)
    if (auto* hatches = dynamic_cast<SHachureListe*>(&list))
      return hatches->DialAdd(&doc);
  return list.DialAdd();
}

// The style's own dialog; true when it reports a change.
bool EditStyle(StyleKind kind, TKuvDoc& doc, ElemListe& style)
{
  switch (kind) {
    case StyleKind::kCotation:
      return RunPropertyDialog(kDimensionStyleView, &doc, style) != 0;
    case StyleKind::kTexte:
      return RunPropertyDialog(kTextStyleView, &doc, style) != 0;
    case StyleKind::kHachure:
      if (StyleHachureDialog* dialog = StyleHachureDialogRegistration::Get())
        return dialog->Edit(&doc, static_cast<StyleHachure&>(style));
      return false;
  }
  return false;
}

// The identifier of the first live record in sorted order, 0 for none.
std::uint32_t FirstSorted(Liste& list)
{
  const std::uint32_t n = list.GetNbElemTrier();
  // Sorted positions run from 1 to n. Deleted records are tested for here too, so the result does
  // not depend on the index having been rebuilt.
  for (std::uint32_t i = 1; i <= n; ++i)
    if (ElemListe* record = list.GetElementTrier(i); record != nullptr && !record->EstEffacable())
      return record->GetID();
  return 0;
}

void DeleteStyleWhenUnused(StyleKind kind, TKuvDoc& doc, BPopMenu& popup, Liste& list, std::uint32_t id)
{
  // Uses are counted before the question is put, so a style in use is refused without asking for
  // confirmation. Only zero or nonzero matters here.
  if (StyleUses(kind, doc, id) != 0) {
    Question1(kMsgStyleInUse);
    return;
  }
  if (Question2(kMsgDeleteStyle) != DialogFrame::kOk)
    return;
  ElemListe* style = list.GetElement(id);
  if (style == nullptr)
    return;
  style->Effacer();
  list.Unlock();
  list.Modified(1);
  // The style is marked deleted first, then the list is sorted again, and only then does
  // FirstSorted choose the pop-up's new value from the remaining styles. With no live style left,
  // that value is 0.
  list.Trier(kSortAfterDelete);
  popup.SetVal(FirstSorted(list));
  list.Unlock();
  popup.RestoreValue();
}

// What the three style pop-ups share; see the header.
void StylePopupAction(StyleKind kind, BPopMenu& popup)
{
  TKuvDoc* doc = ControlDocument(&popup);
  Liste* list = popup.GetListe();
  if (doc == nullptr || list == nullptr)
    return;
  const std::int16_t item = popup.GetCurrentItem();
  if (item == 1) {
    // Restoring before the dialog means a cancel needs no undo: with record 7 marked, a cancelled
    // add returns 0 and the pop-up keeps 7, while a new style 12 replaces it.
    RestoreMarkedRecord(popup);
    if (const std::uint32_t id = AddStyle(kind, *doc, *list); id != 0)
      popup.SetVal(id);
    popup.RestoreValue();
  } else if (const std::uint32_t id = popup.GetRecordOfItem(item); id != 0) {
    // Items without a record never get here. No Option is a plain choice, even with Shift held;
    // Option alone edits; Option with Shift deletes.
    if (!IsKuvOptionKeyDown()) {
      if (kind == StyleKind::kTexte)
        DrawTextSample(&popup);
    } else if (!IsShiftKeyDown()) {
      ElemListe* style = list->GetElement(id);
      if (style != nullptr && EditStyle(kind, *doc, *style))
        list->Modified(1);
    } else {
      DeleteStyleWhenUnused(kind, *doc, popup, *list, id);
    }
  }
  // The add, edit, delete and plain-choice paths all end here, so a branch must not return early
  // once the list has been obtained.
  list->Unlock();
}

}  // namespace

TKuvDoc* ControlDocument(TView* control)
{
  return control != nullptr ? dynamic_cast<TKuvDoc*>(control->GetDocument()) : nullptr;
}

void RefreshPalette(TKuvDoc* doc, std::uint32_t palette, IdentifierType id)
{
  if (doc == nullptr)
    return;
  if (PalKuV* open = FindPalette(doc, palette))
    UpdateValue(open, id);
}

void RestoreMarkedRecord(BPopMenu& popup)
{
  // Items count from 1, and the first checked one that carries a record wins. A checked item whose
  // record is 0 is passed over, so this loop never stores 0.
  for (std::int16_t item = 1; item <= popup.CountItems(); ++item)
    if (popup.IsItemChecked(item))
      if (const std::uint32_t id = popup.GetRecordOfItem(item); id != 0) {
        popup.SetVal(id);
        return;
      }
}

void ActionEditDestination(void* control)
{
  auto* popup = dynamic_cast<BPopMenu*>(static_cast<TView*>(control));
  if (popup == nullptr || popup->GetCurrentItem() != 1)
    return;
  RestoreMarkedRecord(*popup);
  // The user reference is taken as an ElemParam without a check, so the pop-up must have been
  // given a pointer to one that still exists. The marked record is restored beforehand so that
  // Edit does not start from a field holding no record.
  auto* record = reinterpret_cast<ElemParam*>(popup->GetUserRef());
  if (record != nullptr)
    record->Edit(ControlDocument(popup));
  popup->RestoreValue();
}

void ActionAddStyleCotation(void* control)
{
  if (BPopMenu* popup = AsPopup(control))
    StylePopupAction(StyleKind::kCotation, *popup);
}

void ActionAddStyleTexte(void* control)
{
  if (BPopMenu* popup = AsPopup(control))
    StylePopupAction(StyleKind::kTexte, *popup);
}

void ActionAddHachure(void* control)
{
  if (BPopMenu* popup = AsPopup(control))
    StylePopupAction(StyleKind::kHachure, *popup);
}

void CompterStyleCotation(ElemListe* record, void* use)
{
  auto* e = static_cast<ElemBase*>(record);
  // The type test comes first because it guards the cast to Cotation. Only the low byte decides: a
  // type of 0x010C gives 0x0C, which is 12, and counts as a dimension.
  Count(use,
        (e->GetType() & kLowByte) == kDimensionKind
            && static_cast<std::uint32_t>(static_cast<Cotation*>(e)->GetStyleIndex()) == Sought(use));
}

void CompterStyleHachure(ElemListe* record, void* use)
{
  auto* e = static_cast<ElemBase*>(record);
  Count(use, (e->GetType() & kLowByte) == kOutlineKind && e->GetBrosse() == Sought(use));
}

void CompterStyleTexte(ElemListe* record, void* use)
{
  auto* e = static_cast<ElemBase*>(record);
  const std::uint32_t type = e->GetType();
  bool matches = false;
  // A text must match the whole type value, whereas for a dimension the higher bits are ignored.
  if (type == elemtype::kTexte)
    matches = static_cast<Texte*>(e)->GetStyleIndex() == Sought(use);
  else if ((type & kLowByte) == kDimensionKind)
    matches = static_cast<std::uint32_t>(static_cast<Cotation*>(e)->GetStyleTexteIndex()) == Sought(use);
  Count(use, matches);
}

void CompterStyleTexteCotation(ElemListe* record, void* use)
{
  auto* style = static_cast<StyleCotation*>(record);
  // A dimension style marked deleted is left out; otherwise it would still keep its text style
  // from being deleted.
  Count(use, !style->EstEffacable() && static_cast<std::uint32_t>(style->GetStyleTexteIndex()) == Sought(use));
}

std::uint32_t CountDimensionStyleUses(BaseDD& base, std::uint32_t id)
{
  std::uint32_t count = 0;
  StyleUse use{id, &count};
  base.DoToAll(CompterStyleCotation, &use);
  base.Unlock();
  return count;
}

std::uint32_t CountTextStyleUses(BaseDD& base, std::uint32_t id)
{
  std::uint32_t count = 0;
  StyleUse use{id, &count};
  base.DoToAll(CompterStyleTexte, &use);
  base.Unlock();
  // The same StyleUse serves both walks, so the second adds to the first: two texts, one dimension
  // and one dimension style naming the text style give 4. A dimension style blocks deletion even
  // when no element uses it.
  if (Liste* dimensionStyles = base.GetListeStyleCot()) {
    dimensionStyles->DoToAll(CompterStyleTexteCotation, &use);
    dimensionStyles->Unlock();
  }
  return count;
}

std::uint32_t CountHatchStyleUses(BaseDD& base, PreferenceDoc* prefs, std::uint32_t id)
{
  std::uint32_t count = 0;
  StyleUse use{id, &count};
  base.DoToAll(CompterStyleHachure, &use);
  base.Unlock();
  if (CoupeListe* sections = base.GetCoupeListe()) {
    // Positions run from 1 to GetNbElem, and null or deleted sections are skipped. A section adds
    // one use for each plane hatched with the style, so it can count several times.
    for (std::uint32_t i = 1; i <= sections->GetNbElem(); ++i)
      if (auto* section = static_cast<ElemCoupe*>(sections->GetElement(i)); section != nullptr && !section->EstEffacable())
        count += HatchedPlanes(section->GetCoupeParam(), id);
    sections->Unlock();
  }
  if (prefs != nullptr && prefs->fCoupeParam != nullptr)
    count += HatchedPlanes(*prefs->fCoupeParam, id);
  return count;
}

platform::TextStyle TextSampleStyle(TKuvDoc& doc)
{
  // This default look stays in use when the settings, the style list or the style is missing. Size
  // and colour are assigned last so that they replace whatever the style brought.
  platform::TextStyle sample;
  PreferenceDoc* prefs = doc.GetPreferences();
  BaseDD* base = doc.GetBase();
  auto* styles = base != nullptr ? dynamic_cast<STxtListe*>(base->GetListeStyleTxt()) : nullptr;
  if (prefs != nullptr && prefs->fTexteParam != nullptr && styles != nullptr) {
    if (StyleTexte* style = styles->GetStyle(static_cast<std::uint32_t>(prefs->fTexteParam->fStyle))) {
      sample = StyleSysteme(*style, 0);
      std::int16_t number = 0;
      if (gFontes.NameToRef(sample.fontName.c_str(), &number) != 0)
        sample.fontName.clear();
    }
    styles->Unlock();
  }
  // 0 is the platform's own size for the field.
  sample.size = gSampleTexteSize;
  sample.color = ColorFromClut(0);
  return sample;
}

void DrawTextSample(void* control)
{
  auto* view = static_cast<TView*>(control);
  TWindow* window = view != nullptr ? view->GetWindow() : nullptr;
  TView* field = window != nullptr ? window->FindSubView('text') : nullptr;
  if (field == nullptr || field->GetStandardSignature() != 'bevl')
    return;
  if (auto* edit = dynamic_cast<BEditVal*>(field)) {
    // Editing ends before the style changes, so no open edit carries on in the old look. The
    // Invalidate below also runs when the control has no document.
    edit->StopEdit();
    if (TKuvDoc* doc = ControlDocument(view))
      edit->SetTextStyle(TextSampleStyle(*doc), false);
  }
  field->Invalidate();
}

void ActionAutoCheck(void* control)
{
  static constexpr std::array<std::pair<IdentifierType, IdentifierType>, 9> kBoxOf{{
      {'coul', 'bcou'},
      {'lmnu', 'bcal'},
      {'refe', 'bref'},
      {'tsty', 'btxt'},
      {'csty', 'bcot'},
      {'hsty', 'bbrs'},
      {'txtr', 'btxr'},
      {'epai', 'bepa'},
      {'tran', 'btra'},
  }};
  auto* view = static_cast<TView*>(control);
  TWindow* window = view != nullptr ? view->GetWindow() : nullptr;
  if (window == nullptr)
    return;
  // The first matching entry ends the search, whether or not its box is in the window: 'epai'
  // leads to 'bepa' and nothing else. Boxes are only ticked here, never cleared.
  for (const auto& [value, box] : kBoxOf) {
    if (value != view->GetIdentifier())
      continue;
    if (auto* check = dynamic_cast<BCheckBox*>(window->FindSubView(box))) {
      check->SetValue(1, true);
      check->StoreValue();
    }
    return;
  }
}

void ActionSelectReglageCalque(void* control)
{
  BPopMenu* popup = AsPopup(control);
  if (popup == nullptr)
    return;
  if (const std::int16_t item = popup->GetCurrentItem(); item == 1 || item == 2)
    popup->SetVal(0);
}

void RedrawDocument(TKuvDoc* doc, std::int16_t level)
{
  if (BoundControlServices* services = Registration<BoundControlServices>::Get(); services != nullptr && doc != nullptr)
    services->Tracer(doc, level);
}

void RegisterPaletteCallbacks()
{
  // InitPalTexte passes the drawTextSample pointer to its colour control while the palette is
  // being set up, so this table has to be filled before then.
  gSharedPaletteActions.editDestination = ActionEditDestination;
  gSharedPaletteActions.addStyleCotation = ActionAddStyleCotation;
  gSharedPaletteActions.addStyleTexte = ActionAddStyleTexte;
  gSharedPaletteActions.addHachure = ActionAddHachure;
  gSharedPaletteActions.drawTextSample = DrawTextSample;
}
