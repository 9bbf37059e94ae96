// The element tools' and output settings records as a whole: announced sizes against the bytes
// written, round trips, failed reads, and which colour fields convert the palette indexes of old files.
#include "database/ElemParams.h"
#include "database/OutputParams.h"

#include "ParamRecordBytes.h"
#include "drawing/ColorMaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using paramrecords::BytesOf;
using paramrecords::ExpectAnnouncedSizeIsTheBytesWritten;
using paramrecords::ExpectFailedReadLeavesTheRecordAsItWas;
using paramrecords::ExpectReadingWhatWasWrittenGivesTheSameRecord;
using paramrecords::ReadBytes;
using paramrecords::RecordCase;
using paramrecords::Row;
using streambytes::Bytes;

namespace {

// Sets the fields that element tool records have from ElemParam. The rows that call it do so
// first, then set the fields of their own type, so one record carries changes in both parts.
void ChangeCommonPart(ElemParam& p)
{
  p.fLayer = EUShort(4);
  p.fReference.Set(-12);
  p.fDrawings.SetON(77);
  p.fPlane.Set(9);
  p.fOption1 = 1;
  p.fOption2 = 3;
}

// The one list behind the three whole-record tests below. A row holds a record's name, its size in
// bytes and a function that changes its fields, so that a round trip compares values set here and
// not just those of a new record. A record added here enters all three tests; a field added to a
// record needs its line in the function and a new size in the row.
std::vector<RecordCase> AllRecords()
{
  return {
      Row<BlocParam>("BlocParam", 229,
                     [](BlocParam& p) {
                       ChangeCommonPart(p);
                       // The four bytes of 0x00123456 all differ, so bytes taken in the wrong
                       // order could not give the same colour: reversed, they would read
                       // 0x56341200.
                       p.fColour.Set(0x123456);
                       p.fBlockKind = 4;
                       p.fBase.Set(-300);
                       // The limits are changed along with the value, and before it, so that
                       // 270000 already lies between 10 and 1e6 when it is set.
                       p.fHeight.SetLimits(10, 1e6);
                       p.fHeight.Set(270000);
                       p.fLength.Set(5);
                       p.fWidth.Set(15000);
                       p.fAngle.Set(-0.25);
                       p.fSpareLong = -3;
                       p.fSpareShort = 9;
                       p.fAlignment = BlocParam::kLeft;
                       p.fStartJunction = BlocParam::kJunctionL;
                       p.fEndJunction = BlocParam::kJunctionT;
                       p.fVert = 1;
                       p.fTran = 1;
                       p.fActa = 1;
                       p.fSecondAngle.Set(1.5);
                     }),
      Row<OuvParam>("OuvParam", 178,
                    [](OuvParam& p) {
                      ChangeCommonPart(p);
                      p.fWidth.Set(90000);
                      p.fHeight.Set(210000);
                      p.fSill.Set(0);
                      p.fLintel.Set(210000);
                      p.fSpareLength.Set(3);
                      p.fFixedDimension = OuvParam::kFixedSill;
                      // Neighbouring fields of the same kind get different values, here 1, 2, 3
                      // and 0, so that two of them exchanged on reading would show. The scales of
                      // Acc3Param and the lengths of CotaParam follow the same rule.
                      p.fSpare1 = 1;
                      p.fSpare2 = 2;
                      p.fSpare3 = 3;
                      p.fSpare4 = 0;
                      p.fStab = 1;
                      p.fDupl = 1;
                    }),
      Row<PntBParam>("PntBParam", 144,
                     [](PntBParam& p) {
                       ChangeCommonPart(p);
                       p.fForce.Set(-500);
                       p.fColour.Set(0xFF);
                       p.fPosition.Set(250);
                       p.fProportion.Set(12.5);
                       p.fCount.Set(50);
                     }),
      Row<Acc3Param>("Acc3Param", 214,
                     [](Acc3Param& p) {
                       ChangeCommonPart(p);
                       p.fScaleX.Set(2);
                       p.fScaleY.Set(3);
                       // The three scales differ, as do the two steps below, one of which is
                       // negative so that a lost sign would show too.
                       p.fScaleZ.Set(4);
                       p.fLibrary.Set(7);
                       p.fStepX.Set(50000);
                       p.fStepY.Set(-20000);
                       p.fAngle.Set(0.3);
                       p.fInsertionPoint.Set(6);
                       p.fVert = 1;
                       p.fSpare1 = 1;
                       p.fSpare2 = 2;
                       p.fSpare3 = 3;
                     }),
      Row<Acc2Param>("Acc2Param", 114,
                     [](Acc2Param& p) {
                       ChangeCommonPart(p);
                       p.fScale.Set(0.2);
                       p.fAngle.Set(-1);
                       p.fLibrary.Set(4);
                       p.fDrawing.Set(3);
                     }),
      Row<HuiParam>("HuiParam", 118,
                    [](HuiParam& p) {
                      ChangeCommonPart(p);
                      p.fScale.Set(0.5);
                      p.fLibrary.Set(3);
                      p.fAngle.Set(1.5);
                      p.fInsertionPoint.Set(2);
                      p.fXaut = 0;
                      p.fYaut = 0;
                      p.fZaut = 0;
                      p.fBcol = 1;
                    }),
      Row<MltFaceParam>("MltFaceParam", 48, [](MltFaceParam& p) { ChangeCommonPart(p); }),
      Row<SegParam>("SegParam", 164,
                    [](SegParam& p) {
                      ChangeCommonPart(p);
                      p.fLineType.Set(3);
                      p.fThickness.Set(2);
                      p.fColour.Set(0xABCDEF);
                      p.fStep.Set(500);
                      p.fCount.Set(7);
                      p.fLength.Set(300);
                      p.fAngle.Set(-0.5);
                      p.fSegmentType = SegParam::kTypeG;
                      p.fSpare = 0;
                    }),
      Row<CercleParam>("CercleParam", 144,
                       [](CercleParam& p) {
                         ChangeCommonPart(p);
                         p.fLineType.Set(1);
                         p.fThickness.Set(4);
                         p.fColour.Set(0x010203);
                         p.fStartAngle.Set(-45);
                         p.fEndAngle.Set(180);
                         p.fRadius.Set(35000);
                       }),
      Row<ContourParam>("ContourParam", 2224,
                        [](ContourParam& p) {
                          ChangeCommonPart(p);
                          p.fLineType.Set(2);
                          p.fThickness.Set(3);
                          p.fHatchStyle.Set(5);
                          // The outline colour and the fill colour set at the end are separate
                          // fields with separate values, so neither can stand in for the other.
                          p.fColour.Set(0x0A0B0C);
                          p.fClos = 0;
                          p.fSpare = 0;
                          p.fOutlineToolsByte = 0;
                          p.fCont = 0;
                          p.fSpareLong.Set(8);
                          p.fCornerRadius.Set(1000);
                          p.fHeight.Set(-5);
                          p.fSides.Set(12);
                          p.fName.SetStr("Salle 12");
                          p.fFillColour.Set(0xC0C0C0);
                        }),
      Row<TexteParam>("TexteParam", 175,
                      [](TexteParam& p) {
                        ChangeCommonPart(p);
                        p.fColour.Set(0x00FF00);
                        p.fStyle.Set(3);
                        p.fHeight.Set(5000);
                        p.fHau0 = 1;
                        p.fExtremity.Set(2);
                        p.fValue1.Set(-1);
                        p.fValue2.Set(7);
                        p.fExtension.Set(100);
                        p.fAttachment.Set(4);
                        p.fFrame.Set(0);
                        p.fOffset.Set(250);
                      }),
      Row<CotaParam>("CotaParam", 169,
                     [](CotaParam& p) {
                       ChangeCommonPart(p);
                       p.fColour.Set(0x0000FF);
                       p.fStyle.Set(2);
                       p.fLength1.Set(1);
                       p.fLength2.Set(2);
                       p.fLength3.Set(3);
                       p.fAngle.Set(0.7);
                       p.fHist = 0;
                     }),
      Row<RaccordParam>("RaccordParam", 73,
                        [](RaccordParam& p) {
                          ChangeCommonPart(p);
                          p.fCut.Set(500);
                          p.fSrac = 0;
                        }),
      Row<ElargirBlocParam>("ElargirBlocParam", 48,
                            [](ElargirBlocParam& p) {
                              // This row and those after it do not call ChangeCommonPart: only the
                              // fields named in each function move away from what the constructor
                              // gave them.
                              p.fWidening.Set(2500);
                              p.fAngle.Set(-0.1);
                            }),
      Row<PrintingParam>("PrintingParam", 207,
                         [](PrintingParam& p) {
                           p.fPagesAcross.Set(2);
                           p.fPagesDown.Set(3);
                           p.fFrameShown = 1;
                           p.fFrameColour.Set(0x808080);
                           p.fColourByPen = 1;
                           p.fWidthsKept = 0;
                           // Each pen gets a width and a colour of its own, so a pen read into
                           // another's place would show: pen index 0 has width 1.0 and colour
                           // 0x111111, index 4 has width 5.0 and colour 0x555555. The loop follows
                           // kPens, so a change in the number of pens needs no edit here, though
                           // it would alter the size given in the row.
                           for (int i = 0; i < PrintingParam::kPens; ++i) {
                             p.fPenWidths[i].Set(1.0 + i);
                             p.fPenColours[i].Set(0x111111u * std::uint32_t(i + 1));
                           }
                         }),
      Row<RotParam>("RotParam", 84,
                    [](RotParam& p) {
                      p.fAngle.Set(1.0);
                      p.fLowLevel.Set(-100);
                      p.fHighLevel.Set(900);
                      p.fCount.Set(12);
                    }),
      Row<DepParam>("DepParam", 108,
                    [](DepParam& p) {
                      p.fMoveX.Set(-1);
                      p.fMoveY.Set(2);
                      p.fMoveZ.Set(3);
                      p.fSpareLength.Set(4);
                      p.fCount.Set(9);
                    }),
      Row<ImportParam>("ImportParam", 69,
                       [](ImportParam& p) {
                         p.fRatio.Set(2);
                         p.fLength.Set(50);
                         p.fTextFont.Set(3);
                         p.fDimensionFont.Set(4);
                         p.fLines = 0;
                         p.fCircles = 0;
                         p.fTexts = 0;
                         p.fDimensions = 0;
                         p.fAccessories = 0;
                         p.fFrames = 0;
                         p.fAreas = 0;
                         p.fBlocks = 0;
                         p.fOpenings = 0;
                       }),
      Row<DWGDXFParam>("DWGDXFParam", 54,
                       [](DWGDXFParam& p) {
                         p.fValue.Set(0.5);
                         p.fIprm.Set(3);
                         p.fUnits = DWGDXFParam::kEnglish;
                         p.fByte1 = 1;
                         p.fByte2 = 2;
                       }),
  };
}

// The fixture prepares the colour tables before each test, since googletest makes a new fixture
// object and calls SetUp for each one. A test therefore does not depend on another having run
// first, and can be run alone.
class ToolAndOutputRecords : public testing::Test {
protected:
  void SetUp() override { InitColorMaps(); }
};

}  // namespace

// AllRecords has internal linkage, so other source files reach the rows through this function. The
// qualified name defines a function that must already be declared in namespace paramrecords; its
// signature has to stay in step with that declaration.
std::vector<RecordCase> paramrecords::ToolAndOutputRecordRows()
{
  return AllRecords();
}

TEST_F(ToolAndOutputRecords, AnnouncedSizeIsTheBytesWritten)
{
  // Each test builds its own list, so nothing a helper does to its rows reaches another test.
  ExpectAnnouncedSizeIsTheBytesWritten(AllRecords());
}

TEST_F(ToolAndOutputRecords, ReadingWhatWasWrittenGivesTheSameRecord)
{
  ExpectReadingWhatWasWrittenGivesTheSameRecord(AllRecords());
}

TEST_F(ToolAndOutputRecords, FailedReadReportsItAndLeavesTheRecordAsItWas)
{
  ExpectFailedReadLeavesTheRecordAsItWas(AllRecords());
}

namespace {

// A colour field written as palette index 5 with limits 0..1000, read back from a file of a given
// format version: its value and its maximum.
struct ColourCase {
  std::string name;
  bool colourReader;  // read through the file's colour conversion
  // Hides the record type behind one signature, so that cases about different records fit in one
  // vector. The results come back through the two references.
  std::function<void(std::uint32_t version, std::uint32_t& value, double& max)> readBack;
};

// Builds the case for one field of record R, with field giving access to it in any R. Callers must
// name R, since it cannot be deduced from a lambda; once named, a lambda without captures converts
// to the function pointer. The lambda must also spell out its EULong& return type, because a
// deduced one would be a copy and would not convert.
template <class R>
ColourCase Colour(const char* name, bool colourReader, EULong& (*field)(R&))
{
  return ColourCase{name, colourReader, [field](std::uint32_t version, std::uint32_t& value, double& max) {
                      R written;
                      field(written) = EULong(5);
                      // Set after the assignment, so that the limits are 0 and 1000 whatever the
                      // assigned EULong brought with it.
                      field(written).SetLimits(0, 1000);
                      // The bytes do not depend on the version, which is passed only to the read.
                      // Any difference between an old and a current file therefore comes from the
                      // reader.
                      Bytes bytes = BytesOf(written);
                      // A second, new record: the 5 and the 1000 can reach it only through the
                      // bytes.
                      R reader;
                      // A failed read is reported but does not stop the function, so value and max
                      // are still filled from whatever the reader holds.
                      EXPECT_EQ(ReadBytes(reader, bytes, version), 0);
                      value = field(reader);
                      max = field(reader).Max();
                    }};
}

}  // namespace

// Reads each field as version 2, the old format, then as version 3. A field read through the
// colour conversion must turn index 5 into the packed colour for version 2 and leave 5 alone for
// version 3; its maximum becomes 4294967295 both times. A field read as a plain number keeps 5 and
// 1000 in both. A new colour field needs a case here, with the flag matching how its record reads
// it.
TEST_F(ToolAndOutputRecords, PaletteIndexesOfOldFilesBecomePackedColoursInColourFieldsOnly)
{
  // Two cases carry false: the colour of PntBParam, which is read as a plain number despite its
  // name, and the hatch style, an EULong that holds no colour. Pens are numbered from 1 in the
  // names and from 0 in the array, so pen 5 is index 4.
  const std::vector<ColourCase> cases = {
      Colour<BlocParam>("BlocParam colour", true, [](BlocParam& p) -> EULong& { return p.fColour; }),
      Colour<PntBParam>("PntBParam colour", false, [](PntBParam& p) -> EULong& { return p.fColour; }),
      Colour<SegParam>("SegParam colour", true, [](SegParam& p) -> EULong& { return p.fColour; }),
      Colour<CercleParam>("CercleParam colour", true, [](CercleParam& p) -> EULong& { return p.fColour; }),
      Colour<ContourParam>("ContourParam colour", true, [](ContourParam& p) -> EULong& { return p.fColour; }),
      Colour<ContourParam>("ContourParam fill colour", true,
                           [](ContourParam& p) -> EULong& { return p.fFillColour; }),
      Colour<ContourParam>("ContourParam hatch style", false,
                           [](ContourParam& p) -> EULong& { return p.fHatchStyle; }),
      Colour<TexteParam>("TexteParam colour", true, [](TexteParam& p) -> EULong& { return p.fColour; }),
      Colour<CotaParam>("CotaParam colour", true, [](CotaParam& p) -> EULong& { return p.fColour; }),
      Colour<PrintingParam>("PrintingParam frame colour", true,
                            [](PrintingParam& p) -> EULong& { return p.fFrameColour; }),
      Colour<PrintingParam>("PrintingParam pen 1 colour", true,
                            [](PrintingParam& p) -> EULong& { return p.fPenColours[0]; }),
      Colour<PrintingParam>("PrintingParam pen 5 colour", true,
                            [](PrintingParam& p) -> EULong& { return p.fPenColours[4]; }),
  };
  // The expected colour is worked out from the index written, 5, and from 2, the same number the
  // first read below gets as its version.
  const std::uint32_t packed = TestIndex2BColor(5, 2);
  // Were the result 5 as well, a reader that converts and one that does not would give the same
  // value, and the checks below would prove nothing. The test stops here in that case.
  ASSERT_NE(packed, 5u) << "the colour table must turn index 5 into another value";
  for (const ColourCase& c : cases) {
    // Both start at 0, which none of the maximum checks expects, so a case that failed to fill max
    // could not pass.
    std::uint32_t value = 0;
    double max = 0;
    c.readBack(2, value, max);
    EXPECT_EQ(value, c.colourReader ? packed : 5u) << c.name << " from an old file";
    // 4294967295 is the largest 32-bit unsigned value. A double holds it exactly, so an exact
    // comparison is sound. The written maximum of 1000 would be too small for most packed colours:
    // 0x123456 alone is 1193046.
    EXPECT_EQ(max, c.colourReader ? 4294967295.0 : 1000.0) << c.name << " from an old file";
    c.readBack(3, value, max);
    EXPECT_EQ(value, 5u) << c.name << " from a current file";
    // The maximum is raised for a current file too, although the value is not converted: for
    // colour fields the limit read from the file, here 1000, is replaced whatever the version.
    EXPECT_EQ(max, c.colourReader ? 4294967295.0 : 1000.0) << c.name << " from a current file";
  }
}
