// Segment and arc partitions against an interval-set oracle: cuts by a plane, merges, complement,
// exclusive-or, small-piece removal, truncating loads and the overflow store.
#include "hiddenline/core/CoupSeg.h"

#include "PartitionSupport.h"
#include "foundation/LPlan.h"
#include "foundation/Numeric.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSegM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

// Closing cut of the lists below. Random inner cuts are drawn from 0 to E - 1, so E itself is
// reached only as the end mark.
constexpr std::int32_t E = CoupSeg::E;
using Cuts = std::vector<std::int32_t>;

// Visibility of an ascending cut list at a point that is not a cut: hidden before the first cut,
// every cut toggles.
bool VisibleAt(Cuts const& c, double x)
{
  // Counts the cuts strictly below x, and an odd count means visible. For [10, 20, E], 15 has one
  // cut below it and is visible, 25 has two and is hidden. Repeated cuts cancel: [0, 0, E] is
  // hidden all along. The comparison is made in double because x is usually a midpoint.
  auto const n = std::lower_bound(c.begin(), c.end(), x, [](std::int32_t v, double y) { return v < y; }) - c.begin();
  return (n & 1) != 0;
}

// The cut list a partition stands for, whatever its state.
Cuts ListOf(CoupSeg const& p)
{
  // Goes by VisibleGlobal, not GetEtat: a list held in the overflow store has the state '__RF',
  // yet it must arrive here as '__PA' for its cuts to be read.
  switch (p.VisibleGlobal()) {
  case '__VI':
    return {0, E};
  case '__PA': {
    Cuts c;
    for (std::int32_t i = 0; i < p.GetNbCoupure(); ++i)
      c.push_back(p.GetCoupure(i));
    return c;
  }
  default:
    return {E};
  }
}

void ExpectWellFormed(CoupSeg const& p)
{
  // A wholly visible or wholly hidden partition has no cuts of its own to check.
  if (p.VisibleGlobal() != '__PA')
    return;
  Cuts const c = ListOf(p);
  // Must stop here on an empty list, because back() and front() below would be undefined on it.
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), E);
  // The order is not strict: equal neighbours such as [E, E] are legal. With the list sorted,
  // checking the first cut against 0 covers the others too.
  EXPECT_TRUE(std::is_sorted(c.begin(), c.end()));
  EXPECT_GE(c.front(), 0);
}

// Compares p with the oracle at every cut of the lists involved and between them.
void ExpectMatches(CoupSeg const& p, std::function<bool(double)> const& oracle, std::vector<Cuts> const& inputs)
{
  ExpectWellFormed(p);
  Cuts const got = ListOf(p);
  // 0 and E are always marks, so the whole range is covered even when both inputs are empty of
  // inner cuts.
  std::set<std::int32_t> marks{0, E};
  for (Cuts const& c : inputs)
    marks.insert(c.begin(), c.end());
  // The result's own cuts are marks as well; without them, a stray short stretch between two input
  // cuts could be missed.
  marks.insert(got.begin(), got.end());
  std::vector<std::int32_t> const m(marks.begin(), marks.end());
  for (std::size_t i = 0; i + 1 < m.size(); ++i) {
    // Neither side changes between two neighbouring marks, provided the inputs hold every cut the
    // oracle depends on, so one sample per gap is enough. The midpoint is never a cut: marks 7 and
    // 8 give 7.5. Adding in double keeps the sum of two large positions from overflowing.
    double const x = (double(m[i]) + double(m[i + 1])) / 2;
    ASSERT_EQ(VisibleAt(got, x), oracle(x)) << "at " << x;
  }
}

// Returns inner distinct rising cuts followed by E, so the length is inner + 1 and an inner of 0
// gives [E].
Cuts RandomList(std::mt19937& rng, std::int32_t inner)
{
  std::uniform_int_distribution<std::int32_t> pos(0, E - 1);
  std::set<std::int32_t> s;
  // A uniform draw would almost never hit 0, so about a quarter of the lists get it on purpose and
  // start visible. The test on inner keeps the promised length.
  if (rng() % 4 == 0 && inner > 0)
    s.insert(0);
  // The set drops repeated draws, hence a loop on its size and not on a number of draws. It ends
  // because inner is tiny next to E.
  while (static_cast<std::int32_t>(s.size()) < inner)
    s.insert(pos(rng));
  Cuts c(s.begin(), s.end());
  c.push_back(E);
  return c;
}

// The count passed includes the closing E. A list longer than p's capacity is cut short in place
// by this call, whereas Init from another partition goes to the overflow store first.
void Load(CoupSeg& p, Cuts const& c)
{
  p.InitTable(c.data(), static_cast<std::int32_t>(c.size()));
}

// An overflow store in a zone the test owns, detached again at the end.
class SegmentPartitions : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Anomaly counts are global, so they are cleared before each test; the exact counts expected
    // below depend on it.
    gBilanPers.RAZGenerale();
    UseStore(64);
  }
  // The store pointer is static while its memory belongs to the fixture, so it is detached before
  // zone_ is destroyed.
  void TearDown() override { CoupSeg::InitSurplu(nullptr, 0); }

  // May be called again inside a test to change the size. The previous zone is replaced, so no
  // partition may still hold an entry in it.
  void UseStore(std::int32_t entries)
  {
    std::uint64_t const size = ArrondiSeize(sizeof(CoupSegM)) + CoupSegM::kTailleEntree * entries;
    // Dividing by 16 and adding one rounds up to whole blocks, so the zone is never shorter than
    // size.
    zone_.assign(size / 16 + 1, Block{});
    CoupSeg::InitSurplu(reinterpret_cast<char*>(zone_.data()), size);
    ASSERT_EQ(CoupSeg::GetSurplu()->GetNbMax(), entries);
  }

  // A fixed seed in a fixture built anew for each test: every test sees the same lists whatever
  // ran before it.
  std::mt19937 rng_{2112};

private:
  // The alignment of the element type carries over to the vector's storage, which is then used as
  // raw memory for the store.
  struct alignas(16) Block {
    unsigned char bytes[16];
  };
  std::vector<Block> zone_;
};

} // namespace

TEST_F(SegmentPartitions, PlaneCutGivesTheSideOfEachStretch)
{
  // The plane z = 0 with its normal upwards: the side with positive z is the visible one.
  XPlan const ground(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  double const tiny = 1e-12;
  struct Case {
    const char* name;
    XPoint3 p;
    XPoint3 q;
    Cuts expected;
  };
  // From z = 1 to z = -3 the segment crosses the plane after 1 / (1 + 3) of its length. The
  // reverse direction must give E - quarter.
  std::int32_t const quarter = Coeff(ground * XPoint3(0, 0, 1), ground * XPoint3(0, 0, 1) - ground * XPoint3(4, 0, -3));
  // A crossing that rounds to 0 from the front leaves nothing visible, so the list is [E]. One
  // that rounds to the end from behind is kept as a cut, giving [E, E], which is just as hidden.
  Case const cases[] = {
    {"both ends on the plane", {0, 0, 0}, {5, 0, 0}, {0, E}},
    {"both in front", {0, 0, 1}, {5, 0, 2}, {0, E}},
    {"one end on the plane, the other behind", {0, 0, 0}, {5, 0, -1}, {E}},
    {"front to back", {0, 0, 1}, {4, 0, -3}, {0, quarter, E}},
    {"back to front", {4, 0, -3}, {0, 0, 1}, {E - quarter, E}},
    {"crossing rounding to the start from the front", {0, 0, tiny}, {0, 0, -1}, {E}},
    {"crossing at the end from behind", {0, 0, -1}, {0, 0, tiny}, {E, E}},
  };
  LPlan integerGround;
  // The two direction vectors are ordered so that x cross y gives +z, the same visible side as the
  // plane above.
  integerGround.Init(Point3(0, 0, 0), Vecteur3(1, 0, 0), Vecteur3(0, 1, 0));
  for (Case const& c : cases) {
    CoupSeg p;
    p.InitCoup(c.p, c.q, ground);
    EXPECT_EQ(ListOf(p), c.expected) << c.name;
    // Only segments with both ends clearly off the plane are repeated in integer form, which
    // leaves three of the seven cases. Their coordinates are whole numbers, so scaling by 1000
    // loses nothing.
    if (std::abs(c.p.z) > tiny && std::abs(c.q.z) > tiny) {
      Point3 ip, iq;
      ip.Init(XPoint3(c.p.x * 1000, c.p.y * 1000, c.p.z * 1000));
      iq.Init(XPoint3(c.q.x * 1000, c.q.y * 1000, c.q.z * 1000));
      CoupSeg integer;
      integer.InitCoup(ip, iq, integerGround);
      EXPECT_EQ(ListOf(integer), c.expected) << c.name << ", integer form";
    }
  }
}

TEST_F(SegmentPartitions, SmallConstructorsFollowTheirCutLists)
{
  std::int32_t const a = 100, b = 700;
  struct Case {
    const char* name;
    std::function<void(CoupSeg&)> build;
    Cuts expected;
  };
  // A pair of equal cuts encloses nothing and must vanish: (a, a, b, E) becomes [b, E]. In the
  // same way a hidden centre starting at 0 loses its leading pair 0, 0.
  Case const cases[] = {
    {"between a and b", [&](CoupSeg& p) { p.Init(a, b, E); }, {a, b, E}},
    {"empty stretch is hidden", [&](CoupSeg& p) { p.Init(a, a, E); }, {E}},
    {"four cuts", [&](CoupSeg& p) { p.Init(0, a, b, E); }, {0, a, b, E}},
    {"four cuts, first pair equal", [&](CoupSeg& p) { p.Init(a, a, b, E); }, {b, E}},
    {"centre visible", [&](CoupSeg& p) { p.InitCentre('__VI', a, b); }, {a, b, E}},
    {"centre hidden", [&](CoupSeg& p) { p.InitCentre('__CA', a, b); }, {0, a, b, E}},
    {"centre hidden from the start", [&](CoupSeg& p) { p.InitCentre('__CA', 0, b); }, {b, E}},
  };
  for (Case const& c : cases) {
    CoupSeg p;
    c.build(p);
    EXPECT_EQ(ListOf(p), c.expected) << c.name;
  }
}

TEST_F(SegmentPartitions, MergesMatchTheIntervalOracle)
{
  // Two inputs of at most 50 cuts merge into at most 99, the closing E being shared. Capacities 4
  // to 30 therefore often overflow into the store, while 100 and 300 hold any result in place.
  std::int32_t const capacities[] = {4, 8, 30, 100, 300};
  for (int round = 0; round < 400; ++round) {
    std::int32_t const capacity = capacities[round % 5];
    Cuts const la = RandomList(rng_, static_cast<std::int32_t>(rng_() % 50));
    Cuts const lb = RandomList(rng_, static_cast<std::int32_t>(rng_() % 50));
    CoupSegE a, b;
    Load(a, la);
    Load(b, lb);
    auto va = [&](double x) { return VisibleAt(la, x); };
    auto vb = [&](double x) { return VisibleAt(lb, x); };
    struct Op {
      const char* name;
      std::function<void(CoupSeg&)> apply;
      std::function<bool(double)> oracle;
    };
    // Several operations pass p both as an input and as the result, so they also check that a
    // merge does not overwrite cuts it has yet to read.
    Op const ops[] = {
      {"hidden dominates", [&](CoupSeg& p) { p.AjouterPA(b, '__CA'); }, [&](double x) { return va(x) && vb(x); }},
      {"visible dominates", [&](CoupSeg& p) { p.AjouterPA(b, '__VI'); }, [&](double x) { return va(x) || vb(x); }},
      {"three partitions, hidden", [&](CoupSeg& p) { p.AjouterPA(p, b, '__CA'); }, [&](double x) { return va(x) && vb(x); }},
      {"three partitions, visible", [&](CoupSeg& p) { p.AjouterPA(b, p, '__VI'); }, [&](double x) { return va(x) || vb(x); }},
      {"exclusive or", [&](CoupSeg& p) { p.FusionConcave(p, b); }, [&](double x) { return va(x) != vb(x); }},
      {"concave addition", [&](CoupSeg& p) { p.AjouterConcave(b); }, [&](double x) { return va(x) != vb(x); }},
      {"complement", [&](CoupSeg& p) { p.Inverser(); }, [&](double x) { return !va(x); }},
    };
    for (Op const& op : ops) {
      PartitionAvecPlace p(capacity);
      // With a small capacity this copy may already sit in the store, so the operation then reads
      // from an entry as well as writing to one.
      p->Init(a);
      op.apply(*p);
      SCOPED_TRACE(::testing::Message() << op.name << ", capacity " << capacity << ", round " << round);
      ExpectMatches(*p, op.oracle, {la, lb});
      EXPECT_TRUE(p.GardesIntactes());
    }
  }
  // Each p is gone by now, so a count above 0 would mean a merge or a destruction kept its entry.
  EXPECT_EQ(CoupSeg::GetSurplu()->GetNbUtilise(), 0) << "every entry handed back";
}

TEST_F(SegmentPartitions, WholeStatesAndSpecialListsMerge)
{
  struct Named {
    const char* name;
    Cuts list;
  };
  // The longest list has four cuts, so each one loads whole into a room of 4 before it is merged.
  // All 64 ordered pairs are tried with both codes.
  Named const lists[] = {
    {"[E]", {E}}, {"[E, E]", {E, E}}, {"[0, E]", {0, E}}, {"[0, t, E]", {0, 5000, E}}, {"[t, E]", {5000, E}},
    {"[a, b, E]", {10, 20, E}}, {"[0, a, b, E]", {0, 10, 20, E}}, {"[0, 0, E]", {0, 0, E}},
  };
  for (Named const& x : lists) {
    for (Named const& y : lists) {
      for (std::int32_t code : {'__CA', '__VI'}) {
        PartitionAvecPlace p(4);
        Load(*p, x.list);
        CoupSegE q;
        Load(q, y.list);
        p->AjouterPA(q, code);
        SCOPED_TRACE(::testing::Message() << x.name << " with " << y.name << (code == '__CA' ? " hidden" : " visible"));
        ExpectMatches(
          *p,
          [&](double v) {
            return code == '__CA' ? VisibleAt(x.list, v) && VisibleAt(y.list, v) : VisibleAt(x.list, v) || VisibleAt(y.list, v);
          },
          {x.list, y.list});
      }
    }
  }
  // The value of a only selects the state of p: 0 for wholly visible, E for wholly hidden.
  for (std::int32_t a : {0, E}) {
    CoupSeg p;
    p.Init(a == 0 ? '__VI' : '__CA');
    for (std::int32_t code : {'__VI', '__CA'}) {
      CoupSegE q;
      q.Init(code);
      CoupSeg r;
      r.Init(p);
      // With '__CA' a hidden q hides everything, while a visible q must leave p's state as it was.
      r.AjouterPA(q, '__CA');
      EXPECT_EQ(r.VisibleGlobal(), code == '__CA' ? '__CA' : p.VisibleGlobal());
    }
  }
}

TEST_F(SegmentPartitions, MergeExamplesOfTheTwoCodes)
{
  struct Case {
    std::int32_t a;
    std::int32_t b;
    std::int32_t code;
    Cuts expected;
  };
  // p is visible from a onwards and q from 0 to b. With a = 100 and b = 200 they overlap between
  // the two; with 200 and 100 their union leaves a gap from 100 to 200. At 150 and 150 they only
  // touch: nothing is common, and the union has no gap.
  Case const cases[] = {
    {100, 200, '__CA', {100, 200, E}}, {200, 100, '__CA', {E}},    {150, 150, '__CA', {E}},
    {100, 200, '__VI', {0, E}},        {150, 150, '__VI', {0, E}}, {200, 100, '__VI', {0, 100, 200, E}},
  };
  for (Case const& c : cases) {
    CoupSeg p;
    // Of the three equal cuts two cancel, which leaves p visible from a to the end.
    p.Init(c.a, c.a, c.a, E);
    CoupSeg q;
    q.Init(0, c.b, E);
    p.AjouterPA(q, c.code);
    EXPECT_EQ(ListOf(p), c.expected) << c.a << " " << c.b;
  }
}

TEST_F(SegmentPartitions, ComplementOfFullAndMinimalLists)
{
  CoupSeg p;
  p.Init(0, 0, 0, E);
  Cuts const full{0, E};
  Load(p, full);
  // Complementing removes a leading 0 or adds one. Here [0, E] becomes [E], hidden all along, but
  // still as a list and not as the whole state '__CA'.
  p.Inverser();
  EXPECT_EQ(p.GetEtat(), '__PA') << "[0, E] complemented stays partial";
  EXPECT_EQ(ListOf(p), Cuts{E});
  p.Inverser();
  EXPECT_EQ(ListOf(p), (Cuts{0, E}));

  Cuts const one{E};
  PartitionAvecPlace q(4);
  Load(*q, one);
  EXPECT_EQ(q->GetNbCoupure(), 1) << "a one-cut list is copied as it is";
  EXPECT_TRUE(q.GardesIntactes());

  Cuts const fourCuts{10, 20, 30, E};
  PartitionAvecPlace r(4);
  Load(*r, fourCuts);
  // The leading 0 makes five cuts, [0, 10, 20, 30, E], one more than the room of 4.
  r->Inverser();
  EXPECT_EQ(r->GetEtat(), '__RF') << "a full list complements through the store";
  ExpectMatches(*r, [&](double x) { return !VisibleAt(fourCuts, x); }, {fourCuts});
  r->Inverser();
  ExpectMatches(*r, [&](double x) { return VisibleAt(fourCuts, x); }, {fourCuts});
  // Anomaly 224 counts complements that had to be cut short; going through the store is not one.
  EXPECT_EQ(NbAnomalies(224, "CoupSeg"), 0);
}

TEST_F(SegmentPartitions, FullListWithoutStoreKeepsATruncatedComplement)
{
  // Without a store, a complement that outgrows its room can only be shortened.
  CoupSeg::InitSurplu(nullptr, 0);
  Cuts const six{10, 20, 30, 40, 50, E};
  PartitionAvecPlace p(6);
  Load(*p, six);
  p->Inverser();
  // Complement [0, 10, 20, 30, 40, 50, E] in a room of 6: its first two stretches, hidden after.
  EXPECT_EQ(ListOf(*p), (Cuts{0, 10, 20, 30, E}));
  EXPECT_EQ(NbAnomalies(224, "CoupSeg"), 1);
  EXPECT_TRUE(p.GardesIntactes());
}

TEST_F(SegmentPartitions, TruncatingLoadsKeepTheFirstStretchesAndHideTheRest)
{
  for (int round = 0; round < 300; ++round) {
    // n is the number of source cuts, 2 to 61, and m the room, 4 to 23, so both the fitting and
    // the truncating case come up.
    std::int32_t const n = 2 + static_cast<std::int32_t>(rng_() % 60);
    std::int32_t const m = 4 + static_cast<std::int32_t>(rng_() % 20);
    Cuts const src = RandomList(rng_, n - 1);
    PartitionAvecPlace p(m);
    Load(*p, src);
    EXPECT_TRUE(p.GardesIntactes());
    Cuts const got = ListOf(*p);
    if (m >= n) {
      EXPECT_EQ(got, src);
      continue;
    }
    // Only whole stretches are kept, with one place reserved for E: k is the largest even number
    // not above m - 1. A room of 7 or 8 keeps 6 cuts and E; a room of 4 keeps 2 and E.
    std::int32_t const k = (m - 1) / 2 * 2;
    ASSERT_EQ(static_cast<std::int32_t>(got.size()), k + 1);
    // The last kept cut closes a stretch. Since k is less than n here, it is a real cut of the
    // source, and everything after it must be hidden.
    double const keptTo = src[k - 1];
    ExpectMatches(*p, [&](double x) { return x < keptTo && VisibleAt(src, x); }, {src});
  }
}

TEST_F(SegmentPartitions, MergedListTooLongGoesToTheStoreOrIsTruncated)
{
  Cuts const la{10, 20, 30, 40, E};
  Cuts const lb{0, 15, 25, 35, 45, E};
  // Visible stretches 10-20 and 30-40 joined with 0-15, 25-35 and 45-E give 0-20, 25-40 and 45-E:
  // six cuts, one too many for the room of 5.
  Cuts const merged{0, 20, 25, 40, 45, E};
  CoupSegE b;
  Load(b, lb);
  {
    PartitionAvecPlace p(5);
    Load(*p, la);
    p->AjouterPA(b, '__VI');
    EXPECT_EQ(p->GetEtat(), '__RF');
    EXPECT_EQ(ListOf(*p), merged);
    // Taking a whole state must release the entry, since no list is needed any more.
    p->Init('__VI');
    EXPECT_EQ(CoupSeg::GetSurplu()->GetNbUtilise(), 0);
  }
  CoupSeg::InitSurplu(nullptr, 0);
  Cuts const seven{10, 20, 30, 40, 50, 60, E};
  PartitionAvecPlace p(4);
  CoupSegE t;
  Load(t, seven);
  p->Init(t);
  EXPECT_EQ(ListOf(*p), (Cuts{10, 20, E})) << "the first stretch, hidden after";
  EXPECT_TRUE(p.GardesIntactes());
}

TEST_F(SegmentPartitions, BoundedMergeStopsAtItsRoomAndHidesTheRest)
{
  Cuts many;
  for (std::int32_t i = 1; i <= 120; ++i)
    many.push_back(i * 1000);
  many.push_back(E);
  Cuts shifted;
  for (std::int32_t v : many)
    shifted.push_back(v == E ? E : v + 500);
  PartitionAvecPlace a(200), b(200);
  Load(*a, many);
  Load(*b, shifted);
  CoupSegE t;
  // Code 0 keeps what both show: 1500-2000, 3500-4000 and so on, stretch n ending at 2000n. The
  // full result would have 121 cuts. The 49 stretches kept make 98 cuts, the last at 98000, plus
  // E.
  t.AjouterP(*a, *b, 0);
  // The 99th toggle opens a stretch that cannot be closed: it is dropped.
  EXPECT_EQ(t.GetNbCoupure(), 99);
  EXPECT_EQ(t.GetCoupure(97), 98000);
  EXPECT_EQ(t.GetCoupure(98), E);
  EXPECT_EQ(NbAnomalies(225, "CoupSeg"), 1);
  ExpectWellFormed(t);
}

TEST_F(SegmentPartitions, KillPetitSegHidesShortStretchesOnly)
{
  CoupSeg p;
  Cuts const example{0, 5, 100, E};
  Load(p, example);
  p.KillPetitSeg(10);
  // The visible stretch 0-5 is not longer than 10 and goes. The hidden gap 5-100 is not touched,
  // so the result starts at 100.
  EXPECT_EQ(ListOf(p), (Cuts{100, E}));
  for (std::int32_t code : {'__VI', '__CA'}) {
    CoupSeg q;
    q.Init(code);
    // Whole states have no stretches to measure, so even a limit of E leaves the visible one
    // visible.
    q.KillPetitSeg(E);
    EXPECT_EQ(q.GetEtat(), code);
  }
  for (int round = 0; round < 200; ++round) {
    Cuts const src = RandomList(rng_, static_cast<std::int32_t>(rng_() % 40));
    std::int32_t const len = E / 40;
    CoupSegE q;
    Load(q, src);
    q.KillPetitSeg(len);
    ExpectMatches(
      q,
      [&](double x) {
        // Stretches start at even indices; an unpaired final E is skipped by the bound. A stretch
        // of exactly len counts as short and is hidden.
        for (std::size_t i = 0; i + 1 < src.size(); i += 2)
          if (src[i] <= x && x <= src[i + 1])
            return std::int64_t{src[i + 1]} - src[i] > len;
        return false;
      },
      {src});
  }
}

TEST_F(SegmentPartitions, OneModelUnitInPositionUnits)
{
  struct Case {
    double length;
    std::int32_t expected;
  };
  // Lengths up to 1 and values that are not finite all give E. At the other end a huge length
  // gives 10, a floor, since the true quotient would be below 1.
  Case const cases[] = {
    {1000, 1048576},
    {1, E},
    {0.5, E},
    {0, E},
    {-3, E},
    {std::numeric_limits<double>::quiet_NaN(), E},
    {std::numeric_limits<double>::infinity(), E},
    {1e12, 10},
  };
  for (Case const& c : cases)
    EXPECT_EQ(CoupSeg::GetLongueurUnite(c.length), c.expected) << c.length;
}

TEST_F(SegmentPartitions, CountingFindsTheEndOrReportsANegativeCut)
{
  // Hand-made partitions: state, capacity, count 0 (not yet counted), then the cuts.
  struct Case {
    const char* name;
    std::vector<std::int32_t> words;
    std::int32_t count;
    std::int32_t anomalies;
  };
  // In the last case E lies just past the capacity of 4. Counting must stop before it and return
  // 0, without an anomaly; only a negative cut is reported.
  Case const cases[] = {
    {"end found", {'__PA', 6, 0, 10, 20, E, 7, 7, 7}, 3, 0},
    {"negative cut before the end", {'__PA', 6, 0, 10, -5, E, 0, 0, 0}, 0, 1},
    {"no end within the capacity", {'__PA', 4, 0, 10, 20, 30, 40, E}, 0, 0},
  };
  for (Case const& c : cases) {
    gBilanPers.RAZGenerale();
    std::vector<std::int32_t> words = c.words;
    // Relies on the memory layout of a partition: three 32-bit words for state, capacity and
    // count, directly followed by the cuts.
    auto const* p = reinterpret_cast<CoupSeg const*>(words.data());
    EXPECT_EQ(p->GetNbCoupure(), c.count) << c.name;
    EXPECT_EQ(NbAnomalies(223, "CoupSeg"), c.anomalies) << c.name;
    EXPECT_EQ(p->GetNbSousSegment(), c.count / 2) << c.name;
  }
}

TEST_F(SegmentPartitions, StoreOfTwoEntriesHandsOutAndTakesBack)
{
  // Each seven-cut list needs one entry, so the third request finds the store full.
  UseStore(2);
  CoupSegM& store = *CoupSeg::GetSurplu();
  Cuts const seven{10, 20, 30, 40, 50, 60, E};
  CoupSegE src;
  Load(src, seven);
  PartitionAvecPlace p0(4), p1(4), p2(4);
  p0->Init(src);
  p1->Init(src);
  EXPECT_EQ(p0->GetEtat(), '__RF');
  EXPECT_EQ(p1->GetEtat(), '__RF');
  EXPECT_EQ(store.GetNbUtilise(), 2);
  p2->Init(src);
  EXPECT_EQ(p2->GetEtat(), '__PA') << "no entry: truncated in place";
  EXPECT_EQ(NbAnomalies(229, "TableM"), 1);
  EXPECT_EQ(store.GetNbEchec(), 1);
  p1->Vider();
  EXPECT_EQ(store.GetNbUtilise(), 1);
  p1->Init(src);
  // The used count reaches up to the highest entry in use, so freeing the lower entry does not
  // lower it. Once the upper one is freed too, both are reclaimed and it falls from 2 to 0.
  p0->Vider();
  EXPECT_EQ(store.GetNbUtilise(), 2) << "entry 1 still in use";
  p1->Vider();
  EXPECT_EQ(store.GetNbUtilise(), 0);
  p0->Init(src);
  EXPECT_EQ(ListOf(*p0), seven);
  // Empties the store at once although p0 has not released its entry, so p0's list must be read
  // before this call. The longest length seen survives the reset.
  CoupSeg::RAZSurplu();
  EXPECT_EQ(store.GetNbUtilise(), 0);
  EXPECT_EQ(store.GetMaxCoupure(), 7);
}

TEST_F(SegmentPartitions, StoreSizesComputeWideAndClampToZero)
{
  CoupSegM const& store = *CoupSeg::GetSurplu();
  struct Case {
    std::uint64_t size;
    std::int32_t entries;
  };
  // One entry fits from 452 bytes and two from 864, so an entry takes 412 bytes after 40 for the
  // rest. The last size would hold more entries than a 32-bit count can express and is limited to
  // its maximum.
  Case const cases[] = {
    {0, 0}, {100, 0}, {451, 0}, {452, 1}, {863, 1}, {864, 2}, {std::uint64_t{1} << 45, std::numeric_limits<std::int32_t>::max()},
  };
  for (Case const& c : cases)
    EXPECT_EQ(store.GetNbTab(c.size), c.entries) << c.size;
  EXPECT_EQ(store.EvalueTaille(0), 452);
  EXPECT_EQ(store.EvalueTaille(2), 864);
  // Twelve bytes of header and four per cut, with room for at least four cuts: 12 + 16 = 28, and
  // 12 + 40 = 52 for ten. The reverse computation has the same minimum of four.
  EXPECT_EQ(CoupSeg::EvalueTaille(0), 28);
  EXPECT_EQ(CoupSeg::EvalueTaille(10), 52);
  EXPECT_EQ(CoupSeg::GetNbCoupure(std::uint64_t{28}), 4);
  EXPECT_EQ(CoupSeg::GetNbCoupure(std::uint64_t{52}), 10);
  EXPECT_EQ(CoupSeg::GetNbCoupure(std::uint64_t{3}), 4);
  alignas(16) char tooSmall[40];
  // 40 bytes cannot hold even one entry, so no store is set up at all.
  CoupSeg::InitSurplu(tooSmall, sizeof tooSmall);
  EXPECT_EQ(CoupSeg::GetSurplu(), nullptr);
}

TEST_F(SegmentPartitions, StretchMergeGivesTheSweepsList)
{
  // The unbounded merge goes stretch by stretch on strictly rising lists; the bounded one always
  // sweeps cut by cut. With room for everything both give the same list, repeated cuts included.
  for (int round = 0; round < 500; ++round) {
    Cuts la = RandomList(rng_, static_cast<std::int32_t>(rng_() % 40));
    Cuts lb = RandomList(rng_, static_cast<std::int32_t>(rng_() % 40));
    // Repeats an inner cut, which takes the list off the strictly rising path. The size test
    // ensures that the repeated cut is not E.
    if (round % 5 == 0 && la.size() > 2)
      la.insert(la.begin() + 1, la[1]);
    if (round % 7 == 0 && lb.size() > 2)
      lb[1] = lb[0];
    PartitionAvecPlace a(200), b(200);
    Load(*a, la);
    Load(*b, lb);
    for (std::int32_t f : {0, 1}) {
      PartitionAvecPlace stretches(200), sweep(200);
      stretches->Ajouter(*a, *b, f);
      sweep->AjouterP(*a, *b, f);
      // The states are compared as well, because a whole state and a list such as [0, E] would
      // look the same through ListOf.
      EXPECT_EQ(stretches->GetEtat(), sweep->GetEtat()) << round;
      EXPECT_EQ(ListOf(*stretches), ListOf(*sweep)) << round << (f ? " visible" : " hidden");
    }
  }
}

TEST_F(SegmentPartitions, MergesOfHundredsOfCutsMatchTheIntervalOracle)
{
  // An edge seen past hundreds of occluder borders: merges of 100 to 1 000 cuts into owners of every
  // size, the store large enough, so nothing may be cut off.
  UseStore(400);
  std::int32_t const capacities[] = {4, 100, 250, 1200};
  for (int round = 0; round < 24; ++round) {
    std::int32_t const capacity = capacities[round % 4];
    Cuts const la = RandomList(rng_, 100 + static_cast<std::int32_t>(rng_() % 900));
    Cuts const lb = RandomList(rng_, 100 + static_cast<std::int32_t>(rng_() % 900));
    PartitionAvecPlace a(1100), b(1100);
    Load(*a, la);
    Load(*b, lb);
    auto va = [&](double x) { return VisibleAt(la, x); };
    auto vb = [&](double x) { return VisibleAt(lb, x); };
    struct Op {
      const char* name;
      std::function<void(CoupSeg&)> apply;
      std::function<bool(double)> oracle;
    };
    Op const ops[] = {
      {"hidden dominates", [&](CoupSeg& p) { p.AjouterPA(*b, '__CA'); }, [&](double x) { return va(x) && vb(x); }},
      {"visible dominates", [&](CoupSeg& p) { p.AjouterPA(*b, '__VI'); }, [&](double x) { return va(x) || vb(x); }},
      {"three partitions, hidden", [&](CoupSeg& p) { p.AjouterPA(p, *b, '__CA'); }, [&](double x) { return va(x) && vb(x); }},
      {"three partitions, visible", [&](CoupSeg& p) { p.AjouterPA(*b, p, '__VI'); }, [&](double x) { return va(x) || vb(x); }},
      {"exclusive or", [&](CoupSeg& p) { p.FusionConcave(p, *b); }, [&](double x) { return va(x) != vb(x); }},
      {"complement", [&](CoupSeg& p) { p.Inverser(); }, [&](double x) { return !va(x); }},
      {"complement twice", [&](CoupSeg& p) { p.Inverser(); p.Inverser(); }, va},
    };
    for (Op const& op : ops) {
      PartitionAvecPlace p(capacity);
      p->Init(*a);
      op.apply(*p);
      SCOPED_TRACE(::testing::Message() << op.name << ", capacity " << capacity << ", round " << round);
      ExpectMatches(*p, op.oracle, {la, lb});
      EXPECT_TRUE(p.GardesIntactes());
    }
  }
  // No merge and no complement may have been shortened; otherwise a mismatch above could come from
  // lack of room.
  EXPECT_EQ(NbAnomalies(225, "CoupSeg"), 0);
  EXPECT_EQ(NbAnomalies(224, "CoupSeg"), 0);
  EXPECT_EQ(CoupSeg::GetSurplu()->GetNbUtilise(), 0) << "every run of entries handed back";
}

TEST_F(SegmentPartitions, AnExhaustedStoreTruncatesLongMergesTowardsHidden)
{
  // Two entries hold at most 203 cuts, while each input has 151 to 450, so even the first copy
  // into p is often truncated.
  UseStore(2);
  for (int round = 0; round < 40; ++round) {
    Cuts const la = RandomList(rng_, 150 + static_cast<std::int32_t>(rng_() % 300));
    Cuts const lb = RandomList(rng_, 150 + static_cast<std::int32_t>(rng_() % 300));
    PartitionAvecPlace a(500), b(500), p(4);
    Load(*a, la);
    Load(*b, lb);
    std::int32_t const code = round % 2 == 0 ? '__CA' : '__VI';
    p->Init(*a);
    p->AjouterPA(*b, code);
    SCOPED_TRACE(::testing::Message() << "round " << round);
    ExpectWellFormed(*p);
    Cuts const got = ListOf(*p);
    for (double x = 0.5; x < E; x += E / 5000.0) {
      bool const truth = code == '__CA' ? VisibleAt(la, x) && VisibleAt(lb, x) : VisibleAt(la, x) || VisibleAt(lb, x);
      // Checked in one direction only: truncation may hide too much but must never show a hidden
      // point. This holds for both codes, since hiding part of an input can only shrink an
      // intersection or a union.
      if (VisibleAt(got, x)) {
        ASSERT_TRUE(truth) << "a hidden point shown at " << x;
      }
    }
    EXPECT_TRUE(p.GardesIntactes());
  }
  EXPECT_GE(NbAnomalies(225, "CoupSeg"), 1);
}

TEST_F(SegmentPartitions, LongListsTakeRunsOfEntriesAndHandThemBack)
{
  UseStore(5);
  CoupSegM& store = *CoupSeg::GetSurplu();
  auto list = [&](std::int32_t inner) {
    Cuts c;
    for (std::int32_t i = 1; i <= inner; ++i)
      c.push_back(i * 1000);
    c.push_back(E);
    return c;
  };
  struct Case {
    std::int32_t cuts;
    std::int32_t entries;
  };
  // The first entry of a run holds 100 cuts and each further one 103, so the steps come after 100,
  // 203 and 306.
  Case const sizes[] = {{4, 1}, {100, 1}, {101, 2}, {203, 2}, {204, 3}, {306, 3}, {307, 4}};
  for (Case const& c : sizes)
    EXPECT_EQ(CoupSegM::EntreesPour(c.cuts), c.entries) << c.cuts;

  Cuts const l250 = list(249), l90 = list(89), l400 = list(399), l300 = list(299);
  PartitionAvecPlace a(4), b(4), c(4), d(4);
  PartitionAvecPlace src(500);
  // src has room for 500 cuts and keeps its lists in place, so the used counts below come from a,
  // b, c and d alone.
  Load(*src, l250);
  a->Init(*src);
  EXPECT_EQ(a->GetEtat(), '__RF');
  EXPECT_EQ(ListOf(*a), l250);
  EXPECT_EQ(store.GetNbUtilise(), 3);
  Load(*src, l90);
  b->Init(*src);
  EXPECT_EQ(store.GetNbUtilise(), 4);
  a->Vider();
  EXPECT_EQ(store.GetNbUtilise(), 4) << "the entry after the run is still in use";
  Load(*src, l400);
  // 400 cuts need four entries in a row. Entries 0 to 2 are free and 3 belongs to b, so entry 4
  // cannot complete the run and the list is truncated in place.
  c->Init(*src);
  EXPECT_EQ(c->GetEtat(), '__PA') << "three free and one fresh entry are not consecutive";
  EXPECT_EQ(NbAnomalies(229, "TableM"), 1);
  Load(*src, l300);
  // 300 cuts need three entries and fit exactly in the run that a gave back.
  d->Init(*src);
  EXPECT_EQ(d->GetEtat(), '__RF') << "the released run is reused";
  EXPECT_EQ(ListOf(*d), l300);
  // b must be unchanged by its neighbour's new run, and by src having been reloaded twice since b
  // was copied from it.
  EXPECT_EQ(ListOf(*b), l90);
  b->Vider();
  d->Vider();
  EXPECT_EQ(store.GetNbUtilise(), 0);
  // The list of 400 was refused and so does not count towards the maximum.
  EXPECT_EQ(store.GetMaxCoupure(), 300) << "the longest list stored";
}
