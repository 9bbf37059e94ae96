// Test helpers for occluding volumes: mask lists and volume groups in fenced areas, run parameters
// pointing at them, and the occluder a list answers for points.
#pragma once

#include "EngineAreaSupport.h"

#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolPers.h"

#include <cstdint>

// A mask list of view '__CA' whose first member is a fixed '__PA', as the run's list starts.
struct ListeTest {
  explicit ListeTest(std::uint32_t capacity = 16384, std::int32_t view = kCA)
    : area(std::size_t{capacity} * PrmPers::kOctetsParTaille)
  {
    list = area.Place<EqListe>();
    list->Init(capacity, view);
    list->AjouteFixe(kPA);
  }
  // Members after the global one.
  std::int32_t Membres() const { return list->GetNb() - 1; }
  EngineArea area;
  EqListe* list;
};

// A volume group with the given logical capacity.
struct GroupeTest {
  explicit GroupeTest(std::uint32_t capacity = 16384) : area(std::size_t{capacity} * PrmPers::kOctetsParTaille)
  {
    group = area.Place<VolGroupe>();
    group->Init(capacity);
  }
  EngineArea area;
  VolGroupe* group;
};

// Run parameters appending to a fresh test list, seen from the observer, faces and section faces
// interior, borders exterior.
struct MasqueRun {
  explicit MasqueRun(PVec3 const& observer, bool cacheInt = true, std::uint32_t capacity = 16384) : t(capacity)
  {
    prm.SetMasque(t.list);
    prm.SetObs(observer);
    prm.SetModes(PrmPers::kInterieur, PrmPers::kExterieur, PrmPers::kInterieur, PrmPers::kExterieur);
    prm.SetCacheInt(cacheInt);
  }
  ListeTest t;
  PrmPers prm;
};

inline PVec3 Oeil(double x, double y, double z)
{
  PVec3 w;
  w.Init(XPoint3(x, y, z));
  return w;
}

inline PVec3 Direction(double x, double y, double z)
{
  PVec3 w;
  w.Init(XVecteur3(x, y, z));
  return w;
}
