// Elements made from dimensions and texts: the splitting of a chained dimension, projected copies and
// explosions into a result database, and style copies between databases.
#include "CotationStand.h"

#include "drawing/Projection.h"
#include "elements/drafting/Segment3.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace cottest;
using drafttest::ExpectPoint;

namespace {

// Every test derives elements from a source dimension or text and then inspects the database that
// received them. The splitting test works inside one base, while the projection and style tests
// write to a second Stand, so whatever is found there came from the call under test. Kinds reduces
// a database to its live element types, which lets a test check both what was created and that
// nothing else was.
struct CotationDerivees : ::testing::Test {
  Stand s;
  BaseDD& base() { return s.base(); }
  // Kinds of the live elements of b, in ID order.
  static std::vector<std::uint32_t> Kinds(BaseDD& b)
  {
    // Killed elements keep their ids, so the walk covers the whole range from 1 and skips them.
    // The types are copied out before Unlock, and no element pointer is used after it.
    std::vector<std::uint32_t> kinds;
    for (std::uint32_t id = 1; id <= b.GetNbElem(); ++id)
      if (ElemBase* e = b.GetElem(id); e && !e->Is(elemflag::kKilled))
        kinds.push_back(e->GetType());
    b.Unlock();
    return kinds;
  }
};

TEST_F(CotationDerivees, SplittingGivesOneSelectedDimensionPerSpan)
{
  const std::uint32_t id = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000, 2000, 3000}, 4, 50);
  {
    // Spans are numbered from 1 and edited as copies, so each change has to be written back with
    // SetSousCotL. The witness lengths become 100, 200 and 300, distinct so that a mix-up between
    // parts shows.
    CotationL* c = Le<CotationL>(base(), id);
    for (std::uint32_t i = 1; i <= 3; ++i) {
      SousCotL span;
      c->GetSousCotL(i, &span);
      span.rappel = 100.0 * i;
      c->SetSousCotL(i, span);
    }
    c->SetCouleur(0x00ABCDEF);
  }
  ASSERT_EQ(base().ExploseCotationL(id), 0);
  EXPECT_TRUE(Le<CotationL>(base(), id)->Is(elemflag::kKilled));
  // The original stays in the table, marked killed, so one element plus three parts makes four.
  ASSERT_EQ(base().GetNbElem(), 4u);
  // The first part takes the chain's own first witness length, 50; the second takes 100 from span
  // 1 and the third 200 from span 2. The starts are running sums: 0, 1000, then 1000 + 2000 =
  // 3000.
  const double firsts[] = {50, 100, 200};
  const double starts[] = {0, 1000, 3000};
  const double lengths[] = {1000, 2000, 3000};
  for (std::uint32_t k = 0; k < 3; ++k) {
    // The parts follow the original directly, in span order, so their ids are id + 1 to id + 3.
    CotationL* part = Le<CotationL>(base(), id + 1 + k);
    ASSERT_EQ(part->GetType(), elemtype::kCotationL);
    ASSERT_EQ(part->GetNbSousCotL(), 1u);
    EXPECT_TRUE(part->Is(elemflag::kSelected));
    EXPECT_FALSE(part->HasHistorique());
    EXPECT_EQ(part->GetStyleIndex(), 4);
    EXPECT_EQ(part->GetCouleur(1), 0x00ABCDEFu);
    // Each part's first witness line continues the previous part's last one.
    EXPECT_EQ(part->GetLRap1F(), firsts[k]);
    SousCotL span;
    part->GetSousCotL(1, &span);
    EXPECT_EQ(span.longueur, lengths[k]);
    EXPECT_EQ(span.rappel, 100.0 * (k + 1));
    XPoint3 o, e;
    part->GetOrigine(&o);
    part->GetExtremite(&e);
    ExpectPoint(o, {starts[k], 0, 0}, "part origin");
    // The chain was given a direction 10 long, so reaching start + length shows that the extremity
    // comes from the span's length and not from that vector.
    ExpectPoint(e, {starts[k] + lengths[k], 0, 0}, "part extremity");
  }
}

TEST_F(CotationDerivees, OnlyChainsOfLinearDimensionsAreSplit)
{
  const std::uint32_t single = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000}, 1);
  const std::uint32_t segment = drafttest::AjouterSegment(base(), {0, 0, 0}, {10, 0, 0});
  // A single span, an element of another type and an unknown id are all left alone. The answer is
  // 0, the same as for a successful split, so the element count and the killed flag have to tell
  // the difference.
  for (std::uint32_t id : {single, segment, 99u})
    EXPECT_EQ(base().ExploseCotationL(id), 0) << id;
  EXPECT_EQ(base().GetNbElem(), 2u);
  EXPECT_FALSE(Le<CotationL>(base(), single)->Is(elemflag::kKilled));
}

TEST_F(CotationDerivees, DimensionsFacingAParallelProjectionAreCopiedFlat)
{
  Stand result;
  ProjZ plan;
  plan.Init(XPoint3(0, 0, 0));
  // The dimension lies at z = 500, so that the flattening onto the plane z = 0 can be seen in its
  // copy.
  const std::uint32_t lin = AjouterCotationLLibre(base(), {0, 0, 500}, {10, 0, 500}, {1000, 2000}, 4, 30);
  const std::uint32_t ang = AjouterCotationA(
      base(),
      {CotationA::kAngle,
       {drafttest::Vecteur({0, 0, 1}), drafttest::Libre({0, 0, 0}), drafttest::Libre({1000, 0, 0}),
        drafttest::Libre({0, 1000, 0}), drafttest::Libre({500, 0, 0}), drafttest::Libre({300, 300, 0})}},
      9);
  // The angular dimension gets its geometry from the replay and must have it before it is
  // projected. The linear one was given its points and spans directly.
  ASSERT_EQ(drafttest::Rejouer(base(), ang), 0);
  ASSERT_EQ(result.base().CreerCotaL(Le<CotationL>(base(), lin), &plan), 0);
  ASSERT_EQ(result.base().CreerCotaA(Le<CotationA>(base(), ang), &plan), 0);
  // Comparing the complete list also proves that no loose segments or texts came with the two
  // copies.
  ASSERT_EQ(Kinds(result.base()), (std::vector<std::uint32_t>{elemtype::kCotationL, elemtype::kCotationA}));
  CotationL* flat = Le<CotationL>(result.base(), 1);
  EXPECT_EQ(flat->GetNbSousCotL(), 2u);
  EXPECT_EQ(flat->GetLRap1F(), 30);
  EXPECT_EQ(flat->GetNormalStocke(), XVecteur3(0, 0, 1));
  XPoint3 o;
  flat->GetOrigine(&o);
  EXPECT_EQ(o.z, 0);
  // The style is found by name in the result database.
  EXPECT_EQ(flat->GetStyleIndex(), 4);
  CotationA* angle = Le<CotationA>(result.base(), 2);
  // The view runs along the normal, so projection keeps the right angle.
  EXPECT_NEAR(angle->GetAngle().GetAngleDegres(), 90, 1e-9);
  EXPECT_EQ(angle->GetStyleIndex(), 9);
}

TEST_F(CotationDerivees, DimensionsSeenObliquelyOrInPerspectiveAreExploded)
{
  const std::uint32_t lin = AjouterCotationLLibre(base(), {0, 0, 0}, {10, 0, 0}, {1000}, 1);
  ProjectionAxo oblique;
  oblique.Init(XVecteur3(1, 1, 1), XPoint3(0, 0, 0));
  ProjectionConique perspective;
  // This view looks straight along z at a dimension lying in the plane z = 0, so the perspective
  // alone, without any obliquity, is enough to have it exploded.
  perspective.Init(XPoint3(0, 0, 10000), XPoint3(0, 0, 0));
  for (Projection* p : {static_cast<Projection*>(&oblique), static_cast<Projection*>(&perspective)}) {
    // A new result for each projection starts the counts from zero.
    Stand result;
    ASSERT_EQ(result.base().CreerCotaL(Le<CotationL>(base(), lin), p), 0);
    const std::vector<std::uint32_t> kinds = Kinds(result.base());
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), elemtype::kCotationL), 0);
    // The value survives as one text, and the lines become at least two segments; the exact number
    // is left open.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), elemtype::kTexte), 1);
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), elemtype::kSegment3), 2);
  }
}

TEST_F(CotationDerivees, TextsAreExplodedIntoTheResult)
{
  const std::uint32_t t = texttest::AjouterTexte(base(), u"Hall", {0, 0, 0}, {0, 300, 0}, {300, 0, 0}, 1);
  Stand result;
  ProjZ plan;
  plan.Init(XPoint3(0, 0, 0));
  ASSERT_EQ(result.base().CreerTexte(texttest::Le(base(), t), &plan), 0);
  ASSERT_EQ(Kinds(result.base()), std::vector<std::uint32_t>{elemtype::kTexte});
  EXPECT_EQ(texttest::Le(result.base(), 1)->GetTexte(), u"Hall");
}

TEST_F(CotationDerivees, StyleCopiesAreFoundByName)
{
  Stand target;
  // Style 5 already exists in the target under the same name, so its index comes back and nothing
  // is added.
  EXPECT_EQ(target.base().CopyStyleCotationFromBase(&base(), 5), 5u);
  // Index 0 and an index beyond the source's styles both answer 0, meaning no style.
  EXPECT_EQ(target.base().CopyStyleCotationFromBase(&base(), 0), 0u);
  EXPECT_EQ(target.base().CopyStyleCotationFromBase(&base(), 40), 0u);
  const std::uint32_t added = s.Styles()->AddStyleCotation(0, "Plot", 1, 1, 1, 10, 0);
  // "Plot" exists in the source alone, so it is appended after the target's nine styles, as number
  // 10.
  EXPECT_EQ(target.base().CopyStyleCotationFromBase(&base(), added), 10u);
  // A total of 10 confirms that the earlier calls added nothing.
  EXPECT_EQ(target.Styles()->GetNbElem(), 10u);
}

}  // namespace
