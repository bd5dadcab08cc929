/*
 * Captures a console's cells as two texts, characters and colours, for tests to cut down to a few
 * rows or compare with a pair of fixture files. The whole-screen check hands its texts to the
 * check for ready-made ones, so both compare or rewrite files in the same way.
 */
#include "screen_snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/headless/screen_dump.h"
#include "support/session.h"

namespace quillfern::testing {

namespace {

std::filesystem::path fixturePath(const std::string& name, const char* extension) {
    return std::filesystem::path(QUILLFERN_FIXTURES) / "budget" / (name + extension);
}

void expectMatchesFixture(const std::string& actual, const std::filesystem::path& path) {
    // Only the variable's presence counts, not its value, and a run that writes the fixtures
    // compares nothing.
    if (std::getenv("QUILLFERN_UPDATE_FIXTURES") != nullptr) {
        writeFile(path, actual);
        return;
    }
    // This returns from the helper only, so after a missing .screen file the .colors file is still
    // checked.
    ASSERT_TRUE(std::filesystem::exists(path)) << "no fixture " << path;
    EXPECT_EQ(actual, readFile(path)) << "compared with " << path;
}

}  // namespace

std::string textRows(const Console& console, int first, int last) {
    return rowsOf(screenText(captureCells(console)), first, last);
}

std::string colourRows(const Console& console, int first, int last) {
    return rowsOf(colourText(captureCells(console)), first, last);
}

void expectScreenMatchesFixture(const Console& console, const std::string& name) {
    const ScreenCells cells = captureCells(console);
    expectSnapshotMatchesFixture(screenText(cells), colourText(cells), name);
}

void expectSnapshotMatchesFixture(const std::string& text, const std::string& colours,
                                  const std::string& name) {
    expectMatchesFixture(text, fixturePath(name, ".screen"));
    expectMatchesFixture(colours, fixturePath(name, ".colors"));
}

}  // namespace quillfern::testing
