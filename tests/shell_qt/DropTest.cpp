// What the drawing view accepts as a drop: one item carrying the program's own flavour, nothing else.
#include "platform/framework/DragDrop.h"
#include "shell/TKuVView.h"

#include <gtest/gtest.h>

#include <vector>

namespace kuvtest {
namespace {

// Each row lists items, and each item lists its flavours. An empty outer list adds no item, while
// a list holding one empty list adds an item without flavours.
TEST(Drop, OnlyOneItemWithTheProgramsFlavourIsAccepted)
{
  constexpr std::uint32_t kOther = 'TEXT';
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint32_t>> items;
    bool accepted;
  };
  const Case cases[] = {
      {"no item", {}, false},
      {"one item, program's flavour", {{kKuvDragFlavour}}, true},
      {"one item, program's flavour among others", {{kOther, kKuvDragFlavour}}, true},
      {"one item without a flavour", {{}}, false},
      {"one item, another flavour", {{kOther}}, false},
      {"two items, both the program's", {{kKuvDragFlavour}, {kKuvDragFlavour}}, false},
  };
  TKuVView view;
  for (const Case& c : cases) {
    // A fresh session per row keeps one case's items out of the next; only the view is shared.
    platform::DragSession session(nullptr);
    std::uint32_t reference = 0;
    for (const auto& flavours : c.items) {
      // References count from 1, so the two-item row adds items 1 and 2, each with its own
      // flavour.
      session.AddItem(++reference);
      for (std::uint32_t flavour : flavours)
        session.AddFlavour(reference, flavour);
    }
    EXPECT_EQ(view.WillAcceptDrop(session), c.accepted) << c.name;
  }
}

}  // namespace
}  // namespace kuvtest
