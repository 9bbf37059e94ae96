// The engine's pick volume as the element searches see it.
#pragma once

#include "database/ChercherServices.h"
#include "hiddenline/core/Viseur.h"

#include <utility>

// A ready pick volume handed to the searches; the element kinds reach the volume itself through
// Get() to answer their own nearest point along the line of sight.
class ViseurRecherche final : public ChercherViseur {
public:
  explicit ViseurRecherche(Viseur sight) : fViseur(std::move(sight)) {}

  XPoint3 GetObs() const override { return fViseur.GetObs(); }
  XPoint3 GetCible() const override { return fViseur.GetCible(); }
  bool IsInSight(ElemBase* e) override;
  double DistanceOeil(XPoint3 const& p) const override { return fViseur.DistanceOeil(p); }
  double DistanceLat(XPoint3 const& p) const override { return fViseur.DistanceLat(p); }

  Viseur& Get() { return fViseur; }

private:
  Viseur fViseur;
};
