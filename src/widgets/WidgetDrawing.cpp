// The bevel and the frame of the kit's controls.
#include "widgets/WidgetDrawing.h"

using namespace platform;

// A view draws only inside itself, so the lines lie on its outermost pixels (pixel centres are half
// a unit in).
void DrawBevel(Port& port, const VRect& area, PackedColor topLeft, PackedColor bottomRight)
{
  double left = area.left + 0.5;
  double top = area.top + 0.5;
  double right = area.right - 0.5;
  double bottom = area.bottom - 0.5;
  port.Save();
  port.SetWriteMode(WriteMode::Copy);
  port.SetLineWidth(1.0);
  port.SetLineDash(0.0, {});
  port.SetStrokeColor(topLeft);
  port.BeginPath();
  port.MoveTo(left, bottom);
  port.LineTo(left, top);
  port.LineTo(right, top);
  port.StrokePath();
  port.SetStrokeColor(bottomRight);
  port.BeginPath();
  port.MoveTo(right, top);
  port.LineTo(right, bottom);
  port.LineTo(left, bottom);
  port.StrokePath();
  port.Restore();
}

void FrameRect(Port& port, const VRect& r, PackedColor colour)
{
  port.Save();
  port.SetLineWidth(1.0);
  port.SetLineDash(0.0, {});
  port.SetStrokeColor(colour);
  port.BeginPath();
  port.MoveTo(r.left + 0.5, r.top + 0.5);
  port.LineTo(r.right - 0.5, r.top + 0.5);
  port.LineTo(r.right - 0.5, r.bottom - 0.5);
  port.LineTo(r.left + 0.5, r.bottom - 0.5);
  port.ClosePath();
  port.StrokePath();
  port.Restore();
}
