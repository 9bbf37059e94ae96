// The overlay of the cross-hair on Qt.
#include "platform/qt/QtOverlay.h"

#include "platform/framework/Overlay.h"
#include "platform/framework/View.h"
#include "platform/qt/PainterPort.h"
#include "platform/qt/QtPeers.h"

#include <QEvent>
#include <QPainter>

namespace platform::qt {

// Shows the overlay's picture over its parent, the owner view's widget, and follows its size.
class OverlayWidget : public QWidget {
public:
  OverlayWidget(QtOverlayPeer& peer, QWidget* parent) : QWidget(parent), fPeer(peer)
  {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    // Source-over: the transparent parts leave the view's pixels as they are.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), fPeer.GetPicture());
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == parent() && event->type() == QEvent::Resize)
      setGeometry(parentWidget()->rect());
    return false;
  }

private:
  QtOverlayPeer& fPeer;
};

namespace {

// The overlay's port. The overlay is emptied before every picture, so an exclusive-or has nothing
// beneath it to invert: it would only turn the feedback white, unseen over a white drawing. The
// feedback is drawn in its own colours instead, which also keeps the rasteriser on its fast path.
class OverlayPort : public PainterPort {
public:
  using PainterPort::PainterPort;
  void SetWriteMode(WriteMode mode) override
  {
    PainterPort::SetWriteMode(mode == WriteMode::Xor ? WriteMode::Copy : mode);
  }
};

}  // namespace

QtOverlayPeer::QtOverlayPeer(OverlayWindow& overlay) : fOverlay(overlay)
{
  ShownChanged();
}

QtOverlayPeer::~QtOverlayPeer()
{
  fPort.reset();
  fPainter.reset();
  delete fWidget.data();
}

QWidget* QtOverlayPeer::GetWidget()
{
  if (fWidget.isNull()) {
    if (ViewWidget* parent = WidgetOf(fOverlay.GetOwner())) {
      fWidget = new OverlayWidget(*this, parent);
      fWidget->setVisible(fOverlay.IsShown());
      fWidget->raise();
    }
  }
  return fWidget.data();
}

void QtOverlayPeer::FollowOwner()
{
  const VRect bounds = fOverlay.GetBounds();
  // At the screen's pixel ratio, so that the cross-hair stays sharp on scaled screens.
  const double ratio = fWidget->devicePixelRatioF();
  const QSizeF size(std::max(1, bounds.Width()), std::max(1, bounds.Height()));
  if (fPicture.deviceIndependentSize() != size || fPicture.devicePixelRatio() != ratio) {
    fPicture = QImage((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    fPicture.setDevicePixelRatio(ratio);
  }
}

void QtOverlayPeer::ShownChanged()
{
  if (QWidget* widget = GetWidget())
    widget->setVisible(fOverlay.IsShown());
}

void QtOverlayPeer::BringToFront()
{
  if (QWidget* widget = GetWidget())
    widget->raise();
}

Port* QtOverlayPeer::BeginDrawing()
{
  fPort.reset();
  fPainter.reset();
  if (GetWidget() == nullptr)
    return nullptr;
  FollowOwner();
  fPicture.fill(Qt::transparent);
  fPainter = std::make_unique<QPainter>(&fPicture);
  fPort = std::make_unique<OverlayPort>(fPainter.get());
  // A flush of the port shows what is drawn so far: the picture is drawn straight into the image the
  // widget shows, so a repaint of the widget is all it takes.
  fPort->SetFlushHandler([this] { ShowPicture(); });
  return fPort.get();
}

void QtOverlayPeer::EndDrawing()
{
  fPort.reset();
  fPainter.reset();
  ShowPicture();
}

void QtOverlayPeer::ShowPicture()
{
  if (!fWidget.isNull())
    fWidget->update();
}

}  // namespace platform::qt
