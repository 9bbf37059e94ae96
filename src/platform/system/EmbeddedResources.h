// The table of resource files compiled into the program (generated from resources/index.txt).
#pragma once

#include <cstddef>
#include <span>

namespace platform {

// One embedded file: its four-character type as text, its number and its bytes.
// The bytes are followed by a zero byte that `size` does not count, so text resources end cleanly.
struct EmbeddedResource {
  const char* type;
  int id;
  const unsigned char* data;
  std::size_t size;
};

std::span<const EmbeddedResource> EmbeddedResourceTable();

}  // namespace platform
