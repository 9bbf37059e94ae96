// The element tool palettes opened from a document: their titles and pictures, every control bound to
// its settings field both ways, the opening dimensions that follow from each other, and the controls
// that show or hide their companions.
#include "PaletteFixture.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "foundation/Messages.h"
#include "shell/ElementCommands.h"
#include "ui/palettes/PaletteTable.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/BoundValue.h"
#include "widgets/PictButton.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kuvtest {
namespace {

using platform::IdentifierType;

// Palettes that open expanded and have a smaller collapsed size. The first test checks that the
// two sizes differ, so a palette of buttons alone does not belong here.
constexpr std::int16_t kElementPalettes[] = {1003, 1004, 1008, 1064, 1012, 1013, 1014, 1023, 1048, 1047};

// Unpacks a four-character identifier for failure messages. The first character sits in the
// highest byte: 'larg' shifted by 24 gives 'l', and the cast to char keeps only the low 8 bits
// each time.
std::string Name(IdentifierType id)
{
  return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

class PalElementsTest : public PaletteFixture {
protected:
  // The palettes bind their controls to these same records, so a test can compare field addresses
  // and write settings directly.
  PreferenceDoc& Prefs() { return *doc->GetPreferences(); }

  template <class Control>
  Control* Find(PalKuV* palette, IdentifierType id, platform::Signature signature)
  {
    // A missing control records a failure and gives null. A wrong signature also records a failure
    // but goes on to the cast, which gives null if the class does not fit. Callers must therefore
    // check the result before using it.
    platform::TView* view = palette->FindSubView(id);
    EXPECT_NE(view, nullptr) << Name(id);
    if (view == nullptr)
      return nullptr;
    EXPECT_EQ(view->GetStandardSignature(), signature) << Name(id);
    return dynamic_cast<Control*>(view);
  }

  // Types the text that value would show into the field, then leaves it, as the user does.
  void Type(PalKuV* palette, IdentifierType id, EValue* field, double value)
  {
    // The value goes into the field and the refresh turns it into text, so the test need not know
    // the display format. Leaving the control then reads that text back and sets off whatever
    // depends on it.
    SetFieldReal(field, value);
    doc->UpdatePalKuV(palette->GetIdentifier(), id);
    auto* edit = dynamic_cast<BEditVal*>(palette->FindSubView(id));
    // A failure here returns from this helper only. The calling test goes on and fails on its own
    // comparisons.
    ASSERT_NE(edit, nullptr) << Name(id);
    edit->ResignedTarget();
  }
};

TEST_F(PalElementsTest, EachPaletteOpensWithItsTitleExpandedAndIsPictured)
{
  for (std::int16_t number : kElementPalettes) {
    // The loop runs one check over many palettes, and the trace adds the palette number to a
    // failure.
    SCOPED_TRACE(number);
    PalKuV* palette = OpenPalette(static_cast<std::uint32_t>(number));
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->IsOpen());
    EXPECT_EQ(palette->GetTitle(), GetKuvMessage(FindPaletteRow(number)->titleMessage));
    // Being at the maximum size is what expanded means here. The next check then shows that there
    // is something to collapse.
    EXPECT_EQ(palette->GetSize(), palette->GetMaximumSize());
    EXPECT_NE(palette->GetMinimumSize(), palette->GetMaximumSize()) << "collapses to its tool buttons";
    SavePicture(*palette, "palette-" + std::to_string(number));
  }
  // The tool palettes and the palettes of other tools hold only buttons: one size.
  for (std::int16_t number : {1001, 1017, 1020, 1077}) {
    SCOPED_TRACE(number);
    PalKuV* palette = OpenPalette(static_cast<std::uint32_t>(number));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetTitle(), GetKuvMessage(FindPaletteRow(number)->titleMessage));
    // Equal limits mean that collapsing has no effect on these palettes.
    EXPECT_EQ(palette->GetMinimumSize(), palette->GetMaximumSize());
    SavePicture(*palette, "palette-" + std::to_string(number));
  }
}

// A value field: the field it edits and a value to put there.
struct EditCase {
  std::int16_t palette;
  IdentifierType id;
  // A function instead of a pointer, because the settings belong to the document of the running
  // test. The entry for gInputTexte ignores its argument, as that field is a global and not a
  // setting.
  std::function<EValue*(PreferenceDoc&)> field;
  // Kept as a double for whole-number fields too. The test converts it to an integer when the
  // field's kind asks for one.
  double value;
  const char* text = nullptr;  // for text fields, instead of value
};

bool SameValue(EValue* field, double value, const char* text)
{
  if (text != nullptr) {
    // A non-null text decides the comparison, so the field's kind is not looked at for text
    // fields.
    char buffer[EValue::kTailleTexte];
    field->Get(buffer);
    return std::string(buffer) == text;
  }
  // Long and short fields are read as integers and widened, the others are read as reals, so one
  // comparison serves both.
  double now = field->GetKind() == EValue::kTypeLong || field->GetKind() == EValue::kTypeShort
                   ? static_cast<double>(ReadFieldInteger(field))
                   : ReadFieldReal(field);
  return std::abs(now - value) <= 1e-6 * std::max(1.0, std::abs(value));
}

TEST_F(PalElementsTest, ValueFieldsEditTheirSettingAndShowItsChanges)
{
  // The opening fields compute each other in modes 0 to 2; mode 3 leaves each one alone here.
  Prefs().fOuvParam->fFixedDimension = 3;
  // Each value must differ from what the field holds when its turn comes, or the displayed text
  // would not change. Palettes 1008 and 1064 edit the same reference, which is why one uses 42 and
  // the other 43.
  const std::vector<EditCase> cases{
      {1003, 'larg', [](PreferenceDoc& p) { return &p.fBlocParam->fWidth; }, 55000},
      {1003, 'basB', [](PreferenceDoc& p) { return &p.fBlocParam->fBase; }, -30000},
      {1003, 'haut', [](PreferenceDoc& p) { return &p.fBlocParam->fHeight; }, 270000},
      {1003, 'long', [](PreferenceDoc& p) { return &p.fBlocParam->fLength; }, 420000},
      {1003, 'angl', [](PreferenceDoc& p) { return &p.fBlocParam->fAngle; }, 0.5},
      {1003, 'angt', [](PreferenceDoc& p) { return &p.fBlocParam->fSecondAngle; }, 0.25},
      {1004, 'larg', [](PreferenceDoc& p) { return &p.fOuvParam->fWidth; }, 90000},
      {1004, 'haut', [](PreferenceDoc& p) { return &p.fOuvParam->fHeight; }, 215000},
      {1004, 'aleg', [](PreferenceDoc& p) { return &p.fOuvParam->fSill; }, 95000},
      {1004, 'lint', [](PreferenceDoc& p) { return &p.fOuvParam->fLintel; }, 230000},
      {1008, 'refe', [](PreferenceDoc& p) { return &p.fRaccordParam->fReference; }, 42},
      {1008, 'coup', [](PreferenceDoc& p) { return &p.fRaccordParam->fCut; }, 12000},
      {1064, 'refe', [](PreferenceDoc& p) { return &p.fRaccordParam->fReference; }, 43},
      {1012, 'pas-', [](PreferenceDoc& p) { return &p.fSegParam->fStep; }, 25000},
      {1012, 'nomb', [](PreferenceDoc& p) { return &p.fSegParam->fCount; }, 7},
      {1012, 'long', [](PreferenceDoc& p) { return &p.fSegParam->fLength; }, 61000},
      {1013, 'rayo', [](PreferenceDoc& p) { return &p.fCercleParam->fRadius; }, 77000},
      {1013, 'angd', [](PreferenceDoc& p) { return &p.fCercleParam->fStartAngle; }, 30},
      {1013, 'angf', [](PreferenceDoc& p) { return &p.fCercleParam->fEndAngle; }, 120},
      {1023, 'text', [](PreferenceDoc&) { return static_cast<EValue*>(&gInputTexte); }, 0, "North wall"},
      {1023, 'hau1', [](PreferenceDoc& p) { return &p.fTexteParam->fHeight; }, 3500},
      {1023, 'extv', [](PreferenceDoc& p) { return &p.fTexteParam->fExtension; }, 2500},
      {1023, 'deca', [](PreferenceDoc& p) { return &p.fTexteParam->fOffset; }, 800},
      {1048, 'rayo', [](PreferenceDoc& p) { return &p.fContourParam->fCornerRadius; }, 1500},
      {1048, 'text', [](PreferenceDoc& p) { return &p.fContourParam->fName; }, 0, "Hall"},
      {1048, 'haut', [](PreferenceDoc& p) { return &p.fContourParam->fHeight; }, 2400},
      {1048, 'plgn', [](PreferenceDoc& p) { return &p.fContourParam->fSides; }, 8},
      {1047, 'forc', [](PreferenceDoc& p) { return &p.fPntBParam->fForce; }, 1500},
      {1047, 'posi', [](PreferenceDoc& p) { return &p.fPntBParam->fPosition; }, 300},
      {1047, 'prop', [](PreferenceDoc& p) { return &p.fPntBParam->fProportion; }, 0.25},
      {1047, 'nomb', [](PreferenceDoc& p) { return &p.fPntBParam->fCount; }, 5},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.palette) + " " + Name(c.id));
    PalKuV* palette = OpenPalette(static_cast<std::uint32_t>(c.palette));
    ASSERT_NE(palette, nullptr);
    // The signature is checked as well as the class, so a control of another kind under the same
    // identifier is reported.
    auto* edit = Find<BEditVal>(palette, c.id, 'bevl');
    ASSERT_NE(edit, nullptr);
    EValue* field = c.field(Prefs());
    // The addresses are compared, not the values: a control bound to another field that happens to
    // hold the same number would fail.
    EXPECT_EQ(edit->GetValue(), field) << "bound to its setting";
    // Taken before the setting changes. It serves as the proof that the display moved and as the
    // old text to type back later.
    const std::u16string before = edit->GetText();

    if (c.text != nullptr)
      field->SetStr(c.text);
    else if (field->GetKind() == EValue::kTypeLong || field->GetKind() == EValue::kTypeShort)
      SetFieldInteger(field, static_cast<std::int64_t>(c.value));
    else
      SetFieldReal(field, c.value);
    // The field was written behind the palette's back, so a refresh is needed before the text can
    // be read. Passing 0 instead of an identifier refreshes without naming one control.
    doc->UpdatePalKuV(static_cast<std::uint32_t>(c.palette), 0);
    const std::u16string after = edit->GetText();
    EXPECT_NE(after, before) << "the changed setting shows";

    // The old text is typed first so that the field leaves the test value. Otherwise it would
    // already hold that value, and typing the new text would prove nothing.
    edit->SetText(before, false);
    edit->ResignedTarget();
    EXPECT_FALSE(SameValue(field, c.value, c.text)) << "typing the old text puts the old value back";
    edit->SetText(after, false);
    // SetText only changes what is displayed. Leaving the control is the step that stores it in
    // the field.
    edit->ResignedTarget();
    EXPECT_TRUE(SameValue(field, c.value, c.text)) << "typing the text stores the value";
  }
}

// A check box, radio button or picture radio and the setting it writes.
struct ChoiceCase {
  // The signature decides how the untyped field pointer is read, so a wrong one in the table would
  // read or write the wrong number of bytes.
  std::int16_t palette;
  IdentifierType id;
  platform::Signature signature;
  std::function<void*(PreferenceDoc&)> field;  // a byte for check boxes, a 32-bit value for radios
  std::int32_t value;                           // what a radio stands for; 1 for check boxes
};

TEST_F(PalElementsTest, CheckBoxesAndRadiosWriteTheirSettingAndFollowIt)
{
  // Shorthand for the two records used in many rows. The rows capture these by copy.
  auto bloc = [](PreferenceDoc& p) { return p.fBlocParam; };
  auto ouv = [](PreferenceDoc& p) { return p.fOuvParam; };
  const std::vector<ChoiceCase> cases{
      {1003, 'droi', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fAlignment; }, 3},
      {1003, 'cent', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fAlignment; }, 2},
      {1003, 'gauc', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fAlignment; }, 1},
      {1003, 'debL', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fStartJunction; }, 1},
      {1003, 'deb-', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fStartJunction; }, 2},
      {1003, 'debT', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fStartJunction; }, 3},
      {1003, 'finL', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fEndJunction; }, 1},
      {1003, 'fin-', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fEndJunction; }, 2},
      {1003, 'finT', 'brad', [=](PreferenceDoc& p) { return &bloc(p)->fEndJunction; }, 3},
      {1003, 'vert', 'bchk', [=](PreferenceDoc& p) { return &bloc(p)->fVert; }, 1},
      {1003, 'tran', 'bchk', [=](PreferenceDoc& p) { return &bloc(p)->fTran; }, 1},
      {1003, 'acta', 'bchk', [=](PreferenceDoc& p) { return &bloc(p)->fActa; }, 1},
      {1004, 'cala', 'ptbr', [=](PreferenceDoc& p) { return &ouv(p)->fFixedDimension; }, 0},
      {1004, 'calh', 'ptbr', [=](PreferenceDoc& p) { return &ouv(p)->fFixedDimension; }, 1},
      {1004, 'call', 'ptbr', [=](PreferenceDoc& p) { return &ouv(p)->fFixedDimension; }, 2},
      {1004, 'stab', 'bchk', [=](PreferenceDoc& p) { return &ouv(p)->fStab; }, 1},
      {1004, 'dupl', 'bchk', [=](PreferenceDoc& p) { return &ouv(p)->fDupl; }, 1},
      {1004, 'ptrv', 'bchk', [=](PreferenceDoc& p) { return &ouv(p)->fPtrv; }, 1},
      {1004, 'vert', 'bchk', [=](PreferenceDoc& p) { return &ouv(p)->fVert; }, 1},
      {1008, 'srac', 'bchk', [](PreferenceDoc& p) { return &p.fRaccordParam->fSrac; }, 1},
      {1012, 'typg', 'brad', [](PreferenceDoc& p) { return &p.fSegParam->fSegmentType; }, 1},
      {1012, 'typc', 'brad', [](PreferenceDoc& p) { return &p.fSegParam->fSegmentType; }, 2},
      {1012, 'typd', 'brad', [](PreferenceDoc& p) { return &p.fSegParam->fSegmentType; }, 3},
      {1014, 'hist', 'bchk', [](PreferenceDoc& p) { return &p.fCotaParam->fHist; }, 1},
      {1023, 'hau0', 'bchk', [](PreferenceDoc& p) { return &p.fTexteParam->fHau0; }, 1},
      {1048, 'uni ', 'bchk', [](PreferenceDoc& p) { return &p.fContourParam->fUni; }, 1},
      {1048, 'clos', 'bchk', [](PreferenceDoc& p) { return &p.fContourParam->fClos; }, 1},
      {1048, 'cont', 'bchk', [](PreferenceDoc& p) { return &p.fContourParam->fCont; }, 1},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.palette) + " " + Name(c.id));
    PalKuV* palette = OpenPalette(static_cast<std::uint32_t>(c.palette));
    ASSERT_NE(palette, nullptr);
    platform::TView* view = palette->FindSubView(c.id);
    ASSERT_NE(view, nullptr);
    // This check also protects the static casts below, which trust the signature and do no test of
    // their own.
    ASSERT_EQ(view->GetStandardSignature(), c.signature);
    void* field = c.field(Prefs());
    if (c.signature == 'bchk') {
      auto* box = static_cast<BCheckBox*>(view);
      auto* byte = static_cast<std::uint8_t*>(field);
      // The box is tried from both states. Each round sets the byte, refreshes, checks the display
      // and clicks: 0 becomes 1, 1 becomes 0, and the last 0 becomes 1 again. The result of a
      // click is overwritten by the next state, so no round depends on the one before.
      for (std::uint8_t state : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(0)}) {
        *byte = state;
        doc->UpdatePalKuV(static_cast<std::uint32_t>(c.palette), c.id);
        EXPECT_EQ(box->IsOn(), state != 0) << "shows the setting";
        // Event 4 is sent to the box itself, which stands in for the user's click without a mouse
        // position.
        box->DoEvent(4, box, nullptr);
        EXPECT_EQ(*byte, state == 0 ? 1 : 0) << "a click turns it over";
      }
      continue;
    }
    // The setting is first moved 10 above the radio's own value. The values in the table run from
    // 0 to 3, so this gives 10 to 13, which none of these radios stands for, and the radio must
    // show as off.
    auto* choice = static_cast<std::int32_t*>(field);
    *choice = c.value + 10;
    if (c.signature == 'brad') {
      auto* radio = static_cast<BRadio*>(view);
      doc->UpdatePalKuV(static_cast<std::uint32_t>(c.palette), c.id);
      EXPECT_FALSE(radio->IsOn());
      // Event 12 plays the click on a radio. It must write the radio's own value over the one that
      // matched nothing.
      radio->DoEvent(12, radio, nullptr);
      EXPECT_EQ(*choice, c.value);
      *choice = c.value;
      // The value is stored and refreshed from outside, so the radio must turn on because of the
      // setting and not because of the click.
      doc->UpdatePalKuV(static_cast<std::uint32_t>(c.palette), c.id);
      EXPECT_TRUE(radio->IsOn()) << "shows the setting";
    } else {
      // Picture radios are tried by a mouse click at a point near their corner. Only the binding
      // and the stored value are checked here; their pictures are checked in the test of the
      // disabled field.
      auto* radio = static_cast<TPictRadio*>(view);
      EXPECT_EQ(radio->GetBoundValue(), choice);
      platform::TMouseEvent click;
      // The setting holds the value plus 10 at this point, so finding the plain value afterwards
      // shows that the click wrote it.
      radio->DoMouseCommand({5, 5}, click);
      EXPECT_EQ(*choice, c.value);
    }
  }
}

// A picker or pop-up menu and the setting it writes.
struct MenuCase {
  std::int16_t palette;
  IdentifierType id;
  platform::Signature signature;
  // Here the result is an EValue for pickers and pop-ups alike, so both branches below can read
  // and write the field in the same way.
  std::function<EValue*(PreferenceDoc&)> field;
  // A null function has a second meaning in the test: the pop-up must have no list, and its stored
  // value is not compared with a record.
  std::function<Liste*(BaseDD&)> list;  // pop-ups over a list of the document; null for the others
};

TEST_F(PalElementsTest, PickersAndPopupsWriteTheirSettingAndFollowIt)
{
  auto layers = [](BaseDD& b) -> Liste* { return b.GetListeCalque(); };
  // The 'enca' and 'atch' rows are pop-ups with fixed items, hence their null list. The rows whose
  // signature is neither 'bpop' nor 'bpoa' take the picker branch.
  const std::vector<MenuCase> cases{
      {1003, 'coul', 'bcol', [](PreferenceDoc& p) { return &p.fBlocParam->fColour; }, nullptr},
      {1003, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fBlocParam->fLayer; }, layers},
      {1008, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fRaccordParam->fLayer; }, layers},
      {1064, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fRaccordParam->fLayer; }, layers},
      {1012, 'txtr', 'btex', [](PreferenceDoc& p) { return &p.fSegParam->fLineType; }, nullptr},
      {1012, 'epai', 'bepa', [](PreferenceDoc& p) { return &p.fSegParam->fThickness; }, nullptr},
      {1012, 'coul', 'bcol', [](PreferenceDoc& p) { return &p.fSegParam->fColour; }, nullptr},
      {1012, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fSegParam->fLayer; }, layers},
      {1013, 'txtr', 'btex', [](PreferenceDoc& p) { return &p.fCercleParam->fLineType; }, nullptr},
      {1013, 'epai', 'bepa', [](PreferenceDoc& p) { return &p.fCercleParam->fThickness; }, nullptr},
      {1013, 'coul', 'bcol', [](PreferenceDoc& p) { return &p.fCercleParam->fColour; }, nullptr},
      {1013, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fCercleParam->fLayer; }, layers},
      {1014, 'styl', 'bpop', [](PreferenceDoc& p) { return &p.fCotaParam->fStyle; },
       [](BaseDD& b) { return b.GetListeStyleCot(); }},
      {1014, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fCotaParam->fLayer; }, layers},
      {1023, 'coul', 'bcol', [](PreferenceDoc& p) { return &p.fTexteParam->fColour; }, nullptr},
      {1023, 'styl', 'bpop', [](PreferenceDoc& p) { return &p.fTexteParam->fStyle; },
       [](BaseDD& b) { return b.GetListeStyleTxt(); }},
      {1023, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fTexteParam->fLayer; }, layers},
      {1023, 'ext0', 'bect', [](PreferenceDoc& p) { return &p.fTexteParam->fExtremity; }, nullptr},
      {1023, 'atch', 'bpoa', [](PreferenceDoc& p) { return &p.fTexteParam->fAttachment; }, nullptr},
      {1023, 'enca', 'bpop', [](PreferenceDoc& p) { return &p.fTexteParam->fFrame; }, nullptr},
      {1048, 'txtr', 'btex', [](PreferenceDoc& p) { return &p.fContourParam->fLineType; }, nullptr},
      {1048, 'epai', 'bepa', [](PreferenceDoc& p) { return &p.fContourParam->fThickness; }, nullptr},
      {1048, 'coul', 'bcol', [](PreferenceDoc& p) { return &p.fContourParam->fColour; }, nullptr},
      {1048, 'cint', 'bcol', [](PreferenceDoc& p) { return &p.fContourParam->fFillColour; }, nullptr},
      {1048, 'hach', 'bpop', [](PreferenceDoc& p) { return &p.fContourParam->fHatchStyle; },
       [](BaseDD& b) { return b.GetListeHachure(); }},
      {1048, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fContourParam->fLayer; }, layers},
      {1047, 'lmnu', 'bpop', [](PreferenceDoc& p) { return &p.fPntBParam->fLayer; }, layers},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.palette) + " " + Name(c.id));
    PalKuV* palette = OpenPalette(static_cast<std::uint32_t>(c.palette));
    ASSERT_NE(palette, nullptr);
    platform::TView* view = palette->FindSubView(c.id);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetStandardSignature(), c.signature);
    EValue* field = c.field(Prefs());
    const auto number = static_cast<std::uint32_t>(c.palette);
    // The end-kind picker and the attach-point pop-up are not refreshed with the others: their
    // builders would refresh them.
    const bool refreshed = c.signature != 'bect' && c.signature != 'bpoa';
    // The cast separates the two families of control. Anything that is not a picker must be a
    // BPopMenu, which is asserted after this block.
    if (auto* picker = dynamic_cast<BPopItem*>(view)) {
      EXPECT_EQ(picker->GetValue(), field);
      // The number is stored directly, without opening the picker, so this covers the way from the
      // control to the setting. The loop below covers the way back.
      picker->StoreValue(3);
      EXPECT_EQ(ReadFieldUnsigned(field), 3u) << "the picked item is stored";
      if (!refreshed)
        continue;
      // Colours are packed red, green, blue; the other pickers hold item numbers.
      const std::uint32_t values[2] = {c.signature == 'bcol' ? 0xFF0000u : 1u, c.signature == 'bcol' ? 0x0000FFu : 2u};
      std::int16_t shown[2] = {};
      for (int i = 0; i < 2; ++i) {
        // The setting is changed from outside and only this control is refreshed. The item it
        // would open on is then noted.
        StoreFreshUnsigned(field, values[i]);
        doc->UpdatePalKuV(number, c.id);
        shown[i] = picker->GetItemAtPress();
      }
      // Only a difference is asked for. A picker that ignored its setting would give the same item
      // for both values.
      EXPECT_NE(shown[0], shown[1]) << "shows the setting";
      continue;
    }
    auto* popup = dynamic_cast<BPopMenu*>(view);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetValCur(), field);
    // The pop-up must be over this document's own list, as an equal list of another document would
    // still give wrong records.
    EXPECT_EQ(popup->GetListe(), c.list ? c.list(*doc->GetBase()) : nullptr);
    // An earlier case may have changed the setting, so the pop-up is brought in line with its
    // field before its item is taken as the starting point.
    popup->RestoreValue();
    const std::int16_t before = popup->GetCurrentItem();
    const std::uint32_t beforeValue = ReadFieldUnsigned(field);
    // Another record (or item): the last one, or the first one when the last is shown.
    std::int16_t other = popup->CountItems() == before ? popup->GetSeparatorPosition() + 1 : popup->CountItems();
    // Records begin just after the separator. With the separator at 2 and five items, item 5 shown
    // gives 3, and any other gives 5. A list with a single record would give the item already
    // shown, and the test stops here instead of passing without a change.
    ASSERT_NE(other, before) << "the pop-up offers a choice";
    popup->SetCurrentItem(other, false);
    // Event 11 is what makes the pop-up store its current item. SetCurrentItem alone changes only
    // the menu.
    popup->DoEvent(11, popup, nullptr);
    const std::uint32_t otherValue = ReadFieldUnsigned(field);
    EXPECT_NE(otherValue, beforeValue) << "the chosen item is stored";
    if (c.list) {
      // The order of the menu is not the order of the list, so storing the item number would point
      // the setting at another record.
      EXPECT_EQ(otherValue, popup->GetRecordOfItem(other)) << "as the identifier of its record";
    }
    if (!refreshed)
      continue;
    // The way back is tried twice: first the old value with this control named, then the new value
    // with 0 in place of the identifier. The item must move each time, so both forms of refresh
    // are covered.
    StoreFreshUnsigned(field, beforeValue);
    doc->UpdatePalKuV(number, c.id);
    EXPECT_EQ(popup->GetCurrentItem(), before) << "shows the setting";
    StoreFreshUnsigned(field, otherValue);
    doc->UpdatePalKuV(number, 0);
    EXPECT_EQ(popup->GetCurrentItem(), other);
  }
}

// Each item of the text palette's attach and frame pop-ups gives new texts what its label says: the
// attach points are those of the text's own dialog, and the frame is one the text draws.
TEST_F(PalElementsTest, TextPaletteAttachAndFrameItemsGiveWhatTheySay)
{
  // The value is what the setting must hold, not the place of the item in the menu: "Centre"
  // stores 5 although it is not listed here as the fifth label.
  struct Case {
    IdentifierType id;
    const char* label;
    std::uint32_t value;
  };
  const Case cases[] = {
      {'atch', "Origin", 0},       {'atch', "Top left", 1},     {'atch', "Top centre", 2},
      {'atch', "Centre", 5},       {'atch', "Middle right", 6}, {'atch', "Bottom left", 7},
      {'atch', "Bottom centre", 8}, {'atch', "Bottom right", 9}, {'atch', "Last line right", 13},
      {'enca', "None", 1},         {'enca', "Rectangle", 2},
  };
  PalKuV* palette = OpenPalette(1023);
  ASSERT_NE(palette, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.id) + " " + c.label);
    auto* popup = dynamic_cast<BPopMenu*>(palette->FindSubView(c.id));
    ASSERT_NE(popup, nullptr);
    // Items count from 1, so 0 left after the search means that the label was not found. If a
    // label appeared twice, the last one would be used.
    std::int16_t item = 0;
    for (std::int16_t i = 1; i <= popup->CountItems(); ++i)
      if (popup->GetItemText(i) == c.label)
        item = i;
    ASSERT_NE(item, 0) << "the pop-up offers the item";
    // The item is chosen through the same event as a user's choice, so the mapping from item to
    // stored value is the pop-up's own.
    popup->SetCurrentItem(item, false);
    popup->DoEvent(11, popup, nullptr);
    // The table uses only two identifiers, so anything other than 'atch' is read from the frame
    // setting. A new identifier would need its own branch.
    EXPECT_EQ(ReadFieldUnsigned(c.id == 'atch' ? static_cast<EValue*>(&Prefs().fTexteParam->fAttachment)
                                               : static_cast<EValue*>(&Prefs().fTexteParam->fFrame)),
              c.value);
  }
  // No item promises a frame that texts do not draw.
  auto* frames = dynamic_cast<BPopMenu*>(palette->FindSubView('enca'));
  ASSERT_NE(frames, nullptr);
  // The labels "None" and "Rectangle" were found above, so a count of 2 leaves room for no others.
  EXPECT_EQ(frames->CountItems(), 2);
}

// Sill + height = lintel, the value the picture radios name following the two others.
TEST_F(PalElementsTest, OpeningDimensionsKeepSillPlusHeightEqualToLintel)
{
  struct Case {
    // Names the dimension that is computed: 0 the sill, 1 the height, 2 the lintel. With 3 none
    // is, and a typed value changes only its own field.
    std::int32_t mode;
    IdentifierType typed;
    double value;
    // The three results expected. In mode 2 a sill of 80000 gives a lintel of 80000 + 200000 =
    // 280000. In mode 0 a lintel of 250000 gives a sill of 250000 - 200000 = 50000. In mode 1 a
    // sill of 90000 gives a height of 300000 - 90000 = 210000. In mode 3 the same sill leaves
    // 200000 and 300000 as they were.
    double sill, height, lintel;
  };
  // Each case starts from sill 100 000, height 200 000, lintel 300 000.
  const Case cases[] = {
      {2, 'aleg', 80000, 80000, 200000, 280000},   {2, 'haut', 120000, 100000, 120000, 220000},
      {0, 'lint', 250000, 50000, 200000, 250000},  {0, 'haut', 150000, 150000, 150000, 300000},
      {1, 'aleg', 90000, 90000, 210000, 300000},   {1, 'lint', 320000, 100000, 220000, 320000},
      {3, 'aleg', 90000, 90000, 200000, 300000},   {3, 'lint', 320000, 100000, 200000, 320000},
  };
  OuvParam& ouv = *Prefs().fOuvParam;
  PalKuV* palette = OpenPalette(1004);
  ASSERT_NE(palette, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + Name(c.typed));
    // The three dimensions and the mode are put back for each case, because one palette stays open
    // throughout and the case before has moved at least one of them.
    ouv.fSill.Set(100000);
    ouv.fHeight.Set(200000);
    ouv.fLintel.Set(300000);
    ouv.fFixedDimension = c.mode;
    // The typed identifier is turned into the field behind it. The casts give the branches one
    // common pointer type.
    EValue* typed = c.typed == 'aleg' ? static_cast<EValue*>(&ouv.fSill)
                                      : c.typed == 'haut' ? static_cast<EValue*>(&ouv.fHeight) : &ouv.fLintel;
    // Only the typed control is refreshed by this helper. A new value in the computed one must
    // come from the palette itself.
    Type(palette, c.typed, typed, c.value);
    EXPECT_DOUBLE_EQ(ouv.fSill.Get(), c.sill);
    EXPECT_DOUBLE_EQ(ouv.fHeight.Get(), c.height);
    EXPECT_DOUBLE_EQ(ouv.fLintel.Get(), c.lintel);
    // Mode 3 computes nothing, and it would also index past the three identifiers in the array
    // below.
    if (c.mode <= 2) {
      const IdentifierType computed = std::array<IdentifierType, 3>{'aleg', 'haut', 'lint'}[c.mode];
      auto* field = dynamic_cast<BEditVal*>(palette->FindSubView(computed));
      ASSERT_NE(field, nullptr);
      double expected = c.mode == 0 ? c.sill : c.mode == 1 ? c.height : c.lintel;
      // The expected number is formatted by a value object and compared as text, so the check
      // holds whatever unit or number of decimals is displayed. The lambda is called at once, and
      // its characters are widened one by one to match the control's text.
      EXPECT_EQ(field->GetText(), [&] {
        ELBDD shown(expected);
        char text[EValue::kTailleTexte];
        shown.Get(text);
        return std::u16string(text, text + std::strlen(text));
      }()) << "the computed field shows its new value";
    }
  }
}

// Choosing which value is computed disables its field, enables the two others and marks the radio;
// the palette opens in the state of the stored mode, and collapsing and expanding keep it.
TEST_F(PalElementsTest, ComputedOpeningValueIsTheDisabledFieldOfTheChosenRadio)
{
  // Set before the palette opens, because the first check is about the state it takes from the
  // stored mode.
  Prefs().fOuvParam->fFixedDimension = OuvParam::kFixedLintel;
  PalKuV* palette = OpenPalette(1004);
  ASSERT_NE(palette, nullptr);
  // The two arrays run in step with the mode: position 0 is the sill with its radio, 1 the height,
  // 2 the lintel. Changing the order of one would pair fields with the wrong radios.
  const IdentifierType fields[] = {'aleg', 'haut', 'lint'};
  const IdentifierType radios[] = {'cala', 'calh', 'call'};
  auto check = [&](int chosen) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Name(fields[i]));
      // Exactly one of the three fields is disabled, the one whose value follows from the other
      // two.
      EXPECT_EQ(palette->FindSubView(fields[i])->IsViewEnabled(), i != chosen);
      auto* radio = dynamic_cast<TPictRadio*>(palette->FindSubView(radios[i]));
      ASSERT_NE(radio, nullptr);
      // Picture 700 marks the chosen radio and 701 the two others, so a radio that stayed marked
      // after another was clicked is caught.
      EXPECT_EQ(radio->GetPictureRsrcID(), i == chosen ? 700 : 701);
    }
  };
  check(2);
  // Starting from mode 2, each click moves to a different mode: 0, 1, 2, then 0 again. The last
  // step leaves mode 0 for the check after collapsing.
  for (int chosen : {0, 1, 2, 0}) {
    SCOPED_TRACE(chosen);
    platform::TMouseEvent click;
    palette->FindSubView(radios[chosen])->DoMouseCommand({5, 5}, click);
    EXPECT_EQ(Prefs().fOuvParam->fFixedDimension, chosen);
    check(chosen);
  }
  // Collapsing and expanding changes which controls are visible. The sill field must not come back
  // enabled from it.
  palette->MinSize();
  palette->MaxSize();
  check(0);
}

TEST_F(PalElementsTest, CheckBoxesShowAndHideTheirCompanionControls)
{
  struct Case {
    std::int16_t palette;
    IdentifierType box;
    // Returns a reference so that the test can set the flag through it. The lambdas in the table
    // spell out that return type, as they would otherwise return a copy.
    std::function<std::uint8_t&(PreferenceDoc&)> flag;
    std::vector<IdentifierType> shownWhenOn;
    // Controls that give way when the box is ticked. Empty for 'hau0', whose box only reveals
    // 'hau1', while 'uni ' swaps 'hach' for 'cint'.
    std::vector<IdentifierType> hiddenWhenOn;
  };
  const Case cases[] = {
      {1023, 'hau0', [](PreferenceDoc& p) -> std::uint8_t& { return p.fTexteParam->fHau0; }, {'hau1'}, {}},
      {1048, 'uni ', [](PreferenceDoc& p) -> std::uint8_t& { return p.fContourParam->fUni; }, {'cint'}, {'hach'}},
  };
  for (const Case& c : cases) {
    // Opening with the flag off and with it on covers both starting layouts, and the click in each
    // covers both directions of the change.
    for (std::uint8_t atOpening : {std::uint8_t(0), std::uint8_t(1)}) {
      SCOPED_TRACE(std::to_string(c.palette) + " opened with " + std::to_string(atOpening));
      // Written before the palette is opened, because the first check is about the layout chosen
      // at opening, before any click.
      c.flag(Prefs()) = atOpening;
      PalKuV* palette = OpenPalette(static_cast<std::uint32_t>(c.palette));
      ASSERT_NE(palette, nullptr);
      auto expect = [&](bool on) {
        for (IdentifierType id : c.shownWhenOn)
          EXPECT_EQ(palette->FindSubView(id)->IsShown(), on) << Name(id);
        for (IdentifierType id : c.hiddenWhenOn)
          EXPECT_EQ(palette->FindSubView(id)->IsShown(), !on) << Name(id);
      };
      expect(atOpening != 0);
      auto* box = dynamic_cast<BCheckBox*>(palette->FindSubView(c.box));
      ASSERT_NE(box, nullptr);
      // A single click turns the flag over, so the expectation after it is the reverse of the
      // opening state.
      box->DoEvent(4, box, nullptr);
      expect(atOpening == 0);
      // The palette has to be built again for the next opening state. It is discarded, and the
      // posted commands are run before the loop opens a palette again.
      DiscardPalette(palette);
      application.ProcessPostedCommands();
    }
  }
}

}  // namespace
}  // namespace kuvtest
