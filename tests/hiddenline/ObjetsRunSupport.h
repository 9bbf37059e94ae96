// Test helper for asking elements for their engine objects: run parameters writing into one fresh
// object group, and the walk over what the group holds.
#pragma once

#include "VolumeSupport.h"

#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PrmPers.h"

#include <cstdint>
#include <utility>
#include <vector>

// Run parameters writing into one fresh object group, seen from the observer.
struct ObjetsRun {
  explicit ObjetsRun(PVec3 const& observer = Oeil(0, -5000, 0), std::size_t bytes = std::size_t{1} << 20) : area(bytes)
  {
    group = area.Place<PersGroupe>();
    group->Init(static_cast<std::uint32_t>(bytes / PrmPers::kOctetsParTaille));
    prm.SetObjet(group);
    prm.SetObs(observer);
  }
  // The objects of the group, sub-groups walked, as (kind, segment colour).
  std::vector<std::pair<std::int32_t, std::uint32_t>> Objets() const
  {
    std::vector<std::pair<std::int32_t, std::uint32_t>> out;
    Walk(group, out);
    return out;
  }
  static void Walk(PersGroupe* g, std::vector<std::pair<std::int32_t, std::uint32_t>>& out)
  {
    for (PersObj* o = g->GetFirst(); o; o = g->GetNext(o)) {
      if (o->GetType() == PersObj::kGroupe)
        Walk(static_cast<PersGroupe*>(o), out);
      else
        out.emplace_back(o->GetType(), o->GetAttribut().GetCouleurSeg());
    }
  }
  EngineArea area;
  PersGroupe* group;
  PrmPers prm;
};
