// The document window and the view that lays out its parts: drawing view, scroll bars, status line
// and the row of picture buttons.
#pragma once

#include "platform/framework/Window.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class TKuVView;
class TKuvDoc;

// The longest text the status line shows.
inline constexpr std::size_t kStatusLineMax = 255;

// The scale pair after one wheel step on the pair (a, b): towards the pointer (zoomIn) by 10 %, or
// away to 90 %.
std::pair<std::int32_t, std::int32_t> WheelScale(std::int32_t a, std::int32_t b, bool zoomIn);

// Where a new document window goes: one step down and to the right of frame's place for each open
// document window already at the place reached, so that no window opens exactly over another and
// hides it; a step that would leave less than a quarter of the window on the screen starts again
// at frame's place. Its size is then limited to what the screen holds from that place.
platform::VRect StaggeredFrame(platform::VRect frame, const std::vector<platform::VPoint>& taken,
                               platform::VRect screen);

// The frame a zoomed document window takes on desk: below every palette that would cover its title
// bar and menu bar (the band of the given height at its top), palettes stacked downwards included,
// and right of the tool palette when that stands against the desk's left edge below this band; room
// is kept below the palettes so that the palettes of a document opened meanwhile find their places
// along the top as they do beside a window that is not zoomed. When that leaves the window less than
// half the desk's height or width, the whole desk.
platform::VRect ZoomedFrame(platform::VRect desk, std::int32_t band, const std::vector<platform::VRect>& palettes,
                            std::optional<platform::VRect> tools);

// The document window (identifier 'WIND').
class TKuVWin : public platform::TWindow {
public:
  TKuVWin();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override { return 'bwin'; }

  void DoPostCreate(platform::TDocument* document) override;
  // Opens staggered from the other document windows.
  void Open() override;
  // The close box: the last drawing window of its document closes the document (asking to save
  // it), whatever other windows of the document are open; another one closes alone.
  void GoAwayByUser() override;
  // A closed window stops being its document's main window.
  void Close() override;
  bool HandleMouseEvent(platform::TMouseEvent& event) override;
  bool HandleWindowEvent(platform::WindowEventKind kind) override;
  void SetActiveState(bool activating, bool redraw) override;
  void Activate(bool activating) override;
  void AdaptToScreen() override;
  // The desktop left free by the palettes that stay above the window (see ZoomedFrame), so that
  // zoomed its menus can be reached.
  platform::VRect GetStandardStateFrame(const platform::VRect& userFrame) const override;

  TKuVView* GetDrawingView() const;
  TKuvDoc* GetKuvDoc() const;
  // Shows a text in the status line at once (cut to 255 bytes).
  void AfficheMessage(std::string_view text);
  // The status line's background: light red for an alert (history on), light yellow otherwise.
  void SetCouleurMessage(bool alert);
  // One wheel step on the drawing view.
  void WheelZoom(std::int32_t delta);

protected:
  TKuVWin(const TKuVWin& other) = default;
};

// The view that fills the document window and keeps its parts in place when it is resized.
class TKuVWinView : public platform::TView {
public:
  TKuVWinView();
  std::unique_ptr<platform::TView> Clone() const override;
  // Frame changes come here too.
  void Resize(platform::VPoint size, bool invalidate) override;

protected:
  TKuVWinView(const TKuVWinView& other) = default;

private:
  void Adjust(platform::VPoint delta);
};
