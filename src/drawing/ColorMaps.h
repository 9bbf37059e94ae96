// The colour maps of the drawing system and the look-ups in the colour table 'clut' 8.
#pragma once

#include <cstdint>

namespace platform {
struct RGBColor16;
}

// Colour number of the program (0 to 255) → entry of the colour table 'clut' 8, and the inverse map.
extern std::uint8_t gToClut[256];
extern std::uint8_t gFromClut[256];

// The sixteen base colours behind colour numbers 0 to 15, as red, green and blue bytes.
extern const std::uint8_t paletteBase[16][3];

// Builds both maps (base colours to their nearest table entries, the other numbers to the remaining
// entries in order), lets the file stream convert the palette colours of old files and gives
// ColorFromClut its map. Called once when the drawing system starts, before any colour is asked for.
void InitColorMaps();

// For n below 256 the packed colour 0x00RRGGBB of entry n of 'clut' 8 (0 when the table or the entry
// is missing); larger values are packed colours already and are answered unchanged.
std::uint32_t Index2BColor(std::uint32_t n);

// A stored colour value: palette index of a file of format version 2 or lower (values up to 255),
// otherwise a packed colour kept as it is.
std::uint32_t TestIndex2BColor(std::uint32_t colour, std::uint32_t formatVersion);

// The channels of entry n of 'clut' 8; all 0 when the table or the entry is missing.
void HVIndex2Color(std::uint32_t n, platform::RGBColor16* out);

// The index of the entry of colour table 'clut' tableId nearest to colour (Euclidean distance over the
// 16-bit channels, the first of equal distances winning); 255 when the table is missing.
std::uint8_t HVColor2Index(const platform::RGBColor16* colour, std::int16_t tableId);
