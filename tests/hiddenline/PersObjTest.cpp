// Engine objects in their areas: group commits and copies, points, segments and their splits, the
// stop request, and random placement sequences fenced by guard bytes.
#include "EngineAreaSupport.h"
#include "PartitionSupport.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

// A PersGroupe placed in an EngineArea of its own, so that what the group commits is written
// between that area's guard bytes. The pointer is null when bytes is too small for the object; the
// random placement test draws such sizes on purpose.
struct Groupe {
  explicit Groupe(std::size_t bytes) : area(bytes)
  {
    group = area.Place<PersGroupe>();
    // The capacity handed to Init is the size of the whole area, the group's own header included:
    // of 4096 bytes, 184 go to the header and 3912 are left for children.
    if (group)
      group->Init(static_cast<std::uint32_t>(bytes));
  }
  EngineArea area;
  PersGroupe* group;
};

// A list of occluders in a guarded area. Built with kCA, it hides what its occluders cover, while
// the clip test builds its own list with kVI. The list is used straight after placement, so bytes
// must be enough for an EqListe and for the planes added later.
struct Masques {
  explicit Masques(std::size_t bytes = 8192) : area(bytes)
  {
    list = area.Place<EqListe>();
    list->Init(static_cast<std::uint32_t>(bytes), kCA);
    list->AjouteFixe(kPA);
  }
  EngineArea area;
  EqListe* list;
};

Attribut Plain()
{
  Attribut a;
  a.Init();
  return a;
}

// The slab x < 0 hidden: one plane facing +x.
void AddHalfSpace(EqListe& list, double x)
{
  // The occluder lies behind its normal, so points whose x is below the argument are hidden. With
  // -100 a segment from -10 to 10 is left untouched.
  XPlan const plane(XPoint3(x, 0, 0), XVecteur3(1, 0, 0));
  list.AjouteFac(1, &plane);
}

}  // namespace

TEST(PersGroupeCommit, SizesCopiesAndEmptyObjects)
{
  // The anomaly counters are global, so they are cleared first; otherwise the exact counts
  // expected below would include anomalies recorded by earlier tests.
  gBilanPers.RAZGenerale();
  Groupe g(4096);
  for (int i = 0; i < 3; ++i)
    g.group->AjoutePnt(XPoint3(i, 0, 0), Plain());
  EXPECT_EQ(g.group->GetNb(), 3);
  EXPECT_EQ(g.group->GetTaille(), 184u + 3 * 116u);
  EXPECT_EQ(g.group->GetTailleCopie(), 184u + 3 * 116u);
  PersPnt hidden;
  hidden.Init(XPoint3(9, 9, 9));
  hidden.CacherTout();
  g.group->Ajoute(hidden);
  EXPECT_EQ(g.group->GetNb(), 3) << "an empty object adds nothing";
  // No object has been started in the group's free room, so the commit adds nothing and records
  // anomaly 296. The sub-group obtained next does exist there but has no child, which is refused
  // under another number, 297.
  g.group->AjouteLeSuivant();
  EXPECT_EQ(NbAnomalies(296, "PersGroupe"), 1);
  PersGroupe* empty = g.group->GetSGroupe();
  ASSERT_NE(empty, nullptr);
  g.group->AjouteLeSuivant();
  EXPECT_EQ(NbAnomalies(297, "PersGroupe"), 1);
  EXPECT_EQ(g.group->GetNb(), 3);

  Groupe copy(4096);
  // Ajoute takes the source group as one child, so the count is 1 and the three points sit one
  // level down. The copied child is closed at its exact size: its capacity equals its size, which
  // leaves it no spare room.
  copy.group->Ajoute(*g.group);
  ASSERT_EQ(copy.group->GetNb(), 1);
  auto* inner = static_cast<PersGroupe*>(copy.group->GetFirst());
  EXPECT_EQ(inner->GetNb(), 3);
  EXPECT_EQ(inner->GetTailleMax(), inner->GetTaille());
  EXPECT_TRUE(g.area.GuardsIntact());
  EXPECT_TRUE(copy.area.GuardsIntact());
}

TEST(PersGroupeCommit, CopyingAChainOfSingleChildGroupsCopiesTheInnermost)
{
  Groupe g(4096);
  PersGroupe* outer = g.group->GetSGroupe();
  PersGroupe* inner = outer->GetSGroupe();
  inner->AjoutePnt(XPoint3(1, 2, 3), Plain());
  inner->AjoutePnt(XPoint3(4, 5, 6), Plain());
  // Sub-groups are built in the free room of their parent and must be committed from the inside
  // out. In the other order outer would still have no child when g commits it, and an empty
  // sub-group is refused.
  outer->AjouteLeSuivant();
  g.group->AjouteLeSuivant();
  ASSERT_EQ(g.group->GetNb(), 1);
  Groupe copy(4096);
  // Init from another group goes down through the levels that hold a single child, here g, then
  // outer, then inner, so the copy holds the two points directly instead of groups nested in
  // groups.
  copy.group->Init(*g.group);
  ASSERT_EQ(copy.group->GetNb(), 2);
  EXPECT_EQ(copy.group->GetFirst()->GetType(), PersObj::kPoint);
}

// The state of a group follows its children: none at all reads as kCA and empty, three visible
// points as kVI and full. CacherTout on the group has to reach each child, not just change the
// group's own state.
TEST(PersGroupeState, ChildlessGroupsAndHiding)
{
  Groupe g(4096);
  EXPECT_EQ(g.group->VisibleGlobal(), kCA) << "no child";
  EXPECT_EQ(g.group->SetVisibleGlobal(), kCA);
  EXPECT_TRUE(g.group->EstVide());
  g.group->Init(4096u);
  for (int i = 0; i < 3; ++i)
    g.group->AjoutePnt(XPoint3(i, 0, 0), Plain());
  EXPECT_EQ(g.group->VisibleGlobal(), kVI);
  EXPECT_TRUE(g.group->EstPlein());
  g.group->CacherTout();
  for (PersObj* c = g.group->GetFirst(); c; c = g.group->GetNext(c))
    EXPECT_EQ(c->VisibleGlobal(), kCA) << "every child is hidden";
  EXPECT_TRUE(g.group->EstVide());
}

TEST(PersGroupeCut, IntersectionCommitsItsSubGroupAndPointsKeepTheirRadius)
{
  Groupe g(4096);
  struct Case {
    XPoint3 p;
    double radius;
    bool kept;
  };
  // The plane is z = 0, and a point is kept when its distance to it is at most its radius: 2 with
  // radius 2 stays, 2.5 with radius 2 goes. A radius of 0 brings no tolerance, so even 1e-9 off
  // the plane is dropped. That leaves two points.
  Case const cases[] = {{XPoint3(0, 0, 0), 0, true}, {XPoint3(0, 0, 2), 2, true}, {XPoint3(0, 0, 2.5), 2, false},
                        {XPoint3(0, 0, 1e-9), 0, false}};
  for (Case const& c : cases) {
    PersPnt p;
    p.Init(c.p);
    p.SetRayon(c.radius);
    // The radius must survive the commit, because Intersection works on the group's children and
    // not on p. If it were lost, the point at z = 2 would be dropped and the count would be 1.
    g.group->AjoutePnt(p);
  }
  XPlan const plane(XPoint3(5, 5, 0), XVecteur3(0, 0, 1));
  Groupe dest(4096);
  g.group->Intersection(*dest.group, plane);
  ASSERT_EQ(dest.group->GetNb(), 1) << "the sub-group is committed";
  auto* sub = static_cast<PersGroupe*>(dest.group->GetFirst());
  EXPECT_EQ(sub->GetNb(), 2);
}

TEST(PersGroupeCut, PointsHiddenByAnOccluderAndTheSplitIntoTwoGroups)
{
  Masques m;
  AddHalfSpace(*m.list, 0.0);
  Groupe g(4096);
  for (double x : {-3.0, -1.0, 1.0, 3.0, 5.0})
    g.group->AjoutePnt(XPoint3(x, 0, 0), Plain());
  Groupe vis(4096), hid(4096);
  // The split writes to the two destinations and leaves g as it was, which the in-place pass below
  // needs. The points 1, 3 and 5 form one sub-group in vis, -3 and -1 another in hid.
  g.group->PartieVisibleCache(*vis.group, *hid.group, *m.list->GetFirst());
  ASSERT_EQ(vis.group->GetNb(), 1);
  ASSERT_EQ(hid.group->GetNb(), 1);
  EXPECT_EQ(static_cast<PersGroupe*>(vis.group->GetFirst())->GetNb(), 3);
  EXPECT_EQ(static_cast<PersGroupe*>(hid.group->GetFirst())->GetNb(), 2);
  m.list->PartVisible(*g.group);
  int hiddenCount = 0;
  for (PersObj* c = g.group->GetFirst(); c; c = g.group->GetNext(c))
    hiddenCount += c->VisibleGlobal() == kCA;
  EXPECT_EQ(hiddenCount, 2);
}

TEST(PersSegCut, MergingOccludersAndSplitsCoverTheOwnVisiblePart)
{
  Masques m;
  AddHalfSpace(*m.list, 0.0);
  Groupe g(4096);
  g.group->AjouteSeg(XPoint3(-10, 0, 0), XPoint3(10, 0, 0), Plain());
  auto* s = static_cast<PersSeg*>(g.group->GetFirst());
  ASSERT_NE(s, nullptr);
  Masques none;
  AddHalfSpace(*none.list, -100.0);
  s->PartVisible(*none.list->GetFirst());
  EXPECT_EQ(s->VisibleGlobal(), kVI) << "an occluder hiding nothing changes nothing";
  s->PartVisible(*m.list->GetFirst());
  ASSERT_EQ(s->VisibleGlobal(), kPA);
  ASSERT_EQ(s->GetNbSousElement(), 1);
  EXPECT_NEAR(s->GetDebutSousElement(0).x, 0.0, 1e-6);
  EXPECT_NEAR(s->GetFinSousElement(0).x, 10.0, 1e-6);

  Masques right;
  // This plane hides x > 5. Since x = -10 + 0.2 k, the earlier cut at x = 0 falls at k = 50 and
  // this one at k = 75: vis must show k from 50 to 75 and hid from 75 to 100.
  XPlan const plane(XPoint3(5, 0, 0), XVecteur3(-1, 0, 0));
  right.list->AjouteFac(1, &plane);
  Groupe vis(4096), hid(4096), onlyHidden(4096);
  s->PartieVisibleCache(*vis.group, *hid.group, *right.list->GetFirst());
  // PartieCache also counts what was hidden before the call. The sample at a quarter (x = -5) was
  // already hidden, the one near the end is hidden by this occluder, and the one at three fifths
  // (x = 2) is visible, so it must be absent.
  s->PartieCache(*onlyHidden.group, *right.list->GetFirst());
  ASSERT_EQ(vis.group->GetNb(), 1);
  ASSERT_EQ(hid.group->GetNb(), 1);
  auto* v = static_cast<PersSeg*>(vis.group->GetFirst());
  auto* h = static_cast<PersSeg*>(hid.group->GetFirst());
  for (int k = 0; k <= 100; ++k) {
    auto const pos = static_cast<std::int32_t>(k / 100.0 * kPosE);
    // At the cuts themselves rounding decides which side a position falls on, so the samples
    // within one step of them are left out.
    if (std::abs(k - 50) <= 1 || std::abs(k - 75) <= 1)
      continue;
    bool const own = VisibleAt(s->GetCoupSeg(), pos);
    EXPECT_EQ(VisibleAt(v->GetCoupSeg(), pos), own && k < 75) << k;
    EXPECT_EQ(VisibleAt(h->GetCoupSeg(), pos), own && k > 75) << k;
  }
  ASSERT_EQ(onlyHidden.group->GetNb(), 1);
  auto* c = static_cast<PersSeg*>(onlyHidden.group->GetFirst());
  EXPECT_TRUE(VisibleAt(c->GetCoupSeg(), kPosE / 4)) << "already hidden counts as hidden";
  EXPECT_TRUE(VisibleAt(c->GetCoupSeg(), kPosE - 10));
  EXPECT_FALSE(VisibleAt(c->GetCoupSeg(), kPosE / 5 * 3));
}

TEST(PersSegCut, KillPetitSegByModelUnits)
{
  struct Case {
    double length;
    std::int32_t pieceEnd;
    std::int32_t expected;
  };
  // A visible piece from 0 to pieceEnd on a segment of the given length.
  Case const cases[] = {{1000.0, 1048576, kCA}, {1000.0, 1048577 + 100, kPA}, {0.5, kPosE / 2, kCA},
                        {1e9, 9, kCA}, {1e9, 11, kPA}};
  for (Case const& c : cases) {
    PersSeg s;
    CoupSegE partition;
    partition.Init(0, c.pieceEnd, kPosE);
    XPoint3 const pq[2] = {XPoint3(0, 0, 0), XPoint3(c.length, 0, 0)};
    s.Init(pq, partition, Plain());
    // The limit is applied in partition units and depends on the segment's length: on a length of
    // 1000 a piece of 1048576 goes and one of 1048677 stays, while on 1e9 a piece of 9 goes and 11
    // stays.
    s.KillPetitSeg();
    EXPECT_EQ(s.VisibleGlobal(), c.expected) << c.length << " " << c.pieceEnd;
  }
  PersSeg zero;
  zero.Init(XPoint3(1, 1, 1), XPoint3(1, 1, 1));
  zero.KillPetitSeg();
  EXPECT_TRUE(zero.EstVide());
  PersSeg notFinite;
  // Comparisons with not-a-number are false, so a plain "shorter than the limit" test would not
  // remove this segment; it must still end up empty.
  notFinite.Init(XPoint3(0, 0, 0), XPoint3(std::nan(""), 0, 0));
  notFinite.KillPetitSeg();
  EXPECT_TRUE(notFinite.EstVide());
}

TEST(PersSegPlacement, PartitionGrowsOnlyIntoTheRoomOfItsArea)
{
  CoupSeg::InitSurplu(nullptr, 0);
  for (std::size_t bytes : {std::size_t{640}, std::size_t{1024}, std::size_t{4096}}) {
    Groupe g(bytes);
    PersSeg* s = g.group->GetSSeg();
    ASSERT_NE(s, nullptr);
    s->Init(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), Plain());
    Masques m(1 << 16);
    // Slab i hides x from 10 + 15 i to 15 + 15 i, the last one from 895 to 900. That leaves 61
    // visible pieces, far more cuts than a fresh segment holds, so the partition is pushed to
    // grow.
    for (int i = 0; i < 60; ++i) {
      XPlan const slab[2] = {XPlan(XPoint3(10 + 15 * i, 0, 0), XVecteur3(-1, 0, 0)),
                             XPlan(XPoint3(15 + 15 * i, 0, 0), XVecteur3(1, 0, 0))};
      m.list->AjouteFac(2, slab);
    }
    m.list->PartVisible(*s);
    // A cut takes 4 bytes, with 12 more for the partition itself, so an area of 640 bytes allows
    // at most 157 cuts.
    EXPECT_LE(s->GetCoupSeg().GetMaxCoupure() * 4 + 12, static_cast<std::int32_t>(bytes));
    // The segment is committed after cutting, while its final size is known; until then it sits in
    // the group's free room and may grow there.
    g.group->AjouteSuivantSeg(*s);
    EXPECT_LE(g.group->GetTaille(), g.group->GetTailleMax());
    EXPECT_TRUE(g.area.GuardsIntact()) << bytes;
  }
}

namespace {

// Stops after a set number of polls.
class StopAfter : public PersArret {
public:
  explicit StopAfter(int polls) : left_(polls) {}
  // Answers false for the given number of polls and true from then on: with 0 the first poll
  // already stops, with 1 the second one does.
  bool KbArret() override { return --left_ < 0; }

private:
  int left_;
};

}  // namespace

TEST(PersGroupeCut, AStopRequestLeavesTheRestUncutAndWellFormed)
{
  Masques m;
  AddHalfSpace(*m.list, 100.0);
  for (int k : {0, 1, 3}) {
    Groupe g(8192);
    for (int i = 0; i < 6; ++i)
      g.group->AjouteSeg(XPoint3(0, i, 0), XPoint3(200, i, 0), Plain());
    StopAfter stop(k);
    PersArret* previous = platform::Registration<PersArret>::Set(&stop);
    g.group->PartVisible(*m.list);
    // The earlier registration is put back before stop goes out of scope, since a pointer to a
    // dead local would otherwise stay registered.
    platform::Registration<PersArret>::Set(previous);
    int cut = 0;
    for (PersObj* c = g.group->GetFirst(); c; c = g.group->GetNext(c)) {
      std::int32_t const state = c->VisibleGlobal();
      EXPECT_TRUE(state == kVI || state == kPA);
      cut += state == kPA;
    }
    EXPECT_LT(cut, 6) << k;
    // The sum must hold whether or not a child was cut, so a cut made in place must not change the
    // size of a child here.
    EXPECT_EQ(g.group->GetTaille(), 184u + 6 * g.group->GetFirst()->GetTaille());
  }
}

// Random placement, commit and copy of points, segments and sub-groups in areas of 0 to 4 KB:
// the committed sizes add up and nothing is written outside the area.
TEST(PersGroupePlacement, RandomSequencesStayInsideTheirArea)
{
  gBilanPers.RAZGenerale();
  // The fixed seed makes a failing round repeatable. The raw generator output is used because the
  // standard defines it, unlike the results of the library's distributions.
  std::mt19937 random(8);
  for (int round = 0; round < 300; ++round) {
    std::size_t const bytes = random() % 4097;
    Groupe g(bytes);
    if (!g.group) {
      EXPECT_LT(bytes, PersElem::Octets<PersGroupe>());
      continue;
    }
    // The declared capacity, 0 to 4999, is drawn independently of the area, so it can be below the
    // group's own header or above the area's size. The checks after the steps must hold in both
    // cases.
    g.group->SetTaille(static_cast<std::uint32_t>(random() % 5000));
    for (int step = 0; step < 30; ++step) {
      switch (random() % 5) {
      case 0:
        g.group->AjoutePnt(XPoint3(random() % 10, 0, 0), Plain());
        break;
      case 1: {
        CoupSegE c;
        std::int32_t const a = static_cast<std::int32_t>(random() % (kPosE / 2));
        c.Init(a, a + 1000, kPosE);
        XPoint3 const pq[2] = {XPoint3(0, 0, 0), XPoint3(1 + random() % 50, 0, 0)};
        g.group->AjouteSeg(pq, c, Plain());
        break;
      }
      case 2:
        // A full group gives no sub-group. One that is obtained may still have too little room for
        // its children, and the commit then has to cope with an empty one.
        if (PersGroupe* sub = g.group->GetSGroupe()) {
          sub->AjoutePnt(XPoint3(1, 1, 1), Plain());
          sub->AjouteSeg(XPoint3(0, 0, 0), XPoint3(3, 3, 3), Plain());
          g.group->AjouteLeSuivant();
        }
        break;
      case 3:
        if (PersObj* first = g.group->GetFirst())
          g.group->Ajoute(*first);
        break;
      default:
        // The segment is started but not committed, so it must not show up in the size total
        // below.
        g.group->GetSSeg();
        break;
      }
    }
    std::uint32_t total = PersGroupe::kTaille;
    for (PersObj* c = g.group->GetFirst(); c; c = g.group->GetNext(c))
      total += c->GetTaille();
    EXPECT_EQ(g.group->GetTaille(), total);
    // The header counts in the size even when the declared capacity is smaller than the header,
    // hence the larger of the two as the bound.
    EXPECT_LE(g.group->GetTaille(), std::max(g.group->GetTailleMax(), PersGroupe::kTaille));
    EXPECT_LE(g.group->GetSuivant(), static_cast<std::byte*>(g.area.End()));
    EXPECT_TRUE(g.area.GuardsIntact()) << round;
  }
}

// Degenerate input gives an anomaly or a plain answer and a well-formed result, never a crash.
TEST(PersSegDegenerate, NonFiniteEndsZeroLengthsAndDegenerateOccluders)
{
  gBilanPers.RAZGenerale();
  double const inf = std::numeric_limits<double>::infinity();
  Groupe g(4096);
  for (XPoint3 const& bad : {XPoint3(std::nan(""), 0, 0), XPoint3(0, inf, 0), XPoint3(0, 0, -inf)})
    g.group->AjouteSeg(XPoint3(1, 2, 3), bad, Plain());
  EXPECT_EQ(g.group->GetNb(), 0) << "segments without finite ends are not committed";
  EXPECT_EQ(NbAnomalies(942, "PersSeg"), 3);

  struct Case {
    char const* name;
    XPlan plane;
  };
  Case const degenerate[] = {
    {"zero normal", XPlan(XPoint3(), XVecteur3(0, 0, 0))},
    {"not-a-number normal", XPlan(XPoint3(), XVecteur3(std::nan(""), 1, 0))},
    {"infinite origin", XPlan(XPoint3(inf, 0, 0), XVecteur3(1, 0, 0))},
  };
  for (Case const& c : degenerate) {
    SCOPED_TRACE(c.name);
    Masques m;
    m.list->AjouteFac(1, &c.plane);
    PersSeg s;
    s.Init(XPoint3(-5, 0, 0), XPoint3(5, 0, 0), Plain());
    m.list->PartVisible(s);
    std::int32_t const state = s.VisibleGlobal();
    // No particular answer is required for a plane without a usable normal or origin, just a valid
    // state and pieces that stay within 0 to kPosE.
    EXPECT_TRUE(state == kVI || state == kCA || state == kPA);
    if (state == kPA) {
      for (std::int32_t i = 0; i < s.GetCoupSeg().GetNbSousSegment(); ++i) {
        EXPECT_GE(s.GetCoupSeg().GetDebutSousSegment(i), 0);
        EXPECT_LE(s.GetCoupSeg().GetFinSousSegment(i), kPosE);
      }
    }
  }
  Masques m;
  AddHalfSpace(*m.list, 0.0);
  // The point at x = 0 lies exactly on the occluder's plane and must be visible: the border is not
  // part of what is hidden.
  for (double x : {-1.0, 0.0, 1.0}) {
    PersSeg point;
    point.Init(XPoint3(x, 0, 0), XPoint3(x, 0, 0), Plain());
    m.list->PartVisible(point);
    EXPECT_EQ(point.VisibleGlobal(), x < 0 ? kCA : kVI) << "a zero-length segment is wholly on one side";
  }
}

TEST(PersSegCut, AClipListKeepsOnlyWhatLiesInsideItsRegion)
{
  EngineArea area(4096);
  auto* clip = area.Place<EqListe>();
  clip->Init(4096u, kVI);
  clip->AjouteFixe(kPA);
  // For a clip region the normals point inwards, the reverse of an occluder: x > -2 and x < 4 is
  // kept, so the segment from -10 to 10 shrinks to [-2, 4].
  XPlan const slab[2] = {XPlan(XPoint3(-2, 0, 0), XVecteur3(1, 0, 0)), XPlan(XPoint3(4, 0, 0), XVecteur3(-1, 0, 0))};
  clip->AjouteClip(2, slab);
  PersSeg s;
  s.Init(XPoint3(-10, 0, 0), XPoint3(10, 0, 0), Plain());
  clip->PartVisible(s);
  ASSERT_EQ(s.GetNbSousElement(), 1);
  EXPECT_NEAR(s.GetDebutSousElement(0).x, -2.0, 1e-6);
  EXPECT_NEAR(s.GetFinSousElement(0).x, 4.0, 1e-6);
}

TEST(PersObjAuxiliaries, WorkZoneScratchListAndGroup)
{
  EngineArea zone(8192);
  EqPers::InitAuxil(static_cast<char*>(zone.Start()), 4096);
  ASSERT_NE(EqPers::fAuxil, nullptr);
  EXPECT_EQ(EqPers::fAuxil->GetVue(), kCA);
  EXPECT_EQ(EqPers::fAuxil->GetComplement(), kVI);
  EXPECT_EQ(EqPers::fAuxil->GetTailleMax(), 4096u);
  PersObj::InitAuxil(static_cast<char*>(zone.Start()) + 4096, 4096);
  ASSERT_NE(PersObj::fAuxil, nullptr);
  PersObj::fAuxil->AjoutePnt(XPoint3(1, 2, 3), Plain());
  EXPECT_EQ(PersObj::fAuxil->GetNb(), 1);
  // Both auxiliaries are static pointers into zone, so they are reset before the area is
  // destroyed; later code would otherwise find them set and write to dead memory.
  EqPers::InitAuxil(nullptr, 0);
  PersObj::InitAuxil(nullptr, 0);
  EXPECT_EQ(EqPers::fAuxil, nullptr);
  EXPECT_EQ(PersObj::fAuxil, nullptr);
  EXPECT_TRUE(zone.GuardsIntact());
}

TEST(PersGroupeCut, ASingleChildIsForwardedWithoutASubGroup)
{
  Masques m;
  AddHalfSpace(*m.list, 0.0);
  Groupe g(4096);
  g.group->AjouteSeg(XPoint3(-10, 0, 0), XPoint3(10, 0, 0), Plain());
  Groupe vis(4096), hid(4096);
  // With one child in the source, the cut parts go straight into the destinations as segments. The
  // five points of the earlier split were wrapped in a sub-group on each side instead.
  g.group->PartieVisibleCache(*vis.group, *hid.group, *m.list->GetFirst());
  ASSERT_EQ(vis.group->GetNb(), 1);
  ASSERT_EQ(hid.group->GetNb(), 1);
  EXPECT_EQ(vis.group->GetFirst()->GetType(), PersObj::kSegment);
  EXPECT_EQ(hid.group->GetFirst()->GetType(), PersObj::kSegment);
  Groupe onlyVisible(4096);
  g.group->PartieVisible(*onlyVisible.group, *m.list->GetFirst());
  ASSERT_EQ(onlyVisible.group->GetNb(), 1);
  EXPECT_EQ(onlyVisible.group->GetFirst()->GetType(), PersObj::kSegment);
}
