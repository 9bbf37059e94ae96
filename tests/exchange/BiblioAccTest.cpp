// Symbol conversion: the bytes a converted symbol holds, read back by the two-dimensional reader, the
// names of converted files, and placements that ask for the library once and share its entries.
#include "ImportStand.h"

#include "database/BddListe.h"
#include "elements/building/Accessoire3D.h"
#include "exchange/import/BiblioAcc.h"
#include "exchange/import/Old2DMacLoader.h"
#include "exchange/import/OlderLibraryReader.h"
#include "platform/framework/FileDialogs.h"
#include "platform/system/ResourceFork.h"

#include <gtest/gtest.h>

using namespace legacy_test;
using namespace import_test;

namespace {

// The converter's own answer goes out through `code`, while the returned bytes are read back from
// disk, so a test can check the two against each other. A missing resource shows as a failed
// expectation here, before the conversion starts.
Bytes Convert(std::int16_t id, const std::filesystem::path& to, std::int16_t& code)
{
  platform::ResourceFork fork;
  EXPECT_EQ(fork.OpenRsrcFork(Fixture("symbols")), 0);
  auto resource = fork.GetResource('ACC1', id);
  EXPECT_TRUE(resource.has_value());
  TKuvFile file;
  file.Specify(to);
  file.CreateFile();
  file.OpenDataFork(platform::kWritePermission);
  code = WriteOutFromACC1(*resource, &file);
  // The file is closed before it is read, so whatever the writer still held has reached the disk.
  file.CloseFile();
  return ReadFile(to);
}

// Imports the drawing of placements with the dialogs answering as scripted, from the start of a run.
std::int16_t ImportPlacements(ImportStand& stand, platform::ScriptedFileDialogs& dialogs,
                              const char* drawing = "placements")
{
  // The choice of library and folder outlives a single import, so it is dropped both before and
  // after. Otherwise an earlier test's answers would be reused here and the dialogs would not be
  // asked.
  OublierBiblioAcc();
  // The dialogs are installed for the whole program but belong to the calling test, so the pointer
  // is taken out again before this returns.
  platform::SetFileDialogs(&dialogs);
  auto file = OpenFile(Fixture(drawing));
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(file.get());
  const std::int16_t code = stand.Import(loader);
  platform::SetFileDialogs(nullptr);
  OublierBiblioAcc();
  return code;
}

TEST(BiblioAcc, ConvertedSymbolStatesTheBytesWrittenAndReadsBackToItsEnd)
{
  const auto path = OutputFolder("symbols") / "chair";
  // Starts at 1 so that the 0 expected below has to come from the converter.
  std::int16_t code = 1;
  EXPECT_EQ(Convert(1234, path, code), ReadFile(Fixture("chair-converted")));
  EXPECT_EQ(code, 0);
  auto file = OpenFile(path);
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(file.get());
  const LoadResult result = Load(loader);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.log, "Read Objects : \t\t6\n");
  std::vector<ObjTyp> types;
  // The walk gives the records in stored order, so the comparison checks their sequence as well as
  // their kinds. The six types match the six objects counted in the log.
  for (TCanonique* record : WalkedRecords(loader))
    types.push_back(record->type);
  EXPECT_EQ(types, (std::vector<ObjTyp>{kCanLine, kCanArc, kCanText, kCanDimension, kCanContour, kCanText}));
}

TEST(BiblioAcc, ASymbolWithoutRecordsGivesTheFormatWordAlone)
{
  // Starts at 0 so that the -1 has to come from the converter.
  std::int16_t code = 0;
  const Bytes none = [&] {
    TKuvFile file;
    const auto path = OutputFolder("symbols") / "empty";
    file.Specify(path);
    file.CreateFile();
    file.OpenDataFork(platform::kWritePermission);
    const std::uint8_t resource[] = {0, 30, 0, 40, 5, 0, 0, 30};
    code = WriteOutFromACC1(resource, &file);
    file.CloseFile();
    return ReadFile(path);
  }();
  // The refusal still leaves a file of four bytes behind, so only the code, and not the file's
  // existence, tells that nothing was converted.
  EXPECT_EQ(code, -1);
  EXPECT_EQ(none, (Bytes{0, 0, 0, 4}));
}

TEST(BiblioAcc, FileNamesAreSafeInsideTheChosenFolder)
{
  // Colons, slashes, zero bytes and control characters each become a dash, and Mac Roman 0x8F
  // becomes the two UTF-8 bytes of è. An empty name and the two folder names "." and ".." give no
  // file name, while three dots are an ordinary name. The zero byte needs the explicit length 3,
  // since a plain literal would end at it.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"Chair:big", "Chair-big.krcd"},
      {"a/b", "a-b.krcd"},
      {std::string("x\0y", 3), "x-y.krcd"},
      {"\x01tab\t", "-tab-.krcd"},
      {"Mobili\x8f", "Mobili\xc3\xa8.krcd"},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
      {"...", "....krcd"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(NomFichierSymbole(name), expected) << name;
  // The limit counts bytes after conversion: 300 characters become 600 bytes of UTF-8, but only
  // 250 are left beside the five of the extension, enough for 125 of these characters. The name
  // has to be shortened before the extension is added, or the extension would be lost.
  const auto longest = NomFichierSymbole(std::string(300, '\x8f'));
  ASSERT_TRUE(longest.has_value());
  EXPECT_LE(longest->size(), 255u);
  EXPECT_EQ(longest->substr(longest->size() - 5), ".krcd");
}

TEST(BiblioAcc, PlacementsAskOnceWriteOnceAndShareTheirEntry)
{
  const auto folder = OutputFolder("converted");
  // Emptied first because files left by an earlier run would change the names chosen for new ones
  // and the count of files checked below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  platform::ScriptedFileDialogs dialogs;
  dialogs.AnswerChooseFiles({Fixture("symbols")});
  dialogs.AnswerChooseFolder(folder);
  ImportStand stand;
  ASSERT_EQ(ImportPlacements(stand, dialogs), 0);

  // One question for the library file and one for the target folder, however many placements
  // follow.
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  EXPECT_EQ(dialogs.GetAsked()[0].fileTypes, std::vector<std::uint32_t>{'KRCA'});
  EXPECT_EQ(ReadFile(folder / "Chair-big.krcd"), ReadFile(Fixture("chair-converted")));
  EXPECT_TRUE(std::filesystem::exists(folder / "Zero.krcd"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
  EXPECT_EQ(stand.base.GetAcc3Liste()->GetNbElem(), 2u);
  stand.base.GetAcc3Liste()->Unlock();
  // Five placements, three of them made: only those count as translated.
  EXPECT_EQ(stand.counters[kCountAccessories], 3u);
  EXPECT_EQ(stand.counters[kCountSkipped], 2u);

  ASSERT_EQ(stand.base.GetNbElem(), 3u);
  struct Want {
    std::uint32_t entry;
    double x, y;
    double orientation;
  };
  // The first two placements share entry 1 but differ in width and angle, so size and rotation
  // belong to the placement and not to the library entry. An axis of length 1000 stands for the
  // symbol's own size: 2000 doubles the width, and 500 halves the height.
  const Want wants[] = {{1, 2000, 1000, 90}, {1, 1000, 1000, 0}, {2, 1000, 500, 0}};
  for (std::uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Elements are numbered from 1, hence i + 1.
    auto* acc = stand.Elem<Accessoire3D>(i + 1);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->GetBibID(), wants[i].entry);
    EXPECT_NEAR(acc->GetAxe(0).Norme(), wants[i].x, 1e-6);
    EXPECT_NEAR(acc->GetAxe(1).Norme(), wants[i].y, 1e-6);
    EXPECT_NEAR(acc->GetAxe(2).Norme(), 1000, 1e-6);
    EXPECT_DOUBLE_EQ(acc->GetOrientation(), wants[i].orientation);
    EXPECT_EQ(acc->GetInsertPtType(), 20);
    EXPECT_FALSE(acc->Is(0x80000000));
    stand.base.Unlock();
  }
}

TEST(BiblioAcc, PlacedSymbolsShowTheirConvertedDrawingAtTheirPlace)
{
  const auto folder = OutputFolder("converted-drawn");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The reader is registered for the whole program, so the one in place beforehand is kept and put
  // back at the end of the test.
  OlderLibraryReader* const previous = GetOlderLibraryReader();
  RegisterOlderLibraryReader();
  platform::ScriptedFileDialogs dialogs;
  dialogs.AnswerChooseFiles({Fixture("symbols")});
  dialogs.AnswerChooseFolder(folder);
  ImportStand stand;
  ASSERT_EQ(ImportPlacements(stand, dialogs), 0);
  ASSERT_EQ(stand.base.GetNbElem(), 3u);

  // A file unit is 1 cm. The chair shows its symbol's line, arc, text, dimension and area (its text
  // without characters makes nothing); "Zero" is one line of 10 × 10 file units, placed at its own
  // width and half its height.
  struct Want {
    std::uint32_t elements;
    double width, height;  // 0: only more than nothing
  };
  // For "Zero", 10 file units at 1000 per centimetre give a width of 10000, and its vertical axis
  // of 500 out of 1000 gives a height of 5000.
  const Want wants[] = {{5, 0, 0}, {5, 0, 0}, {1, 10000, 5000}};
  for (std::uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* acc = stand.Elem<Accessoire3D>(i + 1);
    ASSERT_NE(acc, nullptr);
    BaseDD* library = acc->GetAccBase();
    ASSERT_NE(library, nullptr) << "the converted symbol is loaded as the placement's library";
    EXPECT_EQ(library->GetNbElem(), wants[i].elements);
    library->Unlock();
    XPoint3 origin, min, max;
    acc->GetOrigine(&origin);
    // The box is calculated first and then fetched; an answer of 0 from the fetch would mean there
    // is no box to compare.
    acc->CalculEncombrement();
    ASSERT_NE(acc->GetEncombrement(&min, &max), 0);
    if (wants[i].width != 0) {
      EXPECT_NEAR(max.x - min.x, wants[i].width, 1e-6);
      EXPECT_NEAR(max.y - min.y, wants[i].height, 1e-6);
    } else {
      EXPECT_GT(max.x - min.x, 1000);
      EXPECT_GT(max.y - min.y, 1000);
    }
    // The symbol lies around its placement, not at the drawing's origin.
    EXPECT_TRUE(min.x <= origin.x && origin.x <= max.x && min.y <= origin.y && origin.y <= max.y)
        << "origin " << origin.x << ", " << origin.y << " box " << min.x << ", " << min.y << " to " << max.x << ", "
        << max.y;
    stand.base.Unlock();
  }
  XPoint3 min, max;
  stand.base.CalculEncombrement(1);
  ASSERT_NE(stand.base.GetEncombrement(&min, &max), 0);
  // "Zero" alone is 10000 wide, so a wider extent needs more than that one symbol.
  EXPECT_GT(max.x - min.x, 10000) << "the drawing's extent holds its symbols";
  RegisterOlderLibraryReader(previous);
}

TEST(BiblioAcc, SymbolsWhoseFileNamesClashGetTheirOwnFilesAndOnlyTheSameBytesAreReused)
{
  const auto folder = OutputFolder("clashing");
  // What each symbol converts to, from a first import into an empty folder.
  Bytes first, second;
  struct Case {
    const char* name;
    bool stale;    // "a-b.krcd" is there beforehand with other bytes
    bool same;     // "a-b.krcd" is there beforehand with the first symbol's bytes
    const char* firstFile;
    const char* secondFile;
    long files;
  };
  // The order matters: the first case fills `first` and `second`, which the later ones compare
  // with, and the third writes `first` to disk beforehand. Other bytes under "a-b.krcd" push the
  // two symbols on to numbers 2 and 3, making three files. The same bytes are taken over as they
  // are, so the count stays at two.
  const Case cases[] = {
      {"empty folder", false, false, "a-b.krcd", "a-b 2.krcd", 2},
      {"a file of other bytes under the name", true, false, "a-b 2.krcd", "a-b 3.krcd", 3},
      {"a file of the same bytes under the name", false, true, "a-b.krcd", "a-b 2.krcd", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const Bytes stale = {'o', 't', 'h', 'e', 'r'};
    if (c.stale)
      WriteFile(folder / "a-b.krcd", stale);
    if (c.same)
      WriteFile(folder / "a-b.krcd", first);
    platform::ScriptedFileDialogs dialogs;
    dialogs.AnswerChooseFiles({Fixture("clashing")});
    dialogs.AnswerChooseFolder(folder);
    ImportStand stand;
    ASSERT_EQ(ImportPlacements(stand, dialogs, "clash-placements"), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), c.files);
    if (c.stale) {
      EXPECT_EQ(ReadFile(folder / "a-b.krcd"), stale) << "a file of other bytes is left as it was";
    }
    // Runs only in the first pass; later passes must produce these same bytes under whatever names
    // they get.
    if (first.empty()) {
      first = ReadFile(folder / c.firstFile);
      second = ReadFile(folder / c.secondFile);
      ASSERT_FALSE(first.empty());
      // If both symbols converted to the same bytes, the second could reuse the first one's file
      // and the case would prove nothing.
      EXPECT_NE(first, second);
    }
    EXPECT_EQ(ReadFile(folder / c.firstFile), first);
    EXPECT_EQ(ReadFile(folder / c.secondFile), second);
    // The first and third placements share one entry; the second has its own.
    ASSERT_EQ(stand.base.GetNbElem(), 3u);
    std::uint32_t entries[3] = {};
    for (std::uint32_t i = 0; i < 3; ++i) {
      auto* acc = stand.Elem<Accessoire3D>(i + 1);
      ASSERT_NE(acc, nullptr);
      entries[i] = acc->GetBibID();
      stand.base.Unlock();
    }
    EXPECT_EQ(entries[0], entries[2]);
    EXPECT_NE(entries[0], entries[1]);
  }
}

// Cancelled once for a drawing, the library is not asked for again at each of its five placements;
// the next drawing asks again.
TEST(BiblioAcc, ACancelledDialogSkipsThePlacementsAndIsAskedOncePerDrawing)
{
  platform::ScriptedFileDialogs dialogs;
  // Called once, before the loop, and not between drawings, so the second question must come from
  // the import itself. ImportPlacements would hide this, as it forgets the library around every
  // import.
  OublierBiblioAcc();
  platform::SetFileDialogs(&dialogs);
  for (std::size_t drawing = 1; drawing <= 2; ++drawing) {
    SCOPED_TRACE(drawing);
    auto file = OpenFile(Fixture("placements"));
    Old2DMacLoader loader;
    loader.IOld2DMacLoader(file.get());
    ImportStand stand;
    // Cancelling is not an error: the import answers 0 and simply places nothing.
    EXPECT_EQ(stand.Import(loader), 0);
    EXPECT_EQ(stand.base.GetNbElem(), 0u);
    // The list of questions grows across both drawings: one after the first, two after the second.
    // The folder is therefore not asked for once the library has been refused.
    EXPECT_EQ(dialogs.GetAsked().size(), drawing);
  }
  platform::SetFileDialogs(nullptr);
  OublierBiblioAcc();
}

// A symbol whose name nearly fills a file name converts under that name, and one that cannot be
// written is neither registered nor placed.
TEST(BiblioAcc, SymbolsWithLongNamesConvertAndOnesThatCannotBeWrittenAreNotRegistered)
{
  const auto folder = OutputFolder("longname");
  struct Case {
    const char* what;
    bool folderIsAFile;
    std::uint32_t placed;
    std::uint32_t entries;
  };
  // With a real folder, two placements share one entry. With a plain file at the folder's path
  // nothing can be written, so neither an entry nor an element may appear.
  const Case cases[] = {{"a folder to write into", false, 2, 1}, {"a file in place of the folder", true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    if (c.folderIsAFile)
      WriteFile(folder, {'f', 'i', 'l', 'e'});
    else
      std::filesystem::create_directories(folder);
    platform::ScriptedFileDialogs dialogs;
    dialogs.AnswerChooseFiles({Fixture("longname")});
    dialogs.AnswerChooseFolder(folder);
    ImportStand stand;
    // The answer is not compared; what counts is what was placed and registered.
    ImportPlacements(stand, dialogs, "long-placements");
    EXPECT_EQ(stand.base.GetNbElem(), c.placed);
    EXPECT_EQ(stand.base.GetAcc3Liste()->GetNbElem(), c.entries);
    if (!c.folderIsAFile) {
      // 250 letters and the five of the extension make 255 bytes, the usual limit for a file name.
      // A temporary name made by lengthening this one would not fit.
      const auto converted = folder / (std::string(250, 'L') + ".krcd");
      EXPECT_TRUE(std::filesystem::is_regular_file(converted));
      // More than the four-byte format word that a symbol without records leaves, so records were
      // written too.
      EXPECT_GT(std::filesystem::file_size(converted), 8u);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
          << "no temporary file stays behind";
    }
  }
  // The last case leaves a plain file at this path, which remove_all deletes just as it does a
  // folder.
  std::filesystem::remove_all(folder);
}

}  // namespace
