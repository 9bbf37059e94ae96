// The quantity take-off: its sections, rows and separators, typed from the table layout.
#include "ExportSupport.h"

#include "database/BddListe.h"
#include "exchange/export/ExportMetre.h"
#include "exchange/export/ExportWriters.h"
#include "exchange/export/MetreServices.h"
#include "foundation/Messages.h"
#include "platform/system/Locale.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using exporttest::AddScripted;
using exporttest::ScriptedElem;
using exporttest::WriteToText;

constexpr char kTitles[] = "\rRooms\r\rDoor and window frames\r\rAccessories\r\rWall blocks\r"
                           "Identifier\tReference\tLayer\tVolume (m3)\r";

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
    EXPECT_EQ(Write(), kTitles + row + "2,500000\t0,000000\t0,000000\r");
  }
  platform::ScopedDecimalSeparator point('.');
  EXPECT_EQ(Write(), kTitles + row + "2.500000\t0.000000\t0.000000\r");
}

TEST_F(MetreExport, RoomRowsComeFromTheRoomAndOlderRoomsAreNotListed)
{
  platform::ScopedDecimalSeparator point('.');
  const std::uint32_t room = AddScripted(base, elemtype::kContourPiece, {});
  const std::uint32_t old = AddScripted(base, 0x10B, {});
  metre.rooms[room] = {"2.50 m", "14.00 m", 12.25, 30.625, "Room 12.25"};
  metre.rooms[old] = {"x", "x", 1, 1, "x"};
  const std::string text = Write();
  EXPECT_EQ(text.substr(0, 8), "\rRooms\r2");
  EXPECT_NE(text.find("\rRooms\r2.50 m\t14.00 m\t12.250000\t30.625000\tRoom 12.25\r\rDoor"), std::string::npos);
}

TEST_F(MetreExport, FramesAndAccessoriesAreListedInTheirOwnSectionsOnly)
{
  platform::ScopedDecimalSeparator point('.');
  // The entry paths give the short names " Door 90" and " Chair".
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
  const std::size_t frames0 = text.find("Door and window frames\r"), acc0 = text.find("Accessories\r");
  const std::string frameRows = text.substr(frames0 + 23, acc0 - 1 - frames0 - 23);
  const std::string accRows = text.substr(acc0 + 12, text.find("\rWall blocks") - acc0 - 12);
  EXPECT_EQ(std::count(frameRows.begin(), frameRows.end(), '\r'), 2) << frameRows;
  EXPECT_EQ(frameRows.substr(0, 10), "R\t Door 90") << frameRows;
  EXPECT_NE(frameRows.find("\rS\t Door 90\t\t\t\r"), std::string::npos) << frameRows;
  EXPECT_EQ(accRows, " Chair\tLayer 1\r");
}

}  // namespace
