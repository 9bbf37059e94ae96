// What the drawing procedures read of a dimension.
#pragma once

#include <cstdint>

// A linear or angular dimension as the drawing procedures see it; the dimension elements implement it.
class CotationTrace {
public:
  virtual ~CotationTrace() = default;
  // The text style index of the dimension's style.
  virtual std::int16_t GetStyleTexteIndex() const = 0;
};
