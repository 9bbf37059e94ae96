// A drawing made ready to draw on a port the test gives (a recording port, mostly).
#pragma once

#include "drawing/TDessin.h"
#include "platform/graphics/Port.h"

#include <gtest/gtest.h>

#include <cstdint>

// Shows view `vue` of the drawing (the plan by default, at 1 : scale centred on the origin) in a
// device rectangle of width x height pixels, drawing on port. Call it inside
// ASSERT_NO_FATAL_FAILURE: a drawing that refuses to open stops the test.
inline void OpenDrawingOnPort(TDessin& d, platform::Port& port, double width, double height,
                              std::int32_t scale = 1, std::uint32_t vue = 0)
{
  ASSERT_EQ(d.ITDessinDevice(nullptr, 0, 0), 0);
  d.SetDeviceRect(DevRectReel{0, 0, width, height});
  d.SetCurrentCGContext(&port);
  d.SelectPhoto(vue);
  if (vue == 0) {
    XPoint2 origin(0, 0);
    ASSERT_EQ(d.SetScale(&origin, 1, scale, 0), 0);
  }
}
