// What a line printer puts on paper from the bytes it is sent: the print head moves over a grid
// of 80 columns and a page's worth of lines, and each printable byte strikes its code page 437
// glyph where the head stands. Kept apart from the PDF drawing so that the printer's reading of
// the bytes (carriage return, line feed, form feed, backspace and overstrike, tab stops, the
// 80-column carriage) can be checked without a PDF.
#pragma once

#include <string>
#include <vector>

namespace quillfern {

class PrintedPaper {
  public:
    static constexpr int columns = 80;
    static constexpr int tabStop = 8;

    // One line of a page: for each column, the characters struck there in order (more than one
    // where the head went back over it). Blanks strike nothing.
    struct Line {
        std::vector<std::u32string> cells;
    };
    struct Page {
        std::vector<Line> lines;  // as far down as anything was struck
        // The paper moved on past it (a form feed, or a line feed from its last line): it comes
        // out of the printer even when nothing is struck on it.
        bool finished = false;
    };

    explicit PrintedPaper(int linesPerPage);

    void feed(unsigned char byte);

    // The pages that come out of the printer: every finished page, and the page under the head
    // when something is struck on it. A printout that struck nothing at all is one
    // blank page, so that a document always has a page.
    std::vector<const Page*> sheets() const;

    int linesPerPage() const { return linesPerPage_; }

    // Which of a cell's strikes is the character the cell reads as: the last one that is not an
    // underline, since "_" struck over a letter, before or after it, underlines that letter,
    // and a character struck over another replaces it. Only a cell of underlines reads as one.
    static std::size_t readableStrike(const std::u32string& cell);
    // The line as it reads: each cell's readable character, blanks between them, trailing
    // blanks removed.
    static std::u32string readableText(const Line& line);

  private:
    void lineFeed();
    void strike(char32_t character);

    int linesPerPage_;
    std::vector<Page> pages_;
    int line_ = 0;
    int column_ = 0;
};

}  // namespace quillfern
