// Every junction, polyline, reshaping, stretch and chain command over two walls: moves only draw,
// no event leaves the database locked, a gesture takes one undo step and one undo takes it back.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"

#include <functional>
#include <vector>

namespace kuvtest {
namespace {

// Replays a table of commands and mouse events on a document rebuilt for each row, and checks them
// by the lock state and by snapshots of the database from Etat. One snapshot precedes the gesture,
// one precedes each event's moves and one follows the last event. The table runs twice, with
// histories kept and without, so both ways of storing a change meet the same rules.
class WallGesturesTableTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    BlocParam* settings = doc->GetPreferences()->fBlocParam;
    settings->fWidth.Set(20);
    settings->fHeight.Set(250);
    settings->fAlignment = BlocParam::kCentre;
    doc->GetPreferences()->fElargirBlocParam->fWidening.Set(30);
    doc->GetPreferences()->fRotParam->fCount.Set(3);
  }
  MaillagesDeFace meshes;
};

TEST_F(WallGesturesTableTest, EveryCommand_MovesOnlyDrawNoLockStaysOneUndoTakesTheGestureBack)
{
  struct Event {
    enum Kind { kClick, kPress, kRelease } kind;
    double x;
    double y;
  };
  struct Case {
    std::int16_t command;
    std::vector<Event> events;
    std::uint32_t undos = 1;  // a chain of walls takes one step per wall
  };
  using E = Event;
  // In 1001 three distinct points make two walls, hence two undo steps; the fourth click repeats
  // the third point. The first drag of 1014 spans x 150 to 250 and y -150 to 150, which covers the
  // right end of the first wall and the lower end of the second but neither far end.
  const Case cases[] = {
      {330, {{E::kClick, 195, -5}, {E::kClick, 195, 45}}},
      {331, {{E::kClick, 195, 45}, {E::kClick, 0, -8}}},
      {332, {{E::kClick, 195, 45}, {E::kClick, 0, -8}}},
      {23008, {{E::kClick, 195, -5}, {E::kClick, 195, 45}}},
      {1000, {{E::kClick, -200, -200}, {E::kClick, 0, -200}}},
      {1001, {{E::kClick, -200, -200}, {E::kClick, 0, -200}, {E::kClick, 0, -100}, {E::kClick, 0, -100}}, 2},
      {1006, {{E::kClick, 199, 0}, {E::kClick, 230, 0}}},
      {1007, {{E::kClick, 199, 0}}},
      {1008, {{E::kClick, 0, 9}}},
      {1009, {{E::kClick, 0, 9}}},
      {1013, {{E::kClick, 199, 0}}},
      {1014, {{E::kPress, 150, -150}, {E::kRelease, 250, 150}, {E::kPress, 200, 0}, {E::kRelease, 260, 0}}},
      {11014, {{E::kClick, -100, -100}, {E::kClick, 0, 0}}},
      {11018, {{E::kClick, 0, -150}, {E::kClick, 0, 0}}},
  };
  for (bool histories : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.command << (histories ? " with histories" : " without"));
      // gtest has already run SetUp once, so that document goes first; the last row's is left to
      // gtest's own TearDown. The unqualified SetUp below is the override, which sets the wall
      // settings again.
      ToolHarness::TearDown();
      SetUp();
      GardeHistoriques(histories);
      AjouteMur(Base(), XPoint3(-200, 0, 0), XPoint3(200, 0, 0), 20, 250);
      AjouteMur(Base(), XPoint3(200, 40, 0), XPoint3(200, 300, 0), 20, 250);
      Move(-150, -150);
      ASSERT_EQ(Cmd(c.command), kCmdDone);
      const EtatBase before = Etat();
      for (std::size_t i = 0; i < c.events.size(); ++i) {
        const Event& e = c.events[i];
        // Taken anew for each event, since an earlier click of the same gesture may already have
        // changed the model.
        const EtatBase partial = Etat();
        for (int m = 0; m < 3; ++m) {
          Move(e.x + 3 * m, e.y - 2 * m);
          EXPECT_FALSE(Base().IsLocked());
        }
        EXPECT_EQ(Etat(), partial) << "moves only draw, before event " << i;
        switch (e.kind) {
        case Event::kClick: Click(e.x, e.y); break;
        case Event::kPress: Press(e.x, e.y); break;
        case Event::kRelease: Release(e.x, e.y); break;
        }
        EXPECT_FALSE(Base().IsLocked()) << "after event " << i;
      }
      const EtatBase after = Etat();
      EXPECT_NE(after.hash, before.hash) << "the gesture changed the model";
      EXPECT_EQ(after.undoLevels, before.undoLevels + c.undos);
      for (std::uint32_t u = 0; u < c.undos; ++u)
        Base().Undo(doc);
      EXPECT_EQ(Etat().hash, before.hash) << "undo takes the gesture back";
    }
  }
}

}  // namespace
}  // namespace kuvtest
