// How the element base and the intermediate classes draw and explode families and line ends.
#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/Element3D.h"
#include "database/Groupe.h"
#include "drawing/ProcAction.h"

#include <cmath>
#include <numbers>

namespace {

// Keeps the database's imposed colour and, for a selected element, imposes the selection colour
// until the end of the scope, so that the children draw in it.
class ImposedSelection {
public:
  ImposedSelection(BaseDD* base, bool selected, std::uint32_t colour) : fBase(selected ? base : nullptr)
  {
    if (!fBase)
      return;
    fOn = fBase->GetImposeCouleur();
    fColour = fBase->GetCouleurImposee();
    fBase->SetImposeCouleur(1, colour);
  }
  ~ImposedSelection()
  {
    if (fBase)
      fBase->SetImposeCouleur(fOn, fColour);
  }
  ImposedSelection(const ImposedSelection&) = delete;
  ImposedSelection& operator=(const ImposedSelection&) = delete;

private:
  BaseDD* fBase;
  std::uint8_t fOn = 0;
  std::uint32_t fColour = 0;
};

}  // namespace

void ElemBase::TraceFamille(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  DessinServices* drawing = DessinRegistration::Get();
  if (drawing && drawing->UseOpenGL(d)) {
    if (ProcDessin* p = drawing->GetProcDessin(d))
      TraceGL(p);
    return;
  }
  const bool selected = Is(elemflag::kSelected);
  if (selected && drawing)
    drawing->SelectPen(d, 2, 0, SelectionColour());
  Trace(d);
  if (Is(elemflag::kSimplified))
    return;
  ImposedSelection imposed(fBase, selected, SelectionColour());
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && steps > 0; c = GetNextEnfant(c), --steps)
    c->TraceFamille(d);
}

void ElemBase::TraceUneFamille(TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return;
  drawing->BeginDrawing(d, 0);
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

void ElemBase::EffaceFamille(TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return;
  std::int16_t previous = drawing->SetWrMode(d, 2);
  if (drawing->UseOpenGL(d)) {
    if (DisplayListServices* lists = DisplayListRegistration::Get()) {
      if (fIndexGL == 0)
        fIndexGL = lists->GenList();
      lists->NewList(fIndexGL);
      lists->EndList();
    }
    FlagOFF(elemflag::kListStale);
  } else {
    TraceFamille(d);
  }
  drawing->SetWrMode(d, previous);
}

std::int32_t ElemBase::DoExplosionFamille(ProcAction& p) const
{
  if (Is(elemflag::kSelected))
    p.ActionPlume(2, 0, SelectionColour(), GetPattern());
  DoExplosion(p);
  if (Is(elemflag::kSimplified))
    return 0;
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && steps > 0; c = GetNextEnfant(c), --steps)
    c->DoExplosionFamille(p);
  return 0;
}

std::int32_t ElemBase::DoTrace(ProcDessin& p) const
{
  return DoExplosion(p);
}

std::int32_t ElemBase::DoTraceFamille(ProcDessin& p) const
{
  if (!Is(elemflag::kDisplayable))
    return 0;
  if (Is(elemflag::kSelected))
    p.ActionPlume(2, 0, SelectionColour(), GetPattern());
  DoTrace(p);
  if (Is(elemflag::kSimplified))
    return 0;
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && steps > 0; c = GetNextEnfant(c), --steps)
    c->DoTraceFamille(p);
  return 0;
}

std::int32_t ElemBase::DoExplosionGreenFamille(ProcDessin& p) const
{
  if (Is(elemflag::kSelected))
    p.ActionPlume(2, 0, SelectionColour(), GetPattern());
  DoExplosionGreen(p);
  if (Is(elemflag::kSimplified))
    return 0;
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && steps > 0; c = GetNextEnfant(c), --steps)
    c->DoTraceGreenFamille(p);
  return 0;
}

std::int32_t ElemBase::DoTraceGreenFamille(ProcDessin& p) const
{
  return Is(elemflag::kDisplayable) ? DoExplosionGreenFamille(p) : 0;
}

void ElemBase::TraceGL(ProcDessin* p)
{
  if (!p)
    return;
  ImposedSelection imposed(fBase, Is(elemflag::kSelected), SelectionColour());
  DessinServices* drawing = DessinRegistration::Get();
  DisplayListServices* lists = DisplayListRegistration::Get();
  if ((drawing && drawing->IsDirectMode(p->GetDessin())) || !lists) {
    DoExplosionFamille(*p);
    return;
  }
  if (fIndexGL == 0)
    fIndexGL = lists->GenList();
  lists->NewList(fIndexGL);
  DoExplosionFamille(*p);
  lists->EndList();
  FlagOFF(elemflag::kListStale);
}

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

void Element3D::TraceEncombrement(TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  XPoint3 min, max;
  if (!drawing || GetEncombrement(&min, &max) == 0)
    return;
  drawing->RestartDash(d);
  drawing->DrawBox(d, min, max);
}

void Groupe::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  if (Is(elemflag::kSelected)) {
    if (DessinServices* drawing = DessinRegistration::Get())
      drawing->SelectPen(d, 2, 0, SelectionColour());
    TraceEncombrement(d);
  } else if (Is(elemflag::kSimplified)) {
    TraceEncombrement(d);
  }
}

void ElementPlat::DoExtremite(XPoint3& p, XVecteur3& d, XVecteur3& n, std::int16_t kind, ProcAction& a)
{
  if (kind == 0)
    return;
  XVecteur3 unit = n;
  unit.Normer(1.0);
  const int symbol = std::abs(int(kind));
  const bool reversed = symbol == 2 || symbol == 4;
  const XVecteur3 dir = reversed ? -d : d;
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
  ProcDessin proc(&dessin, 3);
  DoExtremite(p, d, n, kind, proc);
}

void ElementTE::PrepareTrace(TDessin* d) const
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return;
  const std::uint32_t colour = Is(elemflag::kSelected) ? SelectionColour() : GetCouleur(0);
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
  for (std::uint32_t n = 0; GetPt(&p, n) == 0; ++n)
    drawing->DrawMarker(d, &p, 7, colour);
}
