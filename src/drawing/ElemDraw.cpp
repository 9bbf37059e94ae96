// How the element base and the intermediate classes draw and explode families and line ends.
#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/Element3D.h"
#include "database/Groupe.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/ProcAction.h"

#include <cmath>
#include <numbers>

namespace {

// Keeps the database's imposed colour and, for a selected element, imposes the selection colour
// until the end of the scope, so that the children draw in it.
class ImposedSelection {
public:
  // The pointer doubles as the switch: for an unselected element it stays null, and the
  // constructor and destructor then leave the database alone.
  ImposedSelection(BaseDD* base, bool selected, std::uint32_t colour) : fBase(selected ? base : nullptr)
  {
    if (!fBase)
      return;
    fOn = fBase->GetImposeCouleur();
    fColour = fBase->GetCouleurImposee();
    // A selected child inside a selected parent saves the parent's imposed colour here and puts it
    // back when its own scope ends, so nested guards unwind in order.
    fBase->SetImposeCouleur(1, colour);
  }
  ~ImposedSelection()
  {
    if (fBase)
      fBase->SetImposeCouleur(fOn, fColour);
  }
  // A copy would restore the saved colour a second time, at the wrong moment.
  ImposedSelection(const ImposedSelection&) = delete;
  ImposedSelection& operator=(const ImposedSelection&) = delete;

private:
  BaseDD* fBase;
  std::uint8_t fOn = 0;
  std::uint32_t fColour = 0;
};

}  // namespace

// Draws the element, then recurses into its children. Under OpenGL the whole family goes to
// TraceGL instead, which makes its own walk, so this one must return even when there is no
// ProcDessin to draw with.
void ElemDessinTDessin::TraceFamille(ElemBase& e, TDessin* d)
{
  if (!e.Is(elemflag::kDisplayableInClip))
    return;
  DessinServices* drawing = DessinRegistration::Get();
  if (drawing && drawing->UseOpenGL(d)) {
    if (ProcDessin* p = drawing->GetProcDessin(d))
      e.TraceGL(p);
    return;
  }
  const bool selected = e.Is(elemflag::kSelected);
  if (selected && drawing)
    drawing->SelectPen(d, 2, 0, ElemBase::SelectionColour());
  e.Trace(d);
  if (e.Is(elemflag::kSimplified))
    return;
  // Created after the element's own Trace, which drew with the pen selected above; it must live
  // until the last child has drawn.
  ImposedSelection imposed(e.fBase, selected, ElemBase::SelectionColour());
  // The step count ends the walk even if the chain of children loops back on itself.
  std::uint32_t steps = e.WalkBound();
  for (ElemBase* c = e.GetFirstEnfant(); c && steps > 0; c = e.GetNextEnfant(c), --steps)
    c->TraceFamille(d);
}

void ElemBase::TraceUneFamille(TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return;
  drawing->BeginDrawing(d, 0);
  // Same bracket as in EffaceUneFamille; only the write mode differs, 1 to draw and 2 to erase.
  drawing->SetWrMode(d, 1);
  TraceFamille(d);
  drawing->EndDrawing(d, fBase);
}

void ElemBase::EffaceUneFamille(TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return;
  drawing->BeginDrawing(d, 0);
  drawing->SetWrMode(d, 2);
  TraceFamille(d);
  drawing->EndDrawing(d, fBase);
}

// Without OpenGL, erasing is drawing the family again in write mode 2. With it, an empty list is
// recorded over the element's own, so that calling the list shows nothing. The caller's write mode
// is put back either way.
void ElemDessinTDessin::EffaceFamille(ElemBase& e, TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return;
  std::int16_t previous = drawing->SetWrMode(d, 2);
  if (drawing->UseOpenGL(d)) {
    if (DisplayListServices* lists = DisplayListRegistration::Get()) {
      // Index 0 means that no list exists yet. Once generated, the number is kept and each
      // recording replaces the previous content.
      if (e.fIndexGL == 0)
        e.fIndexGL = lists->GenList();
      lists->NewList(e.fIndexGL);
      lists->EndList();
    }
    e.FlagOFF(elemflag::kListStale);
  } else {
    e.TraceFamille(d);
  }
  drawing->SetWrMode(d, previous);
}

// Unlike DoTraceFamille, this walk doesn't test the displayable flag, so hidden elements are
// exploded too. The result of each DoExplosion is dropped and the answer is 0.
std::int32_t ElemDessinTDessin::DoExplosionFamille(ElemBase const& e, ProcAction& p)
{
  if (e.Is(elemflag::kSelected))
    p.ActionPlume(2, 0, ElemBase::SelectionColour(), e.GetPattern());
  e.DoExplosion(p);
  if (e.Is(elemflag::kSimplified))
    return 0;
  std::uint32_t steps = e.WalkBound();
  for (ElemBase* c = e.GetFirstEnfant(); c && steps > 0; c = e.GetNextEnfant(c), --steps)
    c->DoExplosionFamille(p);
  return 0;
}

std::int32_t ElemDessinTDessin::DoTrace(ElemBase const& e, ProcDessin& p)
{
  return e.DoExplosion(p);
}

std::int32_t ElemDessinTDessin::DoTraceFamille(ElemBase const& e, ProcDessin& p)
{
  // Returning here also leaves out all the descendants, whatever their own flags.
  if (!e.Is(elemflag::kDisplayable))
    return 0;
  if (e.Is(elemflag::kSelected))
    p.ActionPlume(2, 0, ElemBase::SelectionColour(), e.GetPattern());
  e.DoTrace(p);
  if (e.Is(elemflag::kSimplified))
    return 0;
  std::uint32_t steps = e.WalkBound();
  for (ElemBase* c = e.GetFirstEnfant(); c && steps > 0; c = e.GetNextEnfant(c), --steps)
    c->DoTraceFamille(p);
  return 0;
}

// Recurses through DoTraceGreenFamille, which tests the displayable flag: the element this is
// called on is exploded regardless, while a hidden child is skipped with its descendants.
std::int32_t ElemDessinTDessin::DoExplosionGreenFamille(ElemBase const& e, ProcDessin& p)
{
  if (e.Is(elemflag::kSelected))
    p.ActionPlume(2, 0, ElemBase::SelectionColour(), e.GetPattern());
  e.DoExplosionGreen(p);
  if (e.Is(elemflag::kSimplified))
    return 0;
  std::uint32_t steps = e.WalkBound();
  for (ElemBase* c = e.GetFirstEnfant(); c && steps > 0; c = e.GetNextEnfant(c), --steps)
    c->DoTraceGreenFamille(p);
  return 0;
}

std::int32_t ElemDessinTDessin::DoTraceGreenFamille(ElemBase const& e, ProcDessin& p)
{
  return e.Is(elemflag::kDisplayable) ? e.DoExplosionGreenFamille(p) : 0;
}

void ElemDessinTDessin::TraceGL(ElemBase& e, ProcDessin* p)
{
  if (!p)
    return;
  // Covers both paths below, so the selection colour is also in force while the list is being
  // recorded. A change of selection therefore shows only after a new recording.
  ImposedSelection imposed(e.fBase, e.Is(elemflag::kSelected), ElemBase::SelectionColour());
  DessinServices* drawing = DessinRegistration::Get();
  DisplayListServices* lists = DisplayListRegistration::Get();
  // Direct mode, or no list service, sends the family straight to the visitor and leaves the list
  // index and the stale flag as they were.
  if ((drawing && drawing->IsDirectMode(p->GetDessin())) || !lists) {
    e.DoExplosionFamille(*p);
    return;
  }
  if (e.fIndexGL == 0)
    e.fIndexGL = lists->GenList();
  lists->NewList(e.fIndexGL);
  e.DoExplosionFamille(*p);
  lists->EndList();
  e.FlagOFF(elemflag::kListStale);
}

// Follows TraceGL but with its own index and stale flag, so either list can be recorded again
// without touching the other. No colour is imposed on the database here.
void ElemBase::TraceGreenGL(ProcDessin* p)
{
  if (!p)
    return;
  DessinServices* drawing = DessinRegistration::Get();
  DisplayListServices* lists = DisplayListRegistration::Get();
  if ((drawing && drawing->IsDirectMode(p->GetDessin())) || !lists) {
    DoExplosionGreenFamille(*p);
    return;
  }
  if (fIndexGreenGL == 0)
    fIndexGreenGL = lists->GenList();
  lists->NewList(fIndexGreenGL);
  DoExplosionGreenFamille(*p);
  lists->EndList();
  FlagOFF(elemflag::kGreenListStale);
}

void ElemDessinTDessin::TraceEncombrement(Element3D& e, TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  XPoint3 min, max;
  // A zero answer means there is no box to draw, and min and max are then not used.
  if (!drawing || e.GetEncombrement(&min, &max) == 0)
    return;
  drawing->RestartDash(d);
  drawing->DrawBox(d, min, max);
}

// A group shows only its bounding box, and only when selected or simplified. A simplified one is
// drawn with whatever pen is current.
void ElemDessinTDessin::TraceGroupe(Groupe& g, TDessin* d)
{
  if (!g.Is(elemflag::kDisplayableInClip))
    return;
  if (g.Is(elemflag::kSelected)) {
    if (DessinServices* drawing = DessinRegistration::Get())
      drawing->SelectPen(d, 2, 0, ElemBase::SelectionColour());
    g.TraceEncombrement(d);
  } else if (g.Is(elemflag::kSimplified)) {
    g.TraceEncombrement(d);
  }
}

void InstallElemDessinServices()
{
  // Static because the registration keeps the pointer. A service registered earlier is left in
  // place, which makes repeated calls harmless.
  static ElemDessinTDessin services;
  if (ElemDessinRegistration::Get() == nullptr)
    ElemDessinRegistration::Set(&services);
}

// Draws the end symbol at p. The length of d sets its size, while n gives only a direction. The
// sign of kind is ignored, and 2 and 4 are 1 and 3 turned round. For example, kind 1 with d = (10,
// 0, 0) and n = (0, 0, 5) gives two strokes meeting at p from about p + (8.66, ±5, 0).
void ElementPlat::DoExtremite(XPoint3& p, XVecteur3& d, XVecteur3& n, std::int16_t kind, ProcAction& a)
{
  if (kind == 0)
    return;
  XVecteur3 unit = n;
  unit.Normer(1.0);
  const int symbol = std::abs(int(kind));
  const bool reversed = symbol == 2 || symbol == 4;
  const XVecteur3 dir = reversed ? -d : d;
  // As long as d when n is perpendicular to it; otherwise shorter, which narrows the symbol.
  const XVecteur3 w = unit ^ dir;
  auto arrow = [&](double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    a.ActionSeg(p + dir * c + w * s, p);
    a.ActionSeg(p, p + dir * c - w * s);
  };
  auto bar = [&] { a.ActionSeg(p + w, p - w); };
  auto slash = [&](double angle) {
    const XVecteur3 v = dir * std::cos(angle) + w * std::sin(angle);
    a.ActionSeg(p + v, p - v);
    bar();
  };
  constexpr double k30 = std::numbers::pi / 6.0;
  constexpr double k45 = std::numbers::pi / 4.0;
  switch (symbol) {
  case 1:
  case 2:
    arrow(k30);
    break;
  case 3:
  case 4:
    arrow(k45);
    break;
  case 5:
    bar();
    break;
  case 6: {
    const double c = std::cos(k45), s = std::sin(k45);
    // All three points lie half of d's length from p, so the circle is centred on p: a d of length
    // 10 gives a radius of 5.
    a.ActionCer(p + (dir * c + w * s) / 2.0, p + (w * s - dir * c) / 2.0, p + dir / 2.0);
    break;
  }
  case 7:
    slash(k45);
    break;
  case 8:
    slash(-k45);
    break;
  default:
    break;
  }
}

void ElementPlat::TraceExtremite(TDessin& dessin, XPoint3& p, XVecteur3& d, XVecteur3& n, std::int16_t kind)
{
  // Mode 3 is the one BaseDD::Do uses for drawing; the visitor turns the symbol's segments and
  // circle into strokes on this drawing.
  ProcDessin proc(&dessin, 3);
  DoExtremite(p, d, n, kind, proc);
}

void ElementTE::PrepareTrace(TDessin* d) const
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return;
  const std::uint32_t colour = Is(elemflag::kSelected) ? SelectionColour() : GetCouleur(0);
  // A simplified element keeps its colour but loses its line type and width.
  if (Is(elemflag::kSimplified)) {
    drawing->SelectPen(d, 0, 0, colour);
    return;
  }
  drawing->RestartDash(d);
  drawing->SelectPen(d, GetTexture(), GetEpaisseur(), colour);
}

void ElementTE::TraceSelection(TDessin* d) const
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing || !Is(elemflag::kSelected))
    return;
  const std::uint32_t colour = SelectionColour();
  drawing->SelectPen(d, 0, 0, colour);
  XPoint3 p;
  // GetPt answers non-zero past the last point, which is what ends this loop.
  for (std::uint32_t n = 0; GetPt(&p, n) == 0; ++n)
    drawing->DrawMarker(d, &p, 7, colour);
}
