// Older drawings opened through the document's read step: the two-dimensional reader first, the
// three-dimensional one when it refuses, the elements, layer names and log of the new document.
#include "ShellFixture.h"

#include "../platform/ScriptedDialogServer.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Calque.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "elements/building/Accessoire3D.h"
#include "exchange/import/BiblioAcc.h"
#include "exchange/import/Importation.h"
#include "platform/system/Folders.h"

#include "platform/framework/Failure.h"
#include "platform/framework/FileDialogs.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace kuvtest {
namespace {

namespace fs = std::filesystem;

class LegacyImportTest : public ShellFixture {
protected:
  TKuvDoc* Open(const char* name)
  {
    // A copy is opened: the document may be saved where it was read.
    const fs::path folder = fs::temp_directory_path() / ("kuv-legacy-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path legacy = fs::path(KUV_FIXTURES_DIR) / "legacy";
    for (const std::string& file : {std::string(name), "._" + std::string(name)})
      if (fs::exists(legacy / file))
        fs::copy_file(legacy / file, folder / file, fs::copy_options::overwrite_existing);
    std::size_t before = application->GetDocuments().size();
    application->OpenOld(platform::cOpen, folder / name);
    application->ProcessPostedCommands();
    if (application->GetDocuments().size() != before + 1)
      return nullptr;
    return dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  }

  // A new folder of that prefix holding the symbol library and an empty "converted" folder.
  static fs::path SymbolLibraryFolder(const std::string& prefix)
  {
    const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "converted");
    for (const char* name : {"symbols", "._symbols"})
      fs::copy_file(fs::path(KUV_FIXTURES_DIR) / "legacy" / name, folder / name);
    return folder;
  }

  static std::string Log()
  {
    std::ifstream in(platform::DataFolder() / ImportLog::kFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static std::vector<std::uint32_t> Types(BaseDD* base)
  {
    std::vector<std::uint32_t> types;
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      types.push_back(base->GetElem(id)->GetType());
    base->Unlock();
    return types;
  }

  static std::string LayerName(BaseDD* base, std::uint32_t n)
  {
    char name[256] = {};
    if (auto* layer = static_cast<ECalque*>(base->GetListeCalque()->GetElement(n)))
      layer->GetName(name);
    base->GetListeCalque()->Unlock();
    return name;
  }
};

TEST_F(LegacyImportTest, TwoDimensionalDrawingOpensWithItsElementsLayersAndLog)
{
  ImportLog::StartRun();
  TKuvDoc* doc = Open("plan2d");
  ASSERT_NE(doc, nullptr);
  const std::vector<std::uint32_t> expected = {elemtype::kSegment3, elemtype::kCercle, elemtype::kCercle,
                                               elemtype::kTexte,    elemtype::kTexte,  elemtype::kCotationL,
                                               elemtype::kContour,  elemtype::kContour, elemtype::kSegment3};
  EXPECT_EQ(Types(doc->GetBase()), expected);
  EXPECT_EQ(LayerName(doc->GetBase(), 1), "Walls");
  const std::string log = Log();
  EXPECT_EQ(log.rfind("Import Log: ", 0), 0u);
  EXPECT_NE(log.find("\nFile : plan2d\nRead Objects : \t\t12\nRecord 16 of type 9 made nothing\nTranslated Objects :\t9\n"), std::string::npos) << log;
}

// Each placed symbol of the document, by its place and the box of what it shows; the box is empty
// when the symbol shows nothing.
struct Placed {
  XPoint3 origin, min, max;
  std::uint32_t libraryElements = 0;
};

std::vector<Placed> PlacedSymbols(BaseDD* base)
{
  std::vector<Placed> placed;
  for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    auto* acc = dynamic_cast<Accessoire3D*>(base->GetElem(id));
    if (acc == nullptr)
      continue;
    Placed p;
    acc->GetOrigine(&p.origin);
    if (BaseDD* library = acc->GetAccBase()) {
      p.libraryElements = library->GetNbElem();
      library->Unlock();
    }
    acc->CalculEncombrement();
    if (acc->GetEncombrement(&p.min, &p.max) == 0)
      p.min = p.max = XPoint3();
    placed.push_back(p);
  }
  base->Unlock();
  return placed;
}

TEST_F(LegacyImportTest, PlacedSymbolsShowTheirDrawingAtTheirPlaceAndKeepItOnceSaved)
{
  const fs::path folder = SymbolLibraryFolder("kuv-placed-");
  platform::ScriptedFileDialogs dialogs;
  platform::SetFileDialogs(&dialogs);
  dialogs.AnswerChooseFiles({folder / "symbols"});
  dialogs.AnswerChooseFolder(folder / "converted");
  OublierBiblioAcc();
  TKuvDoc* doc = Open("placements");
  ASSERT_NE(doc, nullptr);

  // Two chairs of five elements and one "Zero" symbol of one line.
  const auto check = [](BaseDD* base, const char* when) {
    SCOPED_TRACE(when);
    const std::vector<Placed> placed = PlacedSymbols(base);
    ASSERT_EQ(placed.size(), 3u);
    const std::uint32_t elements[] = {5, 5, 1};
    for (std::size_t i = 0; i < placed.size(); ++i) {
      SCOPED_TRACE(i);
      const Placed& p = placed[i];
      EXPECT_EQ(p.libraryElements, elements[i]);
      EXPECT_GT(p.max.x - p.min.x, 1000);
      EXPECT_GT(p.max.y - p.min.y, 1000);
      EXPECT_TRUE(p.min.x <= p.origin.x && p.origin.x <= p.max.x && p.min.y <= p.origin.y && p.origin.y <= p.max.y)
          << "the symbol lies around its placement at " << p.origin.x << ", " << p.origin.y;
    }
    XPoint3 min, max;
    base->CalculEncombrement(1);
    ASSERT_NE(base->GetEncombrement(&min, &max), 0);
    EXPECT_GT(max.x - min.x, 10000) << "Fit All finds the symbols";
  };
  check(doc->GetBase(), "imported");

  const fs::path saved = folder / "placements.kf01";
  dialogs.AnswerPutFile(saved);
  doc->DoMenuCommand(platform::cSaveAs);
  doc->DoMenuCommand(platform::cClose);
  application->ProcessPostedCommands();
  platform::SetFileDialogs(nullptr);
  OublierBiblioAcc();
  ASSERT_TRUE(fs::exists(saved));
  const std::size_t before = application->GetDocuments().size();
  application->OpenOld(platform::cOpen, saved);
  application->ProcessPostedCommands();
  ASSERT_EQ(application->GetDocuments().size(), before + 1);
  auto* reopened = dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  ASSERT_NE(reopened, nullptr);
  check(reopened->GetBase(), "saved and reopened");
  fs::remove_all(folder);
}

// An older drawing with records that cannot be translated opens with the rest, and one message
// tells how many were left out and where the log is; the symbols its placements convert, which have
// records of their own left out, add none.
TEST_F(LegacyImportTest, APartialImportSaysOnceHowManyRecordsWereLeftOutAndWhereTheLogIs)
{
  const fs::path folder = SymbolLibraryFolder("kuv-partial-");
  const std::string log = (platform::DataFolder() / ImportLog::kFileName).string();
  struct Case {
    const char* file;
    bool library;      // the symbol library is chosen when asked for, else the question is cancelled
    std::string told;  // empty: no such message
  };
  const Case cases[] = {
      // The placement of a symbol whose library is not given.
      {"plan2d", false, "The drawing opens without 1 of its records: it could not be translated. The import log \"" + log +
                     "\" names it."},
      // The placements of a symbol without a name and of one the library lacks.
      {"placements", true, "The drawing opens without 2 of its records: they could not be translated. The import log \"" +
                         log + "\" lists them."},
      {"walls3d", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform::ScriptedFileDialogs dialogs;
    platform::SetFileDialogs(&dialogs);
    if (c.library) {
      dialogs.AnswerChooseFiles({folder / "symbols"});
      dialogs.AnswerChooseFolder(folder / "converted");
    } else {
      dialogs.AnswerChooseFiles({});
    }
    OublierBiblioAcc();
    ScriptedDialogServer server;
    TKuvDoc* doc = Open(c.file);
    platform::SetFileDialogs(nullptr);
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> told;
    for (const ScriptedDialogServer::Asked& a : server.asked)
      if (a.text.find("records: ") != std::string::npos)
        told.push_back(a.text);
    if (c.told.empty()) {
      EXPECT_TRUE(told.empty()) << told.front();
    } else {
      ASSERT_EQ(told.size(), 1u) << "one message for the import, none for the symbols it converts";
      EXPECT_EQ(told[0], c.told);
    }
    EXPECT_NE(Log().find(std::string("\nFile : ") + c.file + "\n"), std::string::npos);
    doc->DoMenuCommand(platform::cClose);
    application->ProcessPostedCommands();
  }
  fs::remove_all(folder);
}

TEST_F(LegacyImportTest, ARefusedDrawingGivesOneAlertNamingTheFileAndTheReadersReason)
{
  const fs::path folder = fs::temp_directory_path() / ("kuv-refused-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string plan;
  {
    std::ifstream in(fs::path(KUV_FIXTURES_DIR) / "legacy" / "plan2d", std::ios::binary);
    plan.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(plan.size(), 60u);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"not-a-drawing.txt", std::string(200, 'x'), "not a drawing in a format the program reads"},
      // The two-dimensional reader knows this one: its reason is told, not the next reader's.
      {"cut-short", plan.substr(0, plan.size() / 2), "damaged or cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder / c.name, std::ios::binary) << c.bytes;
    const std::size_t alerts = runner.GetAlertsShown().size(), errors = runner.GetErrorsShown().size();
    const std::size_t before = application->GetDocuments().size();
    // As the event loop does: a failure that escapes the command is handed to the application.
    try {
      application->OpenOld(platform::cOpen, folder / c.name);
      application->ProcessPostedCommands();
    } catch (const platform::Failure& failure) {
      application->HandleFailure(failure);
    }
    EXPECT_EQ(application->GetDocuments().size(), before);
    ASSERT_EQ(runner.GetAlertsShown().size(), alerts + 1);
    EXPECT_EQ(runner.GetErrorsShown().size(), errors) << "the framework adds no alert of its own";
    const std::string& alert = runner.GetAlertsShown().back();
    EXPECT_NE(alert.find(std::string("\"") + c.name + "\""), std::string::npos) << alert;
    EXPECT_NE(alert.find(c.reason), std::string::npos) << alert;
  }
  fs::remove_all(folder);
}

TEST_F(LegacyImportTest, FourBlockModelOpensAsThreeDimensional)
{
  ImportLog::StartRun();
  TKuvDoc* doc = Open("walls3d");
  ASSERT_NE(doc, nullptr);
  const std::vector<std::uint32_t> expected = {elemtype::kBloc, elemtype::kOuv, elemtype::kOuv, elemtype::kBloc,
                                               elemtype::kBloc, elemtype::kBloc};
  EXPECT_EQ(Types(doc->GetBase()), expected);
  EXPECT_EQ(LayerName(doc->GetBase(), 2), "Second floor");
  // The refused two-dimensional attempt is the run's first import; the model's entry follows it.
  const std::string log = Log();
  const std::size_t first = log.find("\nFile : walls3d\n");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("\nFile : walls3d\nRead Objects : \t\t6\nTranslated Objects :\t6\n", first + 1),
            std::string::npos)
      << log;
}

TEST_F(LegacyImportTest, SavingAnImportedDrawingAsksForAFileAndNeverOverwritesTheOlderOne)
{
  TKuvDoc* doc = Open("plan2d");
  ASSERT_NE(doc, nullptr);
  const fs::path original = doc->GetFile()->GetPath();
  std::ifstream before(original, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>()};
  platform::ScriptedFileDialogs dialogs;
  platform::SetFileDialogs(&dialogs);
  dialogs.AnswerPutFile(std::nullopt);
  // The cancelled dialog ends the save the way the framework ends a cancelled command.
  EXPECT_THROW(doc->DoMenuCommand(platform::cSave), platform::Failure);
  platform::SetFileDialogs(nullptr);
  EXPECT_EQ(dialogs.GetAsked().size(), 1u) << "Save asks where, as for a new document";
  std::ifstream after(original, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), bytes);
  ASSERT_NE(gPref, nullptr);
  const std::uint8_t autoSave = gPref->fAutoSave;
  gPref->fAutoSave = 1;
  ResetAutoSaveClock();
  doc->AutoSave();
  application->ProcessPostedCommands();
  gPref->fAutoSave = autoSave;
  EXPECT_EQ(dialogs.GetAsked().size(), 1u) << "autosave leaves a document without a file of its own";
}

}  // namespace
}  // namespace kuvtest
