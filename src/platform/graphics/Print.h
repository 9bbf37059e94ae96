// Printing: the print job with its page setup and print dialogs, page rectangles and resolution,
// and the page loop that draws each page through a port; a job can print into a PDF file.
#pragma once

#include "platform/graphics/Port.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace platform {

inline constexpr std::int16_t kPrintNoError = 0;
inline constexpr std::int16_t kPrintNoPrinter = -43;   // no printer to print on, and no file to print into
inline constexpr std::int16_t kPrintFailed = -36;      // the printer or the file could not be written
inline constexpr std::int16_t kPrintNoBackend = -1;

struct PageRange {
  int first = 1;
  int last = 1;
};

// One print job: the printer or PDF file, its page setup and the pages to print.
// Rectangles are in printer dots.
class PrintJob {
 public:
  virtual ~PrintJob() = default;

  // kPrintNoPrinter when the system has no printer and no output file was given (in the print dialog
  // or through SetOutputPdfFile), else kPrintNoError.
  virtual std::int16_t Error() const = 0;
  // Prints into this PDF file instead of a printer.
  virtual void SetOutputPdfFile(const std::filesystem::path& file) = 0;

  virtual int HorizontalResolution() const = 0;  // dots per inch
  virtual int VerticalResolution() const = 0;
  // The printable part of a page, relative to the paper's top-left corner; and the whole paper.
  virtual PortRect PageRect() const = 0;
  virtual PortRect PaperRect() const = 0;
  // With a full page the printable part is the whole paper (no margins).
  virtual void SetFullPage(bool full) = 0;
  // The paper by its size in millimetres, in portrait; sizes that are not positive are ignored.
  virtual void SetPaperSize(double widthMillimetres, double heightMillimetres) = 0;
  // The paper's size in millimetres, in portrait, whatever the orientation.
  virtual void GetPaperSize(double& widthMillimetres, double& heightMillimetres) const = 0;
  virtual void SetLandscape(bool landscape) = 0;
  virtual bool IsLandscape() const = 0;

  virtual PageRange GetPageRange() const = 0;
  virtual void SetPageRange(PageRange range) = 0;

  // The page setup and print dialogs, through the installed dialogs (see SetPrintDialogs);
  // false when the user cancels.
  virtual bool RunPageSetupDialog() = 0;
  virtual bool RunPrintDialog() = 0;

  // The page loop: for every page of the range, a port on that page whose origin is the top-left of
  // the printable part, in printer dots; drawPage draws the page. Answers kPrintNoError, or the
  // error that kept the job from printing.
  virtual std::int16_t Print(const std::function<void(int page, Port& port)>& drawPage) = 0;
};

// The dialogs a print job shows; tests install their own to answer without a user.
class PrintDialogs {
 public:
  virtual ~PrintDialogs() = default;
  virtual bool RunPageSetup(PrintJob& job) = 0;
  virtual bool RunPrint(PrintJob& job) = 0;
};

// Installs dialogs used by every print job instead of the system's (not owned); null puts the
// system's back.
void SetPrintDialogs(PrintDialogs* dialogs);
PrintDialogs* GetPrintDialogs();

// A job on the system's default printer; null when no graphics backend is installed.
std::unique_ptr<PrintJob> CreatePrintJob();

}  // namespace platform
