// The text list: one column of selectable rows (16 pixels high by default) that reports a click as event 8.
#pragma once

#include "platform/framework/View.h"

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

  // Geometry, with the rows scrolled so that fTopRow is the first shown.
  VRect GetCellRect(GridCell cell) const;
  GridCell CellAt(VPoint where) const;
  std::int32_t GetTopRow() const { return fTopRow; }
  void ScrollToRow(std::int32_t row);
  void ScrollSelectionIntoView();

  void Draw(Port& port, const VRect& area) override;
  // One cell; by default the row's text in the platform's list look.
  virtual void DrawCell(Port& port, GridCell cell, const VRect& rect);

  void DoMouseCommand(VPoint where, TMouseEvent& event) override;
  // The selection a click on cell makes (the standard rules by default).
  virtual void ClickCell(GridCell cell, VPoint where, const TMouseEvent& event);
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
