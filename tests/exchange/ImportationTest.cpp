// The import walk and its translators on a real database: the elements made from the legacy
// fixtures, the counters and the log, the switches, and the wall-block chains.
#include "ImportStand.h"

#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/Segment3.h"
#include "drawing/StyleTexte.h"
#include "elements/drafting/Texte.h"
#include "exchange/import/Old2DMacLoader.h"
#include "exchange/import/Old3DMacLoader.h"

#include <gtest/gtest.h>

using namespace legacy_test;
using namespace import_test;

namespace {

// Returns the code of the import: 0 when the drawing was taken in, another value when the
// two-dimensional reader refuses the file. What was made, and the counters, stay in the stand for
// the caller to read.
std::int16_t Import2D(ImportStand& stand, const std::filesystem::path& path)
{
  // The loader gets a bare pointer to the file, so the file is declared first: locals are
  // destroyed in reverse order, and the file outlives the loader.
  auto file = OpenFile(path);
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(file.get());
  return stand.Import(loader);
}

std::int16_t Import3D(ImportStand& stand, const std::filesystem::path& path)
{
  auto file = OpenFile(path);
  Old3DMacLoader loader;
  loader.IOld3DMacLoader(file.get());
  return stand.Import(loader);
}

// The five kinds counted below, 2 + 2 + 2 + 1 + 2, add up to the nine elements expected. With the
// one skipped placement they make the ten records walked.
TEST(Importation, Plan2DGivesItsElementsLayerNamesCountersAndLog)
{
  ImportStand stand;
  ASSERT_EQ(Import2D(stand, Fixture("plan2d")), 0);
  // The symbol placement is skipped: no symbol library is chosen (the dialogs cancel).
  const std::vector<std::uint32_t> expected = {elemtype::kSegment3, elemtype::kCercle, elemtype::kCercle,
                                               elemtype::kTexte,    elemtype::kTexte,  elemtype::kCotationL,
                                               elemtype::kContour,  elemtype::kContour, elemtype::kSegment3};
  EXPECT_EQ(stand.Types(), expected);
  EXPECT_EQ(stand.counters[kCountLines], 2u);
  EXPECT_EQ(stand.counters[kCountTexts], 2u);
  EXPECT_EQ(stand.counters[kCountArcs], 2u);
  EXPECT_EQ(stand.counters[kCountDimensions], 1u);
  EXPECT_EQ(stand.counters[kCountAreas], 2u);
  // The placement made nothing: it is not counted as translated, and the log says so.
  EXPECT_EQ(stand.counters[kCountAccessories], 0u);
  EXPECT_EQ(stand.counters[kCountSkipped], 1u);
  EXPECT_EQ(stand.counters[kCountWalked], 10u);

  // Identifiers start at 1 and follow the order of creation, so element n is entry n - 1 of the
  // expected types. Pointers given by Elem are read before Unlock and not used after it.
  auto* line = stand.Elem<Segment3>(1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetTexture(), 1u);
  EXPECT_EQ(line->GetEpaisseur(), 2u);
  EXPECT_EQ(line->GetCouleur(0), 0xFF8000u);
  EXPECT_EQ(line->GetCalque(), 1u);
  stand.base.Unlock();
  auto* arc = stand.Elem<Cercle>(2);
  ASSERT_NE(arc, nullptr);
  EXPECT_FALSE(arc->EstPlein());
  EXPECT_FALSE(arc->HasHistorique());
  EXPECT_EQ(arc->GetReference(), 11);
  EXPECT_EQ(arc->GetCalque(), 3u);
  EXPECT_TRUE(stand.Elem<Cercle>(3)->EstPlein());
  auto* cafe = stand.Elem<Texte>(4);
  ASSERT_NE(cafe, nullptr);
  EXPECT_EQ(cafe->GetTexte(), u"Caf\u00e9");
  EXPECT_FALSE(cafe->HasHistorique());
  auto* longText = stand.Elem<Texte>(5);
  EXPECT_EQ(longText->GetTexte().size(), 255u);
  stand.base.Unlock();

  // An unnamed layer gets a made-up name whose number is one less than its own, so layer 2 becomes
  // 2D_1. The last name is compared as the single byte 0x8F, whereas the text elements above are
  // compared as UTF-16.
  EXPECT_EQ(stand.LayerName(1), "Walls");
  EXPECT_EQ(stand.LayerName(2), "2D_1");
  EXPECT_EQ(stand.LayerName(3), "Mobili\x8f");

  const std::string log = LogText();
  // With a start position of 0, rfind can match only at the very beginning, so this checks that
  // the log opens with its header.
  EXPECT_EQ(log.rfind("Import Log: ", 0), 0u) << log;
  EXPECT_NE(log.find("\nFile : plan2d\nRead Objects : \t\t12\nRecord 16 of type 9 made nothing\n"
                     "Translated Objects :\t9\nNot translated :\t1\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("               Lines : 2\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Accessorries"), std::string::npos) << log;
  EXPECT_EQ(log.find("Frames"), std::string::npos) << log;
}

// The stand starts one log run when it is built. Both imports share that stand, so they belong to
// the same run and the header must appear once, with one entry per file.
TEST(Importation, LaterImportsOfARunAppendWithoutTheHeader)
{
  ImportStand stand;
  ASSERT_EQ(Import2D(stand, Fixture("end9")), 0);
  ASSERT_EQ(Import2D(stand, Fixture("hatch300")), 0);
  const std::string text = LogText();
  EXPECT_EQ(text.rfind("Import Log: ", 0), 0u);
  // Searching from position 1 passes over the header at position 0, so a hit would be a second
  // one.
  EXPECT_EQ(text.find("Import Log: ", 1), std::string::npos) << text;
  EXPECT_NE(text.find("\nFile : end9\n"), std::string::npos);
  EXPECT_NE(text.find("\nFile : hatch300\n"), std::string::npos);
}

TEST(Importation, Walls3DOpensAsBlocksWithTheirOpeningChains)
{
  // A refused import must leave the database empty, because the three-dimensional import then uses
  // the same stand and its elements must start at identifier 1. Import overwrites the counters
  // each time, so those checked at the end belong to the second import alone.
  ImportStand stand;
  // The two-dimensional reader refuses it: its records do not tile the data it seems to announce.
  EXPECT_NE(Import2D(stand, Fixture("walls3d")), 0);
  EXPECT_EQ(stand.base.GetNbElem(), 0u);
  ASSERT_EQ(Import3D(stand, Fixture("walls3d")), 0);
  const std::vector<std::uint32_t> expected = {elemtype::kBloc, elemtype::kOuv, elemtype::kOuv, elemtype::kBloc,
                                               elemtype::kBloc, elemtype::kBloc};
  EXPECT_EQ(stand.Types(), expected);
  auto* bloc = stand.Elem<Bloc>(1);
  ASSERT_NE(bloc, nullptr);
  // The block points to its first opening, 2, which points to its next brother, 3, and both
  // openings name block 1 as their father.
  EXPECT_EQ(bloc->GetIDFils(), 2u);
  EXPECT_EQ(bloc->GetCalque(), 5u);
  EXPECT_EQ(bloc->GetCouleur(0), Index2BColor(3));
  EXPECT_EQ(stand.Elem<Ouv>(2)->GetIDFrereP(), 3u);
  EXPECT_EQ(stand.Elem<Ouv>(2)->GetIDPere(), 1u);
  EXPECT_EQ(stand.Elem<Ouv>(3)->GetIDPere(), 1u);
  stand.base.Unlock();
  EXPECT_EQ(stand.LayerName(2), "Second floor");
  EXPECT_EQ(stand.LayerName(9), "3D_8");
  EXPECT_EQ(stand.LayerName(1), "");
  EXPECT_EQ(stand.counters[kCountBlocks], 4u);
  EXPECT_EQ(stand.counters[kCountOpenings], 2u);
}

// The fixture holds four blocks and two openings, and all six count as walked whichever kind is
// switched off. Without blocks no opening is made either, although openings are still switched on.
TEST(Importation, SwitchedOffKindsAreCountedOnlyAsWalkedAndNeverEndTheWalk)
{
  struct Case {
    const char* name;
    void (*off)(ImportParam&);
    std::vector<std::uint32_t> types;
  };
  const Case cases[] = {
      {"no openings", [](ImportParam& p) { p.fOpenings = 0; },
       {elemtype::kBloc, elemtype::kBloc, elemtype::kBloc, elemtype::kBloc}},
      {"no blocks", [](ImportParam& p) { p.fBlocks = 0; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportStand stand;
    // The switch is set before Import, which builds the importer from these settings.
    c.off(stand.settings);
    ASSERT_EQ(Import3D(stand, Fixture("walls3d")), 0);
    EXPECT_EQ(stand.Types(), c.types);
    EXPECT_EQ(stand.counters[kCountWalked], 6u);
    EXPECT_EQ(stand.counters[kCountOpenings], 0u);
  }
  ImportStand stand;
  stand.settings.fLines = 0;
  ASSERT_EQ(Import2D(stand, Fixture("end9")), 0);
  EXPECT_EQ(stand.base.GetNbElem(), 0u);
  EXPECT_EQ(stand.counters[kCountWalked], 1u);
  EXPECT_EQ(LogText().find("Lines"), std::string::npos);
}

// Block 1 announces two openings but only one follows, so the log reports 2 - 1 = 1 missing. The
// block that cuts the chain short must still become element 3, and the last block must still
// receive its own opening.
TEST(Importation, AShortChainEndsAtTheNextBlockWhichIsTranslated)
{
  ImportStand stand;
  auto file = OpenFile(Fixture("walls3d"));
  // The records come from the list given here; the file is only what the loader is initialised
  // with.
  ScriptedLoader loader(file.get(), {BlocRec(0, 2), OuvRec(10), BlocRec(200, 0), BlocRec(400, 1), OuvRec(410)});
  ASSERT_EQ(stand.Import(loader), 0);
  const std::vector<std::uint32_t> expected = {elemtype::kBloc, elemtype::kOuv, elemtype::kBloc, elemtype::kBloc,
                                               elemtype::kOuv};
  EXPECT_EQ(stand.Types(), expected);
  EXPECT_EQ(stand.Elem<Bloc>(1)->GetIDFils(), 2u);
  // A brother of 0 marks the end of the chain.
  EXPECT_EQ(stand.Elem<Ouv>(2)->GetIDFrereP(), 0u);
  EXPECT_EQ(stand.Elem<Bloc>(4)->GetIDFils(), 5u);
  EXPECT_EQ(stand.Elem<Ouv>(5)->GetIDPere(), 4u);
  stand.base.Unlock();
  EXPECT_NE(LogText().find("Missing openings : 1 after block 1\n"), std::string::npos) << LogText();
}

// The line record stops the walk with code 0, so the second block is not made and only the first
// record counts as walked.
TEST(Importation, ARecordOfAnotherTypeEndsTheWalkWithoutError)
{
  ImportStand stand;
  auto file = OpenFile(Fixture("walls3d"));
  ScriptedLoader loader(file.get(), {BlocRec(0, 0), {kCanLine, {{0, 0, 0}, {1, 0, 0}}, {}}, BlocRec(200, 0)});
  ASSERT_EQ(stand.Import(loader), 0);
  EXPECT_EQ(stand.Types(), std::vector<std::uint32_t>{elemtype::kBloc});
  EXPECT_EQ(stand.counters[kCountWalked], 1u);
}

// Two-dimensional drawings made of the given records, imported; the stand keeps what was made.
std::int16_t ImportRecords(ImportStand& stand, const Bytes& records, const char* name)
{
  return Import2D(stand, WriteFile(OutputFolder("translators") / name, Drawing2D(records)));
}

// The size is 32 fixed bytes plus the characters, a closing zero and, if needed, one byte to make
// the length even. For "same" that is 32 + 4 + 1 + 1 = 38; "one" needs no padding and gives 36.
Bytes Text(std::int16_t slant, std::int16_t height, std::int16_t spacing, const std::string& chars)
{
  Bytes b = Record(3, std::uint16_t(32 + chars.size() + 1 + ((chars.size() + 1) & 1)),
                   {0, 0, 0, 0, 0, 5, 6, 0, slant, height, 0, spacing, 0, 0});
  b.insert(b.end(), chars.begin(), chars.end());
  b.push_back(0);
  if (b.size() % 2)
    b.push_back(0);
  return b;
}

// Each vertex adds four bytes, its vertical coordinate before its horizontal one, so three
// vertices give 26 + 12 = 38. The vertex count is also stored in the record and must agree with
// them.
Bytes Area(std::vector<std::pair<std::int16_t, std::int16_t>> vertices)
{
  Bytes b = Record(6, std::uint16_t(26 + 4 * vertices.size()), {0, 0, 0, 0, 0, std::int32_t(vertices.size()), 5, 0, 0, 0, 0});
  for (auto [v, h] : vertices) {
    Be16(b, v);
    Be16(b, h);
  }
  return b;
}

// An open outline gets its first vertex again at the end: three vertices become 4 points and two
// become 3, while one already closed keeps its 4. Records that make nothing still count as walked.
TEST(Importation, DegenerateLinesArcsAndAreasAreSkippedAndOpenAreasClosed)
{
  struct Case {
    const char* name;
    Bytes record;
    std::vector<std::uint32_t> types;
    std::uint32_t points;  // of an outline made
  };
  const Case cases[] = {
      {"line of one point", Line(0, 5, 5, 5, 5), {}, 0},
      {"full turn arc", Arc(0, 0, 0, 10, 0, 3600), {elemtype::kCercle}, 0},
      {"area of two equal vertices", Area({{1, 1}, {1, 1}}), {}, 0},
      {"area of two vertices", Area({{1, 1}, {2, 3}}), {elemtype::kContour}, 3},
      {"closed area", Area({{0, 0}, {0, 9}, {9, 9}, {0, 0}}), {elemtype::kContour}, 4},
      {"open area", Area({{0, 0}, {0, 9}, {9, 9}}), {elemtype::kContour}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportStand stand;
    ASSERT_EQ(ImportRecords(stand, c.record, "degenerate"), 0);
    EXPECT_EQ(stand.Types(), c.types);
    EXPECT_EQ(stand.counters[kCountWalked], 1u);
    // A count of 0 means the case makes no outline to examine.
    if (c.points) {
      auto* contour = stand.Elem<Contour>(1);
      EXPECT_EQ(contour->GetNbPt(), c.points);
      EXPECT_TRUE(contour->Is(0xC0000000));
      EXPECT_FALSE(contour->Is(0x10000000));
      EXPECT_NE(contour->GetBrosse(), 0u);
      stand.base.Unlock();
    }
  }
}

// A text of height 0 makes no element, yet the lines before and after it are both imported and the
// import still returns 0.
TEST(Importation, AnUntranslatableRecordIsLoggedAndTheRestImported)
{
  struct Case {
    const char* name;
    std::int16_t height;
    std::vector<std::uint32_t> types;
    const char* logged;
  };
  const Case cases[] = {
      {"text of height 0", 0, {elemtype::kSegment3, elemtype::kSegment3}, "Translated Objects :\t2\nNot translated :\t1\n"},
      {"text of height 12", 12, {elemtype::kSegment3, elemtype::kTexte, elemtype::kSegment3}, "Translated Objects :\t3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportStand stand;
    EXPECT_EQ(ImportRecords(stand, Cat({Line(0, 0, 0, 10, 10), Text(0, c.height, 30, "label"), Line(0, 10, 10, 20, 0)}),
                            "partial"),
              0);
    EXPECT_EQ(stand.Types(), c.types);
    EXPECT_EQ(stand.counters[kCountLines], 2u);
    EXPECT_EQ(stand.counters[kCountTexts], c.height != 0 ? 1u : 0u);
    const std::string log = LogText();
    // Keeps only the entry of the latest import, from its file name onwards.
    const std::string entry = log.substr(log.rfind("File : "));
    EXPECT_NE(entry.find(c.logged), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Translation error"), std::string::npos) << entry;
    // The search is case-sensitive and expects a space after the colon, so the total "Not
    // translated :\t1" cannot match it; only a separate message about the record can.
    EXPECT_EQ(entry.find("not translated : ") != std::string::npos, c.height == 0) << entry;
  }
}

// A text of one line ignores the recorded spacing and takes 1.25 times its height, so height 10
// gives 12.5 for spacings 30 and 99 alike. A carriage return makes a second line, and the spacing
// of 30 is then used. A slant of 150 gives face 2.
TEST(Importation, TextStylesFollowHeightLinesAndSlantAndAreShared)
{
  ImportStand stand;
  ASSERT_EQ(ImportRecords(stand, Cat({Text(0, 10, 30, "one"), Text(0, 10, 30, "two\rlines"), Text(150, 10, 30, "x"),
                                      Text(0, 10, 99, "same")}),
                          "texts"),
            0);
  ASSERT_EQ(stand.base.GetNbElem(), 4u);
  const double s = 1000;
  struct Want {
    double pitch;
    std::int16_t face;
  };
  const Want wants[] = {{12.5 * s, 0}, {30 * s, 0}, {12.5 * s, 2}, {12.5 * s, 0}};
  std::uint32_t styles[4] = {};
  for (std::uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto* texte = stand.Elem<Texte>(i + 1);
    ASSERT_NE(texte, nullptr);
    StyleTexte style;
    texte->GetStyleTexte(style);
    styles[i] = texte->GetStyleIndex();
    stand.base.Unlock();
    EXPECT_DOUBLE_EQ(style.GetHauteurTexte(), 10 * s);
    EXPECT_DOUBLE_EQ(style.GetInterligne(), wants[i].pitch);
    EXPECT_EQ(style.GetFace(), wants[i].face);
  }
  // The first and last texts differ only in a spacing that has no effect, so they must share one
  // style.
  EXPECT_EQ(styles[0], styles[3]);
  EXPECT_NE(styles[0], styles[1]);
  EXPECT_NE(styles[0], styles[2]);
}

// The record gives the vertical position, 11, before the horizontal one, 12, and one unit becomes
// 1000. Angles are in tenths of a degree, so 900 points along y and the length of 500 ends at
// 11000 + 500000.
TEST(Importation, ADimensionMeasuresItsLengthAlongItsDirection)
{
  ImportStand stand;
  ASSERT_EQ(ImportRecords(stand, Record(4, 30, {0, 11, 12, 0, 0, 500, 900, 0, 8, 2, 4, 0, 0}), "dimension"), 0);
  auto* cote = stand.Elem<CotationL>(1);
  ASSERT_NE(cote, nullptr);
  const XPoint3 o = cote->GetOrigineStockee();
  const XPoint3 e = cote->GetExtremiteStockee();
  EXPECT_DOUBLE_EQ(o.x, 12000);
  EXPECT_DOUBLE_EQ(o.y, 11000);
  // The end comes from a direction, so rounding is allowed for here, while the origin is compared
  // as an exact scaled value.
  EXPECT_NEAR(e.x, 12000, 1e-6);
  EXPECT_NEAR(e.y, 11000 + 500000, 1e-6);
  EXPECT_EQ(cote->GetNbSousCotL(), 1u);
  stand.base.Unlock();
}

TEST(Importation, AFileOfNoRecordIsAnEmptyImport)
{
  ImportStand stand;
  ASSERT_EQ(ImportRecords(stand, Cat({Record(7, 36, {}), Bytes(32, 0)}), "empty"), 0);
  EXPECT_EQ(stand.base.GetNbElem(), 0u);
  const std::string log = LogText();
  EXPECT_NE(log.find("Read Objects : \t\t1\nTranslated Objects :\t0\n"), std::string::npos) << log;
  // Counters at zero get no line in the log. The zero total above has a tab after its colon, so it
  // does not match this search.
  EXPECT_EQ(log.find(" : 0\n"), std::string::npos) << log;
}

}  // namespace
