// The engine arc: sizes, limits, sub-arcs, cuts and splits into groups, and arcs of generated scenes
// against the ray-cast oracle.
#include "EngineObjectSupport.h"
#include "PartitionSupport.h"
#include "VisibilityOracle.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersGroupe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Positions on the circle are integers, and a whole turn runs from 0 to E.
constexpr std::int32_t E = kPosE;

struct Arc {
  // The arc is built inside a larger block, and SetTaille tells it how much of that block it may
  // use. Its partition grows in place behind it, so a test that makes many cuts needs a larger
  // figure here.
  explicit Arc(std::size_t bytes = 4096) : area(bytes)
  {
    cer = area.Place<PersCer>();
    cer->SetTaille(static_cast<std::uint32_t>(bytes));
  }
  EngineArea area;
  PersCer* cer;
};

// The length of the visible part, as a share of the whole turn.
double VisibleShare(PersCer const& c)
{
  CoupSeg const& s = c.GetCoupSeg();
  // A wholly visible arc answers 1 directly. Wholly hidden and undetermined both count as 0, and
  // the stretches are added up just for a partly visible one. A quarter arc gives E / 4 over E, so
  // 0.25.
  if (s.VisibleGlobal() == kVI)
    return 1;
  if (s.VisibleGlobal() != kPA)
    return 0;
  double sum = 0;
  for (std::int32_t i = 0; i < s.GetNbSousSegment(); ++i)
    sum += double(s.GetFinSousSegment(i)) - s.GetDebutSousSegment(i);
  return sum / E;
}

}  // namespace

TEST(PersCerSizes, TheBudgetOfAnArc)
{
  // 228 is 200 for the arc, 12 for the partition and four cuts of 4 each, as the formula further
  // down confirms.
  EXPECT_EQ(PersCer::EvalueTaille(), 228u);
  Arc a;
  EXPECT_EQ(a.cer->GetTailleMini(), 228u);
  a.cer->Init(XPoint3(), XVecteur3(0, 0, 1), 50);
  a.cer->SetCoupe(kVI);
  EXPECT_EQ(a.cer->GetTaille(), 228u);
  EXPECT_EQ(a.cer->GetType(), PersObj::kArc);
  Masques m;
  // Each pair of planes hides a strip 5 wide, starting at x = −40, 0 and 30. All three strips lie
  // within the radius of 50 and cross the circle four times each, which takes the partition beyond
  // the four cuts the minimum size has room for.
  for (double x : {-40.0, 0.0, 30.0}) {
    XPlan const planes[2] = {XPlan(XPoint3(x, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(x + 5, 0, 0), XVecteur3(1, 0, 0))};
    m.list->AjouteFac(2, planes);
  }
  a.cer->PartVisible(*m.list);
  std::int32_t const cuts = a.cer->GetCoupSeg().GetNbCoupure();
  ASSERT_GT(cuts, 4);
  EXPECT_EQ(a.cer->GetTaille(), 200u + 12u + 4u * static_cast<std::uint32_t>(cuts));
  EXPECT_EQ(a.cer->GetTailleCopie(), a.cer->GetTaille());
  // The maximum drops from the room given at the start to the size in use.
  a.cer->SetVraieTaille();
  EXPECT_EQ(a.cer->GetTailleMax(), a.cer->GetTaille());
  EXPECT_TRUE(a.area.GuardsIntact());
}

TEST(PersCerLimits, WholeCirclesArcsAndTheirPieces)
{
  Arc a;
  a.cer->Init(XPoint3(10, 20, 0), XVecteur3(0, 0, 1), 50);
  // Init fixes the circle but not what is seen of it, so SetCoupe has to follow before the arc
  // counts as visible.
  EXPECT_TRUE(a.cer->EstVide()) << "a new circle's partition is undetermined";
  a.cer->SetCoupe(kVI);
  EXPECT_TRUE(a.cer->EstPlein());
  for (XPoint3 const& p : {a.cer->GetDebut(), a.cer->GetMillieu(), a.cer->GetFin()})
    EXPECT_NEAR(Distance(p, XPoint3(10, 20, 0)), 50, 1e-9);
  EXPECT_NEAR(Distance(a.cer->GetDebut(), a.cer->GetFin()), 100, 1e-9) << "half a turn apart";
  EXPECT_NEAR(Distance(a.cer->GetDebut(), a.cer->GetMillieu()), 50 * std::sqrt(2.0), 1e-9);

  // The quarter arc from (60, 20) through its middle to (10, 70).
  Arc q;
  XPoint3 const s(60, 20, 0), e(10, 70, 0);
  XPoint3 const mid(10 + 50 / std::sqrt(2.0), 20 + 50 / std::sqrt(2.0), 0);
  // The three points first define the circle of radius 50 about (10, 20), then the limits of the
  // arc on it.
  q.cer->Init(s, mid, e);
  q.cer->SetCoupe(s, mid, e);
  EXPECT_NEAR(VisibleShare(*q.cer), 0.25, 1e-6);
  ASSERT_EQ(q.cer->GetNbSousElement(), 1);
  EXPECT_NEAR(Distance(q.cer->GetDebutSousElement(0), s), 0, 1e-4);
  EXPECT_NEAR(Distance(q.cer->GetFinSousElement(0), e), 0, 1e-4);
  EXPECT_NEAR(Distance(q.cer->GetMillieuSousElement(0), mid), 0, 1e-4);
  // Positions are rounded to integers, hence a margin of 10 units on a quarter turn.
  EXPECT_NEAR(q.cer->GetPos(e) - q.cer->GetPos(s), E / 4, 10);

  // Hiding the right half leaves the top quarter: one piece through its mean position.
  Masques m;
  // The normal points to −x, so what lies beyond x = 35 is hidden. That is 25 from the centre on a
  // radius of 50, or 60 degrees: of the arc from 0 to 90 degrees, the stretch from 60 to 90
  // remains, running from x = 35 to x = 10.
  XPlan const right(XPoint3(10 + 25, 0, 0), XVecteur3(-1, 0, 0));
  m.list->AjouteFac(1, &right);
  q.cer->PartVisible(*m.list);
  ASSERT_EQ(q.cer->GetNbSousElement(), 1);
  EXPECT_NEAR(q.cer->GetDebutSousElement(0).x, 35, 1e-3);
  EXPECT_NEAR(q.cer->GetFinSousElement(0).x, 10, 1e-3);

  // An empty circle hides everything once tested; KillPetitSeg hides pieces of 10 units or less.
  Arc empty;
  // Three points on one line define no circle. The arc still accepts kVI, and TestVide is what
  // turns it hidden.
  empty.cer->Init(XPoint3(), XPoint3(1, 0, 0), XPoint3(2, 0, 0));
  empty.cer->SetCoupe(kVI);
  empty.cer->TestVide();
  EXPECT_EQ(empty.cer->VisibleGlobal(), kCA);
  Arc tiny;
  tiny.cer->Init(XPoint3(), XVecteur3(0, 0, 1), 50);
  CoupSegE keep;
  keep.InitCentre(kVI, 1000, 1010);
  tiny.cer->SetCoupe(keep);
  tiny.cer->KillPetitSeg();
  EXPECT_EQ(tiny.cer->VisibleGlobal(), kCA);
  // One unit more than the previous stretch, which puts it just past the limit.
  keep.InitCentre(kVI, 1000, 1011);
  tiny.cer->SetCoupe(keep);
  tiny.cer->KillPetitSeg();
  EXPECT_EQ(tiny.cer->GetNbSousElement(), 1);
}

TEST(PersCerSplit, VisibleAndHiddenCopiesAndRoomChecks)
{
  gBilanPers.RAZGenerale();
  Arc a;
  a.cer->Init(XPoint3(), XVecteur3(0, 0, 1), 50);
  a.cer->SetCoupe(kVI);
  Masques m;
  HideBelowX(*m.list, 25);
  // One group for each output, so the separate calls can be compared with the combined one on the
  // same arc and masks.
  ObjetsTest vis, hid, bothV, bothH;
  a.cer->PartieVisible(*vis.group, *m.list);
  a.cer->PartieCache(*hid.group, *m.list);
  a.cer->PartieVisibleCache(*bothV.group, *bothH.group, *m.list);
  for (PersGroupe* g : {vis.group, hid.group, bothV.group, bothH.group}) {
    ASSERT_EQ(g->GetNb(), 1);
    EXPECT_EQ(g->GetFirst()->GetType(), PersObj::kArc);
  }
  auto share = [](PersGroupe* g) { return VisibleShare(*static_cast<PersCer*>(g->GetFirst())); };
  EXPECT_NEAR(share(vis.group), 1.0 / 3, 1e-6) << "x > 25 on a circle of radius 50: a third of the turn";
  EXPECT_NEAR(share(hid.group), 2.0 / 3, 1e-6);
  EXPECT_NEAR(share(bothV.group), 1.0 / 3, 1e-6);
  EXPECT_NEAR(share(bothH.group), 2.0 / 3, 1e-6);
  EXPECT_TRUE(a.cer->EstPlein()) << "the arc itself is unchanged";

  // A wholly hidden arc: PartieVisible adds nothing and reports nothing, even without room.
  a.cer->CacherTout();
  // The room left after the group itself is 10, far below the 228 an arc needs.
  ObjetsTest full(PersGroupe::kTaille + 10);
  a.cer->PartieVisible(*full.group, *m.list);
  EXPECT_EQ(full.group->GetNb(), 0);
  EXPECT_EQ(NbAnomalies(268, "PersCer"), 0);
  a.cer->SetCoupe(kVI);
  struct Case {
    int which;
    std::int32_t anomaly;
  };
  // Each method reports a lack of room under its own number, so each count is 1 although the
  // counters are not reset between cases.
  for (Case const c : {Case{0, 268}, Case{1, 269}, Case{2, 270}}) {
    ObjetsTest small(PersGroupe::kTaille + 10);
    ObjetsTest roomy;
    if (c.which == 0)
      a.cer->PartieVisible(*small.group, *m.list);
    else if (c.which == 1)
      a.cer->PartieCache(*small.group, *m.list);
    else
      a.cer->PartieVisibleCache(*small.group, *roomy.group, *m.list);
    EXPECT_EQ(NbAnomalies(c.anomaly, "PersCer"), 1) << c.anomaly;
    EXPECT_EQ(roomy.group->GetNb(), 0) << "nothing to either group";
  }
}

TEST(PersCerGroups, ArcsAreCopiedAndWidenTheEnvelopeByTheirCircle)
{
  ObjetsTest g;
  Arc a;
  a.cer->Init(XPoint3(100, 0, 0), XVecteur3(0, 0, 1), 10);
  a.cer->SetCoupe(kVI);
  a.cer->SetAttribut(Attribut());
  // The general and the arc-specific way of adding must both store an arc.
  g.group->Ajoute(*a.cer);
  g.group->AjouteCer(*a.cer);
  ASSERT_EQ(g.group->GetNb(), 2);
  Envelope const box = g.group->GetVolume();
  // The box comes from centre and radius: 100 less and plus 10.
  EXPECT_NEAR(box.GetMin().x, 90, 1e-9);
  EXPECT_NEAR(box.GetMax().x, 110, 1e-9);
  ObjetsTest copy;
  copy.group->Init(*g.group);
  EXPECT_EQ(copy.group->GetNb(), 2);
  EXPECT_TRUE(static_cast<PersCer*>(copy.group->GetFirst())->EstPlein());
}

// ---- the visibility oracle ----

TEST(PersCerOracle, ArcsInGeneratedScenesAgreeWithTheRayCast)
{
  std::vector<char> overflow(1 << 20);
  // The surplus buffer is shared by all CoupSeg objects. It belongs to the local vector, so it is
  // withdrawn at the end of the test, before the vector is freed.
  CoupSeg::InitSurplu(overflow.data(), overflow.size());
  gBilanPers.RAZGenerale();
  // A fixed seed gives the same scenes on each run, so a reported arc and position can be found
  // again.
  oracle::Generator gen(23);
  long sampled = 0, skipped = 0, wrong = 0, hidden = 0;
  for (int round = 0; round < 40; ++round) {
    bool const perspective = round % 2 == 1;
    oracle::Scene const scene = gen.Make();
    PVec3 const eye = gen.Observer(perspective);
    oracle::Occluders occluders(scene, eye);
    EqListe* const list = occluders.list;
    SCOPED_TRACE(round);
    for (int k = 0; k < 12; ++k) {
      XVecteur3 n(gen.U(-1, 1), gen.U(-1, 1), gen.U(-1, 1));
      n.Normer(1);
      double const r = gen.U(10, 60);
      Arc a(1 << 14);
      a.cer->Init(XPoint3(gen.U(-60, 60), gen.U(-60, 60), gen.U(-60, 60)), n, r);
      // Every third arc is limited to the stretch from a tenth to a half of the turn, so limits
      // and occluder cuts meet in one partition.
      bool const limited = k % 3 == 0;
      if (limited)
        a.cer->SetCoupe(a.cer->GetPoint(E / 10), a.cer->GetPoint(E / 4), a.cer->GetPoint(E / 2));
      else
        a.cer->SetCoupe(kVI);
      list->PartVisible(*a.cer);
      // Turns a length of 0.25 along the circle into positions, the same tolerance the ray cast
      // gets. For a radius of 10 the turn is about 62.8 long, so this is some 0.4 per cent of E.
      auto const nearCut = static_cast<std::int64_t>(E * (0.25 / (2 * M_PI * r)));
      for (int s = 0; s < 96; ++s) {
        // Samples the middle of each of 96 equal parts. Dividing before multiplying keeps the
        // intermediate value below E.
        auto const pos = static_cast<std::int32_t>(E / 96 * s + E / 192);
        ++sampled;
        // Outside its limits an arc must read as hidden whatever the scene holds, so no ray is
        // cast there.
        bool const onArc = !limited || (pos > E / 10 && pos < E / 2);
        oracle::Seen const seen =
            onArc ? oracle::Cast(scene, eye, a.cer->GetPoint(pos), 0.25L) : oracle::Seen::Hidden;
        if (seen == oracle::Seen::Unsure || DistanceToCut(a.cer->GetCoupSeg(), pos) < nearCut) {
          ++skipped;
          continue;
        }
        bool const visible = VisibleAt(a.cer->GetCoupSeg(), pos);
        // Counts the compared samples alone, including those outside the limits of a limited arc.
        hidden += !visible;
        if (visible != (seen == oracle::Seen::Visible)) {
          ++wrong;
          ADD_FAILURE() << "arc " << k << " position " << s << (visible ? " visible" : " hidden");
        }
      }
      EXPECT_TRUE(a.area.GuardsIntact());
    }
  }
  CoupSeg::InitSurplu(nullptr, 0);
  double const share = double(skipped) / double(sampled);
  std::printf("arc oracle: %ld samples, %ld skipped (%.2f %%), %ld hidden, %ld wrong\n", sampled, skipped,
              100 * share, hidden, wrong);
  // There are 40 × 12 × 96 = 46080 samples. The two further bounds keep a zero here meaningful:
  // few samples may be skipped, and more than 9216 must be hidden, so a partition that stayed
  // visible throughout could not pass.
  EXPECT_EQ(wrong, 0);
  EXPECT_LT(share, 0.05);
  EXPECT_GT(hidden, sampled / 5);
}
