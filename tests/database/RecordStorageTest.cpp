// What every named record and camera shares: the disk space it announces is what it writes, what
// it writes reads back equal, and names longer than their field are cut inside it.
#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/EnvironnementTrv.h"
#include "database/NamedListSupport.h"
#include "database/Photo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using streambytes::Append;
using streambytes::Bytes;
using streambytes::Hex;

namespace {

// One overload per record type. The storage test compares the text before and after a round trip,
// so a field left out of the text is not checked.
std::string Describe(ECalque& layer)
{
  std::ostringstream out;
  out << NameOf(layer) << '|' << layer.GetState() << '|' << layer.IsListed() << '|' << layer.EstEffacable();
  return out.str();
}

std::string Describe(EReglageCalque& preset)
{
  std::ostringstream out;
  out << NameOf(preset) << '|' << preset.GetNbCalques();
  // Positions in a preset run from 1 up to and including its number of states.
  for (std::uint32_t i = 1; i <= preset.GetNbCalques(); ++i)
    out << ',' << *preset.GetCalquePos(i);
  return out.str();
}

std::string Describe(const XPoint3& p)
{
  std::ostringstream out;
  // Seventeen significant digits tell two different doubles apart, so equal text means equal
  // coordinates.
  out.precision(17);
  out << '(' << p.x << ' ' << p.y << ' ' << p.z << ')';
  return out.str();
}

std::string Describe(const Photo& photo)
{
  std::ostringstream out;
  out.precision(17);
  out << Describe(photo.fTarget) << Describe(photo.fEye) << photo.fNumerator << '/' << photo.fDenominator << '('
      << photo.fOffset.x << ' ' << photo.fOffset.y << ')';
  return out.str();
}

std::string Describe(EnvironnementTrv& env)
{
  std::ostringstream out;
  out.precision(17);
  XPoint3 normal;
  // The normal is a vector, so it is copied into a point to go through the point overload above.
  normal.Init(env.fPlanNormale);
  out << NameOf(env) << '|' << env.EstEffacable() << '|' << env.fOrigine.x << ' ' << env.fOrigine.y << '|'
      << env.fNumerateur << '/' << env.fDenominateur << Describe(env.fPlanOrigine) << Describe(normal)
      << Describe(env.fCible) << Describe(env.fOeil) << env.fTypeProj << '|' << env.fTypeClip << '|'
      << env.fReserve;
  return out.str();
}

std::string Describe(ElemCoupe& cut)
{
  std::ostringstream out;
  CoupeParam& s = cut.GetCoupeParam();
  // The casts choose the plain number held by each setting, and the on/off flags go through int so
  // that they print as digits rather than characters. No precision is set here, so offsets are
  // compared to six significant digits, which -75000.5 just fits.
  out << NameOf(cut) << '|' << cut.EstEffacable() << '|' << std::int16_t(s.fPlaneCount);
  for (CoupeParam::Domaine& d : s.fDomaines)
    out << '|' << int(d.fColourOn) << ',' << std::uint32_t(d.fColour) << ',' << int(d.fThicknessOn) << ','
        << std::int16_t(d.fThickness) << ',' << int(d.fLineTypeOn) << ',' << std::int16_t(d.fLineType) << ','
        << d.fMode;
  for (CoupeParam::PlanCoupe& p : s.fPlans)
    out << '|' << int(p.fColourOn) << ',' << std::uint32_t(p.fColour) << ',' << int(p.fThicknessOn) << ','
        << std::int16_t(p.fThickness) << ',' << int(p.fLineTypeOn) << ',' << std::int16_t(p.fLineType) << ','
        << double(p.fOffset) << ',' << int(p.fHatchOn) << ',' << std::uint32_t(p.fHatch) << ','
        << int(p.fCutLines);
  return out.str();
}

// A preset in storage with room for `room` states, as its list reserves it.
struct PresetBox {
  // The byte count is turned into eight-byte words and rounded up by adding one: 100 bytes give 13
  // words, or 104 bytes. The words also give the preset eight-byte alignment.
  explicit PresetBox(std::uint32_t room) : bytes(EReglageCalque::SizeFor(room) / 8 + 1)
  {
    // The preset is built at the front of the buffer and its states take the room behind it, which
    // is why both sizes are then set to the whole reservation instead of the size of the class.
    preset = new (bytes.data()) EReglageCalque;
    preset->SetTaille(EReglageCalque::SizeFor(room));
    preset->SetTailleMax(EReglageCalque::SizeFor(room));
  }
  // The preset was built in place, so its destructor is called by hand and its memory is not
  // deleted. This body runs before `bytes` is released, so the preset is still intact at that
  // point.
  ~PresetBox() { preset->~EReglageCalque(); }
  // A copied box would point at the preset inside the other box's buffer, and that preset would be
  // destroyed twice.
  PresetBox(const PresetBox&) = delete;
  PresetBox& operator=(const PresetBox&) = delete;

  std::vector<std::uint64_t> bytes;
  // Points into `bytes`, so that vector must not be resized once the preset is built.
  EReglageCalque* preset;
};

// One record to store: how much it announces, how it writes, what it holds, and what a fresh
// record holds after reading it back.
struct Stored {
  // Used as the trace label, so a failure names the record it came from.
  std::string what;
  std::function<std::int32_t()> diskSpace;
  std::function<std::int16_t(TKuvFile*)> write;
  std::function<std::string()> describe;
  std::function<std::string(const Bytes&)> readBack;
};

// Works for a record type that can be built without arguments. Its Describe overload must be
// declared above this template: the overloads sit in the unnamed namespace, where the
// argument-based lookup done at instantiation does not find them.
template <class R>
Stored StoredRecord(std::string what, std::shared_ptr<R> record)
{
  // The closures hold the shared pointer by value, so the record lives as long as the Stored that
  // describes it.
  return {what,
          [record] {
            std::int32_t total = 0;
            record->DoNeedDiskSpace(total);
            return total;
          },
          [record](TKuvFile* f) { return record->Write(f); },
          [record] { return Describe(*record); },
          [](const Bytes& bytes) {
            // The record read into is new, so a field that Read leaves out keeps its default and
            // shows up wherever the stored value differs from that default. The check is an EXPECT
            // because an ASSERT cannot return from a lambda that gives back a string.
            R back;
            EXPECT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return back.Read(f); }), 0);
            return Describe(back);
          }};
}

std::shared_ptr<ECalque> Layer(const char* name, std::int16_t state, bool listed, bool deleted)
{
  auto layer = std::make_shared<ECalque>();
  layer->SetName(name);
  layer->SetState(state);
  layer->Affichable(listed ? 1 : 0);
  if (deleted)
    layer->Effacer();
  return layer;
}

// Each word packs one layer: the low three bits are its state and the bit worth 8 makes it
// unlisted. So 10 is state 2 unlisted, 3 is state 3 listed and 11 is state 3 unlisted. The preset
// is then filled from a layer list built that way.
Stored StoredPreset(std::string what, const char* name, std::vector<std::int16_t> states)
{
  auto box = std::make_shared<PresetBox>(std::uint32_t(states.size()));
  // This list ends with the function, while the closures go on using the box alone.
  LCalque layers;
  EXPECT_EQ(layers.IListe('CAL1', nullptr, 0), 0);
  for (std::int16_t word : states) {
    std::uint32_t id = layers.AddECalque("L");
    auto* layer = static_cast<ECalque*>(layers.GetElement(id));
    layer->SetState(word & 7);
    layer->Affichable((word & 8) ? 0 : 1);
    // The layer pointer is not used after this; the next turn fetches its own.
    layers.Unlock();
  }
  EXPECT_EQ(box->preset->IEReglageCalque(name, &layers), 0);
  return {what,
          [box] {
            std::int32_t total = 0;
            box->preset->DoNeedDiskSpace(total);
            return total;
          },
          [box](TKuvFile* f) { return box->preset->Write(f); },
          [box] { return Describe(*box->preset); },
          [](const Bytes& bytes) {
            // The number of states is not known before the bytes are read, so the receiving preset
            // gets room for the maximum.
            PresetBox back(EReglageCalque::kMaxStates);
            EXPECT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return back.preset->Read(f); }), 0);
            return Describe(*back.preset);
          }};
}

Stored StoredPhoto(std::string what, Photo photo)
{
  auto held = std::make_shared<Photo>(photo);
  return {what,
          [held] {
            std::int32_t total = 0;
            held->DoNeedDiskSpace(total);
            return total;
          },
          [held](TKuvFile* f) { return held->Write(f); },
          [held] { return Describe(*held); },
          [](const Bytes& bytes) {
            // The starting values differ from those of a default camera. A plain Photo() would
            // already equal the "default camera" record, and a Read that did nothing would go
            // unnoticed.
            Photo back(XPoint3(9, 9, 9), XPoint3(8, 8, 8), 7, 7, XPoint2(6, 6));
            EXPECT_EQ(streambytes::ReadFrom(bytes, [&](TKuvFile* f) { return back.Read(f); }), 0);
            return Describe(back);
          }};
}

std::shared_ptr<EnvironnementTrv> Environment(const char* name, bool deleted)
{
  auto env = std::make_shared<EnvironnementTrv>();
  env->SetName(name);
  // The values differ from field to field, with negatives, fractions and large numbers among them,
  // so two fields swapped or cut short in storage change the text. The normal below has length 1,
  // as 0.36 + 0.64 = 1.
  env->fOrigine = XPoint2(-3.5, 1e7);
  env->fNumerateur = 3;
  env->fDenominateur = 1000;
  env->fPlanOrigine = XPoint3(1, 2, 3);
  env->fPlanNormale = XVecteur3(0, -0.6, 0.8);
  env->fCible = XPoint3(1e5, -2e5, 0.125);
  env->fOeil = XPoint3(-1, -1, 1e6);
  env->fTypeProj = 3;
  env->fTypeClip = -2;
  env->fReserve = -0.001;
  if (deleted)
    env->Effacer();
  return env;
}

std::shared_ptr<ElemCoupe> SectionDefinition(const char* name, bool deleted)
{
  auto cut = std::make_shared<ElemCoupe>();
  CoupeParam settings;
  settings.fPlaneCount.Set(3);
  // Single settings are changed in different domains and planes while their neighbours keep the
  // defaults, so an entry stored in the wrong slot shows in the text.
  settings.fDomaines[2].fColour.Set(0x123456);
  settings.fDomaines[4].fMode = 2;
  settings.fPlans[1].fOffset.Set(-75000.5);
  settings.fPlans[3].fHatch.Set(7);
  settings.fPlans[3].fCutLines = 0;
  cut->IElemCoupe(name, &settings);
  if (deleted)
    cut->Effacer();
  return cut;
}

std::vector<Stored> AllRecords()
{
  return {
      StoredRecord("layer", Layer("Walls", 1, true, false)),
      StoredRecord("locked unlisted layer", Layer("Roof", 2, false, false)),
      StoredRecord("deleted layer", Layer("Old", 4, true, true)),
      StoredRecord("layer with a full name", Layer("0123456789012345678901234567890", 3, true, false)),
      StoredPreset("empty preset", "", {}),
      StoredPreset("preset", "Day", {1, 10, 3, 11, 2}),
      StoredPhoto("default camera", Photo()),
      StoredPhoto("camera", Photo(XPoint3(1, -2, 3.25), XPoint3(-1e6, 5e5, 1.5), 7, 9000, XPoint2(-0.5, 42))),
      StoredRecord("environment", Environment("Section A-A", false)),
      StoredRecord("deleted environment", Environment("Gone", true)),
      StoredRecord("default section definition", std::make_shared<ElemCoupe>()),
      StoredRecord("section definition", SectionDefinition("Cut A", false)),
      StoredRecord("deleted section definition", SectionDefinition("Cut B", true)),
  };
}

}  // namespace

TEST(RecordStorage, DiskSpaceIsWhatWriteWritesAndReadGivesTheRecordBack)
{
  for (const Stored& record : AllRecords()) {
    SCOPED_TRACE(record.what);
    // Starts at a value other than success, so the check below passes only if the write has really
    // reported 0.
    std::int16_t code = -1;
    Bytes bytes = streambytes::Written(record.write, &code);
    EXPECT_EQ(code, 0);
    // The announced space is compared with the number of bytes produced, so a field added to Write
    // must be added to DoNeedDiskSpace as well.
    EXPECT_EQ(std::int32_t(bytes.size()), record.diskSpace());
    EXPECT_EQ(record.readBack(bytes), record.describe());
  }
}

TEST(RecordStorage, DefaultPhotoIsOneToFiveThousandAtTheOrigin)
{
  Photo photo;
  EXPECT_EQ(Describe(photo), Describe(Photo(XPoint3(), XPoint3(), 1, 5000, XPoint2())));
  std::int32_t total = 0;
  photo.DoNeedDiskSpace(total);
  // With eight-byte coordinates the two points take 48 bytes and the offset 16, which leaves 8 for
  // the two scale numbers.
  EXPECT_EQ(total, 72);
}

namespace {

// A named record: its name field's size, the record itself, and its stored bytes with a given name
// field.
struct NamedKind {
  const char* what;
  std::size_t size;
  std::function<std::shared_ptr<ElemListe>()> make;
  // Builds the bytes expected of an otherwise default record around the name field it is given, so
  // the same function serves to check a write and to feed a read.
  std::function<Bytes(const Bytes& nameField)> stored;
};

std::vector<NamedKind> NamedKinds()
{
  return {
      {"layer", ECalque::kNameSize, [] { return std::make_shared<ECalque>(); },
       [](const Bytes& name) {
         Bytes bytes = name;
         // A layer stores its name first, and two more bytes follow it.
         Append(bytes, Hex("01 00"));
         return bytes;
       }},
      {"preset", EReglageCalque::kNameSize, [] { return std::make_shared<EReglageCalque>(); },
       [](const Bytes& name) {
         Bytes bytes = name;
         Append(bytes, Hex("00 00 00 00"));
         return bytes;
       }},
      {"environment", EnvironnementTrv::kNameSize, [] { return std::make_shared<EnvironnementTrv>(); },
       [](const Bytes& name) {
         // Here the name comes last, after 134 bytes that are all zero in a default environment.
         Bytes bytes(134, 0);
         Append(bytes, name);
         return bytes;
       }},
      {"section definition", ElemCoupe::kNameSize, [] { return std::make_shared<ElemCoupe>(); },
       [](const Bytes& name) {
         Bytes bytes = Hex("00 00");
         Append(bytes, name);
         CoupeParam defaults;
         // The settings after the name are taken from what a default CoupeParam writes, so this
         // expectation follows a change of those defaults.
         Append(bytes, streambytes::Written([&](TKuvFile* f) { return defaults.Write(f); }));
         return bytes;
       }},
  };
}

}  // namespace

TEST(RecordNames, NamesLongerThanTheFieldAreCutInsideIt)
{
  // Must stay longer than the largest name field among the kinds, or nothing would be cut.
  const std::string longName(300, 'n');
  for (const NamedKind& kind : NamedKinds()) {
    SCOPED_TRACE(kind.what);
    // One byte of the field is kept for the terminator, so a field of 32 would hold 31 letters.
    const std::string kept(kind.size - 1, 'n');

    std::shared_ptr<ElemListe> record = kind.make();
    record->SetName(longName.c_str());
    EXPECT_EQ(NameOf(*record), kept);
    Bytes written = streambytes::Written([&](TKuvFile* f) { return record->Write(f); });
    Bytes expected = NameBytes(kept, kind.size);
    EXPECT_EQ(written, kind.stored(expected));

    // A stored field without its terminator: its last byte becomes the terminator.
    std::shared_ptr<ElemListe> read = kind.make();
    Bytes full(kind.size, 'n');
    ASSERT_EQ(streambytes::ReadFrom(kind.stored(full), [&](TKuvFile* f) { return read->Read(f); }), 0);
    EXPECT_EQ(NameOf(*read), kept);

    // A shorter name leaves nothing of the longer one behind it.
    read->SetName("ab");
    EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return read->Write(f); }),
              kind.stored(NameBytes("ab", kind.size)));
  }
}
