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

}  // namespace

std::vector<RGBColor16> GetColorTable(int id)
{
  auto text = GetTextResource(FourCC("clut"), id);
  if (!text)
    return {};
  std::vector<RGBColor16> table;
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with("//"))
      continue;
    std::size_t index = 0;
    RGBColor16 colour;
    // A table whose entries are out of order or malformed is not to be trusted at all.
    if (!ParseColorLine(line, index, colour) || index != table.size())
      return {};
    table.push_back(colour);
  }
  return table;
}

}  // namespace platform
