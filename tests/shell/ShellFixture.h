// The program's application made afresh for each test with the message tables, the application
// preferences and the hidden-line engine loaded, fake tools and handlers to register, and everything
// withdrawn afterwards.
#pragma once

#include "database/Preference.h"
#include "foundation/Messages.h"
#include "hiddenline/core/InitPers.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Input.h"
#include "platform/framework/Modal.h"
#include "shell/CommandHandlers.h"
#include "shell/ShellServices.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kuvtest {

// A tool that records what the document told it.
class FakeTool : public Fonction {
public:
  FakeTool(std::uint32_t command, bool repetitive, std::vector<std::string>* log)
      : Fonction(command), fRepetitive(repetitive), fLog(log)
  {
  }
  ~FakeTool() override
  {
    if (fLog != nullptr)
      fLog->push_back("delete " + std::to_string(fCommand));
  }
  bool EstRepetitive() const override { return fRepetitive; }
  void DoBeforeDelete(std::int16_t command) override
  {
    if (fLog != nullptr)
      fLog->push_back("before delete " + std::to_string(fCommand) + " for " + std::to_string(command));
  }
  void Reticule(XPoint3&) override { ++reticules; }

  int reticules = 0;

private:
  bool fRepetitive;
  std::vector<std::string>* fLog;
};

// A handler that takes the commands of a list (every command when the list is empty and all is set)
// and records every command it was asked about.
class FakeHandler : public CommandHandler {
public:
  explicit FakeHandler(std::vector<std::int16_t> mine = {}, bool all = false) : fMine(std::move(mine)), fAll(all) {}
  std::int16_t DoCommand(TKuvDoc&, std::int16_t command) override
  {
    asked.push_back(command);
    return Handles(command) ? kCmdDone : kCmdNotMine;
  }
  bool Handles(std::int16_t command) const override
  {
    return fAll || std::find(fMine.begin(), fMine.end(), command) != fMine.end();
  }
  std::vector<std::int16_t> asked;

private:
  std::vector<std::int16_t> fMine;
  bool fAll;
};

class ShellFixture : public testing::Test {
protected:
  void SetUp() override
  {
    platform::input::Reset();
    LoadMessageTables();
    ASSERT_EQ(PreferenceApp::InitGlobalsPrefsKuv(), 0);
    // The hidden-line engine starts as at the program's launch.
    ASSERT_EQ(InitPers(), 0);
    RegisterShellClasses();
    RegisterShellServices();
    LoadMenuBar();
    application = std::make_unique<TApplicationKuV>();
    platform::SetModalRunner(&runner);
    ResetAutoSaveClock();
    SetShellClock([this] { return ticks; });
  }

  void TearDown() override
  {
    std::vector<platform::TDocument*> documents;
    for (auto& d : application->GetDocuments())
      documents.push_back(d.get());
    for (platform::TDocument* d : documents)
      d->Close(false);
    application->ProcessPostedCommands();
    application.reset();
    for (int slot = 0; slot < static_cast<int>(HandlerSlot::Count); ++slot)
      RegisterCommandHandler(static_cast<HandlerSlot>(slot), nullptr);
    ClearToolMakers();
    SetShellClock({});
    platform::SetModalRunner(nullptr);
    if (gZoneBufPers != nullptr)
      DeleteBufPers();
    PreferenceApp::ReleaseGlobalsPrefsKuv();
    FreeMessageTables();
  }

  // A new document with its window, its posted start-up commands run.
  TKuvDoc* NewDocument(platform::CommandNumber command = platform::cNew)
  {
    application->OpenNew(command);
    application->ProcessPostedCommands();
    return dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  }

  // Registers a fake tool maker for a command; the tools made are logged.
  void RegisterFake(std::uint32_t command, bool repetitive)
  {
    RegisterToolMaker(command, [this, repetitive](std::uint32_t c) {
      made.push_back(c);
      return std::make_unique<FakeTool>(c, repetitive, &log);
    });
  }

  static std::string StatusLine(TKuvDoc* doc)
  {
    auto* status = dynamic_cast<platform::TStaticText*>(doc->GetMainWindow()->FindSubView('mess'));
    return status != nullptr ? status->GetText() : std::string("(none)");
  }

  std::unique_ptr<TApplicationKuV> application;
  platform::ScriptedModalRunner runner;
  std::uint32_t ticks = 10000;
  std::vector<std::string> log;
  std::vector<std::uint32_t> made;
};

}  // namespace kuvtest
