// The eight-corner solid: record, topology tables, face planes, measures, coherence and face fitting.
#include "elements/building/BlocGeo.h"

#include "database/BaseDD.h"
#include "database/Coupe.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "foundation/BilanPers.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersCodes.h"

#include <cmath>
#include <vector>

namespace {

// Starting distance of the nearest-item searches and the answer DistPtElem gives for a miss. Since
// the searches compare with a strict less-than, a candidate this far away or farther is never
// chosen.
constexpr double kLoin = 2e20;

// How far (model units) a face corner may lie off the face's plane for the face to count as flat.
// The wall's own tolerance: the engine's plane tolerance is 0 until its work zone is made, and
// corners turned by any angle but a right one are never exactly coplanar.
constexpr double kEcartFace = 0.1;

// Measures each corner against the support plane fitted to the face. The test is written as a
// negated "within tolerance", so a distance that is not a number fails the face instead of passing
// it.
bool FacePresquePlane(const PFace4& face, const XPoint3 (&corners)[4])
{
  XPlan support;
  face.GetSupport(support);
  // Without a support plane there is nothing to measure against, so the face passes here and is
  // left to the other checks of IsCoherent.
  if (support.EstVide())
    return true;
  // The larger tolerance wins: with the engine's at 0, corners may lie 0.1 off the plane; with it
  // at 0.5, they may lie 0.5 off.
  const double ecart = std::fmax(XPlan::fEcart, kEcartFace);
  for (const XPoint3& c : corners)
    if (!(support.Distance(c) <= ecart))
      return false;
  return true;
}

// Edge table: first and second corner index, faces on either side, faces at the ends, parallel edges.
struct EdgeRow {
  std::uint32_t from, to;
  std::int16_t lateral[2];
  std::int16_t ends[2];
  std::int16_t parallel[2];
};
// Row 4, for example, is the vertical from corner 0 to corner 4: it lies between faces 3 and 0,
// ends on faces 4 and 5, and its parallel neighbours are edges 7 and 5. The row index is the edge
// number, so rows cannot be reordered.
constexpr EdgeRow kEdges[12] = {
    {0, 1, {4, 0}, {3, 1}, {2, 8}},  {1, 2, {4, 1}, {0, 2}, {3, 9}},  {2, 3, {4, 2}, {1, 3}, {0, 10}},
    {3, 0, {4, 3}, {2, 0}, {1, 11}}, {0, 4, {3, 0}, {4, 5}, {7, 5}},  {1, 5, {0, 1}, {4, 5}, {4, 6}},
    {2, 6, {1, 2}, {4, 5}, {5, 7}},  {3, 7, {2, 3}, {4, 5}, {6, 4}},  {4, 5, {5, 0}, {3, 1}, {10, 0}},
    {5, 6, {5, 1}, {0, 2}, {11, 1}}, {6, 7, {5, 2}, {1, 3}, {8, 2}},  {7, 4, {5, 3}, {2, 0}, {9, 3}},
};

// Corner indices of each face in contour order.
constexpr std::uint32_t kFaceCorners[6][4] = {{0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3},
                                              {3, 7, 4, 0}, {0, 1, 2, 3}, {7, 6, 5, 4}};

// For faces 0 to 3 the order is bottom edge, two verticals, top edge, which is not contour order;
// GetSegOpposeFace depends on these positions.
constexpr std::int16_t kFaceEdges[6][4] = {{0, 4, 5, 8}, {1, 5, 6, 9}, {2, 6, 7, 10},
                                           {3, 7, 4, 11}, {0, 1, 2, 3}, {8, 9, 10, 11}};

bool EdgeValid(std::int16_t e)
{
  return e >= 0 && e < 12;
}

bool FaceValid(std::int16_t f)
{
  return f >= 0 && f < 6;
}

XPoint3 Centre4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  return XPoint3((a.x + b.x + c.x + d.x) / 4.0, (a.y + b.y + c.y + d.y) / 4.0, (a.z + b.z + c.z + d.z) / 4.0);
}

XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b)
{
  return XPoint3((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
}

// The line is a fixed number handed in by the caller, so moving code in this file does not change
// what is reported.
void Anomalie(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, BlocGeo::kAnomalySource, "BlocGeo");
}

}  // namespace

BlocGeo::BlocGeo()
{
  taille = tailleMax = sizeof(BlocGeo);
}

BlocGeo::BlocGeo(BlocGeo const& other) : Element3D(other)
{
  for (int i = 0; i < 4; ++i) {
    fBas[i] = other.fBas[i];
    fHaut[i] = other.fHaut[i];
  }
}

BlocGeo& BlocGeo::operator=(BlocGeo const& other)
{
  if (this == &other)
    return *this;
  Element3D::operator=(other);
  for (int i = 0; i < 4; ++i) {
    fBas[i] = other.fBas[i];
    fHaut[i] = other.fHaut[i];
  }
  // The corners have just been replaced, so display lists built for the former shape must not be
  // used again. AjusteSurPlan relies on this when it assigns its result back.
  fIndexGL = 0;
  fIndexGreenGL = 0;
  return *this;
}

// Record

std::int16_t BlocGeo::Read(TKuvFile* file)
{
  // The corners alternate, bottom 0, top 0, bottom 1, top 1 and so on, in the same order as Write;
  // changing one side alone would scramble the solid. Error codes are OR-ed and reading goes on
  // after a failure, so a nonzero answer says that something failed, not which step.
  std::int16_t err = Element3D::Read(file);
  for (int i = 0; i < 4; ++i) {
    err |= file->Read(&fBas[i], 1);
    err |= file->Read(&fHaut[i], 1);
  }
  return err;
}

std::int16_t BlocGeo::Write(TKuvFile* file)
{
  std::int16_t err = Element3D::Write(file);
  for (int i = 0; i < 4; ++i) {
    err |= file->Write(&fBas[i], 1);
    err |= file->Write(&fHaut[i], 1);
  }
  return err;
}

// Corners

XPoint3 BlocGeo::Montre(XPoint3 p) const
{
  // The point is a copy, so the mapping never alters the stored corner. A solid outside a database
  // hands its corners out as stored.
  if (fBase)
    fBase->TransformePt(&p);
  return p;
}

void BlocGeo::Coins8(XPoint3* eight) const
{
  for (std::uint32_t i = 0; i < 4; ++i) {
    eight[i] = Montre(fBas[i]);
    eight[i + 4] = Montre(fHaut[i]);
  }
}

void BlocGeo::SetPtBas(XPoint3 const& p, std::uint32_t i)
{
  // An index above 3 is ignored without notice.
  if (i < 4)
    fBas[i] = p;
}

void BlocGeo::SetPtHaut(XPoint3 const& p, std::uint32_t i)
{
  if (i < 4)
    fHaut[i] = p;
}

// Replaces all eight stored corners without checking the shape; a caller that needs a sound solid
// calls IsCoherent on the result.
void BlocGeo::SetPtBasHaut(XPoint3 const* bottom, XPoint3 const* top)
{
  for (int i = 0; i < 4; ++i) {
    fBas[i] = bottom[i];
    fHaut[i] = top[i];
  }
}

XPoint3 BlocGeo::GetPtBas(std::uint32_t i) const
{
  return i < 4 ? Montre(fBas[i]) : XPoint3();
}

XPoint3 BlocGeo::GetPtHaut(std::uint32_t i) const
{
  return i < 4 ? Montre(fHaut[i]) : XPoint3();
}

void BlocGeo::GetPtBasHaut(XPoint3* bottom, XPoint3* top) const
{
  for (std::uint32_t i = 0; i < 4; ++i) {
    bottom[i] = Montre(fBas[i]);
    top[i] = Montre(fHaut[i]);
  }
}

std::int16_t BlocGeo::GetPt8(XPoint3* p, std::uint32_t n) const
{
  if (n > 7)
    return -1;
  *p = n < 4 ? Montre(fBas[n]) : Montre(fHaut[n - 4]);
  return 0;
}

// Numbers the 27 characteristic points: 0-7 corners, 8-19 midpoints of edges 0-11, 20 bottom
// centre, 21-24 centres of faces 0-3, 25 top centre, 26 centre of the solid. So 12 is the middle
// of edge 4, between corners 0 and 4, and 22 is the centre of face 1. The measures below use these
// numbers directly.
std::int16_t BlocGeo::GetPt(XPoint3* p, std::uint32_t n) const
{
  // Unlike GetPt8, this resets the output before the range check, so a refused number still
  // changes p.
  p->Init();
  if (n > 26)
    return -1;
  XPoint3 c[8];
  Coins8(c);
  if (n < 8) {
    *p = c[n];
  } else if (n < 20) {
    *p = Milieu(c[kEdges[n - 8].from], c[kEdges[n - 8].to]);
  } else if (n == 20) {
    *p = Centre4(c[0], c[1], c[2], c[3]);
  } else if (n < 25) {
    const std::uint32_t* k = kFaceCorners[n - 21];
    *p = Centre4(c[k[0]], c[k[1]], c[k[2]], c[k[3]]);
  } else if (n == 25) {
    *p = Centre4(c[4], c[5], c[6], c[7]);
  } else {
    *p = Milieu(Centre4(c[0], c[1], c[2], c[3]), Centre4(c[4], c[5], c[6], c[7]));
  }
  return 0;
}

// GetPt's refusal is not tested here, so count must stay at 27 or below. A count of 0 answers 0.
std::int32_t BlocGeo::NumeroPlusProche(XPoint3 const& p, std::uint32_t count) const
{
  double best = kLoin;
  std::int32_t answer = 0;
  for (std::uint32_t n = 0; n < count; ++n) {
    XPoint3 q;
    GetPt(&q, n);
    const double distance = (q - p).Norme();
    if (distance < best) {
      best = distance;
      answer = std::int32_t(n);
    }
  }
  return answer;
}

// Topology

void BlocGeo::GetSegment(std::uint32_t n, XPoint3& a, XPoint3& b) const
{
  if (n >= kNbSegments)
    return;
  // Gives the corners as stored, without the database mapping that GetPt and GetPt8 apply.
  auto stored = [this](std::uint32_t k) { return k < 4 ? fBas[k] : fHaut[k - 4]; };
  a = stored(kEdges[n].from);
  b = stored(kEdges[n].to);
}

std::uint32_t BlocGeo::GetSegIndice(std::uint32_t* from, std::uint32_t* to) const
{
  // This is a drawing order, bottom then top then verticals, not the edge numbering of kEdges:
  // entry 4 is the pair 4-5, while edge 4 is the pair 0-4. Both output arrays need room for 12
  // entries.
  static constexpr std::uint32_t kPairs[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int k = 0; k < 12; ++k) {
    from[k] = kPairs[k][0];
    to[k] = kPairs[k][1];
  }
  return 12;
}

bool BlocGeo::Croise(XPoint3 const& p, XVecteur3 const& d, XPlan const& plane, XPoint3& out)
{
  XDroite line;
  line.Init(p, d);
  // A zero direction leaves the line empty, which is tested before the intersection is tried.
  return !line.EstVide() && line.Intersection(plane, out);
}

bool BlocGeo::GetSegCoins(std::int16_t e, std::uint32_t* first, std::uint32_t* second)
{
  if (!EdgeValid(e))
    return false;
  *first = kEdges[e].from;
  *second = kEdges[e].to;
  return true;
}

void BlocGeo::GetContourFaceIndices(std::int16_t f, std::uint32_t* four)
{
  if (!FaceValid(f))
    return;
  for (int i = 0; i < 4; ++i)
    four[i] = kFaceCorners[f][i];
}

// Contour order, from the stored corners rather than the mapped ones.
void BlocGeo::GetContourFace(std::int16_t f, XPoint3* four) const
{
  if (!FaceValid(f))
    return;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t k = kFaceCorners[f][i];
    four[i] = k < 4 ? fBas[k] : fHaut[k - 4];
  }
}

// A number outside 0-5 answers 0, which is also a real face, so callers check or clamp the number
// first.
std::int16_t BlocGeo::GetFaceOppose(std::int16_t f)
{
  switch (f) {
  case 0: return 2;
  case 1: return 3;
  case 2: return 0;
  case 3: return 1;
  case 4: return 5;
  case 5: return 4;
  default: return 0;
  }
}

void BlocGeo::GetFaceLateral(std::int16_t f, std::int16_t* four)
{
  if (!FaceValid(f))
    return;
  // Dropping the face and its opposite leaves the four neighbours in ascending order: face 1 gives
  // 0, 2, 4, 5.
  const std::int16_t g = GetFaceOppose(f);
  int n = 0;
  for (std::int16_t k = 0; k < 6; ++k)
    if (k != f && k != g)
      four[n++] = k;
}

void BlocGeo::GetFaceLateralSeg(std::int16_t e, std::int16_t* two)
{
  if (!EdgeValid(e))
    return;
  two[0] = kEdges[e].lateral[0];
  two[1] = kEdges[e].lateral[1];
}

void BlocGeo::GetFaceExtremiteSeg(std::int16_t e, std::int16_t* two)
{
  if (!EdgeValid(e))
    return;
  two[0] = kEdges[e].ends[0];
  two[1] = kEdges[e].ends[1];
}

void BlocGeo::GetSegLateral(std::int16_t e, std::int16_t* two)
{
  if (!EdgeValid(e))
    return;
  two[0] = kEdges[e].parallel[0];
  two[1] = kEdges[e].parallel[1];
}

void BlocGeo::GetSegLateralFace(std::int16_t f, std::int16_t* four)
{
  if (!FaceValid(f))
    return;
  for (int i = 0; i < 4; ++i)
    four[i] = kFaceEdges[f][i];
}

std::int16_t BlocGeo::GetSegOpposeFace(std::int16_t e, std::int16_t f)
{
  if (!FaceValid(f) || !EdgeValid(e))
    return 0;
  // The edges of each face in opposite pairs: (0th, 3rd) and (1st, 2nd) of kFaceEdges, except the
  // bottom and top, whose pairs are (0th, 2nd) and (1st, 3rd).
  const std::int16_t* k = kFaceEdges[f];
  // Edge 4 on face 0 sits at position 1 of {0, 4, 5, 8}, so its partner is at position 2, edge 5.
  // On face 4, edge 0 pairs with edge 2.
  const int pairs[2][2] = {{0, f >= 4 ? 2 : 3}, {1, f >= 4 ? 3 : 2}};
  for (const auto& pair : pairs) {
    if (k[pair[0]] == e)
      return k[pair[1]];
    if (k[pair[1]] == e)
      return k[pair[0]];
  }
  // An edge that does not belong to the face also answers 0, which cannot be told from edge 0; the
  // caller must pass an edge of that face.
  return 0;
}

// Planes and measures

void BlocGeo::GetPlanCN(std::int16_t f, XPoint3* origin, XVecteur3* normal) const
{
  XPoint3 c[8];
  Coins8(c);
  XVecteur3 u, v;
  if (f >= 0 && f < 4) {
    const XPoint3& o = c[f];
    const XPoint3& p = c[(f + 1) % 4];
    const XPoint3& q = c[4 + (f + 1) % 4];
    *origin = o;
    u = q - p;
    v = p - o;
  } else if (f == 4) {
    *origin = c[0];
    u = c[1] - c[2];
    v = c[2] - c[0];
  } else {
    *origin = c[4];
    u = c[7] - c[6];
    v = c[6] - c[4];
  }
  u.Normer0(1000.0);
  v.Normer0(1000.0);
  *normal = u ^ v;
  normal->Normer0(1000.0);
}

void BlocGeo::GetPlan(XPlan& plane, std::uint32_t f) const
{
  XPoint3 origin;
  XVecteur3 normal;
  GetPlanCN(std::int16_t(f > 5 ? 5 : f), &origin, &normal);
  plane.Init(origin, normal);
  // Whichever way the raw normal points, the centre of the solid is put on the hidden side, so the
  // front faces outwards. Voir depends on this orientation.
  XPoint3 centre;
  GetPt(&centre, 26);
  plane.MakeCach(centre);
}

void BlocGeo::GetPlanOppose(XPlan& plane, std::uint32_t f) const
{
  GetPlan(plane, std::uint32_t(GetFaceOppose(std::int16_t(f > 5 ? 5 : f))));
}

// Taken from the oriented plane rather than from GetPlanCN, so the unit normal points out of the
// solid.
XVecteur3 BlocGeo::GetNormal(std::uint32_t f) const
{
  XPlan plane;
  GetPlan(plane, f);
  XVecteur3 n = plane.GetNormal();
  n.Normer(1.0);
  return n;
}

double BlocGeo::GetLongeur() const
{
  XPoint3 a, b;
  GetPt(&a, 24);
  GetPt(&b, 22);
  return std::rint((a - b).Norme());
}

double BlocGeo::GetHauteur() const
{
  XPoint3 a, b;
  GetPt(&a, 20);
  GetPt(&b, 25);
  return std::rint((a - b).Norme());
}

// Measured from the centre of face 0 square to the plane of face 2, so a shift of one side along
// the other does not add to the width.
double BlocGeo::GetLargeur() const
{
  XPoint3 p;
  GetPt(&p, 21);
  XPlan plane;
  GetPlan(plane, 2);
  return std::rint(plane.Distance(p));
}

XVecteur3 BlocGeo::GetVerticaleLocale() const
{
  // The sum starts at one unit of Z so that four edges cancelling out still give a direction. The
  // result is not normalised: four verticals of 2500 give a Z of 10001.
  XVecteur3 v(0.0, 0.0, 1.0);
  for (int i = 0; i < 4; ++i)
    v += fHaut[i] - fBas[i];
  return v;
}

std::int16_t BlocGeo::CalculEncombrement() const
{
  XPoint3 c[8];
  Coins8(c);
  // Starting from a real corner avoids any sentinel values. The box is built from the mapped
  // corners, the same coordinates DistPtElem compares its point in.
  XPoint3 lo = c[0], hi = c[0];
  for (const XPoint3& p : c) {
    lo.Init(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
    hi.Init(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
  }
  SetEncombrement(&lo, &hi);
  return 1;
}

// Runs from basic to fine: usable coordinates, edges with some length, then flat and convex faces.
// It stops at the first failure, and reports it except for bad coordinates, which are refused
// silently. Works on the mapped corners.
bool BlocGeo::IsCoherent() const
{
  XPoint3 c[8];
  Coins8(c);
  for (const XPoint3& p : c)
    if (!p.IsCoherent() || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return false;
  // Each turn tests one bottom edge, one top edge and one vertical, so four turns cover the twelve
  // edges.
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    if (c[i].EstProcheDe(c[j])) {
      Anomalie(552, 28);
      return false;
    }
    if (c[4 + i].EstProcheDe(c[4 + j])) {
      Anomalie(553, 29);
      return false;
    }
    if (c[i].EstProcheDe(c[4 + i])) {
      Anomalie(554, 30);
      return false;
    }
  }
  struct FaceTest {
    XPoint3 corners[4];
    std::int32_t flat, flatLine, convex, convexLine;
  };
  std::vector<FaceTest> faces = {{{c[0], c[1], c[2], c[3]}, 555, 33, 556, 34},
                                 {{c[4], c[5], c[6], c[7]}, 557, 36, 558, 37}};
  // The four sides share one pair of codes, so a report does not tell which side failed. For k = 3
  // the corners are 3, 0, 4, 7.
  for (int k = 0; k < 4; ++k)
    faces.push_back({{c[k], c[(k + 1) % 4], c[4 + (k + 1) % 4], c[4 + k]}, 559, 42, 560, 43});
  for (const FaceTest& t : faces) {
    PFace4 face;
    face.Init(t.corners);
    // Flatness comes first, so a face that is both twisted and not convex is reported as not flat.
    if (!FacePresquePlane(face, t.corners)) {
      Anomalie(t.flat, t.flatLine);
      return false;
    }
    if (!face.EstConvexe()) {
      Anomalie(t.convex, t.convexLine);
      return false;
    }
  }
  return true;
}

// Change

std::int16_t BlocGeo::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Modified();
  Historique* h = nullptr;
  // When the element has a history, the matrix goes to it and the corners are not touched here.
  // Mode 1, no history, or a history that cannot be fetched all lead to moving the corners
  // directly.
  if (mode != 1 && HasHistorique() && GetHistorique(&h) == 0)
    h->Modifier(m);
  else
    TransformeCoins(m);
  return 1;
}

void BlocGeo::TransformeCoins(TMatrice4* m)
{
  m->Transforme(fBas, 4);
  m->Transforme(fHaut, 4);
}

// The intersections use the stored corners, so the plane must be given in the same coordinates as
// they are. The new corners are built in local arrays, and any refusal leaves the solid as it was.
std::int16_t BlocGeo::AjusteSurPlan(XPlan* plane, std::int16_t f, std::uint8_t check)
{
  if (f < 0)
    return 0;
  XPoint3 bas[4], haut[4];
  for (int i = 0; i < 4; ++i) {
    bas[i] = fBas[i];
    haut[i] = fHaut[i];
  }
  auto cross = [plane](XPoint3 const& a, XPoint3 const& b, XPoint3& out) {
    XDroite line;
    line.Init(a, b);
    return line.Intersection(*plane, out);
  };
  // Bottom and top slide along the verticals; any number above 4 is taken as the top.
  if (f >= 4) {
    XPoint3* moved = f == 4 ? bas : haut;
    for (int i = 0; i < 4; ++i)
      if (!cross(fBas[i], fHaut[i], moved[i]))
        return 0;
  } else {
    // For face 0, g is 1, fp is 3 and gn is 2: corner 0 slides on the line through corners 0 and
    // 3, corner 1 on the line through 1 and 2, and the top corners above them likewise. The lines
    // have no ends, so the face can move outwards as well as inwards.
    const int g = (f + 1) % 4;
    const int fp = (f + 3) % 4;
    const int gn = (g + 1) % 4;
    if (!cross(fBas[f], fBas[fp], bas[f]) || !cross(fBas[g], fBas[gn], bas[g]) ||
        !cross(fHaut[f], fHaut[fp], haut[f]) || !cross(fHaut[g], fHaut[gn], haut[g]))
      return 0;
  }
  // The scratch takes over the base part too, so assigning it back changes the corners without
  // losing the element's links. With check at 0, whatever shape the intersections give is kept.
  BlocGeo scratch;
  scratch = *this;
  scratch.SetPtBasHaut(bas, haut);
  if (check && !scratch.IsCoherent())
    return 0;
  *this = scratch;
  return 1;
}

// Queries

std::int32_t BlocGeo::CoupeParPlanTravail(TDessin* d, ElemSec* records) const
{
  XPoint3 origin;
  XVecteur3 normal;
  d->GetPlanTravail(origin, normal);
  Section section;
  section.Init(origin, normal);
  XPoint3 bas[4], haut[4];
  GetPtBasHaut(bas, haut);
  // The solid has six faces and a plane cuts each flat convex face in one segment at most, hence
  // the limit of 6; records must have room for that many.
  return section.Coupe(bas, haut, GetID(), records, 6);
}

// Without a drawing, the distance is to the whole plane of each face, not to its contour. With
// one, it is to the lines of the working-plane cut, so a face that plane misses cannot be chosen.
// Answers -1 when no face is left, and the first one met on a tie.
std::int32_t BlocGeo::FaceProche(XPoint3* p, TDessin* d, std::uint32_t excluded)
{
  double best = kLoin;
  std::int32_t answer = -1;
  auto consider = [&](std::int32_t f, double distance) {
    // Bit f of the mask rules out face f: a mask of 48 removes the bottom and the top.
    if ((excluded >> f) & 1u)
      return;
    if (distance < best) {
      best = distance;
      answer = f;
    }
  };
  if (!d) {
    for (std::int32_t f = 0; f < kNbFaces; ++f) {
      XPlan plane;
      GetPlan(plane, std::uint32_t(f));
      consider(f, plane.Distance(*p));
    }
    return answer;
  }
  ElemSec records[6];
  const std::int32_t n = CoupeParPlanTravail(d, records);
  for (std::int32_t i = 0; i < n; ++i) {
    XDroite line;
    line.Init(records[i].fDebut, records[i].fFin);
    // The face number is checked before it is used as a shift count in the mask test.
    if (records[i].fFace >= 0 && records[i].fFace < kNbFaces)
      consider(records[i].fFace, line.Distance(*p));
  }
  return answer;
}

std::int32_t BlocGeo::Face2LatProche(std::int16_t f, XPoint3* p, TDessin* d, std::uint32_t excluded)
{
  if (!FaceValid(f))
    return -1;
  std::int16_t four[4];
  GetFaceLateral(f, four);
  std::uint32_t allowed = 0;
  for (std::int16_t k : four)
    allowed |= 1u << k;
  // For face 0 the neighbours are 1, 3, 4 and 5, so allowed is 58, and its complement adds faces 0
  // and 2 to whatever the caller excluded.
  excluded |= ~allowed;
  // In this projection the four upright faces are measured directly, without a working-plane cut,
  // so the bottom and the top are never the answer.
  if (d && d->IsProjVerticale()) {
    double best = kLoin;
    std::int32_t answer = -1;
    XPoint3 c[8];
    Coins8(c);
    for (std::int32_t k = 0; k < 4; ++k) {
      if ((excluded >> k) & 1u)
        continue;
      const std::uint32_t* corners = kFaceCorners[k];
      XPlan plane(c[corners[0]], c[corners[1]], c[corners[2]]);
      const double distance = plane.Distance(*p);
      if (distance < best) {
        best = distance;
        answer = k;
      }
    }
    return answer;
  }
  return FaceProche(p, d, excluded);
}

std::int32_t BlocGeo::GetSegGreen(TDessin* d, XPoint3* a, XPoint3* b) const
{
  if (!d)
    return 0;
  // The outputs must hold six points each, as the cut can give up to six segments.
  ElemSec records[6];
  const std::int32_t n = CoupeParPlanTravail(d, records);
  for (std::int32_t i = 0; i < n; ++i) {
    a[i] = records[i].fDebut;
    b[i] = records[i].fFin;
  }
  return n;
}

// A box wholly in front of one face plane is outside the solid, which settles the matter at once.
// Inside is answered only when no plane cuts the box. A box near an edge can cross two planes and
// still miss the solid, so '__PA' means that no single plane rules it out.
std::int32_t BlocGeo::Voir(XPoint3 const& p, double r) const
{
  Envelope box;
  box.Init(p, r);
  bool partly = false;
  for (std::uint32_t f = 0; f < std::uint32_t(kNbFaces); ++f) {
    XPlan plane;
    GetPlan(plane, f);
    const std::int32_t code = box.VisibleGlobal(plane);
    if (code == kVI)
      return kVI;
    partly = partly || code == kPA;
  }
  return partly ? kPA : kCA;
}

double BlocGeo::DistPtElem(XPoint3* p)
{
  XPoint3 lo, hi;
  if (!GetEncombrement(&lo, &hi))
    return kLoin;
  // The enclosing box, widened by one unit, discards distant points before the six planes are
  // computed. The same unit serves as half side for Voir.
  const bool inBox = p->x >= lo.x - 1.0 && p->x <= hi.x + 1.0 && p->y >= lo.y - 1.0 && p->y <= hi.y + 1.0 &&
                     p->z >= lo.z - 1.0 && p->z <= hi.z + 1.0;
  if (inBox && Voir(*p, 1.0) != kVI)
    return 0.0;
  return kLoin;
}

// Drawing and explosion

std::uint32_t BlocGeo::CouleurPlanTravail()
{
  return gPref ? std::uint32_t(gPref->fCouleurPlanTravail) : 0;
}

// Draws all twelve edges from a fixed table, whereas TraceSegmentsVus asks the virtual
// GetSegIndice and so follows a derived kind that leaves edges out.
void BlocGeo::TraceSegments(ProcAction& pa) const
{
  XPoint3 c[8];
  Coins8(c);
  static constexpr std::uint32_t kOrder[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& pair : kOrder)
    pa.ActionSeg(c[pair[0]], c[pair[1]]);
}

void BlocGeo::TraceSegmentsVus(ProcAction& pa) const
{
  // An override of GetSegIndice may not give more than twelve pairs, the size of these arrays.
  std::uint32_t from[12], to[12];
  const std::uint32_t n = GetSegIndice(from, to);
  XPoint3 c[8];
  Coins8(c);
  for (std::uint32_t k = 0; k < n; ++k)
    pa.ActionSeg(c[from[k]], c[to[k]]);
}

std::int32_t BlocGeo::DoExplosion(ProcAction& pa) const
{
  TraceSegments(pa);
  return 0;
}

std::int32_t BlocGeo::DoExplosionGreen(ProcDessin& pd) const
{
  TDessin* d = pd.GetDessin();
  if (!d)
    return 0;
  // The pen is changed before the cut is known, so it keeps the working-plane colour even when
  // there is no segment to draw.
  pd.ActionPlume(0, 0, CouleurPlanTravail(), GetPattern());
  XPoint3 a[6], b[6];
  const std::int32_t n = GetSegGreen(d, a, b);
  for (std::int32_t i = 0; i < n; ++i)
    pd.ActionSeg(a[i], b[i]);
  return 0;
}

std::int32_t BlocGeo::DoTrace(ProcDessin& pd) const
{
  // Asked once and kept, so that the cut is drawn exactly once, either before or after the body.
  const bool greenFirst = pd.GreenFirst();
  if (greenFirst)
    DoExplosionGreen(pd);
  // Must follow the early cut, which leaves its own colour on the pen; the body would otherwise be
  // drawn in it.
  pd.ActionPlume(0, 0, GetCouleur(pd.GetOwnColours() ? 1 : 0), GetPattern());
  TraceCorps(pd);
  if (!greenFirst)
    DoExplosionGreen(pd);
  return 0;
}

void BlocGeo::TraceCorps(ProcDessin& pd) const
{
  DoExplosion(pd);
}

std::int32_t BlocGeo::CoupeGreen(TDessin* d)
{
  XPoint3 a[6], b[6];
  return GetSegGreen(d, a, b) > 0 ? 1 : 0;
}

std::uint32_t BlocGeo::GetFlagElem() const
{
  // The inherited selection goes into the returned word alone; the stored flag stays as it is.
  std::uint32_t flag = GetFlag();
  if ((flag & elemflag::kSelected) != 0)
    return flag;
  // The father chain is short; the bound only keeps a damaged chain from looping.
  std::uint32_t id = GetIDPere();
  // Climbs until a selected father is found, the chain ends with identifier 0, or a father cannot
  // be found. At most 64 fathers are looked at.
  for (std::uint32_t steps = 0; id != 0 && steps < 64; ++steps) {
    ElemBase const* father = Element(id);
    if (father == nullptr)
      break;
    if (father->Is(elemflag::kSelected))
      return flag | elemflag::kSelected;
    id = father->GetIDPere();
  }
  return flag;
}
