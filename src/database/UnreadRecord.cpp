// Element records of a document that could not be read, kept as their stored bytes.
#include "database/UnreadRecord.h"

#include "foundation/TKuvFile.h"

namespace {

// Every record's base part, after its in-memory size (4 bytes), layer (2) and plane (4), holds the
// father, its chain, the mother, her chain and the first child, little-endian.
constexpr std::uint32_t kLinksAt = 10;
constexpr std::uint32_t kLinks = 5;

std::uint32_t LoadWord(const unsigned char* at)
{
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void StoreWord(unsigned char* at, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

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

void UnreadRecord::CorrigeID(Table* renumbering)
{
  Groupe::CorrigeID(renumbering);
  if (fBytes < kLinksAt + 4 * kLinks)
    return;
  for (std::uint32_t i = 0; i < kLinks; ++i) {
    unsigned char* at = Bytes() + kLinksAt + 4 * i;
    StoreWord(at, RenumberedLink(renumbering, LoadWord(at)));
  }
}

void UnreadRecord::DoNeedDiskSpace(std::int32_t& total)
{
  total += 8 + std::int32_t(fBytes);
}
