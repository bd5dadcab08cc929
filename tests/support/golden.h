// Golden files: the screens, printouts and files a test compares its output with, kept under
// tests/fixtures/AREA/. Screens are NAME.screen.txt and NAME.colours.txt, in the forms of the
// --screen and --colours dumps. With QUILLFERN_UPDATE_GOLDEN=1 in the environment every
// comparison writes its golden file from the output instead, to be read over before it is
// committed.
#pragma once

#include <filesystem>
#include <string>

namespace quillfern::testing {

// tests/fixtures/`relative`.
std::filesystem::path fixturePath(const std::string& relative);
std::string readFixture(const std::string& relative);

// Whether this run writes the golden files instead of comparing with them.
bool updatingGoldens();

// Expects `actual` to equal the golden file tests/fixtures/`relative` (or writes it, see above).
void expectMatchesGolden(const std::string& actual, const std::string& relative);

}  // namespace quillfern::testing
