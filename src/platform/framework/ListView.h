// The text list: one column of selectable rows (16 pixels high by default) that reports a click as event 8.
#pragma once

#include "platform/framework/Command.h"
#include "platform/framework/View.h"

#include <memory>

#include <set>
#include <string>
#include <vector>

namespace platform {

// A cell of a list: row and column, counted from 1; (0, 0) is no cell.
struct GridCell {
  std::int32_t row = 0;
  std::int32_t col = 0;
  friend constexpr bool operator==(GridCell, GridCell) = default;
};

inline constexpr std::int32_t kDefaultRowHeight = 16;

class TTextListView;

// The selection step of a click on a list: the new selection is computed, applied, and the list
// receives its hit (event 8). A list may make its own kind to change how a click selects.
class TCellSelectCommand : public TCommand {
public:
  TCellSelectCommand(TTextListView* list, GridCell cell, VPoint where, const TMouseEvent& event);
  void DoIt() override;
  // The rows selected after a click on cell: Shift extends from the anchor, Command adds or removes
  // the cell, a plain click selects the cell alone.
  virtual std::set<std::int32_t> ComputeNewSelection(GridCell cell);

  TTextListView* GetList() const { return fList; }
  VPoint GetWhere() const { return fWhere; }
  const TMouseEvent& GetEvent() const { return fEvent; }
  // The rows that were selected at the press.
  const std::set<std::int32_t>& GetSelectionAtPress() const { return fSelectionAtPress; }

private:
  TTextListView* fList;
  GridCell fCell;
  VPoint fWhere;
  TMouseEvent fEvent;
  std::set<std::int32_t> fSelectionAtPress;
};

// A list of text rows in one column. A click selects rows (Shift extends, Command adds or removes) and
// reports event 8; the click count of the press tells a double click.
class TTextListView : public TView {
public:
  TTextListView();
  TTextListView(VPoint location, VPoint size);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;

  std::int32_t GetNumberOfRows() const { return static_cast<std::int32_t>(fRowHeights.size()); }
  std::int32_t GetNumberOfColumns() const { return 1; }
  // Inserts count rows before row before (past the end: appends).
  void InsertRowsBefore(std::int32_t before, std::int32_t count, std::int32_t height);
  void DeleteRows(std::int32_t first, std::int32_t count);
  void DeleteAllRows() { DeleteRows(1, GetNumberOfRows()); }
  std::int32_t GetRowHeight(std::int32_t row) const;

  // Texts of rows kept by the list (a subclass may answer its own through GetItemText).
  void SetItemText(std::int32_t row, const std::string& text);
  virtual std::string GetItemText(std::int32_t row) const;

  virtual bool CanSelectCell(GridCell cell) const;
  void SelectCell(GridCell cell, bool extend, bool highlight, bool select);
  bool IsCellSelected(GridCell cell) const;
  void SetEmptySelection(bool highlight);
  GridCell FirstSelectedCell() const;
  GridCell LastSelectedCell() const;
  const std::set<std::int32_t>& GetSelectedRows() const { return fSelected; }
  // Replaces the selection; anchor is the row Shift-clicks extend from.
  void SetSelectedRows(const std::set<std::int32_t>& rows, std::int32_t anchor, bool highlight);
  std::int32_t GetAnchorRow() const { return fAnchorRow; }

  // Geometry, with the rows scrolled so that fTopRow is the first shown.
  VRect GetCellRect(GridCell cell) const;
  GridCell CellAt(VPoint where) const;
  std::int32_t GetTopRow() const { return fTopRow; }
  void ScrollToRow(std::int32_t row);
  void ScrollSelectionIntoView();

  void Draw(Port& port, const VRect& area) override;
  // One cell; by default the row's text in the platform's list look.
  virtual void DrawCell(Port& port, GridCell cell, const VRect& rect);

  // A press on a cell runs the list's cell-selection step.
  void DoMouseCommand(VPoint where, TMouseEvent& event) override;
  virtual std::unique_ptr<TCellSelectCommand> DoMakeCellSelectCommand(GridCell cell, VPoint where,
                                                                      const TMouseEvent& event);
  // A click on row as a user makes it (selection, then event 8); clickCount 2 is a double click.
  void SimulateClick(std::int32_t row, std::uint16_t modifiers = 0);

  void ReadFields(const ViewDescription& description) override;

protected:
  TTextListView(const TTextListView& other) = default;

private:
  std::vector<std::int32_t> fRowHeights;
  std::vector<std::string> fTexts;
  std::set<std::int32_t> fSelected;
  std::int32_t fAnchorRow = 0;
  std::int32_t fTopRow = 1;
  std::int32_t fDefaultHeight = kDefaultRowHeight;
};

}  // namespace platform
