// The drawing of a run's visible result on a view's drawing, and its lines as primitives.
#pragma once

#include <cstdint>

class PersGroupe;
class ProcAction;
class TDessin;

// Draws the group's surfaces first (lit when a light kind is given), then its lines, arcs and
// points over them.
void TraceOrdre(PersGroupe& objets, TDessin* d, std::uint8_t lumiere);

// Sends what the view shows of the group to a visitor that draws with lines: the visible pieces of
// segments and arcs, the visible points, the visible pieces of section faces as outlines filled by
// their hatch style, and the texts and dimensions the view draws through their elements. Plain
// faces and facets give nothing.
void ExploseResultat(PersGroupe& objets, ProcAction& pa);
