// The display lists of the element base under Xvfb and Mesa: what a frame recompiles, the clip plane of
// a cut, a section showing only the cuts, the depth range with a far tool point, the state of each
// display mode and the redraw that builds lists instead of drawing.
#include "drawing/DisplayLists.h"

#include "GLDessinFixture.h"
#include "database/DessinServices.h"
#include "database/ElementDoubles.h"
#include "database/Photo.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/DrawingHost.h"

#include <GL/gl.h>

namespace kuvtest {
namespace {

// How many times the kinds below sent their drawing and their cut.
int gExplosions = 0;
int gCuts = 0;

// A square face of the model, parallel to the ground; its cut by the working plane is a line across it.
class SquareElem : public Element3D {
public:
  SquareElem() { taille = tailleMax = sizeof(SquareElem); }
  std::uint32_t GetType() const override { return elemtype::kBloc; }
  std::int16_t CalculEncombrement() const override
  {
    const XPoint3 lo(x0, y0, z);
    const XPoint3 hi(x0 + 100, y0 + 100, z);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  std::int32_t DoExplosion(ProcAction& p) const override
  {
    ++gExplosions;
    p.ActionPlume(0, 0, colour, 0);
    p.ActionNormal(XVecteur3(0, 0, 1));
    p.ActionFac4(XPoint3(x0, y0, z), XPoint3(x0 + 100, y0, z), XPoint3(x0 + 100, y0 + 100, z),
                 XPoint3(x0, y0 + 100, z));
    return 0;
  }
  std::int32_t DoExplosionGreen(ProcDessin& p) const override
  {
    ++gCuts;
    p.ActionPlume(0, 0, 0x00FF00, 0);
    p.ActionSeg(XPoint3(x0, y0 + 120.5, 5), XPoint3(x0 + 100, y0 + 120.5, 5));
    return 0;
  }

  double x0 = 0;
  double y0 = 0;
  double z = 0;
  std::uint32_t colour = 0xFF0000;
};

class DisplayListsTest : public GLDessinFixture {
protected:
  void SetUp() override
  {
    GLDessinFixture::SetUp();
    previous_ = RegisterDisplayListServices();
    // One pixel per unit, seen from above, the model origin at the centre of the view.
    d->SetPhoto(0, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 1, XPoint2(0, 0)));
    d->SelectPhoto(0);
    gExplosions = 0;
    gCuts = 0;
  }
  void TearDown() override
  {
    // The lists go with the context: the elements and the database forget them first.
    t.reset();
    DisplayListRegistration::Set(previous_);
    GLDessinFixture::TearDown();
  }

  std::uint32_t Add(double x0, double y0, double z, std::uint32_t colour = 0xFF0000)
  {
    return elemtest::Add<SquareElem>(t->base, [&](SquareElem& e) {
      e.x0 = x0;
      e.y0 = y0;
      e.z = z;
      e.colour = colour;
    });
  }
  // The frame's pixel at model point (x, y): y from the bottom of the view.
  platform::PackedColor Pixel(double x, double y) const
  {
    const platform::OffscreenImage* frame = d->GetSurface().glContext->ShownFrame();
    return frame->PixelAt(static_cast<int>(kWidth / 2 + x), static_cast<int>(kHeight / 2 - 1 - y));
  }
  bool Background(double x, double y) const { return Pixel(x, y) == Pixel(-199, -149); }
  void Counted(int explosions, int cuts)
  {
    EXPECT_EQ(gExplosions, explosions);
    EXPECT_EQ(gCuts, cuts);
    gExplosions = 0;
    gCuts = 0;
  }

  std::unique_ptr<elemtest::TestBase> t = std::make_unique<elemtest::TestBase>();

private:
  DisplayListServices* previous_ = nullptr;
};

TEST_F(DisplayListsTest, OnlyWhatIsStaleIsRecompiled)
{
  Add(-150, -50, 0);
  Add(50, -50, 0);
  ASSERT_EQ(t->base.FlushGL(d.get()), 1);
  Counted(2, 2);
  EXPECT_FALSE(Background(-100, 0));
  EXPECT_FALSE(Background(100, 0));
  EXPECT_EQ(t->base.IsDisplayListStale(), 0);

  // A frame with nothing stale replays the lists; a redraw recompiles the master list only.
  t->base.FlushGL(d.get());
  Counted(0, 0);
  t->base.CreerGL(d.get());
  Counted(0, 0);
  EXPECT_FALSE(Background(100, 0));

  // One new element: its own two lists and the master list.
  Add(-50, 60, 0);
  t->base.FlushGL(d.get());
  Counted(1, 1);
  EXPECT_EQ(gDebug130598ObjetsDessines, 3u);
  EXPECT_FALSE(Background(0, 100));

  // A new working plane recompiles every cut; a changed element both its lists.
  d->SetGreenChanged(1);
  t->base.CreerGL(d.get());
  Counted(0, 3);
  elemtest::Get<SquareElem>(t->base, 2)->FlagON(elemflag::kListStale);
  t->base.CreerGL(d.get());
  Counted(1, 1);
}

TEST_F(DisplayListsTest, ChildrenAndAttachedElementsAreCountedAsPassedOver)
{
  Add(-150, -50, 0);
  const std::uint32_t child = Add(50, -50, 0);
  const std::uint32_t attached = Add(-50, 60, 0);
  elemtest::Get<SquareElem>(t->base, child)->SetIDPere(1);
  elemtest::Get<SquareElem>(t->base, attached)->FlagON(elemflag::kAttachedMesh);
  t->base.FlushGL(d.get());
  EXPECT_EQ(gDebug130598ObjetsDessines, 1u);
  EXPECT_EQ(gDebug130598ObjetsNonDessines, 2u);
  EXPECT_FALSE(Background(-100, 0));
  EXPECT_TRUE(Background(100, 0)) << "a child shows only through its head's list";
}

TEST_F(DisplayListsTest, ClipTypesShowTheSideOppositeTheNormalOrOnlyTheCuts)
{
  // Below the working plane (z = 0, normal up) on the left, above it on the right.
  Add(-150, -50, -10);
  Add(50, -50, 10);
  XPoint3 origin(0, 0, 0);
  XVecteur3 up(0, 0, 1);
  d->SetPlanTravail(origin, up);
  struct Row {
    std::int16_t clip;
    bool below;
    bool above;
    std::uint32_t counted;
  };
  for (const Row& row : {Row{TDessin::kClipAucun, true, true, 2}, Row{TDessin::kClipCoupe, true, false, 2},
                         Row{TDessin::kClipSection, false, false, 0}}) {
    d->SetTypeClip(row.clip);
    t->base.SetDisplayListStale(1);
    t->base.FlushGL(d.get());
    EXPECT_EQ(!Background(-100, 0), row.below) << "clip type " << row.clip;
    EXPECT_EQ(!Background(100, 0), row.above) << "clip type " << row.clip;
    EXPECT_EQ(gDebug130598ObjetsDessines, row.counted);
    // The cuts lie above the plane and are drawn without the clip plane, in every clip type.
    EXPECT_FALSE(Background(-100, 70)) << "clip type " << row.clip << " " << std::hex << Pixel(-100, 70);
    EXPECT_FALSE(Background(100, 70)) << "clip type " << row.clip << " " << std::hex << Pixel(100, 70);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
  }
}

TEST_F(DisplayListsTest, AFarToolPointLeavesNearFacesHidingEachOther)
{
  // The farther face first: should the depth range lose a unit, the nearer one would not be drawn over it.
  Add(-50, -50, 0, 0xFF0000);
  Add(-50, -50, 1, 0x0000FF);
  struct FarTool : ActiveToolPoint {
    bool GetLastPnt3(BaseDD*, XPoint3& p) override
    {
      p = XPoint3(1e20, 1e20, 1e20);
      return true;
    }
  } tool;
  ActiveToolPoint* previous = ActiveToolPointRegistration::Set(&tool);
  t->base.FlushGL(d.get());
  ActiveToolPointRegistration::Set(previous);
  const platform::PackedColor p = Pixel(0, 0);
  EXPECT_GT(p & 0xFF, (p >> 16) & 0xFF) << "the nearer, blue face shows: " << std::hex << p;
}

TEST_F(DisplayListsTest, TheSegmentsModeDrawsLinesWithoutLightAndTheFacesModeLights)
{
  Add(-150, -50, 0);
  struct Row {
    std::int32_t mode;
    GLint polygonMode;
    bool lit;
  };
  for (const Row& row : {Row{1, GL_LINE, false}, Row{2, GL_FILL, true}}) {
    d->SetModeOpenGL(row.mode);
    t->base.FlushGL(d.get());
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], row.polygonMode) << "mode " << row.mode;
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) != 0, row.lit) << "mode " << row.mode;
  }
}

TEST_F(DisplayListsTest, ARedrawBuildsListsAndItsEndShowsTheFrame)
{
  Add(-150, -50, 0);
  d->BeginDrawing(1);
  t->base.Trace(d.get(), nullptr, 1);
  Counted(1, 1);
  EXPECT_EQ(t->base.IsDisplayListStale(), 0);
  d->EndDrawing(&t->base);
  ASSERT_NE(d->GetSurface().glContext->ShownFrame(), nullptr);
  EXPECT_FALSE(Background(-100, 0));
  EXPECT_NE(t->base.GetGridDisplayList(), 0u);
  EXPECT_NE(t->base.GetReticuleDisplayList(), 0u);
  EXPECT_NE(t->base.GetBoxDisplayList(), 0u);

  // While a tool draws through OpenGL, frames are skipped.
  d->SetOverlayGL(1);
  EXPECT_EQ(t->base.FlushGL(d.get()), 1);
  Counted(0, 0);
  d->SetOverlayGL(0);
}

// Every pixel of the last frame shown.
std::vector<platform::PackedColor> ShownPixels(TDessin& d)
{
  const platform::OffscreenImage* frame = d.GetSurface().glContext->ShownFrame();
  std::vector<platform::PackedColor> pixels;
  for (int y = 0; y < frame->Height(); ++y)
    for (int x = 0; x < frame->Width(); ++x)
      pixels.push_back(frame->PixelAt(x, y));
  return pixels;
}

// A blue cross-hair through model point (x, y) across the view, at the ground's depth or at height z.
void CompileCross(BaseDD& base, TDessin& d, double x, double y, double z = 0.0)
{
  base.CompileReticuleGL(&d, [&] {
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3d(-300.0, y + 0.5, z);
    glVertex3d(300.0, y + 0.5, z);
    glVertex3d(x + 0.5, -300.0, z);
    glVertex3d(x + 0.5, 300.0, z);
    glEnd();
  });
}

TEST_F(DisplayListsTest, APointerMoveShowsTheKeptFrameWithTheCrossHairAsAWholeFrameWould)
{
  // A square on the ground the cross-hair crosses at its depth, and one above that hides it.
  Add(-150, -100, 0, 0xFF0000);
  Add(20, 20, 10, 0x00C000);
  CompileCross(t->base, *d, -120, -80);
  ASSERT_EQ(t->base.FlushGL(d.get()), 1);
  const auto before = ShownPixels(*d);

  CompileCross(t->base, *d, 60, 50);
  ASSERT_EQ(FlushFeedbackGL(t->base, d.get()), 1);
  const auto moved = ShownPixels(*d);
  EXPECT_EQ(Pixel(-130, 50), 0x0000FFu) << "the cross-hair at its new place";
  EXPECT_EQ(Pixel(60, -120), 0x0000FFu) << "over the ground square, at its depth";
  EXPECT_NE(Pixel(60, 80), 0x0000FFu) << "hidden under the square above the ground";
  EXPECT_FALSE(Background(60, 80));
  EXPECT_TRUE(Background(-180, -80)) << "gone from its old place";
  ASSERT_EQ(t->base.FlushGL(d.get()), 1);
  EXPECT_TRUE(ShownPixels(*d) == moved) << "a whole frame with the cross-hair at the new place";
  EXPECT_FALSE(before == moved);

  // The move did not replay the model: with its list emptied behind the frame's back, the kept frame
  // still shows it.
  glNewList(t->base.GetModelDisplayList(), GL_COMPILE);
  glEndList();
  CompileCross(t->base, *d, -120, -80);
  ASSERT_EQ(FlushFeedbackGL(t->base, d.get()), 1);
  EXPECT_TRUE(ShownPixels(*d) == before) << "the kept model with the cross-hair back where it was";
  // A list compiled since (an element added) makes the move draw the whole frame.
  Add(-150, 60, 0, 0xFF00FF);
  CompileCross(t->base, *d, -120, -80);
  ASSERT_EQ(FlushFeedbackGL(t->base, d.get()), 1);
  EXPECT_FALSE(Background(-100, 110)) << "the added square";
  EXPECT_FALSE(Background(-100, -50)) << "the model drawn again from its lists";
}

TEST_F(DisplayListsTest, AMovedCrossHairShowsWhereTheLastOneLayNearerTheEye)
{
  // The kept frame's depth is the model's alone: the last cross-hair, above the ground and so nearer
  // the eye, must not hide the new one on the ground where their lines cross.
  Add(-150, -100, 0, 0xFF0000);
  Add(20, 20, 10, 0x00C000);
  CompileCross(t->base, *d, -120, -80, 8);
  ASSERT_EQ(t->base.FlushGL(d.get()), 1);
  for (int move = 0; move < 2; ++move) {
    CompileCross(t->base, *d, 60, -20);
    ASSERT_EQ(FlushFeedbackGL(t->base, d.get()), 1);
    EXPECT_EQ(Pixel(-120, -20), 0x0000FFu) << "across the last vertical line, move " << move;
    EXPECT_EQ(Pixel(60, -80), 0x0000FFu) << "across the last horizontal line, move " << move;
    EXPECT_EQ(Pixel(-130, -80), Pixel(-100, -50)) << "the ground square where the last cross-hair lay, move " << move;
    CompileCross(t->base, *d, -120, -80, 8);
    ASSERT_EQ(FlushFeedbackGL(t->base, d.get()), 1);
  }
}

// Every pixel of the view's own image, where the frames are shown.
std::vector<platform::PackedColor> ViewPixels(platform::TView& view)
{
  const platform::OffscreenImage* image = view.GetBackingImage();
  std::vector<platform::PackedColor> pixels;
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x)
      pixels.push_back(image->PixelAt(x, y));
  return pixels;
}

TEST_F(DisplayListsTest, MovesThatCopyBackOnlyWhereTheFeedbackLayLeaveNoTrail)
{
  // A cross-hair, a slanting rubber band from a fixed corner and a snap marker, moved in jumps across
  // the view: each move copies back and reads only the bands the last and the new feedback cover, and
  // after them all the frame and the view show what a whole frame shows.
  Add(-150, -100, 0, 0xFF0000);
  Add(20, 20, 10, 0x00C000);
  auto compile = [&](double x, double y) {
    t->base.CompileReticuleGL(d.get(), [&] {
      glColor3f(0.0f, 0.0f, 1.0f);
      glBegin(GL_LINES);
      glVertex3d(-300.0, y + 0.5, 0.0);
      glVertex3d(300.0, y + 0.5, 0.0);
      glVertex3d(x + 0.5, -300.0, 0.0);
      glVertex3d(x + 0.5, 300.0, 0.0);
      glVertex3d(-180.5, -130.5, 0.0);
      glVertex3d(x + 0.5, y + 0.5, 0.0);
      glEnd();
      glPointSize(5.0f);
      glBegin(GL_POINTS);
      glVertex3d(x + 10.5, y + 10.5, 0.0);
      glEnd();
      glPointSize(1.0f);
    });
  };
  compile(-120, -80);
  ASSERT_EQ(t->base.FlushGL(d.get()), 1);
  const std::pair<double, double> moves[] = {{60, -50}, {-185, 135}, {170, -130}, {-20, 90}, {-120, -80}};
  for (auto [x, y] : moves) {
    compile(x, y);
    ASSERT_EQ(FlushFeedbackGL(t->base, d.get()), 1);
    EXPECT_FALSE(d->GetSurface().glContext->SwappedAreas().empty()) << "a move to " << x << ", " << y
                                                                     << " read the whole frame";
    EXPECT_EQ(Pixel(x + 10, y + 10), 0x0000FFu) << "the marker at " << x << ", " << y;
  }
  const auto moved = ShownPixels(*d);
  EXPECT_TRUE(ViewPixels(*view) == moved) << "the view shows the frame";
  ASSERT_EQ(t->base.FlushGL(d.get()), 1);
  EXPECT_TRUE(ShownPixels(*d) == moved) << "the moves left a trail of an earlier feedback";
}

TEST_F(DisplayListsTest, WithoutAContextNothingIsBuiltAndTheStaleFlagsStay)
{
  TDessin orphan;
  ASSERT_EQ(orphan.ITDessinDevice(nullptr, 0, 0), 0);
  Add(-150, -50, 0);
  EXPECT_EQ(t->base.CreerGL(&orphan), 0);
  EXPECT_EQ(t->base.FlushGL(&orphan), 0);
  Counted(0, 0);
  EXPECT_EQ(t->base.IsDisplayListStale(), 1);
  EXPECT_EQ(t->base.IsGridListStale(), 1);
}

// Document settings of the view: its grid and its OpenGL settings, owned by the test.
class SettingsHost : public DrawingHost {
public:
  SettingsHost() : previous_(DrawingHostRegistration::Set(this))
  {
    prefs.fTrame = &grid;
    prefs.fOpenGLParam = &light;
    grid.fPasX.Set(50.0);
    grid.fPasY.Set(50.0);
  }
  ~SettingsHost() override
  {
    prefs.fTrame = nullptr;
    prefs.fOpenGLParam = nullptr;
    DrawingHostRegistration::Set(previous_);
  }
  SettingsHost(const SettingsHost&) = delete;
  SettingsHost& operator=(const SettingsHost&) = delete;
  PreferenceDoc* GetPreferences(platform::TView*) override { return &prefs; }

  Trame grid;
  OpenGLParam light;
  PreferenceDoc prefs;

private:
  DrawingHost* previous_;
};

// The view of a document with settings.
class DisplayListsSettingsTest : public DisplayListsTest {
protected:
  SettingsHost host;
};

TEST_F(DisplayListsSettingsTest, TheGridListIsCompiledOnceTheListExistsAndShownWhenTheGridIs)
{
  host.grid.fAffiche = 1;
  t->base.CreerTrameGL(&host.grid, d.get());
  EXPECT_EQ(t->base.IsGridListStale(), 1) << "no grid list before the first frame";
  auto shownPixels = [&] {
    int n = 0;
    for (int x = -190; x < 190; x += 5)
      for (int y = -140; y < 140; y += 5)
        n += Background(x, y) ? 0 : 1;
    return n;
  };
  t->base.FlushGL(d.get());
  EXPECT_EQ(t->base.IsGridListStale(), 0);
  EXPECT_NE(t->base.GetGridDisplayList(), 0u);
  EXPECT_GT(shownPixels(), 20) << "the nodes every 50 units";
  host.grid.fAffiche = 0;
  t->base.FlushGL(d.get());
  EXPECT_EQ(shownPixels(), 0) << "an empty database with the grid hidden shows nothing";
}

TEST_F(DisplayListsSettingsTest, TheLightDirectionIsAGreySegmentToTheOrigin)
{
  // Elements above and below the ground give the depth range room for the light's segment.
  Add(-190, 100, -100);
  Add(100, 100, 100);
  d->SetModeOpenGL(1);
  host.light.fDirl = 1;
  t->base.FlushGL(d.get());
  // The light lies at (-1, -3, 2) million: its segment passes through (-10, -30) near the origin,
  // mid-grey smoothed into the white background.
  const platform::PackedColor p = Pixel(-10, -30);
  EXPECT_FALSE(Background(-10, -30));
  EXPECT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == (p >> 16)) << "grey: " << std::hex << p;
  EXPECT_GE(p & 0xFF, 0x7Fu) << std::hex << p;
  host.light.fDirl = 0;
  t->base.SetDisplayListStale(1);
  t->base.FlushGL(d.get());
  EXPECT_TRUE(Background(-10, -30));
}

}  // namespace
}  // namespace kuvtest
