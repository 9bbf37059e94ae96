// The element tools' settings records: hand-made stored forms, defaults and limits, the repairs after
// reading, memory-only fields, and the sill, height and lintel rule of openings.
#include "database/ElemParams.h"

#include "ParamRecordBytes.h"
#include "drawing/ColorMaps.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using paramrecords::BytesOf;
using paramrecords::ReadBytes;
using streambytes::Bytes;
using streambytes::Hex;

namespace {

// Turns degrees into radians, for the records that keep their angles in radians.
constexpr double kDegree = kPi / 180;

// Little-endian doubles of the limits that recur in the stored forms.
const std::string kLengthMin = "40 8C B5 78 1D AF 25 C4 ";  // -2e20
// The bytes run from lowest to highest, so the sign sits in the last one: 44 here against C4 for
// the minimum.
const std::string kLengthMax = "40 8C B5 78 1D AF 25 44 ";  // 2e20
const std::string kRealMin = "FF FF FF FF FF FF EF FF ";  // the lowest double
const std::string kRealMax = "FF FF FF FF FF FF EF 7F ";  // the largest double
const std::string kMinusPi = "18 2D 44 54 FB 21 09 C0 ";
const std::string kPlusPi = "18 2D 44 54 FB 21 09 40 ";
const std::string kShortLimits = "00 80 FF 7F ";  // -32768, 32767
// These strings end with a blank so that joined pieces do not run two bytes together. This one has
// to stay above kCommonPart, which is built from it when the constants are initialised in order of
// declaration.
const std::string kULongLimits = "00 00 00 00 FF FF FF FF ";  // 0, 4294967295

// The common part: layer 2, reference -7, drawings 1 and 33, plane 5, option bytes 0x11 and 0x22.
const std::string kCommonPart =
    "02 00  00 00  FF FF "                                   // layer: value, minimum, maximum
    "F9 FF FF FF  00 00 00 80  FF FF FF 7F "                 // reference
    "01 00 00 00  01 00 00 00  00 00 00 00  00 00 00 00 "    // drawing flags, four words
    "05 00 00 00 " + kULongLimits +                          // plane number
    "11 22 ";                                                // option bytes

// Checks the 48 bytes that kCommonPart puts at the front of the hand-made forms. It uses EXPECT,
// so one wrong field does not hide the others.
void ExpectCommonPart(ElemParam& p)
{
  EXPECT_EQ(std::uint16_t(p.fLayer), 2);
  EXPECT_EQ(std::int32_t(p.fReference), -7);
  // Drawing n sits at bit (n - 1) % 32 of word (n - 1) / 32. The stored words 1, 1, 0, 0 thus hold
  // drawing 1 in word 0 and drawing 33 in word 1; drawing 2 would be bit 1 of word 0.
  EXPECT_TRUE(p.fDrawings.IsOn(1));
  EXPECT_TRUE(p.fDrawings.IsOn(33));
  EXPECT_FALSE(p.fDrawings.IsOn(2));
  EXPECT_EQ(std::uint32_t(p.fPlane), 5u);
  EXPECT_EQ(p.fOption1, 0x11);
  EXPECT_EQ(p.fOption2, 0x22);
}

class ElemParams : public testing::Test {
protected:
  // The colour maps come first because records take default colours from them, such as fColour of
  // BlocParam, which is ColorFromClut(0).
  void SetUp() override { InitColorMaps(); }
};

}  // namespace

TEST_F(ElemParams, BlocParamReadsItsStoredForm)
{
  // A limited value is stored as value, minimum, maximum: 24 bytes for a double, 12 for a 32-bit
  // integer. Plain fields such as the block kind have no limits. Reading therefore brings in
  // limits too, which is why Min and Max are checked below.
  Bytes bytes = Hex(kCommonPart +
                    "99 66 33 00 " + kULongLimits +                                       // colour 0x336699
                    "07 00 00 00 " +                                                      // block kind
                    "00 00 00 00 00 88 B3 C0 " + kLengthMin + kLengthMax +                // base -5000
                    "00 00 00 00 80 4F 12 41  00 00 00 00 00 00 F0 3F " + kLengthMax +    // height 300000, from 1
                    "00 00 00 00 80 4F 02 41  00 00 00 00 00 00 F0 3F " + kLengthMax +    // length 150000
                    "00 00 00 00 00 88 D3 40  00 00 00 00 00 00 F0 3F " + kLengthMax +    // width 20000
                    "00 00 00 00 00 00 E0 3F " + kMinusPi + kPlusPi +                     // angle 0.5 rad
                    "2A 00 00 00 "                                                        // spare 32-bit: 42
                    "F6 FF "                                                              // spare 16-bit: -10
                    "03 00 00 00  01 00 00 00  03 00 00 00 "  // alignment right, start L, end T
                    "01 01 00 "                                                           // 'vert', 'tran', 'acta'
                    "00 00 00 00 00 00 F0 BF " + kMinusPi + kPlusPi);                     // second angle -1 rad
  // 48 common bytes plus 181: 12 + 4 for colour and kind, 96 for four dimensions, 24 for the
  // angle, 6 spare, 12 for alignment and junctions, 3 flags, 24 for the second angle. Checking the
  // size first tells a slip in the text above from an error in reading.
  ASSERT_EQ(bytes.size(), 229u);
  BlocParam p;
  ASSERT_EQ(ReadBytes(p, bytes), 0);
  ExpectCommonPart(p);
  // The title is not among the 229 bytes; it is the one the constructor set.
  EXPECT_EQ(p.fTitle, BlocParam::kTitle);
  EXPECT_EQ(std::uint32_t(p.fColour), 0x336699u);
  EXPECT_EQ(p.fBlockKind, 7);
  EXPECT_EQ(p.fBase.Get(), -5000);
  EXPECT_EQ(p.fBase.Min(), -2e20);
  EXPECT_EQ(p.fHeight.Get(), 300000);
  EXPECT_EQ(p.fHeight.Min(), 1);
  EXPECT_EQ(p.fLength.Get(), 150000);
  EXPECT_EQ(p.fWidth.Get(), 20000);
  EXPECT_EQ(p.fWidth.Max(), 2e20);
  EXPECT_EQ(p.fAngle.Get(), 0.5);
  EXPECT_EQ(p.fSpareLong, 42);
  EXPECT_EQ(p.fSpareShort, -10);
  EXPECT_EQ(p.fAlignment, BlocParam::kRight);
  EXPECT_EQ(p.fStartJunction, BlocParam::kJunctionL);
  EXPECT_EQ(p.fEndJunction, BlocParam::kJunctionT);
  EXPECT_EQ(p.fVert, 1);
  EXPECT_EQ(p.fTran, 1);
  EXPECT_EQ(p.fActa, 0);
  EXPECT_EQ(p.fSecondAngle.Get(), -1);
  EXPECT_EQ(p.fSecondAngle.Min(), -kPi);
  // Writing back must reproduce the bytes, limits included, so reader and writer have to keep the
  // same field order.
  EXPECT_EQ(BytesOf(p), bytes);
}

// The library entry comes right after the scale, before the angle and the insertion point.
TEST_F(ElemParams, HuiParamReadsItsStoredForm)
{
  // The angle of 30.0 passes because its limits are as wide as a double allows, unlike the angle
  // of BlocParam, which is limited to -pi and pi.
  Bytes bytes = Hex(kCommonPart +
                    "00 00 00 00 00 00 04 40 " + kRealMin + kRealMax +  // scale 2.5
                    "04 00 00 00 " + kULongLimits +                     // library entry 4
                    "00 00 00 00 00 00 3E 40 " + kRealMin + kRealMax +  // angle 30.0
                    "03 00 " + kShortLimits +                           // insertion point 3
                    "00 01 00 01");                                     // 'xaut', 'yaut', 'zaut', 'bcol'
  // 48 common bytes, 24 for the scale, 12 for the library entry, 24 for the angle, 6 for the
  // 16-bit insertion point with its limits, and 4 flags.
  ASSERT_EQ(bytes.size(), 118u);
  HuiParam p;
  ASSERT_EQ(ReadBytes(p, bytes), 0);
  ExpectCommonPart(p);
  EXPECT_EQ(p.fScale.Get(), 2.5);
  EXPECT_EQ(std::uint32_t(p.fLibrary), 4u);
  EXPECT_EQ(p.fAngle.Get(), 30.0);
  EXPECT_EQ(std::int16_t(p.fInsertionPoint), 3);
  EXPECT_EQ(p.fXaut, 0);
  EXPECT_EQ(p.fYaut, 1);
  EXPECT_EQ(p.fZaut, 0);
  EXPECT_EQ(p.fBcol, 1);
  EXPECT_EQ(BytesOf(p), bytes);
}

// The library entry comes fourth, after the three scales and before the steps.
TEST_F(ElemParams, Acc3ParamReadsItsStoredForm)
{
  // The three scales differ from one another, as do the two steps, so exchanged axes are noticed.
  // The steps have length limits of 2e20 either way, while the scales and the angle have the full
  // range of a double.
  Bytes bytes = Hex(kCommonPart +
                    "00 00 00 00 00 00 F4 3F " + kRealMin + kRealMax +     // scale x 1.25
                    "00 00 00 00 00 00 E8 3F " + kRealMin + kRealMax +     // scale y 0.75
                    "00 00 00 00 00 00 04 40 " + kRealMin + kRealMax +     // scale z 2.5
                    "09 00 00 00 " + kULongLimits +                        // library entry 9
                    "00 00 00 00 00 88 D3 40 " + kLengthMin + kLengthMax + // step x 20000
                    "00 00 00 00 80 4F 02 41 " + kLengthMin + kLengthMax + // step y 150000
                    "00 00 00 00 00 00 29 40 " + kRealMin + kRealMax +     // angle 12.5
                    "05 00 " + kShortLimits +                              // insertion point 5
                    "01 00 00 02");                                        // 'vert', three spare bytes
  // 48 common bytes, 3 x 24 for the scales, 12 for the library entry, 2 x 24 for the steps, 24 for
  // the angle, 6 for the insertion point and 4 single bytes.
  ASSERT_EQ(bytes.size(), 214u);
  Acc3Param p;
  ASSERT_EQ(ReadBytes(p, bytes), 0);
  ExpectCommonPart(p);
  EXPECT_EQ(p.fScaleX.Get(), 1.25);
  EXPECT_EQ(p.fScaleY.Get(), 0.75);
  EXPECT_EQ(p.fScaleZ.Get(), 2.5);
  EXPECT_EQ(std::uint32_t(p.fLibrary), 9u);
  EXPECT_EQ(p.fStepX.Get(), 20000);
  EXPECT_EQ(p.fStepY.Get(), 150000);
  EXPECT_EQ(p.fAngle.Get(), 12.5);
  EXPECT_EQ(std::int16_t(p.fInsertionPoint), 5);
  EXPECT_EQ(p.fVert, 1);
  EXPECT_EQ(p.fSpare3, 2);
  EXPECT_EQ(BytesOf(p), bytes);
}

// The side count is stored before the name text, right after the height.
TEST_F(ElemParams, ContourParamStoresItsSideCountBeforeTheName)
{
  ContourParam p;
  // 9 differs from the default of 6, so the bytes found at the offset cannot be those of an
  // untouched record.
  p.fSides.Set(9);
  p.fName.SetStr("Hall");
  Bytes bytes = BytesOf(p);
  ASSERT_EQ(bytes.size(), 2224u);
  // The count is preceded by the 48 common bytes and 100 bytes of contour fields; a field added
  // before it moves both offsets. It takes 12 bytes with its limits, so the name begins at 160.
  const std::size_t sides = 148;
  const std::size_t name = sides + 12;
  EXPECT_EQ(Bytes(bytes.begin() + sides, bytes.begin() + name), Hex("09 00 00 00 " + kULongLimits));
  // Builds the string up to the first zero byte, so the stored text has to be closed by one.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[name])), "Hall");

  ContourParam reader;
  ASSERT_EQ(ReadBytes(reader, bytes), 0);
  EXPECT_EQ(std::uint32_t(reader.fSides), 9u);
  EXPECT_STREQ(reader.fName.GetPtr(), "Hall");
}

namespace {

// Values are held as double whatever their type, so that colours, counts, lengths and flags can
// share one table. A double holds 32-bit integers exactly.
struct Expected {
  const char* what;
  double actual;
  double expected;
};

}  // namespace

TEST_F(ElemParams, DefaultsAndLimits)
{
  BlocParam bloc;
  OuvParam ouv;
  HuiParam hui;
  Acc3Param acc3;
  Acc2Param acc2;
  PntBParam pnt;
  SegParam seg;
  CercleParam cercle;
  ContourParam contour;
  TexteParam texte;
  CotaParam cota;
  RaccordParam raccord;
  ElargirBlocParam elargir;
  DepParam dep;
  RotParam rot;
  const double colour0 = ColorFromClut(0);
  // Some rows depend on each other: the sill of 80000 plus the height of 120000 gives the lintel
  // of 200000. Angles are not in one unit: 45 * kDegree is about 0.785 for a block, while
  // CercleParam holds plain -90 and 90. The block's high angle is read in degrees, its low one in
  // radians.
  const std::vector<Expected> rows = {
      {"bloc colour", double(std::uint32_t(bloc.fColour)), colour0},
      {"bloc base", bloc.fBase.Get(), 0},
      {"bloc height", bloc.fHeight.Get(), 250000},
      {"bloc height min", bloc.fHeight.Min(), 1},
      {"bloc height max", bloc.fHeight.Max(), 2e20},
      {"bloc length", bloc.fLength.Get(), 100000},
      {"bloc length min", bloc.fLength.Min(), 1},
      {"bloc width", bloc.fWidth.Get(), 40000},
      {"bloc width min", bloc.fWidth.Min(), 1},
      {"bloc angle", bloc.fAngle.Get(), 45 * kDegree},
      {"bloc angle min", bloc.fAngle.Min(), -kPi},
      {"bloc alignment", double(bloc.fAlignment), BlocParam::kCentre},
      {"bloc start junction", double(bloc.fStartJunction), BlocParam::kJunctionNone},
      {"bloc end junction", double(bloc.fEndJunction), BlocParam::kJunctionNone},
      {"bloc second angle", bloc.fSecondAngle.Get(), 0},
      {"bloc angle low", bloc.fAngleLow.GetAngleRadian(), -kPi},
      {"bloc angle high", bloc.fAngleHigh.GetAngleDegres(), 179.99},
      {"bloc insertion point", double(std::int16_t(bloc.fInsertionPoint)), 20},
      {"ouv width", ouv.fWidth.Get(), 140000},
      {"ouv width min", ouv.fWidth.Min(), 1},
      {"ouv height", ouv.fHeight.Get(), 120000},
      {"ouv height min", ouv.fHeight.Min(), 1},
      {"ouv sill", ouv.fSill.Get(), 80000},
      {"ouv lintel", ouv.fLintel.Get(), 200000},
      {"ouv spare length", ouv.fSpareLength.Get(), 200000},
      {"ouv spare length min", ouv.fSpareLength.Min(), 0},
      {"ouv fixed dimension", double(ouv.fFixedDimension), OuvParam::kFixedLintel},
      {"ouv fourth spare byte", double(ouv.fSpare4), 1},
      {"hui scale", hui.fScale.Get(), 1},
      {"hui insertion point", double(std::int16_t(hui.fInsertionPoint)), 8},
      {"hui 'xaut'", double(hui.fXaut), 1},
      {"hui 'bcol'", double(hui.fBcol), 0},
      {"acc3 scale z", acc3.fScaleZ.Get(), 1},
      {"acc3 step x", acc3.fStepX.Get(), 100000},
      {"acc3 step y", acc3.fStepY.Get(), 100000},
      {"acc3 insertion point", double(std::int16_t(acc3.fInsertionPoint)), 0},
      {"acc2 scale", acc2.fScale.Get(), 1},
      {"acc2 library", double(std::uint32_t(acc2.fLibrary)), 1},
      {"acc2 drawing", double(std::int16_t(acc2.fDrawing)), 1},
      {"acc2 picked drawing 1", double(acc2.fPickedDrawings.IsOn(1)), 0},
      {"pntb force", pnt.fForce.Get(), 20000},
      {"pntb position", pnt.fPosition.Get(), 100000},
      {"pntb position min", pnt.fPosition.Min(), EValue::gEpsilonAbsReel},
      {"pntb position max", pnt.fPosition.Max(), EValue::gMaxAbsReel},
      {"pntb proportion", pnt.fProportion.Get(), 50},
      {"pntb count", double(std::uint32_t(pnt.fCount)), 4},
      {"pntb count min", pnt.fCount.Min(), 2},
      {"pntb count max", pnt.fCount.Max(), 100},
      {"seg step", seg.fStep.Get(), 10000},
      {"seg step min", seg.fStep.Min(), 10},
      {"seg count", double(std::uint32_t(seg.fCount)), 1},
      {"seg count max", seg.fCount.Max(), 100},
      {"seg length", seg.fLength.Get(), 100000},
      {"seg length min", seg.fLength.Min(), 10},
      {"seg angle", seg.fAngle.Get(), 45 * kDegree},
      {"seg type", double(seg.fSegmentType), SegParam::kTypeD},
      {"seg spare", double(seg.fSpare), 1},
      {"cercle start angle", cercle.fStartAngle.Get(), -90},
      {"cercle end angle", cercle.fEndAngle.Get(), 90},
      {"cercle radius", cercle.fRadius.Get(), 100000},
      {"contour hatch style", double(std::uint32_t(contour.fHatchStyle)), 1},
      {"contour 'clos'", double(contour.fClos), 1},
      {"contour 'cont'", double(contour.fCont), 1},
      {"contour corner radius", contour.fCornerRadius.Get(), 40000},
      {"contour height", contour.fHeight.Get(), 250000},
      {"contour sides", double(std::uint32_t(contour.fSides)), 6},
      {"contour name max length", contour.fName.Max(), 2047},
      {"contour fill colour", double(std::uint32_t(contour.fFillColour)), colour0},
      {"contour 'uni '", double(contour.fUni), 0},
      {"texte style", double(std::uint32_t(texte.fStyle)), 8},
      {"texte height", texte.fHeight.Get(), 20000},
      {"texte extremity", double(std::int16_t(texte.fExtremity)), 1},
      {"texte extension", texte.fExtension.Get(), 40000},
      {"texte frame", double(std::int16_t(texte.fFrame)), 1},
      {"cota style", double(std::uint32_t(cota.fStyle)), 1},
      {"cota 'hist'", double(cota.fHist), 1},
      {"raccord cut", raccord.fCut.Get(), 10000},
      {"raccord 'srac'", double(raccord.fSrac), 1},
      {"elargir widening", elargir.fWidening.Get(), 10000},
      {"elargir angle", elargir.fAngle.Get(), 15 * kDegree},
      {"dep x", dep.fMoveX.Get(), 100000},
      {"dep z", dep.fMoveZ.Get(), 0},
      {"dep count", double(std::uint32_t(dep.fCount)), 2},
      {"dep count min", dep.fCount.Min(), 1},
      {"dep count max", dep.fCount.Max(), 100},
      {"rot angle", rot.fAngle.Get(), 15 * kDegree},
      {"rot count", double(std::uint32_t(rot.fCount)), 2},
      {"rot count min", rot.fCount.Min(), 1},
  };
  // The tolerance serves the angles, which go through a multiplication by kDegree. Near 2e20
  // neighbouring doubles lie 32768 apart, so for those limits the comparison is exact in effect.
  for (const Expected& row : rows)
    EXPECT_NEAR(row.actual, row.expected, 1e-9) << row.what;
}

TEST_F(ElemParams, ContourNameDefaultsToTheRoomMessage)
{
  ContourParam p;
  // Compares with the message looked up at run time, not with a literal, so the test does not
  // depend on the wording.
  EXPECT_STREQ(p.fName.GetPtr(), GetKuvMessage(ContourParam::kNameMessage));
}

TEST_F(ElemParams, JunctionsGoToLayerTwoEveryOtherRecordToLayerOne)
{
  struct Case {
    const char* name;
    // A pointer to the base lets one loop check the common part of the different record types.
    ElemParam* record;
    std::int16_t title;
    std::uint16_t layer;
  };
  BlocParam bloc;
  OuvParam ouv;
  SegParam seg;
  CercleParam cercle;
  TexteParam texte;
  CotaParam cota;
  Acc3Param acc3;
  HuiParam hui;
  Acc2Param acc2;
  ContourParam contour;
  PntBParam pnt;
  MltFaceParam mlt;
  RaccordParam raccord;
  // Titles run from 101 to 113 without a gap or a repeat. RaccordParam, 113, is the one row that
  // expects layer 2.
  const Case cases[] = {
      {"BlocParam", &bloc, 101, 1},    {"OuvParam", &ouv, 102, 1},         {"SegParam", &seg, 103, 1},
      {"CercleParam", &cercle, 104, 1}, {"TexteParam", &texte, 105, 1},     {"CotaParam", &cota, 106, 1},
      {"Acc3Param", &acc3, 107, 1},    {"HuiParam", &hui, 108, 1},         {"Acc2Param", &acc2, 109, 1},
      {"ContourParam", &contour, 110, 1}, {"PntBParam", &pnt, 111, 1},      {"MltFaceParam", &mlt, 112, 1},
      {"RaccordParam", &raccord, 113, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.record->fTitle, c.title) << c.name;
    EXPECT_EQ(std::uint16_t(c.record->fLayer), c.layer) << c.name;
    EXPECT_EQ(std::int32_t(c.record->fReference), 0) << c.name;
    EXPECT_TRUE(c.record->fDrawings.IsOn(1)) << c.name;
    EXPECT_FALSE(c.record->fDrawings.IsOn(2)) << c.name;
  }
}

TEST_F(ElemParams, SegParamCountGetsItsLimitsBackAfterReading)
{
  SegParam written;
  // The stored maximum of 5 is deliberately unlike the one expected after reading. The value 3
  // fits both and survives, while the maximum goes back to 100.
  written.fCount.SetLimits(0, 5);
  written.fCount.Set(3);
  written.fStep.SetLimits(100, 200);
  SegParam p;
  ASSERT_EQ(ReadBytes(p, BytesOf(written)), 0);
  EXPECT_EQ(std::uint32_t(p.fCount), 3u);
  EXPECT_EQ(p.fCount.Min(), 0);
  EXPECT_EQ(p.fCount.Max(), 100);
  // Other limits are taken from the file as they stand.
  EXPECT_EQ(p.fStep.Min(), 100);
  EXPECT_EQ(p.fStep.Max(), 200);
}

TEST_F(ElemParams, PointPositionStaysPositive)
{
  PntBParam p;
  // 0 lies below the position's minimum, gEpsilonAbsReel, so Set stores that minimum instead.
  p.fPosition.Set(0);
  EXPECT_EQ(p.fPosition.Get(), EValue::gEpsilonAbsReel);
  EXPECT_GT(p.fPosition.Get(), 0);
}

TEST_F(ElemParams, MemoryOnlyFieldsAreNotStoredAndSurviveAReading)
{
  // The blocks follow one pattern: take the bytes of the defaults, change the memory-only fields,
  // check that the written bytes stay the same, then read the defaults back and check that the
  // changes are still there. Reading must not touch such fields, not even to reset them. The
  // contour block stops after the writing.
  BlocParam bloc;
  Bytes blocDefaults = BytesOf(bloc);
  bloc.fInsertionPoint.Set(7);
  bloc.fTitle = 5;
  EXPECT_EQ(BytesOf(bloc), blocDefaults);
  ASSERT_EQ(ReadBytes(bloc, blocDefaults), 0);
  EXPECT_EQ(std::int16_t(bloc.fInsertionPoint), 7);
  EXPECT_EQ(bloc.fTitle, 5);

  OuvParam ouv;
  Bytes ouvDefaults = BytesOf(ouv);
  ouv.fPtrv = 1;
  ouv.fVert = 1;
  EXPECT_EQ(BytesOf(ouv), ouvDefaults);
  ASSERT_EQ(ReadBytes(ouv, ouvDefaults), 0);
  EXPECT_EQ(ouv.fPtrv, 1);
  EXPECT_EQ(ouv.fVert, 1);

  Acc2Param acc2;
  Bytes acc2Defaults = BytesOf(acc2);
  acc2.fLayerSet.Set(3);
  acc2.fPickedDrawings.SetON(9);
  EXPECT_EQ(BytesOf(acc2), acc2Defaults);
  ASSERT_EQ(ReadBytes(acc2, acc2Defaults), 0);
  EXPECT_EQ(std::uint32_t(acc2.fLayerSet), 3u);
  EXPECT_TRUE(acc2.fPickedDrawings.IsOn(9));

  ContourParam contour;
  Bytes contourDefaults = BytesOf(contour);
  contour.fUni = 1;
  EXPECT_EQ(BytesOf(contour), contourDefaults);
}

TEST_F(ElemParams, OpeningKeepsLintelEqualToSillPlusHeight)
{
  struct Case {
    std::int32_t fixed;
    double sill, height, lintel;  // after the edit, before the rule
    double expectSill, expectHeight, expectLintel;
  };
  // The dimension named as fixed is the one the rule recomputes; the other two keep what the edit
  // gave. Lintel: 90000 + 120000 = 210000. Height: 200000 - 90000 = 110000. Sill: 200000 - 100000
  // = 100000, replacing 80000.
  const Case cases[] = {
      {OuvParam::kFixedLintel, 90000, 120000, 200000, 90000, 120000, 210000},
      {OuvParam::kFixedHeight, 90000, 120000, 200000, 90000, 110000, 200000},
      {OuvParam::kFixedSill, 80000, 100000, 200000, 100000, 100000, 200000},
  };
  OuvParam fresh;
  // A new record satisfies the rule before UpdateFixedDimension is called.
  EXPECT_EQ(fresh.fLintel.Get(), fresh.fSill.Get() + fresh.fHeight.Get());
  for (const Case& c : cases) {
    OuvParam p;
    // Has to be chosen before UpdateFixedDimension, which goes by it. The setters alone leave the
    // three values in disagreement, as in the first case, where 90000 + 120000 stands against
    // 200000.
    p.fFixedDimension = c.fixed;
    p.fSill.Set(c.sill);
    p.fHeight.Set(c.height);
    p.fLintel.Set(c.lintel);
    p.UpdateFixedDimension();
    // Exact comparison works here because whole numbers of this size, their sums and their
    // differences are exact in a double.
    EXPECT_EQ(p.fSill.Get(), c.expectSill) << "fixed " << c.fixed;
    EXPECT_EQ(p.fHeight.Get(), c.expectHeight) << "fixed " << c.fixed;
    EXPECT_EQ(p.fLintel.Get(), c.expectLintel) << "fixed " << c.fixed;
  }
}
