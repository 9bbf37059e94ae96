// The quantity take-off: rooms, door and window frames, accessories and wall blocks as a table of
// tab-separated columns and carriage-return-ended rows.
#pragma once

#include <cstdint>

class BaseDD;
class ElemBase;
class TKuvFile;

// Type flags of a 3-D accessory: placed as a door or window frame, and that frame's R kind.
inline constexpr std::uint32_t kAccHuisserie = 0x80000000;
inline constexpr std::uint32_t kAccHuisserieR = 0x40000000;

// The row writers, each ignoring the elements of other kinds and killed elements; every write
// code is ORed into error.
void WritePiece(BaseDD& base, ElemBase& e, TKuvFile* file, std::int16_t& error);
void WriteHuisserie(BaseDD& base, ElemBase& e, TKuvFile* file, std::int16_t& error);
void WriteAccessoire(BaseDD& base, ElemBase& e, TKuvFile* file, std::int16_t& error);
void WriteBloc(BaseDD& base, ElemBase& e, TKuvFile* file, std::int16_t& error);
