// The brush picker offers only brushes the pattern list defines, each cell a pattern of its own.
#include "drawing/RecordingPort.h"
#include "foundation/EValue.h"
#include "widgets/BPopItem.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A cell whose brush nothing defines would fill solid black like brush 0: every cell of the grid
// selects a pattern of its own before it fills.
TEST(BrushPicker, EveryCellOfTheGridFillsWithAPatternOfItsOwn)
{
  // The grid ISelBr gives the picker: 16 columns and 16 rows of 16-pixel cells.
  BSelBr picker;
  EULong brush(0);
  picker.InitBPopItem(0, 16, 16, 16, 16, nullptr, &brush, nullptr);
  const std::int32_t cells = picker.GetColumns() * picker.GetRows();
  std::set<std::vector<double>> patterns;
  for (std::int32_t item = 0; item < cells; ++item) {
    RecordingPort port;
    picker.DrawItem(port, 8, 8, item, 16, 16);
    const std::vector<PortCall> set = port.Named("SetFillPattern");
    ASSERT_EQ(set.size(), 1u) << "brush " << item << " fills with no pattern chosen";
    EXPECT_TRUE(patterns.insert(set[0].values).second) << "brush " << item << " repeats an earlier brush";
    EXPECT_EQ(port.fills.size(), 1u) << item;
  }
  EXPECT_EQ(patterns.size(), 256u);
}

}  // namespace
