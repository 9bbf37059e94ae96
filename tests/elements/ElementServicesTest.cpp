// The element services the shell registers at start-up: the kinds' edits and the explosion makers.
#include "ElementServicesStand.h"
#include "SegmentArcPointHistory.h"
#include "elements/drafting/Texte.h"

#include <gtest/gtest.h>

using namespace drafttest;

TEST(ElementServices, EditsAnswerForSegmentsAndArcsAndRefuseOtherKindsForWallEdits)
{
  elemtest::TestBase t;
  // The stand must exist before the services are fetched, as its constructor registers them.
  // Declared after the database, it is destroyed first and puts the earlier services back.
  ElementServicesStand stand;
  ElementEdits* edits = ElementEditsRegistration::Get();
  ASSERT_NE(edits, nullptr);
  const std::uint32_t ligne = AjouterSegment(t.base, {-10, 0, 0}, {10, 0, 0});
  const std::uint32_t travers = AjouterSegment(t.base, {3, -5, 0}, {3, 5, 0});
  // The arc is given as start, point on the arc, end, but GetArcPoints returns start, end and then
  // the point on the arc.
  const std::uint32_t arc = AjouterArc(t.base, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0});
  ElemBase* s = t.base.GetElem(ligne);
  ElemBase* u = t.base.GetElem(travers);
  ElemBase* a = t.base.GetElem(arc);
  ASSERT_TRUE(s && u && a);

  XPoint3 p1, p2, p3;
  edits->GetSegmentEnds(s, &p1, &p2);
  EXPECT_EQ(p1, XPoint3(-10, 0, 0));
  EXPECT_EQ(p2, XPoint3(10, 0, 0));
  // The direction is end minus start, 10 - (-10) = 20, and is not normalised.
  EXPECT_EQ(edits->GetDir(s), XVecteur3(20, 0, 0));
  EXPECT_TRUE(edits->IsCoherentSegment(s));
  edits->GetArcPoints(a, &p1, &p2, &p3);
  EXPECT_EQ(p1, XPoint3(10, 0, 0));
  EXPECT_EQ(p2, XPoint3(-10, 0, 0));
  EXPECT_EQ(p3, XPoint3(0, 10, 0));
  XPoint3 croisement;
  // Here 0 means that a crossing was found: the line along y 0 meets the one at x 3 in (3, 0, 0).
  EXPECT_EQ(edits->IntersectionElement(s, u, &croisement), 0);
  EXPECT_EQ(croisement, XPoint3(3, 0, 0));

  // A segment handed to the wall-block edits is refused and left unchanged.
  XPoint3 q(1, 2, 3);
  double angle = 0.5;
  std::int16_t f1 = 0, f2 = 2;
  // The refusal value depends on the call: -1 for most edits, 1 for the two width edits, and 0 for
  // the block intersections and the line crossing, where it means nothing was found. Callers can't
  // test them all alike.
  EXPECT_EQ(edits->Elargir(s, &q, 10, 0, 0), -1);
  EXPECT_EQ(edits->ForceLargeur(s, 10, 0), 1);
  EXPECT_EQ(edits->ForceLargeurSym(s, 10, 0), 1);
  EXPECT_EQ(edits->Dep4Faces(s, &q, &q), -1);
  EXPECT_EQ(edits->ChangeCoin(s, &q, 0), -1);
  EXPECT_EQ(edits->RotFace(s, &angle, 0, 1), -1);
  EXPECT_EQ(edits->RotFace(s, &q, 0, 1), -1);
  EXPECT_EQ(edits->ForceFaceAng(s, &angle, 0, 1, 0), -1);
  EXPECT_EQ(edits->IntersectionBlocT(s, u, 0, 2), 0);
  EXPECT_EQ(edits->IntersectionBlocL(s, u, &f1, &f2), 0);
  EXPECT_EQ(edits->GetTypeMF(s), -1);
  double t20[20];
  EXPECT_EQ(edits->FInterDroite(s, q, q, t20, 20), 0);
  // The ends are read again because a return code alone wouldn't show that a refused edit had left
  // the segment untouched.
  edits->GetSegmentEnds(s, &p1, &p2);
  EXPECT_EQ(p1, XPoint3(-10, 0, 0));
  EXPECT_EQ(p2, XPoint3(10, 0, 0));
  t.base.Unlock();
}

TEST(ElementServices, TheTextMakerMakesTextsInADatabaseAndApartForOneDrawing)
{
  elemtest::TestBase t;
  ElementServicesStand stand;
  TexteFabrique* fabrique = TexteFabriqueRegistration::Get();
  ASSERT_NE(fabrique, nullptr);
  TexteNouveau n;
  n.texte = u"Salle 12";
  n.origine = XPoint3(100, 200, 0);
  n.hauteur = XVecteur3(0, 30, 0);
  n.largeur = XVecteur3(1000, 0, 0);
  n.attache = 5;
  n.style = 2;

  // Nouveau only makes the element. It becomes a record, and the count reaches 1, once
  // AjouterElement has taken it.
  ElemBase* e = fabrique->Nouveau(&t.base, nullptr, n);
  ASSERT_NE(e, nullptr);
  auto* texte = static_cast<Texte*>(e);
  EXPECT_EQ(texte->GetType(), elemtype::kTexte);
  EXPECT_EQ(texte->GetTexte(), u"Salle 12");
  EXPECT_EQ(texte->GetAttachPt(), 5);
  EXPECT_EQ(texte->GetStyleIndex(), 2u);
  EXPECT_EQ(t.base.AjouterElement(e, 0, 0), 0);
  EXPECT_EQ(t.base.GetNbElem(), 1u);
  t.base.Unlock();

  // The caller owns this text through the unique_ptr. It is never added, so the count stays at 1,
  // and it is destroyed before the database it was made for.
  const std::unique_ptr<TexteTrace> temporaire = fabrique->Temporaire(&t.base, n);
  ASSERT_NE(temporaire, nullptr);
  EXPECT_EQ(temporaire->GetTexte(), u"Salle 12");
  EXPECT_EQ(t.base.GetNbElem(), 1u) << "a temporary text is not a record of the database";
}
