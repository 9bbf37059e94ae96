// Occluding volumes and volume groups.
#include "hiddenline/core/VolPers.h"
#include "hiddenline/core/MasqueGlobal.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolFac.h"
#include "hiddenline/core/XPlanObserver.h"

#include <algorithm>

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersVol", "VolGroupe");
}

}  // namespace

// The coarse member that opens a group's list: the pyramid from the eye (or the prism along the
// viewing direction) around the group's box widened by a margin, closed on the eye's side by the
// plane of the box's nearest corner. Whatever a member hides or shows lies inside it, so what lies
// outside is decided without asking the members. Undecided ('__PA') for a box that is not real
// and for an eye at the box.
void AjouteGlobal(EqListe& list, Envelope const& box, PVec3 const& observer, std::int32_t interieur)
{
  constexpr double kMarge = 1.0;
  if (!box.EstReelle() || observer.IsNul()) {
    list.AjouteFixe(kPA);
    return;
  }
  XVecteur3 const marge(kMarge, kMarge, kMarge);
  Envelope large;
  large.InitMinMax(box.GetMin() - marge, box.GetMax() + marge);
  XPoint3 corners[8];
  large.GetBasHaut(corners, corners + 4);
  bool const point = observer.IsPoint();
  XPoint3 const eye = point ? observer.GetPoint() : XPoint3(0, 0, 0);
  XVecteur3 d = point ? box.GetCentre() - eye : -observer.GetVecteur();
  if (d.EstVide()) {
    list.AjouteFixe(kPA);
    return;
  }
  d.Normer(1.0);
  XVecteur3 a = d.GetOrtho();
  a.Normer(1.0);
  XVecteur3 const b = d ^ a;
  double proche = (corners[0] - eye) * d;
  for (XPoint3 const& c : corners)
    proche = std::min(proche, (c - eye) * d);
  if (point && proche <= kMarge) {
    list.AjouteFixe(kPA);
    return;
  }
  XPlan planes[5];
  XVecteur3 const axes[4] = {a, -a, b, -b};
  for (int i = 0; i < 4; ++i) {
    XVecteur3 const& e = axes[i];
    double extreme = -1e300;
    for (XPoint3 const& c : corners)
      extreme = std::max(extreme, point ? ((c - eye) * e) / ((c - eye) * d) : (c - eye) * e);
    // Outward normals: in front of a plane is outside the pyramid or prism.
    if (point)
      planes[i].Init(eye, e - d * extreme);
    else
      planes[i].Init(eye + e * extreme, e);
  }
  planes[4].Init(eye + d * proche, -d);
  // A clip answering '__VI' inside takes its planes turned inwards, as every '__VI' clip does:
  // with outward planes it answered '__CA', the list's complement, inside as well.
  if (interieur == kVI)
    for (XPlan& plane : planes)
      plane.Inverser();
  list.AjouteFaclip(planes, 5, interieur);
}


// The box's own shadow (or its reverse) holds whatever a member inside the box hides (or shows).
void AjouteOmbre(EqListe& list, Envelope const& box, PVec3 const& observer, std::int32_t view)
{
  if (view == kCA)
    box.CreeEquation(list, observer);
  else
    box.CreeAntiEquation(list, observer);
  if (list.GetNb() == 0)
    list.AjouteFixe(kPA);
}

VolGroupe* VolPers::fAuxil = nullptr;

void VolPers::InitAuxil(char* region, std::uint32_t size)
{
  fAuxil = Placer<VolGroupe>(region, region ? region + size : nullptr);
  if (fAuxil)
    fAuxil->Init(size);
}

std::int32_t VolPers::VoirPoints(XPlan const& plane, std::int32_t n, XPoint3 const* points)
{
  bool front = false;
  bool behind = false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int16_t const s = plane.Sens(points[i]);
    front = front || s > 0;
    behind = behind || s < 0;
    if (front && behind)
      return kPA;
  }
  return behind ? kCA : kVI;
}

XPlan VolPers::PlanBord(XPoint3 const* points, std::int32_t n, std::int32_t i, PVec3 const& observer, bool visible)
{
  XPlan edge;
  Init(edge, points[i % n], points[(i + 1) % n], observer);
  for (std::int32_t k = 2; k < n; ++k) {
    if (visible)
      edge.MakeVisi(points[(i + k) % n]);
    else
      edge.MakeCach(points[(i + k) % n]);
  }
  return edge;
}

// ---- VolGroupe: building ----

void VolGroupe::Init()
{
  fNb = 0;
  fVolume.InitVide();
  fPendant = nullptr;
  SetTailles(0, 0);
}

void VolGroupe::Init(std::uint32_t capacity)
{
  Init();
  SetTaille(capacity);
}

template <class F>
void VolGroupe::ForEach(F&& f) const
{
  std::byte* at = const_cast<VolGroupe*>(this)->GetSuite(Octets<VolGroupe>());
  for (std::int32_t i = 0; i < fNb; ++i) {
    auto* member = reinterpret_cast<VolPers*>(at);
    at = member->GetSuivant();
    f(*member);
  }
}

VolPers* VolGroupe::GetFirst() const
{
  if (fNb == 0)
    return nullptr;
  return reinterpret_cast<VolPers*>(const_cast<VolGroupe*>(this)->GetSuite(Octets<VolGroupe>()));
}

VolPers* VolGroupe::GetNext(VolPers const* member) const
{
  return reinterpret_cast<VolPers*>(SuivantDe(*member));
}

void VolGroupe::CalculTaille()
{
  SetTaillesSuite(kTaille, Octets<VolGroupe>(), fNb);
}

void VolGroupe::AjouteFac3(XPoint3 const* points)
{
  if (IsNotTailleDispo(VolFac3::kTaille)) {
    Anomaly(330, 100);
    return;
  }
  auto* face = PlaceSuivant<VolFac3>(VolFac3::kTaille);
  if (!face) {
    Anomaly(331, 105);
    return;
  }
  face->Init(points);
  AjouteLeSuivant();
}

void VolGroupe::AjouteFac4(XPoint3 const* points)
{
  if (IsNotTailleDispo(VolFac4::kTaille)) {
    Anomaly(332, 110);
    return;
  }
  auto* face = PlaceSuivant<VolFac4>(VolFac4::kTaille);
  if (!face) {
    Anomaly(333, 115);
    return;
  }
  face->Init(points);
  AjouteLeSuivant();
}

VolGroupe* VolGroupe::GetSGroupe()
{
  auto* group = IsNotTailleDispo(kTaille) ? nullptr : PlaceSuivant<VolGroupe>(kTaille);
  if (!group) {
    Anomaly(328, 120);
    return nullptr;
  }
  group->Init(group->GetTailleMax());
  fPendant = group;
  return group;
}

void VolGroupe::AjouteLeSuivant()
{
  VolPers* member = fPendant;
  fPendant = nullptr;
  // Only a volume placed through the group stands at its end; anything else is never counted.
  if (!member || reinterpret_cast<std::byte*>(member) != GetSuivant() || !Engager(*member, false)) {
    Anomaly(329, 130);
    return;
  }
  ++fNb;
  member->MAJ(fVolume);
}

// ---- VolGroupe: occluders ----

std::uint32_t VolGroupe::GetTailleMasque()
{
  std::uint32_t size = EqListe::EvalueTaille() + Faclip::EvalueTaille(11);
  ForEach([&](VolPers& member) { size += member.GetTailleMasque(); });
  return size;
}

template <class Member>
void VolGroupe::CalculListe(EqListe& list, PVec3 const& observer, std::int32_t view, std::int32_t anomaly,
                            Member&& member)
{
  if (fNb == 0)
    return;
  if (fNb == 1) {
    member(*GetFirst(), list);
    return;
  }
  EqListe* sub = list.GetSGroupe(view);
  if (!sub) {
    Anomaly(anomaly, 140);
    return;
  }
  AjouteOmbre(*sub, fVolume, observer, view);
  ForEach([&](VolPers& v) { member(v, *sub); });
  list.AjouteLeSuivant();
}

void VolGroupe::CalculEqV(EqListe& list, PVec3 const& observer)
{
  CalculListe(list, observer, kCA, 334, [&](VolPers& v, EqListe& into) { v.CalculEqV(into, observer); });
}

void VolGroupe::CalculAntiEq(EqListe& list, PVec3 const& observer)
{
  CalculListe(list, observer, kVI, 335, [&](VolPers& v, EqListe& into) { v.CalculAntiEq(into, observer); });
}

void VolGroupe::CalculMasque(PrmPers& prm)
{
  if (fNb == 0)
    return;
  if (fNb == 1) {
    GetFirst()->CalculMasque(prm);
    return;
  }
  PrmPers sub;
  if (sub.InitSousMasque(prm, prm.GetCacheInt(), fMarque) != 1) {
    Anomaly(336, 150);
    return;
  }
  fVolume.CalculMasque(sub);
  ForEach([&](VolPers& v) { v.CalculMasque(sub); });
  prm.AjouteSousMasque();
  prm.SetObsInStone(sub);
}

void VolGroupe::CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine)
{
  if (prm.GetCoupe().IsInInterPlan(fVolume, domaine) == kVI)
    return;
  ForEach([&](VolPers& v) { v.CalculMasqueInterCoupe(prm, domaine); });
}

void VolGroupe::CalculInterieur(EqListe& list)
{
  ForEach([&](VolPers& v) { v.CalculInterieur(list); });
}

std::int32_t VolGroupe::Voir(XPlan const& plane)
{
  std::int32_t const global = fVolume.VisibleGlobal(plane);
  if (global != kPA)
    return global;
  bool front = false;
  bool behind = false;
  std::int32_t answer = kVI;
  ForEach([&](VolPers& v) {
    if (answer == kPA)
      return;
    std::int32_t const side = v.Voir(plane);
    front = front || side == kVI;
    behind = behind || side == kCA;
    if (side == kPA || (front && behind))
      answer = kPA;
  });
  if (answer == kPA)
    return kPA;
  return behind ? kCA : kVI;
}
