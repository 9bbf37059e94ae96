// The life of a view's drawing around its redraws: the drawing area, the beginning and end of a redraw,
// and the view's OpenGL context with its buffer, viewport and buffer swaps.
#pragma once

#include "drawing/DrawPort.h"
#include "drawing/TDessin2D.h"

#include <cstdint>
#include <span>

// The OpenGL display mode (1 lines, 2 faces) when the device is not the printer, the mode is not 0
// and the system has OpenGL; otherwise 0.
std::uint8_t UseOpenGL(TDessin2D& d);

// The view's drawing area in pixels: the device rectangle, and the user and clip rectangles it shows;
// the OpenGL context follows it in an OpenGL mode.
void SetDrawArea(TDessin2D& d, DrawSurface& surface, std::int32_t width, std::int32_t height);
// Starts a redraw on the owner view's backing image: background colour, update rectangle (erased
// when full is 1), the pen back to its defaults and the flush interval restarted.
void BeginDrawing(TDessin2D& d, DrawSurface& surface, std::uint8_t full);
// Ends the redraw: a forced flush (except in an OpenGL mode), the clip rectangle back to the user
// rectangle and the device left without a port.
void EndDrawing(TDessin2D& d, DrawSurface& surface);

// Makes the OpenGL context (once) and sizes its buffer and viewport to the device rectangle, leaving
// it current; its frames are shown in the owner view. 0, or −1 on any failure (what was made is kept).
std::int16_t SetupOpenGL(TDessin2D& d, DrawSurface& surface);
void CleanupOpenGL(DrawSurface& surface);
// Shows the frame drawn since the last swap in the owner view.
// With areas, only those changed since the last frame shown.
void SwapBuffers(DrawSurface& surface, std::span<const platform::GLArea> areas = {});
// The device rectangle's width and height, truncated.
void GetGLWidthHeight(const TDessin2D& d, int& width, int& height);

// Copies an OpenGL frame into the view's backing image and shows it: only the given areas of it when
// there are any (the rest of the image shows the same frame already).
void ShowGLFrame(platform::TView& view, const platform::OffscreenImage& frame,
                 std::span<const platform::GLArea> areas = {});
