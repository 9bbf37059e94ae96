// The OpenGL drawing procedures of the two OpenGL display modes, and the lighting of the faces mode.
#include "drawing/ProcDessinGL.h"
#include "drawing/ShadedColour.h"

#include "database/ElemBase.h"
#include "database/Photo.h"
#include "database/ViewParams.h"
#include "drawing/StrokeFont.h"
#include "drawing/TDessin.h"
#include "foundation/Constructions.h"
#include "foundation/XPlan.h"
#include "platform/system/Resources.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <numbers>

// Primitives become immediate-mode OpenGL calls, drawn with the state left by the calls before
// them: ActionPlume sets colour, width, stipple and current pattern, and ActionNormal sets the
// lighting normal. A new normal also marks the texture frame stale, and the next textured face
// rebuilds it through ResetBMP. Faces are textured only once PrepareTextures has made the texture
// objects; until then they are drawn plain. Arcs and circles become chords of about 10 degrees.
// SetLighting is separate and prepares the light and material state from the settings and the
// drawing's scale.
std::uint8_t gUseOpenGL = 1;

namespace {

constexpr std::uint32_t kPatternList = 1000;
// 10 degrees in radians.
constexpr double kArcStep = std::numbers::pi / 18.0;
// 36 steps of 10 degrees make the turn, and one more vertex closes it.
constexpr int kCircleVertices = 37;

constexpr std::uint16_t kStipples[] = {0xFFFF, 0x00FF, 0x0F0F, 0x3FF9, 0x3FC9, 0x00FF, 0x5FFF, 0x57FF, 0x55FF,
                                       0x5FBF, 0x57DF, 0x55EF, 0x77FF, 0x777F, 0x0002, 0xC000,
                                       // Line type 16 is the device's empty pattern: nothing is stroked.
                                       0x0000};

void Vertex(XPoint3 const& p)
{
  glVertex3d(p.x, p.y, p.z);
}

// The in-plane axes of the plane through the origin with normal n, each of length r.
void PlaneAxes(XVecteur3 const& n, double r, XVecteur3& X, XVecteur3& Y)
{
  // Only the directions are wanted, so the plane may pass through the origin wherever the figure
  // lies.
  const XPlan plane(XPoint3(0, 0, 0), n);
  plane.GetVecDir(X, Y);
  X.Normer(r);
  Y.Normer(r);
}

// The parameters of the arc from start through middle to end: centre, start angle 0 on axis X, step
// and step count. False when the three points are aligned.
struct ArcParam {
  XPoint3 centre;
  XVecteur3 X;
  XVecteur3 Y;
  double step = 0.0;
  int n = 0;
};

bool ArcParams(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle, ArcParam& a)
{
  if (CentreCercle3Pt(&start, &end, &middle, &a.centre) == 0)
    return false;
  // Perpendicular to the arc's plane. Its sign depends on the order of the points, which is why
  // the direction of Y is checked further down.
  const XVecteur3 normal = (start - middle) ^ (end - middle);
  const double r = (start - a.centre).Norme();
  if (normal.EstVide() || r == 0.0)
    return false;
  a.X = start - a.centre;
  // Perpendicular to X within the arc's plane, then brought to length r, so that centre + X cos t
  // + Y sin t runs along the circle from the start point.
  a.Y = normal ^ a.X;
  a.Y.Normer(r);
  auto angle = [&](XPoint3 const& P) {
    // X and Y have the same length, so the unscaled products still give the right angle. atan2
    // answers from -180 to 180 degrees, and negatives are moved up a turn so that angles can be
    // compared from the start point.
    const double t = std::atan2((P - a.centre) * a.Y, (P - a.centre) * a.X);
    return t < 0 ? t + 2 * std::numbers::pi : t;
  };
  // Turning from X towards Y must pass the middle point before the end.
  if (angle(middle) > angle(end))
    a.Y = -a.Y;
  // Measured after the possible flip, because the lambda reads the current Y. With the end at 90
  // degrees and the middle at 200, the flip makes them 270 and 160, and the sweep is 270.
  const double sweep = angle(end);
  // At least one step: an arc under 5 degrees is still drawn, as its chord.
  a.n = std::max(1, static_cast<int>(std::lround(sweep / kArcStep)));
  // The step is stretched or shrunk so that the last vertex falls on the end point: a sweep of 94
  // degrees gives 9 steps of about 10.44 degrees.
  a.step = sweep / a.n;
  return true;
}

}  // namespace

bool HasOpenGL()
{
  return gUseOpenGL != 0;
}

std::uint16_t StippleGL(std::uint32_t lineType)
{
  // The bound is the table's own size, 17 entries: type 16 still finds the empty pattern, and 17
  // falls back to type 0.
  return lineType < std::size(kStipples) ? kStipples[lineType] : kStipples[0];
}

ProcDessinGL::ProcDessinGL(TDessin* drawing, std::int32_t mode) : ProcDessin(drawing, mode)
{
  fGreenFirst = true;
}

ProcDessinGL::~ProcDessinGL() = default;

std::int32_t ProcDessinGL::ActionOnElem(ElemBase* e)
{
  return e != nullptr && e->Is(elemflag::kDisplayable) ? 1 : 0;
}

ProcDessinGL::Texels ProcDessinGL::PatternTexels(std::uint32_t n)
{
  Texels texels{};
  const auto patterns = platform::GetPatternList(kPatternList);
  // A number past the list gives eight zero rows, hence a texture of clear texels only.
  const std::array<std::uint8_t, 8> rows = n < patterns.size() ? patterns[n] : std::array<std::uint8_t, 8>{};
  for (int r = 0; r < kTextureSize; ++r) {
    for (int c = 0; c < kTextureSize; ++c) {
      // The most significant bit is the leftmost column.
      const bool set = (rows[r] >> (7 - c)) & 1;
      const auto& texel = set ? kTexelSet : kTexelClear;
      // OpenGL takes the first row of an image as the bottom one, so rows are written in reverse:
      // row 0, column 0 goes to byte (7 * 8 + 0) * 4 = 224, the start of the last texture row.
      std::copy(texel.begin(), texel.end(), texels.begin() + ((kTextureSize - 1 - r) * kTextureSize + c) * 4);
    }
  }
  return texels;
}

void ProcDessinGL::PenColour(std::uint32_t colour, bool blackToGrey, std::uint16_t rgb[3]) const
{
  RGBColor c;
  // The faces mode asks for the shaded adaptation, the segments mode for the device's own.
  if (blackToGrey)
    AdaptRgbShaded(colour, &c);
  else
    TDessinDevice::AdaptRgb(colour, &c, 0);
  rgb[0] = c.red;
  rgb[1] = c.green;
  rgb[2] = c.blue;
}

void ProcDessinGL::LineState(std::uint32_t lineType, std::uint32_t width)
{
  glEnable(GL_LINE_STIPPLE);
  // The repeat factor follows the line width, so dashes lengthen as lines thicken. Width 0 gives
  // factor 1, one pixel per bit.
  glLineStipple(static_cast<GLint>(width + 1), StippleGL(lineType));
}

void ProcDessinGL::ActionPlume(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour, std::uint32_t pattern)
{
  // The texels are rebuilt only when the pattern changes. fPattern is set here as well, since
  // ActionFac4T picks its texture object by it.
  if (pattern != fTexturePattern) {
    fTexturePattern = pattern;
    fPattern = pattern;
    fTexels = PatternTexels(pattern);
  }
  glLineWidth(static_cast<GLfloat>(width + 1));
  std::uint16_t rgb[3];
  PenColour(colour, true, rgb);
  glColor3us(rgb[0], rgb[1], rgb[2]);
  LineState(lineType, width);
}

std::int32_t ProcDessinGL::ActionPnt(XPoint3 const& p)
{
  glBegin(GL_POINTS);
  Vertex(p);
  glEnd();
  return 0;
}

std::int32_t ProcDessinGL::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  glBegin(GL_LINES);
  Vertex(a);
  Vertex(b);
  glEnd();
  return 0;
}

std::int32_t ProcDessinGL::ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  glBegin(GL_TRIANGLES);
  Vertex(a);
  Vertex(b);
  Vertex(c);
  glEnd();
  return 0;
}

std::int32_t ProcDessinGL::ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  // The base class sends ActionFac4T to ActionFac4, and here the call goes the other way.
  // ActionFac4T must therefore stay overridden, or the two would call each other without end.
  return ActionFac4T(a, b, c, d);
}

std::int32_t ProcDessinGL::ActionFac4T(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  if (fTextureStale)
    ResetBMP();
  const std::uint32_t texture = GetTexture(fPattern);
  // Pattern 0 is drawn plain even when it has a texture object.
  if (fPattern != 0 && texture != 0) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
  }
  glBegin(GL_QUADS);
  for (XPoint3 const* p : {&a, &b, &c, &d}) {
    // The axes have length 1 / kTextureSpan, so a point 80000 units along S gets coordinate 2, two
    // repetitions from the origin. Measuring from one common origin keeps the pattern continuous
    // across neighbouring faces of the same plane.
    const XVecteur3 v = *p - fTextureOrigine;
    glTexCoord2f(static_cast<GLfloat>(v * fAxeS), static_cast<GLfloat>(v * fAxeT));
    Vertex(*p);
  }
  glEnd();
  // Lines and texts that follow must not be textured.
  glDisable(GL_TEXTURE_2D);
  return 0;
}

std::int32_t ProcDessinGL::ActionNormal(XVecteur3 const& n)
{
  ProcAction::ActionNormal(n);
  glNormal3d(n.x, n.y, n.z);
  // Only marked here, so a run of normals without a face between them costs no frame computation.
  fTextureStale = true;
  return 0;
}

void ProcDessinGL::ResetBMP()
{
  fTextureStale = false;
  XVecteur3 n = fNormal;
  // Without a usable normal the frame is laid in the horizontal plane.
  if (n.EstVide())
    n = XVecteur3(0, 0, 1);
  PlaneAxes(n, 1.0, fAxeS, fAxeT);
  fAxeS.Normer(1.0 / kTextureSpan);
  fAxeT.Normer(1.0 / kTextureSpan);
}

void ProcDessinGL::PrepareTextures()
{
  const auto patterns = platform::GetPatternList(kPatternList);
  for (std::uint32_t n = 0; n < patterns.size(); ++n) {
    // A repeated call makes only the objects still absent.
    if (fTextures.count(n) != 0)
      continue;
    GLuint name = 0;
    glGenTextures(1, &name);
    // OpenGL left the name at 0, so no object was made; the patterns not reached keep texture 0
    // and their faces are drawn plain.
    if (name == 0)
      return;
    const Texels texels = PatternTexels(n);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, kTextureSize, kTextureSize, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    fTextures[n] = name;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // The texel multiplies the lit face colour instead of replacing it.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

std::uint32_t ProcDessinGL::GetTexture(std::uint32_t pattern) const
{
  const auto found = fTextures.find(pattern);
  return found != fTextures.end() ? found->second : 0;
}

std::int32_t ProcDessinGL::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle)
{
  ArcParam a;
  glEnable(GL_LINE_STIPPLE);
  glBegin(GL_LINE_STRIP);
  // Points that define no circle are joined by a straight line from start to end.
  if (!ArcParams(start, end, middle, a)) {
    Vertex(start);
    Vertex(end);
  } else {
    // n steps need n + 1 vertices, the first being the start point.
    for (int i = 0; i <= a.n; ++i) {
      const double t = i * a.step;
      Vertex(a.centre + a.X * std::cos(t) + a.Y * std::sin(t));
    }
  }
  glEnd();
  return 0;
}

std::int32_t ProcDessinGL::ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  XPoint3 centre;
  // Unlike an arc, a circle without a centre draws nothing.
  if (CentreCercle3Pt(&a, &b, &c, &centre) == 0)
    return 0;
  const XVecteur3 normal = (a - c) ^ (b - c);
  const double r = (a - centre).Norme();
  if (normal.EstVide() || r == 0.0)
    return 0;
  XVecteur3 X;
  XVecteur3 Y;
  PlaneAxes(normal, r, X, Y);
  glEnable(GL_LINE_STIPPLE);
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < kCircleVertices; ++i) {
    // The last vertex reuses angle 0, so it equals the first exactly and rounding leaves no gap.
    const double t = i == kCircleVertices - 1 ? 0.0 : i * kArcStep;
    Vertex(centre + X * std::cos(t) + Y * std::sin(t));
  }
  glEnd();
  return 0;
}

std::int32_t ProcDessinGL::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double,
                                     double, const char* text)
{
  const double h = height.Norme();
  const double w = width.Norme();
  if (h == 0.0 || w == 0.0 || text == nullptr)
    return 0;
  XVecteur3 x = width / w;
  XVecteur3 y = height / h;
  XVecteur3 z = x ^ y;
  // Parallel height and width span no plane to write in.
  if (z.EstVide())
    return 0;
  z.Normer(1.0);
  // OpenGL reads matrices by columns, so each group of four is an axis, and the last one the
  // origin. A height not perpendicular to the width slants the text.
  const GLdouble frame[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, origin.x, origin.y, origin.z, 1};
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixd(frame);
  const auto k = static_cast<GLfloat>(h / StrokeFont::kFullHeight);
  glScalef(k, k, k);
  const StrokeFont& font = StrokeFont::Roman();
  for (const char* c = text; *c != 0; ++c) {
    const StrokeGlyph* glyph = font.Glyph(static_cast<unsigned char>(*c));
    // A character without a glyph is skipped and takes no room.
    if (glyph == nullptr)
      continue;
    for (const auto& stroke : glyph->strokes) {
      glBegin(GL_LINE_STRIP);
      for (const StrokeGlyph::Point& p : stroke)
        glVertex2f(p.x, p.y);
      glEnd();
    }
    // The advance is in font units because the scale is already in the matrix; the shifts add up
    // until glPopMatrix drops them.
    glTranslatef(glyph->advance, 0.0f, 0.0f);
  }
  glPopMatrix();
  return 0;
}

ProcDessinGLS::ProcDessinGLS(TDessin* drawing, std::int32_t mode) : ProcDessinGL(drawing, mode) {}

// The pattern is ignored and fPattern keeps its value.
void ProcDessinGLS::ActionPlume(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour, std::uint32_t)
{
  glLineWidth(static_cast<GLfloat>(width + 1));
  std::uint16_t rgb[3];
  PenColour(colour, false, rgb);
  glColor3us(rgb[0], rgb[1], rgb[2]);
  // The material takes components from 0 to 1, as the colour does.
  const GLfloat diffuse[4] = {rgb[0] / 65535.0f, rgb[1] / 65535.0f, rgb[2] / 65535.0f, 0.5f};
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  LineState(lineType, width);
}

void SetLighting(OpenGLParam* params, TDessin* drawing)
{
  if (drawing == nullptr)
    return;
  // A drawing without document settings is lit by the settings' defaults.
  OpenGLParam defaults;
  if (params == nullptr)
    params = &defaults;
  Photo camera;
  drawing->GetCurrentPhoto(&camera);
  // Twice the drawing's scale: 1 over 50 gives 0.04. A zero denominator gives 0, which puts out
  // the diffuse and specular light and leaves the ambient.
  const double k = camera.fDenominator != 0 ? 2.0 * camera.fNumerator / camera.fDenominator : 0.0;
  // A fourth component of 0 makes the position a direction, 1 a place.
  const GLfloat position[4] = {static_cast<GLfloat>(params->fLightX.Get()), static_cast<GLfloat>(params->fLightY.Get()),
                               static_cast<GLfloat>(params->fLightZ.Get()), params->fAtInfinity ? 0.0f : 1.0f};
  const auto a = static_cast<GLfloat>(params->fAmbient.Get());
  const auto d = static_cast<GLfloat>(params->fDiffuse.Get() * k);
  const auto s = static_cast<GLfloat>(params->fSpecular.Get() * k);
  const GLfloat ambient[4] = {a, a, a, 1.0f};
  const GLfloat diffuse[4] = {d, d, d, 1.0f};
  const GLfloat specular[4] = {s, s, s, 1.0f};
  const GLfloat shininess[1] = {static_cast<GLfloat>(params->fShininess.Get())};
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  // A drawing without a scale has no attenuation by distance rather than an infinite one.
  const double linear = k != 0.0 ? params->fLinearAttenuation.Get() / k / 100000.0 : 0.0;
  // With k = 0.04 the setting is divided by 4000.
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, static_cast<GLfloat>(linear));
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, static_cast<GLfloat>(params->fConstantAttenuation.Get()));
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
  // With this tracking enabled, the pen's glColor calls also set the material's ambient and
  // diffuse colour.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LINE_SMOOTH);
}
