// The linear and angular dimension dialogs played by a scripted user: the span nearest the click,
// cumulative values shown and stored, the history box, the style pop-up, Cancel.
#include "DialElementsFixture.h"

#include "database/Historique.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/StyleCotation.h"
#include "foundation/TAngle.h"
#include "shell/Fonction.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BPopMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using kuvtest::DialElementsTest;
using Script = platform::ScriptedModalRunner::Script;

// Dimensions are built with known spans, a click is planted on the active tool to select the span,
// and a queued script then plays the dialog that Edit opens. ClickNearSpan must come before Edit,
// since the dialog looks up the span from the tool's last click. With a cumulative style the value
// field holds the sum up to that span, while the element stores the span alone, so the tests
// compare the two separately. The helpers release their lock before returning and hand back copies
// or identifiers.
class DialCotationTest : public DialElementsTest {
protected:
  // The identifier of the first dimension style that counts cumulatively (or does not).
  std::uint32_t StyleId(bool cumulative)
  {
    // Identifiers start at 1, which leaves 0 free to mean that no style was found; the loop ends
    // at the first match. The dynamic_cast passes over entries that are not a StyleCotation, and
    // one Unlock follows the whole search.
    Liste* styles = Base().GetListeStyleCot();
    std::uint32_t found = 0;
    for (std::uint32_t id = 1; id <= styles->GetNbElem() && found == 0; ++id)
      if (auto* s = dynamic_cast<StyleCotation*>(styles->GetElement(id)))
        if (s->Is(StyleCotation::kCumulee) == cumulative)
          found = id;
    styles->Unlock();
    EXPECT_NE(found, 0u);
    return found;
  }

  // A chained dimension along x from the origin, spans of the given lengths, optionally with a
  // history that is not replayed.
  std::uint32_t AddChain(const std::vector<double>& lengths, std::uint32_t style, bool history = false)
  {
    const auto n = static_cast<std::uint32_t>(lengths.size());
    // Room for the n spans, and for an empty history if asked, is worked out before the element is
    // created, because Add takes it as an argument. Three spans without history need 3 x
    // kTailleSousCot.
    const std::uint32_t room = CotationL::kTailleSousCot * n + (history ? std::uint32_t(Historique::Taille(0, 0)) : 0);
    return Add<CotationL>(
        [&](CotationL& c) {
          c.ICotationL(&Base(), nullptr, n);
          double total = 0;
          for (double l : lengths)
            total += l;
          // The far point lies at the sum of the lengths, so spans of 10000, 20000 and 30000 end
          // at x = 60000.
          c.SetCotation(XPoint3(0, 0, 0), XPoint3(total, 0, 0), XVecteur3(0, 0, 1), std::int16_t(style));
          c.Init2(500);
          // Spans count from 1 while the vector counts from 0, hence lengths[i - 1]. With no
          // lengths the loop does not run and the dimension has no spans.
          for (std::uint32_t i = 1; i <= n; ++i)
            c.Init3(i, lengths[i - 1], 500, nullptr, "^0");
          if (history) {
            Historique* h = nullptr;
            ASSERT_EQ(c.GetNewHistorique(&h, 1500, 0, 0), 0);
          }
        },
        room);
  }

  // The active tool's last click, at the text of span i.
  void ClickNearSpan(std::uint32_t id, std::uint32_t i)
  {
    // The position is copied into a local, so it can still be used once the lock is released.
    const XPoint3 p = Elem<CotationL>(id).GetTextePos(i);
    Base().Unlock();
    Fonction* tool = doc->FonctionActive();
    ASSERT_NE(tool, nullptr);
    tool->SetLastPntS(nullptr, nullptr, &p, nullptr);
  }

  SousCotL Span(std::uint32_t id, std::uint32_t i)
  {
    // The span is copied out, which lets the caller read it after the unlock.
    SousCotL span;
    EXPECT_EQ(Elem<CotationL>(id).GetSousCotL(i, &span), 0);
    Base().Unlock();
    return span;
  }

  std::int16_t Edit(std::uint32_t id)
  {
    const std::int16_t answer = Elem<ElemBase>(id).Edit(doc);
    Base().Unlock();
    return answer;
  }
};

// Spans 1 and 2 add up to 30000, so span 3 shows 30000 + 30000 = 60000. Typing 70000 must store
// 70000 - 30000 = 40000, and leaving the field alone must give 30000 again, not 60000.
TEST_F(DialCotationTest, CumulativeStyleShowsTheRunningSumAndStoresTheSpanAlone)
{
  struct Case {
    const char* name;
    double typed;  // -1: the shown value left as it is
    double stored;
  };
  const Case cases[] = {{"untouched", -1, 30000}, {"typed", 70000, 40000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = AddChain({10000, 20000, 30000}, StyleId(true));
    ClickNearSpan(id, 3);
    Script& script = runner.ExpectDialog().Inspect(
        [](platform::TWindow& w) { EXPECT_EQ(FieldText(w, 'valu'), LengthText(60000)) << "the first three summed"; });
    if (c.typed >= 0)
      script.Type('valu', LengthText(c.typed));
    script.Type('text', u"<>").Press('okok');
    EXPECT_EQ(Edit(id), 1);
    const SousCotL span = Span(id, 3);
    EXPECT_NEAR(span.longueur, c.stored, 1e-6);
    EXPECT_STREQ(span.modele, "<>");
    EXPECT_NEAR(Span(id, 1).longueur, 10000, 1e-9) << "other spans untouched";
    // These globals are left by the dialog: the style was cumulative, and the spans before the
    // third sum to 30000 whatever was typed.
    EXPECT_EQ(gCumul, 1);
    EXPECT_NEAR(gCoteCumul, 30000, 1e-9);
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// The switch is made inside the open dialog, so both the field's live update and the value finally
// stored are covered.
TEST_F(DialCotationTest, StylePopupOfTheOtherKindMovesTheShownValueAndBack)
{
  const std::uint32_t cumulative = StyleId(true);
  const std::uint32_t plain = StyleId(false);
  const std::uint32_t id = AddChain({10000, 20000, 30000}, plain);
  ClickNearSpan(id, 2);
  // 0 stands for not found, as the search below starts at item 3.
  std::int16_t plainItem = 0;
  std::int16_t cumulativeItem = 0;
  ExpectDialogPicture("dialog-1034.png")
      .Inspect([&](platform::TWindow& w) {
        EXPECT_EQ(FieldText(w, 'valu'), LengthText(20000));
        auto* menu = dynamic_cast<BPopMenu*>(w.FindSubView('styl'));
        ASSERT_NE(menu, nullptr);
        // Styles are matched by their record and not by their text, since the menu position of a
        // style is not known beforehand.
        for (std::int16_t item = 3; item <= menu->CountItems(); ++item) {
          if (menu->GetRecordOfItem(item) == plain)
            plainItem = item;
          if (menu->GetRecordOfItem(item) == cumulative)
            cumulativeItem = item;
        }
        ASSERT_NE(plainItem, 0);
        ASSERT_NE(cumulativeItem, 0);
        // Span 2 is 20000 long; the cumulative style adds the 10000 of span 1, and the plain style
        // takes it off again.
        menu->ChooseItem(cumulativeItem);
        EXPECT_EQ(FieldText(w, 'valu'), LengthText(30000)) << "the first span added";
        menu->ChooseItem(plainItem);
        EXPECT_EQ(FieldText(w, 'valu'), LengthText(20000)) << "and taken off again";
        // The menu is left on the cumulative style, so OK meets a shown 30000 and has to store
        // 20000.
        menu->ChooseItem(cumulativeItem);
      })
      .Press('okok');
  EXPECT_EQ(Edit(id), 1);
  EXPECT_EQ(static_cast<std::uint32_t>(Elem<CotationL>(id).GetStyleIndex()), cumulative);
  Base().Unlock();
  EXPECT_NEAR(Span(id, 2).longueur, 20000, 1e-6) << "the shown sum less the spans before";
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialCotationTest, HistoryHidesTheValuesUntilDroppedAndWarnsWhenKept)
{
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropped" : "kept");
    const std::uint32_t id = AddChain({10000}, StyleId(false), true);
    ClickNearSpan(id, 1);
    Script& script = runner.ExpectDialog().Inspect([](platform::TWindow& w) {
      EXPECT_TRUE(Shown(w, 'nhst'));
      for (platform::IdentifierType f : {'valu', 'ptxx', 'ptxy'})
        EXPECT_FALSE(Shown(w, f)) << f;
    });
    // The box is ticked before the value is typed, because 'valu' stays hidden as long as the
    // history is kept.
    if (drop)
      script.Check('nhst', true)
          .Inspect([](platform::TWindow& w) { EXPECT_TRUE(Shown(w, 'valu')); })
          .Type('valu', LengthText(15000));
    script.Press('okok');
    // Keeping the history brings a second dialog after OK, so its script is queued behind the
    // first.
    if (!drop)
      runner.ExpectDialog().Inspect([](platform::TWindow& w) { EXPECT_EQ(w.GetIdentifier(), 1056); }).Press('okok');
    EXPECT_EQ(Edit(id), 1);
    EXPECT_EQ(Elem<CotationL>(id).HasHistorique(), !drop);
    Base().Unlock();
    EXPECT_NEAR(Span(id, 1).longueur, drop ? 15000 : 10000, 1e-6);
  }
  EXPECT_EQ(runner.CountPendingScripts(), 0u);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialCotationTest, DimensionWithoutSpansOpensWithoutValueFields)
{
  // An empty chain puts both end points at the origin. No click is planted, as there is no span
  // text to aim at.
  const std::uint32_t id = AddChain({}, StyleId(false));
  runner.ExpectDialog()
      .Inspect([](platform::TWindow& w) {
        for (platform::IdentifierType f : {'valu', 'ptxx', 'ptxy', 'text', 'nhst'})
          EXPECT_FALSE(Shown(w, f)) << f;
      })
      .Type('refe', u"-9")
      .Press('okok');
  EXPECT_EQ(Edit(id), 1);
  EXPECT_EQ(Elem<CotationL>(id).GetReference(), -9);
  EXPECT_EQ(Elem<CotationL>(id).GetNbSousCotL(), 0u);
  Base().Unlock();
}

TEST_F(DialCotationTest, AngularDialogWritesAngleRealOffsetAndTextBack)
{
  const std::uint32_t id = Add<CotationA>([&](CotationA& c) {
    c.ICotationA(&Base(), nullptr);
    c.SetAngle(TAngle(0.5, 0));
    // The two values differ, so the checks at the end would also notice them being exchanged.
    c.SetRappels(100, 200);
    c.SetTexte("^0");
  });
  ExpectDialogPicture("dialog-1035.png")
      .Inspect([](platform::TWindow& w) { EXPECT_FALSE(Shown(w, 'nhst')); })
      .Type('valu', u"45")
      .Type('tang', u"12")
      .Type('ptxx', LengthText(3000))
      .Type('text', u"A ^0")
      .Press('okok');
  EXPECT_EQ(Edit(id), 1);
  const CotationA& c = Elem<CotationA>(id);
  EXPECT_NEAR(c.GetAngle().GetAngleDegres(), 45, 1e-9);
  EXPECT_NEAR(c.GetRotationTexte(), 12, 1e-9);
  EXPECT_NEAR(c.GetTextePos().x, 3000, 1e-6);
  EXPECT_EQ(c.GetModele(), "A ^0");
  EXPECT_EQ(c.GetRappel1(), 100);
  EXPECT_EQ(c.GetRappel2(), 200);
  Base().Unlock();
  EXPECT_EQ(runner.CountPendingScripts(), 0u);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialCotationTest, CancelLeavesBothKindsAsTheyWere)
{
  const std::uint32_t linear = AddChain({10000, 20000}, StyleId(true));
  const std::uint32_t angular = Add<CotationA>([&](CotationA& c) { c.ICotationA(&Base(), nullptr); });
  ClickNearSpan(linear, 2);
  // Both kinds of dialog have the three fields typed here, so one script serves the linear and the
  // angular dimension.
  for (std::uint32_t id : {linear, angular}) {
    const streambytes::Bytes before = BytesOf(id);
    runner.ExpectDialog().Type('refe', u"4").Type('valu', u"7").Type('ptxy', u"8").Press('cncl');
    EXPECT_EQ(Edit(id), 0);
    EXPECT_EQ(BytesOf(id), before) << id;
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
