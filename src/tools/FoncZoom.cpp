// The zoom tools: their frames, their scales and the redraws that follow.
#include "tools/FoncZoom.h"

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "tools/VueCalculs.h"

#include <algorithm>

namespace {

double Largeur(const Rect2& r)
{
  return r.xmax - r.xmin;
}
double Hauteur(const Rect2& r)
{
  return r.ymax - r.ymin;
}

// After a scale change: the current saved view takes it, the scroll bars and the view follow.
void ApresZoom(TKuvDoc* doc, TDessin& drawing)
{
  // The photo scale is refreshed even without a document; only the scroll bars and the redraw need
  // one.
  drawing.SetPhotoScale();
  if (doc == nullptr)
    return;
  doc->UpdateScrolls();
  if (TKuVView* view = doc->GetDrawingView())
    doc->Tracer(view);
}

}  // namespace

// Each arm is a full visible width or height long, so the cross reaches both edges wherever q lies
// in the view. With x visible from 0 to 10 and q.x at 9, the horizontal line runs from -1 to 19.
void CroixVue(TDessin2D& d, const XPoint2& q)
{
  const Rect2& visible = d.GetUserRect();
  d.MoveTo2(q.x - Largeur(visible), q.y, 0);
  d.LineTo2(q.x + Largeur(visible), q.y);
  d.MoveTo2(q.x, q.y - Hauteur(visible), 0);
  d.LineTo2(q.x, q.y + Hauteur(visible));
}

FoncZoom::FoncZoom(std::uint32_t command) : FonctionEtat(command)
{
  // The button's release counts as the second click, so one drag supplies both corners that Do
  // reads.
  fMouseUpIsClick = 1;
}

bool FoncZoom::AvecSnapSpecial(std::uint32_t* mode)
{
  *mode = 0;
  return true;
}

void FoncZoom::Reticule2(XPoint3&)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  const XPoint2 q = GetLastPntS().viewPoint;
  XPoint2 first;
  GetPntP(&first, 1);
  Rect2 r;
  drawing->StartPath();
  // Before the first click, or when RectangleZoom gives no rectangle, the cross alone marks the
  // pointer.
  if (fNbClics == 1 && RectangleZoom(&r, q, first, Largeur(drawing->GetUserRect()), Hauteur(drawing->GetUserRect())))
    drawing->DrawRect(&r);
  else
    CroixVue(*drawing, q);
  drawing->EndPath();
}

std::int16_t FoncZoom::Do()
{
  // Reset ahead of the early return, so the next click starts a new sequence even without a
  // drawing.
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return 0;
  XPoint2 a;
  XPoint2 b;
  GetPntP(&a, 1);
  GetPntP(&b, 2);
  // Sorting the corners lets the drag go in any direction: clicks at (8,1) and (2,5) give lo (2,1)
  // and hi (8,5).
  XPoint2 lo(std::min(a.x, b.x), std::min(a.y, b.y));
  XPoint2 hi(std::max(a.x, b.x), std::max(a.y, b.y));
  // Copied before SetScale, because ZoomRect needs the area seen at the old scale.
  Rect2 visible = drawing->GetUserRect();
  Rect2 r;
  if (RectangleZoom(&r, a, b, Largeur(visible), Hauteur(visible)))
    drawing->ZoomRect(&r, &visible, 1);
  // The new scale comes from the sorted corners; r only serves ZoomRect.
  drawing->SetScale(&lo, &hi, 1);
  ApresZoom(fDoc, *drawing);
  return 0;
}

FoncZoomP::FoncZoomP(std::uint32_t command) : FonctionEtat(command)
{
  fNbClicsMax = 1;
}

std::int16_t FoncZoomP::IFonction(TKuvDoc* doc, std::uint32_t factor)
{
  std::int16_t err = FonctionEtat::IFonction(doc, 0);
  // Command 31014 ignores the factor it is handed: its frame follows from the drawing's scale, and
  // Do sets 1/1.
  fFacteur = fCommand == 31014 ? 0 : factor;
  return err;
}

// Does not test the drawing for null; Reticule2 and Do both check it before calling.
Rect2 FoncZoomP::RectangleVise(const XPoint2& q) const
{
  TDessin* drawing = GetDessin();
  const Rect2& visible = drawing->GetUserRect();
  double hx = Largeur(visible) / 2;
  double hy = Hauteur(visible) / 2;
  if (fCommand == 31014) {
    // Going to 1:1 shrinks or widens the visible area by the present scale: at 1/50, a view 500
    // wide gives a frame 10 wide. The cast avoids an integer division, which would make 1/50 zero.
    const double ratio = static_cast<double>(drawing->GetNumerator()) / drawing->GetDenominator();
    hx *= ratio;
    hy *= ratio;
  } else if (fFacteur != 0) {
    // With factor 5, a view 100 wide gives a frame 20 wide. Factor 0 skips the division and frames
    // an area as large as the present view.
    hx /= fFacteur;
    hy /= fFacteur;
  }
  return Rect2{q.x - hx, q.y - hy, q.x + hx, q.y + hy};
}

void FoncZoomP::Reticule2(XPoint3&)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  const XPoint2 q = GetLastPntS().viewPoint;
  Rect2 r = RectangleVise(q);
  drawing->StartPath();
  drawing->DrawRect(&r);
  CroixVue(*drawing, q);
  drawing->EndPath();
}

std::int16_t FoncZoomP::Do()
{
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return 0;
  XPoint2 P;
  GetPntP(&P, 1);
  // Command 31014 skips the multiplication below and keeps this 1/1. For the others, factor 0 is
  // raised to 1, which leaves the scale as it is.
  std::int32_t num = 1;
  std::int32_t den = 1;
  // A factor that would carry the scale past 32 bits is refused: the view only moves its centre.
  if (fCommand != 31014
      && !EchelleMultipliee(drawing->GetNumerator(), drawing->GetDenominator(), std::max<std::uint32_t>(fFacteur, 1),
                            &num, &den)) {
    num = drawing->GetNumerator();
    den = drawing->GetDenominator();
  }
  // Both rectangles depend on the current scale, so they are taken before SetScale changes it.
  Rect2 from = RectangleVise(P);
  Rect2 visible = drawing->GetUserRect();
  drawing->ZoomRect(&from, &visible, 1);
  drawing->SetScale(&P, num, den, 1);
  ApresZoom(fDoc, *drawing);
  return 0;
}

FoncZoomD::FoncZoomD(std::uint32_t command) : FonctionEtat(command) {}

void FoncZoomD::Reticule(XPoint3& p)
{
  // The cross-hair only helps to place the centre; after the first click, Reticule2 shows the zoom
  // itself.
  if (fNbClics == 0)
    FonctionT::Reticule(p);
}

double FoncZoomD::EchelleSauvee() const
{
  return static_cast<double>(fNumSauve) / fDenSauve;
}

void FoncZoomD::Reticule2(XPoint3&)
{
  TDessin* drawing = GetDessin();
  if (fNbClics != 1 || drawing == nullptr)
    return;
  // The previous pass put the starting scale back, so each move applies its factor to that scale
  // and factors do not compound: from 0.02, factor 2 and then factor 3 give 0.04 and then 0.06,
  // not 0.12.
  SauveEchelle(*drawing);
  XPoint2 c;
  GetPnt2(&c, 1);
  const XPoint2 q = GetLastPntS().projected;
  double h = 0;
  if (fDoc != nullptr)
    if (TKuVView* view = fDoc->GetDrawingView())
      h = view->GetSize().v;
  fFacteur = FacteurZoomContinu(c.y, q.y, EchelleSauvee(), h);
  drawing->SetScale(&c, EchelleSauvee() * fFacteur, 0);
  drawing->SetPhotoScale();
  if (drawing->UseOpenGL() != 0 && fBase != nullptr) {
    // The overlay flag is off only during the flush, then returns to its former value.
    const std::uint8_t overlay = drawing->IsOverlayGL();
    drawing->SetOverlayGL(0);
    fBase->FlushGL(drawing);
    drawing->SetOverlayGL(overlay);
  } else if (fDoc != nullptr) {
    if (TKuVView* view = fDoc->GetDrawingView())
      view->InvalidateAll();
  }
  // The trial scale is undone from the saved integer pair, which brings back the exact scale where
  // the rounded ratio might not.
  drawing->SetScale(&fCentreSauve, fNumSauve, fDenSauve, 0);
  drawing->SetPhotoScale();
}

void FoncZoomD::SauveEchelle(TDessin& drawing)
{
  fCentreSauve = drawing.GetOrigin();
  fNumSauve = drawing.GetNumerator();
  fDenSauve = drawing.GetDenominator();
}

std::int16_t FoncZoomD::Do1()
{
  if (TDessin* drawing = GetDessin())
    SauveEchelle(*drawing);
  // A second click without any pointer move in between then leaves the scale unchanged.
  fFacteur = 1.0;
  return FonctionT::Do1();
}

std::int16_t FoncZoomD::Do()
{
  fNbClics = 0;
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return 0;
  XPoint2 c;
  GetPnt2(&c, 1);
  // The second click's position is not read: the factor is the last one Reticule2 computed,
  // applied to the saved scale about the first click.
  drawing->SetScale(&c, EchelleSauvee() * fFacteur, 0);
  ApresZoom(fDoc, *drawing);
  return 0;
}
