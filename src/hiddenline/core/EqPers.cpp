// The occluder protocol and the mask list.
#include "hiddenline/core/EqPers.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/EqConcave.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersObj.h"

namespace {

// Keeps occluders in lists laid out in one block of memory and uses them to classify, cut and hide
// objects. The first member of a list is its global member, a coarse bound asked before the
// others; the rest do the real work. A member is built at the free end of the list, held in
// fPendant and counted by AjouteLeSuivant, so one must be committed before the next is started. A
// list's view is the answer that one member can impose on the whole, and its complement is the
// answer when none does. Hiding an object goes through PartVisibleTracked, which narrows the box
// of what is still visible, while cutting a segment, circle or face goes through CutByMembers.
constexpr char const* kSource = "Source/S2/Pers/S/PMasque";

void ListAnomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, kSource, "EqListe");
}

}  // namespace

// Shared by all occluders and placed in memory supplied by the caller of InitAuxil, which must
// outlive its use.
EqListe* EqPers::fAuxil = nullptr;

void EqPers::InitAuxil(char* zone, std::uint32_t size)
{
  // The list object sits at the start of the zone and its members follow it there. A null zone is
  // passed on as an empty range, and fAuxil is set up only if the placement succeeds.
  fAuxil = Placer<EqListe>(zone, zone ? zone + size : nullptr);
  if (fAuxil)
    fAuxil->Init(size, kCA);
}

void EqPers::Init()
{
  fNb = 0;
  SetTailles(0, 0);
}

void EqPers::Init(std::uint32_t capacity)
{
  // Init resets the sizes, so the capacity has to be set after it.
  Init();
  SetTaille(capacity);
}

// ---- EqFixe ----

void EqFixe::Init(std::int32_t code)
{
  fNb = 1;
  fCode = code;
  // A cut needs a definite state for the whole thing, so a kPA code cuts as kVI, while kCA and kVI
  // cut as themselves.
  fCodeCoupe = code == kPA ? kVI : code;
  SetTailles(0, 0);
}

EqPers* EqFixe::Copie(void* place, std::uint32_t room, void const* end) const
{
  EqFixe* copy = PlaceCopie<EqFixe>(place, room, end);
  if (copy) {
    copy->fNb = 1;
    copy->fCode = fCode;
    copy->fCodeCoupe = fCodeCoupe;
  }
  return copy;
}

bool EqPers::PartVisibleVu(PersObj& object, Envelope const&)
{
  // The box is not used here. True tells the caller that the object may have been cut, so its
  // hidden state and box must be read again.
  PartVisible(object);
  return true;
}

bool EqPers::PartVisibleTracked(PersObj& object, Envelope&)
{
  // The box is left as it came, possibly larger than what remains visible; the result tells
  // whether anything remains at all.
  PartVisible(object);
  return !object.WhollyHidden();
}

void EqFixe::PartVisible(PersObj& object)
{
  // Any code other than kVI, kPA included, hides the object whole.
  if (fCode != kVI)
    object.CacherTout();
}

// ---- EqAlias ----

void EqAlias::Init(EqPers* target)
{
  // The alias holds the pointer without owning it, so the target must outlive the alias and its
  // copies.
  fCible = target;
  fNb = target ? 1 : 0;
  SetTailles(0, 0);
}

EqPers* EqAlias::Copie(void* place, std::uint32_t room, void const* end) const
{
  EqAlias* copy = PlaceCopie<EqAlias>(place, room, end);
  if (copy)
    copy->Init(fCible);
  return copy;
}

bool EqAlias::Manque(std::int32_t code) const
{
  // Without a target the anomaly is logged with a line of 600 plus the code, so 37 gives 637. The
  // questions then answer kCA, and the cuts and PartVisible do nothing.
  if (fCible)
    return false;
  gBilanPers.SetBug(code, 600 + code, kSource, "EqAlias");
  return true;
}

std::int32_t EqAlias::Voir(Envelope const& e) const { return Manque(37) ? kCA : fCible->Voir(e); }
std::int32_t EqAlias::VoirP(XPoint3 const& p) const { return Manque(38) ? kCA : fCible->VoirP(p); }
std::int32_t EqAlias::Voir4P(XPoint3 const* p) const { return Manque(39) ? kCA : fCible->Voir4P(p); }
std::int32_t EqAlias::VoirB(XPoint3 const* pq) const { return Manque(40) ? kCA : fCible->VoirB(pq); }
std::int32_t EqAlias::VoirC(PCercle const& c) const { return Manque(41) ? kCA : fCible->VoirC(c); }
std::int32_t EqAlias::VoirNP(std::int32_t n, XPoint3 const* p) const
{
  return Manque(521) ? kCA : fCible->VoirNP(n, p);
}
std::int32_t EqAlias::ExactVoir(Envelope const& e) const { return Manque(42) ? kCA : fCible->ExactVoir(e); }
std::int32_t EqAlias::ExactVoirP(XPoint3 const& p) const { return Manque(43) ? kCA : fCible->ExactVoirP(p); }
std::int32_t EqAlias::ExactVoir4P(XPoint3 const* p) const { return Manque(44) ? kCA : fCible->ExactVoir4P(p); }
std::int32_t EqAlias::ExactVoirB(XPoint3 const* pq) const { return Manque(45) ? kCA : fCible->ExactVoirB(pq); }
std::int32_t EqAlias::ExactVoirC(PCercle const& c) const { return Manque(46) ? kCA : fCible->ExactVoirC(c); }
std::int32_t EqAlias::ExactVoirNP(std::int32_t n, XPoint3 const* p) const
{
  return Manque(522) ? kCA : fCible->ExactVoirNP(n, p);
}

void EqAlias::PartVisible(PersObj& object)
{
  if (!Manque(50))
    object.PartVisible(*fCible);
}

// ---- EqListe: set-up ----

std::int32_t EqListe::Complement(std::int32_t view)
{
  if (view == kCA)
    return kVI;
  if (view == kVI)
    return kCA;
  // Partial and undefined views have no opposite.
  return kND;
}

void EqListe::Init()
{
  Init(kCA);
}

void EqListe::Init(std::int32_t view)
{
  EqPers::Init();
  fPendant = nullptr;
  fParEnfant = true;
  SetVue(view);
}

void EqListe::Init(std::uint32_t capacity, std::int32_t view)
{
  Init(view);
  SetTaille(capacity);
}

void EqListe::SetVue(std::int32_t view)
{
  fVue = view;
  fComplement = Complement(view);
}

void EqListe::Init(EqListe const& src)
{
  Init(src.fVue);
  fParEnfant = src.fParEnfant;
  // The global member is copied first, so it keeps its place at the head. The count is tested
  // beforehand because GetGlobal reports an anomaly on a list without members.
  for (EqPers* m = src.fNb > 0 ? src.GetGlobal() : nullptr; m; m = src.GetNext(m))
    Ajoute(*m);
}

EqPers* EqListe::Copie(void* place, std::uint32_t room, void const* end) const
{
  EqListe* copy = PlaceCopie<EqListe>(place, room, end);
  if (copy)
    copy->Init(*this);
  return copy;
}

EqPers* EqListe::GetGlobal() const
{
  if (fNb < 1) {
    ListAnomaly(10, 40);
    return nullptr;
  }
  return reinterpret_cast<EqPers*>(const_cast<EqListe*>(this)->GetSuite(Octets<EqListe>()));
}

EqPers* EqListe::GetFirst() const
{
  if (EstVide())
    return nullptr;
  // Skips the global member: with members G, A, B the walk starts at A.
  return GetNext(GetGlobal());
}

EqPers* EqListe::GetNext(EqPers const* member) const
{
  return reinterpret_cast<EqPers*>(SuivantDe(*member));
}

void EqListe::CalculTaille()
{
  SetTaillesSuite(kTaille, Octets<EqListe>(), fNb);
  // A list past its capacity keeps its true size, so that nothing is appended over its members.
  if (GetTaille() > GetTailleMax())
    ListAnomaly(866, 120);
}

// ---- EqListe: building ----

EqListe* EqListe::GetSGroupe(std::int32_t view)
{
  // The sublist is built at the free end of this list but not yet counted. The caller fills it and
  // then calls AjouteLeSuivant on the parent; adding another member to the parent in between would
  // take the same place.
  auto* list = PlaceSuivant<EqListe>(kTaille, 0);
  if (!list) {
    ListAnomaly(11, 150);
    return nullptr;
  }
  // The room left is read as an argument, before Init resets the sizes of the new list.
  list->Init(list->GetTailleMax(), view);
  return list;
}

EqListe* EqListe::GetSGroupe(std::int32_t view, std::int32_t code)
{
  EqListe* list = GetSGroupe(view);
  if (!list) {
    ListAnomaly(12, 160);
    return nullptr;
  }
  // The fixed code becomes the global member of the sublist. Being fixed, it bounds nothing, so
  // cuts go straight to the members after it.
  list->AjouteFixe(code);
  if (list->fNb != 1) {
    ListAnomaly(13, 165);
    // Dropping the pending mark keeps a later AjouteLeSuivant from committing a sublist without
    // its global member.
    fPendant = nullptr;
    return nullptr;
  }
  return list;
}

void EqListe::AjouteFixe(std::int32_t code)
{
  auto* member = PlaceSuivant<EqFixe>(EqFixe::kTaille, 0);
  if (!member) {
    ListAnomaly(16, 180);
    return;
  }
  member->Init(code);
  AjouteLeSuivant();
}

void EqListe::AjouteFaclip(XPlan const* planes, std::int32_t n, std::int32_t code)
{
  // Two sizes are asked for: the one counted against the list's capacity, and the extra bytes for
  // the planes that go with the member.
  auto* member = PlaceSuivant<Faclip>(Faclip::EvalueTaille(n), Faclip::OctetsPlans(n));
  if (!member) {
    ListAnomaly(0, 190);
    return;
  }
  member->InitFaclip(n, planes, code);
  AjouteLeSuivant();
}

void EqListe::AjouteFac(std::int32_t n, XPlan const* planes)
{
  auto* member = PlaceSuivant<Faclip>(Faclip::EvalueTaille(n), Faclip::OctetsPlans(n));
  if (!member) {
    ListAnomaly(15, 200);
    return;
  }
  member->InitFac(n, planes);
  AjouteLeSuivant();
}

void EqListe::AjouteClip(std::int32_t n, XPlan const* planes)
{
  auto* member = PlaceSuivant<Faclip>(Faclip::EvalueTaille(n), Faclip::OctetsPlans(n));
  if (!member) {
    ListAnomaly(14, 210);
    return;
  }
  member->InitClip(n, planes);
  AjouteLeSuivant();
}

void EqListe::AjouteFac(XPlan const& a, XPlan const& b, XPlan const& c, XPlan const& d)
{
  XPlan const planes[] = {a, b, c, d};
  auto* member = PlaceSuivant<Faclip>(Faclip::EvalueTaille(), Faclip::OctetsPlans(4));
  if (!member) {
    ListAnomaly(869, 220);
    return;
  }
  member->InitFac(4, planes);
  AjouteLeSuivant();
}

void EqListe::AjouteClip(XPlan const& a, XPlan const& b, XPlan const& c, XPlan const& d)
{
  XPlan const planes[] = {a, b, c, d};
  auto* member = PlaceSuivant<Faclip>(Faclip::EvalueTaille(), Faclip::OctetsPlans(4));
  if (!member) {
    ListAnomaly(868, 230);
    return;
  }
  member->InitClip(4, planes);
  AjouteLeSuivant();
}

void EqListe::AjouteAlias(EqPers* target)
{
  auto* member = PlaceSuivant<EqAlias>(EqAlias::kTaille, 0);
  if (!member) {
    ListAnomaly(17, 240);
    return;
  }
  member->Init(target);
  AjouteLeSuivant();
}

EqConcave* EqListe::GetSEqConcave()
{
  auto* member = PlaceSuivant<EqConcave>(EqConcave::kTaille, 0);
  if (!member) {
    ListAnomaly(867, 250);
    return nullptr;
  }
  // Read before Init resets the sizes, then given back to the occluder as its capacity.
  std::uint32_t const room = member->GetTailleMax();
  member->EqPers::Init(room);
  // Until pieces are added an uncovered thing is visible, and an odd number of covers makes it
  // hidden. As with GetSGroupe, the caller adds the pieces and then commits with AjouteLeSuivant.
  member->SetVue(kCA, kVI);
  return member;
}

void EqListe::AjouteFaclipConcave(std::int32_t n, XPoint3 const* outline, std::int32_t code)
{
  auto* member = PlaceSuivant<EqConcave>(EqConcave::kTaille, 0);
  if (!member) {
    ListAnomaly(627, 260);
    return;
  }
  member->Init(n, outline, code);
  AjouteLeSuivant();
}

void EqListe::AjouteClipConcave(std::int32_t n, XPoint3 const* outline)
{
  // Code kCA gives default kCA and view kVI, so a thing covered by one piece turns visible and one
  // covered by none stays hidden: the outline acts as a window.
  AjouteFaclipConcave(n, outline, kCA);
}

void EqListe::Ajoute(EqPers const& member)
{
  fPendant = nullptr;
  if (member.EstVide()) {
    ListAnomaly(18, 280);
    return;
  }
  std::uint32_t const need = const_cast<EqPers&>(member).GetTaille();
  // Counted size and real bytes are both checked before Copie, which builds the copy at the free
  // end, where AjouteLeSuivant expects it.
  EqPers* copy = IsNotTailleDispo(need) || GetOctetsDispo() < const_cast<EqPers&>(member).GetOctets()
                     ? nullptr
                     : member.Copie(GetSuivant(), GetTailleDispo(), GetFinZone());
  if (!copy) {
    ListAnomaly(19, 285);
    return;
  }
  fPendant = copy;
  AjouteLeSuivant();
}

void EqListe::AjouteLeSuivant()
{
  EqPers* member = fPendant;
  fPendant = nullptr;
  // Members are found by stepping from one to the next, so a pending member must start exactly at
  // the free end. A second call without a new member also ends here, as fPendant was cleared.
  if (!member || reinterpret_cast<std::byte*>(member) != GetSuivant()) {
    ListAnomaly(20, 300);
    return;
  }
  // An empty member is dropped without a report; its place is free for the next one.
  if (member->EstVide())
    return;
  if (!Engager(*member, false)) {
    ListAnomaly(22, 310);
    return;
  }
  ++fNb;
}

void EqListe::EnleveLeDernier()
{
  if (fNb < 1) {
    ListAnomaly(569, 320);
    return;
  }
  --fNb;
  fPendant = nullptr;
  // The sizes still counted the removed member, so they are reset. Its bytes become free space and
  // the next member is built over them.
  SetTailles(0, 0);
}

// ---- EqListe: questions ----

template <class Quick>
std::int32_t EqListe::QuickAnswer(std::int32_t anomaly, Quick&& ask) const
{
  if (EstVide()) {
    ListAnomaly(anomaly, 400);
    return EmptyAnswer();
  }
  std::int32_t const answer = ask(*GetGlobal());
  // The global member is a bound and can settle just one answer. With view kCA, a global kVI means
  // wholly outside and gives kVI, but a global kCA gives kPA because the real members have not
  // been asked.
  return answer == fComplement ? fComplement : kPA;
}

template <class Quick, class Exact>
std::int32_t EqListe::ExactAnswer(std::int32_t anomaly, Quick&& quick, Exact&& ask) const
{
  if (EstVide()) {
    ListAnomaly(anomaly, 420);
    return EmptyAnswer();
  }
  // The quick question on the global member spares the walk when the thing lies wholly outside the
  // bound.
  if (quick(*GetGlobal()) == fComplement)
    return fComplement;
  bool partly = false;
  for (EqPers* m = GetFirst(); m; m = GetNext(m)) {
    std::int32_t const answer = ask(*m);
    // One member is enough to impose the view. With view kCA, answers kVI, kPA, kCA give kCA,
    // answers kVI, kPA give kPA, and kVI, kVI give kVI. Two members that cover a thing only
    // jointly still give kPA.
    if (answer == fVue)
      return fVue;
    partly = partly || answer == kPA;
  }
  return partly ? kPA : fComplement;
}

std::int32_t EqListe::Voir(Envelope const& e) const
{
  return QuickAnswer(23, [&](EqPers const& m) { return m.Voir(e); });
}
std::int32_t EqListe::VoirP(XPoint3 const& p) const
{
  return QuickAnswer(24, [&](EqPers const& m) { return m.VoirP(p); });
}
std::int32_t EqListe::Voir4P(XPoint3 const* p) const
{
  return QuickAnswer(25, [&](EqPers const& m) { return m.Voir4P(p); });
}
std::int32_t EqListe::VoirNP(std::int32_t n, XPoint3 const* p) const
{
  return QuickAnswer(519, [&](EqPers const& m) { return m.VoirNP(n, p); });
}
std::int32_t EqListe::VoirB(XPoint3 const* pq) const
{
  return QuickAnswer(26, [&](EqPers const& m) { return m.VoirB(pq); });
}
std::int32_t EqListe::VoirC(PCercle const& c) const
{
  return QuickAnswer(27, [&](EqPers const& m) { return m.VoirC(c); });
}
std::int32_t EqListe::ExactVoir(Envelope const& e) const
{
  return ExactAnswer(28, [&](EqPers const& m) { return m.Voir(e); }, [&](EqPers const& m) { return m.ExactVoir(e); });
}
std::int32_t EqListe::ExactVoirP(XPoint3 const& p) const
{
  return ExactAnswer(29, [&](EqPers const& m) { return m.VoirP(p); }, [&](EqPers const& m) { return m.ExactVoirP(p); });
}
std::int32_t EqListe::ExactVoir4P(XPoint3 const* p) const
{
  return ExactAnswer(30, [&](EqPers const& m) { return m.Voir4P(p); },
                     [&](EqPers const& m) { return m.ExactVoir4P(p); });
}
std::int32_t EqListe::ExactVoirNP(std::int32_t n, XPoint3 const* p) const
{
  return ExactAnswer(520, [&](EqPers const& m) { return m.VoirNP(n, p); },
                     [&](EqPers const& m) { return m.ExactVoirNP(n, p); });
}
std::int32_t EqListe::ExactVoirB(XPoint3 const* pq) const
{
  return ExactAnswer(31, [&](EqPers const& m) { return m.VoirB(pq); },
                     [&](EqPers const& m) { return m.ExactVoirB(pq); });
}
std::int32_t EqListe::ExactVoirC(PCercle const& c) const
{
  return ExactAnswer(32, [&](EqPers const& m) { return m.VoirC(c); }, [&](EqPers const& m) { return m.ExactVoirC(c); });
}

void EqListe::PartVisible(PersObj& object)
{
  // A clip region cuts the object whole and never reads its box, which is then made only for a
  // group, as the group keeps it once made.
  Envelope visible;
  if (fVue != kVI || object.GetType() == PersObj::kGroupe)
    visible = object.GetVolume();
  PartVisibleTracked(object, visible);
}

bool EqListe::PartVisibleVu(PersObj& object, Envelope const& vu)
{
  if (fVue != kVI) {
    PartVisible(object);
    return true;
  }
  // False here means that nothing was cut, so the caller may go on using the box it has.
  if (PersKbArret())
    return false;
  return object.PartVisibleVu(*this, vu);
}

bool EqListe::PartVisibleTracked(PersObj& object, Envelope& visible)
{
  // An interrupted run answers true, so that the object is not taken for wholly hidden.
  if (PersKbArret())
    return true;
  if (fVue == kVI) {
    object.PartVisible(*this);
    return !object.WhollyHidden();
  }
  if (EstVide())
    return true;
  EqPers* const global = GetGlobal();
  // The bound leaves the whole visible box alone, so no member can hide part of it and the box
  // stays as it is.
  if (global->Voir(visible) == kVI)
    return true;
  std::byte const* const end = FinDesEnfants();
  EqPers* const first = MemberAfter(global, end);
  // A global member that bounds what the members hide is asked again for each part of a group that
  // it only partly covers, down to the faces and segments, each by the box of what is still visible
  // of it: the members then skip the parts lying wholly outside it, where they would hide nothing
  // anyway. Otherwise the members are asked in turn, each with what the ones before left visible.
  if (!fParEnfant || object.GetType() != PersObj::kGroupe || global->EstFixe()) {
    // Members share one box, which those able to track it shrink for the next; the walk ends as
    // soon as nothing is visible.
    for (EqPers* m = first; m; m = MemberAfter(m, end)) {
      if (PersKbArret())
        return true;
      if (!m->PartVisibleTracked(object, visible))
        return false;
    }
    return true;
  }
  // What each part leaves visible, gathered on the way: the box the next occluders are asked with.
  // Real boxes are gathered by their corners and made one box at the end, the box adding them one by
  // one makes, without working out a centre and a half-diagonal at each; from the first box that is
  // not real on, they are added one by one.
  Envelope left;
  left.InitVide();
  bool anyLeft = false;
  Envelope firstBox;
  XPoint3 lo;
  XPoint3 hi;
  // Counts the real boxes gathered in lo and hi; -1 means that flush has run and boxes now go
  // straight into left.
  int corners = 0;
  auto flush = [&] {
    // A single box is taken over unchanged instead of being rebuilt from its corners. With none
    // gathered, left stays empty.
    if (corners == 1)
      left = firstBox;
    else if (corners > 1)
      left.InitMinMax(lo, hi);
    corners = -1;
  };
  auto keep = [&](Envelope const& box) {
    anyLeft = true;
    if (corners >= 0 && box.EstReelle()) {
      if (corners++ == 0) {
        firstBox = box;
        lo = box.GetMin();
        hi = box.GetMax();
      } else {
        lo = MinLasso(lo, box.GetMin());
        hi = MaxLasso(hi, box.GetMax());
      }
      return;
    }
    if (corners >= 0)
      flush();
    left.Ajoute(box);
  };
  // A lambda cannot call itself by name, so it receives itself as `self` to go down into nested
  // groups.
  auto parts = [&](PersGroupe& group, auto& self) -> void {
    if (group.WhollyHidden())
      return;
    for (PersObj* child = group.GetFirst(); child && !PersKbArret(); child = group.GetNext(child)) {
      if (child->WhollyHidden())
        continue;
      Envelope const box = child->GetVolumeVisible();
      if (global->Voir(box) == kVI) {
        // Outside the bound the members would hide nothing, so the child is kept with its box and
        // not cut.
        keep(box);
        continue;
      }
      if (child->GetType() == PersObj::kGroupe) {
        self(static_cast<PersGroupe&>(*child), self);
        continue;
      }
      // A face or segment wholly hidden by one member has nothing left for the next ones. Whether it
      // is, and its box, are asked again only after a member that cut it.
      Envelope vu = box;
      bool cut = false;
      bool hidden = false;
      for (EqPers* m = first; m; m = MemberAfter(m, end)) {
        // Done at the start of the next turn, so that it is paid only after a cut. If the first
        // member returns false and the second true, the second still uses the old box, and the
        // third is asked with a fresh one unless the child is hidden.
        if (cut)
          hidden = child->WhollyHidden();
        if (hidden || PersKbArret())
          break;
        if (cut)
          vu = child->GetVolumeVisible();
        cut = m->PartVisibleVu(*child, vu);
      }
      // The loop checks a cut only on its following turn, so a cut by the last member is checked
      // here.
      if (cut && !hidden)
        hidden = child->WhollyHidden();
      // If the last member asked did not cut, vu is still current and need not be made again.
      if (!hidden)
        keep(cut ? child->GetVolumeVisible() : vu);
    }
  };
  parts(static_cast<PersGroupe&>(object), parts);
  // After an interruption `left` covers only the parts reached, so the caller's box is not
  // replaced by it.
  if (PersKbArret())
    return true;
  if (corners >= 0)
    flush();
  // When nothing is left the box handed back is the empty one and the result is false.
  visible = left;
  return anyLeft;
}

// ---- cuts ----

void EqFixe::Couper(XPoint3 const*, CoupSeg& out) const
{
  out.Init(fCodeCoupe);
}

void EqFixe::Couper(PCercle const&, CoupSeg& out) const
{
  out.Init(fCodeCoupe);
}

void EqFixe::Couper(XPoint3 const*, CoupFac& out) const
{
  out.Init(fCodeCoupe);
}

void EqPers::CouperVu(XPoint3 const* pq, Envelope const&, CoupSeg& out) const
{
  // An occluder that makes no use of the visible box cuts the whole segment, hidden parts
  // included.
  Couper(pq, out);
}

void EqPers::CouperVu(XPoint3 const* corners, Envelope const&, CoupFac& out) const
{
  Couper(corners, out);
}

std::int32_t EqPers::CouperGlobal(XPoint3 const* corners, CoupFac& out) const
{
  // Returns the overall state along with the cut, so that a list can merge members without asking
  // for it again.
  Couper(corners, out);
  return out.VisibleGlobal();
}

std::int32_t EqPers::CouperVuGlobal(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const
{
  CouperVu(corners, vu, out);
  return out.VisibleGlobal();
}

void EqAlias::CouperVu(XPoint3 const* pq, Envelope const& vu, CoupSeg& out) const
{
  // Forwarded with the box: the inherited version would call Couper and the target would lose it.
  if (!Manque(47))
    fCible->CouperVu(pq, vu, out);
}

void EqAlias::CouperVu(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const
{
  if (!Manque(49))
    fCible->CouperVu(corners, vu, out);
}

void EqAlias::Couper(XPoint3 const* pq, CoupSeg& out) const
{
  if (!Manque(47))
    fCible->Couper(pq, out);
}

void EqAlias::Couper(PCercle const& c, CoupSeg& out) const
{
  if (!Manque(48))
    fCible->Couper(c, out);
}

void EqAlias::Couper(XPoint3 const* corners, CoupFac& out) const
{
  if (!Manque(49))
    fCible->Couper(corners, out);
}

namespace {

// A list's coarse member bounds what its members hide or show: a piece it puts wholly outside takes
// the list's complement without asking them. A fixed coarse member bounds nothing.
template <class Quick>
bool GlobalPutsOutside(EqListe const& list, Quick&& quick)
{
  // Tested first because GetGlobal reports an anomaly on a list without members.
  if (list.EstVide())
    return false;
  EqPers const* global = list.GetGlobal();
  return global && !global->EstFixe() && quick(*global) == list.GetComplement();
}

// A '__CA' list has already asked its coarse member for each object it classifies, so only a '__VI'
// list asks it here.
template <class Quick>
bool HorsDuGlobal(EqListe const& list, Quick&& quick)
{
  return list.GetVue() == kVI && GlobalPutsOutside(list, quick);
}

// The box of what is left visible of a thing, wholly outside the coarse member: on that part the list
// answers its complement, whatever its view.
bool HorsDuVu(EqListe const& list, Envelope const& vu)
{
  return GlobalPutsOutside(list, [&](EqPers const& g) { return g.Voir(vu); });
}

}  // namespace

// Starts from the complement and lets each member add its share of the view, stopping once the
// view holds everywhere. The returned state matches what was left in `out`, and callers that need
// just the cut ignore it.
template <class Temp, class Part, class Cut>
std::int32_t EqListe::CutByMembers(std::int32_t anomaly, Part& out, bool outside, Cut&& cut) const
{
  out.Init(fComplement);
  if (outside)
    return out.VisibleGlobal();
  if (EstVide()) {
    ListAnomaly(anomaly, 500);
    return out.VisibleGlobal();
  }
  std::int32_t state = out.VisibleGlobal();
  Temp part;
  // Merged into the complement, the first member's cut is that cut itself: it is made in place, from
  // the state a fresh temporary starts in, when `out` holds exactly as much as the temporary would,
  // instead of being made there and copied.
  bool inPlace = (fVue == kVI || fVue == kCA) && out.GetMaxCoupure() == part.GetMaxCoupure();
  std::byte const* const end = FinDesEnfants();
  for (EqPers* m = MemberAfter(GetGlobal(), end); m; m = MemberAfter(m, end)) {
    if (inPlace) {
      inPlace = false;
      out.Init(kND);
      std::int32_t const theirs = cut(*m, out);
      // One member that imposes the view on the whole thing settles it, as in ExactAnswer.
      if (theirs == fVue) {
        out.Init(fVue);
        return fVue;
      }
      // A member with no partial effect leaves the complement, which has to be put back because
      // its cut was made over `out`.
      if (theirs != kPA)
        out.Init(fComplement);
      state = theirs == kPA ? kPA : fComplement;
      continue;
    }
    // The member's cut runs while the arguments are evaluated, so part is filled before it is
    // merged.
    state = out.AjouterPA(part, fVue, state, cut(*m, part));
    // With view kCA, once the thing is wholly hidden no later member can change the result.
    if (state == fVue)
      return state;
  }
  return state;
}

void EqListe::Couper(XPoint3 const* pq, CoupSeg& out) const
{
  CutByMembers<CoupSegE>(33, out, HorsDuGlobal(*this, [&](EqPers const& g) { return g.VoirB(pq); }),
                         [&](EqPers const& m, CoupSeg& part) { m.Couper(pq, part); return part.VisibleGlobal(); });
}

void EqListe::Couper(PCercle const& c, CoupSeg& out) const
{
  CutByMembers<CoupSegE>(34, out, HorsDuGlobal(*this, [&](EqPers const& g) { return g.VoirC(c); }),
                         [&](EqPers const& m, CoupSeg& part) { m.Couper(c, part); return part.VisibleGlobal(); });
}

void EqListe::Couper(XPoint3 const* corners, CoupFac& out) const
{
  CouperGlobal(corners, out);
}

std::int32_t EqListe::CouperGlobal(XPoint3 const* corners, CoupFac& out) const
{
  return CutByMembers<CoupFacE2>(35, out, HorsDuGlobal(*this, [&](EqPers const& g) { return g.Voir4P(corners); }),
                                 [&](EqPers const& m, CoupFac& part) { return m.CouperGlobal(corners, part); });
}

void EqListe::CouperVu(XPoint3 const* pq, Envelope const& vu, CoupSeg& out) const
{
  // The box of the visible part is tried before the segment itself, and either one lying outside
  // the bound spares the members. The box is passed on so that nested lists can make the same
  // test.
  CutByMembers<CoupSegE>(33, out,
                         HorsDuVu(*this, vu) || HorsDuGlobal(*this, [&](EqPers const& g) { return g.VoirB(pq); }),
                         [&](EqPers const& m, CoupSeg& part) { m.CouperVu(pq, vu, part); return part.VisibleGlobal(); });
}

void EqListe::CouperVu(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const
{
  CouperVuGlobal(corners, vu, out);
}

std::int32_t EqListe::CouperVuGlobal(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const
{
  // Same order as for segments, but the members hand back their state directly, so it is not
  // worked out again from the part.
  return CutByMembers<CoupFacE2>(
      35, out, HorsDuVu(*this, vu) || HorsDuGlobal(*this, [&](EqPers const& g) { return g.Voir4P(corners); }),
      [&](EqPers const& m, CoupFac& part) { return m.CouperVuGlobal(corners, vu, part); });
}
