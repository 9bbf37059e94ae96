// The explode command (selected elements into segments, arcs and texts) and the contour-line
// command (the cut of the selection by the working plane as one mesh of segments).
#include "shell/ProcExploseTaille.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "drawing/ProcEncombrement.h"
#include "elements/building/MaillageFabrique.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"
#include "foundation/Table.h"
#include "shell/TKuvDoc.h"

namespace {

constexpr std::uint32_t kAttache = 0x800;
// More than one record store can take.
constexpr std::uint64_t kPlusGrandeReserve = 0xFFFFFFFFu;

}  // namespace

std::int32_t ProcExploseTaille::Compter(std::uint32_t taille)
{
  fTaille += taille;
  ++fNombre;
  return 0;
}

std::int32_t ProcExploseTaille::ActionSeg(XPoint3 const&, XPoint3 const&)
{
  return Compter(sizeof(Segment3));
}

std::int32_t ProcExploseTaille::ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&)
{
  return Compter(sizeof(Cercle));
}

std::int32_t ProcExploseTaille::ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&)
{
  return Compter(sizeof(Cercle));
}

std::int32_t ProcExploseTaille::ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double,
                                          const char*)
{
  return Compter(sizeof(Texte));
}

bool ParticipeExplosion(const ElemBase& e)
{
  const std::uint32_t type = e.GetType();
  return e.Is(elemflag::kSelected) && !e.Is(elemflag::kKilled) && !e.Is(kAttache) && type != elemtype::kSegment3
         && type != elemtype::kCercle && type != elemtype::kOuv && type != elemtype::kGroupe;
}

std::int32_t ActionExploseTaille(ElemBase* e, ProcExplose* p)
{
  return ActionExplosion(e, p);
}

std::int32_t ActionExplosion(ElemBase* e, ProcExplose* p)
{
  if (!ParticipeExplosion(*e))
    return 1;
  p->SetOrigine(e->GetID());
  return e->DoExplosion(*p);
}

void CalculCourbeNiveau(ElemBase* e, ProcDessin* p)
{
  // Only the selection: every shown element carries some of the display bits, so a test on any of
  // them would collect the cut of the whole model.
  if (e->Is(elemflag::kSelected))
    e->DoExplosionGreenFamille(*p);
}

std::int16_t TKuvDoc::ExploseSelection()
{
  if (fBase == nullptr)
    return 0;
  fBase->ReserveData();
  // Only the elements there before the command explode: those it creates are selected too.
  const std::uint32_t n = fBase->GetNbElem();
  ProcExploseTaille taille;
  for (std::uint32_t id = 1; id <= n; ++id) {
    if (ElemBase* e = fBase->GetElem(id))
      ActionExploseTaille(e, &taille);
    fBase->Unlock();
  }
  // The database grows once, so no record moves while elements are exploded into it.
  if (taille.GetTaille() > kPlusGrandeReserve || fBase->AgrandirTable(taille.GetNombre()) != 0)
    return 0;
  if (fBase->GetNouveau(std::uint32_t(taille.GetTaille())) == nullptr) {
    fBase->Unlock();
    return 0;
  }
  fBase->Unlock();

  ProcExplose explose(fBase);
  for (std::uint32_t id = 1; id <= n; ++id) {
    ElemBase* e = fBase->GetElem(id);
    const bool explose0 = e != nullptr && ActionExplosion(e, &explose) == 0;
    // The explosion added elements and unlocked the list: the element is looked up again.
    if (explose0)
      if (ElemBase* again = fBase->GetElem(id))
        again->TuerFamille(fBase->GetNOFonc());
    fBase->Unlock();
  }
  fBase->Degrouper();
  fBase->Compacter();
  Tracer(2);
  return 0;
}

std::int16_t TKuvDoc::CrCourbeNiveau()
{
  TDessin* drawing = GetDessin();
  MaillageFabrique* fabrique = MaillageFabriqueRegistration::Get();
  if (drawing == nullptr || fBase == nullptr || fabrique == nullptr)
    return 0;
  ProcCourbeNiveau courbes(drawing, 1);
  const std::uint32_t count = fBase->GetNbElem();
  for (std::uint32_t id = 1; id <= count; ++id) {
    if (ElemBase* e = fBase->GetElem(id))
      CalculCourbeNiveau(e, &courbes);
    fBase->Unlock();
  }
  Table* points = courbes.GetPoints();
  Table* segments = courbes.GetSegments();
  const std::uint32_t n = points->GetNbElem();
  const std::uint32_t m = segments->GetNbElem();
  const std::uint32_t size = fabrique->TailleSegments(n, m);
  void* place = fBase->GetNouveau(size);
  if (place == nullptr)
    return 0;
  BlocParam* settings = fPrefs != nullptr ? fPrefs->fBlocParam : nullptr;
  BlocParam defaults;
  if (settings == nullptr)
    settings = &defaults;
  ElemBase* mesh = fabrique->NouveauSegments(place, size, fBase, settings, static_cast<std::uint32_t>(settings->fColour), n, m);
  if (mesh == nullptr) {
    fBase->Unlock();
    return 0;
  }
  for (std::uint32_t i = 1; i <= n; ++i)
    fabrique->SetPoint(mesh, i - 1, *static_cast<XPoint3*>(points->GetElement(i)));
  for (std::uint32_t j = 1; j <= m; ++j) {
    const auto* pair = static_cast<const std::uint32_t*>(segments->GetElement(j));
    fabrique->SetSegment(mesh, j - 1, pair[0] - 1, pair[1] - 1);
  }
  points->Unlock();
  segments->Unlock();
  fBase->AjouterElement(mesh, 1, 0);
  fBase->Unlock();
  return 0;
}
