// Picking an opening along the line of sight, as the opening tools snap onto one: in a plan, a
// parallel and a perspective view, the pointer over a window with a sill or over a door finds that
// opening at a point of it, and the pointer over the wall beside them finds none; in a plan the
// property dialog, the take-over of settings and the erase each act on the opening clicked.
#include "AccToolsFixture.h"
#include "OuvToolsFixture.h"

#include "database/BaseDD.h"
#include "database/Photo.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "tools/FonctionT.h"

#include <cstdint>

namespace kuvtest {
namespace {

// A wall 6 m long along x, 20 cm thick and 2.5 m high; in it a window 1.6 m wide, its sill at 90 cm
// and 1.2 m high, and a door 90 cm wide and 2.1 m high.
class OuvPickTest : public OuvToolsFixture {
protected:
  static constexpr std::uint32_t kPlan = 0;
  static constexpr std::uint32_t kParallel = 1;
  static constexpr std::uint32_t kPerspective = 2;

  void SetUp() override
  {
    OuvToolsFixture::SetUp();
    // The plan at 1 : 1000, so that the wall lies within the view.
    XPoint2 centre(0, 0);
    Dessin().SetScale(&centre, 1, 1000, 1);
    wall = AddWall(-300000, 300000, -10000, 10000, 0, 250000);
    window = AddOuv(wall, -180000, -20000, -10000, 10000, 90000, 210000);
    door = AddOuv(wall, 60000, 150000, -10000, 10000, 0, 210000);
  }

  // Shows the model in view n: the plan, or a parallel or perspective view from the front, to the
  // right and above, whose eye is well away from the wall.
  void Vue(std::uint32_t n)
  {
    camera = Photo(XPoint3(0, 0, 100000), XPoint3(400000, -1200000, 900000), 1, 100, XPoint2(0, 0));
    if (n == kPlan)
      Dessin().SelectPhoto(n);
    else
      Dessin().SelectPhoto(n, camera);
    shown = n;
  }

  // The point of the working plane z = 0 that the pointer over model point target stands for.
  XPoint3 PointerOver(const XPoint3& target) const
  {
    switch (shown) {
    case kPlan: return XPoint3(target.x, target.y, 0);
    case kParallel: {
      const XVecteur3 sight = camera.fTarget - camera.fEye;
      return target + sight * (-target.z / sight.z);
    }
    default: {
      const XPoint3& eye = camera.fEye;
      return eye + (target - eye) * (eye.z / (eye.z - target.z));
    }
    }
  }

  // What the snap of the opening tools finds with the pointer over target: the element the
  // constrained point lies on (0 for none) and where.
  std::uint32_t Pick(const XPoint3& target, XPoint3* at)
  {
    EXPECT_EQ(Cmd(1117), kCmdDone);
    std::uint32_t mask = 0;
    EXPECT_TRUE(Tool()->AvecSnapSpecial(&mask));
    PrefSnap snap;
    snap.IPrefSnap(mask);
    XPoint3 p = PointerOver(target);
    PntC out;
    const double radius = doc->GetPreferences()->fSelectParam->GetRayonCalage(&Dessin());
    const bool found = Base().ChercherPntC(&Dessin(), &p, &out, &snap, radius, 0x7E0, 0, nullptr) != 0;
    EXPECT_FALSE(Base().IsLocked());
    *at = out.GetStoredPt();
    return found ? out.GetId1() : 0;
  }

  bool Within(std::uint32_t id, const XPoint3& p, double tol)
  {
    Ouv* opening = OuvN(id);
    if (opening == nullptr)
      return false;
    const Boite box = BoiteDe(*opening);
    Base().Unlock();
    return box.min.x - tol <= p.x && p.x <= box.max.x + tol && box.min.y - tol <= p.y && p.y <= box.max.y + tol &&
           box.min.z - tol <= p.z && p.z <= box.max.z + tol;
  }

public:
  std::uint32_t wall = 0;
  std::uint32_t window = 0;
  std::uint32_t door = 0;

protected:
  Photo camera;
  std::uint32_t shown = kPlan;
};

TEST_F(OuvPickTest, TheOpeningUnderThePointerIsFoundInEveryView)
{
  struct Case {
    const char* what;
    XPoint3 target;                           // a model point the pointer is over
    std::uint32_t OuvPickTest::*aside;        // what a parallel or perspective view finds there
    std::uint32_t OuvPickTest::*fromAbove;    // what the plan finds there
  };
  const Case cases[] = {
      {"the window, at mid-height", {-100000, 0, 150000}, &OuvPickTest::window, &OuvPickTest::window},
      {"the window, near a jamb and the sill", {-170000, 0, 95000}, &OuvPickTest::window, &OuvPickTest::window},
      {"the door, at mid-height", {105000, 0, 105000}, &OuvPickTest::door, &OuvPickTest::door},
      {"the door, near its foot", {70000, 0, 5000}, &OuvPickTest::door, &OuvPickTest::door},
      {"the wall between them", {20000, 0, 150000}, nullptr, nullptr},
      {"the wall below the window", {-100000, 0, 40000}, nullptr, &OuvPickTest::window},
  };
  for (std::uint32_t view : {kPlan, kParallel, kPerspective}) {
    Vue(view);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "view " << view << ", " << c.what);
      const auto member = view == kPlan ? c.fromAbove : c.aside;
      const std::uint32_t expected = member != nullptr ? this->*member : 0;
      XPoint3 at;
      EXPECT_EQ(Pick(c.target, &at), expected);
      if (expected != 0) {
        EXPECT_TRUE(Within(expected, at, 1.0)) << "the point found lies on the opening: " << at.x << ", " << at.y
                                               << ", " << at.z;
      }
    }
  }
}

// In a plan the pointer lies on the working plane, below a window's sill and at a door's foot: each
// tool that picks an opening with one click acts on the opening under it, and a click on the wall
// beside the openings shows message 159 and changes nothing.
TEST_F(OuvPickTest, TheOpeningToolsActOnTheOpeningClickedInAPlan)
{
  struct Target {
    const char* what;
    std::uint32_t OuvPickTest::*opening;
    double x;  // across the opening, its middle
    double width;
    double sill;
    double height;
  };
  const Target targets[] = {{"window", &OuvPickTest::window, -100000, 160000, 90000, 120000},
                            {"door", &OuvPickTest::door, 105000, 90000, 0, 210000}};
  PropertyDialogDouble dialog(1036);
  // Inside the wall's thickness, off its axis.
  const double y = 4000;
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    const std::uint32_t id = this->*t.opening;

    ASSERT_EQ(Cmd(1107), kCmdDone);
    const int calls = dialog.calls;
    Move(t.x, y);
    Click(t.x, y);
    EXPECT_EQ(dialog.calls, calls + 1) << "the click opens an opening's property dialog";
    EXPECT_EQ(dialog.edited, id);
    EXPECT_FALSE(ShowsMessage(159));

    settings->fWidth.Set(50000);
    settings->fSill.Set(40000);
    settings->fHeight.Set(50000);
    settings->fLintel.Set(90000);
    ASSERT_EQ(Cmd(1106), kCmdDone);
    Move(t.x, y);
    Click(t.x, y);
    EXPECT_FALSE(ShowsMessage(159));
    EXPECT_EQ(settings->fWidth.Get(), t.width);
    EXPECT_EQ(settings->fSill.Get(), t.sill);
    EXPECT_EQ(settings->fHeight.Get(), t.height);
    EXPECT_EQ(settings->fLintel.Get(), t.sill + t.height);

    ASSERT_EQ(Cmd(1117), kCmdDone);
    Move(t.x, y);
    Click(t.x, y);
    EXPECT_FALSE(ShowsMessage(159));
    EXPECT_EQ(Base().GetNbElem(), 2u) << "the wall and the other opening are left";
    Base().Undo(doc);
    ASSERT_NE(OuvN(id), nullptr) << "the undo brings the opening back";
    Base().Unlock();
    EXPECT_EQ(Base().GetNbElem(), 3u);
    Cmd(9998);
  }

  for (std::int16_t command : {1107, 1106, 1117}) {
    SCOPED_TRACE(testing::Message() << "beside, command " << command);
    ASSERT_EQ(Cmd(command), kCmdDone);
    const int calls = dialog.calls;
    const double width = settings->fWidth.Get();
    Move(20000, y);
    Click(20000, y);
    // The take-over gives way to the repetitive tool at the release: its prompt does not cover the
    // message.
    EXPECT_TRUE(ShowsMessage(159));
    EXPECT_EQ(Base().GetNbElem(), 3u) << "nothing erased";
    EXPECT_EQ(settings->fWidth.Get(), width) << "nothing taken over";
    EXPECT_EQ(dialog.calls, calls) << "no dialog";
    Cmd(9998);
  }
}

}  // namespace
}  // namespace kuvtest
