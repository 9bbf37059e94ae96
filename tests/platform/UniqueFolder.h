// A new empty folder for one test, so that two runs of the tests on one machine never share files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Made under the system's temporary folder with a unique name, removed with everything in it
// afterwards.
class UniqueFolder {
public:
  explicit UniqueFolder(const std::string& prefix)
  {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder could be made";
      return;
    }
    path_ = pattern;
  }
  ~UniqueFolder()
  {
    if (!path_.empty())
      std::filesystem::remove_all(path_);
  }
  UniqueFolder(const UniqueFolder&) = delete;
  UniqueFolder& operator=(const UniqueFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};
