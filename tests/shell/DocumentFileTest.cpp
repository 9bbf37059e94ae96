// Opening and saving documents through the menus with scripted file dialogs: the header bytes, the
// journal line of a read, a failed write that leaves the previous file alone, the output format
// after every write, the state of a document just read, unreadable files and the importers.
#include "ShellFixture.h"

#include "../platform/ScriptedDialogServer.h"
#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "database/OutputParams.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/Segment3Trace.h"
#include "exchange/import/KnowLoader.h"
#include "foundation/TKuvFile.h"
#include "platform/framework/Failure.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FrameworkText.h"
#include "platform/system/Folders.h"
#include "shell/PostedCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace kuvtest {
namespace {

namespace fs = std::filesystem;

// Reads the whole file unconverted. A file that cannot be opened gives an empty vector rather than
// an error, so tests that index the result or cut ranges from it check its size or the offsets
// they found first.
std::vector<unsigned char> Bytes(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, since the stream truncates on opening. An empty list therefore
// leaves a file of zero bytes, which is how the launch test makes its empty.kf01.
void WriteBytes(const fs::path& file, const std::vector<unsigned char>& bytes)
{
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Walks the journal to its end and keeps the last line. The newline that closes the file does not
// count as a further empty line, a trailing tab stays in the result, and a journal that cannot be
// opened gives an empty string.
std::string LastJournalLine()
{
  std::ifstream in(platform::DataFolder() / "Journal.txt", std::ios::binary);
  std::string line;
  std::string last;
  while (std::getline(in, line))
    last = line;
  return last;
}

// An element whose record cannot be written: it writes a few bytes, then reports a disk error.
class UnwritableElem : public Element3D {
public:
  // Both size fields hold the size of the complete class, the same figure the failing-write test
  // passes to GetNouveau when it asks the database for the element's storage.
  UnwritableElem() { taille = tailleMax = sizeof(UnwritableElem); }
  std::uint32_t GetType() const override { return 0x7101; }
  void GetName(char* name) override { std::strcpy(name, "Unwritable"); }
  std::int16_t Write(TKuvFile* file) override
  {
    std::int32_t word = 0x12345678;
    // Four bytes go out before the error is returned. A save that wrote straight into the target
    // would thus have altered it, which is what the byte comparison in the failing-write test
    // looks for.
    file->Write(&word);
    return platform::kFileIOError;
  }
};

// Importers that count their calls and answer as told.
class FakeExchange : public ExchangeServices {
public:
  std::int16_t Importer(TKuvDoc&, KnowLoader&) override
  {
    // The running count picks the answer: with answers {272, 0} the first call returns 272 and the
    // second 0. Calls beyond the end of the list return 0, which stands for a successful import. A
    // test that reuses the object must set the count back to 0 along with the new answers.
    std::size_t n = std::size_t(imports++);
    return n < answers.size() ? answers[n] : 0;
  }
  std::int16_t Exporter(TKuvDoc&, std::int32_t format, const std::string& path) override
  {
    exported.push_back(format);
    // The stream is a temporary, closed at the end of this statement, so the six bytes of "export"
    // are on disk before the method returns. The export test checks for exactly that size.
    std::ofstream(path) << "export";
    return exportAnswer;
  }
  int imports = 0;
  std::vector<std::int16_t> answers;
  std::vector<std::int32_t> exported;
  std::int16_t exportAnswer = 0;
};

class DocumentFileTest : public ShellFixture {
protected:
  void SetUp() override
  {
    ShellFixture::SetUp();
    // The process number keeps test programs that run at the same time out of each other's files.
    // The folder is emptied first because an earlier run with the same number may have left files,
    // and one test counts the files it finds here.
    folder = fs::temp_directory_path() / ("kuv-docfile-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The pointer goes to a member of this test object, so it has to be withdrawn in TearDown
    // before the object dies.
    platform::SetFileDialogs(&dialogs);
  }
  void TearDown() override
  {
    // Tests register a FakeExchange that is a local variable of their body and no longer exists at
    // this point, so the pointer is cleared before the rest of the teardown runs. The output
    // format is a global as well and goes back to 1, or a test that stopped halfway would hand its
    // format to the next one.
    RegisterExchangeServices(nullptr);
    platform::SetFileDialogs(nullptr);
    gOutputFormat = 1;
    ShellFixture::TearDown();
    fs::remove_all(folder);
  }

  // Adds a segment from a to b the way the segment tool does.
  static void AddSegment(TKuvDoc* doc, XPoint3 a, XPoint3 b)
  {
    BaseDD* base = doc->GetBase();
    ElemParam params;
    ElemBase* e = Segment3FabriqueRegistration::Get()->Nouveau(base, &params, a, b);
    // A fatal assertion returns from this helper alone. The calling test carries on without the
    // segment, and its later element counts show the lack.
    ASSERT_NE(e, nullptr);
    base->AjouterElement(e, 0, 0);
    base->Unlock();
  }

  // The answer is queued before the command runs, because the command asks its file dialog while
  // it executes. Failures are not caught here: a test that expects the save to fail has to catch
  // them or run the call under RunProtected.
  void SaveAs(TKuvDoc* doc, const fs::path& file, platform::CommandNumber command = platform::cSaveAs)
  {
    dialogs.AnswerPutFile(file);
    doc->DoMenuCommand(command);
  }

  // The bytes of a document of 1 m segments from the origin along the first `axes` axes, saved in
  // the folder under `name` and closed.
  std::vector<unsigned char> SavedSegmentBytes(const char* name, int axes = 1)
  {
    TKuvDoc* doc = NewDocument();
    // Lengths are in units of which 100000 make a metre, so the 1000 used in other tests is a
    // centimetre. The table has three ends, which limits axes to the range 0 to 3.
    const XPoint3 ends[] = {{100000, 0, 0}, {0, 100000, 0}, {0, 0, 100000}};
    for (int i = 0; i < axes; ++i)
      AddSegment(doc, {0, 0, 0}, ends[i]);
    SaveAs(doc, folder / name);
    doc->DoMenuCommand(platform::cClose);
    // The posted commands are run so that the close is finished before a test opens the same file
    // again. With the window still there, an open would bring it forward and read nothing.
    application->ProcessPostedCommands();
    return Bytes(folder / name);
  }

  // Opens a file through the menu and returns its document, or null when the open did not add
  // exactly one. With one document open before, the count must be 2 afterwards. A file that fails
  // to open, or one that is open already, leaves the count alone and gives null. A new document is
  // expected at the back of the list.
  TKuvDoc* Open(const fs::path& file)
  {
    dialogs.AnswerChooseFiles({file});
    std::size_t before = application->GetDocuments().size();
    application->DoMenuCommand(platform::cOpen);
    application->ProcessPostedCommands();
    if (application->GetDocuments().size() != before + 1)
      return nullptr;
    return dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  }

  fs::path folder;
  platform::ScriptedFileDialogs dialogs;
};

TEST_F(DocumentFileTest, SavedDocument_StartsWithThe32ByteHeader)
{
  const std::vector<unsigned char> plain = {0x31, 0x30, 0x46, 0x4B, 0x31, 0x56, 0x55, 0x4B, 0x41, 0x54, 0x41,
                                            0x44, 0x31, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x32, 0x36, 0x30,
                                            0x30, 0x30, 0x38, 0x30, 0x30, 0x30, 0x00, 0x00, 0x00, 0x00};
  std::vector<unsigned char> layout = plain;
  layout[0] = 0x59;  // 'KFLY' little-endian: 59 4C 46 4B
  layout[1] = 0x4C;
  struct Case {
    platform::CommandNumber newCommand;
    const char* name;
    // A reference to one of the two vectors above, which outlive the loop. The cases therefore
    // have to stay inside this function.
    const std::vector<unsigned char>& header;
  };
  // The command that creates the document decides which header is expected: command 11 gives the
  // layout header, which differs from the plain one in its first two bytes.
  for (const Case& c : {Case{platform::cNew, "plan.kf01", plain}, Case{11, "sheet.kfly", layout}}) {
    TKuvDoc* doc = NewDocument(c.newCommand);
    SaveAs(doc, folder / c.name);
    std::vector<unsigned char> bytes = Bytes(folder / c.name);
    // A shorter file has to end the test here, because the next line builds a range of 32 bytes
    // that would run past the end of the vector.
    ASSERT_GE(bytes.size(), 32u) << c.name;
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 32), c.header) << c.name;
  }
}

TEST_F(DocumentFileTest, SaveOpenSave_GivesTheSameElementsAndThenTheSameBytes)
{
  TKuvDoc* doc = NewDocument();
  AddSegment(doc, {0, 0, 0}, {1000, 0, 0});
  AddSegment(doc, {1000, 0, 0}, {1000, 500, 250});
  SaveAs(doc, folder / "first.kf01");
  EXPECT_FALSE(doc->IsChanged()) << "a saved document has nothing left to save";
  doc->DoMenuCommand(platform::cClose);
  application->ProcessPostedCommands();

  TKuvDoc* opened = Open(folder / "first.kf01");
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->GetBase()->GetNbElem(), 2u);
  // Elements are numbered from 1, so 2 is the second segment added. Its two ends differ in all
  // three coordinates except where the segment starts on the axis, so swapped ends or swapped axes
  // would show.
  auto* second = dynamic_cast<Segment3Trace*>(opened->GetBase()->GetElem(2));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetPt1(), (XPoint3{1000, 0, 0}));
  EXPECT_EQ(second->GetPt2(), (XPoint3{1000, 500, 250}));
  opened->GetBase()->Unlock();

  // A read makes the list entries the settings name exist, so the first save of a new document may
  // differ from the next; from then on a save, an open and a save give the same bytes.
  SaveAs(opened, folder / "second.kf01");
  const std::vector<unsigned char> saved = Bytes(folder / "second.kf01");
  // Opened again while its window is open, the file would only bring that window forward.
  opened->DoMenuCommand(platform::cClose);
  application->ProcessPostedCommands();
  TKuvDoc* again = Open(folder / "second.kf01");
  ASSERT_NE(again, nullptr);
  // The document has just been read and counts as unchanged. Marking it changed gives the Save
  // something to write without altering any content, so a difference in the bytes can come from
  // the read or the write alone.
  again->DocumentModified(1);
  again->DoMenuCommand(platform::cSave);
  EXPECT_EQ(Bytes(folder / "second.kf01"), saved);
}

TEST_F(DocumentFileTest, FreshlyReadDocument_IsUnmodifiedAndItsViewCommandRuns)
{
  TKuvDoc* doc = NewDocument();
  AddSegment(doc, {0, 0, 0}, {10, 10, 0});
  SaveAs(doc, folder / "read.kf01");
  doc->DoMenuCommand(platform::cClose);
  application->ProcessPostedCommands();
  // The Open helper is not used here because it runs the posted commands itself. This test needs
  // to look at the queue between the open and the run.
  dialogs.AnswerChooseFiles({folder / "read.kf01"});
  application->DoMenuCommand(platform::cOpen);
  // A copy of the queue, taken while the commands are still waiting. Once ProcessPostedCommands
  // has run them, there would be nothing left to search for 32243.
  const std::vector<platform::CommandNumber> posted = application->GetPostedCommandNumbers();
  application->ProcessPostedCommands();
  auto* opened = dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(opened->IsChanged());
  EXPECT_NE(std::find(posted.begin(), posted.end(), 32243), posted.end())
      << "the stored view is brought back after a native read";
}

TEST_F(DocumentFileTest, ToolActiveAtTheSave_IsActiveAgainAfterTheOpen)
{
  // The fakes are registered once and stay available through the save, the close and the open,
  // since the reopened document has to find command 1600 again to make it active.
  RegisterFake(9998, true);
  RegisterFake(1600, true);
  TKuvDoc* doc = NewDocument();
  ASSERT_EQ(doc->DoMenuChoice(1600), kCmdDone);
  SaveAs(doc, folder / "tool.kf01");
  doc->DoMenuCommand(platform::cClose);
  application->ProcessPostedCommands();
  // The tool is looked for after Open has also run the posted commands, so it does not matter
  // whether it is restored during the read or by a command posted from it.
  TKuvDoc* opened = Open(folder / "tool.kf01");
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened->FonctionActive(), nullptr);
  EXPECT_EQ(opened->FonctionActive()->GetCommand(), 1600u);
}

TEST_F(DocumentFileTest, ReadIsJournaledWithDateTabReadAndTheQuotedName)
{
  TKuvDoc* doc = NewDocument();
  // The accented letters are on purpose: each takes two bytes in UTF-8, so a name converted to
  // another character set on its way to the journal would fail the comparison.
  SaveAs(doc, folder / "journal été.kf01");
  doc->DoMenuCommand(platform::cClose);
  application->ProcessPostedCommands();
  ASSERT_NE(Open(folder / "journal été.kf01"), nullptr);
  const std::string expected = "\tRead \"" + (folder / "journal été.kf01").string() + "\"\t";
  const std::string line = LastJournalLine();
  // The date and time take 19 characters: 10 for dd/mm/yyyy, one hyphen, and 8 for hh:mm:ss. A
  // shorter line must stop the test, as taking the text from position 19 would throw. What follows
  // is compared whole, up to the closing tab.
  ASSERT_GE(line.size(), 19u);
  EXPECT_TRUE(std::regex_match(line.substr(0, 19), std::regex(R"(\d\d/\d\d/\d{4}-\d\d:\d\d:\d\d)"))) << line;
  EXPECT_EQ(line.substr(19), expected) << "UTF-8 name, in the data folder's journal";
}

TEST_F(DocumentFileTest, FailingWrite_FailsTheSaveAndLeavesThePreviousFileByteIdentical)
{
  TKuvDoc* doc = NewDocument();
  AddSegment(doc, {0, 0, 0}, {10, 0, 0});
  SaveAs(doc, folder / "keep.kf01");
  const std::vector<unsigned char> before = Bytes(folder / "keep.kf01");

  BaseDD* base = doc->GetBase();
  // The element is built in storage obtained from the database rather than with a plain new, then
  // initialised against that database and added. The good segment before it means the write has
  // valid content to put out before it fails.
  void* place = base->GetNouveau(sizeof(UnwritableElem));
  auto* bad = new (place) UnwritableElem;
  bad->IElemBase(base, nullptr);
  base->AjouterElement(bad, 0, 0);
  base->Unlock();
  doc->DocumentModified(1);

  // Each round puts another value in the global format and expects 1 afterwards, so the reset is
  // tested from 0 and 12 too and not just where it would change nothing. The document stays
  // changed and the file stays the same after a failure, so all three rounds start from the same
  // state.
  for (std::int32_t format : {1, 0, 12}) {
    gOutputFormat = format;
    const std::size_t alertsBefore = runner.GetErrorsShown().size();
    try {
      doc->DoMenuCommand(platform::cSave);
      // This records a failure without leaving the loop, so the checks on the alert, the format
      // and the file still run and show what the unexpected success did.
      ADD_FAILURE() << "the save reported success";
    } catch (const platform::Failure& failure) {
      // The document told the user already: what goes up only stops a close or a quit.
      EXPECT_EQ(failure.GetError(), platform::kUserCanceled);
    }
    ASSERT_EQ(runner.GetErrorsShown().size(), alertsBefore + 1) << "one alert for the failed save";
    EXPECT_EQ(runner.GetErrorsShown().back(),
              "\"keep.kf01\" could not be saved. The disk could not read or write the file.");
    EXPECT_EQ(gOutputFormat, 1) << "after a failed write in format " << format;
    EXPECT_EQ(Bytes(folder / "keep.kf01"), before);
    EXPECT_TRUE(doc->IsChanged()) << "the changes are still unsaved";
  }
  // Counts the entries of the folder. It holds keep.kf01 and nothing else, as SetUp emptied it and
  // this test saved under one name, so a second entry would be a leftover of one of the three
  // failed writes.
  std::size_t files = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(DocumentFileTest, ExportWrites_ResetTheOutputFormatAndNameTheDialogAfterTheWindow)
{
  FakeExchange exchange;
  RegisterExchangeServices(&exchange);
  TKuvDoc* doc = NewDocument();
  struct Case {
    std::int32_t format;
    const char* suffix;
    std::int16_t prompt;
  };
  // Each row ties an output format to the suffix of the proposed name and to the number of the
  // message shown as the prompt. Format 7, for example, has to ask with message 193 and propose
  // the window title followed by .TXT.
  for (const Case& c : {Case{7, ".TXT", 193}, Case{11, ".WRL", 198}, Case{8, ".HPGL2", 194}}) {
    gOutputFormat = c.format;
    const fs::path file = folder / (std::string("export") + c.suffix);
    // The format is set just before the command and is back at 1 afterwards, which is why every
    // round has to set it anew.
    SaveAs(doc, file, platform::cSaveCopy);
    EXPECT_EQ(gOutputFormat, 1) << c.format;
    ASSERT_FALSE(dialogs.GetAsked().empty());
    const platform::FileDialogParams& asked = dialogs.GetAsked().back();
    EXPECT_EQ(asked.prompt, GetKuvMessage(c.prompt));
    EXPECT_EQ(asked.defaultName, doc->GetMainWindow()->GetTitle() + c.suffix);
    EXPECT_EQ(Bytes(file).size(), 6u) << "the exporter wrote the file";
  }
  // The list has the formats in the order of the rounds, so it proves that each save reached the
  // exporter once and with the format that was chosen, before the reset to 1.
  EXPECT_EQ(exchange.exported, (std::vector<std::int32_t>{7, 11, 8}));
}

TEST_F(DocumentFileTest, UnknownFile_GivesOneAlertWithTheCodeOfTheReaderThatKnewItsFormat)
{
  ScriptedDialogServer server;
  WriteBytes(folder / "junk.bin", {'n', 'o', 't', ' ', 'a', ' ', 'K', 'u', 'V', ' ', 'f', 'i', 'l', 'e'});
  struct Case {
    bool importers;
    std::vector<std::int16_t> answers;  // of the two-dimensional, then the three-dimensional importer
    std::int16_t code;                  // told in the alert; 0: the document opens
    int imports;
  };
  FakeExchange exchange;
  const Case cases[] = {{false, {}, kLoaderNotProvided, 0},
                        // The first reader refuses the header: the second one's reason is told.
                        {true, {272, 273}, 273, 2},
                        // The first reader knew the format and failed: its reason is told.
                        {true, {300, 273}, 300, 2},
                        {true, {0}, 0, 1},
                        {true, {272, 0}, 0, 2}};
  for (const Case& c : cases) {
    // Null stands for a program without importers. That row expects kLoaderNotProvided and no
    // calls, while the other rows share one fake object.
    RegisterExchangeServices(c.importers ? &exchange : nullptr);
    // The count doubles as the index into the answers. Left at 2 from an earlier row, it would
    // skip the new answers and return 0 for both calls.
    exchange.imports = 0;
    exchange.answers = c.answers;
    server.asked.clear();
    std::int16_t error = 0;
    try {
      // OpenOld is called directly rather than through the menu, so that a failure reaches this
      // catch block and its code can be compared.
      application->OpenOld(platform::cOpen, folder / "junk.bin");
    } catch (const platform::Failure& failure) {
      error = failure.GetError();
    }
    application->ProcessPostedCommands();
    // The alert is the only report: the framework is told the user has seen it.
    EXPECT_EQ(error, c.code != 0 ? platform::kUserCanceled : 0) << c.code;
    // The second importer is asked after 272 and also after 300, hence two calls in both rows.
    // After an answer of 0 it is not asked, hence one.
    EXPECT_EQ(exchange.imports, c.imports);
    ASSERT_EQ(server.asked.size(), c.code != 0 ? 1u : 0u) << c.code;
    if (c.code != 0) {
      const std::string& alert = server.asked.back().text;
      EXPECT_NE(alert.find("\"junk.bin\""), std::string::npos) << alert;
      EXPECT_EQ(alert.find(std::to_string(c.code)), std::string::npos) << "the reason in words, no code: " << alert;
      EXPECT_NE(LastJournalLine().find("code " + std::to_string(c.code)), std::string::npos)
          << "the code goes to the journal";
    }
    // Checked for the rows that open as well as for those that fail: either way the last journal
    // line names the file.
    EXPECT_NE(LastJournalLine().find("junk.bin"), std::string::npos);
  }
}

TEST_F(DocumentFileTest, LaunchOnFilesItCannotOpen_OneAlertEachNamingTheFileThenANewDocument)
{
  ScriptedDialogServer server;
  TKuvDoc* saved = NewDocument();
  AddSegment(saved, {0, 0, 0}, {1000000, 0, 0});
  SaveAs(saved, folder / "whole.kf01");
  saved->Close(false);
  application->ProcessPostedCommands();
  const std::vector<unsigned char> whole = Bytes(folder / "whole.kf01");
  ASSERT_GT(whole.size(), 64u);

  std::vector<unsigned char> noise(4096);
  std::uint32_t seed = 12345;
  for (unsigned char& b : noise) {
    // A simple generator with a fixed seed, so each run writes the same 4096 bytes and a failure
    // can be repeated. Unsigned arithmetic wraps around by definition. The first step turns 12345
    // into 3554416254, and bits 16 to 23 of that give the first byte, 220.
    seed = seed * 1103515245u + 12345u;
    b = static_cast<unsigned char>(seed >> 16);
  }
  WriteBytes(folder / "junk.txt", {'T', 'h', 'i', 's', ' ', 'i', 's', ' ', 't', 'e', 'x', 't', '.', '\n'});
  WriteBytes(folder / "noise.bin", noise);
  WriteBytes(folder / "empty.kf01", {});
  // The first half of a good file: the header is whole, but the contents break off.
  WriteBytes(folder / "cut.kf01", std::vector<unsigned char>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)));
  const fs::path unreadable = folder / "locked.kf01";
  WriteBytes(unreadable, whole);
  fs::permissions(unreadable, fs::perms::none);
  // Found out by trying to open the file rather than by asking who the user is, because an
  // administrator can read a file that has no permissions at all.
  const bool permissionsHold = !std::ifstream(unreadable).is_open();

  struct Case {
    std::vector<std::string> files;
    std::vector<std::int16_t> reasons;  // the message that follows each alert's first sentence
    bool newDocument;                   // else the one readable file's document is the one open
  };
  const Case cases[] = {
      {{"junk.txt"}, {176}, true},
      {{"noise.bin"}, {176}, true},
      {{"empty.kf01"}, {176}, true},
      {{"cut.kf01"}, {176}, true},
      {{"missing.kf01"}, {127}, true},
      {{"junk.txt", "whole.kf01", "missing.kf01"}, {176, 127}, false},
      {{"locked.kf01"}, {132}, true},
  };
  for (const Case& c : cases) {
    if (c.files.front() == "locked.kf01" && !permissionsHold)
      continue;  // run as a user whom permissions do not stop
    SCOPED_TRACE(c.files.front());
    std::vector<fs::path> paths;
    for (const std::string& name : c.files)
      paths.push_back(folder / name);
    // Alerts can arrive by two routes, the framework's runner and the dialog server. Both lists
    // keep growing over the cases, so both lengths are noted and only the later entries are
    // counted.
    const std::size_t alertsBefore = runner.GetErrorsShown().size();
    const std::size_t askedBefore = server.asked.size();
    application->SetLaunchFiles(paths);
    application->OpenInitialDocuments();
    application->ProcessPostedCommands();

    // A file that is no document goes to the older-format readers, whose alert names the reader's
    // reason; any other failure is told by the application with the framework's reason.
    const std::vector<std::string>& errors = runner.GetErrorsShown();
    std::vector<std::string> alerts(errors.begin() + std::ptrdiff_t(alertsBefore), errors.end());
    for (std::size_t i = askedBefore; i < server.asked.size(); ++i)
      alerts.push_back(server.asked[i].text);
    ASSERT_EQ(alerts.size(), c.reasons.size()) << "one alert for each file, none more";
    // Index into the reasons, moved on for unreadable files alone. In the third case junk.txt
    // takes entry 0 (176), whole.kf01 is passed over without using one, and missing.kf01 takes
    // entry 1 (127).
    std::size_t reason = 0;
    for (const std::string& name : c.files) {
      if (name == "whole.kf01")
        continue;
      const auto told = std::find_if(alerts.begin(), alerts.end(),
                                     [&](const std::string& text) { return text.find("\"" + name + "\"") != std::string::npos; });
      ASSERT_NE(told, alerts.end()) << "an alert names " << name;
      // For 176 the test asks just for an alert with the file's name, since the text after it
      // comes from the importing side. The other numbers must appear with the exact words of their
      // message.
      if (c.reasons[reason] != 176) {
        EXPECT_NE(told->find(GetKuvMessage(c.reasons[reason])), std::string::npos) << *told;
      }
      ++reason;
    }
    ASSERT_EQ(application->GetDocuments().size(), 1u) << "the program never runs without a window";
    TKuvDoc* open = dynamic_cast<TKuvDoc*>(application->GetDocuments().front().get());
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->GetMainWindow(), nullptr);
    EXPECT_TRUE(open->GetMainWindow()->IsOpen());
    if (c.newDocument)
      EXPECT_EQ(open->GetFile(), nullptr) << "a new document";
    else
      EXPECT_EQ(open->GetTitle(), "whole.kf01");
    // The next case expects exactly one open document after its launch, so this one has to be
    // gone, with its posted commands run, before the loop goes round.
    open->Close(false);
    application->ProcessPostedCommands();
  }
  fs::permissions(unreadable, fs::perms::owner_all);
}

// How many times the dialogs were asked to show general message n (a text without arguments).
std::size_t TimesShown(const ScriptedDialogServer& server, std::int16_t n)
{
  const std::string message = GetKuvMessage(n);
  // The whole text has to be equal. A message with a number or a name filled in is not counted by
  // this function, so the test for two unread records formats its text itself before it compares.
  return std::size_t(std::count_if(server.asked.begin(), server.asked.end(), [&](const auto& a) { return a.text == message; }));
}

// Copies four bytes in the machine's own byte order, because a chunk may start at an address not
// aligned for a 32-bit read. The caller has to make sure that at + 4 does not pass the end.
std::uint32_t WordAt(const std::vector<unsigned char>& b, std::size_t at)
{
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Where the first element record of a saved document starts: after the header, the chunks before
// 'DATA', and its tag, length and count.
std::size_t FirstRecord(const std::vector<unsigned char>& b)
{
  // After the 32-byte header each chunk has a tag word, a length word and its contents, and the
  // length leaves out those first 8 bytes. A chunk at 32 with length 4 is thus followed by one at
  // 44. For a DATA tag at 100 the result is 112. The loop stops when no full tag and length fit,
  // and 0 can mean "not found" because the search starts at 32.
  for (std::size_t at = 32; at + 8 <= b.size(); at += 8 + WordAt(b, at + 4))
    if (WordAt(b, at) == 'DATA')
      return at + 12;
  return 0;
}

// Revert throws away what was done since the save: it asks first, naming the document, and Cancel
// leaves the document and its changes as they were.
TEST_F(DocumentFileTest, Revert_AsksBeforeItThrowsTheChangesAway)
{
  ScriptedDialogServer server;
  struct Case {
    std::uint32_t answer;
    std::uint32_t elements;
    bool changed;
  };
  // The document has one saved segment and one added later. Cancel keeps both and the changed
  // mark. Agreeing brings back the one segment of the file and an unchanged document.
  for (const Case& c : {Case{'cncl', 2, true}, Case{'okok', 1, false}}) {
    TKuvDoc* doc = NewDocument();
    AddSegment(doc, {0, 0, 0}, {100000, 0, 0});
    SaveAs(doc, folder / "asks.kf01");
    AddSegment(doc, {0, 0, 0}, {0, 300000, 0});
    doc->DocumentModified(1);
    server.asked.clear();
    // The answer has to be in place before the command, as the question is asked while Revert
    // runs. The list of questions is cleared just before, so that the count of one covers Revert
    // alone.
    server.answers = {c.answer};

    doc->DoMenuCommand(platform::cRevert);
    application->ProcessPostedCommands();

    ASSERT_EQ(server.asked.size(), 1u) << "one question, nothing else";
    EXPECT_EQ(server.asked.front().kind, ScriptedDialogServer::Asked::Kind::Question);
    EXPECT_NE(server.asked.front().text.find("asks"), std::string::npos) << server.asked.front().text;
    EXPECT_EQ(doc->GetBase()->GetNbElem(), c.elements);
    EXPECT_EQ(doc->IsChanged(), c.changed);
    doc->Close(false);
    application->ProcessPostedCommands();
  }
}

TEST_F(DocumentFileTest, Revert_ReadsTheFileOrLeavesTheDocumentAsItWasWithItsChanges)
{
  ScriptedDialogServer server;
  struct Case {
    const char* what;
    // Run on the file after the save and after the edits, just before Revert, so what varies
    // between the cases is what Revert finds on disk.
    std::function<void(const fs::path&)> damage;
    bool reads;
  };
  const Case cases[] = {
      {"the file as saved", [](const fs::path&) {}, true},
      {"a file replaced by bytes of no known format",
       [](const fs::path& f) { WriteBytes(f, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'l', 'a', 'n'}); }, false},
      {"a file cut short in its elements",
       [](const fs::path& f) {
         std::vector<unsigned char> b = Bytes(f);
         b.resize(b.size() - 40);
         WriteBytes(f, b);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKuvDoc* doc = NewDocument();
    AddSegment(doc, {0, 0, 0}, {100000, 0, 0});
    AddSegment(doc, {100000, 0, 0}, {100000, 50000, 0});
    const fs::path file = folder / "revert.kf01";
    SaveAs(doc, file);
    ASSERT_FALSE(doc->IsChanged());
    BaseDD* base = doc->GetBase();
    // Changes since the save: an element and a setting the file also stores.
    AddSegment(doc, {0, 0, 0}, {0, 300000, 0});
    doc->DocumentModified(1);
    const std::int32_t savedOrder = doc->GetPreferences()->fTriParam->fLayerOrder;
    // Moved by 3 so that the stored and the edited value differ. After a failed read the edited
    // value must still be there, which shows that settings are not replaced when the elements
    // cannot be read.
    doc->GetPreferences()->fTriParam->fLayerOrder = savedOrder + 3;
    c.damage(file);
    server.asked.clear();

    doc->DoMenuCommand(platform::cRevert);
    application->ProcessPostedCommands();

    // The pointer was taken before the Revert. Code that holds on to the database keeps working
    // because the contents are replaced in place, whether the read succeeds or not.
    EXPECT_EQ(doc->GetBase(), base) << "the database keeps its address";
    // Two segments were saved and a third was added since. A good read leaves 2, and a failed one
    // must leave all 3 and not a partly filled database.
    EXPECT_EQ(doc->GetBase()->GetNbElem(), c.reads ? 2u : 3u);
    EXPECT_EQ(doc->IsChanged(), !c.reads);
    EXPECT_EQ(doc->GetPreferences()->fTriParam->fLayerOrder, c.reads ? savedOrder : savedOrder + 3);
    EXPECT_EQ(TimesShown(server, 482), c.reads ? 0u : 1u) << "the user is told why, once";
    EXPECT_EQ(TimesShown(server, 176), 0u);
    if (!c.reads) {
      // The next save writes the document the user still has, not an empty one. The file is no longer
      // the one saved here: the save asks first, and the user replaces it.
      runner.AnswerAlert(3);
      const std::size_t asked = runner.GetAlertsShown().size();
      doc->DoMenuCommand(platform::cSave);
      EXPECT_EQ(runner.GetAlertsShown().size(), asked + 1);
      doc->DoMenuCommand(platform::cClose);
      application->ProcessPostedCommands();
      // Reading the file back proves what the Save wrote: the two original segments and the one
      // added after the first save, in place of the damaged bytes.
      TKuvDoc* reopened = Open(file);
      ASSERT_NE(reopened, nullptr);
      EXPECT_EQ(reopened->GetBase()->GetNbElem(), 3u);
      reopened->DoMenuCommand(platform::cClose);
    } else {
      doc->DoMenuCommand(platform::cClose);
    }
    // Completes whichever close was requested above, so that the next case can save and open the
    // same revert.kf01 with no earlier window on it.
    application->ProcessPostedCommands();
  }
}

TEST_F(DocumentFileTest, OpenWithRecordsThatCannotBeRead_TellsHowManyOnceAndSavesThemBack)
{
  ScriptedDialogServer server;
  // The first two records become of a kind a newer version would write.
  std::vector<unsigned char> b = SavedSegmentBytes("newer.kf01", 3);
  const std::size_t first = FirstRecord(b);
  ASSERT_NE(first, 0u);
  // A record starts with its kind and its length, 4 bytes each, and the length leaves out those 8.
  // If the first record is at 112 with length 60, the second is at 180.
  const std::size_t second = first + 8 + WordAt(b, first + 4);
  for (std::size_t at : {first, second}) {
    const std::uint32_t unknown = 0x7E57;
    // Just the kind is overwritten. The length stays right, so a reader that does not know the
    // kind can still step to the next record and reach the third, intact one.
    std::memcpy(b.data() + at, &unknown, 4);
  }
  WriteBytes(folder / "newer.kf01", b);
  // Both altered records complete, with their kind and length words, taken from the start of the
  // first to the end of the second.
  const std::vector<unsigned char> kept(b.begin() + std::ptrdiff_t(first),
                                        b.begin() + std::ptrdiff_t(second + 8 + WordAt(b, second + 4)));

  server.asked.clear();
  TKuvDoc* opened = Open(folder / "newer.kf01");
  ASSERT_NE(opened, nullptr);
  // The unread records count as elements too: two that are kept unread and one real segment.
  EXPECT_EQ(opened->GetBase()->GetNbElem(), 3u);
  char told[512] = {};
  // The expected text is built from the same message with the number 2 filled in, so the test pins
  // the count and not the wording.
  FormatText(told, sizeof told, GetKuvMessage(483), std::int32_t(2));
  EXPECT_EQ(std::count_if(server.asked.begin(), server.asked.end(), [&](const auto& a) { return a.text == told; }), 1)
      << "one message for the open, with the count";

  opened->DocumentModified(1);
  opened->DoMenuCommand(platform::cSave);
  const std::vector<unsigned char> saved = Bytes(folder / "newer.kf01");
  const std::size_t savedFirst = FirstRecord(saved);
  ASSERT_NE(savedFirst, 0u);
  ASSERT_GE(saved.size(), savedFirst + kept.size());
  // The comparison starts at the first record of the new file, so the two records must also have
  // kept their place in front of the readable one and not just their bytes.
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), saved.begin() + std::ptrdiff_t(savedFirst)))
      << "the unread records are written back byte for byte";
}

TEST_F(DocumentFileTest, FileFailures_NameTheFileAndTheReasonInWordsForOpeningAndSaving)
{
  struct Case {
    bool saving;
    std::int16_t code;
    const char* text;
  };
  const Case cases[] = {
      {false, platform::kFileNotFound, "\"a.kf01\" could not be opened. The file does not exist."},
      {true, platform::kFileNotFound, "\"a.kf01\" could not be saved. The folder it was to be saved in does not exist."},
      {false, platform::kFileNoPermission, "\"a.kf01\" could not be opened. You are not allowed to read the file."},
      {true, platform::kFileNoPermission,
       "\"a.kf01\" could not be saved. You are not allowed to write in that folder or to that file."},
      {true, platform::kFileFull, "\"a.kf01\" could not be saved. There is no room left on the disk."},
      {false, platform::kFileBadName, "\"a.kf01\" could not be opened. The name of the file is too long or may not be used."},
      {true, platform::kFileBadName, "\"a.kf01\" could not be saved. The name of the file is too long or may not be used."},
      {true, platform::kMemFull, "\"a.kf01\" could not be saved. There is not enough memory."},
      {false, platform::kFileIsFolder, "\"a.kf01\" could not be opened. There is a folder of that name."},
      {true, platform::kFileIsFolder, "\"a.kf01\" could not be saved. There is a folder of that name."},
      {false, platform::kFileIOError, "\"a.kf01\" could not be opened. The disk could not read or write the file."},
      {true, platform::kFileIOError, "\"a.kf01\" could not be saved. The disk could not read or write the file."},
      {false, platform::kFileEndOfFile,
       "\"a.kf01\" could not be opened. The file ends before its contents do: it is damaged or cut short."},
      // A code with no words of its own: the direction's reason, and the code in the journal alone.
      {false, platform::kFileBadPosition, "\"a.kf01\" could not be opened. The file could not be read."},
      {true, platform::kFileBadPosition, "\"a.kf01\" could not be saved. The file could not be written."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.saving ? " saving" : " opening"));
    const fs::path file = folder / "a.kf01";
    // The file is never created in this test: the text comes from the path and the code. The 0
    // means that the failure brings no message of its own. The same code can give different
    // reasons by direction, as kFileNotFound does: the file when opening, the folder when saving.
    EXPECT_EQ(c.saving ? platform::SaveFailureText(file, 0, c.code) : platform::OpenFailureText(file, 0, c.code), c.text);
  }
  EXPECT_EQ(platform::SaveFailureText(folder / "a.kf01", 176, platform::kFileIOError),
            std::string("\"a.kf01\" could not be saved. ") + GetKuvMessage(176))
      << "a failure's own message comes before the code's reason";
  // Looks at the last line alone, so it has to come right after the call it checks, before another
  // failure text is asked for.
  EXPECT_NE(LastJournalLine().find("error " + std::to_string(platform::kFileIOError)), std::string::npos)
      << "the code goes to the journal";
  // A failure that is no file's: the reason in words too, never a number.
  EXPECT_EQ(platform::GetFrameworkText(platform::FrameworkText::Error, 0, platform::kMemFull),
            "The operation could not be completed. There is not enough memory.");
  // 272 has no words of its own in the framework, so the general sentence is used and the number
  // is found in the journal line checked below.
  EXPECT_EQ(platform::GetFrameworkText(platform::FrameworkText::Error, 0, 272),
            "The operation could not be completed. Something the program did not expect went wrong.");
  EXPECT_NE(LastJournalLine().find("error 272"), std::string::npos);
}

TEST_F(DocumentFileTest, SaveAsIntoAFolderThatIsNotThere_SaysSoAndKeepsTheDocumentAsItWas)
{
  TKuvDoc* doc = NewDocument();
  AddSegment(doc, {0, 0, 0}, {100000, 0, 0});
  SaveAs(doc, folder / "here.kf01");
  AddSegment(doc, {0, 0, 0}, {0, 100000, 0});
  doc->DocumentModified(1);
  const std::vector<unsigned char> before = Bytes(folder / "here.kf01");

  const std::size_t alertsBefore = runner.GetErrorsShown().size();
  // RunProtected takes the place of the event loop and catches the failure that the save passes
  // up. Without it the exception would end the test, and a second alert from the loop could not be
  // noticed.
  application->RunProtected([&] { SaveAs(doc, folder / "missing" / "dir" / "there.kf01"); });

  ASSERT_EQ(runner.GetErrorsShown().size(), alertsBefore + 1) << "one alert, from the document, none from the loop";
  EXPECT_EQ(runner.GetErrorsShown().back(),
            "\"there.kf01\" could not be saved. The folder it was to be saved in does not exist.");
  EXPECT_EQ(doc->GetTitle(), "here.kf01") << "the document stays on its file";
  EXPECT_EQ(doc->GetFile()->GetPath(), folder / "here.kf01");
  EXPECT_TRUE(doc->IsChanged());
  EXPECT_EQ(doc->GetBase()->GetNbElem(), 2u);
  EXPECT_EQ(Bytes(folder / "here.kf01"), before);
  // The save must not create the folders of the path on its own: even the first of the two is
  // still absent.
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

// The offset of the chunk of that tag in a saved document (its tag word), or 0.
std::size_t ChunkAt(const std::vector<unsigned char>& b, std::uint32_t tag)
{
  for (std::size_t at = 32; at + 8 <= b.size(); at += 8 + WordAt(b, at + 4))
    if (WordAt(b, at) == tag)
      return at;
  return 0;
}

TEST_F(DocumentFileTest, PaperOfPageSetupAndChosenPrintOrigin_AreKeptWithTheDocument)
{
  struct Case {
    const char* what;
    // Paper size in millimetres. The A4 row stores 210 by 297 although it prints across, as the
    // direction has its own field and the sides are not swapped. Two zeros mean that the printer's
    // paper is used.
    double width, height;
    std::uint8_t landscape;
    std::uint8_t originChosen;
  };
  const Case cases[] = {{"A3 upright, origin chosen", 297, 420, 0, 1},
                        {"A4 across, centred on the drawing", 210, 297, 1, 0},
                        {"the printer's own paper", 0, 0, 0, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKuvDoc* doc = NewDocument();
    AddSegment(doc, {0, 0, 0}, {1000, 0, 0});
    // A reference into the document's own settings, so the assignments below change what is saved.
    // The origin choice is stored elsewhere, with the database, and is set separately.
    PrintingParam& printing = *doc->GetPreferences()->fPrintingParam;
    printing.fPaperWidth = c.width;
    printing.fPaperHeight = c.height;
    printing.fPaperLandscape = c.landscape;
    doc->GetBase()->GetAnnexParam().fPrintOriginChosen = c.originChosen;
    const fs::path file = folder / ("paper" + std::to_string(++n) + ".kf01");
    SaveAs(doc, file);
    doc->DoMenuCommand(platform::cClose);
    application->ProcessPostedCommands();
    TKuvDoc* opened = Open(file);
    ASSERT_NE(opened, nullptr);
    const PrintingParam& read = *opened->GetPreferences()->fPrintingParam;
    EXPECT_EQ(read.fPaperWidth, c.width);
    EXPECT_EQ(read.fPaperHeight, c.height);
    EXPECT_EQ(read.fPaperLandscape, c.landscape);
    EXPECT_EQ(opened->GetBase()->GetAnnexParam().fPrintOriginChosen, c.originChosen);
    opened->DoMenuCommand(platform::cClose);
    application->ProcessPostedCommands();
  }
}

TEST_F(DocumentFileTest, SettingsChunkWithoutPageSetup_OpensWithThePrintersPaperAndNoAlert)
{
  ScriptedDialogServer server;
  TKuvDoc* doc = NewDocument();
  AddSegment(doc, {0, 0, 0}, {1000, 0, 0});
  // Set to a size other than zero before saving. If the shortened file still gave 297, the zero
  // expected at the end would expose it.
  doc->GetPreferences()->fPrintingParam->fPaperWidth = 297;
  doc->GetPreferences()->fPrintingParam->fPaperHeight = 420;
  SaveAs(doc, folder / "with.kf01");
  doc->DoMenuCommand(platform::cClose);
  application->ProcessPostedCommands();
  // The file as a version that knew nothing of page setup wrote it: the settings chunk ends with
  // the settings.
  std::vector<unsigned char> b = Bytes(folder / "with.kf01");
  const std::size_t settings = ChunkAt(b, 'PRM8');
  ASSERT_NE(settings, 0u);
  std::uint32_t length = 0;
  std::memcpy(&length, b.data() + settings + 4, 4);
  const std::size_t tail = 22;
  ASSERT_GT(length, tail);
  // The chunk ends after its 8 leading bytes and its contents. With the tag at 100 and a length of
  // 500 that is 608, the 22 bytes from 586 to 607 go, and the new length is 478. The next chunk
  // then starts at 100 + 8 + 478 = 586, right where the erased bytes began.
  const std::size_t end = settings + 8 + length;
  ASSERT_EQ(b[end - tail], 'T') << "the page setup mark closes the chunk";
  b.erase(b.begin() + std::ptrdiff_t(end - tail), b.begin() + std::ptrdiff_t(end));
  length -= tail;
  // The length must shrink by the same amount as the contents. With the old value a reader would
  // take the first 22 bytes of the next chunk for settings and lose its place in the file.
  std::memcpy(b.data() + settings + 4, &length, 4);
  WriteBytes(folder / "without.kf01", b);

  TKuvDoc* opened = Open(folder / "without.kf01");
  ASSERT_NE(opened, nullptr);
  application->ProcessPostedCommands();
  EXPECT_TRUE(server.asked.empty());
  EXPECT_EQ(opened->GetPreferences()->fPrintingParam->fPaperWidth, 0.0);
  EXPECT_EQ(opened->GetBase()->GetAnnexParam().fPrintOriginChosen, 0);
  EXPECT_EQ(opened->GetBase()->GetNbElem(), 1u);
}

TEST_F(DocumentFileTest, DamagedSettingsChunk_OneAlertThatTheFileCannotBeOpenedAndNoWordOfSkippedSettings)
{
  ScriptedDialogServer server;
  std::vector<unsigned char> b = SavedSegmentBytes("whole.kf01");
  const std::size_t settings = ChunkAt(b, 'PRM8');
  ASSERT_NE(settings, 0u);
  const std::uint32_t zero = 0;
  // The length becomes 0 while the contents stay in the file. A reader that trusts it moves on by
  // 8 bytes and lands inside the settings, where it finds no proper chunk.
  std::memcpy(b.data() + settings + 4, &zero, 4);
  WriteBytes(folder / "prefs-zero.kf01", b);

  server.asked.clear();
  const std::size_t alertsBefore = runner.GetErrorsShown().size();
  EXPECT_EQ(Open(folder / "prefs-zero.kf01"), nullptr);
  application->ProcessPostedCommands();

  EXPECT_EQ(TimesShown(server, 423), 0u) << "no word of skipped settings for a document that did not open";
  EXPECT_TRUE(server.asked.empty());
  ASSERT_EQ(runner.GetErrorsShown().size(), alertsBefore + 1);
  // Searching backwards from position 0 tests whether the alert begins with this text. The reason
  // after it is left open.
  EXPECT_EQ(runner.GetErrorsShown().back().rfind("\"prefs-zero.kf01\" could not be opened.", 0), 0u)
      << runner.GetErrorsShown().back();
}

TEST_F(DocumentFileTest, UnknownChunkInADocumentThatOpens_IsToldOnceAfterTheOpen)
{
  ScriptedDialogServer server;
  std::vector<unsigned char> b = SavedSegmentBytes("whole.kf01");
  // A chunk of a kind a newer version would write, before the end.
  const std::vector<unsigned char> unknown = {'W', 'E', 'N', '~', 4, 0, 0, 0, 1, 2, 3, 4};
  // Placed directly behind the header, so the chunk that was at 32 moves to 44. No other length
  // needs changing, because each chunk states just its own.
  b.insert(b.begin() + 32, unknown.begin(), unknown.end());
  WriteBytes(folder / "newer-chunk.kf01", b);

  server.asked.clear();
  TKuvDoc* opened = Open(folder / "newer-chunk.kf01");
  ASSERT_NE(opened, nullptr);
  application->ProcessPostedCommands();
  EXPECT_EQ(TimesShown(server, 496), 1u) << "the chunk is told to be kept";
  EXPECT_EQ(TimesShown(server, 423), 0u) << "no word of skipped settings";
  EXPECT_EQ(opened->GetBase()->GetNbElem(), 1u);

  // Saved after an edit, the chunk is still in the file, in front of the environment block as it was.
  opened->DocumentModified(1);
  opened->DoMenuCommand(platform::cSave);
  const std::vector<unsigned char> saved = Bytes(folder / "newer-chunk.kf01");
  ASSERT_GE(saved.size(), 32 + unknown.size());
  // The chunk must be at offset 32 again with all twelve bytes, which shows that its place is kept
  // as well as its contents.
  EXPECT_TRUE(std::equal(unknown.begin(), unknown.end(), saved.begin() + 32));
}

TEST_F(DocumentFileTest, OneRecordThatCannotBeRead_IsToldInTheSingular)
{
  ScriptedDialogServer server;
  std::vector<unsigned char> b = SavedSegmentBytes("newer.kf01", 2);
  const std::size_t first = FirstRecord(b);
  ASSERT_NE(first, 0u);
  const std::uint32_t unknown = 0x7E57;
  // One of the two records gets the unknown kind, with its length untouched, so the count of
  // unread elements is exactly 1 and the separate singular message is due.
  std::memcpy(b.data() + first, &unknown, 4);
  WriteBytes(folder / "newer.kf01", b);

  server.asked.clear();
  ASSERT_NE(Open(folder / "newer.kf01"), nullptr);
  EXPECT_EQ(TimesShown(server, 484), 1u);
  EXPECT_EQ(std::string(GetKuvMessage(484)).rfind("1 element of this document could not be read", 0), 0u);
}

TEST_F(DocumentFileTest, ElementChunkDamaged_SaysNoElementCouldBeReadAndSaveNeverWritesOverTheFile)
{
  ScriptedDialogServer server;
  std::vector<unsigned char> b = SavedSegmentBytes("damaged.kf01", 2);
  const std::size_t data = ChunkAt(b, 'DATA');
  ASSERT_NE(data, 0u);
  const std::uint32_t renamed = 'DATB';
  // Renaming the tag hides the elements from the reader while the length still leads to the next
  // chunk. The document therefore opens, with no elements, and the chunk is carried along as an
  // unknown one.
  std::memcpy(b.data() + data, &renamed, 4);
  WriteBytes(folder / "damaged.kf01", b);
  // The whole renamed chunk, tag and length included, to be compared with what the later save
  // under a new name writes.
  const std::vector<unsigned char> elements(b.begin() + std::ptrdiff_t(data),
                                            b.begin() + std::ptrdiff_t(data + 8 + WordAt(b, data + 4)));

  server.asked.clear();
  TKuvDoc* opened = Open(folder / "damaged.kf01");
  ASSERT_NE(opened, nullptr);
  application->ProcessPostedCommands();
  EXPECT_EQ(TimesShown(server, 497), 1u);
  EXPECT_EQ(std::string(GetKuvMessage(497)).rfind("No element of this drawing could be read", 0), 0u);
  EXPECT_EQ(opened->GetBase()->GetNbElem(), 0u);

  // One edit, then Save: it asks for a file, and cancelled it leaves the damaged file as it was.
  AddSegment(opened, {0, 0, 0}, {0, 0, 100000});
  opened->DocumentModified(1);
  const std::size_t asked = dialogs.GetAsked().size();
  // An empty answer stands for Cancel in the file dialog. The save then ends with a Failure, which
  // is caught here because the command is called directly.
  dialogs.AnswerPutFile(std::nullopt);
  EXPECT_THROW(opened->DoMenuCommand(platform::cSave), platform::Failure);
  EXPECT_EQ(dialogs.GetAsked().size(), asked + 1) << "Save asks where, as for a new document";
  EXPECT_EQ(Bytes(folder / "damaged.kf01"), b);

  // Saved under a new name, the damaged chunk, wall records and all, goes along.
  SaveAs(opened, folder / "recovered.kf01");
  const std::vector<unsigned char> saved = Bytes(folder / "recovered.kf01");
  // Found by its changed tag, so the chunk may be anywhere in the new file. Its bytes must be the
  // same, next to the segment that was added after the open.
  const std::size_t kept = ChunkAt(saved, 'DATB');
  ASSERT_NE(kept, 0u);
  ASSERT_GE(saved.size(), kept + elements.size());
  EXPECT_TRUE(std::equal(elements.begin(), elements.end(), saved.begin() + std::ptrdiff_t(kept)));
  EXPECT_EQ(Bytes(folder / "damaged.kf01"), b);
}

}  // namespace
}  // namespace kuvtest
