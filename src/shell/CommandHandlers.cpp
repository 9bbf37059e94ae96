// The registries of the command handlers and of the exchange services.
#include "shell/CommandHandlers.h"

#include "platform/system/Registration.h"

#include <array>

namespace {

// Keeps one bare handler pointer per dispatch slot, null until something registers there, and
// passes the exchange services on to platform::Registration; a replaced handler is handed back, so
// the caller can reinstate it.
std::array<CommandHandler*, static_cast<std::size_t>(HandlerSlot::Count)> gHandlers{};

}  // namespace

CommandHandler* RegisterCommandHandler(HandlerSlot slot, CommandHandler* handler)
{
  // The slot is the index, unchecked: it must be below HandlerSlot::Count.
  CommandHandler*& place = gHandlers[static_cast<std::size_t>(slot)];
  CommandHandler* previous = place;
  place = handler;
  return previous;
}

CommandHandler* GetCommandHandler(HandlerSlot slot)
{
  return gHandlers[static_cast<std::size_t>(slot)];
}

ExchangeServices* RegisterExchangeServices(ExchangeServices* services)
{
  return platform::Registration<ExchangeServices>::Set(services);
}

ExchangeServices* GetExchangeServices()
{
  return platform::Registration<ExchangeServices>::Get();
}
