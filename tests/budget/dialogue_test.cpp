#include "budget/dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "budget/worksheet.h"
#include "support/screen_text.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

using testing::colourRows;
using testing::expectScreenMatchesGolden;
using testing::TestConsole;
using testing::textRows;

constexpr int menuColour = 3;

// Every answer typed and ended with Enter.
std::vector<ScriptStep> answerKeys(const std::vector<std::string>& answers) {
    std::vector<ScriptStep> steps;
    for (const std::string& answer : answers) {
        for (ScriptStep& step : testing::typed(answer)) steps.push_back(std::move(step));
        steps.push_back(testing::press(std::string(1, '\r')));
    }
    return steps;
}

enum class SessionEnd { backAtMenu, waitingForAnswer };

// The dialogue on a console as the main menu leaves it (mode 12, colour 3), with a sheet that
// lives across runs as the program's does. A run whose keys run out stops at the question that
// waits, so the screen can be looked at there.
struct DialogueSession {
    explicit DialogueSession(const std::vector<std::string>& answers) : test(answerKeys(answers)) {
        test.console.setScreenMode(Console::graphicsMode);
        test.console.setColour(menuColour);
    }

    SessionEnd runNewBudget() {
        return run([this] { newBudget(test.console, sheet, state); });
    }
    SessionEnd runEditPrompt() {
        return run([this] { editPrompt(test.console, sheet, state); });
    }
    // What the menu does before its next dispatch.
    void showMenuAgain() {
        test.console.clearScreen();
        test.console.setColour(menuColour);
    }
    // The worksheet as OPEN BUDGET draws it before it asks the edit question.
    void drawLoadedWorksheet() {
        test.console.clearScreen();
        drawWorksheetHeader(test.console);
        for (int row = 1; row <= expenseRows; ++row) drawExpenseRow(test.console, sheet, row);
        drawSalaryCells(test.console, sheet);
        sheet.refreshTotals();
        drawTotalsRow(test.console, sheet);
    }

    std::string rows(int first, int last) const { return textRows(test.console, first, last); }
    std::string colours(int first, int last) const { return colourRows(test.console, first, last); }

    template <typename Dialogue>
    SessionEnd run(Dialogue dialogue) {
        try {
            dialogue();
            return SessionEnd::backAtMenu;
        } catch (const ScriptExhausted&) {
            return SessionEnd::waitingForAnswer;
        }
    }

    TestConsole test;
    BudgetSheet sheet;
    DialogueState state;
};

constexpr std::string_view editQuestion = "ENTER EXPENSE TO EDIT OR TYPE  16  TO CHANGE SALARY.\n";
const std::string editQuestionRows = std::string(editQuestion) + "?\n";

// The prompts after the edit question blank only 37 columns of row 25, so the end of the edit
// question, " CHANGE SALARY." from column 38, stays beside them.
std::string besideEditQuestion(std::string prompt) {
    prompt.resize(promptClearWidth, ' ');
    return prompt + std::string(editQuestion.substr(promptClearWidth));
}

// ---- NEW BUDGET from the intro to the first row ----

TEST(NewBudget, IntroAndSalaryQuestionInTheMenusColour) {
    DialogueSession session({});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
    EXPECT_EQ(session.rows(1, 6),
              "THIS PROGRAM WILL HELP YOU TO CREATE A WEEK TO WEEK BUDGET THAT\n"
              "WILL WORK FOR YOU.\n"
              "\n"
              "\n"
              "WEEKLY SALARY?\n"
              "\n");
    EXPECT_EQ(session.colours(5, 5),
              "333333.3333333..................................................................\n");
    EXPECT_EQ(session.test.console.cursorRow(), 5);
    EXPECT_EQ(session.test.console.cursorColumn(), 16);
}

TEST(NewBudget, WorksheetAfterTheSalaryShowsNoExpenseLinesAndNoTotals) {
    DialogueSession session({"500"});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
    EXPECT_EQ(session.sheet.weeklySalary, 500);
    expectScreenMatchesGolden(session.test.console, "budget/after_salary");
}

TEST(NewBudget, SeveralRowsPaidInSeveralWeeks) {
    DialogueSession session({"500",                                                      //
                             "RENT", "1", "250", "3", "250", "0",                        //
                             "FOOD", "1", "60",  "2", "60",  "3", "60", "4", "60", "0",  //
                             "BUS",  "2", "20",  "0",                                    //
                             "",  // ends the run
                             "0"});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::backAtMenu);
    expectScreenMatchesGolden(session.test.console, "budget/several_rows");
    const BudgetSheet& sheet = session.sheet;
    EXPECT_EQ(sheet.rows[1].description, "RENT");
    EXPECT_EQ(sheet.rows[2].description, "FOOD");
    EXPECT_EQ(sheet.rows[3].description, "BUS");
    EXPECT_EQ(sheet.rows[1].amounts, (std::array<Single, 5>{0, 250, 0, 250, 0}));
    EXPECT_EQ(sheet.rows[3].amounts, (std::array<Single, 5>{0, 0, 20, 0, 0}));
    EXPECT_EQ(sheet.weekTotal, (std::array<Single, 5>{0, 310, 80, 310, 60}));
}

TEST(NewBudget, NegativeRemainderInRedAndExactZeroInCyan) {
    DialogueSession session({"100", "RENT", "1", "100", "2", "100.01", "0", "", "0"});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::backAtMenu);
    EXPECT_EQ(session.rows(21, 21),
              "TOTAL              $    0.00      $   -0.01      $  100.00      $  100.00\n");
    EXPECT_EQ(session.colours(21, 21),
              "99999..............3....3333......4...44444......3..333333......3..333333.......\n");
}

TEST(NewBudget, WeekAnsweredTwiceKeepsTheSecondAmount) {
    DialogueSession session({"100", "GAS", "2", "50", "2", "75", "0", "", "0"});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::backAtMenu);
    EXPECT_EQ(session.sheet.rows[1].amounts[2], 75);
    EXPECT_EQ(session.sheet.weekTotal[2], 75);
    EXPECT_EQ(session.rows(5, 5), " 1. GAS" + std::string(27, ' ') + "$   75.00\n");  // column 35
    EXPECT_EQ(session.rows(21, 21),
              "TOTAL              $  100.00      $   25.00      $  100.00      $  100.00\n");
}

TEST(NewBudget, WeekAnswersWithAFractionAndOutOfRange) {
    // 2.5 selects week 2 and draws at column 42, 3.5 week 4 at column 58, 0.3 the spare slot at
    // column 10; 4.4 and -0.2 are asked again, so the "0" after them ends the row.
    DialogueSession session(
        {"100", "ODD", "2.5", "10", "3.5", "20", "0.3", "30", "4.4", "-0.2", "0", "", "0"});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::backAtMenu);
    EXPECT_EQ(session.sheet.rows[1].amounts, (std::array<Single, 5>{30, 0, 10, 0, 20}));
    EXPECT_EQ(session.sheet.weekTotal, (std::array<Single, 5>{0, 0, 10, 0, 20}));
    // The row's last label drew its nineteen blanks over the spare slot's cell at column 10.
    EXPECT_EQ(session.rows(5, 5),
              " 1. ODD                                  $   10.00       $   20.00\n");
    EXPECT_EQ(session.rows(21, 21),
              "TOTAL              $  100.00      $   90.00      $  100.00      $   80.00\n");
}

TEST(NewBudget, SpareWeekCellStandsAtColumnTenUntilTheLabelIsDrawnAgain) {
    DialogueSession session({"100", "ODD", "0.3", "30"});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
    EXPECT_EQ(session.rows(5, 5), " 1. ODD  $   30.00\n");
    EXPECT_EQ(session.rows(21, 21),
              "TOTAL              $  100.00      $  100.00      $  100.00      $  100.00\n");
}

TEST(NewBudget, RejectedWeekAnswerIsAskedAgainOnClearedLines) {
    for (const char* rejected : {"4.4", "-0.2", "5"}) {
        DialogueSession session({"100", "ODD", rejected});
        ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
        EXPECT_EQ(session.rows(25, 26), "WEEK (1 - 4)?\n\n") << rejected;
    }
}

TEST(NewBudget, EmptyDescriptionEndsTheRunAndErasesTheRowsDescription) {
    DialogueSession session({"500", "RENT", "1", "250", "0", ""});
    session.sheet.rows[2].description = "OLD";
    ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
    EXPECT_EQ(session.rows(25, 26), editQuestionRows);
    EXPECT_EQ(session.colours(25, 26),
              "77777.7777777.77.7777.77.7777..77..77.777777.7777777............................\n"
              "7...............................................................................\n");
    EXPECT_TRUE(session.sheet.rows[2].description.empty());
}

TEST(NewBudget, DescriptionAndWeekZeroAloneDrawNoTotals) {
    DialogueSession session({"500", "RENT", "0", ""});
    session.sheet.weekTotal = {0, 1, 2, 3, 4};
    ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
    EXPECT_EQ(session.rows(5, 5), " 1. RENT\n");
    EXPECT_EQ(session.rows(21, 21), "\n");
    EXPECT_EQ(session.sheet.weekTotal, (std::array<Single, 5>{0, 1, 2, 3, 4}));
}

TEST(NewBudget, PromptLinesOfEachQuestion) {
    struct Case {
        std::vector<std::string> answers;
        const char* rows25And26;
    } cases[] = {
        {{"500"}, "EXPENSE  1  DESCRIPTION\n?\n"},
        {{"500", "RENT"}, "WEEK (1 - 4)?\n\n"},
        {{"500", "RENT", "3"}, "PAYMENT  1\nAMOUNT?\n"},
        {{"500", "RENT", "3", "250"}, "WEEK (1 - 4)?\n\n"},
        {{"500", "RENT", "0"}, "EXPENSE  2  DESCRIPTION\n?\n"},
    };
    for (const Case& c : cases) {
        DialogueSession session(c.answers);
        ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
        EXPECT_EQ(session.rows(25, 26), c.rows25And26);
    }
}

TEST(NewBudget, EmptyAnswersCountAsZero) {
    // An empty week answer ends the row like 0; an empty amount stores 0.
    DialogueSession session({"", "RENT", "1", "", "", "FOOD"});
    session.sheet.weeklySalary = 500;
    session.sheet.rows[1].amounts[1] = 250;
    ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
    EXPECT_EQ(session.sheet.weeklySalary, 0);
    EXPECT_EQ(session.sheet.rows[1].amounts[1], 0);
    EXPECT_EQ(session.rows(25, 26), "WEEK (1 - 4)?\n\n");
    EXPECT_EQ(session.rows(5, 6), " 1. RENT           $    0.00\n\n");
}

TEST(NewBudget, WhatARedoWritesBelowThePromptLinesStays) {
    // "abc" is no number: the entry writes "Redo from start" on row 27 and asks again on row 28.
    // The amount question then blanks rows 25 and 26 only.
    DialogueSession session({"500", "RENT", "abc", "1"});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::waitingForAnswer);
    EXPECT_EQ(session.rows(25, 28),
              "PAYMENT  1\n"
              "AMOUNT?\n"
              "Redo from start\n"
              "WEEK (1 - 4)? 1\n");
}

TEST(NewBudget, LongLabelRunsOverTheCells) {
    // Typed in quotes, as a description with a comma has to be.
    const std::string description = "MAINTENANCE OF THE GARDEN, THE GARAGE AND THE ROOF";
    const std::string typed = '"' + description + '"';
    // While the week question waits, the cell just typed stands over the label (columns 35-43).
    DialogueSession waiting({"100", typed, "1", "10", "2", "20"});
    ASSERT_EQ(waiting.runNewBudget(), SessionEnd::waitingForAnswer);
    EXPECT_EQ(waiting.rows(5, 5), " 1. MAINTENANCE OF THE GARDEN, THE$   20.00ND THE ROOF\n");
    EXPECT_EQ(waiting.colours(5, 5),
              ".11.11111111111.11.111.1111111.1117...7777711.111.1111..........................\n");
    // The week answer 0 draws the label again, whole, over both cells.
    DialogueSession finished({"100", typed, "1", "10", "2", "20", "0", "", "0"});
    ASSERT_EQ(finished.runNewBudget(), SessionEnd::backAtMenu);
    EXPECT_EQ(finished.rows(5, 5), " 1. " + description + "\n");
    EXPECT_EQ(finished.colours(5, 5),
              ".11.11111111111.11.111.1111111.111.111111.111.111.1111..........................\n");
    EXPECT_EQ(finished.sheet.rows[1].amounts, (std::array<Single, 5>{0, 10, 20, 0, 0}));
}

TEST(NewBudget, SecondRunKeepsAndCountsTheFirstRunsUntouchedAmounts) {
    DialogueSession session({"500",  "RENT", "1",  "250", "2", "250", "0",
                             "FOOD", "3",    "60", "0",   "",  "0",  //
                             "400",  "RENT", "1",  "100", "0", "",    "0"});
    ASSERT_EQ(session.runNewBudget(), SessionEnd::backAtMenu);
    session.showMenuAgain();
    ASSERT_EQ(session.runNewBudget(), SessionEnd::backAtMenu);
    EXPECT_EQ(session.sheet.rows[1].amounts, (std::array<Single, 5>{0, 100, 250, 0, 0}));
    // The empty description that ended the second run erased FOOD's name, but not its amount.
    EXPECT_TRUE(session.sheet.rows[2].description.empty());
    EXPECT_EQ(session.sheet.rows[2].amounts[3], 60);
    // Week 2 still holds the first run's 250 and week 3 the 60 of FOOD: they count but are not
    // drawn.
    expectScreenMatchesGolden(session.test.console, "budget/second_new_budget");
}

// ---- The edit question ----

BudgetSheet loadedSheet() {
    BudgetSheet sheet;
    sheet.weeklySalary = 500;
    const char* names[] = {"RENT",  "FOOD",  "BUS",  "PHONE",  "GAS",     "WATER",   "LIGHT", "CAR",
                           "BOOKS", "GIFTS", "CLUB", "DOCTOR", "CLOTHES", "SAVINGS", "SPARE"};
    for (int row = 1; row <= expenseRows; ++row) {
        sheet.rows[row].description = names[row - 1];
        sheet.rows[row].amounts[1 + (row % weeks)] = static_cast<Single>(row);
    }
    return sheet;
}

TEST(EditPrompt, ChoicesFifteenSixteenAndZero) {
    // 15 re-enters row 15 only; 16 changes the salary and asks again; 16.5 is asked again; 0
    // goes back to the menu.
    DialogueSession session({"15", "LAST", "1", "5", "0", "16", "300", "16.5", "0"});
    session.sheet = loadedSheet();
    session.drawLoadedWorksheet();
    ASSERT_EQ(session.runEditPrompt(), SessionEnd::backAtMenu);
    EXPECT_EQ(session.sheet.rows[15].description, "LAST");
    EXPECT_EQ(session.sheet.rows[15].amounts[1], 5);
    EXPECT_EQ(session.sheet.weeklySalary, 300);
    expectScreenMatchesGolden(session.test.console, "budget/edit_choices");
}

TEST(EditPrompt, ChoiceOneWalksThroughAllFifteenRows) {
    std::vector<std::string> answers = {"1"};
    for (int row = 1; row <= expenseRows; ++row) {
        answers.push_back("ROW" + std::to_string(row));
        answers.push_back("0");
    }
    answers.push_back("0");
    DialogueSession session(answers);
    ASSERT_EQ(session.runEditPrompt(), SessionEnd::backAtMenu);
    for (int row = 1; row <= expenseRows; ++row) {
        EXPECT_EQ(session.sheet.rows[row].description, "ROW" + std::to_string(row));
    }
    EXPECT_TRUE(session.sheet.rows[0].description.empty());
}

TEST(EditPrompt, EmptyAnswerGoesBackToTheMenu) {
    DialogueSession session({""});
    EXPECT_EQ(session.runEditPrompt(), SessionEnd::backAtMenu);
}

TEST(EditPrompt, WhatIsAskedAfterEachChoice) {
    struct Case {
        std::vector<std::string> answers;
        std::string rows25And26;
    } cases[] = {
        {{"3"}, besideEditQuestion("EXPENSE  3  DESCRIPTION") + "?\n"},
        {{"15", "X", "0"}, editQuestionRows},  // row 15 was the last
        {{"16"}, besideEditQuestion("ENTER NEW SALARY.") + "?\n"},
        {{"16.5"}, editQuestionRows},
        {{"17"}, editQuestionRows},
        {{"-1"}, editQuestionRows},
        {{"3", ""}, editQuestionRows},  // an empty description ends the run
        // A choice with a fraction runs from that number, shown as typed.
        {{"14.5"}, besideEditQuestion("EXPENSE  14.5  DESCRIPTION") + "?\n"},
        {{"14.5", "LATE", "2"}, besideEditQuestion("PAYMENT  14.5") + "AMOUNT?\n"},
        {{"14.4", "X", "0"},
         besideEditQuestion("EXPENSE  15.4  DESCRIPTION") + "?\n"},  // 15.4 rounds to row 15
        {{"14.5", "X", "0"}, editQuestionRows},                      // 15.5 would round to row 16
        {{"15.3", "X", "0"}, editQuestionRows},                      // 16.3 would be row 16
        {{"15.7"}, editQuestionRows},                                // itself rounds to row 16
        {{"15.5"}, editQuestionRows},                                // a half, to the even 16
        {{"0.3"}, besideEditQuestion("EXPENSE  .3  DESCRIPTION") + "?\n"},  // the spare row
        {{"0.3", "X", "0"}, besideEditQuestion("EXPENSE  1.3  DESCRIPTION") + "?\n"},
    };
    for (const Case& c : cases) {
        DialogueSession session(c.answers);
        ASSERT_EQ(session.runEditPrompt(), SessionEnd::waitingForAnswer);
        EXPECT_EQ(session.rows(25, 26), c.rows25And26) << c.answers[0];
    }
}

TEST(EditPrompt, ChoiceWithAFractionSelectsRowsByRounding) {
    DialogueSession session(
        {"0.3", "SPARE", "1", "7", "0", "", "14.5", "LATE", "2", "9", "0", "0"});
    session.sheet = loadedSheet();
    session.drawLoadedWorksheet();
    ASSERT_EQ(session.runEditPrompt(), SessionEnd::backAtMenu);
    EXPECT_EQ(session.sheet.rows[0].description, "SPARE");
    EXPECT_EQ(session.sheet.rows[0].amounts[1], 7);
    EXPECT_TRUE(session.sheet.rows[1].description.empty());  // left empty as 1.3
    EXPECT_EQ(session.sheet.rows[14].description, "LATE");
    EXPECT_EQ(session.sheet.rows[14].amounts[2], 9);
    // The spare row's line is screen row 4; 14.5 + 4 = 18.5 rounds to row 14's line, 18.
    EXPECT_EQ(session.rows(4, 5),
              " .3. SPARE         $    7.00\n"
              " 1. RENT           $    0.00      $    1.00      $    0.00      $    0.00\n");
    EXPECT_EQ(session.rows(18, 18),
              " 14.5. LATE        $    0.00      $    9.00      $   14.00      $    0.00\n");
}

}  // namespace
}  // namespace quillfern
