// HELP: pages of twenty items with their footers and key waits, the last footer and the command
// handed to the interpreter, how the file's lines become items, and the failures with the trap.
#include "operations/show_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "files/fake_file_service.h"
#include "platform/os/posix_file_service.h"
#include "support/session.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

using testing::FakeFileService;
using testing::rowsOf;
using testing::runSession;
using testing::SessionOptions;
using testing::SessionResult;

// Records what it is asked to run and the screen at that moment; fails on demand.
class RecordingInterpreter : public CommandInterpreter {
  public:
    std::vector<std::string> commands;
    std::string screenAtRun;
    bool channelOpenAtRun = false;
    FileChannel* channel = nullptr;
    std::optional<int> failure;

    void run(Console& console, const std::string& command, CallSite site) override {
        commands.push_back(command);
        screenAtRun = testing::screenRows(console, 1, 30);
        if (channel) channelOpenAtRun = channel->isOpen();
        if (failure) raiseError(*failure, site);
    }
};

std::string numberedLines(int count) {
    std::string file;
    for (int line = 1; line <= count; ++line) file += "LINE " + std::to_string(line) + "\r\n";
    return file;
}

// The screen rows `first` to `last` as runSession gives them, each ended by "\n".
std::string expectedRows(int firstLine, int lastLine) {
    std::string rows;
    for (int line = firstLine; line <= lastLine; ++line) {
        rows += "LINE " + std::to_string(line) + "\n";
    }
    return rows;
}

// A whole session on fake files and the recording interpreter; the options point at both.
struct HelpRun {
    FakeFileService files;
    RecordingInterpreter interpreter;
    SessionOptions options;
    SessionResult result;

    HelpRun() {
        options.files = &files;
        options.interpreter = &interpreter;
    }
    HelpRun(const HelpRun&) = delete;
    HelpRun& operator=(const HelpRun&) = delete;

    const SessionResult& play(const std::string& keys) {
        options.keys = keys;
        result = runSession(options);
        return result;
    }
};

// HELP from the title screen's key, `turns` page turns with a snapshot at each page wait, then
// the end of the program.
void runHelp(HelpRun& run, const std::string& helpFile, int turns) {
    run.files.files[helpFileName] = helpFile;
    run.options.consoleRedirected = true;
    std::string keys = "9";
    for (int turn = 0; turn < turns; ++turn) keys += "{snap} ";
    run.play(keys + "0");
    EXPECT_EQ(run.files.openFiles, 0);
}

// The pages.

TEST(HelpPages, FortyFiveLinesMakeTwoFullPagesAndALastOne) {
    HelpRun run;
    runHelp(run, numberedLines(45), 2);
    const auto& screens = run.result.screens;
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(rowsOf(screens[0], 1, 23),
              expectedRows(1, 20) + "Page 1 of 4\nPress any key to continue...\n\n");
    EXPECT_EQ(rowsOf(screens[1], 1, 23),
              expectedRows(21, 40) + "Page 2 of 4\nPress any key to continue...\n\n");
    EXPECT_EQ(run.interpreter.commands, std::vector<std::string>{"PAUSE"});
    // The rest of the screen is empty: the footer is the last thing the viewer writes.
    EXPECT_EQ(run.interpreter.screenAtRun.find_last_not_of('\n') + 1, 52u);
    EXPECT_EQ(run.interpreter.screenAtRun.substr(0, 53),
              "LINE 41\nLINE 42\nLINE 43\nLINE 44\nLINE 45\n\nPage 3 of 4\n");
}

TEST(HelpPages, ItemsInColourThreeAndFootersInColourNine) {
    HelpRun run;
    runHelp(run, numberedLines(20), 1);
    const std::string& colours = run.result.colours[0];
    EXPECT_EQ(rowsOf(colours, 1, 1).substr(0, 6), "3333.3");
    EXPECT_EQ(rowsOf(colours, 21, 21).substr(0, 11), "9999.9.99.9");
    EXPECT_EQ(rowsOf(colours, 22, 22).substr(0, 5), "99999");
}

TEST(HelpPages, TwentyLinesLeaveALastScreenWithOnlyTheFooter) {
    HelpRun run;
    runHelp(run, numberedLines(20), 1);
    EXPECT_EQ(rowsOf(run.result.screens[0], 20, 22),
              "LINE 20\nPage 1 of 4\nPress any key to continue...\n");
    EXPECT_EQ(run.interpreter.screenAtRun.substr(0, 13), "\nPage 2 of 4\n");
}

TEST(HelpPages, AnEmptyFileShowsTheLastFooterAtOnce) {
    HelpRun run;
    runHelp(run, "", 0);
    EXPECT_EQ(run.interpreter.screenAtRun.substr(0, 13), "\nPage 1 of 4\n");
    EXPECT_EQ(run.interpreter.commands.size(), 1u);
}

TEST(HelpPages, AHundredLinesMakeFivePagesAllOfFour) {
    HelpRun run;
    runHelp(run, numberedLines(100), 5);
    for (int page = 1; page <= 5; ++page) {
        EXPECT_EQ(rowsOf(run.result.screens[static_cast<std::size_t>(page - 1)], 1, 22),
                  expectedRows(20 * page - 19, 20 * page) + "Page " + std::to_string(page) +
                      " of 4\nPress any key to continue...\n")
            << "page " << page;
    }
    EXPECT_EQ(run.interpreter.screenAtRun.substr(0, 13), "\nPage 6 of 4\n");
}

TEST(HelpPages, AKeyThatTurnsAPageStaysQueuedForTheMenu) {
    HelpRun run;
    run.files.files[helpFileName] = numberedLines(25);
    // The "9" that turns the page is left for the menu, which starts HELP again at page 1.
    const SessionResult& result = run.play("99{snap} 0");
    EXPECT_EQ(run.interpreter.commands.size(), 2u);
    EXPECT_EQ(rowsOf(result.screens[0], 1, 1), "LINE 1\n");
    EXPECT_EQ(rowsOf(result.screens[0], 21, 21), "Page 1 of 4\n");
}

// How the lines become items.

struct ItemCase {
    const char* name;
    std::string file;
    std::string shown;  // the screen before the footer
};

TEST(HelpItems, LinesBecomeItemsByTheReaderRules) {
    const ItemCase cases[] = {
        {"a comma splits a line in two", "ONE, TWO\r\n", "ONE\nTWO\n"},
        {"indentation is lost", "    INDENTED\r\n\tTABBED\r\n", "INDENTED\nTABBED\n"},
        {"an empty line is an empty row", "A\r\n\r\nB\r\n", "A\n\nB\n"},
        {"a line of blanks is an empty row", "A\r\n    \r\nB\r\n", "A\n\nB\n"},
        {"quotes keep a comma", "\"ONE, TWO\"\r\n", "ONE, TWO\n"},
        {"text after a closing quote is the next item", "SAY \"HI\" THEN\r\n", "SAY \"HI\" THEN\n"},
        {"a quote at the start runs to the next quote", "\"QUOTED\" REST\r\n", "QUOTED\nREST\n"},
        {"LF alone ends a line", "ONE\nTWO\n", "ONE\nTWO\n"},
        {"CR alone ends a line", "ONE\rTWO\r", "ONE\nTWO\n"},
        {"no line end at the end", "ONE\r\nTWO", "ONE\nTWO\n"},
        {"1Ah ends the help",
         "ONE\r\n\x1A"
         "TWO\r\n",
         "ONE\n"},
        {"blanks at the very end end the help", "ONE\r\n   ", "ONE\n"},
    };
    for (const ItemCase& testCase : cases) {
        HelpRun run;
        runHelp(run, testCase.file, 0);
        const std::string shown = testCase.shown + "\nPage 1 of 4\n";
        EXPECT_EQ(run.interpreter.screenAtRun.substr(0, shown.size()), shown) << testCase.name;
        EXPECT_EQ(run.result.consoleOutput, "") << testCase.name;
    }
}

TEST(HelpItems, EachItemCountsOnceTowardsThePage) {
    // Ten lines of two items each fill the first page.
    std::string file;
    for (int line = 1; line <= 10; ++line) file += "A" + std::to_string(line) + ",B\r\n";
    HelpRun run;
    runHelp(run, file, 1);
    EXPECT_EQ(rowsOf(run.result.screens[0], 19, 21), "A10\nB\nPage 1 of 4\n");
}

// The help text that comes with the program.

TEST(ShippedHelp, FillsFourPagesWithRowsThatFitTheScreen) {
    const std::string path = std::string(QUILLFERN_SOURCE_DIR) + "/READAT.TXT";
    const std::string contents = testing::readFile(path);
    ASSERT_FALSE(contents.empty());
    // Every line ends in CR LF.
    for (std::size_t position = contents.find('\n'); position != std::string::npos;
         position = contents.find('\n', position + 1)) {
        ASSERT_GT(position, 0u);
        EXPECT_EQ(contents[position - 1], '\r') << "line end at byte " << position;
    }
    PosixFileService files;
    FileChannel channel(files);
    channel.openForReading(path);
    int items = 0;
    while (!channel.atEndOfFile()) {
        const TextString item = channel.readTextItem();
        EXPECT_LE(item.size(), 80u) << item;
        ++items;
    }
    channel.closeChannel();
    // Three full pages and a fourth that does not fill, so that the last footer is page 4.
    EXPECT_GT(items, 60);
    EXPECT_LT(items, 80);
}

TEST(ShippedHelp, EndsWithTheFooterOfPageFour) {
    HelpRun run;
    run.files.files[helpFileName] =
        testing::readFile(std::string(QUILLFERN_SOURCE_DIR) + "/READAT.TXT");
    const SessionResult& result = run.play("9{snap} {snap} {snap} 0");
    EXPECT_EQ(rowsOf(result.screens[0], 1, 1), "QUILLFERN PERSONAL FINANCE - HELP\n");
    EXPECT_NE(run.interpreter.screenAtRun.find("\n\nPage 4 of 4\n"), std::string::npos);
}

// Where the help comes from: the current directory's first, else the first installed copy
// that is there; only with none at all the current directory's File not found.

struct SourceCase {
    const char* name;
    std::map<std::string, std::string> files;
    std::map<std::string, int> refusals;
    std::string firstRow;  // the help's first row, or the start of the fatal report
};

TEST(HelpSource, TheCurrentDirectoryFirstThenTheInstalledCopies) {
    const std::string besideProgram = "/opt/qf/share/quillfern/READAT.TXT";
    const std::string configured = "/usr/share/quillfern/READAT.TXT";
    const SourceCase cases[] = {
        {"the current directory's help wins",
         {{helpFileName, "HERE\r\n"}, {besideProgram, "BESIDE\r\n"}, {configured, "USR\r\n"}},
         {},
         "HERE"},
        {"no help here: the copy beside the program",
         {{besideProgram, "BESIDE\r\n"}, {configured, "USR\r\n"}},
         {},
         "BESIDE"},
        {"none beside the program: the configured copy", {{configured, "USR\r\n"}}, {}, "USR"},
        {"a copy whose directory is missing counts as not there",
         {{configured, "USR\r\n"}},
         {{besideProgram, pathNotFound}},
         "USR"},
        {"none anywhere: the current directory's File not found",
         {},
         {},
         "File not found in line No line number in module BUDGET3"},
        {"help here that cannot be read is its own error, not a reason to look elsewhere",
         {{configured, "USR\r\n"}},
         {{helpFileName, permissionDenied}},
         "Permission denied in line"},
        {"an installed copy that cannot be read is that copy's error",
         {{configured, "USR\r\n"}},
         {{besideProgram, permissionDenied}},
         "Permission denied in line"},
    };
    for (const SourceCase& testCase : cases) {
        HelpRun run;
        run.files.files = testCase.files;
        run.files.readingRefusals = testCase.refusals;
        run.options.installedHelpFiles = {besideProgram, configured};
        run.options.consoleRedirected = true;
        const SessionResult& result = run.play("90");
        const std::string shown = result.consoleOutput.empty() ? run.interpreter.screenAtRun
                                                               : result.consoleOutput.substr(2);
        EXPECT_EQ(shown.substr(0, std::string(testCase.firstRow).size()), testCase.firstRow)
            << testCase.name;
    }
}

// Failures.

TEST(HelpFailures, AMissingFileIsFatalBeforeAnyOpen) {
    HelpRun run;
    run.options.consoleRedirected = true;
    const SessionResult& result = run.play("9");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.consoleOutput.substr(0, 70),
              "\r\nFile not found in line No line number in module BUDGET3  at address ");
    EXPECT_TRUE(run.interpreter.commands.empty());
}

TEST(HelpFailures, AMissingFileAfterAnOpenReturnsToTheMenuEveryTime) {
    HelpRun run;
    run.options.consoleRedirected = true;
    // OPEN with no BUDGET.DAT arms the trap; both HELPs then come straight back.
    const SessionResult& result = run.play("29{snap}9{snap}0");
    EXPECT_EQ(result.consoleOutput, "");
    EXPECT_NE(result.screens[0].find("ENTER CHOICE"), std::string::npos);
    EXPECT_NE(result.screens[1].find("ENTER CHOICE"), std::string::npos);
}

// HELP called directly on a channel over a one-line help file, with an interpreter that notes
// whether the channel is still open when it runs.
struct HelpOnAChannel {
    FakeFileService files;
    testing::TestConsole test;
    FileChannel channel{files};
    RecordingInterpreter interpreter;

    HelpOnAChannel() {
        files.files[helpFileName] = "ONE\r\n";
        interpreter.channel = &channel;
    }
};

TEST(HelpFailures, AnInterpreterThatCannotStartFailsWithTheFileStillOpen) {
    HelpOnAChannel help;
    help.interpreter.failure = illegalFunctionCall;
    int code = 0;
    try {
        showHelp(help.test.console, help.channel, help.interpreter);
    } catch (const RunTimeError& error) {
        code = error.code();
    }
    EXPECT_EQ(code, illegalFunctionCall);
    EXPECT_TRUE(help.interpreter.channelOpenAtRun);
    // Closing belongs to the trap or the end of the program.
    EXPECT_TRUE(help.channel.isOpen());
}

TEST(HelpFailures, TheFileIsClosedAfterTheInterpreterHasEnded) {
    HelpOnAChannel help;
    showHelp(help.test.console, help.channel, help.interpreter);
    EXPECT_TRUE(help.interpreter.channelOpenAtRun);
    EXPECT_FALSE(help.channel.isOpen());
}

}  // namespace
}  // namespace quillfern
