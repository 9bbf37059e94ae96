// The mesh tool: two picks make a prism-shaped mesh whose history holds each pick as a wall face
// or a free point and the 3 m length, added with one undo step and rebuilt unchanged.
#include "ToolHarness.h"
#include "WallFixtures.h"

#include "database/BaseDD.h"
#include "database/Historique.h"
#include "elements/building/MultiFace.h"

#include <vector>

namespace kuvtest {
namespace {

class MeshToolTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    // A wall along x whose side faces lie at y = 110 (face 0) and y = 90 (face 2).
    wall = AjouteMur(Base(), XPoint3(-200, 100, 0), XPoint3(200, 100, 0), 20, 250);
    Move(-150, -150);
  }
  std::uint32_t wall = 0;
};

TEST_F(MeshToolTest, TwoPicksMakeThePrismWithOneUndoStep_FacesOrFreePoints)
{
  struct Pick {
    double x, y;
    PntCType kind;
    std::int32_t face;
  };
  struct Case {
    const char* name;
    Pick first, second;
  } const cases[] = {
      {"two free points", {-100, -150, eLibre, 0}, {100, -150, eLibre, 0}},
      {"a face of the wall on each side", {-100, 109, eElement, 0}, {100, 91, eElement, 2}},
      {"a free point and a face", {-100, -150, eLibre, 0}, {100, 109, eElement, 0}},
  };
  for (bool keep : {true, false}) {
    GardeHistoriques(keep);
    for (Case const& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (keep ? ", histories on" : ", histories off"));
      const EtatBase before = Etat();
      ASSERT_EQ(Cmd(MultiFace::kPrisme), kCmdDone);
      for (Pick const& p : {c.first, c.second}) {
        Move(p.x, p.y);
        Click(p.x, p.y);
      }
      const EtatBase after = Etat();
      ASSERT_EQ(after.nbElem, before.nbElem + 1);
      EXPECT_EQ(after.undoLevels, before.undoLevels + 1);
      EXPECT_EQ(Tool()->GetNbClics(), 0);
      auto* mesh = dynamic_cast<MultiFace*>(Base().GetElem(after.nbElem));
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->GetNbPoint(), 6u);
      EXPECT_EQ(mesh->GetNbSegment(), 9u);
      EXPECT_EQ(mesh->GetNbFacette3(), 2u);
      EXPECT_EQ(mesh->GetNbFacette4(), 3u);
      // The gable stands 3 m over the middle of the picks.
      EXPECT_NEAR(mesh->GetPoint(2).z, 300000.0, 1e-6);
      Historique* h = nullptr;
      if (keep) {
        ASSERT_EQ(mesh->GetHistorique(&h), 0);
        EXPECT_EQ(h->GetNumFonction(), MultiFace::kPrisme);
        double length = 0;
        h->GetParam(&length, 1);
        EXPECT_EQ(length, 300000.0);
        Pick const picks[2] = {c.first, c.second};
        for (std::int16_t k = 0; k < 2; ++k) {
          PntC point;
          ASSERT_EQ(h->GetPntC(&point, k + 1), 0);
          EXPECT_EQ(point.GetType(), picks[k].kind) << "pick " << k + 1;
          if (picks[k].kind == eElement) {
            EXPECT_EQ(point.GetId1(), wall) << "pick " << k + 1;
            EXPECT_EQ(point.GetMod1(), picks[k].face) << "pick " << k + 1;
          }
        }
      } else {
        EXPECT_NE(mesh->GetHistorique(&h), 0);
      }
      Base().Unlock();
      // Rebuilding every history right after changes no record.
      Base().ExecuteAllHistorique(1);
      Base().Unlock();
      EXPECT_EQ(Etat(), after);
      Base().Undo(doc);
      EXPECT_EQ(Etat().hash, before.hash);
      EXPECT_FALSE(Base().IsLocked());
    }
  }
}

TEST_F(MeshToolTest, PicksTooCloseMakeNothingAndSayWhy)
{
  const EtatBase before = Etat();
  ASSERT_EQ(Cmd(MultiFace::kPrisme), kCmdDone);
  ClickAt(XPoint3(-100, -150, 0));
  ClickAt(XPoint3(-100, -150, 0.5));
  EXPECT_EQ(Etat(), before);
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Tool()->GetNbClics(), 0);
  EXPECT_FALSE(Base().IsLocked());
}

}  // namespace
}  // namespace kuvtest
