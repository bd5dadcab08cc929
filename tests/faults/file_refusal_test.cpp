// The file service refusing each step in turn (opening for reading, reading, opening for writing,
// writing, the close that puts the new file in place), with each refusal of the operating system
// as the platform turns it into a numbered error, under OPEN BUDGET, SAVE BUDGET and HELP, with
// the trap armed and not: the numbered error and its outcome, the channel free again afterwards,
// BUDGET.DAT as it was, and the sheet holding what the abandoned load had reached.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "fault_session.h"

namespace quillfern {
namespace {

using testing::describe;
using testing::expectFatalReport;
using testing::expectSilentMenu;
using testing::FaultServices;
using testing::FileFault;
using testing::FileStep;
using testing::helpFileName;
using testing::platformErrorFor;
using testing::previousBudget;
using testing::SessionResult;

enum class Command { openBudget, saveBudget, help };

struct Refusal {
    FileStep step;
    int errnoValue;
    int expected;
};

const Refusal refusals[] = {
    // Opening a file to read it: only a missing directory, a refused access and the device have
    // numbers of their own; any other reason is File not found.
    {FileStep::openForReading, ENOENT, fileNotFound},
    {FileStep::openForReading, ENOTDIR, pathNotFound},
    {FileStep::openForReading, EACCES, pathFileAccessError},
    {FileStep::openForReading, EISDIR, pathFileAccessError},
    {FileStep::openForReading, EMFILE, fileNotFound},
    {FileStep::openForReading, ENFILE, fileNotFound},
    {FileStep::openForReading, EIO, deviceIoError},
    {FileStep::openForReading, ENOMEM, outOfMemory},
    {FileStep::read, EIO, deviceIoError},
    {FileStep::read, EISDIR, pathFileAccessError},
    // Creating the new file: a full directory, or no free handle, is Too many files.
    {FileStep::openForWriting, ENOENT, pathNotFound},
    {FileStep::openForWriting, ENOTDIR, pathNotFound},
    {FileStep::openForWriting, EACCES, pathFileAccessError},
    {FileStep::openForWriting, EISDIR, pathFileAccessError},
    {FileStep::openForWriting, EROFS, permissionDenied},
    {FileStep::openForWriting, ETXTBSY, permissionDenied},
    {FileStep::openForWriting, ENOSPC, tooManyFiles},
    {FileStep::openForWriting, EMFILE, tooManyFiles},
    {FileStep::openForWriting, ENFILE, tooManyFiles},
    {FileStep::openForWriting, EIO, deviceIoError},
    // Writing it, and the close that writes out the rest and puts it in place.
    {FileStep::write, ENOSPC, diskFull},
    {FileStep::write, EDQUOT, diskFull},
    {FileStep::write, EFBIG, diskFull},
    {FileStep::write, EIO, deviceIoError},
    {FileStep::commit, ENOSPC, diskFull},
    {FileStep::commit, EDQUOT, diskFull},
    {FileStep::commit, EIO, deviceIoError},
};

// The operations that take a step, and the file they take it on.
std::vector<std::pair<Command, std::string>> commandsTaking(FileStep step) {
    switch (step) {
        case FileStep::openForReading:
        case FileStep::read:
            return {{Command::openBudget, budgetFileName}, {Command::help, helpFileName}};
        case FileStep::openForWriting:
        case FileStep::write:
        case FileStep::commit:
            return {{Command::saveBudget, budgetFileName}};
    }
    return {};
}

const char* nameOf(Command command) {
    switch (command) {
        case Command::openBudget:
            return "OPEN BUDGET";
        case Command::saveBudget:
            return "SAVE BUDGET";
        case Command::help:
            return "HELP";
    }
    return "";
}

const char* nameOf(FileStep step) {
    switch (step) {
        case FileStep::openForReading:
            return "open for reading";
        case FileStep::read:
            return "read";
        case FileStep::openForWriting:
            return "open for writing";
        case FileStep::write:
            return "write";
        case FileStep::commit:
            return "commit";
    }
    return "";
}

char menuKey(Command command) {
    switch (command) {
        case Command::openBudget:
            return '2';
        case Command::saveBudget:
            return '3';
        case Command::help:
            return '9';
    }
    return ' ';
}

TEST(FileRefusals, EachEndsInItsNumberedErrorAndLeavesTheChannelFree) {
    const std::string loadedSheetFile = FaultServices().cleanSave("20{Enter}");
    const std::string emptySheetFile = FaultServices().cleanSave("");
    for (const Refusal& refusal : refusals) {
        const int code = platformErrorFor(refusal.errnoValue, refusal.step);
        for (const auto& [command, name] : commandsTaking(refusal.step)) {
            for (const TrapState trap : {TrapState::disarmed, TrapState::armed}) {
                // OPEN BUDGET arms the trap itself, before it opens the file.
                if (command == Command::openBudget && trap == TrapState::disarmed) continue;
                SCOPED_TRACE(std::string(nameOf(command)) + ", " + nameOf(refusal.step) +
                             " refused with " + std::strerror(refusal.errnoValue) + describe(trap));
                FaultServices services;
                services.files.fault = FileFault{refusal.step, name, code};
                const std::string arming =
                    command != Command::openBudget && trap == TrapState::armed ? "20{Enter}" : "";
                std::string keys = arming + menuKey(command) + "{snap}";
                // Then, on the freed channel, a SAVE BUDGET and an OPEN BUDGET of what it wrote.
                keys += trap == TrapState::armed ? "32{snap}0{Enter}0" : "x";
                const SessionResult result = services.run(keys);

                EXPECT_EQ(code, refusal.expected);
                EXPECT_EQ(services.files.openFiles, 0);
                EXPECT_EQ(services.files.pendingFiles, 0);
                if (trap == TrapState::disarmed) {
                    expectFatalReport(result, refusal.expected);
                    EXPECT_EQ(services.files.files.at(budgetFileName), previousBudget());
                    continue;
                }
                expectSilentMenu(result);
                EXPECT_NE(result.screens[1].find("ENTER EXPENSE TO EDIT"), std::string::npos)
                    << result.screens[1];
                // A refused load changed nothing in the sheet; the others ran on a loaded one.
                EXPECT_EQ(services.files.files.at(budgetFileName),
                          command == Command::openBudget ? emptySheetFile : loadedSheetFile);
                EXPECT_EQ(result.status, 0);
            }
        }
    }
}

TEST(FileRefusals, AReadFailingInsideTheFileKeepsWhatTheLoadHadReached) {
    FaultServices services;
    // Reads hand out 20 bytes: the first is the whole RENT line, the second stops inside FOOD's
    // third amount ("FOOD, 62.5, 58, 61.2"), and the third fails before that amount is complete.
    services.files.readChunk = 20;
    services.files.fault = FileFault{FileStep::read, budgetFileName, deviceIoError, 3};
    // NEW BUDGET with a salary of 650 and no expenses; the failing OPEN; PRINT; SAVE; the end.
    const SessionResult result = services.run("1650{Enter}{Enter}0{Enter}2{snap}430");
    expectSilentMenu(result);
    // Row 1 and the first three items of row 2 were stored; the salary and the week totals are
    // those of before, so each remainder is still the whole salary.
    const std::string records = services.files.files.at(budgetFileName);
    EXPECT_EQ(records.substr(0, 38), "\"RENT\",400,0,0,0\r\n\"FOOD\",62.5,58,0,0\r\n");
    EXPECT_EQ(records.substr(records.size() - 7), "\r\n650\r\n");
    const std::string& printed = services.printer.state.bytes;
    EXPECT_EQ(printed.substr(printed.rfind("TOTAL")),
              "TOTAL          650           650           650           650 \r\n");
}

}  // namespace
}  // namespace quillfern
