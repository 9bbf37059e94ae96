// Text history replay (1400, 1401, 1404, 1405), attach points from a reference point, orientation,
// transforms and the copy of a text's style into another database.
#include "TexteDoubles.h"
#include "SegmentArcPointHistory.h"
#include "foundation/TAngle.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using drafttest::ExpectPoint;
using drafttest::Libre;
using drafttest::Recette;
using drafttest::Vecteur;

// Turns a vector into the point it reaches from a default XPoint3, so that ExpectPoint can compare
// vectors too.
XPoint3 Bout(XVecteur3 v)
{
  return XPoint3() + v;
}

TEST(TexteHistoire, ReferencePointChoosesTheAttachPoint)
{
  const XPoint3 o(100, 200, 0);
  const XVecteur3 n(0, 0, 1);
  XVecteur3 x, y, z;
  // The axes are taken from the plane itself, so the offsets below follow whatever directions
  // XPlan gives this normal.
  XPlan(o, n).GetVecDirH(x, y, z);
  struct Case {
    XVecteur3 offset;
    std::int16_t attach;
  };
  // The reference is where the text's frame lies from the origin's side it names.
  const Case cases[] = {
      {-y, 2}, {y, 8}, {-x, 6}, {x, 4}, {-x - y, 3}, {x + y, 7}, {-x + y, 9}, {x - y, 1}, {-x * 2 - y * 0.5, 6},
  };
  // The offset is scaled by 10, as only its direction should matter. The last case leans a little
  // off the axis, 2 along -x for 0.5 along -y, and still counts as -x, giving 6 and not the corner
  // 3.
  for (const Case& c : cases)
    EXPECT_EQ(AttachPtDepuisReference(o, n, o + c.offset * 10), c.attach)
        << c.offset.x << " " << c.offset.y << " " << c.offset.z;
}

TEST(TexteHistoire, ReplaysPlaceTheTextInThePlaneOfTheNormal)
{
  texttest::BaseAvecStyles db;
  BaseDD& base = db.t.base;
  struct Case {
    const char* what;
    Recette recipe;
    bool ownHeight;
    std::int16_t answer;
    XPoint3 origin;
    double height, paragraph;
  };
  const XVecteur3 up(0, 0, 1);
  // Without its own height the text ignores the 999 and takes 2 × 2540 = 5080 from style 2. For
  // 1404 the values are the height, then a shift across the line: 100 moves the origin from (0, 0,
  // 0) to (0, 100, 0). A height of 0 and coinciding points answer -1, yet the origin is already
  // placed; the unknown command does not move the text to its point (1, 2, 3).
  const Case cases[] = {
      {"1400 at the style's height", {1400, {Vecteur(up), Libre({10, 20, 0})}, {999}}, false, 0, {10, 20, 0}, 5080, 0},
      {"1400 at its own height", {1400, {Vecteur(up), Libre({10, 20, 0})}, {999}}, true, 0, {10, 20, 0}, 999, 0},
      {"1400 at its own height 0", {1400, {Vecteur(up), Libre({10, 20, 0})}, {0}}, true, -1, {10, 20, 0}, 0, 0},
      {"1404 along two points", {1404, {Vecteur(up), Libre({0, 0, 0}), Libre({3000, 0, 0})}, {500, 100}}, true, 0,
       {0, 100, 0}, 500, 0},
      {"1405 wraps at their distance", {1405, {Vecteur(up), Libre({0, 0, 0}), Libre({0, 4000, 0})}, {500}}, true, 0,
       {0, 0, 0}, 500, 4000},
      {"1405 on one point", {1405, {Vecteur(up), Libre({7, 7, 0}), Libre({7, 7, 0})}, {500}}, true, -1, {7, 7, 0}, 0,
       0},
      {"an unknown command", {1499, {Vecteur(up), Libre({1, 2, 3})}, {}}, false, -1, {666, 666, 666}, 0, 0},
  };
  for (const Case& c : cases) {
    // Style and flag are set before the replay because they decide which height it applies.
    const std::uint32_t id = drafttest::AjouterAvecHistoire<Texte>(base, c.recipe, [&](Texte& t) {
      t.SetStyleIndex(2);
      t.SetFlag(Texte::kHauteurPropre, c.ownHeight);
      t.SetTexte(u"ab");
    });
    ASSERT_NE(id, 0u) << c.what;
    EXPECT_EQ(drafttest::Rejouer(base, id), c.answer) << c.what;
    // Fetched after the replay, since the pointer is valid only until the database next changes.
    Texte* t = texttest::Le(base, id);
    XPoint3 o;
    t->GetOrigine(&o);
    ExpectPoint(o, c.origin, c.what);
    // After a failure only the answer and the origin are checked; the height and paragraph given
    // in those cases are placeholders.
    if (c.answer != 0)
      continue;
    EXPECT_NEAR(t->GetVecHauteurStocke().Norme(), c.height, 1e-6) << c.what;
    // A zero product means the two vectors are perpendicular; the next check, a product of 1 with
    // the unit vector up, means the normal points the same way and not the opposite one.
    EXPECT_NEAR(t->GetVecHauteurStocke() * t->GetVecLargeurStocke(), 0, 1e-6) << c.what;
    EXPECT_NEAR(t->GetNormal(0) * up, 1, 1e-9) << c.what;
    EXPECT_EQ(t->GetLargeurParagraphe(), c.paragraph) << c.what;
  }
}

TEST(TexteHistoire, ReplayOf1401SetsTheAttachPoint)
{
  texttest::BaseAvecStyles db;
  const XPoint3 o(0, 0, 0);
  XVecteur3 x, y, z;
  XPlan(o, XVecteur3(0, 0, 1)).GetVecDirH(x, y, z);
  // The reference lies along y from the origin, the direction that gives 8 in the table of the
  // first test, here at a distance of 50.
  const std::uint32_t id = drafttest::AjouterAvecHistoire<Texte>(
      db.t.base, {1401, {Vecteur({0, 0, 1}), Libre(o), Libre(o + y * 50)}, {0}}, [](Texte& t) { t.SetStyleIndex(1); });
  EXPECT_EQ(drafttest::Rejouer(db.t.base, id), 0);
  EXPECT_EQ(texttest::Le(db.t.base, id)->GetAttachPt(), 8);
}

TEST(TexteHistoire, OrientationTurnsBothVectorsKeepingTheirAngle)
{
  texttest::BaseAvecStyles db;
  // A slanted text: the height vector leans 10° toward the width vector.
  const double lean = 80 * std::numbers::pi / 180;
  const std::uint32_t id = texttest::AjouterTexte(db.t.base, u"ab", {5, 5, 0}, {200 * std::cos(lean), 200 * std::sin(lean), 0},
                                                  {300, 0, 0}, 1);
  Texte* t = texttest::Le(db.t.base, id);
  // The same text is turned again and again, so each angle must be set as an absolute one: 90
  // after 30 has to read back as 90, not 120.
  for (double degrees : {0.0, 30.0, 90.0, 135.0, -45.0, 270.0}) {
    TAngle a;
    a.SetAngleDegres(degrees);
    t->SetOrientation(a);
    TAngle back;
    t->GetOrientation(back);
    // Angles that differ by whole turns are equal: -90 read back for 270 gives -360, which the
    // remainder brings to 0.
    const double turn = std::remainder(back.GetAngleDegres() - degrees, 360.0);
    EXPECT_NEAR(turn, 0, 1e-9) << degrees;
    EXPECT_NEAR(t->GetVecLargeurStocke().Norme(), 300, 1e-9) << degrees;
    EXPECT_NEAR(t->GetVecHauteurStocke().Norme(), 200, 1e-9) << degrees;
    // The product of the vectors stays at 300 × 200 × cos 80°, about 10419, only if the lean is
    // kept. A text straightened to a right angle would give 0.
    EXPECT_NEAR(t->GetVecLargeurStocke() * t->GetVecHauteurStocke(), 300 * 200 * std::cos(lean), 1e-6) << degrees;
  }
}

TEST(TexteHistoire, TransformMovesTheStoredTextWithoutHistory)
{
  texttest::BaseAvecStyles db;
  const std::uint32_t id = texttest::AjouterTexte(db.t.base, u"ab", {100, 0, 0}, {0, 10, 0}, {20, 0, 0}, 1);
  Texte* t = texttest::Le(db.t.base, id);
  TMatrice4 m;
  TAngle quarter;
  quarter.SetAngleDegres(90);
  m.InitRotZ(&quarter);
  // The quarter turn takes (x, y) to (-y, x), for the origin and both vectors alike. The vectors
  // keep their lengths of 10 and 20: the 2540 of style 1 is not imposed on them here.
  EXPECT_EQ(t->ModifierElem(&m, 0), 1);
  XPoint3 o;
  t->GetOrigine(&o);
  ExpectPoint(o, XPoint3(0, 100, 0), "origin");
  ExpectPoint(Bout(t->GetVecHauteurStocke()), XPoint3(-10, 0, 0), "height vector");
  ExpectPoint(Bout(t->GetVecLargeurStocke()), XPoint3(0, 20, 0), "width vector");
}

TEST(TexteHistoire, CopyIntoAnotherDatabaseReusesAnEqualStyle)
{
  texttest::BaseAvecStyles source;
  texttest::BaseAvecStyles target;
  const std::uint32_t custom = source.Styles()->AddStyleTexte(0, "Mine", 100, 200, 1, 1, 1, 1, "Monaco", "Courier");
  struct Case {
    std::uint32_t sourceStyle;
    std::uint32_t expected;
  };
  // An equal style keeps its index; one the target lacks is appended; none falls back to the first.
  const Case cases[] = {{6, 6}, {custom, 9}, {custom, 9}, {40, 1}};
  for (const Case& c : cases) {
    // The text lives in target but carries a style number of source. MajListeAnnexe reads it as
    // such and rewrites it for target, so it must be given the database the number came from.
    const std::uint32_t id =
        texttest::AjouterTexte(target.t.base, u"ab", {}, {0, 10, 0}, {10, 0, 0}, c.sourceStyle);
    Texte* t = texttest::Le(target.t.base, id);
    t->MajListeAnnexe(&source.t.base);
    EXPECT_EQ(t->GetStyleIndex(), c.expected) << c.sourceStyle;
  }
  // The custom style was copied twice but added once: the second text found the style the first
  // had appended.
  EXPECT_EQ(target.Styles()->GetNbElem(), 9u);
}

}  // namespace
