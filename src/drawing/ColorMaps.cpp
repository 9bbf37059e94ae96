// Colour maps built at start-up, and the conversions between colour numbers, table entries and packed colours.
#include "drawing/ColorMaps.h"

#include "foundation/Fontes.h"
#include "foundation/Numeric.h"
#include "foundation/TKuvFile.h"
#include "platform/system/Resources.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

// Translates between the program's colour numbers, entries of a colour table and packed colours.
// InitColorMaps fills the two global byte maps and hands the conversion function and the forward
// map to other modules, so it has to run before either map is read. Look-ups by index read a table
// parsed on first use, while HVColor2Index searches a table for the closest entry and remembers
// its last answer.
std::uint8_t gToClut[256];
std::uint8_t gFromClut[256];

const std::uint8_t paletteBase[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xBB}, {0x00, 0xBB, 0x00}, {0x00, 0xBB, 0xBB},
    {0xBB, 0x00, 0x00}, {0xBB, 0x00, 0xBB}, {0xBB, 0xBB, 0x00}, {0xCC, 0xCC, 0xCC},
    {0x66, 0xCC, 0xCC}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
};

namespace {

constexpr int kProgramColorTable = 8;

// The tables are compiled into the program and never change, so each is parsed once.
const std::vector<platform::RGBColor16>& ColorTable(int id)
{
  // Inserting into a std::map leaves its other elements in place, so references returned earlier
  // stay valid when another table is loaded.
  static std::map<int, std::vector<platform::RGBColor16>> tables;
  auto found = tables.find(id);
  if (found == tables.end())
    found = tables.emplace(id, platform::GetColorTable(id)).first;
  return found->second;
}

// The last question of HVColor2Index and its answer: drawing asks the same colour many times in a row.
struct NearestMemory {
  bool valid = false;
  platform::RGBColor16 colour;
  std::int16_t tableId = 0;
  std::uint8_t answer = 0;
};
NearestMemory gLastNearest;

std::int32_t Distance(const platform::RGBColor16& a, const platform::RGBColor16& b)
{
  // Doubles are needed because a squared 16-bit difference can exceed 32 bits; the root is at most
  // about 113,509 and fits the result.
  double dr = double(a.red) - double(b.red);
  double dg = double(a.green) - double(b.green);
  double db = double(a.blue) - double(b.blue);
  return static_cast<std::int32_t>(std::sqrt(dr * dr + dg * dg + db * db));
}

std::uint8_t NearestEntry(const platform::RGBColor16& colour, const std::vector<platform::RGBColor16>& table)
{
  if (table.empty())
    return 255;
  std::uint8_t best = 255;
  std::int32_t bestDistance = 0x7FFFFFFF;
  std::size_t entries = table.size() < 256 ? table.size() : 256;
  for (std::size_t i = 0; i < entries; ++i) {
    std::int32_t d = Distance(colour, table[i]);
    // Channel differences are whole numbers, so a truncated distance of 0 means an exact match and
    // the search can stop.
    if (d == 0)
      return static_cast<std::uint8_t>(i);
    if (d < bestDistance) {
      best = static_cast<std::uint8_t>(i);
      bestDistance = d;
    }
  }
  return best;
}

void MapBaseColors()
{
  for (int i = 0; i < 16; ++i) {
    // Multiplying by 257 repeats the byte in both halves of the channel: 0xBB becomes 0xBBBB and
    // 0xFF becomes 0xFFFF, so full intensity stays full.
    platform::RGBColor16 colour{static_cast<std::uint16_t>(paletteBase[i][0] * 257),
                                static_cast<std::uint16_t>(paletteBase[i][1] * 257),
                                static_cast<std::uint16_t>(paletteBase[i][2] * 257)};
    gToClut[i] = HVColor2Index(&colour, kProgramColorTable);
  }
}

// Numbers 16 to 255 take the entries that no base colour took, in ascending order. When base colours
// share an entry, the values run out before number 255 and the last numbers stay unmapped (0).
void MapRemainingNumbers()
{
  bool taken[256] = {};
  for (int i = 0; i < 16; ++i)
    taken[gToClut[i]] = true;
  int value = 0;
  for (int i = 16; i < 256; ++i) {
    while (value < 256 && taken[value])
      ++value;
    // At most 16 entries are taken, which leaves at least 240 for the 240 numbers handled here.
    if (value == 256)
      return;
    gToClut[i] = static_cast<std::uint8_t>(value++);
  }
}

void BuildInverseMap()
{
  // When base colours share an entry, the highest number wins; an entry no number maps to keeps
  // the 0 set by InitColorMaps.
  for (int i = 0; i < 256; ++i)
    gFromClut[gToClut[i]] = static_cast<std::uint8_t>(i);
}

}  // namespace

void InitColorMaps()
{
  std::memset(gToClut, 0, sizeof gToClut);
  std::memset(gFromClut, 0, sizeof gFromClut);
  // The base colours go first because the next step reads their entries to know which are taken,
  // and the inverse needs the finished map.
  MapBaseColors();
  MapRemainingNumbers();
  BuildInverseMap();
  SetColorIndexConverter(TestIndex2BColor);
  SetColorNumberMap(gToClut);
}

std::uint32_t Index2BColor(std::uint32_t n)
{
  if (n >= 256)
    return n;
  const auto& table = ColorTable(kProgramColorTable);
  return n < table.size() ? RGBColor2BColor(table[n]) : 0;
}

std::uint32_t TestIndex2BColor(std::uint32_t colour, std::uint32_t formatVersion)
{
  // With version 2, the value 12 becomes the colour of entry 12; with version 3 it stays the
  // packed colour 0x00000C.
  if (formatVersion <= 2 && colour <= 255)
    return Index2BColor(colour);
  return colour;
}

void HVIndex2Color(std::uint32_t n, platform::RGBColor16* out)
{
  const auto& table = ColorTable(kProgramColorTable);
  *out = n < table.size() ? table[n] : platform::RGBColor16{};
}

std::uint8_t HVColor2Index(const platform::RGBColor16* colour, std::int16_t tableId)
{
  // The table id is part of the key, since the same colour can have different nearest entries in
  // two tables.
  if (gLastNearest.valid && gLastNearest.tableId == tableId && gLastNearest.colour.red == colour->red &&
      gLastNearest.colour.green == colour->green && gLastNearest.colour.blue == colour->blue)
    return gLastNearest.answer;
  std::uint8_t answer = NearestEntry(*colour, ColorTable(tableId));
  gLastNearest = {true, *colour, tableId, answer};
  return answer;
}
