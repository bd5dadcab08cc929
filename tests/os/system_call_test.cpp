/*
 * Runs a retry wrapper against a scripted call that counts its own runs, and a closing function
 * against the two ends of a real pipe. Only EINTR leads to another call; a close hands back the
 * error number itself, or 0.
 */
#include "platform/os/system_call.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillfern {
namespace {

// A call that fails with each error number of `failures` in turn, then gives `success`.
struct ScriptedCall {
    std::vector<int> failures;
    int success = 7;
    int calls = 0;

    int operator()() {
        // The count is also the index of the next failure: {EINTR, EINTR} gives -1, -1, then 7,
        // with calls at 3.
        if (calls < static_cast<int>(failures.size())) {
            errno = failures[static_cast<std::size_t>(calls++)];
            return -1;
        }
        ++calls;
        return success;
    }
};

TEST(SystemCall, MadeAgainOnlyAfterASignal) {
    struct {
        const char* name;
        std::vector<int> failures;
        int expectedResult;
        int expectedCalls;
    } cases[] = {
        {"succeeds at once", {}, 7, 1},
        {"interrupted twice, then succeeds", {EINTR, EINTR}, 7, 3},
        {"a real failure is not made again", {EBADF}, -1, 1},
        {"interrupted, then a real failure", {EINTR, ENOSPC}, -1, 2},
    };
    for (const auto& testCase : cases) {
        ScriptedCall call{testCase.failures};
        EXPECT_EQ(retryAfterSignals([&] { return call(); }), testCase.expectedResult)
            << testCase.name;
        EXPECT_EQ(call.calls, testCase.expectedCalls) << testCase.name;
    }
}

TEST(SystemCall, CloseReportsOnlyARealFailure) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_EQ(closeReporting(ends[0]), 0);
    EXPECT_EQ(closeReporting(ends[1]), 0);
    // Nothing may open a descriptor after the close above, or this number could be in use again
    // and close without error.
    EXPECT_EQ(closeReporting(ends[1]), EBADF);  // closed already: a real failure
}

}  // namespace
}  // namespace quillfern
