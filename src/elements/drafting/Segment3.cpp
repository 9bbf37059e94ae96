// The straight segment element: record, queries, explosion, transform and history replay.
#include "elements/drafting/Segment3.h"

#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Cercle.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <cmath>
#include <cstring>

std::uint32_t Segment3::ISegment3(XPoint3* p1, XPoint3* p2, BaseDD* base, ElemParam* param)
{
  // The base part is set up first and its answer is returned. The ends are stored exactly as
  // given, without the database's mapping.
  std::uint32_t answer = IElemBase(base, param);
  fPt1 = *p1;
  fPt2 = *p2;
  return answer;
}

XPoint3 Segment3::Mapped(XPoint3 p) const
{
  // p is a copy, so the stored end is not altered by the mapping; an element without a database
  // answers its stored ends.
  if (fBase)
    fBase->TransformePt(&p);
  return p;
}

void Segment3::GetName(char* name)
{
  std::strcpy(name, "Segment");
}

std::int16_t Segment3::Read(TKuvFile* file)
{
  std::int16_t err = ElementTE::Read(file);
  // The ends go through a local array so that an error in either part of the record leaves the old
  // ones in place.
  XPoint3 ends[2];
  err |= file->Read(ends, 2);
  if (err == 0) {
    fPt1 = ends[0];
    fPt2 = ends[1];
  }
  return err;
}

std::int16_t Segment3::Write(TKuvFile* file)
{
  std::int16_t err = ElementTE::Write(file);
  // The stored ends are written, not those of GetPt1 and GetPt2; otherwise the mapping would be
  // applied a second time after reading.
  const XPoint3 ends[2] = {fPt1, fPt2};
  err |= file->Write(ends, 2);
  return err;
}

void Segment3::DoNeedDiskSpace(std::int32_t& total)
{
  ElementTE::DoNeedDiskSpace(total);
  // Two ends of three 8-byte coordinates; the figure must follow what Write puts out.
  total += kOwnDiskSize;
}

void Segment3::GetVElemParam(ElemParam* param)
{
  auto* own = static_cast<SegParam*>(param);
  own->fLineType.Set(std::int16_t(GetTexture()));
  own->fThickness.Set(std::int16_t(GetEpaisseur()));
  own->fColour.Set(GetCouleur(1));
  GetElemParam(param);
}

void Segment3::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  PrepareTrace(d);
  d->DrawSegment3(*this);
}

std::int32_t Segment3::DoExplosion(ProcAction& p) const
{
  // The pen is announced before the segment, so that the receiver has the line's attributes when
  // the ends arrive.
  p.ActionPlume(GetTexture(), GetEpaisseur(), GetCouleur(p.GetOwnColours() ? 1 : 0), GetPattern());
  p.ActionSeg(GetPt1(), GetPt2());
  return 0;
}

std::int32_t Segment3::CoupeGreen(TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return 0;
  XPoint3 origin;
  XVecteur3 normal(0.0, 0.0, 1.0);
  drawing->GetPlanTravail(d, origin, normal);
  const XPlan plane(origin, normal);
  const std::int16_t s1 = plane.Sens(GetPt1());
  const std::int16_t s2 = plane.Sens(GetPt2());
  // The answer is 1 when the ends lie on opposite sides of the working plane or when either lies
  // on it. Sides 1 and -1 give 1, 0 and 1 give 1, 1 and 1 give 0.
  return s1 == 0 || s2 == 0 || s1 != s2 ? 1 : 0;
}

std::int16_t Segment3::CalculEncombrement() const
{
  const XPoint3 a = GetPt1(), b = GetPt2();
  // The box is built from the mapped ends, coordinate by coordinate, so the order of the ends does
  // not matter; a segment parallel to an axis has a box without thickness.
  const XPoint3 min(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
  const XPoint3 max(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
  SetEncombrement(&min, &max);
  return 1;
}

std::int16_t Segment3::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Historique* h = nullptr;
  // In mode 1, or when no history is obtained, the stored ends are moved directly. Otherwise the
  // transform goes into the history, and the ends are left for a replay to recompute. With mode 1
  // the history is not even fetched, so h stays null and must not be used in that branch.
  if (mode == 1 || GetHistorique(&h) != 0) {
    XPoint3 ends[2] = {fPt1, fPt2};
    m->Transforme(ends, 2);
    fPt1 = ends[0];
    fPt2 = ends[1];
  } else {
    h->Modifier(m);
  }
  Modified();
  return 1;
}

double Segment3::DistPtElem(XPoint3* p)
{
  XDroite line;
  // InitFini bounds the line by the two ends, so beyond an end the distance is measured to that
  // end.
  line.InitFini(GetPt1(), GetPt2());
  return line.Distance(*p);
}

Historique* Segment3::GetHistoriquePos()
{
  // The history is placed directly behind the object in memory, so its position depends on the
  // size of this class.
  return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Segment3));
}

std::int16_t Segment3::GetPt(XPoint3* p, std::uint32_t n) const
{
  // 0 and 1 are the ends and 2 the middle, the numbering CoinProche answers with. For another
  // number p is left untouched.
  switch (n) {
  case 0:
    *p = GetPt1();
    return 0;
  case 1:
    *p = GetPt2();
    return 0;
  case 2:
    *p = Milieu(GetPt1(), GetPt2());
    return 0;
  default:
    return -1;
  }
}

std::int32_t Segment3::CoinProche(XPoint3* p)
{
  const double d1 = Distance(*p, GetPt1());
  const double d2 = Distance(*p, GetPt2());
  const double dm = Distance(*p, Milieu(GetPt1(), GetPt2()));
  // Ties favour the first end, and an end over the middle. On a segment of length 10, a point on
  // it 2 from the first end answers 0, one at 3 answers 2, and one at 2.5, equally far from end
  // and middle, answers 0.
  std::int32_t best = d1 <= d2 ? 0 : 1;
  if (dm < std::fmin(d1, d2))
    best = 2;
  return best;
}

XPoint3* Segment3::PointProche(XPoint3* p)
{
  const XPoint3 a = GetPt1(), b = GetPt2();
  XDroite line;
  line.Init(a, b);
  XPoint3 foot;
  // The plane through p perpendicular to the segment cuts the line at the foot of the
  // perpendicular: for (0,0,0) to (10,0,0), the point (4,3,0) becomes (4,0,0). Without an
  // intersection p keeps its value.
  if (line.Intersection(XPlan(*p, b - a), foot))
    *p = foot;
  return p;
}

XVecteur3 Segment3::VecteurNormal(XVecteur3 v, XPoint3*)
{
  // The cross product is not normalised: its length varies with both vectors, and it is zero when
  // v is parallel to the segment.
  return (GetPt2() - GetPt1()) ^ v;
}

void Segment3::GetSegment(std::uint32_t, XPoint3& a, XPoint3& b) const
{
  a = GetPt1();
  b = GetPt2();
}

std::int16_t Segment3::Allonger(XPoint3 p, std::int16_t end)
{
  XDroite line;
  line.Init(fPt1, fPt2);
  XPoint3 meet;
  // The end goes where the plane through p, perpendicular to the segment, meets the line. With
  // (0,0,0) to (10,0,0) and p at (15,4,0), moving the second end puts it at (15,0,0).
  if (!line.Intersection(XPlan(p, fPt2 - fPt1), meet))
    return -1;
  (end != 0 ? fPt2 : fPt1) = meet;
  return 0;
}

std::int16_t Segment3::ExecuteHisto(Historique* h)
{
  switch (h->GetNumFonction()) {
  case kDeuxPoints:
  case kDeuxPointsBis:
  case kDeuxPointsTer:
  case kLongueur:
  case kLongueurCentree:
    return FCreaSeg(h);
  case kPerpendiculaire:
  case kParallele:
    return FCreaSegPerPar(h);
  case kTangente:
    return FCreaSegTang(h);
  default:
    return -1;
  }
}

std::int16_t Segment3::FCreaSeg(Historique* h)
{
  Modified();
  XPoint3 p1, p2;
  std::int16_t code = h->GetPt(&p1, 1, fBase);
  code |= h->GetPt(&p2, 2, fBase);
  // Coincident points give no direction to scale to a length, so the replay stops before the
  // stored ends change.
  if (p1 == p2)
    return -1;
  fPt1 = p1;
  fPt2 = p2;
  const std::uint32_t command = h->GetNumFonction();
  if (command == kLongueur || command == kLongueurCentree) {
    double length = 0.0;
    code |= h->GetParam(&length, 1);
    // The second point serves as a direction only. With points at x = 0 and x = 4 and a length of
    // 10, the plain command gives 0 to 10; the centred one keeps the middle at 2 and gives -3 to
    // 7.
    if (command == kLongueur) {
      XVecteur3 u = p2 - p1;
      u.Normer(length);
      fPt2 = fPt1 + u;
    } else {
      const XPoint3 middle = Milieu(p1, p2);
      XVecteur3 u = p2 - p1;
      u.Normer(length / 2.0);
      fPt1 = middle - u;
      fPt2 = middle + u;
    }
  }
  return code;
}

std::int16_t Segment3::FCreaSegPerPar(Historique* h)
{
  Modified();
  PntC constrained;
  std::int16_t code = h->GetPntC(&constrained, 1);
  // The reference is looked up only when the parameter was read without error and names an
  // element.
  ElemBase* e = code == 0 && constrained.GetId1() ? Element(constrained.GetId1()) : nullptr;
  // The tools record only a segment here; any other kind read as one would be misread.
  if (!e || e->GetType() != elemtype::kSegment3)
    return -1;
  XPoint3 p1, p2;
  code |= h->GetPt(&p1, 2, fBase);
  code |= h->GetPt(&p2, 3, fBase);
  fPt1 = p1;
  fPt2 = p2;
  const auto* reference = static_cast<const Segment3*>(e);
  const XPoint3 a = reference->GetPt1(), b = reference->GetPt2();
  if (a == b)
    return -1;
  const XVecteur3 d = b - a;
  // Each case projects one end onto a plane normal to the reference. For a reference along x and
  // points (0,0,0) and (3,4,0), the perpendicular moves the second end to (0,4,0), while the
  // parallel moves the first to (3,0,0).
  if (h->GetNumFonction() == kPerpendiculaire)
    fPt2 = XPlan(fPt1, d).Projette(fPt2);
  else
    fPt2 = XPlan(fPt2, d).Projette(fPt1);
  // The projection can bring both ends together, as when a perpendicular is asked for between
  // points aligned with the reference.
  if (fPt1 == fPt2)
    return -1;
  return code;
}

std::int16_t Segment3::FCreaSegTang(Historique* h)
{
  PntC constrained;
  std::int16_t code = h->GetPntC(&constrained, 1);
  ElemBase* e = code == 0 && constrained.GetId1() ? Element(constrained.GetId1()) : nullptr;
  if (!e || e->GetType() != elemtype::kCercle)
    return -1;
  XPoint3 p1, p2;
  // Parameter 1 is read twice: as the constraint naming the circle and as a point, which later
  // decides between two possible tangents.
  code |= h->GetPt(&p1, 1, fBase);
  code |= h->GetPt(&p2, 2, fBase);
  fPt1 = p1;
  fPt2 = p2;
  const auto* arc = static_cast<const Cercle*>(e);
  XPoint3 centre;
  arc->GetCentre(&centre);
  XVecteur3 n = arc->GetNormal(0);
  // PointTangentCercle expects a unit normal.
  n.Normer(1.0);
  XPoint3 touch[2];
  const std::int16_t found = PointTangentCercle(centre, arc->GetRayon(), n, fPt2, touch);
  if (found == 1) {
    fPt1 = touch[0];
  } else if (found == 2) {
    // Of two touch points, the one nearer the recorded first point is kept, so a replay stays on
    // the same side of the circle.
    fPt1 = Distance(touch[0], p1) < Distance(touch[1], p1) ? touch[0] : touch[1];
  } else {
    return -1;
  }
  Modified();
  if (fPt1 == fPt2)
    return -1;
  return code;
}

std::int16_t PointTangentCercle(XPoint3 const& c, double r, XVecteur3 const& n, XPoint3 const& q, XPoint3* out)
{
  const double d = Distance(c, q);
  // Inside the circle there is no tangent; leaving here also keeps the square root's argument from
  // being negative.
  if (d < r)
    return -1;
  // The length of the tangent from q to its touch point: r = 3 and d = 5 give s = 4.
  const double s = std::sqrt(d * d - r * r);
  if (q == c || d < r - s || d > r + s)
    return 0;
  // With q exactly on the circle s is 0 and d equals r, so the single touch point is q itself.
  if (d == r + s || d == r - s) {
    out[0] = c + (q - c) * (r / d);
    return 1;
  }
  XVecteur3 u = q - c;
  u.Normer(1.0);
  XVecteur3 w = n ^ (q - c);
  w.Normer(1.0);
  // u points from the centre to q and w is perpendicular to it in the circle's plane; r along u
  // and s along w give the direction of a touch point, then scaled to the radius. With the centre
  // at the origin, q at (5,0,0), r = 3 and the normal along z, a is (3,4,0) and becomes
  // (1.8,2.4,0); b is its mirror image (1.8,-2.4,0).
  XVecteur3 a = u * r + w * s;
  XVecteur3 b = u * r - w * s;
  a.Normer(r);
  b.Normer(r);
  out[0] = c + a;
  out[1] = c + b;
  return 2;
}
