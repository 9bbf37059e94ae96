// Working environments taken from a drawing, saving one under a name, and the snap radius at a
// drawing's scale.
#include "database/EnvironnementTrv.h"
#include "database/ViewParams.h"
#include "database/DocumentDoubles.h"
#include "database/NamedListSupport.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "RecordingPort.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A document address the services double receives; never dereferenced.
TKuvDoc* const kDoc = reinterpret_cast<TKuvDoc*>(0x1000);

// A 200 x 100 pixel plan view at 1 : 50 around (3, -2), with a raised, tilted working plane and a
// section clip.
class DrawingReadsTest : public WithMessages {
protected:
  // The base fixture is set up first, then the drawing system, because the drawing is created
  // inside it. The ASSERT lines stop the setup at the first non-zero return, so no test body runs
  // on a half-prepared drawing.
  void SetUp() override
  {
    WithMessages::SetUp();
    TDessinDevice::InitDessinSystem();
    d_ = std::make_unique<TDessin>();
    ASSERT_EQ(d_->ITDessinDevice(nullptr, 0, 0), 0);
    d_->SetDeviceRect(DevRectReel{0, 0, 200, 100});
    d_->SetCurrentCGContext(&port_);
    d_->SelectPhoto(0);
    XPoint2 origin(3, -2);
    ASSERT_EQ(d_->SetScale(&origin, 1, 50, 0), 0);
    XPoint3 planeOrigin(0, 0, 300);
    // Not of unit length, so the tests read the plane back from the drawing instead of comparing
    // with this vector.
    XVecteur3 planeNormal(0, 1, 1);
    d_->SetPlanTravail(planeOrigin, planeNormal);
    d_->SetTypeClip(TDessin::kClipSection);
  }
  void TearDown() override
  {
    // The drawing must go while the drawing system is still up, and before the port it draws on;
    // the rest then closes in the reverse order of SetUp.
    d_.reset();
    TDessinDevice::ReleaseDessinSystem();
    WithMessages::TearDown();
  }

  // Declared before the drawing that holds its address, so it is destroyed after it.
  RecordingPort port_;
  std::unique_ptr<TDessin> d_;
};

}  // namespace

TEST_F(DrawingReadsTest, EnvironmentTakesTheDrawingsState)
{
  EnvironnementTrv env;
  env.Effacer();
  env.IEnvironnementTrv(d_.get(), "Level 1");
  EXPECT_FALSE(env.EstEffacable());
  EXPECT_EQ(NameOf(env), "Level 1");
  // The size in use and the maximum both equal the object's own size, so the name takes no extra
  // room.
  EXPECT_EQ(env.GetTaille(), sizeof(EnvironnementTrv));
  EXPECT_EQ(env.GetTailleMax(), sizeof(EnvironnementTrv));
  EXPECT_EQ(env.fOrigine, XPoint2(3, -2));
  EXPECT_EQ(env.fNumerateur, 1);
  EXPECT_EQ(env.fDenominateur, 50);
  XPoint3 planeOrigin;
  XVecteur3 planeNormal;
  d_->GetPlanTravail(planeOrigin, planeNormal);
  EXPECT_EQ(env.fPlanOrigine, planeOrigin);
  EXPECT_EQ(env.fPlanNormale, planeNormal);
  EXPECT_EQ(env.fPlanOrigine.z, 300.0);
  // The camera: the observer is the eye, the projection plane's origin the target.
  XPoint3 target;
  XVecteur3 projectionNormal;
  d_->GetPlanProj(target, projectionNormal);
  EXPECT_EQ(env.fCible, target);
  EXPECT_EQ(env.fOeil, d_->GetObsClic());
  EXPECT_EQ(env.fTypeProj, Projection::kTypeZ);
  EXPECT_EQ(env.fTypeClip, TDessin::kClipSection);
}

TEST_F(DrawingReadsTest, EnvironmentWithoutDrawingOrNameIsEmptyAndTakesTheDefaultName)
{
  EnvironnementTrv env;
  // With no name argument the name comes from message 404, and with no drawing the scale,
  // projection type and plane normal stay zero.
  env.IEnvironnementTrv(nullptr);
  EXPECT_EQ(NameOf(env), GetKuvMessage(404));
  EXPECT_EQ(env.fNumerateur, 0);
  EXPECT_EQ(env.fTypeProj, 0);
  EXPECT_TRUE(env.fPlanNormale.EstVide());
}

TEST_F(DrawingReadsTest, SavingAnEnvironmentNamesTheDrawingsStateThroughTheDialog)
{
  EnvListe list;
  ASSERT_EQ(list.IListe('ENV1', nullptr, 0), 0);
  RecordingServices services;
  services.drawing = d_.get();
  ScriptedListeDialogs dialogs;

  dialogs.confirm = false;
  // A refused dialog answers 0 and must leave the list both empty and unmodified.
  EXPECT_EQ(list.DialAdd(kDoc), 0u);
  EXPECT_EQ(list.GetNbElem(), 0u);
  EXPECT_FALSE(list.IsModified());

  dialogs.confirm = true;
  dialogs.name = "Level 1";
  EXPECT_EQ(list.DialAdd(kDoc), 1u);
  // The refused call showed its name too, so the confirmed one is entry 1; it was offered the
  // default name before "Level 1" replaced it.
  ASSERT_EQ(dialogs.namesShown.size(), 2u);
  EXPECT_EQ(dialogs.namesShown[1], GetKuvMessage(404));
  EXPECT_TRUE(list.IsModified());
  ASSERT_EQ(list.GetNbElem(), 1u);
  // Elements are numbered from 1.
  auto* saved = static_cast<EnvironnementTrv*>(list.GetElement(1));
  EXPECT_EQ(NameOf(*saved), "Level 1");
  EXPECT_EQ(saved->fDenominateur, 50);
  EXPECT_EQ(saved->fTypeClip, TDessin::kClipSection);
  // Released only after the last read through the saved pointer.
  list.Unlock();
}

TEST_F(DrawingReadsTest, SnapRadiusFollowsTheDrawingsScale)
{
  struct Case {
    std::int32_t numerator, denominator;
    // Expected radius in drawing units: 20 * denominator / numerator, so 2 : 5 gives 20 * 5 / 2 =
    // 50.
    double radius;
  };
  // The default snap distance is 20 pixels.
  const Case cases[] = {{1, 50, 1000.0}, {1, 1, 20.0}, {4, 1, 5.0}, {2, 5, 50.0}};
  SelectParam select;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.numerator << " : " << c.denominator);
    XPoint2 origin(0, 0);
    ASSERT_EQ(d_->SetScale(&origin, c.numerator, c.denominator, 0), 0);
    EXPECT_DOUBLE_EQ(select.GetRayonCalage(d_.get()), c.radius);
  }
  // Without a drawing there is no scale to apply, and the pixel distance comes back as it is.
  EXPECT_DOUBLE_EQ(select.GetRayonCalage(nullptr), 20.0);
}
