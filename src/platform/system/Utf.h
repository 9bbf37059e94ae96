// Conversions between the UTF-8 texts of descriptions and menus and the UTF-16 texts of fields.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace platform
