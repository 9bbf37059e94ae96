// The engine's straight segment.
#include "hiddenline/core/PersSeg.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersGroupe.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersSeg", "PersSeg");
}

// The partition's header before its cut list.
constexpr std::size_t kCoupSegTete = 12;

}  // namespace

// ---- construction ----

void PersSeg::Init()
{
  SetAttribut();
  fDebut.Init();
  fFin.Init();
  fCoupSeg.Vider();
  SetTailles(0, 0);
}

void PersSeg::Init(XPoint3 const& p, XPoint3 const& q)
{
  SetAttribut();
  SetContour(p, q);
}

void PersSeg::Init(XPoint3 const& p, XPoint3 const& q, Attribut const& a)
{
  SetAttribut(a);
  SetContour(p, q);
}

// The partition c is taken over only when both ends are finite; otherwise SetEnds has already
// emptied it and c is ignored.
void PersSeg::Init(XPoint3 const* pq, CoupSeg const& c, Attribut const& a)
{
  SetAttribut(a);
  if (SetEnds(pq[0], pq[1]))
    fCoupSeg.Init(c);
  SetTailles(0, 0);
}

// The end colours are copied here because the two-argument form does not carry them: a segment
// made from s with another partition keeps the colours it had.
void PersSeg::Init(PersSeg const& s)
{
  Init(s, s.fCoupSeg);
  fCouleurDebut = s.fCouleurDebut;
  fCouleurFin = s.fCouleurFin;
}

void PersSeg::Init(PersSeg const& s, CoupSeg const& c)
{
  XPoint3 pq[2];
  s.Ends(pq);
  Init(pq, c, s.fAttribut);
}

void PersSeg::SetContour(XPoint3 const& p, XPoint3 const& q)
{
  if (SetEnds(p, q))
    fCoupSeg.Init(kVI);
  SetTailles(0, 0);
}

// Both ends are tested before either is stored, so one bad coordinate discards the pair and the
// segment cannot end up with one new end and one old one.
bool PersSeg::SetEnds(XPoint3 const& p, XPoint3 const& q)
{
  auto finite = [](XPoint3 const& x) { return std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z); };
  if (finite(p) && finite(q)) {
    fDebut = p;
    fFin = q;
    return true;
  }
  // An end that is not a number or infinite makes no segment: it stays undetermined, so it is
  // neither cut nor committed.
  Anomaly(942, 80);
  fDebut.Init();
  fFin.Init();
  fCoupSeg.Vider();
  return false;
}

// ---- measures ----

double PersSeg::GetLongueur() const
{
  return Distance(fDebut, fFin);
}

// An unsigned distance from the start: x is not projected on the segment, and a point before the
// start measures the same as one after it.
double PersSeg::GetPosSousElement(XPoint3 const& x) const
{
  return Distance(fDebut, x);
}

XPoint3 PersSeg::GetPoint(std::int32_t pos) const
{
  return Coupe(fDebut, fFin, pos);
}

bool PersSeg::AMemeContour(PersSeg const& other) const
{
  return (fDebut == other.fDebut && fFin == other.fFin) || (fDebut == other.fFin && fFin == other.fDebut);
}

// An empty attribute counts as empty too, so a segment can be empty while its partition is
// visible; WhollyHidden looks at the partition alone.
bool PersSeg::EstVideConst() const
{
  std::int32_t const state = fCoupSeg.VisibleGlobal();
  return state == kND || state == kCA || fAttribut.EstVide();
}

// ---- sizes ----

std::size_t PersSeg::OctetsPour(std::int32_t n) const
{
  auto const offset = reinterpret_cast<std::byte const*>(&fCoupSeg) - reinterpret_cast<std::byte const*>(this);
  // Real bytes, unlike the logical kTete. A request below the minimum is raised to kMinCoupure;
  // above it, 10 cuts take 12 + 40 = 52 bytes after the offset.
  return static_cast<std::size_t>(offset) + kCoupSegTete + 4 * static_cast<std::size_t>(std::max(CoupSeg::kMinCoupure, n));
}

void PersSeg::CalculTaille()
{
  SetTailles(kTete + static_cast<std::uint32_t>(fCoupSeg.GetTaille()), OctetsPour(fCoupSeg.GetMaxCoupure()));
}

std::uint32_t PersSeg::GetTailleCopie()
{
  if (EstVide())
    return 0;
  // Cuts count only for a partly hidden segment; in any other state the copy is priced as a
  // partition of 0 cuts.
  std::int32_t const used = fCoupSeg.VisibleGlobal() == kPA ? fCoupSeg.GetNbCoupure() : 0;
  return kTete + static_cast<std::uint32_t>(CoupSeg::EvalueTaille(used));
}

void PersSeg::SetPartitionCapacity()
{
  // The subtraction is unsigned: without the test, a capacity below 132 would wrap to a huge
  // budget.
  std::uint32_t const budget = GetTailleMax() > kTete ? GetTailleMax() - kTete : 0;
  std::int32_t cuts = CoupSeg::GetNbCoupure(budget);
  std::byte const* end = GetFinZone();
  if (end) {
    std::ptrdiff_t const room = end - GetSuite(OctetsPour(0));
    // OctetsPour(0) already includes the minimum cuts, so they are added back here: 400 bytes of
    // room give kMinCoupure + 100. Negative room adds none.
    std::int64_t const fit = CoupSeg::kMinCoupure + (room > 0 ? room / 4 : 0);
    cuts = static_cast<std::int32_t>(std::min<std::int64_t>(cuts, fit));
  } else {
    cuts = CoupSeg::kMinCoupure;
  }
  fCoupSeg.SetMaxCoupure(cuts);
}

void PersSeg::SetTaille(std::uint32_t capacity)
{
  // The base goes first because the partition's share is worked out from GetTailleMax().
  PersObj::SetTaille(capacity);
  SetPartitionCapacity();
}

void PersSeg::SetVraieTaille()
{
  fCoupSeg.SetVraieTaille();
  SetTailles(0, 0);
  PersObj::SetVraieTaille();
}

PersObj* PersSeg::Copie(void* place, std::uint32_t capacity, void const* end)
{
  PersSeg* copy = Placer<PersSeg>(place, end);
  if (!copy)
    return nullptr;
  // Capacity comes before contents: Init copies a cut list that runs on behind the object, so its
  // room has to be settled first.
  copy->SetTaille(capacity);
  copy->Init(*this);
  return copy;
}

// ---- state ----

Envelope PersSeg::GetVolume()
{
  Envelope e;
  e.Init(fDebut, fFin);
  return e;
}

Envelope PersSeg::GetVolumeVisible()
{
  std::int32_t const n = fCoupSeg.GetNbSousSegment();
  // With no hidden part, or no visible piece to measure from, the whole segment's box is the
  // answer.
  if (fCoupSeg.VisibleGlobal() != kPA || n <= 0)
    return GetVolume();
  // Widened as a face's sub-facet drawn filled, so that rounding in the partition loses no border.
  constexpr std::int32_t E = CoupSeg::E;
  constexpr std::int32_t kAgrandi = 1000;
  // A first piece starting at 5000 is widened to 4000, one starting at 600 stops at 0. Gaps
  // between the first and last piece stay inside the box.
  std::int32_t const s = std::max(0, fCoupSeg.GetDebutSousSegment(0) - kAgrandi);
  std::int32_t const t = std::min(E, fCoupSeg.GetFinSousSegment(n - 1) + kAgrandi);
  XVecteur3 const along = fFin - fDebut;
  XVecteur3 ds = along;
  XVecteur3 dt = along;
  ds.PrdReduit(s);
  dt.PrdReduit(t);
  Envelope e;
  e.Init(fDebut + ds, fDebut + dt);
  return e;
}

void PersSeg::MAJVolume(Envelope& e)
{
  XPoint3 pq[2];
  Ends(pq);
  e.Ajoute(pq);
}

void PersSeg::Vider()
{
  fCoupSeg.Vider();
  SetTailles(0, 0);
}

void PersSeg::ModifierSegFixe(ModifAttribut const& m)
{
  // The change is made on a copy, since CouleurVariable alters the object it is called on and m
  // belongs to the caller.
  ModifAttribut variable;
  variable.Init(m);
  variable.CouleurVariable();
  variable.Modifier(fAttribut);
}

void PersSeg::LumiereSimple()
{
  fCouleurDebut = fCouleurFin = fAttribut.GetCouleurSeg();
}

void PersSeg::KillPetitSeg()
{
  double const length = GetLongueur();
  // Written as a negation so that a length that is not a number is emptied as well as a zero one.
  if (!(length > 0.0)) {
    Vider();
    return;
  }
  // Cut positions are fractions of the segment, so one model unit has to be converted by its
  // length: on a segment of 200 it is 1/200 of the range.
  fCoupSeg.KillPetitSeg(CoupSeg::GetLongueurUnite(length));
  SetTailles(0, 0);
}

void PersSeg::CacherTout()
{
  fCoupSeg.Init(kCA);
  SetTailles(0, 0);
}

// ---- cutting ----

void PersSeg::PartVisible(EqPers& eq)
{
  CoupePar(eq, nullptr);
}

bool PersSeg::PartVisibleVu(EqPers& eq, Envelope const& vu)
{
  return CoupePar(eq, &vu);
}

bool PersSeg::CoupePar(EqPers& eq, Envelope const* vu)
{
  // A wholly hidden segment has nothing left to lose, so the occluders are not asked.
  std::int32_t const mine = fCoupSeg.VisibleGlobal();
  if (mine == kCA)
    return false;
  XPoint3 pq[2];
  Ends(pq);
  CoupSegE cut;
  // Only what is still visible of a segment partly hidden takes the cut: the occluders may leave
  // the rest undecided.
  if (mine == kPA && vu)
    eq.CouperVu(pq, *vu, cut);
  else if (mine == kPA && eq.LitLeVu())
    eq.CouperVu(pq, GetVolumeVisible(), cut);
  else
    eq.Couper(pq, cut);
  if (cut.VisibleGlobal() == kVI)
    return false;
  // Hidden stretches accumulate: visible on [0, E/2] and cut by an occluder hiding [E/4, E], the
  // segment stays visible on [0, E/4]. True then answers for a cut other than kVI, without
  // comparing the partition before and after.
  fCoupSeg.AjouterPA(cut, kCA);
  SetTailles(0, 0);
  return true;
}

void PersSeg::CoupeVisible(EqPers const& eq, CoupSeg& cut) const
{
  XPoint3 pq[2];
  Ends(pq);
  eq.Couper(pq, cut);
  cut.AjouterPA(fCoupSeg, kCA);
}

void PersSeg::PartieVisible(PersGroupe& dest, EqPers& eq)
{
  if (fCoupSeg.VisibleGlobal() == kCA)
    return;
  // Room for a segment of minimum size, 132 + 28 = 160, is checked before the cut is computed; a
  // full group gets an anomaly and no piece.
  if (dest.IsNotTailleDispo(EvalueTaille())) {
    Anomaly(259, 300);
    return;
  }
  CoupSegE cut;
  CoupeVisible(eq, cut);
  std::int32_t const state = cut.VisibleGlobal();
  if (state != kCA && state != kND)
    dest.AjouteSeg(*this, cut);
}

void PersSeg::PartieCache(PersGroupe& dest, EqPers& eq)
{
  if (dest.IsNotTailleDispo(EvalueTaille())) {
    Anomaly(260, 320);
    return;
  }
  CoupSegE cut;
  CoupeVisible(eq, cut);
  if (cut.VisibleGlobal() == kVI)
    return;
  // The complement is taken after the segment's own hidden parts were merged in, so those go to
  // dest too: own visible [0, E/2] and eq leaving [E/4, E] visible give [0, E/4] and [E/2, E].
  cut.Inverser();
  dest.AjouteSeg(*this, cut);
}

void PersSeg::PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq)
{
  // The work is given up only when neither group has room; with one of them full, both pieces are
  // still offered.
  if (vis.IsNotTailleDispo(EvalueTaille()) && hid.IsNotTailleDispo(EvalueTaille())) {
    Anomaly(261, 340);
    return;
  }
  XPoint3 pq[2];
  Ends(pq);
  CoupSegE cut;
  eq.Couper(pq, cut);
  CoupSegE visible;
  // One query serves both results: the cut is copied before it is inverted below.
  visible.Init(cut);
  visible.AjouterPA(fCoupSeg, kCA);
  if (visible.VisibleGlobal() != kCA)
    vis.AjouteSeg(*this, visible);
  cut.Inverser();
  // Here the own partition is applied after the inversion, unlike PartieCache, so a stretch hidden
  // beforehand goes to neither group. Own visible [0, E/2] with eq leaving [E/4, E] visible sends
  // [E/4, E/2] to vis and [0, E/4] to hid.
  cut.AjouterPA(fCoupSeg, kCA);
  if (cut.VisibleGlobal() != kCA)
    hid.AjouteSeg(*this, cut);
}
