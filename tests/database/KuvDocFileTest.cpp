// The native document file: hand-made documents, byte forms of what we write, damaged files.
#include "database/Action.h"
#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/ElemD.h"
#include "database/Groupe.h"
#include "database/Historique.h"
#include "database/KuvDocFile.h"
#include "database/UnreadRecord.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "database/DocumentDoubles.h"
#include "database/HexFixture.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "elements/building/Raccord.h"
#include "foundation/TKuvFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A document address the services double receives; never dereferenced.
TKuvDoc* const kDoc = reinterpret_cast<TKuvDoc*>(0x1000);

// Creates the kuvdoc folder on demand, so a test can write into the path at once. The names are
// fixed: two calls with the same name give the same file, and the later write replaces the earlier
// one.
std::filesystem::path OutputPath(const std::string& name)
{
  std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "kuvdoc";
  std::filesystem::create_directories(folder);
  return folder / name;
}

// Reads in binary mode so that no byte is translated on the way. A file that cannot be opened
// gives an empty vector, not an error, so callers notice it only through the size or content they
// compare.
Bytes FileBytes(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Opens bytes as a document into base; the reader's answer.
std::int16_t Open(const Bytes& bytes, BaseDD& base, TKuvDoc* doc = nullptr)
{
  // The stream is a temporary, destroyed at the end of this statement. The bytes are therefore
  // flushed and the file closed before TKuvFile opens the same path; a named stream could still
  // hold data in its buffer at that point.
  const auto path = OutputPath("open.kf01");
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                std::streamsize(bytes.size()));
  TKuvFile file('KF01', 'KUV1');
  file.Specify(path);
  EXPECT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  // The reader's code is held until the file is closed, so a refused or cut document does not
  // leave open.kf01 open for the next call. Tests that expect a failure compare this code
  // themselves.
  std::int16_t err = ReadKuVDocument(&base, &file, doc);
  file.CloseFile();
  return err;
}

// The bytes write puts into a new file.
template <class Write>
Bytes Written(Write write)
{
  const auto path = OutputPath("save.kf01");
  // The file of an earlier call is removed first, so CreateFile starts from nothing and no tail of
  // a longer document can remain behind a shorter one.
  std::filesystem::remove(path);
  TKuvFile file('KF01', 'KUV1');
  file.Specify(path);
  // EXPECT is used here rather than ASSERT because a fatal assertion returns without a value and
  // does not compile in a function that returns Bytes. After a failed step the rest still runs.
  EXPECT_EQ(file.CreateFile(), 0);
  EXPECT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
  EXPECT_EQ(write(&file), 0);
  // The file is closed before it is read back, so the bytes returned are the ones that reached the
  // disk.
  EXPECT_EQ(file.CloseFile(), 0);
  return FileBytes(path);
}

// Saves base as a plain document; its bytes.
Bytes Save(BaseDD& base)
{
  // WriteKuVDocument's result goes back to Written, which expects 0, so a save that fails marks
  // the test failed even though the caller sees only bytes.
  return Written([&base](TKuvFile* file) { return WriteKuVDocument(&base, file, false); });
}

// Reads four bytes in the machine's own order. The copy allows any offset, which matters because
// record fields such as kFather at 18 are not multiples of four. Nothing checks the end: the
// caller must know that at + 4 lies within b.
std::uint32_t Word(const Bytes& b, std::size_t at)
{
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Overwrites four bytes in place, so the document keeps its length and all other offsets stay
// valid. As with Word, the offset need not be aligned and must lie within b.
void PutWord(Bytes& b, std::size_t at, std::uint32_t v)
{
  std::memcpy(b.data() + at, &v, 4);
}

// Position of the first chunk with this tag after the header, walking the chunk lengths.
std::size_t ChunkAt(const Bytes& b, std::uint32_t tag)
{
  // The bound asks for 4 bytes, not 8, because 'FINI' is a bare tag with no length after it. Each
  // other chunk takes 8 bytes of tag and length plus its content: in the element fixtures the
  // environment chunk at 32 has length 148, so the next one starts at 32 + 8 + 148 = 188. The walk
  // stops at 'FINI', so bytes behind it are not searched.
  for (std::size_t at = 32; at + 4 <= b.size(); at += 8 + Word(b, at + 4))
    if (Word(b, at) == tag || Word(b, at) == kuvtag::kFin)
      return Word(b, at) == tag ? at : std::string::npos;
  // The walk ran off the end without meeting the tag or 'FINI'.
  return std::string::npos;
}

// The tags of a document's chunks after its header, in file order, 'FINI' left out.
std::vector<std::uint32_t> ChunkTags(const Bytes& b)
{
  std::vector<std::uint32_t> tags;
  // Here 8 bytes are required before each step, so the length word read by the increment is inside
  // the vector.
  for (std::size_t at = 32; at + 8 <= b.size() && Word(b, at) != kuvtag::kFin; at += 8 + Word(b, at + 4))
    tags.push_back(Word(b, at));
  return tags;
}

// The whole chunk of that tag (tag, length and content); empty when there is none.
Bytes ChunkBytes(const Bytes& b, std::uint32_t tag)
{
  const std::size_t at = ChunkAt(b, tag);
  // A chunk whose stated length runs past the end is treated as absent. Two empty results would
  // compare equal, so tests that compare chunks first assert that the original one is not empty.
  if (at == std::string::npos || at + 8 + Word(b, at + 4) > b.size())
    return {};
  return Bytes(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 8 + Word(b, at + 4)));
}

// Every test starts with its own initialised, empty base_. Tests that open several documents build
// further BaseDD objects and must call IBaseDD on each before reading into it.
class KuvDocFileTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    InitColorMaps();
    RegisterElementKinds();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a base that
    // was not initialised.
    ASSERT_EQ(base_.IBaseDD(nullptr, 0, 1), 0);
  }

  BaseDD base_;
};

// With the document services registered and the document's settings in the settings chunk.
class KuvDocFileSettingsTest : public KuvDocFileTest {
protected:
  void SetUp() override
  {
    // The parent's SetUp is not called by the framework once it is overridden; without this line
    // the colour maps, element kinds and base_ would stay uninitialised.
    KuvDocFileTest::SetUp();
    ASSERT_EQ(prefs_.InitPreference(nullptr), 0);
    // The double holds only a pointer, so tests change the settings through prefs_ and both saving
    // and opening see the same object.
    services_.prefs = &prefs_;
  }

  RecordingServices services_;
  PreferenceDoc prefs_;
};

// Offsets in the hand-made element fixtures: header 32, 'KF01' chunk 156, then 'DATA' and its count.
constexpr std::size_t kData = 188;
// Tag, length and element count take 12 bytes, which puts the first record at 188 + 12 = 200. That
// record is 84 bytes long, so the second starts at 284. Field offsets count from the record's type
// word, and the size at offset 4 leaves out the type and size words themselves.
constexpr std::size_t kFirstRecord = kData + 12;
// Field offsets inside an element record.
constexpr std::size_t kSize = 4, kMemory = 8, kFather = 18, kMother = 26, kFirstChild = 34, kBirth = 48;
// The second record of groups-junctions-actions.hex.
constexpr std::size_t kSecondRecord = kFirstRecord + 84;

TEST_F(KuvDocFileTest, EmptyBaseReadsToNoElements)
{
  EXPECT_EQ(Open(HexFixture("kuvdoc/empty-base.hex"), base_), 0);
  EXPECT_EQ(base_.GetNbElem(), 0u);
}

TEST_F(KuvDocFileSettingsTest, WrittenEmptyBaseHasTheStoredForms)
{
  const Bytes b = Save(base_);

  // Each group of four is one word with its low byte first, so the tag 'KF01' appears as 31 30 46
  // 4B and 'KUV1' as 31 56 55 4B.
  const Bytes header = {0x31, 0x30, 0x46, 0x4B, 0x31, 0x56, 0x55, 0x4B, 0x41, 0x54, 0x41, 0x44, 0x31, 0x30, 0x30, 0x30,
                        0x30, 0x30, 0x30, 0x32, 0x36, 0x30, 0x30, 0x30, 0x38, 0x30, 0x30, 0x30, 0, 0, 0, 0};
  ASSERT_GT(b.size(), 200u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 32), header);
  // 'KF01' lies on disk as 31 30 46 4B, length 148: text ending in 0, count 28, version 3, 25 words, 0, 0.
  EXPECT_EQ(Bytes(b.begin() + 32, b.begin() + 36), (Bytes{0x31, 0x30, 0x46, 0x4B}));
  EXPECT_EQ(Word(b, 36), 148u);
  // The text fills the 32 bytes from 40 to 71, and its last byte must be 0. The count at 72
  // follows, then 28 words up to 188, so the content is 32 + 4 + 28 * 4 = 148 bytes.
  EXPECT_EQ(b[40 + 31], 0);
  EXPECT_EQ(Word(b, 72), 28u);
  EXPECT_EQ(Word(b, 76), 3u);
  EXPECT_EQ(Word(b, 180), 0u);
  EXPECT_EQ(Word(b, 184), 0u);
  // 'PRM8': 90 + camera 72 + 56 + the settings sequence of 6221 bytes, then the page setup's 22:
  // its mark, the paper's width and height, the orientation and the print origin's choice.
  EXPECT_EQ(Word(b, 188), std::uint32_t('PRM8'));
  // The parts add up as 90 + 72 + 56 + 6221 + 22 = 6461. The settings length is the last word of
  // the 56-byte part, hence the 52 in the next offset.
  EXPECT_EQ(Word(b, 192), 6461u);
  EXPECT_EQ(Word(b, 196 + 90 + 72 + 52), 6221u);
  EXPECT_EQ(Word(b, 196 + 90 + 72 + 56 + 6221), std::uint32_t('PGST'));
  // A new document's sub-lists in file order, each skipped by its length; then 'DATA' of length 4 and
  // count 0, then 'FINI' alone.
  std::size_t data = 196 + 6461;
  std::vector<std::uint32_t> lists;
  // Besides the end of the bytes, the walk stops after 11 lists. A wrong length could otherwise
  // lead it through stray data; eight are expected, so a few extra ones still show up in the
  // comparison.
  while (data + 8 <= b.size() && Word(b, data) != kuvtag::kData && lists.size() < 11) {
    lists.push_back(Word(b, data));
    data += 8 + Word(b, data + 4);
  }
  EXPECT_EQ(lists, (std::vector<std::uint32_t>{'ENV1', 'CUT2', 'ACC1', 'HUI1', 'AC21', 'CAL1', 'RCAL', 'DLS5'}));
  ASSERT_LE(data + 16, b.size());
  EXPECT_EQ(Word(b, data), kuvtag::kData);
  EXPECT_EQ(Word(b, data + 4), 4u);
  EXPECT_EQ(Word(b, data + 8), 0u);
  EXPECT_EQ(Word(b, data + 12), kuvtag::kFin);
  // The element chunk takes 12 bytes and 'FINI' 4, so nothing may follow the end mark.
  EXPECT_EQ(b.size(), data + 16);
}

TEST_F(KuvDocFileTest, GroupsJunctionsAndActionsReadWithTheirHistories)
{
  ASSERT_EQ(Open(HexFixture("kuvdoc/groups-junctions-actions.hex"), base_), 0);
  ASSERT_EQ(base_.GetNbElem(), 5u);
  EXPECT_NE(dynamic_cast<Groupe*>(base_.GetElem(1)), nullptr);
  // The cast checks the class the reader built, not just that a record exists at this number.
  // Element numbers start at 1 and follow the order of the records.
  auto* junctionL = dynamic_cast<RaccordL*>(base_.GetElem(3));
  ASSERT_NE(junctionL, nullptr);
  EXPECT_EQ(junctionL->GetFace1(), 1);
  EXPECT_EQ(junctionL->GetFace2(), 2);
  // Code 16 carrying 0x80000000 is the butt junction.
  auto* butt = dynamic_cast<Raccord0*>(base_.GetElem(4));
  ASSERT_NE(butt, nullptr);
  EXPECT_EQ(butt->GetFace1(), 3);
  EXPECT_EQ(butt->GetIDPere(), 2u);
  EXPECT_EQ(butt->GetIDMere(), 1u);

  Historique* h = nullptr;
  ASSERT_EQ(base_.GetElem(2)->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), 2001u);
  EXPECT_EQ(h->GetNbPntC(), 1u);
  double v = 0;
  // Parameters and points are also numbered from 1: this history has one point, and it is fetched
  // below as number 1.
  h->GetParam(&v, 1);
  EXPECT_EQ(v, 250.0);
  XPoint3 p;
  h->GetPt(&p, 1, &base_);
  EXPECT_EQ(p.y, 2.0);

  auto* action = dynamic_cast<Action*>(base_.GetElem(5));
  ASSERT_NE(action, nullptr);
  ASSERT_EQ(action->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), 1006u);
  h->GetParam(&v, 2);
  EXPECT_EQ(v, 2.0);

  for (std::uint32_t id = 1; id <= 5; ++id) {
    ElemBase* e = base_.GetElem(id);
    EXPECT_TRUE(e->Is(elemflag::kInDrawing | elemflag::kInClip)) << id;
    EXPECT_EQ(e->GetNaissance(), id);
  }
  // Links are element numbers, not pointers, so they can be checked without following them.
  EXPECT_EQ(base_.GetElem(1)->GetIDFils(), 2u);
  EXPECT_EQ(base_.GetElem(3)->GetIDFrereM(), 4u);
  // The operation number covers every stamp read; the next undoable one follows it.
  EXPECT_EQ(base_.GetNOFonc(), 5u);
  EXPECT_EQ(base_.GetLastUndoFonc(), 6u);
}

TEST_F(KuvDocFileSettingsTest, SaveOpenSaveGivesTheSameBytes)
{
  for (const char* name : {"kuvdoc/groups-junctions-actions.hex", "kuvdoc/empty-base.hex",
                           "kuvdoc/settings-other-length.hex", "kuvdoc/prm2-version2.hex",
                           "kuvdoc/placeholder-unknown-chunk.hex", "kuvdoc/unknown-chunks-kept.hex"}) {
    BaseDD first;
    ASSERT_EQ(first.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(HexFixture(name), first), 0) << name;
    // The first save is the reference, not the fixture, because a fixture may use a form that the
    // writer replaces with its present one. What must hold is that a document once written no
    // longer changes when it is opened and saved again.
    const Bytes saved = Save(first);
    BaseDD second;
    ASSERT_EQ(second.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(saved, second), 0) << name;
    EXPECT_EQ(Save(second), saved) << name;
  }
}

TEST_F(KuvDocFileSettingsTest, SizesEqualTheBytesWritten)
{
  ASSERT_EQ(Open(HexFixture("kuvdoc/groups-junctions-actions.hex"), base_), 0);
  const Bytes b = Save(base_);
  std::int32_t annex = 0, lists = 0, data = 0;
  base_.DoNeedDiskSpaceAnnexParam(annex);
  base_.DoNeedDiskListesSpace(lists);
  base_.DoNeedDataDiskSpace(data);
  const std::size_t prm8 = ChunkAt(b, 'PRM8');
  ASSERT_NE(prm8, std::string::npos);
  // This size is the chunk's content only, without its 8 bytes of tag and length, whereas the
  // element size checked below includes them.
  EXPECT_EQ(Word(b, prm8 + 4), std::uint32_t(annex));
  // Everything after the settings chunk is the sub-lists, the elements and 'FINI'.
  EXPECT_EQ(b.size() - (prm8 + 8 + std::size_t(annex)), std::size_t(lists));
  const std::size_t elements = ChunkAt(b, kuvtag::kData);
  // The length word is 530 here: 4 bytes for the count and 526 for the five records. With tag and
  // length the chunk takes 538 bytes on disk.
  EXPECT_EQ(Word(b, elements + 4) + 8, std::uint32_t(data));
  EXPECT_EQ(Word(b, elements + 4), 530u);
}

TEST_F(KuvDocFileTest, UnknownKindIsAPlaceholderAndUnknownChunkIsKeptWithOneAlert)
{
  RecordingServices services;
  Bytes b = HexFixture("kuvdoc/placeholder-unknown-chunk.hex");
  // A second unknown chunk before the first still gives one alert in the read.
  const Bytes again(b.begin() + 188, b.begin() + 208);
  b.insert(b.begin() + 188, again.begin(), again.end());
  ASSERT_EQ(Open(b, base_, kDoc), 0);
  EXPECT_EQ(services.alerts, std::vector<std::uint32_t>{kMsgChunksGardes});
  EXPECT_EQ(base_.GetKeptChunks().size(), 2u);
  ASSERT_EQ(base_.GetNbElem(), 3u);
  // The placeholder takes number 2 itself, so the record after it stays number 3 and stored links
  // keep their meaning. Dropping the record would shift every later number.
  ElemBase* placeholder = base_.GetElem(2);
  EXPECT_NE(dynamic_cast<Groupe*>(placeholder), nullptr);
  EXPECT_TRUE(placeholder->Is(elemflag::kKilled));
  EXPECT_EQ(base_.GetElem(3)->GetIDPere(), 1u);
  EXPECT_EQ(base_.GetElem(3)->GetNaissance(), 7u);
  EXPECT_EQ(base_.GetNOFonc(), 7u);

  // Without a document nothing is shown.
  RecordingServices quiet;
  // The same bytes are read again with a null document, so the missing alerts come from that
  // argument and not from the content.
  BaseDD other;
  ASSERT_EQ(other.IBaseDD(nullptr, 0, 1), 0);
  ASSERT_EQ(Open(b, other), 0);
  EXPECT_TRUE(quiet.alerts.empty());
}

TEST_F(KuvDocFileSettingsTest, OlderDrawingChunksFillTheDrawingList)
{
  {
    SCOPED_TRACE("layouts 1 and 2");
    ASSERT_EQ(Open(HexFixture("kuvdoc/drawings-layouts-1-2.hex"), base_, kDoc), 0);
    EXPECT_TRUE(services_.alerts.empty());
    DListe* drawings = base_.GetDrawingListe();
    ASSERT_EQ(drawings->GetNbElem(), 2u);
    auto* plan = static_cast<ElemD*>(drawings->GetElement(1));
    auto* coupe = static_cast<ElemD*>(drawings->GetElement(2));
    char name[64];
    plan->GetName(name);
    EXPECT_STREQ(name, "Plan");
    // Photo and plane are compared as whole values, so a field read from the wrong place in an
    // older layout shows up even when the name is right.
    EXPECT_EQ(plan->fPhoto, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 100, XPoint2(0, 0)));
    EXPECT_EQ(plan->fPlanNormale, XVecteur3(0, 0, 1));
    EXPECT_EQ(plan->fIndexPhoto, 2u);
    EXPECT_EQ(plan->fEnvironnement, 3u);
    EXPECT_EQ(plan->fSensCoupe, 1u);
    EXPECT_EQ(plan->fCoupe, 4u);
    EXPECT_EQ(plan->fCalcul, ElemD::kCalculCoupe);
    coupe->GetName(name);
    EXPECT_STREQ(name, "Coupe");
    EXPECT_EQ(coupe->fPhoto, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 50, XPoint2(0, 0)));
    EXPECT_EQ(coupe->fCalcul, ElemD::kCalculAucun);
  }
  {
    SCOPED_TRACE("the oldest layout");
    BaseDD other;
    ASSERT_EQ(other.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(HexFixture("kuvdoc/drawings-oldest-layout.hex"), other, kDoc), 0);
    EXPECT_TRUE(services_.alerts.empty());
    DListe* drawings = other.GetDrawingListe();
    ASSERT_EQ(drawings->GetNbElem(), 1u);
    auto* vieux = static_cast<ElemD*>(drawings->GetElement(1));
    char name[64];
    vieux->GetName(name);
    EXPECT_STREQ(name, "Vieux");
    // The drawing in memory reports version 3 although it was read from the oldest layout, and its
    // calculation mode is set to none.
    EXPECT_EQ(vieux->GetVersion(), 3);
    EXPECT_EQ(vieux->fCalcul, ElemD::kCalculAucun);
  }
}

TEST_F(KuvDocFileTest, Version2SettingsColoursArePaletteIndexes)
{
  ASSERT_EQ(Open(HexFixture("kuvdoc/prm2-version2.hex"), base_), 0);
  EXPECT_EQ(base_.GetAnnexParam().fUnite, 2);
  EXPECT_EQ(base_.GetAnnexParam().fCouleurFond, Index2BColor(15));
  // Guards the check above it: if the palette mapped 15 to 15, an index stored without conversion
  // would pass unnoticed.
  EXPECT_NE(Index2BColor(15), 15u);
  EXPECT_EQ(base_.GetImposeCouleur(), 1);
  EXPECT_EQ(base_.GetCouleurImposee(), Index2BColor(3));
}

TEST_F(KuvDocFileSettingsTest, SettingsOfAnotherLengthLeaveTheDocumentSettings)
{
  // The value 7 is put in before the read, so finding it afterwards shows that the settings block
  // was left out and not merely read as a default.
  prefs_.fTriParam->fLayerOrder = 7;
  ASSERT_EQ(Open(HexFixture("kuvdoc/settings-other-length.hex"), base_, kDoc), 0);
  EXPECT_EQ(prefs_.fTriParam->fLayerOrder, 7);
  const AnnexParam& a = base_.GetAnnexParam();
  // The rest of the chunk is still taken although its settings block is passed over. Fields from
  // different parts are sampled, because one wrong skip would shift the ones behind it.
  EXPECT_EQ(a.fOutil, 31000);
  EXPECT_EQ(a.fIndexPhoto, 2);
  EXPECT_EQ(a.fCouleurFond, 0x102030u);
  EXPECT_EQ(a.fBoiteVisible, 1);
  EXPECT_EQ(a.fBoite2.z, 3.0);
  EXPECT_EQ(a.fReserve3, 100.0);
  EXPECT_EQ(a.fPhoto.fDenominator, 50);
  EXPECT_EQ(a.fNormalePlan.z, 1.0);
  EXPECT_TRUE(services_.alerts.empty());
}

TEST_F(KuvDocFileSettingsTest, SettingsChunkCarriesTheDocumentSettings)
{
  prefs_.fTriParam->fLayerOrder = 9;
  base_.GetAnnexParam().fOutil = 31001;
  const Bytes saved = Save(base_);
  // Changing the setting between save and open proves the 9 found later comes from the file;
  // without this line it would still be in prefs_ from before.
  prefs_.fTriParam->fLayerOrder = 1;
  BaseDD opened;
  ASSERT_EQ(opened.IBaseDD(nullptr, 0, 1), 0);
  ASSERT_EQ(Open(saved, opened, kDoc), 0);
  EXPECT_EQ(prefs_.fTriParam->fLayerOrder, 9);
  EXPECT_EQ(opened.GetAnnexParam().fOutil, 31001);
}

TEST_F(KuvDocFileSettingsTest, DamagedSettingsChunkIsPassedWithOneAlert)
{
  // The settings length (at 188 + 8 + 90 + 72 + 52) claims more than the chunk holds.
  Bytes b = HexFixture("kuvdoc/settings-other-length.hex");
  // The position is 410, inside the settings chunk. Only the inner length is changed, so the
  // chunk's own length still leads to the next chunk and reading can go on.
  PutWord(b, 188 + 8 + 90 + 72 + 52, 0x7FFFFFFF);
  // An unknown chunk after it is told apart: it is kept, the settings are not.
  const Bytes unknown = {'X', 'T', 'R', 'A', 0, 0, 0, 0};
  // The insertion must fall on a chunk boundary: an empty element chunk takes 12 bytes and 'FINI'
  // 4, which are the last 16. The new chunk has length 0, so its tag and length are all there is.
  b.insert(b.end() - 16, unknown.begin(), unknown.end());
  ASSERT_EQ(Open(b, base_, kDoc), 0);
  EXPECT_EQ(services_.alerts, (std::vector<std::uint32_t>{kMsgChunkInconnu, kMsgChunksGardes}));
  // Nothing of the damaged chunk is taken.
  EXPECT_EQ(base_.GetAnnexParam().fOutil, 0);
}

TEST_F(KuvDocFileTest, FileWithoutFiniEndsWithEndOfFile)
{
  // Running out of bytes is an error even when the chunks before were complete, which is how a cut
  // file is told from a finished one.
  EXPECT_EQ(Open(HexFixture("kuvdoc/no-fini.hex"), base_), platform::kFileEndOfFile);
}

TEST_F(KuvDocFileTest, InputsThatOnceCrashedOpenCleanly)
{
  RecordingServices services;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KUV_FIXTURES_DIR) / "kuvdoc")) {
    if (!entry.path().filename().string().starts_with("crash-"))
      continue;
    BaseDD base;
    ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    // The result is left unchecked on purpose of the test's scope: these inputs may be refused or
    // accepted, and the test passes as long as each call returns. New inputs are picked up by the
    // crash- prefix of their file name.
    Open(HexFixture("kuvdoc/" + entry.path().filename().string()), base, kDoc);
  }
}

TEST_F(KuvDocFileSettingsTest, EveryPrefixOfEveryFixtureFailsCleanly)
{
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KUV_FIXTURES_DIR) / "kuvdoc")) {
    if (entry.path().extension() != ".hex")
      continue;
    const Bytes whole = HexFixture("kuvdoc/" + entry.path().filename().string());
    // The full length is left out, since a complete document reads with 0. Cuts run from the empty
    // file to one byte short, which leaves only part of the 'FINI' tag. A fixture added to this
    // folder must not carry bytes after its 'FINI', or a prefix of it would be a complete
    // document.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      BaseDD base;
      ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
      EXPECT_NE(Open(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(n)), base, kDoc), 0)
          << entry.path().filename() << " cut at " << n;
    }
  }
}

// A damaged copy of the element fixture and what reading it must give.
struct Damage {
  const char* what;
  // Counted from the start of the file; the word there is replaced by value, and result is the
  // code the reader must then return.
  std::size_t at;
  std::uint32_t value;
  std::int16_t result;
};

TEST_F(KuvDocFileTest, DamagedCountsAndSizesAreBoundedByTheBytesLeft)
{
  // The values sit where 32-bit arithmetic goes wrong. A count of 0x40000000 words of 4 bytes is 0
  // in 32 bits, and 0xFFFFFFFF is -1 when taken as signed, so both would slip through a careless
  // bound. The in-memory size is the exception: a huge one still reads with 0, so it must not
  // decide how much is read.
  const Damage cases[] = {
      {"element count beyond the chunk", kData + 8, 0x7FFFFFFF, platform::kFileEndOfFile},
      {"negative element count", kData + 8, 0xFFFFFFFF, platform::kFileEndOfFile},
      {"chunk length beyond the file", kData + 4, 0x7FFFFFF0, platform::kFileEndOfFile},
      {"negative chunk length", 36, 0xFFFFFFF0, platform::kFileEndOfFile},
      {"record size beyond the chunk", kFirstRecord + kSize, 0x40000000, platform::kFileEndOfFile},
      {"record size below its header", kFirstRecord + kSize, 2, platform::kFileEndOfFile},
      {"huge in-memory size", kFirstRecord + kMemory, 0xFFFFFFF0, 0},
      {"environment count beyond the block", 72, 0x40000000, platform::kFileEndOfFile},
  };
  for (const Damage& d : cases) {
    Bytes b = HexFixture("kuvdoc/groups-junctions-actions.hex");
    PutWord(b, d.at, d.value);
    BaseDD base;
    ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    EXPECT_EQ(Open(b, base), d.result) << d.what;
  }
}

TEST_F(KuvDocFileTest, DamagedRecordsBecomePlaceholdersAndReadingGoesOn)
{
  // A history claiming more points than its record holds.
  Bytes b = HexFixture("kuvdoc/groups-junctions-actions.hex");
  PutWord(b, kSecondRecord + 84, 1000);
  ASSERT_EQ(Open(b, base_), 0);
  ASSERT_EQ(base_.GetNbElem(), 5u);
  EXPECT_TRUE(base_.GetElem(2)->Is(elemflag::kKilled));
  // The history that could not be read is not left half attached to the placeholder.
  EXPECT_FALSE(base_.GetElem(2)->HasHistorique());
  EXPECT_NE(dynamic_cast<Action*>(base_.GetElem(5)), nullptr);
  EXPECT_NE(dynamic_cast<RaccordL*>(base_.GetElem(3)), nullptr);

  // A record that says it is shorter than what its kind reads: the kind may not read on into the next.
  Bytes shorter = HexFixture("kuvdoc/groups-junctions-actions.hex");
  // A size of 20 makes the record 8 + 20 = 28 bytes long. The next lines keep those 28 and drop
  // the remaining 84 - 28 = 56, so the second record follows directly.
  PutWord(shorter, kFirstRecord + kSize, 20);
  Bytes moved(shorter.begin(), shorter.begin() + std::ptrdiff_t(kFirstRecord + 28));
  moved.insert(moved.end(), shorter.begin() + std::ptrdiff_t(kFirstRecord + 84), shorter.end());
  // The chunk length shrinks by the same 56 bytes, from 530 to 474. Otherwise the chunk would
  // reach past its records and the test would meet a different kind of damage.
  PutWord(moved, kData + 4, 530 - 56);
  BaseDD other;
  ASSERT_EQ(other.IBaseDD(nullptr, 0, 1), 0);
  ASSERT_EQ(Open(moved, other), 0);
  EXPECT_TRUE(other.GetElem(1)->Is(elemflag::kKilled));
  EXPECT_NE(dynamic_cast<Action*>(other.GetElem(5)), nullptr);
}

// The bytes of element record n (1-based) of a document: type and size words, then what the size
// word counts.
Bytes RecordBytes(const Bytes& b, std::uint32_t n)
{
  // Works on the raw bytes rather than through the reader, so it can also fetch records the reader
  // cannot interpret. An absent record, or one running past the end, gives an empty result.
  std::size_t at = ChunkAt(b, kuvtag::kData);
  if (at == std::string::npos)
    return {};
  // Passes the tag, length and count; each following step adds a record's size word plus the 8
  // bytes that word leaves out.
  at += 12;
  for (std::uint32_t i = 1; i < n && at + 8 <= b.size(); ++i)
    at += 8 + Word(b, at + 4);
  if (at + 8 > b.size() || at + 8 + Word(b, at + 4) > b.size())
    return {};
  return Bytes(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 8 + Word(b, at + 4)));
}

TEST_F(KuvDocFileTest, RecordsThatCannotBeReadAreKeptAndSavedUnchanged)
{
  Bytes damaged = HexFixture("kuvdoc/groups-junctions-actions.hex");
  // A history claiming more points than its record holds.
  PutWord(damaged, kSecondRecord + 84, 1000);
  struct Case {
    const char* what;
    Bytes file;
    std::uint32_t record;
    std::uint32_t elements;
  };
  const Case cases[] = {
      {"a kind no version of this program knows", HexFixture("kuvdoc/placeholder-unknown-chunk.hex"), 2, 3},
      {"a damaged history", damaged, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseDD base;
    ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(c.file, base), 0);
    EXPECT_EQ(base.GetUnreadRecords(), 1u);
    ASSERT_EQ(base.GetNbElem(), c.elements);
    ElemBase* kept = base.GetElem(c.record);
    EXPECT_TRUE(kept->Is(elemflag::kKilled)) << "nothing draws, picks or replays it";
    EXPECT_FALSE(kept->HasHistorique());
    base.Unlock();
    // Edits compact the database: the record is never taken for a deleted one.
    base.Compacter();
    ASSERT_EQ(base.GetNbElem(), c.elements);
    // Fetched again by number instead of through the pointer obtained before the compaction.
    EXPECT_NE(dynamic_cast<UnreadRecord*>(base.GetElem(c.record)), nullptr);
    base.Unlock();

    const Bytes saved = Save(base);
    const Bytes original = RecordBytes(c.file, c.record);
    ASSERT_FALSE(original.empty());
    // Every byte is compared, including the damaged point count of 1000: saving must not repair or
    // normalise what was not understood.
    EXPECT_EQ(RecordBytes(saved, c.record), original);

    BaseDD again;
    ASSERT_EQ(again.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(saved, again), 0);
    EXPECT_EQ(again.GetUnreadRecords(), 1u);
    EXPECT_EQ(Save(again), saved);
  }
}

TEST_F(KuvDocFileTest, LayerStatesComeFromTheLayerListNotFromTheStoredBits)
{
  struct Case {
    const char* what;
    std::int16_t state;
    bool visible;
    bool unlocked;
  };
  const Case cases[] = {
      {"hidden layer", ECalque::kHidden, false, false},
      {"locked layer", ECalque::kLocked, true, false},
      {"shown layer", ECalque::kShown, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseDD base;
    ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(HexFixture("kuvdoc/groups-junctions-actions.hex"), base), 0);
    static_cast<ECalque*>(base.GetListeCalque()->GetElement(2))->SetState(c.state);
    base.GetListeCalque()->Unlock();
    ElemBase* e = base.GetElem(1);
    // The layer is set before the bits are forced, so the contradictory bits below are what the
    // element holds when it is saved.
    e->SetCalque(2);
    // Stored bits that say the opposite of the layer list.
    e->FlagOFF(elemflag::kLayerVisible | elemflag::kLayerUnlocked);
    // Both bits were cleared just above, so this sets exactly the inverse of what is expected. For
    // the locked layer, visible stays off and unlocked goes on; after reading, visible must be on
    // and unlocked off.
    e->FlagON((c.visible ? 0u : elemflag::kLayerVisible) | (c.unlocked ? 0u : elemflag::kLayerUnlocked) |
              elemflag::kSelected);
    base.Unlock();
    const Bytes saved = Save(base);

    BaseDD read;
    ASSERT_EQ(read.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(saved, read), 0);
    ElemBase* r = read.GetElem(1);
    EXPECT_EQ(r->Is(elemflag::kLayerVisible), c.visible);
    EXPECT_EQ(r->Is(elemflag::kLayerUnlocked), c.unlocked);
    // The selection is checked only for hidden and locked layers; for the shown layer the test
    // makes no claim about it.
    if (!c.unlocked) {
      EXPECT_FALSE(r->Is(elemflag::kSelected)) << "an element of a locked or hidden layer cannot stay selected";
    }
    read.Unlock();
  }
}

TEST_F(KuvDocFileTest, DamagedLinksAreMended)
{
  struct Links {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  const Links cases[] = {
      {"father beyond the records", kSecondRecord + kFather, 99},
      {"father loop 1 -> 2 -> 1", kFirstRecord + kFather, 2},
      {"own mother", kSecondRecord + kMother, 2},
  };
  for (const Links& c : cases) {
    Bytes b = HexFixture("kuvdoc/groups-junctions-actions.hex");
    PutWord(b, c.at, c.value);
    BaseDD base;
    ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(b, base), 0) << c.what;
    // Every father walk ends, within the records, and every chain names only records.
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
      std::uint32_t steps = 0;
      // The limit on steps ends the walk even if a loop is left. With five records a sound chain
      // takes at most 5 steps, while a loop runs on to 6 and fails the check below.
      for (std::uint32_t x = id; x != 0 && steps <= base.GetNbElem(); ++steps)
        x = base.GetElem(x)->GetIDPere();
      EXPECT_LE(steps, base.GetNbElem()) << c.what;
      ElemBase* e = base.GetElem(id);
      // Zero means no link and passes. The other half of the condition rejects an element that
      // names itself, as in the third case.
      for (std::uint32_t link : {e->GetIDPere(), e->GetIDMere(), e->GetIDFils(), e->GetIDFrereP(), e->GetIDFrereM()})
        EXPECT_TRUE(link <= base.GetNbElem() && link != id) << c.what;
    }
    // Children counted through the chains match the records naming a parent.
    std::uint32_t named = 0, chained = 0;
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
      ElemBase* e = base.GetElem(id);
      // A record counts once for each different parent it names, so one with father 2 and mother 1
      // counts twice, and one with the same element as both counts once. That matches how often it
      // should turn up in the chains walked below.
      named += (e->GetIDPere() != 0) + (e->GetIDMere() != 0 && e->GetIDMere() != e->GetIDPere());
      for (ElemBase* c = e->GetFirstEnfant(); c; c = e->GetNextEnfant(c))
        ++chained;
    }
    EXPECT_EQ(chained, named) << c.what;
  }
}

TEST_F(KuvDocFileTest, StampsNearTheTopDoNotWrapTheOperationNumber)
{
  Bytes b = HexFixture("kuvdoc/groups-junctions-actions.hex");
  PutWord(b, kFirstRecord + kBirth, 0xFFFFFFFF);
  ASSERT_EQ(Open(b, base_), 0);
  // One more than 0xFFFFFFFF would be 0, and the next operation would look older than every
  // element. The number is therefore held at 0xFFFFFFFE, which leaves 0xFFFFFFFF for the next
  // undoable operation.
  EXPECT_EQ(base_.GetNOFonc(), 0xFFFFFFFEu);
  EXPECT_EQ(base_.GetLastUndoFonc(), 0xFFFFFFFFu);
}

TEST_F(KuvDocFileTest, ForeignHeaderIsRefused)
{
  Bytes b = HexFixture("kuvdoc/empty-base.hex");
  // Byte 8 begins the third header word, the stored 'DATA'; the first two words stay intact, so
  // matching them alone is not enough for a file to be accepted.
  b[8] = 'X';
  EXPECT_EQ(Open(b, base_), kKuvEnteteEtranger);
}

TEST_F(KuvDocFileTest, ViewStateIsCapturedFromTheDrawing)
{
  RecordingServices services;
  // Only an address that is not null, like kDoc; it points to no object and must not be
  // dereferenced.
  services.drawing = reinterpret_cast<TDessin*>(0x2000);
  services.drawingIndex = 3;
  services.drawingCamera.fNumerator = 9;
  base_.SetAnnexparam(kDoc);
  EXPECT_EQ(base_.GetAnnexParam().fIndexPhoto, 3);
  EXPECT_EQ(base_.GetAnnexParam().fPhoto.fNumerator, 9);
}

TEST_F(KuvDocFileTest, EnvironmentReportNamesTheWritingProgram)
{
  // OutputPath is called for its side effect of creating the parent folder; the report gets a
  // folder of its own inside it because WriteTexte is given a folder and the file name is fixed.
  const auto folder = OutputPath("env").parent_path() / "env";
  std::filesystem::create_directories(folder);
  gFileEntete.WriteTexte(folder);
  std::ifstream in(folder / "KUV_ENV.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Searching for whole lines checks spacing and line ends but leaves the order of the lines open.
  // If the report were missing, the text would be empty and each search would fail.
  EXPECT_NE(text.find("KuV Version     : Mac \n"), std::string::npos);
  EXPECT_NE(text.find("KuV Numero      : 3\n\n"), std::string::npos);
  EXPECT_NE(text.find("Vendeur Hard    : Lnux\n"), std::string::npos);
  EXPECT_NE(text.find("Font            : 0x       0\n"), std::string::npos);
}

TEST_F(KuvDocFileSettingsTest, UnknownChunksAreWrittenBackAfterTheSameKnownChunk)
{
  const Bytes original = HexFixture("kuvdoc/unknown-chunks-kept.hex");
  ASSERT_EQ(Open(original, base_, kDoc), 0);
  EXPECT_EQ(services_.alerts, std::vector<std::uint32_t>{kMsgChunksGardes}) << "one alert, for both";
  EXPECT_EQ(base_.GetNbElem(), 1u);
  EXPECT_TRUE(base_.ElementsRead());

  const Bytes saved = Save(base_);
  const std::vector<std::uint32_t> tags = ChunkTags(saved);
  // Guards the fixed indexes below, including the one counted from the end.
  ASSERT_GE(tags.size(), 5u);
  EXPECT_EQ(tags[0], kuvtag::kEnvironnement);
  EXPECT_EQ(tags[1], std::uint32_t('NEW1')) << "right after the environment block, as it stood";
  EXPECT_EQ(tags[2], std::uint32_t('PRM8'));
  EXPECT_EQ(tags[tags.size() - 2], kuvtag::kData);
  EXPECT_EQ(tags.back(), std::uint32_t('NEW2')) << "right after the elements, as it stood";
  for (std::uint32_t tag : {std::uint32_t('NEW1'), std::uint32_t('NEW2')}) {
    ASSERT_FALSE(ChunkBytes(original, tag).empty());
    EXPECT_EQ(ChunkBytes(saved, tag), ChunkBytes(original, tag));
  }

  // The lists alone, as a nested base writes them: the kept chunks come with them and are counted
  // in the size written before them.
  const Bytes lists = Written([this](TKuvFile* file) { return base_.WriteListes(file); });
  std::int32_t size = 0;
  base_.DoNeedDiskListesSpace(size);
  EXPECT_EQ(lists.size(), std::size_t(size));
  const Bytes first = ChunkBytes(original, 'NEW1'), last = ChunkBytes(original, 'NEW2');
  ASSERT_GE(lists.size(), first.size() + last.size() + 4);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), lists.begin()));
  // 'FINI' is the last 4 bytes, so the kept chunk must end just before it. The first kept chunk
  // opens the lists because the environment and settings chunks, between which it stands in a full
  // document, are not part of them.
  EXPECT_TRUE(std::equal(last.begin(), last.end(), lists.end() - 4 - std::ptrdiff_t(last.size())));
}

TEST_F(KuvDocFileSettingsTest, ADocumentWithoutItsElementChunkSaysSoAndKeepsWhatItHeld)
{
  const Bytes whole = HexFixture("kuvdoc/wall-opening.hex");
  Bytes renamed = whole;
  // Confirms that the element chunk directly follows the environment block in this fixture; the
  // rename and the cut below both depend on that offset.
  ASSERT_EQ(Word(renamed, kData), kuvtag::kData);
  PutWord(renamed, kData, 'DATB');
  Bytes missing(whole.begin(), whole.begin() + std::ptrdiff_t(kData));
  // The last 4 bytes are 'FINI'. Putting them back makes a properly ended document that lacks its
  // elements, rather than a cut file, which would fail with end of file.
  missing.insert(missing.end(), whole.end() - 4, whole.end());
  struct Case {
    const char* what;
    Bytes file;
    bool elementsRead;
    std::uint32_t elements;
  };
  const Case cases[] = {
      {"the whole file", whole, true, 2},
      {"its element chunk renamed", renamed, false, 0},
      {"no element chunk", missing, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseDD base;
    ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(c.file, base, kDoc), 0);
    // Opening returns 0 in all three cases, and an empty drawing also has no elements, so this
    // answer is the only one that tells a missing element chunk from an empty one.
    EXPECT_EQ(base.ElementsRead(), c.elementsRead);
    EXPECT_EQ(base.GetNbElem(), c.elements);
  }

  // The renamed chunk, with the wall and the opening in it, goes into the next file written.
  ASSERT_EQ(Open(renamed, base_, kDoc), 0);
  const Bytes saved = Save(base_);
  ASSERT_FALSE(ChunkBytes(renamed, 'DATB').empty());
  EXPECT_EQ(ChunkBytes(saved, 'DATB'), ChunkBytes(renamed, 'DATB'));
}

TEST_F(KuvDocFileTest, AKeptRecordsLinksFollowTheCompactionOfAnErase)
{
  // Record 2 is kept unread; its stored links name 3 (first child) and, in the second case, 1 as
  // its father, the element erased.
  Bytes fatherErased = HexFixture("kuvdoc/unread-parent-after-known.hex");
  // Uses the same second-record offset as the other fixture, so the first record here must also be
  // 84 bytes long.
  PutWord(fatherErased, kSecondRecord + kFather, 1);
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"a child after it", HexFixture("kuvdoc/unread-parent-after-known.hex")},
      {"a child after it and the erased element as its father", fatherErased},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseDD base;
    ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(c.file, base), 0);
    ASSERT_EQ(base.GetNbElem(), 3u);
    ASSERT_EQ(base.GetUnreadRecords(), 1u);
    base.GetElem(1)->FlagON(elemflag::kPickableSelected);
    base.Unlock();
    // Erasing number 1 moves 2 to 1 and 3 to 2. The kept record has to follow that renumbering
    // although its content was never interpreted, so its link fields need the same treatment as
    // those of known elements.
    base.Effacer(1);
    ASSERT_EQ(base.GetNbElem(), 2u);
    EXPECT_NE(dynamic_cast<UnreadRecord*>(base.GetElem(1)), nullptr);
    EXPECT_EQ(base.GetElem(2)->GetIDPere(), 1u);
    base.Unlock();

    const Bytes saved = Save(base);
    const Bytes parent = RecordBytes(saved, 1), child = RecordBytes(saved, 2);
    // The length checks come before Word because Word does not test its offset; kFirstChild + 4 is
    // 38 bytes.
    ASSERT_GE(parent.size(), kFirstChild + 4);
    ASSERT_GE(child.size(), kFather + 4);
    // The stored 3 must have become 2 in the kept bytes themselves. Written back unchanged, it
    // would name a record that no longer exists.
    EXPECT_EQ(Word(parent, kFirstChild), 2u) << "the kept record's child is the child's new number";
    EXPECT_EQ(Word(parent, kFather), 0u) << "a link to the erased element names nothing";
    EXPECT_EQ(Word(child, kFather), 1u);

    BaseDD again;
    ASSERT_EQ(again.IBaseDD(nullptr, 0, 1), 0);
    ASSERT_EQ(Open(saved, again), 0);
    ASSERT_EQ(again.GetNbElem(), 2u);
    EXPECT_EQ(again.GetUnreadRecords(), 1u);
    // Reading the saved file again shows that the rewritten links agree with each other and needed
    // no mending that would change the family.
    EXPECT_EQ(again.GetElem(2)->GetIDPere(), 1u);
    again.Unlock();
  }
}

}  // namespace
