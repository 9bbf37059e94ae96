// The layer-set file: the bytes of the format, reading by position, the lines it skips, and an
// independent reader and writer agreeing with ours.
#include "database/Calque.h"
#include "database/LayerSetFile.h"

#include "HexFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Layers = std::vector<std::pair<std::int16_t, std::string>>;

// Tests fill the list through Add, hand it to the format's functions, then read it back through
// Contents as (state, name) pairs in position order. One comparison therefore checks count, order,
// names and states together.
class LayerSetFileTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(layers.IListe('CAL1', nullptr, 0), 0); }

  void Add(const char* name, std::int16_t state)
  {
    // An id of 0 means the layer was not added. The assertion leaves just this helper, so the
    // calling test carries on after a failed add.
    std::uint32_t id = layers.AddECalque(name);
    ASSERT_NE(id, 0u);
    // The element is reached by its id and changed in place, before the list is unlocked.
    static_cast<ECalque*>(layers.GetElement(id))->SetState(state);
    layers.Unlock();
  }

  Layers Contents() { return Contents(layers); }
  static Layers Contents(LCalque& list)
  {
    Layers out;
    // Ids count from 1 up to and including the number of elements, matching the 0 that AddECalque
    // keeps for failure.
    for (std::uint32_t id = 1; id <= list.GetNbElem(); ++id) {
      auto* layer = static_cast<ECalque*>(list.GetElement(id));
      char name[256];
      layer->GetName(name);
      out.emplace_back(layer->GetState(), name);
    }
    list.Unlock();
    return out;
  }

  static std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

  std::filesystem::path Scratch(const char* name)
  {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kuv-layerset";
    std::filesystem::create_directories(dir);
    // The directory is shared and its files stay there after the run, so every test that writes
    // needs a file name of its own.
    return dir / name;
  }

  LCalque layers;
};

TEST_F(LayerSetFileTest, WrittenBytesAreTheFormatsLineForLine)
{
  Add("Walls", 1);
  Add("Furniture", 2);
  Add("Hidden notes", 3);
  std::string expected = Text(HexFixture("layerset/three-layers.hex"));
  // The date is passed in as text, trailing space included, which keeps the output the same on
  // every run and comparable byte for byte.
  EXPECT_EQ(FormatLayerSetFile(layers, "Mon Dec 14 17:00:00 2026 "), expected);
}

TEST_F(LayerSetFileTest, ReplacingReadsByPositionAndLeavesLaterLayersAsTheyWere)
{
  // All three start in state 3, so the states 1 and 2 read from the file must show. The fourth
  // layer has no line in the file and keeps both name and state.
  Add("A", 3);
  Add("B", 3);
  Add("C", 3);
  Add("Kept", 2);
  LayerSetReadResult r = ParseLayerSetFile(Text(HexFixture("layerset/three-layers.hex")), layers, false);
  EXPECT_EQ(r.layersRead, 3u);
  EXPECT_EQ(r.layersAdded, 0u);
  EXPECT_EQ(Contents(), (Layers{{1, "Walls"}, {2, "Furniture"}, {3, "Hidden notes"}, {2, "Kept"}}));
}

TEST_F(LayerSetFileTest, AddingAppendsAfterTheExistingLayers)
{
  Add("Existing", 1);
  LayerSetReadResult r = ParseLayerSetFile(Text(HexFixture("layerset/three-layers.hex")), layers, true);
  EXPECT_EQ(r.layersRead, 3u);
  // With adding on, all three lines become new layers, and position 1 keeps its name and state.
  EXPECT_EQ(r.layersAdded, 3u);
  EXPECT_EQ(Contents(), (Layers{{1, "Existing"}, {1, "Walls"}, {2, "Furniture"}, {3, "Hidden notes"}}));
}

TEST_F(LayerSetFileTest, SkipsWhatIsNotALayerLineAndStopsAtFin)
{
  // Decimal and octal states are taken; 0x4 and 0x10001 are not states; a one-letter first word
  // is not the layer word; the name keeps 31 characters; FIN ends the file.
  ParseLayerSetFile(Text(HexFixture("layerset/odd-lines.hex")), layers, false);
  // The list began empty, so even with adding off, lines for positions past the end create layers.
  EXPECT_EQ(Contents(), (Layers{{2, "Decimal state"},
                                {3, "Octal three"},
                                {1, "A name of forty characters, all"},
                                {1, ""}}));
}

TEST_F(LayerSetFileTest, FinBeforeAnyLayerReadsNothing)
{
  Add("Alone", 2);
  EXPECT_EQ(ParseLayerSetFile(Text(HexFixture("layerset/fin-first.hex")), layers, false).layersRead, 0u);
  EXPECT_EQ(Contents(), (Layers{{2, "Alone"}}));
}

TEST_F(LayerSetFileTest, LongLinesAreSkippedWholeNotReadAsTwo)
{
  // The tail of a 300-character line would read as a layer line of its own if cut at 254.
  std::string longLine = "// " + std::string(251, 'x') + "\tLAYERS[]: 00001\t0x3\tTail\n";
  // The first line has 3 + 251 = 254 characters before its tab. Cut there, its rest would give a
  // layer "Tail" in state 3 ahead of "Real".
  std::string text = longLine + "\tLAYERS[]: 00001\t0x2\tReal\nFIN\n";
  ParseLayerSetFile(text, layers, false);
  EXPECT_EQ(Contents(), (Layers{{2, "Real"}}));
}

TEST_F(LayerSetFileTest, TextWithoutLineEndsOrNumbersNeverReadsPastItself)
{
  struct Case {
    const char* text;
    std::uint32_t read;
  };
  // In turn: no number, no state, a hexadecimal prefix without digits, a first number too large
  // for 64 bits, and a complete line whose name is empty and which has no line end. The last one
  // counts as a layer.
  const Case cases[] = {{"\tLAYERS[]:", 0},
                        {"\tLAYERS[]: 1", 0},
                        {"\tLAYERS[]: 1\t0x", 0},
                        {"\tLAYERS[]: 99999999999999999999\t1\tX\n", 0},
                        {"\tLAYERS[]: 1\t1\t", 1}};
  for (const Case& c : cases) {
    // A fresh list per case keeps the element count equal to what that one text produced.
    LCalque empty;
    ASSERT_EQ(empty.IListe('CAL1', nullptr, 0), 0);
    EXPECT_EQ(ParseLayerSetFile(c.text, empty, false).layersRead, c.read) << c.text;
    EXPECT_EQ(empty.GetNbElem(), c.read) << c.text;
  }
}

TEST_F(LayerSetFileTest, FileRoundTripRestoresNamesAndStatesByPosition)
{
  Add("Ground floor", 1);
  // 31 characters is the longest name the format keeps, so this one must come back uncut.
  Add(std::string(31, 'n').c_str(), 3);
  Add("Roof", 2);
  std::filesystem::path file = Scratch("round-trip.txt");
  ASSERT_EQ(WriteLayerSetFile(file, layers), 0);
  Layers before = Contents();
  LCalque again;
  ASSERT_EQ(again.IListe('CAL1', nullptr, 0), 0);
  LayerSetReadResult r;
  ASSERT_EQ(ReadLayerSetFile(file, again, false, &r), 0);
  // The second list was empty, so all three positions had to be added.
  EXPECT_EQ(r.layersAdded, 3u);
  EXPECT_EQ(Contents(again), before);
  EXPECT_NE(ReadLayerSetFile(Scratch("missing.txt"), layers, false, nullptr), 0);
}

// The independent reader and writer, run as a separate program.
std::string RunOracle(const std::string& arguments)
{
  // The command goes through the shell, so arguments holding spaces need quotes of their own.
  std::string command = std::string(KUV_PYTHON) + " " + KUV_LAYERSET_ORACLE + " " + arguments;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return "";
  std::string out;
  char buffer[512];
  // Pieces of up to 511 characters are joined, so longer output lines still come back whole.
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    out += buffer;
  ::pclose(pipe);
  return out;
}

TEST_F(LayerSetFileTest, AnIndependentReaderAndWriterAgreeWithOurs)
{
  Add("Structure", 1);
  Add("Dimensions", 2);
  Add("Sketch", 3);
  std::filesystem::path ours = Scratch("ours.txt");
  ASSERT_EQ(WriteLayerSetFile(ours, layers), 0);
  // The other program prints one layer per line as state, tab, name.
  EXPECT_EQ(RunOracle("read " + ours.string()), "1\tStructure\n2\tDimensions\n3\tSketch\n");

  std::filesystem::path theirs = Scratch("theirs.txt");
  // Arguments are state:name pairs in layer order. The single quotes keep "Two words" one
  // argument.
  RunOracle("write " + theirs.string() + " 3:Plan 2:'Two words' 1:Last");
  LCalque read;
  ASSERT_EQ(read.IListe('CAL1', nullptr, 0), 0);
  // The result pointer may be null when the counts are not wanted.
  ASSERT_EQ(ReadLayerSetFile(theirs, read, false, nullptr), 0);
  EXPECT_EQ(Contents(read), (Layers{{3, "Plan"}, {2, "Two words"}, {1, "Last"}}));
}

}  // namespace
