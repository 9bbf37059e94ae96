// The snapping pipeline from a pointer position to a tool's constrained point, and presses and
// releases turned into the tool's clicks.
#include "shell/Saisie.h"

#include "database/BaseDD.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "foundation/PlanProj.h"
#include "platform/framework/Input.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include <cmath>
#include <utility>

namespace {

// Elements are snapped to only when they show: all the display bits set.
constexpr std::uint32_t kMasqueAffiche = 0x7E0;

}  // namespace

// Saves the state before replacing it. The drawing and the grid are held by reference and pointer,
// so both must outlive this object. Without a grid only the plane is swapped.
PlanOutil::PlanOutil(TDessin& drawing, Trame* grid, XPoint3 origin, XVecteur3 normal, bool unturnGrid)
    : fDrawing(drawing), fGrid(grid)
{
  drawing.GetPlanTravail(fOrigin, fNormal);
  // Read before SetPlanTravail and put back last by the destructor, so whatever the two plane
  // changes do to this flag does not outlast the object.
  fChanged = drawing.IsGreenChanged();
  drawing.SetPlanTravail(origin, normal);
  if (grid != nullptr) {
    fOriX = grid->fOrigineX.Get();
    fOriY = grid->fOrigineY.Get();
    fAngle = grid->fAngle.Get();
    grid->fOrigineX.Set(0.0);
    grid->fOrigineY.Set(0.0);
    if (unturnGrid)
      grid->fAngle.Set(0.0);
  }
}

PlanOutil::~PlanOutil()
{
  fDrawing.SetPlanTravail(fOrigin, fNormal);
  fDrawing.SetGreenChanged(fChanged);
  if (fGrid != nullptr) {
    fGrid->fOrigineX.Set(fOriX);
    fGrid->fOrigineY.Set(fOriY);
    fGrid->fAngle.Set(fAngle);
  }
}

// Works in the plane's own 2D frame, then returns to space for the last projection. With L at (0,
// 0), q at (10, 3) and g = 0, theta is about 16.7 degrees, which is 1.11 steps and rounds to 1.
// The ray then lies at 15 degrees and the result is about (10.08, 2.70).
XPoint3 ContrainteAngle(const XPoint3& L, const XPoint3& q, const PlanProj& plane, double g)
{
  XPoint2 a = plane.Converti(L);
  XPoint2 b = plane.Converti(q);
  XPoint3 A = plane.Converti(a);
  XPoint3 B = plane.Converti(b);
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  if (dx == 0.0 && dy == 0.0)
    return q;
  double theta = std::atan2(dy, dx);
  // rint rounds halfway cases to the even integer in the default rounding mode.
  double constrained = g + kPasContrainte * std::rint((theta - g) / kPasContrainte);
  double length = std::hypot(dx, dy);
  XPoint2 e(a.x + length * std::cos(constrained), a.y + length * std::sin(constrained));
  XVecteur3 v = plane.Converti(e) - A;
  double vv = v * v;
  if (vv == 0.0)
    return A;
  // The foot of the perpendicular from the unconstrained point onto the constrained ray.
  return A + v * (((B - A) * v) / vv);
}

// Refines one point in a fixed order: projection, nearby element point, grid, then angle
// constraint. Each stage that changes the point records it in the tool through SetLastPntS, so the
// tool's last point matches what is returned.
XPoint3 TKuvDoc::Saisie(TKuVView* view, const CLongPoint_AC& viewPoint, bool moving)
{
  TDessin* drawing = view->GetDessin();
  Projection* projection = drawing->GetProj();
  XPoint2 p;
  view->ViewToUserCoord(viewPoint, p);
  Fonction* tool = fActive;
  // Without a tool, preferences or database there is nothing to snap with: the projection alone
  // places the point, or z = 0 when there is no projection either.
  if (tool == nullptr || fPrefs == nullptr || fBase == nullptr || projection == nullptr)
    return projection != nullptr ? projection->Saisie(p) : XPoint3(p.x, p.y, 0.0);
  tool->SetCurViewPt(viewPoint);

  bool shift = platform::IsShiftKeyDown();
  // Shift inverts the tool's default: it turns the constraint on for an ordinary tool and off for
  // one that forces it. AvecContrainte can still refuse.
  bool contrainte = shift != tool->ForceContrainte() && tool->AvecContrainte(p);
  bool calage = tool->AvecCalage();

  // A local copy, so the tool's mask and the reset during moves leave the user's preferences
  // alone.
  PrefSnap snap = *fPrefs->fPrefSnap;
  std::uint32_t mask = 0;
  if (tool->AvecSnapSpecial(&mask))
    snap.IPrefSnap(mask);
  // Comes after the tool's special mask and so overrides it too: with fFly at 0, a moving pointer
  // searches with mask 0.
  if (moving && fPrefs->fPrefSnap->fFly == 0)
    snap.IPrefSnap(0);
  double rayon = fPrefs->fSelectParam->GetRayonCalage(drawing);

  XPoint3 origin = projection->DeProjette(p);
  XVecteur3 normal;
  std::unique_ptr<PlanOutil> planOutil;
  // The tool's plane is in force from here until the reset below, so that the projection, the
  // element search, the grid and the constraint all work in the same plane.
  if (tool->UseAutreGreen(origin, normal))
    planOutil = std::make_unique<PlanOutil>(*drawing, fPrefs->fTrame, origin, normal);

  XPoint3 q = projection->Saisie(p);
  PntC pntC;
  bool found = fBase->ChercherPntC(drawing, &q, &pntC, &snap, rayon, kMasqueAffiche, IsKuvOptionKeyDown() ? 1 : 0,
                                   tool->GetFiltre())
               != 0;
  tool->SetLastPntS(p, pntC, fBase, projection);
  q = tool->GetLastPntS().point;
  PlanProj plane;
  drawing->GetPlanTravail(plane);
  // The grid is tried only when no element point was found, so elements take priority over it.
  if (!found && calage && fPrefs->fTrame != nullptr) {
    fPrefs->fTrame->Caler(&q, plane, rayon);
    tool->SetLastPntS(p, q, fBase, projection);
  }
  // Runs last, so the direction from the last click wins over an element or grid point found
  // above.
  if (contrainte) {
    double g = fPrefs->fTrame != nullptr ? fPrefs->fTrame->fAngle.Get() : 0.0;
    q = ContrainteAngle(tool->LastClickPt(), q, plane, g);
    tool->SetLastPntS(p, q, fBase, projection);
  }
  // Restores the drawing's plane and the grid before the tool receives its current point.
  planOutil.reset();
  tool->SetCurPt(q);
  return q;
}

void TKuvDoc::DoTrackMouse(XPoint3 point, platform::TrackPhase phase)
{
  // Kept for comparison only: the release may destroy this tool, so it must not be dereferenced
  // afterwards.
  const Fonction* before = fActive;
  const std::int32_t clicks = fActive != nullptr ? fActive->GetNbClics() : 0;
  const std::uint32_t messages = fMessagesShown;
  // What the press said stays through the release: a one-shot tool that ends there hands back to
  // the repetitive tool, whose prompt would otherwise cover it at once.
  bool pressSpoke = false;
  if (phase == platform::TrackPhase::Begin) {
    DoTrackMouseBegin(point);
    fPressSpoke = fMessagesShown != messages;
  } else if (phase == platform::TrackPhase::End) {
    DoTrackMouseEnd(point);
    pressSpoke = std::exchange(fPressSpoke, false);
  }
  if (phase != platform::TrackPhase::Continue && !pressSpoke)
    AfficheEtapeSuivante(before, clicks, messages);
  if (TKuVView* view = GetDrawingView())
    view->SendMouseMovedEvent();
}

void TKuvDoc::DoTrackMouseBegin(XPoint3 point)
{
  Fonction* tool = fActive;
  fPressDropped = false;
  if (tool == nullptr)
    return;
  // The editor changes the local copy of the point, so ShiftClicks below receives the typed
  // coordinates.
  if (platform::IsControlKeyDown())
    if (ClickPointEditor* editor = ClickPointEditorRegistration::Get())
      if (editor->EditClickPt(*this, point, tool->LastClickPt()) == 'ignr') {
        // Makes the matching release do nothing as well; DoTrackMouseEnd clears the flag as it
        // reads it.
        fPressDropped = true;
        return;
      }
  tool->ShiftClicks(point);
  tool->DoMouseDown();
}

void TKuvDoc::DoTrackMouseEnd(XPoint3 point)
{
  Fonction* tool = fActive;
  if (tool == nullptr || std::exchange(fPressDropped, false))
    return;
  if (tool->UseMouseUp()) {
    tool->SetCurPt(point);
    // A release exactly on the last click is not passed on as another click; a drag that ends
    // elsewhere is.
    if (!(point == tool->LastClickPt()))
      tool->ShiftClicks(point);
    tool->DoMouseUp();
  }
  // Tested even for tools that ignore releases, so a one-shot tool that finished on its press is
  // also replaced here. The reset destroys it, so tool must not be used after that.
  if (tool->EstFini() && fActive == fOneShot.get() && fActive != nullptr) {
    fOneShot.reset();
    fActive = fRepetitive.get();
    MAJPictButton();
  }
}

void TKuvDoc::AfficheEtapeSuivante(const Fonction* before, std::int32_t clicksBefore, std::uint32_t messagesBefore)
{
  Fonction* tool = fActive;
  if (tool == nullptr || fMessagesShown != messagesBefore)
    return;
  // The same tool with the same click count has not moved to another step, so its prompt is not
  // repeated.
  if (tool == before && tool->GetNbClics() == clicksBefore)
    return;
  // A step without a prompt of its own leaves the line as it is.
  const std::string prompt = Fonction::GetTexte(tool->GetCommand(), tool->GetNbClics());
  if (prompt != "?")
    AfficheCommande(160, static_cast<std::int32_t>(tool->GetCommand()), prompt);
}
