// SAVE BUDGET on a disk that fills up, at the first byte of the new file, inside its first record,
// at its last byte, or only when the close writes it out: the save ends in Disk full, fatal before
// any OPEN BUDGET and silent after one, BUDGET.DAT is the previous file byte for byte (or still
// absent), and nothing else is left beside it. Once in memory, once on real files whose growth the
// system stops as a full disk would.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "fault_session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::describe;
using testing::expectFatalReport;
using testing::expectSilentMenu;
using testing::FaultServices;
using testing::FileFault;
using testing::FileStep;
using testing::helpFileName;
using testing::namesIn;
using testing::previousBudget;
using testing::SessionOptions;
using testing::SessionResult;

enum class DiskFills { atFirstByte, midRecord, atLastByte, atCommit };
enum class Previous { file, none };

const char* nameOf(DiskFills fills) {
    switch (fills) {
        case DiskFills::atFirstByte:
            return "at the first byte";
        case DiskFills::midRecord:
            return "inside the first record";
        case DiskFills::atLastByte:
            return "at the last byte";
        case DiskFills::atCommit:
            return "at the close";
    }
    return "";
}

// Armed with a previous file: it is loaded and the edit question answered 0. Armed without one:
// the OPEN BUDGET that finds no file arms the trap all the same.
std::string armingKeys(TrapState trap, Previous previous) {
    if (trap == TrapState::disarmed) return "";
    return previous == Previous::file ? "20{Enter}" : "2";
}

// After a caught failure: an OPEN BUDGET on the freed channel, snapped, and the end.
std::string keysAfterCaughtSave(Previous previous) {
    return previous == Previous::file ? "2{snap}0{Enter}0" : "2{snap}0";
}

FaultServices servicesWith(Previous previous) {
    FaultServices services;
    if (previous == Previous::none) services.files.files.erase(budgetFileName);
    return services;
}

// The size of what the save writes when nothing goes wrong, for the sheet the keys leave.
std::size_t cleanSaveSize(TrapState trap, Previous previous) {
    return servicesWith(previous).cleanSave(armingKeys(trap, previous)).size();
}

// The bytes the disk takes before it is full; nothing for a disk that fills only at the close.
std::optional<std::size_t> diskSpaceFor(DiskFills fills, std::size_t fileSize) {
    switch (fills) {
        case DiskFills::atFirstByte:
            return 0;
        case DiskFills::midRecord:
            return 7;  // "RENT",4 or "",0,0,
        case DiskFills::atLastByte:
            return fileSize - 1;  // all but the LF of the salary line
        case DiskFills::atCommit:
            return std::nullopt;
    }
    return std::nullopt;
}

struct DiskFullCase {
    DiskFills fills;
    TrapState trap;
    Previous previous;
};

const DiskFullCase diskFullCases[] = {
    {DiskFills::atFirstByte, TrapState::disarmed, Previous::file},
    {DiskFills::midRecord, TrapState::disarmed, Previous::file},
    {DiskFills::atLastByte, TrapState::disarmed, Previous::file},
    {DiskFills::atCommit, TrapState::disarmed, Previous::file},
    {DiskFills::atFirstByte, TrapState::armed, Previous::file},
    {DiskFills::midRecord, TrapState::armed, Previous::file},
    {DiskFills::atLastByte, TrapState::armed, Previous::file},
    {DiskFills::atCommit, TrapState::armed, Previous::file},
    {DiskFills::atFirstByte, TrapState::disarmed, Previous::none},
    {DiskFills::atLastByte, TrapState::disarmed, Previous::none},
    {DiskFills::atCommit, TrapState::disarmed, Previous::none},
    {DiskFills::midRecord, TrapState::armed, Previous::none},
    {DiskFills::atLastByte, TrapState::armed, Previous::none},
    {DiskFills::atCommit, TrapState::armed, Previous::none},
};

std::string describe(const DiskFullCase& testCase) {
    return std::string("disk full ") + nameOf(testCase.fills) + describe(testCase.trap) +
           (testCase.previous == Previous::file ? ", previous file" : ", no previous file");
}

// The save that fails; armed, what follows it on the freed channel, disarmed, the key that answers
// the report.
std::string keysOf(const DiskFullCase& testCase) {
    return armingKeys(testCase.trap, testCase.previous) + "3{snap}" +
           (testCase.trap == TrapState::armed ? keysAfterCaughtSave(testCase.previous) : "x");
}

void expectOutcome(const DiskFullCase& testCase, const SessionResult& result) {
    if (testCase.trap == TrapState::disarmed) {
        expectFatalReport(result, diskFull);
        return;
    }
    expectSilentMenu(result);
    // The channel is free: the OPEN BUDGET that follows reads the previous file, or finds none.
    if (testCase.previous == Previous::file) {
        EXPECT_NE(result.screens[1].find(" 1. RENT           $  400.00"), std::string::npos);
        EXPECT_NE(result.screens[1].find("ENTER EXPENSE TO EDIT"), std::string::npos);
    } else {
        EXPECT_TRUE(testing::showsMenu(result.screens[1]));
    }
    EXPECT_EQ(result.status, 0);
}

TEST(DiskFull, InMemoryTheSaveFailsAndTheOldFileStaysAsItWas) {
    for (const DiskFullCase& testCase : diskFullCases) {
        SCOPED_TRACE(describe(testCase));
        const std::size_t fileSize = cleanSaveSize(testCase.trap, testCase.previous);
        FaultServices services = servicesWith(testCase.previous);
        services.files.diskSpace = diskSpaceFor(testCase.fills, fileSize);
        if (testCase.fills == DiskFills::atCommit) {
            services.files.fault = FileFault{FileStep::commit, budgetFileName, diskFull};
        }
        const SessionResult result = services.run(keysOf(testCase));
        expectOutcome(testCase, result);

        std::map<std::string, std::string> expectedFiles{
            {helpFileName, services.files.files.at(helpFileName)}};
        if (testCase.previous == Previous::file) expectedFiles[budgetFileName] = previousBudget();
        EXPECT_EQ(services.files.files, expectedFiles);
        EXPECT_EQ(services.files.pendingFiles, 0);
        EXPECT_EQ(services.files.openFiles, 0);
    }
}

// The system refuses to let a file of this process grow beyond `bytes`, as a full disk refuses;
// the signal it would send is ignored, so that the refusal comes back as an error.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::size_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_), 0);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST(DiskFull, OnRealFilesTheSaveFailsAndNothingButTheOldFileIsLeft) {
    for (const DiskFullCase& testCase : diskFullCases) {
        // The close of a real file cannot be made to find the disk full on its own.
        if (testCase.fills == DiskFills::atCommit) continue;
        SCOPED_TRACE(describe(testCase));
        const std::size_t fileSize = cleanSaveSize(testCase.trap, testCase.previous);
        const fs::path directory = testing::makeTemporaryDirectory();
        if (testCase.previous == Previous::file) {
            testing::writeFile(directory / budgetFileName, previousBudget());
        }
        SessionOptions options;
        options.directory = directory;
        options.keys = keysOf(testCase);
        SessionResult result;
        {
            const FileSizeLimit limit(*diskSpaceFor(testCase.fills, fileSize));
            result = testing::runSession(options);
        }
        expectOutcome(testCase, result);
        if (testCase.previous == Previous::file) {
            EXPECT_EQ(namesIn(directory), std::vector<std::string>{budgetFileName});
            EXPECT_EQ(testing::readFile(directory / budgetFileName), previousBudget());
        } else {
            EXPECT_EQ(namesIn(directory), std::vector<std::string>{});
        }
        fs::remove_all(directory);
    }
}

}  // namespace
}  // namespace quillfern
