// Working environments: stored form, the deleted mark, saved-view indexes and saving under a name.
#include "database/EnvironnementTrv.h"
#include "database/DessinServices.h"
#include "database/DocumentDoubles.h"
#include "database/NamedListSupport.h"
#include "platform/ScriptedDialogServer.h"

#include <gtest/gtest.h>

#include <string>

using streambytes::Append;
using streambytes::Bytes;
using streambytes::Hex;

namespace {

// The environment "Ground floor" as stored, field by field.
Bytes GroundFloorBytes()
{
  // The numeric fields are little-endian and take 16 + 8 + 24 + 24 + 24 + 24 + 2 + 4 + 8 = 134
  // bytes. With the 64-byte name at the end a record is 198 bytes, the size the chunk headers
  // below count on.
  Bytes bytes = Hex(
      "00 00 00 00 00 00 F0 3F  00 00 00 00 00 00 00 40 "                            // 2-D origin (1, 2)
      "01 00 00 00  C8 00 00 00 "                                                    // scale 1 : 200
      "00 00 00 00 00 00 E0 3F  00 00 00 00 00 00 F0 BF  00 00 00 00 00 00 08 40 "  // plane origin (0.5, -1, 3)
      "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 F0 3F "  // plane normal (0, 0, 1)
      "00 00 00 00 00 40 8F 40  00 00 00 00 00 00 D0 3F  00 00 00 00 00 00 00 00 "  // target (1000, 0.25, 0)
      "00 00 00 00 00 00 1C 40  00 00 00 00 00 00 45 40  00 00 00 00 00 70 97 40 "  // eye (7, 42, 1500)
      "02 00 "                                                                       // clip type 2
      "06 00 00 00 "                                                                 // projection type 6
      "00 00 00 00 00 00 29 40");                                                    // reserved 12.5
  Append(bytes, NameBytes("Ground floor", 64));
  return bytes;
}

// ASSERT_EQ can only be used in a function returning void, so the list comes in by reference. A
// failure leaves this helper only; the calling test goes on.
void InitList(Liste& list)
{
  ASSERT_EQ(list.IListe('ENV1', nullptr, 0), 0);
}

// The record is a local that dies on return, so the list has to hold its own copy. The tests
// ignore the returned value and address records by order of insertion, starting at 1.
std::uint32_t AddNamed(EnvListe& list, const char* name, std::int32_t projection)
{
  EnvironnementTrv record;
  record.SetName(name);
  record.fTypeProj = projection;
  return list.Ajouter(&record);
}

// The record is copied out before Unlock, so that no caller keeps a pointer into the list. There
// is no null check: id must name a record that exists.
EnvironnementTrv Copy(EnvListe& list, std::uint32_t id)
{
  EnvironnementTrv copy = *static_cast<EnvironnementTrv*>(list.GetElement(id));
  list.Unlock();
  return copy;
}

}  // namespace

TEST(EnvironmentStorage, ReadsHandMadeChunkAndWritesItBack)
{
  Bytes chunk = Hex("CA 00 00 00  01 00 00 00");  // 4 + 198 bytes, one environment
  Append(chunk, GroundFloorBytes());
  EnvListe list;
  InitList(list);
  ASSERT_EQ(streambytes::ReadFrom(chunk, [&](TKuvFile* f) { return list.ReadListe(f); }), 0);
  ASSERT_EQ(list.GetNbElem(), 1u);

  EnvironnementTrv env = Copy(list, 1);
  EXPECT_EQ(NameOf(env), "Ground floor");
  EXPECT_FALSE(env.EstEffacable());
  EXPECT_EQ(env.fOrigine, XPoint2(1, 2));
  EXPECT_EQ(env.fNumerateur, 1);
  EXPECT_EQ(env.fDenominateur, 200);
  EXPECT_EQ(env.fPlanOrigine, XPoint3(0.5, -1, 3));
  EXPECT_EQ(env.fPlanNormale, XVecteur3(0, 0, 1));
  EXPECT_EQ(env.fCible, XPoint3(1000, 0.25, 0));
  EXPECT_EQ(env.fOeil, XPoint3(7, 42, 1500));
  EXPECT_EQ(env.fTypeClip, 2);
  EXPECT_EQ(env.fTypeProj, 6);
  EXPECT_EQ(env.fReserve, 12.5);
  // Nothing stores this index: it is derived from projection 6 and clip type 2, which together
  // give view 3.
  EXPECT_EQ(env.GetIndexPhoto(), 3u);

  // WriteListe puts the list's tag in front, low byte first, so '1' (31) comes before 'E' (45).
  // ReadListe above was given the chunk without the tag and started at the size, so a caller must
  // have consumed the tag before it reads.
  Bytes expected = Hex("31 56 4E 45");  // 'ENV1'
  Append(expected, chunk);
  EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return list.WriteListe(f, 'ENV1'); }), expected);
}

TEST(EnvironmentStorage, DeletedMarkTravelsInTheName)
{
  EnvironnementTrv env;
  env.SetName("Roof");
  // Deleting overwrites the name: "Roof" is lost and the mark of twelve z's takes its place, so
  // the state needs no stored field of its own.
  EXPECT_EQ(env.Effacer(), 1);
  EXPECT_TRUE(env.EstEffacable());
  EXPECT_EQ(NameOf(env), "zzzzzzzzzzzz");

  Bytes written = streambytes::Written([&](TKuvFile* f) { return env.Write(f); });
  // The name is the last field of a record, so its final 64 bytes show the mark on its own.
  EXPECT_EQ(Bytes(written.end() - 64, written.end()), NameBytes("zzzzzzzzzzzz", 64));
  EnvironnementTrv back;
  ASSERT_EQ(streambytes::ReadFrom(written, [&](TKuvFile* f) { return back.Read(f); }), 0);
  EXPECT_TRUE(back.EstEffacable());

  // A record stored under that name, whoever wrote it, is a deleted one.
  Bytes named = GroundFloorBytes();
  // Cutting off the last 64 bytes leaves the 134 bytes of numeric fields; the marked name then
  // brings the record back to 198 bytes.
  named.resize(named.size() - 64);
  Append(named, NameBytes("zzzzzzzzzzzz", 64));
  EnvironnementTrv read;
  ASSERT_EQ(streambytes::ReadFrom(named, [&](TKuvFile* f) { return read.Read(f); }), 0);
  EXPECT_TRUE(read.EstEffacable());
}

TEST(EnvironmentNames, LiveEnvironmentCannotTakeTheDeletedMark)
{
  EnvironnementTrv env;
  env.SetName("Plan");
  // The mark given as a name is ignored without an error and the old name stays, so SetName cannot
  // turn a live record into a deleted one. Only the exact twelve letters are refused.
  env.SetName("zzzzzzzzzzzz");
  EXPECT_EQ(NameOf(env), "Plan");
  EXPECT_FALSE(env.EstEffacable());
  env.SetName("zzzzzzzzzzzzz");  // one more letter is a plain name
  EXPECT_EQ(NameOf(env), "zzzzzzzzzzzzz");
}

TEST(EnvironmentViews, ProjectionAndClipTypesGiveTheSavedView)
{
  // Clip is 16 bits wide and projection 32, as in the stored record.
  struct Case {
    std::int32_t projection;
    std::int16_t clip;
    std::uint32_t index;
  };
  // Projection 6 is the one tried with several clip types: 0, 2 and 3 give views 1, 3 and 4.
  // Projections 3 and 5 share view 2, 8 gives 5 and 9 gives 6. The remaining values answer 0, for
  // no saved view; -6 is among them, so the sign is not dropped.
  const Case cases[] = {
      {3, 0, 2}, {5, 2, 2}, {6, 0, 1}, {6, 2, 3}, {6, 3, 4}, {8, 3, 5},
      {9, 0, 6}, {10, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-6, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "projection " << c.projection << ", clip " << c.clip);
    EnvironnementTrv env;
    env.fTypeProj = c.projection;
    env.fTypeClip = c.clip;
    EXPECT_EQ(env.GetIndexPhoto(), c.index);
  }
}

// Saving can put a question to the user, and one test below compares its text with
// GetKuvMessage(220), so these tests run on the fixture with messages.
class EnvironmentList : public WithMessages {};

TEST_F(EnvironmentList, SavingReusesTheFirstDeletedSlotOrAppends)
{
  EnvListe list;
  InitList(list);
  AddNamed(list, "A", 1);
  AddNamed(list, "Gone", 1);
  AddNamed(list, "B", 1);
  // The record is marked in place through the list's own pointer, so slot 2 stays occupied and the
  // count stays 3.
  static_cast<EnvironnementTrv*>(list.GetElement(2))->Effacer();
  list.Unlock();

  EnvironnementTrv c;
  c.SetName("C");
  c.fTypeProj = 5;
  // C goes into slot 2 rather than a new slot 4. Identifiers are positions in the list, so the
  // neighbours A and B keep theirs.
  EXPECT_EQ(list.StoreNamed(c), 2u);
  EnvironnementTrv reused = Copy(list, 2);
  EXPECT_EQ(NameOf(reused), "C");
  EXPECT_EQ(reused.fTypeProj, 5);
  // c itself was never given an identifier; the stored copy has that of the slot it landed in.
  EXPECT_EQ(reused.GetID(), 2u);
  EXPECT_FALSE(reused.EstEffacable());

  EnvironnementTrv d;
  d.SetName("D");
  // Slot 2 is live again and no other record is deleted, so D is appended as number 4.
  EXPECT_EQ(list.StoreNamed(d), 4u);
  EXPECT_EQ(list.GetNbElem(), 4u);
  EXPECT_EQ(NameOf(*list.GetElement(4)), "D");
  list.Unlock();

  EnvironnementTrv deleted;
  deleted.Effacer();
  // A record that is itself deleted is refused with 0, which no stored record has as its number,
  // and the count stays 4.
  EXPECT_EQ(list.StoreNamed(deleted), 0u);
  EXPECT_EQ(list.GetNbElem(), 4u);
}

TEST_F(EnvironmentList, SavingUnderAnExistingNameAsksBeforeReplacing)
{
  EnvListe list;
  InitList(list);
  AddNamed(list, "A", 1);
  AddNamed(list, "B", 1);
  ScriptedDialogServer questions;

  EnvironnementTrv again;
  again.SetName("B");
  again.fTypeProj = 9;

  questions.answers = {'canc'};
  // The additions above may have marked the list as modified. Clearing that first means the check
  // further down sees the effect of StoreNamed alone.
  list.Modified(0);
  // A refused replacement still answers 2, the number of the record holding the name, so the
  // return value does not tell whether anything was replaced. The stored projection stays 1.
  EXPECT_EQ(list.StoreNamed(again), 2u);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].resource, kTwoButtonQuestionView);
  EXPECT_EQ(questions.asked[0].text, GetKuvMessage(220));
  EXPECT_EQ(Copy(list, 2).fTypeProj, 1);
  EXPECT_TRUE(list.IsModified());

  // The script held a single answer, and this second call replaces the record: the projection goes
  // from 1 to 9, while the identifier and the count of 2 stay.
  EXPECT_EQ(list.StoreNamed(again), 2u);
  EnvironnementTrv replaced = Copy(list, 2);
  EXPECT_EQ(replaced.fTypeProj, 9);
  EXPECT_EQ(replaced.GetID(), 2u);
  EXPECT_EQ(list.GetNbElem(), 2u);
}

TEST(EnvironmentStorage, CorruptChunkLeavesTheListUnchanged)
{
  Bytes cut = Hex("CA 00 00 00  01 00 00 00");
  Bytes record = GroundFloorBytes();
  // The header announces one record of 198 bytes but only 100 follow. The cut falls four bytes
  // into the eye point, which starts at byte 96.
  Append(cut, Bytes(record.begin(), record.begin() + 100));
  Bytes noRecord = Hex("CA 00 00 00  01 00 00 00");
  for (const Bytes& chunk : {cut, noRecord}) {
    EnvListe list;
    InitList(list);
    // The list starts with a record of its own, so a failed read that emptied the list or added a
    // half-read record would show in the count or the name.
    AddNamed(list, "Kept", 6);
    EXPECT_NE(streambytes::ReadFrom(chunk, [&](TKuvFile* f) { return list.ReadListe(f); }), 0);
    ASSERT_EQ(list.GetNbElem(), 1u);
    EXPECT_EQ(NameOf(*list.GetElement(1)), "Kept");
    list.Unlock();
  }
}

// Reading fills the stored fields only: the record's place in its list and its use count stay, and a
// record cut short changes nothing.
TEST(EnvironmentStorage, ReadKeepsTheRecordsIdentifierAndUseCount)
{
  EnvironnementTrv env;
  env.SetID(5);
  env.SetNbUsed(3);
  env.SetName("Before");
  Bytes record = GroundFloorBytes();
  // The missing 10 bytes all belong to the name. The 134 bytes of numbers are complete, yet the
  // read must fail as a whole.
  Bytes cut(record.begin(), record.end() - 10);
  EXPECT_NE(streambytes::ReadFrom(cut, [&](TKuvFile* f) { return env.Read(f); }), 0);
  EXPECT_EQ(NameOf(env), "Before");

  ASSERT_EQ(streambytes::ReadFrom(record, [&](TKuvFile* f) { return env.Read(f); }), 0);
  EXPECT_EQ(NameOf(env), "Ground floor");
  EXPECT_EQ(env.fDenominateur, 200);
  EXPECT_EQ(env.GetID(), 5u);
  EXPECT_EQ(env.GetNbUsed(), 3);
  EXPECT_EQ(env.GetTaille(), sizeof(EnvironnementTrv));
}

namespace {

// An environment of a parallel view cut by a section, at 1:200, its plane tilted.
EnvironnementTrv SectionView()
{
  EnvironnementTrv env;
  env.SetName("Section A");
  env.fOrigine = XPoint2(15, -4);
  env.fNumerateur = 1;
  env.fDenominateur = 200;
  env.fPlanOrigine = XPoint3(0, 0, 300);
  // The normal is not of unit length on purpose: the restore test expects (0, 1, 1) back exactly,
  // so scaling it on the way would be noticed.
  env.fPlanNormale = XVecteur3(0, 1, 1);
  env.fCible = XPoint3(100, 200, 0);
  env.fOeil = XPoint3(100, -5000, 2000);
  env.fTypeProj = 6;
  env.fTypeClip = 3;
  return env;
}

}  // namespace

TEST(EnvironmentRestore, EachSwitchRestoresItsPartAndTheClipVolumeIsRebuilt)
{
  struct Case {
    const char* what;
    std::uint8_t camera, plane, scale;
  };
  const Case cases[] = {
      {"everything", 1, 1, 1}, {"plane only", 0, 1, 0},  {"camera only", 1, 0, 0},
      {"scale only", 0, 0, 1}, {"camera and scale", 1, 0, 1}, {"nothing", 0, 0, 0},
  };
  const EnvironnementTrv env = SectionView();
  // The drawing's own camera, scale 1:50 and origin (-7, 9) all differ from the record's values,
  // so each restored value shows which of the two it came from.
  const Photo current(XPoint3(1, 1, 1), XPoint3(2, 2, 2), 1, 50, XPoint2(-7, 9));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingServices services;
    services.drawingCamera = current;
    // Every case works on a fresh copy of the record and a fresh recorder, so the counts below
    // belong to one call of Reset.
    EnvironnementTrv restored = env;
    restored.Reset(SomeDrawing(), c.camera, c.plane, c.scale);

    ASSERT_EQ(services.scales.size(), c.scale ? 1u : 0u);
    if (c.scale) {
      EXPECT_EQ(services.scales[0].origin, XPoint2(15, -4));
      EXPECT_EQ(services.scales[0].numerator, 1);
      EXPECT_EQ(services.scales[0].denominator, 200);
      EXPECT_EQ(services.scales[0].redraw, 1);
    }
    ASSERT_EQ(services.views.size(), c.camera ? 1u : 0u);
    if (c.camera) {
      // Parallel projection with a section clip: saved view 4, with the scale then in force.
      EXPECT_EQ(services.views[0].index, 4u);
      // The scale has to be settled before the camera. With both switches on, the view gets the
      // record's 1:200 and (15, -4); with the camera alone it keeps the drawing's 1:50 and (-7,
      // 9).
      const Photo want = c.scale ? Photo(env.fCible, env.fOeil, 1, 200, XPoint2(15, -4))
                                 : Photo(env.fCible, env.fOeil, 1, 50, XPoint2(-7, 9));
      EXPECT_EQ(services.views[0].camera, want);
    }
    ASSERT_EQ(services.planes.size(), c.plane ? 1u : 0u);
    if (c.plane) {
      EXPECT_EQ(services.planes[0].origin, XPoint3(0, 0, 300));
      EXPECT_EQ(services.planes[0].normal, XVecteur3(0, 1, 1));
    }
    // The clip volume is rebuilt exactly once per call, even when all three switches are off.
    EXPECT_EQ(services.clipUpdates, 1);
  }
}

TEST(EnvironmentRestore, NoDrawingOrNoPlaneNormalLeavesThatAlone)
{
  RecordingServices services;
  EnvironnementTrv env = SectionView();
  // Without a drawing Reset does nothing at all, not even the clip update that otherwise comes
  // with every switch setting.
  env.Reset(nullptr, 1, 1, 1);
  EXPECT_TRUE(services.scales.empty());
  EXPECT_TRUE(services.views.empty());
  EXPECT_TRUE(services.planes.empty());
  EXPECT_EQ(services.clipUpdates, 0);

  // An empty record has no plane normal: the drawing keeps its working plane.
  EnvironnementTrv empty;
  empty.Reset(SomeDrawing(), 0, 1, 0);
  EXPECT_TRUE(services.planes.empty());
  // The counter was still 0 after the call without a drawing, so this one update comes from the
  // empty record: skipping the plane does not skip the rebuild.
  EXPECT_EQ(services.clipUpdates, 1);
}

TEST(EnvironmentFromDrawing, WithoutTheDrawingsReaderTheRecordIsStillSizedLiveAndNamed)
{
  // The drawing layer reads a view's settings; until it is installed the drawing is not touched.
  ElemDessinServices* previous = ElemDessinRegistration::Set(nullptr);
  EnvironnementTrv env = SectionView();
  // The record starts out deleted and with a wrong size of 10, so the initialisation has to put
  // both right by itself.
  env.Effacer();
  env.SetTaille(10);
  env.IEnvironnementTrv(SomeDrawing(), "Level 1");
  // The registration is shared by the whole process; it is put back before the checks so that
  // later tests find their services again.
  ElemDessinRegistration::Set(previous);
  EXPECT_FALSE(env.EstEffacable());
  EXPECT_EQ(NameOf(env), "Level 1");
  EXPECT_EQ(env.GetTaille(), sizeof(EnvironnementTrv));
  // Scale and clip type still hold what SectionView set: with no reader installed these fields are
  // left as they were rather than reset.
  EXPECT_EQ(env.fNumerateur, SectionView().fNumerateur);
  EXPECT_EQ(env.fTypeClip, SectionView().fTypeClip);
}
