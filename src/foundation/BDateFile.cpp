// The stored form of a date through the binary file stream.
#include "foundation/BDate.h"

#include "foundation/TKuvFile.h"

std::int16_t BDate::Write(TKuvFile* file) const
{
  std::int16_t code = file->Write(&fAn);
  // This order is the stored format, and Read must fill the fields in the same one.
  for (std::uint8_t byte : {fMois, fJour, fHeure, fMinute, fSeconde})
    code |= file->Write(static_cast<char>(byte));
  return code;
}

std::int16_t BDate::Read(TKuvFile* file)
{
  std::int16_t year = 0;
  char bytes[5] = {};
  std::int16_t code = file->Read(&year);
  // The loop goes on after a failed read, gathering the codes; the fields are touched only when
  // all of them are 0.
  for (char& byte : bytes)
    code |= file->Read(&byte);
  if (code != 0)
    return code;
  fAn = year;
  std::uint8_t* fields[] = {&fMois, &fJour, &fHeure, &fMinute, &fSeconde};
  for (int i = 0; i < 5; ++i)
    *fields[i] = static_cast<std::uint8_t>(bytes[i]);
  return 0;
}
