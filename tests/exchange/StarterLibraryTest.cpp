// The starter library: every entry written as a library document reads back with its elements and
// its real size, and a library list offers the entries of its own kind in name order.
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/ElemBase.h"
#include "database/KuvDocFile.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "exchange/export/StarterLibrary.h"
#include "foundation/TKuvFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives a test its own library folder, named after the test and removed beforehand, so files from
// an earlier run can't pass for new ones. The folder is not created here: one test depends on its
// absence.
class StarterLibraryTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The colour maps, the clone table and the element kinds are process-wide, and are set up
    // before a test builds or reads a database.
    InitColorMaps();
    ElemBase::InitCloneTable();
    RegisterElementKinds();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::path(KUV_TEST_OUTPUT_DIR) / "starter-library" / info->name() / "Library";
    fs::remove_all(root);
  }

  // Returns the first error, 0 on success. Once the file is open it is closed whether or not the
  // reading succeeds, and the reading's own code is what comes back.
  static std::int16_t Read(const fs::path& path, BaseDD& base)
  {
    TKuvFile file('KF01', 'KUV1');
    file.Specify(path);
    if (std::int16_t err = file.OpenDataFork(platform::kReadPermission); err != 0)
      return err;
    const std::int16_t err = ReadKuVDocument(&base, &file, nullptr);
    file.CloseFile();
    return err;
  }

  static std::vector<std::string> Names(Liste& list)
  {
    std::vector<std::string> names;
    // Element ids run from 1 to the count, both included. The short name is stored as a string
    // before Unlock, while the entry is still held.
    for (std::uint32_t id = 1; id <= list.GetNbElem(); ++id) {
      auto* entry = static_cast<ElemBddListe*>(list.GetElement(id));
      names.push_back(ElemBddListe::GetShortName(entry->GetFullName()));
      list.Unlock();
    }
    return names;
  }

  fs::path root;
};

TEST_F(StarterLibraryTest, EveryEntryReadsBackWithItsElementsAndItsRealSize)
{
  ASSERT_EQ(starterlibrary::WriteAll(root), 0);
  for (const starterlibrary::Entry& entry : starterlibrary::Entries()) {
    // The same entry is built afresh in memory, to give the count that the document read from disk
    // must match.
    BaseDD built;
    ASSERT_EQ(built.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_TRUE(starterlibrary::Build(entry, built)) << entry.name;

    const fs::path file = StarterLibraryFolder(root, entry.listType) / (std::string(entry.name) + kLibrarySuffix);
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    // The suffix is appended to a copy of the path, so the check looks for the full library name
    // followed by .tmp.
    EXPECT_FALSE(fs::exists(fs::path(file) += ".tmp")) << entry.name << ": the temporary file stays behind";
    BaseDD read;
    ASSERT_EQ(read.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Read(file, read), 0) << entry.name;
    EXPECT_EQ(read.GetNbElem(), built.GetNbElem()) << entry.name;
    // Equal counts alone would also hold for two empty documents.
    EXPECT_GT(read.GetNbElem(), 0u) << entry.name;

    // The object stands on its origin and spans its real size: a door of 0.9 m by 2.1 m is 90 000
    // by 210 000 units, so placing it at scale 1 gives a real door.
    read.CalculEncombrement(1);
    XPoint3 lo;
    XPoint3 hi;
    read.GetEncombrement(&lo, &hi);
    // At 100 000 units to the metre, one unit is a hundredth of a millimetre.
    const double tolerance = 1;
    EXPECT_NEAR(lo.x, 0, tolerance) << entry.name;
    EXPECT_NEAR(lo.y, 0, tolerance) << entry.name;
    EXPECT_NEAR(lo.z, 0, tolerance) << entry.name;
    EXPECT_NEAR(hi.x, entry.size.x, tolerance) << entry.name;
    EXPECT_NEAR(hi.y, entry.size.y, tolerance) << entry.name;
    EXPECT_NEAR(hi.z, entry.size.z, tolerance) << entry.name;
  }
}

TEST_F(StarterLibraryTest, HoldsDoorsWindowsFurnitureFramesAndSymbols)
{
  std::map<std::uint32_t, std::vector<std::string>> kinds;
  for (const starterlibrary::Entry& entry : starterlibrary::Entries())
    kinds[entry.listType].push_back(entry.name);
  // Indexing the map with a kind that has no entries gives an empty list, so a missing kind fails
  // the checks below instead of throwing.
  const std::vector<std::string> accessories = kinds['ACC3'];
  for (const char* wanted : {"Single door", "Double door", "Sliding door", "Casement window", "Fixed window",
                             "Sliding window", "Table", "Chair", "Bed", "Cabinet", "Stair flight"})
    EXPECT_NE(std::find(accessories.begin(), accessories.end(), wanted), accessories.end()) << wanted;
  EXPECT_GE(kinds['HUI3'].size(), 2u) << "a door frame and a window frame at least";
  EXPECT_GE(kinds['ACC2'].size(), 2u);
}

TEST_F(StarterLibraryTest, EachListOffersItsOwnKindInNameOrderOnceOnly)
{
  ASSERT_EQ(starterlibrary::WriteAll(root), 0);
  BaseDD base;
  ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
  struct Case {
    Liste* list;
    std::uint32_t type;
  };
  for (const Case& c : {Case{base.GetAcc3Liste(), 'ACC3'}, Case{base.GetHuiListe(), 'HUI3'},
                        Case{base.GetAcc2Liste(), 'ACC2'}}) {
    // The database hands out its lists by their base type, while AddStarterLibrary belongs to
    // BddListe.
    auto* libraries = dynamic_cast<BddListe*>(c.list);
    ASSERT_NE(libraries, nullptr);
    // An entry appears in the list with a space before its name and the library suffix after it.
    // Both are added before sorting, because the order to match is that of the complete names.
    std::vector<std::string> expected;
    for (const starterlibrary::Entry& entry : starterlibrary::Entries())
      if (entry.listType == c.type)
        expected.push_back(" " + std::string(entry.name) + kLibrarySuffix);
    std::sort(expected.begin(), expected.end());

    // The call returns the id of the first entry it offers. The list starts empty, so that is 1.
    const std::uint32_t first = libraries->AddStarterLibrary(root);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(Names(*libraries), expected);
    // A second call must find the entries already there: it returns the same id and the count does
    // not grow.
    EXPECT_EQ(libraries->AddStarterLibrary(root), first) << "offered again, the entries are reused";
    EXPECT_EQ(libraries->GetNbElem(), expected.size());
  }
}

TEST_F(StarterLibraryTest, NothingIsOfferedWhereNoStarterLibraryIsInstalled)
{
  BaseDD base;
  ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
  auto* libraries = dynamic_cast<BddListe*>(base.GetAcc3Liste());
  ASSERT_NE(libraries, nullptr);
  // The root does not exist yet at this point. A missing folder gives 0, meaning no entry, and is
  // not an error.
  EXPECT_EQ(libraries->AddStarterLibrary(root), 0u);
  // Now the folder exists but holds a single text file, so a 0 here comes from the choice of files
  // and not from a missing folder.
  fs::create_directories(StarterLibraryFolder(root, 'ACC3'));
  std::FILE* stray = std::fopen((StarterLibraryFolder(root, 'ACC3') / "notes.txt").c_str(), "w");
  ASSERT_NE(stray, nullptr);
  std::fclose(stray);
  EXPECT_EQ(libraries->AddStarterLibrary(root), 0u) << "only library files are entries";
  EXPECT_EQ(libraries->GetNbElem(), 0u);
}

}  // namespace
