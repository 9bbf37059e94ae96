// The text-style exchange file: the exported text, export then import, files of fewer and more styles
// than the list, abbreviated keys, automatic names and values that cannot be read.
#include "TexteDoubles.h"
#include "elements/drafting/StyleTexteEchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes text style lists through their text form and back and compares the styles that result.
// ExportStylesTexte turns a list into one string. ImportStylesTexte walks such a string: a name
// line moves on to the next style in list order, the lines after it set that style's fields, and
// FIN ends the reading. Its result is the number of styles appended past the end of the list, so 0
// is also what a good import of a short file gives. A new list holds eight default styles.
std::string NameOf(StyleTexte& style)
{
  char name[256] = {};
  style.GetName(name);
  return name;
}

// Copies of every style of a list.
std::vector<StyleTexte> Copies(STxtListe& list)
{
  std::vector<StyleTexte> out(list.GetNbElem());
  // Ids start at 1 and the vector at 0, hence the shift; the list is unlocked once, after the last
  // copy.
  for (std::uint32_t id = 1; id <= list.GetNbElem(); ++id)
    out[id - 1].IStyleTexte(*static_cast<StyleTexte*>(list.GetElement(id)));
  list.Unlock();
  return out;
}

// A file of n styles named A1, A2 ... of heights 100, 200 ...
std::string FileOf(int n)
{
  std::string text = "//Session : now\n\n";
  // The blocks carry a name and a height and no other field, which lets the tests see what happens
  // to the fields a file leaves out.
  for (int i = 1; i <= n; ++i)
    text += "STYLE[]: " + std::to_string(i) + "\n\tName:\t\t\tA" + std::to_string(i) +
            "\n\tHauteurTexte:\t" + std::to_string(100 * i) + ".000\n";
  return text + "\nFIN\n";
}

TEST(StyleTexteEchange, ExportWritesEveryStyleInBlocks)
{
  texttest::BaseAvecStyles db;
  const std::string text = ExportStylesTexte(*db.Styles(), "Mon Dec 14 12:00:00 2026 ");
  const std::string head = "//Session : Mon Dec 14 12:00:00 2026 \n\n//\tSTYLE[]: number\n";
  // The expected text runs on into the heading of the second block, so an extra line after the
  // first block's last field would be noticed.
  const std::string first = "STYLE[]: 1\n"
                            "\tName:\t\t\t\t\t\tTimes  1\"\n"
                            "\tPlateForme:\t\t\t\tM\n"
                            "\tVersion:\t\t\t\t\t1\n"
                            "\tHauteurTexte:\t\t\t2540.000\n"
                            "\tInterligne:\t\t\t\t3175.000\n"
                            "\tLargeurSurHauteur:\t1.000\n"
                            "\tFace:\t\t\t\t\t\t0\n"
                            "\tAttachPt:\t\t\t\t1\n"
                            "\tTypeEncadrement:\t\t1\n"
                            "\tMacPoliceName:\t\t\tTimes\n"
                            "\tDosPoliceName:\t\t\tTimes New Roman\n"
                            "STYLE[]: 2\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(head.size(), first.size()), first);
  EXPECT_NE(text.find("STYLE[]: 8\n\tName:\t\t\t\t\t\tTimes 20\"\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "\nFIN\n");
}

TEST(StyleTexteEchange, ExportThenImportLeavesEveryStyleAsItWas)
{
  texttest::BaseAvecStyles db;
  STxtListe& list = *db.Styles();
  list.AddStyleTexte(0, "Geneva notes", 1234.5, 99, 0.5, 5, 13, 2, "Geneva", "Verdana");
  static_cast<StyleTexte*>(list.GetElement(9))->SetPlateForme('D');
  list.Unlock();
  const std::vector<StyleTexte> before = Copies(list);
  const std::string text = ExportStylesTexte(list, "now");
  EXPECT_EQ(ImportStylesTexte(list, text), 0u);
  EXPECT_EQ(Copies(list).size(), 9u);
  // Into another document whose styles all differ, the file gives every value.
  texttest::BaseAvecStyles other;
  STxtListe& into = *other.Styles();
  // The eight defaults are overwritten first: with equal values already in place, a field the
  // import skipped would pass unnoticed.
  for (std::uint32_t id = 1; id <= 8; ++id) {
    auto* s = static_cast<StyleTexte*>(into.GetElement(id));
    s->IStyleTexte("x", 1, 1, 2, 1, 0, 0, "a", "b");
  }
  into.Unlock();
  EXPECT_EQ(ImportStylesTexte(into, text), 1u);
  const std::vector<StyleTexte> after = Copies(into);
  ASSERT_EQ(after.size(), 9u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i] != before[i], 0) << i;
    EXPECT_EQ(after[i].GetPlateForme(), before[i].GetPlateForme()) << i;
  }
}

TEST(StyleTexteEchange, FilesOverwriteInListOrderAndAppendTheRest)
{
  const double kDefaultSizes[] = {1, 2, 3, 5, 8, 10, 16, 20};
  struct Case {
    int styles;
    std::uint32_t appended, total;
  };
  // Three styles overwrite the first three and leave five as they were; ten overwrite the eight
  // defaults and append two.
  const Case cases[] = {{3, 0, 8}, {8, 0, 8}, {10, 2, 10}};
  for (const Case& c : cases) {
    texttest::BaseAvecStyles db;
    STxtListe& list = *db.Styles();
    EXPECT_EQ(ImportStylesTexte(list, FileOf(c.styles)), c.appended) << c.styles;
    ASSERT_EQ(list.GetNbElem(), c.total) << c.styles;
    for (std::uint32_t id = 1; id <= c.total; ++id) {
      auto* s = static_cast<StyleTexte*>(list.GetElement(id));
      if (int(id) <= c.styles) {
        EXPECT_EQ(NameOf(*s), "A" + std::to_string(id));
        EXPECT_EQ(s->GetHauteurTexte(), 100.0 * id);
      } else {
        // Untouched defaults keep everything; the keys a block lacks keep the overwritten values.
        EXPECT_EQ(NameOf(*s).substr(0, 5), "Times");
      }
      if (id <= 8) {
        // The files have no Interligne, so overwritten and untouched defaults alike keep a pitch
        // of 3175 times their size: style 4 has 5 × 3175 = 15875. Appended styles have no default
        // to compare with.
        EXPECT_EQ(s->GetInterligne(), kDefaultSizes[id - 1] * 3175.0) << id;
      }
    }
    list.Unlock();
  }
}

TEST(StyleTexteEchange, KeysValuesAndNames)
{
  texttest::BaseAvecStyles db;
  STxtListe& list = *db.Styles();
  // There are no STYLE[] lines here, and the two names before FIN still pick styles 1 and 2: it is
  // the name that moves the import on. An unknown key and a line without a key are passed over.
  const std::string text = "Face: 3\n"                 // before the first Name: ignored
                           "N:\t\t[auto]\n"             // Name, automatic from the values held now
                           "Inter:   777.5 and more\n"  // Interligne
                           "HauteurTexte: abc\n"        // no number: unchanged
                           "Face: 65539\n"              // low 16 bits: 3
                           "PlateForme: X\n"            // refused
                           "MacPoliceName: Palatino Linotype\n"
                           "Unknown: 5\n"
                           "xx\n"
                           "Name: Times 10\" with blanks\n"
                           "PlateForme: D\n"
                           "FIN\n"
                           "Name: never read\n";
  EXPECT_EQ(ImportStylesTexte(list, text), 0u);
  auto* first = static_cast<StyleTexte*>(list.GetElement(1));
  // The name is built when its line is read: 31 comes from the pitch of 3175 still held then, not
  // from the 777.5 set on the following line, and Times is the font before Palatino Linotype
  // replaces it. The 25 is 2540 / 100 with the fraction cut.
  EXPECT_EQ(NameOf(*first), "[Times,-,TL,  ,25,31]");
  EXPECT_EQ(first->GetInterligne(), 777.5);
  EXPECT_EQ(first->GetHauteurTexte(), 2540);
  EXPECT_EQ(first->GetFace(), 3);
  EXPECT_EQ(first->GetPlateForme(), 'M');
  EXPECT_STREQ(first->GetPoliceName('M'), "Palatino Linotype");
  auto* second = static_cast<StyleTexte*>(list.GetElement(2));
  EXPECT_EQ(NameOf(*second), "Times 10\" with blanks");
  EXPECT_EQ(second->GetPlateForme(), 'D');
  // Style 3 keeps its default name because FIN ends the reading before the last name line.
  EXPECT_EQ(NameOf(*static_cast<StyleTexte*>(list.GetElement(3))), "Times  3\"");
  list.Unlock();
}

TEST(StyleTexteEchange, LongFilesAreReadWholeAndEveryStyleKeepsItsOwnValues)
{
  for (int n : {45, 46, 100, 300}) {
    texttest::BaseAvecStyles db;
    STxtListe& list = *db.Styles();
    // Starts at 1, so the 0 checked below must have been written by the import.
    std::int16_t error = 1;
    // Eight styles are overwritten, so a file of 300 appends 292.
    EXPECT_EQ(ImportStylesTexte(list, FileOf(n), &error), std::uint32_t(n - 8)) << n;
    EXPECT_EQ(error, 0) << n;
    ASSERT_EQ(list.GetNbElem(), std::uint32_t(n)) << n;
    for (std::uint32_t id = 1; id <= std::uint32_t(n); ++id) {
      auto* s = static_cast<StyleTexte*>(list.GetElement(id));
      EXPECT_EQ(NameOf(*s), "A" + std::to_string(id)) << n;
      EXPECT_EQ(s->GetHauteurTexte(), 100.0 * id) << n;
    }
    list.Unlock();
  }
}

TEST(StyleTexteEchange, ValuesNoTextCanTakeLeaveTheirFieldAsItWas)
{
  // The first default style: height 2540, pitch 3175, ratio 1, attach point 1, frame 1.
  struct Case {
    // A refused line leaves the defaults in the columns beside it. Sizes that are zero, negative,
    // infinite or not a number are refused, and so is 1e400, which is too large for a double. An
    // attach point of 13 is taken and 14 refused; a frame of 2 is taken and 4 refused.
    const char* line;
    double height, pitch, ratio;
    std::int16_t attach, frame;
  } const cases[] = {
      {"HauteurTexte: nan", 2540, 3175, 1, 1, 1},
      {"HauteurTexte: inf", 2540, 3175, 1, 1, 1},
      {"HauteurTexte: 0", 2540, 3175, 1, 1, 1},
      {"HauteurTexte: -5", 2540, 3175, 1, 1, 1},
      {"HauteurTexte: 4000", 4000, 3175, 1, 1, 1},
      {"Interligne: -3175", 2540, 3175, 1, 1, 1},
      {"Interligne: 1e400", 2540, 3175, 1, 1, 1},
      {"LargeurSurHauteur: 0", 2540, 3175, 1, 1, 1},
      {"LargeurSurHauteur: -nan", 2540, 3175, 1, 1, 1},
      {"LargeurSurHauteur: 0.5", 2540, 3175, 0.5, 1, 1},
      {"AttachPt: -77", 2540, 3175, 1, 1, 1},
      {"AttachPt: 14", 2540, 3175, 1, 1, 1},
      {"AttachPt: 13", 2540, 3175, 1, 13, 1},
      {"TypeEncadrement: -25536", 2540, 3175, 1, 1, 1},
      {"TypeEncadrement: 4", 2540, 3175, 1, 1, 1},
      {"TypeEncadrement: 2", 2540, 3175, 1, 1, 2},
  };
  for (Case const& c : cases) {
    // A fresh list for each line keeps a value accepted in one case from showing up in the next.
    texttest::BaseAvecStyles db;
    STxtListe& list = *db.Styles();
    ImportStylesTexte(list, std::string("Name: A\n") + c.line + "\nFIN\n");
    auto* s = static_cast<StyleTexte*>(list.GetElement(1));
    EXPECT_EQ(s->GetHauteurTexte(), c.height) << c.line;
    EXPECT_EQ(s->GetInterligne(), c.pitch) << c.line;
    EXPECT_EQ(s->GetLargeurSurHauteur(), c.ratio) << c.line;
    EXPECT_EQ(s->GetAttachPt(), c.attach) << c.line;
    EXPECT_EQ(s->GetTypeEncadrement(), c.frame) << c.line;
    list.Unlock();
  }
}

TEST(StyleTexteEchange, FilesRoundTripAndMissingFilesChangeNothing)
{
  texttest::BaseAvecStyles source;
  texttest::BaseAvecStyles target;
  const std::filesystem::path file = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "styles.txt";
  // The directory is made first, since opening a file for writing does not create the folders
  // above it.
  std::filesystem::create_directories(file.parent_path());
  source.Styles()->AddStyleTexte(0, "Extra", 10, 20, 1, 0, 1, 1, "Times", "Arial");
  ASSERT_EQ(ExportStylesTexteFichier(*source.Styles(), file), 0);
  std::uint32_t appended = 0;
  ASSERT_EQ(ImportStylesTexteFichier(*target.Styles(), file, &appended), 0);
  EXPECT_EQ(appended, 1u);
  EXPECT_EQ(NameOf(*static_cast<StyleTexte*>(target.Styles()->GetElement(9))), "Extra");
  target.Styles()->Unlock();
  // The missing file is asked for after the good import, so the nine styles which that import left
  // are what must remain.
  EXPECT_NE(ImportStylesTexteFichier(*target.Styles(), file.parent_path() / "missing.txt", &appended), 0);
  EXPECT_EQ(target.Styles()->GetNbElem(), 9u);
}

}  // namespace
