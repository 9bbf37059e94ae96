// The message tables, alerts, question dialogs, status messages, sounds and the Option key.
#include "foundation/Messages.h"

#include "foundation/MessageTable.h"
#include "platform/framework/Dialogs.h"
#include "platform/system/Registration.h"
#include "platform/system/Resources.h"
#include "platform/system/Utf.h"

#include <cstdio>
#include <cstring>

namespace {

// The formatted-text buffers: a question text holds 511 characters, an alert and a status
// message 255 (the alert's length-prefixed parameter, the status line's buffer).
constexpr std::size_t kQuestionTextSize = 512;
constexpr std::size_t kShortTextLength = 255;

// The answers used when no window system is registered (headless runs, tests of lower layers):
// every text goes to the print log and every dialog answers its default.
class TextDialogServer final : public platform::DialogServer {
public:
  std::int16_t ShowAlert(std::int16_t, std::string_view text) override
  {
    Log(text);
    return 1;
  }

  std::uint32_t PoseQuestion(std::int16_t, std::string_view text, platform::DialogPoint&) override
  {
    Log(text);
    return 'okok';
  }

  void PostAlert(std::int32_t, std::int32_t message, platform::PostedAlertShow show) override
  {
    // Runs the callback at once instead of queueing it, so the text of PostAlerte is in the log
    // before the call returns.
    if (show)
      show(message);
  }

  void ShowStatusText(std::string_view) override {}
  bool PlaySound(std::int16_t) override { return false; }
  void Beep() override {}
  bool IsOptionKeyDown() override { return false; }

private:
  static void Log(std::string_view text)
  {
    // The text goes in as an argument with its length: it may contain percent signs, and a
    // string_view need not end in a zero.
    KuvPrintf("%.*s", static_cast<int>(text.size()), text.data());
  }
};

// The registration is looked up on each call, so a server registered later takes over from the
// next message on.
platform::DialogServer& Server()
{
  static TextDialogServer fallback;
  platform::DialogServer* registered = platform::RegisteredDialogServer();
  return registered ? *registered : fallback;
}

// Where the user left the last question dialog; (0, 0) until the first one.
platform::DialogPoint gDialQuestion;

// Copies line n of a table into out, and also works before the tables are loaded or after they are
// freed. The cast turns a negative n into a large number, -1 into 65535, which no table reaches,
// so it gives the undefined text.
char* LineOf(const ResSTR* table, std::int16_t n, char* out)
{
  if (table)
    return table->Line(static_cast<std::uint16_t>(n), out);
  std::snprintf(out, kMessageLineSize, "%s", static_cast<std::uint16_t>(n) == 0 ? "" : ResSTR::fUndefined);
  return out;
}

void ShowPostedAlert(std::int32_t message)
{
  Question1(static_cast<std::int16_t>(message));
}

}  // namespace

const char* const ResSTR::fUndefined = "Undefined Message";

ResSTR* gMess = nullptr;
ResSTR* gFoncMess = nullptr;

ResSTR::ResSTR(std::int16_t id)
    : ResSTR(id, platform::GetTextResource(platform::FourCC("STR#"), id).value_or(""))
{
}

ResSTR::ResSTR(std::int16_t id, std::string_view text)
    : fId(id), fTable(std::make_unique<MessageTableText>(ParseMessageTable(text)))
{
  // The cast loses nothing, because the parser refuses line numbers above 32767.
  fCount = static_cast<std::int16_t>(fTable->lines.size());
}

ResSTR::~ResSTR() = default;

char* ResSTR::Line(std::uint16_t n, char* out) const
{
  if (n > fCount) {
    std::snprintf(out, kMessageLineSize, "%s", fUndefined);
    return out;
  }
  // Table files are UTF-8; messages are formatted and shown in the program's single-byte form.
  std::string text = n == 0 ? std::string() : platform::Utf8ToMacRoman(fTable->lines[n - 1u]);
  CopyText(out, kMessageLineSize, text.data(), text.size());
  CutText(out, kShortTextLength);
  return out;
}

void LoadMessageTables()
{
  // Freeing first lets a second load replace the tables without leaking the earlier pair.
  FreeMessageTables();
  gMess = new ResSTR(kGeneralMessages);
  gFoncMess = new ResSTR(kToolMessages);
}

void FreeMessageTables()
{
  delete gMess;
  delete gFoncMess;
  // Null pointers make a repeated free a no-op and send later lookups through LineOf's branch for
  // an absent table.
  gMess = nullptr;
  gFoncMess = nullptr;
}

const char* GetKuvMessage(std::int16_t n)
{
  static char buffer[kMessageLineSize];
  return LineOf(gMess, n, buffer);
}

const char* GetKuvFoncMessage(std::int16_t n)
{
  static char buffer[kMessageLineSize];
  return LineOf(gFoncMess, n, buffer);
}

std::int16_t GetKuvNbFoncMessage()
{
  return gFoncMess ? gFoncMess->GetNbMax() : 0;
}

std::int16_t AlerteList(std::int16_t n, const FormatArg* args, std::size_t count)
{
  static char gPrintMessageBuffer[kQuestionTextSize];
  char format[kMessageLineSize];
  // The format goes to a local buffer, so arguments that point at the text GetKuvMessage last
  // returned stay intact while they are formatted.
  LineOf(gMess, n, format);
  FormatTextList(gPrintMessageBuffer, sizeof gPrintMessageBuffer, format, args, count);
  CutText(gPrintMessageBuffer, kShortTextLength);
  return Server().ShowAlert(kAlertResource, gPrintMessageBuffer);
}

std::uint32_t QuestionStr(std::int16_t viewId, const char* text)
{
  // The position goes in by reference, so the server can store where the dialog was left for the
  // next question. Null becomes an empty text because a string_view must not be built from a null
  // pointer.
  return Server().PoseQuestion(viewId, text ? text : "", gDialQuestion);
}

std::uint32_t QuestionFormatList(std::int16_t viewId, const char* format, const FormatArg* args,
                                 std::size_t count)
{
  char text[kQuestionTextSize];
  FormatTextList(text, sizeof text, format, args, count);
  // The finished text is passed on as it stands, so percent signs that came in through the
  // arguments are not read as a format a second time.
  return QuestionStr(viewId, text);
}

std::uint32_t QuestionList(std::int16_t viewId, std::int16_t n, const FormatArg* args,
                           std::size_t count)
{
  char format[kMessageLineSize];
  return QuestionFormatList(viewId, LineOf(gMess, n, format), args, count);
}

void PostAlerte(std::int16_t n)
{
  // The number travels as a 32-bit message and ShowPostedAlert narrows it again. The text is
  // looked up only when the callback runs, so it comes from the tables loaded at that moment.
  Server().PostAlert(kPostedAlertCommand, n, ShowPostedAlert);
}

std::int16_t PrintMessageList(const char* format, const FormatArg* args, std::size_t count)
{
  char text[kShortTextLength + 1];
  FormatTextList(text, sizeof text, format, args, count);
  Server().ShowStatusText(text);
  return 0;
}

void MessageSonore(std::uint32_t code)
{
  constexpr std::int16_t kBeep = -1;
  // The sound of every code not listed below: 0x70000 plays 132, while 0x40000 plays 131.
  std::int16_t sound = 132;
  switch (code) {
    case 0x10000: sound = kBeep; break;
    case 0x20000: sound = 0; break;
    case 0x30000: sound = 133; break;
    case 0x40000: sound = 131; break;
    case 0x50000: sound = 130; break;
    case 0x60000: sound = 134; break;
    case 0x90000: sound = 128; break;
    default: break;
  }
  platform::DialogServer& server = Server();
  // The order matters: the marker -1 must not reach PlaySound as a sound number.
  if (sound == kBeep || !server.PlaySound(sound))
    server.Beep();
}

bool IsKuvOptionKeyDown()
{
  OptionKeyPreference* preference = platform::Registration<OptionKeyPreference>::Get();
  bool invert = preference && preference->InvertsOptionKey();
  // The inequality acts as an exclusive or: with inversion on, a released key answers true and a
  // held one false.
  return Server().IsOptionKeyDown() != invert;
}

void AllocReport(unsigned char) {}
