// Typed value fields: clamping, limits, kind checks, text forms under both decimal separators, stored forms.
#include "foundation/EValue.h"

#include "foundation/ELBDD.h"
#include "foundation/Unite.h"

#include "platform/system/Locale.h"
#include "platform/system/Utf.h"
#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using streambytes::Bytes;
using streambytes::Hex;

namespace {

// Reads a field's text through a fixed buffer of kTailleTexte bytes. Get must answer 0 here, which
// a field without a kind does not do, so callers hand in initialised fields.
std::string TextOf(EValue& field)
{
  char text[EValue::kTailleTexte];
  EXPECT_EQ(field.Get(text), 0);
  return text;
}

using Maker = std::function<std::unique_ptr<EValue>()>;

// Gives back a factory rather than a field, so a const case table can hold it and each run starts
// from a new field. The limits are set after default construction, and the result of SetLimits is
// not looked at.
template <class F>
Maker Make(double min, double max)
{
  return [=] {
    auto field = std::make_unique<F>();
    field->SetLimits(min, max);
    return std::unique_ptr<EValue>(std::move(field));
  };
}

// Same factory without SetLimits, for cases that need the full range a new field of that kind has.
template <class F>
Maker Make()
{
  return [] { return std::unique_ptr<EValue>(std::make_unique<F>()); };
}

// One step of SetStr: the field is first brought to the text in before, then given input. The
// member changed is the expected result of that second call, 1 when the stored value differs and 0
// when it stays the same.
struct IntegerTextCase {
  const char* label;
  Maker make;
  const char* before;  // text the field holds first
  const char* input;
  const char* shown;   // text the field shows afterwards
  int changed;
};

}  // namespace

TEST(EValueIntegerText, ReadsLeadingNumberClampedAndTruncatedTowardZero)
{
  // The comma locale is set on purpose: integer fields still read "-2.9" as -2 and stop at the
  // comma of "12,5", which gives 12.
  platform::ScopedDecimalSeparator comma(',');
  // Two results are easy to misread. "2.4" over a held 2 truncates to 2 again, so the call reports
  // 0. Text with no number, such as "abc", "nan" or an empty string, also reports 0 because the
  // old value 5 stays.
  const IntegerTextCase cases[] = {
    {"short above max", Make<EShort>(), "0", "40000", "32767", 1},
    {"short negative fraction", Make<EShort>(), "0", "-2.9", "-2", 1},
    {"short positive fraction", Make<EShort>(), "0", "2.9", "2", 1},
    {"short same value", Make<EShort>(), "2", "2.4", "2", 0},
    {"comma is not a decimal", Make<EShort>(), "0", "12,5", "12", 1},
    {"unsigned short below 0", Make<EUShort>(), "7", "-5", "0", 1},
    {"unsigned short above max", Make<EUShort>(), "0", "70000", "65535", 1},
    {"long far above", Make<ELong>(), "0", "1e12", "2147483647", 1},
    {"long far below", Make<ELong>(), "0", "-3000000000", "-2147483648", 1},
    {"unsigned long max", Make<EULong>(), "0", "4294967295", "4294967295", 1},
    {"unsigned long above 2^31", Make<EULong>(), "0", "3000000000.7", "3000000000", 1},
    {"unsigned long negative", Make<EULong>(), "9", "-1", "0", 1},
    {"narrow limits", Make<ELong>(-5, 5), "0", "-17", "-5", 1},
    {"blanks and trailing text", Make<ELong>(), "0", "  7 cm", "7", 1},
    {"no number keeps the value", Make<ELong>(), "5", "abc", "5", 0},
    {"not a number keeps the value", Make<EShort>(), "5", "nan", "5", 0},
    {"empty text keeps the value", Make<EULong>(), "5", "", "5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto field = c.make();
    // The result of this first call is ignored, since setting "0" may or may not change a new
    // field. What counts is that the next call is compared with a known value.
    field->SetStr(c.before);
    EXPECT_EQ(field->SetStr(c.input), c.changed);
    EXPECT_EQ(TextOf(*field), c.shown);
  }
}

TEST(EValueIntegerText, TextWithoutNumberLeavesValueInsideNewerLimits)
{
  // SetLimits leaves the held 50 alone although the new maximum is 10. The next SetStr finds no
  // number in "none", so it falls back on the current value, but still passes it through the
  // limits: 50 becomes 10.
  ELong field(50);
  field.SetLimits(0, 10);  // limits do not re-clamp the value
  EXPECT_EQ(static_cast<int32_t>(field), 50);
  field.SetStr("none");
  EXPECT_EQ(static_cast<int32_t>(field), 10);
}

TEST(EValueLimits, OutOfOrderRefusedAndKindRangeClippedWithFlags)
{
  // A result of -1 means that the limits were refused and the earlier pair stays. A result of 0
  // means that they were taken, possibly clipped to the range of the kind, with a flag for each
  // end that was clipped.
  struct Case {
    const char* label;
    Maker make;
    double min, max;
    int result;
    double expectMin, expectMax;
    uint32_t flags;
  };
  const double nan = std::nan("");
  // Limits of 40000 to 50000 lie wholly above a short's 32767, so nothing usable is left after
  // clipping and the call is refused without raising a flag. For a text field the limits are
  // lengths, so 5000 is clipped to 2047. Integer kinds drop fractions toward zero: -2.7 becomes -2
  // and 9.9 becomes 9.
  const Case cases[] = {
    {"equal limits", Make<EReel>(1, 9), 5, 5, -1, 1, 9, 0},
    {"reversed limits", Make<ELong>(1, 9), 9, 1, -1, 1, 9, 0},
    {"not a number", Make<EShort>(1, 9), nan, 10, -1, 1, 9, 0},
    {"long minimum too low", Make<ELong>(), -1e12, 10, 0, -2147483648.0, 10, EValue::kErrMinAbs},
    {"unsigned short both", Make<EUShort>(), -1, 70000, 0, 0, 65535,
     EValue::kErrMinAbs | EValue::kErrMaxAbs},
    {"unsigned long above 2^31", Make<EULong>(), 3e9, 5e9, 0, 3e9, 4294967295.0, EValue::kErrMaxAbs},
    {"short range missed entirely", Make<EShort>(1, 9), 40000, 50000, -1, 1, 9, 0},
    {"text length", Make<EVStr>(), 0, 5000, 0, 0, 2047, EValue::kErrMaxAbs},
    {"integer limits truncated", Make<ELong>(), -2.7, 9.9, 0, -2, 9, 0},
    {"real limits kept as given", Make<EReel>(), -1e300, 0.25, 0, -1e300, 0.25, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto field = c.make();
    // The status word holds the kind and the error flags together. The kind is read before
    // SetLimits so that the expected status can be put together as kind | flags.
    uint16_t kind = field->GetKind();
    EXPECT_EQ(field->SetLimits(c.min, c.max), c.result);
    EXPECT_EQ(field->Min(), c.expectMin);
    EXPECT_EQ(field->Max(), c.expectMax);
    EXPECT_EQ(field->GetStatus(), kind | c.flags);
  }
}

TEST(EValueLimits, EachKindAnswersItsAbsoluteRangeStepAndDefaultLimits)
{
  struct Case {
    const char* label;
    Maker make;
    double minAbs, maxAbs, epsilonAbs, epsilon;
  };
  // A real field's step is the smallest positive double, a denormal, while integer and text fields
  // step by 1.
  const double smallest = std::numeric_limits<double>::denorm_min();
  const double largest = std::numeric_limits<double>::max();
  const Case cases[] = {
    {"real", Make<EReel>(), -largest, largest, smallest, smallest},
    {"long", Make<ELong>(), -2147483648.0, 2147483647.0, 1, 1},
    {"unsigned long", Make<EULong>(), 0, 4294967295.0, 1, 1},
    {"short", Make<EShort>(), -32768, 32767, 1, 1},
    {"unsigned short", Make<EUShort>(), 0, 65535, 1, 1},
    {"text", Make<EVStr>(), 0, 2047, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto field = c.make();
    EXPECT_EQ(field->MinAbs(), c.minAbs);
    EXPECT_EQ(field->MaxAbs(), c.maxAbs);
    EXPECT_EQ(field->EpsilonAbs(), c.epsilonAbs);
    EXPECT_EQ(field->Epsilon(), c.epsilon);
    EXPECT_EQ(field->Min(), c.minAbs) << "a new field spans its kind";
    EXPECT_EQ(field->Max(), c.maxAbs);
  }
}

// Reading the value through its typed conversion has a side effect: it clears the limit flags and
// leaves the kind. Code that wants to know whether limits were clipped must therefore call
// GetStatus before it converts the field.
TEST(EValueLimits, SuccessfulTypedReadClearsLimitFlags)
{
  ELong field(3);
  field.SetLimits(-1e12, 10);
  EXPECT_EQ(field.GetStatus(), EValue::kTypeLong | EValue::kErrMinAbs);
  EXPECT_EQ(static_cast<int32_t>(field), 3);
  EXPECT_EQ(field.GetStatus(), EValue::kTypeLong);
}

TEST(EValueSet, ClampsToLimitsWhileRealTextIsStoredAsTyped)
{
  EReel real;
  real.SetLimits(0, 10);
  // SetStr on a real field stores 25 although the maximum is 10, whereas Set(25) below gives 10.
  // Integer fields differ here, as their SetStr clamps too.
  EXPECT_EQ(real.SetStr("25"), 1);
  EXPECT_EQ(real.Get(), 25);
  real.Set(25);
  EXPECT_EQ(real.Get(), 10);
  real.Set(-3);
  EXPECT_EQ(real.Get(), 0);

  ELong lng;
  lng.SetLimits(-5, 5);
  lng.Set(100);
  EXPECT_EQ(static_cast<int32_t>(lng), 5);
  // The lower limit pulls values up as well: 3 against limits of 10 to 20 becomes 10.
  EULong ulng;
  ulng.SetLimits(10, 20);
  ulng.Set(3);
  EXPECT_EQ(static_cast<uint32_t>(ulng), 10u);
  EShort shrt;
  shrt.SetLimits(-100, 100);
  shrt.Set(-30000);
  EXPECT_EQ(static_cast<int16_t>(shrt), -100);
}

TEST(EValueKind, UntypedFieldAnswersErrorAndZeroUntilInitialised)
{
  EReel real(2.5);
  ELong lng(7);
  EVStr str("abc");
  // The casts give the three field types one common pointer type, which the braced list needs.
  for (EValue* field : {static_cast<EValue*>(&real), static_cast<EValue*>(&lng),
                        static_cast<EValue*>(&str)}) {
    // The qualified name calls the base class Init directly instead of the override. That is what
    // takes the kind away: the field then answers kErrType, and Get leaves the caller's buffer as
    // it was.
    EXPECT_EQ(field->EValue::Init(), static_cast<int32_t>(EValue::kErrType));
    char text[EValue::kTailleTexte] = "untouched";
    EXPECT_EQ(field->Get(text), static_cast<int32_t>(EValue::kErrType));
    EXPECT_STREQ(text, "untouched");
  }
  // Without a kind the typed conversions answer 0, whatever number the field was constructed with,
  // here 2.5 and 7.
  EXPECT_EQ(static_cast<double>(real), 0);
  EXPECT_EQ(static_cast<int32_t>(lng), 0);
  EXPECT_EQ(real.GetStatus(), EValue::kErrType);
  // Init called on the concrete type gives the kind back, and with it the full range of that kind.
  EXPECT_EQ(real.Init(), 0);
  EXPECT_EQ(real.GetStatus(), EValue::kTypeReel);
  EXPECT_EQ(lng.Init(), 0);
  EXPECT_EQ(lng.Max(), 2147483647.0);
}

TEST(EValueKind, AssignmentCopiesValueLimitsAndStatus)
{
  EShort bounded(4);
  bounded.SetLimits(0, 9);
  // The right-hand field brings its own limits, -32768 to 32767, along with its value. If the old
  // limits 0 to 9 were kept, -200 would not fit.
  bounded = EShort(-200);
  EXPECT_EQ(bounded.Min(), -32768);
  EXPECT_EQ(static_cast<int16_t>(bounded), -200);
}

// Which display unit is shared while a case runs; the centimetre unit comes back afterwards.
class ScopedUnit {
public:
  // The member initialiser copies the current unit by value before the body sets the new one. This
  // order matters, because afterwards GetUnit would no longer lead to the old unit.
  explicit ScopedUnit(const Unite& unit) : previous_(*ELBDD::GetUnit()) { ELBDD::SetUnit(&unit); }
  ~ScopedUnit() { ELBDD::SetUnit(&previous_); }
  // Copying is ruled out because each copy would put the old unit back in its own destructor,
  // possibly while another guard is still active.
  ScopedUnit(const ScopedUnit&) = delete;
  ScopedUnit& operator=(const ScopedUnit&) = delete;

private:
  Unite previous_;
};

// These stand for the three situations the real-text cases need: a unit that writes a comma, one
// that writes a point, and one with no decimal mark at all.
enum class DisplayUnit { Centimetres, InchesWithPoint, FeetAndInches };

Unite UnitOf(DisplayUnit kind)
{
  Unite unit;
  switch (kind) {
    case DisplayUnit::Centimetres:
      unit.Initcm();
      break;
    case DisplayUnit::InchesWithPoint:
      unit.InitPouce100();
      // Setting this text to a point is what makes the unit's decimal mark a point, so the cases
      // can show it winning over a comma locale.
      unit.fTexteMoyen.SetStr(".");
      break;
    case DisplayUnit::FeetAndInches:
      unit.InitPiedPouce();
      break;
  }
  return unit;
}

// Real fields write the separator the display unit writes lengths with, so a palette's numbers read
// alike; a unit without a decimal mark leaves the locale's. A comma shown is read with a point too.
TEST(EReelText, FollowsTheDisplayUnitsSeparatorElseTheLocales)
{
  struct Case {
    char separator;
    DisplayUnit unit;
    uint8_t useComma;
    const char* input;
    double value;
    const char* shown;
  };
  // The separator comes from the unit first, then from the locale, and gUseVirgule at 0 forces a
  // point. When the result is a comma, both "1,5" and "1.5" read as 1.5. When it is a point,
  // reading stops at the comma, so "1,5" gives 1. The centimetre rows show a comma although the
  // locale has a point.
  const Case cases[] = {
    {',', DisplayUnit::FeetAndInches, 1, "1,5", 1.5, "1,500000"},
    {',', DisplayUnit::FeetAndInches, 1, "1.5", 1.5, "1,500000"},
    {',', DisplayUnit::FeetAndInches, 1, "-0,25", -0.25, "-0,250000"},
    {'.', DisplayUnit::FeetAndInches, 1, "1.5", 1.5, "1.500000"},
    {'.', DisplayUnit::FeetAndInches, 1, "1,5", 1.0, "1.000000"},
    {',', DisplayUnit::FeetAndInches, 0, "1,5", 1.0, "1.000000"},
    {',', DisplayUnit::FeetAndInches, 1, "1e3", 1000, "1000,000000"},
    {'.', DisplayUnit::Centimetres, 1, "1,5", 1.5, "1,500000"},
    {'.', DisplayUnit::Centimetres, 1, "1.5", 1.5, "1,500000"},
    {',', DisplayUnit::InchesWithPoint, 1, "2.25", 2.25, "2.250000"},
    {',', DisplayUnit::InchesWithPoint, 1, "2,25", 2.0, "2.000000"},
  };
  // gUseVirgule is a global that the loop overwrites, so its value is kept here and put back after
  // the last case.
  uint8_t saved = gUseVirgule;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " under '" + c.separator + "' unit " + std::to_string(int(c.unit)));
    // Locale, unit and flag must all be in place before the field reads or writes text, since the
    // three together decide the separator. The two guards undo their part at the end of each pass.
    platform::ScopedDecimalSeparator locale(c.separator);
    ScopedUnit unit(UnitOf(c.unit));
    gUseVirgule = c.useComma;
    EReel field;
    // The text is copied into a writable array so that a conversion of separators done in place
    // would show up in the comparison below. Sixteen bytes hold the longest input with its
    // terminator.
    char input[16];
    std::strcpy(input, c.input);
    field.SetStr(input);
    EXPECT_STREQ(input, c.input) << "the caller's text is not rewritten";
    EXPECT_EQ(field.Get(), c.value);
    EXPECT_EQ(TextOf(field), c.shown);
    // TexteValeur drops trailing zeros, giving "0,5" where Get would show six decimals, but it
    // follows the same separator. The expected text is worked out from the flag and
    // SeparateurDecimal instead of being listed per case.
    EXPECT_EQ(field.TexteValeur(0.5), c.useComma && SeparateurDecimal() == ',' ? "0,5" : "0.5");
  }
  gUseVirgule = saved;
}

// An edit field refuses a number its integer field would clamp, the fraction going toward zero.
TEST(EValueIntegerText, TypedNumbersOutsideTheLimitsAreRefused)
{
  struct Case {
    const char* text;
    EValue::Refus refus;
  };
  // The fraction is dropped before the limits are checked: 27.9 counts as 27 and -0.5 as 0, so
  // both pass, while 28 and -1 do not. "inf" is taken as a number outside the limits, unlike
  // "abc", which is no number.
  const Case cases[] = {
    {"0", EValue::Refus::Aucun},          {"27", EValue::Refus::Aucun},         {"27.9", EValue::Refus::Aucun},
    {"-0.5", EValue::Refus::Aucun},       {"28", EValue::Refus::HorsLimites},   {"99", EValue::Refus::HorsLimites},
    {"-1", EValue::Refus::HorsLimites},   {"inf", EValue::Refus::HorsLimites},  {"abc", EValue::Refus::PasUnNombre},
  };
  EShort insertion(3);
  insertion.SetLimits(0, 27);
  for (const Case& c : cases) {
    EXPECT_EQ(insertion.VerifieStr(c.text), c.refus) << c.text;
    EXPECT_EQ(static_cast<int16_t>(insertion), 3) << "checking leaves the field alone";
  }
}

// The limits named to a user: a limit beyond any real size is left out, and a minimum whose text
// rounds below it must be passed, not reached.
TEST(EValueLimits, NamedAsTheyReadTrue)
{
  // The centimetre unit fixes both the scale and the comma in the expected texts.
  ScopedUnit unit(UnitOf(DisplayUnit::Centimetres));
  struct Case {
    const char* what;
    Maker make;
    const char* min;
    bool strict;
    const char* max;
  };
  // Lengths are shown divided by 1000: 1e9 reads "1000000,0" and 100000 reads "100,0". A minimum
  // of 1 is 0.001 and rounds to "0,0", which lies below the true limit, so it is marked strict.
  // The minimum 100000 is shown exactly, so it may be reached. The maximum 2e20 and both ends of
  // an unbounded real are left empty.
  const Case cases[] = {
    {"wall width", Make<EULBDD>(1, 2e20), "0,0", true, ""},
    {"length up to 10 km", Make<ELBDD>(1, 1e9), "0,0", true, "1000000,0"},
    {"length from a metre", Make<ELBDD>(100000, 1e9), "100,0", false, "1000000,0"},
    {"scale", Make<EReel>(0.001, 1000), "0,001", false, "1000"},
    {"unbounded real", Make<EReel>(), "", false, ""},
    {"insertion point", Make<EShort>(0, 27), "0", false, "27"},
    {"unsigned long", Make<EULong>(), "0", false, "4294967295"},
  };
  for (const Case& c : cases) {
    auto field = c.make();
    const EValue::LimitesNommees named = field->NommeLimites();
    EXPECT_EQ(named.min, c.min) << c.what;
    EXPECT_EQ(named.minStrict, c.strict) << c.what;
    EXPECT_EQ(named.max, c.max) << c.what;
  }
}

TEST(EReelText, LargestRealFitsTheTextBuffer)
{
  EReel field(EValue::gMinAbsReel);
  std::string text = TextOf(field);
  // One character for the minus sign, 309 digits before the separator, then the separator and six
  // decimals: 317 characters, which must fit in kTailleTexte together with the terminator.
  EXPECT_EQ(text.size(), 1 + 309 + 7u);
}

TEST(EValueSeparators, ReplaceOnlyUnderCommaLocale)
{
  char text[] = "1,5.2";
  {
    platform::ScopedDecimalSeparator point('.');
    Virgule2Point(text);
    Point2Virgule(text);
    EXPECT_STREQ(text, "1,5.2");
  }
  platform::ScopedDecimalSeparator comma(',');
  Virgule2Point(text);
  EXPECT_STREQ(text, "1.5.2");
  // The two functions do not undo each other. Each replaces all the marks it finds, so "1,5.2"
  // becomes "1.5.2" and then "1,5,2", not the text it started from.
  Point2Virgule(text);
  EXPECT_STREQ(text, "1,5,2");
}

TEST(EValueUnicode, SetUniStrStoresMacRomanAndReturnsChange)
{
  EVStr str;
  // The emoji takes two UTF-16 units, a surrogate pair, yet it must give a single '?'.
  std::u16string text = u"\u00e912\U0001F600\u2026";
  EXPECT_EQ(str.SetUniStr(&text), 1);
  // The expected text is split after \x8E because a hex escape takes in all the hex digits that
  // follow, and would swallow the 1 and 2.
  EXPECT_STREQ(str.GetPtr(), "\x8E" "12?\xC9") << "one byte per character, '?' for what the set lacks";
  EXPECT_EQ(str.SetUniStr(&text), 0);
  ELong lng;
  std::u16string number = u"42";
  EXPECT_EQ(lng.SetUniStr(&number), 1);
  EXPECT_EQ(static_cast<int32_t>(lng), 42);
  EXPECT_EQ(lng.GetUniString(), u"42") << "the text form a field shows";
  EXPECT_EQ(str.GetUniString(), u"\u00e912?\u2026");
}

// The maximum length counts characters: typed accents take one byte each, as they are stored.
TEST(EValueUnicode, TypedAccentsCountOneCharacterEach)
{
  EVStr str;
  ASSERT_EQ(str.SetLimits(0, 4), 0);
  // Five accented letters against a maximum of four: the first four are kept, one byte each. In
  // UTF-8 each would take two bytes, and a cut at four bytes would keep just two letters.
  std::u16string text = u"\u00e9\u00e8\u00ea\u00eb\u00ef";
  str.SetUniStr(&text);
  EXPECT_STREQ(str.GetPtr(), "\x8E\x8F\x90\x91");
}

TEST(EVStrText, LengthLimitsApplyAndCallerBufferIsLeftAlone)
{
  EVStr str;
  std::string longText(3000, 'x');
  // The default maximum of 2047 applies even when no limits were set. One byte of the 2048-byte
  // buffer is left for the terminator.
  EXPECT_EQ(str.SetStr(longText.c_str()), 1);
  EXPECT_EQ(std::strlen(str.GetPtr()), 2047u);
  EXPECT_EQ(longText, std::string(3000, 'x'));

  EVStr padded;
  // A text shorter than the minimum is not padded but replaced: "ab" with a minimum of 3 becomes
  // "000". Setting "000" afterwards therefore changes nothing and reports 0.
  padded.SetLimits(3, 31);
  EXPECT_EQ(padded.SetStr("ab"), 1);
  EXPECT_STREQ(padded.GetPtr(), "000");
  EXPECT_EQ(padded.SetStr("000"), 0);

  EVStr cut;
  cut.SetLimits(0, 4);
  cut.SetStr("abcdefgh");
  EXPECT_STREQ(cut.GetPtr(), "abcd");
}

TEST(EVStrText, TextTakenFromItselfIsReadWhole)
{
  EVStr str("abcdef");
  // The source points into the field's own buffer, so SetStr must not clear or overwrite that
  // buffer before it has read the text.
  EXPECT_EQ(str.SetStr(str.GetPtr() + 2), 1);
  EXPECT_STREQ(str.GetPtr(), "cdef");
}

TEST(EVStrIndex, OutOfRangeIndexesReachOnlyTheSharedDummy)
{
  EVStr str("abc");
  str.SetLimits(0, 10);
  str[1] = 'X';
  EXPECT_STREQ(str.GetPtr(), "aXc");
  // The bound is the maximum length 10, not the current length 3. Index 11 is the first one past
  // it, and each bad index must lead to the same shared character.
  for (int i : {-1, 11, 5000}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&str[i], &EVStr::gTrashChar);
  }
  str[11] = 'Z';
  EXPECT_STREQ(str.GetPtr(), "aXc");

  EVStr full(std::string(2047, 'y').c_str());
  // Index 2047 equals the maximum, but it is the terminator's place. A write that landed there
  // would leave the text without an end.
  full[2047] = 'y';  // the buffer's last byte stays the terminator
  EXPECT_EQ(std::strlen(full.GetPtr()), 2047u);
}

// ---------------------------------------------------------------------------------------------
// Stored forms

namespace {

// Writes a field into memory and checks two things on the way. The code starts at -1, so the 0 has
// to come from the write itself, and the size announced by DoNeedDiskSpace must match the bytes
// produced.
Bytes WrittenField(EValue& field)
{
  int16_t code = -1;
  Bytes bytes = streambytes::Written([&](TKuvFile* f) { return field.Write(f); }, &code);
  EXPECT_EQ(code, 0);
  int32_t size = 0;
  field.DoNeedDiskSpace(size);
  EXPECT_EQ(static_cast<size_t>(size), bytes.size()) << "DoNeedDiskSpace matches Write";
  return bytes;
}

}  // namespace

TEST(EValueStored, NumericFieldsWriteValueMinimumMaximumLittleEndian)
{
  EReel real(1.5);
  real.SetLimits(0, 10);
  ELong lng(-2);
  lng.SetLimits(-100, 100);
  EULong ulng(4294967295u);
  EShort shrt(-1);
  EUShort ushrt(1000);
  struct Case {
    const char* label;
    EValue* field;
    const char* hex;
  };
  // Each field is stored as value, minimum, maximum, with the low byte first. For the long, FE FF
  // FF FF is -2, 9C FF FF FF is -100 and 64 is 100. For the real, the closing F8 3F belongs to 1.5
  // and 24 40 to 10. The kind is not among the bytes.
  const Case cases[] = {
    {"real", &real, "00 00 00 00 00 00 F8 3F  00 00 00 00 00 00 00 00  00 00 00 00 00 00 24 40"},
    {"long", &lng, "FE FF FF FF  9C FF FF FF  64 00 00 00"},
    {"unsigned long", &ulng, "FF FF FF FF  00 00 00 00  FF FF FF FF"},
    {"short", &shrt, "FF FF  00 80  FF 7F"},
    {"unsigned short", &ushrt, "E8 03  00 00  FF FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(WrittenField(*c.field), Hex(c.hex));
  }
}

TEST(EValueStored, HandMadeBytesReadIntoFieldsThatKeepTheirKind)
{
  EReel real;
  ELong lng;
  EULong ulng;
  EShort shrt;
  EUShort ushrt;
  struct Case {
    const char* label;
    EValue* field;
    const char* hex;
    const char* shown;
    double min, max;
  };
  // 39 30 reads as 0x3039, which is 12345. 00 00 00 80 is 2147483648 in an unsigned long but
  // -2147483648 in the long's minimum, so the field's own kind decides the meaning.
  const Case cases[] = {
    {"real", &real, "00 00 00 00 00 00 04 C0  00 00 00 00 00 00 24 C0  00 00 00 00 00 00 24 40",
     "-2.500000", -10, 10},
    {"long", &lng, "39 30 00 00  00 00 00 80  FF FF FF 7F", "12345", -2147483648.0, 2147483647.0},
    {"unsigned long", &ulng, "00 00 00 80  01 00 00 00  FF FF FF FF", "2147483648", 1, 4294967295.0},
    {"short", &shrt, "FF 7F  00 80  FF 7F", "32767", -32768, 32767},
    {"unsigned short", &ushrt, "FF FF  0A 00  FF FF", "65535", 10, 65535},
  };
  platform::ScopedDecimalSeparator point('.');
  ScopedUnit feet(UnitOf(DisplayUnit::FeetAndInches));  // a unit without a decimal mark: the locale's point
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The stored bytes carry no kind, so Read has to leave the one the field was constructed with.
    uint16_t kind = c.field->GetKind();
    EXPECT_EQ(streambytes::ReadFrom(Hex(c.hex), [&](TKuvFile* f) { return c.field->Read(f); }), 0);
    EXPECT_EQ(c.field->GetKind(), kind);
    EXPECT_EQ(TextOf(*c.field), c.shown);
    EXPECT_EQ(c.field->Min(), c.min);
    EXPECT_EQ(c.field->Max(), c.max);
  }
}

TEST(EValueStored, TruncatedBytesReportEndOfFileAndLeaveFieldWhole)
{
  EReel real(7);
  // Ten bytes hold the complete value 1.5 but just two bytes of the minimum. Read must not keep
  // that value when a later part is missing: the field still holds 7 with its old limits.
  Bytes shortBytes = Hex("00 00 00 00 00 00 F8 3F  00 00");
  EXPECT_EQ(streambytes::ReadFrom(shortBytes, [&](TKuvFile* f) { return real.Read(f); }),
            platform::kFileEndOfFile);
  EXPECT_EQ(real.Get(), 7);
  EXPECT_EQ(real.Min(), EValue::gMinAbsReel);
}

TEST(EVStrStored, ShorterTextLeavesNoTraceOfTheLongerOne)
{
  EVStr str("a long text that was here before");
  str.SetStr("abc");
  // This byte lies inside the buffer but after the end of "abc". It must not reach the file, and
  // neither may the rest of the longer text.
  str[20] = 'Q';  // a stray byte past the terminator, as the index operator allows
  Bytes bytes = WrittenField(str);
  Bytes expected = Hex("61 62 63");
  // The text takes up all 2048 bytes in the file, filled with zeros after its end. The minimum 0
  // and maximum 2047 (FF 07) follow as two bytes each.
  expected.resize(2048, 0);
  streambytes::Append(expected, Hex("00 00  FF 07"));
  EXPECT_EQ(bytes, expected);
}

// A stored text with accents, curly quotes and an ellipsis, written by hand in Mac Roman bytes: read, shown
// as UTF-16, typed back into a fresh field and written, it comes back byte for byte.
TEST(EVStrStored, MacRomanTextIsShownAsUnicodeAndWrittenBackUnchanged)
{
  // “Café” ‘Søl’ Straße über…, then the minimum 0 and the maximum 64.
  Bytes stored = Hex("D2 43 61 66 8E D3 20 D4 53 BF 6C D5 20 53 74 72 61 A7 65 20 9F 62 65 72 C9");
  stored.resize(2048, 0);
  streambytes::Append(stored, Hex("00 00  40 00"));
  const std::u16string shown = u"\u201CCaf\u00E9\u201D \u2018S\u00F8l\u2019 Stra\u00DFe \u00FCber\u2026";

  EVStr read;
  ASSERT_EQ(streambytes::ReadFrom(stored, [&](TKuvFile* f) { return read.Read(f); }), 0);
  EXPECT_EQ(platform::MacRomanToUtf16(read.GetPtr()), shown);
  EXPECT_EQ(WrittenField(read), stored);

  EVStr typed;
  // The limits are stored behind the text, so this field needs the same 0 and 64 to produce
  // identical bytes.
  ASSERT_EQ(typed.SetLimits(0, 64), 0);
  EXPECT_EQ(typed.SetUniStr(&shown), 1);
  EXPECT_EQ(WrittenField(typed), stored);
}

TEST(EVStrStored, UnterminatedBufferFromFileIsCutInsideTheBuffer)
{
  // All 2048 bytes are letters, with no terminator among them. Reading must put one in the last
  // byte, which leaves 2047 characters. The stored maximum of 31 (1F 00) is taken over but does
  // not shorten the text.
  Bytes bytes(2048, 'A');
  streambytes::Append(bytes, Hex("00 00  1F 00"));
  EVStr str;
  EXPECT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return str.Read(f); }), 0);
  EXPECT_EQ(std::strlen(str.GetPtr()), 2047u);
  EXPECT_EQ(str.Max(), 31);
  EXPECT_EQ(str.GetKind(), EValue::kTypeStr);
}

TEST(EVStrStored, LimitsBeyondTheBufferFromFileStayHarmless)
{
  Bytes bytes = Hex("61 62");
  bytes.resize(2048, 0);
  streambytes::Append(bytes, Hex("FF FF  FF FF"));  // minimum and maximum 65535
  EVStr str;
  ASSERT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return str.Read(f); }), 0);
  // One character is below the stored minimum of 65535, so the text is filled up, but the filling
  // must stop at the buffer's 2047 characters and not at the limit.
  str.SetStr("x");
  EXPECT_EQ(std::strlen(str.GetPtr()), 2047u);
  // Index 3000 is within the stored maximum but outside the buffer, so the buffer size has to
  // bound the index as well.
  EXPECT_EQ(&str[3000], &EVStr::gTrashChar);
}

// ---------------------------------------------------------------------------------------------
// Colour fields of old files

namespace {

// Stands in for the drawing system's palette: index i of an old file is colour 0x010101 * i.
uint32_t FakePalette(uint32_t colour, uint32_t version)
{
  // Index 3 in a version 2 file gives 0x030303. Values above 255, and files of later versions,
  // already hold a colour and pass through as they are.
  return version <= 2 && colour <= 255 ? colour * 0x010101u : colour;
}

}  // namespace

TEST(EValueColour, ColourFieldOfAnOldFileBecomesAFreshFieldWithThePaletteColour)
{
  struct Case {
    uint32_t version;
    const char* hex;
    uint32_t colour;
  };
  // The same bytes give 0x030303 under version 2 and plain 3 under version 3. The stored limits 5
  // and 9 are read but dropped, otherwise they would not even admit the value 3. 0xFF8000 is above
  // 255, so it is kept although the file is old.
  const Case cases[] = {
    {2, "03 00 00 00  05 00 00 00  09 00 00 00", 0x030303},
    {3, "03 00 00 00  05 00 00 00  09 00 00 00", 3},
    {2, "00 80 FF 00  00 00 00 00  FF FF FF FF", 0xFF8000},
  };
  SetColorIndexConverter(FakePalette);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EULong field(1);
    field.SetLimits(0, 10);
    EXPECT_EQ(streambytes::ReadFrom(Hex(c.hex),
                                    [&](TKuvFile* f) {
                                      // The version has to be set before the colour is read,
                                      // because it decides whether the number is converted.
                                      f->SetFormatVersion(c.version);
                                      return f->ReadEColor(&field);
                                    }),
              0);
    EXPECT_EQ(static_cast<uint32_t>(field), c.colour);
    EXPECT_EQ(field.Min(), 0);
    EXPECT_EQ(field.Max(), 4294967295.0);
  }
  // A minimum of -1 raises kErrMinAbs before the read, to show that the new colour and limits
  // leave the status word alone. EULong reports kTypeLong as its kind.
  EULong flagged(1);
  flagged.SetLimits(-1, 10);
  ASSERT_EQ(streambytes::ReadFrom(Hex("03 00 00 00  05 00 00 00  09 00 00 00"),
                                  [&](TKuvFile* f) { return f->ReadEColor(&flagged); }),
            0);
  EXPECT_EQ(flagged.GetStatus(), EValue::kTypeLong | EValue::kErrMinAbs)
      << "reading a colour keeps the field's kind and flags";
  EXPECT_EQ(flagged.Max(), 4294967295.0);

  // Six bytes cover the whole value but only half of the next number, and the field still keeps
  // its 7.
  EULong kept(7);
  EXPECT_EQ(streambytes::ReadFrom(Hex("03 00 00 00  05 00"),
                                  [&](TKuvFile* f) { return f->ReadEColor(&kept); }),
            platform::kFileEndOfFile);
  EXPECT_EQ(static_cast<uint32_t>(kept), 7u);
  SetColorIndexConverter(nullptr);
}
