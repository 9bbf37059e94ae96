// The drawing of a view: saved views, working planes, scale with its clip rebuild, and the
// three-dimensional primitives cut by an exact half-space clipper.
#include "drawing/TDessin.h"

#include "HalfSpaceClip.h"
#include "RecordingPort.h"
#include "RecordingTextBackend.h"
#include "database/ElementDoubles.h"
#include "database/Trame.h"
#include "drawing/ProcAction.h"
#include "drawing/ArcTrace.h"
#include "drawing/Projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

using Values = std::vector<double>;

// Planes keep their normal's direction but not its length.
void ExpectSameDirection(XVecteur3 got, XVecteur3 expected)
{
  // Both arguments are copies, so normalising them here leaves the caller's vectors alone.
  // Opposite directions still count as different: (0, 0, 1) against (0, 0, -1) fails on z.
  got = got / got.Norme();
  expected = expected / expected.Norme();
  EXPECT_NEAR(got.x, expected.x, 1e-12);
  EXPECT_NEAR(got.y, expected.y, 1e-12);
  EXPECT_NEAR(got.z, expected.z, 1e-12);
}

// A 200 x 100 pixel view on a recording port, with or without the half-space clipper registered.
class DessinTest : public ::testing::Test {
protected:
  void SetUp() override { TDessinDevice::InitDessinSystem(); }
  void TearDown() override
  {
    // The drawing must go before the drawing system is released. Left to the fixture's own
    // destruction, it would outlive ReleaseDessinSystem, because members are destroyed after
    // TearDown has run.
    d_.reset();
    TDessinDevice::ReleaseDessinSystem();
  }

  // Makes the drawing with its device attached, in saved view n.
  void Make(std::uint32_t n = 0)
  {
    // A second call replaces the drawing, which is how the looping tests give each case a fresh
    // working plane and fresh saved views.
    d_ = std::make_unique<TDessin>();
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_EQ(d_->ITDessinDevice(nullptr, 0, 0), 0);
    // The rectangle has to be known before a view is selected: the clip volume is built from the
    // window, and a drawing whose window has no size has no clip list.
    d_->SetDeviceRect(DevRectReel{0, 0, 200, 100});
    d_->SetCurrentCGContext(&port_);
    d_->SelectPhoto(n);
    // Whatever the setup sent to the port is dropped, so that a test counts only its own calls.
    port_.Clear();
  }
  // The clipper belongs to the drawing made last, so a reference kept across another Make must not
  // be used. Call this after Make only.
  HalfSpaceClip& Clip() { return *registration_.last; }
  // Gives the pixel where a model point falls, through the projection and then the user-to-device
  // scale. It uses the view in force at the time of the call, so an expected position must be
  // computed before the view or scale changes.
  Values Device(XPoint3 const& P)
  {
    const XPoint2 p = d_->Projette(P);
    double x = 0, y = 0;
    d_->UserToDeviceCoord(p.x, p.y, &x, &y);
    return {x, y};
  }
  // A plan view at 1 : 1 centred on (0, 0): the window is x in [-100, 100], y in [-50, 50].
  void MakePlanOneToOne()
  {
    Make(0);
    XPoint2 origin(0, 0);
    // SetScale answers 0 when it accepts the scale. From here on, user (x, y) falls on pixel (x +
    // 100, 50 - y), since device y grows downwards: (10, 20) lands on (110, 30). Many expected
    // values below rest on this.
    ASSERT_EQ(d_->SetScale(&origin, 1, 1, 0), 0);
    port_.Clear();
  }

  // Members are destroyed in reverse order, so the drawing, declared last, can rely on the port
  // and on the clipper registration for its whole life.
  HalfSpaceClipRegistration registration_;
  RecordingPort port_;
  std::unique_ptr<TDessin> d_;
};

TEST_F(DessinTest, NewDrawingIsAPlanViewWithTheDefaultSavedViews)
{
  // Built directly instead of through Make, so that the constructor's own state is seen, with no
  // device attached and no view selected.
  TDessin d;
  EXPECT_EQ(d.GetIndexPhoto(), 0u);
  EXPECT_EQ(d.GetTypeProj(), Projection::kTypeZ);
  EXPECT_EQ(d.GetTypeClip(), 0);
  EXPECT_EQ(d.GetOldProj(), nullptr);
  EXPECT_EQ(d.IsGreenChanged(), 1);
  EXPECT_EQ(d.GetPasse(), 0);
  EXPECT_NE(d.GetProcDessin(), nullptr);
  // Target, observer, numerator, denominator and offset. The loop below expects this in every
  // saved view except 5 and 6.
  const Photo standard(XPoint3(0, 0, 100000), XPoint3(1000000, -1000000, 1100000), 1, 5000, XPoint2(0, 0));
  for (std::uint32_t n = 0; n < TDessin::kNbPhotos; ++n) {
    Photo p;
    d.GetPhoto(n, &p);
    Photo expected = standard;
    // Views 5 and 6 put the observer at the target's height, 1000 units away: view 5 looks along
    // +x and view 6 along +y. A horizontal plane is therefore seen edge-on in both, which later
    // tests use.
    if (n == 5)
      expected.fEye = XPoint3(-1000, 0, 100000);
    if (n == 6)
      expected.fEye = XPoint3(0, -1000, 100000);
    EXPECT_EQ(p, expected) << "saved view " << n;
  }
  // Without a device the user rectangle has no size: no clip list yet.
  EXPECT_FALSE(d.GetClipCourant());
}

// The clip type follows from the saved view, and the list in force from the type: 0 gives the
// window, 2 the cut, 3 the section. Views 3 and 4 share the axonometric projection with view 1 and
// differ from it by their clip.
TEST_F(DessinTest, SelectingASavedViewSetsItsClipTypeAndList)
{
  struct Case {
    std::uint32_t view;
    std::int16_t type;
    ListeClip list;
    std::int32_t projection;
  };
  const Case cases[] = {{0, 0, ListeClip::Ecran, Projection::kTypeZ},
                        {1, 0, ListeClip::Ecran, Projection::kTypeProjectionAxo},
                        {2, 0, ListeClip::Ecran, Projection::kTypeProjectionConique},
                        {3, 2, ListeClip::Coupe, Projection::kTypeProjectionAxo},
                        {4, 3, ListeClip::Section, Projection::kTypeProjectionAxo},
                        {5, 0, ListeClip::Ecran, Projection::kTypeProjectionAxo},
                        {6, 0, ListeClip::Ecran, Projection::kTypeProjectionAxo}};
  Make();
  for (const Case& c : cases) {
    d_->SelectPhoto(c.view);
    EXPECT_EQ(d_->GetIndexPhoto(), c.view);
    EXPECT_EQ(d_->GetTypeClip(), c.type) << "view " << c.view;
    // The current list is optional and is dereferenced just below, so its presence is asserted
    // first.
    ASSERT_TRUE(d_->GetClipCourant());
    EXPECT_EQ(*d_->GetClipCourant(), c.list) << "view " << c.view;
    EXPECT_EQ(d_->GetTypeProj(), c.projection) << "view " << c.view;
    EXPECT_EQ(d_->IsNewClip(), 1);
  }
}

// The drawing holds two projections, the current one and the previous one. Make has already
// selected view 0, so the selections here are the second, third and fourth of the drawing, and
// each pushes out the oldest.
TEST_F(DessinTest, ThirdSelectionDeletesTheFirstProjectionAndKeepsTheSecond)
{
  Make();
  d_->SelectPhoto(1);
  Projection* first = d_->GetProj();
  d_->SelectPhoto(2);
  Projection* second = d_->GetProj();
  EXPECT_EQ(d_->GetOldProj(), first);
  // From this call on, the pointer kept in first is dead and must not be used again. Selecting
  // view 1 once more builds a new projection and does not bring the old one back.
  d_->SelectPhoto(1);
  // The first is gone (the sanitizer would catch a later use); the second is the previous one.
  EXPECT_EQ(d_->GetOldProj(), second);
  EXPECT_NE(d_->GetProj(), second);
  EXPECT_EQ(d_->GetTypeProj(), Projection::kTypeProjectionAxo);
}

// The working plane belongs to the drawing, not to a saved view, so it has to be carried over to
// each new projection. The tilted normal (0, 0.6, 0.8) and the origin off the axes would show any
// component that got lost.
TEST_F(DessinTest, WorkingPlaneSurvivesEverySelection)
{
  Make();
  XPoint3 origin(10, 20, 250);
  XVecteur3 normal(0, 0.6, 0.8);
  d_->SetPlanTravail(origin, normal);
  // Plan comes in the middle of the sequence, so the plane must also pass through a plan view and
  // come out again.
  for (std::uint32_t view : {1u, 2u, 3u, 0u, 4u}) {
    d_->SelectPhoto(view);
    PlanProj plane;
    d_->GetPlanTravail(plane);
    PlanProj expected;
    // The expected plane goes through the same Init, so its origin can be compared exactly, while
    // the normals are compared by direction alone.
    expected.Init(origin, normal);
    EXPECT_EQ(plane.GetOrigine(), expected.GetOrigine()) << "view " << view;
    ExpectSameDirection(plane.GetNormal(), expected.GetNormal());
  }
}

TEST_F(DessinTest, PermuteGreenTwiceRestoresBothPlanesAndNeedsAPreviousProjection)
{
  TDessin d;
  XPoint3 first(0, 0, 300);
  XVecteur3 up(0, 0, 1);
  d.SetPlanTravail(first, up);
  // Stores the current plane, (0, 0, 300) facing up, as the old one. The next SetPlanTravail
  // changes the current plane only, so the two then differ and an exchange can be seen.
  d.ChangeOldGreen();
  XPoint3 second(5, 0, 0);
  XVecteur3 east(1, 0, 0);
  d.SetPlanTravail(second, east);
  // Only the constructor's projection so far: nothing to exchange.
  d.PermuteGreen();
  XPoint3 o;
  XVecteur3 n;
  d.GetPlanTravail(o, n);
  EXPECT_EQ(o, second);

  // A first selection turns the constructor's projection into the previous one, which is what
  // PermuteGreen needs before it exchanges anything.
  d.SelectPhoto(1);
  // The flag is lowered by hand so that the last check can tell that neither exchange raised it.
  d.SetGreenChanged(0);
  d.PermuteGreen();
  d.GetPlanTravail(o, n);
  EXPECT_EQ(o, first);
  ExpectSameDirection(n, up);
  EXPECT_EQ(d.GetOldGreen().GetOrigine(), second);
  d.PermuteGreen();
  d.GetPlanTravail(o, n);
  EXPECT_EQ(o, second);
  ExpectSameDirection(n, east);
  EXPECT_EQ(d.GetOldGreen().GetOrigine(), first);
  EXPECT_EQ(d.IsGreenChanged(), 0);
}

// In plan the call must leave the saved view untouched. In an axonometric view both points are
// taken, and the saved view and the live projection have to agree on the target.
TEST_F(DessinTest, ResetPhotoMovesTheObserverExceptInPlan)
{
  Make();
  Photo before;
  d_->GetCurrentPhoto(&before);
  d_->ResetPhoto(XPoint3(1, 2, 3), XPoint3(4, 5, 6));
  Photo after;
  d_->GetCurrentPhoto(&after);
  EXPECT_EQ(after, before);

  d_->SelectPhoto(1);
  // The first point is the target and the second the observer.
  d_->ResetPhoto(XPoint3(1, 2, 3), XPoint3(400, 500, 600));
  d_->GetCurrentPhoto(&after);
  EXPECT_EQ(after.fTarget, XPoint3(1, 2, 3));
  EXPECT_EQ(after.fEye, XPoint3(400, 500, 600));
  EXPECT_EQ(d_->GetProj()->GetCible(), XPoint3(1, 2, 3));
  // Moving the observer must not disturb the scale: the saved view still carries the denominator
  // the drawing uses.
  EXPECT_EQ(after.fDenominator, d_->GetDenominator());
}

// SetProj only exchanges the pointer. Ownership stays with the caller, and the previous projection
// is neither replaced nor deleted.
TEST_F(DessinTest, SetProjSwapsWithoutTakingOver)
{
  Make();
  Projection* own = d_->GetProj();
  Projection* previous = d_->GetOldProj();
  ProjZ other;
  d_->SetProj(&other);
  EXPECT_EQ(d_->GetProj(), &other);
  // The projection on the stack dies with this test, before TearDown destroys the drawing, so the
  // drawing's own projection has to be put back first.
  d_->SetProj(own);
  EXPECT_EQ(d_->GetProj(), own);
  EXPECT_EQ(d_->GetOldProj(), previous);
}

// Selecting with a Photo stores it in the given slot and then applies it, so 3 : 700 and the
// offset must show up both in the drawing and in the saved view read back.
TEST_F(DessinTest, SelectPhotoAppliesTheViewsOwnScale)
{
  Make();
  Photo view;
  d_->GetPhoto(1, &view);
  view.fNumerator = 3;
  view.fDenominator = 700;
  view.fOffset = XPoint2(12, -7);
  d_->SelectPhoto(1, view);
  EXPECT_EQ(d_->GetNumerator(), 3);
  EXPECT_EQ(d_->GetDenominator(), 700);
  EXPECT_EQ(d_->GetOrigin().x, 12);
  Photo stored;
  d_->GetPhoto(1, &stored);
  EXPECT_EQ(stored, view);
  // InitProjectionPhoto alone also ends in the view's scale, not the one shown before it.
  view.fDenominator = 900;
  d_->InitProjectionPhoto(2, view);
  EXPECT_EQ(d_->GetDenominator(), 900);
  d_->GetPhoto(2, &stored);
  EXPECT_EQ(stored.fDenominator, 900);
}

// Rebuilding the clip is skipped when the origin and both terms of the scale are unchanged.
// MiseAJourClipVol is the way to force a rebuild with the same scale.
TEST_F(DessinTest, EqualScaleRebuildsTheClipOnceUntilMiseAJourClipVol)
{
  Make();
  const int start = Clip().rebuilds;
  XPoint2 origin(30, 40);
  ASSERT_EQ(d_->SetScale(&origin, 2, 3, 0), 0);
  // Lowering the flag by hand makes a wrongly repeated rebuild visible, both in this flag and in
  // the counter.
  d_->SetNewClip(0);
  ASSERT_EQ(d_->SetScale(&origin, 2, 3, 0), 0);
  EXPECT_EQ(Clip().rebuilds, start + 1);
  EXPECT_EQ(d_->IsNewClip(), 0);
  // Same scale, yet the counter goes from start + 1 to start + 2 and the flag is raised again.
  d_->MiseAJourClipVol();
  EXPECT_EQ(Clip().rebuilds, start + 2);
  EXPECT_EQ(d_->IsNewClip(), 1);
  Photo p;
  d_->GetCurrentPhoto(&p);
  EXPECT_EQ(p.fNumerator, 2);
  EXPECT_EQ(p.fDenominator, 3);
  EXPECT_EQ(p.fOffset.x, 30);
}

// Both terms must be strictly positive. A refusal returns 1 before anything is changed, so the
// saved view stays at 1 : 5000 and the clipper is not rebuilt.
TEST_F(DessinTest, RefusedScaleKeepsTheSavedViewAndTheClip)
{
  Make();
  const int start = Clip().rebuilds;
  XPoint2 origin(1, 1);
  for (auto [n, d] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}}) {
    EXPECT_EQ(d_->SetScale(&origin, n, d, 0), 1);
    Photo p;
    d_->GetCurrentPhoto(&p);
    EXPECT_EQ(p.fNumerator, 1);
    EXPECT_EQ(p.fDenominator, 5000);
  }
  EXPECT_EQ(Clip().rebuilds, start);
}

// At 1 : 1 the 200 x 100 pixel window covers 200 x 100 units around (0, 0). The corners are handed
// over counter-clockwise from the lower left, and a clipper that builds its side planes from
// consecutive corners depends on that order.
TEST_F(DessinTest, ClipIsBuiltFromTheWindowCornersInOrder)
{
  MakePlanOneToOne();
  const XPoint3 expected[4] = {{-100, -50, 0}, {100, -50, 0}, {100, 50, 0}, {-100, 50, 0}};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Clip().corners[i], expected[i]) << "corner " << i;
  // In plan the observer is passed as a direction, not as a point.
  EXPECT_TRUE(Clip().observer.IsVecteur());
}

// The cut keeps everything below the working plane plus one unit; the section keeps the slab of
// one unit on either side. At dz = -1.5 the cut therefore draws and the section does not. The plan
// view has no bound in height, so both its cases draw.
TEST_F(DessinTest, CutAndSectionKeepOneUnitAroundTheWorkingPlane)
{
  struct Case {
    std::uint32_t view;
    double dz;
    bool drawn;
  };
  const Case cases[] = {{3, 0.5, true},   {3, 1.5, false}, {3, -0.5, true}, {3, -1.5, true},
                        {4, 0.5, true},   {4, -0.5, true}, {4, 1.5, false}, {4, -1.5, false},
                        {0, 1.5, true},   {0, -1.5, true}};
  // A height other than 0 shows that the limits follow the working plane and not the model's
  // origin.
  const double h = 250;
  for (const Case& c : cases) {
    Make();
    XPoint3 origin(0, 0, h);
    XVecteur3 up(0, 0, 1);
    // The plane is set before the view is selected, so that the selection builds the clip from it.
    d_->SetPlanTravail(origin, up);
    d_->SelectPhoto(c.view);
    port_.Clear();
    // At 1 : 5000 this segment of 20 units is 0.004 pixels long. It still gives one LineTo, so
    // counting the calls is enough.
    d_->DrawSeg(XPoint3(-10, 0, h + c.dz), XPoint3(10, 0, h + c.dz), 1);
    EXPECT_EQ(port_.Named("LineTo").size(), c.drawn ? 1u : 0u) << "view " << c.view << " dz " << c.dz;
  }
}

// The default working plane lies at height 0, so the cut ends at height 1. The segment runs from
// -50 to 50 and is kept over the first 51 of its 100 units.
TEST_F(DessinTest, CutViewDrawsACrossingSegmentUpToOneUnitBeyondThePlane)
{
  Make(3);
  port_.Clear();
  d_->DrawSeg(XPoint3(0, 0, -50), XPoint3(0, 0, 50), 1);
  ASSERT_EQ(port_.Named("MoveTo").size(), 1u);
  ASSERT_EQ(port_.Named("LineTo").size(), 1u);
  const Values start = port_.Named("MoveTo")[0].values;
  const Values end = port_.Named("LineTo")[0].values;
  const Values expectedStart = Device(XPoint3(0, 0, -50));
  const Values expectedEnd = Device(XPoint3(0, 0, 1));
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(start[i], expectedStart[i], 1e-9);
    EXPECT_NEAR(end[i], expectedEnd[i], 1e-9);
  }
  port_.Clear();
  // The whole segment lies beyond the one-unit margin, so not even a move may reach the port.
  d_->DrawSeg(XPoint3(0, 0, 2), XPoint3(0, 0, 50), 1);
  EXPECT_TRUE(port_.calls.empty());
}

// The last argument forces a move. With 0 the drawing moves only if the segment does not start at
// the pen, so the second segment here continues the first: one MoveTo and two LineTo.
TEST_F(DessinTest, DrawSegMovesOnlyWhenForcedOrElsewhere)
{
  MakePlanOneToOne();
  d_->DrawSeg(XPoint3(0, 0, 0), XPoint3(10, 0, 0), 1);
  d_->DrawSeg(XPoint3(10, 0, 0), XPoint3(10, 10, 0), 0);
  EXPECT_EQ(port_.Named("MoveTo").size(), 1u);
  EXPECT_EQ(port_.Named("LineTo").size(), 2u);
  port_.Clear();
  // The segment starts exactly where the pen is, yet the forced move must still be sent.
  d_->DrawSeg(XPoint3(10, 10, 0), XPoint3(0, 0, 0), 1);
  EXPECT_EQ(port_.Named("MoveTo").size(), 1u);
  port_.Clear();
  // A zero-length segment inside the clip is a move and a line to the same point.
  d_->DrawSeg(XPoint3(3, 4, 0), XPoint3(3, 4, 0), 1);
  ASSERT_EQ(port_.Named("MoveTo").size(), 1u);
  ASSERT_EQ(port_.Named("LineTo").size(), 1u);
  EXPECT_EQ(port_.Named("MoveTo")[0].values, port_.Named("LineTo")[0].values);
  EXPECT_EQ(port_.Named("LineTo")[0].values, Device(XPoint3(3, 4, 0)));
}

// Without a clip volume the procedure hands a segment of the plan not turned to the port without
// storing its projection; a turned plan goes through the projection, and a clip volume through the
// cut. Each must stroke what the path of the segment strokes, at the window's edges, at the port's
// range and for ends that are no numbers.
TEST_F(DessinTest, ProcedureSegmentStrokesWhatItsOwnPathStrokes)
{
  // The window is x in [-100, 100], y in [-50, 50]; the device takes 16384 pixels each way unless
  // the case gives the port another range.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Each case runs with and without a clip volume. The range is the limit given to the port, and
  // turned selects a plan rotated and shifted by its projection.
  struct Case {
    const char* what;
    std::uint32_t lineType;
    XPoint3 a, b;
    double range = platform::kPortCoordinateLimit;
    bool turned = false;
  };
  const Case cases[] = {
      {"inside", 0, {0, 0, 0}, {10, 5, 0}},
      {"inside, dashed", 1, {-20, 3, 0}, {40, -7, 0}},
      {"of no length", 0, {3, 4, 0}, {3, 4, 0}},
      {"leaving the window", 0, {0, 0, 0}, {500, 20, 0}},
      {"crossing the window", 2, {-500, 0, 0}, {500, 10, 0}},
      {"wholly outside", 0, {300, 300, 0}, {400, 300, 0}},
      {"beyond the device's range", 0, {0, 0, 0}, {1e7, 0, 0}},
      {"on the window's edge", 0, {-100, -50, 0}, {100, 50, 0}},
      {"just beyond the window's edge", 0, {0, 0, 0}, {std::nextafter(100.0, 200.0), 0, 0}},
      {"at two heights", 1, {-30, 10, 250000}, {30, -10, -4000}},
      {"an end with no number", 0, {0, 0, 0}, {kNaN, 4, 0}},
      {"an infinite end", 0, {kInf, 0, 0}, {5, 4, 0}},
      {"an infinite height", 0, {0, 0, kInf}, {5, 4, 0}},
      {"a range the window overflows", 0, {-90, -40, 0}, {90, 40, 0}, 150},
      {"within a range the window overflows", 2, {-20, -10, 0}, {20, 10, 0}, 150},
      {"on a range's edge", 0, {-100, 0, 0}, {0, 0, 0}, 200},
      {"just within a range's edge", 0, {-99.5, 0, 0}, {0, 0, 0}, std::nextafter(199.5, 300.0)},
      {"in a turned plan", 1, {-20, 3, 0}, {40, -7, 0}, platform::kPortCoordinateLimit, true},
      {"leaving a turned plan", 0, {0, 0, 0}, {500, 20, 0}, platform::kPortCoordinateLimit, true},
  };
  // Everything but where BeginPath falls among the pen's calls, which a path cannot see.
  const auto drawn = [&] {
    // The record is returned by value, because the port is cleared before the second run and the
    // two runs are compared afterwards.
    std::vector<PortCall> calls;
    for (const PortCall& c : port_.calls)
      if (c.name != "BeginPath")
        calls.push_back(c);
    return std::pair(calls, port_.strokes);
  };
  for (const bool volume : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(volume ? "with a clip volume" : "without a clip volume");
      // A drawing takes its clipper from the registration, so the registration is removed only
      // while the drawing is being made. It is restored before the first ASSERT of this body,
      // which could otherwise leave the test with no clipper registered.
      ClipVueServices* const registered = ClipVueRegistration::Set(volume ? &registration_ : nullptr);
      MakePlanOneToOne();
      ClipVueRegistration::Set(registered);
      // Makes sure the intended branch is really the one under test: a drawing that had picked up
      // the wrong registration would compare the same path twice.
      ASSERT_EQ(d_->GetClipVue() != nullptr, volume);
      if (c.turned)
        d_->GetProj()->SetDepRot(0.3, XVecteur2(12.5, -6.25));
      ASSERT_EQ(d_->GetProj()->IsUnturnedPlan(), !c.turned);
      ProcDessin proc(d_.get(), 1);
      // The limit is changed before the context is set again. With a limit of 150 the 200-pixel
      // window is wider than the port's range: the segment ending at (90, 40) reaches pixel x =
      // 190, while the one ending at (20, 10) stops at 120.
      port_.limit = c.range;
      d_->SetCurrentCGContext(&port_);
      port_.Clear();
      // The reference run: the segment is drawn inside an explicit path, with a forced move. The
      // pen is chosen the same way in both runs so that only the drawing of the segment can
      // differ.
      proc.ActionPlume(c.lineType, 1, 0x204060, 0);
      d_->StartPath();
      d_->DrawSeg(c.a, c.b, 1);
      d_->EndPath();
      const auto expected = drawn();
      // The pen position is part of the result, since a later segment that does not force its move
      // depends on it.
      const XPoint2 pen = d_->GetPenPosition();

      // The same preparation as before the reference run, so that nothing left over from it can
      // influence the second one.
      d_->SetCurrentCGContext(&port_);
      port_.Clear();
      proc.ActionPlume(c.lineType, 1, 0x204060, 0);
      proc.ActionSeg(c.a, c.b);
      const auto got = drawn();
      // The same numbers exactly, a coordinate that is not a number matching one that is not either.
      const auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
        // The form with four iterators also compares the lengths. The isnan test is needed because
        // a NaN is not equal even to itself.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); });
      };
      // The sizes are asserted first because the loops index both records with the same i.
      ASSERT_EQ(got.first.size(), expected.first.size());
      for (std::size_t i = 0; i < got.first.size(); ++i) {
        EXPECT_EQ(got.first[i].name, expected.first[i].name) << i;
        EXPECT_TRUE(same(got.first[i].values, expected.first[i].values)) << i;
      }
      ASSERT_EQ(got.second.size(), expected.second.size());
      for (std::size_t i = 0; i < got.second.size(); ++i) {
        ASSERT_EQ(got.second[i].size(), expected.second[i].size());
        for (std::size_t j = 0; j < got.second[i].size(); ++j)
          EXPECT_TRUE(same(got.second[i][j], expected.second[i][j])) << i << ", " << j;
      }
      EXPECT_TRUE(same({d_->GetPenPosition().x, d_->GetPenPosition().y}, {pen.x, pen.y}));
    }
  }
  port_.limit = platform::kPortCoordinateLimit;
}

// A closed polyline moves to its last point and then draws to each point in turn, so three points
// give three lines and the closing side comes first. An open one moves to the first point and
// gives one line fewer than there are points.
TEST_F(DessinTest, ClosedPolylineStartsAtItsLastPoint)
{
  MakePlanOneToOne();
  XPoint3 points[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  d_->DrawPLine(points, 3, 1);
  ASSERT_EQ(port_.Named("MoveTo").size(), 1u);
  EXPECT_EQ(port_.Named("MoveTo")[0].values, Device(points[2]));
  const auto lines = port_.Named("LineTo");
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(lines[i].values, Device(points[i]));
  port_.Clear();
  d_->DrawPLine(points, 3, 0);
  EXPECT_EQ(port_.Named("MoveTo")[0].values, Device(points[0]));
  EXPECT_EQ(port_.Named("LineTo").size(), 2u);
}

TEST_F(DessinTest, MarkerIsTestedAgainstTheFirstOccluderOnly)
{
  struct Case {
    std::uint32_t view;
    XPoint3 point;
    bool drawn;
  };
  // In plan the first occluder is the window; in a cut it is the half-space beyond the plane.
  const Case cases[] = {{0, {0, 0, 0}, true},
                        {0, {150, 0, 0}, false},
                        {0, {0, 0, 1e6}, true},
                        {3, {0, 0, 0.5}, true},
                        {3, {0, 0, 1.5}, false}};
  // The plan is brought to 1 : 1 so that x = 150 falls outside the window's limit of 100. The case
  // at height 1e6 is still drawn, because the window does not bound the height. In the cut, 0.5
  // lies within the one-unit margin and 1.5 beyond it.
  for (const Case& c : cases) {
    Make(c.view);
    if (c.view == 0) {
      XPoint2 origin(0, 0);
      d_->SetScale(&origin, 1, 1, 0);
      port_.Clear();
    }
    d_->DrawMarker(&c.point, 1, 0x00FF0000);
    EXPECT_EQ(!port_.Named("LineTo").empty(), c.drawn) << "view " << c.view << " x " << c.point.x;
  }
}

TEST_F(DessinTest, FillAreaProjectsEveryPointAndGrowsOrRefuses)
{
  MakePlanOneToOne();
  // The counts go from a triangle to 2500 points, so the point storage has to grow between calls
  // without losing a point.
  for (int n : {3, 4, 2500}) {
    std::vector<XPoint3> polygon;
    for (int i = 0; i < n; ++i) {
      // The points lie on a circle of radius 40, inside the window's half height of 50, so no
      // point is near the edge.
      const double a = 2 * M_PI * i / n;
      polygon.emplace_back(40 * std::cos(a), 40 * std::sin(a), 0);
    }
    port_.Clear();
    EXPECT_EQ(d_->FillArea(polygon.data(), n), 0);
    ASSERT_EQ(port_.fills.size(), 1u) << n;
    // Each run is a flat list of x, y pairs, hence the division by two. The sum over the runs must
    // give back the number of points passed in.
    std::size_t points = 0;
    for (const auto& run : port_.fills[0])
      points += run.size() / 2;
    EXPECT_EQ(points, std::size_t(n));
    EXPECT_EQ(port_.fills[0][0][0], Device(polygon[0])[0]);
  }
  // Too many points are refused as a whole: the result is not 0 and nothing is filled, not even a
  // part. The square afterwards shows that a refusal leaves the drawing usable.
  std::vector<XPoint3> huge(70000, XPoint3(0, 0, 0));
  port_.Clear();
  EXPECT_NE(d_->FillArea(huge.data(), int(huge.size())), 0);
  EXPECT_TRUE(port_.fills.empty());
  XPoint3 square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  EXPECT_EQ(d_->FillArea(square, 4), 0);
}

TEST_F(DessinTest, User3ToDeviceCoordOrsTheCodes)
{
  MakePlanOneToOne();
  DevPointReel out[2];
  // With a count of 0 the pointer is not read, so null is accepted.
  EXPECT_EQ(d_->User3ToDeviceCoord(nullptr, out, 0), 0);
  XPoint3 points[2] = {{10, 20, 0}, {1e9, 0, 0}};
  EXPECT_EQ(d_->User3ToDeviceCoord(points, out, 1), 0);
  // 10 + 100 gives x = 110, and 50 - 20 gives y = 30.
  EXPECT_EQ(out[0].x, 110);
  EXPECT_EQ(out[0].y, 30);
  // The first point is good and the second, at 1e9, is out of range. One bad point is enough to
  // make the combined result 1.
  EXPECT_EQ(d_->User3ToDeviceCoord(points, out, 2), 1);
  Projection* own = d_->GetProj();
  // Without a projection the conversion reports 1. The drawing's own projection is kept aside and
  // put back, since SetProj does not delete it.
  d_->SetProj(nullptr);
  EXPECT_EQ(d_->User3ToDeviceCoord(points, out, 1), 1);
  d_->SetProj(own);
}

// The default working plane faces up, (0, 0, 1), so the clipper must receive (0, 0, -1), together
// with the clip type of the view: 0, 3 or 2 depending on the case.
TEST_F(DessinTest, InitPrmPersHandsTheReversedPlaneAndTheClipType)
{
  for (std::uint32_t view : {0u, 3u, 4u}) {
    Make(view);
    d_->InitPrmPers();
    EXPECT_EQ(Clip().prmType, d_->GetTypeClip());
    ExpectSameDirection(Clip().prmPlane.GetNormal(), XVecteur3(0, 0, -1));
  }
}

// Height 500 is far beyond the cut's limit of 1, so DrawSeg would send nothing here.
// DrawSegSansClip skips the cut and opens and strokes a path of its own.
TEST_F(DessinTest, SegmentSansClipIsOneStrokedPath)
{
  Make(3);
  XPoint3 a(0, 0, 500);
  XPoint3 b(10, 0, 500);
  d_->DrawSegSansClip(a, b);
  EXPECT_EQ(port_.Named("BeginPath").size(), 1u);
  EXPECT_EQ(port_.Named("LineTo").size(), 1u);
  EXPECT_EQ(port_.strokes.size(), 1u);
}

// Random segments in random views are cut where sampling against the same half-spaces says.
TEST_F(DessinTest, RandomSegmentsAreCutAsSamplingSays)
{
  // A fixed seed makes a failing round and segment number repeatable.
  std::mt19937 random(14);
  std::uniform_real_distribution<double> coordinate(-3000, 3000);
  std::uniform_int_distribution<int> view(0, 4);
  constexpr int kSamples = 4000;
  int drawn = 0;
  int hidden = 0;
  for (int round = 0; round < 40; ++round) {
    Make();
    const std::uint32_t n = std::uint32_t(view(random));
    // The plane's height lies within 100 units of 0 and the segments' ends within 30, so in the
    // cut and section views the plane removes some segments, keeps others and crosses a few.
    XPoint3 plane(0, 0, coordinate(random) / 30);
    XVecteur3 up(0, 0, 1);
    d_->SetPlanTravail(plane, up);
    // The observer's height is 4000 plus or minus 3000, never below 1000, while the target is at
    // height 0, so the view always looks down. At 1 : 20 the window is 4000 x 2000 units, smaller
    // than the range of the segments, so many are cut by it.
    Photo p(XPoint3(coordinate(random) / 10, coordinate(random) / 10, 0),
            XPoint3(coordinate(random) * 3, coordinate(random) * 3, 4000 + coordinate(random)), 1, 20,
            XPoint2(0, 0));
    d_->SelectPhoto(n, p);
    ASSERT_TRUE(d_->GetClipCourant());
    // Both lists are read after the selection, which rebuilds them for the random view.
    const auto& list = Clip().lists[int(*d_->GetClipCourant())];
    const auto& window = Clip().lists[int(ListeClip::Ecran)];
    for (int s = 0; s < 25; ++s) {
      const XPoint3 A(coordinate(random), coordinate(random), coordinate(random) / 100);
      const XPoint3 B(coordinate(random), coordinate(random), coordinate(random) / 100);
      int first = -1;
      int last = -1;
      bool inWindow = false;
      // A list of half-spaces bounds a convex volume, so the visible samples of a segment follow
      // one another without a gap. Keeping the first and the last is enough to describe the
      // visible piece.
      for (int i = 0; i <= kSamples; ++i) {
        const XPoint3 P = A + (B - A) * (double(i) / kSamples);
        if (HalfSpaceClip::Visible(list, P)) {
          if (first < 0)
            first = i;
          last = i;
          inWindow = inWindow || HalfSpaceClip::Visible(window, P);
        }
      }
      port_.Clear();
      d_->DrawSeg(A, B, 1);
      const auto lines = port_.Named("LineTo");
      if (first < 0 || last - first < 2 || !inWindow) {
        // Nothing visible, a sliver narrower than the sampling, or (in a section, whose list
        // leaves the window to the 2-D layer) a piece wholly outside the window.
        if (first < 0) {
          EXPECT_TRUE(lines.empty()) << "round " << round << " segment " << s;
        }
        ++hidden;
        continue;
      }
      // A convex volume can leave only one piece, so exactly one line is expected.
      ASSERT_EQ(lines.size(), 1u) << "round " << round << " segment " << s;
      const Values start = port_.Named("MoveTo")[0].values;
      const Values end = lines[0].values;
      auto at = [&](int i) { return Device(A + (B - A) * (double(i) / kSamples)); };
      // The drawn ends lie between the last hidden and first visible samples.
      auto near = [&](const Values& got, int inside, int outside) {
        const Values in = at(inside);
        const Values out = at(outside);
        // The distance in pixels between two neighbouring samples, plus a small margin. When the
        // end of the segment is itself visible, both indices are the same and only the margin of
        // 1e-6 remains, so an uncut end must be drawn exactly.
        const double step = std::hypot(in[0] - out[0], in[1] - out[1]) + 1e-6;
        return std::hypot(got[0] - in[0], got[1] - in[1]) <= step;
      };
      EXPECT_TRUE(near(start, first, std::max(first - 1, 0))) << "round " << round << " segment " << s;
      EXPECT_TRUE(near(end, last, std::min(last + 1, kSamples))) << "round " << round << " segment " << s;
      ++drawn;
    }
  }
  // Both outcomes were met often enough for the comparison to mean something.
  EXPECT_GT(drawn, 100);
  EXPECT_GT(hidden, 100);
}

// Without an engine clipper a view has no clip list and draws without a three-dimensional clip.
TEST(DessinSansClip, DrawsUnclippedWithoutARegisteredClipper)
{
  // This test does not use the fixture, whose registration would provide a clipper. It therefore
  // has to start and release the drawing system itself.
  TDessinDevice::InitDessinSystem();
  {
    // The inner block destroys the drawing and its port before the system is released below.
    RecordingPort port;
    TDessin d;
    ASSERT_EQ(d.ITDessinDevice(nullptr, 0, 0), 0);
    d.SetDeviceRect(DevRectReel{0, 0, 200, 100});
    d.SetCurrentCGContext(&port);
    d.SelectPhoto(3);
    EXPECT_FALSE(d.GetClipCourant());
    EXPECT_EQ(d.GetClipVue(), nullptr);
    port.Clear();
    // Height 500 is beyond the cut's limit of 1. With a clipper the segment would vanish; without
    // one it goes to the port whole.
    d.DrawSeg(XPoint3(-10, 0, 500), XPoint3(10, 0, 500), 1);
    EXPECT_EQ(port.Named("LineTo").size(), 1u);
    // Checks only that the call can be made without a clipper to receive the plane.
    d.InitPrmPers();
  }
  TDessinDevice::ReleaseDessinSystem();
}

}  // namespace

namespace {

// Keeps the segments a drawing procedure receives.
class SegmentSink : public ProcDessin {
public:
  // The procedure has no drawing attached. That is enough here, because ActionSeg is overridden
  // and only stores what it is given.
  SegmentSink() : ProcDessin(nullptr, 1) {}
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    segments.push_back({a, b});
    return 0;
  }
  std::vector<std::pair<XPoint3, XPoint3>> segments;
};

double Length(const std::pair<XPoint3, XPoint3>& s)
{
  return (s.second - s.first).Norme();
}

// The pointer (20, 10) falls on pixel (120, 40). With no angle the vertical line comes first, from
// the bottom of the window to the top, then the horizontal one from left to right, both reaching
// exactly to the borders.
TEST_F(DessinTest, CrossHairSpansTheWindowStraightOrTurned)
{
  MakePlanOneToOne();
  XPoint3 P(20, 10, 0);
  d_->LineVH(&P, 0);
  const auto moves = port_.Named("MoveTo");
  const auto lines = port_.Named("LineTo");
  ASSERT_EQ(moves.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(moves[0].values, (Values{120, 100}));
  EXPECT_EQ(lines[0].values, (Values{120, 0}));
  EXPECT_EQ(moves[1].values, (Values{0, 40}));
  EXPECT_EQ(lines[1].values, (Values{200, 40}));

  port_.Clear();
  const double angle = std::numbers::pi / 6;
  d_->LineVH(&P, angle);
  ASSERT_EQ(port_.Named("MoveTo").size(), 2u);
  ASSERT_EQ(port_.Named("LineTo").size(), 2u);
  // A turned line may leave the window through any side, so its ends are checked against all four
  // borders: x at 0 or 200, y at 0 or 100.
  auto onBorder = [](const Values& v) {
    return std::fabs(v[0]) < 1e-6 || std::fabs(v[0] - 200) < 1e-6 || std::fabs(v[1]) < 1e-6 ||
           std::fabs(v[1] - 100) < 1e-6;
  };
  // Device y grows downwards: a line turned by +30 degrees climbs to the right.
  const double expectedSlopes[2] = {-std::tan(angle), 1 / std::tan(angle)};
  // When turned, the first line is the one that was horizontal, unlike in the straight case, where
  // the vertical comes first. For 30 degrees the slopes in device terms are about -0.577 and
  // 1.732.
  for (int i = 0; i < 2; ++i) {
    const Values a = port_.Named("MoveTo")[i].values;
    const Values b = port_.Named("LineTo")[i].values;
    EXPECT_TRUE(onBorder(a)) << a[0] << " " << a[1];
    EXPECT_TRUE(onBorder(b)) << b[0] << " " << b[1];
    EXPECT_NEAR((b[1] - a[1]) / (b[0] - a[0]), expectedSlopes[i], 1e-9);
    // Through the pointer at device (120, 40).
    EXPECT_NEAR((40 - a[1]) * (b[0] - a[0]) - (120 - a[0]) * (b[1] - a[1]), 0, 1e-6);
  }
}

TEST_F(DessinTest, CrossHairIsAMarkerWhenTheWorkingPlaneIsSeenEdgeOn)
{
  // View 5 looks along +x, so the horizontal working plane is seen as a line and a cross hair
  // lying in it would collapse. The point is the view's target.
  Make(5);
  XPoint3 P(0, 0, 100000);
  d_->LineVH(&P, 0);
  // The plus and the diagonal cross: four strokes of one line each, around the point.
  ASSERT_EQ(port_.Named("LineTo").size(), 4u);
  const Values centre = Device(P);
  const Values first = port_.Named("LineTo")[0].values;
  // The ends of the strokes lie 2 pixels from the point.
  EXPECT_NEAR(std::hypot(first[0] - centre[0], first[1] - centre[1]), 2, 1e-9);
  port_.Clear();
  // A point too far away to be placed on the device gives no marker at all.
  XPoint3 far(3e20, 0, 0);
  d_->LineVH(&far, 0);
  EXPECT_TRUE(port_.calls.empty());
}

// An arrow is a shaft and two barbs, 3 segments in all. When it points away from the observer, 16
// more segments form the cone, which gives 19. Any downward part is enough in plan, as (0, 3, -5)
// shows.
TEST_F(DessinTest, ArrowIsThirtyPixelsLongWithItsConeWhenPointingAway)
{
  struct Case {
    XVecteur3 direction;
    std::size_t segments;
  };
  // The plan view's observer looks down: (0, 0, -1) points away from it.
  const Case cases[] = {{{0, 0, -1}, 19}, {{0, 0, 1}, 3}, {{1, 0, 0}, 3}, {{0, 3, -5}, 19}};
  Make();
  for (const Case& c : cases) {
    SegmentSink sink;
    XPoint3 P(10, 20, 30);
    // The direction is copied because DoExplosionVecteur rescales its argument in place; the tip
    // is computed below from the rescaled vector.
    XVecteur3 V = c.direction;
    d_->DoExplosionVecteur(sink, P, V);
    ASSERT_EQ(sink.segments.size(), c.segments);
    // 30 pixels at 1 : 5000 are 30 x 5000 = 150000 units, whatever the length of the direction
    // passed in.
    EXPECT_NEAR(Length(sink.segments[0]), 150000, 1e-6);
    EXPECT_NEAR(V.Norme(), 150000, 1e-6);
    // Barbs of n / 5 at 30 degrees, with the rounded cosine 0.866.
    EXPECT_NEAR(Length(sink.segments[1]), 30000, 1);
    EXPECT_NEAR(Length(sink.segments[2]), 30000, 1);
    const XPoint3 tip = P + V;
    for (std::size_t i = 1; i < c.segments; ++i) {
      // Both barbs end at the tip. In the cone, which starts at index 3, the segments with an even
      // index end there too, and the others do not.
      if (i < 3 || i % 2 == 0) {
        EXPECT_NEAR((sink.segments[i].second - tip).Norme(), 0, 1e-6) << i;
      }
    }
  }
  // The largest denominator: the length needs more than 32 bits.
  XPoint2 origin(0, 0);
  ASSERT_EQ(d_->SetScale(&origin, 1, 2147483647, 0), 0);
  SegmentSink sink;
  XPoint3 P(0, 0, 0);
  XVecteur3 V(1, 0, 0);
  d_->DoExplosionVecteur(sink, P, V);
  // 2147483647 x 30 is about 6.4e10, well above the largest 32-bit integer.
  EXPECT_NEAR(Length(sink.segments[0]), 2147483647.0 * 30, 1);
  port_.Clear();
  // Pointing away gives the longest form, with the cone. All its segments must still be collected
  // in one path and stroked once.
  XVecteur3 W(0, 0, -1);
  ASSERT_EQ(d_->SetScale(&origin, 1, 1, 0), 0);
  port_.Clear();
  d_->DrawVecteur(&P, &W);
  EXPECT_EQ(port_.Named("BeginPath").size(), 1u);
  EXPECT_EQ(port_.strokes.size(), 1u);
}

}  // namespace

namespace {

// The circle of centre c and radius r in the plane spanned by u and v, at angle t.
XPoint3 OnCircle(XPoint3 const& c, double r, XVecteur3 const& u, XVecteur3 const& v, double t)
{
  // The result is a true circle only if u and v are perpendicular and of length 1. Angle 0 lies on
  // u and a quarter turn on v.
  return c + u * (r * std::cos(t)) + v * (r * std::sin(t));
}

// Working plane before and after an arc.
struct PlaneKept {
  // Reads the plane as soon as the object is made, so it must be created before the arc is drawn.
  // It holds a reference and must not outlive the drawing.
  explicit PlaneKept(TDessin& d) : d_(d) { d_.GetPlanTravail(origin, normal); }
  void Check()
  {
    XPoint3 o;
    XVecteur3 n;
    d_.GetPlanTravail(o, n);
    // The comparison is exact, for the normal as well: drawing an arc has to give back the very
    // same plane, not one that is recomputed and nearly equal.
    EXPECT_EQ(o, origin);
    EXPECT_EQ(n, normal);
  }
  TDessin& d_;
  XPoint3 origin;
  XVecteur3 normal;
};

TEST_F(DessinTest, FaceOnCircleIsOneDeviceArcWholeOrCutByTheWindow)
{
  MakePlanOneToOne();
  const XVecteur3 ex(1, 0, 0);
  const XVecteur3 ey(0, 1, 0);
  PlaneKept plane(*d_);
  XPoint3 c(10, 5, 0);
  // The circle is given by three of its points, here at angles 0, 2 and 4 radians. Its centre and
  // radius have to be found from them.
  d_->DrawCercle(OnCircle(c, 20, ex, ey, 0), OnCircle(c, 20, ex, ey, 2), OnCircle(c, 20, ex, ey, 4), true);
  auto arcs = port_.Named("AddArc");
  ASSERT_EQ(arcs.size(), 1u);
  // An arc is recorded as centre x, centre y, radius, start angle and end angle. The centre (10,
  // 5) falls on pixel (110, 45), and a radius of 20 units is 20 pixels at 1 : 1.
  EXPECT_NEAR(arcs[0].values[0], 110, 1e-9);
  EXPECT_NEAR(arcs[0].values[1], 45, 1e-9);
  EXPECT_NEAR(arcs[0].values[2], 20, 1e-9);
  EXPECT_NEAR(std::fabs(arcs[0].values[4] - arcs[0].values[3]), 2 * std::numbers::pi, 1e-9);
  plane.Check();

  // Centred on the window's right border: the left half stays, as one arc through its middle.
  port_.Clear();
  XPoint3 border(100, 0, 0);
  d_->DrawCercle(OnCircle(border, 20, ex, ey, 0), OnCircle(border, 20, ex, ey, 2),
                 OnCircle(border, 20, ex, ey, 4), true);
  arcs = port_.Named("AddArc");
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0].values[0], 200, 1e-9);
  EXPECT_NEAR(arcs[0].values[2], 20, 1e-6);
  // The absolute value leaves the sense of the arc open, and the tolerance allows for the angles
  // found by the cut.
  EXPECT_NEAR(std::fabs(arcs[0].values[4] - arcs[0].values[3]), std::numbers::pi, 0.01);
  plane.Check();
}

TEST_F(DessinTest, TinyFaceOnCircleAndAlignedPointsDrawAPoint)
{
  Make();
  struct Case {
    XPoint3 a, b, m;
    XPoint3 at;
  };
  // At 1 : 5000 a circle of radius 10 is 0.004 pixels wide.
  const Case cases[] = {{{10, 0, 0}, {-10, 0, 0}, {0, 10, 0}, {0, 0, 0}},
                        {{0, 0, 0}, {2000, 0, 0}, {1000, 0, 0}, {0, 0, 0}},
                        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    port_.Clear();
    XPoint3 a = c.a, b = c.b, m = c.m;
    // The first case collapses to the circle's centre. Three points in a line or in one place
    // define no circle, and the point is then drawn at the first of them.
    d_->DrawArc(&a, &b, &m, 0);
    EXPECT_TRUE(port_.Named("AddArc").empty());
    const auto lines = port_.Named("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    // A point is drawn as a line of no length: the last move and the line go to the same pixel.
    EXPECT_EQ(lines[0].values, port_.Named("MoveTo").back().values);
    const Values expected = Device(c.at);
    EXPECT_NEAR(lines[0].values[0], expected[0], 1e-9);
    EXPECT_NEAR(lines[0].values[1], expected[1], 1e-9);
  }
}

// A circle in a perspective view is not a circle on the device, so no device arc may be used. It
// is drawn as a chain of at most 37 lines between projected points.
TEST_F(DessinTest, HorizontalCircleInPerspectiveIsAProjectedPolyline)
{
  Make(2);
  PlaneKept plane(*d_);
  const XVecteur3 ex(1, 0, 0);
  const XVecteur3 ey(0, 1, 0);
  XPoint3 c(0, 0, 100000);
  const double r = 20000;
  d_->DrawCercle(OnCircle(c, r, ex, ey, 0), OnCircle(c, r, ex, ey, 2), OnCircle(c, r, ex, ey, 4), true);
  EXPECT_TRUE(port_.Named("AddArc").empty());
  const auto lines = port_.Named("LineTo");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_LE(lines.size(), 37u);
  // Every vertex is the projection of a point of the circle.
  for (const PortCall& call : lines) {
    double best = 1e9;
    // The circle is sampled every 0.1 degrees, about 35 units at this radius, or 0.007 pixels at 1
    // : 5000. That is fine enough for the 0.05 pixel limit to judge the vertex and not the
    // sampling.
    for (int k = 0; k < 3600; ++k) {
      const Values p = Device(OnCircle(c, r, ex, ey, 2 * std::numbers::pi * k / 3600));
      best = std::min(best, std::hypot(p[0] - call.values[0], p[1] - call.values[1]));
    }
    EXPECT_LT(best, 0.05);
  }
  plane.Check();
}

TEST_F(DessinTest, VerticalCircleSeenEdgeOnIsOneSegment)
{
  Make(5);
  PlaneKept plane(*d_);
  const XVecteur3 ey(0, 1, 0);
  const XVecteur3 ez(0, 0, 1);
  XPoint3 c(0, 0, 100000);
  // Seen along +x, a circle in the plane y = 0 contains the line of sight.
  const XVecteur3 ex(1, 0, 0);
  XPoint3 a = OnCircle(c, 5000, ex, ez, 0);
  XPoint3 b = OnCircle(c, 5000, ex, ez, 2);
  XPoint3 m = OnCircle(c, 5000, ex, ez, 4);
  d_->DrawArc(&a, &b, &m, 1);
  // The circle projects onto a line, so a single stroke replaces the whole outline.
  EXPECT_EQ(port_.Named("MoveTo").size(), 1u);
  EXPECT_EQ(port_.Named("LineTo").size(), 1u);
  EXPECT_TRUE(port_.Named("AddArc").empty());
  plane.Check();
  // The same circle face-on (plane x = 0) in this view is a device arc.
  port_.Clear();
  // Perpendicular to the line of sight, the radius of 5000 units is one pixel at 1 : 5000, which
  // is still large enough for an arc and is not reduced to a point.
  a = OnCircle(c, 5000, ey, ez, 0);
  b = OnCircle(c, 5000, ey, ez, 2);
  m = OnCircle(c, 5000, ey, ez, 4);
  d_->DrawArc(&a, &b, &m, 1);
  EXPECT_EQ(port_.Named("AddArc").size(), 1u);
  plane.Check();
}

}  // namespace

namespace {

// An arc element as the drawing reads it.
class ArcDouble : public ArcTrace {
public:
  // The test fills these fields directly and the getters return them as they are. Nothing ties
  // them together, so the points must be placed on the circle of the given centre and radius by
  // the test itself.
  XPoint3 centre;
  double rayon = 0;
  XVecteur3 normale;
  XPoint3 points[4];
  bool plein = false;
  XPoint3 GetCentre() const override { return centre; }
  double GetRayon() const override { return rayon; }
  XVecteur3 GetNormaleArc() const override { return normale; }
  XPoint3 GetPt(int i) const override { return points[i]; }
  bool EstPlein() const override { return plein; }
};

TEST_F(DessinTest, ArcElementIsCutFromStartToEndThroughItsIntermediatePoint)
{
  struct Case {
    double start, middle, end;
    double sweep;
  };
  const double pi = std::numbers::pi;
  // The first two cases share their start and end and differ only by the point in between, which
  // selects the quarter or the remaining three quarters. The third runs from pi down to 0, against
  // the sense of the upward normal.
  const Case cases[] = {{0, pi / 4, pi / 2, pi / 2}, {0, -3 * pi / 4, pi / 2, 3 * pi / 2}, {pi, pi / 2, 0, pi}};
  MakePlanOneToOne();
  const XVecteur3 ex(1, 0, 0);
  const XVecteur3 ey(0, 1, 0);
  for (const Case& c : cases) {
    ArcDouble arc;
    arc.centre = XPoint3(10, 5, 0);
    arc.rayon = 20;
    arc.normale = XVecteur3(0, 0, 1);
    arc.points[ArcTrace::kDebut] = OnCircle(arc.centre, 20, ex, ey, c.start);
    arc.points[ArcTrace::kIntermediaire] = OnCircle(arc.centre, 20, ex, ey, c.middle);
    arc.points[ArcTrace::kFin] = OnCircle(arc.centre, 20, ex, ey, c.end);
    port_.Clear();
    const int cuts = Clip().arcCuts;
    d_->DrawCercle(arc);
    // The cut is asked for exactly once per arc, even when the arc lies wholly inside the window.
    EXPECT_EQ(Clip().arcCuts, cuts + 1);
    const auto arcs = port_.Named("AddArc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(std::fabs(arcs[0].values[4] - arcs[0].values[3]), c.sweep, 0.01) << c.middle;
  }
}

}  // namespace

namespace {

// Between start and end, the moves and lines of a path are gathered into one polyline with one
// stroke. A segment sent on its own is stroked at once, so two joined segments still give two
// paths.
TEST_F(DessinTest, ScreenProcedureDrawsPathsAsOnePolylineAndSegmentsAsTheirOwnPaths)
{
  MakePlanOneToOne();
  ProcDessin proc(d_.get(), 3);
  EXPECT_EQ(proc.GetColour(), 0u);
  EXPECT_EQ(proc.GetPattern(), 0u);
  EXPECT_FALSE(proc.GreenFirst());

  proc.ActionPathStart();
  proc.ActionPathMoveTo(XPoint3(0, 0, 0));
  proc.ActionPathLineTo(XPoint3(10, 0, 0));
  proc.ActionPathLineTo(XPoint3(10, 10, 0));
  proc.ActionPathEnd();
  EXPECT_EQ(port_.Named("BeginPath").size(), 1u);
  EXPECT_EQ(port_.Named("MoveTo").size(), 1u);
  EXPECT_EQ(port_.Named("LineTo").size(), 2u);
  ASSERT_EQ(port_.strokes.size(), 1u);
  // One run in the stroke: the two lines are connected and not drawn as separate pieces.
  EXPECT_EQ(port_.strokes[0].size(), 1u);

  port_.Clear();
  proc.ActionSeg(XPoint3(0, 0, 0), XPoint3(5, 5, 0));
  proc.ActionSeg(XPoint3(5, 5, 0), XPoint3(9, 5, 0));
  EXPECT_EQ(port_.Named("BeginPath").size(), 2u);
  EXPECT_EQ(port_.strokes.size(), 2u);

  port_.Clear();
  const XPoint3 q(1, 1, 0);
  // The screen procedure draws lines only: faces of three or four points are accepted with 0 and
  // send nothing to the port.
  EXPECT_EQ(proc.ActionFac4T(q, q, q, q), 0);
  EXPECT_EQ(proc.ActionFac3(q, q, q), 0);
  EXPECT_TRUE(port_.calls.empty());
}

TEST_F(DessinTest, ScreenProcedureLineBeforeAnyMoveStartsAtTheOrigin)
{
  MakePlanOneToOne();
  ProcDessin proc(d_.get(), 3);
  proc.ActionPathLineTo(XPoint3(10, 0, 0));
  const auto lines = port_.Named("LineTo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].values, Device(XPoint3(10, 0, 0)));
  const auto moves = port_.Named("MoveTo");
  // Both outcomes are accepted. The drawing may count its pen as being at the start already and
  // send no move, but if it moves, it must be to the origin.
  if (!moves.empty()) {
    EXPECT_EQ(moves[0].values, Device(XPoint3(0, 0, 0)));
  }
}

TEST_F(DessinTest, ScreenProcedurePenColoursThePointsAndArcsGoToTheDrawing)
{
  MakePlanOneToOne();
  ProcDessin proc(d_.get(), 3);
  // The colour and the pattern must reach both the procedure, which reports them, and the drawing,
  // which strokes with them.
  proc.ActionPlume(0, 0, 0x00123456, 3);
  EXPECT_EQ(proc.GetColour(), 0x00123456u);
  EXPECT_EQ(proc.GetPattern(), 3u);
  EXPECT_EQ(d_->GetColor(), 0x00123456u);
  EXPECT_EQ(d_->GetPattern(), 3u);
  port_.Clear();
  proc.ActionPnt(XPoint3(0, 0, 0));
  EXPECT_EQ(port_.Named("LineTo").size(), 2u);
  // Several stroke colours may be recorded while the point is drawn, so it is enough that one of
  // them is the pen's. The port records its arguments as doubles, hence the conversion.
  bool coloured = false;
  for (const PortCall& c : port_.Named("SetStrokeColor"))
    coloured = coloured || c.values[0] == double(0x00123456);
  EXPECT_TRUE(coloured);

  port_.Clear();
  // The end points come first and the point in between last: from (20, 0) to (-20, 0) through (0,
  // 20) is half a turn. ActionCer takes the same three points below but draws the full circle.
  proc.ActionArc(XPoint3(20, 0, 0), XPoint3(-20, 0, 0), XPoint3(0, 20, 0));
  ASSERT_EQ(port_.Named("AddArc").size(), 1u);
  const Values arc = port_.Named("AddArc")[0].values;
  EXPECT_NEAR(std::fabs(arc[4] - arc[3]), std::numbers::pi, 0.01);
  port_.Clear();
  proc.ActionCer(XPoint3(20, 0, 0), XPoint3(-20, 0, 0), XPoint3(0, 20, 0));
  ASSERT_EQ(port_.Named("AddArc").size(), 1u);
  EXPECT_NEAR(std::fabs(port_.Named("AddArc")[0].values[4] - port_.Named("AddArc")[0].values[3]),
              2 * std::numbers::pi, 1e-9);
}

}  // namespace

namespace {

TEST_F(DessinTest, AutoScaleFramesTheTopLevelBoxesWithAFivePercentMargin)
{
  MakePlanOneToOne();
  elemtest::TestBase t;
  // An empty database leaves the scale as it was.
  d_->SetAutoScale(&t.base);
  EXPECT_EQ(d_->GetNumerator(), 1);
  EXPECT_EQ(d_->GetDenominator(), 1);

  // The box is 10000 x 5000. A margin of 5 percent on each side makes it 11000 x 5500, which has
  // the window's proportions, so both directions fit exactly at 55 units per pixel.
  const std::uint32_t head = elemtest::Add<elemtest::BoxElem>(t.base, [](elemtest::BoxElem& e) {
    e.hasBox = true;
    e.lo = XPoint3(0, 0, 0);
    e.hi = XPoint3(10000, 5000, 300);
  });
  ASSERT_NE(head, 0u);
  // A child far away and a hidden element are left out.
  elemtest::Add<elemtest::BoxElem>(t.base, [head](elemtest::BoxElem& e) {
    e.hasBox = true;
    e.lo = XPoint3(90000, 90000, 0);
    e.hi = XPoint3(95000, 95000, 0);
    // Having a parent is what excludes this element. Its box would otherwise stretch the frame to
    // 95000.
    e.SetIDPere(head);
  });
  elemtest::Add<elemtest::BoxElem>(t.base, [](elemtest::BoxElem& e) {
    e.hasBox = true;
    e.lo = XPoint3(-90000, 0, 0);
    e.hi = XPoint3(-80000, 10, 0);
    // Clearing this flag hides the element, whose box would otherwise pull the frame out to
    // -90000.
    e.FlagOFF(0x20);
  });
  d_->SetAutoScale(&t.base);
  const Rect2& r = d_->GetUserRect();
  EXPECT_NEAR(r.xmax - r.xmin, 11000, 11000 * 1e-6);
  EXPECT_NEAR(r.ymax - r.ymin, 5500, 5500 * 1e-6);
  EXPECT_NEAR(d_->GetOrigin().x, 5000, 1e-9);
  EXPECT_NEAR(d_->GetOrigin().y, 2500, 1e-9);
  Photo p;
  d_->GetCurrentPhoto(&p);
  // The new scale and origin must also be written to the saved view, or selecting that view again
  // would lose them.
  EXPECT_EQ(p.fNumerator, d_->GetNumerator());
  EXPECT_EQ(p.fDenominator, d_->GetDenominator());
  EXPECT_EQ(p.fOffset.x, d_->GetOrigin().x);
}

}  // namespace

namespace {

// Two non-empty lines at a spacing of 1500 bring the bottom down to -3000, with or without an
// empty line between them. A single line stays at 0 even when a return follows it. With no
// spacing, two lines still go down by 1.
TEST(DessinTexte, EncombrementTextCountsTheNonEmptyLinesOnly)
{
  struct Case {
    const char* text;
    double spacing;
    double ymin;
  };
  // Two letters, two carriage returns, two letters: the empty second line adds nothing.
  const Case cases[] = {{"ab\r\rcd", 1500, -3000}, {"ab", 1500, 0}, {"ab\rcd", 0, -1}, {"\r\r", 1500, 0},
                        {"ab\r", 1500, 0}};
  TDessin d;
  for (const Case& c : cases) {
    XPoint3 min(0, 0, 0);
    XPoint3 max(0, 0, 0);
    d.EncombrementText(XPoint3(0, 0, 0), XVecteur3(0, 1000, 0), XVecteur3(5000, 0, 0), c.spacing, c.text, min, max);
    EXPECT_EQ(min, XPoint3(0, c.ymin, 0)) << c.text;
    EXPECT_EQ(max, XPoint3(5000, 1000, 0)) << c.text;
  }
  // Only the first 2047 bytes count: a line starting beyond them adds nothing.
  std::string longText(2047, 'a');
  longText += "\rzz";
  XPoint3 min(0, 0, 0);
  XPoint3 max(0, 0, 0);
  d.EncombrementText(XPoint3(0, 0, 0), XVecteur3(0, 1000, 0), XVecteur3(5000, 0, 0), 1500, longText.c_str(), min,
                     max);
  EXPECT_EQ(min.y, 0);
}

}  // namespace

namespace {

// Texts in a plan view at 1 : 1 with the text backend recording.
class DessinTexteTest : public DessinTest {
protected:
  // TearDown has already destroyed the drawing by the time this member goes, so no text can reach
  // a backend that is gone.
  RecordingTextBackend backend_;
};

TEST_F(DessinTexteTest, UprightTextIsOneLineAtItsHeightAndNullVectorsDrawNothing)
{
  MakePlanOneToOne();
  d_->SelectPen(0, 0, 0x00AA0000);
  d_->DrawText(XPoint3(10, 20, 0), XVecteur3(0, 8, 0), XVecteur3(30, 0, 0), 0, 0, u"Plan");
  ASSERT_EQ(backend_.log.styles.size(), 1u);
  // The text is laid out at a fixed size of 20, and the height of 8 units applies only when the
  // line is drawn. The two sizes are therefore recorded separately.
  EXPECT_EQ(backend_.log.styles[0].size, 20);
  EXPECT_EQ(backend_.log.styles[0].color, 0x00AA0000u);
  // A paragraph width of 0 asks for no wrapping, so the whole text stays on one line.
  EXPECT_EQ(backend_.log.breakWidths, std::vector<double>{0});
  ASSERT_EQ(backend_.log.draws.size(), 1u);
  const TextDraw& t = backend_.log.draws[0];
  EXPECT_EQ(t.first, 0u);
  EXPECT_EQ(t.count, 4u);
  EXPECT_NEAR(t.size, 8, 1e-9);
  EXPECT_NEAR(t.placement.origin.x, 110, 1e-9);
  EXPECT_NEAR(t.placement.origin.y, 30, 1e-9);
  EXPECT_NEAR(t.placement.baselineAngle, 0, 1e-12);
  EXPECT_NEAR(t.placement.slant, 0, 1e-12);
  EXPECT_EQ(t.placement.justifiedWidth, 0);

  // A null height vector would divide the line width by zero: nothing is laid out or drawn.
  backend_.log = {};
  d_->DrawText(XPoint3(10, 20, 0), XVecteur3(0, 0, 0), XVecteur3(30, 0, 0), 0, 50, u"Plan");
  d_->DrawText(XPoint3(10, 20, 0), XVecteur3(0, 8, 0), XVecteur3(0, 0, 0), 0, 50, u"Plan");
  EXPECT_TRUE(backend_.log.texts.empty());
  EXPECT_TRUE(backend_.log.draws.empty());
}

TEST_F(DessinTexteTest, EachTextIsLaidOutInTheStyleAndPenInForceAt20Points)
{
  // The style in the system's terms is kept from one text to the next: a change of text style or
  // pen must reach the next text, and the size a drawn line took must not.
  MakePlanOneToOne();
  StyleTexte first;
  // Only the name, the font and the fifth number differ between the two styles. The expected
  // values show that this number is the bold setting.
  first.IStyleTexte("A", 5, 7, 1, 0, 1, 1, "Courier", "");
  StyleTexte second;
  second.IStyleTexte("B", 5, 7, 1, 1, 1, 1, "Times", "");
  d_->SetStyleTexte(first);
  d_->SelectPen(0, 0, 0x00AA0000);
  d_->DrawText(XPoint3(10, 20, 0), XVecteur3(0, 8, 0), XVecteur3(30, 0, 0), 0, 0, u"Plan");
  d_->SelectPen(0, 0, 0x000000BB);
  d_->DrawText(XPoint3(10, 20, 0), XVecteur3(0, 8, 0), XVecteur3(30, 0, 0), 0, 0, u"Plan");
  // The style changes but the pen does not, so the third text must combine the new font with the
  // colour of the second.
  d_->SetStyleTexte(second);
  d_->DrawText(XPoint3(10, 20, 0), XVecteur3(0, 8, 0), XVecteur3(30, 0, 0), 0, 0, u"Plan");
  ASSERT_EQ(backend_.log.styles.size(), 3u);
  const platform::TextStyle expected[] = {
      {"Courier", 20, false, false, false, false, false, 0x00AA0000},
      {"Courier", 20, false, false, false, false, false, 0x000000BB},
      {"Times", 20, true, false, false, false, false, 0x000000BB},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const platform::TextStyle& s = backend_.log.styles[i];
    EXPECT_EQ(s.fontName, expected[i].fontName);
    EXPECT_EQ(s.size, expected[i].size);
    EXPECT_EQ(s.bold, expected[i].bold);
    EXPECT_EQ(s.color, expected[i].color);
  }
}

TEST_F(DessinTexteTest, TurnedMirroredAndEdgeOnTexts)
{
  struct Case {
    XVecteur3 height, width;
    bool drawn;
    double baseline, slant;
  };
  // Device y grows downwards, so angles turn the other way from the model: a baseline turned by
  // +90 degrees is recorded as -pi / 2.
  const double pi = std::numbers::pi;
  const Case cases[] = {
      // Turned by 90 degrees, still upright.
      {{-8, 0, 0}, {0, 30, 0}, true, -pi / 2, 0},
      // Seen from behind: the height vector turns clockwise from the baseline, the letters flip.
      {{0, -8, 0}, {30, 0, 0}, true, 0, -pi},
      // Leaning frame: height at 45 degrees from the baseline.
      {{8, 8, 0}, {30, 0, 0}, true, 0, -pi / 4},
      // Seen edge-on in plan: the height is vertical and projects to nothing.
      {{0, 0, 8}, {30, 0, 0}, false, 0, 0},
  };
  MakePlanOneToOne();
  for (const Case& c : cases) {
    // The log is emptied for each case, so the number of draws tells whether this one text was
    // drawn.
    backend_.log = {};
    d_->DrawText(XPoint3(0, 0, 0), c.height, c.width, 0, 0, u"Ab");
    ASSERT_EQ(backend_.log.draws.size(), c.drawn ? 1u : 0u) << c.height.x << " " << c.height.y;
    if (!c.drawn)
      continue;
    EXPECT_NEAR(backend_.log.draws[0].placement.baselineAngle, c.baseline, 1e-9);
    // For the leaning frame the height vector (8, 8) is about 11.3 long, but only its part across
    // the baseline, 8, gives the size of the letters. The rest is the slant.
    EXPECT_NEAR(backend_.log.draws[0].placement.slant, c.slant, 1e-9);
    // The letters are as high as the frame measures across the baseline.
    EXPECT_NEAR(backend_.log.draws[0].size, 8, 1e-9);
  }
}

TEST_F(DessinTexteTest, ParagraphLinesStepDownAndAreJustifiedUnlessTheyEndALine)
{
  MakePlanOneToOne();
  // Three lines: "first " wrapped, "line\r\n" ended by the text, "last".
  const std::u16string text = u"first line\r\nlast";
  // The breaks are the positions where the second and third lines start: "first " takes characters
  // 0 to 5 and "line" with its two end characters 6 to 11.
  backend_.breaks = {6, 12};
  d_->DrawText(XPoint3(0, 40, 0), XVecteur3(0, 10, 0), XVecteur3(1, 0, 0), 15, 60, text);
  // The breaks are computed on the layout at size 20, so the paragraph width of 60 units is scaled
  // from the letter height of 10 to 20: 60 / 10 x 20 = 120.
  EXPECT_EQ(backend_.log.breakWidths, std::vector<double>{60.0 / 10 * 20});
  ASSERT_EQ(backend_.log.draws.size(), 3u);
  // The first baseline at y = 40 falls on pixel 50 - 40 = 10, and each line goes 15 pixels further
  // down.
  const double ys[3] = {10, 25, 40};
  // A line ended by the text itself keeps its natural width, recorded as 0. The last line has no
  // line end, so it is stretched to 60 like the wrapped one.
  const double justified[3] = {60, 0, 60};
  const std::uint32_t firsts[3] = {0, 6, 12};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(backend_.log.draws[i].first, firsts[i]);
    EXPECT_NEAR(backend_.log.draws[i].placement.origin.y, ys[i], 1e-9);
    EXPECT_NEAR(backend_.log.draws[i].placement.justifiedWidth, justified[i], 1e-9);
  }
  EXPECT_EQ(backend_.log.draws[2].count, 4u);
}

TEST_F(DessinTexteTest, ScreenProcedureTextsSkipNullVectorsAndHiddenOrigins)
{
  Make(3);
  ProcDessin proc(d_.get(), 3);
  const XVecteur3 h(0, 0, 1000);
  const XVecteur3 w(5000, 0, 0);
  // A text that is not drawn is no error: each skipped case answers 0, just like the one that is
  // drawn.
  EXPECT_EQ(proc.ActionTxt(XPoint3(0, 0, 0), XVecteur3(), w, 0, 0, "a"), 0);
  EXPECT_EQ(proc.ActionTxt(XPoint3(0, 0, 0), h, XVecteur3(), 0, 0, "a"), 0);
  // Beyond the working plane of the cut view.
  EXPECT_EQ(proc.ActionTxt(XPoint3(0, 0, 5), h, w, 0, 0, "a"), 0);
  EXPECT_TRUE(backend_.log.texts.empty());
  // The procedure receives bytes in Mac Roman, where 0x8E is the accented e, and the backend must
  // get the same letter in UTF-16.
  EXPECT_EQ(proc.ActionTxt(XPoint3(0, 0, 0), h, w, 0, 0, "caf\x8E"), 0);
  ASSERT_EQ(backend_.log.texts.size(), 1u);
  EXPECT_EQ(backend_.log.texts[0], u"caf\u00E9");
}

}  // namespace

namespace {

// Counts what the grid sends.
class NodeCounter : public ProcDessin {
public:
  // The drawing is passed on because the grid takes the working plane from it. With a null drawing
  // the grid has nothing to place its nodes on and sends none.
  explicit NodeCounter(TDessin* d) : ProcDessin(d, 1) {}
  std::int32_t ActionPnt(XPoint3 const& p) override
  {
    points.push_back(p);
    return 0;
  }
  void ActionPlume(std::uint32_t, std::uint32_t, std::uint32_t colour, std::uint32_t) override
  {
    pens.push_back(colour);
  }
  std::vector<XPoint3> points;
  std::vector<std::uint32_t> pens;
};

TEST_F(DessinTest, GridIsDrawnInTheWorkingPlaneOnlyWhenShown)
{
  MakePlanOneToOne();
  Trame grid;
  // An extent of 1 gives one step on each side of the origin, so 3 x 3 = 9 nodes, 10 units apart.
  grid.fEtendue = EULong(1);
  grid.fPasX = EULBDD(10.0);
  grid.fPasY = EULBDD(10.0);
  XPoint3 origin(0, 0, 7);
  XVecteur3 up(0, 0, 1);
  d_->SetPlanTravail(origin, up);
  // The grid is not shown by default, so drawing it must leave the port untouched.
  grid.Trace(d_.get());
  EXPECT_TRUE(port_.calls.empty());

  grid.fAffiche = 1;
  grid.Trace(d_.get());
  // Nine plus markers of two strokes each.
  EXPECT_EQ(port_.Named("LineTo").size(), 18u);

  NodeCounter counter(d_.get());
  grid.DoExplosion(counter);
  ASSERT_EQ(counter.points.size(), 9u);
  for (const XPoint3& p : counter.points)
    EXPECT_EQ(p.z, 7);
  // The pen is set once for the whole grid, not again for each node.
  EXPECT_EQ(counter.pens.size(), 1u);
  NodeCounter detached(nullptr);
  grid.DoExplosion(detached);
  EXPECT_TRUE(detached.points.empty());
}

}  // namespace

namespace {

TEST_F(DessinTest, VisualiseCibleMarksTheTargetWithADashedPenInOnePath)
{
  Make(1);
  d_->VisualiseCible();
  EXPECT_EQ(port_.Named("BeginPath").size(), 1u);
  // Computed after the drawing is done, which is valid because marking the target changes neither
  // the view nor the scale.
  const Values target = Device(d_->GetProj()->GetCible());
  const auto lines = port_.Named("LineTo");
  // The zero-length segment at the target, then the two strokes of the plus.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[0].values[0], target[0], 1e-9);
  EXPECT_NEAR(lines[0].values[1], target[1], 1e-9);
  // The dashed line type stays selected in the drawing after the call.
  EXPECT_EQ(d_->GetLineType(), 2u);
}

}  // namespace

namespace {

// A drawing on the OpenGL path that keeps the lines it would hand to OpenGL.
class GLDessin : public TDessin {
public:
  // Answering 1 sends the drawing down its OpenGL path, where DrawSeg ends in DrawSegGL. The
  // override below keeps the model points, so the test needs no OpenGL context.
  std::uint8_t UseOpenGL() override { return 1; }
  std::vector<std::pair<XPoint3, XPoint3>> lines;

protected:
  void DrawSegGL(XPoint3 const& A, XPoint3 const& B) override { lines.push_back({A, B}); }
};

TEST_F(DessinTest, OpenGLPathSendsModelSegmentsUncutAndTheCrossAsFourLines)
{
  // The fixture's own drawing is a plain TDessin and stays unused. Only its SetUp and TearDown
  // matter here, as they start and release the drawing system.
  GLDessin d;
  RecordingPort port;
  ASSERT_EQ(d.ITDessinDevice(nullptr, 0, 0), 0);
  d.SetDeviceRect(DevRectReel{0, 0, 200, 100});
  d.SetCurrentCGContext(&port);
  d.SelectPhoto(3);
  port.Clear();
  // Wholly beyond the working plane of the cut: OpenGL's own clip planes deal with it.
  d.DrawSeg(XPoint3(0, 0, 50), XPoint3(10, 0, 60), 1);
  // The ends arrive in model coordinates, neither projected nor cut, and the port receives no
  // line.
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_EQ(d.lines[0].first, XPoint3(0, 0, 50));
  EXPECT_EQ(d.lines[0].second, XPoint3(10, 0, 60));
  EXPECT_TRUE(port.Named("LineTo").empty());

  d.lines.clear();
  d.SelectPhoto(0);
  XPoint3 P(1, 2, 0);
  d.LineVH(&P, std::numbers::pi / 6);
  // Here the cross is four half lines, each coming from 1e8 units away and ending at the pointer,
  // instead of two lines cut at the window. They stay in the working plane, at height 0.
  ASSERT_EQ(d.lines.size(), 4u);
  for (const auto& [from, to] : d.lines) {
    EXPECT_EQ(to, P);
    EXPECT_NEAR((from - to).Norme(), 1e8, 1e-3);
    EXPECT_NEAR(from.z, 0, 1e-6);
  }
  EXPECT_NEAR((d.lines[0].first - P) * (d.lines[2].first - P), 0, 1e-3);
}

}  // namespace
