// Faults at the end of the program, while it closes what is open: each failing close is a further
// report line, after which the remaining resources are still closed; a new budget file whose
// close fails there is never put in place.
#include <gtest/gtest.h>

#include "console/termination.h"
#include "fault_session.h"
#include "files/file_channel.h"
#include "files/printer.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

using testing::FaultServices;
using testing::FaultyFileService;
using testing::FaultyPrinterPort;
using testing::FileFault;
using testing::FileStep;
using testing::MissingInterpreter;
using testing::previousBudget;
using testing::reportsOn;
using testing::SessionOptions;
using testing::SessionResult;

struct EndCase {
    const char* name;
    std::string keys;
    bool helpCannotFinish;  // the command interpreter of HELP cannot be started
    std::vector<int> reports;
    bool keyPrompt;
};

TEST(EndFaults, APrinterThatFailsToCloseIsAFurtherReportLine) {
    const EndCase cases[] = {
        // The printer opened by a PRINT BUDGET, then the normal end: a report, but no prompt,
        // since the normal end asks for none.
        {"normal end", "40", false, {deviceFault}, false},
        {"normal end after OPEN BUDGET", "20{Enter}40", false, {deviceFault}, false},
        // HELP failing fatally with READAT.TXT still open: its report, then the printer's.
        {"fatal HELP", "49x", true, {illegalFunctionCall, deviceFault}, true},
        // A save on a full disk before any OPEN BUDGET: the new file is dropped, never closed.
        {"fatal SAVE", "43x", false, {diskFull, deviceFault}, true},
    };
    for (const EndCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FaultServices services;
        services.printer.state.closeFailure = deviceFault;
        services.files.diskSpace = 10;
        MissingInterpreter missing;
        SessionOptions options;
        options.keys = testCase.keys;
        options.files = &services.files;
        options.printerPort = &services.printer;
        options.interpreter = testCase.helpCannotFinish
                                  ? static_cast<CommandInterpreter*>(&missing)
                                  : static_cast<CommandInterpreter*>(&services.interpreter);
        const SessionResult result = testing::runSession(options);

        EXPECT_EQ(result.status, 0);
        const std::vector<std::string> reports = reportsOn(result.finalScreen());
        ASSERT_EQ(reports.size(), testCase.reports.size()) << result.finalScreen();
        for (std::size_t report = 0; report < reports.size(); ++report) {
            const std::string message = errorMessage(testCase.reports[report]) + " in ";
            EXPECT_EQ(reports[report].substr(0, message.size()), message);
        }
        EXPECT_EQ(result.finalScreen().find("Hit any key to return to system") != std::string::npos,
                  testCase.keyPrompt)
            << result.finalScreen();
        EXPECT_EQ(services.printer.state.closes, 1);
        EXPECT_EQ(services.files.openFiles, 0);
        EXPECT_EQ(services.files.pendingFiles, 0);
        EXPECT_EQ(services.files.files.at(budgetFileName), previousBudget());
    }
}

// The program's own end, as runProgram sets it up: the channel registered before the printer.
struct ProgramEnd {
    ProgramEnd()
        : host({}, HeadlessOptions{ClockReading{2002, 3, 4, 10, 15, 42, 0}, true, {}}),
          console(host, testing::testFont()),
          termination(console, std::chrono::milliseconds(0)),
          channel(files),
          printer(printerPort) {
        console.setScreenMode(Console::graphicsMode);
        termination.registerResource(channel);
        termination.registerResource(printer);
        files.files[budgetFileName] = previousBudget();
    }

    void end() { termination.endProgram(); }

    FaultyFileService files;
    FaultyPrinterPort printerPort;
    HeadlessHost host;
    Console console;
    Termination termination;
    FileChannel channel;
    Printer printer;
};

struct CloseFailureCase {
    FileStep step;
    int code;
};

TEST(EndFaults, ABudgetFileThatFailsToCloseIsReportedAndThePrinterIsStillClosed) {
    const CloseFailureCase cases[] = {
        {FileStep::write, diskFull},
        {FileStep::write, deviceIoError},
        {FileStep::commit, diskFull},
        {FileStep::commit, pathFileAccessError},
    };
    for (const CloseFailureCase& testCase : cases) {
        SCOPED_TRACE(errorMessage(testCase.code));
        ProgramEnd programEnd;
        programEnd.printer.printerText("RENT", PrintEnd::stay);
        programEnd.channel.openForWriting(budgetFileName);
        programEnd.channel.writeRecord(
            {TextString("NEW"), Single(1), Single(2), Single(3), Single(4)});
        programEnd.files.fault = FileFault{testCase.step, budgetFileName, testCase.code};
        programEnd.end();

        // One report line, in the fatal form, written to the redirected standard output.
        const std::string& output = programEnd.host.consoleOutput();
        const std::string message = "\r\n" + errorMessage(testCase.code) + " in ";
        EXPECT_EQ(output.substr(0, message.size()), message);
        EXPECT_EQ(output.find("\r\n", 2), output.size() - 2);
        EXPECT_EQ(programEnd.termination.errorCode(), testCase.code);
        EXPECT_FALSE(programEnd.channel.isOpen());
        EXPECT_EQ(programEnd.printerPort.state.closes, 1);
        EXPECT_EQ(programEnd.printerPort.state.bytes, "RENT");
        EXPECT_EQ(programEnd.files.files.at(budgetFileName), previousBudget());
        EXPECT_EQ(programEnd.files.pendingFiles, 0);
        EXPECT_EQ(programEnd.files.openFiles, 0);
        EXPECT_TRUE(programEnd.host.restored());
    }
}

}  // namespace
}  // namespace quillfern
