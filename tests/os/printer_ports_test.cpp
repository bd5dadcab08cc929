// The real destinations: a regular file appended to, a FIFO with and without a reader, character
// devices, a command fed through a pipe, and the print spooler by default, which is given PDF
// documents; and the sorting of each system condition into its numbered error.
#include "platform/os/printer_ports.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/os_errors.h"
#include "platform/os/printer_conditions.h"
#include "support/environment_setting.h"
#include "support/pdf_text.h"
#include "support/raised_error.h"
#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentSetting;
using testing::errorOf;
using testing::readFile;
using testing::writeFile;

// A directory of its own for each test, removed after it.
class PrinterPortTest : public ::testing::Test {
  protected:
    PrinterPortTest() : directory_(testing::makeTemporaryDirectory()) {}
    ~PrinterPortTest() override {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }
    std::string path(const std::string& name) const { return (directory_ / name).string(); }

    fs::path directory_;
};

// A process that dies of SIGPIPE fails the whole test program, so the default is put back for
// the tests that break pipes.
class DefaultBrokenPipeSignal {
  public:
    DefaultBrokenPipeSignal() : previous_(std::signal(SIGPIPE, SIG_DFL)) {}
    ~DefaultBrokenPipeSignal() { std::signal(SIGPIPE, previous_); }
    DefaultBrokenPipeSignal(const DefaultBrokenPipeSignal&) = delete;
    DefaultBrokenPipeSignal& operator=(const DefaultBrokenPipeSignal&) = delete;

  private:
    void (*previous_)(int);
};

// Up to `limit` bytes from `descriptor`, read until it has no more to give.
std::string readUpTo(int descriptor, std::size_t limit) {
    std::string received;
    char buffer[16];
    ssize_t count = 0;
    while (received.size() < limit &&
           (count = ::read(descriptor, buffer, std::min(sizeof buffer, limit - received.size()))) >
               0) {
        received.append(buffer, static_cast<std::size_t>(count));
    }
    return received;
}

TEST_F(PrinterPortTest, RegularFileIsAppendedTo) {
    writeFile(path("PRINTER.OUT"), "EARLIER\r\n");
    const auto port = makePrinterPort(path("PRINTER.OUT"));
    Printer printer(*port);
    printer.printerText("HELLO", PrintEnd::newline);
    printer.closeAtEnd();
    EXPECT_EQ(readFile(path("PRINTER.OUT")), "EARLIER\r\nHELLO\r\n");
}

TEST_F(PrinterPortTest, MissingFileIsCreatedAndEachByteIsThereAtOnce) {
    const auto port = makePrinterPort(path("PRINTER.OUT"));
    Printer printer(*port);
    printer.printerText("AB", PrintEnd::stay);
    EXPECT_EQ(readFile(path("PRINTER.OUT")), "AB");
    printer.printerText("C", PrintEnd::stay);
    EXPECT_EQ(readFile(path("PRINTER.OUT")), "ABC");
}

TEST_F(PrinterPortTest, UnreachablePathsAreUnavailable) {
    fs::create_directory(path("folder"));
    for (const std::string& destination : {path("no-such-folder/PRINTER.OUT"), path("folder")}) {
        const auto port = makePrinterPort(destination);
        Printer printer(*port);
        EXPECT_EQ(errorOf([&] { printer.printerText("", PrintEnd::zone); }), deviceUnavailable)
            << destination;
        EXPECT_FALSE(printer.isOpen());
    }
}

TEST_F(PrinterPortTest, FifoNobodyReadsIsNotReady) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const auto port = makePrinterPort(path("fifo"));
    Printer printer(*port);
    EXPECT_EQ(errorOf([&] { printer.printerText("", PrintEnd::zone); }), deviceTimeout);
    EXPECT_FALSE(printer.isOpen());
    // Still not ready the next time: nothing was opened.
    EXPECT_EQ(errorOf([&] { printer.printerText("A", PrintEnd::stay); }), deviceTimeout);
}

TEST_F(PrinterPortTest, FifoWhoseReaderLeavesFailsTheWrite) {
    const DefaultBrokenPipeSignal brokenPipeKills;
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto port = makePrinterPort(path("fifo"));
    Printer printer(*port);
    printer.printerText("HELLO", PrintEnd::newline);
    EXPECT_EQ(readUpTo(reader, 16), "HELLO\r\n");

    ::close(reader);
    EXPECT_EQ(errorOf([&] { printer.printerText("X", PrintEnd::stay); }), deviceIoError);
    EXPECT_EQ(printer.column(), 0);
}

TEST_F(PrinterPortTest, CharacterDevices) {
    {
        const auto port = makePrinterPort("/dev/null");
        Printer printer(*port);
        printer.printerText("HELLO", PrintEnd::newline);
        EXPECT_EQ(printer.column(), 0);
    }
    // /dev/full refuses every write with ENOSPC, as a printer driver does when the paper is out.
    const auto port = makePrinterPort("/dev/full");
    Printer printer(*port);
    EXPECT_EQ(errorOf([&] { printer.printerText("A", PrintEnd::stay); }), outOfPaper);
    EXPECT_TRUE(printer.isOpen());
}

TEST_F(PrinterPortTest, TerminalLineGetsTheBytesUnchanged) {
    // A pseudo-terminal stands in for a printer on a serial line, which would otherwise send
    // CR CR LF for every line end.
    const int controller = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(controller, 0);
    ASSERT_EQ(grantpt(controller), 0);
    ASSERT_EQ(unlockpt(controller), 0);
    const std::string line = ptsname(controller);
    {
        const auto port = makePrinterPort(line);
        Printer printer(*port);
        printer.printerText("A\n", PrintEnd::newline);
        printer.closeAtEnd();
    }
    // Anything beyond the four bytes would be the terminal's own additions.
    EXPECT_EQ(readUpTo(controller, 8), "A\n\r\n");
    ::close(controller);
}

TEST_F(PrinterPortTest, CommandTakesThePrintoutOnItsInput) {
    const auto port = makePrinterPort("|cat > '" + path("copy") + "'");
    Printer printer(*port);
    printer.printerText("\xC4\x01\xFF", PrintEnd::newline);
    printer.endOfJob();  // a command runs on to the end of the program
    printer.printerText("SECOND", PrintEnd::newline);
    printer.closeAtEnd();  // waits for the command
    EXPECT_EQ(readFile(path("copy")), "\xC4\x01\xFF\r\nSECOND\r\n");
}

TEST_F(PrinterPortTest, CommandThatExitsAtOnce) {
    const DefaultBrokenPipeSignal brokenPipeKills;
    const auto port = makePrinterPort("|exit 3");
    Printer printer(*port);
    // More than a pipe holds, so that the writes must meet the command's end.
    const std::string line(79, 'X');
    const std::optional<int> printed = errorOf([&] {
        for (int count = 0; count < 2000; ++count) printer.printerText(line, PrintEnd::newline);
    });
    EXPECT_EQ(printed, deviceIoError);
    // Each line goes to the pipe in one write, so the line that failed reached none of it: the
    // printer stands where that line began.
    EXPECT_EQ(printer.column(), 0);
    // Its failing status is the printer's too.
    EXPECT_EQ(errorOf([&] { printer.closeAtEnd(); }), deviceIoError);
}

// The printouts that the print command takes whole, as a file would: items that fit, items longer
// than the bytes a device holds before writing, control codes, zones and the wrap.
TEST_F(PrinterPortTest, CommandGetsTheSameBytesAsAFile) {
    std::string alphabet;
    for (int index = 0; index < 5000; ++index) alphabet += static_cast<char>('A' + index % 26);
    const struct Case {
        const char* name;
        std::vector<std::pair<std::string, PrintEnd>> items;
    } cases[] = {
        {"one line", {{"HELLO", PrintEnd::newline}}},
        {"zones and a line end",
         {{"A", PrintEnd::zone}, {"B", PrintEnd::zone}, {"C", PrintEnd::newline}}},
        {"control codes and every byte value",
         {{std::string("\x00\x07\x0D\x0A\x1B\xFF", 6), PrintEnd::stay}}},
        {"an item longer than the buffer", {{alphabet, PrintEnd::newline}}},
        {"a line left open", {{"UNFINISHED", PrintEnd::stay}}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string file = path(std::string("file-") + item.name);
        const std::string copy = path(std::string("copy-") + item.name);
        for (const std::string& destination : {file, "|cat > '" + copy + "'"}) {
            const auto port = makePrinterPort(destination);
            Printer printer(*port);
            for (const auto& [text, end] : item.items) printer.printerText(text, end);
            printer.closeAtEnd();
        }
        EXPECT_EQ(readFile(copy), readFile(file));
    }
}

TEST_F(PrinterPortTest, CommandThatFailsIsReportedAtTheEnd) {
    const auto port = makePrinterPort("|cat > /dev/null; exit 1");
    Printer printer(*port);
    printer.printerText("HELLO", PrintEnd::newline);
    EXPECT_EQ(errorOf([&] { printer.closeAtEnd(); }), deviceIoError);
}

// The default printer is the print spooler here, where there is no parallel printer device.
class SpoolerTest : public PrinterPortTest {
  protected:
    void SetUp() override {
        if (fs::exists(parallelPrinterDevice)) GTEST_SKIP() << "a parallel printer is attached";
        fs::create_directory(path("bin"));
        fs::create_directory(path("jobs"));
    }

    // A stand-in spooler named `name`: it files each job it is given as jobs/0, jobs/1, ...,
    // notes its arguments and where its output goes, and ends with `status`.
    void installSpooler(const std::string& name, int status = 0) {
        const std::string script =
            "#!/bin/sh\n"
            "PATH=/usr/bin:/bin\n"
            "cd '" +
            directory_.string() +
            "'\n"
            "job=$(ls jobs | wc -l)\n"
            "echo \"$*\" > arguments\n"
            "where=$(readlink /proc/$$/fd/1)\n"
            "echo \"$where\" > output\n"
            "cat > jobs/$job\n"
            "echo request id is $job\n"
            "exit " +
            std::to_string(status) + "\n";
        writeFile(path("bin/" + name), script);
        fs::permissions(path("bin/" + name), fs::perms::owner_all);
    }
};

// The jobs are read once the search path is back, which the reader of a PDF document needs.

TEST_F(SpoolerTest, EachTableIsAPdfJobOfItsOwn) {
    installSpooler("lp");
    {
        const EnvironmentSetting onlySpooler("PATH", path("bin"));
        const auto port = makePrinterPort("");
        Printer printer(*port);
        printer.printerText("FIRST", PrintEnd::zone);
        printer.printerText("TABLE", PrintEnd::newline);
        printer.endOfJob();
        printer.printerText("SECOND", PrintEnd::stay);
        printer.endOfJob();
        // The column goes on across jobs, as the paper does.
        EXPECT_EQ(printer.column(), 6);
        printer.closeAtEnd();
    }

    EXPECT_EQ(testing::pagesOf(path("jobs/0")),
              std::vector<std::string>{"FIRST" + std::string(9, ' ') + "TABLE\n"});
    EXPECT_EQ(testing::pagesOf(path("jobs/1")), std::vector<std::string>{"SECOND\n"});
    EXPECT_FALSE(fs::exists(path("jobs/2")));
    EXPECT_EQ(readFile(path("arguments")),
              "-t Budget printout -o document-format=application/pdf\n");
    EXPECT_EQ(readFile(path("output")), "/dev/null\n");
}

TEST_F(SpoolerTest, LprWhenThereIsNoLp) {
    installSpooler("lpr");
    {
        const EnvironmentSetting onlySpooler("PATH", path("bin"));
        const auto port = makePrinterPort("");
        Printer printer(*port);
        printer.printerText("A", PrintEnd::newline);
        printer.endOfJob();
    }
    EXPECT_EQ(readFile(path("arguments")), "-J Budget printout\n");
    EXPECT_EQ(testing::pagesOf(path("jobs/0")), std::vector<std::string>{"A\n"});
}

// A job the spooler refuses (it fails, or goes without taking the document) is an error of the
// table that ends it; the next table is a job of its own, without the refused one.
TEST_F(SpoolerTest, RefusedJobIsAnErrorAndTheNextTableIsAJobOfItsOwn) {
    const DefaultBrokenPipeSignal brokenPipeKills;
    const struct Case {
        const char* name;
        std::string script;
    } cases[] = {
        {"a spooler that fails", ""},
        {"a spooler that takes nothing", "#!/bin/sh\nexec 0<&-\nexit 1\n"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fs::remove_all(path("jobs"));
        fs::create_directory(path("jobs"));
        if (testCase.script.empty()) {
            installSpooler("lp", 1);
        } else {
            writeFile(path("bin/lp"), testCase.script);
            fs::permissions(path("bin/lp"), fs::perms::owner_all);
        }
        {
            const EnvironmentSetting onlySpooler("PATH", path("bin"));
            const auto port = makePrinterPort("");
            Printer printer(*port);
            printer.printerText("REFUSED", PrintEnd::newline);
            EXPECT_EQ(errorOf([&] { printer.endOfJob(); }), deviceIoError);

            installSpooler("lp");
            printer.printerText("NEXT", PrintEnd::newline);
            printer.endOfJob();
        }
        const std::string taken = path(testCase.script.empty() ? "jobs/1" : "jobs/0");
        EXPECT_EQ(testing::pagesOf(taken), std::vector<std::string>{"NEXT\n"});
    }
}

TEST_F(SpoolerTest, ATableLongerThanAPageIsOneJob) {
    installSpooler("lp");
    std::string printed;
    {
        const EnvironmentSetting onlySpooler("PATH", path("bin"));
        const auto port = makePrinterPort("");
        Printer printer(*port);
        for (int line = 0; line < 100; ++line) {
            const std::string text = "LINE " + std::to_string(line);
            printer.printerText(text, PrintEnd::newline);
            printed += text + "\r\n";
        }
        printer.endOfJob();
        printer.closeAtEnd();
    }
    const std::vector<std::string> pages = testing::pagesOf(path("jobs/0"));
    EXPECT_EQ(pages.size(), 2u);
    std::string read;
    for (const std::string& page : pages) read += page;
    EXPECT_EQ(read, testing::asRead(printed));
    EXPECT_FALSE(fs::exists(path("jobs/1")));
}

// The default printer looked for where the test says: no parallel port, the PDF document in the
// test's directory.
class DefaultPrinterTest : public SpoolerTest {
  protected:
    std::unique_ptr<SystemPrinterPort> defaultPort(const std::string& device = "no-lp0") {
        return makeDefaultPrinterPort({path(device), path("BUDGET.PDF")});
    }
    // A stand-in for the spooler's status command, answering `answer` about the default when
    // asked in the C locale, and in another language otherwise, as a translated one would.
    void installStatus(const std::string& answer) {
        writeFile(path("bin/lpstat"),
                  "#!/bin/sh\n"
                  "if [ \"$LC_ALL\" = C ]; then echo '" +
                      answer + "'; else echo 'Standardziel des Systems: office'; fi\n");
        fs::permissions(path("bin/lpstat"), fs::perms::owner_all);
    }
    // Prints one line as one table through `port`.
    void printLine(PrinterPort& port) {
        Printer printer(port);
        printer.printerText("TABLE", PrintEnd::newline);
        printer.endOfJob();
        printer.closeAtEnd();
    }
};

TEST_F(DefaultPrinterTest, NoDeviceAndNoSpoolerMakesADocument) {
    writeFile(path("not-a-device"), "");
    const EnvironmentSetting nothingThere("PATH", path("bin"));
    for (const std::string& device : {std::string("no-lp0"), std::string("not-a-device")}) {
        fs::remove(path("BUDGET.PDF"));
        const auto port = defaultPort(device);
        EXPECT_EQ(port->endOfRunNote(), "");
        printLine(*port);
        EXPECT_TRUE(fs::exists(path("BUDGET.PDF"))) << device;
        EXPECT_EQ(port->endOfRunNote(),
                  "no printer was found; the printout is in " + path("BUDGET.PDF"));
    }
}

TEST_F(DefaultPrinterTest, SpoolerWithoutADefaultDestinationMakesADocument) {
    installSpooler("lp");
    installStatus("no system default destination");
    const EnvironmentSetting onlySpooler("PATH", path("bin"));
    const auto port = defaultPort();
    printLine(*port);
    EXPECT_TRUE(fs::exists(path("BUDGET.PDF")));
    EXPECT_FALSE(fs::exists(path("jobs/0")));
}

TEST_F(DefaultPrinterTest, SpoolerWithADefaultDestinationTakesTheJob) {
    installSpooler("lp");
    installStatus("system default destination: office");
    {
        const EnvironmentSetting onlySpooler("PATH", path("bin"));
        const auto port = defaultPort();
        printLine(*port);
        EXPECT_EQ(port->endOfRunNote(), "");
    }
    EXPECT_EQ(testing::pagesOf(path("jobs/0")), std::vector<std::string>{"TABLE\n"});
    EXPECT_FALSE(fs::exists(path("BUDGET.PDF")));
}

TEST_F(DefaultPrinterTest, ParallelPortThatIsThereTakesThePrintout) {
    // /dev/null stands in for a parallel port: a character device that opens.
    const EnvironmentSetting nothingThere("PATH", path("bin"));
    const auto port = makeDefaultPrinterPort({"/dev/null", path("BUDGET.PDF")});
    printLine(*port);
    EXPECT_FALSE(fs::exists(path("BUDGET.PDF")));
}

TEST_F(DefaultPrinterTest, ProgramWithNoPrinterSaysWhereThePrintoutIs) {
    if (fs::is_character_file(parallelPrinterDevice)) GTEST_SKIP() << "a parallel port is here";
    const EnvironmentSetting nothingThere("PATH", path("bin"));
    fs::create_directory(path("run"));
    const testing::BinaryResult run = testing::runBinary(
        {"--display=headless", "--keys=-", "--clock=2002-03-04T10:15:42.00"}, " 40", path("run"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.standardError, "quillfern: no printer was found; the printout is in " +
                                     path("run/BUDGET.PDF") + "\n");
    EXPECT_TRUE(fs::exists(path("run/BUDGET.PDF")));
}

TEST_F(DefaultPrinterTest, NothingPrintedSaysNothing) {
    const EnvironmentSetting nothingThere("PATH", path("bin"));
    fs::create_directory(path("run"));
    const testing::BinaryResult run = testing::runBinary(
        {"--display=headless", "--keys=-", "--clock=2002-03-04T10:15:42.00"}, " 0", path("run"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_FALSE(fs::exists(path("run/BUDGET.PDF")));
}

// The parallel port's status lines: paper out is active high, selected active high, error
// active low (LP_PERRORP set means no error).
TEST(PrinterConditions, LineStatus) {
    struct {
        int status;
        std::optional<int> expected;
    } const cases[] = {
        {LP_PSELECD | LP_PERRORP, std::nullopt},             // ready
        {LP_PSELECD | LP_PERRORP | LP_PBUSY, std::nullopt},  // busy is only waited on
        {LP_POUTPA | LP_PSELECD | LP_PERRORP, outOfPaper},   //
        {LP_POUTPA, outOfPaper},                             // paper out comes first
        {LP_PERRORP, deviceTimeout},                         // off line
        {LP_PSELECD, deviceFault},                           // error line low
        {0, deviceTimeout},                                  // off line and in error
    };
    for (const auto& row : cases) {
        EXPECT_EQ(sortLineStatus(row.status), row.expected) << "status " << row.status;
    }
}

TEST(PrinterConditions, WriteFailures) {
    struct {
        int errorNumber;
        int expected;
    } const cases[] = {
        {EAGAIN, deviceTimeout},    {ETIMEDOUT, deviceTimeout},  {EBUSY, deviceTimeout},
        {ENOSPC, outOfPaper},       {EIO, deviceIoError},        {EPIPE, deviceIoError},
        {EBADF, deviceUnavailable}, {EACCES, deviceUnavailable}, {ENODEV, deviceUnavailable},
        {ENXIO, deviceUnavailable}, {EFAULT, deviceIoError},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(printerWriteErrorFor(row.errorNumber), row.expected)
            << "errno " << row.errorNumber;
    }
}

TEST(PrinterConditions, OpenFailures) {
    EXPECT_EQ(sortOpenFailure(ENXIO, DestinationKind::fifo), deviceTimeout);
    EXPECT_EQ(sortOpenFailure(ENXIO, DestinationKind::characterDevice), deviceUnavailable);
    EXPECT_EQ(sortOpenFailure(EACCES, DestinationKind::fifo), deviceUnavailable);
    EXPECT_EQ(sortOpenFailure(ENOENT, DestinationKind::regularFile), deviceUnavailable);
}

}  // namespace
}  // namespace quillfern
