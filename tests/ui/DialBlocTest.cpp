// The wall block, block heights and opening dialogs played by a scripted user: what OK writes back,
// what Cancel leaves, which controls each element shows.
#include "DialElementsFixture.h"

#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "foundation/Unite.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BPopMenu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kuvtest::DialElementsTest;
using Script = platform::ScriptedModalRunner::Script;

// Elements are built in the test's document, the user's actions are queued on runner, and only
// then is Edit or Edit3Z called, because the modal dialog runs inside that call and plays the
// queued script. The call answers 1 after OK and 0 after Cancel. The element is then fetched again
// by its identifier and compared with expected values or with its earlier bytes, often together
// with the undo count. Openings hang on a wall and frames on an opening, so the helpers are called
// in that order, each taking the identifier the previous one returned.
constexpr std::uint32_t kAretes = 0xFFF;

// The helpers return identifiers rather than references, so a test fetches the element again after
// a dialog has changed it.
class DialBlocTest : public DialElementsTest {
protected:
  // A block over [0, 400] x [0, 20] x [z0, z1] with an edge mask.
  std::uint32_t AddWall(double z0, double z1, std::uint32_t edges = Bloc::kVisibiliteComplete)
  {
    return Add<Bloc>([&](Bloc& b) {
      // Corner i of haut stands above corner i of bas, going round the rectangle. The heights
      // tests name edges by this index, and the 400 by 20 footprint gives the length and thickness
      // shown by the wall dialog.
      const XPoint3 bas[4] = {{0, 0, z0}, {400, 0, z0}, {400, 20, z0}, {0, 20, z0}};
      const XPoint3 haut[4] = {{0, 0, z1}, {400, 0, z1}, {400, 20, z1}, {0, 20, z1}};
      b.SetPtBasHaut(bas, haut);
      b.SetVisibilite(edges);
      b.SetCouleur(3);
      b.CalculEncombrement();
    });
  }

  // An opening of wall over x in [100, 200] and z in [50, 150].
  std::uint32_t AddOpening(std::uint32_t wall, bool history = false)
  {
    // The opening spans y from 0 to 20, the whole thickness of the wall. The extra room of 64 is
    // asked for only when a history is to be added.
    const std::uint32_t id = Add<Ouv>(
        [&](Ouv& o) {
          const XPoint3 bas[4] = {{100, 0, 50}, {200, 0, 50}, {200, 20, 50}, {100, 20, 50}};
          const XPoint3 haut[4] = {{100, 0, 150}, {200, 0, 150}, {200, 20, 150}, {100, 20, 150}};
          o.SetPtBasHaut(bas, haut);
          o.SetIDPere(wall);
          if (history) {
            Historique* h = nullptr;
            // A failed ASSERT returns from this lambda alone, so AddOpening still goes on; the
            // history test therefore checks HasHistorique itself.
            ASSERT_EQ(o.GetNewHistorique(&h, 1100, 0, 0), 0);
          }
        },
        history ? 64 : 0);
    // The family is updated from the parent, and only once Add has returned, since the child must
    // exist and name its parent first.
    Elem<ElemBase>(wall).MiseAJourFamille(1);
    Base().Unlock();
    return id;
  }

  // A frame of opening, its X axis auto-sized when autoX.
  std::uint32_t AddFrame(std::uint32_t opening, bool autoX)
  {
    // The axis lengths 1000, 2000 and 500 differ so that a scale applied to the wrong axis would
    // show. The scale test counts on 1000 being a scale of 1.
    const std::uint32_t id = Add<Accessoire3D>([&](Accessoire3D& a) {
      a.SetIDPere(opening);
      a.SetAxe(0, XVecteur3(1000, 0, 0));
      a.SetAxe(1, XVecteur3(0, 2000, 0));
      a.SetAxe(2, XVecteur3(0, 0, 500));
      a.SetOrientation(30);
      a.SetInsertPtType(4);
      a.SetBibID(1);
      a.SetFlag(Accessoire3D::kLargeurAuto, autoX);
    });
    Elem<ElemBase>(opening).MiseAJourFamille(1);
    Base().Unlock();
    return id;
  }

  std::int16_t EditBloc(std::uint32_t id)
  {
    // The answer is kept in a local so that the lock is released after the dialog and before the
    // return.
    const std::int16_t answer = Elem<Bloc>(id).Edit(doc);
    Base().Unlock();
    return answer;
  }
};

// Each case gets a wall of its own, so a value written by one dialog cannot satisfy the check of
// the next.
TEST_F(DialBlocTest, BlocDialogWritesBackOnOkOnly)
{
  struct Case {
    const char* name;
    std::uint32_t edges;
    std::function<void(Script&)> user;
    std::function<void(const Bloc&)> check;
  };
  const Case cases[] = {
      {"untouched: every value again, edges hidden one by one stay hidden", 0xF0F, [](Script&) {},
       [](const Bloc& b) {
         // 0xF0F hides edges 4 to 7 and shows the other eight, a state that is neither all nor
         // none. An OK without a change must not flatten it to 0 or 0xFFF.
         EXPECT_EQ(b.GetVisibilite() & kAretes, 0xF0Fu);
         EXPECT_EQ(b.GetCouleur(1), 3u);
         EXPECT_FALSE(b.IsTransparent());
       }},
      {"a negative reference and transparency", Bloc::kVisibiliteComplete,
       [](Script& s) { s.Type('refe', u"-42").Check('tran', true); },
       [](const Bloc& b) {
         EXPECT_EQ(b.GetReference(), -42);
         EXPECT_TRUE(b.IsTransparent());
       }},
      {"no edges ticked clears the twelve bits only", 0xFFFFF, [](Script& s) { s.Check('nseg', true); },
       [](const Bloc& b) { EXPECT_EQ(b.GetVisibilite(), 0xFF000u); }},
      {"no edges cleared shows all twelve", 0, [](Script& s) { s.Check('nseg', false); },
       [](const Bloc& b) { EXPECT_EQ(b.GetVisibilite(), kAretes); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = AddWall(0, 250, c.edges);
    // Read after the wall is added, so that the difference counts the dialog's own snapshot and
    // nothing from the setup.
    const std::uint32_t levels = Base().GetUndoLevels();
    Script& script = runner.ExpectDialog();
    c.user(script);
    script.Press('okok');
    EXPECT_EQ(EditBloc(id), 1);
    EXPECT_EQ(Base().GetUndoLevels(), levels + 1) << "one undo snapshot";
    c.check(Elem<Bloc>(id));
    Base().Unlock();
  }
  // The streamed front() is evaluated only when the expectation fails, that is when the list has
  // at least one entry.
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// The wall starts with mask 0, which makes the 'nseg' box open ticked, and it has an opening so
// that the layer change has a child to reach.
TEST_F(DialBlocTest, BlocDialogShowsStateAndMovesTheWholeFamilyToTheChosenLayer)
{
  const std::uint32_t wall = AddWall(0, 250, 0);
  const std::uint32_t opening = AddOpening(wall);
  std::uint32_t chosen = 0;
  ExpectDialogPicture("dialog-1030.png")
      .Inspect([&](platform::TWindow& w) {
        EXPECT_FALSE(Shown(w, 'bros'));
        auto* nseg = dynamic_cast<platform::TCheckBox*>(w.FindSubView('nseg'));
        ASSERT_NE(nseg, nullptr);
        EXPECT_TRUE(nseg->IsOn()) << "every edge hidden";
        char thickness[Unite::kTailleTexte];
        char length[Unite::kTailleTexte];
        // The expected text goes through the base's own length unit, so the test holds whatever
        // unit is set. 20 is the wall's extent in y and 400 its extent in x.
        Base().GetUniteLongeur()->NumToPouce(20, thickness);
        Base().GetUniteLongeur()->NumToPouce(400, length);
        EXPECT_EQ(StaticText(w, 'info'), std::string("( ") + thickness + " / " + length + " )");
        auto* layers = dynamic_cast<BPopMenu*>(w.FindSubView('lmnu'));
        ASSERT_NE(layers, nullptr);
        // The record behind item 2 is noted while the window is open, because the layer is
        // compared by record and not by its place in the menu.
        chosen = layers->GetRecordOfItem(2);
      })
      .Choose('lmnu', 2)
      .Press('okok');
  ASSERT_EQ(EditBloc(wall), 1);
  // chosen is still 0 if the inspection stopped at a failed ASSERT, and comparing layers with 0
  // would then prove nothing.
  ASSERT_NE(chosen, 0u);
  EXPECT_EQ(Elem<Bloc>(wall).GetOwnCalque(), chosen);
  EXPECT_EQ(Elem<Ouv>(opening).GetOwnCalque(), chosen) << "the opening follows its wall";
  Base().Unlock();
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// Both cases change several controls before Cancel, so a control that wrote straight into the
// element would alter its bytes.
TEST_F(DialBlocTest, CancelLeavesTheRecordAndTheUndoRingAsTheyWere)
{
  const std::uint32_t wall = AddWall(0, 250);
  const std::uint32_t opening = AddOpening(wall);
  // The frame gives the 'DISB' part something to edit. Its X axis is not auto-sized, so 'dilx' can
  // be typed before 'xaut' is ticked.
  AddFrame(opening, false);
  struct Case {
    std::uint32_t id;
    std::function<void(Script&)> user;
  };
  const Case cases[] = {
      {wall, [](Script& s) { s.Type('refe', u"7").Check('tran', true).Check('nseg', true); }},
      {opening, [](Script& s) { s.Check('stab', true).Press('DISB').Type('dilx', u"3").Check('xaut', true); }},
  };
  for (const Case& c : cases) {
    // Wall, opening and frame are all linked before this copy is taken, so updating the family
    // cannot appear as a difference.
    const streambytes::Bytes before = BytesOf(c.id);
    const std::uint32_t levels = Base().GetUndoLevels();
    Script& script = runner.ExpectDialog();
    c.user(script);
    script.Press('cncl');
    // Edit is called through ElemBase, which lets one loop serve both the wall and the opening.
    EXPECT_EQ(Elem<ElemBase>(c.id).Edit(doc), 0);
    Base().Unlock();
    EXPECT_EQ(BytesOf(c.id), before) << c.id;
    EXPECT_EQ(Base().GetUndoLevels(), levels);
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialBlocTest, HeightsDialogSlidesThreeCornersAndFitsTheFourth)
{
  struct Case {
    const char* name;
    double z1, z2, z3;
    // Worked for the sloping case: 10000 + 20000 = 30000 at corners 0 and 1, and 10000 + 30000 =
    // 40000 at corner 3. Corner 2 completes the plane: 30000 + 40000 - 30000 = 40000.
    double top[4];
    // A refusal brings a second dialog, leaves the tops at 35000 and takes no undo snapshot, yet
    // Edit3Z still answers 1.
    bool refused;
  };
  // Bottom at z = 10000, top at 35000: lengths 25000; edges 0, 1 and 3 are edited (-1: left as shown).
  const Case cases[] = {
      {"untouched", -1, -1, -1, {35000, 35000, 35000, 35000}, false},
      {"a sloping top", 20000, 20000, 30000, {30000, 30000, 40000, 40000}, false},
      {"a length of 0 folds the block: refused and said", 0, -1, -1, {35000, 35000, 35000, 35000}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = AddWall(10000, 35000);
    const std::uint32_t levels = Base().GetUndoLevels();
    Script& script = runner.ExpectDialog();
    script.Inspect([](platform::TWindow& w) { EXPECT_EQ(w.GetIdentifier(), 1072); });
    // The fields follow the order of the edges passed to Edit3Z, so 'zzz3' edits corner 3 and
    // corner 2 has no field.
    const std::pair<platform::IdentifierType, double> typed[] = {{'zzz1', c.z1}, {'zzz2', c.z2}, {'zzz3', c.z3}};
    for (const auto& [field, length] : typed)
      if (length >= 0)
        script.Type(field, LengthText(length));
    script.Press('okok');
    if (c.refused)
      runner.ExpectDialog().Press('okok');
    // The runner keeps counting over the whole loop, hence the difference taken after the call.
    const std::size_t dialogs = runner.CountDialogsRun();
    EXPECT_EQ(Elem<Bloc>(id).Edit3Z(doc, 0, 1, 3), 1);
    Base().Unlock();
    EXPECT_EQ(runner.CountDialogsRun() - dialogs, c.refused ? 2u : 1u);
    EXPECT_EQ(Base().GetUndoLevels(), levels + (c.refused ? 0 : 1));
    const Bloc& b = Elem<Bloc>(id);
    for (std::uint32_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(b.StoredHaut(i).z, c.top[i], 1e-6) << i;
      EXPECT_NEAR(b.StoredBas(i).z, 10000, 1e-9) << i;
    }
    Base().Unlock();
  }
  // A script left over would mean that a dialog expected by some case never opened.
  EXPECT_EQ(runner.CountPendingScripts(), 0u);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialBlocTest, HeightsDialogCancelledChangesNothing)
{
  const std::uint32_t id = AddWall(0, 250);
  const streambytes::Bytes before = BytesOf(id);
  ExpectDialogPicture("dialog-1072.png").Type('zzz1', u"500").Press('cncl');
  EXPECT_EQ(Elem<Bloc>(id).Edit3Z(doc, 0, 1, 2), 0);
  Base().Unlock();
  EXPECT_EQ(BytesOf(id), before);
}

TEST_F(DialBlocTest, OpeningWithoutFrameOrHistoryOffersOnlyItsOwnValues)
{
  const std::uint32_t wall = AddWall(0, 250);
  const std::uint32_t opening = AddOpening(wall);
  runner.ExpectDialog()
      .Inspect([](platform::TWindow& w) {
        for (platform::IdentifierType id : {'DISA', 'DISB', 'keep'})
          EXPECT_FALSE(Shown(w, id)) << id;
      })
      .Check('stab', true)
      .Type('refe', u"-3")
      .Press('okok');
  EXPECT_EQ(Elem<Ouv>(opening).Edit(doc), 1);
  const Ouv& o = Elem<Ouv>(opening);
  // This is the flag that ticking 'stab' must set.
  EXPECT_TRUE(o.Is(0x80000000u));
  EXPECT_EQ(o.GetReference(), -3);
  Base().Unlock();
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialBlocTest, OpeningWithHistoryDropsItOnlyWhenKeepIsCleared)
{
  for (bool keep : {true, false}) {
    const std::uint32_t wall = AddWall(0, 250);
    const std::uint32_t opening = AddOpening(wall, true);
    // Checked beforehand, because an opening that never had a history would pass the cleared case
    // without anything being dropped.
    ASSERT_TRUE(Elem<Ouv>(opening).HasHistorique());
    Base().Unlock();
    runner.ExpectDialog().Check('keep', keep).Press('okok');
    EXPECT_EQ(Elem<Ouv>(opening).Edit(doc), 1);
    EXPECT_EQ(Elem<Ouv>(opening).HasHistorique(), keep);
    Base().Unlock();
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialBlocTest, FrameScalesFollowTheirAutoBoxes)
{
  const std::uint32_t wall = AddWall(0, 250);
  const std::uint32_t opening = AddOpening(wall);
  const std::uint32_t frame = AddFrame(opening, true);
  // The order of the steps matters: 'DISB' opens the frame's part, and 'xaut' has to be cleared
  // before 'dilx' is shown and can be typed.
  ExpectDialogPicture("dialog-1036.png")
      .Press('DISB')
      .Inspect([](platform::TWindow& w) {
        EXPECT_FALSE(Shown(w, 'dilx')) << "auto-sized X";
        EXPECT_TRUE(Shown(w, 'dily'));
        // The Y axis is 2000 long and shows as 2. Comparing the first character leaves the number
        // of decimals out of the test.
        EXPECT_EQ(FieldText(w, 'dily').substr(0, 1), u"2");
      })
      .Check('xaut', false)
      .Inspect([](platform::TWindow& w) { EXPECT_TRUE(Shown(w, 'dilx')) << "shown once X is typed"; })
      .Type('dilx', u"1.5")
      .Type('dily', u"0")
      .Type('angl', u"45")
      .Press('okok');
  ASSERT_EQ(Elem<Ouv>(opening).Edit(doc), 1);
  const Accessoire3D& a = Elem<Accessoire3D>(frame);
  EXPECT_FALSE(a.Is(Accessoire3D::kLargeurAuto));
  // A typed scale of 1.5 gives 1.5 x 1000 = 1500.
  EXPECT_NEAR(a.GetAxe(0).Norme(), 1500, 1e-9);
  EXPECT_NEAR(a.GetAxe(1).Norme(), 2000, 1e-9) << "a scale of 0 keeps its axis";
  EXPECT_NEAR(a.GetOrientation(), 45, 1e-9);
  EXPECT_EQ(a.GetInsertPtType(), 4);
  Base().Unlock();
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
