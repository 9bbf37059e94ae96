// The overlay window of the cross-hair on Qt.
#include "platform/qt/QtOverlay.h"

#include "platform/framework/Overlay.h"
#include "platform/qt/PainterPort.h"
#include "platform/qt/QtPeers.h"

#include <QPainter>

namespace platform::qt {

// Shows the overlay's picture over a transparent background.
class OverlayWidget : public QWidget {
public:
  explicit OverlayWidget(const QtOverlayPeer& peer)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                             | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
        fPeer(peer)
  {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), fPeer.GetPicture());
  }

private:
  const QtOverlayPeer& fPeer;
};

QtOverlayPeer::QtOverlayPeer(OverlayWindow& overlay) : fOverlay(overlay), fWidget(new OverlayWidget(*this))
{
  BoundsChanged();
  ShownChanged();
}

QtOverlayPeer::~QtOverlayPeer()
{
  fPort.reset();
  fPainter.reset();
  delete fWidget;
}

void QtOverlayPeer::BoundsChanged()
{
  const VRect& bounds = fOverlay.GetBounds();
  fWidget->setGeometry(ToQRect(bounds));
  // At the screen's pixel ratio, so that the cross-hair stays sharp on scaled screens.
  const double ratio = fWidget->devicePixelRatioF();
  const QSizeF size(std::max(1, bounds.Width()), std::max(1, bounds.Height()));
  if (fPicture.deviceIndependentSize() != size || fPicture.devicePixelRatio() != ratio) {
    fPicture = QImage((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    fPicture.setDevicePixelRatio(ratio);
    fPicture.fill(Qt::transparent);
  }
}

void QtOverlayPeer::ShownChanged()
{
  fWidget->setVisible(fOverlay.IsShown());
}

void QtOverlayPeer::BringToFront()
{
  fWidget->raise();
}

Port* QtOverlayPeer::BeginDrawing()
{
  fPort.reset();
  fPainter.reset();
  fPicture.fill(Qt::transparent);
  fPainter = std::make_unique<QPainter>(&fPicture);
  fPort = std::make_unique<PainterPort>(fPainter.get());
  return fPort.get();
}

void QtOverlayPeer::EndDrawing()
{
  fPort.reset();
  fPainter.reset();
  fWidget->update();
}

}  // namespace platform::qt
