// The engine's planar surface.
#include "hiddenline/core/PersSur.h"

#include "foundation/BilanPers.h"
#include "foundation/Fontes.h"
#include "foundation/Numeric.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/ActionMesure.h"
#include "hiddenline/core/ActionSF.h"
#include "hiddenline/core/ContourSuivi.h"
#include "hiddenline/core/EqConcave.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/MaillagePers.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/VolFac.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersFac", "PersSur");
}

bool Fini(XPoint3 const& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Room for a border segment's partition on the stack: about a hundred cuts.
constexpr std::size_t kOctetsSegment = 1024;

}  // namespace

// ---- building ----

void PersSur::InitRectangle(XPoint3 const* p)
{
  fCoins[0] = p[0];
  fCoins[1] = p[1];
  // The last two points are swapped because c2 has to be the neighbour of c0 along v, with c3
  // opposite: (0,0), (4,0), (4,2), (0,2) gives c2 = (0,2) and c3 = (4,2). GetPoint and GetCoord
  // read c0, c1 and c2, not c3.
  fCoins[2] = p[3];
  fCoins[3] = p[2];
  fCoupe->Init(kVI);
  SetTailles(0, 0);
}

void PersSur::InitRectangle(PFace4 const& f)
{
  XPoint3 const p[4] = {f.GetPoint(0), f.GetPoint(1), f.GetPoint(2), f.GetPoint(3)};
  InitRectangle(p);
}

// When CoinInterne names a corner k, the parallelogram is built on the three other corners and
// p[k] is expressed inside it as a corner cut. With k = 2 and points (0,0), (4,0), (3,3), (0,4),
// c0 is (0,0), c1 (4,0), c2 (0,4), c3 (4,4), and p[2] falls at u = v = 3E/4.
void PersSur::InitContour(XPoint3 const* p)
{
  PFace4 face;
  face.Init(p);
  std::int32_t const k = face.CoinInterne();
  if (k < 0) {
    InitRectangle(p);
    return;
  }
  fCoins[0] = p[(k + 2) & 3];
  fCoins[1] = p[(k + 3) & 3];
  fCoins[2] = p[(k + 1) & 3];
  fCoins[3] = fCoins[1] + (fCoins[2] - fCoins[0]);
  // Both sides leaving c0 need a length, since GetCoord measures p[k] along them.
  bool const near1 = fCoins[0].EstProcheDe(fCoins[1]);
  bool const near2 = fCoins[0].EstProcheDe(fCoins[2]);
  if (near1)
    Anomaly(931, 120);
  if (near2)
    Anomaly(932, 122);
  if (near1 || near2) {
    InitContour(p + 1, 3);
    return;
  }
  std::int32_t u = 0, v = 0;
  // The corners must be in place before this call, which measures in them.
  GetCoord(u, v, p[k]);
  fCoupe->InitCoin(u, v);
  SetTailles(0, 0);
}

void PersSur::InitContour(XPoint3 const* p, std::int32_t n)
{
  PFace4 rectangle;
  if (!rectangle.InitFaceEnglobante(p, n))
    return;
  // The polygon starts as its whole enclosing rectangle, wholly visible; the clip then hides what
  // lies outside the outline.
  InitRectangle(rectangle);
  // The clip is built in the work zone's scratch list; outside a run, or when that list is short,
  // in a zone of its own.
  std::uint32_t const besoin = 3 * EqListe::kTaille + EqConcave::kParPoint * static_cast<std::uint32_t>(n) + 1024;
  std::size_t const octets = 4 * static_cast<std::size_t>(besoin);
  EqListe* zone = EqPers::fAuxil;
  // Declared outside the test because a local zone and the clip inside it live in these bytes
  // until the end of the method.
  std::vector<std::byte> locale;
  if (!zone || zone->GetTailleDispo() < besoin || zone->GetOctetsDispo() < octets) {
    // The extra kAlignement bytes leave Placer room to align the list within the buffer.
    locale.resize(octets + PersElem::kAlignement);
    zone = PersElem::Placer<EqListe>(locale.data(), locale.data() + locale.size());
    zone->Init(besoin, kCA);
  }
  // The count is the proof of success: it stays at this value when no sub-group could be obtained
  // or the finished clip was not added.
  std::int32_t const avant = zone->GetNb();
  EqListe* const clip = zone->GetSGroupe(kVI, kPA);
  if (clip) {
    clip->Init();
    clip->AjouteFixe(kPA);
    clip->AjouteClipConcave(n, p);
    zone->AjouteLeSuivant();
  }
  if (zone->GetNb() == avant) {
    // Without its clip the polygon would show its whole enclosing rectangle: nothing is shown.
    CacherTout();
    return;
  }
  // The cut must come before the removal below, because the clip lives in the list's last entry.
  PartVisible(*clip);
  // The work zone's list is shared, so it is handed back with the number of entries it had on
  // arrival.
  zone->EnleveLeDernier();
}

void PersSur::SetContour3(XPoint3 const* p)
{
  fCoins[0] = p[0];
  fCoins[1] = p[1];
  fCoins[2] = p[2];
  fCoins[3] = p[1] + (p[2] - p[0]);
}

void PersSur::SetCoupe(std::int32_t code)
{
  fCoupe->Init(code);
  SetTailles(0, 0);
}

void PersSur::EnleveAutourDe(XPoint3 const& p)
{
  std::int32_t u = 0, v = 0;
  GetCoord(u, v, p);
  fCoupe->EnleveAutourDe(u, v);
}

void PersSur::GetCoupEltContour(CoupFac& out, XPoint3 const& a, XPoint3 const& b)
{
  std::int32_t ua = 0, va = 0, ub = 0, vb = 0;
  GetCoord(ua, va, a);
  GetCoord(ub, vb, b);
  // An edge at constant v spans no height, so its element is wholly hidden. Other edges are passed
  // with the lower v first, whichever way they are drawn: a = (100, 900), b = (300, 200) becomes
  // (300, 200, 100, 900).
  if (va == vb)
    out.Init(kCA);
  else if (va < vb)
    out.InitCoupElt(ua, va, ub, vb);
  else
    out.InitCoupElt(ub, vb, ua, va);
}

void PersSur::InitCoinsVides()
{
  SetCouleurs(ColorFromClut(0));
  for (XPoint3& c : fCoins)
    c.Init();
}

void PersSur::SetCouleurs(std::uint32_t c)
{
  std::fill(std::begin(fCouleurs), std::end(fCouleurs), c);
}

// Only the corners and their colours are taken; the attribute and the partition stay as they are.
void PersSur::CopieGeometrie(PersSur const& o)
{
  std::copy(std::begin(o.fCouleurs), std::end(o.fCouleurs), std::begin(fCouleurs));
  std::copy(std::begin(o.fCoins), std::end(o.fCoins), std::begin(fCoins));
}

// ---- coordinates and sub-facets ----

XPoint3 PersSur::GetPoint(std::int32_t u, std::int32_t v) const
{
  // PrdReduit scales a vector in place, so each side is a fresh copy. (E, 0) gives c1, and (E, E)
  // gives c1 + c2 − c0 without reading c3.
  XVecteur3 du = fCoins[1] - fCoins[0];
  XVecteur3 dv = fCoins[2] - fCoins[0];
  du.PrdReduit(u);
  dv.PrdReduit(v);
  return fCoins[0] + du + dv;
}

void PersSur::GetCoord(std::int32_t& u, std::int32_t& v, XPoint3 const& p) const
{
  XVecteur3 const U = fCoins[1] - fCoins[0];
  XVecteur3 const V = fCoins[2] - fCoins[0];
  XVecteur3 const W = p - fCoins[0];
  XVecteur3 partU, partV;
  // The split is made along the two sides themselves, so the coordinates also hold when the sides
  // are not perpendicular.
  W.GetComposant(U, V, partU, partV);
  double const lu = U.Norme();
  double const lv = V.Norme();
  // A side of no length answers 0 rather than dividing by it. A point a quarter of the way along
  // gives E/4, one a quarter before c0 gives E/4 too, and one at 1.5 times the side gives E.
  u = lu == 0.0 ? 0 : std::clamp(Coeff(partU.Norme(), lu), 0, E);
  v = lv == 0.0 ? 0 : std::clamp(Coeff(partV.Norme(), lv), 0, E);
}

std::int32_t PersSur::GetSousFacette(XPoint3* out, std::int32_t vBas, std::int32_t vHaut, std::int32_t i) const
{
  std::int32_t l[4];
  fCoupe->GetLimSousFacette(l, i);
  // The four limits go round the piece: lower left, lower right, upper right, upper left.
  // Consumers count on this order to pick the sides 0-3 and 1-2.
  out[0] = GetPoint(l[0], vBas);
  out[1] = GetPoint(l[1], vBas);
  out[2] = GetPoint(l[2], vHaut);
  out[3] = GetPoint(l[3], vHaut);
  // One is taken off for each pair of neighbouring corners that coincide: a piece ending in a
  // point at the top has out[2] near out[3] and answers 3. The four corners are filled in all the
  // same, with the repeated one left in.
  std::int32_t n = 4;
  for (std::int32_t k = 0; k < 4; ++k)
    if (out[k].EstProcheDe(out[(k + 1) & 3]))
      --n;
  return n;
}

std::int32_t PersSur::GetSousFacetteE(XPoint3* out, std::int32_t vBas, std::int32_t vHaut, std::int32_t i) const
{
  std::int32_t l[4];
  fCoupe->GetLimSousFacette(l, i);
  // Left limits move down and right limits up, both kept within [0, E]: a left limit of 5000
  // becomes 4000, one of 400 becomes 0. The tip of a triangle thus opens to as much as 2000 wide,
  // so the enlarged piece may count 4 distinct corners where the exact one counts 3.
  auto bas = [](std::int32_t x) { return std::max(0, x - kAgrandi); };
  auto haut = [](std::int32_t x) { return std::min(E, x + kAgrandi); };
  vBas = bas(vBas);
  vHaut = haut(vHaut);
  out[0] = GetPoint(bas(l[0]), vBas);
  out[1] = GetPoint(haut(l[1]), vBas);
  out[2] = GetPoint(haut(l[2]), vHaut);
  out[3] = GetPoint(bas(l[3]), vHaut);
  std::int32_t n = 4;
  for (std::int32_t k = 0; k < 4; ++k)
    if (out[k].EstProcheDe(out[(k + 1) & 3]))
      --n;
  return n;
}

std::int32_t PersSur::GetBipoint(std::int32_t* bip, XPlan const& plane) const
{
  double d[4];
  std::int16_t s[4];
  bool negatif = false, positif = false;
  for (std::int32_t k = 0; k < 4; ++k) {
    d[k] = plane * fCoins[k];
    s[k] = Signe(d[k]);
    negatif = negatif || s[k] < 0;
    positif = positif || s[k] > 0;
  }
  // Corners strictly on both sides are required: a plane that merely touches a corner or runs
  // along a side gives no chord.
  if (!negatif || !positif)
    return 0;
  CoupFac::GetBip(d, s, bip);
  return 1;
}

// The full chord, whatever the partition hides along it; Intersection is the one that carries
// visibility.
std::int32_t PersSur::IntersectionS(XPoint3* pq, XPlan const& plane) const
{
  std::int32_t bip[4];
  if (!GetBipoint(bip, plane))
    return 0;
  pq[0] = GetPoint(bip[0], bip[1]);
  pq[1] = GetPoint(bip[2], bip[3]);
  return 1;
}

// ---- sweeps and products ----

std::int32_t PersSur::LireRuns(bool premier, std::int32_t& ruban, std::int32_t& y, std::int32_t* petit,
                               std::vector<std::int32_t>& grand, std::int32_t const*& runs) const
{
  // The read advances ruban and y, so the cursor is kept in case the same boundary has to be read
  // again.
  std::int32_t const rubanAvant = premier ? 0 : ruban;
  std::int32_t const yAvant = premier ? 0 : y;
  std::int32_t n = premier ? fCoupe->GetFirstSegH(ruban, y, petit, kRunsPetits)
                           : fCoupe->GetNextSegH(ruban, y, petit, kRunsPetits);
  runs = petit;
  // A count equal to the table's size cannot tell a full table from a truncated one: 63 runs are
  // accepted, 64 are read again.
  if (n < kRunsPetits)
    return n;
  // A full table may have dropped runs: read the boundary again with room for every band there is.
  std::int32_t const place = fCoupe->GetNbCoupure() / 3 + 4;
  grand.resize(2 * static_cast<std::size_t>(place));
  // The cursor is put back first; otherwise the second read would move on to the following
  // boundary and this one would be lost.
  ruban = rubanAvant;
  y = yAvant;
  n = premier ? fCoupe->GetFirstSegH(ruban, y, grand.data(), place)
              : fCoupe->GetNextSegH(ruban, y, grand.data(), place);
  // runs now points into the caller's vector, so it holds only until the next call reuses that
  // storage.
  runs = grand.data();
  return n;
}

void PersSur::MasquerBord(XPoint3 const& p, XPoint3 const& q, EqListe& masks, PersGroupe* g,
                          Morceaux const& morceaux) const
{
  // The segment is built in a raw buffer rather than declared as a local, because its cut list
  // needs room behind the object.
  alignas(PersElem::kAlignement) std::array<std::byte, kOctetsSegment> zone{};
  PersSeg* s = PersElem::Placer<PersSeg>(zone.data(), zone.data() + zone.size());
  // The capacity is set before Init and the cut, which write into the partition.
  s->SetTaille(static_cast<std::uint32_t>(zone.size()));
  s->Init(p, q, fAttribut);
  s->PartVisible(masks);
  if (s->EstVide()) {
    // An object placed in a buffer is not destroyed with it, so both ways out call the destructor
    // by hand.
    s->~PersSeg();
    return;
  }
  if (g) {
    // The group receives the segment whole, with its partition; without a group, the visible
    // pieces are handed out one by one.
    g->AjouteSeg(*s);
  } else if (s->EstPlein()) {
    morceaux(s->GetDebut(), s->GetFin());
  } else {
    for (std::int32_t i = 0; i < s->GetNbSousElement(); ++i)
      morceaux(s->GetDebutSousElement(i), s->GetFinSousElement(i));
  }
  s->~PersSeg();
}

std::int32_t PersSur::DoExploseSousFacK(ActionSF& a) const
{
  bool const tout = PourChaqueSousFacette(false, [&](XPoint3 const* c, std::int32_t n) {
    // A degenerate piece is passed over and counts as accepted, so it does not stop the sweep.
    if (n <= 2)
      return true;
    // The visitor gets its own copy, since the sweep's corner buffer is read-only here and is
    // refilled for the next piece.
    XPoint3 pts[4] = {c[0], c[1], c[2], c[3]};
    if (a.ActionFace4(pts) != 0)
      return true;
    Anomaly(778, 330);
    return false;
  });
  return tout ? 1 : 0;
}

void PersSur::GetSegContour(PersGroupe& g) const
{
  PourChaqueBord([&](XPoint3 const& p, XPoint3 const& q) { g.AjouteSeg(p, q, fAttribut); });
}

void PersSur::GetSegContour(PersGroupe& g, EqListe* masks) const
{
  if (!masks) {
    GetSegContour(g);
    return;
  }
  // An empty function is enough: MasquerBord does not call it when it has a group, and calling it
  // would throw.
  Morceaux const rien;
  PourChaqueBord([&](XPoint3 const& p, XPoint3 const& q) { MasquerBord(p, q, *masks, &g, rien); });
}

void PersSur::CreeMasque(EqListe& list, PVec3 const& eye) const
{
  PourChaqueSousFacette(false, [&](XPoint3 const* c, std::int32_t n) {
    // A piece with two distinct corners or fewer has no area to hide anything, so it adds no
    // occluder.
    if (n > 2) {
      VolFac4 volume;
      volume.Init(c);
      volume.CalculEqV(list, eye);
    }
    return true;
  });
}

void PersSur::GetMultiFace(MaillagePers* m, EqListe& a, EqListe& b) const
{
  if (!m || fCoupe->GetNbSousFacetteVI() <= 0)
    return;
  PourChaqueSousFacette(false, [&](XPoint3 const* c, std::int32_t n) {
    m->AjouterFacette4(c[0], c[1], c[2], c[3]);
    m->AddSegFiltre(c[0], c[3], a, b);
    // A degenerate piece gives its left side alone, so that a line is not entered twice as a
    // border.
    if (n > 2)
      m->AddSegFiltre(c[1], c[2], a, b);
    return true;
  });
  // The loop above supplied the sides of the pieces; the horizontal runs complete the border.
  PourChaqueRun([&](XPoint3 const& p, XPoint3 const& q) { m->AddSegFiltre(p, q, a, b); });
}

std::int32_t PersSur::GetContourVI(XPoint3* out, std::int32_t max) const
{
  // The tracker works in these two arrays of starts and ends, so they must outlive it.
  std::array<XPoint3, ContourSuivi::kPlaceSurface> debuts;
  std::array<XPoint3, ContourSuivi::kPlaceSurface> fins;
  ContourSuivi suivi;
  suivi.Init(debuts.data(), fins.data(), ContourSuivi::kPlaceSurface);
  BalayageContour(suivi);
  // The sweep delivers segments in partition order, not along the outline, so they are sorted
  // before aligned points are removed and the outline is extracted.
  suivi.Trier();
  suivi.EnleveAligne();
  return suivi.ExtraitContourSimple(out, max);
}

double PersSur::GetAire() const
{
  ActionAire aire;
  aire.Init();
  // The area adds up the visible pieces, so a hidden part counts for nothing and a wholly hidden
  // surface measures no piece.
  BalayageSousFac(aire);
  return aire.GetMesureS();
}

double PersSur::GetPerimetre() const
{
  ActionPerimetre perimetre;
  perimetre.Init();
  BalayageContour(perimetre);
  return perimetre.GetMesureL();
}

std::int32_t PersSur::EstCoherent() const
{
  // A corner that is not a number has no side to measure: the shape is as unsound as a flat one.
  if (!std::all_of(std::begin(fCoins), std::end(fCoins), Fini)) {
    Anomaly(935, 400);
    return 0;
  }
  if (fCoins[0].EstProcheDe(fCoins[1])) {
    Anomaly(933, 404);
    return 0;
  }
  if (fCoins[0].EstProcheDe(fCoins[2])) {
    Anomaly(934, 408);
    return 0;
  }
  // The side lengths are tested first because a side of no length has no direction to compare.
  // This catches the flat case they let through: c0 = (0,0,0), c1 = (4,0,0), c2 = (2,0,0) has two
  // good sides but no area.
  if ((fCoins[1] - fCoins[0]).EstPresqueParallele(fCoins[2] - fCoins[0])) {
    Anomaly(935, 412);
    return 0;
  }
  return 1;
}

// ---- engine object ----

Envelope PersSur::GetVolume()
{
  Envelope e;
  e.Init(4, fCoins);
  return e;
}

Envelope PersSur::GetVolumeVisible()
{
  std::int32_t cadre[4];
  // The frame comes as lowest u, highest u, lowest v, highest v. When there is none to give, the
  // whole surface's box is used.
  if (!fCoupe->GetCadreVisiblePartiel(cadre))
    return GetVolume();
  // Widened as a sub-facet drawn filled, so that rounding in the partition loses no border.
  std::int32_t const x0 = std::max(0, cadre[0] - kAgrandi);
  std::int32_t const x1 = std::min(E, cadre[1] + kAgrandi);
  std::int32_t const y0 = std::max(0, cadre[2] - kAgrandi);
  std::int32_t const y1 = std::min(E, cadre[3] + kAgrandi);
  // The corners as GetPoint makes them, each side's steps worked out once for the two corners on it.
  auto along = [](XVecteur3 side, std::int32_t at) {
    side.PrdReduit(at);
    return side;
  };
  XVecteur3 const du = fCoins[1] - fCoins[0];
  XVecteur3 const dv = fCoins[2] - fCoins[0];
  XVecteur3 const u0 = along(du, x0);
  XVecteur3 const u1 = along(du, x1);
  XVecteur3 const v0 = along(dv, y0);
  XVecteur3 const v1 = along(dv, y1);
  // The corners are those of a parallelogram inside the surface, not of a box along the model's
  // axes, so all four are needed to bound it.
  XPoint3 const corners[4] = {fCoins[0] + u0 + v0, fCoins[0] + u1 + v0, fCoins[0] + u0 + v1, fCoins[0] + u1 + v1};
  Envelope out;
  out.Init(4, corners);
  return out;
}

void PersSur::Vider()
{
  fCoupe->Vider();
  SetTailles(0, 0);
}

void PersSur::LumiereSimple()
{
  SetCouleurs(fAttribut.GetCouleurFac());
}

void PersSur::CacherTout()
{
  fCoupe->Init(kCA);
  SetTailles(0, 0);
}

void PersSur::PartVisible(EqPers& eq)
{
  CoupePar(eq, nullptr);
}

bool PersSur::PartVisibleVu(EqPers& eq, Envelope const& vu)
{
  return CoupePar(eq, &vu);
}

bool PersSur::CoupePar(EqPers& eq, Envelope const* vu)
{
  // This state is read once and serves three times: to leave early, to choose the query and to
  // tell AjouterPA what it starts from.
  std::int32_t const mine = fCoupe->VisibleGlobal();
  if (mine == kCA)
    return false;
  CoupFacE4 t;
  // Only what is still visible of a face partly hidden takes the cut: the occluders may leave the
  // rest undecided.
  std::int32_t const theirs = mine == kPA && vu               ? eq.CouperVuGlobal(fCoins, *vu, t)
                              : mine == kPA && eq.LitLeVu() ? eq.CouperVuGlobal(fCoins, GetVolumeVisible(), t)
                                                            : eq.CouperGlobal(fCoins, t);
  // Occluders that hide nothing leave the partition untouched, and the caller learns it from the
  // false.
  if (theirs == kVI)
    return false;
  fCoupe->AjouterPA(t, kCA, mine, theirs);
  return true;
}

void PersSur::PartCachee(EqPers& eq)
{
  if (fCoupe->VisibleGlobal() == kCA)
    return;
  CoupFacE4 outside;
  eq.Couper(fCoins, outside);
  // After the inversion, what eq hides is the visible part. Own visible for u in [0, E/2] and eq
  // leaving [E/4, E] visible gives [0, E/4] inverted, and that is what the surface keeps.
  outside.Inverser();
  fCoupe->AjouterCA(outside);
}

void PersSur::CoupeVisible(EqPers& eq, CoupFac& t) const
{
  eq.Couper(fCoins, t);
  // The own partition is merged into t, not the reverse, so the surface itself stays unchanged and
  // t can be saved as a new one.
  t.AjouterCA(*fCoupe);
}

void PersSur::PartieVisible(PersGroupe& dest, EqPers& eq)
{
  CoupFacE4 t;
  CoupeVisible(eq, t);
  if (t.VisibleGlobal() != kCA)
    SaveNewDecoupage(dest, t);
}

void PersSur::PartieCache(PersGroupe& dest, EqPers& eq)
{
  CoupFacE4 t;
  CoupeVisible(eq, t);
  if (t.VisibleGlobal() == kVI)
    return;
  // This inverts the merged partition, so the saved copy also shows what the surface had hidden
  // before the cut.
  t.Inverser();
  SaveNewDecoupage(dest, t);
}

void PersSur::PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq)
{
  CoupFacE4 t;
  eq.Couper(fCoins, t);
  CoupFacE4 t2;
  // The copy is taken before t is merged, because the hidden part has to be derived from the
  // occluders' cut alone.
  t2.Init(t);
  t.AjouterCA(*fCoupe);
  if (t.VisibleGlobal() != kCA)
    SaveNewDecoupage(vis, t);
  t2.Inverser();
  // Merging after the inversion keeps out what was already hidden: own visible [0, E/2] in u with
  // eq leaving [E/4, E] visible gives [E/4, E/2] to vis and [0, E/4] to hid.
  t2.AjouterCA(*fCoupe);
  if (t2.VisibleGlobal() != kCA)
    SaveNewDecoupage(hid, t2);
}

void PersSur::Intersection(PersGroupe& dest, XPlan const& plane)
{
  std::int32_t bip[4];
  if (!GetBipoint(bip, plane))
    return;
  CoupSegE along;
  // Positions along the cut run from the first to the second point of bip, so pq must list the
  // ends in that same order for the visibility to fall in the right place.
  fCoupe->GetSeg(along, bip);
  XPoint3 const pq[2] = {GetPoint(bip[0], bip[1]), GetPoint(bip[2], bip[3])};
  dest.AjouteSeg(pq, along, fAttribut);
}

// ---- sizes ----

std::size_t PersSur::OctetsPour(std::int32_t n) const
{
  // The partition belongs to the subclass, so its offset is measured on the live object and
  // differs with the subclass's layout.
  auto const offset = reinterpret_cast<std::byte const*>(fCoupe) - reinterpret_cast<std::byte const*>(this);
  return static_cast<std::size_t>(offset) + static_cast<std::size_t>(CoupFac::EvalueTaille(n));
}

void PersSur::CalculTaille()
{
  // The logical size follows what the partition reports, while the real bytes cover its full
  // capacity fMotsMax.
  SetTailles(GetTete() + static_cast<std::uint32_t>(fCoupe->GetTaille()), OctetsPour(fMotsMax));
}

std::uint32_t PersSur::GetTailleCopie()
{
  // A hidden surface is still priced with its header and partition, where an empty PersSeg answers
  // 0.
  return GetTete() + static_cast<std::uint32_t>(CoupFac::EvalueTaille(fCoupe->GetNbCoupure()));
}

std::uint32_t PersSur::GetTailleMini()
{
  return GetTete() + static_cast<std::uint32_t>(CoupFac::EvalueTaille(CoupFac::kMinMots));
}

void PersSur::SetPartitionCapacity()
{
  std::uint32_t const tete = GetTete();
  // Guards an unsigned subtraction: a capacity smaller than the header gives a budget of 0 instead
  // of wrapping.
  std::uint32_t const budget = GetTailleMax() > tete ? GetTailleMax() - tete : 0;
  std::int32_t words = CoupFac::GetNbCoupure(budget);
  // The budget proposes a number of words and the bytes left in the zone may lower it; kMinMots
  // remains the floor on the next line.
  words = static_cast<std::int32_t>(EntreesDansZone(OctetsPour(0), CoupFac::kMinMots, words));
  fMotsMax = std::max(CoupFac::kMinMots, words);
  fCoupe->SetMaxCoupure(fMotsMax);
}

void PersSur::SetTaille(std::uint32_t capacity)
{
  PersObj::SetTaille(capacity);
  SetPartitionCapacity();
}

void PersSur::SetVraieTaille()
{
  fCoupe->SetVraieTaille();
  // Words count as used only while the surface is partly hidden; a uniform state needs none beyond
  // the minimum.
  std::int32_t const used = fCoupe->GetEtat() == kPA ? fCoupe->GetNbCoupure() : 0;
  // The capacity can shrink but not grow: 200 words with 50 in use become 50, or kMinMots if that
  // is larger.
  fMotsMax = std::max(CoupFac::kMinMots, std::min(fMotsMax, used));
  SetTailles(0, 0);
  // The base goes last, after the partition's capacity and the sizes have been brought down.
  PersObj::SetVraieTaille();
}
