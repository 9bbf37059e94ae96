// What an opening asks of the door and window frame library of its database.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;

// The frame library entries of a database, each with its own sub-database. The library kinds
// implement it and register it at start-up; until then no entry exists.
class FrameLibrary {
public:
  virtual ~FrameLibrary() = default;

  // The sub-database of frame library entry n of base; null when there is none.
  virtual BaseDD* GetHuiBase(BaseDD* base, std::uint32_t n) = 0;
};

using FrameLibraryRegistration = platform::Registration<FrameLibrary>;
