// Pop-up menus over named-record lists: rebuild, marks, store, add, the closed text; the command pop-up.
#include "widgets/BPopMenu.h"

#include "foundation/EValue.h"
#include "foundation/Liste.h"

#include <utility>

using namespace platform;

// Binds a pop-up menu to a field: the items come from a list's records, and the chosen item is
// turned back into a record identifier that goes into the field. RestoreValue fills the menu and,
// in step with it, fItemRecords, which StoreValue and CheckSelectItem use to translate positions.
// The field is reached through the virtual GetVal and SetVal, so a subclass can shift the number
// without touching the rest. InitBPopMenu has to run before AddItemPopMenu, because it resets the
// separator position.
char gNewAsFirtsItem[256];
char gCurrentAsFirtsItem[256];

namespace {

constexpr std::size_t kNameBuffer = 256;

std::string NameOf(ElemListe* record)
{
  char name[kNameBuffer] = {};
  record->GetName(name);
  // Bounds the string even when GetName fills all 256 bytes.
  name[kNameBuffer - 1] = 0;
  return name[0] != 0 ? std::string(name) : std::string("unnamed");
}

std::string Cut(const char* text)
{
  std::string s(text);
  if (s.size() > BPopMenu::kFixedItemLength)
    s.resize(BPopMenu::kFixedItemLength);
  return s;
}

}  // namespace

std::unique_ptr<TView> BPopMenu::Clone() const
{
  return std::unique_ptr<TView>(new BPopMenu(*this));
}

Signature BPopMenu::GetStandardSignature() const
{
  return 'bpop';
}

void BPopMenu::InitBPopMenu(EValue* value, Liste* list, std::uint8_t sortByName, const char* firstItem, BAction action,
                            char* userRef)
{
  fValue = value;
  fList = list;
  fSortByName = sortByName;
  if (action != nullptr)
    fAction = action;
  if (userRef != nullptr)
    fUserRef = userRef;
  if (firstItem != nullptr) {
    fFixed[0] = Cut(firstItem);
    // fSeparator is the menu position of the separator, one past the last fixed item: 2 for a
    // single fixed item, 0 for none.
    fSeparator = 2;
  } else {
    fSeparator = 0;
  }
  RestoreValue();
}

// The separator goes right after the index given, so fixed items are to be added in ascending
// order. Adding 2 and then 3 puts it at 4; adding 3 and then 2 puts it at 3, and the third text is
// no longer shown. The menu itself changes at the next RestoreValue.
void BPopMenu::AddItemPopMenu(std::int16_t index, const char* text)
{
  if (index < 1 || index > kFixedItems || text == nullptr)
    return;
  fFixed[static_cast<std::size_t>(index - 1)] = Cut(text);
  fSeparator = static_cast<std::int16_t>(index + 1);
}

std::uint32_t BPopMenu::GetVal()
{
  if (fValue == nullptr)
    return 0;
  if (fValue->GetKind() == EValue::kTypeShort || fValue->GetKind() == EValue::kTypeLong)
    return ReadFieldUnsigned(fValue);
  return 1;
}

void BPopMenu::SetVal(std::uint32_t v)
{
  StoreFreshUnsigned(fValue, v);
}

std::uint32_t BPopMenu::GetRecordOfItem(std::int16_t item) const
{
  if (item < 1 || static_cast<std::size_t>(item) > fItemRecords.size())
    return 0;
  return fItemRecords[static_cast<std::size_t>(item - 1)];
}

void BPopMenu::RestoreValue()
{
  std::uint32_t current = GetVal();
  std::int16_t selected = 0;
  if (fList == nullptr) {
    selected = static_cast<std::int16_t>(current);
  } else {
    DeleteAllItems();
    fItemRecords.clear();
    if (fSeparator > 0) {
      for (std::int16_t i = 1; i < fSeparator; ++i)
        AppendItem(fFixed[static_cast<std::size_t>(i - 1)]);
      AppendSeparator();
      // Fixed items and the separator get identifier 0, which keeps the index at position - 1:
      // with one fixed item the vector starts as 0, 0 and the first record is item 3.
      fItemRecords.assign(static_cast<std::size_t>(fSeparator), 0);
    }
    if (fSortByName != 0)
      fList->Trier(1);
    std::uint32_t n = fList->GetNbElemTrier();
    for (std::uint32_t i = 1; i <= n; ++i) {
      ElemListe* record = fList->GetElementTrier(i);
      if (record == nullptr || record->EstEffacable())
        continue;
      // Items are numbered by what is shown, so an erased record in front shifts the others up.
      std::int16_t item = AppendItem(" " + NameOf(record));
      fItemRecords.push_back(record->GetID());
      if (record->GetID() == current)
        selected = item;
    }
    fList->Unlock();
    if (n > 0)
      Invalidate();
  }
  // No item matched, for instance because the bound record was erased: item 1 is shown, and the
  // field is not changed here.
  if (selected == 0)
    selected = 1;
  SetCurrentItem(selected, true);
}

void BPopMenu::CheckSelectItem()
{
  if (fValue == nullptr)
    return;
  std::uint32_t current = GetVal();
  std::int16_t count = CountItems();
  // Starting at the separator leaves the fixed items before it as they are; without one the loop
  // starts at 1, the first menu position.
  for (std::int16_t i = std::max<std::int16_t>(fSeparator, 1); i <= count; ++i) {
    EnableItem(i, !IsSeparator(i));
    CheckItem(i, false);
  }
  if (fList != nullptr) {
    std::int16_t marked = 0;
    for (std::int16_t i = 1; i <= count; ++i)
      if (current != 0 && GetRecordOfItem(i) == current)
        marked = i;
    if (marked != 0)
      CheckItem(marked, true);
  } else {
    CheckItem(static_cast<std::int16_t>(fSeparator + static_cast<std::int16_t>(current)), true);
  }
}

int BPopMenu::StoreValue()
{
  if (fValue == nullptr)
    return 0;
  std::int16_t item = GetCurrentItem();
  // With a list, a fixed item stores 0, the identifier recorded for its position.
  std::uint32_t v = fList != nullptr ? GetRecordOfItem(item) : static_cast<std::uint32_t>(item - fSeparator);
  SetVal(v);
  return 1;
}

void BPopMenu::Add()
{
  if (fList == nullptr)
    return;
  std::uint32_t id = fList->DialAdd();
  if (id == 0)
    return;
  // The field is written first because RestoreValue reads it back to find the item to select.
  SetVal(id);
  RestoreValue();
}

std::string BPopMenu::GetClosedText() const
{
  std::string text = GetItemText(GetCurrentItem());
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos)
    return text;
  // "Scale:50" gives " 50".
  return " " + text.substr(colon + 1);
}

void BPopMenu::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TPopup::DoEvent(eventNumber, source, event);
  // Stored before the action runs, so the action finds the new value in the field. The store
  // follows any event, the action only mPopupHit.
  StoreValue();
  if (fAction != nullptr && eventNumber == mPopupHit)
    fAction(this);
}

bool BPopMenu::DoMenuCommand(CommandNumber command)
{
  return TEventHandler::DoMenuCommand(command);
}

void BPopMenu::DoMouseCommand(VPoint where, TMouseEvent& event)
{
  fClickPoint = where;
  // The order matters: the rebuild can renumber the items, the check mark is then placed by the
  // new positions, and only after that does the base class handle the click.
  RestoreValue();
  CheckSelectItem();
  TPopup::DoMouseCommand(where, event);
}

void BPopMenu::Draw(Port& port, const VRect& area)
{
  std::int16_t item = GetCurrentItem();
  std::string full = GetItemText(item);
  std::string shown = GetClosedText();
  if (shown == full) {
    TPopup::Draw(port, area);
    return;
  }
  // The short text stands in the menu only while the base class draws; the full text is put back
  // afterwards.
  SetItemText(item, shown);
  TPopup::Draw(port, area);
  SetItemText(item, full);
}

std::unique_ptr<TView> BPopMenuAttach::Clone() const
{
  return std::unique_ptr<TView>(new BPopMenuAttach(*this));
}

Signature BPopMenuAttach::GetStandardSignature() const
{
  return 'bpoa';
}

std::uint32_t BPopMenuAttach::GetVal()
{
  // Field value 0 is item 1. This offset and the one in SetVal must stay exact inverses, or a
  // value would shift between store and reload.
  return BPopMenu::GetVal() + 1;
}

void BPopMenuAttach::SetVal(std::uint32_t v)
{
  BPopMenu::SetVal(v - 1);
}

std::unique_ptr<TView> BCmdPopMenu::Clone() const
{
  return std::unique_ptr<TView>(new BCmdPopMenu(*this));
}

Signature BCmdPopMenu::GetStandardSignature() const
{
  return 'bcpo';
}

void BCmdPopMenu::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TPopup::DoEvent(eventNumber, source, event);
  PostDocumentCommand(GetDocument(), GetCurrentCommand());
}

int IPopMenu(TView* view, IdentifierType id, EValue* value, Liste* list, std::uint8_t sortByName,
             const char* firstItem, BAction action, char* userRef)
{
  // The signature must be exactly 'bpop', so a BPopMenuAttach, which answers 'bpoa', is refused
  // although the cast would accept it.
  auto* menu = dynamic_cast<BPopMenu*>(FindBoundControl(view, id, 'bpop'));
  if (menu == nullptr)
    return 1;
  menu->InitBPopMenu(value, list, sortByName, firstItem, action, userRef);
  return 0;
}

int IPopMenuAttach(TView* view, IdentifierType id, EValue* value, Liste* list, std::uint8_t sortByName,
                   const char* firstItem, BAction action, char* userRef)
{
  auto* menu = dynamic_cast<BPopMenuAttach*>(FindBoundControl(view, id, 'bpoa'));
  if (menu == nullptr)
    return 1;
  menu->InitBPopMenu(value, list, sortByName, firstItem, action, userRef);
  return 0;
}

int AddItemPopMenu(TView* view, IdentifierType id, std::int16_t index, const char* text)
{
  auto* menu = dynamic_cast<BPopMenu*>(FindBoundControl(view, id, 'bpop'));
  if (menu == nullptr)
    return 1;
  // An index outside 1 to 6 is ignored, yet the result is still 0: it tells only that the control
  // was found.
  menu->AddItemPopMenu(index, text);
  return 0;
}
