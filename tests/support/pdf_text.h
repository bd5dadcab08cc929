// A PDF printout read back as a person would: its text placed on the character grid of the
// printer's font (pdftotext), page by page, against the printer's bytes read as lines. In the
// header alone, so that every test program that includes it has it without a library of its own.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace quillfern::testing {

// Kept out of the tests' own names.
namespace pdf_text_detail {

// DejaVu Sans Mono's advance (1233/2048 of an em) at the printer's 10 points: pdftotext puts
// each character in the column of its place on the page.
inline constexpr const char* cellWidthPoints = "6.02";

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace pdf_text_detail

// What `command` (run by the shell) writes on its standard output.
inline std::string outputOf(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    pclose(pipe);
    return output;
}

// The document's pages as text: each page's lines without their trailing blanks, the page's
// trailing empty lines dropped, and the left margin (the indent common to the whole document)
// taken off.
inline std::vector<std::string> pagesOf(const std::filesystem::path& document) {
    const std::string text =
        outputOf(std::string("pdftotext -fixed ") + pdf_text_detail::cellWidthPoints + " '" +
                 document.string() + "' - 2>&1");
    std::vector<std::vector<std::string>> pages;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1) {
        std::vector<std::string> lines = pdf_text_detail::linesOf(text.substr(start, feed - start));
        for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        pages.push_back(lines);
    }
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

// Printed bytes as the lines they read as: CR LF ends removed, trailing blanks too.
inline std::string asRead(const std::string& printed) {
    std::string out;
    for (std::string line : pdf_text_detail::linesOf(printed)) {
        line.erase(line.find_last_not_of(" \r") + 1);
        out += line + "\n";
    }
    return out;
}

}  // namespace quillfern::testing
