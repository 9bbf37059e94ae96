// A 2-D symbol recorded into its OpenGL display list through the saved view its content carries, and
// the drawing's own view given back afterwards.
#include "GLDessinFixture.h"
#include "database/DessinServices.h"
#include "database/ElementDoubles.h"
#include "database/Photo.h"
#include "drawing/DisplayLists.h"
#include "elements/building/Accessoire2D.h"

namespace kuvtest {
namespace {

// What the drawing's current view was when the symbol's content was sent.
struct Vu {
  // Starts at a value no case expects, so a record left unfilled cannot pass for a match.
  std::uint32_t index = 99;
  Photo camera;
};
// DoExplosion is handed only the action, so Sonde reaches the drawing through this pointer. SetUp
// borrows it from the fixture's d and TearDown clears it.
TDessin* gDessin = nullptr;
std::vector<Vu> gVus;

// An element of the symbol's content that notes the drawing's view each time it is sent.
class Sonde : public Element3D {
public:
  Sonde() { taille = tailleMax = sizeof(Sonde); }
  std::uint32_t GetType() const override { return 0x7003; }
  std::int16_t CalculEncombrement() const override
  {
    const XPoint3 lo(0, 0, 0);
    const XPoint3 hi(10, 10, 0);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  std::int32_t DoExplosion(ProcAction& p) const override
  {
    Vu v;
    v.index = gDessin->GetIndexPhoto();
    gDessin->GetCurrentPhoto(&v.camera);
    gVus.push_back(v);
    p.ActionSeg(XPoint3(0, 0, 0), XPoint3(10, 10, 0));
    return 0;
  }
};

class SymbolViewGLTest : public GLDessinFixture {
protected:
  void SetUp() override
  {
    GLDessinFixture::SetUp();
    previous_ = RegisterDisplayListServices();
    // The 1 : 7 scale differs from the 1 : 1 saved in the content, which lets the test tell whose
    // scale was used.
    d->SetPhoto(0, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 7, XPoint2(3, 4)));
    d->SelectPhoto(0);
    gDessin = d.get();
    gVus.clear();
  }
  void TearDown() override
  {
    // The base goes first, while the services are still registered and before the fixture's own
    // teardown.
    t.reset();
    DisplayListRegistration::Set(previous_);
    gDessin = nullptr;
    GLDessinFixture::TearDown();
  }

  std::unique_ptr<elemtest::TestBase> t = std::make_unique<elemtest::TestBase>();

private:
  DisplayListServices* previous_ = nullptr;
};

}  // namespace

TEST_F(SymbolViewGLTest, ContentIsSentThroughItsSavedViewAndTheDrawingsViewComesBack)
{
  const XPoint3 eye(1000, -5000, 2000);
  const XPoint3 target(10, 20, 0);
  struct Case {
    const char* name;
    std::int32_t index;
    XPoint3 eye;
    std::uint32_t seen;  // the view the content was sent through
  };
  // Indices 2 and 6 are followed as saved. Index 0, index 7 and a saved eye equal to its target
  // all end in view 0, the one SetUp selected.
  const Case cases[] = {
      {"perspective view", 2, eye, 2},
      {"last parallel view", 6, eye, 6},
      {"plan view", 0, eye, 0},
      {"no such view", 7, eye, 0},
      {"eye at the target", 2, target, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t = std::make_unique<elemtest::TestBase>();
    BaseDD& base = t->base;
    const std::uint32_t id =
        elemtest::Add<Accessoire2D>(base, [&](Accessoire2D& a) { a.IAccessoire2D(&base, nullptr, 0, 0); });
    BaseDD* content = static_cast<Accessoire2D*>(base.GetElem(id))->GetAccBase();
    base.Unlock();
    ASSERT_NE(content, nullptr);
    elemtest::Add<Sonde>(*content, [](Sonde&) {});
    content->GetAnnexParam().fIndexPhoto = c.index;
    content->GetAnnexParam().fPhoto = Photo(target, c.eye, 1, 1, XPoint2(0, 0));
    // Taken just before the flush, so a view borrowed for the content and not put back shows up in
    // the comparison at the end of the loop.
    Photo before[TDessin::kNbPhotos];
    for (std::uint32_t n = 0; n < TDessin::kNbPhotos; ++n)
      d->GetPhoto(n, &before[n]);
    gVus.clear();

    base.FlushGL(d.get());

    // One entry means the content was sent once; the test stops here otherwise, since gVus[0] is
    // read next.
    ASSERT_EQ(gVus.size(), 1u);
    EXPECT_EQ(gVus[0].index, c.seen);
    // Eye and target must come from the content, but the scale from the drawing: saved 1 : 1, seen
    // 1 : 7. For view 0 only the index is checked.
    if (c.seen != 0) {
      EXPECT_EQ(gVus[0].camera.fEye, eye);
      EXPECT_EQ(gVus[0].camera.fTarget, target);
      EXPECT_EQ(gVus[0].camera.fNumerator, 1) << "the scale of the drawing's view 0";
      EXPECT_EQ(gVus[0].camera.fDenominator, 7);
    }
    EXPECT_EQ(d->GetIndexPhoto(), 0u);
    for (std::uint32_t n = 0; n < TDessin::kNbPhotos; ++n) {
      Photo after;
      d->GetPhoto(n, &after);
      EXPECT_TRUE(after == before[n]) << "view " << n;
    }
  }
}

}  // namespace kuvtest
