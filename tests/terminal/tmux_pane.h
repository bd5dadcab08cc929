// A tmux pane for the tests that drive the real program on the terminal back end: the pane's
// shell script around the program, its keys from send-keys, and what it shows read back with
// `capture-pane -e` as cells of text and palette colour, to compare with a headless run of the
// same keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/display_session.h"

namespace quillfern::testing {

// A pane cell as tmux reports it.
struct PaneCell {
    char32_t character = U' ';
    int colour = -1;  // palette index, -1 for the terminal's default
};

using PaneGrid = std::vector<std::vector<PaneCell>>;

// Parses `capture-pane -p -e` into 30 rows of 80 cells (what a pane holds beyond them is left
// out).
PaneGrid parsePane(const std::string& captured);

bool isBoxDrawing(char32_t character);
std::string utf8Of(char32_t character);

// The pane's shell script around `programLine`: it notes the terminal's settings before and
// after the run and the program's exit status, then says so and stays, so the pane outlives the
// program and can be read.
std::string paneScript(const ScratchDirectory& directory, const std::string& programLine);

class TmuxPane {
  public:
    TmuxPane(const ScratchDirectory& directory, const std::string& command, int columns = 80,
             int rows = 30);
    ~TmuxPane() { tmux("kill-server"); }

    std::string tmux(const std::string& arguments) const {
        return runCommand("env -u TMUX tmux -L " + server_ + " " + arguments + " 2>/dev/null");
    }
    void sendLiteral(const std::string& text) const {
        tmux("send-keys -t main -l " + shellQuoted(text));
    }
    void sendKey(const std::string& name) const { tmux("send-keys -t main " + name); }
    PaneGrid capture() const { return parsePane(tmux("capture-pane -p -e -t main")); }
    std::string text() const { return tmux("capture-pane -p -t main"); }
    // A tmux format's value for the pane ("#{cursor_y}").
    std::string format(const std::string& variable) const;

    // Polls the pane until `differencesOf` finds nothing in it or a generous time has passed;
    // returns what still differs.
    std::string settles(const std::function<std::string(const PaneGrid&)>& differencesOf) const;
    bool showsText(const std::string& wanted, int attempts = 200) const;

  private:
    std::string server_;
};

// Why a pane test cannot run here, or null when it can.
const char* missingForAPane();

// From the title screen to the main menu.
void passTheTitleScreen(const TmuxPane& pane);

// Keys typed during the closing prompt's pause are discarded, so press until one is taken.
void pressUntilBackAtTheShell(const TmuxPane& pane);

// The terminal as it was, and the status: 0, or the shell's 128 + n for a run ended by signal n.
void expectACleanEnd(const ScratchDirectory& directory, const std::string& status = "0\n");

}  // namespace quillfern::testing
