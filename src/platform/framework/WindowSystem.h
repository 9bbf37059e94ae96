// The interface a window-system backend implements for the framework: native peers of windows and views,
// the event loop, pop-up menus, drags, cursors, sounds and screens. Without a backend the framework runs
// headless: views keep their state, nothing is shown.
#pragma once

#include "platform/framework/ViewCoords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform {

class Port;
class TView;
class TWindow;
class TPopup;
class DragSession;
class OverlayWindow;
class ModalRunner;
class FileDialogs;

// The native counterpart of one view. The view tells it what changed; the peer shows it.
class ViewPeer {
public:
  virtual ~ViewPeer() = default;
  virtual void FrameChanged() = 0;
  virtual void ShownChanged() = 0;
  virtual void EnabledChanged() = 0;
  // Value, title, items, hilite or text of a control changed.
  virtual void StateChanged() = 0;
  // The area (view coordinates) must be drawn again at the next update.
  virtual void Invalidate(const VRect& area) = 0;
  // Draws what is invalid now.
  virtual void UpdateNow() = 0;
  // Shows the view's backing image: at once, or when the paint in progress ends. With areas (view
  // coordinates), only those changed since it was last shown.
  virtual void ShowBackingImage(std::span<const VRect> areas) = 0;
  // Draws the platform's standard look of the view's kind (a button, a check box ...), during Draw.
  virtual void DrawNative(Port& port, const VRect& area) = 0;
  // Draws one row of a text list in the standard look, during Draw.
  virtual void DrawListRow(Port& port, const VRect& rowRect, const std::string& text, bool highlighted) = 0;
  // The view became the target: the keyboard goes to the peer.
  virtual void TakeKeyboardFocus() = 0;
};

// The native counterpart of a window.
class WindowPeer : public ViewPeer {
public:
  virtual void TitleChanged() = 0;
  virtual void BringToFront(bool activate) = 0;
  // The window's frame with its title bar and border, in global coordinates.
  virtual VRect GetStructureFrame() const = 0;
  // All the window manager draws around the window: the structure frame, its borders and any handle.
  virtual VRect GetOuterFrame() const = 0;
  // The window system no longer holds the window maximised, so the window may be placed again.
  virtual void LeaveMaximised() = 0;
};

// The native counterpart of the transparent overlay of a view.
class OverlayPeer {
public:
  virtual ~OverlayPeer() = default;
  virtual void ShownChanged() = 0;
  virtual void BringToFront() = 0;
  // Empties the picture and answers a port that draws into it (view coordinates); null when the
  // owner view has no native peer.
  virtual Port* BeginDrawing() = 0;
  // Shows the picture drawn since BeginDrawing.
  virtual void EndDrawing() = 0;
};

// A window-system backend; one is installed at start-up (none in headless tests).
class WindowSystem {
public:
  virtual ~WindowSystem() = default;

  static WindowSystem* Get();
  // Installs the backend (null: headless). The caller keeps it alive while installed.
  static void Install(WindowSystem* system);

  virtual std::unique_ptr<WindowPeer> MakeWindowPeer(TWindow& window) = 0;
  virtual std::unique_ptr<ViewPeer> MakeViewPeer(TView& view, ViewPeer& parent) = 0;
  // The overlay's peer, a layer of its owner view's peer.
  virtual std::unique_ptr<OverlayPeer> MakeOverlayPeer(OverlayWindow& overlay) = 0;

  // Runs the event loop until QuitEventLoop.
  virtual void RunEventLoop() = 0;
  virtual void QuitEventLoop() = 0;
  // Runs a nested loop (a modal dialog) until done answers true.
  virtual void RunNestedLoop(const std::function<bool()>& done) = 0;
  // Something was posted: the loop must come round to the dispatcher soon.
  virtual void WakeUp() = 0;
  // Runs work from the event loop soon, after the event being handled (a paint) has ended.
  virtual void RunSoon(std::function<void()> work) = 0;
  // Takes pending keyboard input into the key map without dispatching it.
  virtual void PollInput() = 0;
  // Hands the keys that polls took to their receivers, in the order typed, once the long loop that
  // polled has ended; Escape, which only stops loops, is dropped.
  virtual void DeliverPolledKeys() {}
  // Starts the idle timer: tick() is called from the loop within a tick of every input event, and
  // otherwise only when ScheduleIdle asked for it, so that a program with nothing to do sleeps.
  virtual void StartIdleTimer(std::function<void()> tick) = 0;
  virtual void StopIdleTimer() = 0;
  // The next tick within that many ticks at the latest (an earlier one already due stays);
  // kMaxIdleTime asks for none.
  virtual void ScheduleIdle(std::uint32_t ticks) = 0;

  // Shows a pop-up menu's items at the control and answers the item chosen (0: none).
  virtual std::int16_t PopUpMenu(TPopup& popup) = 0;
  // Runs a drag session with the platform's drag and drop until the drop or the abandon.
  virtual void RunDrag(DragSession& session) = 0;
  // The menu bar's contents changed.
  virtual void MenuBarChanged() = 0;

  virtual void Beep() = 0;
  // Shows cursor id (0 the arrow, 1000 to 1004 the program's cursors).
  virtual void SetCursor(std::int16_t id) = 0;
  virtual VRect GetMainScreenBounds() const = 0;
  // The part of the screens that windows may use (without docks and panels).
  virtual VRect GetDesktopBounds() const = 0;
  virtual std::uint32_t GetDoubleClickTicks() const = 0;
  // The height a static text field of that width needs to show the text wrapped at whole words;
  // 0 where the backend cannot measure text.
  virtual std::int32_t WrappedTextHeight(const std::string&, std::int32_t) const { return 0; }

  virtual ModalRunner& GetModalRunner() = 0;
  virtual FileDialogs& GetFileDialogs() = 0;

  // The system clipboard's text (UTF-8). A backend without a clipboard of its own keeps the text
  // within the process.
  virtual std::string GetClipboardText() const { return fProcessClipboard; }
  virtual void SetClipboardText(const std::string& text) { fProcessClipboard = text; }

private:
  std::string fProcessClipboard;
};

// Services that work with or without a backend.
void Beep();
// Plays sound id; a beep stands in for a sound the program does not have.
void PlaySound(std::int16_t id);
void SetCursor(std::int16_t id);
VRect GetMainScreenBounds();
VRect GetDesktopBounds();
std::int32_t WrappedTextHeight(const std::string& text, std::int32_t width);
// The clipboard's text (UTF-8): the system's with a backend, the process's own without.
std::string GetClipboardText();
void SetClipboardText(const std::string& text);

}  // namespace platform
