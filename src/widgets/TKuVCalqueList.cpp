// The layer list: row drawing, state-box clicks, Option-moves, renaming, adding, deleting and filtering.
#include "widgets/TKuVCalqueList.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/DocumentServices.h"
#include "database/Preference.h"
#include "foundation/EValue.h"
#include "foundation/Messages.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/system/Registration.h"
#include "widgets/BEditVal.h"
#include "widgets/WidgetDrawing.h"

#include <cstring>
#include <vector>

using namespace platform;

// Where the rename dialog stood when it last closed. The zero point means no place is remembered,
// and the dialog then keeps its template's position.
VPoint gCalqueEditLocation;

namespace {

constexpr std::int16_t kMsgNoSelection = 442;
constexpr std::int16_t kMsgMoveToLayer = 186;
constexpr std::int16_t kMoveQuestionView = 1057;
constexpr std::uint32_t kAnswerCancel = 'cncl';
constexpr std::uint32_t kAnswerFamilies = 'yes-';
constexpr CommandNumber kAnswerOk = 'okok';
constexpr std::int16_t kRedrawLevel = 2;
constexpr PackedColor kBoxFrame = 0x000000;
// The state pictures, for states 1, 2 and 3.
constexpr std::int16_t kStatePictures[3] = {416, 414, 415};

BoundControlServices* Services()
{
  return Registration<BoundControlServices>::Get();
}

// Only the letters a to z change; accented letters stay as they are, so matching ignores case for
// plain letters only.
std::string Upper(const char* text)
{
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Null when the document or the services are absent; callers must allow for it.
PreferenceDoc* PreferencesOf(TKuvDoc* doc)
{
  DocumentServices* documents = GetDocumentServices();
  return doc != nullptr && documents != nullptr ? documents->GetPreferences(doc) : nullptr;
}

}  // namespace

std::unique_ptr<TView> TKuVCalqueList::Clone() const
{
  return std::unique_ptr<TView>(new TKuVCalqueList(*this));
}

Signature TKuVCalqueList::GetStandardSignature() const
{
  return 'layl';
}

void TKuVCalqueList::InitCalqueList(BaseDD* base, EUShort* currentLayer, BAction action)
{
  fBase = base;
  fCurrentLayer = currentLayer;
  fAction = action;
  SetListe(base != nullptr ? base->GetListeCalque() : nullptr);
  // The old rows go first, so that binding the list a second time does not add to them. One row is
  // then made for each listed layer.
  DeleteAllRows();
  if (Liste* layers = GetListe())
    InsertRowsBefore(1, static_cast<std::int32_t>(layers->GetNbElemTrier()), kDefaultRowHeight);
}

// Returns 0 for the name part of the row, which includes the point exactly at the first limit;
// further right, the three boxes follow from left to right.
std::int16_t TKuVCalqueList::StateAt(std::int32_t h, std::int32_t right)
{
  if (h <= right - kStateLimit)
    return 0;
  if (h < right - kState2Limit)
    return ECalque::kShown;
  if (h < right - kState3Limit)
    return ECalque::kLocked;
  return ECalque::kHidden;
}

// A '*' stands for exactly one character, not a run: A*C matches ABC but not ABBC. An empty
// pattern matches every name.
bool TKuVCalqueList::NameMatches(const std::string& name, const std::string& pattern, bool prefixOnly)
{
  auto matchesAt = [&](std::size_t start) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      // Reached only for prefixes, where a '*' may also fall past the end of the name: MUR*
      // matches MUR as a prefix, but is too long to be found inside it.
      if (start + i >= name.size()) {
        if (pattern[i] != '*')
          return false;
      } else if (pattern[i] != '*' && pattern[i] != name[start + i]) {
        return false;
      }
    }
    return true;
  };
  if (prefixOnly)
    return matchesAt(0);
  if (pattern.size() > name.size())
    return false;
  // Adding on the left avoids an unsigned subtraction. For UR in MURS the possible starts are 0, 1
  // and 2, and 1 matches.
  for (std::size_t start = 0; start + pattern.size() <= name.size(); ++start)
    if (matchesAt(start))
      return true;
  return false;
}

void TKuVCalqueList::DrawCell(Port& port, GridCell cell, const VRect& rect)
{
  if (rect.Width() <= 0 || !CanSelectCell(cell))
    return;
  DrawBackgroundCell(port, cell, rect);
  Liste* layers = GetListe();
  // Rows count from 1. A row beyond the listed layers gets its background and nothing else.
  if (layers == nullptr || static_cast<std::uint32_t>(cell.row) > layers->GetNbElemTrier())
    return;
  auto* layer = static_cast<ECalque*>(layers->GetElementTrier(static_cast<std::uint32_t>(cell.row)));
  if (layer == nullptr) {
    layers->Unlock();
    return;
  }
  // Everything needed is copied out before the list is unlocked; the layer is not touched after
  // that.
  std::int16_t state = layer->GetState();
  char name[ECalque::kNameSize + 1] = {};
  layer->GetName(name);
  std::uint32_t size = layer->GetTailleTotale();
  layers->Unlock();

  DrawRowText(port, RowSizeText(size), {rect.top + 2, rect.right - 90, rect.bottom - 2, rect.right - 42}, true);
  DrawRowText(port, name, {rect.top + 2, rect.left + 2, rect.bottom - 2, rect.right - 92}, false);
  if (state < ECalque::kShown || state > ECalque::kHidden)
    return;
  // With a right edge at 200 the boxes span 160 to 170, 174 to 184 and 188 to 198. StateAt finds
  // the clicked box from its own limits, so the two must be changed together.
  const VRect boxes[3] = {{rect.top + 3, rect.right - 40, rect.top + 13, rect.right - 30},
                          {rect.top + 3, rect.right - 26, rect.top + 13, rect.right - 16},
                          {rect.top + 3, rect.right - 12, rect.top + 13, rect.right - 2}};
  for (int i = 0; i < 3; ++i) {
    if (i == state - 1)
      DrawPictureResource(port, kStatePictures[i], boxes[i]);
    else
      FrameRect(port, boxes[i], kBoxFrame);
  }
}

void TKuVCalqueList::DoMouseCommand(VPoint where, TMouseEvent& event)
{
  // Stored before the base class handles the click, because DoEvent reads it to tell the name from
  // the state boxes.
  fClickPoint = where;
  BTextListView::DoMouseCommand(where, event);
}

void TKuVCalqueList::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  BTextListView::DoEvent(eventNumber, source, event);
  if (eventNumber != mListItemHit || GetListe() == nullptr)
    return;
  // Without an event the click counts as one with no modifier keys.
  std::uint16_t modifiers = event != nullptr ? static_cast<TMouseEvent*>(event)->modifiers : 0;
  BoundControlServices* services = Services();
  TKuvDoc* doc = services != nullptr ? services->GetKuvDoc(GetDocument()) : nullptr;
  std::int32_t row = LastSelectedCell().row;
  if (row < 1)
    return;
  // Only the horizontal position matters here; the row comes from the selection.
  std::int16_t state = StateAt(fClickPoint.h, GetExtent().right);
  if (state == 0)
    ClickName(doc, row, (modifiers & kOptionKey) != 0);
  else
    ClickState(doc, row, state, modifiers);
}

// A single click only repaints, a double click renames the layer, and an Option-click moves the
// drawing's selected elements to it.
void TKuVCalqueList::ClickName(TKuvDoc* doc, std::int32_t row, bool option)
{
  Liste* layers = GetListe();
  if (!option) {
    if (!IsDoubleClick()) {
      Invalidate();
      return;
    }
    auto* layer = static_cast<ECalque*>(layers->GetElementTrier(static_cast<std::uint32_t>(row)));
    char name[ECalque::kNameSize + 1] = {};
    if (layer != nullptr) {
      layer->GetName(name);
      // The list is unlocked while the modal dialog runs, so the layer pointer is not used
      // afterwards; the row is looked up again to store the new name.
      layers->Unlock();
      if (Edit(name) != 0) {
        if (auto* renamed = static_cast<ECalque*>(layers->GetElementTrier(static_cast<std::uint32_t>(row))))
          renamed->SetName(name);
        InvalidateRect(GetCellRect({row, 1}));
      }
    }
    layers->Unlock();
    return;
  }
  if (fBase == nullptr)
    return;
  if (fBase->GetNbSelection(0) == 0) {
    Question1(kMsgNoSelection);
    return;
  }
  std::uint32_t answer = Question(kMoveQuestionView, kMsgMoveToLayer);
  if (answer == kAnswerCancel)
    return;
  fBase->ReserveData();
  if (TView* drawing = DrawingViewOf(GetDocument()))
    drawing->BecomeTarget();
  // The row is only a place in the sorted list, so the layer's own identifier is fetched for the
  // move.
  std::uint32_t id = RecordOfRow(row);
  fBase->Selection2Calque(doc, static_cast<std::uint16_t>(id), answer == kAnswerFamilies ? 1 : 0);
  fBase->MAJListeCalque();
  Invalidate();
}

// Shift sets the state of all selected rows, Option that of all listed rows, and a plain click
// that of the clicked row. Shift wins when both are held.
void TKuVCalqueList::ClickState(TKuvDoc* doc, std::int32_t row, std::int16_t state, std::uint16_t modifiers)
{
  Liste* layers = GetListe();
  auto invalidateSelection = [this] {
    for (std::int32_t selected : GetSelectedRows())
      InvalidateRect(GetCellRect({selected, 1}));
  };
  auto setRow = [layers, state](std::int32_t r) {
    if (auto* layer = static_cast<ECalque*>(layers->GetElementTrier(static_cast<std::uint32_t>(r))))
      layer->SetState(state);
  };
  invalidateSelection();
  if ((modifiers & kShiftKey) != 0) {
    for (std::int32_t selected : GetSelectedRows())
      setRow(selected);
    Invalidate();
  } else if ((modifiers & kOptionKey) != 0) {
    // Layers filtered out of the list keep their state.
    auto listed = static_cast<std::int32_t>(layers->GetNbElemTrier());
    for (std::int32_t r = 1; r <= listed; ++r)
      setRow(r);
    Invalidate();
  } else {
    setRow(row);
    invalidateSelection();
  }
  // One unlock covers all the rows fetched by setRow, and it comes before the base applies the new
  // states.
  layers->Unlock();
  if (fBase != nullptr)
    fBase->CacherParCalque();
  PreferenceDoc* prefs = PreferencesOf(doc);
  // The drawing is redrawn at once only when the preference asks for it; without preferences it is
  // not.
  if (prefs != nullptr && prefs->fRedessinCalque != 0)
    if (BoundControlServices* services = Services())
      services->Tracer(GetDocument(), kRedrawLevel);
}

// Returns 1 only when the dialog is confirmed, and otherwise leaves the name untouched. The
// caller's buffer must hold at least kNameSize characters, counting the final zero.
int TKuVCalqueList::Edit(char* name)
{
  TWindow* dialog = TViewServer::NewTemplateWindow(kRenameView, nullptr);
  if (dialog == nullptr)
    return 0;
  if (gCalqueEditLocation != VPoint{})
    dialog->Locate(gCalqueEditLocation, false);
  EVStr text(name);
  text.SetLimits(0, ECalque::kNameSize - 1);
  IEdit(dialog, 'name', &text, nullptr);
  CommandNumber answer = dialog->PoseModally();
  // The field writes into the local text, so this must come before the dialog closes. On a cancel
  // the text is simply dropped.
  if (auto* field = dynamic_cast<BEditVal*>(dialog->FindSubView('name')))
    field->StoreValue();
  gCalqueEditLocation = dialog->GetLocation();
  dialog->Close();
  if (answer != kAnswerOk)
    return 0;
  // The field holds at most 31 characters; the copy stops there whatever it holds.
  std::strncpy(name, text.GetPtr(), ECalque::kNameSize - 1);
  // strncpy writes no final zero when the text fills the whole count, as a name of 31 characters
  // does.
  name[ECalque::kNameSize - 1] = 0;
  return 1;
}

void TKuVCalqueList::Add()
{
  Liste* layers = GetListe();
  if (layers == nullptr)
    return;
  std::uint32_t id = layers->DialAdd();
  if (id == 0)
    return;
  // Sorted before the row is looked up, since the new layer may land anywhere in the list.
  layers->Trier(3);
  // Adding the row at the end is enough: rows hold no layer of their own, and DrawCell reads each
  // one from the sorted list.
  InsertRowsBefore(GetNumberOfRows() + 1, 1, kDefaultRowHeight);
  if (std::int32_t row = RowOfRecord(id)) {
    SelectCell({row, 1}, false, true, true);
    ScrollSelectionIntoView();
    for (std::int32_t selected : GetSelectedRows())
      InvalidateRect(GetCellRect({selected, 1}));
  }
}

// The caller passes the number of listed layers taken before it erased or hid any; the difference
// tells how many rows to remove.
void TKuVCalqueList::DropRowsAfter(std::uint32_t listedBefore)
{
  Liste* layers = GetListe();
  layers->Unlock();
  layers->Compacter();
  SetEmptySelection(true);
  std::uint32_t listed = layers->GetNbElemTrier();
  if (listed < listedBefore) {
    // Going from 12 listed layers to 9 with 12 rows removes 3 rows starting at row 10. The cap
    // keeps the count within the rows that exist.
    std::int32_t drop = std::min<std::int32_t>(static_cast<std::int32_t>(listedBefore - listed), GetNumberOfRows());
    DeleteRows(GetNumberOfRows() - drop + 1, drop);
    layers->Modified(1);
  }
  layers->Trier(3);
}

void TKuVCalqueList::Delete()
{
  Liste* layers = GetListe();
  if (layers == nullptr || GetSelectedRows().empty())
    return;
  if (fBase != nullptr)
    fBase->MAJListeCalque();
  BoundControlServices* services = Services();
  PreferenceDoc* prefs = PreferencesOf(services != nullptr ? services->GetKuvDoc(GetDocument()) : nullptr);
  std::uint32_t before = layers->GetNbElemTrier();
  // Compacting waits for DropRowsAfter; done inside this loop, it could shift the layers that the
  // remaining selected row numbers stand for.
  for (std::int32_t row : GetSelectedRows()) {
    auto* layer = static_cast<ECalque*>(layers->GetElementTrier(static_cast<std::uint32_t>(row)));
    if (layer == nullptr)
      continue;
    auto id = static_cast<std::uint16_t>(layer->GetID());
    // Without the document's defaults at hand, layer 1 is still the one every document uses.
    bool used = prefs != nullptr ? prefs->UseCalque(id) : id == 1;
    // A layer still in use is skipped without a message, while the rest of the selection is
    // erased.
    if (!used)
      layer->Effacer();
  }
  DropRowsAfter(before);
}

// Works like Delete but only marks the layers as not to be listed. They stay in the list, whatever
// their use, and a later matching pattern can bring them back.
void TKuVCalqueList::CacheSelection()
{
  Liste* layers = GetListe();
  if (layers == nullptr || GetSelectedRows().empty())
    return;
  if (fBase != nullptr)
    fBase->MAJListeCalque();
  std::uint32_t before = layers->GetNbElemTrier();
  for (std::int32_t row : GetSelectedRows())
    if (ElemListe* layer = layers->GetElementTrier(static_cast<std::uint32_t>(row)))
      layer->Affichable(0);
  DropRowsAfter(before);
}

void TKuVCalqueList::Cache(const char* pattern, unsigned char prefixOnly)
{
  Liste* layers = GetListe();
  if (layers == nullptr || pattern == nullptr)
    return;
  MarkMatching(*layers, pattern, prefixOnly != 0);
  layers->Trier(1);
  FitRowsToListed();
}

// Unlike Cache, this always looks for the pattern anywhere in the name, and sorts with 3 instead
// of 1.
void TKuVCalqueList::ShowMatching(const char* pattern)
{
  Liste* layers = GetListe();
  if (layers == nullptr || pattern == nullptr)
    return;
  MarkMatching(*layers, pattern, false);
  MAJAffichable();
}

void TKuVCalqueList::MarkMatching(Liste& layers, const char* pattern, bool prefixOnly)
{
  std::string wanted = Upper(pattern);
  // Every layer is tested, not only those listed now: a wider pattern brings back what a narrower
  // one took away, so the list always shows exactly the layers that match.
  for (std::uint32_t id = 1; id <= layers.GetNbElem(); ++id) {
    // Identifiers run from 1, and one without an element is passed over.
    ElemListe* layer = layers.GetElement(id);
    if (layer == nullptr)
      continue;
    char name[ECalque::kNameSize + 1] = {};
    layer->GetName(name);
    layer->Affichable(NameMatches(Upper(name), wanted, prefixOnly) ? 1 : 0);
  }
  layers.Unlock();
}

void TKuVCalqueList::MAJAffichable()
{
  Liste* layers = GetListe();
  if (layers == nullptr)
    return;
  layers->Trier(3);
  FitRowsToListed();
}

// Callers must have checked that there is a list. With 8 rows and 5 listed layers, rows 6 to 8 go;
// with 5 rows and 8 layers, 3 are added. Where they are added does not matter, as everything is
// repainted.
void TKuVCalqueList::FitRowsToListed()
{
  auto listed = static_cast<std::int32_t>(GetListe()->GetNbElemTrier());
  if (GetNumberOfRows() > listed)
    DeleteRows(listed + 1, GetNumberOfRows() - listed);
  else if (GetNumberOfRows() < listed)
    InsertRowsBefore(1, listed - GetNumberOfRows(), kDefaultRowHeight);
  Invalidate();
}

int ICalqueList(TView* view, IdentifierType id, BaseDD* base, EUShort* value, BAction action)
{
  auto* list = dynamic_cast<TKuVCalqueList*>(FindBoundControl(view, id, 'layl'));
  // Also covers a view that has the signature but is not a layer list; nothing is bound then.
  if (list == nullptr)
    return 1;
  list->InitCalqueList(base, value, action);
  return 0;
}
