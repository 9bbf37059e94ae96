// Test helpers: the bytes something writes through the file stream, and reading from hand-made bytes.
#pragma once

#include "foundation/TKuvFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace streambytes {

using Bytes = std::vector<std::uint8_t>;

// "00 F0 3F" -> {0x00, 0xF0, 0x3F}; blanks and line breaks are ignored.
inline Bytes Hex(const std::string& text)
{
  Bytes bytes;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

inline void Append(Bytes& to, const Bytes& more)
{
  to.insert(to.end(), more.begin(), more.end());
}

// A scratch file named after the running test.
inline std::filesystem::path ScratchPath()
{
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name() + ".bin";
  for (char& c : name)
    if (c == '/')
      c = '_';
  std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "stream-bytes";
  std::filesystem::create_directories(folder);
  return folder / name;
}

// The bytes write puts in a new file; *code gets its result.
inline Bytes Written(const std::function<std::int16_t(TKuvFile*)>& write, std::int16_t* code = nullptr)
{
  std::filesystem::path path = ScratchPath();
  std::filesystem::remove(path);
  {
    TKuvFile file;
    file.Specify(path);
    EXPECT_EQ(file.CreateFile(), 0);
    EXPECT_EQ(file.OpenDataFork(platform::kReadWritePermission), 0);
    std::int16_t result = write(&file);
    if (code)
      *code = result;
    EXPECT_EQ(file.CloseDataFork(), 0);
  }
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs read on a file holding exactly bytes; its result.
inline std::int16_t ReadFrom(const Bytes& bytes, const std::function<std::int16_t(TKuvFile*)>& read)
{
  std::filesystem::path path = ScratchPath();
  // A new file rather than a truncated one: truncating written data makes the file system flush it
  // on close, which costs milliseconds per read.
  std::filesystem::remove(path);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  TKuvFile file;
  file.Specify(path);
  EXPECT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  std::int16_t result = read(&file);
  file.CloseDataFork();
  return result;
}

}  // namespace streambytes
