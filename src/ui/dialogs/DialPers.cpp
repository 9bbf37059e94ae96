// The perspective dialog, the named-drawing dialogs and the callbacks that move the projection and
// the perspective settings between a named drawing and the document.
#include "ui/dialogs/DialPers.h"

#include "database/BaseDD.h"
#include "database/Coupe.h"
#include "database/ElemBase.h"
#include "database/ElemD.h"
#include "database/EnvironnementTrv.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "foundation/ELBDD.h"
#include "foundation/Messages.h"
#include "foundation/PlanProj.h"
#include "platform/framework/Window.h"
#include "shell/PostedCommands.h"
#include "shell/TKuvDoc.h"
#include "tools/FoncVue.h"
#include "ui/dialogs/DialCallbacksStyles.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BItems.h"
#include "widgets/BPopMenu.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"

#include <array>

// Moves camera, working plane and perspective settings between the document, its named drawings
// and their dialogs. DialEditPers edits the document's camera through gCamera, and gDessinActive
// gives its coordinate callback the drawing whose plane it needs. The named-drawing dialogs work
// on gCurElemD, a global copy that the button and menu callbacks read and change; it must be
// loaded before a dialog binds to it and is written to the record after confirmation. Some
// transfers also act on the document at once, so cancelling the dialog does not undo them.
TDessin* gDessinActive = nullptr;

namespace {

constexpr std::int16_t kPersView = 1024;
constexpr std::int16_t kPhotoPerspective = 2;
constexpr std::int16_t kMsgNoSection = 240;
constexpr std::int16_t kMsgNoPlane = 294;
constexpr std::int16_t kMsgNewPlane = 295;
constexpr std::int16_t kToolPalette = 1001;
constexpr std::int16_t kViewPalette = 1019;

// The hidden-line display commands, as the View menu names them.
constexpr std::int32_t kCmdShowAllLines = 31057;
constexpr std::int32_t kCmdShowHiddenLinesRemoved = 31042;
constexpr std::int32_t kCmdShowSection = 31041;

// Same order as gCamera, since the binding loop pairs them by index: 0 to 2 are the target, 3 to 5
// the observer.
constexpr std::array<platform::IdentifierType, 6> kCameraFields = {'cibx', 'ciby', 'cibz', 'obsx', 'obsy', 'obsz'};
constexpr std::array<platform::IdentifierType, 5> kSectionControls = {'spln', 'mpln', 'sens', 'sctp', 'mctp'};
// Indexed by the value of fCalcul, so the order must follow the ElemD kind constants.
constexpr std::array<platform::IdentifierType, 3> kKindRadios = {'nono', 'pers', 'cutp'};

// The six length values of the perspective dialog: target, then observer.
std::array<ELBDD, 6> gCamera;

// Gives null for a null view and also when the view's document is not a TKuvDoc.
TKuvDoc* DocOf(platform::TView* view)
{
  return view != nullptr ? dynamic_cast<TKuvDoc*>(view->GetDocument()) : nullptr;
}

// The working plane's frame with unit axes: X, Y, normal, and its origin.
struct PlaneFrame {
  Triedre axes;
  XPoint3 origin;
};

PlaneFrame FrameOf(TDessin& drawing)
{
  PlanProj plane;
  drawing.GetPlanTravail(plane);
  XVecteur3 x = plane.GetX();
  XVecteur3 y = plane.GetY();
  XVecteur3 n = plane.GetNormal();
  // The axes are brought to length 1 so that changing frame keeps distances; otherwise the camera
  // would move by the scale of the plane's vectors.
  x.Normer0(1.0);
  y.Normer0(1.0);
  n.Normer0(1.0);
  PlaneFrame frame;
  frame.axes.Init(x, y, n);
  frame.origin = plane.GetOrigine();
  return frame;
}

// Turns the point onto the world axes, then adds the origin. With an origin of (10, 0, 0) and axes
// parallel to the world's, (1, 2, 3) becomes (11, 2, 3).
XPoint3 ToWorld(const PlaneFrame& f, const XPoint3& p)
{
  const XPoint3 along = f.axes.Extrait(p);
  return XPoint3(f.origin.x + along.x, f.origin.y + along.y, f.origin.z + along.z);
}

// The inverse of ToWorld, so the steps are reversed: the origin comes off first, then the axes are
// applied. (11, 2, 3) returns to (1, 2, 3).
XPoint3 ToPlane(const PlaneFrame& f, const XPoint3& p)
{
  return f.axes.Converti(XPoint3(p.x - f.origin.x, p.y - f.origin.y, p.z - f.origin.z));
}

// The argument is the index of the x value: 0 for the target, 3 for the observer.
XPoint3 CameraPoint(int first)
{
  return XPoint3(gCamera[first].Get(), gCamera[first + 1].Get(), gCamera[first + 2].Get());
}

void SetCameraPoint(int first, const XPoint3& p)
{
  gCamera[first].Set(p.x);
  gCamera[first + 1].Set(p.y);
  gCamera[first + 2].Set(p.z);
}

// The display command that shows what the settings ask for: every line, hidden lines removed, or
// the section.
std::int32_t DisplayCommand(bool displayOn, bool section)
{
  // With the display off the section flag does not matter.
  if (!displayOn)
    return kCmdShowAllLines;
  return section ? kCmdShowSection : kCmdShowHiddenLinesRemoved;
}

void ShowDrawingOnly(TKuvDoc& doc, std::uint32_t drawing)
{
  BaseDD* base = doc.GetBase();
  if (base == nullptr)
    return;
  const std::uint32_t count = base->GetNbElem();
  // Sets or clears kInDrawing on the elements according to their membership, so those outside the
  // drawing lose the flag as well. Identifiers without an element are skipped.
  for (std::uint32_t id = 1; id <= count; ++id)
    if (ElemBase* e = base->GetElem(id))
      e->SetFlag(elemflag::kInDrawing, e->GetDrawingFlagPtr()->IsOn(drawing));
  base->Unlock();
  doc.SetCurrentDrawing(static_cast<std::int32_t>(drawing));
  doc.UpdatePictButtonState('DRWG', drawing > 0);
}

class PerspectiveDialogUi final : public PerspectiveDialog {
public:
  void DialEditPers(TKuvDoc& doc) override { ::DialEditPers(doc); }
};

}  // namespace

void DialEditPers(TKuvDoc& doc)
{
  TDessin* drawing = doc.GetDessin();
  PreferenceDoc* prefs = doc.GetPreferences();
  if (drawing == nullptr || prefs == nullptr || prefs->fPersParam == nullptr)
    return;
  DialogFrame frame(kPersView, &doc, gPersEditLocation);
  platform::TWindow* w = frame.GetWindow();
  // The check boxes edit this copy; the old settings stay intact for the comparison after the run
  // and for a cancelled dialog.
  PersParam copy(*prefs->fPersParam);
  Photo camera;
  drawing->GetPhoto(kPhotoPerspective, &camera);
  SetCameraPoint(0, camera.fTarget);
  SetCameraPoint(3, camera.fEye);
  for (std::size_t i = 0; i < kCameraFields.size(); ++i)
    IEdit(w, kCameraFields[i], &gCamera[i], nullptr);
  IBCheckBox(w, 'selc', &copy.fSelc, nullptr);
  IBCheckBox(w, 'cent', &copy.fAutoCentre, nullptr);
  IBCheckBox(w, 'ared', &copy.fHiddenLineDisplay, nullptr);
  IBCheckBox(w, 'abso', &copy.fDialogByte, ActionAbsoluteCoord);
  // Must be set before the callback is called below, as it returns at once without a drawing.
  gDessinActive = drawing;
  // The camera was loaded in world coordinates. If the settings ask for plane coordinates, the
  // callback is run by hand to convert the six fields; the box is refreshed first because the
  // callback reads its state.
  if (copy.fDialogByte == 0) {
    if (platform::TView* box = frame.Find('abso')) {
      UpdateValue(w, 'abso');
      ActionAbsoluteCoord(box);
    }
  }

  frame.Run();
  if (!frame.Confirmed())
    return;
  camera.fTarget = CameraPoint(0);
  camera.fEye = CameraPoint(3);
  PersParam& settings = *prefs->fPersParam;
  // Compared before the copy replaces the settings, because afterwards the change could no longer
  // be seen.
  if (copy.fHiddenLineDisplay != settings.fHiddenLineDisplay) {
    // The box names one display, as the View menu does: ticked, hidden lines removed (not the
    // section a one-off run may have left chosen); unticked, every line.
    if (copy.fHiddenLineDisplay != 0)
      copy.fSectionOn = 0;
    doc.DoMenuCommand(DisplayCommand(copy.fHiddenLineDisplay != 0, false));
  }
  settings = copy;
  // The fields then hold plane coordinates, while the photo stores world ones, so both points are
  // converted before SetPhoto.
  if (settings.fDialogByte == 0) {
    const PlaneFrame f = FrameOf(*drawing);
    camera.fTarget = ToWorld(f, camera.fTarget);
    camera.fEye = ToWorld(f, camera.fEye);
  }
  drawing->SetPhoto(kPhotoPerspective, camera);
  doc.PostCommand(new TCommandKuV(32219, &doc));
  doc.PostCommand(new TCommandKuV(32202, &doc));
  if (settings.fHiddenLineDisplay == 0)
    doc.PostCommand(new TCommandKuV(27002, &doc));
  if (PalKuV* tools = doc.GetPal(kToolPalette)) {
    // The signature is tested before the cast, so a view of another class under the same
    // identifier is left alone.
    platform::TView* button = tools->FindSubView('PERS');
    if (button != nullptr && button->GetStandardSignature() == 'pctb')
      static_cast<TPictButton*>(button)->SetPictureRsrcID(32219, true);
  }
}

void ActionAbsoluteCoord(void* control)
{
  auto* box = static_cast<platform::TView*>(control);
  platform::TWindow* w = box->GetWindow();
  if (w == nullptr || gDessinActive == nullptr || box->GetStandardSignature() != 'bchk')
    return;
  // Takes in what is typed in the fields first; otherwise the conversion would use older numbers
  // and the refresh below would overwrite the typing.
  for (platform::IdentifierType id : kCameraFields)
    StoreBound(*w, id);
  const PlaneFrame f = FrameOf(*gDessinActive);
  // The box already shows its new state: ticked means the fields still hold plane coordinates and
  // must go to the world, unticked the reverse.
  const bool toWorld = static_cast<BCheckBox*>(box)->IsOn();
  for (int first : {0, 3}) {
    const XPoint3 p = CameraPoint(first);
    SetCameraPoint(first, toWorld ? ToWorld(f, p) : ToPlane(f, p));
  }
  for (platform::IdentifierType id : kCameraFields)
    UpdateValue(w, id);
}

// Copies from the document's settings into gCurElemD. SetPersParam overwrites the four fields
// saved here, so they are put back afterwards.
void GetPersparam(PersParam* p)
{
  // The named drawing keeps its own environment, section and section flag.
  const std::uint16_t environment = gCurElemD.fEnvironnement;
  const std::uint8_t direction = gCurElemD.fSensCoupe;
  const std::uint16_t section = gCurElemD.fCoupe;
  const std::uint8_t sectionOn = gCurElemD.fCoupeActive;
  gCurElemD.SetPersParam(*p);
  gCurElemD.fEnvironnement = environment;
  gCurElemD.fSensCoupe = direction;
  gCurElemD.fCoupe = section;
  gCurElemD.fCoupeActive = sectionOn;
}

// The opposite direction, from gCurElemD into the document's settings. The environment, the
// section and its direction are not copied, but the section flag is.
void SetPersparam(PersParam* p)
{
  const ElemD& d = gCurElemD;
  p->fNewDrawingValue = static_cast<std::int32_t>(d.fValeurPers);
  p->fSegments = d.fSegments;
  p->fOneColour = d.fMonochrome;
  p->fColour.Set(d.fCouleur);
  p->fGreyColour.Set(d.fCouleurGris);
  p->fFaces = d.fFaces;
  p->fShadowMode = d.fOmbre;
  p->fNewDrawingSwitch1 = d.fInterrupteurs[0];
  p->fNewDrawingSwitch2 = d.fInterrupteurs[1];
  // Each field keeps its limits: a stored month of 0 or 200 never reaches the sun computation.
  p->fSunDay.Set(d.fJour);
  p->fSunMonth.Set(d.fMois);
  p->fSunYear.Set(d.fAnnee);
  p->fSunHour.Set(d.fHeure);
  p->fSunMinute.Set(d.fMinute);
  p->fLatitude.Set(d.fLatitude);
  p->fAttenuatedLight.Set(d.fLumiereAttenuee);
  p->fAmplifiedLight.Set(d.fLumiereAmplifiee);
  p->fNorth.Set(d.fNord);
  p->fViewAngle.Set(d.fAngleVision);
  p->fSectionOn = d.fCoupeActive;
  p->fNewDrawingByte = d.fOctetPers;
}

void GetProjection(TDessin* d)
{
  gCurElemD.fIndexPhoto = d->GetIndexPhoto();
  d->GetCurrentPhoto(&gCurElemD.fPhoto);
  d->GetPlanTravail(gCurElemD.fPlanOrigine, gCurElemD.fPlanNormale);
}

// Restores the camera before the working plane, then derives the section flag from the kind:
// perspective clears it, section sets it, and with no calculation it keeps its value.
void SetProjection(TDessin* d, PersParam* p)
{
  d->SelectPhoto(gCurElemD.fIndexPhoto, gCurElemD.fPhoto);
  XPoint3 origin = gCurElemD.fPlanOrigine;
  XVecteur3 normal = gCurElemD.fPlanNormale;
  d->SetPlanTravail(origin, normal);
  if (gCurElemD.fCalcul == ElemD::kCalculPerspective)
    p->fSectionOn = 0;
  else if (gCurElemD.fCalcul == ElemD::kCalculCoupe)
    p->fSectionOn = 1;
}

// The button's identifier selects the transfer. 'gprs', 'bprj' and 'gall' fill gCurElemD from the
// document; 'sprs', 'iprj' and 'sall' apply gCurElemD to the document.
void ActionUpdateD(void* control)
{
  auto* button = static_cast<platform::TView*>(control);
  TKuvDoc* doc = DocOf(button);
  TDessin* drawing = doc != nullptr ? doc->GetDessin() : nullptr;
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  if (drawing == nullptr || prefs == nullptr || prefs->fPersParam == nullptr)
    return;
  PersParam* p = prefs->fPersParam;
  switch (button->GetIdentifier()) {
    case 'gprs':
      GetPersparam(p);
      break;
    case 'bprj':
      GetProjection(drawing);
      break;
    case 'gall': {
      GetProjection(drawing);
      // The kind follows from two flags: hidden-line display off gives none; on without a section
      // gives perspective; on with a section gives section.
      gCurElemD.fCalcul = p->fHiddenLineDisplay == 0 ? ElemD::kCalculAucun
                          : p->fSectionOn == 0      ? ElemD::kCalculPerspective
                                                    : ElemD::kCalculCoupe;
      GetPersparam(p);
      // fCalcul was changed in code and not by a click, so the section controls and the three
      // radios have to be brought up to date here.
      ActionCallPers(button);
      if (platform::TWindow* w = button->GetWindow()) {
        for (platform::IdentifierType id : kKindRadios)
          UpdateValue(w, id);
        w->Invalidate();
      }
      break;
    }
    case 'sprs':
      SetPersparam(p);
      break;
    case 'iprj':
      SetProjection(drawing, p);
      doc->Tracer(3);
      break;
    case 'sall':
      // The order matters: SetPersparam copies the stored section flag, and SetProjection then
      // overrides it where the kind calls for it.
      SetPersparam(p);
      SetProjection(drawing, p);
      doc->DoMenuCommand(DisplayCommand(gCurElemD.fCalcul != ElemD::kCalculAucun, gCurElemD.fCoupeActive != 0));
      ShowDrawingOnly(*doc, gCurElemD.GetID());
      doc->Tracer(3);
      break;
    default:
      break;
  }
}

void ActionCallPers(void* control)
{
  auto* radio = static_cast<platform::TView*>(control);
  const bool section = gCurElemD.fCalcul == ElemD::kCalculCoupe;
  // An empty section list brings up a message but does not stop the change; the section controls
  // are still shown.
  if (section) {
    TKuvDoc* doc = DocOf(radio);
    BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
    if (base == nullptr)
      return;
    CoupeListe* sections = base->GetCoupeListe();
    if (sections == nullptr || sections->GetNbElem() == 0)
      Question1(kMsgNoSection);
  }
  // The same loop shows the controls for a section and hides them for the other two kinds.
  for (platform::IdentifierType id : kSectionControls)
    ShowInWindow(radio, id, section);
}

void ActionPlanCoupeD(void* control)
{
  auto* view = static_cast<platform::TView*>(control);
  // The identifier and signature are checked before the cast to BPopMenu.
  if (view->GetIdentifier() != 'mpln' || view->GetStandardSignature() != 'bpop')
    return;
  auto* menu = static_cast<BPopMenu*>(view);
  // Item 1 is "no plane", item 2 creates a new one and later items are existing planes, as
  // DialElemD builds the menu.
  const std::int16_t item = menu->GetCurrentItem();
  EValue* value = menu->GetValCur();
  // No plane is stored as 0, and the direction control is hidden because there is nothing to
  // orient.
  if (item == 1) {
    if (value != nullptr)
      StoreFreshUnsigned(value, 0);
    if (platform::TView* sens = view->GetSuperView() != nullptr ? view->GetSuperView()->FindSubView('sens') : nullptr) {
      sens->Invalidate();
      sens->Show(false, false);
    }
  } else if (item == 2) {
    // A new entry also concerns the view palette, so its 'plan' control is refreshed when that
    // palette exists.
    menu->Add();
    menu->Invalidate();
    TKuvDoc* doc = DocOf(view);
    if (PalKuV* palette = doc != nullptr ? doc->GetPal(kViewPalette) : nullptr)
      UpdateValue(palette, 'plan');
  } else {
    ShowInWindow(view, 'sens', true);
  }
  // Read after the branches, so that the 0 stored for item 1 or the result of Add is what reaches
  // the working copy.
  if (value != nullptr)
    gCurElemD.fEnvironnement = static_cast<std::uint16_t>(ReadFieldUnsigned(value));
}

void ActionCoupeParamD(void* control)
{
  auto* view = static_cast<platform::TView*>(control);
  if (view->GetStandardSignature() != 'bpop')
    return;
  if (EValue* value = static_cast<BPopMenu*>(view)->GetValCur())
    gCurElemD.fCoupe = static_cast<std::uint16_t>(ReadFieldUnsigned(value));
}

// Works on gCurElemD because the callbacks receive just a control. The record itself is written
// after confirmation.
std::int16_t DialElemD(TKuvDoc* doc, ElemD& record)
{
  gCurElemD = record;
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  if (base == nullptr)
    return 0;
  DialogFrame frame(ElemD::kDialogView, doc, gElemDEditLocation);
  platform::TWindow* w = frame.GetWindow();
  // The menus edit these two local values; ActionPlanCoupeD and ActionCoupeParamD carry the choice
  // over to gCurElemD.
  EUShort plane(gCurElemD.fEnvironnement);
  EUShort section(gCurElemD.fCoupe);
  char current[256] = {};
  record.GetName(current);
  EVStr name(current);
  // The radios write straight into fCalcul through this pointer, so that field must stay 32 bits
  // wide.
  auto* kind = reinterpret_cast<std::int32_t*>(&gCurElemD.fCalcul);

  IEdit(w, 'name', &name, nullptr);
  IBRadio(w, 'nono', kind, ElemD::kCalculAucun, ActionCallPers);
  IBRadio(w, 'pers', kind, ElemD::kCalculPerspective, ActionCallPers);
  IBRadio(w, 'cutp', kind, ElemD::kCalculCoupe, ActionCallPers);
  for (platform::IdentifierType id : {'bprj', 'iprj', 'sprs', 'gprs', 'sall', 'gall'})
    IButton(w, id, ActionUpdateD);
  IBCheckBox(w, 'sens', &gCurElemD.fSensCoupe, nullptr);
  const std::string noPlane = GetKuvMessage(kMsgNoPlane);
  IPopMenu(w, 'mpln', &plane, base->GetListeEnvTrv(), 1, noPlane.c_str(), ActionPlanCoupeD, nullptr);
  // Inserted at position 2, right after the "no plane" item; ActionPlanCoupeD depends on these
  // positions.
  AddItemPopMenu(w, 'mpln', 2, GetKuvMessage(kMsgNewPlane));
  IPopMenu(w, 'mctp', &section, base->GetCoupeListe(), 0, kNoFirtsItem, ActionCoupeParamD, nullptr);
  if (static_cast<std::uint16_t>(plane) == 0)
    frame.Hide('sens');
  const std::uint32_t shownKind = gCurElemD.fCalcul;
  // A stored kind outside the three known ones would index past the array, so the initial callback
  // is skipped for it.
  if (shownKind < kKindRadios.size())
    if (platform::TView* radio = frame.Find(kKindRadios[shownKind]))
      ActionCallPers(radio);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  // Every field after the name comes from the working copy, which the buttons may have changed.
  record.SetElemD(&gCurElemD);
  // The name was edited in its own value and not in the working copy, so it is stored separately.
  record.SetName(name.GetPtr());
  return 1;
}

// The short form edits the name and the kind. Its radios need no callback, as no section controls
// are bound here.
std::int16_t DialElemD2(TKuvDoc* doc, ElemD& record)
{
  gCurElemD = record;
  if (doc == nullptr || doc->GetBase() == nullptr)
    return 0;
  DialogFrame frame(ElemD::kShortDialogView, doc, gElemDEditLocation);
  platform::TWindow* w = frame.GetWindow();
  char current[256] = {};
  record.GetName(current);
  EVStr name(current);
  auto* kind = reinterpret_cast<std::int32_t*>(&gCurElemD.fCalcul);
  IEdit(w, 'name', &name, nullptr);
  IBRadio(w, 'nono', kind, ElemD::kCalculAucun, nullptr);
  IBRadio(w, 'pers', kind, ElemD::kCalculPerspective, nullptr);
  IBRadio(w, 'cutp', kind, ElemD::kCalculCoupe, nullptr);
  frame.Run();
  if (!frame.Confirmed())
    return 0;
  record.SetName(name.GetPtr());
  // Just the kind is taken from the working copy; the record's other settings stay as they were.
  record.fCalcul = gCurElemD.fCalcul;
  return 1;
}

void RegisterPersDialogs()
{
  // Static because the registration is given its address, which must outlast this call.
  static PerspectiveDialogUi perspective;
  PerspectiveDialogRegistration::Set(&perspective);
}
