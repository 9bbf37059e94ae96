// The dialog services the foundation's alerts, questions, status messages and sounds go through.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// A screen position of a dialog window; (0, 0) stands for "no position".
struct DialogPoint {
  std::int32_t h = 0;
  std::int32_t v = 0;
};

// What runs when a posted alert command is carried out: it shows general message `message`.
using PostedAlertShow = void (*)(std::int32_t message);

// The window system's side of alerts, question dialogs, the status line, sounds and the Option key.
// The user-interface layer registers its implementation at start-up (SetDialogServer); until then,
// and in headless runs, the foundation answers every request with a text fallback.
class DialogServer {
public:
  virtual ~DialogServer() = default;

  // Runs modal alert `alertId` with `text` as its first parameter, the arrow cursor shown.
  // Answers the number of the item that closed it.
  virtual std::int16_t ShowAlert(std::int16_t alertId, std::string_view text) = 0;

  // Builds the dialog of view resource `viewId`, puts `text` in its static text 'stat', moves it to
  // `position` unless that is (0, 0), runs it modally, stores in `position` where the user left it,
  // then closes it. Answers the four-character command that dismissed it ('okok' for OK), or 0
  // when the dialog cannot be built.
  virtual std::uint32_t PoseQuestion(std::int16_t viewId, std::string_view text,
                                     DialogPoint& position) = 0;

  // Posts command `command` carrying general message `message` to the application; when the event
  // loop carries the command out, it calls show(message).
  virtual void PostAlert(std::int32_t command, std::int32_t message, PostedAlertShow show) = 0;

  // Shows `text` in the status line of the main window of the document whose drawing view is the
  // current target; does nothing when there is no such view or window.
  virtual void ShowStatusText(std::string_view text) = 0;

  // Plays sound resource `soundId` and waits for its end; false when the program has no such sound.
  virtual bool PlaySound(std::int16_t soundId) = 0;

  // The system beep.
  virtual void Beep() = 0;

  // Whether the Option key (Alt) is held now.
  virtual bool IsOptionKeyDown() = 0;
};

// Registers the server the foundation uses from now on (null: none) and answers the previous one.
// The caller keeps ownership.
DialogServer* SetDialogServer(DialogServer* server);

// The registered server, or null when none is.
DialogServer* RegisteredDialogServer();

}  // namespace platform
