// Key scripts read as a stream: the same steps and the same faults whatever the size of the read
// buffer, a script checked through before it is played (from a stream that can be rewound, or
// from a copy of one that cannot, or from a descriptor), and a host that pulls its steps one at a
// time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "script_fault.h"

namespace quillfern {
namespace {

// Buffer sizes that cut every sequence of UTF-8 and every brace somewhere, and the usual one.
constexpr std::size_t bufferSizes[] = {1, 2, 3, 4, 5, 7, 11, KeyScriptReader::defaultBufferSize};

// A step written compactly: each press as its bytes in hex, presses that arrive together joined.
std::string describe(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Kind::snapshot:
            return "snap";
        case ScriptStep::Kind::wait:
            return "wait " + std::to_string(step.seconds);
        case ScriptStep::Kind::setClock:
            return "clock " + std::to_string(step.clock.hour) + ":" +
                   std::to_string(step.clock.minute);
        case ScriptStep::Kind::press:
            break;
    }
    std::string text;
    for (const KeyPress& press : step.presses) {
        if (!text.empty()) text += '+';
        if (press.breakRequest) text += "break";
        for (unsigned char c : press.code) {
            static constexpr char hex[] = "0123456789ABCDEF";
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    return text;
}

// Every step a reader or a source gives, described, to its end.
template <typename Steps>
std::vector<std::string> describeEach(Steps& steps) {
    std::vector<std::string> described;
    while (const auto step = steps.nextStep()) described.push_back(describe(*step));
    return described;
}

// A stream that can be read once, from start to end, and reports no position, as a pipe does.
class OneWayBuffer : public std::streambuf {
  public:
    explicit OneWayBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  private:
    std::string text_;
};

struct StreamedScript {
    std::string script;
    std::vector<std::string> expected;
};

TEST(KeyScriptStream, StepsDoNotDependOnWhereTheBufferEnds) {
    const StreamedScript cases[] = {
        {"ab", {"61", "62"}},
        // "é" (C3 A9) is 130, "░" (E2 96 91) is 176: two and three bytes cut by small buffers.
        {"\xC3\xA9\xE2\x96\x91x", {"82", "B0", "78"}},
        // The second "{" of "{{" may begin the next buffer.
        {"{{{{", {"7B", "7B"}},
        {"1\r\n2\n{Enter}", {"31", "32", "0D"}},
        {"{together}12{Enter}{/together}3{snap}", {"31+32+0D", "33", "snap"}},
        {"{Ctrl+Break}{wait 0.5}{clock 2002-03-04T10:15:42.60}{F1}",
         {"break", "wait 0.500000", "clock 10:15", "003B"}},
    };
    for (const StreamedScript& streamed : cases) {
        for (const std::size_t size : bufferSizes) {
            std::istringstream input(streamed.script);
            KeyScriptReader reader(input, size);
            EXPECT_EQ(describeEach(reader), streamed.expected) << streamed.script << " by " << size;
        }
    }
}

using testing::expectScriptFault;
using testing::ScriptFault;

TEST(KeyScriptStream, CheckFindsTheFaultWithItsPlace) {
    const ScriptFault cases[] = {
        {"abc\n\n  {Nope}", 3, 3, "unknown key {Nope}"},
        {"x\n  {Enter", 2, 3, "\"{\" is not closed by \"}\""},
        {"12{together}3", 1, 3, "{together} is not closed by {/together}"},
        // A fault far down the script, after many good keys.
        {std::string(5000, '-') + "\n" + std::string(300, '-') + "{Entr}", 2, 301,
         "unknown key {Entr}"},
        // Columns count characters: "é" is two bytes and one column.
        {"\xC3\xA9\xC3\xA9{F0}", 1, 3, "unknown key {F0}"},
        {"ab\xE2\x82\xAC", 1, 3, "\"\xE2\x82\xAC\" is not a code page 437 character"},
        // A sequence cut off by the end of the script, not by the end of a buffer.
        {"abc\xE2\x96", 1, 4, "the script is not valid UTF-8"},
        // A byte that is not UTF-8 is the fault named even after an earlier fault of the syntax,
        // as when the whole text was decoded before it was parsed.
        {"{Foo}\n12\x80", 2, 3, "the script is not valid UTF-8"},
        {"{Foo}\n12\xC3\xA9", 1, 1, "unknown key {Foo}"},
    };
    for (const ScriptFault& faulty : cases) {
        for (const std::size_t size : bufferSizes) {
            std::istringstream input(faulty.script);
            expectScriptFault(faulty, faulty.script + " by " + std::to_string(size),
                              [&] { checkKeyScript(input, size); });
        }
    }
}

TEST(KeyScriptStream, ListAndStreamGiveTheSameSteps) {
    const std::string script = "{snap}  {together}ab{/together}{Alt+X}\n{wait 2}c";
    std::vector<std::string> listed;
    for (const ScriptStep& step : parseKeyScript(script)) listed.push_back(describe(step));
    std::istringstream input(script);
    KeyScriptReader reader(input);
    EXPECT_EQ(describeEach(reader), listed);
}

TEST(OpenKeyScript, RewindsAStreamThatCanBeRewound) {
    std::istringstream input("ab{Enter}");
    const auto source = openKeyScript(input, 2);
    EXPECT_EQ(describeEach(*source), (std::vector<std::string>{"61", "62", "0D"}));
}

TEST(OpenKeyScript, RewindsToWhereTheStreamStood) {
    std::istringstream input("skipped\nab");
    std::string skipped;
    std::getline(input, skipped);
    const auto source = openKeyScript(input);
    EXPECT_EQ(describeEach(*source), (std::vector<std::string>{"61", "62"}));
}

TEST(OpenKeyScript, PlaysAStreamThatCannotBeRewoundFromItsCopy) {
    // Longer than the copy's own buffers, so the copy is written and read back in pieces.
    std::string script;
    std::vector<std::string> expected;
    for (int index = 0; index < 20000; ++index) {
        script += index % 2 == 0 ? "x" : "{Left}";
        expected.push_back(index % 2 == 0 ? "78" : "004B");
    }
    OneWayBuffer buffer(script);
    std::istream input(&buffer);
    ASSERT_EQ(input.tellg(), std::istream::pos_type(-1));
    const auto source = openKeyScript(input, 7);
    EXPECT_EQ(describeEach(*source), expected);
}

// A short script is played from the steps of its check, a longer one read again: each gives all
// its steps, from a stream that can be rewound and from one that cannot.
TEST(OpenKeyScript, ShortAndLongScriptsGiveEveryStep) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, shortScriptSteps - 1,
                                    shortScriptSteps, shortScriptSteps + 1}) {
        std::string script;
        std::vector<std::string> expected;
        for (std::size_t index = 0; index < count; ++index) {
            script += index % 3 == 0 ? "{snap}" : "y";
            expected.push_back(index % 3 == 0 ? "snap" : "79");
        }
        std::istringstream rewindable(script);
        const auto fromRewound = openKeyScript(rewindable, 5);
        EXPECT_EQ(describeEach(*fromRewound), expected) << count << " steps, rewindable";
        OneWayBuffer buffer(script);
        std::istream oneWay(&buffer);
        const auto fromCopy = openKeyScript(oneWay, 5);
        EXPECT_EQ(describeEach(*fromCopy), expected) << count << " steps, one way";
    }
}

// The program's own script comes from a descriptor: a file, read from where it stands and
// rewound there, or a pipe, played from its copy.
TEST(OpenKeyScript, ADescriptorGivesEveryStepFromWhereItStands) {
    for (const std::size_t count : {std::size_t{0}, shortScriptSteps - 1, shortScriptSteps + 1}) {
        std::string script;
        std::vector<std::string> expected;
        for (std::size_t index = 0; index < count; ++index) {
            script += index % 3 == 0 ? "{snap}" : "y";
            expected.push_back(index % 3 == 0 ? "snap" : "79");
        }
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        const std::string skipped = "skipped";
        ASSERT_EQ(std::fwrite((skipped + script).data(), 1, skipped.size() + script.size(), file),
                  skipped.size() + script.size());
        ASSERT_EQ(std::fflush(file), 0);
        ASSERT_EQ(::lseek(fileno(file), static_cast<off_t>(skipped.size()), SEEK_SET),
                  static_cast<off_t>(skipped.size()));
        const auto fromFile = openKeyScript(fileno(file), 5);
        EXPECT_EQ(describeEach(*fromFile), expected) << count << " steps, a file";
        std::fclose(file);

        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], script.data(), script.size()),
                  static_cast<ssize_t>(script.size()));
        ::close(ends[1]);
        const auto fromPipe = openKeyScript(ends[0], 5);
        EXPECT_EQ(describeEach(*fromPipe), expected) << count << " steps, a pipe";
        ::close(ends[0]);
    }
}

TEST(OpenKeyScript, RefusesAFaultyScriptBeforeGivingAnyStep) {
    const std::string script = std::string(1000, 'a') + "{Entr}";
    OneWayBuffer buffer(script);
    std::istream oneWay(&buffer);
    EXPECT_THROW(openKeyScript(oneWay), KeyScriptError);
    std::istringstream rewindable(script);
    EXPECT_THROW(openKeyScript(rewindable), KeyScriptError);
}

// A script that never ends: a host that read its script ahead would never be built.
class EndlessPresses : public ScriptSource {
  public:
    explicit EndlessPresses(int& pulled) : pulled_(pulled) {}
    std::optional<ScriptStep> nextStep() override {
        ScriptStep step;
        step.presses.push_back(KeyPress{std::string(1, static_cast<char>('a' + pulled_ % 26))});
        ++pulled_;
        return step;
    }

  private:
    int& pulled_;
};

TEST(HeadlessHostScript, PullsOneStepAheadOfThePresses) {
    int pulled = 0;
    HeadlessHost host(std::make_unique<EndlessPresses>(pulled), HeadlessOptions{});
    EXPECT_EQ(pulled, 1);
    for (const char expected : {'a', 'b', 'c'}) {
        const std::vector<KeyPress> presses = host.waitKeyPresses();
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].code, std::string(1, expected));
    }
    EXPECT_EQ(pulled, 4);
    EXPECT_FALSE(host.scriptFinished());
}

// A wait past what the clock can count still waits: the key after it is not pressed yet.
TEST(HeadlessHostScript, AVeryLongWaitDoesNotWrapRound) {
    for (const char* wait : {"{wait 10000000000}x", "{wait 99999999999999999999}x"}) {
        std::istringstream input(wait);
        HeadlessHost host(openKeyScript(input, 3), HeadlessOptions{});
        EXPECT_TRUE(host.pollKeyPresses(QueueState::empty).empty()) << wait;
        EXPECT_FALSE(host.scriptFinished()) << wait;
    }
}

TEST(HeadlessHostScript, TogetherGroupArrivesInOnePoll) {
    std::istringstream input("{together}12{Enter}{/together}3");
    HeadlessHost host(openKeyScript(input, 3), HeadlessOptions{});
    EXPECT_EQ(host.pollKeyPresses(QueueState::empty).size(), 3u);
    EXPECT_EQ(host.pollKeyPresses(QueueState::empty).size(), 1u);
    EXPECT_TRUE(host.scriptFinished());
}

}  // namespace
}  // namespace quillfern
