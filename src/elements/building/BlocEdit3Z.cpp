// The heights of a wall block's top edited at three vertical edges, the top fitted through them.
#include "elements/building/Bloc.h"

#include "elements/building/BlocHauteursDialog.h"
#include "foundation/XPlan.h"

#include <cmath>

std::int16_t Bloc::Edit3Z(TKuvDoc* doc, std::int16_t e1, std::int16_t e2, std::int16_t e3)
{
  const std::int16_t edges[3] = {e1, e2, e3};
  for (std::int16_t e : edges)
    if (e < 0 || e > 3)
      return 0;
  BlocHauteursDialog* dialog = BlocHauteursDialogRegistration::Get();
  if (dialog == nullptr)
    return 0;
  double heights[3];
  for (int k = 0; k < 3; ++k)
    heights[k] = GetPtHaut(static_cast<std::uint32_t>(edges[k])).z;
  if (dialog->EditHauteurs(doc, heights) == 0)
    return 0;
  // Each edited corner slides along its vertical edge to its height.
  XPoint3 corners[3];
  for (int k = 0; k < 3; ++k) {
    const XPoint3 b = GetPtBas(static_cast<std::uint32_t>(edges[k]));
    const XPoint3 t = GetPtHaut(static_cast<std::uint32_t>(edges[k]));
    const XVecteur3 up = t - b;
    if (!std::isfinite(heights[k]) || std::fabs(up.z) < 1e-9)
      return 0;
    corners[k] = b + up * ((heights[k] - b.z) / up.z);
  }
  const XPlan plane(corners[0], corners[1], corners[2]);
  if (plane.GetNormal().Norme() == 0.0)
    return 0;
  XPoint3 bottom[4];
  XPoint3 top[4];
  GetPtBasHaut(bottom, top);
  XPoint3 fitted[4];
  for (std::uint32_t i = 0; i < 4; ++i)
    if (!Croise(bottom[i], top[i] - bottom[i], plane, fitted[i]))
      return 0;
  const XPoint3 kept[4] = {StoredHaut(0), StoredHaut(1), StoredHaut(2), StoredHaut(3)};
  for (std::uint32_t i = 0; i < 4; ++i)
    SetPtHaut(fitted[i], i);
  if (!IsCoherent()) {
    for (std::uint32_t i = 0; i < 4; ++i)
      fHaut[i] = kept[i];
    return 0;
  }
  Modified();
  return 1;
}
