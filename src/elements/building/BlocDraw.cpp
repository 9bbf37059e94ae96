// Wall blocks and openings on a drawing: the selection pen, the block drawing, and a wall with its
// face meshes and openings.
#include "database/Preference.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"

void Bloc::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  if (Is(elemflag::kSelected) && gPref != nullptr) {
    d->SelectPen(0, 0, std::uint32_t(gPref->fCouleurSelection));
    // In plan a selected block shows its bounding box too, as selected accessories and symbols do.
    if (d->IsProjVerticale())
      TraceEncombrement(d);
  }
  d->DrawBloc(*this);
}

void Bloc::TraceFamille(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  if (d->UseOpenGL() != 0) {
    if (ProcDessin* p = d->GetProcDessin()) {
      TraceGL(p);
      TraceGreenGL(p);
    }
    return;
  }
  d->SelectPen(0, 0, GetCouleur(0));
  Trace(d);
  // Face meshes draw their lines only, in the drawing's first-pass mode.
  const std::int16_t pass = d->GetPasse();
  d->SetPasse(1);
  for (ElemBase* c = GetFirstEnfant(); c != nullptr; c = GetNextEnfant(c))
    if (c->GetType() == elemtype::kMultiFace)
      c->Trace(d);
  d->SetPasse(pass);
  for (Ouv* o = GetFirstOuverture(); o != nullptr; o = GetNextOuverture(o)) {
    d->SelectPen(0, 0, GetCouleur(0));
    o->TraceFamille(d);
  }
}

void Ouv::Trace(TDessin* d)
{
  if (Is(elemflag::kDisplayableInClip))
    d->DrawBloc(*this);
}

void Ouv::TraceCorps(ProcDessin& pd) const
{
  TraceSegmentsVus(pd);
}
