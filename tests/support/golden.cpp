/*
 * Compares a test's output with a stored fixture file, or, when QUILLFERN_UPDATE_GOLDEN is exactly
 * "1", writes the output over that file and checks nothing.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "support/test_files.h"

namespace quillfern::testing {

bool updatingGoldens() {
    const char* update = std::getenv("QUILLFERN_UPDATE_GOLDEN");
    return update != nullptr && std::string_view(update) == "1";
}

std::filesystem::path fixturePath(const std::string& relative) {
    return std::filesystem::path(QUILLFERN_FIXTURES) / relative;
}

std::string readFixture(const std::string& relative) {
    return readFile(fixturePath(relative));
}

void expectMatchesGolden(const std::string& actual, const std::string& relative) {
    const std::filesystem::path path = fixturePath(relative);
    if (updatingGoldens()) {
        writeFile(path, actual);
        return;
    }
    // ASSERT returns from this function only, so a missing file is not read, but the calling test
    // goes on.
    ASSERT_TRUE(std::filesystem::exists(path)) << "no golden file " << path;
    EXPECT_EQ(actual, readFile(path)) << "compared with " << path;
}

}  // namespace quillfern::testing
