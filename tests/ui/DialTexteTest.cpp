// The text dialog played by a scripted user: the text view in place of its frame, the values written
// back on OK, the text settings lent to the dialog and given back, the limit of the text.
#include "DialElementsFixture.h"

#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "elements/drafting/Texte.h"
#include "foundation/TAngle.h"
#include "ui/frame/DialogFrame.h"

#include <gtest/gtest.h>

namespace {

using kuvtest::DialElementsTest;

// Adds a text with known values to the document, queues a script, runs the text's dialog by id and
// then fetches the text again to check it. Tests hold on to ids across an edit rather than
// references, and unlock the base once they have read an element. The dialog borrows the
// document's text settings to show the text's colour and style, so tests give those settings other
// values first and check that they come back after both OK and Cancel.
class DialTexteTest : public DialElementsTest {
protected:
  // The height and width vectors are upright and 2000 long, which is the height the tests expect
  // when none was stored. With history, the size of an empty history is also passed to Add, and
  // the filling step then creates it.
  std::uint32_t AddTexte(bool history)
  {
    return Add<Texte>(
        [&](Texte& t) {
          t.SetTexte(u"Room");
          const XVecteur3 h(0, 2000, 0);
          const XVecteur3 w(2000, 0, 0);
          t.SetVecHauteur(&h);
          t.SetVecLargeur(&w);
          t.SetCouleur(5);
          t.SetStyleIndex(1);
          t.SetEncadrement(1);
          t.SetLargeurParagraphe(0);
          if (history) {
            Historique* hist = nullptr;
            // A failed ASSERT returns from this lambda only, which must therefore return void;
            // AddTexte itself goes on.
            ASSERT_EQ(t.GetNewHistorique(&hist, Texte::kUnPoint, 0, 0), 0);
          }
        },
        history ? std::uint32_t(Historique::Taille(0, 0)) : 0);
  }

  // Gives the live preferences, not a copy, so a Set on them changes what the next dialog borrows.
  TexteParam& Settings() { return *doc->GetPreferences()->fTexteParam; }

  std::int16_t Edit(std::uint32_t id)
  {
    // The answer is held in a local so that the base can be unlocked before returning; callers
    // fetch the text afresh.
    const std::int16_t answer = Elem<Texte>(id).Edit(doc);
    Base().Unlock();
    return answer;
  }
};

TEST_F(DialTexteTest, OkWritesTheTextAndItsValuesAndGivesTheSettingsBack)
{
  // 9 and 2 differ from the text's own 5 and 1, so values mixed up between the text and the
  // settings show on either side.
  Settings().fColour.Set(9);
  Settings().fStyle.Set(2);
  const std::uint32_t id = AddTexte(false);
  // The height field starts hidden, so the script ticks the own-height box before typing into it.
  ExpectDialogPicture("dialog-1041.png")
      .Inspect([](platform::TWindow& w) {
        EXPECT_EQ(FieldText(w, 'MLTE'), u"Room");
        EXPECT_EQ(w.FindSubView('BOR4'), nullptr) << "the text view stands in its place";
        EXPECT_FALSE(Shown(w, 'haut')) << "the style's height";
      })
      .Type('MLTE', u"Kitchen\rand dining")
      .Type('refe', u"-5")
      .Choose('atch', 6)
      .Choose('enca', 2)
      .Type('orie', u"30")
      .Check('hauf', true)
      .Type('haut', LengthText(5000))
      .Press('okok');
  EXPECT_EQ(Edit(id), 1);
  const Texte& t = Elem<Texte>(id);
  EXPECT_EQ(t.GetTexte(), u"Kitchen\rand dining");
  EXPECT_EQ(t.GetReference(), -5);
  EXPECT_EQ(t.GetAttachPt(), 5) << "attach points count from 0";
  // The frame choice is stored as it is, 2 for 2, unlike the attach point, where choice 6 becomes
  // 5.
  EXPECT_EQ(t.GetEncadrement(), 2);
  TAngle orientation;
  t.GetOrientation(orientation);
  EXPECT_NEAR(orientation.GetAngleDegres(), 30, 1e-6);
  EXPECT_TRUE(t.Is(Texte::kHauteurPropre));
  // The text is turned by 30 degrees, so the height is measured as the length of its vector, not
  // as its y part.
  EXPECT_NEAR(t.GetVecHauteurStocke().Norme(), 5000, 1e-6);
  EXPECT_EQ(t.GetCouleur(1), 5u) << "the text's colour, shown through the settings";
  EXPECT_EQ(t.GetStyleIndex(), 1u);
  Base().Unlock();
  EXPECT_EQ(static_cast<std::uint32_t>(Settings().fColour), 9u);
  EXPECT_EQ(static_cast<std::uint32_t>(Settings().fStyle), 2u);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// An own height must be a length above zero: a negative one would mirror the text upside down. The
// field's alert names the limit, and the dialog stays open on the height the field kept.
TEST_F(DialTexteTest, OwnHeightOfZeroOrLessIsRefusedAndTheDialogStaysOpen)
{
  for (const char16_t* typed : {u"-150", u"0"}) {
    // Narrows unit by unit, which holds because the typed texts are plain ASCII.
    const std::string text(typed, typed + std::char_traits<char16_t>::length(typed));
    SCOPED_TRACE(text);
    const std::uint32_t id = AddTexte(false);
    // The runner's list of alerts grows over both passes, so the check counts from here.
    const std::size_t alerts = runner.GetAlertsShown().size();
    // Two scripts serve a single Edit call: the OK of the first is refused, and the second carries
    // on in the dialog that stayed open.
    runner.ExpectDialog().Type('orie', u"30").Check('hauf', true).Type('haut', typed).Press('okok');
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) {
          // Runs what the refused OK posted before the alerts are counted. The ASSERT that follows
          // guards the call to back().
          application.ProcessPostedCommands();
          ASSERT_EQ(runner.GetAlertsShown().size(), alerts + 1);
          EXPECT_EQ(runner.GetAlertsShown().back(),
                    "\"" + text + "\" is not taken: type a number greater than 0,0. The field keeps its value.");
          EXPECT_EQ(FieldText(w, 'haut'), LengthText(2000));
        })
        .Press('okok');
    EXPECT_EQ(Edit(id), 1);
    const Texte& t = Elem<Texte>(id);
    const XVecteur3 h = t.GetVecHauteurStocke();
    const XVecteur3 w = t.GetVecLargeurStocke();
    EXPECT_NEAR(h.Norme(), 2000, 1e-6) << "the height the field kept";
    // The sign of the cross product tells the side: unturned it is 2000 * 2000 - 0 * 0, above
    // zero, and turning keeps the sign, whereas a negative height would reverse it.
    EXPECT_GT(w.x * h.y - w.y * h.x, 0) << "the text reads the right way up, not mirrored";
    TAngle orientation;
    t.GetOrientation(orientation);
    // The angle was typed before the refused OK and must survive until the accepted one.
    EXPECT_NEAR(orientation.GetAngleDegres(), 30, 1e-6);
    Base().Unlock();
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialTexteTest, TextWithHistoryKeepsOrientationWidthAndHeight)
{
  const std::uint32_t id = AddTexte(true);
  TAngle before;
  Elem<Texte>(id).GetOrientation(before);
  Base().Unlock();
  runner.ExpectDialog()
      .Inspect([](platform::TWindow& w) {
        // These fields are hidden for a text with a history, so an OK must not write their values
        // back.
        for (platform::IdentifierType f : {'orie', 'lart', 'hauf', 'haut', 'sta3', 'sta4'})
          EXPECT_FALSE(Shown(w, f)) << f;
      })
      .Type('MLTE', u"Hall")
      .Press('okok');
  EXPECT_EQ(Edit(id), 1);
  const Texte& t = Elem<Texte>(id);
  EXPECT_EQ(t.GetTexte(), u"Hall");
  TAngle after;
  t.GetOrientation(after);
  EXPECT_NEAR(after.GetAngleRadian(), before.GetAngleRadian(), 1e-12);
  EXPECT_NEAR(t.GetVecHauteurStocke().Norme(), 2000, 1e-9);
  EXPECT_FALSE(t.Is(Texte::kHauteurPropre));
  Base().Unlock();
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialTexteTest, LongTextIsCutAtTheLimitWithoutSplittingAPair)
{
  // kept counts UTF-16 units, of which the pair takes two.
  struct Case {
    const char* name;
    std::u16string text;
    std::size_t kept;
  };
  const std::u16string pair = u"\U0001F600";
  // The limit is 2047 units. After 2046 letters the pair would fill units 2047 and 2048, so it is
  // dropped and 2046 remain; after 2045 it ends exactly at 2047, and the b is cut.
  const Case cases[] = {
      {"a pair across the limit is left out whole", std::u16string(2046, u'a') + pair + u"b", 2046},
      {"a pair just inside is kept", std::u16string(2045, u'a') + pair + u"b", 2047},
      {"plain text cut at the limit", std::u16string(3000, u'c'), 2047},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = AddTexte(false);
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) {
          auto* view = dynamic_cast<platform::TEditText*>(w.FindSubView('MLTE'));
          ASSERT_NE(view, nullptr);
          view->SetText(c.text, false);
        })
        .Press('okok');
    EXPECT_EQ(Edit(id), 1);
    EXPECT_EQ(Elem<Texte>(id).GetTexte(), c.text.substr(0, c.kept));
    Base().Unlock();
  }
}

TEST_F(DialTexteTest, CancelLeavesTheTextAndTheSettingsAsTheyWere)
{
  Settings().fColour.Set(9);
  Settings().fStyle.Set(2);
  const std::uint32_t id = AddTexte(false);
  const streambytes::Bytes before = BytesOf(id);
  runner.ExpectDialog().Type('MLTE', u"Other").Type('refe', u"3").Check('hauf', true).Press('cncl');
  EXPECT_EQ(Edit(id), 0);
  EXPECT_EQ(BytesOf(id), before);
  // The settings are given back on Cancel too, not just when the values are written.
  EXPECT_EQ(static_cast<std::uint32_t>(Settings().fColour), 9u);
  EXPECT_EQ(static_cast<std::uint32_t>(Settings().fStyle), 2u);
}

}  // namespace
