// The OpenGL drawing procedures under Xvfb and Mesa, read back with glReadPixels and OpenGL's feedback
// mode: stipples, the grey rule, materials, faces by mode, textured faces, arcs, circles, stroke texts
// and the lighting of the faces mode.
#include "drawing/ProcDessinGL.h"

#include "GLDessinFixture.h"
#include "database/ViewParams.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kuvtest {
namespace {

// Red sits in bits 16 to 23, green in bits 8 to 15 and blue in the low byte.
constexpr std::uint32_t kRedColour = 0xFF0000;

// The pixels of row y from x = 0, red or not.
std::vector<bool> RedRow(int y, int count)
{
  // Four bytes a pixel keep each row a multiple of four bytes long, so OpenGL's default pack
  // alignment adds no padding.
  std::vector<GLubyte> rgba(static_cast<std::size_t>(count) * 4);
  glReadPixels(0, y, count, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<bool> red;
  // The white background also has a red component of 255, so it is the zero green that tells a red
  // pixel apart.
  for (int i = 0; i < count; ++i)
    red.push_back(rgba[i * 4] == 255 && rgba[i * 4 + 1] == 0);
  return red;
}

using ProcGLTest = GLDessinFixture;

TEST_F(ProcGLTest, EachLineTypeStrokesItsStippleFromTheFirstPixel)
{
  // The stipples of line types 0 to 15 as the design gives them, and 16 (the empty pen) drawing nothing.
  const std::uint16_t table[17] = {0xFFFF, 0x00FF, 0x0F0F, 0x3FF9, 0x3FC9, 0x00FF, 0x5FFF, 0x57FF, 0x55FF,
                                   0x5FBF, 0x57DF, 0x55EF, 0x77FF, 0x777F, 0x0002, 0xC000, 0x0000};
  ProcDessinGL proc(d.get(), 2);
  for (std::uint32_t type = 0; type < 17; ++type) {
    PixelFrame();
    proc.ActionPlume(type, 0, kRedColour, 0);
    // The line runs along pixel centres at y = 100.5 and starts at x = 0. OpenGL restarts the
    // stipple for each separate segment and takes the lowest bit first, so bit 0 falls on pixel 0.
    // For type 1, 0x00FF gives pixels 0 to 7 red and 8 to 15 white, and the 32 pixels read hold
    // two repeats.
    proc.ActionSeg(XPoint3(0, 100.5, 0), XPoint3(64, 100.5, 0));
    const std::vector<bool> row = RedRow(100, 32);
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(row[x], ((table[type] >> (x % 16)) & 1) != 0) << "line type " << type << " pixel " << x;
  }
  // A width of 1 doubles the repeat: type 1 gives 16 pixels on, 16 off.
  PixelFrame();
  proc.ActionPlume(1, 1, kRedColour, 0);
  // Set after the pen, so that the line is one pixel thick whatever width the pen chose; only the
  // stretched stipple is being checked.
  glLineWidth(1.0f);
  proc.ActionSeg(XPoint3(0, 100.5, 0), XPoint3(64, 100.5, 0));
  const std::vector<bool> row = RedRow(100, 32);
  for (int x = 0; x < 32; ++x)
    EXPECT_EQ(row[x], x < 16) << "pixel " << x;
}

TEST_F(ProcGLTest, BlackDrawsLightGreyInFacesModeOnlyAndTheSegmentsModeMaterialIsScaled)
{
  struct Row {
    std::int32_t mode;
    std::uint32_t colour;
    std::array<GLubyte, 4> pixel;
  };
  ProcDessinGL faces(d.get(), 2);
  ProcDessinGLS segments(d.get(), 1);
  // Only black is replaced, and only in mode 2, where it reads back as 239 grey; blue passes
  // through unchanged. PixelFrame has turned lighting off, so the pixels show the pen's colour
  // itself.
  for (const Row& row : {Row{2, 0x000000, {239, 239, 239, 255}}, Row{1, 0x000000, {0, 0, 0, 255}},
                         Row{2, 0x0000FF, {0, 0, 255, 255}}, Row{1, 0xFF0000, {255, 0, 0, 255}}}) {
    PixelFrame();
    ProcDessinGL& proc = row.mode == 2 ? faces : segments;
    proc.ActionPlume(0, 0, row.colour, 0);
    proc.ActionSeg(XPoint3(0, 10.5, 0), XPoint3(100, 10.5, 0));
    EXPECT_EQ(ReadPixel(50, 10), row.pixel) << "mode " << row.mode << " colour " << row.colour;
  }
  // The material's components run from 0 to 1 like the colour's, not to 65535.
  segments.ActionPlume(0, 0, 0xFF8000, 0);
  // The material is read back from the context, so this must follow the segments pen directly:
  // another pen could overwrite it. Green 0x80 becomes 128 / 255, about 0.502.
  GLfloat diffuse[4] = {};
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
  EXPECT_NEAR(diffuse[1], 0x80 / 255.0, 1e-6);
  EXPECT_FLOAT_EQ(diffuse[2], 0.0f);
  EXPECT_FLOAT_EQ(diffuse[3], 0.5f);
}

TEST_F(ProcGLTest, FacesDrawInFacesModeOnly)
{
  ProcDessinGL faces(d.get(), 2);
  ProcDessinGLS segments(d.get(), 1);
  // The segments procedure goes first and must leave both sample points white. PixelFrame clears
  // before each pass, so nothing the other procedure drew can be mistaken for its result.
  for (ProcDessinGL* proc : {static_cast<ProcDessinGL*>(&segments), &faces}) {
    PixelFrame();
    proc->ActionPlume(0, 0, kRedColour, 0);
    proc->ActionFac3(XPoint3(10, 10, 0), XPoint3(100, 10, 0), XPoint3(10, 100, 0));
    proc->ActionFac4(XPoint3(200, 10, 0), XPoint3(300, 10, 0), XPoint3(300, 100, 0), XPoint3(200, 100, 0));
    const bool drawn = proc == &faces;
    EXPECT_EQ(ReadPixel(30, 30) == kRed, drawn) << "triangle, mode " << proc->GetMode();
    EXPECT_EQ(ReadPixel(250, 50) == kRed, drawn) << "quadrilateral, mode " << proc->GetMode();
  }
}

TEST_F(ProcGLTest, APatternTexturesFacesFromItsOwnTextureObjectReplayedFromAList)
{
  ProcDessinGL proc(d.get(), 2);
  EXPECT_EQ(proc.GetTexture(2), 0u) << "no texture before they are prepared";
  proc.PrepareTextures();
  std::vector<std::uint32_t> names;
  for (std::uint32_t p = 0; p < 14; ++p) {
    names.push_back(proc.GetTexture(p));
    // OpenGL reports a name as a texture only once it has been bound, so this proves more than
    // that a name was reserved.
    EXPECT_TRUE(glIsTexture(names.back())) << "pattern " << p;
  }
  // std::unique drops only neighbouring duplicates, so the names have to be sorted first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "one object per pattern";

  // 625 model units a pixel: a pattern pixel of 5000 units covers 8 pixels.
  PixelFrame(625.0);
  const GLuint list = glGenLists(1);
  // GL_COMPILE records without drawing, so the face first appears at glCallList, after the pen has
  // moved on to pattern 5. If the list relied on the texture bound at replay, the checks below
  // would meet pattern 5.
  glNewList(list, GL_COMPILE);
  proc.ActionPlume(0, 0, 0xFFFFFF, 2);
  proc.ActionNormal(XVecteur3(0, 0, 1));
  proc.ActionFac4T(XPoint3(0, 0, 0), XPoint3(400 * 625, 0, 0), XPoint3(400 * 625, 300 * 625, 0),
                   XPoint3(0, 300 * 625, 0));
  glEndList();
  // Another pattern for the procedure afterwards: the list keeps the texture it bound.
  proc.ActionPlume(0, 0, 0xFFFFFF, 5);
  glCallList(list);
  auto dark = [](int x, int y) {
    const auto p = ReadPixel(x, y);
    // Half a pixel off a texel's centre, linear filtering mixes in a sixteenth of each neighbour.
    EXPECT_TRUE(p[0] < 64 || p[0] > 192) << "a texel's own tone at " << x << "," << y << ": " << int(p[0]);
    return p[0] < 128;
  };
  // Pattern 2 is a checkerboard of single pixels.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      // Each pattern pixel covers 8 screen pixels, so the first spans 0 to 7 and is sampled at 4,
      // half a pixel from its centre. One step of 8 sideways must change the tone and a diagonal
      // step must keep it.
      const int x = 8 * i + 4;
      const int y = 8 * j + 4;
      EXPECT_NE(dark(x, y), dark(x + 8, y)) << x << "," << y;
      EXPECT_EQ(dark(x, y), dark(x + 8, y + 8)) << x << "," << y;
    }
  // Filtering takes the same share from each tone and gives it to the other, so the sum stays 17 +
  // 238 = 255; the allowance of 2 covers rounding.
  EXPECT_NEAR(ReadPixel(4, 4)[0] + ReadPixel(12, 4)[0], 17 + 238, 2) << "the two tones of the pattern, mixed alike";

  // Pattern 0 leaves the face untextured, in its colour.
  PixelFrame(625.0);
  // The pen last chose pattern 5, so pattern 0 has to switch texturing off itself, or the face
  // would come out patterned and not plain white.
  proc.ActionPlume(0, 0, 0xFFFFFF, 0);
  proc.ActionFac4T(XPoint3(0, 0, 0), XPoint3(400 * 625, 0, 0), XPoint3(400 * 625, 300 * 625, 0),
                   XPoint3(0, 300 * 625, 0));
  EXPECT_EQ(ReadPixel(4, 4), kWhite);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  glDeleteLists(list, 1);
}

TEST_F(ProcGLTest, TheTextureFrameFollowsTheLastNormalAndTheFirstPenBuildsThePixels)
{
  ProcDessinGL proc(d.get(), 2);
  EXPECT_TRUE(proc.IsTextureStale());
  proc.ActionPlume(0, 0, kRedColour, 0);
  EXPECT_EQ(proc.GetTexels(), ProcDessinGL::PatternTexels(0)) << "the first pen builds pattern 0's pixels";
  proc.ActionNormal(XVecteur3(0, 0, 1));
  // Drawing a face is what brings the texture frame up to date; the normal alone only marks it
  // stale.
  proc.ActionFac4(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(1, 1, 0), XPoint3(0, 1, 0));
  EXPECT_FALSE(proc.IsTextureStale());
  for (const XVecteur3& axis : {proc.GetTextureS(), proc.GetTextureT()}) {
    // An axis of length 1 / 40000 makes the pattern repeat every 40000 model units, which is eight
    // pattern pixels of 5000 units.
    EXPECT_NEAR(axis.Norme(), 1.0 / 40000.0, 1e-15);
    EXPECT_NEAR(axis.z, 0.0, 1e-15) << "in the plane of the face";
  }
  EXPECT_NEAR(proc.GetTextureS() * proc.GetTextureT(), 0.0, 1e-15);
  proc.ActionNormal(XVecteur3(1, 0, 0));
  // The new normal leaves the old axes in place until the next face, so they may be read only
  // after a face has been drawn. With the normal along x, the new axes then have no x component.
  EXPECT_TRUE(proc.IsTextureStale());
  proc.ActionFac4(XPoint3(0, 0, 0), XPoint3(0, 1, 0), XPoint3(0, 1, 1), XPoint3(0, 0, 1));
  EXPECT_NEAR(proc.GetTextureS().x, 0.0, 1e-15);
  EXPECT_NEAR(proc.GetTextureT().x, 0.0, 1e-15);
}

TEST_F(ProcGLTest, ArcsTakeOneStepPerTenDegreesAtLeastOneAndCirclesThirtySixClosed)
{
  PixelFrame();
  ProcDessinGL proc(d.get(), 2);
  const XPoint3 c(200, 150, 0);
  auto at = [&](double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return XPoint3(c.x + 100 * std::cos(a), c.y + 100 * std::sin(a), 0);
  };
  struct Row {
    double sweep;
    std::size_t steps;
  };
  // The sweep divided by ten is rounded to the nearest whole number and raised to 1 if need be:
  // 14.9 gives 1, 15.1 gives 2, 273 gives 27, and 4.9 would round to 0.
  for (const Row& row : {Row{90, 9}, Row{3, 1}, Row{4.9, 1}, Row{273, 27}, Row{14.9, 1}, Row{15.1, 2}}) {
    const auto lines = FeedbackLines([&] { proc.ActionArc(at(0), at(row.sweep), at(row.sweep / 2)); });
    EXPECT_EQ(lines.size(), row.steps) << "sweep " << row.sweep;
    ASSERT_FALSE(lines.empty());
    // The last step must land on the arc's end even when the sweep is no multiple of ten. Feedback
    // gives window coordinates, which equal model units under PixelFrame.
    EXPECT_NEAR(lines.back()[2], at(row.sweep).x, 1e-3);
    EXPECT_NEAR(lines.back()[3], at(row.sweep).y, 1e-3);
  }
  // The middle point decides the way round: the other way is 270 degrees.
  EXPECT_EQ(FeedbackLines([&] { proc.ActionArc(at(0), at(90), at(200)); }).size(), 27u);

  const auto circle = FeedbackLines([&] { proc.ActionCer(at(10), at(130), at(250)); });
  ASSERT_EQ(circle.size(), 36u);
  // Exact equality is intended: the circle must close on its first vertex without a rounding gap.
  EXPECT_EQ(circle.front()[0], circle.back()[2]);
  EXPECT_EQ(circle.front()[1], circle.back()[3]);
  for (const auto& l : circle)
    EXPECT_NEAR(std::hypot(l[0] - c.x, l[1] - c.y), 100.0, 1e-3);
}

TEST_F(ProcGLTest, TextIsScaledByItsHeightVectorAloneAndNeedsBothVectors)
{
  PixelFrame();
  ProcDessinGL proc(d.get(), 2);
  auto bounds = [&](const XVecteur3& height, const XVecteur3& width) {
    const auto lines =
        FeedbackLines([&] { proc.ActionTxt(XPoint3(50, 50, 0), height, width, 0.0, 0.0, "H"); });
    // The box starts inside out, so the first endpoint replaces all four limits. Each line holds
    // two endpoints, x at index k and y at k + 1.
    std::array<float, 4> b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& l : lines)
      for (int k = 0; k < 4; k += 2) {
        b[0] = std::min(b[0], l[k]);
        b[1] = std::min(b[1], l[k + 1]);
        b[2] = std::max(b[2], l[k]);
        b[3] = std::max(b[3], l[k + 1]);
      }
    return std::make_pair(lines.size(), b);
  };
  // At this height a capital is 100 units tall, so an H standing on y = 50 reaches 150; the halved
  // vector further down reaches 50 + 50 = 100.
  const auto [count, box] = bounds(XVecteur3(0, 119.05, 0), XVecteur3(1, 0, 0));
  EXPECT_EQ(count, 3u) << "two uprights and a bar";
  EXPECT_NEAR(box[1], 50.0, 1e-3) << "on the baseline";
  EXPECT_NEAR(box[3], 150.0, 1e-3) << "capitals are 100 of the 119.05 units";
  EXPECT_EQ(bounds(XVecteur3(0, 119.05, 0), XVecteur3(1000, 0, 0)).second, box) << "a longer width vector";
  const auto [halfCount, half] = bounds(XVecteur3(0, 59.525, 0), XVecteur3(1, 0, 0));
  EXPECT_NEAR(half[3], 100.0, 1e-3);
  // A zero height or a zero width vector draws nothing at all, although the width's length is
  // otherwise ignored.
  EXPECT_EQ(bounds(XVecteur3(0, 0, 0), XVecteur3(1, 0, 0)).first, 0u);
  EXPECT_EQ(bounds(XVecteur3(0, 100, 0), XVecteur3(0, 0, 0)).first, 0u);
  GLint depth = 0;
  // Depth 1 is the base matrix alone, so each push has been matched, also in the calls that drew
  // no text.
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1) << "the text's matrix is popped";
}

TEST_F(ProcGLTest, LightingOfTheFacesModeFollowsTheSettingsAndTheScale)
{
  PixelFrame();
  OpenGLParam params;
  // OpenGL transforms a light's position by the modelview matrix in force when it is set.
  // PixelFrame has loaded the identity, so the position reads back below exactly as given.
  SetLighting(&params, d.get());
  // The default view shows 1/5000 pixel per unit: k = 2 / 5000.
  const double k = 2.0 / 5000.0;
  GLfloat v[4] = {};
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
  // The strength follows the scale: 0.2 × 0.0004 = 0.00008. The linear attenuation goes the other
  // way, 0.025 / 0.0004 / 100000 = 0.000625.
  EXPECT_NEAR(v[0], 0.2 * k, 1e-9);
  glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
  EXPECT_FLOAT_EQ(v[0], 0.5f);
  glGetLightfv(GL_LIGHT0, GL_POSITION, v);
  EXPECT_EQ((std::array<GLfloat, 4>{v[0], v[1], v[2], v[3]}), (std::array<GLfloat, 4>{-1e6f, -3e6f, 2e6f, 0.0f}));
  glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, v);
  EXPECT_NEAR(v[0], 0.025 / k / 100000.0, 1e-6);
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
  EXPECT_NEAR(v[0], 0.2 * k, 1e-9);
  for (GLenum cap : {GL_LIGHT0, GL_LIGHTING, GL_COLOR_MATERIAL, GL_LINE_SMOOTH})
    EXPECT_TRUE(glIsEnabled(cap)) << cap;

  params.fAtInfinity = 0;
  SetLighting(&params, d.get());
  glGetLightfv(GL_LIGHT0, GL_POSITION, v);
  // The fourth component decides the kind of light: 0 makes the position a direction, 1 a real
  // place.
  EXPECT_EQ(v[3], 1.0f) << "a light at a point";
}

TEST_F(ProcGLTest, TheDrawingsSegmentsAndProceduresFollowTheDisplayMode)
{
  PixelFrame();
  // DrawSeg is given no colour, so the line takes OpenGL's current one, set here.
  glColor3f(1.0f, 0.0f, 0.0f);
  d->DrawSeg(XPoint3(0, 50.5, 0), XPoint3(400, 50.5, 0), 1);
  EXPECT_EQ(ReadPixel(200, 50), kRed) << "a model segment drawn as an OpenGL line";

  struct Row {
    std::int32_t mode;
    std::int32_t kind;
  };
  // Modes 0 and 1 both report kind 1, so GetMode cannot tell them apart and the casts have to. The
  // segments procedure is itself a ProcDessinGL, which is why the first cast succeeds for modes 1
  // and 2 alike.
  for (const Row& row : {Row{0, 1}, Row{1, 1}, Row{2, 2}}) {
    d->SetModeOpenGL(row.mode);
    ProcDessin* proc = d->GetProcDessin();
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->GetMode(), row.kind) << "mode " << row.mode;
    EXPECT_EQ(dynamic_cast<ProcDessinGL*>(proc) != nullptr, row.mode != 0) << "mode " << row.mode;
    EXPECT_EQ(dynamic_cast<ProcDessinGLS*>(proc) != nullptr, row.mode == 1) << "mode " << row.mode;
    EXPECT_EQ(proc->GreenFirst(), row.mode != 0);
  }
}

}  // namespace
}  // namespace kuvtest
