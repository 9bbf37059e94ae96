// The pick volume's answers for each element kind that is measured by its own shape.
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"
#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/Viseur.h"

namespace {

// Answers the same four questions for each element kind: is it in sight, which of its points is
// nearest, how far is it from the eye, and how far to the side. Each method reduces its element to
// plain geometry (two end points, four corners, an arc or a plane) and passes that to the Viseur
// overload taking it. Texts and outlines instead get both distances from their nearest point.
void Anomalie(std::int32_t code, std::int32_t line)
{
  // The line recorded is the fixed number the caller passes, 40 or 42, not a position in this
  // file.
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PViseur", "Viseur");
}

// Wraps the corners because an array cannot be returned by value; the temporary lives until the
// end of the full expression that uses its coins.
struct Cadre {
  XPoint3 coins[4];
};

Cadre CadreDe(Texte const& t)
{
  Cadre c;
  t.GetContour(c.coins);
  return c;
}

// Fits any type with a GetSupportArc that fills a PCercle, here Cercle and CotationA.
template <class Arc>
PCercle ArcDe(Arc const& a)
{
  PCercle c;
  a.GetSupportArc(c);
  return c;
}

}  // namespace

// Points run from 0 to the number of sub-dimensions, so with three of them the ends are points 0
// and 3. A nonzero GetPt is recorded and the query goes on. Each caller passes its own pair of
// codes, so a recorded code tells both the query and the end that failed.
void Viseur::ExtremesCotation(CotationL const& c, XPoint3& a, XPoint3& b, std::int32_t first, std::int32_t last) const
{
  if (c.GetPt(&a, 0) != 0)
    Anomalie(first, 40);
  if (c.GetPt(&b, c.GetNbSousCotL()) != 0)
    Anomalie(last, 42);
}

// ---- segments ----

bool Viseur::IsInSight(Segment3 const& s) const { return IsInSight(s.GetPt1(), s.GetPt2()); }
XPoint3 Viseur::GetPointProche(Segment3 const& s) const { return GetPointProche(s.GetPt1(), s.GetPt2()); }
double Viseur::DistanceOeil(Segment3 const& s) const { return DistanceOeil(s.GetPt1(), s.GetPt2()); }
double Viseur::DistanceLat(Segment3 const& s) const { return DistanceLat(s.GetPt1(), s.GetPt2()); }

bool Viseur::IsInSight(CotationL const& c) const
{
  XPoint3 a;
  XPoint3 b;
  ExtremesCotation(c, a, b, 914, 915);
  return IsInSight(a, b);
}

XPoint3 Viseur::GetPointProche(CotationL const& c) const
{
  XPoint3 a;
  XPoint3 b;
  ExtremesCotation(c, a, b, 912, 913);
  return GetPointProche(a, b);
}

double Viseur::DistanceOeil(CotationL const& c) const
{
  XPoint3 a;
  XPoint3 b;
  ExtremesCotation(c, a, b, 910, 911);
  return DistanceOeil(a, b);
}

double Viseur::DistanceLat(CotationL const& c) const
{
  XPoint3 a;
  XPoint3 b;
  ExtremesCotation(c, a, b, 908, 909);
  return DistanceLat(a, b);
}

// ---- texts ----

bool Viseur::IsInSight(Texte const& t) const { return IsInSight(CadreDe(t).coins); }
XPoint3 Viseur::GetPointProche(Texte const& t) const { return GetPointProche(CadreDe(t).coins); }
// Profondeur takes the position converted by CalculPosViseur, whereas Lateral takes the point as
// it comes.
double Viseur::DistanceOeil(Texte const& t) const { return Profondeur(CalculPosViseur(GetPointProche(t))); }
double Viseur::DistanceLat(Texte const& t) const { return Lateral(GetPointProche(t)); }

// ---- arcs ----

bool Viseur::IsInSight(Cercle const& c) const { return IsInSight(ArcDe(c)); }
bool Viseur::IsInSight(CotationA const& c) const { return IsInSight(ArcDe(c)); }
XPoint3 Viseur::GetPointProche(Cercle const& c) const { return GetPointProche(ArcDe(c)); }
XPoint3 Viseur::GetPointProche(CotationA const& c) const { return GetPointProche(ArcDe(c)); }
double Viseur::DistanceOeil(Cercle const& c) const { return DistanceOeil(ArcDe(c)); }
double Viseur::DistanceOeil(CotationA const& c) const { return DistanceOeil(ArcDe(c)); }
double Viseur::DistanceLat(Cercle const& c) const { return DistanceLat(ArcDe(c)); }
double Viseur::DistanceLat(CotationA const& c) const { return DistanceLat(ArcDe(c)); }

// ---- outlines ----

XPoint3 Viseur::GetPointProche(Contour const& c) const
{
  XPlan plane;
  c.GetPlan(plane, 0);
  XPoint3 P = GetPointProche(plane);
  return c.Contient(&P) ? P : c.GetProche(P);
}

bool Viseur::IsInSight(Contour const& c) const
{
  XPlan plane;
  c.GetPlan(plane, 0);
  XPoint3 P = GetPointProche(plane);
  // A plane point out of sight settles the answer before the outline is consulted.
  if (!IsInSight(P))
    return false;
  if (c.Contient(&P))
    return true;
  // P lies outside the outline here, yet a pick just beside an edge still counts if the outline's
  // point for P is in sight.
  return IsInSight(c.GetProche(P));
}

double Viseur::DistanceOeil(Contour const& c) const { return Profondeur(CalculPosViseur(GetPointProche(c))); }
double Viseur::DistanceLat(Contour const& c) const { return Lateral(GetPointProche(c)); }
