// Preference records: the settings sequence against the records' sizes, whole round trips of the
// document and application preferences, failed reads, the snap switches, the display defaults, the
// layout defaults, layers in use and the shared angles.
#include "database/Preference.h"

#include "DocumentDoubles.h"
#include "database/ElemParams.h"
#include "database/OutputParams.h"
#include "database/Param.h"
#include "database/Photo.h"
#include "database/PrefRecords.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/ColorMaps.h"
#include "foundation/Fontes.h"
#include "foundation/StreamBytes.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"
#include "platform/ScriptedDialogServer.h"
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using streambytes::Append;
using streambytes::Bytes;
using streambytes::ReadFrom;
using streambytes::Written;

namespace {

// Gives the bytes of a value as they lie in memory, which is the file's order on a little-endian
// machine. The type sets the width, so callers name it where it matters: Le<std::int16_t>(1) is 1,
// 0.
template <class T>
Bytes Le(T v)
{
  Bytes b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// Asks one record for its stored size. DoNeedDiskSpace adds to its argument, hence the zero at the
// start.
template <class R>
std::int32_t SizeOf(R& record)
{
  std::int32_t total = 0;
  record.DoNeedDiskSpace(total);
  return total;
}

// The records alone, without file header, 'LSTP' or end tags. Comparing two such results compares
// every stored setting at once, including those a test does not name.
Bytes SettingsOf(PreferenceDoc& prefs)
{
  return Written([&](TKuvFile* f) { return prefs.WriteParam(f); });
}

// The complete application file, from the 'pref' header to the 'FINI' tag.
Bytes FileOf(PreferenceApp& prefs)
{
  return Written([&](TKuvFile* f) { return prefs.Write(f); });
}

class PreferenceTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The colour tables come first because colour defaults are taken from them, as the comparisons
    // with ColorFromClut show. A failed ASSERT in SetUp keeps the test body from running.
    InitColorMaps();
    ASSERT_EQ(doc_.InitPreference(nullptr), 0);
  }

  PreferenceDoc doc_;
};

TEST_F(PreferenceTest, TheSettingsSequenceAddsUpTheRecordsTables)
{
  // The size is written out by hand and set against what the record announces, so a field added to
  // or dropped from one record fails under that record's name.
  struct Row {
    const char* name;
    std::int32_t size;
    std::function<std::int32_t(PreferenceDoc&)> announced;
  };
  // The stored records in file order, with the sizes their tables give.
  const Row rows[] = {
      {"ElemParam", 48, [](PreferenceDoc& p) { return SizeOf(*p.fElemParam); }},
      {"BlocParam", 229, [](PreferenceDoc& p) { return SizeOf(*p.fBlocParam); }},
      {"OuvParam", 178, [](PreferenceDoc& p) { return SizeOf(*p.fOuvParam); }},
      {"PntBParam", 144, [](PreferenceDoc& p) { return SizeOf(*p.fPntBParam); }},
      {"Acc3Param", 214, [](PreferenceDoc& p) { return SizeOf(*p.fAcc3Param); }},
      {"Acc2Param", 114, [](PreferenceDoc& p) { return SizeOf(*p.fAcc2Param); }},
      {"HuiParam", 118, [](PreferenceDoc& p) { return SizeOf(*p.fHuiParam); }},
      {"MltFaceParam", 48, [](PreferenceDoc& p) { return SizeOf(*p.fMltFaceParam); }},
      {"SegParam", 164, [](PreferenceDoc& p) { return SizeOf(*p.fSegParam); }},
      {"CercleParam", 144, [](PreferenceDoc& p) { return SizeOf(*p.fCercleParam); }},
      {"ContourParam", 2224, [](PreferenceDoc& p) { return SizeOf(*p.fContourParam); }},
      {"TexteParam", 175, [](PreferenceDoc& p) { return SizeOf(*p.fTexteParam); }},
      {"CotaParam", 169, [](PreferenceDoc& p) { return SizeOf(*p.fCotaParam); }},
      {"RaccordParam", 73, [](PreferenceDoc& p) { return SizeOf(*p.fRaccordParam); }},
      {"Trame", 252, [](PreferenceDoc& p) { return SizeOf(*p.fTrame); }},
      {"ProjParam", 52, [](PreferenceDoc& p) { return SizeOf(*p.fProjParam); }},
      {"GreenParam", 55, [](PreferenceDoc& p) { return SizeOf(*p.fGreenParam); }},
      {"PrefSnap", 10, [](PreferenceDoc& p) { return SizeOf(*p.fPrefSnap); }},
      {"PrefAff", 62, [](PreferenceDoc& p) { return SizeOf(*p.fPrefAff); }},
      {"ElargirBlocParam", 48, [](PreferenceDoc& p) { return SizeOf(*p.fElargirBlocParam); }},
      {"SelectParam", 187, [](PreferenceDoc& p) { return SizeOf(*p.fSelectParam); }},
      {"PersParam", 184, [](PreferenceDoc& p) { return SizeOf(*p.fPersParam); }},
      {"CoupeParam", 421, [](PreferenceDoc& p) { return SizeOf(*p.fCoupeParam); }},
      {"PrintingParam", 207, [](PreferenceDoc& p) { return SizeOf(*p.fPrintingParam); }},
      {"RotParam", 84, [](PreferenceDoc& p) { return SizeOf(*p.fRotParam); }},
      {"DepParam", 108, [](PreferenceDoc& p) { return SizeOf(*p.fDepParam); }},
      {"BaseParam", 1, [](PreferenceDoc& p) { return SizeOf(*p.fBaseParam); }},
      {"WindowParam", 502, [](PreferenceDoc& p) { return SizeOf(*p.fWindowParam); }},
      {"TriParam", 6, [](PreferenceDoc& p) { return SizeOf(*p.fTriParam); }},
  };
  std::int32_t tables = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.announced(doc_), row.size);
    tables += row.size;
  }
  // Adds the hand-written sizes, so a slip in the table itself is noticed. The announced total and
  // the number of bytes really written must then come to the same 6221.
  EXPECT_EQ(tables, 6221);

  std::int32_t sequence = 0;
  doc_.DoNeedDiskSpaceParam(sequence);
  EXPECT_EQ(sequence, 6221);
  EXPECT_EQ(SettingsOf(doc_).size(), std::size_t(sequence));

  // The settings chunk: 90 bytes before the camera, the camera, the working plane, the command and
  // the settings length, then the settings, then the page setup (mark, paper width and height,
  // orientation, whether the print origin was chosen).
  Photo camera;
  // DoNeedDiskSpace adds the camera to the 90 already counted. The other parts come to 90 + 56 +
  // 6221 + 22 = 6389, so the expected 6461 leaves 72 bytes for the camera.
  std::int32_t chunk = 90;
  camera.DoNeedDiskSpace(chunk);
  chunk += 24 + 24 + 4 + 4 + sequence + 4 + 8 + 8 + 1 + 1;
  EXPECT_EQ(chunk, 6461);
}

TEST_F(PreferenceTest, TheSettingsSequenceReadsBackWhole)
{
  // The changed fields are spread from the first record of the sequence to the last, so a record
  // read at the wrong place or with the wrong length disturbs at least one of them.
  doc_.fElemParam->fReference.Set(31);
  doc_.fBlocParam->fWidth = EULBDD(25000);
  doc_.fContourParam->fName.SetStr("Kitchen");
  doc_.fTrame->fType = Trame::kPolaire;
  doc_.fTrame->fOrigineX = ELBDD(-1234.5);
  doc_.fTrame->fPasAngle.SetAngleDegres(7.5);
  doc_.fTrame->fCalage = 1;
  doc_.fTrame->fReserve = EShort(-3);
  doc_.fPrefSnap->fHist = 1;
  doc_.fPrefSnap->fZSnap = 1;
  doc_.fPrefSnap->fFly = 0;
  doc_.fPrefAff->fModes[11] = PrefAff::kCache;
  doc_.fPrefAff->fForceCouleur = 1;
  doc_.fPrefAff->fCouleur = EULong(0x00102030);
  doc_.fPersParam->fShadowMode = 2;
  doc_.fCoupeParam->fPlaneCount = EShort(3);
  doc_.fPrintingParam->fFrameShown = 1;
  doc_.fWindowParam->fRects[3].left = 44;
  doc_.fTriParam->fSectionOrder = 2;
  Bytes written = SettingsOf(doc_);

  PreferenceDoc read;
  ASSERT_EQ(read.InitPreference(nullptr), 0);
  // Makes sure the changes show in the stored bytes; otherwise the comparison after reading would
  // pass with the defaults.
  ASSERT_NE(SettingsOf(read), written);
  std::int32_t after = 0;
  Bytes file = written;
  Append(file, Le<std::int32_t>('LSTP'));
  ASSERT_EQ(ReadFrom(file, [&](TKuvFile* f) { return std::int16_t(read.ReadParam(f) | f->Read(&after)); }), 0);
  // Getting the tag back means that the settings took exactly their own bytes, neither stopping
  // short nor running into what follows.
  EXPECT_EQ(after, std::int32_t('LSTP'));
  // Covers every stored field; the checks after it name a few so that a failure is easier to
  // place.
  EXPECT_EQ(SettingsOf(read), written);
  EXPECT_EQ(read.fTrame->fType, Trame::kPolaire);
  EXPECT_EQ(double(read.fTrame->fOrigineX), -1234.5);
  EXPECT_EQ(read.fPrefSnap->fFly, 0);
  EXPECT_EQ(read.fPrefAff->fModes[11], PrefAff::kCache);
  EXPECT_EQ(std::uint32_t(read.fPrefAff->fCouleur), 0x00102030u);
}

TEST_F(PreferenceTest, AShortSequenceIsAFailureAndChangesNoRecord)
{
  // Both values differ from the defaults and lie in records well before the cut, so they would
  // show if reading changed records as it went along.
  doc_.fTrame->fType = Trame::kTriangulaire;
  doc_.fPrefSnap->fSnap = 1;
  Bytes whole = SettingsOf(doc_);
  // TriParam, the last record, takes 6 bytes, so the other 28 are all there in full.
  Bytes written(whole.begin(), whole.end() - 6);  // one record short

  PreferenceDoc read;
  ASSERT_EQ(read.InitPreference(nullptr), 0);
  Bytes before = SettingsOf(read);
  EXPECT_NE(ReadFrom(written, [&](TKuvFile* f) { return read.ReadParam(f); }), 0);
  // All or nothing: although the earlier records could be read, none may take its new value once
  // the sequence turns out short.
  EXPECT_EQ(SettingsOf(read), before);
  EXPECT_EQ(read.fTrame->fType, Trame::kRectangulaire);
}

TEST_F(PreferenceTest, ASequenceWithoutItsRecordsReadsAndWritesNothing)
{
  // Without InitPreference the record pointers are empty, and the sequence must cope with that.
  PreferenceDoc empty;
  std::int16_t code = 0;
  EXPECT_TRUE(Written([&](TKuvFile* f) { return empty.WriteParam(f); }, &code).empty());
  EXPECT_NE(code, 0);
  // The bytes offered are good ones, so the failure can only come from the missing records.
  EXPECT_NE(ReadFrom(SettingsOf(doc_), [&](TKuvFile* f) { return empty.ReadParam(f); }), 0);
  std::int32_t size = 0;
  empty.DoNeedDiskSpaceParam(size);
  EXPECT_EQ(size, 0);
}

TEST_F(PreferenceTest, ARecordThatCannotBeMadeStopsTheDefaultsThere)
{
  // The outline record is the first of the sequence too large for this much memory.
  platform::LimitMemoryForTesting(sizeof(ContourParam) - 1);
  // Made under the limit, one byte too small for ContourParam. The records before it in the
  // sequence are smaller and still fit.
  PreferenceDoc prefs;
  std::int16_t code = prefs.InitPreference(nullptr);
  platform::LimitMemoryForTesting(0);
  EXPECT_EQ(code, 1);
  // Records are made in file order. CercleParam comes just before the outline and exists;
  // everything after it stays null, even TriParam, which needs only 6 bytes on disk.
  EXPECT_NE(prefs.fCercleParam, nullptr);
  EXPECT_EQ(prefs.fContourParam, nullptr);
  EXPECT_EQ(prefs.fTexteParam, nullptr);
  EXPECT_EQ(prefs.fTriParam, nullptr);
  std::int16_t written = 0;
  // An incomplete set writes nothing at all, not even the records that were made, because a
  // partial sequence could not be read back.
  EXPECT_TRUE(Written([&](TKuvFile* f) { return prefs.WriteParam(f); }, &written).empty());
  EXPECT_NE(written, 0);
  // The layer question must still get its answer while some records are null.
  EXPECT_TRUE(prefs.UseCalque(1));
}

TEST_F(PreferenceTest, DocumentDefaultsAndTheLayoutOnes)
{
  EXPECT_EQ(doc_.fEchelleNumerateur, 1);
  EXPECT_EQ(doc_.fEchelleDenominateur, 5000);
  EXPECT_STREQ(doc_.fRecherche.GetPtr(), "") << "the layers page opens on every layer";
  EXPECT_EQ(doc_.fRedessinCalque, 1);
  EXPECT_EQ(doc_.fRecalculDessin, 1);
  EXPECT_EQ(doc_.fPrintingParam->fFrameShown, 0);
  EXPECT_NE(doc_.fOpenGLParam, nullptr);

  RecordingServices services;
  // Set before InitPreference, which chooses between the two sets of defaults: here 1 to 50 with
  // the frame shown, against 1 to 5000 without it.
  services.layout = true;
  PreferenceDoc layout;
  ASSERT_EQ(layout.InitPreference(SomeDocument()), 0);
  EXPECT_EQ(layout.fDoc, SomeDocument());
  EXPECT_EQ(layout.fEchelleNumerateur, 1);
  EXPECT_EQ(layout.fEchelleDenominateur, 50);
  EXPECT_EQ(layout.fPrintingParam->fFrameShown, 1);
  EXPECT_EQ(double(layout.fTrame->fPasX), 1000);
  EXPECT_EQ(double(layout.fTrame->fPasY), 1000);
  EXPECT_EQ(double(layout.fTrame->fPasZ), 1000);
  EXPECT_EQ(double(layout.fTrame->fPasTriangle), 100000);
}

TEST_F(PreferenceTest, LayersInUseByTheElementRecords)
{
  struct Case {
    std::uint16_t layer;
    bool used;
  };
  // Layers 7 and 3 are in use only because these two records name them, while 4 is named by none
  // and must come out free.
  doc_.fTexteParam->fLayer = EUShort(7);
  doc_.fElemParam->fLayer = EUShort(3);
  const Case cases[] = {{1, true}, {2, true}, {3, true}, {7, true}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(doc_.UseCalque(c.layer), c.used);
  }
  PreferenceDoc empty;
  // Layer 1 counts as used even with no records. Layer 2 does not, so its use in the cases above
  // comes from the default records.
  EXPECT_TRUE(empty.UseCalque(1));
  EXPECT_FALSE(empty.UseCalque(2));
}

TEST_F(PreferenceTest, SnapSwitches)
{
  PrefSnap snap;
  EXPECT_EQ(snap.fSnapExtremite, 1);
  EXPECT_EQ(snap.fFly, 1);
  EXPECT_EQ(snap.fAutoHist, 1);
  // The fields are unsigned bytes, so a sum of zero means that each one is zero.
  EXPECT_EQ(snap.fHist + snap.fSnap + snap.fXSnap + snap.fOSnap + snap.fLSnap + snap.fPSnap + snap.fSnapOuverture +
                snap.fSnapGreen1 + snap.fSnapGreen2 + snap.fZSnap + snap.fSnapPointOuverture + snap.fVSnap,
            0);

  // Ties a mask bit to its field and its switch method through member pointers, so one loop can
  // check them all. The swap is null for the two opening switches, which are tested by mask alone.
  struct Bit {
    std::uint32_t mask;
    std::uint8_t PrefSnap::*field;
    void (PrefSnap::*swap)();
  };
  const Bit bits[] = {
      {PrefSnap::kMaskHist, &PrefSnap::fHist, &PrefSnap::SwapHist},
      {PrefSnap::kMaskSnap, &PrefSnap::fSnap, &PrefSnap::SwapSnap},
      {PrefSnap::kMaskXSnap, &PrefSnap::fXSnap, &PrefSnap::SwapXSnap},
      {PrefSnap::kMaskOSnap, &PrefSnap::fOSnap, &PrefSnap::SwapOSnap},
      {PrefSnap::kMaskExtremite, &PrefSnap::fSnapExtremite, &PrefSnap::SwapSnapExtremite},
      {PrefSnap::kMaskLSnap, &PrefSnap::fLSnap, &PrefSnap::SwapLSnap},
      {PrefSnap::kMaskPSnap, &PrefSnap::fPSnap, &PrefSnap::SwapPSnap},
      {PrefSnap::kMaskZSnap, &PrefSnap::fZSnap, &PrefSnap::SwapZSnap},
      {PrefSnap::kMaskOuverture, &PrefSnap::fSnapOuverture, nullptr},
      {PrefSnap::kMaskPointOuverture, &PrefSnap::fSnapPointOuverture, nullptr},
      {PrefSnap::kMaskGreen1, &PrefSnap::fSnapGreen1, &PrefSnap::SwapSnapGreen1},
      {PrefSnap::kMaskGreen2, &PrefSnap::fSnapGreen2, &PrefSnap::SwapSnapGreen2},
      {PrefSnap::kMaskVSnap, &PrefSnap::fVSnap, &PrefSnap::SwapVSnap},
  };
  for (const Bit& b : bits) {
    SCOPED_TRACE(b.mask);
    PrefSnap s;
    // Set against its default of 1, to show that IPrefSnap leaves this field alone; the automatic
    // history has no mask bit either and keeps its 1.
    s.fFly = 0;
    ASSERT_EQ(s.IPrefSnap(b.mask), 0);
    // The mask gives the complete state, not an addition: fSnapExtremite is on by default and must
    // go off for every mask but its own.
    for (const Bit& other : bits)
      EXPECT_EQ(s.*other.field, other.mask == b.mask ? 1 : 0);
    EXPECT_EQ(s.fFly, 0);
    EXPECT_EQ(s.fAutoHist, 1);
    // Swapped twice, because the first call must clear the switch and the second must set it
    // again.
    if (b.swap) {
      (s.*b.swap)();
      EXPECT_EQ(s.*b.field, 0);
      (s.*b.swap)();
      EXPECT_EQ(s.*b.field, 1);
    }
  }
  snap.SwapAutoHist();
  EXPECT_EQ(snap.fAutoHist, 0);
}

TEST_F(PreferenceTest, SnapSwitchesStoreTenBytesAndForgetTheOthers)
{
  // History, snapping, X, O, end points, L, P, Z, snap while moving, automatic history.
  const Bytes stored{1, 0, 1, 1, 0, 0, 1, 1, 0, 0};
  PrefSnap snap;
  // Turns on all thirteen masked switches, so each 0 found after reading was put there by Read.
  snap.IPrefSnap(~0u);
  ASSERT_EQ(ReadFrom(stored, [&](TKuvFile* f) { return snap.Read(f); }), 0);
  EXPECT_EQ(snap.fHist, 1);
  EXPECT_EQ(snap.fSnap, 0);
  EXPECT_EQ(snap.fXSnap, 1);
  EXPECT_EQ(snap.fOSnap, 1);
  EXPECT_EQ(snap.fSnapExtremite, 0);
  EXPECT_EQ(snap.fLSnap, 0);
  EXPECT_EQ(snap.fPSnap, 1);
  EXPECT_EQ(snap.fZSnap, 1);
  EXPECT_EQ(snap.fFly, 0);
  EXPECT_EQ(snap.fAutoHist, 0);
  // These five have no byte in the file. Read clears them instead of leaving the ones set above.
  EXPECT_EQ(snap.fSnapGreen1 + snap.fSnapGreen2 + snap.fVSnap + snap.fSnapOuverture + snap.fSnapPointOuverture, 0);
  EXPECT_EQ(Written([&](TKuvFile* f) { return snap.Write(f); }), stored);
  EXPECT_EQ(SizeOf(snap), PrefSnap::kDiskSize);
}

TEST_F(PreferenceTest, DisplayDefaultsStoreModesSwitchesAndColour)
{
  PrefAff aff;
  EXPECT_EQ(aff.fAuto, 1);
  EXPECT_EQ(aff.fForceCouleur, 0);
  EXPECT_EQ(std::uint32_t(aff.fCouleur), ColorFromClut(0));
  for (std::int32_t mode : aff.fModes)
    EXPECT_EQ(mode, PrefAff::kComplet);

  Bytes stored;
  // The modes run 0, 1, 2 and start over, so entry 2 holds 2 (kCache) and entry 4 holds 1
  // (kSimplifie). Twelve modes of 4 bytes, two switches and three colour words make 48 + 2 + 12 =
  // 62 bytes.
  for (std::int32_t i = 0; i < PrefAff::kFamilles; ++i)
    Append(stored, Le<std::int32_t>(i % 3));
  // The two switches, automatic and forced colour, each the opposite of its default.
  stored.insert(stored.end(), {0, 1});
  Append(stored, Le<std::uint32_t>(0x00FF8000));
  // The colour is stored as value, lowest and highest allowed. The unusual minimum of 16 shows
  // that the bounds are read too and not just skipped.
  Append(stored, Le<std::uint32_t>(16));
  Append(stored, Le<std::uint32_t>(0x00FFFFFF));
  ASSERT_EQ(stored.size(), std::size_t(PrefAff::kDiskSize));
  ASSERT_EQ(ReadFrom(stored, [&](TKuvFile* f) { return aff.Read(f); }), 0);
  EXPECT_EQ(aff.fModes[2], PrefAff::kCache);
  EXPECT_EQ(aff.fModes[4], PrefAff::kSimplifie);
  EXPECT_EQ(aff.fAuto, 0);
  EXPECT_EQ(aff.fForceCouleur, 1);
  EXPECT_EQ(std::uint32_t(aff.fCouleur), 0x00FF8000u);
  EXPECT_EQ(aff.fCouleur.Min(), 16);
  EXPECT_EQ(Written([&](TKuvFile* f) { return aff.Write(f); }), stored);
  EXPECT_EQ(SizeOf(aff), PrefAff::kDiskSize);
}

TEST_F(PreferenceTest, SharedAnglesAndCoordinateBounds)
{
  // Has to run before the shared values are looked at. The comparisons are exact, with no
  // tolerance.
  ASSERT_EQ(InitGlobals(), 0);
  EXPECT_EQ(gAngleMin.GetAngleRadian(), -kPi);
  EXPECT_EQ(gAngleMin.GetAngleIntervalleMini(), -kPi);
  EXPECT_EQ(gAngleZero.GetAngleRadian(), 0);
  // Zero has the same interval start as the smallest angle, -kPi, whereas gAngleMax starts its
  // interval at its own value, kPi.
  EXPECT_EQ(gAngleZero.GetAngleIntervalleMini(), -kPi);
  EXPECT_EQ(gAngleMax.GetAngleRadian(), kPi);
  EXPECT_EQ(gAngleMax.GetAngleIntervalleMini(), kPi);
  EXPECT_EQ(gLBDDMin, -1e20);
  EXPECT_EQ(gLBDDMax, 1e20);
}

// Works on an object of its own and leaves gPref alone; a test that needs these preferences in
// force installs them and puts the old pointer back.
class ApplicationPreferences : public testing::Test {
protected:
  void SetUp() override
  {
    InitColorMaps();
    ASSERT_EQ(app_.InitPreference(), 0);
  }

  PreferenceApp app_;
};

TEST_F(ApplicationPreferences, CurrentUnitIsTheOneInUse)
{
  // Nothing but the database is registered: its answer comes from the application preferences.
  struct Case {
    const char* name;
    bool installed;
    std::uint32_t current;
  };
  Case const cases[] = {
      {"default unit current", true, 1},
      {"another unit current", true, 7},
      {"no application preferences", false, 7},
  };
  // Kept so that gPref does not go on pointing at app_, which ends with the test.
  PreferenceApp* const previous = gPref;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    app_.fUnite = EULong(c.current);
    gPref = c.installed ? &app_ : nullptr;
    // The default unit, the other current one with its neighbour, and the last of the 26, so an
    // answer that is off by one would be seen.
    for (std::uint32_t id : {1u, 6u, 7u, 26u}) {
      ElemListe* unit = app_.fUnites->GetElement(id);
      ASSERT_NE(unit, nullptr);
      // IsNotUsed gives 0 for a unit in use. In the last case unit 7 is still chosen in app_, but
      // with gPref null no unit may count as used.
      EXPECT_EQ(unit->IsNotUsed(nullptr), c.installed && id == c.current ? 0 : 1) << "unit " << id;
    }
    // Comes after the last use of the pointers that GetElement returned.
    app_.fUnites->Unlock();
  }
  gPref = previous;
}

TEST_F(ApplicationPreferences, Defaults)
{
  EXPECT_EQ(std::uint32_t(app_.fCouleurPlanTravail), ColorFromClut(2));
  EXPECT_EQ(std::uint32_t(app_.fCouleurSelection), ColorFromClut(4));
  EXPECT_EQ(std::uint32_t(app_.fCouleurFond), ColorFromClut(15));
  EXPECT_EQ(std::uint32_t(app_.fCouleurBoite), ColorFromClut(5));
  EXPECT_EQ(std::uint32_t(app_.fCouleurReticule), ColorFromClut(0));
  EXPECT_STREQ(app_.fTexte, "");
  const std::uint8_t options1[] = {app_.fFocusPalette,      app_.fDoubleClicPalette, app_.fMarqueOrigine,
                                   app_.fReserve1,          app_.fInversePictButton, app_.fReserve2};
  // The six option bytes are compared in one go, in the order in which the file stores them.
  EXPECT_EQ(Bytes(options1, options1 + 6), (Bytes{0, 1, 1, 0, 1, 0}));
  EXPECT_EQ(double(app_.fFlush), 1.0);
  EXPECT_EQ(double(app_.fKbArret), 0.1);
  ASSERT_NE(app_.fModeDessin, nullptr);
  EXPECT_EQ(app_.fModeDessin->fMode, 1);
  EXPECT_NE(app_.fImport, nullptr);
  EXPECT_NE(app_.fDWGDXF, nullptr);
  EXPECT_EQ(std::uint32_t(app_.fUnite), 1u);
  EXPECT_EQ(app_.fSystemeUnites, PreferenceApp::kMetrique);
  EXPECT_EQ(app_.fPrecision, 1);
  EXPECT_EQ(app_.fValeur1, 0);
  EXPECT_EQ(app_.fValeur2, 1);
  ASSERT_NE(app_.fUnites, nullptr);
  EXPECT_EQ(app_.fUnites->GetType(), std::uint32_t('UNIT'));
  EXPECT_EQ(app_.fUnites->GetNbElem(), 26u);
  EXPECT_EQ(app_.fChemins1, PreferenceApp::kRelatifAppli);
  EXPECT_EQ(app_.fChemins2, PreferenceApp::kRelatifFichier);
  EXPECT_EQ(app_.fInverseOption + app_.fSansReglages + app_.fSonManipulation + app_.fRouvrirPalettes + app_.fMuet +
                app_.fAutoSave,
            0);
}

// The file's first items, from its table: header, colours, text, options, library path modes,
// options, intervals, unit and the four values.
TEST_F(ApplicationPreferences, TheFileStartsAsItsTableSays)
{
  // Built by hand from plain numbers, without the program's own writer, so a change in the order
  // or width of any early field is caught.
  Bytes want;
  for (std::uint32_t word : std::initializer_list<std::uint32_t>{'pref', 'KUV1', 'USRA', '0001', '2005', '0012', '0003', 0})
    Append(want, Le(word));
  // Five colours, each a value with its bounds 0 and 0xFFFFFFFF, take 60 bytes. After the 32-byte
  // header that puts the text length at 92, the offset the later tests rely on.
  for (std::int16_t n : {2, 4, 15, 5, 0}) {
    Append(want, Le(ColorFromClut(n)));
    Append(want, Le<std::uint32_t>(0));
    Append(want, Le<std::uint32_t>(0xFFFFFFFF));
  }
  // The length counts the terminator, so an empty text is stored as length 1 followed by one zero
  // byte.
  Append(want, Le<std::int16_t>(1));
  want.push_back(0);
  want.insert(want.end(), {0, 1, 1, 0, 1, 0});
  Append(want, Le<std::int32_t>(0));
  Append(want, Le<std::int32_t>(1));
  want.insert(want.end(), 9, 0);
  // The two intervals, fFlush at 1.0 and fKbArret at 0.1, each followed by its lower and upper
  // bound.
  for (double v : {1.0, EValue::gMinAbsReel, EValue::gMaxAbsReel, 0.1, EValue::gMinAbsReel, EValue::gMaxAbsReel})
    Append(want, Le(v));
  // The unit 1 with its bounds, where -1 has the same bytes as 0xFFFFFFFF, then system, precision
  // and the two values. The expected part ends at 194 bytes: 92 + 3 + 6 + 8 + 9 + 48 + 28.
  for (std::int32_t v : {1, 0, -1, 0, 1, 0, 1})
    Append(want, Le(v));

  Bytes file = FileOf(app_);
  // Must hold before the next line, which copies that many bytes from the front of the file.
  ASSERT_GT(file.size(), want.size());
  EXPECT_EQ(Bytes(file.begin(), file.begin() + std::ptrdiff_t(want.size())), want);
  EXPECT_EQ(Bytes(file.end() - 4, file.end()), Le<std::int32_t>('FINI'));
}

TEST_F(ApplicationPreferences, EveryFieldSurvivesTheFile)
{
  // The five colours use fifteen different bytes, so a swapped colour or a wrong byte order cannot
  // pass unseen.
  app_.fCouleurPlanTravail = EULong(0x00010203);
  app_.fCouleurSelection = EULong(0x00040506);
  app_.fCouleurFond = EULong(0x00070809);
  app_.fCouleurBoite = EULong(0x000A0B0C);
  app_.fCouleurReticule = EULong(0x000D0E0F);
  std::strcpy(app_.fTexte, "kept as it is");
  // Each of the six options is turned to the opposite of its default, so none can match merely
  // because it was never read.
  app_.fFocusPalette = 1;
  app_.fDoubleClicPalette = 0;
  app_.fMarqueOrigine = 0;
  app_.fReserve1 = 1;
  app_.fInversePictButton = 0;
  app_.fReserve2 = 1;
  app_.fFlush.Set(2.5);
  app_.fKbArret.Set(0.25);
  app_.fUnite.Set(4);
  app_.fSystemeUnites = PreferenceApp::kYards;
  app_.fPrecision = 6;
  app_.fValeur1 = -8;
  app_.fValeur2 = 9;
  app_.fChemins1 = PreferenceApp::kAbsolu;
  app_.fChemins2 = PreferenceApp::kRelatifAppli;
  app_.fInverseOption = app_.fSonManipulation = app_.fMuet = 1;
  app_.fSansReglages = app_.fRouvrirPalettes = app_.fAutoSave = 1;
  app_.fReserve3[1] = 1;
  app_.fImport->fRatio.Set(2.0);
  app_.fImport->fBlocks = 0;
  app_.fDWGDXF->fValue.Set(3.0);
  // Set on purpose although it is not stored here: the object read back must still have its own
  // zero.
  app_.fRectPalette = platform::CLongRect_AC{1, 2, 3, 4};
  Bytes file = FileOf(app_);

  PreferenceApp read;
  ASSERT_EQ(read.InitPreference(), 0);
  ASSERT_EQ(ReadFrom(file, [&](TKuvFile* f) { return read.Read(f); }), 0);
  EXPECT_EQ(std::uint32_t(read.fCouleurPlanTravail), 0x00010203u);
  EXPECT_EQ(std::uint32_t(read.fCouleurSelection), 0x00040506u);
  EXPECT_EQ(std::uint32_t(read.fCouleurFond), 0x00070809u);
  EXPECT_EQ(std::uint32_t(read.fCouleurBoite), 0x000A0B0Cu);
  EXPECT_EQ(std::uint32_t(read.fCouleurReticule), 0x000D0E0Fu);
  EXPECT_STREQ(read.fTexte, "kept as it is");
  EXPECT_EQ(read.fFocusPalette, 1);
  EXPECT_EQ(read.fDoubleClicPalette, 0);
  EXPECT_EQ(read.fMarqueOrigine, 0);
  EXPECT_EQ(read.fReserve1, 1);
  EXPECT_EQ(read.fInversePictButton, 0);
  EXPECT_EQ(read.fReserve2, 1);
  EXPECT_EQ(double(read.fFlush), 2.5);
  EXPECT_EQ(double(read.fKbArret), 0.25);
  EXPECT_EQ(std::uint32_t(read.fUnite), 4u);
  EXPECT_EQ(read.fSystemeUnites, PreferenceApp::kYards);
  EXPECT_EQ(read.fPrecision, 6);
  EXPECT_EQ(read.fValeur1, -8);
  EXPECT_EQ(read.fValeur2, 9);
  EXPECT_EQ(read.fChemins1, PreferenceApp::kAbsolu);
  EXPECT_EQ(read.fChemins2, PreferenceApp::kRelatifAppli);
  EXPECT_EQ(read.fInverseOption, 1);
  EXPECT_EQ(read.fSansReglages, 1);
  EXPECT_EQ(read.fSonManipulation, 1);
  EXPECT_EQ(read.fRouvrirPalettes, 1);
  EXPECT_EQ(read.fMuet, 1);
  EXPECT_EQ(read.fAutoSave, 1);
  EXPECT_EQ(read.fReserve3[1], 1);
  EXPECT_EQ(double(read.fImport->fRatio), 2.0);
  EXPECT_EQ(read.fImport->fBlocks, 0);
  EXPECT_EQ(double(read.fDWGDXF->fValue), 3.0);
  // Reading replaces the default units that InitPreference made; adding the stored ones to them
  // would give 52.
  EXPECT_EQ(read.fUnites->GetNbElem(), 26u);
  EXPECT_EQ(read.fRectPalette.top, 0);  // kept with the palette places, not here
  // Writing what was read must give the same file byte for byte, which also covers the fields not
  // named above.
  EXPECT_EQ(FileOf(read), file);
}

TEST_F(ApplicationPreferences, AnEmptyTextIsItsTerminatorAlone)
{
  // The text length lies at 92, after 32 bytes of header and five colours of 12. Its two bytes say
  // 1, and the terminator follows.
  Bytes file = FileOf(app_);
  EXPECT_EQ(Bytes(file.begin() + 92, file.begin() + 95), (Bytes{1, 0, 0}));
}

TEST_F(ApplicationPreferences, AFileThatIsNotWholeIsRefused)
{
  const Bytes good = FileOf(app_);
  // Overwrites bytes in a copy and keeps the length, so each case differs from the good file in
  // one item only. The new bytes must fit before the end.
  auto replaced = [&](std::size_t at, const Bytes& with) {
    Bytes b = good;
    std::copy(with.begin(), with.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  // Offsets from the file's table: header 0, colours 32, text length 92; the unit list chunk ends
  // before 'FINI'.
  const std::size_t unitTag = good.size() - 4 - std::size_t(SizeOf(*app_.fUnites));
  struct Case {
    const char* name;
    Bytes file;
  };
  // Lengths of 300 and 0 sit on either side of what a text may have, since even an empty one
  // counts its terminator. The cut at 50 falls in the second colour, which runs from 44 to 56.
  const Case cases[] = {
      {"another year in the header", replaced(16, Le(std::uint32_t('2004')))},
      {"a text longer than its buffer", replaced(92, Le<std::int16_t>(300))},
      {"a text of no length", replaced(92, Le<std::int16_t>(0))},
      {"no unit list where it must be", replaced(unitTag, Le(std::uint32_t('UNIX')))},
      {"no end tag", Bytes(good.begin(), good.end() - 4)},
      {"cut in the colours", Bytes(good.begin(), good.begin() + 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so nothing left by one refused file can affect the next.
    PreferenceApp read;
    ASSERT_EQ(read.InitPreference(), 0);
    EXPECT_EQ(ReadFrom(c.file, [&](TKuvFile* f) { return read.Read(f); }), kPrefFichierInvalide);
  }
  // The untouched file must load, which shows that the refusals above come from the damage and not
  // from the way the test reads.
  PreferenceApp read;
  ASSERT_EQ(read.InitPreference(), 0);
  EXPECT_EQ(ReadFrom(good, [&](TKuvFile* f) { return read.Read(f); }), 0);
}

TEST_F(ApplicationPreferences, TheOptionKeyFollowsTheInvertOptionOfThePreferencesInForce)
{
  ScriptedDialogServer keys;
  PreferenceApp* previous = gPref;
  // The option is looked up through gPref, so the fixture's object has to be the one in force.
  gPref = &app_;
  struct Case {
    std::uint8_t invert;
    bool held;
    bool expected;
  };
  // The result is the held state turned round when the option is set: with invert 1, a held key
  // reads as not pressed.
  const Case cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {1, true, false}};
  for (const Case& c : cases) {
    app_.fInverseOption = c.invert;
    keys.optionKey = c.held;
    EXPECT_EQ(IsKuvOptionKeyDown(), c.expected) << "invert " << int(c.invert) << ", held " << c.held;
  }
  // app_ still has the option set from the last case, and with it a held key would read as false.
  // Getting true shows that without gPref nothing is inverted.
  gPref = nullptr;
  keys.optionKey = true;
  EXPECT_TRUE(IsKuvOptionKeyDown()) << "without preferences the key is as held";
  gPref = previous;
}

}  // namespace
