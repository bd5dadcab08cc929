#include "app/installed_help.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

namespace quillfern {

namespace {

// The program's own path, as the kernel names it; empty when it cannot tell. One system call:
// this is read at every start, where std::filesystem's read_symlink makes two and its path
// arithmetic some ten thousand instructions more.
std::string programPath() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// `path`, absolute, with its empty and "." parts left out and each ".." taking away the part
// before it, as std::filesystem's lexically_normal makes an absolute path.
std::string normalised(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

#if defined(QUILLFERN_SOURCE_HELP)
// Whether the two paths name one directory, however each is spelled (links, a trailing slash).
bool sameDirectory(const std::string& first, const char* second) {
    struct stat firstStatus {};
    struct stat secondStatus {};
    return ::stat(first.c_str(), &firstStatus) == 0 && ::stat(second, &secondStatus) == 0 &&
           firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}
#endif

}  // namespace

std::string configuredHelpFile() {
    return QUILLFERN_INSTALLED_HELP;
}

std::vector<std::string> installedHelpFiles() {
    std::vector<std::string> paths;
    const std::string program = programPath();
    if (!program.empty() && program.front() == '/') {
        const std::string directory = program.substr(0, program.rfind('/') + 1);
#if defined(QUILLFERN_SOURCE_HELP)
        // Run from the build tree, the program has not been installed: its help is the source
        // tree's. A copy installed anywhere else never looks there.
        if (sameDirectory(directory, QUILLFERN_BUILD_PROGRAM_DIRECTORY)) {
            paths.emplace_back(QUILLFERN_SOURCE_HELP);
        }
#endif
        paths.push_back(normalised(directory + QUILLFERN_HELP_FROM_PROGRAM));
    }
    if (std::find(paths.begin(), paths.end(), configuredHelpFile()) == paths.end()) {
        paths.push_back(configuredHelpFile());
    }
    return paths;
}

}  // namespace quillfern
