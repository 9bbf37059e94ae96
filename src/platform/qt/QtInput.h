// Keyboard and mouse translation between Qt and the framework, and the filter that routes keys.
#pragma once

#include "platform/framework/EventHandler.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <Qt>

#include <memory>
#include <vector>

namespace platform::qt {

// Ctrl is Command, Alt is Option, Meta is Control, Shift is Shift.
std::uint16_t ModifiersFromQt(Qt::KeyboardModifiers modifiers);
// A Qt key as the framework sees it: special keys as their characters, Command combinations as the
// unshifted character of the key.
TKeyEvent KeyEventFromQt(const QKeyEvent& event);
// The key-map code of a Qt key (0 for keys the framework does not name).
KeyCode KeyCodeFromQt(int key);

// Installed on the application: keeps the key map, sends keys to the framework's target and lets the
// platform's text controls take the keys the framework passes on. While the key map is polled, input
// events are taken into the key map and go no further.
class InputFilter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void SetPolling(bool polling) { fPolling = polling; }
  // Posts the keys and wheel turns taken while polling (Escape left out) to their receivers, then
  // the requests to close a window taken meanwhile, and forgets them.
  void DeliverPolledKeys();

private:
  bool HandleKey(QObject* watched, QKeyEvent& event, bool pressed);

  // A key or a wheel turn taken while polling.
  struct PolledKey {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::vector<PolledKey> fPolled;
  // Windows asked to close while polling: the request would open its save question inside the poll,
  // where every click and key of it is taken into the key map, so it waits for the poll's end.
  std::vector<QPointer<QWidget>> fPolledCloses;
  bool fPolling = false;
  bool fForwarding = false;
};

}  // namespace platform::qt
