// The drawing of a run's visible result on a view's drawing, and its lines as primitives.
#pragma once

#include <cstdint>

class PersGroupe;
class ProcAction;
class TDessin;

// Draws the group's surfaces first (lit when a light kind is given), then its lines, arcs and
// points over them.
void TraceOrdre(PersGroupe& objets, TDessin* d, std::uint8_t lumiere);

// Sends the lines of the group that the view shows to a visitor, in the order TraceOrdre draws them:
// the visible pieces of segments and arcs, the visible points, and the texts and dimensions the view
// draws through their elements. Surfaces and hatching give nothing.
void ExploseResultat(PersGroupe& objets, ProcAction& pa);
