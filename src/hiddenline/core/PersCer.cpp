// The engine's arc.
#include "hiddenline/core/PersCer.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersGroupe.h"

#include <algorithm>
#include <cstddef>

// ---- construction ----

void PersCer::Init()
{
  SetAttribut();
  fCercle.Init();
  fCoupSeg.Init();
  // Zero marks both sizes as stale: the next GetTaille or GetOctets calls CalculTaille. A change
  // to the partition needs this, or room checks would use the old cut count.
  SetTailles(0, 0);
}

void PersCer::Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  SetAttribut();
  fCercle.Init(a, b, c);
  fCoupSeg.Init();
  SetTailles(0, 0);
}

void PersCer::Init(XPoint3 const& centre, XVecteur3 const& normal, double radius)
{
  SetAttribut();
  fCercle.Init(centre, normal, radius);
  fCoupSeg.Init();
  SetTailles(0, 0);
}

void PersCer::Init(PersCer const& o)
{
  Init(o, o.fCoupSeg);
}

void PersCer::Init(PersCer const& o, CoupSeg const& t)
{
  SetAttribut(o);
  fCouleur = o.fCouleur;
  fCercle.Init(o.fCercle);
  fCoupSeg.Init(t);
  SetTailles(0, 0);
}

void PersCer::SetCoupe(XPoint3 const& start, XPoint3 const& middle, XPoint3 const& end)
{
  fCercle.SetCoupe(start, middle, end);
  fCercle.GetCoupInterne(fCoupSeg);
  SetTailles(0, 0);
}

void PersCer::SetCoupe(std::int32_t code)
{
  fCoupSeg.Init(code);
  SetTailles(0, 0);
}

void PersCer::SetCoupe(CoupSeg const& c)
{
  fCoupSeg.Init(c);
  SetTailles(0, 0);
}

XPoint3 PersCer::GetMillieuSousElement(std::int32_t i) const
{
  std::int64_t const a = fCoupSeg.GetDebutSousSegment(i);
  std::int64_t const e = fCoupSeg.GetFinSousSegment(i);
  return GetPoint(static_cast<std::int32_t>((a + e) / 2));
}

// ---- sizes ----

std::size_t PersCer::OctetsPour(std::int32_t n) const
{
  auto const offset = reinterpret_cast<std::byte const*>(&fCoupSeg) - reinterpret_cast<std::byte const*>(this);
  return static_cast<std::size_t>(offset) + static_cast<std::size_t>(CoupSeg::EvalueTaille(n));
}

void PersCer::CalculTaille()
{
  // The budget counts the partition's own size after a 200-byte head, while the real bytes cover
  // the full number of cuts it may still grow to.
  SetTailles(kTete + static_cast<std::uint32_t>(fCoupSeg.GetTaille()), OctetsPour(fCoupSeg.GetMaxCoupure()));
}

std::uint32_t PersCer::GetTailleCopie()
{
  return kTete + static_cast<std::uint32_t>(CoupSeg::EvalueTaille(fCoupSeg.GetNbCoupure()));
}

void PersCer::SetPartitionCapacity()
{
  // A capacity under the head, say 150 against 200, gives 0 instead of wrapping to a huge unsigned
  // budget.
  std::uint32_t const budget = GetTailleMax() > kTete ? GetTailleMax() - kTete : 0;
  std::int32_t cuts = CoupSeg::GetNbCoupure(budget);
  cuts = static_cast<std::int32_t>(EntreesDansZone(OctetsPour(0), CoupSeg::kMinCoupure, cuts));
  fCoupSeg.SetMaxCoupure(cuts);
}

void PersCer::SetTaille(std::uint32_t capacity)
{
  PersObj::SetTaille(capacity);
  SetPartitionCapacity();
}

void PersCer::SetVraieTaille()
{
  // The partition shrinks first and the sizes are cleared, so the base method recomputes them and
  // freezes the reduced size; with stale sizes it would keep the old room.
  fCoupSeg.SetVraieTaille();
  SetTailles(0, 0);
  PersObj::SetVraieTaille();
}

PersObj* PersCer::Copie(void* place, std::uint32_t capacity, void const* end)
{
  PersCer* copy = Placer<PersCer>(place, end);
  if (!copy)
    return nullptr;
  // Capacity comes before the copy because it sets how many cuts the new partition may take.
  copy->SetTaille(capacity);
  copy->Init(*this);
  return copy;
}

// ---- state ----

void PersCer::TestVide()
{
  if (fCercle.EstVide())
    fCoupSeg.Init(kCA);
}

bool PersCer::EstVide()
{
  std::int32_t const state = fCoupSeg.VisibleGlobal();
  // An undetermined partition counts as empty too, so VisibleGlobal reports it as hidden while
  // WhollyHidden does not.
  return state == kCA || state == kND;
}

void PersCer::Vider()
{
  fCoupSeg.Vider();
  SetTailles(0, 0);
}

void PersCer::KillPetitSeg()
{
  fCoupSeg.KillPetitSeg(10);
  SetTailles(0, 0);
}

void PersCer::CacherTout()
{
  fCoupSeg.Init(kCA);
  SetTailles(0, 0);
}

// ---- cutting ----

bool PersCer::APlaceDans(PersGroupe& g, std::int32_t anomaly, std::int32_t line)
{
  if (!g.IsNotTailleDispo(EvalueTaille()))
    return true;
  gBilanPers.SetBug(anomaly, line, "Source/S2/Pers/S/PersCer", "PersCer");
  return false;
}

void PersCer::PartVisible(EqPers& eq)
{
  if (fCoupSeg.VisibleGlobal() == kCA)
    return;
  CoupSegE t;
  eq.Couper(fCercle, t);
  if (t.VisibleGlobal() == kVI)
    return;
  fCoupSeg.AjouterPA(t, kCA);
  SetTailles(0, 0);
}

void PersCer::PartieVisible(PersGroupe& dest, EqPers& eq)
{
  if (fCoupSeg.VisibleGlobal() == kCA || !APlaceDans(dest, 268, 230))
    return;
  CoupSegE t;
  eq.Couper(fCercle, t);
  // Merging into the local partition leaves this arc unchanged; the hidden parts of both end up in
  // the copy given to dest.
  t.AjouterPA(fCoupSeg, kCA);
  if (t.VisibleGlobal() != kCA)
    dest.AjouteCer(*this, t);
}

void PersCer::PartieCache(PersGroupe& dest, EqPers& eq)
{
  if (!APlaceDans(dest, 269, 245))
    return;
  CoupSegE t;
  eq.Couper(fCercle, t);
  t.AjouterPA(fCoupSeg, kCA);
  // Tested before the inversion: wholly visible here means there is no hidden part to hand over.
  if (t.VisibleGlobal() == kVI)
    return;
  t.Inverser();
  dest.AjouteCer(*this, t);
}

void PersCer::PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq)
{
  if (!APlaceDans(vis, 270, 260))
    return;
  CoupSegE t;
  eq.Couper(fCercle, t);
  CoupSegE t2;
  // Copied before t absorbs the arc's own cuts, so the hidden side starts from the occluder's
  // result alone. If the arc is already hidden on 0 to 100 and eq hides 50 to 200, t ends hidden
  // on 0 to 200, while t2 ends visible on 100 to 200.
  t2.Init(t);
  t.AjouterPA(fCoupSeg, kCA);
  if (t.VisibleGlobal() != kCA)
    vis.AjouteCer(*this, t);
  t2.Inverser();
  t2.AjouterPA(fCoupSeg, kCA);
  if (t2.VisibleGlobal() != kCA)
    hid.AjouteCer(*this, t2);
}
