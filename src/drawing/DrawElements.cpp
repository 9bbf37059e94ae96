// The drawing operations of meshes, texts, outlines with their fills, segments and point elements.
#include "database/ElemBase.h"
#include "drawing/ProcAction.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "drawing/MultiFaceTrace.h"
#include "drawing/ContourTrace.h"
#include "drawing/PntBTrace.h"
#include "drawing/Segment3Trace.h"
#include "drawing/TexteTrace.h"
#include "foundation/Fontes.h"
#include "hiddenline/core/PersCodes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Drawing passes: lines only, fills only.
constexpr std::int16_t kPasseLignes = 1;
// Any other value of fPasse draws both kinds, since DrawMultiFace tests it against each of these
// two constants separately.
constexpr std::int16_t kPasseRemplissages = 2;
// The points the fill buffers hold when the drawing system starts.
constexpr std::int32_t kPointsTamponDepart = 2000;

// Ends ordered by x, then y, then z.
bool AvantDans(XPoint3 const& a, XPoint3 const& b)
{
  // The comparison is exact, and equal points answer false in both orders, so DrawSegment3 leaves
  // such ends unswapped.
  if (a.x != b.x)
    return a.x < b.x;
  if (a.y != b.y)
    return a.y < b.y;
  return a.z < b.z;
}

// Twice the signed area of triangle abc in the plane of the two coordinates kept.
double Aire2(XPoint2 const& a, XPoint2 const& b, XPoint2 const& c)
{
  // Positive when a, b, c turn counter-clockwise and zero when they lie on one line: (0,0), (4,0),
  // (0,3) gives 4 * 3 - 0 * 0 = 12.
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Valid for a counter-clockwise abc only. Edges and corners count as inside, so a point that
// merely touches the triangle also stops Trianguler from cutting that ear.
bool DansTriangle(XPoint2 const& p, XPoint2 const& a, XPoint2 const& b, XPoint2 const& c)
{
  return Aire2(a, b, p) >= 0 && Aire2(b, c, p) >= 0 && Aire2(c, a, p) >= 0;
}

// The polygon seen along its dominant normal axis, turned counter-clockwise.
std::vector<XPoint2> Aplatir(std::vector<XPoint3> const& poly, bool& inverse)
{
  // Newell's sum over the edges gives a normal without depending on three chosen corners that
  // might be collinear. For a flat polygon its length is twice the area: the unit square (0,0),
  // (1,0), (1,1), (0,1) at z = 0 gives n.z = 2.
  XVecteur3 n(0, 0, 0);
  for (std::size_t i = 0; i < poly.size(); ++i) {
    XPoint3 const& a = poly[i];
    XPoint3 const& b = poly[(i + 1) % poly.size()];
    n += XVecteur3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  const double ax = std::fabs(n.x);
  const double ay = std::fabs(n.y);
  const double az = std::fabs(n.z);
  std::vector<XPoint2> plat;
  plat.reserve(poly.size());
  double sens = 0;
  for (XPoint3 const& p : poly) {
    // Dropping the axis with the largest normal component keeps the polygon from collapsing to a
    // line. The kept pairs (x,y), (y,z), (z,x) are cyclic, so the sign of the dropped component
    // tells which way the flat outline turns.
    if (az >= ax && az >= ay)
      plat.emplace_back(p.x, p.y), sens = n.z;
    else if (ax >= ay)
      plat.emplace_back(p.y, p.z), sens = n.x;
    else
      plat.emplace_back(p.z, p.x), sens = n.y;
  }
  // Mirroring x turns a clockwise outline counter-clockwise, which the area tests of Trianguler
  // rely on. The order of the points is untouched, so an index into the flat polygon is also an
  // index into the original.
  inverse = sens < 0;
  if (inverse)
    for (XPoint2& p : plat)
      p.x = -p.x;
  return plat;
}

// Cuts a simple polygon into triangles by removing ears; a polygon with no ear left (self-crossing)
// gives its remaining points as a fan.
std::vector<std::array<std::size_t, 3>> Trianguler(std::vector<XPoint3> const& poly)
{
  bool inverse = false;
  const std::vector<XPoint2> plat = Aplatir(poly, inverse);
  // Corners not yet cut off, in outline order, kept as indices into poly; the triangles returned
  // use the same indices.
  std::vector<std::size_t> reste(poly.size());
  for (std::size_t i = 0; i < reste.size(); ++i)
    reste[i] = i;
  std::vector<std::array<std::size_t, 3>> triangles;
  while (reste.size() > 3) {
    bool coupe = false;
    for (std::size_t i = 0; i < reste.size() && !coupe; ++i) {
      // Neighbours wrap round the outline; adding the size before subtracting 1 keeps the unsigned
      // index from underflowing at i = 0.
      const std::size_t a = reste[(i + reste.size() - 1) % reste.size()];
      const std::size_t b = reste[i];
      const std::size_t c = reste[(i + 1) % reste.size()];
      // A reflex or straight corner is no ear. When all points are collinear every corner stops
      // here and the fan below takes over.
      if (Aire2(plat[a], plat[b], plat[c]) <= 0)
        continue;
      bool oreille = true;
      for (std::size_t k : reste)
        if (k != a && k != b && k != c && DansTriangle(plat[k], plat[a], plat[b], plat[c]))
          oreille = false;
      if (!oreille)
        continue;
      triangles.push_back({a, b, c});
      // The erase shifts the later indices, so coupe ends this scan and the outer loop starts
      // again from the first corner left.
      reste.erase(reste.begin() + std::ptrdiff_t(i));
      coupe = true;
    }
    // A full scan without an ear would repeat unchanged for ever.
    if (!coupe)
      break;
  }
  // Three corners left give the last triangle, so a simple pentagon yields two ears plus this one;
  // fewer than three give nothing.
  for (std::size_t i = 1; i + 1 < reste.size(); ++i)
    triangles.push_back({reste[0], reste[i], reste[i + 1]});
  return triangles;
}

// Explodes the outline's hatching, or its vector pattern, in its style's pen; nothing when the style's
// spacing or pattern cell is not positive. Without a style the pen stays as it is.
void ExploserRemplissage(TDessin& d, ContourTrace const& contour, bool motif)
{
  if (!contour.HasBase())
    return;
  StyleHachureTrace style;
  if (contour.GetStyleHachure(style)) {
    const bool valide = motif ? style.largeurMotif > 0 && style.hauteurMotif > 0 : style.espacement > 0;
    if (!valide)
      return;
    // The pen is not put back here: DrawContour saves it beforehand and selects it again
    // afterwards.
    d.SelectPen(std::uint32_t(style.texture), std::uint32_t(style.epaisseur), style.couleur);
  }
  ProcDessin proc(&d, 1);
  if (motif)
    contour.DoExplosionPatVec(proc);
  else
    contour.DoExplosionHachure(proc);
}

}  // namespace

void TDessin::DrawMultiFace(MultiFaceTrace const& mesh)
{
  StartPath();
  const std::uint32_t flag = mesh.GetFlagElem();
  const std::uint32_t couleur = mesh.GetCouleurTrace();
  // An attached mesh loses its faces in every pass, but its segments are still drawn below.
  if (fPasse != kPasseLignes && (flag & elemflag::kAttachedMesh) == 0) {
    const bool simplifie = (flag & elemflag::kSimplified) != 0;
    auto face = [&](XPoint3 const (&coins)[4], int n) {
      if (simplifie) {
        // The modulo closes the outline on corner 0. An edge shared by two faces is drawn once for
        // each.
        for (int i = 0; i < n; ++i)
          DrawSeg(coins[i], coins[(i + 1) % n], 1);
      } else {
        TraceFace(coins, couleur);
      }
    };
    for (std::uint32_t i = 0; i < mesh.GetNbFacette3(); ++i) {
      XPoint3 c[4];
      mesh.GetFacette3(i, c[0], c[1], c[2]);
      // Repeating the third corner is how a triangle is marked in a four-corner array; TraceFace
      // recognises it by comparing the last two.
      c[3] = c[2];
      face(c, 3);
    }
    for (std::uint32_t i = 0; i < mesh.GetNbFacette4(); ++i) {
      XPoint3 c[4];
      mesh.GetFacette4(i, c[0], c[1], c[2], c[3]);
      face(c, 4);
    }
  }
  if (fPasse != kPasseRemplissages) {
    for (std::uint32_t i = 0; i < mesh.GetNbSegment(); ++i) {
      XPoint3 a, b;
      mesh.GetSegment(i, a, b);
      if (a != b)
        DrawSeg(a, b, 1);
    }
  }
  EndPath();
}

void TDessin::TraceFace(XPoint3 const (&coins)[4], std::uint32_t couleur)
{
  // With a clip list active, the clip engine cuts and fills the face through this object; the
  // direct fill below applies only without one.
  if (fClipCourant && fClip) {
    fClip->TraceFace(*fClipCourant, coins, couleur, this);
    return;
  }
  const std::uint32_t motif = GetPattern();
  const std::uint32_t plume = GetColor();
  SelectBrush(0, couleur);
  XPoint3 points[4] = {coins[0], coins[1], coins[2], coins[3]};
  FillArea(points, coins[3] == coins[2] ? 3 : 4);
  // Puts back the pattern read before the fill, with the pen's colour, so that the face's brush
  // does not carry over to the next drawing.
  SelectBrush(motif, plume);
}

void TDessin::DrawTexte(TexteTrace const& text)
{
  StyleTexte style;
  text.GetStyleTexte(style);
  XPoint3 origine;
  XVecteur3 hauteur;
  XVecteur3 largeur;
  double interligne = 0;
  double paragraphe = 0;
  // The style must be read before this call, which takes it along with the variables for the
  // text's placement.
  text.GetParamDessin(style, origine, hauteur, largeur, interligne, paragraphe);
  SetStyleTexte(style);
  DrawText(origine, hauteur, largeur, interligne, paragraphe, text.GetTexte());
}

void TDessin::DrawContour(ContourTrace const& contour)
{
  const std::uint32_t flag = contour.GetFlagElem();
  bool remplir = (flag & ContourTrace::kRempli) != 0;
  bool contourVisible = (flag & ContourTrace::kContourVisible) != 0;
  // A simplified element shows its outline only, even when its own flag hides it.
  if ((flag & elemflag::kSimplified) != 0) {
    remplir = false;
    contourVisible = true;
  }
  if ((flag & elemflag::kSelected) != 0)
    contourVisible = true;

  if (remplir) {
    // Hatching and patterns select their own pens, so the current one is saved here and restored
    // before the outline is drawn.
    const std::uint32_t type = GetLineType();
    const std::int32_t epaisseur = GetWidth();
    const std::uint32_t couleur = GetColor();
    const std::uint32_t motif = GetPattern();
    SelectBrush(0, couleur);
    bool brosse = (flag & ContourTrace::kCouleurInterieure) != 0;
    // An interior colour takes precedence over the hatch style. Without a style the outline is
    // hatched in the current pen; a style of none of the three types fills nothing.
    if (!brosse) {
      StyleHachureTrace style;
      const bool existe = contour.GetStyleHachure(style);
      if (!existe || style.type == StyleHachureTrace::kHachure)
        DrawContourHachure(contour);
      else if (style.type == StyleHachureTrace::kMotifVecteur)
        DrawContourPatVec1(contour);
      else
        brosse = style.type == StyleHachureTrace::kMotifBrosse;
    }
    std::uint32_t nbPoints = 0;
    if (brosse && contour.PremierSousElemPoints(nbPoints))
      DrawContourPatBit(contour, nbPoints);
    SelectPen(type, std::uint32_t(epaisseur), couleur);
    SelectBrush(motif, couleur);
  }
  if (contourVisible) {
    ProcDessin proc(this, 3);
    contour.DoExplosionContour(proc);
  }
}

void TDessin::DrawContourHachure(ContourTrace const& contour)
{
  ExploserRemplissage(*this, contour, false);
}

void TDessin::DrawContourPatVec1(ContourTrace const& contour)
{
  ExploserRemplissage(*this, contour, true);
}

void TDessin::DrawContourPatBit(ContourTrace const& contour, std::uint32_t nbPoints)
{
  // Outlines of more than 65535 points are left unfilled.
  if (nbPoints > 0xFFFF)
    return;
  // The buffers are sized for at least one point. If that fails, they are asked for again at their
  // starting size, so later fills still have some, and this fill is dropped.
  if (AllouerBuffersFillArea(std::int32_t(std::max<std::uint32_t>(nbPoints, 1))) != 0) {
    AllouerBuffersFillArea(kPointsTamponDepart);
    return;
  }
  const std::uint32_t flag = contour.GetFlagElem();
  std::uint32_t brosse = 0;
  std::uint32_t couleur = ColorFromClut(0);
  StyleHachureTrace style;
  // The interior colour goes with brush 0; otherwise the style gives both, and without either the
  // brush stays 0 with colour table entry 0.
  if ((flag & ContourTrace::kCouleurInterieure) != 0) {
    couleur = contour.GetCouleurInt();
  } else if (contour.GetStyleHachure(style)) {
    brosse = style.brosse;
    couleur = style.couleur;
  }
  SelectBrush(brosse, couleur);
  std::vector<XPoint3> polygone;
  if (contour.Converti(polygone) && polygone.size() >= 3)
    RemplirPolygone(polygone);
  SelectBrush(0, contour.GetCouleurTrace());
}

// The polygon must not be empty, because its first point seeds the bounding box; DrawContourPatBit
// passes at least three.
void TDessin::RemplirPolygone(std::vector<XPoint3>& polygone)
{
  if (!fClipCourant || !fClip) {
    FillArea(polygone.data(), std::int32_t(polygone.size()));
    return;
  }
  XPoint3 min = polygone[0];
  XPoint3 max = polygone[0];
  for (XPoint3 const& p : polygone) {
    min = XPoint3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = XPoint3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
  }
  // One test of the bounding box avoids triangulating in the two simple cases: kCA draws nothing,
  // kVI fills the polygon whole.
  const std::int32_t vu = fClip->ExactVoir(*fClipCourant, min, max);
  if (vu == kCA)
    return;
  if (vu == kVI) {
    FillArea(polygone.data(), std::int32_t(polygone.size()));
    return;
  }
  // Partly visible: the engine cuts and fills it piece by piece.
  for (const auto& t : Trianguler(polygone)) {
    const XPoint3 coins[4] = {polygone[t[0]], polygone[t[1]], polygone[t[2]], polygone[t[2]]};
    fClip->TraceFace(*fClipCourant, coins, GetColor(), this);
  }
}

void TDessin::DrawSegment3(Segment3Trace const& segment)
{
  // Working on copies lets the ends be swapped without touching the element. Both directions of a
  // segment, such as (5,0,0) to (2,0,0) and its reverse, then start at (2,0,0) and their dashes
  // coincide.
  XPoint3 a = segment.GetPt1();
  XPoint3 b = segment.GetPt2();
  if (AvantDans(b, a))
    std::swap(a, b);
  // Each path starts its dash pattern at its first point: the smaller end.
  if (fElementInsideClip) {
    // Nothing to cut: the segment is one line, stroked by itself.
    StrokeSeg(a, b);
    return;
  }
  StartPath();
  DrawSeg(a, b, 1);
  EndPath();
}

void TDessin::DrawPntB(PntBTrace const& point)
{
  XPoint3 p;
  point.GetPt(&p, 0);
  const double f = point.GetForce();
  StartPath();
  MoveTo(&p);
  // A mark no larger than a pixel becomes a single point; the negated test also sends a NaN size
  // this way.
  if (!(f > GetPixelTaille())) {
    LineTo(&p);
  } else {
    // Goes from the centre to the middle of the right side, then round a square of side 2f. With c
    // = (10,10) and f = 2: (12,10), (12,12), (8,12), (8,8), (12,8), (12,12).
    const XPoint2 c = Projette(p);
    const XPoint2 marque[] = {{c.x + f, c.y},     {c.x + f, c.y + f}, {c.x - f, c.y + f},
                              {c.x - f, c.y - f}, {c.x + f, c.y - f}, {c.x + f, c.y + f}};
    for (XPoint2 const& m : marque)
      LineTo2(m.x, m.y);
  }
  EndPath();
}
