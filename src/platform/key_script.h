// The key script that drives a headless run: UTF-8 text in which each character is one key press
// and braces name the keys that have no character of their own, the type-ahead groups and the
// directives (snapshots, clock changes, real-time waits). Parsing is a pure function so that every
// rule of the syntax can be tried on a table of scripts; the HeadlessHost plays the steps.
//
//   abc            three presses, one at a time, each when the program next finds the queue empty
//   {Enter} {F1}   named keys (see the table in key_script.cpp); {Code 65} is the key of code 65
//   {Shift}        a shift key pressed alone (ends a wait, queues nothing)
//   {Ctrl+Break}   a break request, recorded for the next line entry
//   {{             a literal "{"
//   {together}12{Enter}{/together}   the keys arrive together, as type-ahead, in one step
//   {snap}         writes a snapshot of the screen
//   {clock 2002-03-04T10:15:42.60}   the headless clock jumps there and stands still
//   {wait 1.5}     1.5 seconds of real time pass before the next scripted key
//
// Line breaks are ignored, so a long script can be laid out over several lines.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_host.h"

namespace quillfern {

// A script that does not parse; `line` and `column` (1-based, counted in characters) point at
// where the fault begins.
class KeyScriptError : public std::runtime_error {
  public:
    KeyScriptError(int line, int column, const std::string& problem);

    int line() const { return line_; }
    int column() const { return column_; }
    const std::string& problem() const { return problem_; }

  private:
    int line_;
    int column_;
    std::string problem_;
};

// The steps of `script`; throws KeyScriptError.
std::vector<ScriptStep> parseKeyScript(std::string_view script);

// A moment written YYYY-MM-DDTHH:MM:SS.hh (the form of --clock and of the clock directive);
// nothing when the text is not exactly that form or names no real date and time.
std::optional<ClockReading> parseClockText(std::string_view text);

}  // namespace quillfern
