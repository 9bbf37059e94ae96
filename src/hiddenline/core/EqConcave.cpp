// The concave occluder and its construction from an outline.
#include "hiddenline/core/EqConcave.h"

#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PersObj.h"

namespace {

// Decides what a planar outline covers by splitting it into one convex piece per edge and counting
// how many pieces cover the thing asked about. The pieces lie one after another in memory behind
// the occluder, so adding one means building it at the free end, marking it in fPendant and
// letting AjouteLeSuivant commit it. Questions walk the pieces through Parity and cuts walk them
// through CutByPieces, both starting from fDefaut. SetVue must therefore have run before a
// question or a cut is made.
void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PMasque", "EqConcave");
}

}  // namespace

void EqConcave::SetVue(std::int32_t view, std::int32_t defaut)
{
  fVue = view;
  fDefaut = defaut;
}

void EqConcave::Init(std::int32_t n, XPoint3 const* outline, std::int32_t code)
{
  EqPers::Init();
  fPendant = nullptr;
  SetVue(EqListe::Complement(code), code);
  // Room for the whole outline is asked before the first piece, 216 per point, so 4 points ask for
  // 864. On refusal no piece is added and the questions answer `code`.
  if (n <= 0 || IsNotTailleDispo(kParPoint * static_cast<std::uint32_t>(n))) {
    Anomaly(0, 40);
    return;
  }
  XVecteur3 const normal = GetNormal(outline, n);
  if (normal.EstVide()) {
    Anomaly(0, 45);
    return;
  }
  // Direction in which the half-strips extend from their edges, taken across the normal so that it
  // lies in the plane of the outline.
  XVecteur3 const side = normal.GetOrtho();
  for (std::int32_t i = 0; i < n; ++i)
    AjouteFaceContour(outline[i], outline[(i + 1) % n], normal, side);
}

void EqConcave::Init(EqConcave const& src)
{
  EqPers::Init();
  fPendant = nullptr;
  SetVue(src.fVue, EqListe::Complement(src.fVue));
  // On an empty source GetFirst reports anomaly 51 and returns null, so the copy ends without
  // pieces.
  for (EqPers* piece = src.GetFirst(); piece; piece = src.GetNext(piece))
    Ajoute(*piece);
}

EqPers* EqConcave::Copie(void* place, std::uint32_t room, void const* end) const
{
  EqConcave* copy = PlaceCopie<EqConcave>(place, room, end);
  if (copy)
    copy->Init(*this);
  return copy;
}

void EqConcave::AddPiece(XPoint3 const& p, XPoint3 const& q, XPlan face, XPlan side1, XPlan side2,
                         XVecteur3 const& w)
{
  // An edge whose face runs along w bounds no strip towards w, so it gives no piece and does not
  // count in the parity.
  if (face.Voir(w) == kPA)
    return;
  face.MakeVisi(w);
  // Each side plane is turned towards the other end of the edge, which puts the space between p
  // and q on the visible side of both.
  side1.MakeVisi(q);
  side2.MakeVisi(p);
  XPlan const planes[] = {face, side1, side2};
  AjouteEqFaceC(Milieu(p, q), 3, planes);
}

void EqConcave::AjouteFaceContour(XPoint3 const& p, XPoint3 const& q, XPoint3 const& apex, XVecteur3 const& w)
{
  if (p == q)
    return;
  XPlan face, side1, side2;
  face.Init(p, q, apex);
  side1.Init(p, apex, w);
  side2.Init(q, apex, w);
  AddPiece(p, q, face, side1, side2, w);
}

void EqConcave::AjouteFaceContour(XPoint3 const& p, XPoint3 const& q, XVecteur3 const& d, XVecteur3 const& w)
{
  if (p == q)
    return;
  XPlan face, side1, side2;
  face.Init(p, q, d);
  side1.Init(p, w, d);
  side2.Init(q, w, d);
  AddPiece(p, q, face, side1, side2, w);
}

void EqConcave::AjouteEqFaceC(XPoint3 const& centre, std::int32_t n, XPlan const* planes)
{
  fPendant = nullptr;
  // Both measures must fit: the size counted against the capacity, and the real bytes including
  // the planes stored with the piece.
  if (!APlace(EqFaceC::EvalueTaille(n), Octets<EqFaceC>() + Faclip::OctetsPlans(n))) {
    Anomaly(628, 120);
    return;
  }
  auto* piece = PlacerSuivant<EqFaceC>(EqFaceC::EvalueTaille(n));
  piece->Init(centre, n, planes);
  fPendant = piece;
  AjouteLeSuivant();
}

void EqConcave::AjouteLeSuivant()
{
  EqPers* piece = fPendant;
  fPendant = nullptr;
  // A piece that does not start exactly at the free end would break the walk from piece to piece,
  // so it is dropped here without a report.
  if (!piece || reinterpret_cast<std::byte*>(piece) != GetSuivant())
    return;
  if (piece->EstVide()) {
    Anomaly(55, 140);
    return;
  }
  if (!Engager(*piece, false)) {
    Anomaly(54, 145);
    return;
  }
  ++fNb;
}

void EqConcave::Ajoute(EqPers const& piece)
{
  fPendant = nullptr;
  if (piece.EstVide()) {
    Anomaly(53, 160);
    return;
  }
  auto& source = const_cast<EqPers&>(piece);
  // Room is checked first because the copy is built directly in its final place, right after the
  // last piece.
  EqPers* copy = IsNotTailleDispo(source.GetTaille()) || GetOctetsDispo() < source.GetOctets()
                     ? nullptr
                     : piece.Copie(GetSuivant(), GetTailleDispo(), GetFinZone());
  if (!copy) {
    Anomaly(52, 165);
    return;
  }
  fPendant = copy;
  AjouteLeSuivant();
}

EqPers* EqConcave::GetFirst() const
{
  if (fNb == 0) {
    Anomaly(51, 180);
    return nullptr;
  }
  return reinterpret_cast<EqPers*>(const_cast<EqConcave*>(this)->GetSuite(Octets<EqConcave>()));
}

EqPers* EqConcave::GetNext(EqPers const* piece) const
{
  return reinterpret_cast<EqPers*>(SuivantDe(*piece));
}

void EqConcave::CalculTaille()
{
  SetTaillesSuite(kTaille, Octets<EqConcave>(), fNb);
  // Past its capacity the occluder keeps its true size, so that nothing is appended over its pieces.
  if (GetTaille() > GetTailleMax())
    Anomaly(870, 200);
}

// Even-odd: a piece answering '__CA' (the thing lies within it) toggles the answer.
template <class Ask>
std::int32_t EqConcave::Parity(Ask&& ask) const
{
  std::int32_t answer = fDefaut;
  if (fNb == 0)
    return answer;
  for (EqPers* piece = GetFirst(); piece; piece = GetNext(piece)) {
    std::int32_t const s = ask(*piece);
    // A partly covered thing has no single parity, so the first kPA ends the count.
    if (s == kPA)
      return kPA;
    // With default kVI, pieces answering kCA, kVI, kCA take the answer through kCA, kCA, kVI: two
    // covers, hence outside.
    if (s == kCA)
      answer = answer == kCA ? kVI : kCA;
  }
  return answer;
}

std::int32_t EqConcave::Voir(Envelope const& e) const
{
  return Parity([&](EqPers const& piece) { return piece.Voir(e); });
}

std::int32_t EqConcave::VoirP(XPoint3 const& p) const
{
  return Parity([&](EqPers const& piece) { return piece.VoirP(p); });
}

std::int32_t EqConcave::Voir4P(XPoint3 const* p) const
{
  return Parity([&](EqPers const& piece) { return piece.Voir4P(p); });
}

std::int32_t EqConcave::VoirNP(std::int32_t n, XPoint3 const* p) const
{
  return Parity([&](EqPers const& piece) { return piece.VoirNP(n, p); });
}

std::int32_t EqConcave::VoirB(XPoint3 const* pq) const
{
  return Parity([&](EqPers const& piece) { return piece.VoirB(pq); });
}

std::int32_t EqConcave::VoirC(PCercle const& c) const
{
  return Parity([&](EqPers const& piece) { return piece.VoirC(c); });
}

template <class Temp, class Part, class Cut>
void EqConcave::CutByPieces(Part& out, Cut&& cut) const
{
  // With no piece the whole thing keeps the default, as in Parity; otherwise the cuts are merged
  // into it in list order.
  out.Init(fDefaut);
  if (fNb == 0)
    return;
  Temp part;
  for (EqPers* piece = GetFirst(); piece; piece = GetNext(piece)) {
    cut(*piece, part);
    out.AjouterConcave(part);
  }
}

void EqConcave::Couper(XPoint3 const* pq, CoupSeg& out) const
{
  CutByPieces<CoupSegE>(out, [&](EqPers const& piece, CoupSeg& part) { piece.Couper(pq, part); });
}

void EqConcave::Couper(PCercle const& c, CoupSeg& out) const
{
  CutByPieces<CoupSegE>(out, [&](EqPers const& piece, CoupSeg& part) { piece.Couper(c, part); });
}

void EqConcave::Couper(XPoint3 const* corners, CoupFac& out) const
{
  CutByPieces<CoupFacE2>(out, [&](EqPers const& piece, CoupFac& part) { piece.Couper(corners, part); });
}

void EqConcave::PartVisible(PersObj& object)
{
  object.PartVisible(*this);
}

bool EqConcave::PartVisibleVu(PersObj& object, Envelope const& vu)
{
  return object.PartVisibleVu(*this, vu);
}
