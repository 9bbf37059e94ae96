// The drawing of a run's visible result on a view's drawing.
#pragma once

#include <cstdint>

class PersGroupe;
class TDessin;

// Draws the group's surfaces first (lit when a light kind is given), then its lines, arcs and
// points over them.
void TraceOrdre(PersGroupe& objets, TDessin* d, std::uint8_t lumiere);
