#include "app/installed_help.h"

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

}  // namespace

std::string configuredHelpFile() {
    return QUILLFERN_INSTALLED_HELP;
}

std::vector<std::string> installedHelpFiles() {
    std::vector<std::string> paths;
    const std::string program = programPath();
    if (!program.empty() && program.front() == '/') {
        const std::string directory = program.substr(0, program.rfind('/') + 1);
        paths.push_back(normalised(directory + QUILLFERN_HELP_FROM_PROGRAM));
    }
    if (std::find(paths.begin(), paths.end(), configuredHelpFile()) == paths.end()) {
        paths.push_back(configuredHelpFile());
    }
    return paths;
}

}  // namespace quillfern
