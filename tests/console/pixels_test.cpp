// What lands on the surface: opaque glyph cells, drawBox outlines with clipping, the line
// editor's exclusive-or mark going on and coming off, and the same pixels whenever the surface
// is read, since written characters are painted only then.
#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace quillfern::testing {
namespace {

using Glyphs = ConsoleTest;

TEST_F(Glyphs, ACellIsTheGlyphInTheColourOverBlack) {
    console().drawBox(8, 16, 15, 31, 12);  // the outline of cell (2, 2)
    console().drawBox(0, 20, 30, 27, 12);  // lines through it and its neighbours
    console().setColour(14);
    console().locate(2, 2);
    console().printText("A", PrintEnd::stay);
    EXPECT_EQ(cellPixels(console(), 2, 2), glyphPixels('A', 14));
    EXPECT_EQ(console().cell(2, 2).character, 'A');
    EXPECT_EQ(console().cell(2, 2).colour, 14);
    // The neighbours keep the lines that ran past the cell.
    EXPECT_EQ(pixelAt(console(), 7, 20), 12);
    // x 16 is the first pixel of column 3, just as x 7 above is the last of column 1: painting
    // must stop exactly at the edges of the cell, x 8 to 15.
    EXPECT_EQ(pixelAt(console(), 16, 27), 12);
}

// A blank is painted like any other character. Ten blanks from column 1 cover x 0 to 79, so the
// line goes black there and starts again at x 80, the first pixel of column 11.
TEST_F(Glyphs, ABlankErasesABoxLine) {
    console().drawBox(0, 8, 639, 8, 15);  // through the middle of row 1
    console().locate(1, 1);
    console().printText(std::string(10, ' '), PrintEnd::stay);
    for (int x = 0; x < 80; ++x) EXPECT_EQ(pixelAt(console(), x, 8), 0) << "x " << x;
    EXPECT_EQ(pixelAt(console(), 80, 8), 15);
    EXPECT_EQ(pixelAt(console(), 639, 8), 15);
}

// The wide W has strokes where the i has none. Those pixels must go back to black, which fails if
// the new glyph is laid over the old one.
TEST_F(Glyphs, OverwritingKeepsOnlyTheNewGlyph) {
    console().printText("W", PrintEnd::stay);
    console().locate(1, 1);
    console().setColour(2);
    console().printText("i", PrintEnd::stay);
    EXPECT_EQ(cellPixels(console(), 1, 1), glyphPixels('i', 2));
}

// Writing at column 80 of the last row must leave the cursor at the pending column 81. Wrapping at
// once would move the cursor and could scroll the Z away.
TEST_F(Glyphs, TheLastCellOfTheScreen) {
    console().locate(30, 80);
    console().printText("Z", PrintEnd::stay);
    EXPECT_EQ(cellPixels(console(), 30, 80), glyphPixels('Z', 15));
    EXPECT_EQ(console().cursorColumn(), 81);
}

// ---- drawBox
// -------------------------------------------------------------------------------------

// Every pixel of the surface with the colour, as the coordinates in a set-like string, for small
// boxes near the origin.
std::string litPixels(const Console& console, int colour) {
    // The scan runs row by row from the top and left to right within a row. Expected strings must
    // list their pixels in that order, as "x,y" with a blank after each one, the last included.
    std::string pixels;
    for (int y = 0; y < Console::height; ++y) {
        for (int x = 0; x < Console::width; ++x) {
            if (pixelAt(console, x, y) == colour) {
                pixels += std::to_string(x) + "," + std::to_string(y) + " ";
            }
        }
    }
    return pixels;
}

using DrawBox = ConsoleTest;

// The pixel 2,2 is absent from the expected list: the box is an outline and its inside stays
// unlit.
TEST_F(DrawBox, AnOutlineWithItsCorners) {
    console().drawBox(1, 1, 3, 3, 9);
    EXPECT_EQ(litPixels(console(), 9), "1,1 2,1 3,1 1,2 3,2 1,3 2,3 3,3 ");
}

// The first corner may be any of the four. One order gives the expected picture, and each order
// listed must then reproduce it.
TEST_F(DrawBox, CornersInEitherOrder) {
    const int corners[][4] = {{2, 5, 6, 1}, {6, 1, 2, 5}, {6, 5, 2, 1}, {2, 1, 6, 5}};
    console().drawBox(2, 1, 6, 5, 9);
    const std::string expected = litPixels(console(), 9);
    for (const auto& box : corners) {
        SCOPED_TRACE(::testing::Message()
                     << box[0] << "," << box[1] << " " << box[2] << "," << box[3]);
        // Without clearing, the pixels of the previous box would still be lit and would hide an
        // edge that this order fails to draw.
        console().clearScreen();
        console().drawBox(box[0], box[1], box[2], box[3], 9);
        EXPECT_EQ(litPixels(console(), 9), expected);
    }
}

// When two corners share a coordinate, opposite edges fall on the same pixels. Those must stay lit
// after being drawn twice, so the edges have to be set, not exclusive-ored.
TEST_F(DrawBox, DegenerateBoxes) {
    struct Case {
        int x1, y1, x2, y2;
        const char* pixels;
    } cases[] = {
        {4, 2, 4, 2, "4,2 "},
        {1, 2, 3, 2, "1,2 2,2 3,2 "},
        {1, 0, 1, 2, "1,0 1,1 1,2 "},
    };
    for (const Case& item : cases) {
        console().clearScreen();
        console().drawBox(item.x1, item.y1, item.x2, item.y2, 13);
        EXPECT_EQ(litPixels(console(), 13), item.pixels);
    }
}

// Each edge is cut at the border, not moved onto it. For the first box the left and top edges at
// -5 vanish, while the right edge keeps y 0 to 2 and the bottom edge x 0 to 2.
TEST_F(DrawBox, ClipsToTheSurface) {
    console().drawBox(-5, -5, 2, 2, 11);  // only the right and bottom edges are on the surface
    EXPECT_EQ(litPixels(console(), 11), "2,0 2,1 0,2 1,2 2,2 ");

    console().clearScreen();
    // Here the top and left edges survive. Pixel 639,478 must stay dark, because the right edge
    // belongs at x 700 and is dropped, not pulled in to 639.
    console().drawBox(637, 477, 700, 900, 11);
    EXPECT_EQ(litPixels(console(), 11), "637,477 638,477 639,477 637,478 637,479 ");

    console().clearScreen();
    console().drawBox(-100, -100, 1000, 1000, 11);  // all four edges off the surface
    EXPECT_EQ(console().surface(), Console::Surface{});
    // This box lies wholly to the right, with its y values in range. An x of 700 that went
    // unchecked into a row-by-row index would light x 60 one row further down.
    console().drawBox(700, 10, 800, 20, 11);
    EXPECT_EQ(console().surface(), Console::Surface{});
}

// The text lies at x 8 to 23 and y 16 to 31, well inside the box. Drawing in colour 10 must not
// change the current colour 4, move the cursor from column 4, where printing left it, or touch the
// characters in the grid.
TEST_F(DrawBox, LeavesTheInsideTheCursorAndTheGrid) {
    console().setColour(4);
    console().locate(2, 2);
    console().printText("in", PrintEnd::stay);
    const CellPixels inside = cellPixels(console(), 2, 2);
    console().drawBox(0, 0, 100, 100, 10);
    EXPECT_EQ(cellPixels(console(), 2, 2), inside);
    EXPECT_EQ(console().cursorRow(), 2);
    EXPECT_EQ(console().cursorColumn(), 4);
    EXPECT_EQ(console().colour(), 4);
    EXPECT_EQ(screenRows(console(), 1, 2), "\n in");
}

// ---- The mark
// ------------------------------------------------------------------------------------

CellPixels exclusiveOr(CellPixels pixels, int colour, int firstLine) {
    // The pixels came in by value, so the caller's copy stays as it was. A firstLine of 0 covers
    // the whole cell and 8 its lower half. Applying the same colour twice gives back the start: 7
    // ^ 3 is 4, and 4 ^ 3 is 7.
    for (int line = firstLine; line < Console::cellHeight; ++line) {
        for (int x = 0; x < Console::cellWidth; ++x) {
            pixels[static_cast<std::size_t>(line * Console::cellWidth + x)] ^=
                static_cast<std::uint8_t>(colour);
        }
    }
    return pixels;
}

using Mark = ConsoleTest;

TEST_F(Mark, OnAndOffRestoresThePixels) {
    struct Case {
        const char* name;
        MarkShape shape;
        int firstLine;
    } cases[] = {{"whole cell", MarkShape::wholeCell, 0}, {"lower half", MarkShape::lowerHalf, 8}};
    console().setColour(7);
    console().locate(4, 10);
    console().printText("g", PrintEnd::stay);
    console().drawBox(72, 50, 79, 50, 12);  // a line through the cell, which the mark keeps
    console().setColour(3);
    // Printing moved the cursor on to column 11. The mark is shown at the cursor, so it has to go
    // back first.
    console().locate(4, 10);
    const CellPixels original = cellPixels(console(), 4, 10);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        console().showMark(item.shape);
        EXPECT_EQ(cellPixels(console(), 4, 10), exclusiveOr(original, 3, item.firstLine));
        ASSERT_TRUE(console().markedCell().has_value());
        EXPECT_EQ(console().markedCell()->row, 4);
        EXPECT_EQ(console().markedCell()->column, 10);
        // The mark changes pixels and not the grid: the cell still holds its character.
        EXPECT_EQ(console().cell(4, 10).character, 'g');

        // Removal also prepares the next shape, which is compared with the same original pixels.
        console().removeMark();
        EXPECT_EQ(cellPixels(console(), 4, 10), original);
        EXPECT_FALSE(console().markedCell().has_value());
    }
}

// The colour in use when the mark was shown has to be remembered. Removing it with the current
// colour 9 would leave 5 ^ 9 = 12 all over the black cell.
TEST_F(Mark, RemovedInTheColourItWasShownIn) {
    const CellPixels original = cellPixels(console(), 1, 1);
    console().setColour(5);
    console().showMark(MarkShape::wholeCell);
    console().setColour(9);
    console().removeMark();
    EXPECT_EQ(cellPixels(console(), 1, 1), original);
}

// Six characters from column 75 fill the row and leave the cursor pending past column 80. No cell
// exists there, so the mark goes on the last one written.
TEST_F(Mark, InThePendingColumnMarksColumn80) {
    console().locate(6, 75);
    console().printText("abcdef", PrintEnd::stay);
    const CellPixels original = cellPixels(console(), 6, 80);
    console().showMark(MarkShape::wholeCell);
    EXPECT_EQ(console().markedCell()->column, 80);
    EXPECT_EQ(cellPixels(console(), 6, 80), exclusiveOr(original, 15, 0));
    console().removeMark();
    EXPECT_EQ(cellPixels(console(), 6, 80), original);
}

// At most one mark is shown at a time: showing it elsewhere first takes the old one off. The
// second removal must do nothing, since another exclusive-or would bring the mark back.
TEST_F(Mark, ShowingAgainMovesTheMark) {
    console().locate(3, 3);
    console().showMark(MarkShape::wholeCell);
    console().locate(3, 4);
    console().showMark(MarkShape::lowerHalf);
    EXPECT_EQ(cellPixels(console(), 3, 3), CellPixels{}) << "the first mark is gone";
    EXPECT_EQ(console().markedCell()->column, 4);
    console().removeMark();
    console().removeMark();  // nothing left to remove
    EXPECT_EQ(console().surface(), Console::Surface{});
}

// Whatever is drawn over the shown mark, or moves it, is exclusive-ored with the mark's colour
// when it is removed, as the pixels under it are: the mark is drawn over the screen, not kept
// apart from it. Each case read at every step too, which paints the marked cell before anything
// else touches it.
TEST(MarkUnderOtherDrawing, IsRemovedByExclusiveOrFromWhateverTheCellNowHolds) {
    constexpr int markColour = 11;
    // A cell of black pixels but for pixel row `line`, in `colour`.
    const auto lineOf = [](int line, int colour) {
        CellPixels pixels{};
        std::fill_n(pixels.begin() + line * Console::cellWidth, Console::cellWidth,
                    static_cast<std::uint8_t>(colour));
        return pixels;
    };
    struct Case {
        const char* name;
        MarkShape shape;
        std::function<void(Console&)> drawing;
        int row;  // the cell looked at afterwards, in column 3
        CellPixels expected;
    } cases[] = {
        {"a box line across it", MarkShape::wholeCell,
         [](Console& c) { c.drawBox(16, 20, 23, 20, 12); }, 2, lineOf(4, 12 ^ markColour)},
        {"a box line across the half it covers", MarkShape::lowerHalf,
         [](Console& c) { c.drawBox(16, 28, 23, 28, 12); }, 2, lineOf(12, 12 ^ markColour)},
        {"a box line across the half it leaves", MarkShape::lowerHalf,
         [](Console& c) { c.drawBox(16, 20, 23, 20, 12); }, 2, lineOf(4, 12)},
        {"a character over it", MarkShape::wholeCell,
         [](Console& c) {
             // A colour other than the mark's tells the two apart. The glyph replaces the marked
             // pixels, so removal leaves its strokes at 5 ^ 11 = 14 and its background at 11.
             c.setColour(5);
             c.printText("Q", PrintEnd::stay);
         },
         2, exclusiveOr(glyphPixels('Q', 5), markColour, 0)},
        {"a form feed", MarkShape::lowerHalf, [](Console& c) { c.writeCharacter(12); }, 2,
         exclusiveOr(CellPixels{}, markColour, 8)},
        // The mark's pixels go up with its row; the cell it was shown on is exclusive-ored.
        {"a scroll, the row it was on", MarkShape::wholeCell,
         [](Console& c) {
             // A new line on the last viewport row scrolls. Row 2 receives the black row from
             // below, and removal at the remembered cell then puts the mark's colour on it.
             c.locate(Console::viewportRows, 1);
             c.newLine();
         },
         2, exclusiveOr(CellPixels{}, markColour, 0)},
        {"a scroll, the row above", MarkShape::wholeCell,
         [](Console& c) {
             // The same scroll seen from row 1: the marked pixels arrived there, and removal does
             // not follow them, so they stay.
             c.locate(Console::viewportRows, 1);
             c.newLine();
         },
         1, exclusiveOr(CellPixels{}, markColour, 0)},
    };
    for (const bool readAtEveryStep : {false, true}) {
        for (const Case& item : cases) {
            SCOPED_TRACE(std::string(item.name) + (readAtEveryStep ? ", read at every step" : ""));
            // Each run needs its own console, because these drawings leave mark-coloured pixels
            // behind after the removal.
            TestConsole session;
            Console& console = session.console;
            console.setScreenMode(Console::graphicsMode);
            console.setColour(markColour);
            console.locate(2, 3);
            console.showMark(item.shape);
            // The result is thrown away; the call is made for its side effect of painting the
            // characters written so far.
            if (readAtEveryStep) (void)console.surface();
            item.drawing(console);
            if (readAtEveryStep) (void)console.surface();
            console.removeMark();
            EXPECT_EQ(cellPixels(console, item.row, 3), item.expected);
        }
    }
}

// ---- Painted when read
// -------------------------------------------------------------------------------------

// Each step sequence drawn twice: once reading the surface after every step, so that each
// character is painted as it is written, and once reading it only at the end. The pictures, the
// grids and the changed cells of the frame must be the same.
TEST(PaintedWhenRead, TheSurfaceIsTheSameReadAtEveryStepOrOnlyAtTheEnd) {
    using Step = std::function<void(Console&)>;
    // The returned step runs long after this call has ended, so it captures the text and numbers
    // by copy. References to the parameters would dangle.
    const auto write = [](int row, int column, std::string text, int colour) -> Step {
        return [=](Console& c) {
            c.setColour(colour);
            c.locate(row, column);
            c.printText(text, PrintEnd::stay);
        };
    };
    const Step clear = [](Console& c) { c.clearScreen(); };
    // The 14 letters written on row 2 cover x 0 to 111. Of this box, only the sides at x 4 and 100
    // cross that row, through columns 1 and 13; the top lies in row 1 and the bottom in row 3.
    const Step box = [](Console& c) { c.drawBox(4, 10, 100, 40, 12); };
    // Black over text erases parts of the glyphs. Were the waiting characters painted after the
    // box, they would come out whole.
    const Step blackBox = [](Console& c) { c.drawBox(4, 10, 100, 40, 0); };
    const Step mark = [](Console& c) {
        c.locate(2, 3);
        c.showMark(MarkShape::lowerHalf);
    };
    const Step unmark = [](Console& c) { c.removeMark(); };
    // Its top line crosses the mark's cell, 2,3, and its left side runs down through it.
    const Step boxThroughTheMark = [](Console& c) { c.drawBox(18, 20, 200, 100, 12); };
    const Step scroll = [](Console& c) {
        c.locate(Console::viewportRows, 1);
        c.printText("", PrintEnd::newline);
    };
    const Step formFeed = [](Console& c) { c.writeCharacter(12); };
    // Paints what was written so far in both consoles, leaving pixels that a later clear or
    // scroll must not let through.
    const Step read = [](Console& c) { (void)c.surface(); };
    // Several cases leave the grid as it was while the pixels differ. Writing the same text again
    // over a box, for instance, changes no character or colour, yet the cells must be painted anew
    // to cover the box's lines.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"text, cleared, written again", {write(2, 1, "abc", 14), clear, write(2, 1, "abc", 14)}},
        {"a box over written text", {write(2, 1, "ABCDEFGHIJKLMN", 10), box}},
        {"text over a box", {box, write(2, 1, "ABCDEFGHIJKLMN", 10)}},
        {"the same text over a box",
         {write(2, 1, "ABCDEFGHIJKLMN", 10), box, write(2, 1, "ABCDEFGHIJKLMN", 10)}},
        {"a black box over text", {write(2, 1, "ABCDEFGHIJKLMN", 10), blackBox}},
        {"a box, cleared, text", {box, clear, write(2, 1, "ABCDEFGHIJKLMN", 9)}},
        {"text cleared, then a box", {write(2, 1, "ABCDEFGHIJKLMN", 9), clear, box}},
        {"the mark over written text", {write(2, 1, "ABCD", 11), mark}},
        {"the mark on and off", {write(2, 1, "ABCD", 11), mark, unmark}},
        {"text under the mark", {mark, write(2, 3, "Q", 5), unmark}},
        {"text over the mark, cleared", {mark, write(2, 3, "Q", 5), clear, unmark}},
        {"a scroll of written text",
         {write(1, 1, "top", 3), write(Console::viewportRows, 1, "bottom", 4), scroll}},
        {"a scroll of a box and text", {box, write(3, 5, "xyz", 6), scroll, scroll}},
        {"a scroll of text over a box", {box, write(2, 1, "ABCDEFGHIJKLMN", 10), scroll}},
        {"a scroll of the mark", {write(2, 1, "ABCD", 11), mark, scroll, unmark}},
        {"a box over the mark", {write(2, 1, "ABCD", 11), mark, boxThroughTheMark}},
        {"a box over the mark, removed",
         {write(2, 1, "ABCD", 11), mark, boxThroughTheMark, unmark}},
        {"the mark over a box", {boxThroughTheMark, mark}},
        {"the mark over a box, removed", {boxThroughTheMark, mark, unmark}},
        {"the mark on a box, written over", {boxThroughTheMark, mark, write(2, 3, "Q", 5), unmark}},
        {"a form feed under the mark", {write(2, 1, "ABCD", 11), mark, formFeed, unmark}},
        {"a form feed under the mark on a box", {boxThroughTheMark, mark, formFeed, unmark}},
        {"text after a scroll", {write(3, 1, "ABCD", 11), scroll, write(2, 2, "B", 11)}},
        {"painted text cleared, then a scroll", {write(2, 1, "ABCD", 11), read, formFeed, scroll}},
        {"painted text scrolled twice", {write(3, 1, "ABCD", 11), read, scroll, read, scroll}},
        {"a form feed keeps row 30",
         {write(Console::rows, 1, "kept", 13), write(5, 5, "gone", 13), formFeed}},
        {"a colour change alone", {write(7, 7, "same", 2), write(7, 7, "same", 3)}},
        {"a text wrapping over a box",
         {box, write(2, 1, std::string(100, 'w'), 10), write(3, 70, "\tand\ta tab", 11)}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        TestConsole everyStep;
        TestConsole atTheEnd;
        everyStep.console.setScreenMode(Console::graphicsMode);
        atTheEnd.console.setScreenMode(Console::graphicsMode);
        // Both consoles present once before the first step, so they start from the same state and
        // a difference in changed cells can come only from the steps and the readings.
        everyStep.console.present();
        atTheEnd.console.present();
        for (const Step& step : item.steps) {
            step(everyStep.console);
            (void)everyStep.console.surface();
            step(atTheEnd.console);
        }
        // Except in the cases with a read step, this is the test's first reading of the second
        // console, which paints all that is still waiting. A plain true-or-false check also keeps
        // a failure from printing whole surfaces.
        EXPECT_TRUE(atTheEnd.console.surface() == everyStep.console.surface());
        EXPECT_TRUE(atTheEnd.console.grid() == everyStep.console.grid());
        // Rows and columns count from 1. Each cell is compared on its own, so a failure names the
        // cell whose change was missed or wrongly reported.
        for (int row = 1; row <= Console::rows; ++row) {
            for (int column = 1; column <= Console::columns; ++column) {
                EXPECT_EQ(atTheEnd.console.changedCells().contains(row, column),
                          everyStep.console.changedCells().contains(row, column))
                    << "cell " << row << "," << column;
            }
        }
    }
}

TEST(PaintedWhenRead, AWrittenCellIsItsGlyphOnceRead) {
    TestConsole session;
    Console& console = session.console;
    console.setScreenMode(Console::graphicsMode);
    // The outline runs along the border of the surface and so through the two corner cells written
    // below, whose glyphs must cover it. Cell (15, 40) has no line through it.
    console.drawBox(0, 0, 639, 479, 9);
    console.setColour(6);
    console.locate(1, 1);
    console.printText("Q", PrintEnd::stay);
    console.locate(30, 80);
    console.printText("Z", PrintEnd::stay);
    console.locate(15, 40);
    console.printText("m", PrintEnd::stay);
    // All three characters were written before this first reading, so cells far apart must all be
    // waiting and then be painted in their own places.
    EXPECT_EQ(cellPixels(console, 1, 1), glyphPixels('Q', 6));
    EXPECT_EQ(cellPixels(console, 30, 80), glyphPixels('Z', 6));
    EXPECT_EQ(cellPixels(console, 15, 40), glyphPixels('m', 6));
    // Clearing must also remove pixels already painted by the readings above, together with what
    // is left of the outline.
    console.clearScreen();
    EXPECT_EQ(console.surface(), Console::Surface{});
}

}  // namespace
}  // namespace quillfern::testing
