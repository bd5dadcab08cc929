#include "platform/os/loaded_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace quillfern {
namespace {

using Getpid = int (*)();

TEST(LoadedLibrary, FindsEachFunctionAndSaysWhatIsMissing) {
    struct Case {
        const char* library;
        const char* functions[2];
        bool firstFound;
        bool complete;
        std::string problemStart;  // what the problem begins with
    };
    const Case cases[] = {
        {"libc.so.6", {"getpid", "getppid"}, true, true, ""},
        // The first missing function is the problem, not a later one.
        {"libc.so.6",
         {"no_such_function", "no_other_function"},
         false,
         false,
         "libc.so.6 has no no_such_function"},
        {"libc.so.6",
         {"getpid", "no_other_function"},
         true,
         false,
         "libc.so.6 has no no_other_function"},
        // A library that is not there: the loader's reason, which names it.
        {"libquillfern-missing.so.1",
         {"getpid", "getppid"},
         false,
         false,
         "libquillfern-missing.so.1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.library) + " " + test.functions[0]);
        LoadedLibrary file(test.library);
        Getpid found[2] = {};
        file.find(found[0], test.functions[0]);
        file.find(found[1], test.functions[1]);
        EXPECT_EQ(file.complete(), test.complete);
        EXPECT_EQ(file.problem().substr(0, test.problemStart.size()), test.problemStart);
        EXPECT_EQ(found[0] != nullptr, test.firstFound);
        if (found[0] != nullptr) {
            EXPECT_GT(found[0](), 0);
        }
    }
}

// A table is given whole or not at all: a library lacking one of its functions gives none, and
// the reason.
TEST(LoadedTable, GivesTheTableOnlyWhenEveryFunctionWasFound) {
    struct Table {
        Getpid first = nullptr;
        Getpid second = nullptr;
    };
    for (const char* second : {"getppid", "no_such_function"}) {
        SCOPED_TRACE(second);
        Table table;
        LoadedLibrary file("libc.so.6");
        file.find(table.first, "getpid");
        file.find(table.second, second);
        const auto loaded = LoadedTable<Table>::of(file, table);
        std::string reason = "left from before";
        const Table* given = loaded.give(reason);
        EXPECT_EQ(given != nullptr, file.complete());
        EXPECT_EQ(reason, file.problem());
        if (given != nullptr) {
            EXPECT_EQ(given->second(), getppid());
        }
    }
}

}  // namespace
}  // namespace quillfern
