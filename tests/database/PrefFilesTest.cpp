// The preference files: first launch, foreign headers, short document files, failed list reads, and
// unreadable or newer files kept rather than written over.
#include "database/BaseDD.h"
#include "database/PrefFiles.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "database/DocumentDoubles.h"
#include "foundation/TKuvFile.h"
#include "platform/system/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, not an
// error, so tests check the size before they index into the result.
Bytes FileBytes(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  // The parentheses pick the constructor that takes two iterators, and the empty braces become the
  // default iterator that marks the end of the stream.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void PutBytes(const std::filesystem::path& path, const Bytes& b)
{
  // Truncating matters where shorter damaged bytes replace a longer file, since no old tail may
  // remain. The temporary stream is closed at the end of the statement, so the program can open
  // the file at once. The folder must already exist.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()),
                                                                std::streamsize(b.size()));
}

// Reads four bytes in the machine's own order, so on a little-endian machine they compare directly
// with literals such as 'pref'. The caller must make sure that at + 4 does not pass the end.
std::uint32_t Word(const Bytes& b, std::size_t at)
{
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Each test gets a preferences folder of its own, empty at the start.
class PrefFilesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fFolder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "prefs" / info->name();
    std::filesystem::remove_all(fFolder);
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may make the pointer from getenv invalid. An unset variable is
    // kept as the empty string.
    fPrevious = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", fFolder.c_str(), 1);
  }
  void TearDown() override
  {
    // Releasing can write the application file, so it comes while XDG_CONFIG_HOME still names the
    // test's folder. It also covers tests that end with the preferences loaded, or that stop early
    // on a failed ASSERT.
    PreferenceApp::ReleaseGlobalsPrefsKuv();
    ::setenv("XDG_CONFIG_HOME", fPrevious.c_str(), 1);
  }

  std::filesystem::path AppFile() const { return fFolder / "KuV" / "KuVUserApp.prf"; }
  std::filesystem::path DocFile() const { return fFolder / "KuV" / "KuVUserDoc.prf"; }

  std::filesystem::path fFolder;
  std::string fPrevious;
};

TEST_F(PrefFilesTest, FirstLaunchKeepsTheDefaultsAndQuitWritesTheFile)
{
  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
  ASSERT_NE(gPref, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(fFolder / "KuV"));
  EXPECT_EQ(gPref->fMuet, 0);
  // A value other than the default, so that the second launch can only find 1 by reading what quit
  // wrote.
  gPref->fMuet = 1;
  EXPECT_EQ(PreferenceApp::ReleaseGlobalsPrefsKuv(), 0);
  EXPECT_EQ(gPref, nullptr);

  const Bytes b = FileBytes(AppFile());
  ASSERT_GE(b.size(), 32u);
  // Eight words make the 32-byte header, and the last of them is zero.
  const std::uint32_t head[] = {'pref', 'KUV1', 'USRA', '0001', '2005', '0012', '0003', 0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Word(b, 4 * std::size_t(i)), head[i]) << i;
  EXPECT_EQ(Word(b, b.size() - 4), std::uint32_t('FINI'));
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fFolder / "KuV"), {}), 1);

  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
  EXPECT_EQ(gPref->fMuet, 1);
}

TEST_F(PrefFilesTest, ApplicationFileOfAnotherHeaderIsIgnoredEntirely)
{
  // One byte is patched per case. Offset 16 starts the fifth word, where '4' over the first byte
  // of "5002" makes '2004'. Offset 8 starts the third word, and 'D' there turns 'USRA' into
  // 'USRD'.
  struct Case {
    const char* what;
    std::size_t at;
    char byte;
  };
  // Words are stored little-endian: '2005' lies as "5002", '0003' as "3000".
  const Case cases[] = {{"year 2004", 16, '4'}, {"kind USRD", 8, 'D'}, {"file type", 0, 'x'}};
  for (const Case& c : cases) {
    ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
    // The file about to be patched holds 1, so reading 0 afterwards shows that the defaults stood
    // and nothing was taken from it.
    gPref->fMuet = 1;
    PreferenceApp::ReleaseGlobalsPrefsKuv();
    Bytes b = FileBytes(AppFile());
    b[c.at] = std::uint8_t(c.byte);
    PutBytes(AppFile(), b);
    ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0) << c.what;
    EXPECT_EQ(gPref->fMuet, 0) << c.what;
    PreferenceApp::ReleaseGlobalsPrefsKuv();
  }
}

TEST_F(PrefFilesTest, DocumentFileHasHeaderSettingsListsAndEnd)
{
  PreferenceDoc prefs;
  ASSERT_EQ(prefs.InitPreference(nullptr), 0);
  ASSERT_EQ(prefs.SaveDocumentPrefs(PreferenceDocFile), 0);
  const Bytes b = FileBytes(DocFile());
  const std::uint32_t head[] = {'pref', 'KUV1', 'USRD', '0001', '2001', '0007', '0018', 0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Word(b, 4 * std::size_t(i)), head[i]) << i;
  // Must start at zero, because the size functions add to their argument instead of setting it.
  std::int32_t settings = 0;
  prefs.DoNeedDiskSpaceParam(settings);
  // Header, settings, then three words: 'LSTP' and two 'FINI'. With settings of 6221 bytes, the
  // sum PreferenceTest.cpp expects, that makes 32 + 6221 + 12 = 6265, with 'LSTP' at 6253 and the
  // end tags at 6257 and 6261. No list chunk lies between them here.
  ASSERT_EQ(b.size(), 32u + std::size_t(settings) + 12u);
  EXPECT_EQ(Word(b, 32 + std::size_t(settings)), std::uint32_t('LSTP'));
  EXPECT_EQ(Word(b, b.size() - 8), std::uint32_t('FINI'));
  EXPECT_EQ(Word(b, b.size() - 4), std::uint32_t('FINI'));
}

TEST_F(PrefFilesTest, DocumentFileOneRecordShortGivesTheDefaults)
{
  PreferenceDoc saved;
  ASSERT_EQ(saved.InitPreference(nullptr), 0);
  // Any value but the default would do; the last check of the test makes sure that 3 is not the
  // default.
  saved.fTriParam->fLayerOrder = 3;
  ASSERT_EQ(saved.SaveDocumentPrefs(PreferenceDocFile), 0);

  // The whole file is read first, to show that the value does come back when nothing is missing.
  // The caller owns the returned object.
  std::unique_ptr<PreferenceDoc> whole(PreferenceDoc::InitDocumentPrefs(nullptr, PreferenceDocFile));
  ASSERT_NE(whole, nullptr);
  std::int32_t a = 0, b = 0;
  whole->DoNeedDiskSpaceParam(a);
  saved.DoNeedDiskSpaceParam(b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(whole->fTriParam->fLayerOrder, 3);

  // The last record of the sequence is cut out.
  std::int32_t settings = 0, last = 0;
  saved.DoNeedDiskSpaceParam(settings);
  saved.fTriParam->DoNeedDiskSpace(last);
  Bytes bytes = FileBytes(DocFile());
  // With 6221 bytes of settings and 6 for the last record, bytes 6247 to 6252 go and 'LSTP' moves
  // up to 6247. Twelve bytes of tags still follow, so the file does not simply end where the
  // record should be.
  bytes.erase(bytes.begin() + 32 + settings - last, bytes.begin() + 32 + settings);
  PutBytes(DocFile(), bytes);
  PreferenceDoc reread;
  ASSERT_EQ(reread.InitPreference(nullptr), 0);
  TKuvFile file('pref', 'KUV1');
  ASSERT_EQ(file.SpecifyInPref(PreferenceDocFile), 0);
  ASSERT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  // Read is called directly here because InitDocumentPrefs hands back usable preferences either
  // way and so hides the failure code.
  EXPECT_EQ(reread.Read(&file), 1);
  file.CloseFile();

  std::unique_ptr<PreferenceDoc> fresh(PreferenceDoc::InitDocumentPrefs(nullptr, PreferenceDocFile));
  ASSERT_NE(fresh, nullptr);
  PreferenceDoc defaults;
  ASSERT_EQ(defaults.InitPreference(nullptr), 0);
  // Compared with freshly made defaults instead of a number, so the test holds if the default
  // order changes.
  EXPECT_EQ(fresh->fTriParam->fLayerOrder, defaults.fTriParam->fLayerOrder);
  EXPECT_NE(defaults.fTriParam->fLayerOrder, 3);
}

TEST_F(PrefFilesTest, FailedListReadIsReported)
{
  PreferenceDoc prefs;
  ASSERT_EQ(prefs.InitPreference(nullptr), 0);
  ASSERT_EQ(prefs.SaveDocumentPrefs(PreferenceDocFile), 0);
  Bytes b = FileBytes(DocFile());
  // After 'LSTP' a style chunk whose length runs past the end of the file.
  const std::size_t lists = b.size() - 8;
  // The tag reads 'STX1' as a little-endian word. The length bytes 00 10 00 00 give 0x1000, or
  // 4096, while only the 8 bytes of end tags follow.
  const std::uint8_t chunk[] = {'1', 'X', 'T', 'S', 0x00, 0x10, 0, 0};
  b.insert(b.begin() + std::ptrdiff_t(lists), std::begin(chunk), std::end(chunk));
  PutBytes(DocFile(), b);
  TKuvFile file('pref', 'KUV1');
  ASSERT_EQ(file.SpecifyInPref(PreferenceDocFile), 0);
  ASSERT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  EXPECT_NE(prefs.Read(&file), 0);
  file.CloseFile();
}

TEST_F(PrefFilesTest, TempPrefCarriesADocumentsSettingsToAnother)
{
  PreferenceDoc creator;
  ASSERT_EQ(creator.InitPreference(nullptr), 0);
  // Two different values, so that a mix-up of the two fields would show as well as a lost one.
  creator.fTriParam->fLayerOrder = 11;
  creator.fTriParam->fDrawingOrder = 13;
  ASSERT_EQ(creator.SaveDocumentPrefs(PreferenceTempFile), 0);
  PreferenceDoc result;
  ASSERT_EQ(result.InitPreference(nullptr), 0);
  result.RestoreDocumentPrefs(PreferenceTempFile);
  EXPECT_EQ(result.fTriParam->fLayerOrder, 11);
  EXPECT_EQ(result.fTriParam->fDrawingOrder, 13);
  // The hand-over file lies in the program's own folder, not loose among other programs' settings.
  EXPECT_TRUE(std::filesystem::is_regular_file(fFolder / "KuV" / "tempPref"));
  EXPECT_FALSE(std::filesystem::exists(fFolder / "tempPref"));
}

// The file as the program last wrote it with one setting changed from the defaults.
void WrittenAppFile()
{
  // A failed ASSERT leaves only this helper, not the test that called it. On success the
  // preferences are released again, so the caller may alter the file and launch anew.
  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
  gPref->fMuet = 1;
  PreferenceApp::ReleaseGlobalsPrefsKuv();
}

TEST_F(PrefFilesTest, UnreadableApplicationFileIsKeptAsideAndNeverWrittenOver)
{
  struct Case {
    const char* what;
    // Takes its bytes by value, so each case edits a copy. Lambdas that capture nothing convert to
    // this plain function pointer.
    Bytes (*damage)(Bytes);
  };
  const Case cases[] = {
      {"cut by its last 4 bytes", [](Bytes b) { return Bytes(b.begin(), b.end() - 4); }},
      {"cut in half", [](Bytes b) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 2)); }},
      {"empty", [](Bytes) { return Bytes(); }},
      // Words lie little-endian: the kind 'USRA' as "ARSU", the year '2005' as "5002".
      {"another kind", [](Bytes b) { b[8] = 'D'; return b; }},
      {"an older version", [](Bytes b) { b[16] = '4'; return b; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a clean folder the file kept by the round before would still hold the ".damaged"
    // name, and this round's file would go to ".damaged-2".
    std::filesystem::remove_all(fFolder);
    WrittenAppFile();
    const Bytes damaged = c.damage(FileBytes(AppFile()));
    PutBytes(AppFile(), damaged);
    const std::filesystem::path kept = AppFile().string() + ".damaged";

    ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
    EXPECT_EQ(gPref->fMuet, 0) << "the defaults are in force";
    EXPECT_EQ(GetPrefFileFound(PreferenceAppFile), PrefFileFound::SetAside);
    // Checked before release as well as after: the damaged bytes must already be out of the way
    // when quit writes the new file.
    EXPECT_EQ(FileBytes(kept), damaged) << "set aside before anything is written";
    EXPECT_FALSE(std::filesystem::exists(AppFile()));
    PreferenceApp::ReleaseGlobalsPrefsKuv();
    EXPECT_EQ(FileBytes(kept), damaged) << "still there after quit";
    // A second launch shows that the set-aside state does not stick: the file written at quit is
    // found whole.
    ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
    EXPECT_EQ(GetPrefFileFound(PreferenceAppFile), PrefFileFound::Whole) << "quit wrote a whole new file";
    PreferenceApp::ReleaseGlobalsPrefsKuv();
  }
}

TEST_F(PrefFilesTest, ASecondDamagedFileDoesNotReplaceTheFirstKeptOne)
{
  WrittenAppFile();
  PutBytes(AppFile(), Bytes{1, 2, 3});
  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
  PreferenceApp::ReleaseGlobalsPrefsKuv();
  // Goes over the good file that the release just wrote, so the second launch meets new damage
  // while ".damaged" is taken.
  PutBytes(AppFile(), Bytes{4, 5});
  ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
  PreferenceApp::ReleaseGlobalsPrefsKuv();
  EXPECT_EQ(FileBytes(AppFile().string() + ".damaged"), (Bytes{1, 2, 3}));
  EXPECT_EQ(FileBytes(AppFile().string() + ".damaged-2"), (Bytes{4, 5}));
}

TEST_F(PrefFilesTest, NewerVersionsFileIsLeftAsItIs)
{
  struct Case {
    const char* what;
    std::size_t at;
    char byte;
  };
  // '0001' is stored "1000", '2005' "5002", '0012' "2100".
  const Case cases[] = {{"a later version", 12, '2'}, {"a later year", 16, '9'}, {"a later month", 20, '3'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(fFolder);
    WrittenAppFile();
    Bytes newer = FileBytes(AppFile());
    newer[c.at] = std::uint8_t(c.byte);
    PutBytes(AppFile(), newer);
    ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
    // The newer file holds 1, so 0 shows that its contents were not used.
    EXPECT_EQ(gPref->fMuet, 0);
    EXPECT_EQ(GetPrefFileFound(PreferenceAppFile), PrefFileFound::LeftAlone);
    // Changed so that quit has a setting to save; the file must still keep every byte.
    gPref->fMuet = 1;
    PreferenceApp::ReleaseGlobalsPrefsKuv();
    EXPECT_EQ(FileBytes(AppFile()), newer);
    // One entry means that neither a ".damaged" copy nor a temporary file was made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fFolder / "KuV"), {}), 1);
  }
}

TEST_F(PrefFilesTest, UnreadableDocumentFileIsKeptAsideAndANewerOneNeverWritten)
{
  PreferenceDoc saved;
  ASSERT_EQ(saved.InitPreference(nullptr), 0);
  saved.fTriParam->fLayerOrder = 3;
  ASSERT_EQ(saved.SaveDocumentPrefs(PreferenceDocFile), 0);
  // Kept in memory as the source of both variants, the cut file and the newer one.
  const Bytes whole = FileBytes(DocFile());

  const Bytes cut(whole.begin(), whole.end() - 4);
  PutBytes(DocFile(), cut);
  std::unique_ptr<PreferenceDoc> fresh(PreferenceDoc::InitDocumentPrefs(nullptr, PreferenceDocFile));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetPrefFileFound(PreferenceDocFile), PrefFileFound::SetAside);
  EXPECT_EQ(FileBytes(DocFile().string() + ".damaged"), cut);
  // The damaged file has been moved away, so its name is free and saving is allowed. After a newer
  // file, further down, the same call must fail.
  ASSERT_EQ(fresh->SaveDocumentPrefs(PreferenceDocFile), 0);
  EXPECT_EQ(FileBytes(DocFile().string() + ".damaged"), cut) << "saving the settings keeps the damaged file";

  // Words lie little-endian: '2001' is stored "1002"; a later program writes '2007'.
  Bytes newer = whole;
  // Byte 16 starts the year word, so "1002" becomes "7002", which reads as '2007'.
  newer[16] = '7';
  PutBytes(DocFile(), newer);
  std::unique_ptr<PreferenceDoc> defaults(PreferenceDoc::InitDocumentPrefs(nullptr, PreferenceDocFile));
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(GetPrefFileFound(PreferenceDocFile), PrefFileFound::LeftAlone);
  EXPECT_NE(defaults->SaveDocumentPrefs(PreferenceDocFile), 0) << "the save is refused";
  EXPECT_EQ(FileBytes(DocFile()), newer);
}

}  // namespace
