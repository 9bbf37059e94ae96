// List views of named records: the row look, the bound record list and the preference page list.
#pragma once

#include "platform/framework/ListView.h"
#include "platform/graphics/Port.h"
#include "widgets/BoundValue.h"

#include <string>

class EValue;
class Liste;
class ElemListe;

namespace platform {
class TPopup;
}

// A list view over a named-record list with alternating row backgrounds and the selection drawn in
// the row background.
class BTextListView : public platform::TTextListView {
public:
  static constexpr platform::PackedColor kOddRow = 0xFFFFFF;
  static constexpr platform::PackedColor kEvenRow = 0xEFEFFF;
  static constexpr platform::PackedColor kHighlight = 0x3875D7;

  BTextListView() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  Liste* GetListe() const { return fList; }
  void SetListe(Liste* list) { fList = list; }
  bool DoMenuCommand(platform::CommandNumber command) override;
  // Redraws cells highlighted (toHighlighted) or not, whatever their selection.
  void HighlightCells(const std::vector<platform::GridCell>& cells, bool toHighlighted);
  // The colour a cell's background takes now.
  platform::PackedColor BackgroundOf(platform::GridCell cell) const;
  // Paints the cell's background; every row list draws it first.
  void DrawBackgroundCell(platform::Port& port, platform::GridCell cell, const platform::VRect& rect) const;
  // The row of the sorted list that holds the record with that identifier; 0 when none.
  std::int32_t RowOfRecord(std::uint32_t id) const;
  // The identifier of the record the sorted list shows at row; 0 when none.
  std::uint32_t RecordOfRow(std::int32_t row) const;

protected:
  BTextListView(const BTextListView& other) = default;

private:
  Liste* fList = nullptr;
  std::int16_t fHighlightMode = 0;
};

// The rows of a named-record list bound to the identifier of the chosen record: the chosen one carries
// a check mark, each row its use count; the pages add, delete and edit records through it.
class BListElemListe : public BTextListView {
public:
  // Mac Roman check mark (the square-root sign).
  static constexpr char kCheckMark = '\xC3';

  BListElemListe() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;

  void IBListElemListe(EValue* value, Liste* list, BAction action);
  platform::VPoint GetClickPt() const { return fClickPoint; }
  BAction GetAction() const { return fAction; }
  EValue* GetValue() const { return fValue; }
  std::string GetItemText(std::int32_t row) const override;
  // The text of a use count: empty for 0, "[n]", "[nK]" or "[nM]".
  static std::string CountText(std::uint32_t count);
  void DrawCell(platform::Port& port, platform::GridCell cell, const platform::VRect& rect) override;
  void RestoreValue();
  int StoreValue();
  int Add();
  void Delete();
  void Edit();
  void DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event) override;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  BListElemListe(const BListElemListe& other) = default;
  void SetClickPt(platform::VPoint where) { fClickPoint = where; }

private:
  EValue* fValue = nullptr;
  BAction fAction = nullptr;
  platform::VPoint fClickPoint;
};

// The page list of a preference window: one row per page, its picture and title; a click shows the page.
class TKuVListPrefView : public BListElemListe {
public:
  struct Page {
    std::int16_t command;
    std::int16_t title;
  };
  static constexpr std::int32_t kUnitsPage = 32113;

  TKuVListPrefView() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void SetPictList(const Page* table, std::int16_t count, std::int32_t page, platform::TDocument* document);
  std::int16_t GetCurrentPage() const { return fPage; }
  std::int16_t GetPageCount() const { return fCount; }
  // The command of table entry row (1-based); 0 outside the table.
  std::int16_t GetPageCommand(std::int32_t row) const;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;
  void DrawCell(platform::Port& port, platform::GridCell cell, const platform::VRect& rect) override;

protected:
  TKuVListPrefView(const TKuVListPrefView& other) = default;

private:
  const Page* fTable = nullptr;
  std::int16_t fCount = 0;
  std::int16_t fPage = 0;
};

// The action of the preference window's page pop-up 'MPRF': shows the page of the chosen item.
void ActionMenuPref(void* menu);

int IListElemListe(platform::TView* view, platform::IdentifierType id, EValue* value, Liste* list, BAction action);

// The size text of a layer or drawing row: "[n]" below a million bytes, else "[nK]".
std::string RowSizeText(std::uint32_t bytes);
// Draws a Mac Roman text in rect, left-aligned or right-aligned, vertically centred.
void DrawRowText(platform::Port& port, const std::string& text, const platform::VRect& rect, bool right);
// Draws picture resource id into rect; a missing picture draws a frame with its number.
void DrawPictureResource(platform::Port& port, std::int16_t id, const platform::VRect& rect);
