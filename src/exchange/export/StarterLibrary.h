// The starter library shipped with the program: doors, windows, furniture and a stair flight to
// place as 3-D accessories, door and window frames for openings, and a few 2-D symbols, each
// written as a library document through the program's own element writer.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class BaseDD;

namespace starterlibrary {

// One entry of the starter library: the list kind it belongs to ('ACC3', 'HUI3' or 'ACC2'), the
// name of its file, and the size of the object it holds (its bounding box, in model units).
struct Entry {
  std::uint32_t listType;
  const char* name;
  XPoint3 size;
};

// Every entry, in the order they are written.
std::span<const Entry> Entries();

// Fills an empty database with the elements of the entry named name; false for an unknown name.
bool Build(const Entry& entry, BaseDD& library);

// Writes every entry into its kind's folder below root (see StarterLibraryFolder), each through a
// temporary file renamed over the target. 0, or the first error met.
std::int16_t WriteAll(const std::filesystem::path& root);

}  // namespace starterlibrary
