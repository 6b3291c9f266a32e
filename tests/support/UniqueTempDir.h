#pragma once
// A folder of the test's own under the temporary directory. mkdtemp picks a name no other
// process holds, so runs of the same test binary side by side never touch each other's files;
// the folder and all in it go when the owner does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// `prefix` plus the running test's suite and name, kept to characters a folder name takes.
inline std::string CurrentTestLabel(const std::string& prefix) {
  std::string label = prefix;
  if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
    label += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : label)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
  return label;
}

// Makes a new, empty folder named after `prefix` and the running test, unique on this machine.
inline std::filesystem::path MakeUniqueTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (CurrentTestLabel(prefix) + "_XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    return {};
  }
  return pattern;
}

class UniqueTempDir {
 public:
  explicit UniqueTempDir(const std::string& prefix) : path_(MakeUniqueTempDir(prefix)) {}
  ~UniqueTempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  UniqueTempDir(const UniqueTempDir&) = delete;
  UniqueTempDir& operator=(const UniqueTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
