// Menu commands: which commands are enabled (set before a menu shows) and the menu bar with its keys.
#pragma once

#include "platform/framework/EventHandler.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Enabling, done by each handler's DoSetupMenus; SetupTheMenus starts from every command disabled.
void Enable(CommandNumber command, bool state);
void EnableCheck(CommandNumber command, bool enable, bool check);
bool IsCommandEnabled(CommandNumber command);
bool IsCommandChecked(CommandNumber command);
void DisableAllCommands();

// One item of a menu.
struct MenuItem {
  std::string text;  // Mac Roman; empty for a separator
  CommandNumber command = cNoCommand;
  char16_t key = 0;                        // the key equivalent, 0 for none
  std::uint16_t keyModifiers = kCommandKey;  // modifiers that go with the key
  bool separator = false;
};

struct Menu {
  std::int16_t id = 0;
  std::string title;
  std::vector<MenuItem> items;
};

// The menus of the application, identified by number; items are numbered from 1.
class TMenuBar {
public:
  void AddMenu(std::int16_t id, const std::string& title);
  const std::vector<Menu>& GetMenus() const { return fMenus; }
  const Menu* GetMenu(std::int16_t id) const;
  // Inserts an item before position (past the end: appended); answers its number.
  std::int16_t InsertItem(std::int16_t menu, std::int16_t position, const MenuItem& item);
  void DeleteItem(std::int16_t menu, std::int16_t item);
  // Deletes the items that carry command.
  void DeleteCommand(CommandNumber command);
  std::int16_t CountItems(std::int16_t menu) const;
  CommandNumber GetCommand(std::int16_t menu, std::int16_t item) const;
  std::optional<std::pair<std::int16_t, std::int16_t>> FindCommand(CommandNumber command) const;
  // The item whose key equivalent is this key with these modifiers (letters compared without case).
  // Command-Shift-Z and Command-Y also reach the redo command when no item has that key.
  std::optional<std::pair<std::int16_t, std::int16_t>> FindKey(char16_t key, std::uint16_t modifiers) const;
  void SetRedoCommand(CommandNumber command) { fRedoCommand = command; }
  void Clear();

private:
  Menu* FindMenu(std::int16_t id);
  void Changed() const;

  std::vector<Menu> fMenus;
  CommandNumber fRedoCommand = cNoCommand;
};

TMenuBar& GetMenuBar();

}  // namespace platform
