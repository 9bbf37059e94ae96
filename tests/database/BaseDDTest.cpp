// Element database: the three kinds of database, sub-lists, modified state, box, units, transform,
// launch and quit.
#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/ElementDoubles.h"
#include "database/EnvironnementTrv.h"
#include "database/NamedListSupport.h"
#include "foundation/Messages.h"
#include "foundation/TMatrice4.h"

#include <gtest/gtest.h>

#include "platform/system/Memory.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace elemtest;

namespace {

// Exercises the element database from creation to quit: its sub-lists, modified state, bounding
// box, transform, use counts, growth and launch report. The tests build either a BaseDD, whose
// IBaseDD call chooses undo and a full or reduced set of lists, or a TestBase filled through Add,
// and compare what the getters answer. After reading an element they unlock the list or base it
// came from. The message tables, the clipboard, the work buffers and the environment are shared by
// the whole process, so the launch tests end with AtExit and the second also puts XDG_DATA_HOME
// back.
struct Messages {
  Messages()
  {
    if (!gMess)
      LoadMessageTables();
  }
};

// The name is copied into a local buffer before the layer list is unlocked, so the returned string
// does not depend on the element staying in place.
std::string LayerName(BaseDD& base, std::uint32_t id)
{
  char name[256] = {};
  base.GetListeCalque()->GetElement(id)->GetName(name);
  base.GetListeCalque()->Unlock();
  return name;
}

// Called for each list place, with null where the list is absent, so the vector holds one flag per
// place in the order of the walk, not a mere count.
void CountLists(Liste* list, void* data)
{
  auto* seen = static_cast<std::vector<bool>*>(data);
  seen->push_back(list != nullptr);
}

}  // namespace

TEST(BaseDDTest, EachKindOfDatabaseHasItsSubListsAndUndoRing)
{
  Messages messages;
  struct Case {
    const char* kind;
    std::uint8_t undo, full;
    std::vector<bool> present;  // in DoToAllListe order
  };
  // Style lists have no kinds yet and stay absent; library lists come with full databases only.
  const Case cases[] = {
      {"document", 1, 1, {true, true, true, true, true, true, false, false, true, true, false}},
      {"clipboard", 0, 1, {true, true, true, true, true, true, false, false, true, true, false}},
      {"symbol", 0, 0, {true, false, false, false, false, true, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    BaseDD base;
    // The second argument asks for an undo ring and the third for the full set of lists; clipboard
    // and document differ in the second alone.
    ASSERT_EQ(base.IBaseDD(nullptr, c.undo, c.full), 0);
    std::vector<bool> seen;
    base.DoToAllListe(CountLists, &seen);
    EXPECT_EQ(seen, c.present);
    EXPECT_EQ(base.GetNOFonc(), 1u);
    EXPECT_EQ(base.GetLastUndoFonc(), 1u);
    // ReserveData answers 0 when the database has an undo ring and -1 when it has none.
    EXPECT_EQ(base.ReserveData(), c.undo ? 0 : -1);
    EXPECT_EQ(base.IsUndoable(), c.undo);
    ASSERT_NE(base.GetListeCalque(), nullptr);
    EXPECT_EQ(base.GetListeCalque()->GetNbElem(), 2u);
    EXPECT_EQ(LayerName(base, 1), "Layer 1");
    EXPECT_EQ(LayerName(base, 2), "Layer 2");
    ASSERT_NE(base.GetUniteLongeur(), nullptr);
    // The table above marks these lists absent for a symbol, so they are asked for in full
    // databases alone.
    if (c.full) {
      ASSERT_EQ(base.GetCoupeListe()->GetNbElem(), 1u);
      char name[256] = {};
      base.GetCoupeListe()->GetElement(1)->GetName(name);
      base.GetCoupeListe()->Unlock();
      EXPECT_STREQ(name, "Standard");
      EXPECT_EQ(base.GetCoupeListe()->GetType(), std::uint32_t('COUP'));
      EXPECT_EQ(base.GetDrawingListe()->GetType(), std::uint32_t('DRAW'));
      EXPECT_EQ(base.GetReglageCalque()->GetType(), std::uint32_t('RCAL'));
    }
    EXPECT_EQ(base.GetListeEnvTrv()->GetType(), std::uint32_t('ENVI'));
    EXPECT_EQ(base.GetListeCalque()->GetType(), std::uint32_t('CALQ'));
    EXPECT_EQ(base.GetListeEnvTrv()->GetProprietaire(), &base);
  }
}

TEST(BaseDDTest, SubListsAreReachedByTheirChunkTagsAndReplacedListsAreDeleted)
{
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  EXPECT_EQ(base.GetSousListe('CAL1'), base.GetListeCalque());
  EXPECT_EQ(base.GetSousListe('ENV1'), base.GetListeEnvTrv());
  EXPECT_EQ(base.GetSousListe('CUT2'), base.GetCoupeListe());
  EXPECT_EQ(base.GetSousListe('DLS5'), base.GetDrawingListe());
  EXPECT_EQ(base.GetSousListe('RCAL'), base.GetReglageCalque());
  // The style list does not exist yet, so its tag answers null until SetSousListe gives one below.
  EXPECT_EQ(base.GetSousListe('STX1'), nullptr);
  EXPECT_EQ(base.GetSousListe('DATA'), nullptr);

  // Neither this list nor the layers below are deleted by the test: SetSousListe hands them over
  // to the database.
  auto* styles = new Liste;
  styles->IListe('TEXT', &base, 10);
  base.SetSousListe('STX1', styles);
  EXPECT_EQ(base.GetListeStyleTxt(), styles);
  auto* layers = new LCalque;
  layers->IListe('CALQ', &base, 10);
  base.SetSousListe('CAL1', layers);  // the default layer list is deleted (the leak checker sees it)
  EXPECT_EQ(base.GetListeCalque(), layers);
  // No list answers to this tag; the call must simply return.
  base.SetSousListe('XXXX', nullptr);
}

TEST(BaseDDTest, SetCoupeListeCopiesTheGivenSectionsAndDeletesThem)
{
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  EXPECT_EQ(base.SetCoupeListe(nullptr), 0);
  // The list is made here and handed over: SetCoupeListe deletes it, so given must not be used
  // after the call.
  auto* given = new CoupeListe;
  given->IListe('COUP', nullptr, 10);
  given->AddCoupeListe("A", nullptr);
  given->AddCoupeListe("B", nullptr);
  given->Unlock();
  CoupeListe* own = base.GetCoupeListe();
  EXPECT_EQ(base.SetCoupeListe(given), 1);
  // The database keeps its own list object and takes in the sections, so pointers to that list
  // stay good. The one section it began with is gone: A and B make 2, not 3.
  EXPECT_EQ(base.GetCoupeListe(), own);
  EXPECT_EQ(own->GetNbElem(), 2u);
  EXPECT_EQ(own->GetNamedElementIndex("B", 1), 2u);
}

TEST(BaseDDTest, ModifiedStateGathersTheSubListsAndClearingClearsThemAll)
{
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  EXPECT_EQ(base.IsModified(), 0);
  // The count is compared with this starting value, since creating the database may already have
  // advanced it.
  const std::int32_t before = base.ModifiedCount();
  base.GetListeCalque()->AddECalque("C");
  base.GetListeCalque()->Unlock();
  EXPECT_EQ(base.IsModified(), 1);
  EXPECT_EQ(base.ModifiedCount(), before);  // a sub-list's change does not advance the element count
  base.Modified(0);
  EXPECT_EQ(base.IsModified(), 0);
  EXPECT_FALSE(base.GetListeCalque()->IsModified());
  // Clearing the modified state also advances the count by one, although it leaves nothing marked
  // as modified.
  EXPECT_EQ(base.ModifiedCount(), before + 1);
}

TEST(BaseDDTest, BoxCoversDisplayableElementsOnlyAndIsCachedAgainstTheModificationCount)
{
  TestBase t;
  XPoint3 lo, hi;
  // An empty base still answers 1, with a box of zeros, while computing the box directly answers
  // 0.
  EXPECT_EQ(t.base.GetEncombrement(&lo, &hi), 1);
  EXPECT_EQ(lo, XPoint3(0, 0, 0));
  EXPECT_EQ(hi, XPoint3(0, 0, 0));
  EXPECT_EQ(t.base.CalculEncombrement(0), 0);

  auto boxed = [](XPoint3 a, XPoint3 b, std::uint32_t clearFlags = 0, std::uint32_t setFlags = 0) {
    // The returned lambda captures by value because it is used after boxed has returned;
    // references to the parameters would no longer be valid then.
    return [=](BoxElem& e) {
      e.hasBox = true;
      e.lo = a;
      e.hi = b;
      e.FlagON(elemflag::kBoxStale | setFlags);
      e.FlagOFF(clearFlags);
    };
  };
  Add<BoxElem>(t.base, boxed({0, 0, 0}, {1, 1, 1}));
  Add<BoxElem>(t.base, boxed({-5, 2, 0}, {0, 3, 9}));
  Add<BoxElem>(t.base, boxed({100, 100, 100}, {200, 200, 200}, elemflag::kLayerVisible));  // hidden
  Add<BoxElem>(t.base, boxed({-100, -100, -100}, {0, 0, 0}, 0, elemflag::kAttachedMesh));  // attached mesh
  EXPECT_EQ(t.base.GetEncombrement(&lo, &hi), 1);
  // The box joins the first two elements axis by axis: the lowest values are -5, 0 and 0, the
  // highest 1, 3 and 9. Had the hidden element counted, the high corner would be at 200; had the
  // attached mesh counted, the low one would be at -100.
  EXPECT_EQ(lo, XPoint3(-5, 0, 0));
  EXPECT_EQ(hi, XPoint3(1, 3, 9));

  // Changing an element's box without touching the list keeps the cached box ...
  Get<BoxElem>(t.base, 1)->hi = XPoint3(50, 50, 50);
  t.base.Unlock();
  t.base.GetEncombrement(&lo, &hi);
  EXPECT_EQ(hi, XPoint3(1, 3, 9));
  // ... and a forced computation makes every element recompute its own.
  EXPECT_EQ(t.base.CalculEncombrement(1), 1);
  t.base.GetEncombrement(&lo, &hi);
  EXPECT_EQ(hi, XPoint3(50, 50, 50));
  // Element 4 is the attached mesh, which the box leaves out, so the stale flag it was added with
  // is still set even after the forced computation.
  EXPECT_TRUE(Get<BoxElem>(t.base, 4)->Is(elemflag::kBoxStale));
  t.base.Unlock();
}

TEST(BaseDDTest, TransformAppliesOnlyWhileInUseAndLengthsKeepTheirSign)
{
  BaseDD base;
  base.IBaseDD(nullptr, 0, 0);
  TMatrice4 m;
  m.InitScale(2, 2, 2);
  m.SetTranslate(10, 0, 0);
  XVecteur3 shift(10, 0, 0);
  // The matrix is stored here but not yet put to use: the point (1,2,3) below must come back
  // unchanged until SetUseMatrice(1).
  base.SetMatrice(&m, &shift);
  TMatrice4 back;
  XVecteur3 backShift;
  base.GetMatrice(&back, &backShift);
  EXPECT_EQ(backShift, shift);

  XPoint3 p(1, 2, 3);
  base.TransformePt(&p);
  EXPECT_EQ(p, XPoint3(1, 2, 3));

  base.SetUseMatrice(1);
  XPoint3 q(1, 0, 0);
  base.TransformePt(&q);
  // The expected point is worked out by the matrix itself, so the test checks that the database
  // applies it, not the matrix arithmetic.
  XPoint3 expected(1, 0, 0);
  m.Transforme(&expected, 1);
  EXPECT_EQ(q, expected);

  XVecteur3 v(1, 1, 0);
  // A vector is scaled but not moved: (1,1,0) becomes (2,2,0), without the shift of 10 that a
  // point receives.
  base.TransformeVec(&v);
  EXPECT_NEAR(v.x, 2, 1e-9);
  EXPECT_NEAR(v.y, 2, 1e-9);

  struct Case {
    double in, out;
  };
  for (Case c : {Case{5, 10}, Case{-5, -10}, Case{0, 0}}) {
    double length = c.in;
    base.TransformeLongueur(&length);
    EXPECT_NEAR(length, c.out, 1e-9) << c.in;
    if (c.in == 0) {
      // A length of 0 comes back as negative zero, which EXPECT_NEAR cannot tell from 0, hence the
      // test of the sign bit.
      EXPECT_TRUE(std::signbit(length));
    }
  }
}

TEST(BaseDDTest, AddingStampsTheElementMarksDisplayListsStaleAndCountsHistoryUses)
{
  TestBase t;
  std::uint32_t a = Add<BoxElem>(t.base);
  std::uint32_t b = Add<BoxElem>(t.base);
  // Adding a and b may already have set the mark; clearing it here makes the next Add the one that
  // must set it.
  t.base.SetDisplayListStale(0);
  std::uint32_t user = Add<BoxElem>(
      t.base,
      [&](BoxElem& e) {
        Historique* h = nullptr;
        ASSERT_EQ(e.GetNewHistorique(&h, 1, 3, 0), 0);
        PntC p1, p2, p3;
        XPoint3 at;
        // A point can name two elements. p1 names a twice and counts 2 uses, p2 counts one for b
        // and must pass over 999, which does not exist, and p3 names none.
        p1.Init(ePointElement, &at, a, 0, a, 0, nullptr, 0, 0);
        p2.Init(ePointElement, &at, b, 0, 999, 0, nullptr, 0, 0);  // a missing second element
        p3.Init(ePointElement, &at, 0, 0, 0, 0, nullptr, 0, 0);
        h->SetPntC(p1, 1);
        h->SetPntC(p2, 2);
        h->SetPntC(p3, 3);
      },
      std::uint32_t(Historique::Taille(3, 0)), 1);
  ASSERT_NE(user, 0u);
  EXPECT_EQ(t.base.IsDisplayListStale(), 1);
  EXPECT_EQ(t.base.GetElem(a)->GetNbUtilisation(), 2u);  // named twice by one point
  EXPECT_EQ(t.base.GetElem(b)->GetNbUtilisation(), 1u);
  t.base.Unlock();
}

// Each move of the record block copies every record, and what is kept by the database's
// generation (the children of each element) starts over: a model made one element at a time must
// move it a number of times that grows with the logarithm of its size, not with the size.
TEST(BaseDDTest, AddingElementsOneAtATimeMovesTheRecordBlockOnlyAFewTimes)
{
  TestBase t;
  constexpr std::uint32_t kElements = 5000;
  // The generation advances when the block moves, so its growth from here counts the moves.
  const std::uint32_t before = t.base.GetGeneration();
  for (std::uint32_t i = 0; i < kElements; ++i)
    ASSERT_NE(Add<BoxElem>(t.base), 0u);
  t.base.Unlock();
  EXPECT_EQ(t.base.GetNbElem(), kElements);
  // Grown by half each time from a block of one record: about 30 moves for 5 000 records.
  EXPECT_LE(t.base.GetGeneration() - before, 40u);
}

TEST(BaseDDTest, LaunchOpensTheWorkBuffersAndTheClipboardQuitReleasesThem)
{
  ASSERT_EQ(BaseDD::AtLaunch(), 0);
  ASSERT_NE(gPressePapier, nullptr);
  EXPECT_NE(BaseDD::gBuffer0Ptr, nullptr);
  EXPECT_NE(BaseDD::gBuffer1Ptr, nullptr);
  EXPECT_NE(BaseDD::gBuffer3Ptr, nullptr);
  // The clipboard is a database without an undo ring, so ReserveData answers -1, as for the
  // clipboard row of the first test.
  EXPECT_EQ(gPressePapier->ReserveData(), -1);
  EXPECT_NE(gPressePapier->GetDrawingListe(), nullptr);
  EXPECT_EQ(BaseDD::AtExit(), 0);
  EXPECT_EQ(gPressePapier, nullptr);
  EXPECT_EQ(BaseDD::gBuffer0Ptr, nullptr);
}

TEST(BaseDDTest, ALaunchWhoseClipboardCannotBeMadeLeavesTheLaunchReport)
{
  struct Case {
    const char* what;
    std::uint64_t memory;  // 0: no limit
    bool fails;
  };
  const Case cases[] = {
      {"enough memory: no report", 0, false},
      {"no memory for the clipboard's lists", 1, true},
  };
  const char* previous = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may make the pointer from getenv invalid; after this,
  // previous serves only to tell whether the variable was set.
  const std::string kept = previous ? previous : "";
  for (const Case& c : cases) {
    const std::filesystem::path data = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "launch-report" / c.what;
    // A report left by an earlier run is removed, so one found below was written by this launch.
    std::filesystem::remove_all(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    platform::LimitMemoryForTesting(c.memory);
    const std::int16_t launched = BaseDD::AtLaunch();
    // The limit is lifted as soon as the launch returns, so that AtExit and the reading of the
    // report can allocate memory again.
    platform::LimitMemoryForTesting(0);
    BaseDD::AtExit();
    // AtExit has already run by now, after failed launches too, so each case starts without the
    // clipboard of the one before.
    EXPECT_EQ(launched != 0, c.fails) << c.what;
    const std::filesystem::path report = data / "KuV" / "KUV_ENV.txt";
    ASSERT_EQ(std::filesystem::exists(report), c.fails) << c.what;
    if (!c.fails)
      continue;
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the session line.
    EXPECT_EQ(text.rfind("//Session : ", 0), 0u) << text;
    EXPECT_NE(text.find("KuV Numero      : 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Font            : 0x"), std::string::npos) << text;
  }
  // A variable that was unset before is removed again rather than left empty, so later tests see
  // the environment as it was.
  if (previous)
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

TEST(BaseDDTest, ANewLayerPresetRecordsTheLayersOfTheDatabaseThatOwnsIt)
{
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  // A new database has two layers, so this one makes the three that the preset must record.
  base.GetListeCalque()->AddECalque("Third");
  base.GetListeCalque()->Unlock();
  // The scripted dialogs answer in place of a user: they confirm and give the name All. The object
  // must stay alive until AddNewLCalque has returned.
  ScriptedListeDialogs dialogs;
  dialogs.confirm = true;
  dialogs.name = "All";
  LReglageCalque* presets = base.GetReglageCalque();
  // No document is passed, so the three layers counted below must come from the database that owns
  // the preset list.
  EXPECT_EQ(presets->AddNewLCalque(static_cast<TKuvDoc*>(nullptr)), 1);
  ASSERT_EQ(presets->GetNbElem(), 1u);
  EXPECT_EQ(static_cast<EReglageCalque*>(presets->GetElement(1))->GetNbCalques(), 3u);
  presets->Unlock();
}
