// A mask list hiding a group of objects: asking its coarse member child by child skips only what
// its members would not hide.
#include "EngineAreaSupport.h"
#include "PartitionSupport.h"
#include "VisibilityOracle.h"
#include "VolumeSupport.h"

#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/VolFac.h"

#include <gtest/gtest.h>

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
  std::vector<PersSeg*> Segments() const
  {
    std::vector<PersSeg*> out;
    Walk(group, out);
    return out;
  }
  static void Walk(PersGroupe* g, std::vector<PersSeg*>& out)
  {
    for (PersObj* o = g->GetFirst(); o; o = g->GetNext(o)) {
      if (o->GetType() == PersObj::kGroupe)
        Walk(static_cast<PersGroupe*>(o), out);
      else
        out.push_back(static_cast<PersSeg*>(o));
    }
  }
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

    Objets traversed(scene.faces, loose);
    Objets reference(scene.faces, loose);
    for (PersObj* child = traversed.group->GetFirst(); child; child = traversed.group->GetNext(child))
      run.t.list->PartVisible(*child);
    std::vector<PersSeg*> const got = traversed.Segments();
    std::vector<PersSeg*> const expected = reference.Segments();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << " segment " << i);
      ToutAppliquer(*run.t.list, *expected[i]);
      ASSERT_EQ(got[i]->GetNbSousElement(), expected[i]->GetNbSousElement());
      for (std::int32_t k = 0; k < got[i]->GetNbSousElement(); ++k) {
        EXPECT_EQ(got[i]->GetDebutSousElement(k), expected[i]->GetDebutSousElement(k));
        EXPECT_EQ(got[i]->GetFinSousElement(k), expected[i]->GetFinSousElement(k));
      }
      partial += got[i]->GetNbSousElement() > 0 && got[i]->VisibleGlobal() == kPA ? 1 : 0;
    }
  }
  // The scenes hide parts of many segments, not only whole ones or nothing.
  EXPECT_GT(partial, 100);
}
