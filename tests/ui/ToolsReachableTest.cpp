// Every tool the program offers is offered to the user: a palette button sends its command (or shows
// it while Option is held), or a menu item does. A tool no button or item sends is a tool no one can
// use.
#include "platform/framework/Menus.h"
#include "platform/framework/ViewDescription.h"
#include "platform/system/EmbeddedResources.h"
#include "platform/system/Resources.h"
#include "shell/Fonction.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuvDoc.h"
#include "widgets/PictButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string_view>

namespace {

// The tool the document falls back to when no other is chosen: no one picks it.
constexpr std::int32_t kIdleTool = 9998;

void CollectButtonCommands(const platform::ViewDescription& view, std::set<std::int32_t>& commands)
{
  if (auto picture = view.GetNumber("pict"); picture && view.className == "TPictButton") {
    commands.insert(static_cast<std::int32_t>(*picture));
    commands.insert(AlternatePicture(static_cast<std::int32_t>(*picture)));
  }
  for (const auto& sub : view.subviews)
    CollectButtonCommands(sub, commands);
}

// The commands the picture buttons of every view resource send, with or without Option.
std::set<std::int32_t> ButtonCommands()
{
  std::set<std::int32_t> commands;
  for (const platform::EmbeddedResource& resource : platform::EmbeddedResourceTable()) {
    if (platform::FourCC(resource.type) != platform::FourCC("View"))
      continue;
    platform::ViewDescription root;
    std::string_view text(reinterpret_cast<const char*>(resource.data), resource.size);
    if (platform::ParseViewDescription(text, root) == 0)
      CollectButtonCommands(root, commands);
  }
  return commands;
}

std::set<std::int32_t> MenuCommands()
{
  std::set<std::int32_t> commands;
  for (const platform::Menu& menu : platform::GetMenuBar().GetMenus())
    for (const platform::MenuItem& item : menu.items)
      if (!item.separator)
        commands.insert(static_cast<std::int32_t>(item.command));
  return commands;
}

// The commands that start a tool in a drawing or a layout document: the document carries them out
// (its own tool table, a family's handler or the state commands) and a maker makes their tool.
std::set<std::int32_t> ToolCommands()
{
  std::set<std::int32_t> commands;
  for (std::int32_t command = 1; command < std::numeric_limits<std::int16_t>::max(); ++command) {
    const auto c = static_cast<std::int16_t>(command);
    const bool carriedOut = IsCommandKnown(c, false) || IsCommandKnown(c, true);
    if (carriedOut && FindToolMaker(static_cast<std::uint32_t>(command)) != nullptr)
      commands.insert(command);
  }
  return commands;
}

TEST(ToolsReachable, EveryToolHasAButtonOrAMenuItem)
{
  ASSERT_EQ(LoadMenuBar(), 0);
  const std::set<std::int32_t> buttons = ButtonCommands();
  const std::set<std::int32_t> items = MenuCommands();
  const std::set<std::int32_t> tools = ToolCommands();
  ASSERT_FALSE(buttons.empty());
  // A tool of each family and of the document's own table: were the dispatch to lose one, the check
  // below would pass on fewer tools than the program has.
  for (std::int32_t family : {1003, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1750, 1800, 1900, 2100, 11000})
    EXPECT_TRUE(tools.contains(family)) << "tool command " << family << " is not found among the tools";
  for (std::int32_t command : tools) {
    if (command != kIdleTool) {
      EXPECT_TRUE(buttons.contains(command) || items.contains(command))
          << "no button or menu item sends tool command " << command;
    }
  }
}

}  // namespace
