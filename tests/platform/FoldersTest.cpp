// The preferences and data folders follow the XDG variables and are created on demand.
#include "platform/system/Folders.h"

#include "UniqueFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
  // A null value removes the variable for the test instead of setting it.
  ScopedEnv(const char* name, const char* value) : name_(name)
  {
    // The old value is copied before the change, because setenv may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv(name))
      old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv()
  {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

private:
  std::string name_, old_;
  // Tells a variable that was unset from one that was set but empty, as old_ is empty in both
  // cases.
  bool had_ = false;
};

}  // namespace

TEST(Folders, FollowXdgVariablesAndCreateSubFolders)
{
  // Declared first and so destroyed last: the variables are restored before the folder they point
  // into goes.
  UniqueFolder folder("kuv-folders");
  ASSERT_TRUE(folder.Made());
  auto const& root = folder.Path();
  ScopedEnv config("XDG_CONFIG_HOME", (root / "cfg").c_str());
  ScopedEnv data("XDG_DATA_HOME", (root / "data").c_str());
  EXPECT_EQ(platform::PreferencesFolder(), root / "cfg");
  // The preferences have a call for the base folder and one that adds KuV, while DataFolder
  // already includes it.
  EXPECT_EQ(platform::PreferencesSubFolder(), root / "cfg" / "KuV");
  EXPECT_TRUE(std::filesystem::is_directory(root / "cfg" / "KuV"));
  EXPECT_EQ(platform::DataFolder(), root / "data" / "KuV");
  EXPECT_TRUE(std::filesystem::is_directory(root / "data" / "KuV"));
}

TEST(Folders, RelativeOrMissingXdgFallsBackToHome)
{
  UniqueFolder folder("kuv-folders");
  ASSERT_TRUE(folder.Made());
  auto const home = folder.Path() / "home";
  ScopedEnv homeEnv("HOME", home.c_str());
  {
    // The XDG rules call for absolute paths, so a relative one is ignored. The block restores the
    // variable before the next case.
    ScopedEnv config("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(platform::PreferencesFolder(), home / ".config");
  }
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(platform::PreferencesFolder(), home / ".config");
}
