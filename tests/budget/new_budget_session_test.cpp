// NEW BUDGET through the whole program: the title screen's key is the menu choice 1, and the
// edit choice 0 brings the menu back.
#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "support/session.h"

namespace quillfern {
namespace {

using testing::expectSnapshotMatchesGolden;
using testing::rowsOf;
using testing::runSession;
using testing::SessionOptions;

TEST(NewBudgetSession, FromTheMenuKeyToTheMenuAgain) {
    SessionOptions options;
    options.keys =
        "1"
        "500{Enter}"
        "RENT{Enter}1{Enter}250{Enter}3{Enter}250{Enter}0{Enter}"
        "FOOD{Enter}2{Enter}75.5{Enter}0{Enter}"
        "{Enter}"
        "{snap}"
        "0{Enter}"
        "{snap}"
        "0";
    const testing::SessionResult result = runSession(options);
    EXPECT_EQ(result.status, 0);
    ASSERT_GE(result.screens.size(), 3u);
    expectSnapshotMatchesGolden(result.screens[0], result.colours[0], "budget/session_worksheet");
    // Back at the menu, which clears the worksheet away and asks for a choice.
    EXPECT_NE(result.screens[1].find("ENTER CHOICE"), std::string::npos);
    EXPECT_EQ(result.screens[1].find("TOTAL"), std::string::npos);
}

}  // namespace
}  // namespace quillfern
