// A test application with scripted dialogs and file dialogs, on whichever window system a test installs.
#pragma once

#include "platform/framework/Application.h"
#include "platform/framework/Document.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Input.h"
#include "platform/framework/Modal.h"
#include "platform/framework/View.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kuvtest {

// Records the menu commands that reach the application.
class TestApplication : public platform::TApplication {
public:
  TestApplication() : TApplication('KF01', 'KUV1') {}

  bool DoMenuCommand(platform::CommandNumber command) override
  {
    received.push_back(command);
    return TApplication::DoMenuCommand(command);
  }

  std::vector<platform::CommandNumber> received;
};

// The application made afresh for each test, the scripted runners installed, and every document
// closed and the runners withdrawn afterwards.
class FrameworkFixture : public testing::Test {
protected:
  void SetUp() override
  {
    platform::input::Reset();
    application = std::make_unique<TestApplication>();
    platform::SetModalRunner(&runner);
    platform::SetFileDialogs(&files);
  }

  void TearDown() override
  {
    EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
    std::vector<platform::TDocument*> documents;
    for (auto& d : application->GetDocuments())
      documents.push_back(d.get());
    for (platform::TDocument* d : documents)
      d->Close(false);
    application->ProcessPostedCommands();
    platform::SetModalRunner(nullptr);
    platform::SetFileDialogs(nullptr);
    application.reset();
  }

  // Opens a new document's window holding one view of the class, width × height, with a backing image
  // or not; answers the view (null when the window cannot be made).
  platform::TView* OpenViewWindow(const std::string& viewClass, int width, int height, bool backed)
  {
    const std::string size = std::to_string(height) + "," + std::to_string(width);
    const std::string text = "TWindow id='WIND' loc=40,40 size=" + size + " title=\"Plan\"\n{\n  " + viewClass
                             + " id='VKUV' size=" + size + "\n}\n";
    auto* document = application->AddDocument(std::make_unique<platform::TDocument>());
    platform::TWindow* window = platform::TViewServer::NewWindowFromText(text, document);
    if (window == nullptr)
      return nullptr;
    platform::TView* view = window->FindSubView('VKUV');
    view->SetBackingImage(backed);
    document->ShowWindows();
    return view;
  }

  std::unique_ptr<TestApplication> application;
  platform::ScriptedModalRunner runner;
  platform::ScriptedFileDialogs files;
};

}  // namespace kuvtest
