// Reads are whole or nothing: every record, list and preference file that reads itself, cut short
// at its field boundaries, reports the failure and keeps the bytes it wrote before.
#include "ParamRecordBytes.h"
#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/ElemParams.h"
#include "database/EnvironnementTrv.h"
#include "database/OutputParams.h"
#include "database/Photo.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/ColorMaps.h"
#include "foundation/BDate.h"
#include "foundation/DFlag.h"
#include "foundation/EValue.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

using paramrecords::BytesOf;
using paramrecords::CutCase;
using paramrecords::CutCaseOf;
using paramrecords::FieldCuts;
using paramrecords::ReadBytes;
using streambytes::Bytes;
using streambytes::ReadFrom;
using streambytes::Written;

namespace {

// The cut must not exceed the size of the bytes: an iterator past the end is undefined behaviour.
// A cut of 0 gives an empty stream, and a cut equal to the size gives the whole form.
Bytes Prefix(const Bytes& bytes, std::size_t cut)
{
  return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
}

// A type whose fresh instance reads the stored form of one that change altered.
template <class T>
CutCase ReadRow(const char* name, const std::function<void(T&)>& change, std::vector<std::size_t> cuts = {})
{
  T changed;
  change(changed);
  Bytes stored = BytesOf(changed);
  // A second, untouched instance supplies the bytes expected after a failed read. This relies on
  // default construction being repeatable: two new instances of T must write the same bytes, or
  // the comparison fails without any fault in the read.
  T unread;
  Bytes freshBytes = BytesOf(unread);
  // The closure owns copies of both byte strings because it is called after this function has
  // returned; captured references would dangle. Cuts left empty are passed on as they are, whereas
  // ListRow works out its own.
  return CutCase{name, stored.size(), std::move(cuts),
                 [stored, freshBytes](std::size_t cut, Bytes& before, Bytes& after) {
                   // A new instance for every cut, so that what one read leaves behind cannot
                   // reach the next.
                   T fresh;
                   before = freshBytes;
                   std::int16_t code = ReadBytes(fresh, Prefix(stored, cut));
                   after = BytesOf(fresh);
                   return code;
                 }};
}

// The chunk a list writes, without the tag its reader leaves to the caller.
template <class L>
Bytes ChunkAfterTag(L& list)
{
  // The list writes its own type as the tag, and the first four bytes are then dropped because
  // ReadListe starts after them. The chunk must hold at least those four bytes for the range below
  // to be valid.
  Bytes chunk = Written([&](TKuvFile* f) { return list.WriteListe(f, list.GetType()); });
  return Bytes(chunk.begin() + 4, chunk.end());
}

// The cuts around the length, the count and each record of a list chunk after its tag.
std::vector<std::size_t> ChunkCuts(Liste& list)
{
  // Length and count take four bytes each, then come the records as they measure themselves. Two
  // records of 100 and 60 bytes give {4, 4, 100, 60}, so the fields end at 4, 8, 108 and 168.
  std::vector<std::size_t> sizes = {4, 4};
  for (ElemListe* record = list.GetPremier(); record; record = list.GetSuivant()) {
    // Set to zero again for each record, so that no size carries over from the record before.
    std::int32_t size = 0;
    record->DoNeedDiskSpace(size);
    sizes.push_back(std::size_t(size));
  }
  list.Unlock();
  return FieldCuts(sizes);
}

// A list filled by fillFresh reading the chunk of one filled by fillChanged, cut around its records
// unless cuts are given.
template <class L>
CutCase ListRow(const char* name, std::uint32_t type, const std::function<void(L&)>& fillChanged,
                const std::function<void(L&)>& fillFresh, std::vector<std::size_t> cuts = {})
{
  L changed;
  // The ASSERT macros leave with a plain return, which a function that returns a row cannot use. A
  // failure here is recorded and the building of the row goes on.
  EXPECT_EQ(changed.IListe(type, nullptr, 0), 0);
  fillChanged(changed);
  Bytes stored = ChunkAfterTag(changed);
  // Measuring the records cuts only around whole ones. A caller that knows the fields inside its
  // records, as the UniteListe row does, passes finer cuts, and these are kept.
  if (cuts.empty())
    cuts = ChunkCuts(changed);
  return CutCase{name, stored.size(), std::move(cuts),
                 [stored, type, fillFresh](std::size_t cut, Bytes& before, Bytes& after) {
                   L fresh;
                   EXPECT_EQ(fresh.IListe(type, nullptr, 0), 0);
                   fillFresh(fresh);
                   // Unlike ReadRow, the bytes before are taken from the very list that will read,
                   // since they depend on what fillFresh put in it. The filler should store
                   // something other than fillChanged did, or a partly replaced list could pass
                   // for an untouched one.
                   before = ChunkAfterTag(fresh);
                   std::int16_t code = ReadFrom(Prefix(stored, cut), [&](TKuvFile* f) { return fresh.ReadListe(f); });
                   after = ChunkAfterTag(fresh);
                   return code;
                 }};
}

// The field sizes of a stored unit: five texts, three counts, the step, the fraction, the kind and
// the seven option bytes.
std::vector<std::size_t> UnitFields()
{
  // These sizes are written by hand and must follow the stored layout of Unite, or the cuts drift
  // off the field boundaries. The five texts take 5 x 2052 = 10260 bytes, the counts 3 x 12 = 36
  // and the rest 45, so a unit takes 10341 bytes in 38 fields.
  std::vector<std::size_t> sizes;
  for (int text = 0; text < 5; ++text)
    sizes.insert(sizes.end(), {2048, 2, 2});
  for (int count = 0; count < 3; ++count)
    sizes.insert(sizes.end(), {4, 4, 4});
  sizes.insert(sizes.end(), {8, 8, 8, 4, 4, 4, 2, 1, 1, 1, 1, 1, 1, 1});
  return sizes;
}

// The field sizes of a unit list chunk after its tag: length, count, then each record's mark and unit.
std::vector<std::size_t> UnitChunkFields(int units)
{
  // One unit gives 4 + 4 + 1 + 10341 = 10350 bytes, two give 20692. The number passed must equal
  // the number of units in the list that was written.
  std::vector<std::size_t> sizes = {4, 4};
  for (int i = 0; i < units; ++i) {
    sizes.push_back(1);
    std::vector<std::size_t> unit = UnitFields();
    sizes.insert(sizes.end(), unit.begin(), unit.end());
  }
  return sizes;
}

void OneUnit(UniteListe& units, void (Unite::*init)())
{
  // Emptied first so that the list holds exactly one unit, which the sizes from UnitChunkFields(1)
  // depend on. The initialiser is a parameter so that the stored and the reading preferences can
  // get different units.
  units.Vider();
  Unite unit;
  (unit.*init)();
  // An ASSERT here leaves only this helper; the caller carries on with the list as it stands.
  ASSERT_NE(units.StoreUnite(&unit), 0u);
}

void FillLayers(LCalque& layers, const std::vector<std::pair<const char*, std::int16_t>>& entries)
{
  for (const auto& [name, state] : entries) {
    std::uint32_t id = layers.AddECalque(name);
    ASSERT_NE(id, 0u);
    // The cast is unchecked and relies on this list holding ECalque records. The pointer is used
    // for this one call, before the list is unlocked.
    static_cast<ECalque*>(layers.GetElement(id))->SetState(state);
    layers.Unlock();
  }
}

// A layer preset built in a record with room for a few states, as its list reserves them.
class PresetRecord {
public:
  // The presets built in this file have at most three layers. One with more than eight needs a
  // larger value here, since both the buffer and the sizes given to the record come from it.
  static constexpr std::uint32_t kRoom = 8;

  PresetRecord(const char* name, const std::vector<std::pair<const char*, std::int16_t>>& layers)
  {
    // The states of a preset lie in the same block as the record, so a plain EReglageCalque
    // variable would have no room for them. The object is built at the start of the larger buffer
    // and told its size before it is filled.
    preset_ = new (room_) EReglageCalque;
    preset_->SetTaille(EReglageCalque::SizeFor(kRoom));
    preset_->SetTailleMax(EReglageCalque::SizeFor(kRoom));
    // This list lives only as long as the constructor, so the layers must be in the record by the
    // time IEReglageCalque returns.
    LCalque list;
    EXPECT_EQ(list.IListe('CAL1', nullptr, 0), 0);
    FillLayers(list, layers);
    EXPECT_EQ(preset_->IEReglageCalque(name, &list), 0);
  }
  // Placement new has no matching delete here: the destructor is called by hand, and the memory
  // goes with the member buffer.
  ~PresetRecord() { preset_->~EReglageCalque(); }
  // A copied preset_ would still point into the buffer of the source, and the destructor would
  // then run twice on the same record.
  PresetRecord(const PresetRecord&) = delete;
  PresetRecord& operator=(const PresetRecord&) = delete;

  EReglageCalque& operator*() { return *preset_; }

private:
  // A char array alone guarantees no alignment beyond one byte, which is not enough for the record
  // built in it.
  alignas(8) unsigned char room_[EReglageCalque::SizeFor(kRoom)];
  EReglageCalque* preset_;
};

// A preset of three layers reading the stored form of another: its states are read apart from the
// record's own.
CutCase PresetRow()
{
  // ReadRow cannot serve here because it default-constructs its type, without room for states.
  // Both presets have three layers, and each state differs between them, so even a single state
  // overwritten by a cut read shows in the bytes.
  PresetRecord changed("upper floor", {{"a", ECalque::kHidden}, {"b", ECalque::kLocked}, {"c", ECalque::kHidden}});
  Bytes stored = BytesOf(*changed);
  return CutCase{"EReglageCalque", stored.size(), {}, [stored](std::size_t cut, Bytes& before, Bytes& after) {
                   PresetRecord fresh("kept", {{"x", ECalque::kShown}, {"y", ECalque::kShown}, {"z", ECalque::kShown}});
                   before = BytesOf(*fresh);
                   std::int16_t code = ReadBytes(*fresh, Prefix(stored, cut));
                   after = BytesOf(*fresh);
                   return code;
                 }};
}

void AddPreset(LReglageCalque& presets, const char* name, const std::vector<std::pair<const char*, std::int16_t>>& layers)
{
  PresetRecord preset(name, layers);
  // The overloaded * yields the record inside the wrapper, so &* is the address of the record and
  // not of the PresetRecord. That record is gone when this function returns.
  ASSERT_NE(presets.Ajouter(&*preset), 0u);
}

std::vector<CutCase> RecordsAndLists()
{
  std::vector<CutCase> rows;
  for (const auto& row : paramrecords::SettingsRecordRows())
    rows.push_back(CutCaseOf(row));
  for (const auto& row : paramrecords::ToolAndOutputRecordRows())
    rows.push_back(CutCaseOf(row));

  // In these rows a change has to give values that differ from those of a fresh instance: a field
  // equal in both would look untouched even if a cut read had overwritten it.
  rows.push_back(ReadRow<PrefSnap>("PrefSnap", [](PrefSnap& p) {
    p.fHist = 1;
    p.fSnap = 0;
    p.fAutoHist = 1;
  }));
  rows.push_back(ReadRow<PrefAff>("PrefAff", [](PrefAff& p) {
    p.fModes[0] = PrefAff::kCache;
    p.fModes[11] = PrefAff::kSimplifie;
    p.fCouleur.Set(0x123456);
  }));
  rows.push_back(ReadRow<Trame>("Trame", [](Trame& t) {
    t.fOrigineX.Set(1500);
    t.fType = Trame::kPolaire;
    t.fPasAnneau.Set(25000);
  }));
  rows.push_back(ReadRow<Photo>("Photo", [](Photo& p) {
    p.fTarget = XPoint3(1, 2, 3);
    p.fDenominator = 200;
    p.fOffset = XPoint2(-4, 5);
  }));

  rows.push_back(ReadRow<ECalque>("ECalque", [](ECalque& c) {
    c.SetName("walls");
    c.SetState(ECalque::kLocked);
  }));
  rows.push_back(PresetRow());
  rows.push_back(ReadRow<ElemCoupe>("ElemCoupe", [](ElemCoupe& c) {
    CoupeParam settings;
    settings.fPlaneCount.Set(3);
    c.IElemCoupe("cut A", &settings);
  }));
  rows.push_back(ReadRow<ElemD>("ElemD", [](ElemD& d) {
    d.SetName("facade");
    d.fIndexPhoto = 4;
    d.fCouleur = 0x00FF00;
  }));
  rows.push_back(ReadRow<EnvironnementTrv>("EnvironnementTrv", [](EnvironnementTrv& e) {
    e.fOrigine = XPoint2(7, 8);
    e.fTypeProj = 5;
    e.SetName("site");
  }));
  rows.push_back(ReadRow<Unite>("Unite", [](Unite& u) { u.InitPouce3(16); }, FieldCuts(UnitFields())));
  // An ElemUnite stores a one-byte mark before its unit, as in UnitChunkFields, hence the 1 given
  // along with the fields of the unit.
  rows.push_back(ReadRow<ElemUnite>(
      "ElemUnite", [](ElemUnite& e) { e.GetUnitePtr()->InitPiedPouce(); }, FieldCuts(UnitFields(), 1)));

  rows.push_back(ReadRow<FileHead>("FileHead", [](FileHead& h) { h = gPrefUserAppHead; }));
  rows.push_back(ReadRow<BDate>("BDate", [](BDate& d) { d.Set(2024, 6, 30, 12, 15, 59); }));
  rows.push_back(ReadRow<DFlag>("DFlag", [](DFlag& f) {
    f.SetON(40);
    f.SetON(128);
  }));
  // The limits are set before the value, and -7 lies within them, so the stored form holds limits
  // and value that agree.
  rows.push_back(ReadRow<ELong>("ELong", [](ELong& v) {
    v.SetLimits(-10, 10);
    v.Set(-7);
  }));
  rows.push_back(ReadRow<EUShort>("EUShort", [](EUShort& v) { v.Set(300); }));
  rows.push_back(ReadRow<EReel>("EReel", [](EReel& v) {
    v.SetLimits(-2, 2);
    v.Set(1.5);
  }));
  // The same three fields that each text takes in UnitFields, 2052 bytes in all.
  rows.push_back(ReadRow<EVStr>("EVStr", [](EVStr& v) { v.SetStr("a text"); }, FieldCuts({2048, 2, 2})));

  using Layers = std::vector<std::pair<const char*, std::int16_t>>;
  // The stored list has two layers and the reading one a single layer, so a read that got only as
  // far as replacing the count or the first record would already show.
  rows.push_back(ListRow<LCalque>(
      "LCalque", 'CAL1', [](LCalque& l) { FillLayers(l, Layers{{"ground", ECalque::kShown}, {"roof", ECalque::kHidden}}); },
      [](LCalque& l) { FillLayers(l, Layers{{"kept", ECalque::kLocked}}); }));
  rows.push_back(ListRow<LReglageCalque>(
      "LReglageCalque", 'REG1',
      [](LReglageCalque& l) {
        AddPreset(l, "day", Layers{{"a", ECalque::kShown}, {"b", ECalque::kHidden}});
        AddPreset(l, "night", Layers{{"a", ECalque::kHidden}});
      },
      [](LReglageCalque& l) { AddPreset(l, "kept", Layers{{"k", ECalque::kLocked}}); }));
  rows.push_back(ListRow<CoupeListe>(
      "CoupeListe", 'COU1',
      [](CoupeListe& l) {
        ASSERT_EQ(l.AddCoupeListe("north", nullptr), 0);
        ASSERT_EQ(l.AddCoupeListe("south", nullptr), 0);
      },
      [](CoupeListe& l) { ASSERT_EQ(l.AddCoupeListe("kept", nullptr), 0); }));
  rows.push_back(ListRow<DListe>(
      "DListe", 'DLS5',
      [](DListe& l) {
        ASSERT_EQ(l.AddDListe("plan", nullptr), 0);
        ASSERT_EQ(l.AddDListe("section", nullptr), 0);
      },
      [](DListe& l) { ASSERT_EQ(l.AddDListe("kept", nullptr), 0); }));
  rows.push_back(ListRow<EnvListe>(
      "EnvListe", 'ENV1',
      [](EnvListe& l) {
        for (const char* name : {"first", "second"}) {
          EnvironnementTrv e;
          e.SetName(name);
          ASSERT_NE(l.Ajouter(&e), 0u);
        }
      },
      [](EnvListe& l) {
        EnvironnementTrv e;
        e.SetName("kept");
        ASSERT_NE(l.Ajouter(&e), 0u);
      }));
  // The two units stored below must match the 2 given to UnitChunkFields. The reading list gets
  // its one record from a null unit, which StoreUnite accepts with a nonzero identifier.
  rows.push_back(ListRow<UniteListe>(
      "UniteListe", 'UNIT',
      [](UniteListe& l) {
        Unite metre, feet;
        metre.Initm1000();
        feet.InitPiedPouce();
        ASSERT_NE(l.StoreUnite(&metre), 0u);
        ASSERT_NE(l.StoreUnite(&feet), 0u);
      },
      [](UniteListe& l) { ASSERT_NE(l.StoreUnite(nullptr), 0u); }, FieldCuts(UnitChunkFields(2))));
  return rows;
}

// The document settings sequence of a document whose records were changed here and there.
CutCase DocumentSettingsRow()
{
  PreferenceDoc changed;
  EXPECT_EQ(changed.InitPreference(nullptr), 0);
  // The changes are spread over the stored order: fElemParam is the first of the 29 records,
  // fTrame the 15th, and fWindowParam and fTriParam the last two. A cut right after the first
  // record therefore already catches a reader that keeps what it has read so far.
  changed.fElemParam->fLayer = EUShort(5);
  changed.fTrame->fType = Trame::kTriangulaire;
  changed.fWindowParam->fRects[2] = {1, 2, 3, 4};
  changed.fTriParam->fSectionOrder = 2;
  Bytes stored = Written([&](TKuvFile* f) { return changed.WriteParam(f); });
  // The records in stored order: a cut around each shows whether the ones before it were kept.
  const std::int32_t sizes[] = {
      paramrecords::SizeOf(*changed.fElemParam),    paramrecords::SizeOf(*changed.fBlocParam),
      paramrecords::SizeOf(*changed.fOuvParam),     paramrecords::SizeOf(*changed.fPntBParam),
      paramrecords::SizeOf(*changed.fAcc3Param),    paramrecords::SizeOf(*changed.fAcc2Param),
      paramrecords::SizeOf(*changed.fHuiParam),     paramrecords::SizeOf(*changed.fMltFaceParam),
      paramrecords::SizeOf(*changed.fSegParam),     paramrecords::SizeOf(*changed.fCercleParam),
      paramrecords::SizeOf(*changed.fContourParam), paramrecords::SizeOf(*changed.fTexteParam),
      paramrecords::SizeOf(*changed.fCotaParam),    paramrecords::SizeOf(*changed.fRaccordParam),
      paramrecords::SizeOf(*changed.fTrame),        paramrecords::SizeOf(*changed.fProjParam),
      paramrecords::SizeOf(*changed.fGreenParam),   paramrecords::SizeOf(*changed.fPrefSnap),
      paramrecords::SizeOf(*changed.fPrefAff),      paramrecords::SizeOf(*changed.fElargirBlocParam),
      paramrecords::SizeOf(*changed.fSelectParam),  paramrecords::SizeOf(*changed.fPersParam),
      paramrecords::SizeOf(*changed.fCoupeParam),   paramrecords::SizeOf(*changed.fPrintingParam),
      paramrecords::SizeOf(*changed.fRotParam),     paramrecords::SizeOf(*changed.fDepParam),
      paramrecords::SizeOf(*changed.fBaseParam),    paramrecords::SizeOf(*changed.fWindowParam),
      paramrecords::SizeOf(*changed.fTriParam)};
  // The array above must list the records in the order WriteParam stores them. One missing or
  // misplaced entry shifts the boundaries after it, and the cuts then fall inside records instead
  // of around them.
  std::vector<std::size_t> cuts = FieldCuts(std::vector<std::size_t>(std::begin(sizes), std::end(sizes)));
  return CutCase{"PreferenceDoc settings", stored.size(), cuts, [stored](std::size_t cut, Bytes& before, Bytes& after) {
                   PreferenceDoc fresh;
                   EXPECT_EQ(fresh.InitPreference(nullptr), 0);
                   // Called once before and once after the read, on the same document, so the
                   // comparison covers every record that WriteParam stores.
                   auto bytes = [&] { return Written([&](TKuvFile* f) { return fresh.WriteParam(f); }); };
                   before = bytes();
                   std::int16_t code = ReadFrom(Prefix(stored, cut), [&](TKuvFile* f) { return fresh.ReadParam(f); });
                   after = bytes();
                   return code;
                 }};
}

Bytes ApplicationFile(PreferenceApp& prefs)
{
  return Written([&](TKuvFile* f) { return prefs.Write(f); });
}

// The application preference file of preferences changed in every part, with one unit.
CutCase ApplicationFileRow()
{
  PreferenceApp changed;
  EXPECT_EQ(changed.InitPreference(), 0);
  changed.fCouleurPlanTravail = EULong(0x00102030);
  changed.fCouleurFond = EULong(0x00405060);
  std::strcpy(changed.fTexte, "kept");
  changed.fDoubleClicPalette = 0;
  changed.fChemins1 = PreferenceApp::kAbsolu;
  changed.fInverseOption = 1;
  changed.fAutoSave = 1;
  changed.fFlush.Set(3.0);
  changed.fUnite.Set(2);
  changed.fPrecision = 4;
  changed.fImport->fRatio.Set(2.0);
  changed.fDWGDXF->fValue.Set(3.0);
  OneUnit(*changed.fUnites, &Unite::InitPouce100);
  Bytes stored = ApplicationFile(changed);

  // Parentheses matter: this is eight sizes of four, where braces would make the two sizes 8 and
  // 4. Like UnitFields, the list follows the file by hand. The fields up to the two import records
  // add up to 198 bytes: 32 + 60 + 7 + 6 + 8 + 9 + 48 + 28.
  std::vector<std::size_t> sizes(8, 4);
  sizes.insert(sizes.end(), 15, 4);
  // A two-byte field, then the text with its closing zero. For "kept" that is 2 + 5 bytes, and the
  // later boundaries move with the length of the text.
  sizes.insert(sizes.end(), {2, std::strlen(changed.fTexte) + 1});
  sizes.insert(sizes.end(), 6, 1);
  sizes.insert(sizes.end(), {4, 4});
  sizes.insert(sizes.end(), 9, 1);
  sizes.insert(sizes.end(), 6, 8);
  sizes.insert(sizes.end(), 3 + 4, 4);
  sizes.push_back(std::size_t(paramrecords::SizeOf(*changed.fImport)));
  sizes.push_back(std::size_t(paramrecords::SizeOf(*changed.fDWGDXF)));
  // Four bytes for the tag of the unit list, which UnitChunkFields leaves out.
  sizes.push_back(4);
  std::vector<std::size_t> units = UnitChunkFields(1);
  sizes.insert(sizes.end(), units.begin(), units.end());
  sizes.push_back(4);

  // One instance reads every cut: making the preferences is slow, and a failed read must leave
  // them as they were anyway.
  auto fresh = std::make_shared<PreferenceApp>();
  EXPECT_EQ(fresh->InitPreference(), 0);
  // A unit other than the stored one, so that a unit list taken over from a cut file would change
  // the bytes.
  OneUnit(*fresh->fUnites, &Unite::Initmm);
  return CutCase{"PreferenceApp file", stored.size(), FieldCuts(sizes),
                 [stored, fresh](std::size_t cut, Bytes& before, Bytes& after) {
                   // Taken anew at each call because the instance is shared between cuts. A read
                   // that altered it is reported at its own cut, and the later cuts then start
                   // from the altered preferences.
                   before = ApplicationFile(*fresh);
                   std::int16_t code = ReadFrom(Prefix(stored, cut), [&](TKuvFile* f) { return fresh->Read(f); });
                   after = ApplicationFile(*fresh);
                   return code;
                 }};
}

}  // namespace

TEST(WholeRead, EveryRecordListAndPreferenceFileCutShortStaysAsItWas)
{
  // This fills global colour tables, so it comes before the rows: building them already creates,
  // changes and writes the records and preferences.
  InitColorMaps();
  std::vector<CutCase> rows = RecordsAndLists();
  rows.push_back(DocumentSettingsRow());
  rows.push_back(ApplicationFileRow());
  paramrecords::ExpectEveryCutReadFailsAndChangesNothing(rows);
}
