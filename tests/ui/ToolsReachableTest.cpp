// Every tool the document makes itself is offered to the user: a palette button sends its command
// (or shows it while Option is held), or a menu item does. A tool no button or item sends is a tool
// no one can use.
#include "platform/framework/Menus.h"
#include "platform/framework/ViewDescription.h"
#include "platform/system/EmbeddedResources.h"
#include "platform/system/Resources.h"
#include "shell/Fonction.h"
#include "shell/TApplicationKuV.h"
#include "widgets/PictButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string_view>

namespace {

// The tools the document makes itself rather than through a family's handler: the leader line,
// outlines and rooms and the tools that edit them, meshes, and points.
bool MadeByTheDocument(std::uint32_t command)
{
  return command == 1401 || (command >= 1600 && command <= 1621) || command == 1800 || (command >= 1900 && command <= 1909);
}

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

TEST(ToolsReachable, EveryToolOfTheDocumentHasAButtonOrAMenuItem)
{
  ASSERT_EQ(LoadMenuBar(), 0);
  const std::set<std::int32_t> buttons = ButtonCommands();
  const std::set<std::int32_t> items = MenuCommands();
  ASSERT_FALSE(buttons.empty());
  int tools = 0;
  for (std::uint32_t command = 1401; command <= 1909; ++command) {
    if (!MadeByTheDocument(command) || FindToolMaker(command) == nullptr)
      continue;
    ++tools;
    const auto c = static_cast<std::int32_t>(command);
    EXPECT_TRUE(buttons.contains(c) || items.contains(c)) << "no button or menu item sends tool command " << command;
  }
  EXPECT_GT(tools, 0);
}

}  // namespace
