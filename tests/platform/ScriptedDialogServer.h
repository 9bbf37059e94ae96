// A dialog server for tests: answers from a script and records everything it was asked.
#pragma once

#include "platform/framework/Dialogs.h"
#include "platform/framework/Input.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Registered for its lifetime; the server registered before it comes back afterwards.
class ScriptedDialogServer final : public platform::DialogServer {
public:
  struct Asked {
    enum class Kind { Alert, Question } kind;
    std::int16_t resource;  // alert or view resource number
    std::string text;
    platform::DialogPoint positionIn;  // where a question was asked to open
  };

  struct Posted {
    std::int32_t command;
    std::int32_t message;
    platform::PostedAlertShow show;
  };

  ScriptedDialogServer() : fPrevious(platform::SetDialogServer(this)) {}
  ~ScriptedDialogServer() override { platform::SetDialogServer(fPrevious); }
  ScriptedDialogServer(const ScriptedDialogServer&) = delete;
  ScriptedDialogServer& operator=(const ScriptedDialogServer&) = delete;

  // Answers given in order; when none is left an alert answers item 1 and a question 'okok'.
  std::deque<std::uint32_t> answers;
  // Where the user leaves each question dialog, in order; when none is left it stays where it
  // opened.
  std::deque<platform::DialogPoint> moves;
  // Sound resources the program has.
  std::set<std::int16_t> sounds;
  bool optionKey = false;

  std::vector<Asked> asked;
  std::vector<Posted> posted;
  std::vector<std::string> statusTexts;
  std::vector<std::int16_t> played;
  int beeps = 0;

  std::int16_t ShowAlert(std::int16_t alertId, std::string_view text) override
  {
    asked.push_back({Asked::Kind::Alert, alertId, std::string(text), {}});
    return static_cast<std::int16_t>(Next(1));
  }

  std::uint32_t PoseQuestion(std::int16_t viewId, std::string_view text,
                             platform::DialogPoint& position) override
  {
    asked.push_back({Asked::Kind::Question, viewId, std::string(text), position});
    if (!moves.empty()) {
      position = moves.front();
      moves.pop_front();
    }
    return Next('okok');
  }

  void PostAlert(std::int32_t command, std::int32_t message,
                 platform::PostedAlertShow show) override
  {
    posted.push_back({command, message, show});
  }

  // Carries out the posted commands, as the event loop would.
  void RunPosted()
  {
    std::vector<Posted> pending = std::move(posted);
    posted.clear();
    for (const Posted& p : pending)
      p.show(p.message);
  }

  void ShowStatusText(std::string_view text) override { statusTexts.emplace_back(text); }

  bool PlaySound(std::int16_t soundId) override
  {
    if (!sounds.count(soundId))
      return false;
    played.push_back(soundId);
    return true;
  }

  void Beep() override { ++beeps; }
  // Held when the script says so or when the input state holds it, as the framework's server reads it.
  bool IsOptionKeyDown() override { return optionKey || platform::IsOptionKeyDown(); }

private:
  std::uint32_t Next(std::uint32_t fallback)
  {
    if (answers.empty())
      return fallback;
    std::uint32_t answer = answers.front();
    answers.pop_front();
    return answer;
  }

  platform::DialogServer* fPrevious;
};
