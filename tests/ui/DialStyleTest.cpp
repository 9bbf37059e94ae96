// The text, hatch and dimension style dialogs played by a scripted user.
#include "database/BaseDD.h"
#include "elements/drafting/StyleCotation.h"
#include "elements/drafting/StyleHachure.h"
#include "drawing/StyleTexte.h"
#include "foundation/EValue.h"
#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/system/Utf.h"
#include "ui/dialogs/DialCallbacksStyles.h"
#include "DialRecordsPicture.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kuvtest::BytesOf;
using kuvtest::NameOf;
using kuvtest::Shown;

// Runs a style's Edit against a queued script, first cancelled and then confirmed, and compares
// the style with its state before. The written bytes show that a cancelled run left the style
// alone, while getters show what OK stored. Controls that appear and vanish are recorded by
// Inspect steps during the run and checked after it. The sample text is the exception to Cancel:
// it lives in a global outside the style and passes from one run to the next.
bool RadioOn(platform::TWindow& w, platform::IdentifierType id)
{
  auto* radio = dynamic_cast<platform::TRadio*>(w.FindSubView(id));
  // A missing control and one that is not a radio both count as off, so only a true answer shows
  // that the radio is there.
  return radio != nullptr && radio->IsOn();
}

class DialStyleTest : public kuvtest::UiTest {};

TEST_F(DialStyleTest, TextStyleTakesItsValuesOnOkAndKeepsTheSampleWhateverTheAnswer)
{
  StyleTexte style;
  style.IStyleTexte("Notes", 250.0, 400.0, 1.0, 0, 1, 0, "", "");
  const streambytes::Bytes before = BytesOf(style);
  bool frameHidden = false;
  kuvtest::ExpectDialogPictured(runner, "dialog-1045.png")
      .Inspect([&](platform::TWindow& w) { frameHidden = !Shown(w, 'bord') && !Shown(w, 'atch'); })
      .Type('text', u"Sample kept")
      .Check('bold', true)
      .Press('cncl');
  EXPECT_EQ(style.Edit(doc), 0);
  EXPECT_TRUE(frameHidden);
  EXPECT_EQ(BytesOf(style), before);
  // The sample typed in a cancelled run is kept, while the bytes above show that the style did not
  // take the bold tick.
  EXPECT_STREQ(gSampleTexte.GetPtr(), "Sample kept");

  std::string sampleShown;
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& w) {
        auto* field = dynamic_cast<platform::TEditText*>(w.FindSubView('text'));
        sampleShown = field != nullptr ? platform::Utf16ToUtf8(field->GetText()) : "";
      })
      .Type('name', u"A name far longer than the thirty-one bytes a style keeps")
      .Type('honl', u"0.8")
      .Check('ital', true)
      .Check('extd', true)
      .Press('okok');
  EXPECT_EQ(style.Edit(doc), 1);
  EXPECT_EQ(sampleShown, "Sample kept");
  // The two ticked boxes must give exactly 0x42; a bit left over from the cancelled bold tick
  // would show here.
  EXPECT_EQ(style.GetFace(), 0x2 | 0x40);
  EXPECT_DOUBLE_EQ(style.GetLargeurSurHauteur(), 0.8);
  // The height and the attach point were not touched in the dialog, so OK must write them back as
  // they were given: 250 and 1.
  EXPECT_DOUBLE_EQ(style.GetHauteurTexte(), 250.0);
  EXPECT_EQ(style.GetAttachPt(), 1);
  // The first 31 bytes are "A name far longer than the thir": the name is cut in the middle of a
  // word.
  EXPECT_EQ(NameOf(style), std::string("A name far longer than the thirty-one bytes a style keeps").substr(0, 31));
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialStyleTest, HatchStyleShowsTheControlsOfItsKindAndStoresTheChosenKind)
{
  struct Look {
    bool hach, ptrn, angle, brush;
  };
  // The returned step keeps a reference to the caller's Look, so each of the three is filled at
  // its own moment of the script.
  auto look = [](Look& l) {
    return [&l](platform::TWindow& w) {
      l = {RadioOn(w, 'hach'), RadioOn(w, 'ptrn'), Shown(w, 'angl'), Shown(w, 'bros')};
    };
  };
  StyleHachure lines;
  lines.IHachure("Lines", 0.5, 10000.0, 0.0, 0, 1, 0);
  // Two points make the one segment passed below.
  XPoint2 segment[2] = {{0, 0}, {1, 1}};
  StyleHachure vector;
  vector.IPatternVectorielle("Vector", 1, segment);
  const streambytes::Bytes vectorBefore = BytesOf(vector);

  Look ofLines{}, ofVector{}, afterPattern{};
  kuvtest::ExpectDialogPictured(runner, "dialog-1062.png").Inspect(look(ofLines)).Press('cncl');
  EXPECT_EQ(lines.Edit(), 0);
  // Pressing the pattern radio switches the controls at once, but the kind is stored on OK only:
  // after this Cancel the bytes must be unchanged.
  runner.ExpectDialog().Inspect(look(ofVector)).Press('ptrn').Inspect(look(afterPattern)).Press('cncl');
  EXPECT_EQ(vector.Edit(), 0);
  EXPECT_EQ(BytesOf(vector), vectorBefore);
  EXPECT_TRUE(ofLines.hach && ofLines.angle && !ofLines.brush);
  // A vector pattern is neither of the two kinds offered, so it opens with both radios off and
  // both groups hidden.
  EXPECT_FALSE(ofVector.hach || ofVector.ptrn || ofVector.angle || ofVector.brush);
  EXPECT_TRUE(afterPattern.brush && !afterPattern.angle);

  runner.ExpectDialog().Press('ptrn').Type('name', u"Now a pattern").Press('okok');
  EXPECT_EQ(vector.Edit(), 1);
  EXPECT_EQ(vector.GetKind(), 2);
  EXPECT_EQ(NameOf(vector), "Now a pattern");
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialStyleTest, DimensionStyleWritesItsSevenFlagsAndTheCurrentUnit)
{
  StyleCotation style;
  // Starts with one flag that the script will clear and one that it does not touch.
  style.SetFlags(StyleCotation::kLignesAttache | StyleCotation::kTexteLisible);
  style.SetUniteIndex(3);
  const streambytes::Bytes before = BytesOf(style);
  runner.ExpectDialog().Check('cumu', true).Check('extl', false).Press('cncl');
  EXPECT_EQ(style.Edit(doc), 0);
  EXPECT_EQ(BytesOf(style), before);

  kuvtest::ExpectDialogPictured(runner, "dialog-1044.png")
      .Check('cumu', true)
      .Check('extl', false)
      .Check('nord', true)
      .Choose('unit', 1)
      .Press('okok');
  EXPECT_EQ(style.Edit(doc), 1);
  // The two ticks add kCumulee and kDepuisCercle, clearing extl takes kLignesAttache away, and
  // kTexteLisible stays from the start.
  EXPECT_EQ(style.GetFlags(), StyleCotation::kCumulee | StyleCotation::kDepuisCercle | StyleCotation::kTexteLisible);
  // Choice 1 of the unit menu stores index 0, in place of the 3 set above.
  EXPECT_EQ(style.GetUniteIndex(), 0);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
