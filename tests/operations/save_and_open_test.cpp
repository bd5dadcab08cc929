// SAVE BUDGET and OPEN BUDGET: the example file written byte for byte from a typed budget and
// read back into the worksheet, hand-made files and what each leaves behind, and the failures
// with the error trap before and after the first OPEN BUDGET.
#include "files/budget_file.h"
#include "operations/open_budget.h"
#include "operations/save_budget.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/fake_file_service.h"
#include "support/golden.h"
#include "support/session.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::FakeFileService;
using testing::makeTemporaryDirectory;
using testing::readFile;
using testing::rowsOf;
using testing::runSession;
using testing::SessionOptions;
using testing::SessionResult;
using testing::writeFile;

// This file serves in both directions: its bytes are what a save of the typed budget must equal,
// and copies of it are what OPEN BUDGET reads.
const fs::path exampleFile = testing::fixturePath("files/example_budget.dat");

// The example budget typed in through NEW BUDGET, from the title screen's key to the menu.
const std::string typeExampleBudget =
    "1"
    "650{Enter}"
    "RENT{Enter}1{Enter}400{Enter}0{Enter}"
    "FOOD{Enter}1{Enter}62.5{Enter}2{Enter}58{Enter}3{Enter}61.25{Enter}4{Enter}70{Enter}"
    "0{Enter}"
    "BUS PASS{Enter}1{Enter}12{Enter}2{Enter}12{Enter}3{Enter}12{Enter}4{Enter}12{Enter}"
    "0{Enter}"
    "{Enter}"
    "0{Enter}";

// The worksheet OPEN BUDGET draws for the example file, waiting at the edit question.
const std::string exampleWorksheet =
    "                      WEEK 1         WEEK 2         WEEK 3         WEEK 4\n"
    "\n"
    "INCOME             $  650.00      $  650.00      $  650.00      $  650.00\n"
    "\n"
    " 1. RENT           $  400.00      $    0.00      $    0.00      $    0.00\n"
    " 2. FOOD           $   62.50      $   58.00      $   61.25      $   70.00\n"
    " 3. BUS PASS       $   12.00      $   12.00      $   12.00      $   12.00\n"
    " 4.                $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 5.                $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 6.                $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 7.                $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 8.                $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 9.                $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 10.               $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 11.               $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 12.               $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 13.               $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 14.               $    0.00      $    0.00      $    0.00      $    0.00\n"
    " 15.               $    0.00      $    0.00      $    0.00      $    0.00\n"
    "\n"
    "TOTAL              $  175.50      $  580.00      $  576.75      $  568.00\n"
    "\n"
    "\n"
    "\n"
    "ENTER EXPENSE TO EDIT OR TYPE  16  TO CHANGE SALARY.\n"
    "?\n";

// Looks for the prompt text anywhere in the snapshot, so it tells the menu from the worksheet
// without depending on rows or on the date and time.
bool showsMenu(const std::string& screen) {
    return screen.find("ENTER CHOICE") != std::string::npos;
}

// A directory for one test's sessions, removed with it.
struct SessionDirectory {
    SessionDirectory() : path(makeTemporaryDirectory()) {}
    // Cleans up whatever the test left behind. Both calls take an error_code, so a BUDGET.DAT that
    // was never written, or a directory that can't be removed, doesn't throw out of the
    // destructor.
    ~SessionDirectory() {
        std::error_code ignored;
        // The read-only tests take the write permission away from BUDGET.DAT. It is given back
        // first, because some systems refuse to delete a read-only file.
        fs::permissions(path / "BUDGET.DAT", fs::perms::owner_write, fs::perm_options::add,
                        ignored);
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// Runs one whole program session on real files in `directory`. Two calls with the same directory
// share nothing but those files, which is how the tests below prove that a budget travelled
// through BUDGET.DAT.
SessionResult runIn(const fs::path& directory, const std::string& keys) {
    SessionOptions options;
    options.directory = directory;
    options.keys = keys;
    options.consoleRedirected = true;
    return runSession(options);
}

// The example, end to end.

TEST(SaveAndOpen, TheTypedExampleIsSavedByteForByte) {
    SessionDirectory directory;
    // The typed keys end at the menu, where 3 saves, the snapshot catches what follows, and 0 ends
    // the program.
    const SessionResult result = runIn(directory.path, typeExampleBudget + "3{snap}0");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFile(directory.path / "BUDGET.DAT"), readFile(exampleFile));
    // No confirmation: the menu comes straight back.
    EXPECT_TRUE(showsMenu(result.screens[0]));
}

TEST(SaveAndOpen, TheExampleOpensIntoTheWorksheetAndItsEditQuestion) {
    SessionDirectory directory;
    fs::copy_file(exampleFile, directory.path / "BUDGET.DAT");
    const SessionResult result = runIn(directory.path, "2{snap}0{Enter}{snap}0");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(rowsOf(result.screens[0], 1, 26), exampleWorksheet);
    // The TOTAL label in colour 9 and the four remainders in colour 3 (none is negative).
    EXPECT_EQ(rowsOf(result.colours[0], 21, 21).substr(0, 5), "99999");
    // Offset 19 is the 5 letters of TOTAL and 14 blanks. The 9 cells from there are "$  175.50",
    // and the two dots are the blanks between the dollar sign and the digits.
    EXPECT_EQ(rowsOf(result.colours[0], 21, 21).substr(19, 9), "3..333333");
    EXPECT_TRUE(showsMenu(result.screens[1]));
}

TEST(SaveAndOpen, WhatIsSavedOpensIntoTheSameWorksheet) {
    SessionDirectory directory;
    // The first session saves with 3 and ends with 0. The second starts with an empty sheet, so
    // whatever it draws can only have come from the file.
    runIn(directory.path, typeExampleBudget + "30");
    const SessionResult result = runIn(directory.path, "2{snap}0{Enter}0");
    EXPECT_EQ(rowsOf(result.screens[0], 1, 26), exampleWorksheet);
}

// A description is stored between double quotes, so a quote inside it would end the item early and
// move every later item out of place. The saved form has an apostrophe instead, and the second
// row, TAPE, is there to show any shift.
TEST(SaveAndOpen, ADoubleQuoteTypedIntoADescriptionKeepsTheRowsInPlace) {
    SessionDirectory directory;
    runIn(directory.path,
          "1"
          "100{Enter}"
          "3\" PIPE{Enter}1{Enter}7{Enter}0{Enter}"
          "TAPE{Enter}2{Enter}2{Enter}0{Enter}"
          "{Enter}0{Enter}"
          "30");
    const std::string saved = readFile(directory.path / "BUDGET.DAT");
    // The 33 characters are the 17 of the first record, its CR LF, and the 14 of the second
    // record, up to but not including its line end.
    EXPECT_EQ(saved.substr(0, 33), "\"3' PIPE\",7,0,0,0\r\n\"TAPE\",0,2,0,0");
    const SessionResult result = runIn(directory.path, "2{snap}0{Enter}0");
    EXPECT_EQ(rowsOf(result.screens[0], 5, 6),
              " 1. 3' PIPE        $    7.00      $    0.00      $    0.00      $    0.00\n"
              " 2. TAPE           $    0.00      $    2.00      $    0.00      $    0.00\n");
}

// Ctrl+Z is the byte 1Ah, which ends a file for the reader, as the hand-made case below shows. Had
// it reached the file inside "A", loading would have stopped in row 1. The row comes back as AB,
// with C intact after it.
TEST(SaveAndOpen, ACtrlZTypedIntoADescriptionDoesNotCutTheSavedFileShort) {
    SessionDirectory directory;
    runIn(directory.path,
          "1"
          "100{Enter}"
          "A{Ctrl+Z}B{Enter}1{Enter}5{Enter}0{Enter}"
          "C{Enter}1{Enter}7{Enter}0{Enter}"
          "{Enter}0{Enter}"
          "30");
    const SessionResult result = runIn(directory.path, "2{snap}0{Enter}0");
    EXPECT_EQ(rowsOf(result.screens[0], 3, 6),
              "INCOME             $  100.00      $  100.00      $  100.00      $  100.00\n"
              "\n"
              " 1. AB             $    5.00      $    0.00      $    0.00      $    0.00\n"
              " 2. C              $    7.00      $    0.00      $    0.00      $    0.00\n");
}

TEST(SaveAndOpen, AnEmptySheetSavesFifteenEmptyRecordsAndASalaryOfZero) {
    SessionDirectory directory;
    // The new content is 15 records of 12 bytes and a salary line of 3, 183 bytes in all. Starting
    // from 5000 bytes makes any tail left from the old file visible in the comparison.
    writeFile(directory.path / "BUDGET.DAT", std::string(5000, 'X'));
    runIn(directory.path, "30");
    std::string expected;
    for (int row = 0; row < 15; ++row) expected += "\"\",0,0,0,0\r\n";
    expected += "0\r\n";
    // The longer earlier file is gone completely.
    EXPECT_EQ(readFile(directory.path / "BUDGET.DAT"), expected);
}

// Hand-made files, loaded straight into a sheet.

struct LoadOutcome {
    BudgetSheet sheet;
    // The code of the RunTimeError that ended the load, or 0 when loadBudget returned normally.
    int error = 0;
    // Taken after the load has returned or thrown, with no trap handling in between.
    bool channelOpen = false;
    std::string screen;  // rows 1-21
};

// Calls loadBudget directly, without the menu or the trap's recovery around it, so the tests can
// see the state at the very moment a load stops. The sheet is handed over inside `outcome`, so
// items stored before an error are still there after the exception. `before` sets what the sheet
// held earlier; by default it is empty.
LoadOutcome load(const std::string& contents, const BudgetSheet& before = {}) {
    FakeFileService files;
    files.files[budgetFileName] = contents;
    // The 0 and Enter answer the edit question that follows a complete load; without them a
    // successful load would have no answer to read.
    testing::TestConsole test(testing::typed("0\r"));
    FileChannel channel(files);
    ErrorTrap trap;
    DialogueState dialogue;
    StoredBudget stored;
    LoadOutcome outcome;
    outcome.sheet = before;
    try {
        loadBudget(test.console, outcome.sheet, channel, trap, dialogue, stored);
    } catch (const RunTimeError& error) {
        outcome.error = error.code();
    }
    // Checked for failed loads as well as complete ones: the trap has to be armed before the first
    // read that can fail, and to stay armed when the error leaves loadBudget.
    EXPECT_EQ(trap.state(), TrapState::armed);
    outcome.channelOpen = channel.isOpen();
    outcome.screen = testing::screenRows(test.console, 1, 21);
    return outcome;
}

// Puts a file together from its opening lines, a number of empty records and an ending, usually
// the salary. A regular file has 15 records, so two opening records go with 13 empty ones, and one
// goes with 14.
std::string records(const std::string& firstLines, int emptyRecords, const std::string& end) {
    std::string file = firstLines;
    for (int row = 0; row < emptyRecords; ++row) file += "\"\",0,0,0,0\r\n";
    return file + end;
}

// RENT and FOOD, thirteen empty records and a salary of 650, every line ended by `lineEnd`.
std::string linesEndedBy(const std::string& lineEnd) {
    std::string file = "\"RENT\",400,0,0,0" + lineEnd + "\"FOOD\",1,2,3,4" + lineEnd;
    for (int row = 0; row < 13; ++row) file += "\"\",0,0,0,0" + lineEnd;
    return file + "650" + lineEnd;
}

// The amounts here count from 0, so week 1 is at index 0. In ExpenseRow they are indexed by the
// week itself and slot 0 is not a week, hence the `week - 1` in the comparison.
struct RowExpectation {
    std::string description;
    std::array<Single, 4> amounts;
};

struct HandMadeCase {
    const char* name;
    std::string contents;
    RowExpectation row1;
    RowExpectation row2;
    Single salary;
    // 0 stands for a complete load, which is also the condition for a TOTAL row on the screen.
    int error;
};

TEST(HandMadeFiles, LoadIntoTheSheetAsTheReaderRulesSay) {
    // Some literals are split on purpose. "\x1A" stands apart from "650" because a hexadecimal
    // escape would swallow the digits after it, and "4\0" stands apart from "00" because an octal
    // escape would. The NUL case gives its length, since the string would otherwise end at the
    // first NUL; 37 counts the 36 written characters and the literal's own terminator, so one more
    // NUL stands before the first empty record and has to be dropped too.
    const HandMadeCase cases[] = {
        {"CR LF", linesEndedBy("\r\n"), {"RENT", {400, 0, 0, 0}}, {"FOOD", {1, 2, 3, 4}}, 650, 0},
        {"unquoted descriptions lose their outer blanks",
         records("  RENT  ,400,0,0,0\r\nFOOD,1,2,3,4\r\n", 13, "650\r\n"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 2, 3, 4}},
         650,
         0},
        {"blanks around the numbers",
         records("\"RENT\" ,  400 , 0,0 ,0  \r\n\"FOOD\",1,2,3,4\r\n", 13, " 650 \r\n"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 2, 3, 4}},
         650,
         0},
        {"CR alone ends the lines",
         linesEndedBy("\r"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 2, 3, 4}},
         650,
         0},
        {"LF alone ends the lines",
         linesEndedBy("\n"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 2, 3, 4}},
         650,
         0},
        {"no line end after the salary",
         records("\"RENT\",400,0,0,0\r\n\"FOOD\",1,2,3,4\r\n", 13, "650"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 2, 3, 4}},
         650,
         0},
        // The empty line is row 2's description; FOOD becomes row 2's week-1 amount (0) and
        // every later item moves one place on, so the salary is the last zero of row 15.
        {"an empty line shifts the items",
         records("\"RENT\",400,0,0,0\r\n\r\n\"FOOD\",1,2,3,4\r\n", 13, "650\r\n"),
         {"RENT", {400, 0, 0, 0}},
         {"", {0, 1, 2, 3}},
         0,
         0},
        {"lines after the sixteenth are ignored",
         records("\"RENT\",400,0,0,0\r\n\"FOOD\",1,2,3,4\r\n", 13, "650\r\nJUNK,JUNK\r\n"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 2, 3, 4}},
         650,
         0},
        {"1Ah ends the file before the salary",
         records("\"RENT\",400,0,0,0\r\n\"FOOD\",1,2,3,4\r\n", 13,
                 "\x1A"
                 "650\r\n"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 2, 3, 4}},
         0,
         inputPastEndOfFile},
        {"NUL bytes are dropped",
         records(std::string("\"RE\0NT\",4\0"
                             "00,0,0,0\r\n\"FOOD\",1,2,3,4\r\n",
                             37),
                 13, "650\r\n"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 2, 3, 4}},
         650,
         0},
        // Row 2's week-2 amount fails: week 1 is stored, the rest of the row keeps its old
        // values (zeros here) and the salary stays.
        {"a number too large for a Single",
         records("\"RENT\",400,0,0,0\r\n\"FOOD\",1,1E+39,3,4\r\n", 13, "650\r\n"),
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {1, 0, 0, 0}},
         0,
         overflow},
        {"a short file stops in the middle of a record",
         "\"RENT\",400,0,0,0\r\n\"FOOD\",62.5\r\n",
         {"RENT", {400, 0, 0, 0}},
         {"FOOD", {62.5F, 0, 0, 0}},
         0,
         inputPastEndOfFile},
    };
    for (const HandMadeCase& testCase : cases) {
        // Each case starts from an empty sheet, so a zero in the expectations of a failing case
        // means that the load never reached that value.
        const LoadOutcome outcome = load(testCase.contents);
        const RowExpectation* expectedRows[] = {&testCase.row1, &testCase.row2};
        for (int row = 1; row <= 2; ++row) {
            const ExpenseRow& loaded = outcome.sheet.rows[static_cast<std::size_t>(row)];
            EXPECT_EQ(loaded.description, expectedRows[row - 1]->description)
                << testCase.name << ", row " << row;
            for (int week = 1; week <= 4; ++week) {
                EXPECT_EQ(loaded.amounts[static_cast<std::size_t>(week)],
                          expectedRows[row - 1]->amounts[static_cast<std::size_t>(week - 1)])
                    << testCase.name << ", row " << row << ", week " << week;
            }
        }
        // The salary is the last item read, after 15 rows of five items, so an error anywhere
        // earlier leaves it at its starting value.
        EXPECT_EQ(outcome.sheet.weeklySalary, testCase.salary) << testCase.name;
        EXPECT_EQ(outcome.error, testCase.error) << testCase.name;
        // The TOTAL row is drawn only after a complete load.
        EXPECT_EQ(outcome.screen.find("TOTAL") != std::string::npos, testCase.error == 0)
            << testCase.name;
    }
}

TEST(HandMadeFiles, AShortFileLeavesTheRowsItReachedDrawnAndTheFailingOneStoredOnly) {
    // Every earlier value is different from zero and from the file's values, so a value that was
    // kept can be told from one that was cleared or loaded.
    BudgetSheet before;
    before.weeklySalary = 300;
    before.rows[2] = {"OLD", {0, 9, 9, 9, 9}};
    before.rows[3] = {"KEPT", {0, 5, 5, 5, 5}};
    before.refreshTotals();
    const LoadOutcome outcome = load("\"RENT\",400,0,0,0\r\n\"FOOD\",62.5,58\r\n", before);
    EXPECT_EQ(outcome.error, inputPastEndOfFile);
    // Row 2 got its description and two amounts; the rest of it, row 3, the salary and the
    // totals are as they were.
    EXPECT_EQ(outcome.sheet.rows[2].description, "FOOD");
    // Items are stored one by one as they are read, not a row at a time: 62.5 and 58 have replaced
    // the first two nines, and weeks 3 and 4 still hold theirs. Slot 0 is not a week and stays 0.
    EXPECT_EQ(outcome.sheet.rows[2].amounts, (std::array<Single, 5>{0, 62.5F, 58, 9, 9}));
    EXPECT_EQ(outcome.sheet.rows[3].description, "KEPT");
    EXPECT_EQ(outcome.sheet.weeklySalary, 300);
    // The totals still belong to the old rows, 9 + 5 = 14 for each week. Adding up week 1 of the
    // sheet as it now stands would give 400 + 62.5 + 5 = 467.5, so this shows that a failed load
    // does not refresh them.
    EXPECT_EQ(outcome.sheet.weekTotal, before.weekTotal);
    // The trap frees the channel; until then the file is still open on it.
    EXPECT_TRUE(outcome.channelOpen);
    // Only the header and row 1 are on the screen.
    EXPECT_EQ(outcome.screen,
              "                      WEEK 1         WEEK 2         WEEK 3         WEEK 4\n"
              "\n"
              "INCOME\n"
              "\n"
              " 1. RENT           $  400.00      $    0.00      $    0.00      $    0.00" +
                  std::string(16, '\n'));
}

TEST(HandMadeFiles, AWholeNumberBeyondSevenDigitsReadsBackAsItsFileForm) {
    // Four spellings of a number in one record: an exponent with sign and leading zero, a fraction
    // without its zero, a negative zero and a lower-case exponent. 12345680 is below 2^24, so a
    // Single holds it exactly. Negative zero compares equal to 0, so its sign is not tested.
    const LoadOutcome outcome = load(records("\"BIG\",1.234568E+07,.5,-0,1e3\r\n", 14, "650\r\n"));
    EXPECT_EQ(outcome.sheet.rows[1].amounts, (std::array<Single, 5>{0, 12345680, 0.5F, 0, 1000}));
}

// Failures and the trap, through the whole program.

TEST(Failures, AMissingFileReturnsToTheMenuSilentlyEveryTime) {
    SessionDirectory directory;
    // The second 2 repeats the failure in the same session, which shows that the first one left
    // both the trap and the channel usable.
    const SessionResult result = runIn(directory.path, "2{snap}2{snap}0");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(showsMenu(result.screens[0]));
    EXPECT_TRUE(showsMenu(result.screens[1]));
    EXPECT_EQ(result.consoleOutput, "");
    // Opening for reading must not create the file it failed to find.
    EXPECT_FALSE(fs::exists(directory.path / "BUDGET.DAT"));
}

TEST(Failures, AShortFileIsFollowedByASaveThatWritesACompleteFile) {
    SessionDirectory directory;
    writeFile(directory.path / "BUDGET.DAT", "\"RENT\",400,0,0,0\r\n\"FOOD\",62.5");
    // The 3 saves in the same session as the failed load. It needs the channel that the load had
    // open, and it writes what the sheet holds by then: RENT, FOOD with the 62.5 that ended the
    // file, zeros for the rest and a salary of 0.
    const SessionResult result = runIn(directory.path, "2{snap}30");
    EXPECT_TRUE(showsMenu(result.screens[0]));
    EXPECT_EQ(result.consoleOutput, "");
    EXPECT_EQ(readFile(directory.path / "BUDGET.DAT"),
              records("\"RENT\",400,0,0,0\r\n\"FOOD\",62.5,0,0,0\r\n", 13, "0\r\n"));
}

TEST(Failures, AReadOnlyFileIsFatalBeforeAnyOpenAndLeftAsItWas) {
    SessionDirectory directory;
    writeFile(directory.path / "BUDGET.DAT", "OLD");
    fs::permissions(directory.path / "BUDGET.DAT", fs::perms::owner_read);
    // No OPEN BUDGET has run, so the trap is not armed and the refused save ends the program,
    // which is why no 0 follows the 3.
    const SessionResult result = runIn(directory.path, "3");
    EXPECT_EQ(result.status, 0);
    // 57 characters reach exactly to the end of "in module"; the rest of the report is left out of
    // the comparison.
    EXPECT_EQ(result.consoleOutput.substr(0, 57),
              "\r\nPath/File access error in line No line number in module");
    EXPECT_EQ(readFile(directory.path / "BUDGET.DAT"), "OLD");
}

TEST(Failures, AReadOnlyFileAfterAnOpenReturnsToTheMenuSilently) {
    SessionDirectory directory;
    fs::copy_file(exampleFile, directory.path / "BUDGET.DAT");
    fs::permissions(directory.path / "BUDGET.DAT", fs::perms::owner_read);
    // Reading needs no write permission, so the open succeeds and arms the trap. The same refusal
    // that is fatal in the test above now leads back to the menu, with nothing on the console.
    const SessionResult result = runIn(directory.path, "20{Enter}3{snap}0");
    EXPECT_TRUE(showsMenu(result.screens[0]));
    EXPECT_EQ(result.consoleOutput, "");
    EXPECT_EQ(readFile(directory.path / "BUDGET.DAT"), readFile(exampleFile));
}

// The counterpart of runIn for a fake file service. The caller keeps ownership of `files` and can
// look at the stored contents and open files after the session has ended.
SessionResult runWithFiles(FakeFileService& files, const std::string& keys) {
    SessionOptions options;
    options.files = &files;
    options.keys = keys;
    options.consoleRedirected = true;
    return runSession(options);
}

TEST(Failures, ASaveThatFillsTheDiskLeavesTheOldFileWhole) {
    FakeFileService files;
    files.files[budgetFileName] = readFile(exampleFile);
    // Even an empty sheet takes 183 bytes, so a limit of 100 is reached in the middle of the save,
    // after the opening has succeeded.
    files.diskSpace = 100;
    const SessionResult result = runWithFiles(files, "3");
    EXPECT_EQ(result.consoleOutput.substr(0, 12), "\r\nDisk full ");
    EXPECT_EQ(files.files[budgetFileName], readFile(exampleFile));
    // The fatal end must close the file it was writing, not just report the error.
    EXPECT_EQ(files.openFiles, 0);
}

TEST(Failures, AfterAnOpenADiskFullIsCaughtAndTheChannelIsFreeAgain) {
    FakeFileService files;
    files.files[budgetFileName] = readFile(exampleFile);
    files.diskSpace = 100;
    // OPEN, back to the menu, a SAVE that fails, and an OPEN that works on the freed channel.
    const SessionResult result = runWithFiles(files, "20{Enter}3{snap}2{snap}0{Enter}0");
    EXPECT_EQ(result.consoleOutput, "");
    EXPECT_TRUE(showsMenu(result.screens[0]));
    EXPECT_EQ(rowsOf(result.screens[1], 1, 26), exampleWorksheet);
    EXPECT_EQ(files.files[budgetFileName], readFile(exampleFile));
}

TEST(Failures, RefusalsWhenSavingAreFatalWithTheirMessages) {
    const std::pair<int, const char*> cases[] = {
        {pathFileAccessError, "Path/File access error"},
        {permissionDenied, "Permission denied"},
        {tooManyFiles, "Too many files"},
        {pathNotFound, "Path not found"},
    };
    for (const auto& [refusal, message] : cases) {
        // Each refusal ends its program, so every case gets a new file service and a session of
        // its own.
        FakeFileService files;
        files.openForWritingError = refusal;
        const SessionResult result = runWithFiles(files, "3");
        // Position 2 skips the CR LF in front of the report, and the 4 extra characters are " in
        // ", which proves that the message ends where expected and is not the start of a longer
        // one.
        EXPECT_EQ(result.consoleOutput.substr(2, std::string(message).size() + 4),
                  std::string(message) + " in ")
            << message;
    }
}

}  // namespace
}  // namespace quillfern
