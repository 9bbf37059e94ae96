// A view's drawing around its redraws on its own surfaces, its OpenGL procedures and its OpenGL lines.
#include "drawing/TDessin.h"

#include "database/BaseDD.h"
#include "drawing/DrawGL.h"
#include "drawing/ProcDessinGL.h"

#include <GL/gl.h>

#include <algorithm>

ProcDessin* TDessin::GetProcDessin()
{
  switch (UseOpenGL()) {
  case 0:
    return fProcDessin.get();
  case 1:
    return fProcDessinGLS.get();
  case 2:
    return fProcDessinGL.get();
  default:
    return nullptr;
  }
}

ProcDessinGL* TDessin::GetProcDessinGL(std::int32_t mode) const
{
  if (mode == 1)
    return fProcDessinGLS.get();
  return mode == 2 ? fProcDessinGL.get() : nullptr;
}

void TDessin::SetDrawArea(std::int32_t width, std::int32_t height)
{
  ::SetDrawArea(*this, fSurface, width, height);
}

void TDessin::BeginDrawing(std::uint8_t full)
{
  ::BeginDrawing(*this, fSurface, full);
}

void TDessin::EndDrawing(BaseDD* base)
{
  SetDrawing(false);
  if (UseOpenGL() != 0 && base != nullptr)
    base->FlushGL(this);
  ::EndDrawing(*this, fSurface);
}

void TDessin::DrawSegGL(XPoint3 const& A, XPoint3 const& B)
{
  // The feedback list is replayed after the scene's lists have left their last pen behind (a wall's
  // wide base line): without a pen of its own, a rubber band would be drawn with it.
  if (IsOverlayGL() != 0)
    ApplyPenGL();
  glBegin(GL_LINES);
  glVertex3d(A.x, A.y, A.z);
  glVertex3d(B.x, B.y, B.z);
  glEnd();
}

void TDessin::ApplyPenGL()
{
  RGBColor c;
  AdaptRgb(GetColor(), &c, 0);
  glColor3us(c.red, c.green, c.blue);
  const GLint factor = std::max(GetWidth(), 0) + 1;
  glLineWidth(static_cast<GLfloat>(factor));
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(factor, StippleGL(GetLineType()));
}
