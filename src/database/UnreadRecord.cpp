// Element records of a document that could not be read, kept as their stored bytes.
#include "database/UnreadRecord.h"

#include "foundation/TKuvFile.h"

UnreadRecord::UnreadRecord(std::uint32_t storedType, std::uint32_t bytes) : fStoredType(storedType), fBytes(bytes)
{
  taille = tailleMax = Room(bytes);
  FlagON(elemflag::kKilled);
}

std::int16_t UnreadRecord::Write(TKuvFile* file)
{
  std::int32_t type = std::int32_t(fStoredType);
  std::int32_t size = std::int32_t(fBytes);
  std::int32_t count = size;
  std::int16_t err = file->Write(&type);
  err |= file->Write(&size);
  return std::int16_t(err | file->Write(Bytes(), &count));
}

void UnreadRecord::DoNeedDiskSpace(std::int32_t& total)
{
  total += 8 + std::int32_t(fBytes);
}
