// The working form of a face partition: counting, walking, cutting by a line, complementing and
// keeping one connected region.
#include "hiddenline/core/DecoupFac.h"

#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "hiddenline/core/DecoupFacRubans.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr char kSource[] = "Source/S2/Pers/S/PersCoup";

void Anomalie(std::int32_t code, std::int32_t line, char const* label = "DecoupFac")
{
  gBilanPers.SetBug(code, line, kSource, label);
}

// The difference is taken in double, so two far apart positions cannot overflow 32 bits.
std::int32_t Interpole(std::int32_t a, std::int32_t b, double t)
{
  return TruncatedToInt32(a + (double(b) - a) * t);
}
} // namespace

// --- sub-facets -----------------------------------------------------------------------------

void CoupElem::GetXX(std::int32_t y, std::int32_t& lo, std::int32_t& hi) const
{
  double const t = y1 == y0 ? 0.0 : (double(y) - y0) / (double(y1) - y0);
  lo = Interpole(lo0, lo1, t);
  hi = Interpole(hi0, hi1, t);
}

// Two bands touch when they share a side edge within one ribbon, or when they lie in stacked
// ribbons and overlap along the common height. The overlap must have length: bands covering 0 to
// 400 and 400 to E at that height meet in a point and are not adjacent.
bool CoupElem::IsAdjacent(CoupElem const& other) const
{
  if (other.y0 == y0 && other.y1 == y1) {
    bool const sameLo = lo0 == other.lo0 && lo1 == other.lo1;
    bool const sameHi = hi0 == other.hi0 && hi1 == other.hi1;
    bool const loHi = lo0 == other.hi0 && lo1 == other.hi1;
    bool const hiLo = hi0 == other.lo0 && hi1 == other.lo1;
    if (sameLo || sameHi || loHi || hiLo)
      return true;
  }
  std::int32_t shared = 0;
  if (other.y1 == y0)
    shared = y0;
  else if (other.y0 == y1)
    shared = y1;
  else
    return false;
  std::int32_t lo = 0, hi = 0, olo = 0, ohi = 0;
  GetXX(shared, lo, hi);
  other.GetXX(shared, olo, ohi);
  return std::min(hi, ohi) > std::max(lo, olo);
}

// --- counting and copying -------------------------------------------------------------------

void DecoupFac::CalculNbCoupure() const
{
  fNb = 0;
  std::int32_t run = 0;
  for (std::int32_t i = 0; i < fMax; ++i) {
    std::int32_t const w = fData[i];
    if (w < 0) {
      Anomalie(753, __LINE__);
      return;
    }
    run = w == E ? run + 1 : 0;
    if (run == 3) {
      fNb = i + 1;
      return;
    }
  }
}

std::int32_t DecoupFac::GetNbCoupure() const
{
  // A count outside 1 to fMax is taken as not known and is worked out again from the data.
  if (fNb <= 0 || fNb > fMax)
    CalculNbCoupure();
  return fNb;
}

void DecoupFac::Init(std::int32_t const* words, std::int32_t n)
{
  if (n > fMax) {
    Anomalie(761, __LINE__);
    InitForce(words, n);
    return;
  }
  std::copy(words, words + n, fData);
  fNb = n;
}

// Truncates a list that is too long into one that still ends properly. The last kVI or kCA word
// with three words after it is looked for, and all that follows becomes E, so that this band
// reaches the right side and the top. With fMax = 12 and a code at word 8, words 9 to 11 become E.
void DecoupFac::InitForce(std::int32_t const* words, std::int32_t n)
{
  std::int32_t const m = fMax;
  if (n <= m) {
    std::copy(words, words + n, fData);
    fNb = n;
    return;
  }
  Anomalie(929, __LINE__);
  std::copy(words, words + m, fData);
  std::int32_t last = 0;
  for (std::int32_t i = m - 4; i >= 0; --i) {
    if (fData[i] == kVI || fData[i] == kCA) {
      last = i;
      break;
    }
  }
  std::fill(fData + last + 1, fData + m, E);
  // No code was found, so word 0 becomes a hidden band covering the whole square.
  if (fData[last] != kVI && fData[last] != kCA)
    fData[last] = kCA;
  fNb = m;
}

// The smallest complete form: one band whose right edge is E, E, in one ribbon that ends at E.
void DecoupFac::InitUne(std::int32_t code) const
{
  fData[0] = code;
  fData[1] = E;
  fData[2] = E;
  fData[3] = E;
  fNb = 4;
}

// --- walking --------------------------------------------------------------------------------

std::int32_t DecoupFac::VisibleGlobal() const
{
  std::int32_t const n = GetNbCoupure();
  if (n < 4) {
    Anomalie(758, __LINE__);
    return kCA;
  }
  // A single band answers with its own code, whatever that is; the walk below tells apart just kVI
  // and kCA.
  if (n == 4)
    return fData[0];
  // Ribbon by ribbon, reading only the bands' codes as the walk passes them: asked for every piece
  // of every cut, it does not build each band. A ribbon the data end before closing counts for
  // nothing.
  bool hidden = false;
  bool visible = false;
  bool ribbonHidden = false;
  bool ribbonVisible = false;
  ParcourirRubans(
      fData, n,
      [&](std::int32_t w) {
        ribbonHidden = ribbonHidden || fData[w] == kCA;
        ribbonVisible = ribbonVisible || fData[w] == kVI;
      },
      [&](Ruban const&) {
        hidden = hidden || ribbonHidden;
        visible = visible || ribbonVisible;
        ribbonHidden = ribbonVisible = false;
        // Returning false stops the walk, as one hidden and one visible band already settle the
        // answer.
        return !(hidden && visible);
      });
  if (hidden && visible)
    return kPA;
  return hidden ? kCA : visible ? kVI : kPA;
}

// A code other than kCA becomes kCA, so a band marked kPA turns hidden as well. The edges and
// heights do not move.
void DecoupFac::Inverser()
{
  std::int32_t const n = GetNbCoupure();
  ParcourirBandes(fData, n, [&](Bande const& b) {
    fData[b.i] = b.code == kCA ? kVI : kCA;
    return true;
  });
  CalculNbCoupure();
}

std::int32_t DecoupFac::GetNbSousFacetteVI() const
{
  std::int32_t count = 0;
  ParcourirBandes(fData, GetNbCoupure(), [&](Bande const& b) {
    count += b.code == kVI ? 1 : 0;
    return true;
  });
  return count;
}

// The frame is written as lowest x, highest x, lowest y, highest y. Without a visible band the
// answer is false and the array is left untouched.
bool DecoupFac::GetCadreVI(std::int32_t* cadre) const
{
  bool hidden = false;
  return CadreVI(cadre, hidden);
}

bool DecoupFac::CadreVI(std::int32_t* cadre, bool& hidden) const
{
  // Ribbon by ribbon as the walk passes the bands, without building each: a visible band's x reach
  // runs from the lower of the edges it starts from to the higher of its own, and a ribbon with one
  // adds its heights. A ribbon the data end before closing counts for nothing.
  bool found = false;
  bool seen = false;
  bool ribbonHidden = false;
  std::int32_t x0 = 0;
  std::int32_t x1 = 0;
  std::int32_t lo0 = 0;
  std::int32_t lo1 = 0;
  auto band = [&](std::int32_t w) {
    std::int32_t const code = fData[w];
    std::int32_t const hi0 = fData[w + 1];
    std::int32_t const hi1 = fData[w + 2];
    ribbonHidden = ribbonHidden || code == kCA;
    if (code == kVI) {
      std::int32_t const a = std::min(lo0, lo1);
      std::int32_t const b = std::max(hi0, hi1);
      x0 = seen ? std::min(x0, a) : a;
      x1 = seen ? std::max(x1, b) : b;
      seen = true;
    }
    // The data store right edges alone: a band's left edge is the right edge of the one before it,
    // and 0 at the start of a ribbon. The edges therefore move on for hidden bands too.
    lo0 = hi0;
    lo1 = hi1;
  };
  auto ribbon = [&](Ruban const& r) {
    hidden = hidden || ribbonHidden;
    bool const kept = seen;
    seen = ribbonHidden = false;
    lo0 = lo1 = 0;
    if (!kept)
      return true;
    if (!found) {
      cadre[0] = x0;
      cadre[1] = x1;
      cadre[2] = r.y0;
      cadre[3] = r.y1;
      found = true;
      return true;
    }
    cadre[0] = std::min(cadre[0], x0);
    cadre[1] = std::max(cadre[1], x1);
    cadre[2] = std::min(cadre[2], r.y0);
    cadre[3] = std::max(cadre[3], r.y1);
    return true;
  };
  ParcourirRubans(fData, GetNbCoupure(), band, ribbon);
  return found;
}

bool DecoupFac::GetCadreVIPartiel(std::int32_t* cadre) const
{
  // One band or less: the global answer is the band's own, or an anomaly.
  if (GetNbCoupure() <= 4)
    return VisibleGlobal() == kPA && GetCadreVI(cadre);
  // Several bands answer '__PA' when they hold both hidden and visible ones, or neither; with no
  // visible band there is no frame.
  bool hidden = false;
  bool const found = CadreVI(cadre, hidden);
  return found && hidden;
}

// Steps from the band at word i to the next one, or answers -1 at the end. y0 and y1 go in as the
// heights of the current ribbon and change when the step enters a new one, so the caller must pass
// the same variables from call to call. In kVI, E, E, 500, kCA, E, E, E the step from 0 answers 4
// with heights 500 and E.
std::int32_t DecoupFac::GetNextSousFacette(std::int32_t& y0, std::int32_t& y1, std::int32_t i) const
{
  std::int32_t const n = GetNbCoupure();
  if (i < 0 || i + 3 >= n)
    return -1;
  if (fData[i + 1] == E && fData[i + 2] == E) {
    if (fData[i + 3] >= E)
      return -1;
    if (i + 6 >= n) {
      Anomalie(756, __LINE__);
      return -1;
    }
    // A ribbon's upper height stands after its last band, so the walk looks ahead to the closing
    // E, E before it can answer for the first band.
    std::int32_t j = i + 4;
    while (j + 3 < n && !(fData[j + 1] == E && fData[j + 2] == E))
      j += 3;
    if (j + 3 >= n) {
      Anomalie(756, __LINE__);
      return -1;
    }
    y0 = y1;
    y1 = fData[j + 3];
    return i + 4;
  }
  if (i + 5 >= n) {
    Anomalie(755, __LINE__);
    return -1;
  }
  return i + 3;
}

// Sets the heights up for GetNextSousFacetteVI, so it must come first in such a walk. Without a
// visible band the answer is -1, and the heights are then those of the last ribbon reached.
std::int32_t DecoupFac::GetFirstSousFacetteVI(std::int32_t& y0, std::int32_t& y1) const
{
  std::int32_t const n = GetNbCoupure();
  y0 = 0;
  y1 = GetFinRuban(0);
  if (n < 4)
    return -1;
  std::int32_t i = 0;
  while (i >= 0 && fData[i] != kVI)
    i = GetNextSousFacette(y0, y1, i);
  return i;
}

std::int32_t DecoupFac::GetNextSousFacetteVI(std::int32_t& y0, std::int32_t& y1, std::int32_t i) const
{
  do
    i = GetNextSousFacette(y0, y1, i);
  while (i >= 0 && fData[i] != kVI);
  return i;
}

// A band's left edge is not stored with it, so the walk starts from the beginning to find it. The
// heights are the caller's and replace those the walk found.
CoupElem DecoupFac::GetElem(std::int32_t i, std::int32_t y0, std::int32_t y1) const
{
  CoupElem elem;
  ParcourirBandes(fData, GetNbCoupure(), [&](Bande const& b) {
    if (b.i != i)
      return true;
    elem = b;
    return false;
  });
  elem.y0 = y0;
  elem.y1 = y1;
  return elem;
}

void DecoupFac::GetLimSousFacette(std::int32_t* lim, std::int32_t i) const
{
  // The heights are of no use here, hence the zeros. The four x values go round the band: bottom
  // left, bottom right, top right, top left.
  CoupElem const e = GetElem(i, 0, 0);
  lim[0] = e.lo0;
  lim[1] = e.hi0;
  lim[2] = e.hi1;
  lim[3] = e.lo1;
}

// Limits count as inside, so a point on an edge shared by two bands goes to the first one in
// walking order. When no band holds the point, elem is left unchanged and an anomaly is reported.
bool DecoupFac::GetSousFacette(CoupElem& elem, std::int32_t x, std::int32_t y) const
{
  bool found = false;
  ParcourirBandes(fData, GetNbCoupure(), [&](Bande const& b) {
    if (y < b.y0 || y > b.y1)
      return true;
    std::int32_t lo = 0, hi = 0;
    b.GetXX(y, lo, hi);
    if (x < lo || x > hi)
      return true;
    elem = b;
    found = true;
    return false;
  });
  if (!found)
    Anomalie(0, __LINE__);
  return found;
}

std::int32_t DecoupFac::GetNbRuban() const
{
  std::int32_t count = 0;
  ParcourirRubans(fData, GetNbCoupure(), [&](Ruban const&) {
    ++count;
    return true;
  });
  return count;
}

// A ribbon number past the last one answers E, the top of the square.
std::int32_t DecoupFac::GetFinRuban(std::int32_t r) const
{
  std::int32_t y = E;
  std::int32_t k = 0;
  ParcourirRubans(fData, GetNbCoupure(), [&](Ruban const& rb) {
    if (k++ != r)
      return true;
    y = rb.y1;
    return false;
  });
  return y;
}

// Finds the stretches of the lower boundary of the given ribbon where the codes on its two sides
// differ. Both rows of bands are followed from left to right, and each stretch is written as a
// start and an end, so out needs 2 * max words. A ribbon number equal to the ribbon count gives
// the top of the square.
std::int32_t DecoupFac::GetSegH(std::int32_t ruban, std::int32_t* out, std::int32_t max) const
{
  static constexpr std::int32_t kCache[3] = {kCA, E, E};
  std::int32_t const n = GetNbCoupure();
  // Upper ends of the ribbon below, lower ends of the ribbon above; an imaginary hidden ribbon
  // stands beyond the square.
  std::int32_t const* below = kCache;
  std::int32_t nbBelow = 1;
  std::int32_t const* above = kCache;
  std::int32_t nbAbove = 1;
  std::int32_t k = 0;
  ParcourirRubans(fData, n, [&](Ruban const& rb) {
    if (k == ruban - 1) {
      below = fData + rb.debut;
      nbBelow = rb.nbBandes;
    }
    if (k == ruban) {
      above = fData + rb.debut;
      nbAbove = rb.nbBandes;
    }
    ++k;
    return k <= ruban;
  });
  std::int32_t count = 0;
  std::int32_t pos = 0;
  std::int32_t ib = 0;
  std::int32_t ia = 0;
  while (pos < E && count < max) {
    // The row below meets the boundary with its upper right edges, the row above with its lower
    // ones. With kVI up to 400 and then kCA below, and kCA all along above, the result is the one
    // stretch from 0 to 400.
    std::int32_t const vb = below[3 * ib + 2];
    std::int32_t const va = above[3 * ia + 1];
    std::int32_t const next = std::min(vb, va);
    if (below[3 * ib] != above[3 * ia] && next > pos) {
      out[2 * count] = pos;
      out[2 * count + 1] = next;
      ++count;
    }
    bool moved = false;
    if (vb == next && ib + 1 < nbBelow) {
      ++ib;
      moved = true;
    }
    if (va == next && ia + 1 < nbAbove) {
      ++ia;
      moved = true;
    }
    // Neither row moved and the position does not advance, so going on would loop for ever.
    if (!moved && next <= pos)
      break;
    pos = std::max(pos, next);
  }
  return count;
}

// --- keeping one region ---------------------------------------------------------------------

void DecoupFac::Marquer(CoupElem const& elem, std::int32_t code)
{
  bool found = false;
  ParcourirBandes(fData, GetNbCoupure(), [&](Bande const& b) {
    if (b.y0 != elem.y0 || b.y1 != elem.y1 || b.lo0 != elem.lo0 || b.lo1 != elem.lo1 || b.hi0 != elem.hi0 ||
        b.hi1 != elem.hi1)
      return true;
    fData[b.i] = code;
    found = true;
    return false;
  });
  if (!found)
    Anomalie(0, __LINE__);
}

// Spreads the mark kPA from marked bands to adjacent bands holding the given code, pass after
// pass, until a pass changes nothing. At least one band must carry the mark beforehand. The code
// must not be kPA itself, or each pass would find a change and the loop would not end.
void DecoupFac::PropagePA(std::int32_t code)
{
  std::int32_t const n = GetNbCoupure();
  bool changed = true;
  while (changed) {
    changed = false;
    ParcourirBandes(fData, n, [&](Bande const& b) {
      if (fData[b.i] != code)
        return true;
      ParcourirBandes(fData, n, [&](Bande const& p) {
        if (fData[p.i] != kPA || !b.IsAdjacent(p))
          return true;
        // Just a code word changes, never an edge or a height, so both walks under way stay valid.
        fData[b.i] = kPA;
        changed = true;
        return false;
      });
      return true;
    });
  }
}

// Closes the marking: the bands reached by kPA become visible and the others hidden, so it has to
// run after PropagePA.
void DecoupFac::RemplaceCodes()
{
  ParcourirBandes(fData, GetNbCoupure(), [&](Bande const& b) {
    fData[b.i] = b.code == kPA ? kVI : kCA;
    return true;
  });
}

// --- the cut of the square by a line ---------------------------------------------------------

Corde Corde::De(std::int32_t const* pts, std::int16_t const* signs)
{
  Corde c{pts[0], pts[1], pts[2], pts[3]};
  // The rest of the code relies on ya <= yb, so the ends are swapped when the chord was given
  // downwards.
  if (c.yb < c.ya) {
    std::swap(c.xa, c.xb);
    std::swap(c.ya, c.yb);
  }
  c.bas = signs[0] == 1 ? kVI : kCA;
  c.haut = signs[2] == 1 ? kVI : kCA;
  // A chord rising from the side x = 0 has what lies above it on its left and what lies under it
  // on its right, so the left code comes from the opposite of signs[1].
  bool const lowerVisible = c.xa == 0 ? signs[1] != 1 : signs[0] == 1;
  c.gauche = lowerVisible ? kVI : kCA;
  return c;
}

// Heights beyond the ends take the x of the nearer end, and a horizontal chord answers xa. The
// offset is truncated before xa is added: from (100, 0) to (0, 3), y = 1 gives -33.3, cut to -33,
// hence 67 and not 66.
std::int32_t Corde::XAu(std::int32_t y) const
{
  if (y <= ya || yb == ya)
    return xa;
  if (y >= yb)
    return xb;
  return TruncatedToInt32(xa + std::trunc((double(xb) - xa) * (double(y) - ya) / (double(yb) - ya)));
}

// Writes the square cut by one chord as up to three ribbons: under the chord, beside it and above
// it. A ribbon of no height is left out. The longest form takes 4 + 7 + 4 = 15 words, which fData
// must be able to hold.
std::int32_t DecoupFac::SetRuban(Corde const& c)
{
  std::int32_t w = 0;
  bool hidden = false;
  bool visible = false;
  auto put = [&](std::int32_t v) { fData[w++] = v; };
  auto band = [&](std::int32_t code, std::int32_t x0, std::int32_t x1) {
    hidden = hidden || code == kCA;
    visible = visible || code == kVI;
    put(code), put(x0), put(x1);
  };
  if (c.ya > 0) {
    band(c.bas, E, E), put(c.ya);
  }
  if (c.ya < c.yb) {
    band(c.gauche, c.xa, c.xb);
    // A chord lying along the right side has already closed the ribbon with E, E, and a second
    // band would have no width.
    if (!(c.xa == E && c.xb == E)) {
      band(c.gauche == kVI ? kCA : kVI, E, E);
    }
    put(c.yb);
  }
  if (c.yb < E) {
    band(c.haut, E, E), put(E);
  }
  fNb = w;
  return hidden && visible ? kPA : hidden ? kCA : kVI;
}

// Builds the part of the square that lies on the inside of all the chords. Between two
// neighbouring boundary heights no chord starts, ends or crosses another, so each ribbon holds at
// most one inside band between straight edges. A chord at x = 300 over the full height, with the
// inside on its left, gives inside up to 300, then outside up to E.
std::int32_t DecoupFac::SetRegion(Corde const* chords, std::int32_t n, std::int32_t inside, std::int32_t outside)
{
  // Ribbon boundaries: the chords' ends and the heights where two chords cross.
  std::int32_t ys[2 + 2 * kMaxCordes + kMaxCordes * (kMaxCordes - 1) / 2];
  std::int32_t ny = 0;
  // Chords past kMaxCordes are ignored, because ys has room for two ends per chord and one
  // crossing per pair of that many.
  n = std::min(n, kMaxCordes);
  ys[ny++] = E;
  for (std::int32_t i = 0; i < n; ++i) {
    Corde const& a = chords[i];
    ys[ny++] = a.ya;
    ys[ny++] = a.yb;
    if (a.ya == a.yb)
      continue;
    for (std::int32_t j = 0; j < i; ++j) {
      Corde const& b = chords[j];
      // Chords with no height in common cannot cross, and the ends of a horizontal chord are
      // already among the boundaries.
      if (b.ya == b.yb || b.yb <= a.ya || a.yb <= b.ya)
        continue;
      double const ax = double(a.xb) - a.xa, ay = double(a.yb) - a.ya;
      double const bx = double(b.xb) - b.xa, by = double(b.yb) - b.ya;
      double const den = ax * by - ay * bx;
      if (den == 0.0)
        continue;
      double const t = ((double(b.xa) - a.xa) * by - (double(b.ya) - a.ya) * bx) / den;
      // The crossing is checked along a alone. Where a meets just the extension of b, the result
      // is one more ribbon boundary, not another region.
      if (t > 0.0 && t < 1.0)
        ys[ny++] = TruncatedToInt32(a.ya + t * ay);
    }
  }
  std::sort(ys, ys + ny);
  std::int32_t w = 0;
  auto put = [&](std::int32_t code, std::int32_t x0, std::int32_t x1) {
    fData[w++] = code;
    fData[w++] = x0;
    fData[w++] = x1;
  };
  // The region's left and right edges at y within the ribbon [y0, y1], or false when a chord
  // leaves the whole ribbon outside.
  auto edges = [&](std::int32_t y0, std::int32_t y1, std::int32_t y, std::int32_t& left, std::int32_t& right) {
    left = 0;
    right = E;
    for (std::int32_t i = 0; i < n; ++i) {
      Corde const& c = chords[i];
      // The chord's own ends are boundaries, so it either spans the ribbon or lies wholly above or
      // below it. In the second case its code for that side settles the whole ribbon.
      if (y1 <= c.ya || y0 >= c.yb) {
        if ((y1 <= c.ya ? c.bas : c.haut) != inside)
          return false;
        continue;
      }
      std::int32_t const x = c.XAu(y);
      // With the inside on its left, a chord limits the region on the right, and the nearest such
      // chord wins; otherwise it limits the region on the left.
      if (c.gauche == inside)
        right = std::min(right, x);
      else
        left = std::max(left, x);
    }
    return true;
  };
  bool any = false;
  bool anyOutside = false;
  std::int32_t y0 = 0;
  for (std::int32_t k = 0; k < ny; ++k) {
    std::int32_t const y1 = ys[k];
    // Equal heights come from chords sharing an end or touching the square's sides, and would give
    // ribbons of no height.
    if (y1 <= y0)
      continue;
    std::int32_t l0 = 0, r0 = 0, l1 = 0, r1 = 0;
    // Width at one end is enough, since a corner of the region closes to a point at the other.
    bool const open = edges(y0, y1, y0, l0, r0) && edges(y0, y1, y1, l1, r1) && (l0 < r0 || l1 < r1);
    if (!open) {
      put(outside, E, E);
      anyOutside = true;
    } else {
      any = true;
      // At an end without width the chords may have passed each other; the right edge is moved up
      // to the left one so that the band's edges do not cross.
      r0 = std::max(r0, l0);
      r1 = std::max(r1, l1);
      if (l0 > 0 || l1 > 0)
        put(outside, l0, l1);
      put(inside, r0, r1);
      if (r0 < E || r1 < E)
        put(outside, E, E);
      anyOutside = anyOutside || l0 > 0 || l1 > 0 || r0 < E || r1 < E;
    }
    fData[w++] = y1;
    y0 = y1;
  }
  fNb = w;
  if (!any) {
    // The chords leave no inside at all, so the ribbons laid so far give way to a single outside
    // band.
    InitUne(outside);
    return outside;
  }
  // A ribbon lays `outside`, `inside`, `outside` from x = 0: only equal codes would leave equal
  // neighbours to join. Joining ribbons keeps every code, and every ribbon is closed up to E, so the
  // codes laid give the global answer once more than one band is left (and no chord reached past
  // the square, whose ribbons the walk would leave out).
  if (inside == outside)
    SimplifierM();
  SimplifierR();
  if (fNb <= 4 || ys[ny - 1] != E)
    return VisibleGlobal();
  bool const hidden = inside == kCA || (anyOutside && outside == kCA);
  bool const visible = inside == kVI || (anyOutside && outside == kVI);
  if (hidden && visible)
    return kPA;
  return hidden ? kCA : visible ? kVI : kPA;
}

// Checks that the count lies between 4 and fMax, that the walk reaches the end without breaking
// off, that the ribbon heights do not go down, and that the last one is E. Equal heights pass.
bool DecoupFac::EstBienForme() const
{
  std::int32_t const n = GetNbCoupure();
  if (n < 4 || n > fMax)
    return false;
  std::int32_t last = 0;
  std::int32_t end = 0;
  bool ordered = true;
  bool complete = ParcourirRubans(fData, n, [&](Ruban const& rb) {
    ordered = ordered && rb.y1 >= last;
    last = rb.y1;
    end = rb.fin + 1;
    return true;
  });
  return complete && ordered && last == E && end <= n;
}
