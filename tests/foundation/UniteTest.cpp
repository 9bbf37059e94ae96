// Length units: display texts of every predefined unit, reading them back, stored form, refused units.
#include "foundation/Unite.h"

#include "foundation/Messages.h"
#include "platform/framework/Dialogs.h"
#include "platform/system/File.h"
#include "platform/system/Locale.h"
#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using streambytes::Bytes;
using streambytes::Hex;

namespace {

// Pairs a label, printed through SCOPED_TRACE when a check fails, with the call that sets up the
// unit. Holding the call rather than a finished Unite lets each use start from a newly built
// object, so state left by one conversion cannot reach another test.
struct Predefined {
  std::string label;
  std::function<void(Unite&)> init;
};

// The 26 predefined units, in the order the unit list adds them.
std::vector<Predefined> AllPredefined()
{
  // Seven metric units come first; the two loops below add eight fractions each and three units
  // follow, which gives 7 + 8 + 8 + 3 = 26.
  std::vector<Predefined> units = {
    {"cm", [](Unite& u) { u.Initcm(); }},
    {"mm", [](Unite& u) { u.Initmm(); }},
    {"2cm", [](Unite& u) { u.Init2cm(); }},
    {"mm_100", [](Unite& u) { u.Initmm_100(); }},
    {"m100", [](Unite& u) { u.Initm100(); }},
    {"m1000", [](Unite& u) { u.Initm1000(); }},
    {"Demicm", [](Unite& u) { u.InitDemicm(); }},
  };
  // The denominator doubles through 2, 4, 8, 16, 32, 64, 128 and 256; the 512 that ends the loop
  // still fits an int16_t. The lambda captures d by value because it is called long after the loop
  // variable is gone.
  for (int16_t d = 2; d <= 256; d *= 2)
    units.push_back({"Pouce3/" + std::to_string(d), [d](Unite& u) { u.InitPouce3(d); }});
  // InitPouce2 takes the same denominators but has no feet part. In sixteenths, 31750 is written
  // 12 1/2" by this family and 1' 0 1/2" by the one above.
  for (int16_t d = 2; d <= 256; d *= 2)
    units.push_back({"Pouce2/" + std::to_string(d), [d](Unite& u) { u.InitPouce2(d); }});
  units.push_back({"PiedPouce", [](Unite& u) { u.InitPiedPouce(); }});
  units.push_back({"Pied1000", [](Unite& u) { u.InitPied1000(); }});
  units.push_back({"Pouce100", [](Unite& u) { u.InitPouce100(); }});
  return units;
}

// A default Unite is already the one-decimal centimetre unit, so init replaces a valid setup
// instead of filling an empty one. The unit is returned by value and the caller may alter its copy
// freely.
Unite Make(const std::function<void(Unite&)>& init)
{
  Unite u;
  init(u);
  return u;
}

// Takes a non-const unit because writing also updates the unit's own flags, as the fAzr2 checks
// below show. A conversion error is recorded as a failure but the text is still returned, since
// the fatal ASSERT macros only work in functions returning void.
std::string Written(Unite& u, double x)
{
  char text[Unite::kTailleTexte];
  EXPECT_EQ(u.NumToPouce(x, text), 0);
  return text;
}

// Expects status 0 even for text with no usable number: such text reads as the length 0, not as an
// error. Only units that cannot convert report one, and those tests call PouceToNum directly.
double Read(Unite& u, const char* text)
{
  // An unlikely start value: if PouceToNum returned 0 without storing a result, the comparison in
  // the caller would fail instead of passing on a leftover zero.
  double x = -12345.678;
  EXPECT_EQ(u.PouceToNum(text, &x), 0);
  return x;
}

const auto cm = [](Unite& u) { u.Initcm(); };
const auto mm = [](Unite& u) { u.Initmm(); };
const auto cm2 = [](Unite& u) { u.Init2cm(); };
const auto mm100 = [](Unite& u) { u.Initmm_100(); };
const auto m100 = [](Unite& u) { u.Initm100(); };
const auto m1000 = [](Unite& u) { u.Initm1000(); };
const auto demicm = [](Unite& u) { u.InitDemicm(); };
const auto feetInch = [](Unite& u) { u.InitPiedPouce(); };
// InitPouce3 gives feet, inches and a fraction; the argument is the largest denominator shown. 256
// is the finest predefined step, 2540 / 256 = 9.921875.
const auto feet16 = [](Unite& u) { u.InitPouce3(16); };
const auto feet256 = [](Unite& u) { u.InitPouce3(256); };
const auto inch2 = [](Unite& u) { u.InitPouce2(2); };
const auto inch16 = [](Unite& u) { u.InitPouce2(16); };
const auto feet1000 = [](Unite& u) { u.InitPied1000(); };
const auto inch100 = [](Unite& u) { u.InitPouce100(); };

// One row serves both directions: the write test turns value into text, the read test turns text
// into value. Values are lengths in hundredths of a millimetre, so a metre is 100000, an inch 2540
// and a foot 30480.
struct TextCase {
  const char* label;
  std::function<void(Unite&)> init;
  double value;
  const char* text;
};

}  // namespace

TEST(UniteWrite, EveryKindOfUnitWritesItsFormat)
{
  // For example 161290 is 63.5 inches: 60 make 5 feet, 3 stay whole, and the remaining 8/16 is
  // reduced to 1/2. Zero parts in front are dropped, so 2540 gives 1" without feet, but a zero
  // inch after feet is kept, as in 1' 0". For cm, 250 is 2.5 steps of a millimetre and the tie
  // goes to the even 2, hence 0,2.
  const TextCase cases[] = {
    {"cm one metre", cm, 100000, "100,0"},
    {"cm rounds to the millimetre", cm, 12345, "12,3"},
    {"cm negative", cm, -12345, "-12,3"},
    {"cm zero", cm, 0, "0,0"},
    {"cm half step ties to even", cm, 250, "0,2"},
    {"mm truncates the mid part", mm, 1270, "12"},
    {"cm without decimals", cm2, 12700, "12"},
    {"hundredths of mm", mm100, 1250, "12,50"},
    {"hundredths of mm below one", mm100, 50, "0,50"},
    {"hundredths of mm with big part", mm100, 10050, "100,50"},
    {"metre two decimals", m100, 250000, "2,50"},
    {"metre three decimals", m1000, 250000, "2,500"},
    {"metre three decimals padded", m1000, 500, "0,005"},
    {"half cm with fraction", demicm, 12500, "12 1/2cm"},
    {"half cm whole", demicm, 12000, "12cm"},
    {"half cm fraction only", demicm, 500, "1/2cm"},
    {"half cm zero", demicm, 0, "0cm"},
    {"feet and inches", feetInch, 160020, "5' 3\""},
    {"one foot", feetInch, 30480, "1' 0\""},
    {"one inch", feetInch, 2540, "1\""},
    {"feet and inches zero", feetInch, 0, "0\""},
    {"feet inches sixteenths", feet16, 161290, "5' 3 1/2\""},
    {"one foot in sixteenths", feet16, 30480, "1' 0\""},
    {"foot and a half inch", feet16, 31750, "1' 0 1/2\""},
    {"three sixteenths", feet16, 476.25, "3/16\""},
    {"sixteenths zero", feet16, 0, "0\""},
    {"negative feet inches", feet16, -161290, "-5' 3 1/2\""},
    {"smallest fraction", feet256, 9.921875, "1/256\""},
    {"inches and halves", inch2, 1270, "1/2\""},
    {"inches and sixteenths", inch16, 31750, "12 1/2\""},
    {"whole inches", inch16, 30480, "12\""},
    {"decimal feet", feet1000, 30480, "1,000'"},
    {"half a decimal foot", feet1000, 15240, "0,500'"},
    {"decimal inches", inch100, 3810, "1,50\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Unite u = Make(c.init);
    EXPECT_EQ(Written(u, c.value), c.text);
  }
}

// Number formatting in the C library follows the locale's decimal separator, while the comma is
// part of the unit's own text. Both separators are tried, so the output cannot depend on the
// machine's settings.
TEST(UniteWrite, MetricUnitsWriteACommaWhateverTheLocale)
{
  for (char separator : {'.', ','}) {
    // Bound to the loop body, so each separator applies to one pass and ends with it.
    platform::ScopedDecimalSeparator locale(separator);
    Unite u;
    EXPECT_EQ(Written(u, 12345), "12,3");
  }
}

// fAzr2 is state that a write leaves in the unit: 1 after a length with feet, 0 after one without.
// Code that shares a unit between callers must expect each conversion to change it.
TEST(UniteWrite, FractionUnitKeepsWhetherTheLastLengthHadABigPart)
{
  Unite u;
  u.InitPouce3(16);
  Written(u, 161290);
  EXPECT_EQ(u.fAzr1, 0);
  EXPECT_EQ(u.fAzr3, 0);
  EXPECT_EQ(u.fAzr2, 1);
  // One inch has no feet part, so the flag left by the previous length must be cleared, not merely
  // set when feet occur. The zero written afterwards checks that no feet text lingers either.
  Written(u, 2540);
  EXPECT_EQ(u.fAzr2, 0);
  EXPECT_EQ(Written(u, 0), "0\"");
}

TEST(UniteNames, PredefinedNamesShowTheirFormat)
{
  // The X marks stand for digits, so the name spells out the decimals, marks and denominator of
  // the written text. These names also identify the units in the list tests below and in the
  // dialog's search for an existing name.
  const std::pair<std::function<void(Unite&)>, const char*> cases[] = {
    {cm, "X,X cm"},          {mm, "X mm"},           {cm2, "X cm"},
    {mm100, "X,XX mm"},      {m100, "X,XX m"},       {m1000, "X,XXX m"},
    {demicm, "X X/2 cm"},    {feet16, "X' X X/16\""}, {inch2, "X X/2\""},
    {feetInch, "X' X\""},    {feet1000, "X,XXX'"},   {inch100, "X,XX\""},
  };
  for (const auto& [init, name] : cases) {
    Unite u = Make(init);
    EXPECT_STREQ(u.GetNamePtr(), name);
  }
}

TEST(UniteRead, TextsOfEachLayoutReadBack)
{
  // Decimals are fitted to the unit: "2,5" in thousandths of a metre is padded to 2,500, while
  // "12,55" in cm is cut to 12,5. A fraction with another denominator is converted, so 3/4 in
  // sixteenths counts as 12/16, or 1905. A unit without fractions stops at the slash and reads 1/2
  // as one inch. A separator the unit does not know makes the whole text read as 0, not just the
  // part after it.
  const TextCase cases[] = {
    {"cm comma", cm, 12500, "12,5"},
    {"cm point", cm, 12500, "12.5"},
    {"cm negative whole", cm, -2000, "-2"},
    {"cm whole", cm, 12000, "12"},
    {"cm decimals beyond the unit are cut", cm, 12500, "12,55"},
    {"metre three decimals", m1000, 250000, "2,5"},
    {"metre whole", m1000, 200000, "2"},
    {"metre small decimals", m1000, 200500, "2.005"},
    {"hundredths of mm", mm100, 1250, "12,50"},
    {"whole mm", mm, 1200, "12"},
    {"whole cm", cm2, 12000, "12"},
    {"metre two decimals", m100, 250000, "2,5"},
    {"decimal inches", inch100, 3810, "1,5\""},
    {"smallest fraction", feet256, 9.921875, "1/256\""},
    {"feet mark", feetInch, 160020, "5'3"},
    {"feet blank", feetInch, 160020, "5 3"},
    {"feet minus", feetInch, 160020, "5-3"},
    {"feet with inch mark", feetInch, 160020, "5' 3\""},
    {"point is not a feet separator", feetInch, 0, "12.5"},
    {"fraction in a unit without fraction", feetInch, 2540, "1/2"},
    {"inches only", feetInch, 2540, "1\""},
    {"feet inches fraction", feet16, 161290, "5' 3 1/2\""},
    {"feet inches fraction no mark", feet16, 161290, "5' 3 1/2"},
    {"minus as blank in fraction unit", feet16, 160020, "5-3"},
    {"negative fraction unit", feet16, -161290, "-5' 3 1/2\""},
    {"other denominator converted", feet16, 1905, "3/4"},
    {"blanks between all parts", feet16, 161290, "5 3 1/2"},
    {"inch fraction", inch16, 31750, "12 1/2\""},
    {"inch fraction only", inch2, 1270, "1/2\""},
    {"half cm fraction", demicm, 12500, "12 1/2cm"},
    {"half cm whole", demicm, 12000, "12cm"},
    {"half cm fraction only", demicm, 500, "1/2cm"},
    {"half cm unknown separator before the end text", demicm, 0, "5x12cm"},
    {"sixteenths foot mark the unit does not know", inch16, 0, "5'3\""},
    {"sixteenths unknown separator before the inch mark", inch16, 0, "5x3\""},
    {"decimal feet", feet1000, 30480, "1,000'"},
    {"no number", cm, 0, "abc"},
    {"empty", feet16, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Unite u = Make(c.init);
    // Near rather than equal, because steps such as 1/256 inch go through floating-point products.
    EXPECT_NEAR(Read(u, c.text), c.value, 1e-6);
  }
}

// In a fraction unit the minus between two numbers counts as a blank, so "5-3" is five feet three.
// The test makes sure that treating it so does not alter the caller's characters; a writable array
// is used because changing a string literal would be undefined.
TEST(UniteRead, CallerTextIsNotChanged)
{
  Unite u;
  u.InitPouce3(16);
  char text[] = "5-3";
  Read(u, text);
  EXPECT_STREQ(text, "5-3");
}

// Checks two things for each unit and length: the value read back is off by no more than the
// unit's precision, and writing that value again gives the same text. The second catches drift,
// where repeated editing of a field would move the length a little each time.
TEST(UniteRoundTrip, EveryPredefinedUnitReadsBackWhatItWrites)
{
  // The list mixes exact metric and inch lengths with ones that fall between steps, zero, values
  // below one step of most units, and two negatives.
  const double values[] = {0, 1, 127, 2540, 12345, 30480, 100000, 161290, 987654, 12345678,
                           -30480, -12345};
  for (const auto& p : AllPredefined()) {
    SCOPED_TRACE(p.label);
    Unite u = Make(p.init);
    // fPas is in millimetres and lengths are in hundredths of one, hence the factor 100. The cm
    // unit has a step of 1 mm, so step is 100 here.
    double step = static_cast<double>(u.fPas) * 100;
    bool smallHidden = !u.fAzr0 && static_cast<int32_t>(u.fFraction) == 0;
    // Units that do not show their small part truncate to whole mid units.
    double tolerance = smallHidden ? step * static_cast<int32_t>(u.fPetitParMoyen) : step / 2;
    for (double v : values) {
      SCOPED_TRACE(v);
      std::string text = Written(u, v);
      double back = Read(u, text.c_str());
      EXPECT_LE(std::fabs(back - v), tolerance + 1e-6) << text;
      EXPECT_EQ(Written(u, back), text);
    }
  }
}

// IUnite shortens the texts between the numbers to four characters, but copies the longer name in
// full. Plain assignment keeps the texts whole, so the two ways of copying are not
// interchangeable. A null source resets the unit to the default centimetres.
TEST(UniteCopy, IUniteKeepsFourCharactersOfEachPartText)
{
  Unite source;
  source.InitPouce3(8);
  source.fTexteGrand.SetStr("feet and ");
  source.fTexteFin.SetStr("inches");
  Unite copy;
  copy.IUnite(&source);
  EXPECT_STREQ(copy.fTexteGrand.GetPtr(), "feet");
  EXPECT_STREQ(copy.fTexteFin.GetPtr(), "inch");
  EXPECT_STREQ(copy.fTextePetit.GetPtr(), "/");
  EXPECT_STREQ(copy.GetNamePtr(), "X' X X/8\"");
  EXPECT_EQ(static_cast<int32_t>(copy.fFraction), 8);

  Unite full;
  full = source;
  EXPECT_STREQ(full.fTexteGrand.GetPtr(), "feet and ");

  copy.IUnite(nullptr);
  EXPECT_STREQ(copy.GetNamePtr(), "X,X cm");
}

// ---------------------------------------------------------------------------------------------
// Units that cannot convert, and texts longer than any buffer

TEST(UniteInvalid, ZeroStepOrMultiplierIsRefusedNeverDividedBy)
{
  // NaN has its own row because every ordered comparison with it is false: a test written only as
  // "step <= 0" would let it pass. Each row spoils one member of an otherwise valid default unit.
  const std::pair<const char*, std::function<void(Unite&)>> cases[] = {
    {"zero step", [](Unite& u) { u.fPas = EReel(0); }},
    {"negative step", [](Unite& u) { u.fPas = EReel(-1); }},
    {"step not a number", [](Unite& u) { u.fPas = EReel(std::nan("")); }},
    {"zero multiplier", [](Unite& u) { u.fMultPetit = ELong(0); }},
    {"unit of an unknown kind", [](Unite& u) { u = Unite(int16_t{9}); }},
  };
  for (const auto& [label, spoil] : cases) {
    SCOPED_TRACE(label);
    Unite u;
    spoil(u);
    EXPECT_FALSE(u.EstValide());
    // Filled beforehand so that the empty string checked below must come from the call itself.
    char text[Unite::kTailleTexte] = "untouched";
    EXPECT_EQ(u.NumToPouce(100000, text), Unite::kErrUniteInvalide);
    EXPECT_STREQ(text, "");
    double x = 7;
    EXPECT_EQ(u.PouceToNum("12,5", &x), Unite::kErrUniteInvalide);
    EXPECT_EQ(x, 7);
  }
}

// Text that does not fit is cut, with status 0 and a terminating zero, rather than refused. The
// limit is the size passed in, or kTailleTexte when the caller gives none.
TEST(UniteBounds, LongUnitTextsAndHugeLengthsStayInsideTheBuffer)
{
  Unite u;
  u.InitPouce3(16);
  // 2047 characters is the upper limit stored with an EVStr, so each part alone can be far longer
  // than the small buffer used below.
  std::string longText(2047, 'w');
  for (EVStr* text : {&u.fTexteFin, &u.fTextePetit, &u.fTexteMoyen, &u.fTexteGrand})
    text->SetStr(longText.c_str());
  EXPECT_EQ(std::strlen(Written(u, 161290).c_str()), Unite::kTailleTexte - 1);

  char small[8];
  // Filling the array leaves no zero in it, so strlen can only answer 7 if the call wrote its
  // terminator in the last of the eight bytes.
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(u.NumToPouce(161290, small, sizeof small), 0);
  EXPECT_EQ(std::strlen(small), 7u);

  Unite metres;
  metres.Initm1000();
  EXPECT_EQ(Written(metres, 1e300).size(), Unite::kTailleTexte - 1);
  // 2e20 hundredths of a millimetre are 2e15 metres, a count of millimetres well beyond 32 bits.
  // It must come out in full with its three decimals, whereas 1e300 above merely has to be cut at
  // the end of the buffer.
  EXPECT_EQ(Written(metres, 2e20), "2000000000000000,000");
}

TEST(UniteBounds, LongTextsReadWithoutOverflow)
{
  Unite u;
  u.InitPouce3(16);
  // Ten thousand nines exceed the largest double, about 1.8e308, so a direct conversion would give
  // infinity. The test asks for a finite result, not for a particular one.
  std::string digits(10000, '9');
  double x = Read(u, digits.c_str());
  EXPECT_TRUE(std::isfinite(x));
  std::string manyRuns;
  // Five hundred numbers where the unit has at most a few parts, so the reader must stop storing
  // parts once it has enough.
  for (int i = 0; i < 500; ++i)
    manyRuns += "1' ";
  EXPECT_TRUE(std::isfinite(Read(u, manyRuns.c_str())));
  // A run of 200 foot marks counts as one separator: the text still reads as 5' 3", or 160020.
  std::string longSeparator = "5" + std::string(200, '\'') + "3";
  EXPECT_NEAR(Read(u, longSeparator.c_str()), 160020, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Stored form

namespace {

// An EVStr as stored: the text, zeros to 2048 bytes, then limits 0 and 2047.
Bytes StoredText(const std::string& text)
{
  Bytes bytes(text.begin(), text.end());
  bytes.resize(2048, 0);
  streambytes::Append(bytes, Hex("00 00 FF 07"));
  return bytes;
}

// An ELong as stored: value, then the default limits.
Bytes StoredLong(const char* valueHex)
{
  Bytes bytes = Hex(valueHex);
  streambytes::Append(bytes, Hex("00 00 00 80  FF FF FF 7F"));
  return bytes;
}

// An EReel as stored: value, then the default limits (minus and plus the largest double).
Bytes StoredReal(const char* valueHex)
{
  Bytes bytes = Hex(valueHex);
  streambytes::Append(bytes, Hex("FF FF FF FF FF FF EF FF  FF FF FF FF FF FF EF 7F"));
  return bytes;
}

// The decimal-inch unit laid out by hand from the table of offsets.
Bytes HandMadeInchUnit(const char* stepHex, const char* multiplierHex)
{
  Bytes bytes = StoredText("X,XX\"");            // 0 name
  streambytes::Append(bytes, StoredText(""));      // 2052 end text
  streambytes::Append(bytes, StoredText("\""));    // 4104 small text
  streambytes::Append(bytes, StoredText(","));     // 6156 mid text
  streambytes::Append(bytes, StoredText(""));      // 8208 big text
  streambytes::Append(bytes, StoredLong(multiplierHex));     // 10260 small multiplier
  streambytes::Append(bytes, StoredLong("64 00 00 00"));     // 10272 small per mid: 100
  streambytes::Append(bytes, StoredLong("00 00 00 00"));     // 10284 mid per big: 0
  streambytes::Append(bytes, StoredReal(stepHex));           // 10296 step in mm
  streambytes::Append(bytes, StoredLong("00 00 00 00"));     // 10320 fraction
  streambytes::Append(bytes, Hex("01 00"));                  // 10332 kind
  streambytes::Append(bytes, Hex("01 00 01 01 01 00 00"));   // 10334 options
  return bytes;
}

// 0.254 mm is a hundredth of an inch; with 100 small units per mid unit, one mid unit is a full
// inch of 25.4 mm.
const char kStep0254[] = "A8 C6 4B 37 89 41 D0 3F";  // 0.254
const char kOne[] = "01 00 00 00";

}  // namespace

// Compares the whole image byte for byte, so a member moved, resized or written in another order
// shows up here. The space announced by DoNeedDiskSpace must match the bytes really written.
TEST(UniteStored, CentimetreUnitIsWrittenAtTheTableOffsets)
{
  Unite u;
  // Starts at -1 so that the 0 checked below must have come from the write.
  int16_t code = -1;
  // The qualified name picks the stream helper; the plain Written above formats a length.
  Bytes bytes = streambytes::Written([&](TKuvFile* f) { return u.Write(f); }, &code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(bytes.size(), 10341u);
  int32_t size = 0;
  u.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 10341);

  Bytes expected = StoredText("X,X cm");
  streambytes::Append(expected, StoredText(""));
  streambytes::Append(expected, StoredText(""));
  streambytes::Append(expected, StoredText(","));
  streambytes::Append(expected, StoredText(""));
  streambytes::Append(expected, StoredLong(kOne));
  streambytes::Append(expected, StoredLong("0A 00 00 00"));
  streambytes::Append(expected, StoredLong("00 00 00 00"));
  streambytes::Append(expected, StoredReal("00 00 00 00 00 00 F0 3F"));
  streambytes::Append(expected, StoredLong("00 00 00 00"));
  streambytes::Append(expected, Hex("01 00  01 00 01 01 01 00 01"));
  EXPECT_EQ(bytes, expected);
}

// Starts from bytes built without Unite::Write, so an error made alike in writing and reading
// cannot cancel out. 3810 is 38.1 mm, 150 steps of 0.254, shown as 1,50.
TEST(UniteStored, HandMadeUnitReadsAndConverts)
{
  Bytes bytes = HandMadeInchUnit(kStep0254, kOne);
  ASSERT_EQ(bytes.size(), 10341u);
  Unite u;
  EXPECT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return u.Read(f); }), 0);
  EXPECT_STREQ(u.GetNamePtr(), "X,XX\"");
  EXPECT_EQ(Written(u, 3810), "1,50\"");
  EXPECT_NEAR(Read(u, "2,25\""), 5715, 1e-6);
}

// A refused unit must not half replace the old one: name and conversions stay those of the default
// centimetres the object held before the read.
TEST(UniteStored, UnitWithZeroStepOrMultiplierFromFileIsRefused)
{
  const std::pair<const char*, Bytes> cases[] = {
    {"zero step", HandMadeInchUnit("00 00 00 00 00 00 00 00", kOne)},
    {"zero multiplier", HandMadeInchUnit(kStep0254, "00 00 00 00")},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    Unite u;
    EXPECT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return u.Read(f); }),
              Unite::kErrUniteInvalide);
    EXPECT_STREQ(u.GetNamePtr(), "X,X cm");
    EXPECT_EQ(Written(u, 12345), "12,3");
  }
}

TEST(UniteStored, TruncatedUnitReportsEndOfFileAndStaysWhole)
{
  Bytes bytes = HandMadeInchUnit(kStep0254, kOne);
  // 10300 ends four bytes into the step that starts at 10296. The new name and all five texts are
  // complete by then, so the old name survives only if nothing is taken over before the whole unit
  // has been read.
  bytes.resize(10300);
  Unite u;
  EXPECT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return u.Read(f); }),
            platform::kFileEndOfFile);
  EXPECT_STREQ(u.GetNamePtr(), "X,X cm");
}

// ---------------------------------------------------------------------------------------------
// The unit list

namespace {

// Gives each test its own list, empty until AddSomeUnit or ReadListe fills it.
class TestUniteListe : public UniteListe {
public:
  TestUniteListe() { IListe('UNIT', nullptr, 0); }
};

// Ids count from 1. GetElement is paired with Unlock, and the name is copied into the local buffer
// first, so the result no longer depends on the record. GetName cuts at 255 characters, which fits
// the 256 bytes here.
std::string NameOf(UniteListe& list, uint32_t id)
{
  char name[256];
  ElemListe* record = list.GetElement(id);
  EXPECT_NE(record, nullptr);
  if (!record)
    return "";
  record->GetName(name);
  list.Unlock();
  return name;
}

// The copy is made before Unlock so that tests can convert with it while the list changes. The id
// must belong to an existing record, and the cast relies on the list holding ElemUnite records.
Unite UnitOf(UniteListe& list, uint32_t id)
{
  auto* record = static_cast<ElemUnite*>(list.GetElement(id));
  Unite copy(*record->GetUnitePtr());
  list.Unlock();
  return copy;
}

// A chunk after its tag: length, count, then the records.
Bytes Chunk(const std::vector<Bytes>& records)
{
  Bytes body;
  for (const Bytes& r : records)
    streambytes::Append(body, r);
  // The length covers the count field and the records but not itself: two records of 10342 bytes
  // give 20688, and an empty list gives 4.
  uint32_t length = static_cast<uint32_t>(body.size() + 4);
  uint32_t count = static_cast<uint32_t>(records.size());
  Bytes bytes;
  // Both numbers go out low byte first whatever the byte order of the machine.
  for (uint32_t v : {length, count})
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  streambytes::Append(bytes, body);
  return bytes;
}

// One mark byte, 00 for a normal record and 01 for an erased one, comes before the 10341 bytes of
// the unit.
Bytes Record(const char* markHex, const Bytes& unit)
{
  Bytes bytes = Hex(markHex);
  streambytes::Append(bytes, unit);
  return bytes;
}

}  // namespace

TEST(UniteListeDefaults, AddSomeUnitAddsThePredefinedUnitsInOrder)
{
  TestUniteListe list;
  EXPECT_EQ(list.AddSomeUnit(), 0);
  std::vector<std::string> names;
  for (uint32_t id = 1; id <= list.GetNbElem(); ++id)
    names.push_back(NameOf(list, id));
  std::vector<std::string> expected = {"X,X cm", "X mm", "X cm", "X,XX mm", "X,XX m", "X,XXX m",
                                       "X X/2 cm"};
  for (int d = 2; d <= 256; d *= 2)
    expected.push_back("X' X X/" + std::to_string(d) + "\"");
  for (int d = 2; d <= 256; d *= 2)
    expected.push_back("X X/" + std::to_string(d) + "\"");
  for (const char* name : {"X' X\"", "X,XXX'", "X,XX\""})
    expected.push_back(name);
  EXPECT_EQ(names, expected);
  // Seven metric units come before the feet fractions, and 16 is the fourth denominator, so
  // sixteenths have id 11.
  Unite sixteenths = UnitOf(list, 11);
  EXPECT_EQ(Written(sixteenths, 161290), "5' 3 1/2\"");
}

// Checks the header and two marks directly in the bytes, then reads the chunk into a second list.
// Erasing only marks record 2: it is still counted, written and read back.
TEST(UniteListeChunk, WrittenChunkHoldsMarkAndUnitPerRecordAndReadsBack)
{
  TestUniteListe list;
  ASSERT_EQ(list.AddSomeUnit(), 0);
  auto* erased = static_cast<ElemUnite*>(list.GetElement(2));
  erased->Effacer();
  list.Unlock();

  Bytes bytes = streambytes::Written([&](TKuvFile* f) { return list.WriteListe(f, 'UNIT'); });
  ASSERT_EQ(bytes.size(), 12u + 26u * 10342u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12),
            Hex("54 49 4E 55  60 1A 04 00  1A 00 00 00"));  // 'UNIT', 4 + 26 x 10342, 26
  EXPECT_EQ(bytes[12], 0);
  // The unit begins right after the mark byte, with its name; the stored zeros let it be read as a
  // C string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[13])), "X,X cm");
  EXPECT_EQ(bytes[12 + 10342], 1) << "erased mark of record 2";

  TestUniteListe back;
  // ReadListe starts at the length, so the four tag bytes that WriteListe put in front are
  // dropped.
  Bytes afterTag(bytes.begin() + 4, bytes.end());
  EXPECT_EQ(streambytes::ReadFrom(afterTag, [&](TKuvFile* f) { return back.ReadListe(f); }), 0);
  ASSERT_EQ(back.GetNbElem(), 26u);
  EXPECT_TRUE(back.GetElement(2)->EstEffacable());
  EXPECT_FALSE(back.GetElement(3)->EstEffacable());
  back.Unlock();
  // Samples one unit of each sort: cm, half cm, inches in 32nds and decimal inches.
  for (uint32_t id : {1u, 7u, 20u, 26u}) {
    SCOPED_TRACE(id);
    Unite original = UnitOf(list, id);
    Unite read = UnitOf(back, id);
    EXPECT_STREQ(read.GetNamePtr(), original.GetNamePtr());
    EXPECT_EQ(Written(read, 161290), Written(original, 161290));
  }
}

TEST(UniteListeChunk, HandMadeChunkReadsItsRecords)
{
  TestUniteListe list;
  Bytes chunk = Chunk({Record("00", HandMadeInchUnit(kStep0254, kOne)),
                       Record("01", HandMadeInchUnit(kStep0254, kOne))});
  EXPECT_EQ(streambytes::ReadFrom(chunk, [&](TKuvFile* f) { return list.ReadListe(f); }), 0);
  ASSERT_EQ(list.GetNbElem(), 2u);
  EXPECT_FALSE(list.GetElement(1)->EstEffacable());
  EXPECT_TRUE(list.GetElement(2)->EstEffacable());
  list.Unlock();
  Unite inches = UnitOf(list, 1);
  EXPECT_EQ(Written(inches, 3810), "1,50\"");
  int32_t size = 0;
  ElemUnite record;
  record.DoNeedDiskSpace(size);
  EXPECT_EQ(size, 10342);
}

// The first record is valid and the second is not, so the failure comes after a unit has already
// been read. The 26 old units must still be there, which means the new records may not replace
// them until the whole chunk has been accepted.
TEST(UniteListeChunk, ZeroStepRecordFailsTheReadAndKeepsTheList)
{
  TestUniteListe list;
  ASSERT_EQ(list.AddSomeUnit(), 0);
  Bytes chunk = Chunk({Record("00", HandMadeInchUnit(kStep0254, kOne)),
                       Record("00", HandMadeInchUnit("00 00 00 00 00 00 00 00", kOne))});
  EXPECT_EQ(streambytes::ReadFrom(chunk, [&](TKuvFile* f) { return list.ReadListe(f); }),
            Unite::kErrUniteInvalide);
  EXPECT_EQ(list.GetNbElem(), 26u);
  EXPECT_EQ(NameOf(list, 1), "X,X cm");
}

// The stored name may hold 2047 characters while list callers pass 256 bytes, so GetName must cut
// it and leave room for the terminator.
TEST(UniteListeRecord, NameIsCutForListBuffersAndMarksWork)
{
  ElemUnite record;
  record.GetUnitePtr()->fNom.SetStr(std::string(2047, 'n').c_str());
  char name[256];
  record.GetName(name);
  EXPECT_EQ(std::strlen(name), 255u);
  EXPECT_FALSE(record.EstEffacable());
  EXPECT_EQ(record.Effacer(), 0);
  EXPECT_TRUE(record.EstEffacable());
}

// ---------------------------------------------------------------------------------------------
// Adding a unit through the dialog, with the layers above played by the test

namespace {

// The unit dialog and the active document, as the application would register them.
class FakeServices : public UniteServices {
public:
  std::vector<std::function<std::int16_t(Unite&)>> edits;  // one per dialog shown
  std::vector<std::string> startNames;                      // unit each dialog opened on
  const Unite* documentUnit = nullptr;

  // Records the starting name before the scripted edit runs, then applies the edit that belongs to
  // this showing. Once the script is used up it returns 0, which counts as cancel, so a loop that
  // reopens the dialog still ends.
  std::int16_t EditUnite(ElemUnite* record) override
  {
    startNames.push_back(record->GetUnitePtr()->GetNamePtr());
    size_t shown = startNames.size() - 1;
    return shown < edits.size() ? edits[shown](*record->GetUnitePtr()) : 0;
  }
  const Unite* ActiveDocumentUnite() override { return documentUnit; }
};

// The application preferences' current unit.
class FakePreferences : public UnitePreferences {
public:
  std::uint32_t current = 0;
  std::uint32_t CurrentUniteID() override { return current; }
};

// Answers every question with a fixed command and remembers the views asked for.
class FakeDialogs : public platform::DialogServer {
public:
  // 'okok' agrees to the question; tests set 'cncl' to refuse.
  std::uint32_t answer = 'okok';
  std::vector<std::int16_t> views;

  std::int16_t ShowAlert(std::int16_t, std::string_view) override { return 1; }
  std::uint32_t PoseQuestion(std::int16_t viewId, std::string_view, platform::DialogPoint&) override
  {
    views.push_back(viewId);
    return answer;
  }
  void PostAlert(std::int32_t, std::int32_t, platform::PostedAlertShow) override {}
  void ShowStatusText(std::string_view) override {}
  bool PlaySound(std::int16_t) override { return false; }
  void Beep() override {}
  bool IsOptionKeyDown() override { return false; }
};

// Registers the fakes for one test and withdraws them afterwards.
class UniteListeDialog : public testing::Test {
protected:
  // Each registration returns what was there before, and TearDown puts it back. The registered
  // pointers lead into this fixture, so leaving them in place would let later tests reach
  // destroyed objects.
  void SetUp() override
  {
    previousServices_ = RegisterUniteServices(&services);
    previousPreferences_ = RegisterUnitePreferences(&preferences);
    previousDialogs_ = platform::SetDialogServer(&dialogs);
    ASSERT_EQ(list.AddSomeUnit(), 0);
  }
  void TearDown() override
  {
    RegisterUniteServices(previousServices_);
    RegisterUnitePreferences(previousPreferences_);
    platform::SetDialogServer(previousDialogs_);
  }

  // Plays a user who changes the name and confirms, which the result 1 stands for. Only the
  // pointer is captured, so the name must outlive the call; string literals do.
  static std::function<std::int16_t(Unite&)> Rename(const char* name)
  {
    return [name](Unite& u) {
      u.fNom.SetStr(name);
      return std::int16_t{1};
    };
  }

  FakeServices services;
  FakePreferences preferences;
  FakeDialogs dialogs;
  TestUniteListe list;

private:
  UniteServices* previousServices_ = nullptr;
  UnitePreferences* previousPreferences_ = nullptr;
  platform::DialogServer* previousDialogs_ = nullptr;
};

}  // namespace

// The new record gets id 27 after the 26 predefined ones. As its name is not in the list yet, no
// question is asked.
TEST_F(UniteListeDialog, NewNameIsAddedStartingFromTheActiveDocumentsUnit)
{
  Unite feet;
  feet.InitPiedPouce();
  services.documentUnit = &feet;
  services.edits = {Rename("my feet")};
  EXPECT_EQ(list.DialAdd(), 27u);
  EXPECT_EQ(services.startNames, std::vector<std::string>{"X' X\""});
  EXPECT_EQ(NameOf(list, 27), "my feet");
  EXPECT_TRUE(list.IsModified());
  EXPECT_TRUE(dialogs.views.empty());
}

// With DialAddFrom the document's unit plays no part: a null start gives the default centimetres
// although the document uses feet.
TEST_F(UniteListeDialog, NewNameStartsFromTheUnitGivenElseTheDefault)
{
  Unite millimetres;
  millimetres.Initmm();
  Unite feet;
  feet.InitPiedPouce();
  services.documentUnit = &feet;  // not asked: the caller gives the start
  services.edits = {Rename("a"), Rename("b")};
  EXPECT_EQ(list.DialAddFrom(&millimetres), 27u);
  EXPECT_EQ(list.DialAddFrom(nullptr), 28u);
  EXPECT_EQ(services.startNames, (std::vector<std::string>{"X mm", "X,X cm"}));
}

// "X mm" is already record 2, so agreeing returns that id and adds nothing. With no document unit,
// the dialog opens on the default centimetres.
TEST_F(UniteListeDialog, ExistingNameIsChosenWhenTheUserAgrees)
{
  services.edits = {Rename("X mm")};
  EXPECT_EQ(list.DialAdd(), 2u);
  EXPECT_EQ(list.GetNbElem(), 26u);
  EXPECT_EQ(dialogs.views, std::vector<std::int16_t>{kTwoButtonQuestionView});
  EXPECT_EQ(services.startNames, std::vector<std::string>{"X,X cm"});
}

// Cancelling the second dialog does not return 0, because the existing record found in the first
// round is kept as the answer.
TEST_F(UniteListeDialog, RefusedReplacementReturnsToTheDialogAndCancelKeepsTheEntryFound)
{
  dialogs.answer = 'cncl';
  services.edits = {Rename("X mm")};  // the second dialog is cancelled
  EXPECT_EQ(list.DialAdd(), 2u);
  EXPECT_EQ(services.startNames.size(), 2u);
  EXPECT_EQ(services.startNames[1], "X mm") << "the dialog reopens on the same record";
  EXPECT_EQ(list.GetNbElem(), 26u);
}

// Confirming a unit with a zero step leads back to the dialog instead of adding it. The script has
// one edit, so the second showing is cancelled and the result is 0.
TEST_F(UniteListeDialog, CancelledOrUnconvertibleUnitAddsNothing)
{
  auto zeroStep = [](Unite& u) {
    u.fNom.SetStr("broken");
    u.fPas = EReel(0);
    return std::int16_t{1};
  };
  services.edits = {zeroStep};
  EXPECT_EQ(list.DialAdd(), 0u);
  EXPECT_EQ(services.startNames.size(), 2u);
  EXPECT_EQ(list.GetNbElem(), 26u);
  EXPECT_EQ(list.GetNamedElementIndex("broken", 1), 0u);
}

// IsNotUsed answers 0 only for the id the preferences name as current, here 3, and 1 for its
// neighbours.
TEST_F(UniteListeDialog, CurrentUnitIsTheOneInUse)
{
  preferences.current = 3;
  for (uint32_t id : {1u, 3u, 4u}) {
    ElemListe* record = list.GetElement(id);
    EXPECT_EQ(record->IsNotUsed(nullptr), id == 3 ? 0 : 1);
  }
  list.Unlock();
}

// A plain TEST without the fixture, so no fake dialog is registered. Edit then returns 0 like a
// cancel, and DialAdd leaves the list empty.
TEST(UniteListeRecord, EditWithoutTheWidgetKitConfirmsNothing)
{
  ElemUnite record;
  EXPECT_EQ(record.Edit(), 0);
  EXPECT_STREQ(record.GetUnitePtr()->GetNamePtr(), "X,X cm");
  TestUniteListe list;
  EXPECT_EQ(list.DialAdd(), 0u);
  EXPECT_EQ(list.GetNbElem(), 0u);
}
