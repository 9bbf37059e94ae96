// Library accessories: their library database drawn by the database pass with the given clip, or a
// placeholder when the library entry is empty.
#include "ElementTraceDoubles.h"

#include "database/ElementDoubles.h"
#include "database/Element3D.h"
#include "drawing/AccessoireTrace.h"
#include "drawing/TexteTrace.h"
#include "foundation/Messages.h"

namespace {

// Answers fixed values for everything but the library, so the tests differ only in what GetAccBase
// gives: a filled base, an empty one or null.
struct AccessoireDouble : AccessoireTrace {
  // Not owned: it points to a base local to the test, which must stay alive while the accessory is
  // drawn.
  BaseDD* bibliotheque = nullptr;
  std::uint32_t GetFlagElem() const override { return 0; }
  BaseDD* GetBaseTrace() const override { return nullptr; }
  std::filesystem::path GetURLFromImageExt() const override { return {}; }
  BaseDD* GetAccBase() override { return bibliotheque; }
  void GetOrigine(XPoint3* p) const override { *p = XPoint3(0, 0, 0); }
  // The box is symmetrical about (0, 0), so its middle, where the placeholder text is expected, is
  // the origin.
  bool GetEncombrementTrace(XPoint3& min, XPoint3& max) const override
  {
    min = XPoint3(-30, -40, 0);
    max = XPoint3(30, 40, 0);
    return true;
  }
  double GetEchelle() const override { return 1; }
  double GetOrientation() const override { return 0; }
  std::int16_t GetPage() const override { return 1; }
  std::vector<XPoint3> GetClipPolygone() const override { return {}; }
};

// A library element that counts its drawings.
int gLibraryDrawings = 0;

class LibraryElem : public Element3D {
public:
  LibraryElem() { taille = tailleMax = sizeof(LibraryElem); }
  std::uint32_t GetType() const override { return elemtype::kBloc; }
  std::int16_t CalculEncombrement() const override
  {
    const XPoint3 lo(-10, -10, 0), hi(10, 10, 10);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  // Counts in a global because the elements belong to the library base and the test keeps no
  // pointer to them.
  void Trace(TDessin*) override { ++gLibraryDrawings; }
};

// Keeps the temporary texts it is asked for and draws them as nothing.
class TexteTemporaireDouble : public TexteFabrique {
public:
  struct Trace : TexteTrace {
    void GetStyleTexte(StyleTexte&) const override {}
    void GetParamDessin(StyleTexte&, XPoint3&, XVecteur3&, XVecteur3&, double&, double&) const override {}
    std::u16string GetTexte() const override { return u""; }
    std::uint32_t GetStyleIndex() const override { return 1; }
  };
  // Construction registers this maker and destruction puts the previous one back. Copying is
  // deleted because a copy's destructor would undo the registration while the first object is
  // still in use.
  TexteTemporaireDouble() { previous_ = TexteFabriqueRegistration::Set(this); }
  ~TexteTemporaireDouble() override { TexteFabriqueRegistration::Set(previous_); }
  TexteTemporaireDouble(const TexteTemporaireDouble&) = delete;
  TexteTemporaireDouble& operator=(const TexteTemporaireDouble&) = delete;
  ElemBase* Nouveau(BaseDD*, ElemParam*, TexteNouveau const&) override { return nullptr; }
  // The request is what the tests examine, so it is recorded before a text with an empty string is
  // handed back to the caller, who owns it.
  std::unique_ptr<TexteTrace> Temporaire(BaseDD*, TexteNouveau const& t) override
  {
    demandes.push_back(t);
    return std::make_unique<Trace>();
  }
  std::vector<TexteNouveau> demandes;

private:
  TexteFabrique* previous_ = nullptr;
};

class DrawAccessoireLibraryTest : public VueTest {
protected:
  void SetUp() override
  {
    VueTest::SetUp();
    // The counter is global and would otherwise carry the drawings of one test into the next.
    gLibraryDrawings = 0;
  }
  // As a member it is constructed before SetUp, so the maker is already registered when a test
  // makes its drawing, and it stays so until the fixture is destroyed.
  TexteTemporaireDouble textes_;
};

TEST_F(DrawAccessoireLibraryTest, LibraryDatabaseIsDrawnByTheDatabasePass)
{
  Make();
  elemtest::TestBase bibliotheque;
  elemtest::Add<LibraryElem>(bibliotheque.base);
  elemtest::Add<LibraryElem>(bibliotheque.base);
  AccessoireDouble acc;
  acc.bibliotheque = &bibliotheque.base;
  d_->DrawAccessoire(acc, nullptr);
  // Two elements traced once each give 2; a count of 4 would mean that the library was drawn
  // twice.
  EXPECT_EQ(gLibraryDrawings, 2);
  EXPECT_TRUE(textes_.demandes.empty());
}

// A null library differs from an empty one: here not even the marker is drawn, and the port
// receives no call at all.
TEST_F(DrawAccessoireLibraryTest, WithoutALibraryDatabaseNothingIsDrawn)
{
  Make();
  AccessoireDouble acc;
  d_->DrawAccessoire(acc, nullptr);
  EXPECT_EQ(gLibraryDrawings, 0);
  EXPECT_TRUE(port_.calls.empty());
}

TEST_F(DrawAccessoireLibraryTest, EmptyLibraryShowsAMarkerAndTheMessageAtTheMiddleOfTheBox)
{
  Make();
  // The tables must be loaded before the drawing, since the expected text is a message.
  LoadMessageTables();
  elemtest::TestBase bibliotheque;
  AccessoireDouble acc;
  acc.bibliotheque = &bibliotheque.base;
  d_->DrawAccessoire(acc, nullptr);
  // Freed before the checks, because a failing ASSERT below leaves the function and would skip it.
  FreeMessageTables();
  EXPECT_EQ(gLibraryDrawings, 0);
  EXPECT_EQ(Nombre("StrokePath"), 1) << "the marker, in a path of its own";
  // An ASSERT, since the next line reads the first request and there may be none.
  ASSERT_EQ(textes_.demandes.size(), 1u);
  const TexteNouveau& t = textes_.demandes[0];
  EXPECT_EQ(t.texte, u"Library not found");
  // The middle of (-30, -40) and (30, 40).
  EXPECT_EQ(t.origine, XPoint3(0, 0, 0));
  EXPECT_EQ(t.hauteur, XVecteur3(0, 100.0 / 25, 0));
  EXPECT_EQ(t.largeur, XVecteur3(100000, 0, 0));
  EXPECT_EQ(t.attache, 5);
  EXPECT_EQ(t.style, 1u);
  EXPECT_EQ(t.flags, 0xC0000000u);
}

}  // namespace
