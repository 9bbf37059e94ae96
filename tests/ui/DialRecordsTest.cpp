// The dialogs of list records played by a scripted user: names of records, layers and layer presets,
// units, section definitions, named drawings, library entries and element settings.
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/EnvironnementTrv.h"
#include "database/Param.h"
#include "database/RecordDialogs.h"
#include "foundation/ELBDD.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"
#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/system/Utf.h"
#include "ui/frame/DialogFrame.h"
#include "platform/ScriptedDialogServer.h"
#include "DialRecordsPicture.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using kuvtest::BytesOf;
using kuvtest::NameOf;
using kuvtest::Shown;

// Plays the record dialogs from a script: runner is told first what the user will do, then the
// record's Edit call opens the dialog and plays it, so a script has to be queued before the call
// it serves. Inspect steps run while the dialog is open and copy what they see into locals, which
// are checked once the call has returned. Several cancelled runs compare the record's written
// bytes before and after. The remembered dialog places are globals that outlive a test, so the
// tests that check them set them first or put them back.
std::string TextOf(platform::TWindow& w, platform::IdentifierType id)
{
  auto* field = dynamic_cast<platform::TEditText*>(w.FindSubView(id));
  return field != nullptr ? platform::Utf16ToUtf8(field->GetText()) : std::string("<none>");
}

class DialRecordsTest : public kuvtest::UiTest {
protected:
  // Made anew with the fixture, so the count of asked questions starts again for each test.
  ScriptedDialogServer questions;
};

// The name dialog through the record base: what each kind of record keeps of the typed name.
TEST_F(DialRecordsTest, NameDialogKeepsWhatEachKindOfRecordAllows)
{
  // make is a factory because each case needs a fresh record of its own class. place points at the
  // global where that kind of record is expected to remember its dialog.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ElemListe>()> make;
    std::u16string typed;
    std::int16_t answer;
    std::string name;
    platform::VPoint* place;
  };
  // The layer starts with a name, so a refused empty name can be told from one that was stored:
  // "Walls" must still be there.
  auto layer = [] {
    auto l = std::make_unique<ECalque>();
    l->SetName("Walls");
    return std::unique_ptr<ElemListe>(std::move(l));
  };
  // The expected name is read back from a preset named "", so the last case holds whatever GetName
  // gives for an empty name.
  EReglageCalque preset;
  preset.SetName("");
  const std::string unnamedPreset = NameOf(preset);
  // The 40 typed digits must come back as the first 31. Pressing OK is not enough for an answer of
  // 1: the layer with an empty name answers 0.
  const Case cases[] = {
      {"record without a name answers OK and keeps nothing", [] { return std::make_unique<ElemListe>(); }, u"Hall",
       1, "", &gElemListeEditLocation},
      {"named record takes 31 characters at most",
       [] { return std::unique_ptr<ElemListe>(std::make_unique<EnvironnementTrv>()); },
       u"0123456789012345678901234567890123456789", 1, "0123456789012345678901234567890", &gElemListeEditLocation},
      {"layer refuses an empty name", layer, u"", 0, "Walls", &gECalqueEditLocation},
      {"layer takes a new name", layer, u"Roof", 1, "Roof", &gECalqueEditLocation},
      {"layer preset takes an empty name", [] { return std::unique_ptr<ElemListe>(std::make_unique<EReglageCalque>()); },
       u"", 1, unnamedPreset, &gEReglageCalqueEditLocation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ElemListe> record = c.make();
    // The place is a global, so its value is set aside here and put back at the end of the pass.
    const platform::VPoint before = *c.place;
    runner.ExpectDialog()
        .Inspect([](platform::TWindow& w) { w.Locate({120, 140}, false); })
        .Type('name', c.typed)
        .Press('okok');
    EXPECT_EQ(record->Edit(), c.answer);
    EXPECT_EQ(NameOf(*record), c.name);
    // Expected for the refused layer name too: the place is remembered whatever the answer.
    EXPECT_EQ(*c.place, (platform::VPoint{120, 140}));
    *c.place = before;
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialRecordsTest, NameDialogsOfLayersPresetsAndRecordsKeepThreePlaces)
{
  // Clears what earlier dialogs left in the globals, so that a place found below comes from this
  // test.
  gECalqueEditLocation = {0, 0};
  gEReglageCalqueEditLocation = {0, 0};
  gElemListeEditLocation = {0, 0};
  ECalque layer;
  kuvtest::ExpectDialogPictured(runner, "dialog-1042.png").Inspect([](platform::TWindow& w) { w.Locate({90, 210}, false); }).Press('cncl');
  EXPECT_EQ(layer.Edit(), 0);
  platform::VPoint presetOpenedAt;
  EReglageCalque preset;
  // The preset dialog opens after the layer dialog was moved to (90, 210); were the two places
  // shared, it would open there.
  runner.ExpectDialog().Inspect([&](platform::TWindow& w) { presetOpenedAt = w.GetLocation(); }).Press('cncl');
  preset.Edit();
  EXPECT_EQ(gECalqueEditLocation, (platform::VPoint{90, 210}));
  EXPECT_NE(presetOpenedAt, (platform::VPoint{90, 210}));
  EXPECT_EQ(gElemListeEditLocation, (platform::VPoint{0, 0}));
}

TEST_F(DialRecordsTest, UnitDialogTestsTheEditedUnitAndRestoresTheDisplayUnit)
{
  ElemUnite record;
  record.GetUnitePtr()->Initcm();
  Unite shown;
  // The display unit is set to millimetres while the record holds centimetres, so a sample written
  // with the wrong one of the two shows.
  shown.Initmm();
  ELBDD::SetUnit(&shown);
  const streambytes::Bytes before = BytesOf(record);

  std::string sample;
  std::string tested;
  // The sample is read twice in one run, before and after the test button, because the second text
  // must follow the typed unit name while the dialog is still open.
  kuvtest::ExpectDialogPictured(runner, "dialog-1027.png")
      .Inspect([&](platform::TWindow& w) { sample = TextOf(w, 'valr'); })
      .Type('fun1', u"cms")
      .Press('tstv')
      .Inspect([&](platform::TWindow& w) { tested = TextOf(w, 'valr'); })
      .Press('cncl');
  EXPECT_EQ(record.Edit(), 0);
  char metre[Unite::kTailleTexte];
  Unite cm;
  cm.Initcm();
  // Unite writes the expected text itself, so the check compares the unit used and does not fix
  // the layout of the text.
  cm.NumToPouce(100000.0, metre);
  EXPECT_EQ(sample, metre);
  EXPECT_NE(tested, sample);
  EXPECT_NE(tested.find("cms"), std::string::npos) << tested;
  // The sample followed the edited unit, yet the display unit must have its old name again after
  // Cancel; the same is checked after OK.
  EXPECT_STREQ(ELBDD::GetUnit()->GetNamePtr(), shown.GetNamePtr());
  EXPECT_EQ(BytesOf(record), before);

  // Starts at the opposite of the expected value, so the check fails if the Inspect step does not
  // run.
  bool azr0WithFraction = true;
  runner.ExpectDialog()
      .Type('name', u"eighths")
      .Type('frac', u"8")
      .Type('rp21', u"8")
      .Inspect([&](platform::TWindow& w) { azr0WithFraction = Shown(w, 'azr0'); })
      .Press('okok');
  EXPECT_EQ(record.Edit(), 1);
  EXPECT_FALSE(azr0WithFraction);
  EXPECT_STREQ(record.GetUnitePtr()->GetNamePtr(), "eighths");
  EXPECT_EQ(static_cast<std::int32_t>(record.GetUnitePtr()->fFraction), 8);
  EXPECT_STREQ(ELBDD::GetUnit()->GetNamePtr(), shown.GetNamePtr());
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialRecordsTest, SectionDialogShowsThePlanesInUseAndStoresTheCopy)
{
  ElemCoupe record;
  record.IElemCoupe("Level 1", nullptr);
  // A value other than 0, so that the first choice of the hatch menu, which stores 0, makes a
  // visible change.
  record.GetCoupeParam().fPlans[0].fHatch.Set(2);
  const streambytes::Bytes before = BytesOf(record);

  // Both looks start all false. The false expectations for one count because domain1 must be true,
  // which shows that the step ran.
  struct Visibility {
    bool plane1, domain1, domain2, radio20;
  } one{}, three{};
  // v is captured by reference and refers to the caller's local, so the returned step may run
  // after look has ended, as long as that local lives.
  auto look = [](Visibility& v) {
    return [&v](platform::TWindow& w) {
      v = {Shown(w, 'ofs1'), Shown(w, 'coi1'), Shown(w, 'coi2'), Shown(w, 20)};
    };
  };
  runner.ExpectDialog().Press('cncl');
  EXPECT_EQ(record.Edit(doc), 0);
  EXPECT_EQ(BytesOf(record), before);

  // One run looks twice: with the record's own plane count, then with three planes, when the
  // controls of the further planes must have appeared.
  kuvtest::ExpectDialogPictured(runner, "dialog-1075.png")
      .Inspect(look(one))
      .Choose('nbpl', 3)
      .Inspect(look(three))
      .Choose('lmn0', 1)
      .Press(101)
      .Press(31)
      .Type('name', u"Level 2")
      .Press('okok');
  EXPECT_EQ(record.Edit(doc), 1);
  EXPECT_FALSE(one.plane1);
  EXPECT_TRUE(one.domain1);
  EXPECT_FALSE(one.domain2);
  EXPECT_FALSE(one.radio20);
  EXPECT_TRUE(three.plane1 && three.domain2 && three.radio20);
  const CoupeParam& p = record.GetCoupeParam();
  EXPECT_EQ(static_cast<std::int16_t>(const_cast<EShort&>(p.fPlaneCount)), 3);
  // Choice 1 of the menu stores 0: the choices count from 1, the stored value from 0.
  EXPECT_EQ(static_cast<std::uint32_t>(const_cast<EULong&>(p.fPlans[0].fHatch)), 0u);
  EXPECT_EQ(p.fDomaines[0].fMode, CoupeParam::kModeOverride);
  EXPECT_EQ(p.fDomaines[3].fMode, CoupeParam::kModeOverride);
  EXPECT_EQ(NameOf(record), "Level 2");
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialRecordsTest, NamedDrawingDialogsShareOnePlaceAndStoreTheWorkingCopy)
{
  gElemDEditLocation = {0, 0};
  CoupeListe* sections = doc->GetBase()->GetCoupeListe();
  // Empties the section list, so that asking for a section below has none to offer. Element 1 is
  // taken each time, and the loop ends only once the count has fallen to 0.
  while (sections->GetNbElem() > 0) {
    sections->GetElement(1)->Effacer();
    sections->Unlock();
    sections->Compacter();
  }
  ElemD record;
  record.SetName("Front");
  const streambytes::Bytes before = BytesOf(record);
  // The move is made in a cancelled run, so the place must be kept although the record is not.
  runner.ExpectDialog().Inspect([](platform::TWindow& w) { w.Locate({150, 160}, false); }).Press('cncl');
  EXPECT_EQ(record.Edit(doc), 0);
  EXPECT_EQ(BytesOf(record), before);

  platform::VPoint shortOpenedAt;
  // Both flags start at the opposite of what is expected, so neither check can pass without its
  // Inspect step.
  bool sectionShownBefore = true;
  bool sectionShownAfter = false;
  kuvtest::ExpectDialogPictured(runner, "dialog-1009.png")
      .Inspect([&](platform::TWindow& w) { sectionShownBefore = Shown(w, 'mctp'); })
      .Press('cutp')
      .Inspect([&](platform::TWindow& w) { sectionShownAfter = Shown(w, 'mctp'); })
      .Type('name', u"Cut A")
      .Press('okok');
  EXPECT_EQ(record.Edit(doc), 1);
  EXPECT_FALSE(sectionShownBefore);
  EXPECT_TRUE(sectionShownAfter);
  // Checked before the second dialog runs, so the one question belongs to pressing the section
  // button.
  EXPECT_EQ(questions.asked.size(), 1u) << "a document without sections says so";
  EXPECT_EQ(record.fCalcul, ElemD::kCalculCoupe);
  EXPECT_EQ(NameOf(record), "Cut A");

  kuvtest::ExpectDialogPictured(runner, "dialog-1063.png")
      .Inspect([&](platform::TWindow& w) { shortOpenedAt = w.GetLocation(); })
      .Press('pers')
      .Press('okok');
  // Edit2 opens another view, but at the place where the dialog of Edit was left: (150, 160).
  EXPECT_EQ(record.Edit2(doc), 1);
  EXPECT_EQ(shortOpenedAt, (platform::VPoint{150, 160}));
  EXPECT_EQ(record.fCalcul, ElemD::kCalculPerspective);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialRecordsTest, LibraryQuestionChangesThePathKindOnlyForItsKeepingAnswers)
{
  struct Case {
    platform::CommandNumber closer;
    std::int16_t kind;
  };
  // Each run picks the absolute path before closing. The first two closers keep that choice; the
  // last two must leave a new entry's own kind.
  const Case cases[] = {{'okok', ElemBddListe::kAbsolute}, {'upda', ElemBddListe::kAbsolute},
                        {'remo', ElemBddListe::kFromApplication}, {'cncl', ElemBddListe::kFromApplication}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closer);
    ElemBddListe entry;
    bool fileShown = true;
    kuvtest::ExpectDialogPictured(runner, "dialog-1058.png")
        .Inspect([&](platform::TWindow& w) { fileShown = Shown(w, 'file'); })
        .Press('abso')
        .Press(c.closer);
    RecordDialogs* dialogs = GetRecordDialogs();
    ASSERT_NE(dialogs, nullptr);
    // The answer is the closing command itself, not 0 or 1, so the caller can tell the four apart.
    EXPECT_EQ(dialogs->QuestionBddListe(doc, &entry), static_cast<std::uint32_t>(c.closer));
    EXPECT_EQ(entry.GetPathKind(), c.kind);
    EXPECT_FALSE(fileShown) << "an entry without a document cannot be relative to it";
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialRecordsTest, ElementSettingsDialogEditsASignedReference)
{
  ElemParam param;
  // Starts from a positive value, so that -12 proves both the change and the sign, and 5 after
  // Cancel proves that nothing was stored.
  param.fReference.Set(5);
  runner.ExpectDialog().Type('refe', u"-12").Press('cncl');
  EXPECT_EQ(param.Edit(doc), 0);
  EXPECT_EQ(static_cast<std::int32_t>(param.fReference), 5);

  std::string title;
  kuvtest::ExpectDialogPictured(runner, "dialog-1049.png")
      .Inspect([&](platform::TWindow& w) {
        // A missing title view gives an empty title, which makes the comparison below fail instead
        // of the script crashing.
        auto* stat = dynamic_cast<platform::TStaticText*>(w.FindSubView('stat'));
        title = stat != nullptr ? stat->GetText() : "";
      })
      .Type('refe', u"-12")
      .Press('okok');
  EXPECT_EQ(param.Edit(doc), 1);
  EXPECT_EQ(static_cast<std::int32_t>(param.fReference), -12);
  EXPECT_EQ(title, GetKuvMessage(ElemParam::kTitle));
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
