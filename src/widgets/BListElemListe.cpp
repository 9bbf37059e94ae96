// Named-record list views: row backgrounds, the bound list's rows and operations, the page list.
#include "widgets/BListElemListe.h"

#include "foundation/EValue.h"
#include "foundation/Liste.h"
#include "foundation/Messages.h"
#include "platform/framework/Popup.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/system/Resources.h"
#include "platform/system/Utf.h"
#include "widgets/WidgetDrawing.h"

#include <cstdio>

using namespace platform;

namespace {

// Draws and runs list views whose rows are the records of a Liste in sorted order, plus a page
// list that swaps the page shown in a window. The bound value holds a record's identifier, not a
// row, so rows and identifiers are converted through the sorted list. A click passes through
// DoMouseCommand, which keeps its point, then DoEvent, which stores the identifier and runs the
// action. After records are added or removed, the list must be sorted again before rows are looked
// up. Code that fetches a sorted record calls Unlock once it has finished with it.
constexpr std::size_t kNameBuffer = 256;
constexpr std::size_t kItemTextLength = 255;
constexpr IdentifierType kPageList = 'LPRF';
constexpr IdentifierType kPageMenu = 'MPRF';
constexpr IdentifierType kPageArea = 'pref';
constexpr IdentifierType kShownPage = 'oprf';
// On the units page a click this far right only selects the row.
constexpr std::int32_t kUnitsChooseWidth = 11;

PortRect ToPortRect(const VRect& r)
{
  return {double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

// A record that is not an SElemListe keeps no use count and gives 0, which CountText turns into an
// empty text.
std::uint32_t UseCountOf(ElemListe* record)
{
  if (auto* counted = dynamic_cast<SElemListe*>(record))
    return static_cast<std::uint32_t>(counted->GetNbUsed());
  return 0;
}

}  // namespace

// Sizes from 1,000,000 up are shown in thousands, rounded down: 999,999 gives "[999999]" and
// 1,234,567 gives "[1234K]".
std::string RowSizeText(std::uint32_t bytes)
{
  char text[32];
  if (bytes < 1'000'000)
    std::snprintf(text, sizeof text, "[%ld]", static_cast<long>(bytes));
  else
    std::snprintf(text, sizeof text, "[%ldK]", static_cast<long>(bytes / 1000));
  return text;
}

void DrawRowText(Port& port, const std::string& text, const VRect& rect, bool right)
{
  if (text.empty())
    return;
  TextStyle style;
  style.size = 11.0;
  std::unique_ptr<TextLayout> layout = CreateTextLayout(MacRomanToUtf16(text), style);
  if (layout == nullptr)
    return;
  double width = layout->MeasureWidth(0, static_cast<std::uint32_t>(layout->Text().size()));
  TextPlacement placement;
  // A right-aligned text wider than the rectangle starts to the left of it, and the clip below
  // cuts off its beginning.
  placement.origin.x = right ? rect.right - width : double(rect.left);
  // Sets the text's origin slightly below the middle: in a row from 0 to 16 it falls at 8 + 5.5 -
  // 1 = 12.5.
  placement.origin.y = (rect.top + rect.bottom) / 2.0 + style.size / 2.0 - 1.0;
  port.Save();
  port.ClipToRect(ToPortRect(rect));
  layout->Draw(port, 0, static_cast<std::uint32_t>(layout->Text().size()), placement);
  port.Restore();
}

void DrawPictureResource(Port& port, std::int16_t id, const VRect& rect)
{
  // A picture that exists but cannot be decoded falls through to the same numbered frame as a
  // missing one.
  if (auto bytes = GetResource(FourCC("PICT"), id))
    if (std::unique_ptr<Bitmap> bitmap = DecodeBitmap(*bytes)) {
      bitmap->Draw(port, ToPortRect(rect));
      return;
    }
  // A gap in the pictures shows as a frame with the missing number, never as nothing.
  FrameRect(port, rect, 0xC00000);
  DrawRowText(port, std::to_string(id), rect, false);
}

std::unique_ptr<TView> BTextListView::Clone() const
{
  return std::unique_ptr<TView>(new BTextListView(*this));
}

bool BTextListView::DoMenuCommand(CommandNumber command)
{
  return TEventHandler::DoMenuCommand(command);
}

// Redraws cells as highlighted or plain whatever the real selection is. BackgroundOf reads the
// mode while cells are drawn, so it must stay set until Update returns; 0 then hands the choice
// back to the selection.
void BTextListView::HighlightCells(const std::vector<GridCell>& cells, bool toHighlighted)
{
  fHighlightMode = toHighlighted ? 2 : 1;
  for (GridCell cell : cells)
    InvalidateRect(GetCellRect(cell));
  Update();
  fHighlightMode = 0;
}

PackedColor BTextListView::BackgroundOf(GridCell cell) const
{
  PackedColor row = cell.row % 2 == 1 ? kOddRow : kEvenRow;
  switch (fHighlightMode) {
    case 2:
      return kHighlight;
    case 1:
      return row;
    default:
      return IsCellSelected(cell) ? kHighlight : row;
  }
}

void BTextListView::DrawBackgroundCell(Port& port, GridCell cell, const VRect& rect) const
{
  PackedColor colour = BackgroundOf(cell);
  port.SetBackgroundColor(colour);
  port.Save();
  port.SetWriteMode(WriteMode::Copy);
  port.SetFillColor(colour);
  port.FillRect(ToPortRect(rect));
  port.Restore();
}

std::unique_ptr<TView> BListElemListe::Clone() const
{
  return std::unique_ptr<TView>(new BListElemListe(*this));
}

Signature BListElemListe::GetStandardSignature() const
{
  return 'blel';
}

// Only sets the binding. The rows are made by IListElemListe, or brought into line by
// RestoreValue.
void BListElemListe::IBListElemListe(EValue* value, Liste* list, BAction action)
{
  fValue = value;
  SetListe(list);
  fAction = action;
}

std::string BListElemListe::GetItemText(std::int32_t row) const
{
  Liste* list = GetListe();
  if (list == nullptr || row < 1)
    return {};
  ElemListe* record = list->GetElementTrier(static_cast<std::uint32_t>(row));
  std::string text;
  if (record != nullptr) {
    char name[kNameBuffer] = {};
    record->GetName(name);
    name[kNameBuffer - 1] = 0;
    // The check mark follows the bound value, not the selected row, so a row can be selected
    // without being the chosen one.
    bool chosen = record->GetID() == ReadFieldUnsigned(fValue);
    text = (chosen ? std::string{kCheckMark, ' '} : std::string("   ")) + name;
    // The prefix can push a full 255-character name to 257 or 258 characters, hence the cut.
    if (text.size() > kItemTextLength)
      text.resize(kItemTextLength);
  }
  list->Unlock();
  return text;
}

// Zero shows nothing, and larger counts are shortened by rounding down: 999,999 gives "[999999]",
// 1,000,000 gives "[1000K]" and 1,000,000,000 gives "[1000M]".
std::string BListElemListe::CountText(std::uint32_t n)
{
  char text[32];
  if (n == 0)
    return {};
  if (n <= 999'999)
    std::snprintf(text, sizeof text, "[%ld]", static_cast<long>(n));
  else if (n <= 999'999'999)
    std::snprintf(text, sizeof text, "[%ldK]", static_cast<long>(n / 1000));
  else
    std::snprintf(text, sizeof text, "[%ldM]", static_cast<long>(n / 1'000'000));
  return text;
}

void BListElemListe::DrawCell(Port& port, GridCell cell, const VRect& rect)
{
  if (rect.Width() <= 0 || !CanSelectCell(cell))
    return;
  DrawBackgroundCell(port, cell, rect);
  VRect textRect = rect.Inset(2, 2);
  DrawRowText(port, GetItemText(cell.row), textRect, false);
  Liste* list = GetListe();
  if (list == nullptr || static_cast<std::uint32_t>(cell.row) > list->GetNbElemTrier())
    return;
  ElemListe* record = list->GetElementTrier(static_cast<std::uint32_t>(cell.row));
  std::uint32_t count = record != nullptr ? UseCountOf(record) : 0;
  list->Unlock();
  // The count shares the name's rectangle and is drawn after it, so it lands on top of a very long
  // name.
  DrawRowText(port, CountText(count), textRect, true);
}

void BListElemListe::RestoreValue()
{
  Liste* list = GetListe();
  if (list == nullptr)
    return;
  list->Trier(3);
  auto n = static_cast<std::int32_t>(list->GetNbElemTrier());
  // Only the difference in rows is changed, at the end: with 5 rows and 3 records, 2 rows go from
  // row 4; with 3 rows and 5 records, 2 are inserted before row 4.
  if (GetNumberOfRows() > n)
    DeleteRows(n + 1, GetNumberOfRows() - n);
  else if (GetNumberOfRows() < n)
    InsertRowsBefore(GetNumberOfRows() + 1, n - GetNumberOfRows(), kDefaultRowHeight);
  Invalidate();
}

int BListElemListe::StoreValue()
{
  if (fValue == nullptr)
    return 0;
  std::int32_t row = LastSelectedCell().row;
  // Without a list the row number itself is stored. With one, the record's identifier replaces it,
  // or 0 when no row is selected or the row has no record.
  std::uint32_t v = static_cast<std::uint32_t>(row);
  if (Liste* list = GetListe()) {
    ElemListe* record = row >= 1 ? list->GetElementTrier(static_cast<std::uint32_t>(row)) : nullptr;
    v = record != nullptr ? record->GetID() : 0;
    list->Unlock();
  }
  StoreFreshUnsigned(fValue, v);
  return 1;
}

// Searches the sorted list from the top and gives the first row whose record has this identifier.
// Identifier 0 means no record, and 0 is also the answer when none is found.
std::int32_t BTextListView::RowOfRecord(std::uint32_t id) const
{
  Liste* list = GetListe();
  if (list == nullptr || id == 0)
    return 0;
  std::int32_t found = 0;
  std::uint32_t n = list->GetNbElemTrier();
  for (std::uint32_t row = 1; row <= n && found == 0; ++row) {
    ElemListe* record = list->GetElementTrier(row);
    if (record != nullptr && record->GetID() == id)
      found = static_cast<std::int32_t>(row);
  }
  list->Unlock();
  return found;
}

std::uint32_t BTextListView::RecordOfRow(std::int32_t row) const
{
  Liste* list = GetListe();
  if (list == nullptr || row < 1)
    return 0;
  ElemListe* record = list->GetElementTrier(static_cast<std::uint32_t>(row));
  std::uint32_t id = record != nullptr ? record->GetID() : 0;
  list->Unlock();
  return id;
}

int BListElemListe::Add()
{
  if (Liste* list = GetListe()) {
    std::uint32_t id = list->DialAdd();
    if (id != 0) {
      InsertRowsBefore(GetNumberOfRows() + 1, 1, kDefaultRowHeight);
      list->Trier(3);
      // The new record is selected where the sorted list shows it, not at the row of its number.
      if (std::int32_t row = RowOfRecord(id))
        SelectCell({row, GetNumberOfColumns()}, false, true, true);
    }
  }
  // StoreValue reads the selection, so the new record must be selected first. When DialAdd gives
  // 0, the current selection is stored as it stands.
  return StoreValue();
}

void BListElemListe::Delete()
{
  Liste* list = GetListe();
  if (list == nullptr || GetSelectedRows().empty())
    return;
  std::uint32_t n = list->GetNbElemTrier();
  std::uint32_t remaining = n;
  // Goes from the last row up and stops erasing when one record remains: with three unused records
  // all selected, rows 3 and 2 go and row 1 stays. Records still in use are kept.
  for (std::uint32_t p = n; p >= 1; --p) {
    if (!IsCellSelected({static_cast<std::int32_t>(p), 1}))
      continue;
    ElemListe* record = list->GetElementTrier(p);
    if (record != nullptr && remaining > 1 && record->IsNotUsed(list->GetProprietaire()) != 0) {
      record->Effacer();
      --remaining;
    }
  }
  list->Unlock();
  list->Compacter();
  // After compacting, the old row numbers may stand for other records, so the selection is
  // dropped.
  SetEmptySelection(true);
  list->Trier(3);
  std::uint32_t m = list->GetNbElemTrier();
  if (m != n) {
    // Going from 5 records to 3 removes rows 4 and 5; the remaining rows read their new records
    // when drawn.
    DeleteRows(static_cast<std::int32_t>(m) + 1, static_cast<std::int32_t>(n - m));
    list->Modified(1);
  }
}

void BListElemListe::Edit()
{
  Liste* list = GetListe();
  std::int32_t row = LastSelectedCell().row;
  if (list == nullptr || row < 1)
    return;
  if (ElemListe* record = list->GetElementTrier(static_cast<std::uint32_t>(row)))
    record->EditPlus(list);
  list->Unlock();
  // The edit may have changed the name. The list is not sorted here, so the record's own row is
  // the one to redraw.
  InvalidateRect(GetCellRect({row, 1}));
}

void BListElemListe::DoMouseCommand(VPoint where, TMouseEvent& event)
{
  // Kept before the base class handles the click, because DoEvent needs the point to tell which
  // part of the row was hit.
  fClickPoint = where;
  BTextListView::DoMouseCommand(where, event);
}

void BListElemListe::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  BTextListView::DoEvent(eventNumber, source, event);
  if (eventNumber != mListItemHit)
    return;
  // A double click only opens the record: nothing is stored here and the action does not run.
  if (IsDoubleClick()) {
    Edit();
    return;
  }
  bool store = true;
  // Only a window holding the page list, with its units page current, limits storing: a click at
  // 11 stores and one at 12 does not. The action runs in both cases.
  if (TWindow* window = GetWindow())
    if (auto* pages = dynamic_cast<TKuVListPrefView*>(window->FindSubView(kPageList)))
      store = !(pages->GetCurrentPage() == TKuVListPrefView::kUnitsPage && fClickPoint.h > kUnitsChooseWidth);
  if (store)
    StoreValue();
  if (fAction != nullptr)
    fAction(this);
  if (TView* drawing = DrawingViewOf(GetDocument()))
    drawing->BecomeTarget();
  // The check mark may have moved from one row to another, so the whole list is redrawn.
  Invalidate();
}

std::unique_ptr<TView> TKuVListPrefView::Clone() const
{
  return std::unique_ptr<TView>(new TKuVListPrefView(*this));
}

Signature TKuVListPrefView::GetStandardSignature() const
{
  return 'lprf';
}

// Rows count from 1 and the table from 0. A row outside the table gives 0.
std::int16_t TKuVListPrefView::GetPageCommand(std::int32_t row) const
{
  if (fTable == nullptr || row < 1 || row > fCount)
    return 0;
  return fTable[row - 1].command;
}

void TKuVListPrefView::SetPictList(const Page* table, std::int16_t count, std::int32_t page, TDocument* document)
{
  // The table is kept by pointer, not copied, so it must outlive its use by this view.
  fTable = table;
  fCount = count;
  TWindow* window = GetWindow();
  if (window == nullptr)
    return;
  TView* area = window->FindSubView(kPageArea);
  auto* menu = dynamic_cast<TPopup*>(window->FindSubView(kPageMenu));
  VRect oldFrame;
  // A page already shown is removed and its frame kept for the next one. Otherwise this is the
  // first page, and the menu and rows are filled.
  if (TView* shown = window->FindSubView(kShownPage); shown != nullptr && shown != this) {
    oldFrame = shown->GetFrame();
    if (TView* super = shown->GetSuperView())
      super->RemoveSubView(shown);
  } else {
    if (menu != nullptr) {
      menu->DeleteAllItems();
      for (std::int16_t i = 0; i < count; ++i) {
        menu->AppendItem(GetKuvMessage(table[i].title));
      }
    }
    while (GetNumberOfRows() < count)
      InsertRowsBefore(1, 1, GetNumberOfRows() > 0 ? GetRowHeight(1) : kDefaultRowHeight);
  }
  VPoint location = area != nullptr ? area->GetLocation() + VPoint{1, 1} : VPoint{};
  std::int32_t k = 0;
  // The page number is matched against the table's commands to find its row. With no match k stays
  // 0, and the selection and menu are left as they are.
  for (std::int32_t i = 1; i <= count; ++i)
    if (table[i - 1].command == page)
      k = i;
  if (k != 0) {
    if (FirstSelectedCell().row != k)
      SelectCell({k, 1}, false, true, true);
    ScrollSelectionIntoView();
    if (menu != nullptr && menu->GetCurrentItem() != FirstSelectedCell().row)
      menu->SetCurrentItem(static_cast<std::int16_t>(k), true);
  }
  TView* super = area != nullptr && area->GetSuperView() != nullptr ? area->GetSuperView() : window;
  TView* created = TViewServer::DoCreateViews(document, super, static_cast<std::int16_t>(page), location);
  if (created == nullptr)
    return;
  fPage = static_cast<std::int16_t>(page);
  // This identifier is how the next call finds the page to remove.
  created->SetIdentifier(kShownPage);
  if (!oldFrame.IsEmpty())
    created->SetFrame(oldFrame, false);
  created->Invalidate();
}

void TKuVListPrefView::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  BTextListView::DoEvent(eventNumber, source, event);
  if (eventNumber != mListItemHit || GetSelectedRows().empty())
    return;
  // The click does not change the page itself; it posts the page's command to the document.
  PostDocumentCommand(GetDocument(), GetPageCommand(LastSelectedCell().row));
}

void TKuVListPrefView::DrawCell(Port& port, GridCell cell, const VRect& rect)
{
  if (rect.Width() <= 0 || !CanSelectCell(cell))
    return;
  port.Save();
  port.SetFillColor(kOddRow);
  port.FillRect(ToPortRect(rect));
  std::int16_t command = GetPageCommand(cell.row);
  // Centres a 32 by 32 picture across the row: in a row from 0 to 100 it spans 34 to 66.
  std::int32_t left = (rect.left + rect.right) / 2 - 16;
  VRect picture{rect.top + 6, left, rect.top + 38, left + 32};
  if (GetResource(FourCC("PICT"), command))
    DrawPictureResource(port, command, picture);
  // The highlight is translucent and goes over the picture, which stays visible; the title is
  // drawn afterwards and is not tinted.
  if (IsCellSelected(cell)) {
    port.SetFillColor(kHighlight, 0.35);
    port.FillRect(ToPortRect(rect));
  }
  if (fTable != nullptr && cell.row <= fCount) {
    VRect titleRect{rect.bottom - 15, rect.left, rect.bottom, rect.right};
    DrawRowText(port, GetKuvMessage(fTable[cell.row - 1].title), titleRect, false);
  }
  port.Restore();
}

void ActionMenuPref(void* control)
{
  // The pointer must have been passed as a TView, since a cast from void to any other type than
  // the original could give a wrong address.
  auto* menu = static_cast<TPopup*>(static_cast<TView*>(control));
  TWindow* window = menu->GetWindow();
  if (window == nullptr)
    return;
  auto* pages = dynamic_cast<TKuVListPrefView*>(window->FindSubView(kPageList));
  if (pages == nullptr)
    return;
  // The menu was filled in table order, so its item number is also the page's row.
  PostDocumentCommand(menu->GetDocument(), pages->GetPageCommand(menu->GetCurrentItem()));
}

int IListElemListe(TView* view, IdentifierType id, EValue* value, Liste* list, BAction action)
{
  auto* lv = dynamic_cast<BListElemListe*>(FindBoundControl(view, id, 'blel'));
  if (lv == nullptr)
    return 1;
  std::int32_t row = 1;
  // With neither value nor list the existing binding stays and only the rows are rebuilt. The
  // selected row is read now because DeleteAllRows comes next.
  if (value == nullptr && list == nullptr)
    row = lv->FirstSelectedCell().row;
  else
    lv->IBListElemListe(value, list, action);
  lv->DeleteAllRows();
  if (Liste* bound = lv->GetListe())
    lv->InsertRowsBefore(1, static_cast<std::int32_t>(bound->GetNbElemTrier()), kDefaultRowHeight);
  // The field holds a record's identifier: its row is where the sorted list shows that record.
  if (value != nullptr && (value->GetKind() == EValue::kTypeShort || value->GetKind() == EValue::kTypeLong))
    row = lv->RowOfRecord(ReadFieldUnsigned(value));
  // An identifier that is not in the list gives row 0, and nothing is selected.
  if (row >= 1 && row <= lv->GetNumberOfRows())
    lv->SelectCell({row, 1}, false, true, true);
  return 0;
}
