// The drawing of a printed page: the printer flag and the page's port.
#include "drawing/TDessinPrinter.h"

#include "foundation/Fontes.h"

TDessinPrinter::TDessinPrinter()
{
  SetPrinter(true);
}

void TDessinPrinter::BeginPage(platform::Port& port)
{
  SetCurrentCGContext(&port);
  SetDrawing(true);
  const std::uint32_t colour = ColorFromClut(0);
  SetWrMode(kModeCopy);
  SelectPen(0, 0, colour);
  SelectBrush(0, colour);
}

void TDessinPrinter::EndPage()
{
  SetDrawing(false);
  SetClipRect(GetUserRect());
  SetCurrentCGContext(nullptr);
}
