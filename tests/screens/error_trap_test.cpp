// The one error trap: which errors it catches in each state, and what a caught or an uncaught
// error leaves on the screen when it strikes inside a menu operation.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "console/termination.h"
#include "support/session.h"

namespace quillfern {
namespace {

using testing::runSession;
using testing::SessionOptions;
using testing::SessionResult;

// Tries the trap's decision directly on a local ErrorTrap, then plays whole scripted sessions in
// which the printer port throws from inside PRINT BUDGET. None of these sessions chooses OPEN
// BUDGET first, so the trap is still disarmed and each failure ends the run with a report. The
// port is passed by pointer and outlives the run, which lets a test read its open count
// afterwards.
struct TrapCase {
    TrapState state;
    ErrorKind kind;
    bool caught;
};

TEST(ErrorTrap, CatchesNumberedErrorsOnlyWhenArmed) {
    const TrapCase cases[] = {
        {TrapState::disarmed, ErrorKind::numbered, false},
        {TrapState::disarmed, ErrorKind::internal, false},
        {TrapState::armed, ErrorKind::numbered, true},
        {TrapState::armed, ErrorKind::internal, false},
    };
    for (const TrapCase& trapCase : cases) {
        // A new trap for each row: the disarmed rows rely on the state a trap is constructed in.
        ErrorTrap trap;
        if (trapCase.state == TrapState::armed) trap.arm();
        // Both kinds carry the same error code, so only the kind and the trap's state can decide
        // the result.
        const RunTimeError error(deviceTimeout, trapCase.kind, CallSite::current());
        EXPECT_EQ(trap.catches(error), trapCase.caught);
    }
}

TEST(ErrorTrap, ArmingAgainChangesNothing) {
    ErrorTrap trap;
    trap.arm();
    trap.arm();
    EXPECT_EQ(trap.state(), TrapState::armed);
}

// A printer port that fails the moment the printer is first opened.
class FailingPrinterPort : public PrinterPort {
  public:
    enum class Failure { notReady, stackExhausted, memoryExhausted };
    explicit FailingPrinterPort(Failure failure) : failure_(failure) {}

    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        // Counted before the throw, so that a failed attempt still shows as one open.
        ++opens;
        switch (failure_) {
            case Failure::notReady:
                raiseError(deviceTimeout, site);
            case Failure::stackExhausted:
                raiseInternalError(outOfStackSpace, site);
            case Failure::memoryExhausted:
                throw std::bad_alloc();
        }
        // Reached only if failure_ holds none of the listed values, since each case leaves by an
        // exception.
        return nullptr;
    }
    int opens = 0;

  private:
    Failure failure_;
};

SessionResult printSession(const std::string& keys, FailingPrinterPort& port) {
    SessionOptions options;
    options.keys = keys;
    options.printerPort = &port;
    return runSession(options);
}

// The message ends just before the address, whose digits are not compared.
struct FatalCase {
    FailingPrinterPort::Failure failure;
    const char* message;
};

TEST(UntrappedErrors, PrintWithThePrinterFailingBeforeAnyOpenBudgetIsFatal) {
    const FatalCase cases[] = {
        {FailingPrinterPort::Failure::notReady,
         "Device timeout in line No line number in module "
         "BUDGET3  at address "},
        {FailingPrinterPort::Failure::stackExhausted,
         "Out of stack space in line No line number in module BUDGET3  at address "},
        {FailingPrinterPort::Failure::memoryExhausted,
         "Out of memory in line No line number in module BUDGET3  at address "},
    };
    for (const FatalCase& fatal : cases) {
        FailingPrinterPort port(fatal.failure);
        // PRINT BUDGET clears the screen, so the report stands on row 2 of an empty screen.
        const SessionResult result = printSession("4x", port);
        // The x answers the report's wait for a key; were it missing, the script would run out and
        // the status would be 3.
        EXPECT_EQ(result.status, 0);
        const std::string rows = testing::rowsOf(result.finalScreen(), 1, 6);
        // The extra 1 is the line end of the empty row 1, which stands before the message.
        EXPECT_EQ(rows.substr(0, 1 + std::string(fatal.message).size()),
                  "\n" + std::string(fatal.message))
            << rows;
        EXPECT_NE(rows.find("\n\nHit any key to return to system\n"), std::string::npos) << rows;
        EXPECT_EQ(port.opens, 1);
    }
}

TEST(UntrappedErrors, RedirectedReportGoesToStandardOutputAndNoKeyIsAwaited) {
    FailingPrinterPort port(FailingPrinterPort::Failure::notReady);
    SessionOptions options;
    options.keys = "4";
    options.printerPort = &port;
    options.consoleRedirected = true;
    const SessionResult result = runSession(options);
    EXPECT_EQ(result.status, 0);  // not 3: no key was wanted after the report
    // 16 is the two bytes of the line end plus the 14 characters of "Device timeout".
    EXPECT_EQ(result.consoleOutput.substr(0, 16), "\r\nDevice timeout");
    EXPECT_EQ(result.consoleOutput.substr(result.consoleOutput.size() - 2), "\r\n");
}

}  // namespace
}  // namespace quillfern
