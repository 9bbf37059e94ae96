// Named section definitions: stored form with their section settings, the section dialog, and the
// user's new definition replacing or joining the list.
#include "database/Coupe.h"
#include "database/DocumentDoubles.h"
#include "database/Preference.h"
#include "database/NamedListSupport.h"
#include "platform/ScriptedDialogServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using streambytes::Append;
using streambytes::Bytes;
using streambytes::Hex;

namespace {

// Little-endian numbers of the stored form.
Bytes LE(std::uint64_t value, int bytes)
{
  // Shifting takes the lowest byte first whatever the byte order of the machine: LE(0x1CB, 4)
  // gives CB 01 00 00. The width may be 8 bytes at most.
  Bytes out;
  for (int i = 0; i < bytes; ++i)
    out.push_back(std::uint8_t(value >> (8 * i)));
  return out;
}
Bytes U8(std::uint8_t v) { return LE(v, 1); }
// Negative numbers come out in two's complement, so -1 is stored as FF FF.
Bytes I16(std::int16_t v) { return LE(std::uint16_t(v), 2); }
Bytes I32(std::int32_t v) { return LE(std::uint32_t(v), 4); }
Bytes F64(double v)
{
  std::uint64_t bits;
  // Copying the memory keeps the bit pattern of the double; a cast would convert the number to an
  // integer.
  std::memcpy(&bits, &v, sizeof bits);
  return LE(bits, 8);
}
// Value, minimum and maximum of a typed field.
Bytes Short3(std::int16_t v, std::int16_t lo, std::int16_t hi)
{
  Bytes b = I16(v);
  Append(b, I16(lo));
  Append(b, I16(hi));
  return b;
}
Bytes Long3(std::int32_t v, std::int32_t lo, std::int32_t hi)
{
  Bytes b = I32(v);
  Append(b, I32(lo));
  Append(b, I32(hi));
  return b;
}
Bytes Real3(double v, double lo, double hi)
{
  Bytes b = F64(v);
  Append(b, F64(lo));
  Append(b, F64(hi));
  return b;
}

// Section settings of 421 bytes, field by field: a plane count, five domains of 31 bytes and four
// planes of 65 bytes, each field given a value of its own.
Bytes SettingsBytes()
{
  // The sizes add up as 6 for the plane count, 5 * 31 = 155 for the domains and 4 * 65 = 260 for
  // the planes, 421 in all.
  Bytes b = Short3(3, 1, 4);
  for (int i = 0; i < 5; ++i) {
    Append(b, U8(std::uint8_t(i % 2)));                           // colour override
    // The limits 5 and 6 do not even contain the value, so a reader that took them over would be
    // noticed.
    Append(b, Long3(0x102030 + i, 5, 6));                          // colour (its limits are not kept)
    Append(b, U8(1));                                              // thickness override
    Append(b, Short3(std::int16_t(10 + i), 0, 20));                // thickness
    Append(b, U8(0));                                              // line-type override
    Append(b, Short3(std::int16_t(i), -1, 16));                    // line type
    Append(b, I32(1 + i % 3));                                     // mode
  }
  for (int j = 0; j < 4; ++j) {
    Append(b, U8(std::uint8_t(j == 0)));                           // colour override
    Append(b, Long3(0xA0B0C0 + j, 0, 0));                          // colour
    Append(b, U8(0));                                              // thickness override
    Append(b, Short3(std::int16_t(2 + j), 0, 9));                  // thickness
    Append(b, U8(1));                                              // line-type override
    Append(b, Short3(std::int16_t(7 - j), -1, 16));                // line type
    // The offsets are 0, 25000, 50000 and 75000, so planes read in the wrong order would show.
    Append(b, Real3(25000.0 * j, -1e6, 1e6));                      // offset
    Append(b, U8(std::uint8_t(j % 2)));                            // hatch override
    Append(b, Long3(j, 0, 200));                                   // hatch style
    // Plane 2 is the only one without cut lines.
    Append(b, U8(std::uint8_t(j != 2)));                           // cut lines drawn
  }
  return b;
}

// The definition "Ground cut" as stored: deleted mark 0, the spare byte, the name, the settings.
Bytes GroundCutBytes()
{
  // The two leading bytes and the 32-byte name, padded with zeros, take 34 bytes; with the 421 of
  // the settings the record has 455.
  Bytes b = Hex("00 00 "
                "47 72 6F 75 6E 64 20 63 75 74 00 00 00 00 00 00 "  // "Ground cut"
                "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  Append(b, SettingsBytes());
  return b;
}

void InitList(Liste& list)
{
  // ASSERT_EQ needs a function returning void, and on failure it leaves only this helper, not the
  // calling test.
  ASSERT_EQ(list.IListe('CUT2', nullptr, 0), 0);
}

CoupeParam SettingsWithPlanes(std::int16_t planes)
{
  // The plane count alone differs from the defaults, and serves the tests as a mark of which
  // settings a definition was given.
  CoupeParam settings;
  settings.fPlaneCount.Set(planes);
  return settings;
}

std::int16_t PlanesOf(CoupeListe& list, std::uint32_t id)
{
  auto* record = static_cast<ElemCoupe*>(list.GetElement(id));
  // The count is copied out before Unlock ends the use of the record. A missing record gives -1,
  // which no test uses as a plane count.
  std::int16_t planes = record ? std::int16_t(record->GetCoupeParam().fPlaneCount) : -1;
  list.Unlock();
  return planes;
}

std::string NameAt(CoupeListe& list, std::uint32_t id)
{
  ElemListe* record = list.GetElement(id);
  // As in PlanesOf, the text is copied before the list is unlocked.
  std::string name = record ? NameOf(*record) : "<none>";
  list.Unlock();
  return name;
}

}  // namespace

TEST(SectionDefinitionStorage, ReadsHandMadeChunkAndWritesItBack)
{
  Bytes record = GroundCutBytes();
  ASSERT_EQ(record.size(), 455u);
  // The length counts the four bytes of the number of definitions as well: 4 + 455 = 459, which is
  // 0x1CB.
  Bytes chunk = Hex("CB 01 00 00  01 00 00 00");  // 4 + 455 bytes, one definition
  Append(chunk, record);

  CoupeListe list;
  InitList(list);
  ASSERT_EQ(streambytes::ReadFrom(chunk, [&](TKuvFile* f) { return list.ReadListe(f); }), 0);
  ASSERT_EQ(list.GetNbElem(), 1u);
  auto* cut = static_cast<ElemCoupe*>(list.GetElement(1));
  EXPECT_EQ(NameOf(*cut), "Ground cut");
  EXPECT_FALSE(cut->EstEffacable());

  CoupeParam& s = cut->GetCoupeParam();
  EXPECT_EQ(std::int16_t(s.fPlaneCount), 3);
  EXPECT_EQ(s.fPlaneCount.Min(), 1);
  EXPECT_EQ(s.fPlaneCount.Max(), 4);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(testing::Message() << "domain " << i);
    CoupeParam::Domaine& d = s.fDomaines[i];
    EXPECT_EQ(d.fColourOn, i % 2);
    EXPECT_EQ(std::uint32_t(d.fColour), 0x102030u + std::uint32_t(i));
    EXPECT_EQ(d.fColour.Max(), 4294967295.0);  // colours read with the limits of a fresh field
    EXPECT_EQ(d.fThicknessOn, 1);
    EXPECT_EQ(std::int16_t(d.fThickness), 10 + i);
    EXPECT_EQ(d.fThickness.Max(), 20);
    EXPECT_EQ(d.fLineTypeOn, 0);
    EXPECT_EQ(std::int16_t(d.fLineType), i);
    EXPECT_EQ(d.fMode, 1 + i % 3);
  }
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(testing::Message() << "plane " << j);
    CoupeParam::PlanCoupe& p = s.fPlans[j];
    EXPECT_EQ(p.fColourOn, j == 0 ? 1 : 0);
    EXPECT_EQ(std::uint32_t(p.fColour), 0xA0B0C0u + std::uint32_t(j));
    EXPECT_EQ(p.fThicknessOn, 0);
    EXPECT_EQ(std::int16_t(p.fThickness), 2 + j);
    EXPECT_EQ(p.fLineTypeOn, 1);
    EXPECT_EQ(std::int16_t(p.fLineType), 7 - j);
    EXPECT_EQ(double(p.fOffset), 25000.0 * j);
    EXPECT_EQ(p.fOffset.Min(), -1e6);
    EXPECT_EQ(p.fHatchOn, j % 2);
    EXPECT_EQ(std::uint32_t(p.fHatch), std::uint32_t(j));
    EXPECT_EQ(p.fHatch.Max(), 200.0);  // hatch styles keep the limits they were stored with
    EXPECT_EQ(p.fCutLines, j != 2 ? 1 : 0);
  }
  list.Unlock();

  // Written back, the colours carry the limits they were read with.
  Bytes expected = Hex("32 54 55 43");  // 'CUT2'
  // The written form begins with the four bytes of the list's key, so the chunk's own 8-byte
  // header ends at offset 12.
  Append(expected, chunk);
  // From offset 12, skip 34 bytes of marks and name, 6 of plane count, the override byte and the
  // 4-byte value: the first domain's colour limits start at 57. The 8 bytes copied are a minimum
  // of 0 and a maximum of FF FF FF FF, the 4294967295 checked above.
  for (int i = 0; i < 5; ++i)
    std::memcpy(&expected[12 + 34 + 6 + 31 * i + 1 + 4], Long3(0, 0, -1).data() + 4, 8);
  // The planes follow the 155 bytes of the domains, so the first one starts at 207 and its colour
  // limits at 212. Hatch limits need no patch because they are kept as stored.
  for (int j = 0; j < 4; ++j)
    std::memcpy(&expected[12 + 34 + 6 + 155 + 65 * j + 1 + 4], Long3(0, 0, -1).data() + 4, 8);
  EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return list.WriteListe(f, 'CUT2'); }), expected);
}

TEST(SectionDefinitionStorage, DeletedMarkIsStored)
{
  ElemCoupe cut;
  cut.IElemCoupe("Old", nullptr);
  EXPECT_EQ(cut.Effacer(), 1);
  Bytes written = streambytes::Written([&](TKuvFile* f) { return cut.Write(f); });
  ASSERT_EQ(written.size(), 455u);
  // The first byte carries the mark, and the spare byte after it stays 0.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 2), Hex("01 00"));
  ElemCoupe back;
  ASSERT_EQ(streambytes::ReadFrom(written, [&](TKuvFile* f) { return back.Read(f); }), 0);
  EXPECT_TRUE(back.EstEffacable());
  // Deleting marks the record without clearing its name, and both survive the round trip.
  EXPECT_EQ(NameOf(back), "Old");
}

TEST(SectionDefinitionStorage, CorruptChunkLeavesTheListUnchanged)
{
  Bytes cutSettings = Hex("CB 01 00 00  01 00 00 00");
  Bytes record = GroundCutBytes();
  // The header still announces 455 bytes but only 300 follow: the 34 of marks and name, then 266
  // of the 421 settings bytes.
  Append(cutSettings, Bytes(record.begin(), record.begin() + 300));
  // A length of 4 covers the count alone, yet the count announces two definitions.
  Bytes lengthTooShortForCount = Hex("04 00 00 00  02 00 00 00");
  for (const Bytes& chunk : {cutSettings, lengthTooShortForCount}) {
    CoupeListe list;
    InitList(list);
    // The list holds one definition beforehand, so the checks below can tell an untouched list
    // from one that was emptied or partly filled.
    ASSERT_EQ(list.AddCoupeListe("Standard", nullptr), 0);
    EXPECT_NE(streambytes::ReadFrom(chunk, [&](TKuvFile* f) { return list.ReadListe(f); }), 0);
    ASSERT_EQ(list.GetNbElem(), 1u);
    EXPECT_EQ(NameAt(list, 1), "Standard");
  }
}

TEST(SectionDefinition, FirstDefinitionTakesDefaultSettings)
{
  CoupeListe list;
  InitList(list);
  // Null settings mean the defaults, while the second definition keeps the four planes it is
  // given.
  ASSERT_EQ(list.AddCoupeListe("Standard", nullptr), 0);
  CoupeParam settings = SettingsWithPlanes(4);
  ASSERT_EQ(list.AddCoupeListe("Four planes", &settings), 0);
  EXPECT_EQ(NameAt(list, 1), "Standard");
  EXPECT_EQ(PlanesOf(list, 1), std::int16_t(CoupeParam().fPlaneCount));
  EXPECT_EQ(PlanesOf(list, 2), 4);
}

namespace {

// A kit with the section dialog, which sets the plane count on confirmation. Registered for the
// object's lifetime.
class SectionDialogs : public RecordDialogs {
public:
  // Registering returns the kit that was active before, and the destructor registers that one
  // again, so nested kits must end in reverse order.
  SectionDialogs() : fPrevious(RegisterRecordDialogs(this)) {}
  ~SectionDialogs() override { RegisterRecordDialogs(fPrevious); }
  SectionDialogs(const SectionDialogs&) = delete;
  SectionDialogs& operator=(const SectionDialogs&) = delete;

  std::int16_t EditCoupe(TKuvDoc*, ElemCoupe* record) override
  {
    // Without confirmation the record stays untouched and 0 is returned, as after a cancelled
    // dialog.
    if (confirm)
      record->GetCoupeParam().fPlaneCount.Set(planes);
    return confirm ? 1 : 0;
  }

  bool confirm = true;
  std::int16_t planes = 2;

private:
  RecordDialogs* fPrevious;
};

}  // namespace

TEST(SectionDefinition, SectionDialogComesFromTheWidgetKit)
{
  ElemCoupe cut;
  cut.IElemCoupe("A", nullptr);
  std::int16_t before = cut.GetCoupeParam().fPlaneCount;
  EXPECT_EQ(cut.Edit(nullptr), 0);  // no kit registered
  {
    // The inner scope ends this kit before the section dialogs are registered. Its list of shown
    // names stays empty, so Edit does not fall back to the name dialog.
    ScriptedListeDialogs nameOnly;  // a kit without the section dialog
    EXPECT_EQ(cut.Edit(nullptr), 0);
    EXPECT_TRUE(nameOnly.namesShown.empty());
  }
  EXPECT_EQ(std::int16_t(cut.GetCoupeParam().fPlaneCount), before);

  SectionDialogs dialogs;
  dialogs.planes = 4;
  EXPECT_EQ(cut.Edit(nullptr), 1);
  EXPECT_EQ(std::int16_t(cut.GetCoupeParam().fPlaneCount), 4);

  // A list window knows the record only by its base: the section dialog still opens.
  ScriptedListeDialogs names;
  dialogs.planes = 3;
  ElemListe& record = cut;
  // Called through the base reference, EditPlus must still reach EditCoupe: the count becomes 3
  // and no name dialog is shown.
  EXPECT_EQ(record.EditPlus(nullptr), 1);
  EXPECT_EQ(std::int16_t(cut.GetCoupeParam().fPlaneCount), 3);
  EXPECT_TRUE(names.namesShown.empty());
}

class SectionDefinitionList : public WithMessages {};

TEST_F(SectionDefinitionList, NewDefinitionStartsFromTheNamedSectionOrTheDocument)
{
  CoupeListe list;
  InitList(list);
  CoupeParam three = SettingsWithPlanes(3);
  ASSERT_EQ(list.AddCoupeListe("Standard", nullptr), 0);
  ASSERT_EQ(list.AddCoupeListe("Three", &three), 0);
  const CoupeParam document = SettingsWithPlanes(2);

  // Without confirmation the result is 0, which is no valid ID, and nothing is added.
  EXPECT_EQ(list.DialAddFrom(document, 2), 0u);  // no widget kit: not confirmed
  EXPECT_EQ(list.GetNbElem(), 2u);

  ScriptedListeDialogs dialogs;
  dialogs.name = "From three";
  // The second argument is the ID of the definition to start from. Here it is 2, so the new
  // definition takes the three planes of "Three" and not the document's two.
  EXPECT_EQ(list.DialAddFrom(document, 2), 3u);
  EXPECT_EQ(dialogs.namesShown.back(), "New cut");
  dialogs.name = "From document";
  EXPECT_EQ(list.DialAddFrom(document, 0), 4u);
  dialogs.name = "Past the end";
  EXPECT_EQ(list.DialAddFrom(document, 9), 5u);

  // Definition 2 keeps its place in the list but is marked deleted, so the next call must start
  // from the document although the ID is within range.
  static_cast<ElemCoupe*>(list.GetElement(2))->Effacer();
  list.Unlock();
  dialogs.name = "From a deleted one";
  EXPECT_EQ(list.DialAddFrom(document, 2), 6u);

  // Only the definition started from the live "Three" has 3 planes. ID 0, an ID past the end and a
  // deleted one all lead to the document's 2.
  const std::pair<std::uint32_t, std::int16_t> expected[] = {{3, 3}, {4, 2}, {5, 2}, {6, 2}};
  for (auto [id, planes] : expected) {
    SCOPED_TRACE(id);
    EXPECT_EQ(PlanesOf(list, id), planes);
  }
  EXPECT_EQ(NameAt(list, 3), "From three");
}

TEST_F(SectionDefinitionList, SameNameReplacesOnlyTheSettingsWhenTheUserAgrees)
{
  CoupeListe list;
  InitList(list);
  ASSERT_EQ(list.AddCoupeListe("Standard", nullptr), 0);
  CoupeParam three = SettingsWithPlanes(3);
  ASSERT_EQ(list.AddCoupeListe("Three", &three), 0);
  ASSERT_EQ(list.AddCoupeListe("Gone", nullptr), 0);
  // Marked as deleted, "Gone" still occupies ID 3, so the next new definition gets ID 4.
  static_cast<ElemCoupe*>(list.GetElement(3))->Effacer();
  list.Unlock();

  ScriptedListeDialogs dialogs;
  ScriptedDialogServer questions;
  dialogs.name = "Standard";
  // The script holds a single answer, for the first question. Refusing must return 0 and leave the
  // settings of "Standard" alone.
  questions.answers = {'canc'};
  EXPECT_EQ(list.DialAddFrom(SettingsWithPlanes(4), 0), 0u);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].text, GetKuvMessage(220));
  EXPECT_EQ(PlanesOf(list, 1), std::int16_t(CoupeParam().fPlaneCount));

  // The mark is cleared first, so that IsModified below can only be set by the replacement.
  list.Modified(0);
  // The second question has no scripted answer and is taken as agreement. The ID of the existing
  // definition comes back, and the list keeps its three entries.
  EXPECT_EQ(list.DialAddFrom(SettingsWithPlanes(4), 0), 1u);
  EXPECT_EQ(PlanesOf(list, 1), 4);
  EXPECT_EQ(NameAt(list, 1), "Standard");
  EXPECT_TRUE(list.IsModified());
  EXPECT_EQ(list.GetNbElem(), 3u);

  // A deleted definition does not hold its name.
  dialogs.name = "Gone";
  EXPECT_EQ(list.DialAddFrom(SettingsWithPlanes(2), 0), 4u);
  // The total is still the two questions about "Standard", so reusing the name of a deleted
  // definition asked nothing.
  EXPECT_EQ(questions.asked.size(), 2u);
}

TEST_F(SectionDefinitionList, UsersNewDefinitionStartsFromTheDocumentsSettings)
{
  CoupeListe list;
  InitList(list);
  ASSERT_EQ(list.AddCoupeListe("Standard", nullptr), 0);
  CoupeParam three = SettingsWithPlanes(3);
  ASSERT_EQ(list.AddCoupeListe("Three", &three), 0);

  RecordingServices services;
  PreferenceDoc prefs;
  ASSERT_EQ(prefs.InitPreference(SomeDocument()), 0);
  prefs.fCoupeParam->fPlaneCount.Set(2);
  services.prefs = &prefs;
  ScriptedListeDialogs dialogs;

  struct Case {
    std::uint16_t named;  // the definition the perspective settings name
    std::uint32_t id;
    std::int16_t planes;
  };
  // Naming definition 2 gives the planes of "Three"; naming none gives the document's 2. In the
  // last case the list holds four definitions, so 7 is past the end and the document's settings
  // serve again.
  const Case cases[] = {{2, 3, 3}, {0, 4, 2}, {7, 5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    prefs.fPersParam->fSection = EUShort(c.named);
    // Each case has a name of its own, since a repeated one would bring up the replacement
    // question instead of adding a definition.
    dialogs.name = "Cut " + std::to_string(c.id);
    EXPECT_EQ(list.DialAdd(SomeDocument()), c.id);
    EXPECT_EQ(PlanesOf(list, c.id), c.planes);
  }

  // A document without preferences starts from the default settings.
  services.prefs = nullptr;
  dialogs.name = "Plain";
  EXPECT_EQ(list.DialAdd(SomeDocument()), 6u);
  EXPECT_EQ(PlanesOf(list, 6), std::int16_t(CoupeParam().fPlaneCount));
}
