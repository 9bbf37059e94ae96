// The locale decimal separator from the C library, with an override for tests.
#include "platform/system/Locale.h"

#include <clocale>
#include <locale.h>

namespace platform {

namespace {

// 0 while no override is in force.
char gForcedSeparator = 0;

char FirstCharOr(const char* text, char fallback)
{
  return text && *text ? *text : fallback;
}

}  // namespace

// The environment's numeric locale is selected for this thread only while localeconv reads it, so
// the process's C locale (which printf and strtod follow) is never changed.
char DecimalSeparator()
{
  if (gForcedSeparator)
    return gForcedSeparator;
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!user)
    return FirstCharOr(std::localeconv()->decimal_point, '.');
  locale_t previous = uselocale(user);
  char separator = FirstCharOr(std::localeconv()->decimal_point, '.');
  uselocale(previous);
  freelocale(user);
  return separator;
}

ScopedDecimalSeparator::ScopedDecimalSeparator(char separator) : previous_(gForcedSeparator)
{
  gForcedSeparator = separator;
}

ScopedDecimalSeparator::~ScopedDecimalSeparator()
{
  gForcedSeparator = previous_;
}

}  // namespace platform
