// The wall-block and opening answers of the element edits, on any element: a kind that is not theirs is refused.
#pragma once

#include <cstdint>

class ElemBase;
struct XPoint3;

// What junctions and modification records ask of wall blocks and openings, each checking the kind of
// the element it is handed. The single element-edits implementation forwards its block entries here.
namespace buildingedits {

// Wall blocks and openings; 0 when done, -1 (ForceLargeur and ForceLargeurSym: 1) when refused.
std::int16_t Elargir(ElemBase* block, XPoint3* p, double d, std::int16_t face, std::uint8_t both);
std::int16_t ForceLargeur(ElemBase* block, double width, std::int16_t face);
std::int16_t ForceLargeurSym(ElemBase* block, double width, std::int16_t face);
std::int16_t Dep4Faces(ElemBase* block, XPoint3* a, XPoint3* b);
// Wall blocks only; 0 when done, -1 when refused.
std::int16_t ChangeCoin(ElemBase* block, XPoint3* p, std::int16_t edge);
std::int16_t RotFace(ElemBase* block, double* angle, std::int16_t edge, std::int16_t face);
std::int16_t RotFace(ElemBase* block, XPoint3* p, std::int16_t edge, std::int16_t face);
std::int16_t ForceFaceAng(ElemBase* block, double* angle, std::int16_t edge, std::int16_t face, std::uint8_t both);
// The edge visibility word of a wall block; 0 for any other element, which the setter leaves alone.
std::uint32_t GetVisibilite(ElemBase* block);
void SetVisibilite(ElemBase* block, std::uint32_t word);
// The junction geometry on two wall blocks; 0 when either is not a wall block.
std::int16_t IntersectionBlocT(ElemBase* father, ElemBase* mother, std::int16_t face1, std::int16_t face2);
std::int16_t IntersectionBlocL(ElemBase* a, ElemBase* b, std::int16_t* face1, std::int16_t* face2);

}  // namespace buildingedits
