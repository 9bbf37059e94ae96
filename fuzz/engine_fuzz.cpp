// Fuzz target of the hidden-line engine's partitions and occluders: the bytes are a small program of
// cuts, merges and occluder questions, and every step must leave well-formed partitions and intact guards.
#include "hiddenline/EngineAreaSupport.h"
#include "hiddenline/PartitionSupport.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/CoupSegM.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PCercle.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Positions here are integers on [0, E], and a segment's cut list must close on E itself, so the
// readers below scale or clamp to it.
constexpr std::int32_t E = kPosE;

// Reads the program's operands; past the end every read gives zero.
class Lecteur {
public:
  Lecteur(std::uint8_t const* data, std::size_t size) : data_(data), size_(size) {}
  bool Fini() const { return at_ >= size_; }
  std::uint8_t Octet() { return at_ < size_ ? data_[at_++] : 0; }
  // One byte picks the value by remainder, so a range may span at most 256 values. For Entre(1,
  // 24) a byte of 30 gives 1 + 30 % 24 = 7, and an exhausted input gives lo.
  std::int32_t Entre(std::int32_t lo, std::int32_t hi) { return lo + Octet() % (hi - lo + 1); }
  // A position on [0, E]: the ends, their neighbours, or a 16-bit fraction.
  std::int32_t Position()
  {
    static constexpr std::array<std::int32_t, 6> kSpeciales = {0, E, 1, E - 1, E / 2, 10};
    std::uint8_t const b = Octet();
    if (b < kSpeciales.size())
      return kSpeciales[b];
    // The first byte is at least 6 here, so f runs from 0x0600 to 0xFFFF and the last value lands
    // exactly on E. Positions nearer to 0 come from the table. The product is taken in 64 bits
    // because E times f need not fit in 32.
    std::uint32_t const f = (std::uint32_t{b} << 8) | Octet();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(E) * f / 0xFFFF);
  }
  // A coordinate: small steps around the origin, or one of the values that break arithmetic.
  double Coordonnee()
  {
    static constexpr std::array<double, 8> kSpeciales = {std::numeric_limits<double>::quiet_NaN(),
                                                         std::numeric_limits<double>::infinity(),
                                                         -std::numeric_limits<double>::infinity(),
                                                         1e300,
                                                         -1e300,
                                                         1e-300,
                                                         1e-9,
                                                         0.0};
    // An exhausted input reads as byte 0, which selects the NaN, so a step cut short goes on with
    // NaN coordinates rather than with the origin.
    std::uint8_t const b = Octet();
    if (b < kSpeciales.size())
      return kSpeciales[b];
    // The byte is taken as signed and counts quarters: 0xFC is -4 and gives -1.0, 127 gives 31.75
    // and 128 gives -32.
    return static_cast<std::int8_t>(b) / 4.0;
  }
  XPoint3 Point() { return XPoint3(Coordonnee(), Coordonnee(), Coordonnee()); }

private:
  std::uint8_t const* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The abort is what makes the fuzzer keep the input as a failure. A step of -1 marks the temporary
// result of a full merge, which belongs to no stored partition.
[[noreturn]] void Casse(char const* what, int step)
{
  std::fprintf(stderr, "broken invariant at step %d: %s\n", step, what);
  std::abort();
}

// A segment partition, in its own room or in its overflow entry: cuts ascending within [0, E],
// ending with E, never more than the room that holds them.
void VerifieSegment(CoupSeg const& c, int step)
{
  std::int32_t const state = c.VisibleGlobal();
  if (state != kVI && state != kCA && state != kPA && state != kND)
    Casse("segment state", step);
  // Only these two states are held to the rules on cuts; in the others the list is not looked at.
  if (c.GetEtat() != kPA && c.GetEtat() != kRF)
    return;
  std::int32_t const n = c.GetNbCoupure();
  // An empty list passes only while the global answer is not kPA; a partly visible segment without
  // cuts fails the count check below.
  if (n == 0 && state != kPA)
    return;
  if (n < 1 || n > std::max(c.GetMaxCoupure(), CoupSegE::kCapacite))
    Casse("segment cut count", step);
  // Starting from 0 also rejects a negative first cut. Equal neighbours pass: 0, 500, 500, E is
  // accepted, while 500, 400, E is not.
  std::int32_t previous = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t const cut = c.GetCoupure(i);
    if (cut < previous || cut > E)
      Casse("segment cuts not ascending within [0, E]", step);
    previous = cut;
  }
  if (previous != E)
    Casse("segment cuts not ending with E", step);
}

void VerifieFace(CoupFac const& f, int step)
{
  if ((f.GetEtat() == kPA || f.GetEtat() == kRF) && !f.GetDecoup().EstBienForme())
    Casse("face partition not well formed", step);
}

constexpr int kSegments = 4;
constexpr int kFaces = 3;
// Bounds the work of one input, however long it is.
constexpr int kMaxPas = 48;

using FaceAvecPlace = AvecPlace<CoupFac, 4>;

// Cut lists of a segment for InitTable: ascending positions then E, possibly longer than the room.
std::vector<std::int32_t> Coupures(Lecteur& in)
{
  // With a size of 1 the loop does not run and the list is just E.
  std::vector<std::int32_t> cuts(static_cast<std::size_t>(in.Entre(1, 24)));
  std::int32_t at = 0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    // A zero byte repeats the previous cut, and once the sum reaches E the remaining cuts stay
    // there, so duplicates occur both inside the list and at its end. The sum is formed in 64 bits
    // before it is clamped.
    at = std::min<std::int64_t>(E, at + static_cast<std::int64_t>(in.Octet()) * (E / 256));
    cuts[i] = at;
  }
  cuts.back() = E;
  return cuts;
}

// A whole circle, or an arc through three points that may be aligned or repeated.
PCercle Cercle(Lecteur& in)
{
  PCercle circle;
  // The centre, points and vector are passed on unchecked, so NaN, infinite and zero-length values
  // reach the circle.
  if (in.Octet() % 2 == 0) {
    XPoint3 const centre = in.Point();
    circle.Init(centre, XVecteur3(in.Coordonnee(), in.Coordonnee(), in.Coordonnee()), in.Coordonnee());
  } else {
    XPoint3 const start = in.Point(), end = in.Point(), middle = in.Point();
    circle.InitArc(start, end, middle);
  }
  return circle;
}

XPlan Plan(Lecteur& in)
{
  if (in.Octet() % 2 == 0)
    return XPlan(in.Point(), in.Point(), in.Point());
  XPoint3 const o = in.Point();
  return XPlan(o, XVecteur3(in.Coordonnee(), in.Coordonnee(), in.Coordonnee()));
}

// One operation on the segment partitions.
void PasSegment(Lecteur& in, std::vector<std::unique_ptr<PartitionAvecPlace>>& s)
{
  // The target and both sources are drawn independently and may be the same partition. Operations
  // that cannot take their target as a source test for it below; two equal sources are let
  // through.
  CoupSeg& c = **s[in.Octet() % kSegments];
  CoupSeg const& a = **s[in.Octet() % kSegments];
  CoupSeg const& b = **s[in.Octet() % kSegments];
  switch (in.Octet() % 12) {
  case 0: {
    XPoint3 const pq[2] = {in.Point(), in.Point()};
    c.InitCoup(pq, Plan(in));
    break;
  }
  case 1: {
    std::vector<std::int32_t> const cuts = Coupures(in);
    c.InitTable(cuts.data(), static_cast<std::int32_t>(cuts.size()));
    break;
  }
  case 2:
    // When the test fails the step does nothing and its mode byte stays unread, so the next step
    // begins with that byte.
    if (&c != &a && &c != &b)
      c.AjouterP(a, b, in.Octet() % 2);
    break;
  case 3:
    if (&c != &a)
      c.AjouterPA(a, in.Octet() % 2 ? kVI : kCA);
    break;
  case 4:
    c.Inverser();
    break;
  case 5:
    if (&c != &a && &c != &b)
      c.FusionConcave(a, b);
    break;
  case 6:
    if (&c != &a)
      c.AjouterConcave(a);
    break;
  case 7:
    c.KillPetitSeg(in.Position());
    break;
  case 8:
    c.Init(a);
    break;
  case 9:
    if (in.Octet() % 2 == 0)
      c.SetVraieTaille();
    else
      c.InitCoup(Cercle(in), Plan(in));
    break;
  case 10:
    // The full merge needs room for both lists; its result then goes back through a copy.
    if (a.GetNbCoupure() + b.GetNbCoupure() <= CoupSegE::kCapacite) {
      // The merge goes into a separate object, so c may be a or b here. It is checked before the
      // copy, because c may have less room than the merged list needs.
      CoupSegE merged;
      merged.Ajouter(a, b, in.Octet() % 2);
      VerifieSegment(merged, -1);
      c.Init(merged);
    }
    break;
  default: {
    std::int32_t const x = in.Position(), y = in.Position(), z = in.Position();
    // Passes the smallest and the middle of the three positions, so the first two arguments are in
    // order whatever the bytes say. For 70, 10 and 40 the minimum is 10 and the second term is
    // max(10, min(70, 40)) = 40.
    c.Init(std::min({x, y, z}), std::max(std::min(x, y), std::min(std::max(x, y), z)), E);
    break;
  }
  }
}

// One operation on the face partitions.
void PasFace(Lecteur& in, std::vector<std::unique_ptr<FaceAvecPlace>>& f)
{
  // As for segments, the three may coincide, and a skipped operation leaves its mode byte for the
  // next step.
  CoupFac& c = **f[in.Octet() % kFaces];
  CoupFac const& a = **f[in.Octet() % kFaces];
  CoupFac const& b = **f[in.Octet() % kFaces];
  switch (in.Octet() % 12) {
  case 0: {
    XPoint3 const corners[4] = {in.Point(), in.Point(), in.Point(), in.Point()};
    c.InitCoup(corners, Plan(in));
    break;
  }
  case 1: {
    // Unlike the segment's three positions, these two are independent and need no order.
    std::int32_t const x = in.Position(), y = in.Position();
    c.InitCoin(x, y);
    break;
  }
  case 2:
    c.InitDemi(static_cast<std::int16_t>(in.Entre(0, 4)));
    break;
  case 3:
    if (&c != &a && &c != &b)
      c.GereFusion(a, b, in.Octet() % 2 ? kVI : kCA);
    break;
  case 4:
    if (&c != &a && &c != &b)
      c.FusionConcave(a, b);
    break;
  case 5:
    if (&c != &a)
      c.AjouterConcave(a);
    break;
  case 6:
    if (&c != &a)
      c.AjouterPA(a, in.Octet() % 2 ? kVI : kCA);
    break;
  case 7:
    c.Inverser();
    break;
  case 8:
    c.Simplifier();
    break;
  case 9: {
    std::int32_t const x = in.Position(), y = in.Position();
    c.EnleveAutourDe(x, y);
    break;
  }
  case 10:
    c.SetVraieTaille();
    break;
  default:
    c.Init(a);
    break;
  }
}

// Degenerate occluders in a fenced area: their cuts of a segment and a face must be well formed.
void PasOccluder(Lecteur& in, CoupSeg& seg, CoupFac& face, int step)
{
  // The area measures 256 to 8192 bytes, so a list of up to eight planes or points meets both
  // tight and ample room.
  EngineArea area(static_cast<std::size_t>(in.Entre(1, 32)) * 256);
  EqListe* list = area.Place<EqListe>();
  if (list == nullptr)
    return;
  // The list is told the size of the area between its guards, which is the limit its additions
  // must respect.
  list->Init(static_cast<std::uint32_t>(reinterpret_cast<char*>(area.End()) - reinterpret_cast<char*>(area.Start())),
             kCA);
  // The list's global answer: partly visible, so its members are asked.
  list->AjouteFixe(kPA);
  // Zero is allowed: the list is then handed an empty array, whose data pointer may be null.
  std::int32_t const n = in.Entre(0, 8);
  if (in.Octet() % 2 == 0) {
    std::vector<XPlan> planes;
    for (std::int32_t i = 0; i < n; ++i)
      planes.push_back(Plan(in));
    list->AjouteFac(n, planes.data());
  } else {
    std::vector<XPoint3> outline;
    for (std::int32_t i = 0; i < n; ++i)
      outline.push_back(in.Point());
    list->AjouteFaclipConcave(n, outline.data(), in.Octet() % 2 ? kVI : kCA);
  }
  // Checked once before any cutting, so that a write past the area while the list is built is told
  // apart from one made by a cut.
  if (!area.GuardsIntact())
    Casse("occluder wrote past its area", step);
  XPoint3 const pq[2] = {in.Point(), in.Point()};
  XPoint3 const corners[4] = {in.Point(), in.Point(), in.Point(), in.Point()};
  PCercle const arc = Cercle(in);
  // Each member cuts the same arc, segment and corners on its own, then the list does so as a
  // whole. The partitions are not reset in between, so each cut meets what the previous one left.
  for (EqPers* member = list->GetFirst(); member != nullptr; member = list->GetNext(member)) {
    member->Couper(arc, seg);
    VerifieSegment(seg, step);
    member->Couper(pq, seg);
    VerifieSegment(seg, step);
    member->Couper(corners, face);
    VerifieFace(face, step);
  }
  list->Couper(arc, seg);
  VerifieSegment(seg, step);
  list->Couper(pq, seg);
  VerifieSegment(seg, step);
  list->Couper(corners, face);
  VerifieFace(face, step);
  if (!area.GuardsIntact())
    Casse("occluder cut wrote past its area", step);
}

// Gives the overflow stores 16-byte alignment, which a plain vector of char would not promise.
struct alignas(16) Bloc {
  unsigned char octets[16];
};

}  // namespace

// The leading bytes set the sizes of the overflow stores and of each partition's room; the rest is
// the program. After each step all partitions are checked, so a failure is reported at the step
// that caused it.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
  // gBilanPers is global and outlives an input, so this comes before any engine object is made.
  gBilanPers.RAZGenerale();
  Lecteur in(data, size);

  // Overflow stores small enough that the program can fill them.
  std::int32_t const entrees = in.Entre(0, 6);
  // No entries means no store at all, not a store with an empty table; otherwise the size covers
  // one CoupSegM and the chosen number of entries.
  std::uint64_t const octetsSeg = entrees == 0 ? 0 : ArrondiSeize(sizeof(CoupSegM)) + CoupSegM::kTailleEntree * entrees;
  // The extra block rounds up and keeps the vector from being empty: 4000 bytes take 251 blocks,
  // or 4016 bytes.
  std::vector<Bloc> zoneSeg(octetsSeg / 16 + 1);
  CoupSeg::InitSurplu(octetsSeg == 0 ? nullptr : reinterpret_cast<char*>(zoneSeg.data()), octetsSeg);
  static constexpr std::array<std::uint64_t, 4> kOctetsFace = {0, 4000, 40000, 240000};
  std::uint64_t const octetsFace = kOctetsFace[in.Octet() % kOctetsFace.size()];
  std::vector<Bloc> zoneFace(octetsFace / 16 + 1);
  CoupFac::InitSurplu(octetsFace == 0 ? nullptr : reinterpret_cast<char*>(zoneFace.data()), octetsFace);

  {
    // The partitions live in an inner block so that they are gone before the stores, in which they
    // may hold entries, are detached.
    std::vector<std::unique_ptr<PartitionAvecPlace>> segments;
    for (int i = 0; i < kSegments; ++i)
      segments.push_back(std::make_unique<PartitionAvecPlace>(in.Entre(CoupSeg::kMinCoupure, 40)));
    std::vector<std::unique_ptr<FaceAvecPlace>> faces;
    // Rooms grow in steps of 32 above the minimum, up to 256 more.
    for (int i = 0; i < kFaces; ++i)
      faces.push_back(std::make_unique<FaceAvecPlace>(in.Entre(0, 8) * 32 + CoupFac::kMinMots));

    // The end of input is tested only between steps; a step that runs out midway finishes on zero
    // bytes.
    for (int step = 0; step < kMaxPas && !in.Fini(); ++step) {
      // Segments and faces each get two of the five values and occluders one.
      switch (in.Octet() % 5) {
      case 0:
      case 1:
        PasSegment(in, segments);
        break;
      case 2:
      case 3:
        PasFace(in, faces);
        break;
      default:
        // Works on the first segment and face themselves, so the cuts carry over into later steps.
        PasOccluder(in, **segments[0], **faces[0], step);
        break;
      }
      // Partitions the step did not touch are checked too, which catches a write that strayed into
      // another's room.
      for (auto const& s : segments) {
        VerifieSegment(**s, step);
        if (!s->GardesIntactes())
          Casse("segment partition wrote past its room", step);
      }
      for (auto const& f : faces) {
        VerifieFace(**f, step);
        if (!f->GardesIntactes())
          Casse("face partition wrote past its room", step);
      }
    }
  }
  // The stores are registered with the classes, not with an object, and their memory is freed on
  // return; without these calls the classes would keep pointers to it.
  CoupFac::InitSurplu(nullptr, 0);
  CoupSeg::InitSurplu(nullptr, 0);
  return 0;
}
