// The pop-up menu control: items with texts, command numbers, enabling and check marks, and a current item.
#pragma once

#include "platform/framework/Controls.h"

#include <string>
#include <vector>

namespace platform {

// A pop-up menu; items are numbered from 1. A press shows the items; choosing one makes it the current
// item and reports event 11.
class TPopup : public TControl {
public:
  struct Item {
    std::string text;  // Mac Roman
    CommandNumber command = cNoCommand;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
  };

  TPopup();
  TPopup(VPoint location, VPoint size);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;

  std::int16_t CountItems() const { return static_cast<std::int16_t>(fItems.size()); }
  const std::vector<Item>& GetItems() const { return fItems; }
  // Inserts before position (past the end: appends); answers the new item's number.
  std::int16_t InsertItem(std::int16_t position, const std::string& text, CommandNumber command = cNoCommand);
  std::int16_t AppendItem(const std::string& text, CommandNumber command = cNoCommand);
  std::int16_t AppendSeparator();
  void DeleteItem(std::int16_t item);
  void DeleteAllItems();
  std::string GetItemText(std::int16_t item) const;
  void SetItemText(std::int16_t item, const std::string& text);
  CommandNumber GetItemCommand(std::int16_t item) const;
  void SetItemCommand(std::int16_t item, CommandNumber command);
  bool IsItemEnabled(std::int16_t item) const;
  void EnableItem(std::int16_t item, bool state);
  bool IsItemChecked(std::int16_t item) const;
  void CheckItem(std::int16_t item, bool state);
  bool IsSeparator(std::int16_t item) const;

  std::int16_t GetCurrentItem() const { return static_cast<std::int16_t>(GetValue()); }
  virtual void SetCurrentItem(std::int16_t item, bool redraw);
  CommandNumber GetCurrentCommand() const { return GetItemCommand(GetCurrentItem()); }

  // A press: the window system shows the items; a choice becomes the current item and a hit.
  void DoMouseCommand(VPoint where, TMouseEvent& event) override;
  // The user chose an item (from the shown menu, or played by a test): current item, then event 11.
  void ChooseItem(std::int16_t item);

  void ReadFields(const ViewDescription& description) override;

protected:
  TPopup(const TPopup& other) = default;

private:
  const Item* GetItem(std::int16_t item) const;
  void ItemsChanged();

  std::vector<Item> fItems;
};

}  // namespace platform
