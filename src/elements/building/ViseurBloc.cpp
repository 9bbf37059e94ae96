// The pick volume's answers for a wall block: face by face, after its bounding box.
#include "elements/building/Bloc.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/Viseur.h"

namespace {

// The four corners of face index k (0 bottom, 1 to 4 lateral faces 0 to 3, 5 top).
struct Face {
  XPoint3 coins[4];
};

Face FaceDe(Bloc const& b, std::int32_t k)
{
  PFace4 outline;
  b.Contour1Face(outline, k);
  Face f;
  for (std::int32_t i = 0; i < 4; ++i)
    f.coins[i] = outline.GetPoint(i);
  return f;
}

}  // namespace

bool Bloc::IsInSight(Viseur& sight)
{
  XPoint3 min;
  XPoint3 max;
  if (GetEncombrement(&min, &max) == 0)
    return false;
  Envelope box;
  box.InitMinMax(min, max);
  if (!sight.IsInSight(box))
    return false;
  for (std::int32_t k = 0; k < 6; ++k)
    if (sight.IsInSight(FaceDe(*this, k).coins))
      return true;
  return false;
}

XPoint3 Bloc::GetPointProche(Viseur& sight)
{
  XPoint3 best = sight.GetPointProche(FaceDe(*this, 0).coins);
  double lateral = sight.DistanceLat(best);
  for (std::int32_t k = 1; k < 6; ++k) {
    XPoint3 const p = sight.GetPointProche(FaceDe(*this, k).coins);
    double const d = sight.DistanceLat(p);
    if (d < lateral) {
      best = p;
      lateral = d;
    }
  }
  return best;
}

double Bloc::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(GetPointProche(sight)); }
double Bloc::DistanceLat(Viseur& sight) { return sight.DistanceLat(GetPointProche(sight)); }
