// The framework file: opening, raw reads and writes, positions, locked files and colon paths.
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Hands back a path with no file at it, in a folder that all tests here share, so each test needs
// its own name.
fs::path Scratch(const std::string& name)
{
  fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "platform-file";
  fs::create_directories(folder);
  fs::path path = folder / name;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  std::error_code ec;
  // The error code keeps a failure from throwing. On Linux, removing a file needs write permission
  // on the folder and not on the file, so a read-only leftover goes away too.
  fs::remove(path, ec);
  return path;
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(PlatformFile, MissingFileAnswersNotFound)
{
  platform::TFile f;
  f.Specify(Scratch("missing.bin"));
  EXPECT_FALSE(f.Exists());
  EXPECT_EQ(f.OpenDataFork(platform::kReadPermission), platform::kFileNotFound);
  EXPECT_FALSE(f.IsOpen());
  std::int32_t count = 1;
  char c;
  // The failed open left the file closed, so reading reports that and not the missing file.
  EXPECT_EQ(f.ReadData(&c, count), platform::kFileNotOpen);

  platform::TFile folder;
  // A folder exists at this path but has no data to open, so it counts as not found.
  folder.Specify(fs::path(KUV_TEST_OUTPUT_DIR));
  EXPECT_EQ(folder.OpenDataFork(platform::kReadPermission), platform::kFileNotFound);
}

TEST(PlatformFile, WriteThenReadWithPositionModes)
{
  fs::path path = Scratch("positions.bin");
  platform::TFile f('KF01', 'KUV1');
  f.Specify(path.parent_path(), path.filename().string());
  ASSERT_EQ(f.CreateFile(), 0);
  ASSERT_EQ(f.OpenDataFork(platform::kReadWritePermission), 0);
  // The count goes in as the bytes wanted and comes back as the bytes moved.
  std::int32_t count = 10;
  ASSERT_EQ(f.WriteData("0123456789", count), 0);
  EXPECT_EQ(count, 10);

  struct Case {
    std::int32_t offset;
    std::int16_t mode;
    std::int32_t expected;
  };
  // Each case starts from mark 4.
  const Case cases[] = {{2, platform::kFromStart, 2}, {-3, platform::kFromEnd, 7}, {3, platform::kFromMark, 7},
                        {-4, platform::kFromMark, 0}, {0, platform::kFromEnd, 10}};
  for (const Case& c : cases) {
    // Going back to 4 keeps the cases independent. With ten bytes in the file, 3 from the mark
    // gives 4 + 3 = 7 and -3 from the end gives 10 - 3 = 7.
    ASSERT_EQ(f.SetDataMark(4, platform::kFromStart), 0);
    ASSERT_EQ(f.SetDataMark(c.offset, c.mode), 0) << c.offset << " mode " << c.mode;
    std::int32_t mark = -1;
    ASSERT_EQ(f.GetDataMark(mark), 0);
    EXPECT_EQ(mark, c.expected) << c.offset << " mode " << c.mode;
  }
  // A position before the start and an unknown mode give different errors.
  EXPECT_EQ(f.SetDataMark(-1, platform::kFromStart), platform::kFileBadPosition);
  EXPECT_EQ(f.SetDataMark(0, 7), platform::kFileBadParameter);

  ASSERT_EQ(f.SetDataMark(6, platform::kFromStart), 0);
  char buffer[8] = {};
  // From mark 6 only 4 of the 8 bytes are left. They are delivered along with the end-of-file
  // result, so a caller must look at the count even when the result is not 0.
  count = 8;
  EXPECT_EQ(f.ReadData(buffer, count), platform::kFileEndOfFile);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  std::int32_t length = 0;
  ASSERT_EQ(f.GetDataLength(length), 0);
  EXPECT_EQ(length, 10);
  // Shortening cuts the file to its first 3 bytes.
  ASSERT_EQ(f.SetDataLength(3), 0);
  ASSERT_EQ(f.GetDataLength(length), 0);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(f.CloseDataFork(), 0);
  EXPECT_EQ(f.CloseDataFork(), platform::kFileNotOpen);
}

TEST(PlatformFile, LockedFileRefusesWritePermission)
{
  fs::path path = Scratch("locked.bin");
  WriteBytes(path, "abc");
  // Replaces all permissions, which takes the owner's write permission away.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  platform::TFile f;
  f.Specify(path);
  EXPECT_TRUE(f.IsLocked());
  EXPECT_FALSE(f.IsStationery());
  EXPECT_EQ(f.OpenDataFork(platform::kReadWritePermission), platform::kFileNoPermission);
  EXPECT_EQ(f.OpenDataFork(platform::kWritePermission), platform::kFileNoPermission);
  // The refused opens left the file closed, so opening it for reading works. A second open is then
  // an error and leaves the first in place.
  ASSERT_EQ(f.OpenDataFork(platform::kReadPermission), 0);
  EXPECT_EQ(f.OpenDataFork(platform::kReadPermission), platform::kFileAlreadyOpen);
  std::int32_t count = 1;
  // Just the failure matters here, not which code reports it.
  EXPECT_NE(f.WriteData("x", count), 0);
  f.CloseFile();
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  // The lock is looked up anew, so the same object sees the changed permission.
  EXPECT_FALSE(f.IsLocked());
}

TEST(ColonPaths, RelativeFormsBecomeFolderPaths)
{
  struct Case {
    const char* colon;
    const char* expected;
  };
  // The leading colon is dropped and the others become slashes, so :a b:c.d:e gives a b/c.d/e.
  // Spaces and dots within a name stay.
  const Case cases[] = {{":KuV:KuVUserApp.prf", "KuV/KuVUserApp.prf"},
                        {"tempPref", "tempPref"},
                        {":LastOpen.prf", "LastOpen.prf"},
                        {":a b:c.d:e", "a b/c.d/e"}};
  for (const Case& c : cases) {
    auto relative = platform::ColonPathToRelative(c.colon);
    ASSERT_TRUE(relative) << c.colon;
    EXPECT_EQ(relative->string(), c.expected);
    EXPECT_TRUE(relative->is_relative());
  }
}

TEST(ColonPaths, UnsafePathsAreRefused)
{
  // Stricter than a full colon path: climbing, a trailing colon, a volume name and a slash within
  // a name are all refused, so the result can't leave the folder it is joined to.
  const char* unsafe[] = {"",           ":",          "::KuV:x",     ":KuV::x",  ":KuV:",      ":..:etc:passwd",
                          ":KuV:..:..:x", ":.:x",      "Disk:Folder:File", ":a/b",  "/etc/passwd", ".."};
  for (const char* path : unsafe)
    EXPECT_FALSE(platform::ColonPathToRelative(path)) << path;
  // The length of 4 carries the null byte into the call. As a C string the text would end at ":a"
  // and be accepted.
  EXPECT_FALSE(platform::ColonPathToRelative(std::string_view(":a\0b", 4)));
}
