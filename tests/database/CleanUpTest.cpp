// The database check and repair (each fault found, reported with its exact line, and repaired), and the
// settings' list indices kept in range.
#include "database/Calque.h"
#include "database/ChercherDoubles.h"
#include "database/CleanUpServices.h"
#include "database/DocumentDoubles.h"
#include "database/ElemParams.h"
#include "database/EnvironnementTrv.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "foundation/XPlan.h"
#include "platform/system/FileName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace cherchertest;
using elemtest::Add;
using elemtest::TestBase;

namespace {

// The kinds' and the engine's answers, scripted per element ID.
class CleanUpDouble final : public CleanUpServices {
public:
  // Constructing the double registers it and keeps the services it displaced, which the destructor
  // puts back. Nested doubles must therefore end in the reverse order of their creation, as local
  // scopes ensure.
  CleanUpDouble() : fPrevious(CleanUpRegistration::Set(this)) {}
  ~CleanUpDouble() override { CleanUpRegistration::Set(fPrevious); }
  // A copy would hold the same fPrevious, and its destructor would unregister the original while a
  // test still relied on it.
  CleanUpDouble(const CleanUpDouble&) = delete;
  CleanUpDouble& operator=(const CleanUpDouble&) = delete;

  bool BlocEstCoherent(ElemBase* bloc) override { return !badBlocs.contains(bloc->GetID()); }
  // Bottom corners at z 0, top corners at z 1.
  void GetPtBasHaut(ElemBase*, XPoint3 bottom[4], XPoint3 top[4]) override
  {
    // Corner 1 is (1, 0) and corner 2 is (1, 1), so the side between them lies at x 1.
    // EstCoplanaire recognises faces by these very coordinates, so the two must change together.
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      bottom[i] = XPoint3{xy[i][0], xy[i][1], 0.0};
      top[i] = XPoint3{xy[i][0], xy[i][1], 1.0};
    }
  }
  void AjusteSurPlan(ElemBase*, XPlan const&, std::uint32_t face) override
  {
    // The list keeps the order of the adjustments. Clearing the flag makes the next EstCoplanaire
    // answer true for that face, as after a real adjustment.
    adjusted.push_back(face);
    if (face == 4)
      bottomWarped = false;
    if (face == 1)
      sideWarped = false;
  }
  bool EstCoplanaire(XPoint3 const face[4]) override
  {
    // The call brings four points and no face number, so the bottom is told by its z being 0 at
    // all four.
    const bool bottom = face[0].z == 0.0 && face[1].z == 0.0 && face[2].z == 0.0 && face[3].z == 0.0;
    // Side face 1 runs from x 1, y 0 to x 1, y 1.
    const bool side1 = face[0].x == 1.0 && face[1].x == 1.0 && face[0].z == 0.0 && face[0].y == 0.0;
    return !(bottom && bottomWarped) && !(side1 && sideWarped);
  }
  bool OuvDansBloc(ElemBase* opening, ElemBase*) override { return !outside.contains(opening->GetID()); }
  XPoint3 GetExtremite(ElemBase* dimension) override
  {
    // A listed dimension ends at (0, 0, 0), which the check must take for a null one; the others
    // end at x 1.
    return nullDimensions.contains(dimension->GetID()) ? XPoint3{} : XPoint3{1.0, 0.0, 0.0};
  }
  // Meshes all share kind 0 here, so two of them under one block make the double that the "second
  // mesh of one kind" case needs.
  std::uint32_t GetTypeMF(ElemBase*) override { return 0; }
  bool HasEnfantRaccord(ElemBase*, std::uint32_t) override { return junctionsPresent; }
  void VisibiliteON(ElemBase* bloc, std::uint32_t mask) override
  {
    shown.push_back(bloc->GetID());
    EXPECT_EQ(mask, 0x3FFFFu);
  }
  bool CercleEstCoherent(ElemBase* arc) override { return !badArcs.contains(arc->GetID()); }
  bool SegmentEstCoherent(ElemBase* segment) override { return !badSegments.contains(segment->GetID()); }

  // IDs are known only once elements are added, so tests fill these sets after adding and before
  // calling CleanUp.
  std::set<std::uint32_t> badBlocs, outside, nullDimensions, badArcs, badSegments;
  bool bottomWarped = false;
  bool sideWarped = false;
  bool junctionsPresent = true;
  std::vector<std::uint32_t> adjusted;
  std::vector<std::uint32_t> shown;

private:
  CleanUpServices* fPrevious;
};

// Each test writes its report into a preferences folder of its own.
class CleanUpTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder carries the test's name, and clearing it first keeps Report from reading the text
    // of an earlier run.
    fFolder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "cleanup" / info->name();
    std::filesystem::remove_all(fFolder);
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned. An unset
    // variable becomes an empty string, and TearDown then sets it empty instead of removing it.
    fPrevious = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", fFolder.c_str(), 1);
  }
  void TearDown() override { ::setenv("XDG_CONFIG_HOME", fPrevious.c_str(), 1); }

  static std::string Report()
  {
    std::FILE* f = platform::fopenInPrefDir("CleanUp.txt", "rb");
    // A missing file gives a text of its own, so a failed comparison tells it from an empty
    // report.
    if (!f)
      return "<none>";
    std::string text;
    char buffer[512];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      text.append(buffer, n);
    std::fclose(f);
    return text;
  }

  std::filesystem::path fFolder;
  std::string fPrevious;
};

// AddFamily calls Child before its definition below.
void Child(BaseDD& base, std::uint32_t father, std::uint32_t child);

// An element of any type code, named as the report names it.
class Named : public Tache {
public:
  Named() { taille = tailleMax = sizeof(Named); }
  void GetName(char* name) override { std::strcpy(name, "Tache"); }
};

std::uint32_t AddKind(BaseDD& base, std::uint32_t type)
{
  // The object stays a Named whatever its type code, so it has no behaviour of a real block or
  // opening; the scripted answers of CleanUpDouble supply that.
  return Add<Named>(base, [&](Named& t) { t.type = type; });
}

// A block with children of the given types, in ID order after it.
std::uint32_t AddFamily(BaseDD& base, std::uint32_t parentType, std::vector<std::uint32_t> const& childTypes)
{
  // The parent is added first: in an empty base it gets ID 1 and the children 2, 3 and so on, the
  // numbers the expected reports quote.
  const std::uint32_t parent = AddKind(base, parentType);
  for (std::uint32_t type : childTypes)
    Child(base, parent, AddKind(base, type));
  return parent;
}

// Elements not killed: killings after the compaction stay until the next one.
std::uint32_t Alive(BaseDD& base)
{
  std::uint32_t n = 0;
  // IDs run from 1 up to and including GetNbElem. A killed element still holds its ID, so
  // GetNbElem alone would count it too.
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    n += base.GetElem(id)->Is(elemflag::kKilled) ? 0u : 1u;
  base.Unlock();
  return n;
}

// Unlocking is left to the caller, once it has finished with the pointer.
ElemBase* E(BaseDD& base, std::uint32_t id)
{
  return base.GetElem(id);
}

// child becomes the last child of father.
void Child(BaseDD& base, std::uint32_t father, std::uint32_t child)
{
  ElemBase* f = E(base, father);
  E(base, child)->SetIDPere(father);
  // ID 0 means none, for a son as for a brother. With father 1 and children 2 and 3, the first
  // call makes 2 the son; the second starts at 2, finds no brother, and sets 3 there.
  if (f->GetIDFils() == 0) {
    f->SetIDFils(child);
  } else {
    ElemBase* c = E(base, f->GetIDFils());
    while (c->GetIDFrereP() != 0)
      c = E(base, c->GetIDFrereP());
    c->SetIDFrereP(child);
  }
  base.Unlock();
}

}  // namespace

TEST_F(CleanUpTest, CleanBaseReportsOnlyTheEndAndKeepsEveryElement)
{
  CleanUpDouble kinds;
  TestBase t;
  // The block takes ID 1, its mesh 2, the segment 3 and the history record 4, which gives the
  // count of 4 below.
  const std::uint32_t bloc = AddFamily(t.base, elemtype::kBloc, {elemtype::kMultiFace});
  AddKind(t.base, elemtype::kSegment3);
  AddWithHistory(t.base, bloc, 0);
  const std::uint32_t before = t.base.GetNOFonc();

  t.base.CleanUp();
  // The end mark is written even when nothing was found, so a completed check differs from one
  // that wrote no report.
  EXPECT_EQ(Report(), "\nFIN\n");
  EXPECT_EQ(t.base.GetNbElem(), 4u);
  // The check takes one function number of its own, and the last undo number equals the one
  // current before it.
  EXPECT_EQ(t.base.GetNOFonc(), before + 1);
  EXPECT_EQ(t.base.GetLastUndoFonc(), before);
  EXPECT_FALSE(t.base.IsLocked());
  EXPECT_EQ(E(t.base, bloc)->GetNbUtilisation(), 1u);
  EXPECT_EQ(kinds.shown, std::vector<std::uint32_t>{bloc});
}

TEST_F(CleanUpTest, EachFaultIsReportedAndRepaired)
{
  struct Case {
    const char* name;
    std::function<void(BaseDD&, CleanUpDouble&)> damage;
    // Holds the fault's own lines only. The loop appends the end mark and compares the whole text,
    // so an additional message fails the case.
    std::string report;
    // Counted after the first check, before any second one.
    std::uint32_t alive;
    bool repaired;  // a second check finds nothing
  };
  const Case cases[] = {
      {"frame under a block",
       [](BaseDD& b, CleanUpDouble&) { AddFamily(b, elemtype::kBloc, {elemtype::kAccessoire3D}); },
       "Huisserie (2) enfant d'un bloc(1)\n", 1, true},
      {"opening outside its block",
       [](BaseDD& b, CleanUpDouble& k) {
         // The IDs are 1, 2 and 3. Both openings are proper children and only 3 is scripted as
         // outside, so the block and the inner opening remain.
         const std::uint32_t bloc = AddKind(b, elemtype::kBloc);
         const std::uint32_t inside = AddKind(b, elemtype::kOuv);
         const std::uint32_t out = AddKind(b, elemtype::kOuv);
         Child(b, bloc, inside);
         Child(b, bloc, out);
         k.outside.insert(out);
       },
       "Opening out of bloc (3)\n", 2, true},
      {"null dimension",
       [](BaseDD& b, CleanUpDouble& k) {
         // This first dimension, ID 1, has a real length and must survive; only ID 2 is null.
         AddKind(b, elemtype::kCotationL);
         k.nullDimensions.insert(AddKind(b, elemtype::kCotationL));
       },
       "Null dimension (2)\n", 1, true},
      {"second mesh of one kind",
       [](BaseDD& b, CleanUpDouble&) { AddFamily(b, elemtype::kBloc, {elemtype::kMultiFace, elemtype::kMultiFace}); },
       "Double MultiFace (3)\n", 2, true},
      {"mesh without its junction",
       [](BaseDD& b, CleanUpDouble& k) {
         AddFamily(b, elemtype::kBloc, {elemtype::kMultiFace});
         k.junctionsPresent = false;
       },
       "Useless MultiFace (2)\n", 1, true},
      {"junction with one parent",
       [](BaseDD& b, CleanUpDouble&) { AddFamily(b, elemtype::kBloc, {elemtype::kRaccordL}); },
       "Bad Link (2)(not 2 parent)\n", 1, true},
      {"modification its parent does not list",
       [](BaseDD& b, CleanUpDouble&) {
         AddKind(b, elemtype::kBloc);
         const std::uint32_t action = AddKind(b, elemtype::kAction);
         // The link is one-sided: the action names block 1 as its father, while the block's son
         // stays 0. Child would set both ends and hide the fault.
         E(b, action)->SetIDPere(1);
         b.Unlock();
       },
       "Action modif (ouv, seg) (2) idpere(1) \n", 1, true},
      {"father that lost its child",
       [](BaseDD& b, CleanUpDouble&) {
         AddKind(b, 0x7201);
         const std::uint32_t child = AddKind(b, 0x7201);
         // The same one-sided link as in the case above, but with another type code, so the
         // general message appears instead of the one for modifications.
         E(b, child)->SetIDPere(1);
         b.Unlock();
       },
       "Enfant Tache (2) abandonner par pere (1) \n", 1, true},
      {"mother that does not exist",
       [](BaseDD& b, CleanUpDouble&) {
         // Mother 9 cannot exist in a base of one element. The element is reported but kept, and
         // the case does not count as repaired.
         E(b, AddKind(b, 0x7201))->SetIDMere(9);
         b.Unlock();
       },
       "Enfant Tache (1) de mere introuvable (9) \n", 1, false},
      {"inconsistent block",
       [](BaseDD& b, CleanUpDouble& k) { k.badBlocs.insert(AddKind(b, elemtype::kBloc)); },
       "Bloc (1) non coherent\n", 1, false},
      {"degenerate arc",
       [](BaseDD& b, CleanUpDouble& k) { k.badArcs.insert(AddKind(b, elemtype::kCercle)); },
       "Cercle (1) out of zone -> Distroyed\n", 0, true},
      {"degenerate arc with a history",
       [](BaseDD& b, CleanUpDouble& k) {
         k.badArcs.insert(AddKind(b, elemtype::kCercle));
         // The arc is as bad as in the previous case, but with the history flag on it is only
         // reported, so one element stays alive instead of none.
         E(b, 1)->FlagON(elemflag::kHistory);
         b.Unlock();
       },
       "Cercle (1) avec dependancy out of zone-> for info\n", 1, false},
      {"segment with equal ends",
       [](BaseDD& b, CleanUpDouble& k) { k.badSegments.insert(AddKind(b, elemtype::kSegment3)); },
       "Segment (1) with 2 equal points -> Distroyed\n", 0, true},
      {"brother without parent",
       [](BaseDD& b, CleanUpDouble&) {
         AddKind(b, 0x7201);
         // Both elements survive and a second check is silent, so the repair concerns the brother
         // link and not the elements.
         E(b, AddKind(b, 0x7201))->SetIDFrereP(1);
         b.Unlock();
       },
       "Objet (2) with brother but without parent\n", 2, true},
      {"orphan mesh",
       [](BaseDD& b, CleanUpDouble&) {
         E(b, AddKind(b, elemtype::kMultiFace))->FlagOFF(2);
         b.Unlock();
       },
       "Multiface (1) without parent and not selectionnable -> Distroyed\n", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the base, the double is destroyed after it and so stays registered for the
    // base's whole life.
    CleanUpDouble kinds;
    TestBase t;
    c.damage(t.base, kinds);
    t.base.CleanUp();
    EXPECT_EQ(Report(), c.report + "\nFIN\n");
    EXPECT_EQ(Alive(t.base), c.alive);
    if (c.repaired) {
      // The double answers as it did in the first run, so a clean report means the base itself has
      // changed. The text holds this run alone because each check replaces the report.
      t.base.CleanUp();
      EXPECT_EQ(Report(), "\nFIN\n") << "a repaired base checks clean";
    }
  }
}

TEST_F(CleanUpTest, UseCountIsRecountedFromLaterHistories)
{
  CleanUpDouble kinds;
  TestBase t;
  const std::uint32_t used = AddKind(t.base, 0x7201);
  AddWithHistory(t.base, used, 0);
  AddWithHistory(t.base, used, 0);
  // Two history records refer to element 1, so the recount must bring this wrong 3 down to 2.
  E(t.base, used)->SetNbUtilisation(3);
  t.base.Unlock();

  t.base.CleanUp();
  EXPECT_EQ(Report(), "Tache  id(1) Nb Use old(3) new(2) \n\nFIN\n");
  EXPECT_EQ(E(t.base, used)->GetNbUtilisation(), 2u);
  t.base.Unlock();
}

TEST_F(CleanUpTest, WarpedBlockFacesMoveOntoTheirPlanes)
{
  CleanUpDouble kinds;
  TestBase t;
  // The double goes on calling the block inconsistent after both faces are adjusted, which is why
  // the third line of the report still follows.
  kinds.badBlocs.insert(AddKind(t.base, elemtype::kBloc));
  kinds.bottomWarped = true;
  kinds.sideWarped = true;
  t.base.CleanUp();
  EXPECT_EQ(Report(), "Bloc (1) face 4 not coplanaire\nBloc (1) face 1 not coplanaire\nBloc (1) non coherent\n\nFIN\n");
  // The bottom, face 4, is adjusted before side face 1, and each of them once.
  EXPECT_EQ(kinds.adjusted, (std::vector<std::uint32_t>{4, 1}));
}

TEST_F(CleanUpTest, NonFiniteWorkingPlanesAndUsedDeletedLayersAreRestored)
{
  const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double bad : values) {
    SCOPED_TRACE(bad);
    TestBase t;
    EnvironnementTrv damaged;
    damaged.SetName("Plan");
    // One bad component of the normal is enough to reset the whole plane: origin (0, 0, 0) and
    // normal (0, 0, 1).
    damaged.fPlanNormale.y = bad;
    ASSERT_EQ(t.base.GetListeEnvTrv()->StoreNamed(damaged), 1u);

    LCalque* layers = t.base.GetListeCalque();
    const std::uint32_t layer = layers->AddECalque("Walls");
    ASSERT_EQ(layers->GetElement(layer)->Effacer(), 1);
    layers->Unlock();
    const std::uint32_t e = AddKind(t.base, 0x7201);
    // The deleted layer is at fault only because an element uses it.
    E(t.base, e)->SetCalque(std::uint16_t(layer));
    t.base.Unlock();

    t.base.CleanUp();
    EXPECT_EQ(Report(), "EnvironnementTrv (1) plan TRV incorrect\nCalque (" + std::to_string(layer) +
                            ") effacé mais utilisé\n\nFIN\n");
    auto* env = static_cast<EnvironnementTrv*>(t.base.GetListeEnvTrv()->GetElement(1));
    EXPECT_EQ(env->fPlanOrigine, (XPoint3{0, 0, 0}));
    EXPECT_EQ(env->fPlanNormale, (XVecteur3{0, 0, 1}));
    t.base.GetListeEnvTrv()->Unlock();
    auto* restored = static_cast<ECalque*>(layers->GetElement(layer));
    // The deleted mark is lifted and the name kept, but the layer comes back locked.
    EXPECT_FALSE(restored->EstEffacable());
    EXPECT_EQ(restored->GetState(), ECalque::kLocked);
    char name[64] = {};
    restored->GetName(name);
    EXPECT_STREQ(name, "Walls");
    layers->Unlock();
  }
}

TEST(ForceInListe, SettingsIndicesAreBroughtWithinTheirLists)
{
  RecordingServices services;
  PreferenceDoc prefs;
  ASSERT_EQ(prefs.InitPreference(SomeDocument()), 0);
  // ForceInListe reaches the settings through the services, so this pointer must be set before the
  // call.
  services.prefs = &prefs;
  BaseDD base;
  base.IBaseDD(SomeDocument(), 0, 1);
  const std::uint32_t layers = base.GetListeCalque()->GetNbElem();
  // The cases below need one list with entries and one without.
  ASSERT_GT(layers, 0u);
  ASSERT_EQ(base.GetAcc3Liste()->GetNbElem(), 0u);

  // With 3 layers, for example, index 4 becomes 1, while 3 and 0 stay as they are.
  prefs.fElemParam->fLayer = EUShort(layers + 1);  // above the count
  prefs.fBlocParam->fLayer = EUShort(layers);       // the last layer stays
  prefs.fRaccordParam->fLayer = EUShort(0);         // none stays none
  prefs.fAcc3Param->fLibrary = EULong(2);           // an empty list
  prefs.fHuiParam->fLibrary = EULong(0);
  prefs.fPersParam->fEnvironment = EUShort(40);
  base.ForceInListe();

  EXPECT_EQ(std::uint16_t(prefs.fElemParam->fLayer), 1);
  EXPECT_EQ(std::uint16_t(prefs.fBlocParam->fLayer), layers);
  EXPECT_EQ(std::uint16_t(prefs.fRaccordParam->fLayer), 0);
  EXPECT_EQ(std::uint32_t(prefs.fAcc3Param->fLibrary), 0u);
  EXPECT_EQ(std::uint32_t(prefs.fHuiParam->fLibrary), 0u);
  const std::uint16_t environments = std::uint16_t(base.GetListeEnvTrv()->GetNbElem());
  // An index past the end becomes 1, or 0 if the list is empty. The test relies on there being
  // fewer than 40 environments.
  EXPECT_EQ(std::uint16_t(prefs.fPersParam->fEnvironment), environments == 0 ? 0 : 1);

  // With the settings out of reach, the index put above the count once more must stay there.
  services.prefs = nullptr;
  prefs.fElemParam->fLayer = EUShort(layers + 1);
  base.ForceInListe();
  EXPECT_EQ(std::uint16_t(prefs.fElemParam->fLayer), layers + 1) << "no settings at hand, nothing changes";
}
