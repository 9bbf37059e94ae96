// The drawing view of a document window: its drawing, its redraw policy, the cross-hair that follows
// the pointer, its scroll bars and its menu enabling.
#pragma once

#include "foundation/XPoint.h"
#include "platform/framework/View.h"
#include "shell/Fonction.h"

#include <cstdint>
#include <memory>

class TDessin;
class TKuvDoc;
struct DrawSurface;

// What the two scroll bars of a drawing view show.
struct ScrollSetting {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t value = 0;
  std::int32_t pageStep = 0;
};

// The vertical and horizontal bar settings for a pixel size p (user units per pixel), a view of H by
// W pixels and a scale centre M.
void ComputeScrolls(double p, std::int32_t H, std::int32_t W, const XPoint2& M, ScrollSetting& vertical,
                    ScrollSetting& horizontal);

// What a drawing of the model depends on: the database's change count, its element count and the
// size of its records. Two equal stamps mean the same model.
struct ModelStamp {
  std::int32_t changes = -1;
  std::uint32_t elements = 0;
  std::uint32_t bytes = 0;
  bool operator==(const ModelStamp&) const = default;
};

// The flavour the drawing views drag and accept: the program's own data.
constexpr std::uint32_t kKuvDragFlavour = 'KUV1';

// The view in which the model is drawn and worked on (identifier 'VKUV').
class TKuVView : public platform::TView {
public:
  TKuVView();
  ~TKuVView() override;

  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override { return 'bvie'; }

  bool DoIdle(platform::IdlePhase) override { return false; }
  void DoKeyEvent(platform::TKeyEvent& event) override;
  void DoSetupMenus() override;
  void BecameTarget() override;
  void ResignedTarget() override;
  void DoPostCreate(platform::TDocument* document) override;
  void Activate(bool activating) override;
  // Frame changes come here too.
  void Resize(platform::VPoint size, bool invalidate) override;
  void Draw(platform::Port& port, const platform::VRect& area) override;
  void DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event) override;
  bool DoSetCursor(platform::VPoint where) override;
  void DoUnsetCursor() override;
  std::int16_t GetWillDragCursorID() const override;
  std::int16_t GetIsDraggingCursorID() const override;
  // A drop is taken only when it brings exactly one item with the program's own flavour.
  bool WillAcceptDrop(const platform::DragSession& session) override;
  // A drag carries one item promising the program's own flavour.
  void DoAddDragContent(platform::DragSession& session) override;
  platform::TDragTracker* DoMakeDragTracker(platform::DragSession& session, platform::VPoint where) override;

  TKuvDoc* GetKuvDoc() const;
  // The drawing bound to the view's window.
  TDessin* GetDessin();
  TDessin* PeekDessin() const { return fDessin.get(); }
  DrawSurface& GetSurface() { return *fSurface; }
  // The snapped 3-D point of a view point.
  XPoint3 Saisie(const CLongPoint_AC& viewPoint, bool moving);
  void ViewToUserCoord(const CLongPoint_AC& viewPoint, XPoint2& user);

  void InvalidateAll(int area, int all);
  void InvalidateAll();
  void SetDrawingMode(std::int32_t mode);
  void SetDrawArea(bool fromPreferences);
  void UpdateScrolls();
  void Flush();
  // The start and end of a redraw on the view's surface.
  void BeginDrawing(bool full);
  void EndDrawing();

  // The grid of sheets the document prints on, centred on centre (null: the print origin).
  void DrawCadreImpression(const XPoint2* centre);

  // The cross-hair.
  void DoReticule(const CLongPoint_AC& viewPoint, bool noDraw);
  void DrawReticule(XPoint3& point);
  void ResetOverlayWindow();
  void KillOverlayWindow();
  void SendMouseMovedEvent();

  bool GetRedrawArea() const { return fRedrawArea != 0; }
  bool GetRedrawAll() const { return fRedrawAll != 0; }
  void SetRedrawArea() { fRedrawArea = 1; }
  bool IsRetShown() const { return fRetShown != 0; }
  bool IsRetPending() const { return fRetPending != 0; }
  void ClearRetPending() { fRetPending = 0; }
  const XPoint3& GetRetPt() const { return fRetPt; }
  const CLongPoint_AC& GetRetViewPt() const { return fRetViewPt; }
  // How many times the view redrew the model (Tracer), and flushed or replayed without it.
  std::uint32_t GetModelDraws() const { return fModelDraws; }
  std::uint32_t GetFlushes() const { return fFlushes; }
  // The model as the view last drew it, or as the document last knew it to be shown there.
  const ModelStamp& GetModelShown() const { return fModelShown; }
  void SetModelShown(const ModelStamp& stamp) { fModelShown = stamp; }
  // The window's own hidden-line display switch, the one its status bar button shows: each window of
  // a document keeps its own, so a plan in one stays a plan while another shows hidden lines.
  bool GetHiddenLineDisplay() const { return fHiddenLineDisplay != 0; }
  // Whether that display is the section form of the run.
  bool GetHiddenLineSection() const { return fHiddenLineSection != 0; }
  void SetHiddenLineDisplay(bool on, bool section)
  {
    fHiddenLineDisplay = on ? 1 : 0;
    fHiddenLineSection = section ? 1 : 0;
  }

  // Whether the redraw timing line is written to the status line (a debugging aid, off).
  static bool gAfficheDureeTracer;

protected:
  TKuVView(const TKuVView& other);
  // A view drawing into the given drawing instead of a screen drawing of its own.
  explicit TKuVView(std::shared_ptr<TDessin> drawing);

private:
  void WriteTiming(std::uint32_t start);
  // The cursor of a drag under the selection tool (9997), the turning tool (9996) or another.
  std::int16_t DragCursor(std::int16_t selecting, std::int16_t turning) const;

  CLongPoint_AC fRetViewPt;
  CLongPoint_AC fClickViewPt;
  std::uint8_t fClickHold = 0;
  XPoint3 fRetPt;
  std::int32_t fRetPending = 0;
  std::int32_t fRetShown = 0;
  // A copy made by Clone shares the drawing and its surface with the view it was made from; the last
  // of them to go frees them. The surface is the drawing's own.
  std::shared_ptr<TDessin> fDessin;
  std::shared_ptr<DrawSurface> fSurface;
  std::int32_t fRedrawArea = 1;
  std::int32_t fRedrawAll = 1;
  std::uint8_t fOptionDown = 0;
  std::uint8_t fShiftDown = 0;
  std::uint32_t fModelDraws = 0;
  std::uint32_t fFlushes = 0;
  ModelStamp fModelShown;
  std::uint8_t fHiddenLineDisplay = 0;
  std::uint8_t fHiddenLineSection = 0;
};

// The drawing view that owns the cross-hair overlay; null when none is shown.
TKuVView* GetOverlayView();
