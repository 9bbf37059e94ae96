// The wall-block and opening answers of the element edits, with the kind of each element checked.
#include "elements/building/BuildingEdits.h"

#include "elements/building/Bloc.h"
#include "elements/building/IntersectionBloc.h"

namespace {

// Lets callers edit any element without knowing its kind. Each entry narrows the element through
// Solide, which accepts walls and openings, or Mur, which accepts walls only, and then forwards
// the call unchanged. A null element or a wrong kind yields a null pointer, and the entry answers
// with its refusal value without touching the element. The downcasts rest entirely on these kind
// tests, so an entry must not bypass them.
BlocGeo* Solide(ElemBase* e)
{
  if (!e || (e->GetType() != elemtype::kBloc && e->GetType() != elemtype::kOuv))
    return nullptr;
  return static_cast<BlocGeo*>(e);
}

Bloc* Mur(ElemBase* e)
{
  return e && e->GetType() == elemtype::kBloc ? static_cast<Bloc*>(e) : nullptr;
}

}  // namespace

namespace buildingedits {

std::int16_t Elargir(ElemBase* block, XPoint3* p, double d, std::int16_t face, std::uint8_t both)
{
  BlocGeo* s = Solide(block);
  return s ? s->Elargir(p, d, face, both) : -1;
}

std::int16_t ForceLargeur(ElemBase* block, double width, std::int16_t face)
{
  BlocGeo* s = Solide(block);
  // Refusal is 1 here because BlocGeo's own width methods refuse with 1, so callers test a single
  // value.
  return s ? s->ForceLargeur(width, face) : 1;
}

std::int16_t ForceLargeurSym(ElemBase* block, double width, std::int16_t face)
{
  BlocGeo* s = Solide(block);
  return s ? s->ForceLargeurSym(width, face) : 1;
}

std::int16_t Dep4Faces(ElemBase* block, XPoint3* a, XPoint3* b)
{
  BlocGeo* s = Solide(block);
  return s ? s->Dep4Faces(a, b) : -1;
}

std::int16_t ChangeCoin(ElemBase* block, XPoint3* p, std::int16_t edge)
{
  Bloc* w = Mur(block);
  return w ? w->ChangeCoin(p, edge) : -1;
}

std::int16_t RotFace(ElemBase* block, double* angle, std::int16_t edge, std::int16_t face)
{
  Bloc* w = Mur(block);
  return w ? w->RotFace(angle, edge, face) : -1;
}

std::int16_t RotFace(ElemBase* block, XPoint3* p, std::int16_t edge, std::int16_t face)
{
  Bloc* w = Mur(block);
  return w ? w->RotFace(p, edge, face) : -1;
}

std::int16_t ForceFaceAng(ElemBase* block, double* angle, std::int16_t edge, std::int16_t face, std::uint8_t both)
{
  Bloc* w = Mur(block);
  return w ? w->ForceFaceAng(angle, edge, face, both) : -1;
}

std::uint32_t GetVisibilite(ElemBase* block)
{
  Bloc* w = Mur(block);
  return w ? w->GetVisibilite() : 0;
}

void SetVisibilite(ElemBase* block, std::uint32_t word)
{
  if (Bloc* w = Mur(block))
    w->SetVisibilite(word);
}

std::int16_t IntersectionBlocT(ElemBase* father, ElemBase* mother, std::int16_t face1, std::int16_t face2)
{
  Bloc* a = Mur(father);
  Bloc* b = Mur(mother);
  // The leading :: names the global function that takes walls, not this one of the same name.
  return a && b ? ::IntersectionBlocT(a, b, face1, face2) : 0;
}

std::int16_t IntersectionBlocL(ElemBase* a, ElemBase* b, std::int16_t* face1, std::int16_t* face2)
{
  Bloc* wa = Mur(a);
  Bloc* wb = Mur(b);
  // If either element is not a wall, face1 and face2 are left unwritten.
  return wa && wb ? ::IntersectionBlocL(wa, wb, face1, face2) : 0;
}

}  // namespace buildingedits
