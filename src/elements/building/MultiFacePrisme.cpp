// The mesh of the mesh tool's history: a gable-shaped prism standing on the segment between two picks.
#include "elements/building/MultiFace.h"

#include "database/Historique.h"

#include <cmath>

namespace {

bool Fini(XPoint3 const& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The points of the prism: A, B and the apex C, then the same moved back by the depth.
constexpr std::uint32_t kSegments[MultiFace::kPrismeSegments][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                                                                     {5, 3}, {0, 3}, {1, 4}, {2, 5}};
constexpr std::uint32_t kTriangles[MultiFace::kPrismeTriangles][3] = {{0, 2, 1}, {3, 4, 5}};
constexpr std::uint32_t kQuadrilateres[MultiFace::kPrismeQuadrilateres][4] = {{0, 1, 4, 3}, {1, 2, 5, 4},
                                                                              {2, 0, 3, 5}};

}  // namespace

std::int16_t MultiFace::Prisme(Historique* h)
{
  // The record was made for the prism's counts; any other mesh would have its history overwritten.
  if (fNbPoint != kPrismePoints || fNbSegment != kPrismeSegments || fNbFacette3 != kPrismeTriangles ||
      fNbFacette4 != kPrismeQuadrilateres)
    return -1;
  XPoint3 a, b;
  double length = 0;
  std::int16_t code = h->GetPt(&a, 1, fBase);
  code |= h->GetPt(&b, 2, fBase);
  code |= h->GetParam(&length, 1);
  if (code != 0)
    return code;
  XVecteur3 along = b - a;
  if (!Fini(a) || !Fini(b) || !(along.Norme() >= kPrismeBaseMinimale) || !std::isfinite(along.Norme()) ||
      !(length >= kPrismeBaseMinimale) || !std::isfinite(length))
    return -1;
  along.Normer(1.0);
  // The apex rises in the vertical plane through the picks, square to their segment; picks one
  // above the other lean it towards +x instead.
  XVecteur3 up = XVecteur3(0, 0, 1) - along * along.z;
  if (up.Norme() < 1e-9)
    up = XVecteur3(1, 0, 0) - along * along.x;
  up.Normer(length);
  // The depth runs square to the gable, to the left of the way from the first pick to the second.
  XVecteur3 depth = up ^ along;
  depth.Normer(length);
  const XPoint3 apex = a + (b - a) / 2.0 + up;
  const XPoint3 points[kPrismePoints] = {a, b, apex, a + depth, b + depth, apex + depth};
  for (std::uint32_t i = 0; i < kPrismePoints; ++i)
    SetPoint(i, points[i]);
  for (std::uint32_t i = 0; i < kPrismeSegments; ++i)
    SetSegment(i, kSegments[i][0], kSegments[i][1]);
  for (std::uint32_t i = 0; i < kPrismeTriangles; ++i)
    SetFacette3(i, kTriangles[i][0], kTriangles[i][1], kTriangles[i][2]);
  for (std::uint32_t i = 0; i < kPrismeQuadrilateres; ++i)
    SetFacette4(i, kQuadrilateres[i][0], kQuadrilateres[i][1], kQuadrilateres[i][2], kQuadrilateres[i][3]);
  Modified();
  CalculEncombrement();
  return 0;
}
