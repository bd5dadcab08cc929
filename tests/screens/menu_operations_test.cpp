// The menu with its operations: the trap armed by OPEN BUDGET bringing the menu back with the
// failure said below it, untrapped file errors ending the run, and keys queued during an operation
// taken by the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/session.h"

namespace quillfern {
namespace {

using testing::rowsOf;
using testing::runSession;
using testing::SessionOptions;
using testing::SessionResult;

bool menuDrawnAfresh(const std::string& screen) {
    return screen.find("ENTER CHOICE") != std::string::npos &&
           rowsOf(screen, 28, 28).find("10:15:42") == std::string::npos;
}

class FailingPrinterPort : public PrinterPort {
  public:
    enum class Failure { notReady, stackExhausted };
    explicit FailingPrinterPort(Failure failure) : failure_(failure) {}
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        ++opens;
        if (failure_ == Failure::notReady) raiseError(deviceTimeout, site);
        raiseInternalError(outOfStackSpace, site);
    }
    int opens = 0;

  private:
    Failure failure_;
};

SessionResult session(const std::string& keys, const std::filesystem::path& directory = {},
                      PrinterPort* printerPort = nullptr) {
    SessionOptions options;
    options.keys = keys;
    options.directory = directory;
    options.printerPort = printerPort;
    return runSession(options);
}

TEST(MenuOperations, OpenBudgetWithoutTheFileBringsTheMenuBackEveryTime) {
    for (const char* keys : {"2", "222"}) {
        const SessionResult result = session(keys);
        EXPECT_EQ(result.status, 3) << keys;  // the menu waits for the next key
        EXPECT_TRUE(menuDrawnAfresh(result.finalScreen())) << result.finalScreen();
        // Each attempt says so again; the key that starts the next one clears what was said.
        EXPECT_EQ(rowsOf(result.finalScreen(), 20, 21),
                  std::string(14, ' ') + "OPEN BUDGET failed: File not found\n" +
                      std::string(14, ' ') + "The sheet is as it was.\n")
            << result.finalScreen();
        EXPECT_EQ(result.bells, static_cast<int>(std::string(keys).size())) << keys;
        EXPECT_EQ(result.consoleOutput, "");
    }
}

TEST(MenuOperations, OnceArmedThePrinterFailingBringsTheMenuBackSayingWhy) {
    FailingPrinterPort port(FailingPrinterPort::Failure::notReady);
    const SessionResult result = session("244", {}, &port);
    EXPECT_EQ(result.status, 3);
    EXPECT_TRUE(menuDrawnAfresh(result.finalScreen())) << result.finalScreen();
    EXPECT_EQ(rowsOf(result.finalScreen(), 20, 21),
              std::string(14, ' ') + "PRINT BUDGET failed: Device timeout\n\n");
    EXPECT_EQ(port.opens, 2);  // each attempt tries the printer again
}

TEST(MenuOperations, InternalErrorsAreFatalEvenWhenArmed) {
    FailingPrinterPort port(FailingPrinterPort::Failure::stackExhausted);
    const SessionResult result = session("24x", {}, &port);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(rowsOf(result.finalScreen(), 2, 2).substr(0, 18), "Out of stack space");
}

TEST(MenuOperations, HelpWithoutItsFileIsFatalBeforeAnyOpenBudget) {
    const SessionResult result = session("9x");
    EXPECT_EQ(result.status, 0);
    const std::string report = rowsOf(result.finalScreen(), 1, 5);
    const std::string line = "File not found in line No line number in module BUDGET3  at address ";
    ASSERT_NE(report.find(line), std::string::npos) << report;
    const std::string reportLine = report.substr(report.find(line));
    EXPECT_EQ(reportLine.find('\n'), line.size() + 9);  // the location: hhhh:hhhh
    EXPECT_NE(report.find("\n\nHit any key to return to system\n"), std::string::npos) << report;
}

TEST(MenuOperations, HelpWithoutItsFileAfterOpenBudgetComesBackSilently) {
    const SessionResult result = session("29");
    EXPECT_EQ(result.status, 3);
    EXPECT_TRUE(menuDrawnAfresh(result.finalScreen())) << result.finalScreen();
}

TEST(MenuOperations, NineOnTheTitleScreenOpensTheHelpAtOnce) {
    const std::filesystem::path directory = testing::makeTemporaryDirectory();
    testing::writeFile(directory / "READAT.TXT", "FIRST HELP LINE\r\nSECOND\r\n");
    const SessionResult result = session("9", directory);
    EXPECT_EQ(rowsOf(result.finalScreen(), 1, 2), "FIRST HELP LINE\nSECOND\n");
    std::filesystem::remove_all(directory);
}

TEST(MenuOperations, KeysQueuedDuringAnOperationAreTakenInOrder) {
    // A queued "3" saves the budget as soon as the menu is back; a "0" before it ends the run
    // first.
    struct Case {
        const char* keys;
        bool saved;
    };
    for (const Case& queued :
         {Case{"{together}30{/together}", true}, Case{"{together}03{/together}", false}}) {
        const std::filesystem::path directory = testing::makeTemporaryDirectory();
        const SessionResult result = session(queued.keys, directory);
        EXPECT_EQ(result.status, 0) << queued.keys;
        EXPECT_EQ(std::filesystem::exists(directory / "BUDGET.DAT"), queued.saved) << queued.keys;
        std::filesystem::remove_all(directory);
    }
}

}  // namespace
}  // namespace quillfern
