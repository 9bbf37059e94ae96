// Dash lengths and dash bit patterns of the line types.
#include "drawing/LineTypes.h"

// Holds two tables indexed by line type and the lookup for one of them. The bit patterns cover all
// seventeen types, while the dash lengths stop at type 15. The lookup answers an empty span,
// meaning a solid line, for type 0 and for numbers past its table.
const std::uint32_t gSysLineType[kNbLineTypes] = {
    0xFFFFFFFF, 0x00FF00FF, 0x0F0F0F0F, 0x8C7F8C7F, 0xCCCFCCCF, 0x0000FFFF, 0xFFFFFFCC, 0xFFFFFCCC, 0xFFFFCCCC,
    0xFFF9FFCC, 0xFFCFFCCC, 0xFF3FCCCC, 0xFFFFFCFC, 0xFFFCFCFC, 0xF0000000, 0x0FFFFFFF, 0x00000000,
};

namespace {

const double glengthstiret[] = {10, 10};
const double glengthstiretcourt[] = {5, 5};
// Lengths alternate painted and blank, so each array needs an even count to repeat in step; this
// one repeats every 38 pixels.
const double glengthsmixte[] = {25, 5, 3, 5};
const double glengthsdoublemixte[] = {25, 5, 3, 5, 3, 5};
const double glengthstiretlong[] = {50, 50};
const double glengthsmixte1L1C[] = {75, 5, 3, 5};
const double glengthsmixte1L2C[] = {75, 5, 3, 5, 3, 5};
const double glengthsmixte1L3C[] = {75, 5, 3, 5, 3, 5, 3, 5};
const double glengthsmixte2L1C[] = {75, 5, 75, 5, 3, 5};
const double glengthsmixte2L2C[] = {75, 5, 75, 5, 3, 5, 3, 5};
const double glengthsmixte2L3C[] = {75, 5, 75, 5, 3, 5, 3, 5, 3, 5};
const double glengthsmixte1L1M[] = {75, 5, 25, 5};
const double glengthsmixte1L2M[] = {75, 5, 25, 5, 25, 5};
const double glengthspointille1[] = {5, 75};
const double glengthspointille2[] = {75, 5};

// The position is the line type number, so the order must not change.
const std::span<const double> kDashes[] = {
    {},
    glengthstiret,
    glengthstiretcourt,
    glengthsmixte,
    glengthsdoublemixte,
    glengthstiretlong,
    glengthsmixte1L1C,
    glengthsmixte1L2C,
    glengthsmixte1L3C,
    glengthsmixte2L1C,
    glengthsmixte2L2C,
    glengthsmixte2L3C,
    glengthsmixte1L1M,
    glengthsmixte1L2M,
    glengthspointille1,
    glengthspointille2,
};

}  // namespace

std::span<const double> LineTypeDashes(std::uint32_t lineType)
{
  if (lineType >= std::size(kDashes))
    return {};
  return kDashes[lineType];
}
