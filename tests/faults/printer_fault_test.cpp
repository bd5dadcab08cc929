// PRINT BUDGET with the printer failing at each of its conditions, at the first character of the
// table, in the middle of its first line, and at its last character, with the trap armed and not:
// the condition's numbered error, fatal or silent; what was sent before stays sent; a printout cut
// off inside a line leaves the column where it stood for the next PRINT BUDGET; and the device,
// once open, is closed by the end of the program.
#include <gtest/gtest.h>

#include "fault_session.h"

namespace quillfern {
namespace {

using testing::expectFatalReport;
using testing::expectSilentMenu;
using testing::FaultServices;
using testing::SessionResult;

enum class Condition { notReady, outOfPaper, writeFault, otherCondition, refusedWrite, noDevice };
enum class Position { firstCharacter, midLine, lastCharacter };

struct PrinterCase {
    Condition condition;
    int expected;
    const char* name;
};

const PrinterCase conditions[] = {
    {Condition::notReady, deviceTimeout, "not ready"},
    {Condition::outOfPaper, outOfPaper, "out of paper"},
    {Condition::writeFault, deviceFault, "write fault"},
    {Condition::otherCondition, deviceIoError, "another device condition"},
    {Condition::refusedWrite, deviceUnavailable, "a refused write"},
    {Condition::noDevice, deviceUnavailable, "no device"},
};

const char* nameOf(Position position) {
    switch (position) {
        case Position::firstCharacter:
            return "at the first character";
        case Position::midLine:
            return "in the middle of the heading line";
        case Position::lastCharacter:
            return "at the last character";
    }
    return "";
}

// The index of the byte that fails: 20 is after the heading's 14 blanks, "WEEK1" and one blank;
// the last byte of a table is the LF of the TOTAL line.
std::size_t failingByte(Position position, const std::string& table) {
    switch (position) {
        case Position::firstCharacter:
            return 0;
        case Position::midLine:
            return 20;
        case Position::lastCharacter:
            return table.size() - 1;
    }
    return 0;
}

struct PrinterFault {
    const PrinterCase& condition;
    Position position;
};

// Every condition at every position it can strike. A missing device shows when the first
// character opens it, and only then.
std::vector<PrinterFault> printerFaults() {
    std::vector<PrinterFault> faults;
    for (const PrinterCase& condition : conditions) {
        for (const Position position :
             {Position::firstCharacter, Position::midLine, Position::lastCharacter}) {
            if (condition.condition == Condition::noDevice &&
                position != Position::firstCharacter) {
                continue;
            }
            faults.push_back({condition, position});
        }
    }
    return faults;
}

std::string describe(const PrinterFault& fault) {
    return std::string(fault.condition.name) + " " + nameOf(fault.position);
}

// Sets the printer to fail as `fault` says on `table`; returns the index of the byte that fails.
std::size_t injectFault(FaultServices& services, const PrinterFault& fault,
                        const std::string& table) {
    const std::size_t byte = failingByte(fault.position, table);
    if (fault.condition.condition == Condition::noDevice) {
        services.printer.state.openFailure = fault.condition.expected;
        return byte;
    }
    services.printer.state.sendFailure = fault.condition.expected;
    services.printer.state.failAtByte = byte;
    return byte;
}

// What the device holds after a first PRINT BUDGET failed at `byte` and a second one ran.
std::string afterTwoRuns(const std::string& table, std::size_t byte) {
    if (byte == 20) {
        // From column 20 the heading's empty item is followed by 8 blanks to 28; "WEEK1" ends at
        // 33 and 9 blanks reach 42; "WEEK2" ends at 47 and 9 blanks reach 56; "WEEK3" ends at 61,
        // where 9 + 14 blanks would pass 80, so the line ends and "WEEK4" stands on the next one.
        const std::string afterHeading = table.substr(table.find("\r\n") + 2);
        return table.substr(0, 20) + std::string(8, ' ') + "WEEK1" + std::string(9, ' ') + "WEEK2" +
               std::string(9, ' ') + "WEEK3\r\nWEEK4\r\n" + afterHeading;
    }
    // The column is 0 both before the first byte and after the last CR, so the second table is
    // whole. The LF that failed is not sent again: nothing is retried.
    return table.substr(0, byte) + table;
}

TEST(PrinterFaults, BeforeAnyOpenBudgetEachConditionEndsTheProgramWithItsReport) {
    const std::string table = FaultServices().cleanTable("");
    for (const PrinterFault& fault : printerFaults()) {
        SCOPED_TRACE(describe(fault));
        FaultServices services;
        const std::size_t byte = injectFault(services, fault, table);
        const SessionResult result = services.run("4x");
        expectFatalReport(result, fault.condition.expected);
        EXPECT_EQ(services.printer.state.bytes, table.substr(0, byte));
        // The device that was opened is closed by the end of the program.
        const int opened = fault.condition.condition == Condition::noDevice ? 0 : 1;
        EXPECT_EQ(services.printer.state.opens, opened);
        EXPECT_EQ(services.printer.state.closes, opened);
    }
}

TEST(PrinterFaults, AfterOpenBudgetEachConditionBringsTheMenuBackAndTheNextPrintGoesOn) {
    const std::string table = FaultServices().cleanTable("20{Enter}");
    for (const PrinterFault& fault : printerFaults()) {
        SCOPED_TRACE(describe(fault));
        FaultServices services;
        const std::size_t byte = injectFault(services, fault, table);
        // OPEN BUDGET, a PRINT BUDGET that fails, one that works once the printer is seen to.
        const SessionResult result = services.run("20{Enter}4{snap}4{snap}0");
        expectSilentMenu(result);
        EXPECT_TRUE(testing::showsMenu(result.screens[1]));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(services.printer.state.bytes, afterTwoRuns(table, byte));
        EXPECT_EQ(services.printer.state.opens, 1);
        EXPECT_EQ(services.printer.state.closes, 1);
    }
}

}  // namespace
}  // namespace quillfern
