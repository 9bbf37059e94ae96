// The opcodes of a version 2 vector picture, walked by their published data lengths: what tests
// read back from the pictures the program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace picttest {

// One opcode of a version 2 picture and its data.
struct Op {
  std::uint16_t code;
  std::vector<std::uint8_t> data;
};

// Walks a picture (after its 512-byte file header) by the published data lengths of the opcodes
// our vector pictures may hold; stops at the end opcode or an opcode it does not know.
inline std::vector<Op> ParsePict(const std::string& file, bool& complete)
{
  const auto* b = reinterpret_cast<const std::uint8_t*>(file.data());
  std::size_t at = 512 + 10;
  const auto word = [&](std::size_t p) { return std::uint16_t(b[p] << 8 | b[p + 1]); };
  std::vector<Op> ops;
  complete = false;
  while (at + 2 <= file.size()) {
    const std::uint16_t code = word(at);
    at += 2;
    std::size_t length = 0;
    switch (code) {
      case 0x0011: case 0x0003: case 0x000D: length = 2; break;
      case 0x0004: length = 1; break;
      case 0x0007: case 0x0021: length = 4; break;
      case 0x001A: case 0x001B: length = 6; break;
      case 0x0020: length = 8; break;
      case 0x0C00: length = 24; break;
      case 0x0001: case 0x0070: case 0x0071: length = word(at); break;
      case 0x0028: length = 5 + b[at + 4]; break;
      case 0x00FF:
        complete = at == file.size();
        return ops;
      default:
        return ops;
    }
    if (at + length > file.size())
      return ops;
    ops.push_back({code, std::vector<std::uint8_t>(b + at, b + at + length)});
    at += length + (length % 2);
  }
  return ops;
}

}  // namespace picttest
