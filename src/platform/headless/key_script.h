// The key script that drives a headless run: UTF-8 text in which each character is one key press
// and braces name the keys that have no character of their own, the type-ahead groups and the
// directives (snapshots, clock changes, real-time waits). The script is read as a stream, one
// step at a time, so that a run of a million keys needs no more memory than a run of ten; the
// HeadlessHost plays the steps as it pulls them.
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

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/script_step.h"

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

// Where the bytes of a script come from, a buffer at a time: a C++ stream, or a descriptor, which
// the program reads its own key script from, since the first C++ stream of a process costs its
// start about a quarter of a millisecond (the library's locale and its facets are made then).
class ScriptBytes {
  public:
    virtual ~ScriptBytes() = default;
    // Up to `size` bytes into `buffer`: how many, 0 at the end (a failed read ends the script,
    // as it ends a stream).
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Back to where the reading began: whether the input can go there.
    virtual bool rewind() = 0;
};

// Parses a script as it reads it from `input`, a buffer of `bufferSize` bytes at a time, keeping
// only the step under way (a {together} group is kept whole, since its keys arrive together).
// Faults are reported as the whole text would report them: a byte that is not UTF-8 anywhere in
// the script is the fault named, even where a fault of the syntax comes before it.
class KeyScriptReader {
  public:
    static constexpr std::size_t defaultBufferSize = 64 * 1024;

    explicit KeyScriptReader(std::istream& input, std::size_t bufferSize = defaultBufferSize);
    explicit KeyScriptReader(ScriptBytes& input, std::size_t bufferSize = defaultBufferSize);
    ~KeyScriptReader();
    KeyScriptReader(const KeyScriptReader&) = delete;
    KeyScriptReader& operator=(const KeyScriptReader&) = delete;

    // The next step, or nothing at the end of the script; throws KeyScriptError, after which the
    // reader is done with.
    std::optional<ScriptStep> nextStep();

  private:
    class Parser;
    std::unique_ptr<ScriptBytes> stream_;  // the bytes of a stream the reader was given
    std::unique_ptr<Parser> parser_;
};

// The steps of `script`; throws KeyScriptError.
std::vector<ScriptStep> parseKeyScript(std::string_view script);

// Reads the whole of `input` as a script and keeps none of it, so that a faulty script is refused
// before a run starts; throws KeyScriptError.
void checkKeyScript(std::istream& input,
                    std::size_t bufferSize = KeyScriptReader::defaultBufferSize);

// The most steps a short script has: one of no more, as nearly every script written by a person or
// a test is, is parsed once; a longer one is read again as it is played, so that its steps are
// never all held at once.
constexpr std::size_t shortScriptSteps = 1024;

// The script of `input` for a run: checked through first (throws KeyScriptError). A short script
// is played from the steps the check read; a long one is read again from its start as the host
// asks for steps. An input that cannot be rewound (standard input from a pipe or a terminal) is
// copied to an unnamed temporary file during the check, for a long script to be played from;
// std::runtime_error when that copy cannot be made. `input` must outlive the source.
std::unique_ptr<ScriptSource> openKeyScript(
    std::istream& input, std::size_t bufferSize = KeyScriptReader::defaultBufferSize);
// The same from an open descriptor, read from where it stands; the descriptor must stay open
// for the source.
std::unique_ptr<ScriptSource> openKeyScript(
    int descriptor, std::size_t bufferSize = KeyScriptReader::defaultBufferSize);

}  // namespace quillfern
