// Messages, alerts, question dialogs, status messages, sounds, the Option key and the print log.
//
// Every text shown to the user is a line of one of two message tables: the general messages
// (string list 1999) and the tool prompts (string list 2000). Message texts are printf-style
// formats filled with the caller's arguments; the arguments carry their types (FormatText.h), so a
// text that does not match what its caller passes shows the fault instead of reading memory.
// Text that comes from outside (a file name, a user's text) is passed as an argument or through
// QuestionStr, never as a format.
#pragma once

#include "foundation/FormatText.h"
#include "foundation/TMemo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

struct MessageTableText;

// Size of the buffers that receive one message line: 255 characters and the terminating zero.
inline constexpr std::size_t kMessageLineSize = 256;

inline constexpr std::int16_t kGeneralMessages = 1999;
inline constexpr std::int16_t kToolMessages = 2000;
inline constexpr std::int16_t kAlertResource = 1000;
inline constexpr std::int16_t kQuestionView = 1056;
inline constexpr std::int16_t kTwoButtonQuestionView = 1055;
inline constexpr std::int32_t kPostedAlertCommand = 31800;

// One string-list resource ('STR#') of the program.
class ResSTR : public TObject {
public:
  // Loads resource `id`; a missing resource gives a table of no lines.
  explicit ResSTR(std::int16_t id);
  // A table read from its text form (MessageTable.h); the text must outlive the table.
  ResSTR(std::int16_t id, std::string_view text);
  ~ResSTR();
  ResSTR(const ResSTR&) = delete;
  ResSTR& operator=(const ResSTR&) = delete;

  // Copies line n (1-based) into out (kMessageLineSize bytes), cut to 255 characters; line 0 is
  // empty and a line beyond the count gives "Undefined Message". Answers out.
  char* Line(std::uint16_t n, char* out) const;
  // The number of lines.
  std::int16_t GetNbMax() const { return fCount; }
  std::int16_t GetId() const { return fId; }

  static const char* const fUndefined;

private:
  std::int16_t fId;
  std::int16_t fCount = 0;
  std::unique_ptr<MessageTableText> fTable;
};

// The general and the tool message tables, loaded at launch and freed at exit.
extern ResSTR* gMess;
extern ResSTR* gFoncMess;
void LoadMessageTables();
void FreeMessageTables();

// Line n of the general table, in a buffer overwritten by the next call (copy it before asking for
// another). Without a loaded table every line beyond 0 is "Undefined Message".
const char* GetKuvMessage(std::int16_t n);
// The same for the tool table, with its own buffer.
const char* GetKuvFoncMessage(std::int16_t n);
// The number of lines of the tool table.
std::int16_t GetKuvNbFoncMessage();

// The forms below take their arguments as a list; the templates build the list from the call.
std::int16_t AlerteList(std::int16_t n, const FormatArg* args, std::size_t count);
std::uint32_t QuestionFormatList(std::int16_t viewId, const char* format, const FormatArg* args,
                                 std::size_t count);
std::uint32_t QuestionList(std::int16_t viewId, std::int16_t n, const FormatArg* args,
                           std::size_t count);
std::int16_t PrintMessageList(const char* format, const FormatArg* args, std::size_t count);
std::int32_t KuvPrintfList(const char* format, const FormatArg* args, std::size_t count);

// Alert 1000 showing general message n formatted with the arguments, cut to 255 characters.
// Answers the number of the item that closed it.
template <class... Args>
std::int16_t Alerte(std::int16_t n, const Args&... args)
{
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return AlerteList(n, list.data(), list.size());
}

// The question dialog of view resource viewId showing `text` as it stands; `text` may be null.
// The dialog reopens where the user left the last question. Answers the command that dismissed
// it ('okok' for OK).
std::uint32_t QuestionStr(std::int16_t viewId, const char* text);

// The one-button question (view 1056) with a text formatted from `format`, which must be the
// program's own format (a literal), never outside text. Texts are cut to 511 characters.
template <class... Args>
std::uint32_t Question1(const char* format, const Args&... args)
{
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return QuestionFormatList(kQuestionView, format, list.data(), list.size());
}

// The one-button question (view 1056) showing general message n formatted with the arguments.
template <class... Args>
std::uint32_t Question1(std::int16_t n, const Args&... args)
{
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return QuestionList(kQuestionView, n, list.data(), list.size());
}

// The two-button question (view 1055) showing general message n formatted with the arguments.
template <class... Args>
std::uint32_t Question2(std::int16_t n, const Args&... args)
{
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return QuestionList(kTwoButtonQuestionView, n, list.data(), list.size());
}

// The question dialog of view resource viewId showing general message n formatted with the
// arguments.
template <class... Args>
std::uint32_t Question(std::int16_t viewId, std::int16_t n, const Args&... args)
{
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return QuestionList(viewId, n, list.data(), list.size());
}

// Posts command 31800 to the application; when it runs it shows Question1(n).
void PostAlerte(std::int16_t n);

// Writes the formatted text (cut to 255 characters) into the status line of the front document
// window when the current target is a drawing view; otherwise nothing. Always answers 0.
template <class... Args>
std::int16_t PrintMessage(const char* format, const Args&... args)
{
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return PrintMessageList(format, list.data(), list.size());
}

// Plays the sound of an event code (0x40000 failure, 0x60000 selection ...); the system beep for
// 0x10000 and for a sound the program does not have.
void MessageSonore(std::uint32_t code);

// Whether the application preferences invert the Option key ('iopt'). The preferences live above
// this layer, which registers its answer through platform::Registration<OptionKeyPreference>; until
// one is registered the key is not inverted.
class OptionKeyPreference {
public:
  virtual ~OptionKeyPreference() = default;
  virtual bool InvertsOptionKey() = 0;
};

// Whether the Option key is held, inverted when the application preferences ask for it. Tools and
// views ask this, never the window system.
bool IsKuvOptionKeyDown();

// The program's print log: appends the formatted text and CR LF to "KUV.OUT" in the preferences
// sub-folder. The first print of a run empties the file and starts it with a "Session : " line;
// when that first opening fails, later prints try to append. Answers the number of characters of
// the text, 0 when the log cannot be opened.
template <class... Args>
std::int32_t KuvPrintf(const char* format, const Args&... args)
{
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return KuvPrintfList(format, list.data(), list.size());
}

// Closes the print log and forgets this run's first print, so the next print starts a new session
// (for tests, which need several runs in one process).
void ResetPrintLog();

// The last step of the main function; nothing to do.
void AllocReport(unsigned char);
