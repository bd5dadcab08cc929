// The real file service on files in a temporary directory: what each refusal of the system
// becomes, and a save that puts a complete file in place or leaves the old one whole.
#include "platform/os/posix_file_service.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "files/file_channel.h"
#include "support/environment_setting.h"
#include "support/raised_error.h"
#include "support/session.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using testing::makeTemporaryDirectory;
using testing::readFile;
using testing::writeFile;

// The user with no rights of its own.
constexpr uid_t nobodyId = 65534;

// Runs each test inside a temporary directory of its own, so that the tests can use bare names
// such as BUDGET.DAT. The working directory belongs to the whole process, so these tests cannot
// share one process in parallel.
class PosixFiles : public ::testing::Test {
  protected:
    PosixFiles() : directory_(makeTemporaryDirectory()), previous_(fs::current_path()) {
        fs::current_path(directory_);
    }
    ~PosixFiles() override {
        // Leave the directory before it is removed: the next test's constructor asks for the
        // current path, which fails when that directory is gone.
        fs::current_path(previous_);
        std::error_code ignored;
        // One test ends with the directory not writable, and its entries could not be removed
        // without this. The rights are added to those it has, and errors are swallowed because a
        // destructor must not throw.
        fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(directory_, ignored);
    }

    // The names in the directory, to show that no temporary file stays behind.
    std::vector<std::string> names() const { return testing::namesIn(directory_); }

    // One whole save: open, one record, close. The record becomes the text in quotes with a line
    // end, so NEW is stored as the 7 bytes "NEW" with its quotes, CR and LF. The new contents take
    // the name at closeChannel, not before.
    void save(const std::string& contents) {
        FileChannel channel(files_);
        channel.openForWriting("BUDGET.DAT");
        channel.writeRecord({TextString(contents)});
        channel.closeChannel();
    }

    fs::path directory_;
    // Read in the initializer list, before the constructor's body changes the working directory.
    fs::path previous_;
    PosixFileService files_;
};

TEST_F(PosixFiles, ReadsAnExistingFile) {
    writeFile("READAT.TXT", "HELLO,WORLD");
    FileChannel channel(files_);
    channel.openForReading("READAT.TXT");
    EXPECT_EQ(channel.readTextItem(), "HELLO");
    EXPECT_EQ(channel.readTextItem(), "WORLD");
    // The file has no line end after WORLD, so the last item is ended by the end of the file
    // itself.
    EXPECT_TRUE(channel.atEndOfFile());
    channel.closeChannel();
}

TEST_F(PosixFiles, RefusalsWhenReading) {
    EXPECT_EQ(errorOf([&] { files_.openForReading("BUDGET.DAT", CallSite::current()); }),
              fileNotFound);
    fs::create_directory("BUDGET.DAT");
    // Linux lets a directory be opened read-only, so a plain open would not be enough to refuse
    // it.
    EXPECT_EQ(errorOf([&] { files_.openForReading("BUDGET.DAT", CallSite::current()); }),
              pathFileAccessError);
    // A missing directory gives the same ENOENT as a missing file, and when reading both count as
    // file not found. In PLAIN/A below, a plain file stands where a directory should be; that is
    // ENOTDIR, and so path not found.
    EXPECT_EQ(errorOf([&] { files_.openForReading("NOWHERE/A", CallSite::current()); }),
              fileNotFound);
    writeFile("PLAIN", "x");
    EXPECT_EQ(errorOf([&] { files_.openForReading("PLAIN/A", CallSite::current()); }),
              pathNotFound);
}

TEST_F(PosixFiles, ASaveCreatesTheFileWithTheUsualPermissions) {
    // The umask is set here so that the result does not depend on the caller's: 0666 without 022
    // leaves 0644, the permissions expected below.
    const mode_t previousMask = ::umask(022);
    save("NEW");
    ::umask(previousMask);
    EXPECT_EQ(readFile("BUDGET.DAT"), "\"NEW\"\r\n");
    EXPECT_EQ(fs::status("BUDGET.DAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_EQ(names(), std::vector<std::string>{"BUDGET.DAT"});
}

TEST_F(PosixFiles, ASaveReplacesALongerFileAndKeepsItsPermissions) {
    // The old file is far longer than the 7 new bytes, so any of its tail left behind would show.
    // Its mode, 0600, differs from the 0644 a new file gets under the common umask of 022, so a
    // mode that was not carried over would show as well.
    writeFile("BUDGET.DAT", std::string(10000, 'O'));
    fs::permissions("BUDGET.DAT", fs::perms::owner_read | fs::perms::owner_write);
    save("NEW");
    EXPECT_EQ(readFile("BUDGET.DAT"), "\"NEW\"\r\n");
    EXPECT_EQ(fs::status("BUDGET.DAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(names(), std::vector<std::string>{"BUDGET.DAT"});
}

TEST_F(PosixFiles, ASaveThroughASymbolicLinkReplacesItsTarget) {
    fs::create_directory("KEEP");
    writeFile("KEEP/REAL.DAT", "OLD");
    fs::create_symlink("KEEP/REAL.DAT", "BUDGET.DAT");
    save("NEW");
    // Renaming a new file onto BUDGET.DAT would replace the link itself. The link must be followed
    // first, so that the new file takes the name KEEP/REAL.DAT.
    EXPECT_TRUE(fs::is_symlink("BUDGET.DAT"));
    EXPECT_EQ(readFile("KEEP/REAL.DAT"), "\"NEW\"\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"BUDGET.DAT", "KEEP"}));
}

TEST_F(PosixFiles, ASaveThroughADanglingLinkCreatesItsTarget) {
    // Here the link names a file that does not exist yet. That is no error: the save creates the
    // target and the link stays.
    fs::create_symlink("ELSEWHERE.DAT", "BUDGET.DAT");
    save("NEW");
    EXPECT_TRUE(fs::is_symlink("BUDGET.DAT"));
    EXPECT_EQ(readFile("ELSEWHERE.DAT"), "\"NEW\"\r\n");
}

TEST_F(PosixFiles, AReadOnlyFileOrADirectoryIsRefusedBeforeAnythingIsWritten) {
    writeFile("BUDGET.DAT", "OLD");
    fs::permissions("BUDGET.DAT", fs::perms::owner_read | fs::perms::group_read);
    FileChannel channel(files_);
    // A rename needs write permission on the directory and not on the file it replaces, so a
    // read-only file has to be checked for by itself. The refusal comes at the open, before any
    // record is given.
    EXPECT_EQ(errorOf([&] { channel.openForWriting("BUDGET.DAT"); }), pathFileAccessError);
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(readFile("BUDGET.DAT"), "OLD");
    EXPECT_EQ(names(), std::vector<std::string>{"BUDGET.DAT"});

    fs::remove("BUDGET.DAT");
    fs::create_directory("BUDGET.DAT");
    // The same channel is used again: a refused open leaves it closed and ready for another.
    EXPECT_EQ(errorOf([&] { channel.openForWriting("BUDGET.DAT"); }), pathFileAccessError);
    EXPECT_TRUE(fs::is_directory("BUDGET.DAT"));
    EXPECT_EQ(names(), std::vector<std::string>{"BUDGET.DAT"});
}

TEST_F(PosixFiles, AFileTooLargeForTheDiskLeavesTheOldFileWholeAndNothingBehind) {
    writeFile("BUDGET.DAT", "OLD BUDGET");
    // The limit on file sizes makes the system refuse writes beyond it as a full disk does.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Ignoring the signal turns a write past the limit into a failed call; its default action
    // would end the test program.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    FileChannel channel(files_);
    channel.openForWriting("BUDGET.DAT");
    // Each record takes 54 bytes, 50 letters with two quotes, CR and LF, so the 19th passes the
    // limit: 18 x 54 = 972, 19 x 54 = 1026. Where the error appears depends on buffering, so the
    // close is inside the call too. A code of 0 stands for no error.
    const int code = errorOf([&] {
                         for (int record = 0; record < 1000; ++record)
                             channel.writeRecord({TextString(50, 'N')});
                         channel.closeChannel();
                     }).value_or(0);
    // Gives up what the failed save has left open. The limit and the signal are then put back
    // before the checks, since both hold for the whole process.
    channel.release();

    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(code, diskFull);
    EXPECT_EQ(readFile("BUDGET.DAT"), "OLD BUDGET");
    EXPECT_EQ(names(), std::vector<std::string>{"BUDGET.DAT"});
}

TEST_F(PosixFiles, AnAbandonedSaveLeavesNothingBehind) {
    writeFile("BUDGET.DAT", "OLD");
    FileChannel channel(files_);
    channel.openForWriting("BUDGET.DAT");
    channel.writeRecord({TextString("NEW")});
    EXPECT_EQ(names().size(), 2u);  // the new file waits beside the old one
    // Release without closeChannel drops the save: the waiting file goes and the old one keeps its
    // name.
    channel.release();
    EXPECT_EQ(readFile("BUDGET.DAT"), "OLD");
    EXPECT_EQ(names(), std::vector<std::string>{"BUDGET.DAT"});
}

// A directory the user may not write, holding a BUDGET.DAT the user may: no new file can be put
// beside it, and writing over the old bytes in place could leave neither budget whole, so the save
// is refused and the old file stays as it was; a new BUDGET.DAT there is refused too. The save
// runs in a child process as a user the directory refuses: nobody when the tests run as root, who
// may write anywhere, else the user running them.
int saveAsRefusedUser(PosixFileService& files, const std::string& contents) {
    // A child process is used because a change of user could not be undone in the test program
    // itself. The child reports its error number as its exit status, 0 when the save went through,
    // and leaves by _exit so that it does not run the exit handlers or flush the output it copied
    // from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, since after setuid the process has no right to change it.
        // Status 99 means that the user could not be changed.
        if (::geteuid() == 0 && (::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0)) ::_exit(99);
        FileChannel channel(files);
        const int code = errorOf([&] {
                             channel.openForWriting("BUDGET.DAT");
                             channel.writeRecord({TextString(contents)});
                             channel.closeChannel();
                         }).value_or(0);
        ::_exit(code);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal gives -1, which no exit status, 0
    // to 255, can equal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(PosixFiles, AFileInADirectoryThatTakesNoNewNameIsRefusedAndKeptWhole) {
    writeFile("BUDGET.DAT", "OLD BUDGET, LONGER THAN THE NEW");
    if (::geteuid() == 0) {
        // The child runs as nobody in this case. Owning the file lets it write there, so the
        // refusal must come from the directory.
        ASSERT_EQ(::chown("BUDGET.DAT", nobodyId, nobodyId), 0);
    }
    // Mode 0555: anyone can list and enter the directory, as the child must, but its owner cannot
    // add a name.
    fs::permissions(directory_, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(saveAsRefusedUser(files_, "NEW"), pathFileAccessError);
    EXPECT_EQ(readFile("BUDGET.DAT"), "OLD BUDGET, LONGER THAN THE NEW");
    EXPECT_EQ(names(), std::vector<std::string>{"BUDGET.DAT"});

    // Removing a file needs write permission on its directory, so the right is lent for that one
    // step and taken away again.
    fs::permissions(directory_, fs::perms::owner_write, fs::perm_options::add);
    fs::remove("BUDGET.DAT");
    fs::permissions(directory_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(saveAsRefusedUser(files_, "NEW"), pathFileAccessError);
    EXPECT_TRUE(names().empty());
}

TEST_F(PosixFiles, NoWayIntoTheDirectoryIsPathNotFound) {
    fs::create_symlink("MISSING/REAL.DAT", "BUDGET.DAT");
    FileChannel channel(files_);
    // The link is followed to MISSING/REAL.DAT, whose directory does not exist. Unlike the
    // dangling link to ELSEWHERE.DAT, there is nowhere to create the target.
    EXPECT_EQ(errorOf([&] { channel.openForWriting("BUDGET.DAT"); }), pathNotFound);
}

}  // namespace
}  // namespace quillfern

namespace quillfern {
namespace {

using testing::EnvironmentSetting;

struct StateCase {
    const char* name;
    std::optional<std::string> stateHome;  // XDG_STATE_HOME; nothing: unset
    const char* expected;                  // relative to the scratch directory
};

TEST_F(PosixFiles, TheStateDirectoryIsTheUsersOwnAndMadeForTheUserAlone) {
    const std::string home = (directory_ / "home").string();
    const std::string state = (directory_ / "xdg").string();
    const StateCase cases[] = {
        {"XDG_STATE_HOME names it", state, "xdg/quillfern"},
        {"with a slash at its end", state + "/", "xdg/quillfern"},
        {"XDG_STATE_HOME unset: under the home", std::nullopt, "home/.local/state/quillfern"},
        {"XDG_STATE_HOME empty", "", "home/.local/state/quillfern"},
        {"a relative XDG_STATE_HOME is not used", "relative/state", "home/.local/state/quillfern"},
    };
    for (const StateCase& testCase : cases) {
        // Every case starts without the state directories, so the service has to make them. Only
        // the home itself is made here; the directory named by XDG_STATE_HOME is left for the
        // service to create.
        fs::remove_all(directory_ / "home");
        fs::remove_all(directory_ / "xdg");
        fs::create_directory(directory_ / "home");
        const EnvironmentSetting homeSetting("HOME", home);
        const EnvironmentSetting stateSetting("XDG_STATE_HOME", testCase.stateHome);
        const std::string found = files_.stateDirectory(CallSite::current());
        // Compared as text, so a slash at the end of XDG_STATE_HOME must not leave a double slash
        // in the result.
        EXPECT_EQ(found, (directory_ / testCase.expected).string()) << testCase.name;
        // Each directory it made is the user's alone, whatever the umask.
        EXPECT_EQ(fs::status(found).permissions() & fs::perms::all, fs::perms::owner_all)
            << testCase.name;
        // The working directory is directory_, so a relative setting wrongly used would have made
        // its directory here.
        EXPECT_FALSE(fs::exists(directory_ / "relative")) << testCase.name;
    }
}

TEST_F(PosixFiles, NoStateDirectoryToBeHadIsItsError) {
    writeFile("plain", "");
    const EnvironmentSetting stateSetting("XDG_STATE_HOME", (directory_ / "plain").string());
    // XDG_STATE_HOME names a plain file, under which no directory can be made. The error is raised
    // rather than falling back to the home.
    EXPECT_EQ(errorOf([&] { files_.stateDirectory(CallSite::current()); }), pathNotFound);
}

TEST_F(PosixFiles, ANewFileNeverTakesThePlaceOfAnother) {
    writeFile("BUDGET.SAV", "earlier");
    FileChannel channel(files_);
    EXPECT_EQ(errorOf([&] { channel.openNewFile("BUDGET.SAV"); }), fileAlreadyExists);
    EXPECT_FALSE(channel.isOpen());
    // Taken by another writer between the open and the commit: the commit is refused.
    channel.openNewFile("BUDGET1.SAV");
    channel.writeRecord({TextString("mine")});
    // The open channel keeps its bytes under another name until the commit, so the second writer
    // can take BUDGET1.SAV meanwhile. A plain rename at the commit would silently replace that
    // file; the commit has to fail if the name exists.
    writeFile("BUDGET1.SAV", "theirs");
    EXPECT_EQ(errorOf([&] { channel.closeChannel(); }), fileAlreadyExists);
    EXPECT_EQ(readFile("BUDGET.SAV"), "earlier");
    EXPECT_EQ(readFile("BUDGET1.SAV"), "theirs");
    // The refused commit has also cleared away its temporary file, and the channel can be opened
    // again below.
    EXPECT_EQ(names(), (std::vector<std::string>{"BUDGET.SAV", "BUDGET1.SAV"}));
    // A free name is taken.
    channel.openNewFile("BUDGET2.SAV");
    channel.writeRecord({TextString("mine")});
    channel.closeChannel();
    EXPECT_EQ(readFile("BUDGET2.SAV"), "\"mine\"\r\n");
}

struct ModeCase {
    std::optional<fs::perms> budget;  // BUDGET.DAT's mode; nothing: no BUDGET.DAT
    mode_t umask;
    fs::perms expected;
};

TEST_F(PosixFiles, ANewFileTakesTheBudgetsPermissionBits) {
    using fs::perms;
    const perms rw = perms::owner_read | perms::owner_write;
    // With a budget the new file gets its bits plus read and write for the owner, and the umask
    // takes nothing away: 0644 stays 0644 under 077, and 0400 becomes 0600. Without one, 0666 less
    // the umask gives 0644 or 0600.
    const ModeCase cases[] = {
        {rw, 022, rw},
        {rw | perms::group_read, 022, rw | perms::group_read},
        {rw | perms::group_read | perms::others_read, 077,
         rw | perms::group_read | perms::others_read},
        // A read-only budget still gives copies the owner may write again.
        {perms::owner_read, 022, rw},
        // No budget: the umask decides.
        {std::nullopt, 022, rw | perms::group_read | perms::others_read},
        {std::nullopt, 077, rw},
    };
    for (const ModeCase& testCase : cases) {
        // Both files go before each case: openNewFile refuses a name that exists, and a budget
        // left from the last case would lend its mode to this one.
        fs::remove("BUDGET.DAT");
        fs::remove("BUDGET.SAV");
        if (testCase.budget) {
            writeFile("BUDGET.DAT", "budget");
            // Set outright, so the budget's mode does not depend on the umask in force when it was
            // written.
            fs::permissions("BUDGET.DAT", *testCase.budget);
        }
        const mode_t previous = ::umask(testCase.umask);
        FileChannel channel(files_);
        channel.openNewFile("BUDGET.SAV");
        channel.writeRecord({TextString("copy")});
        channel.closeChannel();
        ::umask(previous);
        EXPECT_EQ(fs::status("BUDGET.SAV").permissions() & perms::all, testCase.expected)
            << "budget " << (testCase.budget ? static_cast<int>(*testCase.budget) : -1)
            << ", umask " << testCase.umask;
    }
}

}  // namespace
}  // namespace quillfern
