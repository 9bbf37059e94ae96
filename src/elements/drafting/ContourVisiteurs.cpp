// The visitors over an outline's sides and the queries built on them (point inside, planarity,
// nearest side, perimeter), and the engine's four-point outline.
#include "elements/drafting/ContourVisiteurs.h"

#include "elements/drafting/Contour.h"

#include "foundation/Constructions.h"
#include "foundation/Numeric.h"
#include "foundation/PointSet.h"
#include "foundation/TAngle.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PersCodes.h"

#include <cstring>

std::int32_t ProcCalculeSurface::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  if (!fCommence) {
    fReference = a;
    fCommence = 1;
  }
  // On a closed outline the reference point cancels out of the sum. The square (0,0), (2,0),
  // (2,2), (0,2) adds 0, 4, 4 and 0, so the area is 8 / 2 = 4. The result is rewritten at each
  // side because no closing call follows the last one.
  fSomme += (a - fReference) ^ (b - fReference);
  *fResultat = fSomme.Norme() / 2.0;
  return 0;
}

std::int32_t PACalculePerimere::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  *fResultat += Distance(a, b);
  return 0;
}

std::int32_t ProcActionPtIn::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  // A side of no length subtends no angle and has no cross product to take a sign from.
  if (a == b)
    return 0;
  const XVecteur3 w = (a - fPoint) ^ (b - fPoint);
  const double angle = Angle3Pt(&a, &fPoint, &b).GetAngleDegres();
  fSomme += w.EstDeMemeSens(fAxe) ? angle : -angle;
  return 0;
}

ProcActionIsPlan::ProcActionIsPlan(XPlan const& plane) : fPlan(plane) {}

std::int32_t ProcActionIsPlan::ActionSeg(XPoint3 const& a, XPoint3 const&)
{
  // Only the start is tested: on a closed outline each end is the start of the next side.
  if (fPlan.Voir(a) != kPA) {
    fResultat = 0;
    return 1;
  }
  return 0;
}

std::int32_t ProcActionCoteProche::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  ++fCompteur;
  XDroite side;
  side.InitFini(a, b);
  // A side of no length defines no line, so the distance to its point is used. Numbers start at 1,
  // and a tie keeps the earlier side.
  const double d = a == b ? Distance(a, fPoint) : side.Distance(fPoint);
  if (d < fMeilleure) {
    fMeilleure = d;
    *fResultat = fCompteur;
  }
  return 0;
}

bool Contour::Contient(XPoint3 const* p) const
{
  ProcActionPtIn in(GetNormal(0), *p);
  DoExplosionContourBase(in);
  // An odd number of turns means inside: 360 gives 1, 720 gives 2 and counts as outside. Comparing
  // with 0 also accepts -1, from an outline turning the other way.
  const std::int32_t winding = arrondit(in.GetSomme() / 360.0);
  return winding % 2 != 0;
}

bool Contour::IsPlan() const
{
  XPlan plane;
  GetPlan(plane, 0);
  ProcActionIsPlan visitor(plane);
  DoExplosionContourBase(visitor);
  return visitor.GetResultat();
}

std::int16_t Contour::CoteProche(XPoint3 const* p) const
{
  std::int16_t result = 0;
  ProcActionCoteProche visitor(*p, &result);
  DoExplosionContourBase(visitor);
  return result;
}

double Contour::GetPerimetrePiece() const
{
  double total = 0.0;
  PACalculePerimere visitor(&total);
  DoExplosionContourBase(visitor);
  return total;
}

Contour4::Contour4()
{
  taille = tailleMax = sizeof(Contour4);
  // Reserves the four slots that Set4Pt later overwrites in place.
  AddNewType(SousElContour::kPoints, 4);
  const XPoint3 origin;
  for (int i = 0; i < 4; ++i)
    AddPt(&origin);
}

// Drops a point close to the last one kept and needs three to remain. A, B, B, C is stored as A,
// B, C, C; A, A, B, B keeps only two, so the old points stay.
void Contour4::Set4Pt(XPoint3 const* p)
{
  XPoint3 kept[4] = {p[0]};
  int n = 1;
  for (int i = 1; i < 4; ++i)
    if (!p[i].EstProcheDe(kept[n - 1]))
      kept[n++] = p[i];
  if (n == 3)
    kept[3] = kept[2];
  if (n >= 3)
    for (std::uint32_t i = 0; i < 4; ++i)
      SetPt(&kept[i], i);
  CalculNormal();
}
