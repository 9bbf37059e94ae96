// The quantity take-off: its sections, rows and separators, typed from the table layout.
#include "ExportSupport.h"

#include "database/BddListe.h"
#include "database/Calque.h"
#include "exchange/export/StarterLibrary.h"
#include "exchange/export/ExportMetre.h"
#include "exchange/export/ExportText.h"
#include "exchange/export/ExportWriters.h"
#include "conversion/MetreServices.h"
#include "foundation/Messages.h"
#include "platform/system/Locale.h"
#include "platform/system/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

namespace {

using exporttest::AddScripted;
using exporttest::ScriptedElem;
using exporttest::WriteToText;

constexpr char kTitles[] = "\nRooms\n\nDoor and window frames\n\nAccessories\n\nWall blocks\n"
                           "Identifier\tReference\tLayer\tVolume (m3)\tReserved\tReserved\n";

// Rooms and block volumes as the test sets them, by element ID.
class MetreDouble : public MetreServices {
public:
  MetreDouble() { previous_ = MetreServicesRegistration::Set(this); }
  ~MetreDouble() override { MetreServicesRegistration::Set(previous_); }
  MetreDouble(const MetreDouble&) = delete;
  MetreDouble& operator=(const MetreDouble&) = delete;

  bool GetPiece(ElemBase& room, PieceMetre& out) override
  {
    const auto found = rooms.find(room.GetID());
    if (found == rooms.end())
      return false;
    out = found->second;
    return true;
  }
  double GetMesureVolume(ElemBase& bloc) override
  {
    const auto found = volumes.find(bloc.GetID());
    return found != volumes.end() ? found->second : 0.0;
  }

  std::map<std::uint32_t, PieceMetre> rooms;
  std::map<std::uint32_t, double> volumes;

private:
  MetreServices* previous_;
};

// A 3-D accessory placing library entry `entry`.
class PlacedAccessory : public ScriptedElem, public ElemBibliotheque {
public:
  PlacedAccessory() { taille = tailleMax = sizeof(PlacedAccessory); }
  std::uint32_t GetBibID() const override { return entry; }
  std::uint32_t entry = 0;
};

// The message tables, loaded before the database so that its default layer takes its name.
struct MessageTablesLoaded {
  MessageTablesLoaded() { LoadMessageTables(); }
  ~MessageTablesLoaded() { FreeMessageTables(); }
};

class MetreExport : private MessageTablesLoaded, public exporttest::ExportBase {
protected:

  std::string Write()
  {
    std::int16_t answer = -1;
    const std::string text =
        WriteToText("metre.txt", [&](TKuvFile* file) { return WriteMetreFile(base, file, nullptr); }, &answer);
    EXPECT_EQ(answer, 0);
    return text;
  }

  std::uint32_t AddAccessory(std::uint32_t entry, std::uint32_t flags, std::uint32_t father = 0)
  {
    return elemtest::Add<PlacedAccessory>(base, [&](PlacedAccessory& a) {
      a.kind = elemtype::kAccessoire3D;
      a.entry = entry;
      a.FlagON(flags);
      a.SetIDPere(father);
      a.SetCalque(1);
    });
  }

  MetreDouble metre;
};

TEST_F(MetreExport, DocumentWithoutListedElementsGivesTheTitlesOnly)
{
  AddScripted(base, elemtype::kSegment3, {});
  EXPECT_EQ(Write(), kTitles);
}

TEST_F(MetreExport, WallBlockVolumeInCubicMetresFollowsTheDecimalSeparator)
{
  const std::uint32_t id = AddScripted(base, elemtype::kBloc, {}, [](ScriptedElem& e) { e.SetReference(42); });
  metre.volumes[id] = 2.5e15;
  const std::string row = std::to_string(id) + "\t42\t0\t";
  {
    platform::ScopedDecimalSeparator comma(',');
    EXPECT_EQ(Write(), kTitles + row + "2,500000\t0,000000\t0,000000\n");
  }
  platform::ScopedDecimalSeparator point('.');
  EXPECT_EQ(Write(), kTitles + row + "2.500000\t0.000000\t0.000000\n");
}

// A block's volume is divided by the unit once per dimension, as the file has always written it: one
// division by the unit's cube, or a product by its inverse, rounds these volumes to other last digits.
TEST_F(MetreExport, WallBlockVolumesKeepTheDigitsOfOneDivisionPerDimension)
{
  platform::ScopedDecimalSeparator point('.');
  struct Case {
    double volume;
    const char* written;
  };
  const Case cases[] = {
      {9.5e9, "0.000009"},
      {1000010500000000.0, "1.000011"},
      {2000001500000000.0, "2.000001"},
      {3.70000015e16, "37.000001"},
  };
  std::string rows;
  for (const Case& c : cases) {
    const std::uint32_t bloc = AddScripted(base, elemtype::kBloc, {});
    metre.volumes[bloc] = c.volume;
    rows += std::to_string(bloc) + "\t0\t0\t" + c.written + "\t0.000000\t0.000000\n";
  }
  EXPECT_EQ(Write(), kTitles + rows);
}

TEST_F(MetreExport, LengthsAndRealsShareTheUsersDecimalSeparator)
{
  const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {});
  // Length texts in a unit's own format, whatever mark it puts between its digits.
  metre.rooms[room] = {"2,50 m", "14.00 m", 12.25, 30.625, "Room"};
  struct Case {
    char separator;
    const char* row;
  };
  const Case cases[] = {
      {'.', "Rooms\n2.50 m\t14.00 m\t12.250000\t30.625000\tRoom\n"},
      {',', "Rooms\n2,50 m\t14,00 m\t12,250000\t30,625000\tRoom\n"},
  };
  for (const Case& c : cases) {
    platform::ScopedDecimalSeparator separator(c.separator);
    const std::string text = Write();
    EXPECT_NE(text.find(c.row), std::string::npos) << c.separator << "\n" << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << "rows end with the system's line end only";
  }
}

TEST_F(MetreExport, TheWallBlockHeaderNamesEveryColumnOfItsRows)
{
  platform::ScopedDecimalSeparator point('.');
  AddScripted(base, elemtype::kBloc, {}, [](ScriptedElem& e) { e.SetReference(7); });
  const std::string text = Write();
  const std::size_t header = text.find("Identifier");
  ASSERT_NE(header, std::string::npos);
  const std::size_t row = text.find('\n', header) + 1;
  const std::string headerLine = text.substr(header, row - 1 - header);
  const std::string rowLine = text.substr(row, text.find('\n', row) - row);
  EXPECT_EQ(std::count(headerLine.begin(), headerLine.end(), '\t'), std::count(rowLine.begin(), rowLine.end(), '\t'))
      << headerLine << "\n" << rowLine;
}

TEST_F(MetreExport, RoomRowsComeFromTheRoomAndOlderRoomsAreNotListed)
{
  platform::ScopedDecimalSeparator point('.');
  const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {});
  const std::uint32_t old = AddScripted(base, 0x10B, {});
  metre.rooms[room] = {"2.50 m", "14.00 m", 12.25, 30.625, "Room 12.25"};
  metre.rooms[old] = {"x", "x", 1, 1, "x"};
  const std::string text = Write();
  EXPECT_EQ(text.substr(0, 8), "\nRooms\n2");
  EXPECT_NE(text.find("\nRooms\n2.50 m\t14.00 m\t12.250000\t30.625000\tRoom 12.25\n\nDoor"), std::string::npos);
}

TEST_F(MetreExport, AMeasureThatIsNotANumberIsWrittenAsZero)
{
  // A degenerate element's measure must not reach the file as "nan" or "inf": spreadsheets read the
  // columns as numbers.
  platform::ScopedDecimalSeparator point('.');
  const double notFinite[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  std::vector<std::string> blocRows;
  for (const double value : notFinite) {
    const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {});
    const std::uint32_t bloc = AddScripted(base, elemtype::kBloc, {});
    metre.rooms[room] = {"2.50 m", "14.00 m", value, value, "Room"};
    metre.volumes[bloc] = value;
    blocRows.push_back("\n" + std::to_string(bloc) + "\t0\t0\t0.000000\t0.000000\t0.000000\n");
  }
  const std::string text = Write();
  const std::string roomRow = "2.50 m\t14.00 m\t0.000000\t0.000000\tRoom\n";
  const std::string rooms = "\nRooms\n" + roomRow + roomRow + roomRow + roomRow + "\n";
  EXPECT_EQ(text.substr(0, rooms.size()), rooms) << text;
  for (const std::string& row : blocRows)
    EXPECT_NE(text.find(row), std::string::npos) << row << " in\n" << text;
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
}

TEST_F(MetreExport, ARoomTextHoldingANulEndsThereAndTheRowKeepsItsColumns)
{
  platform::ScopedDecimalSeparator point('.');
  const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {});
  using namespace std::string_literals;
  metre.rooms[room] = {"2.50 m\0 hidden"s, "14.00 m", 12.25, 30.625, "Room\0 12.25"s};
  EXPECT_NE(Write().find("\nRooms\n2.50 m\t14.00 m\t12.250000\t30.625000\tRoom\n\nDoor"), std::string::npos);
}

TEST_F(MetreExport, OnlyAMarkBetweenTwoDigitsOfALengthTakesTheSeparator)
{
  platform::ScopedDecimalSeparator comma(',');
  const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {});
  using namespace std::string_literals;
  struct Case {
    std::string length;
    const char* written;
  };
  const Case cases[] = {
      {".5 m", ".5 m"},             // a mark with no digit before it
      {"5.", "5."},                 // nor after it
      {"5.\0" "3"s, "5."},          // the digit after it lies past the text's end
      {"1.2.3", "1,2,3"},           // every mark between digits
      {"1..2", "1..2"},             // marks side by side
      {"a.5 b,c", "a.5 b,c"},       // letters around
      {"3'2.5\"", "3'2,5\""},       // feet and inches
      {"-1.5 m", "-1,5 m"},         // a sign before the digits
      {"1 .5", "1 .5"},             // a space is no digit
      {"2,5", "2,5"},               // a comma already the separator
      {"\xA5" "2.5\xA5", "\xA5" "2,5\xA5"},  // characters past the 7-bit set around
      {"", ""},
  };
  for (const Case& c : cases) {
    metre.rooms[room] = {c.length, "14.00 m", 1, 1, "Room"};
    const std::string text = Write();
    EXPECT_NE(text.find("\nRooms\n"s + c.written + "\t14,00 m\t"), std::string::npos) << c.written << "\n" << text;
  }
}

// A length text as a row writes it, a byte at a time: up to its first NUL, with each point or comma
// between two digits made the separator when marks are to be made so.
std::string WrittenAsRowText(std::string const& text, char separator, bool marks)
{
  std::string written;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const bool mark = marks && (text[i] == '.' || text[i] == ',') && i > 0 && digit(text[i - 1]) &&
                      i + 1 < text.size() && digit(text[i + 1]);
    written += mark ? separator : text[i];
  }
  return written;
}

// Rows read their texts many bytes at a time: a mark or a NUL at any place of a text of any length,
// on either side of the edges of what is read at once, is found as a byte at a time finds it, and a
// text ends where it ends whatever lies past it.
TEST_F(MetreExport, MarksAndEndsAreFoundAtEveryPlaceOfTextsOfEveryLength)
{
  struct Room {
    std::uint32_t id;
    PieceMetre piece;
  };
  std::vector<Room> rooms;
  for (std::size_t n = 1; n <= 26; ++n)
    for (std::size_t at = 0; at < n; ++at) {
      std::string digits, label;
      for (std::size_t i = 0; i < n; ++i) {
        digits += static_cast<char>('1' + i % 9);
        label += i % 3 == 2 ? '.' : static_cast<char>('1' + i % 9);
      }
      std::string point = digits, comma = digits;
      point[at] = '.';
      comma[at] = ',';
      // A second mark three bytes on, then a NUL with a mark between digits past it.
      if (at + 3 < n)
        point[at + 3] = ',';
      if (at + 5 < n) {
        comma[at + 2] = '\0';
        comma[at + 4] = '.';
      }
      label[at] = '\0';
      rooms.push_back({AddScripted(base, elemtype::kContourPiece, {}), {point, comma, 1, 1, label}});
    }
  // Texts longer than the short steps take, and empty ones.
  rooms.push_back({AddScripted(base, elemtype::kContourPiece, {}),
                   {std::string(40, '7') + ".5" + std::string(30, '3'), "", 1, 1, std::string(70, 'x')}});
  rooms.push_back({AddScripted(base, elemtype::kContourPiece, {}), {"", "1.5", 1, 1, ""}});
  for (Room const& room : rooms)
    metre.rooms[room.id] = room.piece;
  for (const char separator : {'.', ',', '\''}) {
    platform::ScopedDecimalSeparator forced(separator);
    const std::string one = std::string("1") + separator + "000000";
    std::string expected = "\nRooms\n";
    for (Room const& room : rooms)
      expected += WrittenAsRowText(room.piece.hauteurMoyenne, separator, true) + "\t" +
                  WrittenAsRowText(room.piece.perimetre, separator, true) + "\t" + one + "\t" + one + "\t" +
                  WrittenAsRowText(room.piece.texte, separator, false) + "\n";
    const std::string text = Write();
    EXPECT_EQ(text.substr(0, expected.size()), expected) << separator;
  }
}

// Rooms and blocks are written many rows at a time: their rows keep the order of the records, each
// row its own measures, however many rows there are and whichever of them are left out.
TEST_F(MetreExport, ManyRoomsAndBlocksKeepTheirOwnMeasuresInTheOrderOfTheRecords)
{
  platform::ScopedDecimalSeparator point('.');
  std::string rooms, blocks;
  for (int i = 0; i < 75; ++i) {
    const std::string n = std::to_string(i);
    const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {}, [&](ScriptedElem& e) {
      if (i % 11 == 4)
        e.FlagON(elemflag::kKilled);
    });
    const bool killedRoom = i % 11 == 4;
    // Every third room's measures come from nowhere: it has no row.
    if (i % 3 != 2) {
      // Whole parts past 10^15 and negative reals take their own steps.
      const bool large = i % 5 == 0;
      const double volume = large ? 1e15 + 2 * i : -(i + 0.5);
      metre.rooms[room] = {n + ".5 m", n + ",25 m", i + 0.25, volume, "Room " + n};
      if (!killedRoom)
        rooms += n + ".5 m\t" + n + ".25 m\t" + n + ".250000\t" +
                 (large ? std::to_string(1000000000000000LL + 2 * i) + ".000000" : "-" + n + ".500000") + "\tRoom " +
                 n + "\n";
    }
    const bool killedBlock = i % 7 == 3;
    const std::uint32_t bloc = AddScripted(base, elemtype::kBloc, {}, [&](ScriptedElem& e) {
      e.SetReference(i);
      if (killedBlock)
        e.FlagON(elemflag::kKilled);
    });
    metre.volumes[bloc] = (i + 0.5) * 1e15;
    if (!killedBlock)
      blocks += std::to_string(bloc) + "\t" + n + "\t0\t" + n + ".500000\t0.000000\t0.000000\n";
  }
  const std::string text = Write();
  const std::string header = "Identifier\tReference\tLayer\tVolume (m3)\tReserved\tReserved\n";
  EXPECT_EQ(text.substr(0, 7 + rooms.size()), "\nRooms\n" + rooms) << text;
  const std::size_t blockRows = text.find(header);
  ASSERT_NE(blockRows, std::string::npos) << text;
  EXPECT_EQ(text.substr(blockRows + header.size()), blocks) << text;
}

TEST_F(MetreExport, FramesAndAccessoriesAreListedInTheirOwnSectionsOnly)
{
  platform::ScopedDecimalSeparator point('.');
  // The entries are named as the palette lists them: "Door 90" and "Chair".
  auto* frames = dynamic_cast<BddListe*>(base.GetHuiListe());
  auto* accessories = dynamic_cast<BddListe*>(base.GetAcc3Liste());
  ASSERT_NE(frames, nullptr);
  ASSERT_NE(accessories, nullptr);
  const std::uint32_t door = frames->AddAcc(platform::TFileName(":Frames:Door 90", true, 0));
  const std::uint32_t chair = accessories->AddAcc(platform::TFileName(":Furniture:Chair", true, 0));
  ASSERT_NE(door, 0u);
  ASSERT_NE(chair, 0u);
  const std::uint32_t opening = AddScripted(base, elemtype::kOuv, {}, [](ScriptedElem& e) {
    e.points[20] = {0, 0, 0};
    e.points[25] = {0, 0, 210000};
    e.points[21] = {0, 0, 0};
    e.points[23] = {0, 20000, 0};
    e.points[22] = {0, 0, 0};
    e.points[24] = {90000, 0, 0};
  });
  AddAccessory(door, kAccHuisserie | kAccHuisserieR, opening);
  AddAccessory(door, kAccHuisserie);  // no opening: measures nothing
  AddAccessory(chair, 0);
  AddAccessory(chair, elemflag::kKilled);
  const std::string text = Write();
  const std::size_t frames0 = text.find("Door and window frames\n"), acc0 = text.find("Accessories\n");
  const std::string frameRows = text.substr(frames0 + 23, acc0 - 1 - frames0 - 23);
  const std::string accRows = text.substr(acc0 + 12, text.find("\nWall blocks") - acc0 - 12);
  EXPECT_EQ(std::count(frameRows.begin(), frameRows.end(), '\n'), 2) << frameRows;
  EXPECT_EQ(frameRows.substr(0, 10), "R\tDoor 90\t") << frameRows;
  EXPECT_NE(frameRows.find("\nS\tDoor 90\t\t\t\n"), std::string::npos) << frameRows;
  EXPECT_EQ(accRows, "Chair\tLayer 1\n");
}

// Every frame of the starter library, placed once: the take-off names each as the palette lists it.
TEST_F(MetreExport, StarterFramesAreNamedExactlyAsThePaletteListsThem)
{
  const std::filesystem::path root = exporttest::OutputFile("metre-starter") / "Library";
  std::filesystem::remove_all(root);
  ASSERT_EQ(starterlibrary::WriteAll(root), 0);
  auto* frames = dynamic_cast<BddListe*>(base.GetHuiListe());
  ASSERT_NE(frames, nullptr);
  ASSERT_NE(frames->AddStarterLibrary(root), 0u);
  std::vector<std::string> expected;
  for (const starterlibrary::Entry& entry : starterlibrary::Entries())
    if (entry.listType == frames->GetType())
      expected.push_back(entry.name);
  std::sort(expected.begin(), expected.end());
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(frames->GetNbElem(), expected.size());
  for (std::uint32_t id = 1; id <= frames->GetNbElem(); ++id)
    AddAccessory(id, kAccHuisserie);
  const std::string text = Write();
  const std::size_t first = text.find("Door and window frames\n") + 23, end = text.find("\n\nAccessories");
  std::vector<std::string> names;
  std::istringstream rows(text.substr(first, end - first));
  for (std::string row; std::getline(rows, row);)
    names.push_back(row.substr(2, row.find('\t', 2) - 2));
  EXPECT_EQ(names, expected);
}

// Room labels and layer names are held in the program's single-byte set, file names in UTF-8: the
// take-off writes every one of them in UTF-8.
TEST_F(MetreExport, EveryTextOfTheFileIsUtf8)
{
  platform::ScopedDecimalSeparator point('.');
  auto* accessories = dynamic_cast<BddListe*>(base.GetAcc3Liste());
  ASSERT_NE(accessories, nullptr);
  const std::uint32_t shelf = accessories->AddAcc(platform::TFileName(":Furniture:\xC3\x89tag\xC3\xA8re.krcd", true, 0));
  ASSERT_NE(shelf, 0u);
  AddAccessory(shelf, 0);
  LCalque* layers = base.GetListeCalque();
  ASSERT_NE(layers, nullptr);
  ElemListe* layer = layers->GetElement(1);
  ASSERT_NE(layer, nullptr);
  layer->SetName("Caf\x8E \xAF");
  layers->Unlock();
  const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {});
  metre.rooms[room] = {"2.5", "14", 12.0, 30.0, "S\x8Ajour \x8E"};
  const std::string text = Write();
  EXPECT_NE(text.find("\tS\xC3\xA4jour \xC3\xA9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\xC3\x89tag\xC3\xA8re\tCaf\xC3\xA9 \xC3\x98\n"), std::string::npos) << text;
  EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)), text) << "the file is UTF-8 throughout";
}

}  // namespace

namespace {

// Reads the take-off with Python's csv module (tab-separated, one row a line) and answers the
// rows, one line each, their cells joined by '|'; empty when Python cannot be run.
std::vector<std::string> ReadWithPythonCsv(const std::filesystem::path& file)
{
  const std::filesystem::path out = exporttest::OutputFile("metre-rows.txt");
  std::filesystem::remove(out);
  const std::string script = "import csv,sys\n"
                             "rows=csv.reader(open(sys.argv[1],newline='',encoding='utf-8'),delimiter='\\t')\n"
                             "open(sys.argv[2],'w').write(''.join('|'.join(r)+'\\n' for r in rows))\n";
  const std::filesystem::path py = exporttest::OutputFile("metre-rows.py");
  std::ofstream(py) << script;
  const std::string command = "python3 '" + py.string() + "' '" + file.string() + "' '" + out.string() + "'";
  if (std::system(command.c_str()) != 0)
    return {};
  std::vector<std::string> rows;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);)
    rows.push_back(line);
  return rows;
}

TEST_F(MetreExport, FixtureModelReadByCsvGivesTheQuantitiesWorkedOutByHand)
{
  platform::ScopedDecimalSeparator point('.');
  auto* frames = dynamic_cast<BddListe*>(base.GetHuiListe());
  auto* accessories = dynamic_cast<BddListe*>(base.GetAcc3Liste());
  ASSERT_TRUE(frames != nullptr && accessories != nullptr);
  const std::uint32_t door = frames->AddAcc(platform::TFileName(":Frames:Door", true, 0));
  const std::uint32_t table = accessories->AddAcc(platform::TFileName(":Furniture:Table", true, 0));
  // Two walls 20 cm thick and 2.5 m high, 5 m and 3 m long: 2.5 and 1.5 cubic metres gross.
  const std::uint32_t wall1 = AddScripted(base, elemtype::kBloc, {}, [](ScriptedElem& e) { e.SetReference(1); });
  const std::uint32_t wall2 = AddScripted(base, elemtype::kBloc, {}, [](ScriptedElem& e) { e.SetReference(2); });
  metre.volumes[wall1] = 500000.0 * 20000.0 * 250000.0;
  metre.volumes[wall2] = 300000.0 * 20000.0 * 250000.0;
  // An opening 90 cm wide, 2.1 m high, in the 20 cm wall, with its door frame.
  const std::uint32_t opening = AddScripted(base, elemtype::kOuv, {}, [&](ScriptedElem& e) {
    e.SetIDPere(wall1);
    e.points[22] = {100000, 0, 0};
    e.points[24] = {190000, 0, 0};
    e.points[20] = {100000, 0, 0};
    e.points[25] = {100000, 0, 210000};
    e.points[21] = {100000, 0, 0};
    e.points[23] = {100000, 20000, 0};
  });
  AddAccessory(door, kAccHuisserie, opening);
  AddAccessory(table, 0);
  // A room of 4 m x 3 m under 2.5 m: 14 m of outline, 12 square metres, 30 cubic metres.
  const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {});
  metre.rooms[room] = {"2.5", "14", 12.0, 30.0, "Living"};
  const std::filesystem::path file = exporttest::OutputFile("metre-model.txt");
  std::ofstream(file, std::ios::binary) << Write();
  const std::vector<std::string> rows = ReadWithPythonCsv(file);
  if (rows.empty())
    GTEST_SKIP() << "python3 could not be run";
  const std::vector<std::string> expected = {
      "",
      "Rooms",
      "2.5|14|12.000000|30.000000|Living",
      "",
      "Door and window frames",
      "S|Door|90.0|210.0|20.0",  // in the new database's unit, centimetres with one decimal
      "",
      "Accessories",
      "Table|Layer 1",
      "",
      "Wall blocks",
      "Identifier|Reference|Layer|Volume (m3)|Reserved|Reserved",
      std::to_string(wall1) + "|1|0|2.500000|0.000000|0.000000",
      std::to_string(wall2) + "|2|0|1.500000|0.000000|0.000000",
  };
  EXPECT_EQ(rows, expected);
}

}  // namespace

TEST(MetreNumbers, RealsAreWrittenWithSixRoundedDecimalsAndTheUsersSeparator)
{
  struct Case {
    double value;
    const char* text;  // with a period
  };
  const Case cases[] = {{0.0, "0.000000"},         {12.5, "12.500000"},
                        {-12.5, "-12.500000"},     {2.9999999, "3.000000"},
                        {0.0000004, "0.000000"},   {1234567.891234, "1234567.891234"},
                        {1e17, "100000000000000000.000000"}, {3e18, "3000000000000000000.000000"},
                        {-7.25e-7, "-0.000001"}};
  for (char separator : {'.', ','}) {
    const platform::ScopedDecimalSeparator scoped(separator);
    for (const Case& c : cases) {
      std::string expected = c.text;
      std::replace(expected.begin(), expected.end(), '.', separator);
      const std::string stream = WriteToText("metre-number.txt", [&](TKuvFile* file) { return file->WriteStrReel(c.value); });
      EXPECT_EQ(stream, expected) << c.value;
    }
  }
}
