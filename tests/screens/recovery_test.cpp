// The recovery file: every end, the menu's EXIT among them, keeps a sheet that was neither saved
// nor loaded as it stands in BUDGET.SAV, in the budget file's format, and leaves BUDGET.DAT
// alone; an untouched, just-saved or just-loaded sheet and a key script running out write
// nothing. An earlier recovery file is never replaced, and a current directory that takes none
// sends it to the user's state directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/budget_recovery.h"
#include "support/session.h"
#include "support/test_files.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runSession;
using testing::SessionOptions;
using testing::SessionResult;
using testing::TemporaryDirectory;

// NEW BUDGET typing the example budget of the fixture: RENT, FOOD and BUS PASS on a salary of
// 650, then the edit question, where every case goes on.
const std::string typedExample =
    "1650{Enter}"
    "RENT{Enter}1{Enter}400{Enter}0{Enter}"
    "FOOD{Enter}1{Enter}62.5{Enter}2{Enter}58{Enter}3{Enter}61.25{Enter}4{Enter}70{Enter}0{Enter}"
    "BUS PASS{Enter}1{Enter}12{Enter}2{Enter}12{Enter}3{Enter}12{Enter}4{Enter}12{Enter}0{Enter}"
    "{Enter}";

std::string exampleFile() {
    return readFile(fs::path(QUILLFERN_FIXTURES) / "files" / "example_budget.dat");
}

struct EndingCase {
    const char* name;
    std::string keys;  // after the typed example, at the edit question
    bool hostShutsDown = false;
};

TEST(Recovery, EveryUnchosenEndKeepsTheTypedBudgetAndItLoadsBack) {
    const EndingCase cases[] = {
        // HELP with no READAT.TXT and no OPEN BUDGET before it.
        {"a fatal report", "0{Enter}9"},
        {"Ctrl+C in a line entry", "{Ctrl+C}"},
        {"Ctrl+Break, acted on by the line entry", "{Ctrl+Break}"},
        {"the host shutting the run down at the menu", "0{Enter}{Shift}", true},
        {"the host shutting the run down in a line entry", "{Shift}", true},
    };
    for (const EndingCase& testCase : cases) {
        TemporaryDirectory directory;
        SessionOptions options;
        options.directory = directory.path();
        options.consoleRedirected = true;
        options.shutDownWhenScriptEnds = testCase.hostShutsDown;
        options.keys = typedExample + testCase.keys;
        const SessionResult result = runSession(options);
        EXPECT_EQ(result.status, 0) << testCase.name;
        EXPECT_EQ(result.ending.recovery.result, RecoveryOutcome::Result::written) << testCase.name;
        EXPECT_EQ(readFile(directory.path() / "BUDGET.SAV"), exampleFile()) << testCase.name;
        EXPECT_FALSE(fs::exists(directory.path() / "BUDGET.DAT")) << testCase.name;

        // Renamed as the note says, it opens into the same sheet: saved again, the same bytes,
        // and no recovery, since nothing changed after the load.
        fs::rename(directory.path() / "BUDGET.SAV", directory.path() / "BUDGET.DAT");
        options.keys = "2{snap}0{Enter}3{Ctrl+C}";
        options.shutDownWhenScriptEnds = false;
        const SessionResult reloaded = runSession(options);
        EXPECT_EQ(reloaded.ending.recovery.result, RecoveryOutcome::Result::notNeeded)
            << testCase.name;
        EXPECT_EQ(readFile(directory.path() / "BUDGET.DAT"), exampleFile()) << testCase.name;
        EXPECT_NE(reloaded.screens[0].find("BUS PASS"), std::string::npos) << testCase.name;
        EXPECT_FALSE(fs::exists(directory.path() / "BUDGET.SAV")) << testCase.name;
    }
}

struct NothingCase {
    const char* name;
    std::string keys;
    bool withBudgetFile = false;  // the fixture's BUDGET.DAT in the directory
    RecoveryOutcome::Result expected = RecoveryOutcome::Result::notNeeded;
};

TEST(Recovery, OnlyASheetThatDiffersFromTheLastSaveOrLoadIsKept) {
    const NothingCase cases[] = {
        {"an untouched sheet at a fatal report", "9"},
        {"an untouched sheet at a break", "1{Ctrl+C}"},
        {"just saved, then a fatal report", typedExample + "0{Enter}39"},
        {"just loaded, then a break", "2{Ctrl+C}", true},
        {"typed the same as was loaded", "20{Enter}" + typedExample + "{Ctrl+C}", true},
        {"the menu's EXIT with a typed budget", typedExample + "0{Enter}0", false,
         RecoveryOutcome::Result::written},
        {"the menu's EXIT with an untouched sheet", "0"},
        {"the menu's EXIT just after a save", typedExample + "0{Enter}30"},
        {"the menu's EXIT just after a load", "20{Enter}0", true},
        {"the menu's EXIT after a save and a change",
         typedExample + "0{Enter}31700{Enter}{Enter}0{Enter}0", false,
         RecoveryOutcome::Result::written},
        {"the key script running out with a typed budget", typedExample},
        {"saved, then changed", typedExample + "0{Enter}31700{Enter}{Ctrl+C}", false,
         RecoveryOutcome::Result::written},
        {"loaded, then changed", "216{Enter}700{Enter}{Ctrl+C}", true,
         RecoveryOutcome::Result::written},
    };
    for (const NothingCase& testCase : cases) {
        TemporaryDirectory directory;
        if (testCase.withBudgetFile) {
            testing::writeFile(directory.path() / "BUDGET.DAT", exampleFile());
        }
        SessionOptions options;
        options.directory = directory.path();
        options.consoleRedirected = true;
        options.keys = testCase.keys;
        const SessionResult result = runSession(options);
        EXPECT_EQ(result.ending.recovery.result, testCase.expected) << testCase.name;
        EXPECT_EQ(fs::exists(directory.path() / "BUDGET.SAV"),
                  testCase.expected == RecoveryOutcome::Result::written)
            << testCase.name;
        if (testCase.withBudgetFile) {
            EXPECT_EQ(readFile(directory.path() / "BUDGET.DAT"), exampleFile()) << testCase.name;
        }
    }
}

TEST(Recovery, NeverTouchesTheSavedBudget) {
    TemporaryDirectory directory;
    const std::string previous =
        readFile(fs::path(QUILLFERN_FIXTURES) / "faults" / "previous_budget.dat");
    testing::writeFile(directory.path() / "BUDGET.DAT", previous);
    SessionOptions options;
    options.directory = directory.path();
    options.consoleRedirected = true;
    options.keys = typedExample + "{Ctrl+C}";
    runSession(options);
    EXPECT_EQ(readFile(directory.path() / "BUDGET.DAT"), previous);
    EXPECT_EQ(readFile(directory.path() / "BUDGET.SAV"), exampleFile());
}

// A second budget typed and left at the menu's EXIT: salary 777, no expenses.
const std::string otherTypedThenExit = "1777{Enter}{Enter}0{Enter}0";

TEST(Recovery, AnEarlierRecoveryFileIsNeverReplaced) {
    TemporaryDirectory directory;
    SessionOptions options;
    options.directory = directory.path();
    options.keys = typedExample + "0{Enter}0";
    ASSERT_EQ(runSession(options).ending.recovery.path, "BUDGET.SAV");

    options.keys = otherTypedThenExit;
    const SessionResult second = runSession(options);
    EXPECT_EQ(second.ending.recovery.result, RecoveryOutcome::Result::written);
    EXPECT_EQ(second.ending.recovery.path, "BUDGET1.SAV");
    EXPECT_EQ(readFile(directory.path() / "BUDGET.SAV"), exampleFile());
    const std::string other = readFile(directory.path() / "BUDGET1.SAV");
    EXPECT_EQ(other.substr(other.size() - 5), "777\r\n");
    EXPECT_NE(recoveryNote(second.ending.recovery, "/home/user").find("/home/user/BUDGET1.SAV"),
              std::string::npos);

    // Whatever stands under a name, a file or not, is passed by.
    fs::remove(directory.path() / "BUDGET1.SAV");
    fs::create_directory(directory.path() / "BUDGET1.SAV");
    options.keys = typedExample + "{Ctrl+C}";
    EXPECT_EQ(runSession(options).ending.recovery.path, "BUDGET2.SAV");
    EXPECT_EQ(readFile(directory.path() / "BUDGET2.SAV"), exampleFile());
    EXPECT_EQ(readFile(directory.path() / "BUDGET.SAV"), exampleFile());
    EXPECT_TRUE(fs::is_directory(directory.path() / "BUDGET1.SAV"));
}

// A session whose current directory is taken away under it at its first frame: no file can be
// made there any more, whoever the tester is (root writes into a read-only directory).
SessionOptions inVanishingDirectory(const fs::path& directory, const fs::path& stateHome) {
    SessionOptions options;
    options.directory = directory;
    options.stateHome = stateHome;
    options.consoleRedirected = true;
    options.onPresent = [directory](const Console&, const HeadlessHost&) {
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    };
    return options;
}

TEST(Recovery, ACurrentDirectoryThatTakesNoneSendsItToTheStateDirectory) {
    TemporaryDirectory scratch;
    const fs::path stateHome = scratch.path() / "state";
    const fs::path kept = stateHome / "quillfern";
    for (const char* expected : {"BUDGET.SAV", "BUDGET1.SAV"}) {
        fs::create_directory(scratch.path() / "work");
        SessionOptions options = inVanishingDirectory(scratch.path() / "work", stateHome);
        options.keys = typedExample + "0{Enter}0";
        const SessionResult result = runSession(options);
        EXPECT_EQ(result.ending.recovery.result, RecoveryOutcome::Result::written) << expected;
        EXPECT_EQ(result.ending.recovery.path, (kept / expected).string());
        EXPECT_EQ(readFile(kept / expected), exampleFile()) << expected;
        ASSERT_EQ(result.ending.recovery.refusals.size(), 1u);
        EXPECT_EQ(result.ending.recovery.refusals[0].failure, "Path not found");
        const std::string note = recoveryNote(result.ending.recovery, "/gone");
        EXPECT_NE(note.find("kept in " + (kept / expected).string() + " "), std::string::npos)
            << note;
    }
    // Made for the user alone, as the state directory's rules ask.
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(Recovery, NowhereToKeepItIsSaidAndTheEndGoesOn) {
    TemporaryDirectory scratch;
    fs::create_directory(scratch.path() / "work");
    // A state home that is a plain file: no directory can be made under it.
    testing::writeFile(scratch.path() / "state", "");
    SessionOptions options =
        inVanishingDirectory(scratch.path() / "work", scratch.path() / "state");
    options.keys = typedExample + "{Ctrl+C}";
    const SessionResult result = runSession(options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.ending.recovery.result, RecoveryOutcome::Result::failed);
    ASSERT_EQ(result.ending.recovery.refusals.size(), 2u);
    EXPECT_EQ(result.ending.recovery.refusals[0].path, "BUDGET.SAV");
    EXPECT_EQ(result.ending.recovery.refusals[0].failure, "Path not found");
    EXPECT_EQ(result.ending.recovery.refusals[1].failure, "Path not found");
    EXPECT_NE(result.consoleOutput.find("*Break*"), std::string::npos);
    const std::string note = recoveryNote(result.ending.recovery, "/gone");
    EXPECT_NE(note.find("they are lost"), std::string::npos) << note;
}

TEST(Recovery, TheReportLinesAreKeptForTheEnd) {
    SessionOptions options;
    options.consoleRedirected = true;
    options.keys = "1{Ctrl+C}";
    EXPECT_EQ(runSession(options).ending.reportLines, std::vector<TextString>{"*Break*"});
    options.keys = "9";
    const std::vector<TextString> lines = runSession(options).ending.reportLines;
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].substr(0, 58), "File not found in line No line number in module BUDGET3  a");
}

}  // namespace
}  // namespace quillfern
