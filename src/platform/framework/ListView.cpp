// Text lists: rows, selection, scrolling and clicks.
#include "platform/framework/ListView.h"

#include "platform/framework/Application.h"
#include "platform/framework/ViewDescription.h"
#include "platform/framework/WindowSystem.h"

#include <algorithm>

namespace platform {

// Keeps a one-column list of rows numbered from 1, with their heights, their texts and the set of
// selected row numbers. The texts may be fewer than the heights, and a row without one reads as
// empty. Drawing and hit testing both measure from fTopRow, the row at the view's top edge. A
// mouse press finds its cell, and a selection command then works out the new rows, stores them in
// the list and reports mListItemHit through DoEvent.
TTextListView::TTextListView() = default;

TTextListView::TTextListView(VPoint location, VPoint size) : TView(location, size) {}

std::unique_ptr<TView> TTextListView::Clone() const
{
  return std::unique_ptr<TView>(new TTextListView(*this));
}

Signature TTextListView::GetStandardSignature() const
{
  return 'tlst';
}

void TTextListView::InsertRowsBefore(std::int32_t before, std::int32_t count, std::int32_t height)
{
  if (count <= 0)
    return;
  // With 3 rows, a before of 9 becomes 4, which appends; anything below 1 inserts at the front.
  std::int32_t at = std::clamp(before, 1, GetNumberOfRows() + 1);
  fRowHeights.insert(fRowHeights.begin() + (at - 1), static_cast<std::size_t>(count), std::max(1, height));
  // Texts shift only if they reach the insertion point: with 5 rows but 2 texts, inserting before
  // row 4 leaves them alone.
  if (static_cast<std::size_t>(at - 1) < fTexts.size())
    fTexts.insert(fTexts.begin() + (at - 1), static_cast<std::size_t>(count), std::string());
  // Selection follows the rows, not the numbers: with 2 rows inserted before row 4, a selected row
  // 5 becomes 7.
  std::set<std::int32_t> moved;
  for (std::int32_t row : fSelected)
    moved.insert(row >= at ? row + count : row);
  fSelected = std::move(moved);
  Invalidate();
}

void TTextListView::DeleteRows(std::int32_t first, std::int32_t count)
{
  std::int32_t n = GetNumberOfRows();
  if (first < 1 || first > n || count <= 0)
    return;
  // Deleting 4 rows from row 5 of 6 stops at row 6, so 2 are removed.
  std::int32_t last = std::min(n, first + count - 1);
  fRowHeights.erase(fRowHeights.begin() + (first - 1), fRowHeights.begin() + last);
  if (static_cast<std::size_t>(first - 1) < fTexts.size())
    fTexts.erase(fTexts.begin() + (first - 1), fTexts.begin() + std::min<std::ptrdiff_t>(last, static_cast<std::ptrdiff_t>(fTexts.size())));
  std::int32_t removed = last - first + 1;
  std::set<std::int32_t> kept;
  // Rows inside the deleted range fall out of the selection, and those after it move up.
  for (std::int32_t row : fSelected)
    if (row < first)
      kept.insert(row);
    else if (row > last)
      kept.insert(row - removed);
  fSelected = std::move(kept);
  // The top row stays at 1 even when the list is now empty.
  fTopRow = std::clamp(fTopRow, 1, std::max(1, GetNumberOfRows()));
  Invalidate();
}

std::int32_t TTextListView::GetRowHeight(std::int32_t row) const
{
  if (row < 1 || row > GetNumberOfRows())
    return 0;
  return fRowHeights[static_cast<std::size_t>(row - 1)];
}

void TTextListView::SetItemText(std::int32_t row, const std::string& text)
{
  if (row < 1 || row > GetNumberOfRows())
    return;
  // The first text set gives every row a slot, so the index below is valid.
  if (fTexts.size() < fRowHeights.size())
    fTexts.resize(fRowHeights.size());
  fTexts[static_cast<std::size_t>(row - 1)] = text;
  InvalidateRect(GetCellRect({row, 1}));
}

std::string TTextListView::GetItemText(std::int32_t row) const
{
  if (row < 1 || static_cast<std::size_t>(row) > fTexts.size())
    return {};
  return fTexts[static_cast<std::size_t>(row - 1)];
}

bool TTextListView::CanSelectCell(GridCell cell) const
{
  return cell.row >= 1 && cell.row <= GetNumberOfRows() && cell.col == 1;
}

void TTextListView::SelectCell(GridCell cell, bool extend, bool highlight, bool select)
{
  // A cell that cannot be selected leaves the old selection standing, even without extend.
  if (!CanSelectCell(cell))
    return;
  if (!extend)
    fSelected.clear();
  if (select)
    fSelected.insert(cell.row);
  else
    fSelected.erase(cell.row);
  fAnchorRow = cell.row;
  if (highlight)
    Invalidate();
}

bool TTextListView::IsCellSelected(GridCell cell) const
{
  return cell.col == 1 && fSelected.contains(cell.row);
}

void TTextListView::SetEmptySelection(bool highlight)
{
  fSelected.clear();
  if (highlight)
    Invalidate();
}

GridCell TTextListView::FirstSelectedCell() const
{
  // The set is ordered, so its first element is the lowest selected row.
  return fSelected.empty() ? GridCell{} : GridCell{*fSelected.begin(), 1};
}

GridCell TTextListView::LastSelectedCell() const
{
  return fSelected.empty() ? GridCell{} : GridCell{*fSelected.rbegin(), 1};
}

VRect TTextListView::GetCellRect(GridCell cell) const
{
  if (cell.row < 1 || cell.row > GetNumberOfRows())
    return {};
  // Rows above the top row get negative positions: with rows 12 high and row 4 on top, row 2
  // starts at -24.
  std::int32_t top = 0;
  if (cell.row >= fTopRow)
    for (std::int32_t r = fTopRow; r < cell.row; ++r)
      top += GetRowHeight(r);
  else
    for (std::int32_t r = cell.row; r < fTopRow; ++r)
      top -= GetRowHeight(r);
  return {top, 0, top + GetRowHeight(cell.row), GetSize().h};
}

GridCell TTextListView::CellAt(VPoint where) const
{
  if (where.h < 0 || where.h >= GetSize().h || where.v < 0)
    return {};
  std::int32_t top = 0;
  for (std::int32_t r = fTopRow; r <= GetNumberOfRows(); ++r) {
    // top is now the bottom edge of row r, and a point on that edge belongs to the next row: with
    // rows 12 high, v = 12 hits the second row shown.
    top += GetRowHeight(r);
    if (where.v < top)
      return {r, 1};
  }
  return {};
}

void TTextListView::ScrollToRow(std::int32_t row)
{
  std::int32_t top = std::clamp(row, 1, std::max(1, GetNumberOfRows()));
  if (top != fTopRow) {
    fTopRow = top;
    Invalidate();
  }
}

void TTextListView::ScrollSelectionIntoView()
{
  GridCell cell = FirstSelectedCell();
  if (cell.row == 0)
    return;
  if (cell.row < fTopRow) {
    ScrollToRow(cell.row);
    return;
  }
  // Steps row by row because heights may differ. With rows 12 high, a view of 36 and row 5
  // selected, the top row goes from 1 to 3, where the bottom of row 5 is exactly 36. The first
  // test ends the loop for a row taller than the view.
  while (fTopRow < cell.row && GetCellRect(cell).bottom > GetSize().v)
    ScrollToRow(fTopRow + 1);
}

void TTextListView::Draw(Port& port, const VRect& area)
{
  for (std::int32_t r = fTopRow; r <= GetNumberOfRows(); ++r) {
    VRect rect = GetCellRect({r, 1});
    // Rows run downward, so the first one that starts below the view ends the drawing.
    if (rect.top >= GetSize().v)
      break;
    if (rect.Intersects(area))
      DrawCell(port, {r, 1}, rect);
  }
}

void TTextListView::DrawCell(Port& port, GridCell cell, const VRect& rect)
{
  if (ViewPeer* peer = GetPeer())
    peer->DrawListRow(port, rect, GetItemText(cell.row), IsCellSelected(cell));
}

void TTextListView::SetSelectedRows(const std::set<std::int32_t>& rows, std::int32_t anchor, bool highlight)
{
  fSelected.clear();
  // Rows that cannot be selected are dropped one by one, while the anchor is taken as given.
  for (std::int32_t row : rows)
    if (CanSelectCell({row, 1}))
      fSelected.insert(row);
  fAnchorRow = anchor;
  if (highlight)
    Invalidate();
}

std::unique_ptr<TCellSelectCommand> TTextListView::DoMakeCellSelectCommand(GridCell cell, VPoint where,
                                                                           const TMouseEvent& event)
{
  return std::make_unique<TCellSelectCommand>(this, cell, where, event);
}

void TTextListView::DoMouseCommand(VPoint where, TMouseEvent& event)
{
  GridCell cell = CellAt(where);
  if (!CanSelectCell(cell))
    return;
  // The command runs at once and is destroyed at the end of this statement.
  DoMakeCellSelectCommand(cell, where, event)->DoIt();
}

TCellSelectCommand::TCellSelectCommand(TTextListView* list, GridCell cell, VPoint where, const TMouseEvent& event)
    : TCommand(cNoCommand, list, false, false, list),
      fList(list),
      fCell(cell),
      fWhere(where),
      fEvent(event),
      fSelectionAtPress(list->GetSelectedRows())
{
}

std::set<std::int32_t> TCellSelectCommand::ComputeNewSelection(GridCell cell)
{
  std::set<std::int32_t> rows = fSelectionAtPress;
  std::int32_t anchor = fList->GetAnchorRow();
  // Shift goes before Command and replaces the old selection with the whole range: anchor 5 and a
  // click on row 2 give rows 2 to 5. Without an anchor, Shift alone acts as a plain click.
  if (fEvent.Has(kShiftKey) && anchor >= 1) {
    rows.clear();
    for (std::int32_t r = std::min(anchor, cell.row); r <= std::max(anchor, cell.row); ++r)
      rows.insert(r);
  } else if (fEvent.Has(kCommandKey)) {
    // Command toggles: erase returns 0 when the row was not selected, and then it is added.
    if (rows.erase(cell.row) == 0)
      rows.insert(cell.row);
  } else {
    rows = {cell.row};
  }
  return rows;
}

void TCellSelectCommand::DoIt()
{
  // A Shift click keeps the anchor, so later ones pivot on the same row: from anchor 3, a click on
  // 6 selects 3 to 6, and one on 1 then selects 1 to 3. The condition must match the one in
  // ComputeNewSelection.
  bool extending = fEvent.Has(kShiftKey) && fList->GetAnchorRow() >= 1;
  fList->SetSelectedRows(ComputeNewSelection(fCell), extending ? fList->GetAnchorRow() : fCell.row, true);
  // Reported after the selection is stored, so handlers that ask the list see the new rows.
  fList->DoEvent(mListItemHit, fList, &fEvent);
}

void TTextListView::SimulateClick(std::int32_t row, std::uint16_t modifiers)
{
  TMouseEvent event;
  event.kind = MouseEventKind::Down;
  event.modifiers = modifiers;
  VRect rect = GetCellRect({row, 1});
  // A point halfway down the row and just inside its left edge. For a row scrolled off above the
  // view it is negative, and CellAt finds no cell.
  VPoint where{rect.top + rect.Height() / 2, rect.left + 1};
  event.where = LocalToGlobal(where);
  if (gApplication != nullptr)
    event.clickCount = gApplication->CountClicks(event);
  DoMouseCommand(where, event);
}

void TTextListView::ReadFields(const ViewDescription& d)
{
  TView::ReadFields(d);
  // The height is read first because the rows and items below are made with it.
  if (auto h = d.GetNumber("rowheight"))
    fDefaultHeight = std::max<std::int32_t>(1, static_cast<std::int32_t>(*h));
  if (auto rows = d.GetNumber("rows"))
    InsertRowsBefore(1, std::clamp<std::int32_t>(static_cast<std::int32_t>(*rows), 0, 10000), fDefaultHeight);
  for (const DescriptionField* f : d.FindAll("item")) {
    // An item whose last atom is not text adds no row.
    if (f->atoms.back().kind != DescriptionAtom::Kind::Text)
      continue;
    // Items go after the blank rows made above: in an empty list, "rows" of 2 and two items give 4
    // rows, with the texts in rows 3 and 4.
    InsertRowsBefore(GetNumberOfRows() + 1, 1, fDefaultHeight);
    SetItemText(GetNumberOfRows(), f->atoms.back().text);
  }
}

}  // namespace platform
