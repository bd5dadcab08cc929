#include "platform/os/printer_ports.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/os/cairo_library.h"
#include "platform/os/os_errors.h"
#include "platform/os/pdf_printer.h"
#include "platform/os/printed_paper.h"
#include "platform/os/printer_command.h"
#include "platform/os/printer_descriptor.h"

namespace quillfern {

namespace {

class PathPort : public SystemPrinterPort {
  public:
    explicit PathPort(std::string path) : path_(std::move(path)) {}
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        return openPrinterPath(path_, AcceptedPaths::anyDestination, site);
    }

  private:
    std::string path_;
};

// A command the user named: it runs from the first byte to the end of the program, and is given
// each printed item in one write.
class CommandDevice : public PrinterDevice {
  public:
    CommandDevice(const std::string& command, CallSite site)
        : job_({"/bin/sh", "-c", command}, "print command \"" + command + "\"", site) {}
    void send(unsigned char byte, CallSite site) override {
        if (held_.hold(byte)) handOver(site);
    }
    void handOver(CallSite site) override {
        if (const int failure = job_.write(held_); failure != 0) {
            raiseError(printerWriteErrorFor(failure), site);
        }
    }
    void close(CallSite site) override {
        handOver(site);
        job_.finish(site);
    }
    std::size_t bytesHeld() const override { return held_.held(); }
    std::size_t bytesLost() const override { return held_.lost(); }

  private:
    CommandJob job_;
    HeldBytes held_;
};

class CommandPort : public SystemPrinterPort {
  public:
    explicit CommandPort(std::string command) : command_(std::move(command)) {}
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        return std::make_unique<CommandDevice>(command_, site);
    }

  private:
    std::string command_;
};

// The print spooler, given each printed table as a PDF document: the one kind of job that every
// queue prints (a PostScript or PDF queue prints a printer's raw bytes as an empty page). What is
// printed is read as a line printer would put it on paper, and goes to the spooler as a job of
// its own when PRINT BUDGET ends; a table that an error cut off goes with the next one, or at the
// end of the run.
class SpoolerDevice : public PrinterDevice {
  public:
    SpoolerDevice(std::vector<std::string> arguments, Paper paper)
        : arguments_(std::move(arguments)), paper_(paper), printed_(linesPerPage(paper)) {}

    void send(unsigned char byte, CallSite site) override {
        (void)site;
        printed_.feed(byte);
        changed_ = true;
    }
    void endOfJob(CallSite site) override { spool(site); }
    void close(CallSite site) override { spool(site); }

  private:
    void spool(CallSite site) {
        if (!changed_) return;
        // The next table starts a job of its own whether this one went or not, so that a table
        // the spooler refused is not printed again with the next.
        const PrintedPaper printed = std::exchange(printed_, PrintedPaper(linesPerPage(paper_)));
        changed_ = false;
        const std::optional<std::string> document = drawPdfDocument(printed, paper_);
        if (!document) raiseError(deviceIoError, site);
        CommandJob job(arguments_, "print spooler " + arguments_.front(), site);
        HeldBytes bytes;
        for (const char byte : *document) {
            if (bytes.hold(static_cast<unsigned char>(byte))) write(job, bytes, site);
        }
        write(job, bytes, site);
        job.finish(site);
    }
    static void write(CommandJob& job, HeldBytes& bytes, CallSite site) {
        if (const int failure = job.write(bytes); failure != 0) {
            raiseError(printerWriteErrorFor(failure), site);
        }
    }

    std::vector<std::string> arguments_;
    Paper paper_;
    PrintedPaper printed_;
    bool changed_ = false;
};

class PdfPort : public SystemPrinterPort {
  public:
    explicit PdfPort(std::string path) : path_(std::move(path)) {}
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        return openPdfPrinter(path_, environmentPaper(), nullptr, site);
    }

  private:
    std::string path_;
};

// The name the spooler shows for each job.
constexpr const char* jobTitle = "Budget printout";

// The spooler's command line for a PDF document on its standard input, or nothing when neither
// spooler is installed. lp is told the document's type; lpr has no portable way to say it, and
// the spooler finds it from the document itself.
std::optional<std::vector<std::string>> spoolerCommand() {
    if (std::string lp = findOnPath("lp"); !lp.empty()) {
        return {{lp, "-t", jobTitle, "-o", "document-format=application/pdf"}};
    }
    if (std::string lpr = findOnPath("lpr"); !lpr.empty()) return {{lpr, "-J", jobTitle}};
    return std::nullopt;
}

// Whether the spooler would take a job: it answers and names a default destination. A spooler
// that cannot be asked (one without lpstat) is taken at its word.
bool spoolerHasDestination() {
    const std::string lpstat = findOnPath("lpstat");
    if (lpstat.empty()) return true;
    const std::optional<std::string> answer = commandOutput({lpstat, "-d"});
    return answer && answer->find("system default destination:") != std::string::npos;
}

class DefaultPort : public SystemPrinterPort {
  public:
    explicit DefaultPort(DefaultPrinterPlaces places) : places_(std::move(places)) {}

    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        struct stat info {};
        if (::stat(places_.parallelDevice.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
            try {
                return openPrinterPath(places_.parallelDevice, AcceptedPaths::characterDeviceOnly,
                                       site);
            } catch (const RunTimeError& error) {
                // A port with no printer behind it, or one this user may not use, is no
                // printer here; any other condition is the printer's own.
                if (error.code() != deviceUnavailable) throw;
            }
        }
        if (std::optional<std::vector<std::string>> spooler = spoolerCommand();
            spooler && spoolerHasDestination()) {
            // Without cairo there is no document to give it: no printer to be had.
            std::string problem;
            if (cairo(problem) == nullptr) raiseError(deviceUnavailable, site);
            return std::make_unique<SpoolerDevice>(std::move(*spooler), environmentPaper());
        }
        std::error_code ignored;
        documentPath_ = std::filesystem::absolute(places_.fallbackDocument, ignored).string();
        if (documentPath_.empty()) documentPath_ = places_.fallbackDocument;
        return openPdfPrinter(places_.fallbackDocument, environmentPaper(), &documentWritten_,
                              site);
    }

    std::string endOfRunNote() const override {
        if (!documentWritten_) return "";
        return "no printer was found; the printout is in " + documentPath_;
    }

  private:
    DefaultPrinterPlaces places_;
    std::string documentPath_;
    bool documentWritten_ = false;
};

}  // namespace

std::unique_ptr<SystemPrinterPort> makePrinterPort(const std::string& destination) {
    if (destination.empty()) return makeDefaultPrinterPort({});
    if (destination.front() == '|') return std::make_unique<CommandPort>(destination.substr(1));
    if (namesPdfDocument(destination)) return std::make_unique<PdfPort>(destination);
    return std::make_unique<PathPort>(destination);
}

std::unique_ptr<SystemPrinterPort> makeDefaultPrinterPort(DefaultPrinterPlaces places) {
    return std::make_unique<DefaultPort>(std::move(places));
}

}  // namespace quillfern
