// The application coming to the foreground hands the target to the drawing view of the active
// document, whatever held it before.
#include "NewDocument.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"

#include <gtest/gtest.h>

namespace kuvtest {
namespace {

TEST(Target, ComingToTheForegroundMakesTheDrawingViewTheTarget)
{
  TApplicationKuV application;
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  TKuVWin* window = doc->GetMainWindow();
  TKuVView* view = doc->GetDrawingView();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(view, nullptr);
  window->Select();
  ASSERT_EQ(application.GetActiveWindow(), window);
  window->BecomeTarget();
  ASSERT_FALSE(view->IsTarget());
  application.ApplicationBecameTarget();
  EXPECT_TRUE(view->IsTarget());
  application.Quit();
}

}  // namespace
}  // namespace kuvtest
