// A layout takes a saved model as its 2-D library: the shell tells the library list the layout's
// file, so a saved layout (or any layout, with absolute library paths) adds the model, and only a
// layout never saved is refused with the message that asks to save it first.
#include "NewDocument.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Preference.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Modal.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kuvtest {
namespace {

namespace fs = std::filesystem;

class LayoutLibraryTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(temporary.isValid());
    folder = fs::path(temporary.path().toStdString());
    platform::SetFileDialogs(&dialogs);
    platform::SetModalRunner(&runner);
  }
  void TearDown() override
  {
    // The path preference is global and each case overwrites it, so it is put back here. The
    // pointer is still null when a test ends before the preferences exist.
    if (gPref != nullptr)
      gPref->fChemins2 = savedPaths;
    CloseAllAndExit(application);
    platform::SetModalRunner(nullptr);
    platform::SetFileDialogs(nullptr);
  }

  // Calls the document directly, without choosing a target or setting up the menus, then runs what
  // was posted so the effect is complete on return.
  TKuvDoc* Command(TKuvDoc* doc, platform::CommandNumber command)
  {
    application.RunProtected([&] { doc->DoMenuCommand(command); });
    application.ProcessPostedCommands();
    return doc;
  }

  QTemporaryDir temporary;
  fs::path folder;
  platform::ScriptedFileDialogs dialogs;
  platform::ScriptedModalRunner runner;
  TApplicationKuV application;
  // Stands in until the test reads the real preference after launch, so TearDown has a defined
  // value to write even after an early failure.
  std::int32_t savedPaths = PreferenceApp::kRelatifFichier;
};

TEST_F(LayoutLibraryTest, ASavedLayoutOrAbsolutePathsTakeTheModelAndAnUnsavedLayoutIsAskedToSave)
{
  struct Case {
    const char* name;
    std::int32_t paths;
    bool saveLayout;
    bool added;
  };
  const Case cases[] = {
      {"unsaved layout, paths relative to the document", PreferenceApp::kRelatifFichier, false, false},
      {"saved layout, paths relative to the document", PreferenceApp::kRelatifFichier, true, true},
      {"unsaved layout, absolute paths", PreferenceApp::kAbsolu, false, true},
  };
  TKuvDoc* model = LaunchWithNewDocument(application);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(gPref, nullptr);
  savedPaths = gPref->fChemins2;
  dialogs.AnswerPutFile(folder / "model.kf01");
  Command(model, platform::cSaveAs);
  ASSERT_TRUE(fs::exists(folder / "model.kf01"));

  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gPref->fChemins2 = c.paths;
    // The model stays open throughout and each layout is closed at the end of its round, so every
    // round goes from one document to two.
    const std::size_t before = application.GetDocuments().size();
    application.OpenNew(11);
    application.ProcessPostedCommands();
    ASSERT_EQ(application.GetDocuments().size(), before + 1);
    auto* layout = dynamic_cast<TKuvDoc*>(application.GetDocuments().back().get());
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->IsLayout());
    // The first two cases differ only in this save, which gives the layout a file that library
    // paths can be relative to.
    if (c.saveLayout) {
      dialogs.AnswerPutFile(folder / ("layout" + std::to_string(++n) + ".kfly"));
      Command(layout, platform::cSaveAs);
    }
    // The list belongs to the layout's database, so it is fetched again for each layout and not
    // used after the close below.
    auto* libraries = static_cast<BddListe*>(layout->GetBase()->GetAcc2Liste());
    const std::size_t dialogsBefore = runner.CountDialogsRun();
    // An answer is scripted only for the refused case; the accepted ones must run no dialog at
    // all.
    if (!c.added)
      runner.ExpectDialog().Press('okok');
    dialogs.AnswerChooseFiles({folder / "model.kf01"});
    // The route of the library pop-up's "New..." item, which knows only the list.
    const std::uint32_t id = libraries->DialAdd();
    // An id of 0 means nothing was added, and the refused case also checks that the list is still
    // empty.
    if (c.added) {
      EXPECT_NE(id, 0u);
      EXPECT_NE(libraries->GetAccBase(id), nullptr) << "the model is loaded as the layout's library";
      EXPECT_EQ(runner.CountDialogsRun(), dialogsBefore) << "nothing asks to save first";
    } else {
      EXPECT_EQ(id, 0u);
      EXPECT_EQ(runner.CountDialogsRun(), dialogsBefore + 1) << "the layout asks to be saved first";
      EXPECT_EQ(libraries->GetNbElem(), 0u);
    }
    layout->Close(false);
    application.ProcessPostedCommands();
  }
  // Checked once after the loop, so it covers the dialogs of all three cases.
  EXPECT_TRUE(runner.GetProblems().empty());
}

}  // namespace
}  // namespace kuvtest
