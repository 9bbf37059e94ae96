// The program launched and one new document opened, as the shell's GUI tests start.
#pragma once

#include "platform/framework/Document.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuvDoc.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <vector>

namespace kuvtest {

// Launches application and opens a new document: that document, or null (with a test failure) when
// the launch fails or no single plan document results.
inline TKuvDoc* LaunchWithNewDocument(TApplicationKuV& application)
{
  application.DoInitialState();
  if (application.GetLaunchFailure() != 0) {
    ADD_FAILURE() << "launch step " << application.GetLaunchFailure() << " failed";
    return nullptr;
  }
  application.OpenNew(platform::cNew);
  application.ProcessPostedCommands();
  if (application.GetDocuments().size() != 1) {
    ADD_FAILURE() << application.GetDocuments().size() << " documents open, not 1";
    return nullptr;
  }
  auto* doc = dynamic_cast<TKuvDoc*>(application.GetDocuments().front().get());
  EXPECT_NE(doc, nullptr) << "the new document is a plan document";
  return doc;
}

// Closes every document without asking, lets them go, and runs the quit steps of the launch.
inline void CloseAllAndExit(TApplicationKuV& application)
{
  std::vector<platform::TDocument*> documents;
  for (auto& d : application.GetDocuments())
    documents.push_back(d.get());
  for (platform::TDocument* d : documents)
    d->Close(false);
  application.ProcessPostedCommands();
  TKuvDoc_AtExit();
  // The closed windows' widgets go at the next turn of the event loop, which tests never return to:
  // without this every test would keep its windows, and a long run would grow without bound.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace kuvtest
