// The grid, section-view, walk and print-frame tools.
#include "tools/FoncGrille.h"

#include "database/BaseDD.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "shell/TKuVPrint.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "tools/FoncZoom.h"
#include "tools/VueCalculs.h"
#include "widgets/PalKuV.h"

namespace {

constexpr std::uint32_t kPaletteVue = 1015;

}  // namespace

FoncDefineGrid::FoncDefineGrid(std::uint32_t command) : FonctionEtat(command) {}

void FoncDefineGrid::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fNbClics != 1 || drawing == nullptr)
    return;
  XPoint3 c1;
  GetPnt3(&c1, 1);
  XPoint3 q = p;
  drawing->StartPath();
  drawing->MoveTo(&c1);
  drawing->LineTo(&q);
  drawing->EndPath();
}

// The clicks are converted from model space to the 2D coordinates of the working plane, where the
// grid's origin and angle are expressed.
std::int16_t FoncDefineGrid::Do()
{
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr || drawing->GetProj() == nullptr)
    return 0;
  XPoint3 c1;
  XPoint3 c2;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  const Projection& projection = *drawing->GetProj();
  XPoint2 origin;
  double angle = 0;
  // Two clicks at one place give no direction: the grid stays as it was.
  if (!GrilleParDeuxPoints(projection.BDDToTrav2(c1), projection.BDDToTrav2(c2), &origin, &angle))
    return 0;
  Trame* grid = fDoc->GetPreferences()->fTrame;
  grid->fOrigineX.Set(origin.x);
  grid->fOrigineY.Set(origin.y);
  grid->fAngle.Set(angle);
  // Marked after the new values are stored and before the redraw, so that the redraw does not rely
  // on the old grid list.
  if (fBase != nullptr)
    fBase->SetGridListStale(1);
  if (TKuVView* view = fDoc->GetDrawingView())
    fDoc->Tracer(view);
  return 0;
}

FoncCoup::FoncCoup(std::uint32_t command) : FoncChoixGreenPer(command) {}

// The inherited Do2 and Do3 have already placed and oriented the working plane when this runs; it
// only turns that plane into a view.
std::int16_t FoncCoup::Do()
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr)
    return 0;
  XPoint3 O;
  XVecteur3 N;
  drawing->GetPlanTravail(O, N);
  // The view is defined by two points one normal apart: O = (10,0,0) and N = (0,1,0) give (10,0,0)
  // and (10,1,0). The current scale and drawing origin carry over.
  Photo vue(O, O + N, drawing->GetNumerator(), drawing->GetDenominator(), drawing->GetOrigin());
  // Command 32204 fills photo 4, any other command photo 3.
  drawing->SelectPhoto(fCommand == 32204 ? 4 : 3, vue);
  if (PalKuV* palette = fDoc->GetPal(kPaletteVue))
    palette->Update();
  fDoc->Tracer(3);
  return 0;
}

FoncChoixProj::FoncChoixProj(std::uint32_t command) : FonctionEtat(command)
{
  fNbClicsMax = 1;
}

void FoncChoixProj::Reticule(XPoint3& p)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  drawing->DrawMarker(&p, 5, ColorFromClut(0));
  drawing->DrawMarker(&p, 1, ColorFromClut(0));
}

void FoncChoixProj::DoMouseDown()
{
  // Stored before the base handler runs, so the point is already there if that handler leads to
  // Do, which reads it.
  fPressPoint = GetLastPnt2();
  FonctionEtat::DoMouseDown();
}

std::int16_t FoncChoixProj::Do()
{
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr || drawing->GetProj() == nullptr)
    return 0;
  // E is the eye and T the target. PasDeMarche works on both before ResetPhoto receives them,
  // target first.
  XPoint3 E = drawing->GetObsClic();
  XPoint3 T;
  XVecteur3 N;
  drawing->GetPlanProj(T, N);
  const XPoint3 Q = drawing->GetProj()->DeProjette(fPressPoint);
  const ProjParam& settings = *fDoc->GetPreferences()->fProjParam;
  ReglagesMarche walk;
  walk.step = settings.fStep.Get();
  walk.horizontal = settings.fHori != 0;
  walk.forward = settings.fEnav != 0;
  // Despite its name, fSpare2 carries the setting that keeps the target fixed.
  walk.fixedTarget = settings.fSpare2 != 0;
  // A step that vanishes would put the target on the eye: the camera stays.
  if (PasDeMarche(E, T, Q, walk, IsKuvOptionKeyDown()))
    drawing->ResetPhoto(T, E);
  fDoc->Tracer(3);
  return 0;
}

FoncCadrerPrint::FoncCadrerPrint(std::uint32_t command) : FonctionEtat(command) {}

std::int16_t FoncCadrerPrint::IFonction(TKuvDoc* doc, std::uint32_t cmd)
{
  std::int16_t err = FonctionEtat::IFonction(doc, cmd);
  // Set after the base call, so the single click holds whatever the base start-up writes.
  fNbClicsMax = 1;
  if (doc == nullptr || doc->GetPreferences() == nullptr)
    return err;
  doc->GetPreferences()->fPrintingParam->fFrameShown = 1;
  if (TDessin* drawing = GetDessin()) {
    // Marks the print origin in force when the tool starts, in the selection colour, or colour 0
    // without preferences.
    XPoint2 origin = GetPrintOrigin(*doc);
    drawing->DrawMarker(&origin, 1, gPref != nullptr ? static_cast<std::uint32_t>(gPref->fCouleurSelection) : 0);
  }
  return err;
}

// The model point is ignored: the frame and the cross follow the cursor's place in the view.
void FoncCadrerPrint::Reticule(XPoint3&)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr)
    return;
  XPoint2 q = GetLastPntS().viewPoint;
  if (TKuVView* view = fDoc->GetDrawingView())
    view->DrawCadreImpression(&q);
  drawing->StartPath();
  CroixVue(*drawing, q);
  drawing->EndPath();
}

std::int16_t FoncCadrerPrint::Do()
{
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr)
    return 0;
  XPoint2 P;
  GetPntP(&P, 1);
  TKuVView* view = fDoc->GetDrawingView();
  drawing->BeginDrawing(0);
  drawing->SetWrMode(2);
  // This frame is drawn without a point and must come before SetPrintOrigin, while the stored
  // origin is still the previous one. The frame at P follows in write mode 1. Without a view the
  // origin is still stored, and EndDrawing still closes BeginDrawing.
  if (view != nullptr)
    view->DrawCadreImpression(nullptr);
  SetPrintOrigin(*fDoc, P);
  drawing->SetWrMode(1);
  if (view != nullptr)
    view->DrawCadreImpression(&P);
  drawing->EndDrawing(fBase);
  return 0;
}
