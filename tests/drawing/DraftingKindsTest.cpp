// The drafting kinds as the drawing sees them: segments and points drawn through the drawing's
// operations, and explosions that make real segments and arcs.
#include "ElementTraceDoubles.h"

#include "database/ElementDoubles.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/ProcExplose.h"
#include "elements/drafting/Cercle.h"
#include "drawing/CercleTrace.h"
#include "elements/drafting/DraftingFabriques.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "foundation/Fontes.h"

#include <cmath>

namespace {

using Values = std::vector<double>;

// Elements draw through whichever drawing services are registered, so the fixture registers the
// real ones for the length of a test. Registration answers the services it replaced, and previous_
// holds them until TearDown puts them back.
class DraftingTraceTest : public VueTest {
protected:
  void SetUp() override
  {
    VueTest::SetUp();
    previous_ = RegisterDessinServices();
    Make();
  }
  // The registration outlives the fixture, so it is undone here, in the reverse order of SetUp;
  // otherwise later tests in the same program would draw through these services.
  void TearDown() override
  {
    DessinRegistration::Set(previous_);
    VueTest::TearDown();
  }
  // Flattens the device coordinates of the points, in the order given, into one list as a recorded
  // polyline holds them: two points give four numbers x, y, x, y. The order matters, since the
  // comparison also checks which end a line starts from.
  Values Ligne(std::initializer_list<XPoint3> points)
  {
    Values v;
    for (XPoint3 const& p : points) {
      const Values d = Device(p);
      v.insert(v.end(), d.begin(), d.end());
    }
    return v;
  }

  // The strokes of e traced with exactly the display and selection flags of flag; at most one
  // stroke of one polyline, whose colour and points are answered.
  std::optional<std::pair<std::uint32_t, Values>> Tracer(ElemBase& e, std::uint32_t flag)
  {
    // FlagON only adds bits, and the segment test traces one element through all its cases.
    // Without this clearing, the selection of the second case would still be on in the third.
    e.FlagOFF(elemflag::kDisplayableInClip | elemflag::kSelected);
    e.FlagON(flag);
    port_.Clear();
    e.Trace(d_.get());
    const std::vector<Trait> traits = Traits();
    EXPECT_LE(traits.size(), 1u);
    // No stroke is a valid answer, not a failure: callers compare has_value() with the number of
    // strokes their case expects.
    if (traits.empty())
      return std::nullopt;
    // EXPECT does not leave the function, so the polyline is read below with at(0), which throws
    // on an empty list instead of reading past it.
    EXPECT_EQ(traits[0].lignes.size(), 1u);
    return std::make_pair(traits[0].couleur, traits[0].lignes.at(0));
  }

  DessinServices* previous_ = nullptr;
};

// Display needs kDisplayableInClip: kDisplayable by itself gives no stroke. Selection replaces the
// segment's colour but leaves its points as they were.
TEST_F(DraftingTraceTest, SegmentDrawsInItsOwnPenFromItsSmallerEndWhenDisplayable)
{
  constexpr std::uint32_t kOwn = 0x123456;
  struct Case {
    std::uint32_t flag;
    int traits;
    std::uint32_t couleur;
  };
  const Case cases[] = {{elemflag::kDisplayableInClip, 1, kOwn},
                        {elemflag::kDisplayableInClip | elemflag::kSelected, 1, PreferencesCouleurs::kSelection},
                        {elemflag::kDisplayable, 0, 0},
                        {0, 0, 0}};
  Segment3 s;
  XPoint3 a(40, 10, 0), b(-20, 10, 0);
  s.ISegment3(&a, &b, nullptr, nullptr);
  s.SetCouleur(kOwn);
  for (const Case& c : cases) {
    const auto trait = Tracer(s, c.flag);
    // ASSERT ends the test when presence and expectation differ, so past this line a missing
    // stroke is an expected one and the loop just goes on.
    ASSERT_EQ(trait.has_value(), c.traits == 1) << std::hex << c.flag;
    if (!trait)
      continue;
    EXPECT_EQ(trait->first, c.couleur) << std::hex << c.flag;
    EXPECT_EQ(trait->second, Ligne({b, a})) << "stored reversed, drawn from the smaller end";
  }
}

// The point is given a colour of its own, 0x123456, precisely so that the test can see it ignored:
// unselected points take entry 0 of the colour table.
TEST_F(DraftingTraceTest, PointDrawsInTheFirstTableColourOrTheSelectionColourNeverItsOwn)
{
  struct Case {
    std::uint32_t flag;
    double force;
    int traits;
    std::uint32_t couleur;
  };
  const Case cases[] = {{elemflag::kDisplayableInClip, 0, 1, ColorFromClut(0)},
                        {elemflag::kDisplayableInClip, 20, 1, ColorFromClut(0)},
                        {elemflag::kDisplayableInClip | elemflag::kSelected, 20, 1, PreferencesCouleurs::kSelection},
                        {elemflag::kDisplayable, 20, 0, 0}};
  for (const Case& c : cases) {
    PntB p;
    XPoint3 position(5, 5, 0);
    p.IPntB(&position, nullptr, nullptr, c.force);
    p.SetCouleur(0x123456);
    const auto trait = Tracer(p, c.flag);
    ASSERT_EQ(trait.has_value(), c.traits == 1) << std::hex << c.flag;
    if (!trait)
      continue;
    EXPECT_EQ(trait->first, c.couleur) << std::hex << c.flag;
    const double f = c.force;
    // With no force the mark is a line of two equal ends. With force 20 around (5, 5) it is one
    // polyline: centre, middle of the right side (25, 5), then the corners (25, 25), (-15, 25),
    // (-15, -15), (25, -15) and back to (25, 25) to close the square.
    const Values attendu =
        f == 0 ? Ligne({position, position})
               : Ligne({position, XPoint3(5 + f, 5, 0), XPoint3(5 + f, 5 + f, 0), XPoint3(5 - f, 5 + f, 0),
                        XPoint3(5 - f, 5 - f, 0), XPoint3(5 + f, 5 - f, 0), XPoint3(5 + f, 5 + f, 0)});
    EXPECT_EQ(trait->second, attendu) << "force " << f;
  }
}

// Explosions with the drafting kinds' own makers registered.
class DraftingExplosionTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterDraftingFabriques(); }
  void TearDown() override
  {
    Segment3FabriqueRegistration::Set(segments_);
    CercleFabriqueRegistration::Set(arcs_);
  }
  // The Unlock pairs with GetElem, so that reading an element leaves the base unlocked for the
  // next call. The answer is null when the element is not a K, which lets the tests check the kind
  // and the content together.
  template <class K>
  K* Elem(std::uint32_t id)
  {
    K* k = dynamic_cast<K*>(t_.base.GetElem(id));
    t_.base.Unlock();
    return k;
  }

  // Both makers are read when the fixture is constructed, which comes before SetUp registers the
  // drafting ones. Read any later, they would be the drafting makers and TearDown would restore
  // nothing.
  Segment3Fabrique* segments_ = Segment3FabriqueRegistration::Get();
  CercleFabrique* arcs_ = CercleFabriqueRegistration::Get();
  elemtest::TestBase t_;
};

TEST_F(DraftingExplosionTest, ClosedOutlineWithArcsAndACircleBecomeRealSegmentsAndArcs)
{
  ProcExplose p(&t_.base);
  // The first three values come back at the end of the test as texture 3, thickness 2 and colour
  // 0x00AA00 on all five elements.
  p.ActionPlume(3, 2, 0x00AA00, 5);
  // A slot: two straight sides joined by two half circles of radius 5.
  const XPoint3 q0(0, 0, 0), q1(10, 0, 0), m1(15, 5, 0), q2(10, 10, 0), q3(0, 10, 0), m2(-5, 5, 0);
  p.ActionPathStart();
  p.ActionPathMoveTo(q0);
  p.ActionPathLineTo(q1);
  // The arguments are start, end, then a point on the arc, while the checks below list start,
  // intermediate, end. The half circle from (10, 0) to (10, 10) has its centre at (10, 5), so its
  // middle is at x = 10 + 5 = 15.
  EXPECT_EQ(p.ActionArc(q1, q2, m1), 0);
  // The arc is described by its own three points, so the path is moved to the arc's end for the
  // second straight side to start at q2.
  p.ActionPathMoveTo(q2);
  p.ActionPathLineTo(q3);
  EXPECT_EQ(p.ActionArc(q3, q0, m2), 0);
  p.ActionPathEnd();
  // Three points at distance 100 from the origin: the result must be a full circle of radius 100
  // that still keeps them as its start, intermediate and end points.
  const XPoint3 c1(100, 0, 0), c2(0, 100, 0), c3(-100, 0, 0);
  EXPECT_EQ(p.ActionCer(c1, c2, c3), 0);
  EXPECT_FALSE(t_.base.IsLocked());

  // The ids checked below follow the order of the actions: segment 1, arc 2, segment 3, arc 4,
  // circle 5. An extra or missing element would shift them, hence an ASSERT.
  ASSERT_EQ(t_.base.GetNbElem(), 5u);
  struct CaseSegment {
    std::uint32_t id;
    XPoint3 a, b;
  };
  for (const CaseSegment& c : {CaseSegment{1, q0, q1}, CaseSegment{3, q2, q3}}) {
    Segment3* s = Elem<Segment3>(c.id);
    ASSERT_NE(s, nullptr) << c.id;
    EXPECT_EQ(s->GetPt1(), c.a) << c.id;
    EXPECT_EQ(s->GetPt2(), c.b) << c.id;
  }
  struct CaseArc {
    std::uint32_t id;
    XPoint3 debut, intermediaire, fin;
    bool plein;
    double rayon;
  };
  for (const CaseArc& c : {CaseArc{2, q1, m1, q2, false, 5}, CaseArc{4, q3, m2, q0, false, 5},
                           CaseArc{5, c1, c2, c3, true, 100}}) {
    Cercle* arc = Elem<Cercle>(c.id);
    ASSERT_NE(arc, nullptr) << c.id;
    EXPECT_EQ(arc->EstPlein(), c.plein) << c.id;
    EXPECT_EQ(arc->GetPt(ArcTrace::kDebut), c.debut) << c.id;
    EXPECT_EQ(arc->GetPt(ArcTrace::kIntermediaire), c.intermediaire) << c.id;
    EXPECT_EQ(arc->GetPt(ArcTrace::kFin), c.fin) << c.id;
    EXPECT_NEAR(arc->GetRayon(), c.rayon, 1e-9) << c.id;
    EXPECT_TRUE(arc->IsCoherent()) << c.id;
  }
  for (std::uint32_t id = 1; id <= 5; ++id) {
    ElemBase* e = Elem<ElemBase>(id);
    EXPECT_EQ(e->GetBase(), &t_.base);
    EXPECT_TRUE(e->Is(elemflag::kSelected));
    EXPECT_EQ(e->GetTexture(), 3u) << id;
    EXPECT_EQ(e->GetEpaisseur(), 2u) << id;
    EXPECT_EQ(e->GetCouleur(1), 0x00AA00u) << id;
  }
}

TEST_F(DraftingExplosionTest, ExplodedSegmentsArcsAndPointsGiveEqualRealElements)
{
  Segment3 s;
  XPoint3 a(1, 2, 3), b(4, 5, 6);
  s.ISegment3(&a, &b, nullptr, nullptr);
  Cercle c;
  // The intermediate point lies on the same circle of radius 10 as the ends, since 50 + 50 = 10
  // squared.
  XPoint3 d(10, 0, 0), f(0, 10, 0), i(std::sqrt(50.0), std::sqrt(50.0), 0);
  c.ICercle(&d, &f, &i, nullptr, nullptr);
  PntB pt;
  XPoint3 q(7, 8, 9);
  pt.IPntB(&q, nullptr, nullptr, 2);
  pt.FlagON(elemflag::kDisplayableInClip);

  ProcExplose p(&t_.base);
  EXPECT_EQ(s.DoExplosion(p), 0);
  EXPECT_EQ(c.DoExplosion(p), 0);
  EXPECT_EQ(pt.DoExplosion(p), 0);
  // One segment, one arc and three strokes for the point make five elements, with the strokes at
  // ids 3 to 5.
  ASSERT_EQ(t_.base.GetNbElem(), 5u);
  EXPECT_EQ(Elem<Segment3>(1)->GetPt1(), a);
  EXPECT_EQ(Elem<Segment3>(1)->GetPt2(), b);
  Cercle* copie = Elem<Cercle>(2);
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(copie->GetPt(ArcTrace::kDebut), d);
  EXPECT_EQ(copie->GetPt(ArcTrace::kFin), f);
  EXPECT_EQ(copie->GetPt(ArcTrace::kIntermediaire), i);
  EXPECT_FALSE(copie->EstPlein());
  // The point's cross: its three strokes along x, y and z.
  const XPoint3 croix[3][2] = {{XPoint3(5, 8, 9), XPoint3(9, 8, 9)},
                               {XPoint3(7, 6, 9), XPoint3(7, 10, 9)},
                               {XPoint3(7, 8, 7), XPoint3(7, 8, 11)}};
  // The point at (7, 8, 9) has force 2, and each stroke runs from minus 2 to plus 2 along one
  // axis: x from 5 to 9, y from 6 to 10, z from 7 to 11.
  for (std::uint32_t k = 0; k < 3; ++k) {
    Segment3* trait = Elem<Segment3>(3 + k);
    ASSERT_NE(trait, nullptr) << k;
    EXPECT_EQ(trait->GetPt1(), croix[k][0]) << k;
    EXPECT_EQ(trait->GetPt2(), croix[k][1]) << k;
  }
}

}  // namespace
