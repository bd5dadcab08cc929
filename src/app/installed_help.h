// Where the help installed with the program lies, for HELP started in a directory without its
// own READAT.TXT. The build installs it to <datadir>/quillfern/READAT.TXT; the program looks for
// it first beside itself, at the same place relative to the program's own directory as the
// build lays them out, so that a copy installed under any prefix (a package, a user's own
// --prefix) finds its own help, and then at the path the build was configured to install it to.
// A program run from its own build tree, never installed, looks first in the source tree.
#pragma once

#include <string>
#include <vector>

namespace quillfern {

// The configured install path, <datadir>/quillfern/READAT.TXT: what the usage text names.
std::string configuredHelpFile();

// The paths to try, in order, without repeats.
std::vector<std::string> installedHelpFiles();

}  // namespace quillfern
