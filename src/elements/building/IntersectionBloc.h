// The geometry of wall junctions: a wall stopped against another, and two walls mitred at a corner.
#pragma once

#include <cstdint>

class Bloc;

// Moves face fa of a onto the outward plane of face fb of b; 1 done, 0 refused with a unchanged
// (a face number outside 0-5, a line parallel to the plane, or an incoherent result). b is unchanged.
std::int16_t IntersectionBlocT(Bloc* a, Bloc* b, std::int16_t fa, std::int16_t fb);

// Cuts the end faces of a and b on their common mitre plane. Each code packs a side face (high byte,
// signed) and the end face cut (low byte); the first code's side may be replaced by its opposite and
// both are written back. 1 done; 0 when the mitre cannot be made, a code names no face, or a fitting
// is refused, in which case a may already be changed (callers work on copies).
std::int16_t IntersectionBlocL(Bloc* a, Bloc* b, std::int16_t* ca, std::int16_t* cb);
