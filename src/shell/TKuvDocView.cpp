// The document's view commands (saved views, observer moves, re-aiming), zoom commands and
// working-plane commands, all on the drawing of the main drawing view.
#include "database/BaseDD.h"
#include "database/Photo.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "foundation/TAngle.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"
#include "platform/framework/Application.h"
#include "platform/framework/Input.h"
#include "shell/CommandHandlers.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "widgets/PalKuV.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::uint32_t kPalettePlan = 1015;
constexpr std::uint32_t kPaletteVues = 1077;
// Length of a working-plane normal.
constexpr double kLongueurNormale = 1000000.0;

// The working-plane palette shows the clip kind of the view: refreshed after a view change.
void RafraichirBoutonsClip(TKuvDoc& doc)
{
  if (PalKuV* palette = doc.GetPal(kPalettePlan))
    palette->Update();
}

// A null vector comes back as it is instead of being divided by zero. ChangeDirObs relies on this:
// it tests the result for length 0 to learn that its cross product vanished.
XVecteur3 Unitaire(XVecteur3 v)
{
  double n = v.Norme();
  return n == 0.0 ? v : v * (1.0 / n);
}

// Scales a vector to a length; a null vector stays null.
XVecteur3 ALongueur(XVecteur3 v, double length)
{
  // A negative length reverses the direction, which ChangePlanTrv uses to move the plane backwards
  // with -step.
  return Unitaire(v) * length;
}

// One command of a horizontal-view table: the observer's direction and the saved view it fills.
struct VueHorizontale {
  // dx and dy place the eye relative to a target on the vertical axis. Eye and target get the same
  // height in DoCmdPlan, so the line of sight is horizontal.
  std::int16_t command;
  double dx;
  double dy;
  std::uint32_t vue;
};

// Several commands fill the same saved view: 32205 looks from -x and 32252 from +x, and both write
// view 5, so the later one replaces the earlier. The four diagonal directions share view 1 in the
// same way.
constexpr VueHorizontale kVuesHorizontales[] = {
    {32205, -1000, 0, 5},    {32338, -1000, 0, 5},     {32206, 0, -1000, 6},    {32340, 0, -1000, 6},
    {32252, 1000, 0, 5},     {32342, 1000, 0, 5},      {32253, 0, 1000, 6},     {32336, 0, 1000, 6},
    {32337, -1000, 1000, 1}, {32339, -1000, -1000, 1}, {32341, 1000, -1000, 1}, {32343, 1000, 1000, 1},
};

// The palette commands that stand for observer moves: they run the move and answer 0 whatever it answers.
constexpr std::pair<std::int16_t, std::int16_t> kRelais[] = {
    {3001, 32213}, {3002, 32212}, {3003, 32214}, {3004, 32211}, {3011, 32233},
    {3012, 32232}, {3013, 32234}, {3014, 32231}, {3021, 32216}, {3022, 32215},
};

// The working-plane commands that start a plane-picking tool.
bool EstOutilPlan(std::int16_t command)
{
  constexpr std::int16_t outils[] = {32010, 32011, 32012, 32014, 32016, 32018, 32019, 32239, 32251};
  return std::find(std::begin(outils), std::end(outils), command) != std::end(outils);
}

// The scale integers after a zoom step; false when the step would leave the 32-bit range.
bool Diviser(std::int32_t& first, std::int32_t& second, std::int32_t factor, bool inward)
{
  // The scale is first/second, so zooming inward means a smaller second or a larger first.
  // Dividing is tried before multiplying to keep the integers small: inward by 2, 1/50 becomes
  // 1/25, and the next step, as 25 is odd, gives 2/25. Outward from there, 2/25 goes back to 1/25.
  std::int32_t& divided = inward ? second : first;
  std::int32_t& multiplied = inward ? first : second;
  if (divided % factor == 0) {
    divided /= factor;
    return true;
  }
  // The bound is tested by division because the product itself could overflow. On refusal both
  // integers are still untouched.
  if (multiplied > std::numeric_limits<std::int32_t>::max() / factor)
    return false;
  multiplied *= factor;
  return true;
}

}  // namespace

// Tells whether a view, zoom or working-plane command can be carried out, without running it.
// Commands that start a tool count as known when a maker is registered for them; the others are
// recognised by number. The ranges here must stay in step with DoCmdPlan, DoCmdZoom and
// DoCmdGreen.
bool IsViewCommandKnown(std::int16_t c, bool layout)
{
  auto registered = [c] { return FindToolMaker(static_cast<std::uint32_t>(c)) != nullptr; };
  // These tool commands are settled before the range test below, since all but 31044 lie within
  // 31007 to 31020 and would otherwise be accepted without a registered maker.
  switch (c) {
    case 31012:
    case 31014:
    case 31015:
    case 31016:
    case 31017:
    case 31044:
      return registered();
    case 32243:
      return true;
    default:
      break;
  }
  if ((c >= 31007 && c <= 31020) || c == 31022)
    return true;
  // A layout keeps the zoom commands and 32243, answered above; the observer and working-plane
  // commands that follow are refused there.
  if (layout)
    return false;
  if (EstOutilPlan(c))
    return registered();
  // 32204 lies inside the range 32200 to 32206 of the default case, so it has to be caught here
  // for its maker to be checked.
  switch (c) {
    case 32204:
    case 32207:
    case 32219:
      return registered();
    case 32007:
    case 32013:
    case 32015:
    case 32017:
    case 32238:
    case 32240:
    case 32241:
    case 32244:
    case 32252:
    case 32253:
      return true;
    default:
      return (c >= 32200 && c <= 32206) || (c >= 32211 && c <= 32217) || (c >= 32220 && c <= 32223)
             || (c >= 32231 && c <= 32234) || (c >= 32336 && c <= 32345);
  }
}

// Makes the command's tool, initialises it and then hands it over as the active one. A missing
// maker is reported and answered as not handled, while a maker that returns no tool counts as
// done.
std::int16_t TKuvDoc::StartTool(std::int16_t command, std::uint32_t option)
{
  const ToolMaker* maker = FindToolMaker(static_cast<std::uint32_t>(command));
  if (maker == nullptr) {
    AfficheCommande(161, command, {});
    return kCmdNotMine;
  }
  std::unique_ptr<Fonction> tool = (*maker)(static_cast<std::uint32_t>(command));
  if (tool == nullptr)
    return kCmdDone;
  // The tool is initialised before it becomes active: on an error the local owner destroys it, the
  // current tool stays in place and the error code goes back to the caller.
  if (std::int16_t err = tool->IFonction(this, option); err != 0)
    return err;
  SetNewActiveFonction(std::move(tool));
  return kCmdDone;
}

// Runs the saved-view and observer commands. The horizontal-view table and the relays are searched
// first, then the switch handles the rest; a command found in none of them is left to other
// handlers.
std::int16_t TKuvDoc::DoCmdPlan(std::int16_t command)
{
  // The palette commands 3000 to 3022 pass this test even on a layout. A relayed one then calls
  // this method again with an observer command, which is refused here, so on a layout it does
  // nothing and still answers kCmdDone.
  if (IsLayout() && !(command >= 3000 && command <= 3022) && command != 32243)
    return kCmdNotMine;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return kCmdNotMine;
  auto choisirVue = [&](std::uint32_t n) {
    drawing->SelectPhoto(n);
    RafraichirBoutonsClip(*this);
    Retracer();
    return kCmdDone;
  };
  for (const VueHorizontale& h : kVuesHorizontales) {
    if (h.command != command)
      continue;
    Photo vue;
    // View 1 takes view 5 as its starting point, while views 5 and 6 start from themselves. Target
    // and eye are then replaced and the photo's other settings carried over. For 32341 the eye
    // goes to (1000, -1000, 100000), facing (0, 0, 100000).
    drawing->GetPhoto(h.vue == 1 ? 5 : h.vue, &vue);
    vue.fTarget = XPoint3(0, 0, 100000);
    vue.fEye = XPoint3(h.dx, h.dy, 100000);
    drawing->SetPhoto(h.vue, vue);
    return choisirVue(h.vue);
  }
  for (const auto& [relais, vers] : kRelais)
    if (relais == command) {
      // No target of the table is itself a relay, so this recursion goes one level deep.
      DoCmdPlan(vers);
      return kCmdDone;
    }
  switch (command) {
    case 3000:
    case 3010:
    case 3020:
      return kCmdDone;
    case 32200:
    case 32344:
      return choisirVue(0);
    case 32201:
      return choisirVue(1);
    case 32202:
    case 32203:
      return choisirVue(2);
    case 32204:
    case 32207:
      return StartTool(command, static_cast<std::uint32_t>(command));
    case 32211:
    case 32212:
    case 32213:
    case 32214:
      // ChangeDirObs answers 1 when it has moved the observer; a refused turn needs no redraw. A
      // nonzero fPremierAppui also holds the redraw back, as it does for the sideways moves below.
      if (ChangeDirObs(command, drawing) == 1 && fPremierAppui == 0)
        Retracer();
      return kCmdDone;
    case 32215:
    case 32216:
      ChangeObs(command, drawing);
      Retracer();
      return kCmdDone;
    case 32217: {
      Projection* projection = drawing->GetProj();
      const Rect2& visible = drawing->GetUserRect();
      // Re-aims at the model point in the middle of the visible rectangle. V, from target to
      // observer, is kept, so the view shifts without turning. The middle and W must be worked out
      // before ResetPhoto, as they belong to the old projection.
      XPoint2 m((visible.xmin + visible.xmax) / 2, (visible.ymin + visible.ymax) / 2);
      XPoint3 T;
      XVecteur3 N;
      drawing->GetPlanProj(T, N);
      XVecteur3 V = drawing->GetObsClic() - T;
      XPoint3 W = projection->Proj3ToTrav3(projection->Proj2ToProj3(m));
      drawing->ResetPhoto(W, W + V);
      // The projection is fetched again after ResetPhoto so that W is projected in the new view.
      // That point becomes the centre, at an unchanged scale.
      XPoint2 centre = drawing->GetProj()->Proj3ToProj2(W);
      drawing->SetScale(&centre, drawing->GetNumerator(), drawing->GetDenominator(), 0);
      Retracer();
      return kCmdDone;
    }
    case 32219:
      return StartTool(command, 0);
    case 32231:
    case 32232:
    case 32233:
    case 32234:
      ChangeObsCible(command, drawing);
      if (fPremierAppui == 0)
        Retracer();
      return kCmdDone;
    case 32243:
      if (fBase != nullptr && fBase->GetAnnexParam().fIndexPhoto <= 6)
        RafraichirBoutonsClip(*this);
      return kCmdDone;
    case 32244: {
      // In plan view, centring on a point needs no new observer: 31008 moves the centre and leaves
      // the scale alone.
      if (drawing->GetIndexPhoto() == Photo::kPlanView)
        return DoCmdZoom(31008);
      XPoint3 Q = fRepetitive != nullptr ? fRepetitive->LastPt() : XPoint3();
      XPoint3 T;
      XVecteur3 N;
      drawing->GetPlanProj(T, N);
      // The observer gets the same shift as the target, from T to Q, so the direction and distance
      // of sight are kept.
      XPoint3 O = drawing->GetObsClic() + (Q - T);
      Photo vue(Q, O, drawing->GetNumerator(), drawing->GetDenominator(), XPoint2(0, 0));
      drawing->SelectPhoto(drawing->GetIndexPhoto(), vue);
      Retracer();
      return kCmdDone;
    }
    case 32345: {
      platform::VPoint where = platform::GetMouseLocation();
      where.v -= 43;
      where.h -= 54;
      PostCommand(new TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, this, kPaletteVues, where,
                                      TCmdOpenPalette::kExpandWithOption));
      return kCmdDone;
    }
    default:
      return kCmdNotMine;
  }
}

// Turns the observer about the target by the preference angle: 32211 and 32212 about the vertical,
// 32213 and 32214 about a horizontal axis across the line of sight. Returns 1 once the photo is
// reset, or 0 with the view untouched when the turn is refused. The drawing must not be null.
std::int16_t TKuvDoc::ChangeDirObs(std::int16_t command, TDessin* drawing)
{
  XPoint3 O = drawing->GetObsClic();
  XPoint3 T;
  XVecteur3 N;
  drawing->GetPlanProj(T, N);
  XVecteur3 V = O - T;
  const XVecteur3 Z(0, 0, 1);
  XVecteur3 A;
  switch (command) {
    case 32212:
      A = Z;
      break;
    case 32211:
      A = -Z;
      break;
    case 32213:
      A = Unitaire(-Z ^ V);
      // With a vertical line of sight Z ^ V is null and gives no axis. The y axis is used in place
      // of Z, which yields an axis along x.
      if (A.Norme() == 0.0)
        A = XVecteur3(0, 1, 0) ^ V;
      break;
    default:
      A = Unitaire(Z ^ V);
      if (A.Norme() == 0.0)
        A = XVecteur3(0, -1, 0) ^ V;
      break;
  }
  double a = fPrefs != nullptr ? fPrefs->fProjParam->fAngle.Get() : 0.0;
  TMatrice4 M;
  M.SetRot(T, A, TAngle(a, 0.0));
  XPoint3 O2 = O;
  M.Transforme(&O2, 1);
  XVecteur3 V2 = O2 - T;
  // Compares the horizontal directions of sight before and after. A negative value means the
  // observer has passed over the vertical through the target, or turned more than 90 degrees about
  // it. From a vertical line of sight the value is 0, so a tilt away from it is accepted.
  double d = (Z ^ V2) * (Z ^ V);
  if (command == 32213 || command == 32214) {
    XPlan side(T, V);
    if (side.Sens(O) != side.Sens(O2))
      return 0;
  }
  if (d < 0)
    return 0;
  drawing->ResetPhoto(T, O2);
  return 1;
}

// Moves target and observer together along the line of sight, keeping direction and distance. With
// T at the origin, O at (0, -1000, 0) and a step of 100, 32216 backs O to (0, -1100, 0) and 32215
// advances it to (0, -900, 0). If O and T coincide the shift is null.
std::int16_t TKuvDoc::ChangeObs(std::int16_t command, TDessin* drawing)
{
  XPoint3 O = drawing->GetObsClic();
  XPoint3 T;
  XVecteur3 N;
  drawing->GetPlanProj(T, N);
  double step = fPrefs != nullptr ? fPrefs->fProjParam->fStep.Get() : 0.0;
  XVecteur3 S = ALongueur(O - T, step);
  if (command == 32215)
    S = -S;
  drawing->ResetPhoto(T + S, O + S);
  return 0;
}

std::int16_t TKuvDoc::ChangeObsCible(std::int16_t command, TDessin* drawing)
{
  XPoint3 O = drawing->GetObsClic();
  XPoint3 T;
  XVecteur3 N;
  drawing->GetPlanProj(T, N);
  const XVecteur3 Z(0, 0, 1);
  XVecteur3 D;
  // The cross products give directions lying in the projection plane. For N = (0, -1, 0), Z ^ N is
  // (1, 0, 0), sideways, and (N ^ Z) ^ N is (0, 0, 1), upwards; the other two are their opposites.
  // When N is vertical they are all null and the view does not move.
  switch (command) {
    case 32232:
      D = Z ^ N;
      break;
    case 32231:
      D = N ^ Z;
      break;
    case 32233:
      D = (N ^ Z) ^ N;
      break;
    default:
      D = (Z ^ N) ^ N;
      break;
  }
  double step = fPrefs != nullptr ? fPrefs->fProjParam->fStep.Get() : 0.0;
  D = ALongueur(D, step);
  drawing->ResetPhoto(T + D, O + D);
  return 0;
}

std::int16_t TKuvDoc::DoCmdZoom(std::int16_t command)
{
  if (!((command >= 31007 && command <= 31020) || command == 31022 || command == 31044))
    return kCmdNotMine;
  TKuVView* view = GetDrawingView();
  TDessin* drawing = GetDessin();
  if (view == nullptr || drawing == nullptr)
    return kCmdDone;
  switch (command) {
    case 31012:
      return StartTool(command, 0);
    case 31014:
    case 31015:
    case 31016:
    case 31017: {
      // Indexed by command - 31014, so the order of the entries must follow the four cases above:
      // 31015, for example, passes 5.
      constexpr std::uint32_t modes[] = {0, 5, 2, 1};
      return StartTool(command, modes[command - 31014]);
    }
    case 31044:
      return StartTool(command, 31044);
    case 31007:
      drawing->SetOldScale();
      drawing->SetPhotoScale();
      UpdateScrolls();
      Retracer();
      return kCmdDone;
    case 31022:
      drawing->SetAutoScale(fBase);
      UpdateScrolls();
      Retracer();
      return kCmdDone;
    default:
      break;
  }
  // Unless a case below changes them, the centre and scale stay the current ones; 31008 changes
  // the centre alone.
  XPoint2 c = drawing->GetOrigin();
  std::int32_t first = drawing->GetNumerator();
  std::int32_t second = drawing->GetDenominator();
  bool accepted = true;
  if (command == 31008 || command == 31009 || command == 31010) {
    bool option = IsKuvOptionKeyDown();
    bool control = platform::IsControlKeyDown();
    // Without modifier keys the centre is the active tool's last point, and with both keys the
    // last click of fRepetitive. With just one key, or no such tool, the current origin stays the
    // centre.
    if (!option && !control && fActive != nullptr)
      c = drawing->Projette(fActive->LastPt());
    else if (option && control && fRepetitive != nullptr)
      c = drawing->Projette(fRepetitive->LastClickPt());
  }
  switch (command) {
    case 31009: {
      accepted = Diviser(first, second, 2, true);
      Rect2 visible = drawing->GetUserRect();
      double w = visible.xmax - visible.xmin;
      double h = visible.ymax - visible.ymin;
      // A quarter of the width and height on either side of c makes a rectangle half the size of
      // the view, matching the factor 2. A view 800 wide centred on x = 0 gives -200 to 200.
      Rect2 from{c.x - w / 4, c.y - h / 4, c.x + w / 4, c.y + h / 4};
      drawing->ZoomRect(&from, &visible, 1);
      break;
    }
    case 31010:
    case 31018:
      accepted = Diviser(first, second, 2, false);
      break;
    case 31011:
      c = XPoint2(0, 0);
      if (fPrefs != nullptr) {
        first = fPrefs->fEchelleNumerateur;
        second = fPrefs->fEchelleDenominateur;
      }
      break;
    case 31019:
      accepted = Diviser(first, second, 5, false);
      break;
    case 31020: {
      platform::VPoint size = view->GetSize();
      // Fits the whole coordinate range into the smaller side of the view. A range of 1000000 in a
      // view of 800 by 500 gives 1/2000. The lower bound of 1 prevents a division by zero, and the
      // cap keeps the conversion to 32 bits defined.
      double smaller = std::max(1, std::min(size.h, size.v));
      double q = std::trunc((gLBDDMax - gLBDDMin) / smaller);
      first = 1;
      second = static_cast<std::int32_t>(std::min(q, 2147483647.0));
      break;
    }
    default:
      break;
  }
  // A step refused by Diviser leaves the centre unchanged as well as the scale.
  if (accepted)
    drawing->SetScale(&c, first, second, 1);
  drawing->SetPhotoScale();
  UpdateScrolls();
  if (TKuVView* view = GetDrawingView())
    view->ResetOverlayWindow();
  Retracer();
  return kCmdDone;
}

std::int16_t TKuvDoc::DoCmdGreen(std::int16_t command)
{
  if (EstOutilPlan(command))
    return StartTool(command, 0);
  // Foreign commands are turned away before the drawing is looked for, so they are answered as not
  // handled even when there is none.
  switch (command) {
    case 32007:
    case 32013:
    case 32015:
    case 32017:
    case 32220:
    case 32221:
    case 32222:
    case 32223:
    case 32238:
    case 32240:
    case 32241:
      break;
    default:
      return kCmdNotMine;
  }
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return kCmdDone;
  XPoint3 O;
  XVecteur3 N;
  drawing->GetPlanTravail(O, N);
  switch (command) {
    case 32007:
      drawing->PermuteGreen();
      Tracer(4);
      break;
    case 32013: {
      // Looks at the working plane along its normal, from O + N towards O, in view 3. The fit to
      // the drawing is posted, so it runs as a command of its own after this one.
      Photo vue(O, O + N, drawing->GetNumerator(), drawing->GetDenominator(), drawing->GetOrigin());
      drawing->InitProjectionPhoto(3, vue);
      RafraichirBoutonsClip(*this);
      PostCommand(new TCommandKuV(31022, this));
      break;
    }
    case 32015: {
      drawing->ChangeOldGreen();
      XVecteur3 retourne = -N;
      // Seen from its back the plane's x axis is reversed: the grid keeps its place in the model.
      if (fPrefs != nullptr && fPrefs->fTrame != nullptr) {
        Trame& grid = *fPrefs->fTrame;
        grid.fOrigineX.Set(-grid.fOrigineX.Get());
        grid.fAngle.Set(-grid.fAngle.Get());
      }
      drawing->SetPlanTravail(O, retourne);
      Tracer(4);
      break;
    }
    case 32017:
      drawing->GetPlanProj(O, N);
      drawing->SetPlanTravail(O, N);
      Tracer(3);
      break;
    default:
      ChangePlanTrv(command, drawing);
      Tracer(4);
      break;
  }
  return kCmdDone;
}

// Resets, tilts or shifts the working plane. The tilts change N and keep O, the shifts move O
// along N, and both end in the same computation of the normal.
std::int16_t TKuvDoc::ChangePlanTrv(std::int16_t command, TDessin* drawing)
{
  drawing->ChangeOldGreen();
  XPoint3 O;
  XVecteur3 N;
  drawing->GetPlanTravail(O, N);
  // A stays null for the reset and the shifts, which removes the sine term from the normal below.
  XVecteur3 A(0, 0, 0);
  double step = fPrefs != nullptr ? fPrefs->fGreenParam->fStep.Get() : 0.0;
  switch (command) {
    case 32220:
      O = XPoint3(0, 0, 0);
      N = XVecteur3(0, 0, 10);
      break;
    case 32221:
      A = XVecteur3(0, 1, 0);
      break;
    case 32240:
      A = XVecteur3(0, -1, 0);
      break;
    case 32222:
      A = XVecteur3(1, 0, 0);
      break;
    case 32241:
      A = XVecteur3(-1, 0, 0);
      break;
    case 32223:
    case 32238:
      if (step == 0.0)
        return 0;
      // For N = (0, 0, 10) and a step of 250, 32223 raises O by 250 and 32238 lowers it by 250:
      // the length of N has no effect.
      O = O + ALongueur(N, command == 32223 ? step : -step);
      break;
    default:
      break;
  }
  double a = fPrefs != nullptr ? fPrefs->fGreenParam->fAngle.Get() : 0.0;
  // When A is perpendicular to N this turns N about A by the angle a, in radians. N = (0, 0,
  // 1000000) with A = (0, 1, 0) and 30 degrees gives about (-500000, 0, 866025). When A is
  // parallel to N the cross product is null and the normal keeps its line. Normer then restores
  // the common length, so repeated tilts do not alter it.
  XVecteur3 tourne = N * std::cos(a) + (N ^ A) * std::sin(a);
  tourne.Normer(kLongueurNormale);
  drawing->SetPlanTravail(O, tourne);
  return 0;
}
