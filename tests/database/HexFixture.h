// Hand-made binary fixtures kept as annotated hex text under tests/fixtures/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The bytes of a hex fixture: two-digit bytes separated by blanks, "XX*N" for N copies of a byte,
// '#' to the end of the line a note.
inline std::vector<std::uint8_t> HexFixture(const std::string& name)
{
  std::ifstream in(std::filesystem::path(KUV_FIXTURES_DIR) / name);
  if (!in)
    throw std::runtime_error("missing fixture " + name);
  std::vector<std::uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    while (words >> word) {
      std::size_t star = word.find('*');
      const auto value = std::uint8_t(std::stoul(word.substr(0, star), nullptr, 16));
      const std::size_t copies = star == std::string::npos ? 1 : std::stoul(word.substr(star + 1));
      bytes.insert(bytes.end(), copies, value);
    }
  }
  return bytes;
}
