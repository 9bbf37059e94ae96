// Placement of engine objects in byte areas: budget and real room, alignment, commits, guard bytes.
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersElem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A leaf whose logical size is 20 + 4n for n entries, the entries following its fixed part.
class Feuille : public PersElem {
public:
  static constexpr std::uint32_t kTete = 20;

  void CalculTaille() override
  {
    ++calculs;
    // Three entries give 20 + 12 = 32 in budget units but Octets<Feuille>() + 12 in real bytes;
    // the tests keep these two measures apart throughout.
    SetTailles(kTete + 4 * count, Octets<Feuille>() + 4 * static_cast<std::size_t>(count));
  }
  std::uint32_t GetTailleMini() override { return kTete; }

  // Takes n entries when both the budget and the area hold them.
  bool Remplir(std::uint32_t n, std::int32_t first)
  {
    // Both limits are tested before the first write, so a refusal leaves count and entries as they
    // were. The room is measured from the object's own start, GetSuite(0), because octets includes
    // the fixed part.
    std::size_t octets = Octets<Feuille>() + Aligne(4 * static_cast<std::size_t>(n));
    if (GetTailleMax() < kTete + 4 * n || GetFinZone() - GetSuite(0) < static_cast<std::ptrdiff_t>(octets))
      return false;
    auto* entries = reinterpret_cast<std::int32_t*>(GetSuite(Octets<Feuille>()));
    for (std::uint32_t i = 0; i < n; ++i)
      entries[i] = first + static_cast<std::int32_t>(i);
    // Zero sizes mean unknown: the next GetTaille calls CalculTaille, which works from count, so a
    // stale count here would give a wrong size.
    count = n;
    SetTailles(0, 0);
    return true;
  }
  std::int32_t Entry(std::uint32_t i) { return reinterpret_cast<std::int32_t*>(GetSuite(Octets<Feuille>()))[i]; }

  std::uint32_t count = 0;
  int calculs = 0;
};

// A container of leaves with a 184-byte header, like an object group.
class Boite : public PersElem {
public:
  static constexpr std::uint32_t kTete = 184;

  void CalculTaille() override
  {
    std::uint32_t taille = kTete;
    std::size_t octets = Octets<Boite>();
    // Children lie one after another behind the fixed part, with no table of addresses. The walk
    // steps by real bytes while the budget total takes logical sizes; stepping by the latter would
    // miss the next child.
    std::byte* at = GetSuite(octets);
    for (std::int32_t i = 0; i < children; ++i) {
      auto* child = reinterpret_cast<Feuille*>(at);
      taille += child->GetTaille();
      octets += child->GetOctets();
      at += child->GetOctets();
    }
    SetTailles(taille, octets);
  }
  std::uint32_t GetTailleMini() override { return kTete; }

  bool Commit(Feuille& child)
  {
    // Engager refuses an empty child or one that does not start right after the content. The
    // counter goes up after success, since CalculTaille and Child trust it and would otherwise
    // walk over uncommitted bytes.
    if (!Engager(child, child.count == 0))
      return false;
    ++children;
    return true;
  }
  Feuille* Child(std::int32_t k)
  {
    std::byte* at = GetSuite(Octets<Boite>());
    for (std::int32_t i = 0; i < k; ++i)
      at += reinterpret_cast<Feuille*>(at)->GetOctets();
    return reinterpret_cast<Feuille*>(at);
  }

  std::int32_t children = 0;
};

constexpr unsigned char kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 64;

// An area of n bytes at a chosen misalignment, fenced by guard bytes on both sides.
struct Zone {
  // The front guard is 64 + shift bytes long, the rear one 64 + 16 = 80. As 64 is a multiple of
  // 16, shift alone moves start off the buffer's 16-byte alignment. start points into bytes, so a
  // Zone must not be copied.
  Zone(std::size_t n, std::size_t shift) : bytes(n + 2 * kGuardBytes + shift + 16, kGuard), size(n)
  {
    start = bytes.data() + kGuardBytes + shift;
    // The filler differs from the guard value, so a write inside the area can be told too.
    std::memset(start, 0x11, n);
  }
  unsigned char* End() const { return start + size; }
  bool GuardsIntact() const
  {
    for (unsigned char const* p = bytes.data(); p < start; ++p)
      if (*p != kGuard)
        return false;
    for (unsigned char const* p = End(); p < bytes.data() + bytes.size(); ++p)
      if (*p != kGuard)
        return false;
    return true;
  }

  std::vector<unsigned char> bytes;
  unsigned char* start;
  std::size_t size;
};

}  // namespace

TEST(PersCodes, FourCharacterCodesAndPositionScale)
{
  struct Case {
    std::int32_t code;
    char const* text;
  };
  for (Case c : {Case{kVI, "__VI"}, Case{kCA, "__CA"}, Case{kPA, "__PA"}, Case{kND, "__ND"}, Case{kRF, "__RF"},
                 Case{kDI, "__DI"}}) {
    std::int32_t packed = 0;
    // The first character ends in the highest byte, so "__VI" gives 5F 5F 56 49 whatever the
    // machine's byte order.
    for (int i = 0; i < 4; ++i)
      packed = (packed << 8) | static_cast<unsigned char>(c.text[i]);
    EXPECT_EQ(c.code, packed) << c.text;
  }
  EXPECT_EQ(kVI, 0x5F5F5649);
  EXPECT_EQ(kPosE, 1048576000);
}

TEST(PersElemPlacement, RefusesAreasTooSmallForTheRealObjectAndWritesNothing)
{
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, PersElem::Octets<Feuille>() - 1}) {
    Zone zone(n, 0);
    EXPECT_EQ(PersElem::Placer<Feuille>(zone.start, zone.End()), nullptr) << n;
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_EQ(zone.start[i], 0x11);
    EXPECT_TRUE(zone.GuardsIntact());
  }
}

TEST(PersElemPlacement, ObjectsSitAlignedAndTheAreaEndIsKept)
{
  for (std::size_t shift : {0, 1, 7, 8, 15}) {
    Zone zone(512, shift);
    // Placer rounds the start up to the alignment but keeps the given end, so a shifted area can
    // lose bytes at its front. The capacity begins at 0 although the size is already 20, which is
    // why the other tests call SetTaille before Remplir.
    auto* leaf = PersElem::Placer<Feuille>(zone.start, zone.End());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(leaf) % PersElem::kAlignement, 0u);
    EXPECT_EQ(leaf->GetFinZone(), reinterpret_cast<std::byte const*>(zone.End()));
    EXPECT_EQ(leaf->GetTailleMax(), 0u);
    EXPECT_EQ(leaf->GetTaille(), Feuille::kTete);
    EXPECT_EQ(leaf->GetOctets() % PersElem::kAlignement, 0u);
    EXPECT_EQ(leaf->GetSuivant(), leaf->GetSuite(leaf->GetOctets()));
  }
}

TEST(PersElemSizes, CapacityBelowTheSizeClearsItAndTheFreeBudgetNeverWraps)
{
  Zone zone(256, 0);
  auto* leaf = PersElem::Placer<Feuille>(zone.start, zone.End());
  ASSERT_NE(leaf, nullptr);
  leaf->SetTaille(100);
  // Ten entries cost 20 + 40 = 60 of the 100, leaving 40: a request for 40 fits and one for 41
  // does not.
  EXPECT_TRUE(leaf->Remplir(10, 0));
  EXPECT_EQ(leaf->GetTaille(), 60u);
  EXPECT_EQ(leaf->GetTailleDispo(), 40u);
  EXPECT_FALSE(leaf->IsNotTailleDispo(40));
  EXPECT_TRUE(leaf->IsNotTailleDispo(41));
  int before = leaf->calculs;
  leaf->SetTaille(60);
  EXPECT_EQ(leaf->calculs, before) << "a capacity equal to the size keeps it";
  leaf->SetTaille(50);
  EXPECT_EQ(leaf->GetTaille(), 60u);
  EXPECT_EQ(leaf->calculs, before + 1) << "a smaller capacity makes the size be computed again";
  // Capacity 50 less size 60 would wrap to a huge unsigned number, so the free budget must stop at
  // 0.
  EXPECT_EQ(leaf->GetTailleDispo(), 0u);
  EXPECT_TRUE(leaf->IsNotTailleDispo(1));
  leaf->SetTailleMini();
  EXPECT_EQ(leaf->GetTailleMax(), Feuille::kTete);
}

TEST(PersElemSizes, TrueSizeFixesTheCapacityAndClosesTheArea)
{
  Zone zone(1024, 0);
  auto* leaf = PersElem::Placer<Feuille>(zone.start, zone.End());
  ASSERT_NE(leaf, nullptr);
  leaf->SetTaille(1000);
  ASSERT_TRUE(leaf->Remplir(3, 0));
  // The capacity drops to 20 + 4 * 3 = 32 and the area's end moves back to the end of the object.
  // Four entries would need 36, beyond that budget.
  leaf->SetVraieTaille();
  EXPECT_EQ(leaf->GetTailleMax(), 32u);
  EXPECT_EQ(leaf->GetFinZone(), leaf->GetSuivant());
  EXPECT_EQ(leaf->GetOctetsDispo(), 0u);
  EXPECT_FALSE(leaf->Remplir(4, 0)) << "a committed object cannot grow";
}

TEST(PersElemSizes, NextPlacementChecksBudgetAndRealRoomApart)
{
  struct Case {
    std::size_t area;
    std::uint32_t capacity;
    std::uint32_t need;
    bool placed;
  };
  std::size_t header = PersElem::Octets<Boite>();
  std::size_t leaf = PersElem::Octets<Feuille>();
  // The first two cases have budget to spare and vary the bytes: one leaf fits exactly, then 16
  // bytes are lacking. The others have ample bytes: 203 - 184 leaves 19 for a need of 20, 204
  // leaves exactly 20, and a capacity of 100, below the header itself, must count as no room.
  for (Case c : {Case{header + leaf, 400, 20, true}, Case{header + leaf - 16, 400, 20, false},
                 Case{4096, 184 + 19, 20, false}, Case{4096, 184 + 20, 20, true}, Case{4096, 100, 20, false}}) {
    Zone zone(c.area, 0);
    auto* box = PersElem::Placer<Boite>(zone.start, zone.End());
    ASSERT_NE(box, nullptr);
    box->SetTaille(c.capacity);
    Feuille* child = box->PlacerSuivant<Feuille>(c.need);
    EXPECT_EQ(child != nullptr, c.placed) << c.area << " " << c.capacity;
    if (child) {
      EXPECT_EQ(reinterpret_cast<std::byte*>(child), box->GetSuivant());
      EXPECT_EQ(child->GetTailleMax(), c.capacity - 184);
    }
    EXPECT_TRUE(zone.GuardsIntact());
  }
}

TEST(PersElemCommit, OnlyNonEmptyObjectsRightAfterTheContentAreCommitted)
{
  Zone zone(4096, 0);
  auto* box = PersElem::Placer<Boite>(zone.start, zone.End());
  ASSERT_NE(box, nullptr);
  box->SetTaille(4000);
  Feuille* child = box->PlacerSuivant<Feuille>(20);
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(box->Commit(*child)) << "empty";
  EXPECT_EQ(box->GetTaille(), 184u);
  ASSERT_TRUE(child->Remplir(5, 7));
  EXPECT_TRUE(box->Commit(*child));
  EXPECT_EQ(box->GetTaille(), 184u + 40u);
  // The commit cuts the child's capacity from 4000 - 184 = 3816 to its own 20 + 4 * 5 = 40, so it
  // cannot grow into the next object.
  EXPECT_EQ(child->GetTailleMax(), 40u);
  EXPECT_EQ(box->GetSuivant(), child->GetSuivant());
  EXPECT_FALSE(box->Commit(*child)) << "already inside the content";
  EXPECT_EQ(box->children, 1);
}

// Random placement, growth, commit and copy sequences in areas of 0 to 4 KB at odd offsets: the
// committed content reads back, both measures add up and the guard bytes stay intact.
TEST(PersElemCommit, RandomSequencesStayInsideTheirArea)
{
  std::mt19937 random(21);
  for (int round = 0; round < 400; ++round) {
    std::size_t area = random() % 4097;
    Zone zone(area, random() % 16);
    auto* box = PersElem::Placer<Boite>(zone.start, zone.End());
    if (!box) {
      // Aligning the start can cost up to kAlignement - 1 bytes, so a refusal is right as long as
      // the area is below the object's size plus the alignment.
      EXPECT_LT(area, PersElem::Octets<Boite>() + PersElem::kAlignement);
      EXPECT_TRUE(zone.GuardsIntact());
      continue;
    }
    box->SetTaille(Boite::kTete + static_cast<std::uint32_t>(random() % 5000));
    std::vector<std::pair<std::uint32_t, std::int32_t>> committed;
    for (int step = 0; step < 40; ++step) {
      Feuille* child = box->PlacerSuivant<Feuille>(Feuille::kTete);
      if (!child)
        break;
      bool copy = !committed.empty() && random() % 3 == 0;
      std::uint32_t n = copy ? committed[random() % committed.size()].first : random() % 64;
      std::int32_t first = static_cast<std::int32_t>(random() % 1000);
      // A leaf that is not committed leaves the end of the box where it was, and the next step
      // places a new one over the same bytes. The same holds for the filled leaves dropped at
      // random below.
      if (!child->Remplir(n, first))
        continue;
      if (random() % 4 == 0)
        continue;
      if (box->Commit(*child))
        committed.emplace_back(n, first);
      else
        EXPECT_EQ(n, 0u);
    }
    std::uint32_t taille = Boite::kTete;
    std::size_t octets = PersElem::Octets<Boite>();
    for (std::size_t k = 0; k < committed.size(); ++k) {
      Feuille* child = box->Child(static_cast<std::int32_t>(k));
      ASSERT_EQ(child->count, committed[k].first);
      for (std::uint32_t i = 0; i < child->count; ++i)
        ASSERT_EQ(child->Entry(i), committed[k].second + static_cast<std::int32_t>(i));
      taille += child->GetTaille();
      octets += child->GetOctets();
    }
    EXPECT_EQ(box->GetTaille(), taille);
    EXPECT_EQ(box->GetOctets(), octets);
    EXPECT_LE(box->GetTaille(), box->GetTailleMax());
    EXPECT_LE(box->GetSuivant(), reinterpret_cast<std::byte*>(zone.End()));
    EXPECT_TRUE(zone.GuardsIntact());
  }
}
