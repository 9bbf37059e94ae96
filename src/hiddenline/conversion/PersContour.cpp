// Outlines and rooms in hidden-line runs and pick volumes.
#include "elements/drafting/Contour.h"
#include "hiddenline/core/Viseur.h"

bool Contour::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Contour::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Contour::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Contour::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }
