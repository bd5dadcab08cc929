/*
 * Turns a PDF and the raw printed bytes into the same plain form, lines ended by a newline, so
 * that a test can compare them. The PDF goes through pdftotext and is cut into pages at its form
 * feeds. Trailing blanks go first, then the left margin, which is measured over the whole
 * document.
 */
#include "support/pdf_text.h"

#include <algorithm>

#include "support/display_session.h"

namespace quillfern::testing {

namespace {

// DejaVu Sans Mono's advance (1233/2048 of an em) at the printer's 10 points: pdftotext puts
// each character in the column of its place on the page.
constexpr const char* cellWidthPoints = "6.02";

}  // namespace

std::vector<std::string> pagesOf(const std::filesystem::path& document) {
    const std::string text = runCommand(std::string("pdftotext -fixed ") + cellWidthPoints + " " +
                                        shellQuoted(document.string()) + " - 2>&1");
    std::vector<std::vector<std::string>> pages;
    std::size_t start = 0;
    // pdftotext ends each page with a form feed, so whatever follows the last one belongs to no
    // page.
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1) {
        std::vector<std::string> lines = linesOf(text.substr(start, feed - start));
        // On a line of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        pages.push_back(lines);
    }
    // With indents of 4 and 6 the margin is 4, and the second line keeps 2 blanks. Empty lines
    // have no indent to count; if no line has text, the margin stays npos and every line comes out
    // empty.
    std::size_t margin = std::string::npos;
    for (const auto& page : pages) {
        for (const std::string& line : page) {
            if (!line.empty()) margin = std::min(margin, line.find_first_not_of(' '));
        }
    }
    std::vector<std::string> out;
    for (const auto& page : pages) {
        std::string joined;
        for (const std::string& line : page) {
            joined += (line.size() > margin ? line.substr(margin) : std::string()) + "\n";
        }
        out.push_back(joined);
    }
    return out;
}

std::string asRead(const std::string& printed) {
    std::string out;
    for (std::string line : linesOf(printed)) {
        line.erase(line.find_last_not_of(" \r") + 1);
        out += line + "\n";
    }
    return out;
}

}  // namespace quillfern::testing
