// Every picture a button, a page list or the code can show exists among the resources, fits its
// button, and has its twice-size form for scaled screens; picture numbers mean one thing everywhere.
#include "platform/framework/ViewDescription.h"
#include "platform/system/EmbeddedResources.h"
#include "platform/system/Resources.h"
#include "ui/pages/PrefWindow.h"
#include "widgets/PictButton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::FourCC;

// One picture as a view resource names it.
struct PictureUse {
  int view;
  std::string control;  // the control's identifier as written
  std::int16_t picture;
  platform::VPoint size;  // of the control: v then h
};

std::string Describe(const PictureUse& use)
{
  std::ostringstream text;
  text << "view " << use.view << " control " << use.control << " picture " << use.picture;
  return text.str();
}

void CollectPictures(const platform::ViewDescription& view, int resource, std::vector<PictureUse>& uses)
{
  if (auto picture = view.GetNumber("pict")) {
    std::string id = view.GetText("id").value_or("?");
    if (auto number = view.GetNumber("id"); number && id == "?")
      id = std::to_string(*number);
    uses.push_back({resource, id, static_cast<std::int16_t>(*picture), view.GetPoint("size").value_or(platform::VPoint{})});
  }
  for (const auto& sub : view.subviews)
    CollectPictures(sub, resource, uses);
}

// Every picture named by every 'View' resource compiled into the program.
std::vector<PictureUse> PicturesOfAllViews()
{
  std::vector<PictureUse> uses;
  for (const platform::EmbeddedResource& resource : platform::EmbeddedResourceTable()) {
    if (FourCC(resource.type) != FourCC("View"))
      continue;
    platform::ViewDescription root;
    std::string_view text(reinterpret_cast<const char*>(resource.data), resource.size);
    EXPECT_EQ(platform::ParseViewDescription(text, root), 0) << "view " << resource.id;
    CollectPictures(root, resource.id, uses);
  }
  return uses;
}

// Width and height of a PNG picture, from its header; nothing when the bytes are not a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngSize(std::span<const unsigned char> bytes)
{
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
    return std::nullopt;
  auto word = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8
           | std::uint32_t(bytes[at + 3]);
  };
  return std::pair{word(16), word(20)};
}

bool HasPicture(std::int16_t id)
{
  auto bytes = platform::GetResource(FourCC("PICT"), id);
  return bytes && PngSize(*bytes);
}

TEST(ButtonPictures, EveryPictureAViewNamesIsAResource)
{
  const std::vector<PictureUse> uses = PicturesOfAllViews();
  ASSERT_GT(uses.size(), 250u) << "the view resources were not all read";
  for (const PictureUse& use : uses) {
    if (use.picture >= 0) {
      EXPECT_TRUE(HasPicture(use.picture)) << Describe(use);
    }
  }
}

TEST(ButtonPictures, AlternatePicturesShownWithOptionAreResources)
{
  for (const PictureUse& use : PicturesOfAllViews()) {
    const std::int32_t alternate = AlternatePicture(use.picture);
    if (alternate != use.picture) {
      EXPECT_TRUE(HasPicture(static_cast<std::int16_t>(alternate))) << Describe(use) << " alternate " << alternate;
    }
  }
}

TEST(ButtonPictures, PageListsShowAPictureForEveryPage)
{
  const std::span<const PrefPage> lists[] = {gPictPref1DocList, gPictPref2DocList, gPictPref1DocLayoutList,
                                             gPictPref2DocLayoutList, gPictPrefAppList};
  for (std::span<const PrefPage> list : lists)
    for (const PrefPage& page : list)
      EXPECT_TRUE(HasPicture(page.command)) << "page " << page.command;
}

TEST(ButtonPictures, PicturesTheCodeSetsAreResources)
{
  // Shown without a view naming them: layer and drawing-flag states, the chosen-element marks, the
  // empty library preview, the perspective switch's cycle, the walk button, the diamond and arrows.
  const std::int16_t pictures[] = {0,    410,  411,  412,  414,  415,  416,  417,   418,   700,   701,
                                   3000, 3001, 3002, 3003, 3004, 3010, 3011, 3012,  3013,  3014,  3020,
                                   3021, 3022, 31041, 31042, 31057, 32219};
  for (std::int16_t id : pictures)
    EXPECT_TRUE(HasPicture(id)) << id;
}

TEST(ButtonPictures, PictureFitsEveryButtonThatShowsIt)
{
  for (const PictureUse& use : PicturesOfAllViews()) {
    auto bytes = platform::GetResource(FourCC("PICT"), use.picture);
    auto size = bytes ? PngSize(*bytes) : std::nullopt;
    if (!size || use.size.h == 0)
      continue;
    EXPECT_LE(size->first, std::uint32_t(use.size.h)) << Describe(use);
    EXPECT_LE(size->second, std::uint32_t(use.size.v)) << Describe(use);
  }
}

TEST(ButtonPictures, TwiceSizePicturesAreExactlyTwiceTheirPicture)
{
  int twice = 0;
  for (const platform::EmbeddedResource& resource : platform::EmbeddedResourceTable()) {
    if (FourCC(resource.type) != FourCC("PCT2"))
      continue;
    ++twice;
    auto large = PngSize({resource.data, resource.size});
    auto normal = platform::GetResource(FourCC("PICT"), resource.id);
    ASSERT_TRUE(large) << resource.id;
    ASSERT_TRUE(normal) << "twice-size picture " << resource.id << " has no picture of its own size";
    auto small = PngSize(*normal);
    ASSERT_TRUE(small) << resource.id;
    EXPECT_EQ(large->first, 2 * small->first) << resource.id;
    EXPECT_EQ(large->second, 2 * small->second) << resource.id;
  }
  EXPECT_GT(twice, 0);
}

// Page buttons that call back instead of sending a command have pictures of their own: a picture
// stands for one action whichever page shows it.
TEST(ButtonPictures, PageButtonPictureMeansOneActionEverywhere)
{
  std::map<std::int16_t, std::set<std::string>> actions;
  for (const PictureUse& use : PicturesOfAllViews()) {
    if (use.picture >= 413 && use.picture < 500)
      actions[use.picture].insert(use.control);
  }
  for (const auto& [picture, controls] : actions) {
    std::string names;
    for (const std::string& c : controls)
      names += c + " ";
    EXPECT_EQ(controls.size(), 1u) << "picture " << picture << " shown by " << names;
  }
}

}  // namespace
