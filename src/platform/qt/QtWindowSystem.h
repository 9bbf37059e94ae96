// The framework's window system on Qt Widgets: peers, the event loop, idle timer, pop-up menus, drags,
// cursors, screens, and the modal and file dialogs.
#pragma once

#include "platform/framework/FileDialogs.h"
#include "platform/framework/Modal.h"
#include "platform/framework/WindowSystem.h"

#include <QPointer>
#include <QTimer>

namespace platform::qt {

// Declares the Qt side of the framework's window system, with the runners for modal and file
// dialogs that it owns and lends out by reference. Idle work goes through a single timer and a
// stored tick function: StartIdleTimer must come before ScheduleIdle has any effect. The flags for
// polling and for a pending wake-up hold back work that must not run inside a poll.
class InputFilter;

// Each call blocks in an event loop of its own until the person has answered.
class QtModalRunner : public ModalRunner {
public:
  CommandNumber RunModal(TWindow& window) override;
  SaveChangesAnswer AskSaveChanges(const std::string& documentTitle) override;
  void ShowError(const std::string& message) override;
  std::int16_t ShowAlert(std::int16_t alertId, const std::string& text) override;
  bool ChooseColor(const std::string& prompt, RGBColor& colour) override;
};

// Cancelling gives an empty list or no value, not an error.
class QtFileDialogs : public FileDialogs {
public:
  std::vector<std::filesystem::path> ChooseFiles(const FileDialogParams& params) override;
  std::optional<std::filesystem::path> PutFile(const FileDialogParams& params) override;
  std::optional<std::filesystem::path> ChooseFolder(const FileDialogParams& params) override;
};

class QtWindowSystem : public WindowSystem {
public:
  QtWindowSystem();
  // Defined in the .cpp file, where InputFilter is a complete type, as destroying the unique_ptr
  // to it requires.
  ~QtWindowSystem() override;

  std::unique_ptr<WindowPeer> MakeWindowPeer(TWindow& window) override;
  std::unique_ptr<ViewPeer> MakeViewPeer(TView& view, ViewPeer& parent) override;
  std::unique_ptr<OverlayPeer> MakeOverlayPeer(OverlayWindow& overlay) override;

  void RunEventLoop() override;
  void QuitEventLoop() override;
  void RunNestedLoop(const std::function<bool()>& done) override;
  void WakeUp() override;
  void RunSoon(std::function<void()> work) override;
  void PollInput() override;
  void DeliverPolledKeys() override;
  void StartIdleTimer(std::function<void()> tick) override;
  void StopIdleTimer() override;
  void ScheduleIdle(std::uint32_t ticks) override;

  std::int16_t PopUpMenu(TPopup& popup) override;
  void RunDrag(DragSession& session) override;
  void MenuBarChanged() override;

  void Beep() override;
  void SetCursor(std::int16_t id) override;
  VRect GetMainScreenBounds() const override;
  VRect GetDesktopBounds() const override;
  std::uint32_t GetDoubleClickTicks() const override;

  ModalRunner& GetModalRunner() override { return fModal; }
  FileDialogs& GetFileDialogs() override { return fFiles; }
  std::int32_t WrappedTextHeight(const std::string& text, std::int32_t width) const override;
  std::string GetClipboardText() const override;
  void SetClipboardText(const std::string& text) override;

private:
  // Installed on the application while this object lives; told when a poll begins and ends.
  std::unique_ptr<InputFilter> fFilter;
  // Starts an idle tick after each input event.
  std::unique_ptr<QObject> fIdleWaker;
  // One shot at a time, started for the soonest tick asked for.
  QTimer fIdleTimer;
  // The idle work; empty while idle ticks are switched off.
  std::function<void()> fTick;
  // Set from WakeUp until its timer fires, so that repeated calls share one wake-up.
  bool fWakePending = false;
  // True while PollInput is handling events; ticks and posted commands wait for it to clear.
  bool fPolling = false;
  QtModalRunner fModal;
  QtFileDialogs fFiles;
};

}  // namespace platform::qt
