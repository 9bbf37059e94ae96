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

  if (!(feedbackOnly && frame == surface.keptGL && surface.glContext->RestoreKeptFrame())) {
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
  SwapBuffers(surface);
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
