// The explode command and the contour-line command on a document: which elements take part, what
// replaces them, a reservation that fails, and the mesh of the cut lines.
#include "ShellFixture.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Element3D.h"
#include "drawing/ProcAction.h"
#include "elements/building/MaillageFabrique.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"
#include "shell/ProcExploseTaille.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace kuvtest {
namespace {

// An element of any type code that explodes into a number of segments and one arc, and whose cut by
// the working plane is a number of segments.
class ScriptedElem : public Element3D {
public:
  ScriptedElem(std::uint32_t type, std::uint32_t segments, std::uint32_t cuts)
      : fType(type), fSegments(segments), fCuts(cuts)
  {
    // The record size must cover the derived class, whose three fields come on top of those of
    // Element3D.
    taille = tailleMax = sizeof(ScriptedElem);
  }
  std::uint32_t GetType() const override { return fType; }
  void GetName(char* name) override { std::strcpy(name, "Scripted"); }
  // Draws the segments first and the arc last, and hands the first non-zero answer back at once,
  // so an action can stop the run. With two segments an action gets three calls.
  std::int32_t DoExplosion(ProcAction& p) const override
  {
    for (std::uint32_t i = 0; i < fSegments; ++i)
      if (std::int32_t answer = p.ActionSeg({double(i), 0, 0}, {double(i), 10, 0}); answer != 0)
        return answer;
    return p.ActionArc({10, 0, 0}, {-10, 0, 0}, {0, 10, 0});
  }
  // Ignores the answers of the action, unlike DoExplosion. Cut i runs from (i, 0, 0) to (i, 5, 0),
  // which lets the contour test tell the points apart.
  std::int32_t DoExplosionGreen(ProcDessin& p) const override
  {
    for (std::uint32_t i = 0; i < fCuts; ++i)
      p.ActionSeg({double(i), 0, 0}, {double(i), 5, 0});
    return 0;
  }

private:
  std::uint32_t fType;
  std::uint32_t fSegments;
  std::uint32_t fCuts;
};

// A mesh of segments kept by the test: the fabrique records the points and pairs it is given.
class FakeMesh : public Element3D {
public:
  FakeMesh() { taille = tailleMax = sizeof(FakeMesh); }
  std::uint32_t GetType() const override { return 0x10000004; }
  void GetName(char* name) override { std::strcpy(name, "Mesh"); }
};

class FakeMeshFabrique : public MaillageFabrique {
public:
  // The counts do not affect the size, because points and pairs are kept in the fabrique's vectors
  // and not in the record.
  std::uint32_t TailleSegments(std::uint32_t, std::uint32_t) const override { return sizeof(FakeMesh); }
  // Builds the mesh in the place it is given and does not own it. The size passed in replaces the
  // one set by the constructor.
  ElemBase* NouveauSegments(void* place, std::uint32_t size, BaseDD* base, ElemParam* param, std::uint32_t couleur,
                            std::uint32_t n, std::uint32_t m) override
  {
    auto* mesh = new (place) FakeMesh;
    mesh->SetTaille(size);
    mesh->SetTailleMax(size);
    mesh->IElemBase(base, param);
    mesh->FlagON(2);
    made.push_back({n, m});
    colour = couleur;
    return mesh;
  }
  void SetPoint(ElemBase*, std::uint32_t i, XPoint3 const& p) override { points.push_back({i, p}); }
  void SetSegment(ElemBase*, std::uint32_t j, std::uint32_t a, std::uint32_t b) override
  {
    pairs.push_back({j, {a, b}});
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> made;
  std::vector<std::pair<std::uint32_t, XPoint3>> points;
  // Each entry is the segment's index, followed by the indices of its two points.
  std::vector<std::pair<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>> pairs;
  std::uint32_t colour = 0;
};

class ExplosionTest : public ShellFixture {
protected:
  std::uint32_t Add(TKuvDoc* doc, std::uint32_t type, std::uint32_t flags, std::uint32_t segments = 2,
                    std::uint32_t cuts = 0)
  {
    BaseDD* base = doc->GetBase();
    // Releases whatever element a test may still hold before new storage is asked for.
    base->Unlock();
    auto* e = new (base->GetNouveau(sizeof(ScriptedElem))) ScriptedElem(type, segments, cuts);
    e->IElemBase(base, nullptr);
    e->FlagON(flags);
    base->AjouterElement(e, 0, 0);
    base->Unlock();
    return base->GetNbElem();
  }

  // The type codes of the live elements, in order.
  static std::vector<std::uint32_t> Types(TKuvDoc* doc)
  {
    std::vector<std::uint32_t> types;
    BaseDD* base = doc->GetBase();
    // Element numbers start at 1. Killed elements can still occupy a number, so they are skipped,
    // as are numbers that yield no element.
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      if (ElemBase* e = base->GetElem(id); e != nullptr && !e->Is(elemflag::kKilled))
        types.push_back(e->GetType());
    base->Unlock();
    return types;
  }
};

TEST_F(ExplosionTest, OnlySegmentsArcsOpeningsOrGroupsSelected_CreatesNothing)
{
  TKuvDoc* doc = NewDocument();
  // 3 and 10 are the types that segments and arcs get when an element is exploded, as the next
  // test shows; 7 is the one that disappears.
  for (std::uint32_t type : {3u, 10u, 6u, 7u})
    Add(doc, type, elemflag::kSelected);
  EXPECT_EQ(doc->ExploseSelection(), 0);
  EXPECT_EQ(Types(doc), (std::vector<std::uint32_t>{3, 10, 6})) << "nothing made; the group is ungrouped";
}

TEST_F(ExplosionTest, SelectedElement_IsReplacedByWhatItDraws_ButNotOneDrawnWithAnother)
{
  TKuvDoc* doc = NewDocument();
  Add(doc, 0x7201, elemflag::kSelected);
  Add(doc, 0x7202, elemflag::kSelected | 0x800);
  Add(doc, 0x7203, 0);
  EXPECT_EQ(doc->ExploseSelection(), 0);
  EXPECT_EQ(Types(doc), (std::vector<std::uint32_t>{0x7202, 0x7203, 3, 3, 10}));
  BaseDD* base = doc->GetBase();
  // The numbers close up once 0x7201 is gone: 0x7202 and 0x7203 become 1 and 2, and the two
  // segments and the arc take 3 to 5.
  for (std::uint32_t id = 3; id <= 5; ++id)
    EXPECT_TRUE(base->GetElem(id)->Is(elemflag::kSelected)) << "the new elements are selected";
  base->Unlock();
  EXPECT_TRUE(base->IsUndoable()) << "an undo snapshot was taken";
}

TEST_F(ExplosionTest, MeasuringPass_CountsRecordsAndBytesOfWhatWillBeMade)
{
  TKuvDoc* doc = NewDocument();
  Add(doc, 0x7201, elemflag::kSelected, 4);
  ProcExploseTaille taille;
  BaseDD* base = doc->GetBase();
  EXPECT_EQ(ActionExploseTaille(base->GetElem(1), &taille), 0);
  base->Unlock();
  // Four segments and the one arc make five records; the arc is measured as a Cercle.
  EXPECT_EQ(taille.GetNombre(), 5u);
  EXPECT_EQ(taille.GetTaille(), 4 * sizeof(Segment3) + sizeof(Cercle));
}

TEST_F(ExplosionTest, ReservationThatCannotBeHad_LeavesTheDatabaseAsItWas)
{
  TKuvDoc* doc = NewDocument();
  // More segment records than one record store can take.
  const std::uint32_t many = std::uint32_t(0xFFFFFFFFu / sizeof(Segment3)) + 1;
  Add(doc, 0x7201, elemflag::kSelected, many);
  // This element alone would need little room. It must survive too, since the explosion is carried
  // out for the whole selection or not at all.
  Add(doc, 0x7202, elemflag::kSelected, 1);
  EXPECT_EQ(doc->ExploseSelection(), 0);
  EXPECT_EQ(Types(doc), (std::vector<std::uint32_t>{0x7201, 0x7202}));
}

TEST_F(ExplosionTest, ContourLines_OneMeshOfTwoPointsPerCutSegmentOfTheSelection)
{
  FakeMeshFabrique fabrique;
  MaillageFabriqueRegistration::Set(&fabrique);
  TKuvDoc* doc = NewDocument();
  Add(doc, 0x7201, elemflag::kSelected, 0, 2);
  // Not selected, so its five cuts must not be counted: 2 + 1 cuts make 3 segments and 6 points.
  Add(doc, 0x7202, 0, 0, 5);
  Add(doc, 0x7203, elemflag::kSelected, 0, 1);
  EXPECT_EQ(doc->CrCourbeNiveau(), 0);
  ASSERT_EQ(fabrique.made.size(), 1u);
  EXPECT_EQ(fabrique.made[0], (std::pair<std::uint32_t, std::uint32_t>{6, 3}));
  ASSERT_EQ(fabrique.points.size(), 6u);
  // Point 3 is the second end of the second cut, so it comes from i = 1 and lies at (1, 5, 0).
  EXPECT_EQ(fabrique.points[3], (std::pair<std::uint32_t, XPoint3>{3, {1, 5, 0}}));
  ASSERT_EQ(fabrique.pairs.size(), 3u);
  // Segments share no points: the pairs are (0, 1), (2, 3) and (4, 5).
  for (std::uint32_t j = 0; j < 3; ++j)
    EXPECT_EQ(fabrique.pairs[j].second, (std::pair<std::uint32_t, std::uint32_t>{2 * j, 2 * j + 1}));
  EXPECT_EQ(Types(doc).back(), 0x10000004u);
  EXPECT_EQ(fabrique.colour, static_cast<std::uint32_t>(doc->GetPreferences()->fBlocParam->fColour));
  // The registration points to the local fabrique, so it is cleared before that object goes out of
  // scope.
  MaillageFabriqueRegistration::Set(nullptr);
}

TEST_F(ExplosionTest, ContourLines_OfAnUncutSelectionAddAnEmptyMesh)
{
  FakeMeshFabrique fabrique;
  MaillageFabriqueRegistration::Set(&fabrique);
  TKuvDoc* doc = NewDocument();
  Add(doc, 0x7201, elemflag::kSelected, 0, 0);
  EXPECT_EQ(doc->CrCourbeNiveau(), 0);
  ASSERT_EQ(fabrique.made.size(), 1u);
  EXPECT_EQ(fabrique.made[0], (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
  // The selected element stays and the mesh is added beside it; unlike the explode command, this
  // one replaces nothing.
  EXPECT_EQ(Types(doc).size(), 2u);
  MaillageFabriqueRegistration::Set(nullptr);
}

}  // namespace
}  // namespace kuvtest
