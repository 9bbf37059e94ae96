// Walks over the ribbons and bands of face partition data, bounded by the words in use.
#pragma once

#include "hiddenline/core/DecoupFac.h"

#include <cstdint>

// One ribbon: [y0, y1], its first band word, its number of bands and the word of its boundary.
struct Ruban {
  std::int32_t y0 = 0;
  std::int32_t y1 = 0;
  std::int32_t debut = 0;
  std::int32_t nbBandes = 0;
  std::int32_t fin = 0;
};

// One band as a sub-facet, with the word where it starts.
struct Bande : CoupElem {
  std::int32_t i = 0;
};

// Calls visit(ribbon) for every ribbon of the first n words from the one that starts at word i and
// height y0 (0 and 0 for the lowest, the end word + 1 and the y1 of one visited before for the one
// after it) until it answers false, and before each, band(w) for the first word w of each of its
// bands, from x = 0 up, as the walk passes them: a ribbon the data end before closing has its
// bands passed but is not visited, so what band gathers counts once visit takes it. Answers false
// when the data end before a ribbon ending at E is closed.
template <class Band, class Visit>
bool ParcourirRubansDepuis(std::int32_t const* d, std::int32_t n, std::int32_t i, std::int32_t y0, Band&& band,
                           Visit&& visit)
{
  while (true) {
    std::int32_t j = i;
    while (true) {
      if (j + 3 >= n)
        return false;
      band(j);
      if (d[j + 1] == kPosE && d[j + 2] == kPosE)
        break;
      j += 3;
    }
    Ruban const r{y0, d[j + 3], i, (j - i) / 3 + 1, j + 3};
    if (!visit(r) || r.y1 >= kPosE)
      return true;
    y0 = r.y1;
    i = j + 4;
  }
}

// The same from the lowest ribbon.
template <class Band, class Visit>
bool ParcourirRubans(std::int32_t const* d, std::int32_t n, Band&& band, Visit&& visit)
{
  return ParcourirRubansDepuis(d, n, 0, 0, band, visit);
}

// The same without looking at the bands on the way.
template <class Visit>
bool ParcourirRubans(std::int32_t const* d, std::int32_t n, Visit&& visit)
{
  return ParcourirRubans(d, n, [](std::int32_t) {}, visit);
}

// Calls visit(band) for every band, from the lowest ribbon up and from x = 0 up in each, until it
// answers false.
template <class Visit>
bool ParcourirBandes(std::int32_t const* d, std::int32_t n, Visit&& visit)
{
  bool go = true;
  bool const complete = ParcourirRubans(d, n, [&](Ruban const& r) {
    std::int32_t lo0 = 0, lo1 = 0;
    for (std::int32_t k = 0; k < r.nbBandes && go; ++k) {
      std::int32_t const w = r.debut + 3 * k;
      Bande const b{{d[w], r.y0, r.y1, lo0, lo1, d[w + 1], d[w + 2]}, w};
      go = visit(b);
      lo0 = b.hi0;
      lo1 = b.hi1;
    }
    return go;
  });
  return complete;
}
