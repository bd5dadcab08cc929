// A printer that makes a PDF document: what the run prints is read as a line printer would
// (PrintedPaper) and drawn as real text, in a monospace font with every code page 437 glyph, on
// the paper size the locale names. The document is written whole, by the one safe replacement of
// a file (file_replacement.h), whenever a printed table is finished, so the file is always a
// complete document holding everything printed in the run, and a new one is no more open to
// other users than BUDGET.DAT.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/printer.h"
#include "platform/os/printed_paper.h"

namespace quillfern {

enum class Paper { a4, letter };

// The paper for a locale's paper size in millimetres: Letter for the North American letter
// size, A4 (the international size, and the C locale's) for everything else.
Paper paperForSize(int widthMillimetres, int heightMillimetres);

// The paper of the locale the environment names for LC_PAPER (LC_ALL, LC_PAPER, LANG); A4 when
// that locale is not installed.
Paper environmentPaper();

// The lines of text a page of `paper` holds, at six lines to the inch inside the margins.
int linesPerPage(Paper paper);

// Whether a printer path names a PDF document: it ends in ".pdf", in any case.
bool namesPdfDocument(std::string_view path);

// The PDF document of `printed`, drawn as the PDF printer draws its own: nothing when cairo
// cannot be loaded or fails.
std::optional<std::string> drawPdfDocument(const PrintedPaper& printed, Paper paper);

// Opens the PDF printer for the document at `path`. Raises Device unavailable (68) when the
// document could not be put there (a directory, a read-only file, a folder that takes no new
// file, cairo missing); writing it later raises the printer's error for the failed write.
// `written` (when given) is set once the document has been written.
std::unique_ptr<PrinterDevice> openPdfPrinter(const std::string& path, Paper paper, bool* written,
                                              CallSite site);

}  // namespace quillfern
