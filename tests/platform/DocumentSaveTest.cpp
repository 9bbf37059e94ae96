// Documents save through a temporary file beside the target: a failed save leaves the old file as it was,
// a file another program changed is not written over unasked, and temporaries of cut saves go.
#include "FrameworkFixture.h"

#include "platform/framework/Failure.h"
#include "platform/system/File.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace kuvtest {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// How DoWrite ends after the first half of the text is written: normally, with an error code, with
// the framework's own exception, or with a foreign one.
enum class WriteFault { None, ReturnsError, ThrowsFailure, ThrowsOther };

// A document whose contents are one text; its write can be made to fail halfway.
class TextDocument : public TFileBasedDocument {
public:
  explicit TextDocument(std::unique_ptr<TFile> file) : TFileBasedDocument(std::move(file), 'KUV1') {}

  void DoRead(TFile& file, bool) override
  {
    std::int32_t length = 0;
    ThrowIfError(file.GetDataLength(length));
    // The buffer needs its full length before ReadData fills it. The text is replaced only after
    // the read has succeeded, so a failed read leaves the old one.
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ThrowIfError(file.ReadData(bytes.data(), length));
    text = bytes;
  }

  std::int16_t DoWrite(TFile& file, bool) override
  {
    // Integer division: "saved once" is written as 5 and 5 bytes, "x" as 0 and 1. The second part
    // is counted from the first, so no byte is lost with an odd length.
    std::int32_t half = static_cast<std::int32_t>(text.size() / 2);
    std::int16_t error = file.WriteData(text.data(), half);
    // The fault strikes between the halves, so that the file being written holds part of the
    // contents when the save has to give up.
    switch (fault) {
      case WriteFault::ReturnsError:
        return kFileFull;
      case WriteFault::ThrowsFailure:
        throw Failure(kFileIOError);
      case WriteFault::ThrowsOther:
        throw std::runtime_error("writer gave up");
      case WriteFault::None:
        break;
    }
    std::int32_t rest = static_cast<std::int32_t>(text.size()) - half;
    // The two results are or'ed, so the sum is 0 only if both writes returned 0.
    return error | file.WriteData(text.data() + half, rest);
  }

  void FreeData() override { text.clear(); }

  std::string text;
  WriteFault fault = WriteFault::None;
};

class DocumentSaveTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    folder = fs::path(KUV_TEST_OUTPUT_DIR) / "document-save";
    // Files left by an earlier run would show up in FolderContents and in the reads of the target.
    fs::remove_all(folder);
    fs::create_directories(folder);
    target = folder / "plan.kf01";
    WriteText(target, "the previous contents");
    auto file = std::make_unique<TFile>('KF01', 'KUV1');
    file->Specify(target);
    // The document owns its file and the application owns the document; this pointer only borrows
    // it and dangles once the document is closed.
    document = static_cast<TextDocument*>(application->AddDocument(std::make_unique<TextDocument>(std::move(file))));
    document->ReadFile(false);
  }

  // The stream is a temporary that is closed at the end of the statement, so the text is on disk
  // for the next line. An existing file is cut and rewritten in place, not replaced by another.
  static void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  static std::string ReadText(const fs::path& path)
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::vector<std::string> FolderContents() const
  {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. Names with a leading dot, as temporaries have, are
    // listed too.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder;
  fs::path target;
  TextDocument* document = nullptr;
};

TEST_F(DocumentSaveTest, Save_ReplacesTheFileAndLeavesNoTemporaryFile)
{
  EXPECT_EQ(document->text, "the previous contents");
  document->text = "the new contents, longer than before";
  document->Changed();
  // A file newly made beside the target would come with permissions of its own, so the save has to
  // carry these over for the check below to hold.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  document->DoMenuCommand(cSave);

  EXPECT_EQ(ReadText(target), "the new contents, longer than before");
  EXPECT_EQ(FolderContents(), (std::vector<std::string>{"plan.kf01"}));
  EXPECT_FALSE(document->IsChanged());
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "the saved file keeps the permissions of the one it replaced";
}

TEST_F(DocumentSaveTest, FailedWrite_KeepsThePreviousFileWhole)
{
  // No reset is needed between the faults: each one must leave the file, the folder and the
  // changed mark as it found them.
  for (WriteFault fault : {WriteFault::ReturnsError, WriteFault::ThrowsFailure, WriteFault::ThrowsOther}) {
    SCOPED_TRACE(static_cast<int>(fault));
    document->text = "contents that will never arrive whole";
    document->Changed();
    document->fault = fault;

    // The error code that DoWrite merely returns must come out of DoSave as an exception too, like
    // the two that are thrown.
    EXPECT_ANY_THROW(document->DoSave(cSave));

    EXPECT_EQ(ReadText(target), "the previous contents");
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"plan.kf01"})) << "the temporary file is removed";
    // Still marked as changed, so closing the document would still ask about the unsaved text.
    EXPECT_TRUE(document->IsChanged());
  }
}

TEST_F(DocumentSaveTest, FailedSaveFromTheMenu_ShowsTheErrorAlert)
{
  document->text = "x";
  document->fault = WriteFault::ReturnsError;
  // The save throws out of DoMenuCommand; RunProtected catches that and turns it into the alert
  // checked below.
  application->RunProtected([&] { document->DoMenuCommand(cSave); });
  ASSERT_EQ(runner.GetErrorsShown().size(), 1u);
  EXPECT_EQ(runner.GetErrorsShown().front(), "plan.kf01 (" + std::to_string(kFileFull) + ")") << "the alert names the file";
  EXPECT_EQ(ReadText(target), "the previous contents");
}

TEST_F(DocumentSaveTest, SaveAs_AsksForANameAndAddsTheSuffixOfTheFileType)
{
  // The name is given without a suffix, and the file is then expected as copy.kf01. The document
  // moves to that file, and the old one keeps its contents.
  files.AnswerPutFile(folder / "copy");
  document->text = "saved elsewhere";
  document->DoMenuCommand(cSaveAs);

  ASSERT_EQ(files.GetAsked().size(), 1u);
  EXPECT_EQ(files.GetAsked().front().defaultName, "plan.kf01");
  EXPECT_EQ(ReadText(folder / "copy.kf01"), "saved elsewhere");
  EXPECT_EQ(document->GetFile()->GetPath(), folder / "copy.kf01");
  EXPECT_EQ(document->GetTitle(), "copy.kf01");
  EXPECT_EQ(ReadText(target), "the previous contents");
}

TEST_F(DocumentSaveTest, SaveACopy_WritesTheCopyAndKeepsTheDocumentOnItsFile)
{
  // This name already has the suffix, which must not be added twice.
  files.AnswerPutFile(folder / "backup.kf01");
  document->text = "copied";
  document->Changed();
  document->DoMenuCommand(cSaveCopy);
  EXPECT_EQ(ReadText(folder / "backup.kf01"), "copied");
  EXPECT_EQ(document->GetFile()->GetPath(), target);
  // The document's own file still lacks the new text, so the copy does not clear the changed mark.
  EXPECT_TRUE(document->IsChanged());
}

TEST_F(DocumentSaveTest, CancelledSaveDialog_WritesNothing)
{
  files.AnswerPutFile(std::nullopt);
  try {
    document->DoSave(cSaveAs);
    // Without this line a DoSave that returned normally would let the test pass. It records a
    // failure without throwing, so the catch below is not entered.
    ADD_FAILURE() << "a cancelled dialog must abandon the save";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.GetError(), kUserCanceled);
  }
  EXPECT_EQ(FolderContents(), (std::vector<std::string>{"plan.kf01"}));
}

TEST_F(DocumentSaveTest, ClosingAChangedDocument_FollowsTheAnswerToTheSaveQuestion)
{
  struct Case {
    SaveChangesAnswer answer;
    bool closed;
    const char* onDisk;
  };
  // Cancel comes first and leaves the document open for the next case. DontSave closes it, so the
  // Save case starts with a new document.
  for (const Case& c : {Case{SaveChangesAnswer::Cancel, false, "the previous contents"},
                        Case{SaveChangesAnswer::DontSave, true, "the previous contents"},
                        Case{SaveChangesAnswer::Save, true, "closing contents"}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    if (document == nullptr) {
      WriteText(target, "the previous contents");
      auto file = std::make_unique<TFile>('KF01', 'KUV1');
      file->Specify(target);
      document = static_cast<TextDocument*>(application->AddDocument(std::make_unique<TextDocument>(std::move(file))));
    }
    document->text = "closing contents";
    document->Changed();
    runner.AnswerSaveChanges(c.answer);

    EXPECT_EQ(document->CloseByUser(), c.closed);
    // The close is completed by the posted commands, so the list of documents is looked at after
    // they have run.
    application->ProcessPostedCommands();
    EXPECT_EQ(ReadText(target), c.onDisk);
    EXPECT_EQ(application->GetDocuments().empty(), c.closed);
    // The application has let go of the closed document; null tells the next case to make a new
    // one.
    if (c.closed)
      document = nullptr;
  }
}

TEST_F(DocumentSaveTest, Revert_ReadsTheFileAgain)
{
  document->text = "unsaved changes";
  document->Changed();
  document->DoMenuCommand(cRevert);
  EXPECT_EQ(document->text, "the previous contents");
  EXPECT_FALSE(document->IsChanged());
}

// What a save does with a file another program changed after the document read it.
TEST_F(DocumentSaveTest, FileChangedOutside_SaveAsksFirst)
{
  // These values go to runner.AnswerAlert as they are, so they must agree with the numbers by
  // which the save tells the alert's buttons apart.
  enum Answer : std::int16_t { kCancel = 1, kSaveAs = 2, kReplace = 3 };
  struct Change {
    const char* what;
    void (*make)(const fs::path&);
  };
  const Change changes[] = {
      {"written longer", [](const fs::path& t) { WriteText(t, "their version, written by another program"); }},
      // Same size and time of change: only the file's identity tells.
      {"replaced by a file of the same size and time",
       [](const fs::path& t) {
         // Both texts are 21 bytes long, and the old time is put on the new file before the
         // rename. Writing into the target itself would keep its identity and leave nothing to
         // tell the two apart.
         const auto time = fs::last_write_time(t);
         WriteText(t.string() + ".new", "THE PREVIOUS CONTENTS");
         fs::last_write_time(t.string() + ".new", time);
         fs::rename(t.string() + ".new", t);
       }},
  };
  struct Case {
    Answer answer;
    const char* onDisk;  // null: their version
    bool stillChanged;
  };
  // After Save As the target keeps their version, yet the document counts as saved, because its
  // text went to mine.kf01.
  const Case cases[] = {{kCancel, nullptr, true}, {kReplace, "my version", false}, {kSaveAs, nullptr, false}};
  for (const Change& change : changes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(change.what) + ", answer " + std::to_string(c.answer));
      WriteText(target, "the previous contents");
      fs::remove(folder / "mine.kf01");
      auto file = std::make_unique<TFile>('KF01', 'KUV1');
      file->Specify(target);
      // A Save As in the pass before left the document on mine.kf01, so it is put back on the
      // target. The read must come before the change, as it is what the document later compares
      // the file with.
      document->SetFile(std::move(file));
      document->ReadFile(false);
      document->text = "my version";
      document->Changed();
      change.make(target);
      const std::string theirs = ReadText(target);
      runner.AnswerAlert(c.answer);
      if (c.answer == kSaveAs)
        files.AnswerPutFile(folder / "mine.kf01");
      // The runner collects alerts over all passes, so the count is compared with the one from
      // before this save.
      const std::size_t asked = runner.GetAlertsShown().size();

      try {
        document->DoSave(cSave);
        // Reached only if the save returned, which it must not do after Cancel.
        EXPECT_NE(c.answer, kCancel) << "Cancel abandons the save";
      } catch (const Failure& failure) {
        EXPECT_EQ(c.answer, kCancel);
        EXPECT_EQ(failure.GetError(), kUserCanceled);
      }

      ASSERT_EQ(runner.GetAlertsShown().size(), asked + 1) << "the question comes once";
      EXPECT_EQ(runner.GetAlertsShown().back(), "plan.kf01") << "it names the file";
      EXPECT_EQ(ReadText(target), c.onDisk != nullptr ? c.onDisk : theirs);
      EXPECT_EQ(document->IsChanged(), c.stillChanged);
      EXPECT_EQ(fs::exists(folder / "mine.kf01"), c.answer == kSaveAs);
      if (c.answer == kSaveAs) {
        EXPECT_EQ(ReadText(folder / "mine.kf01"), "my version");
        EXPECT_EQ(document->GetFile()->GetPath(), folder / "mine.kf01");
      }
      if (c.answer != kCancel) {
        // The file as this save left it is the one the next save expects: it asks nothing.
        document->text = "my next version";
        document->Changed();
        document->DoSave(cSave);
        EXPECT_EQ(runner.GetAlertsShown().size(), asked + 1);
        EXPECT_EQ(ReadText(document->GetFile()->GetPath()), "my next version");
      }
    }
  }
  EXPECT_TRUE(runner.GetErrorsShown().empty());
}

TEST_F(DocumentSaveTest, UnchangedOrVanishedFile_SavesWithoutAQuestion)
{
  document->text = "saved once";
  document->Changed();
  document->DoSave(cSave);
  document->text = "saved twice";
  document->Changed();
  // The first save has itself replaced the file the document read. The second passes without a
  // question only if the document took note of the file as it was saved.
  document->DoSave(cSave);
  EXPECT_EQ(ReadText(target), "saved twice");
  fs::remove(target);
  document->text = "saved back";
  document->Changed();
  document->DoSave(cSave);
  EXPECT_EQ(ReadText(target), "saved back") << "a file gone holds nothing to lose";
  EXPECT_TRUE(runner.GetAlertsShown().empty());
}

TEST_F(DocumentSaveTest, TemporariesOfCutSaves_GoAtTheNextOpenOrSave)
{
  using namespace std::chrono_literals;
  // Ten minutes is old enough to count as abandoned; an entry written just now is not.
  const auto old = fs::file_time_type::clock::now() - 10min;
  struct Entry {
    const char* name;
    bool old;
    bool locked;
    bool removed;
  };
  // Three things must come together for removal: the exact name, the age and no lock. The name is
  // a dot, the document's file name, ".saving-" and six characters. The last two rows fail on
  // something added at the end and on the missing dot.
  const Entry entries[] = {
      {".plan.kf01.saving-a1B2c3", true, false, true},   // left by a save that was killed
      {".plan.kf01.saving-Zz9Yy8", false, false, false}, // a save of another instance under way
      {".plan.kf01.saving-Lk0Lk0", true, true, false},   // old, but a save still holds it
      {".other.kf01.saving-a1B2c3", true, false, false}, // another document's
      {".plan.kf01.saving-a1B2", true, false, false},    // not a name a save makes
      {".plan.kf01.saving-a1B2c3.kf01", true, false, false},
      {"plan.kf01.saving-a1B2c3", true, false, false},
  };
  for (const char* when : {"open", "save"}) {
    SCOPED_TRACE(when);
    std::vector<int> locks;
    // The entries are written anew for both passes, since the first one removes what the second
    // has to find.
    for (const Entry& e : entries) {
      const fs::path path = folder / e.name;
      WriteText(path, "part of a save");
      if (e.old)
        fs::last_write_time(path, old);
      if (e.locked) {
        // A flock lock belongs to the open file, not to the process, so another open of the same
        // file is refused it even from within this test. The descriptor stays open until the
        // checks are done, because closing it would release the lock.
        locks.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(locks.back(), LOCK_EX | LOCK_NB), 0);
      }
    }
    if (std::string(when) == "open") {
      document->ReadFile(false);
    } else {
      document->Changed();
      document->DoSave(cSave);
    }
    for (const Entry& e : entries)
      EXPECT_EQ(!fs::exists(folder / e.name), e.removed) << e.name;
    EXPECT_TRUE(fs::exists(target)) << "the document stays";
    for (int fd : locks)
      ::close(fd);
  }
}

TEST_F(DocumentSaveTest, ReadOnlyFolderOrFile_SaveSaysWhyItAsksWhere)
{
  struct Case {
    const char* what;
    fs::path (*lock)(const fs::path& folder, const fs::path& target);
  };
  // A read-only folder takes no new file beside the target. A read-only file in a writable folder
  // could still be replaced by a rename, yet the save is expected to ask there as well.
  const Case cases[] = {
      {"folder", [](const fs::path& f, const fs::path&) { return f; }},
      {"file", [](const fs::path&, const fs::path& t) { return t; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path locked = c.lock(folder, target);
    const fs::perms before = fs::status(locked).permissions();
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    document->text = "elsewhere";
    document->Changed();
    // Outside the test folder, which in the first case cannot take a new file.
    files.AnswerPutFile(folder.parent_path() / "document-save-elsewhere.kf01");
    const std::size_t told = runner.GetErrorsShown().size();
    document->DoSave(cSave);
    // Restored before the checks: an ASSERT that fails leaves the test at once, and a folder still
    // read-only would keep the next SetUp from emptying it.
    fs::permissions(locked, before);
    ASSERT_EQ(runner.GetErrorsShown().size(), told + 1) << "one alert says why";
    EXPECT_EQ(runner.GetErrorsShown().back(), "plan.kf01");
    EXPECT_EQ(ReadText(target), "the previous contents");
    EXPECT_EQ(ReadText(folder.parent_path() / "document-save-elsewhere.kf01"), "elsewhere");
    fs::remove(folder.parent_path() / "document-save-elsewhere.kf01");
    // Back on its own file for the next case.
    auto file = std::make_unique<TFile>('KF01', 'KUV1');
    file->Specify(target);
    document->SetFile(std::move(file));
    document->ReadFile(false);
  }
}

}  // namespace
}  // namespace kuvtest
