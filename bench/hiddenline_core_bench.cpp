// Occluders at work against plain clipping: a segment cut by a five-plane convex region against a
// Cyrus-Beck clip, and a face cut by k occluders against a Sutherland-Hodgman clip of its outline.
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PersElem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A list of view '__CA' whose global member consults every member, in an aligned area of its own.
class Masques {
public:
  explicit Masques(std::size_t bytes) : area_(bytes + PersElem::kAlignement)
  {
    list_ = PersElem::Placer<EqListe>(area_.data(), area_.data() + area_.size());
    list_->Init(static_cast<std::uint32_t>(bytes), kCA);
    list_->AjouteFixe(kPA);
  }
  EqListe& operator*() { return *list_; }
  EqListe* operator->() { return list_; }

private:
  std::vector<char> area_;
  EqListe* list_;
};

// Five planes around the origin: a pyramid of four sides closed by a base, fronts outwards.
std::vector<XPlan> Pyramid(XPoint3 const& c, double r)
{
  return {XPlan(c + XVecteur3(r, 0, 0), XVecteur3(1, 0, 0.3)), XPlan(c + XVecteur3(-r, 0, 0), XVecteur3(-1, 0, 0.3)),
          XPlan(c + XVecteur3(0, r, 0), XVecteur3(0, 1, 0.3)), XPlan(c + XVecteur3(0, -r, 0), XVecteur3(0, -1, 0.3)),
          XPlan(c + XVecteur3(0, 0, -r), XVecteur3(0, 0, -1))};
}

std::vector<std::pair<XPoint3, XPoint3>> Segments(int n)
{
  std::mt19937 random(5);
  std::uniform_real_distribution<double> u(-200, 200);
  std::vector<std::pair<XPoint3, XPoint3>> s;
  for (int i = 0; i < n; ++i)
    s.emplace_back(XPoint3(u(random), u(random), u(random)), XPoint3(u(random), u(random), u(random)));
  return s;
}

void BM_SegmentCutByFaclip(benchmark::State& state)
{
  Masques list(4096);
  std::vector<XPlan> const planes = Pyramid(XPoint3(), 100);
  list->AjouteFac(5, planes.data());
  EqPers const& faclip = *list->GetFirst();
  auto const segments = Segments(1024);
  CoupSegE cut;
  std::size_t i = 0;
  for (auto _ : state) {
    XPoint3 const pq[2] = {segments[i].first, segments[i].second};
    faclip.Couper(pq, cut);
    benchmark::DoNotOptimize(cut.GetEtat());
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_SegmentCutByFaclip);

// The same region clipped the textbook way: entering and leaving parameters against each plane,
// then the visible parts as positions.
void BM_SegmentCyrusBeck(benchmark::State& state)
{
  std::vector<XPlan> const planes = Pyramid(XPoint3(), 100);
  auto const segments = Segments(1024);
  std::size_t i = 0;
  for (auto _ : state) {
    XPoint3 const& p = segments[i].first;
    XVecteur3 const d = segments[i].second - p;
    double enter = 0.0, leave = 1.0;
    for (XPlan const& q : planes) {
      double const num = -(q * p);
      double const den = q * d;
      if (den == 0.0) {
        if (num < 0.0) {
          enter = 1.0;
          leave = 0.0;
        }
        continue;
      }
      double const t = num / den;
      if (den < 0.0)
        enter = std::max(enter, t);
      else
        leave = std::min(leave, t);
    }
    std::int32_t cuts[3] = {0, 0, kPosE};
    if (enter < leave) {
      cuts[0] = static_cast<std::int32_t>(enter * kPosE);
      cuts[1] = static_cast<std::int32_t>(leave * kPosE);
    }
    benchmark::DoNotOptimize(cuts);
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_SegmentCyrusBeck);

constexpr XPoint3 kFace[4] = {XPoint3(-300, -300, 0), XPoint3(300, -300, 0), XPoint3(-300, 300, 0),
                              XPoint3(300, 300, 0)};

// k small pyramids scattered in front of the face.
std::vector<std::vector<XPlan>> Occluders(int k)
{
  std::mt19937 random(9);
  std::uniform_real_distribution<double> u(-250, 250);
  std::vector<std::vector<XPlan>> all;
  for (int i = 0; i < k; ++i)
    all.push_back(Pyramid(XPoint3(u(random), u(random), 50), 30));
  return all;
}

void BM_FaceCutByOccluders(benchmark::State& state)
{
  std::vector<char> overflow(1 << 22);
  CoupFac::InitSurplu(overflow.data(), overflow.size());
  int const k = static_cast<int>(state.range(0));
  Masques list(1 << 16);
  for (auto const& planes : Occluders(k))
    list->AjouteFac(5, planes.data());
  CoupFacE4 face;
  for (auto _ : state) {
    face.Init(kVI);
    for (EqPers* m = list->GetFirst(); m; m = list->GetNext(m)) {
      CoupFacE2 part;
      m->Couper(kFace, part);
      if (part.VisibleGlobal() != kVI)
        face.AjouterPA(part, kCA);
    }
    benchmark::DoNotOptimize(face.GetEtat());
  }
  CoupFac::InitSurplu(nullptr, 0);
}
BENCHMARK(BM_FaceCutByOccluders)->Arg(8)->Arg(64);

// The face's outline clipped by every occluder's planes, polygon by polygon.
void BM_FaceSutherlandHodgman(benchmark::State& state)
{
  int const k = static_cast<int>(state.range(0));
  auto const occluders = Occluders(k);
  std::vector<XPoint3> const outline = {kFace[0], kFace[1], kFace[3], kFace[2]};
  std::vector<XPoint3> in, out;
  for (auto _ : state) {
    std::size_t total = 0;
    for (auto const& planes : occluders) {
      in = outline;
      for (XPlan const& q : planes) {
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
          XPoint3 const& a = in[i];
          XPoint3 const& b = in[(i + 1) % in.size()];
          double const da = -(q * a), db = -(q * b);
          if (da >= 0)
            out.push_back(a);
          if ((da >= 0) != (db >= 0))
            out.push_back(a + (b - a) * (da / (da - db)));
        }
        in.swap(out);
      }
      total += in.size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_FaceSutherlandHodgman)->Arg(8)->Arg(64);

}  // namespace
