// What the fault tests share: whole sessions of the program on the faulty services, with a
// previous budget file and a help file in place, and the two outcomes a numbered error can have,
// as a person sees them: the fatal report with its location and the key prompt, or the main menu
// drawn again without a word.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "console/run_time_error.h"
#include "console/termination.h"
#include "faulty_file_service.h"
#include "faulty_printer.h"
#include "files/budget_file.h"
#include "operations/open_budget.h"
#include "operations/save_budget.h"
#include "operations/show_help.h"
#include "support/display_session.h"
#include "support/golden.h"
#include "support/session.h"

namespace quillfern::testing {

inline const std::string helpFileName = "READAT.TXT";

inline std::string faultFixture(const std::string& name) {
    return readFixture("faults/" + name);
}

// A hand-made budget file (unquoted descriptions, blanks after the commas), so that a file SAVE
// BUDGET wrote in its place never equals it by chance.
inline std::string previousBudget() {
    return faultFixture("previous_budget.dat");
}

// The pause of HELP's last page, done at once.
class QuietInterpreter : public CommandInterpreter {
  public:
    void run(Console&, const std::string&, CallSite) override {}
};

// A command interpreter that cannot be started.
class MissingInterpreter : public CommandInterpreter {
  public:
    void run(Console&, const std::string&, CallSite site) override {
        raiseError(illegalFunctionCall, site);
    }
};

struct FaultServices {
    FaultyFileService files;
    FaultyPrinterPort printer;
    QuietInterpreter interpreter;

    FaultServices() {
        files.files[budgetFileName] = previousBudget();
        files.files[helpFileName] = faultFixture("help.txt");
    }

    SessionResult run(const std::string& keys) {
        SessionOptions options;
        options.keys = keys;
        options.files = &files;
        options.printerPort = &printer;
        options.interpreter = &interpreter;
        return runSession(options);
    }

    // What SAVE BUDGET writes for the sheet the keys leave, with nothing going wrong; the yardstick
    // a failed save is held against.
    std::string cleanSave(const std::string& keys) {
        run(keys + "30");
        return files.files.at(budgetFileName);
    }

    // The table PRINT BUDGET sends for the sheet the keys leave, with nothing going wrong.
    std::string cleanTable(const std::string& keys) {
        run(keys + "40");
        return printer.state.bytes;
    }
};

// The trap's state as a case's trace names it.
inline std::string describe(TrapState trap) {
    return trap == TrapState::armed ? ", armed" : ", disarmed";
}

inline bool showsMenu(const std::string& screen) {
    return screen.find("ENTER CHOICE") != std::string::npos;
}

// The fatal reports on a screen, each joined again where it ran over 80 columns onto the next row.
inline std::vector<std::string> reportsOn(const std::string& screen) {
    static const std::regex located(
        "^.+ in line No line number in module BUDGET3  at address [0-9A-F]{4}:[0-9A-F]{4}$");
    const std::vector<std::string> rows = linesOf(screen);
    std::vector<std::string> reports;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::string text = rows[row];
        // A row of all 80 columns may go on in the next one; an empty row ends the report.
        for (std::size_t last = row; rows[last].size() == 80 && last + 1 < rows.size(); ++last) {
            text += rows[last + 1];
        }
        if (std::regex_match(text, located)) reports.push_back(text);
    }
    return reports;
}

// The one report, of `code`, then an empty row and the key prompt; the key that answers the prompt
// ends the run with status 0.
inline void expectFatalReport(const SessionResult& result, int code) {
    EXPECT_EQ(result.status, 0);
    const std::string& screen = result.finalScreen();
    const std::vector<std::string> reports = reportsOn(screen);
    ASSERT_EQ(reports.size(), 1u) << screen;
    EXPECT_EQ(reports[0].substr(0, errorMessage(code).size() + 4), errorMessage(code) + " in ")
        << screen;
    EXPECT_NE(screen.find("\n\nHit any key to return to system\n"), std::string::npos) << screen;
}

// The snapshot taken right after the failing operation shows the menu, and nothing was reported.
inline void expectSilentMenu(const SessionResult& result, std::size_t snapshot = 0) {
    ASSERT_GT(result.screens.size(), snapshot + 1);
    EXPECT_TRUE(showsMenu(result.screens[snapshot])) << result.screens[snapshot];
    for (const std::string& screen : result.screens) {
        EXPECT_TRUE(reportsOn(screen).empty()) << screen;
        EXPECT_EQ(screen.find("Hit any key"), std::string::npos) << screen;
    }
    EXPECT_EQ(result.consoleOutput, "");
}

}  // namespace quillfern::testing
