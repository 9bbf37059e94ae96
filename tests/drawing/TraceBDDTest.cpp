// The database drawing pass: the order of its two passes, the inside-clip bits after a clip change,
// the keyboard stops on a fake clock, nested passes and the screen clipping before an engine run.
#include "database/BaseDD.h"

#include "HalfSpaceClip.h"
#include "RecordingPort.h"
#include "database/ElementDoubles.h"
#include "database/Preference.h"
#include "drawing/DrawPort.h"
#include "drawing/KbArret.h"
#include "drawing/TDessin.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Drawn = std::vector<std::pair<std::uint32_t, std::int16_t>>;

// What the kinds below drew, as (ID, drawing pass), and what runs right after each drawing.
Drawn* gDrawn = nullptr;
std::function<void(std::uint32_t)> gAfterTrace;

// A kind of any type code with a settable box that records its drawings.
class PassElem : public Element3D {
public:
  // The base class's size fields must cover the whole derived object, because this class adds
  // members of its own after those of Element3D.
  PassElem() { taille = tailleMax = sizeof(PassElem); }
  std::uint32_t GetType() const override { return type; }
  // Returns 0 and leaves the stored box alone when the element has no box. The clipping tests use
  // this to get a head that loses its inside-clip bit.
  std::int16_t CalculEncombrement() const override
  {
    if (!hasBox)
      return 0;
    SetEncombrement(&lo, &hi);
    return 1;
  }
  void Trace(TDessin* d) override
  {
    // The drawing is recorded before the hook runs, so an element whose hook presses a stop key
    // still counts as drawn.
    if (gDrawn != nullptr)
      gDrawn->push_back({GetID(), d->GetPasse()});
    if (gAfterTrace)
      gAfterTrace(GetID());
  }

  std::uint32_t type = elemtype::kBloc;
  bool hasBox = true;
  XPoint3 lo{0, 0, 0};
  XPoint3 hi{10, 10, 10};
};

// A 200 x 100 pixel plan view (1 : 5000) on a recording port, with application preferences whose
// poll interval the test sets and a poll clock it moves.
class TraceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    TDessinDevice::InitDessinSystem();
    platform::input::Reset();
    saved_ = gPref;
    gPref = &prefs_;
    // With an interval of zero the keyboard can be read between any two elements although the fake
    // clock stands still. Tests about the interval set their own value.
    prefs_.fKbArret.Set(0.0);
    SetKbArretClock([this] { return now; });
    gDrawn = &drawn;
    gAfterTrace = {};
  }
  // Undoes SetUp and clears what a failed test may have left behind. The hook goes first because
  // it can hold references to locals of the test body, which no longer exist here.
  void TearDown() override
  {
    gAfterTrace = {};
    gDrawn = nullptr;
    // A pass that ended without closing its keyboard stop would leave the global count above zero
    // and disturb the next test, so the count is drained here.
    while (gKbArretStartCount > 0)
      KbArretEnd();
    // The installed clock captures this fixture, so it must not outlive it.
    SetKbArretClock({});
    gPref = saved_;
    platform::input::Reset();
    // The drawing holds a pointer to port_, which is declared later and would therefore be
    // destroyed first. Resetting it here ends it before the port and before the drawing system is
    // released.
    d.reset();
    TDessinDevice::ReleaseDessinSystem();
  }

  // A failing ASSERT in this helper returns from the helper alone; the calling test carries on.
  void MakeDessin()
  {
    d = std::make_unique<TDessin>();
    ASSERT_EQ(d->ITDessinDevice(nullptr, 0, 0), 0);
    d->SetDeviceRect(DevRectReel{0, 0, 200, 100});
    d->SetCurrentCGContext(&port_);
    d->SelectPhoto(0);
  }
  // The type is set before fill runs, so fill can still override it. The first element added to a
  // base gets ID 1, which the tests rely on when they write parent IDs or compare IDs in hooks as
  // plain numbers.
  std::uint32_t Add(BaseDD& base, std::uint32_t type, const std::function<void(PassElem&)>& fill = {})
  {
    return elemtest::Add<PassElem>(base, [&](PassElem& e) {
      e.type = type;
      if (fill)
        fill(e);
    });
  }
  PassElem* Get(BaseDD& base, std::uint32_t id) { return elemtest::Get<PassElem>(base, id); }
  bool BoxDrawn() const
  {
    for (const std::string& call : dessins.calls)
      if (call.starts_with("box"))
        return true;
    return false;
  }

  // Counted in ticks, 30 of which make the 0.5 s used below. The installed clock reads this member
  // at every call, so a hook can move time in the middle of a pass.
  std::uint32_t now = 1000;
  Drawn drawn;
  elemtest::TestBase t;
  elemtest::DessinDouble dessins;
  std::unique_ptr<TDessin> d;
  PreferenceApp prefs_;

private:
  RecordingPort port_;
  PreferenceApp* saved_ = nullptr;
};

TEST_F(TraceTest, OutlinesAndRoomsDrawFirstMeshesTwiceAndChildrenOnlyThroughTheirHeads)
{
  MakeDessin();
  const std::uint32_t block = Add(t.base, elemtype::kBloc);
  const std::uint32_t outline = Add(t.base, elemtype::kContour);
  const std::uint32_t mesh = Add(t.base, elemtype::kMultiFace);
  const std::uint32_t room = Add(t.base, elemtype::kContourPiece);
  // This and the next three elements must not be drawn: a child of the block (ID 1), a child of
  // the outline (ID 2), an attached mesh and an element on an invisible layer.
  Add(t.base, elemtype::kBloc, [](PassElem& e) { e.SetIDPere(1); });
  Add(t.base, elemtype::kContour, [](PassElem& e) { e.SetIDMere(2); });
  Add(t.base, elemtype::kBloc, [](PassElem& e) { e.FlagON(elemflag::kAttachedMesh); });
  Add(t.base, elemtype::kMultiFace, [](PassElem& e) { e.FlagOFF(elemflag::kLayerVisible); });
  // Neither pass uses the number 7, so finding it again afterwards shows that it was restored.
  d->SetPasse(7);

  t.base.Trace(d.get(), nullptr, 1);

  // Pass 2 runs before pass 1. The mesh appears in both, the outline and the room just in pass 2,
  // the block just in pass 1.
  EXPECT_EQ(drawn, (Drawn{{outline, 2}, {mesh, 2}, {room, 2}, {block, 1}, {mesh, 1}}));
  EXPECT_EQ(d->GetPasse(), 7) << "the drawing pass is given back";
  EXPECT_FALSE(t.base.IsLocked());
  EXPECT_EQ(gKbArretStartCount, 0);
}

TEST_F(TraceTest, ADatabaseOfChildrenDrawsNothing)
{
  MakeDessin();
  // No element here has ID 99, so these children stay undrawn even though their head is missing
  // from the base.
  for (std::uint32_t type : {elemtype::kBloc, elemtype::kContour, elemtype::kMultiFace})
    Add(t.base, type, [](PassElem& e) { e.SetIDPere(99); });
  t.base.Trace(d.get(), nullptr, 1);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(TraceTest, AfterAClipChangeOnlyHeadsInsideTheViewKeepTheInsideClipBit)
{
  HalfSpaceClipRegistration clip;
  MakeDessin();
  // The view shows x within ±500000 and y within ±250000.
  const std::uint32_t inside = Add(t.base, elemtype::kBloc);
  // Starts at x = 2000000, well past the view's edge at 500000.
  const std::uint32_t outside = Add(t.base, elemtype::kContour, [](PassElem& e) {
    e.lo = XPoint3(2e6, 0, 0);
    e.hi = XPoint3(3e6, 10, 10);
  });
  // Runs from x = 400000 to 600000 across the edge at 500000; a partial overlap is enough to keep
  // the bit.
  const std::uint32_t straddling = Add(t.base, elemtype::kMultiFace, [](PassElem& e) {
    e.lo = XPoint3(400000, 0, 0);
    e.hi = XPoint3(600000, 10, 10);
  });
  const std::uint32_t noBox = Add(t.base, elemtype::kBloc, [](PassElem& e) { e.hasBox = false; });
  // Its own box lies outside and its bit starts cleared, so a set bit afterwards can only come
  // from its head, ID 1, which is inside.
  const std::uint32_t childOutside = Add(t.base, elemtype::kBloc, [](PassElem& e) {
    e.SetIDPere(1);
    e.lo = XPoint3(2e6, 0, 0);
    e.hi = XPoint3(3e6, 10, 10);
    e.FlagOFF(elemflag::kInClip);
  });
  // The recomputation checked below depends on the drawing still reporting a new clip at this
  // point.
  ASSERT_EQ(d->IsNewClip(), 1);

  t.base.Trace(d.get(), nullptr, 1);

  EXPECT_EQ(drawn, (Drawn{{straddling, 2}, {inside, 1}, {straddling, 1}}));
  EXPECT_EQ(d->IsNewClip(), 0);
  EXPECT_TRUE(Get(t.base, inside)->Is(elemflag::kInClip));
  EXPECT_FALSE(Get(t.base, outside)->Is(elemflag::kInClip));
  EXPECT_TRUE(Get(t.base, straddling)->Is(elemflag::kInClip));
  EXPECT_FALSE(Get(t.base, noBox)->Is(elemflag::kInClip));
  EXPECT_TRUE(Get(t.base, childOutside)->Is(elemflag::kInClip)) << "children follow their heads";

  // Without a clip change the bits are not recomputed: a head that lost its bit stays undrawn.
  Get(t.base, inside)->FlagOFF(elemflag::kInClip);
  drawn.clear();
  t.base.Trace(d.get(), nullptr, 1);
  EXPECT_EQ(drawn, (Drawn{{straddling, 2}, {straddling, 1}}));
}

TEST_F(TraceTest, KeysThatStopAPassAndWhetherTheBoundingBoxIsDrawn)
{
  // The keys are pressed right after element 2 of 4 is drawn. Blocks are drawn in a single pass,
  // so a count of 2 means the pass stopped there and 4 means it ran to the end.
  struct Row {
    const char* name;
    std::vector<platform::KeyCode> keys;
    std::size_t drawnCount;
    bool box;
  };
  const Row rows[] = {
      {"Escape", {platform::kEscapeChar}, 2, false},
      {"one arrow", {platform::kLeftArrowChar}, 2, true},
      {"two arrows", {platform::kLeftArrowChar, platform::kUpArrowChar}, 4, false},
      {"a letter", {'x'}, 4, false},
  };
  MakeDessin();
  for (int i = 0; i < 4; ++i)
    Add(t.base, elemtype::kBloc);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Keys that the previous row left unread would otherwise stop this row's pass.
    platform::input::Reset();
    drawn.clear();
    dessins.calls.clear();
    gAfterTrace = [&](std::uint32_t id) {
      if (id == 2)
        for (platform::KeyCode key : row.keys)
          platform::input::KeyPressed(key);
    };
    t.base.Trace(d.get(), nullptr, 1);
    EXPECT_EQ(drawn.size(), row.drawnCount);
    EXPECT_EQ(BoxDrawn(), row.box);
    EXPECT_EQ(d->GetPasse(), 0);
    EXPECT_EQ(gKbArretStartCount, 0);
  }
}

TEST_F(TraceTest, TheKeyboardIsReadAtMostOncePerPollInterval)
{
  prefs_.fKbArret.Set(0.5);
  MakeDessin();
  for (int i = 0; i < 5; ++i)
    Add(t.base, elemtype::kBloc);
  // Escape is held from the first element on, but the clock stands still: no poll, no stop.
  gAfterTrace = [](std::uint32_t id) {
    if (id == 1)
      platform::input::KeyPressed(platform::kEscapeChar);
  };
  t.base.Trace(d.get(), nullptr, 1);
  EXPECT_EQ(drawn.size(), 5u);

  // 29 ticks later still no poll; at 30 ticks (0.5 s) the next poll sees Escape.
  platform::input::Reset();
  drawn.clear();
  const std::uint32_t start = now;
  gAfterTrace = [&](std::uint32_t id) {
    if (id == 1)
      platform::input::KeyPressed(platform::kEscapeChar);
    // Element 2 moves the clock to start + 29 and element 3 to start + 30; for any other ID the
    // expression gives back the current time.
    now = start + (id == 2 ? 29 : id == 3 ? 30 : now - start);
  };
  t.base.Trace(d.get(), nullptr, 1);
  // At 29 ticks the pass goes on to element 3, whose hook reaches 30 ticks; the poll that follows
  // stops it before element 4.
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(TraceTest, AStoppedFirstPassAfterAClipChangeLeavesTheClipToRecompute)
{
  HalfSpaceClipRegistration clip;
  MakeDessin();
  for (int i = 0; i < 3; ++i)
    Add(t.base, elemtype::kContour);
  // Outlines belong to pass 2, which runs first, so Escape after element 1 interrupts that pass
  // with two outlines left. The clip stays marked as new, and a later pass can still recompute the
  // bits.
  gAfterTrace = [](std::uint32_t id) {
    if (id == 1)
      platform::input::KeyPressed(platform::kEscapeChar);
  };
  t.base.Trace(d.get(), nullptr, 1);
  EXPECT_EQ(drawn.size(), 1u);
  EXPECT_EQ(d->IsNewClip(), 1);
}

TEST_F(TraceTest, ANestedPassSharesTheStopAndRemovesItsExtraOccluder)
{
  HalfSpaceClipRegistration clip;
  MakeDessin();
  elemtest::TestBase accessory;
  const std::uint32_t inner1 = Add(accessory.base, elemtype::kBloc);
  Add(accessory.base, elemtype::kBloc);
  const std::uint32_t outer1 = Add(t.base, elemtype::kBloc);
  Add(t.base, elemtype::kBloc);
  Add(t.base, elemtype::kBloc);
  // The double never looks at the occluder: any address stands for one.
  int occluderStandIn = 0;
  auto* extra = reinterpret_cast<EqPers*>(&occluderStandIn);
  std::vector<std::size_t> aliasesSeen;
  bool inNested = false;
  gAfterTrace = [&](std::uint32_t id) {
    // Both bases number their elements from 1, so outer1 and inner1 are equal; the flag, not the
    // ID, tells the two passes apart and keeps the nested call from starting itself again.
    if (!inNested && id == outer1) {
      inNested = true;
      accessory.base.Trace(d.get(), extra, 0);
      inNested = false;
      return;
    }
    if (inNested) {
      // The count has to be taken while the nested pass is drawing, because the occluder is gone
      // once that pass returns.
      aliasesSeen.push_back(clip.last->aliases[int(*d->GetClipCourant())].size());
      if (id == inner1)
        platform::input::KeyPressed(platform::kEscapeChar);
    }
  };
  t.base.Trace(d.get(), nullptr, 1);
  EXPECT_EQ(drawn, (Drawn{{outer1, 1}, {inner1, 1}})) << "the stop inside also stops the enclosing pass";
  // The braces build a list with one entry of value 1: one nested drawing took place, with one
  // occluder in force.
  EXPECT_EQ(aliasesSeen, std::vector<std::size_t>{1});
  EXPECT_TRUE(clip.last->aliases[int(*d->GetClipCourant())].empty()) << "the extra occluder is taken off";
  EXPECT_EQ(gKbArretStartCount, 0);
}

TEST_F(TraceTest, ScreenClippingTreatsChildrenLikeHeadsAndWithoutADrawingKeepsEveryBox)
{
  HalfSpaceClipRegistration clip;
  MakeDessin();
  const std::uint32_t inside = Add(t.base, elemtype::kBloc);
  // Unlike in a drawing pass, this child is judged by its own box and loses the bit although its
  // head is inside.
  const std::uint32_t childOutside = Add(t.base, elemtype::kBloc, [](PassElem& e) {
    e.SetIDPere(1);
    e.lo = XPoint3(2e6, 0, 0);
    e.hi = XPoint3(3e6, 10, 10);
  });
  const std::uint32_t hidden = Add(t.base, elemtype::kBloc, [](PassElem& e) { e.FlagOFF(elemflag::kNotHidden); });
  const std::uint32_t noBox = Add(t.base, elemtype::kBloc, [](PassElem& e) { e.hasBox = false; });

  t.base.UpdateScreenClipping(d.get(), 1);
  EXPECT_TRUE(Get(t.base, inside)->Is(elemflag::kInClip));
  EXPECT_FALSE(Get(t.base, childOutside)->Is(elemflag::kInClip));
  EXPECT_FALSE(Get(t.base, hidden)->Is(elemflag::kInClip));
  EXPECT_FALSE(Get(t.base, noBox)->Is(elemflag::kInClip));
  EXPECT_EQ(d->IsNewClip(), 0);

  // Puts the list in the unlocked state that the next call must restore on leaving.
  t.base.Unlock();
  // With no drawing there is no view to test against, so the child far outside gets its bit back,
  // while the element without a box still does not.
  t.base.UpdateScreenClipping(nullptr, 0);
  EXPECT_FALSE(t.base.IsLocked()) << "a list unlocked on entry is unlocked again";
  EXPECT_TRUE(Get(t.base, childOutside)->Is(elemflag::kInClip));
  EXPECT_FALSE(Get(t.base, noBox)->Is(elemflag::kInClip));
}

TEST_F(TraceTest, TraceBDDRebuildsTheClipBeforeDrawing)
{
  HalfSpaceClipRegistration clip;
  MakeDessin();
  Add(t.base, elemtype::kBloc);
  t.base.Trace(d.get(), nullptr, 1);
  // Taken after a first pass has dealt with the new clip, so the difference of one below belongs
  // to TraceBDD alone.
  const int rebuilds = clip.last->rebuilds;
  drawn.clear();
  t.base.TraceBDD(d.get());
  EXPECT_EQ(clip.last->rebuilds, rebuilds + 1);
  EXPECT_EQ(drawn.size(), 1u);
  EXPECT_EQ(d->IsNewClip(), 0) << "the pass recomputed the bits of the new clip";
}

}  // namespace
