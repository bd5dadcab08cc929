/*
 * Makes scratch directories, lists them, and reads and writes whole files in binary mode, so that
 * bytes such as CR LF are compared exactly as written.
 */
#include "support/test_files.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillfern::testing {

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    // The iterator gives entries in no set order, hence the sort. Subdirectories are listed by
    // name but not entered.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path makeTemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillfern-test-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    return pattern;
}

// A file that cannot be opened reads as an empty string, just as an empty file does.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary);
    file << contents;
}

}  // namespace quillfern::testing
