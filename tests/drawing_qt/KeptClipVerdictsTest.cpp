// One plan view, cut at its working plane, redrawn again and again by the database drawing pass,
// which keeps between frames which elements lie inside its clip and draws the segments wholly inside
// without cutting them: after every scroll, edit, addition, hiding and showing, its picture is the
// one a new view draws element by element, each segment cut by the clip.
#include "database/BaseDD.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "foundation/TMatrice4.h"
#include "hiddenline/core/ClipVueEngine.h"
#include "platform/graphics/Port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// 1 cm a pixel: the view shows 3.2 m x 2 m of a floor of 8 m x 5 m.
constexpr std::int32_t kUnitsPerPixel = 1000;

class KeptClipVerdicts : public ::testing::Test {
protected:
  void SetUp() override
  {
    previous_ = RegisterDessinServices();
    // The program's clip volume: a view made now cuts by the window's edges.
    previousClip_ = ClipVueRegistration::Get();
    RegisterClipVueEngine();
    base_.IBaseDD(nullptr, 1, 1);
    // Segments of 1 cm to 1.5 m over the whole floor: inside the view, across its edges and beyond.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-400000.0, 400000.0);
    std::uniform_real_distribution<double> y(-250000.0, 250000.0);
    std::uniform_real_distribution<double> length(1000.0, 150000.0);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    const std::uint32_t colours[] = {0x000000, 0xC02020, 0x2060C0};
    for (int i = 0; i < 1500; ++i) {
      const XPoint3 a(x(random), y(random), 0.0);
      const double l = length(random);
      const double t = angle(random);
      const std::uint32_t id = Add(a, a + XVecteur3(l * std::cos(t), l * std::sin(t), 0.0), colours[i % 3]);
      // Some dashed, some wider than a pixel: left uncut, they keep their pattern and width.
      if (i % 4 == 1)
        base_.GetElem(id)->SetTexture(2);
      if (i % 5 == 2)
        base_.GetElem(id)->SetEpaisseur(4);
      base_.Unlock();
      // Some dashed, some wider than a pixel: left uncut, they keep their pattern and width.
      base_.Unlock();
    }
    view_ = std::make_unique<TDessin>();
    view_->SetTypeClip(TDessin::kClipCoupe);
    view_->ITDessinDevice(nullptr, 0, 0);
    view_->SetDeviceRect(DevRectReel{0, 0, kWidth, kHeight});
    ASSERT_NE(view_->GetClipVue(), nullptr);
  }
  void TearDown() override
  {
    view_.reset();
    ClipVueRegistration::Set(previousClip_);
    DessinRegistration::Set(previous_);
  }

  // The new segment's ID.
  std::uint32_t Add(XPoint3 a, XPoint3 b, std::uint32_t colour)
  {
    auto* s = new (base_.GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, &base_, nullptr);
    s->SetCouleur(colour);
    EXPECT_EQ(base_.AjouterElement(s, 0, 0), 0);
    const std::uint32_t id = s->GetID();
    base_.Unlock();
    return id;
  }

  // A frame centred on centre into a new white image: by the kept view through the pass, as the
  // document redraws it (its clip built again first when newClip), or by a new view drawing every
  // element in turn.
  std::unique_ptr<platform::OffscreenImage> Frame(XPoint2 centre, bool keptView, bool newClip = true)
  {
    auto image = platform::CreateOffscreenImage(kWidth, kHeight);
    image->Fill(kWhite);
    image->GetPort().SetBackgroundColor(kWhite);
    TDessin fresh;
    TDessin& d = keptView ? *view_ : fresh;
    if (!keptView) {
      d.SetTypeClip(TDessin::kClipCoupe);
      EXPECT_EQ(d.ITDessinDevice(nullptr, 0, 0), 0);
      d.SetDeviceRect(DevRectReel{0, 0, kWidth, kHeight});
    }
    d.SetScale(&centre, 1, kUnitsPerPixel, 0);
    d.SetCurrentCGContext(&image->GetPort());
    if (keptView) {
      if (newClip)
        d.MiseAJourClipVol();
      base_.Trace(&d, nullptr, 1);
    } else {
      // Every element asks to be drawn: its own drawing cuts it by the clip.
      for (std::uint32_t id = 1; id <= base_.GetNbElem(); ++id) {
        ElemBase* e = base_.GetElem(id);
        if (e->Is(elemflag::kDisplayable))
          e->FlagON(elemflag::kInClip);
        e->TraceFamille(&d);
      }
      base_.Unlock();
    }
    d.SetCurrentCGContext(nullptr);
    return image;
  }

  // The kept view's frame against a new view's, as the number of pixels that differ.
  int Differences(XPoint2 centre, bool newClip)
  {
    const auto reference = Frame(centre, false);
    const auto drawn = Frame(centre, true, newClip);
    int inked = 0;
    int differ = 0;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) {
        inked += reference->PixelAt(px, py) != kWhite;
        differ += reference->PixelAt(px, py) != drawn->PixelAt(px, py);
      }
    EXPECT_GT(inked, 3000) << "the floor fills much of the view";
    return differ;
  }

  BaseDD base_;
  std::unique_ptr<TDessin> view_;
  DessinServices* previous_ = nullptr;
  ClipVueServices* previousClip_ = nullptr;
};

TEST_F(KeptClipVerdicts, EveryRedrawOfTheViewShowsWhatANewViewShows)
{
  // Beyond the view's corner at first; moved into it, and another moved out of it, later.
  const std::uint32_t comes = Add({300000, 200000, 0}, {330000, 240000, 0}, 0x000000);
  const std::uint32_t goes = Add({-50000, -40000, 0}, {60000, 30000, 0}, 0xC02020);
  const std::uint32_t hidden = Add({-100000, 50000, 0}, {100000, 60000, 0}, 0x2060C0);
  // Wholly inside the view; lifted above the plan's cut later, which then hides it.
  const std::uint32_t crosses = Add({-20000, -20000, 0}, {20000, 10000, 0}, 0x000000);
  auto move = [&](std::uint32_t id, double dx, double dy, double dz = 0) {
    TMatrice4 m;
    m.InitTranslate(dx, dy, dz);
    base_.GetElem(id)->ModifierElem(&m, 1);
    base_.Unlock();
  };
  auto layerShown = [&](std::uint32_t id, bool shown) {
    if (shown)
      base_.GetElem(id)->FlagON(elemflag::kLayerVisible);
    else
      base_.GetElem(id)->FlagOFF(elemflag::kLayerVisible);
    base_.Unlock();
  };
  const XPoint2 home(0, 0);
  const XPoint2 away(150000, 80000);
  struct Step {
    const char* what;
    XPoint2 centre;
    std::function<void()> change;
    bool newClip = true;
  };
  const Step steps[] = {
      {"the first frame", home, [] {}},
      {"the same frame again", home, [] {}},
      {"scrolled", away, [] {}},
      {"scrolled back", home, [] {}},
      {"a segment moved into the view and one out of it", home,
       [&] {
         move(comes, -300000, -200000);
         move(goes, 0, 300000);
       }},
      {"a segment added across the view's edge", home,
       [&] { Add({-150000, -90000, 0}, {-170000, -120000, 0}, 0x000000); }},
      {"a segment's layer hidden", home, [&] { layerShown(hidden, false); }},
      {"scrolled while it is hidden", away, [] {}},
      {"its layer shown again", away, [&] { layerShown(hidden, true); }},
      {"scrolled back", home, [] {}},
      {"redrawn with the clip as it was", home, [] {}, false},
      {"a segment lifted above the plan's cut, redrawn with the clip as it was", home,
       [&] { move(crosses, 0, 0, 50000); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(Differences(step.centre, step.newClip), 0);
  }
}

}  // namespace
