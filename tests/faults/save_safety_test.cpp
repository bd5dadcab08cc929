// Saves that nothing can make destroy a budget, on real files: a save killed at any moment
// leaves the old budget or the new one, whole and loadable, also where the directory takes no
// temporary name; the temporary files of killed saves are cleared by the next save, also from a
// full disk; a link that another user planted in a shared sticky directory is refused; devices and
// FIFOs under the file names are refused before anything is read or written; the owner stays.
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "fault_session.h"
#include "program_process.h"

namespace quillfern {
namespace {

namespace fs = std::filesystem;
using testing::expectFatalReport;
using testing::expectSilentMenu;
using testing::namesIn;
using testing::previousBudget;
using testing::readFile;
using testing::SessionOptions;
using testing::SessionResult;
using testing::writeFile;

std::size_t leftoversIn(const fs::path& directory) {
    const std::vector<std::string> names = namesIn(directory);
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [](const auto& name) {
        return name.size() == 17 && name.starts_with("BUDGET.DAT.");
    }));
}

void chown(const fs::path& path, uid_t user) {
    ASSERT_EQ(::chown(path.c_str(), user, user), 0) << path;
}

class SaveSafety : public ::testing::Test {
  protected:
    SaveSafety() : directory_(testing::makeTemporaryDirectory()) {
        fs::permissions(directory_,
                        fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    }
    ~SaveSafety() override {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }

    SessionResult run(const fs::path& directory, const std::string& keys) {
        SessionOptions options;
        options.directory = directory;
        options.keys = keys;
        return testing::runSession(options);
    }

    fs::path directory_;
};

// OPEN BUDGET, then SAVE BUDGET again and again: a kill lands in the middle of some save.
const std::string manySaves = "20{Enter}" + std::string(400, '3') + "0";

enum class Place { writableDirectory, directoryTakingNoNewName };

TEST_F(SaveSafety, ASaveKilledAtAnyMomentLeavesTheOldBudgetOrTheNewOneWhole) {
    // The save as it stands when nothing goes wrong: the yardstick of a whole new budget.
    writeFile(directory_ / budgetFileName, previousBudget());
    run(directory_, "20{Enter}30");
    const std::string saved = readFile(directory_ / budgetFileName);
    ASSERT_NE(saved, previousBudget());

    struct Case {
        Place place;
        bool newBudgetAllowed;
    };
    const Case cases[] = {
        {Place::writableDirectory, true},
        // Refused with Path/File access error: the old budget is never touched.
        {Place::directoryTakingNoNewName, false},
    };
    std::mt19937 random(16);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.place == Place::writableDirectory ? "writable directory"
                                                                : "directory taking no new name");
        const fs::path place = directory_ / "place";
        fs::remove_all(place);
        fs::create_directory(place);
        fs::permissions(place, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        writeFile(place / "keys.txt", manySaves);
        writeFile(place / budgetFileName, previousBudget());
        // As root, who may write anywhere, the saves run as another user.
        std::optional<uid_t> user;
        if (testing::runningAsRoot()) {
            user = testing::victimUser;
            chown(place / budgetFileName, *user);
            if (testCase.place == Place::writableDirectory) chown(place, *user);
        } else if (testCase.place == Place::directoryTakingNoNewName) {
            fs::permissions(place, fs::perms::owner_write, fs::perm_options::remove);
        }
        int sawNew = 0;
        for (int kill = 0; kill < 40; ++kill) {
            testing::ProgramProcess program(place, {"--keys=keys.txt"}, user);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
            program.signal(SIGKILL);
            program.wait();
            const std::string left = readFile(place / budgetFileName);
            if (left == saved) ++sawNew;
            EXPECT_TRUE(left == previousBudget() || (testCase.newBudgetAllowed && left == saved))
                << "kill " << kill << " left " << left.size() << " bytes:\n"
                << left;
            writeFile(place / budgetFileName, previousBudget());
        }
        if (!testCase.newBudgetAllowed) {
            EXPECT_EQ(sawNew, 0);
        }

        // A whole run afterwards saves (or is refused) and leaves no temporary file behind.
        testing::ProgramProcess whole(place, {"--keys=keys.txt"}, user);
        EXPECT_EQ(whole.wait().status, 0);
        EXPECT_EQ(leftoversIn(place), 0u) << "leftovers stay";
        EXPECT_EQ(readFile(place / budgetFileName),
                  testCase.newBudgetAllowed ? saved : previousBudget());
    }
}

// The temporary files the next save removes, and those it must leave alone.
TEST_F(SaveSafety, TheNextSaveRemovesOnlyTheUsersOwnUnheldLeftovers) {
    writeFile(directory_ / budgetFileName, previousBudget());
    struct Leftover {
        const char* name;
        bool held;        // a running save holds its lock
        bool otherUsers;  // belongs to another user (only where the tests run as root)
        bool removed;
    };
    const Leftover leftovers[] = {
        {"BUDGET.DAT.a1B2c3", false, false, true},   {"BUDGET.DAT.Zz9yY8", false, false, true},
        {"BUDGET.DAT.held01", true, false, false},   {"BUDGET.DAT.theirs", false, true, false},
        {"BUDGET.DAT.toolong", false, false, false}, {"BUDGET.DAT.ab-cd_", false, false, false},
        {"NOTES.TXT.a1B2c3", false, false, false},
    };
    std::vector<int> locks;
    for (const Leftover& leftover : leftovers) {
        if (leftover.otherUsers && !testing::runningAsRoot()) continue;
        const fs::path path = directory_ / leftover.name;
        writeFile(path, "partial");
        if (leftover.otherUsers) chown(path, testing::otherUser);
        if (leftover.held) {
            const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(descriptor, LOCK_EX), 0);
            locks.push_back(descriptor);
        }
    }
    expectSilentMenu(run(directory_, "20{Enter}3{snap}0"));
    for (const Leftover& leftover : leftovers) {
        if (leftover.otherUsers && !testing::runningAsRoot()) continue;
        EXPECT_EQ(fs::exists(directory_ / leftover.name), !leftover.removed) << leftover.name;
    }
    for (const int descriptor : locks) ::close(descriptor);
}

// A small disk of its own, where the test may mount one.
class SmallDisk {
  public:
    explicit SmallDisk(const fs::path& mountPoint) : mountPoint_(mountPoint) {
        fs::create_directory(mountPoint_);
        mounted_ = ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount(mountPoint_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

  private:
    fs::path mountPoint_;
    bool mounted_ = false;
};

// Fills the disk under `directory` with files made by `name`, until it takes no more.
void fillDisk(const fs::path& directory, const std::function<std::string(int)>& name) {
    for (int index = 0; index < 1000; ++index) {
        std::ofstream file(directory / name(index), std::ios::binary);
        const std::string block(4096, 'x');
        file << block;
        file.flush();
        if (!file) return;
    }
}

TEST_F(SaveSafety, OnAFullDiskLeftoversAreClearedAndOtherwiseTheOldBudgetStays) {
    const SmallDisk disk(directory_ / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const fs::path place = directory_ / "disk";
    struct Case {
        const char* filledWith;
        bool leftovers;
        bool saves;
    };
    const Case cases[] = {
        {"leftovers of killed saves", true, true},
        {"a file of the user's own", false, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.filledWith);
        for (const auto& entry : fs::directory_iterator(place)) fs::remove_all(entry.path());
        writeFile(place / budgetFileName, previousBudget());
        fillDisk(place, [&](int index) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "%06d", index);
            return testCase.leftovers ? std::string("BUDGET.DAT.") + suffix
                                      : std::string("OTHER") + suffix;
        });
        const SessionResult result = run(place, "20{Enter}3{snap}0");
        expectSilentMenu(result);
        const std::string left = readFile(place / budgetFileName);
        if (testCase.saves) {
            EXPECT_NE(left, previousBudget());
            EXPECT_EQ(left.substr(0, 18), "\"RENT\",400,0,0,0\r\n");
            EXPECT_EQ(leftoversIn(place), 0u);
        } else {
            // Disk full, caught by the trap: the old budget whole, nothing of the new one left.
            EXPECT_EQ(left, previousBudget());
            EXPECT_EQ(leftoversIn(place), 0u);
        }
    }
}

// A directory like /tmp: anyone may make names there, and only their owners remove them.
enum class Planter { otherUser, theUser, directoryOwner };

TEST_F(SaveSafety, ALinkPlantedByAnotherUserInASharedStickyDirectoryIsRefused) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "planting a link as another user needs root";
    struct Case {
        const char* name;
        Planter planter;
        bool sticky;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link, sticky directory", Planter::otherUser, true, false},
        {"the user's own link, sticky directory", Planter::theUser, true, true},
        {"the directory owner's link, sticky directory", Planter::directoryOwner, true, true},
        {"another user's link, directory not sticky", Planter::otherUser, false, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const fs::path shared = directory_ / "shared";
        const fs::path home = directory_ / "home";
        fs::remove_all(shared);
        fs::remove_all(home);
        fs::create_directory(shared);
        fs::create_directory(home);
        const fs::path notes = home / "notes.txt";
        writeFile(notes, "the user's notes\n");
        if (testCase.planter == Planter::directoryOwner) chown(shared, testing::otherUser);
        ASSERT_EQ(::chmod(shared.c_str(), testCase.sticky ? 01777 : 0777), 0);
        // The link is made by its owner, as a planted one would be.
        const std::string link = (shared / budgetFileName).string();
        const std::string planter = testCase.planter == Planter::theUser
                                        ? ""
                                        : "/usr/bin/setpriv --reuid=54321 --regid=54321 "
                                          "--clear-groups ";
        ASSERT_EQ(std::system((planter + "ln -s " + notes.string() + " " + link).c_str()), 0);

        const SessionResult result = run(shared, "3x");
        if (testCase.followed) {
            EXPECT_TRUE(testing::showsMenu(result.finalScreen()) ||
                        testing::reportsOn(result.finalScreen()).empty())
                << result.finalScreen();
            EXPECT_EQ(readFile(notes).substr(0, 5), "\"\",0,");
        } else {
            expectFatalReport(result, pathFileAccessError);
            EXPECT_EQ(readFile(notes), "the user's notes\n");
            EXPECT_TRUE(fs::is_symlink(shared / budgetFileName));
        }
    }
}

enum class Standing { linkToZeroDevice, linkToNullDevice, fifo };
enum class Use { openBudget, saveBudget, help };

TEST_F(SaveSafety, DevicesAndFifosUnderTheFileNamesAreRefusedBeforeAnyUse) {
    struct Case {
        Standing standing;
        Use use;
    };
    const Case cases[] = {
        {Standing::linkToZeroDevice, Use::openBudget},
        {Standing::linkToZeroDevice, Use::saveBudget},
        {Standing::linkToZeroDevice, Use::help},
        {Standing::linkToNullDevice, Use::saveBudget},
        {Standing::fifo, Use::openBudget},
        {Standing::fifo, Use::saveBudget},
        {Standing::fifo, Use::help},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(testCase.standing)) + "/" +
                     std::to_string(static_cast<int>(testCase.use)));
        const fs::path place = directory_ / "place";
        fs::remove_all(place);
        fs::create_directory(place);
        const fs::path name =
            place / (testCase.use == Use::help ? testing::helpFileName : budgetFileName);
        switch (testCase.standing) {
            case Standing::linkToZeroDevice:
                fs::create_symlink("/dev/zero", name);
                break;
            case Standing::linkToNullDevice:
                fs::create_symlink("/dev/null", name);
                break;
            case Standing::fifo:
                ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
                break;
        }
        switch (testCase.use) {
            case Use::openBudget:
                // Armed by the OPEN BUDGET itself: the menu comes back without a word.
                expectSilentMenu(run(place, "2{snap}0"));
                break;
            case Use::saveBudget:
                expectFatalReport(run(place, "3x"), pathFileAccessError);
                break;
            case Use::help:
                expectFatalReport(run(place, "9x"), pathFileAccessError);
                break;
        }
        EXPECT_EQ(namesIn(place), std::vector<std::string>{name.filename().string()});
    }
}

TEST_F(SaveSafety, ASaveKeepsTheFilesOwnerAndGroup) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "a file of another user's needs root";
    const fs::path budget = directory_ / budgetFileName;
    writeFile(budget, previousBudget());
    ASSERT_EQ(::chown(budget.c_str(), testing::otherUser, testing::victimUser), 0);
    ASSERT_EQ(::chmod(budget.c_str(), 0640), 0);
    expectSilentMenu(run(directory_, "20{Enter}3{snap}0"));
    struct stat status {};
    ASSERT_EQ(::stat(budget.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, testing::otherUser);
    EXPECT_EQ(status.st_gid, testing::victimUser);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_NE(readFile(budget), previousBudget());
}

}  // namespace
}  // namespace quillfern
