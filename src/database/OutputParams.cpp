// Defaults and stored orders of the printing, import and DWG/DXF settings; the PostScript line widths.
#include "database/OutputParams.h"

#include "database/ParamFields.h"
#include "foundation/Fontes.h"

#include <algorithm>

// Gives the printing, import and DWG/DXF records their defaults and their stored field order. Each
// VisitStored is the one list that reading, writing and sizing all walk, so moving a call changes
// the file layout. ApplyToPen and ResetPostScriptOptions put the pen settings to use, the second
// by filling this shared table, which keeps its values until the next reset.
double gPostScriptLineWidths[PrintingParam::kPens] = {0, 3, 6, 9, 12};

namespace {

EULong Colour(std::int16_t number)
{
  return EULong(ColorFromClut(number));
}

constexpr double kDefaultPenWidths[PrintingParam::kPens] = {0.13, 0.19, 0.25, 0.35, 0.5};
constexpr std::int16_t kDefaultPenColours[PrintingParam::kPens] = {250, 251, 252, 253, 254};

}  // namespace

// ---------------------------------------------------------------------------------------------
// PrintingParam

PrintingParam::PrintingParam()
    : fPagesAcross(1),
      fPagesDown(1),
      fFrameShown(0),
      fFrameColour(Colour(3)),
      fColourByPen(0),
      fWidthsKept(1)
{
  for (int i = 0; i < kPens; ++i) {
    fPenWidths[i] = EReel(kDefaultPenWidths[i]);
    // The default is a palette number; the field holds the colour it converts to.
    fPenColours[i] = Colour(kDefaultPenColours[i]);
  }
}

template <class Walker>
void PrintingParam::VisitStored(Walker& w)
{
  w.Field(fPagesAcross);
  w.Field(fPagesDown);
  w.Field(fFrameShown);
  w.Colour(fFrameColour);
  w.Field(fColourByPen);
  w.Field(fWidthsKept);
  // Width and colour alternate in the file although they sit in two arrays. Two separate loops
  // would store the same number of bytes in another order, and existing files would be misread.
  for (int i = 0; i < kPens; ++i) {
    w.Field(fPenWidths[i]);
    w.Colour(fPenColours[i]);
  }
}

template class StoredRecord<PrintingParam>;

int PrintingParam::PenOf(std::int32_t width)
{
  // A width outside 0 to 4 takes the nearest pen, so the result can index the pen arrays: -1 gives
  // pen 0 and 7 gives pen 4.
  return static_cast<int>(std::clamp<std::int32_t>(width, 0, kPens - 1));
}

void PrintingParam::ApplyToPen(std::int32_t* width, std::uint32_t* colour, std::uint32_t workingPlaneColour,
                               std::uint32_t selectionColour)
{
  // The colour must be chosen before the width is cleared below; in the other order, with widths
  // not kept, each recoloured line would take the colour of pen 0.
  if (fColourByPen && *colour != workingPlaneColour && *colour != selectionColour)
    *colour = fPenColours[PenOf(*width)];
  if (!fWidthsKept)
    *width = 0;
}

void ResetPostScriptOptions(PrintingParam* param)
{
  for (int i = 0; i < PrintingParam::kPens; ++i)
    gPostScriptLineWidths[i] = 3.0 * i;
  if (!param)
    return;
  // A pen width of 0.5 becomes 5 here, replacing the 12 set above for the last pen.
  for (int i = 0; i < PrintingParam::kPens; ++i)
    gPostScriptLineWidths[i] = param->fPenWidths[i].Get() * 10;
}

// ---------------------------------------------------------------------------------------------
// ImportParam

ImportParam::ImportParam()
    : fRatio(1.0),
      fLength(1000),
      fTextFont(1),
      fDimensionFont(1),
      fLines(1),
      fCircles(1),
      fTexts(1),
      fDimensions(1),
      fAccessories(1),
      fFrames(1),
      fAreas(1),
      fBlocks(1),
      fOpenings(1)
{
  if (gFontes.IsUnavailable())
    return;
  // The text font is found by name and the dimension font by number; both fields receive an index
  // in the font table.
  gFontes.NameToInd(kTextFontName, &fTextFont);
  gFontes.RefToInd(kDimensionFontNumber, &fDimensionFont);
}

template <class Walker>
void ImportParam::VisitStored(Walker& w)
{
  w.Field(fRatio);
  w.Field(fLength);
  w.Field(fTextFont);
  w.Field(fDimensionFont);
  w.Field(fLines);
  w.Field(fCircles);
  w.Field(fTexts);
  w.Field(fDimensions);
  w.Field(fAccessories);
  w.Field(fFrames);
  w.Field(fAreas);
  w.Field(fBlocks);
  w.Field(fOpenings);
}

template class StoredRecord<ImportParam>;

// ---------------------------------------------------------------------------------------------
// DWGDXFParam

DWGDXFParam::DWGDXFParam() : fByte2(0), fValue(1.0), fIprm(1.0), fUnits(kMetric), fByte1(0) {}

template <class Walker>
void DWGDXFParam::VisitStored(Walker& w)
{
  // This order, not the order of declaration, fixes the file: fByte2 is the first member but the
  // last byte stored.
  w.Field(fValue);
  w.Field(fIprm);
  w.Field(fUnits);
  w.Field(fByte1);
  w.Field(fByte2);
}

template class StoredRecord<DWGDXFParam>;
