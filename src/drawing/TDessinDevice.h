// The drawing device at the root of every drawing: pen, brush, colours, write modes, the device
// primitives on a port, and the process-wide start and end of the drawing system.
#pragma once

#include "foundation/TMemo.h"
#include "platform/graphics/Color.h"

#include <cstdint>

class PreferenceDoc;
class Table;
namespace platform {
class Port;
class TView;
}  // namespace platform

// A point in device coordinates: pixels, y growing downwards.
struct DevPointReel {
  double x = 0.0;
  double y = 0.0;
};

// A rectangle in device coordinates: left, top, right, bottom.
struct DevRectReel {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
};

// Millimetres to points.
inline constexpr double kPointsParMillimetre = 72.0 / 25.4;
// The applied pen values before anything was handed to the port.
inline constexpr std::uint32_t kNoLineType = 65535;
inline constexpr std::int32_t kNoWidth = 65535;
inline constexpr std::uint32_t kNoColor = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoPattern = 0xFFFFFFFF;

// The output device a view or a printer draws on: it records the pen and brush asked for and hands
// to its port only the values that changed since they were last handed.
class TDessinDevice : public TObject {
public:
  // Write modes.
  static constexpr std::int16_t kModeXor = 0;
  static constexpr std::int16_t kModeCopy = 1;
  static constexpr std::int16_t kModeErase = 2;

  TDessinDevice();
  virtual ~TDessinDevice();
  TDessinDevice(const TDessinDevice&) = delete;
  TDessinDevice& operator=(const TDessinDevice&) = delete;

  // Records the owner view and the display-options flag and builds the line-type table; 0, or 1
  // when the table cannot be made. The third byte belongs to the two-dimensional layer.
  virtual std::int16_t ITDessinDevice(platform::TView* owner, std::uint8_t displayOptions, std::uint8_t third);
  virtual std::uint8_t UseOpenGL();

  // Primitives, in device coordinates.
  virtual void FillRectRc(DevRectReel* rect);
  virtual void DrawPLineRc(DevPointReel* points, std::uint16_t n);
  virtual void DrawPoint(double x, double y);
  virtual void MoveToRc(double x, double y);
  virtual void LineToRc(double x, double y);
  virtual void DrawStyledLine(DevPointReel* from, DevPointReel* to);
  virtual void DrawSegRc(DevPointReel* starts, DevPointReel* ends, std::int32_t n, std::uint8_t skipRepeated);
  // The arc inside a bounding rectangle: drawing goes through the port, so this always answers −1
  // and the caller draws the arc with the centre form.
  virtual std::int16_t DrawArcRc(DevRectReel* bounds, DevPointReel* from, DevPointReel* to, double* angles);
  // Adds to the current path the arc of the circle from start to end, in radians counter-clockwise
  // on the screen.
  virtual void DrawArcRc(DevPointReel centre, double radius, double start, double end);
  // The same arc as a path of its own, stroked: as StartPath, DrawArcRc and EndPath, in one call to
  // the port.
  void StrokeArcRc(DevPointReel centre, double radius, double start, double end);
  virtual void FillAreaRc(std::uint16_t n, double* xy);
  virtual void EraseRectRc(DevRectReel* rect);
  // Hands the port the pen values that changed since they were last handed. Inline: every stroke
  // passes here, and nearly always nothing changed: forced inline, as the compiler otherwise stops
  // inlining it once it has enough callers. A pen is chosen once for an element's many strokes, so
  // a choice is marked when made rather than each value compared at every stroke.
  [[gnu::always_inline]] void ResetPen()
  {
    if (fContext != nullptr && (fPenChosen || fWrMode == kModeErase))
      ApplyPen();
  }

  void StartPath();
  void EndPath();

  // Process-wide: the colour maps and the polygon-fill buffers.
  static std::int16_t InitDessinSystem();
  static void ReleaseDessinSystem();

  platform::TView* GetProprietaire() const { return fProprietaire; }
  PreferenceDoc* GetPreference();
  // The port drawn on (null: nothing is drawn); every applied pen value is forgotten.
  void SetCurrentCGContext(platform::Port* port);
  platform::Port* GetCurrentCGContext() const { return fContext; }

  void SelectPen(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour);
  void SelectBrush(std::uint32_t pattern, std::uint32_t colour);
  // The dash bit pattern of a line type; 0 when the table has no cell for it.
  std::uint32_t GetPatternLine(std::uint32_t lineType);
  // Answers the previous mode.
  std::int16_t SetWrMode(std::int16_t mode);
  void SetDrawingMode(std::int32_t mode) { fDrawingMode = mode; }
  std::int32_t GetDrawingMode() const { return fDrawingMode; }

  static RGBColor* AdaptRgb(std::uint32_t colour, RGBColor* out, std::uint8_t unused);
  // The background colour: the one the document points the device at, else colour 15.
  std::uint32_t GetBackgroundColor() const;
  void SetBackgroundColorPtr(const std::uint32_t* colour) { fCouleurFond = colour; }
  // Makes a colour, or the device's background colour, the background of the port (what erasing paints).
  void SetBColor(std::uint32_t colour);
  void ApplyBackGroundColor();

  void SetPrinter(bool printer) { fPrinter = printer; }
  bool IsPrinter() const { return fPrinter; }
  void SetDeviceRect(const DevRectReel& rect)
  {
    fDevRect = rect;
    fDevHalfWidth = (rect.x1 - rect.x0) / 2;
    fDevHalfHeight = (rect.y1 - rect.y0) / 2;
    fMappingChanged = true;
  }
  const DevRectReel& GetDeviceRect() const { return fDevRect; }

  std::uint32_t GetLineType() const { return fLineType; }
  std::int32_t GetWidth() const { return fWidth; }
  std::uint32_t GetColor() const { return fColor; }
  std::uint32_t GetPattern() const { return fPattern; }
  std::int16_t GetWrMode() const { return fWrMode; }
  double GetFactorX() const { return fFactorX; }
  double GetFactorY() const { return fFactorY; }
  std::uint16_t GetPenOptions() const { return fPenOptions; }

protected:
  // Forgets what was handed to the port, so that the next ResetPen hands every value again.
  void ForgetAppliedPen();
  // The line width the port gets for a pen number.
  double PortLineWidth(std::int32_t width);
  // ResetPen's work when a value changed (or the pen erases, whose colour follows the background).
  void ApplyPen();
  // Puts back a pen saved from the values below, to be handed to the port again by ResetPen.
  void RestorePen(std::uint32_t lineType, std::int32_t width, std::uint32_t colour);

  bool fPrinter = false;
  platform::TView* fProprietaire = nullptr;
  PreferenceDoc* fPreference = nullptr;
  std::int32_t fDrawingMode = 0;
  platform::Port* fContext = nullptr;
  DevRectReel fDevRect;
  // Half the device rectangle's width and height, where every point drawn is mapped from.
  double fDevHalfWidth = 0.0;
  double fDevHalfHeight = 0.0;
  Table* fLineTypes = nullptr;
  std::uint32_t fAppliedLineType = kNoLineType;
  std::uint32_t fLineType = 0;
  std::int32_t fAppliedWidth = kNoWidth;
  std::int32_t fWidth = 0;
  std::uint32_t fAppliedColor = kNoColor;
  std::uint32_t fColor = 0;
  std::uint32_t fAppliedPattern = kNoPattern;
  std::uint32_t fPattern = 0;
  std::int16_t fAppliedWrMode = -1;
  std::int16_t fWrMode = kModeCopy;
  // Set whenever a pen value above is written or the applied ones are forgotten, and cleared when
  // ApplyPen has handed them: until then the port holds the pen.
  bool fPenChosen = true;
  double fFactorX = 0.0;
  double fFactorY = 0.0;
  // Set whenever the port, the device rectangle or the factors change: what the 2-D layer decided
  // once about mapping onto the device must be decided again.
  bool fMappingChanged = true;
  std::uint16_t fPenOptions = 0;
  const std::uint32_t* fCouleurFond = nullptr;
  bool fDisplayOptions = false;
  DevPointReel fPenPosition;
};

// The process-wide polygon-fill buffers: points of two doubles for the outline hatching and the
// three-dimensional fill, and twice as many for the two-dimensional fill.
extern TMemo* gBuffer0ForArea;
extern TMemo* gBuffer1ForArea;
extern TMemo* gBuffer2ForArea;

// Makes the buffers large enough for n points (the two-dimensional one for 2n); 0, or kMemoFull
// with no buffer left.
std::int16_t AllouerBuffersFillArea(std::int32_t n);
void LibererBuffersFillArea();
// The most points a two-dimensional fill takes; 0 while the buffers are missing.
std::int32_t GetNBPointsMaxContour();
