// The 3-D accessory and frame dialogs played by a scripted user: the repetition fields each kind of
// placement offers, what OK writes into the element or its history and replays, auto sizes, Cancel.
#include "DialElementsFixture.h"

#include "database/Historique.h"
#include "database/PntC.h"
#include "elements/building/Accessoire3D.h"
#include "ui/frame/DialogFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kuvtest::DialElementsTest;
using Script = platform::ScriptedModalRunner::Script;

// AddAcc builds an accessory with or without a history, a script is queued on runner, and Edit
// plays it and returns the dialog's answer. Without a history the tests look for the typed values
// in the element itself; with one, they look in the history and in what its replay made of the
// element. Lengths are easy to follow because AddAcc gives every axis a length of 1000, which the
// dialog treats as a proportion of 1.
class DialAccTest : public DialElementsTest {
protected:
  // An accessory with unit-scale axes, steps of the given lengths along x and y, and, when
  // fonction is not 0, a history of that command over the points and parameters given.
  std::uint32_t AddAcc(double stepX, double stepY, std::uint32_t fonction = 0, std::vector<PntC> points = {},
                       std::vector<double> params = {})
  {
    // Room for the history is asked for along with the element, from the same counts that
    // GetNewHistorique is given below; the two must agree. Without a command no extra room is
    // needed.
    const std::uint32_t room = fonction != 0 ? std::uint32_t(Historique::Taille(points.size(), params.size())) : 0;
    return Add<Accessoire3D>(
        [&](Accessoire3D& a) {
          a.SetAxe(0, XVecteur3(1000, 0, 0));
          a.SetAxe(1, XVecteur3(0, 1000, 0));
          a.SetAxe(2, XVecteur3(0, 0, 1000));
          a.SetPas(0, XVecteur3(stepX, 0, 0));
          a.SetPas(1, XVecteur3(0, stepY, 0));
          // A step other than 0 gives two copies in that direction and a zero step gives one:
          // AddAcc(3000, 0) makes a row of 2 by 1.
          a.SetNbRep(stepX != 0 ? 2 : 1, stepY != 0 ? 2 : 1);
          if (fonction != 0) {
            Historique* h = nullptr;
            // A failed ASSERT returns from this lambda only, so the accessory would still be
            // added, without its points and parameters.
            ASSERT_EQ(a.GetNewHistorique(&h, fonction, std::uint32_t(points.size()), std::uint32_t(params.size())), 0);
            // The history numbers points and parameters from 1, the vectors from 0: points[0]
            // becomes point 1 and params[3] becomes parameter 4.
            for (std::uint32_t i = 0; i < points.size(); ++i)
              h->SetPntC(points[i], i + 1);
            for (std::uint32_t i = 0; i < params.size(); ++i)
              h->SetParam(params[i], i + 1);
          }
        },
        room);
  }

  static PntC Pt(XPoint3 p)
  {
    PntC c;
    c.Init(&p);
    return c;
  }
  static PntC Vec(XVecteur3 v)
  {
    PntC c;
    c.Init(&v);
    return c;
  }

  // Leaves the unlocking to the caller, who calls Base().Unlock() once done with the returned
  // reference.
  Historique& History(std::uint32_t id)
  {
    Historique* h = nullptr;
    EXPECT_EQ(Elem<Accessoire3D>(id).GetHistorique(&h), 0);
    return *h;
  }

  // Plays the queued script and unlocks the base after taking the answer: 1 for OK, 0 for Cancel.
  std::int16_t Edit(std::uint32_t id)
  {
    const std::int16_t answer = Elem<Accessoire3D>(id).Edit(doc);
    Base().Unlock();
    return answer;
  }
};

// The first two accessories have no history, so their steps decide which fields appear; for the
// other two the history's command decides.
TEST_F(DialAccTest, RepetitionFieldsFollowThePlacement)
{
  struct Case {
    const char* name;
    std::uint32_t id;
    std::vector<platform::IdentifierType> shown;
    std::vector<platform::IdentifierType> hidden;
  };
  const std::uint32_t once = AddAcc(0, 0);
  const std::uint32_t row = AddAcc(3000, 0);
  const std::uint32_t single = AddAcc(0, 0, Accessoire3D::kCreaAcces,
                                      {Pt({0, 0, 0}), Vec({1000, 0, 0}), Vec({0, 1000, 0}), Vec({0, 0, 1000})}, {0, 0, 0});
  // The line runs from 0 to 10000, and the fourth parameter, 2000, is its spacing, equal to the
  // step along x.
  const std::uint32_t line = AddAcc(2000, 0, Accessoire3D::kCreaAccesLigne,
                                    {Pt({0, 0, 0}), Pt({10000, 0, 0}), Vec({1000, 0, 0}), Vec({0, 1000, 0}), Vec({0, 0, 1000})},
                                    {0, 0, 0, 2000});
  // Both the row and the line offer a step along x, but only the row offers 'repx': along a line
  // the number of copies follows from its length and the spacing.
  const Case cases[] = {
      {"placed once", once, {}, {'repx', 'repy', 'pasx', 'pasy', 'stax', 'stay', 'stas', 'stac'}},
      {"a row along x", row, {'repx', 'pasx', 'stax', 'stas', 'stac'}, {'repy', 'pasy', 'stay'}},
      {"history 1700", single, {}, {'repx', 'repy', 'pasx', 'pasy', 'stax', 'stay', 'stas', 'stac'}},
      {"history 1701", line, {'pasx', 'stax', 'stas'}, {'repx', 'repy', 'pasy', 'stay', 'stac'}},
  };
  for (const Case& c : cases) {
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) {
          for (platform::IdentifierType id : c.shown)
            EXPECT_TRUE(Shown(w, id)) << c.name << " " << id;
          for (platform::IdentifierType id : c.hidden)
            EXPECT_FALSE(Shown(w, id)) << c.name << " " << id;
        })
        .Press('cncl');
    // Cancel ends every case, so the accessories are only looked at and Edit answers 0.
    EXPECT_EQ(Edit(c.id), 0);
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// Each field refuses what lies outside its range, with the field's alert, and OK given while a
// refusal is untold leaves the dialog open on the values the fields kept.
TEST_F(DialAccTest, ValuesOutsideTheirRangesAreRefusedAndTheDialogStaysOpen)
{
  struct Case {
    platform::IdentifierType field;
    const char16_t* typed;
    const char* alert;
  };
  // Values just past a limit stand beside far ones: 28 is the first number above the 27 that
  // 'inse' accepts, and 0 the first below the 1 of 'repx'. The alerts write the limit with a
  // decimal comma.
  const Case cases[] = {
      {'proz', u"1e40", "\"1e40\" is not taken: type a number from 0,001 to 1000. The field keeps its value."},
      {'prox', u"0", "\"0\" is not taken: type a number from 0,001 to 1000. The field keeps its value."},
      {'proy', u"-2", "\"-2\" is not taken: type a number from 0,001 to 1000. The field keeps its value."},
      {'inse', u"99", "\"99\" is not taken: type a number from 0 to 27. The field keeps its value."},
      {'inse', u"28", "\"28\" is not taken: type a number from 0 to 27. The field keeps its value."},
      {'angl', u"720", "\"720\" is not taken: type a number from -360 to 360. The field keeps its value."},
      {'repx', u"0", "\"0\" is not taken: type a number from 1 to 1000. The field keeps its value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    // The step along x is needed for the 'repx' case, since an accessory placed once does not show
    // that field.
    const std::uint32_t id = AddAcc(3000, 0);
    const std::size_t alerts = runner.GetAlertsShown().size();
    std::u16string shown;
    // Both dialogs are queued before Edit runs. The first records the field's text before typing
    // over it, and the second compares against that text.
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) { shown = FieldText(w, c.field); })
        .Type(c.field, c.typed)
        .Press('okok');
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) {
          application.ProcessPostedCommands();
          ASSERT_EQ(runner.GetAlertsShown().size(), alerts + 1);
          // The whole sentence is compared, so it must quote the text as typed and name the range
          // of this very field.
          EXPECT_EQ(runner.GetAlertsShown().back(), c.alert);
          EXPECT_EQ(FieldText(w, c.field), shown) << "the field shows the value it kept";
        })
        .Press('okok');
    const std::size_t posed = runner.CountDialogsRun();
    EXPECT_EQ(Edit(id), 1);
    // One dialog for the refused OK and one for the accepted OK; a third would mean the refusal
    // was told twice.
    EXPECT_EQ(runner.CountDialogsRun(), posed + 2) << "posed again after the refusal, and only then";
    const Accessoire3D& a = Elem<Accessoire3D>(id);
    // All the axes keep the length AddAcc gave them, so the refused proportions reached none of
    // them.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(a.GetAxe(k).Norme(), 1000, 1e-9) << "axis " << k;
    EXPECT_EQ(a.GetInsertPtType(), 0);
    EXPECT_EQ(a.GetOrientation(), 0);
    // The count from AddAcc, which the refused 0 must not replace.
    EXPECT_EQ(a.GetNbRepX(), 2u);
    Base().Unlock();
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// Several values sit on the edge of their range, 27 for 'inse' and 1000 for 'repx', to show that
// the upper limits themselves are accepted.
TEST_F(DialAccTest, OkWithoutHistoryWritesPlacementFlagsAndRepetitions)
{
  const std::uint32_t id = AddAcc(3000, 0);
  ExpectDialogPicture("dialog-1033.png")
      .Type('prox', u"2")
      .Type('proz', u"0.5")
      .Type('angl', u"90")
      .Type('inse', u"27")
      .Type('refe', u"-12")
      .Check('fixy', true)
      .Check('mono', true)
      .Type('repx', u"1000")
      .Type('pasx', LengthText(4000))
      .Press('okok');
  const std::uint32_t levels = Base().GetUndoLevels();
  EXPECT_EQ(Edit(id), 1);
  // All the changes of one OK share a single undo level.
  EXPECT_EQ(Base().GetUndoLevels(), levels + 1);
  const Accessoire3D& a = Elem<Accessoire3D>(id);
  // Proportions multiply the axis length of 1000: 2 gives 2000 along x and 0.5 gives 500 along z.
  EXPECT_NEAR(a.GetAxe(0).Norme(), 2000, 1e-9) << "twice the library object's size";
  EXPECT_NEAR(a.GetAxe(2).Norme(), 500, 1e-9) << "half the library object's size";
  // The accessory keeps its orientation in degrees, as typed, unlike the 2-D symbol, which keeps
  // radians.
  EXPECT_NEAR(a.GetOrientation(), 90, 1e-9);
  EXPECT_EQ(a.GetInsertPtType(), 27) << "the last of the picker's 28 points";
  EXPECT_EQ(a.GetReference(), -12);
  EXPECT_TRUE(a.Is(Accessoire3D::kTailleFixeY));
  // Only 'fixy' was checked, so the x flag must stay off.
  EXPECT_FALSE(a.Is(Accessoire3D::kTailleFixeX));
  EXPECT_TRUE(a.Is(Accessoire3D::kCouleurImposee));
  EXPECT_EQ(a.GetNbRepX(), 1000u) << "the largest count";
  EXPECT_NEAR(a.GetPas(0).Norme(), 4000, 1e-6);
  Base().Unlock();
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialAccTest, OkWithHistoryRewritesItAndReplaysIt)
{
  // Along a line of 10000 at a spacing of 2000; the step typed becomes the history's spacing.
  const std::uint32_t line = AddAcc(2000, 0, Accessoire3D::kCreaAccesLigne,
                                    {Pt({0, 0, 0}), Pt({10000, 0, 0}), Vec({1000, 0, 0}), Vec({0, 1000, 0}), Vec({0, 0, 1000})},
                                    {0, 0, 0, 2000});
  // Replays the history once before the dialog. AddAcc just set the count to 2, and the comparison
  // below needs the count that a spacing of 2000 really gives.
  ASSERT_EQ(Elem<Accessoire3D>(line).ExecuteHisto(&History(line)), 0);
  const std::uint32_t before = Elem<Accessoire3D>(line).GetNbRepX();
  Base().Unlock();
  runner.ExpectDialog()
      .Inspect([](platform::TWindow& w) { EXPECT_EQ(FieldText(w, 'pasx'), LengthText(2000)); })
      .Type('pasx', LengthText(5000))
      .Press('okok');
  const std::uint32_t levels = Base().GetUndoLevels();
  EXPECT_EQ(Edit(line), 1);
  // With a history, one OK adds two undo levels, where an accessory without one adds a single
  // level.
  EXPECT_EQ(Base().GetUndoLevels(), levels + 2) << "a second snapshot before the history changes";
  double spacing = 0;
  EXPECT_EQ(History(line).GetParam(&spacing, 4), 0);
  EXPECT_NEAR(spacing, 5000, 1e-6);
  // The line of 10000 holds five intervals of 2000 but only two of 5000, so the count must drop
  // once the history is replayed.
  EXPECT_LT(Elem<Accessoire3D>(line).GetNbRepX(), before) << "fewer copies along the line";
  Base().Unlock();

  // Placed once: only the colour changes, yet the axes are written into points 2 to 4 and replayed.
  const std::uint32_t single = AddAcc(0, 0, Accessoire3D::kCreaAcces,
                                      {Pt({0, 0, 0}), Vec({10, 0, 0}), Vec({0, 10, 0}), Vec({0, 0, 10})}, {0, 0, 0});
  // The history's vectors are 10 long while the element's axes are 1000. A proportion of 3 must
  // therefore give 3000, from the element's axis; scaling the stored vector would give 30.
  runner.ExpectDialog().Type('proy', u"3").Press('okok');
  EXPECT_EQ(Edit(single), 1);
  XVecteur3 axis;
  // Point 1 is the origin, so points 2 and 3 hold axes 0 and 1. Axis 0 was not typed, yet its 10
  // has become 1000.
  EXPECT_EQ(History(single).GetVec(&axis, 2, &Base()), 0);
  EXPECT_NEAR(axis.Norme(), 1000, 1e-9);
  EXPECT_EQ(History(single).GetVec(&axis, 3, &Base()), 0);
  EXPECT_NEAR(axis.Norme(), 3000, 1e-9);
  EXPECT_NEAR(Elem<Accessoire3D>(single).GetAxe(1).Norme(), 3000, 1e-9) << "replayed from the history";
  Base().Unlock();
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialAccTest, FrameDialogSizesAxesByHandOrFromTheOpening)
{
  // The automatic width starts switched on, which is why 'dilx' is hidden at first; the script
  // must uncheck 'xaut' before it can type there.
  const std::uint32_t id = Add<Accessoire3D>([](Accessoire3D& a) {
    a.SetAxe(0, XVecteur3(1000, 0, 0));
    a.SetAxe(1, XVecteur3(0, 1000, 0));
    a.SetAxe(2, XVecteur3(0, 0, 1000));
    a.SetFlag(Accessoire3D::kLargeurAuto, true);
  });
  ExpectDialogPicture("dialog-1052.png")
      .Inspect([](platform::TWindow& w) {
        EXPECT_FALSE(Shown(w, 'dilx'));
        EXPECT_FALSE(Shown(w, 'keep')) << "no history";
      })
      .Check('xaut', false)
      .Type('dilx', u"2")
      .Check('zaut', true)
      .Inspect([](platform::TWindow& w) { EXPECT_FALSE(Shown(w, 'dilz')); })
      .Check('bcol', true)
      .Type('angl', u"180")
      .Press('okok');
  // HuiEdit poses the frame dialog on the same class of element for which Edit poses the accessory
  // dialog.
  EXPECT_EQ(Elem<Accessoire3D>(id).HuiEdit(doc), 1);
  const Accessoire3D& a = Elem<Accessoire3D>(id);
  EXPECT_FALSE(a.Is(Accessoire3D::kLargeurAuto));
  EXPECT_TRUE(a.Is(Accessoire3D::kHauteurAuto));
  EXPECT_TRUE(a.Is(Accessoire3D::kCouleurImposee));
  // The typed 2 applies to the axis length of 1000 once the width is no longer automatic.
  EXPECT_NEAR(a.GetAxe(0).Norme(), 2000, 1e-9);
  EXPECT_NEAR(a.GetOrientation(), 180, 1e-9);
  Base().Unlock();
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialAccTest, CancelLeavesAccessoryAndFrameAsTheyWere)
{
  const std::uint32_t id = AddAcc(3000, 0);
  const streambytes::Bytes before = BytesOf(id);
  runner.ExpectDialog().Type('prox', u"4").Check('mono', true).Type('pasx', u"9").Press('cncl');
  EXPECT_EQ(Edit(id), 0);
  EXPECT_EQ(BytesOf(id), before);
  // The frame dialog runs on the same accessory and is held to the same bytes, which is valid
  // because the first Cancel has just been shown to leave them alone.
  runner.ExpectDialog().Type('dilx', u"4").Check('bcol', true).Press('cncl');
  EXPECT_EQ(Elem<Accessoire3D>(id).HuiEdit(doc), 0);
  Base().Unlock();
  EXPECT_EQ(BytesOf(id), before);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
