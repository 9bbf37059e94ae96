// Picking along the line of sight with the real drawing, engine and element answers registered: a
// segment under the pointer is found, one beside it is not, and without the engine's pick volume
// nothing is found at all.
#include "ElementServicesStand.h"
#include "SegmentArcPointHistory.h"

#include "database/ChercherServices.h"
#include "drawing/ChercherVueDessin.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "hiddenline/core/EngineServices.h"
#include "hiddenline/core/ViseurMask.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LineOfSightPick : public ::testing::Test {
protected:
  void SetUp() override
  {
    TDessinDevice::InitDessinSystem();
    RegisterEngineServices();
    RegisterChercherVueServices();
    d_ = std::make_unique<TDessin>();
    ASSERT_EQ(d_->ITDessinDevice(nullptr, 0, 0), 0);
    d_->SetDeviceRect(DevRectReel{0, 0, 200, 100});
    d_->SelectPhoto(0);
    XPoint2 origin(0, 0);
    ASSERT_EQ(d_->SetScale(&origin, 1, 1, 0), 0);
  }
  void TearDown() override
  {
    d_.reset();
    ChercherVueRegistration::Set(vue_);
    platform::Registration<ViseurMaskBuilder>::Set(masks_);
    TDessinDevice::ReleaseDessinSystem();
  }

  // What GetPtOnObj answers for the pointer at p with tolerance tol: the element's ID, or 0.
  std::uint32_t Pick(XPoint3 p, double tol, XPoint3* at = nullptr)
  {
    XPoint3 out;
    std::uint32_t id = 0;
    std::int16_t face = 0, segment = 0;
    const std::int16_t found = t_.base.GetPtOnObj(&p, d_.get(), &out, &id, &face, &segment, tol, nullptr);
    if (at)
      *at = out;
    return found ? id : 0;
  }

  ChercherVueServices* vue_ = ChercherVueRegistration::Get();
  ViseurMaskBuilder* masks_ = platform::Registration<ViseurMaskBuilder>::Get();
  ElementServicesStand kinds_;
  elemtest::TestBase t_;
  std::unique_ptr<TDessin> d_;
};

}  // namespace

TEST_F(LineOfSightPick, PlanViewFindsTheSegmentUnderThePointerOnly)
{
  const std::uint32_t seg = drafttest::AjouterSegment(t_.base, {0, 0, 0}, {1000, 0, 0});
  const std::uint32_t far = drafttest::AjouterSegment(t_.base, {0, 500, 0}, {1000, 500, 0});
  t_.base.Unlock();
  XPoint3 at;
  EXPECT_EQ(Pick({400, 3, 0}, 10, &at), seg);
  EXPECT_NEAR(at.x, 400, 1e-6);
  EXPECT_EQ(Pick({400, 497, 0}, 10), far);
  EXPECT_EQ(Pick({400, 250, 0}, 10), 0u);
}

TEST_F(LineOfSightPick, WithoutTheEnginesPickVolumeNothingIsFound)
{
  drafttest::AjouterSegment(t_.base, {0, 0, 0}, {1000, 0, 0});
  t_.base.Unlock();
  platform::Registration<ViseurMaskBuilder>::Set(nullptr);
  EXPECT_EQ(Pick({400, 0, 0}, 10), 0u);
}
