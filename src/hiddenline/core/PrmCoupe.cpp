// Section parameters of a hidden-line run.
#include "hiddenline/core/PrmCoupe.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmPers.h"

#include <algorithm>

namespace {

// Classifies points, point sets and envelopes against up to four cut planes and the domains
// between them, and turns those domains into clips for a mask list. Set-up stores the planes
// first, then the overrides and switches that depend on their number. Points and envelopes share
// template queries that test the section mode, then the contour planes, then the principal plane
// or the domains. Answers are kCA for behind a plane or inside a domain, kVI for the opposite, and
// kPA for both.
void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersPrm", "PrmCoupe");
}

std::int32_t Renverse(std::int32_t code)
{
  if (code == kVI)
    return kCA;
  if (code == kCA)
    return kVI;
  return kPA;
}

}  // namespace

PrmCoupe::PrmCoupe(Brut) {}

// A fresh set, and one set back to no section, are copies of one made once: a run builds thousands
// of parameter sets, whose overrides and planes need no working out each time.
PrmCoupe::PrmCoupe() : PrmCoupe(Vierge()) {}

PrmCoupe const& PrmCoupe::Vierge()
{
  // The lambda starts from the Brut constructor because the default one copies this static, and
  // would re-enter its initialisation.
  static PrmCoupe const fresh = [] {
    PrmCoupe c{Brut{}};
    c.Init(XPoint3(0, 0, 0), 18000.0, 50000.0);
    // Init leaves kDomaines, so the mode is set after it; the planes stay filled in for a later
    // SetMode.
    c.fMode = kSansCoupe;
    return c;
  }();
  return fresh;
}

// ---- set-up ----

void PrmCoupe::SetAttributPlan()
{
  for (ModifAttribut& m : fAttributPlan) {
    m.Init();
    m.SetFlagsVariable();
  }
}

void PrmCoupe::SetAttributInter()
{
  for (ModifAttribut& m : fAttributInter) {
    m.Init();
    m.SetFlagsVariable();
  }
}

void PrmCoupe::SetContour(XPlan const* planes, std::int32_t m)
{
  fNbContour = std::clamp(m, 0, kMaxPlans);
  std::copy(planes, planes + fNbContour, fContours);
  fContour = fNbContour > 0 ? 1 : 0;
}

void PrmCoupe::SetPlan(XPlan const* planes, std::int32_t n, std::int32_t principal)
{
  fNbPlan = std::clamp(n, 0, kMaxPlans);
  fIndexPrincipal = principal;
  // An index out of range falls back to the last plane: with three planes, 5 and -1 both give 2.
  if (fIndexPrincipal >= fNbPlan || fIndexPrincipal < 0)
    fIndexPrincipal = fNbPlan > 0 ? fNbPlan - 1 : 0;
  std::copy(planes, planes + fNbPlan, fPlans);
}

void PrmCoupe::SetPlan(XPlan const& plane)
{
  SetPlan(&plane, 1, 0);
}

void PrmCoupe::SetPlan(XPlan const& plane, double a, double b)
{
  // DansDomaine places domain k between planes k - 1 and k, so the offsets need to rise, as 0,
  // 18000 and 50000 do in Vierge.
  XPlan planes[3] = {plane, plane, plane};
  planes[1].Ecarter(a);
  planes[2].Ecarter(b);
  SetPlan(planes, 3, 1);
}

// Reads fNbPlan to set the switches, so SetPlan has to run first.
void PrmCoupe::Reinit()
{
  SetAttributPlan();
  SetAttributInter();
  std::fill(fActif, fActif + kMaxPlans, 0);
  std::fill(fActif, fActif + fNbPlan, 1);
  fNbContour = 0;
}

void PrmCoupe::Init(XPlan const& plane, double a, double b)
{
  SetPlan(plane, a, b);
  Reinit();
  fAttributPlan[0].SetTextureFixe(-1);
  fAttributPlan[1].SetTextureFixe(-1);
  fAttributPlan[2].SetTextureFixe(0);
  for (std::int32_t k = 0; k < 3; ++k)
    fAttributInter[k].SetTextureFixe(-1);
  fAttributInter[3].SetTextureFixe(0);
  std::fill(fOpaque, fOpaque + kMaxDomaines, 0);
  fOpaque[3] = 1;
  fMode = kDomaines;
}

void PrmCoupe::Init(XPoint3 const& origin, double a, double b)
{
  Init(XPlan(origin, XVecteur3(0, 0, 1)), a, b);
}

void PrmCoupe::Init()
{
  *this = Vierge();
}

void PrmCoupe::InitSection(XPlan const& plane)
{
  SetPlan(plane);
  Reinit();
  fAttributPlan[0].SetTextureFixe(0);
  fAttributInter[0].SetTextureFixe(-1);
  fAttributInter[1].SetTextureFixe(-1);
  std::fill(fOpaque, fOpaque + kMaxDomaines, 0);
  fOpaque[1] = 1;
  fMode = kDomaines;
}

void PrmCoupe::InitCoupe(XPlan const& plane)
{
  InitSection(plane);
  // InitSection has just fixed this texture, so freeing it has to come second.
  fAttributInter[1].TextureVariable();
}

// Copies only the entries in use; planes and overrides past the source's count keep the values
// they had here.
void PrmCoupe::Init(PrmCoupe const& src)
{
  fMode = src.fMode;
  fNbPlan = std::clamp(src.fNbPlan, 0, kMaxPlans);
  fIndexPrincipal = std::min(src.fIndexPrincipal, kMaxPlans);
  for (std::int32_t i = 0; i < fNbPlan; ++i) {
    fPlans[i] = src.fPlans[i];
    fAttributPlan[i].Init(src.fAttributPlan[i]);
    fAttributInter[i].Init(src.fAttributInter[i]);
    fActif[i] = src.fActif[i];
    fOpaque[i] = src.fOpaque[i];
  }
  // There is one more domain than planes: with four planes this is index 4, the last entry of the
  // domain arrays.
  fAttributInter[fNbPlan].Init(src.fAttributInter[fNbPlan]);
  fOpaque[fNbPlan] = src.fOpaque[fNbPlan];
  fContour = src.fContour;
  fNbContour = std::clamp(src.fNbContour, 0, kMaxPlans);
  std::copy(src.fContours, src.fContours + fNbContour, fContours);
}

// ---- usefulness and bounding planes ----

bool PrmCoupe::IsUtilePlan(std::int32_t i) const
{
  if (i < 0 || i >= fNbPlan) {
    Anomaly(92, 100);
    return false;
  }
  return !fAttributPlan[i].CacheTout();
}

// Accepts k equal to fNbPlan, unlike IsUtilePlan: with three planes, 3 names a domain but no
// plane.
bool PrmCoupe::IsUtileInterPlan(std::int32_t k) const
{
  if (k < 0 || k > fNbPlan) {
    Anomaly(93, 110);
    return false;
  }
  return !fAttributInter[k].CacheTout();
}

bool PrmCoupe::IsOpaque(std::int32_t k) const
{
  if (k < 0 || k > fNbPlan) {
    Anomaly(94, 120);
    return false;
  }
  return IsUtileInterPlan(k) && fOpaque[k] != 0;
}

// Needs room for two planes. With three planes stored, domain 0 gives plane 0, domain 1 gives
// plane 0 reversed and plane 1, and domain 3 gives plane 2 reversed.
std::int32_t PrmCoupe::GetContourIP(XPlan* planes, std::int32_t k) const
{
  if (k < 0 || k > fNbPlan) {
    Anomaly(788, 130);
    return 0;
  }
  if (fNbPlan == 0)
    return 0;
  std::int32_t count = 0;
  if (k > 0) {
    planes[count] = fPlans[k - 1];
    planes[count++].Inverser();
  }
  if (k < fNbPlan)
    planes[count++] = fPlans[k];
  return count;
}

std::int32_t PrmCoupe::GetPlanOpaque(XPlan* planes, std::int32_t k) const
{
  if (k < 0 || k > fNbPlan) {
    Anomaly(96, 140);
    return 0;
  }
  if (!IsOpaque(k))
    return 0;
  return GetContourIP(planes, k);
}

// ---- classification ----

std::int32_t PrmCoupe::IsOnPlan(std::int32_t n, XPoint3 const* points, std::int32_t i) const
{
  // A point that is neither in front nor behind sets no flag, so a set lying on the plane comes
  // out kCA, as does an empty set.
  bool front = false;
  bool behind = false;
  for (std::int32_t j = 0; j < n; ++j) {
    std::int32_t const side = fPlans[i].Voir(points[j]);
    front = front || side == kVI;
    behind = behind || side == kCA;
  }
  if (!front)
    return kCA;
  return behind ? kPA : kVI;
}

template <class Plane>
std::int32_t PrmCoupe::DansDomaine(std::int32_t k, Plane&& answer) const
{
  if (fNbPlan == 0)
    return kCA;
  if (k == 0)
    return answer(0);
  if (k == fNbPlan)
    return Renverse(answer(fNbPlan - 1));
  // Behind plane k - 1 is outside the domain, and across it is partly inside. Only a thing wholly
  // in front takes the answer of plane k: for domain 1, kVI from plane 0 and kCA from plane 1 give
  // kCA, inside.
  std::int32_t const before = answer(k - 1);
  if (before == kCA)
    return kVI;
  if (before == kPA)
    return kPA;
  return answer(k);
}

std::int32_t PrmCoupe::IsInInterPlan(std::int32_t n, XPoint3 const* points, std::int32_t k) const
{
  return DansDomaine(k, [&](std::int32_t i) { return IsOnPlan(n, points, i); });
}

std::int32_t PrmCoupe::IsInInterPlan(XPoint3 const& p, std::int32_t k) const
{
  return DansDomaine(k, [&](std::int32_t i) { return fPlans[i].Voir(p); });
}

std::int32_t PrmCoupe::IsInInterPlan(Envelope const& e, std::int32_t k) const
{
  return DansDomaine(k, [&](std::int32_t i) { return e.VisibleGlobal(fPlans[i]); });
}

// Excludes only what is wholly behind a contour plane; a thing across one is left to the section
// tests.
template <class Plane>
bool PrmCoupe::HorsContour(Plane&& answer) const
{
  if (fContour == 0 || fNbContour <= 0)
    return false;
  for (std::int32_t j = 0; j < fNbContour; ++j)
    if (answer(fContours[j]) == kCA)
      return true;
  return false;
}

template <class Plane, class Domain>
std::int32_t PrmCoupe::Affichable(Plane&& plane, Domain&& domain) const
{
  if (fMode == kSansCoupe)
    return kVI;
  if (HorsContour(plane))
    return kCA;
  if (fMode == kPlanPrincipal)
    return plane(fPlans[fIndexPrincipal]);
  // Planes are tried before domains: a thing across a displayed plane also touches the domains
  // beside it and could otherwise be answered kVI.
  for (std::int32_t i = 0; i < fNbPlan; ++i)
    if (IsUtilePlan(i) && plane(fPlans[i]) == kPA)
      return kPA;
  for (std::int32_t k = 0; k <= fNbPlan; ++k)
    if (IsUtileInterPlan(k) && domain(k) != kVI)
      return kVI;
  return kCA;
}

std::int32_t PrmCoupe::IsAffichable(XPoint3 const& p) const
{
  return Affichable([&](XPlan const& q) { return q.Voir(p); }, [&](std::int32_t k) { return IsInInterPlan(p, k); });
}

std::int32_t PrmCoupe::IsAffichable(Envelope const& e) const
{
  return Affichable([&](XPlan const& q) { return e.VisibleGlobal(q); },
                    [&](std::int32_t k) { return IsInInterPlan(e, k); });
}

// Here kCA means wholly opaque and kVI clear, so the early answers are the reverse of those in
// Affichable.
template <class Plane, class Domain>
std::int32_t PrmCoupe::Opaque(Plane&& plane, Domain&& domain) const
{
  if (fMode == kSansCoupe)
    return kCA;
  if (HorsContour(plane))
    return kVI;
  if (fMode == kPlanPrincipal)
    return plane(fPlans[fIndexPrincipal]);
  for (std::int32_t k = 0; k <= fNbPlan; ++k) {
    if (!IsOpaque(k))
      continue;
    // The first opaque domain touched decides, so a thing spread over two opaque neighbours gives
    // kPA.
    std::int32_t const answer = domain(k);
    if (answer != kVI)
      return answer;
  }
  return kVI;
}

std::int32_t PrmCoupe::IsOpaque(XPoint3 const& p) const
{
  return Opaque([&](XPlan const& q) { return q.Voir(p); }, [&](std::int32_t k) { return IsInInterPlan(p, k); });
}

std::int32_t PrmCoupe::IsOpaque(Envelope const& e) const
{
  return Opaque([&](XPlan const& q) { return e.VisibleGlobal(q); },
                [&](std::int32_t k) { return IsInInterPlan(e, k); });
}

std::int32_t PrmCoupe::IsOpaque(XPoint3 const* points, std::int32_t n) const
{
  // Both flags start true, so an empty set gives kCA; one point kCA and another kVI give kPA.
  bool allHidden = true;
  bool allVisible = true;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t const answer = IsOpaque(points[i]);
    allHidden = allHidden && answer == kCA;
    allVisible = allVisible && answer == kVI;
  }
  if (allHidden)
    return kCA;
  return allVisible ? kVI : kPA;
}

// Counts the domains touched and, when planes is set, the displayed planes crossed. Across plane 0
// alone of three displayed planes, that is domains 0 and 1 plus the plane: 3, or 2 without planes.
template <class Plane, class Domain>
std::int32_t PrmCoupe::NbDomaine(bool planes, Plane&& plane, Domain&& domain) const
{
  if (fMode == kSansCoupe)
    return 1;
  if (HorsContour(plane))
    return 0;
  if (fMode == kPlanPrincipal) {
    std::int32_t const answer = plane(fPlans[fIndexPrincipal]);
    if (answer == kPA)
      return planes ? 3 : 2;
    return answer == kVI ? 1 : 0;
  }
  std::int32_t count = 0;
  if (planes)
    for (std::int32_t i = 0; i < fNbPlan; ++i)
      if (IsUtilePlan(i) && plane(fPlans[i]) == kPA)
        ++count;
  for (std::int32_t k = 0; k <= fNbPlan; ++k)
    if (domain(k) != kVI)
      ++count;
  return count;
}

std::int32_t PrmCoupe::GetNbDomaine(Envelope const& e) const
{
  return NbDomaine(true, [&](XPlan const& q) { return e.VisibleGlobal(q); },
                   [&](std::int32_t k) { return IsInInterPlan(e, k); });
}

std::int32_t PrmCoupe::GetNbDomaine3D(Envelope const& e) const
{
  return NbDomaine(false, [&](XPlan const& q) { return e.VisibleGlobal(q); },
                   [&](std::int32_t k) { return IsInInterPlan(e, k); });
}

// ---- occluders ----

void PrmCoupe::CreeMasqueInterPlan(PrmPers& prm, std::int32_t k) const
{
  if (fNbPlan == 0) {
    Anomaly(97, 200);
    return;
  }
  XPlan planes[2];
  std::int32_t const n = GetContourIP(planes, k);
  if (n == 0) {
    Anomaly(789, 205);
    return;
  }
  // GetContourIP leaves the domain behind its planes, and the clip takes them the other way round.
  // The shift follows the reversal, so it acts on the reversed planes.
  for (std::int32_t i = 0; i < n; ++i) {
    planes[i].Inverser();
    planes[i].EcarterP();
  }
  if (prm.GetMasque())
    prm.GetMasque()->AjouteClip(n, planes);
}

void PrmCoupe::CreeAntiMasqueInterPlan(PrmPers& prm, std::int32_t k) const
{
  if (fNbPlan == 0) {
    Anomaly(98, 210);
    return;
  }
  XPlan planes[2];
  std::int32_t const n = GetContourIP(planes, k);
  if (n > 0 && prm.GetMasque())
    prm.GetMasque()->AjouteFac(n, planes);
}

void PrmCoupe::CreeMasqueGlobal(PrmPers& prm) const
{
  PrmPers sub;
  if (sub.InitSousMasque(prm, kCA) != 1)
    return;
  EqListe* list = sub.GetMasque();
  list->AjouteFixe(kPA);
  if (fContour != 0 && fNbContour > 0)
    list->AjouteClip(fNbContour, fContours);
  for (std::int32_t k = 0; k <= fNbPlan; ++k)
    if (!IsUtileInterPlan(k))
      CreeAntiMasqueInterPlan(sub, k);
  // The set named sub holds only a nested list taken from prm's mask, so the commit has to go
  // through prm once that list is filled.
  prm.AjouteSousMasque();
}
