// Reading a user's text file: cleaned lines, comments, line ends, bounds, and files that cannot be read.
#include "database/TFileText.h"

#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The file text is written to a scratch file and read; its lines, or the error code.
struct Reading {
  // Starts at a value other than 0, the code the tests take for success, so that a Reading nobody
  // filled cannot pass for a good one.
  std::int16_t code = -1;
  std::vector<std::string> lines;
};

Reading ReadText(const std::string& content)
{
  std::filesystem::path path = streambytes::ScratchPath();
  {
    // Binary mode keeps each \r and \n as given, where text mode could translate them. The inner
    // block destroys the stream, which flushes and closes the file before the reader opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
  }
  TFileText file;
  file.Specify(path);
  Reading result;
  result.code = file.ITFileText();
  // Lines are numbered from 1. The counter is wider than the 16-bit argument: a 16-bit one could
  // never pass a count of 65535, and the loop would not end.
  for (std::uint32_t n = 1; n <= file.GetNbLignes(); ++n)
    result.lines.emplace_back(file.Line(static_cast<std::uint16_t>(n)));
  EXPECT_FALSE(file.IsOpen()) << "the file is closed once read";
  return result;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TextFileReader, CleansBlanksCommentsAndLineEnds)
{
  struct Case {
    const char* what;
    std::string content;
    Lines lines;
  };
  const Case cases[] = {
      {"blank runs and a line comment", "  10   20\t 30  // grid\r\n40 50 60", {"10 20 30", "40 50 60"}},
      {"block comment over three lines keeps the numbering", "1 /* a\rb\rc */ 2\r3", {"1", "", "2", "3"}},
      {"trailing line end gives an empty last line", "1 2 3\r", {"1 2 3", ""}},
      {"CR LF is one line end, so is LF LF", "a\r\nb\n\nc", {"a", "b", "c"}},
      {"CR CR is two", "a\r\rb", {"a", "", "b"}},
      {"a slash between letters stays", "a/b", {"a/b"}},
      {"an unclosed block comment runs to the end", "x /* y\rz", {"x", ""}},
      {"an empty file is one empty line", "", {""}},
      {"a comment alone leaves an empty line", "// nothing\rA", {"", "A"}},
  };
  for (const Case& c : cases) {
    Reading r = ReadText(c.content);
    EXPECT_EQ(r.code, 0) << c.what;
    EXPECT_EQ(r.lines, c.lines) << c.what;
  }
}

TEST(TextFileReader, LinesOutsideTheCountAreEmpty)
{
  std::filesystem::path path = streambytes::ScratchPath();
  // The unnamed stream dies at the end of the statement, so the text is on disk before the file is
  // read.
  std::ofstream(path, std::ios::binary) << "first\rsecond";
  TFileText file;
  file.Specify(path);
  ASSERT_EQ(file.ITFileText(), 0);
  ASSERT_EQ(file.GetNbLignes(), 2);
  // Just below the first line, just above the last, and the largest 16-bit number. EXPECT_STREQ
  // tells a null pointer from "", so an empty string must come back.
  EXPECT_STREQ(file.Line(0), "");
  EXPECT_STREQ(file.Line(3), "");
  EXPECT_STREQ(file.Line(65535), "");
  EXPECT_STREQ(file.Line(2), "second");
}

TEST(TextFileReader, MissingFileLeavesNoLines)
{
  TFileText file;
  file.Specify(std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "no-such-folder" / "grid.txt");
  EXPECT_EQ(file.ITFileText(), platform::kFileNotFound);
  EXPECT_EQ(file.GetNbLignes(), 0);
  EXPECT_STREQ(file.Line(1), "");
}

// The line count is 16 bits wide: the longest file it can number is read, one line more is refused.
TEST(TextFileReader, MoreLinesThanSixteenBitsCanCountAreRefused)
{
  // Text after the last line end counts as a line even when empty, so kMaxLines - 1 line ends make
  // exactly kMaxLines lines.
  Reading most = ReadText(std::string(TFileText::kMaxLines - 1, '\r'));
  EXPECT_EQ(most.code, 0);
  EXPECT_EQ(most.lines.size(), TFileText::kMaxLines);

  // Here "last" would be line kMaxLines + 1. The refusal covers the whole file: no line read
  // before the limit is kept.
  Reading tooMany = ReadText(std::string(TFileText::kMaxLines, '\r') + "last");
  EXPECT_EQ(tooMany.code, kTextTooManyLines);
  EXPECT_TRUE(tooMany.lines.empty());
}

// A second reading replaces the first one's lines.
TEST(TextFileReader, ReadingAgainStartsAfresh)
{
  std::filesystem::path path = streambytes::ScratchPath();
  std::ofstream(path, std::ios::binary) << "a\rb\rc";
  TFileText file;
  file.Specify(path);
  ASSERT_EQ(file.ITFileText(), 0);
  // One line replaces three, so lines left from the first reading would show in the count.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "only";
  ASSERT_EQ(file.ITFileText(), 0);
  ASSERT_EQ(file.GetNbLignes(), 1);
  EXPECT_STREQ(file.Line(1), "only");
}
