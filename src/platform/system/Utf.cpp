// UTF-8, UTF-16 and Mac Roman conversions.
#include "platform/system/Utf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// Converts text between UTF-8, UTF-16 and Mac Roman, with UTF-16 as the meeting point: UTF-8
// reaches Mac Roman by way of it. The two Unicode decoders gather one code point at a time and
// hand it to an append helper that encodes it. Mac Roman is read through a table indexed by byte
// and written through a sorted copy of that table's upper half, built on first use. No conversion
// reports failure; a substitute character takes the place of what cannot be converted.
constexpr char32_t kReplacement = 0xFFFD;

// Codes from 0x10000 up are split into a surrogate pair of ten bits each: U+1F600 less 0x10000 is
// 0xF600, giving 0xD83D and 0xDE00. The caller must pass no code above 0x10FFFF, or the high half
// would leave its range.
void AppendUtf16(std::u16string& out, char32_t code)
{
  if (code >= 0x10000) {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(code));
  }
}

// The size of the code picks one to four bytes, the lead byte taking the top bits and each later
// byte six more. U+20AC falls in the three-byte range and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code)
{
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The character of every byte: ASCII below 0x80, then the Mac Roman letters and signs.
constexpr std::array<char16_t, 256> kMacRoman = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,  // 0x00
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 0x08
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,  // 0x10
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,  // 0x78
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};

// The upper half by character, sorted, for the way back.
using MacRomanEntry = std::pair<char16_t, unsigned char>;

const std::array<MacRomanEntry, 128>& MacRomanByCharacter()
{
  // Built once, on the first call, and shared by later ones. Pairs compare by character first,
  // which gives the order that the binary search in MacRomanByte relies on.
  static const std::array<MacRomanEntry, 128> sorted = [] {
    std::array<MacRomanEntry, 128> entries{};
    for (std::size_t byte = 0x80; byte < 0x100; ++byte)
      entries[byte - 0x80] = {kMacRoman[byte], static_cast<unsigned char>(byte)};
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  return sorted;
}

// The byte of a character; false when the set lacks it.
bool MacRomanByte(char16_t character, char& byte)
{
  if (character < 0x80) {
    byte = static_cast<char>(character);
    return true;
  }
  const auto& entries = MacRomanByCharacter();
  // Paired with byte 0, the key sorts before the real entry of the same character, whose byte is
  // at least 0x80, so lower_bound lands on that entry if it exists.
  auto found = std::lower_bound(entries.begin(), entries.end(), MacRomanEntry{character, 0});
  if (found == entries.end() || found->first != character)
    return false;
  byte = static_cast<char>(found->second);
  return true;
}

bool IsHighSurrogate(char16_t unit)
{
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many bytes follow. 4 marks a byte that cannot lead: a
    // stray continuation byte (0x80 to 0xBF) or 0xF8 and above.
    std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 4;
    // Also catches a sequence cut off by the end of the text, which keeps text[i + k] below in
    // range. Only one byte is skipped, so a text ending in E2 82 yields two U+FFFD.
    if (extra == 4 || i + extra >= text.size()) {
      AppendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte; the loop shifts in six more per byte. For E2 82 AC
    // the code goes 0x02, 0x82, 0x20AC.
    char32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = true;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    // Four bytes can spell values beyond Unicode and three bytes can spell surrogates, neither of
    // which may reach AppendUtf16. Resuming at the very next byte keeps intact text after a broken
    // lead: E2 41 42 gives U+FFFD, 'A', 'B'.
    if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      AppendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    AppendUtf16(out, code);
    i += extra + 1;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    // The length test must come before text[i + 1] is read. A full pair is joined and its second
    // unit skipped: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      // A surrogate that gets here has no partner, and UTF-8 has no valid form for it.
      code = kReplacement;
    }
    AppendUtf8(out, code);
  }
  return out;
}

std::u16string MacRomanToUtf16(std::string_view text)
{
  std::u16string out;
  MacRomanToUtf16(text, out);
  return out;
}

void MacRomanToUtf16(std::string_view text, std::u16string& out)
{
  // Sized once and filled in place: a push per character checks the room each time.
  out.resize(text.size());
  // The cast to unsigned char matters where char is signed: byte 0x8E would otherwise become a
  // negative index. The table covers all 256 values, so no range test is needed.
  std::transform(text.begin(), text.end(), out.begin(),
                 [](char byte) { return kMacRoman[static_cast<unsigned char>(byte)]; });
}

std::string Utf16ToMacRoman(std::u16string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // MacRomanByte writes byte only when it succeeds, so '?' stands for whatever it refuses.
    char byte = '?';
    // Steps over the low half of a pair so that both units give a single '?'. A lone surrogate
    // gives one of its own.
    if (!MacRomanByte(text[i], byte) && IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
      ++i;
    out.push_back(byte);
  }
  return out;
}

bool IsMacRomanText(std::u16string_view text)
{
  char byte = 0;
  // Surrogates are not in the table, so text holding a pair answers false; empty text answers
  // true.
  return std::all_of(text.begin(), text.end(), [&byte](char16_t unit) { return MacRomanByte(unit, byte); });
}

std::string Utf8ToMacRoman(std::string_view text)
{
  // Malformed UTF-8 ends up as '?', since U+FFFD from the first step is not in the Mac Roman set.
  return Utf16ToMacRoman(Utf8ToUtf16(text));
}

}  // namespace platform
