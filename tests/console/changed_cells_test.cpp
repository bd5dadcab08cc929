// Which cells the console reports as changed to the back end at each frame, and that a frame is
// handed over only when a cell really changed: a table of changes against the cells they touch,
// and whole sessions checked frame by frame against the frame shown before.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console_fixture.h"
#include "support/session.h"

namespace quillfern::testing {
namespace {

// The cells of a set as "row:first-last" runs in reading order, e.g. "1:1-3 2:1-3".
std::string describe(const CellSet& cells) {
    std::string text;
    for (int row = 1; row <= Console::rows; ++row) {
        for (int column = 1; column <= Console::columns; ++column) {
            if (!cells.contains(row, column)) continue;
            int last = column;
            while (last < Console::columns && cells.contains(row, last + 1)) ++last;
            if (!text.empty()) text += ' ';
            text += std::to_string(row) + ':' + std::to_string(column) + '-' + std::to_string(last);
            // The loop's own step goes on to last + 1, which is known to be unchanged or past the
            // row's end, so each run is written once. A single cell comes out as a run of one,
            // "3:5-5".
            column = last;
        }
    }
    return text;
}

// The headless host, keeping the changed cells of each frame it is handed.
class RecordingHost : public HeadlessHost {
  public:
    RecordingHost() : HeadlessHost({}, HeadlessOptions{ClockReading{}, false, {}}) {}
    void present(const Console& console) override {
        // The set must be turned into text during the call: the console empties it once the frame
        // is presented, so a reference kept for later would show nothing.
        frames.push_back(describe(console.changedCells()));
        HeadlessHost::present(console);
    }
    std::vector<std::string> frames;
};

// Leaves the cursor right behind the text. Ending with a new line instead would scroll the screen
// after a text on row 29, and the cells set up before it would move.
void text(Console& console, int row, int column, const std::string& item, int colour = 15) {
    console.setColour(colour);
    console.locate(row, column);
    console.printText(item, PrintEnd::stay);
}

// Each case presents its `before` drawing, makes one change and compares what the next present
// hands over. Box corners are pixels counted from 0 and a cell is 8 by 16, so the tall box from
// (100, 8) to (300, 40) has its sides in columns 100 / 8 + 1 = 13 and 300 / 8 + 1 = 38, rounded
// down, and reaches from row 1 to row 3. Row 2 holds nothing but the two sides, hence its two
// separate runs.
TEST(ChangedCells, EachChangeReportsTheCellsItTouched) {
    using Step = std::function<void(Console&)>;
    const Step nothing = [](Console&) {};
    struct Case {
        const char* name;
        Step before;  // drawn and presented first
        Step change;
        const char* changed;  // "" when no frame is to be presented
    } cases[] = {
        {"a character", nothing, [](Console& c) { text(c, 3, 5, "x"); }, "3:5-5"},
        {"the same character again", [](Console& c) { text(c, 3, 5, "x"); },
         [](Console& c) { text(c, 3, 5, "x"); }, ""},
        {"the same character in another colour", [](Console& c) { text(c, 3, 5, "x"); },
         [](Console& c) { text(c, 3, 5, "x", 4); }, "3:5-5"},
        {"a blank in colour 0 over a blank", nothing, [](Console& c) { text(c, 3, 5, " ", 0); },
         ""},
        // No pixel differs, but the colour kept for the cell does.
        {"a blank in colour 7 over a blank", nothing, [](Console& c) { text(c, 3, 5, " ", 7); },
         "3:5-5"},
        {"a word across the row's end", nothing,
         [](Console& c) {
             // Columns 79 and 80 take "ab", and "cd" goes on in columns 1 and 2 of row 7, so one
             // write reports cells on two rows.
             c.locate(6, 79);
             c.writeText("abcd");
         },
         "6:79-80 7:1-2"},
        // A text is drawn as runs of a row: each cell of a run is judged on its own.
        {"a word again, partly over a line",
         [](Console& c) {
             text(c, 3, 1, "abcdef");
             // Writing the word again wipes the line from these two cells. The other four letters
             // come out just as they stood and must not be reported with them.
             c.drawBox(16, 40, 31, 40, 2);  // through columns 3 and 4 of row 3
         },
         [](Console& c) { text(c, 3, 1, "abcdef"); }, "3:3-4"},
        {"blanks and a letter in colour 0", nothing, [](Console& c) { text(c, 3, 5, " a ", 0); },
         "3:6-6"},
        {"a tab again over a line",
         [](Console& c) {
             text(c, 1, 1, "     ");
             // The part of the line on row 2 is out of the tab's reach, so 2:3 stays as it is and
             // is not reported.
             c.drawBox(20, 0, 20, 20, 4);  // down column 3, rows 1 and 2
         },
         [](Console& c) {
             c.locate(1, 1);
             // Going from column 1 to column 6 blanks columns 1 to 5, which are blank already;
             // only column 3 changes, because the line goes.
             c.tabTo(6);
         },
         "1:3-3"},
        {"a cursor move", nothing, [](Console& c) { c.locate(9, 9); }, ""},
        {"a new line", nothing, [](Console& c) { c.printText("", PrintEnd::newline); }, ""},
        {"selecting the graphics mode again", [](Console& c) { text(c, 3, 5, "x"); },
         [](Console& c) { c.setScreenMode(Console::graphicsMode); }, ""},
        {"a box", nothing, [](Console& c) { c.drawBox(0, 0, 20, 20, 2); }, "1:1-3 2:1-3"},
        {"a box partly off the screen", nothing, [](Console& c) { c.drawBox(-5, 470, 9, 500, 3); },
         "30:1-2"},
        {"the same box again", [](Console& c) { c.drawBox(0, 0, 20, 20, 2); },
         [](Console& c) { c.drawBox(0, 0, 20, 20, 2); }, ""},
        {"a box in colour 0 on black", nothing, [](Console& c) { c.drawBox(0, 0, 20, 20, 0); }, ""},
        {"a tall box's sides", nothing, [](Console& c) { c.drawBox(100, 8, 300, 40, 5); },
         "1:13-38 2:13-13 2:38-38 3:13-38"},
        {"the mark", [](Console& c) { c.locate(5, 10); },
         [](Console& c) { c.showMark(MarkShape::lowerHalf); }, "5:10-10"},
        {"the mark moved",
         [](Console& c) {
             c.locate(5, 10);
             c.showMark(MarkShape::wholeCell);
         },
         [](Console& c) {
             // Showing the mark here also takes it away from 5:10, so the cell it left is reported
             // along with the one it reached.
             c.locate(5, 12);
             c.showMark(MarkShape::wholeCell);
         },
         "5:10-10 5:12-12"},
        {"clearing",
         [](Console& c) {
             text(c, 4, 1, "ab");
             text(c, 20, 79, "z");
             // Four pixels of line in cell 30:1, where no character was written: clearing has to
             // report cells that hold nothing but drawing. It also reaches row 30, unlike the form
             // feed below.
             c.drawBox(0, 470, 3, 470, 1);
         },
         [](Console& c) { c.clearScreen(); }, "4:1-2 20:79-79 30:1-1"},
        {"clearing a blank screen", nothing, [](Console& c) { c.clearScreen(); }, ""},
        {"clearing letters in colour 0 among blanks", [](Console& c) { text(c, 3, 4, " a b ", 0); },
         [](Console& c) { c.clearScreen(); }, "3:5-5 3:7-7"},
        {"a form feed, which keeps row 30",
         [](Console& c) {
             text(c, 2, 3, "ab");
             text(c, 30, 1, "z");
         },
         [](Console& c) { c.writeCharacter(12); }, "2:3-4"},
        {"a scroll",
         [](Console& c) {
             // The new line on row 29 moves the rows above 30 up by one. Cells are judged by what
             // they held before and after: "q" goes from 10:1 to 9:1 and "abc" from row 29 to row
             // 28, which makes four short runs instead of the whole scrolled area.
             text(c, 29, 1, "abc");
             text(c, 10, 1, "q");
             text(c, 30, 1, "kept");
         },
         [](Console& c) {
             c.locate(29, 1);
             c.printText("", PrintEnd::newline);
         },
         "9:1-1 10:1-1 28:1-3 29:1-3"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        RecordingHost host;
        Console console(host, testFont());
        console.setScreenMode(Console::graphicsMode);
        item.before(console);
        // Entering the graphics mode makes this frame cover the whole screen. It is presented and
        // its record dropped, so that the next record holds the change under test alone.
        console.present();
        host.frames.clear();

        item.change(console);
        console.present();

        // An empty text means that no frame is handed over, so the list expected has no entries. A
        // frame without changed cells would record one empty string and fail.
        const std::vector<std::string> expected =
            *item.changed ? std::vector<std::string>{item.changed} : std::vector<std::string>{};
        EXPECT_EQ(host.frames, expected);
        EXPECT_FALSE(console.changedCells().any()) << "emptied once presented";
    }
}

// Nothing is drawn before either frame, yet both report all 80 columns of every row. Selecting the
// graphics mode while already in it reports nothing, as the table above shows.
TEST(ChangedCells, TheFirstFrameAndANewGraphicsModeAreWhole) {
    RecordingHost host;
    Console console(host, testFont());
    console.present();
    console.setScreenMode(Console::graphicsMode);
    console.present();
    const std::string whole = [] {
        std::string all;
        for (int row = 1; row <= Console::rows; ++row) {
            all += (row > 1 ? " " : "") + std::to_string(row) + ":1-80";
        }
        return all;
    }();
    EXPECT_EQ(host.frames, (std::vector<std::string>{whole, whole}));
}

// A span runs from the first changed column to the last and takes in the unchanged ones between,
// here 3 to 70 from two cells. A band gives the place in pixels: column 80 starts at (80 - 1) x 8
// = 632 and row 5 at (5 - 1) x 16 = 64. A row without cells has no span, so the result is tested
// before it is used.
TEST(ChangedCells, SpansAndPixelBandsOfARow) {
    CellSet cells;
    EXPECT_FALSE(cells.span(4));
    cells.add(4, 3);
    cells.add(4, 70);
    cells.add(5, 80);
    const auto span = cells.span(4);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, 3);
    EXPECT_EQ(span->last, 70);
    const auto band = cells.band(5);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->x, 632);
    EXPECT_EQ(band->y, 64);
    EXPECT_EQ(band->width, 8);
    EXPECT_EQ(band->height, 16);
}

// The rows the changes walk, and whether there are any, are those the changed cells are on,
// however they were put there; emptied, they have none.
TEST(ChangedCells, TheRowsWalkedAreThoseTheCellsAreOn) {
    using Change = std::function<void(ChangedCells&)>;
    const Change cellOn4 = [](ChangedCells& c) { c.add(4, 3); };
    const auto listed = [](const std::vector<int>& rows) {
        std::string text;
        for (const int row : rows) text += (text.empty() ? "" : " ") + std::to_string(row);
        return text;
    };
    std::vector<int> everyRow;
    for (int row = 1; row <= Console::rows; ++row) everyRow.push_back(row);
    struct Case {
        const char* name;
        std::vector<Change> changes;
        std::string rows;
    } cases[] = {
        {"none", {}, ""},
        {"a cell", {cellOn4}, "4"},
        {"two cells of a row", {cellOn4, [](ChangedCells& c) { c.add(4, 70); }}, "4"},
        {"the last row's last cell", {[](ChangedCells& c) { c.add(30, 80); }}, "30"},
        {"columns past 64",
         {[](ChangedCells& c) { c.addRow(2, CellSet::Row::columnsFrom(66, 70)); }},
         "2"},
        {"no columns added", {[](ChangedCells& c) { c.addRow(5, {}); }}, ""},
        {"rows out of order",
         {[](ChangedCells& c) { c.add(12, 1); }, cellOn4, [](ChangedCells& c) { c.add(1, 80); }},
         "1 4 12"},
        {"all", {[](ChangedCells& c) { c.addAll(); }}, listed(everyRow)},
        {"emptied, then a cell",
         {cellOn4, [](ChangedCells& c) { c.clear(); }, [](ChangedCells& c) { c.add(9, 9); }},
         "9"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ChangedCells changes;
        for (const Change& change : item.changes) change(changes);
        std::vector<int> walked;
        // Rows must come in rising order and once each, however the cells were added: 12, 4, 1 is
        // walked as "1 4 12", and two cells on row 4 give a single 4.
        changes.forEachRow([&](int row) { walked.push_back(row); });
        EXPECT_EQ(listed(walked), item.rows);
        EXPECT_EQ(changes.any(), !item.rows.empty());
        std::vector<int> withCells;
        for (int row = 1; row <= Console::rows; ++row) {
            // The same list worked out from the cells themselves, so that the row walk cannot
            // drift from the set it stands for.
            if (changes.cells().rowHasAny(row)) withCells.push_back(row);
        }
        EXPECT_EQ(listed(withCells), item.rows);
        changes.clear();
        EXPECT_FALSE(changes.any());
        EXPECT_EQ(describe(changes.cells()), "");
    }
}

// Follows a session frame by frame: every cell whose character, colour or pixels differ from the
// frame shown before must be among the changed cells handed with the frame.
class FrameFollower {
  public:
    // Works one way only: a changed cell left out is a failure, while a reported cell that did not
    // change passes. Exact reports are a matter for the table above.
    void operator()(const Console& console, const HeadlessHost&) {
        ++frames_;
        for (int row = 1; row <= Console::rows; ++row) {
            for (int column = 1; column <= Console::columns; ++column) {
                if (differs(console, row, column) &&
                    !console.changedCells().contains(row, column)) {
                    ADD_FAILURE() << "frame " << frames_ << ": cell " << row << "," << column
                                  << " changed unreported";
                    // One failure per frame is enough; a wholly unreported screen would otherwise
                    // add 30 x 80 = 2400 of them.
                    return;
                }
            }
        }
        // Copied after the comparison, since copying first would compare the frame with itself.
        // They are copies because the console goes on drawing into its own.
        shownSurface_ = console.surface();
        shownGrid_ = console.grid();
    }
    int frames() const { return frames_; }

  private:
    bool differs(const Console& console, int row, int column) const {
        // Cells lie row after row from index 0, so row 2, column 1 is at 80.
        const auto index = static_cast<std::size_t>((row - 1) * Console::columns + column - 1);
        const Cell& now = console.grid()[index];
        // Needed beside the pixels, because a blank that takes another colour changes its cell
        // without changing a pixel. The pixel loop in turn finds lines drawn over a character that
        // stays the same.
        if (now.character != shownGrid_[index].character ||
            now.colour != shownGrid_[index].colour) {
            return true;
        }
        for (int line = 0; line < Console::cellHeight; ++line) {
            const auto offset =
                static_cast<std::size_t>(((row - 1) * Console::cellHeight + line) * Console::width +
                                         (column - 1) * Console::cellWidth);
            for (std::size_t x = 0; x < Console::cellWidth; ++x) {
                if (console.surface()[offset + x] != shownSurface_[offset + x]) return true;
            }
        }
        return false;
    }

    int frames_ = 0;
    Console::Surface shownSurface_{};
    Console::Grid shownGrid_{};
};

TEST(ChangedCells, SessionsReportEveryCellThatChanged) {
    for (const char* keys : everydaySessions) {
        SCOPED_TRACE(keys);
        // Made anew for each session, so that its first frame is not compared with the last one of
        // the session before.
        FrameFollower follower;
        SessionOptions options;
        options.keys = keys;
        options.printer = "/dev/null";
        // Passed by reference because std::function would otherwise keep a copy, and the frames()
        // read below would still be 0.
        options.onPresent = std::ref(follower);
        const SessionResult result = runSession(options);
        EXPECT_EQ(result.status, 0);
        // Without this a session that showed hardly any frames would pass with almost nothing
        // compared.
        EXPECT_GT(follower.frames(), 5);
    }
}

// The surface is painted from the cells when it is read: read at every frame, or only now and
// then (as by a display that was covered for a while), it shows the same pixels at each frame.
TEST(ChangedCells, TheSurfaceIsTheSameHoweverOftenItIsRead) {
    // Returns one entry per frame, 0 where the surface was not read. The size of the list is the
    // current frame's number from 0, so with `every` at 5 frames 0, 5, 10 and so on are read. The
    // others must not call surface() at all, as that would paint the cells whose painting is meant
    // to wait.
    const auto surfacesOf = [](const char* keys, int every) {
        std::vector<std::size_t> hashes;
        SessionOptions options;
        options.keys = keys;
        options.printer = "/dev/null";
        options.onPresent = [&hashes, every](const Console& console, const HeadlessHost&) {
            std::size_t hash = 0;
            if (hashes.size() % static_cast<std::size_t>(every) == 0) {
                const Console::Surface& surface = console.surface();
                hash = std::hash<std::string_view>{}(std::string_view(
                    reinterpret_cast<const char*>(surface.data()), surface.size()));
            }
            hashes.push_back(hash);
        };
        runSession(options);
        return hashes;
    };
    for (const char* keys : everydaySessions) {
        const std::vector<std::size_t> everyFrame = surfacesOf(keys, 1);
        for (const int every : {2, 5, 17}) {
            const std::vector<std::size_t> someFrames = surfacesOf(keys, every);
            // The lists are indexed together below, so they must be equally long; this also shows
            // that reading the surface does not alter the number of frames.
            ASSERT_EQ(someFrames.size(), everyFrame.size()) << keys;
            // Steps through just the frames that the sparser run read, as its entries between them
            // are 0.
            for (std::size_t frame = 0; frame < everyFrame.size(); frame += every) {
                EXPECT_EQ(someFrames[frame], everyFrame[frame])
                    << keys << ": frame " << frame << ", read every " << every;
            }
        }
    }
}

// The two runs differ only in the wait, so equal counts mean that it added no frame, whatever
// number the rest of the session takes.
TEST(ChangedCells, AnIdleMenuWithAStandingClockShowsNoNewFrame) {
    const auto framesOf = [](const std::string& keys) {
        int frames = 0;
        SessionOptions options;
        options.keys = keys;
        options.onPresent = [&frames](const Console&, const HeadlessHost&) { ++frames; };
        runSession(options);
        return frames;
    };
    // The menu polls and redraws its date and time many times in the wait; none of it differs.
    EXPECT_EQ(framesOf(" {wait 0.3}0"), framesOf(" 0"));
}

}  // namespace
}  // namespace quillfern::testing
