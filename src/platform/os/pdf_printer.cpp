#include "platform/os/pdf_printer.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/cp437.h"
#include "platform/os/cairo_library.h"
#include "platform/os/file_replacement.h"
#include "platform/os/os_errors.h"
#include "platform/os/printed_paper.h"
#include "platform/os/printer_conditions.h"

namespace quillfern {

namespace {

// Sizes in PDF points, 72 to the inch.
constexpr double pointsPerMillimetre = 72.0 / 25.4;
constexpr double margin = 36.0;      // half an inch all round
constexpr double lineHeight = 12.0;  // six lines to the inch, as a line printer feeds
constexpr double fontSize = 10.0;    // 80 columns of the font take 6.7 inches

struct PageSize {
    double width;
    double height;
};

PageSize pageSize(Paper paper) {
    switch (paper) {
        case Paper::letter:
            return {8.5 * 72.0, 11.0 * 72.0};
        case Paper::a4:
            break;
    }
    return {210.0 * pointsPerMillimetre, 297.0 * pointsPerMillimetre};
}

std::string utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t character : text) appendUtf8(out, character);
    return out;
}

// cairo hands the document over in many small pieces; they are gathered here and written to
// the file at once.
cairo_status_t gatherDocument(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The document of the pages, or nothing when cairo failed.
std::optional<std::string> drawDocument(const CairoLibrary& library, const PrintedPaper& printed,
                                        Paper paper) {
    std::string document;
    const PageSize size = pageSize(paper);
    cairo_surface_t* surface = library.cairo_pdf_surface_create_for_stream(
        gatherDocument, &document, size.width, size.height);
    library.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Budget printout");
    library.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Quillfern");
    cairo_t* context = library.cairo_create(surface);
    if (library.printerFont != nullptr) {
        library.cairo_set_font_face(context, library.printerFont);
    } else {
        library.cairo_select_font_face(context, printerFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_NORMAL);
    }
    library.cairo_set_font_size(context, fontSize);
    cairo_font_extents_t font{};
    library.cairo_font_extents(context, &font);
    // Every glyph of a monospace font has the advance of the digit; the 80 columns are centred.
    cairo_text_extents_t digit{};
    library.cairo_text_extents(context, "0", &digit);
    const double cellWidth = digit.x_advance > 0 ? digit.x_advance : fontSize * 0.6;
    const double left = std::max(0.0, (size.width - PrintedPaper::columns * cellWidth) / 2);

    for (const PrintedPaper::Page* page : printed.sheets()) {
        for (std::size_t row = 0; row < page->lines.size(); ++row) {
            const PrintedPaper::Line& line = page->lines[row];
            const double baseline = margin + static_cast<double>(row) * lineHeight + font.ascent;
            // The line as it reads is real text, one run with its blanks, so that it can be
            // searched and copied as the line it is.
            const std::u32string text = PrintedPaper::readableText(line);
            if (const std::size_t start = text.find_first_not_of(U' ');
                start != std::u32string::npos) {
                library.cairo_move_to(context, left + static_cast<double>(start) * cellWidth,
                                      baseline);
                library.cairo_show_text(context,
                                        utf8(std::u32string_view(text).substr(start)).c_str());
            }
            // The other strikes of a cell (an underline, a character struck over another) are
            // drawn as shapes only, so that they mark the paper without doubling its text.
            for (std::size_t column = 0; column < line.cells.size(); ++column) {
                const std::u32string& cell = line.cells[column];
                for (std::size_t strike = 0; cell.size() > 1 && strike < cell.size(); ++strike) {
                    if (strike == PrintedPaper::readableStrike(cell)) continue;
                    library.cairo_move_to(context, left + static_cast<double>(column) * cellWidth,
                                          baseline);
                    library.cairo_text_path(
                        context, utf8(std::u32string_view(cell).substr(strike, 1)).c_str());
                    library.cairo_fill(context);
                }
            }
        }
        library.cairo_show_page(context);
    }
    const cairo_status_t drawn = library.cairo_status(context);
    library.cairo_destroy(context);
    library.cairo_surface_finish(surface);
    const cairo_status_t finished = library.cairo_surface_status(surface);
    library.cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return document;
}

// The printer's errors for each step of putting the document in place: a document that cannot
// stand at its path (a directory, a read-only file) is a printer that cannot be reached; a
// folder that takes no new file is sorted as a file that cannot be opened; writing it fails as
// a printer's write does.
int documentErrorFor(ReplacementStep step, int errnoValue) {
    switch (step) {
        case ReplacementStep::examine:
            return deviceUnavailable;
        case ReplacementStep::create:
        case ReplacementStep::place:
            return sortOpenFailure(errnoValue, DestinationKind::regularFile);
        case ReplacementStep::write:
        case ReplacementStep::finish:
            break;
    }
    return printerWriteErrorFor(errnoValue);
}

class PdfPrinter : public PrinterDevice {
  public:
    PdfPrinter(const CairoLibrary& library, std::string path, Paper paper, bool* written)
        : library_(library),
          path_(std::move(path)),
          paperSize_(paper),
          printed_(linesPerPage(paper)),
          written_(written) {}

    void send(unsigned char byte, CallSite site) override {
        (void)site;
        printed_.feed(byte);
        changed_ = true;
    }
    void endOfJob(CallSite site) override { writeDocument(site); }
    // What a table cut off by an error left printed is in the document too.
    void close(CallSite site) override { writeDocument(site); }

  private:
    void writeDocument(CallSite site) {
        if (!changed_) return;
        FileReplacement file(path_, ExistingFile::replace, documentErrorFor, site);
        const std::optional<std::string> document = drawDocument(library_, printed_, paperSize_);
        if (!document) raiseError(deviceIoError, site);
        file.write(*document, site);
        file.commit(site);
        changed_ = false;
        if (written_) *written_ = true;
    }

    const CairoLibrary& library_;
    std::string path_;
    Paper paperSize_;
    PrintedPaper printed_;
    bool* written_;
    bool changed_ = false;
};

}  // namespace

Paper paperForSize(int widthMillimetres, int heightMillimetres) {
    // 8.5 x 11 inches, as the locales give it in whole millimetres.
    return widthMillimetres == 216 && heightMillimetres == 279 ? Paper::letter : Paper::a4;
}

Paper environmentPaper() {
    const locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return Paper::a4;
    // glibc gives the paper's sizes as numbers in the place of the strings.
    const auto number = [&](nl_item item) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(item, locale)));
    };
    const Paper paper = paperForSize(number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT));
    freelocale(locale);
    return paper;
}

int linesPerPage(Paper paper) {
    return static_cast<int>(std::floor((pageSize(paper).height - 2 * margin) / lineHeight));
}

bool namesPdfDocument(std::string_view path) {
    constexpr std::string_view extension = ".pdf";
    if (path.size() < extension.size()) return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), [](char got, char wanted) {
        return (got >= 'A' && got <= 'Z' ? static_cast<char>(got - 'A' + 'a') : got) == wanted;
    });
}

std::optional<std::string> drawPdfDocument(const PrintedPaper& printed, Paper paper) {
    std::string problem;
    const CairoLibrary* library = cairo(problem);
    if (library == nullptr) return std::nullopt;
    return drawDocument(*library, printed, paper);
}

std::unique_ptr<PrinterDevice> openPdfPrinter(const std::string& path, Paper paper, bool* written,
                                              CallSite site) {
    std::string problem;
    const CairoLibrary* library = cairo(problem);
    if (library == nullptr) raiseError(deviceUnavailable, site);
    // A document that cannot stand at the path, or a folder that takes no new file, is found now,
    // at the first character, as a printer that cannot be reached, rather than when the first
    // table is done.
    { const FileReplacement trial(path, ExistingFile::replace, documentErrorFor, site); }
    return std::make_unique<PdfPrinter>(*library, path, paper, written);
}

}  // namespace quillfern
