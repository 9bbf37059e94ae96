// The property dialogs' frame: the remembered place across runs, forced on screen, (0, 0) meaning
// none; a view that cannot be made reported as a failure; the registry of dialogs by view.
#include "database/PropertyDialogs.h"
#include "foundation/Liste.h"
#include "platform/framework/Failure.h"
#include "platform/framework/Modal.h"
#include "platform/framework/Window.h"
#include "ui/frame/DialogFrame.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The name dialog's view, which every checkout has.
constexpr std::int16_t kNameView = 1042;

class DialogFrameTest : public kuvtest::UiTest {
protected:

  // Runs the name dialog once from place; the user moves it to moveTo (when given) and cancels.
  platform::VPoint RunOnce(platform::VPoint& place, std::optional<platform::VPoint> moveTo,
                           platform::VPoint* openedAt = nullptr)
  {
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& window) {
          if (openedAt != nullptr)
            *openedAt = window.GetLocation();
          if (moveTo)
            window.Locate(*moveTo, false);
        })
        .Press('cncl');
    DialogFrame frame(kNameView, doc, place);
    EXPECT_EQ(frame.Run(), platform::CommandNumber('cncl'));
    EXPECT_FALSE(frame.Confirmed());
    return place;
  }
};

TEST_F(DialogFrameTest, CancelledDialogKeepsItsPlaceAndReopensThere)
{
  platform::VPoint place{0, 0};
  platform::VPoint first;
  RunOnce(place, platform::VPoint{200, 300}, &first);
  EXPECT_EQ(place, (platform::VPoint{200, 300}));
  platform::VPoint second;
  RunOnce(place, std::nullopt, &second);
  EXPECT_EQ(second, (platform::VPoint{200, 300}));
  EXPECT_TRUE(runner.GetProblems().empty());
}

TEST_F(DialogFrameTest, PlaceAtOriginMeansNoneAndPlaceOffScreenComesBackOnIt)
{
  platform::VPoint resourcePlace;
  platform::VPoint none{0, 0};
  RunOnce(none, std::nullopt, &resourcePlace);

  platform::VPoint far{30000, 30000};
  platform::VPoint opened;
  RunOnce(far, std::nullopt, &opened);
  EXPECT_LT(opened.h, 30000);
  EXPECT_LT(opened.v, 30000);
  EXPECT_GE(opened.h, 0);
  EXPECT_GE(opened.v, 0);
}

TEST_F(DialogFrameTest, ViewThatCannotBeMadeRaisesTheFrameworkFailure)
{
  platform::VPoint place{0, 0};
  try {
    DialogFrame frame(9999, doc, place);
    FAIL() << "a dialog without its view opened";
  } catch (const platform::Failure& failure) {
    EXPECT_NE(failure.GetError(), platform::kNoError);
  }
  EXPECT_EQ(place, (platform::VPoint{0, 0}));
}

std::int16_t ConfirmingDialog(TKuvDoc*, ElemListe& record)
{
  record.SetID(77);
  return 1;
}

TEST(PropertyDialogs, RunsTheDialogRegisteredForTheViewAndAnswersZeroWithoutOne)
{
  ElemListe record;
  EXPECT_EQ(RunPropertyDialog(31999, nullptr, record), 0);
  const PropertyDialog previous = RegisterPropertyDialog(31999, &ConfirmingDialog);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(RunPropertyDialog(31999, nullptr, record), 1);
  EXPECT_EQ(record.GetID(), 77u);
  EXPECT_EQ(RegisterPropertyDialog(31999, nullptr), &ConfirmingDialog);
  EXPECT_EQ(FindPropertyDialog(31999), nullptr);
}

}  // namespace
