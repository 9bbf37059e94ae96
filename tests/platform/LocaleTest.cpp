// The decimal separator follows the environment's numeric locale and can be forced by tests.
#include "platform/system/Locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Sets the numeric locale variables for one test and restores them afterwards.
class ScopedLocaleEnv {
public:
  explicit ScopedLocaleEnv(const char* value)
  {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? old : "", old != nullptr});
      setenv(name, value, 1);
    }
  }
  ~ScopedLocaleEnv()
  {
    for (const Saved& s : saved_) {
      if (s.had)
        setenv(s.name, s.value.c_str(), 1);
      else
        unsetenv(s.name);
    }
  }

private:
  struct Saved {
    const char* name;
    std::string value;
    bool had;
  };
  std::vector<Saved> saved_;
};

bool LocaleInstalled(const char* name)
{
  locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
  if (l)
    freelocale(l);
  return l != nullptr;
}

}  // namespace

TEST(Locale, PointLocaleGivesPoint)
{
  ScopedLocaleEnv env("C");
  EXPECT_EQ(platform::DecimalSeparator(), '.');
}

TEST(Locale, CommaLocaleGivesCommaWithoutChangingTheProcessLocale)
{
  const char* names[] = {"fr_FR.UTF-8", "fr_FR.utf8", "de_DE.UTF-8", "de_DE.utf8"};
  const char* found = nullptr;
  for (const char* name : names) {
    if (LocaleInstalled(name)) {
      found = name;
      break;
    }
  }
  if (!found)
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  ScopedLocaleEnv env(found);
  EXPECT_EQ(platform::DecimalSeparator(), ',');
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST(Locale, ScopedSeparatorOverridesAndNests)
{
  ScopedLocaleEnv env("C");
  {
    platform::ScopedDecimalSeparator comma(',');
    EXPECT_EQ(platform::DecimalSeparator(), ',');
    {
      platform::ScopedDecimalSeparator point('.');
      EXPECT_EQ(platform::DecimalSeparator(), '.');
    }
    EXPECT_EQ(platform::DecimalSeparator(), ',');
  }
  EXPECT_EQ(platform::DecimalSeparator(), '.');
}
