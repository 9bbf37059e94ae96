// Settings records: sizes against written bytes, round trips, hand-made stored forms, failed reads,
// copies, the dialog registration and the settings sequence.
#include "database/Param.h"
#include "database/ViewParams.h"

#include "ParamRecordBytes.h"
#include "drawing/ColorMaps.h"
#include "foundation/BDate.h"
#include "foundation/Fontes.h"
#include "foundation/StreamBytes.h"
#include "foundation/TAngle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using paramrecords::BytesOf;
using paramrecords::ExpectAnnouncedSizeIsTheBytesWritten;
using paramrecords::ExpectFailedReadLeavesTheRecordAsItWas;
using paramrecords::ExpectReadingWhatWasWrittenGivesTheSameRecord;
using paramrecords::RecordCase;
using paramrecords::Row;
using streambytes::Append;
using streambytes::Bytes;
using streambytes::Hex;
using streambytes::ReadFrom;
using streambytes::Written;

namespace {

// Angles are held in radians, so 45 * kDegree is about 0.7854.
constexpr double kDegree = kPi / 180;

// Each row gives a record's name, its stored size in bytes and a change that moves it away from
// its defaults. Without the change, a reader that left fields untouched would still seem to give
// the same record. A change of a stored field's width needs the size here to follow.
std::vector<RecordCase> AllRecords()
{
  return {
      Row<ElemParam>("ElemParam", 48,
                     [](ElemParam& p) {
                       p.fLayer = EUShort(4);
                       p.fReference.Set(-12);
                       p.fDrawings.SetON(77);
                       p.fPlane.Set(9);
                       p.fOption1 = 1;
                       p.fOption2 = 3;
                     }),
      Row<PersParam>("PersParam", 184,
                     [](PersParam& p) {
                       p.fShadowMode = 2;
                       p.fColour.Set(0x102030);
                       p.fSunDay.Set(3);
                       p.fLatitude.Set(-20 * kDegree);
                       p.fSection = EUShort(5);
                       p.fSpare3 = 0;
                       p.fNewDrawingValue = -8;
                       p.fFlags.SetON(64);
                     }),
      Row<CoupeParam>("CoupeParam", 421,
                      [](CoupeParam& p) {
                        p.fPlaneCount.Set(3);
                        p.fDomaines[4].fMode = CoupeParam::kModeOverride;
                        p.fDomaines[2].fColour.Set(0xABCDEF);
                        p.fPlans[3].fOffset.Set(-25000);
                        p.fPlans[1].fHatch.Set(6);
                        p.fPlans[2].fCutLines = 0;
                      }),
      Row<ProjParam>("ProjParam", 52,
                     [](ProjParam& p) {
                       p.fStep.Set(20000);
                       p.fAngle.Set(10 * kDegree);
                       p.fSpare2 = 1;
                     }),
      Row<GreenParam>("GreenParam", 55,
                      [](GreenParam& p) {
                        p.fStep.Set(1000);
                        p.fValue = 77;
                        p.fUzoo = 1;
                      }),
      Row<OpenGLParam>("OpenGLParam", 0, [](OpenGLParam& p) { p.fLayer = EUShort(3); }),
      Row<SelectParam>("SelectParam", 187,
                       [](SelectParam& p) {
                         p.fRepeat.Set(40);
                         p.fScaleY.Set(0.5);
                         p.fLassoBottom.Set(-300);
                         p.fMvwp = 0;
                         p.fRang.Set(-45 * kDegree);
                       }),
      Row<BaseParam>("BaseParam", 1, [](BaseParam& p) { p.fVisible = 1; }),
      Row<WindowParam>("WindowParam", 502,
                       [](WindowParam& p) {
                         p.fRects[3] = {10, 20, 300, 400};
                         p.fPalettes[18] = {{1, 2, 3, 4}, 1};
                       }),
      Row<TriParam>("TriParam", 6,
                    [](TriParam& p) {
                      p.fLayerOrder = 1;
                      p.fSectionOrder = -1;
                    }),
  };
}

class SettingsRecords : public testing::Test {
protected:
  // Default colours are compared with ColorFromClut, so the colour tables are filled before any
  // test body constructs a record.
  void SetUp() override { InitColorMaps(); }
};

}  // namespace

// AllRecords sits in an unnamed namespace and cannot be reached from elsewhere; this function
// offers the same rows under a name with external linkage.
std::vector<RecordCase> paramrecords::SettingsRecordRows()
{
  return AllRecords();
}

TEST_F(SettingsRecords, AnnouncedSizeIsTheBytesWritten)
{
  ExpectAnnouncedSizeIsTheBytesWritten(AllRecords());
}

TEST_F(SettingsRecords, ReadingWhatWasWrittenGivesTheSameRecord)
{
  ExpectReadingWhatWasWrittenGivesTheSameRecord(AllRecords());
}

TEST_F(SettingsRecords, EveryRecordCutShortReportsItAndStaysAsItWas)
{
  ExpectFailedReadLeavesTheRecordAsItWas(AllRecords());
}

// Layer 3, reference -5, drawings 1, 33 and 97, plane 7, option bytes 1 and 2.
TEST_F(SettingsRecords, ElemParamReadsItsStoredForm)
{
  // Numbers are stored low byte first, and a bounded value takes three slots: value, minimum,
  // maximum. The parts add up to 6 + 12 + 16 + 12 + 2 = 48 bytes.
  Bytes bytes = Hex(
      "03 00  00 00  FF FF "                                 // layer: value, minimum, maximum
      "FB FF FF FF  00 00 00 80  FF FF FF 7F "               // reference
      "01 00 00 00  01 00 00 00  00 00 00 00  01 00 00 00 "  // drawing flags, four words
      "07 00 00 00  00 00 00 00  FF FF FF FF "               // plane number
      "01 02");                                              // option bytes
  ASSERT_EQ(bytes.size(), 48u);
  ElemParam p;
  ASSERT_EQ(ReadFrom(bytes, [&](TKuvFile* f) { return p.Read(f); }), 0);
  EXPECT_EQ(std::uint16_t(p.fLayer), 3);
  EXPECT_EQ(std::int32_t(p.fReference), -5);
  EXPECT_EQ(p.fReference.Min(), -2147483648.0);
  // Drawing numbers start at 1 and fill 32-bit words in order: 1, 33 and 97 are the lowest bits of
  // words 0, 1 and 3, hence the three words equal to 1 in the stored form.
  for (std::uint32_t n : {1u, 33u, 97u})
    EXPECT_TRUE(p.fDrawings.IsOn(n)) << n;
  EXPECT_FALSE(p.fDrawings.IsOn(2));
  EXPECT_EQ(std::uint32_t(p.fPlane), 7u);
  EXPECT_EQ(p.fOption1, 1);
  EXPECT_EQ(p.fOption2, 2);
  // The title is not among the 48 bytes, so it must keep its constructed value through the read.
  EXPECT_EQ(p.fTitle, ElemParam::kTitle);
  EXPECT_EQ(BytesOf(p), bytes);
}

TEST_F(SettingsRecords, ElemParamDefaults)
{
  ElemParam p;
  EXPECT_EQ(std::uint16_t(p.fLayer), 1);
  EXPECT_EQ(std::int32_t(p.fReference), 0);
  EXPECT_TRUE(p.fDrawings.IsOn(1));
  EXPECT_FALSE(p.fDrawings.IsOn(2));
  EXPECT_EQ(p.fTitle, 100);
}

namespace {

// A PersParam away from its defaults in every stored field, written by hand from the field table.
Bytes PersParamFixture()
{
  // The three angles share these limits. The two doubles differ in the last byte alone, which
  // carries the sign bit.
  const std::string minusPi = " 18 2D 44 54 FB 21 09 C0 ";
  const std::string pi = " 18 2D 44 54 FB 21 09 40 ";
  Bytes b = Hex("00 01 00 01");                                    // segments, two switches, one colour
  Append(b, Hex("56 34 12 00  00 00 00 00  FF FF FF FF"));         // colour 0x123456
  Append(b, Hex("80 80 80 00  00 00 00 00  FF FF FF FF"));         // grey colour 0x808080
  Append(b, Hex("01 02 01 07"));                                   // faces, shadow mode 2, 'selc', spare
  Append(b, Hex("03 00 01 00 1F 00"));                             // day 3 (1..31)
  Append(b, Hex("0C 00 01 00 0C 00"));                             // month 12 (1..12)
  // 0x07CF is 1999; the limits that follow are the full signed 16-bit range, -32768 to 32767.
  Append(b, Hex("CF 07 00 80 FF 7F"));                             // year 1999
  // Hour and minute are stored as item numbers counted from 1, so item 9 means 8 o'clock and item
  // 31 below means minute 30.
  Append(b, Hex("09 00 01 00 18 00"));                             // hour item 9 (1..24)
  Append(b, Hex("1F 00 01 00 3C 00"));                             // minute item 31 (1..60)
  Append(b, Hex("18 2D 44 54 FB 21 E9 3F" + minusPi + pi));        // latitude 45 degrees
  Append(b, Hex("4B 00 00 00 FF FF"));                             // attenuated light 75
  Append(b, Hex("05 00 00 00 FF FF"));                             // amplified light 5
  Append(b, Hex("00 00 00 00 00 00 00 00" + minusPi + pi));        // north 0
  Append(b, Hex("18 2D 44 54 FB 21 F9 3F" + minusPi + pi));        // view angle 90 degrees
  Append(b, Hex("03 00 00 00 FF FF"));                             // working environment 3
  Append(b, Hex("02 00 00 00 FF FF"));                             // section 2
  Append(b, Hex("01 01 00 00 01 01"));                             // section on, direction, four bytes
  Append(b, Hex("44 33 22 11"));                                   // the 32-bit value
  // Flag 2 is bit 1 of the first word, giving 02. Flag 128 is the top bit of the fourth word,
  // giving 80 in the very last byte.
  Append(b, Hex("02 00 00 00  00 00 00 00  00 00 00 00  00 00 00 80"));  // flags 2 and 128
  return b;
}

}  // namespace

TEST_F(SettingsRecords, PersParamReadsItsStoredForm)
{
  Bytes bytes = PersParamFixture();
  // Checks the hand-written bytes before they are used, so a byte lost in the fixture is reported
  // here and not as a strange field value further on.
  ASSERT_EQ(bytes.size(), 184u);
  PersParam p;
  ASSERT_EQ(ReadFrom(bytes, [&](TKuvFile* f) { return p.Read(f); }), 0);
  EXPECT_EQ(p.fSegments, 0);
  EXPECT_EQ(p.fNewDrawingSwitch1, 1);
  EXPECT_EQ(p.fNewDrawingSwitch2, 0);
  EXPECT_EQ(p.fOneColour, 1);
  EXPECT_EQ(std::uint32_t(p.fColour), 0x123456u);
  EXPECT_EQ(std::uint32_t(p.fGreyColour), 0x808080u);
  EXPECT_EQ(p.fFaces, 1);
  EXPECT_EQ(p.fShadowMode, 2);
  // The item has no place in the stored bytes; Read derives it from the shadow mode, and mode 2
  // becomes item 3.
  EXPECT_EQ(std::uint16_t(p.fShadowItem), 3) << "the pop-up shows the mode's item";
  EXPECT_EQ(p.fSelc, 1);
  EXPECT_EQ(p.fSpare1, 7);
  EXPECT_EQ(p.fSunMonth.Max(), 12);
  EXPECT_DOUBLE_EQ(double(p.fLatitude), 45 * kDegree);
  EXPECT_EQ(std::uint16_t(p.fAttenuatedLight), 75);
  EXPECT_EQ(std::uint16_t(p.fAmplifiedLight), 5);
  EXPECT_DOUBLE_EQ(double(p.fNorth), 0);
  EXPECT_DOUBLE_EQ(double(p.fViewAngle), 90 * kDegree);
  EXPECT_EQ(std::uint16_t(p.fEnvironment), 3);
  EXPECT_EQ(std::uint16_t(p.fSection), 2);
  EXPECT_EQ(p.fSectionOn, 1);
  EXPECT_EQ(p.fSectionDirection, 1);
  EXPECT_EQ(p.fNewDrawingByte, 1);
  EXPECT_EQ(p.fSpare3, 1);
  EXPECT_EQ(p.fNewDrawingValue, 0x11223344);
  EXPECT_TRUE(p.fFlags.IsOn(2));
  EXPECT_TRUE(p.fFlags.IsOn(128));
  EXPECT_FALSE(p.fFlags.IsOn(1));

  // The date is assembled from the five stored sun fields, with hour and minute brought back to a
  // count from 0: 9 gives 8, 31 gives 30.
  BDate sun = p.GetDateHeliodon();
  EXPECT_EQ(sun.GetAn(), 1999);
  EXPECT_EQ(sun.GetMois(), 12);
  EXPECT_EQ(sun.GetJour(), 3);
  EXPECT_EQ(sun.GetHeure(), 8);
  EXPECT_EQ(sun.GetMinute(), 30);
  // Writing the record again must give the fixture byte for byte, which covers the limits and the
  // fields not checked one by one above.
  EXPECT_EQ(BytesOf(p), bytes);
}

TEST_F(SettingsRecords, PersParamDefaults)
{
  PersParam p;
  // The default sun is 14 July 2000 at 14:00. Since the items count from 1, the fields behind it
  // hold hour item 15 and minute item 1.
  BDate sun = p.GetDateHeliodon();
  EXPECT_EQ(sun.GetAn(), 2000);
  EXPECT_EQ(sun.GetMois(), 7);
  EXPECT_EQ(sun.GetJour(), 14);
  EXPECT_EQ(sun.GetHeure(), 14);
  EXPECT_EQ(sun.GetMinute(), 0);
  EXPECT_DOUBLE_EQ(double(p.fLatitude), 45 * kDegree);
  EXPECT_EQ(std::uint32_t(p.fColour), ColorFromClut(0));
  EXPECT_EQ(std::uint32_t(p.fGreyColour), ColorFromClut(4));
  EXPECT_EQ(p.fSunDay.Min(), 1);
  EXPECT_EQ(p.fSunDay.Max(), 31);
  EXPECT_EQ(std::uint16_t(p.fShadowItem), 1);
  EXPECT_TRUE(p.fFlags.IsOn(128));
  EXPECT_FALSE(p.fFlags.IsOn(1));
  EXPECT_DOUBLE_EQ(p.fPerspectiveDistances[1], 168000.0);
}

TEST_F(SettingsRecords, PersParamWithShadowModeTwoShowsItemThree)
{
  PersParam written;
  // Setting the mode directly does not move the written record's item, and the item is not stored,
  // so the 3 found after reading is the reader's own work.
  written.fShadowMode = 2;
  Bytes bytes = BytesOf(written);
  PersParam p;
  ASSERT_EQ(ReadFrom(bytes, [&](TKuvFile* f) { return p.Read(f); }), 0);
  EXPECT_EQ(std::uint16_t(p.fShadowItem), 3);
  EXPECT_EQ(p.fShadowItem.Max(), 65535);
}

TEST_F(SettingsRecords, CoupeParamDefaultsSurviveTheFile)
{
  CoupeParam written;
  Bytes bytes = BytesOf(written);
  ASSERT_EQ(bytes.size(), 421u);
  CoupeParam p;
  // Spoils one default before reading. Plane 2 must come back to 100000 from the file; a reader
  // that skipped the plane offsets would leave 1.
  p.fPlans[2].fOffset.Set(1);
  ASSERT_EQ(ReadFrom(bytes, [&](TKuvFile* f) { return p.Read(f); }), 0);
  const double offsets[4] = {0, 50000, 100000, 150000};
  const std::int16_t planColours[4] = {0, 51, 52, 53};
  // Plane 0 is the exception among the four: it has hatch 1 and its colour switched on, while the
  // others have neither. Offsets rise by 50000 per plane.
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(double(p.fPlans[j].fOffset), offsets[j]) << j;
    EXPECT_EQ(std::uint32_t(p.fPlans[j].fColour), ColorFromClut(planColours[j])) << j;
    EXPECT_EQ(std::uint32_t(p.fPlans[j].fHatch), j == 0 ? 1u : 0u) << j;
    EXPECT_EQ(p.fPlans[j].fColourOn, j == 0 ? 1 : 0) << j;
    EXPECT_EQ(std::int16_t(p.fPlans[j].fThickness), 1) << j;
  }
  const std::int16_t domainColours[5] = {0, 7, 3, 4, 5};
  // The two exceptions fall on different domains: domain 0 alone has mode 3, and domain 1 alone
  // has its colour switched on.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(std::uint32_t(p.fDomaines[i].fColour), ColorFromClut(domainColours[i])) << i;
    EXPECT_EQ(p.fDomaines[i].fMode, i == 0 ? 3 : 1) << i;
    EXPECT_EQ(p.fDomaines[i].fColourOn, i == 1 ? 1 : 0) << i;
  }
  EXPECT_EQ(std::int16_t(p.fPlaneCount), 1);
}

// Colour fields read through the colour reader become packed colours in files of version 2 or
// lower; the hatch style, read as a plain field, keeps its value.
TEST_F(SettingsRecords, CoupeParamColoursOfOldFilesArePaletteIndexes)
{
  CoupeParam written;
  written.fDomaines[0].fColour.Set(5);
  written.fPlans[1].fColour.Set(12);
  written.fPlans[1].fHatch.Set(5);
  Bytes bytes = BytesOf(written);
  struct Case {
    std::uint32_t version;
    std::uint32_t domainColour;
    std::uint32_t planColour;
  };
  // The same bytes are read under two versions. Version 2 converts 5 and 12 to packed colours;
  // version 3 takes them as they are. The hatch is also 5, so a conversion applied to it by
  // mistake would show.
  for (const Case& c : {Case{2, TestIndex2BColor(5, 2), TestIndex2BColor(12, 2)}, Case{3, 5, 12}}) {
    CoupeParam p;
    ASSERT_EQ(ReadFrom(bytes,
                       [&](TKuvFile* f) {
                         // The version belongs to the open file and decides how colours are
                         // converted, so it has to be set before Read starts.
                         f->SetFormatVersion(c.version);
                         return p.Read(f);
                       }),
              0);
    EXPECT_EQ(std::uint32_t(p.fDomaines[0].fColour), c.domainColour) << "version " << c.version;
    EXPECT_EQ(std::uint32_t(p.fPlans[1].fColour), c.planColour) << "version " << c.version;
    EXPECT_EQ(std::uint32_t(p.fPlans[1].fHatch), 5u) << "version " << c.version;
  }
  // Guards the cases above: if the conversion gave 5 for index 5, the domain check could not tell
  // version 2 from version 3.
  EXPECT_NE(TestIndex2BColor(5, 2), 5u);
}

TEST_F(SettingsRecords, TriParamStoresTheDrawingOrderFirst)
{
  TriParam t;
  t.fLayerOrder = 1;
  t.fDrawingOrder = 2;
  t.fSectionOrder = 3;
  // Three signed 16-bit values in the order drawing, layer, section: 2, 1, 3. The assignments
  // above name the layer first, so the file order differs from the order used there.
  EXPECT_EQ(BytesOf(t), Hex("02 00 01 00 03 00"));

  TriParam r;
  ASSERT_EQ(ReadFrom(Hex("05 00 FF FF 07 00"), [&](TKuvFile* f) { return r.Read(f); }), 0);
  EXPECT_EQ(r.fDrawingOrder, 5);
  EXPECT_EQ(r.fLayerOrder, -1);
  EXPECT_EQ(r.fSectionOrder, 7);
}

TEST_F(SettingsRecords, SelectParamKeepsItsRepeatLimitsWhateverTheFileSays)
{
  SelectParam written;
  // Both values are written with narrowed limits. After reading, the repeat count is back to
  // 1..1000 while the snap distance keeps the 10 from the file, so the repeat limits must be set
  // again after the stored ones are read.
  written.fRepeat.SetLimits(0, 5);
  written.fSnapDistance.SetLimits(0, 10);
  Bytes bytes = BytesOf(written);
  SelectParam p;
  ASSERT_EQ(ReadFrom(bytes, [&](TKuvFile* f) { return p.Read(f); }), 0);
  EXPECT_EQ(p.fRepeat.Min(), 1);
  EXPECT_EQ(p.fRepeat.Max(), 1000);
  EXPECT_EQ(p.fSnapDistance.Max(), 10) << "other limits come from the file";
}

TEST_F(SettingsRecords, SnapRadiusFollowsTheDrawingScale)
{
  SelectParam p;
  // The radius is the snap distance times the second argument divided by the first. With distance
  // 5 and a scale of 2 to 100 it is 5 * 100 / 2 = 250; the 1000 at 1 to 50 means a default
  // distance of 20.
  EXPECT_DOUBLE_EQ(p.GetRayonCalage(1, 50), 1000.0);
  p.fSnapDistance.Set(5);
  EXPECT_DOUBLE_EQ(p.GetRayonCalage(2, 100), 250.0);
}

TEST_F(SettingsRecords, ProjAndGreenParamLimits)
{
  ProjParam proj;
  // In degrees, the limits are 1 and 30 with a default of 15; the green record's angle below runs
  // from 0.01 to 90.
  EXPECT_DOUBLE_EQ(proj.fAngle.Min(), 0.017453292519943295);
  EXPECT_DOUBLE_EQ(proj.fAngle.Max(), 0.5235987755982988);
  EXPECT_DOUBLE_EQ(double(proj.fAngle), 15 * kDegree);
  EXPECT_EQ(proj.fStep.Max(), 1000000);
  GreenParam green;
  EXPECT_DOUBLE_EQ(green.fAngle.Min(), 0.00017453292519943294);
  EXPECT_DOUBLE_EQ(green.fAngle.Max(), 1.5707963267948966);
  EXPECT_EQ(double(green.fStep), 10000);
}

TEST_F(SettingsRecords, OpenGLShininessStartsBelowItsMinimum)
{
  OpenGLParam p;
  // The default 0 lies under the minimum 0.0001 and must stay 0: constructing the record does not
  // pull the value into its range.
  EXPECT_EQ(double(p.fShininess), 0.0);
  EXPECT_EQ(p.fShininess.Min(), 0.0001);
  EXPECT_EQ(p.fTitle, ElemParam::kTitle);
  EXPECT_EQ(double(p.fLightY), -3000000);
}

TEST_F(SettingsRecords, WindowParamWritesTheSameBytesTwiceAndResets)
{
  WindowParam w;
  w.fRects[0] = {1, 1, 1, 1};
  w.fRects[2] = {5, 6, 7, 8};
  // Writing must not alter the record, or the second set of bytes would differ from the first.
  // Reset then brings all 502 bytes to zero.
  EXPECT_EQ(BytesOf(w), BytesOf(w));
  w.Reset();
  EXPECT_EQ(BytesOf(w), Bytes(502, 0));
}

TEST_F(SettingsRecords, WindowParamSharesTheApplicationWindowPlace)
{
  platform::CLongRect_AC place{1, 2, 3, 4};
  // The place is set once for the class, by address. Every WindowParam then writes rectangle 7
  // from it and reads rectangle 7 back into it.
  WindowParam::SetApplicationPlace(&place);
  WindowParam w;
  Bytes bytes = BytesOf(w);
  // A rectangle is four 32-bit numbers, 16 bytes, so rectangle 7 occupies bytes 112 to 127.
  Bytes rect7(bytes.begin() + 7 * 16, bytes.begin() + 8 * 16);
  EXPECT_EQ(rect7, Hex("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"));

  Bytes other(502, 0);
  // Sets the lowest byte of rectangle 7's first number. Reading must carry the 9 through the
  // shared pointer into the local variable and overwrite its other numbers with 0.
  other[7 * 16] = 9;
  WindowParam r;
  ASSERT_EQ(ReadFrom(other, [&](TKuvFile* f) { return r.Read(f); }), 0);
  EXPECT_EQ(place.top, 9);
  EXPECT_EQ(place.right, 0);
  // The place is a local variable, so the class must let go of its address before the test
  // returns; a later read or write would otherwise use a dead object.
  WindowParam::SetApplicationPlace(nullptr);
}

// A file cut short answers the end-of-file code, and the record keeps every value it had.
TEST_F(SettingsRecords, FailedReadChangesNothing)
{
  Bytes full = PersParamFixture();
  // The cuts fall before the first byte, among the leading switches, inside the north angle (bytes
  // 98 to 121) and one byte short of the end. The last one shows that nothing is kept even when
  // almost everything was read.
  for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(100), std::size_t(183)}) {
    PersParam p;
    // Moves the record off its default before the snapshot, so a failed read that reset it to
    // defaults would be noticed too.
    p.fShadowMode = 1;
    Bytes before = BytesOf(p);
    Bytes truncated(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(ReadFrom(truncated, [&](TKuvFile* f) { return p.Read(f); }), platform::kFileEndOfFile) << cut;
    EXPECT_EQ(BytesOf(p), before) << cut;
    EXPECT_EQ(std::uint16_t(p.fShadowItem), 1) << cut;
  }
}

TEST_F(SettingsRecords, ReadingKeepsKindsAndErrorFlags)
{
  SelectParam p;
  // A minimum of -1e9 raises the kErrMinAbs bit in the value's status. Reading then replaces the
  // limits, giving a maximum of 100, but must leave the status bits as they were.
  p.fSnapDistance.SetLimits(-1e9, 50);
  std::uint32_t status = p.fSnapDistance.GetStatus();
  ASSERT_NE(status & EValue::kErrMinAbs, 0u);
  SelectParam written;
  ASSERT_EQ(ReadFrom(BytesOf(written), [&](TKuvFile* f) { return p.Read(f); }), 0);
  EXPECT_EQ(p.fSnapDistance.GetStatus(), status);
  EXPECT_EQ(p.fSnapDistance.Max(), 100);
}

// A copy never claims the block its original lives in, and an assignment keeps the destination's.
TEST_F(SettingsRecords, CopiesOwnTheirOwnMemory)
{
  PersParam* original = new PersParam;
  ASSERT_NE(original, nullptr);
  original->fShadowMode = 2;
  original->fLatitude.Set(10 * kDegree);
  {
    // A copy on the stack was not allocated with new, so it has no block of its own, even though
    // its source has one. The field values are copied all the same.
    PersParam local(*original);
    EXPECT_EQ(local.GetObjectBlock(), nullptr);
    EXPECT_EQ(local.fShadowMode, 2);
  }
  PersParam* copy = new PersParam(*original);
  PersParam* assigned = new PersParam;
  ASSERT_TRUE(copy && assigned);
  // Remembers the block before the assignment below, so the check can show that assignment
  // replaced the fields and not the record's own block.
  platform::HandleBlock* own = assigned->GetObjectBlock();
  *assigned = *original;
  EXPECT_NE(copy->GetObjectBlock(), original->GetObjectBlock());
  EXPECT_EQ(assigned->GetObjectBlock(), own);
  EXPECT_EQ(BytesOf(*copy), BytesOf(*original));
  EXPECT_EQ(BytesOf(*assigned), BytesOf(*original));

  CoupeParam* section = new CoupeParam;
  section->fPlans[3].fOffset.Set(7);
  // The same rules for a record with arrays inside: plane 3's offset must reach both the copy and
  // the assigned record.
  CoupeParam sectionCopy(*section);
  CoupeParam sectionAssigned;
  sectionAssigned = *section;
  EXPECT_EQ(BytesOf(sectionCopy), BytesOf(*section));
  EXPECT_EQ(BytesOf(sectionAssigned), BytesOf(*section));
  delete section;
  delete assigned;
  delete copy;
  delete original;
}

namespace {

// Confirms at once: it changes the record through the pointer it is given, keeps the title it saw,
// and returns 1, which Edit passes on as a non-zero answer.
class ConfirmingDialogs : public ParamDialogs {
public:
  std::int16_t EditElemParam(TKuvDoc*, ElemParam* param) override
  {
    seenTitle = param->fTitle;
    param->fReference.Set(42);
    return 1;
  }
  std::int16_t seenTitle = 0;
};

}  // namespace

TEST_F(SettingsRecords, ElemParamDialogNeedsTheWidgetKit)
{
  ElemParam p;
  // The test needs to start with no dialogs registered. Edit then answers 0 and leaves the record
  // alone.
  ASSERT_EQ(GetParamDialogs(), nullptr);
  EXPECT_EQ(p.Edit(nullptr), 0);
  EXPECT_EQ(std::int32_t(p.fReference), 0);

  ConfirmingDialogs dialogs;
  // Registration returns what was registered before: null here, and the local object on the last
  // line, where it is withdrawn before it goes out of scope.
  EXPECT_EQ(RegisterParamDialogs(&dialogs), nullptr);
  EXPECT_NE(p.Edit(nullptr), 0);
  EXPECT_EQ(dialogs.seenTitle, 100);
  EXPECT_EQ(std::int32_t(p.fReference), 42);
  EXPECT_EQ(RegisterParamDialogs(nullptr), &dialogs);
}

namespace {

// The sequence holds pointers to the records beside it, so reading through seq fills elem, pers,
// coupe and tri directly. The order of the Append calls is the order in the file.
struct Sequence {
  ElemParam elem;
  PersParam pers;
  CoupeParam coupe;
  TriParam tri;
  ParamSequence seq;

  Sequence()
  {
    seq.Append(&elem);
    seq.Append(&pers);
    seq.Append(&coupe);
    seq.Append(&tri);
  }

  Bytes Stored() { return Written([&](TKuvFile* f) { return seq.Write(f); }); }
};

}  // namespace

TEST_F(SettingsRecords, SequenceWritesItsRecordsInOrder)
{
  Sequence s;
  s.tri.fDrawingOrder = 4;
  Bytes bytes = s.Stored();
  std::int32_t announced = 0;
  s.seq.DoNeedDiskSpace(announced);
  // The total is 659 bytes. Together with the comparison below it shows that the sequence adds no
  // header or separator around its records.
  EXPECT_EQ(announced, 48 + 184 + 421 + 6);
  ASSERT_EQ(bytes.size(), std::size_t(announced));
  Bytes expected = BytesOf(s.elem);
  Append(expected, BytesOf(s.pers));
  Append(expected, BytesOf(s.coupe));
  Append(expected, BytesOf(s.tri));
  EXPECT_EQ(bytes, expected);

  Sequence r;
  ASSERT_EQ(ReadFrom(bytes, [&](TKuvFile* f) { return r.seq.Read(f); }), 0);
  EXPECT_EQ(r.tri.fDrawingOrder, 4);
  EXPECT_EQ(r.Stored(), bytes);
}

// The sequence is read whole or not at all: records read before the failing one are left too.
TEST_F(SettingsRecords, SequenceCutShortChangesNoRecord)
{
  Sequence written;
  // Three records are moved off their defaults, so any part of the file that slipped into the
  // reading sequence would change its bytes.
  written.elem.fLayer = EUShort(6);
  written.pers.fShadowMode = 2;
  written.tri.fLayerOrder = 9;
  Bytes bytes = written.Stored();

  // The cuts fall inside the first record, five bytes into the third (48 + 184 + 5 = 237) and one
  // byte before the end at 658.
  for (std::size_t cut : {std::size_t(10), std::size_t(48 + 184 + 5), bytes.size() - 1}) {
    Sequence r;
    Bytes before = r.Stored();
    Bytes truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(ReadFrom(truncated, [&](TKuvFile* f) { return r.seq.Read(f); }), platform::kFileEndOfFile) << cut;
    EXPECT_EQ(r.Stored(), before) << cut;
    // The written layer is 6. In the two later cuts the first record is complete in the file, yet
    // the layer must still be the default 1.
    EXPECT_EQ(std::uint16_t(r.elem.fLayer), 1) << cut;
  }
}
