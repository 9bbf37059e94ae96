// Printing a document: the sheet grid on screen, the printing view and the print handler.
#include "shell/TKuVPrint.h"

#include "database/BaseDD.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "drawing/DrawPort.h"
#include "drawing/Projection.h"
#include "drawing/TDessinPrinter.h"
#include "foundation/Messages.h"
#include "platform/framework/Application.h"
#include "platform/graphics/Print.h"
#include "shell/ElementCommands.h"
#include "shell/PostedCommands.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <cmath>

namespace {

// Prints a document as a grid of sheets laid edge to edge around a print origin. GetGrid is the
// common source of the layout: it combines the document's preferences, origin and scale with the
// print job's paper and resolution, and both the printed pages and the frame on screen are
// computed from it. A print command goes from the document to its TKuVPrintHandler, which runs a
// dialog and then Print; the job calls DrawPageInterior for each page. Files to be printed at
// launch skip the dialog and go through PrintAll. Origin and scale are stored in the document's
// annex parameters.
constexpr std::int16_t kMsgNoPrinter = 6;
constexpr std::uint32_t kFramingToolCommand = 32305;
// Hundredths of a millimetre in an inch.
constexpr double kModelUnitsPerInch = 2540.0;

// Read only when a handler first makes its job, so a later change does not reach jobs that already
// exist.
std::filesystem::path gPrintDestination;

// The document's print commands reach its print handler.
class HandlerPrinting : public DocumentPrinting {
public:
  bool DoPrintCommand(TKuvDoc& doc, platform::CommandNumber command) override
  {
    TKuVPrintHandler* handler = doc.GetPrintHandler();
    // False means the document has no print handler. With a handler the answer is true, even when
    // the user cancels or printing fails.
    if (handler == nullptr)
      return false;
    handler->DoPrintCommand(static_cast<std::int16_t>(command));
    return true;
  }
};

// The paper the document keeps from page setup, when it keeps one.
void ApplyPageSetup(platform::PrintJob& job, const PrintingParam& printing)
{
  // A width or height of 0 means that no paper was kept, and the job's own paper and orientation
  // are left alone.
  if (printing.fPaperWidth <= 0.0 || printing.fPaperHeight <= 0.0)
    return;
  double width = 0.0, height = 0.0;
  job.GetPaperSize(width, height);
  if (width != printing.fPaperWidth || height != printing.fPaperHeight)
    job.SetPaperSize(printing.fPaperWidth, printing.fPaperHeight);
  if (job.IsLandscape() != (printing.fPaperLandscape != 0))
    job.SetLandscape(printing.fPaperLandscape != 0);
}

// Half a sheet in dots, truncated as the grid is laid out.
double HalfDots(int dots)
{
  return static_cast<double>(dots / 2);
}

}  // namespace

// At scale 100 and 600 dots per inch one dot covers 100 * 2540 / 600, about 423.33 model units. A
// resolution of 0 gives 0, which GetGrid rejects.
double ModelUnitsPerDot(double printScale, int dotsPerInch)
{
  return dotsPerInch > 0 ? printScale * kModelUnitsPerInch / dotsPerInch : 0.0;
}

// Expresses px as two integers whose quotient is px. The factor shrinks as px grows, to keep
// digits without leaving 32 bits: 4.23333 gives {100000, 423333} and 423.333 gives {1000, 423333}.
std::pair<std::int32_t, std::int32_t> PrintScalePair(double px)
{
  const std::int32_t k = px < 10 ? 100000 : px < 100 ? 10000 : 1000;
  return {k, static_cast<std::int32_t>(std::trunc(px * k))};
}

// Sheets are numbered from 1, i from left to right and j from bottom to top, evenly about the
// origin. With three across and a width of 4961 dots the centres lie at -4961, 0 and 4961 dots.
// The division is done in integers, so with two across they lie at -2480 and 2480.
XPoint2 PrintGrid::PageCentre(int i, int j) const
{
  return {origin.x + static_cast<double>(((1 - across) + 2 * (i - 1)) * pageWidth / 2) * px,
          origin.y + static_cast<double>(((1 - down) + 2 * (j - 1)) * pageHeight / 2) * py};
}

XPoint2 PrintGrid::PageHalfSize() const
{
  return {HalfDots(pageWidth) * px, HalfDots(pageHeight) * py};
}

// Pages start at 1 and run along the rows from the top, while j counts from the bottom, hence the
// subtraction. With 2 across and 3 down, page 1 is sheet (1, 3), page 4 is (2, 2) and page 6 is
// (2, 1).
std::pair<int, int> PrintGrid::SheetOfPage(int page) const
{
  const int index = page - 1;
  return {index % across + 1, down - index / across};
}

// Needs a document with a database, as do the other accessors of the annex parameters here;
// GetGrid checks for one before calling them.
XPoint2 GetPrintOrigin(const TKuvDoc& doc)
{
  const AnnexParam& annex = doc.GetBase()->GetAnnexParam();
  return {annex.fReserve1, annex.fReserve2};
}

void SetPrintOrigin(TKuvDoc& doc, const XPoint2& origin)
{
  AnnexParam& annex = doc.GetBase()->GetAnnexParam();
  annex.fReserve1 = origin.x;
  annex.fReserve2 = origin.y;
  // The flag lets a chosen origin of exactly (0, 0) be told from one that was never set.
  annex.fPrintOriginChosen = 1;
}

bool HasPrintOrigin(const TKuvDoc& doc)
{
  const AnnexParam& annex = doc.GetBase()->GetAnnexParam();
  // Documents written before the choice was kept hold an origin other than 0 only when one was set.
  return annex.fPrintOriginChosen != 0 || annex.fReserve1 != 0.0 || annex.fReserve2 != 0.0;
}

XPoint2 DrawingCentre(TKuvDoc& doc)
{
  BaseDD* base = doc.GetBase();
  TKuVView* view = doc.GetDrawingView();
  TDessin* screen = view != nullptr ? view->PeekDessin() : nullptr;
  Projection* projection = screen != nullptr ? screen->GetProj() : nullptr;
  XPoint3 min, max;
  // An empty drawing, or one without an extent, gives the default point. The extent is asked for
  // only once a database with elements is known to exist.
  if (base == nullptr || base->GetNbElem() == 0 || base->GetEncombrement(&min, &max) == 0)
    return {};
  // The box's eight corners as the view projects them: the printed page shows that projection.
  const std::optional<Rect2> box =
      projection != nullptr ? ProjectedBox(*projection, min, max) : Rect2{min.x, min.y, max.x, max.y};
  // A corner that cannot be projected to a finite place would spoil the origin and so every
  // sheet's position, so the default point is used instead.
  if (!box || !std::isfinite(box->xmin) || !std::isfinite(box->ymin) || !std::isfinite(box->xmax)
      || !std::isfinite(box->ymax))
    return {};
  return {(box->xmin + box->xmax) / 2, (box->ymin + box->ymax) / 2};
}

double GetPrintScale(const TKuvDoc& doc)
{
  return doc.GetBase()->GetAnnexParam().fReserve3;
}

void SetPrintScale(TKuvDoc& doc, double scale)
{
  doc.GetBase()->GetAnnexParam().fReserve3 = scale;
}

void SetPrintDestination(const std::filesystem::path& pdf)
{
  gPrintDestination = pdf;
}

void RegisterDocumentPrinting()
{
  // Static, because only its address is registered and it must stay valid after this function
  // returns.
  static HandlerPrinting printing;
  DocumentPrintingRegistration::Set(&printing);
}

TKuVViewPrint::TKuVViewPrint() : TKuVView(std::make_shared<TDessinPrinter>())
{
  // The drawing starts with no area; DrawPageInterior gives it the size of a sheet before each
  // page.
  PeekDessin()->ITDessinDevice(this, 0, 0);
}

std::unique_ptr<platform::TView> TKuVViewPrint::Clone() const
{
  return std::unique_ptr<platform::TView>(new TKuVViewPrint(*this));
}

TDessinPrinter* TKuVViewPrint::GetPrinterDessin() const
{
  // The unchecked cast relies on the constructor having given the view a TDessinPrinter; a view
  // made with another drawing would break it.
  return static_cast<TDessinPrinter*>(PeekDessin());
}

TKuVPrintHandler::TKuVPrintHandler(TKuvDoc* doc, TKuVViewPrint* view) : fDoc(doc), fView(view) {}

TKuVPrintHandler::~TKuVPrintHandler() = default;

platform::PrintJob* TKuVPrintHandler::GetJob()
{
  // The job is made on first use and kept, so settings made on it last from one call to the next.
  // When none can be made the result is null, and the next call tries again.
  if (fJob == nullptr) {
    fJob = platform::CreatePrintJob();
    if (fJob == nullptr)
      return nullptr;
    if (!gPrintDestination.empty())
      fJob->SetOutputPdfFile(gPrintDestination);
    // Sheets are laid edge to edge: the printable part is the whole paper.
    fJob->SetFullPage(true);
  }
  return fJob.get();
}

void TKuVPrintHandler::SetOutputPdfFile(const std::filesystem::path& file)
{
  if (platform::PrintJob* job = GetJob())
    job->SetOutputPdfFile(file);
}

// Works the layout out afresh on each call, so changes to paper, scale or origin take effect at
// once. It also puts the document's kept paper on the job. On false the grid may be only partly
// filled and must not be used.
bool TKuVPrintHandler::GetGrid(PrintGrid& grid)
{
  platform::PrintJob* job = GetJob();
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  // Without a printer the sheets are those of the PDF printer that stands in for one.
  if (job == nullptr || prefs == nullptr || prefs->fPrintingParam == nullptr || fDoc->GetBase() == nullptr)
    return false;
  // Comes before the page size is read, since the kept paper and orientation decide it.
  ApplyPageSetup(*job, *prefs->fPrintingParam);
  const platform::PortRect page = job->PageRect();
  // A count of 0 or less becomes 1, so the divisions by across in SheetOfPage cannot divide by
  // zero.
  grid.across = std::max<int>(1, static_cast<std::int16_t>(prefs->fPrintingParam->fPagesAcross));
  grid.down = std::max<int>(1, static_cast<std::int16_t>(prefs->fPrintingParam->fPagesDown));
  grid.pageWidth = static_cast<int>(page.right - page.left);
  grid.pageHeight = static_cast<int>(page.bottom - page.top);
  grid.px = ModelUnitsPerDot(GetPrintScale(*fDoc), job->HorizontalResolution());
  grid.py = ModelUnitsPerDot(GetPrintScale(*fDoc), job->VerticalResolution());
  // Until the user sets a print origin, the sheets are centred on what the document draws.
  grid.origin = HasPrintOrigin(*fDoc) ? GetPrintOrigin(*fDoc) : DrawingCentre(*fDoc);
  // A scale or resolution of 0 ends here, so callers that get true can rely on positive sizes and
  // steps.
  return grid.pageWidth > 0 && grid.pageHeight > 0 && grid.px > 0 && grid.py > 0;
}

std::int16_t TKuVPrintHandler::DoPrintCommand(std::int16_t command)
{
  platform::PrintJob* job = GetJob();
  if (job == nullptr) {
    Question1(kMsgNoPrinter);
    return 0;
  }
  fLastCommand = command;
  // With Option held, page setup starts the tool that frames the sheets instead of the dialog.
  if (command == kPageSetupCommand && IsKuvOptionKeyDown())
    return StartFramingTool();
  // Remembered before a dialog opens, because the dialog may take the target; it is given back at
  // the end.
  platform::TEventHandler* target = platform::TEventHandler::GetTarget();
  if (command == kPageSetupCommand) {
    if (job->RunPageSetupDialog())
      KeepPageSetup();
  } else if (PoseJobDialog()) {
    // The print dialog's choices are for this print: only page setup changes the document.
    // Accepted without a printer and without a file to print into: there is nowhere to print.
    if (job->Error() == platform::kPrintNoPrinter)
      Question1(kMsgNoPrinter);
    else
      Print();
  }
  if (target != nullptr && platform::TEventHandler::GetTarget() != target)
    target->BecomeTarget();
  return 0;
}

void TKuVPrintHandler::KeepPageSetup()
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  platform::PrintJob* job = GetJob();
  if (prefs == nullptr || prefs->fPrintingParam == nullptr || job == nullptr)
    return;
  PrintingParam& printing = *prefs->fPrintingParam;
  double width = 0.0, height = 0.0;
  job->GetPaperSize(width, height);
  const std::uint8_t landscape = job->IsLandscape() ? 1 : 0;
  // Accepting the dialog without a change returns before the document is marked as modified.
  if (width == printing.fPaperWidth && height == printing.fPaperHeight && landscape == printing.fPaperLandscape)
    return;
  printing.fPaperWidth = width;
  printing.fPaperHeight = height;
  printing.fPaperLandscape = landscape;
  if (fDoc->GetBase() != nullptr)
    fDoc->GetBase()->Modified(1);
}

std::int16_t TKuVPrintHandler::StartFramingTool()
{
  const ToolMaker* maker = FindToolMaker(kFramingToolCommand);
  std::unique_ptr<Fonction> tool = maker != nullptr ? (*maker)(kFramingToolCommand) : nullptr;
  if (tool == nullptr)
    return 0;
  // When the tool refuses to start, it is destroyed on return and the document's active tool stays
  // as it was. On success the document takes ownership of it.
  if (std::int16_t err = tool->IFonction(fDoc, static_cast<std::uint32_t>(kPageSetupCommand)); err != 0)
    return err;
  fDoc->SetNewActiveFonction(std::move(tool));
  return 0;
}

// False means that the user cancelled or that no grid could be made; in both cases nothing is
// printed.
bool TKuVPrintHandler::PoseJobDialog()
{
  PrintGrid grid;
  platform::PrintJob* job = GetJob();
  if (job == nullptr || !GetGrid(grid))
    return false;
  // The height comes first. Two sheets across and three down, each 4961 by 7016 dots, give {21048,
  // 9922}.
  fView->Resize({grid.down * grid.pageHeight, grid.across * grid.pageWidth}, false);
  job->SetPageRange({1, grid.PageCount()});
  return job->RunPrintDialog();
}

// The way to print without a dialog. It answers an error code, which OpenInitialDocuments compares
// with kPrintNoError to count failures.
std::int16_t TKuVPrintHandler::PrintAll()
{
  PrintGrid grid;
  platform::PrintJob* job = GetJob();
  if (job == nullptr || job->Error() == platform::kPrintNoPrinter) {
    Question1(kMsgNoPrinter);
    return platform::kPrintNoPrinter;
  }
  if (!GetGrid(grid))
    return platform::kPrintFailed;
  job->SetPageRange({1, grid.PageCount()});
  return Print();
}

std::int16_t TKuVPrintHandler::Print()
{
  platform::PrintJob* job = GetJob();
  PrintGrid grid;
  if (job == nullptr || !GetGrid(grid))
    return platform::kPrintNoPrinter;
  const platform::PageRange range = job->GetPageRange();
  // A range that fits the grid is kept, so a choice of some pages is respected. With 6 sheets, 2
  // to 4 stays as it is, while 5 to 9 or 4 to 2 becomes 1 to 6.
  if (range.first < 1 || range.last > grid.PageCount() || range.last < range.first)
    job->SetPageRange({1, grid.PageCount()});
  // The application is told that it gives up control for the length of the job; the call after
  // printing must match this one.
  if (platform::gApplication != nullptr)
    platform::gApplication->AboutToLoseControl(true);
  const std::int16_t result = job->Print([this](int page, platform::Port& port) { DrawPageInterior(page, port); });
  if (platform::gApplication != nullptr)
    platform::gApplication->RegainControl(true);
  // Released only after the job has ended, since the page callback draws through this view.
  ReleaseDrawPort(fView->GetSurface());
  return result;
}

void TKuVPrintHandler::DrawPageInterior(int page, platform::Port& port)
{
  TKuVView* screenView = fDoc != nullptr ? fDoc->GetDrawingView() : nullptr;
  TDessin* screen = screenView != nullptr ? screenView->PeekDessin() : nullptr;
  BaseDD* base = fDoc != nullptr ? fDoc->GetBase() : nullptr;
  PrintGrid grid;
  // A page that cannot be laid out is left without content; the job itself is not told.
  if (screen == nullptr || base == nullptr || !GetGrid(grid))
    return;
  TDessinPrinter* printer = fView->GetPrinterDessin();
  const auto [i, j] = grid.SheetOfPage(page);
  XPoint2 centre = grid.PageCentre(i, j);
  const auto [numerator, denominator] = PrintScalePair(grid.px);
  // Each page is a drawing of one sheet: its own centre, so that device coordinates stay within
  // the sheet and what lies beyond its border is clipped away.
  printer->SetDrawArea(grid.pageWidth, grid.pageHeight);
  printer->SetScale(&centre, numerator, denominator, 0);
  printer->SetDrawArea(grid.pageWidth, grid.pageHeight);
  printer->SetPhotoScale();
  // The printer's drawing borrows the screen's projection so that the page shows the same view.
  // Its own is kept here and put back at the end, so that it does not go on pointing to one that
  // belongs to the screen.
  Projection* own = printer->GetProj();
  printer->SetProj(screen->GetProj());
  // The clipping set for the sheet must not remain on the port, so Save is paired with the Restore
  // after the page.
  port.Save();
  port.ClipToRect({0.0, 0.0, static_cast<double>(grid.pageWidth), static_cast<double>(grid.pageHeight)});
  printer->BeginPage(port);
  printer->SetWrMode(TDessinDevice::kModeCopy);
  // The clipping is rebuilt after the area, scale and projection are set and before the elements
  // are drawn, as it depends on them.
  printer->MakeNewClip();
  printer->MiseAJourClipVol();
  base->Trace(printer, nullptr, 0);
  printer->EndPage();
  port.Restore();
  printer->SetProj(own);
}

void TKuvDoc::MakePrintViews(TKuVView& drawingView)
{
  // The old handler holds a plain pointer to the old view, so it must go before the view is
  // replaced.
  fPrintHandler.reset();
  fPrintView = std::make_unique<TKuVViewPrint>();
  fPrintView->SetDocument(this);
  fPrintView->Resize(drawingView.GetSize(), false);
  fPrintHandler = std::make_unique<TKuVPrintHandler>(this, fPrintView.get());
}

void TApplicationKuV::OpenInitialDocuments()
{
  std::vector<std::filesystem::path> printing = std::move(fPrintFiles);
  // A moved-from vector has no guaranteed content; clearing it makes sure the files are not
  // printed twice.
  fPrintFiles.clear();
  // The program quits by itself only when there was something to print and no other document was
  // named. In that case the framework's own opening step is skipped too.
  const bool quitAfter = !printing.empty() && !HasLaunchFiles();
  if (printing.empty() || !quitAfter)
    platform::TApplication::OpenInitialDocuments();
  for (const std::filesystem::path& file : printing) {
    // Declared outside the protected call, so a failure that cuts the work short leaves it false
    // and the file is counted as not printed.
    bool printed = false;
    RunProtected([&] {
      auto* doc = dynamic_cast<TKuvDoc*>(OpenOld(platform::cOpen, file));
      if (doc == nullptr)
        return;
      // Commands posted while the document was being opened are carried out before it is printed.
      ProcessPostedCommands();
      if (TKuVPrintHandler* handler = doc->GetPrintHandler())
        printed = handler->PrintAll() == platform::kPrintNoError;
      doc->Close(false);
    });
    if (!printed)
      ++fPrintFailures;
  }
  if (quitAfter)
    PostCommand(new TCommandKuV(platform::cQuit, nullptr));
}

void TKuVView::DrawCadreImpression(const XPoint2* centre)
{
  TKuvDoc* doc = GetKuvDoc();
  TDessin* drawing = PeekDessin();
  // The frame is an aid for the screen, so a printing view does not draw it.
  if (doc == nullptr || drawing == nullptr || doc->GetBase() == nullptr || drawing->IsPrinter())
    return;
  PreferenceDoc* prefs = doc->GetPreferences();
  TKuVPrintHandler* handler = doc->GetPrintHandler();
  if (prefs == nullptr || prefs->fPrintingParam == nullptr || prefs->fPrintingParam->fFrameShown == 0
      || handler == nullptr)
    return;
  PrintGrid grid;
  if (!handler->GetGrid(grid))
    return;
  // The given centre replaces the origin in this local grid only, so the frame can be shown
  // elsewhere without changing the document.
  if (centre != nullptr)
    grid.origin = *centre;
  drawing->SelectPen(0, 0, static_cast<std::uint32_t>(prefs->fPrintingParam->fFrameColour));
  drawing->StartPath();
  // Here the whole width is halved, not one sheet's: two sheets of 4961 dots give 4961 dots on
  // each side of the origin.
  const XPoint2 half{HalfDots(grid.across * grid.pageWidth) * grid.px, HalfDots(grid.down * grid.pageHeight) * grid.py};
  // The bottom and right edges of the whole grid, then the top and left edges of each sheet.
  drawing->MoveTo2(grid.origin.x - half.x, grid.origin.y - half.y, 1);
  drawing->LineTo2(grid.origin.x + half.x, grid.origin.y - half.y);
  drawing->LineTo2(grid.origin.x + half.x, grid.origin.y + half.y);
  const XPoint2 sheet = grid.PageHalfSize();
  for (int i = 1; i <= grid.across; ++i)
    for (int j = 1; j <= grid.down; ++j) {
      const XPoint2 c = grid.PageCentre(i, j);
      // Each sheet adds only its top and left edges, because its right and bottom edges belong to
      // a neighbour or to the outline already drawn. With two sheets across, the second one's left
      // edge is the line between them.
      drawing->MoveTo2(c.x + sheet.x, c.y + sheet.y, 1);
      drawing->LineTo2(c.x - sheet.x, c.y + sheet.y);
      drawing->LineTo2(c.x - sheet.x, c.y - sheet.y);
    }
  drawing->EndPath();
}
