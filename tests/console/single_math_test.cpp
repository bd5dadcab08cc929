// Single arithmetic: every result rounded once to single precision, and a result too large
// for a Single reported as Overflow at the caller's site instead of becoming an infinity.
#include <gtest/gtest.h>

#include <limits>

#include "console/run_time_error.h"
#include "console/single_math.h"

namespace quillfern {
namespace {

enum class Operation { add, subtract };

Single apply(Operation operation, Single left, Single right, CallSite site = CallSite::current()) {
    switch (operation) {
        case Operation::add:
            return addSingles(left, right, site);
        case Operation::subtract:
            return subtractSingles(left, right, site);
    }
    return 0;
}

constexpr float largest = std::numeric_limits<float>::max();

TEST(SingleMath, ResultsAreRoundedToSingle) {
    const struct {
        Operation operation;
        Single left, right, expected;
    } cases[] = {
        {Operation::add, 0.1f, 0.2f, 0.3f},  // in double the sum would be 0.3000000045
        {Operation::add, 16777216.0f, 1.0f, 16777216.0f},  // half-way: to the even Single
        {Operation::add, 16777216.0f, 3.0f, 16777220.0f},
        {Operation::subtract, 1.0f, 0.9f, 0.100000024f},
        {Operation::subtract, 250.0f, 250.0f, 0.0f},
        {Operation::add, 0.1f, 0.7f, 0.8f},  // 0.79999998956919 rounds up to 0.8f
        // Just under half a unit past the largest Single rounds back to it.
        {Operation::add, largest, 1E+31f, largest},
        {Operation::add, largest, -1E+31f, largest},  // and just under half a unit below
        {Operation::subtract, -largest, 1E+31f, -largest},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(::testing::Message() << item.left << " and " << item.right);
        EXPECT_EQ(apply(item.operation, item.left, item.right), item.expected);
    }
}

TEST(SingleMath, TooLargeIsAnOverflow) {
    const struct {
        Operation operation;
        Single left, right;
    } cases[] = {
        {Operation::add, 3E+38f, 3E+38f},         {Operation::add, -3E+38f, -3E+38f},
        {Operation::add, largest, 1.5E+31f},  // past half a unit (1.01E+31) above the largest
        {Operation::subtract, 3E+38f, -3E+38f},   {Operation::subtract, -3E+38f, 3E+38f},
        {Operation::subtract, -largest, largest},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(::testing::Message() << item.left << " and " << item.right);
        const CallSite here = CallSite::current();
        try {
            const Single result = apply(item.operation, item.left, item.right, here);
            ADD_FAILURE() << "no overflow, the result was " << result;
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.code(), ErrorCode::overflow);
            EXPECT_EQ(error.site().line(), here.line());
        }
    }
}

}  // namespace
}  // namespace quillfern
