/*
 * Lists the candidate help paths: one derived from the running program's own link in /proc, if it
 * can be read, then the configured one.
 */
#include "app/installed_help.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quillfern {

std::string configuredHelpFile() {
    return QUILLFERN_INSTALLED_HELP;
}

std::vector<std::string> installedHelpFiles() {
    std::vector<std::string> paths;
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        // Normalising folds any `..`, so the comparison as text below can spot the configured path
        // and skip the repeat.
        const std::filesystem::path besideProgram =
            (program.parent_path() / QUILLFERN_HELP_FROM_PROGRAM).lexically_normal();
        paths.push_back(besideProgram.string());
    }
    if (std::find(paths.begin(), paths.end(), configuredHelpFile()) == paths.end()) {
        paths.push_back(configuredHelpFile());
    }
    return paths;
}

}  // namespace quillfern
