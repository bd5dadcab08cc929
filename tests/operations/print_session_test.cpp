// PRINT BUDGET as the person at the keyboard meets it: a printer that is not ready ends the
// program with its report before any OPEN BUDGET, and is passed over silently after one; a
// loaded budget printed from the menu lands on the printer byte for byte.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::rowsOf;
using testing::runSession;
using testing::SessionOptions;
using testing::SessionResult;

std::string fixture(const std::string& area, const std::string& name) {
    return testing::readFixture(area + "/" + name);
}

// hhhh:hhhh and the row's end, in upper-case hexadecimal digits.
bool isLocation(const std::string& text) {
    const auto isDigit = [](char character) {
        return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'F');
    };
    return text.size() == 10 && text[4] == ':' && text[9] == '\n' &&
           std::all_of(text.begin(), text.begin() + 4, isDigit) &&
           std::all_of(text.begin() + 5, text.begin() + 9, isDigit);
}

// A working directory for a session, removed after it.
class PrintSessionTest : public ::testing::Test {
  protected:
    PrintSessionTest() : directory_(testing::makeTemporaryDirectory()) {}
    ~PrintSessionTest() override {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }

    // The printer is a FIFO that nobody reads: switched on, not ready.
    SessionResult runWithPrinterNotReady(const std::string& keys) {
        EXPECT_EQ(mkfifo((directory_ / "PRINTER.FIFO").c_str(), 0600), 0);
        SessionOptions options;
        options.keys = keys;
        options.directory = directory_;
        options.printer = "PRINTER.FIFO";
        return runSession(options);
    }

    fs::path directory_;
};

TEST_F(PrintSessionTest, NotReadyBeforeOpenBudgetEndsTheProgram) {
    const SessionResult result = runWithPrinterNotReady(" 4{snap}x");
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.screens.size(), 2u);
    const std::string& screen = result.screens[0];
    // The report on the cleared screen, one empty row, then the key prompt (snapshot rows come
    // without their trailing blanks).
    EXPECT_EQ(rowsOf(screen, 1, 1), "\n");
    const std::string reportRow = rowsOf(screen, 2, 2);
    const std::string located =
        "Device timeout in line No line number in module BUDGET3  at address ";
    EXPECT_EQ(reportRow.substr(0, located.size()), located);
    EXPECT_TRUE(isLocation(reportRow.substr(located.size()))) << reportRow;
    EXPECT_EQ(rowsOf(screen, 3, 3), "\n");
    EXPECT_EQ(rowsOf(screen, 4, 4), "Hit any key to return to system\n");
    EXPECT_EQ(rowsOf(screen, 5, 30), std::string(26, '\n'));
}

TEST_F(PrintSessionTest, NotReadyAfterOpenBudgetReturnsToTheMenuEveryTime) {
    // OPEN BUDGET without BUDGET.DAT arms the trap and comes back; both prints are then caught.
    const SessionResult result = runWithPrinterNotReady(" 244{snap}0");
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.screens.size(), 2u);
    // The menu as always, and below it what failed.
    EXPECT_EQ(rowsOf(result.screens[0], 1, 19),
              rowsOf(fixture("screens", "menu.screen.txt"), 1, 19));
    EXPECT_EQ(
        rowsOf(result.screens[0], 20, 27),
        std::string(14, ' ') + "PRINT BUDGET failed: Device timeout\n" + std::string(7, '\n'));
}

TEST_F(PrintSessionTest, PrintingReturnsToTheMenu) {
    SessionOptions options;
    options.keys = " 4{snap}0";
    options.directory = directory_;
    const SessionResult result = runSession(options);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.screens.size(), 2u);
    // The menu, drawn again (its date and time line aside, which comes with the poll).
    EXPECT_EQ(rowsOf(result.screens[0], 1, 27),
              rowsOf(fixture("screens", "menu.screen.txt"), 1, 27));
    // Nothing was ever entered: the sheet prints its zeros.
    const std::string printed = readFile(directory_ / "PRINTER.OUT");
    EXPECT_EQ(printed.substr(printed.rfind("TOTAL")),
              "TOTAL" + std::string(9, ' ') + " 0 " + std::string(11, ' ') + " 0 " +
                  std::string(11, ' ') + " 0 " + std::string(11, ' ') + " 0 \r\n");
    EXPECT_EQ(printed.find("TOTAL"), printed.rfind("TOTAL"));
}

TEST_F(PrintSessionTest, LoadedBudgetIsPrintedFromTheMenu) {
    // The budget whose table example.prn holds.
    testing::writeFile(directory_ / "BUDGET.DAT", fixture("printer", "example.dat"));

    SessionOptions options;
    // Open the budget, leave the edit question with 0, print twice, end.
    options.keys = " 20{Enter}440";
    options.directory = directory_;
    const SessionResult result = runSession(options);
    EXPECT_EQ(result.status, 0);
    const std::string table = fixture("printer", "example.prn");
    EXPECT_EQ(readFile(directory_ / "PRINTER.OUT"), table + table);
}

}  // namespace
}  // namespace quillfern
