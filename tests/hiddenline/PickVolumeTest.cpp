// Pick volumes through the engine's mask: in-sight answers against brute-force sampling of the
// volume's shape, nearest points, depths, the modes that answer alike everywhere, and degenerate
// sights.
#include "foundation/AnomalyReportReader.h"
#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EngineServices.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/Viseur.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kT = 2.0;  // the tolerance of every sight below

// What the volume's shape says of a point: surely in, surely out, or too near its border to tell
// without restating its planes. The square of half-side t lies between its inscribed circle
// (radius t) and its circumscribed one (radius t·√2), whatever way it is turned.
enum class Oracle { In, Out, Unsure };

struct Sight {
  char const* name;
  std::function<void(Viseur&)> set;
  std::int32_t mode;
  XPoint3 obs;
  XPoint3 target;
};

Oracle Classify(std::int32_t mode, XPoint3 const& obs, XPoint3 const& target, XPoint3 const& p)
{
  constexpr double kIn = 0.98;
  constexpr double kOut = 1.15;
  if (mode == Viseur::kToujours)
    return Oracle::In;
  if (mode == Viseur::kJamais)
    return Oracle::Out;
  if (mode == Viseur::kPonctuel) {
    double const r = (p - target).Norme();
    return r < kIn * kT ? Oracle::In : r > kOut * std::sqrt(3.0) * kT + 0.2 * kT ? Oracle::Out : Oracle::Unsure;
  }
  XVecteur3 const D = target - obs;
  double const L = D.Norme();
  double const s = ((p - obs) * D) / L;  // along the sight from the observer
  double const r = std::sqrt(std::max(0.0, (p - obs) * (p - obs) - s * s));
  double half = kT;
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  if (mode == Viseur::kAxoDemiInfinie || mode == Viseur::kConique)
    lo = 0.0;
  if (mode == Viseur::kAxoFinie) {
    lo = 0.0;
    hi = L;
  }
  if (mode == Viseur::kConique)
    half = kT * s / L;
  bool const alongIn = s > lo + 0.02 * kT && s < hi - 0.02 * kT;
  // The margins outside stay wider than the spacing of the samples below.
  bool const alongOut = s < lo - 0.2 * kT || s > hi + 0.2 * kT;
  if (alongOut || r > kOut * std::sqrt(2.0) * half + 0.2 * kT)
    return Oracle::Out;
  if (alongIn && r < kIn * half)
    return Oracle::In;
  return Oracle::Unsure;
}

// Any sample surely in makes the thing in; every sample surely out makes it out.
Oracle ClassifyAll(Sight const& s, std::vector<XPoint3> const& samples)
{
  bool allOut = true;
  for (XPoint3 const& p : samples) {
    Oracle const o = Classify(s.mode, s.obs, s.target, p);
    if (o == Oracle::In)
      return Oracle::In;
    allOut = allOut && o == Oracle::Out;
  }
  return allOut ? Oracle::Out : Oracle::Unsure;
}

std::vector<XPoint3> SampleSegment(XPoint3 const& a, XPoint3 const& b, int n = 4000)
{
  std::vector<XPoint3> out;
  for (int i = 0; i <= n; ++i)
    out.push_back(a + (b - a) * (double(i) / n));
  return out;
}

std::vector<XPoint3> SampleQuad(XPoint3 const& c0, XVecteur3 const& u, XVecteur3 const& v, int n = 80)
{
  std::vector<XPoint3> out;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      out.push_back(c0 + u * (double(i) / n) + v * (double(j) / n));
  return out;
}

std::vector<XPoint3> SampleBox(XPoint3 const& lo, XPoint3 const& hi, int n = 30)
{
  std::vector<XPoint3> out;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      for (int k = 0; k <= n; ++k)
        out.emplace_back(lo.x + (hi.x - lo.x) * i / n, lo.y + (hi.y - lo.y) * j / n, lo.z + (hi.z - lo.z) * k / n);
  return out;
}

// The random cases must have shown the volume both ways (save the modes that answer alike).
void ExpectBothAnswersSeen(Sight const& s, int const* decided, int out, int in)
{
  if (s.mode != Viseur::kToujours) {
    EXPECT_GT(decided[0], out);
  }
  if (s.mode != Viseur::kJamais) {
    EXPECT_GT(decided[1], in);
  }
}

class PickVolume : public ::testing::Test {
protected:
  void SetUp() override
  {
    gBilanPers.RAZGenerale();
    savedEpsilon_ = PVX::epsilon;
    PVX::InitEpsilon(0.25);
    previous_ = platform::Registration<ViseurMaskBuilder>::Get();
    RegisterEngineServices();
  }
  void TearDown() override
  {
    platform::Registration<ViseurMaskBuilder>::Set(previous_);
    PVX::epsilon = savedEpsilon_;
  }

  static Viseur Build(Sight const& s)
  {
    Viseur v;
    v.Init();
    s.set(v);
    v.CalculMasque();
    return v;
  }

  // The six modes with a volume, around the target (3, −4, 5), along a slanted direction.
  static std::vector<Sight> Sights()
  {
    XPoint3 const T(3.0, -4.0, 5.0);
    XPoint3 const O(-37.0, 26.0, 25.0);
    return {
        {"infinite", [=](Viseur& v) { v.SetAxoInfinie(O, T, kT); }, Viseur::kAxoInfinie, O, T},
        {"half-infinite", [=](Viseur& v) { v.SetAxoDemiInfinie(O, T, kT); }, Viseur::kAxoDemiInfinie, O, T},
        {"finite", [=](Viseur& v) { v.SetAxoFinie(O, T, kT); }, Viseur::kAxoFinie, O, T},
        {"conical", [=](Viseur& v) { v.SetConique(O, T, kT); }, Viseur::kConique, O, T},
        {"point", [=](Viseur& v) { v.SetPonctuel(T, kT); }, Viseur::kPonctuel, XPoint3(), T},
        {"always", [](Viseur& v) { v.SetToujours(); }, Viseur::kToujours, XPoint3(), XPoint3()},
        {"never", [](Viseur& v) { v.SetJamais(); }, Viseur::kJamais, XPoint3(), XPoint3()},
    };
  }

  std::mt19937 random_{21};
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  // Points around the observer–target stretch, most of them near the sight.
  XPoint3 Near(Sight const& s)
  {
    XVecteur3 const D = s.target - s.obs;
    double const along = Uniform(-0.3, 1.3);
    double const spread = Uniform(0.0, 1.0) < 0.5 ? 3.0 * kT : 20.0 * kT;
    return s.obs + D * along + XVecteur3(Uniform(-spread, spread), Uniform(-spread, spread), Uniform(-spread, spread));
  }

private:
  ViseurMaskBuilder* previous_ = nullptr;
  double savedEpsilon_ = 0.0;
};

}  // namespace

TEST_F(PickVolume, EveryModeGetsItsListWithTheConstantMemberFirst)
{
  struct Row {
    std::int32_t mode;
    std::int32_t planes;  // 0: a second constant member
    std::int32_t constant;
  };
  Row const rows[] = {{1, 4, 0}, {2, 5, 0}, {3, 6, 0}, {4, 4, 0}, {5, 6, 0}, {6, 0, kCA}, {7, 0, kVI}};
  std::vector<Sight> const sights = Sights();
  for (Row const& row : rows) {
    Sight const& s = sights[row.mode - 1];
    SCOPED_TRACE(s.name);
    Viseur const v = Build(s);
    ASSERT_TRUE(v.IsReady());
    EqListe const* list = v.GetMasque();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetVue(), kCA);
    EXPECT_EQ(list->GetNb(), 2);
    EXPECT_EQ(list->GetTailleMax(), 1056u);
    auto const* global = dynamic_cast<EqFixe const*>(list->GetGlobal());
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetCode(), kPA);
    if (row.planes > 0) {
      auto const* member = dynamic_cast<Faclip const*>(list->GetFirst());
      ASSERT_NE(member, nullptr);
      EXPECT_EQ(member->GetNb(), row.planes);
      EXPECT_EQ(member->GetInterieur(), kCA);
    } else {
      auto const* member = dynamic_cast<EqFixe const*>(list->GetFirst());
      ASSERT_NE(member, nullptr);
      EXPECT_EQ(member->GetCode(), row.constant);
    }
  }
  EXPECT_TRUE(ReadAnomalyReport().empty());
}

TEST_F(PickVolume, PointsAndSegmentsAreInSightAsTheVolumeShapeSays)
{
  for (Sight const& s : Sights()) {
    SCOPED_TRACE(s.name);
    Viseur const v = Build(s);
    int decided[2] = {0, 0};
    for (int i = 0; i < 3000; ++i) {
      XPoint3 const p = Near(s);
      Oracle const o = Classify(s.mode, s.obs, s.target, p);
      if (o != Oracle::Unsure) {
        EXPECT_EQ(v.IsInSight(p), o == Oracle::In) << p.x << " " << p.y << " " << p.z;
        ++decided[o == Oracle::In];
      }
    }
    for (int i = 0; i < 400; ++i) {
      XPoint3 const a = Near(s);
      XPoint3 const b = Near(s);
      Oracle const o = ClassifyAll(s, SampleSegment(a, b));
      if (o != Oracle::Unsure) {
        EXPECT_EQ(v.IsInSight(a, b), o == Oracle::In);
        ++decided[o == Oracle::In];
      }
    }
    ExpectBothAnswersSeen(s, decided, 100, 20);
  }
}

TEST_F(PickVolume, ASegmentPassingBesideAnEdgeIsNotInSight)
{
  // Plan sight down the z axis at the origin: the square prism |x|, |y| ≤ 2. Each end of the
  // segment lies in front of a different side plane and behind the others, yet it passes 35 away.
  Viseur v;
  v.Init();
  v.SetAxoInfinie(XPoint3(0, 0, 100), XPoint3(0, 0, 0), kT);
  v.CalculMasque();
  EXPECT_FALSE(v.IsInSight(XPoint3(50, 0, 0), XPoint3(0, 50, 0)));
  EXPECT_TRUE(v.IsInSight(XPoint3(3, 0, 0), XPoint3(0, 3, 0)));
  XPoint3 const beside[4] = {{50, 0, -1}, {50, 0, 1}, {0, 50, 1}, {0, 50, -1}};
  EXPECT_FALSE(v.IsInSight(beside));
  XPoint3 const across[4] = {{3, 0, -1}, {3, 0, 1}, {0, 3, 1}, {0, 3, -1}};
  EXPECT_TRUE(v.IsInSight(across));
  Envelope box;
  box.InitMinMax(XPoint3(10, 10, -1), XPoint3(40, 40, 1));
  EXPECT_FALSE(v.IsInSight(box));
}

TEST_F(PickVolume, QuadrilateralsAndBoxesAreInSightAsTheirSamplesSay)
{
  for (Sight const& s : Sights()) {
    SCOPED_TRACE(s.name);
    Viseur const v = Build(s);
    int decided[2] = {0, 0};
    for (int i = 0; i < 60; ++i) {
      XPoint3 const c0 = Near(s);
      XVecteur3 const u(Uniform(-8, 8), Uniform(-8, 8), Uniform(-8, 8));
      XVecteur3 const w(Uniform(-8, 8), Uniform(-8, 8), Uniform(-8, 8));
      Oracle const o = ClassifyAll(s, SampleQuad(c0, u, w));
      if (o == Oracle::Unsure)
        continue;
      XPoint3 const quad[4] = {c0, c0 + u, c0 + u + w, c0 + w};
      EXPECT_EQ(v.IsInSight(quad), o == Oracle::In) << i;
      ++decided[o == Oracle::In];
    }
    for (int i = 0; i < 40; ++i) {
      XPoint3 const a = Near(s);
      XPoint3 const b = a + XVecteur3(Uniform(0.5, 6), Uniform(0.5, 6), Uniform(0.5, 6));
      Oracle const o = ClassifyAll(s, SampleBox(a, b));
      if (o == Oracle::Unsure)
        continue;
      Envelope box;
      box.InitMinMax(a, b);
      EXPECT_EQ(v.IsInSight(box), o == Oracle::In) << i;
      ++decided[o == Oracle::In];
    }
    ExpectBothAnswersSeen(s, decided, 10, 5);
  }
}

TEST_F(PickVolume, ArcsAreInSightOnlyWhereTheirOwnIntervalMeetsTheVolume)
{
  for (Sight const& s : Sights()) {
    SCOPED_TRACE(s.name);
    Viseur const v = Build(s);
    int decided[2] = {0, 0};
    for (int i = 0; i < 150; ++i) {
      XPoint3 const a = Near(s);
      XPoint3 const b = Near(s);
      XPoint3 const m = Near(s);
      PCercle arc;
      arc.InitArc(a, b, m);
      if (arc.EstVide() || arc.GetRayon() > 200.0)
        continue;
      std::vector<XPoint3> samples;
      std::int64_t const start = arc.GetDebut();
      std::int64_t const end = arc.GetFin();
      bool const inside = arc.GetGenre() == PCercle::kDedans;
      std::int64_t const base = inside ? start : end;
      std::int64_t const span = inside ? end - start : kPosE - (end - start);
      for (int k = 0; k <= 4000; ++k)
        samples.push_back(arc.GetPointCoeff(static_cast<std::int32_t>((base + span * k / 4000) % kPosE)));
      Oracle const o = ClassifyAll(s, samples);
      if (o == Oracle::Unsure)
        continue;
      EXPECT_EQ(v.IsInSight(arc), o == Oracle::In) << i;
      ++decided[o == Oracle::In];
    }
    ExpectBothAnswersSeen(s, decided, 10, 5);
  }
}
