// A PDF printout read back as a person would: its text placed on the character grid of the
// printer's font (pdftotext), page by page, against the printer's bytes read as lines.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillfern::testing {

// The document's pages as text: each page's lines without their trailing blanks, the page's
// trailing empty lines dropped, and the left margin (the indent common to the whole document)
// taken off.
std::vector<std::string> pagesOf(const std::filesystem::path& document);

// Printed bytes as the lines they read as: CR LF ends removed, trailing blanks too.
std::string asRead(const std::string& printed);

}  // namespace quillfern::testing
