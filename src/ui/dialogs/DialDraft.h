// The property dialogs of the drafting elements: outlines, rooms, arcs, segments and points.
#pragma once

#include <cstdint>

// Registers the five dialogs by their views; called once at start-up.
void RegisterDraftDialogs();

// A point's position parameter as its integer field shows it: cut toward zero and kept within
// [lowest, 2^32 - 1], so that no stored value (negative, huge, not a number) is converted out of range.
std::uint32_t EntierDeParametre(double value, std::uint32_t lowest);
