#include "platform/os/printed_paper.h"

#include <algorithm>

#include "console/cp437.h"

namespace quillfern {

namespace {

constexpr unsigned char backspace = 8;
constexpr unsigned char horizontalTab = 9;
constexpr unsigned char lineFeedCode = 10;
constexpr unsigned char formFeed = 12;
constexpr unsigned char carriageReturn = 13;
constexpr unsigned char blank = 32;
constexpr unsigned char noBreakBlank = 255;

bool struck(const PrintedPaper::Page& page) {
    return std::any_of(page.lines.begin(), page.lines.end(), [](const PrintedPaper::Line& line) {
        return std::any_of(line.cells.begin(), line.cells.end(),
                           [](const std::u32string& cell) { return !cell.empty(); });
    });
}

}  // namespace

PrintedPaper::PrintedPaper(int linesPerPage) : linesPerPage_(std::max(linesPerPage, 1)) {
    pages_.emplace_back();
}

void PrintedPaper::feed(unsigned char byte) {
    switch (byte) {
        case backspace:
            if (column_ > 0) --column_;
            return;
        case horizontalTab:
            column_ = std::min(columns, (column_ / tabStop + 1) * tabStop);
            return;
        case lineFeedCode:
            lineFeed();
            return;
        case formFeed:
            // The page goes out and the head stands at the top left of the next one.
            pages_.back().finished = true;
            pages_.emplace_back();
            line_ = 0;
            column_ = 0;
            return;
        case carriageReturn:
            column_ = 0;
            return;
        default:
            break;
    }
    // The other control codes are commands a printer takes and prints nothing for.
    if (byte < blank) return;
    strike(byte == blank || byte == noBreakBlank ? U' ' : cp437ToUnicode(byte));
}

std::vector<const PrintedPaper::Page*> PrintedPaper::sheets() const {
    std::vector<const Page*> out;
    for (const Page& page : pages_) {
        if (page.finished || struck(page)) out.push_back(&page);
    }
    if (out.empty()) out.push_back(&pages_.front());
    return out;
}

std::size_t PrintedPaper::readableStrike(const std::u32string& cell) {
    const std::size_t letter = cell.find_last_not_of(U'_');
    return letter != std::u32string::npos ? letter : cell.empty() ? 0 : cell.size() - 1;
}

std::u32string PrintedPaper::readableText(const Line& line) {
    std::u32string text;
    for (const std::u32string& cell : line.cells) {
        text += cell.empty() ? U' ' : cell[readableStrike(cell)];
    }
    text.erase(text.find_last_not_of(U' ') + 1);
    return text;
}

void PrintedPaper::lineFeed() {
    if (++line_ < linesPerPage_) return;
    // Off the bottom of the page: on to the top of the next, the head where it stood.
    pages_.back().finished = true;
    pages_.emplace_back();
    line_ = 0;
}

void PrintedPaper::strike(char32_t character) {
    // A full line is printed and the carriage goes back, as the printer's own line end.
    if (column_ >= columns) {
        column_ = 0;
        lineFeed();
    }
    if (character != U' ') {
        std::vector<Line>& lines = pages_.back().lines;
        if (static_cast<int>(lines.size()) <= line_) lines.resize(line_ + 1);
        std::vector<std::u32string>& cells = lines[line_].cells;
        if (static_cast<int>(cells.size()) <= column_) cells.resize(column_ + 1);
        cells[column_] += character;
    }
    ++column_;
}

}  // namespace quillfern
