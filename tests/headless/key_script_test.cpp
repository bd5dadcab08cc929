#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "script_fault.h"

namespace quillfern {
namespace {

// A step written compactly: each press as its queue code, bytes in hex for the unprintable ones.
std::string describe(const ScriptStep& step) {
    // Three kinds return their text at once; a press breaks out to the loop below, as it may hold
    // several keys.
    switch (step.kind) {
        case ScriptStep::Kind::snapshot:
            return "snap";
        case ScriptStep::Kind::wait:
            // std::to_string writes six decimals, so {wait .5} reads "wait 0.500000" in the
            // tables.
            return "wait " + std::to_string(step.seconds);
        case ScriptStep::Kind::setClock:
            // The numbers are not padded: 2002-03-04 comes out as 2002/3/4.
            return "clock " + std::to_string(step.clock.year) + "/" +
                   std::to_string(step.clock.month) + "/" + std::to_string(step.clock.day) + " " +
                   std::to_string(step.clock.hour) + ":" + std::to_string(step.clock.minute) + ":" +
                   std::to_string(step.clock.second) + "." + std::to_string(step.clock.hundredths);
        case ScriptStep::Kind::press:
            break;
    }
    std::string text;
    for (const KeyPress& press : step.presses) {
        // The brackets written for each press leave the text non-empty even when its code is
        // empty, so "+" stands between any two presses. {Shift} gives "[]" and {Ctrl+Break} gives
        // "break[]".
        if (!text.empty()) text += '+';
        if (press.breakRequest) text += "break";
        text += '[';
        // Taken as unsigned because a byte from 128 up could be negative as a plain char, and
        // would then index before the start of the hex digits.
        for (unsigned char c : press.code) {
            // Space (32) is left out and shown as \20, since a bare blank is hard to see in a
            // failure message.
            if (c >= 33 && c < 127) {
                text += static_cast<char>(c);
            } else {
                static constexpr char hex[] = "0123456789ABCDEF";
                text += '\\';
                // High half first: 130 is 8 * 16 + 2, so it is written \82.
                text += hex[c >> 4];
                text += hex[c & 15];
            }
        }
        text += ']';
    }
    return text;
}

std::vector<std::string> describeAll(const std::vector<ScriptStep>& steps) {
    std::vector<std::string> described;
    for (const ScriptStep& step : steps) described.push_back(describe(step));
    return described;
}

// The expected list has one entry for each step, not each press: a {together} group is a single
// entry with its presses joined by "+".
struct GoodScript {
    const char* script;
    std::vector<std::string> expected;
};

TEST(KeyScript, ParsesGoodScripts) {
    // An extended key whose scan code is printable shows it as a character: {Left} is 0 then 75,
    // written \00K, and {F1} is 0 then 59, written \00;. Likewise "\\002" for Alt+M is the byte 0
    // followed by the character "2" (50), not a longer number.
    const GoodScript cases[] = {
        // Plain characters, one press each; line breaks are layout only.
        {"", {}},
        {"12", {"[1]", "[2]"}},
        {"1\n2\r\n3", {"[1]", "[2]", "[3]"}},
        {" ", {"[\\20]"}},
        {"{{x}", {"[{]", "[x]", "[}]"}},
        // UTF-8 text becomes code page 437: "é" is 130, "░" is 176, "☺" is the glyph of code 1.
        {"\xC3\xA9\xE2\x96\x91\xE2\x98\xBA", {"[\\82]", "[\\B0]", "[\\01]"}},
        // Named ordinary keys.
        {"{Enter}{Esc}{Tab}{Backspace}", {"[\\0D]", "[\\1B]", "[\\09]", "[\\08]"}},
        {"{Ctrl+A}{Ctrl+C}{Ctrl+Z}{Ctrl+\\}{Ctrl+]}",
         {"[\\01]", "[\\03]", "[\\1A]", "[\\1C]", "[\\1D]"}},
        {"{Code 0}{Code 65}{Code 255}", {"[\\00]", "[A]", "[\\FF]"}},
        // Extended keys: code 0, then the scan code.
        {"{Left}{Right}{Up}{Down}", {"[\\00K]", "[\\00M]", "[\\00H]", "[\\00P]"}},
        {"{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
         {"[\\00G]", "[\\00O]", "[\\00I]", "[\\00Q]", "[\\00R]", "[\\00S]"}},
        {"{Shift+Tab}", {"[\\00\\0F]"}},
        // F1 is 59, F10 is 68; F11 and F12 jump to 133 and 134.
        {"{F1}{F10}{F11}{F12}", {"[\\00;]", "[\\00D]", "[\\00\\85]", "[\\00\\86]"}},
        {"{Ctrl+Left}{Ctrl+Right}{Ctrl+Home}{Ctrl+End}{Ctrl+PgUp}{Ctrl+PgDn}",
         {"[\\00s]", "[\\00t]", "[\\00w]", "[\\00u]", "[\\00\\84]", "[\\00v]"}},
        // Alt+Q is 16 and Alt+M 50 (keyboard order); Alt+1 is 120, Alt+9 128 and Alt+0 129.
        {"{Alt+Q}{Alt+M}{Alt+1}{Alt+9}{Alt+0}",
         {"[\\00\\10]", "[\\002]", "[\\00x]", "[\\00\\80]", "[\\00\\81]"}},
        // Keys that put nothing in the queue.
        {"{Shift}{Ctrl+Break}", {"[]", "break[]"}},
        // Type-ahead: one step with several presses.
        {"{together}12{Enter}{/together}3", {"[1]+[2]+[\\0D]", "[3]"}},
        // Directives.
        {"{snap}", {"snap"}},
        {"{wait 5}{wait 0.25}{wait .5}", {"wait 5.000000", "wait 0.250000", "wait 0.500000"}},
        {"{clock 2002-03-04T10:15:42.60}", {"clock 2002/3/4 10:15:42.60"}},
        {"{clock 2024-02-29T23:59:59.99}", {"clock 2024/2/29 23:59:59.99"}},
    };
    // Comparing whole lists also catches a step too many or too few.
    for (const GoodScript& good : cases) {
        EXPECT_EQ(describeAll(parseKeyScript(good.script)), good.expected) << good.script;
    }
}

using testing::expectScriptFault;
using testing::ScriptFault;

TEST(KeyScript, RejectsBadScriptsWithThePlace) {
    // Each row gives the script, line, column and message, with lines and columns counted from 1.
    // The place is where the faulty item begins, not where the parser noticed: an unclosed
    // {together} after "12" is reported at column 3. In "{together}{together}" the first takes
    // columns 1 to 10, so the nested one is at 11. Key names are matched by case, and a line break
    // inside braces counts as a missing "}".
    const ScriptFault cases[] = {
        {"ab{Foo}", 1, 3, "unknown key {Foo}"},
        {"{enter}", 1, 1, "unknown key {enter}"},
        {"{}", 1, 1, "unknown key {}"},
        {"x\n  {Enter", 2, 3, "\"{\" is not closed by \"}\""},
        {"{Ent\ner}", 1, 1, "\"{\" is not closed by \"}\""},
        {"{Code 256}", 1, 1, "unknown key {Code 256}"},
        {"{Code -1}", 1, 1, "unknown key {Code -1}"},
        {"{F0}", 1, 1, "unknown key {F0}"},
        {"{F13}", 1, 1, "unknown key {F13}"},
        {"{Ctrl+a}", 1, 1, "unknown key {Ctrl+a}"},
        {"{wait}", 1, 1, "unknown key {wait}"},
        {"{wait x}", 1, 1, "{wait S} needs a number of seconds such as 1.5"},
        {"{wait 1.2.3}", 1, 1, "{wait S} needs a number of seconds such as 1.5"},
        {"{wait -1}", 1, 1, "{wait S} needs a number of seconds such as 1.5"},
        {"{clock 2002-02-30T10:00:00.00}", 1, 1, "{clock T} needs a moment YYYY-MM-DDTHH:MM:SS.hh"},
        {"{clock 2002-03-04 10:00:00.00}", 1, 1, "{clock T} needs a moment YYYY-MM-DDTHH:MM:SS.hh"},
        {"{clock 2002-03-04T24:00:00.00}", 1, 1, "{clock T} needs a moment YYYY-MM-DDTHH:MM:SS.hh"},
        {"12{together}3", 1, 3, "{together} is not closed by {/together}"},
        {"{together}{together}", 1, 11, "{together} inside {together}"},
        {"1{/together}", 1, 2, "{/together} without {together}"},
        {"{together}{/together}", 1, 1, "{together} holds no keys"},
        {"{together}1{snap}{/together}", 1, 12, "{snap} cannot stand inside {together}"},
        // The euro sign and an emoji have no code page 437 glyph.
        {"ab\xE2\x82\xAC", 1, 3, "\"\xE2\x82\xAC\" is not a code page 437 character"},
        {"\xF0\x9F\x98\x80", 1, 1, "\"\xF0\x9F\x98\x80\" is not a code page 437 character"},
        // Broken UTF-8: a lone continuation byte, a cut-off sequence, an overlong "/".
        {"a\x80", 1, 2, "the script is not valid UTF-8"},
        {"\xE2\x96", 1, 1, "the script is not valid UTF-8"},
        {"\xC0\xAF", 1, 1, "the script is not valid UTF-8"},
        // Overlong spellings of a space and of NUL, and a surrogate, are refused like any other.
        {"a\xC0\xA0", 1, 2, "the script is not valid UTF-8"},
        {"\xE0\x80\x80", 1, 1, "the script is not valid UTF-8"},
        {"\xED\xA0\x80", 1, 1, "the script is not valid UTF-8"},
    };
    for (const ScriptFault& bad : cases) {
        expectScriptFault(bad, bad.script, [&] { parseKeyScript(bad.script); });
    }
}

TEST(KeyScript, ErrorTextNamesThePlace) {
    try {
        parseKeyScript("\n\n  {Nope}");
        // Reached only when the parser accepts the script without throwing.
        FAIL();
    } catch (const KeyScriptError& error) {
        EXPECT_STREQ(error.what(), "line 3, column 3: unknown key {Nope}");
    }
}

}  // namespace
}  // namespace quillfern
