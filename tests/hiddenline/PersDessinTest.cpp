// Engine facets and arcs drawn on a view: filled visible pieces, plain or lit, visible arcs, and faces
// filled through a view's clip lists.
#include "EngineObjectSupport.h"
#include "PartitionSupport.h"
#include "VolumeSupport.h"
#include "drawing/RecordingPort.h"
#include "drawing/PlanOnPort.h"

#include "drawing/TDessin.h"
#include "foundation/BilanPers.h"
#include "conversion/PersRemplissage.h"
#include "conversion/PersTrace.h"
#include "hiddenline/core/ClipVueEngine.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersFac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A plan view at 1 : 1 centred on the origin, on a recording port.
class PersDessinTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    TDessinDevice::InitDessinSystem();
    d_ = std::make_unique<TDessin>();
    ASSERT_NO_FATAL_FAILURE(OpenDrawingOnPort(*d_, port_, 400, 400));
    port_.Clear();
    gBilanPers.RAZGenerale();
  }
  void TearDown() override
  {
    d_.reset();
    TDessinDevice::ReleaseDessinSystem();
  }

  RecordingPort port_;
  std::unique_ptr<TDessin> d_;
};

constexpr XPoint3 kCarre[4] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};

}  // namespace

TEST_F(PersDessinTest, FacetsFillTheirVisiblePiecesPlainOrLit)
{
  Stores stores;
  EngineArea area(1 << 14);
  auto* fac = area.Place<PersFac>();
  fac->SetTaille(1 << 14);
  fac->Init(kCarre, Couleur(0x00FF0000));
  fac->LumiereSimple();
  fac->GetAttribut().SetCouleurFac(0x0000FF00);
  Masques m;
  HideSlabX(*m.list, 40, 60);
  fac->PartVisible(*m.list);

  fac->Trace(d_.get());
  EXPECT_EQ(port_.fills.size(), 2u) << "one fill per visible piece";
  auto const plain = port_.Named("SetFillColor");
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.back().values[0], double(0x0000FF00)) << "the attribute's face colour";

  port_.Clear();
  fac->TraceSur(d_.get(), 1);
  EXPECT_EQ(port_.fills.size(), 2u);
  auto const lit = port_.Named("SetFillColor");
  ASSERT_FALSE(lit.empty());
  EXPECT_EQ(lit.back().values[0], double(0x00FF0000)) << "the lit colour of the first corner";

  port_.Clear();
  fac->TraceLin(d_.get());
  EXPECT_TRUE(port_.fills.empty());
  fac->GetAttribut().SetTextureFac(-1);
  fac->Trace(d_.get());
  EXPECT_TRUE(port_.fills.empty());
  EXPECT_EQ(NbAnomalies(0, "PersSur"), 1);
}

TEST_F(PersDessinTest, ArcsDrawTheWholeCircleOrEachVisiblePiece)
{
  Stores stores;
  EngineArea area(4096);
  auto* cer = area.Place<PersCer>();
  cer->SetTaille(4096);
  cer->Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 50);
  cer->SetCoupe(kVI);
  cer->SetAttribut(Couleur(0x000000FF));
  cer->Trace(d_.get());
  EXPECT_EQ(port_.strokes.size(), 1u);

  Masques m;
  HideSlabX(*m.list, -10, 10);
  cer->PartVisible(*m.list);
  // Two visible sides, one of them perhaps across the start of the turn.
  std::int32_t const pieces = cer->GetNbSousElement();
  ASSERT_GE(pieces, 2);
  port_.Clear();
  cer->TraceLin(d_.get());
  EXPECT_EQ(port_.strokes.size(), static_cast<std::size_t>(pieces)) << "one arc per visible piece";
  port_.Clear();
  cer->TraceSur(d_.get(), 1);
  EXPECT_TRUE(port_.strokes.empty());

  cer->GetAttribut().SetTextureSeg(-1);
  cer->Trace(d_.get());
  EXPECT_TRUE(port_.strokes.empty());
  EXPECT_EQ(NbAnomalies(590, "PersCer"), 1);
}

namespace {

// The width in device units of everything a fill covers.
double LargeurRemplie(std::vector<std::vector<double>> const& fill)
{
  double lo = 1e30, hi = -1e30;
  for (auto const& path : fill)
    for (std::size_t i = 0; i < path.size(); i += 2) {
      lo = std::min(lo, path[i]);
      hi = std::max(hi, path[i]);
    }
  return hi - lo;
}

}  // namespace

TEST_F(PersDessinTest, AViewsClipListsFillOnlyTheVisiblePieceOfAFaceInItsColour)
{
  InitPersTolerances();
  FaceFiller* const previous = FaceFillerRegistration::Get();
  RegisterFaceFiller();
  // A window of 400 units across x = -200 to 200 at y = 0 seen from in front; the face at y = 50
  // runs from x = 100 to 400, so the pyramid through the window keeps x = 100 to about 205.7.
  ClipVueEngine engine;
  XPoint3 const coins[4] = {{-200, 0, -100}, {200, 0, -100}, {200, 0, 300}, {-200, 0, 300}};
  engine.Construire(coins, Oeil(30, -1500, 150), XPoint3(0, 0, 100), XVecteur3(0, 0.3, 1));
  XPoint3 const face[4] = {{100, 50, 0}, {400, 50, 0}, {400, 50, 250}, {100, 50, 250}};

  d_->SelectBrush(3, 0x00123456);
  engine.TraceFace(ListeClip::Ecran, face, 0x00FF0000, d_.get());
  ASSERT_EQ(port_.fills.size(), 1u);
  double const clipped = LargeurRemplie(port_.fills[0]);
  auto const colours = port_.Named("SetFillColor");
  ASSERT_FALSE(colours.empty());
  EXPECT_TRUE(std::any_of(colours.begin(), colours.end(), [](PortCall const& c) { return c.values[0] == double(0x00FF0000); }));
  EXPECT_EQ(d_->GetPattern(), 3u) << "the drawing's brush comes back";
  EXPECT_EQ(d_->GetColor(), 0x00123456u);

  // The whole face, filled as it is, gives the scale of the piece.
  port_.Clear();
  XPoint3 whole4[4] = {face[0], face[1], face[2], face[3]};
  d_->FillArea(whole4, 4);
  ASSERT_EQ(port_.fills.size(), 1u);
  double const whole = LargeurRemplie(port_.fills[0]);
  EXPECT_NEAR(clipped / whole, (205.67 - 100) / 300, 0.01);

  // Outside the window nothing is filled.
  port_.Clear();
  XPoint3 const outside[4] = {{900, 50, 0}, {1000, 50, 0}, {1000, 50, 50}, {900, 50, 50}};
  engine.TraceFace(ListeClip::Ecran, outside, 0x00FF0000, d_.get());
  EXPECT_TRUE(port_.fills.empty());
  FaceFillerRegistration::Set(previous);
}

TEST_F(PersDessinTest, FacesAreDrawnByTheirTypeNeverAsAFilledBoxForATextOrADimension)
{
  // A face of each type, wholly and then partly visible, in a result drawn surfaces first, lines
  // after. Only a plain face is filled with its colour; a section face without a hatch style, and a
  // text or a dimension whose element is gone, draw nothing.
  struct Case {
    const char* type;
    TypePersFace kind;
    std::size_t fillsWhole;
    std::size_t fillsPart;
  };
  Case const cases[] = {{"plain", kFacePlaine, 1, 2},
                        {"hatched section", kFaceHachuree, 0, 0},
                        {"text", kFaceTexte, 0, 0},
                        {"dimension", kFaceCotation, 0, 0}};
  for (Case const& c : cases) {
    for (bool partly : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.type << (partly ? ", partly visible" : ", wholly visible"));
      Stores stores;
      ObjetsTest objets;
      objets.group->AjouteFaceT(kCarre, Couleur(0x00FF0000), PTexte());
      PersObj* face = objets.group->GetFirst();
      ASSERT_NE(face, nullptr);
      static_cast<PersFace*>(face)->SetTypeFace(c.kind);
      if (partly) {
        Masques m;
        HideSlabX(*m.list, 40, 60);
        face->PartVisible(*m.list);
      }
      port_.Clear();
      TraceOrdre(*objets.group, d_.get(), 0);
      EXPECT_EQ(port_.fills.size(), partly ? c.fillsPart : c.fillsWhole);
    }
  }
}

TEST_F(PersDessinTest, AQuickOutlineDrawsAtMostTwelveDistinctPiecesInOnePath)
{
  struct Case {
    const char* name;
    std::vector<std::pair<XPoint3, XPoint3>> segments;
    bool hidden;
    std::size_t pieces;
  };
  std::vector<std::pair<XPoint3, XPoint3>> many;
  for (int i = 0; i < 15; ++i)
    many.push_back({XPoint3(10.0 * i, 0, 0), XPoint3(10.0 * i, 50, 0)});
  Case const cases[] = {
      {"a piece again, reversed, and one seen end on",
       {{XPoint3(0, 0, 0), XPoint3(50, 0, 0)},
        {XPoint3(50, 0, 0), XPoint3(0, 0, 0)},
        {XPoint3(20, 20, 0), XPoint3(20, 20, 80)},
        {XPoint3(0, 0, 0), XPoint3(0, 50, 0)}},
       false,
       2},
      {"fifteen pieces", many, false, 12},
      {"hidden segments", {{XPoint3(0, 0, 0), XPoint3(50, 0, 0)}}, true, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Stores stores;
    ObjetsTest objets;
    for (auto const& [a, b] : c.segments)
      objets.group->AjouteSeg(a, b, Plain());
    if (c.hidden)
      objets.group->CacherTout();
    port_.Clear();
    objets.group->Trace2(d_.get());
    EXPECT_EQ(port_.Named("MoveTo").size(), c.pieces);
    EXPECT_EQ(port_.strokes.size(), c.pieces == 0 ? 0u : 1u) << "one path";
  }
}
