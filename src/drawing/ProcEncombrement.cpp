// Element visitors that measure boxes, collect contour lines and test the working plane.
#include "drawing/ProcEncombrement.h"

#include "drawing/TDessin.h"
#include "foundation/Constructions.h"
#include "foundation/Table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// These visitors reduce what an element emits to a box, to indexed points and segments, or to a
// yes or no flag. The box is kept in two points owned by the caller: Commencer seeds it from the
// first primitive and later ones widen it. Circles and arcs share DefinirCercle for the vectors to
// their extreme points, and arcs use Angle to tell which of these they pass. The two flag visitors
// clear the caller's byte when built and afterwards only set it, so a single segment decides.
XPoint3 Minimum(XPoint3 const& a, XPoint3 const& b)
{
  return XPoint3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

XPoint3 Maximum(XPoint3 const& a, XPoint3 const& b)
{
  return XPoint3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// The circle through three points: its centre, and two in-plane vectors of its radius's length
// chosen by the dominant component of its normal; axe is the unit axis of that component.
struct Cercle3Points {
  XPoint3 centre;
  XVecteur3 u;
  XVecteur3 v;
  XVecteur3 axe;
};

Cercle3Points DefinirCercle(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  Cercle3Points c;
  XVecteur3 n = (p3 - p1) ^ (p2 - p3);
  CentreCercle3Pt(&p1, &p2, &p3, &c.centre);
  // Brought to the radius's length so that the cross products with unit axes below come out at the
  // circle's scale.
  n.Normer((p3 - c.centre).Norme());
  const double ax = std::fabs(n.x);
  const double ay = std::fabs(n.y);
  const double az = std::fabs(n.z);
  // For a flat circle of radius 5 with n = (0, 0, 5), u is (0, 5, 0) and v is (5, 0, 0).
  if (az > ax && az > ay) {
    c.u = n ^ XVecteur3(1, 0, 0);
    c.v = XVecteur3(0, 1, 0) ^ n;
    c.axe = XVecteur3(0, 0, 1);
  } else if (ax > ay && ax > az) {
    c.u = n ^ XVecteur3(0, 1, 0);
    c.v = XVecteur3(0, 0, 1) ^ n;
    c.axe = XVecteur3(1, 0, 0);
  } else {
    c.u = n ^ XVecteur3(0, 0, 1);
    c.v = XVecteur3(1, 0, 0) ^ n;
    c.axe = XVecteur3(0, 1, 0);
  }
  return c;
}

// The angle of P about the circle, from v towards u, in [depuis, depuis + 2π).
double Angle(Cercle3Points const& c, XPoint3 const& P, double depuis)
{
  XVecteur3 d = P - c.centre;
  const double longueur = d.Norme();
  // At the centre itself the vector stays null and is not divided.
  if (longueur > 0)
    d = d / longueur;
  const double tour = 2 * std::numbers::pi;
  double a = std::atan2(d * c.u, d * c.v);
  // Moves the angle into the turn that begins at depuis: -90 degrees becomes 270 from 0, but 630
  // from 300.
  while (a < depuis)
    a += tour;
  while (a >= depuis + tour)
    a -= tour;
  return a;
}

}  // namespace

ProcEncombrement::ProcEncombrement(XPoint3* min, XPoint3* max) : fMin(min), fMax(max)
{
  fMode = 1;
}

void ProcEncombrement::Commencer(XPoint3 const& P)
{
  // Only the first primitive replaces what the caller's points held.
  if (!fPremier)
    return;
  *fMin = P;
  *fMax = P;
  fPremier = false;
}

void ProcEncombrement::Elargir(XPoint3 const& P)
{
  *fMin = Minimum(*fMin, P);
  *fMax = Maximum(*fMax, P);
}

std::int32_t ProcEncombrement::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  Commencer(a);
  Elargir(a);
  Elargir(b);
  return 0;
}

std::int32_t ProcEncombrement::ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  Commencer(a);
  for (XPoint3 const& P : {a, b, c})
    Elargir(P);
  return 0;
}

std::int32_t ProcEncombrement::ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  Commencer(a);
  for (XPoint3 const& P : {a, b, c, d})
    Elargir(P);
  return 0;
}

std::int32_t ProcEncombrement::ActionTxt(XPoint3 const& origine, XVecteur3 const& hauteur, XVecteur3 const& largeur,
                                         double interligne, double, const char* texte)
{
  // A text without extent leaves the box untouched.
  if (hauteur.EstVide() || largeur.EstVide())
    return 0;
  TDessin::EncombrementText(origine, hauteur, largeur, interligne, texte, *fMin, *fMax);
  // The next primitive must widen this box, not restart it.
  fPremier = false;
  return 0;
}

std::int32_t ProcEncombrement::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  const Cercle3Points c = DefinirCercle(p1, p2, p3);
  // The centre lies inside the circle's box, so seeding with it adds nothing.
  Commencer(c.centre);
  for (XPoint3 const& P : {c.centre - c.v - c.u, c.centre - c.v + c.u, c.centre + c.v + c.u, c.centre + c.v - c.u})
    Elargir(P);
  return 0;
}

std::int32_t ProcEncombrement::ActionArc(XPoint3 const& debut, XPoint3 const& fin, XPoint3 const& intermediaire)
{
  const Cercle3Points c = DefinirCercle(debut, fin, intermediaire);
  XPoint3 S = debut;
  XPoint3 E = fin;
  // Orders the ends so that the arc runs from S to E in the direction in which Angle grows.
  if (c.axe * ((S - intermediaire) ^ (E - intermediaire)) >= 0)
    std::swap(S, E);
  XPoint3 min = Minimum(S, E);
  XPoint3 max = Maximum(S, E);
  const double aS = Angle(c, S, 0);
  // Measured from aS, so aE is never smaller, even when the arc passes angle 0.
  const double aE = Angle(c, E, aS);
  const double quart = std::numbers::pi / 2;
  // In the order of their angles: v at 0, u at 90, -v at 180 and -u at 270 degrees.
  const XPoint3 extremes[4] = {c.centre + c.v, c.centre + c.u, c.centre - c.v, c.centre - c.u};
  for (int k = 0; k < 4; ++k) {
    double theta = k * quart;
    while (theta < aS)
      theta += 2 * std::numbers::pi;
    // An arc from 300 to 60 degrees has aS = 300 and aE = 420. The extreme at 0 is tried as 360
    // and widens the box; those at 90, 180 and 270 become 450, 540 and 630 and are left out.
    if (aS < theta && theta < aE) {
      min = Minimum(min, extremes[k]);
      max = Maximum(max, extremes[k]);
    }
  }
  // Seeded with the arc's own corner, as the centre may lie outside its box.
  Commencer(min);
  *fMin = Minimum(*fMin, min);
  *fMax = Maximum(*fMax, max);
  return 0;
}

ProcCourbeNiveau::ProcCourbeNiveau(TDessin* drawing, std::int32_t mode)
  : ProcDessin(drawing, mode), fPoints(std::make_unique<Table>()), fSegments(std::make_unique<Table>())
{
  fPoints->ITable(sizeof(XPoint3));
  fSegments->ITable(2 * sizeof(std::uint32_t));
}

ProcCourbeNiveau::~ProcCourbeNiveau() = default;

std::int32_t ProcCourbeNiveau::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  // The count to return to when the segment is refused, so that no unused point stays behind.
  const std::uint32_t avant = fPoints->GetNbElem();
  const std::uint32_t ia = fPoints->Ajouter(&a);
  // Ajouter answers 0 on refusal, and b is not tried once a is refused.
  const std::uint32_t ib = ia != 0 ? fPoints->Ajouter(&b) : 0;
  const std::uint32_t paire[2] = {ia, ib};
  // A refused point would reach the mesh as index -1: the segment is left out whole.
  if (ib == 0 || fSegments->Ajouter(paire) == 0)
    fPoints->SetNbElem(avant);
  return 0;
}

PACoupePlan::PACoupePlan(TDessin* drawing, std::uint8_t* resultat) : ProcDessin(drawing, 2), fResultat(resultat)
{
  // The working plane is read once, here, and serves for all the segments.
  drawing->GetPlanTravail(fPlan);
  *fResultat = 0;
}

std::int32_t PACoupePlan::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  const std::int16_t sa = fPlan.Sens(a);
  const std::int16_t sb = fPlan.Sens(b);
  // An end on the plane counts as cutting it; two ends strictly on one side leave the flag as it
  // was.
  if (sa == 0 || sb == 0 || sa != sb)
    *fResultat = 1;
  return 0;
}

PAInGreen::PAInGreen(TDessin* drawing, std::uint8_t* resultat) : ProcDessin(drawing, 2), fResultat(resultat)
{
  *fResultat = 0;
}

std::int32_t PAInGreen::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  // A segment of no length does not count.
  if (a != b)
    *fResultat = 1;
  return 0;
}
