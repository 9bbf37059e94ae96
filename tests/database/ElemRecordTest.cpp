// Element records on disk: hand-made bytes of the base record, the intermediate classes, a group with
// a history, a junction and a modification record, read field by field and written back byte for byte.
#include "database/Action.h"
#include "database/ElementDoubles.h"
#include "database/Groupe.h"
#include "elements/building/Raccord.h"
#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using streambytes::Bytes;
using streambytes::Hex;

using elemtest::Kind3D;
using elemtest::KindTE;
using elemtest::KindTEB;

namespace {

// Reads a record the way the database's list reader does: type, size word and memory size, then
// the kind built in a block of that size, its Read and its history.
template <class K>
struct ReadBack {
  // Words of 8 bytes keep the block aligned for a K built inside it. The element points into this
  // vector, so it must not be resized once the element exists.
  std::vector<std::uint64_t> storage;
  K* element = nullptr;
  std::int16_t code = 0;
  std::int32_t type = 0, sizeWord = 0;

  // The element stays null when the three leading words can't be read or the memory size is
  // refused, so a test has to check that the code is 0 before it touches the element.
  explicit ReadBack(const Bytes& bytes)
  {
    code = streambytes::ReadFrom(bytes, [&](TKuvFile* f) {
      std::int32_t size = 0;
      std::int16_t err = f->Read(&type);
      err |= f->Read(&sizeWord);
      err |= f->Read(&size);
      // The size must at least hold K, because K is built in place in a block of just that many
      // bytes. The upper limit keeps a wild value from asking for a huge block.
      if (err != 0 || size < std::int32_t(sizeof(K)) || size > 100000)
        return std::int16_t(-1);
      // Rounds up to whole words: a size of 172 takes (172 + 7) / 8 = 22 words, or 176 bytes, all
      // zero before construction.
      storage.assign((std::uint32_t(size) + 7) / 8, 0);
      element = new (storage.data()) K;
      // The sizes are set after construction and before reading, so that the history reader knows
      // how much room lies behind the fields of K.
      element->SetTaille(std::uint32_t(size));
      element->SetTailleMax(std::uint32_t(size));
      err = element->Read(f);
      err |= element->ReadHistoriques(f);
      return err;
    });
  }
  ~ReadBack()
  {
    // Placement new needs this explicit destructor call; the vector then frees the bytes, and it
    // outlives this body because members are destroyed afterwards.
    if (element)
      element->~K();
  }
  Bytes Written() { return streambytes::Written([&](TKuvFile* f) { return element->WriteElemBase(f); }); }
};

// Lowest byte first, with a closing space so that pieces can be joined: 0x000697F2 becomes "F2 97
// 06 00 ".
std::string Le32(std::uint32_t v)
{
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X ", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  return text;
}

// The base record after type, size word and memory size: layer 3, plane 5, no links, use count 2,
// reserve -2, flag word as given, birth 9, death 0, options 0x11 and 0x22, reference -7, drawings
// 1 and 128.
std::string BaseFields(std::uint32_t flag)
{
  // These fields take 66 bytes. With the 12 bytes of type, size word and memory size in front, the
  // base record ends at byte 78, which is where the sizes checked in the tests start from.
  return "03 00 "                  // layer
         "05 00 00 00 "            // plane number
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // five links
         "02 00 00 00 "            // use count
         "FE FF " +                // reserve
         Le32(flag) +              // flag word
         "09 00 00 00 "            // birth
         "00 00 00 00 "            // death
         "11 22 "                  // option bytes
         "F9 FF FF FF "            // reference
         "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 ";  // drawings 1 and 128
}

// The links, reserve, death and option bytes are not looked at here; the comparison of the written
// bytes covers them. The flag is passed in because reading may add bits to the one stored.
void ExpectBaseFields(ElemBase& e, std::uint32_t flag)
{
  EXPECT_EQ(e.GetOwnCalque(), 3);
  EXPECT_EQ(e.GetNumPlan(), 5u);
  EXPECT_EQ(e.GetNbUtilisation(), 2u);
  EXPECT_EQ(e.GetFlag(), flag);
  EXPECT_EQ(e.GetNaissance(), 9u);
  EXPECT_EQ(e.GetReference(), -7);
  // Drawings count from 1: drawing 1 is the lowest bit of the first byte (01) and drawing 128 the
  // highest bit of the sixteenth (80).
  EXPECT_TRUE(e.GetDrawingFlagPtr()->IsOn(1));
  EXPECT_TRUE(e.GetDrawingFlagPtr()->IsOn(128));
  EXPECT_FALSE(e.GetDrawingFlagPtr()->IsOn(2));
}

}  // namespace

TEST(ElemRecordTest, IntermediateClassesReadAndWriteTheirRecordsField_byField)
{
  const std::uint32_t flag = 0x000697F2;
  const std::string e3d = "01 00 "          // reserved value
                          "33 22 11 00 ";   // colour
  const std::string te = "04 00 "           // line type
                         "FF FF ";          // line width -1
  const std::string teb = "07 00 00 00 ";   // brush
  {
    // The size word is the record's length less 8: 84 - 8 = 76 = 4C. The memory size comes from
    // sizeof because it depends on the platform's class layout, unlike the bytes on disk.
    const Bytes bytes = Hex("01 71 00 00 " "4C 00 00 00 " + Le32(sizeof(Kind3D)) + BaseFields(flag) + e3d);
    ASSERT_EQ(bytes.size(), 84u);
    ReadBack<Kind3D> r(bytes);
    ASSERT_EQ(r.code, 0);
    ExpectBaseFields(*r.element, flag | elemflag::kModified);
    EXPECT_EQ(r.element->GetCouleur(1), 0x00112233u);
    // Reading always leaves the element to be rebuilt: box and display lists.
    r.element->FlagOFF(elemflag::kModified & ~flag);
    // The mask cleared only bits that the stored flag lacked, so those it already had are still
    // there and the flag word compares equal.
    EXPECT_EQ(r.Written(), bytes);
  }
  {
    const Bytes bytes = Hex("02 71 00 00 " "50 00 00 00 " + Le32(sizeof(KindTE)) + BaseFields(flag) + e3d + te);
    ASSERT_EQ(bytes.size(), 88u);
    ReadBack<KindTE> r(bytes);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.element->GetTexture(), 4u);
    // The width is 16 bits on disk and must be sign-extended: FF FF read without its sign would
    // give 65535.
    EXPECT_EQ(std::int32_t(r.element->GetEpaisseur()), -1);
    r.element->FlagOFF(elemflag::kModified & ~flag);
    EXPECT_EQ(r.Written(), bytes);
  }
  {
    const Bytes bytes =
        Hex("03 71 00 00 " "54 00 00 00 " + Le32(sizeof(KindTEB)) + BaseFields(flag) + e3d + te + teb);
    // 78 bytes of base record, 6 for colour and reserved value, 4 for the line and 4 for the
    // brush; each class appends its fields after those of its parent.
    ASSERT_EQ(bytes.size(), 92u);
    ReadBack<KindTEB> r(bytes);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.element->GetBrosse(), 7u);
    r.element->FlagOFF(elemflag::kModified & ~flag);
    EXPECT_EQ(r.Written(), bytes);
  }
}

TEST(ElemRecordTest, GroupWithAHistoryOfTwoPointsAndThreeParameters)
{
  const std::uint32_t flag = 0x0006D7F2;  // with the history bit
  // Three counts of 4 bytes come first, then 68 bytes for each point (4 for kind and options, two
  // triples of doubles, four words), then 8 for each parameter.
  const std::string history =
      "02 00 00 00 "  // points
      "D2 04 00 00 "  // function 1234
      "03 00 00 00 "  // parameters
      // point 1: kind 4, options 3, (1.5, -2, 300), (0, 0, 1000), id1 7, mod1 -2, id2 0, mod2 9
      "04 00 03 00 "
      "00 00 00 00 00 00 F8 3F  00 00 00 00 00 00 00 C0  00 00 00 00 00 C0 72 40 "
      "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 40 8F 40 "
      "07 00 00 00 FE FF FF FF 00 00 00 00 09 00 00 00 "
      // point 2: a vector (10, 20, 30)
      "02 00 00 00 "
      "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 24 40  00 00 00 00 00 00 34 40  00 00 00 00 00 00 3E 40 "
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      // parameters 0.5, -1, 1e9
      "00 00 00 00 00 00 E0 3F  00 00 00 00 00 00 F0 BF  00 00 00 00 65 CD CD 41 ";
  // 12 + 2 * 68 + 3 * 8 = 172.
  ASSERT_EQ(Hex(history).size(), 172u);
  // The memory size includes the history, which is kept in the same block as the group. The size
  // word is 256 - 8 = 248 = F8.
  const Bytes bytes = Hex("07 00 00 00 " "F8 00 00 00 " + Le32(sizeof(Groupe) + 172) + BaseFields(flag) +
                          "01 00 33 22 11 00 " + history);
  ASSERT_EQ(bytes.size(), 84u + 172u);

  ReadBack<Groupe> r(bytes);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.type, 7);
  EXPECT_EQ(r.sizeWord, 248);
  ExpectBaseFields(*r.element, flag | elemflag::kModified);
  Historique* h = nullptr;
  ASSERT_EQ(r.element->GetHistorique(&h), 0);
  EXPECT_EQ(r.element->GetTailleHistorique(), 172u);
  EXPECT_EQ(h->GetNumFonction(), 1234u);
  PntC p1, p2;
  // Points and parameters are numbered from 1 here.
  ASSERT_EQ(h->GetPntC(&p1, 1), 0);
  ASSERT_EQ(h->GetPntC(&p2, 2), 0);
  EXPECT_EQ(p1.GetType(), ePointElement);
  EXPECT_EQ(p1.GetOption(), 3);
  EXPECT_EQ(p1.GetStoredPt(), XPoint3(1.5, -2, 300));
  EXPECT_EQ(p1.GetId1(), 7u);
  EXPECT_EQ(p1.GetMod1(), -2);
  EXPECT_EQ(p1.GetId2(), 0u);
  EXPECT_EQ(p1.GetMod2(), 9);
  XVecteur3 v;
  // A vector comes from the second triple of its point; the first triple of point 2 is all zero.
  h->GetVec(&v, 2, nullptr);
  EXPECT_EQ(v, XVecteur3(10, 20, 30));
  double k = 0;
  ASSERT_EQ(h->GetParam(&k, 3), 0);
  EXPECT_EQ(k, 1e9);
  r.element->FlagOFF(elemflag::kModified & ~flag);
  EXPECT_EQ(r.Written(), bytes);
}

TEST(ElemRecordTest, JunctionRecordIsTheBaseRecordAndTwoFaces)
{
  const std::uint32_t flag = 0x00069010;
  const Bytes bytes = Hex("0F 00 00 00 " "4A 00 00 00 " + Le32(sizeof(RaccordL)) + BaseFields(flag) +
                          "02 00 "     // face 1
                          "03 00 ");   // face 2
  ASSERT_EQ(bytes.size(), 82u);
  ReadBack<RaccordL> r(bytes);
  ASSERT_EQ(r.code, 0);
  // The flag is expected exactly as stored, so no bits are cleared before writing back.
  ExpectBaseFields(*r.element, flag);
  EXPECT_EQ(r.element->GetFace1(), 2);
  EXPECT_EQ(r.element->GetFace2(), 3);
  EXPECT_EQ(r.Written(), bytes);
}

TEST(ElemRecordTest, ModificationRecordIsTheBaseRecordAndItsHistory)
{
  const std::uint32_t flag = 0x0006D010;
  const std::string history = "01 00 00 00 " "EA 03 00 00 " "01 00 00 00 "  // 1 point, function 1002, 1 parameter
                              "00 00 00 00 "
                              "00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 40  00 00 00 00 00 00 08 40 "
                              "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 "
                              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                              "00 00 00 00 00 00 10 40 ";  // 4.0
  // The history follows the base record directly, with no colour between them: 12 + 68 + 8 = 88
  // bytes after the first 78, and 166 - 8 = 158 = 9E.
  const Bytes bytes = Hex("00 10 00 00 " "9E 00 00 00 " + Le32(sizeof(Action) + 88) + BaseFields(flag) + history);
  ASSERT_EQ(bytes.size(), 78u + 88u);
  ReadBack<Action> r(bytes);
  ASSERT_EQ(r.code, 0);
  ExpectBaseFields(*r.element, flag);
  Historique* h = nullptr;
  ASSERT_EQ(r.element->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), 1002u);
  XPoint3 p;
  EXPECT_EQ(h->GetPt(&p, 1, nullptr), 0);
  EXPECT_EQ(p, XPoint3(1, 2, 3));
  EXPECT_EQ(r.Written(), bytes);
}

TEST(ElemRecordTest, AHistoryLargerThanItsRecordIsRefusedBeforeAnyPointIsRead)
{
  // The record says 84 bytes in memory past the group's fields but the history claims 1000 points.
  const std::string history = "E8 03 00 00 " "01 00 00 00 " "00 00 00 00 ";
  // The memory size leaves 12 bytes behind the group, just the three counts, while 1000 points of
  // 68 bytes would need 68000 more.
  const Bytes bytes = Hex("07 00 00 00 " "5C 00 00 00 " + Le32(sizeof(Groupe) + 12) + BaseFields(0x0006D7F2) +
                          "01 00 33 22 11 00 " + history);
  ReadBack<Groupe> r(bytes);
  EXPECT_NE(r.code, 0);
}

TEST(ElemRecordTest, CutRecordsAnswerTheStreamCode)
{
  const Bytes whole = Hex("07 00 00 00 " "4C 00 00 00 " + Le32(sizeof(Groupe)) + BaseFields(0x000697F2) +
                          "01 00 33 22 11 00 ");
  // The cuts fall right after the memory size, inside the use count (byte 40), inside the drawing
  // bits (byte 70) and between reserved value and colour (byte 80).
  for (std::size_t cut : {12u, 40u, 70u, 80u}) {
    ReadBack<Groupe> r(Bytes(whole.begin(), whole.begin() + cut));
    EXPECT_NE(r.code, 0) << cut;
  }
}

TEST(ElemRecordTest, SizeWordIsTheDiskSizeWithHistoryLessEight)
{
  using namespace elemtest;
  TestBase t;
  std::uint32_t plain = Add<Groupe>(t.base);
  // 172 extra bytes are the room for two points and three parameters; the history is made inside
  // the fill step, before the element is added.
  std::uint32_t withHistory = Add<Groupe>(
      t.base,
      [](Groupe& g) {
        Historique* h = nullptr;
        g.GetNewHistorique(&h, 1, 2, 3);
      },
      172);
  for (auto [id, size] : {std::pair{plain, 84}, std::pair{withHistory, 256}}) {
    // Elements are fetched by ID after both have been added, since adding one invalidates
    // addresses taken earlier.
    ElemBase* e = t.base.GetElem(id);
    Bytes written = streambytes::Written([&](TKuvFile* f) { return e->WriteElemBase(f); });
    ASSERT_EQ(written.size(), std::size_t(size));
    // Two bytes of the size word are enough for the values expected here, 76 and 248.
    EXPECT_EQ(written[4] | (written[5] << 8), size - 8);
  }
  t.base.Unlock();
}
