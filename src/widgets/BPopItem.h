// The pop-up item pickers: the base that opens a grid beside the control and follows the pointer,
// and the colour, brush, line-type, thickness, dimension-end and insertion-point pickers.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/graphics/Port.h"
#include "widgets/BoundValue.h"

#include <array>

class EValue;

namespace platform {
class TWindow;
}

class BPopItem;

// The view of the pickers' pop-up window ('cpal'): its owner draws it.
class BPopupView : public platform::TView {
public:
  BPopupView(platform::VPoint location, platform::VPoint size, BPopItem* owner);
  std::unique_ptr<platform::TView> Clone() const override;
  void Draw(platform::Port& port, const platform::VRect& area) override;
  BPopItem* GetOwner() const { return fOwner; }

private:
  BPopItem* fOwner;
};

// A control showing the item a 16- or 32-bit field holds; a press opens every item of its set in a
// grid beside it, the item under the pointer is written at once, the release commits it and calls
// the action. An optional auto flag adds an "Auto" strip below the grid.
class BPopItem : public platform::TControl {
public:
  static constexpr std::int32_t kAutoStrip = 16;
  static constexpr std::int16_t kPopupView = 1005;
  static constexpr platform::PackedColor kLightGrey = 0xDEDEDE;
  static constexpr platform::PackedColor kDarkGrey = 0x757575;

  BPopItem() = default;
  std::unique_ptr<platform::TView> Clone() const override;

  void InitBPopItem(std::int16_t item, std::int16_t columns, std::int16_t rows, std::int16_t cellHeight,
                    std::int16_t cellWidth, BAction action, EValue* value, std::uint8_t* autoFlag);
  // Reads the bound value as the item at press and redraws the face.
  virtual void RestoreValue();
  // Writes item into the bound value (an Auto item sets the auto byte to 0 instead); 0 when unbound.
  int StoreValue(std::uint32_t item);
  // The grid's size (vertical, horizontal), without the Auto strip.
  virtual platform::VPoint GetPopViewSize() const;
  // The item at a point of the pop-up; past the grid (the Auto strip included): rows × columns.
  virtual std::int16_t GetItem(platform::VPoint p) const;
  // An item's cell in the pop-up, from the pop-up's actual size.
  virtual platform::VRect GetItemRect(std::int32_t item) const;
  // Draws item centred on (cx, cy) in a cell of width × height.
  virtual void DrawItem(platform::Port& port, double cx, double cy, std::int32_t item, double width,
                        double height);
  virtual void DrawPopupView(platform::Port& port);
  void DrawItemAuto(platform::Port& port, double cx, double cy, double width, double height);
  void DrawItemBord(platform::Port& port, std::int32_t item, bool invert);
  void DrawBord(platform::Port& port, bool pressed) const;
  // Keeps the hover frame in step with the pointer; -1 outside the pop-up.
  std::int16_t Select(platform::VPoint p);

  void Draw(platform::Port& port, const platform::VRect& area) override;
  void TrackMouse(platform::TrackPhase phase, platform::VPoint& anchor, platform::VPoint& previous,
                  platform::VPoint& next, bool mouseDidMove) override;
  // Opens the pop-up; points are in the control's coordinates.
  virtual void TrackBegin(platform::VPoint p);
  virtual void TrackContinue(platform::VPoint p);
  virtual void TrackEnd(platform::VPoint p);

  std::int16_t GetItemAtPress() const { return fItemAtPress; }
  std::int16_t GetMarkedItem() const { return fMarked; }
  std::int16_t GetColumns() const { return fColumns; }
  std::int16_t GetRows() const { return fRows; }
  std::int16_t GetAutoItem() const { return static_cast<std::int16_t>(fRows * fColumns); }
  bool HasAuto() const { return fAuto != nullptr; }
  bool AutoChosen() const { return fAuto != nullptr && *fAuto == 0; }
  bool ReleasedOverItem() const { return fReleased != 0; }
  bool IsFrameShown() const { return fFrameShown; }
  platform::VPoint GetFramePoint() const { return fFramePoint; }
  BPopupView* GetPopupView() const { return fPopup; }
  EValue* GetValue() const { return fValue; }
  // The value as the face shows it: 16-bit fields unsigned, 32-bit fields unsigned, else 0.
  std::uint32_t ReadValue() const;
  // A pointer position of the control as a point of the open pop-up.
  platform::VPoint ToPopup(platform::VPoint p) const;

protected:
  BPopItem(const BPopItem& other);
  void RedrawFace();
  void ClosePopup();
  void SetMarked(std::int16_t item) { fMarked = item; }
  void SetItemAtPress(std::int16_t item) { fItemAtPress = item; }
  void SetReleased(bool state) { fReleased = state ? 1 : 0; }
  std::uint8_t* GetAutoFlag() const { return fAuto; }
  BAction GetAction() const { return fAction; }

private:
  BAction fAction = nullptr;
  EValue* fValue = nullptr;
  std::uint8_t* fAuto = nullptr;
  std::int16_t fItemAtPress = 0;
  std::int16_t fColumns = 1;
  std::int16_t fRows = 1;
  std::int16_t fCellHeight = 16;
  std::int16_t fCellWidth = 16;
  std::int16_t fMarked = 0;
  std::uint8_t fReleased = 0;
  bool fFrameShown = false;
  platform::VPoint fFramePoint;
  BPopupView* fPopup = nullptr;
  platform::TWindow* fPopupWindow = nullptr;
};

// The colour picker: the 256 colours of the colour table by grid position; Option at the press asks
// the system colour dialog instead, Option while dragging outside the grid reads the colour under
// the pointer in the program's own windows.
class BColor : public BPopItem {
public:
  BColor() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void InitBColor(std::int16_t item, std::int16_t columns, std::int16_t rows, std::int16_t cellHeight,
                  std::int16_t cellWidth, BAction action, EValue* value, std::uint8_t* autoFlag);
  void RestoreValue() override;
  void DrawItem(platform::Port& port, double cx, double cy, std::int32_t item, double width, double height) override;
  void DrawPopupView(platform::Port& port) override;
  void Draw(platform::Port& port, const platform::VRect& area) override;
  void TrackMouse(platform::TrackPhase phase, platform::VPoint& anchor, platform::VPoint& previous,
                  platform::VPoint& next, bool mouseDidMove) override;
  void TrackContinue(platform::VPoint p) override;
  void TrackEnd(platform::VPoint p) override;
  // Paints a colour cell; an exact table colour in a cell wider than 12 pixels shows its grid number.
  void DrawItemColor(platform::Port& port, double cx, double cy, std::uint32_t colour, double width, double height);
  // The grid number an exact table colour shows on the face; -1 for any other colour.
  static std::int32_t ExactGridNumber(std::uint32_t colour);
  std::uint32_t GetCurrentColour() const { return fColour; }
  bool InGridMode() const { return fGridMode != 0; }

protected:
  BColor(const BColor& other) = default;

private:
  void WriteColour();

  std::uint32_t fColour = 0;
  std::uint32_t fColourAtPress = 0;
  std::uint8_t fGridMode = 0;
};

// Brushes 0 to 255 in a 16 × 16 grid.
class BSelBr : public BPopItem {
public:
  BSelBr() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void DrawItem(platform::Port& port, double cx, double cy, std::int32_t item, double width, double height) override;

protected:
  BSelBr(const BSelBr& other) = default;
};

// The 16 line types.
class BSelTx : public BPopItem {
public:
  BSelTx() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void DrawItem(platform::Port& port, double cx, double cy, std::int32_t item, double width, double height) override;

protected:
  BSelTx(const BSelTx& other) = default;
};

// Line widths 0 to 4.
class BSelEp : public BPopItem {
public:
  BSelEp() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void DrawItem(platform::Port& port, double cx, double cy, std::int32_t item, double width, double height) override;

protected:
  BSelEp(const BSelEp& other) = default;
};

// The nine dimension-line ends, for the start (side −1) or the finish (side 1) of a line.
class BExtCot : public BPopItem {
public:
  BExtCot() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void InitBExtCot(std::int16_t item, std::int16_t side, std::int16_t columns, std::int16_t rows,
                   std::int16_t cellHeight, std::int16_t cellWidth, BAction action, EValue* value,
                   std::uint8_t* autoFlag);
  void DrawItem(platform::Port& port, double cx, double cy, std::int32_t item, double width, double height) override;
  std::int16_t GetSide() const { return fSide; }

protected:
  BExtCot(const BExtCot& other) = default;

private:
  std::int16_t fSide = 0;
};

// The 27 points of a reference block seen in parallel projection, and the point of the axes (27).
class BInsertPt : public BPopItem {
public:
  static constexpr int kPoints = 28;
  static constexpr platform::PackedColor kMarkColour = 0xC020C0;

  BInsertPt();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void InitInsertPt(std::int16_t item, BAction action, EValue* value);
  platform::VPoint GetPopViewSize() const override;
  std::int16_t GetItem(platform::VPoint p) const override;
  platform::VRect GetItemRect(std::int32_t item) const override;
  void DrawItem(platform::Port& port, double cx, double cy, std::int32_t item, double width, double height) override;
  void DrawPopupView(platform::Port& port) override;
  void Draw(platform::Port& port, const platform::VRect& area) override;
  // The face text of a point number: "%d" for 0 to 26, "+" above.
  static std::string FaceText(std::uint32_t point);
  // The pop-up position of item n (device pixels).
  std::array<double, 2> GetPosition(int n) const { return fPositions[static_cast<std::size_t>(n)]; }

protected:
  BInsertPt(const BInsertPt& other) = default;

private:
  std::array<std::array<double, 2>, kPoints> fPositions{};
};

int IColor(platform::TView* view, platform::IdentifierType id, EValue* value, BAction action, std::uint8_t* autoFlag);
int ISelBr(platform::TView* view, platform::IdentifierType id, EValue* value, BAction action, std::uint8_t* autoFlag);
int ISelTx(platform::TView* view, platform::IdentifierType id, EValue* value, BAction action, std::uint8_t* autoFlag);
int ISelEp(platform::TView* view, platform::IdentifierType id, EValue* value, BAction action, std::uint8_t* autoFlag);
int IBExtCot(platform::TView* view, platform::IdentifierType id, EValue* value, std::int16_t side, BAction action,
             std::uint8_t* autoFlag);
int IInsertPt(platform::TView* view, platform::IdentifierType id, EValue* value, BAction action, std::uint8_t*);
