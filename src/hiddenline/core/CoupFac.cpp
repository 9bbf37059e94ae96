// The visibility partition of a face: building, copying through the overflow stores, querying,
// complementing, merging and the trace of a segment across the visible pieces.
#include "hiddenline/core/CoupFac.h"

#include "foundation/BilanPers.h"
#include "foundation/LPlan.h"
#include "foundation/Numeric.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/ProduitsPlan.h"
#include "hiddenline/core/TabFacM.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>

namespace {
// Holds the visibility of one face as a whole answer (kVI or kCA), as bands in fDecoup (kPA), or
// as a reference to an entry of the shared stores (kRF). Queries go through Resolu, so a partition
// moved to a store reads like one kept in place, while builders call Libere first to hand the old
// entry back. Plane cuts become chords and then bands; merges are built in a large temporary and
// copied back by Init, which decides where the words land. InitSurplu has to run before partitions
// can overflow into the stores.
constexpr char kSource[] = "Source/S2/Pers/S/PersCoup";

void Anomalie(std::int32_t code, std::int32_t line, char const* label = "CoupFac")
{
  gBilanPers.SetBug(code, line, kSource, label);
}

// A partition with no entry to answer for it: undetermined.
CoupFac const& PartitionVide()
{
  // One shared object in state kND, so ResoluEntree never returns null; VisibleGlobal turns that
  // state into kCA.
  static CoupFac const empty{};
  return empty;
}

// Entries hold at most one nested entry each; a longer chain can only come from damaged data.
constexpr int kProfondeurMax = 4;
} // namespace

// Shared by the whole program and null until InitSurplu has built the first store; Entree then
// answers null and Init falls back to a forced copy.
TabFacM* CoupFac::fSurplu = nullptr;

std::int64_t CoupFac::EvalueTaille(std::int64_t n)
{
  // Sixteen bytes of head plus four per word: 200 words give 816, the size of CoupFacE1. By the
  // size checks in the header kMinMots is 48, so the result never drops below 208.
  return 16 + 4 * std::max<std::int64_t>(kMinMots, n);
}

std::int32_t CoupFac::GetNbCoupure(std::uint64_t size)
{
  // Stops the unsigned subtraction below from wrapping. Above the limit this inverts EvalueTaille:
  // 816 bytes give 608 / 4 + 48 = 200 words.
  if (size < 208)
    return kMinMots;
  return static_cast<std::int32_t>(std::min<std::uint64_t>((size - 208) / 4 + kMinMots, 0x7FFFFFFF));
}

// --- state ----------------------------------------------------------------------------------

CoupFac* CoupFac::Entree() const
{
  return fSurplu != nullptr ? fSurplu->Get(fRef) : nullptr;
}

CoupFac const* CoupFac::ResoluEntree() const
{
  CoupFac const* p = this;
  // The depth limit also ends a chain that loops back on itself: after four entries the walk gives
  // up and answers the empty partition.
  for (int depth = 0; p->fEtat == kRF; ++depth) {
    CoupFac const* entry = depth < kProfondeurMax ? p->Entree() : nullptr;
    if (entry == nullptr)
      return &PartitionVide();
    p = entry;
  }
  return p;
}

DecoupFac const& CoupFac::GetDecoup() const
{
  // Hands out the bands whatever the state, so a caller first checks for kPA or has SetPA write
  // them.
  return Resolu()->fDecoup;
}

void CoupFac::LibereEntree()
{
  if (fSurplu != nullptr)
    fSurplu->UnSet(fRef);
  // Leaving kRF makes a second Libere do nothing, so the same entry is not handed back twice.
  fEtat = kND;
}

void CoupFac::SetVraieTaille()
{
  // In kRF the words lie in the store entry, so this object counts none of its own as used.
  std::int32_t const used = fEtat == kPA ? fDecoup.GetNbCoupure() : 0;
  fDecoup.SetMax(std::min(fDecoup.GetMax(), used));
}

void CoupFac::SetPA() const
{
  // Writes a whole answer as bands so that the band walkers can read it. fEtat keeps its whole
  // code, and later queries still answer without walking.
  if (fEtat == kVI || fEtat == kCA)
    fDecoup.InitUne(fEtat);
}

// --- building -------------------------------------------------------------------------------

namespace {
// The whole answer from the four corner signs; kPA when the face is cut.
std::int32_t EtatDesSignes(std::int16_t const* signs)
{
  // A zero sign counts on neither side: {0, 0, 1, 1} gives kVI, {0, -1, -1, 0} gives kCA, and four
  // zeros give kVI.
  bool const behind = std::any_of(signs, signs + 4, [](std::int16_t s) { return s < 0; });
  bool const front = std::any_of(signs, signs + 4, [](std::int16_t s) { return s > 0; });
  if (behind && front)
    return kPA;
  return behind ? kCA : kVI;
}
} // namespace

std::int32_t CoupFac::InitGlo(std::int16_t const* signs)
{
  std::int32_t const whole = EtatDesSignes(signs);
  if (whole != kPA)
    fEtat = whole;
  return whole;
}

// Takes the corners lying on the plane first, then the sides whose ends have opposite signs, and
// stops at two points. With d = {1, -3, 1, -3} no corner counts; sides 0-1 and 2-3 each cross at
// the ratio 1 / (1 + 3), giving two points with the same x at y = 0 and y = E.
std::int32_t CoupFac::GetBip(double const* d, std::int16_t const* s, std::int32_t* pts)
{
  static constexpr std::int32_t kCoin[4][2] = {{0, 0}, {E, 0}, {0, E}, {E, E}};
  std::int32_t n = 0;
  for (int k = 0; k < 4 && n < 2; ++k) {
    if (s[k] == 0) {
      pts[2 * n] = kCoin[k][0];
      pts[2 * n + 1] = kCoin[k][1];
      ++n;
    }
  }
  struct Side {
    int i, j;
    bool vertical;
    std::int32_t fixed;
  };
  static constexpr Side kSides[4] = {{0, 2, true, 0}, {1, 3, true, E}, {0, 1, false, 0}, {2, 3, false, E}};
  for (Side const& side : kSides) {
    if (n == 2)
      break;
    // A zero sum alone would also let through a side with both ends on the plane, hence the second
    // test. Sides with one zero end are skipped because the loop above has already taken that
    // corner.
    if (s[side.i] + s[side.j] != 0 || s[side.i] == 0)
      continue;
    std::int32_t const t = Coeff(d[side.i], d[side.i] - d[side.j]);
    pts[2 * n] = side.vertical ? side.fixed : t;
    pts[2 * n + 1] = side.vertical ? t : side.fixed;
    ++n;
  }
  return n;
}

namespace {
using CoinsParPaires = PointsParPaires<2>;

// A plane's products with the four corners and the whole answer they give (kPA when the plane
// crosses the face). The corner signs are wanted only where it crosses: SignesCoins gives them.
std::int32_t ProduitsCoins(CoinsParPaires const& corners, XPlan const& plane, double* d)
{
  PaireReels const d01 = corners.Produits(0, plane);
  PaireReels const d23 = corners.Produits(1, plane);
  d[0] = d01[0];
  d[1] = d01[1];
  d[2] = d23[0];
  d[3] = d23[1];
  CotesBande<4> const sides(d);
  if (sides.derriere && sides.devant)
    return kPA;
  return sides.derriere ? kCA : kVI;
}

void SignesCoins(double const* d, std::int16_t* s)
{
  for (int k = 0; k < 4; ++k)
    s[k] = Signe(d[k]);
}
} // namespace

std::int32_t CoupFac::InitCoup(XPoint3 const* corners, XPlan const& plane)
{
  double d[4];
  std::int16_t s[4];
  std::int32_t pts[4];
  std::int32_t const whole = ProduitsCoins(CoinsParPaires(corners), plane, d);
  if (whole != kPA) {
    Init(whole);
    return whole;
  }
  SignesCoins(d, s);
  // Without two border points there is no chord to cut along; InitCoupConvexe gives such a plane
  // the same kVI answer.
  if (GetBip(d, s, pts) < 2) {
    Init(kVI);
    return kVI;
  }
  return InitCorde(Corde::De(pts, s));
}

std::int32_t CoupFac::InitCorde(Corde const& chord)
{
  // Has to come before fEtat is overwritten: Libere recognises a held entry by kRF, and the entry
  // would otherwise stay taken.
  Libere();
  fEtat = kPA;
  return fDecoup.SetRuban(chord);
}

std::int32_t CoupFac::InitCoupConvexe(XPoint3 const* corners, XPlan const* planes, std::int32_t n,
                                      std::int32_t inside, std::int32_t outside)
{
  // The corner signs of every plane first: one plane leaving the face wholly outside decides
  // before any chord is drawn.
  double d[DecoupFac::kMaxCordes][4];
  std::int16_t s[DecoupFac::kMaxCordes][4];
  if (n > DecoupFac::kMaxCordes) {
    // Callers give no more planes than the one pass takes.
    Anomalie(0, __LINE__);
    Init(outside);
    return outside;
  }
  CoinsParPaires const pairs(corners);
  std::int32_t nc = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    // Written at nc, not i, so a plane that does not cross the face is overwritten by the next
    // one. With planes answering inside, kPA, kPA, the last two end in d[0] and d[1].
    std::int32_t const whole = ProduitsCoins(pairs, planes[i], d[nc]);
    if (whole == inside)
      continue;
    if (whole != kPA) {
      Init(outside);
      return outside;
    }
    ++nc;
  }
  // Room for the chords, each made as it is drawn: most faces need one or two, and clearing the
  // whole array first would cost more than drawing them.
  union Cordes {
    // The empty constructor starts no chord, so just the first m elements exist, each begun by
    // construct_at; nothing may read beyond them.
    Cordes() {}
    Corde at[DecoupFac::kMaxCordes];
  } room;
  Corde* const chords = room.at;
  std::int32_t m = 0;
  for (std::int32_t k = 0; k < nc; ++k) {
    SignesCoins(d[k], s[k]);
    std::int32_t pts[4];
    // A plane meeting the face too briefly to draw a chord answers '__VI'.
    if (GetBip(d[k], s[k], pts) < 2) {
      // The kVI answer is taken as a whole one: if it means outside, the entire region is outside;
      // otherwise this plane sets no limit and is left out.
      if (kVI == outside) {
        Init(outside);
        return outside;
      }
      continue;
    }
    std::construct_at(chords + m++, Corde::De(pts, s[k]));
  }
  if (m == 0) {
    Init(inside);
    return inside;
  }
  // One plane's cut is its own partition, kept word for word.
  if (m == 1)
    return InitCorde(chords[0]);
  // The region may need more words than this object holds, so it is built in 8000 words of
  // temporary room and then copied by Init.
  CoupFacE4 t;
  CoupFac& region = t;
  region.fEtat = kPA;
  std::int32_t const whole = region.fDecoup.SetRegion(chords, m, inside, outside);
  if (whole != kPA) {
    Init(whole);
    return whole;
  }
  Init(t);
  // A copy that did not fit was cut short, and may answer otherwise.
  return GetNbCoupure() == t.GetNbCoupure() ? whole : VisibleGlobal();
}

void CoupFac::InitCoin(std::int32_t a, std::int32_t b)
{
  // The visible part is the quadrilateral (0,0), (E,0), (a,b), (0,E). Below y = b its right edge
  // runs from E to a, above it from a to 0. A band is a code and its right limit at the ribbon's
  // start and end; the ribbon's end y follows the band that reaches E. At most 14 words are
  // written, well within the 48 the object holds.
  Libere();
  std::int32_t* d = fDecoup.Data();
  std::int32_t w = 0;
  auto put = [&](std::initializer_list<std::int32_t> words) {
    for (std::int32_t v : words)
      d[w++] = v;
  };
  if (a == E)
    put({kVI, E, E, b});
  else
    put({kVI, E, a, kCA, E, E, b});
  if (b != E)
    put({kVI, a, 0, kCA, E, E, E});
  // The words were written straight into Data(), so the count has to be rebuilt before anything
  // asks for it.
  fDecoup.CalculNbCoupure();
  fEtat = kPA;
}

void CoupFac::InitCoupElt(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
  // Up to three ribbons: hidden below b, then between b and d hidden left of the line from (a,b)
  // to (c,d) and visible right of it, then hidden above d. With b = 0 and d = E the middle ribbon
  // stands alone.
  Libere();
  std::int32_t* data = fDecoup.Data();
  std::int32_t w = 0;
  auto put = [&](std::initializer_list<std::int32_t> words) {
    for (std::int32_t v : words)
      data[w++] = v;
  };
  if (b != 0)
    put({kCA, E, E, b});
  if (a == E && c == E)
    put({kCA, E, E, d});
  else
    put({kCA, a, c, kVI, E, E, d});
  if (d != E)
    put({kCA, E, E, E});
  fDecoup.CalculNbCoupure();
  fEtat = kPA;
}

void CoupFac::InitDemi(std::int16_t k)
{
  Libere();
  // The visible half is one side of a diagonal: k = 0 keeps the triangle at corner (0,E), k = 2
  // the one at (0,0), k = 3 the one at (E,0), and other values the one at (E,E).
  std::int32_t lower = kCA, x0 = E, x1 = 0;
  switch (k) {
  case 0:
    lower = kVI, x0 = 0, x1 = E;
    break;
  case 2:
    lower = kVI, x0 = E, x1 = 0;
    break;
  case 3:
    lower = kCA, x0 = 0, x1 = E;
    break;
  default:
    break;
  }
  std::int32_t const words[7] = {lower, x0, x1, lower == kVI ? kCA : kVI, E, E, E};
  fDecoup.Init(words, 7);
  fEtat = kPA;
}

void CoupFac::Init(CoupFac const& source)
{
  if (&source == this)
    return;
  CoupFac const& src = *source.Resolu();
  // The source may be a reference whose entry is this very object; releasing or rewriting it would
  // destroy the words about to be copied.
  if (&src == this)
    return;
  Libere();
  // Set before the tests below, so a source refused for being in kDI leaves this partition
  // undetermined.
  fEtat = kND;
  if (src.fEtat == kDI) {
    Anomalie(766, __LINE__);
    return;
  }
  if (src.fEtat != kPA) {
    fEtat = src.fEtat;
    return;
  }
  std::int32_t const n = src.fDecoup.GetNbCoupure();
  std::int32_t const* words = src.fDecoup.Data();
  fEtat = kPA;
  // Three places are tried in turn: the object's own room, a store entry, then a forced copy in
  // place. For example, 120 words do not fit a plain 48-word CoupFac, so an entry receives them
  // and fRef keeps its index.
  if (n <= fDecoup.GetMax()) {
    fDecoup.Init(words, n);
    return;
  }
  if (fSurplu != nullptr) {
    std::int32_t const i = fSurplu->Cherche(n);
    if (CoupFac* entry = i >= 0 ? fSurplu->Get(i) : nullptr) {
      entry->fEtat = kPA;
      entry->fDecoup.Init(words, n);
      fEtat = kRF;
      fRef = i;
      return;
    }
  }
  Anomalie(765, __LINE__);
  // The state is still kPA after a forced copy, so callers detect lost words by comparing
  // GetNbCoupure on both sides.
  fDecoup.InitForce(words, n);
}

// --- queries --------------------------------------------------------------------------------

std::int32_t CoupFac::VisibleGlobal() const
{
  CoupFac const* p = Resolu();
  switch (p->fEtat) {
  case kPA:
    return p->fDecoup.VisibleGlobal();
  case kVI:
  case kCA:
    return p->fEtat;
  // An undetermined partition answers kCA, so callers never receive kND from here.
  default:
    return kCA;
  }
}

std::int32_t CoupFac::GetNbCoupure() const
{
  CoupFac const* p = Resolu();
  return p->fEtat == kPA ? p->fDecoup.GetNbCoupure() : 0;
}

std::int64_t CoupFac::GetTaille() const
{
  return Resolu()->fEtat == kPA ? EvalueTaille(GetNbCoupure()) : EvalueTaille(kMinMots);
}

bool CoupFac::GetCadreVisible(std::int32_t* cadre) const
{
  CoupFac const* p = Resolu();
  if (p->fEtat == kPA)
    return p->fDecoup.GetCadreVI(cadre);
  if (p->fEtat != kVI)
    return false;
  cadre[0] = 0;
  cadre[1] = E;
  cadre[2] = 0;
  cadre[3] = E;
  return true;
}

bool CoupFac::GetCadreVisiblePartiel(std::int32_t* cadre) const
{
  CoupFac const* p = Resolu();
  return p->fEtat == kPA && p->fDecoup.GetCadreVIPartiel(cadre);
}

std::int32_t CoupFac::GetNbSousFacetteVI() const
{
  CoupFac const* p = Resolu();
  if (p->fEtat == kPA)
    return p->fDecoup.GetNbSousFacetteVI();
  return p->fEtat == kVI ? 1 : 0;
}

std::int32_t CoupFac::GetFirstSousFacetteVI(std::int32_t& y0, std::int32_t& y1) const
{
  CoupFac const* p = Resolu();
  // Lets a face that is wholly visible be walked as bands too. GetNextSousFacetteVI does not
  // repeat this, so a walk has to start here; -1 ends it.
  p->SetPA();
  return p->fEtat == kND ? -1 : p->fDecoup.GetFirstSousFacetteVI(y0, y1);
}

std::int32_t CoupFac::GetNextSousFacetteVI(std::int32_t& y0, std::int32_t& y1, std::int32_t i) const
{
  CoupFac const* p = Resolu();
  return p->fEtat == kND ? -1 : p->fDecoup.GetNextSousFacetteVI(y0, y1, i);
}

void CoupFac::GetLimSousFacette(std::int32_t* lim, std::int32_t i) const
{
  GetDecoup().GetLimSousFacette(lim, i);
}

std::int32_t CoupFac::GetFirstSegH(std::int32_t& ruban, std::int32_t& y, std::int32_t* out, std::int32_t max) const
{
  ruban = 0;
  y = 0;
  return GetNextSegH(ruban, y, out, max);
}

std::int32_t CoupFac::GetNextSegH(std::int32_t& ruban, std::int32_t& y, std::int32_t* out, std::int32_t max) const
{
  CoupFac const* p = Resolu();
  if (p->fEtat == kND)
    return 0;
  p->SetPA();
  DecoupFac const& d = p->fDecoup;
  std::int32_t const n = d.GetSegH(ruban, out, max);
  // The index runs up to GetNbRuban() inclusive, so two ribbons take three calls, with 0, 1 and 2.
  // The last call resets it to 0, which tells the caller that the walk is over.
  if (ruban >= d.GetNbRuban()) {
    ruban = 0;
  } else {
    y = d.GetFinRuban(ruban);
    ++ruban;
  }
  return n;
}

void CoupFac::GetSeg(CoupSegE& out, std::int32_t const* pq) const
{
  std::int32_t const g = VisibleGlobal();
  if (g == kVI) {
    out.Init(kVI);
    return;
  }
  // Starts hidden and gains one visible quadrilateral at a time. Each piece starts visible and is
  // narrowed by its sides: adding with kCA intersects, adding with kVI unites.
  out.Init(kCA);
  if (g != kPA)
    return;
  DecoupFac const& d = GetDecoup();
  Point3 const p(pq[0], pq[1], 0);
  Point3 const q(pq[2], pq[3], 0);
  Vecteur3 const up(0, 0, 1);
  CoupSegE piece;
  CoupSegE cut;
  std::int32_t y0 = 0, y1 = 0;
  for (std::int32_t i = d.GetFirstSousFacetteVI(y0, y1); i >= 0; i = d.GetNextSousFacetteVI(y0, y1, i)) {
    CoupElem const e = d.GetElem(i, y0, y1);
    if (y0 == y1) {
      Anomalie(234, __LINE__);
      continue;
    }
    if (e.lo0 == e.hi0 && e.lo1 == e.hi1) {
      Anomalie(235, __LINE__);
      continue;
    }
    Point3 const quad[4] = {{e.lo0, y0, 0}, {e.hi0, y0, 0}, {e.hi1, y1, 0}, {e.lo1, y1, 0}};
    piece.Init(kVI);
    for (int s = 0; s < 4; ++s) {
      Point3 const& a = quad[s];
      Point3 const& b = quad[(s + 1) % 4];
      // A band narrowing to a point is a triangle with one side of no length. That side defines no
      // line and is skipped; the remaining sides still bound the piece.
      if (a == b) {
        Anomalie(236, __LINE__);
        continue;
      }
      LPlan side;
      side.Init(a, b, up);
      side.MakeVisi(quad[(s + 2) % 4]);
      // In a triangle the third vertex can coincide with b and so lie on the side's own line,
      // giving no direction; the fourth vertex then decides which side is visible.
      if (side.Sens(quad[(s + 2) % 4]) == 0)
        side.MakeVisi(quad[(s + 3) % 4]);
      side.AjusterVI(a);
      side.AjusterVI(b);
      cut.InitCoup(p, q, side);
      piece.AjouterPA(cut, kCA);
    }
    out.AjouterPA(piece, kVI);
  }
}

// --- combination ----------------------------------------------------------------------------

void CoupFac::Inverser()
{
  switch (fEtat) {
  case kVI:
    fEtat = kCA;
    break;
  case kCA:
    fEtat = kVI;
    break;
  case kRF:
    // The entry is complemented in place, so fRef stays valid and no copy is made.
    if (CoupFac* entry = Entree())
      entry->Inverser();
    break;
  case kPA:
    fDecoup.Inverser();
    break;
  default:
    break;
  }
}

void CoupFac::AjouterPA(CoupFac const& other, std::int32_t code)
{
  AjouterPA(other, code, VisibleGlobal(), other.VisibleGlobal());
}

std::int32_t CoupFac::AjouterPA(CoupFac const& other, std::int32_t code, std::int32_t mine, std::int32_t theirs)
{
  // The code given is the answer that wins: kCA intersects the visible parts, kVI unites them.
  // Once neither side equals it, a whole answer is neutral, which is why the cases below can keep
  // this partition or copy the other without merging.
  if (theirs == code || mine == code) {
    Init(code);
    return code == kVI || code == kCA ? code : VisibleGlobal();
  }
  if (theirs != kPA)
    return mine;
  if (mine == kPA) {
    GereFusion(*this, other, code);
    return VisibleGlobal();
  }
  Init(other);
  // A copy that did not fit was cut short, and may answer otherwise.
  return GetNbCoupure() == other.GetNbCoupure() ? theirs : VisibleGlobal();
}

void CoupFac::GereFusion(CoupFac const& a, CoupFac const& b, std::int32_t code)
{
  // AjouterPA passes this object as the first operand, so merging straight into it would overwrite
  // bands still being read.
  CoupFacE4 t;
  t.Fusion(a, b, code);
  Init(t);
}

void CoupFac::Fusion(CoupFac const& a, CoupFac const& b, std::int32_t code)
{
  // Reads the bands without looking at the states, so both operands must already hold a cut, as
  // AjouterPA checks. Neither may be the target.
  DecoupFac const& da = a.GetDecoup();
  DecoupFac const& db = b.GetDecoup();
  Libere();
  fEtat = kPA;
  fDecoup.Fusion(da, db, code);
}

void CoupFac::FusionConcave(CoupFac const& a, CoupFac const& b)
{
  DecoupFac const& da = a.GetDecoup();
  DecoupFac const& db = b.GetDecoup();
  Libere();
  fEtat = kPA;
  fDecoup.FusionConcave(da, db);
}

void CoupFac::AjouterConcave(CoupFac const& other)
{
  // Behaves as an exclusive or: a hidden other changes nothing, a visible one complements this
  // partition, and two cuts are merged band by band.
  std::int32_t const g1 = other.VisibleGlobal();
  if (g1 == kCA)
    return;
  if (g1 == kVI) {
    Inverser();
    return;
  }
  std::int32_t const g2 = VisibleGlobal();
  if (g2 == kCA) {
    Init(other);
  } else if (g2 == kVI) {
    // The complement is applied to the copy, so the other partition is left as it was.
    Init(other);
    Inverser();
  } else {
    CoupFacE4 t;
    t.FusionConcave(*this, other);
    Init(t);
  }
}

void CoupFac::Simplifier()
{
  CoupFac* p = fEtat == kRF ? Entree() : this;
  if (p == nullptr || p->fEtat != kPA)
    return;
  // Damaged data are kept as they are: simplifying them could only lose what they still say.
  if (!p->fDecoup.EstBienForme()) {
    Anomalie(0, __LINE__, "DecoupFac");
    return;
  }
  // The two passes alternate for a fixed two rounds; nothing here checks whether the form has
  // stopped changing.
  p->fDecoup.SimplifierM();
  p->fDecoup.SimplifierR();
  p->fDecoup.SimplifierM();
  p->fDecoup.SimplifierR();
}

void CoupFac::EnleveAutourDe(std::int32_t x, std::int32_t y)
{
  std::int32_t const g = VisibleGlobal();
  if (g == kVI || g == kCA)
    return;
  CoupFac* p = fEtat == kRF ? Entree() : this;
  if (p == nullptr || p->fEtat != kPA) {
    Anomalie(0, __LINE__);
    return;
  }
  CoupElem e;
  if (!p->fDecoup.GetSousFacette(e, x, y))
    return;
  // Works as a flood fill: the band holding the point is marked with kPA, the mark is spread from
  // it by the code found there, and RemplaceCodes then turns the marks into final codes, so it has
  // to come last.
  p->fDecoup.Marquer(e, kPA);
  p->fDecoup.PropagePA(e.code);
  p->fDecoup.RemplaceCodes();
}

// --- overflow stores ------------------------------------------------------------------------

namespace {
// Builds store M at `at` with the entries its budget allows and the bytes up to `end` hold.
template <class M>
M* Construire(char* at, char const* end, std::uint64_t budget)
{
  // If at has passed end, this cast yields a huge number; the test of end < at comes first below
  // so that it is never taken for room.
  auto const room = static_cast<std::uint64_t>(end - at);
  if (end < at || room < static_cast<std::uint64_t>(ArrondiSeize(sizeof(M))))
    return nullptr;
  auto* store = new (at) M();
  store->SetCapaciteDe(budget, room);
  store->Init();
  return store;
}

std::uint64_t Reste(std::int64_t a)
{
  // Earlier stores may have used more than the zone's size; a negative remainder would otherwise
  // become an enormous unsigned budget.
  return a > 0 ? static_cast<std::uint64_t>(a) : 0;
}
} // namespace

void CoupFac::InitSurplu(char* zone, std::uint64_t size)
{
  // Cleared first, so an early return leaves no store rather than a pointer into a former zone.
  fSurplu = nullptr;
  if (zone == nullptr)
    return;
  auto const address = reinterpret_cast<std::uintptr_t>(zone);
  // Bytes to the next multiple of 16: an address ending 8 past one skips 8, and the outer
  // remainder turns 16 into 0 for an aligned zone.
  std::uint64_t const skip = (16 - address % 16) % 16;
  if (size < skip)
    return;
  char* at = zone + skip;
  char const* end = zone + size;
  // The first store gets a third of the zone, the second half of what is left, the third the
  // remainder less 32 bytes.
  CoupFacM1* m1 = Construire<CoupFacM1>(at, end, size / 3);
  if (m1 == nullptr)
    return;
  // Published as soon as it exists: if a later store does not fit, the shorter chain still serves.
  fSurplu = m1;
  std::int64_t const s1 = m1->EvalueTaille(m1->GetNbMax());
  at += ArrondiSeize(m1->GetOctets());
  CoupFacM2* m2 = Construire<CoupFacM2>(at, end, Reste(std::int64_t(size) - s1) / 2);
  if (m2 == nullptr)
    return;
  m1->SetChainageSuivant2(m2);
  std::int64_t const s2 = m2->EvalueTaille(m2->GetNbMax());
  at += ArrondiSeize(m2->GetOctets());
  CoupFacM3* m3 = Construire<CoupFacM3>(at, end, Reste(std::int64_t(size) - s1 - s2 - 32));
  if (m3 != nullptr)
    m1->SetChainageSuivant3(m3);
}

void CoupFac::RAZSurplu()
{
  // Partitions in kRF are not visited and keep their fRef, so this belongs at a point where none
  // of them still needs its entry.
  if (fSurplu != nullptr)
    fSurplu->UnSetAll();
}
