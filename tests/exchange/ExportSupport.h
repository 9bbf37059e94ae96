// Test support of the export writers: an element that emits scripted primitives when it explodes,
// a database of them, and the text a writer leaves in a file.
#pragma once

#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "database/ElementDoubles.h"
#include "drawing/ProcAction.h"
#include "foundation/TKuvFile.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace exporttest {

// What a scripted element sends to the visitor it explodes into.
using Script = std::function<void(ProcAction&)>;

inline std::vector<Script>& Scripts()
{
  static std::vector<Script> scripts;
  return scripts;
}

// An element of any type code whose explosion runs its script; it has a settable box and 32
// numbered points (an opening's points for the take-off).
class ScriptedElem : public Element3D {
public:
  ScriptedElem() { taille = tailleMax = sizeof(ScriptedElem); }
  std::uint32_t GetType() const override { return kind; }
  std::int32_t DoExplosion(ProcAction& p) const override
  {
    if (script < Scripts().size() && Scripts()[script])
      Scripts()[script](p);
    return 0;
  }
  std::int16_t GetEncombrement(XPoint3* a, XPoint3* b) const override
  {
    *a = min;
    *b = max;
    return 1;
  }
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override
  {
    if (n >= 32)
      return -1;
    *p = points[n];
    return 0;
  }
  std::uint32_t kind = elemtype::kSegment3;
  std::uint32_t script = 0;
  XPoint3 min, max;
  XPoint3 points[32];
};

// Adds a scripted element of that type; fill may set its fields. Its ID.
inline std::uint32_t AddScripted(BaseDD& base, std::uint32_t kind, Script script,
                                 const std::function<void(ScriptedElem&)>& fill = {})
{
  Scripts().push_back(std::move(script));
  const std::uint32_t index = static_cast<std::uint32_t>(Scripts().size() - 1);
  return elemtest::Add<ScriptedElem>(base, [&](ScriptedElem& e) {
    e.kind = kind;
    e.script = index;
    if (fill)
      fill(e);
  });
}

// A private file under the build tree's test output.
inline std::filesystem::path OutputFile(const std::string& name)
{
  const std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "exchange";
  std::filesystem::create_directories(folder);
  return folder / name;
}

inline std::string ReadAll(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs write on a new file and answers what it left there; the write's answer goes to `answer`.
inline std::string WriteToText(const std::string& name, const std::function<std::int16_t(TKuvFile*)>& write,
                               std::int16_t* answer = nullptr)
{
  const std::filesystem::path path = OutputFile(name);
  std::filesystem::remove(path);
  std::int16_t result = 0;
  {
    TKuvFile file('TEXT', '    ');
    file.Specify(path);
    EXPECT_EQ(file.CreateFile(), 0);
    EXPECT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
    result = write(&file);
    EXPECT_EQ(file.CloseFile(), 0);
  }
  if (answer != nullptr)
    *answer = result;
  return ReadAll(path);
}

// A database started as documents start theirs.
class ExportBase : public ::testing::Test {
protected:
  ExportBase() { base.IBaseDD(nullptr, 1, 1); }
  ~ExportBase() override { Scripts().clear(); }
  BaseDD base;
};

}  // namespace exporttest

namespace exporttest {

// Puts the C library's numbers into a comma locale while it lives (what Qt does from the
// environment), compiling a French locale into the test output when none is installed.
class CommaNumbers {
public:
  CommaNumbers()
  {
    previous_ = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.utf8", "de_DE.utf8"})
      if (std::setlocale(LC_NUMERIC, name) != nullptr && Active())
        return;
    const std::filesystem::path folder = OutputFile("locales");
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i fr_FR -f UTF-8 '" + (folder / "fr_FR.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1)
      return;
    setenv("LOCPATH", folder.c_str(), 1);
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  }
  ~CommaNumbers()
  {
    std::setlocale(LC_NUMERIC, previous_.c_str());
    unsetenv("LOCPATH");
  }
  CommaNumbers(const CommaNumbers&) = delete;
  CommaNumbers& operator=(const CommaNumbers&) = delete;

  // Whether printf now writes a comma.
  static bool Active()
  {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    return std::string(text) == "1,5";
  }

private:
  std::string previous_;
};

}  // namespace exporttest
