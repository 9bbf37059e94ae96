// Pop-up menus bound to a named-record list or to an item number, and the command pop-up.
#pragma once

#include "platform/framework/Popup.h"
#include "widgets/BoundValue.h"

#include <array>
#include <string>
#include <vector>

class EValue;
class Liste;

// The conventional first items, filled at launch with general messages 403 and 422.
extern char gNewAsFirtsItem[256];
extern char gCurrentAsFirtsItem[256];
inline constexpr const char* kNoFirtsItem = nullptr;

// A pop-up that chooses one record of a list (its identifier is stored) or one item of its own menu
// (the item number is stored), rebuilt from the list at each click; up to six fixed items may stand
// before the records, followed by a separator.
class BPopMenu : public platform::TPopup {
public:
  static constexpr int kFixedItems = 6;
  static constexpr std::size_t kFixedItemLength = 31;

  BPopMenu() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;

  void InitBPopMenu(EValue* value, Liste* list, std::uint8_t sortByName, const char* firstItem, BAction action,
                    char* userRef);
  void AddItemPopMenu(std::int16_t index, const char* text);
  virtual std::uint32_t GetVal();
  virtual void SetVal(std::uint32_t v);
  EValue* GetValCur() const { return fValue; }
  char* GetUserRef() const { return fUserRef; }
  Liste* GetListe() const { return fList; }
  std::int16_t GetSeparatorPosition() const { return fSeparator; }
  platform::VPoint GetClickPoint() const { return fClickPoint; }
  // The identifier of the record that menu item stands for since the last rebuild; 0 for a fixed
  // item, the separator or a position past the records.
  std::uint32_t GetRecordOfItem(std::int16_t item) const;

  // Rebuilds the items from the list and selects the bound value.
  void RestoreValue();
  // Checks the item of the bound value before the menu opens.
  void CheckSelectItem();
  int StoreValue();
  // A new record through the list's own add dialog, then chosen.
  void Add();
  // The text the closed pop-up shows for its current item: after the last colon, the colon a space.
  std::string GetClosedText() const;

  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;
  bool DoMenuCommand(platform::CommandNumber command) override;
  void DoMouseCommand(platform::VPoint where, platform::TMouseEvent& event) override;
  void Draw(platform::Port& port, const platform::VRect& area) override;

protected:
  BPopMenu(const BPopMenu& other) = default;

private:
  Liste* fList = nullptr;
  BAction fAction = nullptr;
  std::array<std::string, kFixedItems> fFixed;
  std::int16_t fSeparator = 0;
  EValue* fValue = nullptr;
  std::uint8_t fSortByName = 0;
  char* fUserRef = nullptr;
  platform::VPoint fClickPoint;
  // Menu position - 1 → record identifier, from the last rebuild.
  std::vector<std::uint32_t> fItemRecords;
};

// The same menu for a field that counts from 0: the field holds the item number less one.
class BPopMenuAttach : public BPopMenu {
public:
  BPopMenuAttach() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  std::uint32_t GetVal() override;
  void SetVal(std::uint32_t v) override;

protected:
  BPopMenuAttach(const BPopMenuAttach& other) = default;
};

// A pop-up whose items carry commands: each event posts the current item's command to the document.
class BCmdPopMenu : public platform::TPopup {
public:
  BCmdPopMenu() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  BCmdPopMenu(const BCmdPopMenu& other) = default;
};

int IPopMenu(platform::TView* view, platform::IdentifierType id, EValue* value, Liste* list, std::uint8_t sortByName,
             const char* firstItem, BAction action, char* userRef);
int IPopMenuAttach(platform::TView* view, platform::IdentifierType id, EValue* value, Liste* list,
                   std::uint8_t sortByName, const char* firstItem, BAction action, char* userRef);
int AddItemPopMenu(platform::TView* view, platform::IdentifierType id, std::int16_t index, const char* text);
