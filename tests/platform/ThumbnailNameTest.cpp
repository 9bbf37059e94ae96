// Names in the desktop's thumbnail cache: file URIs, their MD5 digests and the cache folder.
#include "platform/graphics/Thumbnail.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::FileUri;
using platform::Md5Hex;

TEST(Md5Hex, KnownDigests)
{
  struct Row {
    std::string text;
    const char* digest;  // from md5sum
  };
  const Row rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      // 100 bytes: the length no longer fits the first block with the padding.
      {std::string(100, 'a'), "36a92cc94a9e0fa21f625f8bfb007adf"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Md5Hex(row.text), row.digest) << row.text.size() << " bytes";
}

TEST(FileUri, PercentEncodesAllButUnreservedCharactersAndSlashes)
{
  struct Row {
    const char* path;
    const char* uri;
  };
  const Row rows[] = {
      {"/tmp/a b.kf01", "file:///tmp/a%20b.kf01"},
      {"/home/u/Plan_1-v2~.kf01", "file:///home/u/Plan_1-v2~.kf01"},
      {"/tmp/x/../50%#?.kf01", "file:///tmp/50%25%23%3F.kf01"},
      {"/tmp/\xC3\xA9t\xC3\xA9.kf01", "file:///tmp/%C3%A9t%C3%A9.kf01"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FileUri(row.path), row.uri) << row.path;
}

TEST(ThumbnailPath, IsTheMd5OfTheUriInTheLargeFolderOfTheCache)
{
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string previous = saved != nullptr ? saved : "";
  setenv("XDG_CACHE_HOME", "/var/tmp/cache-test", 1);
  // printf %s 'file:///tmp/a%20b.kf01' | md5sum
  EXPECT_EQ(platform::ThumbnailPath("/tmp/a b.kf01"),
            std::filesystem::path("/var/tmp/cache-test/thumbnails/large/9c9481126635426942ff58eafaa4af1b.png"));
  if (saved != nullptr)
    setenv("XDG_CACHE_HOME", previous.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
