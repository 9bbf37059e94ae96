// The layers page: the layer list and its buttons, layer presets, and the layer-set file.
#include "ui/pages/PageCommon.h"
#include "ui/pages/Pages.h"
#include "ui/pages/PrefWindow.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/LayerSetFile.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "foundation/Messages.h"
#include "platform/framework/FileNameDialogs.h"
#include "shell/TKuvDoc.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopMenu.h"
#include "widgets/PictButton.h"
#include "widgets/TKuVCalqueList.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using namespace platform;

namespace {

// Runs the layer list, its presets and the reading and writing of layer sets. SelectPalPrefLayer
// brings the database's layer list up to date, fills the view and binds the controls to handlers,
// which find the document and the list again from the control they receive. Handlers that change
// layer states directly share one ending: unlock the list, reapply visibility to the elements,
// repaint the view, and redraw the document if the preference asks for it. The search text, the
// sort order and the redraw choice live in the document's preferences.
constexpr std::int16_t kMsgNewItem = 403;
constexpr std::int16_t kQuestionDelete = 231;
constexpr std::int16_t kMsgNoLayerSelected = 241;
constexpr std::int16_t kQuestionPreset = 181;
constexpr std::int16_t kQuestionPresetView = 1053;
constexpr std::int16_t kQuestionRead = 206;
constexpr std::int16_t kQuestionReadView = 1061;
constexpr std::int16_t kMsgSaveLayers = 301;
constexpr std::int16_t kMsgLayersName = 302;
constexpr std::int16_t kRowHeight = 16;

bool LayerAutoRedraw(TKuvDoc* doc)
{
  return PrefsOf(doc) != nullptr && PrefsOf(doc)->fRedessinCalque != 0;
}

// Null when the control has no window or the window holds no layer list, so callers must test the
// result.
TKuVCalqueList* LayerListOf(TView* control)
{
  TWindow* window = control->GetWindow();
  return window != nullptr ? dynamic_cast<TKuVCalqueList*>(FindBoundControl(window, 'LIST', 'layl')) : nullptr;
}

std::string Upper(std::string text)
{
  // The cast to unsigned char matters for accented letters: std::toupper is undefined for negative
  // values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

// Answers an empty string when there are no preferences. The text is returned as typed; callers
// pass it through Upper before comparing or filtering.
std::string SearchText(TKuvDoc* doc)
{
  char text[EVStr::kTailleBuffer] = {};
  if (PrefsOf(doc) != nullptr)
    PrefsOf(doc)->fRecherche.Get(text);
  return text;
}

void StoreLayerOrder(TKuvDoc* doc, LCalque* layers)
{
  if (PrefsOf(doc) != nullptr && PrefsOf(doc)->fTriParam != nullptr)
    PrefsOf(doc)->fTriParam->fLayerOrder = layers->GetOrdre();
}

// The rows of the view follow the number of listed layers: rows are added before row 1 or removed
// from the end.
void FitRows(TTextListView& view, std::int32_t listed)
{
  // With 10 rows and 7 listed layers, 3 rows are deleted from row 8 on; with 7 rows and 10 listed,
  // 3 are inserted.
  const std::int32_t rows = view.GetNumberOfRows();
  if (listed > rows)
    view.InsertRowsBefore(1, listed - rows, kRowHeight);
  else if (listed < rows)
    view.DeleteRows(listed + 1, rows - listed);
}

// Changes the mark that IsListed reads, which decides whether the layer has a row, not the shown
// or hidden state of its elements. Layers for which EstEffacable holds are left alone.
void ShowAllCalque(ElemListe* record, void*)
{
  auto* layer = static_cast<ECalque*>(record);
  if (!layer->EstEffacable())
    layer->Affichable(1);
}

void InvertShowCalque(ElemListe* record, void*)
{
  auto* layer = static_cast<ECalque*>(record);
  if (!layer->EstEffacable())
    layer->Affichable(layer->IsListed() ? 0 : 1);
}

// Visibility follows the layers; the document is redrawn when the page asks for it.
void AfterLayerChange(TKuvDoc* doc, TKuVCalqueList* view)
{
  // Comes after the callers' last use of their layer pointers. CacherParCalque must precede the
  // redraw, or the drawing would still follow the old layer states.
  doc->GetBase()->GetListeCalque()->Unlock();
  doc->GetBase()->CacherParCalque();
  if (view != nullptr)
    view->Invalidate();
  if (LayerAutoRedraw(doc))
    doc->Tracer(2);
}

// The layers of the listed rows, or of the selected rows only.
std::vector<ECalque*> LayersOf(TKuVCalqueList& view, bool all)
{
  std::vector<ECalque*> layers;
  LCalque* list = view.GetBase()->GetListeCalque();
  for (std::int32_t row = 1; row <= view.GetNumberOfRows(); ++row) {
    // A row number is a place in the view, not a record number, so RecordOfRow translates it
    // before the layer is fetched. Rows without a record are skipped, so the result may be shorter
    // than the selection.
    if (!all && !view.IsCellSelected({row, 1}))
      continue;
    if (auto* layer = static_cast<ECalque*>(list->GetElement(view.RecordOfRow(row))))
      layers.push_back(layer);
  }
  return layers;
}

// Copies the layers of a database read from another document into the document's list.
void TakeLayersOf(TKuvDoc* doc, BaseDD& other, bool add)
{
  LCalque* mine = doc->GetBase()->GetListeCalque();
  LCalque* theirs = other.GetListeCalque();
  if (mine == nullptr || theirs == nullptr)
    return;
  // Replacing empties the document's list first; adding keeps it and appends to it.
  if (!add)
    mine->Vider();
  for (std::uint32_t id = 1; id <= theirs->GetNbElem(); ++id) {
    auto* layer = static_cast<ECalque*>(theirs->GetElement(id));
    // Record numbers run from 1 to GetNbElem inclusive. Missing records and those whose state lies
    // outside 1 to 3 are not copied.
    if (layer != nullptr && layer->GetState() >= 1 && layer->GetState() <= 3)
      mine->Ajouter(layer);
  }
  theirs->Unlock();
  mine->Unlock();
}

void ReadLayers(TKuvDoc* doc, TView* button)
{
  doc->DocumentModified(1);
  const std::uint32_t answer = Question(kQuestionReadView, kQuestionRead);
  if (answer == 'cncl')
    return;
  // Any answer other than 'cncl' and 'addi' means replace.
  const bool add = answer == 'addi';
  TFileName file;
  if (SelectFile(file, {}) != 0 || !file.IsValid())
    return;
  LCalque* layers = doc->GetBase()->GetListeCalque();
  // The first word tells the two formats apart: 'KF01' opens a whole document, from whose database
  // the layers are copied; anything else is read as a layer-set file.
  if (ReadFirstWord(file.GetPath().string()) == 'KF01') {
    // Owns the other database until the end of this branch, so it outlives the copying of its
    // layers.
    std::unique_ptr<BaseDD> other = ReadOtherDocument(file.GetPath());
    if (other == nullptr) {
      Question1(kMsgOtherDocumentUnreadable);
      return;
    }
    TakeLayersOf(doc, *other, add);
    doc->DocumentModified(1);
    layers->Trier(3);
    PreferenceDoc* prefs = PrefsOf(doc);
    // Sets the list control up again, since the set of layers behind its rows may have changed
    // entirely.
    ICalqueList(button->GetWindow(), 'LIST', doc->GetBase(),
                prefs != nullptr && prefs->fElemParam != nullptr ? &prefs->fElemParam->fLayer : nullptr, nullptr);
  } else {
    LayerSetReadResult result;
    // Rows are inserted only when the read succeeded and added layers; the view gains exactly as
    // many as the file supplied.
    if (ReadLayerSetFile(file.GetPath(), *layers, add, &result) == 0 && result.layersAdded > 0)
      if (TKuVCalqueList* view = LayerListOf(button))
        view->InsertRowsBefore(1, static_cast<std::int32_t>(result.layersAdded), kRowHeight);
    layers->Unlock();
  }
  // Reached by both formats, and redraws whatever the automatic redraw preference says.
  doc->GetBase()->CacherParCalque();
  doc->Tracer(2);
}

void WriteLayers(TKuvDoc* doc)
{
  TFileName file(kMsgSaveLayers, kMsgLayersName);
  if (PutFile(file) != 0 || !file.IsValid())
    return;
  WriteLayerSetFile(file.GetPath(), *doc->GetBase()->GetListeCalque());
}

}  // namespace

// One handler serves all the list buttons and picks the work from the identifier. Whatever the
// button, it ends by storing the sort order in the preferences and repainting the list.
void ActionTrierCalque(void* control)
{
  TView* button = AsView(control);
  TKuvDoc* doc = PageDocument(control);
  TKuVCalqueList* view = LayerListOf(button);
  if (doc == nullptr || view == nullptr)
    return;
  BaseDD* base = doc->GetBase();
  LCalque* layers = base->GetListeCalque();
  const bool option = IsKuvOptionKeyDown();
  const bool selected = !view->GetSelectedRows().empty();
  switch (button->GetIdentifier()) {
    case 'ntri':
      layers->Trier(0);
      break;
    case 'tric':
      // The Option key selects a second order for the same button: 4 instead of 1 here, 5 instead
      // of 2 for 'trid'.
      layers->Trier(option ? 4 : 1);
      break;
    case 'trid':
      layers->Trier(option ? 5 : 2);
      break;
    case 'calc':
      base->MAJListeCalque();
      break;
    case 'newi':
      view->Add();
      break;
    case 'dele':
      // Deletion needs a selection first and then a confirmed question; any answer but 'okok'
      // leaves the layers as they are.
      if (!selected)
        Question1(kMsgNoLayerSelected);
      else if (Question2(kQuestionDelete) == 'okok')
        view->Delete();
      break;
    case 'hsel':
      if (selected)
        view->CacheSelection();
      else
        Question1(kMsgNoLayerSelected);
      break;
    case 'gro1':
    case 'gro2':
      view->Cache(Upper(SearchText(doc)).c_str(), button->GetIdentifier() == 'gro1' ? 1 : 0);
      break;
    case 'afft':
      layers->DoToAll(option ? InvertShowCalque : ShowAllCalque, nullptr);
      // Sorting comes between changing the marks and fitting the rows, because FitRows is given
      // the sorted list's count.
      layers->Trier(3);
      FitRows(*view, static_cast<std::int32_t>(layers->GetNbElemTrier()));
      view->ScrollSelectionIntoView();
      break;
    default:
      break;
  }
  StoreLayerOrder(doc, layers);
  view->Invalidate();
}

void ActionText(void* control)
{
  TWindow* window = AsView(control)->GetWindow();
  // Passing the 'gro2' button itself makes the handler read that identifier, so an edit of the
  // field acts like a press of that button.
  if (TView* filter = window != nullptr ? window->FindSubView('gro2') : nullptr)
    ActionTrierCalque(filter);
}

void ActionSearchInListe(void* control)
{
  TWindow* window = AsView(control)->GetWindow();
  TKuvDoc* doc = PageDocument(control);
  auto* view = window != nullptr ? dynamic_cast<BTextListView*>(window->FindSubView('LIST')) : nullptr;
  Liste* list = view != nullptr ? view->GetListe() : nullptr;
  // A layer view without a list of its own falls back on the layer list of its database; other
  // list views must supply one.
  if (auto* layers = dynamic_cast<TKuVCalqueList*>(view); layers != nullptr && list == nullptr)
    list = layers->GetBase()->GetListeCalque();
  if (doc == nullptr || view == nullptr || list == nullptr)
    return;
  const std::string text = Upper(SearchText(doc));
  // Starts from the current selection, which stays the target when no name qualifies.
  std::int32_t row = view->LastSelectedCell().row;
  list->Trier(1);
  const std::uint32_t n = list->GetNbElemTrier();
  // Relies on ascending names: it remembers the last name not after the text and stops at the
  // first later one that begins with it. Among BETON, MUR and PORTE, "PO" reaches row 3, while "N"
  // matches no beginning and settles on MUR, row 2.
  for (std::uint32_t i = 1; i <= n; ++i) {
    ElemListe* record = list->GetElementTrier(i);
    if (record == nullptr)
      continue;
    char name[256] = {};
    record->GetName(name);
    const std::string upper = Upper(name);
    if (upper <= text) {
      row = static_cast<std::int32_t>(i);
      continue;
    }
    if (upper.compare(0, text.size(), text) == 0) {
      row = static_cast<std::int32_t>(i);
      break;
    }
  }
  list->Unlock();
  // The sorted position serves as the row number, so it is checked against the rows the view
  // really has.
  if (row >= 1 && row <= view->GetNumberOfRows())
    view->SelectCell({row, 1}, false, true, true);
  view->ScrollSelectionIntoView();
  view->Invalidate();
}

void ActionLayerSelect(void* control)
{
  TView* button = AsView(control);
  auto* view = LayerListOf(button);
  if (view == nullptr)
    return;
  if (!SelectRows(*view, button->GetIdentifier()))
    return;
  // After 'snon' there is no selection left to scroll to.
  if (button->GetIdentifier() != 'snon')
    view->ScrollSelectionIntoView();
  view->Invalidate();
}

void ActionLayerOnAll(void* control)
{
  TView* button = AsView(control);
  TKuvDoc* doc = PageDocument(control);
  auto* view = LayerListOf(button);
  if (doc == nullptr || view == nullptr)
    return;
  std::int16_t state = 0;
  switch (button->GetIdentifier()) {
    case 'pact':
      state = 1;
      break;
    case 'psho':
      state = 2;
      break;
    case 'phid':
      state = 3;
      break;
    default:
      break;
  }
  // Option or a double click extends the action from the selected rows to every row of the view.
  // Layers without a row are not touched either way.
  const bool all = IsKuvOptionKeyDown() || IsDoubleClick();
  for (ECalque* layer : LayersOf(*view, all))
    layer->SetState(state);
  AfterLayerChange(doc, view);
}

void ActionLayerInverseVisibleCache(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  auto* view = LayerListOf(AsView(control));
  if (doc == nullptr || view == nullptr)
    return;
  for (ECalque* layer : LayersOf(*view, true)) {
    // The second test must stay an else: as a separate if, it would turn a layer just hidden back
    // to shown. Layers in any other state keep it.
    if (layer->GetState() == ECalque::kShown)
      layer->SetState(ECalque::kHidden);
    else if (layer->GetState() == ECalque::kHidden)
      layer->SetState(ECalque::kShown);
  }
  AfterLayerChange(doc, view);
}

void ActionReglageCalque(void* control)
{
  auto* menu = dynamic_cast<BPopMenu*>(AsView(control));
  TKuvDoc* doc = PageDocument(control);
  if (menu == nullptr || doc == nullptr)
    return;
  BaseDD* base = doc->GetBase();
  LReglageCalque* presets = base->GetReglageCalque();
  LCalque* layers = base->GetListeCalque();
  const std::int16_t item = menu->GetCurrentItem();
  // Item 1 makes a new preset, item 2 does nothing, and presets start at item 3, which is sorted
  // element 1.
  if (item == 2)
    return;
  if (item < 2) {
    // The menu goes back to its former value first, as this item is a command and not a choice to
    // keep.
    menu->RestoreValue();
    presets->AddNewLCalque(doc);
    UpdatePalPref(*doc, 'rcal');
    AfterLayerChange(doc, LayerListOf(menu));
    return;
  }
  auto* preset = static_cast<EReglageCalque*>(presets->GetElementTrier(static_cast<std::uint32_t>(item - 2)));
  if (preset == nullptr)
    return;
  // With Option held, the chosen preset is deleted, renamed or updated instead of being applied to
  // the layers.
  if (IsKuvOptionKeyDown()) {
    switch (Question(kQuestionPresetView, kQuestionPreset)) {
      case 'dele':
        preset->Effacer();
        presets->Unlock();
        presets->Compacter();
        menu->RestoreValue();
        // The deleted preset can no longer be the current item, so the menu rests on item 2, which
        // triggers no action.
        menu->SetCurrentItem(2, true);
        break;
      case 'rena':
        preset->Edit();
        presets->Unlock();
        UpdatePalPref(*doc, 'rcal');
        break;
      case 'upda': {
        // A preset made before layers were added grows to hold them all.
        const std::uint32_t id = preset->GetID();
        const std::uint32_t held = preset->GetNbCalques();
        const std::uint32_t count = layers->GetNbElem();
        // The name is copied out because the preset is unlocked and possibly enlarged before the
        // name is written back; the pointer obtained earlier is not used after that.
        char name[EReglageCalque::kNameSize + 1] = {};
        preset->GetName(name);
        presets->Unlock();
        // Testing count > held first keeps the unsigned subtraction from wrapping. A preset
        // holding 5 layers when there are 8 asks for 2 * 3 = 6.
        if (count > held &&
            presets->AgrandirElement(id, static_cast<std::int32_t>(2 * (count - held)), 0) == 0) {
          // Fetched again by its number after growing, then filled afresh with the saved name and
          // the present layers.
          if (auto* grown = static_cast<EReglageCalque*>(presets->GetElement(id)))
            grown->IEReglageCalque(name, layers);
        } else if (auto* same = static_cast<EReglageCalque*>(presets->GetElement(id))) {
          // Taken when no layer was added, and also when growing failed; the preset then records
          // states at its present size.
          same->SetState(layers);
        }
        presets->Unlock();
        break;
      }
      default:
        presets->Unlock();
        break;
    }
  } else {
    // Here the preset's states go into the layers, the opposite direction to SetState in the
    // update above.
    preset->GetState(layers);
    presets->Unlock();
    layers->Unlock();
    if (TKuVCalqueList* view = LayerListOf(menu)) {
      view->MAJAffichable();
      view->Invalidate();
    }
    base->CacherParCalque();
    if (LayerAutoRedraw(doc))
      doc->Tracer(2);
  }
  doc->DocumentModified(1);
}

void ActionLayer(void* control)
{
  TView* button = AsView(control);
  TKuvDoc* doc = PageDocument(control);
  if (doc == nullptr)
    return;
  switch (button->GetIdentifier()) {
    case 'redr':
      // An explicit request, so it redraws even when automatic redraw is off.
      doc->GetBase()->CacherParCalque();
      doc->Tracer(2);
      button->BecomeTarget();
      break;
    case 'read':
      ReadLayers(doc, button);
      break;
    case 'writ':
      WriteLayers(doc);
      break;
    default:
      return;
  }
  if (TKuVCalqueList* view = LayerListOf(button))
    view->Invalidate();
}

void SelectPalPrefLayer(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref2(doc, command));
  PreferenceDoc* prefs = PrefsOf(&doc);
  if (page == nullptr || prefs == nullptr)
    return;
  BaseDD* base = doc.GetBase();
  // The layer list is brought up to date before the view is built from it.
  base->MAJListeCalque();
  ICalqueList(page, 'LIST', base, prefs->fElemParam != nullptr ? &prefs->fElemParam->fLayer : nullptr, nullptr);
  // The list shows what the Filter field lets through: a file keeps which layers were listed when it
  // was saved, but not the filter that listed them, so after a reopen the empty field lists them all.
  if (TKuVCalqueList* list = LayerListOf(page))
    list->ShowMatching(Upper(SearchText(&doc)).c_str());
  // The handler counts on this menu's layout: the new-preset item first, then the presets in the
  // sorted order of the list.
  IPopMenu(page, 'rcal', nullptr, base->GetReglageCalque(), 0, GetKuvMessage(kMsgNewItem), ActionReglageCalque,
           nullptr);
  for (IdentifierType id : {'ntri', 'tric', 'trid', 'calc', 'dele', 'newi', 'gro1', 'gro2', 'afft', 'hsel'})
    IPictButton(page, id, 1, ActionTrierCalque);
  for (IdentifierType id : {'redr', 'read', 'writ'})
    IButton(page, id, ActionLayer);
  for (IdentifierType id : {'sall', 'snon', 'soth'})
    IPictButton(page, id, 1, ActionLayerSelect);
  // Bound to the field that LayerAutoRedraw reads, so no handler is needed.
  IBCheckBox(page, 'auto', &prefs->fRedessinCalque, nullptr);
  for (IdentifierType id : {'pact', 'psho', 'phid'})
    IPictButton(page, id, 1, ActionLayerOnAll);
  IPictButton(page, 'pinv', 1, ActionLayerInverseVisibleCache);
  // The field edits the same stored text that SearchText reads, which is how the filter and search
  // buttons see what was typed.
  IEdit(page, 'golt', &prefs->fRecherche, ActionText);
  IPictButton(page, 'gogo', 1, ActionSearchInListe);
}
