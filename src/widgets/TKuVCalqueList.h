// The layer list of the layers page: each listed layer's name, size and three state boxes.
#pragma once

#include "widgets/BListElemListe.h"

class BaseDD;
class ECalque;
class EUShort;
class TKuvDoc;

// Where the layer rename dialog was left, for the next one; the zero point until it has been posed.
extern platform::VPoint gCalqueEditLocation;

// The document's layers, one row per listed layer in the list's sort order; clicks on the state boxes
// set layer states, an Option-click moves the drawing's selection onto the row's layer.
class TKuVCalqueList : public BTextListView {
public:
  // Distances from the right edge: left of the first the name and size, then the three state boxes.
  static constexpr std::int32_t kStateLimit = 42;
  static constexpr std::int32_t kState2Limit = 28;
  static constexpr std::int32_t kState3Limit = 14;
  static constexpr std::int16_t kRenameView = 1042;

  TKuVCalqueList() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;

  void InitCalqueList(BaseDD* base, EUShort* currentLayer, BAction action);
  BaseDD* GetBase() const { return fBase; }
  void DrawCell(platform::Port& port, platform::GridCell cell, const platform::VRect& rect) override;
  void DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event) override;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

  // The rename dialog over name (at least 32 bytes); non-zero when the user confirmed.
  static int Edit(char* name);
  void Add();
  void Delete();
  void CacheSelection();
  // Lists exactly the layers whose upper-cased name matches pattern ('*' any one character).
  void Cache(const char* pattern, unsigned char prefixOnly);
  // The same, anywhere in the names, keeping the list's order: what the Filter field lets through.
  void ShowMatching(const char* pattern);
  void MAJAffichable();

  // The state a click at horizontal h picks in a row whose right edge is right; 0 for the name area.
  static std::int16_t StateAt(std::int32_t h, std::int32_t right);
  // Whether a layer name matches a filter pattern, both already upper-cased.
  static bool NameMatches(const std::string& name, const std::string& pattern, bool prefixOnly);

protected:
  TKuVCalqueList(const TKuVCalqueList& other) = default;

private:
  // Lists exactly the layers whose name matches, the order left to the caller.
  static void MarkMatching(Liste& layers, const char* pattern, bool prefixOnly);
  void ClickName(TKuvDoc* doc, std::int32_t row, bool option);
  void ClickState(TKuvDoc* doc, std::int32_t row, std::int16_t state, std::uint16_t modifiers);
  // Drops the rows past the number of listed layers after an operation unlisted or erased some.
  void DropRowsAfter(std::uint32_t listedBefore);
  // One row for each listed layer: rows are added before row 1 or dropped from the end.
  void FitRowsToListed();

  BaseDD* fBase = nullptr;
  EUShort* fCurrentLayer = nullptr;
  BAction fAction = nullptr;
  platform::VPoint fClickPoint;
};

int ICalqueList(platform::TView* view, platform::IdentifierType id, BaseDD* base, EUShort* value, BAction action);
