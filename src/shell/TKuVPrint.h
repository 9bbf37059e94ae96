// Printing a document: the sheet grid and its arithmetic, the invisible printing view and the
// print handler that draws each page of the grid through the printer drawing.
#pragma once

#include "foundation/XPoint.h"
#include "shell/TKuVView.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>

class TDessinPrinter;
class TKuvDoc;
namespace platform {
class Port;
class PrintJob;
}  // namespace platform

// Model units (1/100 mm) per printer dot at a print scale and a resolution in dots per inch.
double ModelUnitsPerDot(double printScale, int dotsPerInch);
// The scale pair that makes one printer dot px model units: (k, px × k truncated), k = 100000 below
// 10, 10000 below 100, else 1000.
std::pair<std::int32_t, std::int32_t> PrintScalePair(double px);

// The grid of sheets a document prints on: pages across and down, the printable page size in dots,
// the model units per dot in each direction and the print origin at the grid's centre.
struct PrintGrid {
  int across = 1;
  int down = 1;
  int pageWidth = 0;   // H, dots
  int pageHeight = 0;  // V, dots
  double px = 1.0;
  double py = 1.0;
  XPoint2 origin;

  int PageCount() const { return across * down; }
  // The centre of sheet i across (1 at the left) and j down (1 at the bottom), in model units.
  XPoint2 PageCentre(int i, int j) const;
  // Half the width and half the height of one sheet, in model units.
  XPoint2 PageHalfSize() const;
  // The sheet of a printed page (1 the top-left sheet, then along each row): i across, j from the bottom.
  std::pair<int, int> SheetOfPage(int page) const;
};

// The view of a document whose drawing is the printer drawing: the size of the sheet grid, never
// shown and never in a window ('bvpr').
class TKuVViewPrint : public TKuVView {
public:
  TKuVViewPrint();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override { return 'bvpr'; }
  TDessinPrinter* GetPrinterDessin() const;

private:
  TKuVViewPrint(const TKuVViewPrint& other) = default;
};

// Prints a document on the grid of sheets of its printing settings at its print scale, each page
// drawn by the database drawing pass on the printing view's drawing, clipped to its sheet.
class TKuVPrintHandler {
public:
  TKuVPrintHandler(TKuvDoc* doc, TKuVViewPrint* view);
  ~TKuVPrintHandler();

  // The print job, made at the first use; null when no graphics backend can make one.
  platform::PrintJob* GetJob();
  // Page setup (176, Option: the print-framing tool instead) and printing through the print dialog
  // (177, 178), which offers a PDF file when the system has no printer. General message 6 when no
  // print job can be made, or when the dialog is accepted with neither a printer nor a file.
  // Answers 0 or the framing tool's error.
  std::int16_t DoPrintCommand(std::int16_t command);
  std::int16_t GetLastCommand() const { return fLastCommand; }
  // The print dialog offering the pages of the grid; false when cancelled.
  bool PoseJobDialog();
  // Prints every page of the job's range; the job's code.
  std::int16_t Print();
  // Prints the whole grid without a dialog; without a printer, general message 6.
  std::int16_t PrintAll();
  // One page of the grid on its port.
  void DrawPageInterior(int page, platform::Port& port);
  // The grid of the document's settings on the job's pages; false without a job or a document.
  bool GetGrid(PrintGrid& grid);
  // Prints into this PDF file instead of a printer.
  void SetOutputPdfFile(const std::filesystem::path& file);

private:
  // The paper of the page setup just accepted becomes the document's.
  void KeepPageSetup();
  // The print-framing tool made the document's active tool, in place of the page-setup dialog.
  std::int16_t StartFramingTool();

  TKuvDoc* fDoc;
  TKuVViewPrint* fView;
  std::unique_ptr<platform::PrintJob> fJob;
  std::int16_t fLastCommand = 0;
};

// The print origin and print scale of a document's database.
XPoint2 GetPrintOrigin(const TKuvDoc& doc);
// Setting the origin is the user's choice of it: the print is no longer centred on the drawing.
void SetPrintOrigin(TKuvDoc& doc, const XPoint2& origin);
bool HasPrintOrigin(const TKuvDoc& doc);
// The centre of what the document draws, as its drawing view projects it; (0, 0) for an empty one.
XPoint2 DrawingCentre(TKuvDoc& doc);
double GetPrintScale(const TKuvDoc& doc);
void SetPrintScale(TKuvDoc& doc, double scale);

// Print jobs made from now on print into this PDF file instead of a printer (empty: a printer again).
void SetPrintDestination(const std::filesystem::path& pdf);

// Hands the document's print commands to its print handler (DocumentPrintingRegistration).
void RegisterDocumentPrinting();
