// The element base's drawing services answered by a view's drawing.
#include "drawing/DessinServicesTDessin.h"

#include "drawing/TDessin.h"

#include <cmath>

namespace {

// The corners of face f of an eight-corner solid: lateral faces 0 to 3, then bottom and top.
std::array<std::uint32_t, 4> CoinsFace(std::uint32_t f)
{
  // Corners run around the face, so neighbours in the array, and the last with the first, share an
  // edge; GetSegGreen depends on it. Face 3 gives 3, 0, 4, 7, the modulo wrapping to corner 0.
  if (f < 4)
    return {f, (f + 1) % 4, (f + 1) % 4 + 4, f + 4};
  if (f == 4)
    return {0, 1, 2, 3};
  return {4, 5, 6, 7};
}

class DessinTDessin : public DessinServices {
public:
  bool UseOpenGL(TDessin* d) override { return d->UseOpenGL() != 0; }
  void BeginDrawing(TDessin* d, std::uint8_t full) override { d->BeginDrawing(full); }
  void EndDrawing(TDessin* d, BaseDD* base) override { d->EndDrawing(base); }
  std::int16_t SetWrMode(TDessin* d, std::int16_t mode) override { return d->SetWrMode(mode); }
  void SelectPen(TDessin* d, std::uint32_t lineType, std::uint32_t width, std::uint32_t colour) override
  {
    d->SelectPen(lineType, width, colour);
  }
  // Every path starts its dash pattern at its first point: there is nothing to restart.
  void RestartDash(TDessin*) override {}
  void DrawMarker(TDessin* d, XPoint3 const* p, int kind, std::uint32_t colour) override
  {
    d->DrawMarker(p, kind, colour);
  }
  void DrawBox(TDessin* d, XPoint3 const& min, XPoint3 const& max) override
  {
    BoiteBloc boite(min, max);
    d->DrawBloc(boite);
  }
  void GetPlanTravail(TDessin* d, XPoint3& origin, XVecteur3& normal) override { d->GetPlanTravail(origin, normal); }
  // BaseDD::CompileReticuleGL sets the overlay flag around its draw callback, so this is true
  // while feedback is recorded.
  bool IsDirectMode(TDessin* d) override { return d->IsOverlayGL() != 0; }
  ProcDessin* GetProcDessin(TDessin* d) override { return d->GetProcDessin(); }
};

}  // namespace

BoiteBloc::BoiteBloc(XPoint3 const& a, XPoint3 const& b)
  : fCoins{XPoint3(a.x, a.y, a.z), XPoint3(a.x, b.y, a.z), XPoint3(b.x, b.y, a.z), XPoint3(b.x, a.y, a.z),
           XPoint3(a.x, a.y, b.z), XPoint3(a.x, b.y, b.z), XPoint3(b.x, b.y, b.z), XPoint3(b.x, a.y, b.z)}
{
}

std::int16_t BoiteBloc::GetPt8(XPoint3* p, std::uint32_t n) const
{
  // An index past the last corner answers -1 and leaves *p untouched.
  if (n >= fCoins.size())
    return -1;
  *p = fCoins[n];
  return 0;
}

std::uint32_t BoiteBloc::GetSegIndice(std::uint32_t* from, std::uint32_t* to) const
{
  std::uint32_t n = 0;
  for (const auto& arete : kAretes) {
    from[n] = arete[0];
    to[n++] = arete[1];
  }
  return n;
}

// Walks each face's edges and keeps the points where they meet the working plane. dp and dq are
// signed distances scaled by the normal's length, which cancels in the ratio: 2 and -6 put the
// point a quarter of the way from p to q.
std::int32_t BoiteBloc::GetSegGreen(TDessin* d, XPoint3* from, XPoint3* to) const
{
  XPoint3 origine;
  XVecteur3 normale;
  d->GetPlanTravail(origine, normale);
  std::int32_t n = 0;
  for (std::uint32_t f = 0; f < kNbSegGreen; ++f) {
    const std::array<std::uint32_t, 4> coins = CoinsFace(f);
    XPoint3 points[4];
    std::uint32_t nb = 0;
    // A third point means the face lies in the plane; the loop stops there and the face gives no
    // segment.
    for (std::uint32_t k = 0; k < 4 && nb <= 2; ++k) {
      XPoint3 const& p = fCoins[coins[k]];
      XPoint3 const& q = fCoins[coins[(k + 1) % 4]];
      const double dp = (p - origine) * normale;
      const double dq = (q - origine) * normale;
      // A corner on the plane counts only as the start of an edge; as the end of one, its zero dq
      // fails both sign tests, so it is not stored twice.
      if (dp == 0)
        points[nb++] = p;
      else if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0))
        points[nb++] = p + (q - p) * (dp / (dp - dq));
    }
    if (nb == 2 && points[0] != points[1]) {
      from[n] = points[0];
      to[n++] = points[1];
    }
  }
  return n;
}

DessinServices* RegisterDessinServices()
{
  // Static, because the registration keeps a pointer to it.
  static DessinTDessin services;
  return DessinRegistration::Set(&services);
}
