// One element record read as the document reader reads it, and what an element writes back, for
// the byte-form tests of the element kinds.
#pragma once

#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "elements/ElementKinds.h"
#include "foundation/StreamBytes.h"
#include "foundation/TKuvFile.h"

#include <cstring>
#include <vector>

namespace recordreading {

using streambytes::Bytes;

// The three leading words, then the kind's reader and the history, into room enough for both.
struct ReadRecord {
  elemtest::TestBase t;
  std::vector<std::uint64_t> room = std::vector<std::uint64_t>(1024);
  std::int16_t code = 0;

  explicit ReadRecord(const Bytes& bytes)
  {
    RegisterElementKinds();
    code = streambytes::ReadFrom(bytes, [&](TKuvFile* file) {
      std::int32_t type = 0, size = 0, memory = 0;
      std::int16_t err = file->Read(&type);
      err |= file->Read(&size);
      err |= file->Read(&memory);
      if (err != 0)
        return err;
      return t.base.InitElem(room.data(), std::uint32_t(type), file, std::uint32_t(room.size() * 8));
    });
  }
  ReadRecord(const ReadRecord&) = delete;
  ReadRecord& operator=(const ReadRecord&) = delete;
  ~ReadRecord() { Element()->~ElemBase(); }
  ElemBase* Element() { return reinterpret_cast<ElemBase*>(room.data()); }
};

// What an element writes, its history included, with the in-memory size word cleared as in the
// fixtures (that word describes the writing program's memory and is ignored on reading).
inline Bytes Written(ElemBase* e)
{
  Bytes b = streambytes::Written([&](TKuvFile* file) {
    std::int16_t err = e->Write(file);
    return std::int16_t(err | e->WriteHistoriques(file));
  });
  if (b.size() >= 12)
    std::memset(b.data() + 8, 0, 4);
  return b;
}

// The bytes an element says it takes on disk, its history included.
inline std::int32_t DiskSize(ElemBase* e)
{
  std::int32_t total = 0;
  e->DoNeedDiskSpace(total);
  e->DoNeedDiskSpaceHistoriques(total);
  return total;
}

}  // namespace recordreading
