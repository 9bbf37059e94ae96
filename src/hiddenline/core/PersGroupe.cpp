// The engine's object group.
#include "hiddenline/core/PersGroupe.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PersSeg.h"

namespace {

// The line is a fixed label for the call site, not a real source line. It separates sites that
// share a code, such as 274 with 140 for a failed copy and 145 for a failed commit. Nothing is
// undone here, so callers return by themselves.
void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersObj", "PersGroupe");
}

}  // namespace

// Children are forgotten rather than destroyed: the count drops to zero and their bytes stay until
// something is placed over them. The capacity is the business of Init(capacity).
void PersGroupe::Reset()
{
  fNb = 0;
  fEtat = kPA;
  fVolume.Init();
  fPendant = nullptr;
  SetTailles(0, 0);
}

void PersGroupe::Init(std::uint32_t capacity)
{
  Reset();
  SetTaille(capacity);
}

void PersGroupe::Init()
{
  Reset();
}

// The capacity must already be set, since Ajoute checks each child against it. The source must be
// another group, because Reset runs before its children are read. A group holding only a group
// holding a and b yields a group of a and b directly.
void PersGroupe::Init(PersGroupe const& src)
{
  PersGroupe const* from = &src;
  while (from->fNb == 1 && from->GetFirst()->GetType() == kGroupe)
    from = static_cast<PersGroupe const*>(from->GetFirst());
  Reset();
  from->ForEach([&](PersObj& child) { Ajoute(child); });
}

PersObj* PersGroupe::GetFirst() const
{
  if (fNb == 0)
    return nullptr;
  // Children start after the header's real size in memory, Octets, and not after kTaille, which is
  // the size counted against the budget.
  return reinterpret_cast<PersObj*>(const_cast<PersGroupe*>(this)->GetSuite(Octets<PersGroupe>()));
}

PersObj* PersGroupe::GetNext(PersObj* child) const
{
  return reinterpret_cast<PersObj*>(SuivantDe(*child));
}

template <class F>
void PersGroupe::ForEach(F&& f) const
{
  std::byte* at = const_cast<PersGroupe*>(this)->GetSuite(Octets<PersGroupe>());
  for (std::int32_t i = 0; i < fNb; ++i) {
    auto* child = reinterpret_cast<PersObj*>(at);
    // The next address is read before f runs, so a call that changes the child's sizes cannot
    // derail the walk.
    at = child->GetSuivant();
    f(*child);
  }
}

void PersGroupe::CalculTaille()
{
  SetTaillesSuite(kTaille, Octets<PersGroupe>(), fNb);
}

// An upper bound, since children that the copy will drop are counted too. With one visible and one
// hidden point it gives 184 + 116 + 116 = 416, while the copy takes in only the visible point.
std::uint32_t PersGroupe::GetTailleCopie()
{
  std::uint32_t size = kTaille;
  ForEach([&](PersObj& child) { size += child.GetTailleCopie(); });
  return size;
}

PersObj* PersGroupe::Copie(void* place, std::uint32_t capacity, void const* end)
{
  PersGroupe* copy = Placer<PersGroupe>(place, end);
  if (!copy)
    return nullptr;
  // The capacity goes in first; the copying Init then resets the group and spends that budget
  // through Ajoute.
  copy->Init(capacity);
  copy->Init(*this);
  return copy;
}

// ---- placing and committing ----

PersGroupe* PersGroupe::GetSGroupe()
{
  auto* group = PlaceSuivant<PersGroupe>(kTaille);
  if (!group) {
    Anomaly(272, 100);
    return nullptr;
  }
  // The sub-group gets the whole free room as its capacity, so the parent must add nothing else
  // until it is committed: the parent's next placement would land on the same bytes.
  group->Init(group->GetTailleMax());
  return group;
}

bool PersGroupe::Engage(PersObj& child, Envelope const& box)
{
  // The commit comes first because it may refuse, and the count must then stay as it was.
  if (!Engager(child, false))
    return false;
  ++fNb;
  // A box not yet computed is left so. Widening it with this child alone would make it look
  // complete and lose the earlier children; CalculVolume will take them all in later.
  if (!fVolume.EstNouvelle())
    fVolume.Ajoute(box);
  fEtat = kPA;
  return true;
}

void PersGroupe::AjouteLeSuivant()
{
  PersObj* child = fPendant;
  fPendant = nullptr;
  // A commit made since the placement has moved the free end, so the address comparison catches a
  // pending object that is no longer the next one.
  if (!child || reinterpret_cast<std::byte*>(child) != GetSuivant()) {
    Anomaly(296, 120);
    return;
  }
  // An empty object counts as an anomaly here, which is why the cutting methods test EstVide
  // before they call.
  if (child->EstVide()) {
    Anomaly(297, 125);
    return;
  }
  if (IsNotTailleDispo(child->GetTaille()) || !Engage(*child, child->GetVolume()))
    Anomaly(298, 130);
}

void PersGroupe::Ajoute(PersObj& object)
{
  // The copy is written at the free end, over any object placed there and not committed, so that
  // object is given up first.
  fPendant = nullptr;
  if (object.EstVide())
    return;
  PersObj* copy = IsNotTailleDispo(object.GetTailleCopie())
                      ? nullptr
                      : object.Copie(GetSuivant(), GetTailleDispo(), GetFinZone());
  if (!copy) {
    Anomaly(274, 140);
    return;
  }
  // A group can pass the first test and still give an empty copy: its state is not hidden, but its
  // children all are, and copying drops them.
  if (copy->EstVide())
    return;
  if (!Engage(*copy, copy->GetVolume()))
    Anomaly(274, 145);
}

void PersGroupe::AjoutePnt(PersPnt const& p)
{
  // Budget and real memory are checked separately, because kTaille and the object's size in memory
  // are different measures. A budget of 115 is refused and 116 is enough.
  if (GetTailleDispo() <= PersPnt::kTaille - 1 || GetOctetsDispo() < Octets<PersPnt>()) {
    Anomaly(287, 160);
    return;
  }
  Ajoute(const_cast<PersPnt&>(p));
}

void PersGroupe::AjoutePnt(XPoint3 const& p, Attribut const& a)
{
  PersPnt point;
  point.Init(p);
  point.SetAttribut(a);
  AjoutePnt(point);
}

// ---- envelope ----

void PersGroupe::CalculVolume()
{
  fVolume.InitVide();
  // Hidden children may still widen the box, as a hidden point does, so the box does not shrink as
  // the group is cut.
  ForEach([&](PersObj& child) { child.MAJVolume(fVolume); });
}

Envelope PersGroupe::GetVolume()
{
  // The radius is measured here once, not by each occluder's question on a fresh copy: a group's
  // box is asked of every occluder whose coarse member it crosses.
  if (fVolume.EstNouvelle())
    CalculVolume();
  fVolume.GetRayon();
  return fVolume;
}

void PersGroupe::MAJVolume(Envelope& e)
{
  if (!fVolume.EstNouvelle()) {
    e.Ajoute(fVolume);
    return;
  }
  // With no box computed, the children widen e directly and the group's own box stays uncomputed.
  ForEach([&](PersObj& child) { child.MAJVolume(e); });
}

// ---- visibility state ----

bool PersGroupe::EstPlein()
{
  if (fEtat == kCA)
    return false;
  bool full = true;
  // After the first child that is not full, the walk goes on but asks no further child. A group
  // without children answers true unless its state is hidden.
  ForEach([&](PersObj& child) { full = full && child.EstPlein(); });
  return full;
}

// Stops at the first child with something left, so the children after it are not tested. A group
// already hidden is never reopened here.
void PersGroupe::TestVide()
{
  if (fEtat == kCA || fNb == 0)
    return;
  std::byte* at = GetSuite(Octets<PersGroupe>());
  for (std::int32_t i = 0; i < fNb; ++i) {
    auto* child = reinterpret_cast<PersObj*>(at);
    at = child->GetSuivant();
    child->TestVide();
    if (!child->EstVide()) {
      fEtat = kPA;
      return;
    }
  }
  fEtat = kCA;
}

// Only a unanimous answer is passed on: two visible children give kVI, one visible and one hidden
// give kPA. The stored state is not changed, unlike in SetVisibleGlobal.
std::int32_t PersGroupe::VisibleGlobal()
{
  if (fNb == 0)
    return kCA;
  std::int32_t const first = GetFirst()->VisibleGlobal();
  if (first == kPA)
    return kPA;
  std::int32_t answer = first;
  ForEach([&](PersObj& child) {
    if (child.VisibleGlobal() != first)
      answer = kPA;
  });
  return answer;
}

std::int32_t PersGroupe::SetVisibleGlobal()
{
  if (fNb == 0) {
    fEtat = kCA;
    return fEtat;
  }
  fEtat = GetFirst()->VisibleGlobal();
  // Every child is updated, even once the result is settled. A state of kPA sticks, since a
  // differing child sets kPA again and an equal one changes nothing.
  ForEach([&](PersObj& child) {
    if (child.SetVisibleGlobal() != fEtat)
      fEtat = kPA;
  });
  return fEtat;
}

void PersGroupe::CacherTout()
{
  fEtat = kCA;
  ForEach([](PersObj& child) { child.CacherTout(); });
}

// The group's own state is not touched; TestVide or SetVisibleGlobal brings it into line with the
// emptied children.
void PersGroupe::Vider()
{
  ForEach([](PersObj& child) { child.Vider(); });
}

// ---- forwarding ----

void PersGroupe::Modifier(ModifAttribut const& m)
{
  ForEach([&](PersObj& child) { child.Modifier(m); });
}

void PersGroupe::ModifierSeg(ModifAttribut const& m)
{
  ForEach([&](PersObj& child) { child.ModifierSeg(m); });
}

void PersGroupe::ModifierSegFixe(ModifAttribut const& m)
{
  ForEach([&](PersObj& child) { child.ModifierSegFixe(m); });
}

void PersGroupe::LumiereSimple()
{
  ForEach([](PersObj& child) { child.LumiereSimple(); });
}

void PersGroupe::KillPetitSeg()
{
  ForEach([](PersObj& child) { child.KillPetitSeg(); });
}

// ---- cutting ----

void PersGroupe::PartVisible(EqPers& eq)
{
  // When the occluder leaves the whole box visible, no child needs to be asked.
  if (fEtat == kCA || eq.Voir(GetVolume()) == kVI)
    return;
  PartVisibleEnfants(eq);
}

void PersGroupe::PartVisibleEnfants(EqPers& eq)
{
  if (fEtat == kCA)
    return;
  std::byte* at = GetSuite(Octets<PersGroupe>());
  for (std::int32_t i = 0; i < fNb; ++i) {
    // A stop request is honoured between two children: those already cut stay cut and the rest are
    // left as they were.
    if (PersKbArret())
      return;
    auto* child = reinterpret_cast<PersObj*>(at);
    at = child->GetSuivant();
    eq.PartVisible(*child);
  }
}

void PersGroupe::PartieVisible(PersGroupe& dest, EqPers& eq)
{
  if (fNb == 0)
    return;
  // A lone child writes straight into dest, which avoids wrapping it in a group of one.
  if (fNb == 1) {
    GetFirst()->PartieVisible(dest, eq);
    return;
  }
  PersGroupe* sub = dest.GetSGroupe();
  if (!sub) {
    Anomaly(299, 300);
    return;
  }
  if (eq.Voir(GetVolume()) == kVI) {
    // The sub-group placed above was never committed, so this copy simply takes its place at the
    // free end of dest.
    dest.Ajoute(*this);
    return;
  }
  // The pieces are written inside dest's free room, so dest itself must not grow until the
  // sub-group is committed.
  ForEach([&](PersObj& child) { child.PartieVisible(*sub, eq); });
  dest.fPendant = sub;
  if (!sub->EstVide())
    dest.AjouteLeSuivant();
}

void PersGroupe::PartieCache(PersGroupe& dest, EqPers& eq)
{
  if (fNb == 0)
    return;
  if (fNb == 1) {
    GetFirst()->PartieCache(dest, eq);
    return;
  }
  PersGroupe* sub = dest.GetSGroupe();
  if (!sub) {
    Anomaly(300, 320);
    return;
  }
  // Nothing of the box is hidden, so there is nothing to hand back; the sub-group stays
  // uncommitted and the next placement overwrites it.
  if (eq.Voir(GetVolume()) == kVI)
    return;
  ForEach([&](PersObj& child) { child.PartieCache(*sub, eq); });
  dest.fPendant = sub;
  if (!sub->EstVide())
    dest.AjouteLeSuivant();
}

// The two destinations must be different groups, because a sub-group is open at the free end of
// each at the same time and they would otherwise overlap. If the second cannot be placed, the
// first is not committed either.
void PersGroupe::PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq)
{
  if (fNb == 0)
    return;
  if (fNb == 1) {
    GetFirst()->PartieVisibleCache(vis, hid, eq);
    return;
  }
  PersGroupe* visible = vis.GetSGroupe();
  if (!visible) {
    Anomaly(301, 340);
    return;
  }
  if (eq.Voir(GetVolume()) == kVI) {
    // The copy is built directly in the placed sub-group, which already has its capacity, so no
    // second area is needed.
    visible->Init(*this);
    vis.fPendant = visible;
    if (!visible->EstVide())
      vis.AjouteLeSuivant();
    return;
  }
  PersGroupe* hidden = hid.GetSGroupe();
  if (!hidden) {
    Anomaly(302, 350);
    return;
  }
  ForEach([&](PersObj& child) { child.PartieVisibleCache(*visible, *hidden, eq); });
  vis.fPendant = visible;
  if (!visible->EstVide())
    vis.AjouteLeSuivant();
  hid.fPendant = hidden;
  if (!hidden->EstVide())
    hid.AjouteLeSuivant();
}

void PersGroupe::Intersection(PersGroupe& dest, XPlan const& plane)
{
  if (fNb == 0)
    return;
  if (fNb == 1) {
    GetFirst()->Intersection(dest, plane);
    return;
  }
  // Any answer but kPA means the plane does not cut the box, so the children are not asked.
  if (GetVolume().VisibleGlobal(plane) != kPA)
    return;
  PersGroupe* sub = dest.GetSGroupe();
  if (!sub) {
    Anomaly(303, 370);
    return;
  }
  ForEach([&](PersObj& child) { child.Intersection(*sub, plane); });
  dest.fPendant = sub;
  if (!sub->EstVide())
    dest.AjouteLeSuivant();
}

// ---- segments ----

PersSeg* PersGroupe::NewSeg(std::int32_t anomaly)
{
  auto* s = PlaceSuivant<PersSeg>(PersSeg::EvalueTaille());
  if (!s) {
    Anomaly(anomaly, 400);
    return nullptr;
  }
  // The capacity covers all the free room, because the cut data written by Init follow the
  // segment.
  s->SetTaille(s->GetTailleMax());
  return s;
}

PersSeg* PersGroupe::GetSSeg()
{
  return NewSeg(785);
}

void PersGroupe::AjouteSuivantSeg(PersSeg& s)
{
  fPendant = nullptr;
  if (reinterpret_cast<std::byte*>(&s) != GetSuivant()) {
    Anomaly(296, 410);
    return;
  }
  if (s.EstVide())
    return;
  Envelope box;
  // The box comes from the two ends whatever the cut has hidden, so it holds for the whole
  // segment.
  box.Init(s.GetDebut(), s.GetFin());
  if (!Engage(s, box))
    Anomaly(298, 415);
}

// Each AjouteSeg places, fills and then commits. When room is short NewSeg has already reported
// the anomaly and the group is unchanged.
void PersGroupe::AjouteSeg(PersSeg const& s, CoupSeg const& c)
{
  if (PersSeg* added = NewSeg(281)) {
    added->Init(s, c);
    AjouteSuivantSeg(*added);
  }
}

void PersGroupe::AjouteSeg(PersSeg const& s)
{
  if (PersSeg* added = NewSeg(279)) {
    added->Init(s);
    AjouteSuivantSeg(*added);
  }
}

void PersGroupe::AjouteSeg(XPoint3 const& p, XPoint3 const& q, Attribut const& a)
{
  if (PersSeg* added = NewSeg(278)) {
    added->Init(p, q, a);
    AjouteSuivantSeg(*added);
  }
}

void PersGroupe::AjouteSeg(XPoint3 const* pq, CoupSeg const& c, Attribut const& a)
{
  if (PersSeg* added = NewSeg(277)) {
    added->Init(pq, c, a);
    AjouteSuivantSeg(*added);
  }
}

void PersGroupe::AjouteSeg(XPoint3 const* pq, Attribut const& a)
{
  if (PersSeg* added = NewSeg(275)) {
    added->Init(pq[0], pq[1], a);
    AjouteSuivantSeg(*added);
  }
}

// The first of two equal segments wins: in A, B, A the third is emptied. Emptied segments stay in
// the group, so the kept addresses remain valid during the walk.
void PersGroupe::KillDoubleSeg()
{
  constexpr int kKept = 16;
  PersSeg* kept[kKept];
  int nKept = 0;
  ForEach([&](PersObj& child) {
    if (child.GetType() == kGroupe) {
      // A sub-group starts its own list, so a segment is not compared with those of the parent.
      static_cast<PersGroupe&>(child).KillDoubleSeg();
      return;
    }
    if (child.GetType() != kSegment)
      return;
    auto& s = static_cast<PersSeg&>(child);
    for (int i = 0; i < nKept; ++i) {
      if (s.AMemeContour(*kept[i])) {
        s.Vider();
        return;
      }
    }
    // Once 16 are kept, a new distinct segment is passed over without being remembered, and its
    // later repeats stay.
    if (nKept < kKept)
      kept[nKept++] = &s;
  });
}
