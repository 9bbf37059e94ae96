// The drawable engine objects' protocol defaults and the point object.
#include "hiddenline/core/PersObj.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersGroupe.h"

PersGroupe* PersObj::fAuxil = nullptr;

// The group lives inside the caller's zone, which must last as long as fAuxil is used. A null zone
// gives a null end, so no offset is added to a null pointer, and fAuxil stays null when nothing
// could be placed.
void PersObj::InitAuxil(char* zone, std::uint32_t size)
{
  fAuxil = Placer<PersGroupe>(zone, zone ? zone + size : nullptr);
  if (fAuxil)
    fAuxil->Init(size);
}

// The default empties nothing and only records an anomaly; kinds that can be emptied override it.
void PersObj::Vider()
{
  gBilanPers.SetBug(257, 60, "Source/S2/Pers/S/PersObj", "PersObj");
}

// ---- PersPnt ----

void PersPnt::Init()
{
  Init(XPoint3());
}

void PersPnt::Init(XPoint3 const& p)
{
  SetAttribut();
  fPoint = p;
  fEtat = kVI;
  fRayon = 0.0;
}

void PersPnt::Init(PersPnt const& src)
{
  SetAttribut(src);
  fCouleur = src.fCouleur;
  fPoint = src.fPoint;
  fRayon = src.fRayon;
  fEtat = src.fEtat;
}

PersObj* PersPnt::Copie(void* place, std::uint32_t capacity, void const* end)
{
  PersPnt* copy = Placer<PersPnt>(place, end);
  if (!copy)
    return nullptr;
  copy->SetTaille(capacity);
  copy->Init(*this);
  return copy;
}

Envelope PersPnt::GetVolume()
{
  Envelope e;
  // The box is the bare point; the radius counts only in Intersection.
  e.Init(fPoint);
  return e;
}

void PersPnt::PartVisible(EqPers& eq)
{
  // A hidden point is not asked about again, and no occluder makes it visible.
  if (!EstVide() && eq.VoirP(fPoint) == kCA)
    fEtat = kCA;
}

void PersPnt::PartieVisible(PersGroupe& dest, EqPers& eq)
{
  if (!EstVide() && eq.VoirP(fPoint) == kVI)
    dest.Ajoute(*this);
}

void PersPnt::PartieCache(PersGroupe& dest, EqPers& eq)
{
  if (!EstVide() && eq.VoirP(fPoint) == kCA)
    dest.Ajoute(*this);
}

void PersPnt::PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq)
{
  if (EstVide())
    return;
  // Every answer other than kVI sends the point to the hidden group, so a point that is not empty
  // is offered to exactly one of the two.
  if (eq.VoirP(fPoint) == kVI)
    vis.Ajoute(*this);
  else
    hid.Ajoute(*this);
}

void PersPnt::Intersection(PersGroupe& dest, XPlan const& plane)
{
  // The limit is included: with radius 0.5 a distance of 0.5 is kept and 0.6 is not. Hidden points
  // need no test here, since Ajoute drops them.
  if (plane.Distance(fPoint) <= fRayon)
    dest.Ajoute(*this);
}
