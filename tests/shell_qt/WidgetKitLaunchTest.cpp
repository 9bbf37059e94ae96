// What the launch gives the widget kit: the first-item texts of name pop-ups and the document side of
// the bound controls, reached through the kit's own interface.
#include "NewDocument.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "platform/system/Registration.h"
#include "shell/TKuvDoc.h"
#include "widgets/BPopMenu.h"
#include "widgets/BoundValue.h"

#include <gtest/gtest.h>

#include <string>

namespace kuvtest {
namespace {

// Each test launches the program afresh; a launch an earlier test left running is ended first, so
// this one starts from nothing as the program does.
class WidgetKitLaunch : public testing::Test {
protected:
  void SetUp() override
  {
    if (gPref != nullptr)
      TKuvDoc_AtExit();
  }
};

TEST_F(WidgetKitLaunch, FirstItemTextsHoldMessages403And422)
{
  TApplicationKuV application;
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(std::string(GetKuvMessage(403)).empty());
  EXPECT_EQ(std::string(gNewAsFirtsItem), GetKuvMessage(403));
  EXPECT_EQ(std::string(gCurrentAsFirtsItem), GetKuvMessage(422));
  CloseAllAndExit(application);
}

TEST_F(WidgetKitLaunch, BoundControlServicesReachTheDocumentsDrawing)
{
  TApplicationKuV application;
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  auto* services = platform::Registration<BoundControlServices>::Get();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->GetKuvDoc(doc), doc);
  ASSERT_NE(doc->GetDessin(), nullptr);
  services->SetClipType(doc, TDessin::kClipSection);
  std::int16_t type = 0;
  ASSERT_TRUE(services->GetClipType(doc, type));
  EXPECT_EQ(type, TDessin::kClipSection);
  EXPECT_EQ(doc->GetDessin()->GetTypeClip(), TDessin::kClipSection);
  services->SetClipType(doc, TDessin::kClipAucun);
  EXPECT_EQ(doc->GetDessin()->GetTypeClip(), TDessin::kClipAucun);
  CloseAllAndExit(application);
}

}  // namespace
}  // namespace kuvtest
