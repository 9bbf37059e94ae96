// The seventeen line types of the drawing device: dash lengths for the port and the dash bit patterns.
#pragma once

#include <cstdint>
#include <span>

// Number of line types: 0 solid, 1 to 15 dashed, 16 the empty pattern.
inline constexpr std::uint32_t kNbLineTypes = 17;

// The dash bit pattern of each line type, read from the least significant bit; copied into every
// device's line-type table.
extern const std::uint32_t gSysLineType[kNbLineTypes];

// Painted and blank lengths in pixels of a line type, for Port::SetLineDash; empty for a solid line.
// Type 16 and every larger number draw solid lines.
std::span<const double> LineTypeDashes(std::uint32_t lineType);
