// The command interpreter named by COMSPEC: started directly with "/C" and the command, its
// output written at the text cursor, the console handed over around it, the failures to start
// it, and the pause done by the program itself where no interpreter is named.
#include "platform/os/system_command_interpreter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/environment_setting.h"
#include "support/raised_error.h"
#include "support/session.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentSetting;

// Counts how often the console is handed over and taken back.
class HandingOverHost : public HeadlessHost {
  public:
    explicit HandingOverHost(std::vector<ScriptStep> script)
        : HeadlessHost(std::move(script), HeadlessOptions{ClockReading{}, false, {}}) {}
    void releaseConsole() override { ++releases; }
    void reclaimConsole() override { ++reclaims; }
    int releases = 0;
    int reclaims = 0;
};

struct InterpreterRun {
    explicit InterpreterRun(std::vector<ScriptStep> script = {})
        : host(std::move(script)), console(host, testing::testFont()) {
        console.locate(5, 1);
        console.printText("Page 1 of 4", PrintEnd::newline);
    }
    // The code of the error the run raised, or 0.
    int run() {
        return testing::errorOf(
                   [&] { SystemCommandInterpreter().run(console, "PAUSE", CallSite::current()); })
            .value_or(0);
    }
    HandingOverHost host;
    Console console;
};

struct ScriptDirectory {
    ScriptDirectory() : path(testing::makeTemporaryDirectory()) {}
    ~ScriptDirectory() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path write(const std::string& name, const std::string& contents) {
        const fs::path file = path / name;
        testing::writeFile(file, contents);
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }
    fs::path path;
};

TEST(CommandInterpreter, ANamedProgramRunsAndItsOutputAppearsAtTheCursor) {
    ScriptDirectory scripts;
    const fs::path program = scripts.write("interpreter",
                                           "#!/bin/sh\n"
                                           "echo \"ASKED $1 $2\"\n"
                                           "echo \"PROBE $QUILLFERN_PROBE\" >&2\n");
    const EnvironmentSetting comspec("COMSPEC", program.string());
    ::setenv("QUILLFERN_PROBE", "INHERITED", 1);
    InterpreterRun run;
    EXPECT_EQ(run.run(), 0);
    ::unsetenv("QUILLFERN_PROBE");
    // Its output begins at the cursor, the row below the footer; each of its lines starts in
    // column 1 although it ends them with a line feed alone.
    EXPECT_EQ(testing::screenRows(run.console, 5, 8),
              "Page 1 of 4\nASKED /C PAUSE\nPROBE INHERITED\n");
    EXPECT_EQ(run.console.cursorRow(), 8);
    EXPECT_EQ(run.console.cursorColumn(), 1);
    EXPECT_EQ(run.host.releases, 1);
    EXPECT_EQ(run.host.reclaims, 1);
}

TEST(CommandInterpreter, ItsExitStatusIsNotTheProgramsBusiness) {
    ScriptDirectory scripts;
    const fs::path program = scripts.write("interpreter", "#!/bin/sh\nexit 3\n");
    const EnvironmentSetting comspec("COMSPEC", program.string());
    InterpreterRun run;
    EXPECT_EQ(run.run(), 0);
}

TEST(CommandInterpreter, AProgramThatCannotBeStartedIsAnIllegalFunctionCall) {
    ScriptDirectory scripts;
    const fs::path notExecutable = scripts.path / "plain";
    testing::writeFile(notExecutable, "text");
    const std::string cases[] = {
        "/nonexistent/COMMAND.COM",
        "",
        scripts.path.string(),  // a directory
        notExecutable.string(),
    };
    for (const std::string& name : cases) {
        const EnvironmentSetting comspec("COMSPEC", name);
        InterpreterRun run;
        EXPECT_EQ(run.run(), illegalFunctionCall) << name;
        // The console is taken back even when the interpreter never ran.
        EXPECT_EQ(run.host.reclaims, run.host.releases) << name;
    }
}

TEST(CommandInterpreter, WithoutCOMSPECThePauseIsDoneHereAndTakesOneKey) {
    const EnvironmentSetting comspec("COMSPEC", std::nullopt);
    // A shift pressed alone does not answer the pause; "x" does and is taken; "y" stays.
    InterpreterRun run({testing::press(""), testing::press("x"), testing::press("y")});
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(testing::screenRows(run.console, 5, 6),
              "Page 1 of 4\nPress any key to continue . . .");
    EXPECT_EQ(run.console.cursorRow(), 7);
    EXPECT_EQ(run.console.pollKey(), "y");
    EXPECT_EQ(run.host.releases, 0);
}

TEST(CommandInterpreter, WithoutCOMSPECTheKeysTypedAheadDoNotAnswerThePause) {
    const EnvironmentSetting comspec("COMSPEC", std::nullopt);
    InterpreterRun run({testing::press("z"), testing::press("w"), testing::press("v")});
    run.console.waitKey();  // "z" is queued, as a page wait leaves it
    EXPECT_EQ(run.run(), 0);
    // "z" was dropped and "w", pressed after the prompt, answered it; "v" is still to come.
    EXPECT_FALSE(run.console.queueHoldsKeys());
    EXPECT_EQ(run.host.scriptFinished(), false);
    run.console.waitKey();
    EXPECT_EQ(run.console.pollKey(), "v");
}

// The keys that turned the pages are still queued when the help ends; the last page stays on
// view, under the pause's prompt, until a key is pressed after it.
TEST(CommandInterpreter, WithoutCOMSPECTheLastHelpPageStaysUntilAFreshKey) {
    const EnvironmentSetting comspec("COMSPEC", std::nullopt);
    ScriptDirectory directory;
    std::string help;
    for (int line = 1; line <= 22; ++line) help += "LINE " + std::to_string(line) + "\r\n";
    testing::writeFile(directory.path / "READAT.TXT", help);
    testing::SessionOptions options;
    options.directory = directory.path;
    options.keys = "9 {snap}x0";
    const testing::SessionResult result = testing::runSession(options);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.screens.size(), 2U);
    EXPECT_EQ(testing::rowsOf(result.screens[0], 1, 5),
              "LINE 21\nLINE 22\n\nPage 2 of 4\nPress any key to continue . . .\n");
}

// An interpreter that leaves a process running in the background, holding its output open,
// does not hold the help: the help goes on once the interpreter itself has ended.
TEST(CommandInterpreter, ABackgroundProcessOfTheInterpreterDoesNotHoldTheHelp) {
    ScriptDirectory scripts;
    const fs::path pidFile = scripts.path / "background.pid";
    const fs::path program = scripts.write("interpreter",
                                           "#!/bin/sh\n"
                                           "sleep 120 &\n"
                                           "echo $! > '" +
                                               pidFile.string() +
                                               "'\n"
                                               "echo ENDED\n");
    const EnvironmentSetting comspec("COMSPEC", program.string());
    InterpreterRun run;
    EXPECT_EQ(run.run(), 0);
    const pid_t background = std::stoi(testing::readFile(pidFile));
    // Had the help waited for the output to close, the background process would be gone.
    const bool stillRunning = ::kill(background, 0) == 0;
    ::kill(background, SIGKILL);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(testing::screenRows(run.console, 5, 6), "Page 1 of 4\nENDED");
}

TEST(CommandInterpreter, HelpWithACOMSPECThatNamesNoProgramIsFatal) {
    const EnvironmentSetting comspec("COMSPEC", "/nonexistent/COMMAND.COM");
    ScriptDirectory directory;
    testing::writeFile(directory.path / "READAT.TXT", "ONE\r\n");
    testing::SessionOptions options;
    options.directory = directory.path;
    options.consoleRedirected = true;
    options.keys = "9";
    const testing::SessionResult result = testing::runSession(options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.consoleOutput.substr(0, 26), "\r\nIllegal function call in");
}

struct OutputCase {
    const char* name;
    std::vector<std::string> blocks;
    std::string expected;
};

TEST(InterpreterOutput, BecomesConsoleText) {
    const OutputCase cases[] = {
        {"plain text", {"PAUSE"}, "PAUSE"},
        {"a lone line feed gets its return", {"A\nB\n"}, "A\r\nB\r\n"},
        {"CR LF stays", {"A\r\nB"}, "A\r\nB"},
        {"UTF-8 into code page 437", {"\xC3\xA9t\xC3\xA9 \xE2\x96\x91"}, "\x82t\x82 \xB0"},
        {"a sequence split between blocks", {"\xC3", "\xA9"}, "\x82"},
        {"no glyph in code page 437", {"\xE2\x82\xAC"}, "?"},
        {"a byte that opens no sequence",
         {"\xFF"
          "A"},
         "?A"},
        {"a broken sequence",
         {"\xC3"
          "A"},
         "?A"},
        // Overlong forms are refused byte by byte, never shown as the space or NUL they spell.
        {"an overlong space", {"\xC0\xA0"}, "??"},
        {"an overlong NUL", {"\xE0\x80\x80"}, "???"},
        {"an overlong NUL split between blocks", {"\xE0", "\x80\x80"}, "???"},
    };
    for (const OutputCase& testCase : cases) {
        std::string pending;
        std::string text;
        for (const std::string& block : testCase.blocks) {
            text += consoleTextOfOutput(block, pending);
        }
        EXPECT_EQ(text, testCase.expected) << testCase.name;
        EXPECT_EQ(pending, "") << testCase.name;
    }
}

}  // namespace
}  // namespace quillfern
