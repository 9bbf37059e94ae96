// A brute-force oracle of pick volumes: where a point lies with respect to the shape of a sight's
// volume, told from the sight's mode, observer, target and tolerance alone, and samplings of
// segments, quadrilaterals, boxes and arcs to ask it about.
#pragma once

#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/Viseur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// Surely in, surely out, or too near the border to tell without restating the volume's planes.
enum class Oracle { In, Out, Unsure };

// The square of half-side t across the sight lies between its inscribed circle (radius t) and its
// circumscribed one (radius t·√2), whatever way it is turned; the point sight's cube between the
// spheres of radius t and t·√3. The margins outside stay wider than the spacing of the samplings
// below, so a sampled thing that meets the volume always has a sample that is not surely out.
inline Oracle Classify(Viseur const& v, XPoint3 const& p)
{
  constexpr double kIn = 0.98;
  constexpr double kOut = 1.15;
  double const t = v.GetTolerance();
  XPoint3 const target = v.GetCible();
  switch (v.GetMode()) {
  case Viseur::kToujours:
    return Oracle::In;
  case Viseur::kJamais:
    return Oracle::Out;
  case Viseur::kPonctuel: {
    double const r = (p - target).Norme();
    return r < kIn * t ? Oracle::In : r > kOut * std::sqrt(3.0) * t + 0.2 * t ? Oracle::Out : Oracle::Unsure;
  }
  default:
    break;
  }
  // Measured from the target, since a parallel sight's observer may lie 5e19 away.
  XVecteur3 const D = v.GetDir();
  double const L = D.Norme();
  XVecteur3 const unit = D * (1.0 / L);
  double const fromTarget = (p - target) * unit;
  double const s = L + fromTarget;  // along the sight from the observer
  double const r = ((p - target) - unit * fromTarget).Norme();
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  double half = t;
  if (v.GetMode() == Viseur::kAxoDemiInfinie || v.GetMode() == Viseur::kConique)
    lo = 0.0;
  if (v.GetMode() == Viseur::kAxoFinie) {
    lo = 0.0;
    hi = L;
  }
  if (v.GetMode() == Viseur::kConique)
    half = t * s / L;
  bool const alongIn = s > lo + 0.02 * t && s < hi - 0.02 * t;
  bool const alongOut = s < lo - 0.2 * t || s > hi + 0.2 * t;
  if (alongOut || r > kOut * std::sqrt(2.0) * half + 0.2 * t)
    return Oracle::Out;
  if (alongIn && r < kIn * half)
    return Oracle::In;
  return Oracle::Unsure;
}

// Any sample surely in makes the thing in; every sample surely out makes it out.
inline Oracle ClassifyAll(Viseur const& v, std::vector<XPoint3> const& samples)
{
  bool allOut = true;
  for (XPoint3 const& p : samples) {
    Oracle const o = Classify(v, p);
    if (o == Oracle::In)
      return Oracle::In;
    allOut = allOut && o == Oracle::Out;
  }
  return allOut ? Oracle::Out : Oracle::Unsure;
}

inline std::vector<XPoint3> SampleSegment(XPoint3 const& a, XPoint3 const& b, int n = 4000)
{
  std::vector<XPoint3> out;
  for (int i = 0; i <= n; ++i)
    out.push_back(a + (b - a) * (double(i) / n));
  return out;
}

// The parallelogram c0, c0 + u, c0 + u + v, c0 + v.
inline std::vector<XPoint3> SampleQuad(XPoint3 const& c0, XVecteur3 const& u, XVecteur3 const& v, int n = 80)
{
  std::vector<XPoint3> out;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      out.push_back(c0 + u * (double(i) / n) + v * (double(j) / n));
  return out;
}

inline std::vector<XPoint3> SampleBox(XPoint3 const& lo, XPoint3 const& hi, int n = 30)
{
  std::vector<XPoint3> out;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      for (int k = 0; k <= n; ++k)
        out.emplace_back(lo.x + (hi.x - lo.x) * i / n, lo.y + (hi.y - lo.y) * j / n, lo.z + (hi.z - lo.z) * k / n);
  return out;
}

// The points of the arc's own interval.
inline std::vector<XPoint3> SampleArc(PCercle const& arc, int n = 4000)
{
  std::int64_t const start = arc.GetDebut();
  std::int64_t const end = arc.GetFin();
  bool const whole = arc.GetGenre() == PCercle::kEntier;
  bool const inside = arc.GetGenre() == PCercle::kDedans;
  std::int64_t const base = whole ? 0 : inside ? start : end;
  std::int64_t const span = whole ? kPosE : inside ? end - start : kPosE - (end - start);
  std::vector<XPoint3> out;
  for (int k = 0; k <= n; ++k)
    out.push_back(arc.GetPointCoeff(static_cast<std::int32_t>((base + span * k / n) % kPosE)));
  return out;
}

// Compares a volume's answers with the oracle's sure ones, and counts them both ways so that a test
// can tell its random cases showed the volume from inside and outside.
struct OracleTally {
  int in = 0;
  int out = 0;
  void Check(Oracle o, bool answer)
  {
    if (o == Oracle::Unsure)
      return;
    EXPECT_EQ(answer, o == Oracle::In);
    ++(o == Oracle::In ? in : out);
  }
};
