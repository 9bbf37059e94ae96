// The edit-all dialog played by a scripted user over a selection of segments.
#include "database/BaseDD.h"
#include "database/EditAllDialog.h"
#include "database/ElemBase.h"
#include "database/Param.h"
#include "hiddenline/core/Attribut.h"
#include "DialRecordsPicture.h"
#include "SegmentsFixture.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs EditAll on a new document where two of three segments are selected, with a scripted runner
// playing the user. A test queues its dialog steps, if any, before calling EditAll, because the
// dialog opens and closes inside that call. The ids kept by SetUp then give access to the elements
// to compare or reset. Unlock follows each round of GetElem calls, before EditAll is entered.
class DialEditAllTest : public kuvtest::UiTest {
protected:
  // Three segments with reference 4; the first two selected.
  void SetUp() override
  {
    UiTest::SetUp();
    for (int i = 0; i < 3; ++i)
      ids.push_back(kuvtest::AddSegment(Base(), XPoint3(0, 1000.0 * i, 0), XPoint3(1000, 1000.0 * i, 0), 4));
    for (int i = 0; i < 2; ++i)
      Base().GetElem(ids[i])->FlagON(elemflag::kPickableSelected);
    Base().Unlock();
  }

  BaseDD& Base() { return *doc->GetBase(); }

  std::vector<std::int32_t> References() { return kuvtest::ReferencesOf(Base(), ids); }

  std::vector<std::uint32_t> ids;
};

TEST_F(DialEditAllTest, WithoutSelectionNoDialogOpens)
{
  for (std::uint32_t id : ids)
    Base().GetElem(id)->FlagOFF(elemflag::kSelected);
  Base().Unlock();
  EXPECT_EQ(EditAll(Base(), doc), 0);
  EXPECT_EQ(runner.CountDialogsRun(), 0u);
  EXPECT_FALSE(Base().IsLocked());
}

// Nobody ticks 'bref': typing the reference ticks it, or nothing would change.
TEST_F(DialEditAllTest, ChangedValueTicksItsBoxAndReachesOnlyWhereTheChangeApplies)
{
  struct Case {
    const char* what;
    bool elements;
    platform::CommandNumber closer;
    std::vector<std::int32_t> expected;
  };
  // The third segment is the control: -7 must reach ids 0 and 1 but leave id 2 at 4.
  const Case cases[] = {
      {"cancel changes nothing", true, 'cncl', {4, 4, 4}},
      {"the selected elements", true, 'okok', {-7, -7, 4}},
      {"only openings of wall blocks: segments stay", false, 'okok', {4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kuvtest::ExpectDialogPictured(runner, "dialog-1040.png")
        .Type('refe', u"-7")
        .Check('celm', c.elements)
        .Press(c.closer);
    // The result tells how the dialog was closed, not whether anything changed: the last case
    // returns 1 with all references still 4.
    EXPECT_EQ(EditAll(Base(), doc), c.closer == 'okok' ? 1 : 0);
    EXPECT_EQ(References(), c.expected);
    // The cases share one document, so without this reset the -7 of the second case would still be
    // there in the third.
    for (std::uint32_t id : ids)
      Base().GetElem(id)->SetReference(4);
    Base().Unlock();
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
