// The walk over every object of a run's result, down through its sub-groups.
#pragma once

#include "hiddenline/core/PersGroupe.h"

// Calls f with each object of the group and of its sub-groups that is not itself a group.
template <class F>
void PourChaqueObjet(PersGroupe& g, F&& f)
{
  for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o)) {
    if (o->GetType() == PersObj::kGroupe)
      PourChaqueObjet(static_cast<PersGroupe&>(*o), f);
    else
      f(*o);
  }
}
