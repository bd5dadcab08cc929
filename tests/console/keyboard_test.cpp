// The key queue: what pollKey and waitKey ask of the host and take from it, modifiers alone,
// break requests, the queue's capacity, and presenting the frame before every read.
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace quillfern::testing {
namespace {

// Builds an ordinary press with the break flag off. The code may be more than one character, as an
// extended key's is.
KeyPress key(std::string code) {
    return KeyPress{std::move(code), false};
}
// No code and no break flag: there is nothing to queue, yet such a press still counts as one and
// can end a wait.
const KeyPress shiftAlone{"", false};
const KeyPress ctrlBreak{"", true};
// The length is given because the constructor from a bare literal would stop at the leading zero
// and yield an empty string.
const std::string functionKey1("\x00;", 2);  // code 0, scan code 59

// A keyboard that hands out prepared batches of presses and keeps a log of what it was asked.
class KeyboardHost : public Host {
  public:
    std::deque<std::vector<KeyPress>> polls;  // one batch for each poll, nothing once used up
    // Kept apart from polls, so a test decides whether a press arrives in the poll that comes
    // before a wait or in the wait itself.
    std::deque<std::vector<KeyPress>> waits;
    // Holds the calls in order. Most tests compare it whole, so an extra, missing or reordered
    // call fails them.
    std::vector<std::string> log;

    // The state is logged as the console passes it, before the batch is handed over, so it tells
    // what was queued before this poll.
    std::vector<KeyPress> pollKeyPresses(QueueState queue) override {
        log.push_back(queue == QueueState::empty ? "poll empty" : "poll holding");
        return next(polls);
    }
    // Does not block: once the batches are used up it returns an empty one at once.
    std::vector<KeyPress> waitKeyPresses() override {
        log.push_back("wait");
        return next(waits);
    }
    void idle(std::chrono::milliseconds timeout) override {
        log.push_back("idle " + std::to_string(timeout.count()));
    }
    ClockReading now() override { return {}; }
    void bell() override { log.push_back("bell"); }
    void present(const Console&) override { log.push_back("present"); }
    bool enterGraphicsMode() override { return true; }
    void restoreStartupMode() override {}
    bool consoleRedirected() const override { return false; }
    void writeConsoleOutput(std::string_view) override {}

  private:
    // The batch is moved out before pop_front destroys its element. The empty check comes first
    // because front() on an empty deque is undefined.
    static std::vector<KeyPress> next(std::deque<std::vector<KeyPress>>& batches) {
        if (batches.empty()) return {};
        std::vector<KeyPress> batch = std::move(batches.front());
        batches.pop_front();
        return batch;
    }
};

class Keyboard : public ::testing::Test {
  protected:
    // Must stay declared before console, which is built from it: members are initialised in
    // declaration order and destroyed in reverse.
    KeyboardHost host;
    Console console{host, testFont()};
};

using Log = std::vector<std::string>;

// ---- pollKey
// -------------------------------------------------------------------------------------

TEST_F(Keyboard, PollingAnEmptyQueueReturnsNothingAtOnce) {
    EXPECT_EQ(console.pollKey(), "");
    // The parentheses around Log keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(host.log, (Log{"present", "poll empty"}));
}

TEST_F(Keyboard, AFunctionKeyIsCodeZeroAndItsScanCode) {
    host.polls.push_back({key(functionKey1)});
    const TextString polled = console.pollKey();
    ASSERT_EQ(polled.size(), 2u);
    EXPECT_EQ(polled[0], '\0');
    EXPECT_EQ(polled[1], ';');
}

TEST_F(Keyboard, PressesTogetherAreQueuedInOrder) {
    // The first poll takes in the whole batch and returns "a". The shift in the middle leaves no
    // empty entry, so two keys remain for the next two polls.
    host.polls.push_back({key("a"), shiftAlone, key(functionKey1), key("b")});
    EXPECT_EQ(console.pollKey(), "a");
    EXPECT_TRUE(console.queueHoldsKeys());
    EXPECT_EQ(console.pollKey(), functionKey1);
    EXPECT_EQ(console.pollKey(), "b");
    EXPECT_EQ(console.pollKey(), "");
    // The host hears whether the queue held keys at each poll; nothing changed between them.
    EXPECT_EQ(host.log,
              (Log{"present", "poll empty", "poll holding", "poll holding", "poll empty"}));
}

TEST_F(Keyboard, AModifierAloneQueuesNothing) {
    host.polls.push_back({shiftAlone, shiftAlone});
    EXPECT_EQ(console.pollKey(), "");
    EXPECT_FALSE(console.queueHoldsKeys());
}

TEST_F(Keyboard, ABreakIsRecordedAndTakenOnce) {
    host.polls.push_back({key("x"), ctrlBreak});
    EXPECT_EQ(console.pollKey(), "x");
    // breakRequested only looks, while takeBreakRequest also clears the request, so the order of
    // these checks matters.
    EXPECT_TRUE(console.breakRequested());
    EXPECT_TRUE(console.takeBreakRequest());
    EXPECT_FALSE(console.breakRequested());
    EXPECT_FALSE(console.takeBreakRequest());
}

TEST_F(Keyboard, ABreakWithACodeAlsoQueuesTheCode) {
    // One press can do both: its code goes into the queue and its flag records the request.
    host.polls.push_back({KeyPress{"\x03", true}});
    EXPECT_EQ(console.pollKey(), "\x03");
    EXPECT_TRUE(console.takeBreakRequest());
}

TEST_F(Keyboard, AKeyBeyondTheCapacityIsDroppedWithTheBell) {
    std::vector<KeyPress> presses;
    // The letters cycle, so a lost or swapped key shows. The last press, index 256, is 'w' (256
    // mod 26 = 22).
    for (int index = 0; index < 257; ++index) {
        presses.push_back(key(std::string(1, static_cast<char>('a' + index % 26))));
    }
    // All 257 arrive in one batch, so the queue overflows during the first poll, before any key is
    // taken out. The newest key is lost, not the oldest.
    host.polls.push_back(presses);
    for (int index = 0; index < 256; ++index) {
        ASSERT_EQ(console.pollKey(), std::string(1, static_cast<char>('a' + index % 26)))
            << "key " << index;
    }
    EXPECT_EQ(console.pollKey(), "") << "the 257th key was dropped";
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "bell"), 1);
}

TEST_F(Keyboard, DiscardingTypeAheadEmptiesTheQueue) {
    host.polls.push_back({key("1"), key("2")});
    EXPECT_EQ(console.pollKey(), "1");
    console.discardTypeAhead();
    EXPECT_FALSE(console.queueHoldsKeys());
    EXPECT_EQ(console.pollKey(), "");
}

// ---- waitKey
// -------------------------------------------------------------------------------------

TEST_F(Keyboard, AShiftAloneEndsTheWaitAndQueuesNothing) {
    host.waits.push_back({shiftAlone});
    console.waitKey();
    // waitKey polls once before it waits, and that poll reports a holding queue though nothing is
    // queued, unlike the polls of pollKey.
    EXPECT_EQ(host.log, (Log{"present", "poll holding", "wait"}));
    EXPECT_FALSE(console.queueHoldsKeys());
    EXPECT_EQ(console.pollKey(), "");
}

TEST_F(Keyboard, ADigitEndingTheWaitIsThenPolled) {
    host.waits.push_back({key("7")});
    // waitKey leaves the key that ended the wait in the queue, where the next poll finds it.
    console.waitKey();
    EXPECT_EQ(console.pollKey(), "7");
}

TEST_F(Keyboard, KeysQueuedBeforeTheWaitStayAndDoNotEndIt) {
    host.polls.push_back({key("a"), key("b")});
    EXPECT_EQ(console.pollKey(), "a");
    // Pressed after that poll but before the wait: it joins the queue and the wait goes on.
    host.polls.push_back({key("c")});
    host.waits.push_back({key("5")});
    // Drops the entries of the first poll. No "present" follows in the wait, because the frame has
    // not changed since.
    host.log.clear();

    console.waitKey();

    EXPECT_EQ(host.log, (Log{"poll holding", "wait"}));
    EXPECT_EQ(console.pollKey(), "b");
    EXPECT_EQ(console.pollKey(), "c");
    EXPECT_EQ(console.pollKey(), "5");
}

// ---- Presenting
// ----------------------------------------------------------------------------------

TEST_F(Keyboard, EveryReadPresentsAChangedFrameFirst) {
    console.setScreenMode(Console::graphicsMode);
    console.printText("menu", PrintEnd::stay);
    // Idling presents too, and the mode change and the text before it share a single frame.
    console.idle(std::chrono::milliseconds(250));
    EXPECT_EQ(host.log, (Log{"present", "idle 250"}));

    host.log.clear();
    console.printText("!", PrintEnd::stay);
    console.waitKey();
    EXPECT_EQ(host.log, (Log{"present", "poll holding", "wait"}));
}

TEST_F(Keyboard, AnUnchangedFrameIsNotPresentedAgain) {
    console.present();
    console.present();
    console.pollKey();
    // The one "present" comes from the first call: a new console starts with a frame that has not
    // been shown yet.
    EXPECT_EQ(host.log, (Log{"present", "poll empty"}));
}

// Only a change that a person can see makes a new frame: the cursor itself is not shown.
TEST_F(Keyboard, ChangesThatMakeANewFrame) {
    struct Case {
        const char* name;
        void (*change)(Console&);
        bool newFrame;
    } cases[] = {
        {"text", [](Console& screen) { screen.printText("x", PrintEnd::stay); }, true},
        {"a box", [](Console& screen) { screen.drawBox(0, 0, 5, 5, 2); }, true},
        {"a cursor move", [](Console& screen) { screen.locate(9, 9); }, false},
        {"a new line", [](Console& screen) { screen.printText("", PrintEnd::newline); }, false},
        {"the mark", [](Console& screen) { screen.showMark(MarkShape::wholeCell); }, true},
        {"clearing", [](Console& screen) { screen.clearScreen(); }, true},
        {"clearing again", [](Console& screen) { screen.clearScreen(); }, false},
    };
    // The cases share one console and run in order: "clearing again" makes no new frame only
    // because the case before it left the screen clear.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Shows whatever the previous case left pending, so that after the log is cleared a
        // "present" can only come from this case's change.
        console.present();
        host.log.clear();
        item.change(console);
        console.present();
        EXPECT_EQ(host.log, item.newFrame ? Log{"present"} : Log{});
    }
}

}  // namespace
}  // namespace quillfern::testing
