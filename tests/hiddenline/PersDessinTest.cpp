// Engine facets and arcs drawn on a view: filled visible pieces, plain or lit, and visible arcs.
#include "EngineObjectSupport.h"
#include "PartitionSupport.h"
#include "drawing/RecordingPort.h"

#include "drawing/TDessin.h"
#include "foundation/BilanPers.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersFac.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plan view at 1 : 1 centred on the origin, on a recording port.
class PersDessinTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    TDessinDevice::InitDessinSystem();
    d_ = std::make_unique<TDessin>();
    ASSERT_EQ(d_->ITDessinDevice(nullptr, 0, 0), 0);
    d_->SetDeviceRect(DevRectReel{0, 0, 400, 400});
    d_->SetCurrentCGContext(&port_);
    d_->SelectPhoto(0);
    XPoint2 origin(0, 0);
    ASSERT_EQ(d_->SetScale(&origin, 1, 1, 0), 0);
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
