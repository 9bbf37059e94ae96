// A mask list hiding a group of objects: asking its coarse member child by child, and its runs of
// neighbours by what the runs before left visible, skips only what its members would not hide.
#include "EngineAreaSupport.h"
#include "EngineObjectSupport.h"
#include "PartitionSupport.h"
#include "VisibilityOracle.h"
#include "VolumeSupport.h"

#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/MasqueGlobal.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/VolFac.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class MaskTraversalTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }
};

// The objects of one scene: per box a sub-group of its twelve edges, then loose segments across.
struct Objets {
  explicit Objets(std::vector<oracle::Polygon> const& faces, std::vector<std::array<XPoint3, 2>> const& loose)
    : area(std::size_t{1} << 21)
  {
    group = area.Place<PersGroupe>();
    group->Init((std::uint32_t{1} << 20));
    for (std::size_t b = 0; b + 6 <= faces.size(); b += 6) {
      PersGroupe* sub = group->GetSGroupe();
      for (std::size_t f = b; f < b + 6; ++f)
        for (std::size_t i = 0; i < 4; ++i)
          sub->AjouteSeg(faces[f][i], faces[f][(i + 1) % 4], Attribut());
      group->AjouteLeSuivant();
    }
    for (auto const& s : loose)
      group->AjouteSeg(s[0], s[1], Attribut());
  }
  std::vector<PersSeg*> Segments() const { return FeuillesDe<PersSeg>(group); }
  EngineArea area;
  PersGroupe* group;
};

// Every occluder of a list of hiding lists, applied to the segment with no coarse test at all.
void ToutAppliquer(EqListe& list, PersSeg& s)
{
  for (EqPers* m = list.GetFirst(); m; m = list.GetNext(m)) {
    if (auto* nested = dynamic_cast<EqListe*>(m)) {
      ASSERT_EQ(nested->GetVue(), kCA);
      ToutAppliquer(*nested, s);
    } else {
      m->PartVisible(s);
    }
  }
}

// Hides the groups of the scene's objects through the list, child by child as the run does, and
// checks each segment against every occluder applied to it in turn; answers how many segments are
// left partly hidden.
int CompareAuToutAppliquer(EqListe& list, std::vector<oracle::Polygon> const& faces,
                           std::vector<std::array<XPoint3, 2>> const& loose, int trial)
{
  Objets traversed(faces, loose);
  Objets reference(faces, loose);
  for (PersObj* child = traversed.group->GetFirst(); child; child = traversed.group->GetNext(child))
    list.PartVisible(*child);
  std::vector<PersSeg*> const got = traversed.Segments();
  std::vector<PersSeg*> const expected = reference.Segments();
  EXPECT_EQ(got.size(), expected.size());
  int partial = 0;
  for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "trial " << trial << " segment " << i);
    ToutAppliquer(list, *expected[i]);
    EXPECT_EQ(got[i]->GetNbSousElement(), expected[i]->GetNbSousElement());
    for (std::int32_t k = 0; k < got[i]->GetNbSousElement() && k < expected[i]->GetNbSousElement(); ++k) {
      EXPECT_EQ(got[i]->GetDebutSousElement(k), expected[i]->GetDebutSousElement(k));
      EXPECT_EQ(got[i]->GetFinSousElement(k), expected[i]->GetFinSousElement(k));
    }
    partial += got[i]->GetNbSousElement() > 0 && got[i]->VisibleGlobal() == kPA ? 1 : 0;
  }
  return partial;
}

}  // namespace

TEST_F(MaskTraversalTest, ChildByChildTheListHidesExactlyWhatEachOccluderHides)
{
  oracle::Generator gen(23);
  int partial = 0;
  for (int trial = 0; trial < 24; ++trial) {
    std::vector<oracle::Polygon> faces;
    oracle::Scene scene;
    for (int b = 0; b < 5; ++b) {
      auto const [a, v, c] = gen.BoxEdges();
      gen.Box(scene, XPoint3(gen.U(-120, 120), gen.U(-120, 120), gen.U(-60, 60)), a, v, c);
    }
    std::vector<std::array<XPoint3, 2>> loose;
    for (int k = 0; k < 20; ++k)
      loose.push_back({XPoint3(gen.U(-150, 150), gen.U(-150, 150), gen.U(-80, 80)),
                       XPoint3(gen.U(-150, 150), gen.U(-150, 150), gen.U(-80, 80))});
    PVec3 const eye = gen.Observer(trial % 3 != 0);

    // One sub-group of volumes per box, so that the mask holds one list per box under its coarse member.
    GroupeTest volumes;
    for (std::size_t b = 0; b < scene.faces.size(); b += 6) {
      VolGroupe* sub = volumes.group->GetSGroupe();
      for (std::size_t f = b; f < b + 6; ++f)
        sub->AjouteFac4(scene.faces[f].data());
      volumes.group->AjouteLeSuivant();
    }
    MasqueRun run(eye);
    volumes.group->CalculMasque(run.prm);

    partial += CompareAuToutAppliquer(*run.t.list, scene.faces, loose, trial);
  }
  // The scenes hide parts of many segments, not only whole ones or nothing.
  EXPECT_GT(partial, 100);
}

// Boxes in a row going away from the eye, the farthest first, their occluders fed as the run feeds elements: by runs of
// neighbours, each run a list whose coarse member is the pyramid around the run's box and which hands
// whole groups to its members. An object hidden by the near boxes is no longer asked by the far ones'
// runs, and nothing that one of them hides is missed.
TEST_F(MaskTraversalTest, RunsOfNeighboursAskedByWhatIsLeftVisibleHideWhatEachOccluderHides)
{
  oracle::Generator gen(29);
  int partial = 0;
  for (int trial = 0; trial < 24; ++trial) {
    PVec3 const eye = gen.Observer(trial % 3 != 0);
    XVecteur3 away(-eye.GetPoint().x, -eye.GetPoint().y, -eye.GetPoint().z);
    if (!eye.IsPoint())
      away = XVecteur3(-eye.GetVecteur().x, -eye.GetVecteur().y, -eye.GetVecteur().z);
    away.Normer(45);
    oracle::Scene scene;
    constexpr int kBoxes = 8;
    for (int b = 0; b < kBoxes; ++b) {
      auto const [a, v, c] = gen.BoxEdges();
      XPoint3 const o = XPoint3(gen.U(-25, 25), gen.U(-25, 25), gen.U(-25, 25)) + away * (kBoxes / 2.0 - b);
      gen.Box(scene, o, a, v, c);
    }
    std::vector<std::array<XPoint3, 2>> loose;
    for (int k = 0; k < 10; ++k)
      loose.push_back({XPoint3(gen.U(-150, 150), gen.U(-150, 150), gen.U(-150, 150)),
                       XPoint3(gen.U(-150, 150), gen.U(-150, 150), gen.U(-150, 150))});

    MasqueRun run(eye, true, 65536);
    std::vector<std::unique_ptr<GroupeTest>> volumes;
    constexpr std::size_t kParRun = 2 * 6;
    for (std::size_t first = 0; first < scene.faces.size(); first += kParRun) {
      EqListe* parent = run.prm.GetMasque();
      EqListe* list = parent->GetSGroupe(parent->GetVue());
      ASSERT_NE(list, nullptr);
      Envelope box;
      box.InitVide();
      volumes.push_back(std::make_unique<GroupeTest>());
      for (std::size_t b = first; b < first + kParRun; b += 6) {
        VolGroupe* sub = volumes.back()->group->GetSGroupe();
        for (std::size_t f = b; f < b + 6; ++f) {
          sub->AjouteFac4(scene.faces[f].data());
          box.Ajoute(4, scene.faces[f].data());
        }
        volumes.back()->group->AjouteLeSuivant();
      }
      double const marge = MargeDesPaquets();
      XVecteur3 const widen(marge, marge, marge);
      Envelope large;
      large.InitMinMax(box.GetMin() - widen, box.GetMax() + widen);
      list->SetParEnfant(false);
      AjouteGlobal(*list, large, eye, list->GetVue());
      run.prm.SetMasque(list);
      volumes.back()->group->CalculMasque(run.prm);
      run.prm.SetMasque(parent);
      parent->AjouteLeSuivant();
    }
    partial += CompareAuToutAppliquer(*run.t.list, scene.faces, loose, trial);
  }
  EXPECT_GT(partial, 50);
}
