// Translation of Qt keyboard events and the key-routing filter.
#include "platform/qt/QtInput.h"

#include "platform/framework/Application.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Input.h"
#include "platform/framework/Window.h"
#include "platform/qt/QtPeers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <algorithm>

namespace platform::qt {

namespace {

char16_t SpecialCharacter(int key)
{
  switch (key) {
    case Qt::Key_Left:
      return kLeftArrowChar;
    case Qt::Key_Right:
      return kRightArrowChar;
    case Qt::Key_Up:
      return kUpArrowChar;
    case Qt::Key_Down:
      return kDownArrowChar;
    case Qt::Key_Escape:
      return kEscapeChar;
    case Qt::Key_Return:
      return kReturnChar;
    case Qt::Key_Enter:
      return kEnterChar;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return kTabChar;
    case Qt::Key_Backspace:
      return kBackspaceChar;
    case Qt::Key_Delete:
      return kDeleteChar;
    case Qt::Key_Home:
      return kHomeChar;
    case Qt::Key_End:
      return kEndChar;
    case Qt::Key_PageUp:
      return kPageUpChar;
    case Qt::Key_PageDown:
      return kPageDownChar;
    default:
      return 0;
  }
}

char16_t LowerLatin(int key)
{
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<char16_t>(u'a' + (key - Qt::Key_A));
  if (key > 0 && key < 0x80)
    return static_cast<char16_t>(key);
  return 0;
}

// The edit text whose native editor received the event, when it is one.
TEditText* EditTextOf(QObject* watched)
{
  for (QObject* o = watched; o != nullptr; o = o->parent())
    if (auto* widget = dynamic_cast<ViewWidget*>(o))
      return dynamic_cast<TEditText*>(widget->GetView());
  return nullptr;
}

bool IsNativeEditor(QObject* watched)
{
  return qobject_cast<QLineEdit*>(watched) != nullptr || qobject_cast<QPlainTextEdit*>(watched) != nullptr
         || (watched->parent() != nullptr && qobject_cast<QPlainTextEdit*>(watched->parent()) != nullptr);
}

bool IsOurs(QObject* watched)
{
  // A window of ours that holds the keyboard itself (a palette clicked on its title bar, where
  // nothing inside has the focus) hears the program's keys as its content does.
  if (dynamic_cast<WindowFrame*>(watched) != nullptr)
    return true;
  for (QObject* o = watched; o != nullptr; o = o->parent())
    if (dynamic_cast<ViewWidget*>(o) != nullptr)
      return true;
  return false;
}

bool IsInput(QEvent::Type type)
{
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint16_t ModifiersFromQt(Qt::KeyboardModifiers modifiers)
{
  std::uint16_t result = 0;
  if (modifiers & Qt::ShiftModifier)
    result |= kShiftKey;
  if (modifiers & Qt::ControlModifier)
    result |= kCommandKey;
  if (modifiers & Qt::AltModifier)
    result |= kOptionKey;
  if (modifiers & Qt::MetaModifier)
    result |= kControlKey;
  return result;
}

KeyCode KeyCodeFromQt(int key)
{
  if (char16_t special = SpecialCharacter(key))
    return special;
  return LowerLatin(key);
}

TKeyEvent KeyEventFromQt(const QKeyEvent& event)
{
  TKeyEvent k;
  k.modifiers = ModifiersFromQt(event.modifiers());
  k.autoRepeat = event.isAutoRepeat();
  k.key = KeyCodeFromQt(event.key());
  if (char16_t special = SpecialCharacter(event.key())) {
    k.text = std::u16string(1, special);
  } else if (k.Has(kCommandKey) && k.key != 0) {
    k.text = std::u16string(1, static_cast<char16_t>(k.key));
  } else {
    k.text = FromQString(event.text());
  }
  return k;
}

bool InputFilter::HandleKey(QObject* watched, QKeyEvent& event, bool pressed)
{
  KeyCode code = KeyCodeFromQt(event.key());
  input::SetModifiers(ModifiersFromQt(event.modifiers()));
  if (code != 0) {
    if (pressed)
      input::KeyPressed(code, event.isAutoRepeat());
    else if (!event.isAutoRepeat())
      input::KeyReleased(code);
  }
  if (fPolling) {
    if (event.key() != Qt::Key_Escape)
      fPolled.push_back({watched, std::make_unique<QKeyEvent>(event.type(), event.key(), event.modifiers(), event.text(),
                                                             event.isAutoRepeat(), event.count())});
    return true;
  }
  // A key that finds the menu bar holding the keyboard after a menu closed (typed before the bar
  // could give the keyboard back) goes where the bar gives it.
  if (auto* bar = qobject_cast<QMenuBar*>(watched); bar != nullptr && !fForwarding)
    if (auto* frame = dynamic_cast<WindowFrame*>(bar->window()))
      if (QWidget* focus = frame->GiveKeysBackFromMenuBar()) {
        QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(), event.count());
        QApplication::sendEvent(focus, &copy);
        return true;
      }
  if (fForwarding || gApplication == nullptr || !IsOurs(watched))
    return false;
  // A key the focus widget left is offered again to its parents; it was dispatched already.
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && watched != focus && IsOurs(focus))
    return true;
  // The field that shows the text cursor is the one typed in: a key that reaches it while the keys
  // are elsewhere takes the keyboard for it first, or goes nowhere when the target may not let go.
  if (TEditText* field = IsNativeEditor(watched) && watched == focus ? EditTextOf(watched) : nullptr;
      pressed && field != nullptr && !field->IsTarget()) {
    bool became = false;
    gApplication->RunProtected([&] { became = field->BecomeTarget(); });
    if (!became)
      return true;
  }
  TKeyEvent k = KeyEventFromQt(event);
  bool native = false;
  if (pressed)
    gApplication->RunProtected([&] { native = gApplication->DispatchKeyDown(k); });
  else
    gApplication->RunProtected([&] { gApplication->DispatchKeyUp(k); });
  if (!pressed)
    return !IsNativeEditor(watched);
  if (!native)
    return true;
  auto* target = dynamic_cast<TEditText*>(TEventHandler::GetTarget());
  if (target == nullptr)
    return true;
  if (IsNativeEditor(watched) && EditTextOf(watched) == target)
    return false;
  // The key reached another widget of ours: hand it to the target's own editor.
  if (auto* peer = dynamic_cast<QtViewPeer*>(target->GetPeer()))
    if (QWidget* editor = peer->GetWidget()->GetNativeEditor()) {
      QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(), event.count());
      fForwarding = true;
      QApplication::sendEvent(editor, &copy);
      fForwarding = false;
    }
  return true;
}

void InputFilter::DeliverPolledKeys()
{
  std::vector<PolledKey> polled;
  polled.swap(fPolled);
  // The pointer's moves were held back during the loop. The widget under the pointer hears first
  // where it is now, so that the cross-hair follows and the keys typed there (a zoom centred on
  // the pointer) act where the person pointed.
  const QPoint global = QCursor::pos();
  if (QWidget* under = QApplication::widgetAt(global); under != nullptr && IsOurs(under))
    QCoreApplication::postEvent(under, new QMouseEvent(QEvent::MouseMove, QPointF(under->mapFromGlobal(global)),
                                                       QPointF(global), Qt::NoButton, QGuiApplication::mouseButtons(),
                                                       QGuiApplication::keyboardModifiers()));
  for (PolledKey& key : polled)
    if (key.receiver != nullptr)
      QCoreApplication::postEvent(key.receiver, key.event.release());
  std::vector<QPointer<QWidget>> closes;
  closes.swap(fPolledCloses);
  for (const QPointer<QWidget>& frame : closes)
    if (frame != nullptr)
      QCoreApplication::postEvent(frame, new QCloseEvent);
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event)
{
  QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
    return HandleKey(watched, *static_cast<QKeyEvent*>(event), type == QEvent::KeyPress);
  if (fPolling && type == QEvent::Wheel) {
    // A wheel turn is a zoom asked for: it waits, as a typed key does, for the loop's end, and
    // counts as input for a loop that gives way to it. It is taken where it first arrives (the
    // window, before its widget), and goes there again.
    input::WheelTurned();
    fPolled.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
  }
  if (fPolling && IsInput(type))
    return true;
  if (fPolling && type == QEvent::Close)
    if (auto* frame = dynamic_cast<WindowFrame*>(watched)) {
      // Ignored, or the widget would be hidden as if it had agreed to close.
      event->ignore();
      if (std::find(fPolledCloses.begin(), fPolledCloses.end(), frame) == fPolledCloses.end())
        fPolledCloses.emplace_back(frame);
      if (TWindow* window = frame->GetWindow(); window != nullptr && !window->IsFloating())
        input::RequestStop();
      return true;
    }
  return false;
}

}  // namespace platform::qt
