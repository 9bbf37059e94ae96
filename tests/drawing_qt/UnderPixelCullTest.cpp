// A plan of real segments and circles drawn by the database drawing pass, against the same elements
// drawn one by one: the same picture where the elements show, the same inked pixels from far out,
// where the pass leaves out what falls into pixels already inked.
#include "database/BaseDD.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"
#include "platform/graphics/Port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 240;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// 1 cm a pixel: the whole floor in the view, where every segment, 2 cm or more, shows.
constexpr std::int32_t kPlanUnitsPerPixel = 1000;
// 20 cm a pixel: the floor takes 20 x 10 pixels, the segments under 20 cm fall under one.
constexpr std::int32_t kFarUnitsPerPixel = 20000;

// A floor of 4 m x 2 m (1 m = 100 000 units) with 3 000 segments of 2 cm to 1 m and 200 circles,
// in five colours, as segments and circles are added by the tools.
class UnderPixelCull : public ::testing::Test {
protected:
  void SetUp() override
  {
    previous_ = RegisterDessinServices();
    base_.IBaseDD(nullptr, 1, 1);
    std::mt19937 random(41);
    std::uniform_real_distribution<double> x(-200000.0, 200000.0);
    std::uniform_real_distribution<double> y(-100000.0, 100000.0);
    std::uniform_real_distribution<double> length(2000.0, 100000.0);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    const std::uint32_t colours[] = {0x000000, 0xC02020, 0x2060C0, 0x208040, 0x806000};
    for (int i = 0; i < 3200; ++i) {
      XPoint3 a(x(random), y(random), 0.0);
      const double l = length(random);
      const double t = angle(random);
      XPoint3 b = a + XVecteur3(l * std::cos(t), l * std::sin(t), 0.0);
      ElemBase* e = nullptr;
      if (i % 16 == 0) {
        auto* c = new (base_.GetNouveau(sizeof(Cercle))) Cercle;
        XPoint3 m = a + XVecteur3(-l * std::sin(t) / 2 + (b.x - a.x) / 2, l * std::cos(t) / 2 + (b.y - a.y) / 2, 0.0);
        c->ICercle(&a, &b, &m, &base_, nullptr);
        e = c;
      } else {
        auto* s = new (base_.GetNouveau(sizeof(Segment3))) Segment3;
        s->ISegment3(&a, &b, &base_, nullptr);
        e = s;
      }
      e->SetCouleur(colours[i % 5]);
      ASSERT_EQ(base_.AjouterElement(e, 0, 0), 0);
      base_.Unlock();
    }
    // Every element with a box is inside the view's clip: no clip volume cuts the plan.
    base_.UpdateScreenClipping(nullptr, 0);
  }
  void TearDown() override { DessinRegistration::Set(previous_); }

  // The plan at the given scale into a new white image, by the pass or element by element.
  std::unique_ptr<platform::OffscreenImage> Frame(std::int32_t unitsPerPixel, bool byThePass)
  {
    auto image = platform::CreateOffscreenImage(kWidth, kHeight);
    image->Fill(kWhite);
    TDessin d;
    EXPECT_EQ(d.ITDessinDevice(nullptr, 0, 0), 0);
    d.SetDeviceRect(DevRectReel{0, 0, kWidth, kHeight});
    XPoint2 centre(0, 0);
    d.SetScale(&centre, 1, unitsPerPixel, 0);
    d.SetCurrentCGContext(&image->GetPort());
    image->GetPort().SetBackgroundColor(kWhite);
    if (byThePass) {
      base_.Trace(&d, nullptr, 1);
    } else {
      for (std::uint32_t id = 1; id <= base_.GetNbElem(); ++id)
        base_.GetElem(id)->TraceFamille(&d);
      base_.Unlock();
    }
    d.SetCurrentCGContext(nullptr);
    return image;
  }

  BaseDD base_;
  DessinServices* previous_ = nullptr;
};

struct Comparison {
  int inked = 0;            // pixels inked in the frame drawn element by element
  int coverageDiffers = 0;  // pixels inked in one frame and not in the other
  int colourDiffers = 0;    // pixels inked in both, in other colours
};

Comparison Compare(const platform::OffscreenImage& reference, const platform::OffscreenImage& culled)
{
  Comparison c;
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kWidth; ++px) {
      const std::uint32_t r = reference.PixelAt(px, py);
      const std::uint32_t p = culled.PixelAt(px, py);
      c.inked += r != kWhite;
      if ((r != kWhite) != (p != kWhite))
        ++c.coverageDiffers;
      else if (r != p)
        ++c.colourDiffers;
    }
  return c;
}

TEST_F(UnderPixelCull, WhereTheElementsShowThePictureIsTheSame)
{
  const auto reference = Frame(kPlanUnitsPerPixel, false);
  const auto drawn = Frame(kPlanUnitsPerPixel, true);
  const Comparison c = Compare(*reference, *drawn);
  EXPECT_GT(c.inked, 20000) << "the plan fills much of the view";
  EXPECT_EQ(c.coverageDiffers, 0);
  EXPECT_EQ(c.colourDiffers, 0);
}

TEST_F(UnderPixelCull, FromFarOutTheSamePixelsAreInked)
{
  const auto reference = Frame(kFarUnitsPerPixel, false);
  const auto drawn = Frame(kFarUnitsPerPixel, true);
  const Comparison c = Compare(*reference, *drawn);
  EXPECT_GT(c.inked, 150) << "the floor shows as a small block";
  EXPECT_EQ(c.coverageDiffers, 0);
  // Elements left out would have put their colour last on pixels others had inked: some pixels keep
  // an earlier element's colour, which shows that the pass did leave elements out.
  EXPECT_GT(c.colourDiffers, 0);
}

}  // namespace
