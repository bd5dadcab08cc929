// Scratch directories and whole files for tests: a run's directory made fresh, what it left
// there, and files read and written in one piece.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillfern::testing {

// A fresh empty directory under the system's temporary directory.
std::filesystem::path makeTemporaryDirectory();

// A fresh empty directory for one test or run, removed with everything in it at the end.
class TemporaryDirectory {
  public:
    TemporaryDirectory() : path_(makeTemporaryDirectory()) {}
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
// The names of the files in `directory`, sorted: to see what a run left there.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& contents);

}  // namespace quillfern::testing
