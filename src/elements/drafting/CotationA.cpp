// The angular dimension: record in both layouts, queries, witness lines, explosion, transform and the
// replay of its history.
#include "elements/drafting/CotationA.h"

#include "database/BaseDD.h"
#include "database/Historique.h"
#include "database/Param.h"
#include "database/PropertyDialogs.h"
#include "drawing/ProcAction.h"
#include "drawing/Projection.h"
#include "drawing/StyleTexte.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Keeps an angular dimension as a vertex, two arc ends, a normal, an angle and lengths measured
// from the arc or the vertex. These fields are filled by a record read, by a flattened copy of
// another dimension, or by replaying a history, which derives them from picked points. Drawing
// maps the stored points and rebuilds the arc by turning the first arm through the stored angle,
// so the extremity and the angle have to agree. Text offset and rotation are relative to the first
// arm, and replay and explosion must use the same axes for them.
XVecteur3 Unit(XVecteur3 v)
{
  v.Normer(1.0);
  return v;
}

double Signe(double x)
{
  return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

// The text rotation that makes a text run along the first direction of the plane through s with
// normal n when the first arm points from s along arm: minus the arm's direction angle, in degrees.
double RotationTexte(XPoint3 const& s, XVecteur3 const& n, XVecteur3 const& arm)
{
  XVecteur3 x, y;
  XPlan(s, n).GetVecDir(x, y);
  TAngle direction;
  // The slope is given as rise, then run: an arm along y has rise 1 and run 0, hence 90 degrees,
  // and the function returns -90. A 0 result means no direction was found, and the text stays
  // unturned.
  if (direction.SetAnglePente(arm * y, arm * x, nullptr) == 0)
    return 0;
  // Subtracted from +0 so that an arm along the first direction gives 0, not −0.
  return 0.0 - direction.GetAngleDegres();
}

}  // namespace

void CotationA::GetName(char* name)
{
  std::strcpy(name, "CotationA");
}

std::int16_t CotationA::ICotationA(BaseDD* base, ElemParam* param)
{
  IElement3D(base, param);
  return 0;
}

// Angle, witness lengths and offset are copied as numbers, not measured again on the projected
// points. CreerCotaA takes this path when the dimension's plane faces the plane of a parallel
// projection; other views are exploded instead. The history is not copied.
std::int16_t CotationA::ICotationA(BaseDD* base, CotationA* src, Projection* proj)
{
  ElemParam params;
  src->GetElemParam(&params);
  IElement3D(base, &params);
  SetTexture(src->GetTexture());
  SetEpaisseur(src->GetEpaisseur());
  SetCouleur(src->GetCouleur(1));
  // The index is widened with its sign. The result is 0 when either base has no style list or the
  // source style is not found.
  fStyle = std::int16_t(base->CopyStyleCotationFromBase(src->GetBase(), std::uint32_t(std::int32_t(src->GetStyleIndex()))));
  XPoint3 o, e, c;
  src->GetOrigine(&o);
  src->GetExtremite(&e);
  src->GetCentre(&c);
  fOrigine = proj->BDDToProj2Z0(o);
  fExtremite = proj->BDDToProj2Z0(e);
  fCentre = proj->BDDToProj2Z0(c);
  fNormal = XVecteur3(0, 0, 1);
  fRappel1 = src->fRappel1;
  fRappel2 = src->fRappel2;
  fAngle = src->fAngle;
  fDecalage = src->fDecalage;
  fRotation = src->fRotation;
  std::memcpy(fModele, src->fModele, sizeof fModele);
  Modified();
  return 0;
}

XPoint3* CotationA::GetCentre(XPoint3* p) const
{
  *p = Mapped(fCentre);
  return p;
}

std::string CotationA::GetModele() const
{
  return std::string(fModele, strnlen(fModele, kTailleModele - 1));
}

// The value is formatted before it is put in the model: 30 degrees with the model "^0 deg" gives
// "30.00 deg".
std::string CotationA::TraiterTexte(const char* model, double degrees)
{
  char value[64];
  std::snprintf(value, sizeof value, "%.2Lf", static_cast<long double>(degrees));
  return RemplacerValeur(model, value);
}

// Records

std::int16_t CotationA::ReadModele(TKuvFile* file)
{
  char model[kTailleModele] = {};
  std::int32_t count = std::int32_t(kTailleModele);
  const std::int16_t err = file->Read(model, &count);
  // A file may fill the whole buffer without a terminator, so the last byte is forced to zero
  // before the text is copied as a string.
  model[kTailleModele - 1] = '\0';
  CopieModele(fModele, model);
  return err;
}

// The order of the fields must mirror Write. Errors accumulate, and the model is not read once one
// of the earlier fields has failed.
std::int16_t CotationA::Read(TKuvFile* file)
{
  std::int16_t err = Cotation::Read(file);
  err |= file->Read(&fAngle);
  err |= file->Read(&fRappel1);
  err |= file->Read(&fRappel2);
  err |= file->Read(&fDecalage);
  err |= file->Read(&fRotation);
  err |= file->Read(&fCentre, 1);
  if (err != 0)
    return err;
  return ReadModele(file);
}

// Here the angle is a plain number of radians and no rotation follows the offset; the other fields
// come in the same order as in Read.
std::int16_t CotationA::Read260199(TKuvFile* file)
{
  std::int16_t err = Cotation::Read(file);
  double radians = 0;
  err |= file->Read(&radians);
  err |= file->Read(&fRappel1);
  err |= file->Read(&fRappel2);
  err |= file->Read(&fDecalage);
  err |= file->Read(&fCentre, 1);
  if (err != 0)
    return err;
  fAngle = TAngle();
  fAngle.SetAngleRadian(radians);
  // The older layout stores no text rotation: the one a replay would give keeps the text where it
  // will stay.
  fRotation = RotationTexte(fCentre, NormalStocke(), fOrigine - fCentre);
  return ReadModele(file);
}

std::int16_t CotationA::Write(TKuvFile* file)
{
  std::int16_t err = Cotation::Write(file);
  err |= file->Write(&fAngle);
  err |= file->Write(&fRappel1);
  err |= file->Write(&fRappel2);
  err |= file->Write(&fDecalage);
  err |= file->Write(&fRotation);
  err |= file->Write(&fCentre, 1);
  char model[kTailleModele];
  CopieModele(model, fModele);
  std::int32_t count = std::int32_t(sizeof model);
  err |= file->Write(model, &count);
  return err;
}

void CotationA::DoNeedDiskSpace(std::int32_t& total)
{
  Cotation::DoNeedDiskSpace(total);
  total += kOwnDiskSize;
}

// The history follows the object directly, at a fixed distance because this dimension has no
// variable part.
Historique* CotationA::GetHistoriquePos()
{
  return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(CotationA));
}

// Queries

std::int16_t CotationA::GetPt(XPoint3* p, std::uint32_t i) const
{
  if (i == 0) {
    GetOrigine(p);
    return 0;
  }
  if (i == 1) {
    GetExtremite(p);
    return 0;
  }
  return -1;
}

// Perpendicular to the first arm, towards increasing angle, and not normalised: normal (0,0,1) and
// arm (5,0,0) give (0,5,0).
void CotationA::GetTangenteDep(XVecteur3* v) const
{
  *v = GetNormal(0) ^ (Mapped(fOrigine) - Mapped(fCentre));
}

void CotationA::GetPlanTexte(XVecteur3& X, XVecteur3& Y, XVecteur3& Z) const
{
  Repere(Mapped(fOrigine) - Mapped(fCentre), X, Y, Z);
}

// Slides the point along its ray from the centre until it is at the arc's radius: with centre 0
// and radius 5, (6,8,0) becomes (3,4,0). The result may lie outside the drawn part of the arc.
XPoint3* CotationA::PointProche(XPoint3* p)
{
  XVecteur3 v = *p - fCentre;
  v.Normer(Distance(fOrigine, fCentre));
  *p = fCentre + v;
  return p;
}

std::int32_t CotationA::CoinProche(XPoint3* p)
{
  XPoint3 a, b;
  GetPt(&a, 0);
  GetPt(&b, 1);
  return Distance(*p, b) < Distance(*p, a) ? 1 : 0;
}

bool CotationA::IsCoherent() const
{
  // For arms lying in the dimension's plane the cross product runs along the normal. Nearly
  // perpendicular to it means the arms do not span that plane.
  return !((fExtremite - fCentre) ^ (fOrigine - fCentre)).EstPresqueOrtho(NormalStocke());
}

// Drawing

bool CotationA::GetLigneRappel(StyleCotation const& style, XPoint3* a, XPoint3* b, std::uint32_t i) const
{
  if (!style.Is(StyleCotation::kLignesAttache))
    return false;
  const double e = MappedLength(style.GetExtVal());
  const double L = MappedLength(i == 0 ? fRappel1 : fRappel2);
  const double phi = i == 0 ? 0.0 : fAngle.GetAngleRadian();
  if (L == 0)
    return false;
  // The line starts on the other side of the arc from where it ends. With e = 2, L = 10 runs from
  // 2 inside the arc to 10 outside; L = -10 runs from 2 outside to 10 towards the vertex.
  const double d = -Signe(L) * e;
  const XPoint3 G = Mapped(fCentre);
  const XVecteur3 R = Mapped(fOrigine) - G;
  // The unit normal makes Q as long as R, so R cos + Q sin stays on the circle.
  const XVecteur3 Q = Unit(GetNormal(0)) ^ R;
  const XVecteur3 D = R * std::cos(phi) + Q * std::sin(phi);
  const XPoint3 P = G + D;
  XVecteur3 toA = D, toB = D;
  toA.Normer(d);
  toB.Normer(L);
  *a = d == 0 ? P : P + toA;
  *b = P + toB;
  return true;
}

std::int32_t CotationA::DoExplosion(ProcAction& pa) const
{
  StyleCotation style;
  GetStyleCotation(&style);
  for (std::uint32_t i = 0; i < 2; ++i) {
    XPoint3 a, b;
    if (GetLigneRappel(style, &a, &b, i))
      pa.ActionSeg(a, b);
  }
  const double size = MappedLength(style.GetExtVal());
  StyleTexte textStyle;
  GetStyleTexteCotation(textStyle);
  const double h = MappedLength(textStyle.GetHauteurTexte());
  const XVecteur2 wd = style.GetDirTexte();
  XVecteur3 N = GetNormal(0);
  XPoint3 O = Mapped(fOrigine);
  const XPoint3 G = Mapped(fCentre);
  XVecteur3 R = O - G;
  XVecteur3 Q = Unit(N) ^ R;
  const double theta = fAngle.GetAngleRadian();
  // The middle point tells which way round the arc goes: for 270 degrees it lies at 135, not on
  // the short side.
  const XPoint3 M = G + R * std::cos(theta / 2) + Q * std::sin(theta / 2);
  XPoint3 E = G + R * std::cos(theta) + Q * std::sin(theta);
  pa.ActionArc(O, E, M);
  // Without text the explosion ends here, so the end marks below are left out too.
  if (Is(kSansTexte))
    return 0;

  // Shortened to unit length only now, because the arc points above needed the full radius.
  R.Normer(1.0);
  Q.Normer(1.0);
  XVecteur3 t = N ^ (O - G);
  t.Normer(size);
  ElementPlat::DoExtremite(O, t, N, style.GetExt1Type(), pa);
  XVecteur3 H = Q * h;
  XVecteur3 W = R * wd.x + Q * wd.y;
  const XVecteur3 o = R * MappedLength(fDecalage.x) + Q * MappedLength(fDecalage.y);
  const XPoint3 origin = G + o;
  const std::string text = TraiterTexte(fModele, fAngle.GetAngleDegres());
  TAngle turn;
  turn.SetAngleDegres(fRotation);
  TMatrice4 rotation;
  // Height and width are directions passed as points; turning about the zero point keeps them free
  // of any shift.
  rotation.SetRot(XPoint3(0, 0, 0), N, turn);
  XPoint3 ends[2] = {XPoint3(H.x, H.y, H.z), XPoint3(W.x, W.y, W.z)};
  rotation.Transforme(ends, 2);
  H = ends[0] - XPoint3(0, 0, 0);
  W = ends[1] - XPoint3(0, 0, 0);
  W.Normer(H.Norme());
  pa.ActionPlume(GetTexture(), GetEpaisseur(), GetCouleur(pa.GetOwnColours() ? 1 : 0), GetPattern());
  pa.ActionStyleTxt(textStyle);
  pa.ActionTxt(origin, H, W, textStyle.GetInterligne(), 0, text.c_str());
  XVecteur3 back = N ^ (E - G);
  back.Normer(-size);
  ElementPlat::DoExtremite(E, back, N, style.GetExt2Type(), pa);
  return 0;
}

// Edits and replay

std::int16_t CotationA::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Historique* h = nullptr;
  if (mode == 1 || GetHistorique(&h) != 0) {
    // The normal travels as the tip of a vector from the origin. Subtracting the moved origin
    // cancels any translation.
    XPoint3 p[4] = {fOrigine, fExtremite, fCentre, fOrigine + NormalStocke()};
    m->Transforme(p, 4);
    fOrigine = p[0];
    fExtremite = p[1];
    fCentre = p[2];
    fNormal = p[3] - p[0];
  } else {
    // With a history, its inputs are transformed and the stored points stay as they are until a
    // replay.
    h->Modifier(m);
  }
  Modified();
  return 1;
}

std::int16_t CotationA::ExecuteHisto(Historique* h)
{
  if (h->GetNumFonction() != kAngle)
    return -1;
  return FCrCotationA(h);
}

std::int16_t CotationA::FCrCotationA(Historique* h)
{
  XVecteur3 N;
  XPoint3 S, P1, P2, K;
  std::int16_t code = h->GetVec(&N, 1, fBase);
  code |= h->GetPt(&S, 2, fBase);
  code |= h->GetPt(&P1, 3, fBase);
  code |= h->GetPt(&P2, 4, fBase);
  code |= h->GetPt(&K, 5, fBase);
  XPoint3 T = S;
  // The text point is optional: its result is not added to code, and T starts at the vertex, which
  // stands for a zero offset.
  h->GetPt(&T, 6, fBase);
  if (S == P1 || P1 == P2)
    return -1;
  const XVecteur3 U = Unit(P1 - S);
  const XVecteur3 V = Unit(N ^ U);
  // K counts by its distance from the vertex alone; its direction is ignored.
  const double r = Distance(K, S);
  fDecalage = XPoint2((T - S) * U, (T - S) * V);
  XVecteur3 toEnd = P2 - S;
  toEnd.Normer(r);
  const XPoint3 E1 = S + U * r;
  const XPoint3 E2 = S + toEnd;
  fOrigine = E1;
  fExtremite = E2;
  fNormal = N;
  // A style chosen for the dimension stays; only one without a valid style takes "Angle".
  if (!StyleValide())
    fStyle = kStyleAngle;
  // Positive when the picked point lies beyond the arc: radius 5 with P1 at 8 gives 3, with P1 at
  // 2 gives -3. On the arc it is 0, which means no witness line.
  fRappel1 = Signe((E1 - S) * (P1 - E1)) * Distance(P1, E1);
  fRappel2 = Signe((E2 - S) * (P2 - E2)) * Distance(P2, E2);
  fRotation = RotationTexte(S, N, P1 - S);
  TAngle angle;
  if (angle.SetAnglePente((P2 - S) * V, (P2 - S) * U, nullptr) != 0)
    fAngle = angle;
  fCentre = S;
  Modified();
  // The test reads the centre, both arc ends and the normal, so it must follow their assignment.
  if (!IsCoherent())
    return -1;
  return code;
}

std::int16_t CotationA::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1035, doc, *this);
}
