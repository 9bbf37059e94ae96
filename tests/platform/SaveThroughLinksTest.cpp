// Saving through a temporary file over a file reached by symbolic links: the links stay links, the
// file they name gets the new contents with its own permissions, and no temporary is left behind.
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary save files left in a folder.
std::vector<std::string> Leftovers(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".saving-") != std::string::npos)
      names.push_back(entry.path().filename().string());
  return names;
}

TEST(SaveThroughLinks, TheLinkStaysALinkAndTheFileItNamesIsReplaced)
{
  struct Link {
    const char* at;     // relative to the case's folder
    const char* names;  // what the link holds; with a leading "/", an absolute path below the case's folder
  };
  struct Case {
    const char* what;
    const char* saved;  // the name the document was opened by
    std::vector<Link> links;
  };
  const Case cases[] = {
      {"a plain file", "target/real.kf01", {}},
      {"a link in the same folder", "target/plan.kf01", {{"target/plan.kf01", "real.kf01"}}},
      {"a link to another folder", "opened/plan.kf01", {{"opened/plan.kf01", "../target/real.kf01"}}},
      {"a chain of links",
       "opened/plan.kf01",
       {{"opened/plan.kf01", "step.kf01"}, {"opened/step.kf01", "/other/last.kf01"}, {"other/last.kf01", "../target/real.kf01"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = fs::path(KUV_TEST_OUTPUT_DIR) / "save-through-links" / c.what;
    fs::remove_all(root);
    const fs::path target = root / "target";
    for (const char* folder : {"target", "opened", "other"})
      fs::create_directories(root / folder);
    const fs::path real = target / "real.kf01";
    std::ofstream(real, std::ios::binary) << "previous contents";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::vector<fs::path> links;
    for (const Link& link : c.links) {
      const std::string names = link.names;
      fs::create_symlink(names.front() == '/' ? root / names.substr(1) : fs::path(names), root / link.at);
      links.push_back(root / link.at);
    }
    const fs::path saved = root / c.saved;

    fs::path temporary;
    ASSERT_EQ(platform::MakeTemporaryBeside(saved, temporary), 0);
    EXPECT_TRUE(fs::equivalent(temporary.parent_path(), target)) << "the temporary lies beside the real file";
    std::ofstream(temporary, std::ios::binary) << "new contents";
    ASSERT_EQ(platform::ReplaceWithTemporary(temporary, saved, true), 0);

    for (const fs::path& link : links)
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << link;
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(real)));
    EXPECT_EQ(ReadAll(real), "new contents");
    EXPECT_EQ(ReadAll(saved), "new contents");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (const char* folder : {"target", "opened", "other"})
      EXPECT_TRUE(Leftovers(root / folder).empty()) << folder;
  }
}

TEST(SaveThroughLinks, ALoopOfLinksIsNotFollowedForEver)
{
  const fs::path root = fs::path(KUV_TEST_OUTPUT_DIR) / "save-through-links" / "loop";
  fs::remove_all(root);
  fs::create_directories(root);
  fs::create_symlink("b", root / "a");
  fs::create_symlink("a", root / "b");
  EXPECT_EQ(platform::ResolveLinks(root / "a"), root / "a");
  fs::path temporary;
  ASSERT_EQ(platform::MakeTemporaryBeside(root / "a", temporary), 0);
  std::ofstream(temporary, std::ios::binary) << "contents";
  // The rename replaces the looping link itself, as a save over any other link-free name would.
  EXPECT_EQ(platform::ReplaceWithTemporary(temporary, root / "a", true), 0);
  EXPECT_EQ(ReadAll(root / "a"), "contents");
}

TEST(SaveThroughLinks, AFolderOfTheNameIsNotReplacedAndSaysSo)
{
  // The reason a person reads comes from the code: a folder where the file was named has its own.
  const fs::path root = fs::path(KUV_TEST_OUTPUT_DIR) / "save-through-links" / "folder";
  fs::remove_all(root);
  fs::create_directories(root / "plan.kf01" / "inside");
  fs::path temporary;
  ASSERT_EQ(platform::MakeTemporaryBeside(root / "plan.kf01", temporary), 0);
  std::ofstream(temporary, std::ios::binary) << "contents";
  EXPECT_EQ(platform::ReplaceWithTemporary(temporary, root / "plan.kf01", true), platform::kFileIsFolder);
  EXPECT_TRUE(fs::is_directory(root / "plan.kf01" / "inside"));
  EXPECT_TRUE(Leftovers(root).empty());
}

}  // namespace
