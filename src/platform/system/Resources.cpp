// Lookup of the embedded resources, and the parser of the colour-table text form.
#include "platform/system/Resources.h"

#include "platform/system/EmbeddedResources.h"

#include <charconv>

namespace platform {

std::optional<std::span<const unsigned char>> GetResource(std::uint32_t type, int id)
{
  for (const EmbeddedResource& r : EmbeddedResourceTable()) {
    if (r.id == id && FourCC(r.type) == type)
      return std::span<const unsigned char>(r.data, r.size);
  }
  return std::nullopt;
}

std::optional<std::string_view> GetTextResource(std::uint32_t type, int id)
{
  auto bytes = GetResource(type, id);
  if (!bytes)
    return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

namespace {

// Parses "INDEX RED GREEN BLUE" (index decimal, channels hexadecimal 0000 to FFFF).
bool ParseColorLine(std::string_view line, std::size_t& index, RGBColor16& colour)
{
  unsigned long values[4] = {};
  const char* p = line.data();
  const char* end = line.data() + line.size();
  for (int i = 0; i < 4; ++i) {
    while (p < end && (*p == ' ' || *p == '\t'))
      ++p;
    auto [next, ec] = std::from_chars(p, end, values[i], i == 0 ? 10 : 16);
    if (ec != std::errc() || (i > 0 && values[i] > 0xFFFF))
      return false;
    p = next;
  }
  index = values[0];
  colour = {static_cast<std::uint16_t>(values[1]), static_cast<std::uint16_t>(values[2]),
            static_cast<std::uint16_t>(values[3])};
  return true;
}

// Parses "NUMBER B0 B1 B2 B3 B4 B5 B6 B7" (number decimal, rows hexadecimal 00 to FF).
bool ParsePatternLine(std::string_view line, std::size_t& number, std::array<std::uint8_t, 8>& rows)
{
  const char* p = line.data();
  const char* end = line.data() + line.size();
  for (int i = 0; i < 9; ++i) {
    while (p < end && (*p == ' ' || *p == '\t'))
      ++p;
    unsigned long value = 0;
    auto [next, ec] = std::from_chars(p, end, value, i == 0 ? 10 : 16);
    if (ec != std::errc() || (i > 0 && value > 0xFF))
      return false;
    p = next;
    if (i == 0)
      number = value;
    else
      rows[static_cast<std::size_t>(i - 1)] = static_cast<std::uint8_t>(value);
  }
  return true;
}

// Calls take(line) for every line of a text resource that is neither blank nor a comment; stops
// and answers false as soon as take does.
template <class Take>
bool ForEachDataLine(std::string_view text, Take take)
{
  while (!text.empty()) {
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with("//"))
      continue;
    if (!take(line))
      return false;
  }
  return true;
}

}  // namespace

std::vector<std::array<std::uint8_t, 8>> GetPatternList(int id)
{
  auto text = GetTextResource(FourCC("PAT#"), id);
  if (!text)
    return {};
  std::vector<std::array<std::uint8_t, 8>> list;
  // A list whose patterns are out of order or malformed is not to be trusted at all.
  const bool whole = ForEachDataLine(*text, [&](std::string_view line) {
    std::size_t number = 0;
    std::array<std::uint8_t, 8> rows{};
    if (!ParsePatternLine(line, number, rows) || number != list.size())
      return false;
    list.push_back(rows);
    return true;
  });
  return whole ? list : std::vector<std::array<std::uint8_t, 8>>{};
}

std::vector<RGBColor16> GetColorTable(int id)
{
  auto text = GetTextResource(FourCC("clut"), id);
  if (!text)
    return {};
  std::vector<RGBColor16> table;
  // A table whose entries are out of order or malformed is not to be trusted at all.
  const bool whole = ForEachDataLine(*text, [&](std::string_view line) {
    std::size_t index = 0;
    RGBColor16 colour;
    if (!ParseColorLine(line, index, colour) || index != table.size())
      return false;
    table.push_back(colour);
    return true;
  });
  return whole ? table : std::vector<RGBColor16>{};
}

}  // namespace platform
