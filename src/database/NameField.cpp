// Fixed-size name fields of the named list records.
#include "database/NameField.h"

#include "foundation/TKuvFile.h"

#include <cstring>
#include <vector>

namespace {

// Copies names between C strings, fixed-size record fields and files. ReadNameField passes what it
// read through SetNameField, so a stored name gets the same zero-padded form as one set in memory.
constexpr std::size_t kNameBuffer = 256;

std::size_t BoundedLength(const char* text, std::size_t limit)
{
  const void* end = std::memchr(text, 0, limit);
  return end ? std::size_t(static_cast<const char*>(end) - text) : limit;
}

}  // namespace

void SetNameField(char* field, std::size_t size, const char* text)
{
  if (size == 0)
    return;
  std::size_t length = text ? BoundedLength(text, size - 1) : 0;
  // memmove lets text point into the field itself; a null text has length 0, so nothing is copied
  // and the clearing below empties the field.
  std::memmove(field, text ? text : "", length);
  std::memset(field + length, 0, size - length);
}

void GetNameField(const char* field, std::size_t size, char* name)
{
  // A 256-byte field is cut at 255 characters so that the terminator still fits in name.
  std::size_t length = BoundedLength(field, size < kNameBuffer ? size : kNameBuffer - 1);
  std::memcpy(name, field, length);
  name[length] = 0;
}

std::int16_t ReadNameField(TKuvFile* file, char* field, std::size_t size)
{
  std::vector<char> stored(size + 1, 0);
  std::int32_t count = std::int32_t(size);
  std::int16_t err = file->Read(stored.data(), &count);
  if (err == 0)
    SetNameField(field, size, stored.data());
  return err;
}

std::int16_t WriteNameField(TKuvFile* file, char* field, std::size_t size)
{
  field[size - 1] = 0;
  std::int32_t count = std::int32_t(size);
  return file->Write(field, &count);
}
