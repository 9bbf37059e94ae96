// The database feed: which elements take part, family heads and their walk, size estimates, and the
// order in which an element's volumes, occluders and objects reach the run.
#include "PartitionSupport.h"
#include "VolumeSupport.h"

#include "database/ElementDoubles.h"
#include "database/PersProc.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/VolFac.h"
#include "hiddenline/core/Viseur.h"
#include "foundation/XDroite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace elemtest;

namespace {

// Each entry is a letter and the element's ID: v for volumes, m for occluders, s for segments. The
// order of entries is the order in which the feed asked, and SetUp empties the log for each test.
std::vector<std::string> gLog;

// A solid box that gives the engine its twelve edges, its six faces as volumes, and logs what it is asked.
class SolidDouble : public Element3D {
public:
  // The record's size must be that of the derived class, so that it takes in type, lo and hi.
  SolidDouble() { taille = tailleMax = sizeof(SolidDouble); }
  std::uint32_t GetType() const override { return type; }
  std::int16_t CalculEncombrement() const override
  {
    SetEncombrement(&lo, &hi);
    return 1;
  }
  // These estimates have to cover what the Cree... methods below put in: twelve edges and six
  // faces of four corners.
  std::uint64_t GetTailleSeg() const override { return 12 * PersSeg::EvalueTaille(); }
  std::uint64_t GetTailleVolume() const override { return 6 * VolFac4::EvalueTaille(); }
  std::uint64_t GetTailleMasque() const override { return 6 * Faclip::EvalueTaille(5); }
  void CreeSeg(PrmPers& prm) const override
  {
    gLog.push_back("s" + std::to_string(GetID()));
    XPoint3 b[4];
    XPoint3 h[4];
    GetVolume().GetBasHaut(b, h);
    // Each turn adds a bottom edge, a top edge and an upright, 4 × 3 = 12 in all; the modulo
    // closes both outlines by joining corner 3 to corner 0.
    for (int i = 0; i < 4; ++i) {
      prm.GetObjet()->AjouteSeg(b[i], b[(i + 1) % 4], GetAttributPers());
      prm.GetObjet()->AjouteSeg(h[i], h[(i + 1) % 4], GetAttributPers());
      prm.GetObjet()->AjouteSeg(b[i], h[i], GetAttributPers());
    }
  }
  void CreeVolume(PrmPers& prm) const override
  {
    // The scratch volume is filled on the way to other results, so such a call is not logged; a
    // "v" therefore stands for a volume meant for another target.
    if (prm.GetVolume() != VolPers::fAuxil)
      gLog.push_back("v" + std::to_string(GetID()));
    XPoint3 b[4];
    XPoint3 h[4];
    GetVolume().GetBasHaut(b, h);
    // The bottom is listed backwards and the top forwards so that all faces turn the same way
    // about the solid: the edge between b[0] and b[1] is run one way by the bottom and the other
    // way by the side face.
    XPoint3 const faces[6][4] = {{b[0], b[3], b[2], b[1]}, {h[0], h[1], h[2], h[3]}, {b[0], b[1], h[1], h[0]},
                                 {b[1], b[2], h[2], h[1]}, {b[2], b[3], h[3], h[2]}, {b[3], b[0], h[0], h[3]}};
    for (auto const& f : faces)
      prm.GetVolume()->AjouteFac4(f);
  }
  void CreeMasque(PrmPers& prm) const override
  {
    gLog.push_back("m" + std::to_string(GetID()));
    Element3D::CreeMasque(prm);
  }
  // The stretch of the line the box kept, as the two ends' positions along it.
  std::int32_t InterBip2(XDroite& d, double* t, std::int32_t n) override
  {
    // Two positions are written or none, so an array with less room gets a count of 0.
    if (n < 2)
      return 0;
    t[0] = d.GetCoef(d.GetExtremG());
    t[1] = d.GetCoef(d.GetExtremD());
    return 2;
  }

  std::uint32_t type = 0x7002;
  XPoint3 lo{0, 0, 0};
  XPoint3 hi{1, 1, 1};
};

class FeedTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    gLog.clear();
  }
  void TearDown() override { DeleteBufPers(); }

  std::uint32_t Solid(std::uint32_t father, XPoint3 lo, XPoint3 hi, std::uint32_t type = 0x7002)
  {
    std::uint32_t id = Add<SolidDouble>(t.base, [&](SolidDouble& e) {
      e.SetIDPere(father);
      e.lo = lo;
      e.hi = hi;
      e.type = type;
    });
    // A father of 0 means a top-level element. Otherwise the father's family is brought up to date
    // once the child exists, since the family tests and walks start from the father. The Unlock
    // releases what GetElem took.
    if (father) {
      t.base.GetElem(father)->MiseAJourFamille(1);
      t.base.Unlock();
    }
    return id;
  }
  ElemBase* E(std::uint32_t id) { return t.base.GetElem(id); }

  TestBase t;
};

// Run parameters seen from in front of the scene, wanting segments, laid out for the estimates given.
struct RunFeed {
  // The comma expression settles the sizes before the area is allocated from them: add the
  // estimates, adjust, then read the byte count. It relies on prm being declared before area,
  // because members are built in order of declaration. Note that MAJTailles takes volume,
  // occluder, object, not the order of this constructor.
  explicit RunFeed(std::uint64_t objet, std::uint64_t volume, std::uint64_t masque, double unit = 1)
    : area((prm.MAJTailles(volume, masque, objet), prm.AjusteTailles(), prm.GetOctetsPlace()))
  {
    prm.SetPlace(area.Start(), prm.GetTaillePlace());
    // The eye stands 50 units in front of y = 0; unit lets a test with larger boxes keep the same
    // proportions.
    prm.SetObs(Oeil(0.5 * unit, -50 * unit, 0.5 * unit));
    prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
    prm.GetFiltre().fSeg = 1;
  }
  PrmPers prm;
  EngineArea area;
};

}  // namespace

TEST_F(FeedTest, TakingPartNeedsALiveShownTopLevelElementWithAFiniteBoxAndTheClipsConsent)
{
  std::uint32_t a = Solid(0, {0, 0, 0}, {1, 1, 1});
  std::uint32_t child = Solid(a, {0, 0, 0}, {1, 1, 1});
  EqFixe hidden;
  hidden.Init(kCA);
  EqFixe partly;
  partly.Init(kPA);
  double const inf = std::numeric_limits<double>::infinity();

  struct Case {
    const char* what;
    std::function<void(ElemBase&)> change;
    EqPers* clip;
    std::uint8_t all;
    bool expected;
  };
  // Each row changes one thing on an element that otherwise takes part, so a refusal can be put
  // down to that change. A last number of 0 means that the selection alone is wanted.
  std::vector<Case> const cases = {
      {"plain", [](ElemBase&) {}, nullptr, 1, true},
      {"dead", [](ElemBase& e) { e.FlagON(elemflag::kKilled); }, nullptr, 1, false},
      {"not displayable", [](ElemBase& e) { e.FlagOFF(elemflag::kInClip); }, nullptr, 1, false},
      {"mother", [](ElemBase& e) { e.SetIDMere(99); }, nullptr, 1, false},
      {"unselected, selection only", [](ElemBase& e) { e.FlagOFF(elemflag::kSelected); }, nullptr, 0, false},
      {"selected, selection only", [](ElemBase& e) { e.FlagON(0x8003); }, nullptr, 0, true},
      {"clip hides the box", [](ElemBase&) {}, &hidden, 1, false},
      {"clip cuts the box", [](ElemBase&) {}, &partly, 1, true},
      {"empty", [](ElemBase& e) { static_cast<SolidDouble&>(e).hi = XPoint3(0, 0, 0); }, nullptr, 1, false},
      {"infinite box", [inf](ElemBase& e) { static_cast<SolidDouble&>(e).hi = XPoint3(inf, 1, 1); }, nullptr, 1, false},
  };
  for (Case const& c : cases) {
    ElemRecordCopy saved(E(a));
    ElemBase* e = E(a);
    c.change(*e);
    // Marking the box stale makes it be measured again from the lo and hi of this row. The mark is
    // set again after the record is restored, so that the next row does not start from this row's
    // box.
    e->FlagON(elemflag::kBoxStale);
    EXPECT_EQ(e->IsGoodForPers(c.clip, c.all), c.expected) << c.what;
    saved.CopyBackTo(E(a));
    E(a)->FlagON(elemflag::kBoxStale);
    t.base.Unlock();
  }
  // One report for the whole table: the other refusals are silent.
  EXPECT_EQ(NbAnomalies(693, "ElemBase P"), 1);
  // A child is refused on its own and accepted through the child test, because it is meant to
  // arrive with its head.
  EXPECT_FALSE(E(child)->IsGoodForPers(nullptr, 1));
  EXPECT_TRUE(E(child)->IsChildForPers(nullptr, 1));
  t.base.Unlock();
}

TEST_F(FeedTest, OnlyAChildOtherThanAnOpeningMakesAFamilyHead)
{
  std::uint32_t wall = Solid(0, {0, 0, 0}, {4, 1, 3});
  std::uint32_t opening = Solid(wall, {1, 0, 1}, {2, 1, 2}, elemtype::kOuv);
  // The opening alone does not count as a child here. Once it has a child of its own, the opening
  // is a parent and the wall becomes the head, while the opening still has a father and so cannot
  // be one.
  EXPECT_FALSE(E(wall)->IsParent());
  EXPECT_FALSE(E(wall)->IsChefDeFamille());
  Solid(opening, {1, 0, 1}, {2, 1, 2});
  EXPECT_TRUE(E(opening)->IsParent());
  EXPECT_TRUE(E(wall)->IsChefDeFamille());
  EXPECT_FALSE(E(opening)->IsChefDeFamille());

  Envelope box;
  // The box starts empty, the state that adds nothing when widened. The opening and its child lie
  // within the wall, so the wall's 4 remains the largest x.
  box.InitVide();
  E(wall)->FGetEncombrement(box);
  EXPECT_EQ(box.GetMax().x, 4.0);
  t.base.Unlock();
}

TEST_F(FeedTest, EstimatesCountEveryMemberAndTheHeadsOwnBlocks)
{
  std::uint32_t head = Solid(0, {0, 0, 0}, {4, 1, 3});
  Solid(head, {5, 0, 0}, {6, 1, 1});
  std::uint32_t hidden = Solid(head, {7, 0, 0}, {8, 1, 1});
  // Killed, yet still counted below: the estimates multiply by three members, so they are an upper
  // bound on what the feed will put in.
  E(hidden)->FlagON(elemflag::kKilled);

  RunFeed run(1000, 1000, 1000);
  std::uint64_t const seg = 12 * PersSeg::EvalueTaille();
  std::uint64_t const obj = seg + PersGroupe::EvalueTaille();
  // Each member counts its segments and a group header, and the family one more header for the
  // group that holds them.
  EXPECT_EQ(E(head)->FGetTailleObj(run.prm), 3 * obj + PersGroupe::EvalueTaille());
  EXPECT_EQ(E(head)->FGetTailleVolume(), 3 * 6 * VolFac4::EvalueTaille() + VolGroupe::EvalueTaille());
  EXPECT_EQ(E(head)->FGetTailleMasque(), 3 * 6 * Faclip::EvalueTaille(5) + 680);

  ActionBDD feed;
  feed.Init(&run.prm);
  feed.SetPers();
  SizeBufPers size = feed.CalculeTailleObjet(E(head));
  EXPECT_EQ(size.GetTailleSeg(), 3 * seg);
  // Seven headers for three members: two for each and one for the family.
  EXPECT_EQ(size.GetTailleGroupe(), (3 * 2 + 1) * PersGroupe::EvalueTaille());
  EXPECT_EQ(size.GetTailleCoupe(), 0u);
  feed.SetCoupe();
  EXPECT_EQ(feed.CalculeTailleObjet(E(head)).GetTailleMasque(), 0u);

  // Without a section each member's section estimate counts one more header, and the larger
  // estimate gets a tenth more.
  PrmPers counters;
  // The filter is reset and segments alone are switched on, so that the expected sum needs no
  // other kind of object. The starting size is subtracted because the counters need not begin at
  // zero.
  counters.GetFiltre() = PrmFiltre();
  counters.GetFiltre().fSeg = 1;
  std::uint64_t const start = counters.GetTailleObjet();
  E(head)->FMAJTaillesC(counters);
  std::uint64_t const o = 3 * (obj + PersGroupe::EvalueTaille()) + PersGroupe::EvalueTaille();
  // The tenth is an integer division, so the expected value must round down in the same way.
  EXPECT_EQ(counters.GetTailleObjet() - start, o + o / 10);
  t.base.Unlock();
}

TEST_F(FeedTest, FeedPutsVolumesThenOccludersThenObjectsAndStaysWithinItsEstimate)
{
  std::uint32_t head = Solid(0, {0, 0, 0}, {4, 1, 3});
  std::uint32_t glass = Solid(head, {5, 0, 0}, {6, 1, 1});
  // With this flag the element still gives its segments but neither a volume nor an occluder,
  // which is why the log below has a single entry for it.
  E(glass)->FlagON(0x800000);
  std::uint32_t dead = Solid(head, {7, 0, 0}, {8, 1, 1});
  std::uint32_t deadChild = Solid(dead, {7, 0, 0}, {8, 1, 1});
  E(dead)->FlagON(elemflag::kKilled);

  RunFeed run(40000, 40000, 40000);
  ActionBDD feed;
  feed.Init(&run.prm);
  feed.SetPers();
  // Without an argument GetTailleObjet gives the amount used so far, with an element its estimate.
  // Both are read before the feed runs, and the growth must stay within the estimate, or the area
  // could be too small.
  std::uint64_t const before = feed.GetTailleObjet();
  std::uint64_t const estimate = feed.GetTailleObjet(E(head));
  std::int32_t const masks = run.prm.GetMasque()->GetNb();
  feed.ActionObj(E(head));
  EXPECT_LE(feed.GetTailleObjet(), before + estimate);

  std::string const h = std::to_string(head);
  std::string const g = std::to_string(glass);
  // The head's volume and occluder come before the segments of both members. The killed element
  // leaves no entry, and neither does its child, though that one is not killed itself.
  EXPECT_EQ(gLog, (std::vector<std::string>{"v" + h, "m" + h, "s" + h, "s" + g}));
  EXPECT_EQ(run.prm.GetVolume()->GetNb(), 1);  // the family's nested volume group
  EXPECT_EQ(run.prm.GetMasque()->GetNb(), masks + 1);
  EXPECT_EQ(run.prm.GetObjet()->GetNb(), 1);
  // The scratch objects are shared between elements, so one left filled would carry over into the
  // next.
  EXPECT_EQ(EqPers::fAuxil->GetNb(), 0);
  EXPECT_EQ(VolPers::fAuxil->GetNb(), 0);
  (void)deadChild;
  t.base.Unlock();
}

// A family's occluders go in a list of their own whose coarse member is the occluder of the whole
// family's box: beside the family's shadow it answers alone, behind a child outside the head's own
// box it leaves the members to answer.
TEST_F(FeedTest, AFamilysListOpensWithTheOccluderOfTheFamilysBox)
{
  constexpr double k = 1000;
  std::uint32_t head = Solid(0, {0, 0, 0}, {4 * k, k, 3 * k});
  Solid(head, {5 * k, 0, 0}, {6 * k, k, k});
  RunFeed run(40000, 40000, 40000, k);
  ActionBDD feed;
  feed.Init(&run.prm);
  feed.SetPers();
  feed.ActionObj(E(head));
  EqListe const* masks = run.prm.GetMasque();
  EqPers const* family = masks->GetFirst();
  // The list is walked to its end because the family's list is the latest member added; the ones
  // before it were there at the start.
  for (EqPers const* m = family; m; m = masks->GetNext(m))
    family = m;
  auto const* list = dynamic_cast<EqListe const*>(family);
  ASSERT_NE(list, nullptr);
  EqPers const* global = list->GetGlobal();
  ASSERT_EQ(dynamic_cast<EqFixe const*>(global), nullptr) << "a real box's occluder, not a fixed answer";
  // The sight to the first point is at x of about 25 k on reaching the boxes, past the family's 6
  // k; the sight to the second is at z of about 7.6 k, above its 3 k. The coarse occluder can
  // therefore settle both alone.
  EXPECT_EQ(global->VoirP(XPoint3(30 * k, 10 * k, 0.5 * k)), list->GetComplement());
  EXPECT_EQ(global->VoirP(XPoint3(0.5 * k, 10 * k, 9 * k)), list->GetComplement());
  // Behind the child, beside the head.
  XPoint3 const behindChild(6.5 * k, 10.6 * k, 0.5 * k);
  // This sight crosses y = 0 at x of about 5.45 k, inside the child's 5 k to 6 k and past the
  // head's 4 k. An occluder made from the head's box alone would wrongly settle it as visible.
  EXPECT_NE(global->VoirP(behindChild), list->GetComplement());
  EXPECT_EQ(list->ExactVoirP(behindChild), kCA);
  t.base.Unlock();
}

// An element's coarse occluder is that of its box, or undecided for an element without one.
TEST_F(FeedTest, AnElementsCoarseOccluderIsItsBoxsOrUndecidedWithoutABox)
{
  std::uint32_t id = Solid(0, {0, 0, 0}, {4, 1, 3});
  MasqueRun box(Oeil(0.5, -50, 0.5));
  E(id)->CreeMasqueGlobal(box.prm);
  ASSERT_EQ(box.t.Membres(), 1);
  // The sight to x = 30 passes the box far to its right; the one to x = 2 enters it at x = 1.75.
  EXPECT_EQ(box.t.list->ExactVoirP(XPoint3(30, 10, 0.5)), kVI);
  EXPECT_EQ(box.t.list->ExactVoirP(XPoint3(2, 10, 0.5)), kCA);
  t.base.Unlock();

  std::uint32_t none = Add<Element3D>(t.base, [](Element3D&) {});
  MasqueRun empty(Oeil(0.5, -50, 0.5));
  E(none)->CreeMasqueGlobal(empty.prm);
  ASSERT_EQ(empty.t.Membres(), 1);
  auto const* fixed = dynamic_cast<EqFixe const*>(empty.t.list->GetFirst());
  ASSERT_NE(fixed, nullptr);
  // A fixed kPA decides nothing, so no point is taken as hidden or visible on the strength of a
  // box the element does not have.
  EXPECT_EQ(fixed->GetCode(), kPA);
  t.base.Unlock();
}

TEST_F(FeedTest, HeadWhoseVolumeBlockCannotOpenStillGivesOccludersAndObjects)
{
  std::uint32_t head = Solid(0, {0, 0, 0}, {4, 1, 3});
  Solid(head, {5, 0, 0}, {6, 1, 1});
  RunFeed run(40000, 40000, 40000);
  // With no volume to open the family's block in, the feed must report it and go on with the other
  // two stages; the log then begins with the head's occluder.
  run.prm.SetVolume(nullptr);
  ActionBDD feed;
  feed.Init(&run.prm);
  feed.SetPers();
  feed.ActionObj(E(head));
  EXPECT_EQ(NbAnomalies(828, "CreePersVolume"), 1);
  EXPECT_EQ(NbAnomalies(0, "ElemBase Famille"), 1);
  std::string const h = std::to_string(head);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.front(), "m" + h);
  EXPECT_EQ(run.prm.GetObjet()->GetNb(), 1);
  t.base.Unlock();
}

TEST_F(FeedTest, SelectionOnlyLeavesOutUnselectedMembersOfASelectedHead)
{
  std::uint32_t head = Solid(0, {0, 0, 0}, {4, 1, 3});
  std::uint32_t picked = Solid(head, {5, 0, 0}, {6, 1, 1});
  std::uint32_t other = Solid(head, {7, 0, 0}, {8, 1, 1});
  E(head)->FlagON(0x8003);
  E(picked)->FlagON(0x8003);
  E(other)->FlagOFF(elemflag::kSelected);
  RunFeed run(40000, 40000, 40000);
  // This makes GetOnlySelection true, so 0 is passed as the second argument of IsGoodForPers. The
  // head is checked first because ActionObj is called on it directly.
  run.prm.GetFiltre().fSelection = 1;
  ActionBDD feed;
  feed.Init(&run.prm);
  feed.SetPers();
  ASSERT_TRUE(E(head)->IsGoodForPers(feed.GetClip(), feed.GetOnlySelection() ? 0 : 1));
  feed.ActionObj(E(head));
  std::vector<std::string> objects;
  // Only the segment entries are kept, so the test does not depend on which volumes or occluders
  // were asked for.
  for (std::string const& s : gLog)
    if (s[0] == 's')
      objects.push_back(s);
  EXPECT_EQ(objects, (std::vector<std::string>{"s" + std::to_string(head), "s" + std::to_string(picked)}));
  t.base.Unlock();
}

// A cut by the plane z = 0 facing up keeps what lies above it.
TEST_F(FeedTest, SectionEstimatesCountTheDomainsABoxMeetsAndARemovedBoxGivesNoOccluder)
{
  std::uint32_t below = Solid(0, {0, 0, -6}, {1, 1, -5});
  std::uint32_t across = Solid(0, {0, 0, -5}, {1, 1, 5});
  std::uint32_t above = Solid(0, {0, 0, 5}, {1, 1, 6});
  RunFeed run(40000, 40000, 40000);
  // The cut is at z = 0: the first box ends at -5 and is removed, the second spans -5 to 5, and
  // the third starts at 5 and is kept whole.
  run.prm.GetCoupe().InitCoupe(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)));
  run.prm.SetModeCache(1);
  ASSERT_FALSE(run.prm.IsCacheSansCoupe());
  ActionBDD feed;
  feed.Init(&run.prm);
  feed.SetCoupe();

  std::int32_t const n = run.prm.GetCoupe().GetNbDomaine(E(across)->GetVolume());
  ASSERT_GT(n, 1);
  // A box that meets n domains may give its objects once in each, so its estimate is n times that
  // of a box lying in one.
  EXPECT_EQ(feed.GetTailleObjet(E(across)), static_cast<std::uint64_t>(n) * feed.GetTailleObjet(E(above)));

  // The removed box gives no occluder; the kept one its own, and every scratch object is reset.
  std::int32_t const masks = run.prm.GetMasque()->GetNb();
  feed.ActionObj(E(below));
  EXPECT_EQ(run.prm.GetMasque()->GetNb(), masks);
  feed.ActionObj(E(above));
  // The exact number is left open for the kept box, while the removed one must leave the count
  // unchanged.
  EXPECT_GT(run.prm.GetMasque()->GetNb(), masks);
  EXPECT_EQ(EqPers::fAuxil->GetNb(), 0);
  EXPECT_EQ(VolPers::fAuxil->GetNb(), 0);
  EXPECT_EQ(PersObj::fAuxil->GetNb(), 0);
  t.base.Unlock();
}

namespace {

// A flat square in the plane z = 0 that gives its outline as segments.
class FlatDouble : public ElementPlat {
public:
  FlatDouble() { taille = tailleMax = sizeof(FlatDouble); }
  std::uint32_t GetType() const override { return 0x7003; }
  std::int16_t CalculEncombrement() const override
  {
    XPoint3 const lo(0, 0, 0);
    XPoint3 const hi(1, 1, 0);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  bool EstVide() const override { return false; }
  void GetPlan(XPlan& plane, std::uint32_t) const override { plane = XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)); }
  void CreeSeg(PrmPers& prm) const override
  {
    gLog.push_back("s" + std::to_string(GetID()));
    prm.GetObjet()->AjouteSeg(XPoint3(0, 0, 0), XPoint3(1, 0, 0), GetAttributPers());
  }
};

}  // namespace

TEST_F(FeedTest, FlatElementLyingInTwoCutPlanesIsDrawnOnceAndSeenEdgeOnFromItsPlane)
{
  std::uint32_t id = Add<FlatDouble>(t.base);
  auto* flat = static_cast<ElementPlat*>(E(id));
  XPlan const ground(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  XPlan const wall(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));
  EXPECT_TRUE(flat->IsOnPlan(ground));
  // Lying on a plane ignores which way it faces and allows a small gap: 0.05 with the normal
  // reversed still counts.
  EXPECT_TRUE(flat->IsOnPlan(XPlan(XPoint3(0, 0, 0.05), XVecteur3(0, 0, -1))));
  EXPECT_FALSE(flat->IsOnPlan(wall));

  PVec3 none;
  EXPECT_FALSE(flat->VueDeProfil(none));
  // At z = 0 the eye is in the element's own plane and sees it edge-on; at z = 10 it sees the
  // face. Without an observer the question is answered no.
  PVec3 level = Oeil(5, -20, 0);
  EXPECT_TRUE(flat->VueDeProfil(level));
  PVec3 high = Oeil(5, -20, 10);
  EXPECT_FALSE(flat->VueDeProfil(high));

  RunFeed run(40000, 40000, 40000);
  // The same plane twice, facing opposite ways. Both must be usable, or the single log entry
  // expected below would prove nothing about drawing it once.
  XPlan const twice[2] = {ground, XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, -1))};
  run.prm.GetCoupe().SetPlan(twice, 2, 0);
  run.prm.GetCoupe().SetMode(PrmCoupe::kDomaines);
  run.prm.GetCoupe().SetAttributPlan();
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(run.prm.GetCoupe().IsUtilePlan(i)) << i;
  flat->CreeObjCoupe(run.prm);
  EXPECT_EQ(gLog, (std::vector<std::string>{"s" + std::to_string(id)}));
  t.base.Unlock();
}

TEST_F(FeedTest, BoxDefaultsAnswerLineSightAndAttributeQueries)
{
  std::uint32_t id = Solid(0, {0, 0, 0}, {1, 1, 1});
  double t_[4];
  // A line through a box of a metre keeps the stretch inside the box for the exact crossings; a
  // line beside it, or one that passes above it, gives none.
  constexpr double m = 100000;
  ElemBase* metre = E(Solid(0, {0, 0, 0}, {m, m, m}));
  XDroite through;
  // Both points are left of the cube, so the crossings lie beyond the stretch they define: the
  // line counts as endless. The two positions may come in either order, hence the min and max.
  through.Init(XPoint3(-3 * m, 0.5 * m, 0.5 * m), XPoint3(-2 * m, 0.5 * m, 0.5 * m));
  ASSERT_EQ(metre->InterDroite2(through, t_, 4), 2);
  EXPECT_NEAR(std::min(t_[0], t_[1]), through.GetCoef(XPoint3(0, 0.5 * m, 0.5 * m)), 1e-3);
  EXPECT_NEAR(std::max(t_[0], t_[1]), through.GetCoef(XPoint3(m, 0.5 * m, 0.5 * m)), 1e-3);
  XDroite beside;
  beside.Init(XPoint3(-3 * m, 2 * m, 0.5 * m), XPoint3(-2 * m, 2 * m, 0.5 * m));
  EXPECT_EQ(metre->InterDroite2(beside, t_, 4), 0);
  XDroite miss;
  miss.Init(XPoint3(5 * m, 5 * m, 5 * m), XPoint3(6 * m, 7 * m, 5 * m));
  EXPECT_EQ(metre->InterDroite2(miss, t_, 4), 0);
  t.base.Unlock();
  ElemBase* e = E(id);

  Viseur sight;
  EXPECT_FALSE(e->IsInSight(sight));
  EXPECT_EQ(NbAnomalies(144, "ElemBase P"), 1);

  e->SetCouleur(0x112233);
  PrmPers prm;
  // A fixed segment colour in the parameters replaces the element's own for faces as well as
  // segments; asked without parameters, the element gives its own colour again.
  prm.SetCouleurSegFixe(true, 0xFF0000);
  Attribut a = e->GetAttributPers(prm);
  EXPECT_EQ(a.GetCouleurSeg(), 0xFF0000u);
  EXPECT_EQ(a.GetCouleurFac(), 0xFF0000u);
  EXPECT_EQ(e->GetAttributPers().GetCouleurFac(), 0x112233u);
  EXPECT_EQ(a.GetId(), id);

  // Flag 2 is switched on first so that its loss can be seen: taking the attribute back leaves
  // flag 1 on and flag 2 off. The colour kept is the face colour, not the segment colour.
  e->SetDrawingFlag(2, 1);
  Attribut result;
  result.Init();
  result.SetCouleurSeg(0x00FF00);
  result.SetCouleurFac(0x0000FF);
  e->SetAttributFac(result);
  EXPECT_EQ(e->GetCouleur(0), 0x0000FFu);
  EXPECT_TRUE(e->GetDrawingFlagPtr()->IsOn(1));
  EXPECT_FALSE(e->GetDrawingFlagPtr()->IsOn(2));
  t.base.Unlock();
}
