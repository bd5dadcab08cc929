// What standard error says at the end of a run: the report repeated where the display hid it,
// and where an unsaved budget was kept, or that it could not be.
#include "app/ending_notes.h"

#include <gtest/gtest.h>

namespace quillfern {
namespace {

// Hand-built run endings go through two formatters, and the resulting text is compared with what
// is expected. An ending pairs the report lines with the outcome of keeping an unsaved budget.
// endingNotes turns it into lines for standard error, the report first and the budget's fate after
// it, while endOfRunMessage builds wrapped sentences for a box from the outcome and an optional
// note about printing. The directory is passed in as text, so the expected paths do not depend on
// where the tests run.
struct NotesCase {
    const char* name;
    ProgramEnding ending;
    ReportRepeat repeat;
    std::string expected;
};

TEST(EndingNotes, SayWhyTheRunEndedAndWhereTheWorkIs) {
    // An empty report and a default outcome stand for a run with nothing to tell, which must give
    // an empty string and not a bare prefix.
    const ProgramEnding nothing{};
    const ProgramEnding fatal{{"File not found in line No line number in module BUDGET3  at "
                               "address 2197:0320"},
                              {}};
    const ProgramEnding kept{{"*Break*"}, {RecoveryOutcome::Result::written, "BUDGET.SAV", {}}};
    const ProgramEnding second{{}, {RecoveryOutcome::Result::written, "BUDGET1.SAV", {}}};
    // A written outcome can still carry a refusal: the first place tried failed and the second
    // worked. The kept path is absolute here, so it is printed as it stands, while a bare
    // BUDGET.SAV gets the directory put before it.
    const ProgramEnding elsewhere{{},
                                  {RecoveryOutcome::Result::written,
                                   "/home/user/.local/state/quillfern/BUDGET.SAV",
                                   {{"BUDGET.SAV", "Path/File access error"}}}};
    // Refusals are told in the order tried. The entry with an empty path has no file to name and
    // comes out as "no state directory".
    const ProgramEnding lost{{},
                             {RecoveryOutcome::Result::failed,
                              "",
                              {{"BUDGET.SAV", "Permission denied"}, {"", "Path not found"}}}};
    // A description's code page 437 (an accented letter, a box line) leaves as UTF-8.
    const ProgramEnding accented{{"\x82t\x82 \xC4"}, {}};
    const NotesCase cases[] = {
        {"a normal end says nothing", nothing, ReportRepeat::repeat, ""},
        {"a fatal report is repeated", fatal, ReportRepeat::repeat,
         "quillfern: File not found in line No line number in module BUDGET3  at address "
         "2197:0320\n"},
        {"not where the report is seen already", fatal, ReportRepeat::skip, ""},
        {"the break, then where the budget went", kept, ReportRepeat::repeat,
         "quillfern: *Break*\n"
         "quillfern: the budget had unsaved changes; they are kept in /home/user/BUDGET.SAV "
         "(rename it to BUDGET.DAT to open it with OPEN BUDGET)\n"},
        {"the recovery is told even when the report is not", kept, ReportRepeat::skip,
         "quillfern: the budget had unsaved changes; they are kept in /home/user/BUDGET.SAV "
         "(rename it to BUDGET.DAT to open it with OPEN BUDGET)\n"},
        {"the next free name, an earlier one being kept", second, ReportRepeat::skip,
         "quillfern: the budget had unsaved changes; they are kept in /home/user/BUDGET1.SAV "
         "(rename it to BUDGET.DAT to open it with OPEN BUDGET)\n"},
        {"the state directory, when the current one refused", elsewhere, ReportRepeat::skip,
         "quillfern: the budget had unsaved changes; they are kept in "
         "/home/user/.local/state/quillfern/BUDGET.SAV (rename it to BUDGET.DAT to open it with "
         "OPEN BUDGET); the current directory refused it: Path/File access error\n"},
        {"a recovery file that could not be written anywhere", lost, ReportRepeat::skip,
         "quillfern: the budget had unsaved changes, and they could not be kept: "
         "/home/user/BUDGET.SAV: Permission denied; no state directory: Path not found; they "
         "are lost\n"},
        {"code page 437 as UTF-8", accented, ReportRepeat::repeat,
         "quillfern: \xC3\xA9t\xC3\xA9 \xE2\x94\x80\n"},
    };
    for (const NotesCase& testCase : cases) {
        // The directory is the same for all cases, so BUDGET.SAV becomes /home/user/BUDGET.SAV in
        // the expected text.
        EXPECT_EQ(endingNotes(testCase.ending, testCase.repeat, "/home/user"), testCase.expected)
            << testCase.name;
    }
}

TEST(EndingNotes, TheDirectoryMayEndInASlash) {
    const ProgramEnding kept{{}, {RecoveryOutcome::Result::written, "BUDGET.SAV", {}}};
    // The space before the slash matters: a doubled slash, " //BUDGET.SAV ", would not contain the
    // text searched for.
    EXPECT_NE(endingNotes(kept, ReportRepeat::skip, "/").find(" /BUDGET.SAV "), std::string::npos);
}

TEST(EndOfRunMessage, SentencesWrappedForABoxThatDoesNotWrap) {
    const ProgramEnding kept{{"*Break*"}, {RecoveryOutcome::Result::written, "BUDGET.SAV", {}}};
    // The first line has 48 characters, and the 21 of the path would not fit after it; the second
    // has 57, and "with" would make it 62. The break is at words, and *Break* is left out although
    // the ending holds it.
    EXPECT_EQ(endOfRunMessage(kept, "", "/home/user"),
              "The budget had unsaved changes; they are kept in\n"
              "/home/user/BUDGET.SAV (rename it to BUDGET.DAT to open it\n"
              "with OPEN BUDGET).");
    // The printing note goes in as a fragment with a small first letter and no full stop; it must
    // come out as a sentence, in a paragraph of its own after a blank line.
    const std::string both = endOfRunMessage(
        kept, "no printer was found; the printout is in /home/user/BUDGET.PDF", "/home/user");
    const std::string printed =
        "with OPEN BUDGET).\n\nNo printer was found; the printout is in\n"
        "/home/user/BUDGET.PDF.";
    // Without this check a shorter message would make the unsigned subtraction below wrap round,
    // and substr would throw instead of the test failing plainly.
    ASSERT_GE(both.size(), printed.size());
    EXPECT_EQ(both.substr(both.size() - printed.size()), printed);
    // The report lines are the window's own, shown before it closed.
    EXPECT_EQ(endOfRunMessage(ProgramEnding{{"*Break*"}, {}}, "", "/home/user"), "");
}

}  // namespace
}  // namespace quillfern
