// Snapping: which snap switches give candidates, which candidates pass the screen tolerance, and
// which one is chosen.
#include "database/ChercherDoubles.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"

#include <gtest/gtest.h>

using namespace cherchertest;
using elemtest::Add;
using elemtest::TestBase;

namespace {

// Element edits that only answer intersections (at a set point) and cross no line.
class IntersectionEdits final : public ElementEdits {
public:
  // Keeps what was registered before, so that the destructor can put it back and one test's edits
  // do not leak into the next.
  IntersectionEdits() : fPrevious(ElementEditsRegistration::Set(this)) {}
  ~IntersectionEdits() override { ElementEditsRegistration::Set(fPrevious); }
  // A copy would put the same previous services back a second time when it was destroyed, so
  // copying is ruled out.
  IntersectionEdits(const IntersectionEdits&) = delete;
  IntersectionEdits& operator=(const IntersectionEdits&) = delete;

  std::int16_t Elargir(ElemBase*, XPoint3*, double, std::int16_t, std::uint8_t) override { return -1; }
  std::int16_t ForceLargeur(ElemBase*, double, std::int16_t) override { return -1; }
  std::int16_t ForceLargeurSym(ElemBase*, double, std::int16_t) override { return -1; }
  std::int16_t Dep4Faces(ElemBase*, XPoint3*, XPoint3*) override { return -1; }
  std::int16_t ChangeCoin(ElemBase*, XPoint3*, std::int16_t) override { return -1; }
  std::int16_t RotFace(ElemBase*, double*, std::int16_t, std::int16_t) override { return -1; }
  std::int16_t RotFace(ElemBase*, XPoint3*, std::int16_t, std::int16_t) override { return -1; }
  std::int16_t ForceFaceAng(ElemBase*, double*, std::int16_t, std::int16_t, std::uint8_t) override { return -1; }
  std::uint32_t GetVisibilite(ElemBase*) override { return 0; }
  void SetVisibilite(ElemBase*, std::uint32_t) override {}
  std::int16_t IntersectionBlocT(ElemBase*, ElemBase*, std::int16_t, std::int16_t) override { return 0; }
  std::int16_t IntersectionBlocL(ElemBase*, ElemBase*, std::int16_t*, std::int16_t*) override { return 0; }
  void GetSegmentEnds(const ElemBase*, XPoint3*, XPoint3*) override {}
  void SetSegmentEnds(ElemBase*, XPoint3 const*, XPoint3 const*) override {}
  XVecteur3 GetDir(const ElemBase*) override { return {}; }
  bool IsCoherentSegment(const ElemBase*) override { return true; }
  void Allonger(ElemBase*, XPoint3, std::int16_t) override {}
  void GetArcPoints(const ElemBase*, XPoint3*, XPoint3*, XPoint3*) override {}
  std::int32_t GetTypeMF(const ElemBase*) override { return 0; }
  // Nothing is computed from the two elements: the preset point comes back for whatever pair is
  // passed, and 0 reports success. The scene must therefore set a point that agrees with its own
  // segments.
  std::int16_t IntersectionElement(ElemBase*, ElemBase*, XPoint3* out) override
  {
    *out = intersection;
    return 0;
  }
  // Zero crossings and an untouched array: a line never hits an element through these edits.
  std::int32_t FInterDroite(ElemBase*, XPoint3&, XPoint3&, double*, std::int32_t) override { return 0; }

  XPoint3 intersection;

private:
  ElementEdits* fPrevious;
};

// Every switch off but the general one.
PrefSnap OnlyGeneral()
{
  PrefSnap snap;
  // The mask replaces the whole set of switches, so a test starts from the general switch and
  // turns on just the field it is about.
  snap.IPrefSnap(PrefSnap::kMaskSnap);
  return snap;
}

// A plan view at scale 1 with two segments crossing at (1, 1): S1 along y = 1, S2 along x = 1 from
// (1, -3) up; a wall far away holding an opening with a point at (0, 3); the pointer at the origin.
struct SnapScene {
  SnapScene()
  {
    // Must equal the real crossing of the two segments added below, since the edits double does
    // not work it out.
    edits.intersection = XPoint3(1, 1, 0);
    // The working plane y = 0 passes through the pointer, is parallel to S1 and cuts S2 at (1, 0,
    // 0). This is why the working plane cases expect S2.
    drawing.planeOrigin = XPoint3(0, 0, 0);
    drawing.planeNormal = XVecteur3(0, 1, 0);
    // Both segments pass at distance 1 from the pointer. The order of adding matters: the later
    // one wins the tie for nearest element, so swapping these two lines would swap the expected
    // IDs.
    s1 = AddTrait(t.base, {-10, 1, 0}, {10, 1, 0});
    s2 = AddTrait(t.base, {1, -3, 0}, {1, 10, 0});
    // Box and distance both lie well outside the default tolerance of 5, so the nearest-element
    // search settles on a segment and not on the wall or its opening.
    auto far = [](Tache& e) {
      e.lo = XPoint3(50, 50, 0);
      e.hi = XPoint3(60, 60, 0);
      e.dist = 100.0;
    };
    wall = Add<Tache>(t.base, [&](Tache& e) {
      far(e);
      e.type = elemtype::kBloc;
    });
    opening = Add<Tache>(t.base, [&](Tache& e) {
      far(e);
      e.type = elemtype::kOuv;
      e.nbPoints = 1;
      e.points[0] = XPoint3(0, 3, 0);
    });
    // The father link lets a search reach the opening from its wall.
    Adopt(t.base, wall, opening);
    // A height, not a distance. For a sight that comes down from z = 1000000 to z = 0, the double
    // turns it into 1000000 - 16384 = 983616 along the sight.
    kinds.hits[opening] = {16384.0};
  }

  // Returns 1 when a candidate was chosen and 0 when the free point was kept. The default
  // tolerance of 5 leaves room for the farthest candidate used here, the end of S2 at 4.
  std::int16_t Snap(PrefSnap& snap, PntC& out, double tol = 5.0)
  {
    // The search takes a pointer to a writable point, so it gets a copy and the scene can be
    // snapped repeatedly from the same place.
    XPoint3 p = pointer;
    return t.base.ChercherPntC(nullptr, &p, &out, &snap, tol, 0, 0, nullptr);
  }

  // Members are built in this order and destroyed in reverse. The doubles are thus registered
  // before the constructor body adds elements, and are taken out again before the base goes.
  TestBase t;
  VueDouble vue;
  KindsDouble kinds;
  IntersectionEdits edits;
  elemtest::DessinDouble drawing;
  XPoint3 pointer{0, 0, 0};
  std::uint32_t s1 = 0, s2 = 0, wall = 0, opening = 0;
};

}  // namespace

TEST(ChercherPntC, GeneralSwitchOffGivesTheFreePointWhateverElseIsOn)
{
  SnapScene scene;
  PrefSnap snap;
  // Turns on every bit except the general one, so a candidate that slipped past the general switch
  // would show up here.
  snap.IPrefSnap(0xFFFFFFFFu & ~PrefSnap::kMaskSnap);
  PntC out;
  EXPECT_EQ(scene.Snap(snap, out), 0);
  EXPECT_EQ(out.GetType(), eLibre);
  EXPECT_EQ(out.GetStoredPt(), scene.pointer);
}

TEST(ChercherPntC, EndPointBeyondTolOnScreenLeavesTheFreePoint)
{
  SnapScene scene;
  PrefSnap snap = OnlyGeneral();
  snap.fSnapExtremite = 1;
  PntC out;
  // S2 is the nearest element (later of a tie at 1); its nearer end (1, -3) is 4 away on screen.
  EXPECT_EQ(scene.Snap(snap, out, 3.9), 0);
  EXPECT_EQ(out.GetType(), eLibre);
  EXPECT_FALSE(scene.t.base.IsLocked());
  // The screen distance is the sum of both offsets, 1 + 3 = 4, where the straight line would give
  // about 3.16 and pass at 3.9 already. The tolerance itself is included.
  ASSERT_EQ(scene.Snap(snap, out, 4.0), 1);
  EXPECT_EQ(out.GetType(), ePointElement);
  EXPECT_EQ(out.GetId1(), scene.s2);
  // Index of the end of S2 that was picked: 0 is its first point, (1, -3).
  EXPECT_EQ(out.GetMod1(), 0);
  EXPECT_FALSE(scene.t.base.IsLocked());
}

TEST(ChercherPntC, EachSwitchGivesItsCandidate)
{
  SnapScene scene;
  struct Case {
    const char* name;
    // A pointer to member lets one loop turn on a different switch for each row.
    std::uint8_t PrefSnap::*field;
    PntCType kind;
    std::uint32_t* id;
    std::int32_t mod;
  };
  const Case cases[] = {
      {"X", &PrefSnap::fXSnap, eIntersection, &scene.s1, 0},
      {"O", &PrefSnap::fOSnap, ePointProche, &scene.s2, -2},
      {"end", &PrefSnap::fSnapExtremite, ePointElement, &scene.s2, 0},
      {"P", &PrefSnap::fPSnap, ePointElement, &scene.s2, 0},
      {"opening point", &PrefSnap::fSnapOuverture, ePointElement, &scene.opening, 0},
      {"point on opening", &PrefSnap::fSnapPointOuverture, ePointProche, &scene.opening, 0},
      {"L", &PrefSnap::fLSnap, ePointProche, &scene.s1, 0},
      {"working plane 1", &PrefSnap::fSnapGreen1, eSegmentPlan, &scene.s2, 0},
      {"working plane 2", &PrefSnap::fSnapGreen2, ePlanPlan, &scene.s2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew in each round, so that a switch from an earlier row cannot supply the candidate.
    // The scene itself is shared, which is why the lock is checked at the end of the round.
    PrefSnap snap = OnlyGeneral();
    snap.*c.field = 1;
    PntC out;
    ASSERT_EQ(scene.Snap(snap, out), 1);
    EXPECT_EQ(out.GetType(), c.kind);
    EXPECT_EQ(out.GetId1(), *c.id);
    EXPECT_EQ(out.GetMod1(), c.mod);
    EXPECT_FALSE(scene.t.base.IsLocked());
  }
}

TEST(ChercherPntC, OnlyTheFirstEightCandidatesTakePartAndTheEarlierWinsATie)
{
  SnapScene scene;
  PrefSnap snap;
  // With Z and V off, the nine switches of the table above remain, giving one candidate more than
  // the eight that take part.
  snap.IPrefSnap(0xFFFFFFFFu & ~(PrefSnap::kMaskZSnap | PrefSnap::kMaskVSnap));
  PntC out;
  // Working plane 2 meets nothing (a segment has no plane) and so stays at the pointer, nearer
  // than any other candidate; as the ninth it is left out. O and L then tie at 1 and O came first.
  ASSERT_EQ(scene.Snap(snap, out), 1);
  EXPECT_EQ(out.GetType(), ePointProche);
  EXPECT_EQ(out.GetId1(), scene.s2);
  EXPECT_EQ(out.GetMod1(), -2);

  // Dropping X moves working plane 2 from ninth place to eighth. Its distance of 0 then beats the
  // tie at 1.
  snap.fXSnap = 0;
  ASSERT_EQ(scene.Snap(snap, out), 1);
  EXPECT_EQ(out.GetType(), ePlanPlan) << "as the eighth it takes part and wins";
}

TEST(ChercherPntC, ZProjectionCarriesScreenPointsOntoTheWorkingPlane)
{
  SnapScene scene;
  // The plane z = 2 is level, so projecting along its normal changes z alone: the end (1, -3, 0)
  // becomes (1, -3, 2), still 4 away on screen and within the tolerance.
  scene.drawing.planeOrigin = XPoint3(0, 0, 2);
  scene.drawing.planeNormal = XVecteur3(0, 0, 1);
  PrefSnap snap = OnlyGeneral();
  snap.fPSnap = 1;
  snap.fZSnap = 1;
  PntC out;
  ASSERT_EQ(scene.Snap(snap, out), 1);
  EXPECT_EQ(out.GetType(), ePointElement);
  EXPECT_EQ(out.GetStoredPt(), XPoint3(1, -3, 2));
  EXPECT_EQ(out.GetOption(), PntC::kProjette);
  // The stored vector goes with the projected option. The plane's normal and the view's direction
  // are both (0, 0, 1) here, so it matches either.
  XVecteur3 v;
  out.GetVec(&v);
  EXPECT_EQ(v, XVecteur3(0, 0, 1));
}
