// Element visitors' default behaviour, and the database walk that drives them.
#include "drawing/ProcAction.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"

std::int32_t ProcAction::ActionPathMoveTo(XPoint3 const& p)
{
  fPathPoint = p;
  return 0;
}

std::int32_t ProcAction::ActionPathLineTo(XPoint3 const& p)
{
  ActionSeg(fPathPoint, p);
  fPathPoint = p;
  return 0;
}

std::int32_t ProcAction::ActionNormal(XVecteur3 const& n)
{
  fNormal = n;
  return 0;
}

ProcDessin::ProcDessin(TDessin* drawing, std::int32_t mode) : fDessin(drawing)
{
  fMode = mode;
}

std::int16_t BaseDD::Do(ProcAction& p)
{
  bool wasLocked = IsLocked();
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemBase* e = GetElem(id);
    if (!e || p.ActionOnElem(e) == 0)
      continue;
    if (p.GetMode() == 1 || p.GetMode() == 2)
      e->DoExplosion(p);
    else if (auto* drawing = dynamic_cast<ProcDessin*>(&p); drawing && p.GetMode() == 3)
      e->DoTrace(*drawing);
  }
  if (!wasLocked)
    Unlock();
  return 0;
}
