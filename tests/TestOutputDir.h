// The folder a test program writes its files in: one per process, so two runs of one test program at
// once never write over each other's files. It is removed when the program ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kuvtest {

class ProcessOutputFolder {
public:
  ProcessOutputFolder()
      : fPath((std::filesystem::path(KUV_TEST_OUTPUT_ROOT) / ("run-" + std::to_string(::getpid()))).string())
  {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
    std::filesystem::create_directories(fPath, ignored);
  }
  ~ProcessOutputFolder()
  {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
  }
  ProcessOutputFolder(const ProcessOutputFolder&) = delete;
  ProcessOutputFolder& operator=(const ProcessOutputFolder&) = delete;

  const std::string& Path() const { return fPath; }

private:
  std::string fPath;
};

inline const std::string& ProcessOutputDir()
{
  static const ProcessOutputFolder folder;
  return folder.Path();
}

}  // namespace kuvtest

#define KUV_TEST_OUTPUT_DIR (::kuvtest::ProcessOutputDir())
