// The command handlers later layers carry out for the document, by place in the dispatch chain, and
// the exchange services the shell calls.
#pragma once

#include <cstdint>
#include <string>

class TKuvDoc;
class KnowLoader;

// Handler answers.
inline constexpr std::int16_t kCmdDone = 0;
// The status-line message of a command no handler takes.
inline constexpr std::int16_t kMsgUnknownCommand = 161;
inline constexpr std::int16_t kCmdNotMine = 2;
inline constexpr std::int16_t kCmdLibraryMissing = 3;
// A command refused with its reason on the status line: taken, and no prompt is written over the reason.
inline constexpr std::int16_t kCmdRefusedAndTold = kCmdLibraryMissing;

// The places of the dispatch chain that later layers fill: the perspective commands, the view and
// observer commands, the 2-D references of a layout, the element families, the state commands
// above 30999, and the working-plane, print and zoom commands the state commands are offered to
// first (with the view and observer commands).
enum class HandlerSlot : std::uint8_t {
  Pers,
  Plan,
  Acc2D,
  File,
  Acc,
  Edit,
  Manip,
  Segment,
  Cercle,
  Bloc,
  Texte,
  Cota,
  Etat,
  Green,
  Print,
  Zoom,
  Count
};

// One link of the chain: answers kCmdDone, kCmdNotMine, kCmdLibraryMissing or an error code.
class CommandHandler {
public:
  virtual ~CommandHandler() = default;
  virtual std::int16_t DoCommand(TKuvDoc& doc, std::int16_t command) = 0;
  // Whether the handler carries out this command (its menu item is enabled only then).
  virtual bool Handles(std::int16_t command) const = 0;
};

// Installs handler at slot (null withdraws it); answers the one it replaces.
CommandHandler* RegisterCommandHandler(HandlerSlot slot, CommandHandler* handler);
CommandHandler* GetCommandHandler(HandlerSlot slot);

// Reading and writing of other formats, by the exchange layer.
class ExchangeServices {
public:
  virtual ~ExchangeServices() = default;
  // Imports an older-format file through an initialised loader; 0, or an error code.
  virtual std::int16_t Importer(TKuvDoc& doc, KnowLoader& loader) = 0;
  // Writes the document in an output format to a file; 0, or an error code.
  virtual std::int16_t Exporter(TKuvDoc& doc, std::int32_t format, const std::string& path) = 0;
};

ExchangeServices* RegisterExchangeServices(ExchangeServices* services);
ExchangeServices* GetExchangeServices();
