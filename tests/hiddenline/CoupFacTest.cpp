// Face partitions against a raster of the parameter square: plane cuts, corner and half forms,
// merges, exclusive-or, simplification, keeping one region, segment traces, copies through the
// overflow stores and the forced copy.
#include "hiddenline/core/CoupFac.h"

#include "PartitionSupport.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/CoupSegM.h"
#include "hiddenline/core/TabFacM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t E = CoupFac::E;
constexpr double kMarge = E * 2e-4;

// The visibility of a partition at a point, read straight from its encoding: the ribbon holding y
// and the band whose edges enclose x. Points on a boundary are not asked.
bool VisibleAuPoint(CoupFac const& f, double x, double y)
{
  std::int32_t const g = f.VisibleGlobal();
  if (g != kPA)
    return g == kVI;
  DecoupFac const& d = f.GetDecoup();
  std::int32_t const* w = d.Data();
  std::int32_t const n = d.GetNbCoupure();
  std::int32_t i = 0;
  double y0 = 0;
  while (i + 3 < n) {
    std::int32_t j = i;
    while (j + 3 < n && !(w[j + 1] == E && w[j + 2] == E))
      j += 3;
    double const y1 = w[j + 3];
    if (y > y0 && y < y1) {
      double const t = (y - y0) / (y1 - y0);
      for (std::int32_t k = i; k <= j; k += 3) {
        double const hi = w[k + 1] + (double(w[k + 2]) - w[k + 1]) * t;
        if (x < hi)
          return w[k] == kVI;
      }
      return false;
    }
    y0 = y1;
    i = j + 4;
  }
  ADD_FAILURE() << "no ribbon at y = " << y;
  return false;
}

void ExpectBienForme(CoupFac const& f)
{
  if (f.VisibleGlobal() == kPA) {
    EXPECT_TRUE(f.GetDecoup().EstBienForme());
  }
}

// A region of the square with its boundary: visible(x, y), and the distance to the boundary.
struct Forme {
  std::function<bool(double, double)> visible;
  std::function<double(double, double)> distance;
};

// The side d(x, y) = a + b x + c y > 0 of a line.
Forme DemiPlan(double a, double b, double c)
{
  double const norm = std::hypot(b, c);
  return {[=](double x, double y) { return a + b * x + c * y > 0; },
          [=](double x, double y) { return std::abs(a + b * x + c * y) / norm; }};
}

Forme Et(Forme const& p, Forme const& q)
{
  return {[=](double x, double y) { return p.visible(x, y) && q.visible(x, y); },
          [=](double x, double y) { return std::min(p.distance(x, y), q.distance(x, y)); }};
}
Forme Ou(Forme const& p, Forme const& q)
{
  return {[=](double x, double y) { return p.visible(x, y) || q.visible(x, y); },
          [=](double x, double y) { return std::min(p.distance(x, y), q.distance(x, y)); }};
}
Forme Xou(Forme const& p, Forme const& q)
{
  return {[=](double x, double y) { return p.visible(x, y) != q.visible(x, y); },
          [=](double x, double y) { return std::min(p.distance(x, y), q.distance(x, y)); }};
}
Forme Non(Forme const& p)
{
  return {[=](double x, double y) { return !p.visible(x, y); }, p.distance};
}

// Compares f with the region on an n × n raster of pixel centres, skipping those near a boundary
// or the square's border; answers how many pixels were compared.
std::int64_t ExpectRaster(CoupFac const& f, Forme const& forme, int n = 512)
{
  ExpectBienForme(f);
  std::int64_t compared = 0;
  std::int64_t wrong = 0;
  for (int j = 0; j < n; ++j) {
    double const y = (j + 0.5) * E / n;
    for (int i = 0; i < n; ++i) {
      double const x = (i + 0.5) * E / n;
      if (forme.distance(x, y) < kMarge)
        continue;
      ++compared;
      if (VisibleAuPoint(f, x, y) != forme.visible(x, y) && ++wrong <= 3) {
        ADD_FAILURE() << "pixel (" << i << ", " << j << ") expected " << forme.visible(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  return compared;
}

// The face of corners (0,0,0), (10,0,0), (0,10,0), (10,10,0): parameter x along X, y along Y.
XPoint3 const kCoins[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};

// A plane cutting the face, and the same side as a region of the square: the plane product at
// P(x, y) is linear in x and y.
struct Coupe {
  XPlan plane;
  Forme forme;
};

Coupe CoupeAleatoire(std::mt19937& rng)
{
  std::uniform_real_distribution<double> pos(1.0, 9.0), angle(0, 2 * M_PI);
  double const th = angle(rng);
  XPoint3 const o(pos(rng), pos(rng), 0);
  XVecteur3 const n(std::cos(th), std::sin(th), 0.3);
  XPlan const plane(o, n);
  double const d0 = plane * kCoins[0], d1 = plane * kCoins[1], d2 = plane * kCoins[2];
  return {plane, DemiPlan(d0, (d1 - d0) / E, (d2 - d0) / E)};
}

class FacePartitions : public ::testing::Test {
protected:
  void SetUp() override
  {
    gBilanPers.RAZGenerale();
    zone_.reset(new Block[kOctets / 16]);
    CoupFac::InitSurplu(reinterpret_cast<char*>(zone_.get()), kOctets);
    segZone_.reset(new Block[kOctetsSeg / 16]);
    CoupSeg::InitSurplu(reinterpret_cast<char*>(segZone_.get()), kOctetsSeg);
  }
  void TearDown() override
  {
    CoupFac::InitSurplu(nullptr, 0);
    CoupSeg::InitSurplu(nullptr, 0);
  }

  static constexpr std::uint64_t kOctets = 240000;
  static constexpr std::uint64_t kOctetsSeg = 64 * 1024;
  std::mt19937 rng_{1989};

  struct alignas(16) Block {
    unsigned char bytes[16];
  };

private:
  std::unique_ptr<Block[]> zone_;
  std::unique_ptr<Block[]> segZone_;
};

std::vector<std::int32_t> Mots(CoupFac const& f)
{
  DecoupFac const& d = f.GetDecoup();
  return std::vector<std::int32_t>(d.Data(), d.Data() + d.GetNbCoupure());
}

// Loads hand-made words straight into the working form of a merge temporary.
void Charger(CoupFacE4& f, std::vector<std::int32_t> const& w)
{
  f.InitDemi(0);
  const_cast<DecoupFac&>(f.GetDecoup()).Init(w.data(), static_cast<std::int32_t>(w.size()));
}

// Loads n words of one-band ribbons of alternating codes, which nothing simplifies.
void Rubans(CoupFacE4& f, std::int32_t words)
{
  std::int32_t const ribbons = words / 4;
  std::vector<std::int32_t> w;
  for (std::int32_t k = 0; k < ribbons; ++k) {
    w.push_back(k % 2 == 0 ? kVI : kCA);
    w.push_back(E);
    w.push_back(E);
    w.push_back(k + 1 == ribbons ? E : (k + 1) * 1000);
  }
  Charger(f, w);
}

} // namespace

TEST_F(FacePartitions, SmallFormsWriteTheirRibbons)
{
  std::int32_t const a = 300, b = 500;
  struct Case {
    const char* name;
    std::function<void(CoupFac&)> build;
    std::vector<std::int32_t> words;
  };
  Case const cases[] = {
    {"corner", [&](CoupFac& f) { f.InitCoin(a, b); }, {kVI, E, a, kCA, E, E, b, kVI, a, 0, kCA, E, E, E}},
    {"corner at the top", [&](CoupFac& f) { f.InitCoin(a, E); }, {kVI, E, a, kCA, E, E, E}},
    {"corner on the right side", [&](CoupFac& f) { f.InitCoin(E, b); }, {kVI, E, E, b, kVI, E, 0, kCA, E, E, E}},
    {"element", [&](CoupFac& f) { f.InitCoupElt(a, b, 700, 900); },
     {kCA, E, E, b, kCA, a, 700, kVI, E, E, 900, kCA, E, E, E}},
    {"element over the whole height", [&](CoupFac& f) { f.InitCoupElt(a, 0, 700, E); }, {kCA, a, 700, kVI, E, E, E}},
    {"element without a visible band", [&](CoupFac& f) { f.InitCoupElt(E, b, E, 900); },
     {kCA, E, E, b, kCA, E, E, 900, kCA, E, E, E}},
    {"half 0", [&](CoupFac& f) { f.InitDemi(0); }, {kVI, 0, E, kCA, E, E, E}},
    {"half 2", [&](CoupFac& f) { f.InitDemi(2); }, {kVI, E, 0, kCA, E, E, E}},
    {"half 3", [&](CoupFac& f) { f.InitDemi(3); }, {kCA, 0, E, kVI, E, E, E}},
    {"half 1", [&](CoupFac& f) { f.InitDemi(1); }, {kCA, E, 0, kVI, E, E, E}},
  };
  for (Case const& c : cases) {
    CoupFac f;
    c.build(f);
    EXPECT_EQ(f.GetEtat(), kPA) << c.name;
    EXPECT_EQ(Mots(f), c.words) << c.name;
    ExpectBienForme(f);
  }
}

TEST_F(FacePartitions, CornerAndHalfFormsMatchTheRaster)
{
  double const a = 0.35 * E, b = 0.6 * E;
  auto side = [](double x0, double y0, double x1, double y1) {
    // Visible on the left of the directed line (x0, y0) → (x1, y1).
    return DemiPlan(-(x1 - x0) * y0 + (y1 - y0) * x0, -(y1 - y0), (x1 - x0));
  };
  // The corner quadrilateral (0,0), (E,0), (a,b), (0,E): (a, b) lies below the diagonal, so the
  // quadrilateral is concave there and is the union of the two half-planes of its inner sides.
  CoupFac f;
  f.InitCoin(std::int32_t(a), std::int32_t(b));
  ExpectRaster(f, Ou(side(E, 0, a, b), side(a, b, 0, E)));
  CoupFac convex;
  double const c = 0.7 * E;
  convex.InitCoin(std::int32_t(c), std::int32_t(b));
  ExpectRaster(convex, Et(side(E, 0, c, b), side(c, b, 0, E)), 128);
  struct Half {
    std::int16_t k;
    Forme forme;
  };
  Half const halves[] = {
    {0, side(0, 0, E, E)},
    {2, side(E, 0, 0, E)},
    {3, side(E, E, 0, 0)},
    {1, side(0, E, E, 0)},
  };
  for (Half const& h : halves) {
    CoupFac g;
    g.InitDemi(h.k);
    SCOPED_TRACE(h.k);
    ExpectRaster(g, h.forme, 128);
  }
}

TEST_F(FacePartitions, PlaneCutsMatchTheRaster)
{
  for (int round = 0; round < 40; ++round) {
    Coupe const c = CoupeAleatoire(rng_);
    CoupFac f;
    f.InitCoup(kCoins, c.plane);
    SCOPED_TRACE(round);
    ExpectRaster(f, c.forme, round == 0 ? 512 : 96);
  }
}

// The rectangle of the visible part lets an occluder that cannot reach it skip the face: it must
// hold every visible point, or the skip would keep visible what the occluder hides, and stay near
// the part, or the skip would save nothing.
TEST_F(FacePartitions, TheVisibleRectangleHoldsTheVisiblePartTightly)
{
  std::int32_t cadre[4] = {-1, -1, -1, -1};
  CoupFac whole;
  whole.Init(kVI);
  ASSERT_TRUE(whole.GetCadreVisible(cadre));
  EXPECT_EQ(std::vector<std::int32_t>(cadre, cadre + 4), (std::vector<std::int32_t>{0, E, 0, E}));
  CoupFac none;
  none.Init(kCA);
  EXPECT_FALSE(none.GetCadreVisible(cadre));
  constexpr int kPas = 64;
  double const pas = double(E) / kPas;
  int nonEmpty = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Two cuts merged hidden-dominant: the visible part is a convex piece anywhere in the square.
    Coupe const c1 = CoupeAleatoire(rng_);
    Coupe const c2 = CoupeAleatoire(rng_);
    CoupFac f, f2;
    f.InitCoup(kCoins, c1.plane);
    f2.InitCoup(kCoins, c2.plane);
    f.AjouterCA(f2);
    double lo[2] = {double(E), double(E)}, hi[2] = {0, 0};
    bool seen = false;
    for (int i = 0; i < kPas; ++i)
      for (int j = 0; j < kPas; ++j) {
        double const x = (i + 0.5) * pas, y = (j + 0.5) * pas;
        if (!VisibleAuPoint(f, x, y))
          continue;
        seen = true;
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
      }
    bool const any = f.GetCadreVisible(cadre);
    if (!seen)
      continue;
    ASSERT_TRUE(any);
    ++nonEmpty;
    for (int k = 0; k < 2; ++k) {
      EXPECT_LE(cadre[2 * k], lo[k]);
      EXPECT_GE(cadre[2 * k + 1], hi[k]);
      // The raster misses the thin tips of a wedge: it bounds the rectangle from inside only.
      EXPECT_GE(cadre[2 * k], lo[k] - E / 8);
      EXPECT_LE(cadre[2 * k + 1], hi[k] + E / 8);
    }
  }
  EXPECT_GE(nonEmpty, 10);
}

// The one-walk rectangle of a partly visible face answers as the global state and the rectangle asked
// apart: whole states, single cuts, merges either way dominant and their complements.
TEST_F(FacePartitions, ThePartialRectangleIsTheRectangleOfAPartlyVisibleFace)
{
  auto check = [](CoupFac const& f) {
    std::int32_t apart[4] = {-1, -1, -1, -1};
    std::int32_t once[4] = {-2, -2, -2, -2};
    bool const expected = f.VisibleGlobal() == kPA && f.GetCadreVisible(apart);
    ASSERT_EQ(f.GetCadreVisiblePartiel(once), expected);
    if (expected) {
      EXPECT_EQ(std::vector<std::int32_t>(once, once + 4), std::vector<std::int32_t>(apart, apart + 4));
    }
  };
  for (std::int32_t code : {kVI, kCA}) {
    CoupFac whole;
    whole.Init(code);
    check(whole);
  }
  int partial = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    CoupFac cut, other;
    cut.InitCoup(kCoins, CoupeAleatoire(rng_).plane);
    other.InitCoup(kCoins, CoupeAleatoire(rng_).plane);
    check(cut);
    CoupFac hidden, shown;
    hidden.Init(cut);
    hidden.AjouterCA(other);
    shown.Init(cut);
    shown.AjouterPA(other, kVI);
    for (CoupFac* f : {&hidden, &shown}) {
      check(*f);
      partial += f->VisibleGlobal() == kPA;
      f->Inverser();
      check(*f);
    }
  }
  EXPECT_GE(partial, 20);
}

TEST_F(FacePartitions, PlaneCutsThroughCornersAndWholeFaces)
{
  XPlan const diagonal(XPoint3(0, 0, 0), XVecteur3(1, -1, 0));
  CoupFac f;
  f.InitCoup(kCoins, diagonal);
  EXPECT_EQ(Mots(f), (std::vector<std::int32_t>{kCA, 0, E, kVI, E, E, E}));
  struct Case {
    const char* name;
    XPlan plane;
    std::int32_t expected;
  };
  Case const cases[] = {
    {"face lying in the plane", XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)), kVI},
    {"face in front", XPlan(XPoint3(0, 0, -1), XVecteur3(0, 0, 1)), kVI},
    {"face behind", XPlan(XPoint3(0, 0, 1), XVecteur3(0, 0, 1)), kCA},
    {"one side on the plane, the rest behind", XPlan(XPoint3(0, 0, 0), XVecteur3(-1, 0, 0)), kCA},
  };
  for (Case const& c : cases) {
    CoupFac g;
    g.InitCoup(kCoins, c.plane);
    EXPECT_EQ(g.VisibleGlobal(), c.expected) << c.name;
  }
}

TEST_F(FacePartitions, MergesMatchTheRaster)
{
  for (int round = 0; round < 60; ++round) {
    Coupe const c1 = CoupeAleatoire(rng_);
    Coupe const c2 = CoupeAleatoire(rng_);
    Coupe const c3 = CoupeAleatoire(rng_);
    CoupFac f1, f2, f3;
    f1.InitCoup(kCoins, c1.plane);
    f2.InitCoup(kCoins, c2.plane);
    f3.InitCoup(kCoins, c3.plane);
    struct Op {
      const char* name;
      std::function<void(CoupFac&)> apply;
      Forme forme;
    };
    Op const ops[] = {
      {"hidden dominates", [&](CoupFac& f) { f.AjouterCA(f2); }, Et(c1.forme, c2.forme)},
      {"visible dominates", [&](CoupFac& f) { f.AjouterPA(f2, kVI); }, Ou(c1.forme, c2.forme)},
      {"exclusive or", [&](CoupFac& f) { f.AjouterConcave(f2); }, Xou(c1.forme, c2.forme)},
      {"three cuts, then complement",
       [&](CoupFac& f) {
         f.AjouterPA(f2, kVI);
         f.AjouterCA(f3);
         f.Inverser();
       },
       Non(Et(Ou(c1.forme, c2.forme), c3.forme))},
      {"three cuts exclusive, simplified",
       [&](CoupFac& f) {
         f.AjouterConcave(f2);
         f.AjouterConcave(f3);
         f.Simplifier();
       },
       Xou(Xou(c1.forme, c2.forme), c3.forme)},
    };
    for (Op const& op : ops) {
      CoupFac f;
      f.Init(f1);
      op.apply(f);
      SCOPED_TRACE(::testing::Message() << op.name << ", round " << round);
      ExpectRaster(f, op.forme, round == 0 ? 512 : 64);
    }
  }
  EXPECT_EQ(CoupFac::GetSurplu()->GetNbUtilise(), 0) << "every entry handed back";
}

TEST_F(FacePartitions, WholeStatesShortCutTheMerge)
{
  CoupFac partial;
  partial.InitDemi(0);
  struct Case {
    const char* name;
    std::int32_t mine;
    std::int32_t code;
    std::int32_t expected;
  };
  Case const cases[] = {
    {"hidden into hidden", kCA, kCA, kCA},
    {"hidden dominating into visible", kVI, kCA, kPA},
    {"visible dominating into hidden", kCA, kVI, kPA},
    {"visible into visible", kVI, kVI, kVI},
  };
  for (Case const& c : cases) {
    CoupFac f;
    f.Init(c.mine);
    f.AjouterPA(partial, c.code);
    EXPECT_EQ(f.VisibleGlobal(), c.expected) << c.name;
    if (c.expected == kPA) {
      EXPECT_EQ(Mots(f), Mots(partial)) << c.name;
    }
  }
  CoupFac self;
  self.InitDemi(3);
  CoupFac copy;
  copy.Init(self);
  self.AjouterConcave(copy);
  EXPECT_EQ(self.VisibleGlobal(), kCA) << "exclusive-or with itself leaves nothing visible";
}

TEST_F(FacePartitions, MergeAbsorbsOneUnitRibbons)
{
  CoupFac a, b;
  std::int32_t const y = E / 2;
  a.InitCoupElt(0, 0, 0, y);
  b.InitCoupElt(0, 0, 0, y + 1);
  a.AjouterCA(b);
  // No ribbon [y, y + 1]: the one before it runs on to y + 1.
  EXPECT_EQ(a.GetDecoup().GetNbRuban(), 2);
  EXPECT_EQ(a.GetDecoup().GetFinRuban(0), y + 1);
  ExpectBienForme(a);
}

TEST_F(FacePartitions, SimplifierJoinsCollinearRibbonsOnly)
{
  std::int32_t const y = E / 2;
  struct Case {
    const char* name;
    std::int32_t shift;
    std::int32_t ribbons;
  };
  Case const cases[] = {{"on one line", 0, 1}, {"two units off the line", 2, 1}, {"three units off", 3, 2}};
  for (Case const& c : cases) {
    std::vector<std::int32_t> const words{kVI, 0, y + c.shift, kCA, E, E, y, kVI, y + c.shift, E, kCA, E, E, E};
    auto f = std::make_unique<CoupFacE4>();
    Charger(*f, words);
    f->Simplifier();
    EXPECT_EQ(f->GetDecoup().GetNbRuban(), c.ribbons) << c.name;
    ExpectBienForme(*f);
  }
  std::vector<std::int32_t> const sameCodes{kVI, 100, 200, kVI, E, E, E};
  auto g = std::make_unique<CoupFacE4>();
  Charger(*g, sameCodes);
  g->Simplifier();
  EXPECT_EQ(Mots(*g), (std::vector<std::int32_t>{kVI, E, E, E})) << "equal neighbours in a ribbon are one band";
}

TEST_F(FacePartitions, ComplementTwiceGivesBackTheSamePartition)
{
  Coupe const c1 = CoupeAleatoire(rng_), c2 = CoupeAleatoire(rng_);
  CoupFac f, g;
  f.InitCoup(kCoins, c1.plane);
  g.InitCoup(kCoins, c2.plane);
  f.AjouterConcave(g);
  std::vector<std::int32_t> const before = Mots(f);
  f.Inverser();
  EXPECT_NE(Mots(f), before);
  f.Inverser();
  EXPECT_EQ(Mots(f), before);
}

TEST_F(FacePartitions, EnleveAutourDeKeepsTheRegionAroundThePoint)
{
  // Alternating diagonal stripes from parallel cuts combined by exclusive-or.
  std::vector<Forme> formes;
  CoupFac f;
  f.Init(kCA);
  for (double k : {0.2, 0.45, 0.7, 1.0, 1.3}) {
    XPlan const plane(XPoint3(10 * k, 0, 0), XVecteur3(1, 0.5, 0));
    CoupFac cut;
    cut.InitCoup(kCoins, plane);
    f.AjouterConcave(cut);
    double const d0 = plane * kCoins[0], d1 = plane * kCoins[1], d2 = plane * kCoins[2];
    formes.push_back(DemiPlan(d0, (d1 - d0) / E, (d2 - d0) / E));
  }
  Forme stripes = formes[0];
  for (std::size_t i = 1; i < formes.size(); ++i)
    stripes = Xou(stripes, formes[i]);
  ExpectRaster(f, stripes, 128);
  struct Case {
    const char* name;
    double x, y;
  };
  Case const cases[] = {{"in a visible stripe", 0.33 * E, 0.5 * E}, {"in a hidden stripe", 0.05 * E, 0.1 * E}};
  for (Case const& c : cases) {
    CoupFac g;
    g.Init(f);
    g.EnleveAutourDe(std::int32_t(c.x), std::int32_t(c.y));
    // The flood fill of the raster: the pixels of the point's code connected to it.
    int const n = 128;
    std::vector<int> mark(n * n, 0);
    auto code = [&](int i, int j) { return stripes.visible((i + 0.5) * E / n, (j + 0.5) * E / n); };
    int const si = int(c.x / E * n), sj = int(c.y / E * n);
    bool const own = code(si, sj);
    std::vector<std::pair<int, int>> todo{{si, sj}};
    mark[sj * n + si] = 1;
    while (!todo.empty()) {
      auto [i, j] = todo.back();
      todo.pop_back();
      int const di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        int const a = i + di[k], b = j + dj[k];
        if (a < 0 || b < 0 || a >= n || b >= n || mark[b * n + a] || code(a, b) != own)
          continue;
        mark[b * n + a] = 1;
        todo.push_back({a, b});
      }
    }
    Forme const region{[&](double x, double y) { return mark[int(y / E * n) * n + int(x / E * n)] == 1; },
                       stripes.distance};
    SCOPED_TRACE(c.name);
    ExpectRaster(g, region, n);
  }
}

TEST_F(FacePartitions, SegmentTraceFollowsTheVisiblePieces)
{
  CoupSegE whole;
  std::int32_t const across[4] = {0, E / 3, E, E / 2};
  CoupFac visible;
  visible.Init(kVI);
  visible.GetSeg(whole, across);
  EXPECT_EQ(whole.VisibleGlobal(), kVI);
  CoupFac hidden;
  hidden.Init(kCA);
  hidden.GetSeg(whole, across);
  EXPECT_EQ(whole.VisibleGlobal(), kCA);

  // Visible left of the vertical edge x = a: the segment is visible where x ≤ a.
  std::int32_t const a = E / 4;
  CoupFac left;
  left.InitCoupElt(a, 0, a, E);
  left.Inverser();
  std::int32_t const horizontal[4] = {0, E / 2, E, E / 2};
  CoupSegE trace;
  left.GetSeg(trace, horizontal);
  ASSERT_EQ(trace.GetNbSousSegment(), 1);
  EXPECT_EQ(trace.GetDebutSousSegment(0), 0);
  EXPECT_NEAR(trace.GetFinSousSegment(0), a, 2);

  for (int round = 0; round < 40; ++round) {
    Coupe const c1 = CoupeAleatoire(rng_), c2 = CoupeAleatoire(rng_);
    CoupFac f, g;
    f.InitCoup(kCoins, c1.plane);
    g.InitCoup(kCoins, c2.plane);
    f.AjouterConcave(g);
    Forme const forme = Xou(c1.forme, c2.forme);
    std::uniform_int_distribution<std::int32_t> pos(0, E);
    std::int32_t const pq[4] = {pos(rng_), pos(rng_), pos(rng_), pos(rng_)};
    CoupSegE t;
    f.GetSeg(t, pq);
    for (int k = 0; k < 200; ++k) {
      double const s = (k + 0.5) / 200;
      double const x = pq[0] + s * (double(pq[2]) - pq[0]);
      double const y = pq[1] + s * (double(pq[3]) - pq[1]);
      if (forme.distance(x, y) < kMarge)
        continue;
      bool inTrace = false;
      for (std::int32_t i = 0; i < t.GetNbSousSegment(); ++i)
        inTrace = inTrace || (t.GetDebutSousSegment(i) <= s * E && s * E <= t.GetFinSousSegment(i));
      EXPECT_EQ(inTrace, forme.visible(x, y)) << "round " << round << " at " << s;
    }
  }
}

TEST_F(FacePartitions, OutlinePiecesAlongRibbonBoundaries)
{
  CoupFac f;
  std::int32_t const a = E / 3, b = E / 2;
  f.InitCoin(a, b);
  std::int32_t r = 0, y = 0;
  std::int32_t out[8];
  std::vector<std::vector<std::int32_t>> seen;
  std::int32_t n = f.GetFirstSegH(r, y, out, 4);
  seen.push_back(std::vector<std::int32_t>(out, out + 2 * n));
  for (int guard = 0; r != 0 && guard < 10; ++guard) {
    n = f.GetNextSegH(r, y, out, 4);
    seen.push_back(std::vector<std::int32_t>(out, out + 2 * n));
  }
  // Bottom side visible over its whole length; the inner boundary joins equal codes; the top is a
  // single point.
  EXPECT_EQ(seen, (std::vector<std::vector<std::int32_t>>{{0, E}, {}, {}}));

  CoupFac half;
  half.InitDemi(0);
  n = half.GetFirstSegH(r, y, out, 4);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(y, E);
  n = half.GetNextSegH(r, y, out, 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], E);
  EXPECT_EQ(r, 0);

  std::int32_t lim[4];
  std::int32_t y0 = 0, y1 = 0;
  std::int32_t const i = f.GetFirstSousFacetteVI(y0, y1);
  f.GetLimSousFacette(lim, i);
  EXPECT_EQ((std::vector<std::int32_t>(lim, lim + 4)), (std::vector<std::int32_t>{0, E, a, 0}));
  EXPECT_EQ(f.GetNbSousFacetteVI(), 2);
}


TEST_F(FacePartitions, CopiesGoToTheStoreOfTheirSize)
{
  TabFacM& chain = *CoupFac::GetSurplu();
  std::int32_t const n1 = chain.GetNbMax();
  struct Case {
    std::int32_t words;
    std::int32_t firstIndex;
    std::int32_t kept;
  };
  auto* m2 = static_cast<TabFacM*>(chain.GetSuivant());
  Case const cases[] = {
    {120, 0, 120},
    {300, n1, 300},
    {4500, n1 + m2->GetNbMax(), 0},
  };
  for (Case const& c : cases) {
    gBilanPers.RAZGenerale();
    auto src = std::make_unique<CoupFacE4>();
    Rubans(*src, c.words);
    CoupFac f;
    f.Init(*src);
    EXPECT_EQ(f.GetEtat(), kRF) << c.words;
    EXPECT_EQ(f.GetRef(), c.firstIndex) << c.words;
    if (c.kept != 0) {
      EXPECT_EQ(Mots(f), Mots(*src)) << c.words;
      continue;
    }
    EXPECT_EQ(NbAnomalies(761, "DecoupFac"), 1);
    EXPECT_EQ(NbAnomalies(929, "DecoupFac"), 1);
    std::vector<std::int32_t> const w = Mots(f);
    // The last band code at or before word 3996 closes the data, extended to x = E and y = E.
    std::int32_t const last = 3996;
    ASSERT_EQ(w[last], kCA);
    for (std::size_t k = last + 1; k < 4000; ++k)
      EXPECT_EQ(w[k], E) << k;
    std::vector<std::int32_t> const s = Mots(*src);
    EXPECT_TRUE(std::equal(w.begin(), w.begin() + last + 1, s.begin()));
    f.Vider();
  }
  EXPECT_EQ(chain.GetNbUtilise(), 0);
}

TEST_F(FacePartitions, ForcedCopyInPlaceWhenNoStoreHasRoom)
{
  CoupFac::InitSurplu(nullptr, 0);
  auto src = std::make_unique<CoupFacE4>();
  Rubans(*src, 300);
  CoupFac f;
  f.Init(*src);
  EXPECT_EQ(f.GetEtat(), kPA);
  EXPECT_EQ(NbAnomalies(765, "CoupFac"), 1);
  ExpectBienForme(f);
  EXPECT_EQ(f.GetDecoup().GetNbCoupure(), 48);
}

TEST_F(FacePartitions, StoreSizesComputeWideAndClampToZero)
{
  TabFacM const& m1 = *CoupFac::GetSurplu();
  auto const& m2 = *static_cast<TabFacM const*>(m1.GetSuivant());
  auto const& m3 = *static_cast<TabFacM const*>(m2.GetSuivant());
  struct Case {
    TabFacM const* store;
    std::uint64_t size;
    std::int32_t entries;
  };
  Case const cases[] = {
    {&m1, 0, 0},       {&m1, 855, 0},     {&m1, 856, 1},     {&m1, 1671, 1},   {&m1, 1672, 2},
    {&m2, 2055, 0},    {&m2, 2056, 1},    {&m2, 4072, 2},    {&m3, 16055, 0},  {&m3, 16056, 1},
    {&m3, std::uint64_t{1} << 50, std::numeric_limits<std::int32_t>::max()},
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.store->GetNbTab(c.size), c.entries) << c.store->GetNom() << " " << c.size;
  EXPECT_EQ(m1.EvalueTaille(0), 856);
  EXPECT_EQ(m2.EvalueTaille(3), 2016 * 2 + 2056);
  EXPECT_EQ(m3.EvalueTaille(1), 16056);
  EXPECT_EQ(m2.GetBase(), m1.GetNbMax());
  EXPECT_EQ(m3.GetBase(), m1.GetNbMax() + m2.GetNbMax());
  EXPECT_GT(m3.GetNbMax(), 0);
  EXPECT_EQ(CoupFac::EvalueTaille(0), 208);
  EXPECT_EQ(CoupFac::GetNbCoupure(std::uint64_t{100}), 48);
  EXPECT_EQ(CoupFac::GetNbCoupure(std::uint64_t{212}), 49);
}

// The third store is chained only after the second: asked again on a whole chain it reports and
// leaves the chain as it is.
TEST_F(FacePartitions, TheThirdStoreGoesOnlyAfterTheSecond)
{
  TabFacM& m1 = *CoupFac::GetSurplu();
  auto& m2 = *static_cast<TabFacM*>(m1.GetSuivant());
  auto* m3 = m2.GetSuivant();
  gBilanPers.RAZGenerale();
  m1.SetChainageSuivant3(&m2);
  EXPECT_EQ(NbAnomalies(0, "CoupFacM1"), 1);
  EXPECT_EQ(m2.GetSuivant(), m3);
  EXPECT_EQ(m3->GetSuivant(), nullptr);
}

// A run's work zone is large and mostly unused: its stores write only the entries they hand out
// (or that are read), so the rest of the zone is never faulted in. Every entry still reads as a
// free one.
TEST_F(FacePartitions, StoresTouchOnlyTheEntriesTheyHandOut)
{
  constexpr std::uint64_t kZone = 1 << 20;
  constexpr unsigned char kUntouched = 0xA5;
  std::unique_ptr<Block[]> zone(new Block[kZone / 16]);
  auto* bytes = reinterpret_cast<unsigned char*>(zone.get());
  std::fill(bytes, bytes + kZone, kUntouched);
  const auto untouchedFrom = [&](std::uint64_t from) {
    return std::all_of(bytes + from, bytes + kZone, [](unsigned char b) { return b == kUntouched; });
  };

  CoupFac::InitSurplu(reinterpret_cast<char*>(zone.get()), kZone);
  TabFacM& chain = *CoupFac::GetSurplu();
  ASSERT_GT(chain.GetNbMax(), 4);
  // The stores' own fixed parts lie at the start of each store; the entries after the first
  // store's header are not written.
  std::uint64_t const firstEntry = static_cast<std::uint64_t>(
      reinterpret_cast<char*>(chain.Get(0)) - reinterpret_cast<char*>(zone.get()));
  std::uint64_t const secondEntry = firstEntry + sizeof(CoupFacE1);
  EXPECT_TRUE(std::all_of(bytes + secondEntry, bytes + secondEntry + sizeof(CoupFacE1),
                          [](unsigned char b) { return b == kUntouched; }));

  CoupFac small;
  small.InitCoin(E / 3, E / 2);
  std::int32_t const i = chain.Set(small);
  ASSERT_GE(i, 0);
  EXPECT_EQ(Mots(*chain.Get(i)), Mots(small));
  // An entry read before it is handed out is free.
  std::int32_t const last = chain.GetNbMax() - 1;
  EXPECT_EQ(chain.Get(last)->GetEtat(), kDI);
  EXPECT_EQ(chain.Set(small), i + 1) << "the entries read are not taken";
  chain.UnSet(i);
  EXPECT_EQ(chain.Get(i)->GetEtat(), kDI);

  // The same for the segment store.
  std::fill(bytes, bytes + kZone, kUntouched);
  CoupSeg::InitSurplu(reinterpret_cast<char*>(zone.get()), kZone);
  CoupSegM& segments = *CoupSeg::GetSurplu();
  ASSERT_GT(segments.GetNbMax(), 4);
  std::uint64_t const segEntry = static_cast<std::uint64_t>(
      reinterpret_cast<char*>(segments.Get(0)) - reinterpret_cast<char*>(zone.get()));
  EXPECT_TRUE(untouchedFrom(segEntry + sizeof(CoupSegE)));
  EXPECT_TRUE(segments.IsDisponible(0));
  CoupFac::InitSurplu(nullptr, 0);
  CoupSeg::InitSurplu(nullptr, 0);
}

TEST_F(FacePartitions, SimplifierKeepsDamagedDataUnchanged)
{
  CoupFac f;
  f.InitDemi(0);
  std::vector<std::int32_t> const before = Mots(f);
  // Cut the end mark: the data no longer close.
  auto& d = const_cast<DecoupFac&>(f.GetDecoup());
  d.Data()[6] = 12345;
  d.Data()[7] = 0;
  f.Simplifier();
  EXPECT_EQ(d.Data()[6], 12345);
  EXPECT_EQ(NbAnomalies(0, "DecoupFac"), 1);
}

TEST_F(FacePartitions, CrossingEdgesGiveOneRibbonPerPiece)
{
  CoupFac below, left;
  below.InitDemi(0);
  left.InitDemi(2);
  below.AjouterCA(left);
  // x ≤ y and x + y ≤ E: the two diagonals cross at y = E / 2.
  DecoupFac const& d = below.GetDecoup();
  ASSERT_EQ(d.GetNbRuban(), 2);
  EXPECT_NEAR(d.GetFinRuban(0), E / 2, 1);
  auto side = [](double x0, double y0, double x1, double y1) {
    return DemiPlan(-(x1 - x0) * y0 + (y1 - y0) * x0, -(y1 - y0), (x1 - x0));
  };
  ExpectRaster(below, Et(side(0, 0, E, E), side(E, 0, 0, E)), 256);
}

TEST_F(FacePartitions, MergeOutOfRoomClosesTheResult)
{
  auto a = std::make_unique<CoupFacE4>();
  auto b = std::make_unique<CoupFacE4>();
  std::vector<std::int32_t> wa, wb;
  for (std::int32_t k = 1; k <= 60; ++k) {
    wa.insert(wa.end(), {k % 2 ? kVI : kCA, E, E, k * 1000});
    wb.insert(wb.end(), {kVI, E, E, k * 1000 + 500});
  }
  wa.insert(wa.end(), {kVI, E, E, E});
  wb.insert(wb.end(), {kVI, E, E, E});
  Charger(*a, wa);
  Charger(*b, wb);
  CoupFac small;
  small.Fusion(*a, *b, kCA);
  EXPECT_EQ(NbAnomalies(240, "DecoupFac"), 1);
  EXPECT_EQ(NbAnomalies(246, "DecoupFac"), 1);
  EXPECT_TRUE(small.GetDecoup().EstBienForme());
  EXPECT_LE(small.GetDecoup().GetNbCoupure(), CoupFac::kMinMots);
}

namespace {
// A face partition written word by word: state, reference, capacity, count, then the data.
struct PartitionEcrite {
  std::vector<std::int32_t> words;
  CoupFac const& operator*() const { return *reinterpret_cast<CoupFac const*>(words.data()); }
};

PartitionEcrite Ecrite(std::int32_t count, std::vector<std::int32_t> const& data)
{
  PartitionEcrite p{{kPA, 0, 48, count}};
  p.words.insert(p.words.end(), data.begin(), data.end());
  p.words.resize(4 + 48, 0);
  return p;
}
} // namespace

TEST_F(FacePartitions, DamagedDataReportAndStopTheWalks)
{
  struct Case {
    const char* name;
    PartitionEcrite p;
    std::int32_t code;
    std::int32_t global;
    std::int32_t visiblePieces;
  };
  Case const cases[] = {
    {"negative word while counting", Ecrite(0, {kVI, -5, E, kCA, E, E, E}), 753, kCA, 0},
    {"fewer than four words", Ecrite(0, {E, E, E}), 758, kCA, 0},
    {"band running past the end", Ecrite(5, {kVI, 5, 9, kCA, 7}), 755, kPA, 1},
    {"ribbon running past the end", Ecrite(7, {kVI, E, E, 500, kCA, E, E}), 756, kVI, 1},
  };
  for (Case const& c : cases) {
    gBilanPers.RAZGenerale();
    CoupFac const& f = *c.p;
    EXPECT_EQ(f.VisibleGlobal(), c.global) << c.name;
    std::int32_t y0 = 0, y1 = 0, pieces = 0;
    for (std::int32_t i = f.GetFirstSousFacetteVI(y0, y1); i >= 0 && pieces < 10; i = f.GetNextSousFacetteVI(y0, y1, i))
      ++pieces;
    EXPECT_EQ(pieces, c.visiblePieces) << c.name;
    EXPECT_GE(NbAnomalies(c.code, "DecoupFac"), 1) << c.name;
  }
}

// The global answer and the rectangle of the visible bands read the codes and edges of whole
// ribbons only: a ribbon the data end before closing says nothing, whatever its bands hold, and a
// visible band reaches from the lower of the edges it starts from to the higher of its own.
TEST_F(FacePartitions, TheGlobalAnswerAndTheVisibleRectangleReadOnlyClosedRibbons)
{
  struct Case {
    const char* name;
    PartitionEcrite p;
    std::int32_t global;
    std::vector<std::int32_t> frame;  // empty: no visible band
  };
  Case const cases[] = {
    {"hidden ribbon past the end", Ecrite(7, {kVI, E, E, 500, kCA, E, E}), kVI, {0, E, 0, 500}},
    {"visible ribbon past the end", Ecrite(7, {kCA, E, E, 500, kVI, E, E}), kCA, {}},
    {"slanted visible band in the upper ribbon",
     Ecrite(0, {kCA, E, E, 500, kCA, 200, 300, kVI, 600, 700, kCA, E, E, E}), kPA, {200, 700, 500, E}},
    {"visible bands of two ribbons",
     Ecrite(0, {kVI, 100, 100, kCA, E, E, 300, kCA, 400, 500, kVI, 800, 900, kCA, E, E, E}), kPA, {0, 900, 0, E}},
    // The band below a ribbon's first band is the square's edge, whatever ended the ribbon under it.
    {"visible first band above a hidden ribbon", Ecrite(0, {kCA, E, E, 500, kVI, 300, 300, kCA, E, E, E}), kPA,
     {0, 300, 500, E}},
  };
  for (Case const& c : cases) {
    CoupFac const& f = *c.p;
    EXPECT_EQ(f.VisibleGlobal(), c.global) << c.name;
    std::int32_t cadre[4] = {-1, -1, -1, -1};
    bool const any = f.GetCadreVisible(cadre);
    EXPECT_EQ(any, !c.frame.empty()) << c.name;
    if (any) {
      EXPECT_EQ(std::vector<std::int32_t>(cadre, cadre + 4), c.frame) << c.name;
    }
  }
}

TEST_F(FacePartitions, SegmentTraceSkipsFlatPieces)
{
  std::int32_t const pq[4] = {0, E / 2, E, E / 3};
  struct Case {
    const char* name;
    std::vector<std::int32_t> words;
    std::int32_t code;
  };
  Case const cases[] = {
    {"visible ribbon of no height", {kVI, E, E, 0, kCA, E, E, E}, 234},
    {"visible band between equal edges", {kCA, 5, 9, kVI, 5, 9, kCA, E, E, E}, 235},
    {"visible triangle with a side of no length", {kVI, 0, E, kCA, E, E, E}, 236},
  };
  for (Case const& c : cases) {
    gBilanPers.RAZGenerale();
    auto f = std::make_unique<CoupFacE4>();
    Charger(*f, c.words);
    CoupSegE t;
    f->GetSeg(t, pq);
    EXPECT_EQ(NbAnomalies(c.code, "CoupFac"), 1) << c.name;
    EXPECT_NE(t.VisibleGlobal(), kVI) << c.name;
  }
}

TEST_F(FacePartitions, StoreIndicesAndFreeEntries)
{
  TabFacM& chain = *CoupFac::GetSurplu();
  EXPECT_EQ(chain.Get(-1), nullptr);
  EXPECT_EQ(NbAnomalies(247, "CoupFacM1"), 1);
  TabFacM& m3 = *static_cast<TabFacM*>(chain.GetSuivant()->GetSuivant());
  chain.UnSet(m3.GetBase() + m3.GetNbMax());
  EXPECT_EQ(NbAnomalies(0, "CoupFacM3"), 1);
  CoupFac f;
  f.Init(*chain.Get(0));
  EXPECT_EQ(NbAnomalies(766, "CoupFac"), 1);
  EXPECT_EQ(f.GetEtat(), kND);

  // Filling the first store sends the next copies on along the chain.
  auto src = std::make_unique<CoupFacE4>();
  Rubans(*src, 120);
  std::vector<std::unique_ptr<CoupFac>> held;
  for (std::int32_t k = 0; k <= chain.GetNbMax(); ++k) {
    held.push_back(std::make_unique<CoupFac>());
    held.back()->Init(*src);
  }
  EXPECT_EQ(held.back()->GetRef(), chain.GetNbMax());
  EXPECT_EQ(Mots(*held.back()), Mots(*src));
  held.clear();
  EXPECT_EQ(chain.GetNbUtilise(), 0);
  EXPECT_EQ(chain.GetSuivant()->GetNbUtilise(), 0);

  CoupFac small;
  small.InitCoin(E / 3, E / 2);
  std::int32_t const i = chain.Set(small);
  ASSERT_GE(i, 0);
  EXPECT_EQ(Mots(*chain.Get(i)), Mots(small));
  chain.UnSet(i);
  EXPECT_EQ(chain.Get(i)->GetEtat(), kDI);

  chain.SuprimeChainageSuivant(&m3);
  EXPECT_EQ(chain.GetSuivant()->GetSuivant(), nullptr) << "the third store is off the chain";
  chain.SuprimeChainageSuivant(&m3);
  EXPECT_NE(chain.GetSuivant(), nullptr) << "a table not in the chain changes nothing";
}

TEST_F(FacePartitions, NonFiniteCornersGiveWholePartitions)
{
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  XPlan const plane(XPoint3(5, 5, 0), XVecteur3(1, 0.2, 0));
  for (double bad : {nan, inf, -inf}) {
    for (int k = 0; k < 4; ++k) {
      XPoint3 corners[4] = {kCoins[0], kCoins[1], kCoins[2], kCoins[3]};
      corners[k].x = bad;
      CoupFac f;
      f.InitCoup(corners, plane);
      EXPECT_NE(f.VisibleGlobal(), kND) << bad << " at corner " << k;
      ExpectBienForme(f);
      CoupSeg s;
      s.InitCoup(corners[k], corners[(k + 1) % 4], plane);
      if (s.GetEtat() == kPA) {
        EXPECT_EQ(s.GetCoupure(s.GetNbCoupure() - 1), E) << bad << " at end " << k;
      }
    }
  }
}

TEST_F(FacePartitions, CopiesAndMergesStayInsideTheirOwnersRoom)
{
  alignas(16) static char smallZone[40000];
  CoupFac::InitSurplu(smallZone, sizeof smallZone);
  using FaceAvecPlace = AvecPlace<CoupFac, 4>;
  std::vector<std::unique_ptr<FaceAvecPlace>> owners;
  for (int round = 0; round < 120; ++round) {
    auto src = std::make_unique<CoupFacE4>();
    if (round % 2 == 0) {
      Rubans(*src, 4 * (2 + static_cast<std::int32_t>(rng_() % 1200)));
    } else {
      src->Init(kCA);
      for (int k = 0; k < 2 + round % 5; ++k) {
        CoupFac cut;
        cut.InitCoup(kCoins, CoupeAleatoire(rng_).plane);
        src->AjouterConcave(cut);
      }
    }
    std::int32_t const capacity = 48 + static_cast<std::int32_t>(rng_() % 400);
    owners.push_back(std::make_unique<FaceAvecPlace>(capacity));
    FaceAvecPlace& owner = *owners.back();
    owner->Init(*src);
    std::int32_t const n = src->GetNbCoupure();
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << n << " words into " << capacity);
    EXPECT_TRUE(owner.GardesIntactes());
    ExpectBienForme(*owner);
    // Whole in its own room or in a store entry large enough; otherwise a forced copy.
    if (n <= owner->GetDecoup().GetMax()) {
      EXPECT_EQ(Mots(*owner), Mots(*src));
    }
    CoupFac cut;
    cut.InitCoup(kCoins, CoupeAleatoire(rng_).plane);
    owner->AjouterCA(cut);
    EXPECT_TRUE(owner.GardesIntactes());
    ExpectBienForme(*owner);
    if (round % 3 == 0)
      owners.erase(owners.begin());
  }
  owners.clear();
  for (TableM* t = CoupFac::GetSurplu(); t != nullptr; t = t->GetSuivant())
    EXPECT_EQ(t->GetNbUtilise(), 0) << "every entry handed back";
}

TEST_F(FacePartitions, LongMergeChainsMatchTheRaster)
{
  for (int round = 0; round < 30; ++round) {
    CoupFac f;
    f.Init(round % 2 ? kCA : kVI);
    Forme forme = DemiPlan(round % 2 ? -1 : 1, 0, 0);
    for (int k = 0; k < 8; ++k) {
      Coupe const c = CoupeAleatoire(rng_);
      CoupFac cut;
      cut.InitCoup(kCoins, c.plane);
      switch ((round + k) % 3) {
      case 0:
        f.AjouterConcave(cut);
        forme = Xou(forme, c.forme);
        break;
      case 1:
        f.AjouterPA(cut, kVI);
        forme = Ou(forme, c.forme);
        break;
      default:
        f.AjouterCA(cut);
        forme = Et(forme, c.forme);
        break;
      }
    }
    f.Simplifier();
    SCOPED_TRACE(round);
    ExpectRaster(f, forme, 96);
  }
  EXPECT_EQ(NbAnomalies(245, "DecoupFac") + NbAnomalies(759, "DecoupFac") + NbAnomalies(240, "DecoupFac"), 0);
}

namespace {

// The window [x0, x1] × [y0, y1] of the square (model units of kCoins, 0 to 10) as the meet of four
// half-plane cuts, and the same as a region.
struct Fenetre {
  double x0, x1, y0, y1;
};

Forme FormeDe(Fenetre const& w)
{
  double const s = E / 10.0;
  return Et(Et(DemiPlan(-w.x0 * s, 1, 0), DemiPlan(w.x1 * s, -1, 0)),
            Et(DemiPlan(-w.y0 * s, 0, 1), DemiPlan(w.y1 * s, 0, -1)));
}

// A merge's result is whole and has no two equal bands side by side in a ribbon left for a
// simplification to join.
void ExpectRienAJoindre(CoupFac const& f)
{
  ExpectBienForme(f);
  if (f.VisibleGlobal() != kPA)
    return;
  auto joined = std::make_unique<CoupFacE4>();
  Charger(*joined, Mots(f));
  const_cast<DecoupFac&>(joined->GetDecoup()).SimplifierM();
  EXPECT_EQ(Mots(*joined), Mots(f)) << "equal neighbours left side by side";
}

// Merges `other` into f the way the engine does, handing it both global answers.
void Fusionner(CoupFac& f, CoupFac const& other, std::int32_t code)
{
  std::int32_t const answer = f.AjouterPA(other, code, f.VisibleGlobal(), other.VisibleGlobal());
  EXPECT_EQ(answer, f.VisibleGlobal());
  ExpectRienAJoindre(f);
}

void FenetreDe(CoupFac& f, Fenetre const& w)
{
  XPlan const sides[4] = {XPlan(XPoint3(w.x0, 0, 0), XVecteur3(1, 0, 0)),
                          XPlan(XPoint3(w.x1, 0, 0), XVecteur3(-1, 0, 0)),
                          XPlan(XPoint3(0, w.y0, 0), XVecteur3(0, 1, 0)),
                          XPlan(XPoint3(0, w.y1, 0), XVecteur3(0, -1, 0))};
  f.InitCoup(kCoins, sides[0]);
  for (int k = 1; k < 4; ++k) {
    CoupFac side;
    side.InitCoup(kCoins, sides[k]);
    Fusionner(f, side, kCA);
  }
}

} // namespace

// A wall's face seen through rows of windows: ribbons of one band below, between and above the
// windows on either side of a merge, windows lined up on shared edges or a unit apart, slanted cuts
// across them and exclusive-or.
TEST_F(FacePartitions, MergesOfWindowsMatchTheRasterAndLeaveNothingToJoin)
{
  std::vector<Fenetre> const rows[] = {
    {{1, 3, 2, 5}, {5, 7, 2, 5}},
    {{1, 3, 2, 5}, {3, 5, 2, 5}, {5, 7, 5, 8}},
    {{1, 3, 2, 5}, {1, 3, 5.00001, 8}, {4, 6, 2, 8}},
    {{2, 8, 4, 6}, {4, 6, 2, 8}},
    {{0, 10, 0, 10}, {2, 4, 2, 4}},
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<Fenetre> const& row = rows[round % std::size(rows)];
    SCOPED_TRACE(::testing::Message() << "round " << round);
    // Visible through any window, then hidden or shown by a slanted cut, then merged into one
    // window, then exclusive-or with another.
    CoupFac f;
    f.Init(kCA);
    Forme forme = DemiPlan(-1, 0, 0);
    for (Fenetre const& w : row) {
      CoupFac window;
      FenetreDe(window, w);
      Fusionner(f, window, kVI);
      forme = Ou(forme, FormeDe(w));
    }
    Coupe const slant = CoupeAleatoire(rng_);
    CoupFac cut;
    cut.InitCoup(kCoins, slant.plane);
    Fusionner(f, cut, round % 2 ? kCA : kVI);
    forme = round % 2 ? Et(forme, slant.forme) : Ou(forme, slant.forme);
    CoupFac last;
    FenetreDe(last, row.front());
    Fusionner(last, f, round % 3 ? kCA : kVI);
    forme = round % 3 ? Et(FormeDe(row.front()), forme) : Ou(FormeDe(row.front()), forme);
    CoupFac other;
    FenetreDe(other, row.back());
    last.AjouterConcave(other);
    ExpectRienAJoindre(last);
    ExpectRaster(last, Xou(forme, FormeDe(row.back())), 96);
  }
  EXPECT_EQ(NbAnomalies(245, "DecoupFac") + NbAnomalies(759, "DecoupFac") + NbAnomalies(240, "DecoupFac"), 0);
}

// A convex region built in one pass from its planes: its answer is the one a walk of its ribbons
// gives, and `inside` covers where every plane's cut gives it (the fronts' meet for '__VI', the
// backs' for '__CA'), whichever codes stand inside and outside.
TEST_F(FacePartitions, ConvexRegionsAnswerWhatTheirRibbonsHold)
{
  struct Codes {
    std::int32_t inside;
    std::int32_t outside;
  };
  Codes const codes[] = {{kVI, kCA}, {kCA, kVI}, {kCA, kCA}};
  std::int32_t partial = 0;
  for (int round = 0; round < 90; ++round) {
    Codes const c = codes[round % 3];
    std::int32_t const n = 2 + round % 5;
    std::vector<XPlan> planes;
    Forme meet = DemiPlan(1, 0, 0);
    for (std::int32_t k = 0; k < n; ++k) {
      Coupe const cut = CoupeAleatoire(rng_);
      planes.push_back(cut.plane);
      meet = Et(meet, c.inside == kVI ? cut.forme : Non(cut.forme));
    }
    CoupFac f;
    std::int32_t const answer = f.InitCoupConvexe(kCoins, planes.data(), n, c.inside, c.outside);
    SCOPED_TRACE(::testing::Message() << "round " << round);
    EXPECT_EQ(answer, f.VisibleGlobal());
    partial += answer == kPA ? 1 : 0;
    if (c.inside == c.outside) {
      EXPECT_EQ(answer, c.inside);
      continue;
    }
    ExpectRienAJoindre(f);
    ExpectRaster(f, c.inside == kVI ? meet : Non(meet), 64);
  }
  EXPECT_GT(partial, 20) << "most regions cut the face";
}
