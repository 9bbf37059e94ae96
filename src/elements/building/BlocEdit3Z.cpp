// The heights of a wall block's top edited at three vertical edges, the top fitted through them.
#include "elements/building/Bloc.h"

#include "database/BaseDD.h"
#include "elements/building/BlocHauteursDialog.h"
#include "foundation/Messages.h"
#include "foundation/XPlan.h"

#include <cmath>

namespace {

// Told when the typed heights would give a block that folds onto itself.
constexpr std::int16_t kMsgHauteursIncoherentes = 560;

// Slides the top corners of edges e along their edges to the lengths, then fits the fourth top
// corner onto the plane through the three. False when a length or an edge gives no plane or the
// block would not be coherent; geo may then be half changed.
bool PoseHauteurs(BlocGeo& geo, const std::int16_t (&e)[3], const XVecteur3 (&edges)[3], const double (&lengths)[3])
{
  XPoint3 tops[3];
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(lengths[k]) || edges[k].EstVide())
      return false;
    XVecteur3 v = edges[k];
    v.Normer(lengths[k]);
    tops[k] = geo.GetPtBas(static_cast<std::uint32_t>(e[k])) + v;
    geo.SetPtHaut(tops[k], static_cast<std::uint32_t>(e[k]));
  }
  XPlan plane(tops[0], tops[1], tops[2]);
  if (plane.GetNormal().Norme() == 0.0)
    return false;
  return geo.AjusteSurPlan(&plane, 5, 1) != 0 && geo.IsCoherent();
}

}  // namespace

std::int16_t Bloc::Edit3Z(TKuvDoc* doc, std::int16_t e1, std::int16_t e2, std::int16_t e3)
{
  const std::int16_t e[3] = {e1, e2, e3};
  for (std::int16_t k : e)
    if (k < 0 || k > 3)
      return 0;
  if (e1 == e2 || e1 == e3 || e2 == e3)
    return 0;
  BlocHauteursDialog* dialog = BlocHauteursDialogRegistration::Get();
  if (dialog == nullptr)
    return 0;
  XVecteur3 edges[3];
  double lengths[3];
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<std::uint32_t>(e[k]);
    edges[k] = GetPtHaut(i) - GetPtBas(i);
    lengths[k] = edges[k].Norme();
  }
  if (dialog->EditHauteurs(doc, lengths) == 0)
    return 0;
  BlocGeo trial;
  trial = *this;
  if (!PoseHauteurs(trial, e, edges, lengths)) {
    Question1(kMsgHauteursIncoherentes);
    return 1;
  }
  if (BaseDD* base = GetBase())
    base->ReserveData();
  XPoint3 bas[4];
  XPoint3 haut[4];
  for (std::uint32_t i = 0; i < 4; ++i) {
    bas[i] = trial.StoredBas(i);
    haut[i] = trial.StoredHaut(i);
  }
  SetPtBasHaut(bas, haut);
  Modified();
  return 1;
}
