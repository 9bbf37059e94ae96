// File names: colon paths and their relative forms, the files they name here, the side files, the
// remembered last location and the dialogs that fill a file name.
#include "platform/system/FileName.h"

#include "platform/framework/Failure.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileNameDialogs.h"
#include "platform/framework/FrameworkText.h"
#include "platform/system/File.h"
#include "platform/system/Folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::TFileName;

namespace {

// A file that can't be opened reads as an empty string, not as an error, so a test that cares
// whether the file exists must check that separately.
std::string ReadAll(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates or empties the file but not its folders, which must already exist. The stream closes on
// return, so the next statement sees the full text.
void WriteAll(const fs::path& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fresh folder per test, and the application file name put back afterwards.
class FileNames : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The application name is a global that the tests overwrite, so it is saved before any test
    // body runs. Relative names are resolved from it.
    savedApplication_ = platform::gTFN_Application;
    // The process id keeps runs at the same time apart. Tests within one process share this path,
    // so each first clears whatever is there.
    root_ = fs::temp_directory_path() / ("kuv-filename-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override
  {
    // TearDown also runs after a failed ASSERT, so the next test still starts with the saved
    // application name.
    platform::gTFN_Application = savedApplication_;
    fs::remove_all(root_);
  }

  // A reference whose path text is colonPath (nothing needs to exist there).
  static TFileName Reference(const std::string& colonPath)
  {
    TFileName reference;
    // The result is dropped on purpose: a path that names no file reports an error but still
    // leaves a usable name, which is all a reference needs.
    reference.IFileName(colonPath, false, 0);
    return reference;
  }

  fs::path root_;

private:
  TFileName savedApplication_;
};

}  // namespace

TEST_F(FileNames, AbsolutePathsBecomeRelativeToTheFolderOfTheReference)
{
  struct Row {
    const char* reference;
    const char* absolute;
    const char* relative;
  };
  // The reference's last component is dropped to get its folder. One colon starts the relative
  // form and each folder climbed adds another. From Disk:A:B: to Disk:D:x only Disk: is shared, so
  // two climbs give :::D:x. Components must match whole, which is why Dis is a different volume
  // from Disk.
  Row const rows[] = {
      {"Disk:Apps:Prog", "Disk:Apps:Lib:x.lib", ":Lib:x.lib"},
      {"Disk:Apps:Prog", "Disk:Other:x", "::Other:x"},
      {"Disk:A:B:Prog", "Disk:D:x", ":::D:x"},
      {"Disk:Apps:Prog", "Disk:Apps:x", ":x"},
      // Names that merely begin alike share no folder.
      {"Disk:Apps:Prog", "Disk:AppsOld:x", "::AppsOld:x"},
      {"Disk:Apps:Prog", "Disk:Ap:x", "::Ap:x"},
      // Another volume, or a path that is relative already, stays as it is.
      {"Disk:Apps:Prog", "Other:Apps:Lib:x.lib", "Other:Apps:Lib:x.lib"},
      {"Disk:Apps:Prog", "Dis:x", "Dis:x"},
      {"Disk:Apps:Prog", ":Lib:x.lib", ":Lib:x.lib"},
  };
  for (Row const& row : rows) {
    TFileName const reference = Reference(row.reference);
    // The result is an optional, so this comparison also fails when no relative form was produced.
    EXPECT_EQ(TFileName::GetRelatifNameFromAbsoluteName(row.absolute, &reference), row.relative) << row.absolute;
  }
}

TEST_F(FileNames, RelativePathsClimbFromTheReferenceButNeverAboveTheRoot)
{
  struct Row {
    const char* relative;
    std::optional<std::string> absolute;
  };
  // The first colon stays in the reference's folder, Disk:Apps:, and each further one climbs a
  // level. So ::Other:x lands in Disk:, while :::x would need a folder above the volume and gives
  // no path. A lone colon names the folder itself and keeps its trailing colon.
  Row const rows[] = {
      {":Lib:x.lib", "Disk:Apps:Lib:x.lib"},
      {"::Other:x", "Disk:Other:x"},
      {":::x", std::nullopt},  // above Disk
      {"::::::x", std::nullopt},
      {":", "Disk:Apps:"},
      {"Other:Apps:x", "Other:Apps:x"},  // absolute already
  };
  TFileName const reference = Reference("Disk:Apps:Prog");
  for (Row const& row : rows)
    EXPECT_EQ(TFileName::GetAbsoluteNameFromRelatifName(row.relative, &reference), row.absolute) << row.relative;
  // Every relative form comes back as the path it was made from.
  for (const char* absolute : {"Disk:Apps:Lib:x.lib", "Disk:Other:x", "Disk:AppsOld:y:z", "Disk:Apps:Prog"}) {
    std::optional<std::string> const relative = TFileName::GetRelatifNameFromAbsoluteName(absolute, &reference);
    // Stops the test here if there is no value, because the next line dereferences the optional.
    ASSERT_TRUE(relative);
    EXPECT_EQ(TFileName::GetAbsoluteNameFromRelatifName(*relative, &reference), absolute);
  }
  // An empty reference has no folder to start from, so both directions answer nullopt, even for
  // the absolute path Disk:x.
  TFileName const empty;
  EXPECT_EQ(TFileName::GetAbsoluteNameFromRelatifName(":x", &empty), std::nullopt);
  EXPECT_EQ(TFileName::GetRelatifNameFromAbsoluteName("Disk:x", &empty), std::nullopt);
}

TEST_F(FileNames, ColonPathsNameLinuxPathsOneComponentAtATime)
{
  struct Row {
    const char* colon;
    std::optional<fs::path> posix;
  };
  // The volume becomes the first folder below the root. A slash inside a colon name turns into a
  // colon, since Linux names can't hold a slash. One trailing colon is accepted, but empty
  // components, "." and ".." are refused, as is text that starts with a colon.
  Row const rows[] = {
      {"home:ann:plan.kf01", fs::path("/home/ann/plan.kf01")},
      {"Disk:", fs::path("/Disk")},
      {"Disk:Apps:", fs::path("/Disk/Apps")},
      {"Disk:a/b", fs::path("/Disk/a:b")},
      {"", std::nullopt},
      {":Lib:x", std::nullopt},
      {"Disk::x", std::nullopt},
      {"Disk:..:etc:passwd", std::nullopt},
      {"Disk:.:x", std::nullopt},
      {"..:x", std::nullopt},
      {"Disk:x::", std::nullopt},
  };
  for (Row const& row : rows)
    EXPECT_EQ(platform::ColonPathToPosix(row.colon), row.posix) << row.colon;

  struct Back {
    fs::path posix;
    const char* colon;
  };
  // The way back swaps colon and slash again and resolves the dot components first, so /a/./b/../c
  // becomes a:c. A single folder keeps a trailing colon. The root and relative paths have no colon
  // form and give an empty string rather than nullopt.
  Back const backs[] = {
      {"/home/ann/plan.kf01", "home:ann:plan.kf01"}, {"/Disk", "Disk:"},  {"/Disk/a:b", "Disk:a/b"},
      {"/a/./b/../c", "a:c"},                        {"/", ""},          {"relative/x", ""},
  };
  for (Back const& back : backs)
    EXPECT_EQ(platform::PosixToColonPath(back.posix), back.colon) << back.posix;
}

TEST_F(FileNames, AFileNameHoldsThePathTextAndTheFileItNames)
{
  fs::create_directories(root_ / "Apps" / "Lib");
  WriteAll(root_ / "Apps" / "Prog", "");
  WriteAll(root_ / "Apps" / "Lib" / "x.lib", "");
  std::string const apps = platform::PosixToColonPath(root_ / "Apps");
  // Makes Apps the folder from which the relative names below are found. Prog was written above,
  // so the call can answer 0.
  ASSERT_EQ(platform::gTFN_Application.IFileName(apps + ":Prog", false, 0), 0);

  TFileName present;
  // With true the name is stored relative to the application, so GetFileName is short while
  // GetPathName still gives the whole path. The 12 is the message number that GetPromptMessage
  // hands back.
  EXPECT_EQ(present.IFileName(apps + ":Lib:x.lib", true, 12), 0);
  EXPECT_EQ(present.GetFileName(), ":Lib:x.lib");
  EXPECT_EQ(present.GetPathName(), apps + ":Lib:x.lib");
  EXPECT_EQ(present.GetPath(), root_ / "Apps" / "Lib" / "x.lib");
  EXPECT_EQ(present.GetFolder(), root_ / "Apps" / "Lib");
  EXPECT_EQ(present.GetPromptMessage(), 12);

  // Relative text is found from the application's folder.
  TFileName relative(":Lib:x.lib", false, 0);
  // The constructor returns no error code, so validity is asked for afterwards. With false the
  // text stays as given, here relative, and only GetPath resolves it.
  EXPECT_TRUE(relative.IsValid());
  EXPECT_EQ(relative.GetFileName(), ":Lib:x.lib");
  EXPECT_EQ(relative.GetPath(), root_ / "Apps" / "Lib" / "x.lib");

  TFileName missing;
  // Not found is a report, not a refusal: the name keeps its text and stays valid, so it can stand
  // for a file that is yet to be written.
  EXPECT_EQ(missing.IFileName(apps + ":Lib:y.lib", false, 0), platform::kFileNotFound);
  EXPECT_TRUE(missing.IsValid());
  EXPECT_EQ(missing.GetFileName(), apps + ":Lib:y.lib");

  // A trailing ':' names the folder itself, without it the folder that holds the item.
  TFileName folder(apps + ":Lib:", false, 0);
  // Lib exists as a folder in both cases, so only the trailing colon decides between Lib and its
  // parent Apps.
  EXPECT_EQ(folder.GetFolder(), root_ / "Apps" / "Lib");
  TFileName item(apps + ":Lib", false, 0);
  EXPECT_EQ(item.GetFolder(), root_ / "Apps");

  // Two names hide ".." as a component, one in an absolute and one in a relative path. The third
  // climbs far more levels than the Apps folder has above it.
  for (std::string bad : {apps + ":..:..:etc:passwd", std::string(":..:x"), std::string(":::::::::::::::::::::x")}) {
    TFileName refused;
    // Unlike a missing file, a bad name leaves nothing behind: the object is invalid and both of
    // its texts are empty.
    EXPECT_EQ(refused.IFileName(bad, false, 0), platform::kFileBadName) << bad;
    EXPECT_FALSE(refused.IsValid());
    EXPECT_EQ(refused.GetFileName(), "");
    EXPECT_EQ(refused.GetPathName(), "");
  }
}

TEST_F(FileNames, PathsHaveNoLengthLimit)
{
  fs::path deep = root_;
  // Each name has 32 or 33 characters, well within what Linux allows for one name, and forty of
  // them make a path of more than 1300 characters.
  for (int i = 0; i < 40; ++i)
    deep /= "folder-with-a-rather-long-name-" + std::to_string(i);
  fs::create_directories(deep);
  WriteAll(deep / "x.lib", "");
  TFileName file;
  ASSERT_EQ(file.IFileNameFromFile(deep / "x.lib", false, 0), 0);
  EXPECT_GT(file.GetFileName().size(), 1000u);
  TFileName again;
  EXPECT_EQ(again.IFileName(file.GetFileName(), false, 0), 0);
  EXPECT_EQ(again.GetPath(), deep / "x.lib");

  // Prog is never created here. Its path alone is enough to make root_ the folder that relative
  // names start from.
  platform::gTFN_Application.IFileNameFromFile(root_ / "Prog", false, 0);
  TFileName relative;
  ASSERT_EQ(relative.IFileNameFromFile(deep / "x.lib", true, 0), 0);
  // The 33 characters are the leading colon, the 31 of the name up to its last hyphen, and the
  // digit 0.
  EXPECT_EQ(relative.GetFileName().substr(0, 33), ":folder-with-a-rather-long-name-0");
  // No reference is passed, so the path is resolved from the application name set above and must
  // come back in full.
  EXPECT_EQ(TFileName::GetAbsoluteNameFromRelatifName(relative.GetFileName()), file.GetFileName());
}

TEST_F(FileNames, SideFilesOpenByPlainNameAndTheDataFolderCreatesThemFirst)
{
  // The data folder lies outside root_ and outlives the fixture, so a journal from an earlier run
  // has to go first.
  fs::remove(platform::DataFolder() / "Journal.txt");
  std::FILE* appended = platform::fopenInExeDir("Journal.txt", "r+");
  ASSERT_NE(appended, nullptr);  // created empty, so a mode that needs the file works at once
  std::fclose(appended);
  EXPECT_EQ(fs::file_size(platform::DataFolder() / "Journal.txt"), 0u);
  for (const char* line : {"one\n", "two\n"}) {
    // The second pass finds the file already there. Creating it first must not empty it, or "one"
    // would be lost.
    std::FILE* f = platform::fopenInExeDir("Journal.txt", "a");
    ASSERT_NE(f, nullptr);
    std::fputs(line, f);
    std::fclose(f);
  }
  EXPECT_EQ(ReadAll(platform::DataFolder() / "Journal.txt"), "one\ntwo\n");

  std::FILE* pref = platform::fopenInPrefDir("KUV.OUT", "w");
  ASSERT_NE(pref, nullptr);
  std::fclose(pref);
  EXPECT_TRUE(fs::exists(platform::PreferencesSubFolder() / "KUV.OUT"));
  // The preferences folder does not create files first, so reading an absent one fails as plain
  // fopen does.
  EXPECT_EQ(platform::fopenInPrefDir("Absent.txt", "r"), nullptr);

  // Just a single plain name is accepted: no slash, no colon, no dot names and not an empty one.
  // Mode "a" creates files, so a name let through by mistake would leave one behind, which the
  // check after the loop looks for.
  for (const char* bad : {"", ".", "..", "../escape.txt", "sub/x.txt", "Disk:x", "/etc/passwd"}) {
    EXPECT_EQ(platform::fopenInExeDir(bad, "a"), nullptr) << bad;
    EXPECT_EQ(platform::fopenInPrefDir(bad, "a"), nullptr) << bad;
  }
  EXPECT_FALSE(fs::exists(platform::DataFolder().parent_path() / "escape.txt"));
}

TEST_F(FileNames, LastOpenRemembersAnExistingLocationThroughATemporaryFile)
{
  fs::path const prf = platform::PreferencesSubFolder() / "LastOpen.prf";
  // The quotes inside the folder name show that the reader must go to the last quote of the line
  // and not stop at the second.
  fs::path const folder = root_ / "Projects \"2026\"";
  fs::create_directories(folder);
  WriteAll(prf, "previous contents that are much longer than the new ones will be, to show a replace");
  ASSERT_EQ(platform::SaveLastOpen(folder), 0);
  std::string const written = ReadAll(prf);
  // Compares up to and including the two slashes: the +3 covers the newline and both of them. The
  // text after them is left out of the comparison.
  EXPECT_EQ(written.substr(0, written.find("\n//") + 3), "\"" + folder.string() + "\"\n//");
  EXPECT_EQ(written.find("previous"), std::string::npos);
  EXPECT_FALSE(fs::exists(prf.string() + ".tmp"));

  // A value that can't be right, so that the check below proves the call has filled it in.
  fs::path location = "stale";
  EXPECT_EQ(platform::GetLastOpen(location), 0);
  EXPECT_EQ(location, folder);

  // Written by hand: the path between the first and the last quote of the first line.
  WriteAll(prf, "\"" + root_.string() + "\"\n//Mon Dec 14 09:00:00 2026");
  EXPECT_EQ(platform::GetLastOpen(location), 0);
  EXPECT_EQ(location, root_);
  // The first line may also end with the file, without a newline or comment line.
  WriteAll(prf, "\"" + root_.string() + "\"");
  EXPECT_EQ(platform::GetLastOpen(location), 0);

  struct Row {
    const char* name;
    std::string contents;
  };
  // A location is taken only if it is quoted, absolute and still exists. The row with numbers has
  // quotes too, but Documents between them is not an absolute path.
  Row const rows[] = {
      {"empty", ""},
      {"no quotes", root_.string() + "\n//date"},
      {"one quote", "\"" + root_.string() + "\n//date"},
      {"empty path", "\"\"\n//date"},
      {"relative path", "\"tmp\"\n//date"},
      {"dangling", "\"" + (root_ / "deleted").string() + "\"\n//date"},
      {"old volume and folder numbers", "-100 12345 \"Documents\"\n//date"},
      {"huge", "\"" + std::string(70000, 'x') + "\""},
  };
  for (Row const& row : rows) {
    WriteAll(prf, row.contents);
    // Set again for each row, so an empty location afterwards comes from this call and not from
    // the row before.
    location = "stale";
    EXPECT_EQ(platform::GetLastOpen(location), 1) << row.name;
    EXPECT_TRUE(location.empty()) << row.name;
  }
  fs::remove(prf);
  EXPECT_EQ(platform::GetLastOpen(location), 1);
}

TEST_F(FileNames, ReplacingAFileWritesAllOrLeavesTheOldOne)
{
  fs::path const file = root_ / "target.txt";
  WriteAll(file, "old and longer contents");
  // The length is given because the text holds a null byte: 3 + 1 + 5 = 9 bytes. A plain C string
  // would end after "new".
  EXPECT_EQ(platform::ReplaceFileContents(file, std::string_view("new\0bytes", 9)), 0);
  EXPECT_EQ(ReadAll(file), std::string("new\0bytes", 9));
  EXPECT_FALSE(fs::exists(root_ / "target.txt.tmp"));

  fs::path const nowhere = root_ / "missing-folder" / "target.txt";
  EXPECT_NE(platform::ReplaceFileContents(nowhere, "x"), 0);
  EXPECT_FALSE(fs::exists(nowhere.parent_path()));
  // A folder in the way of the rename: the write fails and the temporary goes away.
  fs::create_directories(root_ / "busy" / "inner");
  // Linux won't rename a file over a folder, so this fails at the last step, after the temporary
  // file was written.
  EXPECT_NE(platform::ReplaceFileContents(root_ / "busy", "x"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "busy" / "inner"));
  EXPECT_FALSE(fs::exists(root_ / "busy.tmp"));
}

TEST_F(FileNames, ApplicationLocationIsTheRunningProgramAndItsFolderBecomesCurrent)
{
  // The current folder belongs to the whole process and the fixture does not restore it, so the
  // test keeps it here.
  fs::path const before = fs::current_path();
  // With no location recorded, the call below has to find the running program by itself.
  platform::gTFN_Application = TFileName();
  platform::PositionneDirectorieAppl();
  ASSERT_TRUE(platform::gTFN_Application.IsValid());
  EXPECT_EQ(platform::gTFN_Application.GetPath(), fs::read_symlink("/proc/self/exe"));
  EXPECT_EQ(fs::current_path(), platform::gTFN_Application.GetFolder());

  // A location already recorded is kept.
  ASSERT_EQ(platform::gTFN_Application.IFileNameFromFile(root_ / "Prog", false, 0), 0);
  // Prog does not exist, but only its folder has to, since that is what becomes current.
  platform::PositionneDirectorieAppl();
  EXPECT_EQ(fs::current_path(), root_);
  fs::current_path(before);
}

TEST_F(FileNames, DialogsFillTheFileNameWithTheirMessages)
{
  platform::ScriptedFileDialogs dialogs;
  // The dialogs and messages are locals passed by address, so both are unset again before the test
  // ends.
  platform::SetFileDialogs(&dialogs);
  struct NumberedMessages : platform::FrameworkTextSupplier {
    std::string GetText(platform::FrameworkText kind, std::int32_t number, std::int32_t) override
    {
      // Just messages get text, and it carries the number, so a prompt of "message 40" proves both
      // the kind and the number asked for.
      return kind == platform::FrameworkText::Message ? "message " + std::to_string(number) : std::string();
    }
  } messages;
  platform::SetFrameworkTextSupplier(&messages);

  TFileName file(40, 41);
  dialogs.AnswerChooseFiles({root_ / "a.kf01", root_ / "b.kf01"});
  // Two files are chosen but a file name holds one, so the first is taken.
  EXPECT_EQ(platform::SelectFile(file, {'KF01', 'KFLY'}), 0);
  EXPECT_EQ(file.GetPath(), root_ / "a.kf01");
  EXPECT_EQ(file.GetFileName(), platform::PosixToColonPath(root_ / "a.kf01"));
  EXPECT_EQ(file.GetPromptMessage(), 40);
  dialogs.AnswerChooseFiles({});
  // An empty choice means cancel. SelectFile answers 3 where PutFile answers kUserCanceled, and
  // the name keeps its earlier file.
  EXPECT_EQ(platform::SelectFile(file, {}), 3);
  EXPECT_EQ(file.GetPath(), root_ / "a.kf01");

  dialogs.AnswerPutFile(root_ / "c.kf01");
  EXPECT_EQ(platform::PutFile(file), 0);
  EXPECT_EQ(file.GetPath(), root_ / "c.kf01");
  dialogs.AnswerPutFile(std::nullopt);
  EXPECT_EQ(platform::PutFile(file), platform::kUserCanceled);

  auto const& asked = dialogs.GetAsked();
  // Two selections and two saves, in that order, so asked[2] is the first save. The ASSERT guards
  // the indexing below.
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].prompt, "message 40");
  EXPECT_EQ(asked[0].fileTypes, (std::vector<std::uint32_t>{'KF01', 'KFLY'}));
  EXPECT_FALSE(asked[0].allowMultiple);
  EXPECT_EQ(asked[2].prompt, "message 40");
  EXPECT_EQ(asked[2].defaultName, "message 41");

  // Without messages the dialogs show no prompt and propose no name.
  TFileName plain;
  dialogs.AnswerPutFile(root_ / "d");
  platform::PutFile(plain);
  EXPECT_EQ(dialogs.GetAsked().back().prompt, "");
  EXPECT_EQ(dialogs.GetAsked().back().defaultName, "");

  // Without the program's message tables a message shows nothing rather than its number.
  platform::SetFrameworkTextSupplier(nullptr);
  // The same message numbers as before, now with nobody to supply their texts.
  TFileName numbered(40, 41);
  dialogs.AnswerPutFile(std::nullopt);
  platform::PutFile(numbered);
  EXPECT_EQ(dialogs.GetAsked().back().prompt, "");
  EXPECT_EQ(dialogs.GetAsked().back().defaultName, "");
  platform::SetFileDialogs(nullptr);
}
