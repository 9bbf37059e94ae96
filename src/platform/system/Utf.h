// Text conversions: the program's stored single-byte text (Mac Roman) and the UTF-8 of resource files,
// to and from the UTF-16 of the screen and the keyboard.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Every byte is one character of the Mac Roman set, so every text converts.
std::u16string MacRomanToUtf16(std::string_view text);
// The same into out, whose room is reused: a caller converting many short texts allocates once.
void MacRomanToUtf16(std::string_view text, std::u16string& out);
// Each character outside the Mac Roman set (a surrogate pair counts as one) becomes '?'.
std::string Utf16ToMacRoman(std::u16string_view text);
// True when every character of text is in the Mac Roman set, so that it comes back unchanged.
bool IsMacRomanText(std::u16string_view text);
// Resource texts (UTF-8) in the program's single-byte form, through Utf16ToMacRoman.
std::string Utf8ToMacRoman(std::string_view text);

}  // namespace platform
