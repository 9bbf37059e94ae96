// The OpenGL display lists of the element base: the elements' lists, the master list, the grid list
// and the frame that replays them.
#include "drawing/DisplayLists.h"

#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/ElemBase.h"
#include "database/Photo.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/DrawGL.h"
#include "drawing/ProcDessinGL.h"
#include "drawing/TDessin.h"
#include "platform/graphics/GL.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

std::uint32_t gDebug130598ObjetsDessines = 0;
std::uint32_t gDebug130598ObjetsNonDessines = 0;

namespace {

// User coordinates stay within this distance from the origin.
constexpr double kLimite = 1e20;

// Lists compiled so far, the feedback list's aside: a kept frame shows the lists as they were at its
// count, and any list compiled since may change what the frame shows.
std::uint64_t gListsCompiled = 0;

// The display lists as OpenGL lists of the current context.
class GLDisplayLists final : public DisplayListServices {
public:
  std::uint32_t GenList() override { return glGenLists(1); }
  void NewList(std::uint32_t name) override
  {
    ++gListsCompiled;
    glNewList(name, GL_COMPILE);
  }
  void EndList() override { glEndList(); }
  void DeleteList(std::uint32_t name) override { glDeleteLists(name, 1); }
};

bool IsHead(ElemBase const* e)
{
  return e->Is(elemflag::kDisplayable) && e->GetIDPere() == 0 && e->GetIDMere() == 0 &&
         !e->Is(elemflag::kAttachedMesh);
}

PreferenceDoc* PreferencesOf(TDessin* d)
{
  return d != nullptr ? d->GetPreference() : nullptr;
}

bool HasContext(TDessin* d)
{
  return d != nullptr && d->GetSurface().glContext != nullptr;
}

// Compiles an empty list under a new name when the name is 0.
void MakeEmptyList(std::uint32_t& name)
{
  if (name != 0)
    return;
  name = glGenLists(1);
  if (name == 0)
    return;
  ++gListsCompiled;
  glNewList(name, GL_COMPILE);
  glEndList();
}

double Clamp(double v)
{
  return std::clamp(v, -kLimite, kLimite);
}

// Pixels around a primitive of the feedback that its drawing may reach: half the widest line or
// point, and the smoothing's fringe.
constexpr int kMarge = 8;
// A line is counted as pieces of about this many pixels along its longer axis, so that a slanting
// rubber band covers a band of the frame rather than its whole box.
constexpr double kPiece = 32.0;
// Areas that together cover more than this share of the frame, or more of them than this, are not
// worth copying one by one.
constexpr int kPartMax = 2;
constexpr std::size_t kMaxAreas = 64;

std::int64_t Surface(platform::GLArea const& a)
{
  return std::int64_t(a.right - a.left) * (a.bottom - a.top);
}

platform::GLArea Union(platform::GLArea const& a, platform::GLArea const& b)
{
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Joins areas whose union costs little more than the two apart, so that crossing bands and the
// pieces of one line are copied once.
void Joindre(std::vector<platform::GLArea>& areas)
{
  constexpr std::int64_t kSurplus = 1024;
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < areas.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < areas.size() && !joined; ++j) {
        const platform::GLArea u = Union(areas[i], areas[j]);
        if (Surface(u) <= Surface(areas[i]) + Surface(areas[j]) + kSurplus) {
          areas[i] = u;
          areas.erase(areas.begin() + std::ptrdiff_t(j));
          joined = true;
        }
      }
  }
}

// The areas of a width by height frame that list draws with the matrices in force, from OpenGL's
// feedback of its primitives in window coordinates; false when they cannot be told (a bitmap or an
// image, whose size the feedback does not give, or more primitives than the buffer holds).
bool FeedbackAreas(std::uint32_t list, int width, int height, std::vector<platform::GLArea>& out)
{
  out.clear();
  static std::vector<GLfloat> buffer(std::size_t(1) << 16);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  glCallList(list);
  const GLint n = glRenderMode(GL_RENDER);
  if (n < 0)
    return false;
  // A piece from (x0, y0) to (x1, y1) in window coordinates, y upwards.
  auto ajouter = [&](double x0, double y0, double x1, double y1) {
    const platform::GLArea a{
        int(std::clamp(std::floor(std::min(x0, x1)) - kMarge, 0.0, double(width))),
        int(std::clamp(double(height) - std::ceil(std::max(y0, y1)) - kMarge, 0.0, double(height))),
        int(std::clamp(std::ceil(std::max(x0, x1)) + kMarge + 1, 0.0, double(width))),
        int(std::clamp(double(height) - std::floor(std::min(y0, y1)) + kMarge + 1, 0.0, double(height)))};
    if (a.right > a.left && a.bottom > a.top)
      out.push_back(a);
  };
  auto ligne = [&](double x0, double y0, double x1, double y1) {
    const double pieces = std::clamp(std::ceil(std::min(std::fabs(x1 - x0), std::fabs(y1 - y0)) / kPiece), 1.0, 64.0);
    for (int k = 0; k < int(pieces); ++k)
      ajouter(x0 + (x1 - x0) * k / pieces, y0 + (y1 - y0) * k / pieces, x0 + (x1 - x0) * (k + 1) / pieces,
              y0 + (y1 - y0) * (k + 1) / pieces);
  };
  for (GLint i = 0; i < n;) {
    const auto token = GLint(buffer[std::size_t(i++)]);
    auto lire = [&](std::size_t k) { return double(buffer[std::size_t(i) + k]); };
    if (token == GL_POINT_TOKEN && i + 2 <= n) {
      ajouter(lire(0), lire(1), lire(0), lire(1));
      i += 2;
    } else if ((token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) && i + 4 <= n) {
      ligne(lire(0), lire(1), lire(2), lire(3));
      i += 4;
    } else if (token == GL_POLYGON_TOKEN && i + 1 <= n && i + 1 + 2 * GLint(lire(0)) <= n) {
      const GLint m = GLint(lire(0));
      double x0 = lire(1), y0 = lire(2), x1 = x0, y1 = y0;
      for (GLint k = 1; k < m; ++k) {
        x0 = std::min(x0, lire(std::size_t(1 + 2 * k)));
        x1 = std::max(x1, lire(std::size_t(1 + 2 * k)));
        y0 = std::min(y0, lire(std::size_t(2 + 2 * k)));
        y1 = std::max(y1, lire(std::size_t(2 + 2 * k)));
      }
      ajouter(x0, y0, x1, y1);
      i += 1 + 2 * m;
    } else if (token == GL_PASS_THROUGH_TOKEN && i + 1 <= n) {
      i += 1;
    } else {
      return false;
    }
  }
  Joindre(out);
  return out.size() <= kMaxAreas;
}

// The areas a pointer move over the kept frame must copy back and read: where the last feedback lay
// and where the new one lies. Empty (the whole frame) when either is unknown or they cover so much of
// the frame that one copy is as quick.
std::vector<platform::GLArea> AreasOfMove(DrawSurface const& surface, bool known, std::vector<platform::GLArea> now,
                                          int width, int height)
{
  if (!known || !surface.feedbackAreasKnown)
    return {};
  now.insert(now.end(), surface.feedbackAreas.begin(), surface.feedbackAreas.end());
  Joindre(now);
  std::int64_t total = 0;
  for (platform::GLArea const& a : now)
    total += Surface(a);
  if (now.size() > kMaxAreas || total * kPartMax > std::int64_t(width) * height)
    return {};
  return now;
}

// Feedback is neither lit, smoothed nor textured as the faces are, and leaves the scene's state as it
// found it: a feedback list opens with this and ends with glPopAttrib.
void BeginFeedbackState()
{
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LINE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_TEXTURE_2D);
}

// One frame of the database's lists. The grid, the box and the model are drawn and the frame kept
// aside, then the feedback list goes on top. With feedbackOnly, a kept frame that shows the same lists
// through the same camera is copied back instead: a pointer move costs the feedback, not the model.
// The feedback is drawn last and wins where it lies at the depth of the model, as when it came first.
std::uint8_t DrawFrameGL(BaseDD& base, TDessin* d, bool feedbackOnly)
{
  if (d == nullptr)
    return 0;
  if (d->IsOverlayGL() == 1)
    return 1;
  if (!HasContext(d) || !d->GetSurface().glContext->MakeCurrent())
    return 0;
  for (auto [get, set] : {std::pair{&BaseDD::GetGridDisplayList, &BaseDD::SetGridDisplayList},
                          std::pair{&BaseDD::GetReticuleDisplayList, &BaseDD::SetReticuleDisplayList},
                          std::pair{&BaseDD::GetBoxDisplayList, &BaseDD::SetBoxDisplayList}}) {
    std::uint32_t name = (base.*get)();
    MakeEmptyList(name);
    (base.*set)(name);
  }
  DrawSurface& surface = d->GetSurface();
  DrawSurface::KeptGLFrame frame;
  GetGLWidthHeight(*d, frame.width, frame.height);
  Photo camera;
  d->GetCurrentPhoto(&camera);

  XPoint3 min;
  XPoint3 max;
  base.GetEncombrement(&min, &max);
  if (min == max) {
    base.CalculEncombrement(0);
    base.GetEncombrement(&min, &max);
  }
  // A shown user box lies within the depth range even when it reaches beyond the elements, or when
  // there are none.
  if (base.IsBoiteVisible() != 0) {
    const AnnexParam& annex = base.GetAnnexParam();
    if (min == max)
      min = max = annex.fBoite1;
    for (XPoint3 const& corner : {annex.fBoite1, annex.fBoite2}) {
      min = XPoint3(std::min(min.x, corner.x), std::min(min.y, corner.y), std::min(min.z, corner.z));
      max = XPoint3(std::max(max.x, corner.x), std::max(max.y, corner.y), std::max(max.z, corner.z));
    }
  }
  const XVecteur3 extent = max - min;
  min = min - extent;
  max = max + extent;
  XPoint3 toolPoint;
  if (ActiveToolPoint* tool = ActiveToolPointRegistration::Get(); tool != nullptr && tool->GetLastPnt3(&base, toolPoint))
    WidenDepthBox(min, max, toolPoint);

  const std::uint32_t index = d->GetIndexPhoto();
  frame.view = camera.GL_MatrixView(index);
  frame.projection = camera.GL_MatrixProjection(index, frame.width, frame.height, min, max);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(frame.view.data());
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(frame.projection.data());
  glMatrixMode(GL_MODELVIEW);

  PreferenceDoc* prefs = PreferencesOf(d);
  frame.mode = d->UseOpenGL();
  if (frame.mode == 1) {
    glPolygonMode(GL_FRONT, GL_LINE);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LINE_SMOOTH);
  } else {
    SetLighting(prefs != nullptr ? prefs->fOpenGLParam : nullptr, d);
  }
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_POLYGON_SMOOTH);

  Trame* grid = prefs != nullptr ? prefs->fTrame : nullptr;
  if (base.IsDisplayListStale())
    base.CreerGL(d);
  if (base.IsGridListStale())
    base.CreerTrameGL(grid, d);
  frame.grid = base.GetGridDisplayList() != 0 && grid != nullptr && grid->fAffiche != 0;
  frame.box = base.IsBoiteVisible() != 0 && base.GetBoxDisplayList() != 0;
  frame.compiled = gListsCompiled;
  glGetFloatv(GL_COLOR_CLEAR_VALUE, frame.clearColour.data());
  frame.valid = true;

  // Where the feedback lies is found before it is drawn, so that a move copies back only that and
  // where the last one lay.
  std::vector<platform::GLArea> feedback;
  const bool feedbackKnown = base.GetReticuleDisplayList() == 0 ||
                             FeedbackAreas(base.GetReticuleDisplayList(), frame.width, frame.height, feedback);
  const bool overKept = feedbackOnly && frame == surface.keptGL;
  std::vector<platform::GLArea> areas =
      overKept ? AreasOfMove(surface, feedbackKnown, feedback, frame.width, frame.height) : std::vector<platform::GLArea>();
  if (!(overKept && surface.glContext->RestoreKeptFrame(areas))) {
    areas.clear();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.grid)
      glCallList(base.GetGridDisplayList());
    // The box's list holds its edges only: its colour is given here, or it would take whatever
    // colour the lists before it left.
    if (frame.box) {
      if (ProcDessin* proc = d->GetProcDessin())
        proc->ActionPlume(0, 0, CouleurBoite(), 0);
      glCallList(base.GetBoxDisplayList());
    }
    if (base.GetModelDisplayList() != 0)
      glCallList(base.GetModelDisplayList());
    frame.valid = surface.glContext->KeepFrame();
    surface.keptGL = frame;
  }
  // The feedback leaves the depth buffer as the model left it, so that the next move finds the model's
  // depth there and need only bring its colours back.
  if (base.GetReticuleDisplayList() != 0) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glCallList(base.GetReticuleDisplayList());
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }
  SwapBuffers(surface, areas);
  surface.feedbackAreas = std::move(feedback);
  surface.feedbackAreasKnown = feedbackKnown;
  return 1;
}

}  // namespace

DisplayListServices* RegisterDisplayListServices()
{
  static GLDisplayLists lists;
  return DisplayListRegistration::Set(&lists);
}

void WidenDepthBox(XPoint3& min, XPoint3& max, XPoint3 const& toolPoint)
{
  const double c[3] = {toolPoint.x, toolPoint.y, toolPoint.z};
  if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2]))
    return;
  const XPoint3 p(Clamp(c[0]), Clamp(c[1]), Clamp(c[2]));
  const double size = std::max({max.x - min.x, max.y - min.y, max.z - min.z});
  auto within = [size](double v, double lo, double hi) { return v >= lo - size && v <= hi + size; };
  if (!within(p.x, min.x, max.x) || !within(p.y, min.y, max.y) || !within(p.z, min.z, max.z))
    return;
  min = XPoint3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
  max = XPoint3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

std::uint8_t BaseDD::CreerGL(TDessin* d)
{
  if (!HasContext(d))
    return 0;
  RGBColor background;
  TDessinDevice::AdaptRgb(d->GetBackgroundColor(), &background, 0);
  glClearColor(background.red / 65535.0f, background.green / 65535.0f, background.blue / 65535.0f, 1.0f);
  glEnable(GL_DEPTH_TEST);
  ProcDessin* proc = d->GetProcDessin();
  if (ProcDessinGL* gl = d->GetProcDessinGL(d->UseOpenGL()))
    gl->PrepareTextures();
  const bool wasLocked = IsLocked();
  const bool planeChanged = d->IsGreenChanged() != 0;
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemBase* e = GetElem(id);
    if (e == nullptr)
      continue;
    // The cut by the working plane changes only with the plane or with the element itself.
    const bool stale = e->Is(elemflag::kListStale);
    const bool cutStale = planeChanged || stale || e->Is(elemflag::kGreenListStale) || e->GetIndexGreenGL() == 0;
    if (e->GetIndexGL() == 0 || stale)
      e->TraceGL(proc);
    if (cutStale)
      e->TraceGreenGL(proc);
  }
  d->SetGreenChanged(0);
  if (GetModelDisplayList() == 0)
    SetModelDisplayList(glGenLists(1));
  if (GetModelDisplayList() != 0) {
    ++gListsCompiled;
    glNewList(GetModelDisplayList(), GL_COMPILE);
    CreateGL(d);
    glEndList();
  }
  SetDisplayListStale(0);
  if (!wasLocked)
    Unlock();
  return 1;
}

void BaseDD::CreateGL(TDessin* d)
{
  gDebug130598ObjetsDessines = 0;
  gDebug130598ObjetsNonDessines = 0;
  const bool wasLocked = IsLocked();
  const bool cut = d->GetTypeClip() == TDessin::kClipCoupe;
  if (cut) {
    XPoint3 O;
    XVecteur3 N;
    d->GetPlanTravail(O, N);
    const GLdouble plane[4] = {-N.x, -N.y, -N.z, N.x * O.x + N.y * O.y + N.z * O.z};
    glEnable(GL_CLIP_PLANE0);
    glClipPlane(GL_CLIP_PLANE0, plane);
  }
  glEnable(GL_LINE_SMOOTH);
  PreferenceDoc* prefs = PreferencesOf(d);
  if (prefs != nullptr && prefs->fOpenGLParam != nullptr && prefs->fOpenGLParam->fDirl != 0) {
    OpenGLParam& light = *prefs->fOpenGLParam;
    glLineStipple(1, 0xFFFF);
    glLineWidth(1.0f);
    glColor3us(0x7FFF, 0x7FFF, 0x7FFF);
    glBegin(GL_LINES);
    glVertex3d(light.fLightX.Get(), light.fLightY.Get(), light.fLightZ.Get());
    glVertex3d(0.0, 0.0, 0.0);
    glEnd();
  }
  glLineStipple(1, 0xFFFF);
  d->InitPrmPers();
  glLineWidth(1.0f);
  glDisable(GL_LINE_SMOOTH);
  const std::uint32_t n = GetNbElem();
  if (d->GetTypeClip() != TDessin::kClipSection) {
    for (std::uint32_t id = 1; id <= n; ++id) {
      auto* e = static_cast<ElemBase*>(GetElementFast(id));
      if (e == nullptr || !IsHead(e)) {
        ++gDebug130598ObjetsNonDessines;
        continue;
      }
      ++gDebug130598ObjetsDessines;
      if (e->GetIndexGL() != 0)
        glCallList(e->GetIndexGL());
    }
  }
  if (cut)
    glDisable(GL_CLIP_PLANE0);
  for (std::uint32_t id = 1; id <= n; ++id) {
    auto* e = static_cast<ElemBase*>(GetElementFast(id));
    if (e != nullptr && IsHead(e) && e->GetIndexGreenGL() != 0)
      glCallList(e->GetIndexGreenGL());
  }
  if (!wasLocked)
    Unlock();
}

void BaseDD::CreerTrameGL(Trame* grid, TDessin* d)
{
  if (d == nullptr || d->UseOpenGL() == 0 || grid == nullptr)
    return;
  ProcDessin* proc = d->GetProcDessin();
  if (proc == nullptr || GetGridDisplayList() == 0)
    return;
  ++gListsCompiled;
  glNewList(GetGridDisplayList(), GL_COMPILE);
  grid->DoExplosion(*proc);
  glEndList();
  SetGridListStale(0);
}

std::uint8_t BaseDD::CompileReticuleGL(TDessin* d, std::function<void()> const& draw)
{
  if (!HasContext(d) || !d->GetSurface().glContext->MakeCurrent())
    return 0;
  std::uint32_t name = GetReticuleDisplayList();
  if (name == 0) {
    name = glGenLists(1);
    if (name == 0)
      return 0;
    SetReticuleDisplayList(name);
  }
  glNewList(name, GL_COMPILE);
  BeginFeedbackState();
  const std::uint8_t feedback = d->IsOverlayGL();
  d->SetOverlayGL(1);
  draw();
  d->SetOverlayGL(feedback);
  glPopAttrib();
  glEndList();
  return 1;
}

std::uint8_t BaseDD::FlushGL(TDessin* d)
{
  return DrawFrameGL(*this, d, false);
}

std::uint8_t FlushFeedbackGL(BaseDD& base, TDessin* d)
{
  return DrawFrameGL(base, d, true);
}

void ReopenFeedbackListGL(BaseDD& base)
{
  if (DisplayListServices* lists = DisplayListRegistration::Get())
    lists->NewList(base.GetReticuleDisplayList());
  BeginFeedbackState();
}
