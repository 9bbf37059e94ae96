// Drawing of eight-corner solids: wall blocks and openings with their working-plane cut, the quick
// box of accessories, and boxes clipped by the screen volume only.
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "drawing/BlocTrace.h"
#include "foundation/Fontes.h"
#include "foundation/Numeric.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Six cut segments and twelve edges.
constexpr std::uint32_t kEntreesBloc = BlocTrace::kNbSegGreen + BlocTrace::kNbAretes;
constexpr auto& kAretes = BlocTrace::kAretes;
// Every projection kind draws a segment with at most this many points.
constexpr std::int32_t kPointsSegment = 10;

// One segment of a block: its model ends, its device ends and its colour.
struct EntreeBloc {
  XPoint3 debut;
  XPoint3 fin;
  std::int16_t dx0 = 0;
  std::int16_t dy0 = 0;
  std::int16_t dx1 = 0;
  std::int16_t dy1 = 0;
  std::uint32_t couleur = 0;
};

std::uint32_t CouleurPreference(bool selection)
{
  if (!gPref)
    return ColorFromClut(0);
  return selection ? std::uint32_t(gPref->fCouleurSelection) : std::uint32_t(gPref->fCouleurPlanTravail);
}

bool DansDevice(double v)
{
  return v >= -kLimiteDevice && v <= kLimiteDevice;
}

// Clips the device segment PQ to the device range, P inside it: Q moves to where the segment
// leaves the range.
void RamenerDansDevice(double px, double py, double& qx, double& qy)
{
  double t = 1.0;
  auto limiter = [&t](double p, double q) {
    if (q > kLimiteDevice)
      t = std::min(t, (kLimiteDevice - p) / (q - p));
    else if (q < -kLimiteDevice)
      t = std::min(t, (-kLimiteDevice - p) / (q - p));
  };
  limiter(px, qx);
  limiter(py, qy);
  qx = px + (qx - px) * t;
  qy = py + (qy - py) * t;
}

}  // namespace

void TDessin::DrawBloc(BlocTrace const& bloc)
{
  const std::uint32_t type = GetLineType();
  const std::int32_t epaisseur = GetWidth();
  const std::uint32_t couleurPlume = GetColor();
  const std::uint32_t flag = bloc.GetFlagElem();

  std::array<EntreeBloc, kEntreesBloc> table;
  const std::uint32_t couleurCoupe =
      bloc.IsBoite() ? couleurPlume : CouleurPreference((flag & elemflag::kSelected) != 0);
  for (EntreeBloc& e : table)
    e.couleur = couleurCoupe;

  XPoint3 debuts[BlocTrace::kNbSegGreen];
  XPoint3 fins[BlocTrace::kNbSegGreen];
  const std::uint32_t nbCoupe =
      std::min(std::uint32_t(std::max(bloc.GetSegGreen(this, debuts, fins), 0)), BlocTrace::kNbSegGreen);
  std::uint32_t n = 0;
  for (; n < nbCoupe; ++n) {
    table[n].debut = debuts[n];
    table[n].fin = fins[n];
  }

  if (fTypeClip != kClipSection) {
    std::uint32_t de[BlocTrace::kNbAretes];
    std::uint32_t a[BlocTrace::kNbAretes];
    std::uint32_t nbAretes = 0;
    if ((flag & elemflag::kSimplified) != 0) {
      for (const auto& arete : kAretes) {
        de[nbAretes] = arete[0];
        a[nbAretes++] = arete[1];
      }
    } else {
      nbAretes = std::min(bloc.GetSegIndice(de, a), BlocTrace::kNbAretes);
    }
    for (std::uint32_t i = 0; i < nbAretes; ++i, ++n) {
      bloc.GetPt8(&table[n].debut, de[i] & 7);
      bloc.GetPt8(&table[n].fin, a[i] & 7);
      table[n].couleur = couleurPlume;
    }
  }

  std::array<bool, kEntreesBloc> trace{};
  for (std::uint32_t i = 0; i < n; ++i) {
    EntreeBloc& e = table[i];
    if (fClipCourant && fClip) {
      XPoint3 morceau[2];
      if (fClip->CouperSeg(*fClipCourant, e.debut, e.fin, morceau, 1) != 1)
        continue;
      e.debut = morceau[0];
      e.fin = morceau[1];
    }
    const XPoint2 p0 = Projette(e.debut);
    const XPoint2 p1 = Projette(e.fin);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const bool dedans0 = UserToDeviceCoord(p0.x, p0.y, &x0, &y0) == 0;
    const bool dedans1 = UserToDeviceCoord(p1.x, p1.y, &x1, &y1) == 0;
    if (!dedans0 && !dedans1)
      continue;
    // An end off the device range is brought back to where the line leaves it.
    if (!dedans1)
      RamenerDansDevice(x0, y0, x1, y1);
    else if (!dedans0)
      RamenerDansDevice(x1, y1, x0, y0);
    if (!DansDevice(x0) || !DansDevice(y0) || !DansDevice(x1) || !DansDevice(y1))
      continue;
    e.dx0 = std::int16_t(arrondit(x0));
    e.dy0 = std::int16_t(arrondit(y0));
    e.dx1 = std::int16_t(arrondit(x1));
    e.dy1 = std::int16_t(arrondit(y1));
    if (e.dx0 == e.dx1 && e.dy0 == e.dy1)
      continue;
    bool deja = false;
    for (std::uint32_t j = 0; j < i && !deja; ++j) {
      const EntreeBloc& f = table[j];
      deja = trace[j] && ((f.dx0 == e.dx0 && f.dy0 == e.dy0 && f.dx1 == e.dx1 && f.dy1 == e.dy1) ||
                          (f.dx0 == e.dx1 && f.dy0 == e.dy1 && f.dx1 == e.dx0 && f.dy1 == e.dy0));
    }
    if (deja)
      continue;
    trace[i] = true;
    StartPath();
    SelectPen(0, 0, e.couleur);
    MoveToRc(e.dx0, e.dy0);
    LineToRc(e.dx1, e.dy1);
    EndPath();
  }
  SelectPen(type, std::uint32_t(epaisseur), couleurPlume);
}

void TDessin::DrawFastBloc(BlocTrace const& bloc)
{
  XPoint3 coins[8];
  for (std::uint32_t i = 0; i < 8; ++i)
    bloc.GetPt8(&coins[i], i);
  DrawFastBloc(coins);
}

void TDessin::DrawFastBloc(XPoint3 const (&coins)[8])
{
  const std::size_t nb = IsProjVerticale() ? 4 : kAretes.size();
  for (std::size_t i = 0; i < nb; ++i)
    DrawSeg(coins[kAretes[i][0]], coins[kAretes[i][1]], 1);
}

void TDessin::DrawOptBlocTrav(XPoint3 const* coins)
{
  XPoint2 debuts[kAretes.size()];
  XPoint2 fins[kAretes.size()];
  XPoint3 debuts3[kAretes.size()];
  XPoint3 fins3[kAretes.size()];
  std::int32_t n = 0;
  for (const auto& arete : kAretes)
    AddBufDrawOptBlocTrav(debuts, fins, debuts3, fins3, n, coins[arete[0]], coins[arete[1]]);
  StartPath();
  for (std::int32_t i = 0; i < n; ++i)
    DrawSegTrav(debuts3[i], fins3[i]);
  EndPath();
}

void TDessin::AddBufDrawOptBlocTrav(XPoint2* debuts, XPoint2* fins, XPoint3* debuts3, XPoint3* fins3,
                                    std::int32_t& n, XPoint3 const& A, XPoint3 const& B)
{
  if (A == B)
    return;
  const XPoint2 a = Projette(A);
  const XPoint2 b = Projette(B);
  for (std::int32_t i = 0; i < n; ++i)
    if ((debuts[i] == a && fins[i] == b) || (debuts[i] == b && fins[i] == a))
      return;
  debuts[n] = a;
  fins[n] = b;
  debuts3[n] = A;
  fins3[n] = B;
  ++n;
}

void TDessin::DrawSegTrav(XPoint3 const& A, XPoint3 const& B)
{
  DrawSegCoupe(A, B, fClipCourant ? std::optional<ListeClip>(ListeClip::Ecran) : std::nullopt, 1);
}

std::span<const XPoint2> TDessin::ProjeterSegCoupe(XPoint3 const& A, XPoint3 const& B, std::optional<ListeClip> liste)
{
  // Kept between segments: zeroing ten points for each took as long as projecting and mapping its
  // two ends. The projection writes every point it answers before they are read.
  static thread_local XPoint2 points[kPointsSegment];
  std::int32_t n = 0;
  if (liste && fClip) {
    XPoint3 morceau[2] = {A, B};
    if (fClip->CouperSeg(*liste, A, B, morceau, 1) != 1)
      return {};
    n = fProj->Projetter(morceau[0], morceau[1], points, kPointsSegment);
  } else {
    // Projected where they lie: a copy would read back at once what the caller has just written
    // coordinate by coordinate, which stalls the processor.
    n = fProj->Projetter(A, B, points, kPointsSegment);
  }
  return std::span<const XPoint2>(points, static_cast<std::size_t>(std::max(n, 0)));
}

void TDessin::DrawSegCoupe(XPoint3 const& A, XPoint3 const& B, std::optional<ListeClip> liste, std::uint8_t force)
{
  TracerProjete(ProjeterSegCoupe(A, B, liste), force);
}

void TDessin::TracerProjete(std::span<const XPoint2> points, std::uint8_t force)
{
  if (points.empty())
    return;
  MoveTo2(points[0].x, points[0].y, force);
  for (std::size_t i = 1; i < points.size(); ++i)
    LineTo2(points[i].x, points[i].y);
}
