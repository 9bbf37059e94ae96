// What the X server shows of a view, read from the screen itself once the pending events have run.
#pragma once

#include "platform/framework/View.h"
#include "platform/qt/QtPeers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace kuvtest {

inline QImage ScreenPixels(platform::TView& view)
{
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  QWidget* widget = platform::qt::WidgetOf(view);
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace kuvtest
