// Named drawings: defaults, the stored layouts, drawing chunks (unknown layouts, limits, failures), the
// additions through the dialogs, filling a drawing from its document and applying it to a view.
#include "database/ElemD.h"

#include "DocumentDoubles.h"
#include "database/EnvironnementTrv.h"
#include "database/NamedListSupport.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/ColorMaps.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "foundation/StreamBytes.h"
#include "foundation/TAngle.h"
#include "platform/ScriptedDialogServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using streambytes::Append;
using streambytes::Bytes;
using streambytes::ReadFrom;
using streambytes::Written;

namespace {

Bytes Raw(const void* p, std::size_t n)
{
  const auto* b = static_cast<const std::uint8_t*>(p);
  return Bytes(b, b + n);
}

// Takes the bytes of v as they lie in memory, so the result is little-endian because the host is.
// Callers name T where a literal would give the wrong width: Le<std::uint16_t>(3) yields two
// bytes, Le(3) the size of an int.
template <class T>
Bytes Le(T v)
{
  return Raw(&v, sizeof v);
}

// Gives a name field of 32 bytes padded with zeros. The memcpy has no bound of its own, so a name
// must not exceed 32 characters, and 31 leave room for a closing zero.
Bytes Name32(const char* name)
{
  Bytes b(32, 0);
  std::memcpy(b.data(), name, std::strlen(name));
  return b;
}

Bytes Point(double x, double y, double z)
{
  Bytes b = Le(x);
  Append(b, Le(y));
  Append(b, Le(z));
  return b;
}

// Camera: target, eye, numerator, denominator, offset.
Bytes Camera()
{
  Bytes b = Point(1, 2, 3);
  Append(b, Point(4, 5, 6));
  Append(b, Le<std::int32_t>(1));
  Append(b, Le<std::int32_t>(200));
  Append(b, Le(7.0));
  Append(b, Le(8.0));
  return b;
}

// Mark, version, name, camera, plane origin and normal, saved-view index, environment, section
// direction and section: what every layout shares.
Bytes Common(std::uint8_t mark, std::uint8_t version, const char* name)
{
  // The total is 163 bytes: 2 for mark and version, 32 for the name, 72 for the camera, 48 for
  // origin and normal, 4 for the view index, and 2 + 1 + 2 for environment, direction and section.
  Bytes b{mark, version};
  Append(b, Name32(name));
  Append(b, Camera());
  Append(b, Point(10, 20, 30));
  Append(b, Point(0, 1000, 0));
  Append(b, Le<std::uint32_t>(2));
  Append(b, Le<std::uint16_t>(3));
  b.push_back(1);
  Append(b, Le<std::uint16_t>(4));
  return b;
}

// Layout 1 ends with the shared part and has no computation kind; the reader is expected to supply
// kCalculCoupe.
Bytes Version1(const char* name) { return Common(0, 1, name); }

Bytes Version2(const char* name, std::uint32_t calcul)
{
  Bytes b = Common(0, 2, name);
  Append(b, Le(calcul));
  return b;
}

// Builds the layout that ElemD::Write produces: 163 shared bytes plus 62 give 225, which
// ElemD::kDiskSize has to match. A field added to the writer must be added here at the same
// position.
Bytes Version3(const char* name, std::uint8_t mark = 0, std::uint32_t colour = 0x00ABCDEF)
{
  Bytes b = Common(mark, 3, name);
  Append(b, Le<std::uint32_t>(1));  // computation kind
  Append(b, Le<std::uint32_t>(77));  // the perspective settings' value
  b.insert(b.end(), {0, 1});  // segments, one colour
  Append(b, Le(colour));
  Append(b, Le<std::uint32_t>(15));  // grey colour
  b.insert(b.end(), {1, 2, 0, 1});  // faces, shadow mode, the two switches
  for (std::int16_t v : {3, 11, 2024, 9, 31})  // sun day, month, year, hour, minute
    Append(b, Le(v));
  Append(b, Le(0.5));  // latitude
  Append(b, Le<std::uint16_t>(60));
  Append(b, Le<std::uint16_t>(5));
  Append(b, Le(0.25));  // north
  Append(b, Le(1.25));  // view angle
  b.insert(b.end(), {1, 9});  // section on, the further byte
  return b;
}

// Builds a chunk without its tag: length, count, records. The length includes the 4 bytes of the
// count but not its own, so one layout 3 record gives 4 + 225 = 229. The count is a separate
// argument so that a test can make it disagree with the records.
Bytes Chunk(std::uint32_t count, const Bytes& records)
{
  Bytes b = Le<std::int32_t>(std::int32_t(4 + records.size()));
  Append(b, Le(count));
  Append(b, records);
  return b;
}

std::string NameOf(ElemListe* record)
{
  char name[256];
  record->GetName(name);
  return name;
}

// Reads a chunk into list and then the word that follows it in the file.
using ChunkReader = std::int16_t (*)(DListe&, TKuvFile*);

// A sentinel word follows the chunk, and reading it back shows that the reader stopped exactly at
// the chunk's end. Pass null for after when a failure is expected. A lambda without captures
// converts to the ChunkReader pointer, so the older readers can be passed the same way as the
// default one.
std::int16_t ReadChunk(DListe& list, Bytes bytes, std::int32_t* after,
                       ChunkReader read = [](DListe& l, TKuvFile* f) { return l.ReadListe(f); })
{
  Append(bytes, Le<std::int32_t>('next'));
  return ReadFrom(bytes, [&](TKuvFile* f) {
    std::int16_t err = read(list, f);
    if (err == 0 && after)
      err = f->Read(after);
    return err;
  });
}

// Gives a test an empty drawing list with the colour maps and message tables ready. Both come
// first because a new ElemD takes its default colours from the maps, and the question text checked
// below comes from the messages.
class ElemDTest : public testing::Test {
protected:
  void SetUp() override
  {
    InitColorMaps();
    LoadMessageTables();
    list_.IListe('DLS5', nullptr, 0);
  }
  void TearDown() override { FreeMessageTables(); }

  // Adds drawings named "D1" … "Dn", the given ones marked deleted.
  void Fill(std::uint32_t n, std::initializer_list<std::uint32_t> deleted = {})
  {
    // Numbers start at 1, so Ajouter has to answer i. The local d dies at the end of the turn and
    // the list goes on with its own copy. A failed ASSERT leaves Fill but not the calling test.
    for (std::uint32_t i = 1; i <= n; ++i) {
      ElemD d;
      d.SetName(("D" + std::to_string(i)).c_str());
      for (std::uint32_t k : deleted)
        if (k == i)
          d.Effacer();
      ASSERT_EQ(list_.Ajouter(&d), i);
    }
  }

  // Pairs GetElement with Unlock so that no lock outlives the call. The cast relies on the list
  // holding nothing but ElemD records. Tests call At again after changing the list instead of
  // keeping an earlier pointer.
  ElemD* At(std::uint32_t id)
  {
    ElemD* d = static_cast<ElemD*>(list_.GetElement(id));
    list_.Unlock();
    return d;
  }

  DListe list_;
};

TEST_F(ElemDTest, DefaultsFollowTheTable)
{
  // The bare constructor puts the eye one unit above the target at scale 1:1. IElemD and
  // AddDListe, tested further down, put it at height 1000, so the two sets of defaults must not be
  // mixed up.
  ElemD d;
  EXPECT_FALSE(d.EstEffacable());
  EXPECT_EQ(d.GetVersion(), 3);
  EXPECT_EQ(NameOf(&d), "");
  EXPECT_EQ(d.fPhoto, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1), 1, 1, XPoint2(0, 0)));
  EXPECT_EQ(d.fPlanOrigine, XPoint3(0, 0, 0));
  EXPECT_EQ(d.fPlanNormale, XVecteur3(0, 0, 1));
  EXPECT_EQ(d.fIndexPhoto, 0u);
  EXPECT_EQ(d.fEnvironnement, 0);
  EXPECT_EQ(d.fSensCoupe, 0);
  EXPECT_EQ(d.fCoupe, 1);
  EXPECT_EQ(d.fCalcul, ElemD::kCalculAucun);
  EXPECT_EQ(d.fValeurPers, 1u);
  EXPECT_EQ(d.fSegments, 1);
  EXPECT_EQ(d.fMonochrome, 0);
  EXPECT_EQ(d.fCouleur, ColorFromClut(0));
  EXPECT_EQ(d.fCouleurGris, ColorFromClut(4));
  EXPECT_EQ(d.fFaces, 0);
  EXPECT_EQ(d.fOmbre, 0);
  EXPECT_EQ(d.fInterrupteurs[0], 1);
  EXPECT_EQ(d.fInterrupteurs[1], 1);
  EXPECT_EQ(d.fJour, 14);
  EXPECT_EQ(d.fMois, 7);
  EXPECT_EQ(d.fAnnee, 2000);
  EXPECT_EQ(d.fHeure, 15);
  EXPECT_EQ(d.fMinute, 1);
  EXPECT_DOUBLE_EQ(d.fLatitude, kPi / 4);
  EXPECT_EQ(d.fLumiereAttenuee, 75);
  EXPECT_EQ(d.fLumiereAmplifiee, 0);
  EXPECT_EQ(d.fNord, 0);
  EXPECT_DOUBLE_EQ(d.fAngleVision, kPi / 2);
  EXPECT_EQ(d.fCoupeActive, 0);
  EXPECT_EQ(d.fOctetPers, 0);
  EXPECT_EQ(d.fTailleTotale, 0u);

  // The announced size and the bytes written are both held to kDiskSize, so a field added to one
  // of them alone fails here.
  std::int32_t total = 0;
  d.DoNeedDiskSpace(total);
  EXPECT_EQ(total, ElemD::kDiskSize);
  EXPECT_EQ(Written([&](TKuvFile* f) { return d.Write(f); }).size(), std::size_t(ElemD::kDiskSize));
}

TEST_F(ElemDTest, ReadsEachStoredLayout)
{
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t calcul;
  };
  const Case cases[] = {
      {"version 1 is a section", Version1("one"), ElemD::kCalculCoupe},
      {"version 2 stores the kind", Version2("two", ElemD::kCalculPerspective), ElemD::kCalculPerspective},
      {"version 3", Version3("three"), ElemD::kCalculPerspective},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElemD d;
    Bytes bytes = c.bytes;
    // The sentinel shows that each layout consumes exactly its own size: 163, 167 or 225 bytes.
    Append(bytes, Le<std::int32_t>('next'));
    std::int32_t next = 0;
    ASSERT_EQ(ReadFrom(bytes, [&](TKuvFile* f) { return std::int16_t(d.Read(f) | f->Read(&next)); }), 0);
    EXPECT_EQ(next, std::int32_t('next'));
    EXPECT_EQ(d.GetVersion(), 3);
    EXPECT_EQ(d.fCalcul, c.calcul);
    EXPECT_EQ(d.fPhoto, Photo(XPoint3(1, 2, 3), XPoint3(4, 5, 6), 1, 200, XPoint2(7, 8)));
    EXPECT_EQ(d.fPlanOrigine, XPoint3(10, 20, 30));
    EXPECT_EQ(d.fPlanNormale, XVecteur3(0, 1000, 0));
    EXPECT_EQ(d.fIndexPhoto, 2u);
    EXPECT_EQ(d.fEnvironnement, 3);
    EXPECT_EQ(d.fSensCoupe, 1);
    EXPECT_EQ(d.fCoupe, 4);
  }
}

TEST_F(ElemDTest, TheCurrentLayoutKeepsThePerspectiveSnapshot)
{
  // Mark 1 makes the drawing deleted. Many values differ from the defaults, such as 0 for
  // fSegments where a new drawing has 1, so that an unread field is noticed.
  Bytes stored = Version3("Facade", 1);
  ASSERT_EQ(stored.size(), std::size_t(ElemD::kDiskSize));
  ElemD d;
  ASSERT_EQ(ReadFrom(stored, [&](TKuvFile* f) { return d.Read(f); }), 0);
  EXPECT_EQ(NameOf(&d), "Facade");
  EXPECT_TRUE(d.EstEffacable());
  EXPECT_EQ(d.fValeurPers, 77u);
  EXPECT_EQ(d.fSegments, 0);
  EXPECT_EQ(d.fMonochrome, 1);
  EXPECT_EQ(d.fCouleur, 0x00ABCDEFu);
  EXPECT_EQ(d.fCouleurGris, 15u);
  EXPECT_EQ(d.fFaces, 1);
  EXPECT_EQ(d.fOmbre, 2);
  EXPECT_EQ(d.fInterrupteurs[0], 0);
  EXPECT_EQ(d.fInterrupteurs[1], 1);
  EXPECT_EQ(d.fJour, 3);
  EXPECT_EQ(d.fMois, 11);
  EXPECT_EQ(d.fAnnee, 2024);
  EXPECT_EQ(d.fHeure, 9);
  EXPECT_EQ(d.fMinute, 31);
  EXPECT_EQ(d.fLatitude, 0.5);
  EXPECT_EQ(d.fLumiereAttenuee, 60);
  EXPECT_EQ(d.fLumiereAmplifiee, 5);
  EXPECT_EQ(d.fNord, 0.25);
  EXPECT_EQ(d.fAngleVision, 1.25);
  EXPECT_EQ(d.fCoupeActive, 1);
  EXPECT_EQ(d.fOctetPers, 9);
  EXPECT_EQ(Written([&](TKuvFile* f) { return d.Write(f); }), stored);
}

TEST_F(ElemDTest, ColoursOfOldFilesArePaletteIndexes)
{
  ElemD d;
  ASSERT_EQ(ReadFrom(Version3("old", 0, 3),
                     [&](TKuvFile* f) {
                       // The file's format version is separate from the drawing's layout number: a
                       // layout 3 record in a format 2 file still gets its colours translated. It
                       // has to be set before Read, which does the translation.
                       f->SetFormatVersion(2);
                       return d.Read(f);
                     }),
            0);
  EXPECT_EQ(d.fCouleur, TestIndex2BColor(3, 2));
  EXPECT_EQ(d.fCouleurGris, TestIndex2BColor(15, 2));
  // Guards the comparison above, which would pass without a conversion if the palette gave 15 for
  // index 15.
  EXPECT_NE(d.fCouleurGris, 15u);
}

TEST_F(ElemDTest, ALayoutTheReaderDoesNotKnowIsReportedWithItsMarkKept)
{
  // The member pointer lets one loop drive both readers. Read220405 serves the layouts before 3,
  // so a layout 3 record is as foreign to it as version 9 is to Read.
  struct Case {
    const char* name;
    Bytes bytes;
    std::int16_t (ElemD::*read)(TKuvFile*);
  };
  // Ends after the name, at 34 bytes, so the version has to be refused before further fields are
  // read; otherwise an end-of-file code would come back instead.
  Bytes version9{1, 9};
  Append(version9, Name32("future"));
  const Case cases[] = {
      {"version 9", version9, &ElemD::Read},
      {"version 3 among the older layouts", Version3("three", 1), &ElemD::Read220405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElemD d;
    EXPECT_EQ(ReadFrom(c.bytes, [&](TKuvFile* f) { return (d.*c.read)(f); }), kElemDVersionInconnue);
    EXPECT_TRUE(d.EstEffacable());
    EXPECT_EQ(d.GetVersion(), 3);
    EXPECT_EQ(NameOf(&d), "");
  }
}

TEST_F(ElemDTest, AFailedReadChangesNothing)
{
  Bytes stored = Version3("cut short");
  // One missing byte makes the last field fail after the others have been read. The old values
  // must therefore survive until the whole record is in: the denominator stays 1, not the stored
  // 200.
  stored.resize(stored.size() - 1);
  ElemD d;
  d.SetName("kept");
  EXPECT_NE(ReadFrom(stored, [&](TKuvFile* f) { return d.Read(f); }), 0);
  EXPECT_EQ(NameOf(&d), "kept");
  EXPECT_EQ(d.fCalcul, ElemD::kCalculAucun);
  EXPECT_EQ(d.fPhoto.fDenominator, 1);
}

TEST_F(ElemDTest, AChunkWrittenReadsBackTheSame)
{
  // Drawing 2 is deleted on purpose: such a record is written too and has to come back under its
  // number.
  Fill(3, {2});
  ElemD* d = At(3);
  d->fCalcul = ElemD::kCalculCoupe;
  d->fPhoto = Photo(XPoint3(1, 2, 3), XPoint3(4, 5, 6), 3, 7, XPoint2(-1, -2));
  d->fPlanNormale = XVecteur3(0, 0, 1000);
  d->fJour = 29;
  // WriteListe starts with the tag, which ReadListe does not expect, so the reading below takes it
  // off separately. DoNeedDiskSpace has to count it as well for the sizes to match.
  Bytes chunk = Written([&](TKuvFile* f) { return list_.WriteListe(f, 'DLS5'); });
  std::int32_t size = 0;
  list_.DoNeedDiskSpace(size);
  EXPECT_EQ(std::size_t(size), chunk.size());

  DListe copy;
  copy.IListe('DLS5', nullptr, 0);
  std::int32_t tag = 0;
  ASSERT_EQ(ReadFrom(chunk, [&](TKuvFile* f) { return std::int16_t(f->Read(&tag) | copy.ReadListe(f)); }), 0);
  EXPECT_EQ(tag, std::int32_t('DLS5'));
  ASSERT_EQ(copy.GetNbElem(), 3u);
  EXPECT_TRUE(copy.GetElement(2)->EstEffacable());
  copy.Unlock();
  EXPECT_EQ(Written([&](TKuvFile* f) { return copy.WriteListe(f, 'DLS5'); }), chunk);
}

TEST_F(ElemDTest, AnUnknownLayoutKeepsItsPlaceAndTheRestOfTheChunk)
{
  // Filled up to 225 bytes so that the three records of the first case have equal shares: 675 / 3
  // = 225 tells the reader how far to step over the one it cannot read.
  Bytes future{0, 9};
  future.resize(ElemD::kDiskSize, 0x5A);
  struct Case {
    const char* name;
    Bytes records;
    std::uint32_t count;
    std::uint32_t known;  // the drawing read in full after the unknown one, 0 when none
  };
  Bytes middle = Version3("first");
  Append(middle, future);
  Append(middle, Version3("third"));
  // Here 230 bytes for 2 records give a share of 115, which is not what the first one took.
  // Nothing follows the unknown record, however, so the chunk's length is enough to find its end.
  Bytes last = Version3("first");
  Append(last, Bytes{0, 7, 1, 2, 3});  // a last drawing of another size
  const Case cases[] = {
      {"in the middle, stepped over by its share", middle, 3, 3},
      {"last, stepped over to the chunk's end", last, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DListe list;
    list.IListe('DLS5', nullptr, 0);
    std::int32_t after = 0;
    ASSERT_EQ(ReadChunk(list, Chunk(c.count, c.records), &after), 0);
    EXPECT_EQ(after, std::int32_t('next'));
    ASSERT_EQ(list.GetNbElem(), c.count);
    EXPECT_EQ(NameOf(list.GetElement(1)), "first");
    // The unreadable record remains as an empty, undeleted drawing; dropping it would renumber
    // those behind it, and "third" would no longer be number 3.
    EXPECT_EQ(NameOf(list.GetElement(2)), "");
    EXPECT_FALSE(list.GetElement(2)->EstEffacable());
    if (c.known) {
      EXPECT_EQ(NameOf(list.GetElement(c.known)), "third");
    }
    list.Unlock();
  }
}

TEST_F(ElemDTest, ABadChunkFailsAndLeavesTheListAsItWas)
{
  Fill(2);
  Bytes mixed = Version1("short");  // records of unequal sizes: an unknown one cannot be stepped over
  // The 163 + 5 + 225 = 393 bytes do divide by 3, but a share of 131 is not what the first record
  // took. As the unknown record is not the last one either, the start of "after" cannot be found.
  Append(mixed, Bytes{0, 9, 1, 1, 1});
  Append(mixed, Version3("after"));
  Bytes many;
  for (int i = 0; i < 129; ++i)
    Append(many, Version3("x"));
  // The length covers one drawing, 229 bytes, while the count says two. The second loses 10 of its
  // 225 bytes, and the sentinel that ReadChunk adds gives back 4: with 223 bytes left, the read
  // meets the end of the file.
  Bytes truncated = Chunk(2, Version3("a"));
  Append(truncated, Version3("b"));
  truncated.resize(truncated.size() - 10);
  struct Case {
    const char* name;
    Bytes chunk;
    std::int16_t code;
  };
  // In the last case the length is 0, although it has to be at least 4 to cover the count itself.
  const Case cases[] = {
      {"unknown layout without a share", Chunk(3, mixed), kDListeInvalide},
      {"more than 128 drawings", Chunk(129, many), kDListeInvalide},
      {"a length past the end of the file", truncated, platform::kFileEndOfFile},
      {"a length too short for its count", Bytes{0, 0, 0, 0, 1, 0, 0, 0}, kDListeInvalide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadChunk(list_, c.chunk, nullptr), c.code);
    ASSERT_EQ(list_.GetNbElem(), 2u);
    EXPECT_EQ(NameOf(At(2)), "D2");
  }
}

TEST_F(ElemDTest, OlderChunks)
{
  {
    SCOPED_TRACE("layouts 1 and 2");
    Bytes records = Version1("one");
    Append(records, Version2("two", 0));
    DListe list;
    list.IListe('DLS4', nullptr, 0);
    std::int32_t after = 0;
    ASSERT_EQ(ReadChunk(list, Chunk(2, records), &after,
                        [](DListe& l, TKuvFile* f) { return l.ReadListe220405(f); }),
              0);
    EXPECT_EQ(after, std::int32_t('next'));
    ASSERT_EQ(list.GetNbElem(), 2u);
    EXPECT_EQ(static_cast<ElemD*>(list.GetElement(1))->fCalcul, ElemD::kCalculCoupe);
    EXPECT_EQ(static_cast<ElemD*>(list.GetElement(2))->fCalcul, ElemD::kCalculAucun);
    list.Unlock();
  }
  {
    SCOPED_TRACE("the oldest layout");
    // Version byte 0, a name and 230 filler bytes, 264 in all. Mark and name are taken over, while
    // the camera and kind expected below are fixed values: the filler is passed over without being
    // interpreted.
    Bytes oldest{1, 0};
    Append(oldest, Name32("ancient"));
    oldest.resize(oldest.size() + 230, 0xEE);
    DListe list;
    list.IListe('DLS3', nullptr, 0);
    std::int32_t after = 0;
    ASSERT_EQ(ReadChunk(list, Chunk(1, oldest), &after,
                        [](DListe& l, TKuvFile* f) { return l.ReadListe260300(f); }),
              0);
    EXPECT_EQ(after, std::int32_t('next'));
    ElemD* d = static_cast<ElemD*>(list.GetElement(1));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(NameOf(d), "ancient");
    EXPECT_TRUE(d->EstEffacable());
    EXPECT_EQ(d->GetVersion(), 3);
    EXPECT_EQ(d->fCalcul, ElemD::kCalculAucun);
    EXPECT_EQ(d->fPhoto, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 5000, XPoint2(0, 0)));
    list.Unlock();
  }
}

TEST_F(ElemDTest, DialogsNeedTheWidgetKit)
{
  // No RecordingDialogs exists yet, so the edits answer 0, and so does DialAdd, for which 0 cannot
  // be a drawing number. The order matters: constructing the recorder below is what makes the
  // dialogs available.
  ElemD d;
  d.SetName("same");
  EXPECT_EQ(d.Edit(nullptr), 0);
  EXPECT_EQ(d.Edit2(nullptr), 0);
  EXPECT_EQ(list_.DialAdd(nullptr), 0u);
  EXPECT_EQ(list_.GetNbElem(), 0u);

  RecordingDialogs dialogs;
  EXPECT_EQ(d.Edit(nullptr), 1);
  EXPECT_EQ(d.Edit2(nullptr), 1);
  EXPECT_EQ(dialogs.views, (std::vector<std::int16_t>{ElemD::kDialogView, ElemD::kShortDialogView}));
}

TEST_F(ElemDTest, ThroughTheListBasesTheDrawingDialogStillOpens)
{
  // A list window knows records and lists only by their bases; the name dialog would be wrong here.
  ScriptedListeDialogs names;
  RecordingDialogs dialogs;
  ElemD d;
  // The calls go through references to the bases on purpose: they reach the drawing's own dialog
  // only if its functions override virtual ones and do not merely hide them.
  ElemListe& record = d;
  EXPECT_EQ(record.EditPlus(&list_), 1);
  Liste& list = list_;
  EXPECT_EQ(list.DialAdd(), 1u);
  EXPECT_EQ(dialogs.views, (std::vector<std::int16_t>{ElemD::kDialogView, ElemD::kDialogView}));
  EXPECT_TRUE(names.namesShown.empty());
}

TEST_F(ElemDTest, NewDrawingsAreNamedByTheirNumberAndReuseDeletedSlots)
{
  RecordingDialogs dialogs;
  ASSERT_EQ(list_.DialAdd(nullptr), 1u);
  ASSERT_EQ(list_.DialAdd(nullptr), 2u);
  EXPECT_EQ(NameOf(At(2)), "Drawing 2");
  EXPECT_TRUE(list_.IsModified());
  // Number 1 becomes free and the next addition takes it instead of growing the list, so the count
  // stays at 2 and the new name follows the number.
  At(1)->Effacer();
  ASSERT_EQ(list_.DialAdd(nullptr), 1u);
  EXPECT_EQ(NameOf(At(1)), "Drawing 1");
  EXPECT_FALSE(At(1)->EstEffacable());
  EXPECT_EQ(list_.GetNbElem(), 2u);

  // A cancelled dialog must leave nothing behind. The flag stays false for AddDListe below, which
  // succeeds all the same: it takes the name from its caller and needs no confirmation.
  dialogs.confirm = false;
  EXPECT_EQ(list_.DialAdd(nullptr), 0u);
  EXPECT_EQ(list_.GetNbElem(), 2u);

  EXPECT_EQ(list_.AddDListe("First view", nullptr), 0);
  EXPECT_EQ(NameOf(At(3)), "First view");
  EXPECT_EQ(At(3)->fPhoto.fEye, XPoint3(0, 0, 1000));
}

TEST_F(ElemDTest, TwelveDrawingsAtMost)
{
  struct Case {
    const char* name;
    std::uint32_t count;
    std::uint32_t firstDeleted, lastDeleted;  // 0, 0 for none
    std::uint32_t answer;
    std::size_t alerts;
  };
  // Two limits apply. Twelve counts undeleted drawings: with number 5 deleted, 11 remain and one
  // more fits. The 128 counts records, deleted ones included, so 10 visible drawings with 118
  // deleted numbers are still refused.
  const Case cases[] = {
      {"twelve, one deleted: its number is reused", 12, 5, 5, 5, 0},
      {"twelve, none deleted: alert 50", 12, 0, 0, 0, 1},
      {"128 records, ten shown: refused without a word", 128, 1, 118, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DListe list;
    list.IListe('DLS5', nullptr, 0);
    for (std::uint32_t i = 1; i <= c.count; ++i) {
      ElemD d;
      d.SetName(("D" + std::to_string(i)).c_str());
      if (i >= c.firstDeleted && i <= c.lastDeleted)
        d.Effacer();
      list.Ajouter(&d);
    }
    RecordingServices services;
    RecordingDialogs dialogs;
    EXPECT_EQ(list.DialAdd(SomeDocument()), c.answer);
    EXPECT_EQ(list.GetNbElem(), c.count);
    EXPECT_EQ(services.alerts, std::vector<std::uint32_t>(c.alerts, 50));
    EXPECT_EQ(dialogs.views.size(), c.answer ? 1u : 0u);
    // By now the first case is full as well, since DialAdd brought it back to twelve.
    EXPECT_EQ(list.AddDListe("more", nullptr), -1);
    EXPECT_EQ(list.GetNbElem(), c.count);
  }
}

TEST_F(ElemDTest, ANameTakenAlreadyIsRefused)
{
  Fill(2);
  RecordingDialogs dialogs;
  dialogs.edit = [](ElemListe* record) { record->SetName("D2"); };
  ScriptedDialogServer server;
  EXPECT_EQ(list_.DialAdd(nullptr), 0u);
  EXPECT_EQ(list_.GetNbElem(), 2u);
  ASSERT_EQ(server.asked.size(), 1u);
  EXPECT_EQ(server.asked[0].resource, kQuestionView);
  EXPECT_EQ(server.asked[0].text, GetKuvMessage(222));
}

TEST_F(ElemDTest, ANewDrawingFromTheViewStartsFromItsCopy)
{
  RecordingDialogs dialogs;
  ElemD from;
  // DialAdd2 takes over the contents but not the name, which gives way to one made from the new
  // number.
  from.fCalcul = ElemD::kCalculPerspective;
  from.fIndexPhoto = 2;
  from.SetName("ignored");
  ASSERT_EQ(list_.DialAdd2(nullptr, &from), 1u);
  EXPECT_EQ(dialogs.views, std::vector<std::int16_t>{ElemD::kShortDialogView});
  EXPECT_EQ(At(1)->fCalcul, ElemD::kCalculPerspective);
  EXPECT_EQ(At(1)->fIndexPhoto, 2u);
  EXPECT_EQ(NameOf(At(1)), "Drawing 1");
}

TEST_F(ElemDTest, ANewDrawingTakesItsDocumentsViewAndPerspectiveSettings)
{
  RecordingServices services;
  PreferenceDoc prefs;
  ASSERT_EQ(prefs.InitPreference(SomeDocument()), 0);
  prefs.fEchelleDenominateur = 100;
  services.prefs = &prefs;
  prefs.fPersParam->fEnvironment = EUShort(6);
  prefs.fPersParam->fSectionDirection = 1;

  ElemD d;
  d.fTailleTotale = 99;
  ASSERT_EQ(d.IElemD(SomeDocument()), 0);
  EXPECT_EQ(d.fPhoto, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 100, XPoint2(0, 0)));
  EXPECT_EQ(d.fIndexPhoto, 0u);
  EXPECT_EQ(d.fTailleTotale, 0u);
  EXPECT_EQ(d.fEnvironnement, 6);
  EXPECT_EQ(d.fSensCoupe, 1);
  EXPECT_EQ(d.fCoupe, 1);  // a section of 0 leaves the default

  // Once the document has a current drawing, that drawing's camera replaces the preferences'
  // scale, 2/3 instead of 1/100, and its view index is taken over.
  services.drawing = SomeDrawing();
  services.drawingIndex = 4;
  services.drawingCamera = Photo(XPoint3(1, 1, 1), XPoint3(9, 9, 9), 2, 3, XPoint2(4, 5));
  prefs.fPersParam->fSection = EUShort(8);
  ASSERT_EQ(d.IElemD(SomeDocument()), 0);
  EXPECT_EQ(d.fIndexPhoto, 4u);
  EXPECT_EQ(d.fPhoto, services.drawingCamera);
  EXPECT_EQ(d.fCoupe, 8);
}

TEST_F(ElemDTest, ThePerspectiveSnapshotMapsItsFields)
{
  PersParam pers;
  pers.fNewDrawingValue = 42;
  pers.fSegments = 0;
  pers.fOneColour = 1;
  pers.fColour = EULong(0x00112233);
  pers.fShadowMode = 2;
  pers.fNewDrawingSwitch2 = 0;
  pers.fSunYear = EShort(1999);
  pers.fAttenuatedLight = EUShort(12);
  pers.fViewAngle.SetAngleRadian(1.0);
  pers.fSectionOn = 1;
  pers.fNewDrawingByte = 6;
  // SetPersParam copies a section of 0 as it stands, so fCoupe goes from 1 to 0, whereas IElemD
  // keeps the default in that case.
  pers.fSection = EUShort(0);
  ElemD d;
  d.SetPersParam(pers);
  EXPECT_EQ(d.fValeurPers, 42u);
  EXPECT_EQ(d.fSegments, 0);
  EXPECT_EQ(d.fMonochrome, 1);
  EXPECT_EQ(d.fCouleur, 0x00112233u);
  EXPECT_EQ(d.fOmbre, 2);
  EXPECT_EQ(d.fInterrupteurs[1], 0);
  EXPECT_EQ(d.fAnnee, 1999);
  EXPECT_EQ(d.fLumiereAttenuee, 12);
  EXPECT_EQ(d.fAngleVision, 1.0);
  EXPECT_EQ(d.fCoupeActive, 1);
  EXPECT_EQ(d.fOctetPers, 6);
  EXPECT_EQ(d.fCoupe, 0);
}

TEST_F(ElemDTest, ApplyingADrawingNeverInstallsAPlaneWithoutNormal)
{
  EnvListe environments;
  environments.IListe('ENV1', nullptr, 0);
  EnvironnementTrv live;
  live.fPlanOrigine = XPoint3(1, 2, 3);
  // Length 2 on purpose: the environment's plane is expected as (0, 0, 1000), with its direction
  // kept and its length brought to 1000. The drawing's own (0, 1, 0) is installed unscaled.
  live.fPlanNormale = XVecteur3(0, 0, 2);
  environments.Ajouter(&live);
  EnvironnementTrv gone = live;
  gone.Effacer();
  environments.Ajouter(&gone);

  struct Case {
    const char* name;
    std::uint16_t environment;
    XVecteur3 ownNormal;
    bool installed;
    XVecteur3 normal;  // installed, and kept by the drawing
  };
  // Environment numbers start at 1, and 0 means none. Number 2 is the deleted copy and 9 lies past
  // the two entries, so neither may supply a plane, and the drawing's own is not used in their
  // place.
  const Case cases[] = {
      {"no environment: the drawing's own plane", 0, {0, 1, 0}, true, {0, 1, 0}},
      {"the environment's plane", 1, {0, 1, 0}, true, {0, 0, 1000}},
      {"a deleted environment: the view keeps its plane", 2, {0, 1, 0}, false, {0, 1, 0}},
      {"an environment beyond the list", 9, {0, 1, 0}, false, {0, 1, 0}},
      {"a drawing plane without normal", 0, {0, 0, 0}, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingServices services;
    PreferenceDoc prefs;
    ASSERT_EQ(prefs.InitPreference(SomeDocument()), 0);
    services.prefs = &prefs;
    services.environments = &environments;

    ElemD stored;
    stored.fEnvironnement = c.environment;
    stored.fPlanNormale = c.ownNormal;
    stored.fSensCoupe = 1;
    stored.fCoupe = 3;
    stored.fIndexPhoto = 5;
    stored.fPhoto = Photo(XPoint3(1, 1, 1), XPoint3(2, 2, 2), 1, 20, XPoint2(3, 4));
    list_.Ajouter(&stored);
    std::uint32_t id = list_.GetNbElem();
    // Reset has to run on the list's record, not on stored, because a plane taken from an
    // environment is also kept in the drawing and is checked there.
    ElemD* d = At(id);
    d->Reset(SomeDrawing(), SomeDocument());

    ASSERT_EQ(services.planes.size(), c.installed ? 1u : 0u);
    if (c.installed) {
      EXPECT_EQ(services.planes[0].normal, c.normal);
    }
    EXPECT_EQ(At(id)->fPlanNormale, c.normal);
    // Scale, view and settings are applied in each case, even where no plane was installed, and
    // environment number 9 is passed on unchanged.
    ASSERT_EQ(services.scales.size(), 1u);
    EXPECT_EQ(services.scales[0].origin, XPoint2(3, 4));
    EXPECT_EQ(services.scales[0].numerator, 1);
    EXPECT_EQ(services.scales[0].denominator, 20);
    EXPECT_EQ(services.scales[0].redraw, 1);
    ASSERT_EQ(services.views.size(), 1u);
    EXPECT_EQ(services.views[0].index, 5u);
    EXPECT_EQ(services.views[0].camera, stored.fPhoto);
    EXPECT_EQ(std::uint16_t(prefs.fPersParam->fEnvironment), c.environment);
    EXPECT_EQ(prefs.fPersParam->fSectionDirection, 1);
    EXPECT_EQ(std::uint16_t(prefs.fPersParam->fSection), 3);
    EXPECT_EQ(services.clipUpdates, 1);
    EXPECT_EQ(services.currentDrawings, std::vector<std::uint32_t>{id});
  }
}

TEST_F(ElemDTest, CompactionCutsDeletedDrawingsAtTheEndOnly)
{
  // Number 4 is last and can go, leaving 3 records. Number 2 has to stay although deleted, because
  // removing it would turn D3 into number 2.
  Fill(4, {2, 4});
  list_.Compacter();
  ASSERT_EQ(list_.GetNbElem(), 3u);
  EXPECT_EQ(NameOf(At(3)), "D3");
}

}  // namespace
