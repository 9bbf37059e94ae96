// The point element: record, colour, box, explosion, transform and history replay.
#include "elements/drafting/PntB.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"
#include "foundation/Fontes.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"

#include <cmath>
#include <cstring>

namespace {

// The point at `length` from a towards b; a itself when the two coincide.
XPoint3 Vers(XPoint3 const& a, XPoint3 const& b, double length)
{
  // The length is not limited to the distance between the points: from (0,0,0) towards (10,0,0), a
  // length of 4 gives (4,0,0) and 15 gives (15,0,0), beyond b.
  XVecteur3 u = b - a;
  u.Normer(length);
  return a + u;
}

}  // namespace

PntB::PntB() : fCouleur(ColorFromClut(0))
{
  // Both sizes start at the bare object. GetHistoriquePos expects the history directly after these
  // bytes, so a new point has no room for one yet.
  taille = tailleMax = sizeof(PntB);
}

std::uint32_t PntB::IPntB(XPoint3* position, BaseDD* base, ElemParam* param, double force)
{
  // The position and force are stored whatever IElemBase answers, and the position goes in without
  // the database's mapping.
  std::uint32_t answer = IElemBase(base, param);
  fPnt = *position;
  fForce = force;
  return answer;
}

XPoint3 PntB::GetPnt() const
{
  // The mapping is applied to a copy, so repeated calls do not accumulate it in fPnt. Without a
  // database the stored position is the answer.
  XPoint3 p = fPnt;
  if (fBase)
    fBase->TransformePt(&p);
  return p;
}

void PntB::GetName(char* name)
{
  // Writes six bytes including the terminator; the caller's buffer must hold them.
  std::strcpy(name, "Point");
}

std::int16_t PntB::Read(TKuvFile* file)
{
  std::int16_t err = ElemBase::Read(file);
  double force = 0.0;
  XPoint3 position;
  std::uint32_t colour = 0;
  // The order of force, position and colour must match Write. Values go to locals first, so a
  // failed read leaves the point's own three fields as they were.
  err |= file->Read(&force);
  err |= file->Read(&position, 1);
  err |= file->ReadColor(&colour);
  if (err == 0) {
    fForce = force;
    fPnt = position;
    fCouleur = colour;
  }
  return err;
}

std::int16_t PntB::Write(TKuvFile* file)
{
  std::int16_t err = ElemBase::Write(file);
  const std::int32_t colour = std::int32_t(fCouleur);
  err |= file->Write(&fForce);
  err |= file->Write(&fPnt, 1);
  err |= file->Write(&colour);
  return err;
}

void PntB::DoNeedDiskSpace(std::int32_t& total)
{
  ElemBase::DoNeedDiskSpace(total);
  // The 36 bytes are 8 for the force, 24 for three coordinates and 4 for the colour. A field added
  // to Write must be counted here as well.
  total += kOwnDiskSize;
}

void PntB::GetVElemParam(ElemParam* param)
{
  static_cast<PntBParam*>(param)->fForce.Set(fForce);
  GetElemParam(param);
}

std::uint32_t PntB::GetCouleur(std::uint8_t mode) const
{
  // A nonzero mode asks for the point's own colour. Otherwise the selection colour wins over the
  // colour imposed by the database, which wins over the point's own.
  if (mode != 0)
    return fCouleur;
  if (Is(elemflag::kSelected))
    return SelectionColour();
  if (fBase && fBase->GetImposeCouleur())
    return fBase->GetCouleurImposee();
  return fCouleur;
}

void PntB::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  // On screen an unselected point takes the first colour of the table whatever its own colour; its
  // own colour goes only to explosions (printing, exports).
  d->SelectPen(0, 0, Is(elemflag::kSelected) ? SelectionColour() : ColorFromClut(0));
  d->DrawPntB(*this);
}

std::int32_t PntB::DoExplosion(ProcAction& p) const
{
  if (!Is(elemflag::kDisplayableInClip))
    return 0;
  p.ActionPlume(0, 0, GetCouleur(p.GetOwnColours() ? 1 : 0), GetPattern());
  const XPoint3 P = GetPnt();
  const double f = fForce;
  // The marker is three segments crossing at P, one along each axis and each twice the force long:
  // a force of 50 gives arms from -50 to +50 around P.
  p.ActionSeg(XPoint3(P.x - f, P.y, P.z), XPoint3(P.x + f, P.y, P.z));
  p.ActionSeg(XPoint3(P.x, P.y - f, P.z), XPoint3(P.x, P.y + f, P.z));
  p.ActionSeg(XPoint3(P.x, P.y, P.z - f), XPoint3(P.x, P.y, P.z + f));
  return 0;
}

std::int16_t PntB::GetEncombrement(XPoint3* min, XPoint3* max) const
{
  const XPoint3 P = GetPnt();
  *min = P - fForce;
  *max = P + fForce;
  return 1;
}

std::int16_t PntB::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Historique* h = nullptr;
  // When there is a history and mode is not 1, the transform goes to the history, because
  // ExecuteHisto recomputes fPnt from it and would overwrite a change made to the point alone.
  if (mode != 1 && GetHistorique(&h) == 0)
    h->Modifier(m);
  else
    m->Transforme(&fPnt, 1);
  Modified();
  return 1;
}

double PntB::DistPtElem(XPoint3* p)
{
  const double d = Distance(*p, GetPnt());
  // Inside the force radius the distance is 0; outside, it is the full distance to the centre, not
  // to the edge. With a force of 50, a position 50 away gives 0 and one 51 away gives 51.
  return d <= fForce ? 0.0 : d;
}

Historique* PntB::GetHistoriquePos()
{
  return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(PntB));
}

std::int16_t PntB::GetPt(XPoint3* p, std::uint32_t n) const
{
  if (n != 0)
    return -1;
  *p = GetPnt();
  return 0;
}

bool PntB::IsIn(EqListe* regions)
{
  // No region list, or an empty one, means the point is not inside.
  EqPers* first = regions ? regions->GetFirst() : nullptr;
  if (!first)
    return false;
  return first->ExactVoirP(GetPnt()) != kVI;
}

std::int16_t PntB::ExecuteHisto(Historique* h)
{
  const std::uint32_t command = h->GetNumFonction();
  if (command != kUnClic && command != kDistance && command != kPourcentage && command != kDivision &&
      command != kSurElement)
    return -1;
  // Results are gathered in locals and stored at the end, so each -1 exit leaves force and
  // position untouched. Read errors are collected in code instead of stopping the replay.
  double force = fForce;
  std::int16_t code = h->GetParam(&force, 1);
  double second = 0.0;
  if (command != kUnClic)
    code |= h->GetParam(&second, 2);
  XPoint3 placed;
  if (command == kSurElement) {
    if (SurElement(h, second, code, placed) != 0)
      return -1;
  } else {
    XPoint3 A, B;
    code |= h->GetPt(&A, 1, fBase);
    if (command != kUnClic)
      code |= h->GetPt(&B, 2, fBase);
    const double length = Distance(A, B);
    // With A and B 200 apart, a percentage of 25 and a division by 4 both place the point 50 from
    // A. A distance is used as given, whatever the gap between A and B.
    switch (command) {
    case kUnClic: placed = A; break;
    case kDistance: placed = Vers(A, B, second); break;
    case kPourcentage: placed = Vers(A, B, length * second / 100.0); break;
    default:
      // A count below one would push the point to infinity or behind A.
      if (!(second >= 1.0))
        return -1;
      placed = Vers(A, B, length / second);
      break;
    }
  }
  // A value read as not-a-number or an overflow places nothing: the point stays where it was.
  if (!std::isfinite(placed.x) || !std::isfinite(placed.y) || !std::isfinite(placed.z))
    return -1;
  Modified();
  fForce = force;
  fPnt = placed;
  // A nonzero code can come back even though the point has been moved, unlike the -1 exits.
  return code;
}

std::int16_t PntB::SurElement(Historique* h, double k, std::int16_t& code, XPoint3& placed) const
{
  PntC constrained;
  if (h->GetPntC(&constrained, 1) != 0 || constrained.GetId1() == 0)
    return -1;
  ElemBase* e = Element(constrained.GetId1());
  // The two accepted types are what make the casts to Segment3 and Cercle below valid.
  if (!e || (e->GetType() != elemtype::kSegment3 && e->GetType() != elemtype::kCercle))
    return -1;
  XPoint3 ignored;
  // The position itself is not used; reading it lets its error reach code.
  code |= h->GetPt(&ignored, 1, fBase);
  if (e->GetType() == elemtype::kSegment3) {
    const auto* s = static_cast<const Segment3*>(e);
    const XPoint3 A = s->GetPt1(), B = s->GetPt2();
    placed = Vers(A, B, Distance(A, B) * k / 100.0);
    return 0;
  }
  const auto* arc = static_cast<const Cercle*>(e);
  double a1 = 0.0, a2 = 0.0, step = 0.0;
  std::uint32_t n = 0;
  XPoint3 O;
  XVecteur3 U, V;
  arc->GetParam(a1, a2, step, n, O, U, V);
  // On a full circle k is a share of a whole turn from a1, and a2 plays no part: 25 gives a1 plus
  // a quarter turn. On an arc from 0 to pi, 50 gives pi/2.
  const double t = arc->EstPlein() ? a1 + k * k2Pi / 100.0 : a1 + (a2 - a1) * k / 100.0;
  XVecteur3 radial = U * std::cos(t) + V * std::sin(t);
  // Rescaling to the radius puts the point at that distance from O whatever the lengths of U and
  // V.
  radial.Normer(arc->GetRayon());
  placed = O + radial;
  return 0;
}
