// Exclusion filters of the element searches, by element type.
#include "database/ChercherFiltres.h"

#include "database/ElemBase.h"

#include <initializer_list>

namespace {

// The flag a 3-D accessory carries when it is a door or window frame.
constexpr std::uint32_t kFrameFlag = 0x80000000u;

// Answers 0, which keeps the element, when its type equals one of types exactly, and 1 otherwise.
// The element is read with no null test, so callers must rule out null first, as ChercherUnParmi
// and GetPtOnObj do.
std::uint8_t KeepOnly(ElemBase* e, std::initializer_list<std::uint32_t> types)
{
  const std::uint32_t type = e->GetType();
  for (std::uint32_t t : types)
    if (type == t)
      return 0;
  return 1;
}

}  // namespace

std::uint8_t BlocSeul(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kBloc});
}

std::uint8_t ContourSeul(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kContourPiece, elemtype::kContour});
}

std::uint8_t ContourPieceSeul(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kContourPiece});
}

std::uint8_t Acc2DSeul(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kAccessoire2D});
}

std::uint8_t Acc3DSeul(ElemBase* e)
{
  // The type alone does not settle it: an accessory of the right type that carries kFrameFlag is
  // still left out.
  return e->GetType() == elemtype::kAccessoire3D && !e->Is(kFrameFlag) ? 0 : 1;
}

std::uint8_t CercleSeul(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kCercle});
}

std::uint8_t SegmentSeul(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kSegment3});
}

std::uint8_t SegmentBlocCercle(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kBloc, elemtype::kSegment3, elemtype::kCercle});
}

std::uint8_t SegmentOuCercle(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kSegment3, elemtype::kCercle});
}

std::uint8_t ElementAvecPlan(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kBloc, elemtype::kCercle, elemtype::kCotationL, elemtype::kTexte,
                      elemtype::kCotationA, elemtype::kContour});
}

std::uint8_t UneCotation(ElemBase* e)
{
  // Compares the low byte alone, where KeepOnly compares the whole type: 12 and 268 (256 + 12) are
  // both kept.
  return (e->GetType() & 0xFF) == 12 ? 0 : 1;
}

std::uint8_t UneCotationL(ElemBase* e)
{
  return KeepOnly(e, {elemtype::kCotationL});
}

std::uint8_t Visible(ElemBase* e)
{
  // Openings are let through before the father test below, which would refuse them: GetPtOnOuv
  // reaches an opening's wall through GetIDPere, so theirs is not 0.
  if (e->GetType() == elemtype::kOuv)
    return 0;
  return e->GetIDPere() == 0 && e->Is(elemflag::kDisplayableInClip) ? 0 : 1;
}
