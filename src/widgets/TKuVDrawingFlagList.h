// Lists of the named drawings, each row with a check box bound to a set of drawing flags.
#pragma once

#include "foundation/DFlag.h"
#include "widgets/BListElemListe.h"

#include <array>

class BaseDD;
class ElemD;
class TKuvDoc;

// The drawings an element or the defaults belong to: one row per listed drawing, its box showing the
// bound set's bit of the drawing's identifier; a click in the box strip flips every selected row.
class TKuVDrawingFlagList : public BListElemListe {
public:
  // The box strip at the left of every row.
  static constexpr std::int32_t kCheckStrip = 16;

  TKuVDrawingFlagList() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;

  void Init(DFlag* flags, Liste* drawings, BAction action);
  DFlag* GetFlags() const { return fFlags; }
  void DrawCell(platform::Port& port, platform::GridCell cell, const platform::VRect& rect) override;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;
  std::unique_ptr<platform::TCellSelectCommand> DoMakeCellSelectCommand(platform::GridCell cell, platform::VPoint where,
                                                                       const platform::TMouseEvent& event) override;

protected:
  TKuVDrawingFlagList(const TKuVDrawingFlagList& other) = default;
  // Binds the drawing list and the action, and makes one row per listed drawing.
  void SetupRows(Liste* drawings, BAction action);
  // The row the last press fell on; 0 when none.
  std::int32_t ClickedRow() const;
  void InvalidateStrip(std::int32_t row);
  void DrawName(platform::Port& port, std::int32_t row, const platform::VRect& rect);

  DFlag* fFlags = nullptr;
};

// The drawings page list: each drawing's size, name and shown box; makes a drawing current, opens its
// dialog, applies it, and puts it on or takes it off the selected elements.
class TKuVDrawingFlagList0 : public TKuVDrawingFlagList {
public:
  // The named drawings a double click may open.
  static constexpr std::uint32_t kDrawingLimit = 12;

  TKuVDrawingFlagList0() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void DrawCell(platform::Port& port, platform::GridCell cell, const platform::VRect& rect) override;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;
  void Add();

protected:
  TKuVDrawingFlagList0(const TKuVDrawingFlagList0& other) = default;

private:
  void ApplyDrawing(TKuvDoc* doc, ElemD* drawing);
  void MakeCurrent(TKuvDoc* doc, std::uint32_t id);
  void PutOnSelection(std::uint32_t id, bool shift);
};

// The three-state list of the edit-all dialog: each row in, out or mixed over the selected elements.
// Its values and keep sets, its saved values and its state table are indexed by row, not by drawing.
class TKuVDrawingFlagList2 : public TKuVDrawingFlagList {
public:
  // The rows the state table can hold.
  static constexpr std::int32_t kMaxRows = 128;
  enum State : std::int16_t { kIn = 1, kOut = 2, kMixed = 3 };

  TKuVDrawingFlagList2() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  virtual void Init(DFlag* values, DFlag* keep, Liste* drawings, BAction action);
  // Recounts the states over the selected elements; the switches say what is counted.
  void ResetDrawing(unsigned char* elements, unsigned char* openings, unsigned char* frames);
  // The state of row (1 to 128); 0 outside.
  std::int16_t GetState(std::int32_t row) const;
  void DrawCell(platform::Port& port, platform::GridCell cell, const platform::VRect& rect) override;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  TKuVDrawingFlagList2(const TKuVDrawingFlagList2& other) = default;
  // Binds the sets and makes the rows; answers how many rows the state table covers.
  std::int32_t SetupSets(DFlag* values, DFlag* keep, Liste* drawings, BAction action);

  DFlag* fValues = nullptr;
  DFlag* fKeep = nullptr;
  DFlag fSaved;
  std::array<std::int16_t, kMaxRows + 1> fStates{};
};

// The three-state list of the selection-criteria palette, its states taken from the caller's two sets.
class TKuVDrawingFlagList3 : public TKuVDrawingFlagList2 {
public:
  TKuVDrawingFlagList3() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void Init(DFlag* values, DFlag* keep, Liste* drawings, BAction action) override;

protected:
  TKuVDrawingFlagList3(const TKuVDrawingFlagList3& other) = default;
};

// A click on a drawing list: a press in the box strip on a row already selected keeps the whole
// selection, so the click acts on every selected row.
class TCellSelectCommandFlagList : public platform::TCellSelectCommand {
public:
  using platform::TCellSelectCommand::TCellSelectCommand;
  std::set<std::int32_t> ComputeNewSelection(platform::GridCell cell) override;
};

// Visitors for Liste::DoToAll over the elements of a database.
// Folds the drawing bit of each counted selected element (and its openings and frames) into a state.
void Compter(ElemListe* element, void* parameters);
// Sets or clears a drawing's bit on each selected element, with its descendants when asked.
void ActionSetSelectionDrawing(ElemListe* element, void* parameters);

// What Compter reads and folds: the state (4 before anything is seen), the drawing and the switches.
struct CompterParams {
  std::int16_t state = 4;
  std::uint32_t drawing = 0;
  bool elements = true;
  bool openings = false;
  bool frames = false;
  BaseDD* base = nullptr;
};

// What ActionSetSelectionDrawing applies: the drawing, on or off, and whether descendants follow.
struct SetSelectionDrawingParams {
  std::uint32_t drawing = 0;
  bool on = true;
  bool families = false;
};

int IDrawingFlagList(platform::TView* view, platform::IdentifierType id, DFlag* flags, Liste* drawings, BAction action);
int IDrawingFlagList0(platform::TView* view, platform::IdentifierType id, DFlag* flags, Liste* drawings, BAction action);
int IDrawingFlagList2(platform::TView* view, platform::IdentifierType id, DFlag* values, DFlag* keep, Liste* drawings,
                      BAction action);
int IDrawingFlagList3(platform::TView* view, platform::IdentifierType id, DFlag* values, DFlag* keep, Liste* drawings,
                      BAction action);
