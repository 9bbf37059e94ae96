// Settings records of output and exchange: printing pens and page tiling, the import settings, the
// DWG/DXF exchange settings, and the PostScript line widths taken from the printing pens.
#pragma once

#include "database/Param.h"
#include "foundation/ELBDD.h"
#include "foundation/EValue.h"

#include <cstdint>

// Printing settings of a document: page tiling, print frame and the five printing pens (207 bytes stored).
class PrintingParam : public StoredRecord<PrintingParam> {
public:
  static constexpr int kPens = 5;

  // The controls of pen i (0 to 4) are the code given here plus i + 1 (the last character is the digit).
  enum Control : std::uint32_t {
    kControlPagesAcross = 'nbph',
    kControlPagesDown = 'nbpv',
    kControlFrameShown = 'cadv',
    kControlFrameColour = 'coul',
    kControlColourByPen = 'scol',
    kControlWidthsKept = 'sepa',
    kControlPenWidth = 'epa0',
    kControlPenColour = 'col0',
  };

  PrintingParam();

  // The pen (0 to 4) of a line of that width index.
  static int PenOf(std::int32_t width);

  // What a device that applies the document's display options draws a line with: with fColourByPen
  // on, a colour other than the working-plane and selection colours becomes the colour of the line's
  // pen; with fWidthsKept off, the width becomes 0.
  void ApplyToPen(std::int32_t* width, std::uint32_t* colour, std::uint32_t workingPlaneColour,
                  std::uint32_t selectionColour);

  // Colours are read through the file's colour conversion.
  template <class Walker>
  void VisitStored(Walker& w);

  EShort fPagesAcross;
  EShort fPagesDown;
  std::uint8_t fFrameShown;
  EULong fFrameColour;
  std::uint8_t fColourByPen;
  std::uint8_t fWidthsKept;
  EReel fPenWidths[kPens];  // stored interleaved with the colours, pen by pen
  EULong fPenColours[kPens];
  // The paper chosen in page setup, in millimetres in portrait (0: the printer's own), and its
  // orientation. Not in the settings sequence: a document keeps them beside its settings, so that
  // the preference files and the documents of other versions keep their layout.
  double fPaperWidth = 0.0;
  double fPaperHeight = 0.0;
  std::uint8_t fPaperLandscape = 0;
};

// Settings of the importers of the older drawing formats (69 bytes stored, in the application
// preference file).
class ImportParam : public StoredRecord<ImportParam> {
public:
  enum Control : std::uint32_t {
    kControlRatio = 'rapp',
    kControlTextFont = 'pol1',
    kControlDimensionFont = 'pol2',
    kControlLines = 'line',
    kControlCircles = 'circ',
    kControlTexts = 'text',
    kControlDimensions = 'cota',
    kControlAccessories = 'acce',
    kControlFrames = 'huis',
    kControlAreas = 'area',
    kControlBlocks = 'bloc',
    kControlOpenings = 'open',
  };

  // The font that imported texts take by default.
  static constexpr const char* kTextFontName = "Times";
  // The font number that imported dimensions take by default.
  static constexpr std::int16_t kDimensionFontNumber = 0;

  // Once the program's font table is built, the two fonts are looked up in it; before, both are 1.
  ImportParam();

  template <class Walker>
  void VisitStored(Walker& w);

  EReel fRatio;  // scale applied by the importers
  ELBDD fLength;
  EShort fTextFont;  // 1-based index in the font table
  EShort fDimensionFont;
  std::uint8_t fLines;
  std::uint8_t fCircles;
  std::uint8_t fTexts;
  std::uint8_t fDimensions;
  std::uint8_t fAccessories;
  std::uint8_t fFrames;  // the importer does not consult it
  std::uint8_t fAreas;
  std::uint8_t fBlocks;
  std::uint8_t fOpenings;
};

// Settings of the DWG/DXF exchange page (54 bytes stored, in the application preference file).
class DWGDXFParam : public StoredRecord<DWGDXFParam> {
public:
  enum Control : std::uint32_t {
    kControlIprm = 'iprm',
    kControlMetric = 'metr',
    kControlEnglish = 'engl',
    kControlAutomatic = 'auto',
  };

  enum Units : std::int32_t { kMetric = 1, kEnglish = 2, kAutomatic = 3 };

  DWGDXFParam();

  template <class Walker>
  void VisitStored(Walker& w);

  std::uint8_t fByte2;  // stored last
  EReel fValue;
  EReel fIprm;
  std::int32_t fUnits;
  std::uint8_t fByte1;
};

// The line widths of the PostScript output, one per printing pen.
extern double gPostScriptLineWidths[PrintingParam::kPens];

// Sets the PostScript line widths to 0, 3, 6, 9 and 12, then, when given a record, to each of its pen
// widths times 10.
void ResetPostScriptOptions(PrintingParam* param);
