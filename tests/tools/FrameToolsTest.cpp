// The door and window frame tools on an opening of a wall: placing, erasing, taking over, editing,
// turning, swapping and opening frames.
#include "AccToolsFixture.h"

#include "database/Historique.h"
#include "platform/framework/Input.h"
#include "tools/FoncHuisserie.h"

#include <cmath>

namespace kuvtest {
namespace {

class FrameTools : public AccToolsFixture {
protected:
  void SetUp() override
  {
    AccToolsFixture::SetUp();
    wall = AddWall(-200, 200, 0, 20, 0, 250);
    opening = AddOuv(wall, -50, 50, 0, 20, 0, 200);
  }

  // Clicks command on the opening.
  void Sur(std::int16_t command)
  {
    ASSERT_EQ(Cmd(command), kCmdDone) << command;
    ClickOn(opening, XPoint3(0, 0, 100));
  }
  std::uint32_t PoseCadre()
  {
    Sur(1750);
    return Base().GetNbElem();
  }
  // The frame children of the opening.
  std::vector<std::uint32_t> Cadres()
  {
    std::vector<std::uint32_t> ids;
    ElemBase* o = Base().GetElem(opening);
    for (ElemBase* c = o->GetFirstEnfant(); c != nullptr; c = o->GetNextEnfant(c))
      if (c->GetType() == elemtype::kAccessoire3D)
        ids.push_back(c->GetID());
    Base().Unlock();
    return ids;
  }
  Accessoire3D& Cadre(std::uint32_t id)
  {
    auto* frame = static_cast<Accessoire3D*>(Base().GetElem(id));
    Base().Unlock();
    return *frame;
  }

  std::uint32_t wall = 0;
  std::uint32_t opening = 0;
};

// Two placements give the opening two frame children, each keeping its history whatever the
// recording switch says; one erase removes both, and one undo brings them back.
TEST_F(FrameTools, TwoFramesInOneOpeningAreErasedTogetherAndComeBackWithOneUndo)
{
  GardeHistoriques(false);
  const std::uint32_t first = PoseCadre();
  const std::uint32_t second = PoseCadre();
  ASSERT_EQ(Cadres(), (std::vector<std::uint32_t>{first, second}));
  for (std::uint32_t id : {first, second}) {
    Accessoire3D& frame = Cadre(id);
    EXPECT_EQ(frame.GetIDPere(), opening);
    EXPECT_EQ(frame.GetTaille(), sizeof(Accessoire3D) + 12 + 68 + 3 * 8);
    EXPECT_EQ(frame.GetHistoriquePos()->GetNumFonction(), 1750u);
    EXPECT_TRUE(frame.Is(Accessoire::kHuisserie));
  }
  const EtatBase placed = Etat();
  Sur(1751);
  EXPECT_TRUE(Cadres().empty());
  EXPECT_EQ(Compte(elemtype::kAccessoire3D), 0u);
  EXPECT_FALSE(Base().IsLocked());
  Base().Undo(doc);
  EXPECT_EQ(Etat().hash, placed.hash);
}

// The placing tool adds nothing over an element that is no opening, and the picking tools say
// what is missing.
TEST_F(FrameTools, MissingOpeningsAndFramesAreRefusedWithTheirMessages)
{
  const EtatBase before = Etat();
  ASSERT_EQ(Cmd(1750), kCmdDone);
  ClickOn(wall, XPoint3(150, 0, 100));
  EXPECT_EQ(Etat(), before) << "a wall point is no opening point";
  struct Case {
    std::int16_t command;
    bool onOpening;
    std::int16_t message;
  };
  const Case cases[] = {{1753, false, 159}, {1753, true, 187}, {1754, true, 187}, {1758, true, 187},
                        {1755, true, 187},  {1757, true, 187}, {1751, false, 159}};
  for (const Case& c : cases) {
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    if (c.onOpening)
      ClickOn(opening, XPoint3(0, 0, 100));
    else
      ClickOn(wall, XPoint3(150, 0, 100));
    EXPECT_TRUE(ShowsMessage(c.message)) << c.command << ": " << StatusLine();
    EXPECT_EQ(Etat().hash, before.hash) << c.command;
  }
}

// Four turns of one frame: mirror, mirror and half turn, mirror, mirror and half turn.
TEST_F(FrameTools, RotHuiAlternatesMirrorAndMirrorWithHalfTurn)
{
  const std::uint32_t id = PoseCadre();
  const double start = Cadre(id).GetOrientation();
  ASSERT_EQ(Cmd(1754), kCmdDone);
  struct Step {
    bool mirrored;
    double turned;
  };
  const Step steps[] = {{true, 0}, {false, 180}, {true, 180}, {false, 0}};
  for (const Step& s : steps) {
    ClickOn(opening, XPoint3(0, 0, 100));
    const Accessoire3D& frame = Cadre(id);
    EXPECT_EQ(frame.Is(Accessoire3D::kRetourne), s.mirrored);
    EXPECT_NEAR(std::fmod(frame.GetOrientation() - start + 360.0, 360.0), s.turned, 1e-9);
  }
  EXPECT_EQ(static_cast<FoncRotHui*>(Tool())->GetCompteur(), 0);
}

// Turning a frame is a change of its own: each turn takes one undo step, which takes back that turn
// only and leaves the frame's placement.
TEST_F(FrameTools, EachTurnOfAFrameTakesOneUndoStepThatUndoesOnlyIt)
{
  for (std::int16_t command : {1754, 1758}) {
    SCOPED_TRACE(command);
    const std::uint32_t id = PoseCadre();
    const EtatBase placed = Etat();
    ASSERT_EQ(Cmd(command), kCmdDone);
    ClickOn(opening, XPoint3(0, 0, 100));
    const EtatBase turned = Etat();
    EXPECT_NE(turned.hash, placed.hash);
    EXPECT_EQ(turned.undoLevels, placed.undoLevels + 1);
    Base().Undo(doc);
    EXPECT_EQ(Etat().hash, placed.hash) << "the undo takes back the turn, not the placement";
    EXPECT_NE(Base().GetElem(id), nullptr);
    Base().Unlock();
    Base().Redo(doc);
    EXPECT_EQ(Etat().hash, turned.hash);
  }
}

// 1756 steps to the neighbouring entry and wraps, backwards with Option; 1755 keeps to the folder,
// so the only frame of its folder stays; one undo takes back one swap.
TEST_F(FrameTools, PermuteHuiWrapsAndKeepsToTheFolder)
{
  const std::uint32_t id = PoseCadre();
  struct Case {
    std::int16_t command;
    std::uint32_t from;
    bool option;
    std::uint32_t to;
  };
  const Case cases[] = {{1756, 3, false, 1}, {1756, 1, true, 3}, {1756, 2, false, 3}, {1755, 3, false, 3}, {1755, 1, false, 2}};
  for (const Case& c : cases) {
    Cadre(id).SetBibID(c.from);
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    platform::input::SetModifiers(c.option ? platform::kOptionKey : 0);
    ClickOn(opening, XPoint3(0, 0, 100));
    platform::input::SetModifiers(0);
    EXPECT_EQ(Cadre(id).GetBibID(), c.to) << c.command << " from " << c.from;
    Base().Undo(doc);
    EXPECT_EQ(Cadre(id).GetBibID(), c.from) << "one undo takes back the swap";
  }
}

// The edit tool opens the frame's dialog through its registration point; the take-over tool copies
// the frame's library and attributes into the settings and leaves after one click.
TEST_F(FrameTools, EditOpensTheFrameDialogAndTakeOverCopiesTheFrameSettings)
{
  PropertyDialogDouble dialog(1052);
  const std::uint32_t id = PoseCadre();
  Accessoire3D& frame = Cadre(id);
  frame.SetBibID(3);
  frame.SetReference(77);
  Sur(1753);
  EXPECT_EQ(dialog.calls, 1);
  EXPECT_EQ(dialog.edited, id);
  HuiParam& s = *doc->GetPreferences()->fHuiParam;
  ASSERT_EQ(Cmd(1700), kCmdDone);
  Sur(1752);
  EXPECT_EQ(static_cast<std::uint32_t>(s.fLibrary), 3u);
  EXPECT_EQ(static_cast<std::int32_t>(s.fReference), 77);
  EXPECT_EQ(Tool()->GetCommand(), 1700u) << "a one-shot tool gives way after its click";
}

TEST_F(FrameTools, OpenHuiOpensTheFramesLibrary)
{
  const std::uint32_t id = PoseCadre();
  Cadre(id).SetBibID(3);
  const std::size_t documents = application->GetDocuments().size();
  Sur(1757);
  ASSERT_EQ(application->GetDocuments().size(), documents + 1);
  auto* opened = dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetFile()->GetPath().filename(), "c.kf01");
}

}  // namespace
}  // namespace kuvtest
