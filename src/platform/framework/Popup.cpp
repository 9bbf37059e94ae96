// Pop-up menus.
#include "platform/framework/Popup.h"

#include "platform/framework/ViewDescription.h"
#include "platform/framework/WindowSystem.h"

#include <algorithm>

namespace platform {

// Keeps a list of menu items and uses the control's value as the number of the current one,
// counted from 1, with 0 when the menu is empty. Inserting or deleting goes through ItemsChanged,
// which brings the value and its limits into line with the new count. A press hands the menu to
// the window system, and the answer goes through ChooseItem, which sets the value and then reports
// the event. A menu read from a description fills the list directly and sets the value and limits
// once at the end.
TPopup::TPopup()
{
  SetEventNumber(mPopupHit);
  SetValues(0, 0, 0, false);
}

TPopup::TPopup(VPoint location, VPoint size) : TControl(location, size)
{
  SetEventNumber(mPopupHit);
  SetValues(0, 0, 0, false);
}

std::unique_ptr<TView> TPopup::Clone() const
{
  return std::unique_ptr<TView>(new TPopup(*this));
}

Signature TPopup::GetStandardSignature() const
{
  return 'popp';
}

// Turns an item number into a list entry; 0, negative numbers and numbers past the count give
// null. The accessors rely on this check, so a bad number reads as empty text, no command or
// false, and changes nothing when written. The pointer is good only until the list next changes.
const TPopup::Item* TPopup::GetItem(std::int16_t item) const
{
  if (item < 1 || static_cast<std::size_t>(item) > fItems.size())
    return nullptr;
  return &fItems[static_cast<std::size_t>(item - 1)];
}

// The limits become 1 to count, or 0 to 0 for an empty menu, and a current item past the new end
// falls back to the last one: with item 5 current and 3 items left, item 3 becomes current.
void TPopup::ItemsChanged()
{
  std::int16_t count = CountItems();
  SetValues(std::min(GetCurrentItem(), count), count > 0 ? 1 : 0, count, false);
  StateChanged();
}

std::int16_t TPopup::InsertItem(std::int16_t position, const std::string& text, CommandNumber command)
{
  // A position below 1 appends, which AppendItem uses. With 3 items, position 2 gives index 1 and
  // answers 2, while position 9 is cut to index 3 and answers 4.
  std::size_t index = position >= 1 ? std::min(static_cast<std::size_t>(position - 1), fItems.size()) : fItems.size();
  fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(index), Item{text, command, true, false, false});
  ItemsChanged();
  return static_cast<std::int16_t>(index + 1);
}

std::int16_t TPopup::AppendItem(const std::string& text, CommandNumber command)
{
  return InsertItem(0, text, command);
}

std::int16_t TPopup::AppendSeparator()
{
  fItems.push_back(Item{{}, cNoCommand, false, false, true});
  ItemsChanged();
  return CountItems();
}

void TPopup::DeleteItem(std::int16_t item)
{
  if (GetItem(item) == nullptr)
    return;
  fItems.erase(fItems.begin() + (item - 1));
  ItemsChanged();
}

void TPopup::DeleteAllItems()
{
  fItems.clear();
  ItemsChanged();
}

std::string TPopup::GetItemText(std::int16_t item) const
{
  const Item* i = GetItem(item);
  return i != nullptr ? i->text : std::string();
}

void TPopup::SetItemText(std::int16_t item, const std::string& text)
{
  if (GetItem(item) == nullptr)
    return;
  fItems[static_cast<std::size_t>(item - 1)].text = text;
  StateChanged();
}

CommandNumber TPopup::GetItemCommand(std::int16_t item) const
{
  const Item* i = GetItem(item);
  return i != nullptr ? i->command : cNoCommand;
}

void TPopup::SetItemCommand(std::int16_t item, CommandNumber command)
{
  if (GetItem(item) != nullptr)
    fItems[static_cast<std::size_t>(item - 1)].command = command;
}

// A separator counts as disabled even after EnableItem has set its flag, so ChooseItem can't make
// it current.
bool TPopup::IsItemEnabled(std::int16_t item) const
{
  const Item* i = GetItem(item);
  return i != nullptr && i->enabled && !i->separator;
}

void TPopup::EnableItem(std::int16_t item, bool state)
{
  if (GetItem(item) == nullptr)
    return;
  fItems[static_cast<std::size_t>(item - 1)].enabled = state;
  StateChanged();
}

bool TPopup::IsItemChecked(std::int16_t item) const
{
  const Item* i = GetItem(item);
  return i != nullptr && i->checked;
}

void TPopup::CheckItem(std::int16_t item, bool state)
{
  if (GetItem(item) == nullptr)
    return;
  fItems[static_cast<std::size_t>(item - 1)].checked = state;
  StateChanged();
}

bool TPopup::IsSeparator(std::int16_t item) const
{
  const Item* i = GetItem(item);
  return i != nullptr && i->separator;
}

void TPopup::SetCurrentItem(std::int16_t item, bool redraw)
{
  SetValue(item, redraw);
}

void TPopup::DoMouseCommand(VPoint, TMouseEvent&)
{
  WindowSystem* system = WindowSystem::Get();
  if (system == nullptr || CountItems() == 0)
    return;
  // The control stays hilited while the menu is up and is put back before the choice is handled;
  // an answer of 0 means that nothing was chosen.
  SetHilite(true, true);
  std::int16_t chosen = system->PopUpMenu(*this);
  SetHilite(false, true);
  if (chosen != 0)
    ChooseItem(chosen);
}

void TPopup::ChooseItem(std::int16_t item)
{
  if (!IsItemEnabled(item))
    return;
  // The value is set before the event goes out, so that a handler asking for the current item gets
  // the new one. Choosing the item that is already current reports the event too.
  SetCurrentItem(item, true);
  DoEvent(GetEventNumber(), this, nullptr);
}

void TPopup::ReadFields(const ViewDescription& d)
{
  TControl::ReadFields(d);
  for (const DescriptionField* f : d.FindAll("item")) {
    const auto& atoms = f->atoms;
    // A single word atom stands for a separator and a single atom of another kind is the item's
    // text; otherwise the command number comes first and the text second.
    if (atoms.size() == 1 && atoms[0].kind == DescriptionAtom::Kind::Word)
      fItems.push_back(Item{{}, cNoCommand, false, false, true});
    else if (atoms.size() == 1)
      fItems.push_back(Item{atoms[0].text, cNoCommand, true, false, false});
    else
      fItems.push_back(Item{atoms[1].text, static_cast<CommandNumber>(atoms[0].number), true, false, false});
  }
  std::int16_t count = CountItems();
  std::int32_t current = d.GetNumber("value").value_or(count > 0 ? 1 : 0);
  // The value is clamped to the items just read: with 3 items a value of 9 becomes 3, and a
  // missing value selects item 1. An empty menu gets 0 for the value and both limits.
  SetValues(std::clamp<std::int32_t>(current, count > 0 ? 1 : 0, count), count > 0 ? 1 : 0, count, false);
}

}  // namespace platform
