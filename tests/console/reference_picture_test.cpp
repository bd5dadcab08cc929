// The console's pixels against a plain picture of the screen. Whole sessions of the program (the
// random keys, the golden screens' sessions, the everyday ones and the help's pages) are played
// on a host that shows pixels and on one that does not, and after every drawing operation, or at
// every frame handed to the host, the console's surface must be the picture a plain painter
// makes: every cell written painted whole from the grid's character and colour, the lines pixel
// by pixel, the mark exclusive-ored into its cell at once, clears and scrolls over the whole
// picture. It keeps no record of which pixels are current, so whatever the console's record
// misses shows as a difference. The sessions seldom draw over lines or scroll them, so a long
// run of random drawing straight on a console does that too.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/drawing_observer.h"
#include "console_fixture.h"
#include "support/golden.h"
#include "support/session.h"

namespace quillfern::testing {
namespace {

// A DrawingObserver that repeats each reported operation on a picture of its own. Each override
// paints first and then calls operationDone, so a comparison sees the operation complete. The
// console is read only for the cells just written and, in check, for its surface; scrolls and
// marks work on what the picture already holds.
class ReferencePicture : public DrawingObserver {
  public:
    // With false nothing is compared until the owner calls check itself, as the tests do at each
    // frame.
    explicit ReferencePicture(bool checkEveryOperation)
        : checkEveryOperation_(checkEveryOperation) {}

    // Columns first to last are inclusive and count from 1, hence the - 1 in the pixel positions.
    // A glyph is stored as cellHeight runs of cellWidth pixels. The copy replaces the whole cell,
    // blanks included, so lines or a mark that were in it are gone from the picture.
    void cellsWritten(const Console& console, int row, int first, int last) override {
        for (int column = first; column <= last; ++column) {
            const Cell& cell = console.cell(row, column);
            const CellPixels glyph = glyphPixels(cell.character, cell.colour);
            for (int line = 0; line < Console::cellHeight; ++line) {
                std::copy_n(
                    &glyph[static_cast<std::size_t>(line * Console::cellWidth)], Console::cellWidth,
                    &at((column - 1) * Console::cellWidth, (row - 1) * Console::cellHeight + line));
            }
        }
        operationDone(console, "characters written on row " + std::to_string(row));
    }

    void rowsCleared(const Console& console, int first, int last) override {
        // The end is taken as the start of the last pixel line plus one width. Asking at() for the
        // line after it would index past the array when the last row is the bottom one.
        std::fill(&at(0, (first - 1) * Console::cellHeight),
                  &at(0, last * Console::cellHeight - 1) + Console::width, 0);
        operationDone(console, "rows cleared");
    }

    // Moves everything but the top row of the viewport up by one cell and zeroes the row that
    // opens at its end. Rows below the viewport are not touched.
    void viewportScrolled(const Console& console) override {
        constexpr int kept = (Console::viewportRows - 1) * Console::cellHeight;
        // The destination begins one cell row before the source, so a copy from front to back
        // reads each pixel before it is overwritten.
        std::copy_n(&at(0, Console::cellHeight), kept * Console::width, &at(0, 0));
        std::fill_n(&at(0, kept), Console::cellHeight * Console::width, 0);
        operationDone(console, "scroll");
    }

    // Expects ordered corners: with left > right or top > bottom the loops paint nothing. The
    // corners themselves may lie off the screen.
    void boxDrawn(const Console& console, int left, int top, int right, int bottom,
                  int colour) override {
        const auto value = static_cast<std::uint8_t>(colour);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                // The outline is judged on the unclipped corners, so a box cut by the screen's
                // edge gets no side there. With left = -4, the left side falls at x = -4 and is
                // skipped, and nothing is drawn down x = 0 in its place.
                const bool onOutline = y == top || y == bottom || x == left || x == right;
                if (onOutline && x >= 0 && x < Console::width && y >= 0 && y < Console::height) {
                    at(x, y) = value;
                }
            }
        }
        operationDone(console, "box");
    }

    // Exclusive or is its own inverse: the same call a second time restores the pixels, provided
    // the cell was not painted in between. That is how one override serves both showing and
    // removing a mark.
    void markExclusiveOred(const Console& console, CellPosition cell, MarkShape shape,
                           int colour) override {
        const int firstLine = shape == MarkShape::lowerHalf ? Console::cellHeight / 2 : 0;
        for (int line = firstLine; line < Console::cellHeight; ++line) {
            for (int x = 0; x < Console::cellWidth; ++x) {
                at((cell.column - 1) * Console::cellWidth + x,
                   (cell.row - 1) * Console::cellHeight + line) ^=
                    static_cast<std::uint8_t>(colour);
            }
        }
        operationDone(console, "mark");
    }

    // Compares the console's surface with the picture, keeping the first difference found.
    void check(const Console& console, const std::string& when) {
        // Counted before the early return, so checks() tells how often a comparison was asked for,
        // even after a difference has been found.
        ++checks_;
        // A wrong pixel tends to stay wrong through later operations, so only the first report
        // points near its cause.
        if (!difference_.empty()) return;
        const Console::Surface& surface = console.surface();
        const auto differs = std::mismatch(surface.begin(), surface.end(), picture_.begin());
        if (differs.first == surface.end()) return;
        // The offset runs along the pixel lines. With cells of 8 by 16 on a width of 640, offset
        // 10250 is x = 10, y = 16, which is cell 2,2 counted from 1.
        const auto offset = static_cast<int>(differs.first - surface.begin());
        const int x = offset % Console::width;
        const int y = offset / Console::width;
        difference_ = "after operation " + std::to_string(operations_) + " (" + when + "): pixel " +
                      std::to_string(x) + "," + std::to_string(y) + " of cell " +
                      std::to_string(y / Console::cellHeight + 1) + "," +
                      std::to_string(x / Console::cellWidth + 1) + " is " +
                      std::to_string(*differs.first) + ", the plain picture has " +
                      std::to_string(*differs.second);
    }

    int operations() const { return operations_; }
    int checks() const { return checks_; }
    const std::string& difference() const { return difference_; }

  private:
    // There is no range check: an x past the width would land on the next line, so callers must
    // clip first, as boxDrawn does.
    std::uint8_t& at(int x, int y) {
        return picture_[static_cast<std::size_t>(y * Console::width + x)];
    }

    void operationDone(const Console& console, const std::string& what) {
        ++operations_;
        if (checkEveryOperation_) check(console, what);
    }

    bool checkEveryOperation_;
    // Starts at 0 throughout, the same value that clears and scrolls fill with.
    Console::Surface picture_{};
    int operations_ = 0;
    int checks_ = 0;
    std::string difference_;
};

struct Played {
    const char* name;
    std::string keys;
};

std::vector<Played> sessionsToPlay() {
    std::vector<Played> sessions{
        {"the random keys", readFixture("soak/random_keys.txt")},
        {"the title, the menu and the exit", "{snap} {snap}0"},
        {"a new budget from the title's key",
         "1500{Enter}RENT{Enter}1{Enter}250{Enter}3{Enter}250{Enter}0{Enter}"
         "FOOD{Enter}2{Enter}75.5{Enter}0{Enter}{Enter}{snap}0{Enter}{snap}0"},
        // The help's pages scroll the viewport.
        {"the help's pages", " 9{Enter}{Enter}{Enter}{Enter}{Enter}0"},
    };
    for (const char* keys : everydaySessions) sessions.push_back({"an everyday session", keys});
    return sessions;
}

TEST(ReferencePicture, TheSurfaceIsThePlainPictureThroughWholeSessions) {
    for (const Played& session : sessionsToPlay()) {
        // Each session runs four times. Checking at every operation reads the surface after each
        // one; checking at frames lets several operations pile up before the surface is read,
        // which puts a different load on the console's record.
        for (const bool showsPixels : {true, false}) {
            for (const bool everyOperation : {true, false}) {
                SCOPED_TRACE(std::string(session.name) +
                             (showsPixels ? ", pixels shown" : ", no pixels shown") +
                             (everyOperation ? ", every operation" : ", every frame"));
                const std::filesystem::path directory = makeTemporaryDirectory();
                std::filesystem::copy_file(
                    std::filesystem::path(QUILLFERN_SOURCE_DIR) / "READAT.TXT",
                    directory / "READAT.TXT");
                ReferencePicture reference(everyOperation);
                SessionOptions options;
                options.keys = session.keys;
                options.directory = directory;
                options.printer = "/dev/null";
                options.showsPixels = showsPixels;
                options.drawingObserver = &reference;
                if (!everyOperation) {
                    // A difference found here names the last operation before the frame; the cause
                    // may be any operation since the previous check.
                    options.onPresent = [&reference](const Console& console, const HeadlessHost&) {
                        reference.check(console, "a frame");
                    };
                }
                const SessionResult result = runSession(options);
                std::filesystem::remove_all(directory);
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(reference.difference(), "");
                // An observer that was never called would also report no difference, so these two
                // counts prove that the session drew something and that comparisons took place.
                EXPECT_GT(reference.operations(), 20);
                EXPECT_GT(reference.checks(), 2);
            }
        }
    }
}

// The headless host handing the console the plain picture, and checking it at each frame when
// it is not checked at every operation.
class PictureHost : public HeadlessHost {
  public:
    // The reference is kept, not copied, so it must outlive the host.
    PictureHost(ReferencePicture& reference, bool showsPixels, bool checkFrames)
        : HeadlessHost({}, pictureOptions(showsPixels)),
          reference_(reference),
          checkFrames_(checkFrames) {}
    DrawingObserver* drawingObserver() override { return &reference_; }
    void present(const Console& console) override {
        // The base class handles the frame first, so the comparison sees the surface as it stands
        // after that.
        HeadlessHost::present(console);
        if (checkFrames_) reference_.check(console, "a frame");
    }

  private:
    // Static because it runs while the base class is being constructed, before this class's own
    // members exist.
    static HeadlessOptions pictureOptions(bool showsPixels) {
        HeadlessOptions options{ClockReading{}, false, {}};
        options.showsPixels = showsPixels;
        return options;
    }
    ReferencePicture& reference_;
    bool checkFrames_;
};

TEST(ReferencePicture, TheSurfaceIsThePlainPictureThroughRandomDrawing) {
    for (const bool showsPixels : {true, false}) {
        for (const bool everyOperation : {true, false}) {
            SCOPED_TRACE(std::string(showsPixels ? "pixels shown" : "no pixels shown") +
                         (everyOperation ? ", every operation" : ", every frame"));
            // Declared in this order so that the console is destroyed first, then the host it
            // uses, then the picture the host points to.
            ReferencePicture reference(everyOperation);
            PictureHost host(reference, showsPixels, !everyOperation);
            Console console(host, testFont());
            console.setScreenMode(Console::graphicsMode);
            // The fixed seed is set anew for each of the four combinations, so all of them play
            // the same drawing and a failure can be repeated with the same build.
            std::mt19937 random(2002);
            const auto between = [&random](int low, int high) {
                return std::uniform_int_distribution<int>(low, high)(random);
            };
            // Texts with blanks, a tab and letters, to be written over lines, the mark and
            // each other; boxes mostly small and near the text, now and then off the screen.
            const std::string letters = "  Qm#\tW_ ";
            for (int step = 0; step < 6000; ++step) {
                switch (between(0, 15)) {
                    case 0:
                    case 1:
                    case 2:
                    case 3: {
                        // Three times in sixteen the text is in colour 0, the value of a cleared
                        // pixel, so it must still erase what lies under it.
                        console.setColour(between(0, 15) < 3 ? 0 : between(1, 15));
                        console.locate(between(1, Console::rows), between(1, Console::columns));
                        std::string text(static_cast<std::size_t>(between(1, 12)), ' ');
                        for (char& c : text) {
                            c = letters[static_cast<std::size_t>(between(0, 9))];
                        }
                        const PrintEnd ends[] = {PrintEnd::stay, PrintEnd::newline, PrintEnd::zone};
                        console.printText(text, ends[between(0, 2)]);
                        break;
                    }
                    case 4:
                    case 5:
                    case 6: {
                        const int x = between(-4, Console::width + 3);
                        const int y = between(-4, Console::height + 3);
                        // The second corner may lie left of or above the first, so drawBox also
                        // gets its corners in reverse order.
                        console.drawBox(x, y, x + between(-30, 30), y + between(-40, 40),
                                        between(0, 15));
                        break;
                    }
                    case 7:
                        console.drawBox(between(-100, 700), between(-100, 600), between(-100, 700),
                                        between(-100, 600), between(0, 15));
                        break;
                    case 8:
                        console.setColour(between(0, 15));
                        console.locate(between(1, Console::rows), between(1, Console::columns));
                        console.showMark(between(0, 1) ? MarkShape::wholeCell
                                                       : MarkShape::lowerHalf);
                        break;
                    case 9:
                        console.removeMark();
                        break;
                    case 10:
                        // A new line from the last viewport row scrolls, so this case moves
                        // whatever lines, text and mark are on the screen.
                        console.locate(Console::viewportRows, between(1, Console::columns));
                        console.printText("", PrintEnd::newline);
                        break;
                    case 11:
                        if (between(0, 5) == 0) console.writeCharacter(12);
                        if (between(0, 20) == 0) console.clearScreen();
                        break;
                    case 12:
                    case 13:
                        console.present();
                        break;
                    default:
                        // Reads the surface at odd moments between frames, about once in 32 steps,
                        // so that drawing also continues from a surface that has just been asked
                        // for.
                        if (between(0, 3) == 0) (void)console.surface();
                }
            }
            // Covers the operations after the last frame, which the checks at frames would miss.
            reference.check(console, "the end");
            EXPECT_EQ(reference.difference(), "");
        }
    }
}

}  // namespace
}  // namespace quillfern::testing
