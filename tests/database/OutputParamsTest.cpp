// The printing, import and DWG/DXF settings: hand-made stored forms, defaults, the fonts of imports,
// the pens of the printing settings and the PostScript line widths.
#include "database/OutputParams.h"

#include "ParamRecordBytes.h"
#include "drawing/ColorMaps.h"
#include "foundation/Fontes.h"
#include "platform/FontListBackend.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

using paramrecords::BytesOf;
using paramrecords::ReadBytes;
using streambytes::Bytes;
using streambytes::Hex;

namespace {

// A bounded value is stored as the value, its lower limit, then its upper limit, low byte first. A
// real thus takes 24 bytes, a short 6 and an unsigned 32-bit value 12. The trailing space lets
// these strings be joined to more hex text.
const std::string kRealLimits = "FF FF FF FF FF FF EF FF  FF FF FF FF FF FF EF 7F ";  // lowest, largest double
// -32768 and 32767.
const std::string kShortLimits = "00 80 FF 7F ";
// 0 and 4294967295.
const std::string kULongLimits = "00 00 00 00 FF FF FF FF ";

// The colour maps are filled before any record is built, because the default colours are compared
// with what ColorFromClut gives.
class OutputParams : public testing::Test {
protected:
  void SetUp() override { InitColorMaps(); }
};

}  // namespace

// Pages 2 x 3, frame shown in red, colour by pen on, widths off, then pen by pen: width, colour.
TEST_F(OutputParams, PrintingParamReadsItsStoredFormPenByPen)
{
  Bytes bytes = Hex("02 00 " + kShortLimits +                  // pages across
                    "03 00 " + kShortLimits +                  // pages down
                    "01 "                                      // frame shown
                    "00 00 FF 00 " + kULongLimits +            // frame colour 0xFF0000
                    "01 00 "                                   // 'scol', 'sepa'
                    "9A 99 99 99 99 99 C9 3F " + kRealLimits + "01 0B 0A 00 " + kULongLimits +  // pen 1: 0.2
                    "33 33 33 33 33 33 D3 3F " + kRealLimits + "02 0B 0A 00 " + kULongLimits +  // pen 2: 0.3
                    "66 66 66 66 66 66 E6 3F " + kRealLimits + "03 0B 0A 00 " + kULongLimits +  // pen 3: 0.7
                    "9A 99 99 99 99 99 F1 3F " + kRealLimits + "04 0B 0A 00 " + kULongLimits +  // pen 4: 1.1
                    "9A 99 99 99 99 99 01 40 " + kRealLimits + "05 0B 0A 00 " + kULongLimits);  // pen 5: 2.2
  // Two shorts of 6, the frame byte, a colour of 12 and two switch bytes make 27. Five pens of 24
  // + 12 bytes add 180, which gives 207.
  ASSERT_EQ(bytes.size(), 207u);
  PrintingParam p;
  ASSERT_EQ(ReadBytes(p, bytes), 0);
  EXPECT_EQ(std::int16_t(p.fPagesAcross), 2);
  EXPECT_EQ(std::int16_t(p.fPagesDown), 3);
  EXPECT_EQ(p.fFrameShown, 1);
  // The stored bytes 00 00 FF 00 are low byte first, so they read as 0x00FF0000.
  EXPECT_EQ(std::uint32_t(p.fFrameColour), 0xFF0000u);
  EXPECT_EQ(p.fColourByPen, 1);
  EXPECT_EQ(p.fWidthsKept, 0);
  const double widths[] = {0.2, 0.3, 0.7, 1.1, 2.2};
  for (int i = 0; i < PrintingParam::kPens; ++i) {
    // Exact comparison holds because the stored bytes are the very doubles these literals give.
    EXPECT_EQ(p.fPenWidths[i].Get(), widths[i]) << "pen " << i + 1;
    // Pen 1 is stored as 01 0B 0A 00, which reads as 0x0A0B01. The low byte carries the pen
    // number, so swapped pens would show.
    EXPECT_EQ(std::uint32_t(p.fPenColours[i]), 0x0A0B00u + std::uint32_t(i + 1)) << "pen " << i + 1;
  }
  // Writing must give back the limits as well as the values.
  EXPECT_EQ(BytesOf(p), bytes);
}

// The two reals first, then the units, then the two bytes; the byte stored last is the first in memory.
TEST_F(OutputParams, DWGDXFParamReadsItsStoredForm)
{
  Bytes bytes = Hex("00 00 00 00 00 00 E0 3F " + kRealLimits +  // value 0.5
                    "00 00 00 00 00 00 04 40 " + kRealLimits +  // 'iprm' 2.5
                    "03 00 00 00 "                              // units: automatic
                    "01 02");                                   // the two bytes
  // Two reals of 24 bytes, four bytes of units and two single bytes: 48 + 4 + 2 = 54.
  ASSERT_EQ(bytes.size(), 54u);
  DWGDXFParam p;
  ASSERT_EQ(ReadBytes(p, bytes), 0);
  EXPECT_EQ(p.fValue.Get(), 0.5);
  EXPECT_EQ(p.fIprm.Get(), 2.5);
  EXPECT_EQ(p.fUnits, DWGDXFParam::kAutomatic);
  EXPECT_EQ(p.fByte1, 1);
  EXPECT_EQ(p.fByte2, 2);
  EXPECT_EQ(BytesOf(p), bytes);
}

TEST_F(OutputParams, ImportParamStoredForm)
{
  ImportParam p;
  // Both fonts are set by hand so that the expected bytes do not depend on the state of the font
  // table. Different numbers also show which font is stored first.
  p.fTextFont.Set(3);
  p.fDimensionFont.Set(4);
  p.fFrames = 0;
  // 24 bytes of ratio, 24 of length, 6 for each font and 9 switches make 69. The frames switch is
  // the sixth, hence the single 00 among the last nine bytes.
  Bytes expected = Hex("00 00 00 00 00 00 F0 3F " + kRealLimits +  // ratio 1.0
                       "00 00 00 00 00 40 8F 40 "                   // length 1000, within ±2e20
                       "40 8C B5 78 1D AF 25 C4  40 8C B5 78 1D AF 25 44 "
                       "03 00 " + kShortLimits +                    // text font
                       "04 00 " + kShortLimits +                    // dimension font
                       "01 01 01 01 01 00 01 01 01");               // the nine switches, frames off
  EXPECT_EQ(BytesOf(p), expected);
}

TEST_F(OutputParams, PrintingDefaults)
{
  PrintingParam p;
  EXPECT_EQ(std::int16_t(p.fPagesAcross), 1);
  EXPECT_EQ(std::int16_t(p.fPagesDown), 1);
  EXPECT_EQ(p.fFrameShown, 0);
  EXPECT_EQ(std::uint32_t(p.fFrameColour), ColorFromClut(3));
  EXPECT_EQ(p.fColourByPen, 0);
  EXPECT_EQ(p.fWidthsKept, 1);
  const double widths[] = {0.13, 0.19, 0.25, 0.35, 0.5};
  for (int i = 0; i < PrintingParam::kPens; ++i) {
    EXPECT_EQ(p.fPenWidths[i].Get(), widths[i]) << "pen " << i + 1;
    // A new record's widths have gMinAbsReel as lower limit, whereas the hand-made form above
    // brings its own limits with it.
    EXPECT_EQ(p.fPenWidths[i].Min(), EValue::gMinAbsReel) << "pen " << i + 1;
    // Pens 1 to 5 take the colour table entries 250 to 254.
    EXPECT_EQ(std::uint32_t(p.fPenColours[i]), ColorFromClut(std::int16_t(250 + i))) << "pen " << i + 1;
  }
}

TEST_F(OutputParams, PensGiveTheirColourAndWidthToLines)
{
  // These three colours differ from each other and from the pen colours 0x100 to 0x104, so a
  // result tells which rule produced it.
  const std::uint32_t plane = 0x00FF00;
  const std::uint32_t selection = 0xFF00FF;
  const std::uint32_t other = 0x123456;
  struct Case {
    const char* what;
    std::uint8_t colourByPen;
    std::uint8_t widthsKept;
    std::int32_t width;
    std::uint32_t colour;
    std::int32_t expectWidth;
    std::uint32_t expectColour;
  };
  PrintingParam p;
  for (int i = 0; i < PrintingParam::kPens; ++i)
    p.fPenColours[i].Set(0x100u + std::uint32_t(i));
  // The line width serves as a pen index from 0: width 2 picks the third pen, 0x102. Out-of-range
  // widths are limited to 0..4 for the colour lookup alone, so 7 gives 0x104 and the width itself
  // stays 7.
  const Case cases[] = {
      {"switches off: nothing changes", 0, 1, 3, other, 3, other},
      {"pen colour of the width", 1, 1, 2, other, 2, 0x102},
      {"a width beyond the pens takes pen 5", 1, 1, 7, other, 7, 0x104},
      {"a negative width takes pen 1", 1, 1, -2, other, -2, 0x100},
      {"the selection colour is kept", 1, 1, 2, selection, 2, selection},
      {"the working-plane colour is kept", 1, 1, 2, plane, 2, plane},
      {"widths off: every line is thin", 0, 0, 4, other, 0, other},
      {"both: colour of the line's own pen, then thin", 1, 0, 3, other, 0, 0x103},
  };
  for (const Case& c : cases) {
    p.fColourByPen = c.colourByPen;
    p.fWidthsKept = c.widthsKept;
    std::int32_t width = c.width;
    std::uint32_t colour = c.colour;
    // The colour must be chosen before the width is cleared. In the last case width 3 gives 0x103
    // and then becomes 0; in the opposite order it would give 0x100.
    p.ApplyToPen(&width, &colour, plane, selection);
    EXPECT_EQ(width, c.expectWidth) << c.what;
    EXPECT_EQ(colour, c.expectColour) << c.what;
  }
}

TEST_F(OutputParams, PostScriptLineWidthsFollowThePens)
{
  // Without a printing record the widths fall back to a fixed series.
  ResetPostScriptOptions(nullptr);
  const double fixed[] = {0, 3, 6, 9, 12};
  for (int i = 0; i < PrintingParam::kPens; ++i)
    EXPECT_EQ(gPostScriptLineWidths[i], fixed[i]) << "pen " << i + 1;

  PrintingParam p;
  // Pen 5 moves off its default of 0.5, so 7.0 below can come only from this record and not from
  // the defaults.
  p.fPenWidths[4].Set(0.7);
  ResetPostScriptOptions(&p);
  // Each PostScript width is ten times the pen's width, for example 0.13 gives 1.3. The product
  // may round, so the comparison allows for a few last-place units.
  const double fromPens[] = {1.3, 1.9, 2.5, 3.5, 7.0};
  for (int i = 0; i < PrintingParam::kPens; ++i)
    EXPECT_DOUBLE_EQ(gPostScriptLineWidths[i], fromPens[i]) << "pen " << i + 1;
}

namespace {

std::vector<std::string> FontsWithTimes()
{
  return {"Helvetica", "Times", "Courier"};
}

// "Times New Roman" begins with the wanted name but is not equal to it, so the lookup must not
// accept it.
std::vector<std::string> FontsWithoutTimes()
{
  return {"Helvetica", "Times New Roman", "Courier"};
}

// Each case builds the program's font table from its own font list, and puts the table back in its
// state before launch afterwards.
class ImportFonts : public testing::Test {
protected:
  void TearDown() override
  {
    fFonts.reset();
    // The global table is destroyed and built again at the same address. The two steps belong
    // together, since later tests use that same object.
    gFontes.~Fontes();
    new (&gFontes) Fontes();
  }

  void BuildFontTable(FontListBackend::Lister lister)
  {
    // The member keeps the backend alive for as long as the test uses the table. On a second call
    // the new backend is constructed before the assignment destroys the old one.
    fFonts = std::make_unique<FontListBackend>(lister);
    // Init comes after the backend is in place, so that the table is filled from this lister's
    // names.
    gFontes.Init();
  }

  std::unique_ptr<FontListBackend> fFonts;
};

}  // namespace

TEST_F(ImportFonts, BeforeTheFontTableIsBuiltBothFontsAreOne)
{
  // Init has not run here, so both fonts take the value 1 instead of the result of a lookup.
  ImportParam p;
  EXPECT_EQ(std::int16_t(p.fTextFont), 1);
  EXPECT_EQ(std::int16_t(p.fDimensionFont), 1);
  EXPECT_EQ(p.fRatio.Get(), 1.0);
  EXPECT_EQ(p.fLength.Get(), 1000);
  for (std::uint8_t on : {p.fLines, p.fCircles, p.fTexts, p.fDimensions, p.fAccessories, p.fFrames, p.fAreas,
                          p.fBlocks, p.fOpenings})
    EXPECT_EQ(on, 1);
}

TEST_F(ImportFonts, TextFontIsTimesByNameAndZeroWithoutIt)
{
  BuildFontTable(FontsWithTimes);
  // The fonts are looked up when the record is constructed, so the table has to be built first.
  ImportParam with;
  EXPECT_EQ(std::int16_t(with.fTextFont), 2);
  // No installed font has the number 0.
  EXPECT_EQ(std::int16_t(with.fDimensionFont), 0);

  BuildFontTable(FontsWithoutTimes);
  // A new record is needed after the rebuild, because the first one already holds the number it
  // found.
  ImportParam without;
  EXPECT_EQ(std::int16_t(without.fTextFont), 0);
}
