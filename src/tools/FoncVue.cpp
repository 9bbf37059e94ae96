// The viewpoint tools: their cameras, their rubber bands and the saved views they write.
#include "tools/FoncVue.h"

#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "foundation/Fontes.h"
#include "shell/PostedCommands.h"
#include "shell/TKuvDoc.h"

namespace {

// In the feedback of both tools the square marks the target and the cross marks the eye.
constexpr std::int32_t kCarre = 6;
constexpr std::int32_t kCroix = 2;

XVecteur3 Normale(TDessin& drawing)
{
  XPoint3 origin;
  XVecteur3 normal;
  drawing.GetPlanTravail(origin, normal);
  return normal;
}

XVecteur3 ALongueur(XVecteur3 v, double length)
{
  v.Normer(length);
  return v;
}

// The oriented normal for a drag from the projected b to the projection of p, rescaled to |p − b|.
XVecteur3 Hauteur(TDessin& drawing, const XPoint3& b, const XPoint3& p)
{
  XVecteur3 n = FonctionT::CalculNewVecNormal(&drawing, drawing.Projette(b), drawing.Projette(p));
  // The projected points give the direction and the distance in space gives the length: a drag of
  // (3, 4, 0) from b makes a height of 5.
  return ALongueur(n, (p - b).Norme());
}

// The points are taken by value because MoveTo and LineTo want addresses, which lets callers pass
// computed points.
void Segment(TDessin& d, XPoint3 a, XPoint3 b)
{
  d.MoveTo(&a);
  d.LineTo(&b);
}

}  // namespace

FoncPers::FoncPers(std::uint32_t command) : FonctionT(command)
{
  // Command 27012 takes its height from a third click; the other reads the target and eye heights
  // from the preferences and needs two.
  fNbClicsMax = command == 27012 ? 3 : 2;
}

// p stands for the last click: the third for 27012, otherwise the second, in which case c2 is not
// used.
CameraVue FoncPers::Camera(const XPoint3& p) const
{
  TDessin* drawing = GetDessin();
  XPoint3 c1;
  XPoint3 c2;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  if (fCommand == 27012) {
    XVecteur3 oriented = CalculNewVecNormal(drawing, drawing->Projette(c2), drawing->Projette(p));
    return CameraPersTroisClics(c1, c2, p, oriented);
  }
  const PersParam* settings = fDoc->GetPreferences()->fPersParam;
  return CameraPersDeuxClics(c1, p, Normale(*drawing), settings->fPerspectiveDistances[0],
                             settings->fPerspectiveDistances[1]);
}

void FoncPers::Reticule(XPoint3& p)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr)
    return;
  if (fNbClics == 0)
    FonctionT::Reticule(p);
  const XVecteur3 N = Normale(*drawing);
  const std::uint32_t colour = ColorFromClut(0);
  const double targetHeight = fDoc->GetPreferences()->fPersParam->fPerspectiveDistances[0];
  const double eyeHeight = fDoc->GetPreferences()->fPersParam->fPerspectiveDistances[1];
  drawing->StartPath();
  XPoint3 c1;
  XPoint3 c2;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  if (fNbClics == 0) {
    XPoint3 q = p;
    drawing->MoveTo(&q);
    if (fCommand == 27012) {
      drawing->DrawMarker(&q, kCarre, colour);
    } else {
      XPoint3 T = p + ALongueur(N, targetHeight);
      drawing->LineTo(&T);
      drawing->DrawMarker(&T, kCarre, colour);
    }
  } else {
    XPoint3 T;
    XPoint3 E;
    XPoint3 foot;
    if (fNbClics == 1) {
      // With one click held, 27012 still draws flat, target on c1 and eye on p; the other command
      // already lifts both along the normal by their preference heights.
      T = fCommand == 27012 ? c1 : c1 + ALongueur(N, targetHeight);
      E = fCommand == 27012 ? p : p + ALongueur(N, eyeHeight);
      foot = p;
    } else {
      // Three-click command with two clicks held: the same H lifts target and eye, so the line of
      // sight stays parallel to c1–c2. With p at distance 3 from c2, both rise by 3.
      XVecteur3 H = Hauteur(*drawing, c2, p);
      T = c1 + H;
      E = c2 + H;
      foot = c2;
    }
    Segment(*drawing, c1, T);
    drawing->DrawMarker(&T, kCarre, colour);
    Segment(*drawing, T, E);
    drawing->DrawMarker(&E, kCroix, colour);
    Segment(*drawing, E, foot);
  }
  drawing->EndPath();
}

std::int16_t FoncPers::Do()
{
  // The count is cleared before the early returns, so a gesture that gives no view still leaves
  // the tool ready for a new first click. The stored points are read after it.
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr)
    return 0;
  XPoint3 last;
  GetPnt3(&last, fCommand == 27012 ? 3 : 2);
  CameraVue camera = Camera(last);
  // Target on the eye: the camera would look nowhere; the saved view stays as it was.
  if (!camera.EstValide())
    return 0;
  // Scale and origin are taken from the drawing, so the new view changes where the camera stands
  // and looks but keeps the current framing.
  Photo vue(camera.target, camera.eye, drawing->GetNumerator(), drawing->GetDenominator(), drawing->GetOrigin());
  drawing->SetPhoto(Photo::kPerspectiveView, vue);
  DialEditPers();
  return 0;
}

void FoncPers::DialEditPers()
{
  // With no dialog registered the command still succeeds, since the view was saved before this
  // call.
  if (PerspectiveDialog* dialog = PerspectiveDialogRegistration::Get(); dialog != nullptr && fDoc != nullptr)
    dialog->DialEditPers(*fDoc);
}

FoncAxo::FoncAxo(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 3;
  fAcceptRepeat = 1;
}

void FoncAxo::Reticule(XPoint3& p)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  if (fNbClics == 0)
    FonctionT::Reticule(p);
  const std::uint32_t colour = ColorFromClut(0);
  XPoint3 c1;
  XPoint3 c2;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  XPoint3 q = p;
  drawing->StartPath();
  if (fNbClics == 0) {
    drawing->MoveTo(&q);
    drawing->DrawMarker(&q, kCarre, colour);
  } else if (fNbClics == 1) {
    Segment(*drawing, c1, q);
    drawing->DrawMarker(&c1, kCarre, colour);
    drawing->DrawMarker(&q, kCroix, colour);
  } else {
    // The eye stands above c2 at a height equal to the distance from c2 to p, and is joined to the
    // target c1 and to its foot c2.
    XPoint3 E = c2 + Hauteur(*drawing, c2, p);
    drawing->DrawMarker(&c1, kCarre, colour);
    Segment(*drawing, E, c1);
    drawing->DrawMarker(&E, kCroix, colour);
    Segment(*drawing, E, c2);
  }
  drawing->EndPath();
}

std::int16_t FoncAxo::Do()
{
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr)
    return 0;
  XPoint3 c1;
  XPoint3 c2;
  XPoint3 c3;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  GetPnt3(&c3, 3);
  // Click 3 orients the normal relative to click 2, as the feedback does between c2 and the
  // cursor.
  XVecteur3 oriented = CalculNewVecNormal(drawing, drawing->Projette(c2), drawing->Projette(c3));
  CameraVue camera = CameraAxo(c1, c2, c3, oriented);
  if (!camera.EstValide())
    return 0;
  Photo vue;
  // The saved view is read first and just its target and eye are replaced, so its other settings
  // survive. An invalid camera has already returned, leaving it untouched.
  drawing->GetPhoto(1, &vue);
  vue.fTarget = camera.target;
  vue.fEye = camera.eye;
  drawing->SetPhoto(1, vue);
  // Posted after SetPhoto, so the command finds the new view already stored.
  fDoc->PostCommand(new TCommandKuV(32201, fDoc));
  return 0;
}
