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
#if defined(QUILLFERN_SOURCE_HELP)
    // Run from the build tree, the program has not been installed: its help is the source
    // tree's. A copy installed anywhere else never looks there.
    std::error_code different;
    if (!failed && std::filesystem::equivalent(program.parent_path(),
                                               QUILLFERN_BUILD_PROGRAM_DIRECTORY, different)) {
        paths.emplace_back(QUILLFERN_SOURCE_HELP);
    }
#endif
    if (!failed) {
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
