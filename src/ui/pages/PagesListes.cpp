// The list pages of page window 2: styles, working environments, libraries, units, sections and
// drawings, and the reading of another document for its lists.
#include "ui/pages/PageCommon.h"
#include "ui/pages/Pages.h"
#include "ui/pages/PrefWindow.h"

#include "database/BaseDD.h"
#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/EnvironnementTrv.h"
#include "database/KuvDocFile.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Selection.h"
#include "database/ViewParams.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"
#include "platform/framework/FileNameDialogs.h"
#include "shell/TKuvDoc.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BItems.h"
#include "widgets/BListElemListe.h"
#include "widgets/BPopMenu.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"
#include "widgets/TKuVDrawingFlagList.h"

#include <string>

using namespace platform;

namespace {

// Used three times when another document is read: as the filter of the file dialog, as the word
// the file must begin with, and as the type given to TKuvFile.
constexpr std::uint32_t kDocumentFileType = 'KF01';
constexpr std::int16_t kMsgChooseDocument = 313;
constexpr std::int16_t kMsgNoEnvironment = 405;
constexpr std::int16_t kQuestionDeleteDrawings = 235;
constexpr std::uint32_t kPersPalette = 1019;
constexpr std::uint32_t kDrawingPalette = 1065;
// A click in the units list chooses the unit only within this many pixels of the row's left edge.
constexpr std::int32_t kUnitChoiceWidth = 12;

// Each list page gives its list the identifier 'LIST', so a button needs no link to its list: the
// window they share is enough. Null when the window has no such view or the view is of another
// class.
BListElemListe* RecordListOf(TView* control)
{
  TWindow* window = control->GetWindow();
  return window != nullptr ? dynamic_cast<BListElemListe*>(window->FindSubView('LIST')) : nullptr;
}

// A list page: the list it shows and the buttons that act on it.
void BindListPage(TKuvDoc& doc, std::int32_t command, Liste* list, bool recount,
                  std::initializer_list<IdentifierType> buttons)
{
  TView* page = ShownPage(SelectPalPref2(doc, command));
  // Without a list the page is still shown, but its list and buttons stay unbound.
  if (page == nullptr || list == nullptr)
    return;
  // Done before the list is bound, so that the view starts from updated counts. The two library
  // pages pass false and leave this to their 'calc' button, which makes the same call.
  if (recount)
    list->MAJNbUsed();
  IListElemListe(page, 'LIST', nullptr, list, nullptr);
  for (IdentifierType id : buttons)
    IPictButton(page, id, 1, ActionListe);
}

}  // namespace

void ActionListe(void* control)
{
  // This one action serves the list pages whatever they show: the list comes from the view in the
  // button's window, and the identifier of the button says what to do.
  TView* button = AsView(control);
  BListElemListe* view = RecordListOf(button);
  Liste* list = view != nullptr ? view->GetListe() : nullptr;
  if (list == nullptr)
    return;
  const bool option = IsKuvOptionKeyDown();
  switch (button->GetIdentifier()) {
    case 'ntri':
      list->Trier(0);
      break;
    case 'tric':
      // The Option key picks a second sort order: 'tric' asks for 4 in place of 1, and 'trid' for
      // 5 in place of 2.
      list->Trier(option ? 4 : 1);
      break;
    case 'trid':
      list->Trier(option ? 5 : 2);
      break;
    case 'sall':
    case 'snon':
    case 'soth':
      SelectRows(*view, button->GetIdentifier());
      break;
    case 'dele':
      view->Delete();
      break;
    case 'edit':
      view->Edit();
      break;
    case 'newi':
      view->Add();
      break;
    case 'calc':
      list->MAJNbUsed();
      break;
    default:
      break;
  }
  // Reached after every command: a sort, an addition or a deletion can move the selected row out
  // of sight.
  view->ScrollSelectionIntoView();
  view->Invalidate();
}

void SelectPalPrefStyleCot(TKuvDoc& doc, std::int32_t command)
{
  BindListPage(doc, command, doc.GetBase()->GetListeStyleCot(), true,
               {'ntri', 'tric', 'trid', 'dele', 'newi', 'calc'});
}

void SelectPalPrefStyleHac(TKuvDoc& doc, std::int32_t command)
{
  BindListPage(doc, command, doc.GetBase()->GetListeHachure(), true, {'ntri', 'tric', 'trid', 'dele', 'newi', 'calc'});
}

void SelectPalPrefStyleTxt(TKuvDoc& doc, std::int32_t command)
{
  BindListPage(doc, command, doc.GetBase()->GetListeStyleTxt(), true,
               {'ntri', 'tric', 'trid', 'dele', 'newi', 'calc'});
  // BindListPage does not hand back the page, so it is found again through its window to hide
  // three views that the template holds but this page does not use.
  TView* page = ShownPage(FindPrefWindow(&doc, kPrefWindow2));
  for (IdentifierType id : {'read', 'writ', 'text'})
    ShowView(page, id, false);
}

void SelectPalPrefWP(TKuvDoc& doc, std::int32_t command)
{
  BindListPage(doc, command, static_cast<Liste*>(doc.GetBase()->GetListeEnvTrv()), true,
               {'ntri', 'tric', 'trid', 'dele', 'newi'});
}

void SelectPalAccLib(TKuvDoc& doc, std::int32_t command)
{
  BindListPage(doc, command, doc.GetBase()->GetAcc3Liste(), false, {'ntri', 'tric', 'trid', 'dele', 'newi', 'calc'});
}

void SelectPalHuiLib(TKuvDoc& doc, std::int32_t command)
{
  BindListPage(doc, command, doc.GetBase()->GetHuiListe(), false, {'ntri', 'tric', 'trid', 'dele', 'newi', 'calc'});
}

// Units page.

void ActionUnitSelect(void* control)
{
  // The control is the list itself here, not a button beside it. The test for selected rows must
  // come before LastSelectedCell is asked for one.
  auto* view = dynamic_cast<BListElemListe*>(AsView(control));
  TKuvDoc* doc = PageDocument(control);
  if (view == nullptr || doc == nullptr || gPref == nullptr || view->GetSelectedRows().empty())
    return;
  // A click at 11 chooses the unit and one at 12 does not, so the rest of the row can be clicked
  // without changing the unit.
  if (view->GetClickPt().h >= kUnitChoiceWidth)
    return;
  // Rows and records are numbered separately, since the list can be sorted; 0 means that the row
  // has no record.
  const std::uint32_t unit = view->RecordOfRow(view->LastSelectedCell().row);
  if (unit == 0)
    return;
  // The unit is set both in the application's preferences and in the database of this document.
  gPref->fUnite = EULong(unit);
  doc->GetBase()->SetUniteLongeur(unit);
  // Values on display depend on the unit, so the window of the list is refreshed, and then each of
  // the two page windows that is open.
  if (TWindow* window = view->GetWindow())
    UpdateValue(window, 0);
  for (IdentifierType id : {kPrefWindow1, kPrefWindow2})
    if (TWindow* other = FindPrefWindow(doc, id))
      UpdateValue(other, 0);
}

void SelectPalUnit(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref2(doc, command));
  if (page == nullptr || gPref == nullptr)
    return;
  // The list belongs to gPref and not to the document, so units added or deleted here change for
  // the whole application. The chosen unit is bound as well, which BindListPage does not do for
  // its lists.
  IListElemListe(page, 'LIST', &gPref->fUnite, static_cast<Liste*>(gPref->fUnites), ActionUnitSelect);
  for (IdentifierType id : {'ntri', 'tric', 'trid', 'newi', 'dele', 'edit'})
    IPictButton(page, id, 1, ActionListe);
  IBRadio(page, 'met2', &gPref->fSystemeUnites, 0, nullptr);
  IBRadio(page, 'foo2', &gPref->fSystemeUnites, 1, nullptr);
  IBRadio(page, 'yar2', &gPref->fSystemeUnites, 2, nullptr);
  // The identifiers run from 'pre1' to 'pre6', and each button stands for the precision of its own
  // digit.
  for (int i = 1; i <= 6; ++i)
    IBRadio(page, ('p' << 24) | ('r' << 16) | ('e' << 8) | static_cast<IdentifierType>('0' + i),
            &gPref->fPrecision, i, nullptr);
}

// Sections page.

void ActionAutoRedraw(void* control)
{
  TView* view = AsView(control);
  TKuvDoc* doc = PageDocument(control);
  PersParam* pers = PrefsOf(doc) != nullptr ? PrefsOf(doc)->fPersParam : nullptr;
  if (pers == nullptr)
    return;
  // Both 'plan' and 'sens' call this action, but only a new plane changes what the page shows.
  // Item 1 of the menu is the entry for no environment, stored as 0, and 'sens' is visible only
  // when an environment is chosen, as when the page opens.
  if (view->GetIdentifier() == 'plan') {
    if (auto* menu = dynamic_cast<TPopup*>(view); menu != nullptr && menu->GetCurrentItem() == 1)
      pers->fEnvironment = EUShort(0);
    if (TView* super = view->GetSuperView())
      ShowView(super, 'sens', static_cast<std::uint16_t>(pers->fEnvironment) != 0);
  }
  // The recomputation is run only when the hidden-line result is on display.
  if (pers->fHiddenLineDisplay != 0) {
    if (TView* drawing = doc->GetDrawingView() != nullptr ? reinterpret_cast<TView*>(doc->GetDrawingView()) : nullptr)
      drawing->BecomeTarget();
    doc->CalculPers();
  }
}

void ActionTrierListeCoupe(void* control)
{
  // The sort has to come first: the order remembered below is read back from the list after it.
  ActionListe(control);
  TKuvDoc* doc = PageDocument(control);
  CoupeListe* sections = doc != nullptr ? doc->GetBase()->GetCoupeListe() : nullptr;
  if (sections != nullptr && PrefsOf(doc)->fTriParam != nullptr)
    PrefsOf(doc)->fTriParam->fSectionOrder = sections->GetOrdre();
}

void ActionListeCoupe(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  BListElemListe* view = RecordListOf(AsView(control));
  PersParam* pers = PrefsOf(doc) != nullptr ? PrefsOf(doc)->fPersParam : nullptr;
  Liste* sections = view != nullptr ? view->GetListe() : nullptr;
  if (sections == nullptr || pers == nullptr || view->GetSelectedRows().empty())
    return;
  if (view->RecordOfRow(view->LastSelectedCell().row) == 0)
    return;
  // Deleting compacts the list and renumbers the sections after the deleted ones: the current
  // section is found again by its name.
  const std::uint32_t current = static_cast<std::uint16_t>(pers->fSection);
  // An empty name means that there was no current section or that its record was not found; the
  // current section then becomes 0.
  char name[256] = {};
  if (ElemListe* record = current != 0 ? sections->GetElement(current) : nullptr)
    record->GetName(name);
  // The name is already copied into the local buffer, so the record can be released before the
  // deletion moves or removes it.
  sections->Unlock();
  view->Delete();
  // With sections A, B, C and C current (3), deleting A makes C number 2, so fSection must change
  // from 3 to 2. Deleting C while A is current leaves 1, and nothing needs updating.
  const std::uint32_t now = name[0] != 0 ? sections->GetNamedElementIndex(name, 1) : 0;
  if (now == current)
    return;
  pers->fSection = EUShort(static_cast<std::uint16_t>(now));
  if (PalKuV* palette = doc->GetPal(kPersPalette))
    UpdateValue(palette, 'stig');
}

std::unique_ptr<BaseDD> ReadOtherDocument(const std::filesystem::path& file)
{
  TKuvFile in(kDocumentFileType, 0);
  in.Specify(file);
  if (in.OpenDataFork(kReadPermission) != 0)
    return nullptr;
  auto base = std::make_unique<BaseDD>();
  // A non-zero code is an error. Reading starts only when the new database has been initialised,
  // and the file is closed whichever step failed. On an error the unique_ptr frees the partly read
  // database, so a caller gets a whole one or null.
  std::int16_t err = base->IBaseDD(nullptr, 0, 1);
  if (err == 0)
    err = ReadKuVDocument(base.get(), &in, nullptr);
  in.CloseFile();
  return err == 0 ? std::move(base) : nullptr;
}

std::unique_ptr<BaseDD> SelectOtherKuvDoc(TKuvDoc&)
{
  TFileName file(kMsgChooseDocument, 0);
  if (SelectFile(file, {kDocumentFileType}) != 0 || !file.IsValid())
    return nullptr;
  // The first word of the file is compared with the expected type before anything is parsed. A
  // file of another kind is refused here without a message; the message below is for a native
  // document that could not be read.
  if (ReadFirstWord(file.GetPath().string()) != kDocumentFileType)
    return nullptr;
  std::unique_ptr<BaseDD> other = ReadOtherDocument(file.GetPath());
  if (other == nullptr)
    Question1(kMsgOtherDocumentUnreadable);
  return other;
}

void ActionImportPrefPersSection(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  if (doc == nullptr)
    return;
  std::unique_ptr<BaseDD> other = SelectOtherKuvDoc(*doc);
  CoupeListe* theirs = other != nullptr ? other->GetCoupeListe() : nullptr;
  if (theirs == nullptr)
    return;
  // The other database is destroyed when this function returns, and its sections with it, so they
  // are cloned into a list of their own. A non-zero answer from LClone is a failure: the copy is
  // deleted and the document keeps the sections it had.
  auto* copy = new CoupeListe;
  if (theirs->LClone(copy) != 0) {
    delete copy;
    return;
  }
  // The copy is handed to the database and must not be deleted here.
  doc->GetBase()->SetCoupeListe(copy);
  doc->DocumentModified(1);
  UpdatePalPref(*doc, 0);
  // The view was bound to the list just replaced, so it is bound again to the new one, with the
  // same value pointer as before.
  if (BListElemListe* view = RecordListOf(AsView(control)))
    IListElemListe(view->GetWindow(), 'LIST', view->GetValue(), doc->GetBase()->GetCoupeListe(), nullptr);
}

void SelectPalPrefPersSection(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref2(doc, command));
  PersParam* pers = PrefsOf(&doc) != nullptr ? PrefsOf(&doc)->fPersParam : nullptr;
  if (page == nullptr || pers == nullptr)
    return;
  BaseDD* base = doc.GetBase();
  Liste* sections = static_cast<Liste*>(base->GetCoupeListe());
  IBCheckBox(page, 'sens', &pers->fSectionDirection, ActionAutoRedraw);
  ShowView(page, 'sens', static_cast<std::uint16_t>(pers->fEnvironment) != 0);
  IPopMenu(page, 'plan', &pers->fEnvironment, static_cast<Liste*>(base->GetListeEnvTrv()), 1,
           GetKuvMessage(kMsgNoEnvironment), ActionAutoRedraw, nullptr);
  // The pop-up and the list below are bound to the same field, so the current section can be
  // chosen in either.
  IPopMenu(page, 'stig', &pers->fSection, sections, 0, nullptr, nullptr, nullptr);
  IListElemListe(page, 'LIST', &pers->fSection, sections, nullptr);
  IButton(page, 'impo', ActionImportPrefPersSection);
  IButton(page, 'redr', ActionPrefAffichage2);
  IBCheckBox(page, 'auto', &pers->fRedrawOnChange, nullptr);
  for (IdentifierType id : {'ntri', 'tric', 'trid', 'newi'})
    IPictButton(page, id, 1, ActionTrierListeCoupe);
  // Deletion has an action of its own because it renumbers the sections; the other buttons only
  // need the new order remembered.
  IPictButton(page, 'dele', 1, ActionListeCoupe);
}

void ActionPalPersUpdate(void* control)
{
  TWindow* window = AsView(control)->GetWindow();
  auto* planes = window != nullptr ? dynamic_cast<TPopup*>(window->FindSubView('nbpl')) : nullptr;
  if (planes == nullptr)
    return;
  const std::int16_t n = planes->GetCurrentItem();
  // Makes an identifier from three letters and one digit: "sta" and 1 give 'sta1'. The digit must
  // stay within 0..9.
  auto code = [](const char* prefix, int digit) {
    return static_cast<IdentifierType>((prefix[0] << 24) | (prefix[1] << 16) | (prefix[2] << 8) | ('0' + digit));
  };
  for (int i = 1; i <= 2; ++i) {
    // The controls of a further plane appear only when the menu's item is above i. With item 2,
    // 'sta1', 'coi2' and 20 to 22 are shown, while 'sta2', 'coi3' and 30 to 32 are hidden; with
    // item 1 both sets are hidden.
    const bool shown = i < n;
    for (const char* prefix : {"sta", "ofs", "cop", "epp", "txp", "lmn", "hid"})
      ShowView(window, code(prefix, i), shown);
    // These controls are numbered one higher than the group above, so the ones ending in 1 are not
    // touched here.
    for (const char* prefix : {"coi", "epi", "txi", "GRP"})
      ShowView(window, code(prefix, i + 1), shown);
    for (int k = 0; k < 3; ++k)
      ShowView(window, static_cast<IdentifierType>(10 * (i + 1) + k), shown);
  }
}

// Drawings page.

void ActionTrierDrawing(void* control)
{
  TView* button = AsView(control);
  TKuvDoc* doc = PageDocument(control);
  // The drawings page uses its own class of list view; on a list of another class the cast gives
  // null and nothing happens.
  auto* view = dynamic_cast<TKuVDrawingFlagList0*>(RecordListOf(button));
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  if (base == nullptr || view == nullptr)
    return;
  Liste* drawings = static_cast<Liste*>(base->GetDrawingListe());
  switch (button->GetIdentifier()) {
    case 'ntri':
      drawings->Trier(0);
      break;
    case 'tric':
      drawings->Trier(1);
      break;
    case 'trid':
      drawings->Trier(2);
      break;
    case 'dele':
      // Unlike the other list pages, this one asks first, and only the answer 'okok' deletes.
      if (Question2(kQuestionDeleteDrawings) == 'okok')
        view->Delete();
      break;
    case 'newi':
      view->Add();
      break;
    case 'calc':
      base->MAJListeElemD();
      break;
    case 'shal': {
      // This command leaves by its own return: it does not change the order of the list, so the
      // steps after the switch do not apply.
      base->GetPaletteDessins()->SetON(DFlag::kAllFlags);
      view->Invalidate();
      // The sign of the current drawing acts as a switch and its size keeps the number: 7 becomes
      // -7, and the 'DRWG' button goes off because the value is no longer above 0; a second press
      // brings back 7.
      doc->SetCurrentDrawing(-doc->GetCurrentDrawing());
      base->DoToAll(ShowAllDrawing, nullptr);
      base->Unlock();
      doc->Tracer(3);
      doc->UpdatePictButtonState('DRWG', doc->GetCurrentDrawing() > 0);
      return;
    }
    default:
      break;
  }
  // Read after the switch, so a sort just made is the order that is remembered.
  if (PrefsOf(doc)->fTriParam != nullptr)
    PrefsOf(doc)->fTriParam->fDrawingOrder = drawings->GetOrdre();
  if (PalKuV* palette = doc->GetPal(kDrawingPalette))
    UpdateValue(palette, 'DRAF');
  view->Invalidate();
}

void SelectPalDrawing(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref2(doc, command));
  PreferenceDoc* prefs = PrefsOf(&doc);
  if (page == nullptr || prefs == nullptr)
    return;
  BaseDD* base = doc.GetBase();
  // Run before the list is bound, so that the view opens on an updated list; the 'calc' button
  // repeats the call later.
  base->MAJListeElemD();
  IDrawingFlagList0(page, 'LIST', base->GetPaletteDessins(), static_cast<Liste*>(base->GetDrawingListe()),
                    nullptr);
  for (IdentifierType id : {'newi', 'shal', 'ntri', 'tric', 'trid', 'dele', 'calc'})
    IPictButton(page, id, 1, ActionTrierDrawing);
  IEdit(page, 'golt', &prefs->fRecherche, nullptr);
  IPictButton(page, 'gogo', 1, ActionSearchInListe);
  IBCheckBox(page, 'auto', &prefs->fRecalculDessin, nullptr);
}
