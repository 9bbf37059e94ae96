// Merging face partitions slice by slice (dominant and exclusive-or) and simplifying the result.
#include "hiddenline/core/DecoupFac.h"

#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "hiddenline/core/DecoupFacRubans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr char kSource[] = "Source/S2/Pers/S/PersCoup";
constexpr std::int32_t E = kPosE;
constexpr std::int32_t kMaxCroisements = 100;

void Anomalie(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, kSource, "DecoupFac");
}

// The sub-ribbons of the two partitions being merged, restricted to the current slice. The merges
// share them, so a merge must finish before another starts.
std::int32_t gSrubFusion[2][DecoupFac::kMotsFusion];
std::int32_t gSrubConcave[2][DecoupFac::kMotsFusion];

bool FinitParMarque(std::int32_t const* d, std::int32_t n)
{
  return n >= 4 && d[n - 1] == E && d[n - 2] == E && d[n - 3] == E;
}

std::int32_t XAu(std::int32_t xL, std::int32_t xR, double y, std::int32_t ya, std::int32_t yb, bool atEnd)
{
  if (atEnd)
    return xR;
  if (y == ya || yb == ya)
    return xL;
  return TruncatedToInt32(xL + std::trunc((double(xR) - xL) * (y - ya) / (double(yb) - ya)));
}
} // namespace

bool DecoupFac::RubanAuDessus(std::int32_t y, Ruban& out, Ruban const* passe) const
{
  // A walk from the bottom would pass every ribbon up to `passe`, and stop at it if it ends at E.
  if (passe && passe->y1 >= E)
    return false;
  std::int32_t const start = passe ? passe->fin + 1 : 0;
  std::int32_t const y0 = passe ? passe->y1 : 0;
  bool found = false;
  ParcourirRubansDepuis(fData, GetNbCoupure(), start, y0, [](std::int32_t) {}, [&](Ruban const& r) {
    if (r.y1 <= y)
      return true;
    out = r;
    found = true;
    return false;
  });
  return found;
}

void DecoupFac::GetSousRuban(std::int32_t* out, double y0, double y1) const
{
  std::int32_t const target = TruncatedToInt32(y1);
  Ruban held;
  bool found = false;
  ParcourirRubans(fData, GetNbCoupure(), [&](Ruban const& r) {
    if (r.y1 < target)
      return true;
    held = r;
    found = true;
    return false;
  });
  SousRuban(found ? &held : nullptr, out, y0, y1);
}

void DecoupFac::SousRubanDepuis(Ruban const* above, std::int32_t y, std::int32_t* out, double y0, double y1) const
{
  // Every ribbon before `above` ends at or below y, and `above` ends at or above the slice's top.
  if (above && TruncatedToInt32(y1) > y)
    SousRuban(above, out, y0, y1);
  else
    GetSousRuban(out, y0, y1);
}

void DecoupFac::SousRubanUneBande(Ruban const& r, std::int32_t* out) const
{
  out[0] = fData[r.debut];
  out[1] = E;
  out[2] = E;
}

void DecoupFac::SousRuban(Ruban const* r, std::int32_t* out, double y0, double y1) const
{
  std::int32_t w = 0;
  bool closed = false;
  for (std::int32_t k = 0; r && k < r->nbBandes && w + 6 <= kMotsFusion; ++k) {
    std::int32_t const* band = fData + r->debut + 3 * k;
    std::int32_t const xL = band[1], xR = band[2];
    out[w++] = band[0];
    if (xL == xR) {
      out[w++] = xL;
      out[w++] = xR;
    } else {
      out[w++] = XAu(xL, xR, y0, r->y0, r->y1, false);
      out[w++] = XAu(xL, xR, y1, r->y0, r->y1, y1 == r->y1);
    }
    if (xL == E && xR == E) {
      closed = true;
      break;
    }
  }
  if (!closed) {
    Anomalie(238, __LINE__);
    w = std::min(w, kMotsFusion - 3);
    out[w++] = kVI;
    out[w++] = E;
    out[w++] = E;
  }
}

std::int32_t DecoupFac::GetListeSousRuban(std::int32_t const* a, std::int32_t const* b, double y0, double y1,
                                          double* list)
{
  std::int32_t n = 0;
  list[n++] = y0;
  list[n++] = y1;
  for (std::int32_t i = 0; i + 3 <= kMotsFusion; i += 3) {
    for (std::int32_t j = 0; j + 3 <= kMotsFusion; j += 3) {
      double const dL = double(b[j + 1]) - a[i + 1];
      double const dR = double(b[j + 2]) - a[i + 2];
      if (dL > 0 && dR > 0)
        break;
      if ((dL < 0 && dR > 0) || (dL > 0 && dR < 0)) {
        if (n >= kMaxCroisements) {
          Anomalie(239, __LINE__);
          break;
        }
        list[n++] = y0 + dL * (y1 - y0) / (dL - dR);
      }
      if (b[j + 1] == E && b[j + 2] == E)
        break;
    }
    if (a[i + 1] == E && a[i + 2] == E)
      break;
  }
  return TriSansProche(n, list);
}

void DecoupFac::TermineRuban(std::int32_t pos)
{
  if (pos == fNb)
    Anomalie(246, __LINE__);
  pos = std::clamp(pos, 0, fMax - 4);
  fData[pos++] = kVI;
  fData[pos++] = E;
  fData[pos++] = E;
  fData[pos++] = E;
  fNb = pos;
}

void DecoupFac::FusionRuban(std::int32_t const* a, std::int32_t const* b, std::int32_t yEnd, std::int32_t code)
{
  FusionRubanRegle(a, b, yEnd, code, Regle::Dominant);
}

void DecoupFac::FusionRubanConcave(std::int32_t const* a, std::int32_t const* b, std::int32_t yEnd)
{
  FusionRubanRegle(a, b, yEnd, kVI, Regle::Concave);
}

bool DecoupFac::FusionRubanRegle(std::int32_t const* a, std::int32_t const* b, std::int32_t yEnd, std::int32_t code,
                                 Regle regle)
{
  bool const dominant = regle == Regle::Dominant;
  std::int32_t const start = fNb;
  double const width = double(yEnd) - (start > 0 ? fData[start - 1] : 0);
  std::int32_t ia = 0;
  std::int32_t ib = 0;
  while (true) {
    if (fNb >= fMax - 7 || ia + 3 > kMotsFusion || ib + 3 > kMotsFusion) {
      Anomalie(dominant ? 240 : 0, __LINE__);
      TermineRuban(fNb);
      return false;
    }
    std::int32_t const ca = a[ia], cb = b[ib];
    std::int32_t newCode = 0;
    if (dominant)
      newCode = ca == code ? ca : cb;
    else
      newCode = cb == kVI ? (ca == kVI ? kCA : kVI) : ca;
    std::int32_t const aL = a[ia + 1], aR = a[ia + 2], bL = b[ib + 1], bR = b[ib + 2];
    std::int64_t const dL = std::int64_t{aL} - bL;
    std::int64_t const dR = std::int64_t{aR} - bR;
    std::int32_t e0 = 0, e1 = 0;
    bool advA = false, advB = false;
    if (dL == 0 && dR == 0) {
      e0 = aL, e1 = aR, advA = advB = true;
    } else if (dL <= 0 && dR <= 0) {
      e0 = aL, e1 = aR, advA = true;
    } else if (dL >= 0 && dR >= 0) {
      e0 = bL, e1 = bR, advB = true;
    } else {
      e0 = std::min(aL, bL), e1 = std::min(aR, bR);
      std::int64_t const m = std::min(std::llabs(dL), std::llabs(dR));
      std::int64_t const s = dL + dR;
      if (m > 2 && s != 0 && width * double(m) / double(std::llabs(dL) + std::llabs(dR)) > 2.0)
        Anomalie(dominant ? 759 : 0, __LINE__);
      if (s < 0) {
        advA = true;
      } else if (s > 0) {
        advB = true;
      } else if (std::llabs(dL) == 1) {
        advA = advB = true;
      } else {
        Anomalie(dominant ? 245 : 0, __LINE__);
        advA = true;
      }
    }
    if (fNb > start && fData[fNb - 3] == newCode) {
      fData[fNb - 2] = e0;
      fData[fNb - 1] = e1;
    } else {
      fData[fNb++] = newCode;
      fData[fNb++] = e0;
      fData[fNb++] = e1;
    }
    if (e0 == E && e1 == E) {
      fData[fNb++] = yEnd;
      return true;
    }
    ia += advA ? 3 : 0;
    ib += advB ? 3 : 0;
  }
}

void DecoupFac::FusionBoucle(DecoupFac const& a, DecoupFac const& b, std::int32_t code, Regle regle,
                             std::int32_t* srubA, std::int32_t* srubB)
{
  fNb = 0;
  // Whether every ribbon was closed by its own merge: their boundaries then rise to the end mark and
  // each ribbon's equal neighbours are already one band, so only whole ribbons are left to join.
  bool clos = true;
  double list[kMaxCroisements];
  std::int32_t y = 0;
  // The first ribbon of each partition ending above y. The slices only go up, so one found for a
  // lower slice is still the first above y while it ends above y, and none above a lower slice is
  // none above y: each partition is walked on, from the ribbon after it, only when the slice passed
  // its ribbon.
  Ruban ra;
  Ruban rb;
  bool inA = a.RubanAuDessus(y, ra);
  bool inB = b.RubanAuDessus(y, rb);
  while (!FinitParMarque(fData, fNb)) {
    if (inA && ra.y1 <= y) {
      Ruban const passe = ra;
      inA = a.RubanAuDessus(y, ra, &passe);
    }
    if (inB && rb.y1 <= y) {
      Ruban const passe = rb;
      inB = b.RubanAuDessus(y, rb, &passe);
    }
    std::int32_t const y1 = std::min(inA ? ra.y1 : E, inB ? rb.y1 : E);
    if (y1 <= y) {
      clos = false;
      break;
    }
    if (y1 == y + 1) {
      if (fNb > 0)
        fData[fNb - 1] = y1;
    } else {
      Ruban const* const aboveA = inA ? &ra : nullptr;
      Ruban const* const aboveB = inB ? &rb : nullptr;
      // A ribbon of one band is that band over the whole slice, and no edge of the other partition
      // crosses its edge at x = E: it is laid as its own sub-ribbon and the slice is merged whole.
      bool const uneA = inA && ra.nbBandes == 1;
      bool const uneB = inB && rb.nbBandes == 1;
      if (uneA)
        a.SousRubanUneBande(ra, srubA);
      else
        a.SousRubanDepuis(aboveA, y, srubA, y, y1);
      if (uneB)
        b.SousRubanUneBande(rb, srubB);
      else
        b.SousRubanDepuis(aboveB, y, srubB, y, y1);
      std::int32_t const n = uneA || uneB ? 2 : GetListeSousRuban(srubA, srubB, y, y1, list);
      if (n <= 2) {
        clos = FusionRubanRegle(srubA, srubB, y1, code, regle) && clos;
      } else {
        for (std::int32_t k = 0; k + 1 < n && !FinitParMarque(fData, fNb); ++k) {
          std::int32_t const hi = k + 2 == n ? y1 : TruncatedToInt32(list[k + 1]);
          if (hi <= (fNb > 0 ? fData[fNb - 1] : 0))
            continue;
          a.SousRubanDepuis(aboveA, y, srubA, list[k], list[k + 1]);
          b.SousRubanDepuis(aboveB, y, srubB, list[k], list[k + 1]);
          clos = FusionRubanRegle(srubA, srubB, hi, code, regle) && clos;
        }
      }
    }
    y = y1;
  }
  if (!FinitParMarque(fData, fNb)) {
    TermineRuban(fNb);
    clos = false;
  }
  if (clos) {
    SimplifierR();
  } else if (EstBienForme()) {
    SimplifierM();
    SimplifierR();
  }
}

void DecoupFac::Fusion(DecoupFac const& a, DecoupFac const& b, std::int32_t code)
{
  FusionBoucle(a, b, code, Regle::Dominant, gSrubFusion[0], gSrubFusion[1]);
}

void DecoupFac::FusionConcave(DecoupFac const& a, DecoupFac const& b)
{
  FusionBoucle(a, b, kVI, Regle::Concave, gSrubConcave[0], gSrubConcave[1]);
}

// --- simplification -------------------------------------------------------------------------

std::int32_t DecoupFac::GetTailleRuban(std::int32_t start) const
{
  std::int32_t const n = GetNbCoupure();
  std::int32_t j = start;
  while (j + 3 < n && !(fData[j + 1] == E && fData[j + 2] == E))
    j += 3;
  return j + 3 - start;
}

void DecoupFac::SimplifierM()
{
  std::int32_t w = 0;
  ParcourirRubans(fData, GetNbCoupure(), [&](Ruban const& r) {
    std::int32_t const start = w;
    for (std::int32_t k = 0; k < r.nbBandes; ++k) {
      std::int32_t const* band = fData + r.debut + 3 * k;
      std::int32_t const code = band[0], x0 = band[1], x1 = band[2];
      if (w > start && fData[w - 3] == code) {
        fData[w - 2] = x0;
        fData[w - 1] = x1;
      } else {
        fData[w++] = code;
        fData[w++] = x0;
        fData[w++] = x1;
      }
    }
    fData[w++] = r.y1;
    return true;
  });
  fNb = w;
}

bool DecoupFac::RubanFusionable(std::int32_t s1, std::int32_t n1, std::int32_t s2, std::int32_t n2, std::int32_t y0,
                                std::int32_t ymid, std::int32_t y2) const
{
  if (n1 != n2 || y2 == y0)
    return false;
  for (std::int32_t k = 0; k < n1; k += 3) {
    std::int32_t const* p = fData + s1 + k;
    std::int32_t const* q = fData + s2 + k;
    if (p[0] != q[0] || p[2] != q[1])
      return false;
    double const line = std::trunc(p[1] + (double(q[2]) - p[1]) * (double(ymid) - y0) / (double(y2) - y0));
    if (std::abs(q[1] - line) > 2.0)
      return false;
  }
  return true;
}

void DecoupFac::SimplifierR()
{
  std::int32_t w = 0;
  std::int32_t prevStart = -1;
  std::int32_t prevY0 = 0;
  // The kept ribbon's band words as the walk found them, or -1 once a merge rewrote its edges, which
  // may close it on an earlier band: it is then measured again.
  std::int32_t prevWords = -1;
  ParcourirRubans(fData, GetNbCoupure(), [&](Ruban const& r) {
    std::int32_t const words = 3 * r.nbBandes;
    if (prevStart >= 0) {
      std::int32_t const before = prevWords >= 0 ? prevWords : GetTailleRuban(prevStart);
      if (RubanFusionable(prevStart, before, r.debut, words, prevY0, r.y0, r.y1)) {
        for (std::int32_t k = 0; k < words; k += 3)
          fData[prevStart + k + 2] = fData[r.debut + k + 2];
        fData[prevStart + words] = r.y1;
        prevWords = -1;
        return true;
      }
    }
    std::copy(fData + r.debut, fData + r.debut + words + 1, fData + w);
    prevStart = w;
    prevY0 = r.y0;
    prevWords = words;
    w += words + 1;
    return true;
  });
  fNb = w;
}
