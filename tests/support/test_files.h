// Scratch directories and whole files for tests: a run's directory made fresh, what it left
// there, and files read and written in one piece.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillfern::testing {

// A fresh empty directory under the system's temporary directory.
std::filesystem::path makeTemporaryDirectory();
// The names of the files in `directory`, sorted: to see what a run left there.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& contents);

}  // namespace quillfern::testing
