// While a document window is maximised, the palettes docked along the top of the screen keep its
// menu bar in sight.
#include "platform/qt/ScreenEdge.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::qt {

namespace {

// How far from the top of the screen a title bar may start and still count as docked there: the
// window manager's border, and a palette dragged up against the edge by hand.
constexpr int kDockedBand = 8;

// Asks the X server for the atom once per connection and remembers the answer, a failure
// (XCB_ATOM_NONE) included. The name's length leaves out the closing zero, and the reply is ours
// to free.
xcb_atom_t StrutAtom(xcb_connection_t* connection)
{
  static xcb_connection_t* asked = nullptr;
  static xcb_atom_t atom = XCB_ATOM_NONE;
  if (asked != connection) {
    asked = connection;
    atom = XCB_ATOM_NONE;
    static constexpr char kName[] = "_NET_WM_STRUT_PARTIAL";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    if (reply != nullptr) {
      atom = reply->atom;
      std::free(reply);
    }
  }
  return atom;
}

// X11 counts in device pixels, Qt in scaled ones. At a ratio of 1.5 a left edge of 101 becomes 152
// and a width of 333 becomes 500.
QRect InDevicePixels(QRect r, qreal ratio)
{
  return QRect(QPoint(int(std::lround(r.left() * ratio)), int(std::lround(r.top() * ratio))),
               QSize(int(std::lround(r.width() * ratio)), int(std::lround(r.height() * ratio))));
}

}  // namespace

// Answers the strip to reserve, or nothing when the frame is not docked at the top, reaches the
// desktop's bottom or lies beside it. kDockedBand counts in the units of the rectangles passed in.
TopEdge TopEdgeReservation(QRect frame, QRect desktop)
{
  if (!frame.isValid() || !desktop.isValid() || frame.top() < desktop.top() - kDockedBand
      || frame.top() > desktop.top() + kDockedBand || frame.bottom() >= desktop.bottom()
      || frame.right() < desktop.left() || frame.left() > desktop.right())
    return std::nullopt;
  std::array<std::uint32_t, 12> strut{};
  // Of the twelve values, index 2 is the depth from the top, 8 and 9 the first and last column. A
  // frame from x = -5 to 799 and y = 0 to 59 on a desktop at 0, 0 gives 60, 0 and 799.
  strut[2] = static_cast<std::uint32_t>(frame.bottom() + 1 - desktop.top());
  strut[8] = static_cast<std::uint32_t>(std::max(frame.left(), desktop.left()) - desktop.left());
  strut[9] = static_cast<std::uint32_t>(std::min(frame.right(), desktop.right()) - desktop.left());
  return strut;
}

// Sets or removes the reservation on the frame's X11 window. The caller keeps told between calls;
// it changes only when a request is made, so a call that comes too early leaves the next one free
// to try again.
void ReserveTopEdge(QWidget& frame, QRect frameWithTitle, bool reserve, TopEdge& told)
{
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  QScreen* screen = frame.screen();
  // Reads the window's id without creating a native window; it is 0 until there is one.
  WId id = frame.internalWinId();
  if (x11 == nullptr || x11->connection() == nullptr || screen == nullptr || id == 0)
    return;
  xcb_connection_t* connection = x11->connection();
  xcb_atom_t atom = StrutAtom(connection);
  if (atom == XCB_ATOM_NONE)
    return;
  const qreal ratio = frame.devicePixelRatioF();
  const TopEdge strut = reserve ? TopEdgeReservation(InDevicePixels(frameWithTitle, ratio),
                                                     InDevicePixels(screen->virtualGeometry(), ratio))
                                : std::nullopt;
  // The window manager already knows this, so it is spared another round of rearranging.
  if (strut == told)
    return;
  told = strut;
  const auto window = static_cast<xcb_window_t>(id);
  if (strut)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(strut->size()), strut->data());
  else
    xcb_delete_property(connection, window, atom);
  // Requests wait in xcb's buffer until it is flushed.
  xcb_flush(connection);
}

}  // namespace platform::qt
