// Command enabling and the menu bar model.
#include "platform/framework/Menus.h"

#include "platform/framework/WindowSystem.h"

#include <cwctype>
#include <map>

namespace platform {

namespace {

// Keeps the enabled and checked state of commands in one table, and edits and searches the menus
// of the menu bar. The two are separate: a menu item holds only its command number, so command
// state outlives edits of the menus. Searches answer a menu id with an item number counted from 1,
// and edits end in Changed, which tells the window system if there is one.
struct CommandState {
  bool enabled = false;
  bool checked = false;
};

std::map<CommandNumber, CommandState>& States()
{
  static std::map<CommandNumber, CommandState> states;
  return states;
}

char16_t Lower(char16_t c)
{
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

}  // namespace

void Enable(CommandNumber command, bool state)
{
  States()[command].enabled = state;
}

// Replaces both flags, whereas Enable leaves the check mark as it was.
void EnableCheck(CommandNumber command, bool enable, bool check)
{
  States()[command] = {enable, check};
}

bool IsCommandEnabled(CommandNumber command)
{
  // Looks up with find, so that asking about an unknown command adds no entry; such a command
  // counts as disabled.
  auto it = States().find(command);
  return it != States().end() && it->second.enabled;
}

bool IsCommandChecked(CommandNumber command)
{
  auto it = States().find(command);
  return it != States().end() && it->second.checked;
}

// Emptying the table drops the check marks too.
void DisableAllCommands()
{
  States().clear();
}

void TMenuBar::AddMenu(std::int16_t id, const std::string& title)
{
  fMenus.push_back({id, title, {}});
  Changed();
}

const Menu* TMenuBar::GetMenu(std::int16_t id) const
{
  for (const Menu& m : fMenus)
    if (m.id == id)
      return &m;
  return nullptr;
}

Menu* TMenuBar::FindMenu(std::int16_t id)
{
  return const_cast<Menu*>(GetMenu(id));
}

// A position below 1 appends, like one past the end. With three items, position 2 gives index 1
// and answers 2; position 9 is cut to index 3 and answers 4. An unknown menu answers 0, which is
// no item number.
std::int16_t TMenuBar::InsertItem(std::int16_t menu, std::int16_t position, const MenuItem& item)
{
  Menu* m = FindMenu(menu);
  if (m == nullptr)
    return 0;
  std::size_t index = position >= 1 ? static_cast<std::size_t>(position - 1) : m->items.size();
  index = std::min(index, m->items.size());
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(index), item);
  Changed();
  return static_cast<std::int16_t>(index + 1);
}

void TMenuBar::DeleteItem(std::int16_t menu, std::int16_t item)
{
  Menu* m = FindMenu(menu);
  if (m == nullptr || item < 1 || static_cast<std::size_t>(item) > m->items.size())
    return;
  m->items.erase(m->items.begin() + (item - 1));
  Changed();
}

void TMenuBar::DeleteCommand(CommandNumber command)
{
  bool changed = false;
  // Separators are passed over whatever command they hold, and a menu bar without the command
  // reports no change.
  for (Menu& m : fMenus)
    changed |= std::erase_if(m.items, [command](const MenuItem& i) { return !i.separator && i.command == command; }) != 0;
  if (changed)
    Changed();
}

std::int16_t TMenuBar::CountItems(std::int16_t menu) const
{
  const Menu* m = GetMenu(menu);
  return m != nullptr ? static_cast<std::int16_t>(m->items.size()) : 0;
}

CommandNumber TMenuBar::GetCommand(std::int16_t menu, std::int16_t item) const
{
  const Menu* m = GetMenu(menu);
  if (m == nullptr || item < 1 || static_cast<std::size_t>(item) > m->items.size())
    return cNoCommand;
  return m->items[static_cast<std::size_t>(item - 1)].command;
}

std::optional<std::pair<std::int16_t, std::int16_t>> TMenuBar::FindCommand(CommandNumber command) const
{
  for (const Menu& m : fMenus)
    for (std::size_t i = 0; i < m.items.size(); ++i)
      if (!m.items[i].separator && m.items[i].command == command)
        return std::pair{m.id, static_cast<std::int16_t>(i + 1)};
  return std::nullopt;
}

std::optional<std::pair<std::int16_t, std::int16_t>> TMenuBar::FindKey(char16_t key, std::uint16_t modifiers) const
{
  for (const Menu& m : fMenus)
    for (std::size_t i = 0; i < m.items.size(); ++i) {
      const MenuItem& item = m.items[i];
      // The modifiers must match exactly: an item with Command-S is not found by Command-Shift-S.
      if (!item.separator && item.key != 0 && Lower(item.key) == Lower(key) && item.keyModifiers == modifiers)
        return std::pair{m.id, static_cast<std::int16_t>(i + 1)};
    }
  // Tried only after every menu, so an item's own key wins over the redo keys. The result is still
  // empty when no item carries the redo command.
  if (fRedoCommand != cNoCommand
      && ((Lower(key) == u'z' && modifiers == (kCommandKey | kShiftKey)) || (Lower(key) == u'y' && modifiers == kCommandKey)))
    return FindCommand(fRedoCommand);
  return std::nullopt;
}

void TMenuBar::Clear()
{
  fMenus.clear();
  Changed();
}

void TMenuBar::Changed() const
{
  if (WindowSystem* system = WindowSystem::Get())
    system->MenuBarChanged();
}

TMenuBar& GetMenuBar()
{
  static TMenuBar menuBar;
  return menuBar;
}

}  // namespace platform
