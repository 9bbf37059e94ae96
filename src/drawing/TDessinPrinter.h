// The drawing of a printed page.
#pragma once

#include "drawing/TDessin.h"

namespace platform {
class Port;
}

// The drawing every printed page is drawn into: a drawing with the printer flag, so that pens take
// the widths of the document's printing settings and OpenGL is never used, drawing on the port of
// the page being printed. Polylines (and with them the arcs drawn as polylines) are stroked like
// those of any drawing.
class TDessinPrinter : public TDessin {
public:
  TDessinPrinter();

  // Starts a page on its port: nothing is erased, the pen is the first colour in copy mode.
  void BeginPage(platform::Port& port);
  // Ends the page; the drawing forgets the port.
  void EndPage();
};
