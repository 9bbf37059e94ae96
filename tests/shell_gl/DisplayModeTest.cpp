// A document's drawing view in an OpenGL display mode under Xvfb and Mesa: the user box and the
// pointer feedback show through the display lists, read back with glReadPixels, and a hidden-line
// result drawn into the view's picture stays there.
#include "database/BaseDD.h"
#include "database/Photo.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "shell_qt/NewDocument.h"
#include "platform/framework/Document.h"
#include "platform/graphics/GL.h"
#include "platform/graphics/Port.h"
#include "shell/Fonction.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include <QApplication>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kuvtest {
namespace {

// Where the pixels that differ from the frame's corner lie, and how many there are.
struct Footprint {
  int count = 0;
  int left = 0;
  int right = 0;
  int bottom = 0;
  int top = 0;
};

// Reads the current context's whole frame with glReadPixels; rows from the bottom.
Footprint ReadFootprint(int width, int height)
{
  std::vector<std::array<GLubyte, 4>> rgba(static_cast<std::size_t>(width) * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const auto background = rgba.front();
  Footprint f{0, width, -1, height, -1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (rgba[static_cast<std::size_t>(y) * width + x] != background) {
        ++f.count;
        f.left = std::min(f.left, x);
        f.right = std::max(f.right, x);
        f.bottom = std::min(f.bottom, y);
        f.top = std::max(f.top, y);
      }
  return f;
}

// The colour of one pixel of the current context's frame; rows from the bottom.
std::array<GLubyte, 3> FramePixel(int x, int y)
{
  std::array<GLubyte, 4> rgba{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return {rgba[0], rgba[1], rgba[2]};
}

TEST(DisplayMode, InModeTwoTheUserBoxShowsThroughTheDisplayLists)
{
  ASSERT_TRUE(platform::OpenGLAvailable()) << "no OpenGL: is the test running under an X server?";
  TApplicationKuV application;
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  TKuVView* view = doc->GetDrawingView();
  ASSERT_NE(view, nullptr);
  BaseDD* base = doc->GetBase();
  ASSERT_NE(base, nullptr);
  if (PreferenceDoc* prefs = doc->GetPreferences(); prefs != nullptr && prefs->fTrame != nullptr)
    prefs->fTrame->fAffiche = 0;

  // A box 200 x 100 around the origin, seen from above at one pixel per unit, the origin at the centre.
  AnnexParam& annex = base->GetAnnexParam();
  annex.fBoite1 = XPoint3(-100, -50, 0);
  annex.fBoite2 = XPoint3(100, 50, 10);
  base->SetBoiteVisible(1);
  TDessin* drawing = view->GetDessin();
  drawing->SetModeOpenGL(2);
  view->SetDrawArea(false);
  drawing->SetPhoto(0, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 1, XPoint2(0, 0)));
  drawing->SelectPhoto(0);
  ASSERT_EQ(drawing->UseOpenGL(), 2);
  ASSERT_NE(drawing->GetSurface().glContext, nullptr) << "the view's context is its drawing's";

  view->InvalidateAll(0, 1);
  view->Update();
  QApplication::processEvents();
  ASSERT_NE(base->GetBoxDisplayList(), 0u) << "the box is compiled into its list";
  ASSERT_TRUE(drawing->GetSurface().glContext->MakeCurrent());
  EXPECT_EQ(glIsList(base->GetBoxDisplayList()), GL_TRUE);

  const platform::VPoint size = view->GetSize();
  const int cx = size.h / 2;
  const int cy = size.v / 2;
  const Footprint shown = ReadFootprint(size.h, size.v);
  ASSERT_GT(shown.count, 0) << "the box shows";
  EXPECT_NEAR(shown.left, cx - 100, 2);
  EXPECT_NEAR(shown.right, cx + 100, 2);
  EXPECT_NEAR(shown.bottom, cy - 50, 2);
  EXPECT_NEAR(shown.top, cy + 50, 2);
  EXPECT_LT(shown.count, 4 * (300 + 6 * 10)) << "the edges only, not a filled box";

  // A frame that only replays the lists still shows the box; hidden, the list is passed over.
  const std::uint32_t draws = view->GetModelDraws();
  view->Flush();
  ASSERT_TRUE(drawing->GetSurface().glContext->MakeCurrent());
  EXPECT_EQ(view->GetModelDraws(), draws);
  const Footprint replayed = ReadFootprint(size.h, size.v);
  EXPECT_EQ(replayed.count, shown.count);
  EXPECT_EQ(replayed.left, shown.left);
  EXPECT_EQ(replayed.top, shown.top);
  base->SetBoiteVisible(0);
  view->Flush();
  ASSERT_TRUE(drawing->GetSurface().glContext->MakeCurrent());
  EXPECT_EQ(ReadFootprint(size.h, size.v).count, 0) << "a hidden box is not shown";

  EXPECT_TRUE(application.Quit());
  application.ProcessPostedCommands();
  EXPECT_TRUE(application.GetDocuments().empty());
  TKuvDoc_AtExit();
}

// An idle tool whose cross-hair is a horizontal stroke 160 units long through the point.
class StrokeTool : public Fonction {
public:
  using Fonction::Fonction;
  bool EstRepetitive() const override { return true; }
  void Reticule(XPoint3& p) override
  {
    ++calls;
    GetView()->GetDessin()->DrawSeg(XPoint3(p.x - 80, p.y, p.z), XPoint3(p.x + 80, p.y, p.z), 1);
  }
  int calls = 0;
};

TEST(DisplayMode, InAnOpenGLModeTheCrossHairIsAListReplayedWithoutRedrawingTheModel)
{
  ASSERT_TRUE(platform::OpenGLAvailable()) << "no OpenGL: is the test running under an X server?";
  StrokeTool* tool = nullptr;
  RegisterToolMaker(9998, [&tool](std::uint32_t c) {
    auto made = std::make_unique<StrokeTool>(c);
    tool = made.get();
    return made;
  });
  {
    TApplicationKuV application;
    TKuvDoc* doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(tool, nullptr);
    TKuVView* view = doc->GetDrawingView();
    BaseDD* base = doc->GetBase();
    if (PreferenceDoc* prefs = doc->GetPreferences(); prefs != nullptr && prefs->fTrame != nullptr)
      prefs->fTrame->fAffiche = 0;
    base->SetBoiteVisible(0);
    TDessin* drawing = view->GetDessin();
    drawing->SetModeOpenGL(2);
    view->SetDrawArea(false);
    drawing->SetPhoto(0, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 1, XPoint2(0, 0)));
    drawing->SelectPhoto(0);
    ASSERT_EQ(drawing->UseOpenGL(), 2);
    view->InvalidateAll(0, 1);
    view->Update();
    QApplication::processEvents();

    const platform::VPoint size = view->GetSize();
    const std::uint32_t draws = view->GetModelDraws();
    view->DoReticule(CLongPoint_AC{static_cast<std::int32_t>(size.v / 2), static_cast<std::int32_t>(size.h / 2)}, false);
    EXPECT_EQ(tool->calls, 1);
    EXPECT_EQ(view->GetModelDraws(), draws) << "a pointer move never redraws the model";
    ASSERT_NE(base->GetReticuleDisplayList(), 0u);
    ASSERT_TRUE(drawing->GetSurface().glContext->MakeCurrent());
    EXPECT_EQ(glIsList(base->GetReticuleDisplayList()), GL_TRUE);
    const Footprint stroke = ReadFootprint(size.h, size.v);
    ASSERT_GT(stroke.count, 0) << "the cross-hair shows";
    EXPECT_NEAR(stroke.right - stroke.left, 160, 3);
    EXPECT_LE(stroke.top - stroke.bottom, 2) << "one horizontal stroke";

    EXPECT_TRUE(application.Quit());
    application.ProcessPostedCommands();
    TKuvDoc_AtExit();
  }
  ClearToolMakers();
}

// The document's view in faces mode, seen from above at one pixel per unit, with the stroke tool
// active; the grid and the box hidden.
TKuVView* FacesView(TKuvDoc* doc)
{
  TKuVView* view = doc->GetDrawingView();
  if (PreferenceDoc* prefs = doc->GetPreferences(); prefs != nullptr && prefs->fTrame != nullptr)
    prefs->fTrame->fAffiche = 0;
  doc->GetBase()->SetBoiteVisible(0);
  TDessin* drawing = view->GetDessin();
  drawing->SetModeOpenGL(2);
  view->SetDrawArea(false);
  drawing->SetPhoto(0, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 1, XPoint2(0, 0)));
  drawing->SelectPhoto(0);
  view->InvalidateAll(0, 1);
  view->Update();
  QApplication::processEvents();
  return view;
}

TEST(DisplayMode, TheFeedbackIsDrawnThinInItsOwnPenWhateverTheSceneLeft)
{
  ASSERT_TRUE(platform::OpenGLAvailable()) << "no OpenGL: is the test running under an X server?";
  RegisterToolMaker(9998, [](std::uint32_t c) { return std::make_unique<StrokeTool>(c); });
  {
    TApplicationKuV application;
    TKuvDoc* doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    TKuVView* view = FacesView(doc);
    TDessin* drawing = view->GetDessin();
    ASSERT_EQ(drawing->UseOpenGL(), 2);
    const platform::VPoint size = view->GetSize();

    // What a wall's wide base line leaves in the context at the end of the scene: a green pen three
    // pixels wide, smoothed.
    ASSERT_TRUE(drawing->GetSurface().glContext->MakeCurrent());
    glColor3ub(0, 200, 0);
    glLineWidth(3.0f);
    glEnable(GL_LINE_SMOOTH);
    view->DoReticule(CLongPoint_AC{static_cast<std::int32_t>(size.v / 2), static_cast<std::int32_t>(size.h / 2)}, false);
    ASSERT_TRUE(drawing->GetSurface().glContext->MakeCurrent());
    const Footprint stroke = ReadFootprint(size.h, size.v);
    ASSERT_GT(stroke.count, 0) << "the feedback shows";
    EXPECT_EQ(stroke.top, stroke.bottom) << "one pixel wide, as the feedback's pen is";
    RGBColor pen;
    TDessinDevice::AdaptRgb(gPref != nullptr ? std::uint32_t(gPref->fCouleurReticule) : 0, &pen, 0);
    const std::array<GLubyte, 3> expected = {static_cast<GLubyte>(pen.red >> 8), static_cast<GLubyte>(pen.green >> 8),
                                             static_cast<GLubyte>(pen.blue >> 8)};
    EXPECT_EQ(FramePixel((stroke.left + stroke.right) / 2, stroke.bottom), expected)
        << "the cross-hair colour, unlit, not the scene's last pen";

    EXPECT_TRUE(application.Quit());
    application.ProcessPostedCommands();
    TKuvDoc_AtExit();
  }
  ClearToolMakers();
}

TEST(DisplayMode, AHiddenLineResultStaysInThePictureUntilTheModelIsDrawnAgain)
{
  ASSERT_TRUE(platform::OpenGLAvailable()) << "no OpenGL: is the test running under an X server?";
  RegisterToolMaker(9998, [](std::uint32_t c) { return std::make_unique<StrokeTool>(c); });
  {
    TApplicationKuV application;
    TKuvDoc* doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    TKuVView* view = FacesView(doc);
    TDessin* drawing = view->GetDessin();
    platform::OffscreenImage* picture = view->GetBackingImage();
    ASSERT_NE(picture, nullptr);
    const platform::VPoint size = view->GetSize();
    const int x = size.h / 4;
    const int y = size.v / 4;
    const platform::PackedColor frame = picture->PixelAt(x, y);

    // A result as a run leaves it: drawn into the view's picture, the drawing marked as showing it.
    const platform::PackedColor ink = frame == 0x000000 ? 0xFFFFFF : 0x000000;
    picture->GetPort().SetFillColor(ink);
    picture->GetPort().FillRect({x - 2.0, y - 2.0, x + 3.0, y + 3.0});
    drawing->SetPers(1);

    // Updates and pointer moves do not put the lists' frame over it.
    view->InvalidateAll(0, 0);
    view->Update();
    view->DoReticule(CLongPoint_AC{static_cast<std::int32_t>(size.v / 2), static_cast<std::int32_t>(size.h / 2)}, false);
    QApplication::processEvents();
    EXPECT_EQ(picture->PixelAt(x, y), ink) << "the result is still shown";
    EXPECT_EQ(drawing->GetModeOpenGL(), 2) << "the display mode is the document's again after the move";

    // Drawing the model again leaves the result for the lists' frame.
    view->InvalidateAll(0, 1);
    view->Update();
    QApplication::processEvents();
    EXPECT_EQ(drawing->IsPers(), 0);
    EXPECT_EQ(picture->PixelAt(x, y), frame) << "the model is shown again";

    EXPECT_TRUE(application.Quit());
    application.ProcessPostedCommands();
    TKuvDoc_AtExit();
  }
  ClearToolMakers();
}

}  // namespace
}  // namespace kuvtest
