// Explosion into elements: new segments, arcs and texts in the same database, or projected into
// another one through a mask.
#include "drawing/ProcExplose.h"

#include "database/ElementDoubles.h"
#include "hiddenline/EngineAreaSupport.h"
#include "drawing/Projection.h"
#include "drawing/CercleTrace.h"
#include "drawing/Segment3Trace.h"
#include "drawing/StyleTexte.h"
#include "drawing/TexteTrace.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using elemtest::TestArc;
using elemtest::TestSegment;

// A text of at most 8 characters.
class TestTexte : public ElementTE {
public:
  static constexpr std::size_t kPlace = 8;
  TestTexte() { taille = tailleMax = sizeof(TestTexte); }
  std::uint32_t GetType() const override { return elemtype::kTexte; }
  // The extra cell and the zero fill end the string, because the copy in Nouveau writes no
  // terminator.
  char16_t texte[kPlace + 1] = {};
  XPoint3 origine;
  XVecteur3 hauteur, largeur;
  std::uint32_t style = 0;
};

// Builds the test kinds the way the element kinds will: reserve, construct, initialise, fill.
class Fabriques : public Segment3Fabrique, public CercleFabrique, public TexteFabrique {
public:
  // Registers this object for all three kinds and keeps what each Set returns, which the
  // destructor hands back. The factories are therefore in force just for this object's lifetime.
  Fabriques()
  {
    s_ = Segment3FabriqueRegistration::Set(this);
    c_ = CercleFabriqueRegistration::Set(this);
    t_ = TexteFabriqueRegistration::Set(this);
  }
  ~Fabriques() override
  {
    Segment3FabriqueRegistration::Set(s_);
    CercleFabriqueRegistration::Set(c_);
    TexteFabriqueRegistration::Set(t_);
  }
  // A copy would run the destructor too and put the earlier factories back while the first object
  // is still in use.
  Fabriques(const Fabriques&) = delete;
  Fabriques& operator=(const Fabriques&) = delete;

  // Shared first step of the three Nouveau methods. The element is built in place in room taken
  // from the base, so it must not be deleted; null means the base had no room. The sizes and the
  // base settings are written after construction, since K's constructor would overwrite them.
  template <class K>
  K* Reserver(BaseDD* base, ElemParam* param)
  {
    void* place = base->GetNouveau(sizeof(K));
    if (place == nullptr)
      return nullptr;
    K* k = new (place) K;
    k->SetTaille(sizeof(K));
    k->SetTailleMax(sizeof(K));
    k->IElemBase(base, param);
    return k;
  }
  ElemBase* Nouveau(BaseDD* base, ElemParam* param, XPoint3 const& A, XPoint3 const& B) override
  {
    TestSegment* s = Reserver<TestSegment>(base, param);
    if (s) {
      s->p1 = A;
      s->p2 = B;
    }
    return s;
  }
  ElemBase* Nouveau(BaseDD* base, ElemParam* param, XPoint3 const& debut, XPoint3 const& fin,
                    XPoint3 const& intermediaire, bool plein) override
  {
    TestArc* a = Reserver<TestArc>(base, param);
    if (a) {
      a->start = debut;
      a->end = fin;
      a->middle = intermediaire;
      // This bit tells a full circle from an arc; the three points are stored the same way for
      // both.
      a->SetFlag(0x80000000, plein);
    }
    return a;
  }
  ElemBase* Nouveau(BaseDD* base, ElemParam* param, TexteNouveau const& n) override
  {
    TestTexte* t = Reserver<TestTexte>(base, param);
    if (!t)
      return nullptr;
    // Placement new needs an explicit destructor call. This ends the object but leaves its room
    // reserved in the base; giving that back falls to the caller, as the refused text test checks.
    if (n.texte.size() > TestTexte::kPlace) {
      t->~TestTexte();
      return nullptr;
    }
    n.texte.copy(t->texte, n.texte.size());
    t->origine = n.origine;
    t->hauteur = n.hauteur;
    t->largeur = n.largeur;
    t->style = n.style;
    t->FlagON(n.flags);
    return t;
  }
  std::unique_ptr<TexteTrace> Temporaire(BaseDD*, TexteNouveau const&) override { return nullptr; }

private:
  Segment3Fabrique* s_;
  CercleFabrique* c_;
  TexteFabrique* t_;
};

class ProcExploseTest : public ::testing::Test {
protected:
  // Gives null when the element is of another kind. The lock taken by GetElem is released at once,
  // so that later IsLocked checks see just the locks left by the visitor.
  template <class K>
  K* Elem(std::uint32_t id)
  {
    K* k = dynamic_cast<K*>(t_.base.GetElem(id));
    t_.base.Unlock();
    return k;
  }

  // Declared before the base, so the factories are registered before it is built and stay
  // registered until it is destroyed.
  Fabriques fabriques_;
  elemtest::TestBase t_;
};

TEST_F(ProcExploseTest, OutlineWithAnArcGivesItsPiecesInPathOrderWithTheEmittedPen)
{
  ProcExplose p(&t_.base);
  EXPECT_TRUE(p.GetOwnColours());
  p.ActionPlume(3, 2, 0x00AA00, 5);
  const XPoint3 p0(0, 0, 0), p1(10, 0, 0), p2(15, 5, 0), p3(10, 10, 0);
  p.ActionPathStart();
  p.ActionPathMoveTo(p0);
  p.ActionPathLineTo(p1);
  // The arc's arguments are start, end, intermediate. It fills the gap in the outline between the
  // line ending at p1 and the move to p3, so it must become element 2, between the two segments.
  EXPECT_EQ(p.ActionArc(p1, p3, p2), 0);
  p.ActionPathMoveTo(p3);
  p.ActionPathLineTo(p0);
  p.ActionPathEnd();
  ASSERT_EQ(t_.base.GetNbElem(), 3u);
  TestSegment* s1 = Elem<TestSegment>(1);
  TestArc* a = Elem<TestArc>(2);
  TestSegment* s2 = Elem<TestSegment>(3);
  ASSERT_TRUE(s1 && a && s2);
  EXPECT_EQ(s1->p1, p0);
  EXPECT_EQ(s1->p2, p1);
  EXPECT_EQ(a->start, p1);
  EXPECT_EQ(a->middle, p2);
  EXPECT_EQ(a->end, p3);
  EXPECT_FALSE(a->Is(0x80000000));
  EXPECT_EQ(s2->p1, p3);
  EXPECT_EQ(s2->p2, p0);
  // Elements exploded into their own database come out selected, unlike the projected copies
  // tested further down.
  for (ElemBase* e : {static_cast<ElemBase*>(s1), static_cast<ElemBase*>(a), static_cast<ElemBase*>(s2)}) {
    EXPECT_TRUE(e->Is(elemflag::kSelected));
    EXPECT_EQ(e->GetTexture(), 3u);
    EXPECT_EQ(e->GetEpaisseur(), 2u);
    EXPECT_EQ(e->GetCouleur(1), 0x00AA00u);
  }
  EXPECT_EQ(a->GetBrosse(), 5u);
  EXPECT_FALSE(t_.base.IsLocked());
}

TEST_F(ProcExploseTest, CircleKeepsItsPointsWithTheSecondAsIntermediate)
{
  ProcExplose p(&t_.base);
  const XPoint3 a(1, 0, 0), b(0, 1, 0), c(-1, 0, 0);
  // Here the second argument is the intermediate point and the third the end, whereas ActionArc
  // takes the intermediate point last.
  p.ActionCer(a, b, c);
  TestArc* cercle = Elem<TestArc>(1);
  ASSERT_NE(cercle, nullptr);
  EXPECT_TRUE(cercle->Is(0x80000000));
  EXPECT_EQ(cercle->start, a);
  EXPECT_EQ(cercle->middle, b);
  EXPECT_EQ(cercle->end, c);
}

TEST_F(ProcExploseTest, NewElementsTakeTheSettingsOfTheOriginElementWhenItExists)
{
  const std::uint32_t origine =
      elemtest::Add<TestSegment>(t_.base, [](TestSegment& s) { s.SetReference(42); });
  ASSERT_NE(origine, 0u);
  ProcExplose p(&t_.base);
  struct Case {
    std::uint32_t origine;
    std::int32_t reference;
  };
  // 0 and 99 name no element in this base, so the new segment keeps reference 0. With the real
  // origin it takes over 42.
  const Case cases[] = {{0, 0}, {99, 0}, {origine, 42}};
  for (const Case& c : cases) {
    p.SetOrigine(c.origine);
    p.ActionSeg(XPoint3(0, 0, 0), XPoint3(1, 0, 0));
    // Numbers start at 1 and nothing is removed, so the element count is also the number of the
    // newest element.
    EXPECT_EQ(Elem<TestSegment>(t_.base.GetNbElem())->GetReference(), c.reference) << c.origine;
  }
}

TEST_F(ProcExploseTest, TextsReuseAnEqualStyleAndARefusedTextGivesItsRoomBack)
{
  auto* liste = new Liste;
  ASSERT_EQ(liste->IListe('TEXT', &t_.base, 0), 0);
  // The style list is attached before any text is sent; the check on GetListeStyleTxt confirms
  // that the base finds it under this key.
  t_.base.SetSousListe('STX1', liste);
  ProcExplose p(&t_.base);
  Liste* styles = t_.base.GetListeStyleTxt();
  ASSERT_EQ(styles, liste);
  const std::uint32_t avant = styles->GetNbElem();
  StyleTexte style;
  style.IStyleTexte("Titre", 500, 700, 1, 0, 1, 1, "Helvetica", "");
  // The same style is sent before each text. The first pass adds it to the list, and the second
  // must find the equal entry instead of adding another.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(p.ActionStyleTxt(style), 0);
    EXPECT_EQ(p.ActionTxt(XPoint3(1, 2, 3), XVecteur3(0, 5, 0), XVecteur3(5, 0, 0), 0, 0, "Nord"), 0);
  }
  EXPECT_EQ(styles->GetNbElem(), avant + 1) << "the second text reuses the style the first added";
  ASSERT_EQ(t_.base.GetNbElem(), 2u);
  TestTexte* t = Elem<TestTexte>(2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::u16string(t->texte), u"Nord");
  EXPECT_EQ(t->style, p.GetStyleIndex());
  // The visitor passes this bit in the flags of TexteNouveau; the factory only copies them.
  EXPECT_TRUE(t->Is(0x80000000));
  EXPECT_EQ(t->hauteur, XVecteur3(0, 5, 0));

  const std::uint32_t donnees = t_.base.GetTailleData();
  // These 18 characters exceed the 8 the test text holds, so the factory returns null after the
  // room was reserved. Count, data size and lock must all return to their earlier state.
  EXPECT_EQ(p.ActionTxt(XPoint3(), XVecteur3(0, 5, 0), XVecteur3(5, 0, 0), 0, 0, "Beaucoup trop long"), -1);
  EXPECT_EQ(t_.base.GetNbElem(), 2u);
  EXPECT_EQ(t_.base.GetTailleData(), donnees);
  EXPECT_FALSE(t_.base.IsLocked()) << "the refused text's record is released";
  // The next element takes number 3, so the refused text used up no number and the base still
  // accepts elements.
  EXPECT_EQ(p.ActionSeg(XPoint3(), XPoint3(1, 1, 1)), 0);
  EXPECT_NE(Elem<TestSegment>(3), nullptr);
}

TEST_F(ProcExploseTest, WithoutABaseOrAKindNothingIsMade)
{
  ProcExplose sansBase;
  StyleTexte style;
  EXPECT_EQ(sansBase.ActionSeg(XPoint3(), XPoint3(1, 0, 0)), -1);
  EXPECT_EQ(sansBase.ActionStyleTxt(style), -1);
  ProcExplose p(&t_.base);
  // Unlike the calls without a base, faces and points report success with 0, yet they create no
  // element.
  EXPECT_EQ(p.ActionFac3(XPoint3(), XPoint3(1, 0, 0), XPoint3(0, 1, 0)), 0);
  EXPECT_EQ(p.ActionFac4T(XPoint3(), XPoint3(1, 0, 0), XPoint3(1, 1, 0), XPoint3(0, 1, 0)), 0);
  EXPECT_EQ(p.ActionPnt(XPoint3()), 0);
  EXPECT_EQ(t_.base.GetNbElem(), 0u);
}

// A mask in its own storage: the half-space x < 0, or the slab -2 < x < 2.
struct Masque {
  // The list is placed inside zone and lives no longer than it, so a Masque must outlive any
  // visitor given its list.
  explicit Masque(bool bande = false) : zone(8192)
  {
    liste = zone.Place<EqListe>();
    liste->Init(8192, kCA);
    liste->AjouteFixe(kPA);
    if (bande) {
      // Both normals point out of the slab, so the masked part is what lies behind both planes: x
      // = 0 is inside, x = 3 is in front of the second plane and outside.
      const XPlan plans[2] = {XPlan(XPoint3(-2, 0, 0), XVecteur3(-1, 0, 0)),
                              XPlan(XPoint3(2, 0, 0), XVecteur3(1, 0, 0))};
      liste->AjouteFac(2, plans);
    } else {
      const XPlan plan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));
      liste->AjouteFac(1, &plan);
    }
  }
  EngineArea zone;
  EqListe* liste;
};

TEST_F(ProcExploseTest, ProjectedCopyKeepsTheVisiblePiecesOfSegmentsAndFlattensEverything)
{
  elemtest::TestBase source;
  const std::uint32_t id = elemtest::Add<TestSegment>(source.base, [](TestSegment& s) {
    s.SetTexture(4);
    s.SetCouleur(0x0000CC);
  });
  ElemBase* e = source.base.GetElem(id);
  // This projection leaves points where they are, so the results can be compared directly with the
  // coordinates sent.
  ProjRien projection;
  Masque masque;
  ProcExploseElem p(e, &t_.base, &projection, masque.liste->GetFirst());
  // The mask covers x < 0, so only the half from x = 0 to x = 10 survives. The next segment lies
  // wholly at negative x and gives nothing.
  EXPECT_EQ(p.ActionSeg(XPoint3(-10, 0, 5), XPoint3(10, 0, 5)), 0);
  p.ActionSeg(XPoint3(-10, 1, 0), XPoint3(-5, 1, 0));
  p.ActionArc(XPoint3(1, 0, 0), XPoint3(-1, 0, 0), XPoint3(0, 1, 0));
  // A null height vector gives no element, so the text that follows becomes element 3.
  p.ActionTxt(XPoint3(1, 1, 1), XVecteur3(0, 0, 0), XVecteur3(1, 0, 0), 0, 0, "vide");
  p.ActionTxt(XPoint3(1, 1, 1), XVecteur3(0, 2, 0), XVecteur3(3, 0, 0), 0, 0, "Est");
  ASSERT_EQ(t_.base.GetNbElem(), 3u) << "half a segment, the arc whatever the mask, one text";
  TestSegment* s = Elem<TestSegment>(1);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->p1.x, 0, 1e-6);
  EXPECT_NEAR(s->p2.x, 10, 1e-6);
  EXPECT_FALSE(s->Is(elemflag::kSelected));
  // No pen was sent to this visitor: texture and colour come from the source element.
  EXPECT_EQ(s->GetTexture(), 4u);
  EXPECT_EQ(s->GetCouleur(1), 0x0000CCu);
  EXPECT_NE(Elem<TestArc>(2), nullptr);
  TestTexte* t = Elem<TestTexte>(3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->largeur, XVecteur3(3, 0, 0));
  // Balances the GetElem above. The source element stays locked for as long as the visitor works
  // from it.
  source.base.Unlock();
}

TEST_F(ProcExploseTest, SegmentCutInTwoByTheMaskGivesTwoSegments)
{
  elemtest::TestBase source;
  ElemBase* e = source.base.GetElem(elemtest::Add<TestSegment>(source.base));
  ProjRien projection;
  Masque bande(true);
  ProcExploseElem p(e, &t_.base, &projection, bande.liste->GetFirst());
  // The slab removes x from -2 to 2, leaving -10 to -2 and 2 to 10, numbered in the direction of
  // the segment.
  p.ActionSeg(XPoint3(-10, 0, 0), XPoint3(10, 0, 0));
  ASSERT_EQ(t_.base.GetNbElem(), 2u);
  EXPECT_NEAR(Elem<TestSegment>(1)->p2.x, -2, 1e-6);
  EXPECT_NEAR(Elem<TestSegment>(2)->p1.x, 2, 1e-6);
  source.base.Unlock();
}

}  // namespace
