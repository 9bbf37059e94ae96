// The history replay of linear dimensions: two points, automatic, chained, radius and diameter.
#include "elements/drafting/CotationL.h"

#include "database/BaseDD.h"
#include "database/Historique.h"
#include "database/PntC.h"
#include "elements/drafting/Cercle.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "elements/drafting/InterBipServices.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The general message holding the default model of the spans an automatic dimension adds.
constexpr std::int16_t kModeleLineaire = 18;
// The flags of the elements an automatic dimension measures when its command does not take all.
constexpr std::uint32_t kMasqueRecherche = 0x87E2;
// The most distances asked of one element, and the fullest the sorted table may be before an insert.
constexpr std::int32_t kMaxParElement = 200;
constexpr std::int32_t kMaxAvantInsertion = 198;

// The points of the two-point and automatic commands: the normal, the two measured points or the
// fence's ends, and the position of the dimension line.
std::int16_t LirePointsLigne(Historique* h, BaseDD* base, XVecteur3& N, XPoint3& A, XPoint3& B, XPoint3& M)
{
  std::int16_t code = h->GetVec(&N, 1, base);
  code |= h->GetPt(&A, 2, base);
  code |= h->GetPt(&B, 3, base);
  code |= h->GetPt(&M, 4, base);
  return code;
}

// Whether the segment ab may meet the box lo-hi widened by margin on every side (slab test).
bool SegmentDansBoite(XPoint3 const& a, XPoint3 const& b, XPoint3 const& lo, XPoint3 const& hi, double margin)
{
  double t0 = 0.0, t1 = 1.0;
  const double from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
  const double low[3] = {lo.x - margin, lo.y - margin, lo.z - margin};
  const double high[3] = {hi.x + margin, hi.y + margin, hi.z + margin};
  for (int k = 0; k < 3; ++k) {
    const double d = to[k] - from[k];
    if (d == 0.0) {
      if (from[k] < low[k] || from[k] > high[k])
        return false;
      continue;
    }
    double u = (low[k] - from[k]) / d, v = (high[k] - from[k]) / d;
    if (u > v)
      std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1)
      return false;
  }
  return true;
}

// Where the line through m along d meets the plane through p perpendicular to d.
XPoint3 Pied(XPoint3 const& m, XVecteur3 const& d, XPoint3 const& p)
{
  return XPlan(p, d).Intersection(m, d);
}

}  // namespace

std::int16_t CotationL::ExecuteHisto(Historique* h)
{
  std::int16_t answer = -1;
  switch (h->GetNumFonction()) {
  case kDeuxPoints:
    answer = FCrCotationL(h);
    break;
  case kAuto:
  case kAutoSO:
  case kAutoGlobal:
  case kAutoBis:
  case kAutoBisSO:
    answer = FCrCotationLAuto(h);
    break;
  case kChaine:
  case kChaineCumulee:
    answer = FCrCotationLChaine(h);
    break;
  case kRayonInterne:
  case kDiametreInterne:
  case kRayonExterne:
  case kDiametreExterne:
    answer = FCrCotationLRadial(h);
    break;
  default:
    return -1;
  }
  if (answer == 0 && !IsCoherent())
    return -1;
  return answer;
}

std::int16_t CotationL::FCrCotationL(Historique* h)
{
  XVecteur3 N;
  XPoint3 A, B, M;
  const std::int16_t code = LirePointsLigne(h, fBase, N, A, B, M);
  if (A == B || !SetNbSousCot(std::max<std::uint32_t>(fNb, 1), h->GetTaille()))
    return -1;
  const XPoint3 F = M.PlusProcheD(A, B);
  const XVecteur3 V = M - F;
  fOrigine = A + V;
  fExtremite = B + V;
  fNormal = N;
  const double length = Distance(A, B);
  const double s = ((V ^ (B - A)) * N) >= 0 ? V.Norme() : -V.Norme();
  Init1(s, length, s, nullptr);
  return code;
}

std::int16_t CotationL::FCrCotationLAuto(Historique* h)
{
  XVecteur3 N;
  XPoint3 A, B, M;
  const std::int16_t code = LirePointsLigne(h, fBase, N, A, B, M);
  if (A == B)
    return -1;
  const std::uint32_t command = h->GetNumFonction();
  const bool every = command == kAuto || command == kAutoSO || command == kAutoTriple;
  const bool sansOuvertures = command == kAutoSO || command == kAutoBisSO;
  double table[kMaxParElement] = {};
  std::int32_t count = 0;
  InterBipServices* engine = InterBipRegistration::Get();
  const std::uint32_t elements = fBase && engine ? fBase->GetNbElem() : 0;
  auto mesure = [&](ElemBase* e) {
    if (!e || e->Is(elemflag::kKilled) || !(every || e->Is(kMasqueRecherche)))
      return;
    // The engine is asked only about a fence that reaches the element's box; a family head's
    // children may reach beyond it, so a head is always asked.
    XPoint3 lo, hi;
    if (e->GetIDFils() == 0 && e->GetEncombrement(&lo, &hi) != 0 && !SegmentDansBoite(A, B, lo, hi, 1.0))
      return;
    double found[kMaxParElement];
    std::int32_t n = sansOuvertures ? engine->FInterBipSO(e, A, B, found, kMaxParElement)
                                    : engine->FInterBip(e, A, B, found, kMaxParElement);
    n = std::clamp(n, 0, kMaxParElement);
    for (std::int32_t k = 0; k < n && count <= kMaxAvantInsertion; ++k)
      InserTab(found[k], table, count);
  };
  // An element the fence crosses has its box across the fence's plan box. The nearest-element
  // search visits, in id order as a walk over every element would, the elements whose box lies
  // within tol of a point on each axis, narrowed by the grid of element boxes: its exclusion test
  // measures each of them and keeps none.
  if (elements != 0) {
    XPoint3 centre = Milieu(A, B);
    const double half = std::max(std::fabs(B.x - A.x), std::fabs(B.y - A.y)) / 2 + 1.0;
    const double tol = std::max(half, std::fabs(B.z - A.z) / 2 + 1.0);
    fBase->ChercherUn(&centre, tol, 0, [&](ElemBase* e) {
      mesure(e);
      return true;
    });
  }
  if (fBase)
    fBase->Unlock();
  if (count < 2)
    return -1;
  if (command == kAutoGlobal) {
    table[1] = table[count - 1];
    count = 2;
  }
  XVecteur3 D = B - A;
  XVecteur3 toFirst = D;
  toFirst.Normer(table[0]);
  const XPoint3 P0 = A + toFirst;
  const XPoint3 F = Pied(M, D, P0);
  D.Limiter(1000);
  XVecteur3 W = D ^ N;
  W.Normer(1000);
  const double s = ((F - P0) * W) / 1000;
  const std::uint64_t history = h->GetTaille();
  const std::uint64_t used = std::uint64_t(TailleRecord(0)) + history;
  const std::uint64_t room = tailleMax > used ? (tailleMax - used) / kTailleSousCot : 0;
  const auto n = std::uint32_t(std::min<std::uint64_t>({std::uint64_t(count - 1), room, kMaxAuto}));
  if (n < 1 || !SetNbSousCot(n, history))
    return -1;
  fOrigine = F;
  fExtremite = F + D;
  fNormal = N;
  fLRap1F = s;
  for (std::uint32_t i = 1; i <= n; ++i) {
    SousCotL span = Span(i);
    span.longueur = std::rint((table[i] - table[i - 1]) / 10) * 10;
    span.rappel = s;
    span.decalage = XPoint2();
    if (span.modele[0] == '\0')
      CopieModele(span.modele, GetKuvMessage(kModeleLineaire));
    PutSpan(i, span);
  }
  Modified();
  taille = std::uint32_t(TailleRecord(n) + history);
  return code;
}

std::int16_t CotationL::FCrCotationLChaine(Historique* h)
{
  const std::uint32_t k = h->GetNbPntC();
  // The points are the normal, the direction, the measured points and the line's position: a
  // chain needs two measured points at least.
  if (k < 5)
    return -1;
  const std::uint32_t m = k - 3;
  XVecteur3 N, D0;
  XPoint3 M;
  std::int16_t code = h->GetVec(&N, 1, fBase);
  code |= h->GetVec(&D0, 2, fBase);
  code |= h->GetPt(&M, k, fBase);
  std::vector<XPoint3> P(m);
  for (std::uint32_t j = 0; j < m; ++j)
    code |= h->GetPt(&P[j], j + 3, fBase);
  XVecteur3 delta = P[m - 1] - P[0];
  delta.Limiter(1000);
  D0.Limiter(1000);
  XVecteur3 D = D0;
  D.Normer((D0 * delta) >= 0 ? 1000.0 : -1000.0);
  if (D.EstVide() || !SetNbSousCot(m - 1, h->GetTaille()))
    return -1;
  const XPoint3 F1 = Pied(M, D, P[0]);
  fOrigine = F1;
  fExtremite = F1 + D;
  fNormal = N;
  XVecteur3 W = D ^ N;
  W.Normer(1000);
  XPoint3 previous = F1;
  for (std::uint32_t j = 0; j < m; ++j) {
    const XPoint3 Fj = Pied(M, D, P[j]);
    const double s = ((Fj - P[j]) * W) / 1000;
    if (j == 0) {
      fLRap1F = s;
    } else {
      SousCotL span = Span(j);
      span.longueur = std::rint(((Fj - previous) * D) / 1000);
      span.rappel = s;
      span.decalage = XPoint2();
      PutSpan(j, span);
    }
    previous = Fj;
  }
  Modified();
  taille = std::uint32_t(TailleRecord(fNb) + h->GetTaille());
  return code;
}

std::int16_t CotationL::FCrCotationLRadial(Historique* h)
{
  XVecteur3 N;
  PntC onArc;
  XPoint3 P2, P3;
  std::int16_t code = h->GetVec(&N, 1, fBase);
  code |= h->GetPntC(&onArc, 2);
  code |= h->GetPt(&P2, 2, fBase);
  code |= h->GetPt(&P3, 3, fBase);
  // The point must name an arc: any other kind read as one would be misread.
  ElemBase* e = onArc.GetId1() != 0 ? Element(onArc.GetId1()) : nullptr;
  if (!e || e->GetType() != elemtype::kCercle || P2 == P3)
    return -1;
  const auto* arc = static_cast<const Cercle*>(e);
  const XPoint3 K = arc->GetCentre();
  const double R = arc->GetRayon();
  if (!(R > 0) || !std::isfinite(R) || !SetNbSousCot(std::max<std::uint32_t>(fNb, 1), h->GetTaille()))
    return -1;
  const std::uint32_t command = h->GetNumFonction();
  const bool diameter = command == kDiametreInterne || command == kDiametreExterne;
  double r = R;
  if (command == kRayonInterne || command == kDiametreInterne) {
    XVecteur3 toArc = P2 - K;
    toArc.Normer(R);
    r = Distance(K + toArc, K);
  }
  XVecteur3 back = P3 - K;
  back.Normer(r);
  fOrigine = diameter ? K - back : K;
  fExtremite = P3;
  fNormal = N;
  const double length = diameter ? 2 * r : r;
  if (command == kRayonExterne || command == kDiametreExterne) {
    const XPoint2 offset(Distance(P3, fOrigine) - length / 2, 0);
    Init1(1, length, 0, &offset);
  } else {
    Init1(1, length, 0, nullptr);
  }
  return code;
}
