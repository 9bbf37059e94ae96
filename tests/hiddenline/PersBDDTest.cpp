// The visible parts of a run written back as elements: the builders and a whole result read back.
#include "EngineObjectSupport.h"
#include "PartitionSupport.h"

#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "database/Param.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "elements/ElementKinds.h"
#include "elements/building/MultiFace.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "elements/ElementServicesStand.h"
#include "elements/TexteDoubles.h"
#include "hiddenline/core/ColorLight.h"
#include "foundation/BilanPers.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolFac.h"
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace elemtest;

namespace {


// A wall-like slab in front of a long bar: the slab hides the middle of the bar.
class SlabDouble : public Element3D {
public:
  // Both sizes cover the whole derived object, slab flag included, which the base class cannot
  // work out for itself.
  SlabDouble() { taille = tailleMax = sizeof(SlabDouble); }
  std::uint32_t GetType() const override { return 0x7002; }
  // Either shape gives a flat box: the slab has no depth at y = −1, and the bar is a bare line at
  // y = 10. The corners must match what CreeSeg and CreeVolume add below.
  std::int16_t CalculEncombrement() const override
  {
    XPoint3 lo = slab ? XPoint3(-5, -1, -5) : XPoint3(-20, 10, 0);
    XPoint3 hi = slab ? XPoint3(5, -1, 5) : XPoint3(20, 10, 0);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  // The estimates follow what the element adds: room for one segment for the bar, none for the
  // slab. Adding a second object in CreeSeg or CreeVolume means raising the matching figure here.
  std::uint64_t GetTailleSeg() const override { return slab ? 0 : PersSeg::EvalueTaille(); }
  std::uint64_t GetTailleVolume() const override { return slab ? VolFac4::EvalueTaille() : 0; }
  // The slab asks for a generous round figure here; the bar hides nothing and asks for nothing.
  std::uint64_t GetTailleMasqueCoupe(PrmPers&) const override { return slab ? 4096 : 0; }
  void CreeSeg(PrmPers& prm) const override
  {
    if (!slab)
      prm.GetObjet()->AjouteSeg(XPoint3(-20, 10, 0), XPoint3(20, 10, 0), GetAttributPers());
  }
  // The bar returns without touching the volume, so the slab is the one occluder of the run.
  void CreeVolume(PrmPers& prm) const override
  {
    if (!slab)
      return;
    // The corners follow one another round the border, as a four-point face needs; a crossed order
    // would describe another shape.
    XPoint3 const q[4] = {{-5, -1, -5}, {5, -1, -5}, {5, -1, 5}, {-5, -1, 5}};
    prm.GetVolume()->AjouteFac4(q);
  }
  // The default is the bar, so an Add without a setup lambda gives the hidden line and not the
  // slab.
  bool slab = false;
};

class PersBDDTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    RegisterElementKinds();
    ASSERT_EQ(InitPers(), 0);
    // The anomaly counters outlive a test, so they are reset here; NbAnomalies then counts just
    // what the current test reported.
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }

  // Walks the ids from 1 upwards and passes over those without an element. The result is in id
  // order, which the tests use to tell the first stretch or mesh from the next. The cast is
  // unchecked: K must be the class that goes with the type, or a base of it such as ElemBase. The
  // base is unlocked after the last use of the pointers.
  template <class K>
  std::vector<K*> Of(BaseDD& base, std::uint32_t type)
  {
    std::vector<K*> out;
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
      if (ElemBase* e = base.GetElem(id); e && e->GetType() == type)
        out.push_back(static_cast<K*>(e));
    return out;
  }
};

}  // namespace

TEST_F(PersBDDTest, BuildersWriteSegmentsArcsAndPointsAndSkipASegmentWithoutLength)
{
  TestBase t;
  XPoint3 a(0, 0, 0);
  XPoint3 b(10, 0, 0);
  XPoint3 near(1e-9, 0, 0);
  ElemParam param;
  // The return value is 1 although nothing is stored for a length of 1e-9, so the element count is
  // what shows that the segment was skipped.
  EXPECT_EQ(t.base.AjouteSeg(&a, &near, Plain(), &param), 1);
  EXPECT_EQ(t.base.GetNbElem(), 0u);
  EXPECT_EQ(t.base.AjouteSeg(&a, &b, Plain(), &param), 1);
  // Start, middle and end of the upper half of a circle of radius 10 about the origin.
  XPoint3 arc[3] = {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}};
  // The second argument decides between the whole circle (1) and the arc through the same three
  // points (0). Both calls share the points, so kCerclePlein is what tells the two results apart
  // below.
  EXPECT_EQ(t.base.AjouteCercle(arc, 1, Plain(), param), 1);
  EXPECT_EQ(t.base.AjouteCercle(arc, 0, Plain(), param), 1);
  EXPECT_EQ(t.base.AjoutePntB(XPoint3(3, 4, 0), 2.0, Plain(), param), 1);

  std::vector<Segment3*> const segments = Of<Segment3>(t.base, elemtype::kSegment3);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0]->GetPt2().x, 10.0);
  std::vector<Cercle*> const arcs = Of<Cercle>(t.base, elemtype::kCercle);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_TRUE(arcs[0]->Is(Cercle::kCerclePlein));
  EXPECT_FALSE(arcs[1]->Is(Cercle::kCerclePlein));
  std::vector<PntB*> const points = Of<PntB>(t.base, elemtype::kPntB);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0]->GetPnt().y, 4.0);
  t.base.Unlock();
}

TEST_F(PersBDDTest, AResultReadBackHoldsTheVisibleStretchesInThePlaneOfProjection)
{
  TestBase source;
  Add<SlabDouble>(source.base, [](SlabDouble& e) { e.slab = true; });
  Add<SlabDouble>(source.base);
  source.base.Unlock();
  ProjectionAxo projection;
  // The vector points from the scene towards the observer, so y = −1 lies in front of y = 10 and
  // the slab covers the bar.
  projection.Init(XVecteur3(0, -1, 0), XPoint3(0, 0, 0));
  PrmPers prm;
  prm.SetObs(projection.GetObs());
  prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
  prm.GetFiltre() = PrmFiltre{};
  // Segments are requested explicitly after the filter has been put back to its default value.
  prm.GetFiltre().fSeg = 1;
  prm.SetAccumuleVolume(true);
  TMemo result;
  std::int32_t count = 0;
  // The run leaves its result in the memo and reaches the write-back through prm, which is why
  // PersToBaseDD below takes prm and not the memo. The memo is unlocked once the result has been
  // read.
  ASSERT_EQ(source.base.CalculPers(&prm, &result, &count, nullptr, 1), 0);

  TestBase dest;
  ASSERT_EQ(source.base.PersToBaseDD(&dest.base, &prm, nullptr, &projection), 0);
  result.UnlockAll();
  // The bar from x = −20 to 20 shows its two ends beyond the slab's x = ±5 (less the plane margin).
  std::vector<Segment3*> const segments = Of<Segment3>(dest.base, elemtype::kSegment3);
  ASSERT_EQ(segments.size(), 2u);
  XPoint2 const left = projection.BDDToProj2(XPoint3(-20, 10, 0));
  XPoint2 const right = projection.BDDToProj2(XPoint3(20, 10, 0));
  // The ends are taken in the order written: outer and inner end of the left stretch, then inner
  // and outer end of the right one. Measured from the left end they should lie at 0, 15 (from −20
  // to −5), 25 (from −20 to 5) and 40. The distances use fabs, so they hold whichever way the
  // projected x axis runs. The outer ends are not cut by the slab and get the tight tolerance; the
  // inner ones allow for the plane margin.
  double const xs[4] = {segments[0]->GetPt1().x, segments[0]->GetPt2().x, segments[1]->GetPt1().x,
                        segments[1]->GetPt2().x};
  EXPECT_NEAR(xs[0], left.x, 1e-6);
  EXPECT_NEAR(std::fabs(xs[1] - left.x), 15.0, 0.2);
  EXPECT_NEAR(std::fabs(xs[2] - left.x), 25.0, 0.2);
  EXPECT_NEAR(xs[3], right.x, 1e-6);
  for (Segment3* s : segments) {
    // The bar lies at y = 10 in space; an exact zero shows that its depth was dropped and not
    // merely made small.
    EXPECT_EQ(s->GetPt1().z, 0.0);
    EXPECT_EQ(s->GetPt2().z, 0.0);
  }
  EXPECT_TRUE(dest.base.IsModified());
  dest.base.Unlock();
}

TEST_F(PersBDDTest, WithoutAResultNothingIsWritten)
{
  TestBase source;
  TestBase dest;
  PrmPers prm;
  ProjectionAxo projection;
  // This prm has been through no run and was given no objects, which is answered by −1, as
  // distinct from the 0 of a successful write.
  EXPECT_EQ(source.base.PersToBaseDD(&dest.base, &prm, nullptr, &projection), -1);
  EXPECT_EQ(dest.base.GetNbElem(), 0u);
}

TEST_F(PersBDDTest, EveryVisibleKindIsWrittenBackWithItsOriginsSettingsInThePlaneOfProjection)
{
  // At the program's unit: 1 m = 100 000. The origin element lends layer, reference and drawings.
  constexpr double m = 100000;
  TestBase source;
  // The id returned by Add is kept because the attribute below names its origin by base and id.
  std::uint32_t const origin = Add<Segment3>(source.base, [](Segment3& s) {
    s.SetCalque(3);
    s.SetReference(77);
  });
  source.base.Unlock();
  // The reference 77 is set on the origin element and not on this attribute. Finding it on the
  // written elements therefore shows that they were traced back through the base and id given
  // here.
  Attribut from = Plain();
  from.SetBase(&source.base);
  from.SetId(origin);
  from.SetLayer(3);

  Stores stores;
  ObjetsTest objets(1 << 20, 1 << 20);
  PersGroupe& g = *objets.group;
  // A segment with two visible stretches.
  CoupSegE twoStretches;
  // Visible from 0 to a quarter and from a half to the end. On the segment of 4 m this gives 0 to
  // 1 m and 2 to 4 m, the figures checked further down.
  twoStretches.Init(0, kPosE / 4, kPosE / 2, kPosE);
  XPoint3 const seg[2] = {XPoint3(0, 0, 0), XPoint3(4 * m, 0, 0)};
  g.AjouteSeg(seg, twoStretches, from);
  // An arc whose visible pieces are the first eighth and the second quarter of the turn, and a
  // whole circle.
  EngineArea arcs(1 << 12);
  PersCer* arc = arcs.Place<PersCer>();
  arc->Init(XPoint3(10 * m, 0, 0), XVecteur3(0, 1, 0), m);
  arc->SetAttribut(from);
  CoupSegE pieces;
  // Visible and hidden stretches alternate, starting visible: 0 to 1/8 seen, 1/8 to 1/4 hidden,
  // 1/4 to 1/2 seen, the rest hidden. The seen part adds up to 3/8 of the turn.
  std::int32_t const arcCuts[5] = {0, kPosE / 8, kPosE / 4, kPosE / 2, kPosE};
  pieces.InitTable(arcCuts, 5);
  g.AjouteCer(*arc, pieces);
  // The group holds its own copy of the first arc, so the same object can be made wholly visible
  // and added again.
  arc->SetCoupe(kVI);
  g.AjouteCer(*arc);
  // A facet, a plain face and a hatched section face, each one square metre.
  auto square = [&](double x) {
    return std::vector<XPoint3>{XPoint3(x, 0, 0), XPoint3(x + m, 0, 0), XPoint3(x + m, 0, m), XPoint3(x, 0, m)};
  };
  std::vector<XPoint3> const facet = square(20 * m);
  g.AjouteFac(facet.data(), from);
  std::vector<XPoint3> const hatched = square(30 * m);
  // An empty text frame is enough to get a face into the group; the loop below then turns it into
  // a hatched one.
  g.AjouteFaceT(hatched.data(), from, PTexte());
  g.AjoutePnt(XPoint3(40 * m, 0, m), from);
  for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o))
    if (o->GetType() == PersObj::kFace) {
      static_cast<PersFace*>(o)->SetTypeFace(kFaceHachuree);
      static_cast<PersFace*>(o)->SetHachure(PHachure());
    }

  PrmPers prm;
  // prm borrows the group, which belongs to objets. It is set back to null after the write so that
  // prm no longer refers to the group when it is destroyed.
  prm.SetObjet(&g);
  // Seen along y: the x-z plane is the plane of projection.
  ProjectionAxo projection;
  projection.Init(XVecteur3(0, -1, 0), XPoint3(0, 0, 0));
  TestBase dest;
  ASSERT_EQ(source.base.PersToBaseDD(&dest.base, &prm, nullptr, &projection), 0);
  prm.SetObjet(nullptr);

  struct Expected {
    const char* kind;
    std::uint32_t type;
    std::size_t count;
  };
  // Arcs and circles are looked for among the meshes and not as Cercle elements, unlike those
  // AjouteCercle builds in the first test.
  Expected const kinds[] = {{"segment", elemtype::kSegment3, 2},  {"arcs and circle", elemtype::kMultiFace, 3},
                            {"hatched face", elemtype::kContour, 1}, {"point", elemtype::kPntB, 1}};
  for (Expected const& k : kinds) {
    // ElemBase serves for all the kinds here, since just the layer and reference they share are
    // read.
    std::vector<ElemBase*> const found = Of<ElemBase>(dest.base, k.type);
    EXPECT_EQ(found.size(), k.count) << k.kind;
    for (ElemBase* e : found) {
      EXPECT_EQ(e->GetCalque(), 3) << k.kind << ": the origin's layer";
      EXPECT_EQ(e->GetReference(), 77) << k.kind << ": the origin's reference";
    }
  }
  // The segment's stretches, at z = 0.
  std::vector<Segment3*> const segments = Of<Segment3>(dest.base, elemtype::kSegment3);
  ASSERT_EQ(segments.size(), 2u);
  double const x0 = projection.BDDToProj2(XPoint3(0, 0, 0)).x;
  double const ends[4] = {0, m, 2 * m, 4 * m};
  // i / 2 picks the segment and i % 2 its end: i = 2 is the first point of the second segment,
  // expected 2 m from the start.
  for (int i = 0; i < 4; ++i) {
    Segment3 const& s = *segments[i / 2];
    XPoint3 const p = i % 2 == 0 ? s.GetPt1() : s.GetPt2();
    EXPECT_NEAR(std::fabs(p.x - x0), ends[i], 1) << "end " << i;
    EXPECT_EQ(p.z, 0.0);
  }
  // Meshes: the partly hidden arc, the whole circle, then the facet; each flagged as written from
  // pieces, every point at z = 0 and on its circle.
  std::vector<MultiFace*> const meshes = Of<MultiFace>(dest.base, elemtype::kMultiFace);
  ASSERT_EQ(meshes.size(), 3u);
  for (MultiFace* mesh : meshes) {
    EXPECT_TRUE(mesh->Is(0x80000000));
    for (std::uint32_t i = 0; i < mesh->GetNbPoint(); ++i)
      EXPECT_EQ(mesh->GetPoint(i).z, 0.0);
  }
  // The centre is projected to z = 0 like the mesh points, so the distances to it are measured
  // within the plane.
  XPoint3 const centre = projection.BDDToProj2Z0(XPoint3(10 * m, 0, 0));
  // Adds up the chords of the mesh and checks that each starts one radius from the centre. Chords
  // are a little shorter than the arc they span, hence the one per cent allowed on the totals.
  auto arcLength = [&](MultiFace const& mesh) {
    double length = 0;
    for (std::uint32_t i = 0; i < mesh.GetNbSegment(); ++i) {
      XPoint3 a, b;
      mesh.GetSegment(i, a, b);
      EXPECT_NEAR((a - centre).Norme(), m, 1) << "on the circle";
      length += (b - a).Norme();
    }
    return length;
  };
  double const turn = 2 * 3.141592653589793 * m;
  // Three eighths of a turn of about 628 319 is about 235 619; a write-back that ignored the
  // partition would give the full turn.
  EXPECT_NEAR(arcLength(*meshes[0]), turn * (1.0 / 8 + 1.0 / 4), turn * 0.01) << "only the visible pieces";
  EXPECT_NEAR(arcLength(*meshes[1]), turn, turn * 0.01);
  // The facet may be stored as a quadrilateral or as a triangle count, so the two are added.
  EXPECT_EQ(meshes[2]->GetNbFacette4() + meshes[2]->GetNbFacette3(), 1u);
  // The hatched face: a filled outline of its four corners, its border not drawn.
  std::vector<Contour*> const outlines = Of<Contour>(dest.base, elemtype::kContour);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_TRUE(outlines[0]->Is(0x40000000));
  EXPECT_FALSE(outlines[0]->Is(0x10000000));
  dest.base.Unlock();
}

namespace {

// A run's result of one square facet of a white origin, its corners coloured as a light left them.
struct FacetteEclairee {
  explicit FacetteEclairee(std::uint32_t litColour)
  {
    constexpr double m = 100000;
    XPoint3 const square[4] = {XPoint3(0, 0, 0), XPoint3(m, 0, 0), XPoint3(m, 0, m), XPoint3(0, 0, m)};
    // The attribute stays white while Colorer changes the corner colours, so the two can be told
    // apart in the written mesh.
    objets.group->AjouteFac(square, Couleur(0xFFFFFF));
    ColorLight light;
    // Half of 255 is 127 after truncation, so FFFFFF becomes 7F7F7F.
    light.InitAttenue(50);
    objets.group->Colorer(light);
    // The facet is the sole object of the group and lives in its storage; the pointer is good as
    // long as objets is.
    facet = static_cast<PersFac*>(objets.group->GetFirst());
    lit = facet->GetCouleurCoin(0);
    // A constructor cannot use ASSERT, which returns a value-less result from the function, so a
    // mismatch is recorded and the setup goes on.
    EXPECT_EQ(lit, litColour) << "the light halves the white";
    prm.SetObjet(objets.group);
    projection.Init(XVecteur3(0, -1, 0), XPoint3(0, 0, 0));
  }
  // Lets go of the borrowed group before the members are destroyed.
  ~FacetteEclairee() { prm.SetObjet(nullptr); }

  Stores stores;
  ObjetsTest objets{1 << 20, 1 << 20};
  PersFac* facet = nullptr;
  std::uint32_t lit = 0;
  PrmPers prm;
  ProjectionAxo projection;
};

}  // namespace

TEST_F(PersBDDTest, AResultWrittenFromALitViewKeepsItsLightOnTheFacets)
{
  struct Case {
    std::uint8_t lightKind;
    bool keepsLight;
  };
  // With mode 0 the mesh takes the white of the attribute; with 1 or 2 it takes the lit colour of
  // the corners, 7F7F7F.
  Case const cases[] = {{0, false}, {1, true}, {2, true}};
  for (Case const& c : cases) {
    // Run, source and destination are new for each case, so a mesh from an earlier case cannot be
    // counted again.
    FacetteEclairee run(0x7F7F7F);
    PersParam settings;
    settings.fShadowMode = c.lightKind;
    TestBase source;
    TestBase dest;
    ASSERT_EQ(source.base.PersToBaseDD(&dest.base, &run.prm, &settings, &run.projection), 0);
    std::vector<MultiFace*> const meshes = Of<MultiFace>(dest.base, elemtype::kMultiFace);
    ASSERT_EQ(meshes.size(), 1u) << "light kind " << int(c.lightKind);
    EXPECT_EQ(meshes[0]->GetCouleurFac(), c.keepsLight ? run.lit : 0xFFFFFFu) << "light kind " << int(c.lightKind);
    dest.base.Unlock();
  }
}

TEST_F(PersBDDTest, ALitFacetWithoutAttributeIsReportedAndNotWritten)
{
  FacetteEclairee run(0x7F7F7F);
  Attribut empty = Plain();
  // The thickness of −1 is what makes this attribute count as empty. It replaces the facet's own
  // after the lighting, so the corner colours are still there.
  empty.SetEpaisFac(-1);
  run.facet->SetAttribut(empty);
  PersParam settings;
  settings.fShadowMode = 1;
  TestBase source;
  TestBase dest;
  // Leaving out one facet does not fail the write: the status is still 0, and the anomaly count is
  // the sign that something was dropped.
  ASSERT_EQ(source.base.PersToBaseDD(&dest.base, &run.prm, &settings, &run.projection), 0);
  EXPECT_TRUE(Of<MultiFace>(dest.base, elemtype::kMultiFace).empty());
  EXPECT_EQ(NbAnomalies(771, "PersFac"), 1);
  dest.base.Unlock();
}

TEST_F(PersBDDTest, ATextIsWrittenWholeUnlessItIsWhollyHidden)
{
  texttest::BaseAvecStyles source;
  texttest::FixedAdvanceBackend layout;
  ElementServicesStand services;
  std::uint32_t const id =
    texttest::AjouterTexte(source.t.base, u"Hall", {0, 0, 0}, {0, 30000, 0}, {30000, 0, 0}, 1);
  Attribut from = Plain();
  from.SetBase(&source.t.base);
  from.SetId(id);
  // The box is 120000 wide, which is four letters of 30000, and as high as the text.
  XPoint3 const box[4] = {XPoint3(0, 0, 0), XPoint3(120000, 0, 0), XPoint3(120000, 30000, 0),
                          XPoint3(0, 30000, 0)};
  PTexte frame;
  frame.Init(XPoint3(0, 0, 0), XVecteur3(0, 30000, 0), XVecteur3(30000, 0, 0), 30000);

  struct Case {
    const char* seen;
    std::int32_t visibility;  // kVI, kCA or a half partition
    std::size_t texts;
  };
  Case const cases[] = {{"wholly visible", kVI, 1}, {"half behind a wall's end", kPA, 1}, {"wholly hidden", kCA, 0}};
  for (Case const& c : cases) {
    Stores stores;
    ObjetsTest scratch(1 << 16, 1 << 16);
    // AjouteFaceT takes no partition, so the text face is first built in a scratch group and then
    // added to the real one together with the partition under test.
    scratch.group->AjouteFaceT(box, from, frame);
    ObjetsTest objets(1 << 20, 1 << 20);
    AvecPlace<CoupFac, 4> seen(64);
    // Partly visible has no single value that says where, so it needs a real partition; the other
    // two states hold for the whole face.
    if (c.visibility == kPA)
      seen->InitDemi(2);
    else
      seen->Init(c.visibility);
    objets.group->AjouteFace(*static_cast<PersFace*>(scratch.group->GetFirst()), *seen);
    PrmPers prm;
    prm.SetObjet(objets.group);
    ProjZ plan;
    // The text lies in the plane z = 0, so a plan view shows it undistorted.
    plan.Init(XPoint3(0, 0, 0));
    TestBase dest;
    ASSERT_EQ(source.t.base.PersToBaseDD(&dest.base, &prm, nullptr, &plan), 0) << c.seen;
    prm.SetObjet(nullptr);
    std::vector<Texte*> const texts = Of<Texte>(dest.base, elemtype::kTexte);
    ASSERT_EQ(texts.size(), c.texts) << c.seen;
    if (!texts.empty()) {
      // A half hidden text comes back with all its letters: it is kept or dropped as one piece and
      // not cut at the wall.
      EXPECT_EQ(texts[0]->GetTexte(), u"Hall") << c.seen << ": the whole text";
    }
    dest.base.Unlock();
  }
}

TEST_F(PersBDDTest, PointsTakePartInARunThatWantsThemAndOnlyTheVisibleOnesAreWritten)
{
  // Seen along y, the slab at y = −1 spans x and z from −5 to 5: it hides the point behind it at
  // y = 10 and not the one beside it.
  struct Case {
    std::uint8_t wantsPoints;
    std::size_t written;
  };
  // Without the request even the point in plain view is left out; with it, one of the two is
  // written.
  Case const cases[] = {{0, 0}, {1, 1}};
  for (Case const& c : cases) {
    TestBase source;
    Add<SlabDouble>(source.base, [](SlabDouble& e) { e.slab = true; });
    for (XPoint3 p : {XPoint3(0, 10, 0), XPoint3(15, 10, 0)})
      Add<PntB>(source.base, [&](PntB& e) { e.SetPnt(&p); });
    source.base.Unlock();
    ProjectionAxo projection;
    projection.Init(XVecteur3(0, -1, 0), XPoint3(0, 0, 0));
    PrmPers prm;
    prm.SetObs(projection.GetObs());
    prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
    prm.GetFiltre() = PrmFiltre{};
    prm.GetFiltre().fPnt = c.wantsPoints;
    prm.SetAccumuleVolume(true);
    TMemo result;
    std::int32_t count = 0;
    ASSERT_EQ(source.base.CalculPers(&prm, &result, &count, nullptr, 1), 0);
    TestBase dest;
    ASSERT_EQ(source.base.PersToBaseDD(&dest.base, &prm, nullptr, &projection), 0);
    result.UnlockAll();
    std::vector<PntB*> const points = Of<PntB>(dest.base, elemtype::kPntB);
    ASSERT_EQ(points.size(), c.written) << "points wanted: " << int(c.wantsPoints);
    if (!points.empty()) {
      // Both points share y and z, so x is what proves that the one at 15 survived and not the one
      // at 0.
      EXPECT_NEAR(points[0]->GetPnt().x, projection.BDDToProj2(XPoint3(15, 10, 0)).x, 1e-6) << "the one beside";
    }
    dest.base.Unlock();
  }
}
