// PRINT BUDGET through a real print spooler: a scheduler of the test's own (its configuration,
// spool and socket in a temporary directory, no system service), one queue that writes each job
// as a PDF file, and the printed file read back against the plain printout of the same budget.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <pwd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "faults/program_process.h"
#include "support/display_session.h"
#include "support/golden.h"
#include "support/pdf_text.h"
#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::writeFile;

constexpr const char* scheduler = "/usr/sbin/cupsd";
// The PDF queue's backend reads the settings of a queue named NAME from here, and from nowhere
// else: the one file the test puts outside its directory, removed with it.
const fs::path pdfQueueSettings = "/etc/cups";

// A scheduler started for the test and stopped with it, with one PDF queue as its default.
class OwnSpooler {
  public:
    OwnSpooler()
        : directory_(testing::makeTemporaryDirectory()),
          queue_("quillfern_" + std::to_string(::getpid())) {}
    ~OwnSpooler() {
        if (scheduler_ > 0) {
            ::kill(scheduler_, SIGTERM);
            int status = 0;
            ::waitpid(scheduler_, &status, 0);
        }
        std::error_code ignored;
        fs::remove(queueSettings(), ignored);
        fs::remove_all(directory_, ignored);
    }
    OwnSpooler(const OwnSpooler&) = delete;
    OwnSpooler& operator=(const OwnSpooler&) = delete;

    // Starts it: "" once the queue takes jobs, else why it cannot be had here.
    std::string start() {
        if (::access(scheduler, X_OK) != 0) return "no scheduler (cupsd) is installed";
        // The PDF backend is run by the scheduler only as root, and reads its settings from a
        // system folder.
        if (::geteuid() != 0)
            return "the PDF queue's backend runs only under a scheduler run as root";
        if (::access(pdfQueueSettings.c_str(), W_OK) != 0) {
            return pdfQueueSettings.string() + " cannot be written";
        }
        const passwd* spoolUser = ::getpwnam("lp");
        if (spoolUser == nullptr) return "no user lp for the scheduler's filters";
        for (const char* folder : {"config", "spool", "cache", "state", "log", "out", "pdfspool"}) {
            fs::create_directory(directory_ / folder);
        }
        // The filters run as lp, which must reach the folders, and write their temporary files
        // here.
        fs::permissions(directory_, static_cast<fs::perms>(0755));
        fs::create_directory(directory_ / "tmp");
        ::chown((directory_ / "tmp").c_str(), spoolUser->pw_uid, spoolUser->pw_gid);
        fs::permissions(directory_ / "tmp", static_cast<fs::perms>(01770));
        fs::permissions(directory_ / "out", fs::perms::all);
        writeFile(directory_ / "config/cupsd.conf",
                  "Listen " + socket() +
                      "\n"
                      "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
        writeFile(directory_ / "config/cups-files.conf",
                  "ServerRoot " + place("config") + "\nRequestRoot " + place("spool") +
                      "\nCacheDir " + place("cache") + "\nStateDir " + place("state") +
                      "\nTempDir " + place("tmp") + "\nAccessLog " + place("log/access_log") +
                      "\nErrorLog " + place("log/error_log") + "\nPageLog " +
                      place("log/page_log") + "\nUser lp\nGroup lp\nSystemGroup root\n");
        writeFile(queueSettings(), "Out " + place("out") + "\nAnonDirName " + place("out") +
                                       "\nSpool " + place("pdfspool") + "\nLog " + place("log") +
                                       "\nLabel 0\n");

        scheduler_ = ::fork();
        if (scheduler_ < 0) return "cannot start the scheduler";
        if (scheduler_ == 0) {
            const int nothing = ::open("/dev/null", O_RDWR);
            ::dup2(nothing, 0);
            ::dup2(nothing, 1);
            ::dup2(nothing, 2);
            const std::string files = place("config/cups-files.conf");
            const std::string settings = place("config/cupsd.conf");
            ::execl(scheduler, scheduler, "-f", "-c", settings.c_str(), "-s", files.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool running = false;
        for (int look = 0; look < 100 && !running; ++look) {
            running = client("lpstat -r").find("scheduler is running") != std::string::npos;
            if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!running) return "the scheduler did not start: " + errorLog();
        std::string model;
        std::istringstream models(client("lpinfo -m"));
        for (std::string line; model.empty() && std::getline(models, line);) {
            if (line.find("CUPS-PDF") != std::string::npos) model = line.substr(0, line.find(' '));
        }
        if (model.empty()) return "no CUPS-PDF printer model (printer-driver-cups-pdf)";
        // The queue renders documents with poppler's pdftops, which keeps their text as text;
        // the default renderer turns it into outlines that nothing can read back.
        client("lpadmin -p " + queue_ + " -E -v cups-pdf:/" + queue_ + " -m " + model +
               " -o pdftops-renderer-default=pdftops");
        client("lpadmin -d " + queue_);
        if (client("lpstat -d").find(queue_) == std::string::npos) {
            return "the PDF queue could not be made: " + errorLog();
        }
        return "";
    }

    std::string socket() const { return place("cups.sock"); }

    // The one PDF file the queue wrote, once it has no job left to do; "" when none came within
    // half a minute.
    fs::path printedDocument() {
        for (int look = 0; look < 300; ++look) {
            if (client("lpstat -o " + queue_).empty()) {
                for (const auto& entry : fs::directory_iterator(directory_ / "out")) {
                    if (entry.path().extension() == ".pdf") return entry.path();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    std::string errorLog() const { return testing::readFile(directory_ / "log/error_log"); }

  private:
    std::string place(const std::string& name) const { return (directory_ / name).string(); }
    fs::path queueSettings() const { return pdfQueueSettings / ("cups-pdf-" + queue_ + ".conf"); }
    // What a client command of the spooler says, asking this scheduler.
    std::string client(const std::string& command) const {
        return runCommand("CUPS_SERVER='" + socket() + "' " + command + " 2>&1");
    }

    fs::path directory_;
    std::string queue_;
    pid_t scheduler_ = -1;
};

TEST(SpoolerRoundTrip, ThePrintedDocumentReadsAsThePlainPrintout) {
    if (fs::exists("/dev/lp0")) GTEST_SKIP() << "a parallel printer takes the printout here";
    OwnSpooler spooler;
    if (const std::string unavailable = spooler.start(); !unavailable.empty()) {
        GTEST_SKIP() << "no print spooler of the test's own: " << unavailable;
    }
    const fs::path directory = testing::makeTemporaryDirectory();
    writeFile(directory / "BUDGET.DAT", testing::readFixture("printer/example.dat"));
    writeFile(directory / "keys.txt", " 20{Enter}40");
    testing::ProgramProcess program(directory, {"--keys=keys.txt"}, {},
                                    {"CUPS_SERVER=" + spooler.socket()});
    const testing::ProcessEnd end = program.wait();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.standardError, "");

    const fs::path printed = spooler.printedDocument();
    ASSERT_FALSE(printed.empty()) << "no job was printed: " << spooler.errorLog();
    EXPECT_EQ(
        testing::pagesOf(printed),
        std::vector<std::string>{testing::asRead(testing::readFixture("printer/example.prn"))});
    fs::remove_all(directory);
}

}  // namespace
}  // namespace quillfern
