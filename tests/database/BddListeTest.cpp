// Library lists: the stored entry, finding a library again after a document moved, nesting limits,
// missing-library counts, and adding and removing entries.
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/KuvDocFile.h"
#include "drawing/ColorMaps.h"
#include "foundation/TKuvFile.h"
#include "platform/framework/FileDialogs.h"
#include "platform/system/File.h"
#include "platform/ScriptedDialogServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Unformatted stream iterators keep whitespace and zero bytes, so the result matches the file byte
// for byte. A file that cannot be opened gives an empty vector, not an error.
Bytes FileBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The folders are made first because an ofstream does not create them. The temporary stream is
// closed at the end of its statement, so the bytes can be read by another file object as soon as
// this returns.
void WriteBytes(const fs::path& path, const Bytes& bytes)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 260-byte entry typed from the stored form: the use count in bits 0-23 and the path kind in bits
// 24-31 of a little-endian word, then the path text zero-padded to 256 bytes.
Bytes Entry(std::uint32_t count, std::uint8_t kind, const std::string& path)
{
  // The count is split low byte first and bits above 23 are dropped: Entry(3, 2, ...) starts 03 00
  // 00 02, and a count of 0xFFFFFF gives FF FF FF before the kind.
  Bytes b = {std::uint8_t(count), std::uint8_t(count >> 8), std::uint8_t(count >> 16), kind};
  b.insert(b.end(), path.begin(), path.end());
  // 4 bytes of word plus 256 of path. The resize pads a short path with zeros and would cut a
  // longer one.
  b.resize(260, 0);
  return b;
}

std::string Colon(const fs::path& path)
{
  return platform::PosixToColonPath(path);
}

class BddListeTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    InitColorMaps();
    // The tests compare the missing-library counters with absolute numbers, so counts left by an
    // earlier test must be cleared.
    ResetLibraryReadState();
    root_ = fs::path(KUV_TEST_OUTPUT_DIR) / "libraries" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The folder name depends on the test name alone, so files of an earlier run would otherwise
    // still be there and could be found as libraries.
    fs::remove_all(root_);
    fs::create_directories(root_ / "app");
    // Saved before the name is replaced below. GoogleTest runs TearDown even after a failed
    // assertion in SetUp, so the old value must already be held by then.
    savedApplication_ = platform::gTFN_Application;
    // A real one-byte file makes app/ the application's folder, the place from which paths of kind
    // 0 are resolved.
    std::ofstream(root_ / "app" / "kuv").put('\n');
    ASSERT_EQ(platform::gTFN_Application.IFileNameFromFile(root_ / "app" / "kuv", false, 0), 0);
  }

  void TearDown() override
  {
    platform::gTFN_Application = savedApplication_;
    // The scripted dialogs are a local of the test body and are gone by now, so the global pointer
    // to them must be cleared.
    platform::SetFileDialogs(nullptr);
  }

  // Saves a document (or library) whose 3-D library list holds the given entries, each stored with
  // kind 2 (absolute).
  void SaveDocument(const fs::path& path, const std::vector<fs::path>& libraries = {}, std::uint32_t chunk = 'ACC1')
  {
    BaseDD base;
    // A failed ASSERT leaves just this helper. The calling test carries on and then meets an
    // absent or incomplete file.
    ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    // The tag picks the list to fill: 'ACC1' is the list GetAcc3Liste returns, 'HUI1' the one
    // whose missing files are counted in gHuisserieNotFound.
    auto* list = static_cast<BddListe*>(base.GetSousListe(chunk));
    for (const fs::path& library : libraries) {
      ElemBddListe entry;
      platform::TFileName name;
      // The library need not exist: several tests pass the path of a file that was never saved, to
      // get a missing entry.
      name.IFileNameFromFile(library, false, 0);
      entry.SetFileName(name);
      entry.SetPathKind(ElemBddListe::kAbsolute);
      // Ids count from 1, so 0 means that nothing was added.
      ASSERT_NE(list->Ajouter(&entry), 0u);
      list->Unlock();
    }
    fs::create_directories(path.parent_path());
    fs::remove(path);
    TKuvFile file('KF01', 'KUV1');
    file.Specify(path);
    ASSERT_EQ(file.CreateFile(), 0);
    ASSERT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
    ASSERT_EQ(WriteKuVDocument(&base, &file, false), 0);
    ASSERT_EQ(file.CloseFile(), 0);
  }

  // Uses EXPECT, as ASSERT cannot be used in a function that returns a value. The result is that
  // of the read itself, and it stays 0 when libraries named in the document are missing.
  std::int16_t Open(const fs::path& path, BaseDD& base)
  {
    EXPECT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    TKuvFile file('KF01', 'KUV1');
    file.Specify(path);
    EXPECT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
    const std::int16_t err = ReadKuVDocument(&base, &file, nullptr);
    file.CloseFile();
    return err;
  }

  // Reads one hand-made entry as the document at `document` would hold it.
  std::int16_t ReadEntry(const Bytes& bytes, const fs::path& document, ElemBddListe& entry)
  {
    // The bytes go to the document's own path because relative paths are looked up from the folder
    // of the file being read. Read gives 0 when the library was loaded, 1 when the entry ends up
    // without one.
    WriteBytes(document, bytes);
    TKuvFile file('KF01', 'KUV1');
    file.Specify(document);
    EXPECT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
    const std::int16_t result = entry.Read(&file);
    file.CloseFile();
    return result;
  }

  // The folder must exist already; an earlier ReadEntry in the same folder has made it. The file
  // is closed before its bytes are read back, so that all of them are on disk.
  Bytes WriteEntry(ElemBddListe& entry, const fs::path& path)
  {
    fs::remove(path);
    TKuvFile file('KF01', 'KUV1');
    file.Specify(path);
    EXPECT_EQ(file.CreateFile(), 0);
    EXPECT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
    EXPECT_EQ(entry.Write(&file), 0);
    EXPECT_EQ(file.CloseFile(), 0);
    return FileBytes(path);
  }

  // Folder of the running test, emptied in SetUp and left in place afterwards for inspection.
  fs::path root_;
  platform::TFileName savedApplication_;
};

TEST_F(BddListeTest, HandMadeAbsoluteEntryLoadsItsLibraryAndWritesBackTheSameBytes)
{
  SaveDocument(root_ / "libs" / "chairs.kf01");
  // Use count 3 and kind 2, so the word is 03 00 00 02. Comparing all 260 bytes after the write
  // also checks the zero padding behind the path.
  const Bytes stored = Entry(3, 2, Colon(root_ / "libs" / "chairs.kf01"));
  ElemBddListe entry;
  ASSERT_EQ(ReadEntry(stored, root_ / "doc" / "plan.kf01", entry), 0);
  EXPECT_TRUE(entry.HasBase());
  EXPECT_EQ(entry.GetCompteur(), 3);
  EXPECT_EQ(entry.GetPathKind(), ElemBddListe::kAbsolute);
  EXPECT_EQ(WriteEntry(entry, root_ / "doc" / "entry.bin"), stored);
}

TEST_F(BddListeTest, StoredPathsAreFoundAgainAfterTheDocumentMoved)
{
  // The library lies under the application's folder, next to the document, or both.
  struct Case {
    const char* name;
    std::uint8_t kind;
    bool underApplication, besideDocument;
    std::int16_t result;
    std::int16_t kindAfter;
    fs::path found;  // relative to root_
  };
  // Kind 0 looks under the application first, kind 1 beside the document first, and each falls
  // back to the other place. The fallback changes the kind in one direction: 0 becomes 1 when
  // found beside the document, while 1 stays 1 when found under the application.
  const Case cases[] = {
      {"kind 1 beside the document", 1, true, true, 0, 1, "doc/Libs/a.kf01"},
      {"kind 1 only under the application keeps kind 1", 1, true, false, 0, 1, "app/Libs/a.kf01"},
      {"kind 0 under the application", 0, true, true, 0, 0, "app/Libs/a.kf01"},
      {"kind 0 only beside the document becomes kind 1", 0, false, true, 0, 1, "doc/Libs/a.kf01"},
      {"nowhere is missing", 0, false, false, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both places are emptied, or a library saved for the previous case would be found in this
    // one.
    fs::remove_all(root_ / "doc");
    fs::remove_all(root_ / "app" / "Libs");
    if (c.underApplication)
      SaveDocument(root_ / "app" / "Libs" / "a.kf01");
    if (c.besideDocument)
      SaveDocument(root_ / "doc" / "Libs" / "a.kf01");
    ElemBddListe entry;
    // The leading colon makes the path relative: from app/ it means app/Libs/a.kf01, from doc/ it
    // means doc/Libs/a.kf01.
    EXPECT_EQ(ReadEntry(Entry(1, c.kind, ":Libs:a.kf01"), root_ / "doc" / "plan.kf01", entry), c.result);
    EXPECT_EQ(entry.GetPathKind(), c.kindAfter);
    if (c.result == 0) {
      EXPECT_EQ(entry.GetFileName().GetPath(), root_ / c.found);
    }
    EXPECT_EQ(entry.HasBase(), c.result == 0);
  }
}

TEST_F(BddListeTest, PathsThatWouldNameAnotherFileAreNotOpened)
{
  // Files exist where such paths could lead, so a miss comes from refusing the path: followed step
  // by step from doc/, ":a:..:..:secret.kf01" reaches root_/secret.kf01 and ":a:.:secret.kf01"
  // reaches doc/a/secret.kf01.
  SaveDocument(root_ / "secret.kf01");
  SaveDocument(root_ / "doc" / "a" / "secret.kf01");
  for (const std::string path : {":a:..:..:secret.kf01", ":a:.:secret.kf01", ":a/..:secret.kf01"}) {
    SCOPED_TRACE(path);
    ElemBddListe entry;
    EXPECT_EQ(ReadEntry(Entry(1, 1, path), root_ / "doc" / "plan.kf01", entry), 1);
    EXPECT_FALSE(entry.HasBase());
  }
}

TEST_F(BddListeTest, DeletedEntryRoundTripsAsUnusedAndIsNotCountedMissing)
{
  // A deleted entry is stored as FF FF FF 00 and the text "Unused". Reading it gives 1, the same
  // result as for a missing library, so EstEffacable is what tells the two apart.
  const Bytes stored = Entry(0xFFFFFF, 0, "Unused");
  ElemBddListe entry;
  EXPECT_EQ(ReadEntry(stored, root_ / "doc" / "plan.kf01", entry), 1);
  EXPECT_TRUE(entry.EstEffacable());
  EXPECT_EQ(WriteEntry(entry, root_ / "doc" / "entry.bin"), stored);

  // In a document's list it stays, uncounted.
  SaveDocument(root_ / "doc" / "d.kf01", {root_ / "libs" / "gone.kf01"});
  BaseDD saved;
  ASSERT_EQ(Open(root_ / "doc" / "d.kf01", saved), 0);
  auto* savedList = static_cast<BddListe*>(saved.GetAcc3Liste());
  ASSERT_EQ(savedList->GetNbElem(), 1u);
  EXPECT_EQ(static_cast<ElemBddListe*>(savedList->GetElement(1))->Effacer(), 1);
  savedList->Unlock();
  const fs::path again = root_ / "doc" / "again.kf01";
  {
    TKuvFile file('KF01', 'KUV1');
    file.Specify(again);
    ASSERT_EQ(file.CreateFile(), 0);
    ASSERT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
    ASSERT_EQ(WriteKuVDocument(&saved, &file, false), 0);
    ASSERT_EQ(file.CloseFile(), 0);
  }
  // Opening d.kf01 counted gone.kf01 as missing. Without this reset that count would still be
  // there in the last check.
  ResetLibraryReadState();
  BaseDD reopened;
  ASSERT_EQ(Open(again, reopened), 0);
  auto* list = static_cast<BddListe*>(reopened.GetAcc3Liste());
  // The deleted entry keeps its slot through saving and reading, so the ids of entries behind it
  // would not shift.
  ASSERT_EQ(list->GetNbElem(), 1u);
  EXPECT_TRUE(static_cast<ElemBddListe*>(list->GetElement(1))->EstEffacable());
  list->Unlock();
  EXPECT_EQ(gAccessoireNotFound[0], 0);
}

TEST_F(BddListeTest, MissingLibrariesAreCountedByKindAndLevel)
{
  // The document names a missing accessory library and a library that itself names a missing one.
  SaveDocument(root_ / "libs" / "inner.kf01", {root_ / "libs" / "gone-inner.kf01"});
  SaveDocument(root_ / "doc" / "plan.kf01", {root_ / "libs" / "gone.kf01", root_ / "libs" / "inner.kf01"});
  SaveDocument(root_ / "doc" / "frames.kf01", {root_ / "libs" / "gone.kf01"}, 'HUI1');

  BaseDD plan;
  ASSERT_EQ(Open(root_ / "doc" / "plan.kf01", plan), 0);
  // The index is the nesting level: gone.kf01 is named by the document itself and counts in [0],
  // gone-inner.kf01 is named by inner.kf01 and counts in [1].
  EXPECT_EQ(gAccessoireNotFound[0], 1);
  EXPECT_EQ(gAccessoireNotFound[1], 1);
  EXPECT_EQ(gHuisserieNotFound[0], 0);
  // The current level is back at 0 once the read is over, while the maximum keeps the deepest
  // level reached.
  EXPECT_EQ(gNiveau, 0);
  EXPECT_EQ(gNiveauMax, 2);
  auto* list = static_cast<BddListe*>(plan.GetAcc3Liste());
  ASSERT_EQ(list->GetNbElem(), 2u);
  // Ids follow the order of saving. A missing library still holds id 1 and has no base, so
  // inner.kf01 is found under id 2.
  EXPECT_EQ(list->GetAccBase(1), nullptr);
  EXPECT_NE(list->GetAccBase(2), nullptr);

  ResetLibraryReadState();
  BaseDD frames;
  ASSERT_EQ(Open(root_ / "doc" / "frames.kf01", frames), 0);
  EXPECT_EQ(gHuisserieNotFound[0], 1);
  EXPECT_EQ(gAccessoireNotFound[0], 0);
}

TEST_F(BddListeTest, LibrariesThatIncludeThemselvesOrNestTooDeepAreRefused)
{
  // A library naming itself loads once; its own entry for itself is refused and counted missing.
  SaveDocument(root_ / "libs" / "self.kf01", {root_ / "libs" / "self.kf01"});
  SaveDocument(root_ / "doc" / "a.kf01", {root_ / "libs" / "self.kf01"});
  BaseDD a;
  ASSERT_EQ(Open(root_ / "doc" / "a.kf01", a), 0);
  BaseDD* self = static_cast<BddListe*>(a.GetAcc3Liste())->GetAccBase(1);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(static_cast<BddListe*>(self->GetAcc3Liste())->GetAccBase(1), nullptr);
  // The refusal happened in the list of self.kf01, one level below the document, hence index 1.
  EXPECT_EQ(gAccessoireNotFound[1], 1);

  // A chain of five: the document loads four levels, the fifth is refused.
  for (int i = 5; i >= 1; --i)
    SaveDocument(root_ / "libs" / ("l" + std::to_string(i) + ".kf01"),
                 i < 5 ? std::vector<fs::path>{root_ / "libs" / ("l" + std::to_string(i + 1) + ".kf01")}
                       : std::vector<fs::path>{});
  // The loop above has written l1 naming l2 and so on up to l4 naming l5, which names nothing;
  // b.kf01 is the head of the chain.
  SaveDocument(root_ / "doc" / "b.kf01", {root_ / "libs" / "l1.kf01"});
  ResetLibraryReadState();
  BaseDD b;
  ASSERT_EQ(Open(root_ / "doc" / "b.kf01", b), 0);
  BaseDD* level = &b;
  int loaded = 0;
  // Follows entry 1 from level to level until it has no base. The entry for l5 inside l4 is the
  // refused one, so the walk ends after l1 to l4.
  while (BaseDD* next = static_cast<BddListe*>(level->GetAcc3Liste())->GetAccBase(1)) {
    level = next;
    ++loaded;
  }
  EXPECT_EQ(loaded, 4);
}

TEST_F(BddListeTest, EntriesInUseAreNotDeletedAndNamesFollowThePathKind)
{
  SaveDocument(root_ / "app" / "Libs" / "a.kf01");
  platform::TFileName library;
  ASSERT_EQ(library.IFileNameFromFile(root_ / "app" / "Libs" / "a.kf01", false, 0), 0);

  BaseDD base;
  ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
  auto* list = static_cast<BddListe*>(base.GetAcc3Liste());
  const std::uint32_t id = list->AddAcc(library);
  ASSERT_NE(id, 0u);
  // Adding a file that is already listed gives back its id and leaves the list at one entry.
  EXPECT_EQ(list->AddAcc(library), id);
  EXPECT_EQ(list->GetNbElem(), 1u);

  auto* entry = static_cast<ElemBddListe*>(list->GetElement(id));
  char name[256];
  entry->GetName(name);
  // The application's folder is written as {KuV}: root_/app/Libs/a.kf01 becomes {KuV}:Libs:a.kf01.
  EXPECT_STREQ(name, "{KuV}:Libs:a.kf01");
  // A use count above 0 blocks deletion: Effacer returns 0 and the entry stays as it was. With the
  // count at 0 it returns 1 and marks the entry.
  entry->SetCompteur(3);
  EXPECT_EQ(entry->Effacer(), 0);
  EXPECT_FALSE(entry->EstEffacable());
  entry->SetCompteur(0);
  EXPECT_EQ(entry->Effacer(), 1);
  EXPECT_TRUE(entry->EstEffacable());
  entry->GetName(name);
  EXPECT_STREQ(name, "zzzzzzzzzzzz");
  EXPECT_EQ(entry->GetFullName(), "Unused");
  list->Unlock();

  // The short name is a space and the text after the last colon. Text without a colon comes back
  // unchanged, with no space added.
  const struct {
    const char* text;
    const char* shortName;
  } shorts[] = {{"Disk:Libs:a.kf01", " a.kf01"}, {":a.kf01", " a.kf01"}, {"plain", "plain"}};
  for (const auto& s : shorts)
    EXPECT_EQ(ElemBddListe::GetShortName(s.text), s.shortName) << s.text;
}

TEST_F(BddListeTest, ChoosingALibraryAlreadyListedAddsNothing)
{
  SaveDocument(root_ / "libs" / "a.kf01");
  platform::ScriptedFileDialogs dialogs;
  // Each SetAccBase(nullptr) call below uses up one answer in turn: the library, the same library
  // again, then no choice.
  dialogs.AnswerChooseFiles({root_ / "libs" / "a.kf01"});
  dialogs.AnswerChooseFiles({root_ / "libs" / "a.kf01"});
  dialogs.AnswerChooseFiles({});
  platform::SetFileDialogs(&dialogs);

  BaseDD base;
  ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
  auto* list = static_cast<BddListe*>(base.GetAcc3Liste());
  const std::uint32_t id = list->SetAccBase(nullptr);
  ASSERT_EQ(id, 1u);
  EXPECT_NE(list->GetAccBase(id), nullptr);
  // The second choice of the same file leads back to the existing entry, while an empty choice
  // gives 0 and adds nothing.
  EXPECT_EQ(list->SetAccBase(nullptr), id);
  EXPECT_EQ(list->GetNbElem(), 1u);
  EXPECT_EQ(list->SetAccBase(nullptr), 0u);
  EXPECT_EQ(list->GetNbElem(), 1u);
}

TEST_F(BddListeTest, CheckingAllEntriesAsksAboutEachMissingFileUntilStopped)
{
  SaveDocument(root_ / "libs" / "here.kf01");
  SaveDocument(root_ / "doc" / "plan.kf01", {root_ / "libs" / "gone1.kf01", root_ / "libs" / "here.kf01",
                                             root_ / "libs" / "gone2.kf01", root_ / "libs" / "gone3.kf01",
                                             root_ / "libs" / "gone4.kf01"});
  BaseDD plan;
  ASSERT_EQ(Open(root_ / "doc" / "plan.kf01", plan), 0);
  ScriptedDialogServer server;
  // The answers go to gone1, gone2 and gone3 in turn; here.kf01 exists and raises no question.
  // 'skip' leaves gone1 as it is, 'remo' deletes gone2, which is id 3, and 'stop' ends the check,
  // so gone4 is not asked about.
  server.answers = {'skip', 'remo', 'stop'};
  auto* list = static_cast<BddListe*>(plan.GetAcc3Liste());
  list->UpdateAll(nullptr);

  ASSERT_EQ(server.asked.size(), 3u);
  for (const auto& asked : server.asked)
    EXPECT_EQ(asked.resource, 1060);
  const bool deleted[] = {false, false, true, false, false};
  for (std::uint32_t id = 1; id <= 5; ++id) {
    EXPECT_EQ(static_cast<ElemBddListe*>(list->GetElement(id))->EstEffacable(), deleted[id - 1]) << id;
    list->Unlock();
  }
}

}  // namespace

TEST_F(BddListeTest, PreviewIsThePictureTheFirstPreviewNoteNames)
{
  const fs::path legacy = fs::path(KUV_FIXTURES_DIR) / "legacy";
  // The resources of a file lie in a companion with "._" before the same name, so both copies have
  // to be renamed alike: lib.kuv and ._lib.kuv.
  fs::copy_file(legacy / "library", root_ / "lib.kuv");
  fs::copy_file(legacy / "._library", root_ / "._lib.kuv");
  // Three ways to have no picture: nopict.kuv has a companion without the picture its note names,
  // plain.kuv has no companion, and absent.kuv is not created at all.
  std::ofstream(root_ / "nopict.kuv").put('\n');
  fs::copy_file(legacy / "._library-nopict", root_ / "._nopict.kuv");
  std::ofstream(root_ / "plain.kuv").put('\n');

  // The entry is given just a file name and is not read from a document, so the preview is fetched
  // without loading the library.
  auto preview = [](const fs::path& path) {
    ElemBddListe entry;
    platform::TFileName name;
    name.IFileNameFromFile(path, false, 0);
    entry.SetFileName(name);
    return entry.GetPictHandle();
  };
  // The length 2 is needed because the first byte is zero; a string built from the bare literal
  // would end there and be empty.
  const std::string expected = std::string("\x00\x10", 2) + "preview picture";
  EXPECT_EQ(preview(root_ / "lib.kuv"), Bytes(expected.begin(), expected.end()));
  EXPECT_TRUE(preview(root_ / "nopict.kuv").empty()) << "the named picture is missing";
  EXPECT_TRUE(preview(root_ / "plain.kuv").empty()) << "no companion, no resources";
  EXPECT_TRUE(preview(root_ / "absent.kuv").empty()) << "no file";
  EXPECT_TRUE(ElemBddListe().GetPictHandle().empty()) << "no file named";
}
