// The PDF printer, read back as a person would: the document's text (pdftotext, placed on the
// character grid of the font) against what was printed, page by page; the paper the locale
// names; a document that is always whole; and the printer's errors for a document that cannot
// be written.
#include "platform/os/pdf_printer.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/printer_ports.h"
#include "support/display_session.h"
#include "support/environment_setting.h"
#include "support/golden.h"
#include "support/pdf_text.h"
#include "support/raised_error.h"
#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::asRead;
using testing::EnvironmentSetting;
using testing::errorOf;
using testing::linesOf;
using testing::pagesOf;
using testing::readFile;
using testing::rowsOf;
using testing::runCommand;
using testing::runSession;
using testing::SessionOptions;
using testing::SessionResult;
using testing::writeFile;

std::string fixture(const std::string& area, const std::string& name) {
    return testing::readFixture(area + "/" + name);
}

// The value of a pdfinfo field, e.g. "Page size".
std::string infoField(const fs::path& document, const std::string& field) {
    // pdfinfo prints lines such as "Title:   Budget printout". The colon is part of the match, so
    // a field is not taken for a longer one that starts the same way. The search for the value
    // starts just past the colon, at index 6 for "Title", and skips the padding. A field that is
    // not listed gives an empty string.
    for (const std::string& line : linesOf(runCommand("pdfinfo '" + document.string() + "'"))) {
        if (line.starts_with(field + ":")) {
            return line.substr(line.find_first_not_of(' ', field.size() + 1));
        }
    }
    return "";
}

// Gives each test a directory of its own, removed with all its contents afterwards, so that
// names() shows exactly what the printer left there.
class PdfPrinterTest : public ::testing::Test {
  protected:
    PdfPrinterTest() : directory_(testing::makeTemporaryDirectory()) {}
    ~PdfPrinterTest() override {
        std::error_code ignored;
        // The owner's rights come back first, since entries cannot be removed from a directory
        // that is not writable. The error_code overloads keep a failed cleanup from throwing out
        // of the destructor, which would end the whole test program.
        fs::permissions(directory_, fs::perms::owner_all, ignored);
        fs::remove_all(directory_, ignored);
    }
    fs::path path(const std::string& name) const { return directory_ / name; }

    // Sends `bytes` to a PDF printer on `paper` as one job and gives back the document's pages.
    std::vector<std::string> printed(const std::string& bytes, Paper paper = Paper::a4) {
        // This drives the device directly, without a Printer in between, so the bytes arrive as
        // given. The cast matters for code page 437 bytes such as 0xC9, which are negative where
        // char is signed. Calls within one test share out.pdf, and the cases expect each new
        // device to start a new document rather than add to the last.
        const auto device = openPdfPrinter(path("out.pdf"), paper, nullptr, CallSite::current());
        for (const char byte : bytes) device->send(static_cast<unsigned char>(byte), {});
        device->endOfJob({});
        return pagesOf(path("out.pdf"));
    }

    // The names in the directory, to see that no temporary file is left behind.
    std::vector<std::string> names() const { return testing::namesIn(directory_); }

    fs::path directory_;
};

// The expected text for lines first to last, both included. Rows end in "\n" alone, as the text
// read back does, although the printer is sent "\r\n".
std::string numberedLines(int first, int last) {
    std::string lines;
    for (int line = first; line <= last; ++line) lines += "LINE " + std::to_string(line) + "\n";
    return lines;
}

TEST_F(PdfPrinterTest, TextReadsAsWhatWasPrinted) {
    const std::string table = fixture("printer", "example.prn");
    std::string longText;
    for (int line = 1; line <= 70; ++line) longText += "LINE " + std::to_string(line) + "\r\n";
    // Taken from the printer so that the expected page break follows its layout. The case expects
    // exactly two pages for 70 lines, which holds while a page takes 35 to 69 of them.
    const int pageLines = linesPerPage(Paper::a4);
    // In the overstrike case four backspaces return to the B and BOLD is struck again, yet it
    // reads once; the underscores under "und" vanish, and of X and the slash struck over it the
    // slash is read. After a lone line feed C lands in column 2, hence the two spaces. The literal
    // is split after \x9C because a hex escape takes in all hex digits that follow, and would
    // swallow the 5.
    struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> pages;
    } const cases[] = {
        {"a printed budget", table, {asRead(table)}},
        {"two tables, one below the other", table + table, {asRead(table) + asRead(table)}},
        {"a form feed starts a new page", "ONE\r\n\fTWO\r\n", {"ONE\n", "TWO\n"}},
        {"long text runs onto more pages",
         longText,
         {numberedLines(1, pageLines), numberedLines(pageLines + 1, 70)}},
        {"overstrike reads once", "BOLD\b\b\b\bBOLD und\b\b\b___ X\b/\r\n", {"BOLD und /\n"}},
        {"a line feed alone keeps the column", "AB\nCD\r\n", {"AB\n  CD\n"}},
        {"the 81st character starts a line",
         std::string(81, 'X'),
         {std::string(80, 'X') + "\nX\n"}},
        {"code page 437 boxes and accents",
         "\xC9\xCD\xCD\xBB caf\x82 \x9C"
         "5\r\n\xBA\xB0\xB1\xBA \xE1\xE6\xF8\r\n\xC8\xCD\xCD\xBC",
         {"╔══╗ café £5\n║░▒║ ßµ°\n╚══╝\n"}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(printed(row.bytes), row.pages) << row.name;
    }
}

TEST_F(PdfPrinterTest, DocumentIsWholeAfterEveryJob) {
    // The port is chosen by the name: one ending in .pdf gives a PDF document.
    const auto port = makePrinterPort(path("budget.pdf"));
    Printer printer(*port);
    printer.printerText("FIRST", PrintEnd::newline);
    // Nothing until the table is done: a half-written document is never there.
    EXPECT_FALSE(fs::exists(path("budget.pdf")));
    printer.endOfJob();
    EXPECT_EQ(pagesOf(path("budget.pdf")), std::vector<std::string>{"FIRST\n"});
    // A later job adds to the same document: it is written again with all that was printed since
    // the port was made, so SECOND follows FIRST on the same page.
    printer.printerText("SECOND", PrintEnd::newline);
    printer.endOfJob();
    EXPECT_EQ(pagesOf(path("budget.pdf")), std::vector<std::string>{"FIRST\nSECOND\n"});
    // What an error cut off before the end of a table is there once the printer is closed.
    printer.printerText("CUT", PrintEnd::stay);
    // No endOfJob came after CUT, so closing has to write the unfinished row itself.
    printer.closeAtEnd();
    EXPECT_EQ(pagesOf(path("budget.pdf")), std::vector<std::string>{"FIRST\nSECOND\nCUT\n"});
    EXPECT_EQ(names(), std::vector<std::string>{"budget.pdf"});
    EXPECT_EQ(infoField(path("budget.pdf"), "Title"), "Budget printout");
}

TEST_F(PdfPrinterTest, AnyCaseOfThePdfEnding) {
    struct {
        const char* path;
        bool document;
    } const cases[] = {
        {"OUT.PDF", true},      {"out.pdf", true}, {"dir/Out.Pdf", true}, {".pdf", true},
        {"out.pdf.txt", false}, {"outpdf", false}, {"out.pd", false},     {"", false},
    };
    // A path shorter than the ending, such as the empty one, has to be handled before its last
    // four characters are compared.
    for (const auto& row : cases) EXPECT_EQ(namesPdfDocument(row.path), row.document) << row.path;
}

TEST_F(PdfPrinterTest, PaperOfTheLocale) {
    struct {
        int width;
        int height;
        Paper paper;
    } const sizes[] = {
        {210, 297, Paper::a4},      // the C locale's and most of the world's
        {216, 279, Paper::letter},  // en_US, en_CA, es_MX, ...
        {216, 356, Paper::a4},      // legal is no letter
        {0, 0, Paper::a4},
    };
    // Sizes are in millimetres. Legal has the same width as letter, 216, so the height must match
    // as well; a size that is not known, even 0 by 0, gives A4.
    for (const auto& row : sizes) {
        EXPECT_EQ(paperForSize(row.width, row.height), row.paper) << row.width << "x" << row.height;
    }

    // A locale of its own that says nothing but its paper size, made here.
    writeFile(path("letter.def"), "LC_PAPER\nheight 279\nwidth 216\nEND LC_PAPER\n");
    fs::create_directory(path("locales"));
    // The definition has one category only, which localedef warns about; -c makes it write the
    // locale all the same. Its exit status is ignored, and the check for the LC_PAPER file below
    // decides whether it worked.
    std::system(("localedef -c -i '" + path("letter.def").string() + "' '" +
                 path("locales/letter-paper").string() + "' >/dev/null 2>&1")
                    .c_str());
    ASSERT_TRUE(fs::exists(path("locales/letter-paper/LC_PAPER")));
    // LOCPATH makes the C library look for locales in the directory just made.
    const EnvironmentSetting locales("LOCPATH", path("locales").string());
    // LC_ALL outranks both LC_PAPER and LANG, so a value left over from the caller would hide what
    // the rows set.
    const EnvironmentSetting all("LC_ALL", std::nullopt);
    struct {
        std::optional<std::string> lcPaper;
        std::optional<std::string> lang;
        Paper paper;
        const char* pageSize;
    } const environments[] = {
        {"letter-paper", std::nullopt, Paper::letter, "612 x 792 pts (letter)"},
        {std::nullopt, "letter-paper", Paper::letter, "612 x 792 pts (letter)"},
        {"C", "letter-paper", Paper::a4, "595.276 x 841.89 pts (A4)"},
        {std::nullopt, std::nullopt, Paper::a4, "595.276 x 841.89 pts (A4)"},
        {"no-such-locale", std::nullopt, Paper::a4, "595.276 x 841.89 pts (A4)"},
    };
    // LC_PAPER goes before LANG, so "C" gives A4 even with a letter LANG, and LANG counts when
    // LC_PAPER is unset. In points, letter is 8.5 x 72 = 612 by 11 x 72 = 792, and A4 is 210 /
    // 25.4 x 72 = 595.276 wide.
    for (const auto& row : environments) {
        const EnvironmentSetting paper("LC_PAPER", row.lcPaper);
        const EnvironmentSetting lang("LANG", row.lang);
        const std::string name = row.lcPaper.value_or("-") + " " + row.lang.value_or("-");
        EXPECT_EQ(environmentPaper(), row.paper) << name;
        // The whole program, from its environment to the document's pages.
        fs::remove(path("OUT.PDF"));
        // The old document was removed first, so the page size read below comes from this run and
        // not from the row before.
        const testing::BinaryResult run =
            testing::runBinary({"--display=headless", "--keys=-", "--clock=2002-03-04T10:15:42.00",
                                "--printer=OUT.PDF"},
                               " 40", directory_);
        EXPECT_EQ(run.status, 0) << name << run.standardError;
        EXPECT_EQ(infoField(path("OUT.PDF"), "Page size"), row.pageSize) << name;
    }
}

TEST_F(PdfPrinterTest, EveryPageOnThePaper) {
    // There are no line ends in it: the rows come from the wrap after column 80 alone.
    const std::string longText(100 * 80, 'X');  // a hundred full lines
    for (const Paper paper : {Paper::a4, Paper::letter}) {
        const int lines = linesPerPage(paper);
        const std::vector<std::string> pages = printed(longText, paper);
        // The division rounds up. Were a page to take 60 lines, (100 + 59) / 60 gives 2 pages, and
        // the last would hold 100 - 60 = 40.
        ASSERT_EQ(pages.size(), static_cast<std::size_t>((100 + lines - 1) / lines));
        EXPECT_EQ(std::count(pages[0].begin(), pages[0].end(), '\n'), lines);
        // The last page holds the rest: within half an inch of the paper's foot the page ends.
        EXPECT_EQ(std::count(pages.back().begin(), pages.back().end(), '\n'),
                  100 - lines * static_cast<int>(pages.size() - 1));
    }
}

TEST_F(PdfPrinterTest, DocumentThatCannotBePutThereIsUnavailable) {
    fs::create_directory(path("folder.pdf"));
    writeFile(path("read-only.pdf"), "old");
    fs::permissions(path("read-only.pdf"), fs::perms::owner_read);
    for (const fs::path& destination :
         {path("no-such-folder/out.pdf"), path("folder.pdf"), path("read-only.pdf")}) {
        const auto port = makePrinterPort(destination.string());
        Printer printer(*port);
        // Even an empty text raises the error, so an unusable destination is reported at the first
        // print, before a table has been sent. The printer then counts as not open.
        EXPECT_EQ(errorOf([&] { printer.printerText("", PrintEnd::zone); }), deviceUnavailable)
            << destination;
        EXPECT_FALSE(printer.isOpen()) << destination;
    }
    EXPECT_EQ(readFile(path("read-only.pdf")), "old");
}

TEST_F(PdfPrinterTest, FolderGoneBeforeTheTableEndsIsUnavailableAndTheNextTableHasAll) {
    fs::create_directory(path("prints"));
    const auto port = makePrinterPort(path("prints/out.pdf").string());
    Printer printer(*port);
    printer.printerText("FIRST", PrintEnd::newline);
    // fs::remove throws for a directory that is not empty, so this also shows that no temporary
    // file lies in the folder while a table is being printed.
    fs::remove(path("prints"));
    // The failed job keeps its text: once the folder is back, the next endOfJob writes FIRST along
    // with SECOND.
    EXPECT_EQ(errorOf([&] { printer.endOfJob(); }), deviceUnavailable);
    fs::create_directory(path("prints"));
    printer.printerText("SECOND", PrintEnd::newline);
    printer.endOfJob();
    EXPECT_EQ(pagesOf(path("prints/out.pdf")), std::vector<std::string>{"FIRST\nSECOND\n"});
}

TEST_F(PdfPrinterTest, DocumentTooLargeForTheFileIsAWriteFault) {
    // A file size limit fails the writes (EFBIG), as a disk would that takes no more.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Lowering the soft limit alone keeps the hard one, so the old value can be set again without
    // special rights.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto port = makePrinterPort(path("out.pdf").string());
    Printer printer(*port);
    printer.printerText("TABLE", PrintEnd::newline);
    // The error is kept and compared later, because the limit holds for the whole process and must
    // be lifted before anything else writes a file.
    const std::optional<int> error = errorOf([&] { printer.endOfJob(); });
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_EQ(error, deviceIoError);
    // The temporary file is gone and no half document took the name.
    EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(PdfPrinterTest, UnavailableDocumentBeforeOpenBudgetEndsTheProgram) {
    SessionOptions options;
    options.keys = " 4{snap}x";
    options.directory = directory_;
    options.printer = "no-such-folder/OUT.PDF";
    const SessionResult result = runSession(options);
    EXPECT_EQ(result.status, 0);
    const std::string report = "Device unavailable in line No line number in module BUDGET3";
    // The row is cut to the length of the report, so whatever follows it on the screen does not
    // matter.
    EXPECT_EQ(rowsOf(result.screens[0], 2, 2).substr(0, report.size()), report);
}

TEST_F(PdfPrinterTest, LoadedBudgetPrintedFromTheMenu) {
    writeFile(path("BUDGET.DAT"), fixture("printer", "example.dat"));
    SessionOptions options;
    options.keys = " 20{Enter}40";
    options.directory = directory_;
    options.printer = "BUDGET.PDF";
    EXPECT_EQ(runSession(options).status, 0);
    // The session loads the budget, prints it and must give the same page as example.prn sent to
    // the device byte by byte.
    EXPECT_EQ(pagesOf(path("BUDGET.PDF")),
              std::vector<std::string>{asRead(fixture("printer", "example.prn"))});
}

}  // namespace
}  // namespace quillfern
