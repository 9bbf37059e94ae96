// Test helpers for settings records: the bytes a record writes, its announced size, reading it from bytes.
#pragma once

#include "foundation/StreamBytes.h"

#include <cstdint>

namespace paramrecords {

using streambytes::Bytes;

template <class R>
Bytes BytesOf(R& record)
{
  return streambytes::Written([&](TKuvFile* f) { return record.Write(f); });
}

template <class R>
std::int32_t SizeOf(R& record)
{
  std::int32_t total = 0;
  record.DoNeedDiskSpace(total);
  return total;
}

// Reads record from bytes as a file of the given format version would hold them.
template <class R>
std::int16_t ReadBytes(R& record, const Bytes& bytes, std::uint32_t formatVersion = 3)
{
  return streambytes::ReadFrom(bytes, [&](TKuvFile* f) {
    f->SetFormatVersion(formatVersion);
    return record.Read(f);
  });
}

}  // namespace paramrecords
