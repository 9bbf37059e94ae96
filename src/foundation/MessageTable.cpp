// Parser of the message tables' text form.
#include "foundation/MessageTable.h"

#include <charconv>

namespace {

// Turns the text of a message table into views indexed by message number. ParseMessageTable takes
// one source line at a time, skips comments and hands the rest to ParseEntry, whose number decides
// the slot. No text is copied, so the source must outlive the result. The bound keeps the line
// count within a signed 16-bit integer.
constexpr int kMaxLineNumber = 32767;

bool IsComment(std::string_view line)
{
  return line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with("//");
}

// Reads "NUMBER<TAB>TEXT" (or a bare NUMBER, an empty text); false when the line has another form.
bool ParseEntry(std::string_view line, int& number, std::string_view& text)
{
  const char* end = line.data() + line.size();
  auto [next, ec] = std::from_chars(line.data(), end, number);
  if (ec != std::errc() || next == line.data() || number < 1 || number > kMaxLineNumber)
    return false;
  if (next == end) {
    text = {};
    return true;
  }
  if (*next != '\t')
    return false;
  text = std::string_view(next + 1, static_cast<std::size_t>(end - next - 1));
  return true;
}

}  // namespace

MessageTableText ParseMessageTable(std::string_view text)
{
  MessageTableText table;
  int sourceLine = 0;
  while (!text.empty()) {
    ++sourceLine;
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (IsComment(line))
      continue;
    int number = 0;
    std::string_view message;
    bool parsed = ParseEntry(line, number, message);
    // Numbers must climb: after entries 1 and 3 the vector holds three lines, so a later 2 or a
    // second 3 is faulty and the earlier text stays.
    if (!parsed || static_cast<std::size_t>(number) <= table.lines.size()) {
      table.faultyLines.push_back(sourceLine);
      continue;
    }
    table.lines.resize(static_cast<std::size_t>(number));
    table.lines.back() = message;
  }
  return table;
}
