/*
 * Words a failed menu operation and draws the result. failureNotice only builds strings and
 * touches no console, so the notice can be made when the error is caught and drawn later by
 * showFailureNotice.
 */
#include "screens/failure_notice.h"

#include "files/budget_file.h"

namespace quillfern {

namespace {

constexpr Colour failureColour = Colour::lightRed;
constexpr Colour detailColour = Colour::lightGrey;

const char* operationName(MenuOperation operation) {
    switch (operation) {
        case MenuOperation::newBudget:
            return "NEW BUDGET";
        case MenuOperation::openBudget:
            return "OPEN BUDGET";
        case MenuOperation::saveBudget:
            return "SAVE BUDGET";
        case MenuOperation::printBudget:
            return "PRINT BUDGET";
        case MenuOperation::help:
            return "HELP";
        case MenuOperation::none:
            break;
    }
    // MenuOperation::none ends here, and failureNotice tests for the empty name.
    return "";
}

// An empty result means there is nothing to add, and no second line is drawn.
TextString detailFor(MenuOperation operation, SheetAfterOpen sheet) {
    const TextString budgetFile = budgetFileName;
    switch (operation) {
        case MenuOperation::openBudget:
            switch (sheet) {
                case SheetAfterOpen::unchanged:
                    return "The sheet is as it was.";
                case SheetAfterOpen::partlyRead:
                    return "The sheet now holds part of " + budgetFile + " only.";
                case SheetAfterOpen::wholeFileRead:
                    // The whole file arrived despite the error, so there is no gap in the sheet to
                    // report.
                    return {};
            }
            return {};
        case MenuOperation::saveBudget:
            // The save puts a whole new file in place or none.
            return budgetFile + " is as it was; the sheet is not saved.";
        case MenuOperation::none:
        case MenuOperation::newBudget:
        case MenuOperation::printBudget:
        case MenuOperation::help:
            break;
    }
    return {};
}

}  // namespace

FailureNotice failureNotice(MenuOperation operation, const RunTimeError& error,
                            SheetAfterOpen sheet) {
    const TextString name = operationName(operation);
    const TextString reason = errorMessage(error.code());
    // A save gives "SAVE BUDGET failed: " and the error's message; without a name the line starts
    // with "Failed: " instead.
    return FailureNotice{name.empty() ? "Failed: " + reason : name + " failed: " + reason,
                         detailFor(operation, sheet)};
}

void showFailureNotice(Console& console, const FailureNotice& notice, CellPosition at) {
    console.setColour(failureColour);
    console.locate(at.row, at.column);
    console.printText(notice.failure, PrintEnd::stay);
    if (!notice.detail.empty()) {
        console.setColour(detailColour);
        // The detail uses the row below, so a caller passing a notice with detail must leave that
        // row free as well.
        console.locate(at.row + 1, at.column);
        console.printText(notice.detail, PrintEnd::stay);
    }
    console.bell();
}

}  // namespace quillfern
