// The decimal separator follows the environment's numeric locale and can be forced by tests.
#include "platform/system/Locale.h"

#include "UniqueFolder.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define KUV_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUV_LEAK_CHECKER 1
#endif
#endif
#if defined(KUV_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Sets the numeric locale variables (or the given ones) for one test and restores them afterwards.
class ScopedLocaleEnv {
public:
  explicit ScopedLocaleEnv(const char* value) : ScopedLocaleEnv({"LC_ALL", "LC_NUMERIC", "LANG"}, value) {}
  ScopedLocaleEnv(std::initializer_list<const char*> names, const char* value)
  {
    for (const char* name : names) {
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

// The C library keeps the LOCPATH search list it builds for the rest of the process; the leak checker
// is told not to count it.
class IgnoreLocalePathLeak {
public:
#if defined(KUV_LEAK_CHECKER)
  IgnoreLocalePathLeak() { __lsan_disable(); }
  ~IgnoreLocalePathLeak() { __lsan_enable(); }
#else
  IgnoreLocalePathLeak() {}
  ~IgnoreLocalePathLeak() {}
#endif
};

// A French locale compiled by localedef into a private folder that LOCPATH points the C library
// to, so the comma path runs wherever the locale sources are installed, without root.
class PrivateCommaLocale {
public:
  PrivateCommaLocale() : folder_("kuv-locale")
  {
    if (!folder_.Made())
      return;
    std::string const command =
        "localedef -i fr_FR -f UTF-8 '" + (folder_.Path() / "fr_FR.UTF-8").string() + "' >/dev/null 2>&1";
    // localedef answers 1 for warnings it still writes the locale through.
    int const status = std::system(command.c_str());
    if (status == -1 || !std::filesystem::is_directory(folder_.Path() / "fr_FR.UTF-8"))
      return;
    path_ = std::make_unique<ScopedLocaleEnv>(std::initializer_list<const char*>{"LOCPATH"}, folder_.Path().c_str());
  }

  bool Made() const { return path_ != nullptr; }

private:
  UniqueFolder folder_;
  std::unique_ptr<ScopedLocaleEnv> path_;
};

}  // namespace

TEST(Locale, PointLocaleGivesPoint)
{
  ScopedLocaleEnv env("C");
  EXPECT_EQ(platform::DecimalSeparator(), '.');
}

TEST(Locale, CommaLocaleGivesCommaWithoutChangingTheProcessLocale)
{
  PrivateCommaLocale made;
  ASSERT_TRUE(made.Made()) << "localedef could not build fr_FR.UTF-8 (scripts/install-deps installs the locale sources)";
  IgnoreLocalePathLeak ignore;
  ASSERT_TRUE(LocaleInstalled("fr_FR.UTF-8"));
  ScopedLocaleEnv env("fr_FR.UTF-8");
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
