// Print jobs on QPrinter: page geometry, the page setup and print dialogs, and the page loop.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/PainterPort.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace platform::qt {

namespace {

// Runs a print job on one QPrinter, which holds the paper, orientation, resolution and output
// format, while the job keeps the page range itself. Callers set up the paper and range directly
// or through the two dialogs, then call Print, which checks Error, opens a painter on the printer
// and hands each page to a callback through a fresh port. Settings that affect page geometry
// belong before the callback's layout, because the rectangles are read from the printer at the
// time of the call.
PortRect ToPortRect(const QRectF& r)
{
  // QRectF's right and bottom are left plus width and top plus height, without the one-pixel
  // shortfall of QRect, so no correction is added.
  return PortRect{r.left(), r.top(), r.right(), r.bottom()};
}

class QtPrintJob : public PrintJob {
 public:
  // Without a system printer the job stands on Qt's PDF printer: page setup has its paper sizes, and
  // the print dialog offers a PDF file to print into.
  QtPrintJob() : printer_(QPrinter::HighResolution)
  {
    if (QPrinterInfo::availablePrinters().isEmpty())
      printer_.setOutputFormat(QPrinter::PdfFormat);
  }

  // A PDF job counts as having no printer until it has a file name; otherwise the system's printer
  // list is asked afresh on each call.
  std::int16_t Error() const override
  {
    if (printer_.outputFormat() == QPrinter::PdfFormat)
      return printer_.outputFileName().isEmpty() ? kPrintNoPrinter : kPrintNoError;
    return QPrinterInfo::availablePrinters().isEmpty() ? kPrintNoPrinter : kPrintNoError;
  }

  void SetOutputPdfFile(const std::filesystem::path& file) override
  {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QString::fromStdString(file.string()));
  }

  void SetPaperSize(double widthMillimetres, double heightMillimetres) override
  {
    // The negated comparisons also reject NaN; a rejected size leaves the earlier paper in place.
    if (!(widthMillimetres > 0.0) || !(heightMillimetres > 0.0) || !std::isfinite(widthMillimetres)
        || !std::isfinite(heightMillimetres))
      return;
    printer_.setPageSize(QPageSize(QSizeF(widthMillimetres, heightMillimetres), QPageSize::Millimeter));
  }

  void GetPaperSize(double& widthMillimetres, double& heightMillimetres) const override
  {
    // The page size ignores orientation: A4 set to landscape still reads 210 by 297.
    const QSizeF size = printer_.pageLayout().pageSize().size(QPageSize::Millimeter);
    widthMillimetres = size.width();
    heightMillimetres = size.height();
  }

  int HorizontalResolution() const override { return printer_.resolution(); }
  int VerticalResolution() const override { return printer_.resolution(); }
  PortRect PageRect() const override { return ToPortRect(printer_.pageRect(QPrinter::DevicePixel)); }
  PortRect PaperRect() const override { return ToPortRect(printer_.paperRect(QPrinter::DevicePixel)); }
  void SetFullPage(bool full) override { printer_.setFullPage(full); }

  void SetLandscape(bool landscape) override
  {
    printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }

  bool IsLandscape() const override { return printer_.pageLayout().orientation() == QPageLayout::Landscape; }

  PageRange GetPageRange() const override { return range_; }

  void SetPageRange(PageRange range) override
  {
    // Kept even when the printer refuses it: 0 to 4 later prints pages 1 to 4, and 3 to 2 prints
    // nothing.
    range_ = range;
    if (range.first >= 1 && range.last >= range.first)
      printer_.setFromTo(range.first, range.last);
  }

  bool RunPageSetupDialog() override
  {
    if (PrintDialogs* dialogs = GetPrintDialogs())
      return dialogs->RunPageSetup(*this);
    QPageSetupDialog dialog(&printer_);
    return dialog.exec() == QDialog::Accepted;
  }

  bool RunPrintDialog() override
  {
    if (PrintDialogs* dialogs = GetPrintDialogs())
      return dialogs->RunPrint(*this);
    QPrintDialog dialog(&printer_);
    dialog.setMinMax(1, std::max(range_.last, 1));
    if (dialog.exec() != QDialog::Accepted)
      return false;
    // The range changes only when the person picked pages; from 3 with a last page of 0 becomes 3
    // to 3.
    if (printer_.printRange() == QPrinter::PageRange && printer_.fromPage() >= 1)
      range_ = PageRange{printer_.fromPage(), std::max(printer_.fromPage(), printer_.toPage())};
    return true;
  }

  std::int16_t Print(const std::function<void(int page, Port& port)>& drawPage) override
  {
    if (std::int16_t error = Error())
      return error;
    const int first = std::max(range_.first, 1);
    if (range_.last < first)
      return kPrintNoError;
    QPainter painter;
    if (!painter.begin(&printer_))
      return kPrintFailed;
    for (int page = first; page <= range_.last; ++page) {
      // begin already opened the first sheet, so pages 3 to 5 need just two newPage calls.
      if (page > first && !printer_.newPage()) {
        painter.end();
        return kPrintFailed;
      }
      PainterPort port(&painter, kPrintCoordinateLimit);
      // Keeps one page's transform, clip and pen from reaching the next.
      painter.save();
      drawPage(page, port);
      painter.restore();
    }
    return painter.end() ? kPrintNoError : kPrintFailed;
  }

 private:
  QPrinter printer_;
  PageRange range_;
};

}  // namespace

std::unique_ptr<PrintJob> MakePrintJob()
{
  return std::make_unique<QtPrintJob>();
}

}  // namespace platform::qt
