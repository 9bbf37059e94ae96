// The Qt peers of views and windows: widgets that draw the views and hand their events to the framework.
#pragma once

#include "platform/framework/WindowSystem.h"
#include "platform/graphics/Text.h"

#include <QWidget>

#include <string>
#include <vector>

struct RGBColor;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QScrollBar;
class QVBoxLayout;

namespace platform {
class TView;
class TWindow;
class TEditText;
class TScrollBar;
}  // namespace platform

namespace platform::qt {

class WindowFrame;

// The widget of one view (for a window: its content area). Pointer events go to the view's window.
class ViewWidget : public QWidget {
public:
  ViewWidget(TView& view, QWidget* parent);
  // The view, or null once the view has left its peer.
  TView* GetView() const { return fView; }
  void ForgetView() { fView = nullptr; }
  // The platform text control that edits the view's text, if any.
  virtual QWidget* GetNativeEditor() const { return nullptr; }
  // Makes the native control show the view's state.
  virtual void SyncFromView() {}
  // The painter of the paint event in progress (null outside it).
  QPainter* GetPainter() const { return fPainter; }
  TWindow* GetViewWindow() const;
  // A view with a backing image: draws the invalid area into it soon, outside any paint.
  void ScheduleBackingDraw();
  // Shows the backing image now, or after the paint in progress: only the given areas when there are
  // any.
  void ShowBackingImage(std::span<const VRect> areas);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

private:
  void SendMouse(QMouseEvent& event, int kind);
  void ReportPointerGone();
  void PaintBackingImage(QPainter& painter, const QRect& area);

  TView* fView;
  QPainter* fPainter = nullptr;
  bool fBackingDrawScheduled = false;
};

// A text field's widget: a line edit (or a plain text edit for multi-line views) filling it.
class EditWidget : public ViewWidget {
public:
  EditWidget(TEditText& view, QWidget* parent);
  QWidget* GetNativeEditor() const override;
  void SyncFromView() override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TEditText& Edit() const;
  // The field's text shown in the font, face, size and colour of a text style.
  void ShowInStyle(const TextStyle& style);

  QLineEdit* fLine = nullptr;
  QPlainTextEdit* fText = nullptr;
  bool fSyncing = false;
};

// A scroll bar's widget: the platform's scroll bar, whose actions go to the view's tracking.
class ScrollWidget : public ViewWidget {
public:
  ScrollWidget(TScrollBar& view, QWidget* parent);
  void SyncFromView() override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void Action(int action);

  QScrollBar* fBar;
  bool fSyncing = false;
};

// What the peers of views and of windows share: the widget they drive.
class QtPeerBase {
public:
  explicit QtPeerBase(ViewWidget* widget) : fWidget(widget) {}
  virtual ~QtPeerBase();
  ViewWidget* GetWidget() const { return fWidget; }

protected:
  ViewWidget* fWidget;
};

// A peer's operations on its widget, for the peers of views (Peer = ViewPeer) and of windows (WindowPeer).
template <class Peer>
class QtPeer : public Peer, public QtPeerBase {
public:
  using QtPeerBase::QtPeerBase;
  void FrameChanged() override;
  void ShownChanged() override;
  void EnabledChanged() override;
  void StateChanged() override;
  void Invalidate(const VRect& area) override;
  void UpdateNow() override;
  void ShowBackingImage(std::span<const VRect> areas) override;
  void DrawNative(Port& port, const VRect& area) override;
  void DrawListRow(Port& port, const VRect& rowRect, const std::string& text, bool highlighted) override;
  void TakeKeyboardFocus() override;
};
extern template class QtPeer<ViewPeer>;
extern template class QtPeer<WindowPeer>;

using QtViewPeer = QtPeer<ViewPeer>;

// The top-level widget of a window: an optional menu bar above the window's content widget.
class WindowFrame : public QWidget {
public:
  WindowFrame(TWindow& window);
  ~WindowFrame() override;
  TWindow* GetWindow() const { return fWindow; }
  void ForgetWindow() { fWindow = nullptr; }
  ViewWidget* GetContent() const { return fContent; }
  // Places the frame so that the content covers the window's frame; applies size limits and visibility.
  void SyncGeometry();
  void SyncVisibility();
  void RebuildMenuBar();
  // The menu bar holding the keyboard with none of its menus open (a menu closed with Escape) gives it
  // back to the window's target, else to the content; answers the widget that has it now, or null
  // when the bar did not hold it.
  QWidget* GiveKeysBackFromMenuBar();
  int MenuBarHeight() const;
  bool IsSyncing() const { return fSyncing; }
  // The frame of the document window a floating window of the same document stays above, or null.
  WindowFrame* OwnerFrame() const;

protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TWindow* fWindow;
  ViewWidget* fContent;
  QMenuBar* fMenuBar = nullptr;
  QVBoxLayout* fLayout;
  bool fSyncing = false;
  // The places asked of the window system since it last reported the latest of them, oldest first.
  std::vector<QPoint> fAskedPlaces;
};

class QtWindowPeer : public QtPeer<WindowPeer> {
public:
  explicit QtWindowPeer(WindowFrame* frame);
  ~QtWindowPeer() override;
  WindowFrame* GetFrame() const { return fFrame; }

  void FrameChanged() override;
  void ShownChanged() override;
  void TitleChanged() override;
  void BringToFront(bool activate) override;
  VRect GetStructureFrame() const override;
  VRect GetOuterFrame() const override;
  void LeaveMaximised() override;

private:
  WindowFrame* fFrame;
};

// The widget that a view's peer lives in (null for views without a Qt peer).
ViewWidget* WidgetOf(const TView& view);

// Between our rectangles, texts (the program's Mac Roman or UTF-16) and colours and Qt's.
QRect ToQRect(const VRect& r);
VRect FromQRect(const QRect& r);
VPoint FromQPoint(const QPoint& p);
QString ToQString(const std::string& text);
// The inside of a static text field of that frame, where its text is drawn.
QRect StaticTextInside(const QRect& frame);
// The height the text takes wrapped at whole words inside a static text field of that width.
int StaticTextHeight(const QFontMetrics& metrics, int width, const QString& text);
QString ToQString(const std::u16string& text);
std::u16string FromQString(const QString& text);
QColor ToQColor(const RGBColor& colour);

// Makes the peers (used by the window system).
std::unique_ptr<ViewPeer> MakeViewPeer(TView& view, ViewPeer& parent);
std::unique_ptr<WindowPeer> MakeWindowPeer(TWindow& window);
// Every window frame alive, for menu-bar rebuilds.
void ForEachWindowFrame(const std::function<void(WindowFrame&)>& action);

}  // namespace platform::qt
