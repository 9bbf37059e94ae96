// The quantity take-off: rooms, door and window frames, accessories and wall blocks as a table of
// tab-separated columns and carriage-return-ended rows.
#pragma once

#include <cstdint>

class BaseDD;
class ElemBase;
class ExportLine;

// Type flags of a 3-D accessory: placed as a door or window frame, and that frame's R kind.
inline constexpr std::uint32_t kAccHuisserie = 0x80000000;
inline constexpr std::uint32_t kAccHuisserieR = 0x40000000;

// The row writers, each ignoring the elements of other kinds and killed elements; the line writer
// keeps the OR of the write codes. Texts are taken up to their first NUL, as C strings.
void WritePiece(BaseDD& base, ElemBase& e, ExportLine& line);
void WriteHuisserie(BaseDD& base, ElemBase& e, ExportLine& line);
void WriteAccessoire(BaseDD& base, ElemBase& e, ExportLine& line);
void WriteBloc(BaseDD& base, ElemBase& e, ExportLine& line);
