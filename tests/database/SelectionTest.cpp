// Selection, visibility, layers and named drawings over a whole database.
#include "database/Calque.h"
#include "database/DessinServices.h"
#include "database/ChercherDoubles.h"
#include "database/DocumentDoubles.h"
#include "database/ElemD.h"
#include "database/Historique.h"
#include "database/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace cherchertest;
using elemtest::Add;
using elemtest::TestBase;

namespace {

// The type is set through the callback handed to Add. The number returned is what tests keep,
// since E, SetIDPere and the history helper take elements by number rather than by pointer.
std::uint32_t AddElem(BaseDD& base, std::uint32_t type = 0x7201)
{
  return Add<Tache>(base, [&](Tache& t) { t.type = type; });
}

// Fetching an element leaves the base's list locked, so tests call Unlock after a run of E calls
// and before checking an operation's own locking. The pointer is used within the same expression
// and never kept.
ElemBase* E(BaseDD& base, std::uint32_t id)
{
  return base.GetElem(id);
}

// Records whether each element was selected when it was erased and when it was drawn.
class SelectionStateAtDrawing final : public ElemDessinServices {
public:
  // Registering in the constructor and restoring in the destructor ties the recorder to its scope:
  // calls made before it exists are not logged, and whatever service was registered before comes
  // back afterwards.
  SelectionStateAtDrawing() : fPrevious(ElemDessinRegistration::Set(this)) {}
  ~SelectionStateAtDrawing() override { ElemDessinRegistration::Set(fPrevious); }
  // A copy would restore fPrevious a second time from its own destructor, at a moment unrelated to
  // the scope of the registered object.
  SelectionStateAtDrawing(const SelectionStateAtDrawing&) = delete;
  SelectionStateAtDrawing& operator=(const SelectionStateAtDrawing&) = delete;

  // Family drawing and family erasing are the two calls that reach the log; the remaining
  // overrides do nothing or answer 0, so they cannot disturb the expected sequence.
  void TraceFamille(ElemBase& e, TDessin*) override { Note("draw", e); }
  void EffaceFamille(ElemBase& e, TDessin*) override { Note("erase", e); }
  void TraceGL(ElemBase&, ProcDessin*) override {}
  std::int32_t DoExplosionFamille(ElemBase const&, ProcAction&) override { return 0; }
  std::int32_t DoTrace(ElemBase const&, ProcDessin&) override { return 0; }
  std::int32_t DoTraceFamille(ElemBase const&, ProcDessin&) override { return 0; }
  std::int32_t DoExplosionGreenFamille(ElemBase const&, ProcDessin&) override { return 0; }
  std::int32_t DoTraceGreenFamille(ElemBase const&, ProcDessin&) override { return 0; }
  void TraceEncombrement(Element3D&, TDessin*) override {}
  void TraceGroupe(Groupe&, TDessin*) override {}
  void ReadDessin(EnvironnementTrv&, TDessin*) override {}

  std::vector<std::string> log;

private:
  // The selected flag is read at the moment of the call, so the log keeps the state the element
  // had then. An erase before a deselection gives "erase selected", the same erase after it gives
  // "erase plain".
  void Note(const char* what, ElemBase& e)
  {
    log.push_back(std::string(what) + (e.Is(elemflag::kSelected) ? " selected" : " plain"));
  }
  ElemDessinServices* fPrevious;
};

// Changes the state held by the layer and releases the layer list. Tests follow it with an
// operation such as CacherParCalque or Selection2Calque before they look at the layer flags of the
// elements.
void SetLayerState(BaseDD& base, std::uint32_t layer, std::int16_t state)
{
  static_cast<ECalque*>(base.GetListeCalque()->GetElement(layer))->SetState(state);
  base.GetListeCalque()->Unlock();
}

}  // namespace

TEST(Selection, SelectAllSkipsHiddenLockedAndJunctionRecordsAndDeselectAllUndoesIt)
{
  TestBase t;
  struct Case {
    const char* name;
    std::uint32_t off;  // flags taken away
    bool selected;
  };
  // Every row but the first takes away one single flag, so a row that fails names the flag that
  // SelectAll did not respect.
  const Case cases[] = {
      {"plain", 0, true},
      {"hidden", elemflag::kNotHidden, false},
      {"locked layer", elemflag::kLayerUnlocked, false},
      {"junction (not ordinary)", elemflag::kOrdinary, false},
      {"layer hidden", elemflag::kLayerVisible, false},
  };
  std::vector<std::uint32_t> ids;
  for (const Case& c : cases) {
    ids.push_back(AddElem(t.base));
    // kListStale is cleared together with the row's flag. SelectAll must turn it on again for the
    // element it selects and leave it off for those it skips, which shows that skipped elements
    // are not touched at all.
    E(t.base, ids.back())->FlagOFF(c.off | elemflag::kListStale);
  }
  // Releases the lock taken by E, so the IsLocked check after SelectAll speaks for SelectAll
  // alone.
  t.base.Unlock();
  t.base.SelectAll(nullptr);
  EXPECT_FALSE(t.base.IsLocked());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(E(t.base, ids[i])->Is(elemflag::kSelected), cases[i].selected);
    EXPECT_EQ(E(t.base, ids[i])->Is(elemflag::kListStale), cases[i].selected);
  }
  t.base.Unlock();
  // Of the five elements, the plain one is counted. The selection size is therefore that of a
  // single Tache, which also shows that skipped elements add nothing to it.
  EXPECT_EQ(t.base.GetNbSelection(0), 1u);
  EXPECT_EQ(t.base.GetNbSelection(2), 0u);
  EXPECT_EQ(t.base.GetTailleSelection(), std::uint32_t(sizeof(Tache)));
  t.base.DeselectAll(nullptr, 1);
  EXPECT_EQ(t.base.GetNbSelection(0), 0u);
}

TEST(Selection, RedrawingIsBracketedOnTheDocumentsDrawing)
{
  TestBase t;
  RecordingServices docs;
  elemtest::DessinDouble drawing;
  // Calls on the document's drawing land in this double's call list. The TestBase is passed under
  // the document type, since the operation needs a non-null document before it has a drawing to
  // work on.
  docs.drawing = reinterpret_cast<TDessin*>(&drawing);
  auto* doc = reinterpret_cast<TKuvDoc*>(&t);
  AddElem(t.base);
  t.base.SelectAll(doc);
  // An assertion rather than an expectation, because front() and back() are undefined on an empty
  // vector.
  ASSERT_FALSE(drawing.calls.empty());
  EXPECT_EQ(drawing.calls.front(), "begin");
  EXPECT_EQ(drawing.calls.back(), "end");
  // Forgets the calls made by SelectAll, so the count below concerns DeselectAll alone. With 0 as
  // second argument it must not open a drawing bracket of its own.
  drawing.calls.clear();
  t.base.DeselectAll(doc, 0);
  EXPECT_EQ(std::count(drawing.calls.begin(), drawing.calls.end(), "begin"), 0) << "callers already drawing";
}

// What a selected element draws beyond its lines (a wall's bounding box in plan) is wiped only by an
// erase made while the element still draws as selected; after it the element draws in its new state.
TEST(Selection, AChangedElementIsErasedAsItWasDrawnThenDrawnAsItIs)
{
  struct Case {
    const char* name;
    bool selectedBefore;
    std::function<void(BaseDD&, TKuvDoc*)> change;
    // The whole log is compared, so the order, the state at each call and the number of calls all
    // count: a second erase or a draw made too early fails the row.
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"deselect all", true, [](BaseDD& b, TKuvDoc* d) { b.DeselectAll(d, 1); }, {"erase selected", "draw plain"}},
      {"select all", false, [](BaseDD& b, TKuvDoc* d) { b.SelectAll(d); }, {"erase plain", "draw selected"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBase t;
    RecordingServices docs;
    elemtest::DessinDouble drawing;
    docs.drawing = reinterpret_cast<TDessin*>(&drawing);
    auto* doc = reinterpret_cast<TKuvDoc*>(&t);
    const std::uint32_t id = AddElem(t.base);
    // Sets the starting state directly on the flag, so the row begins from a known selection
    // without running the operation under test.
    E(t.base, id)->SetFlag(elemflag::kSelected, c.selectedBefore);
    t.base.Unlock();
    // Created after the setup, so the log starts empty just before the change. Leaving the loop
    // body restores the previous service before the next row builds its own base.
    SelectionStateAtDrawing states;
    c.change(t.base, doc);
    EXPECT_EQ(states.log, c.expected);
  }
}

TEST(Selection, ExtendingAlongFamiliesAndHistories)
{
  TestBase t;
  const std::uint32_t a = AddElem(t.base);
  const std::uint32_t b = AddElem(t.base);
  const std::uint32_t junction = AddElem(t.base, elemtype::kRaccordT);
  const std::uint32_t lone = AddElem(t.base);
  // The junction is a child of a (father) and of b (mother).
  E(t.base, junction)->SetIDPere(a);
  E(t.base, junction)->SetIDMere(b);
  E(t.base, a)->SetIDFils(junction);
  E(t.base, b)->SetIDFils(junction);
  // The built element has a and lone as its two sources. This is a history link, separate from the
  // father, mother and child links set above, so the two kinds of extension can be told apart.
  const std::uint32_t built = AddWithHistory(t.base, a, lone);
  t.base.Unlock();

  E(t.base, a)->FlagON(elemflag::kSelected);
  t.base.Unlock();
  // The path runs from a down to its child junction and up to the junction's mother b. The lone
  // element shares no junction with a and stays out.
  t.base.SelectConjoint(nullptr);
  EXPECT_TRUE(E(t.base, b)->Is(elemflag::kSelected)) << "the junction's other parent";
  EXPECT_FALSE(E(t.base, lone)->Is(elemflag::kSelected));
  EXPECT_FALSE(E(t.base, b)->Is(0x400000)) << "marks are cleared";
  t.base.DeselectAll(nullptr, 0);

  E(t.base, a)->FlagON(elemflag::kSelected);
  t.base.Unlock();
  // Dependants are followed one way, from a source to what was built from it. Selecting a brings
  // in the built element but not lone, although lone is the other source of the same element.
  t.base.SelectDependant(nullptr);
  EXPECT_TRUE(E(t.base, built)->Is(elemflag::kSelected));
  EXPECT_FALSE(E(t.base, lone)->Is(elemflag::kSelected));
  t.base.DeselectAll(nullptr, 0);

  // Starts again from the second source, so a search that looked at the first source alone would
  // fail here.
  E(t.base, lone)->FlagON(elemflag::kSelected);
  t.base.Unlock();
  t.base.SelectDependant(nullptr);
  EXPECT_TRUE(E(t.base, built)->Is(elemflag::kSelected));
  t.base.DeselectAll(nullptr, 0);
  E(t.base, b)->FlagON(elemflag::kSelected);
  t.base.Unlock();
  t.base.SelectDependant(nullptr);
  EXPECT_EQ(t.base.GetNbSelection(0), 1u) << "an element used by nobody";
  t.base.DeselectAll(nullptr, 0);

  E(t.base, built)->FlagON(elemflag::kSelected);
  t.base.Unlock();
  // The reverse direction: from the built element back to both sources. The junction link between
  // a and b is not followed, so b stays unselected even though a becomes selected.
  t.base.SelectAntecedant(nullptr);
  EXPECT_TRUE(E(t.base, a)->Is(elemflag::kSelected));
  EXPECT_TRUE(E(t.base, lone)->Is(elemflag::kSelected));
  EXPECT_FALSE(E(t.base, b)->Is(elemflag::kSelected));
  t.base.Unlock();
}

TEST(Selection, HidingShowingInvertingAndIsolating)
{
  TestBase t;
  const std::uint32_t selected = AddElem(t.base);
  const std::uint32_t other = AddElem(t.base);
  const std::uint32_t child = AddElem(t.base);
  E(t.base, child)->SetIDPere(other);
  E(t.base, selected)->FlagON(elemflag::kSelected);
  t.base.Unlock();

  // Both parentless elements start visible and end hidden, so the inversion goes by visibility and
  // not by selection. The child of other keeps its flag.
  t.base.InverserCacher();
  EXPECT_FALSE(E(t.base, selected)->Is(elemflag::kNotHidden));
  EXPECT_FALSE(E(t.base, other)->Is(elemflag::kNotHidden));
  EXPECT_TRUE(E(t.base, child)->Is(elemflag::kNotHidden)) << "children are left alone";
  t.base.AnnulerCacher();
  EXPECT_FALSE(t.base.IsLocked());
  EXPECT_TRUE(E(t.base, selected)->Is(elemflag::kNotHidden));

  // The selection set at the start must have survived the hiding and showing above, since it is
  // not set again: it decides what stays visible here and what Cacher hides later.
  t.base.Isoler();
  EXPECT_TRUE(E(t.base, selected)->Is(elemflag::kNotHidden));
  EXPECT_FALSE(E(t.base, other)->Is(elemflag::kNotHidden));
  EXPECT_TRUE(E(t.base, child)->Is(elemflag::kNotHidden));
  t.base.AnnulerCacher();

  // The returned pointer is dropped on purpose; the call is made for the lock it leaves on the
  // list.
  E(t.base, selected);
  t.base.Cacher();
  EXPECT_FALSE(t.base.IsLocked()) << "visibility operations unlock even a list locked on entry";
  EXPECT_FALSE(E(t.base, selected)->Is(elemflag::kNotHidden));
  EXPECT_TRUE(E(t.base, other)->Is(elemflag::kNotHidden));
  t.base.Unlock();
}

TEST(Selection, LayerStatesDecideVisibilityAndLocking)
{
  TestBase t;
  struct Case {
    std::int16_t state;
    bool visible, selectable;
  };
  // A locked layer differs from a hidden one in visibility alone: its elements still show, but
  // neither state allows selection.
  const Case cases[] = {{ECalque::kShown, true, true}, {ECalque::kLocked, true, false}, {ECalque::kHidden, false, false}};
  const std::uint32_t e = AddElem(t.base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SetLayerState(t.base, 1, c.state);
    E(t.base, e)->SetCalque(1);
    // Selected again on every pass, because the locked and hidden passes deselect the element and
    // would leave nothing for a later pass to check.
    E(t.base, e)->FlagON(elemflag::kSelected);
    t.base.Unlock();
    t.base.CacherParCalque();
    EXPECT_EQ(E(t.base, e)->Is(elemflag::kLayerVisible), c.visible);
    EXPECT_EQ(E(t.base, e)->Is(elemflag::kLayerUnlocked), c.selectable);
    EXPECT_EQ(E(t.base, e)->Is(elemflag::kSelected), c.state == ECalque::kShown);
    t.base.Unlock();
  }
}

TEST(Selection, MovingTheSelectionToALayerAndTheLayerTotals)
{
  TestBase t;
  const std::uint32_t moved = AddElem(t.base);
  const std::uint32_t stays = AddElem(t.base);
  E(t.base, moved)->SetCalque(1);
  E(t.base, stays)->SetCalque(1);
  E(t.base, moved)->FlagON(elemflag::kSelected);
  t.base.Unlock();
  // Layer 2 is hidden before the move, so the moved element must lose its visible flag through
  // Selection2Calque itself, with no separate visibility pass. The result 1 is the number of
  // elements moved.
  SetLayerState(t.base, 2, ECalque::kHidden);
  EXPECT_EQ(t.base.Selection2Calque(nullptr, 2, 0), 1u);
  EXPECT_EQ(E(t.base, moved)->GetCalque(), 2);
  EXPECT_FALSE(E(t.base, moved)->Is(elemflag::kLayerVisible));
  EXPECT_EQ(E(t.base, stays)->GetCalque(), 1);
  t.base.Unlock();

  // Totals are recomputed after the move: one Tache is left on layer 1 and one is now on layer 2.
  // They are copied into locals before the layer list is unlocked.
  t.base.MAJListeCalque();
  LCalque* layers = t.base.GetListeCalque();
  const std::uint32_t onFirst = static_cast<ECalque*>(layers->GetElement(1))->GetTailleTotale();
  const std::uint32_t onSecond = static_cast<ECalque*>(layers->GetElement(2))->GetTailleTotale();
  layers->Unlock();
  t.base.Unlock();
  EXPECT_EQ(onFirst, std::uint32_t(sizeof(Tache)));
  EXPECT_EQ(onSecond, std::uint32_t(sizeof(Tache)));
}

TEST(Selection, DrawingTotalsCountEachElementOncePerDrawing)
{
  TestBase t;
  DListe* drawings = t.base.GetDrawingListe();
  for (int i = 0; i < 12; ++i)
    ASSERT_EQ(drawings->AddDListe("D", nullptr), 0);
  drawings->Unlock();
  const std::uint32_t a = AddElem(t.base);
  const std::uint32_t b = AddElem(t.base);
  for (std::uint16_t n = 1; n <= 12; ++n) {
    E(t.base, a)->SetDrawingFlag(n, 1);
    // Element a is on all twelve drawings and b on the odd ones. Drawing 1 must then total two
    // Tache sizes and drawing 2 just one.
    E(t.base, b)->SetDrawingFlag(n, n % 2);
  }
  t.base.Unlock();
  t.base.MAJListeElemD();
  for (std::uint32_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    auto* d = static_cast<ElemD*>(drawings->GetElement(n));
    EXPECT_EQ(d->fTailleTotale, std::uint32_t(sizeof(Tache)) * (n % 2 ? 2 : 1));
    EXPECT_EQ(d->IsNotUsed(&t.base), 0);
  }
  drawings->Unlock();
  // Drawing 12 is even, so a was its sole element. Once a leaves, the drawing is unused, and
  // IsNotUsed must see this without another run of MAJListeElemD.
  E(t.base, a)->SetDrawingFlag(12, 0);
  t.base.Unlock();
  EXPECT_NE(static_cast<ElemD*>(drawings->GetElement(12))->IsNotUsed(&t.base), 0);
  drawings->Unlock();
}

TEST(Selection, ShowOnlyDrawingAndLayerWithoutPresetShowsEveryLayer)
{
  TestBase t;
  // Neither layer starts as shown, so finding both shown at the end is the work of the call with
  // preset number 0.
  SetLayerState(t.base, 1, ECalque::kHidden);
  SetLayerState(t.base, 2, ECalque::kLocked);
  const std::uint32_t inDrawing = AddElem(t.base);
  const std::uint32_t outside = AddElem(t.base);
  const std::uint32_t point = AddElem(t.base, elemtype::kPntB);
  E(t.base, inDrawing)->SetDrawingFlag(3, 1);
  E(t.base, inDrawing)->FlagON(elemflag::kSelected);
  E(t.base, outside)->FlagOFF(elemflag::kDisplayableInClip);
  t.base.Unlock();
  t.base.ShowOnlyDrawingAndLayer(3, 0);
  EXPECT_FALSE(t.base.IsLocked());
  EXPECT_TRUE(E(t.base, inDrawing)->Is(elemflag::kDisplayableInClip));
  EXPECT_FALSE(E(t.base, inDrawing)->Is(elemflag::kSelected));
  EXPECT_TRUE(E(t.base, outside)->Is(elemflag::kLayerVisible | elemflag::kNotHidden));
  EXPECT_FALSE(E(t.base, outside)->Is(elemflag::kInDrawing));
  EXPECT_FALSE(E(t.base, point)->Is(elemflag::kShownByType)) << "points never show";
  t.base.Unlock();
  for (std::uint32_t n = 1; n <= 2; ++n)
    EXPECT_EQ(static_cast<ECalque*>(t.base.GetListeCalque()->GetElement(n))->GetState(), ECalque::kShown);
  t.base.GetListeCalque()->Unlock();
}

TEST(Selection, ListVisitors)
{
  TestBase t;
  const std::uint32_t selected = AddElem(t.base);
  const std::uint32_t other = AddElem(t.base);
  E(t.base, selected)->FlagON(elemflag::kSelected);
  E(t.base, other)->SetDrawingFlag(5, 1);
  t.base.Unlock();
  std::uint32_t layer = 2;
  // The visitor receives the layer number by address and moves the selected element; the
  // unselected one keeps its own layer.
  t.base.DoToAll(ActionSetCalque, &layer);
  EXPECT_EQ(E(t.base, selected)->GetOwnCalque(), 2);
  EXPECT_NE(E(t.base, other)->GetOwnCalque(), 2);
  // The drawing number is the index, so 129 entries make numbers up to 128 valid and drawing 5 is
  // counted in counts[5].
  std::uint32_t counts[129] = {};
  t.base.DoToAll(ActionCompterDrawing, counts);
  EXPECT_EQ(counts[5], 1u);
  std::uint32_t five = 5;
  t.base.DoToAll(ShowOnlyDrawing, &five);
  EXPECT_TRUE(E(t.base, other)->Is(elemflag::kInDrawing));
  EXPECT_FALSE(E(t.base, selected)->Is(elemflag::kInDrawing));
  t.base.DoToAll(ShowAllDrawing, nullptr);
  EXPECT_TRUE(E(t.base, selected)->Is(elemflag::kInDrawing));
  t.base.Unlock();
}

TEST(Selection, ShowOnlyDrawingAndLayerAppliesAPreset)
{
  TestBase t;
  LCalque* layers = t.base.GetListeCalque();
  layers->AddECalque("Third");
  layers->Unlock();
  // Three different states, one per layer, so a preset applied to the wrong layer or applied
  // uniformly cannot pass.
  const std::int16_t states[] = {ECalque::kShown, ECalque::kHidden, ECalque::kLocked};
  for (std::uint32_t n = 1; n <= 3; ++n)
    SetLayerState(t.base, n, states[n - 1]);
  LReglageCalque* presets = t.base.GetReglageCalque();
  // The preset is built in place inside its list: reserve room for three layers, construct it
  // there, set its sizes, fill it from the layers, and then have AjouterNouveau make it an entry.
  void* place = presets->GetNouveau(EReglageCalque::SizeFor(3));
  ASSERT_NE(place, nullptr);
  auto* preset = new (place) EReglageCalque;
  preset->SetTaille(EReglageCalque::SizeFor(3));
  preset->SetTailleMax(EReglageCalque::SizeFor(3));
  // Captures the states the layers have at this moment, so they must be set before this call. The
  // entry gets number 1, which is the second argument given to ShowOnlyDrawingAndLayer below.
  ASSERT_EQ(preset->IEReglageCalque("Day", layers), 0);
  ASSERT_EQ(presets->AjouterNouveau(), 1u);
  presets->Unlock();
  layers->Unlock();
  // Hides every layer after the capture, so the shown and locked states found later can come from
  // the preset alone.
  for (std::uint32_t n = 1; n <= 3; ++n)
    SetLayerState(t.base, n, ECalque::kHidden);

  std::vector<std::uint32_t> ids;
  for (std::uint16_t n = 1; n <= 3; ++n) {
    ids.push_back(AddElem(t.base));
    E(t.base, ids.back())->SetCalque(n);
  }
  t.base.Unlock();
  t.base.ShowOnlyDrawingAndLayer(1, 1);
  for (std::uint32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(static_cast<ECalque*>(layers->GetElement(n))->GetState(), states[n - 1]);
    EXPECT_EQ(E(t.base, ids[n - 1])->Is(elemflag::kLayerVisible), states[n - 1] != ECalque::kHidden);
  }
  layers->Unlock();
  t.base.Unlock();
}
