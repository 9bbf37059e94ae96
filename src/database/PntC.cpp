// Constrained points: initialisers, recomputation from the database, transform and file form.
#include "database/PntC.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElementEdits.h"
#include "foundation/PlanProj.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <cassert>
#include <cstring>

// Keeps a point or vector together with the rule that ties it to database elements, so its
// position can be worked out again when those elements change. The initialisers record the rule,
// up to two element ids with their modifiers, and a plane given by the stored point and vector.
// GetPt starts from the stored point and lets Recompute replace it according to the type, with
// ApplyOptions projecting some results onto that plane. Read and Write use the file form, Store
// and Load a packed memory form whose field order differs.
void PntC::Init(XPoint3* p)
{
  fType = eLibre;
  fPt = *p;
  fId1 = fId2 = 0;
  fMod1 = fMod2 = 0;
}

void PntC::Init(XVecteur3* v)
{
  fType = eVecteur;
  fVec = *v;
}

void PntC::Init(PntCType kind, XPoint3* p, std::uint32_t id1, std::int32_t mod1, std::uint32_t id2, std::int32_t mod2,
                XVecteur3* v, std::uint8_t opt1, std::uint8_t opt2)
{
  fType = kind;
  fPt = *p;
  fId1 = id1;
  fMod1 = mod1;
  fId2 = id2;
  fMod2 = mod2;
  // A null v leaves the previous vector in place.
  if (v)
    fVec = *v;
  fOption = std::uint16_t((opt1 ? kProjette : 0) | (opt2 ? kVerticale : 0));
}

bool PntC::IsDefined() const
{
  switch (fType) {
  case eLibre:
  case eVecteur:
    return true;
  case eIntersection:
    return fId1 != 0 && fId2 != 0;
  case eElement:
  case ePointElement:
  case ePointProche:
  case eSegmentPlan:
  case ePlanPlan:
    return fId1 != 0;
  default:
    return false;
  }
}

std::int16_t PntC::GetVec(XVecteur3* out) const
{
  *out = fVec;
  return 0;
}

// Drops the references but keeps fPt, so the point stays at its last stored position; nothing is
// recomputed here.
void PntC::ForceALaVole()
{
  if (fType == eLibre)
    return;
  fType = eLibre;
  fId1 = fId2 = 0;
  fMod1 = fMod2 = 0;
}

void PntC::SetPt(XPoint3* p)
{
  assert(fType != eVecteur && fType != -1 && "fType!=eVecteur && fType!=-1");
  fPt = *p;
}

void PntC::Modifier(TMatrice4* m)
{
  if (fType == eVecteur || fType == eSegmentPlan || fType == ePlanPlan) {
    // Transforming both ends and subtracting cancels any translation: moving (0,0,1) by (5,0,0)
    // gives ends (5,0,0) and (5,0,1), so the vector stays (0,0,1).
    XPoint3 ends[2] = {XPoint3(), XPoint3(fVec.x, fVec.y, fVec.z)};
    m->Transforme(ends, 2);
    fVec = ends[1] - ends[0];
  }
  m->Transforme(&fPt, 1);
}

std::int16_t PntC::GetPt(XPoint3* out, BaseDD* base) const
{
  *out = fPt;
  if (!base)
    return 0;
  // The base is unlocked afterwards only if it was unlocked on entry, so a caller's own lock
  // survives the call.
  const bool wasLocked = base->IsLocked();
  std::int16_t answer = Recompute(out, base);
  if (!wasLocked)
    base->Unlock();
  return answer;
}

// Expects out to hold the stored point already: a missing element or a failed intersection returns
// 0 and leaves that value as the answer.
std::int16_t PntC::Recompute(XPoint3* out, BaseDD* base) const
{
  ElemBase* e1 = fId1 ? base->GetElem(fId1) : nullptr;
  switch (fType) {
  case eIntersection: {
    ElemBase* e2 = fId2 ? base->GetElem(fId2) : nullptr;
    ElementEdits* edits = ElementEditsRegistration::Get();
    if (!e1 || !e2 || !edits)
      return 0;
    return edits->IntersectionElement(e1, e2, out);
  }
  case ePointElement: {
    if (!e1)
      return 0;
    std::int16_t r = e1->GetPt(out, std::uint32_t(fMod1));
    ApplyOptions(out);
    return r;
  }
  case ePointProche: {
    if (!e1)
      return 0;
    if (XPoint3* q = e1->PointProche(out); q && q != out)
      *out = *q;
    ApplyOptions(out);
    return 0;
  }
  case eSegmentPlan: {
    if (!e1)
      return 0;
    XDroite line;
    e1->GetSeg(line, std::uint32_t(fMod1));
    XPoint3 meet;
    if (line.Intersection(XPlan(fPt, fVec), meet))
      *out = meet;
    return 0;
  }
  case ePlanPlan: {
    if (!e1)
      return 0;
    XPlan plane;
    e1->GetPlan(plane, std::uint32_t(fMod1));
    if (plane.EstVide())
      return 0;
    XDroite line;
    line.Init(plane, XPlan(fPt, fVec));
    // Parallel planes share no line and keep the stored point. Otherwise, with fPt (2,3,7), fVec
    // (1,0,0) and an element plane z=0, the line is x=2, z=0 and the result (2,3,0).
    if (!line.EstVide())
      *out = line.PlusProche(fPt);
    return 0;
  }
  case eCoinProche: {
    if (!e1)
      return 0;
    // CoinProche takes a non-const pointer, so this const method hands it a copy of fPt.
    XPoint3 click = fPt;
    std::int32_t corner = e1->CoinProche(&click);
    return e1->GetPt(out, std::uint32_t(corner));
  }
  default:
    return 0;
  }
}

void PntC::ApplyOptions(XPoint3* out) const
{
  // kVerticale counts only alongside kProjette; it switches the projection from perpendicular to
  // the plane to along the z axis.
  if ((fOption & kProjette) == 0)
    return;
  if (fOption & kVerticale) {
    PlanProj plane;
    plane.Init(fPt, fVec);
    *out = plane.Projette(*out, XVecteur3(0.0, 0.0, 1.0));
  } else {
    *out = XPlan(fPt, fVec).Projette(*out);
  }
}

std::int16_t PntC::Read(TKuvFile* file)
{
  // Everything is read into locals first, so a failed read leaves the object unchanged.
  std::int16_t kind = 0, option = 0;
  XPoint3 pt, vec;
  std::int32_t id1 = 0, mod1 = 0, id2 = 0, mod2 = 0;
  std::int16_t err = file->Read(&kind);
  err |= file->Read(&option);
  err |= file->Read(&pt, 1);
  err |= file->Read(&vec, 1);
  err |= file->Read(&id1);
  err |= file->Read(&mod1);
  err |= file->Read(&id2);
  err |= file->Read(&mod2);
  if (err != 0)
    return err;
  fType = kind;
  fOption = std::uint16_t(option);
  fPt = pt;
  fVec = XVecteur3(vec.x, vec.y, vec.z);
  fId1 = std::uint32_t(id1);
  fMod1 = mod1;
  fId2 = std::uint32_t(id2);
  fMod2 = mod2;
  return 0;
}

std::int16_t PntC::Write(TKuvFile* file) const
{
  std::int16_t kind = fType;
  std::int16_t option = std::int16_t(fOption);
  XPoint3 vec(fVec.x, fVec.y, fVec.z);
  std::int32_t words[4] = {std::int32_t(fId1), fMod1, std::int32_t(fId2), fMod2};
  std::int16_t err = file->Write(&kind);
  err |= file->Write(&option);
  err |= file->Write(&fPt, 1);
  err |= file->Write(&vec, 1);
  for (std::int32_t& w : words)
    err |= file->Write(&w);
  return err;
}

// Fills 68 bytes, both ids before both modifiers, whereas Write alternates id and modifier. Load
// must mirror these offsets; memcpy lets the buffer be unaligned.
void PntC::Store(unsigned char* to) const
{
  std::memcpy(to, &fType, 2);
  std::memcpy(to + 2, &fOption, 2);
  std::memcpy(to + 4, &fPt, 24);
  std::memcpy(to + 28, &fVec, 24);
  std::memcpy(to + 52, &fId1, 4);
  std::memcpy(to + 56, &fId2, 4);
  std::memcpy(to + 60, &fMod1, 4);
  std::memcpy(to + 64, &fMod2, 4);
}

void PntC::Load(const unsigned char* from)
{
  std::memcpy(&fType, from, 2);
  std::memcpy(&fOption, from + 2, 2);
  std::memcpy(&fPt, from + 4, 24);
  std::memcpy(&fVec, from + 28, 24);
  std::memcpy(&fId1, from + 52, 4);
  std::memcpy(&fId2, from + 56, 4);
  std::memcpy(&fMod1, from + 60, 4);
  std::memcpy(&fMod2, from + 64, 4);
}
