// The text tool: place-holder expansion as a table, and texts placed through the document at one
// click or along two, with and without their history.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "elements/drafting/Texte.h"
#include "shell/ElementCommands.h"
#include "tools/FoncTexte.h"

#include <cmath>
#include <string>

namespace kuvtest {
namespace {

// Expands place-holders by calling DevelopperTexte directly, then places texts by driving the text
// tool through the harness document. The expansion tests start from one fixed day, so their
// results do not depend on the clock. The tool tests share the global gInputTexte, filled before
// each test and emptied after it. A placement runs the command first, then clicks, then reads the
// newest element and unlocks the base.
ContexteTexte UnJour()
{
  ContexteTexte c;
  // The fields follow struct tm: years count from 1900 and months from 0, so month 11 is December
  // and the day is 2026/12/04.
  c.maintenant.tm_year = 2026 - 1900;
  c.maintenant.tm_mon = 11;
  c.maintenant.tm_mday = 4;
  return c;
}

TEST(TextExpansionTest, PlaceHoldersAsTyped)
{
  ContexteTexte doc = UnJour();
  doc.avecDocument = true;
  doc.style = "Titre";
  doc.police = "Helvetica";
  doc.fichier = "Maison.kuv";
  struct Case {
    const char* in;
    bool withDocument;
    std::string want;
  };
  const Case cases[] = {
      {"Plan {ymd}", false, "Plan 2026/12/04"},
      {"{dmy} {mdy}", false, "4/12/2026 12/04/2026"},  // the first field is not padded
      {"{nope} stays", false, "{nope} stays"},
      {"a}b{0}", false, "a}b{0}"},  // a closing brace before the first opening one: no expansion
      {"{0}{0}", false, "01234567890123456789"},
      {"{a}", false, "abcdefghijklmnopqrstuvwxyz\nABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"{style} {font} {file}", false, "{style} {font} {file}"},
      {"{style} {font} {file}", true, "Titre Helvetica Maison.kuv"},
      {"open { never closed", false, "open { never closed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DevelopperTexte(c.in, c.withDocument ? doc : UnJour()), c.want) << c.in;
}

TEST(TextExpansionTest, SamplesAndLongTextsStopAtWhatATextKeeps)
{
  const std::string alpha2 = DevelopperTexte("{alpha2}", UnJour());
  // Five rows of 16 characters less the one left out make 79, and the four line breaks between the
  // rows bring the size to 83.
  EXPECT_EQ(alpha2.size(), 16u * 5 - 1 + 4) << "five lines, 0xDD left out";
  EXPECT_EQ(alpha2.find('\xDD'), std::string::npos);
  const std::string alpha1 = DevelopperTexte("{alpha1}", UnJour());
  EXPECT_EQ(alpha1.front(), '!');
  EXPECT_EQ(alpha1.back(), '\x9F');
  std::string many;
  for (int i = 0; i < 20; ++i)
    many += "{alpha1}";
  // Equality, not an upper bound: an expansion that runs too long is cut at the limit rather than
  // refused, and so is plain text without place-holders.
  EXPECT_EQ(DevelopperTexte(many, UnJour()).size(), Texte::kLongueurMax);
  EXPECT_EQ(DevelopperTexte(std::string(3000, 'x'), UnJour()).size(), Texte::kLongueurMax);
}

class TextToolTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    settings = doc->GetPreferences()->fTexteParam;
    gInputTexte.SetStr("Hall {0}");
  }
  void TearDown() override
  {
    gInputTexte.SetStr("");
    ToolHarness::TearDown();
  }
  // Ids run from 1, so the highest one is the newest element. The cast is unchecked: call this
  // just after placing a text, and unlock the base once done with the pointer.
  Texte* Dernier() { return static_cast<Texte*>(Base().GetElem(Base().GetNbElem())); }
  TexteParam* settings = nullptr;
};

TEST_F(TextToolTest, OneClick_TheExpandedTextAtTheClickWithOrWithoutHistory)
{
  for (bool keep : {true, false}) {
    GardeHistoriques(keep);
    ASSERT_EQ(Cmd(1400), kCmdDone);
    ClickAt(XPoint3(1000, 2000, 0));
    Texte* text = Dernier();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetCharTexte(), "Hall 0123456789");
    EXPECT_EQ(text->HasHistorique(), keep);
    EXPECT_EQ(text->GetTaille(), keep ? TailleAvecHistorique(sizeof(Texte), 2, 1) : sizeof(Texte));
    Base().Unlock();
  }
}

TEST_F(TextToolTest, TwoClicks_WrapWidthOnlyFor1405)
{
  for (std::int16_t command : {1404, 1405}) {
    ASSERT_EQ(Cmd(command), kCmdDone);
    ClickAt(XPoint3(0, 0, 0));
    ClickAt(XPoint3(200000, 0, 0));
    Texte* text = Dernier();
    ASSERT_NE(text, nullptr) << command;
    EXPECT_NEAR(text->GetLargeurParagraphe(), command == 1405 ? 200000.0 : 0.0, 1e-6) << command;
    Base().Unlock();
  }
  // No command is given here, so the tool left active by 1405 takes these clicks; it must be ready
  // for a new pair after placing its text.
  const std::uint32_t before = Base().GetNbElem();
  ClickAt(XPoint3(500, 500, 0));
  ClickAt(XPoint3(500, 500, 0));
  EXPECT_EQ(Base().GetNbElem(), before) << "two clicks on one spot";
  EXPECT_TRUE(ShowsMessage(5));
}

TEST_F(TextToolTest, TextEmptiedWhileTheToolIsActive_NothingAndMessage5)
{
  // The tool starts while the text is still "Hall {0}", so the refusal has to come at the click,
  // not at the command.
  ASSERT_EQ(Cmd(1400), kCmdDone);
  gInputTexte.SetStr("");
  const EtatBase before = Etat();
  ClickAt(XPoint3(0, 0, 0));
  EXPECT_EQ(Etat(), before);
  EXPECT_TRUE(ShowsMessage(5));
}

}  // namespace
}  // namespace kuvtest
