// The lasso stretch tool driven through the document: a wall end stretched with the points inside
// the box, elements half inside, one undo, and a flat box that changes nothing.
#include "HuisserieFixture.h"
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Segment3.h"
#include "tools/FoncDeformerBloc.h"

#include <new>

namespace kuvtest {
namespace {

class LassoStretchToolTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    wall = AjouteMur(Base(), XPoint3(-200, 0, 0), XPoint3(200, 0, 0), 20, 250);
    void* place = Base().GetNouveau(sizeof(Segment3));
    auto* s = new (place) Segment3;
    XPoint3 a(100, 100, 0);
    XPoint3 b(220, 100, 0);
    s->ISegment3(&a, &b, &Base(), nullptr);
    Base().AjouterElement(s, 0, 0);
    Base().Unlock();
    segment = Base().GetNbElem();
    Move(-150, -150);
  }
  // Drags the box from (x1, y1) to (x2, y2), then the displacement from (x3, y3) to (x4, y4).
  void Etire(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
  {
    ASSERT_EQ(Cmd(1014), kCmdDone);
    Press(x1, y1);
    Release(x2, y2);
    Press(x3, y3);
    Release(x4, y4);
  }
  // Adds an opening through the wall from x1 to x2, up to z 200; its id.
  std::uint32_t Ouverture(double x1, double x2)
  {
    XPoint3 bottom[4] = {{x1, 10, 0}, {x2, 10, 0}, {x2, -10, 0}, {x1, -10, 0}};
    XPoint3 top[4];
    for (int i = 0; i < 4; ++i)
      top[i] = bottom[i] + XVecteur3(0, 0, 200);
    void* place = Base().GetNouveau(sizeof(Ouv));
    auto* o = new (place) Ouv;
    o->IOuv(bottom, top, &Base(), nullptr, 0, wall);
    Base().AjouterElement(o, 0, 0);
    const std::uint32_t id = Base().GetNbElem();
    Base().GetElem(wall)->MiseAJourFamille(1);
    Base().Unlock();
    return id;
  }
  std::uint32_t wall = 0;
  std::uint32_t segment = 0;
  MaillagesDeFace meshes;
};

TEST_F(LassoStretchToolTest, BoxAroundAWallEnd_StretchesTheWallAndMovesOnlyThePointsInside)
{
  const EtatBase before = Etat();
  Etire(150, -150, 250, 150, 200, 0, 300, 0);
  EXPECT_EQ(Tool()->GetNbClics(), 0);
  auto* block = static_cast<Bloc*>(Base().GetElem(wall));
  EXPECT_NEAR(block->StoredBas(1).x, 300, 1e-6);
  EXPECT_NEAR(block->StoredHaut(2).x, 300, 1e-6);
  EXPECT_NEAR(block->StoredBas(0).x, -200, 1e-6) << "the start stays";
  auto* s = static_cast<Segment3*>(Base().GetElem(segment));
  EXPECT_NEAR(s->GetPt1().x, 100, 1e-6) << "outside the box";
  EXPECT_NEAR(s->GetPt2().x, 320, 1e-6) << "inside the box";
  Base().Unlock();
  EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1);
  Base().Undo(doc);
  block = static_cast<Bloc*>(Base().GetElem(wall));
  EXPECT_NEAR(block->StoredBas(1).x, 200, 1e-6) << "one undo restores the model";
  Base().Unlock();
}

TEST_F(LassoStretchToolTest, WallEndStretched_OpeningsInsideFollowThoseOutsideStay)
{
  const std::uint32_t near = Ouverture(150, 180);
  const std::uint32_t far = Ouverture(-100, -50);
  Move(-150, -150);
  Etire(140, -150, 250, 150, 200, 0, 300, 0);
  EXPECT_NEAR(static_cast<Bloc*>(Base().GetElem(wall))->StoredBas(1).x, 300, 1e-6);
  auto* inside = static_cast<Ouv*>(Base().GetElem(near));
  EXPECT_NEAR(inside->GetPtBas(0).x, 250, 1e-6);
  EXPECT_NEAR(inside->GetPtHaut(1).x, 280, 1e-6);
  auto* outside = static_cast<Ouv*>(Base().GetElem(far));
  EXPECT_NEAR(outside->GetPtBas(0).x, -100, 1e-6);
  Base().Unlock();
}

TEST_F(LassoStretchToolTest, FlatBox_Message5NothingMovesNoUndoStep)
{
  const EtatBase before = Etat();
  Etire(150, 0, 250, 0, 200, 0, 300, 0);
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Etat(), before);
}

// A wall with an opening holding a frame, none with a history, on a document listing the frame's
// library, so that the frame has a box of its own.
class LassoFrameTest : public HuisserieFixture {};

TEST_F(LassoFrameTest, FrameInAnOpeningInsideTheBox_MovesOnceWithItsOpening)
{
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  const std::uint32_t opening = AddOuv(wall, 100, 180, -10, 10, 80, 200);
  auto* frame = new (Base().GetNouveau(sizeof(Accessoire3D))) Accessoire3D;
  frame->SetTailleMax(sizeof(Accessoire3D));
  frame->SetTaille(sizeof(Accessoire3D));
  frame->IAccessoire(&Base(), nullptr, 1);
  const XPoint3 origin(110, -10, 80);
  frame->SetOrigine(&origin);
  frame->SetIDPere(opening);
  frame->FlagON(Accessoire::kHuisserie | elemflag::kBoxStale);
  Base().AjouterElement(frame, 0, 0);
  const std::uint32_t frameId = Base().GetNbElem();
  Base().GetElem(opening)->MiseAJourFamille(1);
  XPoint3 lo;
  XPoint3 hi;
  ASSERT_NE(Base().GetElem(frameId)->GetEncombrement(&lo, &hi), 0) << "the frame has a box";
  Base().Unlock();
  Move(-150, -150);

  ASSERT_EQ(Cmd(1014), kCmdDone);
  Press(60, -150);
  Release(250, 150);
  Press(200, 0);
  Release(230, 0);

  EXPECT_NEAR(BoiteDe(*OuvN(opening)).min.x, 130, 1e-6) << "the opening moved by 30";
  XPoint3 moved;
  Base().GetElem(frameId)->GetOrigine(&moved);
  EXPECT_NEAR(moved.x, 140, 1e-6) << "the frame follows its opening once";
  EXPECT_NEAR(moved.y, -10, 1e-6);
  Base().Unlock();
}

}  // namespace
}  // namespace kuvtest
