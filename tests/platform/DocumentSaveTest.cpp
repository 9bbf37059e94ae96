// Documents save through a temporary file beside the target: a failed save leaves the old file as it was.
#include "FrameworkFixture.h"

#include "platform/framework/Failure.h"
#include "platform/system/File.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kuvtest {
namespace {

using namespace platform;
namespace fs = std::filesystem;

enum class WriteFault { None, ReturnsError, ThrowsFailure, ThrowsOther };

// A document whose contents are one text; its write can be made to fail halfway.
class TextDocument : public TFileBasedDocument {
public:
  explicit TextDocument(std::unique_ptr<TFile> file) : TFileBasedDocument(std::move(file), 'KUV1') {}

  void DoRead(TFile& file, bool) override
  {
    std::int32_t length = 0;
    ThrowIfError(file.GetDataLength(length));
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ThrowIfError(file.ReadData(bytes.data(), length));
    text = bytes;
  }

  std::int16_t DoWrite(TFile& file, bool) override
  {
    std::int32_t half = static_cast<std::int32_t>(text.size() / 2);
    std::int16_t error = file.WriteData(text.data(), half);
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
    fs::remove_all(folder);
    fs::create_directories(folder);
    target = folder / "plan.kf01";
    WriteText(target, "the previous contents");
    auto file = std::make_unique<TFile>('KF01', 'KUV1');
    file->Specify(target);
    document = static_cast<TextDocument*>(application->AddDocument(std::make_unique<TextDocument>(std::move(file))));
    document->ReadFile(false);
  }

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
  for (WriteFault fault : {WriteFault::ReturnsError, WriteFault::ThrowsFailure, WriteFault::ThrowsOther}) {
    SCOPED_TRACE(static_cast<int>(fault));
    document->text = "contents that will never arrive whole";
    document->Changed();
    document->fault = fault;

    EXPECT_ANY_THROW(document->DoSave(cSave));

    EXPECT_EQ(ReadText(target), "the previous contents");
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"plan.kf01"})) << "the temporary file is removed";
    EXPECT_TRUE(document->IsChanged());
  }
}

TEST_F(DocumentSaveTest, FailedSaveFromTheMenu_ShowsTheErrorAlert)
{
  document->text = "x";
  document->fault = WriteFault::ReturnsError;
  application->RunProtected([&] { document->DoMenuCommand(cSave); });
  ASSERT_EQ(runner.GetErrorsShown().size(), 1u);
  EXPECT_EQ(runner.GetErrorsShown().front(), "plan.kf01 (" + std::to_string(kFileFull) + ")") << "the alert names the file";
  EXPECT_EQ(ReadText(target), "the previous contents");
}

TEST_F(DocumentSaveTest, SaveAs_AsksForANameAndAddsTheSuffixOfTheFileType)
{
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
  files.AnswerPutFile(folder / "backup.kf01");
  document->text = "copied";
  document->Changed();
  document->DoMenuCommand(cSaveCopy);
  EXPECT_EQ(ReadText(folder / "backup.kf01"), "copied");
  EXPECT_EQ(document->GetFile()->GetPath(), target);
  EXPECT_TRUE(document->IsChanged());
}

TEST_F(DocumentSaveTest, CancelledSaveDialog_WritesNothing)
{
  files.AnswerPutFile(std::nullopt);
  try {
    document->DoSave(cSaveAs);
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
  for (const Case& c : {Case{SaveChangesAnswer::Cancel, false, "the previous contents"},
                        Case{SaveChangesAnswer::DontSave, true, "the previous contents"},
                        Case{SaveChangesAnswer::Save, true, "closing contents"}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    WriteText(target, "the previous contents");
    if (document == nullptr) {
      auto file = std::make_unique<TFile>('KF01', 'KUV1');
      file->Specify(target);
      document = static_cast<TextDocument*>(application->AddDocument(std::make_unique<TextDocument>(std::move(file))));
    }
    document->text = "closing contents";
    document->Changed();
    runner.AnswerSaveChanges(c.answer);

    EXPECT_EQ(document->CloseByUser(), c.closed);
    application->ProcessPostedCommands();
    EXPECT_EQ(ReadText(target), c.onDisk);
    EXPECT_EQ(application->GetDocuments().empty(), c.closed);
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

}  // namespace
}  // namespace kuvtest
