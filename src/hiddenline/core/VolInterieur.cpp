// The observer-free mask of a wall block's volume: what it claims as its inside.
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/VolBloc.h"

void VolBloc::CalculInterieur(EqListe& list)
{
  CalculAutoCache(list);
}
