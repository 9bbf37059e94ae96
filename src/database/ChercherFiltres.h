// Exclusion filters of the element searches: each answers non-zero to leave an element out.
#pragma once

#include <cstdint>

class ElemBase;

std::uint8_t BlocSeul(ElemBase* e);
std::uint8_t ContourSeul(ElemBase* e);
std::uint8_t ContourPieceSeul(ElemBase* e);
std::uint8_t Acc2DSeul(ElemBase* e);
// 3-D accessories that are not door or window frames.
std::uint8_t Acc3DSeul(ElemBase* e);
std::uint8_t CercleSeul(ElemBase* e);
std::uint8_t SegmentSeul(ElemBase* e);
std::uint8_t SegmentBlocCercle(ElemBase* e);
std::uint8_t SegmentOuCercle(ElemBase* e);
std::uint8_t ElementAvecPlan(ElemBase* e);
std::uint8_t UneCotation(ElemBase* e);
std::uint8_t UneCotationL(ElemBase* e);
// Openings always; other elements when they have no father and are displayable inside the clip.
std::uint8_t Visible(ElemBase* e);
