// The visibility partition of a segment or an arc: building, querying and merging cut lists.
#include "hiddenline/core/CoupSeg.h"

#include "foundation/BilanPers.h"
#include "foundation/LPlan.h"
#include "foundation/Numeric.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupSegM.h"
#include "hiddenline/core/PCercle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {
constexpr char kSource[] = "Source/S2/Pers/S/PersCoup";

void Anomalie(std::int32_t code, std::int32_t line, char const* label = "CoupSeg")
{
  gBilanPers.SetBug(code, line, kSource, label);
}

// A partition with no entry to answer for it: undetermined, no cuts.
CoupSeg const& PartitionVide()
{
  static CoupSeg const empty{};
  return empty;
}
} // namespace

CoupSegM* CoupSeg::fSurplu = nullptr;

// Twelve bytes hold the three words before the cuts, then four bytes go to each cut, so 4 cuts
// take 28 bytes and 100 cuts take 412. Fewer than kMinCoupure cuts still cost 28, since the object
// carries that many itself.
std::int64_t CoupSeg::EvalueTaille(std::int64_t n)
{
  return 12 + 4 * std::max<std::int64_t>(kMinCoupure, n);
}

// The inverse of EvalueTaille, rounding down: 412 bytes give (412 - 28) / 4 + 4 = 100 cuts. A size
// under 28 still answers kMinCoupure, so the caller must have room for the bare object in any
// case.
std::int32_t CoupSeg::GetNbCoupure(std::uint64_t size)
{
  if (size < 28)
    return kMinCoupure;
  return static_cast<std::int32_t>(
    std::min<std::uint64_t>((size - 28) / 4 + kMinCoupure, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t CoupSeg::GetLongueurUnite(double length)
{
  // The comparison is negated so that a NaN length, for which it is false, also takes this exit.
  if (!(length >= 1.0) || !std::isfinite(length))
    return E;
  return std::max(TruncatedToInt32(E / length), 10);
}

// --- construction ---------------------------------------------------------------------------

void CoupSeg::LibereEntree()
{
  if (fSurplu != nullptr)
    fSurplu->UnSet(fNb);
  fEtat = kND;
}

void CoupSeg::Vider()
{
  Libere();
  fEtat = kND;
}

void CoupSeg::Init(std::int32_t code)
{
  Libere();
  fEtat = code;
}

// A cut list starts hidden and each cut toggles it, so even cuts open a visible stretch and odd
// cuts close it. [0, 300, E] is visible from 0 to 300 and hidden after; [200, E] is visible from
// 200 to the end. Here a == b is an empty stretch, hence wholly hidden.
void CoupSeg::Init(std::int32_t a, std::int32_t b, std::int32_t c)
{
  Libere();
  if (a == b) {
    fEtat = kCA;
    return;
  }
  fEtat = kPA;
  Cuts()[0] = a;
  Cuts()[1] = b;
  Cuts()[2] = c;
  fNb = 3;
}

void CoupSeg::Init(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
  Libere();
  fEtat = kPA;
  // An empty first stretch is dropped instead of stored, which lets callers pass (t, t, t, E) to
  // get [t, E], visible from t to the end.
  if (a == b) {
    Cuts()[0] = c;
    Cuts()[1] = d;
    fNb = 2;
    return;
  }
  Cuts()[0] = a;
  Cuts()[1] = b;
  Cuts()[2] = c;
  Cuts()[3] = d;
  fNb = 4;
}

// With kVI the stretch from a to b is visible; with another code it is the hidden middle, and what
// lies on both sides shows. When a is 0 nothing lies before it, so the list is just [b, E].
void CoupSeg::InitCentre(std::int32_t code, std::int32_t a, std::int32_t b)
{
  if (code == kVI)
    Init(a, b, E);
  else if (a != 0)
    Init(0, a, b, E);
  else
    Init(b, b, b, E);
}

// The side with products of zero or more is visible. The order of the tests decides a segment
// lying in the plane: both products zero give kVI, not kCA.
void CoupSeg::InitProduits(double d1, double d2)
{
  if (d1 >= 0 && d2 >= 0) {
    Init(kVI);
    return;
  }
  if (d1 <= 0 && d2 <= 0) {
    Init(kCA);
    return;
  }
  // Past the two tests the products have strictly opposite signs, so d1 - d2 is not zero. With d1
  // = 3 and d2 = -1 the crossing lies 3/4 of the way from the first point, and the part before it
  // is visible.
  std::int32_t const t = Coeff(d1, d1 - d2);
  if (d1 > 0)
    Init(0, t, E);
  else
    Init(t, t, t, E);
}

void CoupSeg::InitCoup(XPoint3 const& p, XPoint3 const& q, XPlan const& plane)
{
  InitProduits(plane * p, plane * q);
}

void CoupSeg::InitCoup(XPoint3 const* pq, XPlan const& plane)
{
  InitCoup(pq[0], pq[1], plane);
}

void CoupSeg::InitCoup(Point3 const& p, Point3 const& q, LPlan const& plane)
{
  InitProduits(plane * p, plane * q);
}

void CoupSeg::InitCoup(PCercle const& circle, XPlan const& plane)
{
  circle.Coupe(plane, *this);
}

// Libere runs before the cuts are read, so they must not lie in this partition's own store entry.
// They may be its own inline cuts, in which case the copy is skipped and just the end is set. The
// last cut becomes E whatever the caller put there.
void CoupSeg::InitTable(std::int32_t const* cuts, std::int32_t n)
{
  Libere();
  if (n <= 0) {
    fEtat = kCA;
    return;
  }
  fEtat = kPA;
  if (n == 1) {
    Cuts()[0] = E;
    fNb = 1;
    return;
  }
  if (n <= fMax) {
    if (cuts != Cuts())
      std::copy(cuts, cuts + (n - 1), Cuts());
    Cuts()[n - 1] = E;
    fNb = n;
    return;
  }
  // Whole visible stretches as long as they fit, then hidden up to the end.
  std::int32_t const k = (fMax - 1) / 2 * 2;
  if (cuts != Cuts())
    std::copy(cuts, cuts + k, Cuts());
  Cuts()[k] = E;
  FixeEtatFusion(k + 1);
}

void CoupSeg::Init(CoupSeg const& source)
{
  if (&source == this)
    return;
  CoupSeg const& src = *source.Resolu();
  // The source may be a reference whose store entry is this very object; releasing or rewriting it
  // would destroy the list to be copied.
  if (&src == this)
    return;
  Libere();
  std::int32_t const n = src.GetNbCoupure();
  if (src.fEtat != kPA) {
    fEtat = src.fEtat;
    return;
  }
  // The store is tried before the list is shortened. If it has no room, InitTable below keeps what
  // fits.
  if (n > fMax && fSurplu != nullptr) {
    std::int32_t const i = fSurplu->Set(src);
    if (i >= 0) {
      fEtat = kRF;
      fNb = i;
      return;
    }
  }
  InitTable(src.Cuts(), n);
}

// This records a capacity and reserves nothing: the caller must own memory for n cuts from the
// start of the cut table.
std::int32_t CoupSeg::SetMaxCoupure(std::int32_t n)
{
  fMax = std::max(kMinCoupure, n);
  return fMax;
}

void CoupSeg::SetVraieTaille()
{
  // Wholly visible, wholly hidden and stored partitions use none of the owner's room, so they
  // shrink to kMinCoupure.
  std::int32_t const inline_ = fEtat == kPA ? GetNbCoupure() : 0;
  fMax = std::max(kMinCoupure, std::min(fMax, inline_));
}

// --- queries --------------------------------------------------------------------------------

CoupSeg* CoupSeg::EntreeSurplu() const
{
  CoupSeg* entry = fSurplu != nullptr ? fSurplu->Get(fNb) : nullptr;
  if (entry == nullptr)
    Anomalie(230, __LINE__, "CoupSegM");
  return entry;
}

// A lost entry is answered by the shared empty partition, which callers see as hidden, so none of
// them has to test for null. One reference is followed and no more: a store entry must hold its
// list itself.
CoupSeg const* CoupSeg::Resolu() const
{
  if (fEtat != kRF)
    return this;
  CoupSeg const* entry = EntreeSurplu();
  return entry != nullptr ? entry : &PartitionVide();
}

// The count is taken up to the first E. A negative cut, or no E within the capacity, leaves it at
// 0, which the readers treat as an empty list.
void CoupSeg::CalculNbCoupure() const
{
  fNb = 0;
  for (std::int32_t i = 0; i < fMax; ++i) {
    if (Cuts()[i] == E) {
      fNb = i + 1;
      return;
    }
    if (Cuts()[i] < 0) {
      Anomalie(223, __LINE__);
      return;
    }
  }
}

std::int32_t CoupSeg::VisibleGlobalResolu() const
{
  std::int32_t const etat = Resolu()->fEtat;
  return etat == kND ? kCA : etat;
}

std::int32_t CoupSeg::GetNbCoupureResolu() const
{
  CoupSeg const* p = Resolu();
  if (p->fEtat != kPA)
    return 0;
  if (p->fNb <= 0)
    p->CalculNbCoupure();
  return p->fNb;
}

std::int64_t CoupSeg::GetTaille() const
{
  if (Resolu()->fEtat != kPA)
    return EvalueTaille(kMinCoupure);
  return EvalueTaille(GetNbCoupure());
}

std::int32_t CoupSeg::GetNbSousSegment() const
{
  switch (Resolu()->fEtat) {
  case kPA:
    // The halving drops the final E of an odd list: [0, 300, E] has one stretch, [200, E] has one,
    // and [0, 100, 200, E] has two.
    return GetNbCoupure() / 2;
  case kVI:
    return 1;
  default:
    return 0;
  }
}

std::int32_t CoupSeg::GetCoupure(std::int32_t i) const
{
  CoupSeg const* p = Resolu();
  return i >= 0 && i < p->GetNbCoupure() ? p->Cuts()[i] : 0;
}

std::int32_t CoupSeg::GetDebutSousSegment(std::int32_t i) const
{
  return Resolu()->fEtat == kPA ? GetCoupure(2 * i) : 0;
}

std::int32_t CoupSeg::GetFinSousSegment(std::int32_t i) const
{
  switch (Resolu()->fEtat) {
  case kPA:
    return GetCoupure(2 * i + 1);
  case kVI:
    return E;
  default:
    return 0;
  }
}

// --- combination ----------------------------------------------------------------------------

void CoupSeg::Inverser()
{
  switch (fEtat) {
  case kVI:
    fEtat = kCA;
    return;
  case kCA:
    fEtat = kVI;
    return;
  case kRF:
    if (CoupSeg* entry = EntreeSurplu()) {
      // The entry must not overflow into a second entry, because Resolu follows a single
      // reference. When the complement needs one cut more than the entry holds, this partition
      // does the growing instead.
      if (entry->GetNbCoupure() >= entry->fMax && entry->Cuts()[0] != 0)
        InverserPlein();
      else
        entry->Inverser();
    }
    return;
  case kPA:
    break;
  default:
    return;
  }
  std::int32_t const n = GetNbCoupure();
  if (n <= 0)
    return;
  std::int32_t* c = Cuts();
  // Since each cut toggles, a cut at 0 is enough to flip the whole list. Removing it turns [0,
  // 300, E] into [300, E]; otherwise inserting it turns [200, E] into [0, 200, E].
  if (c[0] == 0) {
    std::copy(c + 1, c + n, c);
    fNb = n - 1;
    return;
  }
  if (n >= fMax) {
    InverserPlein();
    return;
  }
  // The ranges overlap and the move is to the right, so the copy runs from the end to avoid
  // overwriting cuts not yet moved.
  std::copy_backward(c, c + n, c + n + 1);
  c[0] = 0;
  fNb = n + 1;
}

// The complement of a full list needs one more cut than the room holds: it goes to the store
// through a temporary, and only when the store has no room is it kept truncated in place.
void CoupSeg::InverserPlein()
{
  CoupSeg const& src = *Resolu();
  std::int32_t const n = src.GetNbCoupure();
  // The additional cut of room keeps t->Inverser() from finding its list full and coming back
  // here.
  CoupSegTemp t(std::int64_t{n} + 1);
  t->InitTable(src.Cuts(), n);
  t->Inverser();
  GardeResultat(*t, 224);
}

// Walks both lists by rising position and toggles va or vb at each cut. With f = 0 both inputs
// must be visible, with f = 1 one is enough. [0, 300, E] and [200, 500, E] give [200, 300, E] for
// f = 0 and [0, 500, E] for f = 1. The output is written while the inputs are read, so neither may
// share this partition's storage.
void CoupSeg::Sweep(CoupSeg const& a, CoupSeg const& b, std::int32_t f, bool report)
{
  // Every list ends with E and the sweep stops before reaching E, so the next cut of an input is
  // always within its list; a list that does not end with E is read as the empty list [E].
  static constexpr std::int32_t kVide[1] = {E};
  Libere();
  std::int32_t const na = a.GetNbCoupure();
  std::int32_t const nb = b.GetNbCoupure();
  std::int32_t const* ca = na > 0 && a.Cuts()[na - 1] == E ? a.Cuts() : kVide;
  std::int32_t const* cb = nb > 0 && b.Cuts()[nb - 1] == E ? b.Cuts() : kVide;
  std::int32_t* out = Cuts();
  // One place is held back for the final E.
  std::int32_t const room = fMax - 1;
  std::int32_t count = 0;
  std::int32_t ia = 0;
  std::int32_t ib = 0;
  std::int32_t nextA = ca[0];
  std::int32_t nextB = cb[0];
  std::int32_t va = 0;
  std::int32_t vb = 0;
  std::int32_t running = 0;
  // Branch-free steps: the inputs' next cuts are not predictable, so every step does the same work
  // and the output position moves only when the result toggles.
  for (std::int32_t x = std::min(nextA, nextB); x < E; x = std::min(nextA, nextB)) {
    std::int32_t const stepA = nextA == x;
    std::int32_t const stepB = nextB == x;
    ia += stepA;
    ib += stepB;
    va ^= stepA;
    vb ^= stepB;
    nextA = ca[ia];
    nextB = cb[ib];
    std::int32_t const visible = f + va + vb >= 2;
    // The write happens even without a toggle; the next step then overwrites it, because count has
    // not moved.
    out[count] = x;
    count += visible ^ running;
    running = visible;
    if (count >= room) {
      if (report)
        Anomalie(225, __LINE__);
      // What is cut off is hidden: a stretch still open is dropped.
      count -= running;
      break;
    }
  }
  out[count++] = E;
  FixeEtatFusion(count);
}

namespace {
// Cuts that rise strictly from a non-negative start to a final E: each position then toggles an
// input at most once, and the merge can go stretch by stretch.
bool StrictementCroissante(std::int32_t const* c, std::int32_t n)
{
  if (n <= 0 || c[0] < 0 || c[n - 1] != CoupSeg::E)
    return false;
  std::int32_t falls = 0;
  for (std::int32_t i = 0; i + 1 < n; ++i)
    falls |= c[i] >= c[i + 1];
  return falls == 0;
}
} // namespace

// The sweep's result on strictly rising lists, reached by stretches instead of cuts: what both
// show is the overlap of two stretches, what either shows is their union, and with no repeated cut
// the pieces it gives never touch.
void CoupSeg::FusionParTroncons(CoupSeg const& a, CoupSeg const& b, std::int32_t f)
{
  std::int32_t const* ca = a.Cuts();
  std::int32_t const* cb = b.Cuts();
  std::int32_t const sa = a.fNb / 2;
  std::int32_t const sb = b.fNb / 2;
  std::int32_t* out = Cuts();
  std::int32_t count = 0;
  std::int32_t i = 0;
  std::int32_t j = 0;
  if (f == 0) {
    while (i < sa && j < sb) {
      std::int32_t const lo = std::max(ca[2 * i], cb[2 * j]);
      std::int32_t const endA = ca[2 * i + 1];
      std::int32_t const endB = cb[2 * j + 1];
      std::int32_t const hi = std::min(endA, endB);
      if (lo < hi) {
        out[count++] = lo;
        out[count++] = hi;
      }
      // The stretch that ends first cannot meet a later stretch of the other list, so it is the
      // one to leave behind.
      if (endA < endB) {
        ++i;
      } else if (endB < endA) {
        ++j;
      } else {
        ++i;
        ++j;
      }
    }
  } else {
    while (i < sa || j < sb) {
      bool const takeA = j >= sb || (i < sa && ca[2 * i] <= cb[2 * j]);
      std::int32_t const lo = takeA ? ca[2 * i] : cb[2 * j];
      std::int32_t const hi = takeA ? ca[2 * i + 1] : cb[2 * j + 1];
      i += takeA;
      j += !takeA;
      // Stretches come in order of their start, so just the last one written can touch the new
      // one. Using <= also joins stretches that merely meet, which keeps the output strictly
      // rising.
      if (count > 0 && lo <= out[count - 1]) {
        out[count - 1] = std::max(out[count - 1], hi);
      } else {
        out[count++] = lo;
        out[count++] = hi;
      }
    }
  }
  // A last stretch that reaches E already closes the list; a second E would break the strict rise.
  if (count == 0 || out[count - 1] != E)
    out[count++] = E;
  FixeEtatFusion(count);
}

void CoupSeg::FixeEtatFusion(std::int32_t count)
{
  fNb = count;
  if (count == 1)
    fEtat = kCA;
  else if (count == 2 && Cuts()[0] == 0)
    fEtat = kVI;
  else
    fEtat = kPA;
}

void CoupSeg::Ajouter(CoupSeg const& a, CoupSeg const& b, std::int32_t f)
{
  CoupSeg const& ra = *a.Resolu();
  CoupSeg const& rb = *b.Resolu();
  std::int32_t const na = ra.GetNbCoupure();
  std::int32_t const nb = rb.GetNbCoupure();
  // Both lists end with the same E, so the merge holds at most na - 1 + nb cuts: two lists of 3
  // give at most 5. Lists with repeated cuts or too little room go to the sweep, which tolerates
  // both.
  if (std::int64_t{na} - 1 + nb <= fMax && StrictementCroissante(ra.Cuts(), na) &&
      StrictementCroissante(rb.Cuts(), nb)) {
    Libere();
    FusionParTroncons(ra, rb, f);
    return;
  }
  Sweep(ra, rb, f, false);
}

void CoupSeg::AjouterP(CoupSeg const& a, CoupSeg const& b, std::int32_t f)
{
  Sweep(*a.Resolu(), *b.Resolu(), f, true);
}

// The result must live outside this partition and its store entry, since both may be released or
// overwritten before it is read. Merges therefore pass a temporary.
void CoupSeg::GardeResultat(CoupSeg const& result, std::int32_t anomaly)
{
  std::int32_t const n = result.GetNbCoupure();
  if (result.fEtat != kPA || n <= fMax) {
    Init(result);
    return;
  }
  // An entry already held is reused when its run is long enough. Otherwise it is handed back
  // first, so that its room can serve the new request.
  if (fEtat == kRF) {
    CoupSeg* entry = EntreeSurplu();
    if (entry != nullptr && n <= entry->fMax) {
      entry->InitTable(result.Cuts(), n);
      return;
    }
  }
  Libere();
  if (fSurplu != nullptr) {
    std::int32_t const i = fSurplu->Set(result);
    if (i >= 0) {
      fEtat = kRF;
      fNb = i;
      return;
    }
  }
  Anomalie(anomaly, __LINE__);
  InitTable(result.Cuts(), n);
}

namespace {
std::int32_t Faible(std::int32_t code)
{
  return code == kCA ? kVI : kCA;
}
} // namespace

// The given code dominates: kCA keeps what both partitions show, kVI what either shows. A
// partition wholly in the opposite code changes nothing, one wholly in the dominant code decides
// the result, and a real merge happens just when both are partial.
void CoupSeg::AjouterPA(CoupSeg const& other, std::int32_t code)
{
  std::int32_t const weak = Faible(code);
  std::int32_t const go = other.VisibleGlobal();
  std::int32_t const gt = VisibleGlobal();
  if (go == weak || gt == code)
    return;
  if (go == code) {
    Init(code);
    return;
  }
  if (gt == weak) {
    Init(other);
    return;
  }
  CoupSeg const& a = *Resolu();
  CoupSeg const& b = *other.Resolu();
  std::int32_t const f = code == kVI ? 1 : 0;
  CoupSegTemp t(std::int64_t{a.GetNbCoupure()} - 1 + b.GetNbCoupure());
  t->Ajouter(a, b, f);
  GardeResultat(*t, 225);
}

void CoupSeg::AjouterPA(CoupSeg const& a, CoupSeg const& b, std::int32_t code)
{
  std::int32_t const weak = Faible(code);
  std::int32_t const ga = a.VisibleGlobal();
  std::int32_t const gb = b.VisibleGlobal();
  if (ga == code || gb == code) {
    Init(code);
    return;
  }
  if (ga == weak) {
    Init(b);
    return;
  }
  if (gb == weak) {
    Init(a);
    return;
  }
  CoupSeg const& ra = *a.Resolu();
  CoupSeg const& rb = *b.Resolu();
  std::int32_t const f = code == kVI ? 1 : 0;
  // Merging straight into this partition would overwrite an input that is this object, or hand
  // back the store entry an input still reads. Those cases go through the temporary.
  bool const aliased = &a == this || &b == this || &ra == Resolu() || &rb == Resolu();
  if (!aliased && std::int64_t{ra.GetNbCoupure()} - 1 + rb.GetNbCoupure() <= fMax) {
    Ajouter(ra, rb, f);
    return;
  }
  CoupSegTemp t(std::int64_t{ra.GetNbCoupure()} - 1 + rb.GetNbCoupure());
  t->Ajouter(ra, rb, f);
  GardeResultat(*t, 225);
}

// Exclusive or: (a and not b) or (b and not a). [0, 300, E] and [200, 500, E] give [0, 200, E] and
// [300, 500, E], joined as [0, 200, 300, 500, E]. This partition is written last, so it may itself
// be a or b.
void CoupSeg::FusionConcave(CoupSeg const& a, CoupSeg const& b)
{
  CoupSegE onlyA;
  onlyA.Init(b);
  onlyA.Inverser();
  onlyA.AjouterPA(a, kCA);
  CoupSegE onlyB;
  onlyB.Init(a);
  onlyB.Inverser();
  onlyB.AjouterPA(b, kCA);
  onlyA.AjouterPA(onlyB, kVI);
  Init(onlyA);
}

void CoupSeg::AjouterConcave(CoupSeg const& other)
{
  std::int32_t const go = other.VisibleGlobal();
  if (go == kCA)
    return;
  // Against a wholly visible partition, exclusive or is plain complement.
  if (go == kVI) {
    Inverser();
    return;
  }
  std::int32_t const gt = VisibleGlobal();
  if (gt == kCA) {
    Init(other);
  } else if (gt == kVI) {
    Init(other);
    Inverser();
  } else {
    FusionConcave(*this, other);
  }
}

void CoupSeg::KillPetitSeg(std::int32_t len)
{
  if (VisibleGlobal() != kPA)
    return;
  // Short stretches are gathered in a mask and removed in one merge at the end, so that the
  // stretch indexes stay valid during the loop.
  CoupSegE mask;
  mask.Init(kVI);
  CoupSegE piece;
  std::int32_t const n = GetNbSousSegment();
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t const s = GetDebutSousSegment(i);
    std::int32_t const e = GetFinSousSegment(i);
    if (std::int64_t{e} - s > len)
      continue;
    // Each piece is visible everywhere but between s and e. When e is E, the list ends with E
    // twice; it is then not strictly rising, and Ajouter leaves it to the sweep, which stops at
    // the first E.
    if (s == 0)
      piece.Init(e, e, e, E);
    else
      piece.Init(0, s, e, E);
    mask.AjouterPA(piece, kCA);
  }
  AjouterPA(mask, kCA);
}

// --- temporaries and overflow store ------------------------------------------------------------------------

CoupSegTemp::CoupSegTemp(std::int64_t capacity) : fP(&fPetit)
{
  if (capacity <= CoupSegE::kCapacite)
    return;
  std::int32_t const cap = static_cast<std::int32_t>(std::min<std::int64_t>(capacity, std::numeric_limits<std::int32_t>::max() - 3));
  // Three words are added for the fields before the cuts, matching the 12 bytes counted by
  // EvalueTaille.
  fGrand = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(cap) + 3);
  fP = new (fGrand.get()) CoupSeg();
  fP->SetMaxCoupure(cap);
}

CoupSegTemp::~CoupSegTemp()
{
  // The block is plain integers to its owner, so the partition built in it must be destroyed by
  // hand. That hands back a store entry it may hold, and it happens before fGrand frees the
  // memory.
  if (fP != &fPetit)
    fP->~CoupSeg();
}

// Stored partitions keep a bare index, which has meaning just for the store that gave it; the
// store must not be replaced while such partitions are in use.
void CoupSeg::InitSurplu(char* zone, std::uint64_t size)
{
  fSurplu = CoupSegM::Construire(zone, size);
}

void CoupSeg::RAZSurplu()
{
  if (fSurplu != nullptr)
    fSurplu->UnSetAll();
}
