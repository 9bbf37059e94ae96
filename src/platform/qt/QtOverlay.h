// The overlay peer: a frameless, click-through, never-activated translucent window showing a picture.
#pragma once

#include "platform/framework/WindowSystem.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QPainter;

namespace platform::qt {

class OverlayWidget;
class PainterPort;

class QtOverlayPeer : public OverlayPeer {
public:
  explicit QtOverlayPeer(OverlayWindow& overlay);
  ~QtOverlayPeer() override;
  void BoundsChanged() override;
  void ShownChanged() override;
  void BringToFront() override;
  Port* BeginDrawing() override;
  void EndDrawing() override;
  const QImage& GetPicture() const { return fPicture; }

private:
  OverlayWindow& fOverlay;
  OverlayWidget* fWidget;
  QImage fPicture;
  std::unique_ptr<QPainter> fPainter;
  std::unique_ptr<PainterPort> fPort;
};

}  // namespace platform::qt
