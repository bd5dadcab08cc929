#include "platform/os/printer_ports.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/os/os_errors.h"
#include "platform/os/pdf_printer.h"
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

// The print spooler in raw mode: each printed table is a job of its own, handed over when
// PRINT BUDGET ends so that it prints at once; the next byte starts the next job. Each printed
// item goes to it in one write.
class SpoolerDevice : public PrinterDevice {
  public:
    explicit SpoolerDevice(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

    void send(unsigned char byte, CallSite site) override {
        if (!job_) {
            held_.startAfresh();
            job_ = std::make_unique<CommandJob>(arguments_, "print spooler " + arguments_.front(),
                                                site);
        }
        if (held_.hold(byte)) handOver(site);
    }
    void handOver(CallSite site) override {
        if (!job_) return;
        if (const int failure = job_->write(held_); failure != 0) {
            // The spooler has gone: this job is over, and the next byte tries a new one.
            job_.reset();
            raiseError(printerWriteErrorFor(failure), site);
        }
    }
    void endOfJob(CallSite site) override { finishJob(site); }
    void close(CallSite site) override { finishJob(site); }
    std::size_t bytesHeld() const override { return held_.held(); }
    std::size_t bytesLost() const override { return held_.lost(); }

  private:
    void finishJob(CallSite site) {
        handOver(site);
        if (!job_) return;
        const std::unique_ptr<CommandJob> job = std::move(job_);
        job->finish(site);
    }

    std::vector<std::string> arguments_;
    std::unique_ptr<CommandJob> job_;
    HeldBytes held_;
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

// The spooler's raw-mode command line, or nothing when neither spooler is installed.
std::optional<std::vector<std::string>> spoolerCommand() {
    if (std::string lp = findOnPath("lp"); !lp.empty()) return {{lp, "-o", "raw"}};
    // -l is the raw mode of every lpr, the spooler's own and the older ones alike.
    if (std::string lpr = findOnPath("lpr"); !lpr.empty()) return {{lpr, "-l"}};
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
            return std::make_unique<SpoolerDevice>(std::move(*spooler));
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
