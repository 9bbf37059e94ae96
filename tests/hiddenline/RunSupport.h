// Test helpers for whole runs through the driver: one run's parameters and result, its segments, and
// their comparison with the ray-cast oracle.
#pragma once

#include "VisibilityOracle.h"

#include "database/BaseDD.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PersSur.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/RapportPers.h"

#include <vector>

// Every segment of a group and its sub-groups.
inline void Segments(PersGroupe& g, std::vector<PersSeg*>& out)
{
  for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o)) {
    if (o->GetType() == PersObj::kGroupe)
      Segments(static_cast<PersGroupe&>(*o), out);
    else if (o->GetType() == PersObj::kSegment)
      out.push_back(static_cast<PersSeg*>(o));
  }
}

// What a run's result shows, object by object in the group's order, as numbers: each object's kind
// and colour, a segment's visible stretches, a face's corners and its visible pieces. Two results
// that draw the same give the same numbers.
inline void Description(PersGroupe& g, std::vector<double>& out)
{
  for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o)) {
    std::int32_t const kind = o->GetType();
    if (kind == PersObj::kGroupe) {
      Description(static_cast<PersGroupe&>(*o), out);
      continue;
    }
    out.push_back(kind);
    out.push_back(o->GetAttribut().GetCouleurSeg());
    if (kind == PersObj::kSegment) {
      PersSeg const& s = static_cast<PersSeg&>(*o);
      for (std::int32_t i = 0; i < s.GetNbSousElement(); ++i)
        for (XPoint3 const& p : {s.GetDebutSousElement(i), s.GetFinSousElement(i)})
          out.insert(out.end(), {p.x, p.y, p.z});
    } else if (kind == PersObj::kFacette || kind == PersObj::kSurface) {
      PersSur const& f = static_cast<PersSur&>(*o);
      for (std::int32_t i = 0; i < 4; ++i)
        out.insert(out.end(), {f.GetCoin(i).x, f.GetCoin(i).y, f.GetCoin(i).z});
      CoupFac const& c = f.GetCoupFac();
      std::int32_t const state = c.VisibleGlobal();
      out.push_back(state);
      if (state != kPA)
        continue;
      std::int32_t y0 = 0;
      std::int32_t y1 = 0;
      for (std::int32_t i = c.GetFirstSousFacetteVI(y0, y1); i >= 0; i = c.GetNextSousFacetteVI(y0, y1, i)) {
        std::int32_t lim[4];
        c.GetLimSousFacette(lim, i);
        out.insert(out.end(), {double(y0), double(y1), double(lim[0]), double(lim[1]), double(lim[2]), double(lim[3])});
      }
    }
  }
}

// One run over segments seen from an eye: its parameters and its result block, which the run
// leaves locked for its caller.
struct UnCalcul {
  explicit UnCalcul(PVec3 const& eye)
  {
    prm.SetObs(eye);
    prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
    prm.GetFiltre().fSeg = 1;
    prm.SetAccumuleVolume(true);
  }
  ~UnCalcul() { result.UnlockAll(); }
  std::int16_t Go(BaseDD& base, std::uint8_t visible = 1, RapportPers* report = nullptr)
  {
    return base.CalculPers(&prm, &result, &count, report, visible);
  }
  std::vector<PersSeg*> Segments()
  {
    std::vector<PersSeg*> out;
    if (prm.GetObjet())
      ::Segments(*prm.GetObjet(), out);
    return out;
  }

  PrmPers prm;
  TMemo result;
  std::int32_t count = 0;
};

// Whether `see` sees the sample in a visible stretch of at most one unit: the run removes such
// pieces once the visibility is known.
template <class See>
bool InShortVisiblePiece(See&& see, PersSeg const& s, std::int32_t pos, long double skin)
{
  double const length = s.GetLongueur();
  double const step = 0.05;
  double const at = double(pos) / kPosE * length;
  auto reach = [&](double direction) {
    for (double d = step; d <= 1.0 + step; d += step) {
      double const x = at + direction * d;
      if (x <= 0 || x >= length)
        return d;
      auto const k = static_cast<std::int32_t>(x / length * kPosE);
      if (see(s.GetPoint(k), skin) != oracle::Seen::Visible)
        return d;
    }
    return 2.0;
  };
  return reach(-1) + reach(1) <= 1.0 + 2 * step;
}

inline bool InShortVisiblePiece(oracle::Scene const& scene, PVec3 const& eye, PersSeg const& s, std::int32_t pos,
                                long double skin)
{
  return InShortVisiblePiece([&](XPoint3 const& x, long double k) { return oracle::Cast(scene, eye, x, k); }, s, pos,
                             skin);
}

// Compares every segment of a run with what `see` says of its points.
template <class See>
void CheckWith(See&& see, std::vector<PersSeg*> const& segments, oracle::Tally& tally)
{
  for (PersSeg* s : segments) {
    ASSERT_TRUE(WellFormed(s->GetCoupSeg()));
    oracle::SampleSegmentWith(see, *s, tally, [&](std::int32_t pos, long double skin) {
      return InShortVisiblePiece(see, *s, pos, skin);
    });
  }
}

inline void Check(oracle::Scene const& scene, PVec3 const& eye, std::vector<PersSeg*> const& segments,
                  oracle::Tally& tally)
{
  CheckWith([&](XPoint3 const& x, long double skin) { return oracle::Cast(scene, eye, x, skin); }, segments,
            tally);
}
