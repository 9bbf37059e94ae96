// The visitor that chains the border segments of a surface.
#include "hiddenline/core/ContourSuivi.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"

#include <utility>

// Collects border segments into two parallel arrays owned by the caller, where one index in both
// describes one segment, then works on them in place. Init comes first, ActionSeg fills, and Trier
// puts connected segments side by side. EnleveAligne and ExtraitContourSimple compare a segment
// with its neighbour in the array, so they depend on that order.
void ContourSuivi::Init(XPoint3* debuts, XPoint3* fins, std::int32_t capacite)
{
  fDebuts = debuts;
  fFins = fins;
  fCapacite = debuts && fins && capacite > 0 ? capacite : 0;
  fNb = 0;
}

std::int32_t ContourSuivi::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  if (fNb >= fCapacite) {
    gBilanPers.SetBug(0, 60, "Source/S2/Pers/S/PersProc", "ContourSuivi");
    return 0;
  }
  if (a == b)
    return 0;
  fDebuts[fNb] = a;
  fFins[fNb] = b;
  ++fNb;
  return 0;
}

void ContourSuivi::Echange(std::int32_t i, std::int32_t k)
{
  std::swap(fDebuts[i], fDebuts[k]);
  std::swap(fFins[i], fFins[k]);
}

void ContourSuivi::Inverse(std::int32_t i)
{
  std::swap(fDebuts[i], fFins[i]);
}

void ContourSuivi::Trier()
{
  for (std::int32_t i = 0; i + 1 < fNb; ++i) {
    for (std::int32_t k = i + 1; k < fNb; ++k) {
      if (fDebuts[k] == fFins[i]) {
        Echange(i + 1, k);
        break;
      }
      if (fFins[k] == fFins[i]) {
        Inverse(k);
        Echange(i + 1, k);
        if (k != i + 1)
          Inverse(k);
        break;
      }
    }
  }
  if (fNb >= 2 && fFins[fNb - 1] == fFins[fNb - 2])
    Inverse(fNb - 1);
}

void ContourSuivi::EnleveAligne()
{
  if (fNb < 2)
    return;
  // w is the last kept segment and stays below j, so no unread segment is overwritten. If judged
  // aligned, (0,0)-(5,0), (5,0)-(9,0), (9,0)-(9,4) become (0,0)-(9,0), (9,0)-(9,4).
  std::int32_t w = 0;
  for (std::int32_t j = 1; j < fNb; ++j) {
    if (fDebuts[j].EstProcheDe(fFins[w]) && IsPresqueAligne(fDebuts[w], fFins[w], fFins[j])) {
      fFins[w] = fFins[j];
      continue;
    }
    ++w;
    fDebuts[w] = fDebuts[j];
    fFins[w] = fFins[j];
  }
  fNb = w + 1;
  std::int32_t const last = fNb - 1;
  if (fNb > 1 && fFins[last].EstProcheDe(fDebuts[0]) && IsPresqueAligne(fDebuts[last], fFins[last], fFins[0])) {
    fDebuts[0] = fDebuts[last];
    fNb = last;
  }
}

std::int32_t ContourSuivi::ExtraitContourSimple(XPoint3* out, std::int32_t max) const
{
  if (fNb <= 0 || max < 1)
    return 0;
  out[0] = fDebuts[0];
  if (max < 2)
    return 1;
  std::int32_t n = 1;
  // One start plus one end per segment: four chained segments give five points, the closing point
  // repeating the first when max allows it.
  std::int32_t const segments = fNb < max ? fNb : max;
  for (std::int32_t j = 0; j < segments && n < max; ++j) {
    if (j > 0 && fDebuts[j] != out[n - 1])
      break;
    out[n++] = fFins[j];
  }
  return n;
}
