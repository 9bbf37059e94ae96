// Resources of the program, looked up by four-character type and number.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// The 32-bit value of a four-character code, first character in the high byte ('KF01').
constexpr std::uint32_t FourCC(std::string_view code)
{
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(i < code.size() ? code[i] : ' ');
  return value;
}

// The bytes of resource (type, id), or nothing when the program has no such resource.
std::optional<std::span<const unsigned char>> GetResource(std::uint32_t type, int id);

// The same resource read as text (its bytes, without the terminating zero).
std::optional<std::string_view> GetTextResource(std::uint32_t type, int id);

// One colour of a colour table, 16 bits a channel.
struct RGBColor16 {
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
};

// The entries of colour table 'clut' id in index order; empty when the table is missing or unreadable.
std::vector<RGBColor16> GetColorTable(int id);

// The 8 x 8 one-bit patterns of pattern list 'PAT#' id in number order, one byte a row from the
// top, the leftmost pixel in the high bit; empty when the list is missing or unreadable.
std::vector<std::array<std::uint8_t, 8>> GetPatternList(int id);

}  // namespace platform
