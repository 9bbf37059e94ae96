// What the database asks of the style lists of the drafting layer when it starts a database.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
class Liste;

// Makes the style lists of a new database with their default styles. The drafting layer registers
// it at start-up; until then a database has no style lists.
class StyleListFactory {
public:
  virtual ~StyleListFactory() = default;
  // The text-style list holding the default styles, null when it cannot be had; err gets the
  // list's code.
  virtual Liste* NewListeStyleTxt(BaseDD* owner, std::int16_t& err) = 0;
  // The dimension-style list holding the default styles, null when it cannot be had; err gets the
  // list's code.
  virtual Liste* NewListeStyleCot(BaseDD* owner, std::int16_t& err) = 0;
  // The hatch-style list holding the default styles, null when it cannot be had; err gets the
  // list's code.
  virtual Liste* NewListeStyleHachure(BaseDD* owner, std::int16_t& err) = 0;
};

using StyleListRegistration = platform::Registration<StyleListFactory>;
