// Print jobs: page geometry and paper sizes, scripted dialogs in place of the system's, the page loop
// into a PDF file, the PDF printer standing in for a missing one, and the refusal to print with
// neither a printer nor a file.
#include "platform/graphics/Image.h"
#include "platform/graphics/Print.h"

#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::PageRange;
using platform::PrintJob;

// Makes the folder when needed but leaves an older file of that name in place, so tests that check
// whether a file was written remove it first.
fs::path OutputFile(const char* name)
{
  const fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "print";
  fs::create_directories(folder);
  return folder / name;
}

// Answers the dialogs as a user would: accepts them and asks for pages 1 to `last`, or cancels.
class ScriptedDialogs : public platform::PrintDialogs {
 public:
  // Registers itself for the whole process, so every job's dialogs come here while the object
  // lives.
  ScriptedDialogs(bool accept, int last) : accept_(accept), last_(last) { platform::SetPrintDialogs(this); }
  // Resets to no scripted dialogs and does not bring back an earlier object, so two of these must
  // not overlap in lifetime.
  ~ScriptedDialogs() override { platform::SetPrintDialogs(nullptr); }

  bool RunPageSetup(PrintJob& job) override
  {
    // Counted before the answer, so a cancelled dialog counts as shown too.
    ++shown;
    job.SetLandscape(true);
    return accept_;
  }
  bool RunPrint(PrintJob& job) override
  {
    ++shown;
    // A cancelled dialog leaves the job's range alone, which the test checks after cancelling.
    if (accept_)
      job.SetPageRange(PageRange{1, last_});
    return accept_;
  }

  int shown = 0;

 private:
  bool accept_;
  int last_;
};

double Width(const platform::PortRect& r)
{
  return r.right - r.left;
}

double Height(const platform::PortRect& r)
{
  return r.bottom - r.top;
}

TEST(PrintJob, PageGeometryFollowsSetupAndMargins)
{
  auto job = platform::CreatePrintJob();
  ASSERT_NE(job, nullptr);
  // Choosing a file lets the job work on a machine without printers.
  job->SetOutputPdfFile(OutputFile("geometry.pdf"));
  EXPECT_GT(job->HorizontalResolution(), 0);
  EXPECT_GT(job->VerticalResolution(), 0);

  // Kept as copies, because the full-page and orientation changes below are measured against the
  // paper as it is now.
  const platform::PortRect paper = job->PaperRect();
  const platform::PortRect page = job->PageRect();
  EXPECT_GE(page.left, paper.left);
  EXPECT_LE(page.right, paper.right);
  EXPECT_GT(Width(page), 0.0);

  job->SetFullPage(true);
  EXPECT_DOUBLE_EQ(Width(job->PageRect()), Width(paper));
  EXPECT_DOUBLE_EQ(Height(job->PageRect()), Height(paper));

  const bool wasPortrait = Height(paper) > Width(paper);
  // Turns the sheet whichever way it started: portrait becomes landscape and landscape becomes
  // portrait, so width and height must swap in both cases.
  job->SetLandscape(wasPortrait);
  EXPECT_EQ(job->IsLandscape(), wasPortrait);
  EXPECT_DOUBLE_EQ(Width(job->PaperRect()), Height(paper));
  EXPECT_DOUBLE_EQ(Height(job->PaperRect()), Width(paper));
}

TEST(PrintJob, DialogsCanBeAnsweredWithoutAUser)
{
  auto job = platform::CreatePrintJob();
  ASSERT_NE(job, nullptr);
  {
    // The inner block destroys this object before the cancelling one registers; otherwise its
    // destructor would unregister the second.
    ScriptedDialogs accept(true, 6);
    EXPECT_TRUE(job->RunPageSetupDialog());
    EXPECT_TRUE(job->IsLandscape());
    EXPECT_TRUE(job->RunPrintDialog());
    EXPECT_EQ(accept.shown, 2);
    EXPECT_EQ(job->GetPageRange().first, 1);
    EXPECT_EQ(job->GetPageRange().last, 6);
  }
  ScriptedDialogs cancel(false, 9);
  EXPECT_FALSE(job->RunPrintDialog());
  // Still 6 from the accepted dialog, not the 9 the cancelling one carries.
  EXPECT_EQ(job->GetPageRange().last, 6);
  EXPECT_EQ(platform::GetPrintDialogs(), &cancel);
}

TEST(PrintJob, TwoPagesPrintedIntoAPdfFile)
{
  const fs::path file = OutputFile("two-pages.pdf");
  // A file left by an earlier run could otherwise pass for this run's output.
  fs::remove(file);
  auto job = platform::CreatePrintJob();
  ASSERT_NE(job, nullptr);
  job->SetOutputPdfFile(file);
  // Makes the page the whole paper, so that its width can be compared with the port's and with the
  // media box of the finished file.
  job->SetFullPage(true);
  job->SetPageRange(PageRange{1, 2});
  ASSERT_EQ(job->Error(), platform::kPrintNoError);

  std::vector<int> pages;
  const platform::PortRect pageRect = job->PageRect();
  // The page function is called once for each page of the range, in order, and is finished when
  // Print returns, so capturing locals by reference is fine.
  const std::int16_t result = job->Print([&](int page, platform::Port& port) {
    pages.push_back(page);
    EXPECT_NEAR(port.Width(), Width(pageRect), 1.0);
    port.SetStrokeColor(0x000000);
    // Coordinates are in dots, so resolution / 72 is a line one point wide.
    port.SetLineWidth(job->HorizontalResolution() / 72.0);
    port.BeginPath();
    port.MoveTo(0, 0);
    port.LineTo(Width(pageRect), Height(pageRect));
    port.StrokePath();
  });
  EXPECT_EQ(result, platform::kPrintNoError);
  EXPECT_EQ(pages, (std::vector<int>{1, 2}));

  std::int16_t error = 1;
  auto document = platform::OpenPdfDocument(file, error);
  ASSERT_NE(document, nullptr) << error;
  EXPECT_EQ(document->PageCount(), 2);
  // The paper in points is the paper in dots at the job's resolution.
  EXPECT_NEAR(document->MediaBox(1).Width(), Width(pageRect) * 72.0 / job->HorizontalResolution(), 1.0);
}

TEST(PrintJob, NoPrinterMeansNoPrinting)
{
  auto job = platform::CreatePrintJob();
  ASSERT_NE(job, nullptr);
  // No output file is set, so the expected result depends on whether the machine running the test
  // has a printer.
  const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
  const std::int16_t expected = printers ? platform::kPrintNoError : platform::kPrintNoPrinter;
  EXPECT_EQ(job->Error(), expected);
  // Skipping also keeps the Print call below from sending a page to a real printer.
  if (printers)
    GTEST_SKIP() << "this machine has printers";
  bool drawn = false;
  EXPECT_EQ(job->Print([&](int, platform::Port&) { drawn = true; }), platform::kPrintNoPrinter);
  // The refusal has to come before the page function is called at all.
  EXPECT_FALSE(drawn);
}

TEST(PrintJob, WithoutPrinter_TheSheetsAreThePdfPrintersUntilAFileIsChosen)
{
  if (!QPrinterInfo::availablePrinters().isEmpty())
    GTEST_SKIP() << "this machine has printers";
  auto job = platform::CreatePrintJob();
  ASSERT_NE(job, nullptr);
  // The job reports the missing printer and yet has usable page geometry; the two hold together
  // until a file is chosen.
  EXPECT_EQ(job->Error(), platform::kPrintNoPrinter);
  EXPECT_GT(Width(job->PageRect()), 0.0) << "page setup has paper to work on";
  EXPECT_EQ(job->HorizontalResolution(), 1200);
  job->SetOutputPdfFile(OutputFile("chosen.pdf"));
  EXPECT_EQ(job->Error(), platform::kPrintNoError);
}

TEST(PrintJob, PaperSizesInMillimetres)
{
  auto job = platform::CreatePrintJob();
  ASSERT_NE(job, nullptr);
  job->SetOutputPdfFile(OutputFile("paper.pdf"));
  job->SetFullPage(true);
  // The sizes below are given upright; in landscape, width and height would come out swapped.
  job->SetLandscape(false);
  const double dots = job->HorizontalResolution() / 25.4;
  // Page sizes are held in whole points.
  const double onePoint = job->HorizontalResolution() / 72.0;
  // At 1200 dots an inch, 210 mm is 9921 dots. Held as 595 whole points it becomes 9917, well
  // within the tolerance of one point, 16.7 dots.
  struct Case {
    double width, height;  // asked, mm
    double expectedWidth, expectedHeight;
  };
  // The order matters, since all cases run on one job: A4 must come just before the refused sizes,
  // which expect to find it unchanged.
  const Case cases[] = {
      {297, 420, 297, 420},  // A3
      {210, 297, 210, 297},  // A4
      {0, 297, 210, 297},    // refused: the paper stays
      {-5, 100, 210, 297},
      {std::nan(""), 100, 210, 297},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    job->SetPaperSize(c.width, c.height);
    EXPECT_NEAR(Width(job->PaperRect()), c.expectedWidth * dots, onePoint);
    EXPECT_NEAR(Height(job->PaperRect()), c.expectedHeight * dots, onePoint);
  }
}

TEST(PrintJob, EmptyRangePrintsNothing)
{
  auto job = platform::CreatePrintJob();
  ASSERT_NE(job, nullptr);
  const fs::path file = OutputFile("empty.pdf");
  fs::remove(file);
  job->SetOutputPdfFile(file);
  // A first page after the last makes the range empty, which counts as success and not as an
  // error.
  job->SetPageRange(PageRange{3, 2});
  bool drawn = false;
  EXPECT_EQ(job->Print([&](int, platform::Port&) { drawn = true; }), platform::kPrintNoError);
  EXPECT_FALSE(drawn);
  // No file is created at all, not even a PDF without pages.
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
