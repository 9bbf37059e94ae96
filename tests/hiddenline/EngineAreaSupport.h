// Test helpers for engine objects: byte areas fenced by guard bytes, and reading partitions.
#pragma once

#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersElem.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

// An area of n bytes starting on a 16-byte boundary, with guard bytes before and after it.
class EngineArea {
public:
  static constexpr unsigned char kGuard = 0xC3;
  static constexpr std::size_t kGuardBytes = 64;

  explicit EngineArea(std::size_t n) : bytes_(n + 2 * kGuardBytes + PersElem::kAlignement, kGuard), size_(n)
  {
    auto address = reinterpret_cast<std::uintptr_t>(bytes_.data() + kGuardBytes);
    start_ = bytes_.data() + kGuardBytes + (PersElem::kAlignement - address % PersElem::kAlignement) % PersElem::kAlignement;
    std::memset(start_, 0, n);
  }

  void* Start() const { return start_; }
  void* End() const { return start_ + size_; }
  bool GuardsIntact() const
  {
    for (unsigned char const* p = bytes_.data(); p < start_; ++p)
      if (*p != kGuard)
        return false;
    for (unsigned char const* p = start_ + size_; p < bytes_.data() + bytes_.size(); ++p)
      if (*p != kGuard)
        return false;
    return true;
  }
  // Builds a T at the start with the whole area as its room.
  template <class T>
  T* Place()
  {
    return PersElem::Placer<T>(start_, End());
  }

private:
  std::vector<unsigned char> bytes_;
  unsigned char* start_;
  std::size_t size_;
};

// Whether the partition shows position k visible.
inline bool VisibleAt(CoupSeg const& c, std::int32_t k)
{
  std::int32_t const state = c.VisibleGlobal();
  if (state == kVI)
    return true;
  if (state != kPA)
    return false;
  for (std::int32_t i = 0; i < c.GetNbSousSegment(); ++i)
    if (c.GetDebutSousSegment(i) <= k && k <= c.GetFinSousSegment(i))
      return true;
  return false;
}

// Reads a face partition over a raster of raster × raster points of its square, each point a little
// off the raster's lines: sample(u, v, visible, steady) for each, `steady` when the partition answers
// the same du either side of it along x and dv either side along y.
template <class Sample>
void RasterDeFace(CoupFac const& c, int raster, std::int32_t du, std::int32_t dv, Sample&& sample)
{
  for (int row = 0; row < raster; ++row) {
    auto const v = static_cast<std::int32_t>(kPosE * ((row + 0.37) / raster));
    CoupSegE lines[3];
    for (int k = 0; k < 3; ++k) {
      std::int32_t const y = std::clamp(v + (k - 1) * dv, 0, kPosE);
      std::int32_t const line[4] = {0, y, kPosE, y};
      c.GetSeg(lines[k], line);
    }
    for (int col = 0; col < raster; ++col) {
      auto const u = static_cast<std::int32_t>(kPosE * ((col + 0.61) / raster));
      bool const visible = VisibleAt(lines[1], u);
      bool const steady = VisibleAt(lines[0], u) == visible && VisibleAt(lines[2], u) == visible &&
                          VisibleAt(lines[1], std::max(0, u - du)) == visible &&
                          VisibleAt(lines[1], std::min(kPosE, u + du)) == visible;
      sample(u, v, visible, steady);
    }
  }
}

// Distance in positions from k to the nearest cut of the partition (E when it has none).
inline std::int64_t DistanceToCut(CoupSeg const& c, std::int32_t k)
{
  std::int64_t best = kPosE;
  if (c.VisibleGlobal() != kPA)
    return best;
  for (std::int32_t i = 0; i < c.GetNbSousSegment(); ++i)
    for (std::int64_t cut : {std::int64_t{c.GetDebutSousSegment(i)}, std::int64_t{c.GetFinSousSegment(i)}})
      best = std::min(best, cut > k ? cut - k : k - cut);
  return best;
}

// Cuts ascending and ending with E, or one code for the whole segment.
inline bool WellFormed(CoupSeg const& c)
{
  if (c.VisibleGlobal() == kVI || c.VisibleGlobal() == kCA)
    return true;
  std::int32_t const n = c.GetNbCoupure();
  if (c.VisibleGlobal() != kPA || n < 1 || c.GetCoupure(n - 1) != kPosE)
    return false;
  for (std::int32_t i = 1; i < n; ++i)
    if (c.GetCoupure(i) < c.GetCoupure(i - 1))
      return false;
  return true;
}
