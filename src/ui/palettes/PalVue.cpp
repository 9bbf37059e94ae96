// The view palettes: projection (1019), working plane and environments (1015), OpenGL display and
// lighting (1068), and their callbacks.
#include "ui/palettes/PalVue.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/EnvironnementTrv.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/DrawGL.h"
#include "drawing/ProcDessinGL.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "platform/framework/Window.h"
#include "platform/graphics/GL.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "ui/palettes/PalCallbacks.h"
#include "widgets/BItems.h"
#include "widgets/BPopMenu.h"
#include "ui/palettes/PaletteTable.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/PalKuV.h"

using namespace platform;

namespace {

// Binds the projection, working-plane and OpenGL palettes to the document's settings and holds the
// callbacks that carry a change through to the drawing. The controls write their field first and
// then call the action, so the callbacks read the new value from the settings instead of from the
// control. Display callbacks end in a redraw, after marking the elements' display lists stale when
// the mode or the acceleration changes. The environments' pop-up works differently: it has no
// bound field, and its callback acts on the chosen item, then refreshes the palettes that show the
// same state.
constexpr std::uint32_t kProjectionPalette = 1019;
constexpr std::uint32_t kWorkingPlanePalette = 1015;
constexpr std::int16_t kEnvironmentQuestionView = 1053;
constexpr std::int16_t kMsgEnvironmentQuestion = 182;
constexpr std::int16_t kSeparatorItem = 2;
constexpr std::int16_t kRedrawActive = 3;
constexpr std::int16_t kRedrawWorkingPlane = 4;

// Takes a null document, so callers can pass the result of ControlDocument directly. A non-null
// result also proves that the document is not null, which the callers rely on when they use doc
// afterwards.
GreenParam* GreenOf(TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fGreenParam : nullptr;
}

// HasOpenGL is asked first, and OpenGLAvailable only when it answers yes.
bool PlatformHasOpenGL()
{
  return HasOpenGL() && OpenGLAvailable();
}

void RefreshPreferencePages(TKuvDoc& doc, IdentifierType id)
{
  for (const auto& window : doc.GetWindows())
    if (window->GetIdentifier() == 'PRF1' || window->GetIdentifier() == 'PRF2')
      UpdateValue(window.get(), id);
}

// These radios hold no field of their own: they read the clip type through the document, so they
// must be told to look again once an environment has been restored.
void RefreshClipRadios(TKuvDoc* doc)
{
  for (IdentifierType radio : {IdentifierType('clpn'), IdentifierType('clpc'), IdentifierType('clps')})
    RefreshPalette(doc, kWorkingPlanePalette, radio);
}

void RefreshEnvironmentPalettes(TKuvDoc* doc)
{
  RefreshPalette(doc, kWorkingPlanePalette, 0);
  RefreshPalette(doc, kProjectionPalette, 0);
}

// Restores environment into the view with the options of the working-plane settings.
void RestoreEnvironment(TKuvDoc& doc, EnvironnementTrv& environment)
{
  GreenParam* green = GreenOf(&doc);
  if (green == nullptr)
    return;
  // The three options decide which parts of the environment are applied; they are the boxes
  // 'uplp', 'uplt' and 'uzoo' bound in InitPalGreen.
  environment.Reset(doc.GetDessin(), green->fUplp, green->fUplt, green->fUzoo);
}

// What Option on an environment does; false when the pop-up is left as it is (deleted or refused).
bool AskAboutEnvironment(TKuvDoc& doc, BPopMenu& popup, EnvListe& list, std::int16_t item, std::uint32_t id)
{
  switch (Question(kEnvironmentQuestionView, kMsgEnvironmentQuestion)) {
    case 'dele': {
      // The pop-up is moved to the separator before the item goes, so that its current item is not
      // the one being deleted.
      popup.SetCurrentItem(kSeparatorItem, true);
      popup.DeleteItem(item);
      if (ElemListe* environment = list.GetElement(id))
        environment->Effacer();
      list.Unlock();
      RefreshEnvironmentPalettes(&doc);
      list.Modified(1);
      // False makes ActionGreenSelection return at once; going on would select again the item
      // number that has just been deleted.
      return false;
    }
    case 'rena': {
      ElemListe* environment = list.GetElement(id);
      // The pop-up and the palettes are reloaded only when Edit reports a change, since only then
      // can the name they show be out of date.
      if (environment != nullptr && environment->Edit() != 0) {
        list.Unlock();
        popup.RestoreValue();
        RefreshEnvironmentPalettes(&doc);
      }
      list.Modified(1);
      return true;
    }
    case 'upda': {
      auto* environment = static_cast<EnvironnementTrv*>(list.GetElement(id));
      if (environment != nullptr) {
        // The name is copied out first because the environment is then initialised again from the
        // current drawing and needs its name handed back; only the recorded view is replaced.
        char name[256] = {};
        environment->GetName(name);
        environment->IEnvironnementTrv(doc.GetDessin(), name);
      }
      popup.Invalidate();
      list.Modified(1);
      return true;
    }
    // For other answers the list is unlocked here, because the caller returns on false without
    // reaching its own Unlock.
    default:
      list.Unlock();
      return false;
  }
}

}  // namespace

void ActionAutoCenter(void* control)
{
  // BCheckBox stores its byte before calling the action, so the preference pages already read the
  // new value.
  if (TKuvDoc* doc = ControlDocument(static_cast<TView*>(control)))
    RefreshPreferencePages(*doc, 'acen');
}

void ActionRedrawOpenGL(void* control)
{
  TKuvDoc* doc = ControlDocument(static_cast<TView*>(control));
  if (GreenParam* green = GreenOf(doc); green != nullptr && green->fOpenGLMode != GreenParam::kNoOpenGL)
    RedrawDocument(doc, kRedrawActive);
}

void ActiveOpenGL(void* control)
{
  if (!PlatformHasOpenGL())
    return;
  auto* view = static_cast<TView*>(control);
  TKuvDoc* doc = ControlDocument(view);
  GreenParam* green = GreenOf(doc);
  if (green == nullptr)
    return;
  TDessin* drawing = doc->GetDessin();
  if (drawing != nullptr) {
    // The radio has already written its mode to the settings, so the identifier tells that OpenGL
    // is being left. The surface is cleaned up before the drawing takes the new mode. When
    // ActiveHardWare calls this function the control is its check box, and this step is skipped.
    if (view->GetIdentifier() == 'nogl')
      CleanupOpenGL(drawing->GetSurface());
    drawing->SetModeOpenGL(green->fOpenGLMode);
  }
  if (BaseDD* base = doc->GetBase()) {
    base->SetDisplayListStale(1);
    // Element numbers start at 1 and include GetNbElem itself. A number may have no element, hence
    // the test; the base is unlocked once, after the whole loop.
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      if (ElemBase* e = base->GetElem(id))
        e->FlagON(elemflag::kListStale);
    base->Unlock();
  }
  RedrawDocument(doc, kRedrawActive);
}

void ActiveHardWare(void* control)
{
  TKuvDoc* doc = ControlDocument(static_cast<TView*>(control));
  GreenParam* green = GreenOf(doc);
  if (green == nullptr)
    return;
  // Cleanup must come before setup, so the surface's old context is gone when the new one is made.
  // ActiveOpenGL then marks the display lists stale, so that they are rebuilt in the new context.
  if (PlatformHasOpenGL() && green->fOpenGLMode != GreenParam::kNoOpenGL)
    if (TDessin* drawing = doc->GetDessin()) {
      CleanupOpenGL(drawing->GetSurface());
      SetupOpenGL(*drawing, drawing->GetSurface());
    }
  ActiveOpenGL(control);
}

void ActionGreenSelection(void* control)
{
  auto* popup = dynamic_cast<BPopMenu*>(static_cast<TView*>(control));
  TKuvDoc* doc = ControlDocument(popup);
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  EnvListe* list = base != nullptr ? base->GetListeEnvTrv() : nullptr;
  if (popup == nullptr || list == nullptr)
    return;
  const std::int16_t item = popup->GetCurrentItem();
  // Item 1 is the new-item that InitPalGreen puts first. It is a command and not an environment,
  // so RestoreValue takes the pop-up off it afterwards.
  if (item == 1) {
    list->DialAdd(doc);
    popup->RestoreValue();
    RefreshPalette(doc, kProjectionPalette, 'plan');
    return;
  }
  // Record number 0 means that the item stands for no environment, and the choice is ignored.
  const std::uint32_t id = popup->GetRecordOfItem(item);
  if (id == 0)
    return;
  if (!IsKuvOptionKeyDown()) {
    auto* environment = static_cast<EnvironnementTrv*>(list->GetElement(id));
    if (environment != nullptr)
      RestoreEnvironment(*doc, *environment);
    list->Unlock();
    RefreshClipRadios(doc);
    const GreenParam* green = GreenOf(doc);
    // A lighter redraw level is enough when the plane option is on and the zoom option off. With
    // fUplt 1 and fUzoo 0 the level is 4; with both at 1, or fUplt at 0, it is 3.
    const bool planeOnly = green != nullptr && green->fUplt != 0 && green->fUzoo == 0;
    RedrawDocument(doc, planeOnly ? kRedrawWorkingPlane : kRedrawActive);
    if (TKuVView* view = doc->GetDrawingView()) {
      view->InvalidateAll();
      view->UpdateScrolls();
    }
  } else if (!AskAboutEnvironment(*doc, *popup, *list, item, id)) {
    return;
  }
  // Reached after a restore, or after a rename or update, never after a deletion, so the item
  // number still stands for an entry. The Unlock below also ends the access that the update branch
  // leaves open.
  popup->SetCurrentItem(item, true);
  list->Unlock();
}

void PalKuV::InitPalProj()
{
  PreferenceDoc* prefs = PalettePreferences(*this);
  // The auto-centre box edits the perspective record while the other controls edit the projection
  // record, so both must exist.
  if (prefs == nullptr || prefs->fProjParam == nullptr || prefs->fPersParam == nullptr)
    return;
  ProjParam& p = *prefs->fProjParam;
  IEdit(this, 'pas-', &p.fStep, nullptr);
  IEdit(this, 'angl', &p.fAngle, nullptr);
  IBCheckBox(this, 'hori', &p.fHori, nullptr);
  IBCheckBox(this, 'enav', &p.fEnav, nullptr);
  IBCheckBox(this, 'acen', &prefs->fPersParam->fAutoCentre, ActionAutoCenter);
}

void PalKuV::InitPalGreen()
{
  TKuvDoc* doc = PaletteDocument(*this);
  GreenParam* green = GreenOf(doc);
  if (green == nullptr || doc->GetBase() == nullptr)
    return;
  IEdit(this, 'pas-', &green->fStep, nullptr);
  IBCheckBox(this, 'uplt', &green->fUplt, nullptr);
  IBCheckBox(this, 'uplp', &green->fUplp, nullptr);
  IBCheckBox(this, 'uzoo', &green->fUzoo, nullptr);
  // The clip radios have no Init call: each finds its state from its own identifier and the
  // drawing's clip type. A missing radio is skipped.
  for (IdentifierType radio : {IdentifierType('clpn'), IdentifierType('clpc'), IdentifierType('clps')})
    if (auto* clip = dynamic_cast<BRadio1*>(FindBoundControl(this, radio, 'bra1')))
      clip->RestoreValue();
  // The value field is null because the pop-up stores no choice; ActionGreenSelection reads the
  // current item instead. The list is sorted, with the new-item first.
  IPopMenu(this, 'popg', nullptr, doc->GetBase()->GetListeEnvTrv(), 1, gNewAsFirtsItem, ActionGreenSelection, nullptr);
}

void PalKuV::InitPalOpenGL()
{
  PreferenceDoc* prefs = PalettePreferences(*this);
  if (prefs == nullptr || prefs->fGreenParam == nullptr || prefs->fOpenGLParam == nullptr)
    return;
  GreenParam& green = *prefs->fGreenParam;
  OpenGLParam& light = *prefs->fOpenGLParam;
  // The three radios share one field, each with its own value: pressing 'face' stores
  // kOpenGLFaces, and on reading the field back only the radio whose value matches shows as on.
  IBRadio(this, 'nogl', &green.fOpenGLMode, GreenParam::kNoOpenGL, ActiveOpenGL);
  IBRadio(this, 'segm', &green.fOpenGLMode, GreenParam::kOpenGLSegments, ActiveOpenGL);
  IBRadio(this, 'face', &green.fOpenGLMode, GreenParam::kOpenGLFaces, ActiveOpenGL);
  // Acceleration needs the context made again, so it has its own callback; the lighting values
  // below need only a redraw, and ActionRedrawOpenGL skips even that while no OpenGL mode is on.
  IBCheckBox(this, 'accl', &light.fAcceleration, ActiveHardWare);
  IBCheckBox(this, 'slin', &light.fSlin, ActionRedrawOpenGL);
  IEdit(this, 'posx', &light.fLightX, ActionRedrawOpenGL);
  IEdit(this, 'posy', &light.fLightY, ActionRedrawOpenGL);
  IEdit(this, 'posz', &light.fLightZ, ActionRedrawOpenGL);
  IBCheckBox(this, 'infi', &light.fAtInfinity, ActionRedrawOpenGL);
  IEdit(this, 'ambi', &light.fAmbient, ActionRedrawOpenGL);
  IEdit(this, 'diff', &light.fDiffuse, ActionRedrawOpenGL);
  IEdit(this, OpenGLParam::kControlSpecular, &light.fSpecular, ActionRedrawOpenGL);
  IEdit(this, 'shin', &light.fShininess, ActionRedrawOpenGL);
  IEdit(this, 'cons', &light.fConstantAttenuation, ActionRedrawOpenGL);
  IEdit(this, 'line', &light.fLinearAttenuation, ActionRedrawOpenGL);
}
