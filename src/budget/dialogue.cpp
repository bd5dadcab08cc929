#include "budget/dialogue.h"

#include "budget/worksheet.h"
#include "console/number_forms.h"
#include "console/prompted_entry.h"

namespace quillfern {

namespace {

constexpr int promptColour = 7;
constexpr Single lastWeek = 4;
constexpr Single salaryChoice = 16;
constexpr Single menuChoice = 0;

// Whether a running number selects a row of the sheet. Only the edit question can bring a number
// with a fraction, and from 15.5 on it would round to a row the sheet does not have.
bool selectsSheetRow(Single rowNumber) {
    return roundIndex(rowNumber) <= expenseRows;
}

// The week and amount questions of one row, until the week is answered 0.
void enterPayments(Console& console, BudgetSheet& sheet, DialogueState& state) {
    for (;;) {
        console.setColour(promptColour);
        clearPromptArea(console, promptClearWidth);
        state.weekAnswer = promptedNumber(console, "WEEK (1 - 4)");
        if (state.weekAnswer < 0 || state.weekAnswer > lastWeek) continue;
        if (state.weekAnswer == 0) return;

        clearPromptArea(console, promptClearWidth);
        console.printText("PAYMENT ", PrintEnd::stay);
        printNumber(console, state.runningRow, PrintEnd::newline);
        const Single amount = promptedNumber(console, "AMOUNT");
        sheet.rows[roundIndex(state.runningRow)].amounts[roundIndex(state.weekAnswer)] = amount;

        drawExpenseLabel(console, sheet, state.runningRow);
        drawAmountCell(console, sheet, state.runningRow, state.weekAnswer);
        sheet.refreshTotals();
        drawTotalsRow(console, sheet);
    }
}

// The run of rows from the running row onward: a description, then the weeks and amounts, for
// each row until row 15 is done or a description is left empty.
void enterExpenses(Console& console, BudgetSheet& sheet, DialogueState& state) {
    for (;;) {
        console.setColour(promptColour);
        clearPromptArea(console, promptClearWidth);
        console.printText("EXPENSE ", PrintEnd::stay);
        printNumber(console, state.runningRow, PrintEnd::stay);
        console.printText(" DESCRIPTION", PrintEnd::newline);
        // Stored even when empty: leaving it empty erases the row's description, though the
        // label on the screen keeps the old one until the row is drawn again.
        TextString& description = sheet.rows[roundIndex(state.runningRow)].description;
        description = promptedText(console, "");
        if (description.empty()) return;

        enterPayments(console, sheet, state);
        drawExpenseLabel(console, sheet, state.runningRow);

        const Single nextRow = state.runningRow + Single{1};
        if (!selectsSheetRow(nextRow)) return;
        state.runningRow = nextRow;
    }
}

void changeSalary(Console& console, BudgetSheet& sheet) {
    clearPromptArea(console, promptClearWidth);
    console.printText("ENTER NEW SALARY.", PrintEnd::newline);
    sheet.weeklySalary = promptedNumber(console, "");
    // The screen is not cleared: the expense lines stay as they were drawn.
    drawWorksheetHeader(console);
    drawSalaryCells(console, sheet);
    sheet.refreshTotals();
    drawTotalsRow(console, sheet);
}

}  // namespace

void newBudget(Console& console, BudgetSheet& sheet, DialogueState& state) {
    // The intro keeps the colour the main menu left.
    console.clearScreen();
    console.printText("THIS PROGRAM WILL HELP YOU TO CREATE A WEEK TO WEEK BUDGET THAT",
                      PrintEnd::newline);
    console.printText("WILL WORK FOR YOU.", PrintEnd::newline);
    console.printText("", PrintEnd::newline);
    console.printText("", PrintEnd::newline);
    sheet.weeklySalary = promptedNumber(console, "WEEKLY SALARY");

    // Nothing of the sheet is cleared: rows and weeks not answered keep what they held, and
    // count in the totals without being drawn.
    console.clearScreen();
    drawWorksheetHeader(console);
    drawSalaryCells(console, sheet);
    state.runningRow = 1;
    enterExpenses(console, sheet, state);
    editPrompt(console, sheet, state);
}

void editPrompt(Console& console, BudgetSheet& sheet, DialogueState& state) {
    for (;;) {
        console.setColour(promptColour);
        clearPromptArea(console, editPromptClearWidth);
        console.printText("ENTER EXPENSE TO EDIT OR TYPE  16  TO CHANGE SALARY.",
                          PrintEnd::newline);
        state.runningRow = promptedNumber(console, "");
        const Single choice = state.runningRow;
        if (choice == menuChoice) return;
        if (choice == salaryChoice) {
            changeSalary(console, sheet);
            continue;
        }
        // Out of range, or a fraction that would round to row 16: asked again with no message.
        if (choice < menuChoice || choice > salaryChoice || !selectsSheetRow(choice)) continue;
        enterExpenses(console, sheet, state);
    }
}

}  // namespace quillfern
