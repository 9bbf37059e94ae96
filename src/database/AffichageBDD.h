// The display page's twelve element kinds and the count of their elements in each display state.
#pragma once

#include <array>
#include <cstdint>

class BaseDD;
class ElemBase;

// Rows of the display page, in order: wall blocks, openings, points, segments, arcs, texts,
// outlines and rooms, dimensions, 3-D accessories, groups, meshes, 2-D symbols.
inline constexpr int kDisplayRows = 12;
// The type code each row switches (its low byte reaches every kind of the row).
inline constexpr std::array<std::uint32_t, kDisplayRows> kDisplayRowCodes = {
    1, 6, 2, 3, 10, 0x1000000D, 0x2000000B, 12, 5, 7, 0x10000004, 0x20000011};

// Per row: elements shown in full, shown simplified, hidden.
using DisplayCounts = std::array<std::array<std::uint32_t, 3>, kDisplayRows>;

// The row (0 to 11) that counts an element of this exact type code; -1 for a kind no row lists.
int DisplayRowOf(std::uint32_t type);
// Adds one element to its row's counter of its display state.
void ActionCountElem(ElemBase* element, DisplayCounts& counts);
// The counts over every element of the database.
DisplayCounts CompterAffichageBDD(BaseDD* base);
