// The printer's placement rules, measured in printer columns: what each character does to the
// column, the line end sent once, the wrap at 80, the fit rule and the print zones; and when the
// device is opened, kept and closed, and what a failing device leaves behind.
#include "files/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_printer.h"
#include "support/raised_error.h"

namespace quillfern {
namespace {

using testing::errorRaisedBy;
using testing::FakePrinterPort;

std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}
std::string letters(int count) {
    return std::string(static_cast<std::size_t>(count), 'D');
}

struct Item {
    std::string text;
    PrintEnd end;
};

struct PlacementCase {
    const char* name;
    std::vector<Item> items;
    std::string expected;
    int column;
};

void expectPlacements(const std::vector<PlacementCase>& cases) {
    for (const PlacementCase& placement : cases) {
        FakePrinterPort port;
        Printer printer(port);
        for (const Item& item : placement.items) printer.printerText(item.text, item.end);
        EXPECT_EQ(port.state.bytes, placement.expected) << placement.name;
        EXPECT_EQ(printer.column(), placement.column) << placement.name;
    }
}

TEST(PrinterCharacters, ColumnAndLineEnds) {
    expectPlacements({
        {"printable", {{"AB", PrintEnd::stay}}, "AB", 2},
        {"code page 437 bytes count", {{"\xC4\xC4\xC4", PrintEnd::stay}}, "\xC4\xC4\xC4", 3},
        {"CR sends its LF and resets", {{"AB\rC", PrintEnd::stay}}, "AB\r\nC", 1},
        // The text's own LF after a CR is the one the CR already sent.
        {"CR LF in a text is one line end", {{"AB\r\nC", PrintEnd::stay}}, "AB\r\nC", 1},
        {"a lone LF is sent, column kept", {{"AB\nC", PrintEnd::stay}}, "AB\nC", 3},
        {"backspace takes one away", {{"AB\bC", PrintEnd::stay}}, "AB\bC", 2},
        {"backspace at column 0", {{"\bA", PrintEnd::stay}}, "\bA", 1},
        {"other control codes",
         {{"\x1b"
           "E\x07",
           PrintEnd::stay}},
         "\x1b"
         "E\x07",
         1},
        {"newline is CR LF once", {{"AB", PrintEnd::newline}}, "AB\r\n", 0},
        {"empty item with newline",
         {{"", PrintEnd::newline}, {"", PrintEnd::newline}},
         "\r\n\r\n",
         0},
        {"a text ending in CR, then newline", {{"AB\r", PrintEnd::newline}}, "AB\r\n\r\n", 0},
    });
}

TEST(PrinterCharacters, WrapAtEighty) {
    expectPlacements({
        {"80 characters end their line", {{letters(80), PrintEnd::stay}}, letters(80) + "\r\n", 0},
        {"the 81st starts the next line",
         {{letters(81), PrintEnd::stay}},
         letters(80) + "\r\n" + "D",
         1},
        {"161 characters",
         {{letters(161), PrintEnd::stay}},
         letters(80) + "\r\n" + letters(80) + "\r\n" + "D",
         1},
        // The line ended by itself; the newline then ends an empty one.
        {"80 characters and newline",
         {{letters(80), PrintEnd::newline}},
         letters(80) + "\r\n\r\n",
         0},
        {"80 characters and zone",
         {{letters(80), PrintEnd::zone}},
         letters(80) + "\r\n" + blanks(14),
         14},
        {"a CR inside resets the count",
         {{letters(50) + "\r" + letters(50), PrintEnd::stay}},
         letters(50) + "\r\n" + letters(50),
         50},
    });
}

TEST(PrinterItems, FitRule) {
    expectPlacements({
        // At column 70 ten more characters fit exactly; the line then ends by itself.
        {"fits exactly",
         {{letters(70), PrintEnd::stay}, {"0123456789", PrintEnd::stay}},
         letters(70) + "0123456789\r\n",
         0},
        {"one too many",
         {{letters(70), PrintEnd::stay}, {"0123456789X", PrintEnd::stay}},
         letters(70) + "\r\n0123456789X",
         11},
        {"longer than a line, at column 1",
         {{"X", PrintEnd::stay}, {letters(80), PrintEnd::stay}},
         "X\r\n" + letters(80) + "\r\n",
         0},
        {"longer than a line, at column 0",
         {{letters(90), PrintEnd::stay}},
         letters(80) + "\r\n" + letters(10),
         10},
        {"an empty item always fits",
         {{letters(79), PrintEnd::stay}, {"", PrintEnd::stay}},
         letters(79),
         79},
    });
}

TEST(PrinterItems, Zones) {
    expectPlacements({
        {"from column 0: a whole zone", {{"", PrintEnd::zone}}, blanks(14), 14},
        {"to the next zone start", {{"ABC", PrintEnd::zone}}, "ABC" + blanks(11), 14},
        {"an item ending at a zone start",
         {{letters(14), PrintEnd::zone}},
         letters(14) + blanks(14),
         28},
        // 55 mod 14 = 13: one blank to 56, and 56 + 14 still fits in 80.
        {"ending at 55", {{letters(55), PrintEnd::zone}}, letters(55) + " ", 56},
        // At 56, s = 14 and 14 + 14 > 80 - 56: no zone starts at 70.
        {"ending at 56", {{letters(56), PrintEnd::zone}}, letters(56) + "\r\n", 0},
        // 66 mod 14 = 10: s = 4, and 4 + 14 > 14.
        {"ending at 66", {{letters(66), PrintEnd::zone}}, letters(66) + "\r\n", 0},
        {"the heading's four zones",
         {{"", PrintEnd::zone},
          {"WEEK1", PrintEnd::zone},
          {"WEEK2", PrintEnd::zone},
          {"WEEK3", PrintEnd::zone},
          {"WEEK4", PrintEnd::newline}},
         blanks(14) + "WEEK1" + blanks(9) + "WEEK2" + blanks(9) + "WEEK3" + blanks(9) + "WEEK4\r\n",
         0},
    });
}

TEST(PrinterItems, NumberIsFreeFormAndOneBlank) {
    FakePrinterPort port;
    Printer printer(port);
    printer.printerText("SALARY", PrintEnd::zone);
    printer.printerNumber(500, PrintEnd::zone);
    printer.printerNumber(-3, PrintEnd::zone);
    printer.printerNumber(0.5f, PrintEnd::newline);
    EXPECT_EQ(port.state.bytes,
              "SALARY" + blanks(8) + " 500 " + blanks(9) + "-3 " + blanks(11) + " .5 \r\n");
}

TEST(PrinterItems, NumberAndItsBlankFitAsOneItem) {
    FakePrinterPort port;
    Printer printer(port);
    // " 12345 " is 7 characters; at column 74 only 6 are left, so the number starts a new line
    // rather than leaving its blank to the wrap.
    printer.printerText(letters(74), PrintEnd::stay);
    printer.printerNumber(12345, PrintEnd::stay);
    EXPECT_EQ(port.state.bytes, letters(74) + "\r\n 12345 ");
    EXPECT_EQ(printer.column(), 7);
}

TEST(PrinterDevice, OpenedByTheFirstCharacterAndKept) {
    FakePrinterPort port;
    Printer printer(port);
    printer.printerText("", PrintEnd::stay);
    EXPECT_FALSE(printer.isOpen());
    EXPECT_EQ(port.state.opens, 0);

    printer.printerText("", PrintEnd::zone);
    printer.printerText("A", PrintEnd::newline);
    printer.endOfJob();
    printer.printerText("B", PrintEnd::newline);
    EXPECT_EQ(port.state.opens, 1);
    EXPECT_EQ(port.state.jobs, 1);

    printer.closeAtEnd();
    printer.closeAtEnd();
    EXPECT_EQ(port.state.closes, 1);
    EXPECT_FALSE(printer.isOpen());
}

TEST(PrinterDevice, NeverOpenedIsNeitherEndedNorClosed) {
    FakePrinterPort port;
    Printer printer(port);
    printer.endOfJob();
    printer.closeAtEnd();
    EXPECT_EQ(port.state.jobs, 0);
    EXPECT_EQ(port.state.closes, 0);
}

TEST(PrinterDevice, RefusedOpenIsTriedAgainByTheNextCharacter) {
    FakePrinterPort port;
    port.state.openFailure = deviceUnavailable;
    Printer printer(port);
    const CallSite site = CallSite::current();
    const auto error = errorRaisedBy([&] { printer.printerText("A", PrintEnd::stay, site); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->code(), deviceUnavailable);
    // The location is that of the print, not of the printer's inside.
    EXPECT_EQ(error->site().line(), site.line());
    EXPECT_EQ(printer.column(), 0);
    EXPECT_FALSE(printer.isOpen());

    port.state.openFailure.reset();
    printer.printerText("A", PrintEnd::stay);
    EXPECT_EQ(port.state.bytes, "A");
    EXPECT_EQ(port.state.opens, 1);
}

TEST(PrinterDevice, FailedCharacterIsNotCounted) {
    FakePrinterPort port;
    port.state.sendFailure = outOfPaper;
    port.state.failFromByte = 3;
    Printer printer(port);
    const auto error = errorRaisedBy([&] { printer.printerText("ABCDE", PrintEnd::stay); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_EQ(error->code(), outOfPaper);
    EXPECT_EQ(port.state.bytes, "ABC");
    EXPECT_EQ(printer.column(), 3);

    // The device stays open and the line goes on where the paper stopped.
    port.state.sendFailure.reset();
    printer.printerText("X", PrintEnd::newline);
    EXPECT_EQ(port.state.bytes, "ABCX\r\n");
    EXPECT_EQ(port.state.opens, 1);
}

TEST(PrinterDevice, FailedWrapLeavesTheLineToEndLater) {
    FakePrinterPort port;
    port.state.sendFailure = deviceTimeout;
    port.state.failFromByte = 80;  // the 80th character goes out, its line end does not
    Printer printer(port);
    EXPECT_THROW(printer.printerText(letters(80), PrintEnd::stay), RunTimeError);
    EXPECT_EQ(printer.column(), 80);

    port.state.sendFailure.reset();
    printer.printerText("", PrintEnd::zone);
    // At column 80 no zone fits: the line is ended now, and nothing more is sent.
    EXPECT_EQ(port.state.bytes, letters(80) + "\r\n");
    EXPECT_EQ(printer.column(), 0);
}

}  // namespace
}  // namespace quillfern
