// Length fields through the shared display unit, and angle fields shown in degrees.
#include "foundation/ELBDD.h"

#include "foundation/TAngle.h"
#include "foundation/Unite.h"
#include "platform/system/Locale.h"
#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using streambytes::Hex;

namespace {

// Returns the field's text as a string, for easy comparison. The check is an EXPECT because the
// ASSERT macros can only be used in functions that return nothing.
std::string TextOf(EValue& field)
{
  char text[EValue::kTailleTexte];
  EXPECT_EQ(field.Get(text), 0);
  return text;
}

// Puts the shared display unit back after a test that changes it.
class ELBDDUnit : public testing::Test {
protected:
  // Keeps a copy of the unit itself, not the pointer, since the tests change the object the
  // pointer leads to. TearDown also runs after a failed assertion, so later tests still start in
  // centimetres.
  void SetUp() override { saved_ = *ELBDD::GetUnit(); }
  void TearDown() override { *ELBDD::GetUnit() = saved_; }

private:
  Unite saved_;
};

}  // namespace

TEST(ELBDDStart, DisplayUnitIsCentimetresBeforeAnyDocument)
{
  EXPECT_STREQ(ELBDD::GetUnit()->GetNamePtr(), "X,X cm");
}

TEST_F(ELBDDUnit, LengthTextGoesThroughTheDisplayUnitWhateverTheLocale)
{
  for (char separator : {'.', ','}) {
    platform::ScopedDecimalSeparator locale(separator);
    ELBDD length(100000);
    // A centimetre is 1000 stored units, so 100000 shows as 100,0 and "12,5" reads as 12500. The
    // comma belongs to the unit: "12.5" is refused even when the locale uses a point.
    EXPECT_EQ(TextOf(length), "100,0");
    EXPECT_EQ(length.SetStr("12,5"), 1);
    EXPECT_EQ(static_cast<double>(length), 12500);
    EXPECT_EQ(length.SetStr("12.5"), 0);
  }

  Unite feet;
  feet.InitPouce3(16);
  EXPECT_EQ(ELBDD::SetUnit(&feet), 0);
  // An inch is 2540 stored units, so 161290 is 63.5 inches, or 5 feet 3 1/2. One foot reads back
  // as 30480.
  ELBDD length(161290);
  EXPECT_EQ(TextOf(length), "5' 3 1/2\"");
  length.SetStr("1' 0\"");
  EXPECT_NEAR(length.Get(), 30480, 1e-9);
}

TEST_F(ELBDDUnit, SetUnitRefusesNullAndUnconvertibleUnits)
{
  EXPECT_EQ(ELBDD::SetUnit(nullptr), -1);
  Unite broken;
  // A unit with a zero step cannot convert anything. SetUnit reports it and keeps the unit in
  // force, as the centimetre text below confirms.
  broken.fPas = EReel(0);
  EXPECT_EQ(ELBDD::SetUnit(&broken), Unite::kErrUniteInvalide);
  EXPECT_STREQ(ELBDD::GetUnit()->GetNamePtr(), "X,X cm");
  ELBDD length(12345);
  EXPECT_EQ(TextOf(length), "12,3");
}

// Limits apply only in Set: "0,5" gives 500 although the maximum is 10, while Set(500) stops at
// 10.
TEST(ELBDDLimits, TextIsNotClampedButSetIs)
{
  ELBDD length;
  length.SetLimits(0, 10);
  length.SetStr("0,5");
  EXPECT_EQ(length.Get(), 500);
  length.Set(500);
  EXPECT_EQ(length.Get(), 10);

  EXPECT_EQ(EULBDD(-5).Get(), 0);
  EULBDD positive(300);
  // SetLimits leaves a value outside the new range as it is. Init then puts back the type's own
  // range, 0 to 2e20, without touching the 300.
  positive.SetLimits(100, 200);
  EXPECT_EQ(positive.Init(), 0);
  EXPECT_EQ(positive.Get(), 300) << "Init keeps the value";
  EXPECT_EQ(positive.Min(), 0);
  EXPECT_EQ(positive.Max(), 2e20);
  EXPECT_EQ(positive.GetKind(), EValue::kTypeLBDD);
  EXPECT_EQ(ELBDD().Min(), -2e20);
}

TEST(ELBDDKind, RealReadOfALengthOrAngleIsAKindError)
{
  ELBDD length(5);
  EXPECT_EQ(static_cast<double>(length), 5);
  // The same object is read through its base type, and the type of the reference picks the
  // conversion. It gives 0 and adds kErrType to the status; reading it as a length again clears
  // the error, and the value was never lost.
  EReel& asReal = length;
  EXPECT_EQ(static_cast<double>(asReal), 0);
  EXPECT_EQ(length.GetStatus(), EValue::kTypeLBDD | EValue::kErrType);
  EXPECT_EQ(static_cast<double>(length), 5);
  EXPECT_EQ(length.GetStatus(), EValue::kTypeLBDD);
}

TEST(ELBDDStored, LengthIsStoredAsThreeDoublesAndKeepsItsKind)
{
  ELBDD length;
  // Three doubles, lowest byte first: 100000, 0 and 100000. The value and the upper limit both
  // come back as 100000, and the text still goes through the display unit.
  auto bytes = Hex("00 00 00 00 00 6A F8 40  00 00 00 00 00 00 00 00  00 00 00 00 00 6A F8 40");
  EXPECT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return length.Read(f); }), 0);
  EXPECT_EQ(static_cast<double>(length), 100000);
  EXPECT_EQ(length.Max(), 100000);
  EXPECT_EQ(TextOf(length), "100,0");
}

// ---------------------------------------------------------------------------------------------
// Angles

TEST(EAngleText, DegreesAreNormalisedIntoTheFieldInterval)
{
  struct Case {
    char separator;
    double lowerEnd;  // NAN: the default interval
    const char* input;
    double radians;
    const char* shown;
  };
  // The centimetre display unit writes lengths with a comma, so angles beside them do too, whatever
  // the locale.
  const Case cases[] = {
    {',', NAN, "270", -kPi / 2, "-90,000000"},
    {'.', NAN, "270", -kPi / 2, "-90,000000"},
    {',', 0, "270", 3 * kPi / 2, "270,000000"},
    {',', NAN, "45,5", 45.5 / 180 * kPi, "45,500000"},
    {',', NAN, "45.5", 45.5 / 180 * kPi, "45,500000"},
    {'.', NAN, "45,5", 45.5 / 180 * kPi, "45,500000"},
    {',', NAN, "180", -kPi, "-180,000000"},
    {',', 0, "-90", 3 * kPi / 2, "270,000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    platform::ScopedDecimalSeparator locale(c.separator);
    EAngle angle;
    // NAN marks the rows that leave the field's interval alone. It needs isnan because NAN is not
    // equal even to itself.
    if (!std::isnan(c.lowerEnd))
      angle.SetAngleIntervalleMini(c.lowerEnd);
    EXPECT_EQ(angle.SetStr(c.input), 1);
    EXPECT_NEAR(static_cast<double>(angle), c.radians, 1e-12);
    EXPECT_EQ(TextOf(angle), c.shown);
  }
}

TEST(EAngleText, UnreadableTextChangesNothing)
{
  EAngle angle(1.0);
  EXPECT_EQ(angle.SetStr(nullptr), 0);
  EXPECT_EQ(angle.SetStr("north"), 0);
  EXPECT_EQ(angle.Get(), 1.0);
}

// Set folds the value into the current interval, so -pi/2 becomes 3 pi/2 when it starts at 0. The
// degree and radian setters first return to the default, -pi to pi, which is why the interval is
// set again before the second one.
TEST(EAngleInterval, DegreeAndRadianSettersDiscardTheIntervalWhileSetKeepsIt)
{
  EAngle angle;
  angle.SetAngleIntervalleMini(0);
  angle.Set(-kPi / 2);
  EXPECT_NEAR(angle.Get(), 3 * kPi / 2, 1e-12);
  EXPECT_EQ(angle.Min(), 0);

  angle.SetAngleDegres(270);
  EXPECT_NEAR(angle.Get(), -kPi / 2, 1e-12);
  EXPECT_EQ(angle.Min(), -kPi);

  angle.SetAngleIntervalleMini(0);
  angle.SetAngleRadian(3 * kPi / 2);
  EXPECT_NEAR(angle.Get(), -kPi / 2, 1e-12);
  EXPECT_EQ(angle.Max(), kPi);
}

TEST(EAngleInterval, SlopeOfNoDirectionLeavesZero)
{
  EAngle angle(2.0);
  angle.SetAngleIntervalleMini(0);
  double out = 42;
  // With both components zero there is no direction: the call returns 0, the angle becomes 0 and
  // the interval goes back to the default, but the output keeps its 42.
  EXPECT_EQ(angle.SetAnglePente(0, 0, &out), 0);
  EXPECT_EQ(angle.Get(), 0);
  EXPECT_EQ(angle.Min(), -kPi);
  EXPECT_EQ(out, 42);

  // The first argument is the rise, so (-1, 0) points straight down. The output gives this from 0
  // to 2 pi, as 3 pi/2, while the field holds the same direction as -90 degrees in its own
  // interval.
  EXPECT_EQ(angle.SetAnglePente(-1, 0, &out), 1);
  EXPECT_NEAR(out, 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(angle.GetAngleDegres(), -90, 1e-9);
}

TEST(EAngleInterval, ExchangesAngleAndIntervalWithTAngle)
{
  TAngle t(3 * kPi / 2, 0);
  EAngle angle;
  // The field takes the interval along with the angle, so 270 degrees is not folded to -90.
  angle.SetAngle(&t);
  EXPECT_EQ(angle.Min(), 0);
  EXPECT_EQ(angle.Max(), k2Pi);
  EXPECT_NEAR(angle.GetAngleDegres(), 270, 1e-9);

  // Moving the interval changes how the same direction is expressed: 270 degrees reaches the
  // TAngle as -pi/2, together with the new lower end.
  angle.SetAngleIntervalleMini(-kPi);
  TAngle back;
  angle.GetAngle(&back);
  EXPECT_EQ(back.GetAngleIntervalleMini(), -kPi);
  EXPECT_NEAR(back.GetAngleRadian(), -kPi / 2, 1e-12);
}
