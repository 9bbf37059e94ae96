// The Qt window system: event loop, idle timer, menus, drags, cursors, screens and dialogs.
#include "platform/qt/QtWindowSystem.h"

#include "platform/framework/Application.h"
#include "platform/framework/DragDrop.h"
#include "platform/framework/FrameworkText.h"
#include "platform/framework/Input.h"
#include "platform/framework/Popup.h"
#include "platform/framework/View.h"
#include "platform/framework/Window.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtInput.h"
#include "platform/qt/QtOverlay.h"
#include "platform/qt/QtPeers.h"


#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QFontMetrics>
#include <QDrag>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace platform::qt {

namespace {

// Runs the framework on Qt Widgets. InstallBackend creates the one QtWindowSystem and hands it to
// the framework; from then on two event filters on the application watch what arrives, and input
// events ask for an idle tick through ScheduleIdle. One single-shot timer serves the ticks, so
// after a tick nothing more runs until another is asked for. A poll (PollInput) runs events inside
// a computation, and while fPolling is set, ticks and posted commands are put off until it ends.
// The modal dialogs spin their own event loops and correct the framework's idea of the mouse
// button when they return.
constexpr int kIdleInterval = 1000 / 60;

// The events a person makes, and those that follow from them (focus, activation): each is a chance
// for the idle work, which follows the keys held and what the event changed. Paints and timers are
// not: the idle work would then wake the program for nothing, or keep it awake on its own paints.
bool IsInputEvent(QEvent::Type type)
{
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationStateChange:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Sees the application's events without taking part in them: an input event brings the next idle
// tick forward to one tick from now. Before StartIdleTimer and after StopIdleTimer there is no
// tick function, and ScheduleIdle then does nothing.
class IdleWaker : public QObject {
public:
  explicit IdleWaker(QtWindowSystem& system) : fSystem(system) {}
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (IsInputEvent(event->type()))
      fSystem.ScheduleIdle(1);
    // False lets the event go on to the other filter and its receiver; true would swallow it.
    return false;
  }

private:
  QtWindowSystem& fSystem;
};

// A modal window takes every pointer event while it is up, the release of a press that opened it
// included: when it goes, the button is whatever it really is now. Otherwise a tracking begun by
// that press would still think the button held, take the next click in the view as its drag and
// release, and end on whatever tool was chosen meanwhile.
struct ButtonStateAfterModal {
  ButtonStateAfterModal() = default;
  ButtonStateAfterModal(const ButtonStateAfterModal&) = delete;
  ButtonStateAfterModal& operator=(const ButtonStateAfterModal&) = delete;
  ~ButtonStateAfterModal() { input::SetMouseButton((QGuiApplication::mouseButtons() & Qt::LeftButton) != 0); }
};

// Holds the one window system and owns it; the framework gets a plain pointer. It is empty before
// InstallBackend and after UninstallBackend.
std::unique_ptr<QtWindowSystem>& Installed()
{
  static std::unique_ptr<QtWindowSystem> installed;
  return installed;
}

std::filesystem::path ToPath(const QString& text)
{
  return std::filesystem::path(text.toStdString());
}

// Builds the file dialog's filter: two types with the suffixes txt and md give "(*.txt *.md)". No
// types at all give an empty string, which filters nothing.
QString NameFilter(const std::vector<std::uint32_t>& types)
{
  QStringList patterns;
  for (std::uint32_t type : types) {
    std::string suffix = FileTypeSuffix(type);
    // One type without a suffix drops the whole filter, since patterns for the others alone would
    // hide the files of this one.
    if (suffix.empty())
      return {};
    patterns << QStringLiteral("*.") + QString::fromStdString(suffix);
  }
  return patterns.isEmpty() ? QString() : QStringLiteral("(") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

// Maps the framework's cursor numbers to Qt's shapes; a number not listed shows the arrow.
Qt::CursorShape CursorShape(std::int16_t id)
{
  switch (id) {
    case 1000:
      return Qt::CrossCursor;
    case 1001:
      return Qt::OpenHandCursor;
    case 1002:
      return Qt::ClosedHandCursor;
    case 1003:
      return Qt::PointingHandCursor;
    case 1004:
      return Qt::DragCopyCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// An alert opens over the front window, a third of the way down, where the person is looking,
// rather than wherever the window manager puts a window that names no place. It is only placed,
// not parented: the window may close while the alert is up.
void PlaceOverFrontWindow(QWidget& box)
{
  // Without an application, a front window, a Qt peer or a visible frame, the box is left where it
  // would open anyway.
  TWindow* front = gApplication != nullptr ? gApplication->GetFrontWindow() : nullptr;
  auto* peer = front != nullptr ? dynamic_cast<QtWindowPeer*>(front->GetWindowPeer()) : nullptr;
  if (peer == nullptr || peer->GetFrame() == nullptr || !peer->GetFrame()->isVisible())
    return;
  const QRect over = peer->GetFrame()->frameGeometry();
  // The box has not been shown yet, so its size hint stands in for its size.
  const QSize size = box.sizeHint();
  // VRect takes top, left, bottom, right and VPoint the vertical part first, the reverse of Qt's
  // order. Bottom and right are computed from height and width because QRect::bottom() and right()
  // name the last pixel inside, one less.
  const VPoint corner = DialogPlaceOver(VRect{over.top(), over.left(), over.top() + over.height(), over.left() + over.width()},
                                        VPoint{size.height(), size.width()});
  QPoint place(corner.h, corner.v);
  if (QScreen* screen = peer->GetFrame()->screen()) {
    const QRect desk = screen->availableGeometry();
    // Keeps the box on the window's screen. With a desk from 0 to 1919 and a box 500 wide, x stays
    // within 0 to 1419. A box wider than the desk would put the upper bound below the lower, which
    // std::clamp does not allow; the max makes both bounds the desk's left edge instead.
    place.setX(std::clamp(place.x(), desk.left(), std::max(desk.left(), desk.right() - size.width())));
    place.setY(std::clamp(place.y(), desk.top(), std::max(desk.top(), desk.bottom() - size.height())));
  }
  box.move(place);
}

}  // namespace

// A second call changes nothing, so the window system in use is not replaced under the framework.
void InstallBackend()
{
  if (Installed() != nullptr)
    return;
  Installed() = std::make_unique<QtWindowSystem>();
  WindowSystem::Install(Installed().get());
}

void UninstallBackend()
{
  if (Installed() == nullptr)
    return;
  // The framework lets go of the pointer before the object behind it is destroyed.
  WindowSystem::Install(nullptr);
  Installed().reset();
}

// Runs the window modally until it is dismissed or closed, and answers its dismisser, or its
// cancel button when it closed without one. The window is still read after the loop, so the object
// must outlive its own closing.
CommandNumber QtModalRunner::RunModal(TWindow& window)
{
  // Declared first, so it is destroyed last: the button is read once everything else in the method
  // is done.
  ButtonStateAfterModal button;
  if (auto* peer = dynamic_cast<QtWindowPeer*>(window.GetWindowPeer())) {
    WindowFrame* frame = peer->GetFrame();
    // Qt applies a change of modality when a window is shown, so a visible frame is hidden first
    // and shown again after. A frame that was hidden stays hidden.
    if (frame->windowModality() != Qt::ApplicationModal) {
      bool visible = frame->isVisible();
      frame->hide();
      frame->setWindowModality(Qt::ApplicationModal);
      frame->setVisible(visible);
    }
  }
  WindowSystem::Get()->RunNestedLoop([&window] { return window.IsDismissed() || !window.IsOpen(); });
  return static_cast<CommandNumber>(window.IsDismissed() ? window.GetDismisser() : window.GetCancelButton());
}

SaveChangesAnswer QtModalRunner::AskSaveChanges(const std::string& documentTitle)
{
  ButtonStateAfterModal button;
  QMessageBox box(QMessageBox::Warning, ToQString(documentTitle), ToQString(SaveChangesQuestion(documentTitle)),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  PlaceOverFrontWindow(box);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
      return SaveChangesAnswer::DontSave;
    // Cancel, and a box closed without an answer, both keep the document open to the person's
    // changes.
    default:
      return SaveChangesAnswer::Cancel;
  }
}

void QtModalRunner::ShowError(const std::string& message)
{
  ButtonStateAfterModal button;
  QMessageBox box(QMessageBox::Critical, QString(), ToQString(message), QMessageBox::Ok);
  // The words of a failure can be selected and copied, to look the reason up or pass it on.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  PlaceOverFrontWindow(box);
  box.exec();
}

// Answers the number of the pressed button, counted from 1 in the order of GetAlertButtons: the
// second of three gives 2. If no button of the list was pressed the answer is 1, the default
// button's number.
std::int16_t QtModalRunner::ShowAlert(std::int16_t alertId, const std::string& text)
{
  ButtonStateAfterModal button;
  QMessageBox box(QMessageBox::Information, QString(), ToQString(text));
  std::vector<QAbstractButton*> buttons;
  // All buttons get the same role; the place in this list, not the role, tells them apart
  // afterwards.
  for (const std::string& title : GetAlertButtons(alertId))
    buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
  box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  PlaceOverFrontWindow(box);
  box.exec();
  auto pressed = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  return pressed == buttons.end() ? 1 : static_cast<std::int16_t>(pressed - buttons.begin() + 1);
}

// Answers false and leaves the colour untouched when the dialog is cancelled, which Qt reports as
// an invalid colour.
bool QtModalRunner::ChooseColor(const std::string& prompt, RGBColor& colour)
{
  ButtonStateAfterModal button;
  QColor chosen = QColorDialog::getColor(ToQColor(colour), nullptr, ToQString(prompt));
  if (!chosen.isValid())
    return false;
  // Takes the channels at 16 bits each, from 0 to 65535; the alpha channel is dropped.
  QRgba64 wide = chosen.rgba64();
  colour = {wide.red(), wide.green(), wide.blue()};
  return true;
}

// Answers an empty list when the person cancels, whether one file or several may be chosen.
std::vector<std::filesystem::path> QtFileDialogs::ChooseFiles(const FileDialogParams& params)
{
  QString folder = QString::fromStdString(params.defaultLocation.string());
  QString filter = NameFilter(params.fileTypes);
  std::vector<std::filesystem::path> chosen;
  if (params.allowMultiple) {
    for (const QString& file : QFileDialog::getOpenFileNames(nullptr, ToQString(params.prompt), folder, filter))
      chosen.push_back(ToPath(file));
  } else if (QString file = QFileDialog::getOpenFileName(nullptr, ToQString(params.prompt), folder, filter); !file.isEmpty()) {
    chosen.push_back(ToPath(file));
  }
  return chosen;
}

std::optional<std::filesystem::path> QtFileDialogs::PutFile(const FileDialogParams& params)
{
  // A dialog object rather than Qt's ready-made save function, because the default suffix, added
  // to a typed name that has none, can be set only on an object.
  QFileDialog dialog(nullptr, ToQString(params.prompt), QString::fromStdString(params.defaultLocation.string()));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QString::fromStdString(params.defaultSuffix));
  dialog.selectFile(ToQString(params.defaultName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return ToPath(dialog.selectedFiles().constFirst());
}

std::optional<std::filesystem::path> QtFileDialogs::ChooseFolder(const FileDialogParams& params)
{
  QString folder = QFileDialog::getExistingDirectory(nullptr, ToQString(params.prompt),
                                                     QString::fromStdString(params.defaultLocation.string()));
  if (folder.isEmpty())
    return std::nullopt;
  return ToPath(folder);
}

QtWindowSystem::QtWindowSystem() : fFilter(std::make_unique<InputFilter>()), fIdleWaker(std::make_unique<IdleWaker>(*this))
{
  // Closing the last window does not end the program; the event loop runs until QuitEventLoop.
  QApplication::setQuitOnLastWindowClosed(false);
  qApp->installEventFilter(fFilter.get());
  // Qt asks the filter installed last first, so the idle waker sees an event even when the input
  // filter then consumes it.
  qApp->installEventFilter(fIdleWaker.get());
  fIdleTimer.setSingleShot(true);
  QObject::connect(&fIdleTimer, &QTimer::timeout, &fIdleTimer, [this] {
    if (!fTick)
      return;
    // A poll inside a long computation is no time for idle work: it comes after the computation.
    if (fPolling)
      ScheduleIdle(1);
    else
      fTick();
  });
  // When the program comes to the front, the application is told through RunProtected. The timer
  // is the connection's context, so the connection goes with the window system.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &fIdleTimer, [](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && gApplication != nullptr)
      gApplication->RunProtected([] { gApplication->ApplicationBecameTarget(); });
  });
}

QtWindowSystem::~QtWindowSystem()
{
  fIdleTimer.stop();
  // The window system may outlive the application object, which has then already dropped its
  // filters.
  if (qApp != nullptr) {
    qApp->removeEventFilter(fIdleWaker.get());
    qApp->removeEventFilter(fFilter.get());
  }
}

std::unique_ptr<WindowPeer> QtWindowSystem::MakeWindowPeer(TWindow& window)
{
  return platform::qt::MakeWindowPeer(window);
}

std::unique_ptr<ViewPeer> QtWindowSystem::MakeViewPeer(TView& view, ViewPeer& parent)
{
  return platform::qt::MakeViewPeer(view, parent);
}

std::unique_ptr<OverlayPeer> QtWindowSystem::MakeOverlayPeer(OverlayWindow& overlay)
{
  return std::make_unique<QtOverlayPeer>(overlay);
}

void QtWindowSystem::RunEventLoop()
{
  QApplication::exec();
}

void QtWindowSystem::QuitEventLoop()
{
  QApplication::exit(0);
}

// Tests the condition before the first wait and again after each batch of events. The wait blocks
// until something arrives, so whatever makes the condition true has to happen through an event, or
// the loop sleeps on.
void QtWindowSystem::RunNestedLoop(const std::function<bool()>& done)
{
  while (!done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Puts the work on the event loop, to run after the current handler returns. It is tied to the
// application object, not to this window system, so the system is looked up again afterwards; the
// idle tick then follows what the work changed.
void QtWindowSystem::RunSoon(std::function<void()> work)
{
  QTimer::singleShot(0, qApp, [work = std::move(work)] {
    if (gApplication != nullptr)
      gApplication->RunProtected(work);
    else
      work();
    if (WindowSystem* system = WindowSystem::Get())
      system->ScheduleIdle(1);
  });
}

// Asks the event loop to process posted commands. Several calls before it gets there make one
// wake-up.
void QtWindowSystem::WakeUp()
{
  if (fWakePending)
    return;
  fWakePending = true;
  // The idle timer as context: a wake-up still pending when the window system goes is dropped with it.
  QTimer::singleShot(0, &fIdleTimer, [this] {
    // Cleared before anything else, so that a command posted during the processing can ask for a
    // new wake-up, and so that the retry below is not turned away as already pending.
    fWakePending = false;
    // Commands must not run in the middle of the computation that is polling, so the wake-up is
    // asked for again.
    if (fPolling) {
      WakeUp();
      return;
    }
    if (gApplication != nullptr)
      gApplication->ProcessPostedCommands();
  });
}

// Handles the events already waiting, without blocking, from inside a long computation. Handlers
// run here may poll in turn; the inner call returns at once, so it cannot clear the flags while
// the outer poll still needs them.
void QtWindowSystem::PollInput()
{
  if (fPolling)
    return;
  fPolling = true;
  fFilter->SetPolling(true);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  fFilter->SetPolling(false);
  fPolling = false;
}

void QtWindowSystem::DeliverPolledKeys()
{
  fFilter->DeliverPolledKeys();
}

// Keeps the tick function and starts the first tick, about 16 ms away. Later ticks come from
// ScheduleIdle.
void QtWindowSystem::StartIdleTimer(std::function<void()> tick)
{
  fTick = std::move(tick);
  fIdleTimer.start(kIdleInterval);
}

void QtWindowSystem::StopIdleTimer()
{
  fIdleTimer.stop();
  // Without a tick function ScheduleIdle refuses, so later input events cannot start the timer
  // again.
  fTick = nullptr;
}

// Asks for an idle tick no later than the given number of ticks from now. The earliest request
// wins: a timer due sooner is left alone, one due later is started anew. kMaxIdleTime asks for
// nothing.
void QtWindowSystem::ScheduleIdle(std::uint32_t ticks)
{
  if (!fTick || ticks == kMaxIdleTime)
    return;
  // One tick is 1000 / 60 = 16 ms in whole numbers. The cap of 3600 ticks gives at most 57600 ms
  // and keeps the product well within an int.
  const int wait = int(std::min<std::uint32_t>(ticks, 60u * 60u)) * kIdleInterval;
  if (fIdleTimer.isActive() && fIdleTimer.remainingTime() <= wait)
    return;
  fIdleTimer.start(wait);
}

// Shows the popup's items as a menu and answers the chosen item's number from 1, or 0 when nothing
// was chosen or the view has no Qt widget.
std::int16_t QtWindowSystem::PopUpMenu(TPopup& popup)
{
  ViewWidget* widget = WidgetOf(popup);
  if (widget == nullptr)
    return 0;
  QMenu menu;
  std::vector<QAction*> actions;
  for (const TPopup::Item& item : popup.GetItems()) {
    if (item.separator) {
      // Separators are kept in the list too, so that places match item numbers: in A, separator,
      // B, choosing B gives 3.
      actions.push_back(menu.addSeparator());
      continue;
    }
    QAction* action = menu.addAction(ToQString(item.text));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    actions.push_back(action);
  }
  QAction* current = popup.GetCurrentItem() >= 1 ? actions[static_cast<std::size_t>(popup.GetCurrentItem() - 1)] : nullptr;
  // Given the current item's action, Qt places the menu so that this item, not the first, lies at
  // the widget's top left corner.
  QAction* chosen = menu.exec(widget->mapToGlobal(QPoint(0, 0)), current);
  for (std::size_t i = 0; i < actions.size(); ++i)
    if (actions[i] == chosen && chosen != nullptr)
      return static_cast<std::int16_t>(i + 1);
  return 0;
}

// Runs the drag to its end before returning. The session is abandoned when its source has no
// widget to drag from, or when no target accepted the drop.
void QtWindowSystem::RunDrag(DragSession& session)
{
  TView* source = session.GetSourceView();
  ViewWidget* widget = source != nullptr ? WidgetOf(*source) : nullptr;
  if (widget == nullptr) {
    session.Abandon();
    return;
  }
  auto* data = new QMimeData;
  // The drag announces the names of the items' flavours with empty contents.
  for (const auto& item : session.GetItems())
    for (std::uint32_t flavour : item.flavours)
      data->setData(QString::fromStdString(MimeTypeForFlavour(flavour)), QByteArray());
  QDrag drag(widget);
  drag.setMimeData(data);
  if (drag.exec(Qt::CopyAction | Qt::MoveAction) == Qt::IgnoreAction)
    session.Abandon();
}

void QtWindowSystem::MenuBarChanged()
{
  ForEachWindowFrame([](WindowFrame& frame) { frame.RebuildMenuBar(); });
}

// Clipboard text crosses as UTF-8 in both directions, not through ToQString.
std::string QtWindowSystem::GetClipboardText() const
{
  return QGuiApplication::clipboard()->text().toStdString();
}

void QtWindowSystem::SetClipboardText(const std::string& text)
{
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtWindowSystem::Beep()
{
  QApplication::beep();
}

void QtWindowSystem::SetCursor(std::int16_t id)
{
  // Sets the cursor of the widget under the pointer; nothing happens when the pointer is over none
  // of the program's widgets.
  if (QWidget* under = QApplication::widgetAt(QCursor::pos()))
    under->setCursor(CursorShape(id));
}

VRect QtWindowSystem::GetMainScreenBounds() const
{
  QScreen* screen = QGuiApplication::primaryScreen();
  // The fallback without a screen reads top, left, bottom, right: 1280 wide and 1024 high.
  return screen != nullptr ? FromQRect(screen->geometry()) : VRect{0, 0, 1024, 1280};
}

VRect QtWindowSystem::GetDesktopBounds() const
{
  // The available geometry leaves out panels and docks, unlike the main screen's bounds.
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? FromQRect(screen->availableGeometry()) : VRect{0, 0, 1024, 1280};
}

std::int32_t QtWindowSystem::WrappedTextHeight(const std::string& text, std::int32_t width) const
{
  return StaticTextHeight(QFontMetrics(QApplication::font()), width, ToQString(text));
}

std::uint32_t QtWindowSystem::GetDoubleClickTicks() const
{
  // Milliseconds to sixtieths of a second, rounded down: 400 ms gives 400 * 60 / 1000 = 24 ticks.
  return static_cast<std::uint32_t>(QApplication::doubleClickInterval() * 60 / 1000);
}

}  // namespace platform::qt
