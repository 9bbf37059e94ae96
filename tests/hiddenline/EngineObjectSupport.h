// Test helpers for engine objects in their areas: groups, mask lists with simple half-space
// occluders, overflow stores and plain attributes.
#pragma once

#include "EngineAreaSupport.h"

#include "foundation/XPlan.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersGroupe.h"

#include <cstdint>
#include <vector>

inline Attribut Couleur(std::uint32_t c)
{
  Attribut a;
  a.Init();
  a.SetCouleur(c);
  return a;
}

inline Attribut Plain()
{
  return Couleur(0);
}

// The faces, segments and points of a group and of the groups within it, in their order, each as T.
template <class T = PersObj>
std::vector<T*> FeuillesDe(PersGroupe* g)
{
  std::vector<T*> out;
  auto walk = [&out](PersGroupe* group, auto& self) -> void {
    for (PersObj* o = group->GetFirst(); o; o = group->GetNext(o)) {
      if (o->GetType() == PersObj::kGroupe)
        self(static_cast<PersGroupe*>(o), self);
      else
        out.push_back(static_cast<T*>(o));
    }
  };
  walk(g, walk);
  return out;
}

// Overflow stores for the partitions that outgrow their objects, for the life of the value.
class Stores {
public:
  Stores() : seg_(1 << 20), fac_(1 << 22)
  {
    CoupSeg::InitSurplu(seg_.data(), seg_.size());
    CoupFac::InitSurplu(fac_.data(), fac_.size());
  }
  ~Stores()
  {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
  }
  Stores(Stores const&) = delete;
  Stores& operator=(Stores const&) = delete;

private:
  std::vector<char> seg_;
  std::vector<char> fac_;
};

// A group in an area of its own; its budget may be smaller than the area.
struct ObjetsTest {
  explicit ObjetsTest(std::uint32_t budget = 1 << 18, std::size_t bytes = 1 << 18) : area(bytes)
  {
    group = area.Place<PersGroupe>();
    group->Init(budget);
  }
  EngineArea area;
  PersGroupe* group;
};

// A mask list of view '__CA' with its global member.
struct Masques {
  explicit Masques(std::size_t bytes = 1 << 16) : area(bytes)
  {
    list = area.Place<EqListe>();
    list->Init(static_cast<std::uint32_t>(bytes), kCA);
    list->AjouteFixe(kPA);
  }
  EngineArea area;
  EqListe* list;
};

// The half-space x < at hidden: one plane facing +x.
inline void HideBelowX(EqListe& list, double at)
{
  XPlan const plane(XPoint3(at, 0, 0), XVecteur3(1, 0, 0));
  list.AjouteFac(1, &plane);
}

// The slab a < x < b hidden.
inline void HideSlabX(EqListe& list, double a, double b)
{
  XPlan const planes[2] = {XPlan(XPoint3(a, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(b, 0, 0), XVecteur3(1, 0, 0))};
  list.AjouteFac(2, planes);
}
