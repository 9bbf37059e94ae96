// The four posted command classes.
#include "shell/PostedCommands.h"

#include "foundation/Messages.h"
#include "platform/framework/Application.h"
#include "shell/TKuvDoc.h"

// Carries work past the current event: each constructor records only a target and a payload, and
// DoIt acts on them later. Commands aimed at a document hold a bare pointer, so DoIt asks IsAlive
// before using it. The alerts keep a number or a shortened text and need no document.
TCommandKuV::TCommandKuV(std::int32_t command, TKuvDoc* doc)
    : platform::TCommand(command, doc, false, true, doc), fDoc(doc)
{
}

void TCommandKuV::DoIt()
{
  // A null fDoc means the application was chosen at construction; a document that has died drops
  // its command instead of passing it on there.
  if (fDoc != nullptr) {
    // The document may have closed while the command waited in the queue.
    if (platform::TEventHandler::IsAlive(fDoc))
      fDoc->DoMenuCommand(GetCommandNumber());
  } else if (platform::gApplication != nullptr) {
    platform::gApplication->DoMenuCommand(GetCommandNumber());
  }
}

TCommandAlerteKuV::TCommandAlerteKuV(std::int32_t command, std::uint32_t alert)
    : platform::TCommand(command, nullptr, false, true, nullptr), fAlert(alert)
{
}

void TCommandAlerteKuV::DoIt()
{
  Question1(static_cast<std::int16_t>(fAlert));
}

std::string_view CutOnUtf8Boundary(std::string_view text, std::size_t max)
{
  if (text.size() <= max)
    return text;
  // text[max] can be read because the text is longer than max. With max 4 and "abcé" (5 bytes),
  // text[4] is a continuation byte, so end drops to 3 and "abc" remains.
  std::size_t end = max;
  // Step back over continuation bytes to the start of the sequence the cut falls in.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

TCommandAlerteStrKuV::TCommandAlerteStrKuV(std::int32_t command, std::string_view text)
    : platform::TCommand(command, nullptr, false, true, nullptr), fText(CutOnUtf8Boundary(text, kMaxText))
{
}

void TCommandAlerteStrKuV::DoIt()
{
  QuestionStr(kQuestionView, fText.c_str());
}

TCommandMessageKuV::TCommandMessageKuV(TKuvDoc* doc, std::uint32_t message)
    : platform::TCommand(0, nullptr, false, true, nullptr), fDoc(doc), fMessage(message)
{
}

void TCommandMessageKuV::DoIt()
{
  // The message text is looked up when the command runs, so only its number waits in the queue.
  if (fDoc != nullptr && platform::TEventHandler::IsAlive(fDoc))
    fDoc->AfficheMessage(GetKuvMessage(static_cast<std::int16_t>(fMessage)));
}
