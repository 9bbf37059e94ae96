// The commands the program posts to run once the current event is over: a command number for a
// document or the application, a deferred alert by number or by text, and a status-line message.
#pragma once

#include "platform/framework/Command.h"

#include <cstdint>
#include <string>
#include <string_view>

class TKuvDoc;

// Sends a command number to a document's dispatch, or to the application's when built without one.
class TCommandKuV : public platform::TCommand {
public:
  TCommandKuV(std::int32_t command, TKuvDoc* doc);
  void DoIt() override;
  void RedoIt() override {}
  TKuvDoc* GetDoc() const { return fDoc; }

private:
  TKuvDoc* fDoc;
};

// Shows the one-button question of a general message once control is back in the event loop.
class TCommandAlerteKuV : public platform::TCommand {
public:
  TCommandAlerteKuV(std::int32_t command, std::uint32_t alert);
  void DoIt() override;
  void RedoIt() override {}

private:
  std::uint32_t fAlert;
};

// Shows the one-button question with a text of its own once control is back in the event loop.
class TCommandAlerteStrKuV : public platform::TCommand {
public:
  // At most this many bytes of the text are kept.
  static constexpr std::size_t kMaxText = 511;

  TCommandAlerteStrKuV(std::int32_t command, std::string_view text);
  void DoIt() override;
  void RedoIt() override {}
  const std::string& GetText() const { return fText; }

private:
  std::string fText;
};

// Shows a general message in a document's status line.
class TCommandMessageKuV : public platform::TCommand {
public:
  TCommandMessageKuV(TKuvDoc* doc, std::uint32_t message);
  void DoIt() override;
  void RedoIt() override {}

private:
  TKuvDoc* fDoc;
  std::uint32_t fMessage;
};

// The longest prefix of text of at most max bytes that does not end inside a UTF-8 sequence.
std::string_view CutOnUtf8Boundary(std::string_view text, std::size_t max);
