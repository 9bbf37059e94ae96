// One element's occluder list asked child by child: each face and segment, already partly hidden or
// not, is cut exactly as each member of the list would cut it on its own, whatever the kind of member
// (a clip list reopening a shadow, a plain occluder, a nested hiding list) and whichever cut it first.
#include "EngineAreaSupport.h"
#include "EngineObjectSupport.h"
#include "RunSupport.h"

#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmPers.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr double M = 100000.0;
constexpr std::uint32_t kCapacite = 16384;

class ElementListTraversalTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(InitPers(), 0); }
  void TearDown() override { DeleteBufPers(); }
};

// The six planes of a box, facing out: as an occluder it hides what lies inside.
std::array<XPlan, 6> Boite(XPoint3 const& lo, XPoint3 const& hi)
{
  return {XPlan(lo, XVecteur3(-1, 0, 0)), XPlan(hi, XVecteur3(1, 0, 0)), XPlan(lo, XVecteur3(0, -1, 0)),
          XPlan(hi, XVecteur3(0, 1, 0)),  XPlan(lo, XVecteur3(0, 0, -1)), XPlan(hi, XVecteur3(0, 0, 1))};
}

// The same box facing in: as a clip region it keeps what lies inside.
std::array<XPlan, 6> BoiteClip(XPoint3 const& lo, XPoint3 const& hi)
{
  std::array<XPlan, 6> planes = Boite(lo, hi);
  for (XPlan& q : planes)
    q.Inverser();
  return planes;
}

// A wall's list: its shadow as the coarse member, then the shadow reopened through a window (a clip
// list), an occluder hiding more behind, and a nested hiding list, all within the shadow.
struct ListeElement {
  ListeElement() : area(std::size_t{kCapacite} * PrmPers::kOctetsParTaille)
  {
    list = area.Place<EqListe>();
    list->Init(kCapacite, kCA);
    auto const ombre = Boite(XPoint3(0, 0, 0), XPoint3(10 * M, 40 * M, 3 * M));
    list->AjouteFac(6, ombre.data());
    EqListe* reouverte = list->GetSGroupe(kVI, kPA);
    auto const derriere = Boite(XPoint3(0, 0.25 * M, 0), XPoint3(10 * M, 40 * M, 3 * M));
    reouverte->AjouteFac(6, derriere.data());
    // The window's own list, bounded by a coarse clip around it that a piece outside never passes.
    EqListe* trou = reouverte->GetSGroupe(kVI);
    auto const autour = BoiteClip(XPoint3(1.9 * M, -1 * M, 0.8 * M), XPoint3(3.3 * M, 41 * M, 2.4 * M));
    trou->AjouteClip(6, autour.data());
    auto const fenetre = BoiteClip(XPoint3(2 * M, -1 * M, 0.9 * M), XPoint3(3.2 * M, 41 * M, 2.3 * M));
    trou->AjouteClip(6, fenetre.data());
    reouverte->AjouteLeSuivant();
    list->AjouteLeSuivant();
    auto const plus = Boite(XPoint3(5 * M, 0.5 * M, 0), XPoint3(9 * M, 40 * M, 1.5 * M));
    list->AjouteFac(6, plus.data());
    EqListe* imbriquee = list->GetSGroupe(kCA, kPA);
    auto const bas = Boite(XPoint3(1 * M, 0.5 * M, 0), XPoint3(8 * M, 40 * M, 0.5 * M));
    imbriquee->AjouteFac(6, bas.data());
    list->AjouteLeSuivant();
  }
  EngineArea area;
  EqListe* list;
};

// A face parallel to the wall at depth y, over [x0, x1] × [z0, z1].
std::array<XPoint3, 4> Face(double y, double x0, double x1, double z0, double z1)
{
  return {XPoint3(x0, y, z0), XPoint3(x1, y, z0), XPoint3(x1, y, z1), XPoint3(x0, y, z1)};
}

// Faces and segments behind and across the wall, in one group with a sub-group, some first cut by a
// box that hides their left part so that they are asked by what is left visible of them.
struct Objets {
  explicit Objets(bool precoupe) : area(std::size_t{1} << 22)
  {
    group = area.Place<PersGroupe>();
    group->Init(std::uint32_t{1} << 20);
    PersGroupe* sub = group->GetSGroupe();
    for (auto const& f : {Face(1 * M, -1 * M, 11 * M, 0.2 * M, 2.8 * M), Face(3 * M, 1.5 * M, 4 * M, 1 * M, 2 * M),
                          Face(6 * M, 6 * M, 8 * M, 0.2 * M, 1 * M), Face(10 * M, 2.5 * M, 7 * M, 1.6 * M, 2.6 * M)})
      sub->AjouteFac(f.data(), Attribut());
    sub->AjouteSeg(XPoint3(-1 * M, 2 * M, 1.2 * M), XPoint3(11 * M, 2 * M, 1.2 * M), Attribut());
    sub->AjouteSeg(XPoint3(2.6 * M, -2 * M, 1.5 * M), XPoint3(2.6 * M, 30 * M, 1.5 * M), Attribut());
    group->AjouteLeSuivant();
    auto const floor = std::array<XPoint3, 4>{XPoint3(0.5 * M, -2 * M, 0.3 * M), XPoint3(9.5 * M, -2 * M, 0.3 * M),
                                              XPoint3(9.5 * M, 20 * M, 0.3 * M), XPoint3(0.5 * M, 20 * M, 0.3 * M)};
    group->AjouteFac(floor.data(), Attribut());
    group->AjouteSeg(XPoint3(4 * M, 8 * M, 0.1 * M), XPoint3(9 * M, 8 * M, 2.9 * M), Attribut());
    group->AjouteSeg(XPoint3(2.2 * M, 5 * M, 2.5 * M), XPoint3(3 * M, 5 * M, 0.95 * M), Attribut());
    if (!precoupe)
      return;
    pre = preArea.Place<EqListe>();
    pre->Init(kCapacite, kCA);
    pre->AjouteFixe(kPA);
    auto const gauche = Boite(XPoint3(-5 * M, -5 * M, -1 * M), XPoint3(2.4 * M, 50 * M, 1.1 * M));
    pre->AjouteFac(6, gauche.data());
    pre->PartVisible(*group);
  }
  std::vector<PersObj*> Feuilles() const { return FeuillesDe(group); }
  EngineArea area;
  EngineArea preArea{std::size_t{kCapacite} * PrmPers::kOctetsParTaille};
  EqListe* pre = nullptr;
  PersGroupe* group;
};

}  // namespace

TEST_F(ElementListTraversalTest, EachLeafIsCutExactlyAsEachMemberAloneCutsIt)
{
  for (bool precoupe : {false, true}) {
    SCOPED_TRACE(precoupe ? "partly hidden first" : "wholly visible first");
    ListeElement element;
    Objets traversed(precoupe);
    Objets reference(precoupe);
    element.list->PartVisible(*traversed.group);
    std::vector<PersObj*> const expected = reference.Feuilles();
    ASSERT_EQ(traversed.Feuilles().size(), expected.size());
    int changed = 0;
    for (PersObj* leaf : expected) {
      bool const visible = leaf->VisibleGlobal() == kVI;
      for (EqPers* m = element.list->GetFirst(); m && !leaf->WhollyHidden(); m = element.list->GetNext(m))
        m->PartVisible(*leaf);
      changed += visible && leaf->VisibleGlobal() != kVI ? 1 : 0;
    }
    std::vector<double> got;
    std::vector<double> want;
    Description(*traversed.group, got);
    Description(*reference.group, want);
    EXPECT_EQ(got, want);
    // The members hide some of most leaves left wholly visible before.
    EXPECT_GE(changed, 4);
  }
}
