// The foundation's dialog services as the framework carries them out.
#include "FrameworkFixture.h"

#include "platform/framework/Controls.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/ViewServer.h"

namespace kuvtest {
namespace {

using namespace platform;

// A drawing view as the program's is recognised: by its signature.
class DrawingView : public TView {
public:
  // Without this override the view would answer its base class's signature and not be taken for a
  // drawing view.
  Signature GetStandardSignature() const override { return 'bvie'; }
};

// Shared with the posted callbacks, which capture nothing; a test that uses it clears it first.
std::vector<std::int32_t> gShown;

TEST_F(FrameworkTest, DialogServer_WritesTheStatusLineOfTheTargetDrawingViewsWindow)
{
  // The description below names the class as text, so the name has to be registered before the
  // text is read.
  RegisterClass<DrawingView>("DrawingView");
  TWindow* window = TViewServer::NewWindowFromText(
      "TWindow size=100,200\n{\n  DrawingView id='VKUV' size=80,200\n  TStaticText id='mess' loc=80,0 size=20,200\n}\n", nullptr);
  ASSERT_NE(window, nullptr);
  window->Open();
  DialogServer* server = RegisteredDialogServer();
  ASSERT_NE(server, nullptr) << "the application registers the framework's dialog services";
  auto* status = dynamic_cast<TStaticText*>(window->FindSubView('mess'));

  // The window is open and has a 'mess' field, but its drawing view is not yet the target, so the
  // text must go nowhere.
  server->ShowStatusText("ignored while the drawing view is not the target");
  EXPECT_EQ(status->GetText(), "");
  window->FindSubView('VKUV')->BecomeTarget();
  server->ShowStatusText("Wall: first corner");
  EXPECT_EQ(status->GetText(), "Wall: first corner");
}

TEST_F(FrameworkTest, DialogServer_PostedAlertIsShownOnceTheLoopRunsIt)
{
  gShown.clear();
  // Two alerts are posted before the loop runs, so the test also fixes their order: 213 is shown
  // before 216.
  RegisteredDialogServer()->PostAlert(31800, 213, [](std::int32_t message) { gShown.push_back(message); });
  RegisteredDialogServer()->PostAlert(31800, 216, [](std::int32_t message) { gShown.push_back(message); });
  // Posting must only queue; a callback run at once would already have filled the vector.
  EXPECT_TRUE(gShown.empty());
  application->ProcessPostedCommands();
  EXPECT_EQ(gShown, (std::vector<std::int32_t>{213, 216}));
}

TEST_F(FrameworkTest, DialogServer_AlertAndMissingQuestion)
{
  EXPECT_EQ(RegisteredDialogServer()->ShowAlert(1000, "Disk full"), 1);
  EXPECT_EQ(runner.GetAlertsShown(), (std::vector<std::string>{"Disk full"}));
  DialogPoint where;
  // A dialog number that does not exist answers 0, which no control identifier used here equals.
  EXPECT_EQ(RegisteredDialogServer()->PoseQuestion(31999, "no such dialog", where), 0u);
}

}  // namespace
}  // namespace kuvtest
