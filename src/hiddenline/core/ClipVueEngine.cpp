// The engine's clip lists of a view.
#include "hiddenline/core/ClipVueEngine.h"

#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Answers a view's clip questions with three occluder lists that Construire fills from the window
// and the working plane. Segments and arcs are cut into partitions whose integer positions run
// from 0 to CoupSeg::E and are turned back into model points; faces are instead trimmed as
// polygons, one list member after another. The section parameters kept by InitPrmPers are separate
// from the lists.
constexpr std::int16_t kClipCoupe = 2;
constexpr std::int16_t kClipSection = 3;

// The position k of a partition as a fraction of the whole.
double Fraction(std::int32_t k)
{
  return static_cast<double>(k) / CoupSeg::E;
}

// Keeps the part of the polygon in front of the plane; false when nothing is left or the polygon
// grew past the room.
bool Garder(XPlan const& plane, std::vector<XPoint3>& polygon)
{
  // The count is taken before the resize, because Cacher works in place and needs the vector
  // stretched to its full room.
  std::int32_t const n = static_cast<std::int32_t>(polygon.size());
  polygon.resize(XPlan::kCacherMaxPoints);
  std::int32_t const kept = plane.Cacher(polygon.data(), n, XPlan::kCacherMaxPoints);
  // Fewer than three points no longer make a face, so such a remainder counts as nothing left.
  if (kept == XPlan::kCacherRefused || kept < 3) {
    polygon.clear();
    return false;
  }
  polygon.resize(static_cast<std::size_t>(kept));
  return true;
}

// Cuts the polygon by one member of a list of view '__CA': a fixed member hides all or nothing; a
// region of planes keeps what lies in front of its planes (all of them for a clip region, the one
// plane of a half-space). Any other member keeps the polygon unless it hides it whole.
bool Couper(EqPers const& member, std::vector<XPoint3>& polygon)
{
  // An alias stands for its target and is cut as that target would be; one without a target hides
  // nothing.
  if (auto const* alias = dynamic_cast<EqAlias const*>(&member))
    return alias->GetCible() == nullptr || Couper(*alias->GetCible(), polygon);
  if (auto const* fixed = dynamic_cast<EqFixe const*>(&member))
    return fixed->GetCode() != kCA;
  if (auto const* region = dynamic_cast<Faclip const*>(&member)) {
    // Successive cuts give what lies in front of all the planes at once, which suits a region that
    // is visible inside, or a single plane. Hiding the inside of several planes could leave a
    // remainder that is not one convex polygon, so that case goes to the test below.
    if (region->GetInterieur() == kVI || region->GetNb() == 1) {
      for (std::int32_t i = 0; i < region->GetNb(); ++i)
        if (!Garder(region->GetPlan(i), polygon))
          return false;
      return true;
    }
  }
  return member.ExactVoirNP(static_cast<std::int32_t>(polygon.size()), polygon.data()) != kCA;
}

// The point of the arc halfway from the start to the end, counter-clockwise about the normal.
XPoint3 MilieuArc(XPoint3 const& centre, XVecteur3 const& normal, XPoint3 const& debut, XPoint3 const& fin)
{
  XVecteur3 u = debut - centre;
  // The radius must be read before u is scaled to length 1, as it is needed again to place the
  // result.
  double const rayon = u.Norme();
  XVecteur3 v = normal ^ u;
  u.Normer(1.0);
  v.Normer(1.0);
  double angle = std::atan2((fin - centre) * v, (fin - centre) * u);
  // atan2 answers between −π and π, while the arc always runs counter-clockwise. An end at −90°
  // becomes 270°, which puts the middle at 135°; an end equal to the start gives a whole turn.
  if (angle <= 0)
    angle += 2 * std::numbers::pi;
  return centre + (u * std::cos(angle / 2) + v * std::sin(angle / 2)) * rayon;
}

}  // namespace

ClipVueEngine::ClipVueEngine()
{
  for (std::size_t i = 0; i < 3; ++i) {
    // The list pointers lead into this object's own storage, so a member-wise copy would point at
    // the other object's lists.
    fListes[i] = PersElem::Placer<EqListe>(fZones[i], fZones[i] + kOctetsListe);
    fListes[i]->Init(kTailleListe, kCA);
  }
}

void ClipVueEngine::Construire(XPoint3 const (&coins)[4], PVec3 const& observer, XPoint3 const& origin,
                               XVecteur3 const& normal)
{
  fVolume.Init(coins, 4);
  for (EqListe* list : fListes) {
    list->Init(kTailleListe, kCA);
    list->AjouteFixe(kPA);
  }
  XPlan planA(origin, normal);
  // Each plane moves one unit against its own normal. With a working plane at height 0 and its
  // normal upwards, planB lies at 1 facing down and planA at −1 facing up, so the section list
  // keeps heights from −1 to 1.
  planA.Ecarter(-1.0);
  XPlan planB(origin, -normal);
  planB.Ecarter(-1.0);
  EqListe& ecran = GetListe(ListeClip::Ecran);
  EqListe& coupe = GetListe(ListeClip::Coupe);
  EqListe& section = GetListe(ListeClip::Section);
  coupe.AjouteFac(1, &planB);
  section.AjouteFac(1, &planB);
  section.AjouteFac(1, &planA);
  // The window goes into the cut list after its half-space, and VoirPremier asks only the first
  // occluder: the half-space there, the window in the screen list. The section list gets no
  // window.
  fVolume.SetClip();
  fVolume.CalculEqV(ecran, observer);
  fVolume.CalculEqV(coupe, observer);
}

std::int32_t ClipVueEngine::CouperSeg(ListeClip liste, XPoint3 const& A, XPoint3 const& B, XPoint3* morceaux,
                                      std::int32_t place)
{
  XPoint3 const pq[2] = {A, B};
  CoupSegE cut;
  GetListe(liste).Couper(pq, cut);
  std::int32_t const state = cut.VisibleGlobal();
  // A wholly visible segment gives back its exact ends, without passing through partition
  // positions.
  if (state == kVI) {
    if (place >= 1) {
      morceaux[0] = A;
      morceaux[1] = B;
    }
    return 1;
  }
  if (state != kPA)
    return 0;
  std::int32_t const n = cut.GetNbSousSegment();
  // Writing stops at the caller's room but the answer is the full count, so a caller must not read
  // more than `place` pieces. A piece from E/4 to E/2 of a segment running from 0 to 8 spans 2 to
  // 4.
  for (std::int32_t i = 0; i < std::min(n, place); ++i) {
    morceaux[2 * i] = A + (B - A) * Fraction(cut.GetDebutSousSegment(i));
    morceaux[2 * i + 1] = A + (B - A) * Fraction(cut.GetFinSousSegment(i));
  }
  return n;
}

std::int32_t ClipVueEngine::CouperArc(ListeClip liste, XPoint3 const& centre, XVecteur3 const& normal, double rayon,
                                      XPoint3 const& debut, XPoint3 const& fin, bool plein, MorceauArc* morceaux,
                                      std::int32_t place, bool* entier)
{
  *entier = false;
  PCercle circle;
  circle.Init(centre, normal, rayon);
  if (circle.EstVide())
    return 0;
  if (!plein)
    circle.SetCoupe(debut, MilieuArc(centre, normal, debut, fin), fin);
  CoupSegE cut;
  GetListe(liste).Couper(circle, cut);
  // The arc's own extent is merged into the cut before the state is read, so the pieces respect
  // both the list and the ends of the arc.
  if (circle.GetGenre() != PCercle::kEntier) {
    CoupSegE arc;
    circle.GetCoupInterne(arc);
    cut.AjouterPA(arc, kCA);
  }
  std::int32_t const state = cut.VisibleGlobal();
  *entier = plein && state == kVI;
  // Pieces in positions along the turn; one that runs through position 0 is joined up again.
  std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
  // An arc of kind kDehors runs through position 0, so its end is pushed past E: with GetDebut at
  // E/4 and GetFin at 3E/4, the piece goes from 3E/4 to 5E/4.
  if (state == kVI && circle.GetGenre() == PCercle::kDedans)
    pieces.emplace_back(circle.GetDebut(), circle.GetFin());
  else if (state == kVI && circle.GetGenre() == PCercle::kDehors)
    pieces.emplace_back(circle.GetFin(), circle.GetDebut() + std::int64_t{CoupSeg::E});
  else if (state == kVI)
    pieces.emplace_back(0, CoupSeg::E);
  else if (state == kPA)
    for (std::int32_t i = 0; i < cut.GetNbSousSegment(); ++i)
      pieces.emplace_back(cut.GetDebutSousSegment(i), cut.GetFinSousSegment(i));
  // Pieces 0 to 0.1E and 0.9E to E touch at the start of the turn; they become one piece from 0.9E
  // to 1.1E, whose middle falls on position 0.
  if (pieces.size() > 1 && pieces.front().first == 0 && pieces.back().second == CoupSeg::E) {
    pieces.back().second += pieces.front().second;
    pieces.erase(pieces.begin());
  }
  std::int32_t const n = static_cast<std::int32_t>(pieces.size());
  // Positions may exceed E after joining, so they are brought back into one turn before narrowing
  // to 32 bits.
  auto at = [&](std::int64_t k) { return circle.GetPointCoeff(static_cast<std::int32_t>(k % CoupSeg::E)); };
  for (std::int32_t i = 0; i < std::min(n, place); ++i) {
    auto const [a, b] = pieces[static_cast<std::size_t>(i)];
    morceaux[i] = MorceauArc{at(a), at(b), at((a + b) / 2)};
  }
  return n;
}

std::int32_t ClipVueEngine::VoirPremier(ListeClip liste, XPoint3 const& P)
{
  EqPers const* first = GetListe(liste).GetFirst();
  return first ? first->VoirP(P) : kVI;
}

std::int32_t ClipVueEngine::ExactVoirP(ListeClip liste, XPoint3 const& P)
{
  return GetListe(liste).ExactVoirP(P);
}

std::int32_t ClipVueEngine::ExactVoir(ListeClip liste, XPoint3 const& min, XPoint3 const& max)
{
  Envelope box;
  box.InitMinMax(min, max);
  return GetListe(liste).ExactVoir(box);
}

bool ClipVueEngine::AjouteAlias(ListeClip liste, EqPers* extra)
{
  EqListe& list = GetListe(liste);
  // The outcome is read from the member count: if it has not grown, the alias was not added, and
  // the caller must not take it off with EnleveLeDernier.
  std::int32_t const before = list.GetNb();
  list.AjouteAlias(extra);
  return list.GetNb() > before;
}

void ClipVueEngine::EnleveLeDernier(ListeClip liste)
{
  GetListe(liste).EnleveLeDernier();
}

void ClipVueEngine::TraceFace(ListeClip liste, XPoint3 const (&coins)[4], std::uint32_t couleur, TDessin* dessin)
{
  FaceFiller* filler = FaceFillerRegistration::Get();
  if (!filler)
    return;
  std::vector<XPoint3> polygon(coins, coins + 4);
  EqListe const& list = GetListe(liste);
  // Each member trims what the earlier ones left; the first that leaves nothing ends the work
  // without any fill.
  for (EqPers const* m = list.GetFirst(); m; m = list.GetNext(m))
    if (!Couper(*m, polygon))
      return;
  filler->Fill(dessin, polygon.data(), static_cast<std::int32_t>(polygon.size()), couleur);
}

void ClipVueEngine::InitPrmPers(std::int16_t typeClip, XPlan const& plan)
{
  // Made once and then reused: later calls change only the section part, and pointers given out by
  // GetPrmPers stay valid.
  if (!fPrm) {
    fPrm = std::make_unique<PrmPers>();
    fPrm->Init();
  }
  PrmCoupe& coupe = fPrm->GetCoupe();
  if (typeClip == kClipCoupe)
    coupe.InitCoupe(plan);
  else if (typeClip == kClipSection)
    coupe.InitSection(plan);
  else
    coupe.Init();
}

namespace {

class ClipVueEngineServices : public ClipVueServices {
public:
  std::unique_ptr<ClipVue> NewClipVue() override { return std::make_unique<ClipVueEngine>(); }
};

}  // namespace

void RegisterClipVueEngine()
{
  // Static, because the registration keeps a pointer to it after this function returns.
  static ClipVueEngineServices services;
  ClipVueRegistration::Set(&services);
}
