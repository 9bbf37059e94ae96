// The overlay peer: a transparent child widget over the owner view's widget that lets clicks through.
#pragma once

#include "platform/framework/WindowSystem.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QPainter;

namespace platform::qt {

class OverlayWidget;
class PainterPort;

// Draws into a transparent picture that a child widget of the view shows over the view's own drawing.
// Being part of the view's window, it needs no compositor and never covers the view with black.
class QtOverlayPeer : public OverlayPeer {
public:
  explicit QtOverlayPeer(OverlayWindow& overlay);
  ~QtOverlayPeer() override;
  void ShownChanged() override;
  void BringToFront() override;
  Port* BeginDrawing() override;
  void EndDrawing() override;
  const QImage& GetPicture() const { return fPicture; }
  // The child widget, made once the owner view has a widget (null before).
  QWidget* GetWidget();

private:
  // Asks for a repaint of the widget with the picture as it is.
  void ShowPicture();
  // Sizes the widget and the picture to the owner view's widget.
  void FollowOwner();

  OverlayWindow& fOverlay;
  QPointer<OverlayWidget> fWidget;
  QImage fPicture;
  std::unique_ptr<QPainter> fPainter;
  std::unique_ptr<PainterPort> fPort;
};

}  // namespace platform::qt
