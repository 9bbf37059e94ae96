// The opening-with-frame tool (1121) on a document listing a frame library: one gesture places the
// opening sized from the library's box and the frame in it; a miss or a lost opening places nothing.
#include "HuisserieFixture.h"

#include "database/Historique.h"
#include "elements/building/Accessoire3D.h"
#include "tools/FoncOuv.h"

namespace kuvtest {
namespace {

// The tool works in two stages, told apart by GetNbClicsMax(): 1 while it waits to place an
// opening, 2 while the placed opening waits for its frame. GetOuvPlacee() gives the id of that
// opening, which the frame must later name as its parent.
class OuvHuisserieToolTest : public HuisserieFixture {
protected:
  // The live frames (3-D accessories) of the database, by id.
  std::vector<std::uint32_t> Cadres()
  {
    std::vector<std::uint32_t> out;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == elemtype::kAccessoire3D && e->GetDeces() == 0)
        out.push_back(id);
    Base().Unlock();
    return out;
  }
};

TEST_F(OuvHuisserieToolTest, PressAndReleaseInPlace_PlacesTheOpeningSizedByTheLibraryAndItsFrame)
{
  const std::uint32_t wall = AddWall(-200, 200, -10, 10, 0, 250);
  HuiParam* frames = doc->GetPreferences()->fHuiParam;
  frames->fAngle.Set(90);
  frames->fScale.Set(1);
  // The tool must pass over this width and height: the opening is checked against kHi - kLo
  // instead.
  settings->fWidth.Set(30);
  settings->fHeight.Set(40);
  ASSERT_EQ(Cmd(1121), kCmdDone);
  auto* tool = static_cast<FoncCrOuvHui*>(Tool());
  Move(0, 0);
  Press(0, 0);
  EXPECT_EQ(tool->GetNbClicsMax(), 2) << "the press placed the opening";
  const std::uint32_t opening = tool->GetOuvPlacee();
  ASSERT_NE(opening, 0u);
  Release(0, 0);
  EXPECT_EQ(tool->GetNbClicsMax(), 1) << "the release placed the frame";
  EXPECT_EQ(tool->GetNbClics(), 0);

  Ouv* o = OuvN(opening);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetIDPere(), wall);
  const Boite box = BoiteDe(*o);
  EXPECT_NEAR(box.max.x - box.min.x, kHi.x - kLo.x, 1e-6) << "the width from the library, not the settings";
  // The bottom lies 80 above the wall's foot at z = 0, and the top follows from the height of the
  // library's box.
  EXPECT_NEAR(box.min.z, 80, 1e-6);
  EXPECT_NEAR(box.max.z, 80 + kHi.z - kLo.z, 1e-6);
  Base().Unlock();

  const auto placed = Cadres();
  ASSERT_EQ(placed.size(), 1u);
  auto* frame = static_cast<Accessoire3D*>(Base().GetElem(placed[0]));
  EXPECT_EQ(frame->GetIDPere(), opening);
  EXPECT_EQ(frame->GetBibID(), 1u);
  // Taille(1, 3) is the room for one point and three parameters, the same counts that are read
  // back below.
  EXPECT_EQ(frame->GetTaille(), sizeof(Accessoire3D) + Historique::Taille(1, 3)) << "a frame keeps its history";
  Historique* h = nullptr;
  ASSERT_EQ(frame->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), 1750u);
  EXPECT_EQ(h->GetNbPntC(), 1u);
  double angle = 0;
  double type = -1;
  double scale = 0;
  h->GetParam(&angle, 1);
  h->GetParam(&type, 2);
  h->GetParam(&scale, 3);
  // Angle and scale are kept in thousandths: the 90 and 1 set above come back as 90000 and 1000.
  EXPECT_EQ(angle, 90000);
  EXPECT_EQ(type, static_cast<std::int16_t>(frames->fInsertionPoint));
  EXPECT_EQ(scale, 1000);
  Base().Unlock();
  EXPECT_FALSE(Base().IsLocked());
}

TEST_F(OuvHuisserieToolTest, PressBesideTheWall_298AndTheFirstStageAgain)
{
  AddWall(-200, 200, -10, 10, 0, 250);
  ASSERT_EQ(Cmd(1121), kCmdDone);
  auto* tool = static_cast<FoncCrOuvHui*>(Tool());
  Move(0, 0);
  Move(290, 0);
  // Taken after the moves, so the comparison covers the press and the release alone.
  const EtatBase before = Etat();
  Press(290, 0);
  EXPECT_TRUE(ShowsMessage(298));
  Release(290, 0);
  EXPECT_TRUE(ShowsMessage(298)) << "the release runs the first stage again";
  EXPECT_EQ(Etat(), before);
  EXPECT_EQ(tool->GetNbClicsMax(), 1);
  EXPECT_TRUE(Cadres().empty());
}

TEST_F(OuvHuisserieToolTest, PlacedOpeningUndoneBeforeTheRelease_NoFrameAndTheFirstStage)
{
  AddWall(-200, 200, -10, 10, 0, 250);
  ASSERT_EQ(Cmd(1121), kCmdDone);
  auto* tool = static_cast<FoncCrOuvHui*>(Tool());
  Move(0, 0);
  Press(0, 0);
  ASSERT_NE(tool->GetOuvPlacee(), 0u);
  // The undo removes the opening while the tool still waits for the release, so the id noted at
  // the press no longer leads to a live opening.
  Base().Undo(doc);
  // Read after the undo, so equality means that the release itself changed nothing.
  const EtatBase before = Etat();
  Release(0, 0);
  EXPECT_EQ(Etat(), before);
  // A lost opening ends the second stage without a frame, so the tool does not go on waiting to
  // fill it.
  EXPECT_EQ(tool->GetNbClicsMax(), 1);
  EXPECT_TRUE(Cadres().empty());
}

}  // namespace
}  // namespace kuvtest
