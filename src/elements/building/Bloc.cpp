// The wall block: record, initialisers, edge visibility, children, picking, drawing and explosion.
#include "elements/building/Bloc.h"

#include "database/BaseDD.h"
#include "database/PropertyDialogs.h"
#include "database/ElemParams.h"
#include "database/ElementEdits.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "elements/building/ElemRelation.h"
#include "elements/building/Ouv.h"
#include "foundation/TKuvFile.h"
#include "foundation/XPlan.h"
#include "elements/building/WallConversion.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"

#include <cstring>

// Gives the wall block its basic behaviour as an element: creation, its record in the file, edge
// visibility, access to its children, picking and drawing. The eight corners live in the base
// solid, while this class adds a kind and a mask with one bit per edge, which GetSegIndice uses to
// leave edges out. Openings, face meshes and junctions are found by walking the child list by
// type. Explosion sets the pen, hands the block to the registered wall conversion if there is one,
// then passes the same visitor to each opening.
Bloc::Bloc()
{
  taille = tailleMax = sizeof(Bloc);
}

// Corners run round the base from a, first along y: (0, 0, 0) and (4, 2, 3) give (0, 0), (0, 2),
// (4, 2), (4, 0) at z 0, with the top at 3. The points are not sorted, so b below a puts the top
// under the base.
Bloc::Bloc(XPoint3 const& a, XPoint3 const& b)
{
  taille = tailleMax = sizeof(Bloc);
  fBas[0].Init(a.x, a.y, a.z);
  fBas[1].Init(a.x, b.y, a.z);
  fBas[2].Init(b.x, b.y, a.z);
  fBas[3].Init(b.x, a.y, a.z);
  for (int i = 0; i < 4; ++i)
    fHaut[i].Init(fBas[i].x, fBas[i].y, b.z);
}

void Bloc::GetName(char* name)
{
  std::strcpy(name, "Bloc");
}

std::uint32_t Bloc::IBloc(BaseDD* base, BlocParam* param)
{
  std::uint32_t answer = IElemBase(base, param);
  // Without settings the transparent flag keeps its present state.
  if (param)
    SetFlag(kTransparent, param->fTran != 0);
  return answer;
}

std::uint32_t Bloc::IBloc(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, std::uint32_t kind)
{
  std::uint32_t answer = IElement3D(base, param);
  SetPtBasHaut(bottom, top);
  fGenre = std::int32_t(kind);
  fVisibilite = kVisibiliteComplete;
  return answer;
}

Bloc& Bloc::IBloc(Bloc& other)
{
  // Copies the solid and the kind but not the edge mask: the new block starts with its edges shown
  // even if the other hides some.
  BlocGeo::operator=(other);
  fGenre = other.fGenre;
  fVisibilite = kVisibiliteComplete;
  return *this;
}

// Record

std::int16_t Bloc::Read(TKuvFile* file)
{
  // The two words after the base record must be read in the order Write puts them, and they are
  // the 8 bytes that kDiskSize adds. Codes are combined by OR, so a non-zero answer means a
  // failure but may be a mix of several codes.
  std::int16_t err = BlocGeo::Read(file);
  std::int32_t kind = 0, mask = 0;
  err |= file->Read(&kind);
  err |= file->Read(&mask);
  fGenre = kind;
  fVisibilite = std::uint32_t(mask);
  return err;
}

std::int16_t Bloc::Write(TKuvFile* file)
{
  std::int16_t err = BlocGeo::Write(file);
  std::int32_t mask = std::int32_t(fVisibilite);
  err |= file->Write(&fGenre);
  err |= file->Write(&mask);
  return err;
}

// Visibility

std::uint32_t Bloc::GetSegIndice(std::uint32_t* from, std::uint32_t* to) const
{
  // Bottom edges, then top edges, then verticals: the order of the solid's corner pairs.
  static constexpr std::uint32_t kEdgeOfPair[12] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7};
  std::uint32_t allFrom[12], allTo[12];
  BlocGeo::GetSegIndice(allFrom, allTo);
  std::uint32_t n = 0;
  for (int k = 0; k < 12; ++k) {
    // The mask numbers the verticals 4 to 7 and the top edges 8 to 11, while the pairs list the
    // top first. A mask with only bit 4 set therefore yields pair 8 alone. Kept pairs are packed
    // at the front, and the caller's arrays need room for 12.
    if (!VisibiliteIs(1u << kEdgeOfPair[k]))
      continue;
    from[n] = allFrom[k];
    to[n] = allTo[k];
    ++n;
  }
  return n;
}

// Children

Ouv* Bloc::GetFirstOuverture() const
{
  // The unchecked cast relies on the type filter of the child search.
  return static_cast<Ouv*>(GetFirstEnfant(elemtype::kOuv));
}

Ouv* Bloc::GetNextOuverture(Ouv* o) const
{
  return static_cast<Ouv*>(GetNextEnfant(o, elemtype::kOuv));
}

std::uint32_t Bloc::GetNbOuverture() const
{
  std::uint32_t n = 0;
  for (Ouv* o = GetFirstOuverture(); o; o = GetNextOuverture(o))
    ++n;
  return n;
}

ElemBase* Bloc::GetEnfantMultiFace(std::int16_t type) const
{
  // Without a registered editor the mesh kind cannot be asked, and the answer is null just as when
  // no mesh matches.
  ElementEdits* edits = ElementEditsRegistration::Get();
  if (!edits)
    return nullptr;
  for (ElemBase* c = GetFirstEnfant(elemtype::kMultiFace); c; c = GetNextEnfant(c, elemtype::kMultiFace))
    if (edits->GetTypeMF(c) == type)
      return c;
  return nullptr;
}

std::int16_t Bloc::ExisteEnfantRaccord0(std::int16_t f1, Bloc* other, std::int16_t f2) const
{
  for (ElemBase* c = GetFirstEnfant(elemtype::kRaccordT); c; c = GetNextEnfant(c, elemtype::kRaccordT)) {
    auto* j = static_cast<ElemRelation*>(c);
    // The block must be the father and other the mother; the reverse does not count. Faces are
    // compared on their low byte, so 0x0103 matches 3.
    if (j->GetIDPere() == GetID() && other && j->GetIDMere() == other->GetID() &&
        (j->GetFace1() & 0xFF) == (f1 & 0xFF) && (j->GetFace2() & 0xFF) == (f2 & 0xFF))
      return 1;
  }
  return 0;
}

std::uint32_t Bloc::GetEnfantRaccord(std::int16_t f, ElemBase** found, std::uint8_t asMother) const
{
  *found = nullptr;
  const std::uint32_t id = GetID();
  const auto same = [f](std::int16_t face) { return (face & 0xFF) == (f & 0xFF); };
  for (ElemBase* c = GetFirstEnfant(); c; c = GetNextEnfant(c)) {
    *found = c;
    const std::uint32_t type = c->GetType();
    if (type != elemtype::kRaccordL && type != elemtype::kRaccordT)
      continue;
    auto* j = static_cast<ElemRelation*>(c);
    const bool father = j->GetIDPere() == id && same(j->GetFace1());
    const bool mother = j->GetIDMere() == id && same(j->GetFace2());
    // An L junction counts from either side, a T junction from the mother's side only when
    // asMother is set. On 0, found may still hold the last child visited, so the return value must
    // be tested first.
    if (father || (mother && (type == elemtype::kRaccordL || asMother)))
      return type;
  }
  return 0;
}

// Attributes and life

void Bloc::SetCouleur(std::uint32_t colour)
{
  Element3D::SetCouleur(colour);
  for (ElemBase* c = GetFirstEnfant(elemtype::kMultiFace); c; c = GetNextEnfant(c, elemtype::kMultiFace))
    c->SetCouleur(colour);
}

void Bloc::Ressuciter()
{
  ElemBase::Ressuciter();
  // The qualified call bypasses any override in the child, so only the base revival runs on each
  // direct child.
  for (ElemBase* c = GetFirstEnfant(); c; c = GetNextEnfant(c))
    c->ElemBase::Ressuciter();
}

void Bloc::GetVElemParam(ElemParam* param)
{
  // The cast is unchecked: callers must pass a BlocParam.
  auto* settings = static_cast<BlocParam*>(param);
  settings->fBlockKind = fGenre;
  settings->fHeight.Set(GetHauteur());
  settings->fLength.Set(GetLongeur());
  settings->fWidth.Set(GetLargeur());
  settings->fColour = EULong(GetCouleur(1));
  GetElemParam(param);
}

// Picking

std::int32_t Bloc::CoinProche(XPoint3* p)
{
  return NumeroPlusProche(*p, 27);
}

std::int32_t Bloc::CoinProche8(XPoint3* p) const
{
  return NumeroPlusProche(*p, 8);
}

bool Bloc::IsIn(EqListe* masks)
{
  EqPers* first = masks ? masks->GetFirst() : nullptr;
  if (!first)
    return false;
  XPoint3 c[8];
  Coins8(c);
  int visible = 0;
  for (const XPoint3& p : c)
    if (first->ExactVoirP(p) == kVI)
      ++visible;
  // Only the first mask of the list is asked. The block counts as inside when at most four of its
  // eight corners answer kVI; five or more make it false.
  return visible < 5;
}

// Drawing and explosion

std::int32_t Bloc::DoExplosion(ProcAction& pa) const
{
  pa.ActionPlume(GetTexture(), GetEpaisseur(), GetCouleur(pa.GetOwnColours() ? 1 : 0), GetPattern());
  std::int32_t answer = 0;
  if (WallConversion* conversion = WallConversionRegistration::Get())
    answer |= conversion->DoSegFac34(*this, pa);
  for (Ouv* o = GetFirstOuverture(); o; o = GetNextOuverture(o))
    answer |= o->DoExplosion(pa);
  // The combined codes are cut to their low 16 bits before being returned.
  return std::int16_t(answer);
}

void Bloc::TraceCorps(ProcDessin& pd) const
{
  // A selected block shows its whole explosion; otherwise only the edges its junctions leave.
  if (Is(elemflag::kSelected)) {
    DoExplosion(pd);
    return;
  }
  TraceSegmentsVus(pd);
}

std::int32_t Bloc::DoExplosionGreen(ProcDessin& pd) const
{
  TDessin* d = pd.GetDessin();
  // The working plane comes from the drawing, so nothing can be done without one.
  if (!d)
    return 0;
  pd.ActionPlume(0, 2, CouleurPlanTravail(), GetPattern());
  if (WallConversion* conversion = WallConversionRegistration::Get()) {
    XPlan plane;
    d->GetPlanTravail(plane);
    conversion->DoGreenSegFac34(*this, pd, plane);
  }
  return 0;
}

std::int16_t Bloc::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1030, doc, *this);
}
