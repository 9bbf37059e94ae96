// Reading a colour held in a typed field, with the palette indexes of old files converted.
#include "foundation/EValue.h"
#include "foundation/TKuvFile.h"

// The field's stored form is the colour, then its limits; the limits are read past, since the
// field takes the full range of colours of a fresh one. Like every field read, it keeps its kind
// code and error flags.
std::int16_t TKuvFile::ReadEColor(EULong* field)
{
  std::uint32_t colour = 0;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int16_t code = ReadColor(&colour);
  code |= Read(&min);
  code |= Read(&max);
  if (code)
    return code;
  field->SetLimits(EValue::gMinAbsULong, EValue::gMaxAbsULong);
  field->Set(colour);
  return 0;
}
