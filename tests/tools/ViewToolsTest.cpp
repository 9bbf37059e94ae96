// The view tools on a real document: cameras, zooms, the grid, working planes and the eyedropper,
// each against its tool's example, and the undefined cases that keep the previous state.
#include "ToolHarness.h"

#include "database/AnnexParam.h"
#include "database/Calque.h"
#include "database/BaseDD.h"
#include "hiddenline/core/Attribut.h"
#include "shell/CommandHandlers.h"
#include "database/ElemParams.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "foundation/TAngle.h"
#include "tools/FoncPipette.h"

#include <cmath>

namespace kuvtest {
namespace {

class ViewToolsTest : public ToolHarness {
protected:
  void SetScale(std::int32_t num, std::int32_t den)
  {
    XPoint2 centre(0, 0);
    Dessin().SetScale(&centre, num, den, 0);
  }
  XVecteur3 Normal()
  {
    XPoint3 o;
    XVecteur3 n;
    Dessin().GetPlanTravail(o, n);
    n.Normer(1.0);
    return n;
  }
  XPoint3 Origin()
  {
    XPoint3 o;
    XVecteur3 n;
    Dessin().GetPlanTravail(o, n);
    return o;
  }
};

void ExpectNear(const XPoint3& p, const XPoint3& q, double tol = 1e-6)
{
  EXPECT_NEAR(p.x, q.x, tol);
  EXPECT_NEAR(p.y, q.y, tol);
  EXPECT_NEAR(p.z, q.z, tol);
}

}  // namespace

TEST_F(ViewToolsTest, PerspectiveCameraRisesAboveTheClicks)
{
  ASSERT_EQ(doc->StartTool(27000, 0), kCmdDone);
  Click(0, 0);
  Click(200, 0);
  Photo vue;
  Dessin().GetPhoto(2, &vue);
  ExpectNear(vue.fTarget, XPoint3(0, 0, 168000), 1);
  ExpectNear(vue.fEye, XPoint3(200, 0, 168000), 1);
  EXPECT_EQ(vue.fNumerator, Dessin().GetNumerator());
  EXPECT_EQ(vue.fDenominator, Dessin().GetDenominator());
}

TEST_F(ViewToolsTest, CoincidentCamerasKeepTheSavedViews)
{
  Photo before2;
  Dessin().GetPhoto(2, &before2);
  // 27000 with both clicks at one place and equal heights: the target would be the eye.
  ASSERT_EQ(doc->StartTool(27000, 0), kCmdDone);
  Press(10, 10);
  Release(10, 10);
  Move(10, 10);
  Press(10, 10);
  Photo after2;
  Dessin().GetPhoto(2, &after2);
  EXPECT_TRUE(after2 == before2);
  // The axonometric tool with its three clicks on one point posts nothing.
  Photo before1;
  Dessin().GetPhoto(1, &before1);
  ASSERT_EQ(doc->StartTool(27013, 0), kCmdDone);
  Click(20, 20);
  Click(20, 20);
  Click(20, 20);
  Photo after1;
  Dessin().GetPhoto(1, &after1);
  EXPECT_TRUE(after1 == before1);
}

TEST_F(ViewToolsTest, ZoomByFactorAndAtOneToOne)
{
  struct Case {
    std::int16_t command;
    std::int32_t num, den;
    std::int32_t outNum, outDen;
  };
  const Case cases[] = {
      {31015, 1, 2000, 1, 400},
      {31015, 1, 3, 5, 3},
      {31016, 1, 3, 2, 3},
      {31017, 3, 7, 3, 7},
      {31014, 1, 50, 1, 1},
  };
  for (const Case& c : cases) {
    SetScale(c.num, c.den);
    ASSERT_EQ(Dessin().GetNumerator(), c.num);
    ASSERT_EQ(Cmd(c.command), kCmdDone);
    Click(0, 0);
    EXPECT_EQ(Dessin().GetNumerator(), c.outNum) << c.command << " " << c.num << "/" << c.den;
    EXPECT_EQ(Dessin().GetDenominator(), c.outDen) << c.command << " " << c.num << "/" << c.den;
  }
}

TEST_F(ViewToolsTest, GridFromTwoClicksAndFromOnePoint)
{
  Trame& grid = *doc->GetPreferences()->fTrame;
  ASSERT_EQ(Cmd(31029), kCmdDone);
  Click(100, 50);
  Click(100, 150);
  EXPECT_NEAR(grid.fOrigineX.Get(), 100, 1);
  EXPECT_NEAR(grid.fOrigineY.Get(), 50, 1);
  EXPECT_NEAR(grid.fAngle.Get(), kPi / 2, 1e-12);
  ASSERT_EQ(Cmd(31029), kCmdDone);
  Press(200, 100);
  Release(200, 100);
  Move(200, 100);
  Press(200, 100);
  Release(200, 100);
  EXPECT_NEAR(grid.fOrigineX.Get(), 100, 1);
  EXPECT_NEAR(grid.fAngle.Get(), kPi / 2, 1e-12);
}

TEST_F(ViewToolsTest, WorkingPlaneThroughAPointAndThroughThreePoints)
{
  ASSERT_EQ(Cmd(32239), kCmdDone);
  Click(40, 50);
  ExpectNear(Origin(), XPoint3(40, 50, 0), 1);
  ExpectNear(XPoint3() + Normal(), XPoint3(0, 0, 1));
  // Three aligned points span no plane: the plane stays, and the drag only orients it.
  ASSERT_EQ(Cmd(32014), kCmdDone);
  Click(0, 0);
  Click(100, 100);
  Click(200, 200);
  Release(210, 210);
  ExpectNear(Origin(), XPoint3(40, 50, 0), 1);
  EXPECT_NEAR(std::fabs(Normal().z), 1.0, 1e-9);
}

TEST_F(ViewToolsTest, BoxFromTwoOppositeCornersInEitherOrder)
{
  ASSERT_EQ(Cmd(32208), kCmdDone);
  EXPECT_EQ(Base().IsBoiteVisible(), 1) << "the command shows the box";
  BaseParam& settings = *doc->GetPreferences()->fBaseParam;
  EXPECT_EQ(settings.fVisible, 1);
  const XPoint3 a(0, 0, 0), b(100, -50, 300);
  for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
    ClickAt(first);
    ClickAt(second);
    const AnnexParam& annex = Base().GetAnnexParam();
    EXPECT_EQ(annex.fBoite1, XPoint3(0, -50, 0));
    EXPECT_EQ(annex.fBoite2, XPoint3(100, 0, 300));
    EXPECT_EQ(settings.fZMax.Get(), 300.0);
    EXPECT_EQ(settings.fYMin.Get(), -50.0);
  }
  // Two clicks on the same 3-D point leave the box as it was.
  ClickAt(XPoint3(7, 7, 7));
  ClickAt(XPoint3(7, 7, 7));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Base().GetAnnexParam().fBoite2, XPoint3(100, 0, 300));
  EXPECT_EQ(Tool()->GetNbClics(), 0);
  // A flat box in a horizontal plane is accepted.
  ClickAt(XPoint3(0, 0, 50));
  ClickAt(XPoint3(10, 10, 50));
  EXPECT_EQ(Base().GetAnnexParam().fBoite1.z, Base().GetAnnexParam().fBoite2.z);
}

// On a document of three layers, a click on a segment of the third layer carries that layer into every
// element kind's settings, each of which started on another layer; a click on nothing changes nothing.
TEST_F(ViewToolsTest, EyedropperCopiesTheSegmentSettings)
{
  LCalque* layers = Base().GetListeCalque();
  ASSERT_NE(layers, nullptr);
  while (layers->GetNbElem() < 3)
    ASSERT_NE(layers->AddECalque("Layer"), 0u);
  const std::uint32_t third = layers->GetNbElem();
  Attribut plain;
  plain.Init();
  plain.SetLayer(third);
  ElemParam param;
  param.fLayer.Set(static_cast<std::int16_t>(third));
  XPoint3 a(0, 0, 0);
  XPoint3 b(300, 0, 0);
  ASSERT_EQ(Base().AjouteSeg(&a, &b, plain, &param), 1);
  Base().Unlock();
  PreferenceDoc& prefs = *doc->GetPreferences();
  ElemParam* const records[] = {prefs.fElemParam, prefs.fBlocParam,    prefs.fSegParam,  prefs.fCercleParam,
                                prefs.fCotaParam, prefs.fTexteParam,   prefs.fAcc3Param, prefs.fContourParam,
                                prefs.fPntBParam, prefs.fAcc2Param};
  for (ElemParam* record : records) {
    record->fLayer.Set(1);
    ASSERT_NE(static_cast<std::uint16_t>(record->fLayer), third);
  }
  ASSERT_EQ(Cmd(31055), kCmdDone);
  Click(150, 0);
  for (ElemParam* record : records)
    EXPECT_EQ(static_cast<std::uint16_t>(record->fLayer), third);
  const EtatBase before = Etat();
  Click(900, 900);
  EXPECT_EQ(Etat(), before);
}

}  // namespace kuvtest
