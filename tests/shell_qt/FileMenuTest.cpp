// The File menu on the offscreen window system with scripted file dialogs: new, elements, Save As,
// Close and Open give the same database; save, open and save give the same bytes; the preview is
// the thumbnail of the file in place; and a document named after --print is printed.
#include "NewDocument.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/OutputParams.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "drawing/Segment3Trace.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Modal.h"
#include "platform/graphics/Thumbnail.h"
#include "shell/CommandHandlers.h"
#include "shell/TKuVPrint.h"
#include "shell/TKuVView.h"

#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace kuvtest {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not a test failure.
std::vector<char> Bytes(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An exporter that writes a line, for the formats without a preview.
class TextExport : public ExchangeServices {
public:
  std::int16_t Importer(TKuvDoc&, KnowLoader&) override { return -1; }
  std::int16_t Exporter(TKuvDoc&, std::int32_t, const std::string& path) override
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // success is returned.
    std::ofstream(path) << "take-off\n";
    return 0;
  }
};

class FileMenuTest : public testing::Test {
protected:
  void SetUp() override
  {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(temporary.isValid());
    folder = fs::path(temporary.path().toStdString());
    platform::SetFileDialogs(&dialogs);
  }
  void TearDown() override
  {
    // The documents close while the scripted dialogs are still installed. The pointer is withdrawn
    // afterwards, before the fixture that owns the dialogs is destroyed.
    CloseAllAndExit(application);
    platform::SetFileDialogs(nullptr);
    RegisterExchangeServices(nullptr);
    SetPrintDestination({});
  }

  // A menu command sent to the front document's drawing view, as the menu bar sends it.
  void Menu(TKuvDoc* doc, platform::CommandNumber command)
  {
    // With a null document the target is left alone, which lets Open be sent when no document is
    // open.
    if (doc != nullptr)
      doc->GetDrawingView()->BecomeTarget();
    application.SetupTheMenus();
    application.RunProtected([&] { application.DispatchCommand(command); });
    // Work the command only posted is finished here, so callers can check the document list as
    // soon as Menu returns.
    application.ProcessPostedCommands();
  }

  // Takes the last document in the list, so at least one must be open. A document of another class
  // gives null.
  TKuvDoc* Front() { return dynamic_cast<TKuvDoc*>(application.GetDocuments().back().get()); }

  static std::vector<std::pair<XPoint3, XPoint3>> Segments(TKuvDoc* doc)
  {
    std::vector<std::pair<XPoint3, XPoint3>> segments;
    BaseDD* base = doc->GetBase();
    // Ids run from 1 up to and including the element count. Elements that are not segments are
    // skipped, so the result is in id order and two lists compare equal only when order and
    // coordinates both match.
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      if (auto* s = dynamic_cast<Segment3Trace*>(base->GetElem(id)))
        segments.push_back({s->GetPt1(), s->GetPt2()});
    // The points have been copied into the vector by now, so the result does not depend on the
    // elements after the unlock or on the document after it closes.
    base->Unlock();
    return segments;
  }

  QTemporaryDir temporary;
  fs::path folder;
  platform::ScriptedFileDialogs dialogs;
  // Declared last and so destroyed first, while the dialogs and the temporary folder still exist.
  TApplicationKuV application;
};

TEST_F(FileMenuTest, NewElementsSaveAsCloseOpen_GivesTheSameDatabaseAndSaveOpenSaveTheSameBytes)
{
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  ElemParam params;
  // The three segments differ in x and rise from z = 0 to 20: the second runs from (500, 0, 0) to
  // (600, 300, 20). A lost, reordered or flattened segment would therefore show in the comparison.
  for (double x : {0.0, 500.0, 1200.0}) {
    doc->GetBase()->AjouterElement(
        Segment3FabriqueRegistration::Get()->Nouveau(doc->GetBase(), &params, {x, 0, 0}, {x + 100, 300, 20}), 1, 0);
    doc->GetBase()->Unlock();
  }
  const auto drawn = Segments(doc);
  ASSERT_EQ(drawn.size(), 3u);

  // The answer is queued before the command because the dialog runs inside it.
  dialogs.AnswerPutFile(folder / "plan.kf01");
  Menu(doc, platform::cSaveAs);
  ASSERT_TRUE(fs::exists(folder / "plan.kf01"));
  EXPECT_EQ(doc->GetTitle(), "plan.kf01");
  Menu(doc, platform::cClose);
  EXPECT_TRUE(application.GetDocuments().empty());

  dialogs.AnswerChooseFiles({folder / "plan.kf01"});
  Menu(nullptr, platform::cOpen);
  ASSERT_EQ(application.GetDocuments().size(), 1u);
  TKuvDoc* opened = Front();
  EXPECT_EQ(Segments(opened), drawn);
  EXPECT_FALSE(opened->IsChanged());

  // This second file is written by a document that was itself read from disk, so its bytes are the
  // reference for one more open and save.
  dialogs.AnswerPutFile(folder / "again.kf01");
  Menu(opened, platform::cSaveAs);
  const std::vector<char> saved = Bytes(folder / "again.kf01");
  Menu(opened, platform::cClose);
  dialogs.AnswerChooseFiles({folder / "again.kf01"});
  Menu(nullptr, platform::cOpen);
  TKuvDoc* reopened = Front();
  // Marks the document as changed without touching its elements, so the save that follows must
  // write the same bytes again.
  reopened->DocumentModified(1);
  Menu(reopened, platform::cSave);
  EXPECT_EQ(Bytes(folder / "again.kf01"), saved);

  // Revert reads the file again over changes.
  reopened->GetBase()->AjouterElement(
      Segment3FabriqueRegistration::Get()->Nouveau(reopened->GetBase(), &params, {9, 9, 9}, {10, 10, 10}), 1, 0);
  reopened->GetBase()->Unlock();
  // Revert asks before it throws the changes away; OK goes on.
  platform::ScriptedModalRunner runner;
  runner.ExpectDialog().Press('okok');
  platform::SetModalRunner(&runner);
  Menu(reopened, platform::cRevert);
  // The runner is local to this test, so it is withdrawn before it goes out of scope.
  platform::SetModalRunner(nullptr);
  // The extra segment made four; after the revert the same document object must hold the original
  // three again.
  EXPECT_EQ(Segments(reopened), drawn);
}

// The printing settings a person chose travel with the saved document: the sheets across and
// down, the frame and its colour, the print scale and the print origin.
TEST_F(FileMenuTest, PrintSettingsSaveAsCloseOpen_ComeBackWithTheDocument)
{
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  PrintingParam& printing = *doc->GetPreferences()->fPrintingParam;
  // Three across and two down differ on purpose, as do the two origin coordinates below, so
  // swapped values would be noticed.
  printing.fPagesAcross.Set(3);
  printing.fPagesDown.Set(2);
  printing.fFrameShown = 1;
  SetPrintScale(*doc, 50);
  SetPrintOrigin(*doc, {250000, -120000});
  doc->DocumentModified(1);

  dialogs.AnswerPutFile(folder / "sheets.kf01");
  Menu(doc, platform::cSaveAs);
  Menu(doc, platform::cClose);
  dialogs.AnswerChooseFiles({folder / "sheets.kf01"});
  Menu(nullptr, platform::cOpen);
  ASSERT_EQ(application.GetDocuments().size(), 1u);
  TKuvDoc* opened = Front();
  // Settings are fetched anew from the opened document, since the earlier reference belonged to
  // the one just closed.
  PrintingParam& read = *opened->GetPreferences()->fPrintingParam;
  EXPECT_EQ(std::int16_t(read.fPagesAcross), 3);
  EXPECT_EQ(std::int16_t(read.fPagesDown), 2);
  EXPECT_EQ(read.fFrameShown, 1);
  EXPECT_EQ(GetPrintScale(*opened), 50.0);
  EXPECT_EQ(GetPrintOrigin(*opened).x, 250000.0);
  EXPECT_EQ(GetPrintOrigin(*opened).y, -120000.0);
}

TEST_F(FileMenuTest, Preview_IsTheThumbnailOfTheSavedFileButNotOfATakeOff)
{
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  doc->GetDrawingView()->Update();
  dialogs.AnswerPutFile(folder / "shown.kf01");
  Menu(doc, platform::cSaveAs);
  const fs::path thumbnail = platform::ThumbnailPath(folder / "shown.kf01");
  ASSERT_TRUE(fs::exists(thumbnail));
  struct stat info {};
  ASSERT_EQ(::stat((folder / "shown.kf01").c_str(), &info), 0);
  QImage picture(QString::fromStdString(thumbnail.string()));
  // The time stored in the picture is compared as decimal text with the file's modification time
  // in whole seconds.
  EXPECT_EQ(picture.text("Thumb::MTime").toStdString(), std::to_string(info.st_mtime))
      << "made after the file took its place";
  EXPECT_LE(std::max(picture.width(), picture.height()), 150);

  TextExport exporter;
  RegisterExchangeServices(&exporter);
  for (std::int32_t format : {7, 11}) {
    // Set again in each round because the save is expected to put the format back to 1, as checked
    // at the end of the loop.
    gOutputFormat = format;
    const fs::path file = folder / ("export" + std::to_string(format) + ".txt");
    dialogs.AnswerPutFile(file);
    Menu(doc, platform::cSaveCopy);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(platform::ThumbnailPath(file))) << "format " << format << " has no preview";
    EXPECT_EQ(gOutputFormat, 1);
  }
}

TEST_F(FileMenuTest, PrintOnTheCommandLine_PrintsTheDocumentAndQuits)
{
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  dialogs.AnswerPutFile(folder / "printed.kf01");
  Menu(doc, platform::cSaveAs);
  // Closed first, so that the only document in the list later is the one opened for printing.
  Menu(doc, platform::cClose);

  SetPrintDestination(folder / "printed.pdf");
  application.SetPrintFiles({folder / "printed.kf01"});
  application.OpenInitialDocuments();
  // The document may be closed already or its closing may still be posted; either is accepted
  // here, and the list must be empty once the posted commands have run.
  EXPECT_TRUE(application.GetDocuments().empty() || application.CountPostedCommands() > 0);
  application.ProcessPostedCommands();
  EXPECT_TRUE(application.GetDocuments().empty()) << "the printed document is closed";
  QPdfDocument pdf;
  // Loading is a fatal check because the page count means nothing if the file could not be read.
  ASSERT_EQ(pdf.load(QString::fromStdString((folder / "printed.pdf").string())), QPdfDocument::Error::None);
  EXPECT_EQ(pdf.pageCount(), 1);
}

}  // namespace
}  // namespace kuvtest
