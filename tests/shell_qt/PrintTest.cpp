// Printing a document into a PDF file through the platform's print job, read back with QtPdf: one
// page per sheet of the grid, each clipped to its sheet, arcs drawn, the print dialog offering the
// grid's pages, the menus' print commands, large sheets at a high resolution, and no printer at all.
#include "NewDocument.h"

#include "../platform/ScriptedDialogServer.h"
#include "database/AnnexParam.h"
#include "database/BaseDD.h"
#include "database/OutputParams.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "drawing/CercleTrace.h"
#include "foundation/Messages.h"
#include "drawing/Segment3Trace.h"
#include "drawing/TexteTrace.h"
#include "platform/framework/Input.h"
#include "platform/framework/Menus.h"
#include "platform/graphics/Print.h"
#include "platform/qt/QtPeers.h"
#include "shell/Fonction.h"
#include "shell/TKuVPrint.h"
#include "shell/TKuVView.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <QPdfDocument>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kuvtest {
namespace {

// Answers the print dialogs at once, counting them, and records the page range the print dialog was
// shown with; when told to, picks a PDF file in the print dialog as a user without a printer does.
class AcceptingPrintDialogs : public platform::PrintDialogs {
public:
  bool RunPageSetup(platform::PrintJob& job) override
  {
    ++setups;
    if (setupPaper.first > 0)
      job.SetPaperSize(setupPaper.first, setupPaper.second);
    return true;
  }
  bool RunPrint(platform::PrintJob& job) override
  {
    ++prints;
    offered = job.GetPageRange();
    if (!chosenFile.empty())
      job.SetOutputPdfFile(chosenFile);
    return true;
  }
  platform::PageRange offered;
  int setups = 0;
  int prints = 0;
  std::filesystem::path chosenFile;
  // The paper chosen in page setup, in millimetres; none when not positive.
  std::pair<double, double> setupPaper{0, 0};
};

// The print-framing tool, as the tools layer registers it.
class FramingTool : public Fonction {
public:
  explicit FramingTool(std::uint32_t command) : Fonction(command) {}
};

class PrintTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    pdf = std::filesystem::path(folder.path().toStdString()) / "print.pdf";
    SetPrintDestination(pdf);
    platform::SetPrintDialogs(&dialogs);
    doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetPrintHandler(), nullptr);
    SetPrintScale(*doc, 100);
    SetPrintOrigin(*doc, {0, 0});
  }
  void TearDown() override
  {
    platform::SetPrintDialogs(nullptr);
    SetPrintDestination({});
    CloseAllAndExit(application);
  }

  void SetSheets(int across, int down)
  {
    PrintingParam& printing = *doc->GetPreferences()->fPrintingParam;
    printing.fPagesAcross.Set(static_cast<std::int16_t>(across));
    printing.fPagesDown.Set(static_cast<std::int16_t>(down));
  }

  void Add(ElemBase* e)
  {
    ASSERT_NE(e, nullptr);
    doc->GetBase()->AjouterElement(e, 0, 0);
    doc->GetBase()->Unlock();
  }

  // The pages of the printed file, rendered 600 pixels wide.
  std::vector<QImage> Pages()
  {
    QPdfDocument file;
    EXPECT_EQ(file.load(QString::fromStdString(pdf.string())), QPdfDocument::Error::None);
    std::vector<QImage> pages;
    for (int i = 0; i < file.pageCount(); ++i) {
      const QSizeF points = file.pagePointSize(i);
      pages.push_back(file.render(i, QSize(600, int(600 * points.height() / points.width()))));
    }
    return pages;
  }

  // Whether the page has ink within a few pixels of (x, y), given as fractions of its size.
  static bool InkNear(const QImage& page, double fx, double fy)
  {
    const int cx = int(fx * page.width());
    const int cy = int(fy * page.height());
    for (int y = cy - 3; y <= cy + 3; ++y)
      for (int x = cx - 3; x <= cx + 3; ++x)
        if (page.rect().contains(x, y) && qAlpha(page.pixel(x, y)) > 128 && qGray(page.pixel(x, y)) < 200)
          return true;
    return false;
  }

  QTemporaryDir folder;
  std::filesystem::path pdf;
  AcceptingPrintDialogs dialogs;
  TApplicationKuV application;
  TKuvDoc* doc = nullptr;
  ElemParam params;
};

TEST_F(PrintTest, TwoByOneSheets_TwoPagesAndASegmentAcrossTheBorderIsCutThere)
{
  SetSheets(2, 1);
  PrintGrid grid;
  ASSERT_TRUE(doc->GetPrintHandler()->GetGrid(grid));
  // From the middle of the left sheet to the middle of the right one, a quarter of a sheet below
  // the middle.
  const XPoint2 left = grid.PageCentre(1, 1);
  const XPoint2 right = grid.PageCentre(2, 1);
  const double y = -grid.PageHalfSize().y / 2;
  Add(Segment3FabriqueRegistration::Get()->Nouveau(doc->GetBase(), &params, {left.x, y, 0}, {right.x, y, 0}));

  EXPECT_EQ(doc->GetPrintHandler()->DoPrintCommand(178), 0);
  EXPECT_EQ(dialogs.offered.first, 1);
  EXPECT_EQ(dialogs.offered.last, 2) << "the dialog offers one page per sheet";
  const std::vector<QImage> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(InkNear(pages[0], 0.75, 0.75));
  EXPECT_FALSE(InkNear(pages[0], 0.25, 0.75)) << "nothing left of the segment's start";
  EXPECT_TRUE(InkNear(pages[1], 0.25, 0.75));
  EXPECT_FALSE(InkNear(pages[1], 0.75, 0.75)) << "nothing right of the segment's end";
  EXPECT_FALSE(InkNear(pages[0], 0.75, 0.25));
}

TEST_F(PrintTest, ThreeByTwoSheets_SixPages)
{
  SetSheets(3, 2);
  EXPECT_EQ(doc->GetPrintHandler()->DoPrintCommand(178), 0);
  EXPECT_EQ(dialogs.offered.last, 6);
  EXPECT_EQ(Pages().size(), 6u);
}

TEST_F(PrintTest, ArcShowsOnThePrintedPage)
{
  SetSheets(1, 1);
  PrintGrid grid;
  ASSERT_TRUE(doc->GetPrintHandler()->GetGrid(grid));
  // A half circle over the sheet's centre, reaching up to a quarter of the sheet's height.
  const double r = grid.PageHalfSize().y / 2;
  Add(CercleFabriqueRegistration::Get()->Nouveau(doc->GetBase(), &params, {r, 0, 0}, {-r, 0, 0}, {0, r, 0}, false));
  EXPECT_EQ(doc->GetPrintHandler()->Print(), platform::kPrintNoError);
  const std::vector<QImage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(InkNear(pages[0], 0.5, 0.25)) << "the top of the arc";
  EXPECT_FALSE(InkNear(pages[0], 0.5, 0.75)) << "the arc is the upper half only";
}

TEST_F(PrintTest, SheetFrame_IsDrawnOverTheModelOnlyWhenSwitchedOn)
{
  SetSheets(2, 2);
  // At this scale a sheet is a few tens of pixels on screen: the whole grid lies inside the view.
  SetPrintScale(*doc, 1);
  TKuVView* view = doc->GetDrawingView();
  auto inked = [&] {
    view->InvalidateAll(0, 1);
    view->Update();
    QApplication::processEvents();
    const QImage shown = platform::qt::WidgetOf(*view)->grab().toImage();
    const QRgb background = shown.pixel(2, 2);
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        count += shown.pixel(x, y) != background ? 1 : 0;
    return count;
  };
  PrintingParam& printing = *doc->GetPreferences()->fPrintingParam;
  printing.fFrameShown = 0;
  EXPECT_EQ(inked(), 0);
  printing.fFrameShown = 1;
  EXPECT_GT(inked(), 0) << "the frame of the four sheets";
}

TEST_F(PrintTest, WithoutPrinter_ThePrintDialogOffersAPdfFile)
{
  if (!QPrinterInfo::availablePrinters().isEmpty())
    GTEST_SKIP() << "this machine has a printer";
  // The document's print job is made at its first use: from here on, without a file to print into.
  SetPrintDestination({});
  const std::filesystem::path chosen = pdf.parent_path() / "chosen.pdf";
  struct Case {
    const char* what;
    std::filesystem::path file;
    bool printed;
  };
  // Once a file is chosen the job keeps it: the case without a file comes first.
  const Case cases[] = {{"the dialog accepted without a file", {}, false},
                        {"a PDF file chosen in the dialog", chosen, true}};
  TKuVPrintHandler* handler = doc->GetPrintHandler();
  PrintGrid grid;
  EXPECT_TRUE(handler->GetGrid(grid)) << "the PDF printer's sheets";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedDialogServer server;
    dialogs.chosenFile = c.file;
    const int before = dialogs.prints;
    EXPECT_EQ(handler->DoPrintCommand(177), 0);
    EXPECT_EQ(dialogs.prints, before + 1) << "the print dialog is shown";
    EXPECT_EQ(std::filesystem::exists(chosen), c.printed);
    if (c.printed) {
      EXPECT_TRUE(server.asked.empty());
    } else {
      ASSERT_EQ(server.asked.size(), 1u);
      EXPECT_EQ(server.asked[0].text, GetKuvMessage(6));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintTest, MenuPrintCommands_ReachThePrintHandler)
{
  RegisterToolMaker(32305, [](std::uint32_t c) { return std::make_unique<FramingTool>(c); });
  struct Case {
    platform::CommandNumber command;
    bool option;
    int setups;
    int prints;
    bool framing;
  };
  const Case cases[] = {
      {176, false, 1, 0, false},  // File > Page Setup...
      {176, true, 0, 0, true},    // with Option: the print-framing tool instead of the dialog
      {177, false, 0, 1, false},  // File > Print...
      {178, false, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << (c.option ? " with Option" : ""));
    dialogs.setups = 0;
    dialogs.prints = 0;
    std::filesystem::remove(pdf);
    Fonction* before = doc->FonctionActive();
    doc->GetDrawingView()->BecomeTarget();
    application.SetupTheMenus();
    EXPECT_TRUE(platform::IsCommandEnabled(c.command));
    platform::input::SetModifiers(c.option ? platform::kOptionKey : 0);
    EXPECT_TRUE(application.DispatchCommand(c.command));
    platform::input::SetModifiers(0);
    application.ProcessPostedCommands();
    EXPECT_EQ(dialogs.setups, c.setups);
    EXPECT_EQ(dialogs.prints, c.prints);
    EXPECT_EQ(std::filesystem::exists(pdf), c.prints > 0);
    if (c.framing)
      EXPECT_NE(dynamic_cast<FramingTool*>(doc->FonctionActive()), nullptr);
    else
      EXPECT_EQ(doc->FonctionActive(), before) << "the active tool stays";
  }
  ClearToolMakers();
}

TEST_F(PrintTest, A3At1200Dpi_KeepsEveryLine)
{
  doc->GetPrintHandler()->GetJob()->SetPaperSize(297, 420);
  SetSheets(1, 1);
  PrintGrid grid;
  ASSERT_TRUE(doc->GetPrintHandler()->GetGrid(grid));
  ASSERT_EQ(doc->GetPrintHandler()->GetJob()->VerticalResolution(), 1200);
  ASSERT_NEAR(grid.pageHeight, 19843, 17) << "A3 in dots, to the point";
  // Model points of printer dots counted from the sheet's top-left corner.
  auto at = [&](double dotX, double dotY) {
    return XPoint3{grid.origin.x + (dotX - grid.pageWidth / 2.0) * grid.px,
                   grid.origin.y + (grid.pageHeight / 2.0 - dotY) * grid.py, 0};
  };
  struct Line {
    const char* what;
    double x0, y0, x1, y1;  // dots
    double checkX, checkY;  // fractions of the page where ink must be
  };
  const Line lines[] = {
      {"across at y = 18 000", 1000, 18000, 13000, 18000, 0.75, 18000 / 19843.0},
      {"down from y = 2 000 to 19 000", 3500, 2000, 3500, 19000, 3500 / 14031.0, 0.9},
      {"from inside the sheet to far below it", 10500, 5000, 10500, 60000, 10500 / 14031.0, 0.95},
  };
  for (const Line& line : lines)
    Add(Segment3FabriqueRegistration::Get()->Nouveau(doc->GetBase(), &params, at(line.x0, line.y0),
                                                      at(line.x1, line.y1)));
  EXPECT_EQ(doc->GetPrintHandler()->DoPrintCommand(177), 0);
  const std::vector<QImage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].height() / double(pages[0].width()), 420.0 / 297.0, 0.01);
  for (const Line& line : lines)
    EXPECT_TRUE(InkNear(pages[0], line.checkX, line.checkY)) << line.what;
}

// Whether the page has ink in the band of rows from fy0 to fy1 between the columns fx0 and fx1.
bool InkIn(const QImage& page, double fx0, double fx1, double fy0, double fy1)
{
  for (int y = int(fy0 * page.height()); y < int(fy1 * page.height()); ++y)
    for (int x = int(fx0 * page.width()); x < int(fx1 * page.width()); ++x)
      if (page.rect().contains(x, y) && qAlpha(page.pixel(x, y)) > 128 && qGray(page.pixel(x, y)) < 200)
        return true;
  return false;
}

TEST_F(PrintTest, WithoutAChosenOrigin_ARoomFarFromTheOriginIsCentredOnTheSheetAtThePrintScale)
{
  SetSheets(1, 1);
  PrintingParam& printing = *doc->GetPreferences()->fPrintingParam;
  printing.fPaperWidth = 210;
  printing.fPaperHeight = 297;
  AnnexParam& annex = doc->GetBase()->GetAnnexParam();
  annex.fPrintOriginChosen = 0;
  annex.fReserve1 = annex.fReserve2 = 0;
  // A room of 10 m by 8 m whose corner stands at 20 m, 15 m.
  const double x0 = 2000000, y0 = 1500000, x1 = 3000000, y1 = 2300000;
  const XPoint3 corners[] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  for (int i = 0; i < 4; ++i)
    Add(Segment3FabriqueRegistration::Get()->Nouveau(doc->GetBase(), &params, corners[i], corners[(i + 1) % 4]));
  EXPECT_EQ(doc->GetPrintHandler()->Print(), platform::kPrintNoError);
  const std::vector<QImage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].height() / double(pages[0].width()), 297.0 / 210.0, 0.01) << "the document's paper";
  // At 1:100 the room is 100 mm by 80 mm on paper, around the sheet's centre.
  struct Wall {
    const char* name;
    double fx, fy;
  };
  const Wall walls[] = {{"west", 0.5 - 50 / 210.0, 0.5},
                        {"east", 0.5 + 50 / 210.0, 0.5},
                        {"north", 0.5, 0.5 - 40 / 297.0},
                        {"south", 0.5, 0.5 + 40 / 297.0}};
  for (const Wall& w : walls)
    EXPECT_TRUE(InkNear(pages[0], w.fx, w.fy)) << "the " << w.name << " wall";
  EXPECT_FALSE(InkNear(pages[0], 0.5, 0.5)) << "inside the room";
  EXPECT_FALSE(InkIn(pages[0], 0, 1, 0, 0.3)) << "a margin above the room";
  EXPECT_FALSE(InkIn(pages[0], 0, 1, 0.7, 1)) << "a margin below the room";
  EXPECT_FALSE(InkIn(pages[0], 0, 0.2, 0, 1)) << "a margin left of the room";
  EXPECT_FALSE(InkIn(pages[0], 0.8, 1, 0, 1)) << "a margin right of the room";
}

TEST_F(PrintTest, TextStartingLeftOfTheSheet_PrintsTheLettersOnIt)
{
  SetSheets(1, 1);
  PrintGrid grid;
  ASSERT_TRUE(doc->GetPrintHandler()->GetGrid(grid));
  const double left = grid.origin.x - grid.PageHalfSize().x;
  // A line of letters 1 m high (10 mm on paper) starting 2 m left of the sheet and running well
  // into it.
  TexteNouveau text;
  text.texte = u"MMMMMMMMMMMMMMMMMMMMMMMM";
  text.origine = {left - 200000, grid.origin.y, 0};
  text.hauteur = {0, 100000, 0};
  text.largeur = {100000, 0, 0};
  ElemBase* e = TexteFabriqueRegistration::Get()->Nouveau(doc->GetBase(), &params, text);
  Add(e);
  EXPECT_EQ(doc->GetPrintHandler()->Print(), platform::kPrintNoError);
  const std::vector<QImage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(InkIn(pages[0], 0.0, 0.3, 0.4, 0.5)) << "the letters that fall on the sheet";
}

TEST_F(PrintTest, PaperChosenInPageSetup_IsTheDocumentsAndPrintsTheNextPage)
{
  SetSheets(1, 1);
  // A print leaves the document as it was: only page setup changes it.
  doc->GetBase()->Modified(0);
  EXPECT_EQ(doc->GetPrintHandler()->DoPrintCommand(177), 0);
  EXPECT_FALSE(doc->GetBase()->IsModified()) << "printing changes nothing to save";
  dialogs.setupPaper = {297, 420};
  EXPECT_EQ(doc->GetPrintHandler()->DoPrintCommand(176), 0);
  const PrintingParam& printing = *doc->GetPreferences()->fPrintingParam;
  EXPECT_NEAR(printing.fPaperWidth, 297, 0.5);
  EXPECT_NEAR(printing.fPaperHeight, 420, 0.5);
  EXPECT_TRUE(doc->GetBase()->IsModified()) << "the document has a change to save";
  // Another job, as the next session's, takes the paper from the document.
  doc->GetPrintHandler()->GetJob()->SetPaperSize(210, 297);
  EXPECT_EQ(doc->GetPrintHandler()->PrintAll(), platform::kPrintNoError);
  const std::vector<QImage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].height() / double(pages[0].width()), 420.0 / 297.0, 0.01);
  QPdfDocument file;
  ASSERT_EQ(file.load(QString::fromStdString(pdf.string())), QPdfDocument::Error::None);
  EXPECT_NEAR(file.pagePointSize(0).width() * 25.4 / 72, 297, 1) << "an A3 page";
}

}  // namespace
}  // namespace kuvtest
