// The locale decimal separator from the C library, with an override for tests.
#include "platform/system/Locale.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <mutex>
#include <string>

namespace platform {

namespace {

// 0 while no override is in force.
char gForcedSeparator = 0;

char FirstCharOr(const char* text, char fallback)
{
  return text && *text ? *text : fallback;
}

// The variables that choose the numeric locale, in one string: the answer is kept while they stay.
std::string LocaleKey()
{
  std::string key;
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {
    const char* value = std::getenv(name);
    key += value ? value : "";
    key += '\0';
  }
  return key;
}

// The environment's numeric locale is selected for this thread only while localeconv reads it, so
// the process's C locale (which printf and strtod follow) is never changed.
char ReadDecimalSeparator()
{
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!user)
    return FirstCharOr(std::localeconv()->decimal_point, '.');
  locale_t previous = uselocale(user);
  char separator = FirstCharOr(std::localeconv()->decimal_point, '.');
  uselocale(previous);
  freelocale(user);
  return separator;
}

}  // namespace

// Loading a locale costs far more than an export's numbers, so the answer is kept per environment.
char DecimalSeparator()
{
  if (gForcedSeparator)
    return gForcedSeparator;
  static std::mutex lock;
  static std::string cachedKey;
  static char cached = 0;
  std::string key = LocaleKey();
  std::lock_guard<std::mutex> guard(lock);
  if (!cached || key != cachedKey) {
    cached = ReadDecimalSeparator();
    cachedKey = std::move(key);
  }
  return cached;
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
