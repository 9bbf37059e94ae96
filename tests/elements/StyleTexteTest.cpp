// The text style record: defaults, automatic names, font names by platform, copies and comparison.
#include "drawing/StyleTexte.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string NameOf(StyleTexte& style)
{
  char name[256] = {};
  style.GetName(name);
  return name;
}

TEST(StyleTexte, Defaults)
{
  StyleTexte style;
  EXPECT_EQ(NameOf(style), "New Text Style");
  EXPECT_EQ(style.GetPlateForme(), 'M');
  EXPECT_EQ(style.GetVersion(), 1);
  EXPECT_FALSE(style.EstEffacable());
  // A bare style has a pitch below its height, unlike the default styles of a new database, whose
  // pitch is 1.25 times the height.
  EXPECT_EQ(style.GetHauteurTexte(), 20000);
  EXPECT_EQ(style.GetInterligne(), 5000);
  EXPECT_EQ(style.GetLargeurSurHauteur(), 1);
  EXPECT_EQ(style.GetFace(), 0);
  EXPECT_EQ(style.GetAttachPt(), 1);
  EXPECT_EQ(style.GetTypeEncadrement(), 1);
  EXPECT_STREQ(style.GetPoliceName('M'), "Times");
  EXPECT_STREQ(style.GetPoliceName('D'), "Times New Roman");
  // Platform 0 stands for the style's current platform, here 'M'.
  EXPECT_STREQ(style.GetPoliceName(0), "Times");
  EXPECT_EQ(style.GetTaille(), sizeof(StyleTexte));
}

TEST(StyleTexte, AutomaticNames)
{
  struct Case {
    const char* given;
    std::int16_t face, attach, frame;
    double height, pitch;
    const char* mac;
    const char* expected;
  };
  // A null, empty or bracketed name is replaced by one built from the values. Face letters follow
  // the bits from the lowest: 3 gives BI, 64 + 1 gives BE, and no bit gives a dash. Attach point
  // or frame 0 leaves its field empty. Height and pitch are divided by 100 and truncated toward
  // zero, so 12799 becomes 127 and -250 becomes -2.
  const Case cases[] = {
      {"Titles", 0, 1, 1, 2540, 3175, "Times", "Titles"},
      {nullptr, 0, 1, 1, 2540, 3175, "Times", "[Times,-,TL,  ,25,31]"},
      {"", 3, 5, 2, 12799, 100, "Helvetica", "[Helvetica,BI,C ,[],127,1]"},
      {"[old]", 64 + 1, 9, 3, -250, 0, "Courier", "[Courier,BE,BR,(),-2,0]"},
      {nullptr, 0, 0, 0, 100, 100, "Times", "[Times,-,,,1,1]"},
      // Ten characters of the font, and the whole cut to 31 characters.
      {nullptr, 127, 8, 2, 1e9, 1e9, "Very Long Font Name", "[Very Long ,BIUOSCE,B ,[],10000"},
      {"A name of more than thirty-one characters", 0, 1, 1, 0, 0, "Times", "A name of more than thirty-one c"},
  };
  for (const Case& c : cases) {
    StyleTexte style;
    EXPECT_EQ(style.IStyleTexte(c.given, c.height, c.pitch, 1, c.face, c.attach, c.frame, c.mac, "Arial"), 0);
    // The last expected text has 32 characters; cutting it at 31 drops the final c and leaves a
    // trailing blank, which the stored name must keep.
    std::string expected = c.expected;
    EXPECT_EQ(NameOf(style), expected.substr(0, 31)) << (c.given ? c.given : "(null)");
  }
}

TEST(StyleTexte, FontNamesByPlatform)
{
  StyleTexte style;
  EXPECT_EQ(style.SetPlateForme('X'), -1);
  EXPECT_EQ(style.GetPlateForme(), 'M');
  EXPECT_EQ(style.SetPoliceName("Palatino", 0), 0);
  EXPECT_STREQ(style.GetPoliceName('M'), "Palatino");
  // From here on platform 0 means 'D', so the next call changes that font and leaves Palatino in
  // place for 'M'.
  EXPECT_EQ(style.SetPlateForme('D'), 0);
  EXPECT_EQ(style.SetPoliceName("Book Antiqua", 0), 0);
  EXPECT_STREQ(style.GetPoliceName(0), "Book Antiqua");
  EXPECT_STREQ(style.GetPoliceName('M'), "Palatino");

  const std::string longest(63, 'x');
  EXPECT_EQ(style.SetPoliceName(longest.c_str(), 'M'), 0);
  EXPECT_EQ(style.GetPoliceName('M'), longest);
  const std::string tooLong(64, 'y');
  // A name of 64 characters is one too long. The setter refuses it whole, so the 63 characters
  // stored before are still there.
  EXPECT_EQ(style.SetPoliceName(tooLong.c_str(), 'M'), -1);
  EXPECT_EQ(style.GetPoliceName('M'), longest);
  // Names given to the initialiser are cut rather than refused.
  StyleTexte cut;
  cut.IStyleTexte("Cut", 1, 1, 1, 0, 1, 1, tooLong.c_str(), "Arial");
  EXPECT_EQ(cut.GetPoliceName('M'), tooLong.substr(0, 63));
}

TEST(StyleTexte, CopiesAndComparison)
{
  StyleTexte source;
  source.IStyleTexte("Notes", 3000, 4000, 0.9, 2, 4, 2, "Geneva", "Verdana");
  source.SetPlateForme('D');
  // Marked before the copy is made, so that there is a mark to leave behind. The two styles then
  // compare equal although only one is deleted: the mark is not part of the comparison either.
  source.Effacer();
  StyleTexte copy;
  copy.IStyleTexte(source);
  EXPECT_EQ(copy != source, 0);
  EXPECT_EQ(copy.GetPlateForme(), 'D');
  EXPECT_FALSE(copy.EstEffacable());  // the deleted mark is not copied
  EXPECT_TRUE(source.EstEffacable());

  // Each call starts from a fresh copy equal to source and changes one thing, so an answer of 1
  // can come from that change alone. A new case must set a value source does not have.
  auto differs = [&](auto change) {
    StyleTexte other;
    other.IStyleTexte(source);
    change(other);
    return other != source;
  };
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetName("Other"); }), 1);
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetHauteurTexte(1); }), 1);
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetInterligne(1); }), 1);
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetLargeurSurHauteur(2); }), 1);
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetFace(1); }), 1);
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetAttachPt(9); }), 1);
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetTypeEncadrement(0); }), 1);
  // The current platform is 'D' here, yet a change of the 'M' font counts: both fonts are
  // compared, whichever is in use.
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetPoliceName("Monaco", 'M'); }), 1);
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetPoliceName("Consolas", 'D'); }), 1);
  // The platform is not part of a style's value.
  EXPECT_EQ(differs([](StyleTexte& s) { s.SetPlateForme('M'); }), 0);
}

}  // namespace
