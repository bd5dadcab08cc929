// The prompted entry: reading the items of a typed line, the prompt, and the redo text with its
// rows on the screen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/prompted_entry.h"
#include "console/termination.h"
#include "entry_keys.h"

namespace quillfern::testing {
namespace {

const std::vector<ItemKind> oneNumber = {ItemKind::numberItem};
const std::vector<ItemKind> oneText = {ItemKind::textItem};

struct ItemCase {
    const char* line;
    std::vector<ItemKind> kinds;
    std::optional<std::vector<ItemValue>> values;  // nothing: the line is unacceptable
};

void runItemCases(const std::vector<ItemCase>& cases) {
    for (const ItemCase& itemCase : cases) {
        SCOPED_TRACE(itemCase.line);
        EXPECT_EQ(readItems(itemCase.line, itemCase.kinds), itemCase.values);
    }
}

TEST(ReadItems, NumberItems) {
    runItemCases({
        {"12", oneNumber, {{Single{12}}}},
        {"  -3.5  ", oneNumber, {{Single{-3.5f}}}},
        {"", oneNumber, {{Single{0}}}},      // no digits read as 0
        {"   ", oneNumber, {{Single{0}}}},   // blanks only too
        {"12abc", oneNumber, std::nullopt},  // text behind the number
        {"abc", oneNumber, std::nullopt},    // 0 read, then "abc" is behind it
        {"12,", oneNumber, std::nullopt},    // too many items
        {"1,2", oneNumber, std::nullopt},
    });
}

TEST(ReadItems, TextItems) {
    runItemCases({
        {"  apples  ", oneText, {{TextString("apples")}}},
        {"\"  apples, pears \"", oneText, {{TextString("  apples, pears ")}}},
        {"apples, pears", oneText, std::nullopt},  // two items to a one-item question
        {"", oneText, {{TextString()}}},
        {"   ", oneText, {{TextString()}}},
        {"\t\n rent", oneText, {{TextString("rent")}}},
        {"MiXed Case", oneText, {{TextString("MiXed Case")}}},
        {"\"open quote", oneText, {{TextString("open quote")}}},  // runs to the line's end
        {"\"quoted\"   ", oneText, {{TextString("quoted")}}},
        {"\"quoted\" x", oneText, std::nullopt},  // text behind the closing quote
        {"\"\"", oneText, {{TextString()}}},
        {"a \"b\" c", oneText, {{TextString("a \"b\" c")}}},  // a quote inside is kept
        {"\x01\xe1\xff", oneText, {{TextString("\x01\xe1\xff")}}},
    });
}

TEST(ReadItems, SeveralItems) {
    const std::vector<ItemKind> textAndNumber = {ItemKind::textItem, ItemKind::numberItem};
    runItemCases({
        {"rent, 12", textAndNumber, {{TextString("rent"), Single{12}}}},
        {"\"a, b\" , 7", textAndNumber, {{TextString("a, b"), Single{7}}}},
        {",", textAndNumber, {{TextString(), Single{0}}}},
        {"rent", textAndNumber, std::nullopt},  // too few items
        {"rent, 12, 3", textAndNumber, std::nullopt},
        {"\"rent\" 12", textAndNumber, std::nullopt},  // no comma between
    });
}

TEST(ReadItems, ConversionErrorsAreRaised) {
    struct ErrorCase {
        const char* line;
        int code;
    };
    const ErrorCase cases[] = {
        {"1e39", overflow},      // beyond the Single range
        {"5.5%", typeMismatch},  // "%" after a number with a fraction
    };
    for (const ErrorCase& errorCase : cases) {
        SCOPED_TRACE(errorCase.line);
        try {
            readItems(errorCase.line, oneNumber);
            ADD_FAILURE() << "no error raised";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.code(), errorCase.code);
        }
    }
}

// An entry on an empty screen from `row`; `above` is written on every row below the start first,
// so that the rows the entry passes over show it unchanged.
struct EntrySession {
    EntrySession(const std::vector<std::string>& pieces, int row, std::string_view above = {})
        : session(std::make_unique<TestConsole>(keyScript(pieces))) {
        console().setScreenMode(Console::graphicsMode);
        for (int fill = row + 1; fill <= Console::viewportRows && !above.empty(); ++fill) {
            console().locate(fill, 1);
            console().printText(above, PrintEnd::stay);
        }
        console().locate(row, 1);
    }

    Console& console() { return session->console; }

    std::unique_ptr<TestConsole> session;
};

TEST(PromptedEntry, AnswerFollowsThePrompt) {
    EntrySession session({"1250", enterKey}, 3);
    EXPECT_EQ(promptedNumber(session.console(), "SALARY"), Single{1250});
    EXPECT_EQ(screenRows(session.console(), 3, 4), "SALARY? 1250\n");
    EXPECT_EQ(session.console().cursorRow(), 4);
    EXPECT_EQ(session.console().cursorColumn(), 1);
}

TEST(PromptedEntry, EmptyPromptShowsOnlyTheQuestionMark) {
    EntrySession session({"rent", enterKey}, 3);
    EXPECT_EQ(promptedText(session.console(), ""), "rent");
    EXPECT_EQ(screenRows(session.console(), 3, 3), "? rent");
}

TEST(PromptedEntry, PromptIsWrittenWithoutTheFitRule) {
    // 20 characters from column 70 would take a new line first under the fit rule.
    EntrySession session({"x", enterKey}, 3);
    session.console().locate(3, 70);
    promptedText(session.console(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(screenRows(session.console(), 3, 4),
              std::string(69, ' ') + "ABCDEFGHIJK\nLMNOPQRST? x");
}

TEST(PromptedEntry, RedoLeavesTheNextRowAndAsksAgain) {
    EntrySession session({"abc", enterKey, "7", enterKey}, 26, "KEEP");
    EXPECT_EQ(promptedNumber(session.console(), "AMOUNT"), Single{7});
    // Rows 26-29 as they stood while the question waited again: the new line behind the valid
    // answer on row 29 has scrolled them up by one since.
    EXPECT_EQ(screenRows(session.console(), 25, 29),
              "AMOUNT? abc\n"
              "KEEP\n"
              "Redo from start\n"
              "AMOUNT? 7\n");
}

TEST(PromptedEntry, RedoFromTheBottomRowScrolls) {
    EntrySession session({"abc", enterKey, "abc", enterKey, "7", enterKey}, 26, "KEEP");
    EXPECT_EQ(promptedNumber(session.console(), "AMOUNT"), Single{7});
    // The second answer stands on row 29; each of the three new lines behind it scrolls, and so
    // does the one behind the valid answer.
    EXPECT_EQ(screenRows(session.console(), 22, 29),
              "AMOUNT? abc\n"
              "KEEP\n"
              "Redo from start\n"
              "AMOUNT? abc\n"
              "\n"
              "Redo from start\n"
              "AMOUNT? 7\n");
}

TEST(PromptedEntry, ConversionErrorsShowTheirMessage) {
    struct MessageCase {
        const char* answer;
        const char* message;
    };
    const MessageCase cases[] = {
        {"1e39", "Overflow"},
        {"5.5%", "Type mismatch"},
    };
    for (const MessageCase& messageCase : cases) {
        SCOPED_TRACE(messageCase.answer);
        EntrySession session({messageCase.answer, enterKey, "7", enterKey}, 10, "KEEP");
        EXPECT_EQ(promptedNumber(session.console(), "AMOUNT"), Single{7});
        EXPECT_EQ(screenRows(session.console(), 10, 15), std::string("AMOUNT? ") +
                                                             messageCase.answer + "\n" + "KEEP\n" +
                                                             messageCase.message + "\n" +
                                                             "Redo from start\n"
                                                             "AMOUNT? 7\n"
                                                             "KEEP");
    }
}

TEST(PromptedEntry, TextQuestions) {
    struct TextCase {
        std::vector<std::string> keys;
        TextString text;
        int redos;
    };
    const TextCase cases[] = {
        {{"  apples  ", enterKey}, "apples", 0},
        {{"\"  apples, pears \"", enterKey}, "  apples, pears ", 0},
        {{"apples, pears", enterKey, "pears", enterKey}, "pears", 1},
        {{enterKey}, "", 0},
        {{"   ", enterKey}, "", 0},
    };
    for (const TextCase& textCase : cases) {
        SCOPED_TRACE(textCase.text);
        EntrySession session(textCase.keys, 3);
        EXPECT_EQ(promptedText(session.console(), "DESCRIPTION"), textCase.text);
        EXPECT_EQ(session.console().rowText(5).starts_with("Redo from start"), textCase.redos == 1);
    }
}

TEST(PromptedEntry, EmptyNumberAnswerIsZero) {
    EntrySession session({enterKey}, 3);
    EXPECT_EQ(promptedNumber(session.console(), "WEEK (1 - 4)"), Single{0});
}

TEST(PromptedEntry, NewLineIsTakenFromTheRowTheCursorStandsOn) {
    // The answer runs from row 3 onto row 4; accepted with the cursor at its start on row 3, the
    // entry ends on row 4, over the rest of the typed text.
    EntrySession session({"abc" + std::string(85, ' '), homeKey, enterKey}, 3);
    EXPECT_EQ(promptedText(session.console(), ""), "abc");
    EXPECT_EQ(session.console().cursorRow(), 4);
    EXPECT_EQ(session.console().cursorColumn(), 1);
}

TEST(PromptedEntry, CtrlBreakRecordedBeforeTheEntry) {
    // Ctrl+Break pressed while the program polled elsewhere: the entry breaks as soon as it
    // waits for a key, with the prompt shown and the cursor behind it.
    ScriptStep ctrlBreak;
    ctrlBreak.presses = {keys::breakKey()};
    std::vector<ScriptStep> script = {ctrlBreak, press("5"), press(enterKey)};
    TestConsole session(script);
    session.console.setScreenMode(Console::graphicsMode);
    session.console.locate(3, 1);
    EXPECT_EQ(session.console.pollKey(), "");  // the menu's poll records the press
    EXPECT_THROW(promptedNumber(session.console, "SALARY"), BreakRequest);
    EXPECT_EQ(screenRows(session.console, 3, 3), "SALARY?");
    EXPECT_EQ(session.console.cursorColumn(), 9);
}

TEST(PromptedEntry, CtrlCEndsTheEntry) {
    EntrySession session({"12", homeKey, "\x03", "5", enterKey}, 3);
    EXPECT_THROW(promptedNumber(session.console(), "SALARY"), BreakRequest);
    EXPECT_EQ(screenRows(session.console(), 3, 4), "SALARY? 12\n");
    EXPECT_EQ(session.console().cursorColumn(), 11);
}

}  // namespace
}  // namespace quillfern::testing
