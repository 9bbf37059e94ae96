// Rooms: value texts by precision mode, the 5 x 4 m room's area, volume and perimeter in each unit,
// the label template, the record in both layouts, automatic detection and the room label text.
#include "ContourStand.h"
#include "RecordReading.h"
#include "database/HexFixture.h"
#include "database/Preference.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace contourtest;
using drafttest::Libre;
using drafttest::Recette;
using drafttest::Sur;
using drafttest::Vecteur;

namespace {

// Copies the text out of the local buffer into a string, so that a table row can be compared by
// value and the buffer need not outlive the call.
std::string Valeur(double v, long mode)
{
  char out[256];
  GetTexteValue(v, out, mode);
  return out;
}

// Application preferences with the given area unit and precision, for the object's lifetime.
class Preferences {
public:
  // Remembers the global pointer as it stood, so that the destructor can put it back. Objects of
  // this class must therefore end in the reverse order of their creation, which block scope gives.
  // Copying is deleted because a second object would restore the same pointer again, while gPref
  // would still point into the first.
  Preferences(std::int32_t unit, std::int32_t precision) : previous_(gPref)
  {
    // Runs before the two assignments, so that nothing it sets can replace the unit and precision
    // asked for.
    prefs_.InitPreference();
    prefs_.fSystemeUnites = unit;
    prefs_.fPrecision = precision;
    gPref = &prefs_;
  }
  ~Preferences() { gPref = previous_; }
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

private:
  PreferenceApp prefs_;
  PreferenceApp* previous_;
};

// Four distinct corners; the first is not repeated, since closing the outline is left to the
// kFerme flag. With 100000 units to the metre the sides are 5 m and 4 m.
const Points kPiece{{0, 0, 0}, {500000, 0, 0}, {500000, 400000, 0}, {0, 400000, 0}};

struct Piece : ::testing::Test {
  void SetUp() override { LoadMessageTables(); }
  void TearDown() override { FreeMessageTables(); }
  Base b;
  MoteurContour engine;
  // Adds the room with its label template and mean height, and answers its ID. The default height
  // of 250000 is 2.5 m, which gives 20 m2 x 2.5 m = 50 m3 in the tests below.
  std::uint32_t Ajouter(const char* text, double height = 250000)
  {
    return contourtest::Ajouter<ContourPiece>(b.t.base, {kPiece}, Contour::kFerme, [&](ContourPiece& p) {
      p.SetTexteBase(text);
      p.SetHauteurMoyenne(height);
    });
  }
  ContourPiece* Get(std::uint32_t id) { return elemtest::Get<ContourPiece>(b.t.base, id); }
  // The expected perimeter text, 2 x (500000 + 400000) = 1800000, written by the document's own
  // length unit. Going through the unit keeps the expected labels right whatever unit the base
  // starts with.
  std::string Perimetre()
  {
    char out[256];
    b.t.base.GetUniteLongeur()->NumToPouce(1800000, out);
    return out;
  }
};

}  // namespace

TEST(GetTexteValue, EachModeFormatsAsItsTableSays)
{
  struct Case {
    double v;
    long mode;
    const char* text;
  };
  // Mode 1 keeps three significant digits, so 12.345 gives 12.3 and 0.005 gives 0.00500. Mode 4
  // drops its decimal from 400 on, and the choice depends on the value before rounding: 399.96
  // still prints as 400.0, while 400 prints as 400.
  const Case cases[] = {
      {0.5, 1, "0.500"},   {12.345, 1, "12.3"},  {150, 1, "150"},     {0.0004, 1, "0.000400"}, {0.005, 1, "0.00500"},
      {0.05, 1, "0.0500"}, {5, 1, "5.00"},       {0.5, 2, "0.50"},    {1.0, 2, "1"},           {2.5, 3, "2.500000"},
      {399.96, 4, "400.0"}, {400, 4, "400"},     {3.14159, 5, "3.1"}, {3.14159, 6, "3.14"},    {12.345, 9, "12.3"},
  };
  for (Case const& k : cases)
    EXPECT_EQ(Valeur(k.v, k.mode), k.text) << k.v << " mode " << k.mode;
}

TEST_F(Piece, FiveByFourMetreRoomInEachUnit)
{
  const std::uint32_t id = Ajouter("^S");
  ContourPiece* p = Get(id);
  EXPECT_DOUBLE_EQ(p->GetSurface(nullptr), 20.0);
  EXPECT_DOUBLE_EQ(p->GetVolumePiece(), 50.0);
  EXPECT_DOUBLE_EQ(p->GetPerimetrePiece(), 1800000.0);
  struct Case {
    std::int32_t unit;
    double area, volume;
    const char *areaText, *volumeText;
  };
  // The figures follow from 20 m2 and 50 m3: 20 x 10.7639 = 215.278 sq ft and 50 x 35.3147 =
  // 1765.73 cu ft. In feet the text has no decimal even at precision 1. Unit 7 is none of the
  // known ones and must give zero and empty texts.
  const Case cases[] = {
      {0, 20.0, 50.0, "20,0 m2", "50,0 m3"},
      {1, 215.278, 1765.733, "215 sq ft", "1766 cu ft"},
      {2, 23.920, 65.398, "23,9 sq yd", "65,4 cu yd"},
      {7, 0.0, 0.0, "", ""},
  };
  for (Case const& k : cases) {
    // Built inside the loop, so each row's preferences are withdrawn before the next row installs
    // its own.
    Preferences prefs(k.unit, 1);
    EXPECT_NEAR(p->GetValeurSurface(), k.area, 1e-3) << k.unit;
    EXPECT_NEAR(p->GetValeurVolume(), k.volume, 1e-3) << k.unit;
    char text[256];
    p->GetTexteSurface(text);
    EXPECT_STREQ(text, k.areaText);
    p->GetTexteVolume(text);
    EXPECT_STREQ(text, k.volumeText);
  }
  char text[256];
  p->GetTextePerimetre(text);
  EXPECT_EQ(text, Perimetre());
  b.t.base.Unlock();
}

// Area, volume and perimeter of a label read with one decimal separator: the one the document's
// length unit writes.
TEST_F(Piece, LabelNumbersShareTheDocumentUnitsSeparator)
{
  Preferences prefs(0, 1);
  struct Case {
    const char* what;
    void (*init)(Unite&);
    const char* label;
  };
  // The perimeter of 1800000 units is 1800 cm or 18 m, hence 1800,0 and 18,000. The area and
  // volume stay in square and cubic metres in each row; only their separator may follow the length
  // unit.
  const Case cases[] = {
      {"centimetres", [](Unite& u) { u.Initcm(); }, "20,0 m2 / 50,0 m3 / 1800,0"},
      {"metres with three decimals", [](Unite& u) { u.Initm1000(); }, "20,0 m2 / 50,0 m3 / 18,000"},
      {"metres written with a point",
       [](Unite& u) {
         // The separator is replaced after Initm1000, so that the initialisation cannot put its
         // own back.
         u.Initm1000();
         u.fTexteMoyen.SetStr(".");
       },
       "20.0 m2 / 50.0 m3 / 18.000"},
  };
  // A copy by value, because the rows change the document's unit object in place. The checks in
  // the loop are EXPECT and not ASSERT, so a failing row still reaches the line that restores it.
  const Unite before = *b.t.base.GetUniteLongeur();
  for (Case const& k : cases) {
    k.init(*b.t.base.GetUniteLongeur());
    const std::uint32_t id = Ajouter("^S / ^V / ^L");
    char out[256] = "";
    Get(id)->GenererTexte(out);
    EXPECT_STREQ(out, k.label) << k.what;
  }
  *b.t.base.GetUniteLongeur() = before;
}

TEST_F(Piece, LabelTemplateExpandsItsThreeMarks)
{
  Preferences prefs(0, 1);
  struct Case {
    const char* model;
    std::string label;
  };
  // A mark is a caret and one letter, so "^LVol." expands ^L and goes on with "Vol.". In "^^S" the
  // first caret starts no mark and is copied alone, and the second still opens ^S. An unknown
  // letter or a caret at the very end is copied as it is.
  const Case cases[] = {
      {"Surf. ^S^LVol. ^V", "Surf. 20,0 m2" + Perimetre() + "Vol. 50,0 m3"},
      {"^^S", "^20,0 m2"},
      {"^X stays", "^X stays"},
      {"ends with ^", "ends with ^"},
  };
  for (Case const& k : cases) {
    const std::uint32_t id = Ajouter(k.model);
    // A recognisable starting text shows whether GenererTexte wrote to the buffer at all.
    char out[256] = "untouched";
    Get(id)->GenererTexte(out);
    EXPECT_EQ(out, k.label) << k.model;
  }
  // A template too long for its texts leaves the buffer as it was.
  const std::uint32_t id = Ajouter(std::string(250, 'x').c_str());
  char out[256] = "untouched";
  Get(id)->GenererTexte(out);
  EXPECT_STREQ(out, "untouched");
  // This template has only 240 + 4 = 244 characters, fewer than the 250 above, so the refusal has
  // to come from the length after both perimeters are put in. The buffer still holds its first
  // text because the previous call did not write to it.
  const std::uint32_t expands = Ajouter((std::string(240, 'x') + "^L^L").c_str());
  Get(expands)->GenererTexte(out);
  EXPECT_STREQ(out, "untouched") << "the expanded label would pass 255 characters";
  b.t.base.Unlock();
}

TEST_F(Piece, WithoutTheEngineTheAreaIsZero)
{
  const std::uint32_t id = Ajouter("^S");
  // Set answers the engine registered until now. It is kept and registered again below, and an
  // EXPECT in between lets that happen even when the check fails.
  ContourEngine* mine = ContourEngineRegistration::Set(nullptr);
  EXPECT_EQ(Get(id)->GetSurface(nullptr), 0.0);
  ContourEngineRegistration::Set(mine);
  b.t.base.Unlock();
}

TEST(PieceRecord, CurrentLayoutReadsAndWritesBackIdentical)
{
  const recordreading::Bytes bytes = HexFixture("elements/salle_record.hex");
  recordreading::ReadRecord r(bytes);
  ASSERT_EQ(r.code, 0);
  auto* p = static_cast<ContourPiece*>(r.Element());
  EXPECT_EQ(p->GetType(), elemtype::kContourPiece);
  EXPECT_STREQ(p->GetTexteBase(), "Kitchen ^S ^V");
  EXPECT_EQ(p->GetHauteurMoyenne(), 250000.0);
  EXPECT_EQ(p->GetCouleurInt(), 0x00C0FFEEu);
  EXPECT_EQ(p->GetNbPt(), 4u);
  // Written clears bytes 8 to 11, so the comparison also needs the fixture to hold zero there.
  EXPECT_EQ(recordreading::Written(p), bytes);
  std::int32_t disk = 0;
  // Only the data part is added up, without DoNeedDiskSpaceHistoriques. It equals the whole
  // fixture because this record carries no history bytes.
  p->DoNeedDiskSpace(disk);
  EXPECT_EQ(std::size_t(disk), bytes.size());
}

TEST(PieceRecord, OlderLayoutKeepsTheDefaultInnerColourAndTheRest)
{
  recordreading::ReadRecord r(HexFixture("elements/salle_10b.hex"));
  ASSERT_EQ(r.code, 0);
  auto* p = static_cast<ContourPiece*>(r.Element());
  EXPECT_EQ(p->GetCouleurInt(), ContourPiece().GetCouleurInt());
  EXPECT_STREQ(p->GetTexteBase(), "Kitchen ^S ^V");
  EXPECT_EQ(p->GetHauteurMoyenne(), 250000.0);
  XPoint3 q;
  // Corners count from 0, so index 2 is the third one, opposite the origin.
  p->GetPt(&q, 2);
  EXPECT_EQ(q, XPoint3(500000, 400000, 0));
  const recordreading::Bytes current = HexFixture("elements/salle_record.hex");
  const recordreading::Bytes written = recordreading::Written(p);
  // An older record is written back in the current layout, so its size must match the current
  // fixture and not the file it was read from. The assertion also comes before the indexing below.
  ASSERT_EQ(written.size(), current.size());
  EXPECT_EQ(written[0], 0x0B);
  EXPECT_EQ(written[1], 0x01);
  EXPECT_EQ(written[3], 0x10);
}

TEST_F(Piece, ReplayRebuildsCornersAndDetectsRooms)
{
  // Clicked corners.
  const std::uint32_t corners = AjouterRecette<ContourPiece>(
      b.t.base, {1617, {Libre(kPiece[0]), Libre(kPiece[1]), Libre(kPiece[2]), Libre(kPiece[3])}, {}}, 4);
  // Rejouer unlocks the base itself, so the element is fetched again afterwards.
  EXPECT_EQ(drafttest::Rejouer(b.t.base, corners), 0);
  EXPECT_DOUBLE_EQ(Get(corners)->GetSurface(nullptr), 20.0);
  b.t.base.Unlock();

  // Detection: the engine's outline becomes the room's.
  engine.detection = kPiece;
  // The first free point is the seed. The second only gives a size, as its difference from the
  // first: (3000 - 1000, 2000 - 1000) = (2000, 1000).
  const Recette detect{1618, {Vecteur({0, 0, 1}), Libre({1000, 1000, 0}), Libre({3000, 2000, 0})}, {}};
  const std::uint32_t found = AjouterRecette<ContourPiece>(b.t.base, detect, 100);
  EXPECT_EQ(drafttest::Rejouer(b.t.base, found), 0);
  // The room for 100 corners given to AjouterRecette reaches the engine as the most it may answer.
  EXPECT_EQ(engine.maximum, 100u);
  EXPECT_EQ(engine.graine, XPoint3(1000, 1000, 0));
  EXPECT_EQ(engine.taille, XVecteur3(2000, 1000, 0));
  EXPECT_EQ(Get(found)->GetNbPt(), 4u);
  EXPECT_TRUE(Get(found)->HasHistorique());
  b.t.base.Unlock();

  // Without room in the record, without an engine answer, or for another command: nothing changes.
  const std::uint32_t small = AjouterRecette<ContourPiece>(b.t.base, detect, 2);
  // The engine offers four corners and the record has room for two.
  EXPECT_EQ(drafttest::Rejouer(b.t.base, small), -1);
  engine.reponseDetection = 1;
  EXPECT_EQ(drafttest::Rejouer(b.t.base, found), -1);
  EXPECT_EQ(Get(found)->GetNbPt(), 4u);
  b.t.base.Unlock();
  const std::uint32_t other = AjouterRecette<ContourPiece>(b.t.base, {1600, {Libre({}), Libre({1, 0, 0})}, {}}, 2);
  EXPECT_EQ(drafttest::Rejouer(b.t.base, other), -1);
  // Detection is made to succeed again, so that the next refusal can only come from the missing
  // engine.
  engine.reponseDetection = 0;
  const std::uint32_t unregistered = AjouterRecette<ContourPiece>(b.t.base, detect, 100);
  ContourEngine* mine = ContourEngineRegistration::Set(nullptr);
  EXPECT_EQ(drafttest::Rejouer(b.t.base, unregistered), -1);
  ContourEngineRegistration::Set(mine);
}

TEST_F(Piece, DroppingTheHistoryCutsTheRecordToItsData)
{
  const std::uint32_t id = AjouterRecette<ContourPiece>(
      b.t.base, {1607, {Libre(kPiece[0]), Libre(kPiece[1]), Libre(kPiece[2]), Libre(kPiece[3])}, {}}, 4);
  ASSERT_EQ(drafttest::Rejouer(b.t.base, id), 0);
  ContourPiece* p = Get(id);
  const std::uint32_t without = p->CalculTailleSansHist();
  // Each corner takes 24 bytes, three doubles, so the four add 96. The size is worked out while
  // the history is still there, and the record must shrink to exactly that figure once it is
  // dropped.
  EXPECT_EQ(without, sizeof(ContourPiece) + 28 + 4 * 24);
  p->EffaceHistorique(0);
  EXPECT_FALSE(p->HasHistorique());
  EXPECT_EQ(p->GetTaille(), without);
  b.t.base.Unlock();
}

TEST_F(Piece, RoomLabelTextTakesTheGeneratedLabel)
{
  texttest::FixedAdvanceBackend layout;
  Preferences prefs(0, 1);
  const std::uint32_t room = Ajouter("Kitchen ^S");
  // The third point carries the room's ID, and through it the replay finds the element whose label
  // it takes. Adding does not replay, so the text is only there after Rejouer.
  const std::uint32_t label = drafttest::AjouterAvecHistoire<Texte>(
      b.t.base, {Texte::kEtiquettePiece, {Vecteur({0, 0, 1}), Libre({1000, 1000, 0}), Sur(room, {0, 0, 0})}, {}},
      [](Texte& t) { t.SetStyleIndex(1); });
  ASSERT_EQ(drafttest::Rejouer(b.t.base, label), 0);
  EXPECT_EQ(texttest::Le(b.t.base, label)->GetCharTexte(), "Kitchen 20,0 m2");
  // A label pointing at an outline that is not a room keeps its text.
  const std::uint32_t outline = contourtest::Ajouter<Contour>(b.t.base, {kPiece}, Contour::kFerme);
  // The outline has the same corners as the room, so only its kind can make the difference.
  const std::uint32_t other = drafttest::AjouterAvecHistoire<Texte>(
      b.t.base, {Texte::kEtiquettePiece, {Vecteur({0, 0, 1}), Libre({1000, 1000, 0}), Sur(outline, {0, 0, 0})}, {}},
      [](Texte& t) {
        t.SetStyleIndex(1);
        t.SetTexte(u"Hall");
      });
  ASSERT_EQ(drafttest::Rejouer(b.t.base, other), 0);
  EXPECT_EQ(texttest::Le(b.t.base, other)->GetCharTexte(), "Hall");
}
